// The "GNSS_Profiles" element of "Settings.xml": one walk over a profile's
// fields (VisitProfile) serves both the writer and the reader, so that the
// order written and the names read cannot drift apart.
#include "GPSConfig.h"

#include "SettingsXML.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kWideTextLimit = 259;

// ---- Writer ----------------------------------------------------------------------------

class XmlWriter {
public:
    explicit XmlWriter(TiXmlElement* element) : m_Element(element) {}
    void Int(LPCTSTR name, int& v) { CSettingsXML::WriteInt(m_Element, name, v); }
    void Unsigned(LPCTSTR name, std::uint32_t& v) { CSettingsXML::WriteInt(m_Element, name, static_cast<int>(v)); }
    void Port16(LPCTSTR name, std::uint16_t& v) { CSettingsXML::WriteInt(m_Element, name, v); }
    void Real(LPCTSTR name, double& v) { CSettingsXML::WriteDouble(m_Element, name, v); }
    void Flag(LPCTSTR name, int& v) { CSettingsXML::WriteBool(m_Element, name, v); }
    void Text(LPCTSTR name, CString& v) { CSettingsXML::WriteString(m_Element, name, v); }
    template <std::size_t N> void Chars(LPCTSTR name, char (&v)[N]) { CSettingsXML::WriteCharString(m_Element, name, v); }
    // The five Bluetooth texts of a port record.
    void Bluetooth(PortSettings& port)
    {
        Text(L"BluetoothUserName", port.BluetoothUserName);
        Text(L"BluetoothName", port.BluetoothName);
        Text(L"BluetoothAddress", port.BluetoothAddress);
        Text(L"BluetoothPIN", port.BluetoothPIN);
        Text(L"BluetoothParameter", port.BluetoothParameter);
    }
    // A group is written only when its element could be made.
    template <class Body> void Group(LPCTSTR name, LPCTSTR /*otherName*/, bool /*otherFirst*/, Body body)
    {
        if (TiXmlElement* g = CSettingsXML::AddElement(name, m_Element)) {
            XmlWriter w(g);
            body(w);
        }
    }
    template <class Body> void ReadOnly(Body) {}

private:
    TiXmlElement* m_Element;
};

// ---- Reader ----------------------------------------------------------------------------

class XmlReader {
public:
    // `overlong` collects the paths of texts too long for their fields.
    XmlReader(const TiXmlElement* element, std::string path, CBTDeviceCollection* devices,
              std::vector<std::string>* overlong)
        : m_Element(element), m_Path(std::move(path)), m_Devices(devices), m_Overlong(overlong)
    {
    }
    void Int(LPCTSTR name, int& v) { CSettingsXML::ReadInt(m_Element, name, &v); }
    void Unsigned(LPCTSTR name, std::uint32_t& v)
    {
        int i = 0;
        if (CSettingsXML::ReadInt(m_Element, name, &i))
            v = static_cast<std::uint32_t>(i);
    }
    void Port16(LPCTSTR name, std::uint16_t& v)
    {
        int i = 0;
        if (CSettingsXML::ReadInt(m_Element, name, &i))
            v = static_cast<std::uint16_t>(i);
    }
    void Real(LPCTSTR name, double& v) { CSettingsXML::ReadDouble(m_Element, name, &v); }
    void Flag(LPCTSTR name, int& v) { CSettingsXML::ReadBool(m_Element, name, &v); }
    void Text(LPCTSTR name, CString& v)
    {
        CString text;
        if (CSettingsXML::ReadString(m_Element, name, &text))
            v = text.Left(kWideTextLimit);
    }
    template <std::size_t N> void Chars(LPCTSTR name, char (&v)[N])
    {
        std::string text;
        if (CSettingsXML::ReadCharString(m_Element, name, &text) && !SetProfileText(v, text.c_str()) && m_Overlong)
            m_Overlong->push_back(m_Path + "/" + CString(name).ToUtf8());
    }
    // The five texts of a present group are read into empty texts and
    // handed to the port record together (a missing one is empty).
    void Bluetooth(PortSettings& port)
    {
        CString texts[5];
        static const LPCTSTR kNames[5] = {L"BluetoothUserName", L"BluetoothName", L"BluetoothAddress",
                                          L"BluetoothPIN", L"BluetoothParameter"};
        for (int i = 0; i < 5; ++i)
            Text(kNames[i], texts[i]);
        port.SetBluetoothStrings(texts[0], texts[1], texts[2], texts[3], texts[4], m_Devices);
    }
    // The group by its name or its other name (that one first when
    // otherFirst); a missing group leaves its fields.
    template <class Body> void Group(LPCTSTR name, LPCTSTR otherName, bool otherFirst, Body body)
    {
        LPCTSTR order[2] = {name, otherName};
        if (otherFirst)
            std::swap(order[0], order[1]);
        const TiXmlElement* g = nullptr;
        LPCTSTR found = nullptr;
        for (LPCTSTR n : order)
            if (n && !g && (g = Child(n)) != nullptr)
                found = n;
        if (!g)
            return;
        XmlReader r(g, m_Path + "/" + CString(found).ToUtf8(), m_Devices, m_Overlong);
        body(r);
    }
    template <class Body> void ReadOnly(Body body) { body(*this); }

private:
    const TiXmlElement* Child(LPCTSTR name) const
    {
        return m_Element ? m_Element->FirstChildElement(CString(name).ToUtf8().c_str()) : nullptr;
    }

