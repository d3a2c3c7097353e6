// The ComViz correction link: the receiver's data port, its internal radio,
// its GSM modem (data call, NTRIP client, net server) or the controller's
// internet; rover and reference-station modes; corrections forwarded in
// "VD" frames.
#include "G2ComViz.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT IDS_READING_RADIO = 15143;
constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_TESTING_INTERNET = 72101;
constexpr UINT IDS_STARTING_NTRIP_SERVER = 72102;

// These waits are in milliseconds and go to Pause between steps. The source table limit below has
// no such suffix: it is passed to SendLine as a command timeout, not to Pause.
constexpr DWORD kRadioSwitchWaitMs = 10000;
constexpr DWORD kCorsDisconnectWaitMs = 8000;
constexpr DWORD kRadioWriteWaitMs = 6000;
constexpr DWORD kDialWaitMs = 5000;
constexpr DWORD kRadioSettleWaitMs = 3000;
constexpr DWORD kCorrectionGapMs = 50;
constexpr int kSourceTableTimeout = 120;

// The whole text, a zero character in it kept (and then refused).
std::string Utf8(const CString& text)
{
    return vl::enc::ToUtf8(std::wstring(text.GetString(), std::size_t(text.GetLength())));
}

// The running application decides first. Without one the profile's Mode is used, and without a
// profile the answer is 4, so the function always gives a number. SetupRadioLink only asks whether
// that number is 16.
int InstrumentKind(const std::shared_ptr<const structProfileG2>& profile)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : (profile ? profile->Mode : 4);
}

void Status(UINT textId)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(textId)));
}

}   // namespace

// ---- Radio ----

bool G2ComViz::SendRadioSetting(int modeDigit)
{
    // Frequency, protocol and power come from m_RadioConfig, which ReadBoardFrame fills from the
    // radio's own reply, so only the mode digit is chosen here. The caller must make sure that a
    // reading, or the user's edit of it, is in place first.
    const G2DataRadioConfig& radio = m_RadioConfig;
    char text[64];
    // The stored value is a hundred times the number the radio exchanges, and ReadBoardFrame
    // multiplies by the same hundred. A value of 450000000 is written as 4500000, which fills the
    // seven places exactly; a smaller number would be padded with spaces on the left. The mode,
    // protocol and power digits follow without separators.
    std::snprintf(text, sizeof text, "$$0000A%7.0f%1d%1d%1d", radio.m_StartValue * 0.01, modeDigit,
                  radio.m_Protocols.GetSelectedValue(3), radio.m_Powers.GetSelectedValue(0));
    return SendLine(RadioLine(text).c_str()) == 0;
}

// Type 3 only reads the radio's settings and type 4 only writes them. Other types read, write the
// same settings back with a new mode digit, and then put the radio port into interface mode. False
// means the read failed; a refused write is only counted in failures, so the caller has to look at
// both.
bool G2ComViz::SetupRadioLink(int type, int& failures)
{
    const std::string read = RadioLine("$$00118readpara");
    const auto readRadio = [&] {
        if (SendLine(read.c_str(), -1, 4) != 0) {
            ++failures;
            return false;
        }
        return true;
    };
    if (type == 3) {
        Status(IDS_READING_RADIO);
        return readRadio();
    }
    if (type == 4) {
        Status(IDS_WRITING_RADIO);
        if (!SendRadioSetting(InstrumentKind(Profile()) == 16 ? 0 : 1))
            ++failures;
        return true;
    }
    // The read must come before the write: it refreshes m_RadioConfig, which SendRadioSetting
    // sends back. After a failed read nothing is written, so old or empty settings can't overwrite
    // those in the radio.
    if (!readRadio())
        return false;
    Pause(kRadioWriteWaitMs);
    // Type 2, the reference station, writes mode digit 0, and the rover writes 1. The two pauses
    // keep the write apart from the read before it and from the port command after it.
    if (!SendRadioSetting(type == 2 ? 0 : 1))
        ++failures;
    Pause(kRadioSettleWaitMs);
    SentF(failures, "interfacemode %s auto auto on", m_DataLinkPort.c_str());
    if (type == 1) {
        Sent("unlogall com1", failures);
        // The results of these two commands are ignored, unlike the one for com1 above, so a board
        // that refuses them doesn't fail the setup.
        SendLine("unlogall radio");
        SendLine("unlogall gprs");
    }
    return true;
}

// ---- GSM modem ----

