// "Settings.xml" section of the GNSS profiles, in the least form the receiver
// driver needs: "GNSS_Profiles" is kept as read and written back, with the
// rate a driver found written into its profile's "Port"; the fields the
// driver reads are taken from each "Profile%02d".
#include "GPSConfig.h"

#include "Encoding.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Null stands for three cases alike: no parent, no such child, and a child without text, such as
// an empty element. The text belongs to the XML document and lives no longer than its element.
const char* ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    return child ? child->GetText() : nullptr;
}

// An integer child; a missing or unreadable one leaves the value.
void ReadInt(const TiXmlElement* parent, const char* name, int& value)
{
    const char* text = ChildText(parent, name);
    if (!text || !*text)
        return;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // The whole text must be a number, so "12a" and "5.5" are refused. The range spans signed and
    // unsigned 32-bit values because ReadUnsigned comes through here too; a number too long for
    // strtoll comes back as its limit and fails the same test.
    if (end == text || *end != '\0' || v < -2147483648LL || v > 4294967295LL)
        return;
    // Keeps the low 32 bits: -1 stays -1, and 4294967295 also becomes -1, which ReadUnsigned turns
    // back into 0xFFFFFFFF.
    value = static_cast<int>(static_cast<long long>(static_cast<unsigned>(v & 0xFFFFFFFF)));
}

// Goes through int and back without losing bits, so values above 0x7FFFFFFF survive, and a missing
// or unreadable child hands back the old value.
void ReadUnsigned(const TiXmlElement* parent, const char* name, unsigned& value)
{
    int v = static_cast<int>(value);
    ReadInt(parent, name, v);
    value = static_cast<unsigned>(v);
}

// A real child in the C locale; a missing or unreadable one leaves the value.
void ReadDouble(const TiXmlElement* parent, const char* name, double& value)
{
    const char* text = ChildText(parent, name);
    if (!text || !*text)
        return;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow; isfinite keeps such
    // values out of the profile.
    if (end != text && *end == '\0' && std::isfinite(v))
        value = v;
}

// "TRUE" 1, "FALSE" 0, anything else leaves the value.
void ReadFlag(const TiXmlElement* parent, const char* name, int& value)
{
    const char* text = ChildText(parent, name);
    if (!text)
        return;
    // The match is exact and case-sensitive: "true" or "1" leaves the value as it was.
    if (std::strcmp(text, "TRUE") == 0)
        value = 1;
    else if (std::strcmp(text, "FALSE") == 0)
        value = 0;
}

CString ReadText(const TiXmlElement* parent, const char* name)
{
    const char* text = ChildText(parent, name);
    return text ? CString(vl::enc::FromUtf8(text).c_str()) : CString();
}

void ReadTextInto(const TiXmlElement* parent, const char* name, CString& value)
{
    // An element that is present but empty has no text, so ChildText alone would miss it. The
    // second test lets such an element clear a text taken over from the profile before, while an
    // absent element leaves that text in place.
    if (ChildText(parent, name) || (parent && parent->FirstChildElement(name)))
        value = ReadText(parent, name);
}

// The five Bluetooth texts of a present group are read together (a missing
// one is empty), as the profile's port record takes them.
void ReadBluetooth(const TiXmlElement* group, PortSettings& port)
{
    // ReadText rather than ReadTextInto: single texts do not carry over from the profile before,
    // so a present group cannot pair one device's address with another's PIN.
    port.BluetoothUserName = ReadText(group, "BluetoothUserName");
    port.BluetoothName = ReadText(group, "BluetoothName");
    port.BluetoothAddress = ReadText(group, "BluetoothAddress");
    port.BluetoothPIN = ReadText(group, "BluetoothPIN");
    port.BluetoothParameter = ReadText(group, "BluetoothParameter");
}

