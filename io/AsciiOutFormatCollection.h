// Minimal collection of user ASCII output formats until the import and export
// subsystem is built: it keeps the "AsciiOutputFormats" section of
// "Settings.xml" as it was read and writes it back unchanged.
#pragma once

#include "SettingsCollection.h"
#include "SettingsKeptSection.h"

class CAsciiOutFormatCollection : public CSettingsCollection {
public:
    explicit CAsciiOutFormatCollection(CSettingsXML* owner) : CSettingsCollection(owner) {}

    // Number of formats (the "AsciiOutputFormat" entries kept).
    int GetCount() const;

    // Appends the kept "AsciiOutputFormats" element to the root; writes
    // nothing and returns 0 when there is no format, else 1.
    int SaveXml(TiXmlElement* root) override;
    // Replaces the formats with the element's; always 1.
    int LoadXml(TiXmlElement* section, double version) override;

private:
    CSettingsKeptSection m_section;
};
