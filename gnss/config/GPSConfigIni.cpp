// Profiles from the GNSS groups of the old program settings file
// "Tessar.ini" (taken once), and the sample profiles of a settings reset.
#include "GPSConfig.h"

#include "ConfigIni.h"
#include "G2CorrectionServerList.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

namespace {

enum : UINT {
    IDS_DEMO_PROFILE = 16542,
    IDS_DGPS_TOLERANCE = 26521,
};

// The keys of one old profile group, read into a profile. A key that is
// missing or does not read as its kind leaves the field as it is, unless a
// rule of its own says otherwise.
class IniGroup {
public:
    IniGroup(LPCTSTR group, std::vector<std::string>* overlong) : m_Group(group), m_Overlong(overlong) {}
    bool Has(LPCTSTR key) const { return config_hasItem(m_Group, key) == 1; }
    void Int(LPCTSTR key, int& v) const
    {
        int found = 0;
        const int value = config_getItemIntValue(m_Group, key, &found);
        if (found)
            v = value;
    }
    void Port16(LPCTSTR key, std::uint16_t& v) const
    {
        int i = v;
        Int(key, i);
        v = static_cast<std::uint16_t>(i);
    }
    // A missing flag gives `missing` (-1 keeps the field).
    void Flag(LPCTSTR key, int& v, int missing = -1) const
    {
        const int value = config_getItemBoolValue(m_Group, key);
        if (value == 0 || value == 1)
            v = value;
        else if (missing != -1)
            v = missing;
    }
    // The unset value keeps the field.
    void Real(LPCTSTR key, double& v) const
    {
        const double value = config_getItemDblValue(m_Group, key);
        if (value != CONFIG_UNSET_DOUBLE)
            v = value;
    }
    void Text(LPCTSTR key, CString& v) const
    {
        if (Has(key))
            v = config_getItemValue(m_Group, key);
    }
    template <std::size_t N> void Chars(LPCTSTR key, char (&v)[N]) const
    {
        if (Has(key) && !SetProfileText(v, config_getItemValue(m_Group, key)) && m_Overlong)
            m_Overlong->push_back(CString(m_Group).ToUtf8() + "/" + CString(key).ToUtf8());
    }

private:
    LPCTSTR m_Group;
    std::vector<std::string>* m_Overlong;
};

} // namespace

