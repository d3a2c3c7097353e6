/*
 * Runs the dialog that collects a boundary as a list of records, shows its area and perimeter, and
 * solves for moved ends that give a target area. Segments come in through AddSegment, area_adjust
 * computes on m_Boundary, and the outcome is kept in m_Area, m_Perimeter, m_Result1 and m_Result2.
 * m_AreaComputed and m_ResultValid tell whether those values count, and UpdateDisplay enables the
 * solve and store controls by them. Adding or removing a segment, or changing the target, its
 * unit, the fixed end or the method, drops a solved result through InvalidateResult. DrawBoundary
 * rebuilds the map's lines and markers from the same members.
 */
#include "AreaCalcDlg.h"

#include "CogoServices.h"
#include "Dc.h"
#include "DlgEditPnts.h"
#include "Figures.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kPromptSound = 4;
constexpr int kIconOk = 594, kIconOkDisabled = 628;
constexpr UINT kKindAngle = 256, kKindDirection = 258;
constexpr int kStoreComputed = 2;
constexpr double kSamePosition = 1e-6;
// The row is the legacy bitmap flag (0 or 1); the column is 0 for the first vertex and 1 for the
// last. kResultBitmap is indexed by the same flag.
constexpr int kEndBitmaps[2][2] = {{2742, 2743}, {3186, 3187}};
constexpr int kResultBitmap[2] = {1443, 3176};
// Units of the target combo (text ids from IDS_UNIT_FIRST on).
constexpr int kTargetUnits[6] = {18, 17, 14, 13, 16, 15};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// Null when there is no application object, so callers test the result and fall back to a default
// or an empty text.
CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Called from the constructor's initialiser, so the orientation is read when the dialog object is
// made, not each time it is shown.
UINT TemplateForScreen()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape() ? CAreaCalcDlg::IDD_LANDSCAPE : CAreaCalcDlg::IDD;
}

// Compares the plan position only; height and id play no part. Each axis must differ by less than
// 0.000001: a gap of 0.0000005 in x still matches, one of 0.000002 does not.
bool SamePosition(const Pnt& a, const Pnt& b)
{
    return std::fabs(a.y - b.y) < kSamePosition && std::fabs(a.x - b.x) < kSamePosition;
}

} // namespace

// IDC_STORE (hinge method) and IDC_STORE_A (direction method) share a handler because both store
// m_Result1; only IDC_STORE_B stores m_Result2. The unit and fixed-end combos share
// OnSelectionChange in the same way.
BEGIN_MESSAGE_MAP(CAreaCalcDlg, CKWDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(CAreaCalcDlg::IDC_AREA_PAGE, &CAreaCalcDlg::OnAreaPage)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_ADJUST_PAGE, &CAreaCalcDlg::OnAdjustPage)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_HINGE, &CAreaCalcDlg::OnHingeMethod)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_DIRECTION_METHOD, &CAreaCalcDlg::OnDirectionMethod)
    ON_EN_KILLFOCUS(CAreaCalcDlg::IDC_TARGET, &CAreaCalcDlg::OnTargetEntered)
    ON_EN_KILLFOCUS(CAreaCalcDlg::IDC_DIRECTION, &CAreaCalcDlg::OnDirectionEntered)
    ON_CBN_SELCHANGE(CAreaCalcDlg::IDC_TARGET_UNIT, &CAreaCalcDlg::OnSelectionChange)
    ON_CBN_SELCHANGE(CAreaCalcDlg::IDC_FIXED_END, &CAreaCalcDlg::OnSelectionChange)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_SOLVE, &CAreaCalcDlg::OnSolveClicked)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_STORE, &CAreaCalcDlg::OnStore1Clicked)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_STORE_A, &CAreaCalcDlg::OnStore1Clicked)
    ON_BN_CLICKED(CAreaCalcDlg::IDC_STORE_B, &CAreaCalcDlg::OnStore2Clicked)
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CAreaCalcDlg::OnMapView)
END_MESSAGE_MAP()

