// The internet side of the receivers' own modems in the simulator: a TCP
// connection to a caster or server, reads that wait a little, and a
// caster's source table fetched as a modem would.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnsssim {

// A TCP connection to the host and port; -1 when none could be made.
int ConnectTcp(const std::string& host, const std::string& port);
// Appends what the socket holds within the wait; false once the far end has
// closed (or the read failed).
bool ReadSome(int fd, int waitMs, std::string& out);
// The source table of a caster over plain TCP ("GET /"); empty when the
// caster does not answer.
std::string FetchSourceTable(const std::string& host, const std::string& port);
// The "STR;" lines of a source table, without their line ends.
std::vector<std::string> SourceTableStrLines(const std::string& table);

// A caster's mount point read on a thread, as a receiver's modem reads it:
// the NTRIP request with the Basic log-in ("user:password"), the status
// line "ICY 200 ..." awaited, then every byte kept. What was read stays
// across openings.
class MountStream {
public:
    MountStream() = default;
    MountStream(const MountStream&) = delete;
    MountStream& operator=(const MountStream&) = delete;
    ~MountStream() { Close(); }
    // True when the caster accepted; its stream is then read on a thread.
    bool Open(const std::string& host, const std::string& port, const std::string& mount, const std::string& login);
    void Close();
    bool IsOpen() const { return m_Socket.load() >= 0; }
    std::string Received() const;

private:
    mutable std::mutex m_Lock;   // the bytes read only: the reading thread takes no other lock
    std::string m_Received;
    std::atomic<int> m_Socket{-1};
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};

} // namespace gnsssim
