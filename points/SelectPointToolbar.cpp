/*
 * Lets the user settle on one point and hands it to the requester. Typing, map picks, the list and
 * a newly stored point all set the typed id and run Refresh, which decides the selection and from
 * it the marker, the shown values and the accept button. Setup must run at each opening, because
 * it resets the selection and saves the map's highlight mode. Accept and Cancel mark the bar
 * closed, put the map back and deliver last.
 */
#include "SelectPointToolbar.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DlgEditPnts.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSelectPointToolbar, CKWToolbar)

namespace {

// The marker: colour 1, a ringed dot of size 4 over a contrast ring.
constexpr char kMarkerGlyph[] = "(*)";
constexpr int kMarkerColour = 1;
constexpr double kMarkerSize = 4.0;
constexpr double kMarkerContrast = 1.0;
constexpr int kMarkerContrastColour = 2;
constexpr int kPromptSound = 4;
// The accept sound.
constexpr int kAcceptSound = 6;
// Store dialog flags of a new point.
constexpr int kStoreNewFlags = 4;
constexpr int kMaxIdLength = 256;
// Widest stretch of the bar the controls use, button height (scaled pixels).
constexpr int kMaxWidth = 400;
constexpr int kButtonHeight = 32;
constexpr int kIconSize = 16;

struct ButtonDef {
    UINT id;
    UINT label;
    int icon;          // shown on a landscape screen only
    int disabledIcon;  // 0: none
};
// In member order (m_Buttons).
constexpr ButtonDef kButtons[4] = {
    {CSelectPointToolbar::IDC_ACCEPT, CSelectPointToolbar::IDS_ACCEPT, 594, 628},
    {CSelectPointToolbar::IDC_STORE_NEW, CSelectPointToolbar::IDS_STORE_NEW, 3055, 0},
    {CSelectPointToolbar::IDC_LIST, CSelectPointToolbar::IDS_LIST, 394, 0},
    {CSelectPointToolbar::IDC_CANCEL, CSelectPointToolbar::IDS_CANCEL, 595, 0},
};
constexpr UINT kValueIds[3] = {CSelectPointToolbar::IDC_VALUE0, CSelectPointToolbar::IDC_VALUE1,
                               CSelectPointToolbar::IDC_VALUE2};
constexpr UINT kLabelIds[3] = {CSelectPointToolbar::IDC_LABEL0, CSelectPointToolbar::IDC_LABEL1,
                               CSelectPointToolbar::IDC_LABEL2};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

NDCView* MapView()
{
    return GetVLBaseApp() ? GetVLBaseApp()->GetNDCView() : nullptr;
}

// Null without an application or a point store. Notify compares a picked point's owner with this
// collection, and StoreNew looks up the new point in it.
CgPointsVL* ProjectPoints()
{
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    return store ? store->GetCollection() : nullptr;
}

} // namespace

CSelectPointToolbar::CSelectPointToolbar() = default;