CAreaCalcDlg::CAreaCalcDlg(CWnd* parent) : CKWDialog(TemplateForScreen(), parent) {}

CAreaCalcDlg::~CAreaCalcDlg() = default;

// ---- The boundary ---------------------------------------------------------------------

void CAreaCalcDlg::AddSegment(const Pnt* start, const Pnt* end, const Pnt* middle, int kind)
{
    if (!start)
        return;
    // Works on copies, because the two ends may be swapped below while the caller's points must
    // stay as they are.
    Pnt s = *start;
    Pnt e = end ? *end : Pnt();
    // A segment that touches the last vertex replaces it, so the shared point is not listed twice.
    // With A, B stored, a line C-B is turned to B-C, the old B is popped and the list becomes A,
    // B, C. If neither end matches, both ends are appended and the area walk takes the gap as a
    // straight segment.
    if (end && !m_Boundary.empty()) {
        const Pnt& last = m_Boundary.back().point;
        if (SamePosition(last, s)) {
            m_Boundary.pop_back();
        } else if (SamePosition(last, e)) {
            // Continues from the last vertex: added reversed.
            std::swap(s, e);
            m_Boundary.pop_back();
        }
    }
    if (middle) {
        // An arc takes three records: start, middle, end, with the kind on the middle one only.
        // The kind needs no change when the ends were swapped, as the shorter or longer way about
        // a centre is the same arc from either end.
        m_Boundary.push_back({s, 0});
        m_Boundary.push_back({*middle, kind});
        m_Boundary.push_back({e, 0});
    } else if (end) {
        m_Boundary.push_back({s, kind});
        m_Boundary.push_back({e, kind});
    } else {
        m_Boundary.push_back({s, kind});
    }
    DrawBoundary(0);
    InvalidateResult();
}

// Removes the last vertex together with the segment that led to it. For A, centre, B the first pop
// takes B and the second the centre, leaving A; without the second pop the list would end on a
// middle record that belongs to no arc.
void CAreaCalcDlg::RemoveLast()
{
    if (m_Boundary.empty())
        return;
    m_Boundary.pop_back();
    if (!m_Boundary.empty() && m_Boundary.back().kind >= 1 && m_Boundary.back().kind <= 3)
        m_Boundary.pop_back();
    DrawBoundary(0);
    InvalidateResult();
}

// Swaps the ends of the last segment in place. For a straight these are the last two records; for
// an arc they are the third last and the last, and the middle record keeps its place between them:
// S, centre, E becomes E, centre, S.
void CAreaCalcDlg::ReverseLast()
{
    const std::size_t n = m_Boundary.size();
    if (n < 2)
        return;
    if (m_Boundary[n - 2].kind == 0 || n < 3)
        std::swap(m_Boundary[n - 2], m_Boundary[n - 1]);
    else
        std::swap(m_Boundary[n - 3], m_Boundary[n - 1]);
    DrawBoundary(0);
}

// Empties the list but does not touch the map; a caller that wants the old lines gone calls
// DrawBoundary afterwards, as OnOK does.
void CAreaCalcDlg::ClearBoundary()
{
    m_Boundary.clear();
    InvalidateResult();
}

// A quiet call only returns the area and leaves members and controls alone. Otherwise the values
// are stored, and m_AreaComputed is set to 0 on failure, for instance with fewer than two records.
// The end combo is refilled as well, which puts its selection back on the first entry.
double CAreaCalcDlg::ComputeArea(bool quiet)
{
    double area = 0.0, perimeter = 0.0;
    const int ok = area_adjust::ComputeArea(m_Boundary, &area, &perimeter);
    if (quiet)
        return ok ? area : 0.0;
    m_Area = ok ? area : 0.0;
    m_Perimeter = ok ? perimeter : 0.0;
    m_AreaComputed = ok ? 1 : 0;
    RefillEndCombo();
    UpdateDisplay();
    return m_Area;
}

// Clears only the flag. The points in m_Result1 and m_Result2 stay but must not be used while it
// is 0; UpdateDisplay then disables the store buttons.
void CAreaCalcDlg::InvalidateResult()
{
    m_ResultValid = 0;
    UpdateDisplay();
}

