// The receiver's internal modem: the dollar and caret packets of its side
// channel, their reply parsers (parse modes 2 and 3), and the "ARDENO," text
// commands that set the modem up for an NTRIP caster or a network server,
// read a caster's source table, open a mount point and close the link.
//
// Every routine borrows the port and gives it back. Texts typed by the user
// go into comma-separated modem commands only when they cannot change the
// command's fields (no CR, LF, comma, quote or blank); the modem receives
// them unchanged or not at all. Passwords cross the port as secret writes,
// so the port's trace shows only their length.
#include "G2Base.h"

#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum : UINT {
    IDS_MODEM_SETUP = 15145,
    IDS_MODEM_WAIT = 64481,          // "Waiting for the modem: %d s"
    IDS_MODEM_TEXT_REFUSED = 64482,  // a host, user, APN or mount point the modem cannot take
};

constexpr int kKindNetwork = 4;
constexpr int kKindNtrip = 8;
constexpr unsigned kSwitchingModel = 0x10000001;
// A source-table chunk is at most 400 bytes; a line longer than this never
// ends and is dropped.
constexpr int kMaxChunk = 400;
constexpr int kMaxPendingLine = 4000;

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i] & 0xFF));
    return out;
}

// Both packet framings end with the XOR of every byte before.
void AppendXor(std::string& packet)
{
    unsigned char check = 0;
    for (char b : packet)
        check ^= static_cast<unsigned char>(b);
    packet.push_back(static_cast<char>(check));
}

std::string Printf(const char* format, const std::string& a, int b, const std::string& c)
{
    char line[1200];
    std::snprintf(line, sizeof line, format, a.c_str(), b, c.c_str());
    return line;
}

// The fields of a text with the driver base's field rules; the field is
// empty when missing.
CString FieldOf(const CString& text, int n)
{
    CString field;
    G2Base::GetField(text, n, field);
    return field;
}

} // namespace

int G2Base::IsModemFieldText(LPCTSTR text, bool blankAllowed)
{
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        const wchar_t c = *p;
        if (c == L'\r' || c == L'\n' || c == L',' || c == L'"' || (c == L' ' && !blankAllowed) || c < 0x20 ||
            c > 0xFF)
            return 0;
    }
    return 1;
}

// ---- Packets --------------------------------------------------------------

int G2Base::SendGsmModuleCommand(char c, const void* data, int n)
{
    if (n < 0 || n > 0xFFFF || (n > 0 && !data) || n + 6 > kCommandSize)
        return 0;
    const PortState saved = SavePortState(PARSE_MODEM_TEXT);
    switch (c) {
    case '4':
    case '>':
        m_Port.SetFrameMode(2, 0);
        m_Port.SetTerminators("\r");
        break;
    case '5':
        m_Port.SetFrameMode(1, 500);
        Pause(750);
        break;
    case ';':
    case '=':
        m_Port.SetFrameMode(1, 500);
        break;
    case 'c': {
        m_Port.SetFrameMode(2, 0);
        m_Port.SetTerminators("\r");
        const std::string text(static_cast<const char*>(data), static_cast<std::size_t>(n));
        const int verdict = SendText(text.c_str(), -1);
        RestorePortState(saved);
        return verdict == VERDICT_ACK ? 1 : 0;
    }
    default:
        break;
    }
    std::string packet;
    packet.push_back('$');
    packet.push_back(c);
    packet.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
    packet.push_back(static_cast<char>(n & 0xFF));
    packet.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (n > 0)
        packet.append(static_cast<const char*>(data), static_cast<std::size_t>(n));
    AppendXor(packet);
    const int verdict = SendBytes(packet.data(), static_cast<int>(packet.size()), -1);
    if (c == ';')
        Pause(750);
    RestorePortState(saved);
    return verdict == VERDICT_ACK ? 1 : 0;
}

