// The internet side of the simulated modems: TCP connections, waiting
// reads and a caster's source table.
#include "SimNetwork.h"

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

} // namespace gnsssim
