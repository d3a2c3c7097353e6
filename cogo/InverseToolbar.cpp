/*
 * Computes directions, distances, angles turned and a running total along a chain of straight and
 * arc steps between points, and shows them on the bar, in three unit reports and on the map. Typed
 * ids (OnEntered) and map picks (Notify) meet in ProcessEntries, which extends m_Chain; Recompute
 * then replays the whole chain and Draw sketches it. Start must run first, since commands go to
 * the base class until it has. Two flags stop the bar from answering itself: m_Writing while code
 * changes the controls, and m_Processing while entries are worked through.
 */
#include "InverseToolbar.h"

#include "CgPoint.h"
#include "CogoServices.h"
#include "Cogo.h"
#include "ComboEx.h"
#include "Figures.h"
#include "InverseInfoDlg.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "StaticEx.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CInverseToolbar, CKWToolbar)

namespace {

constexpr const char* kSketch = "inversetoolbar";
constexpr int kEditFocus = 0x100;    // EN_SETFOCUS
constexpr int kEditLost = 0x200;     // EN_KILLFOCUS
constexpr UINT kKindPoint = 272;
// Marks a value that does not exist. It is compared with == and !=, so a function must return
// exactly this constant and no arithmetic may be done on it before the test.
constexpr double kUnset = -99999999.0;
constexpr double kPi = 3.14159265358979323846;
// Plan separations up to this have no grade and a plumb zenith.
constexpr double kMinHorizontal = 0.001;
// Length unit families of the three reports.
constexpr int kReportUnits[3] = {1, 2, 4};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Slot of a unit family in m_Reports. It must agree with the order of kReportUnits: 1 is slot 0, 2
// is slot 1, 4 is slot 2, and other values fall to slot 0.
int ReportIndex(int unit)
{
    return unit == 2 ? 1 : unit == 4 ? 2 : 0;
}

double Conventional(double azimuth)
{
    CSurveyUtility* util = Util();
    return util ? util->ApplyDirectionConvention(azimuth) : azimuth;
}

// A null point gives a default-constructed Pnt. Draw relies on this for the second point of a
// straight step, which is null.
Pnt PntOf(CgPoint* point)
{
    Pnt p;
    if (point)
        point->getPnt(p);
    return p;
}

// A distance in the project's unit as text in a unit of the reports.
CString Distance(double value, int unit)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatDistance(value, DistanceFormat{0, 0, unit, -1}) : CString();
}

CString Angle(double degrees, int asDirection)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, asDirection, 0, 0, -1) : CString();
}

// The text with this number must hold exactly one string placeholder, since the value goes to
// Format as a string pointer. A line with a number in it, such as the grade, is formatted by hand
// instead.
void AppendLine(CString& out, UINT format, const CString& value)
{
    CString line;
    line.Format(Text(format).GetString(), value.GetString());
    out += line;
}

} // namespace

// ---- Values ----------------------------------------------------------------------

double InverseLineValues::Slope(double hd, double dZ, double scale)
{
    // The scale acts on the horizontal part only, and the height difference stays as it is. With
    // hd 3, dZ 4 and scale 1 the slope is 5.
    return std::sqrt((scale * hd) * (scale * hd) + dZ * dZ);
}

double InverseLineValues::Zenith(double hd, double dZ, double scale)
{
    // The limit is tested after scaling, so the same pair of points can have a zenith in the
    // ground block and be plumb in the scaled one when it lies near the limit.
    const double horizontal = scale * hd;
    if (!(horizontal > kMinHorizontal)) {
        // Plumb: straight up or down, no angle for coincident points.
        if (dZ > 0.0)
            return 0.0;
        if (dZ < 0.0)
            return 180.0;
        return kUnset;
    }
    // Level sight is 90 and rising ground gives less: hd 100 with dZ 100 gives 90 - 45 = 45, and
    // dZ -100 gives 135.
    return 90.0 - std::atan(dZ / horizontal) * 180.0 / kPi;
}

double InverseLineValues::Grade(double hd, double dZ, double scale)
{
    const double horizontal = scale * hd;
    // Percent with the sign of the height difference: hd 200 and dZ 5 give 2.5. Callers must test
    // for kUnset before they print the number.
    return horizontal > kMinHorizontal ? 100.0 * dZ / horizontal : kUnset;
}

InverseLineValues CInverseToolbar::LineValues(const Pnt& from, const Pnt& to, double previousDirection)
{
    InverseLineValues v;
    v.hd = dist(from, to, 1);
    v.dN = to.y - from.y;
    v.dE = to.x - from.x;
    // Both heights must be defined. Otherwise dZ holds kUnset, so readers have to test vertical
    // before they use dZ.
    v.vertical = defined(from.z) && defined(to.z) ? 1 : 0;
    v.dZ = v.vertical ? to.z - from.z : kUnset;
    v.direction = Conventional(azm(from, to));
    // previousDirection must already follow the direction convention, as v.direction does.
    // Recompute's chain ensures it by passing on the direction that the step before produced.
    v.angleTurned = normang(difazm(rvrs_azm(previousDirection), v.direction));
    return v;
}

