/*
 * Collects the shots of four line measuring modes slot by slot, shows them in a grid and turns a
 * full set into one stored point with its raw comments. CLineModeDlg holds the slots, the grid and
 * the store sequence, while a Spec and virtual hooks supply what differs between modes. SetShot
 * puts a shot into slot m_Next, FillGrid shows it, and OnStore calls ComputePoint and
 * WriteComments before it empties the slots. Three modes advance m_Next in FillGrid and so need
 * one fill after each SetShot; the perpendicular point advances it in SetShot instead.
 */
#include "LineModeDlg.h"

#include "Btn.h"
#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Orientate.h"
#include "PointsServices.h"
#include "SetupDialogServices.h"
#include "SetupDlgSupport.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

using namespace setupdlg;

namespace {

constexpr int kThreeButtons = 4;
constexpr int kStored = 1;
constexpr int kStoreFlags = 1;
constexpr int kInstrumentHeightKind = 4;
constexpr int kMarkerKind = 1;
constexpr UINT kMarkerImage = 521;
constexpr UINT kMarkerImageLegacy = 3175;
// Tags the construction lines drawn here, so that OnInitDialog clears the same group that
// DrawLinePoints fills.
constexpr int kLineId = 1;
constexpr int kLineColour = 5;
constexpr int kDashed = 0;
constexpr int kEditLimit = 256;
constexpr int kPickIcon = 633;
constexpr int kColumnPadding = 12;
// The bar's measurement kinds of the line angle offset's next shot.
constexpr int kWithDistance = 24;
constexpr int kAnglesOnly = 17;
// Texts of the distance offset's sign buttons (+1, -1) and of the
// perpendicular point's raw labels and pick button.
constexpr UINT kSignLabels[3][2] = {{22817, 22818}, {22819, 22820}, {22821, 22822}};
constexpr UINT kSignButtonLabels[3] = {22806, 22807, 22808};
constexpr UINT kOffsetComments[3] = {22827, 22828, 22829};
constexpr UINT kPerpSlotLabel = 22949;
constexpr UINT kPerpThirdLabel = 22950;
constexpr UINT kPerpPickLabel = 22934;
// The distance offset's message when no station is set up.
constexpr UINT kNoStationMessage = 62875;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Compares exactly with the unset mark, so a measured 0.0 counts as a value.
bool Set(double value)
{
    return value != Pnt::kUnset;
}

// Falls back to the portrait template when there is no application object.
UINT TemplateFor(UINT portrait, UINT landscape)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? landscape : portrait;
}

} // namespace

// ---- The shared page ---------------------------------------------------------------------

