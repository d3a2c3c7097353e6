// The "GNSS_Profiles" element of "Settings.xml": one walk over a profile's
// fields (VisitProfile) serves both the writer and the reader, so that the
// order written and the names read cannot drift apart.
#include "GPSConfig.h"

#include "FileXML.h"
#include "SettingsXML.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The longest wide text the reader keeps, in characters; the rest is cut without an entry in the
// overlong list.
constexpr int kWideTextLimit = 259;

// ---- Writer ----------------------------------------------------------------------------

class XmlWriter {
public:
    // The method names and parameters match XmlReader's, so the Visit templates accept either
    // class. That is why values arrive here by non-const reference, although this class only
    // passes them on to be written.
    explicit XmlWriter(TiXmlElement* element) : m_Element(element) {}
    void Int(const char* name, int& v) { CSettingsXML::WriteInt(m_Element, W(name), v); }
    // The value is stored as a signed number, so 0xFFFFFFFF is written as -1. XmlReader::Unsigned
    // casts it back to the same bits.
    void Unsigned(const char* name, std::uint32_t& v) { CSettingsXML::WriteInt(m_Element, W(name), static_cast<int>(v)); }
    void Port16(const char* name, std::uint16_t& v) { CSettingsXML::WriteInt(m_Element, W(name), v); }
    void Real(const char* name, double& v) { CSettingsXML::WriteDouble(m_Element, W(name), v); }
    void Flag(const char* name, int& v) { CSettingsXML::WriteBool(m_Element, W(name), v); }
    void Text(const char* name, CString& v) { CSettingsXML::WriteString(m_Element, W(name), v); }
    template <std::size_t N> void Chars(const char* name, char (&v)[N])
    {
        CSettingsXML::WriteCharString(m_Element, W(name), v);
    }
    // The five Bluetooth texts of a port record.
    void Bluetooth(PortSettings& port)
    {
        Text("BluetoothUserName", port.BluetoothUserName);
        Text("BluetoothName", port.BluetoothName);
        Text("BluetoothAddress", port.BluetoothAddress);
        Text("BluetoothPIN", port.BluetoothPIN);
        Text("BluetoothParameter", port.BluetoothParameter);
    }
    // A group is written only when its element could be made.
    template <class Body> void Group(const char* name, const char* /*otherName*/, bool /*otherFirst*/, Body body)
    {
        // The other name is ignored here: a group read under its older name is written under the
        // current one at the next save.
        if (TiXmlElement* g = CSettingsXML::AddElement(W(name), m_Element)) {
            XmlWriter w(g);
            body(w);
        }
    }
    // Drops the body, so fields that are visited a second time for the sake of older files do not
    // appear twice in the output.
    template <class Body> void ReadOnly(Body) {}

private:
    static CString W(const char* name) { return CString::FromUtf8(name); }
    TiXmlElement* m_Element;
};

// ---- Reader ----------------------------------------------------------------------------

