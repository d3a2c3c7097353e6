// The parsing engine: typed distances and directions with their units and
// forms, one arithmetic operation, and entries that must fail; the
// point-to-point values are tested with the point store (points/tests).
#include "ParseEngine.h"

#include "Encoding.h"
#include "FoundationTestApp.h"
#include "ResourceLibrary.h"
#include "SettingsTestSupport.h"
#include "SurveyUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr double kMin = 0.016666666666666666;
constexpr double kSec = 0.0002777777777777778;
constexpr double kFt = 0.3048;            // international foot in metres
constexpr double kUsFt = 0.3048006096012192;

double Dms(double d, double m, double s)
{
    return d + m * kMin + s * kSec;
}

// The application with its survey utility (metres, degrees-
// minutes-seconds, north azimuths by default).
class ParseEngineTest : public vl::test::LocaleTest {
protected:
    CSurveyUtility& Util() { return *m_app.GetUtil(); }

    // ParseDistance with explicit units; nullopt when the entry fails.
    std::optional<double> Distance(const wchar_t* text, int unitIn, int unitOut, int arithmetic,
                                   CString* message = nullptr)
    {
        CParseEngine engine;
        double value = 0.0;
        if (!engine.ParseDistance(text, &value, message, &unitIn, &unitOut, 0, arithmetic))
            return std::nullopt;
        return value;
    }

    // ParseDirection with an explicit unit in; the result is in decimal degrees.
    std::optional<double> Direction(const wchar_t* text, int unitIn, int bearingMode = 0, int arithmetic = 1)
    {
        CParseEngine engine;
        double value = 0.0;
        int out = 0;
        if (!engine.ParseDirection(text, &value, nullptr, &unitIn, &out, bearingMode, 0, arithmetic, 0))
            return std::nullopt;
        return value;
    }

    CFoundationTestApp m_app;
};

struct Case {
    const wchar_t* text;
    int unitIn;
    int unitOut;   // or bearing mode, for directions
    int arithmetic;
    std::optional<double> expected;
};

TEST_P(ParseEngineTest, DistanceForms)
{
    const Case cases[] = {
        // Plain values and unit words.
        {L"12.5", 1, 1, 1, 12.5},
        {L"  7 ", 1, 1, 1, 7.0},
        {L"12.5ft", 1, 1, 1, 12.5 * kFt},
        {L"12.5FT", 1, 1, 1, 12.5 * kFt},
        {L"3.2m", 2, 2, 1, 3.2 * 3.280839895013123},
        {L"250mm", 1, 1, 1, 0.25},
        {L"12cm", 1, 1, 1, 0.12},
        {L"10usft", 1, 1, 1, 10 * kUsFt},
        {L"10ftus", 1, 1, 1, 10 * kUsFt},
        {L"-2.5m", 1, 1, 1, -2.5},
        // Feet and inches with fractions; the inch mark is optional.
        {L"5'6", 2, 2, 1, 5.5},
        {L"5'6 1/2", 2, 2, 1, 5.0 + 6.5 / 12.0},
        {L"5'6 1/2\"", 2, 2, 1, 5.0 + 6.5 / 12.0},
        {L"5 1/2", 2, 2, 1, 5.0 + 0.5 / 12.0},
        {L"-5'6", 2, 2, 1, -5.5},
        {L"5 6", 1, 1, 1, 5.5 * kFt},                 // feet and inches even in a metric project
        {L"5'6", 4, 4, 1, 5.5},                       // US feet stay US feet
        {L"6\"", 25, 25, 1, 6.0},
        {L"1/2\"", 25, 25, 1, 0.5},
        {L"5ft 6in", 2, 2, 1, std::nullopt},          // one unit word only
        {L"1.5/2", 2, 2, 0, std::nullopt},            // decimal point and fraction bar
        {L"5 1/0", 2, 2, 1, std::nullopt},            // fraction over zero
        {L"5 6 7 8 9", 2, 2, 1, std::nullopt},
        {L"abc", 1, 1, 1, std::nullopt},
        {L"", 1, 1, 1, std::nullopt},
        {L"1.2.3", 1, 1, 1, std::nullopt},
        // Stations (no arithmetic) and one arithmetic operation.
        {L"12+34.5", 1, 1, 0, 1234.5},
        {L"12+34.5", 1, 1, 1, 46.5},
        {L"-12+34.5", 1, 1, 0, -1234.5},
        {L"+12", 1, 1, 0, 12.0},
        {L"1.2+34", 1, 1, 0, std::nullopt},
        {L"12+", 1, 1, 0, std::nullopt},
        {L"1+2+3", 1, 1, 0, std::nullopt},
        {L"10.5*2", 1, 1, 1, 21.0},
        {L"10.5*2", 1, 1, 0, std::nullopt},
        {L"9/4", 1, 1, 1, 2.25},                      // a division, not 9 m
        {L"9/4", 2, 2, 1, 9.0 + 4.0 / 12.0},           // feet and inches
        {L"3m 5", 1, 1, 1, std::nullopt},
        {L"-5-3", 1, 1, 1, -53.0},                    // the whole entry reads first
        {L"10-4", 1, 1, 1, 6.0},
        {L"10ft+1m", 1, 1, 1, 10 * kFt + 1.0},
        {L"1+2+3", 1, 1, 1, std::nullopt},            // five words form no pattern
        {L"10/0", 1, 1, 1, std::nullopt},             // no infinite result
        {L"5*", 1, 1, 1, std::nullopt},
        {L"-99999999", 1, 1, 1, std::nullopt},        // the unset value is no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.text));
        const auto v = Distance(c.text, c.unitIn, c.unitOut, c.arithmetic);
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_NEAR(*v, *c.expected, 1e-9);
        }
    }
}

