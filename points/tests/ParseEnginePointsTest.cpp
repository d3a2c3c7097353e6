// The parsing engine's point-to-point values, read from a point store the
// engine is given.
#include "ParseEngine.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Encoding.h"
#include "SvPnts.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "../../foundation/tests/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

namespace {

// Point-to-point values. The engine is given a point store directly: the
// application hands out the open project's, and tests have no project.
class ParseEnginePointsTest : public vl::test::LocaleTest {
protected:
    // The points form a right angle at 2 with legs of 100, so the expected values can be worked by
    // hand: 1 to 3 runs at 45 degrees and is 100 * sqrt(2) long. Point 4 can be found by name but
    // has no east or north, which tests a different failure from a name that is not in the store.
    void SetUp() override
    {
        vl::test::LocaleTest::SetUp();
        Add(L"1", 0, 0);
        Add(L"2", 0, 100);      // north of 1
        Add(L"3", 100, 100);    // east of 2
        m_points.AddPoint(std::make_unique<CgPoint>(L"4", CgPoint::kUnset, CgPoint::kUnset, 0.0));
        m_store.SetCollection(&m_points);
    }

    void Add(const wchar_t* name, double east, double north)
    {
        m_points.AddPoint(std::make_unique<CgPoint>(name, east, north, 0.0));
    }

    // Builds a new engine for each call, so no state passes from one case to the next. A false
    // return becomes nullopt, so the starting -1.0 never reaches a caller as a result.
    std::optional<double> Evaluate(int type, const wchar_t* text, int pointPairs = 1, int arithmetic = 1)
    {
        CParseEngine engine;
        engine.m_pPnts = &m_store;
        engine.m_nAngUnitIn = 8;
        engine.m_nAngUnitOut = 6;
        engine.m_nLenUnitIn = engine.m_nLenUnitOut = 1;
        double value = -1.0;
        if (!engine.Evaluate(type, text, &value, nullptr, pointPairs, arithmetic))
            return std::nullopt;
        return value;
    }

    // Members are destroyed in reverse order, so the store goes before the points whose address it
    // was given, and the application goes last.
    CFoundationTestApp m_app;
    CgPointsVL m_points;
    CSvPnts m_store;
};

TEST_P(ParseEnginePointsTest, PairsTriplesAndArithmetic)
{
    const double diag = 100.0 * std::sqrt(2.0);
    // Two names give the direction or length from the first to the second. Three names give the
    // angle at the middle one, or the length of the path: at 2, the direction to 1 is 180 and to 3
    // is 90, so 90 - 180 + 360 = 270, while the path is 100 + 100 = 200. An expected nullopt means
    // that the evaluation must fail.
    const struct {
        int type;
        const wchar_t* text;
        std::optional<double> expected;
    } cases[] = {
        {CParseEngine::TypeDirection, L"1..3", 45.0},
        {CParseEngine::TypeDirection, L"3..1", 225.0},
        {CParseEngine::TypeDirection, L"1..2..3", 270.0},   // clockwise at 2 from 1 to 3
        {CParseEngine::TypeDirection, L"3..2..1", 90.0},
        {CParseEngine::TypeDirection, L"1..2+90", 90.0},
        {CParseEngine::TypeDirection, L"90+1..3", 135.0},
        {CParseEngine::TypeDirection, L"1..3-1..2", 45.0},
        {CParseEngine::TypeDirection, L"1..2..3-90", 180.0},
        {CParseEngine::TypeDirection, L"10+1..2..3", 280.0},
        {CParseEngine::TypeDirection, L"1..9", std::nullopt},        // unknown point
        {CParseEngine::TypeDirection, L"1..4", std::nullopt},        // point without coordinates
        {CParseEngine::TypeDirection, L"1..", std::nullopt},
        {CParseEngine::TypeDistance, L"1..3", diag},
        {CParseEngine::TypeDistance, L"1..2..3", 200.0},
        {CParseEngine::TypeDistance, L"2*1..2", 200.0},
        {CParseEngine::TypeDistance, L"1..2+1..3", 100.0 + diag},
        {CParseEngine::TypeStation, L"1..2", 100.0},
        {CParseEngine::TypeDistance, L"1..2..3..1", std::nullopt},   // no pattern has three separators
        {CParseEngine::TypeDistance, L"1..2/0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.text));
        const auto v = Evaluate(c.type, c.text);
        // ASSERT leaves the test on a mismatch, so c.expected is not dereferenced below when it is
        // empty.
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_NEAR(*v, *c.expected, 1e-9);
        }
    }
}

TEST_P(ParseEnginePointsTest, PointPairsOnlyWhenAllowed)
{
    // EXPECT_FALSE on an optional checks that there is no value; a result of 0.0 would still count
    // as one.
    EXPECT_FALSE(Evaluate(CParseEngine::TypeDistance, L"1..3", 0));
    // Without arithmetic "1..2+90" has no reading.
    EXPECT_FALSE(Evaluate(CParseEngine::TypeDirection, L"1..2+90", 1, 0));
}

TEST_P(ParseEnginePointsTest, DirectionsFollowTheSouthAzimuthConvention)
{
    // Directions turn by 180 degrees, so 45 becomes 225. Both rays of an angle turn alike, so
    // their difference stays 270.
    m_app.GetUtil()->SetDirection(1);
    EXPECT_NEAR(*Evaluate(CParseEngine::TypeDirection, L"1..3"), 225.0, 1e-9);
    // The angle between two directions does not change.
    EXPECT_NEAR(*Evaluate(CParseEngine::TypeDirection, L"1..2..3"), 270.0, 1e-9);
}

// A pasted entry with many ".." must fail as an unreadable entry, quickly and
// without building the exponential number of readings.
TEST_P(ParseEnginePointsTest, ManyPointPairsFailFast)
{
    // The chain alternates between two stored points over 100 separators, so an unknown name
    // cannot be the reason it fails.
    std::wstring chain = L"1";
    for (int i = 0; i < 100; ++i)
        chain += (i % 2) ? L"..1" : L"..2";
    std::wstring longEntry;
    for (int i = 0; i < 20000; ++i)
        longEntry += L"12..";
    longEntry += L"3";
    const std::wstring entries[] = {chain, longEntry, L"1..2..3..1..2..3..1..2..3..1..2..3", L"...................."};
    for (const std::wstring& entry : entries) {
        SCOPED_TRACE(vl::enc::ToUtf8(entry.substr(0, 40)));
        for (int type : {CParseEngine::TypeDirection, CParseEngine::TypeDistance}) {
            const auto start = std::chrono::steady_clock::now();
            // The engine is built here and not through Evaluate because the checks need its
            // message, its m_chains and the untouched value.
            CParseEngine engine;
            engine.m_pPnts = &m_store;
            double value = 5.0;
            CString message;
            EXPECT_FALSE(engine.Evaluate(type, entry.c_str(), &value, &message, 1, 1));
            // A failed evaluation must leave the caller's value as it was.
            EXPECT_EQ(value, 5.0);
            EXPECT_NE(message.Find(CString(entry.substr(0, 20)).GetString()), -1);
            EXPECT_LE(engine.m_chains.size(), CParseEngine::kMaxChains);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            EXPECT_LT(elapsed, std::chrono::seconds(2));
        }
    }
}

// Each of the four tests runs once per locale, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Locales, ParseEnginePointsTest, ::testing::Values("C", vl::test::kCommaLocale),
                         vl::test::LocaleName);


} // namespace
