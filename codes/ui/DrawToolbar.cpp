/*
 * Turns entries in a docked bar into survey points and figure nodes, one step at a time. Field
 * edits, map picks and laser readings end in m_PointA, m_Direction and the other value members;
 * RefreshFields shows them and DrawPreview computes the end point that Store and StoreWithDialog
 * later use. A stored step goes through AddStepToFigure and PushUndo, then its end becomes the
 * next start. Mode 4 skips the preview result and joins existing points in ConnectPoints. Begin
 * has to run with a window before the fields respond, because OnCommand leaves everything to the
 * base class until InitControls has set m_Initialised.
 */
#include "DrawToolbar.h"

#include "AlignmentBase.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Cogo.h"
#include "ComboEx.h"
#include "DlgEditPnts.h"
#include "Figures.h"
#include "InspectionServices.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CDrawToolbar, CKWToolbar)

namespace {

// Key of this bar's own sketch in the model. DrawPreview and Close clear by this key, so both have
// to use the same one or an old preview stays on the map.
constexpr const char* kSketch = "drawtoolbar";
constexpr int kEditFocus = 0x100;    // EN_SETFOCUS
constexpr int kEditLost = 0x200;     // EN_KILLFOCUS
constexpr int kEditChange = 0x300;   // EN_CHANGE
constexpr int kUnitMetres = 1;
constexpr int kUnitDegrees = 6;
// Largest distance at which UseExistingPointAt takes a stored point for the computed one: one
// millimetre, converted by ConvertLength before the search.
constexpr double kReuseMetres = 0.001;
constexpr int kTypeTotalStation = 2;
constexpr int kTypeLaserMeter = 256;
// Entry kinds of the fields.
constexpr UINT kKindAngle = 256, kKindDirection = 258, kKindDistance = 260, kKindPoint = 304;
constexpr int kStoreDialogFlags = 0x1064;
// Curve kinds: what the arc's curve value is.
constexpr int kDelta = 0, kLength = 1, kChord = 2;
// Marks a coordinate, direction or laser value as not set. It is compared with ==, which works
// because this whole number is held exactly in a double; a value that has been through arithmetic
// would no longer match.
constexpr double kUnset = -99999999.0;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// Returns null while there is no application object, so callers test the result before each use
// instead of assuming the bar runs inside a complete application.
CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

CSvPnts* PointStore()
{
    CVLBaseApp* app = App();
    return app ? app->GetPnts() : nullptr;
}

// Brings an angle into 0 up to but not including 360. std::fmod keeps the sign of its input, so
// -45 stays -45 and needs the added turn to become 315, while 765 becomes 45 directly.
double Reduce(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    // A tiny negative angle such as -1e-20 plus 360 rounds to exactly 360.0, so the upper end
    // needs its own test to come out as 0.
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// RegisterWindowMessage gives the same number for the same text throughout a Windows session, so a
// sender that registers this text agrees with WindowProc without a shared constant. The number is
// known only at run time and is asked for once.
UINT MessageId()
{
    static const UINT message = RegisterWindowMessage(L"T2_Message");
    return message;
}

// Controls of the three groups.
const UINT kLineGroup[] = {CDrawToolbar::IDC_DISTANCE, CDrawToolbar::IDC_DIRECTION, CDrawToolbar::IDC_DISTANCE_LABEL,
                           CDrawToolbar::IDC_DIRECTION_LABEL, CDrawToolbar::IDC_TURN_LEFT,
                           CDrawToolbar::IDC_TURN_RIGHT, CDrawToolbar::IDC_SNAP};
// The arc controls take the same two rows as the line and connect controls. A control added to one
// of these groups must be listed here too, or ShowGroups leaves it visible over the others.
const UINT kArcGroup[] = {CDrawToolbar::IDC_START_DIRECTION, CDrawToolbar::IDC_RADIUS,
                          CDrawToolbar::IDC_CURVE_KIND, CDrawToolbar::IDC_CURVE_VALUE,
                          CDrawToolbar::IDC_START_DIRECTION_LABEL, CDrawToolbar::IDC_RADIUS_LABEL,
                          CDrawToolbar::IDC_CLOCKWISE, CDrawToolbar::IDC_COUNTER_CLOCKWISE};
const UINT kConnectGroup[] = {CDrawToolbar::IDC_CONNECT_TYPE, CDrawToolbar::IDC_POINT_B, CDrawToolbar::IDC_POINT_C,
                              CDrawToolbar::IDC_CONNECT_LABEL, CDrawToolbar::IDC_POINT_B_LABEL,
                              CDrawToolbar::IDC_POINT_C_LABEL};

} // namespace

// The combo objects exist from construction on, before they have windows. ComboMode and
// RefreshFields count on that when they ask a combo for GetSafeHwnd without testing the pointer.
CDrawToolbar::CDrawToolbar()
    : m_ModeCombo(std::make_unique<CComboEx>()), m_SnapCombo(std::make_unique<CComboEx>()),
      m_CurveKindCombo(std::make_unique<CComboEx>()), m_ConnectCombo(std::make_unique<CComboEx>())
{
}

// Takes back the window handle given to T2 if the bar goes without Close. After Close the handle
// is already null and this does nothing more.
CDrawToolbar::~CDrawToolbar()
{
    RegisterLaser(0);
}

// ---- Creation and layout ---------------------------------------------------------

void CDrawToolbar::OnBarCreated()
{
    const struct {
        CBtn* button;
        UINT id;
        int icon;
    } buttons[] = {
        {&m_TurnLeft, IDC_TURN_LEFT, 0},       {&m_TurnRight, IDC_TURN_RIGHT, 0},
        {&m_Clockwise, IDC_CLOCKWISE, 0},      {&m_CounterClockwise, IDC_COUNTER_CLOCKWISE, 0},
        {&m_StoreButton, IDC_STORE, 0},        {&m_StoreDialogButton, IDC_STORE_DIALOG, 0},
        {&m_UndoButton, IDC_UNDO, 0},          {&m_CloseButton, kCloseCommand, kCloseIcon},
    };
    for (const auto& b : buttons)
        SetupButton(*b.button, b.id, b.icon, 0, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    struct Field {
        CEditEx* edit;
        UINT id;
    };
    const Field fields[] = {{&m_EditA, IDC_POINT_A},          {&m_EditB, IDC_POINT_B},
                            {&m_EditC, IDC_POINT_C},          {&m_EditDistance, IDC_DISTANCE},
                            {&m_EditDirection, IDC_DIRECTION}, {&m_EditStartDirection, IDC_START_DIRECTION},
                            {&m_EditRadius, IDC_RADIUS},      {&m_EditCurveValue, IDC_CURVE_VALUE}};
    // Attaches the edit objects to controls that already exist in the dialog. Their entry kinds
    // are set later in InitControls, which needs these windows.
    for (const Field& f : fields)
        f.edit->SubclassDlgItem(f.id, this);
    m_ModeCombo->SubclassDlgItem(IDC_MODE, this);
    m_SnapCombo->SubclassDlgItem(IDC_SNAP, this);
    m_CurveKindCombo->SubclassDlgItem(IDC_CURVE_KIND, this);
    m_ConnectCombo->SubclassDlgItem(IDC_CONNECT_TYPE, this);
    // Walks the child windows instead of the member list, so that labels, which have no member
    // here, get the bar font as well.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->SetFont(GetBarFont(), FALSE);
}

// Fills the combos and gives the edits their kinds, once per bar. Messages the controls send while
// being filled go to the base class, because m_Initialised is still 0 at that point.
void CDrawToolbar::InitControls()
{
    // The texts must have consecutive resource ids from IDS_MODE_FIRST in mode order: entry i
    // carries i as its data, and that number is what SetDrawMode receives.
    for (int i = 0; i < 5; ++i)
        m_ModeCombo->AddStringWithData(CLoadStr(IDS_MODE_FIRST + static_cast<UINT>(i)), i);
    m_ModeCombo->SelectByData(m_Mode, TRUE);
    const int snaps[] = {90, 45, 30};
    for (int s : snaps) {
        CString text;
        text.Format(L"%d\u00B0", s);
        m_SnapCombo->AddStringWithData(text, s);
    }
    m_SnapCombo->SelectByData(static_cast<long>(m_SnapAngle), TRUE);
    m_CurveKindCombo->AddStringWithData(CLoadStr(IDS_DELTA), kDelta);
    m_CurveKindCombo->AddStringWithData(CLoadStr(IDS_CHORD), kChord);
    m_CurveKindCombo->AddStringWithData(CLoadStr(IDS_LENGTH), kLength);
    m_CurveKindCombo->SelectByData(m_CurveKind, TRUE);
    for (int i = 0; i < 5; ++i)
        m_ConnectCombo->AddStringWithData(CLoadStr(IDS_CONNECT_FIRST + static_cast<UINT>(i)), i);
    m_ConnectCombo->SelectByData(m_ConnectType, TRUE);
    m_EditA.Init(kKindPoint);
    m_EditB.Init(kKindPoint);
    m_EditC.Init(kKindPoint);
    m_EditDistance.Init(kKindDistance);
    m_EditDirection.Init(kKindDirection);
    m_EditStartDirection.Init(kKindDirection);
    m_EditRadius.Init(kKindDistance);
    m_EditCurveValue.Init(m_CurveKind == kDelta ? kKindAngle : kKindDistance);
    // Has to be set before the three setters below. They touch the controls only when it is 1, so
    // with the order reversed the groups, labels and field texts would not be brought in line with
    // the members.
    m_Initialised = 1;
    SetDrawMode(m_Mode);
    // Also puts the curve value back to the start value of its kind, 90 for a delta and 0 for a
    // length or chord, and shows it through RefreshFields.
    SetCurveKind(m_CurveKind);
    SetConnectType(m_ConnectType);
}

// Places the controls for the given client area. The line, arc and connect groups are laid over
// each other on rows 1 and 2, which works because ShowGroups shows one of the three at a time.
void CDrawToolbar::OnLayout(const CRect& client)
{
    // Rows of 21 scaled pixels over a width of at most 400: labels take 0.8
    // and values 1.2 of a quarter of the width less 5 pixels.
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(400));
    const int quarter = (width - dpi.ScaleX(5)) / 4;
    const int label = quarter * 8 / 10, value = quarter * 12 / 10;
    const int rowH = dpi.ScaleY(21);
    const int gap = dpi.ScaleX(1);
    const int x0 = client.left + dpi.ScaleX(2);
    // Left edges of four columns plus the right edge of the last. With a left side of 0, a width
    // of 400 and no scaling, quarter is 98, label 78 and value 117, giving 2, 80, 197, 275 and
    // 392. The integer divisions round down, so the row stays within the width.
    const int cols[5] = {x0, x0 + label, x0 + label + value, x0 + 2 * label + value, x0 + 2 * label + 2 * value};
    // Rectangle from column edge c0 to edge c1, less the gap at the right. A cell may span
    // columns, as (1, 1, 3) does for the connect type, which covers a value and the label column
    // after it.
    auto cell = [&](int row, int c0, int c1) {
        const int top = client.top + dpi.ScaleY(2) + row * (rowH + gap);
        return CRect(cols[c0], top, cols[c1] - gap, top + rowH);
    };
    auto placeLabel = [&](UINT id, int row, int c0, int c1) {
        CRect rc = cell(row, c0, c1);
        rc.top += dpi.ScaleY(3);
        PlaceControl(id, rc);
    };
    placeLabel(IDC_POINT_LABEL, 0, 0, 1);
    PlaceControl(IDC_POINT_A, cell(0, 1, 2));
    placeLabel(IDC_MODE_LABEL, 0, 2, 3);
    PlaceControl(IDC_MODE, cell(0, 3, 4));
    // Line group.
    placeLabel(IDC_DISTANCE_LABEL, 1, 0, 1);
    PlaceControl(IDC_DISTANCE, cell(1, 1, 2));
    placeLabel(IDC_DIRECTION_LABEL, 1, 2, 3);
    PlaceControl(IDC_DIRECTION, cell(1, 3, 4));
    PlaceControl(IDC_TURN_LEFT, cell(2, 0, 1));
    PlaceControl(IDC_SNAP, cell(2, 1, 2));
    PlaceControl(IDC_TURN_RIGHT, cell(2, 2, 3));
    // Arc group.
    placeLabel(IDC_START_DIRECTION_LABEL, 1, 0, 1);
    PlaceControl(IDC_START_DIRECTION, cell(1, 1, 2));
    placeLabel(IDC_RADIUS_LABEL, 1, 2, 3);
    PlaceControl(IDC_RADIUS, cell(1, 3, 4));
    PlaceControl(IDC_CURVE_KIND, cell(2, 0, 1));
    PlaceControl(IDC_CURVE_VALUE, cell(2, 1, 2));
    PlaceControl(IDC_CLOCKWISE, cell(2, 2, 3));
    PlaceControl(IDC_COUNTER_CLOCKWISE, cell(2, 3, 4));
    // Connect group.
    placeLabel(IDC_CONNECT_LABEL, 1, 0, 1);
    PlaceControl(IDC_CONNECT_TYPE, cell(1, 1, 3));
    placeLabel(IDC_POINT_B_LABEL, 2, 0, 1);
    PlaceControl(IDC_POINT_B, cell(2, 1, 2));
    placeLabel(IDC_POINT_C_LABEL, 2, 2, 3);
    PlaceControl(IDC_POINT_C, cell(2, 3, 4));
    // The action buttons under the rows, across the bar.
    const int top = client.top + dpi.ScaleY(2) + 3 * (rowH + gap) + gap;
    CRect row(client.left + dpi.ScaleX(2), top, client.right - dpi.ScaleX(2), client.bottom - dpi.ScaleY(2));
    const UINT actions[] = {IDC_STORE, IDC_STORE_DIALOG, IDC_UNDO, kCloseCommand};
    LayoutRow(row, actions, 4, dpi.ScaleX(2));
}

// ---- Showing ------------------------------------------------------------------

void CDrawToolbar::Start(CgPoint* point, FigInfo* figure) { Begin(point, figure); }

// Starts or restarts drawing. A given start point takes precedence over a figure, and with neither
// of them the earlier point A is kept if it still resolves. Mode, distance and the other values
// survive from the last use, since InitControls runs just the first time.
int CDrawToolbar::Begin(const CgPoint* start, FigInfo* figure)
{
    SetStarted(1);
    SetActive(1);
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(L"", 0);
    RegisterLaser(1);
    if (!m_Initialised && GetSafeHwnd())
        InitControls();
    // Cleared first, so that only the figure branch below lets the next step continue an existing
    // figure; in the other cases the step begins a new one.
    m_pCurrentFigure = nullptr;
    CString resolved;
    if (start) {
        CgPoint* found = nullptr;
        // The id is looked up again and the stored point's own name is taken, so the caller's
        // object is not kept. A start that cannot be found leaves point A empty and the focus goes
        // to its field at the end.
        if (CSurveyUtility* util = Util(); util && util->FindPointById(start->getName(), &found, 0) && found)
            resolved = found->getName();
        if (!resolved.IsEmpty() && m_Mode == 4)
            FocusConnectField();
    } else if (figure && IsFigureAlive(figure)) {
        m_pCurrentFigure = figure;
        if (SegmentPnt* last = CFiguresBase::GetLastSegment(figure)) {
            // The last node serves as start only when its id is a stored point. Its direction is
            // taken over in either case, unless the figure has none to give.
            if (Lookup(last->point.GetIdTxt()))
                resolved = last->point.GetIdTxt();
            const double d = CFigures::GetDirectionAtNode(last);
            if (d != kUnset)
                m_Direction = d;
        }
    } else if (Lookup(m_PointA)) {
        resolved = m_PointA;
    }
    if (CFigures* figures = ProjectFigures())
        figures->DrawActiveFigure(nullptr);
    m_PointA = resolved;
    // Steps from an earlier session of the bar can no longer be undone after this, and the same
    // holds after Close and OnCloseTool.
    m_Undo.clear();
    RefreshFields();
    RequestLayout();
    if (m_PointA.IsEmpty() && m_EditA.GetSafeHwnd())
        m_EditA.SetFocus();
    return 1;
}

// Ends drawing: drops the pick, the laser registration and the undo steps, then removes the
// preview. The view is updated last, so that it redraws without the cleared sketch.
void CDrawToolbar::Close(int hide)
{
    (void)hide;
    ResetMapTool();
    RegisterLaser(0);
    m_Undo.clear();
    SetStarted(0);
    CVLBaseApp* app = App();
    if (NDCModel* model = app ? app->GetNDCModel() : nullptr)
        model->ClearSketch(kSketch);
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// Answers the close button. Inside the main frame, hiding is left to the frame's ShowDrawToolbar;
// under another parent the base class closes the bar.
void CDrawToolbar::OnCloseTool()
{
    ResetMapTool();
    m_Undo.clear();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowDrawToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}

// Asks T2 to send its readings to this window, or withdraws that. Registration needs one of the
// two instrument types, a rangefinder, a connection and a window; if one is missing, nothing
// changes and the bar works by hand entry.
void CDrawToolbar::RegisterLaser(int on)
{
    CVLBaseApp* app = App();
    T2* t2 = app ? app->GetT2() : nullptr;
    if (!t2)
        return;
    if (!on) {
        // Names the window that was registered, kept in m_LaserWindow, instead of asking for the
        // current handle, which may already be gone when the destructor gets here.
        if (m_LaserWindow)
            t2->ClearLaserReadingWindow(m_LaserWindow);
        m_LaserWindow = nullptr;
        return;
    }
    const int type = app->GetInstrumentType();
    if ((type == kTypeTotalStation || type == kTypeLaserMeter) && t2->IsLaserRangefinder(0) == 1 &&
        t2->IsConnected() == 1 && GetSafeHwnd()) {
        m_LaserWindow = GetSafeHwnd();
        t2->SetLaserReadingWindow(m_LaserWindow);
    }
}

// ---- Fields ---------------------------------------------------------------------

CString CDrawToolbar::FieldText(UINT id) const
{
    CString text;
    if (GetSafeHwnd())
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->GetWindowText(text);
    return text;
}

// Writes a control's text only when it differs. Setting the text of an edit moves its caret to the
// start and raises EN_CHANGE even for equal text.
void CDrawToolbar::SetFieldText(UINT id, const CString& text)
{
    if (!GetSafeHwnd())
        return;
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
        CString old;
        w->GetWindowText(old);
        if (old != text)
            w->SetWindowText(text);
    }
}

// Resolves an id quietly, with null for an empty id, a missing store or an unknown point. The bar
// keeps ids and looks them up at each use instead of holding point pointers, so a point deleted
// elsewhere simply stops resolving.
CgPoint* CDrawToolbar::Lookup(const CString& id) const
{
    CSvPnts* store = PointStore();
    return store && !id.IsEmpty() ? store->LookupPoint(id) : nullptr;
}

// Mode selected in the combo, or m_Mode when the combo has no window yet or nothing is selected,
// which shows as negative data.
int CDrawToolbar::ComboMode() const
{
    const long data = m_ModeCombo->GetSafeHwnd() ? m_ModeCombo->GetSelectedData() : m_Mode;
    return data < 0 ? m_Mode : static_cast<int>(data);
}

void CDrawToolbar::RefreshFields()
{
    // Ids that no longer resolve are emptied with their fields.
    if (!Lookup(m_PointA))
        m_PointA.Empty();
    if (!Lookup(m_PointB))
        m_PointB.Empty();
    if (!Lookup(m_PointC))
        m_PointC.Empty();
    if (GetSafeHwnd() && m_Initialised) {
        // Writing the fields raises EN_CHANGE at once, and ReadValue returns while this is set.
        // Without it the formatted text would be parsed back over the members, and digits the
        // format does not show could be lost.
        m_Refreshing = 1;
        if (CSurveyUtility* util = Util()) {
            SetFieldText(IDC_DISTANCE, util->FormatDistance(m_Distance, DistanceFormat{}));
            SetFieldText(IDC_RADIUS, util->FormatDistance(m_Radius, DistanceFormat{}));
            const CString direction = util->FormatAngle(m_Direction, 1, 0, 0, -1);
            // The line's direction and the arc's start direction are two fields over the one
            // member m_Direction, so both are written and a change of mode keeps the direction.
            SetFieldText(IDC_DIRECTION, direction);
            SetFieldText(IDC_START_DIRECTION, direction);
            SetFieldText(IDC_CURVE_VALUE, m_CurveKind == kDelta ? util->FormatAngle(m_CurveValue, 0, 0, 0, -1)
                                                                 : util->FormatDistance(m_CurveValue, DistanceFormat{}));
            if (m_SnapCombo->GetSafeHwnd()) {
                // An entry when the angle is one of them, else the typed angle.
                m_SnapCombo->SelectByData(static_cast<long>(m_SnapAngle), TRUE);
                // The cast cuts off decimals: 45.5 would select the entry 45. The second test
                // notices that 45.0 is not 45.5, and the entry is then replaced by the typed angle
                // as text.
                if (m_SnapCombo->GetSelectedData() != static_cast<long>(m_SnapAngle) ||
                    static_cast<double>(static_cast<long>(m_SnapAngle)) != m_SnapAngle) {
                    m_SnapCombo->SetCurSel(-1);
                    m_SnapCombo->SetWindowText(util->FormatAngle(m_SnapAngle, 0, 0, 0, -1));
                }
            }
        }
        SetFieldText(IDC_POINT_A, m_PointA);
        SetFieldText(IDC_POINT_B, m_PointB);
        SetFieldText(IDC_POINT_C, m_PointC);
        m_Clockwise.SetCheck(m_Rotation == 0 ? BST_CHECKED : BST_UNCHECKED);
        m_CounterClockwise.SetCheck(m_Rotation == 1 ? BST_CHECKED : BST_UNCHECKED);
        m_Refreshing = 0;
        UpdateButtons();
    }
    DrawPreview();
}

// In mode 4 the store buttons are off because DrawPreview gives no end point to store; the step is
// made by ConnectPoints as soon as point B is entered.
void CDrawToolbar::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    m_StoreButton.EnableWindow(m_Mode != 4);
    m_StoreDialogButton.EnableWindow(m_Mode != 4);
    m_UndoButton.EnableWindow(!m_Undo.empty());
}