bool G2ComViz::SetupModemLink(int type, int& failures, bool& modeStep)
{
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    const bool base = type == 2;
    const std::string apn = Utf8(ProfileText(net.GSM.APN)), user = Utf8(ProfileText(net.GSM.Username)), password = Utf8(ProfileText(net.GSM.Password));
    // All three values are checked before any of them is joined into the command, because they are
    // separated only by spaces there. A refused value sends nothing and counts as one failure.
    const auto setGprs = [&] {
        if (!ValueAllowed(apn) || !ValueAllowed(user) || !ValueAllowed(password)) {
            ++failures;
            return false;
        }
        const std::string line = "tst setgprs " + apn + " " + user + " " + password;
        Sent(line.c_str(), failures, -1, true);
        return true;
    };
    switch (profile->Mobile.Mode) {
    case 2: {
        const std::string number = Utf8(ProfileText(net.Network.IPAddress));
        Sent("set datalink radio off", failures);
        Sent("set datalink gprs on", failures);
        Sent("tst connect com2 gprs", failures);
        // The reference station waits for a call, so its corrections will be logged to the gprs
        // port. The rover dials the number, which is taken from the profile's IPAddress field, and
        // is then given five seconds before the rover commands follow.
        if (base) {
            m_DataLinkPort = "gprs";
            Sent("set datalink gsm Server", failures);
        } else {
            Sent("interfacemode gprs auto auto on", failures);
            if (!ValueAllowed(number)) {
                ++failures;
                return false;
            }
            if (!SentF(failures, "set datalink gsm Client %s", number.c_str()))
                return false;
            Pause(kDialWaitMs);
        }
        // Asks SetupDataLink to go on to SetRoverMode or SetBaseMode, which it does only if no
        // failure was counted.
        modeStep = true;
        return true;
    }
    case 8:
        for (const char* line : {"unlogall com1", "unlogall radio", "unlogall gprs", "set datalink radio off",
                                 "set datalink gprs on", "tst connect com2 gprs"})
            Sent(line, failures);
        if (!setGprs())
            return false;
        Sent("interfacemode gprs auto auto on", failures);
        Status(IDS_TESTING_INTERNET);
        // GetNtripSourceTable returns at once when the table already has entries. Without this
        // clearing, a new setup would accept the list of an earlier caster and never test the
        // connection.
        m_SourceTable.RemoveAll();
        if (GetNtripSourceTable(0) != 1)
            ++failures;
        // modeStep stays false here because the mount point is still to be chosen; ConnectNtrip
        // sets the rover mode itself once it is known.
        return true;
    case 2048: {
        // While this flag is 1, Acknowledges lets a plain "OK!" answer the "cors param" and "tst
        // setcors" commands. It has to be back at 0 before a source table is requested, so this
        // case has no return between setting and clearing it.
        m_NetServerSetup = 1;
        Sent("set datalink radio off", failures);
        Sent("set datalink gprs on", failures);
        Sent("tst connect com2 gprs", failures);
        const std::string host = Utf8(ProfileText(net.Network.IPAddress));
        const std::string station = profile->Reference.ID >= 0 ? std::to_string(profile->Reference.ID) : "";
        // The checks stop at the first refusal. If setGprs failed, its failure is counted again
        // below, which does no harm because failures is only compared with zero.
        bool ok = setGprs() && ValueAllowed(host) && ValueAllowed(m_SerialText) &&
                  ValueAllowed(station);
        if (!ok) {
            ++failures;
        } else if (base) {
            SentF(failures, "set datalink gprs cors param %s %s %d TCP Server", apn.c_str(), host.c_str(),
                  net.Network.Port);
            const char* serial = m_SerialText.c_str();
            SentF(failures, "set datalink gprs cors srctable %s %s %s", serial, serial, serial);
            m_DataLinkPort = "gprs";
            // Model index 4 sends its corrections through com2 instead of gprs. Logs on both ports
            // are stopped first, and SetBaseMode then uses the name left in m_DataLinkPort.
            if (m_ModelIndex.load() == 4) {
                m_DataLinkPort = "com2";
                Sent("unlogall gprs", failures);
                Sent("unlogall com2", failures);
            }
            modeStep = true;
        } else {
            SentF(failures, "tst setcors %s %d %s %s", host.c_str(), net.Network.Port, m_SerialText.c_str(),
                  m_SerialText.c_str());
            SentF(failures, "tst setcorsmp %s client", station.c_str());
            Sent("interfacemode gprs auto auto on", failures);
            m_DataLinkPort = "gprs";
        }
        m_NetServerSetup = 0;
        return ok;
    }
    default:
        return true;
    }
}

