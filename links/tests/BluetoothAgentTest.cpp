// The pairing agent on a private bus: a dbus-daemon of the test's own, a
// client calling the agent as BlueZ does, and a fake BlueZ agent manager.
#include "BluetoothAgent.h"

#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp so that the daemon runs with the test's own environment.
extern char** environ;

using vl::links::BluetoothAgent;

namespace {

// Has to name the same address as kDevicePath below, since the agent compares the two.
constexpr std::uint64_t kDevice = 0x001122334455;
constexpr const char* kDevicePath = "/org/bluez/hci0/dev_00_11_22_33_44_55";

// A dbus-daemon of the test's own; empty address when it could not start.
class PrivateBus {
public:
    // Starts the daemon with its standard output on a pipe and reads the bus address from there.
    // On a failure the address stays empty, which makes SetUp skip the tests.
    PrivateBus()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The child needs the write end alone, and has that as its standard output.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its notices (an fd limit it may not raise) are not the test's.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // With --nofork the spawned process is the daemon itself, so m_pid is the process that the
        // destructor has to end.
        char* argv[] = { const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
            const_cast<char*>("--print-address"), const_cast<char*>("--nofork"), nullptr };
        // posix_spawnp returns an error number rather than -1, and m_pid is not to be relied on
        // after a failure.
        if (posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        // The test's copy of the write end is closed next. While it stayed open, a daemon that
        // died early would give no end of file, and the read loop would sit out its timeout.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The daemon prints its address on one line once it listens.
        pollfd wait { out[0], POLLIN, 0 };
        // Holds the last byte read after the loop as well: a newline there proves that the address
        // came in whole.
        char c = 0;
        // Each byte may take up to 10 s; a timeout, an end of file or a newline ends the loop.
        while (m_pid > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        ::close(out[0]);
        if (c != '\n')
            m_address.clear();
    }
    ~PrivateBus()
    {
        // waitpid collects the ended daemon, so no zombie process remains.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Address() const { return m_address; }

    // A new connection registered on the bus (closed by the holder).
    DBusConnection* Connect() const
    {
        DBusError error;
        dbus_error_init(&error);
        // A private connection, because the shared kind would hand out the same one for the same
        // address, and the agent and its callers need bus names of their own.
        DBusConnection* bus = dbus_connection_open_private(m_address.c_str(), &error);
        // A connection has to register before it gets a unique name and may send to others. One
        // that fails is closed and released here, so the caller sees null.
        if (bus && !dbus_bus_register(bus, &error)) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
            bus = nullptr;
        }
        dbus_error_free(&error);
        if (bus)
            dbus_connection_set_exit_on_disconnect(bus, FALSE);
        return bus;
    }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// Owns one private connection and accepts null. libdbus wants a private connection closed before
// its last reference is dropped, hence the order in the destructor.
struct Connection {
    DBusConnection* bus = nullptr;
    explicit Connection(DBusConnection* b)
        : bus(b)
    {
    }
    ~Connection()
    {
        if (bus) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
    }
};

// What a call to the agent gave back.
struct Outcome {
    std::string error; // D-Bus error name, "" on success
    std::string text; // a string result
    std::uint32_t number = 0; // a uint32 result
};

// Calls Agent1.<method>(device [, extra]) on `agentBus`'s agent from `from`.
Outcome CallAgent(DBusConnection* from, DBusConnection* agentBus, const char* method, const char* device,
    int extraType = DBUS_TYPE_INVALID, const void* extra = nullptr)
{
    // Addressed to the unique name of the agent's connection, so the call needs no well-known name
    // on the bus.
    DBusMessage* call = dbus_message_new_method_call(
        dbus_bus_get_unique_name(agentBus), BluetoothAgent::kObjectPath, "org.bluez.Agent1", method);
    // Cancel takes no device, so a null one adds no argument.
    if (device)
        dbus_message_append_args(call, DBUS_TYPE_OBJECT_PATH, &device, DBUS_TYPE_INVALID);
    if (extraType != DBUS_TYPE_INVALID)
        dbus_message_append_args(call, extraType, extra, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    // Blocks for up to 5 s. Another thread has to dispatch the agent's connection meanwhile, which
    // is why the tests call Start or open a scope first.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(from, call, 5000, &error);
    dbus_message_unref(call);
    Outcome outcome;
    if (!reply) {
        // The name is copied before the error is freed. The "?" keeps a failure without a name
        // from looking like success.
        outcome.error = error.name ? error.name : "?";
        dbus_error_free(&error);
        return outcome;
    }
    DBusMessageIter it;
    if (dbus_message_iter_init(reply, &it)) {
        if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
            const char* text = nullptr;
            dbus_message_iter_get_basic(&it, &text);
            // The string is copied here because the pointer refers to memory of the reply, which
            // is released below.
            outcome.text = text;
        } else if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) {
            dbus_message_iter_get_basic(&it, &outcome.number);
        }
    }
    dbus_message_unref(reply);
    return outcome;
}

// Serves a connection on its own thread until destroyed.
class Server {
public:
    explicit Server(DBusConnection* bus)
        : m_thread([this, bus] {
            // Waits at most 50 ms per round, so m_stop is seen soon even on a silent bus. The loop
            // also ends when the connection is lost.
            while (!m_stop && dbus_connection_read_write_dispatch(bus, 50)) {
            }
        })
    {
    }
    ~Server()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // Declared before the thread, so it is initialised before the thread first reads it.
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// BlueZ's AgentManager1 at /org/bluez, recording each call.
class FakeAgentManager {
public:
    explicit FakeAgentManager(DBusConnection* bus)
    {
        DBusError error;
        dbus_error_init(&error);
        // Without queueing, a name that someone else holds is an immediate failure, which Owned
        // then reports.
        m_owned = dbus_bus_request_name(bus, BluetoothAgent::kBlueZService, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
            == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        dbus_error_free(&error);
        // The object is handed over as user data, and OnMessage casts it back; the manager
        // therefore has to outlive the dispatching of its connection.
        static const DBusObjectPathVTable vtable = { nullptr, &FakeAgentManager::OnMessage, nullptr, nullptr,
            nullptr, nullptr };
        m_owned = m_owned && dbus_connection_register_object_path(bus, BluetoothAgent::kManagerPath, &vtable, this);
    }
    bool Owned() const { return m_owned; }
    std::vector<std::string> Calls() const
    {
        // OnMessage appends on the Server's thread while the test reads here, so a copy is made
        // under the lock.
        std::lock_guard lock(m_lock);
        return m_calls;
    }

private:
    static DBusHandlerResult OnMessage(DBusConnection* bus, DBusMessage* call, void* data)
    {
        auto* self = static_cast<FakeAgentManager*>(data);
        if (!dbus_message_has_interface(call, "org.bluez.AgentManager1"))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        std::string record = dbus_message_get_member(call);
        DBusMessageIter it;
        // Reads each argument as a string pointer, which fits the object paths and strings sent
        // here; a number or a container would not fit. Registration is recorded as the method, the
        // path and "KeyboardOnly", parted by blanks.
        for (bool more = dbus_message_iter_init(call, &it); more; more = dbus_message_iter_next(&it)) {
            const char* value = nullptr;
            dbus_message_iter_get_basic(&it, &value);
            record += std::string(" ") + value;
        }
        {
            std::lock_guard lock(self->m_lock);
            self->m_calls.push_back(record);
        }
        // The same empty reply answers each method of the interface; the caller would otherwise
        // wait for its timeout.
        DBusMessage* reply = dbus_message_new_method_return(call);
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    bool m_owned = false;
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class BluetoothAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_daemon.Address().empty()) {
            m_agentBus = std::make_unique<Connection>(m_daemon.Connect());
            m_client = std::make_unique<Connection>(m_daemon.Connect());
        }
        if (!m_agentBus || !m_agentBus->bus || !m_client->bus)
            GTEST_SKIP() << "dbus-daemon (package dbus-daemon) could not start a private bus";
    }

