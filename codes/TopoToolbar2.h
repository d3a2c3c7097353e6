// The compact topo bar (frame mode 4): back to the full bar (1889), menu
// (1726), and two check buttons that say whether the view control bar (1892)
// and the instrument bar (1890) show in mode 4; a tap on either stores its
// check in the frame's mode-4 flag.
#pragma once

#include "KWToolbar.h"

class CTopoToolbar2 : public CKWToolbar {
    DECLARE_DYNAMIC(CTopoToolbar2)
public:
    enum : UINT { IDD = 2147, IDC_FULL = 1889, IDC_MENU = 1726, IDC_VIEWCONTROL = 1892, IDC_INSTRUMENT = 1890 };

    CTopoToolbar2();
    ~CTopoToolbar2() override;

    // Sets the two check buttons from the frame's mode-4 flags.
    void Init(int viewControl = 1, int instrumentBar = 1);
    void Start() { SetStarted(1); }
    int GetViewControlCheck() const;
    int GetInstrumentCheck() const;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CBtn m_btnFull, m_btnMenu, m_btnView, m_btnInst;
    int m_ViewControl = 1;
    int m_Instrument = 1;
};
