// The internet side of a GNSS driver's correction link: a caster's source
// table, the NTRIP client (corrections from a caster to the receiver, with
// casters to fall back on), the NTRIP server (a base's corrections to a
// caster) and the plain TCP correction client, one service at a time on one
// connection and one thread; and the request texts the drivers hand to a
// receiver's own modem.
//
// Every connection is tried as TLS first, verified against the system's CA
// store and the host name as entered. A certificate that fails ends the
// attempt. A peer that does not speak TLS at all (the handshake fails before
// any certificate arrives) is reached over plain TCP only when the surveyor
// allows it for that caster (host:port): anyone on the path can end a
// handshake early, and the log-in would then travel unencrypted. The answer
// is asked once and kept with the saved correction servers; without an
// answer nothing goes out in plain text. The link then reports itself
// unencrypted.
//
// Texts that go into a request line (hosts, users, mount points, passwords,
// ids) are refused, never cut or altered, when they do not fit their field
// or hold a character that would forge another line or field.
#pragma once

#include "GPSSerial.h"
#include "PortSettings.h"
#include "WinString.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class G2Base;
class G2CorrectionServerList;

namespace vl::links {
class LinkClock;
}

// One "STR;" record of a caster's source table.
class G2DataNTRIPMountpoint {
public:
    G2DataNTRIPMountpoint() = default;
    virtual ~G2DataNTRIPMountpoint() = default;
    G2DataNTRIPMountpoint(const G2DataNTRIPMountpoint&) = default;
    G2DataNTRIPMountpoint& operator=(const G2DataNTRIPMountpoint&) = default;

    // Format codes.
    enum : int { FORMAT_RTCM2 = 1, FORMAT_RTCM3 = 2, FORMAT_CMR = 4, FORMAT_LEICA = 16, FORMAT_LEICA4G = 512 };

    // The format code from the format text (upper-cased; each later match
    // overrides: RTCM 2, CMR, LEICA, LEICA 4G, RTCM 3).
    void UpdateFormatCode();

    CString m_Mountpoint;
    CString m_Identifier;
    CString m_Format;
    CString m_FormatDetails;
    int m_FormatCode = 0;
    int m_Carrier = 2;
    CString m_NavSystem;
    CString m_Network;
    CString m_Country;
    double m_Latitude = 0.0;
    double m_Longitude = 0.0;
    int m_NmeaRequired = 0;
    int m_Solution = 1;   // 0 single base, 1 network
    CString m_Generator;
    CString m_Compression = L"none";
    CString m_Authentication;
    CString m_Fee;
    CString m_Bitrate;
    CString m_Misc;
};

// The mount points of one caster, no two with the same name.
class G2DataNTRIPSourcetable {
public:
    G2DataNTRIPSourcetable() = default;
    virtual ~G2DataNTRIPSourcetable() = default;
    G2DataNTRIPSourcetable(const G2DataNTRIPSourcetable&) = delete;
    G2DataNTRIPSourcetable& operator=(const G2DataNTRIPSourcetable&) = delete;

    // Adds a copy (format code recomputed) unless the name is listed already.
    void AddMountpoint(const G2DataNTRIPMountpoint& record);
    void RemoveAll();
    G2DataNTRIPMountpoint* FindMountpoint(LPCTSTR name) const;
    G2DataNTRIPMountpoint* FindMountpointByChars(const char* name) const;
    // Every record of that name takes the record's fields but the name.
    void UpdateMountpoint(const G2DataNTRIPMountpoint& record);
    int GetCount() const { return static_cast<int>(m_Records.size()); }
    G2DataNTRIPMountpoint* GetAt(int index) const;

private:
    std::vector<std::unique_ptr<G2DataNTRIPMountpoint>> m_Records;
    // The first record of each name (a caster's table has thousands).
    std::unordered_map<std::wstring, G2DataNTRIPMountpoint*> m_ByName;
};

// One caster of the NTRIP client's list.
struct G2InternetNTRIPClient {
    std::string Host;       // name, address, or a URL whose text after the last '/' is the host
    unsigned short Port = 0;
    std::string User;
    std::string Password;
    std::string Mountpoint;
    int SendPosition = 1;
    double ExtraTimeout = 1.0;   // seconds added to the fixed waits
    int Authentication = 1;      // 0 none, 1 Basic, 2 Digest
    int Attempts = 3;
    int Enabled = 1;
};

struct G2InternetNTRIPServer {
    std::string Host;
    unsigned short Port = 0;
    std::string Mountpoint;
    std::string Password;
    int Attempts = 3;
};