// Returns 0 when no arc can be found, and *out is then untouched; 1 for an arc that is not the
// major one, 2 for the major one. For kinds 2 and 3 the third point is the centre, otherwise it is
// a point on the arc.
int CInverseToolbar::ArcValues(const Pnt& start, const Pnt& end, const Pnt& third, int kind, double previousDirection,
                               InverseArcValues* out)
{
    InverseArcValues v;
    if (kind == 2 || kind == 3) {
        v.centre = third;
        v.counterClockwise = kind == 3 ? 1 : 0;
    } else {
        if (!tsc3ptc_calc3PntCurve(0, start, third, end, v.centre))
            return 0;
        // The arc turns as the three points do (it may be the longer one).
        const double turn = (third.x - start.x) * (end.y - third.y) - (third.y - start.y) * (end.x - third.x);
        // The sign of the cross product of the two legs gives the turn. Start (0,0), third (1,1)
        // and end (2,0) give 1 * -1 - 1 * 1 = -2, which is clockwise.
        v.counterClockwise = turn > 0.0 ? 1 : 0;
    }
    v.chordDirection = Conventional(azm(start, end));
    v.angleTurned = normang(difazm(rvrs_azm(previousDirection), v.chordDirection));
    v.chord = dist(start, end, 1);
    // The radius is taken from the start point alone. With a given centre, the end point's
    // distance from it is not compared.
    v.radius = dist(start, v.centre, 1);
    // The centre and the two ends fit two arcs, and the turning direction decides which one is
    // meant. Angle and length below must both follow this choice: a shorter angle of 90 becomes
    // 270 for the major arc.
    const int major = CFigures::IsMajorArc(start, v.centre, end, v.counterClockwise);
    v.centralAngle = shrtang(start, v.centre, end);
    if (major)
        v.centralAngle = 360.0 - v.centralAngle;
    v.arcLength = std::fabs(major ? arc_longLen(start, v.centre, end) : arc_len(start, v.centre, end));
    *out = v;
    return 1 + major;
}

// ---- Creation and layout -----------------------------------------------------------

CInverseToolbar::CInverseToolbar()
    : m_ModeCombo(std::make_unique<CComboEx>()), m_MethodCombo(std::make_unique<CComboEx>()),
      m_Result(std::make_unique<CStaticEx>())
{
}

CInverseToolbar::~CInverseToolbar() = default;

// Ties the member objects to the controls of the bar's template. The loop then goes through all
// direct children, so that the labels, which have no member here, get the bar's font too.
void CInverseToolbar::OnBarCreated()
{
    m_EditFrom.SubclassDlgItem(IDC_FROM, this);
    m_EditTo.SubclassDlgItem(IDC_TO, this);
    m_EditThird.SubclassDlgItem(IDC_THIRD, this);
    m_ModeCombo->SubclassDlgItem(IDC_SEGMENT_MODE, this);
    m_MethodCombo->SubclassDlgItem(IDC_METHOD, this);
    m_Result->SubclassDlgItem(IDC_RESULT, this);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->SetFont(GetBarFont(), FALSE);
}

