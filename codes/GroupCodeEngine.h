// Minimal group-code engine until the feature-codes subsystem is built: it
// keeps the "GroupCodeDefaults" section of "Settings.xml" as it was read and
// writes it back unchanged. Its defaults are "nothing kept": the file then has
// no "GroupCodeDefaults" section, and the real engine fills in its built-in
// groups when it reads such a file.
#pragma once

#include "SettingsKeptSection.h"

class CGroupCodeEngine {
public:
    CGroupCodeEngine() = default;
    CGroupCodeEngine(const CGroupCodeEngine& other) = default;
    CGroupCodeEngine& operator=(const CGroupCodeEngine& other) = default;
    virtual ~CGroupCodeEngine() = default;

    // Appends the kept "GroupCodeDefaults" element to the root; 0 when none is kept.
    virtual int WriteXml(TiXmlElement* root);
    // Keeps the element (null: nothing kept); always 1.
    virtual int ReadXml(TiXmlElement* section, double version);

    void SetDefaults() { m_section.Clear(); }
    void Clear() { m_section.Clear(); }
    void CopyFrom(const CGroupCodeEngine& other) { m_section = other.m_section; }

private:
    CSettingsKeptSection m_section;
};
