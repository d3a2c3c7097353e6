// The extended SET/GET receivers' satellite-delivered services (the
// Vorastel service and the Atlas L-band service with its aRTK mode), the
// datum shift Atlas positions need, the two RTK options of Hemisphere
// boards, and the tilt or level sensor: its kind, the pose and inertial
// lines that come with every fix, and the level calibration.
#include "G2Kestrin2.h"

#include "GPSConfig.h"
#include "GPSPosition.h"
#include "LinkClock.h"
#include "WinTime.h"

#include <cmath>

using namespace kestrin2;

namespace {

// Radians in one arcsecond. The profile's rotations and rotation rates are multiplied by it before
// they go to the Helmert routine.
constexpr double kArcSecond = 4.848136811095371e-06;
constexpr double kRadToDeg = 57.29577951308232;

CString K2SField(LPCTSTR line, int n)
{
    CString out;
    G2ReplyFields::GetField(line, n, out);
    return out;
}

// The result starts at 0, so a field from which GetFieldDouble stores nothing reads as 0. Callers
// cannot tell that from a real zero.
double K2SDouble(LPCTSTR line, int n)
{
    double value = 0;
    G2ReplyFields::GetFieldDouble(line, n, value);
    return value;
}

int K2SInt(LPCTSTR line, int n)
{
    int value = 0;
    G2ReplyFields::GetFieldInt(line, n, value);
    return value;
}

}   // namespace

namespace kestrin2 {

const wchar_t* LBandStatusText(int code)
{
    // The order of the texts is the rule here: a text's index is the status code, so 12 gives
    // "aRTK Atlas converged". A new text must go at the end, and the bound of 16 below must grow
    // with it. Any code outside 0 to 15 gives "Unknown".
    static const wchar_t* const kTexts[] = {L"No fix",
                                            L"Fix 2D (no diff)",
                                            L"Fix 3D (no diff)",
                                            L"Fix 2D (with diff)",
                                            L"Fix 3D (with diff)",
                                            L"RTK float",
                                            L"RTK integer fixed",
                                            L"RTK float (SureFix)",
                                            L"RTK integer fixed (SureFix)",
                                            L"RTK SureFix",
                                            L"aRTK integer fixed",
                                            L"aRTK float",
                                            L"aRTK Atlas converged",
                                            L"aRTK Atlas un-converged",
                                            L"Atlas converged",
                                            L"Atlas un-converged"};
    return code >= 0 && code < 16 ? kTexts[code] : L"Unknown";
}

SensorFlags SensorFlagsOf(const CString& value)
{
    if (value == L"E-BUBBLE")
        return {0, 1, 1, 0};
    // The one match by prefix: any model name that begins with SENSOR lands here, while the others
    // must match in full. A name that matches nothing gets zeroed flags, which also switches off
    // the compensation branch of ParsePoseLine.
    if (value.Left(6) == L"SENSOR")
        return {1, 1, 1, 0};
    if (value == L"TILT-SURVEY3")
        return {1, 1, 0, 1};
    if (value == L"TILT-SURVEY")
        return {1, 1, 1, 0};
    return {};
}

void ApplyBuiltInServiceDatum(double epoch, double& x, double& y, double& z)
{
    G2Base::ApplyHelmertWithRates(2010.0, 0.0531, 0.0503, -0.0765, 0.0001, 0.0001, -0.0018, -8.246680715673226e-09,
                                  -4.9887327786171364e-08, 8.06342114421382e-08, -2.3755870374367316e-09,
                                  3.839724354387534e-09, 2.14e-09, -3.92699081698725e-10, 8e-11, 0, epoch, x, y, z);
}

}   // namespace kestrin2

// ---- L-band and Vorastel services ----

int G2Kestrin2::QueryLBandInfo()
{
    // Without a configuration the link bits are 0, so nothing is sent and the call still reports
    // success, as it does for a model without bit 0x1000.
    const int links = m_pConfig ? m_pConfig->CopyActiveModel().LinkModes : 0;
    if (!(links & 0x1000))
        return 1;
    int failed = 0;
    // All three queries go out even when one fails. The answers land in the working data through
    // StoreServiceKey.
    for (const char* line : {"GET,VORASTEL.STATUS", "GET,VORASTEL.INFO.SUBSCRIPTION", "GET,VORASTEL.INFO.EXPIRE_DATE"})
        failed += SendLine(line, 15) != 0;
    return failed == 0 ? 1 : 0;
}

