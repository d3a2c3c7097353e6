// The newer Leica driver's correction links: a device on a receiver port,
// the internal radio (with reading and writing its settings), the internal
// modem (dial-up, TCP client, NTRIP client and server), the controller's
// internet and L-band; rover and base; mount points through the receiver;
// corrections forwarded over the second Bluetooth channel.
#include "G2Leica2.h"

#include "G2Internet.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Sets up, connects and stops the path by which corrections reach or leave the receiver.
// SetupDataLink clears old links, places the device the profile names on a receiver port and in
// most branches ends in SetRoverMode or SetBaseMode. NTRIP takes three calls in order:
// SetupDataLink prepares the modem or internet, GetNtripSourceTable lists the mount points and
// ConnectNtrip opens one. The steps share m_PortText, which names the receiver port and is written
// under m_TextLock, and flags such as m_ModemReady and m_Established, which WaitForFlag polls
// while the reader thread sets them.
template <class... Values> std::string Lc2LinkFormat(const char* format, Values... values)
{
    char text[G2Base::kCommandSize];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

void Lc2Status(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }

// Keeps the low eight bits of each character, which preserves Latin-1 text; a character above 0xFF
// turns into another one.
std::string Lc2Bytes(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// The receiver's order differs from the profile's: 1 becomes "4" and 4 becomes "1". Values outside
// 0 to 5 become "0", so the table is not read out of bounds.
const char* Lc2NetworkCharacter(int network)
{
    static const char* const kCharacters[] = {"0", "4", "5", "6", "1", "2"};
    return network >= 0 && network <= 5 ? kCharacters[network] : "0";
}

// A rate without a row of its own, 38400 among them, gets "8".
const char* Lc2BaudText(int baud)
{
    switch (baud) {
    case 1200: return "3";
    case 2400: return "4";
    case 4800: return "5";
    case 9600: return "6";
    case 19200: return "7";
    case 57600: return "9";
    case 115200: return "10";
    default: return "8";
    }
}

} // namespace

// The sign is written separately because floor of a negative number would move to the next lower
// degree: -4.5 has to become "-0430.0000000000", not 5 degrees. The minutes keep two digits before
// the point, so 47.125 gives "4707.5000000000"; without that padding degrees and minutes could not
// be told apart.
std::string G2Leica2::FormatLatitude(double degrees)
{
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return Lc2LinkFormat("%s%02.0f%013.10f", degrees < 0 ? "-" : "", whole, (a - whole) * 60.0);
}

// Works like FormatLatitude but with three digits for the degrees: 8.25 gives "00815.0000000000".
std::string G2Leica2::FormatLongitude(double degrees)
{
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return Lc2LinkFormat("%s%03.0f%013.10f", degrees < 0 ? "-" : "", whole, (a - whole) * 60.0);
}

// Call this before any further sentence, since SendSentence empties the error text first. Without
// a text it leaves the wait window as it is.
void G2Leica2::ReportReceiverError()
{
    const CString error = GetLastReplyError();
    if (error.IsEmpty())
        return;
    CString message;
    message.Format(CString(CLoadStr(MakeCode() == MAKE_KESTRIN ? IDS_KESTRIN_ERROR : IDS_RECEIVER_ERROR)),
                   static_cast<LPCTSTR>(error));
    GnssServices::Get().SetWaitError(message);
}

int G2Leica2::NeedsNtripPrompt() { return LinkKind() == LINK_INTERNET ? 0 : 1; }

// A rover on the modem link differs from other non-reference cases only in bit 0x10 (0x7C against
// 0x6C); a reference station gets no bits. DefaultAntennaId returns the same value.
int G2Leica2::GetLinkInfoMask()
{
    const int kind = InstrumentKind();
    if (kind == KIND_REFERENCE)
        return 0;
    return kind == KIND_ROVER && LinkKind() == LINK_GSM ? 0x7C : 0x6C;
}

int G2Leica2::WriteCorrections(const void* bytes, int length)
{
    if (bytes && length > 0)
        m_Port.WriteSecondChannel(bytes, length);
    // The result is 1 even when there was nothing to write, and the outcome of the write is not
    // reported.
    return 1;
}

// Waits up to about the given number of seconds, and with 0 only tests the flag. The caller must
// clear the flag before the sentence that leads to it, or an old 1 ends the wait at once.
bool G2Leica2::WaitForFlag(const std::atomic<int>& flag, int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        // Tested before the cancel request, so a connection that is already up counts even if the
        // user cancels in the same second.
        if (flag.load() == 1)
            return true;
        if (GetCancel())
            return false;
        // The reader sets the flag: a second's wait for it, not a pause.
        Listen(1000);
    }
    // Catches a flag that was set during the last second of listening.
    return flag.load() == 1;
}

// Verdicts are ignored, so one refused stop does not keep the remaining links from being stopped.
void G2Leica2::SendStopSet(bool withZero)
{
    SendSentence("$PLEIQ,RTM,0,0,896");
    SendSentence("$PLEIS,CTL,128,0");
    for (const char* id : {"100", "101", "102"})
        SendSentence(std::string("$PLEIS,RTK,2,0,") + id);
    if (withZero)
        SendSentence("$PLEIS,RTK,2,0,0");
    for (const char* id : {"1", "2", "3", "7"})
        SendSentence(std::string("$PLEIS,RTK,2,0,") + id);
    // Uses the current port text, which is why SetupDataLink calls SetPortText before this.
    SendSentence("$PLEIS,NET,100," + GetReceiverPortText() + ",0,0", -1, 3);
}