// ---- Display ------------------------------------------------------------------------

int CAreaCalcDlg::AreaCalcUnit() const
{
    // Gives the unit that matches the records' own length unit, which is the unit the computed
    // area is in. The codes returned start a pair: UpdateDisplay shows the code itself in the
    // first area field and the next one in the second, so 13 goes with 14, 15 with 16 and 17 with
    // 18.
    CSurveyUtility* util = Util();
    const int base = CSurveyUtilityBase::GetUnitLenBase(util ? util->GetUnitLen(0) : 1);
    return base == 2 ? 15 : base == 4 ? 17 : 13;
}

void CAreaCalcDlg::RefillEndCombo()
{
    if (!m_EndCombo.GetSafeHwnd())
        return;
    // While m_Writing is set, the edit and combo handlers return at once, so text written by the
    // dialog is not taken for user input. It is a plain flag, not a counter: a routine that sets
    // it must not call another one that does, since the inner one would clear it early.
    m_Writing = 1;
    m_EndCombo.ResetContent();
    if (m_AreaComputed && !m_Boundary.empty()) {
        CString first, last;
        first.Format(Text(IDS_FIX_FIRST).GetString(), m_Boundary.front().point.GetIdTxt().GetString());
        last.Format(Text(IDS_FIX_LAST).GetString(), m_Boundary.back().point.GetIdTxt().GetString());
        // The item data are the fixedEnd values SolveHinged expects: 0 keeps the first vertex and
        // moves the last, 1 the reverse.
        m_EndCombo.AddStringWithData(first, 0);
        m_EndCombo.AddStringWithData(last, 1);
        m_EndCombo.SetCurSel(0);
    }
    m_Writing = 0;
}

// Writes the members into the controls, replacing whatever text the fields hold. Input that has
// not yet been read into a member is lost here, which is why OnSolve reads the target field before
// it gets this far.
void CAreaCalcDlg::UpdateDisplay()
{
    if (!GetSafeHwnd())
        return;
    m_Writing = 1;
    CSurveyUtility* util = Util();
    m_AreaPage.SetCheck(m_Page == 0 ? 1 : 0);
    m_AdjustPage.SetCheck(m_Page == 1 ? 1 : 0);
    CheckDlgButton(IDC_HINGE, m_Method == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DIRECTION_METHOD, m_Method == 1 ? BST_CHECKED : BST_UNCHECKED);
    CString target;
    target.Format(L"%.6f", m_Target);
    SetDlgItemText(IDC_TARGET, target);
    SetDlgItemText(IDC_DIRECTION, util ? util->FormatAngle(m_Direction, 1, 0, 0, -1) : CString());
    if (m_AreaComputed && util) {
        const int computed = AreaCalcUnit();
        const int first = computed;
        SetDlgItemText(IDC_AREA1, util->FormatArea(m_Area, computed, first));
        SetDlgItemText(IDC_AREA2, util->FormatArea(m_Area, computed, first + 1));
        SetDlgItemText(IDC_PERIMETER, util->FormatDistance(m_Perimeter, DistanceFormat{}));
    } else {
        SetDlgItemText(IDC_AREA1, Text(IDS_NO_AREA));
        SetDlgItemText(IDC_AREA2, L"");
        SetDlgItemText(IDC_PERIMETER, Text(IDS_NO_PERIMETER));
    }
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_FIXED_END, m_AreaComputed != 0);
    // The adjustment moves the ends of an open boundary: three records at least.
    enable(IDC_SOLVE, m_AreaComputed != 0 && Count() >= 3);
    enable(IDC_STORE, m_ResultValid != 0);
    enable(IDC_STORE_A, m_ResultValid != 0);
    enable(IDC_STORE_B, m_ResultValid != 0);
    m_Writing = 0;
    // Showing and hiding the page's controls is left to the next paint, so several updates in a
    // row cost one layout.
    m_nLayoutPending = 1;
    Invalidate();
}

