// The internet correction services: the connection (TLS verified against the
// CA store, plain TCP only for peers that do not speak TLS and only with the
// surveyor's consent), the service
// thread and its loops (NTRIP client, NTRIP server, TCP client), the relay
// of received corrections and the source-table download.
#include "G2Internet.h"

#include "G2.h"
#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "G2Data.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "MbedLibrary.h"
#include "WinSync.h"

#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Texts shown with an argument pass through Format, so the placeholders in the resource must agree
// in number, order and type with the call that uses the id.
enum : UINT {
    IDS_RELAY_PORT_FAILED = 15598,
    IDS_NTRIP_NOTICE = 15606,
    IDS_NTRIP_FALLBACK = 15607,
    IDS_NTRIP_NONE_QUIET = 15608,
    IDS_NTRIP_ALL_LOST = 15609,
    IDS_NTRIP_RECONNECT_NOTICE = 15612,
    IDS_NTRIP_RECONNECTED_OTHER = 15613,
    IDS_NO_ANSWER = 15627,
    IDS_SERVER_REFUSED = 15855,
    // This file's own texts.
    IDS_TEXT_REFUSED = 39960,
    IDS_CERTIFICATE_FAILED = 39961,
    IDS_UNENCRYPTED = 39962,
    IDS_NO_CONNECTION = 39963,
    IDS_UNKNOWN_MOUNT_REPLY = 15621,
    IDS_ASK_UNENCRYPTED = 39964,
    IDS_PLAIN_REFUSED = 39965,
    IDS_TABLE_DEADLINE = 39966,
    IDS_TABLE_TOO_LARGE = 39967,
    IDS_TABLE_TOO_MANY = 39968,
    IDS_UNKNOWN_MOUNT = 39969,
    IDS_TABLE_REFUSED = 75110,
    IDS_TABLE_NO_ANSWER = 75111,
    IDS_TABLE_LINE_TOO_LONG = 75112,
    IDS_TABLE_CUT_SHORT = 75113,
    IDS_TABLE_NOT_A_TABLE = 75114,
};

// Also the longest single poll in WaitReady, and so about how long a stop request can go unseen
// there.
constexpr DWORD kSliceMs = 100;            // real time between stop checks
constexpr DWORD kHandshakeTimeoutMs = 3000;
constexpr DWORD kConnectTimeoutMs = 10000;
constexpr DWORD kStartWaitMs = 20000;
constexpr DWORD kQuietStartWaitMs = 5000;
constexpr DWORD kAttemptPauseMs = 3000;
constexpr DWORD kServerFrameWaitMs = 20000;
// Used twice: as the limit for an NTRIP reply header that does not end, and for an unfinished line
// of a source table.
constexpr size_t kMaxHeader = 16384;
constexpr DWORD kTableReceiveMs = 20000;   // silence that ends a source-table download
const char kPersonalisation[] = "Veltrano NTRIP";

CString Wide(const std::string& s)
{
    return CString(s.c_str());
}

// The comparison is strict, leaving room for a terminating zero: a size of 64 admits 63
// characters. Null passes because the callers take it as "not given".
bool Fits(const char* text, size_t size)
{
    return !text || std::strlen(text) < size;
}

} // namespace

// The TLS session of one connection.
struct G2Internet::Tls {
    // mbedtls keeps pointers between these members: the session refers to the configuration, and
    // the configuration to the CA chain and the random generator. The struct must therefore stay
    // at one address; it lives on the heap and only its unique_ptr is moved.
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config conf;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_entropy_context entropy;
    mbedtls_x509_crt ca;
    // The I/O callbacks reach the socket, the clock, the deadline and the stop flag through this
    // pointer.
    G2Internet* owner = nullptr;
    // Limit for one wait inside the I/O callbacks, not for a whole operation. The handshake,
    // SendAll, Receive and CloseConnection each set their own value before calling mbedtls.
    DWORD ioTimeoutMs = kHandshakeTimeoutMs;

    // All five parts are initialised before anything can fail, so the destructor can free them
    // even if the set-up in TryTls stops half way.
    Tls()
    {
        mbedtls_ssl_init(&ssl);
        mbedtls_ssl_config_init(&conf);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_entropy_init(&entropy);
        mbedtls_x509_crt_init(&ca);
    }
    ~Tls()
    {
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&conf);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
        mbedtls_x509_crt_free(&ca);
    }
};

namespace {

// Waits until the descriptor is ready for `events`, on the link clock, in
// short real slices so that a stop request is seen. 1 ready, 0 time-out,
// -1 stopped or failed.
int WaitReady(int fd, short events, DWORD timeoutMs, vl::links::LinkClock* clock, const std::atomic<bool>& stop)
{
    const DWORD start = clock->Now();
    for (;;) {
        // Stop is tested before the time-out, so a wait that was stopped reports -1 even if its
        // time has run out as well.
        if (stop.load() || fd < 0)
            return -1;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 0x20, that is 32 ms.
        const DWORD elapsed = clock->Now() - start;
        if (timeoutMs != INFINITE && elapsed >= timeoutMs)
            return 0;
        const DWORD left = timeoutMs == INFINITE ? kSliceMs : timeoutMs - elapsed;
        timespec real{};
        // The link clock may run at another speed than real time, so the slice is converted and
        // then held between 1 and 100 real milliseconds. With 250 ms left at real speed the slices
        // are 100, 100 and 50. The lower bound keeps a tiny remainder from turning the loop into a
        // busy spin.
        clock->ToRealTime(left < kSliceMs ? left : kSliceMs, &real);
        int ms = static_cast<int>(real.tv_sec * 1000 + real.tv_nsec / 1000000);
        if (ms > static_cast<int>(kSliceMs))
            ms = static_cast<int>(kSliceMs);
        if (ms < 1)
            ms = 1;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno != EINTR)
            return -1;
        // A hang-up or socket error counts as ready, so that the send or receive that follows
        // reports what happened. An interrupted or empty poll goes round again.
        if (r > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) ? 1 : -1;
    }
}

} // namespace