// Translates the profile's port index into the receiver's port name. Index 1 normally gives "2",
// but for the modem on a newer model it is moved to index 2 and gives "3".
void G2Leica2::SetPortText(int linkKind)
{
    const auto profile = Profile();
    int p = profile ? profile->Correction.Port.Port : 0;
    if (p == 1 && linkKind == LINK_GSM && IsNewerModel())
        p = 2;
    static const char* const kPorts[] = {"1", "2", "3", "4", "13", "9", "10", "11"};
    // An index outside the table leaves the earlier port text in force.
    if (p < 0 || p > 7)
        return;
    std::lock_guard<std::mutex> lock(m_TextLock);
    m_PortText = kPorts[p];
}

// Fills the receiver's codes for the profile's message type; a rover has no message list, so that
// text is empty. A missing profile counts as message 0 and fails, and SetRoverMode relies on this
// before it reads the profile.
bool G2Leica2::RoverFormat(FormatCodes& out)
{
    const auto profile = Profile();
    switch (profile ? profile->Correction.Message : 0) {
    case 1: out = {"10", "6", "3", ""}; return true;
    case 2: out = {"13", "6", "4", ""}; return true;
    // A rover uses one code for both types, while BaseFormat gives them different ones ("9" and
    // "12").
    case 4: case 8: out = {"12", "0", "0", ""}; return true;
    case 16: out = {"0", "0", "0", ""}; return true;
    case 512: out = {"16", "0", "0", ""}; return true;
    case 8192: out = {"18", "6", "4", ""}; return true;
    default: break;
    }
    // A format the receiver has no code for fails the set-up by name.
    CString message;
    message.Format(CString(CLoadStr(IDS_UNKNOWN_FORMAT)), L"Message", profile ? profile->Correction.Message : 0);
    GnssServices::Get().SetWaitError(message);
    return false;
}

// Message 1 is divided further by MsgRTCM; the other types ignore that value. The messages text
// holds several sentence fields with their commas, and their number varies, so SetBaseMode puts it
// last.
bool G2Leica2::BaseFormat(FormatCodes& out)
{
    const auto profile = Profile();
    const int message = profile ? profile->Correction.Message : 0;
    const int rtcm = profile ? profile->Correction.MsgRTCM : 0;
    if (message == 1) {
        if (rtcm == 1)
            out = {"7", "6", "3", "0,12,0,4,0"};
        else if (rtcm == 2)
            out = {"3", "6", "3", "12,4,14,10"};
        else if (rtcm == 4)
            out = {"10", "6", "3", "0,12,0,4,0,4,14,10"};
        else {
            CString text;
            text.Format(CString(CLoadStr(IDS_UNKNOWN_FORMAT)), L"MsgRTCM", rtcm);
            GnssServices::Get().SetWaitError(text);
            return false;
        }
        return true;
    }
    switch (message) {
    case 2: out = {"13", "6", "4", "4,10,15,0,0"}; return true;
    case 4: out = {"9", "0", "0", "0,10,15,4"}; return true;
    case 8: out = {"12", "0", "0", "0,4"}; return true;
    case 16: out = {"0", "0", "0", "0,0,0,10,15,4,0"}; return true;
    case 512: out = {"16", "0", "0", "4,10,15,0"}; return true;
    case 8192: out = {"18", "6", "4", "4,10,5,0,0"}; return true;
    default: break;
    }
    CString text;
    text.Format(CString(CLoadStr(IDS_UNKNOWN_FORMAT)), L"Message", message);
    GnssServices::Get().SetWaitError(text);
    return false;
}

