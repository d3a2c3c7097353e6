// The runner of the modem and network page. The page stores, checks and
// saves the profile itself when it closes; nothing follows here.
#include "GPSConfig.h"

#include "PageGPSCfgMod.h"

int CGPSConfig::ShowModemPage(CWnd* parent)
{
    CPageGPSCfgMod page(this, parent);
    return page.DoModal() == IDOK ? 1 : 0;
}
