/*
 * Fills, copies and evaluates the GNSS records, and derives values such as the ground point under
 * a tilted pole. Order matters for that point: SetAzimuth reads the declination settings, solution
 * type, fix time and position already in the record, and ComputeCompensatedPosition needs the
 * results of both SetTilt and SetAzimuth. Validity flags stored beside the values tell later steps
 * what they may use. Whole receiver states are copied by G2Data, which drops baseline lengths that
 * the solution type does not support, and can be condensed into a one-epoch statistics record.
 */
#include "G2Data.h"

#include "CoordsServices.h"
#include "GPSPosition.h"
#include "MagneticModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

namespace {

constexpr double kDegToRad = 0.017453292519943334;
constexpr double kRadToDeg = 57.295779513082195;

} // namespace

// ---- Position ----------------------------------------------------------------------

void G2DataPosition::Reset(int keepExtended)
{
    m_Position.Clear();
    m_Grid.Clear();
    m_AntennaHeight = 0.0;
    m_AntennaHeightKind = 1;
    m_Speed = -99.0;
    m_Course = -99.0;
    m_SolutionType = G2_SOLUTION_NONE;
    m_ReceiverSolutionCode = -1;
    m_CompensationStatus = 0;
    ClearBaselineCovariance();
    m_FixTime = G2GpsEpoch();
    m_TimeSystem = 0;
    // Any nonzero keepExtended leaves the extended fields alone, including m_CompensatedValid, so
    // an old ground point then survives the reset and blocks the computing of a new one.
    if (keepExtended == 0)
        ResetExtended();
}

void G2DataPosition::ResetExtended()
{
    m_Compensated.Clear();
    m_TiltMode = 0;
    m_TiltAngleX = 0.0;
    m_TiltAngleY = 0.0;
    m_TiltValid = 0;
    m_CompensatedValid = 0;
    m_CompensatedDeviationsValid = 0;
    m_TiltCheck = 1;
    // Without a tilt the record counts as over the limit, until SetTilt has judged a real one.
    m_TiltExceeded = 1;
    m_Azimuth = 0.0;
    m_AzimuthValid = 0;
    m_ApplyDeclination = 0;
    m_DeclinationFromModel = 0;
    m_UserDeclination = 0.0;
    m_CompassWarnings = 0;
    m_SensorErrors = 0;
    m_MessageKind = 0;
    m_Message.Empty();
}

void G2DataPosition::CopyExtended(const G2DataPosition& source)
{
    m_Compensated = source.m_Compensated;
    m_TiltMode = source.m_TiltMode;
    m_TiltAngleX = source.m_TiltAngleX;
    m_TiltAngleY = source.m_TiltAngleY;
    m_TiltValid = source.m_TiltValid;
    m_CompensatedValid = source.m_CompensatedValid;
    m_CompensatedDeviationsValid = source.m_CompensatedDeviationsValid;
    m_TiltCheck = source.m_TiltCheck;
    m_TiltExceeded = source.m_TiltExceeded;
    m_Azimuth = source.m_Azimuth;
    m_AzimuthValid = source.m_AzimuthValid;
    m_ApplyDeclination = source.m_ApplyDeclination;
    m_DeclinationFromModel = source.m_DeclinationFromModel;
    m_UserDeclination = source.m_UserDeclination;
    m_CompassWarnings = source.m_CompassWarnings;
    m_SensorErrors = source.m_SensorErrors;
    m_MessageKind = source.m_MessageKind;
    m_Message = source.m_Message;
}

void G2DataPosition::Copy(G2DataPosition& destination, const G2DataPosition& source, int keepExtended)
{
    // Needed for the partial copy: its Reset would wipe the source before the fields are read if
    // both were the same record.
    if (&destination == &source)
        return;
    if (keepExtended == 0) {
        destination = source;
        return;
    }
    // The destination keeps its own extended fields here; those of the source are not taken over.
    destination.Reset(keepExtended);
    destination.m_FixTime = source.m_FixTime;
    destination.m_TimeSystem = source.m_TimeSystem;
    destination.m_Position = source.m_Position;
    destination.m_Grid = source.m_Grid;
    destination.m_AntennaHeight = source.m_AntennaHeight;
    destination.m_AntennaHeightKind = source.m_AntennaHeightKind;
    destination.m_Speed = source.m_Speed;
    destination.m_Course = source.m_Course;
    destination.m_SolutionType = source.m_SolutionType;
    destination.m_ReceiverSolutionCode = source.m_ReceiverSolutionCode;
    destination.m_CompensationStatus = source.m_CompensationStatus;
    for (int i = 0; i < 3; ++i)
        destination.m_Baseline[i] = source.m_Baseline[i];
    for (int i = 0; i < 9; ++i)
        destination.m_Covariance[i] = source.m_Covariance[i];
}