struct G2InternetNetworkClient {
    std::string Host;
    unsigned short Port = 0;
    std::string UserId;
    std::string SecondId;
    int SendPosition = 1;
};

// A Digest challenge (RFC 7616): parameter values whole, in their case.
struct G2DigestChallenge {
    std::string Realm, Qop, Nonce, Opaque, Algorithm;
    bool HasRealm = false, HasNonce = false;
};

// Decodes an HTTP chunked body across any split of its bytes.
class G2ChunkDecoder {
public:
    enum Result { MORE = 0, DONE = 1, BROKEN = -1 };
    void Reset();
    // Appends the payload bytes of the input to out. BROKEN for a malformed
    // size line or a missing CR LF after a chunk; DONE after the last chunk.
    Result Feed(const char* bytes, int length, std::string& out);

private:
    enum State { SIZE, DATA, DATA_END, TRAILER, FINISHED, FAILED };
    State m_State = SIZE;
    std::string m_Line;
    std::uint64_t m_Remaining = 0;
    int m_EndSeen = 0;
};

// The caster's answer to a request, judged from its header.
struct G2NtripReply {
    enum Verdict { INCOMPLETE = 0, ACCEPTED, CHALLENGED, REFUSED };
    Verdict Kind = INCOMPLETE;
    int TextId = 0;            // refusal text, 0 none
    bool Chunked = false;
    G2DigestChallenge Challenge;
    int HeaderLength = 0;      // bytes of the header; the rest is data
};

class G2Internet {
public:
    // Service types.
    enum : int { SERVICE_TCP_CLIENT = 4, SERVICE_NTRIP_CLIENT = 8, SERVICE_NTRIP_SERVER = 16 };
    // Relay modes.
    enum : int { RELAY_NONE = 0, RELAY_PORT = 1, RELAY_WRITE_DATA = 2, RELAY_CORRECTIONS = 4,
                 RELAY_CORRECTIONS_ALT = 8 };
    // Field sizes, terminator included (a longer text is refused).
    static constexpr size_t kHostSize = 200, kUserSize = 100, kPasswordSize = 100, kMountSize = 100;
    static constexpr size_t kServerMountSize = 101, kServerPasswordSize = 33;
    static constexpr size_t kUserIdSize = 32, kSecondIdSize = 34;
    static constexpr int kReceiveSize = 1000;
    static constexpr const char* kDefaultCaFile = "/etc/ssl/certs/ca-certificates.crt";
    static constexpr const char* kDefaultFixedSourcePassword = "rtv9kmp4";
    // Bounds of a source-table download. The largest public casters list a
    // few thousand mount points in one to two megabytes.
    static constexpr DWORD kSourceTableDeadlineMs = 120000;
    static constexpr size_t kSourceTableMaxBytes = 8u * 1024 * 1024;
    static constexpr int kSourceTableMaxRecords = 20000;
    static constexpr size_t kStatusLineShown = 80;

    G2Internet();
    virtual ~G2Internet();
    G2Internet(const G2Internet&) = delete;
    G2Internet& operator=(const G2Internet&) = delete;

    // ---- Settings (before Start) ----
    void SetLinkOptions(int port, int baud, int dataBits, int stopBits, int parity);
    // Each text only when given (null keeps the old one). 0 with a message
    // and nothing changed when a text does not fit or holds a forbidden
    // character.
    int SetNtripServer(const char* host, unsigned short port, const char* mountpoint, const char* password);
    int SetTcpClient(const char* host, unsigned short port, const char* userId, const char* secondId,
                     int sendPosition);
    int AddNtripClient(const char* host, unsigned short port, const char* mountpoint, const char* user,
                       const char* password, int sendPosition, double extraTimeout, int authentication,
                       int attempts, int enabled);
    void RemoveAllNtripClients();
    int GetNtripClientCount() const { return static_cast<int>(m_Clients.size()); }
    G2InternetNTRIPClient* GetClientAt(int index);
    const G2InternetNTRIPServer& GetServer() const { return m_Server; }
    void SetDriver(G2Base* driver) { m_pDriver = driver; }
    void SetRelayMode(int mode) { m_RelayMode = mode; }
    int GetRelayMode() const { return m_RelayMode; }
    void SetQuiet(int quiet) { m_Quiet = quiet; }
    // The interval of the position sentences (ms; 10000).
    void SetGgaInterval(int ms) { m_GgaInterval = ms; }
    // The clock of every wait and interval (tests run it faster).
    void SetClock(vl::links::LinkClock* clock);
    // The CA certificates a TLS peer must chain to (the system store unless set).
    void SetCaFile(const std::string& path) { m_CaFile = path; }
    // The password of the fixed SOURCE request and the log-in of the fixed
    // GET request (settings; the first defaults to the old built-in one,
    // the second is empty, and then no such request is built).
    void SetFixedSourcePassword(const std::string& password) { m_FixedSourcePassword = password; }
    void SetFixedAuthCredentials(const std::string& user, const std::string& password)
    {
        m_FixedAuthUser = user;
        m_FixedAuthPassword = password;
    }
    // Where the surveyor's answers about unencrypted casters are kept (the
    // active GNSS manager's saved correction servers unless set).
    void SetCasterAnswers(G2CorrectionServerList* answers) { m_pCasterAnswers = answers; }
    // The preferred client index (the driver's choice).
    void SetPreferredClient(int index) { m_PreferredClient = index; }
    int GetConnectedClient() const { return m_ConnectedClient.load(); }

