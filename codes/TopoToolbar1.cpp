#include "TopoToolbar1.h"

#include "AutomapFile.h"
#include "Figures.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "TopoServices.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "ViewUpdateLock.h"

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
TraverseCtrlBase* Traverse()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetTraverseCtrlBase() : nullptr;
}

// The open project's feature-code library, or null.
CEdFcfDoc* Library()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app && app->IsProjectOpen() ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFeatDoc() : nullptr;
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
    m_Initialised = 1;
    Reload();
    RequestLayout();
}

void CTopoToolbar1::Reload()
{
    // The next point id is the traverse controller's (the next free one of
    // the project's points); without a controller the bar keeps its own,
    // from "1".
    TraverseCtrlBase* traverse = Traverse();
    CVLBaseApp* app = GetVLBaseApp();
    if (traverse && (!app || app->GetPnts()))
        m_PointId = traverse->GetPointId();
    else if (m_PointId.IsEmpty())
        m_PointId = L"1";
    RefreshLinework();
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
    Reload();
}

void CTopoToolbar1::GetDescription(CString& out) const
{
    out = m_Description;
    if (out.IsEmpty() || out == L" " || out == CString(CLoadStr(IDS_NO_CODE)))
        out = CLoadStr(IDS_NO_CODE_VALUE);
}

FeatureControl* CTopoToolbar1::GetFeature() const
{
    if (m_Description.IsEmpty())
        return nullptr;
    CEdFcfDoc* library = Library();
    if (!library)
        return nullptr;
    CString code;
    GetDescription(code);
    return library->FindFeat(code);
}

bool CTopoToolbar1::IsConnectCode() const
{
    const FeatureControl* feature = GetFeature();
    return feature && feature->IsConnected();
}

void CTopoToolbar1::SetPointId(LPCTSTR text, int flag)
{
    m_PointId = text ? text : L"";
    if (flag && GetSafeHwnd())
        SendMessage(WM_COMMAND, CMD_REFRESH_ID, 0);
    else
        Reload();
}

void CTopoToolbar1::SetLineToggle(int state)
{
    if (state != LINE_STRAIGHT && state != LINE_SMOOTH && state != LINE_ARCPOINT)
        state = LINE_NONE;
    m_LineToggle = state;
    // The application keeps the state the stored points follow; it hands
    // its change back to RefreshLinework (the states being equal then).
    if (PointsServices::Get().GetLineToggle() != state)
        PointsServices::Get().SetLineToggle(state);
    RefreshLinework();
}

void CTopoToolbar1::RefreshLinework()
{
    // The state is the application's.
    m_LineToggle = PointsServices::Get().GetLineToggle();
    CFigures* figures = ProjectFigures();
    FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
    // A figure followed means linework is on.
    if (m_LineToggle == LINE_NONE && current) {
        SetLineToggle(LINE_STRAIGHT);
        return;
    }
    if (m_LineToggle != LINE_STRAIGHT && m_LineToggle != LINE_SMOOTH && m_LineToggle != LINE_ARCPOINT) {
        m_LineToggle = LINE_NONE;
        // No linework: no figure is followed, none is marked on the map.
        if (m_pSegment && figures)
            figures->DrawActiveFigure(nullptr);
        m_pSegment = nullptr;
        m_FigureText = CLoadStr(IDS_NO_FIGURE);
        if (figures && current)
            figures->SetCurrentFigure(0);
    } else {
        m_FigureText = current ? CFigures::GetFigureDisplayName(current) : CString(CLoadStr(IDS_NEW_FIGURE));
    }
    LoadControls();
}

void CTopoToolbar1::SetCurrentSegment(SegmentPnt* segment)
{
    m_pSegment = segment;
    CFigures* figures = ProjectFigures();
    if (figures)
        figures->DrawActiveFigure(segment);
    if (FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr; current && m_LineToggle != LINE_NONE)
        m_FigureText = CFigures::GetFigureDisplayName(current);
    LoadControls();
}

void CTopoToolbar1::RefreshFromCurrentFigure()
{
    CFigures* figures = ProjectFigures();
    FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
    m_Description = current ? CFigures::CodeOf(current) : CString();
    SetCurrentSegment(current ? current->Last() : nullptr);
    ChooseStateFromCode();
}

