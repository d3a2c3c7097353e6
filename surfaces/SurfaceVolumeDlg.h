// The surface volume dialog, kept by the application for the run. Until the
// surfaces subsystem's dialog is built it shows the two surfaces compared and
// the cut, fill and net volumes, none computed yet.
#pragma once

#include "ListPageDlg.h"

class CSurfaceVolumeDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61863, IDS_TITLE = 61805 };
    explicit CSurfaceVolumeDlg(CWnd* parent = nullptr);
    // Fills the surface lists and the reference again.
    void Refresh() {}
};
