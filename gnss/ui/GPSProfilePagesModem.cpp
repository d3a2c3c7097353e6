// The runner of the modem and network page. The page stores, checks and
// saves the profile itself when it closes; nothing follows here.
#include "GPSProfilePages.h"

#include "GPSConfig.h"

#include "PageGPSCfgMod.h"

int CGPSProfilePages::ShowModemPage(CWnd* parent)
{
    CPageGPSCfgMod page(&m_Config, parent);
    return page.DoModal() == IDOK ? 1 : 0;
}
