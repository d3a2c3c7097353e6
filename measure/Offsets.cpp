#include "Offsets.h"

int COffsets::SaveXml(TiXmlElement* root)
{
    m_section.WriteTo(root);
    return 1;
}

int COffsets::LoadXml(TiXmlElement* section, double /*version*/)
{
    if (!section)
        return 0;
    m_section.Keep(section);
    return 1;
}
