// Heights of the driver.
#include "T2.h"

void T2::SetTargetHeight(double metres, int kind)
{
    switch (kind) {
    case 4: m_InstrumentHeight = metres; break;
    case 1: m_PrismHeight = metres; break;
    case 2: m_ReflectorlessHeight = metres; break;
    default: m_TemporaryHeight = metres; break;
    }
}

double T2::GetTargetHeight(int kind) const
{
    switch (kind) {
    case 4: return m_InstrumentHeight;
    case 1: return m_PrismHeight;
    case 2: return m_ReflectorlessHeight;
    default: return m_TemporaryHeight;
    }
}