G2Internet::G2Internet()
{
    m_pClock = vl::links::RealClock();
    // The CA store may be moved as for other TLS programs of the system.
    if (const char* store = std::getenv("SSL_CERT_FILE"); store && *store)
        m_CaFile = store;
    m_RelaySettings.Port = 1;
    m_RelaySettings.Baud = 38400;
    m_RelaySettings.DataBits = 8;
    m_RelaySettings.StopBits = 1;
    m_RelaySettings.Parity = 0;
    // Manual reset: once set, the stop event wakes every wait until Start resets it. The two
    // events below reset themselves, because the single wait in Start consumes them.
    m_hStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hConnected = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hFailed = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

// Close joins the service thread first; that thread still waits on these events and signals them.
G2Internet::~G2Internet()
{
    Close();
    CloseHandle(m_hStop);
    CloseHandle(m_hConnected);
    CloseHandle(m_hFailed);
}

// The relay port gets the same clock, so its timing and the connection's agree. Null selects the
// real clock.
void G2Internet::SetClock(vl::links::LinkClock* clock)
{
    m_pClock = clock ? clock : vl::links::RealClock();
    m_RelayPort.SetClock(m_pClock);
}

// ---- Settings ----

void G2Internet::SetLinkOptions(int port, int baud, int dataBits, int stopBits, int parity)
{
    // Takes effect when OpenRelay next opens the port; a port that is already open keeps its
    // settings.
    m_RelaySettings.Port = port;
    m_RelaySettings.Baud = baud;
    m_RelaySettings.DataBits = dataBits;
    m_RelaySettings.StopBits = stopBits;
    m_RelaySettings.Parity = parity;
}

// Everything is checked before anything is stored, so a refused call leaves the earlier settings
// whole. A null text keeps the stored value, while the port is replaced on each accepted call.
int G2Internet::SetNtripServer(const char* host, unsigned short port, const char* mountpoint, const char* password)
{
    if (!Fits(host, kHostSize) || !Fits(mountpoint, kServerMountSize) || !Fits(password, kServerPasswordSize) ||
        (mountpoint && !IsSafeRequestText(mountpoint)) || (password && !IsSafeRequestText(password)) ||
        (host && !IsSafeRequestText(host))) {
        ShowError(IDS_TEXT_REFUSED);
        return 0;
    }
    if (host)
        m_Server.Host = host;
    if (mountpoint)
        m_Server.Mountpoint = mountpoint;
    if (password)
        m_Server.Password = password;
    m_Server.Port = port;
    return 1;
}

int G2Internet::SetTcpClient(const char* host, unsigned short port, const char* userId, const char* secondId,
                             int sendPosition)
{
    // The probe builds the identification message from the ids that would be in force, the new
    // ones where given and the stored ones otherwise. Its text is thrown away; what counts is
    // whether SendUid accepts them, so that TcpClientThread does not find out after connecting.
    std::string probe;
    if (!Fits(host, kHostSize) || !Fits(userId, kUserIdSize) || !Fits(secondId, kSecondIdSize) ||
        (host && !IsSafeRequestText(host)) ||
        !SendUid(userId ? userId : m_NetworkClient.UserId.c_str(),
                 secondId ? secondId : m_NetworkClient.SecondId.c_str(), probe)) {
        ShowError(IDS_TEXT_REFUSED);
        return 0;
    }
    if (host)
        m_NetworkClient.Host = host;
    if (userId)
        m_NetworkClient.UserId = userId;
    if (secondId)
        m_NetworkClient.SecondId = secondId;
    m_NetworkClient.Port = port;
    m_NetworkClient.SendPosition = sendPosition;
    return 1;
}

int G2Internet::AddNtripClient(const char* host, unsigned short port, const char* mountpoint, const char* user,
                               const char* password, int sendPosition, double extraTimeout, int authentication,
                               int attempts, int enabled)
{
    const std::string h = host ? host : "", m = mountpoint ? mountpoint : "", u = user ? user : "";
    // These texts end up in the request, where a line end would start a header line of its own; a
    // quote in the user name would end a quoted value early. Unlike in the two setters above, null
    // means empty here. A refused entry is not added.
    if (!Fits(host, kHostSize) || !Fits(mountpoint, kMountSize) || !Fits(user, kUserSize) ||
        !Fits(password, kPasswordSize) || !IsSafeRequestText(HostOf(h)) || !IsSafeRequestText(m) ||
        u.find_first_of("\r\n\"") != std::string::npos ||
        std::string(password ? password : "").find_first_of("\r\n") != std::string::npos) {
        ShowError(IDS_TEXT_REFUSED);
        return 0;
    }
    G2InternetNTRIPClient c;
    c.Host = h;
    c.Port = port;
    c.Mountpoint = m;
    c.User = u;
    c.Password = password ? password : "";
    c.SendPosition = sendPosition;
    c.ExtraTimeout = extraTimeout;
    c.Authentication = authentication;
    c.Attempts = attempts;
    c.Enabled = enabled;
    m_Clients.push_back(c);
    return 1;
}

// The two indices go back to 0 with the list, so that none points past the end of a shorter list
// filled later.
void G2Internet::RemoveAllNtripClients()
{
    m_Clients.clear();
    m_PreferredClient = 0;
    m_ConnectedClient = 0;
}

// An index out of range gives null. The pointer leads into the list itself, so it must not be kept
// across RemoveAllNtripClients.
G2InternetNTRIPClient* G2Internet::GetClientAt(int index)
{
    return index >= 0 && index < GetNtripClientCount() ? &m_Clients[static_cast<size_t>(index)] : nullptr;
}

void G2Internet::SetPaused(int paused)
{
    {
        // Deliver takes the same lock, so while the held bytes go out no newer ones can overtake
        // them. The swap empties the store before delivery.
        std::lock_guard<std::mutex> guard(m_HeldLock);
        m_Paused = paused;
        if (!paused && !m_Held.empty()) {
            std::string held;
            held.swap(m_Held);
            DeliverNow(held.data(), static_cast<int>(held.size()), m_HeldFromClient);
        }
    }
    // Waits up to half a second after pausing. The lock is released by then, so the service thread
    // can go on adding to the held bytes meanwhile.
    if (paused && m_Thread.joinable())
        PauseUnlessStopped(500);
}

void G2Internet::RequestMov()
{
    // Without a connection the request is dropped, not kept for the next one. Otherwise this just
    // raises a flag; SendVpt does the sending on the service thread.
    if (m_Socket.load() < 0)
        return;
    m_MoveRequest = true;
}

void G2Internet::SetVirtualPosition(double latitude, double longitude, double height)
{
    if (m_Socket.load() < 0)
        return;
    {
        // The position is complete before the flag goes up, so the service thread cannot take the
        // request and read a half-written position.
        std::lock_guard<std::mutex> guard(m_PositionLock);
        m_RequestedPosition[0] = latitude;
        m_RequestedPosition[1] = longitude;
        m_RequestedPosition[2] = height;
    }
    m_PositionRequest = true;
}

// Hands over and empties what DeliverNow collected while there was no driver and the relay was not
// a port.
std::string G2Internet::TakeDelivered()
{
    std::lock_guard<std::mutex> guard(m_DeliveredLock);
    std::string out;
    out.swap(m_Delivered);
    return out;
}

// ---- Messages ----

void G2Internet::ShowError(UINT textId, const CString& argument)
{
    CString text = CLoadStr(textId);
    // The text is used as a format only when there is an argument, so percent signs in a plain
    // text stay as they are.
    if (!argument.IsEmpty()) {
        CString formatted;
        formatted.Format(text, static_cast<LPCTSTR>(argument));
        text = formatted;
    }
    GnssServices::Get().SetWaitError(text);
}

void G2Internet::PostNotice(const CString& title, const CString& text)
{
    GnssServices::Get().PostGnssStatus(title, text);
}

// ---- Names and addresses ----

int G2Internet::ResolveHost(const char* host, std::string& address)
{
    if (!host || !*host)
        return 0;
    if (IsIpAddress(host)) {
        address = host;
        return 1;
    }
    // Asks for IPv4 alone, matching the sockets and the address buffer used here, and takes the
    // first address found. It is turned into text before the list is freed, since it lies in that
    // list.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return 0;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    if (!ok)
        return 0;
    address = text;
    return 1;
}

std::string G2Internet::FreshCnonce()
{
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy source: the clock and the object still vary per request.
        const unsigned long long v = static_cast<unsigned long long>(std::time(nullptr)) ^
                                     reinterpret_cast<std::uintptr_t>(this) ^ m_pClock->Now();
        std::memcpy(bytes, &v, sizeof bytes);
    }
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Two hex digits per byte, high half first, so 8 bytes give 16 characters: 0xAF becomes "af".
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// ---- The connection ----

int G2Internet::ConnectPlain(const std::string& hostText, unsigned short port)
{
    // Assumed until the connection stands, so every early return leaves it set. GetSourceTable
    // uses it to tell a host that could not be reached from a connection refused for a reason
    // already shown.
    m_ConnectFailed = true;
    std::string address;
    if (!ResolveHost(HostOf(hostText).c_str(), address))
        return 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    // Non-blocking, so that connect returns at once and the wait for it can be stopped. The socket
    // stays that way, which is why each send and receive here goes through WaitReady first.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int r = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (r != 0 && errno == EINPROGRESS) {
        if (WaitReady(fd, POLLOUT, WithinDeadline(kConnectTimeoutMs), m_pClock, m_StopFlag) == 1) {
            // A socket becomes writable when the connection fails as well as when it succeeds;
            // SO_ERROR tells which. After a time-out or a stop, r keeps its error from connect.
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
            r = error == 0 ? 0 : -1;
        }
    }
    if (r != 0) {
        ::close(fd);
        return 0;
    }
    m_ConnectFailed = false;
    // Position and request messages are short; without this option the system may hold them back
    // to merge them with later data.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Published only now, so Shutdown and Interrupt have no socket to shut down while the
    // connection is being made; WaitReady sees their stop flag instead.
    m_Socket = fd;
    return 1;
}

