#include "TopoToolbar1.h"

#include "LoadStr.h"
#include "PointsServices.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"

IMPLEMENT_DYNAMIC(CTopoToolbar1, CKWToolbar)

namespace {

// Icons of the buttons.
constexpr int IDI_STRAIGHT = 392;
constexpr int IDI_SMOOTH = 387;
constexpr int IDI_ARCPOINT = 389;
constexpr int IDI_SIDESHOT = 2800;
constexpr int IDI_COMPACT = 723;
constexpr int IDI_MENU = 598;
// Label texts.
constexpr UINT IDS_STRAIGHT = 24395;
constexpr UINT IDS_SMOOTH = 24396;
constexpr UINT IDS_ARCPOINT = 24397;
constexpr UINT IDS_SIDESHOT = 24400;
constexpr UINT IDS_COMPACT = 24402;
constexpr UINT IDS_MENU = 24404;
// The longest point id the entry takes.
constexpr int kMaxPointId = 256;

// The traverse controller, which keeps the next point id (null before the
// application made it).
TraverseCtrl* Traverse()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? dynamic_cast<TraverseCtrl*>(app->GetTraverseCtrlBase()) : nullptr;
}

} // namespace

CTopoToolbar1::CTopoToolbar1() = default;
CTopoToolbar1::~CTopoToolbar1() = default;

void CTopoToolbar1::OnBarCreated()
{
    // Icon-only toggles carry their label as the tooltip.
    SetupButton(m_btnStraight, IDC_STRAIGHT, IDI_STRAIGHT, 0, 1, 24);
    m_btnStraight.SetTooltipText(CLoadStr(IDS_STRAIGHT));
    SetupButton(m_btnSmooth, IDC_SMOOTH, IDI_SMOOTH, 0, 1, 24);
    m_btnSmooth.SetTooltipText(CLoadStr(IDS_SMOOTH));
    SetupButton(m_btnArc, IDC_ARCPOINT, IDI_ARCPOINT, 0, 1, 24);
    m_btnArc.SetTooltipText(CLoadStr(IDS_ARCPOINT));
    SetupButton(m_btnSideShot, IDC_SIDESHOT, IDI_SIDESHOT, 0, 0, 24);
    m_btnSideShot.SetTooltipText(CLoadStr(IDS_SIDESHOT));
    SetupButton(m_btnCompact, IDC_COMPACT, IDI_COMPACT, 0, 0, 14);
    m_btnCompact.SetTooltipText(CLoadStr(IDS_COMPACT));
    SetupButton(m_btnMenu, IDC_MENU, IDI_MENU, IDS_MENU, 0, 26);
    // Figure and code show their text in the large font, without icons.
    SetupButton(m_btnFigure, IDC_FIGURE, 0, 0, 0, 0, CCeButtonST::ST_ALIGN_HORIZ);
    m_btnFigure.EnableLargeFont(TRUE);
    SetupButton(m_btnCode, IDC_CODE, 0, 0, 0, 0, CCeButtonST::ST_ALIGN_HORIZ);
    m_btnCode.EnableLargeFont(TRUE);
    if (GetDlgItem(IDC_POINT_ID) && m_editPointId.SubclassDlgItem(IDC_POINT_ID, this)) {
        m_editPointId.Init(EDK_POINT);
        m_editPointId.LimitText(kMaxPointId);
        m_editPointId.SetFont(GetBarFont(), FALSE);
    }
    m_ControlsReady = 1;
}

void CTopoToolbar1::Init()
{
    // The next point id is the traverse controller's (the next free one of
    // the project), which shows it here whenever it changes; without a
    // controller the bar keeps its own, from "1".
    if (m_PointId.IsEmpty()) {
        TraverseCtrl* traverse = Traverse();
        m_PointId = traverse ? traverse->GetPointId() : CString(L"1");
    }
    m_Initialised = 1;
    RefreshLinework();
    RequestLayout();
}

int CTopoToolbar1::EntryHasFocus() const
{
    if (!m_editPointId.GetSafeHwnd())
        return 0;
    CWnd* focus = CWnd::GetFocus();
    return focus && focus->GetSafeHwnd() == m_editPointId.GetSafeHwnd() ? 1 : 0;
}

void CTopoToolbar1::SetDescription(LPCTSTR text)
{
    m_Description = text ? text : L"";
    LoadControls();
}

void CTopoToolbar1::GetDescription(CString& out) const
{
    out = m_Description;
    if (out == CString(CLoadStr(IDS_NO_CODE)))
        out = CLoadStr(IDS_NO_CODE_VALUE);
}

void CTopoToolbar1::SetPointId(LPCTSTR text, int)
{
    m_PointId = text ? text : L"";
    LoadControls();
}

void CTopoToolbar1::SetLineToggle(int state)
{
    if (state != LINE_STRAIGHT && state != LINE_SMOOTH && state != LINE_ARCPOINT)
        state = LINE_NONE;
    m_LineToggle = state;
    RefreshLinework();
    // The application keeps the state the stored points follow; it shows
    // its changes here in turn (and stops there, the states being equal).
    if (PointsServices::Get().GetLineToggle() != state)
        PointsServices::Get().SetLineToggle(state);
}