// Reads as the settings store's readers do (leading numbers, "TRUE" in any
// letter case, exactly "FALSE"); an element that is missing or has no text
// leaves the field.
class XmlReader {
public:
    // `overlong` collects the paths of texts too long for their fields.
    XmlReader(const TiXmlElement* element, std::string path, CBTDeviceCollection* devices,
              std::vector<std::string>* overlong)
        : m_Element(element), m_Path(std::move(path)), m_Devices(devices), m_Overlong(overlong)
    {
    }
    void Int(const char* name, int& v)
    {
        // A missing element or one without text changes nothing, but text that does not start with
        // a number sets 0: "12abc" gives 12 and "abc" gives 0.
        if (const char* text = Text(name)) {
            int i = 0;
            v = vl::xml::ParseLeadingInt(text, &i) ? i : 0;
        }
    }
    void Unsigned(const char* name, std::uint32_t& v)
    {
        // The temporary starts with the present value, so when Int finds no text the field gets
        // its own bits back.
        int i = static_cast<int>(v);
        Int(name, i);
        v = static_cast<std::uint32_t>(i);
    }
    void Port16(const char* name, std::uint16_t& v)
    {
        int i = v;
        Int(name, i);
        // The cast keeps the low 16 bits: 8080 stays 8080, and 65537 becomes 1.
        v = static_cast<std::uint16_t>(i);
    }
    void Real(const char* name, double& v)
    {
        if (const char* text = Text(name)) {
            double d = 0.0;
            v = vl::xml::ParseLeadingDouble(text, &d) ? d : 0.0;
        }
    }
    // The two words are matched differently: "true" sets 1, but "false" in small letters matches
    // neither test and leaves the field, as does a number such as "1".
    void Flag(const char* name, int& v)
    {
        if (const char* text = Text(name)) {
            if (vl::xml::EqualsNoCaseAscii(text, "TRUE"))
                v = 1;
            else if (std::strcmp(text, "FALSE") == 0)
                v = 0;
        }
    }
    // Unlike the number readers, this one clears the field when the element is present but empty;
    // only a missing element leaves it. This two-argument form is separate from the private Text
    // below, which hands back the raw text.
    void Text(const char* name, CString& v)
    {
        if (const TiXmlElement* e = Child(name)) {
            const char* text = e->GetText();
            v = CString::FromUtf8(text ? text : "").Left(kWideTextLimit);
        }
    }
    // As with the wide texts, a missing element leaves the field and an empty one passes an empty
    // text on. N comes from the array itself, so each field is held to its own size.
    template <std::size_t N> void Chars(const char* name, char (&v)[N])
    {
        const TiXmlElement* e = Child(name);
        if (!e)
            return;
        const char* text = e->GetText();
        // A text that SetProfileText refuses is noted by its path, for example
        // "Profile00/WiFi/SSID"; LoadProfilesXml turns these paths into its report.
        if (!SetProfileText(v, text ? text : "") && m_Overlong)
            m_Overlong->push_back(m_Path + "/" + name);
    }
    // The five texts of a present group are read into empty texts and
    // handed to the port record together (a missing one is empty).
    void Bluetooth(PortSettings& port)
    {
        // Starting from empty texts keeps Bluetooth values already in the port record from
        // surviving when the file lacks some of the elements.
        CString texts[5];
        static const char* const kNames[5] = {"BluetoothUserName", "BluetoothName", "BluetoothAddress",
                                              "BluetoothPIN", "BluetoothParameter"};
        for (int i = 0; i < 5; ++i)
            Text(kNames[i], texts[i]);
        // The port record takes the texts in this fixed order, which must stay in step with
        // kNames.
        port.SetBluetoothStrings(texts[0], texts[1], texts[2], texts[3], texts[4], m_Devices);
    }
    // The group by its name or its other name (that one first when
    // otherFirst); a missing group leaves its fields.
    template <class Body> void Group(const char* name, const char* otherName, bool otherFirst, Body body)
    {
        // One group at most is read. If a file holds both names, the first in this order is used
        // and the other is ignored altogether, even for fields that the first one lacks.
        const char* order[2] = {name, otherName};
        if (otherFirst)
            std::swap(order[0], order[1]);
        const TiXmlElement* g = nullptr;
        const char* found = nullptr;
        // The test on g ends the search at the first hit, and the test on n skips the null other
        // name that most groups pass.
        for (const char* n : order)
            if (n && !g && (g = Child(n)) != nullptr)
                found = n;
        if (!g)
            return;
        // The path takes the name that was found, so a report on an older file names the element
        // as it stands there.
        XmlReader r(g, m_Path + "/" + found, m_Devices, m_Overlong);
        body(r);
    }
    // Runs the body on this same reader, so the fields are looked up directly in the current group
    // and not in a nested one.
    template <class Body> void ReadOnly(Body body) { body(*this); }

private:
    const TiXmlElement* Child(const char* name) const
    {
        // When a name occurs twice under one parent, the first element is the one read.
        return m_Element ? m_Element->FirstChildElement(name) : nullptr;
    }
    // The text of a child that has one, else null.
    const char* Text(const char* name) const
    {
        const TiXmlElement* e = Child(name);
        return e ? e->GetText() : nullptr;
    }

    const TiXmlElement* m_Element;
    // Grows by one name for each nested group and serves only the entries in the overlong list.
    std::string m_Path;
    CBTDeviceCollection* m_Devices;
    std::vector<std::string>* m_Overlong;
};