void CGPSConfig::ReadLegacyProfile(structProfileG2& p, LPCTSTR group, CBTDeviceCollection* devices)
{
    const IniGroup g(group, &m_Overlong);
    g.Text(L"GNSSProfile", p.Description);
    int model = static_cast<int>(p.Model);
    g.Int(L"GNSSModel", model);
    p.Model = model == 0 ? 0x00400001u : static_cast<std::uint32_t>(model);
    g.Int(L"GNSSMode", p.Mode);
    g.Int(L"GNSSPort", p.PortID);

    g.Int(L"Port", p.Port.Port);
    g.Int(L"Baud", p.Port.Baud);
    g.Int(L"Parity", p.Port.Parity);
    g.Int(L"DataBits", p.Port.DataBits);
    g.Int(L"StopBits", p.Port.StopBits);
    g.Int(L"Flow", p.Port.Flow);
    p.Port.SetBluetoothStrings(config_getItemValue(group, L"BluetoothUserName"),
                               config_getItemValue(group, L"BluetoothName"),
                               config_getItemValue(group, L"BluetoothAddress"),
                               config_getItemValue(group, L"BluetoothPIN"),
                               config_getItemValue(group, L"BluetoothParameter"), devices);

    g.Int(L"AntModel", p.Antenna.Model);
    g.Int(L"AntModelOffset", p.Antenna.ModelOffset);
    g.Real(L"AntHeight", p.Antenna.Height);
    g.Real(L"AntUser0APCL1", p.Antenna.User0APCL1);
    g.Text(L"AntUser0OffsetDesc", p.Antenna.User0OffsetDesc);
    g.Real(L"AntUser0OffsetHorz", p.Antenna.User0OffsetHorz);
    g.Real(L"AntUser0OffsetVert", p.Antenna.User0OffsetVert);

    g.Text(L"ReferenceDesc", p.Reference.Description);
    g.Int(L"ReferenceID", p.Reference.ID);
    g.Real(L"ReferenceLatitude", p.Reference.Latitude);
    g.Real(L"ReferenceLongitude", p.Reference.Longitude);
    g.Real(L"ReferenceHeight", p.Reference.Height);

    g.Int(L"CorrectionMode", p.Correction.Mode);
    g.Int(L"CorrectionPort", p.Correction.Port.Port);
    g.Int(L"CorrectionBaud", p.Correction.Port.Baud);
    g.Int(L"CorrectionParity", p.Correction.Port.Parity);
    g.Int(L"CorrectionDataBits", p.Correction.Port.DataBits);
    g.Int(L"CorrectionStopBits", p.Correction.Port.StopBits);
    g.Int(L"CorrectionFlow", p.Correction.Port.Flow);
    g.Int(L"CorrectionMsg", p.Correction.Message);
    g.Int(L"CorrectionMsgRTCM", p.Correction.MsgRTCM);
    g.Int(L"CorrectionNetwork", p.Correction.Network);

    g.Int(L"RadioModel", p.Radio.Model);
    g.Int(L"RadioChannel", p.Radio.Channel);
    g.Real(L"RadioFrequency", p.Radio.Frequency);
    g.Int(L"RadioRate", p.Radio.Rate);
    g.Int(L"RadioProtocol", p.Radio.Protocol);
    g.Int(L"RadioPower", p.Radio.Power);

    g.Int(L"MobileModel", p.Mobile.Model);
    g.Int(L"MobileModelSubType", p.Mobile.ModelSubType);
    g.Int(L"MobileMode", p.Mobile.Mode);
    g.Flag(L"MobileAntennaExt", p.Mobile.AntennaExt, 0);
    g.Chars(L"MobileDialNumber", p.Mobile.DialNumber);
    g.Int(L"MobileDialDelay", p.Mobile.DialDelay);
    g.Int(L"MobileDialRetry", p.Mobile.DialRetry);
    g.Chars(L"MobileATInit1", p.Mobile.ATDial1);
    g.Chars(L"MobileATInit2", p.Mobile.ATDial2);
    g.Chars(L"MobileATInit3", p.Mobile.ATDial3);
    g.Chars(L"MobileATInit4", p.Mobile.ATDial4);
    g.Chars(L"MobileATInit5", p.Mobile.ATDial5);
    g.Chars(L"MobileATDial", p.Mobile.ATDial);
    g.Chars(L"MobileATHangup", p.Mobile.ATHangup);
    g.Chars(L"MobileATEscape", p.Mobile.ATEscape);

    g.Chars(L"GSMPIN", p.GSM.PIN);
    g.Chars(L"GSMPUK", p.GSM.PUK);
    g.Chars(L"InternetAPN", p.GSM.APN);
    g.Chars(L"InternetUsername", p.GSM.Username);
    g.Chars(L"InternetPassword", p.GSM.Password);
    if (!p.GSM.APN[0] || !p.GSM.Username[0] || !p.GSM.Password[0]) {
        g.Chars(L"GSMAPN", p.GSM.APN);
        g.Chars(L"GSMUsername", p.GSM.Username);
        g.Chars(L"GSMPassword", p.GSM.Password);
    }
    g.Int(L"GSMDataRate", p.GSM.DataRate);
    g.Int(L"GSMProtocol", p.GSM.Protocol);
    g.Int(L"GSMElement", p.GSM.Element);
    g.Int(L"GSMBand", p.GSM.Band);

    g.Int(L"InternetDataPort", p.Internet.DataPort);
    g.Int(L"InternetMode", p.Internet.Mode);
    g.Chars(L"PPPIPAddress", p.PPP.IPAddress);
    g.Port16(L"PPPPort", p.PPP.Port);

    g.Chars(L"NTRIPDescription", p.NTRIP.Description);
    g.Chars(L"NTRIPIPAddress", p.NTRIP.IPAddress);
    g.Port16(L"NTRIPPort", p.NTRIP.Port);
    g.Chars(L"NTRIPUsername", p.NTRIP.Username);
    g.Chars(L"NTRIPPassword", p.NTRIP.Password);
    g.Chars(L"NTRIPCasterMountpoint", p.NTRIP.CasterMountpoint);
    g.Int(L"NTRIPCasterFormat", p.NTRIP.CasterFormat);
    g.Flag(L"NTRIPCasterNMEA", p.NTRIP.CasterNMEA);

    g.Chars(L"NetworkDescription", p.Network.Description);
    g.Flag(L"NetworkNMEA", p.Network.NMEA);
    g.Chars(L"NetworkIPAddress", p.Network.IPAddress);
    g.Port16(L"NetworkPort", p.Network.Port);
    g.Chars(L"NetworkUsername", p.Network.Username);
    g.Chars(L"NetworkPassword", p.Network.Password);

    g.Chars(L"WistromNetIPAddress", p.NetServer.IPAddress);
    g.Port16(L"WistromNetPort", p.NetServer.Port);
    g.Chars(L"WistromNetBaseID", p.NetServer.BaseID);

    g.Int(L"OmniStarMode", p.OmniSTAR.Mode);
    for (int i = 0; i < structProfileG2::kHPReferenceMasks; ++i) {
        CString key;
        key.Format(L"Omnistar%02d", i + 1);
        g.Int(key, p.OmniSTAR.HPReferenceMask[i]);
    }

    g.Chars(L"RawLoggingFilename", p.RawLogging.Filename);
    g.Int(L"RawLoggingRate", p.RawLogging.Rate);
    g.Flag(L"RawLoggingActive", p.RawLogging.Active);
    g.Int(L"AutoRecordMode", p.AutoRecord.Mode);
    g.Real(L"AutoRecordDistance", p.AutoRecord.Distance);
    g.Int(L"AutoRecordTime", p.AutoRecord.Time);

    g.Int(L"Tolerance", p.Selected_Tolerance);
    static const int kDefaultTimes[5] = {30, 25, 20, 15, 10};
    for (int i = 0; i < structProfileG2::kToleranceSets; ++i) {
        ProfileTolerance& t = p.Tolerances[i];
        auto key = [i](LPCTSTR name) {
            CString k;
            k.Format(L"Tolerance%d%s", i + 1, name);
            return k;
        };
        g.Text(key(L"Desc"), t.Description);
        g.Flag(key(L"RealTime"), t.RealTime, 1);
        g.Int(key(L"Observations"), t.Observations);
        g.Int(key(L"Solution"), t.Solution);
        g.Int(key(L"SVs"), t.SVComputed);
        g.Int(key(L"SVMask"), t.SVElevation);
        g.Real(key(L"PDOP"), t.PDOP);
        g.Real(key(L"StdDevHorz"), t.StdDevHorz);
        g.Real(key(L"StdDevVert"), t.StdDevVert);
        g.Real(key(L"CorrectionAge"), t.CorrectionAge);
        g.Flag(key(L"PostProcess"), t.PostProcess, 0);
        g.Int(key(L"PPUsage"), t.PPUsage);
        int* times[5] = {&t.PPTime4SV, &t.PPTime5SV, &t.PPTime6SV, &t.PPTime7SV, &t.PPTime8SV};
        for (int s = 0; s < 5; ++s) {
            CString name;
            name.Format(L"PPTime%dSV", s + 4);
            g.Int(key(name), *times[s]);
            if (*times[s] == 0)
                *times[s] = kDefaultTimes[s];
        }
        g.Flag(key(L"AutoStatistics"), t.AutoStatistics);
        g.Flag(key(L"AutoStore"), t.AutoStore);
        g.Flag(key(L"ToleranceOverride"), t.Override);
    }

    g.Real(L"LBandBeamFrequency", p.Corvalux.BeamFrequency);
    g.Int(L"LBandUserDefSatID", p.Corvalux.UserDefSatID);
    g.Real(L"LBandUserDefSatFreq", p.Corvalux.UserDefSatFreq);
    g.Int(L"LBandChannelSelection", p.Corvalux.ChannelSelection);
    g.Flag(L"LBandSourceAutoSwitch", p.Corvalux.SourceAutoSwitch, 0);
    g.Int(L"LBandSourceMP", p.Corvalux.SourceMP);
    g.Chars(L"LBandCasterHost", p.Corvalux.CasterHost);

    int year = 0;
    g.Int(L"LBandDatumRefYear", year);
    if (year >= 1)
        p.LBandDatum.DatumRefYear = year;
    g.Int(L"LBandDatumTransMode", p.LBandDatum.DatumTransMode);
    auto& d = p.LBandDatum;
    const struct {
        LPCTSTR key;
        double* value;
    } reals[] = {{L"LBandDatumTransX", &d.DatumTransX},           {L"LBandDatumTransY", &d.DatumTransY},
                 {L"LBandDatumTransZ", &d.DatumTransZ},           {L"LBandDatumTransRx", &d.DatumTransRx},
                 {L"LBandDatumTransRy", &d.DatumTransRy},         {L"LBandDatumTransRz", &d.DatumTransRz},
                 {L"LBandDatumTransScale", &d.DatumTransScale},   {L"LBandDatumTransXRate", &d.DatumTransXRate},
                 {L"LBandDatumTransYRate", &d.DatumTransYRate},   {L"LBandDatumTransZRate", &d.DatumTransZRate},
                 {L"LBandDatumTransRxRate", &d.DatumTransRxRate}, {L"LBandDatumTransRyRate", &d.DatumTransRyRate},
                 {L"LBandDatumTransRzRate", &d.DatumTransRzRate}, {L"LBandDatumTransScaleRate", &d.DatumTransScaleRate}};
    for (const auto& r : reals)
        g.Real(r.key, *r.value);
}