CSelectPointToolbar::~CSelectPointToolbar()
{
    // The buttons and the edit go with the bar's window.
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---------------------------------------------------------------------------
// Opening

void CSelectPointToolbar::Setup(LPCTSTR title, LPCTSTR text, Object* callback, int storeOtherPoints,
                                int averagingList)
{
    m_Title = title ? title : L"";
    if (NDCView* view = MapView())
        view->SetHudText(m_Title, 0);
    // Both start with the given text, but only the typed id follows the edit. Opened with 12 and
    // changed to an unknown 99, the bar still gives 12 as its result text.
    m_TypedId = text ? text : L"";
    m_FallbackText = m_TypedId;
    m_StoreOtherPoints = storeOtherPoints;
    m_AveragingList = averagingList;
    m_pCallback = callback;
    // Refresh starts its lookup from the current selection, so a point left from the previous
    // opening has to go first.
    m_pSelected = nullptr;
    m_Open = 1;
    SetupControls();
    m_LayoutPending = 1;
    SetStarted(1);
    // The map draws in its normal colours while a point is picked.
    if (const int mode = PointsServices::Get().GetMapHighlightMode(); mode >= 0) {
        m_SavedHighlightMode = mode;
        PointsServices::Get().SetMapHighlightMode(1);
    }
    Refresh();
    if (m_IdEdit.GetSafeHwnd())
        m_IdEdit.SetFocus();
}

void CSelectPointToolbar::OnBarCreated()
{
    SetupControls();
}

void CSelectPointToolbar::SetupControls()
{
    // Reached from OnBarCreated and from each Setup. The work is done once, at the first call that
    // finds a window, since the edit must not be subclassed twice.
    if (m_ControlsReady || !GetSafeHwnd())
        return;
    if (m_IdEdit.SubclassDlgItem(IDC_ID, this)) {
        m_IdEdit.Init(0);
        m_IdEdit.SetLimitText(kMaxIdLength);
        m_IdEdit.SetFont(GetBarFont(), FALSE);
    }
    // Icons only where the landscape screen leaves room beside the label.
    CVLBaseApp* app = App();
    const int landscape = app && app->IsLandscape() == 1;
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const ButtonDef& def = kButtons[i];
        const int icon = landscape ? def.icon : 0;
        SetupButton(m_Buttons[i], def.id, icon, def.label, 0, kIconSize, CCeButtonST::ST_ALIGN_HORIZ);
        // Of the four buttons only accept has a disabled icon, and it is set only when the normal
        // icon is shown too.
        if (def.disabledIcon && icon && m_Buttons[i].GetSafeHwnd())
            m_Buttons[i].SetDisabledIcon(def.disabledIcon, kIconSize, kIconSize);
    }
    for (UINT id : {IDC_ID_LABEL, IDC_LABEL0, IDC_LABEL1, IDC_LABEL2, IDC_DESC_LABEL, IDC_VALUE0, IDC_VALUE1,
                    IDC_VALUE2, IDC_DESC, IDC_AUTO_ACCEPT})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->SetFont(GetBarFont(), FALSE);
    // Set last: until then WriteControls, UpdateCommandStates, OnIdChanged and OnLayout return at
    // once, so none of them meets a half-prepared bar.
    m_ControlsReady = 1;
}

// ---------------------------------------------------------------------------
// What the bar shows

CString CSelectPointToolbar::GetResultText() const
{
    return m_pSelected ? m_pSelected->getName() : m_FallbackText;
}

CString CSelectPointToolbar::GetShownValue(int position) const
{
    // A position outside 0 to 2 gives empty text.
    return position >= 0 && position < 3 ? m_Values[static_cast<std::size_t>(position)] : CString();
}

void CSelectPointToolbar::Refresh()
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    for (int i = 0; i < 3; ++i)
        m_Labels[static_cast<std::size_t>(i)] = util ? util->GetCoordLabel(i) : CString();

    // The selection follows the typed id. A point already selected under
    // that name stays (it may be a point outside the project's store); an id
    // that names no stored point leaves nothing selected, so that accept
    // cannot deliver a point the bar no longer shows.
    CgPoint* resolved = m_pSelected;
    // An empty id never reaches the lookup and ends with no selection, as does a missing utility
    // object.
    if (m_TypedId.IsEmpty() || !util || !util->FindPointById(m_TypedId, &resolved, 0))
        resolved = nullptr;
    m_pSelected = resolved;

    Mark();
    if (m_pSelected && util) {
        // The coordinates go into the utility object first; the loop then reads them back as text
        // by display position, the same positions the labels use.
        util->SetCoordValue(m_pSelected->getPnt());
        for (int i = 0; i < 3; ++i)
            m_Values[static_cast<std::size_t>(i)] = util->GetCoordValue(i);
        m_Description = m_pSelected->getDesc();
    } else {
        // Without a selection the old texts must go, or the bar would show the coordinates of a
        // point that accept no longer delivers.
        for (CString& v : m_Values)
            v.Empty();
        m_Description.Empty();
    }
    WriteControls();
}

void CSelectPointToolbar::Mark()
{
    NDCModel* model = GetVLBaseApp() ? GetVLBaseApp()->GetNDCModel() : nullptr;
    if (!model)
        return;
    // Cleared before drawing, so at most one marker stands in the sketch, and none when nothing is
    // selected.
    model->ClearSketch(kSketch);
    if (m_pSelected) {
        const HC_KEY sketch = model->NewSketchSegment(kSketch);
        model->InsertSketchMarker(sketch, m_pSelected->getPnt(), kMarkerColour, kMarkerGlyph, kMarkerSize,
                                  kMarkerContrast, kMarkerContrastColour);
    }
    if (NDCView* view = MapView())
        view->Update(0);
}