// Visited from two places: the profile's own LBandDatum group for both directions, and the
// Corvalux group for reading alone. A field added here therefore takes part in both.
template <class V> void VisitLBandDatum(V& g, structProfileG2::LBandDatumSettings& d)
{
    g.Int("DatumTransMode", d.DatumTransMode);
    g.Real("DatumTransX", d.DatumTransX);
    g.Real("DatumTransY", d.DatumTransY);
    g.Real("DatumTransZ", d.DatumTransZ);
    g.Real("DatumTransRx", d.DatumTransRx);
    g.Real("DatumTransRy", d.DatumTransRy);
    g.Real("DatumTransRz", d.DatumTransRz);
    g.Real("DatumTransScale", d.DatumTransScale);
    g.Int("DatumRefYear", d.DatumRefYear);
    g.Real("DatumTransXRate", d.DatumTransXRate);
    g.Real("DatumTransYRate", d.DatumTransYRate);
    g.Real("DatumTransZRate", d.DatumTransZRate);
    g.Real("DatumTransRxRate", d.DatumTransRxRate);
    g.Real("DatumTransRyRate", d.DatumTransRyRate);
    g.Real("DatumTransRzRate", d.DatumTransRzRate);
    g.Real("DatumTransScaleRate", d.DatumTransScaleRate);
}

// The caller opens the group, so g already stands for one Tolerance element and the names here
// need no number.
template <class V> void VisitTolerance(V& g, ProfileTolerance& t)
{
    g.Text("Description", t.Description);
    g.Flag("RealTime", t.RealTime);
    g.Int("Observations", t.Observations);
    g.Int("Solution", t.Solution);
    g.Int("SVComputed", t.SVComputed);
    g.Int("SVElevation", t.SVElevation);
    g.Real("PDOP", t.PDOP);
    g.Real("StdDevHorz", t.StdDevHorz);
    g.Real("StdDevVert", t.StdDevVert);
    g.Real("CorrectionAge", t.CorrectionAge);
    g.Flag("PostProcess", t.PostProcess);
    g.Int("PPUsage", t.PPUsage);
    g.Int("PPTime4SV", t.PPTime4SV);
    g.Int("PPTime5SV", t.PPTime5SV);
    g.Int("PPTime6SV", t.PPTime6SV);
    g.Int("PPTime7SV", t.PPTime7SV);
    g.Int("PPTime8SV", t.PPTime8SV);
    g.Flag("AutoStatistics", t.AutoStatistics);
    g.Flag("AutoStore", t.AutoStore);
    g.Flag("Override", t.Override);
}

