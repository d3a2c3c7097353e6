// The OEM SET/GET family of the receiver simulator: command lines "GET,...",
// "SET,...", "LOG,...", "UNLOG,...", "PPK,..." and "SAVECONFIG" with CR LF,
// each answered by a line that repeats the verb after "#" (",OK" when taken)
// with its "*hh" checksum; "#BESTPOSA" and "#REFSTATIONA" logs with their
// CRC-32, "$GPSAV"/"$GPSAU" satellite cycles, GSA, VTG and ZDA; an inertial
// sensor that reports "$INS.NAVI" and, while a scripted calibration runs,
// "$INS.CAL" with the quadrants' progress; the heartbeats it hears counted;
// its command lines taken out of what it hears wherever they come, the
// other bytes kept in order as the corrections on its port;
// its network modem reading the mount point set by "SET,NETWORK,NTRIP,..."
// from the caster and listing the caster's mount points.
//
// Faults spoil its behaviour on demand.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"
#include "SimNetwork.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

enum class XyzOemFault {
    MissingOk,    // the next SET, LOG or UNLOG reply lacks its ",OK"
    ShortFields,  // the next GET reply lacks its last value field
    Silence,      // the next commands get no answer
    WideSau       // the SAU cycles announce 150 satellites used
};

class XyzOemReceiver : public Peripheral {
public:
    // The model code it was bought as (reported in its version).
    explicit XyzOemReceiver(unsigned model = 0x81140001) : m_Model(model) {}
    ~XyzOemReceiver() override;

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(XyzOemFault fault, int count = 1);
    // Commands without CR LF, in order.
    std::vector<std::string> Commands() const;
    // The value a SET stored (upper-case key), empty when none.
    std::string Value(const std::string& key) const;
    std::set<std::string> Streaming() const;
    int Heartbeats() const;
    // 0 none, 1 running, 2 done.
    int CalibrationState() const;
    // What the network modem read from the caster's mount point.
    std::string ModuleStream() const;
    // Every byte heard outside the command lines (the corrections on its
    // port), in order.
    std::string Corrections() const;
    void SetStation(double latitude, double longitude, double height, const std::string& id);

private:
    std::string Answer(const std::string& line);
    std::string Reply(const std::string& body);
    std::string GetReply(const std::string& key, const std::vector<std::string>& fields);
    void SetNetwork(const std::vector<std::string>& fields);
    bool Take(XyzOemFault fault);
    std::string BestPos(const ReceiverState& s) const;
    std::string RefStation(const ReceiverState& s) const;
    std::string SatelliteCycles(const ReceiverState& s);
    std::string Inertial(const ReceiverState& s);

    unsigned m_Model;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::string m_Corrections;
    std::map<std::string, std::string> m_Values;
    std::set<std::string> m_Streams;
    std::map<XyzOemFault, int> m_Faults;
    int m_Heartbeats = 0;
    int m_Calibration = 0;     // 0 none, 1 running, 2 done
    int m_CalibrationEpochs = 0;
    int m_Epochs = 0;
    MountStream m_Module;   // its thread never takes m_Lock
    double m_StationLat = 45.5, m_StationLon = -73.25, m_StationHeight = 101.8;
    std::string m_StationId = "117";
};

} // namespace gnsssim
