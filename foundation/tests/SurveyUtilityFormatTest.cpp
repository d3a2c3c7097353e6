// The survey utility's units: conversions with their exact constants,
// splitting for display and the display formats, each case also under a
// comma-decimal locale.
#include "SurveyUtility.h"

#include "SettingsTestSupport.h"
#include "SurveyUtilityTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Pins down CSurveyUtility's unit codes, conversion constants, rounding and display texts, so that
// a changed factor or format shows at once. The tests go from settings through conversion,
// normalising and splitting to the formatted strings that build on them, and end with parsing.
// Unit code 0 stands for the unit currently set on the object, so such checks depend on the setter
// called before them. This marker for a missing value passes unchanged through the conversions
// tested with it and formats as an empty string.
constexpr double kUnset = -99999999.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// GoogleTest builds a new fixture for each test and locale, so settings changed in one test never
// reach another. The utility is constructed before SetUp switches the locale; the test body then
// runs under the new one.
class SurveyUtilityFormatTest : public vl::test::LocaleTest {
protected:
    CSurveyUtility util;
};

// Without a name function the runs are numbered: /0 is the C locale and /1 the comma locale.
INSTANTIATE_TEST_SUITE_P(Locales, SurveyUtilityFormatTest, ::testing::Values("C", vl::test::kCommaLocale));

TEST_P(SurveyUtilityFormatTest, DefaultsAndCopy)
{
    EXPECT_EQ(util.GetUnitLen(0), 1);
    EXPECT_EQ(util.GetUnitLen(1), 1);
    EXPECT_EQ(util.GetUnitAng(0), 8);
    EXPECT_EQ(util.GetUnitArea(), 13);
    EXPECT_EQ(util.GetUnitVol(), 19);
    EXPECT_EQ(util.GetStationFormat(), 1);
    EXPECT_EQ(util.GetPrecLen(0), 3);
    EXPECT_EQ(util.GetPrecAng(1), 0);
    EXPECT_EQ(util.GetScale(1), 1.0);
    EXPECT_EQ(util.GetCoordinateOrder(), 1);

    // A second instance (the new-project engine's) takes every setting.
    util.SetUnitLen(4, 0);
    // The values set here differ from the defaults, so a setting that the assignment leaves out
    // would show up as its default in the checks on the copy.
    util.SetUnitLen(2, 1);
    util.SetUnitAng(12, 0);
    util.SetUnitArea(18);
    util.SetUnitVol(21);
    util.SetDirection(2, 0);
    util.SetStationFormat(0);
    util.SetPrecLen(5, 1);
    util.SetPrecAng(4, 0);
    util.SetScale(0.9996, 0);
    util.SetRefractionCurvature(1, 1);
    util.SetCoordinateOrder(4);
    CSurveyUtility other;
    other = util;
    EXPECT_EQ(other.GetUnitLen(0), 4);
    EXPECT_EQ(other.GetUnitLen(1), 2);
    EXPECT_EQ(other.GetUnitAng(0), 12);
    EXPECT_EQ(other.GetUnitArea(), 18);
    EXPECT_EQ(other.GetUnitVol(), 21);
    EXPECT_EQ(other.GetDirection(0), 2);
    EXPECT_EQ(other.GetStationFormat(), 0);
    EXPECT_EQ(other.GetPrecLen(1), 5);
    EXPECT_EQ(other.GetPrecAng(0), 4);
    EXPECT_EQ(other.GetScale(0), 0.9996);
    EXPECT_EQ(other.GetRefractionCurvature(1), 1);
    EXPECT_EQ(other.GetCoordinateOrder(), 4);

    // Resets more than units: the direction convention and the scale go back as well.
    other.SetDefaultUnits();
    EXPECT_EQ(other.GetUnitLen(0), 1);
    EXPECT_EQ(other.GetDirection(0), 0);
    EXPECT_EQ(other.GetScale(0), 1.0);
}

