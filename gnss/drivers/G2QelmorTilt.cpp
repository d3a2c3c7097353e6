// The Qelmor driver's tilt and compass sensor: its output switched with the
// position output, the level and magnetometer calibrations the receiver runs
// with a progress from the time since they started, and the sensor's "$$KB"
// replies (tilt angles and azimuth, calibration date, calibration end).
#include "G2Qelmor.h"

#include "LinkClock.h"

namespace {

int TiltBe16(const BYTE* f, int at)
{
    return (f[at] << 8) | f[at + 1];
}

// The calibration date in the tilt-compass record's eight words.
enum : int {
    CAL_DATE_VALID = 0, CAL_YEAR, CAL_MONTH, CAL_DAY, CAL_TIME_VALID, CAL_HOUR, CAL_MINUTE, CAL_SECOND
};

}   // namespace

int G2Qelmor::IsTiltAvailable()
{
    const auto profile = Profile();
    return profile && profile->Mode == 4 && IsTiltModel(profile->Model) ? 1 : 0;
}

int G2Qelmor::HasTiltSensor()
{
    return IsTiltModel(ModelCode()) ? 1 : 0;
}

void G2Qelmor::SendTiltCommand(int kind, int value)
{
    if (kind == 2 || kind == 3) {
        m_LevelCalibrating = kind == 2 ? 1 : 0;
        m_MagneticCalibrating = kind == 3 ? 1 : 0;
        (kind == 2 ? m_LevelProgress : m_MagneticProgress) = 1;
        m_CalibrationStart = m_pClock->Now();
    }
    if (!IsTiltModel(ModelCode()))
        return;
    const BYTE body[2] = {BYTE(kind), BYTE(value)};
    WriteOwnFrame("KB", body, 2);
}

int G2Qelmor::CalibrateLevel()
{
    SendTiltCommand(2, 0);
    return 1;
}

int G2Qelmor::CalibrateMagnetometer()
{
    SendTiltCommand(3, 0);
    return 1;
}

// No cancel frame is known for this receiver: a cancel ends the driver's
// bookkeeping only.
int G2Qelmor::CancelLevelCalibration(int a, int b)
{
    (void)a;
    (void)b;
    m_LevelCalibrating = 0;
    m_LevelProgress = 0;
    return 1;
}

int G2Qelmor::CancelMagnetometerCalibration(int a, int b)
{
    (void)a;
    (void)b;
    m_MagneticCalibrating = 0;
    m_MagneticProgress = 0;
    return 1;
}

int G2Qelmor::GetLevelCalibrationProgress(int& percent, int& timedOut)
{
    (void)timedOut;
    const int running = m_LevelCalibrating.load();
    percent = running ? m_LevelProgress.load() : 100;
    return running;
}

int G2Qelmor::GetMagnetometerCalibrationProgress(int& percent, int& timedOut)
{
    (void)timedOut;
    const int running = m_MagneticCalibrating.load();
    percent = running ? m_MagneticProgress.load() : 100;
    return running;
}

void G2Qelmor::UpdateCalibrationProgress()
{
    const int level = m_LevelCalibrating.load(), magnetic = m_MagneticCalibrating.load();
    if (!level && !magnetic)
        return;
    const int seconds = int((m_pClock->Now() - m_CalibrationStart.load()) / 1000);
    const int levelPercent = seconds * 20;
    const int magneticPercent = seconds * 100 / 140;
    if (level && levelPercent != 0)
        m_LevelProgress = levelPercent;
    if (magnetic && magneticPercent != 0)
        m_MagneticProgress = magneticPercent;
}

int G2Qelmor::ParseTiltReply(const BYTE* f, int length, int& verdict)
{
    if (!f || length < 9)
        return 0;
    const int n = f[4] | (f[5] << 8);
    if (length < n + 9)
        return 0;
    if (n == 1) {
        m_LevelCalibrating = 0;
        m_MagneticCalibrating = 0;
        return 0;
    }
    if (n == 7) {
        int* date = m_TiltCompass.m_Further;
        date[CAL_DATE_VALID] = 1;
        date[CAL_YEAR] = f[6] | (f[7] << 8);
        date[CAL_MONTH] = f[8];
        date[CAL_DAY] = f[9];
        date[CAL_TIME_VALID] = 1;
        date[CAL_HOUR] = f[10];
        date[CAL_MINUTE] = f[11];
        date[CAL_SECOND] = f[12];
        verdict = VERDICT_ACK;
        return 1;
    }
    if (n != 8)
        return 0;
    // The two sign bytes have opposite senses.
    double first = TiltBe16(f, 10) * 0.01;
    if (f[9] != 0)
        first = -first;
    double second = TiltBe16(f, 7) * 0.01;
    if (f[6] == 0)
        second = -second;
    const auto profile = Profile();
    const int check = profile && profile->Tilt.TiltReject == 1 && !IsTiltOffsetScreenActive() ? 1 : 0;
    const double limit = profile ? profile->Tilt.TiltRejectValue : 0.0;
    G2DataPosition& position = m_WorkingData.m_Position;
    position.SetTilt(1, first, second, check, limit);
    position.SetAzimuth(TiltBe16(f, 12) * 0.01);
    // The declination settings for the azimuths that follow.
    position.m_ApplyDeclination = AppliesDeclinationInternally() == 0 ? 1 : 0;
    position.m_DeclinationFromModel = profile ? profile->Tilt.MagneticDeclinationComputed : 1;
    position.m_UserDeclination = profile ? profile->Tilt.MagneticDeclinationValue : 0.0;
    CommitPosition(0, 1);
    return 0;
}
