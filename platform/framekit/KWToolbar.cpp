/*
 * Builds a docked dialog bar, gives its controls their font and button look, and paints a gradient
 * behind them. CreateBar runs through Create to SetUpBar at once; CreateBarLater makes the window
 * and raises m_ControlsPending, and MakeControls later joins the same SetUpBar. Placement is
 * deferred: RequestLayout raises m_LayoutPending and invalidates, then OnPaint runs LayoutNow,
 * which hands the client area to OnLayout. SetupModeBar fills m_RowIds, which the default layout
 * places and which also makes OnCommand take the close command itself.
 */
#include "KWToolbar.h"

#include "Dc.h"
#include "Gdi.h"
#include "LoadStr.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CKWToolbar, CDialogBar)

namespace {

// Gradient vertices carry 16-bit colour channels, so each 8-bit value moves to the high byte: 226
// becomes 57856.
TRIVERTEX Vertex(int x, int y, COLORREF c)
{
    TRIVERTEX v{};
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(GetRValue(c) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(c) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(c) << 8);
    return v;
}

} // namespace

CKWToolbar::CKWToolbar() = default;

CKWToolbar::~CKWToolbar()
{
    // The window goes before the font its controls draw with.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pBarFont;
}

void CKWToolbar::ResetMapTool()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    frame->SetMapPrompt(L"");
    frame->ClearSelectMode();
    frame->SetSelectMode(1, nullptr);
}

void CKWToolbar::ArmMapPick(int mode, Object* receiver, UINT promptText)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    // The temporary CString lives until the call returns, so the pointer taken from it stays valid
    // for the whole call.
    frame->SetMapPrompt(promptText ? CString(CLoadStr(promptText)).GetString() : L"");
    frame->SetSelectMode(mode, receiver);
}

// Returns a copy, so changing the result does not alter the application's scaling. Without an
// application object the copy is at 96 dpi.
CHiDpi CKWToolbar::Scaling()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

BOOL CKWToolbar::CreateBar(CWnd* parent, UINT templateId, DWORD dockStyle, UINT windowId)
{
    return Create(parent, templateId, dockStyle, windowId);
}

namespace {

// Bars without a border bit of their own get the line on the edge that faces
// the view.
UINT WithBorder(UINT style)
{
    if (style & CBRS_BORDER_ANY)
        return style;
    // The first alignment bit found decides, and the line goes on the opposite edge: a top bar
    // gets its line at the bottom.
    if (style & CBRS_ALIGN_TOP)
        return style | CBRS_BORDER_BOTTOM;
    if (style & CBRS_ALIGN_BOTTOM)
        return style | CBRS_BORDER_TOP;
    if (style & CBRS_ALIGN_LEFT)
        return style | CBRS_BORDER_RIGHT;
    if (style & CBRS_ALIGN_RIGHT)
        return style | CBRS_BORDER_LEFT;
    return style;
}

} // namespace

BOOL CKWToolbar::CreateBarLater(CWnd* parent, UINT templateId, DWORD dockStyle, UINT windowId)
{
    if (!CreateBarWindow(parent, templateId, WithBorder(dockStyle), windowId))
        return FALSE;
    // Raised only once the window exists, so after a failed creation MakeControls and Reach have
    // nothing to do.
    m_ControlsPending = 1;
    return TRUE;
}

BOOL CKWToolbar::MakeControls()
{
    if (!m_ControlsPending)
        return TRUE;
    // Cleared before the controls are made, so a Reach or MakeControls call from within
    // OnBarCreated returns at once instead of starting the set-up again.
    m_ControlsPending = 0;
    return CreateBarControls() && SetUpBar();
}

void CKWToolbar::Reach()
{
    if (!m_ControlsPending)
        return;
    // A base frame is asked to make the controls so that it can add its own work; under any other
    // parent the bar makes them directly.
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParent()))
        frame->MakeBarControls(this);
    else
        MakeControls();
}

BOOL CKWToolbar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, WithBorder(nStyle), nID))
        return FALSE;
    return SetUpBar();
}

// The font is set first, so the high-density hook and OnBarCreated can still replace it on single
// controls. The layout is armed last, so the first paint places whatever those hooks set up.
BOOL CKWToolbar::SetUpBar()
{
    SetFont(GetBarFont(), FALSE);
    if (Scaling().IsHighDensity())
        AdjustForHighDensity();
    OnBarCreated();
    m_LayoutPending = 1;
    Invalidate(FALSE);
    return TRUE;
}