void CDrawToolbar::ShowGroups()
{
    auto show = [this](const UINT* ids, std::size_t count, bool on) {
        for (std::size_t i = 0; i < count; ++i)
            if (CWnd* w = GetDlgItem(static_cast<int>(ids[i])))
                w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    // Modes 0 and 2 share the line fields, 1 and 3 the arc fields. Within a pair the difference
    // lies in AddStepToFigure: 0 and 1 add to a figure, 2 and 3 do not.
    show(kLineGroup, std::size(kLineGroup), m_Mode == 0 || m_Mode == 2);
    show(kArcGroup, std::size(kArcGroup), m_Mode == 1 || m_Mode == 3);
    show(kConnectGroup, std::size(kConnectGroup), m_Mode == 4);
}

// Ignores numbers outside 0 to 4. It also works before the controls exist: m_Mode is then set
// alone, and InitControls calls this again to bring the controls in line.
void CDrawToolbar::SetDrawMode(int mode)
{
    if (mode < 0 || mode > 4)
        return;
    ResetMapTool();
    m_Mode = mode;
    if (GetSafeHwnd() && m_Initialised) {
        m_ModeCombo->SelectByData(mode, TRUE);
        ShowGroups();
        CVLBaseApp* app = App();
        if (!(app && app->IsLandscape()))
            SetFieldText(IDC_CONNECT_LABEL, CString(CLoadStr(IDS_CONNECT_SHORT)));
        UpdateButtons();
        RequestLayout();
    }
    DrawPreview();
    if (m_Mode == 4 && !m_PointA.IsEmpty())
        FocusConnectField();
}

void CDrawToolbar::SetCurveKind(int kind)
{
    if (kind < kDelta || kind > kChord)
        return;
    ResetMapTool();
    m_CurveKind = kind;
    // The old value is not carried over, because its meaning changes with the kind: 90 degrees
    // must not turn into a chord of 90. The 0 for length and chord makes ComputeEndPoint refuse,
    // so nothing can be stored until a value is entered.
    m_CurveValue = kind == kDelta ? 90.0 : 0.0;
    if (GetSafeHwnd() && m_Initialised) {
        m_CurveKindCombo->SelectByData(kind, TRUE);
        m_EditCurveValue.Init(kind == kDelta ? kKindAngle : kKindDistance);
    }
    RefreshFields();
}

// Chooses how A and B are joined: 0 straight, 1 and 2 by an arc about centre C with opposite
// senses, 3 by an arc through C, 4 by a spline. B and C are emptied because C means a centre in
// one type and a point on the arc in another.
void CDrawToolbar::SetConnectType(int type)
{
    if (type < 0 || type > 4)
        return;
    ResetMapTool();
    m_ConnectType = type;
    if (GetSafeHwnd() && m_Initialised) {
        m_ConnectCombo->SelectByData(type, TRUE);
        CVLBaseApp* app = App();
        const bool landscape = app && app->IsLandscape();
        UINT label = IDS_C_NONE;
        if (type == 1 || type == 2)
            label = landscape ? IDS_C_CENTRE : IDS_C_CENTRE_SHORT;
        else if (type == 3)
            label = IDS_C_ON_ARC;
        SetFieldText(IDC_POINT_C_LABEL, CString(CLoadStr(label)));
        m_EditC.EnableWindow(type >= 1 && type <= 3);
    }
    m_PointB.Empty();
    m_PointC.Empty();
    RefreshFields();
    if ((type == 0 || type == 4) && m_EditB.GetSafeHwnd() && IsWindowVisible())
        m_EditB.SetFocus();
}

// Sends the focus to the first field the type needs: B where two points are enough, otherwise C. C
// comes first because leaving a valid B is what triggers ConnectPoints, and C should be known by
// then.
void CDrawToolbar::FocusConnectField()
{
    if (!m_Initialised || !GetSafeHwnd() || !IsWindowVisible())
        return;
    if (m_ConnectType == 0 || m_ConnectType == 4)
        m_EditB.SetFocus();
    else
        m_EditC.SetFocus();
}

// Parses a value field: silently on every change, with the parser's
// messages when the field is left.
void CDrawToolbar::ReadValue(UINT id, int report)
{
    CSurveyUtility* util = Util();
    if (!util || m_Refreshing)
        return;
    const CString text = FieldText(id);
    // Takes the value the edit itself holds instead of parsing its text, but only when the field
    // is left and its return mode is 0 or 1. While typing, and for the radius and the curve value,
    // the text is parsed.
    auto recalled = [&](CEditEx& edit, double* value) {
        if (report && (edit.GetReturnMode() == 0 || edit.GetReturnMode() == 1)) {
            *value = edit.GetReturnValue();
            return true;
        }
        return false;
    };
    switch (id) {
    case IDC_DISTANCE:
        if (!recalled(m_EditDistance, &m_Distance))
            m_Distance = util->ParseDistanceEntry(text, 0, 0, report, nullptr, 1, 1);
        // Checked only on leaving, so that a minus sign can be typed without a message. A value
        // such as -0.0005 passes without a prompt, but ComputeEndPoint still gives no preview for
        // it.
        if (report && m_Distance < -0.001) {
            CPrompt prompt(IDS_NEGATIVE_TITLE, nullptr, 4, 0);
            prompt.ShowSingleButton(CString(CLoadStr(IDS_NEGATIVE_DISTANCE)), CString(), L"", 594, 628);
            m_Distance = 0.0;
            m_EditDistance.SetFocus();
        }
        break;
    case IDC_RADIUS:
        m_Radius = util->ParseDistanceEntry(text, 0, 0, report, nullptr, 1, 1);
        break;
    case IDC_DIRECTION:
        if (!recalled(m_EditDirection, &m_Direction))
            m_Direction = util->ParseDirectionEntry(text, 0, 0, report, nullptr, 1, 1, 0);
        break;
    case IDC_START_DIRECTION:
        if (!recalled(m_EditStartDirection, &m_Direction))
            m_Direction = util->ParseDirectionEntry(text, 0, 0, report, nullptr, 1, 1, 0);
        break;
    case IDC_CURVE_VALUE:
        m_CurveValue = m_CurveKind == kDelta ? util->ParseDirectionEntry(text, 0, 0, report, nullptr, 1, 1, 1)
                                             : util->ParseDistanceEntry(text, 0, 0, report, nullptr, 1, 1);
        break;
    default:
        return;
    }
    // An infinite value would pass the "greater than zero" tests in ComputeEndPoint, so anything
    // not finite becomes 0 here, which those tests refuse.
    if (!std::isfinite(m_Distance))
        m_Distance = 0.0;
    if (!std::isfinite(m_Direction))
        m_Direction = 0.0;
    if (!std::isfinite(m_Radius))
        m_Radius = 0.0;
    if (!std::isfinite(m_CurveValue))
        m_CurveValue = 0.0;
    // The fields are rewritten in their display format only after the field is left. During typing
    // just the preview follows; rewriting then would replace the text under the caret.
    if (report) {
        if (NDCView* view = App() ? App()->GetNDCView() : nullptr)
            view->SetHudText(L"", 0);
        RefreshFields();
    } else {
        DrawPreview();
    }
}

// Takes over a point field, either when the focus leaves it or from Notify after a map pick. Point
// A must match a stored id and is looked up without questions, while B and C go through
// FindPointById.
void CDrawToolbar::OnPointLeft(UINT id)
{
    if (!m_Initialised)
        return;
    CString text = FieldText(id);
    text.Trim();
    if (NDCView* view = App() ? App()->GetNDCView() : nullptr)
        view->SetHudText(L"", 0);
    CEditEx& edit = id == IDC_POINT_A ? m_EditA : id == IDC_POINT_B ? m_EditB : m_EditC;
    // An empty field may be left freely. Text that names no point brings the focus back with
    // everything selected, so that the next key replaces it.
    auto refuse = [&]() {
        if (!text.IsEmpty()) {
            edit.SetFocus();
            edit.SetSel(0, -1);
        }
    };
    if (id == IDC_POINT_A) {
        CgPoint* point = Lookup(text);
        if (!point) {
            m_pCurrentFigure = nullptr;
            refuse();
            return;
        }
        // Leaving the field with the same point keeps the current figure, so merely passing
        // through does not break it. A different start drops the figure, because its last node
        // would no longer be the start of the next step.
        const bool changed = point->getName() != m_PointA;
        if (changed)
            m_pCurrentFigure = nullptr;
        m_PointA = point->getName();
        DrawPreview();
        if (m_Mode == 4 && changed)
            FocusConnectField();
        return;
    }
    CgPoint* found = nullptr;
    CSurveyUtility* util = Util();
    const bool ok = util && !text.IsEmpty() && util->FindPointById(text, &found, 1) && found;
    CString& target = id == IDC_POINT_B ? m_PointB : m_PointC;
    if (!ok) {
        target.Empty();
        refuse();
        DrawPreview();
        return;
    }
    target = found->getName();
    if (id == IDC_POINT_B) {
        // With B known the step is tried at once. If it fails and the type uses a third point, the
        // focus moves on to C; after C is entered it returns to B, and leaving that tries again.
        if (!ConnectPoints() && m_ConnectType >= 1 && m_ConnectType <= 3)
            m_EditC.SetFocus();
    } else {
        m_EditB.SetFocus();
    }
    DrawPreview();
}

// ---- Map ------------------------------------------------------------------------

void CDrawToolbar::ResetMapTool()
{
    // State 0 means no pick is wanted, and Notify then ignores points tapped on the map. Every
    // step and mode change comes through here first, so a pick cannot land in a field it was not
    // armed for.
    m_PickState = 0;
    CKWToolbar::ResetMapTool();
}

void CDrawToolbar::StartPick(int state)
{
    // Set before arming, because PromptFor(0) chooses the prompt from this state: 1 for point A, 2
    // for B and 3 for C.
    m_PickState = state;
    ArmMapPick(kPickPoints, this, PromptFor(0));
}

void CDrawToolbar::UpdatePrompt(UINT focusId)
{
    const UINT text = PromptFor(focusId);
    if (NDCView* view = App() ? App()->GetNDCView() : nullptr)
        view->SetHudText(text ? static_cast<LPCTSTR>(CString(CLoadStr(text))) : L"", 0);
}

// Prompt for the focused control; with 0 or a control not listed, the pick state decides. A result
// of 0 means no prompt, which UpdatePrompt turns into an empty text.
UINT CDrawToolbar::PromptFor(UINT focusId) const
{
    UINT text = 0;
    switch (focusId) {
    case IDC_DISTANCE: text = IDS_HUD_DISTANCE; break;
    case IDC_DIRECTION: text = IDS_HUD_DIRECTION; break;
    case IDC_MODE: text = IDS_HUD_MODE; break;
    case IDC_SNAP: text = IDS_HUD_SNAP; break;
    case IDC_CURVE_KIND: text = IDS_HUD_CURVE_KIND; break;
    case IDC_CONNECT_TYPE: text = IDS_HUD_CONNECT; break;
    case IDC_START_DIRECTION: text = IDS_HUD_START_DIRECTION; break;
    case IDC_CURVE_VALUE:
        text = m_CurveKind == kDelta ? IDS_HUD_DELTA : m_CurveKind == kLength ? IDS_HUD_LENGTH : IDS_HUD_CHORD;
        break;
    case IDC_RADIUS: text = IDS_HUD_RADIUS; break;
    default:
        if (m_PickState == 1)
            text = IDS_PICK_A;
        else if (m_PickState == 2)
            text = m_ConnectType == 4 ? IDS_HUD_PICK_SPLINE_B : IDS_PICK_B;
        else if (m_PickState == 3)
            text = m_ConnectType == 3 ? IDS_PICK_ON_ARC : IDS_PICK_CENTRE;
        break;
    }
    return text;
}

// Takes a point tapped on the map as if its id had been typed and the field left. Returns 1 when
// the pick was used and 0 for events that are not for this bar.
int CDrawToolbar::Notify(int code, void* thing, void*, int)
{
    if (!IsMapPick(code, thing) || m_PickState < 1 || m_PickState > 3)
        return 0;
    auto* point = static_cast<CgPoint*>(thing);
    const UINT field = m_PickState == 1 ? IDC_POINT_A : m_PickState == 2 ? IDC_POINT_B : IDC_POINT_C;
    SetFieldText(field, point->getName());
    // The field was worked out before this, since the call zeroes m_PickState. It has to come
    // before OnPointLeft, which may complete a connection and arm the next pick; resetting
    // afterwards would cancel that one.
    ResetMapTool();
    OnPointLeft(field);
    return 1;
}

// Recomputes the step from the members and redraws it. The result in m_PreviewEnd, m_PreviewCentre
// and m_EndDirection is what gets stored, so a changed member has to pass through here before
// Store.
void CDrawToolbar::DrawPreview()
{
    m_PreviewValid = 0;
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    const bool shown = frame && frame->GetCurrentMode() == kFrameMode;
    CgPoint* a = Lookup(m_PointA);
    if (model)
        model->ClearSketch(kSketch);
    HC_KEY segment = 0;
    Pnt start;
    if (a) {
        a->getPnt(start);
        if (model && shown) {
            segment = model->NewSketchSegment(kSketch);
            model->InsertSketchMarker(segment, start, 1, "(*)", 4, 0, 2);
        }
    }
    if (a && m_Mode != 4) {
        double endDirection = 0.0;
        Pnt end, centre;
        // Computed even when nothing can be drawn: segment stays 0 outside the frame mode or
        // without a model, yet m_PreviewValid is set and the step can be stored.
        if (ComputeEndPoint(start, end, endDirection, centre)) {
            m_PreviewEnd = end;
            m_PreviewCentre = centre;
            m_EndDirection = endDirection;
            m_PreviewValid = 1;
            if (segment) {
                if (m_Mode == 0 || m_Mode == 2) {
                    model->InsertLineSegment(segment, start, end, 1, "----", 1.0, 1);
                } else {
                    model->InsertArc(segment, start, end, centre, m_Rotation, 1, "----", 1.0, 1);
                    model->InsertLineSegment(segment, centre, start, 5, "----", 1.0, 0);
                    model->InsertLineSegment(segment, centre, end, 5, "----", 1.0, 0);
                }
            }
        }
    } else if (a && segment) {
        // In mode 4 a plain line to B stands in for the connection, also for arcs and splines.
        // m_PreviewValid stays 0, which makes Store and StoreWithDialog return without doing
        // anything.
        if (CgPoint* b = Lookup(m_PointB)) {
            Pnt bp;
            b->getPnt(bp);
            model->InsertLineSegment(segment, start, bp, 1, "----", 1.0, 0);
        }
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// Computes the end of a line or arc from the start and the value members, and returns 0 when they
// do not define one. Modes 0 and 2 leave centre untouched, so callers may use it for arcs only.
int CDrawToolbar::ComputeEndPoint(const Pnt& from, Pnt& end, double& endDirection, Pnt& centre) const
{
    if (from.x == kUnset || from.y == kUnset)
        return 0;
    if (m_Mode == 0 || m_Mode == 2) {
        // Written as a negation so that NaN is refused along with zero and negative values; the
        // radius and the curve value are tested the same way below.
        if (!(m_Distance > 0.0))
            return 0;
        const CgPoint origin(L"", from.x, from.y, from.z);
        CgPoint reached;
        origin.CalcTraverse(reached, m_Distance, m_Direction);
        end = Pnt(L"", reached.getEasting(), reached.getNorthing(), reached.getElevation());
        endDirection = m_Direction;
        return 1;
    }
    if (m_Mode != 1 && m_Mode != 3)
        return 0;
    if (!(m_Radius > 0.0) || !(m_CurveValue > 0.0))
        return 0;
    Curve curve;
    curve.Init();
    curve.setStart(new PointType(from.x, from.y, from.z));
    curve.setRot(m_Rotation == 0 ? 1 : 2);
    curve.setRadius(m_Radius);
    curve.setDirStartAttr(m_Direction);
    // Tells CalcCurv which values are input. Start, rotation, radius and start direction are
    // common, and the kind adds one more. With a radius of 100, a delta of 90, a length of 157.08
    // or a chord of 141.42 describe the same curve.
    int given = Curve::GIVEN_START | Curve::GIVEN_ROTATION | Curve::GIVEN_RADIUS | Curve::GIVEN_DIR_START;
    if (m_CurveKind == kDelta) {
        curve.setDelta(m_CurveValue);
        given |= Curve::GIVEN_DELTA;
    } else if (m_CurveKind == kLength) {
        curve.setLength(m_CurveValue);
        given |= Curve::GIVEN_LENGTH;
    } else {
        curve.setChord(m_CurveValue);
        given |= Curve::GIVEN_CHORD;
    }
    curve.givenMask = given;
    if (curve.CalcCurv() != 1 || !curve.getEnd() || !curve.getCenter())
        return 0;
    Pnt e, c;
    if (!curve.getEnd()->GetPnt(e, nullptr) || !curve.getCenter()->GetPnt(c, nullptr))
        return 0;
    // The arc is level: end and centre get the elevation of the start point, whatever elevation
    // the curve returns.
    end = Pnt(L"", e.x, e.y, from.z);
    centre = Pnt(L"", c.x, c.y, from.z);
    endDirection = Reduce(curve.getDirEnd());
    return std::isfinite(end.x) && std::isfinite(end.y) ? 1 : 0;
}

// ---- Steps ----------------------------------------------------------------------

int CDrawToolbar::UseExistingPointAt(Pnt& point, UINT question)
{
    CSvPnts* store = PointStore();
    CgPointsVL* points = store ? store->GetCollection() : nullptr;
    CSurveyUtility* util = Util();
    if (!points)
        return 0;
    const double tolerance = util ? util->ConvertLength(kReuseMetres, kUnitMetres, 0) : kReuseMetres;
    // The search takes y before x, the reverse of the order in Pnt.
    CgPoint* found = points->FindPointAt(tolerance, point.y, point.x, point.z, 0);
    if (!found)
        return 0;
    // A question id of 0 means reuse without asking, as StoreWithDialog does. Otherwise any answer
    // but the first choice declines, and the caller goes on to store a new point in the same
    // place.
    if (question) {
        CPrompt prompt(IDS_REUSE_TITLE, nullptr, 4, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(question)), 1, CString()) != 1)
            return 0;
    }
    // Replaces the computed position with the stored point, so the figure nodes and the id that
    // FinishStep looks up belong to that point and not to a near duplicate.
    found->getPnt(point);
    return 1;
}

// While construction inspection is on, figure nodes belong to the current
// event: one must be current and the code a library code.
int CDrawToolbar::InspectionAllowsNodes()
{
    CInspectionServices& inspection = InspectionServices::Get();
    // With inspection off the result is 1 and EnsureCurrentEvent is not called, so nothing is
    // asked of the surveyor.
    return !inspection.IsEnabled() || inspection.EnsureCurrentEvent(1) == 1 ? 1 : 0;
}

// Stores the point under the controller's next id and returns 1 on success. If the store refuses,
// the controller's id is not advanced and can be offered again.
int CDrawToolbar::StoreNewPoint(Pnt& point)
{
    CVLBaseApp* app = App();
    CSvPnts* store = PointStore();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (!store || !traverse)
        return 0;
    const CString id = traverse->GetPointId();
    point.SetIdTxt(id);
    CInspectionServices& inspection = InspectionServices::Get();
    const CString eventId = inspection.IsEnabled() ? inspection.GetCurrentEventId() : CString();
    if (store->StorePoint(point, 0, 1, crds_roleEntered(), crds_dtmNull(), 0, 0, 0, 0, 1, 0, eventId) != 1)
        return 0;
    traverse->SetPointId(id, 0, 1);
    // The id is stored now: a controller that kept it as given moves on.
    if (traverse->GetPointId() == id)
        traverse->SetPointId(store->NextFreeName(id), 0, 0);
    // Reads the point back, so that the caller continues with what the store holds and not with
    // the values it passed in.
    if (CgPoint* stored = store->LookupPoint(id))
        stored->getPnt(point);
    return 1;
}

void CDrawToolbar::WriteObservation(const Pnt& start, Pnt& end)
{
    CVLBaseApp* app = App();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw)
        return;
    const CgPoint a(L"", start.x, start.y, start.z), b(L"", end.x, end.y, end.z);
    // The values are derived from the two points, not measured. An arc is therefore recorded as
    // the straight line from its start to its end.
    const double observation[3] = {a.Direction(b), 90.0, a.Distance(b, 0)};
    raw->WriteObservation(start, end, observation);
}