int G2Internet::TryTls(const std::string& hostText, unsigned short port)
{
    // Without mbedtls no connection is made: never one without encryption
    // in place of one that could not be tried. This is the reason told.
    if (!vl::mbed::MbedTlsLoad()) {
        // ConnectPlain has not run, so a value left from an earlier call must not make
        // GetSourceTable put its own text over this reason.
        m_ConnectFailed = false;
        if (!m_Quiet)
            GnssServices::Get().SetWaitError(CString(vl::mbed::MbedTlsLoadError().c_str()));
        return -1;
    }
    // TryTls answers in three ways: 1 for an encrypted connection, 0 when the handshake failed
    // without a certificate, which lets OpenSocket consider plain TCP, and -1 for ending this
    // attempt.
    if (!ConnectPlain(hostText, port))
        return -1;
    auto tls = std::make_unique<Tls>();
    tls->owner = this;
    const std::string host = HostOf(hostText);
    // The parser returns a negative value on failure and a positive count when some certificates
    // in the store could not be read. Testing for >= 0 accepts a store with a few unreadable
    // entries.
    bool ready = mbedtls_ctr_drbg_seed(&tls->drbg, mbedtls_entropy_func, &tls->entropy,
                                       reinterpret_cast<const unsigned char*>(kPersonalisation),
                                       sizeof kPersonalisation - 1) == 0 &&
                 mbedtls_x509_crt_parse_file(&tls->ca, m_CaFile.c_str()) >= 0 &&
                 mbedtls_ssl_config_defaults(&tls->conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                             MBEDTLS_SSL_PRESET_DEFAULT) == 0;
    if (ready) {
        mbedtls_ssl_conf_authmode(&tls->conf, MBEDTLS_SSL_VERIFY_REQUIRED);
        mbedtls_ssl_conf_ca_chain(&tls->conf, &tls->ca, nullptr);
        mbedtls_ssl_conf_rng(&tls->conf, mbedtls_ctr_drbg_random, &tls->drbg);
        // The host name, without a port, is what the certificate must match; it is also sent to
        // the server, which may choose its certificate by it.
        ready = mbedtls_ssl_setup(&tls->ssl, &tls->conf) == 0 &&
                mbedtls_ssl_set_hostname(&tls->ssl, host.c_str()) == 0;
    }
    if (!ready) {
        CloseConnection();
        return -1;
    }
    // MSG_NOSIGNAL turns writing to a closed peer into an error instead of a signal that would end
    // the program. A full send buffer is reported as "want write", and the callers then repeat the
    // call.
    auto send = [](void* ctx, const unsigned char* buf, size_t len) -> int {
        auto* t = static_cast<Tls*>(ctx);
        const int fd = t->owner->m_Socket.load();
        if (WaitReady(fd, POLLOUT, t->owner->WithinDeadline(t->ioTimeoutMs), t->owner->m_pClock,
                      t->owner->m_StopFlag) != 1)
            return MBEDTLS_ERR_NET_SEND_FAILED;
        const ssize_t n = ::send(fd, buf, len, MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN ? MBEDTLS_ERR_SSL_WANT_WRITE : MBEDTLS_ERR_NET_SEND_FAILED;
        return static_cast<int>(n);
    };
    // The time-out mbedtls passes in is ignored in favour of ioTimeoutMs, cut to the download's
    // deadline. Time-out and failure stay apart, because Receive turns them into -2 and -1.
    auto receive = [](void* ctx, unsigned char* buf, size_t len, uint32_t) -> int {
        auto* t = static_cast<Tls*>(ctx);
        const int fd = t->owner->m_Socket.load();
        const int ready =
            WaitReady(fd, POLLIN, t->owner->WithinDeadline(t->ioTimeoutMs), t->owner->m_pClock, t->owner->m_StopFlag);
        if (ready == 0)
            return MBEDTLS_ERR_SSL_TIMEOUT;
        if (ready < 0)
            return MBEDTLS_ERR_NET_RECV_FAILED;
        const ssize_t n = ::recv(fd, buf, len, 0);
        if (n < 0)
            return errno == EAGAIN ? MBEDTLS_ERR_SSL_WANT_READ : MBEDTLS_ERR_NET_RECV_FAILED;
        return static_cast<int>(n);
    };
    mbedtls_ssl_set_bio(&tls->ssl, tls.get(), send, nullptr, receive);
    tls->ioTimeoutMs = kHandshakeTimeoutMs;
    int ret;
    // The three seconds apply to each wait for the socket, so a slow peer that keeps answering may
    // take longer in all.
    while ((ret = mbedtls_ssl_handshake(&tls->ssl)) != 0) {
        if (ret != MBEDTLS_ERR_SSL_WANT_READ && ret != MBEDTLS_ERR_SSL_WANT_WRITE)
            break;
    }
    if (ret == 0) {
        tls->ioTimeoutMs = INFINITE;
        m_pTls = std::move(tls);
        m_TlsActive = 1;
        return 1;
    }
    // A certificate arrived: the peer speaks TLS, and what it showed was not
    // good enough. Never go on without encryption then.
    const bool certificateSeen =
        ret == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED || mbedtls_ssl_get_peer_cert(&tls->ssl) != nullptr;
    // The session is freed after the certificate check above, which reads from it. It has not
    // reached m_pTls yet, so CloseConnection closes just the socket and sends no TLS farewell.
    tls.reset();
    CloseConnection();
    // A stop or the deadline can also break the handshake before a certificate arrives. That says
    // nothing about the peer, so it must not lead to the question about going on unencrypted.
    if (StopRequested() || DeadlinePassed())
        return -1;
    if (certificateSeen) {
        if (!m_Quiet)
            ShowError(IDS_CERTIFICATE_FAILED, Wide(host));
        return -1;
    }
    return 0;
}

int G2Internet::OpenRelay()
{
    // No relay mode means the service has nowhere to put its data, and Start fails. Modes other
    // than the port have nothing to open and succeed at once, as does a port that is open already.
    if (m_RelayMode == RELAY_NONE)
        return 0;
    if (m_RelayMode != RELAY_PORT || m_RelayPort.IsOpen())
        return 1;
    // Manual reset: the server loop resets it before reading a frame.
    if (!m_hRelayData)
        m_hRelayData = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_RelayPort.DataEvent = m_hRelayData;
    // The port's own inactivity notices would reach the caster as frames; a
    // silent base is told by the server loop instead.
    m_RelayPort.InactivityNotices = 0;
    if (m_RelayPort.OpenPort(m_RelaySettings.Port, m_RelaySettings.Baud, m_RelaySettings.DataBits,
                             m_RelaySettings.StopBits, m_RelaySettings.Parity, 0, 1, 0) != 1) {
        ShowError(IDS_RELAY_PORT_FAILED);
        return 0;
    }
    m_RelayPort.SetFrameMode(1, 200);
    return 1;
}

int G2Internet::OpenSocket(const std::string& host, unsigned short port)
{
    CloseConnection();
    if (host.empty())
        return 0;
    const int tls = TryTls(host, port);
    if (tls == 1)
        return 1;
    if (tls < 0 || StopRequested() || !PlainAllowed(host, port))
        return 0;
    // A new connection is needed, because TryTls closed the one on which it had already sent TLS
    // bytes.
    if (!ConnectPlain(host, port))
        return 0;
    GnssServices::Get().SetWaitStatus(CLoadStr(IDS_UNENCRYPTED));
    return 1;
}

bool G2Internet::PlainAllowed(const std::string& host, unsigned short port)
{
    // Answers are kept per host and port, so consent for port 2101 of a caster does not cover port
    // 443 of the same host.
    const CString caster = Wide(HostOf(host) + ":" + std::to_string(port));
    G2CorrectionServerList* answers = m_pCasterAnswers;
    if (!answers)
        if (G2* manager = G2::GetActive())
            answers = manager->GetCorrectionServers();
    // -1 stands for "not answered yet", 0 for no and 1 for yes. A stored answer of either kind
    // avoids the question.
    int answer = answers ? answers->GetPlainAnswer(caster) : -1;
    if (answer < 0 && !StopRequested()) {
        CString question;
        question.Format(CLoadStr(IDS_ASK_UNENCRYPTED), caster.GetString());
        // While this is set, Start does not count its time-out against the service thread. The
        // callback lets a stop end the question.
        m_Asking = true;
        answer = GnssServices::Get().AskYesNo(question, [this] { return StopRequested(); });
        m_Asking = false;
        // Only a given answer is kept; nobody to ask means not now.
        if (answer >= 0 && answers) {
            answers->SetPlainAnswer(caster, answer);
            GnssServices::Get().SaveSettings();
        }
    }
    if (answer == 1)
        return true;
    if (!m_Quiet && !StopRequested())
        ShowError(IDS_PLAIN_REFUSED, caster);
    return false;
}

void G2Internet::CloseConnection()
{
    if (m_pTls) {
        // The farewell may wait 200 ms at most, so a dead peer does not hold up the closing. After
        // a stop it is left out, since the socket has been shut down. The session goes before the
        // descriptor, which the farewell still needs.
        m_pTls->ioTimeoutMs = 200;
        if (!StopRequested())
            mbedtls_ssl_close_notify(&m_pTls->ssl);
        m_pTls.reset();
    }
    m_TlsActive = 0;
    // The exchange takes the descriptor out in one step, so no other thread can pick up the number
    // after this point and it is closed once.
    const int fd = m_Socket.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

// Sends the whole text, however many pieces it takes. The 15 seconds apply to each wait, not to
// the total; false means a stop, a time-out or an error, and part of the text may have gone out by
// then.
bool G2Internet::SendAll(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (StopRequested())
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + sent;
        const size_t left = bytes.size() - sent;
        if (m_pTls) {
            m_pTls->ioTimeoutMs = 15000;
            // After a "want" result the call is repeated with the same pointer and length, as
            // mbedtls requires; sent does not change until bytes were accepted.
            const int n = mbedtls_ssl_write(&m_pTls->ssl, p, left);
            if (n == MBEDTLS_ERR_SSL_WANT_WRITE || n == MBEDTLS_ERR_SSL_WANT_READ)
                continue;
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        } else {
            const int fd = m_Socket.load();
            if (WaitReady(fd, POLLOUT, WithinDeadline(15000), m_pClock, m_StopFlag) != 1)
                return false;
            const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return false;
            }
            sent += static_cast<size_t>(n);
        }
    }
    return true;
}

