/*
 * Finds a point from two or three measurements taken with a tilted pole. Each measurement gives a
 * circle on which the pole's tip must lie, and the point is where the circles meet. MeasureSlot
 * picks a slot, hides the dialog and starts a measurement through the manager; AddMeasurement
 * fills that slot and shows the dialog again. Refresh, OnOK and DrawPlot each solve anew from the
 * slots, the method and the antenna height, so no stored result can go stale. The geometry
 * functions SolveCircles, ExtentOf and FitPlot work on their arguments alone.
 */
#include "GPSDlgTiltOffset.h"

#include "Btn.h"
#include "ComboEx.h"
#include "Dc.h"
#include "DlgEditPnts.h"
#include "EditEx.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int { kButtonsOkCancel = 3, kPromptSound = 4, kMeasureIconSize = 32 };
// The store-point dialog's flags: a measured point, the id given here, no
// extra rows.
constexpr int kStoreFlags = CDlgEditPnts::FLAG_MEASURED | CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_NO_EXTRAS;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// The plot's box is widened by this share of its size on each side; a
// box whose sides differ by less than kSquareRatio counts as square.
constexpr double kWiden = 0.05;
constexpr double kSquareRatio = 1e-5;
constexpr int kMarkHalf = 3;
constexpr int kLabelGap = 4;
// One colour per slot, in slot order: red, green, blue.
constexpr COLORREF kSlotColours[CGPSDlgTiltOffset::kSlots] = {RGB(255, 0, 0), RGB(0, 187, 0), RGB(0, 0, 255)};

UINT TiltOffsetTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgTiltOffset::IDD_LANDSCAPE : CGPSDlgTiltOffset::IDD;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// The manager's heights come in metres, while the circles are computed in the project's unit.
// Without a survey utility the value stays in metres.
double MetresToProjectUnit(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, 1, 0) : metres;
}

// The current time of day as the number HHMMSS.
double TimeOfDayNumber()
{
    // The clock is read once, so hour, minute and second belong together. 14:05:09 gives (14 * 100
    // + 5) * 100 + 9 = 140509.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return static_cast<double>((now.GetHour() * 100 + now.GetMinute()) * 100 + now.GetSecond());
}

// The common chord of two circles: the line through their intersections.
struct Chord {
    double e1, n1, e2, n2;
};

// False when the call fails or the circles do not meet; the content of out is then not to be used.
bool ChordOf(CSurveyUtility& util, const CGPSDlgTiltOffset::Circle& a, const CGPSDlgTiltOffset::Circle& b, Chord& out)
{
    int count = 0;
    if (util.IntersectCircles(a.east, a.north, a.radius, b.east, b.north, b.radius, &count, &out.e1, &out.n1, &out.e2,
                              &out.n2) != 1)
        return false;
    return count > 0;
}

bool Cross(CSurveyUtility& util, const Chord& a, const Chord& b, double& east, double& north)
{
    return util.IntersectLines(a.e1, a.n1, a.e2, a.n2, b.e1, b.n1, b.e2, b.n2, &east, &north) == 1;
}

} // namespace

// The measure buttons have consecutive ids from IDC_MEASURE_1, and the result fields from
// IDC_RESULT_1. DoDataExchange, OnInitDialog and Refresh reach them as base id plus slot index, so
// the ids must stay in sequence.
BEGIN_MESSAGE_MAP(CGPSDlgTiltOffset, CKWDialog)
    ON_BN_CLICKED(CGPSDlgTiltOffset::IDC_MEASURE_1, &CGPSDlgTiltOffset::OnMeasure1)
    ON_BN_CLICKED(CGPSDlgTiltOffset::IDC_MEASURE_1 + 1, &CGPSDlgTiltOffset::OnMeasure2)
    ON_BN_CLICKED(CGPSDlgTiltOffset::IDC_MEASURE_1 + 2, &CGPSDlgTiltOffset::OnMeasure3)
    ON_CBN_SELCHANGE(CGPSDlgTiltOffset::IDC_METHOD, &CGPSDlgTiltOffset::OnMethodChanged)
    ON_BN_CLICKED(CGPSDlgTiltOffset::IDC_CHOOSE_A, &CGPSDlgTiltOffset::OnChooseA)
    ON_BN_CLICKED(CGPSDlgTiltOffset::IDC_CHOOSE_B, &CGPSDlgTiltOffset::OnChooseB)