// Where the correction link's own services are: the controller's internet
// mode and relay port, the caster ("NTRIP"), the correction server
// ("Network"), the GSM log-in and the radio.
void ReadLinkServers(const TiXmlElement* p, structProfileG2& f)
{
    // The record still holds the values of the profile before: an absent group keeps them all, an
    // absent child keeps its own.
    structProfileG2::InternetLink& net = f.Internet;
    if (const TiXmlElement* g = p->FirstChildElement("Internet")) {
        ReadInt(g, "Mode", net.Kind);
        ReadInt(g, "DataPort", net.DataPort);
    }
    // "NTRIP" is read in two places: the server and its log-in here, the mountpoint, format and
    // NMEA flag in LoadProfilesXml.
    if (const TiXmlElement* g = p->FirstChildElement("NTRIP")) {
        ReadTextInto(g, "IPAddress", net.CasterHost);
        ReadInt(g, "Port", net.CasterPort);
        ReadTextInto(g, "Username", net.CasterUser);
        ReadTextInto(g, "Password", net.CasterPassword);
    }
    if (const TiXmlElement* g = p->FirstChildElement("Network")) {
        ReadTextInto(g, "IPAddress", net.NetworkHost);
        ReadInt(g, "Port", net.NetworkPort);
        ReadTextInto(g, "Username", net.NetworkUser);
        ReadTextInto(g, "Password", net.NetworkPassword);
        ReadFlag(g, "NMEA", net.SendGga);
    }
    if (const TiXmlElement* g = p->FirstChildElement("GSM")) {
        ReadTextInto(g, "APN", net.Apn);
        ReadTextInto(g, "Username", net.ApnUser);
        ReadTextInto(g, "Password", net.ApnPassword);
    }
    if (const TiXmlElement* g = p->FirstChildElement("Radio")) {
        ReadInt(g, "Model", f.Radio.Model);
        ReadInt(g, "Channel", f.Radio.Channel);
    }
}

// The groups of a profile that the manager reads: the reference station,
// the tolerance sets, automatic recording and the service modes.
void ReadProfileChecks(const TiXmlElement* p, structProfileG2& f)
{
    if (const TiXmlElement* r = p->FirstChildElement("Reference")) {
        ReadInt(r, "ID", f.Reference.ID);
        ReadDouble(r, "Latitude", f.Reference.Latitude);
        ReadDouble(r, "Longitude", f.Reference.Longitude);
        ReadDouble(r, "Height", f.Reference.Height);
    }
    if (const TiXmlElement* t = p->FirstChildElement("Tolerance")) {
        // Stored as read, without a range check; GetTolerance falls back to set 0 for an index
        // outside 0 to 2.
        ReadInt(t, "Selected", f.SelectedTolerance);
        for (int n = 0; n < structProfileG2::kToleranceSets; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Set%d", n);
            const TiXmlElement* set = t->FirstChildElement(name);
            // An absent set keeps the values of the profile before, or for the first profile the
            // built-in ones. With "Set1" alone in the file, sets 0 and 2 stay unchanged.
            if (!set)
                continue;
            structProfileG2::ToleranceSet& v = f.Tolerances[n];
            ReadTextInto(set, "Description", v.Description);
            ReadInt(set, "Solution", v.Solution);
            ReadInt(set, "SVComputed", v.SVComputed);
            ReadDouble(set, "PDOP", v.PDOP);
            ReadDouble(set, "StdDevHorz", v.StdDevHorz);
            ReadDouble(set, "StdDevVert", v.StdDevVert);
            ReadDouble(set, "CorrectionAge", v.CorrectionAge);
        }
    }
    if (const TiXmlElement* a = p->FirstChildElement("AutoRecord")) {
        ReadInt(a, "Mode", f.AutoRecord.Mode);
        ReadDouble(a, "Time", f.AutoRecord.Time);
        ReadDouble(a, "Distance", f.AutoRecord.Distance);
    }
    if (const TiXmlElement* g = p->FirstChildElement("RTCMTransformation")) {
        ReadFlag(g, "Enable", f.RTCMTransformation.Enable);
        ReadFlag(g, "UseProjection", f.RTCMTransformation.UseProjection);
        ReadFlag(g, "UseGeoid", f.RTCMTransformation.UseGeoid);
        ReadFlag(g, "UseTransformation", f.RTCMTransformation.UseTransformation);
    }
    const std::pair<const char*, structProfileG2::GroupMode*> groups[] = {
        {"OmniSTAR", &f.OmniSTAR}, {"Mobile", &f.Mobile}, {"WiFi", &f.WiFi}};
    for (const auto& [name, group] : groups)
        if (const TiXmlElement* g = p->FirstChildElement(name))
            ReadInt(g, "Mode", group->Mode);
    ReadLinkServers(p, f);
    // An older profile's offset from the measured point to the phase centre
    // (metres) is the user-defined antenna's offset.
    double phaseCentre = f.AntennaSetup.UserOffset * 0.001;
    // The variable starts from the present offset, so an absent element gives that offset back,
    // apart from rounding: 80 mm goes to 0.08 and returns as 80. An element of "0.065" makes it 65
    // mm.
    ReadDouble(p, "PhaseCentreOffset", phaseCentre);
    f.AntennaSetup.UserOffset = phaseCentre * 1000.0;
}