// Stores the previewed step without a dialog: first the points, then the figure nodes, the undo
// record and the raw observation. It works on copies of the preview, because reusing or storing a
// point changes the Pnt it is given.
void CDrawToolbar::Store()
{
    ResetMapTool();
    if (!m_PreviewValid || !InspectionAllowsNodes())
        return;
    CgPoint* a = Lookup(m_PointA);
    if (!a)
        return;
    Pnt start;
    a->getPnt(start);
    Pnt end = m_PreviewEnd, centre = m_PreviewCentre;
    const double endDirection = m_EndDirection;
    const double before = m_Direction;
    // Local copy that becomes the kind of the undo record. It turns to 4 when the centre or the
    // end is an existing point, and Undo then takes back the figure nodes but deletes no points.
    int mode = m_Mode;
    const bool arc = mode == 1 || mode == 3;
    int ok = 1;
    CString centreId;
    if (arc) {
        if (UseExistingPointAt(centre, IDS_REUSE_CENTRE))
            mode = 4;
        else if (StoreNewPoint(centre))
            centreId = centre.GetIdTxt();
        else
            ok = 0;
    }
    CString endId;
    if (UseExistingPointAt(end, IDS_REUSE_END))
        mode = 4;
    else if (StoreNewPoint(end))
        endId = end.GetIdTxt();
    else
        ok = 0;
    if (ok) {
        SegmentPnt* last = AddStepToFigure(start, end, arc ? &centre : nullptr, m_Rotation, 0);
        PushUndo(mode, before, start.GetIdTxt(), mode == 4 ? CString() : endId, mode == 4 ? CString() : centreId,
                 last);
        WriteObservation(start, end);
    }
    FinishStep(end, endDirection);
}

