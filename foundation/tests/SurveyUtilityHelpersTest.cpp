// The survey utility's helpers: entry parsers and their messages, point
// lookups with the "not found" prompt, plane geometry, text, file and date
// helpers and the controller probes.
#include "SurveyUtility.h"

#include "CgPoint.h"
#include "DevicePath.h"
#include "FoundationTestApp.h"
#include "Pnt.h"
#include "Prompt.h"
#include "SettingsTestSupport.h"
#include "SurveyUtilityTestSupport.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double kUnsetHelpers = -99999999.0;

// The application with a point store holding points "1" to "3".
class SurveyUtilityHelpersTest : public vl::test::LocaleTest {
protected:
    void SetUp() override
    {
        vl::test::LocaleTest::SetUp();
        CPrompt::ResetTestHook();
        m_app.AddPoint(std::make_unique<CgPoint>(L"1", 100.0, 100.0, 10.0, L"start"));
        m_app.AddPoint(std::make_unique<CgPoint>(L"2", 200.0, 200.0, 20.0));
        m_app.AddPoint(std::make_unique<CgPoint>(L"CP3", 300.0, 100.0, kUnsetHelpers));
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::test::LocaleTest::TearDown();
    }

    CSurveyUtility& Util() { return *m_app.GetUtil(); }

    vl::test::ScopedTexts m_texts{vl::test::UtilityTexts()};
    CFoundationTestApp m_app;
};

INSTANTIATE_TEST_SUITE_P(Locales, SurveyUtilityHelpersTest, ::testing::Values("C", vl::test::kCommaLocale));

TEST_P(SurveyUtilityHelpersTest, DistanceEntryReportsFailureOnlyWhenAsked)
{
    CString error = L"old";
    EXPECT_EQ(Util().ParseDistanceEntry(L"12.5", 0, 0, 1, &error, 0, 1), 12.5);
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(Util().ParseDistanceEntry(L"12+34.5", 0, 0, 1, nullptr, 0, 0), 1234.5);
    EXPECT_NEAR(Util().ParseDistanceEntry(L"10", 2, 1, 1, nullptr, 0, 1), 3.048, 1e-12);
    EXPECT_NEAR(Util().ParseDistanceEntry(L"1..2", 0, 0, 1, nullptr, 1, 1), 100.0 * std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(CPrompt::Shown().empty());

    // A failure: 0.0, the engine's message, and one prompt that shows it.
    EXPECT_EQ(Util().ParseDistanceEntry(L"abc", 0, 0, 1, &error, 0, 1), 0.0);
    EXPECT_EQ(error, CString(L"Cannot read this entry: abc"));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& shown = CPrompt::Shown().back();
    EXPECT_EQ(shown.title, CString(L"Distance Entry"));
    EXPECT_EQ(shown.message, error);
    EXPECT_EQ(shown.helpTopic, CString(L"Distance_Recall.htm"));
    EXPECT_EQ(shown.buttonMode, 2);
    EXPECT_EQ(shown.icons[1], 594);
    EXPECT_EQ(shown.disabledIcons[1], 628);
    EXPECT_EQ(shown.soundKind, 4);
    EXPECT_TRUE(shown.checkLabel.IsEmpty());

    // No prompt when not asked for, or for an empty entry.
    EXPECT_EQ(Util().ParseDistanceEntry(L"abc", 0, 0, 0, &error, 0, 1), 0.0);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(Util().ParseDistanceEntry(L"", 0, 0, 1, &error, 0, 1), 0.0);
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
}

TEST_P(SurveyUtilityHelpersTest, DirectionEntryFollowsTheBearingSetting)
{
    const double packed = 45.0 + 30.0 / 60.0 + 15.0 / 3600.0;
    EXPECT_NEAR(Util().ParseDirectionEntry(L"145.3015", 0, 0, 1, nullptr, 0, 1, 0), 145.0 + 30.0 / 60.0 + 15.0 / 3600.0,
                1e-9);
    Util().SetDirection(2);   // bearings: the first digit is the quadrant
    EXPECT_NEAR(Util().ParseDirectionEntry(L"145.3015", 0, 0, 1, nullptr, 0, 1, 0), packed, 1e-9);
    EXPECT_NEAR(Util().ParseDirectionEntry(L"245.3015", 0, 0, 1, nullptr, 0, 1, 0), 180.0 - packed, 1e-9);
    EXPECT_NEAR(Util().ParseDirectionEntry(L"145.3015", 0, 0, 1, nullptr, 0, 1, 1), 145.0 + 30.0 / 60.0 + 15.0 / 3600.0,
                1e-9);   // angle only: no quadrant digit
    EXPECT_NEAR(Util().ParseDirectionEntry(L"100", 12, 12, 1, nullptr, 0, 1, 1), 100.0, 1e-12);
    EXPECT_TRUE(CPrompt::Shown().empty());

    CString error;
    EXPECT_EQ(Util().ParseDirectionEntry(L"x1", 0, 0, 1, &error, 0, 1, 1), 0.0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"Direction Entry"));
    EXPECT_EQ(CPrompt::Shown().back().helpTopic, CString(L"Direction_and_Angle_Recall.htm"));
    EXPECT_EQ(CPrompt::Shown().back().message, error);
    EXPECT_FALSE(error.IsEmpty());
}

