// The u-blox family of the receiver simulator: UBX frames (sync B5 62,
// class, id, 16-bit length, payload, Fletcher checksum). Configuration
// messages are answered with ACK or NAK naming their class and id; the
// version poll with a MON-VER carrying a "MOD " extension; the GNSS
// configuration poll with its blocks (GPS, SBAS, Galileo, BeiDou, QZSS,
// GLONASS). The navigation messages (PVT, DOP, DGPS, SAT) go out at the
// rates CFG-MSG set, each epoch (SAT, DGPS and DOP before the PVT that
// completes it), with NMEA sentences between the frames and the epoch's
// bytes split over two writes.
#pragma once

#include "RadioSim.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

// The UBX frame of a class, id and payload.
std::string UbxFrame(int msgClass, int msgId, const std::string& payload);

enum class UbloxFault {
    Nak,           // the next configuration messages are refused
    BadChecksum,   // the next epoch's frames carry a wrong checksum
    Silence,       // the next messages get no answer
};

class UbloxReceiver : public Peripheral {
public:
    struct Message {
        int Class = 0, Id = 0;
        std::string Payload;
    };
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    void AddFault(UbloxFault fault, int count = 1);
    std::vector<Message> Commands() const;
    // The rate CFG-MSG set for a message (0 off).
    int Rate(int msgClass, int msgId) const;
    // The enable bits of the GNSS blocks, by gnssId, as last configured.
    std::map<int, int> EnabledSystems() const;
    int ElevationMask() const;
    // Every byte the link delivered (commands and relayed corrections).
    std::string Received() const;

private:
    std::string Answer(const Message& m);
    bool Take(UbloxFault fault);

    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Received;
    std::vector<Message> m_Commands;
    std::map<int, int> m_Rates;   // class << 8 | id
    std::map<int, int> m_Enabled;
    std::vector<UbloxFault> m_Faults;
    std::string m_Held;
    int m_Mask = 5;
};

} // namespace gnsssim