CLineModeDlg::CLineModeDlg(const Spec& spec, CWnd* parent)
    : CKWDialog(TemplateFor(spec.portraitTemplate, spec.landscapeTemplate), parent),
      m_Spec(spec),
      m_Grid(std::make_unique<CGridCtrl>())
{
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

// Defined here because the header only forward-declares CGridCtrl, and unique_ptr needs the
// complete type to delete it.
CLineModeDlg::~CLineModeDlg() = default;

bool CLineModeDlg::IsComplete(int slot) const
{
    return Set(m_Shots[slot].m_SlopeDist);
}

// Handles three cases: a reset, a missing shot and a new shot. In the modes that advance on a
// fill, a missing shot takes m_Next from 1 to 0 and the next FillGrid returns it to 1; from 0 it
// goes to -1 and comes back to 0.
void CLineModeDlg::SetShot(const Shot* shot, int reset)
{
    if (reset) {
        m_Next = m_Spec.nextAfterReset;
        for (int i = 0; i < m_Spec.slots; ++i) {
            ClearSlot(m_Shots[i]);
            m_Points[i].InitPnt();
        }
        OnReset();
        return;
    }
    if (!shot) {
        if (!AdvancesOnShot())
            --m_Next;
        return;
    }
    // A shot arriving with the next slot outside the slots (only after a
    // reset, before the first grid fill) goes to the first slot.
    if (m_Next < 0 || m_Next >= m_Spec.slots)
        m_Next = 0;
    const int slot = m_Next;
    m_Shots[slot] = *shot;
    // A shot without both angles is not kept. The mode that advances on a shot also demands a
    // distance, and returning here leaves its m_Next on the same slot for another try.
    if (!Set(shot->m_HzAngle) || !Set(shot->m_VAngle) || (AdvancesOnShot() && !Set(shot->m_SlopeDist))) {
        ClearBadShot(m_Shots[slot]);
        return;
    }
    if (AdvancesOnShot())
        m_Points[slot].InitPnt();
    T2* t2 = Driver();
    // Skipped for a slot that has no distance to compute a point from, such as the angle offset's
    // third sight.
    if (ComputesPoint(slot) && t2)
        t2->ComputeObservedPoint(*shot, &m_Points[slot], 0, nullptr);
    // Kept per slot when the shot arrives, so a height changed between shots does not alter the
    // slots already taken. Without a driver it is 0.
    m_InstrumentHeights[slot] = t2 ? ProjectFromMetres(t2->GetTargetHeight(kInstrumentHeightKind)) : 0.0;
    if (AdvancesOnShot())
        m_Next = (slot + 1) % m_Spec.slots;
}

BOOL CLineModeDlg::OnInitDialog()
{
    SetTitle(Text(m_Spec.title));
    SetButtonMode(kThreeButtons);
    SetOkButton(Text(m_Spec.okLabel));
    SetThirdButton(Text(m_Spec.storeLabel));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(m_Spec.helpPage);
    CKWDialog::OnInitDialog();

    CGridCtrl& grid = *m_Grid;
    grid.ShowWindow(SW_SHOW);
    grid.SetEditable(FALSE);
    // Row 0 holds the headers, so slot s is shown in row s + 1 throughout this class.
    grid.SetRowCount(m_Spec.slots + 1);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    // The header texts must have consecutive ids: with firstHeader 22667 the six columns use 22667
    // to 22672.
    for (int c = 0; c < kColumns; ++c)
        grid.SetItemText(0, c, Text(m_Spec.firstHeader + static_cast<UINT>(c)));
    for (int slot = 0; slot < m_Spec.slots; ++slot)
        grid.SetItemText(slot + 1, 0, Text(m_Spec.rowLabels[slot]));
    // Has to come before FillGrid, because the overrides of FillGrid write into the controls set
    // up here.
    InitExtraControls();
    FillGrid();
    grid.ExpandRowsToFit();
    if (NDCView* view = MapView())
        view->SetHudText(L"", 0);
    // Removes what DrawLinePoints drew when the page last closed. The slots still hold the points,
    // so OnOK can draw them again without doubling them.
    if (NDCModel* model = GetVLBaseApp() ? GetVLBaseApp()->GetNDCModel() : nullptr) {
        model->ClearConstructionLines(kLineId);
        model->ClearMarkers(kMarkerKind);
    }
    return TRUE;
}

// More than a repaint: in the modes that advance on a fill, each call also moves m_Next on by one.
// Code that only needs to refresh other controls must not call it, or the next shot lands in the
// wrong slot.
void CLineModeDlg::FillGrid()
{
    CGridCtrl& grid = *m_Grid;
    int complete = 0;
    for (int slot = 0; slot < m_Spec.slots; ++slot) {
        const Shot& shot = m_Shots[slot];
        // The cells start empty, so a slot that is not shown has its old text wiped from the row.
        CString cells[kColumns - 1];
        if (IsShown(slot)) {
            cells[0] = FormatDirection(shot.m_HzAngle);
            cells[1] = Set(shot.m_VAngle) ? FormatPlainAngle(shot.m_VAngle) : CString();
            // An angles-only sight is shown with a blank distance instead of the unset mark.
            cells[2] = Set(shot.m_SlopeDist) ? FormatLength(shot.m_SlopeDist) : CString();
            cells[3] = FormatLength(shot.m_TargetHeight);
            cells[4] = FormatLength(m_InstrumentHeights[slot]);
        }
        if (IsComplete(slot))
            ++complete;
        for (int c = 1; c < kColumns; ++c)
            grid.SetItemText(slot + 1, c, cells[c - 1]);
    }
    const CHiDpi dpi = AppScaling();
    for (int c = 0; c < kColumns; ++c) {
        grid.AutoSizeColumn(c);
        grid.SetColumnWidth(c, grid.GetColumnWidth(c) + dpi.ScaleX(kColumnPadding));
    }
    // Steps with wrap-around. With three slots, -1 after a reset becomes 0, 0 becomes 1, and 2
    // goes back to 0.
    if (!AdvancesOnShot())
        m_Next = m_Next + 1 >= m_Spec.slots ? 0 : m_Next + 1;
    if (m_Next >= 0 && m_Next < m_Spec.slots)
        grid.SetSelectedRange(m_Next + 1, 0, m_Next + 1, kColumns - 1, TRUE);
    grid.Invalidate();
    // Lets a mode count a slot that was filled without a shot, so it must run before the total
    // decides whether Store is enabled.
    ExtraComplete(complete);
    if (CWnd* store = GetDlgItem(IDC_STORE))
        store->EnableWindow(complete == m_Spec.slots);
}

// The clicked slot is taken again by the next shot, and measuring goes on from there: row 2 sets
// m_Next to 1, and the fill after that shot moves it to 2. No FillGrid is called here, since it
// would step past the chosen slot.
void CLineModeDlg::OnGridClick(int row)
{
    if (row >= 1 && row <= m_Spec.slots)
        m_Next = row - 1;
}

// Line n uses slots 2n and 2n + 1, so the second line of an intersection is slots 2 and 3. A point
// is drawn once its slot has a distance, and the line once both ends have one. The perpendicular
// point's third slot belongs to no pair and is not drawn.
void CLineModeDlg::DrawLinePoints()
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    const UINT image = SetupDialogServices::Get().IsHD_UseLegacyBitmap() ? kMarkerImageLegacy : kMarkerImage;
    for (int line = 0; line < LineCount(); ++line) {
        const int first = line * 2, second = first + 1;
        for (int slot : {first, second})
            if (Set(m_Shots[slot].m_SlopeDist))
                model->InsertMarker(m_Points[slot], image, kMarkerKind, 0);
        if (Set(m_Shots[first].m_SlopeDist) && Set(m_Shots[second].m_SlopeDist))
            model->InsertConstructionLine(m_Points[first], m_Points[second], kLineColour, kDashed, kLineId);
    }
}

