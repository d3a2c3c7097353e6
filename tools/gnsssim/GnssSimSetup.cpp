/*
 * Edits the surveying program's XML settings so that it connects to the simulator: numbered GNSS
 * profiles, the selected profile per kind, and NTRIP caster entries. The rover and reference entry
 * points share one routine that loads the document, finds or appends a profile by its description,
 * rewrites the connection and saves with the instrument kind. The caster text is first split into
 * its parts, which a second routine writes as a server entry and into an existing profile. That
 * profile must therefore be added before the caster. Edits stay in a local document until the
 * closing save, so an early failure return discards them.
 */
#include "GnssSimSetup.h"

#include "FileXML.h"
#include "G2.h"
#include "PortSettings.h"
#include "SettingsXML.h"
#include "SimSetup.h"

#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace gnsssim {
namespace {

// Pads to at least two digits: 3 gives "Profile03", 100 gives "Profile100". The buffer holds the
// longest int with its sign.
std::string ProfileName(int index)
{
    char name[24];
    std::snprintf(name, sizeof name, "Profile%02d", index);
    return name;
}

// Gives -1 when the element is missing or has no text, which AddProfile writes back unchanged for
// the kinds it does not select.
int ReadSelection(const TiXmlElement* section, const char* name)
{
    const TiXmlElement* e = section->FirstChildElement(name);
    return e && e->GetText() ? std::atoi(e->GetText()) : -1;
}

// A missing element is created as the section's first child, in front of the profiles. This needs
// a section that already has a child to insert before; AddProfile meets that by having its profile
// in place first.
void WriteSelection(TiXmlElement* section, const char* name, int value)
{
    TiXmlElement* e = section->FirstChildElement(name);
    if (!e) {
        TiXmlElement created(name);
        // InsertBeforeChild stores a copy, so the local element may go out of scope; the returned
        // pointer is the copy in the tree. LinkEndChild, in contrast, takes ownership of the node
        // it is given.
        e = section->InsertBeforeChild(section->FirstChild(), created)->ToElement();
    }
    // Drops the old text first; otherwise the new number would be added after the old one.
    e->Clear();
    e->LinkEndChild(new TiXmlText(std::to_string(value).c_str()));
}

} // namespace

bool MapComPort(int comNumber, const std::string& devicePath)
{
    return tssim::MapComPort(comNumber, devicePath);
}

namespace {
// Removes the profile's children of these names (a port element only when
// it is the connection's, "COMSetting" 0).
void RemoveChildren(TiXmlElement* profile, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        for (TiXmlElement* e = profile->FirstChildElement(name); e;) {
            // RemoveChild deletes the element, so its successor has to be fetched beforehand.
            TiXmlElement* next = e->NextSiblingElement(name);
            const char* setting = e->Attribute("COMSetting");
            // Elements without the attribute go as well; those with another setting number stay,
            // so a profile's further ports survive a rewrite.
            if (!setting || std::string(setting) == "0")
                profile->RemoveChild(e);
            e = next;
        }
}

// Adds the profile named `profileName` of the kind (rover 4, reference 16),
// selects it for that kind and makes the kind the program's instrument;
// `extra` writes the kind's own elements. A profile of that name already in
// the list stays where it is with everything the surveyor set on it (its
// antenna, its corrections): only the connection, the model and the kind's
// own elements are written again.
bool AddProfile(int comNumber, std::string& error, unsigned model, int baud, int kind, const wchar_t* profileName,
                const std::function<void(TiXmlElement*)>& extra,
                std::initializer_list<const char*> extraElements = {})
{
    TiXmlDocument document;
    TiXmlElement* root = tssim::LoadSettingsForEdit(document, error);
    if (!root)
        return false;
    TiXmlElement* section = root->FirstChildElement("GNSS_Profiles");
    if (!section)
        section = root->LinkEndChild(new TiXmlElement("GNSS_Profiles"))->ToElement();
    // Read before anything is changed, in the order rover, reference, demo. One entry is replaced
    // below and the other two are written back as they were.
    int selected[3] = {ReadSelection(section, "Selected_Rover"), ReadSelection(section, "Selected_Reference"),
                       ReadSelection(section, "Selected_Demo")};

    // The numbered profiles up to the first gap (the list ends there).
    const std::string name = vl::xml::ToUtf8(profileName);
    TiXmlElement* profile = nullptr;
    int index = 0;
    // Ends with the index of the matching profile or of the first gap, and both the element name
    // and the selection use it. With Profile00 and Profile01 under other descriptions, index
    // becomes 2: Profile02 is created and selected as 2.
    for (;; ++index) {
        TiXmlElement* p = section->FirstChildElement(ProfileName(index).c_str());
        if (!p)
            break;
        const TiXmlElement* description = p->FirstChildElement("Description");
        if (description && description->GetText() && name == description->GetText()) {
            profile = p;
            break;
        }
    }
    if (profile) {
        // The writes below append new elements, so the old ones must go first or the profile would
        // hold duplicates.
        RemoveChildren(profile, {"Model", "Mode", "PortID", "Port"});
        RemoveChildren(profile, extraElements);
    } else {
        profile = section->LinkEndChild(new TiXmlElement(ProfileName(index).c_str()))->ToElement();
        CSettingsXML::WriteString(profile, L"Description", profileName);
        CSettingsXML::WriteInt(profile, L"PositionUpdateRate", 1);
        // The user-defined antenna, its height measured to its one point.
        TiXmlElement* antenna = profile->LinkEndChild(new TiXmlElement("Antenna"))->ToElement();
        CSettingsXML::WriteInt(antenna, L"Model", 100);
        CSettingsXML::WriteInt(antenna, L"ModelOffset", 0);
    }
    CSettingsXML::WriteInt(profile, L"Model", static_cast<int>(model));
    CSettingsXML::WriteInt(profile, L"Mode", kind);
    CSettingsXML::WriteInt(profile, L"PortID", 0);
    PortSettings port;
    port.Port = comNumber;
    port.Baud = baud;
    port.WriteXml(profile, 0);
    if (extra)
        extra(profile);

    selected[kind == kReferenceKind ? 1 : 0] = index;
    // New elements are inserted at the front, so writing in reverse leaves them in the order
    // rover, reference, demo.
    WriteSelection(section, "Selected_Demo", selected[2]);
    WriteSelection(section, "Selected_Reference", selected[1]);
    WriteSelection(section, "Selected_Rover", selected[0]);

    // The program works with a GNSS rover or reference station.
    return tssim::SaveSettingsWithInstrument(document, kind, error);
}
} // namespace