// Returns the number of bytes, 0 when the peer has closed, -2 when nothing came in time and -1 on
// an error or a stop. Callers use the difference between 0, -1 and -2 to name the cause.
int G2Internet::Receive(char* buffer, int size, DWORD timeoutMs)
{
    if (m_pTls) {
        // mbedtls may still hold decrypted bytes of the last record while the socket is silent.
        // Waiting for the socket then would delay data that is already here.
        if (mbedtls_ssl_get_bytes_avail(&m_pTls->ssl) == 0) {
            // Wait for the socket first, so the time-out is ours.
            const int ready = WaitReady(m_Socket.load(), POLLIN, WithinDeadline(timeoutMs), m_pClock, m_StopFlag);
            if (ready == 0)
                return -2;
            if (ready < 0)
                return -1;
        }
        m_pTls->ioTimeoutMs = timeoutMs;
        for (;;) {
            const int n = mbedtls_ssl_read(&m_pTls->ssl, reinterpret_cast<unsigned char*>(buffer),
                                           static_cast<size_t>(size));
            if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE)
                continue;
            if (n == MBEDTLS_ERR_SSL_TIMEOUT)
                return -2;
            if (n == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || n == 0)
                return 0;
            return n < 0 ? -1 : n;
        }
    }
    const int fd = m_Socket.load();
    const int ready = WaitReady(fd, POLLIN, WithinDeadline(timeoutMs), m_pClock, m_StopFlag);
    if (ready == 0)
        return -2;
    if (ready < 0)
        return -1;
    const ssize_t n = ::recv(fd, buffer, static_cast<size_t>(size), 0);
    if (n < 0)
        return errno == EAGAIN ? -2 : -1;
    return static_cast<int>(n);
}

// True when the whole pause passed and nobody asked to stop, so callers leave on false.
bool G2Internet::PauseUnlessStopped(DWORD ms)
{
    return !m_pClock->SleepUnlessStopped(ms, m_hStop) && !StopRequested();
}

// ---- Service control ----

int G2Internet::Start(int serviceType)
{
    Close();
    const ForegroundScope foreground(*this);
    // Once Shutdown has run, no service starts again on this object.
    if (m_ShutDown.load())
        return 0;   // the driver is going away
    m_Paused = 0;
    m_ServiceType = serviceType;
    int index = -1;
    double extra = 0.0;
    if (serviceType == SERVICE_NTRIP_CLIENT) {
        // A preferred entry that is disabled is replaced by the next enabled one, wrapping round.
        // The extra time of the entry found here extends the wait below.
        index = FindEnabledClient(m_PreferredClient);
        if (index < 0)
            return 0;
        extra = m_Clients[static_cast<size_t>(index)].ExtraTimeout;
    } else if (serviceType != SERVICE_TCP_CLIENT && serviceType != SERVICE_NTRIP_SERVER) {
        Close();
        return 0;
    }
    // The relay is checked (and its port opened) before anything connects;
    // the service thread makes the connection itself.
    if (!OpenRelay()) {
        Close();
        return 0;
    }
    m_ThreadEnded = false;
    // Signals left from an earlier run are cleared before the thread exists, or the wait below
    // could end on them. The event is reset before ClearStop, which sets it again if a shutdown
    // has come in between.
    ResetEvent(m_hStop);
    ClearStop();
    ResetEvent(m_hConnected);
    ResetEvent(m_hFailed);
    m_MoveRequest = false;
    m_PositionRequest = false;
    m_Thread = std::thread([this] { ThreadMain(); });
    // An entry with 10 extra seconds is given 20000 + 10000 = 30000 ms. A quiet start waits 5
    // seconds whatever the entry says.
    DWORD wait = m_Quiet ? kQuietStartWaitMs : kStartWaitMs + static_cast<DWORD>(extra * 1000.0);
    // A cancel (the stop event) ends the wait as a failure does.
    const HANDLE handles[3] = {m_hConnected, m_hFailed, m_hStop};
    DWORD r = m_pClock->Wait(handles, 3, wait);
    while (r == WAIT_TIMEOUT && m_Asking.load()) {
        // The surveyor is being asked whether to go on unencrypted: the
        // wait starts again once the question is answered.
        r = m_pClock->Wait(handles, 3, 500);
        if (r == WAIT_TIMEOUT && !m_Asking.load())
            r = m_pClock->Wait(handles, 3, wait);
    }
    if (r == WAIT_OBJECT_0)
        return 1;
    if (r == WAIT_OBJECT_0 + 1 || r == WAIT_OBJECT_0 + 2) {
        Close();
        return 0;
    }
    // In a quiet start a time-out is no failure: the thread goes on trying in the background, and
    // the outcome reaches the surveyor as a notice.
    if (m_Quiet)
        return 1;
    ShowError(IDS_NO_ANSWER);
    Close();
    return 0;
}

namespace {

// Sets the stop flag and event and shuts the socket, so that every wait and
// a receive or send blocked on the socket wakes, on whatever thread.
void WakeEveryWait(std::atomic<bool>& stopFlag, HANDLE stopEvent, int socket)
{
    // The flag is set before the event, so a thread woken by the event finds the flag already up.
    // The socket is shut down and not closed, because its user still holds the number and the
    // system could give a closed one to another file.
    stopFlag = true;
    SetEvent(stopEvent);
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
}

} // namespace

void G2Internet::Shutdown()
{
    // Set before the waits are woken, and not cleared again here; ClearStop depends on this order.
    m_ShutDown = true;
    WakeEveryWait(m_StopFlag, m_hStop, m_Socket.load());
}

void G2Internet::Interrupt()
{
    // Only what the surveyor waits for: a running service (corrections
    // streaming beside another operation) goes on.
    if (m_Foreground.load())
        WakeEveryWait(m_StopFlag, m_hStop, m_Socket.load());
}

