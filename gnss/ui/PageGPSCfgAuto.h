// The automatic recording page of the active GNSS profile: whether
// continuous recording stores a point by distance travelled or by elapsed
// time, and the interval (a distance in the project's unit, kept in
// metres, or a plain count).
#pragma once

#include "KWDialog.h"

class CGPSConfig;

class CPageGPSCfgAuto : public CKWDialog {
public:
    enum : UINT { IDD = 3026, IDD_LANDSCAPE = 64965 };
    enum : int { IDC_TRIGGER = 1246, IDC_CAPTION = 2716, IDC_INTERVAL = 2717 };
    enum : UINT {
        IDS_TITLE = 15185, IDS_BY_DISTANCE = 27031, IDS_BY_TIME = 27032, IDS_DISTANCE = 27040, IDS_TIME = 27043,
    };
    enum : int { BY_TIME = 0, BY_DISTANCE = 1 };

    explicit CPageGPSCfgAuto(CWnd* parent = nullptr);
    ~CPageGPSCfgAuto() override;
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();

private:
    void ReadInterval();

    CGPSConfig* m_pConfig = nullptr;
    int m_Filling = 0;
};
