/*
 * Shows a topmost popup with a title, a text, a progress bar and an optional Cancel button while
 * the caller goes on working. The range, position, step and texts live in members, so they can be
 * set before the window exists, and Create passes them to the controls. No modal loop runs here:
 * the caller calls PeekAndPump regularly, which handles waiting messages and reports a cancel.
 * Cancel and Escape only set a flag; closing the window is left to the caller. A parent disabled
 * by GoModal is enabled again on hiding or destruction.
 */
#include "ProgressWnd.h"

#include "App.h"
#include "Dc.h"
#include "HiDpi.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

// Design pixels of the window's parts.
constexpr int kMargin = 10;
constexpr int kTitleHeight = 24;
constexpr int kLineHeight = 18;
constexpr int kBarHeight = 20;
constexpr int kGap = 8;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 36;

const CHiDpi& Dpi()
{
    // Static because a reference to it is returned; it serves when there is no application object.
    static const CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

} // namespace

IMPLEMENT_DYNAMIC(CProgressWnd, CWnd)

BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_PROGRESS_CANCEL, &CProgressWnd::OnCancelClicked)
END_MESSAGE_MAP()

CProgressWnd::CProgressWnd() = default;

CProgressWnd::CProgressWnd(CWnd* pParent, LPCTSTR pszTitle, BOOL bSmooth, BOOL bCancel)
{
    // If this fails the object has no window, and the setters then just store their values.
    Create(pParent, pszTitle, bSmooth, bCancel);
}

CProgressWnd::~CProgressWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // Covers a window whose handle was already gone, so that DestroyWindow was not called above. A
    // second call does nothing, as the first clears the flag.
    ReenableParent();
}

BOOL CProgressWnd::Create(CWnd* pParent, LPCTSTR pszTitle, BOOL bSmooth, BOOL bCancel)
{
    // Must come before m_pParentWnd changes: destroying the old window enables the parent it had
    // disabled, which is still the one stored.
    if (GetSafeHwnd())
        DestroyWindow();
    m_pParentWnd = pParent ? pParent : AfxGetMainWnd();
    m_strTitle = pszTitle ? pszTitle : L"";
    m_bCancelEnabled = bCancel;
    m_bCancelled = FALSE;

    const CHiDpi& dpi = Dpi();
    // Create may run more than once, and a font object must be free of its old handle before it
    // takes a new one.
    m_fontTitle.DeleteObject();
    m_fontText.DeleteObject();
    LOGFONT lf;
    // Point sizes are in tenths, so 90 is 9 points before scaling. CreatePointFont takes no
    // weight, so the font is made once, read back, and made again in bold.
    m_fontTitle.CreatePointFont(dpi.ScaleY2(90), L"Tahoma");
    m_fontTitle.GetLogFont(&lf);
    lf.lfWeight = 700;
    m_fontTitle.DeleteObject();
    m_fontTitle.CreateFontIndirect(&lf);
    m_fontText.CreatePointFont(dpi.ScaleY2(80), L"Tahoma");
    if (!m_brBackground.GetSafeHandle())
        m_brBackground.CreateSolidBrush(GetSysColor(COLOR_WINDOW));

    // The window and its controls start with no size; Layout gives them their places before the
    // window is shown.
    const CRect empty(0, 0, 0, 0);
    if (!CreateEx(WS_EX_TOPMOST, L"CProgressWnd", m_strTitle, WS_POPUP | WS_BORDER, empty, m_pParentWnd, 0))
        return FALSE;
    m_wndText.Create(L"", WS_CHILD | WS_VISIBLE | SS_LEFT, empty, this, IDC_PROGRESS_TEXT);
    m_wndText.SetFont(&m_fontText);
    m_wndProgress.Create(WS_CHILD | WS_VISIBLE | (bSmooth ? PBS_SMOOTH : 0), empty, this, IDC_PROGRESS_BAR);
    m_wndCancel.Create(L"Cancel", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (bCancel ? WS_VISIBLE : 0), empty,
                       this, IDC_PROGRESS_CANCEL);
    m_wndCancel.SetFont(&m_fontText);
    if (!bCancel)
        m_wndCancel.ShowWindow(SW_HIDE);
    // Brings in whatever was set before the controls existed.
    SetRange(m_nLower, m_nUpper, m_nStep);
    m_wndProgress.SetPos(m_nPos);
    m_wndText.SetWindowText(m_strText);
    Layout();
    Show();
    return TRUE;
}

