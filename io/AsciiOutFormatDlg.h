// The ASCII format editor: the format's name and its fields, one row a
// field in a grid of drop-down lists (the empty entry on the last field row
// removes that field; the extra row after the last field appends one), and
// Options for the sort and GNSS time codes. Also the options dialog.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"

#include <vector>

class CAsciiOutFormat;
class CAsciiOutFormatCollection;

class CAsciiOutFormatDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3413, IDD_LANDSCAPE = 3414 };
    enum : int { IDC_GRID = 1150, IDC_NAME = 744, IDC_OPTIONS = 1151, IDC_NAME_LABEL = 1001 };
    enum : UINT {
        IDS_ADD = 16050,
        IDS_SAVE = 16051,
        IDS_NAME_TITLE = 16052,
        IDS_ROW = 16053,
        IDS_TITLE = 16072,
        IDS_NAME_LABEL = 16073,
        IDS_OPTIONS = 16074,
    };

    explicit CAsciiOutFormatDlg(CWnd* parent = nullptr);
    ~CAsciiOutFormatDlg() override;

    // mode 1: a new format (added to formats at ApplyTo); 0: edit this one.
    void Load(int mode, const CAsciiOutFormat* format, CAsciiOutFormatCollection* formats);
    // Sets the format from the editor (and adds it in new mode); 1 when the
    // format was set (and, in new mode, taken by the collection).
    int ApplyTo(CAsciiOutFormat* format);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnOptions();

    // The field chosen on a row (from 0; the extra row appends): the grid's
    // end of editing.
    void ChooseField(int row, int fieldId);
    void FillGrid();
    CGridCtrl& GetGrid() { return m_Grid; }

    CGridCtrl m_Grid;
    int m_nMode = 1;
    CString m_strName;
    CEditEx m_edName;
    std::vector<int> m_Fields;
    int m_nSelectedRow = 0;
    int m_nSort = 1000;
    int m_nGnssTime = 2000;
    CAsciiOutFormatCollection* m_pFormats = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_PendingRow = -1;
    CString m_PendingText;
};

class CAsciiOutSortDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3447, IDD_LANDSCAPE = 3448 };
    enum : int { IDC_SORT = 2779, IDC_TIME = 3474, IDC_SORT_LABEL = 821, IDC_TIME_LABEL = 822 };
    enum : UINT { IDS_SORT_LABEL = 16075, IDS_TIME_LABEL = 16076 };

    CAsciiOutSortDlg(int sort, int gnssTime, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CComboEx m_cbSort;
    CComboEx m_cbTime;
    int m_nSort;
    int m_nGnssTime;
};