void G2DataPosition::SetPrecision(double latitude, double longitude, double height, int withDeviations,
                                  double sigmaLatitude, double sigmaLongitude, double sigmaHeight)
{
    m_Compensated.m_Latitude = latitude;
    m_Compensated.m_Longitude = longitude;
    m_Compensated.m_Height = height;
    // With any other value the old deviations stay in place, so readers must check
    // m_CompensatedDeviationsValid before using them.
    if (withDeviations == 1) {
        m_Compensated.m_SigmaLatitude = sigmaLatitude;
        m_Compensated.m_SigmaLongitude = sigmaLongitude;
        m_Compensated.m_SigmaHeight = sigmaHeight;
    }
    // Also keeps ComputeCompensatedPosition from replacing a point that was stored here directly.
    m_CompensatedValid = 1;
    m_CompensatedDeviationsValid = withDeviations;
}

void G2DataPosition::SetTilt(int mode, double angleX, double angleY, int check, double limit)
{
    m_TiltMode = mode;
    m_TiltAngleX = angleX;
    m_TiltAngleY = angleY;
    m_TiltCheck = check;
    m_TiltValid = 1;
    // The angles must be stored before this line, since GetTiltAngle reads them from the members.
    // A tilt equal to the limit already counts as exceeded; with check other than 1 no tilt does.
    m_TiltExceeded = check == 1 && GetTiltAngle() >= limit ? 1 : 0;
}

double G2DataPosition::GetTiltAngle() const
{
    // The two axis angles combine through the product of their cosines, not by adding: 3 and 4
    // degrees give acos(0.99620), about 4.9985 degrees, which stays just under a limit of 5.
    const double c = std::cos(m_TiltAngleX * kDegToRad) * std::cos(m_TiltAngleY * kDegToRad);
    // Rounding can take the product a hair outside [-1, 1].
    return std::acos(std::clamp(c, -1.0, 1.0)) * kRadToDeg;
}

double G2DataPosition::GetTiltDirection() const
{
    // atan2 gives -180 to 180, so the difference lies between 180 and 540 and one subtraction
    // brings it into [0, 360). Angles X = 5, Y = 0 give 360 - 90 = 270; X = -5, Y = 0 give 450,
    // hence 90. With no tilt at all the result is 0.
    double direction = 360.0 - std::atan2(m_TiltAngleX, m_TiltAngleY) * kRadToDeg;
    if (direction >= 360.0)
        direction -= 360.0;
    return direction;
}

// Stores the azimuth, corrected for declination when asked, within [0, 360). The declination
// settings must be in place before the call, and for the model also the solution type, fix time
// and position of the same epoch. When no declination can be had, the uncorrected azimuth is still
// stored but marked invalid.
void G2DataPosition::SetAzimuth(double azimuth)
{
    constexpr int kDeclinationBit = 2;
    int valid = 1;
    if (m_ApplyDeclination != 1) {
        m_CompassWarnings &= ~kDeclinationBit;
        m_SensorErrors &= ~kDeclinationBit;
    } else if (m_DeclinationFromModel != 1) {
        azimuth += m_UserDeclination;
        m_CompassWarnings &= ~kDeclinationBit;
        // The model needs a place, and types below 8 carry no position. The warning and error
        // flags keep their earlier state in this case.
        m_SensorErrors &= ~kDeclinationBit;
    } else if (static_cast<unsigned>(m_SolutionType) < 8u) {
        valid = 0;
    } else {
        const bool dated = m_FixTime.GetStatus() == COleDateTime::valid;
        // An invalid date reaches the model as -1, -1, -1, and its result code then decides what
        // happens.
        const int year = dated ? m_FixTime.GetYear() : -1;
        const int month = dated ? m_FixTime.GetMonth() : -1;
        const int day = dated ? m_FixTime.GetDay() : -1;
        // Stands in when the service supplies no model; being static, it is built only once.
        static const CMagneticModel none;
        const CMagneticModel* model = CoordsServices::Get().GetMagneticModel();
        if (!model)
            model = &none;
        double declination = 0.0;
        double second = 0.0;
        const int result = model->ComputeDeclination(year, month, day, m_Position.m_Latitude,
                                                     m_Position.m_Longitude, m_Position.m_Height, &declination,
                                                     &second);
        // 0 means the declination is usable, 1 raises the warning shown as expired, and any other
        // result raises the calculation error.
        if (result == 0) {
            azimuth += declination;
            m_CompassWarnings &= ~kDeclinationBit;
            m_SensorErrors &= ~kDeclinationBit;
        } else if (result == 1) {
            m_CompassWarnings |= kDeclinationBit;
            valid = 0;
        } else {
            m_SensorErrors |= kDeclinationBit;
            valid = 0;
        }
    }
    // Infinity or NaN would pass through fmod as NaN and spoil every later angle, so such input is
    // stored as an invalid 0.
    if (std::isfinite(azimuth)) {
        azimuth = std::fmod(azimuth, 360.0);
        // fmod keeps the sign of its input: -370 becomes -10 and then 350.
        if (azimuth < 0.0)
            azimuth += 360.0;
        // A tiny negative value such as -1e-15 rounds to exactly 360.0 when 360 is added, which
        // would break the half-open range.
        if (azimuth >= 360.0)
            azimuth -= 360.0;
    } else {
        azimuth = 0.0;
        valid = 0;
    }
    m_Azimuth = azimuth;
    m_AzimuthValid = valid;
}

