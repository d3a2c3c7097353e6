// The find-point dialog, kept by the application for the run. Until the
// points subsystem's dialog is built it offers the id to look for and an
// empty list of matches.
#pragma once

#include "ListPageDlg.h"

class CFindDlg : public CListPageDlg {
public:
    enum : UINT { IDD_LANDSCAPE = 2781, IDD_PORTRAIT = 2785, IDS_TITLE = 61803 };
    enum : int { IDC_FIND_ID = 1001 };
    CFindDlg(CWnd* parent, UINT templateId);
};