// ---- Controller internet ----

bool G2ComViz::SetupInternetLink(int& failures, bool& modeStep)
{
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    const GNSSModelRecord& model = Model();
    // The LinkModes bits tell which links the board has: 4 for the radio and 8 for the modem. Only
    // links that exist are switched off, so a board without them isn't sent commands it would
    // refuse.
    if (model.LinkModes & 4)
        Sent("set datalink radio off", failures);
    if (model.LinkModes & 8)
        Sent("set datalink gprs off", failures);
    Status(IDS_TESTING_INTERNET);
    switch (net.Internet.Mode) {
    case 16:
        Status(IDS_STARTING_NTRIP_SERVER);
        // The reference station's corrections leave the board on com1 and the controller relays
        // them to the caster. The baud rate sent to the board and the one given to SetLinkOptions
        // must be the same, so both are taken from Correction.Port.
        m_DataLinkPort = "com1";
        SentF(failures, "com com1 %d", profile->Correction.Port.Baud);
        m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
        m_Internet.SetLinkOptions(net.Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
        // Start is reached only if the server settings were accepted. Either failure leaves
        // modeStep false, so no base commands are sent for a relay that isn't running.
        if (!m_Internet.SetNtripServer(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                       Utf8(profile->NTRIP.CasterMountpoint).c_str(),
                                       Utf8(ProfileText(net.NTRIP.Password)).c_str()) ||
            m_Internet.Start(16) != 1) {
            ++failures;
            return false;
        }
        modeStep = true;
        return true;
    // This case only fetches the source table. The stream is started later by ConnectNtrip, so
    // modeStep stays false.
    case 8:
        Status(IDS_TESTING_INTERNET);
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
        if (m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                      &m_SourceTable, nullptr, nullptr) != 1) {
            ++failures;
            return false;
        }
        return true;
    case 4:
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
        m_Internet.SetTcpClient(Utf8(ProfileText(net.Network.IPAddress)).c_str(), static_cast<unsigned short>(net.Network.Port),
                                Utf8(ProfileText(net.Network.Username)).c_str(), Utf8(ProfileText(net.Network.Password)).c_str(), net.Network.NMEA);
        if (m_Internet.Start(4) != 1) {
            ++failures;
            return false;
        }
        modeStep = true;
        return true;
    default:
        return true;
    }
}

// ---- Link operations ----

int G2ComViz::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    // Type 1 sets up a rover and type 2 a reference station; with the internal radio, 3 reads and
    // 4 writes its settings. Output and inactivity notices are held back during the commands and
    // restored at the end, so any new path should reach the end of the function rather than return
    // early.
    const int type = mode;
    const auto profile = Profile();
    const GNSSModelRecord& model = Model();
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    if (model.LinkModes & 8) {
        SendLine("unlogall gprs");
        StopDataOutput();
    }
    int failures = 0;
    bool modeStep = false;
    switch (profile->Correction.Mode) {
    case 2:
        m_DataLinkPort = "com1";
        SentF(failures, "com com1 %d", profile->Correction.Port.Baud);
        Sent("set datalink radio off", failures);
        Sent("set datalink gprs off", failures);
        modeStep = true;
        break;
    case 4:
        // m_RadioPort was filled when ReadBoardFrame identified the model, so identification has
        // to come before a radio setup. The radio gets ten seconds after being switched on, and it
        // is addressed only if both switching commands succeeded.
        m_DataLinkPort = m_RadioPort;
        Sent("set datalink gprs off", failures);
        Sent("set datalink radio on", failures);
        Pause(kRadioSwitchWaitMs);
        if (failures == 0 && SetupRadioLink(type, failures))
            modeStep = type == 1 || type == 2;
        break;
    case 8:
        SetupModemLink(type, failures, modeStep);
        break;
    case 1024:
        SetupInternetLink(failures, modeStep);
        break;
    default:
        break;
    }
    if (modeStep && failures == 0) {
        if (type == 1) {
            Status(IDS_SETTING_FORMAT);
            if (SetRoverMode(profile->Correction.Message) != 1)
                ++failures;
        } else if (type == 2) {
            Status(IDS_SETTING_FORMAT);
            if (SetBaseMode(profile->Reference.Latitude, profile->Reference.Longitude, profile->Reference.Height, profile->Reference.ID,
                            profile->Correction.Message) != 1)
                ++failures;
        }
    }
    // These steps also run after a failed setup, so that normal output resumes. The caller learns
    // of the failure only from the return value.
    StartDataOutput();
    SetDataLinkSetUp(1);
    m_Port.InactivityNotices = 1;
    return failures == 0 ? 1 : 0;
}

