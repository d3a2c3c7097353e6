// The ZEMB driver's correction side: the link through the receiver's GSM
// modem (signal wait, NTRIP client or caster feed), its internal radio
// (read, write, power cycle), a receiver port or the controller's internet;
// rover and reference-station modes and the reference position.
#include "G2ZEMB.h"

#include "G2CHC.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_READING_RADIO = 15143;
constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_SETTING_MODEM = 15145;
constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_WAITING_FOR_SIGNAL = 72057;
constexpr UINT IDS_POWERING_GSM = 72300;
constexpr UINT IDS_POWERING_RADIO = 72301;
constexpr UINT IDS_LINK_TEXT_TOO_LONG = 72302;
constexpr UINT IDS_STATION_ID_ABOVE_255 = 72303;

// The link kinds are compared whole, never as a bit mask, so a profile holds exactly one of them.
constexpr int kLinkNone = 1, kLinkInternal = 2, kLinkRadio = 4, kLinkGsm = 8, kLinkInternet = 1024;
// The limit counts attempts, not seconds: an attempt without a usable reply is used up without a
// pause.
constexpr int kSignalPolls = 30;
constexpr double kLinkRadians = 0.017453292519943295;
constexpr double kLinkDegrees = 57.295779513082195;

void ZembStatus(UINT id)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(id)));
}

void ZembRefuse(UINT id)
{
    GnssServices::Get().SetWaitError(CString(CLoadStr(id)));
}

// A field filled to its last byte has no terminator; strnlen stops at N, so the read stays inside
// the array.
template <std::size_t N> std::string ZembText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// The most significant byte goes first whatever the byte order of the host: 1.0 is appended as 3F
// F0 followed by six zero bytes.
void ZembPutBeDouble(std::vector<BYTE>& out, double value)
{
    unsigned long long bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 7; i >= 0; --i)
        out.push_back(BYTE(bits >> (8 * i)));
}

// Reads eight bytes from offset at without a bound check, so the caller must have checked the
// frame length.
double ZembGetBeDouble(const BYTE* b, int at)
{
    unsigned long long bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | b[at + i];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Port 2101 (0x0835) is appended as 08 35; bits above the sixteenth are lost.
void ZembPutBe16(std::vector<BYTE>& out, int value)
{
    out.push_back(BYTE(value >> 8));
    out.push_back(BYTE(value));
}

// A rate outside the listed ones is not refused but sent as code 3, and 38400 takes that way too.
int BaudCode(int baud)
{
    switch (baud) {
    case 4800: return 0;
    case 9600: return 1;
    case 19200: return 2;
    case 57600: return 4;
    case 115200: return 5;
    default: return 3;
    }
}

// The rover packet's format byte. sCMRx (4096) belongs to the CMR family.
int RoverFormatCode(int format)
{
    // Messages 4, 8 and 4096 all give code 2 here, while SetBaseMode tells them apart.
    switch (format) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
    }
}

}   // namespace

// On the GSM link the rows do not come back through this call: ParseControlReply collects them
// from frames 51 while packet 50 is pending, and only a 50 reply with status 0 completes the
// command.
int G2ZEMB::GetNtripSourceTable(int argument)
{
    const auto profile = Profile();
    const int link = profile->Correction.Mode;
    if (link == kLinkInternet) {
        m_SourceTable.RemoveAll();
        return ChcGetNtripSourceTable(*this);
    }
    if (link != kLinkGsm)
        return 1;
    (void)argument;
    // A table already filled is kept and the caster is not asked again; ModemBringUp empties it,
    // so a new modem session fetches it afresh.
    if (m_SourceTable.GetCount() > 0)
        return 1;
    std::vector<BYTE> request = {0};
    // The 4 leaves room for the two port bytes and the two zeros. With the leading 0 and the
    // length byte, the longest address is 249 characters.
    if (!AppendCounted(request, ZembText(profile->NTRIP.IPAddress)) || request.size() + 4 > 255) {
        ZembRefuse(IDS_LINK_TEXT_TOO_LONG);
        return 0;
    }
    ZembPutBe16(request, profile->NTRIP.Port);
    request.insert(request.end(), {0, 0});
    StopDataOutput();
    // The running mode is switched off first, and the table is requested only once that was
    // acknowledged.
    const int off = SendControlPacket(8, {0});
    const int asked = off == 1 ? SendControlPacket(50, request) : 0;
    if (off != 1 || asked != 1)
        StopDataLink();
    StartDataOutput();
    return off == 1 && asked == 1 ? 1 : 0;
}