    const TiXmlElement* m_Element;
    std::string m_Path;
    CBTDeviceCollection* m_Devices;
    std::vector<std::string>* m_Overlong;
};

template <class V> void VisitLBandDatum(V& g, structProfileG2::LBandDatumSettings& d)
{
    g.Int(L"DatumTransMode", d.DatumTransMode);
    g.Real(L"DatumTransX", d.DatumTransX);
    g.Real(L"DatumTransY", d.DatumTransY);
    g.Real(L"DatumTransZ", d.DatumTransZ);
    g.Real(L"DatumTransRx", d.DatumTransRx);
    g.Real(L"DatumTransRy", d.DatumTransRy);
    g.Real(L"DatumTransRz", d.DatumTransRz);
    g.Real(L"DatumTransScale", d.DatumTransScale);
    g.Int(L"DatumRefYear", d.DatumRefYear);
    g.Real(L"DatumTransXRate", d.DatumTransXRate);
    g.Real(L"DatumTransYRate", d.DatumTransYRate);
    g.Real(L"DatumTransZRate", d.DatumTransZRate);
    g.Real(L"DatumTransRxRate", d.DatumTransRxRate);
    g.Real(L"DatumTransRyRate", d.DatumTransRyRate);
    g.Real(L"DatumTransRzRate", d.DatumTransRzRate);
    g.Real(L"DatumTransScaleRate", d.DatumTransScaleRate);
}

template <class V> void VisitTolerance(V& g, ProfileTolerance& t)
{
    g.Text(L"Description", t.Description);
    g.Flag(L"RealTime", t.RealTime);
    g.Int(L"Observations", t.Observations);
    g.Int(L"Solution", t.Solution);
    g.Int(L"SVComputed", t.SVComputed);
    g.Int(L"SVElevation", t.SVElevation);
    g.Real(L"PDOP", t.PDOP);
    g.Real(L"StdDevHorz", t.StdDevHorz);
    g.Real(L"StdDevVert", t.StdDevVert);
    g.Real(L"CorrectionAge", t.CorrectionAge);
    g.Flag(L"PostProcess", t.PostProcess);
    g.Int(L"PPUsage", t.PPUsage);
    g.Int(L"PPTime4SV", t.PPTime4SV);
    g.Int(L"PPTime5SV", t.PPTime5SV);
    g.Int(L"PPTime6SV", t.PPTime6SV);
    g.Int(L"PPTime7SV", t.PPTime7SV);
    g.Int(L"PPTime8SV", t.PPTime8SV);
    g.Flag(L"AutoStatistics", t.AutoStatistics);
    g.Flag(L"AutoStore", t.AutoStore);
    g.Flag(L"Override", t.Override);
}