TEST_P(SurveyUtilityHelpersTest, PointLookups)
{
    EXPECT_TRUE(Util().PointExists(L"CP3", 1));
    EXPECT_FALSE(Util().PointExists(L"cp3", 0));   // ids compare exactly
    EXPECT_TRUE(CPrompt::Shown().empty());

    // A missing id with report 1: the "not found" prompt, point unchanged.
    CgPoint other(L"x", 0.0, 0.0, 0.0);
    CgPoint* point = &other;
    EXPECT_FALSE(Util().FindPointById(L"9", &point, 1));
    EXPECT_EQ(point, &other);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"Point Not Found"));
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"The point was not found in the point database."));
    EXPECT_EQ(CPrompt::Shown().back().buttonMode, 2);

    // Found: replaces the pointer; already holding the id: no lookup at all.
    EXPECT_TRUE(Util().FindPointById(L"2", &point, 1));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getName(), CString(L"2"));
    CgPoint* held = point;
    m_app.SetStoreOpen(false);
    EXPECT_TRUE(Util().FindPointById(L"2", &point, 1));
    EXPECT_EQ(point, held);
    m_app.SetStoreOpen(true);

    // An empty id fails without a prompt, also with report 1.
    CgPoint* none = nullptr;
    EXPECT_FALSE(Util().FindPointById(L"", &none, 1));
    EXPECT_FALSE(Util().PointExists(L"", 1));
    EXPECT_FALSE(Util().FindPointById(L"1", nullptr, 1));
    EXPECT_EQ(CPrompt::Shown().size(), 1u);

    Pnt value;
    EXPECT_TRUE(Util().GetPointCoordsById(L"1", &value, 0));
    EXPECT_EQ(value.GetIdTxt(), CString(L"1"));
    EXPECT_EQ(value.x, 100.0);
    EXPECT_EQ(value.z, 10.0);
    value.x = 5.0;   // the value already has the id: kept as it is
    EXPECT_TRUE(Util().GetPointCoordsById(L"1", &value, 0));
    EXPECT_EQ(value.x, 5.0);
    EXPECT_FALSE(Util().GetPointCoordsById(L"nope", &value, 0));
    EXPECT_EQ(value.GetIdTxt(), CString(L"1"));
    EXPECT_FALSE(Util().GetPointCoordsById(L"1", nullptr, 1));
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
}

