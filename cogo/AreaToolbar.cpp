/*
 * Turns map picks and typed point ids into AddSegment calls on the area dialog. Start prepares the
 * controls and arms the map; a pick then arrives in Notify, which hands a point to PointPicked or
 * passes a figure's segment straight to the dialog. An id typed in the box takes the same path
 * through EnterPointId. A centre or on-arc point waits in m_PendingPoint until the arc's end is
 * known, and UpdateControls brings the buttons in line with that state and the dialog's record
 * count.
 */
#include "AreaToolbar.h"

#include "AreaCalcDlg.h"
#include "CgPoint.h"
#include "CogoServices.h"
#include "DXFObject.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CAreaToolbar, CKWToolbar)

namespace {

constexpr UINT kKindPoint = 272;
constexpr int kEditFocus = 0x100;   // EN_SETFOCUS
constexpr int kCloseIconDisabled = 595;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

CAreaToolbar::CAreaToolbar() = default;
CAreaToolbar::~CAreaToolbar() = default;

CAreaCalcDlg* CAreaToolbar::Dialog() const
{
    return CogoServices::Get().GetAreaCalcDlg();
}

// Only the edit box is attached here; the buttons wait for Start, so UpdateCommandStates and
// OnCommand test m_Initialised before they use them.
void CAreaToolbar::OnBarCreated()
{
    m_EditPoint.SubclassDlgItem(IDC_POINT, this);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->SetFont(GetBarFont(), FALSE);
}

void CAreaToolbar::OnLayout(const CRect& client)
{
    // Row 0: the point field and the three type buttons (or, picking
    // figures, the reverse button); row 1: remove, mode and done.
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(2);
    const int top = client.top + dpi.ScaleY(2);
    const int rowH = dpi.ScaleY(24);
    const CRect row0(client.left + gap, top, client.right - gap, top + rowH);
    // Both modes share this row: UpdateControls shows either the first four controls or the
    // reverse button.
    const UINT pointRow[] = {IDC_POINT, IDC_VERTEX, IDC_CENTRE, IDC_ON_ARC, IDC_REVERSE};
    LayoutRow(row0, pointRow, 5, gap);
    // The second row takes the height that is left. With a scale of 1 and a client 54 high from 0,
    // the first row spans 2 to 26 and this one 28 to 52.
    const CRect row1(client.left + gap, row0.bottom + gap, client.right - gap, client.bottom - dpi.ScaleY(2));
    const UINT actions[] = {IDC_REMOVE, IDC_PICK_MODE, kCloseCommand};
    LayoutRow(row1, actions, 3, gap);
}

void CAreaToolbar::Start()
{
    if (!GetSafeHwnd())
        return;
    // Done once. Later starts keep the pick mode and segment type of the last use and only empty
    // the point field.
    if (!m_Initialised) {
        m_Vertex.Initialize(this, IDC_VERTEX, 0, Text(IDS_VERTEX), 1, 32, 1);
        m_Centre.Initialize(this, IDC_CENTRE, 0, Text(IDS_CENTRE), 1, 32, 1);
        m_OnArc.Initialize(this, IDC_ON_ARC, 0, Text(IDS_ON_ARC), 1, 32, 1);
        m_Reverse.Initialize(this, IDC_REVERSE, 0, Text(IDS_REVERSE), 0, 32, 1);
        m_Remove.Initialize(this, IDC_REMOVE, 0, Text(IDS_REMOVE), 0, 32, 1);
        m_PickModeButton.Initialize(this, IDC_PICK_MODE, 0, Text(IDS_PICK_MODE), 0, 32, 1);
        m_Done.Initialize(this, kCloseCommand, kCloseIconDisabled, Text(IDS_DONE), 0, 32, 1);
        // Must match the icon just given to the button, because UpdateCommandStates sets a new one
        // only when m_DoneIcon differs.
        m_DoneIcon = kCloseIconDisabled;
        m_EditPoint.Init(kKindPoint, this);
        m_Initialised = 1;
    }
    m_PointText.Empty();
    m_EditPoint.SetWindowText(L"");
    SetStarted(1);
    // Has to come before FocusPointBox: OnCommand acts on the focus message, and Notify on picks,
    // only while the bar is active.
    SetActive(1);
    ArmMapPick(m_PickMode == 1 ? kPickFigureSegments : kPickPoints, this, IDS_PROMPT);
    UpdateControls();
    RequestLayout();
    FocusPointBox();
}

void CAreaToolbar::FocusPointBox()
{
    // The bar asks for point ids: the keys go to its box from the start.
    if (m_PickMode == 0 && m_EditPoint.GetSafeHwnd())
        m_EditPoint.SetFocus();
}

void CAreaToolbar::ArmSelection()
{
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->SetSelectMode(m_PickMode == 1 ? kPickFigureSegments : kPickPoints, this);
}

void CAreaToolbar::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    const bool points = m_PickMode == 0;
    for (UINT id : {static_cast<UINT>(IDC_POINT), static_cast<UINT>(IDC_VERTEX), static_cast<UINT>(IDC_CENTRE),
                    static_cast<UINT>(IDC_ON_ARC)})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(points ? SW_SHOW : SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_REVERSE))
        w->ShowWindow(points ? SW_HIDE : SW_SHOW);
    m_Vertex.SetCheck(m_SegmentType == 0 ? 1 : 0);
    m_Centre.SetCheck(m_SegmentType == 1 ? 1 : 0);
    m_OnArc.SetCheck(m_SegmentType == 3 ? 1 : 0);
    UpdateCommandStates();
}

