// Minimal offsets record until the measurement-modes subsystem (targets,
// offsets and observation display) is built: it keeps the "Offsets" section of
// "Settings.xml" as it was read and writes it back unchanged.
#pragma once

#include "SettingsKeptSection.h"

class COffsets {
public:
    COffsets() = default;
    virtual ~COffsets() = default;

    // Appends the kept "Offsets" element to the root (nothing when none is
    // kept or the root is null); always 1.
    virtual int SaveXml(TiXmlElement* root);
    // Keeps the element; 0 for a null element (nothing changes), else 1.
    virtual int LoadXml(TiXmlElement* section, double version);

private:
    CSettingsKeptSection m_section;
};
