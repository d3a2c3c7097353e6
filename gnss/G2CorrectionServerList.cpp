#include "G2CorrectionServerList.h"

int G2CorrectionServerList::LoadXml(TiXmlElement* root, double /*version*/)
{
    m_section.Keep(root ? root->FirstChildElement("GNSS_Correction_Servers") : nullptr);
    return 1;
}

int G2CorrectionServerList::SaveXml(TiXmlElement* root)
{
    return m_section.WriteTo(root) ? 1 : 0;
}