// A null or empty mount point means disconnect: on the GSM link only the mode-off packet goes out,
// and its result is returned. With a mount point the modem's client is started and the rover mode
// follows.
int G2ZEMB::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    const int link = profile->Correction.Mode;
    if (link == kLinkInternet) {
        StopDataOutput();
        const int result = ChcConnectNtrip(*this, mountPoint, sendNmea);
        StartDataOutput();
        return result;
    }
    if (link != kLinkGsm)
        return 1;
    const std::string mount = mountPoint ? std::string(CStringA(mountPoint).GetString()) : std::string();
    std::vector<BYTE> request = {0};
    if (!mount.empty()) {
        // AppendCounted adds nothing when a text does not fit and the && chain stops there, so a
        // partly built request never passes the check. The 2 is the port.
        bool fits = AppendCounted(request, ZembText(profile->NTRIP.IPAddress)) && request.size() + 2 <= 255;
        if (fits) {
            ZembPutBe16(request, profile->NTRIP.Port);
            fits = AppendCounted(request, mount) && AppendCounted(request, ZembText(profile->NTRIP.Username)) &&
                   AppendCounted(request, ZembText(profile->NTRIP.Password)) && request.size() + 1 <= 255;
        }
        if (!fits) {
            ZembRefuse(IDS_LINK_TEXT_TOO_LONG);
            return 0;
        }
        request.push_back(0);
    }
    StopDataOutput();
    const int off = SendControlPacket(8, {0});
    int result = off;
    if (!mount.empty()) {
        // The last argument marks the packet as secret because it carries the user name and
        // password.
        const int client = off == 1 ? SendControlPacket(56, request, nullptr, nullptr, true) : 0;
        result = off == 1 && client == 1 ? 1 : 0;
        // The rover mode is set only after the client was accepted; a failure takes the whole link
        // down again, so the modem is not left half configured.
        if (result == 1)
            SetRoverMode(profile->Correction.Message);
        else
            StopDataLink();
    }
    StartDataOutput();
    return result;
}