// Like Store, but the surveyor confirms new points in the edit dialog. An existing point at the
// end is reused without a question, and then no dialog appears, not even for an arc's centre.
void CDrawToolbar::StoreWithDialog()
{
    ResetMapTool();
    if (!m_PreviewValid || !InspectionAllowsNodes())
        return;
    CgPoint* a = Lookup(m_PointA);
    CSvPnts* store = PointStore();
    if (!a || !store)
        return;
    Pnt start;
    a->getPnt(start);
    Pnt end = m_PreviewEnd, centre = m_PreviewCentre;
    const double endDirection = m_EndDirection;
    const double before = m_Direction;
    int mode = m_Mode;
    const bool arc = mode == 1 || mode == 3;
    const bool endReused = UseExistingPointAt(end, 0) != 0;
    if (endReused)
        mode = 4;
    // A point the dialog stores is new when the project holds one more point
    // after it; a stored point it was given instead (same place, or an id
    // the surveyor chose to overwrite) is never deleted by this step.
    auto count = [store]() { return store->GetCollection() ? store->GetCollection()->GetCount() : 0; };
    CString centreId;
    bool centreNew = false;
    if (arc && mode != 4) {
        const std::size_t had = count();
        CDlgEditPnts dialog;
        // Cancelling here leaves the project as it was, since the centre is the first thing this
        // step stores.
        if (dialog.StorePoint(&centre, kStoreDialogFlags, nullptr, nullptr, CString(CLoadStr(IDS_CENTRE_TITLE))) != 1)
            return;
        centreNew = count() > had;
        centreId = centre.GetIdTxt();
    }
    CString endId;
    if (!endReused) {
        const std::size_t had = count();
        CDlgEditPnts dialog;
        if (dialog.StorePoint(&end, kStoreDialogFlags, nullptr, nullptr, CString(CLoadStr(IDS_END_TITLE))) != 1) {
            // Cancelling the end abandons the step: a centre this step
            // stored goes again, with its deleted-point record.
            if (centreNew)
                DeleteStoredPoint(centreId);
            return;
        }
        // endId stays empty when the dialog ended on an existing point. Undo passes it on to
        // DeleteStoredPoint, which does nothing for an empty id.
        if (count() > had)
            endId = end.GetIdTxt();
    }
    SegmentPnt* last = AddStepToFigure(start, end, arc ? &centre : nullptr, m_Rotation, 0);
    PushUndo(mode, before, start.GetIdTxt(), mode == 4 ? CString() : endId,
             mode == 4 || !centreNew ? CString() : centreId, last);
    WriteObservation(start, end);
    FinishStep(end, endDirection);
}

