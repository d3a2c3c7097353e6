// The CHC driver's correction side: the link through the receiver's own
// link, its internal UHF radio, its GSM module or the controller's internet
// connection; rover and reference-station modes of either board; and the
// corrections received elsewhere, handed to the receiver in "VD" frames.
// Commands for the radio or GSM module travel as module packets inside
// "VS" frames; the module answers in "VI" frames (G2CHCParse.cpp).
#include "G2CHC.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The first five texts are shown as progress through Status. The last three give the reason for a
// refusal through Refuse.
constexpr UINT IDS_READING_RADIO = 15143;
constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_SETTING_MODEM = 15145;
constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_TESTING_INTERNET = 72050;
constexpr UINT IDS_STATION_ID_TOO_LONG = 72058;
constexpr UINT IDS_MODULE_TEXT_TOO_LONG = 72059;
constexpr UINT IDS_CASTER_NOT_IPV4 = 72060;

// Link kinds (the profile's correction mode).
constexpr int kLinkNone = 1, kLinkInternal = 2, kLinkRadio = 4, kLinkGsm = 8, kLinkInternet = 1024;
// Status polls of the GSM module, a second apart, before its link fails.
constexpr int kStatusPolls = 240;
// SetupGsmModule stores this as the expected status. ParseVi compares it with data byte 2 of the
// module's answer to command 99.
constexpr int kStatusConnected = 4;
// Radians in one degree. The reference record carries its angles in radians, while SetBaseMode
// takes degrees.
constexpr double kRadians = 0.017453292519943334;

// A character outside ASCII takes more than one byte here, so length limits have to be checked on
// the result and not on the CString.
std::string Utf8(const CString& text)
{
    return vl::enc::ToUtf8(std::wstring(text.GetString()));
}

void Status(UINT id)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(id)));
}

// Sets the error text of the wait, where Status sets the progress text. It stops nothing by
// itself, so the caller has to return its failure value right after.
void Refuse(UINT id)
{
    GnssServices::Get().SetWaitError(CString(CLoadStr(id)));
}

// Adds no closing zero. Append is the one to use where a field must end with one.
std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// Builds packets of several texts, in which a zero byte ends a field. For example "ab" terminated
// and then "cd" not terminated give 61 62 00 63 64.
void Append(std::vector<BYTE>& out, const std::string& text, bool terminated)
{
    out.insert(out.end(), text.begin(), text.end());
    if (terminated)
        out.push_back(0);
}

// Takes the bit pattern through memcpy and shifts it out from the top byte down, so the result
// does not depend on the host's byte order: 1.0 becomes 3F F0 and six zero bytes. BeF64 in the
// parser is the inverse.
void PutBeDouble(std::vector<BYTE>& out, double value)
{
    unsigned long long bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 7; i >= 0; --i)
        out.push_back(BYTE(bits >> (8 * i)));
}

// Reads the active profile at the time of the call. A driver without a configuration counts as
// having no link, so a result other than kLinkNone also proves that GetConfig() is not null.
int LinkKind(G2Base& driver)
{
    CGPSConfig* config = driver.GetConfig();
    return config ? config->GetActiveProfile()->Correction.Mode : kLinkNone;
}

}   // namespace

// ---- Packets ----

std::vector<BYTE> G2CHC::BuildModulePacket(int id, const BYTE* data, int n)
{
    // An empty result means that the data does not fit. It cannot be mistaken for a packet,
    // because even one without data has six bytes.
    if (n < 0 || n > kMaxModuleData)
        return {};
    // The header is five bytes: 0x40, the id, its complement, the data length and a zero. Id 96
    // with the single data byte 0 gives 40 60 9F 01 00 00 and the XOR byte BE. ParseVi relies on
    // the same layout when it looks for the data five bytes after the 0x40.
    std::vector<BYTE> packet = {0x40, BYTE(id), BYTE(~id), BYTE(n), 0};
    if (n > 0)
        packet.insert(packet.end(), data, data + n);
    BYTE x = 0;
    for (BYTE b : packet)
        x ^= b;
    packet.push_back(x);
    return packet;
}