// Switches the radio off, hands over login and APN, powers the modem and waits for a signal. The
// steps depend on their order, and the first refusal ends the method with 0. roverAllowed is set
// only when a caster is fed; otherwise the rover mode waits for ConnectNtrip.
int G2ZEMB::ModemBringUp(bool& roverAllowed)
{
    const auto profile = Profile();
    // Every text is checked before the modem is touched: a text the packet
    // cannot carry is refused, never wrapped.
    std::vector<BYTE> login, apn, caster;
    bool fits = AppendCounted(login, ZembText(profile->GSM.Username)) &&
                AppendCounted(login, ZembText(profile->GSM.Password)) &&
                AppendCounted(apn, ZembText(profile->GSM.APN));
    const bool feedCaster = profile->Mobile.Mode == 8192;
    if (fits && feedCaster) {
        caster.push_back(3);
        fits = AppendCounted(caster, ZembText(profile->NTRIP.IPAddress)) && caster.size() + 2 <= 255;
        if (fits) {
            ZembPutBe16(caster, profile->NTRIP.Port);
            // The 3 is the room for the closing zeros. They are appended even when the mount point
            // did not fit, but then the method returns before the packet is sent.
            fits = AppendCounted(caster, ZembText(profile->NTRIP.CasterMountpoint)) && caster.size() + 3 <= 255;
            caster.insert(caster.end(), {0, 0, 0});
        }
    }
    if (!fits) {
        ZembRefuse(IDS_LINK_TEXT_TOO_LONG);
        return 0;
    }
    m_SourceTable.RemoveAll();
    ZembStatus(IDS_SETTING_MODEM);
    if (SendControlPacket(25, {0}) != 1 || SendControlPacket(8, {0}) != 1)
        return 0;
    if (SendControlPacket(35, {0x82}) != 1)
        return 0;
    if (SendControlPacket(33, login, nullptr, nullptr, true) != 1)
        return 0;
    // The APN result is judged together with the power result, so packet 24 is sent even after a
    // refused APN.
    const int apnTaken = SendControlPacket(34, apn);
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_POWERING_GSM)));
    const int powered = SendControlPacket(24, {1});
    if (apnTaken != 1 || powered != 1)
        return 0;
    if (SendControlPacket(8, {0}) != 1)
        return 0;
    ZembStatus(IDS_WAITING_FOR_SIGNAL);
    bool signal = false;
    // With a reply each time and no signal, the pauses add up to 30 seconds; a cancel by the user
    // ends the wait before the next poll and counts as no signal.
    for (int poll = 0; poll < kSignalPolls && !signal && !GetCancel(); ++poll) {
        BYTE reply[kBufferSize];
        int length = 0;
        // Six bytes are the five of framing plus one payload byte, the signal value at offset 4.
        if (SendControlPacket(40, nullptr, 0, -1, reply, &length) != 1 || length != 6)
            continue;
        // 0 to 31 counts as a signal, 0 included; a higher value, for example 99, waits a second
        // and asks again.
        if (reply[4] <= 31)
            signal = true;
        else
            Pause(1000);
    }
    if (!signal)
        return 0;
    if (feedCaster) {
        if (SendControlPacket(56, caster) != 1)
            return 0;
        roverAllowed = true;
    }
    return 1;
}

// Fills the radio configuration from the reply to packet 66. The payload starts at offset 4 with
// the kind, which the caller has made sure exists. A kind whose length does not match its layout
// gives 0, so no field is read from beyond the frame.
int G2ZEMB::ReadRadio(const BYTE* reply, int length)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    const int kind = reply[4];
    // Eight bytes mean a payload of three: kind, protocol and channel.
    if ((kind == 0 || kind == 2 || kind == 7) && length == 8) {
        rc.SetModel(L"Model", L"Pacific Crest");
        const wchar_t* protocols[] = {L"Transparent (timeout)", L"Transparent (char)", L"Packet", L"Auto-repeater",
                                      L"Fast Asynchronous", L"TrimMark II/IIe", L"TrimTalk 450s"};
        for (int i = 0; i < 7; ++i)
            G2DataRadioConfig::AddValue(rc.m_Protocols, i, protocols[i]);
        rc.m_Protocols.SelectByValue(reply[5]);
        for (int i = 0; i < 16; ++i) {
            CString name;
            name.Format(L"%d", i);
            rc.AddChannel(i, name, 0.0, 0);
        }
        rc.SelectChannel(reply[6]);
        return 1;
    }
    // The payload is kind, protocol and a four-byte frequency, with the channel spacing as an
    // optional seventh byte, hence 11 or 12 bytes.
    if ((kind == 5 || kind == 32) && (length == 11 || length == 12)) {
        const int radio = m_RadioKind;
        if (radio == 2)
            rc.SetModel(L"Model", L"SATEL");
        else if (radio == 5)
            rc.SetModel(L"Model", L"Harxon");
        // This family numbers its protocols from 48, so the second one is 49; WriteRadio takes the
        // 48 off again before sending.
        const wchar_t* protocols[] = {L"SATEL 3AS", L"PacCrest 4FSK", L"PacCrest GMSK", L"TrimTalk"};
        for (int i = 0; i < 4; ++i)
            G2DataRadioConfig::AddValue(rc.m_Protocols, 48 + i, protocols[i]);
        rc.m_Protocols.SelectByValue(reply[5]);
        // The frequency is a big-endian float in MHz: 43 E1 40 00 is 450.5 and is kept as
        // 450500000 Hz.
        std::uint32_t bits = (std::uint32_t(reply[6]) << 24) | (std::uint32_t(reply[7]) << 16) |
                             (std::uint32_t(reply[8]) << 8) | reply[9];
        float mhz = 0.0f;
        std::memcpy(&mhz, &bits, sizeof mhz);
        rc.m_StartValue = double(float(mhz * 1000000.0f));
        rc.m_FrequencyValid = 1;
        // In an 11-byte frame offset 10 holds the checksum, so the payload count must reach 7
        // before that byte is read as a spacing.
        if (reply[3] >= 7 && !IsFourTextModel(ModelCode()) && length > 10) {
            const wchar_t* spacings[] = {L"6.25kHz", L"12.5kHz", L"20kHz", L"25kHz"};
            for (int i = 0; i < 4; ++i)
                G2DataRadioConfig::AddValue(rc.m_ChannelSpacings, i + 1, spacings[i]);
            rc.m_ChannelSpacings.SelectByValue(reply[10]);
        }
        return 1;
    }
    return 0;
}

