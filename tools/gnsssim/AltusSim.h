// The Halvorind-command family of the receiver simulator: command lines
// with CR LF answered by the echo "$R: <command>", body or listing lines
// and the "COM3>" prompt, or by "$R? <command>: Invalid command!" and the
// prompt; the binary blocks ("$@", CRC-16, id, length, body) of positions,
// precision, satellites, corrections, the L-band service, the receiver's
// status and set-up, and the modem's text; the power board that answers
// "#BAFG", "#BBFG" and "#BEFG" while COM1 and COM3 are joined; the internal
// disk DSK1 with its files and the recording on stream 7. Faults spoil its
// answers on demand.
#pragma once

#include "AtModemSim.h"
#include "GnssSim.h"
#include "RadioSim.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

// A whole block: "$@", the CRC-16 ("xmodem": polynomial 0x1021, start 0) of
// the bytes from the id on, the id (number, revision 0), the length and the
// body (bytes 8 on; the block is padded with zeros to a multiple of four).
std::string AltusBlock(int number, const std::string& body);
std::uint16_t AltusCrc16(const std::string& bytes, std::size_t from);

enum class AltusFault {
    BadCrc,            // the next blocks carry a wrong CRC
    CountPastBlock,    // the next ChannelStatus announces more satellites than it holds
    PromptWithoutEcho, // the next command gets only the prompt
    ShortUpTime,       // while set: the receiver reports 5 s up time
    OneOffsetLine,     // while set: the antenna listing holds one offset line
    ThreeOffsetLines,  // while set: the antenna listing holds three offset lines
    RefuseStaticPosition   // "setStaticPosGeodetic" is refused
};

class AltusReceiver : public Peripheral {
public:
    struct File {
        std::string Name;
        std::uint64_t Size = 0;
    };

    // `older` is the firmware of the older command set; the model code is
    // reported in the receiver's name.
    explicit AltusReceiver(unsigned model = 0x00010001);

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    // The modem's bytes for the controller while COM2 and COM3 are joined.
    std::string Deferred() override;
    // The internal modem behind COM2 in the dialect (none until given).
    std::shared_ptr<AtModem> AttachModem(AtDialect dialect);
    std::shared_ptr<AtModem> Modem() const;
    // The power board's switch commands ("#PSPO,1", "#PSPO,0") in order.
    std::vector<std::string> PowerSwitches() const;
    // The newer firmware (models 0x10004, 0x80200001, 0x80200004): the
    // "BT01>" prompt, commands forwarded with "fwd,Gnss_receiver,", the
    // CellularStatus block in stream 5 and the BatteryStatus block. RTCM 3
    // frames on the port are its correction input.
    bool Newer() const { return m_Newer; }
    static bool IsNewerModel(unsigned model);
    // The RTCM 3 frames taken from the port, whole, in order.
    std::string Corrections() const;
    bool WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const;
    // The command lines that were refused (a command cut by other bytes
    // shows here).
    std::vector<std::string> Refused() const;

    void AddFault(AltusFault fault, int count = 1);
    // The command lines received, in order.
    std::vector<std::string> Commands() const;
    bool WaitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const;
    bool Streaming() const;
    bool Joined() const;
    std::vector<File> Files() const;
    // The file being recorded ("" none) and its interval word.
    std::string RecordingName() const;
    std::string RecordingInterval() const;
    // The observer comments of the recordings, in order.
    std::vector<std::string> Comments() const;
    std::string PvtMode() const;
    std::string LastSeed() const;
    // The L-band beams "User1" to "User3" as set, and the selected beam.
    std::map<std::string, std::string> UserBeams() const;
    std::string SelectedBeam() const;
    // Sends the modem's text in an ASCIIIn block with the next epoch.
    void QueueAsciiIn(const std::string& text);
    // The blocks of one epoch (PVTGeodetic, PosCovGeodetic, PosCart,
    // ChannelStatus, EndOfPVT) of a state, as the receiver streams them.
    static std::string EpochBlocks(const ReceiverState& state, bool badCrc = false, bool countPastBlock = false);
    // The newer firmware's CellularStatus block with the modem's state and
    // error.
    static std::string CellularBlock(int modemState, int modemError);

private:
    std::string Answer(const std::string& line);
    std::string Body(const std::string& command, bool& known);
    std::string Echo(const std::string& line, const std::string& body) const;
    std::string Refusal(const std::string& line) const;
    std::string ReceiverStatusBlock() const;
    std::string ReceiverSetupBlock() const;
    std::string LBandBlocks() const;
    std::string StationBlocks() const;
    std::string AntennaListing() const;
    std::string DiskListing() const;
    bool Take(AltusFault fault);

    std::string Prompt() const { return m_Newer ? "BT01>" : "COM3>"; }
    std::string BatteryStatusBlock() const;

    unsigned m_Model;
    bool m_Newer = false;
    std::string m_Corrections;
    std::size_t m_FrameLeft = 0;   // bytes of the current RTCM 3 frame still to come
    bool m_CommandNext = false;
    std::vector<std::string> m_Refused;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::map<AltusFault, int> m_Faults;
    bool m_Stream5 = false, m_Stream6 = false;
    bool m_Com1Joined = false, m_Com2Joined = false, m_Com3Joined = false, m_ModemJoined = false;
    std::shared_ptr<AtModem> m_Modem;
    std::vector<std::string> m_PowerSwitches;
    std::string m_PortIn[3] = {"CMD", "CMD", "CMD"}, m_PortOut[3] = {"SBF", "none", "SBF+NMEA"};
    std::string m_PvtMode = "StandAlone+RTKFixed+PPP";
    std::string m_Tracking = "GPS+GLONASS+GALILEO";
    std::string m_NamingType = "Incremental", m_NamingName = "veltr";
    std::string m_AntennaName = "NULL                ";
    ToldAntennaHeight m_Antenna;
    double m_StaticLat = 0, m_StaticLon = 0, m_StaticHeight = 0;
    std::vector<File> m_Files;
    std::string m_Recording, m_RecordingInterval, m_PendingName;
    std::vector<std::string> m_Comments;
    std::string m_Seed;
    std::map<std::string, std::string> m_UserBeams;
    std::string m_SelectedBeam = "LBAS1|AORW";
    std::string m_AutoSeed = "DGPS";
    std::string m_DatumOffset = "manual, 0.100, -0.200, 0.300";
    std::vector<std::string> m_AsciiIn;
    int m_Epochs = 0;
};

} // namespace gnsssim