// Places everything from the client width, with the close button's column taken off the right
// before the rows are divided.
void CInverseToolbar::OnLayout(const CRect& client)
{
    // Two rows of fields and choices, the close button beside them, the
    // result line under them.
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(2);
    const int rowH = dpi.ScaleY(21);
    const int closeW = dpi.ScaleX(72);
    const int left = client.left + gap;
    const int right = client.right - gap - closeW - gap;
    const int top = client.top + dpi.ScaleY(2);
    PlaceControl(kCloseCommand, CRect(right + gap, top, client.right - gap, top + 2 * rowH + gap));
    // Row 0: three label and field pairs.
    const int pair = (right - left) / 3;
    // The label takes two fifths of its pair. A pair of 150 with a gap of 2 puts the first label
    // at 0 to 58 and its field at 60 to 148, measured from left.
    const int label = pair * 2 / 5;
    const UINT pairs[3][2] = {{IDC_FROM_LABEL, IDC_FROM}, {IDC_TO_LABEL, IDC_TO}, {IDC_THIRD_LABEL, IDC_THIRD}};
    for (int i = 0; i < 3; ++i) {
        const int x = left + i * pair;
        PlaceControl(pairs[i][0], CRect(x, top + dpi.ScaleY(3), x + label - gap, top + rowH));
        PlaceControl(pairs[i][1], CRect(x + label, top, x + pair - gap, top + rowH));
    }
    // Row 1: the two choices and the report button.
    const int row1 = top + rowH + gap;
    const int report = dpi.ScaleX(24);
    // The report button is taken off first and the two combos share the rest: a width of 450 with
    // a button of 24 and a gap of 2 gives 212 for each, its gap included.
    const int combo = (right - left - report - gap) / 2;
    CRect rc(left, row1, left + combo - gap, row1 + rowH);
    if (m_ModeCombo->GetSafeHwnd())
        m_ModeCombo->MoveWithDropHeight(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
    rc.OffsetRect(combo, 0);
    if (m_MethodCombo->GetSafeHwnd())
        m_MethodCombo->MoveWithDropHeight(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
    PlaceControl(IDC_REPORT, CRect(right - report, row1, right, row1 + rowH));
    // Row 2: the result line across the bar.
    const int row2 = row1 + rowH + gap;
    PlaceControl(IDC_RESULT, CRect(left, row2 + dpi.ScaleY(2), client.right - gap, client.bottom - dpi.ScaleY(1)));
}

// ---- Start and close ----------------------------------------------------------------

void CInverseToolbar::Start(CgPoint* start)
{
    if (!GetSafeHwnd())
        return;
    // The buttons are set up once for the life of the bar, while everything below is reset at each
    // start.
    if (!m_Initialised) {
        m_ReportButton.Initialize(this, IDC_REPORT, kReportIcon, L"", 0, 16, 1);
        m_ReportButton.SetDisabledIcon(kReportIconDisabled, 16, 16);
        m_CloseButton.Initialize(this, kCloseCommand, kCloseIcon, Text(IDS_CLOSE), 0, 32, 1);
        m_Initialised = 1;
    }
    // The combos are refilled under m_Writing so that a selection change raised here is not taken
    // for the user's choice.
    m_Writing = 1;
    m_ModeCombo->ResetContent();
    m_ModeCombo->AddStringWithData(Text(IDS_MODE_LINE), 1);
    m_ModeCombo->AddStringWithData(Text(IDS_MODE_CW), 2);
    m_ModeCombo->AddStringWithData(Text(IDS_MODE_CCW), 3);
    m_ModeCombo->AddStringWithData(Text(IDS_MODE_3PT), 4);
    m_MethodCombo->ResetContent();
    m_MethodCombo->AddStringWithData(Text(IDS_METHOD_CONTINUE), 1);
    m_MethodCombo->AddStringWithData(Text(IDS_METHOD_FIRST), 0);
    // Each start goes back to straight lines, but m_Method keeps the choice of the last use.
    m_SegmentMode = 1;
    m_ModeCombo->SelectByData(m_SegmentMode, TRUE);
    m_MethodCombo->SelectByData(m_Method, TRUE);
    m_Writing = 0;
    m_EditFrom.Init(kKindPoint, this);
    m_EditTo.Init(kKindPoint, this);
    m_EditThird.Init(kKindPoint, this);
    m_Result->SetBold(TRUE);
    if (CVLBaseApp* app = App())
        if (NDCModel* model = app->GetNDCModel())
            model->ClearSketch("*");
    ClearChain();
    m_FromText.Empty();
    m_ToText.Empty();
    m_ThirdText.Empty();
    m_pFrom = m_pTo = m_pThird = nullptr;
    m_DirectionText.Empty();
    m_DistanceText.Empty();
    m_LastDirection = m_LastDistance = kUnset;
    if (start) {
        m_pFrom = start;
        m_FromText = start->getName();
    }
    m_ResultText = Text(IDS_TITLE);
    for (CString& report : m_Reports)
        report.Empty();
    m_ActiveField = 0;
    SetStarted(1);
    SetActive(1);
    UpdateLabels();
    // The fields must show the new texts before the focus moves or entries are processed: a field
    // that loses the focus is read back by OnEntered, which would bring old ids into the members.
    WriteControls();
    RequestLayout();
    // With a start point the chain gets its first entry at once, and ProcessEntries moves on to
    // the next field. Without one the user begins in the from field.
    if (start)
        ProcessEntries();
    else
        FocusField(IDC_FROM);
}

void CInverseToolbar::OnCloseTool()
{
    ResetMapTool();
    if (CVLBaseApp* app = App()) {
        if (NDCModel* model = app->GetNDCModel())
            model->ClearSketch(kSketch);
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
    }
    // Comes before the bar is hidden, because a field losing the focus then reaches OnEntered,
    // which does nothing on an inactive bar.
    SetActive(0);
    // Under the main frame the frame hides the bar; with another parent the base class closes it.
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowInverseToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}

// ---- Controls -------------------------------------------------------------------------

void CInverseToolbar::ReadControls()
{
    if (!GetSafeHwnd())
        return;
    m_EditFrom.GetWindowText(m_FromText);
    m_EditTo.GetWindowText(m_ToText);
    m_EditThird.GetWindowText(m_ThirdText);
    // Spaces around an id do not count, and a field of spaces only is treated as empty.
    m_FromText.Trim();
    m_ToText.Trim();
    m_ThirdText.Trim();
}

void CInverseToolbar::WriteControls()
{
    if (!GetSafeHwnd())
        return;
    m_Writing = 1;
    auto set = [](CWnd& w, const CString& text) {
        // A text is set only when it differs, as setting it again would move the caret in a field
        // the user is working in.
        CString old;
        w.GetWindowText(old);
        if (old != text)
            w.SetWindowText(text);
    };
    set(m_EditFrom, m_FromText);
    set(m_EditTo, m_ToText);
    set(m_EditThird, m_ThirdText);
    set(*m_Result, m_ResultText);
    m_Writing = 0;
    UpdateReportButton();
}

void CInverseToolbar::UpdateReportButton()
{
    // The first report can speak for all three, since Start empties them together and StoreReports
    // fills them together.
    if (m_ReportButton.GetSafeHwnd())
        m_ReportButton.EnableWindow(!m_Reports[0].IsEmpty());
}

void CInverseToolbar::UpdateLabels()
{
    if (!GetSafeHwnd())
        return;
    // A straight step has no third point, so its field and label are hidden. For arcs the label
    // tells whether the point is the centre (modes 2 and 3) or lies on the arc (mode 4).
    const bool line = m_SegmentMode == 1;
    SetDlgItemText(IDC_FROM_LABEL, Text(line ? IDS_FROM : IDS_START));
    SetDlgItemText(IDC_TO_LABEL, Text(line ? IDS_TO : IDS_END));
    SetDlgItemText(IDC_THIRD_LABEL, Text(m_SegmentMode == 4 ? IDS_ON_ARC : IDS_CENTRE));
    for (UINT id : {static_cast<UINT>(IDC_THIRD), static_cast<UINT>(IDC_THIRD_LABEL)})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(line ? SW_HIDE : SW_SHOW);
}

BOOL CInverseToolbar::PreTranslateMessage(MSG* pMsg)
{
    // Enter in a field enters its id and moves on, as leaving it does: from
    // the from field to the to field, from the to field to the third field
    // of an arc; in the last field of the step it computes the step.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_Initialised && IsActive()) {
        CWnd* focus = GetFocus();
        const int id = focus && focus->GetParent() == this ? focus->GetDlgCtrlID() : 0;
        if (id == static_cast<int>(IDC_FROM)) {
            // Moving the focus is enough to enter the id: the field left sends its lost-focus
            // notification, and OnCommand passes that to OnEntered.
            FocusField(IDC_TO);
            return TRUE;
        }
        if (id == static_cast<int>(IDC_TO) && m_SegmentMode != 1) {
            FocusField(IDC_THIRD);
            return TRUE;
        }
        if (id == static_cast<int>(IDC_TO) || id == static_cast<int>(IDC_THIRD)) {
            // The focus stays here, so no notification would come and OnEntered is called
            // directly. Returning TRUE keeps the key from further handling.
            OnEntered(id == static_cast<int>(IDC_TO) ? 1 : 2);
            return TRUE;
        }
    }
    return CKWToolbar::PreTranslateMessage(pMsg);
}

void CInverseToolbar::FocusField(UINT id)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)); w && IsWindowVisible())
        w->SetFocus();
}

