// Minimal "Settings.xml" section of the GNSS profiles until the GNSS profiles
// subsystem is built: "GNSS_Profiles" is kept as read and written back
// unchanged.
#include "GPSConfig.h"

void CGPSConfig::LoadProfilesXml(TiXmlElement* root, double /*version*/, CBTDeviceCollection* /*devices*/)
{
    m_ProfilesSection.Keep(root ? root->FirstChildElement("GNSS_Profiles") : nullptr);
}

int CGPSConfig::SaveProfilesXml(TiXmlElement* root)
{
    return m_ProfilesSection.WriteTo(root) ? 1 : 0;
}