BOOL CProgressWnd::GoModal(CWnd* pParent, LPCTSTR pszTitle, BOOL bSmooth, BOOL bCancel)
{
    if (!Create(pParent, pszTitle, bSmooth, bCancel))
        return FALSE;
    // Only a parent that is enabled now is disabled and remembered, so one that somebody else
    // disabled is not enabled by ReenableParent. A failed Create has returned before this, leaving
    // the parent usable.
    if (m_pParentWnd && m_pParentWnd->GetSafeHwnd() && m_pParentWnd->IsWindowEnabled()) {
        m_pParentWnd->EnableWindow(FALSE);
        m_bDisabledParent = true;
    }
    return TRUE;
}

void CProgressWnd::ReenableParent()
{
    if (m_bDisabledParent && m_pParentWnd && m_pParentWnd->GetSafeHwnd())
        m_pParentWnd->EnableWindow(TRUE);
    m_bDisabledParent = false;
}

void CProgressWnd::Layout()
{
    if (!GetSafeHwnd())
        return;
    const CHiDpi& dpi = Dpi();
    const int width = dpi.ScaleX(m_nWidth);
    const int margin = dpi.ScaleX(kMargin);
    // y runs down the window, each part adding its height and a gap. At scale 1 with one text
    // line: text at 34, bar at 60, button at 88, then y is 132.
    int y = dpi.ScaleY(kMargin) + dpi.ScaleY(kTitleHeight);
    const int textHeight = dpi.ScaleY(kLineHeight) * std::max(1, m_nTextLines);
    m_wndText.MoveWindow(margin, y, width - 2 * margin, textHeight);
    y += textHeight + dpi.ScaleY(kGap);
    m_wndProgress.MoveWindow(margin, y, width - 2 * margin, dpi.ScaleY(kBarHeight));
    y += dpi.ScaleY(kBarHeight) + dpi.ScaleY(kGap);
    if (m_bCancelEnabled) {
        const int bw = dpi.ScaleX(kButtonWidth);
        m_wndCancel.MoveWindow((width - bw) / 2, y, bw, dpi.ScaleY(kButtonHeight));
        y += dpi.ScaleY(kButtonHeight) + dpi.ScaleY(kGap);
    }
    // The last part's gap gives way to the bottom margin: 132 + 10 - 8 = 134 with the button, 88 +
    // 10 - 8 = 90 without it.
    const int height = y + dpi.ScaleY(kMargin) - dpi.ScaleY(kGap);

    // Centred over the parent, else over the screen.
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (m_pParentWnd && m_pParentWnd->GetSafeHwnd())
        m_pParentWnd->GetWindowRect(&area);
    const int left = area.left + (area.Width() - width) / 2;
    const int top = area.top + (area.Height() - height) / 2;
    // SWP_NOACTIVATE leaves the activation where it is when the layout changes during the work.
    SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CProgressWnd::SetWindowSize(int nNumTextLines, int nWindowWidth)
{
    // At least one line and 120 design pixels, whatever is asked for.
    m_nTextLines = std::max(1, nNumTextLines);
    m_nWidth = std::max(120, nWindowWidth);
    Layout();
}

void CProgressWnd::SetTitle(LPCTSTR pszTitle)
{
    m_strTitle = pszTitle ? pszTitle : L"";
    if (GetSafeHwnd()) {
        SetWindowText(m_strTitle);
        Invalidate();
    }
}

void CProgressWnd::SetText(LPCTSTR pszText)
{
    m_strText = pszText ? pszText : L"";
    if (GetSafeHwnd()) {
        m_wndText.SetWindowText(m_strText);
        // Paints the text at once, since a busy caller may not handle messages for a while.
        m_wndText.UpdateWindow();
    }
}

void CProgressWnd::SetRange(int nLower, int nUpper, int nStep)
{
    m_nLower = nLower;
    // An upper end below the lower one is raised to it, because std::clamp needs ordered bounds:
    // 10 to 5 becomes 10 to 10, and a position of 0 moves to 10.
    m_nUpper = std::max(nLower, nUpper);
    m_nStep = nStep;
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
    if (m_wndProgress.GetSafeHwnd()) {
        m_wndProgress.SetRange32(m_nLower, m_nUpper);
        m_wndProgress.SetStep(m_nStep);
        m_wndProgress.SetPos(m_nPos);
    }
}

void CProgressWnd::GetRange(int& nLower, int& nUpper) const
{
    nLower = m_nLower;
    nUpper = m_nUpper;
}

int CProgressWnd::SetPos(int nPos)
{
    const int previous = m_nPos;
    m_nPos = std::clamp(nPos, m_nLower, m_nUpper);
    if (m_wndProgress.GetSafeHwnd())
        m_wndProgress.SetPos(m_nPos);
    return previous;
}

int CProgressWnd::OffsetPos(int nPos)
{
    return SetPos(m_nPos + nPos);
}

int CProgressWnd::SetStep(int nStep)
{
    const int previous = m_nStep;
    m_nStep = nStep;
    if (m_wndProgress.GetSafeHwnd())
        m_wndProgress.SetStep(nStep);
    return previous;
}

int CProgressWnd::StepIt()
{
    // Stops at the upper end, where the control's own StepIt would wrap round. With range 0 to
    // 100, position 95 and step 10, the position becomes 100 and 95 is returned.
    return SetPos(m_nPos + m_nStep);
}

// Readies the window for another run; title, range and step are kept.
void CProgressWnd::Clear()
{
    SetText(L"");
    SetPos(m_nLower);
    m_bCancelled = FALSE;
}

void CProgressWnd::Show()
{
    if (!GetSafeHwnd())
        return;
    ShowWindow(SW_SHOWNA);
    UpdateWindow();
}

void CProgressWnd::Hide()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    // Show does not disable the parent again afterwards.
    ReenableParent();
}