// Looks up an id and returns true with *point set. On failure *point keeps its old value, so a
// caller must go by the result or clear the pointer itself. The report flag is handed to the
// look-up: 1 from OnEntered, 0 for the repeated look-ups elsewhere.
bool CInverseToolbar::Resolve(const CString& text, CgPoint** point, int report) const
{
    CSurveyUtility* util = Util();
    if (!util || text.IsEmpty())
        return false;
    // A fresh look-up: a point held from before may have been deleted since.
    CgPoint* found = nullptr;
    if (!util->FindPointById(text, &found, report) || !found)
        return false;
    *point = found;
    return true;
}

void CInverseToolbar::OnPick(int field)
{
    if (!IsActive())
        return;
    // The pick arrives later through Notify, which is not told the field, so it is kept here.
    m_ActiveField = field;
    UINT prompt = 0;
    if (field == 0)
        prompt = IDS_PICK_FROM;
    else if (field == 1)
        prompt = IDS_PICK_TO;
    else if (m_SegmentMode == 2 || m_SegmentMode == 3)
        prompt = IDS_PICK_CENTRE;
    else if (m_SegmentMode == 4)
        prompt = IDS_PICK_ON_ARC;
    ArmMapPick(kPickPoints, this, prompt);
}

void CInverseToolbar::OnEntered(int field)
{
    // Focus changes while the bar is inactive or writing its own controls are no user entry.
    if (!IsActive() || m_Writing)
        return;
    ReadControls();
    CString& text = field == 0 ? m_FromText : field == 1 ? m_ToText : m_ThirdText;
    CgPoint*& point = field == 0 ? m_pFrom : field == 1 ? m_pTo : m_pThird;
    if (text.IsEmpty()) {
        point = nullptr;
    } else if (!Resolve(text, &point, 1)) {
        // An id that is not found is wiped from the field as well, so leaving the field once more
        // does not look it up and report it again.
        text.Empty();
        point = nullptr;
        WriteControls();
    }
    ProcessEntries();
}

// Takes a point picked on the map as if its id had been typed in the field armed by OnPick.
// Returns 1 when the pick was used and 0 when the message was something else.
int CInverseToolbar::Notify(int code, void* thing, void*, int)
{
    if (!IsMapPick(code, thing))
        return 0;
    auto* point = static_cast<CgPoint*>(thing);
    const int field = m_ActiveField;
    if (field == 0) {
        m_FromText = point->getName();
        m_pFrom = point;
    } else if (field == 1) {
        m_ToText = point->getName();
        m_pTo = point;
    } else {
        m_ThirdText = point->getName();
        m_pThird = nullptr;
    }
    // OnEntered reads the fields again, so the picked name must be in its control first.
    WriteControls();
    // Must come before OnEntered, which may arm the pick for the next field; a reset afterwards
    // would undo that.
    ResetMapTool();
    OnEntered(field);
    return 1;
}

