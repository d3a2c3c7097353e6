// The GSM/GPRS modem inside a Halvorind-command receiver, behind its COM2:
// while COM2 and COM3 are joined it takes AT commands in one of three
// dialects (the module of the first models, the G24 and the H24 module)
// and answers them as the module does. Its socket is a real TCP connection
// to the host it is told (a local caster in the tests): what the
// controller writes while joined goes out on the socket; the peer's reply
// header comes back to the controller, and every byte after it is the
// receiver's correction input. Faults spoil the answers on demand.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnsssim {

enum class AtDialect { First, G24, H24 };

// Waits (the lock taken) until one of the commands begins with `prefix`;
// false on time-out.
bool WaitForCommandPrefix(std::mutex& lock, std::condition_variable& changed, const std::vector<std::string>& commands,
                          const std::string& prefix, std::chrono::milliseconds timeout);

enum class AtModemFault {
    SimNeverReady,   // while set: "+CPIN: SIM PIN" however often asked
    NoSignal,        // while set: "+CSQ: 99,99"
    Error,           // the next command is answered "ERROR"
};

class AtModem {
public:
    explicit AtModem(AtDialect dialect);
    ~AtModem();
    AtModem(const AtModem&) = delete;
    AtModem& operator=(const AtModem&) = delete;

    // Bytes from the controller while the ports are joined; the answer.
    std::string Feed(const std::string& bytes);
    // The peer's bytes the controller gets now (the reply header while the
    // ports are joined); empty when none waits.
    std::string TakeForController();
    // The ports were joined (true) or separated (false).
    void SetJoined(bool joined);
    void AddFault(AtModemFault fault, int count = 1);
    // Ends the socket from the peer's side, as a dropped connection does;
    // the receiver then reports "+MIPSTAT: 1,1".
    void DropConnection();
    bool TakeDropNotice();

    std::vector<std::string> Commands() const;
    bool WaitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const;
    // The bytes sent on the socket (requests), and those taken as
    // corrections.
    std::string SentToPeer() const;
    std::string Corrections() const;
    bool WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const;
    bool Connected() const;

private:
    std::string Answer(const std::string& line);
    bool Open(const std::string& host, int port);
    void Close();
    void ReadLoop(int fd);
    bool Take(AtModemFault fault);

    AtDialect m_Dialect;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::map<AtModemFault, int> m_Faults;
    bool m_Joined = false, m_Online = false;
    bool m_HeaderDone = false, m_DropNotice = false;
    std::string m_Header, m_ForController, m_Sent, m_Corrections;
    std::atomic<int> m_Socket{-1};
    std::thread m_Reader;
};

} // namespace gnsssim
