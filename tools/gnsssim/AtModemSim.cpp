/*
 * Answers AT commands as a cellular module would and carries a real TCP connection for the
 * controller. Feed either forwards bytes to the open socket or cuts them into command lines for
 * Answer, whose open commands connect through Open and start the ReadLoop thread. That thread
 * splits what the peer sends into a reply header, fetched with TakeForController, and the
 * corrections behind it. m_Lock guards the text and flags both threads share, and m_Changed wakes
 * the waiting calls. Close joins the reader, which takes m_Lock itself, so Close and Open must be
 * called with m_Lock free.
 */
#include "AtModemSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gnsssim {

namespace {

bool AtBegins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The quoted host and the port after it in "...,\"host\",port,...".
bool AtHostAndPort(const std::string& line, std::string& host, int& port)
{
    // In "...,\"caster\",2101,0" the number begins two characters after the closing quote, past
    // the comma, and atoi stops at the next comma. A missing or zero port ends as false.
    const std::size_t open = line.find('"');
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos || close + 2 > line.size())
        return false;
    host = line.substr(open + 1, close - open - 1);
    port = std::atoi(line.c_str() + close + 2);
    return port > 0;
}

}   // namespace

AtModem::AtModem(AtDialect dialect) : m_Dialect(dialect) {}

// The reader has to be joined here, because destroying a std::thread that is still joinable ends
// the program.
AtModem::~AtModem() { Close(); }

void AtModem::Close()
{
    // The exchange hands the descriptor to a single caller. shutdown wakes the reader from recv,
    // and the descriptor is closed after the join so that its number cannot be reused while the
    // reader still holds it.
    const int fd = m_Socket.exchange(-1);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    if (m_Reader.joinable())
        m_Reader.join();
    if (fd >= 0)
        ::close(fd);
}

// Replaces a running connection. inet_pton takes dotted IPv4 text, so a host name makes this fail
// without a lookup.
bool AtModem::Open(const std::string& host, int port)
{
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    {
        // The old reader has ended and the new one has not started, so a half-read header cannot
        // mix with the next peer's reply.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_HeaderDone = false;
        m_Header.clear();
    }
    m_Socket = fd;
    m_Reader = std::thread([this, fd] { ReadLoop(fd); });
    return true;
}

// The peer's reply header ("ICY 200 OK" and the lines to the blank one, or
// a source table to its end) goes to the controller; the stream after it
// is the receiver's correction input.
void AtModem::ReadLoop(int fd)
{
    char buffer[4096];
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        std::lock_guard<std::mutex> lock(m_Lock);
        std::string bytes(buffer, std::size_t(n));
        if (!m_HeaderDone) {
            m_Header += bytes;
            // The header is gathered over several reads because TCP may split it anywhere. An ICY
            // reply ends after its first 12 bytes; a source table runs to ENDSOURCETABLE, since a
            // blank line inside it is not its end.
            std::size_t end = std::string::npos;
            if (AtBegins(m_Header, "ICY 200 OK\r\n"))
                end = std::strlen("ICY 200 OK\r\n");
            else if (m_Header.find("ENDSOURCETABLE\r\n") != std::string::npos)
                end = m_Header.find("ENDSOURCETABLE\r\n") + std::strlen("ENDSOURCETABLE\r\n");
            else if (m_Header.find("\r\n\r\n") != std::string::npos && !AtBegins(m_Header, "SOURCETABLE"))
                end = m_Header.find("\r\n\r\n") + 4;
            if (end == std::string::npos)
                continue;
            m_ForController += m_Header.substr(0, end);
            // Bytes that came behind the header in the same read already belong to the stream and
            // fall through to the corrections.
            bytes = m_Header.substr(end);
            m_Header.clear();
            m_HeaderDone = true;
        }
        m_Corrections += bytes;
        m_Changed.notify_all();
    }
}

std::string AtModem::TakeForController()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string out;
    out.swap(m_ForController);
    return out;
}

void AtModem::SetJoined(bool joined)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Joined = joined;
    // A half-received command must not run into the first one after the ports change.
    m_Input.clear();
}

void AtModem::AddFault(AtModemFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults[fault] += count;
}

// Uses up one count of the fault; the caller holds m_Lock.
bool AtModem::Take(AtModemFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void AtModem::DropConnection()
{
    // Closed before the lock is taken, or the join could wait for a reader that is itself waiting
    // for m_Lock.
    Close();
    std::lock_guard<std::mutex> lock(m_Lock);
    m_DropNotice = true;
    m_Changed.notify_all();
}

bool AtModem::TakeDropNotice()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const bool notice = m_DropNotice;
    m_DropNotice = false;
    return notice;
}

