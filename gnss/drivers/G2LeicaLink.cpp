// The older Leica driver's correction link: a radio or the receiver's modem
// (a data call, a TCP server or an NTRIP caster reached through the modem),
// for a rover or a reference station, and the caster's source table and
// mount point through the receiver.
#include "G2Leica.h"

#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <vector>

namespace {

// Receiver port of the correction input by the profile's port number.
constexpr const char* kLcPortTexts[] = {"1", "2", "3", "4", "13", "9", "10", "11"};

// One way of sending a correction format. PrepareLinkTexts takes the first row whose Format,
// Station and MessageSet all fit the profile and copies its texts unchanged into the link's
// sentences.
struct LcFormatRow {
    int Format;        // correction format bit
    int Station;       // 0 rover, 1 reference (any RTCM 2 set), 2 both
    int MessageSet;    // RTCM 2 message set of a reference; 0 any
    // Code and Message go into every RTK set-up sentence, PortType only into the ones for the
    // internet connection, and List ends the reference position text.
    const char* Code;
    const char* PortType;
    const char* Message;
    const char* List;
};
// The search stops at the first fit, so a row with a wildcard (Station 2 or MessageSet 0) must
// stand after the special rows it would hide. A reference with format 1 and message set 2 passes
// over the first two rows and gets code "3" with the list "12,4,14,10"; a rover with format 1 gets
// code "7" whatever its message set.
constexpr LcFormatRow kLcFormats[] = {
    {1, 0, 0, "7", "6", "3", "0,12,0,4,0"},
    {1, 1, 1, "7", "6", "3", "0,12,0,4,0"},
    {1, 1, 2, "3", "6", "3", "12,4,14,10"},
    {1, 1, 4, "10", "6", "3", "0,12,0,4,0,4,14,10"},
    {2, 2, 0, "13", "6", "4", "4,12,14,0"},
    {4, 0, 0, "12", "0", "0", "0,4"},
    {4, 1, 0, "9", "0", "0", "0,12,15,4"},
    {8, 2, 0, "12", "0", "0", "0,4"},
    {0x10, 2, 0, "0", "0", "0", "0,0,0,12,15,4,0"},
};

// Turns a profile value into the text of one sentence field. A value without a row gives nullptr
// through LcTextOf, and the caller decides whether that is an error or an empty field.
struct LcCodeText {
    int Code;
    const char* Text;
};
// The profile values 1 to 4 have no row, so a rover's data call with one of them ends with a value
// error before a sentence is sent.
constexpr LcCodeText kLcDataRates[] = {{0, "0"}, {5, "1"}, {6, "2"}, {7, "3"}, {8, "5"}, {9, "7"}, {10, "8"}, {11, "9"}};
constexpr LcCodeText kLcProtocols[] = {{0, "0"}, {1, "1"}, {2, "2"}};
constexpr LcCodeText kLcElements[] = {{0, "0"}, {1, "1"}};
// The codes don't follow the profile's order: value 1 gives "4", while value 4 gives "1".
constexpr LcCodeText kLcNetworks[] = {{0, "0"}, {1, "4"}, {2, "5"}, {3, "6"}, {4, "1"}, {5, "2"}};

// RadioLink picks one of the two names by receiver and puts that same text into both the DPM and
// the DCT sentence, so the device set up is the device dialled.
struct LcRadioRow {
    int Model;
    const char* Name;
    const char* System500Name;
};
// Model is compared as a whole number, not bit by bit: 0x44 finds no row although 4 and 0x40 are
// both listed.
constexpr LcRadioRow kLcRadios[] = {
    {4, "PacificCrest PDL", "|Pacific Crest PDL"},
    {0x40, "|Satelline 3AS", "|Satelline 3AS"},
    {0x80, "Intuicom 1200 DL", "Intuicom 1200 DL"},
    {0x4000, "PacificCrest RFM", "|Pacific Crest RFM96W"},
};

// Name identifies the modem in the set-up and dial sentences; Type is used by the data call's dial
// sentence alone.
struct LcModemRow {
    int SubType;
    const char* Name;
    const char* Type;
};
constexpr LcModemRow kLcModems[] = {
    {0, "USER", "2"},           {9, "Siemens MC45", "2"},      {12, "MultiTechVerizon", "17"},
    {13, "MultiTech Bell", "17"}, {14, "Siemens MC75", "2"},    {15, "MultiTech AllTel", "17"},
    {50, "AirLink CDMA", "17"}, {51, "Motorola Phone", "2"},   {52, "Nokia Phone", "2"},
    {53, "Sony Ericsson", "2"},
};

// Gives nullptr for a subtype outside the table. SetupDataLink tests for that once, and
// DataCallLink relies on the test when it looks the row up again.
const LcModemRow* LcFindModem(int subType)
{
    for (const LcModemRow& row : kLcModems)
        if (row.SubType == subType)
            return &row;
    return nullptr;
}

// The text of a code; nullptr when the table has none.
template <std::size_t N> const char* LcTextOf(const LcCodeText (&table)[N], int code)
{
    for (const LcCodeText& row : table)
        if (row.Code == code)
            return row.Text;
    return nullptr;
}

// Building a std::string from a null pointer is undefined, so a code without a text becomes an
// empty field here.
std::string LcOr(const char* text) { return text ? text : ""; }

// Builds the text for a value error, such as "radio model 5".
CString LcNamedValue(const wchar_t* what, int value)
{
    CString text;
    text.Format(L"%s %d", what, value);
    return text;
}

// The first three fields of a sentence: what a refusal names without the
// values a secret sentence carries.
std::string LcSentenceHead(const std::string& sentence)
{
    std::size_t at = 0;
    // Each pass moves to the next comma, so the head ends before the third one:
    // "$PLEIS,NET,100,2,1,0,user,password" is named as "$PLEIS,NET,100".
    for (int commas = 0; commas < 3 && at != std::string::npos; ++commas)
        at = sentence.find(',', at == 0 ? 0 : at + 1);
    // With fewer than three commas the search runs out and the whole sentence is returned, so a
    // secret must stand behind the third comma to stay hidden.
    return at == std::string::npos ? sentence : sentence.substr(0, at);
}

}   // namespace

