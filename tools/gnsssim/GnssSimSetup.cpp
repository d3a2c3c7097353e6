#include "GnssSimSetup.h"

#include "FileXML.h"
#include "PortSettings.h"
#include "SettingsXML.h"
#include "SimSetup.h"

#include <tinyxml.h>

#include <cstdio>
#include <vector>

namespace gnsssim {
namespace {

std::string ProfileName(int index)
{
    char name[24];
    std::snprintf(name, sizeof name, "Profile%02d", index);
    return name;
}

int ReadSelection(const TiXmlElement* section, const char* name)
{
    const TiXmlElement* e = section->FirstChildElement(name);
    return e && e->GetText() ? std::atoi(e->GetText()) : -1;
}

void WriteSelection(TiXmlElement* section, const char* name, int value)
{
    TiXmlElement* e = section->FirstChildElement(name);
    if (!e) {
        TiXmlElement created(name);
        e = section->InsertBeforeChild(section->FirstChild(), created)->ToElement();
    }
    e->Clear();
    e->LinkEndChild(new TiXmlText(std::to_string(value).c_str()));
}

} // namespace

bool MapComPort(int comNumber, const std::string& devicePath)
{
    return tssim::MapComPort(comNumber, devicePath);
}

bool AddRoverProfile(int comNumber, std::string& error)
{
    TiXmlDocument document;
    TiXmlElement* root = tssim::LoadSettingsForEdit(document, error);
    if (!root)
        return false;
    TiXmlElement* section = root->FirstChildElement("GNSS_Profiles");
    if (!section)
        section = root->LinkEndChild(new TiXmlElement("GNSS_Profiles"))->ToElement();
    int selected[3] = {ReadSelection(section, "Selected_Rover"), ReadSelection(section, "Selected_Reference"),
                       ReadSelection(section, "Selected_Demo")};

    // The numbered profiles up to the first gap (the list ends there); an
    // earlier simulator profile goes, the others are numbered again.
    const std::string name = vl::xml::ToUtf8(kSimulatorProfileName);
    std::vector<TiXmlElement*> kept;
    for (int n = 0;; ++n) {
        TiXmlElement* p = section->FirstChildElement(ProfileName(n).c_str());
        if (!p)
            break;
        const TiXmlElement* description = p->FirstChildElement("Description");
        if (description && description->GetText() && name == description->GetText()) {
            for (int& s : selected)
                if (s > static_cast<int>(kept.size()))
                    --s;
                else if (s == static_cast<int>(kept.size()))
                    s = -1;
            continue;
        }
        kept.push_back(p->Clone()->ToElement());
    }
    for (TiXmlElement* p = section->FirstChildElement(); p;) {
        TiXmlElement* next = p->NextSiblingElement();
        if (std::string(p->Value()).rfind("Profile", 0) == 0)
            section->RemoveChild(p);
        p = next;
    }
    int index = 0;
    for (TiXmlElement* p : kept) {
        p->SetValue(ProfileName(index++).c_str());
        section->LinkEndChild(p);
    }

    TiXmlElement* profile = section->LinkEndChild(new TiXmlElement(ProfileName(index).c_str()))->ToElement();
    CSettingsXML::WriteString(profile, L"Description", kSimulatorProfileName);
    CSettingsXML::WriteInt(profile, L"Model", static_cast<int>(kSimulatorModelId));
    CSettingsXML::WriteInt(profile, L"Mode", kRoverKind);
    CSettingsXML::WriteInt(profile, L"PortID", 0);
    CSettingsXML::WriteInt(profile, L"PositionUpdateRate", 1);
    PortSettings port;
    port.Port = comNumber;
    port.Baud = kDetectBaud;
    port.WriteXml(profile, 0);

    selected[0] = index;
    WriteSelection(section, "Selected_Demo", selected[2]);
    WriteSelection(section, "Selected_Reference", selected[1]);
    WriteSelection(section, "Selected_Rover", selected[0]);

    // The program works with a GNSS rover.
    return tssim::SaveSettingsWithInstrument(document, kRoverKind, error);
}

} // namespace gnsssim
