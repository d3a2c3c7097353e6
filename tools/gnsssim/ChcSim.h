// The CHC family of the receiver simulator: a receiver that speaks "$$"
// frames (two-letter code, route byte, length, payload, XOR of code to
// payload, CR LF) around one of two OEM boards: a GSOF board, which takes
// Trimble data-collector packets, or a NovAtel-style board, which takes
// text commands. The receiver answers its own commands ("ST", "SI" in
// three pieces, "SD", "SJ", "FY" ...), passes "RZ" payloads to the board,
// and hands the board's output over only on request: each "RG" asks for a
// batch of messages, sent at the epochs in "RG" frames until the batch is
// used up. Faults spoil its answers on demand.
#pragma once

#include "RadioSim.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

// "$$" frame of the code with route byte and payload.
std::string ChcFrame(const std::string& code, int route, const std::string& payload);
// Takes the first whole frame from the front of the input (bytes before a
// "$$" are skipped). 1 taken, 0 none complete yet, -1 a frame with a bad
// sum was taken and dropped.
int TakeChcFrame(std::string& input, std::string& code, int& route, std::string& payload);
// A Trimble data-collector packet: STX, status 0, type, length, data, the
// 8-bit sum of status to data, ETX.
std::string TrimblePacket(int type, const std::string& data);
// A GSOF page: packet type 0x40 with transmission, page and last page.
std::string GsofPage(int transmission, int page, int lastPage, const std::string& records);

// One epoch of board output: a GSOF transmission of two pages (satellites;
// time, DOP, sigma, position) or the binary logs BESTPOS and PSRDOP.
std::string ChcBoardOutput(bool gsof, const ReceiverState& state);

// A module packet: 0x40, id, id inverted, data length, 0, data, XOR.
std::string ChcModulePacket(int id, const std::string& data);

enum class ChcFault {
    BadSum,        // the next answers carry a wrong XOR
    ShortInfo,     // the next "SI" answer's last piece is one byte short
    InfoOrder,     // the next "SI" answer comes with its last piece first
    Silence        // the next commands get no answer
};

class ChcReceiver : public Peripheral {
public:
    enum class Board { Gsof, Novatel };
    struct Command {
        std::string Code;
        int Route = 0;
        std::string Payload;
    };

    // The receiver's internal UHF radio as its information block names it.
    enum class Radio { None = 0, Chc = 2, Satel = 5 };
    struct ModuleCommand {
        int Id = 0;
        std::string Data;
    };
    // What the internal radio holds; module commands read and write it.
    struct RadioSettings {
        int Protocol = 1;
        int Steps = 36000;   // frequency in 12.5 kHz steps
        int Power = 3;
        int Fec = 0;
        int Channel = 2;
        int Spacing = 0;
    };

    explicit ChcReceiver(Board board = Board::Gsof, int battery = 73, Radio radio = Radio::Chc)
        : m_Board(board), m_Battery(battery), m_Radio(radio)
    {
    }

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(ChcFault fault, int count = 1);
    std::vector<Command> Commands() const;
    // Forgets the commands, board input and module commands seen so far.
    void ClearCommands();
    // Board packets (GSOF board) or text lines (NovAtel-style board) that
    // "RZ" frames carried, joined across frames.
    std::vector<std::string> BoardInput() const;
    // Messages of the current batch still to send.
    int OutputsLeft() const;
    bool WaitForOutputsLeft(int count, std::chrono::milliseconds timeout) const;
    // The records the GSOF board reports (type -> rate code seen), or the
    // logs the NovAtel-style board streams.
    bool Streaming() const;
    // Module packets that "VS" frames carried, in order.
    std::vector<ModuleCommand> ModuleCommands() const;
    RadioSettings GetRadio() const;
    void SetRadio(const RadioSettings& radio);
    // The GSM module reports these states, one per status request, after
    // its connect command; then it stays connected (4). Before the connect
    // command it reports 0.
    void SetGsmStates(const std::vector<int>& states);
    // The correction bytes of every "VD" frame, joined.
    std::string Corrections() const;
    bool WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const;

private:
    std::string Answer(const Command& command);
    std::string Info() const;
    std::string BoardMessages(const ReceiverState& state) const;
    void TakeBoardBytes(const std::string& bytes);
    bool Take(ChcFault fault);
    std::string ModuleAnswer(int route, const std::string& packet);

    Board m_Board;
    int m_Battery;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Input;
    std::string m_BoardBytes;
    std::vector<Command> m_Commands;
    std::vector<std::string> m_BoardInput;
    std::map<ChcFault, int> m_Faults;
    int m_OutputsLeft = 0;
    bool m_Configured = false;
    Radio m_Radio;
    RadioSettings m_RadioSettings;
    std::vector<ModuleCommand> m_ModuleCommands;
    std::vector<int> m_GsmStates = {7, 6, 5, 3, 2};
    std::size_t m_GsmPolls = 0;
    bool m_GsmDialled = false;
    std::string m_Corrections;
};

} // namespace gnsssim