void CAreaToolbar::UpdateCommandStates()
{
    if (!GetSafeHwnd() || !m_Initialised)
        return;
    CAreaCalcDlg* dlg = Dialog();
    const int count = dlg ? dlg->Count() : 0;
    // Below three records only the icon changes; the button is not disabled, and a click still
    // runs OnFinish.
    const int icon = count < 3 ? kCloseIconDisabled : kDoneIcon;
    if (icon != m_DoneIcon) {
        m_Done.SetIcon(icon, 32, 32);
        m_DoneIcon = icon;
        m_Done.Invalidate();
    }
    m_Remove.EnableWindow(count >= 1);
    m_Reverse.EnableWindow(count >= 2);
    // A waiting arc point must be followed by the arc's end, which is picked as a plain vertex, so
    // no second arc point can be started until then. SetSegmentType refuses it as well.
    m_Centre.EnableWindow(!m_Pending);
    m_OnArc.EnableWindow(!m_Pending);
    // The label names the mode a click leads to, not the current one.
    const CString label = Text(m_PickMode == 0 ? IDS_TO_FIGURES : IDS_TO_POINTS);
    CString old;
    m_PickModeButton.GetWindowText(old);
    if (old != label)
        m_PickModeButton.SetWindowText(label);
}

// Redraws the marker of the waiting arc point. A non-zero clear also forgets the point itself, so
// callers need not reset m_Pending.
void CAreaToolbar::DrawPending(int clear)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model)
        model->ClearMarkers(1);
    if (clear)
        m_Pending = 0;
    else if (m_Pending && model)
        model->InsertMarker(m_PendingPoint,
                            CogoServices::Get().UsesLegacyBitmaps() ? kPendingBitmapLegacy : kPendingBitmap, 1, 0,
                            Text(IDS_PENDING));
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// ---- Steps ---------------------------------------------------------------------------

void CAreaToolbar::OnFinish()
{
    UpdateControls();
    // An arc point without its end has not reached the dialog yet, so dropping it leaves the
    // boundary as it was.
    DrawPending(1);
    CAreaCalcDlg* dlg = Dialog();
    if (dlg) {
        // Computed before the dialog is shown, so that it opens with the results of the boundary
        // just built.
        dlg->ComputeArea(false);
        dlg->ShowModeless(1);
    }
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr) {
        frame->ClearSelectMode();
        frame->ShowAreaToolbar(0);
    }
    SetActive(0);
}

void CAreaToolbar::OnCloseTool()
{
    OnFinish();
}

void CAreaToolbar::OnTogglePickMode()
{
    m_PickMode = m_PickMode == 0 ? 1 : 0;
    ArmSelection();
    UpdateControls();
    // A waiting arc point does not outlive a mode change, since its end could not be picked as a
    // point among figures.
    DrawPending(1);
    RequestLayout();
    FocusPointBox();
}

void CAreaToolbar::OnRemoveLast()
{
    if (CAreaCalcDlg* dlg = Dialog())
        dlg->RemoveLast();
    if (m_Pending)
        DrawPending(1);
    m_Pending = 0;
    UpdateControls();
}

void CAreaToolbar::OnReverseLast()
{
    if (CAreaCalcDlg* dlg = Dialog())
        dlg->ReverseLast();
    UpdateControls();
}