// The sentence fields that depend on the profile, worked out once by PrepareLinkTexts and then
// only read by the link methods.
struct G2Leica::LinkTexts {
    std::string Port;
    std::string RtkPort;    // the RTK sentence's port field (a GPS900 radio takes "0")
    std::string Format;
    std::string PortType;
    std::string Message;
    std::string List;
    std::string Station;
    std::string Position;
};

// Fills the texts for a rover (linkCode 1) or a reference (any other code) and keeps those that
// later calls need. It sends nothing. False means that a value error has been shown, and the
// stored texts are then still those of the earlier link.
bool G2Leica::PrepareLinkTexts(const structProfileG2& p, int linkCode, LinkTexts& t)
{
    const bool rover = linkCode == 1;
    const int portNumber = p.Correction.Port.Port;
    // A port number outside 0 to 7 gives an empty text instead of an error, because only the radio
    // and modem links need a port; SetupDataLink refuses the empty text for those two.
    t.Port = portNumber >= 0 && portNumber < 8 ? kLcPortTexts[portNumber] : "";
    t.RtkPort = t.Port;
    const int format = p.Correction.Message;
    // A format without a row still sends "0" in this field, while its code, port type and list
    // stay empty.
    t.Message = "0";
    bool found = false;
    for (const LcFormatRow& row : kLcFormats) {
        if (row.Format != format)
            continue;
        // 2 fits both roles; otherwise 0 must meet a rover and 1 a reference.
        if (row.Station != 2 && row.Station != (rover ? 0 : 1))
            continue;
        if (row.MessageSet != 0 && row.MessageSet != p.Correction.MsgRTCM)
            continue;
        t.Format = row.Code;
        t.PortType = row.PortType;
        t.Message = row.Message;
        t.List = row.List;
        found = true;
        break;
    }
    // A reference station's RTCM 2 needs a message set the receiver knows.
    if (!found && format == 1 && !rover) {
        ShowValueError(IDS_VALUE_OUTSIDE, LcNamedValue(L"RTCM 2 message set", p.Correction.MsgRTCM));
        return false;
    }
    if (rover) {
        // A rover sends a fixed number here, which differs by receiver family; a reference sends
        // its own ID from the profile.
        t.Station = IsSystem500() ? "65534" : "65535";
    } else {
        char id[16];
        std::snprintf(id, sizeof id, "%d", p.Reference.ID);
        t.Station = id;
    }
    char height[40];
    // The antenna height is added to the profile's height, the reverse of ParsePosition, which
    // takes it off the received height. Without a configuration it counts as 0.
    std::snprintf(height, sizeof height, "%.3lf", p.Reference.Height + (m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0));
    // The order is latitude, longitude, height, a fixed "3" and the row's list. A latitude of 47.5
    // starts the text as "47" followed by the minutes "030.0000000000".
    t.Position = FormatNmeaAngle(p.Reference.Latitude) + "," + FormatNmeaAngle(p.Reference.Longitude) + "," + height +
                 ",3," + t.List;
    // These members outlive the call: ConnectNtrip builds its RTK sentence from them when a mount
    // point is chosen later. They are written together under the lock so that a reader can't mix
    // two links.
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_CorrectionPort = t.Port;
    m_RtkFormat = t.Format;
    m_RtkPortType = t.PortType;
    m_RtkMessage = t.Message;
    m_StationId = t.Station;
    return true;
}