BOOL CInverseToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Until Start has run, the combos are empty and the buttons are not set up, so nothing is
    // handled here.
    if (!m_Initialised)
        return CKWToolbar::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_FROM:
    case IDC_TO:
    case IDC_THIRD: {
        const int field = id == IDC_FROM ? 0 : id == IDC_TO ? 1 : 2;
        // Entering a field also arms the map, so each id can be typed or picked.
        if (code == kEditFocus) {
            OnPick(field);
            return TRUE;
        }
        if (code == kEditLost) {
            // A tap on Close takes the focus from a half-typed id: the bar
            // is going, so the id is not looked up (nor reported missing).
            if (CWnd* now = GetFocus(); now && now->GetParent() == this && now->GetDlgCtrlID() == kCloseCommand)
                return TRUE;
            OnEntered(field);
            return TRUE;
        }
        return TRUE;
    }
    case IDC_SEGMENT_MODE:
        if (code == CBN_SELCHANGE && !m_Writing)
            SetSegmentMode(static_cast<int>(m_ModeCombo->GetSelectedData()));
        return TRUE;
    case IDC_METHOD:
        if (code == CBN_SELCHANGE && !m_Writing)
            SetMethod(static_cast<int>(m_MethodCombo->GetSelectedData()));
        return TRUE;
    case IDC_REPORT:
        if (code == BN_CLICKED)
            OnReport();
        return TRUE;
    case kCloseCommand:
        if (code == BN_CLICKED) {
            OnCloseTool();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

// Changes the kind of the steps to come. The chain and the ids already typed stay, and each step
// keeps the kind it was added with, so one chain can mix lines and arcs.
void CInverseToolbar::SetSegmentMode(int mode)
{
    if (mode < 1 || mode > 4)
        return;
    ResetMapTool();
    m_SegmentMode = mode;
    // This runs both for the user's choice and for a call from code. Only in the second case can
    // the combo differ, and m_Writing keeps the correction from coming back here.
    if (m_ModeCombo->GetSafeHwnd() && m_ModeCombo->GetSelectedData() != mode) {
        m_Writing = 1;
        m_ModeCombo->SelectByData(mode, TRUE);
        m_Writing = 0;
    }
    UpdateLabels();
    RequestLayout();
    if (Resolve(m_FromText, &m_pFrom, 0))
        FocusField(mode == 1 ? IDC_TO : IDC_THIRD);
}

void CInverseToolbar::SetMethod(int method)
{
    if (method != 0 && method != 1)
        return;
    ResetMapTool();
    m_Method = method;
    if (m_MethodCombo->GetSafeHwnd() && m_MethodCombo->GetSelectedData() != method) {
        m_Writing = 1;
        m_MethodCombo->SelectByData(method, TRUE);
        m_Writing = 0;
    }
    // The two methods read the chain differently (last entry or first entry as the starting
    // point), so the old chain is dropped. ProcessEntries then starts a new one from the from
    // field.
    ClearChain();
    ProcessEntries();
    if (Resolve(m_FromText, &m_pFrom, 0))
        FocusField(IDC_TO);
}

void CInverseToolbar::OnReport()
{
    ResetMapTool();
    CSurveyUtility* util = Util();
    CInverseInfoDlg dlg;
    // The viewer opens on the project's own length unit, or on metres when there is no utility
    // object.
    dlg.ShowReport(Text(IDS_TITLE), m_Reports[0], m_Reports[1], m_Reports[2], util ? util->GetUnitLen(0) : 1);
}

CString CInverseToolbar::GetReport(int unit) const
{
    return m_Reports[ReportIndex(unit)];
}

// ---- The chain ------------------------------------------------------------------------

void CInverseToolbar::ClearChain()
{
    m_Chain.clear();
}

// Kind 0 is a starting point and always begins a new chain, so entry 0 is the only one of that
// kind. Kinds 1 to 4 are the segment modes. The second point is kept for arcs only.
void CInverseToolbar::AppendStep(int kind, CgPoint* point, CgPoint* second)
{
    if (kind == 0)
        ClearChain();
    auto step = std::make_unique<InverseSelect>();
    step->kind = kind;
    step->point = point;
    step->second = kind == 0 || kind == 1 ? nullptr : second;
    m_Chain.push_back(std::move(step));
}

void CInverseToolbar::RemoveLastStep()
{
    // The starting entry is never removed here, and neither results nor map are renewed by this
    // call.
    if (m_Chain.size() > 1)
        m_Chain.pop_back();
}

// Turns the current ids into chain entries, then recomputes and redraws. In the continuing method
// (1), from 1 to 2 and then 3 builds the chain 1, 2, 3. In the other method (0), the same entries
// give 1, 2 and then 1, 3.
void CInverseToolbar::ProcessEntries()
{
    // Moving the focus below makes the fields send notifications at once, which lead back here
    // through OnEntered. The inner call has to end, or the same step could be processed twice.
    if (m_Processing)
        return;
    m_Processing = 1;
    bool changed = false;
    if (!Resolve(m_FromText, &m_pFrom, 0)) {
        m_pFrom = nullptr;
        ClearChain();
    } else {
        // The entry that the from field should match: the last one when continuing, the first one
        // otherwise. A different point there means that the user has typed a new start, and the
        // chain begins again.
        const InverseSelect* anchor =
            m_Chain.empty() ? nullptr : (m_Method == 1 ? m_Chain.back().get() : m_Chain.front().get());
        if (!anchor || anchor->point != m_pFrom) {
            AppendStep(0, m_pFrom, nullptr);
            changed = true;
        }
        const bool toResolves = Resolve(m_ToText, &m_pTo, 0);
        const bool thirdResolves = Resolve(m_ThirdText, &m_pThird, 0);
        // An arc needs its third point as well, while a line is complete with the to point.
        if (toResolves && (m_SegmentMode == 1 || thirdResolves)) {
            // Measuring from the first point keeps only the starting entry, so the new step
            // replaces the last one. The chain is not empty here, because a missing start was
            // added above.
            if (m_Method == 0)
                m_Chain.resize(1);
            AppendStep(m_SegmentMode, m_pTo, m_pThird);
            if (m_Method == 1) {
                // The end of this step becomes the start of the next. Text and pointer change
                // together, so the anchor test finds a match next time and the chain goes on.
                m_FromText = m_ToText;
                m_pFrom = m_pTo;
            }
            m_ToText.Empty();
            m_ThirdText.Empty();
            m_pTo = m_pThird = nullptr;
            // The emptied fields must be written before the focus moves below, since a lost focus
            // reads the controls back.
            WriteControls();
            changed = true;
        } else if (!toResolves && thirdResolves) {
            if (m_Method == 0)
                m_Chain.resize(1);
            // Nothing is added yet: the third point of an arc is known and the end is still open,
            // so the branch below asks for the to point.
            changed = true;
        }
        if (changed) {
            if (m_SegmentMode == 1) {
                FocusField(IDC_TO);
                // Called directly, because setting the focus to a field that already has it sends
                // no notification and the map would stay unarmed.
                OnPick(1);
            } else if (Resolve(m_ThirdText, &m_pThird, 0)) {
                OnPick(1);
            } else {
                // For an arc the third point is asked for before the end point.
                FocusField(IDC_THIRD);
                OnPick(2);
            }
        }
    }
    Recompute();
    Draw(0);
    m_Processing = 0;
}

// Replays the chain from its first entry. Direction, total and area figure build up from step to
// step, so the steps must run in order and cannot be computed singly.
void CInverseToolbar::Recompute()
{
    m_PreviousDirection = 180.0;
    m_Total = 0.0;
    m_AreaReady = 0;
    CString summary;
    const std::size_t count = m_Chain.size();
    for (std::size_t i = 0; i < count; ++i) {
        const InverseSelect& entry = *m_Chain[i];
        if (i == 0) {
            // Starts the area figure afresh at the first point. The figure lives behind the
            // cogoArea functions, which take only the next points, so each replay has to begin
            // with this call.
            cogoArea_init(PntOf(entry.point));
            continue;
        }
        CgPoint* from = m_Chain[i - 1]->point;
        // Only the last step writes reports and the log. The steps before it just carry direction,
        // total and area forward.
        const bool last = i + 1 == count;
        if (entry.kind == 1)
            summary = LineInverse(from, entry.point, last);
        else
            summary = ArcInverse(from, entry.point, entry.second, entry.kind, last);
    }
    // A chain that encloses an area shows the area beside its last step.
    if (!summary.IsEmpty() && m_AreaReady && count > 2)
        summary.Format(Text(IDS_RESULT_AREA).GetString(), CString(summary).GetString(), AreaText().GetString());
    // With only a starting point, or an arc that cannot be computed, the summary is empty and the
    // earlier result stays on the bar.
    if (!summary.IsEmpty() && summary != m_ResultText) {
        m_ResultText = summary;
        WriteControls();
    }
    UpdateReportButton();
}

CString CInverseToolbar::LineInverse(CgPoint* from, CgPoint* to, bool last)
{
    const Pnt a = PntOf(from), b = PntOf(to);
    const InverseLineValues v = LineValues(a, b, m_PreviousDirection);
    // Area, total and direction are brought up to date before the reports are built, because the
    // blocks print m_Total and the closed area. The angle turned was taken above, while
    // m_PreviousDirection still belonged to the step before.
    m_AreaReady = cogoArea_addLine(b);
    m_Total += v.hd;
    m_PreviousDirection = v.direction;
    m_DistanceText = Distance(v.hd, 0);
    m_DirectionText = Angle(v.direction, 1);
    m_LastDirection = v.direction;
    m_LastDistance = v.hd;
    CString summary;
    summary.Format(Text(IDS_LINE_SUMMARY).GetString(), from->getName().GetString(), to->getName().GetString(),
                   m_DistanceText.GetString(), m_DirectionText.GetString());
    if (!last)
        return summary;
    CSurveyUtility* util = Util();
    const double scale = util ? util->GetScale(0) : 1.0;
    CString reports[3];
    for (int u = 0; u < 3; ++u) {
        const int unit = kReportUnits[u];
        CString& r = reports[u];
        CString header;
        header.Format(Text(IDS_GROUND_HEADER).GetString(), from->getName().GetString(), to->getName().GetString());
        r += header;
        // Each report has a ground block with scale 1 and then a block with the project's scale.
        // The area stands in the ground part only. With a scale of 0.9996, a distance of 1000
        // appears as 999.6 in the second block.
        r += FormatLineBlock(unit, 1.0, v);
        if (m_AreaReady)
            r += FormatAreaBlock(unit);
        header.Format(Text(IDS_SCALED_HEADER).GetString(), from->getName().GetString(), to->getName().GetString());
        r += header;
        r += FormatLineBlock(unit, scale, v);
    }
    StoreReports(reports);
    return summary;
}

CString CInverseToolbar::ArcInverse(CgPoint* start, CgPoint* end, CgPoint* third, int kind, bool last)
{
    const Pnt a = PntOf(start), b = PntOf(end), c = PntOf(third);
    InverseArcValues v;
    // A missing third point or one that gives no arc ends the step before direction, total or area
    // is changed.
    const int found = third ? ArcValues(a, b, c, kind, m_PreviousDirection, &v) : 0;
    if (!found)
        return CString();
    const int major = found == 2 ? 1 : 0;
    // The next step's angle is turned from the chord of the arc, not from its tangent at the end.
    m_PreviousDirection = v.chordDirection;
    m_Total += v.arcLength;
    // An arc through three points is handed over with its middle point, the other kinds with
    // centre and size. Both take the third point first and the end point second.
    m_AreaReady = kind == 4 ? cogoArea_add3ptArc(c, b) : cogoArea_addArc(c, b, major);
    CString summary;
    summary.Format(Text(IDS_ARC_SUMMARY).GetString(), start->getName().GetString(), end->getName().GetString(),
                   Distance(v.arcLength, 0).GetString());
    if (!last)
        return summary;
    CSurveyUtility* util = Util();
    const double scale = util ? util->GetScale(0) : 1.0;
    // One of these two names is left empty, and FormatArcBlock leaves out the line of the empty
    // one.
    const CString onArc = kind == 4 ? third->getName() : CString();
    const CString centre = kind == 4 ? CString() : third->getName();
    CString reports[3];
    for (int u = 0; u < 3; ++u) {
        const int unit = kReportUnits[u];
        CString& r = reports[u];
        CString header;
        header.Format(Text(IDS_GROUND_HEADER).GetString(), start->getName().GetString(), end->getName().GetString());
        r += header;
        r += FormatArcBlock(unit, 1.0, v, start->getName(), onArc, centre, end->getName());
        if (m_AreaReady)
            r += FormatAreaBlock(unit);
        header.Format(Text(IDS_SCALED_HEADER).GetString(), start->getName().GetString(), end->getName().GetString());
        r += header;
        r += FormatArcBlock(unit, scale, v, start->getName(), onArc, centre, end->getName());
    }
    StoreReports(reports);
    return summary;
}

// Builds the lines of one straight step for one unit and scale. Plan distances, offsets and the
// total are scaled, while height difference and directions are not. Slope, zenith and grade are
// worked out from the scaled plan distance.
CString CInverseToolbar::FormatLineBlock(int unit, double scale, const InverseLineValues& v) const
{
    CString out;
    AppendLine(out, 22465, Angle(v.direction, 1));
    AppendLine(out, 22466, Distance(scale * v.hd, unit));
    if (v.vertical) {
        AppendLine(out, 22467, Distance(InverseLineValues::Slope(v.hd, v.dZ, scale), unit));
        const double zenith = InverseLineValues::Zenith(v.hd, v.dZ, scale);
        // Coincident points have no zenith, and the line is left out. A missing grade still gets
        // its line, with a text in place of the number.
        if (zenith != kUnset)
            AppendLine(out, 22479, Angle(zenith, 0));
        AppendLine(out, 22468, Distance(v.dZ, unit));
        const double grade = InverseLineValues::Grade(v.hd, v.dZ, scale);
        CString line;
        if (grade == kUnset)
            line.Format(Text(IDS_GRADE_NONE).GetString(), Text(IDS_NO_GRADE).GetString());
        else
            line.Format(Text(22469).GetString(), grade);
        out += line;
    }
    AppendLine(out, 22470, Distance(scale * v.dN, unit));
    AppendLine(out, 22464, Distance(scale * v.dE, unit));
    if (v.vertical)
        AppendLine(out, 22471, Distance(v.dZ, unit));
    AppendLine(out, 22473, Angle(v.angleTurned, 0));
    AppendLine(out, 22475, Distance(scale * m_Total, unit));
    return out;
}

CString CInverseToolbar::FormatArcBlock(int unit, double scale, const InverseArcValues& v, const CString& startId,
                                        const CString& onArcId, const CString& centreId, const CString& endId) const
{
    CString out;
    AppendLine(out, 16833, startId);
    AppendLine(out, 16834, Text(v.counterClockwise ? IDS_COUNTER_CLOCKWISE : IDS_CLOCKWISE));
    AppendLine(out, 16835, Angle(v.chordDirection, 1));
    AppendLine(out, 16836, Distance(scale * v.chord, unit));
    AppendLine(out, 16837, Distance(scale * v.radius, unit));
    AppendLine(out, 16838, Distance(scale * v.arcLength, unit));
    AppendLine(out, 16839, Angle(v.centralAngle, 0));
    if (!onArcId.IsEmpty())
        AppendLine(out, 16840, onArcId);
    if (!centreId.IsEmpty())
        AppendLine(out, 16841, centreId);
    AppendLine(out, 16842, endId);
    AppendLine(out, 16843, Angle(v.angleTurned, 0));
    AppendLine(out, 16844, Distance(scale * m_Total, unit));
    return out;
}

// Closes the area figure as it stands after the steps added so far, so it is of use only after
// Recompute has added them. Empty when there is no utility object or the figure cannot be closed.
CString CInverseToolbar::AreaText() const
{
    double area = 0.0, perimeter = 0.0;
    CSurveyUtility* util = Util();
    if (!util || !cogoArea_closeArea(&area, &perimeter, nullptr))
        return CString();
    // Computed in the square of the project's length unit, shown in its
    // first area unit.
    const int base = CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen(0));
    const int computed = base == 2 ? 15 : base == 4 ? 17 : 13;
    return util->FormatArea(area, computed, computed);
}