// Sends the selected settings in the layout of the radio kind, then switches the radio off and on.
// The return value is that of the settings packet alone; an unknown kind returns 0 with nothing
// sent.
int G2ZEMB::WriteRadio()
{
    const G2DataRadioConfig& rc = m_RadioConfig;
    const int radio = m_RadioKind;
    int result = 0;
    if (radio == 1 || radio == 4) {
        // A negative selected channel is sent as channel 0, since a cast to a byte would turn -1
        // into 255.
        result = SendControlPacket(67, {BYTE(std::max(0, rc.GetSelectedChannel()))});
    } else if (radio == 2 || radio == 5) {
        std::vector<BYTE> p = {BYTE(rc.m_Protocols.GetSelectedValue(48) - 48)};
        // The reverse of ReadRadio: 450500000 Hz goes out as the float 450.5, high byte first.
        const float mhz = float(rc.m_StartValue * 0.000001);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &mhz, sizeof bits);
        for (int i = 3; i >= 0; --i)
            p.push_back(BYTE(bits >> (8 * i)));
        // ReadRadio fills the spacing list only when the radio reported a spacing, so the payload
        // is six bytes for such a radio and five otherwise.
        if (rc.m_ChannelSpacings.GetCount() > 0)
            p.push_back(BYTE(rc.m_ChannelSpacings.GetSelectedValue(0)));
        result = SendControlPacket(68, p);
    } else {
        return 0;
    }
    SendControlPacket(25, {0});
    Pause(5000);
    SendControlPacket(25, {1});
    return result;
}