template <class V> void VisitProfile(V& v, structProfileG2& p)
{
    v.Text(L"Description", p.Description);
    v.Unsigned(L"Model", p.Model);
    v.Int(L"Mode", p.Mode);
    v.Int(L"PortID", p.PortID);
    v.Int(L"PositionUpdateRate", p.PositionUpdateRate);
    v.Group(L"Port", nullptr, false, [&](auto& g) {
        g.Int(L"Port", p.Port.Port);
        g.Int(L"Baud", p.Port.Baud);
        g.Int(L"Parity", p.Port.Parity);
        g.Int(L"DataBits", p.Port.DataBits);
        g.Int(L"StopBits", p.Port.StopBits);
        g.Int(L"Flow", p.Port.Flow);
        g.Bluetooth(p.Port);
    });
    v.Group(L"Antenna", nullptr, false, [&](auto& g) {
        g.Int(L"Model", p.Antenna.Model);
        g.Int(L"ModelOffset", p.Antenna.ModelOffset);
        g.Real(L"Height", p.Antenna.Height);
        g.Real(L"User0APCL1", p.Antenna.User0APCL1);
        g.Text(L"User0OffsetDesc", p.Antenna.User0OffsetDesc);
        g.Real(L"User0OffsetHorz", p.Antenna.User0OffsetHorz);
        g.Real(L"User0OffsetVert", p.Antenna.User0OffsetVert);
    });
    v.Group(L"Tolerances", nullptr, false, [&](auto& g) {
        g.Int(L"Selected_Tolerance", p.Selected_Tolerance);
        for (int i = 0; i < structProfileG2::kToleranceSets; ++i) {
            wchar_t name[16];
            std::swprintf(name, 16, L"Tolerance%02d", i + 1);
            g.Group(name, nullptr, false, [&](auto& t) { VisitTolerance(t, p.Tolerances[i]); });
        }
    });
    v.Group(L"RawLogging", nullptr, false, [&](auto& g) {
        g.Chars(L"Filename", p.RawLogging.Filename);
        g.Int(L"Rate", p.RawLogging.Rate);
        g.Flag(L"Active", p.RawLogging.Active);
    });
    v.Group(L"AutoRecord", nullptr, false, [&](auto& g) {
        g.Flag(L"Mode", p.AutoRecord.Mode);
        g.Real(L"Distance", p.AutoRecord.Distance);
        g.Int(L"Time", p.AutoRecord.Time);
    });
    v.Group(L"Reference", nullptr, false, [&](auto& g) {
        g.Text(L"Description", p.Reference.Description);
        g.Int(L"ID", p.Reference.ID);
        g.Real(L"Latitude", p.Reference.Latitude);
        g.Real(L"Longitude", p.Reference.Longitude);
        g.Real(L"Height", p.Reference.Height);
    });
    v.Group(L"Correction", nullptr, false, [&](auto& g) {
        g.Int(L"Mode", p.Correction.Mode);
        g.Int(L"Port", p.Correction.Port.Port);
        g.Int(L"Baud", p.Correction.Port.Baud);
        g.Int(L"Parity", p.Correction.Port.Parity);
        g.Int(L"DataBits", p.Correction.Port.DataBits);
        g.Int(L"StopBits", p.Correction.Port.StopBits);
        g.Int(L"Flow", p.Correction.Port.Flow);
        g.Int(L"Message", p.Correction.Message);
        g.Int(L"MsgRTCM", p.Correction.MsgRTCM);
        g.Int(L"Network", p.Correction.Network);
    });
    v.Group(L"SerialRTK", nullptr, false, [&](auto& g) {
        g.Int(L"Port", p.SerialRTK.Port);
        g.Int(L"Baud", p.SerialRTK.Baud);
        g.Bluetooth(p.SerialRTK);
    });
    v.Group(L"Radio", nullptr, false, [&](auto& g) {
        g.Int(L"Model", p.Radio.Model);
        g.Int(L"Channel", p.Radio.Channel);
        g.Real(L"Frequency", p.Radio.Frequency);
        g.Int(L"Rate", p.Radio.Rate);
        g.Int(L"Protocol", p.Radio.Protocol);
        g.Int(L"Power", p.Radio.Power);
    });
    v.Group(L"Mobile", nullptr, false, [&](auto& g) {
        auto& m = p.Mobile;
        g.Int(L"Model", m.Model);
        g.Int(L"ModelSubType", m.ModelSubType);
        g.Int(L"Mode", m.Mode);
        g.Flag(L"AntennaExt", m.AntennaExt);
        g.Chars(L"DialNumber", m.DialNumber);
        g.Int(L"DialDelay", m.DialDelay);
        g.Int(L"DialRetry", m.DialRetry);
        g.Chars(L"ATDial1", m.ATDial1);
        g.Chars(L"ATDial2", m.ATDial2);
        g.Chars(L"ATDial3", m.ATDial3);
        g.Chars(L"ATDial4", m.ATDial4);
        g.Chars(L"ATDial5", m.ATDial5);
        g.Chars(L"ATDial", m.ATDial);
        g.Chars(L"ATHangup", m.ATHangup);
        g.Chars(L"ATEscape", m.ATEscape);
        g.Group(L"GSM", nullptr, false, [&](auto& s) {
            s.Chars(L"PIN", p.GSM.PIN);
            s.Chars(L"PUK", p.GSM.PUK);
            s.Chars(L"APN", p.GSM.APN);
            s.Chars(L"Username", p.GSM.Username);
            s.Chars(L"Password", p.GSM.Password);
            s.Int(L"DataRate", p.GSM.DataRate);
            s.Int(L"Protocol", p.GSM.Protocol);
            s.Int(L"Element", p.GSM.Element);
            s.Int(L"Band", p.GSM.Band);
            s.Flag(L"UMTS", p.GSM.UMTS);
        });
    });
    v.Group(L"Internet", nullptr, false, [&](auto& g) {
        g.Int(L"DataPort", p.Internet.DataPort);
        g.Int(L"Mode", p.Internet.Mode);
    });
    v.Group(L"WiFi", nullptr, false, [&](auto& g) {
        g.Int(L"Mode", p.WiFi.Mode);
        g.Chars(L"SSID", p.WiFi.SSID);
        g.Chars(L"Password", p.WiFi.Password);
    });
    v.Group(L"NTRIP", nullptr, false, [&](auto& g) {
        g.Chars(L"Description", p.NTRIP.Description);
        g.Chars(L"IPAddress", p.NTRIP.IPAddress);
        g.Port16(L"Port", p.NTRIP.Port);
        g.Chars(L"Username", p.NTRIP.Username);
        g.Chars(L"Password", p.NTRIP.Password);
        g.Chars(L"CasterMountpoint", p.NTRIP.CasterMountpoint);
        g.Int(L"CasterFormat", p.NTRIP.CasterFormat);
        g.Flag(L"CasterNMEA", p.NTRIP.CasterNMEA);
    });
    v.Group(L"Network", nullptr, false, [&](auto& g) {
        g.Chars(L"Description", p.Network.Description);
        g.Flag(L"NMEA", p.Network.NMEA);
        g.Chars(L"IPAddress", p.Network.IPAddress);
        g.Port16(L"Port", p.Network.Port);
        g.Chars(L"Username", p.Network.Username);
        g.Chars(L"Password", p.Network.Password);
    });
    v.Group(L"DynamicDNS", nullptr, false, [&](auto& g) {
        g.Int(L"Provider", p.DynamicDNS.Provider);
        g.Chars(L"HostName", p.DynamicDNS.HostName);
        g.Port16(L"Port", p.DynamicDNS.Port);
        g.Chars(L"Username", p.DynamicDNS.Username);
        g.Chars(L"Password", p.DynamicDNS.Password);
        g.Int(L"ConnectionsMax", p.DynamicDNS.ConnectionsMax);
    });
    v.Group(L"PPP", nullptr, false, [&](auto& g) {
        g.Chars(L"IPAddress", p.PPP.IPAddress);
        g.Port16(L"Port", p.PPP.Port);
    });
    // Older files named the network base server "WistromNet"; that name wins.
    v.Group(L"NetServer", L"WistromNet", true, [&](auto& g) {
        g.Chars(L"IPAddress", p.NetServer.IPAddress);
        g.Port16(L"Port", p.NetServer.Port);
        g.Chars(L"BaseID", p.NetServer.BaseID);
    });
    v.Group(L"intRTK", nullptr, false, [&](auto& g) {
        g.Chars(L"Description", p.intRTK.Description);
        g.Chars(L"IPAddress", p.intRTK.IPAddress);
        g.Port16(L"Port", p.intRTK.Port);
        g.Chars(L"UserID", p.intRTK.UserID);
        g.Chars(L"StationID", p.intRTK.StationID);
    });
    v.Group(L"LBandDatum", nullptr, false, [&](auto& g) { VisitLBandDatum(g, p.LBandDatum); });
    // The L-band group of older files is "L-Band", which also kept the
    // datum values: they are read again from inside it.
    v.Group(L"Corvalux", L"L-Band", false, [&](auto& g) {
        g.Real(L"BeamFrequency", p.Corvalux.BeamFrequency);
        g.Int(L"UserDefSatID", p.Corvalux.UserDefSatID);
        g.Real(L"UserDefSatFreq", p.Corvalux.UserDefSatFreq);
        g.Int(L"ChannelSelection", p.Corvalux.ChannelSelection);
        g.Flag(L"SourceAutoSwitch", p.Corvalux.SourceAutoSwitch);
        g.Int(L"SourceMP", p.Corvalux.SourceMP);
        g.ReadOnly([&](auto& r) { VisitLBandDatum(r, p.LBandDatum); });
    });
    v.Group(L"OmniSTAR", nullptr, false, [&](auto& g) {
        g.Int(L"Mode", p.OmniSTAR.Mode);
        for (int i = 0; i < structProfileG2::kHPReferenceMasks; ++i) {
            wchar_t name[24];
            std::swprintf(name, 24, L"HPReferenceMask%02d", i + 1);
            g.Int(name, p.OmniSTAR.HPReferenceMask[i]);
        }
    });
    v.Group(L"NMEA", nullptr, false, [&](auto& g) {
        g.Int(L"ZDA", p.NMEA.ZDA);
        g.Int(L"GGA", p.NMEA.GGA);
        g.Int(L"GSA", p.NMEA.GSA);
        g.Int(L"GSV", p.NMEA.GSV);
        g.Int(L"VTG", p.NMEA.VTG);
        g.Int(L"GLL", p.NMEA.GLL);
        g.Int(L"GNS", p.NMEA.GNS);
        g.Int(L"RMC", p.NMEA.RMC);
        g.Int(L"GST", p.NMEA.GST);
    });
    v.Group(L"Tilt", nullptr, false, [&](auto& g) {
        g.Flag(L"Enable", p.Tilt.Enable);
        g.Int(L"Mode", p.Tilt.Mode);
        g.Flag(L"TiltCompensated", p.Tilt.TiltCompensated);
        g.Flag(L"TiltReject", p.Tilt.TiltReject);
        g.Real(L"TiltRejectValue", p.Tilt.TiltRejectValue);
        g.Flag(L"MagneticDeclinationComputed", p.Tilt.MagneticDeclinationComputed);
        g.Real(L"MagneticDeclinationValue", p.Tilt.MagneticDeclinationValue);
        g.Real(L"MagneticFieldMax", p.Tilt.MagneticFieldMax);
    });
    v.Group(L"RTCMTransformation", nullptr, false, [&](auto& g) {
        g.Flag(L"Enable", p.RTCMTransformation.Enable);
        g.Flag(L"UseProjection", p.RTCMTransformation.UseProjection);
        g.Flag(L"UseGeoid", p.RTCMTransformation.UseGeoid);
        g.Flag(L"UseTransformation", p.RTCMTransformation.UseTransformation);
    });
    v.Group(L"DepthSounder", nullptr, false, [&](auto& g) {
        DepthSounderSettings& d = p.DepthSounder;
        g.Flag(L"AutoConnect", d.AutoConnect);
        g.Int(L"Port", d.Port.Port);
        g.Int(L"Baud", d.Port.Baud);
        g.Bluetooth(d.Port);
        g.Int(L"Model", d.Model);
        g.Int(L"Unit", d.Unit);
        g.Int(L"Frequency", d.Frequency);
        g.Flag(L"WaterElevationApply", d.WaterElevationApply);
        g.Real(L"WaterElevationValue", d.WaterElevationValue);
    });
}

