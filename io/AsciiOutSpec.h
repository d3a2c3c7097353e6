// Minimal ASCII output specification until the import and export subsystem is
// built: it keeps the "AsciiOutputSpec" section of "Settings.xml" as it was
// read and writes it back unchanged.
#pragma once

#include "SettingsKeptSection.h"

class CAsciiOutFormatCollection;

class CAsciiOutSpec {
public:
    explicit CAsciiOutSpec(CAsciiOutFormatCollection* formats) : m_pFormats(formats) {}

    CAsciiOutFormatCollection* GetFormats() const { return m_pFormats; }

    // Appends the kept "AsciiOutputSpec" element to the root; 0 when none is kept.
    int SaveXml(TiXmlElement* root);
    // Keeps the element; 0 for a null element (nothing changes), else 1.
    int LoadXml(TiXmlElement* section, double version);

private:
    CAsciiOutFormatCollection* m_pFormats = nullptr;
    CSettingsKeptSection m_section;
};
