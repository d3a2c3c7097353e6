/*
 * Selects the process-wide Bluetooth back-end and implements the loopback one, which turns a
 * device address into a TCP connection on 127.0.0.1. The selection is an atomic pointer that is
 * not owned, with null standing for BlueZ. The loopback's script and its record of connects share
 * one mutex, so one thread can set up or inspect while another connects.
 */
#include "BluetoothBackend.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vl::links {

namespace {
std::atomic<BluetoothBackend*> g_backend{nullptr};
} // namespace

BluetoothBackend* GetBluetoothBackend()
{
    // Loaded once, so a swap between the test and the return cannot yield null.
    BluetoothBackend* backend = g_backend.load();
    return backend ? backend : BlueZBackend();
}

BluetoothBackend* SetBluetoothBackend(BluetoothBackend* backend)
{
    // Gives null when BlueZ was in use; passing that back restores it.
    return g_backend.exchange(backend);
}

void LoopbackBluetooth::MapDevice(std::uint64_t address, int tcpPort)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ports[address] = tcpPort;
}

void LoopbackBluetooth::SetInquiry(std::vector<BTFoundDevice> devices, bool fail)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_devices = std::move(devices);
    m_fail = fail;
}

bool LoopbackBluetooth::LastPin(std::uint64_t address, std::string* pin) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_pins.find(address);
    if (it == m_pins.end())
        return false;
    *pin = it->second;
    return true;
}

std::vector<int> LoopbackBluetooth::Channels() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_channels;
}

int LoopbackBluetooth::Connect(std::uint64_t address, int channel, const std::string& pin, int* error)
{
    int port = 0;
    {
        // The lock ends before the socket calls, so a slow connect holds up no other method.
        std::lock_guard<std::mutex> lock(m_lock);
        // Recorded before the port lookup, so attempts on unmapped devices also show in LastPin
        // and Channels.
        m_pins[address] = pin;
        m_channels.push_back(channel);
        const auto it = m_ports.find(address);
        if (it != m_ports.end())
            port = it->second;
    }
    if (port == 0) {
        *error = EHOSTUNREACH;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // errno is saved before close, which may change it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

int LoopbackBluetooth::Inquire(int lengthUnits, int maxDevices, std::vector<BTFoundDevice>& found)
{
    (void)lengthUnits;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_fail)
        return 0;
    for (const BTFoundDevice& device : m_devices) {
        // Entries already in found count too: with two present and maxDevices 3, one is added.
        if (static_cast<int>(found.size()) >= maxDevices)
            break;
        found.push_back(device);
    }
    return 1;
}

void LoopbackBluetooth::SetUnavailable(std::string why)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Changes only what Unavailable answers; Connect and Inquire do not consult it.
    m_unavailable = std::move(why);
}

std::string LoopbackBluetooth::Unavailable()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_unavailable;
}

} // namespace vl::links
