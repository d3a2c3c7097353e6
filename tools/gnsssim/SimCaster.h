// What a receiver's own network module does with an NTRIP caster, for the
// simulated receivers that have one: a TCP connection, reads within a wait,
// the caster's source table, and a mount point's stream read on a thread
// with a log-in.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnsssim {

// A TCP connection to the host and port; -1 when none could be made.
int CasterConnect(const std::string& host, const std::string& port);
// Appends what the socket holds within the wait; false once the far end has
// closed (or the read failed).
bool CasterReadSome(int fd, int waitMs, std::string& out);
// The source table of a caster over plain TCP ("GET /"); empty when the
// caster does not answer.
std::string FetchSourceTable(const std::string& host, const std::string& port);
// The "STR;" lines of a source table, without their line ends.
std::vector<std::string> SourceTableStrLines(const std::string& table);

// A mount point's stream, read on a thread once the caster accepted the
// log-in ("ICY 200").
class CasterStream {
public:
    CasterStream() = default;
    ~CasterStream();
    CasterStream(const CasterStream&) = delete;
    CasterStream& operator=(const CasterStream&) = delete;
    // Connects (closing a stream already open); true when the caster took
    // the request.
    bool Open(const std::string& host, const std::string& port, const std::string& mount, const std::string& user,
              const std::string& password);
    void Close();
    // What was read so far.
    std::string Read() const;

private:
    mutable std::mutex m_Lock;
    std::string m_Read;
    int m_Socket = -1;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};

} // namespace gnsssim