void G2DataPosition::SetTime(const COleDateTime& time, int kind)
{
    // A time that is invalid or of unknown kind also discards the previous one, so the record
    // never pairs an old time with a new fix.
    if (time.GetStatus() != COleDateTime::valid || (kind != 1 && kind != 2)) {
        m_FixTime = G2GpsEpoch();
        m_TimeSystem = 0;
        return;
    }
    m_FixTime = time;
    if (kind == 1) {
        const int leap = CoordsServices::Get().GetLeapSeconds();
        // OLE dates count days, hence the division by 86400. With 18 leap seconds, 12:00:00 UTC is
        // stored as 12:00:18.
        m_FixTime.m_dt += leap / 86400.0;
    }
    // Both kinds end up as GPS time, because UTC has been converted by now.
    m_TimeSystem = 2;
}

void G2DataPosition::ClearBaselineCovariance()
{
    for (double& v : m_Baseline)
        v = 0.0;
    for (double& v : m_Covariance)
        v = 0.0;
}

void G2DataPosition::ComputeCompensatedPosition()
{
    // A ground point already present is kept, so after a new tilt or azimuth this does nothing
    // until the extended fields have been cleared.
    if (m_TiltValid != 1 || m_AzimuthValid != 1 || m_CompensatedValid != 0)
        return;
    const double tilt = GetTiltAngle() * kDegToRad;
    const double direction = GetTiltDirection();
    const double h = m_AntennaHeight;
    const double lever = h * std::sin(tilt);
    // A leaning pole reaches less far down than an upright one, and the difference is added to the
    // height: 2 m at 10 degrees gives 0.030 m, with a horizontal lever of 0.347 m.
    const double groundHeight = m_Position.m_Height + (1.0 - std::cos(tilt)) * h;
    // Both terms are below 360, so one subtraction is enough.
    double a = m_Azimuth + direction;
    if (a >= 360.0)
        a -= 360.0;
    // The ground point lies opposite to the lean. Azimuth 300 and direction 90 make 390, then 30,
    // and after the half turn 210: the offset is 0.5 of the lever to the west and 0.866 to the
    // south.
    a = (a + 180.0) * kDegToRad;
    const double east = std::sin(a) * lever;
    const double north = std::cos(a) * lever;
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    // A failed offset leaves no compensated position: a half-computed ground
    // point must never be used.
    if (CGPSPosition::MoveGeodetic(m_Position.m_Latitude, m_Position.m_Longitude, east, north, groundHeight,
                                     &latitude, &longitude, &height) != 1)
        return;
    // The offset yields no deviations, so the point is marked as having none.
    SetPrecision(latitude, longitude, height, 0, 0.0, 0.0, 0.0);
}

CString G2DataPosition::GetTimeSystemText(int inBrackets) const
{
    CString text = m_TimeSystem == 1 ? L"UTC" : (m_TimeSystem == 2 ? L"GPS" : L"");
    if (inBrackets && !text.IsEmpty())
        text = L"(" + text + L")";
    return text;
}

