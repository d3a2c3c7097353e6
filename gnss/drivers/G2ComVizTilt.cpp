// The ComViz tilt and IMU operations: the tilt kinds of the model, the INS
// calibration with its raised solution rates and their restore thread, the
// level and magnetic calibrations, and the calibration date.
#include "G2ComViz.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LoadStr.h"

namespace {

constexpr UINT IDS_RESET_CALIBRATION = 72103;

}   // namespace

bool IsLaterDateTime(const COleDateTime* first, const COleDateTime* second)
{
    if (!first || !second)
        return false;
    if (first->GetStatus() != COleDateTime::valid || second->GetStatus() != COleDateTime::valid)
        return false;
    return *first > *second;
}

int G2ComViz::HasTilt()
{
    return Rover() && m_ImuModel.load() == 1 ? 1 : 0;
}

int G2ComViz::CompensatesTiltInternally()
{
    return HasTilt();
}

int G2ComViz::SetTilt(int on)
{
    const int result = SendLine(on == 1 ? "set insrtk on" : "set insrtk off") == 0 ? 1 : 0;
    if (m_FixedRateModel.load() == 1)
        m_InsActive = on;
    return result;
}

int G2ComViz::GetTilt(int& on)
{
    on = m_InsActive.load();
    return 1;
}

int G2ComViz::HasMagnetometerCalibration()
{
    return m_ImuModel.load() == 1 ? 1 : 0;
}

CString G2ComViz::GetStartCalibrationCaption()
{
    return SharedStartCalibrationCaption();
}

CString G2ComViz::GetCancelCalibrationCaption()
{
    return CString(CLoadStr(IDS_RESET_CALIBRATION));
}

void G2ComViz::SetCalibrationRates(int restore)
{
    if (restore == 0) {
        if (m_FixedRateModel.load() != 1) {
            SendLine("set cpufreq 624");
            SendLine("set pvtfreq 5");
            SendLine("set rtkfreq 5");
        }
        m_HighRateActive = 1;
        return;
    }
    SendRateCommands(RateCode(), nullptr);
    m_HighRateActive = 0;
}

void G2ComViz::RestoreRatesAsync()
{
    // One restore thread at a time: while one runs, a further request
    // (another state-4 log) has nothing to add. A finished thread is joined
    // before the next starts; the destructor joins the last.
    if (m_HighRateActive.load() != 1)
        return;
    std::lock_guard<std::mutex> lock(m_RestoreLock);
    if (m_RestoreRunning.load())
        return;
    if (m_RestoreThread.joinable())
        m_RestoreThread.join();
    m_RestoreRunning = true;
    ++m_RestoreThreadsStarted;
    m_RestoreThread = std::thread([this] {
        SetCalibrationRates(1);
        m_RestoreRunning = false;
    });
}

void G2ComViz::JoinRestoreThread()
{
    std::lock_guard<std::mutex> lock(m_RestoreLock);
    if (m_RestoreThread.joinable())
        m_RestoreThread.join();
}

int G2ComViz::StartImuCalibration()
{
    CString none;
    SetAntenna(none);
    SetCalibrationRates(0);
    return SendLine("insrtk init") == 0 ? 1 : 0;
}

int G2ComViz::CancelImuCalibration()
{
    RestoreRatesAsync();
    return SendLine("insrtk reset") == 0 ? 1 : 0;
}

void G2ComViz::SetCalibrationDates(const COleDateTime& first, const COleDateTime& second)
{
    std::lock_guard<std::mutex> lock(m_DateLock);
    m_CalibrationDate1 = first;
    m_CalibrationDate2 = second;
}

int G2ComViz::GetCalibrationDate(int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    (void)hour;
    (void)minute;
    (void)second;
    if (CompensatesTiltInternally() == 1)
        return 0;
    COleDateTime date;
    {
        std::lock_guard<std::mutex> lock(m_DateLock);
        date = IsLaterDateTime(&m_CalibrationDate2, &m_CalibrationDate1) ? m_CalibrationDate2 : m_CalibrationDate1;
    }
    SYSTEMTIME time = {};
    if (date.GetAsSystemTime(time)) {
        year = time.wYear;
        month = time.wMonth;
        day = time.wDay;
    } else {
        year = month = day = -1;
    }
    return 1;
}

int G2ComViz::ApplyTiltSettings()
{
    StopDataOutput();
    StartDataOutput();
    return 1;
}

int G2ComViz::IsTiltAvailable()
{
    return Rover() && (m_ImuModel.load() == 1 || m_TiltSensorModel.load() == 1) ? 1 : 0;
}

int G2ComViz::HasLevelCalibration()
{
    return Rover() && m_TiltSensorModel.load() == 1 ? 1 : 0;
}

int G2ComViz::HasTiltSensor()
{
    return m_ImuModel.load() == 1 || m_TiltSensorModel.load() == 1 ? 1 : 0;
}

int G2ComViz::HasImu()
{
    return HasLevelCalibration();
}

int G2ComViz::UsesMagneticFieldLimit()
{
    return m_TiltSensorModel.load() == 1 ? 1 : 0;
}

int G2ComViz::CalibrateLevel()
{
    if (SendLine("set calibration acc") != 0)
        return 0;
    m_CalibrationStartTick = TickMs();
    return 1;
}

int G2ComViz::CancelLevelCalibration(int a, int b)
{
    (void)a;
    (void)b;
    return SendLine("set calibration cancel") == 0 ? 1 : 0;
}

int G2ComViz::CalibrateMagnetometer()
{
    if (SendLine("set calibration mag") != 0)
        return 0;
    m_CalibrationStartTick = TickMs();
    return 1;
}

int G2ComViz::CancelMagnetometerCalibration(int a, int b)
{
    (void)a;
    (void)b;
    return SendLine("set calibration cancel") == 0 ? 1 : 0;
}

int G2ComViz::CalibrationProgress(int status, double factor, int& percent, int& failed)
{
    const DWORD elapsed = TickMs() - m_CalibrationStartTick.load();
    percent = int(elapsed * factor);
    if (elapsed < 5000)
        return 1;
    if (status < -3)
        return 1;
    if (status <= -1) {
        failed = 1;
        return 0;
    }
    return status == 1 ? 0 : 1;
}

int G2ComViz::GetLevelCalibrationProgress(int& percent, int& timedOut)
{
    return CalibrationProgress(m_LevelStatus.load(), 0.004, percent, timedOut);
}

int G2ComViz::GetMagnetometerCalibrationProgress(int& percent, int& timedOut)
{
    return CalibrationProgress(m_MagneticStatus.load(), 0.002857142857142857, percent, timedOut);
}
