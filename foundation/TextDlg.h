// Read-only viewer of a prepared text (a report, a calculation result) in a
// fixed-pitch font, optionally with a check box under it whose state the
// caller reads afterwards.
//
//     CTextDlg dlg(nullptr);
//     if (dlg.ShowText(title, report, 0, CString()) == 2) ...
//
// Unless the caller keeps its own buttons (keepButtons 1, set up before
// ShowText), the dialog has one full-width button labelled with the stock
// caption 26296, which ends it with 2. A third button (2624) ends it with
// 2624. The text field never keeps the focus: it passes it to the second
// bottom button. The check box's state is kept whenever it is tapped, so
// that it is not lost when the dialog ends through its only (second)
// button.
#pragma once

#include "ComboEx.h"
#include "ControlsButton.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"
#include "WinTypes.h"

class CHiDpi;

class CTextDlg : public CKWDialog {
public:
    enum : UINT {
        IDD_TEXT_LARGE = 2203,   // with the "LargeFont" setting
        IDD_TEXT = 2204,
    };
    enum : int {
        IDC_TEXT = 1015,
        IDC_CHECK = 1401,
        IDC_LIST = 2955,         // bound to the template, always hidden
    };

    explicit CTextDlg(CWnd* pParent = nullptr);
    ~CTextDlg() override;

    // Sets the title, the text, the keep-buttons flag and the check label
    // (a check box is shown only for a non-empty label) and runs the dialog
    // modally; its result.
    INT_PTR ShowText(LPCTSTR title, LPCTSTR text, int keepButtons, LPCTSTR checkLabel);

    // The check box state after the run (0 or 1).
    int GetCheckState() const { return m_nCheck; }
    void SetCheckState(int state) { m_nCheck = state; }
    CString GetText() const { return m_strText; }
    int HasCheckLabel() const { return m_nHasCheckLabel; }

    // The layout of the content area: the text field and, with a check box
    // of height checkHeight (0: no check box), the check box.
    static void ComputeLayout(const CRect& content, int checkHeight, const CHiDpi& dpi, CRect& text, CRect& check);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnThirdButton();
    afx_msg void OnTextSetFocus();
    afx_msg void OnCheckClicked();
    void LayoutControls();

    CEditEx m_editText;
    CString m_strText;
    int m_nCheck = 0;
    CString m_strCheckLabel = L" ";
    CButton m_btnCheck;
    int m_nHasCheckLabel = 0;
    CComboEx m_list;
    int m_nKeepButtons = 0;
};