// Leaves the slots and m_Next as they are, so the shot that follows goes into the slot whose
// prompt is put on the map.
void CLineModeDlg::OnOK()
{
    CString prompt = Text(m_Spec.promptPrefix);
    if (m_Next >= 0 && m_Next < m_Spec.slots)
        prompt += Text(m_Spec.prompts[m_Next]);
    if (NDCView* view = MapView())
        view->SetHudText(prompt, 0);
    DrawLinePoints();
    CKWDialog::OnOK();
}

// Empties the slots before closing, because the dialog object outlives the page and would show the
// old shots on its next run.
void CLineModeDlg::OnCancel()
{
    SetShot(nullptr, 1);
    CKWDialog::OnCancel();
}

BOOL CLineModeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_GRID) && hdr->code == NM_CLICK) {
        // The cast to the grid's structure is valid only after the control id and the notification
        // code have been checked.
        OnGridClick(reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CLineModeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_STORE && HIWORD(wParam) == BN_CLICKED) {
        OnStore();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// A failed computation or a store dialog that does not store leaves the slots untouched, so the
// surveyor can retake a shot or press Store again.
void CLineModeDlg::OnStore()
{
    Pnt point;
    if (!ComputePoint(point)) {
        // A mode with failure message 0 fails only for want of a station, hence the fallback text.
        ShowMessage(this, Text(m_Spec.failureMessage ? m_Spec.failureMessage : kNoStationMessage));
        return;
    }
    if (TraverseCtrlBase* ctrl = Ctrl())
        point.SetIdTxt(ctrl->GetPointId());
    auto dialog = std::make_unique<CDlgEditPnts>();
    const int result = PointsServices::Get().StorePointWithAveraging(nullptr, dialog.get(), point, kStoreFlags,
                                                                     nullptr, nullptr, L"");
    if (result != kStored)
        return;
    // The comments read the slots, so they must be written before the reset below. They also go
    // ahead of the point's own record. Without a raw file the point stays stored and nothing is
    // recorded.
    if (CTDSRaw* raw = Raw()) {
        raw->WriteCommentString(Text(m_Spec.storeHeader));
        WriteComments(*raw);
        raw->WriteStorePoint(point);
    }
    // The reset and the fill belong together: they blank the grid, disable Store and select the
    // first row for the next point, with the page still open.
    SetShot(nullptr, 1);
    FillGrid();
}

// Heights are written with three decimals and the distance with four. Heights of 1.5 and 2 and a
// distance of 12.34567 give "HI1.500,HR2.000,AR..,ZE..,SD12.3457,--Pnt 1 of Line". The CString
// arguments are cast because Format takes variable arguments and %s needs a plain string pointer.
CString CLineModeDlg::MeasuredComment(CTDSRaw& raw, int slot, const CString& label) const
{
    const Shot& shot = m_Shots[slot];
    CString line;
    line.Format(L"HI%.3f,HR%.3f,AR%s,ZE%s,SD%.4f,--%s", m_InstrumentHeights[slot], shot.m_TargetHeight,
                static_cast<LPCTSTR>(raw.FormatAngle(shot.m_HzAngle, -1)),
                static_cast<LPCTSTR>(raw.FormatAngle(shot.m_VAngle, -1)), shot.m_SlopeDist,
                static_cast<LPCTSTR>(label));
    return line;
}

// Gives null when the controller, the setup or the station is absent, or when the station has no
// defined plan position. Callers must test the result before using it.
const Pnt* CLineModeDlg::StationPoint()
{
    TraverseCtrlBase* ctrl = Ctrl();
    const COrientate* setup = ctrl ? ctrl->GetOrientation() : nullptr;
    const Pnt* station = setup ? setup->GetStationPnt() : nullptr;
    return station && crds_xyDefined(*station) ? station : nullptr;
}

// Turns a circle reading into an azimuth by adding the setup's orientation correction. Without a
// setup the correction is 0.
double CLineModeDlg::SightAzimuth(double reading)
{
    TraverseCtrlBase* ctrl = Ctrl();
    const COrientate* setup = ctrl ? ctrl->GetOrientation() : nullptr;
    return normang(reading + (setup ? setup->GetOrientationCorrection() : 0.0));
}

// ---- Line angle offset -------------------------------------------------------------------

namespace {

// Filled by position, like the three other Specs, so a field added to Spec needs its value at the
// same place in each. The -1 is the slot after a reset, which the first FillGrid moves to 0.
const CLineModeDlg::Spec kAngOffsetSpec = {
    13, CLineAngOffsetDlg::IDD, CLineAngOffsetDlg::IDD_LANDSCAPE, 3, -1, 16670, 22664, 22665,
    L"Line_-_Angle_Offset.htm", 22667, {22673, 22674, 16664, 0}, 22676, {22677, 22678, 16665, 0},
    22680, 22681};

} // namespace

CLineAngOffsetDlg::CLineAngOffsetDlg(CWnd* parent) : CLineModeDlg(kAngOffsetSpec, parent)
{
    // The reset is made in each derived constructor, because a virtual call from the base
    // constructor would not reach this class's ClearSlot.
    SetShot(nullptr, 1);
}

// The third slot is a sight without distance, so its horizontal angle alone makes it complete and
// shown.
bool CLineAngOffsetDlg::IsComplete(int slot) const
{
    return slot == 2 ? Set(m_Shots[slot].m_HzAngle) : Set(m_Shots[slot].m_SlopeDist);
}

// All three values go, not just the distance. A third sight that lacked its vertical angle would
// otherwise keep its horizontal angle and count as complete.
void CLineAngOffsetDlg::ClearBadShot(Shot& shot) const
{
    ClearSlot(shot);
}

void CLineAngOffsetDlg::ClearSlot(Shot& shot) const
{
    shot.m_HzAngle = shot.m_VAngle = shot.m_SlopeDist = Pnt::kUnset;
}

void CLineAngOffsetDlg::OnOK()
{
    // Slot 2 needs only a direction, and the line points need a distance too. The option is set
    // from m_Next, so a row clicked in the grid also gets the right kind of shot.
    if (CT2DialogBar* bar = Bar())
        bar->SetModeOption(m_Spec.barMode, m_Next == 2 ? kAnglesOnly : kWithDistance);
    CLineModeDlg::OnOK();
}

// Works from the two line points and the direction of the third sight as seen from the station.
// Only the horizontal angle of slot 2 is used, since no observed point is computed for that slot.
bool CLineAngOffsetDlg::ComputePoint(Pnt& out)
{
    const Pnt* station = StationPoint();
    if (!station)
        return false;
    return linemode::AngleOffsetPoint(m_Points[0], m_Points[1], *station, SightAzimuth(m_Shots[2].m_HzAngle), out);
}

void CLineAngOffsetDlg::WriteComments(CTDSRaw& raw)
{
    for (int slot = 0; slot < 3; ++slot) {
        const Shot& shot = m_Shots[slot];
        // A slot without a distance is recorded by the shorter line below, which has no SD field,
        // so the unset mark never reaches the raw file as a length.
        if (Set(shot.m_SlopeDist)) {
            CString label;
            label.Format(L"Pnt %d of Line", slot + 1);
            raw.WriteCommentString(MeasuredComment(raw, slot, label));
            continue;
        }
        CString line;
        line.Format(L"HI%.3f,HR%.3f,AR%s,ZE%s,--Angle Offset", m_InstrumentHeights[slot], shot.m_TargetHeight,
                    static_cast<LPCTSTR>(raw.FormatAngle(shot.m_HzAngle, -1)),
                    static_cast<LPCTSTR>(raw.FormatAngle(shot.m_VAngle, -1)));
        raw.WriteCommentString(line);
    }
}

// ---- Line distance offset ----------------------------------------------------------------

namespace {

// The closing 0 is the failure message, which makes OnStore show the no-station text.
const CLineModeDlg::Spec kDistOffsetSpec = {
    14, CLineDistOffsetDlg::IDD, CLineDistOffsetDlg::IDD_LANDSCAPE, 2, -1, 22802, 22803, 22804,
    L"Line_-_Distance_Offset.htm", 22809, {22815, 22816, 0, 0}, 22823, {22824, 22825, 0, 0},
    22826, 0};

// Index 0 is along, 1 across and 2 vertical. The label, comment, sign and distance arrays share
// this order, so a change to one must be made in all.
constexpr int kSignIds[3] = {CLineDistOffsetDlg::IDC_ALONG_SIGN, CLineDistOffsetDlg::IDC_ACROSS_SIGN,
                             CLineDistOffsetDlg::IDC_VERTICAL_SIGN};
constexpr int kDistanceIds[3] = {CLineDistOffsetDlg::IDC_ALONG, CLineDistOffsetDlg::IDC_ACROSS,
                                 CLineDistOffsetDlg::IDC_VERTICAL};

} // namespace

CLineDistOffsetDlg::CLineDistOffsetDlg(CWnd* parent) : CLineModeDlg(kDistOffsetSpec, parent)
{
    // The buttons must exist before the page opens, because InitExtraControls uses them without a
    // null check.
    for (auto& button : m_SignButtons)
        button = std::make_unique<CBtn>();
    SetShot(nullptr, 1);
}

CLineDistOffsetDlg::~CLineDistOffsetDlg() = default;

void CLineDistOffsetDlg::InitExtraControls()
{
    for (int i = 0; i < 3; ++i) {
        m_SignButtons[i]->Initialize(this, kSignIds[i], -1, Text(kSignButtonLabels[i]), 0, 0, 0);
        SendDlgItemMessage(kDistanceIds[i], EM_LIMITTEXT, kEditLimit, 0);
    }
    RefreshFields();
}

// Refreshing the fields here also shows the offsets that a reset has put back to their defaults.
void CLineDistOffsetDlg::FillGrid()
{
    CLineModeDlg::FillGrid();
    RefreshFields();
}

// The sign appears only as the button's text: an along sign of -1 with a distance of 2.5 gives
// text 22818 and an unsigned 2.5. Without a window there is nothing to write, and the offsets keep
// their values.
void CLineDistOffsetDlg::RefreshFields()
{
    if (!GetSafeHwnd())
        return;
    const double signs[3] = {m_Offsets.alongSign, m_Offsets.acrossSign, m_Offsets.verticalSign};
    const double distances[3] = {m_Offsets.along, m_Offsets.across, m_Offsets.vertical};
    for (int i = 0; i < 3; ++i) {
        SetDlgItemText(kSignIds[i], Text(kSignLabels[i][signs[i] < 0.0 ? 1 : 0]));
        SetDlgItemText(kDistanceIds[i], FormatLength(distances[i]));
    }
}

// Keeps the size only, so typing -2.5 stores 2.5 and leaves the direction to the sign button. It
// calls RefreshFields and not FillGrid, which would move the next slot on.
void CLineDistOffsetDlg::TakeDistance(int id, double& value)
{
    CString text;
    GetDlgItemText(id, text);
    value = std::fabs(ParseLength(text));
    RefreshFields();
}

void CLineDistOffsetDlg::Toggle(double& sign)
{
    sign = -sign;
    RefreshFields();
}

BOOL CLineDistOffsetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The edits are read when they lose the focus, not at each keystroke, because the refresh that
    // follows rewrites their text in formatted form.
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case IDC_ALONG: OnAlongChanged(); return TRUE;
        case IDC_ACROSS: OnAcrossChanged(); return TRUE;
        case IDC_VERTICAL: OnVerticalChanged(); return TRUE;
        default: break;
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ALONG_SIGN: OnToggleAlong(); return TRUE;
        case IDC_ACROSS_SIGN: OnToggleAcross(); return TRUE;
        case IDC_VERTICAL_SIGN: OnToggleVertical(); return TRUE;
        default: break;
        }
    }
    // Whatever is not handled above must reach the base class, which handles the Store button.
    return CLineModeDlg::OnCommand(wParam, lParam);
}