void G2Internet::ClearStop()
{
    // In this order a shutdown that comes meanwhile is never lost.
    m_StopFlag = false;
    // Shutdown sets m_ShutDown first and the stop flag second. If it came before this check, the
    // flag is put back here; if it comes later, its own write to the flag follows the clearing
    // above.
    if (m_ShutDown.load()) {
        m_StopFlag = true;
        SetEvent(m_hStop);
    }
}

// Cuts a wait to what is left of the download's time: with a deadline of 60000 ms, 50000 of them
// used and 20000 asked for, it returns 10000. Once the deadline has passed it returns 0, and
// WaitReady gives up at once.
DWORD G2Internet::WithinDeadline(DWORD timeoutMs) const
{
    if (!m_HasDeadline)
        return timeoutMs;
    const DWORD elapsed = m_pClock->Now() - m_DeadlineStart;
    const DWORD left = elapsed >= m_DeadlineMs ? 0 : m_DeadlineMs - elapsed;
    return timeoutMs == INFINITE || left < timeoutMs ? left : timeoutMs;
}

bool G2Internet::DeadlinePassed() const
{
    return m_HasDeadline && WithinDeadline(INFINITE) == 0;
}

void G2Internet::StopThread()
{
    if (!m_Thread.joinable())
        return;
    // The thread must be woken before the join, or the join would last as long as its current
    // wait. Not to be called on the service thread, which cannot join itself.
    WakeEveryWait(m_StopFlag, m_hStop, m_Socket.load());
    m_Thread.join();
}

int G2Internet::Close()
{
    if (m_Foreground.load() && m_ForegroundThread.load() != std::this_thread::get_id()) {
        // A close from another thread while a download or a start runs is
        // a stop: its waits wake, and it ends by itself without sending,
        // asking or connecting anything more. The stop stands until the
        // next operation begins (it closes first on its own thread); the
        // connection, which that thread is using, is closed there.
        WakeEveryWait(m_StopFlag, m_hStop, m_Socket.load());
        return 1;
    }
    // The thread ends first because it uses the connection, the relay port and its event. The port
    // is closed and the event detached from it before the handle goes, so nothing signals a closed
    // handle.
    StopThread();
    CloseConnection();
    const int portResult = m_RelayPort.IsOpen() ? m_RelayPort.ClosePort() : 1;
    if (m_hRelayData) {
        m_RelayPort.DataEvent = nullptr;
        CloseHandle(m_hRelayData);
        m_hRelayData = nullptr;
    }
    // Comes after the join, so the stop reaches the old thread but does not cancel the next
    // operation. It clears just the flag; the event is reset in Start.
    ClearStop();
    {
        std::lock_guard<std::mutex> guard(m_HeldLock);
        m_Paused = 0;
        m_Held.clear();   // a closed link's corrections are stale
    }
    return portResult == 1 ? 1 : 0;
}

void G2Internet::ThreadMain()
{
    int result = 0;
    switch (m_ServiceType) {
    case SERVICE_NTRIP_CLIENT:
        result = NtripClientThread();
        break;
    case SERVICE_NTRIP_SERVER:
    case 512:
        result = NtripServerThread();
        break;
    case SERVICE_TCP_CLIENT:
        result = TcpClientThread();
        break;
    default:
        break;
    }
    // 0 means the service failed or lost its connection, 1 that it was stopped. Only the first
    // wakes Start as a failure.
    if (result == 0)
        SetEvent(m_hFailed);
    m_ThreadEnded = true;
}

// ---- Relay ----

void G2Internet::Deliver(const char* bytes, int length, bool ntripClient)
{
    if (length <= 0)
        return;
    // One lock for holding and delivering: held bytes go out before newer
    // ones, never beside them.
    std::lock_guard<std::mutex> guard(m_HeldLock);
    if (m_Paused.load()) {
        m_Held.append(bytes, static_cast<size_t>(length));
        // Over the limit the oldest bytes go and the newest stay: 100 bytes too many remove the
        // first 100. Old corrections are worth less than recent ones.
        if (m_Held.size() > kHeldMaxBytes)
            m_Held.erase(0, m_Held.size() - kHeldMaxBytes);
        m_HeldFromClient = ntripClient;
        return;
    }
    DeliverNow(bytes, length, ntripClient);
}

void G2Internet::DeliverNow(const char* bytes, int length, bool ntripClient)
{
    // Runs with m_HeldLock held by both of its callers. Without a driver the bytes are collected
    // for TakeDelivered, unless they go to the port, which needs no driver.
    if (!m_pDriver && m_RelayMode != RELAY_PORT) {
        std::lock_guard<std::mutex> guard(m_DeliveredLock);
        m_Delivered.append(bytes, static_cast<size_t>(length));
        return;
    }
    switch (m_RelayMode) {
    case RELAY_PORT:
        m_RelayPort.WritePort(bytes, length);
        break;
    // NTRIP client data is dropped while the receiver's link is down; data from the TCP client is
    // written either way. The same rule holds for the two correction modes below.
    case RELAY_WRITE_DATA:
        if (!ntripClient || m_pDriver->IsLinkAlive())
            m_pDriver->WriteData(bytes, length);
        break;
    case RELAY_CORRECTIONS:
        if (!ntripClient || m_pDriver->IsLinkAlive())
            m_pDriver->WriteCorrections(bytes, length);
        break;
    case RELAY_CORRECTIONS_ALT:
        if (!ntripClient || m_pDriver->IsLinkAlive())
            m_pDriver->WriteCorrectionsAlt(bytes, length);
        break;
    default:
        break;
    }
}

void G2Internet::DeliverClientData(const char* bytes, int length)
{
    if (length <= 0)
        return;
    // The driver sees the transformation messages at once, even while paused, since this call goes
    // round the held bytes.
    if (m_pDriver)
        m_pDriver->FeedRtcmTransformationData(reinterpret_cast<const BYTE*>(bytes), length);
    Deliver(bytes, length, true);
}

bool G2Internet::CurrentGga(std::string& out)
{
    // False means there is nothing to send, not that something failed; callers simply leave the
    // position out. Solution types below 8 count as no position.
    if (!m_pDriver)
        return false;
    G2Data data;
    if (!m_pDriver->GetCurrentData(data))
        return false;
    const G2DataPosition& p = data.m_Position;
    if (p.m_SolutionType < 8)
        return false;   // no position to tell
    out = BuildGga(p.m_Position.m_Latitude, p.m_Position.m_Longitude, p.m_Position.m_Height, p.m_SolutionType,
                   data.m_Satellites.m_UsedCount, data.m_Correction.m_Age, data.m_Correction.m_StationId);
    return true;
}

// ---- NTRIP client ----

int G2Internet::FindEnabledClient(int start) const
{
    const int count = GetNtripClientCount();
    if (count == 0)
        return -1;
    // A start outside the list begins at 0. With three entries and start 2 the order is 2, 0, 1;
    // -1 comes back when none is enabled.
    if (start < 0 || start >= count)
        start = 0;
    for (int i = 0; i < count; ++i) {
        const int index = (start + i) % count;
        if (m_Clients[static_cast<size_t>(index)].Enabled)
            return index;
    }
    return -1;
}