// The names are the file format: after a change of name, elements already saved under the old one
// are no longer found and their fields keep what they held before the read. The order of the calls
// sets the order written; reading goes by name, so it matters there only where one field is
// visited twice.
template <class V> void VisitProfile(V& v, structProfileG2& p)
{
    v.Text("Description", p.Description);
    v.Unsigned("Model", p.Model);
    v.Int("Mode", p.Mode);
    v.Int("PortID", p.PortID);
    v.Int("PositionUpdateRate", p.PositionUpdateRate);
    // The body takes its visitor as auto because Group passes it a new XmlWriter or XmlReader
    // standing on the child element.
    v.Group("Port", nullptr, false, [&](auto& g) {
        g.Int("Port", p.Port.Port);
        g.Int("Baud", p.Port.Baud);
        g.Int("Parity", p.Port.Parity);
        g.Int("DataBits", p.Port.DataBits);
        g.Int("StopBits", p.Port.StopBits);
        g.Int("Flow", p.Port.Flow);
        g.Bluetooth(p.Port);
    });
    v.Group("Antenna", nullptr, false, [&](auto& g) {
        g.Int("Model", p.Antenna.Model);
        g.Int("ModelOffset", p.Antenna.ModelOffset);
        g.Real("Height", p.Antenna.Height);
        g.Real("User0APCL1", p.Antenna.User0APCL1);
        g.Text("User0OffsetDesc", p.Antenna.User0OffsetDesc);
        g.Real("User0OffsetHorz", p.Antenna.User0OffsetHorz);
        g.Real("User0OffsetVert", p.Antenna.User0OffsetVert);
    });
    v.Group("Tolerances", nullptr, false, [&](auto& g) {
        g.Int("Selected_Tolerance", p.Selected_Tolerance);
        for (int i = 0; i < structProfileG2::kToleranceSets; ++i) {
            char name[16];
            // Tolerance elements count from 01, so array entry 0 is "Tolerance01", while profile
            // elements count from 00.
            std::snprintf(name, sizeof name, "Tolerance%02d", i + 1);
            g.Group(name, nullptr, false, [&](auto& t) { VisitTolerance(t, p.Tolerances[i]); });
        }
    });
    v.Group("RawLogging", nullptr, false, [&](auto& g) {
        g.Chars("Filename", p.RawLogging.Filename);
        g.Int("Rate", p.RawLogging.Rate);
        g.Flag("Active", p.RawLogging.Active);
    });
    v.Group("AutoRecord", nullptr, false, [&](auto& g) {
        g.Flag("Mode", p.AutoRecord.Mode);
        g.Real("Distance", p.AutoRecord.Distance);
        g.Int("Time", p.AutoRecord.Time);
    });
    v.Group("Reference", nullptr, false, [&](auto& g) {
        g.Text("Description", p.Reference.Description);
        g.Int("ID", p.Reference.ID);
        g.Real("Latitude", p.Reference.Latitude);
        g.Real("Longitude", p.Reference.Longitude);
        g.Real("Height", p.Reference.Height);
    });
    v.Group("Correction", nullptr, false, [&](auto& g) {
        g.Int("Mode", p.Correction.Mode);
        // The correction port's fields stand directly in the Correction group, without a nested
        // Port element, and its Bluetooth texts are not stored.
        g.Int("Port", p.Correction.Port.Port);
        g.Int("Baud", p.Correction.Port.Baud);
        g.Int("Parity", p.Correction.Port.Parity);
        g.Int("DataBits", p.Correction.Port.DataBits);
        g.Int("StopBits", p.Correction.Port.StopBits);
        g.Int("Flow", p.Correction.Port.Flow);
        g.Int("Message", p.Correction.Message);
        g.Int("MsgRTCM", p.Correction.MsgRTCM);
        g.Int("Network", p.Correction.Network);
    });
    v.Group("SerialRTK", nullptr, false, [&](auto& g) {
        // Only the port number, the speed and the Bluetooth texts are stored for this port;
        // parity, data bits, stop bits and flow are not.
        g.Int("Port", p.SerialRTK.Port);
        g.Int("Baud", p.SerialRTK.Baud);
        g.Bluetooth(p.SerialRTK);
    });
    v.Group("Radio", nullptr, false, [&](auto& g) {
        g.Int("Model", p.Radio.Model);
        g.Int("Channel", p.Radio.Channel);
        g.Real("Frequency", p.Radio.Frequency);
        g.Int("Rate", p.Radio.Rate);
        g.Int("Protocol", p.Radio.Protocol);
        g.Int("Power", p.Radio.Power);
    });
    v.Group("Mobile", nullptr, false, [&](auto& g) {
        auto& m = p.Mobile;
        g.Int("Model", m.Model);
        g.Int("ModelSubType", m.ModelSubType);
        g.Int("Mode", m.Mode);
        g.Flag("AntennaExt", m.AntennaExt);
        g.Chars("DialNumber", m.DialNumber);
        g.Int("DialDelay", m.DialDelay);
        g.Int("DialRetry", m.DialRetry);
        g.Chars("ATDial1", m.ATDial1);
        g.Chars("ATDial2", m.ATDial2);
        g.Chars("ATDial3", m.ATDial3);
        g.Chars("ATDial4", m.ATDial4);
        g.Chars("ATDial5", m.ATDial5);
        g.Chars("ATDial", m.ATDial);
        g.Chars("ATHangup", m.ATHangup);
        g.Chars("ATEscape", m.ATEscape);
        // GSM is a separate member of the profile but is nested inside Mobile in the file, so a
        // file without Mobile leaves the GSM fields untouched too.
        g.Group("GSM", nullptr, false, [&](auto& s) {
            s.Chars("PIN", p.GSM.PIN);
            s.Chars("PUK", p.GSM.PUK);
            s.Chars("APN", p.GSM.APN);
            s.Chars("Username", p.GSM.Username);
            s.Chars("Password", p.GSM.Password);
            s.Int("DataRate", p.GSM.DataRate);
            s.Int("Protocol", p.GSM.Protocol);
            s.Int("Element", p.GSM.Element);
            s.Int("Band", p.GSM.Band);
            s.Flag("UMTS", p.GSM.UMTS);
        });
    });
    v.Group("Internet", nullptr, false, [&](auto& g) {
        g.Int("DataPort", p.Internet.DataPort);
        g.Int("Mode", p.Internet.Mode);
    });
    v.Group("WiFi", nullptr, false, [&](auto& g) {
        g.Int("Mode", p.WiFi.Mode);
        g.Chars("SSID", p.WiFi.SSID);
        g.Chars("Password", p.WiFi.Password);
    });
    v.Group("NTRIP", nullptr, false, [&](auto& g) {
        g.Chars("Description", p.NTRIP.Description);
        g.Chars("IPAddress", p.NTRIP.IPAddress);
        g.Port16("Port", p.NTRIP.Port);
        g.Chars("Username", p.NTRIP.Username);
        g.Chars("Password", p.NTRIP.Password);
        g.Chars("CasterMountpoint", p.NTRIP.CasterMountpoint);
        g.Int("CasterFormat", p.NTRIP.CasterFormat);
        g.Flag("CasterNMEA", p.NTRIP.CasterNMEA);
    });
    v.Group("Network", nullptr, false, [&](auto& g) {
        g.Chars("Description", p.Network.Description);
        g.Flag("NMEA", p.Network.NMEA);
        g.Chars("IPAddress", p.Network.IPAddress);
        g.Port16("Port", p.Network.Port);
        g.Chars("Username", p.Network.Username);
        g.Chars("Password", p.Network.Password);
    });
    v.Group("DynamicDNS", nullptr, false, [&](auto& g) {
        g.Int("Provider", p.DynamicDNS.Provider);
        g.Chars("HostName", p.DynamicDNS.HostName);
        g.Port16("Port", p.DynamicDNS.Port);
        g.Chars("Username", p.DynamicDNS.Username);
        g.Chars("Password", p.DynamicDNS.Password);
        g.Int("ConnectionsMax", p.DynamicDNS.ConnectionsMax);
    });
    v.Group("PPP", nullptr, false, [&](auto& g) {
        g.Chars("IPAddress", p.PPP.IPAddress);
        g.Port16("Port", p.PPP.Port);
    });
    // Older files named the network base server "WistromNet"; that name wins.
    v.Group("NetServer", "WistromNet", true, [&](auto& g) {
        // Reading tries the older name first, so a file holding both groups is read from the older
        // one. Saving creates NetServer alone.
        g.Chars("IPAddress", p.NetServer.IPAddress);
        g.Port16("Port", p.NetServer.Port);
        g.Chars("BaseID", p.NetServer.BaseID);
    });
    v.Group("intRTK", nullptr, false, [&](auto& g) {
        g.Chars("Description", p.intRTK.Description);
        g.Chars("IPAddress", p.intRTK.IPAddress);
        g.Port16("Port", p.intRTK.Port);
        g.Chars("UserID", p.intRTK.UserID);
        g.Chars("StationID", p.intRTK.StationID);
    });
    // This has to come before the Corvalux group: when a file has datum values in both places, the
    // ones read later, inside that group, win.
    v.Group("LBandDatum", nullptr, false, [&](auto& g) { VisitLBandDatum(g, p.LBandDatum); });
    // The L-band group of older files is "L-Band", which also kept the
    // datum values: they are read again from inside it.
    v.Group("Corvalux", "L-Band", false, [&](auto& g) {
        // Here the current name is tried first, the reverse of the network base server, so
        // "L-Band" counts only when "Corvalux" is absent.
        g.Real("BeamFrequency", p.Corvalux.BeamFrequency);
        g.Int("UserDefSatID", p.Corvalux.UserDefSatID);
        g.Real("UserDefSatFreq", p.Corvalux.UserDefSatFreq);
        g.Int("ChannelSelection", p.Corvalux.ChannelSelection);
        g.Flag("SourceAutoSwitch", p.Corvalux.SourceAutoSwitch);
        g.Int("SourceMP", p.Corvalux.SourceMP);
        g.Chars("CasterHost", p.Corvalux.CasterHost);
        // The writer skips this block, so saving leaves the datum in LBandDatum alone.
        g.ReadOnly([&](auto& r) { VisitLBandDatum(r, p.LBandDatum); });
    });
    v.Group("OmniSTAR", nullptr, false, [&](auto& g) {
        g.Int("Mode", p.OmniSTAR.Mode);
        for (int i = 0; i < structProfileG2::kHPReferenceMasks; ++i) {
            char name[24];
            // Masks count from 01 like the tolerances: entry 0 is "HPReferenceMask01". The buffer
            // holds that name with its terminator and a few more digits.
            std::snprintf(name, sizeof name, "HPReferenceMask%02d", i + 1);
            g.Int(name, p.OmniSTAR.HPReferenceMask[i]);
        }
    });
    v.Group("NMEA", nullptr, false, [&](auto& g) {
        g.Int("ZDA", p.NMEA.ZDA);
        g.Int("GGA", p.NMEA.GGA);
        g.Int("GSA", p.NMEA.GSA);
        g.Int("GSV", p.NMEA.GSV);
        g.Int("VTG", p.NMEA.VTG);
        g.Int("GLL", p.NMEA.GLL);
        g.Int("GNS", p.NMEA.GNS);
        g.Int("RMC", p.NMEA.RMC);
        g.Int("GST", p.NMEA.GST);
    });
    v.Group("Tilt", nullptr, false, [&](auto& g) {
        g.Flag("Enable", p.Tilt.Enable);
        g.Int("Mode", p.Tilt.Mode);
        g.Flag("TiltCompensated", p.Tilt.TiltCompensated);
        g.Flag("TiltReject", p.Tilt.TiltReject);
        g.Real("TiltRejectValue", p.Tilt.TiltRejectValue);
        g.Flag("MagneticDeclinationComputed", p.Tilt.MagneticDeclinationComputed);
        g.Real("MagneticDeclinationValue", p.Tilt.MagneticDeclinationValue);
        g.Real("MagneticFieldMax", p.Tilt.MagneticFieldMax);
    });
    v.Group("RTCMTransformation", nullptr, false, [&](auto& g) {
        g.Flag("Enable", p.RTCMTransformation.Enable);
        g.Flag("UseProjection", p.RTCMTransformation.UseProjection);
        g.Flag("UseGeoid", p.RTCMTransformation.UseGeoid);
        g.Flag("UseTransformation", p.RTCMTransformation.UseTransformation);
    });
    v.Group("DepthSounder", nullptr, false, [&](auto& g) {
        DepthSounderSettings& d = p.DepthSounder;
        g.Flag("AutoConnect", d.AutoConnect);
        // As in the Correction group, the port fields are flat, but here the Bluetooth texts are
        // stored as well.
        g.Int("Port", d.Port.Port);
        g.Int("Baud", d.Port.Baud);
        g.Bluetooth(d.Port);
        g.Int("Model", d.Model);
        g.Int("Unit", d.Unit);
        g.Int("Frequency", d.Frequency);
        g.Flag("WaterElevationApply", d.WaterElevationApply);
        g.Real("WaterElevationValue", d.WaterElevationValue);
    });
}