// Builds a record of 39 bytes. Its second byte, 37, counts what follows: two zeros, eight bytes of
// id text, three doubles of eight bytes and three id bytes. A field added or removed has to change
// that count. An empty result means the id was refused.
std::vector<BYTE> G2CHC::BuildReferenceRecord(int stationId, double latitude, double longitude, double height)
{
    // The id goes as text into eight bytes and as a 16-bit value: an id
    // that does not fit both is not cut, it is refused.
    if (stationId < 0 || stationId > 0xFFFF)
        return {};
    // The buffer starts as zeros, so a short id is padded to eight bytes: "12" is followed by six
    // zeros. The largest id, 65535, has five digits and fits.
    char text[16] = {};
    std::snprintf(text, sizeof text, "%d", stationId);
    std::vector<BYTE> record = {3, 37, 0, 0};
    for (int i = 0; i < 8; ++i)
        record.push_back(BYTE(text[i]));
    PutBeDouble(record, latitude * kRadians);
    PutBeDouble(record, longitude * kRadians);
    PutBeDouble(record, height);
    // The 16-bit id goes high byte first, and then its low byte once more: 1000 (0x03E8) gives 03
    // E8 E8.
    record.push_back(BYTE(stationId >> 8));
    record.push_back(BYTE(stationId));
    record.push_back(BYTE(stationId));
    return record;
}

// Expresses a frequency in steps of 12.5 kHz, low byte first; 256 steps make the 3.2 MHz of the
// high byte. 450 MHz is 36000 steps: the high byte is 140, and 36000 - 35840 leaves 160 for the
// low one. A fraction of a step is dropped, and the frequency has to stay below 819.2 MHz for the
// high byte to hold it. ParseVi turns the pair back into hertz.
std::vector<BYTE> G2CHC::FrequencyBytes(double hz)
{
    const int high = int(std::floor(hz / 3200000.0));
    const int low = int(std::floor(hz / 12500.0 - 256.0 * high));
    return {BYTE(low), BYTE(high)};
}

// Accepts exactly four decimal numbers from 0 to 255 with single dots between them. Host names,
// blanks and missing parts give false. On false, out may already hold the first numbers, so it
// must not be used.
bool G2CHC::ParseIpv4(const std::string& text, BYTE out[4])
{
    int part = 0;
    std::size_t at = 0;
    for (; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
        int value = 0, digits = 0;
        // Up to four digits are read, so that a fourth one is noticed and refused below. The limit
        // also keeps a long run of digits from overflowing value.
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4; ++at, ++digits)
            value = value * 10 + (text[at] - '0');
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        out[part] = BYTE(value);
    }
    // Text left over after the fourth number, even a blank, makes the address invalid.
    return at == text.size();
}

// Wraps the data in a module packet and sends it in a "VS" frame. 0 means success, as with
// SendFrame, while the set-up methods here return 1 for success. Callers set secret for the
// packets that carry passwords.
int G2CHC::SendModule(int id, const std::vector<BYTE>& data, int timeout, int tries, bool secret)
{
    const std::vector<BYTE> packet = BuildModulePacket(id, data.empty() ? nullptr : data.data(), int(data.size()));
    // Data too long for a packet is reported like a failed send, and nothing goes out.
    if (packet.empty())
        return 1;
    return SendFrame("VS", packet.data(), int(packet.size()), TARGET_MODULE, timeout, tries, 1000, secret);
}

// ---- Link set-up ----

