/*
 * Finds the line that touches two circles and offers its two touching points for storing. Entries
 * arrive through OnCommand as focus changes and through Notify as map picks; both end in Refresh,
 * which clears the old sketch, calls Solve, redraws, rebuilds the texts and sets the buttons.
 * m_Solved says whether the tangent points and the report belong to the present input, so storing
 * and reporting test it first. m_Writing is raised while the bar changes its own controls, and
 * OnCommand ignores field notifications meanwhile. Entries, picks and button states wait until
 * ShowBar has set m_Initialised.
 */
#include "TangentCircleToolbar.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "CogoToolServices.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CTangentCircleToolbar, CKWToolbar)

namespace {

// Name under which Refresh finds and clears its own sketch, so it has to be the same for clearing
// and for creating.
constexpr const char* kSketch = "tangentcircletoolbar";
constexpr int kTangentMarkers = 8;
constexpr int kEditFocus = 0x100;   // EN_SETFOCUS
constexpr int kEditLost = 0x200;    // EN_KILLFOCUS
constexpr int kComboSelChange = 1;  // CBN_SELCHANGE
constexpr UINT kKindAngle = 256, kKindPointId = 304, kKindDistance = 388;

enum : UINT {
    IDS_METHOD_FIRST = 16881,   // 16881-16884 the four methods
    IDS_CIRCLE1 = 16885, IDS_CIRCLE2 = 16886, IDS_RADIUS = 16887,
    IDS_STORE = 26051, IDS_CLOSE = 26052, IDS_PICK1 = 22509, IDS_PICK2 = 22510,
    IDS_REPORT_TITLE = 20465, IDS_LABEL1 = 26075, IDS_LABEL2 = 26076,
};
enum : UINT { IDB_TANGENT = 2560, IDB_TANGENT_LEGACY = 3183, IDI_REPORT = 2888, IDI_REPORT_OFF = 3218 };
constexpr int kCloseIcon = 595;

// Indexed by m_Method, so the order must follow the method values 0 to 3 that ShowBar stores as
// combo data.
const wchar_t* const kMethodNames[4] = {L"Left - Left", L"Right - Right", L"Left - Right", L"Right - Left"};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

NDCModel* Model()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCModel() : nullptr;
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

void SetHud(LPCTSTR text)
{
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(text, 0);
}

} // namespace

CTangentCircleToolbar::CTangentCircleToolbar()
{
    m_Centre1.Clear();
    m_Centre2.Clear();
}

CTangentCircleToolbar::~CTangentCircleToolbar() = default;

// ---- Geometry ------------------------------------------------------------------------

void CTangentCircleToolbar::TangentPointsFromPoint(double r, double ce, double cn, double pe, double pn,
                                                   double& rightE, double& rightN, double& leftE, double& leftN)
{
    // With d the vector from centre to p and q its squared length, each tangent point lies r*r/q
    // along d and r*o/q across it. Right and left are as seen from the centre towards p. For r =
    // 3, centre (0, 0) and p (5, 0), q is 25 and o is 4, which gives right (1.8, -2.4) and left
    // (1.8, 2.4).
    const double f = pe - ce, l = pn - cn;
    const double q = f * f + l * l;
    // This happens when a circle has radius 0: the point where the tangents meet falls on its
    // centre. The centre is then the tangent point, and the formulas below would divide by zero.
    if (q == 0.0) {
        rightE = leftE = ce;
        rightN = leftN = cn;
        return;
    }
    // The caller keeps p outside the circle; rounding on a tangent from a
    // point on the circle must not give a NaN.
    const double o = std::sqrt(std::max(q - r * r, 0.0));
    rightE = ce + (f * r * r + l * r * o) / q;
    rightN = cn + (l * r * r - f * r * o) / q;
    leftE = ce + (f * r * r - l * r * o) / q;
    leftN = cn + (l * r * r + f * r * o) / q;
}

