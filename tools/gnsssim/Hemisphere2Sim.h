// The newer Hemisphere family of the receiver simulator: "$J" commands
// answered with "$>" replies, "$BIN" block 1 positions beside GGA, GST,
// GSA, GSV and "$PSAT,RTKSTAT", the "$>JRTK" base positions, and behind
// relay port C ("$JRELAY,PORTC,...") a GSM module whose state rises to
// ready (and to the NTRIP state once a mount point is configured), a UHF
// radio and an SD card.
#pragma once

#include "RadioSim.h"
#include "SimQueues.h"
#include "SimNetwork.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

enum class Hemisphere2Fault {
    UnknownCommand,   // the next command is answered "$>Unknown Command:"
    MissingL2,        // the next "$JHP" command gets "$>JHP MISSING L2"
    RtkFailed,        // the next "$JRTK" command gets FAILED
    BadBlockSum,      // the next block 1 carries a wrong checksum
    LongBlock,        // the next block 1 is written with data length 60
    Silence,          // the next command gets no answer
};

class Hemisphere2Receiver : public Peripheral {
public:
    explicit Hemisphere2Receiver(unsigned model = 0x40004) : m_Model(model) {}
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(Hemisphere2Fault fault, int count = 1);
    std::vector<std::string> Commands() const;
    bool HasCommand(const std::string& line) const;
    bool OutputsOn() const;
    // The GSM module's state and the mount point it was given.
    int GsmState() const;
    std::string MountPoint() const;
    // Source-table lines the module answers "$GSMCFG,NTRIP,host,port" with
    // when no caster answers at that address.
    void SetSourceTable(std::vector<std::string> lines);
    // What the module read from the caster's mount point.
    std::string ModemStream() const;
    // Every byte the receiver's port took: command lines and the correction
    // bytes written between them.
    std::string RawInput() const;
    // Every byte heard that is not part of a command line, in order: the
    // correction stream as it reached the receiver.
    std::string Corrections() const;
    // Files on the SD card (name, size).
    void SetFiles(std::vector<std::pair<std::string, long>> files);
    std::vector<std::pair<std::string, long>> Files() const;
    // The file open for recording ("" when none).
    std::string OpenFile() const;
    // The UHF radio's settings: its mode name, power (dBm) and frequency (MHz).
    struct UhfRadio {
        std::string Mode;
        int Power = 0;
        double Mhz = 0.0;
    };
    UhfRadio Radio() const;

    // One block 1 of the state (the "$BIN" frame with its checksum and CR LF).
    static std::string MakeBlock1(const ReceiverState& state, int dataLength = 52, int checksumDelta = 0);

private:
    std::string Answer(const std::string& command);
    std::string AnswerRelay(const std::string& line);
    bool Take(Hemisphere2Fault fault);

    unsigned m_Model;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Raw;
    std::string m_Corrections;
    CommandLog m_Commands;
    std::set<std::string> m_Outputs;
    FaultQueue<Hemisphere2Fault> m_Faults;
    // The position of the last epoch: the base this receiver reports.
    double m_LastLatitude = 0.0, m_LastLongitude = 0.0, m_LastHeight = 0.0;
    // The base position it was given ("$JRTK,1").
    double m_BaseLatitude = 0.0, m_BaseLongitude = 0.0, m_BaseHeight = 0.0;
    bool m_Base = false;
    bool m_GsmOn = false;
    int m_GsmState = 0;
    int m_NtripState = 0;
    std::string m_Mount;
    MountStream m_ModemMount;   // its thread never takes m_Lock
    std::vector<std::string> m_SourceTable;
    std::vector<std::pair<std::string, long>> m_Files{{"day0.bin", 4096}};
    std::string m_OpenFile;
    std::string m_RadioMode = "TRIMTALK";
    int m_RadioPower = 27;
    double m_RadioMhz = 450.125;
};

} // namespace gnsssim
