// The rotate, translate and scale page, kept by the application for the run.
// Until the COGO subsystem's page is built it lists the points chosen for the
// transformation (none yet) with their coordinates.
#pragma once

#include "ListPageDlg.h"

class CPageRotTrans : public CListPageDlg {
public:
    enum : UINT { IDD_PORTRAIT = 155, IDD_LANDSCAPE = 2142 };
    enum : UINT { IDS_TITLE = 61800 };
    explicit CPageRotTrans(UINT templateId);
    // Deletes every point of the page's list.
    void ClearPoints() { ClearRows(); }
};