int G2Kestrin2::SetLBandService()
{
    // The Atlas bits are tested first, so a model that also has 0x1000 gets the L-band lines and
    // not the Vorastel one. A model with neither succeeds without any command.
    const int links = m_pConfig ? m_pConfig->CopyActiveModel().LinkModes : 0;
    // Slot 2 of m_Value2 holds the service switch and slot 0 the aRTK switch. StoreServiceKey
    // fills the same two slots from the receiver's answers, so the indexes must stay in step.
    const bool on = m_LBandConfig.m_Value2[2] == 1;
    if (links & (0x40 | 0x8000 | 0x10000)) {
        SendLine(on ? "SET,LBAND.ENABLE,YES" : "SET,LBAND.ENABLE,NO");
        const bool artk = m_LBandConfig.m_Value2[0] == 1;
        // The RTK timeout depends on aRTK: 6 with it, 30 without. Both values are written out, so
        // switching aRTK off also puts the longer timeout back.
        SendLine(artk ? "SET,GPS.RTKTIMEOUT,6" : "SET,GPS.RTKTIMEOUT,30");
        SendBoardCommand("$JAGE,1200");
        SendLine(artk ? "SET,GPS.ARTK,ENABLE" : "SET,GPS.ARTK,DISABLE");
        return 1;
    }
    if (links & 0x1000)
        return SendLine(on ? "SET,VORASTEL.ENABLE,YES" : "SET,VORASTEL.ENABLE,NO") == 0 ? 1 : 0;
    return 1;
}

int G2Kestrin2::GetLBandService()
{
    const int links = m_pConfig ? m_pConfig->CopyActiveModel().LinkModes : 0;
    // Same tests in the same order as SetLBandService, so the switch read back is the one that was
    // written. The values arrive in m_LBandConfig through StoreServiceKey, not through the return
    // value.
    if (links & (0x40 | 0x8000 | 0x10000)) {
        SendLine("GET,LBAND.ENABLE");
        SendLine("GET,GPS.ARTK");
        return 1;
    }
    if (links & 0x1000)
        return SendLine("GET,VORASTEL.ENABLE") == 0 ? 1 : 0;
    return 1;
}

void G2Kestrin2::StoreServiceKey(const CString& key, const CString& value)
{
    G2DataLBandInfo& info = m_WorkingData.m_LBand;
    // Three service names share one switch, since a receiver is asked about only one of them at a
    // time. Any value but YES counts as off.
    if (key == L"LBAND.ENABLE" || key == L"RTX.ENABLE" || key == L"VORASTEL.ENABLE")
        m_LBandConfig.m_Value2[2] = value == L"YES" ? 1 : 0;
    else if (key == L"GPS.ARTK")
        m_LBandConfig.m_Value2[0] = value == L"ENABLE" ? 1 : 0;
    else if (key == L"VORASTEL.STATUS")
        info.m_T1 = value;
    else if (key == L"VORASTEL.INFO.PAC")
        info.m_T2 = value;
    else if (key == L"VORASTEL.INFO.SUBSCRIPTION")
        info.m_T3 = value;
    else if (key == L"VORASTEL.INFO.EXPIRE_DATE")
        info.m_T4 = value;
    else if (key == L"GPS.RTKFIXMODE")
        m_RtkOptionState = value == L"SUREFIX" ? 1 : 0;
    else if (key == L"GPS.RTKQUALITYLEVEL")
        m_RtkOptionState = value == L"EXTRA_SAFE" ? 1 : 0;
    else if (key == L"SENSOR.INFO.MODEL")
        m_Sensor = SensorFlagsOf(value);
}

void G2Kestrin2::ParseLBandLine(const CString& line)
{
    G2DataLBandInfo& info = m_WorkingData.m_LBand;
    // The field is scaled by a million before it is stored: 1545.5 becomes 1545500000.
    info.m_D1 = K2SDouble(line, 2) * 1000000.0;
    info.m_T2 = K2SField(line, 3);
    info.m_I1 = K2SInt(line, 4);
    info.m_I2 = K2SInt(line, 5);
    const int code = K2SInt(line, 6);
    info.m_I5 = code;
    info.m_I3 = K2SInt(line, 7);
    info.m_I4 = K2SInt(line, 8);
    // Shares this text with the VORASTEL.STATUS answer, so whichever arrives later is the one
    // shown.
    info.m_T1 = LBandStatusText(code);
    // Only the four Atlas codes, 12 to 15, ask for the datum shift. The aRTK fixes 10 and 11 and
    // the plain RTK codes leave it off.
    m_DatumShift = code >= 12 && code <= 15 ? 1 : 0;
}