TEST_P(ParseEngineTest, DistanceUnitsComeFromTheProjectUnlessGiven)
{
    Util().SetUnitLen(2);
    CParseEngine engine;
    double value = 0.0;
    ASSERT_TRUE(engine.ParseDistance(L"3.5", &value, nullptr, nullptr, nullptr, 0, 1));
    EXPECT_DOUBLE_EQ(value, 3.5);
    ASSERT_TRUE(engine.ParseDistance(L"1m", &value, nullptr, nullptr, nullptr, 0, 1));
    EXPECT_NEAR(value, 3.280839895013123, 1e-12);
    int in = 1, out = 0;   // 0 keeps the project unit
    ASSERT_TRUE(engine.ParseDistance(L"1", &value, nullptr, &in, &out, 0, 1));
    EXPECT_NEAR(value, 3.280839895013123, 1e-12);
}

TEST_P(ParseEngineTest, DirectionForms)
{
    const double dms = Dms(45, 30, 15);
    const Case cases[] = {
        // Degrees-minutes-seconds forms in a degrees-minutes-seconds unit.
        {L"45.3015", 8, 0, 1, dms},
        {L"45-30-15", 8, 0, 1, dms},
        {L"10-20-30", 8, 0, 1, Dms(10, 20, 30)},      // never split as a subtraction
        {L"45\u00B030'15\"", 8, 0, 1, dms},
        {L"45 30 15", 8, 0, 1, dms},
        {L"45^30'15", 8, 0, 1, dms},
        {L"+45.3015", 8, 0, 1, dms},
        {L".3", 8, 0, 1, 0.5},
        {L"-10.3", 8, 0, 1, -10.5},
        {L"-0.3", 8, 0, 1, -0.5},
        {L"-10 30 36", 8, 0, 1, -(10 + 30 * kMin + 36 * kSec)},
        {L"45.3012", 7, 0, 1, 45 + 30.12 * kMin},    // degrees and decimal minutes
        {L"45.3015dms", 6, 0, 1, dms},
        {L"45.3012dm", 6, 0, 1, 45 + 30.12 * kMin},
        {L"45.5d", 8, 0, 1, 45.5},
        {L"45.5", 6, 0, 1, 45.5},
        {L"100g", 8, 0, 1, 90.0},
        {L"100", 12, 0, 1, 90.0},
        {L"1.5r", 8, 0, 1, 1.5 * 57.295779513082195},
        {L"45x", 8, 0, 1, std::nullopt},
        {L"1 2 3 4", 8, 0, 1, std::nullopt},
        {L"-99999999", 6, 0, 1, std::nullopt},
        {L"", 8, 0, 1, std::nullopt},
        // Cardinal letters and quadrant bearings.
        {L"n", 8, 0, 1, 0.0},
        {L"E", 8, 0, 1, 90.0},
        {L"s", 8, 0, 1, 180.0},
        {L"w", 8, 0, 1, 270.0},
        {L"N45E", 8, 0, 1, 45.0},
        {L"S45E", 8, 0, 1, 135.0},
        {L"S45W", 8, 0, 1, 225.0},
        {L"N45W", 8, 0, 1, 315.0},
        {L"n45.3015e", 8, 0, 1, dms},
        {L"s45.3015w", 8, 0, 1, 180 + dms},
        {L"E45N", 8, 0, 1, std::nullopt},
        {L"E45N", 6, 0, 1, 0.0},                      // leading-number rule
        {L"S50gE", 8, 0, 1, 135.0},
        // Latitudes and longitudes.
        {L"S33.3000", 9, 0, 1, -33.5},
        {L"N33.3000", 9, 0, 1, 33.5},
        {L"w117.1500", 10, 0, 1, -(117 + 15 * kMin)},
        // Quadrant-digit bearings in bearing mode.
        {L"145.3015", 8, 1, 1, dms},
        {L"245.3015", 8, 1, 1, 180 - dms},
        {L"345.3015", 8, 1, 1, 180 + dms},
        {L"445.3015", 8, 1, 1, 360 - dms},
        {L"545.3015", 8, 1, 1, std::nullopt},
        {L"-145.3015", 8, 1, 1, std::nullopt},
        {L"1.", 8, 1, 1, std::nullopt},
        {L"S45W", 8, 1, 1, 225.0},
        // One arithmetic operation.
        {L"90+45.3015", 8, 0, 1, 90 + dms},
        {L"90*2", 8, 0, 1, 180.0},
        {L"90+45", 6, 0, 1, 90.0},                    // leading-number rule
        {L"1+2+3", 8, 0, 1, std::nullopt},
        {L"90/0", 8, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.text));
        const auto v = Direction(c.text, c.unitIn, c.unitOut, c.arithmetic);
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_NEAR(*v, *c.expected, 1e-9);
        }
    }
}

