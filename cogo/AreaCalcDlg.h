// The area calculation dialog, kept by the application for the run. Until
// the COGO subsystem's dialog is built it lists the boundary points (none yet).
#pragma once

#include "ListPageDlg.h"

class CAreaCalcDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61860, IDS_TITLE = 61801 };
    explicit CAreaCalcDlg(CWnd* parent = nullptr);
};
