// Minimal target collection until the measurement-modes subsystem (targets,
// offsets and observation display) is built: it keeps the "TargetCollection"
// section of "Settings.xml" as it was read and writes it back unchanged, so
// the user's targets survive a load and a save of the settings file.
#pragma once

#include "SettingsCollection.h"
#include "SettingsKeptSection.h"

class CTargetCollection : public CSettingsCollection {
public:
    explicit CTargetCollection(CSettingsXML* owner) : CSettingsCollection(owner) {}

    // Appends the kept "TargetCollection" element to the root; 0 when none is kept.
    int SaveXml(TiXmlElement* root) override;
    // Keeps the element (null: the collection becomes empty); always 1.
    int LoadXml(TiXmlElement* section, double version) override;

private:
    CSettingsKeptSection m_section;
};
