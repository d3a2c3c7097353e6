// The KQ GEO family of the receiver simulator: "$$KQ1" packets (type,
// 16-bit length, payload, one's-complement checksum of 16-bit words)
// answered by packets of the same type: one status byte for the settings
// packets, battery, identity, the modem state (rising by one each query to
// 6), the radio settings, the source table (211; fetched from the caster
// the packet names) and the calibrations' ends; its modem, made an NTRIP
// client (104), reads the mount point's stream from the caster. It streams NMEA (ZDA, GGA, GST, GSA, GSV) and, on the tilt models,
// tilt records (130); on request a Trimble-framed packet and a NovAtel
// binary log go out with an epoch. Model 1 has no tilt sensor, 2 a bubble
// and magnetometer, 4 an inertial sensor.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"
#include "SimNetwork.h"

#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

std::string KqGeoPacket(int type, const std::string& payload);

enum class KqGeoFault {
    BadChecksum,   // the next reply carries a wrong checksum
    WrongLength,   // the next radio or identity reply is a byte short
    Silence,       // the next packets get no answer
};

class KqGeoReceiver : public Peripheral {
public:
    struct Packet {
        int Type = 0;
        std::string Payload;
    };
    explicit KqGeoReceiver(int model = 1);
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(KqGeoFault fault, int count = 1);
    // Sends a Trimble-framed packet and a NovAtel binary log with the next
    // epoch.
    void SendOtherFamilies();
    std::vector<Packet> Commands() const;
    // The payloads of the type-109 packets, joined.
    std::string Corrections() const;
    int ModemState() const;
    // What the modem read from the caster's mount point.
    std::string ModemStream() const;

private:
    std::string Answer(const Packet& p);
    bool Take(KqGeoFault fault);

    mutable std::mutex m_Lock;
    int m_Model;
    std::string m_Input;
    std::vector<Packet> m_Commands;
    std::string m_Corrections;
    std::vector<KqGeoFault> m_Faults;
    int m_ModemState = 2;
    int m_CalibrationEpochs = 0;
    bool m_OtherFamilies = false;
    ToldAntennaHeight m_Antenna;   // the bubble model's
    MountStream m_Modem;   // its own lock: the modem's thread never takes m_Lock
};

} // namespace gnsssim