int G2Base::SendModemPacket(int id, const void* data, int n, int timeout11, BYTE* reply, int* replyLength,
                            bool secret)
{
    // The length travels in one byte.
    if (id < 0 || id > 255 || n < 0 || n > 255 || (n > 0 && !data))
        return 0;
    std::string packet;
    packet.push_back('\x5E');
    packet.push_back(static_cast<char>(id));
    packet.push_back(static_cast<char>(~id & 0xFF));
    packet.push_back(static_cast<char>(n));
    if (n > 0)
        packet.append(static_cast<const char*>(data), static_cast<std::size_t>(n));
    AppendXor(packet);

    const int savedFrameMode = m_Port.GetFrameMode();
    int timeout = -1;
    if (id == 11) {
        timeout = timeout11;
    } else {
        if (id == 24 || id == 25 || id == 27 || id == 50)
            timeout = 30;
        else if (id == 67 || id == 68)
            timeout = 10;
        m_ParseMode = PARSE_MODEM;
        m_Port.SetFrameMode(64, 0);
    }
    m_ModemReplyLength = 0;
    m_pModemInternet->PauseRelay();
    int verdict = VERDICT_NO_REPLY;
    const int sends = id == 11 ? 1 : 5;
    for (int i = 0; i < sends && verdict == VERDICT_NO_REPLY; ++i) {
        Pause(100);
        verdict = SendCommand(packet.data(), static_cast<int>(packet.size()), timeout, 1, 1000, secret);
        Pause(100);
    }
    m_pModemInternet->ResumeRelay();
    if (verdict == VERDICT_ACK && reply && replyLength) {
        const int length = m_ModemReplyLength < kModemReplySize ? m_ModemReplyLength : kModemReplySize;
        std::memcpy(reply, m_ModemReply, static_cast<std::size_t>(length));
        *replyLength = length;
    }
    m_Port.SetFrameMode(savedFrameMode, 0);
    m_ParseMode = PARSE_DRIVER;
    return verdict == VERDICT_ACK ? 1 : 0;
}

// ---- Replies ----------------------------------------------------------------

int G2Base::ParseGsmModuleReply(const char* frame, int length, int& verdict)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(frame);
    if (!frame || length <= 4 || m_LastCommandLength < 2 || static_cast<BYTE>(m_LastCommand[0]) != 0x5E)
        return 0;
    const int id = b[1];
    const int asked = static_cast<BYTE>(m_LastCommand[1]);
    if (id != asked && !(asked == 50 && id == 51) && !(asked == 118 && id == 117))
        return 0;
    // The data are where the length byte says, inside the frame.
    const int n = b[3];
    if (4 + n > length)
        return 0;
    const BYTE* d = b + 4;
    switch (id) {
    case 1: case 2: case 3: case 4: case 17: case 18: {
        // Model, firmware, serial number, and three further identity texts.
        CString* const slots[] = {&m_Hardware.m_GroupA[0], &m_Hardware.m_GroupA[1], &m_Hardware.m_GroupA[2],
                                  &m_Hardware.m_GroupB[0], &m_Hardware.m_GroupB[1], &m_Hardware.m_GroupB[2]};
        const int slot = id <= 4 ? id - 1 : id - 13;
        const int count = n < kMaxChunk ? n : kMaxChunk;
        std::string text(reinterpret_cast<const char*>(d), static_cast<std::size_t>(count));
        text = text.substr(0, text.find('\0'));
        *slots[slot] = CString::FromLatin1(text);
        verdict = VERDICT_ACK;
        return 1;
    }
    case 5: {
        if (n < 2)
            return 0;
        m_Hardware.m_GroupB[3].Format(L"%.2fV", ((d[0] << 8) | d[1]) * 0.012435);
        verdict = VERDICT_ACK;
        return 1;
    }
    case 8: case 24: case 25: case 27: case 52: case 53:
        verdict = VERDICT_ACK;
        return 1;
    case 26:
        if (n >= 1 && (d[0] == 1 || d[0] == 2) && m_pConfig)
            m_pConfig->GetActiveModel()->InternalPortRadios = d[0] == 1 ? RADIO_CARET_CHANNEL : RADIO_CARET_FREQUENCY;
        verdict = VERDICT_ACK;
        return 1;
    case 33: case 34: case 35: case 40: case 49: case 56: case 66: case 114: {
        const int count = length < kModemReplySize ? length : kModemReplySize;
        std::memcpy(m_ModemReply, b, static_cast<std::size_t>(count));
        m_ModemReplyLength = count;
        verdict = VERDICT_ACK;
        return 1;
    }
    case 50:
        if (length != 6 || n < 1)
            return 0;
        if (d[0] == 1) {
            m_pModemInternet->ClearSourceTable();
            m_ReplyText.Empty();
        } else if (d[0] == 0) {
            verdict = VERDICT_ACK;
        }
        return 1;
    case 51: {
        const int count = n < kMaxChunk ? n : kMaxChunk;
        m_ReplyText += CString::FromLatin1(std::string(reinterpret_cast<const char*>(d), static_cast<std::size_t>(count)));
        TakeSourceTableLines();
        return 1;
    }
    case 67:
        if (n < 1)
            return 0;
        verdict = d[0] == 0 ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    case 68:
        verdict = n >= 2 && d[0] == 1 && d[1] == 1 ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    case 115:
        verdict = n >= 1 && d[0] <= 5 ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    default:
        return 0;
    }
}