CString CInverseToolbar::FormatAreaBlock(int unit) const
{
    double area = 0.0, perimeter = 0.0;
    if (!cogoArea_closeArea(&area, &perimeter, nullptr))
        return CString();
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    // Areas are computed in the square of the project's length unit.
    const int base = CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen(0));
    // The area's own unit comes from the project, the shown ones from the report. In a project of
    // family 2, the report for unit 4 converts from 15 and shows the area in 17 and then in 18.
    const int computed = base == 2 ? 15 : base == 4 ? 17 : 13;
    const int first = unit == 2 ? 15 : unit == 4 ? 17 : 13;
    CString out, line;
    const CString label = Text(IDS_AREA);
    line.Format(L"%s%s\r\n", label.GetString(), util->FormatArea(area, computed, first).GetString());
    out += line;
    line.Format(L"%s%s\r\n", label.GetString(), util->FormatArea(area, computed, first + 1).GetString());
    out += line;
    line.Format(L"%s%s\r\n", Text(IDS_PERIMETER).GetString(), Distance(perimeter, unit).GetString());
    out += line;
    return out;
}

void CInverseToolbar::StoreReports(const CString reports[3])
{
    // Recompute runs after every entry, often with an unchanged last step. An equal report is not
    // stored again, which also keeps it from being added to the log twice in a row.
    if (reports[0] == m_Reports[0])
        return;
    for (int i = 0; i < 3; ++i)
        m_Reports[i] = reports[i];
    CSurveyUtility* util = Util();
    const int base = CSurveyUtilityBase::GetUnitLenBase(util ? util->GetUnitLen(0) : 1);
    // Only the report in the project's own unit family goes to the log: family 2 writes slot 1.
    CogoServices::Get().AppendCogoLog(Text(IDS_LOG_HEADER) + m_Reports[ReportIndex(base)]);
}