// Makes the end of the step the start of the next one and takes over the end direction, so the
// next piece leaves tangentially. A clockwise arc of 90 degrees that starts at direction 0 hands
// on 90.
void CDrawToolbar::FinishStep(const Pnt& end, double endDirection)
{
    if (CgPoint* reached = Lookup(end.GetIdTxt()))
        m_PointA = reached->getName();
    m_Direction = endDirection;
    const int selected = ComboMode();
    if (selected != 4)
        m_Mode = selected;
    // Lines and arcs of these modes stand alone, so no figure is carried to the next step.
    if (m_Mode == 2 || m_Mode == 3)
        m_pCurrentFigure = nullptr;
    RefreshFields();
}

// Compares addresses with the project's figures and never follows the pointer it is given, so it
// may be asked about a figure that was deleted in the meantime.
int CDrawToolbar::IsFigureAlive(const FigInfo* figure) const
{
    CFigures* figures = ProjectFigures();
    if (!figures || !figure)
        return 0;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i) == figure)
            return 1;
    return 0;
}

// The same test for a node: the given pointer is compared but not followed. Undo needs this
// because its records keep node pointers while figures can be edited elsewhere. It walks all nodes
// of the project, so it is no test for inner loops.
int CDrawToolbar::IsNodeAlive(const SegmentPnt* node) const
{
    if (!node)
        return 0;
    CFigures* figures = ProjectFigures();
    if (!figures)
        return 0;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        for (const SegmentPnt* n = figures->GetFigure(i)->First(); n; n = n->next)
            if (n == node)
                return 1;
    return 0;
}

