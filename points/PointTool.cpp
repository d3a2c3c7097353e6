/*
 * Keeps one current point and brings the head-up line, the map marker and the buttons into step
 * with it. ShowPoint sets the mode and the first values. After that the commands change the name
 * text or the coordinates, and RefreshPointInfo works out the rest from them. For a stored point
 * the name text is the key: the point pointer and the coordinates are looked up from it again at
 * each refresh. WriteNameBox follows a refresh, so that the box shows the name the tool settled
 * on. Commands that store or delete write their raw record only after the operation has returned
 * 1.
 */
#include "PointTool.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DlgEditPnts.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ModelCollections.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Orientate.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "StkManager.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CPointTool, CKWToolbar)

namespace {

// The marker's sketch sub-segment and look.
constexpr char kSketch[] = "pointtoolbar";
constexpr char kMarkerGlyph[] = "(*)";
constexpr int kMarkerColour = 1;
constexpr double kMarkerSize = 4.0;
constexpr double kMarkerContrast = 1.0;
constexpr int kMarkerContrastColour = 2;
// Prompt sound and the one-button icons.
constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594, kIconOkDisabled = 628;
// Widest stretch of the bar the buttons use (scaled pixels).
constexpr int kMaxWidth = 400;
constexpr int kButtonHeight = 32;
// Button icons are drawn at this size so the label fits under them in a
// 32-pixel button.
constexpr int kIconSize = 16;

// One row per button. SetupControls pairs row i with m_Buttons[i], and RefreshPointInfo reaches
// the store button as m_Buttons[11], so a row that is added or moved needs the same change in the
// array size and in that index.
struct ButtonDef {
    UINT id;
    UINT label;
    int icon;          // 0: label only
    int disabledIcon;  // 0: none
};
// In member order (m_Buttons).
constexpr ButtonDef kButtons[14] = {
    {CPointTool::IDC_ADD, 23849, 3055, 3204},
    {CPointTool::IDC_DATABASE, 23848, 394, 3107},
    {CPointTool::IDC_CLOSE, 23838, 595, 0},
    {CPointTool::IDC_CENTRE, 23842, 603, 0},
    {CPointTool::IDC_EDIT, 23850, 3098, 3200},
    {CPointTool::IDC_STAKE, 23851, 637, 0},
    {CPointTool::IDC_NEXT, 23844, 547, 0},
    {CPointTool::IDC_PREVIOUS, 23843, 546, 0},
    {CPointTool::IDC_DELETE, CPointTool::IDS_DELETE_LABEL, 3057, 3203},
    {CPointTool::IDC_OFFSET, 23841, 649, 3104},
    {CPointTool::IDC_DRAW, 23852, 641, 3106},
    {CPointTool::IDC_STORE, 23847, 0, 0},
    {CPointTool::IDC_INVERSE, 23845, 653, 0},
    {CPointTool::IDC_SEED, 23846, 2647, 0},
};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// Both strings are passed whatever the text uses: a text with one placeholder takes the first and
// ignores the second. The casts are needed because Format takes variable arguments, where a
// CString must go in as a plain string pointer.
CString Formatted(UINT textId, const CString& a, const CString& b = CString())
{
    CString text;
    text.Format(CLoadStr(textId), static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
    return text;
}

void ShowWindowOf(CWnd* parent, UINT id, int show)
{
    if (CWnd* w = parent->GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

CPointTool::CPointTool() = default;

// The window is destroyed in the destructor's body, while the member buttons and the name box
// still exist. Left until after the body, their objects would be gone before their windows.
CPointTool::~CPointTool()
{
    // The buttons and the name box go with the bar's window.
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---------------------------------------------------------------------------
// Services served by the application

CgPointsVL* CPointTool::Collection() const
{
    // A hook that is set has the last word: when it returns null there is no fallback to the
    // application's point store.
    if (m_Services.collection)
        return m_Services.collection();
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    return store ? store->GetCollection() : nullptr;
}

// The point returned belongs to the collection, so callers only borrow it. A missing collection,
// an empty name and a failed lookup all give null.
CgPoint* CPointTool::LookupName(const CString& name) const
{
    CgPointsVL* points = Collection();
    CgPoint* found = nullptr;
    if (!points || name.IsEmpty() || !LookupPointByName(points->GetMap(), name, &found, 0))
        return nullptr;
    return found;
}

// ---------------------------------------------------------------------------
// Showing a point

void CPointTool::Start(CgPoint* point, Object* source)
{
    // A null point still marks the tool as started and records who asked for it, but leaves the
    // point shown before as it was.
    m_pSource = source;
    SetStarted(1);
    if (point)
        ShowPoint(point, nullptr);
}

// The order matters: the mode, name and coordinates must be set before RefreshPointInfo, which
// branches on the mode, and SetupControls must come before it too, because the buttons are shown
// or hidden only once the controls are ready.
void CPointTool::ShowPoint(CgPoint* point, void* blockInsert)
{
    if (!point)
        return;
    m_pBlockInsert = blockInsert;
    m_HasPoint = 0;
    m_pPoint = point;
    m_NameText = point->getName();
    m_Coords = point->getPnt();
    // The drawing kind is tested first, so a drawing point keeps that mode whoever owns it. The
    // owner is checked for null before the comparison: with no collection both sides would be
    // null, and a point without an owner would count as stored.
    if (point->GetKind() == kKindDrawingPoint)
        m_Mode = MODE_DRAWING;
    else if (point->GetOwner() && point->GetOwner() == static_cast<Object*>(Collection()))
        m_Mode = MODE_STORED;
    else
        m_Mode = MODE_OTHER;
    SetupControls();
    m_LayoutPending = 1;
    m_Shown = 1;
    RefreshPointInfo();
    WriteNameBox();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Starts from "no point" and an empty head-up line, and lets the mode fill them in. Drawing points
// and points of other collections are taken as they are, without a lookup, since the project's
// collection does not hold them.
int CPointTool::RefreshPointInfo()
{
    m_HasPoint = 0;
    m_HudText.Empty();
    int storeShown = 0;
    CString storeLabel;
    if (m_Mode == MODE_DRAWING) {
        m_HasPoint = 1;
        m_HudText = CLoadStr(m_pBlockInsert ? IDS_HUD_BLOCK : IDS_HUD_DRAWING);
        storeLabel = CLoadStr(m_pBlockInsert ? IDS_STORE_BLOCK : IDS_STORE_DRAWING);
        storeShown = 1;
    } else if (m_Mode == MODE_OTHER) {
        m_HasPoint = 1;
        if (m_pPoint) {
            // The code is preferred and the description is the fallback: a point without a code
            // but with the description "Fence" is shown with "Fence".
            const CString label = m_pPoint->getCode().IsEmpty() ? m_pPoint->getDesc() : m_pPoint->getCode();
            m_HudText = Formatted(IDS_HUD_OTHER, m_pPoint->getName(), label);
        }
        storeLabel = CLoadStr(IDS_STORE_OTHER);
        storeShown = 1;
    } else if (!m_NameText.IsEmpty() && m_NameText != L"0") {
        // An empty name or "0" does not get here, so the flag stays 0, the head-up line stays
        // empty and the marker is removed below.
        m_HasPoint = 1;
        // On a hit the collection's own point and coordinates replace those held so far, so values
        // changed in the store show up at the next refresh.
        if (CgPoint* found = LookupName(m_NameText)) {
            m_pPoint = found;
            m_Coords = found->getPnt();
            m_HudText = Formatted(IDS_HUD_STORED, found->getName(), found->getCode());
        }
    }
    // Previous, name box and next share their place with the store button.
    if (m_ControlsReady) {
        // The store button lies over the same place as previous, name and next, so the two groups
        // must be switched in opposite directions or they would cover each other.
        ShowWindowOf(this, IDC_STORE, storeShown);
        if (storeShown)
            m_Buttons[11].SetWindowText(storeLabel);
        ShowWindowOf(this, IDC_PREVIOUS, !storeShown);
        ShowWindowOf(this, IDC_NEXT, !storeShown);
        ShowWindowOf(this, IDC_NAME, !storeShown);
        ShowWindowOf(this, IDC_SEED, m_SeedShown);
    }
    if (NDCView* view = GetVLBaseApp() ? GetVLBaseApp()->GetNDCView() : nullptr)
        view->SetHudText(m_HudText, 0);
    DrawMarker(m_HasPoint == 0 ? 1 : 0);
    UpdateControls();
    return m_HasPoint;
}

// The sketch segment is emptied first, on hiding and on drawing alike, so there is at most one
// marker and a repeated call adds no second one. Asking for the marker is not enough to get it:
// there must also be a point with defined coordinates.
void CPointTool::DrawMarker(int hide)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    model->ClearSketch(kSketch);
    CVLBaseApp* vl = App();
    CVLBaseMainFrame* frame = vl ? vl->FindBaseFrame() : nullptr;
    // Without a frame there is no bar mode to test, and the marker is then allowed.
    const int barMode5 = !frame || frame->GetCurrentMode() == 5;
    if (!hide && m_HasPoint && barMode5 && m_Coords.IsDefined()) {
        const HC_KEY sketch = model->NewSketchSegment(kSketch);
        model->InsertSketchMarker(sketch, m_Coords, kMarkerColour, kMarkerGlyph, kMarkerSize, kMarkerContrast,
                                  kMarkerContrastColour);
    }
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}

void CPointTool::CentreOnPoint()
{
    // The name is looked up again instead of using m_pPoint, so a name that is not in the
    // project's collection leaves the map where it is.
    CgPoint* point = LookupName(m_NameText);
    NDCView* view = GetVLBaseApp() ? GetVLBaseApp()->GetNDCView() : nullptr;
    if (!point || !view)
        return;
    view->RecenterOnPoint(point->getPnt(), 0);
    view->Zoom(1);
    view->Update(1);
}

// ---------------------------------------------------------------------------
// Picks

int CPointTool::Notify(int code, void* thing, void*, int)
{
    // The result tells the sender whether the notice was used: 1 for a cancel or a pick, 0 for
    // other codes and for a pick without an object.
    if (code == kPickCancelled) {
        Close();
        return 1;
    }
    if (code != kPickCode || !thing)
        return 0;
    // The cast from void* checks nothing: the sender must have passed a CgPoint pointer, not a
    // pointer to one of its bases.
    auto* point = static_cast<CgPoint*>(thing);
    m_Coords.Clear();
    m_Coords = point->getPnt();
    m_pPoint = point;
    RefreshPointInfo();
    WriteNameBox();
    return 1;
}

// ---------------------------------------------------------------------------
// Controls

void CPointTool::OnBarCreated()
{
    SetupControls();
}

// Called from both OnBarCreated and ShowPoint, since either may come first. Without a window it
// does nothing and leaves the flag at 0, so the later call does the work; once done it does not
// run again.
void CPointTool::SetupControls()
{
    if (m_ControlsReady || !GetSafeHwnd())
        return;
    if (m_NameBox.SubclassDlgItem(IDC_NAME, this)) {
        m_NameBox.Init(0x100);
        m_NameBox.SetFont(GetBarFont(), FALSE);
    }
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const ButtonDef& def = kButtons[i];
        // The store button is the one row without an icon, so it alone gets the horizontal layout.
        const int align = def.icon ? CCeButtonST::ST_ALIGN_VERT : CCeButtonST::ST_ALIGN_HORIZ;
        SetupButton(m_Buttons[i], def.id, def.icon, def.label, 0, kIconSize, align);
        if (def.disabledIcon && m_Buttons[i].GetSafeHwnd())
            m_Buttons[i].SetDisabledIcon(def.disabledIcon, kIconSize, kIconSize);
    }
    m_ControlsReady = 1;
}

// OnCommand asks this same rule before it runs a command, so a change here affects both the look
// of the buttons and what they do. With a drawing point shown, for instance, centre, stake and
// store are enabled, while edit, delete and add are not. Add and database do not need a current
// point, which leaves a way to start from an empty name.
BOOL CPointTool::IsCommandEnabled(UINT id) const
{
    const bool stored = m_Mode != MODE_DRAWING && m_Mode != MODE_OTHER;
    switch (id) {
    case IDC_DATABASE:
    case IDC_ADD:
        return stored;
    case IDC_INVERSE:
    case IDC_CENTRE:
    case IDC_STAKE:
    case IDC_PREVIOUS:
    case IDC_NEXT:
        return m_HasPoint == 1;
    case IDC_EDIT:
    case IDC_DELETE:
    case IDC_OFFSET:
    case IDC_DRAW:
    case IDC_SEED:
        return m_HasPoint == 1 && stored;
    case IDC_STORE:
        return !stored;
    default:
        return TRUE;
    }
}

void CPointTool::UpdateControls()
{
    // Worked out before the early return, so the flag is current even while there are no controls
    // yet. Without the hook no seed button is offered.
    m_SeedShown = m_Services.canSeed ? m_Services.canSeed() : 0;
    if (!m_ControlsReady)
        return;
    for (const ButtonDef& def : kButtons)
        if (CWnd* w = GetDlgItem(static_cast<int>(def.id)))
            w->EnableWindow(IsCommandEnabled(def.id));
}

void CPointTool::OnLayout(const CRect& client)
{
    if (!m_Shown || !m_ControlsReady)
        return;
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(kMaxWidth));
    // Seven columns, each with a one-pixel gap. A width of 400 gives 400 / 7 - 1 = 56, so with
    // client.left 0 the columns start at 1, 58, 115, 172, 229, 286 and 343. Draw and close run to
    // the right edge instead of using w, and so take up the pixels the division leaves over: at
    // 398, w is 55 and the last column is 60 wide.
    const int w = width / 7 - 1;
    const int h = dpi.ScaleY(kButtonHeight);
    const int gap = 1;
    const int right = client.left + width - gap;

    // Row 1: database, inverse, add, edit, delete, offset; draw to the end.
    const UINT row1[] = {IDC_DATABASE, IDC_INVERSE, IDC_ADD, IDC_EDIT, IDC_DELETE, IDC_OFFSET};
    int x = client.left + gap;
    const int top = client.top + gap;
    for (UINT id : row1) {
        PlaceControl(id, CRect(x, top, x + w, top + h));
        x += w + gap;
    }
    PlaceControl(IDC_DRAW, CRect(x, top, right, top + h));

    // Row 2: centre, stake; previous, name, next (and seed) or the store
    // button over the same place; close to the end.
    const int bottom = client.bottom - gap;
    x = client.left + gap;
    for (UINT id : {IDC_CENTRE, IDC_STAKE}) {
        PlaceControl(id, CRect(x, bottom - h, x + w, bottom));
        x += w + gap;
    }
    // Covers four columns and the three gaps between them: with w = 56 it is 4 * 56 + 3 = 227
    // wide, from 115 to 342, exactly where previous, name, next and seed lie.
    PlaceControl(IDC_STORE, CRect(x, bottom - h, x + 4 * w + 3, bottom));
    PlaceControl(IDC_PREVIOUS, CRect(x, bottom - h, x + w, bottom));
    x += w + gap;
    // Without the seed button the name box takes two columns and the gap between them, 113 for w =
    // 56, so next moves to the column seed would have and close keeps its place.
    const int nameWidth = m_SeedShown ? w : 2 * w + 1;
    if (m_NameBox.GetSafeHwnd()) {
        CRect box;
        m_NameBox.GetWindowRect(&box);
        // The box keeps its own height, limited to the button height, and sits on the bottom edge.
        // A box that has no height yet gets the button height.
        const int boxHeight = std::min(box.Height() > 0 ? box.Height() : h, h);
        m_NameBox.MoveWindow(CRect(x, bottom - boxHeight, x + nameWidth, bottom), FALSE);
    }
    x += nameWidth + gap;
    PlaceControl(IDC_NEXT, CRect(x, bottom - h, x + w, bottom));
    x += w + gap;
    if (m_SeedShown) {
        PlaceControl(IDC_SEED, CRect(x, bottom - h, x + w, bottom));
        x += w + gap;
    }
    PlaceControl(IDC_CLOSE, CRect(x, bottom - h, right, bottom));
    Invalidate(FALSE);
}

void CPointTool::ReadNameBox()
{
    if (m_NameBox.GetSafeHwnd())
        m_NameBox.GetWindowText(m_NameText);
}

// An unchanged text is not written again, which would put the caret back to the start while the
// surveyor types. SetWindowText sends EN_CHANGE before it returns, so the flag must be set around
// the call; otherwise OnNameChanged would run again from inside it.
void CPointTool::WriteNameBox()
{
    if (!m_NameBox.GetSafeHwnd())
        return;
    CString current;
    m_NameBox.GetWindowText(current);
    if (current == m_NameText)
        return;
    m_WritingBox = 1;
    m_NameBox.SetWindowText(m_NameText);
    m_WritingBox = 0;
}

// Runs on each keystroke, so half-typed names are looked up too: on the way to "12" the map
// centres on point 1 if there is one.
void CPointTool::OnNameChanged()
{
    if (m_WritingBox)
        return;
    ReadNameBox();
    RefreshPointInfo();
    CentreOnPoint();
    WriteNameBox();
}

void CPointTool::OnNameKillFocus()
{
    // Focus changes before the first point is shown are ignored, as there is no name to read yet.
    if (!m_Shown)
        return;
    ReadNameBox();
    if (RefreshPointInfo() == 1)
        CentreOnPoint();
    WriteNameBox();
}

BOOL CPointTool::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_NAME) {
        if (code == EN_CHANGE)
            OnNameChanged();
        else if (code == EN_KILLFOCUS)
            OnNameKillFocus();
        return TRUE;
    }
    // BN_CLICKED is 0, the same code a command sent without a control carries, so such commands
    // get past this test as well.
    if (code != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    // A disabled command is swallowed here, so one that arrives by another way than its button
    // does not run either.
    if (id != IDC_CLOSE && !IsCommandEnabled(id))
        return TRUE;
    m_LastCommand = id;
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    switch (id) {
    case IDC_CLOSE:
        Close();
        break;
    case IDC_CENTRE:
        CentreOnPoint();
        break;
    case IDC_NEXT:
        OnStep(1);
        break;
    case IDC_PREVIOUS:
        OnStep(0);
        break;
    case IDC_DATABASE:
        OnDatabase();
        break;
    case IDC_ADD:
        OnAdd();
        break;
    case IDC_EDIT:
        OnEdit();
        break;
    case IDC_DELETE:
        OnDelete();
        break;
    case IDC_STORE:
        OnStore();
        break;
    case IDC_SEED:
        OnSeed();
        break;
    case IDC_STAKE:
        OnStake();
        break;
    case IDC_INVERSE:
        // The inverse starts from the shown point.
        DrawMarker(1);
        if (frame)
            frame->ShowInverseToolbar(1, m_pPoint);
        break;
    case IDC_DRAW:
        DrawMarker(1);
        if (frame)
            frame->ShowDrawToolbar(1, m_pPoint);
        break;
    case IDC_OFFSET:
        DrawMarker(1);
        if (frame)
            frame->ShowOffsetToolbar(1, nullptr, nullptr, m_pPoint, 1);
        break;
    default:
        return CKWToolbar::OnCommand(wParam, lParam);
    }
    return TRUE;
}

void CPointTool::OnCloseTool()
{
    Close();
}

// The frame takes the tool down, and the parent frame stands in when the application does not give
// one. With neither, only the marker is removed. Callers return right after this without using the
// tool's members; keep it that way, because the frame decides in ShowPointTool what becomes of the
// bar.
void CPointTool::Close()
{
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame());
    if (frame) {
        frame->ClearLastPickedPoint();
        frame->ShowPointTool(0);
    } else {
        DrawMarker(1);
    }
}

// ---------------------------------------------------------------------------
// Commands

void CPointTool::WriteStored(const Pnt& point)
{
    // With neither a hook nor an open raw file no record is written, and the caller is not told.
    if (m_Services.writeStoredRecord) {
        m_Services.writeStoredRecord(point);
    } else if (CVLBaseApp* app = App(); app && app->GetZIRRaw()) {
        app->GetZIRRaw()->WriteStorePoint(point);
    }
}

// The point goes in by reference, and callers go on with what it holds afterwards, such as its
// final id. Results other than 0 and 1 are possible (the service gives -1 without a dialog or a
// project), so test for 1, not for nonzero.
int CPointTool::StoreNew(Pnt& point)
{
    if (m_Services.storeNewPoint)
        return m_Services.storeNewPoint(point);
    CVLBaseApp* app = App();
    if (!app)
        return 0;
    CDlgEditPnts dialog;
    return PointsServices::Get().StorePointWithAveraging(nullptr, &dialog, point, 4, nullptr, nullptr, L"");
}

// The value is both the place to step from and the result. Without a point store the answer is 0,
// the same as for a step that was not made.
int CPointTool::StepNext(Pnt& value)
{
    if (m_Services.nextPoint)
        return m_Services.nextPoint(value);
    CVLBaseApp* app = App();
    return app && app->GetPnts() ? app->GetPnts()->NextPoint(value) : 0;
}

int CPointTool::StepPrevious(Pnt& value)
{
    if (m_Services.previousPoint)
        return m_Services.previousPoint(value);
    CVLBaseApp* app = App();
    return app && app->GetPnts() ? app->GetPnts()->PreviousPoint(value) : 0;
}

// The name must be set before the refresh: for a stored point the refresh looks it up and puts the
// collection's coordinates in place of the ones given here. The name box is left to the caller.
void CPointTool::TakePoint(const Pnt& value)
{
    m_Coords = value;
    m_NameText = value.GetIdTxt();
    RefreshPointInfo();
}

void CPointTool::OnStep(int forward)
{
    // The step works on a copy, so a failed one leaves the current coordinates alone. The name box
    // is rewritten in both cases.
    Pnt value = m_Coords;
    const int stepped = forward ? StepNext(value) : StepPrevious(value);
    if (stepped == 1)
        TakePoint(value);
    WriteNameBox();
}

void CPointTool::OnDatabase()
{
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    // A cancelled choice gives null and the current point stays.
    if (CgPoint* picked = frame ? frame->PickPointFromDatabase(0) : nullptr) {
        m_NameText = picked->getName();
        RefreshPointInfo();
    }
    WriteNameBox();
}

void CPointTool::OnEdit()
{
    if (!m_pPoint)
        return;
    // The dialog may change the edited copy in place, so the values from before are kept apart for
    // the comparison below.
    const Pnt before = m_Coords;
    Pnt edited = m_Coords;
    int stored = 0;
    if (m_Services.editPoint) {
        stored = m_Services.editPoint(edited);
    } else {
        CDlgEditPnts dialog;
        stored = dialog.StorePoint(&edited, 0, nullptr, nullptr, L"");
    }
    if (stored != 1)
        return;
    // Only a change is a new record.
    const bool changed = edited.GetIdTxt() != before.GetIdTxt() || edited.GetDesc() != before.GetDesc() ||
                         edited.y != before.y || edited.x != before.x || edited.z != before.z;
    m_Coords = edited;
    // Confirming the dialog with nothing altered therefore adds no record. The coordinates can be
    // compared exactly, since untouched values are plain copies.
    if (changed)
        WriteStored(m_Coords);
    DrawMarker(0);
}

void CPointTool::OnAdd()
{
    CVLBaseApp* app = App();
    // The topo bar is told before the point is keyed in.
    if (app)
        PointsServices::Get().OnKeyingNewPoint();
    Pnt point;
    point.InitPnt();
    // The hook's id comes first, then the traverse controller's. With neither, the id stays as
    // InitPnt left it.
    if (m_Services.nextPointId)
        point.SetIdTxt(m_Services.nextPointId());
    else if (TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr)
        point.SetIdTxt(traverse->GetPointId());
    if (StoreNew(point) != 1)
        return;
    WriteStored(point);
    TakePoint(point);
    WriteNameBox();
}

void CPointTool::OnStore()
{
    if (!m_pPoint)
        return;
    Pnt point = m_pPoint->getPnt();
    // The copy is cut loose from the point it came from and is no longer marked as stored, so it
    // goes to the store as a new point.
    point.m_pPoint = nullptr;
    point.m_Stored = 0;
    // A drawing point's name is not used as an id: "1" is proposed instead. A point of another
    // collection keeps its name.
    point.SetIdTxt(m_Mode == MODE_DRAWING ? CString(L"1") : m_pPoint->getName());
    if (StoreNew(point) != 1)
        return;
    WriteStored(point);
    // The mode stays: the tool still offers to store the shown point.
    m_Coords = point;
    m_NameText = point.GetIdTxt();
    m_LayoutPending = 1;
    RefreshPointInfo();
    WriteNameBox();
}

void CPointTool::OnDelete()
{
    if (!m_pPoint || m_Mode != MODE_STORED)
        return;
    // Looked up afresh by the id of the current coordinates, so what is deleted is the
    // collection's own entry. If the name is gone, nothing is asked or deleted.
    CgPoint* point = LookupName(m_Coords.GetIdTxt());
    if (!point)
        return;
    // Name and code are copied now because the point must not be read after its deletion, while
    // the name is still needed for the record and the choice of the next point.
    const CString name = point->getName();
    const CString code = point->getCode();
    int role = ROLE_NONE;
    if (m_Services.setupRole) {
        role = m_Services.setupRole(name);
    } else if (CVLBaseApp* app = App()) {
        // The current setup: the traverse controller's orientation.
        TraverseCtrlBase* traverse = app->GetTraverseCtrlBase();
        const COrientate* setup = traverse ? traverse->GetOrientation() : nullptr;
        // The station is tested before the backsight, so a point that is both gets the question
        // for the occupied point.
        if (setup && setup->GetStationPoint() && setup->GetStationPoint()->getNameRef() == name)
            role = ROLE_OCCUPIED;
        else if (setup && setup->GetBacksightPoint() && setup->GetBacksightPoint()->getNameRef() == name)
            role = ROLE_BACKSIGHT;
    }
    // The role and the presence of a code pick one of six texts: a backsight with a code gives
    // IDS_DELETE_BACKSIGHT_CODE. The code is passed to the text in each case and is empty for
    // those that do not show it.
    UINT textId = code.IsEmpty() ? IDS_DELETE : IDS_DELETE_CODE;
    if (role == ROLE_OCCUPIED)
        textId = code.IsEmpty() ? IDS_DELETE_OCCUPIED : IDS_DELETE_OCCUPIED_CODE;
    else if (role == ROLE_BACKSIGHT)
        textId = code.IsEmpty() ? IDS_DELETE_BACKSIGHT : IDS_DELETE_BACKSIGHT_CODE;
    CPrompt prompt(CString(CLoadStr(IDS_DELETE_TITLE)), nullptr, kPromptSound, 0);
    if (prompt.AskTwoChoices(Formatted(textId, name, code), 1, L"") != 1)
        return;

    // Where to go afterwards, found before the point is gone.
    Pnt next = m_Coords, previous = m_Coords;
    // Both steps start from the deleted point's own coordinates, on separate copies, so neither
    // influences the other.
    const int hasNext = StepNext(next);
    const int hasPrevious = StepPrevious(previous);

    DrawMarker(1);
    int deleted = 0;
    if (m_Services.deletePoint) {
        deleted = m_Services.deletePoint(point);
    } else if (CVLBaseApp* app = App(); app && app->GetPnts()) {
        deleted = app->GetPnts()->DeletePoint(point, 0);
    }
    if (deleted != 1) {
        // The point stays: so does its marker, and no DP record claims
        // otherwise (a replay would delete it).
        DrawMarker(0);
        return;
    }
    if (m_Services.writeDeletedRecord) {
        m_Services.writeDeletedRecord(name);
    } else if (CVLBaseApp* app = App(); app && app->GetZIRRaw()) {
        app->GetZIRRaw()->WriteDeletedPoint(name);
    }
    // The pointer is dropped before the refresh: should the lookup of the next name fail, the tool
    // must not hold on to the deleted point.
    m_pPoint = nullptr;
    // Next is preferred to previous. A step that came back to the deleted name does not count, so
    // with no other point left the tool ends up empty.
    if (hasNext == 1 && next.GetIdTxt() != name) {
        TakePoint(next);
    } else if (hasPrevious == 1 && previous.GetIdTxt() != name) {
        TakePoint(previous);
    } else {
        // The empty name makes the refresh report no point, which clears the head-up line and
        // disables the commands that need one.
        m_NameText.Empty();
        m_Coords.Clear();
        RefreshPointInfo();
    }
    WriteNameBox();
}

void CPointTool::OnSeed()
{
    if (!m_pPoint)
        return;
    if (m_pPoint->HasGeodetic() != 1) {
        CString message = CString(CLoadStr(IDS_SEED_NO_GEODETIC_1)) + m_pPoint->getName() +
                          CString(CLoadStr(IDS_SEED_NO_GEODETIC_2));
        CPrompt prompt(CString(CLoadStr(IDS_SEED_TITLE)), nullptr, kPromptSound, 0);
        prompt.ShowOk(message, L"", nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    // The choice is made on a local pointer that starts at the current point, so a cancelled list
    // leaves m_pPoint as it was.
    CgPoint* chosen = m_pPoint;
    CgPointsVL* points = Collection();
    if (!points || !points->PickPoint(chosen, 1, CString(CLoadStr(IDS_SEED_LIST_TITLE))) || !chosen)
        return;
    m_pPoint = chosen;
    // The GNSS receivers' seed operation is not available yet (no receiver
    // takes a seed), so the tool only closes as a sent seed would.
    Close();
}

// Stakes the tool's coordinates, not m_pPoint, so a drawing point that is not in the database can
// be staked too.
void CPointTool::OnStake()
{
    DrawMarker(1);
    CVLBaseApp* app = App();
    StkManager* stake = app ? app->GetStakeManager() : nullptr;
    if (!stake)
        return;
    // With auto-location on the surveyor picks the staking method (a cancel
    // ends the command); otherwise staking uses method 1.
    if (!stake->SelectStakeMethod())
        return;
    stake->StakePoint(&m_Coords, 0);
}
