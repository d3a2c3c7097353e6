// The extended SET/GET/LOG family of the receiver simulator: the smaller
// family's grammar, values, logs, network module and correction packets
// (KestrinReceiver), plus a GNSS board of a chosen kind (NovAtel, "P",
// "BD" or another) that takes board commands through "GPS.COMMAND", the
// extended GETALL values, the Wi-Fi module (two scan replies, a status
// that connects), internal-radio keys of each radio kind, the network
// statuses of client and server, the tilt sensor with its "@GEPOSE" or
// "@GEINS" lines and level calibration, the L-band service with its
// "@GELBD" line and "@GERTCM" frames carrying the transformation messages
// 1021 to 1027, and "#BESTPOSA" from a NovAtel board.
//
// Faults spoil its output on demand.
#pragma once

#include "KestrinSim.h"
#include "SimNetwork.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

enum class Kestrin2Fault {
    RtcmLengthZero,   // the next epoch carries an "@GERTCM" frame whose length reads 0
    RtcmBadTail,      // ... one whose "*hh" CR LF is missing
    HugeHeader,       // ... a binary header announcing 50,000 bytes
    HighByte,         // ... a text line holding a 0xB0 byte
    SplitChunks       // the next epoch's output comes in two pieces
};

class Kestrin2Receiver : public Peripheral {
public:
    enum class Board { Novatel, P, Bd, Other };
    // radioKind: 1 "XDL", 2 "SATEL", 3 "TRM" radio inside.
    Kestrin2Receiver(unsigned model, Board board, int radioKind = 2);

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    void AddFault(Kestrin2Fault fault, int count = 1);
    void SetBoard(Board board);
    // The smaller family's receiver inside (commands, values, corrections).
    KestrinReceiver& Base() { return *m_Base; }
    // Every command line received, without CR LF.
    std::vector<std::string> Commands() const;
    std::string Value(const std::string& key) const { return m_Base->Value(key); }
    // Board commands received through "GPS.COMMAND", without their quotes.
    std::vector<std::string> BoardCommands() const;
    int LevelCalibrations() const;
    // What the Wi-Fi module's NTRIP client read from the caster's mount point.
    std::string WiFiStream() const { return m_WiFiStream.Received(); }
    // The RTCM message bodies "@GERTCM" frames carry, in the order sent.
    static std::vector<std::string> TransformationBodies();

private:
    std::string Answer(const std::string& line);
    std::string Reply(const std::string& body) const;
    std::string Get(const std::string& key);
    std::string BestPosText(const ReceiverState& s) const;
    std::string RtcmFrame(int index) const;
    bool Take(Kestrin2Fault fault);

    unsigned m_Model;
    Board m_Board;
    int m_RadioKind;
    std::shared_ptr<KestrinReceiver> m_Base;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Held;
    std::vector<std::string> m_Commands;
    std::vector<std::string> m_BoardCommands;
    bool m_Server = false;
    std::map<Kestrin2Fault, int> m_Faults;
    bool m_BestPosText = false;
    bool m_LBand = false;
    int m_WiFiPolls = 0;
    int m_LevelCalibrations = 0;
    int m_RtcmNext = 0;
    int m_Epochs = 0;
    MountStream m_WiFiStream;   // its thread never takes m_Lock
};

// The board kind a "--board" value names ("novatel", "p", "bd", "other");
// false for another value.
bool ParseKestrin2Board(const std::string& value, Kestrin2Receiver::Board& board);
// "--board": the extended receiver's board; false when the device is none
// or the value names no board.
bool SetKestrin2Board(Peripheral* device, const std::string& value);

} // namespace gnsssim
