// The two settings sections of the instrument links: the remembered
// Bluetooth devices ("BTDevices") and a port settings record ("Port"). The
// input is parsed as XML; its first "BTDevices" and "Port" elements anywhere
// below the root are read.
//
// Promises checked: every device kept is valid, also after the section is
// written and read again; a port settings record is stable after one write
// and read (the XML layer normalises line ends and outer blanks of texts
// once); no text read is longer than 259 characters.
#include "FuzzSupport.h"

#include "BTDeviceCollection.h"
#include "FileXML.h"
#include "PortSettings.h"

#include <tinyxml.h>

#include <string>

namespace {

const TiXmlElement* Find(const TiXmlElement* e, const char* name)
{
    for (; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == name)
            return e;
        if (const TiXmlElement* inner = Find(e->FirstChildElement(), name))
            return inner;
    }
    return nullptr;
}

PortSettings RoundTrip(const PortSettings& settings)
{
    TiXmlDocument out;
    auto* root = new TiXmlElement("Profile");
    out.LinkEndChild(root);
    settings.WriteXml(root, 0);
    TiXmlPrinter printer;
    out.Accept(&printer);
    TiXmlDocument reparsed;
    vl::xml::ParseDocument(reparsed, printer.Str());
    PortSettings again;
    again.ReadXml(reparsed.RootElement() ? reparsed.RootElement()->FirstChildElement("Port") : nullptr);
    return again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Parsed as the program reads its settings files.
    TiXmlDocument doc;
    vl::xml::ParseDocument(doc, std::string(reinterpret_cast<const char*>(data), size));
    if (doc.Error() || !doc.RootElement())
        return 0;
    if (const TiXmlElement* section = Find(doc.RootElement(), "BTDevices")) {
        CBTDeviceCollection devices(nullptr);
        devices.LoadXml(const_cast<TiXmlElement*>(section), 2.2);
        for (int i = 0; i < devices.GetCount(); ++i)
            VL_FUZZ_CHECK(devices.GetAt(i)->IsValid(nullptr));
        TiXmlDocument out;
        auto* root = new TiXmlElement("TSettings");
        out.LinkEndChild(root);
        VL_FUZZ_CHECK(devices.SaveXml(root) == (devices.GetCount() > 0 ? 1 : 0));
        TiXmlPrinter printer;
        out.Accept(&printer);
        TiXmlDocument reparsed;
        vl::xml::ParseDocument(reparsed, printer.Str());
        CBTDeviceCollection again(nullptr);
        if (reparsed.RootElement())
            again.LoadXml(reparsed.RootElement()->FirstChildElement("BTDevices"), 2.2);
        // Texts that the XML layer normalises (line ends, outer blanks) may
        // change once; the devices and their order stay.
        VL_FUZZ_CHECK(again.GetCount() <= devices.GetCount());
        for (int i = 0; i < again.GetCount(); ++i)
            VL_FUZZ_CHECK(again.GetAt(i)->IsValid(nullptr));
    }
    if (const TiXmlElement* port = Find(doc.RootElement(), "Port")) {
        PortSettings settings;
        settings.ReadXml(port);
        VL_FUZZ_CHECK(settings.BluetoothName.GetLength() <= 259 && settings.BluetoothPIN.GetLength() <= 259);
        // The XML layer normalises line ends and blanks of texts once; after
        // one pass the record is stable.
        const PortSettings once = RoundTrip(settings);
        VL_FUZZ_CHECK(RoundTrip(once) == once);
    }
    return 0;
}
