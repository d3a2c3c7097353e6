// The raw-data files stored in the connected receiver, with their size, date
// and time as far as the receiver reports them; one file or all of them can
// be deleted. Opened from the raw-data logging dialog.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"
#include "WinTime.h"

class G2;

class CGPSDlgLogView : public CKWDialog {
public:
    enum : UINT { IDD = 2577 };
    enum : int { IDC_GRID = 1150 };
    enum : UINT {
        IDS_TITLE = 26855,
        IDS_DELETE = 26856,
        IDS_LIST_FAILED = 26858,
        IDS_NAME = 26859,
        IDS_SIZE = 26860,
        IDS_DATE = 26861,
        IDS_TIME = 26862,
        IDS_SIZE_FORMAT = 26863,
        IDS_DELETE_FAILED = 26864,
        IDS_SELECT_ONE = 26868,
        IDS_DELETE_ASK = 26869,
        IDS_LOGGING = 26827,
        IDS_DELETE_ALL_ASK = 26828,
    };

    explicit CGPSDlgLogView(CWnd* parent = nullptr);
    ~CGPSDlgLogView() override;

    // Date and time cells of a file time: empty before 1981.
    static CString DateText(const COleDateTime& time);
    static CString TimeText(const COleDateTime& time);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // Reads the receiver's list into the grid; 0 (the dialog ends) when the
    // receiver gave none.
    int Fill();
    void OnDelete();
    void OnDeleteAll();
    CGridCtrl& Grid() { return m_Grid; }

private:
    void Layout();

    G2* m_pG2 = nullptr;
    CGridCtrl m_Grid;
};
