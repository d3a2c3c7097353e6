// Minimal list of GNSS correction servers until the GNSS connection framework
// is built: it keeps the "GNSS_Correction_Servers" section of "Settings.xml"
// as it was read and writes it back unchanged.
#pragma once

#include "SettingsKeptSection.h"

class G2CorrectionServerList {
public:
    // Keeps the root's "GNSS_Correction_Servers" element; with no root or no
    // such element the list becomes empty. Always 1.
    int LoadXml(TiXmlElement* root, double version);
    // Appends the kept element to the root; 0 when the list is empty.
    int SaveXml(TiXmlElement* root);

private:
    CSettingsKeptSection m_section;
};
