// The ZEMB driver's tilt and compass sensor: the raw readings of sensor
// frame 117 turned into the pole's two tilt angles and a magnetic heading,
// the level calibration the receiver runs and the magnetometer calibration
// whose extremes the driver collects.
#include "G2ZEMB.h"

#include <cmath>

namespace {

constexpr double kTiltDegrees = 57.295779513082195;
constexpr double kTiltRadians = 0.017453292519943334;

int TiltLe16(const BYTE* f, int at)
{
    return f[at] | (f[at + 1] << 8);
}

int TiltSignedLe16(const BYTE* f, int at)
{
    return int(static_cast<std::int16_t>(TiltLe16(f, at)));
}

int TiltSignedBe16(const BYTE* f, int at)
{
    return int(static_cast<std::int16_t>((f[at] << 8) | f[at + 1]));
}

// asin of (reading - 1024) / scale in degrees; false when it has none.
bool TiltAngle(int reading, int scale, double& degrees)
{
    if (scale == 0)
        return false;
    const double ratio = (reading - 1024) / double(scale);
    if (!(ratio >= -1.0 && ratio <= 1.0))
        return false;
    degrees = std::asin(ratio) * kTiltDegrees;
    return true;
}

void TiltPutLe16(BYTE* out, int value)
{
    out[0] = BYTE(value & 0xFF);
    out[1] = BYTE((value >> 8) & 0xFF);
}

}   // namespace

bool G2ZEMB::ParseSensorFrame(const BYTE* f, int length)
{
    if (!f || length < 29)
        return false;
    const int a1 = TiltLe16(f, 5), b1 = TiltLe16(f, 7), s = TiltLe16(f, 11), a2 = TiltLe16(f, 13),
              b2 = TiltLe16(f, 15);
    const int m1 = TiltSignedBe16(f, 17), m2 = TiltSignedBe16(f, 19), m3 = TiltSignedBe16(f, 21);
    const int o1 = TiltSignedLe16(f, 23), o3 = TiltSignedLe16(f, 25), o2 = TiltSignedLe16(f, 27);
    // A frame whose readings give no angle (scale 0, a ratio outside -1 to
    // 1) is skipped rather than published as NaN.
    double pa1 = 0, pa2 = 0, qb1 = 0, qb2 = 0;
    if (!TiltAngle(a1, s, pa1) || !TiltAngle(a2, s, pa2) || !TiltAngle(b1, s, qb1) || !TiltAngle(b2, s, qb2))
        return false;
    const double p = pa1 - pa2;
    const double q = qb1 - qb2;
    m_TiltCompass.AddSample(m1, m3, m2);

    const double qr = -q * kTiltRadians, pr = -p * kTiltRadians;
    const double c1 = m1 - o1, c2 = m2 - o2, c3 = m3 - o3;
    const double y = std::sin(qr) * c2 + std::cos(qr) * c1;
    const double x = -c3 * std::cos(pr) + std::sin(qr) * std::sin(pr) * c1 - std::cos(qr) * std::sin(pr) * c2;
    const double heading = 180.0 - std::atan2(x, y) * kTiltDegrees;

    const auto profile = Profile();
    const unsigned model = profile ? profile->Model : 0;
    const int reject = profile ? profile->Tilt.TiltReject : 0;
    const double limit = profile ? profile->Tilt.TiltRejectValue : 0.0;
    const int check = reject == 1 && !IsTiltOffsetScreenActive() ? 1 : 0;
    G2DataPosition& pos = m_WorkingData.m_Position;
    if (model == 0x20010)
        pos.SetTilt(1, -q, p, check, limit);
    else
        pos.SetTilt(1, p, q, check, limit);
    // The declination settings go in first, so that this frame's azimuth
    // already applies them.
    pos.m_ApplyDeclination = 1;
    pos.m_DeclinationFromModel = profile ? profile->Tilt.MagneticDeclinationComputed : 1;
    pos.m_UserDeclination = profile ? profile->Tilt.MagneticDeclinationValue : 0.0;
    pos.SetAzimuth(profile && profile->Tilt.Enable == 1 ? heading - 90.0 : heading);
    CommitPosition(0, 1);
    return true;
}

int G2ZEMB::IsTiltAvailable()
{
    const auto profile = Profile();
    return profile && profile->Mode == 4 && IsBubbleModel(profile->Model) ? 1 : 0;
}

int G2ZEMB::HasTiltSensor()
{
    return IsBubbleModel(ModelCode()) ? 1 : 0;
}

int G2ZEMB::CalibrateLevel()
{
    if (!IsBubbleModel(ModelCode()))
        return 0;
    return SendControlPacket(118, nullptr, 0);
}

int G2ZEMB::CalibrateMagnetometer()
{
    m_TiltCompass.Reset();
    m_TiltCompass.SetCollecting(1);
    return 1;
}

int G2ZEMB::CancelMagnetometerCalibration(int a, int b)
{
    (void)a;
    (void)b;
    m_TiltCompass.SetCollecting(0);
    return 1;
}

int G2ZEMB::FinishMagnetometerCalibration(int a, int b)
{
    (void)a;
    (void)b;
    if (!IsBubbleModel(ModelCode()))
        return 0;
    m_TiltCompass.SetCollecting(0);
    int range[6] = {};
    if (!m_TiltCompass.GetRanges(range[0], range[1], range[2], range[3], range[4], range[5]))
        return 0;
    // Each extreme goes as a 16-bit value; the centres are truncated
    // toward zero.
    int cut[6];
    for (int i = 0; i < 6; ++i)
        cut[i] = int(static_cast<std::int16_t>(range[i]));
    const int values[9] = {int((cut[0] + cut[1]) * 0.5), int((cut[2] + cut[3]) * 0.5), int((cut[4] + cut[5]) * 0.5),
                           cut[1], cut[0], cut[3], cut[2], cut[5], cut[4]};
    BYTE payload[18];
    for (int i = 0; i < 9; ++i)
        TiltPutLe16(payload + 2 * i, values[i]);
    return SendControlPacket(120, payload, 18);
}