    // ---- Service control ----
    int Start(int serviceType);
    // Ends the thread (its waits wake, the socket and TLS session are shut
    // to wake it, then it is joined) and closes the socket and relay port.
    int Close();
    // The driver is going away (any thread): every wait and blocked read or
    // send of this object wakes and fails, now and from then on, so the
    // thread that runs a source-table download or a service can be joined.
    void Shutdown();
    // Ends a source-table download or a start under way (its connection and
    // TLS handshake included) as a stop does, from any thread, at once: the
    // surveyor cancelled. A service already running goes on; unlike
    // Shutdown, the next operation runs.
    void Interrupt();
    int IsConnected() const { return m_Socket.load() >= 0 ? 1 : 0; }
    // 1 while TLS carries the connection; a plain connection is unencrypted.
    int IsTlsActive() const { return m_TlsActive.load(); }
    // While paused, what arrives is held (the newest kHeldMaxBytes of it)
    // and goes to the receiver before the next bytes once the pause ends:
    // corrections that come during a command are delayed, not lost.
    void SetPaused(int paused);
    static constexpr size_t kHeldMaxBytes = 64 * 1024;
    int IsPaused() const { return m_Paused.load(); }
    // "$GPGGA,..." with CR LF of the driver's current position; false
    // without a driver or a position.
    bool CurrentGga(std::string& out);
    int IsRunning() const { return m_Thread.joinable() && !m_ThreadEnded.load() ? 1 : 0; }
    int GetServiceType() const { return m_ServiceType; }
    // 1 when the whole table arrived (it is emptied on failure). The whole
    // download must end within kSourceTableDeadlineMs of link time and stay
    // within kSourceTableMaxBytes and kSourceTableMaxRecords; the limit that
    // ended it is shown in the wait window.
    int GetSourceTable(const char* host, unsigned short port, G2DataNTRIPSourcetable* table, const char* user,
                       const char* password);
    // Why the last source-table download failed.
    // REFUSED: the caster could not be reached or refused the connection;
    // NO_ANSWER: nothing came back; LINE_TOO_LONG: a line no table holds;
    // CUT_SHORT: the table stopped before its last line; NOT_A_TABLE: the
    // caster answered with something else (its status line is kept).
    enum SourceTableEnd {
        TABLE_COMPLETE = 0,
        TABLE_FAILED,
        TABLE_DEADLINE,
        TABLE_TOO_LARGE,
        TABLE_TOO_MANY,
        TABLE_REFUSED,
        TABLE_NO_ANSWER,
        TABLE_LINE_TOO_LONG,
        TABLE_CUT_SHORT,
        TABLE_NOT_A_TABLE,
    };
    SourceTableEnd GetSourceTableEnd() const { return m_SourceTableEnd; }
    // The caster's status line of the last source table or mount-point
    // request: printable characters only, at most kStatusLineShown of them.
    std::string GetLastStatusLine() const;
    // A text from outside made fit to show: printable ASCII only, cut to
    // `limit` characters with "..." after a cut.
    static std::string Printable(const std::string& text, size_t limit);
    // "The mount point ... is not offered by the caster ...", naming the
    // caster's answer (all three made printable and bounded).
    static CString UnknownMountText(const std::string& mountpoint, const std::string& caster,
                                    const std::string& statusLine);
    void RequestMov();
    void SetVirtualPosition(double latitude, double longitude, double height);

