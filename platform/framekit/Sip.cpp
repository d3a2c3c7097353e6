#include "Sip.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_state{0};
std::atomic<bool> g_takesSpace{false};
}

DWORD SIP_GetState()
{
    return g_state.load();
}

BOOL SIP_SetState(DWORD state)
{
    g_state.store(state ? 1u : 0u);
    return FALSE;
}

BOOL SIP_Open()
{
    return SIP_SetState(1);
}

BOOL SIP_Close()
{
    return SIP_SetState(0);
}

BOOL SIP_TakesScreenSpace()
{
    return g_takesSpace.load() ? TRUE : FALSE;
}

void SIP_SetTakesScreenSpace(BOOL takes)
{
    g_takesSpace.store(takes != FALSE);
}