// Made at first use and owned by the bar until its destructor. If creation fails, the window's
// current font is returned and the next call tries again, so callers must not delete the result.
CFont* CKWToolbar::GetBarFont()
{
    if (!m_pBarFont) {
        // At a font density of 96 the size stays 80 (8 points); at 144 it becomes 120 (12 points).
        m_pBarFont = new CFont;
        // Tenths of a point: the dialogs' "Tahoma" 8, scaled like their fonts.
        if (!m_pBarFont->CreatePointFont(Scaling().ScaleY2(80), L"Tahoma")) {
            delete m_pBarFont;
            m_pBarFont = nullptr;
            return GetFont();
        }
    }
    return m_pBarFont;
}

// Can be called again for the same button: the first call attaches the CBtn to the template
// control, later calls only change its icon, text and check mode. Flatness, alignment and font are
// applied both times. FALSE when the template has no such control.
BOOL CKWToolbar::SetupButton(CBtn& button, UINT id, int icon, UINT textId, int checkMode, int iconSize, int align)
{
    if (!GetDlgItem(static_cast<int>(id)))
        return FALSE;
    if (!button.GetSafeHwnd()) {
        const CString label = textId ? CString(CLoadStr(textId)) : CString();
        if (!button.Initialize(this, id, icon, textId ? static_cast<LPCTSTR>(label) : nullptr, checkMode, iconSize, 0))
            return FALSE;
    } else {
        button.SetIcon(icon, iconSize, iconSize);
        if (textId)
            button.SetWindowText(CLoadStr(textId));
        button.SetCheckMode(checkMode);
    }
    // Raised buttons on the gradient: flat faces would show as grey blocks.
    button.SetFlat(FALSE, FALSE);
    button.SetAlign(align, FALSE);
    button.SetFont(GetBarFont(), FALSE);
    return TRUE;
}

void CKWToolbar::PlaceControl(UINT id, const CRect& rc)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->MoveWindow(&rc, FALSE);
}

// Works in two passes: the first counts the controls to show, the second places them. With a row
// from 0 to 101, three controls and a gap of 2, 97 pixels are shared out, giving cells 0 to 32, 34
// to 66 and 68 to 101.
void CKWToolbar::LayoutRow(const CRect& rc, const UINT* ids, int count, int gap)
{
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        CWnd* w = GetDlgItem(static_cast<int>(ids[i]));
        // Tests the control's own style bit, which stays set while the bar itself is hidden, so a
        // hidden bar can be laid out too.
        if (w && (w->GetStyle() & WS_VISIBLE))
            ++shown;
    }
    // Also keeps the division by shown below from dividing by zero.
    if (shown == 0)
        return;
    const int width = rc.Width() - gap * (shown - 1);
    int x = rc.left;
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        CWnd* w = GetDlgItem(static_cast<int>(ids[i]));
        if (!w || !(w->GetStyle() & WS_VISIBLE))
            continue;
        ++placed;
        // The last cell takes the rounding remainder so the row ends at rc.right.
        const int right = placed == shown ? rc.right : x + width / shown;
        w->MoveWindow(CRect(x, rc.top, right, rc.bottom), FALSE);
        x = right + gap;
    }
}