namespace {

// Sends a sentence whose refusal or silence ends the link set-up: the wait
// window then names the sentence (only its head when it carries a secret).
template <class Driver>
bool LcSendCounted(Driver& driver, const std::string& sentence, int timeoutSeconds = -1, bool secret = false)
{
    const int result = driver.SendSentence(sentence, timeoutSeconds, 1, 1000, CString(), secret);
    if (result == G2Base::VERDICT_ACK)
        return true;
    // The text goes to the wait window, so a sentence with a password is cut to its head first.
    const std::string named = secret ? LcSentenceHead(sentence) : sentence;
    CString message;
    message.Format(CString(CLoadStr(result == G2Base::VERDICT_NO_REPLY ? G2Leica::IDS_NO_ANSWER
                                                                        : G2Leica::IDS_RECEIVER_ANSWER)),
                   static_cast<LPCTSTR>(leica::Widen(named)));
    // Silence and refusal get different messages, but both return false, which ends the caller's
    // chain of sentences.
    GnssServices::Get().SetWaitError(message);
    return false;
}

}   // namespace

// Sends a dial sentence up to five times. Only a refusal is worth another try; an acknowledgement
// or no reply at all ends the loop at once, so a silent receiver costs one timeout and not five.
bool G2Leica::SendDial(const std::string& sentence)
{
    int result = VERDICT_REFUSED;
    for (int tries = 0; tries < 5; ++tries) {
        result = SendSentence(sentence, 10);
        if (result != VERDICT_REFUSED)
            break;
    }
    if (result == VERDICT_ACK)
        return true;
    CString message;
    message.Format(CString(CLoadStr(result == VERDICT_NO_REPLY ? IDS_NO_ANSWER : IDS_RECEIVER_ANSWER)),
                   static_cast<LPCTSTR>(leica::Widen(sentence)));
    GnssServices::Get().SetWaitError(message);
    return false;
}

// Repeats the status query until the receiver's message contains the given text; ParseData's MSG
// branch compares the two without regard to case and refuses other messages. The outcome is not
// passed on, so InternetLink goes on to return 1 either way.
void G2Leica::WaitForInternet()
{
    SendSentence("$PLEIQ,MSG,0,200,0", -1, kInternetChecks, 1000, CString(L"connected to the internet"));
}

// Sets up a radio for either role. The port, the device on it and the RTK mode must be accepted in
// that order before the channel is dialled. Returns 1 when the dial sentence is acknowledged,
// otherwise 0.
int G2Leica::RadioLink(const structProfileG2& p, int linkCode, const LinkTexts& t)
{
    WaitStatus(IDS_STATUS_RADIO);
    const LcRadioRow* radio = nullptr;
    for (const LcRadioRow& row : kLcRadios)
        if (row.Model == p.Radio.Model)
            radio = &row;
    // An unknown model is refused before the first sentence, so the receiver's settings stay as
    // they were.
    if (!radio) {
        ShowValueError(IDS_VALUE_OUTSIDE, LcNamedValue(L"radio model", p.Radio.Model));
        return 0;
    }
    const std::string name = IsSystem500() ? radio->System500Name : radio->Name;
    const std::string rtkPort = IsGps900() ? "0" : t.Port;
    // The station number fills two fields here; the modem links send it once and leave the next
    // field empty.
    const std::string station = t.Station + "," + t.Station;
    const std::string rtk = linkCode == 1
                                ? "$PLEIS,RTK,1," + t.Format + "," + rtkPort + "," + station + ",0,0," + t.Message + ",1"
                                : "$PLEIS,RTK,0," + t.Format + "," + rtkPort + "," + station + ",0,0," + t.Message +
                                      "," + t.Position;
    // The || chain stops at the first sentence that fails, so nothing is sent on top of a step the
    // receiver did not take.
    if (!LcSendCounted(*this, "$PLEIS,NET,100," + t.Port + ",0,0") ||
        !LcSendCounted(*this, "$PLEIS,DPM,101," + name + "," + t.Port) || !LcSendCounted(*this, rtk))
        return 0;
    char channel[16];
    std::snprintf(channel, sizeof channel, "%d", p.Radio.Channel);
    // Unlike a data call, a radio is dialled for a reference as well, since this sentence also
    // carries the channel.
    return SendDial("$PLEIS,DCT," + t.Port + "," + name + ",1," + channel) ? 1 : 0;
}