void CTangentCircleToolbar::OffsetAcrossDirection(double d, double ce, double cn, double t, double& rightE,
                                                  double& rightN, double& leftE, double& leftN)
{
    // The angle t is counted from east towards north, as atan2(dN, dE) gives it. For t = 0,
    // looking east, right is (0, -d) and left is (0, d) from the centre.
    rightE = ce + d * std::sin(t);
    rightN = cn - d * std::cos(t);
    leftE = ce - d * std::sin(t);
    leftN = cn + d * std::cos(t);
}

// Left and right in the method names are seen when going from circle 1 to circle 2. t1 and t2 are
// written only on success; after a false return they keep their former values. The radii are
// expected to be 0 or more, which OnRadiusEntered sees to.
bool CTangentCircleToolbar::Solve(int method, Pnt c1, double r1, Pnt c2, double r2, Pnt& t1, Pnt& t2)
{
    if (!defined(r1) || !defined(r2) || !crds_xyDefined(c1) || !crds_xyDefined(c2))
        return false;
    if (method < kLeftLeft || method > kRightLeft || !std::isfinite(r1) || !std::isfinite(r2))
        return false;
    const double dE = c2.x - c1.x, dN = c2.y - c1.y;
    const double D = std::sqrt(dE * dE + dN * dN);
    // One circle lies inside the other or touches it from within, or the centres coincide with
    // equal radii. With radii 5 and 2 the centres must be more than 3 apart.
    if (D <= std::fabs(r1 - r2))
        return false;
    // The crossing tangents (left-right, right-left) need circles that are clear of each other.
    // Radii 3 and 1 need a distance above 4; at 3.5 only left-left and right-right can be solved.
    const bool apart = D > r1 + r2;
    const bool outer = method == kLeftLeft || method == kRightRight;
    if (!outer && !apart)
        return false;
    double e1, n1, e2, n2;
    double rE, rN, lE, lN;
    // Equal radii are kept apart because the outer tangents are then parallel to the line of
    // centres and meet nowhere: the formula further down would divide by r1 - r2 = 0.
    if (r1 == r2) {
        if (outer) {
            const double t = std::atan2(dN, dE);
            OffsetAcrossDirection(r1, c1.x, c1.y, t, rE, rN, lE, lN);
            e1 = method == kLeftLeft ? lE : rE;
            n1 = method == kLeftLeft ? lN : rN;
            OffsetAcrossDirection(r2, c2.x, c2.y, t, rE, rN, lE, lN);
            e2 = method == kLeftLeft ? lE : rE;
            n2 = method == kLeftLeft ? lN : rN;
        } else {
            // Crossing tangents of equal circles meet halfway between the centres. From centre 2
            // the view to that midpoint is turned round, so its left is the right side of the line
            // from 1 to 2; one flag therefore serves both circles.
            const double mE = (c1.x + c2.x) / 2.0, mN = (c1.y + c2.y) / 2.0;
            const bool left = method == kLeftRight;
            TangentPointsFromPoint(r1, c1.x, c1.y, mE, mN, rE, rN, lE, lN);
            e1 = left ? lE : rE;
            n1 = left ? lN : rN;
            TangentPointsFromPoint(r2, c2.x, c2.y, mE, mN, rE, rN, lE, lN);
            e2 = left ? lE : rE;
            n2 = left ? lN : rN;
        }
    } else {
        double xE, xN;
        if (outer) {
            // The outer tangents meet beyond the smaller circle. Centres (0, 0) and (10, 0) with
            // radii 3 and 1 give (30 - 0) / 2 = 15, past circle 2; with radii 1 and 3 it is 10 /
            // -2 = -5, behind circle 1.
            xE = (r1 * c2.x - r2 * c1.x) / (r1 - r2);
            xN = (r1 * c2.y - r2 * c1.y) / (r1 - r2);
        } else {
            // The crossing tangents meet between the centres, which divides the distance in the
            // ratio of the radii: 3 and 1 over a distance of 10 give 30 / 4 = 7.5.
            xE = (r1 * c2.x + r2 * c1.x) / (r1 + r2);
            xN = (r1 * c2.y + r2 * c1.y) / (r1 + r2);
        }
        // Which of the two points of each circle: seen from its centre
        // towards the centre of similitude.
        bool left;
        // For the crossing methods circle 1 looks forward and circle 2 back, so one side fits
        // both. For the outer ones both look the same way: forward if r1 > r2, backward if r1 <
        // r2, which swaps left and right. Radii 3 and 1 with left-left give about (0.6, 2.94) and
        // (10.2, 0.98).
        if (method == kLeftRight)
            left = true;
        else if (method == kRightLeft)
            left = false;
        else if (method == kLeftLeft)
            left = r1 > r2;
        else
            left = r1 < r2;
        TangentPointsFromPoint(r1, c1.x, c1.y, xE, xN, rE, rN, lE, lN);
        e1 = left ? lE : rE;
        n1 = left ? lN : rN;
        TangentPointsFromPoint(r2, c2.x, c2.y, xE, xN, rE, rN, lE, lN);
        e2 = left ? lE : rE;
        n2 = left ? lN : rN;
    }
    // Nearly equal radii put the meeting point extremely far away, and the arithmetic may
    // overflow; such a result is refused before anything is written.
    if (!std::isfinite(e1) || !std::isfinite(n1) || !std::isfinite(e2) || !std::isfinite(n2))
        return false;
    // Each tangent point takes the elevation of its own circle's centre.
    t1.SetCoords(e1, n1, c1.z);
    t2.SetCoords(e2, n2, c2.z);
    return true;
}

