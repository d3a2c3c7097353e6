// Peers of the internet correction tests, started on 127.0.0.1 with free
// ports and stopped by the test: the test caster (tools/ntripcaster), RTKLIB's
// str2str as an NTRIP caster fed by the test caster's "feed" mode, and
// stunnel4 in front of a caster with a test CA made by openssl in the test's
// folder. A missing tool skips the test with a message. A caster in the
// test itself (GuardCaster) ends TLS handshakes and serves plain requests as
// the test says.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <functional>
#include <condition_variable>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ntriptest {

inline bool HaveTool(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1 && echo yes", ok);
    return ok;
}

// A TCP port nobody listens on now.
inline int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// True once something accepts connections on the port (within 10 s).
inline bool WaitListening(int port)
{
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        if (ok)
            return true;
        ::poll(nullptr, 0, 50);
    }
    return false;
}

// A socket listening on 127.0.0.1 at a port the system chose, given in
// `port`.
inline int ListenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(fd, 8);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    return fd;
}

// A caster on 127.0.0.1 that counts the connections it accepts, ends every
// TLS handshake at once (before any certificate), keeps what plain clients
// send and, once a plain request has arrived, hands the connection to
// `serve` (which returns when it is done or the caster stops).
class GuardCaster {
public:
    using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;

    explicit GuardCaster(Serve serve) : m_serve(std::move(serve))
    {
        m_listener = ListenOnLoopback(m_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~GuardCaster()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    unsigned short Port() const { return static_cast<unsigned short>(m_port); }
    int Accepted() const { return m_accepted.load(); }
    std::string PlainBytes()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_plain;
    }
    // Waits until `count` plain requests have arrived (10 s at most).
    bool WaitRequests(int count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_arrived.wait_for(guard, std::chrono::seconds(10), [&] { return m_requests >= count; });
    }

private:
    void Run()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++m_accepted;
            Handle(fd);
            ::close(fd);
        }
    }
    void Handle(int fd)
    {
        std::string request;
        char buffer[4096];
        while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            // A TLS client hello: the handshake ends here, before any
            // certificate, as an attacker on the path would end it.
            if (request.empty() && static_cast<unsigned char>(buffer[0]) == 0x16)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_plain += request;
            ++m_requests;
        }
        m_arrived.notify_all();
        if (!m_stop)
            m_serve(fd, m_stop);
    }

    Serve m_serve;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::string m_plain;
    int m_requests = 0;
};

// Holds the connection open and silent until the client goes or the caster stops.
inline void ServeSilence(int fd, const std::atomic<bool>& stop)
{
    char c;
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, &c, 1, 0) <= 0)
            return;
    }
}

// One child process; stopped (SIGTERM, then SIGKILL) and reaped by Stop.
class Peer {
public:
    Peer() = default;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() { Stop(); }