int G2CHC::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    // Brings up the profile's link, then puts the board into rover mode (mode 1) or reference mode
    // (mode 2). With the radio link, modes 3 and 4 read and write the radio's settings instead.
    // Failures are counted rather than ending the method early, so that the data output and the
    // inactivity notices are restored on every path.
    const auto profile = Profile();
    const int link = profile->Correction.Mode;
    // The output is stopped on the next line, so notices of inactivity stay off until it has been
    // started again.
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    int failures = 0;
    // Expects a result where 0 is success. Methods that return 1 for success are converted at the
    // call, as in "== 1 ? 0 : 1".
    auto step = [&failures](int result) { failures += result == 0 ? 0 : 1; };
    switch (link) {
    case kLinkInternal:
        failures += RouteLink(0x01, 0x02);
        Pause(1000);
        break;
    case kLinkRadio:
        failures += RouteLink(0x03, 0x03);
        if (mode == 3 || mode == 4)
            step(RadioSettings(mode) == 1 ? 0 : 1);
        break;
    case kLinkGsm:
        step(SetupGsmModule() == 1 ? 0 : 1);
        break;
    case kLinkInternet:
        step(SetupControllerInternet() == 1 ? 0 : 1);
        break;
    default:
        break;
    }
    // GSM and internet links leave the board's mode alone here; for them ConnectNtrip sets the
    // rover mode. The mode is not sent either when the link itself failed.
    if (failures == 0 && link != kLinkNone && link != kLinkGsm && link != kLinkInternet && (mode == 1 || mode == 2)) {
        Status(IDS_SETTING_FORMAT);
        const ProfileReference& r = profile->Reference;
        const int result = mode == 1 ? SetRoverMode(profile->Correction.Message)
                                     : SetBaseMode(r.Latitude, r.Longitude, r.Height, r.ID, profile->Correction.Message);
        step(result == 1 ? 0 : 1);
    }
    // This NovAtel command stores the current settings in the board's permanent memory, so it is
    // sent only after a set-up without failures.
    if (failures == 0 && m_BoardKind == BOARD_NOVATEL)
        SendBoardLine("saveconfig\r\n");
    StartDataOutput();
    // A link that did not come up is not reported as set up.
    m_DataLinkSetUp = failures == 0 ? 1 : 0;
    m_Port.InactivityNotices = 1;
    return failures == 0 ? 1 : 0;
}

// Returns the number of failed commands, 0 to 4, and not the 1 or 0 of its neighbours, so callers
// add it to their own count. A failure does not keep the later commands from being sent.
int G2CHC::RouteLink(BYTE join, BYTE gate)
{
    const BYTE route[2] = {0x3E, join};
    const BYTE two = 0x02;
    int failures = 0;
    failures += SendFrame("SJ", route, 2) == 0 ? 0 : 1;
    failures += SendFrame("SG", &gate, 1) == 0 ? 0 : 1;
    failures += SendFrame("VR", &two, 1) == 0 ? 0 : 1;
    // {0} is one data byte of value zero, whereas {} in other calls is a packet without data.
    // SetupGsmModule sends 1 in this command for NTRIP.
    failures += SendModule(105, {0}) == 0 ? 0 : 1;
    return failures;
}

// Kind 3 reads the settings and other kinds write them. The values read are not returned: ParseVi
// puts them into m_RadioConfig as the answers arrive. ParseSi must have recognised the radio
// before, otherwise m_RadioKind is neither 1 nor 2 and the result is 0.
int G2CHC::RadioSettings(int kind)
{
    const int radio = m_RadioKind;
    if (radio != 1 && radio != 2)
        return 0;
    Status(kind == 3 ? IDS_READING_RADIO : IDS_WRITING_RADIO);
    int failures = 0;
    auto step = [&failures](int result) { failures += result == 0 ? 0 : 1; };
    if (kind == 3) {
        step(SendModule(110, {}));
        // The order matters at the end: the answer to 133 empties and refills the channel list,
        // and the answer to 135 then selects a channel in it.
        if (radio == 2)
            for (int id : {118, 137, 131, 133, 135})
                step(SendModule(id, {}));
        return failures == 0 ? 1 : 0;
    }
    const G2DataRadioConfig& rc = m_RadioConfig;
    step(SendModule(96, {BYTE(rc.m_Protocols.GetSelectedValue(0))}));
    if (radio == 1) {
        // Radio kind 1 is given its frequency directly, in hertz converted to steps. Kind 2 is
        // given the number of a channel instead.
        step(SendModule(109, FrequencyBytes(rc.m_StartValue)));
    } else {
        step(SendModule(117, {BYTE(rc.m_Powers.GetSelectedValue(0))}));
        step(SendModule(136, {BYTE(rc.m_ChannelSpacings.GetSelectedValue(0))}));
        step(SendModule(130, {BYTE(rc.m_Fec)}));
        // A negative selection is sent as channel 0, because as a byte -1 would go out as 255.
        step(SendModule(134, {BYTE(std::max(0, rc.GetSelectedChannel()))}));
    }
    return failures == 0 ? 1 : 0;
}