END_MESSAGE_MAP()

CGPSDlgTiltOffset::CGPSDlgTiltOffset(G2* manager, CWnd* parent)
    : CKWDialog(TiltOffsetTemplate(), parent), m_pManager(manager), m_MethodList(std::make_unique<CComboEx>())
{
    // The slots start out cleared, and ResetAndHide returns them to this state; the pointers
    // themselves are kept for the dialog's whole life.
    for (int i = 0; i < kSlots; ++i) {
        m_Slots[i] = std::make_unique<G2DataStatistics>();
        m_Slots[i]->Clear();
        m_Results[i] = std::make_unique<CEditEx>();
        m_MeasureButtons[i] = std::make_unique<CBtn>();
    }
}

// The window is closed here, while the slots and controls it uses still exist.
CGPSDlgTiltOffset::~CGPSDlgTiltOffset()
{
    if (GetSafeHwnd())
        CloseModeless();
}

// An index out of range is moved to the nearest slot, so -1 reads the first one, and the reference
// returned always has an object behind it.
const G2DataStatistics& CGPSDlgTiltOffset::GetSlot(int slot) const
{
    return *m_Slots[std::clamp(slot, 0, kSlots - 1)];
}

// The controls are attached on the first pass only, while the result texts are exchanged on each
// pass.
void CGPSDlgTiltOffset::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    if (!m_MethodList->GetSafeHwnd())
        DDX_Control(pDX, IDC_METHOD, *m_MethodList);
    for (int i = 0; i < kSlots; ++i) {
        if (!m_Results[i]->GetSafeHwnd())
            DDX_Control(pDX, IDC_RESULT_1 + i, *m_Results[i]);
        DDX_Text(pDX, IDC_RESULT_1 + i, m_ResultTexts[i]);
    }
}

BOOL CGPSDlgTiltOffset::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"TiltOffsetMeasurement.htm");
    SetButtonMode(kButtonsOkCancel);
    SetOkButton(CString(CLoadStr(IDS_STORE)));
    // The base call comes before the controls are used, since MFC's dialog initialisation runs
    // DoDataExchange, which attaches them.
    CKWDialog::OnInitDialog();
    for (int i = 0; i < kSlots; ++i) {
        m_Results[i]->SetReadOnly(TRUE);
        m_MeasureButtons[i]->Initialize(this, IDC_MEASURE_1 + i, IDI_MEASURE, L"", 0, kMeasureIconSize, 0);
    }
    m_MethodList->ResetContent();
    // The data value is the method itself: m_Method holds 2 or 3, the number of measurements it
    // needs.
    m_MethodList->AddStringWithData(CString(CLoadStr(IDS_TWO_MEASUREMENTS)), 2);
    m_MethodList->AddStringWithData(CString(CLoadStr(IDS_THREE_MEASUREMENTS)), 3);
    m_MethodList->SelectByData(m_Method);
    // The control only marks the place of the plot. GetPlotArea reads its rectangle and the dialog
    // paints there itself, so the control stays hidden.
    if (CWnd* plot = GetDlgItem(IDC_PLOT))
        plot->ShowWindow(SW_HIDE);
    Refresh();
    return TRUE;
}

// ---- What the manager calls ---------------------------------------------------------

void CGPSDlgTiltOffset::Show()
{
    // Comes before Refresh, which does nothing as long as there is no window.
    ShowModeless(1);
    Refresh();
}

// Fills the slot that MeasureSlot chose last, so the manager need not know about slots. The height
// is converted so that the circles have the same unit as the grid coordinates.
void CGPSDlgTiltOffset::AddMeasurement(const G2DataStatistics& statistics, double antennaHeightMetres)
{
    *m_Slots[m_CurrentSlot] = statistics;
    m_AntennaHeight = MetresToProjectUnit(antennaHeightMetres);
    Show();
}

// ---- The user's commands ------------------------------------------------------------

void CGPSDlgTiltOffset::MeasureSlot(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // Set before the command runs, because AddMeasurement relies on it when the result arrives.
    // Clearing the slot first means that a measurement broken off leaves it empty rather than
    // holding the old values.
    m_CurrentSlot = slot;
    m_Slots[slot]->Clear();
    HideModeless();
    if (m_pManager)
        m_pManager->ExecuteCommand(kMeasureCommand);
    // The measurement shows the dialog again when it ends; when none could
    // run (no receiver connected), nothing else would.
    if (!GetSafeHwnd() || !IsWindowVisible())
        Show();
}