int G2Leica2::SetRoverMode(int format)
{
    const std::string port = GetReceiverPortText();
    // -1 means stop: only the current port's RTK link is ended. Other values are not evaluated, as
    // the format comes from the profile.
    if (format == -1) {
        SendSentence("$PLEIQ,RTM,0,0,896");
        return SendSentence("$PLEIS,RTK,2,0," + port, 12) == VERDICT_ACK ? 1 : 0;
    }
    const auto profile = Profile();
    FormatCodes codes{};
    // Checked for each link kind, so even LINK_CONFIGURED, whose sentence uses none of these
    // codes, needs a known message type.
    if (!RoverFormat(codes))
        return 0;
    const char* network = Lc2NetworkCharacter(profile->Correction.Network);
    const char* station = "65535";
    std::string sentence;
    const int kind = profile->Correction.Mode;
    if (kind == LINK_CONFIGURED) {
        sentence = "$PLEIS,RTK,1,1,0,14,65535,,0,0,0,1,0";
    } else if (kind == LINK_INTERNET) {
        // With port "7", message 2 and network 0 this gives
        // "$PLEIS,RTK,1,1,7,13,65535,,0,6,4,1,1,0,0,0".
        sentence = Lc2LinkFormat("$PLEIS,RTK,1,1,%s,%s,%s,,0,%s,%s,1,1,%s,0,0", port.c_str(), codes.code, station,
                                 codes.first, codes.second, network);
    } else if (kind == LINK_GSM && profile->Mobile.Mode == MOBILE_TCP) {
        // The login takes one field when there is none ("0") and three when there is one
        // ("1,user,password"). Both values are checked first, so that neither can add fields of
        // its own.
        std::string login = "0";
        if (profile->Network.Username[0] || profile->Network.Password[0]) {
            if (!CheckField(profile->Network.Username, IDS_FIELD_NETWORK_USER) ||
                !CheckField(profile->Network.Password, IDS_FIELD_NETWORK_PASSWORD))
                return 0;
            login = Lc2LinkFormat("1,%s,%s", profile->Network.Username, profile->Network.Password);
        }
        // A TCP or NTRIP client link on the modem names port 100 itself and does not use
        // m_PortText.
        sentence = Lc2LinkFormat("$PLEIS,RTK,1,1,100,%s,%s,,0,%s,%s,1,1,%s,%s,0", codes.code, station, codes.first,
                                 codes.second, network, login.c_str());
    } else if (kind == LINK_GSM && profile->Mobile.Mode == MOBILE_NTRIP_CLIENT) {
        sentence = Lc2LinkFormat("$PLEIS,RTK,1,1,100,%s,%s,,0,%s,%s,1,1,%s,0,0", codes.code, station, codes.first,
                                 codes.second, network);
    } else {
        sentence = Lc2LinkFormat("$PLEIS,RTK,1,1,%s,%s,%s,,0,%s,%s,1,0", port.c_str(), codes.code, station,
                                 codes.first, codes.second);
    }
    const int message = profile->Correction.Message;
    // Looks for the modem port in the finished sentence. An NTRIP client sentence is then masked
    // too if the profile holds a network password, though it carries none; that only affects the
    // trace.
    const bool secret = sentence.find("1,1,100") != std::string::npos && profile->Network.Password[0];
    int result = 0;
    // For these two message types the RTM query follows the mode sentence and carries 201; for the
    // others it comes before and carries 0. Only the mode sentence decides the result.
    if (message == 2 || message == 8192) {
        result = SendSentence(sentence, 12, 1, 1000, secret);
        SendSentence("$PLEIQ,RTM,0,201,896");
    } else {
        SendSentence("$PLEIQ,RTM,0,0,896");
        result = SendSentence(sentence, 12, 1, 1000, secret);
    }
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    FormatCodes codes{};
    if (!BaseFormat(codes))
        return 0;
    // Used by both sentences below, so they state the same point: 47.5, 8.25 and 400 give
    // "4730.0000000000,00815.0000000000,400.000".
    const std::string position =
        FormatLatitude(latitude) + "," + FormatLongitude(longitude) + Lc2LinkFormat(",%.3lf", height);
    const std::string station = Lc2LinkFormat("%d", stationId);
    const std::string port = GetReceiverPortText();
    const int rtk = SendSentence(Lc2LinkFormat("$PLEIS,RTK,0,1,%s,%s,%s,%s,0,%s,%s,%s,3,0,1,%s", port.c_str(),
                                               codes.code, station.c_str(), station.c_str(), codes.first,
                                               codes.second, position.c_str(), codes.messages));
    // Sent even if the RTK sentence was refused; success needs both to be accepted.
    const int ini = SendSentence("$PLEIS,INI,16," + position);
    return rtk == VERDICT_ACK && ini == VERDICT_ACK ? 1 : 0;
}

int G2Leica2::GetBasePosition(double& latitude, double& longitude, double& height)
{
    // The reply's position is read from the stored base only after acceptance. On failure the
    // three outputs keep the caller's values.
    if (SendSentence("$PLEIQ,RTK,0,200," + GetReceiverPortText()) != VERDICT_ACK)
        return 0;
    const G2DataPosGeod base = GetOwnBasePosition();
    latitude = base.m_Latitude;
    longitude = base.m_Longitude;
    height = base.m_Height;
    return 1;
}

int G2Leica2::StopDataLink()
{
    // The controller's own connections are closed first, so they bring no more corrections while
    // the receiver's links are being stopped.
    m_Internet.Close();
    m_Port.CloseSecondChannel();
    SendStopSet(true);
    const auto profile = Profile();
    const int kind = LinkKind();
    // These are the link kinds that can put a serial device on a receiver port. Port 1 returns to
    // 115200 baud (code "10") with 8 data bits and 1 stop bit, and to the RS232 device.
    if (kind == LINK_RECEIVER || (kind == LINK_INTERNET && profile && profile->Internet.DataPort > 0)) {
        SendSentence("$PLEIS,PRT,1,10,0,8,1,0");
        SendSentence("$PLEIS,DPM,106,RS232,1");
    }
    // The link is down now, so GetNtripSourceTable need not rebuild it before listing.
    m_Reconnect = 0;
    m_DataLinkSetUp = 0;
    return 1;
}

int G2Leica2::SetRtkFixModeSureFix()
{
    // Leaves the fix-mode flag alone, despite the name: this is the link reset. Port 1 is restored
    // here for each link kind, whereas StopDataLink does so only for some.
    StopDataLink();
    SendSentence("$PLEIS,DPM,106,RS232,1");
    SendSentence("$PLEIS,PRT,1,10,0,8,1,0");
    return 1;
}

// A base's or rover's format once its device sits on the port.
static int Lc2StartStation(G2Leica2& driver, int operation, const double* position, int stationId)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(G2Leica2::IDS_FORMAT_SETTING)));
    if (operation == G2Leica2::OP_ROVER)
        return driver.SetRoverMode(0);
    // Without a position the base is set at 0, 0, 0; SetupDataLink passes the profile's reference
    // point.
    if (operation == G2Leica2::OP_BASE)
        return driver.SetBaseMode(position ? position[0] : 0.0, position ? position[1] : 0.0,
                                  position ? position[2] : 0.0, stationId, 0);
    // Other operations end here with success and send no format; InternetLink passes 0 to get just
    // the port set up.
    return 1;
}

