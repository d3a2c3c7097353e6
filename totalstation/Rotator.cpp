// The arrow-button rotator: see Rotator.h.
#include "Rotator.h"

#include "T2.h"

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

void CRotator::Tick() {}

int CRotator::SpeedLevel(unsigned steps)
{
    (void)steps;
    return 0;
}

double CRotator::StepAngle(double distance, unsigned steps)
{
    (void)distance;
    (void)steps;
    return 0.0;
}

int CRotator::KeyCode(int direction)
{
    (void)direction;
    return 0;
}

void T2::RotatorDeleter::operator()(CRotator* rotator) const
{
    delete rotator;
}

std::unique_ptr<CRotator, T2::RotatorDeleter> T2::MakeRotator(T2* driver)
{
    return std::unique_ptr<CRotator, RotatorDeleter>(new CRotator(driver));
}
