// The level bubble: bubble and vial offsets from the tilts, the tolerance
// check, the tilt texts and what the level dialog is told.
#include "T2TestSupport.h"

#include "LevelBubbleLogic.h"

#include <gtest/gtest.h>

using vl::t2::test::GeoComRecord;
using vl::t2::test::RecordingT2Host;

namespace {

class LevelBubble : public ::testing::Test {
protected:
    void Select(std::uint32_t id, bool compensatorSwitch = true)
    {
        InstrumentModelRecord record = GeoComRecord(id);
        record.LevelReadCommand.Set("%R1Q,2003,2003:1\r\n");
        if (compensatorSwitch)
            record.CompensatorOffCommand.Set("%R1Q,2006,2006:0\r\n");
        driver.SetModelTable({record});
        ASSERT_EQ(driver.SelectModel(static_cast<int>(id), 0), 1);
    }
    void Tilt(double cross, double length, int status = 0)
    {
        driver.GetStatus().CrossTilt = cross;
        driver.GetStatus().LengthTilt = length;
        driver.GetStatus().ReplyStatus = status;
        logic.Update();
    }
    RecordingT2Host host;
    T2 driver;
    CLevelBubbleLogic logic{&driver};
};

} // namespace

TEST_F(LevelBubble, BubbleAndBars)
{
    Select(0x10001);
    logic.SetParameters(0.15, 1.0 / 15.0, 45, 5, 1);
    int x = 0, y = 0, barX = 0, barY = 0;
    // Before a reading there is nothing to draw.
    EXPECT_FALSE(logic.CanDraw());
    EXPECT_EQ(logic.ComputeBubble(&x, &y, &barX, &barY), 0);
    struct Row {
        double cross, length;
        int mirrored;
        int x, y, barX, barY;
    };
    // With 30 seconds per division the bars stop at 8 divisions (40 pixels);
    // a cross tilt of 0.3 puts the bubble on the left edge.
    const Row rows[] = {
        {0.3, 0.0, 0, -45, 0, -40, 0},
        {0.0, 0.0, 0, 0, 0, 0, 0},
        {0.05, -0.05, 0, -15, -15, -30, -30},
        {0.05, -0.05, 1, 15, 15, 30, 30},
        {-0.01, 0.2, 0, 2, 45, 6, 40},
    };
    for (const Row& row : rows) {
        logic.SetMirrored(row.mirrored);
        Tilt(row.cross, row.length);
        EXPECT_TRUE(logic.CanDraw());
        ASSERT_EQ(logic.ComputeBubble(&x, &y, &barX, &barY), 1);
        EXPECT_EQ(std::vector<int>({x, y, barX, barY}), std::vector<int>({row.x, row.y, row.barX, row.barY}))
            << row.cross << " " << row.length << " mirrored " << row.mirrored;
    }
    // Models that report the cross tilt with the drawing's sign.
    Select(0x00100008);
    logic.SetMirrored(0);
    Tilt(0.3, 0.0);
    ASSERT_EQ(logic.ComputeBubble(&x, &y, &barX, &barY), 1);
    EXPECT_EQ(x, 45);
    // 60 seconds per division: the same tilt is half as many pixels.
    driver.GetProfile()->SetLevelSecDiv(60);
    Tilt(0.01, 0.0);
    ASSERT_EQ(logic.ComputeBubble(&x, &y, &barX, &barY), 1);
    EXPECT_EQ(barX, 3);
}

TEST_F(LevelBubble, ToleranceInArcMinutes)
{
    Select(0x10001);
    Tilt(0.1, -0.1);
    EXPECT_EQ(logic.CheckTolerance(6.0), 1);
    EXPECT_EQ(logic.IsOutOfToleranceAcross(), 0);
    Tilt(0.1001, 0.0);
    EXPECT_EQ(logic.CheckTolerance(6.0), 0);
    EXPECT_EQ(logic.IsOutOfToleranceAcross(), 1);
    EXPECT_EQ(logic.IsOutOfToleranceAlong(), 0);
}

TEST_F(LevelBubble, Texts)
{
    const std::pair<double, const wchar_t*> halfSeconds[] = {
        {0.0125, L"0\u00b000'45.0\""}, {-0.0125, L"-0\u00b000'45.0\""}, {1.0 + 0.2 / 3600, L"1\u00b000'00.0\""},
        {0.3 / 3600, L"0\u00b000'00.5\""}, {59.8 / 3600, L"0\u00b001'00.0\""}, {0.0, L"0\u00b000'00.0\""},
    };
    for (const auto& [degrees, text] : halfSeconds)
        EXPECT_EQ(CLevelBubbleLogic::FormatTilt(degrees, 1), CString(text)) << degrees;
    EXPECT_EQ(CLevelBubbleLogic::FormatTilt(0.0125, 0), CString(L"0\u00b000'45.000\""));

    Select(0x10001);
    CString cross, length;
    logic.GetTexts(&cross, &length);
    EXPECT_EQ(cross, CString(CLevelBubbleLogic::kInvalidText));
    Tilt(0.0125, -0.0125);
    logic.GetTexts(&cross, &length);
    EXPECT_EQ(cross, CString(L"0\u00b000'45.0\""));
    EXPECT_EQ(length, CString(L"-0\u00b000'45.0\""));
    // Out of the compensator's range: the text in both boxes, no drawing.
    Tilt(0.0125, -0.0125, 4096);
    logic.GetTexts(&cross, &length);
    EXPECT_EQ(cross, CString(L"T15247"));
    EXPECT_EQ(length, CString(L"T15247"));
    EXPECT_FALSE(logic.CanDraw());
    // The compensator switched off: valid without tilts, nothing drawn.
    driver.GetStatus().ReplyStatus = 0;
    driver.SetCompensator(0, nullptr);
    Tilt(kUnsetValue, kUnsetValue);
    EXPECT_TRUE(logic.HasValidData());
    EXPECT_FALSE(logic.CanDraw());
    logic.GetTexts(&cross, &length);
    EXPECT_EQ(cross, CString(CLevelBubbleLogic::kCompensatorOffText));
    // A model without the switch counts its compensator on.
    Select(0x10001, false);
    Tilt(kUnsetValue, 0.0);
    EXPECT_TRUE(logic.IsCompensatorOn());
    EXPECT_FALSE(logic.HasValidData());
}

TEST_F(LevelBubble, Refresh)
{
    CString error = L"none";
    // No model that reads tilts: nothing to report.
    EXPECT_EQ(logic.Refresh(&error), 1);
    Select(0x10001);
    driver.GetProfile()->SetLevelTolerance(6.0);
    Tilt(0.05, 0.05);
    EXPECT_EQ(logic.Refresh(&error), 1);
    EXPECT_EQ(error, CString(L"none"));
    Tilt(0.2, 0.05);
    EXPECT_EQ(logic.Refresh(&error), 0);
    EXPECT_EQ(error, CString(L"T15247"));
    Tilt(kUnsetValue, 0.05);
    EXPECT_EQ(logic.Refresh(&error), 0);
    EXPECT_EQ(error, CString(CLevelBubbleLogic::kInvalidText));
}