int G2Leica2::SerialDeviceLink(int operation, const double* position, int stationId)
{
    const auto profile = Profile();
    const PortSettings& p = profile->Correction.Port;
    const std::string port = GetReceiverPortText();
    // A reference station places its device under 101, other kinds under 102; RadioLink does the
    // same.
    const char* id = InstrumentKind() == KIND_REFERENCE ? "101" : "102";
    if (SendSentence(Lc2LinkFormat("$PLEIS,DPM,%s,|RS232,%s", id, port.c_str())) != VERDICT_ACK)
        return 0;
    // The receiver numbers the two parities the other way round from the profile: 1 becomes "2"
    // and 2 becomes "1".
    const char* parity = p.Parity == 1 ? "2" : p.Parity == 2 ? "1" : "0";
    // Port "3" at 9600 baud with profile parity 1, 8 data bits, 1 stop bit and no flow control
    // gives "$PLEIS,PRT,3,6,2,8,1,0". Values the receiver has no choice for fall back to 8 data
    // bits, 1 stop bit and no flow control.
    if (SendSentence(Lc2LinkFormat("$PLEIS,PRT,%s,%s,%s,%s,%s,%s", port.c_str(), Lc2BaudText(p.Baud), parity,
                                   p.DataBits == 7 ? "7" : "8", p.StopBits == 2 ? "2" : "1",
                                   p.Flow == 2 ? "2" : "0")) != VERDICT_ACK)
        return 0;
    return Lc2StartStation(*this, operation, position, stationId);
}

int G2Leica2::RadioLink(int operation, const double* position, int stationId)
{
    G2DataRadioConfig& radio = m_RadioConfig;
    // With nothing selected the first device is taken; an empty list ends in the message below.
    int index = radio.m_Devices.GetSelectedIndex();
    if (index < 0)
        index = 0;
    const G2DataRadioDeviceConfig* device = radio.m_Devices.GetAt(index);
    if (!device) {
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_NO_DEVICE)));
        return 0;
    }
    // Copied before OP_READ resets the radio configuration that the device belongs to.
    const std::string name = Lc2Bytes(device->m_Name);
    if (!CheckField(name, IDS_FIELD_DEVICE))
        return 0;
    const std::string port = GetReceiverPortText();
    const char* id = InstrumentKind() == KIND_REFERENCE ? "101" : "102";
    const CString incompatible = CString(CLoadStr(IDS_RADIO_INCOMPATIBLE));
    Pause(3000);
    // The verdict is kept, not acted on here, because reading and writing report a failure on the
    // wait window while rover and base only return 0.
    const bool placed = SendSentence(Lc2LinkFormat("$PLEIS,DPM,%s,%s,%s", id, name.c_str(), port.c_str())) == 0;
    Pause(3000);
    const unsigned model = ModelCode();
    const auto profile = Profile();
    // Only this model with port index 2, and with the feature in its model entry, has the antenna
    // setting, which is read and written through CTL 512.
    const bool externalAntenna =
        model == LEICA_0x40 && profile->Correction.Port.Port == 2 && Model().InternalPortRadios != 0;
    if (operation == OP_ROVER || operation == OP_BASE)
        return placed ? Lc2StartStation(*this, operation, position, stationId) : 0;
    if (operation == OP_READ) {
        radio.Reset();
        if (!placed) {
            GnssServices::Get().SetWaitResult(incompatible);
            return 0;
        }
        Lc2Status(IDS_RADIO_READ);
        // Each step runs only if the one before was accepted. The RTK sentence comes first and
        // puts the port into a fixed mode, with format code 9, before the radio is queried.
        bool ok = SendSentence("$PLEIS,RTK,1,1," + port + ",9,65535,,0,0,0,1,0", 12) == 0;
        ok = ok && SendSentence("$PLEIQ,CFG,0,200,32768," + port, 10, 3) == 0;
        ok = ok && SendSentence("$PLEIQ,DCT,0,200," + port, 20, 3) == 0;
        if (ok && externalAntenna)
            ok = SendSentence("$PLEIQ,CTL,0,200,512", 10, 3) == 0;
        // A partly read configuration is discarded, so the page does not show some values of this
        // radio beside missing ones.
        if (!ok) {
            radio.Reset();
            GnssServices::Get().SetWaitResult(incompatible);
            return 0;
        }
        return 1;
    }
    if (operation == OP_WRITE) {
        if (!placed) {
            GnssServices::Get().SetWaitResult(incompatible);
            return 0;
        }
        Lc2Status(IDS_RADIO_WRITE);
        bool ok = SendSentence("$PLEIS,RTK,1,1," + port + ",9,65535,,0,0,0,1,0", 12) == 0;
        const int spacing = radio.m_ChannelSpacings.GetSelectedValue(0);
        const int power = radio.m_Powers.GetSelectedValue(0);
        // The settings sentence is skipped when there is no channel or no protocol; selecting a
        // channel further below still takes place.
        if (ok && radio.m_Channels.GetCount() > 0 && radio.m_Protocols.GetCount() > 0) {
            std::string list = Lc2LinkFormat(",%d", radio.m_Channels.GetCount());
            for (int i = 0; i < radio.m_Channels.GetCount(); ++i) {
                const G2DataRadioChannelConfig* c = radio.m_Channels.GetAt(i);
                // Scales the stored frequency by one millionth, so 438000000 becomes "438.000000",
                // and puts it into both frequency fields. Spacing and power are single choices
                // that apply to each channel in the list.
                list += Lc2LinkFormat(",%d,%.6f,%.6f,%d,%d", c->m_Number, c->m_Frequency * 0.000001,
                                      c->m_Frequency * 0.000001, spacing, power);
            }
            ok = SendSentence(Lc2LinkFormat("$PLEIS,CFG,32768,%d,%d,%d,%d%s", m_RadioKind.load(), m_RadioValue.load(),
                                            radio.m_Protocols.GetSelectedValue(0), radio.m_SettingInts[2],
                                            list.c_str()),
                              12) == 0;
            // This radio kind needs a second sentence, with the link rate where the protocol stood
            // and 65535 in the field after it.
            if (ok && m_RadioKind.load() == 27)
                ok = SendSentence(Lc2LinkFormat("$PLEIS,CFG,32768,%d,%d,%d,65535,%d", m_RadioKind.load(),
                                                m_RadioValue.load(), radio.m_LinkRates.GetSelectedValue(0), power),
                                  12) == 0;
        }
        // A negative index means that no channel is selected, and the receiver then keeps its
        // current one.
        const int channel = radio.GetSelectedChannel();
        if (ok && channel >= 0)
            ok = SendSentence(Lc2LinkFormat("$PLEIS,DCT,%s,%s,1,%d", port.c_str(), name.c_str(), channel), 20, 3) == 0;
        if (ok && externalAntenna)
            ok = SendSentence(Lc2LinkFormat("$PLEIS,CTL,512,%d", radio.m_SettingInts[0]), 10, 3) == 0;
        if (!ok)
            GnssServices::Get().SetWaitResult(incompatible);
        return ok ? 1 : 0;
    }
    return 1;
}