void CTopoToolbar1::SetFigureName(LPCTSTR name)
{
    m_FigureName = name ? name : L"";
    if (!m_FigureName.IsEmpty() && m_LineToggle == LINE_NONE)
        m_LineToggle = LINE_STRAIGHT;   // following a figure turns linework on
    RefreshLinework();
}

void CTopoToolbar1::RefreshLinework()
{
    if (m_LineToggle == LINE_NONE) {
        // No linework: no figure is followed.
        m_FigureName.Empty();
        m_FigureText = CLoadStr(IDS_NO_FIGURE);
    } else {
        m_FigureText = m_FigureName.IsEmpty() ? CString(CLoadStr(IDS_NEW_FIGURE)) : m_FigureName;
    }
    LoadControls();
}

void CTopoToolbar1::OnToggle(int state)
{
    SetLineToggle(m_LineToggle == state ? LINE_NONE : state);
}

void CTopoToolbar1::LoadControls()
{
    // An empty (or blank) description shows and holds the placeholder.
    if (m_Description.IsEmpty() || m_Description == L" ")
        m_Description = CLoadStr(IDS_NO_CODE);
    if (m_FigureText.IsEmpty())
        m_FigureText = CLoadStr(IDS_NO_FIGURE);
    if (!m_ControlsReady || !GetSafeHwnd())
        return;
    m_btnCode.SetWindowText(m_Description);
    m_btnFigure.SetWindowText(m_FigureText);
    CString shown;
    m_editPointId.GetWindowText(shown);
    if (shown != m_PointId)
        m_editPointId.SetWindowText(m_PointId);
    m_btnStraight.SetCheck(m_LineToggle == LINE_STRAIGHT ? BST_CHECKED : BST_UNCHECKED);
    m_btnSmooth.SetCheck(m_LineToggle == LINE_SMOOTH ? BST_CHECKED : BST_UNCHECKED);
    m_btnArc.SetCheck(m_LineToggle == LINE_ARCPOINT ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CTopoToolbar1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == IDC_STRAIGHT || id == IDC_SMOOTH || id == IDC_ARCPOINT)) {
        m_LastCommand = id;
        OnToggle(id == IDC_STRAIGHT ? LINE_STRAIGHT : id == IDC_SMOOTH ? LINE_SMOOTH : LINE_ARCPOINT);
        return TRUE;
    }
    if (id == IDC_POINT_ID && code == EN_KILLFOCUS) {
        // Leaving the entry makes its text the next point id.
        if (m_Initialised) {
            CString text;
            m_editPointId.GetWindowText(text);
            text.Trim();
            if (!text.IsEmpty()) {
                m_PointId = text;
                if (TraverseCtrl* traverse = Traverse())
                    traverse->SetPointId(text, 0, 0);
            }
            LoadControls();
        }
        return TRUE;
    }
    // Menu, compact bar, side shot, code and figure lists: the frame's.
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CTopoToolbar1::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(1);
    const int colW = dpi.ScaleX(58);
    const int top = client.top + gap;
    const int bottom = client.bottom - gap;
    const int height = bottom - top;
    const int mid = top + height / 2;
    // Left column: menu over three quarters, compact bar under it.
    const int menuBottom = top + height * 3 / 4;
    PlaceControl(IDC_MENU, CRect(client.left + gap, top, client.left + gap + colW, menuBottom));
    PlaceControl(IDC_COMPACT, CRect(client.left + gap, menuBottom + gap, client.left + gap + colW, bottom));
    int x = client.left + gap + colW + gap;
    const int toggleW = dpi.ScaleX(32);
    // Upper half: toggles and the figure.
    const UINT toggles[3] = {IDC_STRAIGHT, IDC_SMOOTH, IDC_ARCPOINT};
    for (UINT id : toggles) {
        PlaceControl(id, CRect(x, top, x + toggleW, mid));
        x += toggleW + gap;
    }
    PlaceControl(IDC_FIGURE, CRect(x, top, client.right - gap, mid));
    // Lower half: side shot, point id, code.
    x = client.left + gap + colW + gap;
    PlaceControl(IDC_SIDESHOT, CRect(x, mid + gap, x + toggleW, bottom));
    x += toggleW + gap * 2;
    const int idW = dpi.ScaleX(88);
    const int editH = dpi.ScaleY(18);
    const int editTop = client.bottom - dpi.ScaleY(20);
    PlaceControl(IDC_POINT_LABEL, CRect(x, mid + gap, x + idW, editTop));
    PlaceControl(IDC_POINT_ID, CRect(x, editTop, x + idW, editTop + editH));
    x += idW + gap * 2;
    PlaceControl(IDC_CODE, CRect(x, mid + gap, client.right - gap, bottom));
}