TEST_P(SurveyUtilityHelpersTest, CircleAndLineGeometry)
{
    CSurveyUtility& u = Util();
    double a = -1.0, b = -1.0;
    EXPECT_EQ(u.CircleThroughPoints(0, 0, 2, 0, 0, 2, &a, &b), 1);
    EXPECT_DOUBLE_EQ(a, 1.0);
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_EQ(u.CircleThroughPoints(0, 0, 1, 1, 2, 2, &a, &b), 0);    // collinear
    EXPECT_EQ(u.CircleThroughPoints(3, 3, 3, 3, 5, 1, &a, &b), 0);    // two equal points
    EXPECT_DOUBLE_EQ(a, 1.0);                                          // outputs untouched
    EXPECT_EQ(u.CircleThroughPoints(0, 0, 2, 0, 0, 2, nullptr, nullptr), 1);

    EXPECT_EQ(u.IntersectLines(0, 0, 2, 2, 0, 2, 2, 0, &a, &b), 1);
    EXPECT_DOUBLE_EQ(a, 1.0);
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_EQ(u.IntersectLines(0, 0, 10, 0, 0, 5, -1.5, 2.5, &a, &b), 1);   // infinite lines
    EXPECT_DOUBLE_EQ(a, -3.0);
    EXPECT_DOUBLE_EQ(b, 0.0);
    EXPECT_EQ(u.IntersectLines(0, 0, 1, 1, 0, 1, 1, 2, &a, &b), 0);    // parallel
    EXPECT_EQ(u.IntersectLines(0, 0, 1, 0, 0, 1, 1, 1.000000001, &a, &b), 0);   // within 1e-8
    EXPECT_EQ(u.IntersectLines(5, 5, 5, 5, 0, 1, 1, 0, &a, &b), 0);    // zero-length line
    EXPECT_DOUBLE_EQ(a, -3.0);

    double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    EXPECT_EQ(u.IntersectLineCircle(-2, 0, 2, 0, 0, 0, 1, &a1, &b1, &a2, &b2), 1);
    EXPECT_DOUBLE_EQ(a1, 1.0);
    EXPECT_DOUBLE_EQ(b1, 0.0);
    EXPECT_DOUBLE_EQ(a2, -1.0);
    EXPECT_DOUBLE_EQ(b2, 0.0);
    EXPECT_EQ(u.IntersectLineCircle(10, 12, 10, 8, 10, 10, 5, &a1, &b1, &a2, &b2), 1);   // through the centre, downwards
    EXPECT_DOUBLE_EQ(a1, 10.0);
    EXPECT_DOUBLE_EQ(std::fabs(b1 - b2), 10.0);
    EXPECT_EQ(u.IntersectLineCircle(-2, 1, 2, 1, 0, 0, 1, &a1, &b1, &a2, &b2), 1);       // tangent: two equal points
    EXPECT_DOUBLE_EQ(a1, a2);
    EXPECT_DOUBLE_EQ(b1, 1.0);
    EXPECT_DOUBLE_EQ(b2, 1.0);
    EXPECT_EQ(u.IntersectLineCircle(-2, 2, 2, 2, 0, 0, 1, &a1, &b1, &a2, &b2), 0);       // misses
    EXPECT_EQ(u.IntersectLineCircle(0.5, 0, 0.5, 0, 0, 0, 1, &a1, &b1, &a2, &b2), 0);    // no line
    EXPECT_DOUBLE_EQ(b1, 1.0);
    EXPECT_TRUE(std::isfinite(a1) && std::isfinite(a2));
}

TEST_P(SurveyUtilityHelpersTest, CircleCircleGeometry)
{
    CSurveyUtility& u = Util();
    int count = -1;
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    EXPECT_EQ(u.IntersectCircles(0, 0, 5, 8, 0, 5, &count, &a1, &b1, &a2, &b2), 1);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(a1, 4.0);
    EXPECT_DOUBLE_EQ(b1, -3.0);
    EXPECT_DOUBLE_EQ(a2, 4.0);
    EXPECT_DOUBLE_EQ(b2, 3.0);

    EXPECT_EQ(u.IntersectCircles(0, 0, 1, 2, 0, 1, &count, &a1, &b1, &a2, &b2), 1);   // touching from outside
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(a1, 1.0);
    EXPECT_DOUBLE_EQ(a2, 1.0);
    EXPECT_DOUBLE_EQ(b1, 0.0);
    EXPECT_DOUBLE_EQ(b2, 0.0);

    // Touching where rounding leaves the foot a hair outside the circle:
    // still a point, never not-a-number.
    EXPECT_EQ(u.IntersectCircles(0, 0, 1.352, 1.352 + 8.476, 0, 8.476, &count, &a1, &b1, &a2, &b2), 1);
    EXPECT_TRUE(std::isfinite(a1) && std::isfinite(b1) && std::isfinite(a2) && std::isfinite(b2));
    EXPECT_NEAR(a1, 1.352, 1e-12);
    EXPECT_EQ(b1, 0.0);
    EXPECT_EQ(b2, 0.0);
    EXPECT_EQ(u.IntersectCircles(0, 0, 2, 1, 0, 1, &count, &a1, &b1, &a2, &b2), 1);   // touching inside
    EXPECT_DOUBLE_EQ(a1, 2.0);
    EXPECT_DOUBLE_EQ(a2, 2.0);

    a1 = 42.0;
    EXPECT_EQ(u.IntersectCircles(1, 1, 3, 1, 1, 3, &count, &a1, &b1, &a2, &b2), 0);   // the same circle
    EXPECT_EQ(count, 0);
    EXPECT_EQ(u.IntersectCircles(1, 1, 3, 1, 1, 2, &count, &a1, &b1, &a2, &b2), 0);   // concentric
    EXPECT_EQ(u.IntersectCircles(0, 0, 1, 5, 0, 1, &count, &a1, &b1, &a2, &b2), 0);   // apart
    EXPECT_EQ(u.IntersectCircles(0, 0, 5, 1, 0, 1, &count, &a1, &b1, &a2, &b2), 0);   // one inside the other
    EXPECT_EQ(a1, 42.0);
}