void CAreaToolbar::SetSegmentType(int type)
{
    // These codes go to AddSegment unchanged as the record's kind. No button gives 2, though a
    // figure's node may carry it.
    if (type != 0 && type != 1 && type != 3)
        return;
    if (type != 0 && m_Pending)
        return;
    m_SegmentType = type;
    UpdateControls();
}

// An arc takes two picks. With type 1, the first pick is only kept as the centre and the type
// falls back to 0; the second pick then adds a record of kind 1 for the centre and one of kind 0
// for the end. A plain vertex is added at once.
void CAreaToolbar::PointPicked(const Pnt& point)
{
    CAreaCalcDlg* dlg = Dialog();
    if (!dlg)
        return;
    if (m_SegmentType == 1 || m_SegmentType == 3) {
        m_PendingPoint = point;
        m_PendingKind = m_SegmentType;
        m_Pending = 1;
        m_SegmentType = 0;
        DrawPending(0);
    } else if (m_Pending) {
        m_Pending = 0;
        const Pnt pending = m_PendingPoint;
        // The arc point goes in ahead of the end point; the dialog receives the pair in this
        // order.
        dlg->AddSegment(&pending, nullptr, nullptr, m_PendingKind);
        dlg->AddSegment(&point, nullptr, nullptr, 0);
        DrawPending(1);
    } else {
        dlg->AddSegment(&point, nullptr, nullptr, 0);
    }
    UpdateControls();
}

int CAreaToolbar::Notify(int code, void* thing, void*, int)
{
    // Zero leaves the message to others. Once a pick is accepted the answer is 1, even if it adds
    // nothing.
    if (!IsMapPick(code, thing) || !IsActive())
        return 0;
    if (m_PickMode == 0) {
        Pnt point;
        static_cast<CgPoint*>(thing)->getPnt(point);
        PointPicked(point);
        return 1;
    }
    // The pointer carries no type of its own, so m_PickMode must agree with what the map was armed
    // for; that is why OnTogglePickMode re-arms at once.
    auto* node = static_cast<SegmentPnt*>(thing);
    CAreaCalcDlg* dlg = Dialog();
    // The last node of a figure starts no segment.
    SegmentPnt* next = node->next;
    if (!dlg || !next)
        return 1;
    if (next->nodeKind == 0) {
        dlg->AddSegment(&node->point, &next->point, nullptr, 0);
    } else if (next->nodeKind >= 1 && next->nodeKind <= 3 && next->next) {
        // An arc is spread over three nodes: this one is the start, the next holds the arc's own
        // point and its kind, and the one after is the end. A chain A, B (kind 3), C gives start
        // A, end C, middle B.
        dlg->AddSegment(&node->point, &next->next->point, &next->point, next->nodeKind);
    }
    UpdateControls();
    return 1;
}

void CAreaToolbar::EnterPointId()
{
    CString text;
    m_EditPoint.GetWindowText(text);
    text.Trim();
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    CgPoint* found = nullptr;
    // Going through Notify makes a typed id obey the same active check and arc steps as a pick.
    if (util && !text.IsEmpty() && util->FindPointById(text, &found, 0) && found)
        Notify(kMapPickCode, found, nullptr, 2);
    m_PointText.Empty();
    m_EditPoint.SetWindowText(L"");
    UpdateControls();
}

BOOL CAreaToolbar::PreTranslateMessage(MSG* pMsg)
{
    // Enter is caught before the dialog keyboard handling, which would otherwise take it as a
    // press of the default button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_EditPoint.GetSafeHwnd() &&
        pMsg->hwnd == m_EditPoint.GetSafeHwnd()) {
        EnterPointId();
        return TRUE;
    }
    return CKWToolbar::PreTranslateMessage(pMsg);
}

BOOL CAreaToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (!m_Initialised)
        return CKWToolbar::OnCommand(wParam, lParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kCloseCommand: OnFinish(); return TRUE;
        case IDC_PICK_MODE: OnTogglePickMode(); return TRUE;
        case IDC_REMOVE: OnRemoveLast(); return TRUE;
        case IDC_REVERSE: OnReverseLast(); return TRUE;
        case IDC_VERTEX: SetSegmentType(0); return TRUE;
        case IDC_CENTRE: SetSegmentType(1); return TRUE;
        case IDC_ON_ARC: SetSegmentType(3); return TRUE;
        default: break;
        }
    }
    if (id == IDC_POINT && code == kEditFocus && IsActive()) {
        ArmSelection();
        return TRUE;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}