void G2Base::TakeSourceTableLines()
{
    // Every complete line leaves the text; the "STR;" lines become mount
    // points. A line cut at a chunk border waits for the rest.
    for (int end; (end = m_ReplyText.Find(L"\r\n")) >= 0;) {
        CString line = m_ReplyText.Left(end);
        m_ReplyText = m_ReplyText.Mid(end + 2);
        line.TrimLeft(L"\r\n");
        if (line.Left(4) == L"STR;")
            m_pModemInternet->AddSourceTableLine(line);
    }
    if (m_ReplyText.GetLength() > kMaxPendingLine)
        m_ReplyText.Empty();
}

int G2Base::ParseNtripReply(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const std::string reply(frame, static_cast<std::size_t>(length));
    const int commandLength = m_LastCommand[0] != 0 && m_LastCommandLength > 0 && m_LastCommandLength <= kCommandSize
                                  ? m_LastCommandLength
                                  : 0;
    const std::string command(m_LastCommand, static_cast<std::size_t>(commandLength));
    const CString text = CString::FromLatin1(reply);

    // A dollar packet.
    if (command.size() >= 6 && command[0] == '$' &&
        static_cast<unsigned char>(command[2]) == static_cast<unsigned char>(~static_cast<unsigned char>(command[1]))) {
        const char c = command[1];
        if (c == '>') {
            const std::size_t at = reply.find("$GPYYY,");
            double value = 0.0;
            if (at == std::string::npos || !GetFieldDouble(CString::FromLatin1(reply.substr(at)), 2, value))
                return 0;
            m_Hardware.m_GroupB[4].Format(L"%.0f%%", value);
            verdict = VERDICT_ACK;
            return 1;
        }
        if (c == '4') {
            const std::size_t at = reply.find("$GPXXX,");
            if (at == std::string::npos)
                return 0;
            const CString fields = CString::FromLatin1(reply.substr(at));
            const int order[6] = {2, 4, 8, 9, 10, 7};
            for (int i = 0; i < 6; ++i)
                m_Hardware.m_GroupC[i] = FieldOf(fields, order[i]);
            m_Hardware.m_GroupC[0] = m_Hardware.m_GroupC[0].Mid(4);
            verdict = VERDICT_ACK;
            return 1;
        }
        if (c == '5' || c == ';' || c == '=') {
            if (reply.find(command.substr(0, 3)) == std::string::npos)
                return 0;
            verdict = VERDICT_ACK;
            return 1;
        }
        return 0;
    }

    // The "ARDENO," text commands.
    if (command.rfind("ARDENO", 0) == 0 && Has(reply, "ARDENO")) {
        if (Has(command, "CSQ") && Has(reply, "CSQ")) {
            int quality = 99;
            if (!GetFieldInt(text, 3, quality))
                return 0;
            verdict = quality < 99 ? VERDICT_ACK : VERDICT_REFUSED;
            return 1;
        }
        if (Has(command, "READALL") && Has(reply, "ALL")) {
            const auto profile = Profile();
            const structProfileG2& link = *profile;
            CString host;
            int port = 0;
            if (link.Internet.Mode == kKindNetwork) {
                host = ProfileText(link.Network.IPAddress);
                port = link.Network.Port;
            } else if (link.Internet.Mode == kKindNtrip) {
                host = ProfileText(link.NTRIP.IPAddress);
                port = link.NTRIP.Port;
            }
            int replyPort = 0;
            GetFieldInt(text, 10, replyPort);
            const bool same = FieldOf(text, 9) == host && replyPort == port && FieldOf(text, 15) == ProfileText(link.GSM.APN);
            verdict = same ? VERDICT_ACK : VERDICT_REFUSED;
            return 1;
        }
        if (Has(reply, ",OK") && m_ModemOpen.load() == 0 && m_ModemExtra.load() == 0) {
            verdict = VERDICT_ACK;
            return 1;
        }
        if (Has(reply, "ARDENO,CLOSE,")) {
            verdict = VERDICT_ACK;
            return 1;
        }
    }

    // An open that delivers a source table, or a mount point's answer.
    if (m_ModemOpen.load() == 1) {
        if (Has(reply, "ENDSOURCETABLE")) {
            verdict = VERDICT_ACK;
            return 1;
        }
        if (Has(reply, "SOURCETABLE") && Has(reply, "OK")) {
            m_pModemInternet->ClearSourceTable();
            return 1;
        }
        const std::size_t at = reply.find("STR;");
        if (at != std::string::npos) {
            std::string line = reply.substr(at);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            m_pModemInternet->AddSourceTableLine(CString::FromLatin1(line));
            return 1;
        }
    }
    if (m_ModemExtra.load() == 1 && Has(reply, "ICY 200 OK")) {
        verdict = VERDICT_ACK;
        return 1;
    }

    // The recording commands of the "#sic" set.
    if (command.rfind("#sic", 0) == 0 && reply.rfind("@SIC", 0) == 0) {
        CString answer = text;
        answer.Replace(L'*', L',');
        if (Has(command, "INFO.FREE_MEMORY") && Has(reply, "INFO.FREE_MEMORY,OK")) {
            int free = 0;
            if (GetFieldInt(answer, 6, free))
                m_FileList.SetFreeSpace(free);
            m_FileList.SetTotalSpace(3882784);
            verdict = VERDICT_ACK;
            return 1;
        }
        if (Has(command, "GET,DEVICE.RECORD.POINT_NAME") && Has(reply, ",OK")) {
            CString name;
            verdict = GetField(answer, 6, name) ? VERDICT_ACK : VERDICT_REFUSED;
            if (verdict == VERDICT_ACK)
                m_RecordingPointName = name;
            return 1;
        }
        if (Has(command, "RECORD.STATUS") && Has(reply, ",OK")) {
            verdict = FieldOf(answer, 6).Find(L"RECORDING") >= 0 ? VERDICT_ACK : VERDICT_REFUSED;
            return 1;
        }
        if ((Has(command, "RECORD.START_RECORD") || Has(command, "RECORD.STOP_RECORD")) && Has(reply, ",OK")) {
            verdict = VERDICT_ACK;
            return 1;
        }
        for (const char* setting : {"SET,DEVICE.RECORD.POINT_NAME", "SET,DEVICE.RECORD.INTERVAL"})
            if (Has(command, setting) && Has(reply, (std::string(setting) + ",").c_str())) {
                verdict = Has(reply, ",OK") ? VERDICT_ACK : VERDICT_REFUSED;
                return 1;
            }
    }
    return 0;
}

