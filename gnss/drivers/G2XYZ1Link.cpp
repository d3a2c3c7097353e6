// The SET/GET receivers' correction link: external or internal radio (read
// and written for the radio dialog), the receiver's modem with NTRIP, or the
// controller's internet through the receiver's Bluetooth port; rover and
// reference station; the caster's mount points through the receiver.
#include "G2XYZ1.h"

#include "G2CHC.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <string>

namespace {

// Correction.Mode in the profile is compared with these values. StoreGetValue adds the bits 2, 4,
// 8 and 0x400 to the model's LinkModes when "GET,FEATURES" lists the matching link, so both places
// must keep the same numbers.
enum : int { XYZ1_LINK_EXTERNAL = 2, XYZ1_LINK_RADIO = 4, XYZ1_LINK_MODEM = 8, XYZ1_LINK_INTERNET = 0x400,
             XYZ1_LINK_ROVER = 0x4000 };
enum : UINT { IDS_XYZ1_SETTING_FORMAT = 15150, IDS_XYZ1_NO_BASE_POSITION = 76720 };

// Takes the profile's UTF-8 texts to CString; a null pointer gives an empty text, which lets
// NetworkSettings pass on its optional mount point unchecked.
CString Xyz1Text(const char* utf8) { return CString::FromUtf8(utf8 ? utf8 : ""); }

}   // namespace

int G2XYZ1::SetMode(const char* word)
{
    // The query is needed each time: a "#SET" reply is only judged and never stored, so m_ModeText
    // changes through "#GET,MODE" alone. Mind the results: SendLine gives 0 for success, this
    // method 1.
    if (SendLine("GET,MODE") != 0)
        return 0;
    if (GetModeText() == CString::FromLatin1(word))
        return 1;
    const std::string line = std::string("SET,MODE,") + word;
    return SendLine(line.c_str()) == 0 ? 1 : 0;
}

// Returns the number of failures, 0 or 1, so that SetupDataLink can add it up. It compares with
// the text of the last "GET,DATALINK", which the caller must have sent just before; after
// "SET,DATALINK,NONE" the text still names the former link.
int G2XYZ1::LinkCommand(const char* word)
{
    // Sent only when the receiver is on another link.
    if (GetDataLinkText() == CString::FromLatin1(word))
        return 0;
    const std::string line = std::string("SET,DATALINK,") + word;
    return SendLine(line.c_str()) != 0 ? 1 : 0;
}

// The reply fills m_RadioConfig in StoreGetValue before the verdict is given, so the lists are
// ready when this returns 0.
int G2XYZ1::ReadRadio() { return SendLine("GET,RADIO") != 0 ? 1 : 0; }

int G2XYZ1::WriteRadio()
{
    const G2DataRadioConfig& radio = m_RadioConfig;
    char line[96];
    // Channel 3 with protocol 5 and high power gives "SET,RADIO,3,5,HIGH". The channel number is
    // the entry's place in the receiver's own frequency list, as StoreGetValue numbered it.
    std::snprintf(line, sizeof line, "SET,RADIO,%d,%d,%s", radio.GetSelectedChannel(),
                  radio.m_Protocols.GetSelectedValue(-1), radio.m_Powers.GetSelectedValue(0) != 0 ? "HIGH" : "LOW");
    return SendLine(line) != 0 ? 1 : 0;
}

