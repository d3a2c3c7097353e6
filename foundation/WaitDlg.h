// The small window shown while a GNSS receiver operation runs in the
// background: a bold title, a status line that the background work updates,
// a progress bar that cycles while the window is open (it shows that the
// program is alive, not how far the work is), and a Cancel button when the
// operation allows it.
//
// The background work reports through the operation's CWaitState (see
// WaitState.h), which the dialog shares with it: status texts with
// "WaitUpdate" 0, and the end with an error or a completion text and
// "WaitUpdate" 1. The dialog then shows the text in a prompt and ends with 2
// (error) or 1 (success). Cancel only asks the GNSS driver to stop; the end
// still comes from the background work. An end reported before the window
// opened is applied as soon as it opens.
//
// The application runs it (CVeltranoApp::RunWaitDialog); it derives from the
// framework's dialog directly and uses template 2896.
#pragma once

#include "Btn.h"
#include "ControlsButton.h"
#include "ControlsRange.h"
#include "Dialog.h"
#include "Gdi.h"
#include "StaticEx.h"
#include "WaitState.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>

class CWaitDlg : public CDialog {
public:
    enum : UINT { IDD_WAIT = 2896 };
    enum : int {
        IDC_FRAME = 2933,
        IDC_PROGRESS = 2931,
        IDC_STATUS = 1270,
        IDC_TITLE = 2932,
        IDC_CANCEL_BUTTON = 1501,
    };
    enum : UINT_PTR { PROGRESS_TIMER = 4 };
    enum : UINT { PROGRESS_PERIOD_MS = 500 };
    enum : int { PROGRESS_MAX = 10 };

    // The state is the operation's shared record; a new one when none is given.
    explicit CWaitDlg(CWnd* pParent = nullptr, std::shared_ptr<CWaitState> state = nullptr);
    ~CWaitDlg() override;

    void SetTitleText(LPCTSTR text);
    // Ignored once the user has cancelled.
    void SetStatusText(LPCTSTR text);
    // Kept only while none is set: the first error (or completion text) wins.
    void SetErrorText(LPCTSTR text);
    void SetResultText(LPCTSTR text);
    const std::shared_ptr<CWaitState>& GetState() const { return m_pState; }

    // 1: the Cancel button stays visible (set before the modal run).
    int m_nCancelAllowed = 0;
    int IsCancelled() const;
    int GetProgressPos() const { return m_nProgressPos; }
    int IsInitialised() const { return m_nInitialised; }

    // 1 after success, 2 after failure or when the window was closed.
    INT_PTR DoModal() override;
    BOOL DestroyWindow() override;

    afx_msg void OnCancelButton();
    afx_msg LRESULT OnWaitUpdate(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter does not end the dialog: only the background work reports success.
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnPaint() override;

private:
    // Copies the shared texts into the members and the members into the controls.
    void ShowTexts();
    void Rescale();
    void EndWith(int result);

    std::shared_ptr<CWaitState> m_pState;
    CButton m_Frame;
    CProgressCtrl m_Progress;
    CString m_strStatus;
    CString m_strTitle;
    CStaticEx m_Title;
    CStaticEx m_Status;
    CBtn m_btnCancel;
    int m_nProgressPos = 0;
    CBrush m_brBackground;
    CFont m_fontTitle;
    CFont m_fontStatus;
    CRect m_rcInitial;
    int m_nInitialised = 0;
    bool m_bEnding = false;
};