// Writes the receiver's own DCF values back together with PIN and PUK, so the DCF query must have
// been sent before. Because of the two codes, callers pass secret = true.
std::string G2Leica2::DcfSetting(const std::string& device, const std::string& number)
{
    const auto profile = Profile();
    int dcf[7];
    GetDcfValues(dcf);
    // The six numbers are DCF values 1 to 6 of the receiver's reply.
    return Lc2LinkFormat("$PLEIS,DCF,1,%s,%s,%d,%d,%d,%d,%d,%d,%s,%s", device.c_str(), number.c_str(), dcf[0], dcf[1],
                         dcf[2], dcf[3], dcf[4], dcf[5], profile->GSM.PIN, profile->GSM.PUK);
}

int G2Leica2::DialUpLink(int operation, const std::string& device, const std::string& number,
                         const double* position, int stationId)
{
    const auto profile = Profile();
    // Checked before the first sentence, so a refused value leaves the modem untouched.
    if (!CheckField(profile->GSM.PIN, IDS_FIELD_PIN) || !CheckField(profile->GSM.PUK, IDS_FIELD_PUK) ||
        !CheckField(profile->Mobile.DialNumber, IDS_FIELD_DIAL_NUMBER))
        return 0;
    const std::string port = GetReceiverPortText();
    // Its reply supplies the numbers that DcfSetting sends back further below.
    SendSentence("$PLEIQ,DCF,0,200," + device);
    SendSentence(Lc2LinkFormat("$PLEIS,CTL,1024,%s,%d", device.c_str(), profile->GSM.UMTS ? 1 : 0));
    const char* protocol = profile->GSM.Protocol == 1 ? "1" : profile->GSM.Protocol == 2 ? "2" : "0";
    static const char* const kRates[] = {"1", "2", "3", "5", "7", "8", "9"};
    const int rate = profile->GSM.DataRate;
    // Profile rates 5 to 11 index the table, so 5 gives "1" and 8 gives "5"; other values give
    // "0".
    const char* dataRate = rate >= 5 && rate <= 11 ? kRates[rate - 5] : "0";
    const char* element = profile->GSM.Element == 1 ? "1" : "0";
    Pause(3000);
    // A reference station does not dial: its dial-number field stays empty, and the work ends with
    // the format being set.
    if (InstrumentKind() == KIND_REFERENCE) {
        if (SendSentence("$PLEIS,DPM,101," + device + "," + port, -1, 3) != 0 ||
            SendSentence(DcfSetting(device, number), -1, 3, 1000, true) != 0 ||
            SendSentence(Lc2LinkFormat("$PLEIS,DCT,%s,%s,%s,,%s,0,%s,%s,0", port.c_str(), device.c_str(),
                                       number.c_str(), protocol, dataRate, element),
                         30) != 0)
            return 0;
        return Lc2StartStation(*this, operation, position, stationId);
    }
    // The order is fixed by the chain: device on the port, modem settings, rover format, then the
    // number to dial. The first failure ends it before any call is made.
    if (SendSentence("$PLEIS,DPM,102," + device + "," + port, -1, 3) != 0 ||
        SendSentence(DcfSetting(device, number), -1, 3, 1000, true) != 0 || SetRoverMode(0) != 1 ||
        SendSentence(Lc2LinkFormat("$PLEIS,DCT,%s,%s,%s,%s,%s,0,%s,%s,0", port.c_str(), device.c_str(), number.c_str(),
                                   profile->Mobile.DialNumber, protocol, dataRate, element),
                     30) != 0)
        return 0;
    Pause(20000);
    Lc2Status(IDS_DIALLING);
    // Cleared before the connect sentence, so that the wait below sees this call's result and not
    // an earlier one's.
    m_Established = 0;
    if (SendSentence("$PLEIS,CNT,1," + port + ",1", 40) != 0)
        return 0;
    return WaitForFlag(m_Established, 30) ? 1 : 0;
}

