// The user's ASCII output formats, kept in the "AsciiOutputFormats" section of
// "Settings.xml". Until the ASCII export engine reads the field definitions,
// the section is held as it was read (so a load followed by a save loses
// nothing of it) and the formats are reached by name through it.
#pragma once

#include "SettingsCollection.h"
#include "SettingsKeptSection.h"
#include "WinString.h"

class CAsciiOutFormatCollection : public CSettingsCollection {
public:
    explicit CAsciiOutFormatCollection(CSettingsXML* owner) : CSettingsCollection(owner) {}

    // Number of formats (the "AsciiOutputFormat" entries kept).
    int GetCount() const;
    // The "FormatName" of the format at index (from 0); empty past the last.
    CString GetFormatName(int index) const;
    // Index of the format with exactly this name, -1 when there is none.
    int FindFormat(LPCTSTR name) const;
    // Appends a format with its name and field definitions.
    void AddFormat(LPCTSTR name, LPCTSTR fieldDefines);
    // Removes the format at index; 0 when there is none there.
    int RemoveFormat(int index);

    // Takes a copy of the other collection's formats (the owner stays): the
    // hand-over between the settings store and an editing copy.
    void CopyFrom(const CAsciiOutFormatCollection& other);

    // Appends the kept "AsciiOutputFormats" element to the root; writes
    // nothing and returns 0 when there is no format, else 1.
    int SaveXml(TiXmlElement* root) override;
    // Replaces the formats with the element's; always 1.
    int LoadXml(TiXmlElement* section, double version) override;

private:
    CSettingsKeptSection m_section;
};