// Passes no extra elements, so a correction link that AddNtripCaster put into an existing profile
// survives a repeated call.
bool AddRoverProfile(int comNumber, std::string& error, unsigned model, int baud, const wchar_t* name)
{
    return AddProfile(comNumber, error, model, baud, kRoverKind, name, nullptr);
}

bool AddReferenceProfile(int comNumber, const ReferenceStation& station, std::string& error, unsigned model, int baud)
{
    // The callback runs before AddProfile returns, so capturing the station by reference is sound.
    // The two names at the end make AddProfile remove the old elements before the callback appends
    // new ones.
    return AddProfile(comNumber, error, model, baud, kReferenceKind, kReferenceProfileName, [&](TiXmlElement* p) {
        TiXmlElement* reference = p->LinkEndChild(new TiXmlElement("Reference"))->ToElement();
        CSettingsXML::WriteInt(reference, L"ID", station.Id);
        CSettingsXML::WriteDouble(reference, L"Latitude", station.Latitude);
        CSettingsXML::WriteDouble(reference, L"Longitude", station.Longitude);
        CSettingsXML::WriteDouble(reference, L"Height", station.Height);
        TiXmlElement* link = p->LinkEndChild(new TiXmlElement("Correction"))->ToElement();
        CSettingsXML::WriteInt(link, L"Mode", station.LinkKind);
        CSettingsXML::WriteInt(link, L"Port", station.LinkPort);
        CSettingsXML::WriteInt(link, L"Baud", station.LinkBaud);
        CSettingsXML::WriteInt(link, L"DataBits", 8);
        CSettingsXML::WriteInt(link, L"StopBits", 1);
        CSettingsXML::WriteInt(link, L"Message", station.Format);
    }, {"Reference", "Correction"});
}

// Splits "user:password@host:port/mountpoint". The last "@" ends the login and the slash is sought
// after it, so a password may contain "@", "/" and ":". For example "joe:a@b/c@host:2101/MP" gives
// user "joe", password "a@b/c", host "host", port 2101 and mountpoint "MP". The caster's fields
// are meaningful only when the result is true, as an empty mountpoint is refused after they have
// been set.
bool ParseNtripCaster(const std::string& text, NtripCaster& caster)
{
    const std::size_t at = text.rfind('@');
    const std::size_t slash = text.find('/', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || slash == std::string::npos)
        return false;
    const std::string login = text.substr(0, at);
    const std::size_t colon = login.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string address = text.substr(at + 1, slash - at - 1);
    const std::size_t portColon = address.rfind(':');
    if (portColon == std::string::npos || portColon == 0)
        return false;
    char* end = nullptr;
    const long port = std::strtol(address.c_str() + portColon + 1, &end, 10);
    // Trailing characters as in "2101x" are refused here; an empty port converts to 0 and fails
    // the range check.
    if (!end || *end || port < 1 || port > 65535)
        return false;
    caster.User = login.substr(0, colon);
    caster.Password = login.substr(colon + 1);
    caster.Host = address.substr(0, portColon);
    caster.Port = static_cast<int>(port);
    caster.Mountpoint = text.substr(slash + 1);
    return !caster.Mountpoint.empty();
}