int G2Internet::ReadNtripResponse(const G2InternetNTRIPClient& entry, int kind)
{
    // Left from the previous connection, these would make new data look chunked or already
    // delivered. The method returns 1 when corrections may flow, 2 when an authorized request has
    // to follow on a new connection, and 0 on failure.
    m_Chunked = false;
    m_HeaderData = false;
    m_ChunkDecoder.Reset();
    std::string request;
    if (!BuildNtripClientRequest(kind, entry.Mountpoint, entry.User, entry.Password, request)) {
        if (!m_Quiet)
            ShowError(IDS_TEXT_REFUSED);
        return 0;
    }
    const DWORD wait = 20000 + static_cast<DWORD>(entry.ExtraTimeout * 1000.0);
    if (!SendAll(request))
        return 0;
    // The header may come in pieces: read until it is complete.
    std::string header;
    char buffer[kReceiveSize];
    // The first of two Digest requests: it goes out without credentials, to collect the caster's
    // challenge.
    const bool firstDigestPass = entry.Authentication == 2 && kind == 0;
    G2NtripReply reply;
    for (;;) {
        const int n = Receive(buffer, sizeof buffer, wait);
        if (n == 0 && !header.empty()) {
            // The caster closed after its answer: judge what came.
            reply = JudgeNtripReply(header + "\r\n\r\n", firstDigestPass, entry.Authentication == 2);
            // The blank line was appended just to let the judge see a finished header. The length
            // is set back to what really arrived, so nothing is taken for correction data.
            reply.HeaderLength = static_cast<int>(header.size());
            break;
        }
        if (n <= 0)
            return 0;
        header.append(buffer, static_cast<size_t>(n));
        reply = JudgeNtripReply(header, firstDigestPass, entry.Authentication == 2);
        if (reply.Kind != G2NtripReply::INCOMPLETE)
            break;
        // Ends the attempt when a peer keeps sending without finishing its header, which would
        // otherwise grow this string without limit.
        if (header.size() > kMaxHeader)
            return 0;
    }
    SetStatusLine(header);
    switch (reply.Kind) {
    case G2NtripReply::ACCEPTED: {
        m_Chunked = reply.Chunked;
        if (firstDigestPass) {
            // A caster that lets anyone in still gets the authorized request.
            if (reply.Challenge.HasNonce)
                m_Digest = reply.Challenge;
            return 2;
        }
        // Bytes after the header are the first corrections.
        const std::string rest = header.substr(static_cast<size_t>(reply.HeaderLength));
        if (!rest.empty()) {
            // The bytes behind the header may end inside a chunk. They have to pass through the
            // same decoder that later data uses, so that it knows where the next receive
            // continues.
            if (m_Chunked) {
                std::string payload;
                if (m_ChunkDecoder.Feed(rest.data(), static_cast<int>(rest.size()), payload) ==
                    G2ChunkDecoder::BROKEN)
                    return 0;
                DeliverClientData(payload.data(), static_cast<int>(payload.size()));
            } else {
                DeliverClientData(rest.data(), static_cast<int>(rest.size()));
            }
            // Tells NtripClientThread that this connection has delivered, even if the stream
            // breaks before its first receive.
            m_HeaderData = true;
            SetEvent(m_hConnected);
        }
        return 1;
    }
    case G2NtripReply::CHALLENGED:
        m_Digest = reply.Challenge;
        return 2;
    default:
        if (m_Quiet || !reply.TextId)
            return 0;
        if (reply.TextId == IDS_UNKNOWN_MOUNT_REPLY)
            GnssServices::Get().SetWaitError(
                UnknownMountText(entry.Mountpoint, HostOf(entry.Host) + ":" + std::to_string(entry.Port),
                                 GetLastStatusLine()));
        else
            ShowError(static_cast<UINT>(reply.TextId));
        return 0;
    }
}

int G2Internet::ConnectNtripClient(int index)
{
    const G2InternetNTRIPClient entry = m_Clients[static_cast<size_t>(index)];
    // Attempts counts the tries: 3 means up to three connections with a pause of 3 seconds before
    // the second and third, and 0 means the entry is not tried.
    for (int attempt = 0; attempt < entry.Attempts; ++attempt) {
        if (attempt > 0 && !PauseUnlessStopped(kAttemptPauseMs))
            return 0;
        if (StopRequested())
            return 0;
        if (!OpenSocket(entry.Host, entry.Port))
            continue;
        if (entry.Authentication == 2) {
            m_Digest = G2DigestChallenge();
            // Digest needs two connections per attempt: the first fetches the challenge and is
            // then dropped, the second sends the request answered from m_Digest. Anything but 2
            // from the first starts the next attempt.
            if (ReadNtripResponse(entry, 0) != 2)
                continue;
            if (!OpenSocket(entry.Host, entry.Port))
                continue;
            if (ReadNtripResponse(entry, 2) == 1)
                return 1;
        } else if (ReadNtripResponse(entry, entry.Authentication) == 1) {
            return 1;
        }
    }
    CloseConnection();
    return 0;
}

void G2Internet::SendVpt(DWORD timeoutMs, bool& sentNow)
{
    (void)timeoutMs;
    sentNow = false;
    // Taking and clearing the flag in one step means each request is sent once, and one raised
    // during the sending is kept for the next round.
    if (m_MoveRequest.exchange(false)) {
        sentNow = true;
        if (!SendAll("$GPMOV\r\n"))
            return;
    }
    if (m_PositionRequest.exchange(false)) {
        double p[3];
        {
            std::lock_guard<std::mutex> guard(m_PositionLock);
            std::memcpy(p, m_RequestedPosition, sizeof p);
        }
        // A GGA is built just to borrow its notation of latitude and longitude, degrees and
        // minutes run together, so 48.5 degrees starts with 4830. Fields 2 to 5 are the two values
        // with their hemispheres, counting the sentence name as 0.
        const std::string gga = BuildGga(p[0], p[1], p[2], 0, 0, -1.0, CString(), 0, 0, 0);
        // The GGA's latitude and longitude fields, as written there.
        std::string lat, latH, lon, lonH;
        GetDelimitedField(gga, ',', 2, lat);
        GetDelimitedField(gga, ',', 3, latH);
        GetDelimitedField(gga, ',', 4, lon);
        GetDelimitedField(gga, ',', 5, lonH);
        char line[160];
        std::snprintf(line, sizeof line, "$GPVPT,,%s,%s,,,,%.3f,M,0.000,M,,\r\n", (lat + "," + latH).c_str(),
                      (lon + "," + lonH).c_str(), p[2]);
        sentNow = true;
        SendAll(line);
    }
}

