// The Bluetooth stack behind the instrument links: RFCOMM stream connections
// to a device address and the inquiry that lists nearby devices. The program
// runs on BlueZ; tests install the loopback back-end, which maps device
// addresses to TCP ports on 127.0.0.1 and answers inquiries from a script.
#pragma once

#include "WinString.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One inquiry result: the name the device reported and its 48-bit address.
struct BTFoundDevice {
    CString m_Name;
    std::uint64_t m_Address = 0;
};

namespace vl::links {

class BluetoothBackend {
public:
    virtual ~BluetoothBackend() = default;
    // Opens an RFCOMM stream to the device: channel 0 looks the channel of
    // the serial-port service up by service discovery. The PIN (at most 16
    // characters, may be empty) is offered when the device asks for pairing.
    // Returns the connected socket, or -1 with an errno value in *error.
    virtual int Connect(std::uint64_t address, int channel, const std::string& pin, int* error) = 0;
    // Inquiry of `lengthUnits` x 1.28 s for at most `maxDevices` devices;
    // names are asked for (empty when a device gave none). 1 on success.
    virtual int Inquire(int lengthUnits, int maxDevices, std::vector<BTFoundDevice>& found) = 0;
    // Why the back-end cannot work at all (its library cannot be loaded), for
    // the surveyor; empty when it can.
    virtual std::string Unavailable() { return std::string(); }
};

// The back-end in use: BlueZ unless another was installed.
BluetoothBackend* GetBluetoothBackend();
// Installs a back-end (null: back to BlueZ); returns the previous one.
BluetoothBackend* SetBluetoothBackend(BluetoothBackend* backend);

// The BlueZ back-end (hci inquiry with remote names; SDP lookup of the
// serial-port channel; RFCOMM sockets).
BluetoothBackend* BlueZBackend();
// True when the host has a Bluetooth adapter BlueZ can use.
bool HasBluetoothAdapter();

// Loopback back-end: device addresses are mapped to TCP ports on 127.0.0.1;
// an inquiry returns the scripted devices (or fails when told to).
class LoopbackBluetooth : public BluetoothBackend {
public:
    void MapDevice(std::uint64_t address, int tcpPort);
    void SetInquiry(std::vector<BTFoundDevice> devices, bool fail = false);
    // What Unavailable answers, as a back-end without its library would.
    void SetUnavailable(std::string why);
    // The PIN offered on the last connect to the address ("" when none was);
    // false when the address was never connected.
    bool LastPin(std::uint64_t address, std::string* pin) const;
    // The channels asked for, in order.
    std::vector<int> Channels() const;

    int Connect(std::uint64_t address, int channel, const std::string& pin, int* error) override;
    int Inquire(int lengthUnits, int maxDevices, std::vector<BTFoundDevice>& found) override;
    std::string Unavailable() override;

private:
    mutable std::mutex m_lock;
    std::map<std::uint64_t, int> m_ports;
    std::map<std::uint64_t, std::string> m_pins;
    std::vector<int> m_channels;
    std::vector<BTFoundDevice> m_devices;
    bool m_fail = false;
    std::string m_unavailable;
};

} // namespace vl::links