// Mode 1 sets up a rover, 2 a reference station, 3 reads the internal radio and 4 writes it.
// Failures are gathered in ok instead of returning early, because output and inactivity notices
// must be switched on again at the end.
int G2ZEMB::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    const int link = profile->Correction.Mode;
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    if (profile->Correction.Port.Port == 1)
        SendControlPacket(115, {BYTE(BaudCode(profile->Correction.Port.Baud))});
    bool ok = true;
    bool roverAllowed = false;
    switch (link) {
    case kLinkInternet:
        // SetRoverMode tests port 1 before the link kind, so a port left at 1 would give its mode
        // byte 0x80 instead of 0x40.
        if (m_pConfig)
            m_pConfig->GetActiveProfile()->Correction.Port.Port = 2;
        ok = SendControlPacket(25, {0}) == 1;
        // The call stands before ok in the && so that the modem is switched off even if the radio
        // packet failed; the source-table line below is written the same way.
        ok = SendControlPacket(24, {0}) == 1 && ok;
        m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
        m_SourceTable.RemoveAll();
        ok = ChcGetNtripSourceTable(*this) == 1 && ok;
        break;
    case kLinkGsm: ok = ModemBringUp(roverAllowed) == 1; break;
    case kLinkRadio:
        roverAllowed = true;
        // A radio on another port needs no power or settings packets. roverAllowed is already
        // true, so the format step below still runs for modes 1 and 2.
        if (profile->Correction.Port.Port != 2 || mode < 1 || mode > 4)
            break;
        // Mode 4 is left out because WriteRadio does its own power cycle.
        if (mode <= 3) {
            ZembStatus(IDS_POWERING_RADIO);
            ok = SendControlPacket(24, {0}) == 1 && SendControlPacket(25, {1}) == 1;
        }
        if (ok && mode == 3) {
            ZembStatus(IDS_READING_RADIO);
            // The configuration is emptied first, since ReadRadio only adds entries to its lists.
            m_RadioConfig.Reset();
            BYTE reply[kBufferSize];
            int length = 0;
            ok = SendControlPacket(66, nullptr, 0, -1, reply, &length) == 1 && length >= 5 &&
                 ReadRadio(reply, length) == 1;
        } else if (ok && mode == 4) {
            ZembStatus(IDS_WRITING_RADIO);
            ok = WriteRadio() == 1;
        }
        break;
    case kLinkInternal: roverAllowed = true; break;
    default: break;
    }
    // Modes 3 and 4 end here, as neither branch below takes them.
    if (ok && link != kLinkNone) {
        if (mode == 1 && roverAllowed) {
            ZembStatus(IDS_SETTING_FORMAT);
            ok = SetRoverMode(profile->Correction.Message) == 1;
        } else if (mode == 2) {
            ZembStatus(IDS_SETTING_FORMAT);
            const ProfileReference& r = profile->Reference;
            ok = SetBaseMode(r.Latitude, r.Longitude, r.Height, r.ID, profile->Correction.Message) == 1;
        }
    }
    StartDataOutput();
    m_LinkActive = 1;
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return ok ? 1 : 0;
}

// Also the clean-up after a failed NTRIP request. Replies are not looked at and the result is
// always 1, so one refused packet does not keep the later ones from going out.
int G2ZEMB::StopDataLink()
{
    m_Internet.Close();
    StopDataOutput();
    SendControlPacket(8, {0});
    SendControlPacket(25, {0});
    SendControlPacket(24, {0});
    StartDataOutput();
    const auto profile = Profile();
    // The same condition under which SetRoverMode starts the raw log.
    if (Model().LogFormats == 8 && profile->RawLogging.Active == 1)
        StopRawLogging();
    m_LinkActive = 0;
    m_DataLinkSetUp = 0;
    return 1;
}

// Format -1 leaves the rover mode alone and only releases a fixed position on the NovAtel board;
// it returns 1. Other formats send the mode packet and block the caller for 13 seconds, even after
// a refusal.
int G2ZEMB::SetRoverMode(int format)
{
    StopDataOutput();
    int result = 1;
    if (format == -1) {
        if (m_BoardKind == BOARD_NOVATEL)
            SendBoardText("fix none\r\n", 0);
    } else {
        const auto profile = Profile();
        if (Model().LogFormats == 8 && profile->RawLogging.Active == 1) {
            // One byte longer than the field and zeroed, so the name is terminated even when the
            // field is full.
            char name[sizeof profile->RawLogging.Filename + 1] = {};
            std::memcpy(name, profile->RawLogging.Filename, sizeof profile->RawLogging.Filename);
            StartRawLogging(name, 16, 8);
        }
        // The low bits say rover, the high bits name the correction route, and port 1 wins over
        // the link kind. The radio on port 2 gives 0x12.
        BYTE modeByte = 0x02;
        if (profile->Correction.Port.Port == 1)
            modeByte |= 0x80;
        else if (profile->Correction.Mode == kLinkRadio)
            modeByte |= 0x10;
        else if (profile->Correction.Mode == kLinkGsm)
            modeByte |= 0x20;
        else if (profile->Correction.Mode == kLinkInternet)
            modeByte |= 0x40;
        const std::vector<BYTE> p = {modeByte, BYTE(RoverFormatCode(format)), 255,
                                     BYTE(profile->GetTolerance().SVElevation), 99};
        result = SendControlPacket(8, p);
        Pause(13000);
    }
    StartDataOutput();
    return result;
}