bool CLineDistOffsetDlg::ComputePoint(Pnt& out)
{
    // The side of the line the offset goes to depends on the station.
    const Pnt* station = StationPoint();
    if (!station)
        return false;
    linemode::DistanceOffsetPoint(m_Points[0], m_Points[1], m_Shots[0].m_HzAngle, m_Shots[1].m_HzAngle, *station,
                                  m_Offsets, out);
    return true;
}

// Records both line points first, then the three offsets with their signs applied: a sign of -1
// and a distance of 2.5 are written as -2.5.
void CLineDistOffsetDlg::WriteComments(CTDSRaw& raw)
{
    for (int slot = 0; slot < 2; ++slot) {
        CString label;
        label.Format(L"Pnt %d of Line", slot + 1);
        raw.WriteCommentString(MeasuredComment(raw, slot, label));
    }
    const double values[3] = {m_Offsets.alongSign * m_Offsets.along, m_Offsets.acrossSign * m_Offsets.across,
                              m_Offsets.verticalSign * m_Offsets.vertical};
    for (int i = 0; i < 3; ++i) {
        CString line;
        // The format comes from the text table, so each of these texts must hold exactly one
        // floating-point placeholder.
        line.Format(Text(kOffsetComments[i]), values[i]);
        raw.WriteCommentString(line);
    }
}

