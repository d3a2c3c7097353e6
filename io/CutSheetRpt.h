// The cut-sheet report dialog of the staking manager: the surveyor picks the
// kind of cut sheet, names the CSV file, has the raw file's stake records
// written into it and sees the result in the CSV viewer. The third button
// shows any existing file in the same viewer. The dialog stays open after
// each report until it is closed.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class CCutSheetRpt : public CKWDialog {
public:
    enum : UINT { IDD = 2625 };
    enum : int {
        IDC_POINTS = 1195,
        IDC_STATION_OFFSET = 1196,
        IDC_LINES = 1197,
        IDC_COMBINED = 1198,
        IDC_DELTAS = 1212,
        IDC_AS_BUILT = 3459,
        IDC_DAILY = 3495,
        IDC_REF_LINE = 3568,
        IDC_VIEW_FILE = 2624,
    };
    enum : UINT {
        IDS_TITLE = 20932,
        IDS_WRITE = 20933,
        IDS_VIEW = 20934,
        IDS_FAILED = 20937,
        IDS_VIEW_CHOOSER = 20938,
        IDS_WRITE_CHOOSER = 20941,
    };
    // The raw file's cut-sheet run.
    enum : int { PROCESS_CUT_SHEET = 6 };

    explicit CCutSheetRpt(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Writes the chosen kind of cut sheet into the chosen file and shows it.
    void OnOK() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Shows an existing file in the CSV viewer.
    void OnViewFile();
    int GetKind() const { return m_nKind; }

private:
    void ShowInViewer(const CString& path);

    int m_nKind = 1;
};
