// The offsets record: typed offsets in the instrument's frame, what counts
// as an offset, the direction offset on a position, the texts shown for it
// and its form in "Settings.xml".
#include "Offsets.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "LangbaseTestSupport.h"
#include "Pnt.h"
#include "SettingsXML.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class OffsetsRecordTest : public LangbaseTest {
protected:
    CFoundationTestApp m_app;
};

COffsets DistanceRecord(int fromInst, const wchar_t* fwd, bool forward, const wchar_t* right, bool isRight,
                        const wchar_t* up, bool isUp)
{
    COffsets offsets;
    offsets.SetFromInst(fromInst);
    int failed = -1;
    CString error;
    EXPECT_TRUE(offsets.SetDistanceOffsets(fwd, forward, right, isRight, up, isUp, &failed, &error));
    return offsets;
}

// Typed with their sign buttons and frame: stored in the instrument's frame,
// shown as typed.
TEST_F(OffsetsRecordTest, TypedOffsetsAreStoredInTheInstrumentsFrame)
{
    const struct {
        int fromInst;
        const wchar_t *fwd, *right, *up;
        bool forward, isRight, isUp;
        double fwdBack, rightLeft, upDown;
        double shownFwd, shownRight, shownUp;
        bool shownForward, shownIsRight, shownIsUp;
    } cases[] = {
        // From the target: forward 2 and right 1 lie back and left of the sight.
        {0, L"2", L"1", L"", true, true, true, -2.0, -1.0, 0.0, 2.0, 1.0, 0.0, true, true, true},
        // A negative text with back, left or down is a positive offset.
        {1, L"-2", L"-1", L"-0.5", false, false, false, 2.0, 1.0, 0.5, 2.0, 1.0, 0.5, true, true, true},
        {1, L"3", L"1.5", L"0.25", false, false, false, -3.0, -1.5, -0.25, 3.0, 1.5, 0.25, false, false, false},
        // Up/down is never turned round by the frame.
        {0, L"", L"", L"0.4", true, true, true, 0.0, 0.0, 0.4, 0.0, 0.0, 0.4, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CStringA(c.fwd)) + "/" + std::string(CStringA(c.right)) + "/" +
                     std::to_string(c.fromInst));
        const COffsets offsets = DistanceRecord(c.fromInst, c.fwd, c.forward, c.right, c.isRight, c.up, c.isUp);
        EXPECT_DOUBLE_EQ(offsets.GetFwdBackOffset(), c.fwdBack);
        EXPECT_DOUBLE_EQ(offsets.GetRightLeftOffset(), c.rightLeft);
        EXPECT_DOUBLE_EQ(offsets.GetUpDownOffset(), c.upDown);
        double magnitude = -1.0;
        bool sign = false;
        EXPECT_EQ(offsets.GetFwdBackForDisplay(&magnitude, &sign), c.shownFwd != 0.0);
        EXPECT_DOUBLE_EQ(magnitude, c.shownFwd);
        EXPECT_EQ(sign, c.shownForward);
        EXPECT_EQ(offsets.GetRightLeftForDisplay(&magnitude, &sign), c.shownRight != 0.0);
        EXPECT_DOUBLE_EQ(magnitude, c.shownRight);
        EXPECT_EQ(sign, c.shownIsRight);
        EXPECT_EQ(offsets.GetUpDownForDisplay(&magnitude, &sign), c.shownUp != 0.0);
        EXPECT_DOUBLE_EQ(magnitude, c.shownUp);
        EXPECT_EQ(sign, c.shownIsUp);
    }
}

// A text that does not read names its field and leaves the record alone.
TEST_F(OffsetsRecordTest, TextsThatDoNotReadLeaveTheRecordUnchanged)
{
    COffsets offsets = DistanceRecord(1, L"1", true, L"2", true, L"3", true);
    for (int field = 0; field < 3; ++field) {
        CString texts[3] = {L"4", L"5", L"6"};
        texts[field] = L"abc";
        int failed = -1;
        CString error;
        EXPECT_FALSE(offsets.SetDistanceOffsets(texts[0], true, texts[1], true, texts[2], true, &failed, &error));
        EXPECT_EQ(failed, field);
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_DOUBLE_EQ(offsets.GetFwdBackOffset(), 1.0);
        EXPECT_DOUBLE_EQ(offsets.GetRightLeftOffset(), 2.0);
        EXPECT_DOUBLE_EQ(offsets.GetUpDownOffset(), 3.0);

        failed = -1;
        EXPECT_FALSE(offsets.SetDirectionOffset(texts[0], texts[1], texts[2], &failed, &error));
        EXPECT_EQ(failed, field);
        EXPECT_DOUBLE_EQ(offsets.GetDirection(), 0.0);
    }
}

