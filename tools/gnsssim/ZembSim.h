// The ZEMB family of the receiver simulator: a main board that answers
// control packets (0x5E, id, inverted id, length, payload, XOR of every byte
// before) and hands the payload of packet 11 to its OEM board, either a GSOF
// board (Trimble data-collector packets in, ACK/NAK and GSOF pages out) or a
// NovAtel-style board (text commands in, binary logs with CRC-32 out). The
// main board also has a GSM modem whose signal comes up after a few polls,
// an internal radio of one of three families and, on the bubble models, a
// tilt and compass sensor that sends frames 117 by itself. Faults spoil its
// answers on demand.
#pragma once

#include "RadioSim.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

// The control packet of the id and payload.
std::string ZembControlPacket(int id, const std::string& payload);
// Takes the first whole control packet from the front of the input (bytes
// before a header with a matching inverted id are skipped). 1 taken, 0 none
// complete yet, -1 one with a bad check byte was taken and dropped.
int TakeZembPacket(std::string& input, int& id, std::string& payload);

enum class ZembFault {
    BadCheck,   // the next control replies carry a wrong check byte
    BadSum,     // the next GSOF pages carry a wrong sum
    BadCrc,     // the next binary logs carry a wrong CRC
    Nak,        // the GSOF board refuses the next packets
    Silence,    // the next control packets get no answer
    WrongId     // the next control replies carry another id
};

class ZembReceiver : public Peripheral {
public:
    enum class Board { Gsof, Novatel };
    // The internal radio as reply 26 reports it: 1 channel radio, 2 Satel
    // type, 5 Harxon type.
    enum class Radio { Channel = 1, Satel = 2, Harxon = 5 };
    struct Command {
        int Id = 0;
        std::string Payload;
    };
    struct RadioSettings {
        int Protocol = '1';
        float FrequencyMhz = 438.125f;
        int Spacing = 2;
        int Channel = 3;
    };
    // Raw sensor readings of frame 117.
    struct Sensor {
        int A1 = 1024, B1 = 1024, Scale = 1000, A2 = 1024, B2 = 1024;
        int M1 = 200, M2 = -50, M3 = 120;
    };

    explicit ZembReceiver(Board board = Board::Gsof, Radio radio = Radio::Satel) : m_Board(board), m_Radio(radio) {}

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(ZembFault fault, int count = 1);
    std::vector<Command> Commands() const;
    void ClearCommands();
    // Ids of the control packets seen, in order, space-separated.
    std::string Ids() const;
    // Board packets (GSOF board) or text lines (NovAtel-style board) that
    // packets 11 carried.
    std::vector<std::string> BoardInput() const;
    bool Streaming() const;
    RadioSettings GetRadio() const;
    // The signal qualities the modem reports, one per poll, once powered;
    // then it keeps the last one.
    void SetSignals(const std::vector<int>& signals);
    // Frames 117 at every epoch (bubble models) with these readings.
    void SetSensor(bool on);
    void SetSensor(bool on, const Sensor& sensor);
    // The source-table text that frames 51 carry, cut into pieces of this size.
    void SetSourceTable(const std::string& text, std::size_t piece);
    bool WaitForCommand(int id, std::chrono::milliseconds timeout) const;
    // Packets of this id get no answer (-1: every id is answered).
    void SetSilentId(int id);
    // The name reply 137 carries (empty: no recording).
    void SetRecordingName(const std::string& name);

private:
    std::string Answer(const Command& command);
    std::string BoardAnswer(const std::string& payload);
    std::string BoardMessages(const ReceiverState& state) const;
    std::string Reply(int id, const std::string& payload);
    bool Take(ZembFault fault);

    Board m_Board;
    Radio m_Radio;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Input;
    std::vector<Command> m_Commands;
    std::vector<std::string> m_BoardInput;
    std::map<ZembFault, int> m_Faults;
    bool m_Streaming = false;
    bool m_ModemPowered = false;
    std::vector<int> m_Signals = {99, 99, 99, 18};
    std::size_t m_SignalPolls = 0;
    RadioSettings m_RadioSettings;
    bool m_SensorOn = false;
    Sensor m_Sensor;
    std::string m_SourceTable =
        "SOURCETABLE 200 OK\r\nSTR;RTCM3;Town;RTCM 3.2;;2;GPS+GLO;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\n"
        "STR;CMRX;Town;CMRx;;2;GPS;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\nENDSOURCETABLE\r\n";
    std::size_t m_SourceTablePiece = 40;
    std::string m_RecordingName = "RAW00123";
    int m_SilentId = -1;
    std::string m_Base;   // the reference record packet 114 set (35 bytes)
};

} // namespace gnsssim
