// The BlueZ back-end: inquiry through the first adapter with the devices'
// names, the channel of the serial-port service found by service discovery,
// and RFCOMM stream sockets.
//
// Pairing: Linux has no socket option that hands a PIN to the stack; BlueZ
// asks the default pairing agent over D-Bus when a device wants one. When a
// PIN is given, Connect registers our own agent (BluetoothAgent) on the
// system bus as BlueZ's default agent for the time of the connect; it hands
// the PIN to BlueZ for the device being connected only. Without a system
// bus or BlueZ's agent manager the connect goes ahead without the agent and
// pairing is left to whatever agent the system has.
#include "BlueZLibrary.h"
#include "BluetoothAgent.h"
#include "BluetoothBackend.h"

#include <bluetooth/rfcomm.h>
#include <dbus/dbus.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace vl::links {

namespace {

bdaddr_t ToBdaddr(std::uint64_t address)
{
    bdaddr_t b {};
    // bdaddr_t holds the address least significant byte first.
    for (int i = 0; i < 6; ++i)
        b.b[i] = static_cast<std::uint8_t>(address >> (8 * i));
    return b;
}

std::uint64_t FromBdaddr(const bdaddr_t& b)
{
    std::uint64_t address = 0;
    for (int i = 5; i >= 0; --i)
        address = address << 8 | b.b[i];
    return address;
}

// Loads the library (BlueZLoad); the first time it cannot, says why on the
// standard error, for the callers that have no text of their own to show.
bool LoadOrSay()
{
    if (vl::bluez::BlueZLoad())
        return true;
    static std::once_flag told;
    std::call_once(told, [] { std::fprintf(stderr, "%s\n", vl::bluez::BlueZLoadError().c_str()); });
    return false;
}

// The RFCOMM channel of the device's serial-port service, 0 when none.
int FindSerialChannel(std::uint64_t address)
{
    bdaddr_t any {};
    bdaddr_t target = ToBdaddr(address);
    sdp_session_t* session = sdp_connect(&any, &target, SDP_RETRY_IF_BUSY);
    if (!session)
        return 0;
    uuid_t service;
    sdp_uuid16_create(&service, RFCOMM_UUID);
    sdp_list_t* search = sdp_list_append(nullptr, &service);
    uint32_t range = 0x0000ffff;
    sdp_list_t* attributes = sdp_list_append(nullptr, &range);
    sdp_list_t* records = nullptr;
    int channel = 0;
    if (sdp_service_search_attr_req(session, search, SDP_ATTR_REQ_RANGE, attributes, &records) == 0) {
        for (sdp_list_t* r = records; r && channel == 0; r = r->next) {
            auto* record = static_cast<sdp_record_t*>(r->data);
            sdp_list_t* protocols = nullptr;
            if (sdp_get_access_protos(record, &protocols) == 0) {
                const int found = sdp_get_proto_port(protocols, RFCOMM_UUID);
                if (found > 0)
                    channel = found;
                for (sdp_list_t* p = protocols; p; p = p->next)
                    sdp_list_free(static_cast<sdp_list_t*>(p->data), nullptr);
                sdp_list_free(protocols, nullptr);
            }
            sdp_record_free(record);
        }
        sdp_list_free(records, nullptr);
    }
    sdp_list_free(search, nullptr);
    sdp_list_free(attributes, nullptr);
    sdp_close(session);
    return channel;
}

// A private connection to the system bus, opened only when a PIN is to be
// offered; null when there is no PIN or no system bus.
class SystemBus {
public:
    explicit SystemBus(bool wanted)
    {
        if (!wanted)
            return;
        DBusError error;
        dbus_error_init(&error);
        m_bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
        dbus_error_free(&error);
        if (m_bus)
            dbus_connection_set_exit_on_disconnect(m_bus, FALSE);
    }
    ~SystemBus()
    {
        if (m_bus) {
            dbus_connection_close(m_bus);
            dbus_connection_unref(m_bus);
        }
    }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;
    DBusConnection* Get() const { return m_bus; }

private:
    DBusConnection* m_bus = nullptr;
};

class BlueZ : public BluetoothBackend {
public:
    int Connect(std::uint64_t address, int channel, const std::string& pin, int* error) override
    {
        // A given channel needs only the socket; finding one needs BlueZ's
        // service discovery.
        if (channel == 0 && !LoadOrSay()) {
            *error = ELIBACC;
            return -1;
        }
        // Service discovery and the connect may both start pairing.
        const SystemBus bus(!pin.empty());
        const PairingAgentScope pairing(bus.Get(), address, pin);
        if (channel == 0)
            channel = FindSerialChannel(address);
        if (channel <= 0) {
            *error = EHOSTUNREACH;
            return -1;
        }
        const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
        if (fd < 0) {
            *error = errno;
            return -1;
        }
        sockaddr_rc to {};
        to.rc_family = AF_BLUETOOTH;
        to.rc_bdaddr = ToBdaddr(address);
        to.rc_channel = static_cast<std::uint8_t>(channel);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
            *error = errno;
            ::close(fd);
            return -1;
        }
        return fd;
    }

    int Inquire(int lengthUnits, int maxDevices, std::vector<BTFoundDevice>& found) override
    {
        if (!vl::bluez::BlueZLoad())
            return 0;   // the search tells why (Unavailable)
        const int adapter = hci_get_route(nullptr);
        if (adapter < 0)
            return 0;
        const int sock = hci_open_dev(adapter);
        if (sock < 0)
            return 0;
        inquiry_info* info = nullptr;
        const int count = hci_inquiry(adapter, lengthUnits, maxDevices, nullptr, &info, IREQ_CACHE_FLUSH);
        if (count < 0) {
            ::close(sock);
            return 0;
        }
        for (int i = 0; i < count && static_cast<int>(found.size()) < maxDevices; ++i) {
            char name[249] = {};
            BTFoundDevice device;
            device.m_Address = FromBdaddr(info[i].bdaddr);
            if (hci_read_remote_name(sock, &info[i].bdaddr, sizeof(name), name, 0) == 0)
                device.m_Name = CString(name);
            found.push_back(device);
        }
        bt_free(info);
        ::close(sock);
        return 1;
    }

    std::string Unavailable() override
    {
        return vl::bluez::BlueZLoad() ? std::string() : vl::bluez::BlueZLoadError();
    }
};

} // namespace

BluetoothBackend* BlueZBackend()
{
    static BlueZ backend;
    return &backend;
}

bool HasBluetoothAdapter()
{
    return vl::bluez::BlueZLoad() && hci_get_route(nullptr) >= 0;
}

} // namespace vl::links
