// The inverse report window: the report of the inverse bar's last step in
// a read-only fixed-pitch field, with a choice of the length unit it is
// shown in (metres, international feet, US survey feet). One bottom
// button closes it. Its template follows the report-window setting (the
// text viewer's choice): 2203 with the large layout, 2204 otherwise.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class CInverseInfoDlg : public CKWDialog {
public:
    enum : UINT { IDD_LARGE = 2203, IDD = 2204 };
    enum : int { IDC_REPORT = 1015, IDC_CHECK = 1401, IDC_UNIT = 2955 };
    enum : UINT { IDS_METRES = 23593, IDS_FEET = 23595, IDS_US_FEET = 23596 };

    explicit CInverseInfoDlg(CWnd* parent = nullptr);
    ~CInverseInfoDlg() override;

    // Sets the title and the three reports and runs the dialog modally,
    // starting on the report of the unit's family; the modal result.
    INT_PTR ShowReport(LPCTSTR title, LPCTSTR metres, LPCTSTR feet, LPCTSTR usFeet, int unit);

    // The unit shown (1, 2 or 4) and its report.
    int GetUnit() const { return m_Unit; }
    CString GetShownReport() const;
    void SelectUnit(int unit);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnUnitChange();
    afx_msg void OnReportFocus();
    void LayoutControls();

    CEditEx m_Report;
    CComboEx m_UnitCombo;
    CString m_Reports[3];
    int m_Unit = 1;
};
