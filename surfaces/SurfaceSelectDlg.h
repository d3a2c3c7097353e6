// The surface choice before surface stakeout: the built surfaces of the
// project in a list; OK makes the chosen one the active surface that
// stakeout takes design elevations from. The third button opens the surface
// manager, where a surface is switched on; closing the manager fills the
// list again.
#pragma once

#include "KWDialog.h"

class SurfaceVL;

class CSurfaceSelectDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2848 };
    enum : UINT { IDC_SURFACES = 2779 };
    enum : UINT { IDS_TITLE = 28781, IDS_OK = 28782, IDS_MANAGER = 28783, IDS_NONE = 28784 };

    explicit CSurfaceSelectDlg(CWnd* parent = nullptr);
    ~CSurfaceSelectDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // Opens the surface manager over this dialog (the third button).
    void OnSurfaceManager();
};