// ---- Creation and layout --------------------------------------------------------------

void CTangentCircleToolbar::OnBarCreated()
{
    m_MethodCombo.SubclassDlgItem(IDC_METHOD, this);
    m_EditCentre1.SubclassDlgItem(IDC_CENTRE1, this);
    m_EditCentre2.SubclassDlgItem(IDC_CENTRE2, this);
    m_EditRadius1.SubclassDlgItem(IDC_RADIUS1, this);
    m_EditRadius2.SubclassDlgItem(IDC_RADIUS2, this);
    // From here on the controls exist; methods that can run earlier test this flag before touching
    // them.
    m_Created = 1;
}

void CTangentCircleToolbar::ShowBar()
{
    SetStarted(1);
    // Runs once, or the bar would grow at each showing. A default height of 63 gives a row of 30,
    // and in portrait, where the buttons have a row to themselves, a new height of 95.
    if (m_FirstSizing) {
        m_FirstSizing = 0;
        m_ExtraRow = (m_sizeDefault.cy - 3) / 2;
        CVLBaseApp* app = App();
        if (!(app && app->IsLandscape()))
            m_sizeDefault.cy += m_ExtraRow + 2;
    }
    if (!m_Initialised && m_Created) {
        SetupButton(m_ReportButton, IDC_REPORT, IDI_REPORT, 0, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
        m_ReportButton.SetDisabledIcon(IDI_REPORT_OFF, 16, 16);
        SetupButton(m_Store1, IDC_STORE1, 0, IDS_STORE, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        SetupButton(m_Store2, IDC_STORE2, 0, IDS_STORE, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        SetupButton(m_Close, kCloseCommand, kCloseIcon, IDS_CLOSE, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            child->SetFont(GetBarFont(), FALSE);
    }
    if (m_Created) {
        // The list is refilled at each showing and set to m_Method, which ResetInputs leaves
        // alone, so the last method is kept while centres and radii start empty.
        m_Writing = 1;
        m_MethodCombo.ResetContent();
        for (int i = 0; i < 4; ++i)
            m_MethodCombo.AddStringWithData(CString(CLoadStr(IDS_METHOD_FIRST + static_cast<UINT>(i))), i);
        m_MethodCombo.SelectByData(m_Method, FALSE);
        m_Writing = 0;
    }
    ResetInputs();
    // Has to come before Refresh, whose UpdateButtons does nothing until the flag is set.
    m_Initialised = 1;
    SetActive(1);
    Refresh(0);
    RequestLayout();
    // The focus notification reaches OnCommand and starts the pick of the first centre. It is only
    // acted on because the bar is already initialised and active.
    if (m_Created && IsWindowVisible())
        m_EditCentre1.SetFocus();
}

void CTangentCircleToolbar::OnLayout(const CRect& client)
{
    if (!m_Created)
        return;
    const CHiDpi dpi = Scaling();
    CVLBaseApp* app = App();
    const bool landscape = app && app->IsLandscape();
    const int gap = dpi.ScaleX(2);
    const int width = std::min(client.Width(), dpi.ScaleX(400));
    // Landscape puts the buttons to the right of three field rows; portrait adds them as a fourth
    // row.
    const int rows = landscape ? 3 : 4;
    // Leaves a gap above, between and below the rows. A height of 122 with 4 rows and a gap of 2
    // gives rows of 28 at offsets 2, 32, 62 and 92, the last ending at 120.
    const int rowH = (client.Height() - gap) / rows - gap;
    const int left = landscape ? width * 2 / 3 : width;
    auto rowTop = [&](int row) { return client.top + gap + row * (rowH + gap); };
    // Row 1: the method and the square report button at its right end.
    const int top0 = rowTop(0);
    m_MethodCombo.MoveWithDropHeight(nullptr, gap, top0, left - rowH - 3 * gap, rowH, SWP_NOZORDER);
    PlaceControl(IDC_REPORT, CRect(left - rowH - gap, top0, left - gap, top0 + rowH));
    // Rows 2 and 3: circle label, centre id, radius label, radius.
    const int labelW = left * (landscape ? 20 : 15) / 100;
    const int radiusLabelW = left * 20 / 100;
    const int idW = left * 25 / 100;
    const UINT rowsIds[2][4] = {{IDC_CIRCLE1_LABEL, IDC_CENTRE1, IDC_RADIUS1_LABEL, IDC_RADIUS1},
                                {IDC_CIRCLE2_LABEL, IDC_CENTRE2, IDC_RADIUS2_LABEL, IDC_RADIUS2}};
    for (int r = 0; r < 2; ++r) {
        const int top = rowTop(r + 1);
        // Labels start lower than their fields so that the texts line up; in rows under 15 scaled
        // units they start level.
        const int drop = std::max((rowH - dpi.ScaleY(15)) / 2, 0);
        int x = gap;
        PlaceControl(rowsIds[r][0], CRect(x, top + drop, x + labelW - gap, top + rowH));
        x += labelW;
        PlaceControl(rowsIds[r][1], CRect(x, top, x + idW - gap, top + rowH));
        x += idW;
        PlaceControl(rowsIds[r][2], CRect(x, top + drop, x + radiusLabelW - gap, top + rowH));
        x += radiusLabelW;
        // The right edge is never placed before the left one, even in a bar too narrow for the
        // shares.
        PlaceControl(rowsIds[r][3], CRect(x, top, std::max(left - gap, x), top + rowH));
    }
    if (landscape) {
        const int right = client.right - gap;
        const int mid = left + (right - left) / 2;
        // The landscape buttons ignore the field rows: both Store buttons reach down to the middle
        // of the second row, and Close fills the rest.
        const int split = rowTop(1) + rowH / 2;
        PlaceControl(IDC_STORE1, CRect(left + gap, rowTop(0), mid - gap / 2, split));
        PlaceControl(IDC_STORE2, CRect(mid + gap / 2, rowTop(0), right, split));
        PlaceControl(kCloseCommand, CRect(left + gap, split + gap, right, rowTop(2) + rowH));
    } else {
        const UINT buttons[] = {IDC_STORE1, IDC_STORE2, kCloseCommand};
        const int top = rowTop(3);
        LayoutRow(CRect(gap, top, width - gap, top + rowH), buttons, 3, gap);
    }
    m_EditRadius1.Init(kKindAngle);
    m_EditRadius2.Init(kKindAngle);
    m_EditCentre1.Init(kKindPointId);
    m_EditCentre2.Init(kKindPointId);
    if (IsWindowVisible() && IsActive())
        m_EditCentre1.SetFocus();
}

// ---- State ----------------------------------------------------------------------------

void CTangentCircleToolbar::ResetInputs()
{
    m_Centre1.Clear();
    m_Centre2.Clear();
    m_Tangent1.Clear();
    m_Tangent2.Clear();
    m_Set1 = m_Set2 = 0;
    // Unset rather than 0, since 0 is a valid radius and would let Solve treat the centre as a
    // point.
    m_Radius1 = m_Radius2 = Pnt::kUnset;
    m_Solved = m_Stored1 = m_Stored2 = 0;
    m_PickMode = 0;
}

void CTangentCircleToolbar::SetMethod(int method)
{
    if (method < kLeftLeft || method > kRightLeft)
        return;
    m_Method = method;
    if (m_Created) {
        // The bar selects the entry itself, so the notification must not be taken for a choice by
        // the user; Refresh runs once, below.
        m_Writing = 1;
        m_MethodCombo.SelectByData(method, FALSE);
        m_Writing = 0;
    }
    Refresh(0);
}

CString CTangentCircleToolbar::FieldText(UINT id) const
{
    // Stays empty when the controls do not exist, which the callers treat as no entry.
    CString text;
    if (CWnd* w = m_Created ? GetDlgItem(static_cast<int>(id)) : nullptr)
        w->GetWindowText(text);
    return text;
}

void CTangentCircleToolbar::BuildReport()
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    auto coords = [util](const Pnt& p) {
        // The utility holds one point at a time: its label and value calls refer to the point set
        // here, so one block has to be finished before the next begins.
        util->SetCoordValue(p);
        CString block;
        for (int i = 0; i < 3; ++i) {
            CString line;
            line.Format(L" %s %s\r\n", util->GetCoordLabel(i, 1, 1, 10, 0).GetString(),
                        util->GetCoordValue(i, 0, 0, -1).GetString());
            block += line;
        }
        return block;
    };
    auto circle = [&](const wchar_t* title, const Pnt& centre, double radius) {
        CString radiusLine;
        radiusLine.Format(L" Radius:    %s\r\n", util->FormatDistance(radius, DistanceFormat{}).GetString());
        return CString(title) + L"\r\n" + coords(centre) + radiusLine;
    };
    const CString block1 = circle(L"Center of Circle 1", m_Centre1, m_Radius1);
    const CString block2 = circle(L"Center of Circle 2", m_Centre2, m_Radius2);
    CString method;
    method.Format(L"Tangent Method: %s\r\n", kMethodNames[m_Method]);
    const CString tangent1 = CString(L"Tangent on Circle 1\r\n") + coords(m_Tangent1);
    const CString tangent2 = CString(L"Tangent on Circle 2\r\n") + coords(m_Tangent2);
    const CString common = block1 + L"\r\n" + block2 + L"\r\n" + method + L"\r\n";
    // The report shows both tangent points. Each log text holds the shared part and one point, so
    // that storing a single tangent logs only that one.
    m_Report = common + tangent1 + L"\r\n" + tangent2;
    m_Log1 = CString(L"TANGENT TO CIRCLE\r\n") + common + tangent1;
    m_Log2 = CString(L"TANGENT TO CIRCLE\r\n") + common + tangent2;
}

void CTangentCircleToolbar::Refresh(int closing)
{
    NDCModel* model = Model();
    if (model) {
        // Clearing comes first and happens in every case, so a closing bar, another frame mode or
        // an unsolvable input leaves no old drawing behind.
        model->ClearMarkers(kTangentMarkers);
        model->ClearSketch(kSketch);
    }
    CVLBaseMainFrame* frame = Frame();
    CSurveyUtility* util = Util();
    if (!closing && frame && frame->GetCurrentMode() == kFrameMode) {
        const HC_KEY sketch = model ? model->NewSketchSegment(kSketch) : HC_NO_KEY;
        if (m_Created) {
            m_EditRadius1.Init(kKindDistance);
            m_EditRadius2.Init(kKindDistance);
            const std::pair<UINT, UINT> labels[] = {{IDC_CIRCLE1_LABEL, IDS_CIRCLE1},
                                                    {IDC_CIRCLE2_LABEL, IDS_CIRCLE2},
                                                    {IDC_RADIUS1_LABEL, IDS_RADIUS},
                                                    {IDC_RADIUS2_LABEL, IDS_RADIUS}};
            for (const auto& [id, text] : labels)
                SetDlgItemText(static_cast<int>(id), CString(CLoadStr(text)));
        }
        const struct {
            const Pnt& centre;
            int set;
            double radius;
        } circles[] = {{m_Centre1, m_Set1, m_Radius1}, {m_Centre2, m_Set2, m_Radius2}};
        // A known centre is drawn even without a solution, with its circle once the radius is
        // known, so the user sees what has been entered so far.
        for (const auto& c : circles) {
            if (!c.set || !model)
                continue;
            model->InsertSketchMarker(sketch, c.centre, 1, "(*)", 2, 0, 0);
            if (defined(c.radius))
                model->InsertCircleFace(sketch, c.centre, c.radius, 1, "----", 1, 0, 0);
        }
        // Solve writes straight into the members, so the former points have to be copied first to
        // tell whether the tangent has moved.
        const Pnt before1 = m_Tangent1, before2 = m_Tangent2;
        // A centre whose id is not a stored point takes no part.
        Pnt c1 = m_Centre1, c2 = m_Centre2;
        if (!m_Set1)
            c1.Clear();
        if (!m_Set2)
            c2.Clear();
        if (Solve(m_Method, c1, m_Radius1, c2, m_Radius2, m_Tangent1, m_Tangent2)) {
            BuildReport();
            // A tangent that has moved may be stored again; one that is unchanged stays marked as
            // stored. This is what keeps the Store button off in the refresh that follows storing.
            if (!m_Tangent1.CompareCoords(before1, 1e-12))
                m_Stored1 = 0;
            if (!m_Tangent2.CompareCoords(before2, 1e-12))
                m_Stored2 = 0;
            frame->SetViewControlState(0);
            if (model) {
                CVLBaseApp* app = App();
                const UINT image = app && app->UsesLegacyBitmaps() ? IDB_TANGENT_LEGACY : IDB_TANGENT;
                model->InsertMarker(m_Tangent1, image, kTangentMarkers, 0, CString(CLoadStr(IDS_LABEL1)));
                model->InsertMarker(m_Tangent2, image, kTangentMarkers, 0, CString(CLoadStr(IDS_LABEL2)));
                model->InsertLineSegment(sketch, m_Tangent1, m_Tangent2, 3, "----", 1, 0);
            }
            m_Solved = 1;
        } else {
            frame->SetViewControlState(1);
            // The tangent points keep their last solved values here, so m_Solved has to guard
            // their use. If the same solution comes back, its stored marks still hold.
            m_Solved = 0;
        }
    }
    if (m_Created) {
        // The fields are rewritten from the members, so they show what the bar calculates with and
        // not the raw entry.
        m_Writing = 1;
        if (util) {
            m_EditRadius1.SetWindowText(util->FormatDistance(m_Radius1, DistanceFormat{}));
            m_EditRadius2.SetWindowText(util->FormatDistance(m_Radius2, DistanceFormat{}));
        }
        m_EditCentre1.SetWindowText(m_Centre1.GetIdTxt());
        m_EditCentre2.SetWindowText(m_Centre2.GetIdTxt());
        m_Writing = 0;
    }
    UpdateButtons();
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CTangentCircleToolbar::EnableKeepingFocus(CWnd& button, BOOL enable)
{
    // Enabling or disabling a button may move the focus. It is put back because focus changes on
    // the edits start picks and take over entries in OnCommand.
    CWnd* focus = CWnd::GetFocus();
    button.EnableWindow(enable);
    if (focus && CWnd::GetFocus() != focus && focus->GetSafeHwnd())
        focus->SetFocus();
}

void CTangentCircleToolbar::UpdateButtons()
{
    if (!m_Created || !m_Initialised)
        return;
    // Each Store button works once per tangent point and comes back when Refresh finds that the
    // point has moved.
    EnableKeepingFocus(m_Store1, m_Solved && !m_Stored1);
    EnableKeepingFocus(m_Store2, m_Solved && !m_Stored2);
    EnableKeepingFocus(m_ReportButton, m_Solved ? TRUE : FALSE);
    EnableKeepingFocus(m_Close, TRUE);
}

// ---- Entries and picks ------------------------------------------------------------------

void CTangentCircleToolbar::OnCentreEntered(int which)
{
    if (!m_Initialised)
        return;
    Pnt& centre = which == 1 ? m_Centre1 : m_Centre2;
    int& set = which == 1 ? m_Set1 : m_Set2;
    // Typed and picked ids both come through the field: Notify writes the picked name there and
    // then calls this method.
    CString id = FieldText(which == 1 ? IDC_CENTRE1 : IDC_CENTRE2);
    id.Trim();
    // Cleared to unset, not to the origin: an id that names no stored point
    // leaves no centre at (0, 0) to solve with.
    centre.Clear();
    set = 0;
    if (CSurveyUtility* util = Util(); util && !id.IsEmpty())
        set = util->GetPointCoordsById(id, &centre, 1) ? 1 : 0;
    if (!set)
        centre.Clear();
    Refresh(0);
}

void CTangentCircleToolbar::OnRadiusEntered(int which)
{
    if (!m_Initialised)
        return;
    double& radius = which == 1 ? m_Radius1 : m_Radius2;
    CEditEx& edit = which == 1 ? m_EditRadius1 : m_EditRadius2;
    radius = Pnt::kUnset;
    CString text = FieldText(which == 1 ? IDC_RADIUS1 : IDC_RADIUS2);
    text.Trim();
    CSurveyUtility* util = Util();
    if (!text.IsEmpty() && util) {
        // In return modes 0 and 1 the edit supplies the number itself; in other modes the text is
        // parsed here.
        if (edit.GetReturnMode() == 0 || edit.GetReturnMode() == 1) {
            radius = edit.GetReturnValue();
        } else {
            // A text the parser cannot read leaves the radius unset after
            // its message: read as 0 it would solve the tangent from the
            // centre point.
            CString error;
            const double value = util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
            if (error.IsEmpty() && std::isfinite(value))
                radius = value;
        }
        // A negative or non-finite radius counts as not entered. Written as a negated >= so that
        // NaN is caught as well.
        if (radius != Pnt::kUnset && !(radius >= 0.0 && std::isfinite(radius)))
            radius = Pnt::kUnset;
    }
    Refresh(0);
}

void CTangentCircleToolbar::OnPickCentre(int which)
{
    if (!m_Initialised)
        return;
    // Remembered until the pick arrives, as Notify is not told which of the two centres it is for.
    m_PickMode = which;
    SetHud(CString(CLoadStr(which == 1 ? IDS_PICK1 : IDS_PICK2)));
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetSelectMode(kPickPoints, this);
}

int CTangentCircleToolbar::Notify(int code, void* thing, void*, int)
{
    // Only a map pick made while a centre is wanted is taken; 0 reports anything else as not
    // handled. The cast below relies on this test and on the point selection mode set in
    // OnPickCentre.
    if (!IsMapPick(code, thing) || (m_PickMode != 1 && m_PickMode != 2))
        return 0;
    auto* picked = static_cast<CgPoint*>(thing);
    const int which = m_PickMode;
    CEditEx& edit = which == 1 ? m_EditCentre1 : m_EditCentre2;
    if (m_Created) {
        m_Writing = 1;
        edit.SetWindowText(picked->getName());
        m_Writing = 0;
    }
    OnCentreEntered(which);
    ResetMapTool();
    // Focus moves on to the radius of the same circle, the next value needed. If the centre field
    // had the focus, losing it runs OnCentreEntered once more with the same id.
    if (m_Created)
        (which == 1 ? m_EditRadius1 : m_EditRadius2).SetFocus();
    return 1;
}

// ---- Buttons -------------------------------------------------------------------------

void CTangentCircleToolbar::OnStoreTangent(int which)
{
    // The dialog can let further messages through while it is open; the flag stops a second click
    // on the same button from opening another one.
    int& busy = which == 1 ? m_Busy1 : m_Busy2;
    if (busy || !m_Solved || IsStored(which))
        return;
    busy = 1;
    // The dialog works on a copy, so changes made there do not touch the computed tangent that
    // Refresh compares with.
    Pnt point = which == 1 ? m_Tangent1 : m_Tangent2;
    CDlgEditPnts dialog;
    // The raw record, the log entry and the stored mark follow only a result of 1; otherwise the
    // button stays enabled for another try.
    if (dialog.StorePoint(&point, 2, nullptr, nullptr, L"") == 1) {
        CVLBaseApp* app = App();
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteStorePoint(point);
        CogoToolServices::Get().AppendCogoLog(which == 1 ? m_Log1 : m_Log2);
        (which == 1 ? m_Stored1 : m_Stored2) = 1;
    }
    // Refresh disables the button just used, so the focus is then given to Close.
    Refresh(0);
    if (m_Created && m_Close.IsWindowVisible())
        m_Close.SetFocus();
    busy = 0;
}

void CTangentCircleToolbar::OnShowReport()
{
    // The report text is rebuilt only on a solution, so without one it could describe earlier
    // input.
    if (!m_Solved)
        return;
    CTextDlg dialog;
    dialog.ShowText(CString(CLoadStr(IDS_REPORT_TITLE)), m_Report, 0, CString());
}

void CTangentCircleToolbar::OnCloseTool()
{
    // The argument 1 clears the sketch and markers without solving or drawing again.
    Refresh(1);
    ResetMapTool();
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetViewControlState(1);
    // The frame hides the bar itself when it is of the expected class; the base class closes the
    // bar only in the other case.
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTangentCircleToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}

BOOL CTangentCircleToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Notifications that arrive during setup, while the bar is inactive or while it writes its own
    // fields are not entries by the user and go on to the code below.
    if (m_Created && m_Initialised && IsActive() && !m_Writing) {
        switch (id) {
        case IDC_CENTRE1:
        case IDC_CENTRE2:
            // Entering a centre field starts a map pick and leaving it takes over the text, so an
            // id can be picked or typed without a separate button.
            if (code == kEditFocus) {
                OnPickCentre(id == IDC_CENTRE1 ? 1 : 2);
                return TRUE;
            }
            if (code == kEditLost) {
                OnCentreEntered(id == IDC_CENTRE1 ? 1 : 2);
                return TRUE;
            }
            break;
        case IDC_RADIUS1:
        case IDC_RADIUS2:
            if (code == kEditFocus) {
                // A radius cannot be picked on the map, so entering its field ends a pick still
                // waiting for a centre.
                ResetMapTool();
                return TRUE;
            }
            if (code == kEditLost) {
                OnRadiusEntered(id == IDC_RADIUS1 ? 1 : 2);
                return TRUE;
            }
            break;
        case IDC_METHOD:
            if (code == kComboSelChange) {
                const long data = m_MethodCombo.GetSelectedData();
                // No selection gives a negative value, which must not become the method, as it
                // also indexes the method names.
                if (data >= 0) {
                    m_Method = static_cast<int>(data);
                    Refresh(0);
                }
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    // A nonzero lParam means that a control sent the message; a menu or accelerator command with
    // the same id goes to the base class.
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case kCloseCommand: m_LastCommand = id; OnCloseTool(); return TRUE;
        case IDC_STORE1: m_LastCommand = id; OnStoreTangent(1); return TRUE;
        case IDC_STORE2: m_LastCommand = id; OnStoreTangent(2); return TRUE;
        case IDC_REPORT: m_LastCommand = id; OnShowReport(); return TRUE;
        default: break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}