void CSelectPointToolbar::WriteControls()
{
    if (!m_ControlsReady)
        return;
    CString current;
    m_IdEdit.GetWindowText(current);
    // While the user types, the edit already holds this text. Writing it again would throw the
    // caret back to the start, so only a differing text is written.
    if (current != m_TypedId) {
        // SetWindowText sends its change notification before it returns. The flag makes
        // OnIdChanged ignore it; otherwise Refresh would be entered again from within itself.
        m_WritingEdit = 1;
        m_IdEdit.SetWindowText(m_TypedId);
        m_WritingEdit = 0;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SetDlgItemText(static_cast<int>(kLabelIds[i]), m_Labels[i]);
        SetDlgItemText(static_cast<int>(kValueIds[i]), m_Values[i]);
    }
    SetDlgItemText(IDC_DESC, m_Description);
    CheckDlgButton(IDC_AUTO_ACCEPT, m_AutoAccept ? BST_CHECKED : BST_UNCHECKED);
    UpdateCommandStates();
}

void CSelectPointToolbar::UpdateCommandStates()
{
    if (!m_ControlsReady)
        return;
    CWnd* focus = GetFocus();
    const bool editHadFocus = focus && focus == &m_IdEdit;
    if (CWnd* accept = GetDlgItem(IDC_ACCEPT))
        accept->EnableWindow(m_pSelected ? TRUE : FALSE);
    // Disabling the accept button must not take the focus from the edit.
    if (editHadFocus && GetFocus() != &m_IdEdit)
        m_IdEdit.SetFocus();
}

// ---------------------------------------------------------------------------
// Picks, typing and buttons

int CSelectPointToolbar::Notify(int code, void* thing, void*, int kind)
{
    // Only picks of the map's point-pick mode carry a point.
    if (code != kPickCode || kind != kPickPoint)
        return 0;
    // The pick may be null. It then counts as handled and clears the selection and the typed id.
    auto* picked = static_cast<CgPoint*>(thing);
    UINT announcement = 0;
    // A drawing vertex is announced whatever its owner. A model point is announced only if it has
    // an owner other than the project's collection; one without an owner is taken as it is.
    if (picked && picked->GetKind() == kKindDrawingPoint)
        announcement = IDS_DRAWING_POINT;
    else if (picked && picked->GetKind() == kKindModelPoint && picked->GetOwner() &&
             picked->GetOwner() != static_cast<Object*>(ProjectPoints()))
        announcement = IDS_OTHER_COLLECTION;

    CgPoint* taken = picked;
    // With the flag at 1 an outside point is not taken itself: the user is asked, and a stored
    // copy takes its place. A refusal or a failed store leaves null, which clears the selection.
    // With another flag value the outside point is selected directly.
    if (announcement && m_StoreOtherPoints == 1) {
        taken = nullptr;
        CPrompt prompt(m_Title, nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(announcement)), 1, L"") == 1) {
            Pnt point = picked->getPnt();
            // The copy drops its point pointer and its stored mark before it is offered as a new
            // point; the picked point keeps its own.
            point.m_pPoint = nullptr;
            point.m_Stored = 0;
            taken = StoreNew(point);
        }
    }
    Take(taken);
    AcceptIfAuto();
    return 1;
}

void CSelectPointToolbar::Take(CgPoint* point)
{
    // Set before Refresh, which hands the current selection to the lookup as its starting value.
    // This is how a point from outside the project's store can remain selected.
    m_pSelected = point;
    m_TypedId = point ? point->getName() : CString();
    Refresh();
}

void CSelectPointToolbar::AcceptIfAuto()
{
    if (m_pSelected && m_AutoAccept == 1)
        Accept();
}

