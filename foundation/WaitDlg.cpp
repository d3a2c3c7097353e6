#include "WaitDlg.h"

#include "Dc.h"
#include "HiDpi.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

namespace {

const wchar_t kCancellingText[] = L"Cancelling the process";
const wchar_t kCancelledText[] = L"The process has been cancelled.";

// "WaitUpdate"; the message map reads the variable when a message arrives.
UINT g_WaitUpdate = 0;

// The cancel flag of the GNSS driver that runs the operation: 1 makes a
// command that waits for the receiver give up at once.
void SetDriverCancel(int cancel)
{
    if (CVLBaseApp* app = GetVLBaseApp())
        app->SetGnssDriverCancel(cancel);
}

const CHiDpi& Dpi()
{
    static const CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

} // namespace

BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CANCEL_BUTTON, &CWaitDlg::OnCancelButton)
    ON_REGISTERED_MESSAGE(g_WaitUpdate, &CWaitDlg::OnWaitUpdate)
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* pParent, std::shared_ptr<CWaitState> state)
    : CDialog(IDD_WAIT, pParent), m_pState(state ? std::move(state) : std::make_shared<CWaitState>())
{
    g_WaitUpdate = CWaitState::WaitUpdateMessage();
}

CWaitDlg::~CWaitDlg()
{
    m_pState->DetachWindow();
}

void CWaitDlg::SetTitleText(LPCTSTR text)
{
    m_pState->SetTitle(text ? text : L"");
}

void CWaitDlg::SetStatusText(LPCTSTR text)
{
    m_pState->SetStatus(text ? text : L"");
}

void CWaitDlg::SetErrorText(LPCTSTR text)
{
    m_pState->SetError(text ? text : L"");
}

void CWaitDlg::SetResultText(LPCTSTR text)
{
    m_pState->SetResult(text ? text : L"");
}

int CWaitDlg::IsCancelled() const
{
    return m_pState->Read().cancelled;
}

INT_PTR CWaitDlg::DoModal()
{
    m_pState->ClearCancelled();
    m_bEnding = false;
    const INT_PTR result = CDialog::DoModal();
    m_pState->DetachWindow();
    return result;
}

BOOL CWaitDlg::DestroyWindow()
{
    m_pState->DetachWindow();
    m_brBackground.DeleteObject();
    return CDialog::DestroyWindow();
}

void CWaitDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FRAME, m_Frame);
    DDX_Control(pDX, IDC_PROGRESS, m_Progress);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Control(pDX, IDC_TITLE, m_Title);
    DDX_Control(pDX, IDC_STATUS, m_Status);
}

void CWaitDlg::ShowTexts()
{
    const CWaitState::Texts texts = m_pState->Read();
    m_strTitle = texts.title;
    m_strStatus = texts.status;
    UpdateData(FALSE);
}

BOOL CWaitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_btnCancel.Initialize(this, IDC_CANCEL_BUTTON, 0, nullptr, 0, 32, 1);

    const CHiDpi& dpi = Dpi();
    LOGFONT lf;
    m_fontTitle.CreatePointFont(dpi.ScaleY2(80), L"Tahoma");
    m_fontTitle.GetLogFont(&lf);
    lf.lfWeight = 700;
    m_fontTitle.DeleteObject();
    m_fontTitle.CreateFontIndirect(&lf);
    m_fontStatus.CreatePointFont(dpi.ScaleY2(80), L"Tahoma");
    m_Title.SetFont(&m_fontTitle, TRUE);
    m_Status.SetFont(&m_fontStatus, TRUE);

    if (CVLBaseApp* app = GetVLBaseApp(); app && app->IsHD())
        Rescale();

    m_brBackground.CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    CenterWindow();
    GetWindowRect(&m_rcInitial);
    m_nInitialised = 1;

    ShowTexts();
    if (!m_nCancelAllowed)
        m_btnCancel.ShowWindow(SW_HIDE);

    m_Progress.SetRange(0, PROGRESS_MAX);
    m_nProgressPos = 0;
    m_Progress.SetPos(0);
    SetTimer(PROGRESS_TIMER, PROGRESS_PERIOD_MS);

    // From now on the background work posts to this window; an end it
    // reported before the window existed is applied at once.
    if (m_pState->AttachWindow(GetSafeHwnd()))
        PostMessage(g_WaitUpdate, 1, 0);
    return TRUE;
}

void CWaitDlg::OnOK()
{
}

void CWaitDlg::Rescale()
{
    const CHiDpi& dpi = Dpi();
    CRect r;
    GetWindowRect(&r);
    CPoint c0(r.left + r.Width() / 2, r.top + r.Height() / 2);
    ScreenToClient(&c0);
    SetWindowPos(nullptr, 0, 0, dpi.ScaleX2(r.Width()), dpi.ScaleY2(r.Height()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(&r);
    CPoint c1(r.left + r.Width() / 2, r.top + r.Height() / 2);
    ScreenToClient(&c1);

    CWnd* controls[] = {&m_Frame, &m_Title, &m_Progress, &m_Status, &m_btnCancel};
    for (CWnd* control : controls) {
        if (!control->GetSafeHwnd())
            continue;
        CRect rc;
        control->GetWindowRect(&rc);
        ScreenToClient(&rc);
        CRect moved(c1.x + dpi.ScaleX2(rc.left - c0.x), c1.y + dpi.ScaleY2(rc.top - c0.y),
                    c1.x + dpi.ScaleX2(rc.right - c0.x), c1.y + dpi.ScaleY2(rc.bottom - c0.y));
        control->MoveWindow(&moved, TRUE);
    }
}

void CWaitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == PROGRESS_TIMER) {
        if (++m_nProgressPos > PROGRESS_MAX)
            m_nProgressPos = 0;
        m_Progress.SetPos(m_nProgressPos);
    }
    CDialog::OnTimer(nIDEvent);
}

HBRUSH CWaitDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}

void CWaitDlg::OnPaint()
{
    ValidateRect(nullptr);
}

void CWaitDlg::OnCancelButton()
{
    m_btnCancel.ShowWindow(SW_HIDE);
    m_pState->Cancel(kCancellingText);
    ShowTexts();
    SetDriverCancel(1);
}

void CWaitDlg::EndWith(int result)
{
    KillTimer(PROGRESS_TIMER);
    EndDialog(result);
}

LRESULT CWaitDlg::OnWaitUpdate(WPARAM wParam, LPARAM)
{
    if (wParam == 0) {
        ShowTexts();
        return 0;
    }
    // The end is handled once, however often it is reported.
    if (m_bEnding)
        return 0;
    m_bEnding = true;

    const CWaitState::Texts texts = m_pState->Read();
    CString error = texts.error;
    if (texts.cancelled && !error.IsEmpty())
        error = kCancelledText;
    int result = IDOK;
    if (!error.IsEmpty()) {
        CPrompt prompt(static_cast<LPCTSTR>(texts.title), nullptr, 4, 0);
        prompt.ShowSingleButton(error, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
        result = IDCANCEL;
    } else if (!texts.result.IsEmpty()) {
        CPrompt prompt(static_cast<LPCTSTR>(texts.title), nullptr, 4, 0);
        prompt.ShowSingleButton(texts.result, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
    }
    EndWith(result);
    SetDriverCancel(0);
    return 0;
}