TEST_P(SurveyUtilityHelpersTest, TextHelpers)
{
    CSurveyUtility& u = Util();
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    u.CopyToCharBuffer(L"ABCDEF", buffer, 4);
    EXPECT_STREQ(buffer, "ABC");
    EXPECT_EQ(buffer[4], 'x');
    u.CopyToCharBuffer(L"AB", buffer, 4);
    EXPECT_STREQ(buffer, "AB");
    u.CopyToCharBuffer(L"\u00E9\u20AC", buffer, 0);   // low 8 bits of each character
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xE9);
    EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0xAC);
    EXPECT_EQ(buffer[2], '\0');
    u.CopyToCharBuffer(L"ABC", buffer, 1);
    EXPECT_STREQ(buffer, "");

    CString text;
    u.AssignFromChars("\xE9t\xE9", text, 0);
    EXPECT_EQ(text, CString(L"\u00E9t\u00E9"));
    u.AssignFromChars("abc\0def", text, 7);
    EXPECT_EQ(text.GetLength(), 7);
    EXPECT_EQ(u.CharsToString("\xB0" "C", 0), CString(L"\u00B0C"));
    EXPECT_EQ(u.CharsToString("abcdef", 3), CString(L"abc"));

    const struct {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\data\\job.txt", L"job.txt", L".txt"},
        {L"C:\\data.old\\job", L"job", L""},
        {L"job. txt", L"job. txt", L""},
        {L"\\VL Projects/Job1/Job1.ini", L"Job1.ini", L".ini"},
        {L"C:job.tar.gz", L"job.tar.gz", L".gz"},
        {L"folder\\", L"", L""},
        {L"noext", L"noext", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u.GetFileName(c.path), CString(c.name)) << CString(c.path).ToUtf8();
        EXPECT_EQ(u.GetFileExtension(c.path), CString(c.extension)) << CString(c.path).ToUtf8();
    }
}

TEST_P(SurveyUtilityHelpersTest, FolderAndFileExistence)
{
    vl::test::WriteHostFile(vl::path::ToHost(L"\\VL Projects\\Job1\\Job1.ini"), "[VERSION]\n");
    CSurveyUtility& u = Util();

    EXPECT_TRUE(u.FolderExists(L"\\vl projects\\JOB1\\"));
    EXPECT_EQ(u.GetLastFoundFolder(), CString(L"\\vl projects\\Job1\\"));
    EXPECT_TRUE(u.FolderExists(L"\\VL Projects"));
    EXPECT_EQ(u.GetLastFoundFolder(), CString(L"\\VL Projects\\"));
    EXPECT_TRUE(u.FileExists(L"\\VL PROJECTS\\job1\\job1.INI"));
    EXPECT_EQ(u.GetLastFoundFile(), CString(L"\\VL PROJECTS\\job1\\Job1.ini"));

    // The wrong kind, a missing name and an empty path fail and clear the last find.
    EXPECT_FALSE(u.FolderExists(L"\\VL Projects\\Job1\\Job1.ini"));
    EXPECT_TRUE(u.GetLastFoundFolder().IsEmpty());
    EXPECT_FALSE(u.FileExists(L"\\VL Projects\\Job1"));
    EXPECT_TRUE(u.GetLastFoundFile().IsEmpty());
    EXPECT_FALSE(u.FileExists(L"\\VL Projects\\Job2\\Job2.ini"));
    EXPECT_FALSE(u.FolderExists(L""));
    EXPECT_FALSE(u.FileExists(L""));
    EXPECT_FALSE(u.FolderExists(L"\\..\\..\\etc"));   // never outside the device root
}