int G2Leica2::ModemLink(int operation, const double* position, int stationId)
{
    Lc2Status(IDS_MODEM_STARTING);
    const auto profile = Profile();
    int index = m_MobileConfig.m_Devices.GetSelectedIndex();
    if (index < 0)
        index = 0;
    const G2DataMobileDeviceConfig* device = m_MobileConfig.m_Devices.GetAt(index);
    if (!device) {
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_NO_DEVICE)));
        return 0;
    }
    const std::string name = Lc2Bytes(device->m_Name);
    const std::string number = Lc2LinkFormat("%d", device->m_A);
    const bool cellular = device->m_C == 1;
    if (!CheckField(name, IDS_FIELD_DEVICE))
        return 0;
    const unsigned model = ModelCode();
    const bool reference = InstrumentKind() == KIND_REFERENCE;
    // LEICA_0x100 and the Kestrin models tell reference from rover (101 or 102); other models use
    // 112 for both.
    const char* id = model == LEICA_0x100 || MakeCode() == MAKE_KESTRIN ? (reference ? "101" : "102") : "112";
    if (model == LEICA_0x40 && profile->Correction.Port.Port == 2 && Model().MobileAntennaExt != 0)
        SendSentence(Lc2LinkFormat("$PLEIS,CTL,512,%d", profile->Mobile.AntennaExt));
    const int mode = profile->Mobile.Mode;
    // Dialling has its own checks and sentences, so it branches off before the APN values are
    // checked.
    if (mode == MOBILE_DIAL)
        return DialUpLink(operation, name, number, position, stationId);
    if (mode != MOBILE_TCP && mode != MOBILE_NTRIP_SERVER && mode != MOBILE_NTRIP_CLIENT)
        return 1;
    const struct {
        const char* apn;
        const char* user;
        const char* password;
    } gsm{profile->GSM.APN, profile->GSM.Username, profile->GSM.Password};
    if (!CheckField(gsm.apn, IDS_FIELD_APN) || !CheckField(gsm.user, IDS_FIELD_APN_USER) ||
        !CheckField(gsm.password, IDS_FIELD_APN_PASSWORD) || !CheckField(profile->GSM.PIN, IDS_FIELD_PIN) ||
        !CheckField(profile->GSM.PUK, IDS_FIELD_PUK))
        return 0;
    const std::string port = GetReceiverPortText();
    const bool ntripClient = mode == MOBILE_NTRIP_CLIENT;
    // An empty table also makes GetNtripSourceTable drop its remembered state, so the next listing
    // is asked of the receiver again.
    if (ntripClient)
        m_SourceTable.RemoveAll();
    Pause(ntripClient ? 6000 : 3000);
    if (SendSentence(Lc2LinkFormat("$PLEIS,DPM,%s,%s,%s", id, name.c_str(), port.c_str())) != 0)
        return 0;
    if (cellular)
        SendSentence(Lc2LinkFormat("$PLEIS,CTL,1024,%s,%d", name.c_str(), profile->GSM.UMTS ? 1 : 0));
    Pause(ntripClient ? 6000 : 3000);
    // Carries the APN user and password and is therefore traced masked; the PIN, PUK and APN
    // follow in the next sentence.
    if (SendSentence(Lc2LinkFormat("$PLEIS,NET,100,%s,1,0,%s,%s", port.c_str(), gsm.user, gsm.password), 45, 2,
                     1000, true) != 0)
        return 0;
    if (cellular && SendSentence(Lc2LinkFormat("$PLEIS,NET,101,%s,1,0,%s,%s,%s,0,0", name.c_str(), profile->GSM.PIN,
                                               profile->GSM.PUK, gsm.apn),
                                 -1, 3, 1000, true) != 0)
        return 0;
    // SetupDataLink cleared this flag and m_Internet2 before the first modem sentence, so a report
    // that came during the steps above still counts.
    if (!WaitForFlag(m_ModemReady, 40))
        return 0;
    Lc2Status(IDS_MODEM_INTERNET);
    if (!WaitForFlag(m_Internet2, ntripClient ? 120 : 40))
        return 0;
    if (mode == MOBILE_TCP) {
        if (!CheckField(profile->Network.IPAddress, IDS_FIELD_ADDRESS))
            return 0;
        // Port 100 is prepared in this order: login type, remote address, rover format. CTL 128
        // with 1 then opens the connection that SendStopSet closes with 0.
        SendSentence("$PLEIS,NET,102,100,0,0");
        if (SendSentence(Lc2LinkFormat("$PLEIS,PRT,100,2,0,%s,%d,0", profile->Network.IPAddress,
                                       int(profile->Network.Port)),
                         -1, 3) != 0)
            return 0;
        Lc2Status(IDS_MODEM_INTERNET);
        if (SetRoverMode(0) != 1)
            return 0;
        return SendSentence("$PLEIS,CTL,128,1", 40, 3) == 0 ? 1 : 0;
    }
    if (!CheckField(profile->NTRIP.IPAddress, IDS_FIELD_ADDRESS) ||
        !CheckField(profile->NTRIP.Password, IDS_FIELD_NTRIP_PASSWORD) ||
        !CheckField(profile->NTRIP.Username, IDS_FIELD_NTRIP_USER))
        return 0;
    if (mode == MOBILE_NTRIP_SERVER) {
        if (!CheckField(profile->NTRIP.CasterMountpoint, IDS_FIELD_MOUNT_POINT))
            return 0;
        // A server sends its mount point and password and ends the PRT sentence with 1; a client
        // also sends a user name and ends it with 0.
        if (SendSentence(Lc2LinkFormat("$PLEIS,NET,102,100,1,0,%s,%s", profile->NTRIP.CasterMountpoint,
                                       profile->NTRIP.Password),
                         -1, 3, 1000, true) != 0 ||
            SendSentence(Lc2LinkFormat("$PLEIS,PRT,100,2,0,%s,%d,1", profile->NTRIP.IPAddress, int(profile->NTRIP.Port)),
                         -1, 3) != 0)
            return 0;
        {
            std::lock_guard<std::mutex> lock(m_TextLock);
            // SetBaseMode takes its port from this text, so it must name the network port before
            // the station starts. The next SetupDataLink sets it from the profile again.
            m_PortText = "100";
        }
        // An NTRIP server sends corrections, so base mode is set whatever operation was asked for.
        return Lc2StartStation(*this, OP_BASE, position, stationId);
    }
    // "MP" only fills the mount-point field at this stage. ConnectNtrip sends the chosen name
    // later and opens the connection, which is why nothing is opened here.
    if (SendSentence(Lc2LinkFormat("$PLEIS,NET,102,100,2,0,MP,%s,%s", profile->NTRIP.Password,
                                   profile->NTRIP.Username),
                     -1, 3, 1000, true) != 0 ||
        SendSentence(Lc2LinkFormat("$PLEIS,PRT,100,2,0,%s,%d,0", profile->NTRIP.IPAddress, int(profile->NTRIP.Port)),
                     -1, 3) != 0)
        return 0;
    return SetRoverMode(0);
}

