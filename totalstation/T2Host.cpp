#include "T2Host.h"

#include "LoadStr.h"

namespace {
T2Host g_defaultHost;
T2Host* g_host = &g_defaultHost;
} // namespace

CString T2Host::LoadText(unsigned id)
{
    return CString(CLoadStr(id));
}

T2Host* GetT2Host()
{
    return g_host;
}

T2Host* SetT2Host(T2Host* host)
{
    T2Host* previous = g_host == &g_defaultHost ? nullptr : g_host;
    g_host = host ? host : &g_defaultHost;
    return previous;
}