// ---- Two-line intersection ---------------------------------------------------------------

namespace {

const CLineModeDlg::Spec kIntersectSpec = {
    12, CLineIntersectDlg::IDD, CLineIntersectDlg::IDD_LANDSCAPE, 4, -1, 22887, 22888, 22889,
    L"Two_Line_Intersection.htm", 22891, {22897, 22898, 22899, 22900}, 22901, {22902, 22903, 22904, 22905},
    22906, 22907};

} // namespace

CLineIntersectDlg::CLineIntersectDlg(CWnd* parent) : CLineModeDlg(kIntersectSpec, parent)
{
    SetShot(nullptr, 1);
}

// The slots are paired as DrawLinePoints pairs them: 0 and 1 are the first line, 2 and 3 the
// second. No station is needed here, since the points already have coordinates.
bool CLineIntersectDlg::ComputePoint(Pnt& out)
{
    return linemode::IntersectionPoint(m_Points[0], m_Points[1], m_Points[2], m_Points[3], out);
}

void CLineIntersectDlg::WriteComments(CTDSRaw& raw)
{
    for (int slot = 0; slot < 4; ++slot) {
        CString label;
        label.Format(L"Pnt %d of Line %d", slot % 2 + 1, slot / 2 + 1);
        raw.WriteCommentString(MeasuredComment(raw, slot, label));
    }
}