void CGPSDlgTiltOffset::OnMeasure1()
{
    MeasureSlot(0);
}

void CGPSDlgTiltOffset::OnMeasure2()
{
    MeasureSlot(1);
}

void CGPSDlgTiltOffset::OnMeasure3()
{
    MeasureSlot(2);
}

// A selection without usable data keeps the present method. The slots are not touched, so a third
// measurement is left out under method 2 and counts again after switching back to 3.
void CGPSDlgTiltOffset::OnMethodChanged()
{
    const long data = m_MethodList->GetSafeHwnd() ? m_MethodList->GetSelectedData() : -1;
    if (data == 2 || data == 3)
        m_Method = static_cast<int>(data);
    Refresh();
}

// A and B exclude each other, so each handler sets both. Both are 0 until the user chooses, which
// OnOK and Refresh take as no choice.
void CGPSDlgTiltOffset::OnChooseA()
{
    m_ChoiceA = 1;
    m_ChoiceB = 0;
    Refresh();
}

void CGPSDlgTiltOffset::OnChooseB()
{
    m_ChoiceA = 0;
    m_ChoiceB = 1;
    Refresh();
}

// The base version is not called: the dialog is hidden and kept for the next point. If storing
// fails or is declined, measurements and choice stay, and the user can try again.
void CGPSDlgTiltOffset::OnOK()
{
    Solution solution;
    if (Solve(solution) != 1)
        return;
    double east = solution.eastA, north = solution.northA;
    // Two circles usually meet in two points and the data cannot tell which is right, so nothing
    // is stored until A or B is chosen. A single solution goes on with candidate A.
    if (m_Method != 3 && solution.count == 2) {
        if (m_ChoiceB == 1) {
            east = solution.eastB;
            north = solution.northB;
        } else if (m_ChoiceA != 1) {
            return;
        }
    }
    if (StorePoint(east, north, solution.elevation) == 1)
        ResetAndHide();
}

void CGPSDlgTiltOffset::OnCancel()
{
    // Any measured slot counts, also a third one the method leaves out.
    if (IsMeasured(*m_Slots[0]) || IsMeasured(*m_Slots[1]) || IsMeasured(*m_Slots[2])) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_DISCARD)), 0, CString()) != 1)
            return;
    }
    ResetAndHide();
}

// Method and antenna height are kept; the measurements and the choice between candidates go.
void CGPSDlgTiltOffset::ResetAndHide()
{
    for (auto& slot : m_Slots)
        slot->Clear();
    m_ChoiceA = 0;
    m_ChoiceB = 0;
    Refresh();
    HideModeless();
}

// Stores the point through the store dialog and then writes the measurements behind it to the raw
// file. Returns 1 as soon as the point is stored, even if there is no raw file, and 0 otherwise,
// in which case nothing is written to the raw file here.
int CGPSDlgTiltOffset::StorePoint(double east, double north, double elevation)
{
    CVLBaseApp* app = GetVLBaseApp();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    Pnt point(traverse ? static_cast<LPCTSTR>(traverse->GetPointId()) : L"", east, north, elevation);
    CDlgEditPnts dialog(this);
    if (PointsServices::Get().StorePointWithAveraging(nullptr, &dialog, point, kStoreFlags, nullptr, nullptr,
                                                      GetTitle()) != 1)
        return 0;
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw)
        return 1;
    // The active manager stands in when none was given to the constructor. Without a configuration
    // both heights fall back to the one that came with the last measurement.
    G2* manager = m_pManager ? m_pManager : G2::GetActive();
    CGPSConfig* config = manager ? manager->GetConfig() : nullptr;
    const double phaseCentre = config ? MetresToProjectUnit(config->GetAntennaHeight(1)) : m_AntennaHeight;
    const double entered = config ? MetresToProjectUnit(config->GetAntennaHeight(0)) : m_AntennaHeight;
    const double time = TimeOfDayNumber();
    raw->WriteComment(L"Tilt Offset Measurement Set");
    // The order of the records is a heading, then for each slot a comment with its tilt and its
    // GNSS point, then the result. All slots carry the point's id, so the lines can be matched to
    // the stored point; the time is that of storing.
    for (int i = 0; i < MethodSlots(); ++i) {
        const G2DataStatistics& slot = *m_Slots[i];
        CString comment;
        comment.Format(L"Tilt Offset Measurement %d: Tilt=%.3f", i + 1, slot.m_TiltMean);
        raw->WriteCommentString(comment);
        Pnt measured(point.GetIdTxt(), slot.m_GridA.m_X, slot.m_GridA.m_Y, slot.m_GridA.m_Z);
        measured.SetDesc(point.GetDesc());
        raw->WriteGnssPoint(measured, phaseCentre, entered, time, &slot, 0.0, 90.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0);
    }
    raw->WriteComment(L"Tilt Offset Measurement: Result");
    raw->WriteStorePoint(point);
    return 1;
}