    // ---- Utilities ----
    static int ResolveHost(const char* host, std::string& address);
    static int IsIpAddress(const char* text);
    static int GetAddressByte(const char* address, int index);
    static std::string Base64Encode(const std::string& bytes);
    // Refuses (false) a text whose length is not a multiple of 4 or that
    // holds a character outside the alphabet.
    static bool Base64Decode(const std::string& text, std::string& bytes);
    static std::string DigestToText(const unsigned char digest[16]);
    static int GetDelimitedField(const std::string& text, char delimiter, int n, std::string& out);
    static int GetDelimitedInt(const std::string& text, char delimiter, int n, int& out);
    static int GetDelimitedDouble(const std::string& text, char delimiter, int n, double& out);
    // The host part of a text that may be a URL: after the last '/'.
    static std::string HostOf(const std::string& text);
    // 1 when the value may go into a request line or field: no CR, LF,
    // comma, quote, blank or other control character.
    static int IsSafeRequestText(const std::string& value);

    // ---- Source table ----
    static int ParseSourceTableLine(const std::string& line, G2DataNTRIPMountpoint& record);
    // "GET / HTTP/1.0" with Basic authorization whenever a user is given.
    static std::string BuildSourceTableRequest(const char* user, const char* password);

    // ---- NTRIP client ----
    // 0 and no text when the mount point or user is not safe request text.
    int BuildNtripClientRequest(int kind, const std::string& mountpoint, const std::string& user,
                                const std::string& password, std::string& out);
    // The challenge the next Digest request answers (the caster's last).
    void SetDigestChallenge(const G2DigestChallenge& challenge) { m_Digest = challenge; }
    // Parses the parameters of a "Digest" challenge (after the scheme).
    static bool ParseDigestChallenge(const std::string& params, G2DigestChallenge& out);
    static std::string DigestHa1(const std::string& algorithm, const std::string& user, const std::string& realm,
                                 const std::string& password, const std::string& nonce, const std::string& cnonce);
    static std::string DigestResponse(const std::string& ha1, const std::string& nonce, const std::string& nc,
                                      const std::string& cnonce, const std::string& qop, const std::string& method,
                                      const std::string& uri);
    // Judges the header bytes received so far: INCOMPLETE until the status
    // line (and, for HTTP, the blank line) has arrived. `firstDigestPass`
    // keeps a 401 from counting as a refusal.
    static G2NtripReply JudgeNtripReply(const std::string& header, bool firstDigestPass, bool digestEntry);
    // "$GPGGA,..." with checksum and CR LF; time from the clock given as
    // hours, minutes, seconds (-1 each when unknown).
    static std::string BuildGga(double latitude, double longitude, double height, int solutionType,
                                int satellites, double age, const CString& stationId, int hour, int minute,
                                int second);
    // As above with the controller's current UTC time.
    static std::string BuildGga(double latitude, double longitude, double height, int solutionType,
                                int satellites, double age, const CString& stationId);

    // ---- NTRIP server, TCP client and the modem's request texts ----
    // Nothing (0) when a text is missing or unsafe or the version is not 1 or 2.
    static int BuildNtripServerRequest(int version, const char* mountpoint, const char* password, std::string& out);
    int BuildFixedSourceRequest(const char* mountpoint, std::string& out) const;
    // 0 without fixed credentials in the settings.
    int BuildFixedAuthRequest(const char* mountpoint, std::string& out) const;
    static int SendUid(const char* userId, const char* secondId, std::string& out);
    // 1 when the server's reply starts with "OK\r\n" or "ICY 200 OK\r\n";
    // otherwise the refusal text (without "ERROR - ") in `refusal`.
    static int JudgeServerReply(const std::string& reply, std::string& refusal);

    // Test and benchmark hook: the data bytes delivered, when no driver is set.
    std::string TakeDelivered();

    struct Tls;

private:
    struct Connection;

    // Opens the relay port for relay mode 1; 0 for relay mode 0.
    int OpenRelay();
    int OpenSocket(const std::string& host, unsigned short port);
    // Whether a caster that does not speak TLS may be reached in plain text:
    // the kept answer, else the surveyor's (kept when given).
    bool PlainAllowed(const std::string& host, unsigned short port);
    // Clears the stop request of the last service (not a shutdown).
    void ClearStop();
    // The time-out bounded by the running deadline (0 once it has passed).
    DWORD WithinDeadline(DWORD timeoutMs) const;
    bool DeadlinePassed() const;
    int ConnectPlain(const std::string& host, unsigned short port);
    // 1 on a handshake; 0 when the peer does not speak TLS (go on plain);
    // -1 when the attempt must end (certificate refused, no connection).
    int TryTls(const std::string& host, unsigned short port);
    void CloseConnection();
    void StopThread();
    bool StopRequested() const { return m_StopFlag.load(); }
    void SetStatusLine(const std::string& header);
    // Sends everything or fails.
    bool SendAll(const std::string& bytes);
    // > 0 bytes, 0 closed, -1 error or stop, -2 time-out (link time).
    int Receive(char* buffer, int size, DWORD timeoutMs);
    // Waits on the clock, waking when stopped; false when stopped.
    bool PauseUnlessStopped(DWORD ms);
    void Deliver(const char* bytes, int length, bool ntripClient);
    void DeliverNow(const char* bytes, int length, bool ntripClient);
    void ShowError(UINT textId, const CString& argument = CString());
    void PostNotice(const CString& title, const CString& text);