bool AddNtripCaster(const NtripCaster& caster, std::string& error, const wchar_t* profileName)
{
    TiXmlDocument document;
    TiXmlElement* root = tssim::LoadSettingsForEdit(document, error);
    if (!root)
        return false;
    TiXmlElement* servers = root->FirstChildElement("GNSS_Correction_Servers");
    if (!servers)
        servers = root->LinkEndChild(new TiXmlElement("GNSS_Correction_Servers"))->ToElement();
    // Takes the first free server number. Existing entries are not compared, so a repeated call
    // adds another server and points the profile at the new one.
    int index = 0;
    char name[24];
    for (;; ++index) {
        std::snprintf(name, sizeof name, "Server%02d", index);
        if (!servers->FirstChildElement(name))
            break;
    }
    TiXmlElement* server = servers->LinkEndChild(new TiXmlElement(name))->ToElement();
    auto text = [](TiXmlElement* parent, const char* key, const std::string& value) {
        TiXmlElement* e = parent->LinkEndChild(new TiXmlElement(key))->ToElement();
        e->LinkEndChild(new TiXmlText(value.c_str()));
    };
    text(server, "Type", "1");
    text(server, "Description", "Simulator caster");
    text(server, "Address", caster.Host);
    text(server, "Port", std::to_string(caster.Port));
    text(server, "Username", caster.User);
    text(server, "Password", caster.Password);
    text(server, "GGA", "TRUE");

    // The simulator's profile: its correction link names this server.
    TiXmlElement* section = root->FirstChildElement("GNSS_Profiles");
    TiXmlElement* profile = nullptr;
    const std::string simulator = vl::xml::ToUtf8(profileName);
    // Unlike AddProfile's search this walks the children regardless of numbering and gaps, and the
    // last match wins.
    for (TiXmlElement* p = section ? section->FirstChildElement() : nullptr; p; p = p->NextSiblingElement()) {
        const TiXmlElement* d = p->FirstChildElement("Description");
        if (d && d->GetText() && simulator == d->GetText())
            profile = p;
    }
    if (!profile) {
        error = "no simulator profile to point at the caster";
        return false;
    }
    // Removes the first element of each name so that the blocks appended below take its place.
    for (const char* child : {"Correction", "Internet", "NTRIP", "RTCMTransformation"})
        if (TiXmlElement* old = profile->FirstChildElement(child))
            profile->RemoveChild(old);
    TiXmlElement* correction = profile->LinkEndChild(new TiXmlElement("Correction"))->ToElement();
    text(correction, "Mode", std::to_string(G2::kInternetCorrections));
    // The number of the server entry added above links the two: Server02 is written as "2".
    text(correction, "Network", std::to_string(index));
    // The controller's NTRIP client, for receivers whose driver leaves the
    // caster to the controller.
    TiXmlElement* internet = profile->LinkEndChild(new TiXmlElement("Internet"))->ToElement();
    text(internet, "Mode", "8");
    TiXmlElement* ntrip = profile->LinkEndChild(new TiXmlElement("NTRIP"))->ToElement();
    text(ntrip, "IPAddress", caster.Host);
    text(ntrip, "Port", std::to_string(caster.Port));
    text(ntrip, "Username", caster.User);
    text(ntrip, "Password", caster.Password);
    text(ntrip, "CasterMountpoint", caster.Mountpoint);
    text(ntrip, "CasterFormat", "2");
    text(ntrip, "CasterNMEA", "TRUE");
    TiXmlElement* rtcm = profile->LinkEndChild(new TiXmlElement("RTCMTransformation"))->ToElement();
    // One switch of the caster drives all four flags, so they are always on or off together.
    const char* on = caster.RtcmTransformation ? "TRUE" : "FALSE";
    for (const char* flag : {"Enable", "UseProjection", "UseGeoid", "UseTransformation"})
        text(rtcm, flag, on);
    return tssim::SaveSettingsWithInstrument(document, kRoverKind, error);
}

} // namespace gnsssim