// Sets up a call through the modem. The caller must have checked that the profile's modem subtype
// is in the table, because the row is used here without a null test.
int G2Leica::DataCallLink(const structProfileG2& p, int linkCode, const LinkTexts& t)
{
    const LcModemRow* modem = LcFindModem(p.Mobile.ModelSubType);
    const char* rate = LcTextOf(kLcDataRates, p.GSM.DataRate);
    const std::string number = p.Mobile.DialNumber;
    // Only a rover dials, so the rate and the number are checked for a rover alone, and before any
    // sentence changes the receiver.
    if (linkCode == 1) {
        if (!rate) {
            ShowValueError(IDS_VALUE_OUTSIDE, LcNamedValue(L"data rate", p.GSM.DataRate));
            return 0;
        }
        if (!CheckFieldValue(number, IDS_FIELD_DIAL_NUMBER))
            return 0;
    }
    const std::string station = t.Station;
    const std::string rtk = linkCode == 1
                                ? "$PLEIS,RTK,1," + t.Format + "," + t.Port + "," + station + ",,0,0," + t.Message + ",1"
                                : "$PLEIS,RTK,0," + t.Format + "," + t.Port + "," + station + ",,0,0," + t.Message +
                                      "," + t.Position;
    if (!LcSendCounted(*this, "$PLEIS,NET,100," + t.Port + ",0,0") ||
        !LcSendCounted(*this, "$PLEIS,DPM,101," + std::string(modem->Name) + "," + t.Port) || !LcSendCounted(*this, rtk))
        return 0;
    // A reference waits to be called: its work is done once the RTK sentence is accepted.
    if (linkCode != 1)
        return 1;
    // The rate was checked above and can be joined directly; protocol and element were not, so
    // LcOr turns an unlisted value into an empty field.
    const std::string dial = "$PLEIS,DCT," + t.Port + "," + modem->Name + "," + modem->Type + "," + number + "," +
                             LcOr(LcTextOf(kLcProtocols, p.GSM.Protocol)) + ",0," + rate + "," +
                             LcOr(LcTextOf(kLcElements, p.GSM.Element)) + ",1";
    return SendDial(dial) ? 1 : 0;
}