// Sends the access point and login to the GSM module and, for NTRIP, also the caster and client
// data. It then has the module connect and polls it until it reports the connection. Returns 1 for
// success and 0 for a refused text or a failed command.
int G2CHC::SetupGsmModule()
{
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    const bool ntrip = profile->Mobile.Mode == 8;
    // Every text is checked before the module is touched: a text the
    // packet cannot carry is not cut, and a caster that is not an address
    // is not waited for.
    const std::vector<BYTE> apn = Bytes(Utf8(ProfileText(net.GSM.APN)));
    // The user name ends with a zero byte and the password does not. In the client packet below,
    // every text ends with one, the last included.
    std::vector<BYTE> login;
    Append(login, Utf8(ProfileText(net.GSM.Username)), true);
    Append(login, Utf8(ProfileText(net.GSM.Password)), false);
    std::vector<BYTE> caster, client;
    if (ntrip) {
        BYTE octets[4] = {};
        if (!ParseIpv4(Utf8(ProfileText(net.NTRIP.IPAddress)), octets)) {
            Refuse(IDS_CASTER_NOT_IPV4);
            return 0;
        }
        caster.assign(octets, octets + 4);
        // The port follows the four address bytes, high byte first: 2101 (0x0835) goes as 08 35.
        caster.push_back(BYTE(net.NTRIP.Port >> 8));
        caster.push_back(BYTE(net.NTRIP.Port));
        caster.push_back(1);
        Append(client, "RTCM3", true);
        Append(client, "m", true);
        Append(client, Utf8(ProfileText(net.NTRIP.Username)), true);
        Append(client, Utf8(ProfileText(net.NTRIP.Password)), true);
    }
    // The sizes are those of the finished UTF-8 packets, zero bytes included. Without NTRIP client
    // is empty and passes.
    for (std::size_t size : {apn.size(), login.size(), client.size()}) {
        if (int(size) > kMaxModuleData) {
            Refuse(IDS_MODULE_TEXT_TOO_LONG);
            return 0;
        }
    }
    Status(IDS_SETTING_MODEM);
    int failures = 0;
    auto step = [&failures](int result) { failures += result == 0 ? 0 : 1; };
    const BYTE two = 0x02;
    step(SendFrame("SG", &two, 1));
    step(SendModule(96, {0}));
    step(SendModule(86, apn));
    step(SendModule(87, login, -1, 1, true));
    // Without NTRIP the access point and login are enough, and no connection is started or waited
    // for here.
    if (!ntrip)
        return failures == 0 ? 1 : 0;
    step(SendModule(82, caster));
    step(SendModule(93, {1}));
    step(SendModule(105, {1}));
    step(SendModule(107, client, -1, 1, true));
    step(SendModule(116, {}));
    // The connect command is answered only once the module has dialled;
    // the status polls below tell when it has.
    const std::vector<BYTE> connect = BuildModulePacket(43, nullptr, 0);
    const std::vector<BYTE> frame = BuildFrame("VS", LinkSide(), TARGET_MODULE, connect.data(), int(connect.size()));
    WriteData(frame.data(), int(frame.size()));
    Pause(5000);
    // Has to be set before the polls. ParseVi gives verdict 0 only to an answer with this status;
    // the states passed on the way get verdict 1.
    m_ExpectedModuleStatus = kStatusConnected;
    step(SendModule(99, {}, -1, kStatusPolls));
    return failures == 0 ? 1 : 0;
}