int G2ComViz::StopDataLink()
{
    // The controller's own connection closes first. The modem's correction session is then ended
    // and given eight seconds while the modem is still on, because the commands further down
    // switch it off.
    m_Internet.Close();
    SetDataLinkSetUp(0);
    const GNSSModelRecord& model = Model();
    int failures = 0;
    if (model.LinkModes & 8) {
        Sent("tst setcors disconn", failures);
        Pause(kCorsDisconnectWaitMs);
    }
    if (model.LinkModes & 4)
        Sent("set datalink radio off", failures);
    if (model.LinkModes & 8) {
        Sent("set datalink gprs off", failures);
        Sent("unlogall gprs", failures);
    }
    SendLine("saveconfig");
    return failures == 0 ? 1 : 0;
}

int G2ComViz::SetRoverMode(int format)
{
    (void)format;
    // ReadLine sets this flag when the log list shows a binary log on COM1. It must be cleared
    // before the list is requested, or the result of an earlier listing would be taken for the
    // present one.
    m_Com1BinaryLogs = 0;
    SendLine("fix none");
    // The return value rests on this command alone. Ports are cleared only when the list was
    // answered and showed a binary log on COM1; otherwise running logs stay as they are.
    const bool listed = SendLine("log loglista") == 0;
    if (listed && m_Com1BinaryLogs == 1) {
        SendLine("unlogall com1");
        SendLine("unlogall com2");
    }
    SendLine("rtkobsmode 0");
    SendLine("rtksource auto");
    SendLine("saveconfig");
    return listed ? 1 : 0;
}

int G2ComViz::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    CGPSConfig* config = GetConfig();
    // Set by the link setup that ran before, so this method depends on SetupDataLink having chosen
    // the port. The pointer refers to the member's own text, which must not change while the
    // commands are sent.
    const char* port = m_DataLinkPort.c_str();
    int failures = 0;
    SentF(failures, "unlogall %s", port);
    // The antenna height is added to the given point height: 100.000 with an antenna of 1.800 is
    // sent as 101.800. Without a configuration the height goes out unchanged.
    SentF(failures, "fix position %.10lf %.10lf %.3lf", latitude, longitude,
          height + (config ? config->GetAntennaHeight(1) : 0.0));
    const auto output = [&](std::initializer_list<const char*> formats) {
        for (const char* f : formats) {
            char line[128];
            std::snprintf(line, sizeof line, f, port);
            Sent(line, failures);
        }
    };
    // Each format text must hold exactly one %s, which receives the port. The station number is
    // set for the message family before the first log starts, so the first messages already carry
    // it.
    const auto logs = [&](const char* txid, std::initializer_list<const char*> formats) {
        SentF(failures, "dgpstxid %s %d", txid, stationId);
        output(formats);
    };
    // The message type comes from the profile, not from the format argument. Without a profile or
    // with an unlisted type no correction log is started, yet the fixed position is still sent.
    switch (profile ? profile->Correction.Message : 0) {
    case 1:
        logs("rtcm", {"log %s rtcm3b ontime 15.0"});
        if (profile->Correction.MsgRTCM == 1)
            output({"log %s rtcm1819b ontime 1.0", "log %s rtcm31b ontime 1.0"});
        else if (profile->Correction.MsgRTCM == 2)
            output({"log %s rtcm1b ontime 1.0"});
        else if (profile->Correction.MsgRTCM == 4)
            output({"log %s rtcm1b ontime 1.0", "log %s rtcm1819b ontime 1.0", "log %s rtcm31b ontime 1.0"});
        break;
    case 2:
        logs("rtcmv3", {"log %s rtcm1004b ontime 1", "log %s rtcm1005b ontime 5", "log %s rtcm1012b ontime 1",
                        "log %s rtcm1033b ontime 10"});
        break;
    case 4:
        logs("cmr", {"log %s cmrobsb ontime 1.0", "log %s cmrrefb ontime 10.0"});
        break;
    case 0x20:
        logs("rtcmv3", {"log %s rtcm1074b ontime 2", "log %s rtcm1084b ontime 2", "log %s rtcm1094b ontime 2",
                        "log %s rtcm1124b ontime 2 1", "log %s rtcm1005b ontime 5", "log %s rtcm1033b ontime 10"});
        break;
    case 0x40:
        logs("rtcmv3", {"log %s rtcm1005b ontime 5", "log %s rtcm1033b ontime 10", "log %s rtcm1075b ontime 2",
                        "log %s rtcm1085b ontime 2", "log %s rtcm1095b ontime 2", "log %s rtcm1125b ontime 2 1"});
        break;
    case 0x8000:
        // The number after the period is an offset in seconds. With a period of 3 and offsets 0, 1
        // and 2, the three observation messages go out in different seconds instead of together,
        // which spreads the load on the link.
        logs("rtcmv3", {"log %s rtcm1104b ontime 3", "log %s rtcm1004b ontime 3 1", "log %s rtcm1012b ontime 3 2",
                        "log %s rtcm1005b ontime 5", "log %s rtcm1033b ontime 10"});
        break;
    default:
        break;
    }
    SendLine("saveconfig");
    return failures == 0 ? 1 : 0;
}