// Brings a rover online through the modem, to a TCP server (modemMode 4) or an NTRIP caster (any
// other mode). TCP is switched on here completely; for NTRIP the RTK sentence and the switch-on
// are left to ConnectNtrip, once a mount point is known.
int G2Leica::InternetLink(const structProfileG2& p, int modemMode, const LinkTexts& t, const std::string& modemName)
{
    const std::string gsmUser = p.GSM.Username, gsmPassword = p.GSM.Password, apn = p.GSM.APN;
    // All user texts are checked before the first sentence, because a comma or "*" inside one
    // would shift the fields behind it.
    if (!CheckFieldValue(gsmUser, IDS_FIELD_GSM_USER) || !CheckFieldValue(gsmPassword, IDS_FIELD_GSM_PASSWORD) ||
        !CheckFieldValue(apn, IDS_FIELD_APN))
        return 0;
    const bool tcp = modemMode == 4;
    const std::string address = tcp ? p.Network.IPAddress : p.NTRIP.IPAddress;
    const int port = tcp ? p.Network.Port : p.NTRIP.Port;
    const std::string user = tcp ? p.Network.Username : p.NTRIP.Username;
    const std::string password = tcp ? p.Network.Password : p.NTRIP.Password;
    if (!CheckFieldValue(address, IDS_FIELD_ADDRESS) ||
        !CheckFieldValue(user, tcp ? IDS_FIELD_SERVER_USER : IDS_FIELD_NTRIP_USER) ||
        !CheckFieldValue(password, tcp ? IDS_FIELD_SERVER_PASSWORD : IDS_FIELD_NTRIP_PASSWORD))
        return 0;
    char portText[16];
    std::snprintf(portText, sizeof portText, "%d", port);
    // The second sentence holds the modem account's password, hence the secret flag.
    if (!LcSendCounted(*this, "$PLEIS,DPM,112," + modemName + "," + t.Port) ||
        !LcSendCounted(*this, "$PLEIS,NET,100," + t.Port + ",1,0," + gsmUser + "," + gsmPassword, -1, true))
        return 0;
    // The APN sentence's answer does not count: some modems refuse an APN
    // they already hold.
    SendSentence("$PLEIS,NET,101," + modemName + ",1,0,,," + apn + ",0,0");
    if (tcp) {
        // Either text alone is enough to send an account. With both empty the single field "0"
        // replaces the three fields "1", user and password, and the sentence is no longer treated
        // as secret.
        const bool account = !user.empty() || !password.empty();
        const std::string server = account ? "1," + user + "," + password : "0";
        if (!LcSendCounted(*this, "$PLEIS,NET,102,5,0,0") ||
            !LcSendCounted(*this, "$PLEIS,PRT,5,2,0," + address + "," + portText + ",0") ||
            !LcSendCounted(*this,
                         "$PLEIS,RTK,11," + t.Format + ",5," + t.Station + ",,0," + t.PortType + "," + t.Message +
                             ",1," + LcOr(LcTextOf(kLcNetworks, p.Correction.Network)) + "," + server + ",0",
                         -1, account) ||
            !LcSendCounted(*this, "$PLEIS,CTL,128,1"))
            return 0;
    } else {
        // "temp" holds the mount point's place until one is chosen.
        if (!LcSendCounted(*this, "$PLEIS,NET,102,5,2,0,temp," + password + "," + user, -1, true) ||
            !LcSendCounted(*this, "$PLEIS,PRT,5,2,0," + address + "," + portText + ",0"))
            return 0;
    }
    WaitForInternet();
    return 1;
}

// Runs the whole set-up for the profile's correction link, with mode 1 for a rover and 2 for a
// reference. Failures only set the result and never return early, because the data output and the
// inactivity notices switched off at the top must be switched on again at the end.
int G2Leica::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    // The notices are off while the output is stopped, since the silence is then intended.
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    int result = 1;
    const int link = p.Correction.Mode;
    bool reference = false;   // step 6 (the reference's POB) follows
    if (link != LINK_NONE) {
        LinkTexts t;
        const bool ownLink = link == LINK_RADIO || link == LINK_GSM;
        if (!PrepareLinkTexts(p, mode, t)) {
            result = 0;
        } else if (ownLink && t.Port.empty()) {
            // The receiver's radio and modem are addressed by their port.
            ShowValueError(IDS_VALUE_OUTSIDE, LcNamedValue(L"receiver port", p.Correction.Port.Port));
            result = 0;
        } else if (link == LINK_RADIO) {
            result = RadioLink(p, mode, t);
            reference = result == 1;
        } else if (link == LINK_GSM) {
            WaitStatus(IDS_STATUS_MODEM);
            const LcModemRow* modem = LcFindModem(p.Mobile.ModelSubType);
            const int modemMode = p.Mobile.Mode;
            if (!modem) {
                ShowValueError(IDS_VALUE_OUTSIDE, LcNamedValue(L"modem type", p.Mobile.ModelSubType));
                result = 0;
            } else if (modemMode == 2) {
                result = DataCallLink(p, mode, t);
                reference = result == 1;
            } else if (modemMode == 4 || modemMode == 8) {
                // The modem's internet serves a rover only.
                result = mode == 1 ? InternetLink(p, modemMode, t, modem->Name) : 0;
            } else {
                // Other modem modes send no link sentences; only the reference's POB may follow.
                reference = true;
            }
        } else {
            // A link that is neither radio nor modem has nothing to set up on the receiver's
            // ports, so an empty port text is accepted for it.
            reference = true;
        }
    }
    // POB is sent last, and only after the link itself succeeded.
    if (reference && mode == 2 && !LcSendCounted(*this, "$PLEIS,POB"))
        result = 0;
    StartDataOutput();
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return result;
}

