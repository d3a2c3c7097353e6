// The pairing agent (org.bluez.Agent1) for the device being connected; see
// BluetoothAgent.h. Written against libdbus's low-level API.
#include "BluetoothAgent.h"

#include <dbus/dbus.h>

#include <cstring>
#include <utility>

namespace vl::links {

namespace {

constexpr const char* kAgentInterface = "org.bluez.Agent1";
constexpr const char* kManagerInterface = "org.bluez.AgentManager1";
constexpr const char* kRejected = "org.bluez.Error.Rejected";

// BlueZ takes a passkey of six decimal digits at most.
constexpr std::uint32_t kMaxPasskey = 999999;

// The PIN as a passkey: all digits and at most kMaxPasskey.
bool PasskeyOf(const std::string& pin, std::uint32_t* passkey)
{
    if (pin.empty() || pin.size() > 6)
        return false;
    std::uint32_t value = 0;
    for (const char c : pin) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > kMaxPasskey)
        return false;
    *passkey = value;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

struct AgentCallbacks {
    static DBusHandlerResult OnMessage(DBusConnection* bus, DBusMessage* call, void* data)
    {
        const auto* agent = static_cast<const BluetoothAgent*>(data);
        DBusMessage* reply = agent->Answer(call);
        if (!reply)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
};

namespace {
const DBusObjectPathVTable kAgentVTable = { nullptr, &AgentCallbacks::OnMessage, nullptr, nullptr, nullptr, nullptr };
}

BluetoothAgent::BluetoothAgent(DBusConnection* bus, std::uint64_t address, std::string pin)
    : m_bus(bus)
    , m_address(address)
    , m_pin(std::move(pin))
{
    dbus_connection_ref(m_bus);
    m_exported = dbus_connection_register_object_path(m_bus, kObjectPath, &kAgentVTable, this) != 0;
}

BluetoothAgent::~BluetoothAgent()
{
    Stop();
    Unregister();
    if (m_exported)
        dbus_connection_unregister_object_path(m_bus, kObjectPath);
    dbus_connection_unref(m_bus);
}

bool BluetoothAgent::AddressOfDevicePath(const char* path, std::uint64_t* address)
{
    if (!path)
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* element = slash ? slash + 1 : path;
    // "dev_" and six pairs of hex digits joined by '_'.
    if (std::strlen(element) != 4 + 17 || std::strncmp(element, "dev_", 4) != 0)
        return false;
    std::uint64_t value = 0;
    for (int i = 0; i < 6; ++i) {
        const char* pair = element + 4 + 3 * i;
        const int high = HexDigit(pair[0]);
        const int low = HexDigit(pair[1]);
        if (high < 0 || low < 0 || (i < 5 && pair[2] != '_'))
            return false;
        value = value << 8 | static_cast<std::uint64_t>(high << 4 | low);
    }
    *address = value;
    return true;
}

DBusMessage* BluetoothAgent::Answer(DBusMessage* call) const
{
    if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL
        || !dbus_message_has_interface(call, kAgentInterface))
        return nullptr;
    const char* member = dbus_message_get_member(call);
    if (!member)
        return nullptr;
    const auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };

    // Release and Cancel carry no device; there is nothing to undo.
    if (is("Release") || is("Cancel"))
        return dbus_message_new_method_return(call);

    // Every other method names the device first. Only the manager BlueZ
    // registered the agent with is answered, only for the device being
    // connected and only while a PIN is set.
    const char* device = nullptr;
    DBusMessageIter args;
    if (dbus_message_iter_init(call, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_OBJECT_PATH)
        dbus_message_iter_get_basic(&args, &device);
    const char* sender = dbus_message_get_sender(call);
    std::uint64_t address = 0;
    const bool ours = (m_manager.empty() || (sender && m_manager == sender))
        && AddressOfDevicePath(device, &address) && address == m_address && !m_pin.empty();
    const auto reject = [call] { return dbus_message_new_error(call, kRejected, "Not the device being connected"); };

    if (is("RequestPinCode")) {
        if (!ours)
            return reject();
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* pin = m_pin.c_str();
        if (reply)
            dbus_message_append_args(reply, DBUS_TYPE_STRING, &pin, DBUS_TYPE_INVALID);
        return reply;
    }
    if (is("RequestPasskey")) {
        dbus_uint32_t passkey = 0;
        if (!ours || !PasskeyOf(m_pin, &passkey))
            return dbus_message_new_error(call, kRejected, "No passkey for this device");
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (reply)
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &passkey, DBUS_TYPE_INVALID);
        return reply;
    }
    // A PIN BlueZ wants shown would have to be typed on the device by a
    // person; the handheld has no one to show it to.
    if (is("DisplayPinCode"))
        return dbus_message_new_error(call, kRejected, "No display for a PIN");
    // Passkey progress is for the user's information only: an empty reply.
    if (is("DisplayPasskey"))
        return dbus_message_new_method_return(call);
    // The user asked for this connection: confirming its pairing and the
    // device's services is what connecting it means.
    if (is("RequestConfirmation") || is("RequestAuthorization") || is("AuthorizeService"))
        return ours ? dbus_message_new_method_return(call) : reject();
    return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "Unknown method");
}

bool BluetoothAgent::CallManager(const char* method, const char* capability, int timeoutMs, std::string* manager) const
{
    DBusMessage* call = dbus_message_new_method_call(kBlueZService, kManagerPath, kManagerInterface, method);
    if (!call)
        return false;
    const char* path = kObjectPath;
    dbus_message_append_args(call, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    if (capability)
        dbus_message_append_args(call, DBUS_TYPE_STRING, &capability, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_bus, call, timeoutMs, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (!reply)
        return false;
    if (manager) {
        const char* from = dbus_message_get_sender(reply);
        *manager = from ? from : "";
    }
    dbus_message_unref(reply);
    return true;
}

bool BluetoothAgent::Register(int timeoutMs)
{
    if (!m_exported || m_registered)
        return m_registered;
    std::string manager;
    if (!CallManager("RegisterAgent", kCapability, timeoutMs, &manager))
        return false;
    m_registered = true;
    m_manager = manager;
    // Outgoing pairing started by a socket connect asks the default agent.
    CallManager("RequestDefaultAgent", nullptr, timeoutMs);
    return true;
}

void BluetoothAgent::Unregister(int timeoutMs)
{
    if (!m_registered)
        return;
    CallManager("UnregisterAgent", nullptr, timeoutMs);
    m_registered = false;
}

void BluetoothAgent::Start()
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] {
        while (!m_stop && dbus_connection_read_write_dispatch(m_bus, kDispatchMs)) {
        }
    });
}

void BluetoothAgent::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

PairingAgentScope::PairingAgentScope(DBusConnection* bus, std::uint64_t address, const std::string& pin)
{
    if (!bus || pin.empty())
        return;
    m_agent = std::make_unique<BluetoothAgent>(bus, address, pin);
    if (m_agent->Register())
        m_agent->Start();
    else
        m_agent.reset();
}

PairingAgentScope::~PairingAgentScope() = default; // the agent stops, then unregisters

} // namespace vl::links
