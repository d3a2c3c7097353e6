// The pairing agent that hands BlueZ the PIN of the device being connected.
//
// Linux has no socket option that gives the stack a PIN: when a device asks
// for pairing, BlueZ asks the default pairing agent over D-Bus. While an
// RFCOMM connect runs, the BlueZ back-end exports this agent
// (org.bluez.Agent1) on the system bus, makes it BlueZ's default agent, and
// serves its calls on a small thread. The agent answers only for the one
// device being connected and only when a PIN was given; every other request
// is rejected, so the PIN never goes to another device. It never logs the PIN.
//
// The bus is handed in, so tests run the agent on a private bus.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct DBusConnection;
struct DBusMessage;

namespace vl::links {

class BluetoothAgent {
public:
    // The object path the agent is exported at.
    static constexpr const char* kObjectPath = "/com/tessarine/veltrano/PairingAgent";
    // The capability given to BlueZ: the PIN is "typed" by the agent.
    static constexpr const char* kCapability = "KeyboardOnly";
    // The bus name and object path of BlueZ's agent manager.
    static constexpr const char* kBlueZService = "org.bluez";
    static constexpr const char* kManagerPath = "/org/bluez";
    // Bound of one dispatch wait; the thread sees a stop within it.
    static constexpr int kDispatchMs = 100;

    // Exports the agent on `bus` (a connected bus; the agent holds a
    // reference) for the device `address` (48 bits) with `pin`.
    BluetoothAgent(DBusConnection* bus, std::uint64_t address, std::string pin);
    // Stops the thread, unregisters from BlueZ and withdraws the object.
    ~BluetoothAgent();
    BluetoothAgent(const BluetoothAgent&) = delete;
    BluetoothAgent& operator=(const BluetoothAgent&) = delete;

    // False when the object path could not be exported.
    bool Exported() const { return m_exported; }

    // Registers with BlueZ's agent manager (RegisterAgent with kCapability,
    // then RequestDefaultAgent), waiting at most `timeoutMs` for each reply.
    // From then on only calls from the manager's connection are answered.
    // False (nothing registered) when the manager is not on the bus.
    bool Register(int timeoutMs = 2000);
    // UnregisterAgent, when registered.
    void Unregister(int timeoutMs = 2000);

    // Starts serving the bus on the agent's thread; Stop sets the stop flag
    // and joins it (within about kDispatchMs). Register before Start and
    // Unregister after Stop: the bus is used by one thread at a time.
    void Start();
    void Stop();

    // The device address in a BlueZ device object path, whose last element
    // is "dev_XX_XX_XX_XX_XX_XX"; false when the path names no device.
    static bool AddressOfDevicePath(const char* path, std::uint64_t* address);

private:
    friend struct AgentCallbacks;
    // The reply to one call on the agent's object (null: not the agent's).
    DBusMessage* Answer(DBusMessage* call) const;
    // The call to the agent manager's `method` with the agent's path (and
    // the capability when given); false when it failed. `manager` (when
    // given) receives the reply's sender.
    bool CallManager(const char* method, const char* capability, int timeoutMs, std::string* manager = nullptr) const;

    DBusConnection* m_bus = nullptr;
    std::uint64_t m_address = 0;
    std::string m_pin;
    std::string m_manager; // unique bus name of the agent manager, once registered
    bool m_exported = false;
    bool m_registered = false;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// The agent for the time of one connect: registered as BlueZ's default
// agent and served on its thread; on leaving, the thread is joined and the
// agent unregistered. Inactive (no agent) without a PIN, a bus (null) or
// BlueZ's agent manager on it: pairing is then left to the system.
class PairingAgentScope {
public:
    PairingAgentScope(DBusConnection* bus, std::uint64_t address, const std::string& pin);
    ~PairingAgentScope();
    PairingAgentScope(const PairingAgentScope&) = delete;
    PairingAgentScope& operator=(const PairingAgentScope&) = delete;
    bool Active() const { return m_agent != nullptr; }

private:
    std::unique_ptr<BluetoothAgent> m_agent;
};

} // namespace vl::links
