// Staking guidance: turn angle, reference modes and components, line
// crossings, cut and fill and the rows of the display pages.
#include "StakeGuidance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace stakeguide;

Pnt GuideP(double e, double n, double z = kUnset)
{
    Pnt p;
    p.x = e;
    p.y = n;
    p.z = z;
    return p;
}

// Texts by number, so that rows can be compared without a language library.
class GuideFormats : public Formats {
public:
    CString Text(UINT id) override
    {
        CString s;
        s.Format(L"#%u", id);
        return s;
    }
};

// A straight line due north from (0, 0), stations 0-100, offsets east
// positive; ray crossings scripted per call when given.
class GuideLine : public LineGeometry {
public:
    int StationOffset(const Pnt& p, double* s, double* o) override
    {
        *s = p.y;
        *o = p.x;
        return 1;
    }
    int PointAt(double s, Pnt& out) override
    {
        out = GuideP(0.0, s, 0.0);
        return 1;
    }
    int IntersectRay(const Pnt& p, double azimuth, Pnt& a, Pnt&) override
    {
        if (calls < static_cast<int>(scripted.size())) {
            const Pnt& hit = scripted[static_cast<size_t>(calls++)];
            if (!IsSet(hit.x))
                return 0;
            a = hit;
            return 1;
        }
        const double dx = std::sin(azimuth * kPi / 180.0);
        if (std::fabs(dx) < 1e-12 || -p.x / dx <= 0)
            return 0;
        const double t = -p.x / dx;
        a = GuideP(0.0, p.y + t * std::cos(azimuth * kPi / 180.0));
        return 1;
    }
    double Length() override { return 100.0; }
    static constexpr double kPi = 3.14159265358979323846;
    std::vector<Pnt> scripted;
    int calls = 0;
};

TEST(StakeGuidance, TurnAngleIsBroughtIntoHalfCircleAndReversedFromTheStation)
{
    struct Case {
        double target, current;
        int mode;
        double turn;
    } cases[] = {
        {10.0, 200.0, 0, 170.0},    // -190 -> +170
        {200.0, 10.0, 0, -170.0},   // +190 -> -170
        {40.0, 10.0, 0, 30.0},
        {40.0, 10.0, 1, -30.0},     // mode 1 negates
        {kUnset, 10.0, 0, kUnset},
        {10.0, kUnset, 0, kUnset},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TurnAngle(c.target, c.current, c.mode), c.turn) << c.target << " " << c.current;
}

