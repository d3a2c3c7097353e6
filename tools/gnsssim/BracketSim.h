// The bracket-command family of the receiver simulator (Geozone and Orvent
// receivers): "[NAME]args" commands answered by bracketed text replies,
// "[OK]" and "[??]" once asked for, the seven binary records with their
// CRC-16 at the rates set, the receiver profile, options, RTK mode,
// station position, radio, GSM, Wi-Fi, NTRIP and SD-card status, the
// receiver's files and drives, format progress, battery and radio status,
// the service's quick start, and "[PACKB]" correction packets decoded with
// every check. The service demodulator's lock can be lost and found again.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"
#include "SimNetwork.h"
#include "SimQueues.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

enum class BracketFault {
    BadCrc,        // the next record carries a wrong CRC
    LfInRecord,    // the next position record carries the byte LF in its payload
    LongLength,    // the next record states a length past its frame
    Unknown,       // the next command is answered "[??]"
    Silence,       // the next command gets no answer
};

class BracketReceiver : public Peripheral {
public:
    enum class Family { Geozone, Orvent };
    explicit BracketReceiver(Family family, unsigned model = 0x20000001);

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(BracketFault fault, int count = 1);
    std::vector<std::string> Commands() const;
    bool HasCommand(const std::string& line) const;
    bool HasCommandPrefix(const std::string& prefix) const;
    // The records output to the port and their interval (s; 0 on change).
    bool OutputOn(const std::string& record) const;
    // The correction bytes decoded from the "[PACKB]" packets, and the
    // packets refused (bad length, complement, CRC or frame).
    std::string Corrections() const;
    int RefusedPackets() const;
    int LastPacketCode() const;
    // The service demodulator's lock (on at start; the script's
    // "lose-lock" takes it away too).
    void SetServiceLock(bool locked);
    // The receiver profile it runs ("NONE": none).
    void SetProfile(const std::string& name);
    std::string Profile() const;
    // Files on the receiver's drive A: (name, bytes), oldest first.
    void SetFiles(std::vector<std::pair<std::string, long>> files);
    std::vector<std::pair<std::string, long>> Files() const;
    std::string LoggingFile() const;
    // The base position it was given ("[REFSTNPOS]"), degrees and metres.
    bool BasePosition(double& latitude, double& longitude, double& height) const;
    std::string RtkMode() const;
    // What the receiver's NTRIP client read from the caster's mount point
    // ("[NTRIP]ON", over the GSM modem or Wi-Fi), and the mount point.
    std::string NtripStream() const;
    std::string NtripMount() const;

    // One record frame: name, GPS week, time of week (ms), body.
    static std::string MakeRecord(const std::string& name, unsigned week, std::uint32_t towMs,
                                  const std::string& body);
    // The CRC-16 of the records and packets (polynomial 0x1021, start 0).
    static std::uint16_t Crc16(const std::string& bytes);

private:
    std::string Answer(const std::string& line);
    std::string Record(const std::string& name, const ReceiverState& s);
    std::string PvtBody(const ReceiverState& s) const;
    std::string ChannelBody(const ReceiverState& s) const;
    std::string ServiceStatusBody(const ReceiverState& s) const;
    std::string Frame(const std::string& name, const std::string& body, const ReceiverState& s);
    bool TakePacket(std::string& input);
    bool Take(BracketFault fault);
    std::string Ack(const std::string& name) const;

    Family m_Family;
    unsigned m_Model;
    mutable std::mutex m_Lock;
    std::string m_Input;
    CommandLog m_Commands;
    FaultQueue<BracketFault> m_Faults;
    bool m_OkOn = false, m_UnknownOn = false;
    std::map<std::string, double> m_Outputs;   // record name -> interval (s); 0 on change
    std::vector<std::string> m_Once;           // records asked for once
    int m_EpochCount = 0;
    std::string m_Corrections;
    std::size_t m_EchoedUpTo = 0;
    int m_Refused = 0;
    int m_LastCode = -1;
    bool m_Locked = true;
    ToldAntennaHeight m_Antenna;
    std::string m_ProfileName = "NONE";
    std::vector<std::pair<std::string, long>> m_Files{{"LOG0001.BIN", 40960}};
    std::string m_Logging;
    std::string m_RtkMode = "[RTKMODE]ROVER,RTCM,0,,STATIC,,,X_OFF";
    bool m_Base = false;
    double m_BaseLatitude = 0.0, m_BaseLongitude = 0.0, m_BaseHeight = 0.0;
    int m_GsmQueries = 0, m_WlanQueries = 0;
    bool m_GsmOn = false, m_WlanOn = false;
    ReceiverState m_Last;
    bool m_HaveState = false;
    std::string m_NtripMountName;
    MountStream m_NtripClient;   // its thread never takes m_Lock
};

} // namespace gnsssim
