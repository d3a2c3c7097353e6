// CSettingsKeptSection: a settings section held as the XML element it was read
// from, deep-copied, and written back unchanged. Section owners whose own
// reading and writing is not built yet keep their part of "Settings.xml" this
// way, so that a load followed by a save loses nothing of it.
#pragma once

#include <tinyxml.h>

#include <memory>

class CSettingsKeptSection {
public:
    CSettingsKeptSection() = default;
    CSettingsKeptSection(const CSettingsKeptSection& other);
    CSettingsKeptSection& operator=(const CSettingsKeptSection& other);
    ~CSettingsKeptSection();

    // Keeps a deep copy of the section element (without XML declarations,
    // which have no place inside an element); a null element forgets what
    // was kept.
    void Keep(const TiXmlElement* section);
    void Clear();
    bool IsEmpty() const { return !m_section; }
    const TiXmlElement* GetElement() const { return m_section.get(); }

    // Appends a copy of the kept element at the end of the parent. False (and
    // nothing written) when nothing is kept or the parent is null.
    bool WriteTo(TiXmlNode* parent) const;

private:
    std::unique_ptr<TiXmlElement> m_section;
};