void CKWToolbar::RequestLayout()
{
    m_LayoutPending = 1;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CKWToolbar::LayoutNow()
{
    if (!m_LayoutPending || !GetSafeHwnd())
        return;
    // Cleared before OnLayout, so a RequestLayout made during the pass stays pending for the next
    // paint. Without a window the method returns earlier and the request is kept.
    m_LayoutPending = 0;
    CRect client;
    GetClientRect(&client);
    OnLayout(client);
    // The layout helpers move controls without repainting, so the bar is repainted once as a
    // whole.
    Invalidate(FALSE);
}

void CKWToolbar::OnLayout(const CRect& client)
{
    if (m_RowIds.empty())
        return;   // template positions
    const CHiDpi dpi = Scaling();
    CRect row = client;
    row.DeflateRect(dpi.ScaleX(2), dpi.ScaleY(2));
    if (CWnd* prompt = GetDlgItem(static_cast<int>(kPromptId))) {
        const int h = dpi.ScaleY(18);
        prompt->MoveWindow(CRect(client.left + dpi.ScaleX(6), row.top, client.right - dpi.ScaleX(6), row.top + h), FALSE);
        // The button row starts below the prompt. At 96 dpi in a client area 60 high, the prompt
        // takes 2 to 20 and the buttons 21 to 58.
        row.top += h + dpi.ScaleY(1);
    }
    LayoutRow(row, m_RowIds.data(), static_cast<int>(m_RowIds.size()), dpi.ScaleX(2));
}

void CKWToolbar::SetupModeBar(UINT promptText, const BarButton* table, int count)
{
    if (promptText)
        SetPrompt(CLoadStr(promptText));
    m_RowIds.clear();
    for (int i = 0; i < count; ++i) {
        auto button = std::make_unique<CBtn>();
        // An entry whose control is missing from the template is dropped and gets no cell in the
        // row.
        if (!SetupButton(*button, table[i].id, table[i].icon, table[i].text, 0, 20, CCeButtonST::ST_ALIGN_HORIZ))
            continue;
        button->EnableLargeFont(TRUE);
        m_RowIds.push_back(table[i].id);
        // Held by pointer because the control's window is tied to the CBtn object, which must not
        // move when the vector grows.
        m_ModeButtons.push_back(std::move(button));
    }
    RequestLayout();
}

void CKWToolbar::SetPrompt(LPCTSTR text)
{
    if (!GetSafeHwnd())
        return;
    if (CWnd* prompt = GetDlgItem(static_cast<int>(kPromptId)))
        prompt->SetWindowText(text ? text : L"");
}

CString CKWToolbar::GetPrompt() const
{
    CString text;
    if (!GetSafeHwnd())
        return text;
    if (CWnd* prompt = GetDlgItem(static_cast<int>(kPromptId)))
        prompt->GetWindowText(text);
    return text;
}

CBtn* CKWToolbar::GetModeButton(UINT id) const
{
    for (const auto& b : m_ModeButtons)
        if (b->GetSafeHwnd() && static_cast<UINT>(b->GetDlgCtrlID()) == id)
            return b.get();
    return nullptr;
}

BOOL CKWToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Remember what the surveyor tapped (a button's click carries its window).
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        m_LastCommand = LOWORD(wParam);
        // Only a bar with a button row treats this command as closing its tool; in other bars it
        // goes on to the base class like the rest.
        if (LOWORD(wParam) == kCloseCommand && !m_RowIds.empty()) {
            OnCloseTool();
            return TRUE;
        }
    }
    return CDialogBar::OnCommand(wParam, lParam);
}

void CKWToolbar::OnCloseTool()
{
    // Sent straight to the owner, so it does not come back through this bar's OnCommand.
    // SendMessage returns only after the owner has handled it.
    if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(kCloseCommand), static_cast<WORD>(BN_CLICKED))), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CKWToolbar::OnSize(UINT nType, int cx, int cy)
{
    CDialogBar::OnSize(nType, cx, cy);
    // An empty size, as a collapsed bar may have, leaves nothing to place.
    if (cx > 0 && cy > 0)
        RequestLayout();
}

void CKWToolbar::OnPaint()
{
    // The layout runs here, once the bar has its final size from the frame.
    LayoutNow();
    CDialogBar::OnPaint();
}

BOOL CKWToolbar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    TRIVERTEX v[2];
    // Indices into v: vertex 0 is the upper left corner and vertex 1 the lower right.
    GRADIENT_RECT gr{0, 1};
    // Top and bottom bars, and bars with no alignment at all, shade from top to bottom.
    const bool vertical = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 || !(m_dwStyle & CBRS_ALIGN_ANY);
    if (vertical) {
        v[0] = Vertex(rc.left, rc.top, kGradientTop);
        v[1] = Vertex(rc.right, rc.bottom, kGradientBottom);
        pDC->GradientFill(v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
    } else {
        // Side bars shade across their width, lighter towards the map.
        const bool left = (m_dwStyle & CBRS_ALIGN_LEFT) != 0;
        v[0] = Vertex(rc.left, rc.top, left ? kGradientBottom : kGradientTop);
        v[1] = Vertex(rc.right, rc.bottom, left ? kGradientTop : kGradientBottom);
        pDC->GradientFill(v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
    }
    // The border line on the edges the style names (those facing the view),
    // with a light line inside it for a raised edge.
    const COLORREF line = RGB(112, 128, 146);
    const COLORREF light = RGB(246, 248, 250);
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, line);
        pDC->FillSolidRect(rc.left, rc.top + 1, rc.Width(), 1, light);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, line);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), line);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), line);
    return TRUE;
}

LRESULT CKWToolbar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        // The dialog bar's own fill would paint over the gradient.
        OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC) {
        // Labels sit on the gradient: transparent background, dark text.
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(24, 32, 44));
        // The null brush paints nothing, so the gradient stays visible behind the label.
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    // The id goes in the low word and DC_HASDEFID in the high word; plain 0 means there is no
    // default button.
    if (message == DM_GETDEFID)
        return m_DefaultButton ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_DefaultButton), DC_HASDEFID)) : 0;
    if (message == DM_SETDEFID) {
        m_DefaultButton = static_cast<UINT>(wParam);
        return TRUE;
    }
    return CDialogBar::DefWindowProc(message, wParam, lParam);
}