int CGPSConfig::MigrateIniProfiles(LPCTSTR path, CBTDeviceCollection* devices)
{
    CVLBaseApp* app = GetVLBaseApp();
    CString file = path && *path ? CString(path) : (app ? app->GetExeDir() : CString()) + L"\\Tessar.ini";
    config_freeAll();
    config_setIniFileName(file);
    if (config_openIniFile() != 1 || config_loadAllGroups() != 1) {
        config_freeAll();
        config_closeFile();
        return 0;
    }
    int found = 0;
    const int type = config_getItemIntValue(L"INSTRUMENT", L"Type", &found);
    if (found && type != 0 && app)
        app->SetInstrumentType(type);
    const bool hasServers = config_hasGroup(L"GNSS CORRECTION SERVERS") == 1;
    int read = 0;
    m_Overlong.clear();
    if (config_hasGroup(L"INSTRUMENT") == 1) {
        int serverCounter = 1;
        for (int n = 1;; ++n) {
            CString group;
            group.Format(L"%s%02d", L"GNSS", n);
            if (config_hasGroup(group) != 1)
                break;
            if (read == 0) {
                RemoveAllProfiles();
                Selected_Demo = Selected_Rover = Selected_Reference = 0;
                InitProfileDefaults();
            }
            {
                auto lock = LockActive();
                ReadLegacyProfile(m_ActiveProfile, group, devices);
            }
            structProfileG2& p = m_ActiveProfile;
            if (p.Mode == kKindRover && !hasServers && m_CorrectionServers) {
                auto userName = [&serverCounter]() {
                    CString name;
                    name.Format(L"User%02d", serverCounter);
                    return name;
                };
                if (p.NTRIP.IPAddress[0]) {
                    const CString name = userName();
                    SetProfileText(p.NTRIP.Description, name);
                    G2CorrectionServer s;
                    s.m_Type = 1;
                    s.m_Description = name;
                    s.m_Address = ProfileText(p.NTRIP.IPAddress);
                    s.m_Port = p.NTRIP.Port;
                    s.m_UserName = ProfileText(p.NTRIP.Username);
                    s.m_Password = ProfileText(p.NTRIP.Password);
                    s.m_SpareText = ProfileText(p.NTRIP.CasterMountpoint);
                    m_CorrectionServers->AddCopy(s);
                    ++serverCounter;
                }
                if (p.Network.IPAddress[0]) {
                    const CString name = userName();
                    SetProfileText(p.Network.Description, name);
                    G2CorrectionServer s;
                    s.m_Type = 2;
                    s.m_Description = name;
                    s.m_Address = ProfileText(p.Network.IPAddress);
                    s.m_Port = p.Network.Port;
                    s.m_UserName = ProfileText(p.Network.Username);
                    s.m_Password = ProfileText(p.Network.Password);
                    s.m_SendGGA = p.Network.NMEA;
                    s.m_SpareNumber = p.Correction.Message;
                    m_CorrectionServers->AddCopy(s);
                    ++serverCounter;
                }
            }
            AddProfile(p.Description, p.Mode);
            ++read;
        }
    }
    if (read > 0) {
        // Stored numbers count from 1; a missing or unusable one selects
        // nothing.
        auto selection = [](LPCTSTR key) {
            int found = 0;
            const int value = config_getItemIntValue(L"INSTRUMENT", key, &found);
            return found && value >= 1 ? value - 1 : -1;
        };
        Selected_Demo = selection(L"GNSSProfileDem");
        Selected_Rover = selection(L"GNSSProfileRov");
        Selected_Reference = selection(L"GNSSProfileRef");
    }
    config_freeAll();
    config_closeFile();
    m_LoadReport.Empty();
    for (const std::string& field : m_Overlong) {
        m_LoadReport += m_LoadReport.IsEmpty() ? L"Texts too long for their fields, kept as before: " : L", ";
        m_LoadReport += CString::FromUtf8(field);
    }
    if (read > 0)
        GnssServices::Get().SaveSettings();
    return read > 0 ? 1 : 0;
}

