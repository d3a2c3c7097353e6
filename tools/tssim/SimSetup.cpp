#include "SimSetup.h"

#include "DevicePath.h"
#include "FileXML.h"
#include "PortSettings.h"
#include "SettingsXML.h"
#include "WinRegistry.h"

#include <tinyxml.h>

#include <filesystem>

namespace tssim {
namespace {

constexpr wchar_t kProgramFolder[] = L"\\Programs\\Veltrano";
constexpr wchar_t kSettingsPath[] = L"\\Programs\\Veltrano\\Settings.xml";
constexpr int kTotalStationInstrumentType = 2;
constexpr wchar_t kSerialPortsKey[] = L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts";

} // namespace

bool MapComPort(int comNumber, const std::string& devicePath)
{
    CString name;
    name.Format(L"COM%d:", comNumber);
    return vl::reg::SetString(HKEY_LOCAL_MACHINE, kSerialPortsKey, name, std::wstring(CString(devicePath.c_str())));
}

TiXmlElement* LoadSettingsForEdit(TiXmlDocument& document, std::string& error)
{
    const vl::path::Resolved folder = vl::path::Resolve(kProgramFolder);
    std::error_code ec;
    if (!folder.ok || (std::filesystem::create_directories(folder.hostPath, ec), ec)) {
        error = "cannot create the program folder in the device root";
        return nullptr;
    }
    TiXmlElement* root = nullptr;
    if (vl::xml::LoadDocument(document, kSettingsPath))
        root = document.RootElement();
    if (!root || std::string(root->Value()) != "TSettings") {
        document.Clear();
        document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        root = new TiXmlElement("TSettings");
        root->SetAttribute("Version", "2.2");
        document.LinkEndChild(root);
    }
    return root;
}

bool SaveSettingsWithInstrument(TiXmlDocument& document, int instrumentType, std::string& error)
{
    TiXmlElement* root = document.RootElement();
    if (TiXmlElement* instrument = root->FirstChildElement("INSTRUMENT"))
        root->RemoveChild(instrument);
    if (TiXmlElement* instrument = CSettingsXML::AddElement(L"INSTRUMENT", root))
        CSettingsXML::WriteInt(instrument, L"Type", instrumentType);
    if (!vl::xml::SaveDocument(document, kSettingsPath, true)) {
        error = "cannot write Settings.xml in the program folder";
        return false;
    }
    return true;
}

bool AddSimulatorProfile(int comNumber, std::string& error, unsigned modelId)
{
    TiXmlDocument document;
    TiXmlElement* root = LoadSettingsForEdit(document, error);
    if (!root)
        return false;
    TiXmlElement* section = root->FirstChildElement("TS_Profiles");
    if (!section) {
        section = new TiXmlElement("TS_Profiles");
        root->LinkEndChild(section);
        CSettingsXML::WriteInt(section, L"Selected_TS", 0);
        CSettingsXML::WriteInt(section, L"Selected_Demo", 0);
    }
    // Drop an earlier simulator profile, then renumber what is left.
    const std::string name = vl::xml::ToUtf8(kSimulatorProfileName);
    for (TiXmlElement* p = section->FirstChildElement("Profile"); p;) {
        TiXmlElement* next = p->NextSiblingElement("Profile");
        const TiXmlElement* description = p->FirstChildElement("Description");
        if (description && description->GetText() && name == description->GetText())
            section->RemoveChild(p);
        p = next;
    }
    int index = 0;
    for (TiXmlElement* p = section->FirstChildElement("Profile"); p; p = p->NextSiblingElement("Profile"))
        p->SetAttribute("Index", index++);

    auto* profile = new TiXmlElement("Profile");
    profile->SetAttribute("Index", index);
    section->LinkEndChild(profile);
    CSettingsXML::WriteString(profile, L"Description", kSimulatorProfileName);
    CSettingsXML::WriteInt(profile, L"Model", static_cast<int>(modelId));
    PortSettings port;
    port.Port = comNumber;
    port.Baud = kSimulatorBaud;
    port.WriteXml(profile, 0);
    PortSettings second;
    second.WriteXml(profile, 1);

    if (TiXmlElement* selected = section->FirstChildElement("Selected_TS"))
        section->RemoveChild(selected);
    auto* selected = new TiXmlElement("Selected_TS");
    selected->LinkEndChild(new TiXmlText(std::to_string(index).c_str()));
    section->InsertBeforeChild(section->FirstChild(), *selected);
    delete selected;

    // The program works with a total station.
    return SaveSettingsWithInstrument(document, kTotalStationInstrumentType, error);
}

} // namespace tssim
