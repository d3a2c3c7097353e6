// Survey utility: unit conversions, display formats and the entry parsers.
#include "SurveyUtility.h"

#include "LoadStr.h"
#include "ParseEngine.h"
#include "Prompt.h"
#include "WinFormat.h"
#include "WinNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kUnset = CSurveyUtility::kUnset;

// Length factors to and from metres.
constexpr double kFootToM = 0.3048;
// The factors are used in pairs, one into metres and one out of them. The two of a pair must stay
// reciprocals, or a value converted there and back would drift.
constexpr double kMToFoot = 3.280839895013123;
constexpr double kUsFootToM = 0.3048006096012192;    // 1200/3937
constexpr double kMToUsFoot = 3.2808333333333337;    // 1/0.3048006096012192
constexpr double kInchToM = 0.02540005;
constexpr double kMToInch = 39.37000124015504;

// Angle factors to and from degrees.
constexpr double kRadToDeg = 57.295779513082195;     // 180/3.1415926535898
constexpr double kDegToRad = 0.017453292519943334;   // 3.1415926535898/180
constexpr double kGonToDeg = 0.9;
constexpr double kDegToGon = 1.1111111111111112;
constexpr double kSecToDeg = 0.0002777777777777778;
constexpr double kDegToSec = 3600.0;
// Uses the same rounded pi as the degree factors above, so that 360 degrees converted to radians
// agree with a full turn here.
constexpr double kFullTurnRad = 6.2831853071796;
constexpr double kHalfTurnRad = 3.1415926535898;

constexpr double kOneMinute = 0.016666666666666666;  // degrees
constexpr double kSquareFeetPerAcre = 43560.0;
constexpr double kAcresPerSquareFoot = 2.295684113865932e-05;
constexpr double kOneThird = 0.3333333333333333;

// The feet-and-inches units hold plain decimal feet and differ from feet only in how they are
// written, so they share the foot factors. An unknown unit gets 1.0 and is thus taken as metres.
double LengthToMetres(int unit)
{
    switch (unit) {
    case LEN_FEET:
    case LEN_FEET_INCHES:
        return kFootToM;
    case LEN_US_FEET:
    case LEN_US_FEET_INCHES:
        return kUsFootToM;
    case LEN_MILLIMETERS:
        return 0.001;
    case LEN_CENTIMETERS:
        return 0.01;
    case LEN_INCHES:
        return kInchToM;
    default:
        return 1.0;
    }
}

// Has to list the same units as LengthToMetres; a unit known to only one of them would be scaled
// in one direction and taken as metres in the other.
double LengthFromMetres(int unit)
{
    switch (unit) {
    case LEN_FEET:
    case LEN_FEET_INCHES:
        return kMToFoot;
    case LEN_US_FEET:
    case LEN_US_FEET_INCHES:
        return kMToUsFoot;
    case LEN_MILLIMETERS:
        return 1000.0;
    case LEN_CENTIMETERS:
        return 100.0;
    case LEN_INCHES:
        return kMToInch;
    default:
        return 1.0;
    }
}

// The degree notations, such as degrees-minutes-seconds, all carry decimal degrees and fall to the
// factor 1.0.
double AngleToDegrees(int unit)
{
    switch (unit) {
    case ANG_RADIANS:
        return kRadToDeg;
    case ANG_GONS:
        return kGonToDeg;
    case ANG_SECONDS:
        return kSecToDeg;
    default:
        return 1.0;
    }
}

double AngleFromDegrees(int unit)
{
    switch (unit) {
    case ANG_RADIANS:
        return kDegToRad;
    case ANG_GONS:
        return kDegToGon;
    case ANG_SECONDS:
        return kDegToSec;
    default:
        return 1.0;
    }
}

// Relies on the order of the unit constants: whatever stands from ANG_DEGREES to ANG_LONGITUDE is
// treated as degrees.
bool IsDegreeUnit(int unit) { return unit >= ANG_DEGREES && unit <= ANG_LONGITUDE; }

// Full turn of an angle unit that NormalizeAngle handles; 0 for the others.
double FullTurn(int unit)
{
    if (IsDegreeUnit(unit))
        return 360.0;
    if (unit == ANG_RADIANS)
        return kFullTurnRad;
    if (unit == ANG_GONS)
        return 400.0;
    return 0.0;
}

// Has to know the same units as FullTurn, because NormalizeAngleSigned uses the two together.
double HalfTurn(int unit)
{
    if (IsDegreeUnit(unit))
        return 180.0;
    if (unit == ANG_RADIANS)
        return kHalfTurnRad;
    if (unit == ANG_GONS)
        return 200.0;
    return 0.0;
}

