// Stand-in: the GNSS dialogs until their subsystem is built (see GnssDialogs.h).
#include "GnssDialogs.h"

#include "Wnd.h"

#include <mutex>

namespace gnss_dialogs {

namespace {
std::mutex g_lock;
std::vector<Opening> g_openings;
} // namespace

void Record(const char* name, int a, int b)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_openings.size() >= 4096)
        g_openings.erase(g_openings.begin());
    g_openings.push_back({name, a, b});
}

std::vector<Opening> Openings()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_openings;
}

void Clear()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_openings.clear();
}

int RunModal(const char* name, int a, int b)
{
    Record(name, a, b);
    return IDCANCEL;
}

} // namespace gnss_dialogs