TEST_P(ParseEngineTest, DirectionUnitOutAndAngleOnly)
{
    CParseEngine engine;
    double value = 0.0;
    int in = 6, out = 12;
    ASSERT_TRUE(engine.ParseDirection(L"90", &value, nullptr, &in, &out, 0, 0, 0, 0));
    EXPECT_NEAR(value, 100.0, 1e-12);
    // Bearing mode reads "145" as a quadrant bearing unless only an angle is asked for.
    in = 8;
    out = 0;
    ASSERT_TRUE(engine.ParseDirection(L"145", &value, nullptr, &in, &out, 1, 0, 0, 1));
    EXPECT_NEAR(value, 145.0, 1e-12);
    ASSERT_TRUE(engine.ParseDirection(L"145", &value, nullptr, &in, &out, 1, 0, 0, 0));
    EXPECT_NEAR(value, 45.0, 1e-12);
    // The project's angle unit is the unit in by default.
    Util().SetUnitAng(12);
    ASSERT_TRUE(engine.ParseDirection(L"50", &value, nullptr, nullptr, nullptr, 0, 0, 0, 0));
    EXPECT_NEAR(value, 45.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Locales, ParseEngineTest, ::testing::Values("C", vl::test::kCommaLocale),
                         vl::test::LocaleName);

// The failure message: the text for the evaluation type with the entry.
TEST(ParseEngineMessage, NamesTheEntry)
{
    std::wstring error;
    auto library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
    ASSERT_TRUE(library) << vl::enc::ToUtf8(error);
    vl::res::SetBase(library.get());
    CFoundationTestApp app;

    CParseEngine engine;
    double value = 7.0;
    CString message;
    int unit = 8, out = 0;
    ASSERT_FALSE(engine.ParseDirection(L"12x", &value, &message, &unit, &out, 0, 0, 1, 0));
    EXPECT_EQ(value, 7.0);   // no complete reading leaves the result alone
    const std::wstring valueText = vl::res::LoadText(15593);
    ASSERT_FALSE(valueText.empty());
    EXPECT_EQ(message, CString(valueText + L"12x"));

    unit = 1;
    ASSERT_FALSE(engine.ParseDistance(L"1.2+34", &value, &message, &unit, &unit, 0, 0));
    const std::wstring stationText = vl::res::LoadText(15592);
    ASSERT_FALSE(stationText.empty());
    EXPECT_EQ(message, CString(stationText + L"1.2+34"));

    unit = 8;
    ASSERT_FALSE(engine.ParseDirection(L"545.3015", &value, &message, &unit, &out, 1, 0, 1, 0));
    EXPECT_NE(message.Find(L"545.3015"), -1);
    EXPECT_NE(CString(vl::res::LoadText(15591).c_str()).Find(L"%s"), -1);

    // A chain that is complete but has no value sets the result to 0.
    ASSERT_FALSE(engine.ParseDistance(L"10/0", &value, &message, &unit, &unit, 0, 1));
    EXPECT_EQ(value, 0.0);
    EXPECT_NE(message.Find(L"10/0"), -1);
    vl::res::SetBase(nullptr);
}

// The chain operations the engine builds its readings with.
TEST(ParseChain, CopyCompareAndReplace)
{
    CParseChain chain;
    chain.Add(std::make_unique<CParseWord>(L"1..2", CParseWord::KindUnread));
    CParseChain copy(chain);
    EXPECT_TRUE(copy == chain);
    EXPECT_NE(copy.GetAt(0), chain.GetAt(0));

    auto split = std::make_unique<CParseChain>();
    split->Add(std::make_unique<CParseWord>(L"1", CParseWord::KindUnread));
    split->Add(std::make_unique<CParseWord>(L"..", CParseWord::KindPointPair));
    split->Add(std::make_unique<CParseWord>(L"2", CParseWord::KindUnread));
    copy.ReplaceWord(0, std::move(split));
    ASSERT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.GetAt(1)->m_nKind, CParseWord::KindPointPair);
    EXPECT_FALSE(copy == chain);

    auto reading = std::make_unique<CParseWord>(L"1", CParseWord::KindDistance);
    reading->m_dValue = 1.0;
    copy.ReplaceWord(0, std::move(reading));
    EXPECT_EQ(copy.GetAt(0)->m_dValue, 1.0);
    EXPECT_EQ(copy.FindUnread(), 2);
    EXPECT_FALSE(copy.IsComplete());
    EXPECT_EQ(CParseWord(L"x", CParseWord::KindUnread).m_dValue, -99999999.0);
}

} // namespace