    void ThreadMain();
    int NtripClientThread();
    int NtripServerThread();
    int TcpClientThread();
    int ConnectNtripClient(int index);
    // 1 accepted, 2 challenged (first Digest pass), 0 failed; leftover data
    // bytes after the header go to the delivery.
    int ReadNtripResponse(const G2InternetNTRIPClient& entry, int kind);
    int NtripServerHandshake();
    int FindEnabledClient(int start) const;
    void SendVpt(DWORD timeoutMs, bool& sentNow);
    std::string FreshCnonce();
    void DeliverClientData(const char* bytes, int length);

    // Settings.
    int m_ServiceType = SERVICE_NTRIP_CLIENT;
    int m_RelayMode = RELAY_NONE;
    PortSettings m_RelaySettings;
    CGPSSerial m_RelayPort;
    HANDLE m_hRelayData = nullptr;
    G2Base* m_pDriver = nullptr;
    std::atomic<int> m_Paused{0};
    int m_GgaInterval = 10000;
    int m_Quiet = 0;
    std::vector<G2InternetNTRIPClient> m_Clients;
    int m_PreferredClient = 0;
    std::atomic<int> m_ConnectedClient{0};
    G2InternetNTRIPServer m_Server;
    G2InternetNetworkClient m_NetworkClient;
    std::string m_CaFile = kDefaultCaFile;
    std::string m_FixedSourcePassword = kDefaultFixedSourcePassword;
    std::string m_FixedAuthUser, m_FixedAuthPassword;
    vl::links::LinkClock* m_pClock = nullptr;
    G2CorrectionServerList* m_pCasterAnswers = nullptr;

    // The running service.
    G2DigestChallenge m_Digest;
    bool m_Chunked = false;
    bool m_HeaderData = false;   // corrections came with the caster's answer
    G2ChunkDecoder m_ChunkDecoder;
    std::atomic<int> m_Socket{-1};
    std::unique_ptr<Tls> m_pTls;
    std::atomic<int> m_TlsActive{0};
    std::thread m_Thread;
    std::atomic<bool> m_StopFlag{false};
    std::atomic<bool> m_ShutDown{false};
    std::atomic<bool> m_Asking{false};   // the surveyor is being asked
    // The link time by which the running download must end.
    bool m_HasDeadline = false;
    DWORD m_DeadlineStart = 0, m_DeadlineMs = 0;
    SourceTableEnd m_SourceTableEnd = TABLE_COMPLETE;
    // The last plain connection was refused or timed out (no certificate or
    // permission question was involved).
    bool m_ConnectFailed = false;
    // A download or a start runs, which Interrupt ends, on the thread named.
    std::atomic<bool> m_Foreground{false};
    std::atomic<std::thread::id> m_ForegroundThread{};
    struct ForegroundScope {
        explicit ForegroundScope(G2Internet& net) : net(net)
        {
            net.m_ForegroundThread = std::this_thread::get_id();
            net.m_Foreground = true;
        }
        ~ForegroundScope()
        {
            net.m_Foreground = false;
            net.m_ForegroundThread = std::thread::id();
        }
        G2Internet& net;
    };
    mutable std::mutex m_StatusLock;
    std::string m_StatusLine;
    std::atomic<bool> m_ThreadEnded{false};
    HANDLE m_hStop = nullptr, m_hConnected = nullptr, m_hFailed = nullptr;
    std::atomic<bool> m_MoveRequest{false}, m_PositionRequest{false};
    std::mutex m_PositionLock;
    double m_RequestedPosition[3] = {0.0, 0.0, 0.0};
    std::mutex m_DeliveredLock;
    std::string m_Delivered;
    std::mutex m_HeldLock;
    std::string m_Held;   // what arrived while paused
    bool m_HeldFromClient = false;
};