    // Declared first and so destroyed last: both connections close before the daemon is ended.
    PrivateBus m_daemon;
    std::unique_ptr<Connection> m_agentBus;
    std::unique_ptr<Connection> m_client;
};

// Runs each row against an agent of its own, started with that row's PIN, and compares error, text
// and number together. A refused call therefore also has to come back without a PIN or a passkey.
TEST_F(BluetoothAgentTest, AnswersOnlyTheConnectedDeviceAndOnlyWithAPin)
{
    const dbus_uint32_t confirmKey = 123456;
    const char* uuid = "00001101-0000-1000-8000-00805f9b34fb";
    struct Case {
        const char* method;
        const char* device;
        const char* pin;
        int extraType;
        const void* extra;
        const char* error; // "" when answered
        const char* text;
        std::uint32_t number;
    };
    const char* rejected = "org.bluez.Error.Rejected";
    // The passkey rows fix the number rules: "000042" is read as decimal 42, letters are refused,
    // and so is 1000000, one above the largest six-digit passkey. DisplayPinCode is refused even
    // for the right device with a PIN.
    const Case cases[] = {
        { "RequestPinCode", kDevicePath, "1234", DBUS_TYPE_INVALID, nullptr, "", "1234", 0 },
        // The adapter does not matter, only the device address.
        { "RequestPinCode", "/org/bluez/hci1/dev_00_11_22_33_44_55", "x-Y 9", DBUS_TYPE_INVALID, nullptr, "",
            "x-Y 9", 0 },
        { "RequestPinCode", "/org/bluez/hci0/dev_00_11_22_33_44_56", "1234", DBUS_TYPE_INVALID, nullptr, rejected,
            "", 0 },
        { "RequestPinCode", "/org/bluez/hci0/dev_00_11_22_33_44_55/extra", "1234", DBUS_TYPE_INVALID, nullptr,
            rejected, "", 0 },
        { "RequestPinCode", kDevicePath, "", DBUS_TYPE_INVALID, nullptr, rejected, "", 0 },
        { "RequestPasskey", kDevicePath, "1234", DBUS_TYPE_INVALID, nullptr, "", "", 1234 },
        { "RequestPasskey", kDevicePath, "000042", DBUS_TYPE_INVALID, nullptr, "", "", 42 },
        { "RequestPasskey", kDevicePath, "12ab", DBUS_TYPE_INVALID, nullptr, rejected, "", 0 },
        { "RequestPasskey", kDevicePath, "1000000", DBUS_TYPE_INVALID, nullptr, rejected, "", 0 },
        { "RequestPasskey", "/org/bluez/hci0/dev_66_11_22_33_44_55", "1234", DBUS_TYPE_INVALID, nullptr, rejected,
            "", 0 },
        { "RequestConfirmation", kDevicePath, "1234", DBUS_TYPE_UINT32, &confirmKey, "", "", 0 },
        { "RequestConfirmation", "/org/bluez/hci0/dev_00_11_22_33_44_56", "1234", DBUS_TYPE_UINT32, &confirmKey,
            rejected, "", 0 },
        { "RequestAuthorization", kDevicePath, "", DBUS_TYPE_INVALID, nullptr, rejected, "", 0 },
        { "AuthorizeService", kDevicePath, "1234", DBUS_TYPE_STRING, &uuid, "", "", 0 },
        { "DisplayPinCode", kDevicePath, "1234", DBUS_TYPE_STRING, &uuid, rejected, "", 0 },
        { "Cancel", nullptr, "1234", DBUS_TYPE_INVALID, nullptr, "", "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + (c.device ? c.device : "") + " pin \"" + c.pin + "\"");
        // The agent ends with each round, which frees the object path on the shared connection for
        // the next one.
        BluetoothAgent agent(m_agentBus->bus, kDevice, c.pin);
        ASSERT_TRUE(agent.Exported());
        agent.Start();
        const Outcome outcome = CallAgent(m_client->bus, m_agentBus->bus, c.method, c.device, c.extraType, c.extra);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.number, c.number);
    }
}

// Upper and lower case digits are both read. The refused paths have no device part, five pairs, a
// digit that is not hex, a wrong separator and one digit too many.
TEST(BluetoothAgentPathTest, DevicePathsGiveTheirAddress)
{
    std::uint64_t address = 0;
    EXPECT_TRUE(BluetoothAgent::AddressOfDevicePath("/org/bluez/hci0/dev_AA_bb_0C_1D_2E_3F", &address));
    EXPECT_EQ(address, 0xAABB0C1D2E3Full);
    for (const char* bad : { "/org/bluez/hci0", "/org/bluez/hci0/dev_AA_BB_CC_DD_EE", "/x/dev_AA_BB_CC_DD_EE_FG",
             "/x/dev_AA-BB_CC_DD_EE_FF", "/x/dev_AA_BB_CC_DD_EE_FF0" })
        EXPECT_FALSE(BluetoothAgent::AddressOfDevicePath(bad, &address)) << bad;
}

TEST_F(BluetoothAgentTest, StopJoinsTheThreadPromptly)
{
    BluetoothAgent agent(m_agentBus->bus, kDevice, "1234");
    agent.Start();
    // An answered call proves that the thread is running before it is stopped.
    EXPECT_EQ(CallAgent(m_client->bus, m_agentBus->bus, "RequestPinCode", kDevicePath).text, "1234");
    // Stop runs on another thread so that the test can put a limit on the wait and record a
    // failure.
    auto stopped = std::async(std::launch::async, [&agent] { agent.Stop(); });
    // One dispatch wait is 100 ms; a stop the thread does not see hangs here.
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(BluetoothAgentTest, ConnectScopeRegistersWithTheAgentManagerAndAnswersOnlyIt)
{
    Connection blueZ(m_daemon.Connect());
    ASSERT_NE(blueZ.bus, nullptr);
    FakeAgentManager manager(blueZ.bus);
    ASSERT_TRUE(manager.Owned());
    const std::string path = BluetoothAgent::kObjectPath;

    // Without a PIN nothing is registered.
    {
        const Server serving(blueZ.bus);
        // The temporary scope ends with this statement, so the check of the calls below covers its
        // end as well as its start.
        EXPECT_FALSE(vl::links::PairingAgentScope(m_agentBus->bus, kDevice, "").Active());
    }
    EXPECT_TRUE(manager.Calls().empty());

    std::optional<Server> serving; // the manager is served while the agent registers and unregisters
    serving.emplace(blueZ.bus);
    // Declared after the server, so if an assertion leaves the test early the scope ends first,
    // while the manager can still answer it.
    std::optional<vl::links::PairingAgentScope> scope;
    scope.emplace(m_agentBus->bus, kDevice, "1234");
    ASSERT_TRUE(scope->Active());
    EXPECT_EQ(manager.Calls(),
        (std::vector<std::string> { "RegisterAgent " + path + " KeyboardOnly", "RequestDefaultAgent " + path }));
    // The next call waits for its reply on blueZ.bus in this thread; a server still reading that
    // connection could take messages from it.
    serving.reset();
    // BlueZ gets the PIN; any other client on the bus is refused, even for
    // the right device.
    EXPECT_EQ(CallAgent(blueZ.bus, m_agentBus->bus, "RequestPinCode", kDevicePath).text, "1234");
    EXPECT_EQ(CallAgent(m_client->bus, m_agentBus->bus, "RequestPinCode", kDevicePath).error,
        "org.bluez.Error.Rejected");
    // Serving resumes before the scope ends, so that the manager can receive and record the
    // unregister call.
    serving.emplace(blueZ.bus);
    scope.reset();
    EXPECT_EQ(manager.Calls().back(), "UnregisterAgent " + path);
}

TEST_F(BluetoothAgentTest, WithoutAnAgentManagerTheConnectGoesOnWithoutAgent)
{
    // Covers a bus on which nobody owns the BlueZ name, and then no connection at all; both leave
    // the scope inactive.
    EXPECT_FALSE(vl::links::PairingAgentScope(m_agentBus->bus, kDevice, "1234").Active());
    EXPECT_FALSE(vl::links::PairingAgentScope(nullptr, kDevice, "1234").Active());
}

} // namespace