// Works on its own copy of the point, so the caller's value does not change. The answer is the
// collection's point, not this copy, and is null when nothing was stored.
CgPoint* CSelectPointToolbar::StoreNew(Pnt point)
{
    int stored = 0;
    if (m_Services.storeNewPoint) {
        stored = m_Services.storeNewPoint(point);
    } else if (App()) {
        CDlgEditPnts dialog;
        stored = PointsServices::Get().StorePointWithAveraging(nullptr, &dialog, point, kStoreNewFlags, nullptr, 0, L"");
    }
    // Only 1 counts as stored. The averaging result 123456 (CSaveRawHelper::kAveraged), for
    // example, ends here with null and without a store record.
    if (stored != 1)
        return nullptr;
    if (m_Services.writeStoredRecord) {
        m_Services.writeStoredRecord(point);
    } else if (CVLBaseApp* app = App(); app && app->GetZIRRaw()) {
        app->GetZIRRaw()->WriteStorePoint(point);
    }
    CgPointsVL* points = ProjectPoints();
    // Looked up by the id the value holds after the store, because the point may have been given
    // another id there than the one it came with.
    return points ? points->FindByName(point.GetIdTxt()) : nullptr;
}

void CSelectPointToolbar::OnList()
{
    CgPoint* picked = nullptr;
    if (m_Services.pickFromDatabase) {
        picked = m_Services.pickFromDatabase(m_AveragingList);
    } else if (CVLBaseMainFrame* frame = Frame()) {
        picked = frame->PickPointFromDatabase(m_AveragingList);
    }
    // Leaving the database without a pick keeps the typed id and the selection.
    if (!picked)
        return;
    // Only the name is taken over; Refresh finds the point by it, as if the id had been typed.
    m_TypedId = picked->getName();
    Refresh();
    AcceptIfAuto();
}

void CSelectPointToolbar::OnStoreNew()
{
    Pnt point;
    point.InitPnt();
    CgPoint* stored = StoreNew(point);
    if (!stored)
        return;
    m_TypedId = stored->getName();
    Refresh();
    AcceptIfAuto();
}

void CSelectPointToolbar::OnIdChanged()
{
    if (m_WritingEdit || !m_ControlsReady || !m_Open)
        return;
    CString text;
    m_IdEdit.GetWindowText(text);
    // Nothing to do if the text is unchanged and already settled: 12 with a point selected, or
    // empty with none. An unchanged 99 that named no point passes on and is looked up again when
    // the edit loses the focus, so a point stored meanwhile is found.
    if (text == m_TypedId && (m_pSelected != nullptr) == !text.IsEmpty())
        return;
    m_TypedId = text;
    Refresh();
}

void CSelectPointToolbar::RestoreMap()
{
    // Mode and sketch are put back before the view is updated, so the update already works with
    // both.
    PointsServices::Get().SetMapHighlightMode(m_SavedHighlightMode);
    if (NDCModel* model = GetVLBaseApp() ? GetVLBaseApp()->GetNDCModel() : nullptr)
        model->ClearSketch(kSketch);
    if (NDCView* view = MapView()) {
        view->Update(0);
        view->SetHudText(L"", 0);
    }
}

void CSelectPointToolbar::Deliver(int code)
{
    // The callback gets the point with the accept code and null with the cancel code. The frame
    // gets no code: it reads the bar, where a cancel shows as no selection and the text given at
    // Setup.
    if (m_pCallback) {
        m_pCallback->Notify(code, code == kPickCode ? m_pSelected : nullptr, nullptr, kPickPoint);
        return;
    }
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowPointChooser(0);
}

void CSelectPointToolbar::Accept()
{
    // Without a selection the bar stays open and nothing is delivered.
    if (!m_pSelected)
        return;
    // Closed before anything is delivered, and delivery comes last, since the receiver may close
    // the bar during that call.
    m_Open = 0;
    RestoreMap();
    if (CVLBaseApp* app = App())
        app->PlayEventSound(kAcceptSound);
    Deliver(kPickCode);
}

void CSelectPointToolbar::Cancel()
{
    // Dropped first, so that GetSelectedPoint and GetResultText report no point when the receiver
    // reads them.
    m_pSelected = nullptr;
    m_Open = 0;
    RestoreMap();
    Deliver(kPickCancelled);
}

void CSelectPointToolbar::OnCloseTool()
{
    Cancel();
}

