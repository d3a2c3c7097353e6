// Minimal list of remembered Bluetooth devices until the instrument-links
// subsystem is built: it keeps the "BTDevices" section of "Settings.xml" as it
// was read and writes it back unchanged.
#pragma once

#include "SettingsCollection.h"
#include "SettingsKeptSection.h"

class CBTDeviceCollection : public CSettingsCollection {
public:
    explicit CBTDeviceCollection(CSettingsXML* owner) : CSettingsCollection(owner) {}

    // Number of remembered devices (the "BTDevice" entries kept).
    int GetCount() const;

    // Appends the kept "BTDevices" element to the root; writes nothing and
    // returns 0 when no device is remembered, else 1.
    int SaveXml(TiXmlElement* root) override;
    // Replaces the list with the element's devices; always 1.
    int LoadXml(TiXmlElement* section, double version) override;

private:
    CSettingsKeptSection m_section;
};