// ---- The modem's text commands ----------------------------------------------

G2Base::PortState G2Base::BeginModemText()
{
    const BYTE on = 2;
    SendGsmModuleCommand('5', &on, 1);
    const PortState saved = SavePortState(PARSE_MODEM_TEXT);
    m_Port.SetFrameMode(2, 0);
    m_Port.SetTerminators("\r");
    return saved;
}

void G2Base::EndModemText(const PortState& state)
{
    m_ModemOpen = 0;
    m_ModemExtra = 0;
    RestorePortState(state);
    const BYTE off = 0;
    SendGsmModuleCommand('5', &off, 1);
}

int G2Base::SendModemGga()
{
    const std::string gga = m_pModemInternet->BuildGga();
    int sum = SendText("ARDENO,USEGGA,ON,10\r\n", -1);
    sum += SendText(("ARDENO,GGA,\"" + gga + "\"").c_str(), -1);
    return sum;
}

int G2Base::SetupInternalModem()
{
    const auto linkProfile = Profile();
    const structProfileG2& link = *linkProfile;
    // Refused before anything is sent: a text that would change the
    // commands' fields.
    const bool network = link.Internet.Mode == kKindNetwork;
    const CString& host = network ? ProfileText(link.Network.IPAddress) : ProfileText(link.NTRIP.IPAddress);
    const CString& user = network ? ProfileText(link.Network.Username) : ProfileText(link.NTRIP.Username);
    const CString& password = network ? ProfileText(link.Network.Password) : ProfileText(link.NTRIP.Password);
    if (!IsModemFieldText(ProfileText(link.GSM.APN)) || !IsModemFieldText(ProfileText(link.GSM.Username)) || !IsModemFieldText(ProfileText(link.GSM.Password), true) ||
        !IsModemFieldText(host) || !IsModemFieldText(user) || user.Find(L':') >= 0 ||
        !IsModemFieldText(password, true)) {
        WaitError(IDS_MODEM_TEXT_REFUSED);
        return 0;
    }
    WaitStatus(IDS_MODEM_SETUP);
    const PortState saved = BeginModemText();
    int sum = PauseWithProgress(10000, IDS_MODEM_WAIT) ? 0 : 1;
    const int closed = sum == 0 ? SendText("ARDENO,CLOSE\r\n", -1) : VERDICT_REFUSED;
    sum += closed;
    if (closed == VERDICT_ACK) {
        sum += SendText("ARDENO,COM,19200,115200\r\n", -1);
        sum += SendText("ARDENO,MODEGPRS\r\n", -1);
    }
    if (link.Internet.Mode == kKindNetwork || link.Internet.Mode == kKindNtrip) {
        if (network) {
            sum += SendText("ARDENO,MODEVRS\r\n", -1);
            if (Profile()->Network.NMEA == 1)
                sum += SendModemGga();
            else
                sum += SendText("ARDENO,USEGGA,OFF\r\n", -1);
        } else {
            sum += SendText("ARDENO,MODENTRIP\r\n", -1);
            sum += SendText("ARDENO,USEGGA,OFF\r\n", -1);
        }
        const int changed = SendText("ARDENO,READALL\r\n", -1);
        const std::string apn = Narrow(ProfileText(link.GSM.APN)), apnUser = Narrow(ProfileText(link.GSM.Username)), apnPassword = Narrow(ProfileText(link.GSM.Password));
        sum += SendText(("ARDENO,APN," + apn + "," + apnUser + "," + apnPassword + ",\r\n").c_str(), -1, true);
        sum += SendText(Printf("ARDENO,IPSET,%s,%d,%s,\r\n", Narrow(host), network ? link.Network.Port : link.NTRIP.Port,
                               std::string()).c_str(), -1);
        sum += SendText(("ARDENO,USER," + Narrow(user) + ":" + Narrow(password) + "\r\n").c_str(), -1, true);
        sum += SendText("ARDENO,SAVECONFIG\r\n", -1);
        if (sum == 0) {
            if (changed == VERDICT_REFUSED) {
                GnssServices::Get().SetWaitStatus(L"Activating changes");
                sum += SendText("ARDENO,RESET,ON\r\n", -1);
                sum += PauseWithProgress(60000, IDS_MODEM_WAIT) ? 0 : 1;
                if (!network)
                    sum += SendText("ARDENO,CLOSE\r\n", -1);
            }
            GnssServices::Get().SetWaitStatus(L"Waiting for signal");
            sum += SendCommand("ARDENO,CSQ\r\n", 0, -1, 60, 1000);
            if (network)
                sum += SendText("ARDENO,OPEN\r\n", -1);
        }
    }
    EndModemText(saved);
    return sum == 0 ? 1 : 0;
}