int G2Internet::NtripClientThread()
{
    const int count = GetNtripClientCount();
    const int preferred = FindEnabledClient(m_PreferredClient);
    if (preferred < 0)
        return 0;
    // Tries the enabled entries from `first` on, wrapping round, skipping
    // `skip`; the index connected or -1.
    auto connectFrom = [&](int first, int skip) {
        for (int i = 0; i < count; ++i) {
            const int index = (first + i) % count;
            if (index == skip || !m_Clients[static_cast<size_t>(index)].Enabled)
                continue;
            if (StopRequested())
                return -1;
            if (ConnectNtripClient(index))
                return index;
        }
        return -1;
    };
    // The preferred entry comes first and the others follow from the next one on. With three
    // enabled entries and entry 1 preferred the order is 1, 2, 0.
    int current = ConnectNtripClient(preferred) ? preferred : -1;
    if (current < 0 && !StopRequested())
        current = connectFrom((preferred + 1) % count, preferred);
    // Refers into the list for as long as the thread runs, so the list must not change until the
    // service is closed.
    const G2InternetNTRIPClient& pref = m_Clients[static_cast<size_t>(preferred)];
    if (current < 0) {
        if (m_Quiet && !StopRequested()) {
            CString text;
            text.Format(CLoadStr(IDS_NTRIP_NONE_QUIET), static_cast<LPCTSTR>(Wide(pref.Mountpoint)),
                        static_cast<LPCTSTR>(Wide(pref.Host)));
            PostNotice(CLoadStr(IDS_NTRIP_NOTICE), text);
        }
        return 0;
    }
    m_ConnectedClient = current;
    if (current != preferred) {
        const G2InternetNTRIPClient& c = m_Clients[static_cast<size_t>(current)];
        CString text;
        text.Format(CLoadStr(IDS_NTRIP_FALLBACK), static_cast<LPCTSTR>(Wide(pref.Mountpoint)),
                    static_cast<LPCTSTR>(Wide(pref.Host)), static_cast<LPCTSTR>(Wide(c.Mountpoint)),
                    static_cast<LPCTSTR>(Wide(c.Host)));
        PostNotice(CLoadStr(IDS_NTRIP_NOTICE), text);
    }
    char buffer[kReceiveSize];
    for (;;) {
        const G2InternetNTRIPClient entry = m_Clients[static_cast<size_t>(current)];
        // Silence longer than this counts as a broken stream: 15 seconds plus the entry's extra
        // time, so 5 extra seconds give 20000 ms.
        const DWORD receiveTimeout = 15000 + static_cast<DWORD>(entry.ExtraTimeout * 1000.0);
        // Corrections that came with the caster's answer count too.
        bool dataArrived = m_HeaderData;
        bool first = true;
        DWORD lastGga = m_pClock->Now();
        for (;;) {
            if (StopRequested())
                return 1;
            bool sentNow = false;
            SendVpt(receiveTimeout, sentNow);
            if (StopRequested())
                return 1;
            // The position goes out on the first round, after a request sent by SendVpt and then
            // at the set interval. The time is noted even when there was no position to send, so
            // the next try waits for the interval. Between these checks the loop sits in Receive.
            if (entry.SendPosition &&
                (first || sentNow || m_pClock->Now() - lastGga >= static_cast<DWORD>(m_GgaInterval))) {
                std::string gga;
                if (CurrentGga(gga) && !SendAll(gga))
                    break;
                lastGga = m_pClock->Now();
            }
            first = false;
            const int n = Receive(buffer, sizeof buffer, receiveTimeout);
            if (n <= 0)
                break;
            dataArrived = true;
            // Start succeeds on received corrections, not on an accepted request: a caster that
            // accepts and stays silent is not reported as connected.
            SetEvent(m_hConnected);
            if (m_Chunked) {
                std::string payload;
                // Anything but MORE ends the stream, whether the last chunk came or the framing
                // broke. What was decoded up to there is still delivered.
                if (m_ChunkDecoder.Feed(buffer, n, payload) != G2ChunkDecoder::MORE) {
                    DeliverClientData(payload.data(), static_cast<int>(payload.size()));
                    break;
                }
                DeliverClientData(payload.data(), static_cast<int>(payload.size()));
            } else {
                DeliverClientData(buffer, n);
            }
        }
        CloseConnection();
        if (StopRequested())
            return 1;
        // A connection that was accepted but delivered nothing ends the service. Without this
        // check the thread could reconnect to a silent caster for ever.
        if (!dataArrived)
            return 0;
        // The stream broke after it had delivered: the same caster again,
        // then the others.
        int next = ConnectNtripClient(current) ? current : -1;
        if (next < 0 && !StopRequested())
            next = connectFrom((current + 1) % count, current);
        if (StopRequested())
            return 1;
        if (next < 0) {
            PostNotice(CLoadStr(IDS_NTRIP_NOTICE), CLoadStr(IDS_NTRIP_ALL_LOST));
            return 0;
        }
        current = next;
        m_ConnectedClient = current;
        if (current != preferred) {
            const G2InternetNTRIPClient& c = m_Clients[static_cast<size_t>(current)];
            CString text;
            text.Format(CLoadStr(IDS_NTRIP_RECONNECTED_OTHER), static_cast<LPCTSTR>(Wide(c.Mountpoint)),
                        static_cast<LPCTSTR>(Wide(c.Host)));
            PostNotice(CLoadStr(IDS_NTRIP_RECONNECT_NOTICE), text);
        }
    }
}

// ---- NTRIP server ----

int G2Internet::NtripServerHandshake()
{
    std::string request;
    if (!BuildNtripServerRequest(1, m_Server.Mountpoint.c_str(), m_Server.Password.c_str(), request))
        return 0;
    if (!SendAll(request))
        return 0;
    char buffer[kReceiveSize];
    const int n = Receive(buffer, sizeof buffer, 20000);
    if (n <= 0)
        return 0;
    std::string refusal;
    if (JudgeServerReply(std::string(buffer, static_cast<size_t>(n)), refusal))
        return 1;
    // Only a refusal the server put into words is shown here. After a lost or silent connection
    // the method just returns 0.
    if (!refusal.empty())
        ShowError(IDS_SERVER_REFUSED, Wide(refusal));
    return 0;
}

int G2Internet::NtripServerThread()
{
    // The retries last for the whole service and are not refilled after a success. With Attempts
    // at 3 the counter goes 2, 1, 0, -1, so the fourth failed round ends the service. A failed
    // first connection below is not counted.
    int retries = m_Server.Attempts;
    bool connected = OpenSocket(m_Server.Host, m_Server.Port) && NtripServerHandshake();
    if (connected)
        SetEvent(m_hConnected);
    else
        CloseConnection();
    std::vector<char> frame(static_cast<size_t>(CGPSSerial::kFrameSize) + 1);
    for (;;) {
        const HANDLE handles[2] = {m_hStop, m_hRelayData};
        // Without a relay event there is just the stop to wait for. A failed first connection does
        // not end the thread: each frame from the base makes another attempt.
        const DWORD r = m_pClock->Wait(handles, m_hRelayData ? 2 : 1, kServerFrameWaitMs);
        if (r == WAIT_OBJECT_0 || StopRequested()) {
            m_RelayPort.ClosePort();
            return 1;
        }
        if (r == WAIT_TIMEOUT) {
            PostNotice(CString(L"NTRIPServer Warning"), CString(L"The instrument has stopped producing corrections."));
            continue;
        }
        // Reset before the read, so a frame that arrives while this one is being read sets the
        // event again and is not lost.
        ResetEvent(m_hRelayData);
        int length = 0;
        m_RelayPort.ReadFrame(frame.data(), static_cast<int>(frame.size()), &length);
        if (!connected) {
            CloseConnection();
            connected = OpenSocket(m_Server.Host, m_Server.Port) && NtripServerHandshake();
        }
        // A frame that cannot be sent is dropped and marks the connection as lost; the next frame
        // makes the new connection.
        if (connected && length > 0) {
            if (SendAll(std::string(frame.data(), static_cast<size_t>(length))))
                SetEvent(m_hConnected);
            else
                connected = false;
        }
        if (!connected && --retries < 0) {
            m_RelayPort.ClosePort();
            return 0;
        }
    }
}

// ---- TCP client ----

int G2Internet::TcpClientThread()
{
    if (!OpenSocket(m_NetworkClient.Host, m_NetworkClient.Port))
        return 0;
    const G2InternetNetworkClient client = m_NetworkClient;
    // No position to tell counts as success; only a failed send ends the service.
    auto sendGga = [&] {
        std::string gga;
        return !CurrentGga(gga) || SendAll(gga);
    };
    if (client.SendPosition == 1) {
        if (!sendGga())
            return 0;
        if (!PauseUnlessStopped(2000))
            return 1;
    }
    // The identification goes out twice, a second apart, and between two positions when positions
    // are sent. An empty pair of ids skips this step.
    if (!client.UserId.empty() || !client.SecondId.empty()) {
        std::string uid;
        if (!SendUid(client.UserId.c_str(), client.SecondId.c_str(), uid) || !SendAll(uid))
            return 0;
        if (!PauseUnlessStopped(1000))
            return 1;
        if (!SendAll(uid))
            return 0;
    }
    if (client.SendPosition == 1) {
        if (!sendGga())
            return 0;
        if (!PauseUnlessStopped(2000))
            return 1;
    }
    // Unlike the NTRIP client, this service counts as connected once its opening messages are
    // sent, before any data has come.
    SetEvent(m_hConnected);
    DWORD lastGga = m_pClock->Now();
    char buffer[kReceiveSize];
    for (;;) {
        if (StopRequested())
            return 1;
        // Fifteen seconds of silence, a closed peer or an error ends the service with 0; there is
        // no second connection. The position below is considered after received data, so a silent
        // server gets none.
        const int n = Receive(buffer, sizeof buffer, 15000);
        if (StopRequested())
            return 1;
        if (n <= 0)
            return 0;
        Deliver(buffer, n, false);
        if (client.SendPosition == 1 && m_pClock->Now() - lastGga >= static_cast<DWORD>(m_GgaInterval)) {
            if (!sendGga())
                return 0;
            lastGga = m_pClock->Now();
        }
    }
}

// ---- Source table ----

void G2Internet::SetStatusLine(const std::string& header)
{
    // The text is prepared before the lock is taken, which then covers just the assignment;
    // GetLastStatusLine may run on another thread.
    const std::string line = Printable(header.substr(0, header.find_first_of("\r\n")), kStatusLineShown);
    std::lock_guard<std::mutex> guard(m_StatusLock);
    m_StatusLine = line;
}