// EXPECT_EQ on doubles demands the very same value, so the order of the operations counts as much
// as the constants. Replacing a multiplication by a division can shift the last digit and fail
// here.
TEST_P(SurveyUtilityFormatTest, LengthAndAngleConversionsUseTheExactConstants)
{
    // Always multiplied through metres, also for equal units.
    EXPECT_EQ(util.ConvertLength(1.0, 2, 2), 0.9999999999999999);
    EXPECT_EQ(util.ConvertLength(1.0, 1, 2), 3.280839895013123);
    // Codes 2 and 3 share the factor 0.3048, and 4 and 5 share the US survey foot, 1200/3937 m.
    // The codes in a pair differ in display: FormatDistance prints 2 and 4 as decimal feet, 3 and
    // 5 as feet and inches.
    EXPECT_EQ(util.ConvertLength(1.0, 3, 1), 0.3048);
    EXPECT_EQ(util.ConvertLength(1.0, 4, 1), 0.3048006096012192);
    EXPECT_EQ(util.ConvertLength(1.0, 1, 5), 3.2808333333333337);
    EXPECT_EQ(util.ConvertLength(1.0, 25, 1), 0.02540005);
    EXPECT_EQ(util.ConvertLength(1.0, 1, 25), 39.37000124015504);
    EXPECT_EQ(util.ConvertLength(2.5, 1, 23), 2500.0);
    EXPECT_EQ(util.ConvertLength(2.5, 1, 24), 250.0);
    EXPECT_EQ(util.ConvertLength(7.0, 99, 1), 7.0);        // unknown code: factor 1
    util.SetUnitLen(2);
    EXPECT_EQ(util.ConvertLength(1.0, 0, 1), 0.3048);      // 0 = the current unit
    EXPECT_EQ(util.ConvertLength(kUnset, 1, 2), kUnset);   // a missing value stays missing

    EXPECT_EQ(util.ConvertAngle(100.0, 12, 6), 90.0);
    EXPECT_EQ(util.ConvertAngle(90.0, 6, 12), 100.0);
    EXPECT_EQ(util.ConvertAngle(1.0, 11, 6), 57.295779513082195);
    EXPECT_EQ(util.ConvertAngle(1.0, 6, 11), 0.017453292519943334);
    EXPECT_EQ(util.ConvertAngle(1.0, 6, 26), 3600.0);
    // The expected value is written as the product because the factor is a rounded 1/3600 and the
    // result need not be exactly 1.
    EXPECT_EQ(util.ConvertAngle(3600.0, 26, 8), 3600.0 * 0.0002777777777777778);
    EXPECT_EQ(util.ConvertAngle(45.5, 22, 9), 45.5);       // display forms only
    // The current unit starts as 8, a degree form, so without this call the next line would return
    // 100 unchanged.
    util.SetUnitAng(12);
    EXPECT_EQ(util.ConvertAngle(100.0, 0, 6), 90.0);
}

