// Minimal instrument profile dialog until the measurement subsystem builds
// its own: a list page of the instrument kinds. OK with a kind selected makes
// it the application's instrument type; the page opens on the current one.
// The connection runs after it closes, by whoever showed it.
#pragma once

#include "ListPageDlg.h"

class CInstProfDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 63880 };
    enum : UINT { IDS_TITLE = 63880, IDS_COLUMN = 63881 };

    explicit CInstProfDlg(CWnd* parent = nullptr);
    ~CInstProfDlg() override;

    // The instrument type of a row of the page (-1 outside the list).
    static int TypeOfRow(int row);
    static int RowCount();

    BOOL OnInitDialog() override;
    void OnOK() override;
};