// ---- Line perpendicular point ------------------------------------------------------------

namespace {

// The slot after a reset is 0 and not -1, because FillGrid does not step m_Next in this mode.
const CLineModeDlg::Spec kPerpSpec = {
    15, CLinePerpPntDlg::IDD, CLinePerpPntDlg::IDD_LANDSCAPE, 3, 0, 22930, 22931, 22932,
    L"Line_-_Perpendicular_Point.htm", 22935, {22941, 22942, 22943, 0}, 22944, {22945, 22946, 22947, 0},
    22948, 22951};

} // namespace

CLinePerpPntDlg::CLinePerpPntDlg(CWnd* parent)
    : CLineModeDlg(kPerpSpec, parent), m_PickButton(std::make_unique<CBtn>())
{
    SetShot(nullptr, 1);
}

CLinePerpPntDlg::~CLinePerpPntDlg() = default;

bool CLinePerpPntDlg::IsComplete(int slot) const
{
    const Shot& shot = m_Shots[slot];
    return Set(shot.m_HzAngle) && Set(shot.m_VAngle) && Set(shot.m_SlopeDist);
}

void CLinePerpPntDlg::ClearBadShot(Shot& shot) const
{
    ClearSlot(shot);
}

void CLinePerpPntDlg::ClearSlot(Shot& shot) const
{
    shot.m_HzAngle = shot.m_VAngle = shot.m_SlopeDist = Pnt::kUnset;
}