// Returns 0 when the receiver accepted the settings, like SendLine. A null mount point leaves its
// field out of the command, while an empty one still sends an empty field, which moves the user
// name and all after it by one place.
int G2XYZ1::NetworkSettings(const char* mountPoint)
{
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    const CString host = Xyz1Text(p.NTRIP.IPAddress), user = Xyz1Text(p.NTRIP.Username),
                  password = Xyz1Text(p.NTRIP.Password), apn = Xyz1Text(p.GSM.APN),
                  apnUser = Xyz1Text(p.GSM.Username), apnPassword = Xyz1Text(p.GSM.Password),
                  mount = Xyz1Text(mountPoint);
    // Each text stands in a field of the command: one that would break the
    // line is refused, naming its field, before anything is sent.
    if (!CheckCommandFields({{host, IDS_CMDFIELD_CASTER_HOST},
                             {mount, IDS_CMDFIELD_MOUNT},
                             {user, IDS_CMDFIELD_CASTER_USER},
                             {password, IDS_CMDFIELD_CASTER_PASSWORD},
                             {apn, IDS_CMDFIELD_APN},
                             {apnUser, IDS_CMDFIELD_APN_USER},
                             {apnPassword, IDS_CMDFIELD_APN_PASSWORD}}))
        return VERDICT_REFUSED;
    std::string line = "SET,NETWORK,NTRIP," + host.ToUtf8() + "," + std::to_string(int(p.NTRIP.Port)) + ",";
    if (mountPoint)
        line += mount.ToUtf8() + ",";
    line += user.ToUtf8() + "," + password.ToUtf8() + "," + apn.ToUtf8() + "," + apnUser.ToUtf8() + "," +
            apnPassword.ToUtf8();
    return SendLine(line.c_str(), true);
}

int G2XYZ1::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    // The output is stopped while the link is changed and the inactivity notices are off with it,
    // since the silence is intended. Every path below runs on to the restart at the end, so do not
    // return early from here.
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    // Refreshes the link text LinkCommand compares with; without an answer nothing is changed at
    // all.
    int errors = SendLine("GET,DATALINK") != 0 ? 1 : 0;
    if (errors == 0) {
        switch (p.Correction.Mode) {
        case XYZ1_LINK_EXTERNAL: {
            errors = LinkCommand("EXTEND");
            char line[48];
            std::snprintf(line, sizeof line, "SET,EXTEND,%d", p.Correction.Port.Baud);
            errors += SendLine(line) != 0 ? 1 : 0;
            break;
        }
        case XYZ1_LINK_RADIO:
            errors = LinkCommand("RADIO");
            // Modes 3 and 4 only read or write the radio's settings; modes 1 and 2 go on below to
            // set up a rover or a base.
            if (errors == 0 && mode == 3)
                errors = ReadRadio();
            else if (errors == 0 && mode == 4)
                errors = WriteRadio();
            break;
        case XYZ1_LINK_MODEM:
            errors = LinkCommand("NETWORK");
            // No mount point is known yet at this step: ConnectNtrip sends the settings again with
            // one.
            errors += NetworkSettings(nullptr) != 0 ? 1 : 0;
            break;
        case XYZ1_LINK_INTERNET: {
            // The receiver takes its corrections from the Bluetooth port here, and m_Internet, set
            // to relay mode first, brings them from the network.
            errors = LinkCommand("BLUETOOTH");
            m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
            if (p.Internet.Mode == 4) {
                const auto& net = p.Network;
                if (m_Internet.SetTcpClient(net.IPAddress, net.Port, net.Username, net.Password, net.NMEA) != 1 ||
                    m_Internet.Start(4) != 1)
                    ++errors;
            } else if (p.Internet.Mode == 8) {
                if (m_Internet.GetSourceTable(p.NTRIP.IPAddress, p.NTRIP.Port, &m_SourceTable, nullptr, nullptr) != 1)
                    ++errors;
            }
            break;
        }
        default:
            break;
        }
        // The receiver's role is set only over a link that was accepted, as errors is still 0
        // here.
        if (errors == 0 && (mode == 1 || mode == 2)) {
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_XYZ1_SETTING_FORMAT)));
            const ProfileReference& r = p.Reference;
            const int set = mode == 1 ? SetRoverMode(p.Correction.Message)
                                      : SetBaseMode(r.Latitude, r.Longitude, r.Height, r.ID, p.Correction.Message);
            if (set != 1)
                errors = 1;
            errors += SendLine("SAVECONFIG") != 0 ? 1 : 0;
        }
    }
    StartDataOutput();
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return errors == 0 ? 1 : 0;
}

int G2XYZ1::StopDataLink()
{
    // Only this command decides the result; the internet link is closed and the flag cleared even
    // when the receiver refuses.
    const int passed = SendLine("SET,DATALINK,NONE");
    m_Internet.Close();
    m_DataLinkSetUp = 0;
    CommitPosition(0, 0);
    return passed == 0 ? 1 : 0;
}