// Writes a step's nodes and returns the node that was last before the middle and end were added,
// which is the step's start and not its end. Undo later gives that node to DeleteSegment. The
// result is null in modes 2 and 3 or without a figure.
SegmentPnt* CDrawToolbar::AddStepToFigure(const Pnt& start, const Pnt& end, const Pnt* middle, int arcSense,
                                          int spline)
{
    if (m_Mode != 0 && m_Mode != 1 && m_Mode != 4) {
        m_pCurrentFigure = nullptr;
        return nullptr;
    }
    CFigures* figures = ProjectFigures();
    if (!figures)
        return nullptr;
    CVLBaseApp* app = App();
    FeatureControl* feature = app ? app->GetTopoFeature() : nullptr;
    if (!IsFigureAlive(m_pCurrentFigure))
        m_pCurrentFigure = nullptr;
    // The step's nodes are written and drawn as one: the figure is drawn
    // once and the table synced once when they are all in.
    const int immediate = figures->m_ImmediateUpdate;
    const int syncEach = figures->m_DB.GetSyncEachWrite();
    figures->m_ImmediateUpdate = 0;
    figures->m_DB.SetSyncEachWrite(0);
    SegmentPnt* last = nullptr;
    // The start is added only to a new figure. An existing one already ends there: Begin takes
    // point A from its last node, and OnPointLeft drops the figure when A changes.
    if (!m_pCurrentFigure)
        m_pCurrentFigure = figures->AddPointToFigure(start, CFigures::CMD_STRAIGHT, feature, nullptr);
    if (m_pCurrentFigure) {
        last = CFiguresBase::GetLastSegment(m_pCurrentFigure);
        if (middle) {
            // A sense of -1 marks the middle as a point on the arc, which fixes the curve by
            // itself. A centre leaves two arcs between the same ends, so IsMajorArc works out from
            // the sense which is meant: a quarter turn one way is three quarters the other way.
            if (arcSense == -1)
                figures->AddPointToFigure(*middle, CFigures::CMD_ON_ARC, feature, m_pCurrentFigure);
            else
                figures->AddPointToFigure(*middle, CFigures::CMD_ARC_CENTRE, feature, m_pCurrentFigure,
                                          CFigures::IsMajorArc(start, *middle, end, arcSense));
        }
        figures->AddPointToFigure(end, spline ? CFigures::CMD_SPLINE : CFigures::CMD_STRAIGHT, feature,
                                  m_pCurrentFigure);
        figures->SetCurrentFigureDirect(m_pCurrentFigure);
    }
    // Both settings go back to what they were, not to a fixed value. An early return added between
    // saving and this point would leave drawing and syncing switched off for the whole project.
    figures->m_ImmediateUpdate = immediate;
    figures->m_DB.SetSyncEachWrite(syncEach);
    figures->m_DB.DBFlush();
    if (m_pCurrentFigure && immediate == 1)
        figures->DrawFigure(m_pCurrentFigure, 0, 0);
    return last;
}