// ---- Samples ---------------------------------------------------------------------------

void CGPSConfig::CreateSampleProfiles()
{
    InitProfileDefaults();
    AddProfile(CString(CLoadStr(IDS_DEMO_PROFILE)), kKindDemo);
    const int controller = GnssServices::Get().GetControllerType();
    struct Row {
        int type;
        std::uint32_t model;
        int port, baud;
        const wchar_t* name;
    };
    // The controllers with a receiver of their own.
    static const Row kRows[] = {
        {1, 0x00400001, 4, 0, L"Internal GNSS"},        {17, 0x00030020, 5, 57600, L"Internal GNSS"},
        {20, 0x80000004, 3, 38400, L"Internal GNSS"},   {21, 0x80000002, 3, 38400, L"Internal GNSS"},
        {2, 0x00400001, 8, 0, L"Internal GNSS"},        {11, 0x00200002, 2, 115200, L"Internal GNSS"},
        {16, 0x00400001, 3, 9600, L"Internal GNSS"},    {18, 0x00400001, 3, 9600, L"Internal GNSS"},
        {30, 0x00400001, 3, 9600, L"Internal GNSS"},    {26, 0x00400001, 2, 9600, L"Internal GNSS"},
    };
    for (const Row& r : kRows) {
        if (r.type != controller)
            continue;
        InitProfileDefaults();
        {
            auto lock = LockActive();
            m_ActiveProfile.Model = r.model;
            m_ActiveProfile.Port.Port = r.port;
            m_ActiveProfile.Port.Baud = r.baud;
            if (controller == 1)
                for (int i = 1; i < structProfileG2::kToleranceSets; ++i) {
                    ProfileTolerance& t = m_ActiveProfile.Tolerances[i];
                    t.Description = CString(CLoadStr(IDS_DGPS_TOLERANCE));
                    t.Solution = 32;
                    t.SVComputed = 5;
                    t.SVElevation = 10;
                    t.PDOP = 4.0;
                    t.StdDevHorz = t.StdDevVert = 2.0;
                }
        }
        AddProfile(r.name, kKindRover);
    }
    if (controller != 20 && controller != 21) {
        InitProfileDefaults();
        AddProfile(L"Rover Sample", kKindRover);
        InitProfileDefaults();
        AddProfile(L"Reference Sample", kKindReference);
    }
}