// Routes the link as for the internal one and prepares the controller's own connection. A TCP
// client is started at once. For NTRIP only the source table is fetched, since the connection
// needs a mount point and is made later by ConnectNtrip. Other internet modes get the routing
// alone.
int G2CHC::SetupControllerInternet()
{
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    Status(IDS_TESTING_INTERNET);
    int failures = RouteLink(0x01, 0x02);
    // Corrections from the controller's connection reach the receiver
    // through WriteCorrections, in "VD" frames.
    m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
    if (net.Internet.Mode == 4) {
        if (m_Internet.SetTcpClient(Utf8(ProfileText(net.Network.IPAddress)).c_str(), static_cast<unsigned short>(net.Network.Port),
                                    Utf8(ProfileText(net.Network.Username)).c_str(), Utf8(ProfileText(net.Network.Password)).c_str(),
                                    net.Network.NMEA) != 1 ||
            m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1)
            ++failures;
    } else if (net.Internet.Mode == 8) {
        Status(IDS_TESTING_INTERNET);
        if (m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                      &m_SourceTable, nullptr, nullptr) != 1)
            ++failures;
    }
    return failures == 0 ? 1 : 0;
}

// Closes the controller's connection first, then sends the routing command and stops the board's
// outputs. The link counts as not set up afterwards even when one of these commands failed, and
// the result tells of the failure.
int G2CHC::StopDataLink()
{
    m_Internet.Close();
    const BYTE two = 0x02;
    const int routed = SendFrame("SG", &two, 1);
    const int board = StopBoardCorrectionOutputs(1);
    m_DataLinkSetUp = 0;
    return routed == 0 && board == 1 ? 1 : 0;
}

// Sends one record for each of the two output types, and the second goes out even if the first
// failed. Boards other than GSOF ones get nothing and the result is 1, so callers can use it
// without asking for the board kind.
int G2CHC::StopBoardCorrectionOutputs(int boardPort)
{
    if (m_BoardKind != BOARD_GSOF)
        return 1;
    const BYTE p = BYTE(boardPort);
    // The layout is that of the output record in SetBaseMode: the second byte counts the eight
    // that follow, the third is the output type and the fourth the port. The fifth is 0 here and 3
    // where an output is started.
    const std::vector<BYTE> cmr = {7, 8, 2, p, 0, 0, 0, 0, 0, 0};
    const std::vector<BYTE> rtcm = {7, 8, 3, p, 0, 0, 0x21, 0, 0, 0};
    const int first = SendToBoard(BuildBoardPacket(0x64, cmr.data(), int(cmr.size()), true));
    const int second = SendToBoard(BuildBoardPacket(0x64, rtcm.data(), int(rtcm.size()), true));
    return first == 0 && second == 0 ? 1 : 0;
}

// ---- Rover and reference station ----

int G2CHC::SetRoverMode(int format)
{
    // The result covers this stop alone; the commands to a NovAtel board below do not change it.
    const int stopped = StopBoardCorrectionOutputs(1);
    if (m_BoardKind == BOARD_NOVATEL) {
        // Releases a position that SetBaseMode fixed earlier, without which the board would go on
        // holding its old reference coordinates.
        SendBoardLine("fix none\r\n");
        // Formats 4 and 8 share one choice. Any other value, such as the -1 that ChcConnectNtrip
        // passes without a configuration, sends no "RM" frame.
        const char* input = format == 1 ? "J" : format == 2 ? "j" : (format == 4 || format == 8) ? "*" : nullptr;
        if (input)
            SendFrame("RM", reinterpret_cast<const BYTE*>(input), 1, TARGET_RECEIVER, 20);
    }
    return stopped;
}

