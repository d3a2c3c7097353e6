// Stand-in for the long-range Bluetooth radio configurator library: no radio
// is ever found unless a test named a device to play one.
#include "LRBTConfig.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace LRBT {
namespace {
std::mutex g_lock;
std::string g_devicePath;
std::string g_deviceName;
} // namespace

LRBTConfiguratorC::LRBTConfiguratorC(bool flag) : m_flag(flag) {}

LRBTConfiguratorC::~LRBTConfiguratorC() = default;

int LRBTConfiguratorC::createPortHandle(bool)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_devicePath.empty())
        return -1;
    return ::open(g_devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

void LRBTConfiguratorC::closePortHandle(int handle, bool)
{
    if (handle >= 0)
        ::close(handle);
}

bool LRBTConfiguratorC::searchDevices(std::list<std::string>& names)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_devicePath.empty())
        return false;
    names.push_back(g_deviceName);
    return true;
}

bool LRBTConfiguratorC::pairDevice(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return !g_devicePath.empty() && name == g_deviceName;
}

bool LRBTConfiguratorC::switchToDataMode()
{
    (void)m_flag;
    std::lock_guard<std::mutex> lock(g_lock);
    return !g_devicePath.empty();
}

void LRBTConfiguratorC::SetDeviceForTests(const std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_devicePath = path;
    g_deviceName = name;
}

} // namespace LRBT
