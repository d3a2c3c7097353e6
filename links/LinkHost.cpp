/*
 * Counts the users of the sockets layer under a lock and hands out the installed host, or a
 * built-in default when none is installed.
 */
#include "LinkHost.h"

#include <atomic>
#include <mutex>

namespace vl::links {

namespace {
std::mutex g_socketsLock;
LinkHost g_defaultHost;
std::atomic<LinkHost*> g_host{nullptr};
} // namespace

int LinkHost::StartSockets()
{
    std::lock_guard<std::mutex> lock(g_socketsLock);
    ++m_sockets;
    return 1;
}

int LinkHost::StopSockets()
{
    std::lock_guard<std::mutex> lock(g_socketsLock);
    // An unmatched stop leaves the count at 0.
    if (m_sockets == 0)
        return 0;
    --m_sockets;
    return 1;
}

LinkHost* GetLinkHost()
{
    LinkHost* host = g_host.load();
    return host ? host : &g_defaultHost;
}

LinkHost* SetLinkHost(LinkHost* host)
{
    return g_host.exchange(host);
}

} // namespace vl::links
