/*
 * Draws a wrapped text in a strip along the top of the map and sizes the strip to fit it. SetText
 * stores the text and asks the frame for a new layout; CalcFixedLayout then measures through
 * HeightFor, and OnPaint draws with the same font, flags and margins.
 */
#include "MapPromptStrip.h"

#include "Dc.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {
// The text line's colours: blue bold text on a pale strip, as over the map.
constexpr COLORREF kPromptText = RGB(0, 0, 255);
constexpr COLORREF kPromptBack = RGB(236, 240, 250);
constexpr COLORREF kPromptRule = RGB(150, 160, 190);
constexpr UINT kWrap = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
} // namespace

int CMapPromptStrip::Scale(int value) const
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetHiDpi()->ScaleY(value) : value;
}

BOOL CMapPromptStrip::CreateStrip(CFrameWnd* frame, UINT id)
{
    m_dwStyle = CBRS_ALIGN_TOP;
    if (!CWnd::Create(L"MapPromptStrip", L"", WS_CHILD, CRect(0, 0, 0, 0), frame, id))
        return FALSE;
    // A negative height asks for the character height without internal leading; 700 is bold.
    m_Font.CreateFont(-Scale(13), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
    return TRUE;
}

int CMapPromptStrip::HeightFor(int width)
{
    // Measuring needs the window, so before creation, as for an empty text, the height is 0.
    if (m_Text.IsEmpty() || !GetSafeHwnd())
        return 0;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_Font);
    const int margin = Scale(4);
    CRect rc(0, 0, std::max(1, width - 2 * margin), 0);
    dc.DrawText(m_Text, &rc, kWrap | DT_CALCRECT);
    dc.SelectObject(old);
    // The extra row holds the rule that OnPaint draws at the bottom: 32 of text with margins of 4
    // gives 41.
    return rc.Height() + 2 * margin + 1;
}

CSize CMapPromptStrip::CalcFixedLayout(BOOL, BOOL)
{
    // The strip is as wide as the map it stands on; the text wraps to that.
    CRect area(0, 0, 0, 0);
    if (CWnd* parent = GetParent()) {
        CWnd* map = parent->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
        (map ? map : parent)->GetClientRect(&area);
    }
    return CSize(area.Width(), HeightFor(area.Width()));
}

void CMapPromptStrip::SetText(const CString& text)
{
    // An unchanged text costs no new layout or repaint.
    if (text == m_Text)
        return;
    m_Text = text;
    if (!GetSafeHwnd())
        return;
    // SW_SHOWNA shows the strip without activating it.
    ShowWindow(m_Text.IsEmpty() ? SW_HIDE : SW_SHOWNA);
    Invalidate();
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
}

BOOL CMapPromptStrip::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint fills the whole strip
}

void CMapPromptStrip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CBrush back(kPromptBack);
    dc.FillRect(&rc, &back);
    CBrush rule(kPromptRule);
    CRect bottom(rc.left, rc.bottom - 1, rc.right, rc.bottom);
    dc.FillRect(&bottom, &rule);
    CFont* old = dc.SelectObject(&m_Font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kPromptText);
    CRect text = rc;
    text.DeflateRect(Scale(4), Scale(4));
    dc.DrawText(m_Text, &text, kWrap);
    dc.SelectObject(old);
}