// A reset or a shot takes precedence over a point. With none of the three given, nothing changes,
// not even the next slot.
void CLinePerpPntDlg::SetShot(const Shot* shot, CgPoint* point, int reset)
{
    if (reset || shot) {
        // The class name is needed: a plain two-argument call would reach this class's override,
        // which calls this method again without end.
        CLineModeDlg::SetShot(shot, reset);
        return;
    }
    if (!point)
        return;
    // The point goes into slot 2 whatever m_Next is. Clearing that slot's shot keeps an earlier
    // measurement from being recorded in its place.
    m_Points[2] = point->getPnt();
    ClearSlot(m_Shots[2]);
}

void CLinePerpPntDlg::InitExtraControls()
{
    m_PickButton->Initialize(this, IDC_PICK, kPickIcon, Text(kPerpPickLabel), 0, 0, 0);
    SendDlgItemMessage(IDC_POINT_ID, EM_LIMITTEXT, kEditLimit, 0);
}

void CLinePerpPntDlg::FillGrid()
{
    CLineModeDlg::FillGrid();
    if (GetSafeHwnd())
        SetDlgItemText(IDC_POINT_ID, m_Points[2].GetIdTxt());
}

// A typed or picked third point has an id but no shot, so it is added here. The second test avoids
// counting a measured one twice: with one line point and the third point measured, 2 would become
// 3 and enable Store with half a line.
void CLinePerpPntDlg::ExtraComplete(int& complete) const
{
    if (!m_Points[2].GetIdTxt().IsEmpty() && !IsComplete(2))
        ++complete;
}

// An empty or unknown id resets the third point, so it no longer counts as complete. The closing
// FillGrid is harmless to m_Next, as this mode advances on shots.
void CLinePerpPntDlg::OnPointIdChanged()
{
    CString id;
    GetDlgItemText(IDC_POINT_ID, id);
    id.Trim();
    CgPoint* found = id.IsEmpty() ? nullptr : FindPoint(id);
    if (found)
        m_Points[2] = found->getPnt();
    else
        m_Points[2].InitPnt();
    ClearSlot(m_Shots[2]);
    FillGrid();
}

// Ends the dialog directly, without OnOK or OnCancel, so no prompt is set and the slots survive
// the pick. The line is drawn first so that it can be seen on the map while picking.
void CLinePerpPntDlg::OnPickPoint()
{
    DrawLinePoints();
    EndDialog(kAnswerPick);
}

BOOL CLinePerpPntDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_POINT_ID && code == EN_KILLFOCUS) {
        OnPointIdChanged();
        return TRUE;
    }
    if (id == IDC_PICK && code == BN_CLICKED) {
        OnPickPoint();
        return TRUE;
    }
    return CLineModeDlg::OnCommand(wParam, lParam);
}

bool CLinePerpPntDlg::ComputePoint(Pnt& out)
{
    return linemode::PerpendicularPoint(m_Points[0], m_Points[1], m_Points[2], out);
}

// With all slots complete, only a typed or picked third point lacks a distance. It is recorded by
// id and coordinates instead of as a measurement.
void CLinePerpPntDlg::WriteComments(CTDSRaw& raw)
{
    for (int slot = 0; slot < 3; ++slot) {
        CString label;
        if (slot < 2)
            label.Format(Text(kPerpSlotLabel), slot + 1);
        else
            label = Text(kPerpThirdLabel);
        if (Set(m_Shots[slot].m_SlopeDist)) {
            raw.WriteCommentString(MeasuredComment(raw, slot, label));
            continue;
        }
        const Pnt& p = m_Points[slot];
        CString line;
        // North is y and east is x, so y is passed first.
        line.Format(L"SP,PN%s,N %.4f,E %.4f,EL%.4f,--%s", static_cast<LPCTSTR>(p.GetIdTxt()), p.y, p.x, p.z,
                    static_cast<LPCTSTR>(label));
        raw.WriteCommentString(line);
    }
}
