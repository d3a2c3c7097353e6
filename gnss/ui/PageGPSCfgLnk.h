// Stand-in for the correction link page, until the correction link is
// built: it validates the active profile, writes the settings file and
// ends as cancelled, without showing anything.
#pragma once

#include "GPSConfig.h"
#include "GnssServices.h"
#include "Wnd.h"

class CPageGPSCfgLnk {
public:
    explicit CPageGPSCfgLnk(CWnd* /*parent*/ = nullptr) {}
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }
    INT_PTR DoModal()
    {
        if (m_pConfig)
            m_pConfig->ValidateProfile();
        GnssServices::Get().SaveSettings();
        return IDCANCEL;
    }

private:
    CGPSConfig* m_pConfig = nullptr;
};
