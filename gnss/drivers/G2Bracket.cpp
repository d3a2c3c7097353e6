// The bracket-command protocol: CRC-16, "[PACKB]" correction packets, the
// field rules of replies, the binary record frame, the settling of the
// pending command and the driver operations both bracket drivers share.
#include "G2Bracket.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiThread.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The CRC tables: [0] the one-byte step; [k] a byte followed by k zero
// bytes, so that eight bytes take one step of eight look-ups.
constexpr std::array<std::array<std::uint16_t, 256>, 8> MakeCrcTables()
{
    std::array<std::array<std::uint16_t, 256>, 8> t{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t c = std::uint16_t(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? std::uint16_t((c << 1) ^ 0x1021) : std::uint16_t(c << 1);
        t[0][std::size_t(i)] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint16_t prev = t[k - 1][i];
            t[k][i] = std::uint16_t((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}
constexpr auto kCrcTables = MakeCrcTables();

constexpr int kMaxNameLength = 49;
const char kHex[] = "0123456789ABCDEF";

void PutHex4(char* out, unsigned value)
{
    out[0] = kHex[(value >> 12) & 15];
    out[1] = kHex[(value >> 8) & 15];
    out[2] = kHex[(value >> 4) & 15];
    out[3] = kHex[value & 15];
}

// Splits a line by the bracket field rules.
std::vector<std::string> SplitBracketFields(const char* line)
{
    std::vector<std::string> fields;
    if (!line)
        return fields;
    std::string current;
    int braces = 0;
    bool quoted = false, bracketed = false, lastWasSeparator = false, any = false;
    for (const char* p = line; *p; ++p) {
        const char c = *p;
        any = true;
        if (current.empty() && !bracketed && !quoted && braces == 0 && c == '[') {
            bracketed = true;
            current += c;
            lastWasSeparator = false;
            continue;
        }
        if (bracketed) {
            current += c;
            if (c == ']') {
                bracketed = false;
                fields.push_back(current);
                current.clear();
                lastWasSeparator = false;
                any = false;
            }
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '{')
            ++braces;
        else if (!quoted && c == '}' && braces > 0)
            --braces;
        if (!quoted && braces == 0 && (c == ',' || c == ';' || c == '*')) {
            fields.push_back(current);
            current.clear();
            lastWasSeparator = true;
            any = false;
            continue;
        }
        current += c;
        lastWasSeparator = false;
    }
    if (any || lastWasSeparator || bracketed)
        fields.push_back(current);
    for (std::string& f : fields)
        if (f.size() >= 2 && f.front() == '{' && f.back() == '}')
            f = f.substr(1, f.size() - 2);
    return fields;
}

} // namespace

std::string BracketTrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

std::uint16_t BracketCrc16(const unsigned char* bytes, std::size_t count, std::uint16_t crc)
{
    const auto& t = kCrcTables;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const unsigned a = unsigned(crc >> 8) ^ bytes[i], b = unsigned(crc & 0xFF) ^ bytes[i + 1];
        crc = std::uint16_t(t[7][a] ^ t[6][b] ^ t[5][bytes[i + 2]] ^ t[4][bytes[i + 3]] ^ t[3][bytes[i + 4]] ^
                            t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]]);
    }
    for (; i < count; ++i)
        crc = std::uint16_t((crc << 8) ^ t[0][((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

int BracketFormatCode(int format)
{
    switch (format) {
    case 1: return 2;
    case 2: return 3;
    case 4: case 8: return 4;
    case 128: return 1;
    default: return 0;
    }
}

int BracketStreamCode(const unsigned char* bytes, std::size_t count)
{
    if (!bytes)
        return -1;
    for (std::size_t i = 0; i + 6 <= count; ++i) {
        if (bytes[i] == 0xD3 && (bytes[i + 1] & 0xFC) == 0) {
            const std::size_t length = (std::size_t(bytes[i + 1] & 0x03) << 8) | bytes[i + 2];
            if (i + 3 + length + 3 <= count) {
                const DWORD crc = CRTCMTransformaitonMessages::Crc24Q(bytes + i, int(3 + length));
                const std::size_t at = i + 3 + length;
                if (crc == ((DWORD(bytes[at]) << 16) | (DWORD(bytes[at + 1]) << 8) | bytes[at + 2]))
                    return 3;
            }
        }
        if (bytes[i] == 0x02) {
            const std::size_t length = bytes[i + 3];
            if (i + 4 + length + 2 <= count && bytes[i + 4 + length + 1] == 0x03) {
                unsigned sum = 0;
                for (std::size_t k = i + 1; k < i + 4 + length; ++k)
                    sum += bytes[k];
                if ((sum & 0xFF) == bytes[i + 4 + length])
                    return 4;
            }
        }
    }
    return -1;
}

void BuildBracketPackets(const unsigned char* bytes, std::size_t count, int code,
                         const std::function<void(const char*, int)>& sink)
{
    if (!bytes || count == 0)
        return;
    std::vector<unsigned char> packet(530);
    for (std::size_t done = 0; done < count;) {
        const int d = int(std::min<std::size_t>(count - done, kBracketPacketData));
        const unsigned n = unsigned(d + 11);
        unsigned char* p = packet.data();
        std::memcpy(p, "[PACKB]", 7);
        p[7] = n & 0xFF;
        p[8] = (n >> 8) & 0xFF;
        const unsigned complement = ~n & 0xFFFF;
        p[9] = complement & 0xFF;
        p[10] = (complement >> 8) & 0xFF;
        std::memset(p + 11, 0, 5);
        p[16] = static_cast<unsigned char>(code);
        p[17] = 0;
        const unsigned char* from = bytes + done;
        unsigned char* to = p + 18;
        for (int i = 0; i < d; ++i)
            to[i] = static_cast<unsigned char>(from[i] ^ 0x55);
        const std::uint16_t crc = BracketCrc16(p + 7, n);
        p[18 + d] = '*';
        PutHex4(reinterpret_cast<char*>(p) + 19 + d, crc);
        p[23 + d] = '\r';
        p[24 + d] = '\n';
        sink(reinterpret_cast<const char*>(p), 25 + d);
        done += std::size_t(d);
    }
}

bool GetBracketField(const char* line, int n, std::string& out)
{
    const auto fields = SplitBracketFields(line);
    if (n < 1 || n > int(fields.size()))
        return false;
    out = fields[std::size_t(n - 1)];
    return true;
}

bool GetBracketFieldInt(const char* line, int n, int& out)
{
    long value = 0;
    return GetBracketFieldLong(line, n, value) && vl::num::NarrowToInt(value, out);
}

bool GetBracketFieldLong(const char* line, int n, long& out)
{
    std::string text;
    if (!GetBracketField(line, n, text))
        return false;
    text = BracketTrim(text);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return false;
    out = value;
    return true;
}

bool GetBracketFieldDouble(const char* line, int n, double& out)
{
    std::string text;
    if (!GetBracketField(line, n, text))
        return false;
    text = BracketTrim(text);
    double value = 0.0;
    if (!vl::num::ParseDouble(CString::FromLatin1(text.c_str()), value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

int CountBracketFields(const char* line) { return int(SplitBracketFields(line).size()); }

std::string BracketReplyName(const char* frame, int length)
{
    if (!frame || length < 2 || frame[0] != '[')
        return std::string();
    for (int i = 1; i < length && i <= kMaxNameLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(frame[i]);
        if (c == ']')
            return std::string(frame, std::size_t(i + 1));
        if (c < 0x20 || c > 0x7E)
            return std::string();
    }
    return std::string();
}

int SplitBracketRecord(const unsigned char* frame, int length, BracketRecord& out)
{
    if (!frame || length < 11 || frame[0] != '[')
        return BRACKET_TEXT;
    const void* close = std::memchr(frame, ']', std::size_t(length));
    if (!close)
        return BRACKET_TEXT;
    const int closeAt = int(static_cast<const unsigned char*>(close) - frame);
    if (closeAt < 1 || frame[closeAt - 1] != 'B')
        return BRACKET_TEXT;
    const int n = closeAt + 1;
    if (n > kMaxNameLength || length - n < 9)
        return BRACKET_BAD_RECORD;
    const int l = int(frame[n]) | (int(frame[n + 1]) << 8);
    if (l < 9 || length != n + l + 5 || frame[n + l] != '*')
        return BRACKET_BAD_RECORD;
    char digits[5] = {};
    for (int i = 0; i < 4; ++i) {
        digits[i] = static_cast<char>(frame[n + l + 1 + i]);
        if (!std::isxdigit(static_cast<unsigned char>(digits[i])))
            return BRACKET_BAD_RECORD;
    }
    const unsigned crc = unsigned(std::strtoul(digits, nullptr, 16));
    if (BracketCrc16(frame + n, std::size_t(l)) != crc)
        return BRACKET_BAD_RECORD;
    out.name.assign(reinterpret_cast<const char*>(frame), std::size_t(n));
    out.payload = frame + n;
    out.length = l;
    out.week = unsigned(frame[n + 2]) | (unsigned(frame[n + 3]) << 8);
    out.timeOfWeekMs = std::uint32_t(frame[n + 4]) | (std::uint32_t(frame[n + 5]) << 8) |
                       (std::uint32_t(frame[n + 6]) << 16) | (std::uint32_t(frame[n + 7]) << 24);
    out.timeStatus = frame[n + 8];
    out.body = frame + n + 9;
    out.bodyLength = l - 9;
    return BRACKET_RECORD;
}

std::string MakeBracketRecord(const std::string& name, unsigned week, std::uint32_t towMs, int timeStatus,
                              const std::string& body)
{
    std::string payload;
    const unsigned l = unsigned(body.size() + 9);
    payload += char(l & 0xFF);
    payload += char((l >> 8) & 0xFF);
    payload += char(week & 0xFF);
    payload += char((week >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i)
        payload += char((towMs >> (8 * i)) & 0xFF);
    payload += char(timeStatus);
    payload += body;
    char crc[5] = {};
    PutHex4(crc, BracketCrc16(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()));
    return name + payload + "*" + std::string(crc, 4);
}

// ---- The driver ----

G2BracketDriver::G2BracketDriver(int family) : m_Family(family)
{
    m_Corvalux.SetDriver(this);
    m_LBandLockTick = m_pClock->Now();
}

G2BracketDriver::~G2BracketDriver()
{
    // The fall-back thread works on this driver: it ends before the driver
    // goes (its waits wake on shutdown) and is joined.
    m_Corvalux.Shutdown();
    StopThreads();
    JoinCorvaluxFallback();
    m_Corvalux.Close();
}

int G2BracketDriver::SendLine(const std::string& text, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    if (text.empty())
        return VERDICT_REFUSED;
    return SendCommandLine(*this, text.c_str(), int(text.size()), timeoutSeconds, tries, delayMs, secret);
}

unsigned G2BracketDriver::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

int G2BracketDriver::LinkKind()
{
    const auto profile = Profile();
    return profile ? profile->Correction.Mode : 0;
}

bool G2BracketDriver::IsReference()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == KIND_REFERENCE;
}

double G2BracketDriver::AntennaHeight() { return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0; }

bool G2BracketDriver::IsBracketText(const char* text)
{
    if (!text)
        return true;
    for (const char* p = text; *p; ++p)
        if (std::strchr(",\"*[]\r\n", *p))
            return false;
    return true;
}

bool G2BracketDriver::CheckBracketTexts(std::initializer_list<std::pair<const char*, UINT>> fields)
{
    for (const auto& [text, id] : fields)
        if (!IsBracketText(text)) {
            enum : UINT { IDS_BRACKET_FIELD_REFUSED = 77007 };
            CString message;
            message.Format(CString(CLoadStr(IDS_BRACKET_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(id))));
            GnssServices::Get().SetWaitError(message);
            return false;
        }
    return true;
}

std::string G2BracketDriver::PendingCommand()
{
    // The reader thread parses with the command lock held.
    const std::string text(m_LastCommand, std::size_t(std::max(0, m_LastCommandLength)));
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != 0)
            out += c;
    return BracketTrim(out);
}

void G2BracketDriver::ShowBox(UINT title, UINT text, int value)
{
    auto show = [title, text, value] {
        CString message = CLoadStr(text);
        if (value >= 0) {
            CString formatted;
            formatted.Format(message, value);
            message = formatted;
        }
        CPrompt prompt(title, nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), nullptr, 594, 628);
    };
    // A box raised on the worker thread is shown on the user-interface thread
    // by a blocking queued call: the operation goes on once it is answered.
    RunOnUiThreadAndWait(show);
}

// ---- Shared operations ----

int G2BracketDriver::InitConnection()
{
    m_Port.PostWriteDelayOn = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.InactivitySeconds = 8;
    m_Port.SetFrameMode(vl::links::kModeBracket, 0);
    m_Port.SetTerminators("\n");
    if (SendLine("[PING]", 1) == VERDICT_ACK)
        return 1;
    if (SendLine("[PING]", 1) == VERDICT_ACK)
        return 1;
    Wait(1500);
    return SendLine("[PING]") == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::SetAntenna(CString&)
{
    const double height = AntennaHeight() * 1000.0;
    const int first = SendLine(BracketFormat("[ANTENNAHEIGHT]ON,%.0lf,%.0lf,%.0lf", 0.0, height, 0.0));
    SendLine("[ANTENNAINFO] \"UNKNOWN\"");
    SendLine("[ANTREMOTE] MANUAL, \"UNKNOWN\"");
    // 1 when the receiver took the height, as every driver answers.
    return first == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::RequestSatelliteInfo(int) { return SendLine("[OUTPUT]CHNLSTATUS1B,ONCE,,") == VERDICT_ACK; }

int G2BracketDriver::StartDataOutput()
{
    SetCancel(0);
    int errors = 0;
    if (LinkKind() != LINK_NONE) {
        errors += SendLine("[OUTPUT]ECHODGPSB,ONCHANGE,,") != VERDICT_ACK;
        errors += SendLine("[OUTPUT]RTKSTATUS1B,ONTIME,1,") != VERDICT_ACK;
    }
    errors += SendLine("[OUTPUT]CXSTATUS1B,ONTIME,1,") != VERDICT_ACK;
    errors += SendLine("[OUTPUT]PVT1B,ONTIME,1,") != VERDICT_ACK;
    m_Internet.SetPaused(0);
    m_Corvalux.SetPaused(0);
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::StopDataOutput()
{
    m_Internet.SetPaused(1);
    m_Corvalux.SetPaused(1);
    int errors = 0;
    errors += SendLine("[OUTPUT]PVT1B,OFF") != VERDICT_ACK;
    errors += SendLine("[OUTPUT]CXSTATUS1B,OFF") != VERDICT_ACK;
    if (LinkKind() != LINK_NONE) {
        errors += SendLine("[OUTPUT]ECHODGPSB,OFF") != VERDICT_ACK;
        errors += SendLine("[OUTPUT]RTKSTATUS1B,OFF") != VERDICT_ACK;
    }
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::SetThirdPartyRtkGlonass(int mode, int make, double value)
{
    static const char* kMakes[] = {"UNKNOWN", nullptr, "ORV", "NOV", "TRI", "JVD", "MVK", "LEI"};
    std::string argument;
    if (make == 1)
        argument = BracketFormat("MANUAL,%.4f", value);
    else
        argument = make >= 2 && make <= 7 ? kMakes[make] : "UNKNOWN";
    std::string command;
    if (mode == 1)
        command = "[3RDPARTYRTKGLONASS]ON," + argument;
    else if (mode == 2)
        command = "[3RDPARTYRTKGLONASS]AUTO," + argument;
    else
        command = "[3RDPARTYRTKGLONASS]OFF";
    return SendLine(command) == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::GetThirdPartyRtkGlonass(int& mode, int& make, double& value)
{
    if (SendLine("[3RDPARTYRTKGLONASS]") != VERDICT_ACK)
        return 0;
    std::lock_guard<std::mutex> lock(m_TextLock);
    mode = m_GloMode;
    make = m_GloMake;
    value = m_GloValue;
    return 1;
}

int G2BracketDriver::ColdReset() { return SendLine("[COLDSTART]") == VERDICT_ACK ? 1 : 0; }

int G2BracketDriver::FormatMemory()
{
    StopDataOutput();
    SendLine("[FSFORMAT]A:,FAT", 150);
    int last = VERDICT_NO_REPLY;
    for (int i = 0; i < 5; ++i) {
        Wait(500);
        last = SendLine("[LOGFILE]", 2);
        if (last == VERDICT_ACK)
            break;
    }
    StartDataOutput();
    return last == VERDICT_REFUSED ? 0 : 1;
}

int G2BracketDriver::ResetRtk() { return SendLine("[RTKNAVRESET]") == VERDICT_ACK ? 1 : 0; }

int G2BracketDriver::Shutdown(int stopOutputs, int powerOff)
{
    int errors = 0;
    StartCorvaluxIp(true);
    if (stopOutputs == 1)
        errors += StopDataOutput() != 1;
    const std::string name = GetProfileName();
    // The name was reported by the receiver: it goes back only when it
    // cannot split the command.
    if (IsBracketText(name.c_str()))
        errors += SendLine(BracketFormat("[PROFILE]SAVEAS,\"%s\"", name.c_str()), 10) != VERDICT_ACK;
    else
        ++errors;
    if (powerOff == 1)
        errors += SendLine("[SHUTDOWN]HALT") != VERDICT_ACK;
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::SetBaudRate(int baud)
{
    SendLine(BracketFormat("[PORT],%lu", static_cast<unsigned long>(baud)), 1);
    return 1;
}

int G2BracketDriver::SetElevationMask()
{
    const int mask = GetElevationMask();
    const int nav = SendLine(BracketFormat("[NAVELEVMASK]%d", mask));
    const int track = SendLine(BracketFormat("[TRACKELEVMASK]%d", mask < 3 ? 0 : mask - 2));
    if (nav != VERDICT_ACK || track != VERDICT_ACK)
        return 0;
    m_ElevationMaskSet = mask;
    return 1;
}

// The receiver answers no packet: each is written and the next follows at
// once, so the corrections flow at the rate they arrive. The packets carry
// the code of the format the stream shows; the profile's format stands in
// until a whole frame has been seen.
int G2BracketDriver::WriteCorrections(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    const auto* data = static_cast<const unsigned char*>(bytes);
    const int seen = BracketStreamCode(data, std::size_t(length));
    if (seen >= 0)
        m_StreamCode.store(seen);
    int code = m_StreamCode.load();
    if (code < 0) {
        const auto profile = Profile();
        code = BracketFormatCode(profile ? profile->Correction.Message : 0);
    }
    BuildBracketPackets(data, std::size_t(length), code, [this](const char* packet, int n) { WriteData(packet, n); });
    return 1;
}

int G2BracketDriver::WriteCorrectionsAlt(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    BuildBracketPackets(static_cast<const unsigned char*>(bytes), std::size_t(length), 1,
                        [this](const char* packet, int n) { WriteData(packet, n); });
    return 1;
}

// ---- Settling ----

int G2BracketDriver::ParseData(const char* frame, int length, int& verdict)
{
    verdict = VERDICT_ACK;
    if (!frame || length <= 0)
        return 0;
    const std::string pending = PendingCommand();
    BracketRecord record;
    const int kind = SplitBracketRecord(reinterpret_cast<const unsigned char*>(frame), length, record);
    if (kind == BRACKET_BAD_RECORD)
        return 0;
    if (kind == BRACKET_RECORD)
        return ParseRecord(record, pending, verdict);
    std::string line;
    for (int i = 0; i < length && frame[i]; ++i)
        if (static_cast<unsigned char>(frame[i]) >= 0x20)
            line += frame[i];
    const std::string name = BracketReplyName(line.data(), int(line.size()));
    std::string p1, p2, p3, p5;
    GetBracketField(pending.c_str(), 1, p1);
    GetBracketField(pending.c_str(), 2, p2);
    GetBracketField(pending.c_str(), 3, p3);
    const bool hasP5 = GetBracketField(pending.c_str(), 5, p5);
    if (name == "[PING]") {
        if (p1 == "[PING]")
            return 1;
        return 0;
    }
    if (name == "[OK]") {
        std::string r2;
        GetBracketField(line.c_str(), 2, r2);
        r2 = BracketTrim(r2);
        if (r2 == "OUTPUT" && p1 == "[OUTPUT]" && !p2.empty() && p3 == "ONCE" &&
            (!hasP5 || p5.rfind("FH", 0) != 0))
            return 0;
        if (r2 == "LOGFILE" && p1 == "[LOGFILE]" && (p2 == "A:" || p2 == "B:") && p3 == "START")
            return 0;
        if (r2 == "FSFORMAT" && p1 == "[FSFORMAT]" && (p2 == "A:" || p2 == "B:"))
            return 0;
        return 1;
    }
    if (name == "[??]" || line == "??" || line.rfind("??", 0) == 0) {
        if (IsGeozone()) {
            for (const char* own : {"[WLAN]", "[NTRIP]", "[GSM]", "[RADIO]", "[SDLOG]"})
                if (pending.find(own) != std::string::npos)
                    return 0;
        }
        verdict = VERDICT_REFUSED;
        return 1;
    }
    return ParseReply(line, name, pending, verdict);
}

int G2BracketDriver::ConfirmOnceOutput(const std::string& name, const std::string& pending, int& verdict)
{
    // Most records arrive with no "[OUTPUT]" command pending.
    if (pending.rfind("[OUTPUT]", 0) != 0)
        return 0;
    std::string p1, p2, p3;
    GetBracketField(pending.c_str(), 1, p1);
    GetBracketField(pending.c_str(), 2, p2);
    GetBracketField(pending.c_str(), 3, p3);
    if (p1 == "[OUTPUT]" && "[" + p2 + "]" == name && p3 == "ONCE") {
        verdict = VERDICT_ACK;
        return 1;
    }
    return 0;
}

// ---- Receiver profile ----

std::string G2BracketDriver::GetProfileName()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_ProfileName;
}

void G2BracketDriver::SetProfileName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    m_ProfileName = name;
}

int G2BracketDriver::SelectReceiverProfile()
{
    const int used = SendLine("[USEPROFILE]");
    if (GetProfileName() != "NONE")
        return used == VERDICT_ACK ? 1 : 0;
    int errors = SendLine("[PROFILE]") != VERDICT_ACK;
    const std::string name = GetProfileName();
    if (name != "NONE") {
        // A name the receiver reported goes back only when it cannot split
        // the command.
        if (!IsBracketText(name.c_str()))
            return 0;
        errors += SendLine(BracketFormat("[USEPROFILE]\"%s\"", name.c_str())) != VERDICT_ACK;
    } else {
        errors += SendLine("[PROFILE]SAVEAS,\"A\"", 10) != VERDICT_ACK;
        SetProfileName("A");
    }
    return errors == 0 ? 1 : 0;
}

CString G2BracketDriver::GetRtkModeText()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_RtkModeText;
}

std::string G2BracketDriver::GetIdentity(int which)
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return which == 0 || which == 1 ? m_Identity[which] : std::string();
}

std::string G2BracketDriver::GetGpsWeekText()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_GpsWeek;
}

CString G2BracketDriver::GetRatesText()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_RatesText;
}

CString G2BracketDriver::GetProductInfo()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_ProductInfo;
}

std::vector<int> G2BracketDriver::GetUsedList()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_UsedList;
}

namespace {

// The service flags between the copy handed out and the L-band record.
template <class From, class To> void CopyServiceFlags(const From& from, To& to)
{
    to.on = from.on;
    to.source = from.source;
    to.extension = from.extension;
    to.otherMake = from.otherMake;
    to.swiftEnabled = from.swiftEnabled;
    to.swiftValue = from.swiftValue;
    to.sourceTableResult = from.sourceTableResult;
}

} // namespace

G2BracketDriver::ServiceState G2BracketDriver::GetServiceState()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    ServiceState state;
    CopyServiceFlags(m_Service, state);
    return state;
}

void G2BracketDriver::SetServiceState(const ServiceState& state)
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    CopyServiceFlags(state, m_Service);
}