// Records what Undo needs. Kind 4 means that no points are to be deleted; in the other kinds the
// ids name points the step created, and an empty id is skipped.
void CDrawToolbar::PushUndo(int kind, double direction, const CString& startId, const CString& endId,
                            const CString& centreId, SegmentPnt* last)
{
    auto record = std::make_unique<DrawUndo>();
    record->kind = kind;
    record->direction = direction;
    record->startId = startId;
    record->endId = endId;
    record->centreId = centreId;
    record->lastSegment = last;
    m_Undo.push_back(std::move(record));
    UpdateButtons();
}

// Deletes a point by id and notes it in the raw data first, while the point still exists. An empty
// or unknown id does nothing, so Undo can pass ids on without checking them.
void CDrawToolbar::DeleteStoredPoint(const CString& id)
{
    CgPoint* point = Lookup(id);
    CSvPnts* store = PointStore();
    if (!point || !store)
        return;
    CVLBaseApp* app = App();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteDeletedPoint(id);
    store->DeletePoint(point, 0);
}

// Takes back the latest step: figure nodes first, then the points the step created, then the start
// point and direction that were in force before it.
void CDrawToolbar::Undo()
{
    ResetMapTool();
    if (m_Undo.empty())
        return;
    std::unique_ptr<DrawUndo> record = std::move(m_Undo.back());
    m_Undo.pop_back();
    // A node that went with its figure meanwhile is not touched.
    if (record->lastSegment && IsNodeAlive(record->lastSegment)) {
        FigInfo* figure = record->lastSegment->owner;
        // A figure with a single step has two nodes, or three with an arc's middle. The bar lets
        // go of such a figure before the deletion, and the next step begins a new one.
        if (CFigures::CountNodes(figure) < 4)
            m_pCurrentFigure = nullptr;
        if (CFigures* figures = ProjectFigures())
            figures->DeleteSegment(record->lastSegment);
    }
    if (record->kind != 4) {
        DeleteStoredPoint(record->endId);
        if (record->kind == 1 || record->kind == 3)
            DeleteStoredPoint(record->centreId);
    }
    // Set by id only; RefreshFields empties it again if that point no longer exists.
    m_PointA = record->startId;
    m_Direction = record->direction;
    const int selected = ComboMode();
    if (selected != 4)
        m_Mode = selected;
    RefreshFields();
}

void CDrawToolbar::Turn(int sense)
{
    // Example: direction 30 with a snap angle of 45 turned left gives -15, which Reduce brings to
    // 345.
    m_Direction = Reduce(m_Direction + (sense < 0 ? -m_SnapAngle : m_SnapAngle));
    ResetMapTool();
    RefreshFields();
}