// Applies f to |value| and gives the result the value's sign: areas and
// volumes may be negative (differences, cut and fill), and the root-based
// conversions are only defined for non-negative values.
template <class F>
double Signed(double value, F f)
{
    // For -2 the function f gets 2 and its result is negated, so f never sees a negative number.
    return value < 0.0 ? -f(-value) : f(value);
}

double Square(double x) { return x * x; }
double Cube(double x) { return x * x * x; }

// The fraction f as "%.*f" shows it, read back; carry is set when it shows 1.
double RoundFraction(double f, int decimals, bool* carry)
{
    // Rounding goes through the printed text, so that the carry agrees with the digits the user
    // will see: 0.996 with 2 decimals prints 1.00 and sets carry, 0.994 prints 0.99 and does not.
    const double r = _wtof(vl::fmt::Format(L"%.*f", decimals, f).c_str());
    *carry = r == 1.0;
    return r;
}

CString Text(const std::wstring& s) { return CString(s); }

// A "-" in a text without any of the digits 1 to 9 is removed ("-0.000m").
void DropNegativeZero(std::wstring& text)
{
    // Works on the finished text, because only the rounding tells whether a value shows as zero:
    // -0.0004 with 3 decimals prints -0.000m and loses its minus, -0.0006 prints -0.001m and keeps
    // it.
    const std::size_t minus = text.find(L'-');
    if (minus != std::wstring::npos && text.find_first_of(L"123456789") == std::wstring::npos)
        text.erase(minus, 1);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

CSurveyUtility::CSurveyUtility()
{
    SetDefaultUnits();
}

// The base class copies its own part. A member added to this class has to be added by hand both
// here and in the assignment.
CSurveyUtility::CSurveyUtility(const CSurveyUtility& other) : CSurveyUtilityBase(other)
{
    m_LastFoundFolder = other.m_LastFoundFolder;
    m_LastFoundFile = other.m_LastFoundFile;
    m_DeviceId = other.m_DeviceId;
    m_ControllerKind = other.m_ControllerKind;
}

CSurveyUtility& CSurveyUtility::operator=(const CSurveyUtility& other)
{
    if (this == &other)
        return *this;
    CSurveyUtilityBase::operator=(other);
    m_LastFoundFolder = other.m_LastFoundFolder;
    m_LastFoundFile = other.m_LastFoundFile;
    m_DeviceId = other.m_DeviceId;
    m_ControllerKind = other.m_ControllerKind;
    return *this;
}

CSurveyUtility::~CSurveyUtility() = default;

void CSurveyUtility::SetDefaultUnits()
{
    // These settings exist in two sets with the same defaults; the conversions and formats below
    // read set 0.
    for (int which = 0; which < 2; ++which) {
        SetUnitLen(LEN_METERS, which);
        SetUnitAng(ANG_DMS, which);
        SetDirection(DIR_NORTH_AZIMUTH, which);
        SetPrecLen(3, which);
        SetPrecAng(0, which);
        SetScale(1.0, which);
        SetRefractionCurvature(0, which);
    }
    SetUnitArea(AREA_SQ_METERS);
    SetUnitVol(VOL_CUBIC_METERS);
    SetStationFormat(1);
    SetCoordinateOrder(1);
}

// ---------------------------------------------------------------------------
// Conversions. The unset value is handed on unchanged: it marks a missing
// value, not a number to convert.

double CSurveyUtility::ConvertLength(double value, int from, int to)
{
    if (value == kUnset)
        return value;
    if (from == kUnitCurrent)
        from = GetUnitLen(0);
    if (to == kUnitCurrent)
        to = GetUnitLen(0);
    // Going through metres takes two factors for any pair of units: 10 international feet are
    // 3.048 m and then 9.99998 US survey feet.
    return value * LengthToMetres(from) * LengthFromMetres(to);
}

// Only the scale changes. The value is not brought into one turn, so 450 degrees become 500 gon.
double CSurveyUtility::ConvertAngle(double value, int from, int to)
{
    if (value == kUnset)
        return value;
    if (from == kUnitCurrent)
        from = GetUnitAng(0);
    if (to == kUnitCurrent)
        to = GetUnitAng(0);
    return value * AngleToDegrees(from) * AngleFromDegrees(to);
}

// Works on the side of a square with the given area: the root is converted with the length factor
// and squared again, so feet need no area factors of their own. One acre is 43560 square feet, a
// side of 208.71 ft or 63.615 m, and so about 4046.86 square metres.
double CSurveyUtility::ConvertArea(double value, int from, int to)
{
    if (value == kUnset)
        return value;
    if (from == kUnitCurrent)
        from = GetUnitArea();
    if (to == kUnitCurrent)
        to = GetUnitArea();
    return Signed(value, [from, to](double v) {
        double a = v;   // square metres
        switch (from) {
        case AREA_HECTARES:
            a = v * 10000.0;
            break;
        case AREA_SQ_FEET:
            a = Square(std::sqrt(v) * kFootToM);
            break;
        case AREA_ACRES:
            a = Square(std::sqrt(v * kSquareFeetPerAcre) * kFootToM);
            break;
        case AREA_US_SQ_FEET:
            a = Square(std::sqrt(v) * kUsFootToM);
            break;
        case AREA_US_ACRES:
            a = Square(std::sqrt(v * kSquareFeetPerAcre) * kUsFootToM);
            break;
        default:
            break;
        }
        // From here on a holds square metres, whatever the source unit was. An unknown unit on
        // either side counts as square metres.
        switch (to) {
        case AREA_HECTARES:
            return a * 0.0001;
        case AREA_SQ_FEET:
            return Square(std::sqrt(a) * kMToFoot);
        case AREA_ACRES:
            return Square(std::sqrt(a) * kMToFoot) * kAcresPerSquareFoot;
        case AREA_US_SQ_FEET:
            return Square(std::sqrt(a) * kMToUsFoot);
        case AREA_US_ACRES:
            return Square(std::sqrt(a) * kMToUsFoot) * kAcresPerSquareFoot;
        default:
            return a;
        }
    });
}

// The same idea as for areas, with the edge of a cube. Signed matters here because pow with a
// fractional exponent gives NaN for a negative base: -1000 cubic feet are converted as 1000 to
// about 28.317 cubic metres and then negated.
double CSurveyUtility::ConvertVolume(double value, int from, int to)
{
    if (value == kUnset)
        return value;
    if (from == kUnitCurrent)
        from = GetUnitVol();
    if (to == kUnitCurrent)
        to = GetUnitVol();
    return Signed(value, [from, to](double v) {
        double c = v;   // cubic metres
        if (from == VOL_CUBIC_FEET)
            c = Cube(std::pow(v, kOneThird) * kFootToM);
        else if (from == VOL_US_CUBIC_FEET)
            c = Cube(std::pow(v, kOneThird) * kUsFootToM);
        if (to == VOL_CUBIC_FEET)
            return Cube(std::pow(c, kOneThird) * kMToFoot);
        if (to == VOL_US_CUBIC_FEET)
            return Cube(std::pow(c, kOneThird) * kMToUsFoot);
        return c;
    });
}

// Celsius is the middle unit, and any other unit constant is taken as Celsius too: 212 Fahrenheit
// become 100 and then 373.15 Kelvin.
double CSurveyUtility::ConvertTemperature(double value, int from, int to)
{
    if (value == kUnset)
        return value;
    double c = value;
    if (from == TEMP_FAHRENHEIT)
        c = (value - 32.0) * 0.5555555555555556;
    else if (from == TEMP_KELVIN)
        c = value - 273.15;
    if (to == TEMP_FAHRENHEIT)
        return c * 1.8 + 32.0;
    if (to == TEMP_KELVIN)
        return c + 273.15;
    return c;
}

// Standard atmospheres are the middle unit, so a new unit needs one factor in each switch. 760
// mmHg are 1 atmosphere and then 1013.25 hPa. An unknown unit is taken as atmospheres.
double CSurveyUtility::ConvertPressure(double value, int from, int to)
{
    if (value == kUnset)
        return value;
    double atm = value;
    switch (from) {
    case PRESS_HPA:
        atm = value * 0.0009869232667160128;
        break;
    case PRESS_MMHG:
        atm = value * 0.0013157894736842105;
        break;
    case PRESS_INHG:
        atm = value * 0.03342105245567867;
        break;
    default:
        break;
    }
    switch (to) {
    case PRESS_HPA:
        return atm * 1013.25;
    case PRESS_MMHG:
        return atm * 760.0;
    case PRESS_INHG:
        return atm * 29.92126;
    default:
        return atm;
    }
}

// Adds or takes off whole turns: -90 degrees become 270 and 725 become 5. Units without a full
// turn, the unset value, infinities and NaN come back as they are; an infinite value would never
// leave the loops.
double CSurveyUtility::NormalizeAngle(double value, int unit)
{
    const double full = FullTurn(unit);
    if (full == 0.0 || value == kUnset || !std::isfinite(value))
        return value;
    // Far-off values are brought near the range in one step so that the
    // loops below stay short.
    if (std::fabs(value) > full * 1000.0)
        value = std::fmod(value, full);
    while (value >= full)
        value -= full;
    // Also lifts a negative remainder left by fmod, which keeps the sign of its first argument.
    while (value < 0.0)
        value += full;
    return value;
}

// Moves the upper half of the turn to negative values: 270 degrees become -90, while exactly 180
// stays 180.
double CSurveyUtility::NormalizeAngleSigned(double value, int unit)
{
    const double full = FullTurn(unit);
    if (full == 0.0 || value == kUnset || !std::isfinite(value))
        return value;
    value = NormalizeAngle(value, unit);
    if (value > HalfTurn(unit))
        value -= full;
    return value;
}

// The azimuth is in degrees, whatever the current angle unit is. With south azimuths 200 becomes
// 380 and is normalized to 20; with any other direction setting it comes back untouched and is not
// normalized.
double CSurveyUtility::ApplyDirectionConvention(double azimuth)
{
    if (azimuth == kUnset)
        return azimuth;
    if (GetDirection(0) == DIR_SOUTH_AZIMUTH)
        return NormalizeAngle(azimuth + 180.0, ANG_DEGREES);
    return azimuth;
}

// Halves go up towards plus infinity, also below zero: with 0 decimals 2.5 gives 3 and -2.5 gives
// -2.
double CSurveyUtility::RoundTo(double value, int decimals)
{
    const double p = std::pow(10.0, decimals);
    return std::floor(value * p + 0.5) / p;
}

bool CSurveyUtility::IsFiniteValue(double value)
{
    return std::isfinite(value);
}

// ---------------------------------------------------------------------------
// Splitting for display

void CSurveyUtility::DegreesToDMS(double value, int decimals, double* sign, double* degrees, double* minutes,
                                  double* seconds)
{
    // The pointers passed decide the split: minutes and seconds, minutes alone, or decimal
    // degrees. Only the last part carries a fraction, rounded to the given decimals or left as it
    // is when decimals is negative. The parts describe the absolute value and the sign is returned
    // apart, since -0.5 degrees has 0 whole degrees and could not show a minus there.
    const double sg = value < 0.0 ? -1.0 : 1.0;
    const double d = std::fabs(value);
    double deg = std::floor(d);
    const bool round = decimals >= 0;
    bool carry = false;
    double min = 0.0, sec = 0.0;

    if (minutes && seconds) {
        double m = std::floor((d - deg) * 60.0);
        // Never below 0: (d - deg) may round a hair under m minutes.
        const double rest = std::max(0.0, (d - deg - m * kOneMinute) * 3600.0);
        const double s = std::floor(rest);
        const double f = rest - s;
        if (!round) {
            sec = s + f;
            // Unrounded parts are not carried, except just below the full turn: 359 59
            // 59.9999999999 becomes 0 0 0, so that rounding it later cannot lift it to 360
            // degrees.
            if (std::fabs(deg - 359.0) < 1e-12 && std::fabs(m - 59.0) < 1e-12 && std::fabs(s - 59.0) < 1e-12 &&
                f - 0.999999999999 > -1e-9) {
                deg = m = sec = 0.0;
            }
        } else {
            const double r = RoundFraction(f, decimals, &carry);
            // The fraction shows as a full second, which may run on through minutes and degrees.
            // 12.99999 with 0 decimals splits into 12 59 59.964; the fraction prints as 1, and the
            // result is 13 0 0.
            if (carry) {
                sec = s + 1.0;
                if (sec >= 60.0) {
                    sec = 0.0;
                    m += 1.0;
                }
                if (m >= 60.0) {
                    m = 0.0;
                    deg += 1.0;
                }
            } else {
                sec = s + r;
            }
        }
        min = m;
    } else if (minutes) {
        double m = std::floor((d - deg) * 60.0);
        const double f = (d - deg) * 60.0 - m;
        if (!round) {
            m += f;
        } else {
            const double r = RoundFraction(f, decimals, &carry);
            // The same carry without seconds: 5.9999 degrees are 5 degrees and 59.994 minutes,
            // which with 1 decimal become 6 degrees and 0.0 minutes.
            if (carry) {
                m += 1.0;
                if (m >= 60.0) {
                    m = 0.0;
                    deg += 1.0;
                }
            } else {
                m += r;
            }
        }
        min = m;
    } else {
        const double f = d - deg;
        if (!round) {
            deg += f;
        } else {
            const double r = RoundFraction(f, decimals, &carry);
            if (carry) {
                // With 1 decimal 359.96 rounds up to 360.0, which is given as 0.
                deg += 1.0;
                if (deg == 360.0)
                    deg = 0.0;
            } else {
                deg += r;
            }
        }
    }
    // Brings a carry out of 359 degrees back to 0 in the branches with minutes. One turn at most
    // is taken off.
    if (deg >= 360.0)
        deg -= 360.0;

    if (sign)
        *sign = sg;
    if (degrees)
        *degrees = deg;
    if (minutes)
        *minutes = min;
    if (seconds)
        *seconds = sec;
}

// Takes decimal feet and gives whole feet, whole inches and a reduced fraction of an inch. 5.99 ft
// is 5 ft and 11.88 in; 0.88 in is 14.08 sixteenths, so the result is 5 ft 11 7/8 in. Any output
// pointer may be null.
void CSurveyUtility::SplitFeetInches(double value, int* sign, int* feet, int* inches, int* numerator,
                                     int* denominator)
{
    const int sg = value < 0.0 ? -1 : 1;
    const double a = std::fabs(value);
    int ft = 0, in = 0, n = 0, den = 16;
    // Converting a double that does not fit to int is undefined, so infinities, NaN and huge
    // values stop at INT_MAX feet with no inches.
    if (!std::isfinite(a) || a >= static_cast<double>(INT_MAX)) {
        // Beyond what the integer parts can hold.
        ft = INT_MAX;
    } else {
        const double whole = std::floor(a);
        const double twelfths = (a - whole) * 12.0;
        const double inch = std::floor(twelfths);
        const double r16 = (twelfths - inch) * 16.0;   // exact: a power of two
        double nn = std::floor(r16);
        if (r16 - nn >= 0.5)   // nearest sixteenth, ties to the larger
            nn += 1.0;
        ft = static_cast<int>(whole);
        in = static_cast<int>(inch);
        n = static_cast<int>(nn);
        // The inch carry comes before the foot carry because it can cause it: 5.999 ft is 11 in
        // and 15.8 sixteenths, which rounds to 16, makes 12 in and ends as 6 ft 0 in.
        if (n == 16) {
            n = 0;
            ++in;
        }
        if (in == 12) {
            in = 0;
            if (ft < INT_MAX)
                ++ft;
        }
        // The denominator is a power of two, so halving is enough to reduce the fraction: 14/16
        // becomes 7/8. Without the test for n > 0 a zero numerator would loop for ever.
        while (n > 0 && n % 2 == 0) {
            n /= 2;
            den /= 2;
        }
    }
    if (sign)
        *sign = sg;
    if (feet)
        *feet = ft;
    if (inches)
        *inches = in;
    if (numerator)
        *numerator = n;
    if (denominator)
        *denominator = den;
}

// For the decimal units a count above 6 falls back to 3. The units written in inches give 16,
// whatever count was asked for.
int CSurveyUtility::AdjustDecimals(int decimals, int unit)
{
    switch (unit) {
    case LEN_METERS:
    case LEN_FEET:
    case LEN_US_FEET:
    case LEN_MILLIMETERS:
    case LEN_CENTIMETERS:
        return decimals > 6 ? 3 : decimals;
    case LEN_FEET_INCHES:
    case LEN_US_FEET_INCHES:
    case LEN_INCHES:
        return 16;
    default:
        return decimals;
    }
}

// ---------------------------------------------------------------------------
// Formats

CString CSurveyUtility::FormatFixed(double value, int decimals)
{
    if (value == kUnset || !std::isfinite(value))
        return CString();
    return Text(vl::fmt::Format(L"%.*f", decimals, value));
}

// Converts first, then picks station notation or the notation of the target unit. kUnitCurrent and
// a negative decimal count stand for the current settings. An unset or non-finite value gives an
// empty text, and so does an unknown target unit in the unit notation.
CString CSurveyUtility::FormatDistance(double value, DistanceFormat format)
{
    if (value == kUnset || !std::isfinite(value))
        return CString();
    const int from = format.from == kUnitCurrent ? GetUnitLen(0) : format.from;
    const int to = format.to == kUnitCurrent ? GetUnitLen(0) : format.to;
    if (from != to)
        value = ConvertLength(value, from, to);
    // Tested again because the conversion factor can push a very large value to infinity.
    if (!std::isfinite(value))
        return CString();

    int decimals = format.decimals < 0 ? GetPrecLen(0) : format.decimals;
    // The count passes through both units in turn, and the order matters: feet and inches as the
    // source make it 16, and metres as the target then turn that 16 into 3.
    decimals = AdjustDecimals(decimals, from);
    decimals = AdjustDecimals(decimals, to);

    if (format.station == 1) {
        if (to == LEN_FEET_INCHES || to == LEN_US_FEET_INCHES)
            decimals = 2;
        const int stationFormat = GetStationFormat();
        // Station format 2 skips this block and gets the ordinary unit notation below.
        if (stationFormat != 2) {
            // The minus is kept aside and put on last, in front of the padding zeros. Values from
            // -0.000001 up to 0 count as zero and get none.
            const bool negative = value < -1e-6;
            std::wstring text = vl::fmt::Format(L"%.*f", decimals, std::fabs(value));
            std::size_t k = text.find(L'.');
            if (k == std::wstring::npos)
                k = text.size();
            // The plus goes 2 or 3 digits before the decimal point, after zeros have been added so
            // that at least one digit stands in front of it. 1234.5 with 3 decimals gives
            // 12+34.500 in format 0 and 1+234.500 in format 1, where 5 gives 0+005.000. Any other
            // format that gets here is left as a plain number.
            if (stationFormat == 0 || stationFormat == 1) {
                const std::size_t digits = stationFormat == 0 ? 2 : 3;
                while (k < digits + 1) {
                    text.insert(0, 1, L'0');
                    ++k;
                }
                text.insert(k - digits, 1, L'+');
            }
            if (negative)
                text.insert(0, 1, L'-');
            return Text(text);
        }
    }

    std::wstring text;
    switch (to) {
    case LEN_METERS:
        text = vl::fmt::Format(L"%.*fm", decimals, value);
        break;
    case LEN_FEET:
    case LEN_US_FEET:
        text = vl::fmt::Format(L"%.*f'", decimals, value);
        break;
    case LEN_MILLIMETERS:
        text = vl::fmt::Format(L"%.*fmm", decimals, value);
        break;
    case LEN_CENTIMETERS:
        text = vl::fmt::Format(L"%.*fcm", decimals, value);
        break;
    case LEN_FEET_INCHES:
    case LEN_US_FEET_INCHES: {
        int sign, feet, inches, num, den;
        SplitFeetInches(value, &sign, &feet, &inches, &num, &den);
        // The sign is written as text because the feet may be 0: -0.5 ft has to read -0'6", which
        // an integer zero could not show.
        const wchar_t* minus = sign < 0 ? L"-" : L"";
        if (num == 0)
            text = vl::fmt::Format(L"%s%d'%d\"", minus, feet, inches);
        else
            text = vl::fmt::Format(L"%s%d'%d %d/%d\"", minus, feet, inches, num, den);
        break;
    }
    case LEN_INCHES: {
        // Whole inches and sixteenths: split the value as feet and count the
        // feet back into inches.
        int sign, feet, inches, num, den;
        SplitFeetInches(value / 12.0, &sign, &feet, &inches, &num, &den);
        // 30.5 inches are split as 2 ft 6 1/2 in and joined again as 30 1/2. The sum is done in 64
        // bits because INT_MAX feet times 12 does not fit an int.
        const long long whole = static_cast<long long>(feet) * 12 + inches;
        const wchar_t* minus = sign < 0 ? L"-" : L"";
        if (num == 0)
            text = vl::fmt::Format(L"%s%lld\"", minus, whole);
        else
            text = vl::fmt::Format(L"%s%lld %d/%d\"", minus, whole, num, den);
        break;
    }
    default:
        return CString();
    }
    DropNegativeZero(text);
    return Text(text);
}

// Writes the value in the notation of the target unit. With isDirection 1 it is first brought into
// one turn and, under the bearings setting, written as an angle within a quadrant; otherwise it
// keeps its sign.
CString CSurveyUtility::FormatAngle(double value, int isDirection, int from, int to, int decimals)
{
    if (value == kUnset || !std::isfinite(value))
        return CString();
    // For the source, kUnitCurrent means degrees here; only the target follows the current angle
    // unit.
    if (from == kUnitCurrent)
        from = ANG_DEGREES;
    if (to == kUnitCurrent)
        to = GetUnitAng(0);
    if (from != to)
        value = ConvertAngle(value, from, to);
    if (!std::isfinite(value))
        return CString();

    CString quadrant;
    if (isDirection == 1) {
        value = NormalizeAngle(value, to);
        if (GetDirection(0) == DIR_BEARINGS) {
            // The quadrant is chosen in degrees and the angle then taken back to the target unit.
            // 135 degrees fall in the second quadrant as 180 - 135 = 45, 200 in the third as 200 -
            // 180 = 20. A limit such as 90 belongs to the quadrant after it.
            const double deg = ConvertAngle(value, to, ANG_DEGREES);
            double angle;
            UINT text;
            if (deg < 90.0) {
                text = IDS_QUADRANT_NE;
                angle = deg;
            } else if (deg < 180.0) {
                text = IDS_QUADRANT_SE;
                angle = 180.0 - deg;
            } else if (deg < 270.0) {
                text = IDS_QUADRANT_SW;
                angle = deg - 180.0;
            } else {
                text = IDS_QUADRANT_NW;
                angle = 360.0 - deg;
            }
            quadrant = CLoadStr(text);
            value = ConvertAngle(angle, ANG_DEGREES, to);
        }
    }

    if (decimals < 0)
        decimals = (to == ANG_LATITUDE || to == ANG_LONGITUDE) ? 5 : GetPrecAng(0);
    // Total width of a zero-padded field with two digits before the point: 2 without decimals,
    // otherwise two digits, the point and the decimals. With 2 decimals it is 5, as in 05.25.
    const int width = decimals == 0 ? 2 : decimals + 3;

    double sign = 1.0, degrees = 0.0, minutes = 0.0, seconds = 0.0;
    std::wstring text;
    switch (to) {
    case ANG_DEGREES:
        DegreesToDMS(value, decimals, &sign, &degrees, nullptr, nullptr);
        text = vl::fmt::Format(L"%.*f\u00B0", decimals, degrees);
        break;
    case ANG_DEG_MIN:
        DegreesToDMS(value, decimals, &sign, &degrees, &minutes, nullptr);
        text = vl::fmt::Format(L"%.0f\u00B0%0*.*f'", degrees, width, decimals, minutes);
        break;
    case ANG_DMS:
        // The seconds are left unrounded, as FormatDegMinSec is given the precision itself. The
        // other notations with minutes are rounded by DegreesToDMS.
        DegreesToDMS(value, -1, &sign, &degrees, &minutes, &seconds);
        text = FormatDegMinSec(MakePrecAngValid(ANG_DMS, decimals), degrees, minutes, seconds).wstr();
        break;
    case ANG_LATITUDE:
    case ANG_LONGITUDE: {
        DegreesToDMS(value, decimals, &sign, &degrees, &minutes, &seconds);
        UINT hemisphere;
        // The hemisphere text takes the place of a minus, and 0 counts as north or east. The sign
        // handling after the switch therefore leaves these two units out.
        if (to == ANG_LATITUDE)
            hemisphere = value >= 0.0 ? IDS_HEMISPHERE_NORTH : IDS_HEMISPHERE_SOUTH;
        else
            hemisphere = value >= 0.0 ? IDS_HEMISPHERE_EAST : IDS_HEMISPHERE_WEST;
        text = vl::fmt::Format(L"%s%.0f\u00B0%02.0f'%0*.*f\"", CLoadStr(hemisphere), std::fabs(degrees), minutes,
                               width, decimals, seconds);
        break;
    }
    case ANG_RADIANS:
        text = vl::fmt::Format(L"%.*frad", decimals, value);
        break;
    case ANG_GONS:
        text = vl::fmt::Format(L"%.*fgon", decimals, value);
        break;
    case ANG_SECONDS:
        text = vl::fmt::Format(L"%.*f\"", decimals, value);
        break;
    case ANG_PACKED_DMS: {
        DegreesToDMS(value, decimals, &sign, &degrees, &minutes, &seconds);
        // Gives degrees, a point, and then minutes, seconds and decimals as one run of digits. The
        // underscore keeps the place of that point while the one in the seconds is erased: 12 5
        // 30.25 goes from 12_0530.25 through 12_053025 to 12.053025.
        text = vl::fmt::Format(L"%.0f_%02.0f%0*.*f", degrees, minutes, width, decimals, seconds);
        std::erase(text, L'.');
        for (wchar_t& c : text)
            if (c == L'_')
                c = L'.';
        break;
    }
    default:
        return CString();
    }
    // These notations were printed from the parts of the absolute value, so their minus is added
    // here. Radians, gons and seconds were printed from the signed value and have it already.
    if (sign < 0.0 &&
        (to == ANG_DEGREES || to == ANG_DEG_MIN || to == ANG_DMS || to == ANG_PACKED_DMS))
        text.insert(0, 1, L'-');
    if (to != ANG_LATITUDE && to != ANG_LONGITUDE)
        DropNegativeZero(text);

    if (!quadrant.IsEmpty()) {
        // The first and last characters of the quadrant text enclose the angle; a text of NE would
        // put N in front and E behind.
        const std::wstring& q = quadrant.wstr();
        text = q.front() + text + q.back();
    }
    return Text(text);
}

// Equal units skip the conversion, so the value is not put through a root and a square and their
// rounding. The international and US units share one label, so the text does not tell them apart.
CString CSurveyUtility::FormatArea(double value, int from, int to)
{
    if (value == kUnset || !std::isfinite(value))
        return CString();
    if (from == kUnitCurrent)
        from = GetUnitArea();
    if (to == kUnitCurrent)
        to = GetUnitArea();
    if (from != to)
        value = ConvertArea(value, from, to);
    switch (to) {
    case AREA_SQ_METERS:
        return Text(vl::fmt::Format(L"%.3fm\u00B2", value));
    case AREA_HECTARES:
        return Text(vl::fmt::Format(L"%.3fha", value));
    case AREA_SQ_FEET:
    case AREA_US_SQ_FEET:
        return Text(vl::fmt::Format(L"%.3fSqFt", value));
    case AREA_ACRES:
    case AREA_US_ACRES:
        return Text(vl::fmt::Format(L"%.3fAcre", value));
    default:
        return CString();
    }
}

// Unlike the area labels, these name the kind of foot. An unknown target unit gives an empty text.
CString CSurveyUtility::FormatVolume(double value, int from, int to)
{
    if (value == kUnset || !std::isfinite(value))
        return CString();
    if (from == kUnitCurrent)
        from = GetUnitVol();
    if (to == kUnitCurrent)
        to = GetUnitVol();
    if (from != to)
        value = ConvertVolume(value, from, to);
    switch (to) {
    case VOL_CUBIC_METERS:
        return Text(vl::fmt::Format(L"%.1f m\u00B3", value));
    case VOL_CUBIC_FEET:
        return Text(vl::fmt::Format(L"%.1f CubeFt(Intl)", value));
    case VOL_US_CUBIC_FEET:
        return Text(vl::fmt::Format(L"%.1f CubeFt(US)", value));
    default:
        return CString();
    }
}

// ---------------------------------------------------------------------------
// Entry parsing

double CSurveyUtility::ParseDistanceEntry(CString text, int unitIn, int unitOut, int showMessage,
                                          CString* errorText, int allowPointPairs, int allowArithmetic)
{
    // Failure returns 0, which can also be a valid entry. A caller that must tell them apart
    // passes errorText: it is emptied first and receives the message only on failure. The engine
    // gets the addresses of local copies of the units, so a change it makes to them does not reach
    // the caller.
    CParseEngine engine;
    double result = 0.0;
    CString message;
    if (errorText)
        errorText->Empty();
    if (engine.ParseDistance(text, &result, &message, &unitIn, &unitOut, allowPointPairs, allowArithmetic))
        return result;
    // When an empty entry fails, no prompt is shown, though errorText still gets the message.
    if (showMessage == 1 && !text.IsEmpty()) {
        CPrompt prompt(IDS_DISTANCE_ENTRY_TITLE, nullptr, kPromptSound, 0);
        prompt.SetHelpTopic(L"Distance_Recall.htm");
        prompt.ShowSingleButton(message, CString(), nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
    }
    if (errorText)
        *errorText = message;
    return 0.0;
}

// Follows the same steps and failure rules as ParseDistanceEntry. The engine is also told whether
// the current direction setting is bearings, and it receives angleOnly.
double CSurveyUtility::ParseDirectionEntry(CString text, int unitIn, int unitOut, int showMessage,
                                           CString* errorText, int allowPointPairs, int allowArithmetic,
                                           int angleOnly)
{
    CParseEngine engine;
    double result = 0.0;
    CString message;
    if (errorText)
        errorText->Empty();
    const int bearingMode = GetDirection(0) == DIR_BEARINGS ? 1 : 0;
    if (engine.ParseDirection(text, &result, &message, &unitIn, &unitOut, bearingMode, allowPointPairs,
                              allowArithmetic, angleOnly))
        return result;
    if (showMessage == 1 && !text.IsEmpty()) {
        CPrompt prompt(IDS_DIRECTION_ENTRY_TITLE, nullptr, kPromptSound, 0);
        prompt.SetHelpTopic(L"Direction_and_Angle_Recall.htm");
        prompt.ShowSingleButton(message, CString(), nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
    }
    if (errorText)
        *errorText = message;
    return 0.0;
}

// Reads only the leading run of digits, points and signs after any blanks: "12.5 m" gives 12.5,
// and "1,234" gives 1 because the comma ends the run. A run that ParseDouble refuses gives 0.
double CSurveyUtility::ParseNumber(CString text)
{
    text.TrimLeft();
    const CString run = text.SpanIncluding(L"0123456789.-+");
    double value = 0.0;
    if (!vl::num::ParseDouble(run.wstr(), value))
        return 0.0;
    return value;
}