// Shifts the position in place by way of Cartesian coordinates. The three arguments stay as they
// were if the mode is neither 2 nor 7, if no converter is active, or if either conversion fails.
void G2Kestrin2::ApplyServiceDatum(double& latitude, double& longitude, double& height)
{
    const auto profile = Profile();
    const auto& d = profile->LBandDatum;
    if (d.DatumTransMode != 2 && d.DatumTransMode != 7)
        return;
    CGPSPosition* convert = CGPSPosition::GetActive();
    double x = 0, y = 0, z = 0;
    if (!convert || convert->GeodeticToCartesian(latitude, longitude, height, &x, &y, &z) != 1)
        return;
    const COleDateTime today = COleDateTime::GetCurrentTime();
    // The epoch is a decimal year taken from the clock's date: day 73 of 2023 gives 2023.2. The
    // transformation needs it because its parameters change with time from their reference year.
    const double epoch = today.GetYear() + GetDayOfYear(today) / 365.0;
    // Mode 7 takes the built-in parameters, mode 2 those the user entered in the profile.
    if (d.DatumTransMode == 7) {
        ApplyBuiltInServiceDatum(epoch, x, y, z);
    } else {
        // Profile units are brought to the routine's here: translations are multiplied by 0.001,
        // rotations go from arcseconds to radians, and scale is in parts per 1e9. A translation of
        // 53.1 is passed as 0.0531.
        ApplyHelmertWithRates(d.DatumRefYear, d.DatumTransX * 0.001, d.DatumTransY * 0.001, d.DatumTransZ * 0.001,
                              d.DatumTransXRate * 0.001, d.DatumTransYRate * 0.001, d.DatumTransZRate * 0.001,
                              d.DatumTransRx * kArcSecond, d.DatumTransRy * kArcSecond, d.DatumTransRz * kArcSecond,
                              d.DatumTransRxRate * kArcSecond, d.DatumTransRyRate * kArcSecond,
                              d.DatumTransRzRate * kArcSecond, d.DatumTransScale * 1e-9,
                              d.DatumTransScaleRate * 1e-9, 0, epoch, x, y, z);
    }
    // Results go to locals first, so a failed conversion back cannot leave the caller with a
    // half-changed position.
    double lat = 0, lon = 0, h = 0;
    if (convert->CartesianToGeodetic(x, y, z, &lat, &lon, &h) == 1) {
        latitude = lat;
        longitude = lon;
        height = h;
    }
}

// ---- RTK options ----

int G2Kestrin2::SetRtkFixModeSureFix() { return SendLine("set,gps.rtkfixmode,surefix") == 0 ? 1 : 0; }
int G2Kestrin2::SetRtkFixModeNormal() { return SendLine("set,gps.rtkfixmode,normal") == 0 ? 1 : 0; }
int G2Kestrin2::SetRtkQualityExtraSafe() { return SendLine("set,gps.rtkqualitylevel,extra_safe") == 0 ? 1 : 0; }
int G2Kestrin2::SetRtkQualityNormal() { return SendLine("set,gps.rtkqualitylevel,normal") == 0 ? 1 : 0; }

// The return value is the stored option state, 1 for SUREFIX and 0 otherwise, and not a success
// code as in the setters above.
int G2Kestrin2::GetRtkFixMode()
{
    SendLine("get,gps.rtkfixmode");
    return m_RtkOptionState;
}

int G2Kestrin2::GetRtkQuality()
{
    SendLine("get,gps.rtkqualitylevel");
    return m_RtkOptionState;
}

// ---- Level calibration ----

int G2Kestrin2::CalibrateLevel()
{
    const int passed = SendLine("SET,SENSOR.CALIBRATE.LEVEL") == 0;
    // The start time is taken whether or not the command passed, and GetLevelCalibrationProgress
    // counts from it. That method is meaningful only after this one has run.
    m_LevelStart = m_pClock->Now();
    return passed ? 1 : 0;
}

int G2Kestrin2::GetLevelCalibrationProgress(int& percent, int& timedOut)
{
    (void)timedOut;
    // Progress is worked out from elapsed time alone; the receiver is not asked. At 0.02 per clock
    // unit, 2500 units give 50 percent and 5000 give 100. While it is below 100 the method returns
    // 1.
    percent = int((m_pClock->Now() - m_LevelStart) * 0.02);
    if (percent < 100)
        return 1;
    SendLine("SET,SENSOR.CALIBRATE.LEVEL");
    return 0;
}

// ---- Pole tilt and the inertial sensor ----

void G2Kestrin2::FillTilt(G2DataPosition& pos, int kind, double a, double b)
{
    const auto profile = Profile();
    // While the tilt offset screen is active the reject check is turned off, so readings beyond
    // the profile's limit still come through there.
    const int check = IsTiltOffsetScreenActive() ? 0 : profile->Tilt.TiltReject;
    pos.SetTilt(kind, a, b, check, profile->Tilt.TiltRejectValue);
}