int G2Leica2::InternetLink()
{
    const auto profile = Profile();
    int relay = G2Internet::RELAY_CORRECTIONS;
    // Corrections go out through a serial port of the controller when the profile names one and
    // the model allows it; otherwise they take receiver port "7".
    if (profile->Internet.DataPort > 0 && Model().DataPortKind != 2) {
        // Operation 0 places and sets up the port only; the format follows in SetRoverMode once
        // the source is known.
        if (SerialDeviceLink(0, nullptr, 0) != 1)
            return 0;
        m_Internet.SetLinkOptions(profile->Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
        relay = G2Internet::RELAY_PORT;
    } else {
        {
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_PortText = "7";
        }
        // Opens port 7 with a fixed format code (12); SetRoverMode later replaces it with the
        // profile's.
        if (SendSentence("$PLEIS,RTK,1,1,7,12,65535,,0,0,0,1,0") != 0)
            return 0;
    }
    m_Internet.SetRelayMode(relay);
    if (profile->Internet.Mode == 4) {
        Lc2Status(IDS_INTERNET_CONNECT);
        if (m_Internet.SetTcpClient(profile->Network.IPAddress, profile->Network.Port, profile->Network.Username,
                                    profile->Network.Password, profile->Network.NMEA) != 1)
            return 0;
        // The rover format is sent only if the TCP client started.
        return m_Internet.Start(4) == 1 && SetRoverMode(0) == 1 ? 1 : 0;
    }
    if (profile->Internet.Mode == 8) {
        Lc2Status(IDS_INTERNET_CONNECT);
        // NTRIP stops at the source table, fetched in up to three attempts; choosing a mount point
        // and connecting is left to ConnectNtrip.
        for (int i = 0; i < 3; ++i)
            if (m_Internet.GetSourceTable(profile->NTRIP.IPAddress, profile->NTRIP.Port, &m_SourceTable,
                                          profile->NTRIP.Username, profile->NTRIP.Password) == 1)
                return 1;
        return 0;
    }
    return 1;
}

int G2Leica2::SetupDataLink(int operation, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    StopDataOutput();
    // Silences the port's inactivity notices while the steps below keep the receiver quiet for
    // long periods; they are switched on again at the end.
    m_Port.InactivityNotices = 0;
    const int kind = LinkKind();
    int ok = 1;
    if (kind != LINK_NONE) {
        // The port text must be right before SendStopSet uses it, and the modem flags must be
        // cleared before a modem sentence can lead to new ones.
        SetPortText(kind);
        m_ModemReady = 0;
        m_Internet2 = 0;
        SendStopSet(false);
        const auto profile = Profile();
        const double position[3] = {profile->Reference.Latitude, profile->Reference.Longitude,
                                    profile->Reference.Height};
        // A negative station number is sent as 0.
        const int station = profile->Reference.ID < 0 ? 0 : profile->Reference.ID;
        switch (kind) {
        case LINK_RECEIVER:
            ok = SerialDeviceLink(operation, position, station);
            break;
        case LINK_RADIO:
            ok = RadioLink(operation, position, station);
            break;
        case LINK_GSM:
            ok = ModemLink(operation, position, station);
            // Reported before StartDataOutput, whose sentences could empty the receiver's error
            // text.
            if (!ok)
                ReportReceiverError();
            break;
        case LINK_CONFIGURED:
            Lc2Status(IDS_FORMAT_SETTING);
            ok = SetRoverMode(0);
            break;
        case LINK_INTERNET:
            ok = InternetLink();
            break;
        case LINK_LBAND:
            Lc2Status(IDS_FORMAT_SETTING);
            ok = SendSentence("$PLEIS,CFG,65536,1,0") == 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    StartDataOutput();
    // Set even when the link failed or there is none to set up; StopDataLink clears it.
    // StopRawLogging reads it to refuse on a reference station.
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return ok;
}

int G2Leica2::GetNtripSourceTable(int what)
{
    StopDataOutput();
    const auto profile = Profile();
    const int kind = LinkKind();
    int ok = 1;
    if (kind == LINK_GSM) {
        // m_SourceTableState is 0 for nothing usable, 1 for names only and 2 for names with
        // details. An empty table resets it, so a cleared list is not taken for a finished one.
        if (m_SourceTable.GetCount() == 0)
            m_SourceTableState = 0;
        auto restart = [this] {
            // Reads and clears the mark in one step. After a successful connection the modem link
            // is rebuilt before the caster is asked again; SetupDataLink switches the data output
            // on, so it is stopped once more.
            if (m_Reconnect.exchange(0) == 1) {
                StopDataLink();
                SetupDataLink(OP_ROVER, 0, nullptr);
                StopDataOutput();
            }
        };
        if (what == 1) {
            // A complete list with details is reused, and the receiver is not asked again.
            if (m_SourceTableState.load() != 2) {
                m_SourceTable.RemoveAll();
                restart();
                ok = SendSentence("$PLEIQ,NET,0,200,103", 10, 3) == 0;
                // The count is taken once, so the loop covers the names just listed and the
                // progress text keeps the same total.
                const int n = m_SourceTable.GetCount();
                for (int i = 0; ok && i < n; ++i) {
                    CString status;
                    status.Format(CString(CLoadStr(IDS_MOUNT_DETAILS)), i + 1, n);
                    GnssServices::Get().SetWaitStatus(status);
                    const std::string name = Lc2Bytes(m_SourceTable.GetAt(i)->m_Mountpoint);
                    if (!CheckField(name, IDS_FIELD_MOUNT_POINT)) {
                        ok = false;
                        break;
                    }
                    const std::string query = "$PLEIQ,NET,0,200,104," + name;
                    // Each mount point gets up to three attempts, with 3 and then 6 seconds
                    // between them; one that still fails ends the whole listing.
                    bool listed = SendSentence(query, 20) == 0;
                    if (!listed) {
                        Pause(3000);
                        listed = SendSentence(query, 20) == 0;
                    }
                    if (!listed) {
                        Pause(6000);
                        listed = SendSentence(query, 20) == 0;
                    }
                    ok = listed;
                }
                // Marked complete only if each mount point answered. Otherwise a later call starts
                // over with an empty table.
                m_SourceTableState = ok ? 2 : 0;
            }
        } else if (m_SourceTableState.load() != 1) {
            m_SourceTable.RemoveAll();
            restart();
            ok = SendSentence("$PLEIQ,NET,0,200,103", 10, 3) == 0;
            m_SourceTableState = ok ? 1 : 0;
        }
    } else if (kind == LINK_INTERNET) {
        ok = m_Internet.GetSourceTable(profile->NTRIP.IPAddress, profile->NTRIP.Port, &m_SourceTable,
                                       profile->NTRIP.Username, profile->NTRIP.Password) == 1;
    }
    StartDataOutput();
    return ok ? 1 : 0;
}

int G2Leica2::ConnectNtrip(LPCTSTR mountPoint, int details, int sendPosition)
{
    StopDataOutput();
    const auto profile = Profile();
    // The profile can force the position to be sent; this only matters for the internet link, as
    // the modem branch does not use sendPosition.
    if (profile->Network.NMEA)
        sendPosition = 1;
    const int kind = LinkKind();
    int result = 1;
    if (kind == LINK_GSM) {
        const std::string mount = Lc2Bytes(CString(mountPoint ? mountPoint : L""));
        // Closes the connection before its mount point is changed; CTL 128 with 1 opens it again
        // below.
        SendSentence("$PLEIS,CTL,128,0");
        result = 0;
        if (!mount.empty() && CheckField(mount, IDS_FIELD_MOUNT_POINT) &&
            CheckField(profile->NTRIP.Password, IDS_FIELD_NTRIP_PASSWORD) &&
            CheckField(profile->NTRIP.Username, IDS_FIELD_NTRIP_USER)) {
            bool ok = true;
            // With details 0 the mount point has not been queried yet. Its entry then supplies the
            // format code and the need for NMEA; if the table lacks it, nothing is selected.
            if (!details) {
                ok = SendSentence("$PLEIQ,NET,0,200,104," + mount, 20) == 0;
                if (ok)
                    if (const G2DataNTRIPMountpoint* entry = m_SourceTable.FindMountpoint(mountPoint))
                        SelectNtripMountpoint(mount.c_str(), entry->m_FormatCode, entry->m_NmeaRequired);
            }
            m_Established = 0;
            ok = ok && SendSentence(Lc2LinkFormat("$PLEIS,NET,102,100,2,0,%s,%s,%s", mount.c_str(),
                                                  profile->NTRIP.Password, profile->NTRIP.Username),
                                    -1, 1, 1000, true) == 0;
            if (ok) {
                // The old RTK links go before the new rover mode is set; port 7 is left out
                // because it serves the controller's internet link.
                for (const char* id : {"100", "101", "102", "1", "2", "3"})
                    SendSentence(std::string("$PLEIS,RTK,2,0,") + id);
                ok = SetRoverMode(details) == 1 && SendSentence("$PLEIS,CTL,128,1", 45) == 0;
            }
            // Acceptance of CTL is not enough: the connection counts only once the flag arrives.
            // m_Reconnect then makes the next source-table request rebuild the link.
            if (ok && WaitForFlag(m_Established, kConnectionWaitSeconds)) {
                m_Reconnect = 1;
                result = 1;
            }
        }
        if (!result) {
            ReportReceiverError();
            // The general message appears only when the receiver gave no reason of its own.
            if (GetLastReplyError().IsEmpty())
                GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_NO_CONNECTION)));
        }
    } else if (kind == LINK_INTERNET) {
        const std::string mount = CString(mountPoint ? mountPoint : L"").ToUtf8();
        // Removes earlier clients, so that only the mount point chosen now feeds the receiver.
        m_Internet.RemoveAllNtripClients();
        const int added = m_Internet.AddNtripClient(profile->NTRIP.IPAddress, profile->NTRIP.Port, mount.c_str(),
                                                    profile->NTRIP.Username, profile->NTRIP.Password, sendPosition,
                                                    1.0, 1, 3, 1);
        for (const char* id : {"100", "101", "102", "1", "2", "3", "7"})
            SendSentence(std::string("$PLEIS,RTK,2,0,") + id);
        // The rover mode is set before the client starts, so the receiver already expects the
        // format when the first corrections arrive.
        result = added == 1 && SetRoverMode(details) == 1 && m_Internet.Start(8) == 1 ? 1 : 0;
    }
    StartDataOutput();
    return result;
}