// The number has at least two digits: 3 gives "Profile03", 100 gives "Profile100". Loading and
// saving both take their element names from here.
std::string ProfileName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "Profile%02d", n);
    return name;
}

} // namespace

// Fills the profile list and the remembered selections. The active profile itself is not touched
// here; it changes when a selection is activated, as FillProfileList does. The version and the
// devices play no part.
void CGPSConfig::LoadProfilesXml(TiXmlElement* root, double /*version*/, CBTDeviceCollection* /*devices*/)
{
    const TiXmlElement* section = root ? root->FirstChildElement("GNSS_Profiles") : nullptr;
    // Keep comes before the test, so it is also told when the root has no section. In that case
    // the list, the selections and the active index stay as they were.
    m_ProfilesSection.Keep(section);
    if (!section)
        return;
    m_Profiles.clear();
    m_ActiveIndex = -1;
    // These are positions in the whole list, not within one kind. With a rover as "Profile00" and
    // a reference as "Profile01", a "Selected_Reference" of 1 means the first reference profile.
    // The default 0 may hit a profile of another kind; FillProfileList then takes the first one of
    // its own kind.
    int selected[3] = {0, 0, 0};
    ReadInt(section, "Selected_Rover", selected[0]);
    ReadInt(section, "Selected_Reference", selected[1]);
    ReadInt(section, "Selected_Demo", selected[2]);
    // Declared outside the loop because each profile starts from the values of the one before. If
    // "Profile00" has a baud of 9600 and the "Port" of "Profile01" has no "Baud", the second gets
    // 9600 too. The first profile starts from the struct defaults.
    LoadedProfile current;
    for (int n = 0;; ++n) {
        const TiXmlElement* p = section->FirstChildElement(ProfileName(n).c_str());
        // The numbering ends at the first gap: with "Profile00", "Profile01" and "Profile03" the
        // list gets two entries.
        if (!p)
            break;
        structProfileG2& f = current.profile;
        ReadTextInto(p, "Description", f.Description);
        ReadUnsigned(p, "Model", f.Model);
        ReadInt(p, "Mode", f.Mode);
        ReadInt(p, "PositionUpdateRate", f.PositionUpdateRate);
        if (const TiXmlElement* port = p->FirstChildElement("Port")) {
            ReadInt(port, "Port", f.Port.Port);
            ReadInt(port, "Baud", f.Port.Baud);
            ReadInt(port, "Parity", f.Port.Parity);
            ReadInt(port, "DataBits", f.Port.DataBits);
            ReadInt(port, "StopBits", f.Port.StopBits);
            ReadInt(port, "Flow", f.Port.Flow);
            ReadBluetooth(port, f.Port);
        }
        if (const TiXmlElement* c = p->FirstChildElement("Correction")) {
            ReadInt(c, "Mode", f.Correction.Mode);
            ReadInt(c, "Port", f.Correction.Port);
            ReadInt(c, "Baud", f.Correction.Baud);
            ReadInt(c, "Parity", f.Correction.Parity);
            ReadInt(c, "DataBits", f.Correction.DataBits);
            ReadInt(c, "StopBits", f.Correction.StopBits);
            ReadInt(c, "Flow", f.Correction.Flow);
            ReadInt(c, "Message", f.Correction.Message);
            ReadInt(c, "MsgRTCM", f.Correction.MsgRTCM);
            ReadInt(c, "Network", f.Correction.Network);
        }
        if (const TiXmlElement* ntrip = p->FirstChildElement("NTRIP")) {
            ReadTextInto(ntrip, "CasterMountpoint", f.NTRIP.CasterMountpoint);
            ReadInt(ntrip, "CasterFormat", f.NTRIP.CasterFormat);
            ReadFlag(ntrip, "CasterNMEA", f.NTRIP.CasterNMEA);
        }
        if (const TiXmlElement* tilt = p->FirstChildElement("Tilt")) {
            ReadFlag(tilt, "Enable", f.Tilt.Enable);
            ReadInt(tilt, "Mode", f.Tilt.Mode);
            ReadFlag(tilt, "TiltCompensated", f.Tilt.TiltCompensated);
        }
        ReadProfileChecks(p, f);
        if (const TiXmlElement* ds = p->FirstChildElement("DepthSounder")) {
            ReadFlag(ds, "WaterElevationApply", f.Water.WaterElevationApply);
            ReadDouble(ds, "WaterElevationValue", f.Water.WaterElevationValue);
            SounderSettings& s = current.sounder;
            ReadFlag(ds, "AutoConnect", s.Enabled);
            ReadInt(ds, "Port", s.Port.Port);
            ReadInt(ds, "Baud", s.Port.Baud);
            ReadBluetooth(ds, s.Port);
            ReadInt(ds, "Model", s.Kind);
            ReadInt(ds, "Unit", s.Units);
            ReadInt(ds, "Frequency", s.Frequency);
        }
        current.baudChanged = false;
        m_Profiles.push_back(current);
    }
    for (int i = 0; i < 3; ++i)
        m_SelectedIndex[i] = selected[i];
}