    // Starts the program; its standard output goes to a pipe (the first line
    // is read by FirstLine), its errors to the log file when given.
    bool Start(std::vector<std::string> args, const std::string& errorLog = std::string())
    {
        int out[2];
        if (::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (!errorLog.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int r = posix_spawnp(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (r != 0) {
            m_pid = -1;
            ::close(out[0]);
            return false;
        }
        m_out = out[0];
        return true;
    }
    // The first line the program printed (10 s at most).
    std::string FirstLine()
    {
        std::string line;
        char c;
        for (int waited = 0; waited < 200;) {
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                ++waited;
                continue;
            }
            if (::read(m_out, &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        return line;
    }
    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                ::poll(nullptr, 0, 20);
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
            m_pid = -1;
        }
        if (m_out >= 0) {
            ::close(m_out);
            m_out = -1;
        }
    }
    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

inline std::string CasterScript()
{
    return vl::test::SourceDir() + "/tools/ntripcaster/ntripcaster.py";
}

inline std::string Python()
{
    return "/usr/bin/python3";
}

// Starts the test caster with the arguments; its port, or 0.
inline int StartTestCaster(Peer& peer, std::vector<std::string> args)
{
    args.insert(args.begin(), {Python(), CasterScript()});
    if (!peer.Start(args))
        return 0;
    const std::string line = peer.FirstLine();
    return line.empty() ? 0 : std::atoi(line.c_str());
}

inline std::string RecordingHex(const char* name)
{
    return vl::test::SourceDir() + "/testdata/gnss/" + name;
}

// The recording's bytes.
inline std::string RecordingBytes(const char* name)
{
    std::ifstream in(RecordingHex(name));
    std::string hex, line, bytes;
    while (std::getline(in, line))
        hex += line;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// str2str as an NTRIP v1 caster on `port` with the mount point and log-in
// and its source-table record, fed by a test caster that loops the recording.
class Str2StrCaster {
public:
    bool Start(int port, const std::string& mount, const std::string& user, const std::string& password,
               const std::string& folder, const char* recording = "testglo.rtcm3.hex")
    {
        m_feedPort = StartTestCaster(m_feed, {"--mode", "feed", "--data", RecordingHex(recording), "--block",
                                              "100", "--interval", "0.02"});
        if (!m_feedPort)
            return false;
        return Restart(port, mount, user, password, folder);
    }
    // Starts (again) only the caster, on the same port.
    bool Restart(int port, const std::string& mount, const std::string& user, const std::string& password,
                 const std::string& folder)
    {
        m_caster.Stop();
        // str2str writes the text after the mount point's ':' as the rest of
        // its one "STR;" record.
        const std::string record = "Test;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;TEST;DEU;50.10;8.60;0;0;str2str;none;B;N;9600;";
        const std::string out = "ntripc://" + user + ":" + password + "@:" + std::to_string(port) + "/" + mount +
                                ":" + record;
        if (!m_caster.Start({"str2str", "-in", "tcpcli://127.0.0.1:" + std::to_string(m_feedPort), "-out", out},
                            folder + "/str2str.log"))
            return false;
        return WaitListening(port);
    }
    void StopCaster() { m_caster.Stop(); }

private:
    Peer m_feed, m_caster;
    int m_feedPort = 0;
};

// stunnel4 on `port` in front of 127.0.0.1:`target`, with a certificate for
// `name` signed by a CA made in the folder ("ca.pem" to trust).
class TlsFront {
public:
    bool Start(int port, int target, const std::string& folder, const std::string& name = "localhost")
    {
        bool ok = false;
        const std::string cmd =
            "cd '" + folder + "' && "
            "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test CA' "
            ">/dev/null 2>&1 && "
            "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=" + name + "' "
            ">/dev/null 2>&1 && "
            "printf 'subjectAltName=DNS:" + name + "\\n' > san.ext && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
            "-extfile san.ext >/dev/null 2>&1 && cat server.pem server.key > stunnel.pem && echo made";
        const std::string made = vl::test::RunCommand(cmd, ok);
        if (!ok || made.find("made") == std::string::npos)
            return false;
        const std::string conf = folder + "/stunnel.conf";
        std::ofstream(conf) << "foreground = yes\npid =\nsyslog = no\ndebug = 3\noutput = " << folder
                            << "/stunnel.log\n[caster]\naccept = 127.0.0.1:" << port
                            << "\nconnect = 127.0.0.1:" << target << "\ncert = " << folder << "/stunnel.pem\n";
        if (!m_tunnel.Start({HaveTool("stunnel4") ? "stunnel4" : "stunnel", conf}, folder + "/stunnel.err"))
            return false;
        return WaitListening(port);
    }
    std::string CaFile(const std::string& folder) const { return folder + "/ca.pem"; }

private:
    Peer m_tunnel;
};

// Lines of a caster's log file.
inline std::vector<std::string> LogLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline int CountLines(const std::string& path, const std::string& prefix)
{
    int n = 0;
    for (const std::string& l : LogLines(path))
        if (l.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

// Whole RTCM 3 frames (0xD3, 10-bit length, CRC-24Q) found in the bytes.
inline std::vector<std::string> RtcmFrames(const std::string& bytes)
{
    auto crc24q = [](const unsigned char* p, size_t n) {
        unsigned crc = 0;
        for (size_t i = 0; i < n; ++i) {
            crc ^= static_cast<unsigned>(p[i]) << 16;
            for (int b = 0; b < 8; ++b) {
                crc <<= 1;
                if (crc & 0x1000000)
                    crc ^= 0x1864CFB;
            }
        }
        return crc & 0xFFFFFF;
    };
    std::vector<std::string> frames;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i + 6 <= bytes.size();) {
        if (p[i] != 0xD3) {
            ++i;
            continue;
        }
        const size_t len = ((p[i + 1] & 3u) << 8) | p[i + 2];
        if (i + 6 + len > bytes.size())
            break;
        const unsigned crc = (p[i + 3 + len] << 16) | (p[i + 4 + len] << 8) | p[i + 5 + len];
        if (crc24q(p + i, 3 + len) == crc) {
            frames.push_back(bytes.substr(i, 6 + len));
            i += 6 + len;
        } else {
            ++i;
        }
    }
    return frames;
}

} // namespace ntriptest