// ---- Map graphics ---------------------------------------------------------------------

void CInverseToolbar::Draw(int clearOnly)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    // The old sketch goes first in every case, so a chain that was cleared, or clearOnly, leaves
    // the map without it.
    model->ClearSketch(kSketch);
    CVLBaseMainFrame* frame = app->FindBaseFrame();
    if (!clearOnly && frame && frame->GetCurrentMode() == kFrameMode && !m_Chain.empty()) {
        const HC_KEY segment = model->NewSketchSegment(kSketch);
        const int count = static_cast<int>(m_Chain.size());
        // The newest step has colour 1 and the older ones 20. The start marker belongs to the
        // newest step only while the chain has no more than one step.
        model->InsertSketchMarkerAtPoint(segment, m_Chain.front()->point, count <= 2 ? 1 : 20, "(*)", 4, 0, 0);
        for (int i = 1; i < count; ++i) {
            const InverseSelect& e = *m_Chain[static_cast<std::size_t>(i)];
            // An entry holds only its end point, and its start is the point of the entry before.
            // That is why the loop begins at 1.
            CgPoint* from = m_Chain[static_cast<std::size_t>(i - 1)]->point;
            const bool last = i == count - 1;
            const int colour = last ? 1 : 20;
            const int arrows = last ? 1 : 0;
            const Pnt a = PntOf(from), b = PntOf(e.point), c = PntOf(e.second);
            if (e.kind == 1)
                model->InsertLineBetweenPoints(segment, from, e.point, colour, "----", 2.0, arrows);
            else if (e.kind == 2 || e.kind == 3)
                model->InsertArc(segment, a, b, c, e.kind == 2 ? 0 : 1, colour, "----", 2.0, arrows);
            else if (e.kind == 4)
                model->InsertStyledArc(segment, a, b, c, colour, "----", 2.0, arrows);
        }
        CgPoint* third = nullptr;
        if (Resolve(m_ThirdText, &third, 0))
            model->InsertSketchMarkerAtPoint(segment, third, 3, "(*)", 4, 0, 0);
    }
    // Runs even when nothing was drawn, so that the removal of the old sketch becomes visible.
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}
