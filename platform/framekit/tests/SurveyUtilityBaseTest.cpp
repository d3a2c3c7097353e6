// Unit settings, degrees-minutes-seconds text and the coordinate order of
// the survey utility's base.
#include "SurveyUtilityBase.h"

#include "FrameKitTestSupport.h"
#include "Pnt.h"
#include "WinFormat.h"

#include <gtest/gtest.h>

namespace {

// The base with the program's operations reduced to what the coordinate
// display hands on: FormatDistance shows its value and options.
class TestUtility : public CSurveyUtilityBase {
public:
    double ConvertAngle(double value, int, int) override { return value; }
    // Writes the value and the options it was called with into one text, so a single string
    // comparison checks them all: 2000.0 with station 0, units 1 to 2 and 4 decimals gives
    // "2000.000|0|1|2|4". The value keeps three decimals whatever the decimals option says.
    CString FormatDistance(double value, DistanceFormat f) override
    {
        // The unset value gives empty text instead of a formatted number.
        if (value == -99999999.0)
            return CString();
        return CString(vl::fmt::Format(L"%.3f|%d|%d|%d|%d", value, f.station, f.from, f.to, f.decimals));
    }
    CString FormatAngle(double, int, int, int, int) override { return CString(); }
    CString FormatArea(double, int, int) override { return CString(); }
    CString FormatVolume(double, int, int) override { return CString(); }
    double ParseDistanceEntry(CString, int, int, int, CString*, int, int) override { return 0.0; }
    double ParseDirectionEntry(CString, int, int, int, CString*, int, int, int) override { return 0.0; }
    double ParseNumber(CString) override { return 0.0; }
};

class SurveyUtilityBaseTest : public vl::test::FrameKitLocaleTest {};

// Each TEST_P below runs once per locale against the same expected texts, so a decimal comma from
// the locale would fail it.
INSTANTIATE_TEST_SUITE_P(Locales, SurveyUtilityBaseTest, ::testing::Values("C", vl::test::kFrameKitCommaLocale));

TEST(SurveyUtilityBaseSettingsTest, ProjectAndProgramEntriesAreSeparate)
{
    TestUtility util;
    // Entry 1 is the program's and entry 0 the project's. Only entry 1 is written here, so entry 0
    // must still read its defaults, 1 for the unit and 1.0 for the scale.
    util.SetUnitLen(4, 1);
    util.SetPrecAng(2, 1);
    util.SetScale(0.9996, 1);
    EXPECT_EQ(util.GetUnitLen(0), 1);
    EXPECT_EQ(util.GetUnitLen(1), 4);
    // Without an argument the project's entry is read.
    EXPECT_EQ(util.GetUnitLen(), 1);
    EXPECT_EQ(util.GetPrecAng(1), 2);
    EXPECT_EQ(util.GetScale(0), 1.0);
    EXPECT_EQ(util.GetScale(1), 0.9996);
    util.SetDirection(2, 7);   // an unknown entry means the project's
    EXPECT_EQ(util.GetDirection(0), 2);

    EXPECT_EQ(CSurveyUtilityBase::GetUnitLenBase(23), 1);
    EXPECT_EQ(CSurveyUtilityBase::GetUnitLenBase(3), 2);
    EXPECT_EQ(CSurveyUtilityBase::GetUnitLenBase(5), 4);
    for (int dmsForm : {7, 8, 9, 10, 22})
        EXPECT_EQ(CSurveyUtilityBase::GetUnitAngBase(dmsForm), 8) << dmsForm;
    for (int own : {6, 11, 12, 26})
        EXPECT_EQ(CSurveyUtilityBase::GetUnitAngBase(own), own) << own;

    // The precision is clamped to a range whose upper end depends on the unit: 9 drops to 5 for
    // unit 8, while unit 6 keeps 8. A negative precision becomes 0.
    EXPECT_EQ(CSurveyUtilityBase::MakePrecAngValid(8, 3), 3);
    EXPECT_EQ(CSurveyUtilityBase::MakePrecAngValid(8, 9), 5);
    EXPECT_EQ(CSurveyUtilityBase::MakePrecAngValid(6, -2), 0);
    EXPECT_EQ(CSurveyUtilityBase::MakePrecAngValid(6, 8), 8);
}

TEST_P(SurveyUtilityBaseTest, FormatDegMinSecRoundsAndCarries)
{
    // Seconds are rounded to the shown precision before the carry: 59.9996 at three decimals
    // becomes 60.000, which makes minute 60, then degree 360, shown as 0. Minutes and seconds are
    // padded to two digits, degrees are not.
    const struct {
        int prec;
        double d, m, s;
        const wchar_t* expected;
    } cases[] = {
        {0, 45, 30, 15.4, L"45\u00B030'15\""},
        {0, 45, 30, 15.5, L"45\u00B030'16\""},
        {2, 45, 30, 5.126, L"45\u00B030'05.13\""},
        {1, 7, 5, 3.04, L"7\u00B005'03.0\""},
        {0, 10, 59, 59.6, L"11\u00B000'00\""},          // seconds and minutes carry
        {3, 359, 59, 59.9996, L"0\u00B000'00.000\""},   // a full turn shows as 0
        {-1, 1, 2, 3.7, L"1\u00B002'04\""},             // a negative precision counts as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSurveyUtilityBase::FormatDegMinSec(c.prec, c.d, c.m, c.s), CString(c.expected)) << c.s;
}

TEST_P(SurveyUtilityBaseTest, CoordinateOrderLabelsAndValues)
{
    TestUtility util;
    util.SetCoordValue(1000.0, 2000.0, 30.0);   // northing, easting, elevation
    // Orders 3 and 5 both put the northing first but label it Y and X respectively, so labels and
    // values are checked separately.
    const struct {
        int order;
        const wchar_t* labels[3];
        double values[3];
    } cases[] = {
        {1, {L"North", L"East", L"Elev"}, {1000.0, 2000.0, 30.0}},
        {2, {L"East", L"North", L"Elev"}, {2000.0, 1000.0, 30.0}},
        {3, {L"Y", L"X", L"Z"}, {1000.0, 2000.0, 30.0}},
        {4, {L"X", L"Y", L"Z"}, {2000.0, 1000.0, 30.0}},
        {5, {L"X", L"Y", L"Z"}, {1000.0, 2000.0, 30.0}},
    };
    for (const auto& c : cases) {
        // The values are set once, before the loop; the order only selects which one a position
        // shows.
        util.SetCoordinateOrder(c.order);
        for (int pos = 0; pos < 3; ++pos) {
            EXPECT_EQ(util.GetCoordLabel(pos), CString(c.labels[pos])) << c.order << " " << pos;
            EXPECT_EQ(util.GetCoordNumber(pos), c.values[pos]) << c.order << " " << pos;
            // A value typed at a position lands in the coordinate shown there.
            Pnt p;
            util.UpdateCoordValue(pos, p, c.values[pos]);
            // The point starts unset, so the field that differs from kUnset is the one the update
            // wrote.
            const double stored = p.y != Pnt::kUnset ? p.y : (p.x != Pnt::kUnset ? p.x : p.z);
            EXPECT_EQ(stored, c.values[pos]);
        }
    }
    util.SetCoordinateOrder(2);
    EXPECT_EQ(util.GetCoordValue(0, 1, 2, 4), CString(L"2000.000|0|1|2|4"));
    EXPECT_EQ(util.GetCoordLabel(1, 0, 1, 12, 1), CString(L"Northing (m):"));
    // The label is padded with blanks to six characters; the 13 characters of the label before it
    // are kept whole at width 12.
    EXPECT_EQ(util.GetCoordLabel(2, 2, 1, 6, 0), CString(L"Z:    "));
    Pnt p;
    // The three updates share one point, so each must leave the others' coordinates alone.
    util.UpdateCoordValue0(p, 5.0);
    util.UpdateCoordValue1(p, 6.0);
    util.UpdateCoordValue2(p, 7.0);
    EXPECT_EQ(p.x, 5.0);   // position 0 is the easting in order 2
    EXPECT_EQ(p.y, 6.0);
    EXPECT_EQ(p.z, 7.0);

    // An order outside 1 to 5 shows nothing.
    util.SetCoordinateOrder(9);
    EXPECT_EQ(util.GetCoordLabel(0), CString());
    EXPECT_EQ(util.GetCoordValue(0), CString());
    util.SetCoordinateOrder(1);
    // Positions run from 0 to 2; one past the end gives empty text even in a valid order.
    EXPECT_EQ(util.GetCoordLabel(3), CString());
}

} // namespace
