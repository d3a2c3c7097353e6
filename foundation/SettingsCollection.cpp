/*
 * Forwards a collection's save to the store that owns it.
 */
#include "SettingsCollection.h"

#include "SettingsXML.h"

int CSettingsCollection::SaveSettings(LPCTSTR path)
{
    if (!m_pOwner)
        return 0;
    return m_pOwner->SaveTo(path);
}