CString ProfileElementName(int n)
{
    CString name;
    name.Format(L"Profile%02d", n);
    return name;
}

} // namespace

int CGPSConfig::SaveProfilesXml(TiXmlElement* root)
{
    if (!root)
        return 0;
    SaveActiveProfile();
    TiXmlElement* element = CSettingsXML::AddElement(L"GNSS_Profiles", root);
    if (!element)
        return 0;
    CSettingsXML::WriteInt(element, L"Selected_Rover", Selected_Rover);
    CSettingsXML::WriteInt(element, L"Selected_Reference", Selected_Reference);
    CSettingsXML::WriteInt(element, L"Selected_Demo", Selected_Demo);
    // The reader stops at the first missing number: written entries are
    // numbered without gaps.
    int number = 0;
    for (const auto& entry : m_Profiles) {
        if (!entry)
            continue;
        TiXmlElement* p = CSettingsXML::AddElement(ProfileElementName(number), element);
        if (!p)
            continue;
        ++number;
        XmlWriter writer(p);
        VisitProfile(writer, *entry);
    }
    return 1;
}

void CGPSConfig::LoadProfilesXml(TiXmlElement* root, double /*version*/, CBTDeviceCollection* devices)
{
    const TiXmlElement* element = root ? root->FirstChildElement("GNSS_Profiles") : nullptr;
    if (!element)
        return;
    RemoveAllProfiles();
    Selected_Demo = Selected_Rover = Selected_Reference = 0;
    InitProfileDefaults();
    int rover = 0, reference = 0, demo = 0;
    CSettingsXML::ReadInt(element, L"Selected_Rover", &rover);
    CSettingsXML::ReadInt(element, L"Selected_Reference", &reference);
    CSettingsXML::ReadInt(element, L"Selected_Demo", &demo);
    m_Overlong.clear();
    for (int n = 0;; ++n) {
        const TiXmlElement* p = element->FirstChildElement(ProfileElementName(n).ToUtf8().c_str());
        if (!p)
            break;
        {
            auto lock = LockActive();
            XmlReader reader(p, ProfileElementName(n).ToUtf8(), devices, &m_Overlong);
            VisitProfile(reader, m_ActiveProfile);
        }
        AddProfile(m_ActiveProfile.Description, m_ActiveProfile.Mode);
    }
    Selected_Rover = rover;
    Selected_Reference = reference;
    Selected_Demo = demo;
    m_LoadReport.Empty();
    for (const std::string& field : m_Overlong) {
        m_LoadReport += m_LoadReport.IsEmpty() ? L"Texts too long for their fields, kept as before: " : L", ";
        m_LoadReport += CString::FromUtf8(field);
    }
}