int G2Base::ReadInternalModemSourceTable()
{
    const auto linkProfile = Profile();
    const structProfileG2& link = *linkProfile;
    if (!IsModemFieldText(ProfileText(link.NTRIP.IPAddress))) {
        WaitError(IDS_MODEM_TEXT_REFUSED);
        return 0;
    }
    const PortState saved = BeginModemText();
    int read = 0;
    if (PauseWithProgress(10000, IDS_MODEM_WAIT) && SendText("ARDENO,CLOSE\r\n", -1) == VERDICT_ACK) {
        SendText(Printf("ARDENO,IPSET,%s,%d,%s,\r\n", Narrow(ProfileText(link.NTRIP.IPAddress)), link.NTRIP.Port, std::string()).c_str(),
                 -1);
        SendText("ARDENO,SAVECONFIG\r\n", -1);
        m_ReplyText.Empty();
        m_ModemOpen = 1;
        read = SendText("ARDENO,OPEN\r\n", 45) == VERDICT_ACK ? 1 : 0;
        m_ModemOpen = 0;
        SendText("ARDENO,CLOSE\r\n", -1);
    }
    EndModemText(saved);
    return read;
}

int G2Base::OpenInternalModemMountpoint(const char* mountPoint, int sendGga)
{
    const auto linkProfile = Profile();
    const structProfileG2& link = *linkProfile;
    const std::string mount = mountPoint ? mountPoint : "";
    if (!mount.empty() &&
        (!IsModemFieldText(CString::FromLatin1(mount)) || !IsModemFieldText(ProfileText(link.NTRIP.IPAddress)))) {
        WaitError(IDS_MODEM_TEXT_REFUSED);
        return 0;
    }
    const PortState saved = BeginModemText();
    int result = 0;
    const bool waited = PauseWithProgress(10000, IDS_MODEM_WAIT);
    const bool closed = waited && SendText("ARDENO,CLOSE\r\n", -1) == VERDICT_ACK;
    if (mount.empty()) {
        result = closed ? 1 : 0;
    } else if (closed) {
        SendText(Printf("ARDENO,IPSET,%s,%d,%s\r\n", Narrow(ProfileText(link.NTRIP.IPAddress)), link.NTRIP.Port, mount).c_str(), -1);
        if (sendGga == 1) {
            SendModemGga();
        } else {
            SendText("ARDENO,USEGGA,OFF\r\n", -1);
            SendText("ARDENO,GGA,\"\"\r\n", -1);
        }
        SendText("ARDENO,SAVECONFIG\r\n", -1);
        m_ModemExtra = 1;
        result = SendText("ARDENO,OPEN\r\n", 60) == VERDICT_ACK ? 1 : 0;
        m_ModemExtra = 0;
    }
    EndModemText(saved);
    return result;
}

