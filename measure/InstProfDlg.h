// Minimal instrument profile dialog until the measurement subsystem builds
// its own: a list page of the instrument kinds. OK with a kind selected makes
// it the application's instrument type; the page opens on the current one.
// ConnectInstrument(1) runs the page and connects the chosen instrument with
// its selected profile, as opening a project does; a plain modal run only
// chooses. Its third button opens the instrument configuration sheet for a
// total station or laser device kind; a connection made there ends the page
// with RESULT_CONNECTED: the chosen instrument is connected already.
#pragma once

#include "ListPageDlg.h"

class CInstProfDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 63880 };
    enum : UINT { IDS_TITLE = 63880, IDS_COLUMN = 63881, IDS_CONFIGURE = 63958 };
    enum : int { RESULT_CONNECTED = 100 };

    explicit CInstProfDlg(CWnd* parent = nullptr);
    ~CInstProfDlg() override;

    // The instrument type of a row of the page (-1 outside the list).
    static int TypeOfRow(int row);
    static int RowCount();

    // Connect 1: the page, then (on OK) the application's connect loop for
    // the chosen instrument; 1 when an instrument is connected afterwards.
    // Connect 0: disconnects the instrument; 0.
    int ConnectInstrument(int connect);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The configuration sheet for the selected kind (third button).
    void Configure();
};
