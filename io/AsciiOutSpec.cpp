#include "AsciiOutSpec.h"

int CAsciiOutSpec::SaveXml(TiXmlElement* root)
{
    return m_section.WriteTo(root) ? 1 : 0;
}

int CAsciiOutSpec::LoadXml(TiXmlElement* section, double /*version*/)
{
    if (!section)
        return 0;
    m_section.Keep(section);
    return 1;
}