int G2Base::CloseInternalModem()
{
    const PortState saved = BeginModemText();
    const bool closed = PauseWithProgress(10000, IDS_MODEM_WAIT) && SendText("ARDENO,CLOSE\r\n", -1) == VERDICT_ACK;
    EndModemText(saved);
    return closed ? 1 : 0;
}

void G2Base::SwitchInternalModem(int on)
{
    if (m_ModelId != kSwitchingModel || Profile()->Correction.Mode == 0x400 ||
        m_pModemInternet->IsConnectionOpen() != 1)
        return;
    if (on == 1 && m_pModemInternet->IsRelayPaused() == 1) {
        const BYTE data = 6;
        SendGsmModuleCommand(';', &data, 1);
        m_pModemInternet->ResumeRelay();
    } else if (on == 0 && m_pModemInternet->IsRelayPaused() == 0) {
        m_pModemInternet->PauseRelay();
        const BYTE data = 5;
        SendGsmModuleCommand(';', &data, 1);
    }
}

// ---- The driver's own internet services, as the modem routines see them ----

void G2Base::OwnInternet::PauseRelay()
{
    m_Base.m_Internet.SetPaused(1);
}

void G2Base::OwnInternet::ResumeRelay()
{
    m_Base.m_Internet.SetPaused(0);
}

int G2Base::OwnInternet::IsRelayPaused()
{
    return m_Base.m_Internet.IsPaused() ? 1 : 0;
}

int G2Base::OwnInternet::IsConnectionOpen()
{
    return m_Base.m_Internet.IsConnected();
}

std::string G2Base::OwnInternet::BuildGga()
{
    std::string gga;
    if (!m_Base.m_Internet.CurrentGga(gga))
        return std::string();
    while (!gga.empty() && (gga.back() == '\n' || gga.back() == '\r'))
        gga.pop_back();
    return gga;
}

void G2Base::OwnInternet::ClearSourceTable()
{
    m_Base.m_SourceTable.RemoveAll();
}

int G2Base::OwnInternet::AddSourceTableLine(LPCTSTR line)
{
    // The modem hands the caster's bytes as Latin-1 characters.
    G2DataNTRIPMountpoint record;
    if (!G2Internet::ParseSourceTableLine(CString(line).ToAnsi(), record))
        return 0;
    m_Base.m_SourceTable.AddMountpoint(record);
    return 1;
}
