#include "BTDeviceCollection.h"

int CBTDeviceCollection::GetCount() const
{
    const TiXmlElement* section = m_section.GetElement();
    int count = 0;
    for (const TiXmlElement* e = section ? section->FirstChildElement("BTDevice") : nullptr; e;
         e = e->NextSiblingElement("BTDevice"))
        ++count;
    return count;
}

int CBTDeviceCollection::SaveXml(TiXmlElement* root)
{
    if (GetCount() == 0)
        return 0;
    return m_section.WriteTo(root) ? 1 : 0;
}

int CBTDeviceCollection::LoadXml(TiXmlElement* section, double /*version*/)
{
    m_section.Keep(section);
    return 1;
}