// Joins A to B, with C where the type needs it, using points that already exist. Returns 0 and
// keeps all entries when a point is missing or inspection refuses, so the surveyor can complete
// them.
int CDrawToolbar::ConnectPoints()
{
    CgPoint* a = Lookup(m_PointA);
    CgPoint* b = Lookup(m_PointB);
    CgPoint* c = Lookup(m_PointC);
    const bool needsC = m_ConnectType >= 1 && m_ConnectType <= 3;
    if (!InspectionAllowsNodes())
        return 0;
    if (!a || !b || (needsC && !c)) {
        DrawPreview();
        return 0;
    }
    Pnt pa, pb, pc;
    a->getPnt(pa);
    b->getPnt(pb);
    if (c)
        c->getPnt(pc);
    // Turns the type into the sense AddStepToFigure expects: 0 or 1 for an arc about a centre, -1
    // for a point on the arc. For types 0 and 4 the value has no effect, because no middle point
    // is passed.
    const int sense = m_ConnectType == 1 ? 0 : m_ConnectType == 2 ? 1 : m_ConnectType == 3 ? -1 : 0;
    SegmentPnt* last = AddStepToFigure(pa, pb, needsC ? &pc : nullptr, sense, m_ConnectType == 4);
    // Has to come before the next line: the record keeps the old start, to which Undo returns.
    // Kind 4 with empty ids makes sure the joined points themselves stay.
    PushUndo(4, m_Direction, m_PointA, CString(), CString(), last);
    // B becomes the next start, so entering further points continues the same figure as a chain.
    m_PointA = m_PointB;
    m_PointB.Empty();
    m_PointC.Empty();
    RefreshFields();
    if (m_Initialised && GetSafeHwnd() && IsWindowVisible()) {
        if (m_ConnectType == 0 || m_ConnectType == 4)
            m_EditB.SetFocus();
        else
            m_EditC.SetFocus();
        StartPick(2);
    }
    return 1;
}

// ---- Laser meter ----------------------------------------------------------------

LRESULT CDrawToolbar::OnLaserReading(WPARAM what)
{
    CVLBaseApp* app = App();
    T2* t2 = app ? app->GetT2() : nullptr;
    if (!t2 || !IsStarted())
        return 0;
    if (what == 0) {
        // The message says only which kind of reading arrived; the value itself is fetched from
        // T2. An unset or non-finite reading is dropped before it can overwrite the entered
        // distance.
        const double distance = t2->LaserDistance.load();
        if (distance == kUnset || !std::isfinite(distance))
            return 0;
        m_Distance = distance;
        // Must run before Store, which takes the end point from the preview. Without the refresh
        // it would store the step for the previous distance.
        RefreshFields();
        Store();
    } else if (what == 1) {
        const double direction = t2->LaserAzimuth.load();
        if (direction == kUnset || !std::isfinite(direction))
            return 0;
        // A direction reading only aims the next step; it is the distance reading that stores one.
        m_Direction = Reduce(direction);
        RefreshFields();
    }
    return 0;
}

// The laser message has a number fixed at run time, so it is compared here instead of appearing as
// a case label. Everything else goes to the base class.
LRESULT CDrawToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MessageId())
        return OnLaserReading(wParam);
    return CKWToolbar::WindowProc(message, wParam, lParam);
}

// ---- Commands -------------------------------------------------------------------

BOOL CDrawToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Until InitControls has finished, notifications from the controls must not reach the
    // handlers, which would read combos and fields that are still being filled.
    if (!m_Initialised)
        return CKWToolbar::OnCommand(wParam, lParam);
    // A hidden bar's fields do nothing (leaving one as the bar hides).
    if (!IsActive() && code != BN_CLICKED)
        return TRUE;
    switch (id) {
    case IDC_POINT_A:
    case IDC_POINT_B:
    case IDC_POINT_C:
        if (code == kEditFocus) {
            StartPick(id == IDC_POINT_A ? 1 : id == IDC_POINT_B ? 2 : 3);
            return TRUE;
        }
        // The focus can also move as a result of the bar's own refresh; only a departure outside
        // of it counts as an entry.
        if (code == kEditLost && !m_Refreshing) {
            OnPointLeft(id);
            return TRUE;
        }
        if (code == kEditChange)
            return TRUE;
        break;
    case IDC_DISTANCE:
    case IDC_DIRECTION:
    case IDC_START_DIRECTION:
    case IDC_RADIUS:
    case IDC_CURVE_VALUE:
        if (code == kEditFocus) {
            // Entering a value field ends a pending point pick, so a tap on the map cannot change
            // a point while a number is being typed.
            ResetMapTool();
            UpdatePrompt(id);
            return TRUE;
        }
        if (code == kEditChange) {
            ReadValue(id, 0);
            return TRUE;
        }
        if (code == kEditLost && !m_Refreshing) {
            ReadValue(id, 1);
            return TRUE;
        }
        break;
    case IDC_MODE:
        if (code == CBN_SELCHANGE) {
            SetDrawMode(ComboMode());
            return TRUE;
        }
        if (code == CBN_SETFOCUS) {
            ResetMapTool();
            UpdatePrompt(id);
            return TRUE;
        }
        break;
    case IDC_CURVE_KIND:
        if (code == CBN_SELCHANGE) {
            const long kind = m_CurveKindCombo->GetSelectedData();
            if (kind >= 0)
                SetCurveKind(static_cast<int>(kind));
            return TRUE;
        }
        if (code == CBN_SETFOCUS) {
            ResetMapTool();
            UpdatePrompt(id);
            return TRUE;
        }
        break;
    case IDC_CONNECT_TYPE:
        if (code == CBN_SELCHANGE) {
            const long type = m_ConnectCombo->GetSelectedData();
            if (type >= 0)
                SetConnectType(static_cast<int>(type));
            return TRUE;
        }
        if (code == CBN_SETFOCUS) {
            ResetMapTool();
            UpdatePrompt(id);
            return TRUE;
        }
        break;
    case IDC_SNAP:
        if (code == CBN_SELCHANGE) {
            const long snap = m_SnapCombo->GetSelectedData();
            if (snap > 0)
                m_SnapAngle = static_cast<double>(snap);
            return TRUE;
        }
        if (code == CBN_SETFOCUS) {
            ResetMapTool();
            UpdatePrompt(id);
            return TRUE;
        }
        if (code == CBN_KILLFOCUS) {
            // A typed snap angle is used as it is, whether or not it is one
            // of the entries.
            CString text;
            m_SnapCombo->GetWindowText(text);
            if (CSurveyUtility* util = Util(); util && !text.Trim().IsEmpty()) {
                const double angle = util->ParseDirectionEntry(text, 0, 0, 1, nullptr, 0, 0, 1);
                // A zero, negative or unusable entry keeps the former snap angle, and the refresh
                // below puts that angle back into the field.
                if (std::isfinite(angle) && angle > 0.0)
                    m_SnapAngle = angle;
            }
            RefreshFields();
            return TRUE;
        }
        break;
    default:
        break;
    }
    // BN_CLICKED is 0, the same code a menu command carries. A control also passes its window
    // handle in lParam, so the second test lets only real button clicks through.
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_STORE: m_LastCommand = id; Store(); return TRUE;
        case IDC_STORE_DIALOG: m_LastCommand = id; StoreWithDialog(); return TRUE;
        case IDC_UNDO: m_LastCommand = id; Undo(); return TRUE;
        case IDC_TURN_LEFT: m_LastCommand = id; Turn(-1); return TRUE;
        case IDC_TURN_RIGHT: m_LastCommand = id; Turn(1); return TRUE;
        case IDC_CLOCKWISE:
        case IDC_COUNTER_CLOCKWISE:
            m_LastCommand = id;
            ResetMapTool();
            // Only the member changes here. RefreshFields then sets both buttons from it, so
            // exactly one is shown as checked, and the preview bends the other way.
            m_Rotation = id == IDC_CLOCKWISE ? 0 : 1;
            RefreshFields();
            return TRUE;
        case kCloseCommand:
            m_LastCommand = id;
            OnCloseTool();
            return TRUE;
        default:
            break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}