std::string AtModem::Feed(const std::string& bytes)
{
    std::string out;
    std::unique_lock<std::mutex> lock(m_Lock);
    // Online: the bytes are the socket's (a request to the peer).
    if (m_Online && m_Socket.load() >= 0 && !AtBegins(bytes, "+++") && bytes.find("SSSSSSSSSS") == std::string::npos) {
        m_Sent += bytes;
        const int fd = m_Socket.load();
        // send may block, and the reader needs the lock meanwhile to take the peer's bytes.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
        lock.unlock();
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return out;
    }
    m_Input += bytes;
    while (true) {
        // The escape has no line end, so it is taken from the front of the buffer before a line
        // end is looked for.
        if (AtBegins(m_Input, "+++")) {
            m_Input.erase(0, 3);
            m_Online = false;
            m_Commands.push_back("+++");
            out += "\r\nOK\r\n";
            continue;
        }
        // Either character ends a line: "ati7\r\n" gives "ati7" and then an empty line, which is
        // skipped.
        const std::size_t end = m_Input.find_first_of("\r\n");
        if (end == std::string::npos)
            break;
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        if (line.empty())
            continue;
        m_Commands.push_back(line);
        out += Answer(line);
    }
    m_Changed.notify_all();
    return out;
}

std::string AtModem::Answer(const std::string& line)
{
    if (Take(AtModemFault::Error))
        return "\r\nERROR\r\n";
    const std::string ok = "\r\nOK\r\n";
    if (line == "ate0")
        return ok;
    if (line == "ati7") {
        const char* module = m_Dialect == AtDialect::H24 ? "H24" : m_Dialect == AtDialect::G24 ? "G24" : "GR64";
        return std::string("\r\nOEM Module ") + module + " Rev 6.2\r\n" + ok;
    }
    if (line == "at+cpin?") {
        // Looked at without Take, so the count stays and the SIM remains locked; NoSignal below
        // uses up one count per query.
        const bool locked = m_Faults[AtModemFault::SimNeverReady] > 0;
        return std::string("\r\n+CPIN: ") + (locked ? "SIM PIN" : "READY") + "\r\n" + ok;
    }
    if (line == "at+csq")
        return std::string(Take(AtModemFault::NoSignal) ? "\r\n+CSQ: 99,99\r\n" : "\r\n+CSQ: 21,99\r\n") + ok;
    if (AtBegins(line, "at+mipcall=1,1") || (m_Dialect == AtDialect::G24 && AtBegins(line, "at+mipcall=1,\"")))
        return m_Dialect == AtDialect::G24 ? "\r\nOK\r\n+MIPCALL: 10.64.12.7\r\n"
                                           : "\r\nOK\r\n+MIPCALL: 1,1,\"10.64.12.7\"\r\n";
    if (AtBegins(line, "at+mipclose")) {
        m_Online = false;
        return ok;
    }
    if (AtBegins(line, "at+mipopen=") || AtBegins(line, "at+mipodm=") || AtBegins(line, "at*e2ipo=")) {
        std::string host;
        int port = 0;
        if (line.find("\"0.0.0.0\"") != std::string::npos)
            return ok;   // a listening socket
        // The comma expression also drops whatever was buffered behind the open command.
        const bool opened = AtHostAndPort(line, host, port) && (m_Input.clear(), true);
        bool connected = false;
        if (opened) {
            // Connecting outside the lock: the reader takes it.
            m_Lock.unlock();
            connected = Open(host, port);
            // Feed's unique_lock still counts the mutex as held, so it must be locked again before
            // returning.
            m_Lock.lock();
        }
        if (!connected)
            return "\r\nERROR\r\n";
        // From here on Feed passes bytes to the socket instead of reading them as commands.
        m_Online = true;
        if (AtBegins(line, "at*e2ipo="))
            return "\r\nCONNECT\r\n";
        return AtBegins(line, "at+mipodm=") ? "\r\nOK\r\n+MIPODM: 1,1\r\n" : "\r\nOK\r\n+MIPOPEN: 1,1\r\n";
    }
    // Everything else the modules take: "at+mipcall=...", "at+mpauth",
    // "at+cgdcont", "at*e2...", "at*enad".
    if (AtBegins(line, "at"))
        return ok;
    return "\r\nERROR\r\n";
}

std::vector<std::string> AtModem::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

bool WaitForCommandPrefix(std::mutex& lock, std::condition_variable& changed, const std::vector<std::string>& commands,
                          const std::string& prefix, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> held(lock);
    // The lock is released while waiting and held while the list is searched, so `commands` must
    // be guarded by that same mutex.
    return changed.wait_for(held, timeout, [&] {
        for (const std::string& c : commands)
            if (AtBegins(c, prefix.c_str()))
                return true;
        return false;
    });
}

bool AtModem::WaitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const
{
    return WaitForCommandPrefix(m_Lock, m_Changed, m_Commands, prefix, timeout);
}

std::string AtModem::SentToPeer() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Sent;
}

std::string AtModem::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

bool AtModem::WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // The count runs over the modem's whole life; a new connection does not reset it.
    return m_Changed.wait_for(lock, timeout, [&] { return m_Corrections.size() >= bytes; });
}

// Tells whether a descriptor is held. ReadLoop does not reset it when the peer ends the stream;
// Close does.
bool AtModem::Connected() const { return m_Socket.load() >= 0; }

} // namespace gnsssim