// What counts as an offset of each kind, and that the summary does not ask
// the running state.
TEST_F(OffsetsRecordTest, WhatCountsAsAnOffset)
{
    const struct {
        const char* what;
        int state;
        const wchar_t *fwd, *direction, *hz, *vt;
        bool distance, gnss;
        const wchar_t *summary0, *summary1;
    } cases[] = {
        {"nothing", 0, L"", L"", L"", L"", false, false, L"- - -", L"- -"},
        {"every shot", 0, L"2", L"", L"", L"", true, false, L"Fwd - -", L"- -"},
        {"next shot", 1, L"-2", L"", L"", L"", true, false, L"Back - -", L"- -"},
        {"off keeps its summary", 2, L"2", L"45", L"3", L"1", false, false, L"Fwd - -", L"Hz Vt"},
        {"a direction alone", 0, L"", L"45", L"", L"", false, false, L"- - -", L"- -"},
        {"a vertical distance", 0, L"", L"", L"", L"-1", false, true, L"- - -", L"- Vt"},
        {"5e-7 is zero", 0, L"0.0000005", L"", L"0.0000005", L"", false, false, L"- - -", L"- -"},
        {"1e-6 is not", 0, L"0.000001", L"", L"0.000001", L"", true, true, L"Fwd - -", L"Hz -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COffsets offsets = DistanceRecord(1, c.fwd, true, L"", true, L"", true);
        int failed = -1;
        CString error;
        ASSERT_TRUE(offsets.SetDirectionOffset(c.direction, c.hz, c.vt, &failed, &error));
        offsets.SetRunningState(c.state);
        EXPECT_EQ(offsets.HasOffset(COffsets::kKindDistance), c.distance);
        EXPECT_EQ(offsets.HasOffset(COffsets::kKindDirection), c.gnss);
        EXPECT_EQ(offsets.IsSingleUse(), c.state == 1);
        EXPECT_EQ(offsets.GetOffsetSummary(COffsets::kKindDistance), CString(c.summary0));
        EXPECT_EQ(offsets.GetOffsetSummary(COffsets::kKindDirection), CString(c.summary1));
    }
    // Every word of the distance summary.
    EXPECT_EQ(DistanceRecord(1, L"1", true, L"1", true, L"1", true).GetOffsetSummary(0), CString(L"Fwd Right Up"));
    EXPECT_EQ(DistanceRecord(1, L"1", false, L"1", false, L"1", false).GetOffsetSummary(0),
              CString(L"Back Left Down"));
    EXPECT_EQ(DistanceRecord(0, L"1", true, L"1", true, L"1", true).GetOffsetSummary(0), CString(L"Fwd Right Up"));
}

// The stored point's lines: the frame, then each offset with its value at
// the pad column; nothing for the direction kind or without an offset.
TEST_F(OffsetsRecordTest, StoredPointLines)
{
    const COffsets fromTarget = DistanceRecord(0, L"2", true, L"1.5", false, L"", true);
    EXPECT_EQ(fromTarget.GetOffsetLine(0, 0, true, -1), CString(L"Offset from target:"));
    EXPECT_EQ(fromTarget.GetOffsetLine(0, 1, true, 21), CString(L"Forward:             2.000m"));
    EXPECT_EQ(fromTarget.GetOffsetLine(0, 2, true, 21), CString(L"Left:                1.500m"));
    EXPECT_EQ(fromTarget.GetOffsetLine(0, 3, false, -1), CString(L"Up0.000m"));
    EXPECT_EQ(fromTarget.GetOffsetLine(0, 4, true, 21), CString());
    EXPECT_EQ(fromTarget.GetOffsetLine(1, 1, true, 21), CString());

    const COffsets fromInstrument = DistanceRecord(1, L"", true, L"", true, L"-0.3", true);
    EXPECT_EQ(fromInstrument.GetOffsetLine(0, 0, true, -1), CString(L"Offset from instrument:"));
    EXPECT_EQ(fromInstrument.GetOffsetLine(0, 3, true, 21), CString(L"Down:                0.300m"));

    COffsets off = fromTarget;
    off.SetRunningState(COffsets::kRunOff);
    EXPECT_EQ(off.GetOffsetLine(0, 1, true, 21), CString());
}

// The direction offset moves a position along the direction and up.
TEST_F(OffsetsRecordTest, DirectionOffsetMovesThePosition)
{
    COffsets offsets;
    int failed = -1;
    CString error;
    ASSERT_TRUE(offsets.SetDirectionOffset(L"30", L"4", L"3", &failed, &error));
    double direction = -1.0, zenith = 90.0, slope = 0.0;
    offsets.GetDirectionVASD(&direction, &zenith, &slope);
    EXPECT_DOUBLE_EQ(direction, 30.0);
    EXPECT_NEAR(zenith, std::atan2(4.0, 3.0) * 180.0 / M_PI, 1e-12);
    EXPECT_NEAR(slope, 5.0, 1e-12);

    Pnt point(L"P", 1000.0, 2000.0, 50.0);
    offsets.ApplyDirectionOffset(point);
    EXPECT_NEAR(point.getEasting(), 1000.0 + 4.0 * 0.5, 1e-9);
    EXPECT_NEAR(point.getNorthing(), 2000.0 + 4.0 * std::sqrt(3.0) / 2.0, 1e-9);
    EXPECT_NEAR(point.getElevation(), 53.0, 1e-9);

    // Without distances the caller's level sight stays.
    COffsets none;
    zenith = 90.0;
    slope = 0.0;
    none.GetDirectionVASD(&direction, &zenith, &slope);
    EXPECT_DOUBLE_EQ(zenith, 90.0);
    EXPECT_DOUBLE_EQ(slope, 0.0);
    // A position without elevation keeps none.
    Pnt flat(L"Q", 10.0, 20.0, Pnt::kUnset);
    offsets.ApplyDirectionOffset(flat);
    EXPECT_EQ(flat.getElevation(), Pnt::kUnset);
}

// "Offsets" in "Settings.xml": eight values in their written form; an empty
// element gives the defaults, unreadable children keep what was there.
TEST_F(OffsetsRecordTest, SettingsFileForm)
{
    COffsets offsets = DistanceRecord(0, L"2", true, L"1", false, L"0.5", true);
    int failed = -1;
    CString error;
    // 12 degrees 30 minutes, typed in the project's degrees-minutes-seconds.
    ASSERT_TRUE(offsets.SetDirectionOffset(L"12.30", L"3", L"", &failed, &error));
    offsets.SetRunningState(COffsets::kRunNextShot);
    TiXmlDocument document;
    TiXmlElement* root = CSettingsXML::AddElement(L"TSettings", &document);
    EXPECT_TRUE(offsets.WriteXml(root));
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    document.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<TSettings><Offsets><RunningState>1</RunningState><FromInst>FALSE</FromInst>"
              "<FwdBack>-2.000000000000</FwdBack><RightLeft>1.000000000000</RightLeft>"
              "<UpDown>0.500000000000</UpDown><Direction>12.500000000000</Direction>"
              "<HzDist>3.000000000000</HzDist><VtDist>0.000000000000</VtDist></Offsets></TSettings>");

    COffsets read;
    EXPECT_TRUE(read.ReadXml(root->FirstChildElement("Offsets")));
    EXPECT_EQ(read.GetRunningState(), 1);
    EXPECT_EQ(read.GetFromInst(), 0);
    EXPECT_DOUBLE_EQ(read.GetFwdBackOffset(), -2.0);
    EXPECT_DOUBLE_EQ(read.GetRightLeftOffset(), 1.0);
    EXPECT_DOUBLE_EQ(read.GetUpDownOffset(), 0.5);
    EXPECT_DOUBLE_EQ(read.GetDirection(), 12.5);
    EXPECT_DOUBLE_EQ(read.GetHorizontalDistance(), 3.0);

    // An empty element: the defaults. A null one: false.
    TiXmlElement empty("Offsets");
    COffsets defaults;
    EXPECT_TRUE(defaults.ReadXml(&empty));
    EXPECT_EQ(defaults.GetRunningState(), 0);
    EXPECT_EQ(defaults.GetFromInst(), 1);
    EXPECT_FALSE(defaults.HasOffset(0));
    EXPECT_FALSE(defaults.ReadXml(nullptr));

    // "FromInst" other than TRUE/FALSE, and missing children, keep the values.
    TiXmlDocument odd;
    odd.Parse("<Offsets><FromInst>1</FromInst><UpDown>0.75</UpDown></Offsets>");
    ASSERT_FALSE(odd.Error());
    COffsets kept = read;
    EXPECT_TRUE(kept.ReadXml(odd.RootElement()));
    EXPECT_EQ(kept.GetFromInst(), 0);
    EXPECT_DOUBLE_EQ(kept.GetUpDownOffset(), 0.75);
    EXPECT_DOUBLE_EQ(kept.GetFwdBackOffset(), -2.0);
    EXPECT_EQ(kept.GetRunningState(), 1);

    // Copy takes all eight; onto itself it changes nothing.
    COffsets copy;
    copy.Copy(read);
    copy.Copy(copy);
    EXPECT_EQ(copy.GetFromInst(), 0);
    EXPECT_DOUBLE_EQ(copy.GetHorizontalDistance(), 3.0);
    EXPECT_EQ(copy.GetOffsetSummary(0), read.GetOffsetSummary(0));
}

} // namespace