// ---- The geometry -------------------------------------------------------------------

int CGPSDlgTiltOffset::IsMeasured(const G2DataStatistics& slot)
{
    // Both are needed: without an epoch there is no position, and without a tilt no circle can be
    // formed.
    return slot.m_EpochCount >= 1 && slot.m_TiltPresent == 1 ? 1 : 0;
}

// Turns a tilted measurement into the circle of possible tip positions. Adding the height to the
// grid elevation gives the antenna, and the tip lies height * cos(tilt) below it and height *
// sin(tilt) to the side. With height 2 and a mean tilt of 30 degrees the radius is 1 and the tip
// is 2 - 1.732 = 0.268 above the grid elevation.
CGPSDlgTiltOffset::Circle CGPSDlgTiltOffset::CircleOf(const G2DataStatistics& slot, double height)
{
    const double tilt = slot.m_TiltMean * kDegreesToRadians;
    Circle c;
    c.east = slot.m_GridA.m_X;
    c.north = slot.m_GridA.m_Y;
    c.tipElevation = slot.m_GridA.m_Z + height - height * std::cos(tilt);
    c.radius = height * std::sin(tilt);
    return c;
}

CGPSDlgTiltOffset::Circle CGPSDlgTiltOffset::GetSlotCircle(int slot) const
{
    return CircleOf(GetSlot(slot), m_AntennaHeight);
}

// Slots beyond those the method uses are reported as not measured, whatever they hold, so the
// solver, the plot and the texts leave them out in the same way.
void CGPSDlgTiltOffset::MeasuredFlags(int measured[kSlots]) const
{
    for (int i = 0; i < kSlots; ++i)
        measured[i] = i < MethodSlots() ? IsMeasured(*m_Slots[i]) : 0;
}

// Returns 1 with out filled, or 0 when measurements are missing or the circles give no point.
// Unmeasured entries of circles may hold anything, as the flags are tested first.
int CGPSDlgTiltOffset::SolveCircles(const Circle circles[kSlots], const int measured[kSlots], int method,
                                    CSurveyUtility& util, Solution& out)
{
    out = Solution();
    // Each pair of circles gives a chord through its two meeting points, and the sought point lies
    // on all three chords. For centres (3,4), (-3,4) and (4,-3) with radius 5 the chords run from
    // (0,0) to (0,8), (7,1) and (1,1), so they cross at (0,0). This settles the ambiguity that two
    // circles leave.
    if (method == 3 && measured[0] && measured[1] && measured[2]) {
        Chord c12, c13, c23;
        if (!ChordOf(util, circles[0], circles[1], c12) || !ChordOf(util, circles[0], circles[2], c13) ||
            !ChordOf(util, circles[1], circles[2], c23))
            return 0;
        double e[3], n[3];
        // Chords that are parallel, as when the three centres lie in one line, have no crossing,
        // and the whole solution is then given up.
        if (!Cross(util, c12, c13, e[0], n[0]) || !Cross(util, c12, c23, e[1], n[1]) ||
            !Cross(util, c13, c23, e[2], n[2]))
            return 0;
        out.count = 1;
        // For circles that truly meet, the three crossings are the same point apart from rounding;
        // the mean favours none of them.
        out.eastA = (e[0] + e[1] + e[2]) / 3.0;
        out.northA = (n[0] + n[1] + n[2]) / 3.0;
        out.elevation = (circles[0].tipElevation + circles[1].tipElevation + circles[2].tipElevation) / 3.0;
        return 1;
    }
    // Centres (0,0) and (6,0) with radius 5 meet at (3,4) and (3,-4): count is 2, and these become
    // candidates A and B. Both share one elevation, the mean of the two tips.
    if (method == 2 && measured[0] && measured[1]) {
        int count = 0;
        if (util.IntersectCircles(circles[0].east, circles[0].north, circles[0].radius, circles[1].east,
                                  circles[1].north, circles[1].radius, &count, &out.eastA, &out.northA, &out.eastB,
                                  &out.northB) != 1 ||
            count < 1) {
            // The failed call may already have written some coordinates, so they are wiped before
            // returning.
            out = Solution();
            return 0;
        }
        out.count = count;
        out.elevation = (circles[0].tipElevation + circles[1].tipElevation) / 2.0;
        return 1;
    }
    return 0;
}

