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

    explicit ChcReceiver(Board board = Board::Gsof, int battery = 73) : m_Board(board), m_Battery(battery) {}

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(ChcFault fault, int count = 1);
    std::vector<Command> Commands() const;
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

private:
    std::string Answer(const Command& command);
    std::string Info() const;
    std::string BoardMessages(const ReceiverState& state) const;
    void TakeBoardBytes(const std::string& bytes);
    bool Take(ChcFault fault);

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
};

} // namespace gnsssim
