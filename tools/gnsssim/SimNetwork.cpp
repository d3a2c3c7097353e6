// The internet side of the simulated modems: TCP connections, waiting
// reads and a caster's source table.
#include "SimNetwork.h"

#include "OskavelSim.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gnsssim {

int ConnectTcp(const std::string& host, const std::string& port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

bool ReadSome(int fd, int waitMs, std::string& out)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0)
        return true;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    out.append(buffer, std::size_t(n));
    return true;
}

std::string FetchSourceTable(const std::string& host, const std::string& port)
{
    const int fd = ConnectTcp(host, port);
    std::string table;
    if (fd >= 0) {
        const std::string request = "GET / HTTP/1.0\r\nUser-Agent: NTRIP gnsssim\r\nAccept: */*\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            for (int waits = 0; waits < 50 && table.find("ENDSOURCETABLE") == std::string::npos; ++waits)
                if (!ReadSome(fd, 100, table))
                    break;
        }
    }
    if (fd >= 0)
        ::close(fd);
    return table;
}

std::vector<std::string> SourceTableStrLines(const std::string& table)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < table.size()) {
        std::size_t end = table.find('\n', at);
        if (end == std::string::npos)
            end = table.size();
        std::string line = table.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("STR;", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

bool MountStream::Open(const std::string& host, const std::string& port, const std::string& mount,
                       const std::string& login)
{
    Close();
    const int fd = ConnectTcp(host, port);
    if (fd < 0)
        return false;
    const std::string request = "GET /" + mount + " HTTP/1.0\r\nUser-Agent: NTRIP gnsssim\r\nAuthorization: Basic " +
                                OskavelReceiver::Base64(login) + "\r\n\r\n";
    // The status line byte by byte: what follows it is the stream.
    std::string head;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        for (int waits = 0; waits < 30 && head.find("\r\n") == std::string::npos; ++waits) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char c = 0;
            if (::recv(fd, &c, 1, 0) != 1)
                break;
            head += c;
        }
    }
    if (head.rfind("ICY 200", 0) != 0) {
        ::close(fd);
        return false;
    }
    m_Socket = fd;
    m_Stop = false;
    m_Thread = std::thread([this, fd] {
        while (!m_Stop) {
            std::string read;
            if (!ReadSome(fd, 50, read))
                return;
            std::lock_guard lock(m_Lock);
            m_Received += read;
        }
    });
    return true;
}

void MountStream::Close()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Socket.load() >= 0)
        ::close(m_Socket.load());
    m_Socket = -1;
}

std::string MountStream::Received() const
{
    std::lock_guard lock(m_Lock);
    return m_Received;
}

} // namespace gnsssim