int CGPSDlgTiltOffset::Solve(Solution& out) const
{
    CSurveyUtility* util = Util();
    // Takes over when there is no app object, so the geometry can be solved without one.
    CSurveyUtility local;
    Circle circles[kSlots];
    for (int i = 0; i < kSlots; ++i)
        circles[i] = GetSlotCircle(i);
    int measured[kSlots];
    MeasuredFlags(measured);
    return SolveCircles(circles, measured, m_Method, util ? *util : local, out);
}

// Computes the box around the measured circles with a margin. One circle at (100, 200) with radius
// 1 gives 99 to 101 east, which the margin of 5 percent of 2 widens to 98.9 to 101.1. Returns 0
// and leaves out as it was when nothing is measured.
int CGPSDlgTiltOffset::ExtentOf(const Circle circles[kSlots], const int measured[kSlots], int method, Extent& out)
{
    int any = 0;
    for (int i = 0; i < (method == 3 ? 3 : 2); ++i) {
        if (!measured[i])
            continue;
        const Circle& c = circles[i];
        // The first circle starts the box. Starting from zeros instead would stretch it to the
        // coordinate origin, often far away from the points.
        if (!any) {
            out = {c.east - c.radius, c.north - c.radius, c.east + c.radius, c.north + c.radius};
            any = 1;
            continue;
        }
        out.minEast = std::min(out.minEast, c.east - c.radius);
        out.minNorth = std::min(out.minNorth, c.north - c.radius);
        out.maxEast = std::max(out.maxEast, c.east + c.radius);
        out.maxNorth = std::max(out.maxNorth, c.north + c.radius);
    }
    if (!any)
        return 0;
    // Both sizes are taken before the sides move, so that opposite sides get the same margin.
    const double width = out.maxEast - out.minEast;
    const double height = out.maxNorth - out.minNorth;
    out.minEast -= width * kWiden;
    out.maxEast += width * kWiden;
    out.minNorth -= height * kWiden;
    out.maxNorth += height * kWiden;
    // One circle of radius 0 (a slot without tilt) is a point: its box has
    // no size, and the scale would divide by it.
    if (!(out.maxEast - out.minEast >= kMinimumExtent)) {
        const double centre = (out.minEast + out.maxEast) / 2.0;
        out.minEast = centre - kMinimumExtent / 2.0;
        out.maxEast = centre + kMinimumExtent / 2.0;
    }
    if (!(out.maxNorth - out.minNorth >= kMinimumExtent)) {
        const double centre = (out.minNorth + out.maxNorth) / 2.0;
        out.minNorth = centre - kMinimumExtent / 2.0;
        out.maxNorth = centre + kMinimumExtent / 2.0;
    }
    return 1;
}

int CGPSDlgTiltOffset::GetExtent(Extent& out) const
{
    Circle circles[kSlots];
    for (int i = 0; i < kSlots; ++i)
        circles[i] = GetSlotCircle(i);
    int measured[kSlots];
    MeasuredFlags(measured);
    return ExtentOf(circles, measured, m_Method, out);
}