TEST_P(SurveyUtilityFormatTest, AreaVolumeTemperatureAndPressure)
{
    EXPECT_EQ(util.ConvertArea(1.0, 14, 13), 10000.0);
    EXPECT_EQ(util.ConvertArea(25000.0, 13, 14), 2.5);
    EXPECT_NEAR(util.ConvertArea(1.0, 15, 13), 0.09290304, 1e-15);
    EXPECT_NEAR(util.ConvertArea(1.0, 16, 13), 4046.8564224, 1e-9);
    EXPECT_NEAR(util.ConvertArea(1.0, 18, 13), 4046.872609874252, 1e-9);
    EXPECT_NEAR(util.ConvertArea(4046.8564224, 13, 16), 1.0, 1e-12);
    EXPECT_NEAR(util.ConvertArea(1.0, 13, 17), 10.763867361111113, 1e-12);
    // The two acres differ by about four parts in a million: 2 * 4046.8564224 / 4046.8726099 =
    // 1.999992.
    EXPECT_NEAR(util.ConvertArea(2.0, 16, 18), 1.999992000008, 1e-9);   // international to US acres
    EXPECT_EQ(util.ConvertArea(5.0, 13, 99), 5.0);
    // Areas and volumes may be negative (cut, differences): the sign is kept
    // and no not-a-number comes out of the roots.
    EXPECT_EQ(util.ConvertArea(-2.0, 14, 13), -20000.0);
    EXPECT_NEAR(util.ConvertArea(-1.0, 13, 15), -10.763910416709722, 1e-12);

    // The cube of 0.3048, as the area factor above is its square.
    EXPECT_NEAR(util.ConvertVolume(1.0, 20, 19), 0.028316846592, 1e-15);
    EXPECT_NEAR(util.ConvertVolume(1.0, 19, 20), 35.31466672148859, 1e-9);
    EXPECT_NEAR(util.ConvertVolume(1.0, 19, 21), 35.31445483, 1e-7);
    EXPECT_NEAR(util.ConvertVolume(-1.0, 19, 20), -35.31466672148859, 1e-9);
    EXPECT_EQ(util.ConvertVolume(3.0, 99, 19), 3.0);

    EXPECT_NEAR(util.ConvertTemperature(212.0, 1, 0), 100.0, 1e-12);
    EXPECT_NEAR(util.ConvertTemperature(0.0, 0, 2), 273.15, 1e-12);
    // Goes from kelvin through Celsius to Fahrenheit: 300 - 273.15 = 26.85, then 26.85 * 1.8 + 32
    // = 80.33.
    EXPECT_NEAR(util.ConvertTemperature(300.0, 2, 1), 80.33, 1e-9);
    EXPECT_EQ(util.ConvertTemperature(21.5, 7, 7), 21.5);
    EXPECT_NEAR(util.ConvertPressure(1013.25, 0, 1), 760.0, 1e-9);
    EXPECT_NEAR(util.ConvertPressure(760.0, 1, 2), 29.92126, 1e-9);
    EXPECT_NEAR(util.ConvertPressure(29.92126, 2, 0), 1013.25, 1e-4);
    EXPECT_NEAR(util.ConvertPressure(1013.25, 0, 3), 1.0, 1e-12);   // atmospheres
}

// The plain form lies from 0 up to but not including a full turn; the signed form lies above minus
// half a turn and up to half a turn, so 180 stays 180 while 190 becomes -170. The turn depends on
// the unit: 360 for the degree codes, 400 for 12 and 2 pi for 11. Thus -0.25 in unit 12 becomes
// 399.75.
TEST_P(SurveyUtilityFormatTest, NormalizeAndDirectionConvention)
{
    const struct {
        double value;
        int unit;
        double plain;
        double signedValue;
    } cases[] = {
        {360.0, 6, 0.0, 0.0},
        {-90.0, 8, 270.0, -90.0},
        {720.5, 9, 0.5, 0.5},
        {180.0, 10, 180.0, 180.0},
        {190.0, 6, 190.0, -170.0},
        {-0.25, 12, 399.75, -0.25},
        {300.0, 12, 300.0, -100.0},
        {7.0, 11, 7.0 - 6.2831853071796, 7.0 - 6.2831853071796},
        {4.0, 11, 4.0, 4.0 - 6.2831853071796},
        {500.0, 22, 500.0, 500.0},   // not a normalised unit
    };
    for (const auto& c : cases) {
        // The radian rows rely on the turn being 6.2831853071796 exactly as typed. A more precise
        // 2 pi would move 7 - turn by about 1e-14, far more than the four units in the last place
        // that EXPECT_DOUBLE_EQ allows.
        EXPECT_DOUBLE_EQ(util.NormalizeAngle(c.value, c.unit), c.plain) << c.value << " unit " << c.unit;
        EXPECT_DOUBLE_EQ(util.NormalizeAngleSigned(c.value, c.unit), c.signedValue) << c.value << " unit " << c.unit;
    }
    // Far-off and non-finite values end without looping for ever.
    const double far = util.NormalizeAngle(1e300, 6);
    EXPECT_GE(far, 0.0);
    EXPECT_LT(far, 360.0);
    EXPECT_TRUE(std::isinf(util.NormalizeAngle(kInf, 6)));
    // Wrapped like any number, the marker would come out as a believable 81 degrees.
    EXPECT_EQ(util.NormalizeAngle(kUnset, 6), kUnset);

    EXPECT_EQ(util.ApplyDirectionConvention(10.0), 10.0);
    // Convention 1 turns the direction by half a turn and wraps it: 270 + 180 = 450, which becomes
    // 90.
    util.SetDirection(1);
    EXPECT_EQ(util.ApplyDirectionConvention(10.0), 190.0);
    EXPECT_EQ(util.ApplyDirectionConvention(270.0), 90.0);
    EXPECT_EQ(util.ApplyDirectionConvention(kUnset), kUnset);

    EXPECT_EQ(util.RoundTo(2.345, 1), 2.3);
    EXPECT_EQ(util.RoundTo(2.35, 1), 2.4);
    // Ties go towards plus infinity, so -2.5 gives -2, where std::round would give -3.
    EXPECT_EQ(util.RoundTo(-2.5, 0), -2.0);
    EXPECT_FALSE(util.IsFiniteValue(kNaN));
    EXPECT_FALSE(util.IsFiniteValue(-kInf));
    // The missing-value marker is an ordinary finite number, so this test alone does not catch it.
    EXPECT_TRUE(util.IsFiniteValue(kUnset));
}