void CAreaCalcDlg::LayoutPage()
{
    static const int areaIds[] = {IDC_AREA1, IDC_AREA2, IDC_PERIMETER, IDC_AREA1_LABEL, IDC_AREA2_LABEL,
                                  IDC_PERIMETER_LABEL};
    static const int adjustIds[] = {IDC_METHOD_LABEL, IDC_HINGE, IDC_DIRECTION_METHOD, IDC_TARGET_LABEL, IDC_TARGET,
                                    IDC_TARGET_UNIT, IDC_SOLVE};
    static const int hingeIds[] = {IDC_FIXED_END_LABEL, IDC_FIXED_END, IDC_STORE};
    static const int directionIds[] = {IDC_DIRECTION_LABEL, IDC_DIRECTION, IDC_STORE_A, IDC_STORE_B};
    // Hides or shows a group by control id and skips ids that have no window in the template in
    // use.
    auto show = [this](const int* ids, std::size_t count, bool on) {
        for (std::size_t i = 0; i < count; ++i)
            if (CWnd* w = GetDlgItem(ids[i]))
                w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    // The header strip and the bottom buttons.
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    show(areaIds, std::size(areaIds), m_Page == 0);
    show(adjustIds, std::size(adjustIds), m_Page == 1);
    // The hinge and direction groups need both their page and their method, so at most one of them
    // is visible.
    show(hingeIds, std::size(hingeIds), m_Page == 1 && m_Method == 0);
    show(directionIds, std::size(directionIds), m_Page == 1 && m_Method == 1);
    m_nLayoutPending = 0;
}

void CAreaCalcDlg::OnPaint()
{
    // The paint context is made before the layout. A repaint caused by showing or hiding controls
    // therefore comes as a later paint message, which finds m_nLayoutPending already cleared and
    // does not lay out again.
    CPaintDC dc(this);
    if (m_nLayoutPending)
        LayoutPage();
    OnPaintContent(&dc);
}

// ---- Life cycle ------------------------------------------------------------------------

BOOL CAreaCalcDlg::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(4);
    SetOkButton(Text(IDS_BOUNDARY));
    SetThirdButton(Text(IDS_MAP_VIEW), kMapViewIcon, kMapViewIconDisabled);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"area.htm");
    CKWDialog::OnInitDialog();
    m_AreaPage.Initialize(this, IDC_AREA_PAGE, 0, Text(IDS_AREA_PAGE), 1, 16, 1);
    m_AdjustPage.Initialize(this, IDC_ADJUST_PAGE, 0, Text(IDS_ADJUST_PAGE), 1, 16, 1);
    m_Solve.Initialize(this, IDC_SOLVE, 0, Text(IDS_SOLVE), 0, 16, 1);
    m_Store.Initialize(this, IDC_STORE, 0, Text(IDS_STORE), 0, 16, 1);
    m_StoreA.Initialize(this, IDC_STORE_A, 0, Text(IDS_STORE_A), 0, 16, 1);
    m_StoreB.Initialize(this, IDC_STORE_B, 0, Text(IDS_STORE_B), 0, 16, 1);
    // The controls must be subclassed before Init and before strings are added, because these
    // members have no window until then.
    m_EditTarget.SubclassDlgItem(IDC_TARGET, this);
    m_EditDirection.SubclassDlgItem(IDC_DIRECTION, this);
    m_UnitCombo.SubclassDlgItem(IDC_TARGET_UNIT, this);
    m_EndCombo.SubclassDlgItem(IDC_FIXED_END, this);
    m_EditTarget.Init(kKindAngle, this);
    m_EditDirection.Init(kKindDirection, this);
    // Text and unit code are paired by position: entry 3 gets the text IDS_UNIT_FIRST + 3 and the
    // code 13. A change of order in kTargetUnits needs the same change in the string ids.
    for (int i = 0; i < 6; ++i)
        m_UnitCombo.AddStringWithData(Text(IDS_UNIT_FIRST + static_cast<UINT>(i)), kTargetUnits[i]);
    CSurveyUtility* util = Util();
    m_UnitCombo.SelectByDataOrFirst(util ? util->GetUnitArea() : 13);
    // Read back from the combo rather than taken from the utility, so that the member agrees with
    // the entry actually selected.
    m_TargetUnit = static_cast<int>(m_UnitCombo.GetSelectedData());
    // Creating the window starts with no boundary, so segments added before this point are
    // dropped. The computation on the empty list then fails on purpose: it sets m_AreaComputed to
    // 0, empties the end combo and shows the "no area" texts.
    m_Boundary.clear();
    m_ResultValid = 0;
    ComputeArea(false);
    return TRUE;
}