int G2XYZ1::SetRoverMode(int format)
{
    (void)format;
    const int mode = SetMode("ROVER");
    char line[48];
    // An elevation mask of 10 gives "SET,ROVER,10,60". It is sent even if the mode change failed,
    // but the result is 1 only when both passed.
    std::snprintf(line, sizeof line, "SET,ROVER,%d,60", GetElevationMask());
    const int rover = SendLine(line);
    return mode == 1 && rover == 0 ? 1 : 0;
}

int G2XYZ1::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const int mode = SetMode("BASE");
    const double antenna = AntennaHeightOf(1);
    const char* word = nullptr;
    // The format comes from the profile, not from the parameter, which is ignored.
    switch (Profile()->Correction.Message) {
    case 1: word = "RTCM23"; break;
    case 2: word = "RTCM30"; break;
    case 0x2000: word = "RTCM32"; break;
    default: break;
    }
    // A format the command has no word for fails without a command.
    if (!word)
        return 0;
    char line[192];
    // Longitude stands before latitude, and the antenna height is added because the receiver works
    // with the height of its antenna: a mark at 100.0 under an antenna height of 2.0 is sent as
    // 102.0000. ParseBestPos subtracts the same AntennaHeightOf(1) on the way back.
    std::snprintf(line, sizeof line, "SET,BASE,%d,%d,0,%.9f|%.9f|%.4f,%s,REPEAT", stationId, GetElevationMask(),
                  longitude, latitude, height + antenna, word);
    const int base = SendLine(line);
    return mode == 1 && base == 0 ? 1 : 0;
}

int G2XYZ1::GetBasePosition(double& latitude, double& longitude, double& height)
{
    // The receiver answers no query with its reference position, so asking
    // would only wait out the reply time: the operation fails at once and
    // says why.
    (void)latitude;
    (void)longitude;
    (void)height;
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        // Emptied so that no reference position of an earlier time can be taken for an answer.
        m_Reference.Clear();
    }
    GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_XYZ1_NO_BASE_POSITION)));
    return 0;
}

int G2XYZ1::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    switch (p.Correction.Mode) {
    case XYZ1_LINK_MODEM: {
        // A list already held is used again without asking; the caster is queried only while the
        // table is empty.
        if (m_SourceTable.GetCount() > 0)
            return 1;
        const CString host = Xyz1Text(p.NTRIP.IPAddress), user = Xyz1Text(p.NTRIP.Username),
                      password = Xyz1Text(p.NTRIP.Password);
        if (!CheckCommandFields({{host, IDS_CMDFIELD_CASTER_HOST},
                                 {user, IDS_CMDFIELD_CASTER_USER},
                                 {password, IDS_CMDFIELD_CASTER_PASSWORD}}))
            return 0;
        const std::string line = "GET,MOUNTPOINTLIST," + host.ToUtf8() + "," + std::to_string(int(p.NTRIP.Port)) +
                                 "," + user.ToUtf8() + "," + password.ToUtf8();
        // Sent with its own tries and time-out instead of SendLine's defaults, and traced masked
        // because the line carries the password. StoreGetValue fills m_SourceTable from the reply.
        return SendCommandLine(*this, line.c_str(), 0, 10, 5, 10000, true) == 0 ? 1 : 0;
    }
    case XYZ1_LINK_INTERNET:
        return ChcGetNtripSourceTable(*this);
    case XYZ1_LINK_ROVER:
        StopDataOutput();
        StartDataOutput();
        return 1;
    default:
        return 1;
    }
}

int G2XYZ1::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const int link = Profile()->Correction.Mode;
    if (link == XYZ1_LINK_INTERNET)
        return ChcConnectNtrip(*this, mountPoint, sendNmea);
    if (link != XYZ1_LINK_MODEM)
        return 1;
    const std::string mount = CString(mountPoint ? mountPoint : L"").ToUtf8();
    // The settings are saved only once the receiver has accepted them; a refused field or command
    // ends here with 0.
    if (NetworkSettings(mount.c_str()) != 0)
        return 0;
    return SendLine("SAVECONFIG") == 0 ? 1 : 0;
}
