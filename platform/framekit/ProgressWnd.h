// The progress window of long work that runs on the user-interface thread
// (processing the raw file, loading points, imports and exports, connecting
// an instrument): a small window over its parent with a bold title, a text of
// up to a few lines, a progress bar and, when asked for, a Cancel button.
//
// The work steps the bar and calls PeekAndPump now and then, which handles
// the pending messages (so the screen stays alive and the Cancel button can
// be tapped) and answers 1 once the user cancelled:
//     CProgressWnd progress(AfxGetMainWnd(), CLoadStr(27592));
//     progress.SetRange(0, 100, 5);
//     progress.SetText(CLoadStr(27591), count);
//     for (...) {
//         progress.StepIt();
//         if (progress.PeekAndPump())
//             break;
//     }
//
// The window's class name is "CProgressWnd".
#pragma once

#include "ControlsButton.h"
#include "ControlsRange.h"
#include "Gdi.h"
#include "WinString.h"
#include "WinTypes.h"
#include "Wnd.h"

class CProgressWnd : public CWnd {
    DECLARE_DYNAMIC(CProgressWnd)
public:
    enum : int { IDC_PROGRESS_TEXT = 1001, IDC_PROGRESS_BAR = 1002, IDC_PROGRESS_CANCEL = IDCANCEL };

    CProgressWnd();
    // Creates the window at once (see Create).
    CProgressWnd(CWnd* pParent, LPCTSTR pszTitle, BOOL bSmooth = FALSE, BOOL bCancel = TRUE);
    ~CProgressWnd() override;

    // Creates and shows the window centred over pParent (the main window
    // when null). bSmooth: a continuous bar; bCancel: a Cancel button (and
    // Escape cancels). FALSE when the window cannot be made.
    BOOL Create(CWnd* pParent, LPCTSTR pszTitle, BOOL bSmooth = FALSE, BOOL bCancel = TRUE);
    // As Create, and the parent is disabled until the window is hidden or
    // destroyed, so that the user can only watch or cancel.
    BOOL GoModal(CWnd* pParent, LPCTSTR pszTitle, BOOL bSmooth = FALSE, BOOL bCancel = TRUE);

    void SetTitle(LPCTSTR pszTitle);
    CString GetTitle() const { return m_strTitle; }
    // The text under the title; with arguments it is a format (CString::Format).
    void SetText(LPCTSTR pszText);
    template <class... A>
    void SetText(LPCTSTR pszFormat, const A&... args)
    {
        CString text;
        text.Format(pszFormat, args...);
        SetText(static_cast<LPCTSTR>(text));
    }
    CString GetText() const { return m_strText; }

    // Range and step of the bar (the step is used by StepIt).
    void SetRange(int nLower, int nUpper, int nStep = 1);
    void GetRange(int& nLower, int& nUpper) const;
    // Each returns the previous position; positions are held in the range.
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    // Advances by the step, held at the upper end.
    int StepIt();
    int GetPos() const { return m_nPos; }
    int GetStep() const { return m_nStep; }

    // Empties the text, puts the bar at the lower end and forgets a cancel.
    void Clear();
    void Show();
    void Hide();

    // Whether a Cancel button is offered.
    void EnableCancel(BOOL bEnable);
    BOOL IsCancelEnabled() const { return m_bCancelEnabled; }
    // 1 once the user cancelled (Cancel button, or Escape when allowed).
    BOOL Cancelled() const { return m_bCancelled; }
    // Handles the pending messages and returns 1 when the user has cancelled
    // (also when the program is quitting: long work stops then), else 0.
    // bCancelOnEscape: Escape counts as Cancel while the window has the focus
    // (only when the Cancel button is offered).
    int PeekAndPump(BOOL bCancelOnEscape = TRUE);

    // Width of the window (design pixels) and the number of text lines.
    void SetWindowSize(int nNumTextLines, int nWindowWidth = 390);

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnCancelClicked();

private:
    void Layout();
    void ReenableParent();

    CWnd* m_pParentWnd = nullptr;
    bool m_bDisabledParent = false;
    CStatic m_wndText;
    CProgressCtrl m_wndProgress;
    CButton m_wndCancel;
    CFont m_fontTitle;
    CFont m_fontText;
    CBrush m_brBackground;
    CString m_strTitle;
    CString m_strText;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 1;
    int m_nPos = 0;
    int m_nTextLines = 2;
    int m_nWidth = 390;
    BOOL m_bCancelEnabled = TRUE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bEscapeCancels = TRUE;
};