// Gives the board its reference position and starts the correction messages. Which messages are
// sent is decided by the profile and not by format. The record for a GSOF board is built before
// anything is sent, so a refused station id leaves the board as it was.
int G2CHC::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    // The profile's height is that of the point on the ground and the board wants the antenna's,
    // so the two are added. The position readers in the parser subtract the same value.
    const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    std::vector<BYTE> reference;
    if (m_BoardKind == BOARD_GSOF) {
        reference = BuildReferenceRecord(stationId, latitude, longitude, height + antenna);
        if (reference.empty()) {
            Refuse(IDS_STATION_ID_TOO_LONG);
            return 0;
        }
    }
    const int stopped = StopBoardCorrectionOutputs(1);
    const int message = profile->Correction.Message;
    if (m_BoardKind == BOARD_GSOF) {
        const int placed = SendToBoard(BuildBoardPacket(0x64, reference.data(), int(reference.size()), true));
        // The position is sent first and given a second before the output that refers to it is
        // started.
        Pause(1000);
        BYTE t = 0, s = 0;
        switch (message) {
        case 1: {
            const int set = profile->Correction.MsgRTCM;
            t = 3;
            s = set == 1 ? 9 : set == 2 ? 10 : set == 4 ? 11 : 0;
            break;
        }
        case 2: t = 3; s = 0x21; break;
        case 4: t = 2; s = 2; break;
        case 8: t = 2; s = 0; break;
        case 0x1000: t = 2; s = 3; break;
        default: break;
        }
        // Message 2, for example, gives 7, 8, 3, 1, 3, 0, 0x21, 0, 0, 0. A message not listed
        // above leaves both the type and the format byte at 0.
        const std::vector<BYTE> output = {7, 8, t, 1, 3, 0, s, 0, 0, 0};
        const int started = SendToBoard(BuildBoardPacket(0x64, output.data(), int(output.size()), true));
        return stopped == 1 && placed == 0 && started == 0 ? 1 : 0;
    }
    if (m_BoardKind != BOARD_NOVATEL)
        return stopped;
    char line[160];
    auto send = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        SendBoardLine(line);
    };
    // The fixed lines below have com2 written into them, so a change of port has to be made there
    // as well.
    const char* port = "com2";
    // Ten decimals of a degree are about a hundredth of a millimetre on the ground, so printing
    // costs the position no accuracy.
    send("fix position %.10lf %.10lf %.4lf\r\n", latitude, longitude, height + antenna);
    // Clears the port's earlier logs, so that messages of a previous format do not mix with the
    // new ones.
    send("unlogall %s\r\n", port);
    send("com %s 9600\r\n", port);
    for (const char* fixed : {"log com2 bestposb ontime 5\r\n", "log com2 rawephemb ontime 60\r\n",
                              "log com2 glorawephemb ontime 80\r\n", "log com2 rangecmpb ontime 1\r\n",
                              "log com2 timeb ontime 1\r\n", "log com2 gpgga ontime 1\r\n"})
        SendBoardLine(fixed);
    switch (message) {
    case 1: {
        send("interfacemode %s novatel rtcm off\r\n", port);
        send("dgpstxid rtcm \"%d\"\r\n", stationId);
        send("log %s rtcm3b ontime 15.0\r\n", port);
        send("log %s rtcm22b ontime 15.0\r\n", port);
        // Value 2 adds rtcm1, value 1 adds rtcm1819 and value 4 adds both. On a GSOF board the
        // same setting picks the format byte 10, 9 or 11.
        const int set = profile->Correction.MsgRTCM;
        if (set == 2 || set == 4)
            send("log %s rtcm1b ontime 1.0\r\n", port);
        if (set == 1 || set == 4)
            send("log %s rtcm1819b ontime 1.0\r\n", port);
        break;
    }
    case 2:
        send("interfacemode %s novatel rtcmv3 off\r\n", port);
        send("dgpstxid rtcmv3 \"%d\"\r\n", stationId);
        for (const char* log : {"log %s rtcm1002b ontime 1\r\n", "log %s rtcm1004b ontime 1\r\n",
                                "log %s rtcm1010b ontime 1\r\n", "log %s rtcm1012b ontime 1\r\n",
                                "log %s rtcm1006b ontime 10\r\n", "log %s rtcm1033b ontime 10\r\n"})
            send(log, port);
        break;
    case 4:
    case 8:
        send("interfacemode %s novatel cmr off\r\n", port);
        send("dgpstxid cmr \"%d\"\r\n", stationId);
        send("log %s cmrobsb ontime 1\r\n", port);
        send("log %s cmrgloobsb ontime 1\r\n", port);
        if (message == 4) {
            send("log %s cmrrefb ontime 10\r\n", port);
            send("log %s cmrdescb ontime 10.0\r\n", port);
        } else {
            send("log %s cmrplusb ontime 1\r\n", port);
        }
        break;
    default:
        break;
    }
    return stopped;
}

