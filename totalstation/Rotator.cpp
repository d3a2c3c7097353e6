// The arrow-button rotator: see Rotator.h.
#include "Rotator.h"

#include "T2.h"
#include "T2Host.h"

#include <cmath>

namespace {
constexpr std::uint32_t kLaserDevice3D = 0x20000004;
// The device's "still busy" return number.
constexpr int kBusyCode = 100;
constexpr double kRadToDeg = 57.29577951308232;
} // namespace

CRotator::CRotator(T2* driver) : m_Driver(driver) {}

void CRotator::RequestStart(int direction, unsigned firstStepCount)
{
    m_Direction = direction;
    m_Steps = firstStepCount;
    m_StartRequested = 1;
}

void CRotator::RequestStop()
{
    m_StopRequested = 1;
    m_Steps = 0;
}

bool CRotator::IsActive() const
{
    return m_StartRequested.load() || m_StopRequested.load() || m_Moving.load();
}

void CRotator::Clear()
{
    m_StartRequested = 0;
    m_StopRequested = 0;
    m_Moving = 0;
    m_Steps = 0;
}

bool CRotator::IsLaserDevice() const
{
    return m_Driver->GetModelId() == kLaserDevice3D;
}

int CRotator::KeyCode(int direction)
{
    switch (direction) {
    case kUp: return 38;
    case kDown: return 40;
    case kRight: return 39;
    case kLeft: return 37;
    default: return 0;
    }
}

int CRotator::SpeedLevel(unsigned steps)
{
    if (steps > 12)
        return 5;
    if (steps > 9)
        return 4;
    if (steps > 6)
        return 3;
    if (steps > 3)
        return 2;
    return steps >= 1 ? 1 : 0;
}

double CRotator::StepAngle(double distance, unsigned steps)
{
    if (steps >= 18)
        return 45.0;
    if (steps >= 15)
        return 22.5;
    // 2 mm at the target, times the factor of the count.
    const double base = std::atan2(0.002, distance) * kRadToDeg;
    const double factor = steps <= 1 ? 1.0 : steps <= 5 ? 5.0 : steps <= 8 ? 10.0 : steps <= 11 ? 20.0 : 50.0;
    return base * factor;
}

void CRotator::Tick()
{
    if (!m_Driver->IsConnected()) {
        // The status thread never waits on a window: the notice goes to the
        // user-interface thread once, and the requests end here.
        T2Host* host = GetT2Host();
        host->PostNotice(CString(IsLaserDevice() ? L"3D Disto Error" : L"Instrument Error"),
                         CString(L"Must be connected to the instrument!"));
        Clear();
        return;
    }
    const bool start = m_StartRequested.load() != 0;
    const bool stop = m_StopRequested.load() != 0;
    if (start && stop) {
        // A short tap: one positioning step on the laser device, elsewhere
        // no motion.
        Step(false);
        m_StartRequested = 0;
        m_StopRequested = 0;
        m_Moving = 0;
    } else if (start) {
        Step(true);
        m_Moving = 1;
        m_StartRequested = 0;
    } else if (stop) {
        JoystickStop();
        m_Steps = 0;
        m_Moving = 0;
        m_StopRequested = 0;
    } else if (m_Moving.load()) {
        Step(true);
    }
}

void CRotator::Step(bool move)
{
    if (IsLaserDevice()) {
        PositioningStep();
        return;
    }
    if (move) {
        const int level = m_StopRequested.load() ? 0 : SpeedLevel(m_Steps.load());
        m_Driver->Jog(KeyCode(m_Direction.load()), level);
    }
    ++m_Steps;
}

void CRotator::JoystickStop()
{
    if (!IsLaserDevice())
        m_Driver->Jog(KeyCode(m_Direction.load()), 0);
}

bool CRotator::WaitWhileBusy()
{
    for (int wait = 0; wait < 5; ++wait) {
        if (m_Driver->GetStatus().ReplyCode.load() != kBusyCode)
            return true;
        m_Driver->Pause(100);
    }
    return m_Driver->GetStatus().ReplyCode.load() != kBusyCode;
}

void CRotator::PositioningStep()
{
    static const char kDistanceRequest[] = "GET/M/WI31\r\n";
    const char separator = m_Driver->GetModelRecord().CommandSeparator;
    m_Driver->SendCommand(kDistanceRequest, static_cast<int>(sizeof kDistanceRequest - 1), separator, 1, nullptr,
                          CString(), nullptr, 1, nullptr);
    const bool answered = WaitWhileBusy();
    double distance = m_Driver->GetStatus().ReadingSlope;
    if (!answered || distance == kUnsetValue || !std::isfinite(distance) || !(distance > 0.0))
        distance = 2.0;
    const double angle = StepAngle(distance, m_Steps.load());
    double hz = 0.0, v = 0.0;
    switch (m_Direction.load()) {
    case kUp: v = -angle; break;
    case kDown: v = angle; break;
    case kRight: hz = -angle; break;
    case kLeft: hz = angle; break;
    default: break;
    }
    std::string request;
    if (!T2::ComposeCommand(&request, 64, "POSIT/R/%.3f/%.3f\r\n", hz, v))
        return;
    m_Driver->SendCommand(request.data(), static_cast<int>(request.size()), separator, 0, nullptr, CString(),
                          nullptr, 1, nullptr);
    if (WaitWhileBusy())
        ++m_Steps;
}

void T2::RotatorDeleter::operator()(CRotator* rotator) const
{
    delete rotator;
}

std::unique_ptr<CRotator, T2::RotatorDeleter> T2::MakeRotator(T2* driver)
{
    return std::unique_ptr<CRotator, RotatorDeleter>(new CRotator(driver));
}
