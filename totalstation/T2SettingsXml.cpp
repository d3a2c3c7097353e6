// Minimal "Settings.xml" sections of the total-station driver until the
// total-station driver subsystem is built: "TS_Profiles", "Disto_Profiles"
// and "MultiSetSetting" are kept as read and written back unchanged.
#include "T2.h"

void T2::ReadTSProfilesXml(TiXmlElement* section)
{
    m_TSProfilesSection.Keep(section);
}

void T2::ReadDistoProfilesXml(TiXmlElement* section)
{
    m_DistoProfilesSection.Keep(section);
}

void T2::ReadMultiSetSettings(TiXmlElement* section)
{
    m_MultiSetSection.Keep(section);
}

int T2::WriteTSProfilesXml(TiXmlElement* root)
{
    return m_TSProfilesSection.WriteTo(root) ? 1 : 0;
}

int T2::WriteDistoProfilesXml(TiXmlElement* root)
{
    return m_DistoProfilesSection.WriteTo(root) ? 1 : 0;
}

void T2::WriteMultiSetSettings(TiXmlElement* root)
{
    m_MultiSetSection.WriteTo(root);
}

void T2::ApplySelectedProfile(int /*toActive*/)
{
}