TEST(StakeGuidance, ReferenceModesGiveTheirComponentsOrFallBack)
{
    struct Case {
        const char* name;
        int mode;
        int hasStation;
        int refFound;
        Pnt refPoint;
        Pnt target;
        int result;
        UINT notice;
        double delta1, delta2, direction;
    } cases[] = {
        // Current position (10, 100) everywhere; station at (10, 90).
        {"mode 0: target minus current", 0, 1, 0, Pnt(), GuideP(13, 104), COMPUTED, 0, 4.0, 3.0, 0.0},
        {"mode 8 like mode 0", 8, 1, 0, Pnt(), GuideP(13, 104), COMPUTED, 0, 4.0, 3.0, 0.0},
        {"mode 2: 3 beyond the position", 2, 1, 0, Pnt(), GuideP(10, 103), COMPUTED, 0, 3.0, 0.0, 0.0},
        {"mode 1: towards the station", 1, 1, 0, Pnt(), GuideP(12, 97), COMPUTED, 0, 3.0, -2.0, 180.0},
        {"mode 1 without a station", 1, 0, 0, Pnt(), GuideP(12, 97), FALLBACK, 0, 0, 0, 0},
        {"mode 2 without a station", 2, 0, 0, Pnt(), GuideP(12, 97), FALLBACK, 0, 0, 0, 0},
        {"mode 4 towards the point", 4, 1, 1, GuideP(10, 200), GuideP(11, 150), COMPUTED, 0, 50.0, 1.0, 0.0},
        {"mode 4 point 5 m from target", 4, 1, 1, GuideP(10, 200), GuideP(10, 195), FALLBACK, IDS_REF_TOO_CLOSE,
         0, 0, 0},
        {"mode 4 point missing", 4, 1, 0, Pnt(), GuideP(10, 195), FALLBACK, IDS_REF_MISSING, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Inputs in;
        in.referenceMode = c.mode;
        in.hasStation = c.hasStation;
        in.station = GuideP(10, 90);
        in.refPointFound = c.refFound;
        in.refPoint = c.refPoint;
        State st;
        st.target = c.target;
        UINT notice = 99;
        ASSERT_EQ(Compute(in, 100.0, 10.0, 5.0, st, &notice), c.result) << c.name;
        EXPECT_EQ(notice, c.notice) << c.name;
        if (c.result != COMPUTED)
            continue;
        EXPECT_NEAR(st.delta1, c.delta1, 1e-9) << c.name;
        EXPECT_NEAR(st.delta2, c.delta2, 1e-9) << c.name;
        EXPECT_NEAR(st.direction, c.direction, 1e-9) << c.name;
        EXPECT_NEAR(st.horizDist, std::hypot(c.target.x - 10.0, c.target.y - 100.0), 1e-9) << c.name;
    }
}

TEST(StakeGuidance, UnsetPositionGivesUnsetComponentsInModeZero)
{
    Inputs in;
    in.referenceMode = 4;   // not looked at without a position
    State st;
    st.target = GuideP(1, 1, 1);
    ASSERT_EQ(Compute(in, kUnset, 5.0, 1.0, st, nullptr), COMPUTED);
    EXPECT_EQ(st.valid, 0);
    EXPECT_EQ(st.caption, static_cast<UINT>(IDS_CAPTION_NORTH));
    EXPECT_FALSE(IsSet(st.delta1));
    EXPECT_FALSE(IsSet(st.delta2));
    EXPECT_FALSE(IsSet(st.cutFill));
}

TEST(StakeGuidance, LineModesDecideWhetherThePerpendicularCrossingIsUsed)
{
    // Position 5 east of the line: the ray from the north reference point
    // runs south beside the line (no crossing), the perpendicular one meets
    // it 5 away. Scripted: a single crossing 2 away and a perpendicular 4 away.
    const Pnt none;
    struct Case {
        const char* name;
        int lineMode;
        std::vector<Pnt> scripted;
        int state;
        double dist1;
    } cases[] = {
        {"no crossing, perpendicular used", 0, {}, 0, 5.0},
        {"no crossing, mode 1 never uses it", 1, {}, 0, kUnset},
        {"nearer straight crossing kept", 0, {GuideP(5, 48), GuideP(1, 50)}, 1, 2.0},
        {"mode 2 takes the farther perpendicular", 2, {GuideP(5, 48), GuideP(1, 50)}, 0, 4.0},
    };
    for (const Case& c : cases) {
        GuideLine line;
        line.scripted = c.scripted;
        Inputs in;
        in.kind = KIND_LINE;
        in.line = &line;
        in.lineMode = c.lineMode;
        State st;
        ASSERT_EQ(Compute(in, 50.0, 5.0, 0.0, st, nullptr), COMPUTED);
        EXPECT_EQ(st.intersectState, c.state) << c.name;
        EXPECT_DOUBLE_EQ(st.intersectDist1, c.dist1) << c.name;
        EXPECT_DOUBLE_EQ(st.delta1, 50.0) << c.name;
        EXPECT_DOUBLE_EQ(st.delta2, 5.0) << c.name;
        EXPECT_DOUBLE_EQ(st.horizDist, 5.0) << c.name;
    }
    (void)none;
}

TEST(StakeGuidance, CutAndFillAgainstTheTolerance)
{
    struct Case {
        double cutFill;
        UINT label;
        UINT suffix;
        COLORREF colour;
        const wchar_t* value;
    } cases[] = {
        {0.02, IDS_ON_LINE, 0, kGreen, L"0.020"},
        {0.03, IDS_ON_LINE, 0, kGreen, L"0.030"},   // equal to the tolerance is within
        {0.05, IDS_CUT, IDS_SUFFIX_GRADE, kRed, L"0.050"},
        {-0.05, IDS_FILL, IDS_SUFFIX_GRADE, kRed, L"0.050"},
    };
    GuideFormats fmt;
    for (const Case& c : cases) {
        State st;
        st.current = GuideP(0, 0, 1);
        st.target = GuideP(3, 4, 1);
        st.cutFill = c.cutFill;
        PageInputs in;
        in.tolerance = 0.03;
        Rows r;
        int store = -1;
        ASSERT_EQ(BuildPage(PAGE_DIRDIST, in, st, fmt, r, &store), 1);
        EXPECT_EQ(r.labelId[2], c.label) << c.cutFill;
        EXPECT_EQ(r.label3Suffix, c.suffix) << c.cutFill;
        EXPECT_EQ(r.colour[2], c.colour) << c.cutFill;
        EXPECT_EQ(r.value[2], CString(c.value)) << c.cutFill;
        EXPECT_EQ(r.value[1], CString(L"5.000"));
        EXPECT_EQ(store, 1);
    }
    // An unset design elevation leaves the cut or fill unset.
    EXPECT_FALSE(IsSet(CutFill(12.0, kUnset)));
    EXPECT_FALSE(IsSet(CutFill(kUnset, 12.0)));
    EXPECT_DOUBLE_EQ(CutFill(12.5, 12.0), 0.5);
}

TEST(StakeGuidance, DirectionWordsFollowTheComponentsInTheReferenceFrame)
{
    // 24681/24668 north/south, 24691/24683 east/west, 24666/24670 towards
    // and away from the reference, 24686/24688 right/left, 24710/24622
    // ahead, 24705 back.
    struct Case {
        int mode;
        double delta1, delta2;
        UINT word1, word2;
    } cases[] = {
        {0, 2.0, 1.0, 24681, 24691},
        {0, -2.0, -1.0, 24668, 24683},
        {2, 2.0, -1.0, 24670, 24688},
        {2, -2.0, 1.0, 24666, 24686},
        {1, 2.0, 1.0, 24666, 24686},
        {1, -2.0, -1.0, 24670, 24688},
        {7, -2.0, 1.0, 24705, 24686},
        {8, 2.0, 1.0, 24622, 24686},
    };
    GuideFormats fmt;
    for (const Case& c : cases) {
        State st;
        st.current = GuideP(0, 0);
        st.delta1 = c.delta1;
        st.delta2 = c.delta2;
        // The reference direction turns the map but never the words.
        for (double direction : {0.0, 135.0, 180.0, 290.0}) {
            st.direction = direction;
            PageInputs in;
            in.referenceMode = c.mode;
            Rows r;
            BuildPage(PAGE_COMPONENTS, in, st, fmt, r, nullptr);
            EXPECT_EQ(r.labelId[0], c.word1) << c.mode << " " << direction;
            EXPECT_EQ(r.labelId[1], c.word2) << c.mode << " " << direction;
            EXPECT_EQ(r.value[0], CString(L"2.000"));
            EXPECT_EQ(r.value[1], CString(L"1.000"));
            EXPECT_EQ(r.colour[0], kRed);
        }
    }
}

TEST(StakeGuidance, LineWordsPointFromTheRodToTheCrossing)
{
    // The line is the north axis (east 0). The rod stands in each quadrant
    // around a station at the origin; reference mode 1 looks from the rod
    // to the station, mode 0 north.
    GuideLine line;
    GuideFormats fmt;
    struct Case {
        int mode;
        double east, north;
        UINT word;
    } cases[] = {
        // Mode 1: the ray from the station through the rod meets the line
        // only at the station itself, so the perpendicular crossing leads:
        // towards the line is to the rod's right or left as it faces the
        // station.
        {1, 5.0, 20.0, 24686},   // north-east: facing south-west, west is right
        {1, -5.0, 20.0, 24688},  // north-west: facing south-east, east is left
        {1, -5.0, -20.0, 24686}, // south-west: facing north-east, east is right
        {1, 5.0, -20.0, 24688},  // south-east: facing north-west, west is left
        {0, 5.0, 20.0, 24683},
        {0, -5.0, -20.0, 24691},
    };
    for (const Case& c : cases) {
        Inputs in;
        in.kind = KIND_LINE;
        in.referenceMode = c.mode;
        in.line = &line;
        in.hasStation = 1;
        in.station = GuideP(0, 0);
        State st;
        ASSERT_EQ(Compute(in, c.north, c.east, kUnset, st, nullptr), COMPUTED);
        PageInputs pin;
        pin.kind = KIND_LINE;
        pin.referenceMode = c.mode;
        pin.line = &line;
        Rows r;
        BuildPage(PAGE_COMPONENTS, pin, st, fmt, r, nullptr);
        EXPECT_EQ(r.labelId[1], c.word) << c.mode << " " << c.east << " " << c.north;
    }
}

TEST(StakeGuidance, StationPagesShowZeroWithoutPrefix)
{
    GuideLine line;
    GuideFormats fmt;
    struct Case {
        double east;
        const wchar_t* offset8;
        UINT label16;
    } cases[] = {
        {0.0004, L"0.000", IDS_OFFSET_DIFF},   // shown as 0.000: no prefix, no side word
        {-2.0, L"#24719" L"2.000", 24686},
        {2.0, L"#24718" L"2.000", 24688},
    };
    for (const Case& c : cases) {
        State st;
        st.current = GuideP(c.east, 40);
        PageInputs in;
        in.kind = KIND_POINT;
        in.byStationOffset = 1;
        in.line = &line;
        in.designStation = 40.0;
        in.designOffset = 0.0;
        Rows r8, r16;
        BuildPage(PAGE_STAOFF, in, st, fmt, r8, nullptr);
        BuildPage(PAGE_STAOFF_DIFF, in, st, fmt, r16, nullptr);
        EXPECT_EQ(r8.value[0], CString(L"40.000"));
        EXPECT_EQ(r8.value[1], CString(c.offset8)) << c.east;
        EXPECT_EQ(r16.labelId[1], c.label16) << c.east;
        EXPECT_EQ(r16.labelId[0], static_cast<UINT>(IDS_STATION_DIFF));
    }
}

TEST(StakeGuidance, PagesTurnAndElevationAndPlaceholders)
{
    GuideFormats fmt;
    PageInputs in;
    in.targetHz = 90.0;
    in.currentHz = 90.0005;
    State st;
    Rows r;
    int store = -1;
    // Without an accuracy record the current angle is red; with 5" green.
    BuildPage(PAGE_TURN, in, st, fmt, r, &store);
    EXPECT_EQ(r.colour[1], kRed);
    EXPECT_EQ(r.value[0], CString(L"90.0000"));
    in.angleAccuracySeconds = 5.0;
    BuildPage(PAGE_TURN, in, st, fmt, r, &store);
    EXPECT_EQ(r.colour[1], kGreen);
    EXPECT_EQ(store, 1);

    // Elevation page without a design elevation.
    st.current = GuideP(1, 2, 10.0);
    st.target = GuideP(1, 2);
    BuildPage(PAGE_ELEVATION, in, st, fmt, r, &store);
    EXPECT_EQ(r.value[0], CString(L"#24620"));
    EXPECT_EQ(r.colour[0], kRed);
    EXPECT_EQ(r.value[1], CString(L"10.000"));

    // Nothing computed: the placeholders stay and nothing may be stored.
    State empty;
    BuildPage(PAGE_DIRDIST, in, empty, fmt, r, &store);
    EXPECT_EQ(r.value[0], CString(L"#69601"));
    EXPECT_EQ(r.value[2], CString(L"#69603"));
    EXPECT_EQ(store, 0);
}

TEST(StakeGuidance, PagesToShowByViewFlagsAndKind)
{
    EXPECT_EQ(PagesToShow(7, KIND_POINT, 2), (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(PagesToShow(6, KIND_POINT, 1), (std::vector<int>{2, 4}));
    EXPECT_EQ(PagesToShow(0, KIND_POINT, 4), (std::vector<int>{4}));
    EXPECT_EQ(PagesToShow(0, KIND_SURFACE, 2), (std::vector<int>{32}));
    EXPECT_EQ(PagesToShow(0, KIND_ELEVATION, 8), (std::vector<int>{32}));
    EXPECT_TRUE(PagesToShow(0, 0, 2).empty());
}

TEST(StakeGuidance, SectionViewRangeIsRepairedAndHoldsThePosition)
{
    // An empty section without a position.
    SectionRange r = SectionViewRange(SectionRange(), kUnset, kUnset, kUnset);
    EXPECT_DOUBLE_EQ(r.minOffset, -50.0);
    EXPECT_DOUBLE_EQ(r.maxOffset, 50.0);
    EXPECT_DOUBLE_EQ(r.minElevation, -10.0);
    EXPECT_DOUBLE_EQ(r.maxElevation, 20.0);
    // Only a maximum offset: mirrored; flat elevations widened by 1.
    r = SectionViewRange(SectionRange{kUnset, 12.0, 100.0, 100.0}, kUnset, kUnset, kUnset);
    EXPECT_DOUBLE_EQ(r.minOffset, -12.0);
    EXPECT_DOUBLE_EQ(r.minElevation, 99.0);
    EXPECT_DOUBLE_EQ(r.maxElevation, 101.0);
    // The position outside the template on the right: from the design
    // point's offset out to the position.
    r = SectionViewRange(SectionRange{-8.0, 8.0, 98.0, 101.0}, 14.0, 96.5, 6.0);
    EXPECT_DOUBLE_EQ(r.minOffset, 6.0);
    EXPECT_DOUBLE_EQ(r.maxOffset, 14.0);
    EXPECT_DOUBLE_EQ(r.minElevation, 96.5);
}

} // namespace