TEST_P(SurveyUtilityHelpersTest, FormatDate)
{
    CSurveyUtility& u = Util();
    EXPECT_EQ(u.FormatDate(COleDateTime(1980, 1, 7, 0, 0, 0)), CString(L"1980-01-07"));
    EXPECT_EQ(u.FormatDate(COleDateTime(2024, 12, 31, 23, 59, 59)), CString(L"2024-12-31"));
    EXPECT_EQ(u.FormatDate(COleDateTime(1980, 1, 6, 0, 0, 1)), CString(L"1980-01-06"));
    EXPECT_EQ(u.FormatDate(COleDateTime(1980, 1, 6, 0, 0, 0)), CString());   // not later
    EXPECT_EQ(u.FormatDate(COleDateTime(1980, 1, 5, 12, 0, 0)), CString());
    COleDateTime invalid(2020, 5, 5, 0, 0, 0);
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(u.FormatDate(invalid), CString());
}

TEST_P(SurveyUtilityHelpersTest, DeviceIdentifier)
{
    CSurveyUtility& u = Util();
    // No identity device: empty, and asked again next time.
    EXPECT_TRUE(u.GetDeviceId().IsEmpty());
    EXPECT_EQ(u.GetControllerKind(), 0);

    int calls = 0;
    DWORD seenCode = 0, seenSize = 0;
    vl::sys::InjectDevice(L"LID1:", [&](DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) {
        ++calls;
        seenCode = code;
        seenSize = outSize;
        DWORD* words = static_cast<DWORD*>(out);
        EXPECT_EQ(words[0], 0u);   // handed over zeroed
        EXPECT_EQ(words[1], 0u);
        words[0] = 0xFFFFFFFF;
        words[1] = 0x00ABCDEF;
        if (returned)
            *returned = 8;
        return TRUE;
    });
    EXPECT_EQ(u.GetDeviceId(), CString(L"F013000000ABCDEF"));   // the second word, 12 digits
    EXPECT_EQ(u.GetDeviceId(), CString(L"F013000000ABCDEF"));
    EXPECT_EQ(calls, 1);   // served from the cache afterwards
    EXPECT_EQ(seenCode, 0xC500D1u);
    EXPECT_EQ(seenSize, 8u);
    EXPECT_EQ(u.GetControllerKind(), 23);
    vl::sys::InjectDevice(L"LID1:", nullptr);

    // A device that does not answer gives no identifier.
    CSurveyUtility fresh;
    vl::sys::InjectDevice(L"lid1:", [](DWORD, const void*, DWORD, void*, DWORD, DWORD*) { return FALSE; });
    EXPECT_TRUE(fresh.GetDeviceId().IsEmpty());
    EXPECT_EQ(fresh.GetControllerKind(), 0);
    vl::sys::InjectDevice(L"lid1:", nullptr);

    EXPECT_FALSE(u.IsPs236Controller());   // the host has no such platform texts
}

TEST_P(SurveyUtilityHelpersTest, ExternalModule)
{
    CSurveyUtility& u = Util();
    int code = 7;
    EXPECT_FALSE(u.QueryExternalModule(nullptr));
    EXPECT_FALSE(u.QueryExternalModule(&code));   // no device

    const struct {
        DWORD answer;
        BOOL callResult;
        bool expected;
        int code;
    } cases[] = {
        {16, 1, true, 7}, {19, 1, true, 7}, {17, 1, true, 0x00010001}, {18, 1, true, 0x00010080},
        {20, 1, false, 7}, {17, 0, false, 7}, {17, 2, false, 7},
    };
    for (const auto& c : cases) {
        DWORD seenCode = 0, seenSize = 0;
        vl::sys::InjectDevice(L"EFI1:", [&](DWORD ioctl, const void*, DWORD, void* out, DWORD outSize, DWORD*) {
            seenCode = ioctl;
            seenSize = outSize;
            static_cast<DWORD*>(out)[0] = c.answer;
            return c.callResult;
        });
        code = 7;
        EXPECT_EQ(u.QueryExternalModule(&code), c.expected) << c.answer << " " << c.callResult;
        EXPECT_EQ(code, c.code) << c.answer;
        EXPECT_EQ(seenCode, 3u);
        EXPECT_EQ(seenSize, 24u);
    }
    vl::sys::InjectDevice(L"EFI1:", nullptr);
}

} // namespace
