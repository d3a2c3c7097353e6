#include "AsciiOutFormatCollection.h"

int CAsciiOutFormatCollection::GetCount() const
{
    const TiXmlElement* section = m_section.GetElement();
    int count = 0;
    for (const TiXmlElement* e = section ? section->FirstChildElement("AsciiOutputFormat") : nullptr; e;
         e = e->NextSiblingElement("AsciiOutputFormat"))
        ++count;
    return count;
}

int CAsciiOutFormatCollection::SaveXml(TiXmlElement* root)
{
    if (GetCount() == 0)
        return 0;
    return m_section.WriteTo(root) ? 1 : 0;
}

int CAsciiOutFormatCollection::LoadXml(TiXmlElement* section, double /*version*/)
{
    m_section.Keep(section);
    return 1;
}