TEST_P(SurveyUtilityFormatTest, DegreesToDmsRoundsAndCarries)
{
    // The pointers passed choose the form: a null s gives degrees and minutes, and a null m as
    // well gives degrees alone. The decimals apply to the last part asked for, and -1 turns
    // rounding off.
    double sign, d, m, s;
    // 59.9999 seconds at 2 decimals carry into the minutes and the degrees.
    util.DegreesToDMS(10.9999999, 2, &sign, &d, &m, &s);
    // The trace: 0.9999999 degrees is 59 minutes and 59.99964 seconds, which rounds to 60.00; that
    // makes 60 minutes, and so 11 degrees.
    EXPECT_EQ(sign, 1.0);
    EXPECT_EQ(d, 11.0);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(s, 0.0);
    // Without rounding the parts are kept, except a hair below a full turn.
    util.DegreesToDMS(-45.5125, -1, &sign, &d, &m, &s);
    EXPECT_EQ(sign, -1.0);
    EXPECT_EQ(d, 45.0);
    EXPECT_EQ(m, 30.0);
    EXPECT_NEAR(s, 45.0, 1e-9);
    util.DegreesToDMS(359.99999999999994, -1, &sign, &d, &m, &s);
    // So close to 360 the value counts as a full turn even without rounding, and the result is 0
    // rather than 359 59 59.999.
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(s, 0.0);
    // Degrees and minutes; degrees only, where a carry to 360 gives 0.
    util.DegreesToDMS(20.99999, 1, &sign, &d, &m, nullptr);
    // Here the minutes carry: 0.99999 * 60 = 59.9994 rounds to 60.0.
    EXPECT_EQ(d, 21.0);
    EXPECT_EQ(m, 0.0);
    util.DegreesToDMS(359.9996, 3, &sign, &d, nullptr, nullptr);
    EXPECT_EQ(d, 0.0);
    util.DegreesToDMS(12.26, 1, &sign, &d, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(d, 12.3);
    // Degrees of a full turn or more lose one turn.
    util.DegreesToDMS(400.0, 0, &sign, &d, &m, &s);
    EXPECT_EQ(d, 40.0);
}

// Inches are rounded to the nearest sixteenth and the fraction is reduced, so 6/16 comes back as
// 3/8. The sign is returned apart and the other parts are never negative. With no fraction the
// denominator stays 16, so a caller must look at the numerator to know whether there is one to
// show.
TEST_P(SurveyUtilityFormatTest, SplitFeetInches)
{
    const struct {
        double feet;
        int sign, ft, in, num, den;
    } cases[] = {
        {1.999, 1, 2, 0, 0, 16},                  // 11.988 in: 16/16 carries to 12 in, then to a foot
        {1.0 + 6.5 / 12.0, 1, 1, 6, 1, 2},        // 8/16 reduced
        {-2.25, -1, 2, 3, 0, 16},
        {0.75 + 0.375 / 12.0, 1, 0, 9, 3, 8},
        {3.0 + 0.0625 / 12.0, 1, 3, 0, 1, 16},
        {5.0859375, 1, 5, 1, 1, 16},              // 1 1/32 in: the tie goes to the larger sixteenth
        {1e12, 1, 2147483647, 0, 0, 16},          // beyond the integer parts: clamped, no overflow
    };
    for (const auto& c : cases) {
        int sign, ft, in, num, den;
        util.SplitFeetInches(c.feet, &sign, &ft, &in, &num, &den);
        EXPECT_EQ(sign, c.sign) << c.feet;
        EXPECT_EQ(ft, c.ft) << c.feet;
        EXPECT_EQ(in, c.in) << c.feet;
        EXPECT_EQ(num, c.num) << c.feet;
        EXPECT_EQ(den, c.den) << c.feet;
    }
}

TEST_P(SurveyUtilityFormatTest, FormatDistance)
{
    // Station format 1 splits at thousands with three digits after the plus, format 0 at hundreds
    // with two: 1234.567 is 1+234.567 or 12+34.567. The minus is decided after rounding: -0.0004
    // prints as 0.000 but -0.0006 as -0.001. An unknown target unit, a missing value and a
    // non-finite one all give an empty string.
    const struct {
        double value;
        int station, from, to, decimals;
        int stationFormat;
        const wchar_t* expected;
    } cases[] = {
        {1234.567, 1, 1, 1, 3, 1, L"1+234.567"},
        {1234.567, 1, 1, 1, 3, 0, L"12+34.567"},
        {5.5, 1, 1, 1, 2, 1, L"0+005.50"},
        {-12.3, 1, 1, 1, 3, 1, L"-0+012.300"},
        {-0.0000001, 1, 1, 1, 3, 1, L"0+000.000"},
        {1234.567, 1, 1, 1, 3, 2, L"1234.567m"},        // format 2: no station form
        {1234.5, 1, 3, 3, 3, 1, L"1+234.50"},           // feet and inches: 2 decimals
        {-0.0004, 0, 1, 1, 3, 1, L"0.000m"},
        {-0.0006, 0, 1, 1, 3, 1, L"-0.001m"},
        {2.5, 0, 1, 1, -1, 1, L"2.500m"},                // default precision 3
        {1.0, 0, 1, 1, 8, 1, L"1.000m"},                 // more than 6 decimals: 3
        {10.0, 0, 1, 2, 3, 1, L"32.808'"},
        {10.0, 0, 1, 4, 2, 1, L"32.81'"},
        {1.2345, 0, 1, 23, 1, 1, L"1234.5mm"},
        {1.5, 0, 1, 24, 1, 1, L"150.0cm"},
        {1.999, 0, 3, 3, 3, 1, L"2'0\""},
        {1.0 + 6.5 / 12.0, 0, 2, 5, 3, 1, L"1'6 1/2\""},
        {-(1.0 + 6.0 / 12.0), 0, 2, 3, 3, 1, L"-1'6\""},
        {-0.001, 0, 2, 3, 3, 1, L"0'0\""},               // rounds to nothing: no "-"
        {12.5, 0, 25, 25, 3, 1, L"12 1/2\""},            // inches with sixteenths
        {30.0, 0, 25, 25, 3, 1, L"30\""},
        {1.0, 0, 1, 99, 3, 1, L""},                      // unknown unit
        {kUnset, 0, 1, 1, 3, 1, L""},
        {kNaN, 0, 1, 1, 3, 1, L""},
        {kInf, 1, 1, 1, 3, 1, L""},
    };
    for (const auto& c : cases) {
        // The utility is shared by all rows, so each row sets its own station format; the
        // DistanceFormat is new each time and carries nothing over.
        util.SetStationFormat(c.stationFormat);
        DistanceFormat f;
        f.station = c.station;
        f.from = c.from;
        f.to = c.to;
        f.decimals = c.decimals;
        EXPECT_EQ(util.FormatDistance(c.value, f), CString(c.expected)) << c.value << " to " << c.to;
    }
    // 0 stands for the current unit, on both sides.
    util.SetUnitLen(2);
    DistanceFormat f;
    // The other fields keep their defaults: no station form, three decimals and a target of 0,
    // which is unit 2 as just set.
    f.from = 1;
    EXPECT_EQ(util.FormatDistance(1.0, f), CString(L"3.281'"));
    EXPECT_EQ(util.FormatFixed(2.0 / 3.0, 4), CString(L"0.6667"));
    EXPECT_EQ(util.FormatFixed(kUnset, 4), CString());
}

TEST_P(SurveyUtilityFormatTest, FormatAngle)
{
    // A named object, so that it lives until the end of the test; an unnamed temporary would be
    // destroyed at the semicolon.
    vl::test::ScopedTexts texts(vl::test::UtilityTexts());
    // Code 22 packs degrees, minutes and seconds into one number: 45 30' 12.5" is 45.30125, with
    // the decimals counted after the whole seconds. Codes 9 and 10 replace the sign by a letter, N
    // or S and E or W. Convention 2 gives directions as quadrant bearings, measured from the
    // nearer of north and south: 135 is 180 - 135 = 45, S45E, and 300 is 360 - 300 = 60, N60W.
    const struct {
        double value;
        int isDirection, from, to, decimals, direction;
        const wchar_t* expected;
    } cases[] = {
        {360.0, 1, 6, 6, 0, 0, L"0\u00B0"},
        {400.0, 0, 6, 8, 0, 0, L"40\u00B000'00\""},
        {45.5, 0, 0, 6, 2, 0, L"45.50\u00B0"},
        {45.5, 0, 6, 7, 1, 0, L"45\u00B030.0'"},
        {45.5 + 12.5 / 3600.0, 0, 6, 8, 1, 0, L"45\u00B030'12.5\""},
        {45.5 + 12.5 / 3600.0, 0, 6, 22, 1, 0, L"45.30125"},
        {10.9999999, 0, 6, 22, 2, 0, L"11.000000"},
        {10.9999999, 0, 6, 8, 2, 0, L"11\u00B000'00.00\""},
        {359.99999999, 1, 6, 8, 0, 0, L"0\u00B000'00\""},
        {-45.5, 0, 6, 8, 0, 0, L"-45\u00B030'00\""},
        {-45.25, 0, 6, 6, 2, 0, L"-45.25\u00B0"},
        {-0.0000001, 0, 6, 8, 0, 0, L"0\u00B000'00\""},
        {12.0, 0, 6, 8, 9, 0, L"12\u00B000'00.00000\""},   // precision made valid for the unit
        {-33.5, 0, 6, 9, -1, 0, L"S33\u00B030'00.00000\""},
        {33.5, 0, 6, 9, 2, 0, L"N33\u00B030'00.00\""},
        {151.25, 0, 6, 10, -1, 0, L"E151\u00B015'00.00000\""},
        {-0.5, 0, 6, 10, 0, 0, L"W0\u00B030'00\""},
        {135.0, 1, 6, 8, 0, 2, L"S45\u00B000'00\"E"},
        {200.0, 1, 6, 8, 0, 2, L"S20\u00B000'00\"W"},
        {300.0, 1, 6, 6, 1, 2, L"N60.0\u00B0W"},
        {10.0, 1, 6, 8, 0, 2, L"N10\u00B000'00\"E"},
        {150.0, 1, 12, 12, 2, 2, L"S50.00gonE"},            // 150 gon is 135 degrees: 45 degrees = 50 gon
        {90.0, 0, 6, 12, 4, 0, L"100.0000gon"},
        {57.295779513082195, 0, 6, 11, 3, 0, L"1.000rad"},
        {1.0, 0, 6, 26, 1, 0, L"3600.0\""},
        {45.0, 0, 6, 99, 0, 0, L""},
        {kUnset, 0, 6, 8, 0, 0, L""},
        {kNaN, 1, 6, 8, 0, 0, L""},
    };
    for (const auto& c : cases) {
        // Set for every row, since a convention left from the row before would change the text of
        // the next direction.
        util.SetDirection(c.direction);
        EXPECT_EQ(util.FormatAngle(c.value, c.isDirection, c.from, c.to, c.decimals), CString(c.expected))
            << c.value << " to " << c.to;
    }
    // to 0: the current unit; the default decimals come from the angle precision.
    util.SetDirection(0);
    // Both unit codes in the call below are 0, so this choice decides how the input is read as
    // well as how it is printed.
    util.SetUnitAng(6);
    util.SetPrecAng(3);
    EXPECT_EQ(util.FormatAngle(12.5, 0, 0, 0, -1), CString(L"12.500\u00B0"));
}

TEST_P(SurveyUtilityFormatTest, FormatAreaAndVolume)
{
    EXPECT_EQ(util.FormatArea(10000.0, 13, 14), CString(L"1.000ha"));
    EXPECT_EQ(util.FormatArea(4046.8564224, 13, 16), CString(L"1.000Acre"));
    EXPECT_EQ(util.FormatArea(4046.872609874252, 13, 18), CString(L"1.000Acre"));
    EXPECT_EQ(util.FormatArea(1.0, 13, 15), CString(L"10.764SqFt"));
    // Codes 15 and 17 give the same text here, as 10.76391 and 10.76387 agree to three decimals;
    // the conversion test above tells them apart. The two acres share a label too, while the
    // volume labels name Intl or US.
    EXPECT_EQ(util.FormatArea(1.0, 13, 17), CString(L"10.764SqFt"));
    EXPECT_EQ(util.FormatArea(1234.5678, 0, 0), CString(L"1234.568m\u00B2"));
    EXPECT_EQ(util.FormatArea(1.0, 13, 99), CString());
    EXPECT_EQ(util.FormatArea(kUnset, 13, 14), CString());

    // Volumes have one decimal and a space before the unit; areas have three decimals and no
    // space.
    EXPECT_EQ(util.FormatVolume(1.0, 19, 20), CString(L"35.3 CubeFt(Intl)"));
    EXPECT_EQ(util.FormatVolume(1.0, 19, 21), CString(L"35.3 CubeFt(US)"));
    EXPECT_EQ(util.FormatVolume(-12.34, 0, 0), CString(L"-12.3 m\u00B3"));
    EXPECT_EQ(util.FormatVolume(1.0, 19, 99), CString());
    EXPECT_EQ(util.FormatVolume(kNaN, 19, 19), CString());
    // Changes what the source code 0 means in the next call: 2.5 is now read as hectares, 2.5 *
    // 10000 = 25000.
    util.SetUnitArea(14);
    EXPECT_EQ(util.FormatArea(2.5, 0, 13), CString(L"25000.000m\u00B2"));
}

// Skips leading blanks, then takes one sign, digits and one decimal point. An exponent is not
// read, so "-3.2e5" gives -3.2, unlike CSettingsXML::ReadDouble, which takes "+7.5e2" as 750.
// "1,5" must give 1 under the comma locale too, where strtod would read 1.5. Text without a number
// gives 0, so a caller cannot tell it from a typed zero.
TEST_P(SurveyUtilityFormatTest, ParseNumberReadsTheLeadingNumberInTheCLocale)
{
    const struct {
        const wchar_t* text;
        double expected;
    } cases[] = {
        {L"  12.5abc", 12.5}, {L"-3.2e5", -3.2}, {L"1.2.3", 1.2}, {L"+7", 7.0},
        {L"1,5", 1.0},        {L"abc", 0.0},     {L"", 0.0},      {L"--5", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.ParseNumber(c.text), c.expected) << CString(c.text).ToUtf8();
}

} // namespace