int G2ComViz::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    if (profile->Correction.Mode == 8) {
        // Entries already received are reused, and no command is sent. A caller who wants a fresh
        // list has to empty the table first, as SetupModemLink does.
        if (m_SourceTable.GetCount() > 0)
            return 1;
        const std::string apn = Utf8(ProfileText(net.GSM.APN)), host = Utf8(ProfileText(net.NTRIP.IPAddress));
        if (!ValueAllowed(apn) || !ValueAllowed(host))
            return 0;
        char line[512];
        std::snprintf(line, sizeof line, "set datalink gprs cors param %s %s %d TCP Client", apn.c_str(),
                      host.c_str(), net.NTRIP.Port);
        // m_NetServerSetup is 0 here, so Acknowledges doesn't let a bare "OK!" complete this
        // command. The long timeout leaves room for the modem to connect.
        return SendLine(line, kSourceTableTimeout) == 0 ? 1 : 0;
    }
    if (profile->Correction.Mode == 1024)
        return m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                         &m_SourceTable, nullptr, nullptr) == 1
                   ? 1
                   : 0;
    return 1;
}

int G2ComViz::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    // This runs before the stream is connected, and its result is ignored: a rover command that
    // fails doesn't stop the connection attempt.
    SetRoverMode(0);
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    const std::string mount = Utf8(CString(mountPoint ? mountPoint : L""));
    if (profile->Correction.Mode == 8) {
        const std::string user = Utf8(ProfileText(net.NTRIP.Username)), password = Utf8(ProfileText(net.NTRIP.Password));
        if (!ValueAllowed(mount) || !ValueAllowed(user) || !ValueAllowed(password))
            return 0;
        int failures = 0;
        // The old session is dropped before the new mount point and login are sent. Acknowledges
        // tests only the start, "tst setcors disconn", so both this spelling and the shorter one
        // in StopDataLink are recognised.
        Sent("tst setcors disconnect", failures);
        const std::string line = "set datalink gprs cors srctable " + mount + " " + user + " " + password;
        Sent(line.c_str(), failures, -1, true);
        SendLine("saveconfig");
        return failures == 0 ? 1 : 0;
    }
    if (profile->Correction.Mode == 1024) {
        // Earlier clients are removed first, so that a second call replaces the mount point
        // instead of adding another stream beside it.
        m_Internet.RemoveAllNtripClients();
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
        m_Internet.AddNtripClient(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                  mount.c_str(), Utf8(ProfileText(net.NTRIP.Username)).c_str(), Utf8(ProfileText(net.NTRIP.Password)).c_str(),
                                  sendNmea, 1.0, 1, 3, 1);
        return m_Internet.Start(8) == 1 ? 1 : 0;
    }
    return 1;
}

int G2ComViz::DefaultAntennaId()
{
    return Rover() ? 101 : 0;
}

int G2ComViz::WriteCorrections(const void* bytes, int length)
{
    const BYTE* data = static_cast<const BYTE*>(bytes);
    // The pause falls between chunks, not before the first. A length of two full chunks plus 10
    // bytes gives three frames, the last with 10 bytes, and two pauses of 50 ms. Null data or a
    // length of zero or less sends nothing and still returns 1.
    for (int at = 0; data && at < length; at += kMaxCorrectionChunk) {
        if (at > 0)
            Pause(kCorrectionGapMs);
        const int n = std::min(kMaxCorrectionChunk, length - at);
        const std::vector<BYTE> frame = BuildFrame("VD", data + at, n);
        WriteData(frame.data(), int(frame.size()));
    }
    return 1;
}