namespace {

struct BitText {
    int bit;
    const wchar_t* text;
};

// Yields one text even when several bits are set: later matches overwrite earlier ones, so the
// order of the table is the priority, lowest first. Bits missing from the table give an empty
// text.
CString TextOfBits(int bits, const BitText* table, std::size_t count, int singleLine)
{
    CString text;
    for (std::size_t i = 0; i < count; ++i)
        if (bits & table[i].bit)
            text = table[i].text;
    if (singleLine)
        text.Replace(L"\r\n", L" ");
    return text;
}

} // namespace

CString G2DataPosition::GetCompassWarningText(int singleLine) const
{
    // 8 stands after 0x10 on purpose of rank: with both bits set the text is Calibrate, not
    // Invalid.
    static const BitText kTexts[] = {{1, L"Unknown\r\nWarning"},
                                     {2, L"Declination\r\nExpired"},
                                     {4, L"Magnetic\r\nInterference"},
                                     {0x10, L"Invalid"},
                                     {8, L"Calibrate"}};
    return TextOfBits(m_CompassWarnings, kTexts, std::size(kTexts), singleLine);
}

CString G2DataPosition::GetSensorErrorText(int singleLine) const
{
    // Bits 2 and 0x20 together show the tilt text, since 0x20 comes later. A new entry's place
    // decides which texts it hides.
    static const BitText kTexts[] = {{1, L"Unknown\r\nError"},        {2, L"Declination\r\nCalc Error"},
                                     {4, L"Initialize\r\nIMU"},       {8, L"Invalid"},
                                     {0x10, L"Invalid\r\nGNSS"},      {0x20, L"Tilt Too\r\nLarge"},
                                     {0x40, L"Init IMU:\r\nRock"},    {0x80, L"Init IMU:\r\nStatic"},
                                     {0x100, L"Rotate\r\n90\u00b0"},  {0x200, L"Init IMU:\r\nShake"},
                                     {0x400, L"Init IMU:\r\nCalibrate"}};
    return TextOfBits(m_SensorErrors, kTexts, std::size(kTexts), singleLine);
}

// ---- Correction and statistics ----------------------------------------------------

void G2DataCorrection::SetBaselineLength(double dx, double dy, double dz)
{
    // The straight-line length of the vector: 3, 4 and 12 give 13.
    m_BaselineLength = std::sqrt(dx * dx + dy * dy + dz * dz);
    m_BaselineValid = 1;
}

void G2DataStatistics::Clear()
{
    // Saved first because the assignment below replaces the whole object, correction included.
    // Fields return to their declared initial values, so a new field needs only an initializer in
    // the class.
    const G2DataCorrection correction = m_Correction;
    *this = G2DataStatistics(ClearTag{});
    m_Correction = correction;
}

void G2DataStatistics::AddTiltSample(double angle)
{
    m_TiltPresent = 1;
    // The count before this sample is the weight of the old mean, so it must be read before the
    // increment. After 2 and 4 the mean is 3; a sample of 9 gives (2 * 3 + 9) / 3 = 5.
    const double n = static_cast<double>(m_TiltSamples);
    ++m_TiltSamples;
    // The maximum starts at 0, which suits angles from GetTiltAngle, as these are not negative.
    if (angle > m_TiltMaximum)
        m_TiltMaximum = angle;
    m_TiltMean = (n * m_TiltMean + angle) / (n + 1.0);
}

void G2DataStatistics::SetDepth(double depth, LPCTSTR status, int kind, double waterElevation)
{
    m_DepthPresent = 1;
    m_Depth = depth;
    m_DepthStatus = status ? status : L"";
    m_DepthKind = kind;
    m_WaterElevation = waterElevation;
}

// ---- Receiver state -------------------------------------------------------------------

void G2Data::Reset()
{
    m_Kind = G2_RECORD_POSITION;
    m_Position.Reset(0);
    m_Correction.Clear();
    m_Satellites.Reset();
    m_LBand.Reset();
    m_Radio.Reset();
}

namespace {

// Type 32 and everything from 0x800 up keep the baseline length; 8, 16, 64 or 0x400, for example,
// do not. The unsigned comparison puts negative types among the large ones.
bool KeepsBaseline(int solutionType)
{
    const unsigned type = static_cast<unsigned>(solutionType);
    return type >= 0x800u || type == 32u;
}

} // namespace