// Goes to the map to pick a boundary instead of accepting the dialog. Choice 1 in the prompt drops
// the old records; with any other answer they stay and new segments are added to them. The redraw
// comes after the question so that the map shows the list as it now is.
void CAreaCalcDlg::OnOK()
{
    if (!m_Boundary.empty()) {
        CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(Text(IDS_NEW_BOUNDARY), 1, L"", nullptr, nullptr) == 1)
            ClearBoundary();
    }
    DrawBoundary(0);
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowAreaToolbar(1);
    HideModeless();
}

void CAreaCalcDlg::OnCancel()
{
    // Takes the lines and markers off the map but keeps the records in m_Boundary.
    DrawBoundary(1);
    HideModeless();
    CVLBaseApp* app = App();
    // The command is posted, not sent, so the frame handles it after this handler has returned.
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr; frame && frame->GetSafeHwnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

// Unlike OnCancel, leaves the drawn boundary on the map, since the user goes there to look at it.
// The bar is given this dialog as its second argument.
void CAreaCalcDlg::OnMapView()
{
    HideModeless();
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(1, this);
}

// ---- Controls --------------------------------------------------------------------------

void CAreaCalcDlg::SetPage(int page)
{
    // Any value other than 1 selects the area page. The map is redrawn because its content depends
    // on the page: the closing line belongs to page 0, the solved line and its markers to page 1.
    m_Page = page == 1 ? 1 : 0;
    DrawBoundary(0);
    UpdateDisplay();
}

void CAreaCalcDlg::SetMethod(int method)
{
    // A result cannot be carried over to the other method: m_Result2 is the unmoved hinge vertex
    // in one and the moved end B in the other.
    m_Method = method == 1 ? 1 : 0;
    InvalidateResult();
}

void CAreaCalcDlg::OnAreaPage()
{
    SetPage(0);
}

void CAreaCalcDlg::OnAdjustPage()
{
    SetPage(1);
}

void CAreaCalcDlg::OnHingeMethod()
{
    SetMethod(0);
}

void CAreaCalcDlg::OnDirectionMethod()
{
    SetMethod(1);
}

void CAreaCalcDlg::OnTargetEntered()
{
    if (m_Writing)
        return;
    CString text;
    GetDlgItemText(IDC_TARGET, text);
    CSurveyUtility* util = Util();
    double target = util ? util->ParseNumber(text) : 0.0;
    if (!std::isfinite(target))
        target = 0.0;
    // Leaving the field as it was (a prompt taking the focus) keeps a result.
    if (target == m_Target)
        return;
    m_Target = target;
    InvalidateResult();
}

void CAreaCalcDlg::OnDirectionEntered()
{
    if (m_Writing)
        return;
    CSurveyUtility* util = Util();
    // In return modes 0 and 1 the edit control supplies the value itself. In other modes the text
    // is parsed, and a result that is not finite becomes 0. UpdateDisplay then rewrites the field
    // in the standard angle format.
    if (m_EditDirection.GetReturnMode() == 0 || m_EditDirection.GetReturnMode() == 1) {
        m_Direction = m_EditDirection.GetReturnValue();
    } else if (util) {
        CString text;
        GetDlgItemText(IDC_DIRECTION, text);
        const double direction = util->ParseDirectionEntry(text, 0, 0, 1, nullptr, 1, 1, 0);
        m_Direction = std::isfinite(direction) ? direction : 0.0;
    }
    UpdateDisplay();
}

void CAreaCalcDlg::OnSelectionChange()
{
    if (m_Writing)
        return;
    // Changing the unit does not convert the target: a typed 2 stays 2 and is read in the new unit
    // at the next solve. A value of 0 or less is ignored and the former unit kept. The fixed end
    // is not stored here; OnSolve reads it from its combo.
    const long unit = m_UnitCombo.GetSelectedData();
    if (unit > 0)
        m_TargetUnit = static_cast<int>(unit);
    InvalidateResult();
}

void CAreaCalcDlg::OnSolveClicked()
{
    OnSolve();
}

void CAreaCalcDlg::OnStore1Clicked()
{
    OnStoreResult1();
}

void CAreaCalcDlg::OnStore2Clicked()
{
    OnStoreResult2();
}

void CAreaCalcDlg::Notice(UINT text, const CString& details)
{
    CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
    CString message = Text(text);
    if (!details.IsEmpty())
        message += L"\r\n" + details;
    prompt.ShowSingleButton(message, L"", nullptr, kIconOk, kIconOkDisabled);
}

CString CAreaCalcDlg::PlacedAt(const CString& marker, const Pnt& point)
{
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    // The utility holds the point between calls: SetCoordValue must come first, as GetCoordValue
    // takes no point and reads the one set last.
    util->SetCoordValue(point);
    CString line;
    // The joined marker text is a temporary that lives until Format returns. Keeping its GetString
    // pointer in a variable before the call would leave it pointing at freed text.
    line.Format(L"%s%s %s  %s %s", marker.IsEmpty() ? L"" : (marker + L": ").GetString(),
                util->GetCoordLabel(0, 1, 1).GetString(), util->GetCoordValue(0).GetString(),
                util->GetCoordLabel(1, 1, 1).GetString(), util->GetCoordValue(1).GetString());
    return line;
}

void CAreaCalcDlg::OnSolve()
{
    CSurveyUtility* util = Util();
    // The target as the field shows it (a tap on Solve may come before the
    // field has been left).
    if (util && GetSafeHwnd()) {
        CString text;
        GetDlgItemText(IDC_TARGET, text);
        // Text that does not give a finite number leaves the former target in force, whereas
        // OnTargetEntered turns it into 0.
        const double typed = util->ParseNumber(text);
        if (std::isfinite(typed))
            m_Target = typed;
    }
    // The solver compares plain numbers, so the target is brought into the unit of the area
    // computed from the records. Its tolerance of 0.5 applies in that unit: for a target of 5000,
    // a best area of 4999.6 is accepted and 4999.4 is refused.
    const double target =
        util ? util->ConvertArea(m_Target, m_TargetUnit ? m_TargetUnit : util->GetUnitArea(), AreaCalcUnit()) : m_Target;
    area_adjust::Result result;
    // A boundary of fewer than three records has no ends to move.
    if (m_AreaComputed && Count() >= 3) {
        if (m_Method == 0) {
            const long end = m_EndCombo.GetSafeHwnd() ? m_EndCombo.GetSelectedData() : 0;
            result = area_adjust::SolveHinged(m_Boundary, target, end == 1 ? 1 : 0);
        } else {
            result = area_adjust::SolveDirection(m_Boundary, target, m_Direction);
        }
    }
    // The flag and the points are set before the redraw, because DrawBoundary and UpdateDisplay
    // read them. After a failure the older points remain in the members, but the flag keeps them
    // from being drawn or stored.
    m_ResultValid = result.valid;
    if (result.valid) {
        m_Result1 = result.first;
        m_Result2 = result.second;
    }
    DrawBoundary(0);
    UpdateDisplay();
    // A solution says where the moved ends went.
    if (m_Method == 0)
        Notice(result.valid ? IDS_HINGE_SOLVED : IDS_HINGE_FAILED,
               result.valid ? PlacedAt(CString(), result.first) : CString());
    else
        Notice(result.valid ? IDS_DIRECTION_SOLVED : IDS_DIRECTION_FAILED,
               result.valid ? PlacedAt(Text(IDS_A_MARKER), result.first) + L"\r\n" +
                                  PlacedAt(Text(IDS_B_MARKER), result.second)
                            : CString());
}

void CAreaCalcDlg::StoreResult(const Pnt& result)
{
    if (!m_ResultValid)
        return;
    // StorePoint takes a pointer to a point it may change, so it gets a copy and the solved result
    // stays as it was. The raw record is written from that copy, and only when StorePoint returned
    // 1.
    Pnt point = result;
    CDlgEditPnts dialog(nullptr);
    if (dialog.StorePoint(&point, kStoreComputed, nullptr, nullptr, L"") != 1)
        return;
    CVLBaseApp* app = App();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteStorePoint(point);
}

void CAreaCalcDlg::OnStoreResult1()
{
    StoreResult(m_Result1);
}

// The button for this is shown only with the direction method, where m_Result2 is the moved end B.
void CAreaCalcDlg::OnStoreResult2()
{
    StoreResult(m_Result2);
}

// ---- Map ---------------------------------------------------------------------------------

void CAreaCalcDlg::DrawBoundary(int clearOnly)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    // Everything drawn earlier is removed first, so each call draws the whole picture anew and
    // repeated calls do not pile up lines.
    model->ClearConstructionLines(0);
    model->ClearMarkers(0);
    model->ClearMarkers(1);
    if (!clearOnly && !m_Boundary.empty()) {
        const int legacy = CogoServices::Get().UsesLegacyBitmaps() ? 1 : 0;
        const std::size_t n = m_Boundary.size();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const structAreaRec& r = m_Boundary[i];
            const structAreaRec& next = m_Boundary[i + 1];
            // A segment is drawn from its start vertex only; middle records are passed over. For
            // A, centre, B, C the arc A-B is drawn at index 0, index 1 is skipped and the line B-C
            // is drawn at index 2. An arc whose end record is not there is left out.
            if (r.kind != 0)
                continue;
            if (next.kind == 0) {
                model->InsertConstructionLine(r.point, next.point, 1, 1, 0);
            } else if (i + 2 < n) {
                const Pnt& end = m_Boundary[i + 2].point;
                if (next.kind == 3) {
                    model->InsertConstructionCurve(r.point, next.point, end, 0, 1, 1, 0);
                } else {
                    // The record tells only the shorter or longer way round, while the map needs a
                    // turning sense, so it is worked out from the three points and the kind.
                    const int ccw = CFigures::IsArcCounterClockwise(r.point, next.point, end, next.kind == 2 ? 1 : 0);
                    model->InsertConstructionArc(r.point, next.point, end, ccw, 1, 1, 0);
                }
            }
        }
        // Shows the straight line that ComputeArea adds to close the figure. It is left out on the
        // adjust page, where the line between the two result points takes its place once there is
        // a solution.
        if (m_Page == 0 && n >= 2)
            model->InsertConstructionLine(m_Boundary.back().point, m_Boundary.front().point, 1, 1, 0);
        model->InsertMarker(m_Boundary.front().point, static_cast<UINT>(kEndBitmaps[legacy][0]), 0, 0,
                            Text(IDS_FIRST_MARKER));
        if (n >= 2)
            model->InsertMarker(m_Boundary.back().point, static_cast<UINT>(kEndBitmaps[legacy][1]), 0, 0,
                                Text(IDS_LAST_MARKER));
        if (m_Page == 1 && m_ResultValid) {
            const UINT bitmap = static_cast<UINT>(kResultBitmap[legacy]);
            model->InsertConstructionLine(m_Result1, m_Result2, 5, 1, 1);
            if (m_Method == 0) {
                model->InsertMarker(m_Result1, bitmap, 1, 0, Text(IDS_NEW_MARKER));
            } else {
                model->InsertMarker(m_Result1, bitmap, 1, 0, Text(IDS_A_MARKER));
                model->InsertMarker(m_Result2, bitmap, 1, 0, Text(IDS_B_MARKER));
            }
        }
    }
    // The view is updated after a mere clearing too, or the removed lines would stay on screen.
    // The application pointer needs no test here, as a model was obtained through it.
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}