void CTopoToolbar1::SelectFigure(FigInfo* figure)
{
    CFigures* figures = ProjectFigures();
    if (!figures || !figure)
        return;
    m_FigureText = CFigures::GetFigureDisplayName(figure);
    figures->SetCurrentFigure(figure->number);
    RefreshFromCurrentFigure();
}

SegmentPnt* CTopoToolbar1::OnFigureEdited(SegmentPnt* node)
{
    if (node && node->owner)
        SelectFigure(node->owner);
    return m_pSegment;
}

void CTopoToolbar1::ChooseStateFromCode()
{
    CFigures* figures = ProjectFigures();
    const bool hasFigure = figures && figures->GetCurrentFigure();
    int state = m_LineToggle;
    if (!hasFigure) {
        const FeatureControl* feature = GetFeature();
        if (feature && feature->IsConnected())
            state = feature->m_nSmooth ? LINE_SMOOTH : LINE_STRAIGHT;
        else
            state = LINE_NONE;
    } else if (state == LINE_NONE) {
        state = LINE_STRAIGHT;
    }
    SetLineToggle(state);
}

void CTopoToolbar1::PickCode()
{
    {
        ViewUpdateLock lock;
        CString code = m_Description;
        if (code == CString(CLoadStr(IDS_NO_CODE)))
            code.Empty();
        if (PointsServices::Get().PickFeatureCode(code) == 1) {
            m_Description = code;
            ChooseStateFromCode();
        }
    }
    TopoServices::Get().RefitWindow();
}

void CTopoToolbar1::PickFigure()
{
    CFigures* figures = ProjectFigures();
    if (figures) {
        if (FigInfo* figure = figures->PickFigure(1)) {
            SelectFigure(figure);
        } else {
            // The list may have ended, deleted or made figures.
            FigInfo* current = figures->GetCurrentFigure();
            SetCurrentSegment(current ? current->Last() : nullptr);
            RefreshLinework();
        }
    }
    TopoServices::Get().RefitWindow();
}

void CTopoToolbar1::OnToggle(int state)
{
    ViewUpdateLock lock;
    SetLineToggle(m_LineToggle == state ? LINE_NONE : state);
}

void CTopoToolbar1::UpdateArcToggle()
{
    // A point on an arc cannot follow an arc node.
    CFigures* figures = ProjectFigures();
    const FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
    const SegmentPnt* last = current ? current->Last() : nullptr;
    const bool arcNode = last && last->nodeKind >= CFigures::SEG_ARC_SHORT && last->nodeKind <= CFigures::SEG_ON_ARC;
    if (m_ControlsReady && m_btnArc.GetSafeHwnd())
        m_btnArc.EnableWindow(arcNode ? FALSE : TRUE);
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
    UpdateArcToggle();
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
    if (code == BN_CLICKED && lParam != 0) {
        m_LastCommand = id;
        switch (id) {
        case IDC_CODE: PickCode(); return TRUE;
        case IDC_FIGURE: PickFigure(); return TRUE;
        case IDC_SIDESHOT: TopoServices::Get().RunKeyAction(ACTION_SIDESHOT); return TRUE;
        case IDC_COMPACT: TopoServices::Get().SetTopoCompact(1); return TRUE;
        case IDC_MENU: TopoServices::Get().GoMenuHome(); return TRUE;
        default: break;
        }
    }
    if (lParam == 0 && id == CMD_REFRESH_FIGURE) {
        // The figures model changed the current figure.
        CFigures* figures = ProjectFigures();
        FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
        m_pSegment = current ? current->Last() : nullptr;
        RefreshLinework();
        return TRUE;
    }
    if (lParam == 0 && id == CMD_REFRESH_ID) {
        Reload();
        return TRUE;
    }
    if (id == IDC_POINT_ID && code == EN_KILLFOCUS) {
        // Leaving the entry makes its text the next point id, which the
        // traverse controller checks (an id in use moves on to the next
        // free one); the bar shows the controller's id.
        if (m_Initialised) {
            CString text;
            m_editPointId.GetWindowText(text);
            text.Trim();
            TraverseCtrlBase* traverse = Traverse();
            CVLBaseApp* app = GetVLBaseApp();
            if (traverse && app && app->GetPnts()) {
                traverse->SetPointId(text, 0, 0);
                m_PointId = traverse->GetPointId();
            } else if (!text.IsEmpty()) {
                m_PointId = text;
            }
            LoadControls();
        }
        return TRUE;
    }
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