void G2Kestrin2::ParsePoseLine(const CString& received)
{
    CString line = received;
    // The checksum mark becomes a comma, so that the last data field does not carry the checksum
    // with it when it is read as a number.
    line.Replace(L"*", L",");
    const double offset = K2SDouble(line, 11) == 1.0 ? 0.0 : 180.0;
    const unsigned model = ModelCode();
    // These two models have the tilt axes exchanged: field 3, with its sign reversed, takes the
    // place of field 4, and field 4 that of field 3. Everything below works on a and b and need
    // not know the model.
    const bool swapped = model == 0x02000008 || model == 0x00020008;
    const double a = swapped ? -K2SDouble(line, 3) : K2SDouble(line, 4);
    const double b = swapped ? K2SDouble(line, 4) : K2SDouble(line, 3);
    const double heading = K2SDouble(line, 6);
    const int status = K2SInt(line, 8);
    G2DataPosition& pos = m_WorkingData.m_Position;
    const auto profile = Profile();
    const bool compensation = m_Sensor.TiltCompensation == 1;
    if (compensation) {
        // The error bit lives in the working data from one line to the next, so it must be cleared
        // here as well as set. It goes up only when the status is not 1 and the profile has tilt
        // enabled.
        if (status != 1 && profile->Tilt.Enable == 1)
            pos.m_SensorErrors |= 0x4;
        else
            pos.m_SensorErrors &= ~0x4;
    }
    FillTilt(pos, 1, a, b);
    if (compensation) {
        pos.m_DeclinationFromModel = AppliesDeclinationInternally() == 0 ? 1 : 0;
        pos.m_ApplyDeclination = profile->Tilt.MagneticDeclinationComputed;
        pos.m_UserDeclination = profile->Tilt.MagneticDeclinationValue;
        // atan2 gives -180 to 180, so this starts between 180 and 540 and fmod brings it below
        // 360. With a = 1 and b = 0 the direction is 270; a heading of 100 and an offset of 180
        // then give an azimuth of 100 - 270 + 180 = 10.
        double direction = 360.0 - std::atan2(a, b) * kRadToDeg;
        direction = std::fmod(direction, 360.0);
        if (direction < 0)
            direction += 360.0;
        pos.SetAzimuth(heading - direction + offset);
    } else {
        // Without compensation there is no usable azimuth, so the values of an earlier line are
        // wiped rather than left to be committed with this one.
        pos.m_ApplyDeclination = 0;
        pos.m_DeclinationFromModel = 0;
        pos.m_UserDeclination = 0;
        pos.m_Azimuth = 0;
        pos.m_AzimuthValid = 0;
    }
    CommitPosition(0, 1);
}

void G2Kestrin2::ParseInertialLine(const CString& line)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    const auto profile = Profile();
    const double lat = K2SDouble(line, 3), lon = K2SDouble(line, 4), h = K2SDouble(line, 5);
    CString bitsText = K2SField(line, 21);
    // Field 21 is a decimal number read as a bit set. Bit 0x2 decides whether the inertial
    // position and azimuth may be used.
    const unsigned bits = unsigned(std::strtoul(bitsText.ToUtf8().c_str(), nullptr, 10));
    const bool inertialMode = profile->Tilt.Mode == 1;
    pos.m_CompassWarnings = 0;
    if (bits & 0x2) {
        m_InertialPosition = inertialMode ? 1 : 0;
    } else {
        m_InertialPosition = 0;
        if (inertialMode) {
            // The other bits are sorted into two warnings, and both can be raised together: a
            // field of 17 is 0x1 plus 0x10, which gives 0x4 and 0x10. They are looked at only in
            // inertial mode and when bit 0x2 is missing.
            if (bits & (0x1 | 0x4 | 0x40 | 0x200 | 0x400))
                pos.m_CompassWarnings |= 0x4;
            if (bits & (0x8 | 0x10 | 0x20 | 0x80 | 0x100))
                pos.m_CompassWarnings |= 0x10;
        }
    }
    FillTilt(pos, 2, K2SDouble(line, 10), K2SDouble(line, 9));
    if (bits & 0x2) {
        pos.SetAzimuth(K2SDouble(line, 11) + 180.0);
    } else {
        pos.m_Azimuth = 0;
        pos.m_AzimuthValid = 0;
    }
    // Only now does the line's position replace the one in the working data. The baseline is
    // recomputed last because it takes the working data, which must already hold the new
    // coordinates.
    if (m_InertialPosition == 1) {
        const double antenna = AntennaHeightOf(1);
        pos.m_Position.m_Latitude = lat;
        pos.m_Position.m_Longitude = lon;
        pos.m_Position.m_Height = h;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        pos.SetPrecision(lat, lon, h, 0, 0, 0, 0);
        kestrin::UpdateBaseline(m_WorkingData, m_WorkingData.m_Correction.m_StationPosition, LinkOn());
    }
    CommitPosition(0, 1);
}
