// The dollar-sentence receiver of the simulator: "$" command sentences
// with NMEA checksums, each answered by a "$" sentence that repeats the
// command word and "ok". It keeps a rover and a base half of its settings
// ("$YQPZ" reports both; "$rtk_rover" and "$rtk_base" set them), an
// internal UHF radio ("$uhf_*" queries, "$NZDT" settings), a network modem
// ("$hc_apn_config", then "$3G" fetches a caster's source table as
// "$cors_tables" or reads a mount point's stream), and takes corrections
// in "$$GI" packets (length, type 2, XOR check). It streams ZDA, GGA, GST,
// GSA and GSV, and from a scripted inertial sensor "$INS.NAVI" records and,
// while a calibration runs, its quadrant progress.
#pragma once

#include "RadioSim.h"
#include "SimNetwork.h"

#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

enum class XyzDollarFault {
    Refuse,    // the next reply carries "fail" where "ok" belongs
    Silence,   // the next sentences get no answer
};

class XyzDollarReceiver : public Peripheral {
public:
    // Epochs of a calibration: one of shaking, then quadrant progress.
    static constexpr int kCalibrationEpochs = 5;

    XyzDollarReceiver();
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(XyzDollarFault fault, int count = 1);
    // The command sentences taken, without checksums and line ends.
    std::vector<std::string> Commands() const;
    // The payloads of the intact "$$GI" packets, joined, and the packets
    // refused for their check.
    std::string Corrections() const;
    int BadPackets() const;
    // What the modem read from the caster's mount point.
    std::string ModemStream() const;
    // The ground point the inertial sensor reports (degrees, metres),
    // 0.5 m north of the antenna and the pole's length below it.
    static void GroundPoint(const ReceiverState& state, double& latitude, double& longitude, double& height);

private:
    std::string Answer(const std::string& sentence);
    bool Take(XyzDollarFault fault);
    std::string Reply(const std::string& body);

    mutable std::mutex m_Lock;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::vector<XyzDollarFault> m_Faults;
    std::string m_Corrections;
    int m_BadPackets = 0;
    int m_Mode = 1;   // 1 rover, 2 base
    std::string m_Rover = "0:0:10:99:0:2";
    std::string m_Base = "0:0:10:99.000:0:1:17:0:0:0:2";
    int m_Protocol = 1;
    int m_FrequencyKhz = 438125;
    int m_Baud = 9600;
    int m_Power = 1;
    int m_CalibrationLeft = -1;   // epochs of progress left; -1 none running
    int m_Calibrated = 0;
    MountStream m_Modem;   // its own lock: the modem's thread never takes m_Lock
};

} // namespace gnsssim