// Maps the centre of the box to the centre of the area with one scale for both axes, so circles
// stay round. The tighter direction decides: a box of 4 by 2 in an area of 300 by 100 has ratio 2
// against 3, so the height limits the scale to 100 / 2 = 50 and the width takes 200 of 300.
CGPSDlgTiltOffset::PlotTransform CGPSDlgTiltOffset::FitPlot(const Extent& extent, const CRect& area)
{
    PlotTransform t;
    t.worldEast = (extent.minEast + extent.maxEast) / 2.0;
    t.worldNorth = (extent.minNorth + extent.maxNorth) / 2.0;
    t.screenX = (area.left + area.right) / 2.0;
    t.screenY = (area.top + area.bottom) / 2.0;
    const double areaWidth = area.Width();
    const double areaHeight = area.Height();
    const double boxWidth = extent.maxEast - extent.minEast;
    const double boxHeight = extent.maxNorth - extent.minNorth;
    // Guards the divisions below; an area or box without size gets the transform with its scales
    // unset.
    if (!(areaWidth > 0.0 && areaHeight > 0.0 && boxWidth > 0.0 && boxHeight > 0.0))
        return t;
    const double ratio = boxWidth / boxHeight;
    double scale;
    // For a nearly square box the shorter side of the area decides directly, so rounding in the
    // ratio has no influence.
    if (std::fabs(ratio - 1.0) >= kSquareRatio)
        scale = ratio > areaWidth / areaHeight ? areaWidth / boxWidth : areaHeight / boxHeight;
    else
        scale = std::min(areaWidth, areaHeight) / boxWidth;
    t.scaleX = scale;
    // Screen y grows downwards while north grows upwards, hence the sign.
    t.scaleY = -scale;
    return t;
}

// Rounds to the nearest pixel instead of cutting off. With worldEast 100, scaleX 50 and screenX
// 150, east 101 lands on x = 200.
CPoint CGPSDlgTiltOffset::PlotTransform::ToScreen(double east, double north) const
{
    return CPoint(static_cast<int>(std::lround((east - worldEast) * scaleX + screenX)),
                  static_cast<int>(std::lround((north - worldNorth) * scaleY + screenY)));
}

// ---- Display ------------------------------------------------------------------------