std::string G2Internet::Printable(const std::string& text, size_t limit)
{
    std::string out;
    for (const char c : text) {
        // Bytes from outside reach messages through here, so control and non-ASCII characters are
        // dropped. The limit counts the characters kept: with 3, "abcd" becomes "abc..." and "abc"
        // stays as it is.
        if (c < 0x20 || c > 0x7E)
            continue;
        if (out.size() == limit)
            return out + "...";
        out += c;
    }
    return out;
}

CString G2Internet::UnknownMountText(const std::string& mountpoint, const std::string& caster,
                                     const std::string& statusLine)
{
    // An empty answer is shown as "-", so the sentence has no hole in it.
    const std::string answer = Printable(statusLine, kStatusLineShown);
    CString text;
    text.Format(CLoadStr(IDS_UNKNOWN_MOUNT), Wide(Printable(mountpoint, kMountSize)).GetString(),
                Wide(Printable(caster, kHostSize)).GetString(), Wide(answer.empty() ? "-" : answer).GetString());
    return text;
}

std::string G2Internet::GetLastStatusLine() const
{
    std::lock_guard<std::mutex> guard(m_StatusLock);
    return m_StatusLine;
}

int G2Internet::GetSourceTable(const char* host, unsigned short port, G2DataNTRIPSourcetable* table,
                               const char* user, const char* password)
{
    m_ServiceType = SERVICE_NTRIP_CLIENT;
    // Preset to failure, so the early return leaves no result of a previous download behind.
    m_SourceTableEnd = TABLE_FAILED;
    SetStatusLine(std::string());
    if (!table) {
        Close();
        return 0;
    }
    table->RemoveAll();
    Close();
    const ForegroundScope foreground(*this);
    // A caster that trickles lines, sends without end or stalls mid-record
    // must not hold the driver's worker: the whole download has a deadline
    // and a size, and a shutdown wakes it.
    m_DeadlineStart = m_pClock->Now();
    m_DeadlineMs = kSourceTableDeadlineMs;
    // From here on WithinDeadline shortens every wait on the socket, the handshake's included.
    m_HasDeadline = true;
    SourceTableEnd end = TABLE_FAILED;
    bool opened = false;
    std::string statusLine;
    if (host && (opened = OpenSocket(host, port) != 0) && SendAll(BuildSourceTableRequest(user, password))) {
        std::string text;
        size_t received = 0;
        bool statusSeen = false, done = false;
        char buffer[kReceiveSize];
        while (!done) {
            const int n = Receive(buffer, sizeof buffer, kTableReceiveMs);
            // The order of these tests decides the reason given: a stop, then the deadline, then
            // no byte at all, then a first line that is no source table. What remains is a table
            // that broke off.
            if (n <= 0) {
                if (StopRequested())
                    break;
                if (DeadlinePassed())
                    end = TABLE_DEADLINE;
                else if (received == 0)
                    end = n == -2 ? TABLE_NO_ANSWER : TABLE_REFUSED;
                else if (statusSeen && statusLine.compare(0, 11, "SOURCETABLE") != 0)
                    end = TABLE_NOT_A_TABLE;
                else
                    end = TABLE_CUT_SHORT;
                break;
            }
            // Counts the bytes as received, before the filter below, so dropped characters use up
            // the size limit too.
            received += static_cast<size_t>(n);
            if (received > kSourceTableMaxBytes) {
                end = TABLE_TOO_LARGE;
                break;
            }
            for (int i = 0; i < n; ++i) {
                const char c = buffer[i];
                if (c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7E))
                    text += c;
            }
            // Whole lines: records are parsed, other lines dropped.
            size_t start = 0;
            // CR and LF each end a line. The empty line this makes out of a CR LF pair matches no
            // test below and is passed over.
            for (;;) {
                const size_t lineEnd = text.find_first_of("\r\n", start);
                if (lineEnd == std::string::npos)
                    break;
                const std::string line = text.substr(start, lineEnd - start);
                start = lineEnd + 1;
                if (!statusSeen && !line.empty()) {
                    statusSeen = true;
                    statusLine = line;
                    SetStatusLine(line);
                }
                if (line.compare(0, 14, "ENDSOURCETABLE") == 0) {
                    end = TABLE_COMPLETE;
                    done = true;
                    break;
                }
                if (line.compare(0, 4, "STR;") == 0) {
                    G2DataNTRIPMountpoint record;
                    // A record that cannot be parsed ends the download with end still at
                    // TABLE_FAILED, and the records read so far are removed below.
                    if (!ParseSourceTableLine(line, record)) {
                        done = true;
                        break;
                    }
                    table->AddMountpoint(record);
                    // Tested after the record is added, so a table with exactly the largest
                    // permitted count is accepted and one more ends the download.
                    if (table->GetCount() > kSourceTableMaxRecords) {
                        end = TABLE_TOO_MANY;
                        done = true;
                        break;
                    }
                }
            }
            // Keeps the unfinished last line; the next receive continues it.
            text.erase(0, start);
            if (done)
                break;
            // The end mark may arrive without a line end behind it. Waiting for one would turn a
            // complete table into a time-out.
            if (text.find("ENDSOURCETABLE") != std::string::npos) {
                end = TABLE_COMPLETE;
                break;
            }
            if (text.size() > kMaxHeader) {
                end = TABLE_LINE_TOO_LONG;   // a line no table has
                break;
            }
            if (DeadlinePassed()) {
                end = TABLE_DEADLINE;
                break;
            }
        }
    } else if (DeadlinePassed() && !StopRequested()) {
        end = TABLE_DEADLINE;
    } else if (host && !StopRequested() && (opened || m_ConnectFailed)) {
        // Not reached, or the request could not be sent; a refused
        // certificate or unencrypted connection has told its own reason.
        end = TABLE_REFUSED;
    }
    // Switched off before anything else connects, or the next service would have its waits cut to
    // a deadline long past.
    m_HasDeadline = false;
    m_SourceTableEnd = end;
    // Taken before the table is emptied, because the message for a broken-off table names how many
    // records had come.
    const int arrived = table->GetCount();
    // The caller gets a complete table or an empty one, so a partial list cannot pass for the
    // caster's full offer.
    if (end != TABLE_COMPLETE)
        table->RemoveAll();
    // A stopped download tells nothing; the close below clears the stop.
    const bool stopped = StopRequested();
    Close();
    if (!m_Quiet && !stopped && host) {
        const CString caster = Wide(HostOf(host) + ":" + std::to_string(port));
        CString why;
        if (end == TABLE_DEADLINE)
            why.Format(CLoadStr(IDS_TABLE_DEADLINE), caster.GetString(), static_cast<int>(kSourceTableDeadlineMs / 1000));
        else if (end == TABLE_TOO_LARGE)
            why.Format(CLoadStr(IDS_TABLE_TOO_LARGE), caster.GetString(),
                       static_cast<int>(kSourceTableMaxBytes / (1024 * 1024)));
        else if (end == TABLE_TOO_MANY)
            why.Format(CLoadStr(IDS_TABLE_TOO_MANY), caster.GetString(), kSourceTableMaxRecords);
        else if (end == TABLE_REFUSED)
            why.Format(CLoadStr(IDS_TABLE_REFUSED), caster.GetString());
        else if (end == TABLE_NO_ANSWER)
            why.Format(CLoadStr(IDS_TABLE_NO_ANSWER), caster.GetString(), static_cast<int>(kTableReceiveMs / 1000));
        else if (end == TABLE_LINE_TOO_LONG)
            why.Format(CLoadStr(IDS_TABLE_LINE_TOO_LONG), caster.GetString(), static_cast<int>(kMaxHeader));
        else if (end == TABLE_CUT_SHORT)
            why.Format(CLoadStr(IDS_TABLE_CUT_SHORT), caster.GetString(), arrived);
        else if (end == TABLE_NOT_A_TABLE)
            why.Format(CLoadStr(IDS_TABLE_NOT_A_TABLE), caster.GetString(),
                       Wide(Printable(statusLine, kStatusLineShown)).GetString());
        // Results that no branch above names leave this empty, and then no text replaces one that
        // OpenSocket may have set.
        if (!why.IsEmpty())
            GnssServices::Get().SetWaitError(why);
    }
    return end == TABLE_COMPLETE ? 1 : 0;
}