// Returns 0 when the kept section was not written, and 1 otherwise, also when no profile had a new
// rate.
int CGPSConfig::SaveProfilesXml(TiXmlElement* root)
{
    if (!m_ProfilesSection.WriteTo(root))
        return 0;
    // The copy just written is the last "GNSS_Profiles" of the root: the
    // rates found since loading go into it.
    TiXmlElement* written = nullptr;
    for (TiXmlElement* e = root->FirstChildElement("GNSS_Profiles"); e; e = e->NextSiblingElement("GNSS_Profiles"))
        written = e;
    for (int n = 0; written && n < static_cast<int>(m_Profiles.size()); ++n) {
        if (!m_Profiles[n].baudChanged)
            continue;
        TiXmlElement* profile = written->FirstChildElement(ProfileName(n).c_str());
        TiXmlElement* port = profile ? profile->FirstChildElement("Port") : nullptr;
        if (!port)
            continue;
        TiXmlElement* baud = port->FirstChildElement("Baud");
        // InsertEndChild stores a copy of the temporary element and returns the node in the tree,
        // so the pointer refers to the element that will be saved.
        if (!baud)
            baud = port->InsertEndChild(TiXmlElement("Baud"))->ToElement();
        // Removes the old number first; otherwise the old and the new digits would stand side by
        // side in the element.
        baud->Clear();
        baud->InsertEndChild(TiXmlText(std::to_string(m_Profiles[n].profile.Port.Baud).c_str()));
    }
    return 1;
}
