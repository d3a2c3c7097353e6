// The program settings dialog, opened at one of its pages and shown modeless;
// the application replaces it on every request. Until the settings pages of
// the menus subsystem are built it lists the pages with the requested one
// selected.
#pragma once

#include "ListPageDlg.h"

class CSettingsDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61868, IDS_TITLE = 61810 };
    // Pages: 0 program settings, 1 staking, 2 staking manager, 3 map view.
    enum : int { kPageCount = 4 };
    explicit CSettingsDlg(CWnd* parent = nullptr);

    // The page to open, set after construction.
    int m_nPage = 0;

    BOOL OnInitDialog() override;
};
