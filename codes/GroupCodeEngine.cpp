#include "GroupCodeEngine.h"

int CGroupCodeEngine::WriteXml(TiXmlElement* root)
{
    return m_section.WriteTo(root) ? 1 : 0;
}

int CGroupCodeEngine::ReadXml(TiXmlElement* section, double /*version*/)
{
    m_section.Keep(section);
    return 1;
}