// The position goes out in packet 114 and the mode in packet 8; both must be acknowledged for a 1.
// The message type comes from the profile, not from the argument. With an unknown board neither
// packet is sent and the result is 1.
int G2ZEMB::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    const int message = profile->Correction.Message;
    // The id travels in one byte: an id that does not fit is refused, not cut.
    if (m_BoardKind != BOARD_UNKNOWN && (stationId < 0 || stationId > 255)) {
        ZembRefuse(IDS_STATION_ID_ABOVE_255);
        return 0;
    }
    SetElevationMask();
    StopDataOutput();
    int position = 1, switched = 1;
    // The antenna height is added to the given height in both board layouts; without a
    // configuration it is 0.
    const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    if (m_BoardKind == BOARD_NOVATEL) {
        char text[128];
        // The position is text in degrees. For 45, 9, height 100 and antenna 1.5 it reads
        // 45.00000000 9.00000000 101.500, so n is 30; the closing zero byte is not counted.
        const int n = std::snprintf(text, sizeof text, "%.8lf %.8lf %.3lf", latitude, longitude, height + antenna);
        const int code = message == 1 ? 0 : message == 4 ? 2 : message == 8 ? 3 : 1;
        std::vector<BYTE> p = {BYTE(code), BYTE(stationId), BYTE(n)};
        p.insert(p.end(), text, text + n);
        p.push_back(0);
        position = SendControlPacket(114, p);
    } else if (m_BoardKind == BOARD_GSOF) {
        // Message 4096 has its own code 4 on this board, while the NovAtel branch sends it as 1.
        const int code = message == 1 ? 0 : message == 4 ? 2 : message == 8 ? 3 : message == 4096 ? 4 : 1;
        // Eleven bytes stand before the three doubles, which makes 35 in all; GetBasePosition
        // relies on these offsets. Latitude and longitude travel in radians.
        std::vector<BYTE> p = {BYTE(code), BYTE(stationId), 0x20, 'B', 'a', 's', 'e', ' ', ' ', ' ', ' '};
        ZembPutBeDouble(p, latitude * kLinkRadians);
        ZembPutBeDouble(p, longitude * kLinkRadians);
        ZembPutBeDouble(p, height + antenna);
        Pause(1000);
        position = SendControlPacket(114, p);
    }
    if (m_BoardKind != BOARD_UNKNOWN) {
        // 0x01 is the reference mode and 0x05 the same with raw logging. A logging station with
        // its radio on port 2 sends 0x15.
        BYTE modeByte = 0x01;
        if (Model().LogFormats == 8 && profile->RawLogging.Active == 1)
            modeByte = 0x05;
        if (profile->Correction.Port.Port == 1) {
            if (profile->Correction.Mode != kLinkGsm)
                modeByte |= 0x80;
        } else {
            modeByte |= profile->Correction.Mode == kLinkGsm ? 0x20 : 0x10;
        }
        switched = SendControlPacket(8, {modeByte});
    }
    Pause(5000);
    StartDataOutput();
    return position == 1 && switched == 1 ? 1 : 0;
}

int G2ZEMB::GetBasePosition(double& latitude, double& longitude, double& height)
{
    BYTE reply[kBufferSize];
    int length = 0;
    // 40 bytes are the 35 of the GSOF board's layout plus five of framing, so the first double is
    // at 4 + 11 = 15. Any other length leaves the outputs untouched.
    if (SendControlPacket(114, nullptr, 0, -1, reply, &length) != 1 || length != 40)
        return 0;
    latitude = ZembGetBeDouble(reply, 15) * kLinkDegrees;
    longitude = ZembGetBeDouble(reply, 23) * kLinkDegrees;
    // The height comes back as the board holds it; the antenna height is not taken off.
    height = ZembGetBeDouble(reply, 31);
    return 1;
}