// Ends RTK first and then releases the correction port. The result is the verdict on the first
// sentence alone.
int G2Leica::StopDataLink()
{
    const int result = SendSentence("$PLEIS,RTK,2");
    SetDynamics(1, 1);
    const std::string port = GetCorrectionPortText();
    // The port text is empty when the last link had no known port, and then there is nothing to
    // release.
    if (!port.empty())
        SendSentence("$PLEIS,NET,100," + port + ",0,0", 20);
    m_DataLinkSetUp = 0;
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Leica::SetRoverMode(int format)
{
    (void)format;
    SendSentence("$PLEIS,RTK,2");
    SendSentence("$PLEIS,POE,RTK,0,0");
    return 1;
}

// Fetches the caster's mount point names and, with argument 1, the details of each. The replies
// don't come back through this method: ParseData writes them into m_SourceTable while SendSentence
// waits.
int G2Leica::GetNtripSourceTable(int argument)
{
    StopDataOutput();
    int result = SendSentence("$PLEIQ,NET,0,200,103", 20) == VERDICT_ACK ? 1 : 0;
    if (result == 1 && argument == 1) {
        // The names are copied first because each detail reply updates m_SourceTable during the
        // loop below.
        std::vector<std::string> names;
        for (int i = 0; i < m_SourceTable.GetCount(); ++i) {
            std::string name;
            for (const wchar_t c : std::wstring(m_SourceTable.GetAt(i)->m_Mountpoint.GetString()))
                name.push_back(static_cast<char>(c & 0xFF));
            names.push_back(name);
        }
        int asked = 0;
        // The counter is a member, so the progress can be read from outside the loop.
        for (m_SourceTableIndex = 0; m_SourceTableIndex < static_cast<int>(names.size()); ++m_SourceTableIndex) {
            const std::string& name = names[static_cast<std::size_t>(m_SourceTableIndex)];
            // A caster's name that could break the sentence is not asked for.
            if (!leica::IsSentenceFieldValue(name)) {
                result = 0;
                continue;
            }
            // Counts the names really asked for, so the pauses come before the 11th, the 21st and
            // so on, however many were skipped.
            if (asked > 0 && asked % 10 == 0)
                Pause(kSourceTablePauseMs);
            ++asked;
            // A failed query ends the loop, whereas a skipped name only turns the result to 0.
            if (SendSentence("$PLEIQ,NET,0,200,104," + name, 20) != VERDICT_ACK) {
                result = 0;
                break;
            }
        }
    }
    StartDataOutput();
    return result;
}

// Switches the caster connection to another mount point, or just off when the mount point is null
// or empty. SetupDataLink must have run before, since the format, station and port texts come from
// it.
int G2Leica::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    (void)sendNmea;
    std::string mount;
    for (const wchar_t* c = mountPoint; c && *c; ++c)
        mount.push_back(static_cast<char>(*c & 0xFF));
    if (mount.empty())
        return SendSentence("$PLEIS,CTL,128,0") == VERDICT_ACK ? 1 : 0;
    const auto profile = Profile();
    const std::string user = profile->NTRIP.Username, password = profile->NTRIP.Password;
    if (!CheckFieldValue(mount, IDS_FIELD_MOUNT_POINT) || !CheckFieldValue(user, IDS_FIELD_NTRIP_USER) ||
        !CheckFieldValue(password, IDS_FIELD_NTRIP_PASSWORD))
        return 0;
    std::string rtkFormat, station, portType, message;
    {
        // Copies the texts so that the lock is not held while the sentences below wait for their
        // answers.
        std::lock_guard<std::mutex> lock(m_StateLock);
        rtkFormat = m_RtkFormat;
        station = m_StationId;
        portType = m_RtkPortType;
        message = m_RtkMessage;
    }
    // The connection is switched off, given the mount point and the RTK settings, and switched on
    // again last, so it never starts with half of the new settings. The RTK sentence has the
    // layout of InternetLink's TCP one, with the network fixed to "1" and no server account.
    if (SendSentence("$PLEIS,CTL,128,0") != VERDICT_ACK ||
        SendSentence("$PLEIS,NET,102,5,2,0," + mount + "," + password + "," + user, -1, 1, 1000, CString(), true) !=
            VERDICT_ACK ||
        SendSentence("$PLEIS,RTK,11," + rtkFormat + ",5," + station + ",,0," + portType + "," + message + ",1,1,0,0") !=
            VERDICT_ACK ||
        SendSentence("$PLEIS,CTL,128,1") != VERDICT_ACK)
        return 0;
    return 1;
}
