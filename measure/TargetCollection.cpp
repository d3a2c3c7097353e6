#include "TargetCollection.h"

int CTargetCollection::SaveXml(TiXmlElement* root)
{
    return m_section.WriteTo(root) ? 1 : 0;
}

int CTargetCollection::LoadXml(TiXmlElement* section, double /*version*/)
{
    m_section.Keep(section);
    return 1;
}