// Two digits are a minimum, not a limit: 0 gives "Profile00", 12 gives "Profile12" and 100 gives
// "Profile100". Writer and readers both build the name here, so they agree on it.
CString ProfileElementName(int n)
{
    CString name;
    name.Format(L"Profile%02d", n);
    return name;
}

} // namespace

// Answers 0 when there is no root or the GNSS_Profiles element cannot be made, else 1, even if a
// single profile was passed over.
int CGPSConfig::SaveProfilesXml(TiXmlElement* root)
{
    if (!root)
        return 0;
    // The loop below writes from m_Profiles and not from m_ActiveProfile, so the active profile is
    // stored first.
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
        // The number advances only once the element exists, so an empty entry or a failed element
        // uses none up.
        ++number;
        XmlWriter writer(p);
        VisitProfile(writer, *entry);
    }
    return 1;
}

// A file without the GNSS_Profiles element changes nothing: the return comes before the present
// profiles are removed.
void CGPSConfig::LoadProfilesXml(TiXmlElement* root, double /*version*/, CBTDeviceCollection* devices)
{
    const TiXmlElement* element = root ? root->FirstChildElement("GNSS_Profiles") : nullptr;
    if (!element)
        return;
    RemoveAllProfiles();
    m_NamesHeld.clear();
    Selected_Demo = Selected_Rover = Selected_Reference = 0;
    // The reset runs once, ahead of the loop, and not again for each profile read.
    InitProfileDefaults();
    // The file's selections wait in locals and are put in place after the loop, once the profiles
    // they number have been added.
    int rover = 0, reference = 0, demo = 0;
    CSettingsXML::ReadInt(element, L"Selected_Rover", &rover);
    CSettingsXML::ReadInt(element, L"Selected_Reference", &reference);
    CSettingsXML::ReadInt(element, L"Selected_Demo", &demo);
    m_Overlong.clear();
    // The flag covers the loop alone; the receiver model is then selected by the one call that
    // follows it.
    m_DeferModel = true;
    // Numbers are tried until one is missing: with Profile00, Profile01 and Profile03 in the file,
    // two are loaded.
    for (int n = 0;; ++n) {
        const TiXmlElement* p = element->FirstChildElement(ProfileElementName(n).ToUtf8().c_str());
        if (!p)
            break;
        {
            // The lock covers the reading of one profile into the active one and is released
            // before AddProfile is called.
            auto lock = LockActive();
            XmlReader reader(p, ProfileElementName(n).ToUtf8(), devices, &m_Overlong);
            VisitProfile(reader, m_ActiveProfile);
        }
        AddProfile(m_ActiveProfile.Description, m_ActiveProfile.Mode);
        // The name is taken from the stored entry and not from the text read. AdoptProfilesAdded
        // uses this list to tell profiles already seen from new ones.
        m_NamesHeld.push_back(m_Profiles.back()->Description);
    }
    m_DeferModel = false;
    SelectReceiverModel();
    Selected_Rover = rover;
    Selected_Reference = reference;
    Selected_Demo = demo;
    m_LoadReport.Empty();
    // With no overlong text the report stays empty. Otherwise the first path follows the
    // introduction and later ones follow a comma.
    for (const std::string& field : m_Overlong) {
        m_LoadReport += m_LoadReport.IsEmpty() ? L"Texts too long for their fields, kept as before: " : L", ";
        m_LoadReport += CString::FromUtf8(field);
    }
}

