// The ASCII output settings: which user format the ASCII export writes
// and how ("AsciiOutputSpec" in "Settings.xml": OutputFormat, DelimType,
// AngularFormat, PrecDef, IncludeHeader, IncludeAvgMeas). Until the ASCII
// export engine reads the other values, the section is held as it was read
// and written back unchanged; the chosen format's name is read and set in it.
#pragma once

#include "SettingsKeptSection.h"
#include "WinString.h"

class CAsciiOutFormatCollection;

class CAsciiOutSpec {
public:
    explicit CAsciiOutSpec(CAsciiOutFormatCollection* formats) : m_pFormats(formats) {}

    CAsciiOutFormatCollection* GetFormats() const { return m_pFormats; }

    // Name of the chosen output format ("OutputFormat"); empty when none.
    CString GetOutputFormatName() const;
    void SetOutputFormatName(LPCTSTR name);

    // Takes a copy of the other settings' values; the format
    // collection it refers to stays its own.
    void CopyFrom(const CAsciiOutSpec& other);

    // Appends the kept "AsciiOutputSpec" element to the root; 0 when none is kept.
    int SaveXml(TiXmlElement* root);
    // Keeps the element; 0 for a null element (nothing changes), else 1.
    int LoadXml(TiXmlElement* section, double version);

private:
    CAsciiOutFormatCollection* m_pFormats = nullptr;
    CSettingsKeptSection m_section;
};