void CGPSDlgTiltOffset::Refresh()
{
    // Called also when no window exists; the state is kept in members, and Show refreshes once the
    // window is there.
    if (!GetSafeHwnd())
        return;
    CSurveyUtility* util = Util();
    int measured[kSlots];
    MeasuredFlags(measured);
    for (int i = 0; i < kSlots; ++i) {
        const int shown = i < MethodSlots() ? SW_SHOW : SW_HIDE;
        if (CWnd* button = GetDlgItem(IDC_MEASURE_1 + i))
            button->ShowWindow(shown);
        if (CWnd* edit = GetDlgItem(IDC_RESULT_1 + i))
            edit->ShowWindow(shown);
        m_ResultTexts[i].Empty();
        // The text stays empty for a slot that is not measured or not used, which also removes
        // what an earlier measurement showed.
        if (measured[i] && util)
            m_ResultTexts[i] = util->FormatAngle(m_Slots[i]->m_TiltMean, 0, 0, 0, 3) + CString(CLoadStr(IDS_SLOT_1 + i));
        SetDlgItemText(IDC_RESULT_1 + i, m_ResultTexts[i]);
    }
    if (m_MethodList->GetSafeHwnd() && m_MethodList->GetSelectedData() != m_Method)
        m_MethodList->SelectByData(m_Method);

    Solution solution;
    // The OK button is enabled in just the cases where OnOK has a point to store: one solution, or
    // two with a choice made.
    const int solved = Solve(solution);
    const int twoCandidates = solved && m_Method != 3 && solution.count == 2 ? 1 : 0;
    CString status;
    int okEnabled = 0;
    if (twoCandidates) {
        status = CString(CLoadStr(IDS_CHOOSE_CANDIDATE));
        okEnabled = m_ChoiceA == 1 || m_ChoiceB == 1 ? 1 : 0;
    } else if (solved) {
        // The notice appears only when the measurements the method needs are all there and still
        // give no point. While some are missing, the status stays blank.
        okEnabled = 1;
    } else if (measured[0] && measured[1] && (m_Method != 3 || measured[2])) {
        status = CString(CLoadStr(IDS_NO_SOLUTION));
    }
    SetDlgItemText(IDC_STATUS, status);
    const int boxes[2] = {IDC_CHOOSE_A, IDC_CHOOSE_B};
    const int choices[2] = {m_ChoiceA, m_ChoiceB};
    for (int i = 0; i < 2; ++i) {
        if (CWnd* box = GetDlgItem(boxes[i]))
            box->ShowWindow(twoCandidates ? SW_SHOW : SW_HIDE);
        CheckDlgButton(boxes[i], choices[i] ? BST_CHECKED : BST_UNCHECKED);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(okEnabled ? TRUE : FALSE);
    // The plot is drawn during painting, so a changed slot, method or choice shows only after a
    // repaint.
    Invalidate();
}

CRect CGPSDlgTiltOffset::GetPlotArea() const
{
    CRect area;
    CWnd* plot = GetSafeHwnd() ? GetDlgItem(IDC_PLOT) : nullptr;
    if (!plot)
        return area;
    // The rectangle comes in screen coordinates and is moved to those of the dialog, in which
    // DrawPlot paints. This works for a hidden control too.
    plot->GetWindowRect(&area);
    ScreenToClient(&area);
    return area;
}

void CGPSDlgTiltOffset::OnPaintContent(CDC* pDC)
{
    DrawPlot(pDC);
}

void CGPSDlgTiltOffset::DrawPlot(CDC* dc)
{
    const CRect area = GetPlotArea();
    if (!dc || area.IsRectEmpty())
        return;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush fill(RGB(0, 0, 0));
    // The previous pen and brush are kept so that they can be selected back at the end, before the
    // local ones are destroyed.
    CPen* oldPen = dc->SelectObject(&black);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(area.left, area.top, area.right, area.bottom);

    // North arrow in the top right corner.
    const int a = static_cast<int>(0.15 * std::min(area.Width(), area.Height()));
    // In an area of 300 by 200, a is 30 and q is 7: the tip lies 30 left of the right edge and 7
    // below the top, and the base is 30 lower and 14 wide.
    const int q = a / 4;
    const POINT arrow[3] = {{area.right - a, area.top + q},
                            {area.right - a - q, area.top + q + a},
                            {area.right - a + q, area.top + q + a}};
    dc->SelectObject(&fill);
    dc->Polygon(arrow, 3);
    // Back to the hollow brush, or the ellipses below would be filled black and hide each other.
    dc->SelectStockObject(NULL_BRUSH);

    Extent extent;
    if (GetExtent(extent) == 1) {
        m_Plot = FitPlot(extent, area);
        int measured[kSlots];
        MeasuredFlags(measured);
        for (int i = 0; i < kSlots; ++i) {
            if (!measured[i])
                continue;
            const Circle c = GetSlotCircle(i);
            const CPoint centre = m_Plot.ToScreen(c.east, c.north);
            // The radius uses scaleX because scaleY is negative; the two have the same size.
            const int r = static_cast<int>(std::lround(c.radius * m_Plot.scaleX));
            CPen pen(PS_SOLID, 1, kSlotColours[i]);
            dc->SelectObject(&pen);
            dc->Ellipse(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
            // The slot's pen is destroyed at the end of this pass and must not be selected in the
            // device context then.
            dc->SelectObject(&black);
        }
        Solution solution;
        if (Solve(solution) == 1) {
            const CPoint points[2] = {m_Plot.ToScreen(solution.eastA, solution.northA),
                                      m_Plot.ToScreen(solution.eastB, solution.northB)};
            // With a single solution the B coordinates carry no result, so only the first point is
            // drawn, and without a letter.
            const int count = solution.count == 2 ? 2 : 1;
            LOGFONT logFont{};
            CFont font;
            CFont* oldFont = nullptr;
            // Uses a copy of the dialog's own font. If any step fails, oldFont stays null and the
            // device context's present font serves.
            if (CFont* own = GetFont(); own && own->GetLogFont(&logFont) && font.CreateFontIndirect(&logFont))
                oldFont = dc->SelectObject(&font);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(RGB(0, 0, 0));
            for (int i = 0; i < count; ++i) {
                const CPoint& p = points[i];
                dc->FillSolidRect(CRect(p.x - kMarkHalf, p.y - kMarkHalf, p.x + kMarkHalf, p.y + kMarkHalf),
                                  RGB(0, 0, 0));
                if (count == 2) {
                    // The label's box reaches 20 above and below the mark, so vertical centring
                    // puts the letter level with it.
                    CRect label(p.x + kLabelGap, p.y - 20, p.x + kLabelGap + 40, p.y + 20);
                    dc->DrawText(i == 0 ? L"A" : L"B", -1, &label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
                }
            }
            // The font is local to this block and has to leave the device context before it is
            // destroyed.
            if (oldFont)
                dc->SelectObject(oldFont);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