// Chosen for any source that is not const, and it may change that source. Pass a const reference
// when the source has to stay as it is.
void G2Data::CopyFrom(G2Data& source)
{
    if (!KeepsBaseline(source.m_Position.m_SolutionType))
        source.m_Correction.ClearBaselineLength();
    // The cast selects the const overload; without it this function would call itself without end.
    CopyFrom(static_cast<const G2Data&>(source));
}

void G2Data::CopyFrom(const G2Data& source)
{
    if (&source == this)
        return;
    // Every member is overwritten whole, which is what a reset followed by
    // the copy leaves.
    m_Kind = source.m_Kind;
    m_Position = source.m_Position;
    m_Correction = source.m_Correction;
    // A const source may still hold a length its type does not support, so the copy is cleared
    // here instead.
    if (!KeepsBaseline(source.m_Position.m_SolutionType))
        m_Correction.ClearBaselineLength();
    m_Satellites.Copy(source.m_Satellites, 0);
    m_LBand = source.m_LBand;
    m_Radio = source.m_Radio;
}

// Coordinates, fix time and correction data stay in the record, so readers must go by the solution
// type and not by the presence of a position.
void G2Data::SetNoSolution()
{
    m_Position.m_SolutionType = G2_SOLUTION_NONE;
    m_Position.m_ReceiverSolutionCode = -1;
    m_Satellites.m_Pdop = 0.0;
    m_Satellites.m_Hdop = 0.0;
    m_Satellites.m_Vdop = 0.0;
    m_Satellites.m_UsedCount = 0;
    m_Satellites.m_SecondCount = 0;
}

void G2Data::ApplyCorrectionAgeLimit(int requiredType, double maximumAge, int servicesA, int servicesB)
{
    const int type = m_Position.m_SolutionType;
    // An unknown age of -1 does not exceed a maximum of 0 or more, and written this way the test
    // also leaves the fix alone when the age is NaN.
    if (!(m_Correction.m_Age > maximumAge) || type == G2_SOLUTION_NONE)
        return;
    // The limit matters only when a differential, float or fixed solution is demanded; any other
    // requirement leaves the type unchanged.
    if (requiredType != G2_SOLUTION_DIFFERENTIAL && requiredType != G2_SOLUTION_FLOAT &&
        requiredType != G2_SOLUTION_FIXED)
        return;
    const bool serviceA = type == 0x100 || type == 0x200 || type == 0x400;
    const bool serviceB = type == 0x1000 || type == 0x2000 || type == 0x4000 || type == 0x10000 ||
                          type == 0x20000 || type == 0x40000;
    // Each switch protects only its own group of types: 0x200 is kept by servicesA, 0x2000 by
    // servicesB.
    if ((serviceA && servicesA == 1) || (serviceB && servicesB == 1))
        return;
    // With a maximum of 10 s, a fixed solution aged 12 s becomes type 16. KeepsBaseline rejects
    // that type, so the next CopyFrom drops the baseline length as well.
    m_Position.m_SolutionType = G2_SOLUTION_AGED;
}

void G2Data::MakeStatistics(G2DataStatistics& out) const
{
    // Wipes tilt, depth and grid values too, so AddTiltSample and SetDepth have to come after this
    // call. The correction survives Clear and is overwritten further down.
    out.Clear();
    out.m_EpochCount = 1;
    out.m_Position = m_Position.m_Position;
    out.m_AntennaHeight = m_Position.m_AntennaHeight;
    out.m_AntennaHeightKind = m_Position.m_AntennaHeightKind;
    out.m_AntennaValid = 1;
    for (int i = 0; i < 3; ++i)
        out.m_Baseline[i] = m_Position.m_Baseline[i];
    for (int i = 0; i < 9; ++i)
        out.m_Covariance[i] = m_Position.m_Covariance[i];
    // With a single epoch, the maximum PDOP, the minimum satellite count and both ends of the time
    // span are simply this epoch's values.
    out.m_PdopMax = m_Satellites.m_Pdop;
    out.m_Hdop = m_Satellites.m_Hdop;
    out.m_Vdop = m_Satellites.m_Vdop;
    out.m_SatellitesMin = m_Satellites.m_UsedCount;
    out.m_SolutionType = m_Position.m_SolutionType;
    out.m_ReceiverSolutionCode = m_Position.m_ReceiverSolutionCode;
    out.m_Correction = m_Correction;
    out.m_PostProcessingStarted = 0;
    out.m_RealTimeValid = 1;
    out.m_PostProcessingValid = 0;
    out.m_StartTime = m_Position.m_FixTime;
    out.m_EndTime = m_Position.m_FixTime;
}