// ---- Corrections and the controller's internet ----

int G2CHC::WriteCorrections(const void* bytes, int length)
{
    const BYTE* b = static_cast<const BYTE*>(bytes);
    // Cuts the corrections into frames of at most kPieceSize bytes and sends them in order, the
    // last with the remainder. A null pointer or a length of zero sends nothing. A failed piece
    // does not hold back the next, and the result is 1 in any case.
    for (int at = 0; b && at < length; at += kPieceSize)
        SendFrame("VD", b + at, std::min(kPieceSize, length - at));
    return 1;
}

int G2CHC::GetNtripSourceTable(int argument)
{
    (void)argument;
    return ChcGetNtripSourceTable(*this);
}

int G2CHC::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    return ChcConnectNtrip(*this, mountPoint, sendNmea);
}

// For a link other than the controller's internet there is nothing to fetch, and that counts as
// success. Otherwise the table goes into the driver's own source table.
int ChcGetNtripSourceTable(G2Base& driver)
{
    if (LinkKind(driver) != kLinkInternet)
        return 1;
    // GetConfig() cannot be null here, since LinkKind returns kLinkNone without one. netProfile
    // has to stay in scope as long as net, which refers to the object it holds.
    const auto netProfile = driver.GetConfig()->CopyActiveProfile();
    const structProfileG2& net = *netProfile;
    return driver.GetInternet()->GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(),
                                                static_cast<unsigned short>(net.NTRIP.Port), driver.GetSourceTable(),
                                                nullptr, nullptr) == 1
               ? 1
               : 0;
}

// Sets the rover mode for every kind of link, and then connects to the caster only when the
// controller's internet is the link. For other links the result is 1 without a connection.
int ChcConnectNtrip(G2Base& driver, LPCTSTR mountPoint, int sendNmea)
{
    CGPSConfig* config = driver.GetConfig();
    driver.SetRoverMode(config ? config->GetActiveProfile()->Correction.Message : -1);
    if (LinkKind(driver) != kLinkInternet)
        return 1;
    const auto netProfile = config->CopyActiveProfile();
    const structProfileG2& net = *netProfile;
    G2Internet* internet = driver.GetInternet();
    // Earlier clients are removed first, so that choosing another mount point replaces the old
    // stream instead of adding a second one.
    internet->RemoveAllNtripClients();
    const std::string mount = mountPoint ? Utf8(CString(mountPoint)) : std::string();
    // The converted texts are temporaries that live until this call returns, so their pointers
    // must not be kept beyond it.
    if (internet->AddNtripClient(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                 mount.c_str(), Utf8(ProfileText(net.NTRIP.Username)).c_str(), Utf8(ProfileText(net.NTRIP.Password)).c_str(),
                                 sendNmea ? 1 : 0, 1.0, 1, 3, 1) != 1)
        return 0;
    return internet->Start(G2Internet::SERVICE_NTRIP_CLIENT) == 1 ? 1 : 0;
}
