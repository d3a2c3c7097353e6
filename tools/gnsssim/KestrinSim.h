// The SET/GET/LOG family of the receiver simulator: command lines "SET,...",
// "GET,...", "GETALL", "LOG,...", "UNLOG,..." and "UNLOGALL" with CR LF,
// answered by "@GNSS" lines with their "*hh" checksum; the GETALL values;
// binary BESTPOS and REFSTATION logs (NovAtel frames with their CRC-32) on a
// Kestrin-group model, GGA/GST/ZDA on the others, and GSA, GSV, VTG,
// "@GEREF" and "@GEVCV" on both; the network module ("-GPRS-" lines, status
// codes 418 and 437, the caster's source table fetched from the address
// set, and, once told to connect in NTRIP mode, the mount point's stream
// read from the caster with the log-in set); recording statuses; and the
// 0xCC33 correction packets it receives, each checked by its CRC.
//
// Faults spoil its behaviour on demand.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"
#include "SimCaster.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace gnsssim {

enum class KestrinFault {
    RefuseSet,      // the next SET is refused
    RefuseRecording,  // the next recording start is refused with the status set by SetRefusalStatus
    Silence,        // the next commands get no answer
    LowerCase,      // the next replies come in lower case
    SplitBestPos,   // the next BESTPOS logs arrive in two reads
    ShortBestPos,   // the next BESTPOS logs claim a body shorter than the layout
    NeverReady      // the network module never reports "INIT OK"
};

class KestrinReceiver : public Peripheral {
public:
    // binaryLogs: a Kestrin-group model (BESTPOS); else NMEA positions.
    explicit KestrinReceiver(bool binaryLogs = true) : m_Binary(binaryLogs) {}
    ~KestrinReceiver() override;

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    void AddFault(KestrinFault fault, int count = 1);
    // The status a refused recording start carries (107 unless set).
    void SetRefusalStatus(int status);
    // Commands without CR LF, in order.
    std::vector<std::string> Commands() const;
    void ClearCommands();
    // The value a SET stored (upper case key), empty when none.
    std::string Value(const std::string& key) const;
    // The logs streaming ("BESTPOSB", "GGA", ...).
    std::set<std::string> Streaming() const;
    bool Recording() const;
    // The data of the correction packets that passed their CRC, joined, and
    // the count of those that did not.
    std::string Corrections() const;
    int BadPackets() const;
    // What the network module read from the caster's mount point.
    std::string ModuleStream() const;
    // The reference station the REFSTATION logs report (geodetic).
    void SetStation(double latitude, double longitude, double height, const std::string& id);

private:
    std::string Answer(const std::string& line);
    std::string Reply(const std::string& body);
    std::string GetReply(const std::string& key);
    std::string StartNetwork();
    std::string SourceTable();
    // Connects the module to the caster's mount point with the log-in set:
    // true when the caster accepted; its stream is then read on a thread.
    bool ConnectModule();
    void DisconnectModule();
    void TakePackets();
    bool Take(KestrinFault fault);
    std::string BestPos(const ReceiverState& s);
    std::string RefStation(const ReceiverState& s) const;

    bool m_Binary;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Held;
    std::vector<std::string> m_Commands;
    std::map<std::string, std::string> m_Values;
    std::set<std::string> m_Streams;
    std::map<KestrinFault, int> m_Faults;
    std::string m_Corrections;
    int m_BadPackets = 0;
    int m_RefusalStatus = 107;
    int m_RecordPolls = 0;
    bool m_Recording = false;
    bool m_OnceRefStation = false;
    int m_NetworkStatus = 400;
    CasterStream m_Module;   // its own lock: the module's thread never takes m_Lock
    double m_StationLat = 47.37, m_StationLon = 8.54, m_StationHeight = 450.0;
    std::string m_StationId = "0042";
};

} // namespace gnsssim