void CProgressWnd::EnableCancel(BOOL bEnable)
{
    // A cancel already requested stays in force; only the button and the window's height change.
    m_bCancelEnabled = bEnable;
    if (m_wndCancel.GetSafeHwnd()) {
        m_wndCancel.ShowWindow(bEnable ? SW_SHOW : SW_HIDE);
        Layout();
    }
}

int CProgressWnd::PeekAndPump(BOOL bCancelOnEscape)
{
    // Stored before pumping because PreTranslateMessage reads it while messages are handled.
    m_bEscapeCancels = bCancelOnEscape;
    if (!vl::ui::PeekAndPump())
        return 1;
    // A cancel is reported on every call until Clear or Create resets it.
    return m_bCancelled ? 1 : 0;
}

BOOL CProgressWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_bCancelEnabled && m_bEscapeCancels) {
        m_bCancelled = TRUE;
        // The key is used up here and goes no further.
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CProgressWnd::OnCancelClicked()
{
    if (m_bCancelEnabled)
        m_bCancelled = TRUE;
}

BOOL CProgressWnd::DestroyWindow()
{
    // The parent is enabled before the popup goes; with a disabled owner, Windows would activate
    // some other window instead.
    ReenableParent();
    return CWnd::DestroyWindow();
}

HBRUSH CProgressWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The text lies on the window's own background.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        pDC->SetBkMode(TRANSPARENT);
        // The brush is a member because the system uses it after this returns and does not delete
        // it.
        return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
    }
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CProgressWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    const CHiDpi& dpi = Dpi();
    // A thin accent line under the title, as the program's header strips.
    CRect title(dpi.ScaleX(kMargin), dpi.ScaleY(kMargin) - dpi.ScaleY(4), rc.right - dpi.ScaleX(kMargin),
                dpi.ScaleY(kMargin) + dpi.ScaleY(kTitleHeight) - dpi.ScaleY(6));
    CFont* old = dc.SelectObject(&m_fontTitle);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText(m_strTitle, &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The old font goes back before dc is destroyed, so m_fontTitle is not left selected in it.
    dc.SelectObject(old);
    // At scale 1 the title ends at 28 and the line runs from 30 to 32, just above the text at 34.
    // It is never thinner than 2 pixels.
    CRect line(title.left, title.bottom + dpi.ScaleY(2), title.right, title.bottom + dpi.ScaleY(2) + std::max(2, dpi.ScaleY(2)));
    dc.FillSolidRect(&line, RGB(146, 164, 176));
}