BOOL CSelectPointToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_ID) {
        // Other notifications of the edit are swallowed without effect.
        if (code == EN_CHANGE || code == EN_KILLFOCUS)
            OnIdChanged();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    m_LastCommand = id;
    switch (id) {
    case IDC_ACCEPT:
        Accept();
        return TRUE;
    case IDC_CANCEL:
        Cancel();
        return TRUE;
    case IDC_LIST:
        OnList();
        return TRUE;
    case IDC_STORE_NEW:
        OnStoreNew();
        return TRUE;
    case IDC_AUTO_ACCEPT:
        // Ticking the box accepts nothing by itself; a point already selected waits for the accept
        // button or the next pick.
        m_AutoAccept = IsDlgButtonChecked(IDC_AUTO_ACCEPT) == BST_CHECKED ? 1 : 0;
        return TRUE;
    default:
        return CKWToolbar::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Layout: the id, labels and values over one row of four buttons, all within
// the first 400 pixels of the bar.

void CSelectPointToolbar::OnLayout(const CRect& client)
{
    if (!m_ControlsReady)
        return;
    const CHiDpi dpi = Scaling();
    // At scale 1 a bar 480 wide from 0 uses 400: w is 100 - 1 = 99, so the first three buttons
    // span 1 to 100, 101 to 200 and 201 to 300.
    const int width = std::min(client.Width(), dpi.ScaleX(kMaxWidth));
    const int gap = dpi.ScaleX(1);
    const int h = dpi.ScaleY(kButtonHeight);
    const int w = width / 4 - gap;
    const int bottom = client.bottom - gap;
    int x = client.left + gap;
    for (UINT id : {IDC_ACCEPT, IDC_LIST, IDC_STORE_NEW}) {
        PlaceControl(id, CRect(x, bottom - h, x + w, bottom));
        x += w + gap;
    }
    // Cancel ends at the right edge of the used width instead of taking w, so it absorbs what the
    // division by four leaves over. In the example it spans 301 to 399.
    PlaceControl(IDC_CANCEL, CRect(x, bottom - h, client.left + width - gap, bottom));

    // Id label and edit at the top left, the check box under them; labels
    // and values in two columns to the right, one row each.
    const int row = dpi.ScaleY(18);
    const int top = client.top + dpi.ScaleY(2);
    const int idLabelWidth = dpi.ScaleX(44);
    const int editWidth = dpi.ScaleX(112);
    const int labelWidth = dpi.ScaleX(62);
    PlaceControl(IDC_ID_LABEL, CRect(client.left + dpi.ScaleX(2), top + dpi.ScaleY(3),
                                     client.left + dpi.ScaleX(2) + idLabelWidth, top + row + dpi.ScaleY(3)));
    const int editLeft = client.left + dpi.ScaleX(2) + idLabelWidth + gap;
    PlaceControl(IDC_ID, CRect(editLeft, top, editLeft + editWidth, top + dpi.ScaleY(24)));
    PlaceControl(IDC_AUTO_ACCEPT, CRect(client.left + dpi.ScaleX(5), client.top + dpi.ScaleY(30),
                                        editLeft + editWidth, client.top + dpi.ScaleY(52)));
    // At scale 1 from 0 the edit spans 47 to 159, the labels start at 165 and the values at 228.
    const int labelLeft = editLeft + editWidth + dpi.ScaleX(6);
    const int valueLeft = labelLeft + labelWidth + gap;
    const int right = client.left + width - dpi.ScaleX(2);
    const UINT labels[4] = {IDC_LABEL0, IDC_LABEL1, IDC_LABEL2, IDC_DESC_LABEL};
    const UINT values[4] = {IDC_VALUE0, IDC_VALUE1, IDC_VALUE2, IDC_DESC};
    // The description is the fourth row. At scale 1 the rows start 2, 20, 38 and 56 below the
    // bar's top.
    for (int i = 0; i < 4; ++i) {
        const int y = top + i * row;
        PlaceControl(labels[i], CRect(labelLeft, y, labelLeft + labelWidth, y + row));
        PlaceControl(values[i], CRect(valueLeft, y, right, y + row));
    }
    Invalidate(FALSE);
}