// Takes in only profiles whose names are new here; those already known are not updated from the
// file. The answer is the number taken in.
int CGPSConfig::AdoptProfilesAdded(const TiXmlElement* root, CBTDeviceCollection* devices)
{
    const TiXmlElement* element = root ? root->FirstChildElement("GNSS_Profiles") : nullptr;
    if (!element)
        return 0;
    auto held = [&](const CString& name) {
        // This list also remembers names whose profiles have since been removed or renamed here,
        // so an entry still in the file does not bring them back.
        for (const CString& seen : m_NamesHeld)
            if (seen == name)
                return true;
        // The present names are searched as well, since a profile made here after the load need
        // not be in the list.
        for (const auto& entry : m_Profiles)
            if (entry && entry->Description == name)
                return true;
        return false;
    };
    // The slots are rover, reference and demo, in the order SlotOf must number them. The start
    // value -1 equals no profile number, so a selection missing from the file selects nothing.
    int selected[3] = {-1, -1, -1};
    CSettingsXML::ReadInt(element, L"Selected_Rover", &selected[0]);
    CSettingsXML::ReadInt(element, L"Selected_Reference", &selected[1]);
    CSettingsXML::ReadInt(element, L"Selected_Demo", &selected[2]);
    int adopted = 0;
    for (int n = 0;; ++n) {
        const TiXmlElement* p = element->FirstChildElement(ProfileElementName(n).ToUtf8().c_str());
        if (!p)
            break;
        auto entry = std::make_unique<structProfileG2>();
        {
            // Read over the reset values, as a load reads its first profile;
            // the active profile stays what it was.
            auto lock = LockActive();
            // The active profile serves as the read buffer. The lock is held from this copy until
            // it is put back, so another thread that takes the lock never meets the values in
            // between.
            const structProfileG2 active = m_ActiveProfile;
            // Here the reset is done for each profile, so a field missing from the file takes its
            // default and not a value of the active profile.
            InitProfileDefaults();
            XmlReader reader(p, ProfileElementName(n).ToUtf8(), devices, &m_Overlong);
            VisitProfile(reader, m_ActiveProfile);
            *entry = m_ActiveProfile;
            m_ActiveProfile = active;
        }
        // Profiles without a name are passed over. Because each adopted name joins the list at
        // once, a second profile of the same name in this file is passed over too.
        if (entry->Description.IsEmpty() || held(entry->Description))
            continue;
        m_NamesHeld.push_back(entry->Description);
        // The mode is read before the move, which leaves entry null.
        const int kind = entry->Mode;
        m_Profiles.push_back(std::move(entry));
        // The file's selection for the kind names this profile: the other
        // program chose it (a simulator that adds its receiver selects it).
        const int slot = SlotOf(kind);
        // The comparison uses the file's number, but the selection takes the position here: the
        // file's Profile04 may be the third profile in this list and is then selected as 2.
        if (slot >= 0 && selected[slot] == n)
            SetSelected(kind, GetProfileCount() - 1);
        ++adopted;
    }
    return adopted;
}
