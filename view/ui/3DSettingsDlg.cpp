/*
 * Draws a horizontal and a vertical reference grid into named segments of the map scene and lets
 * the user edit their values. FillTexts and ReadTexts carry the values between members and edit
 * fields by way of one shared id table, and GridCells decides for both ShowHorizontalGrid and OnOK
 * whether the horizontal values can be used. Leaving an edit field redraws a shown horizontal grid
 * at once, so OnCancel has to put back what OnInitDialog saved and draw again. The show functions
 * read members, not controls, so they also work while the dialog is closed.
 */
#include "3DSettingsDlg.h"

#include "NDCModel.h"
#include "NDCView.h"

#include "DoublePrecisionStore.h"
#include "EditEx.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <charconv>
#include <cmath>

namespace {
enum : UINT {
    IDS_TITLE = 20035,
    IDS_PICK = 20036,
    IDS_HORZ = 20037,
    IDS_VERT = 20038,
    IDS_BAD_INTERVAL = 20039,
    IDS_TOO_MANY_CELLS = 20040,
};
constexpr int kButtonsOkCancel = 3;
constexpr int kPickIcon = 633;
constexpr int kEdgeColour = 146;
constexpr int kFaceColour = 145;
constexpr int kEditKind = 256;
constexpr const char* kHorzGrid = "xygrid";
constexpr const char* kVertGrid = "vertgrid";
// Compared with == throughout, so the marker has to be assigned as it is and never computed.
constexpr double kUnset = C3DSettingsDlg::kGridUnset;

// A number in the C locale (without the units service).
double ParseC(const CString& text)
{
    const std::string t = vl::enc::ToUtf8(text.GetString());
    // from_chars leaves v untouched when the text does not start with a number or the number is
    // out of range, so such an entry comes back as unset.
    double v = kUnset;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// A square screen counts as portrait. The constructor asks once, so the template stays the same
// for the life of the object even if the screen is turned later.
bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

// Null while there is no application object or no map view; callers have to test for it.
NDCView* MapView()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCView() : nullptr;
}

// The grid's sub-segment of the map's scene, made when missing.
HSegment* GridSegment(const char* name)
{
    NDCView* view = MapView();
    return view ? view->GetSceneSegment()->Open(name) : nullptr;
}

// Has to be given a segment that exists; when it cannot be opened, the look stays as it was.
// Selection is switched off so that picking in the map does not hit the grid.
void StyleGrid(HSegment* grid, int faces, int edges)
{
    if (!rh::OpenSegmentByKey(grid->Key()))
        return;
    rh::SetVisibility(edges ? "edges=on,markers=off" : "edges=off,markers=off");
    rh::SetVisibility(faces ? "faces=on" : "faces=off");
    rh::SetSelectability("everything=off");
    rh::SetColorByIndex("edges", kEdgeColour);
    rh::SetColorByIndex("faces", kFaceColour);
    rh::CloseSegment();
}

// The order is shared with values in FillTexts and targets in ReadTexts: entry i of all three must
// mean the same quantity. Note that Y comes before X for lengths and intervals, unlike in m_Saved.
const UINT kEdits[] = {C3DSettingsDlg::IDC_ORIGIN_X,   C3DSettingsDlg::IDC_ORIGIN_Y,   C3DSettingsDlg::IDC_ORIGIN_Z,
                       C3DSettingsDlg::IDC_LENGTH_Y,   C3DSettingsDlg::IDC_LENGTH_X,   C3DSettingsDlg::IDC_INTERVAL_Y,
                       C3DSettingsDlg::IDC_INTERVAL_X, C3DSettingsDlg::IDC_VERT_HEIGHT};
} // namespace

C3DSettingsDlg::C3DSettingsDlg(CWnd* parent) : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
    SetButtonMode(kButtonsOkCancel);
}

C3DSettingsDlg::~C3DSettingsDlg() = default;

// Counts are rounded up, so the grid covers the whole length and may reach past it: length 10 with
// interval 3 gives ceil(3.33) = 4 cells, 12 units long. On refusal both counts are 0.
bool C3DSettingsDlg::GridCells(int& cellsX, int& cellsY) const
{
    cellsX = cellsY = 0;
    const double lx = m_GridHorzLengthX, ly = m_GridHorzLengthY;
    const double ix = m_GridHorzIntervalX, iy = m_GridHorzIntervalY;
    // Written as !(x > 0.0) and not x <= 0.0, so that a NaN is refused as well.
    if (lx == kUnset || ly == kUnset || ix == kUnset || iy == kUnset || !(ix > 0.0) || !(iy > 0.0) || !(lx > 0.0) ||
        !(ly > 0.0))
        return false;
    const double cx = std::ceil(lx / ix), cy = std::ceil(ly / iy);
    // Tested while still double, since a tiny interval could give a count that does not fit an
    // int. Length 100 with interval 0.1 gives 1000 and passes; interval 0.05 gives 2000 and is
    // refused.
    if (!(cx <= kMaxCells) || !(cy <= kMaxCells))
        return false;
    cellsX = static_cast<int>(cx);
    cellsY = static_cast<int>(cy);
    return true;
}

int C3DSettingsDlg::ShowHorizontalGrid(int on)
{
    // Recorded before anything can fail: the flag tells what was asked for, not whether a grid is
    // on the map.
    m_HorzShown = on ? 1 : 0;
    // This also applies when the user empties the origin X field of a shown grid: lengths and
    // intervals are then replaced along with the origin.
    if (on && m_GridHorzOriginX == kUnset)
        SetDefaultsFromExtents();
    HSegment* grid = GridSegment(kHorzGrid);
    if (!grid)
        return 0;
    // The old grid goes first in every case, so switching off, or values that are refused, leave
    // an empty segment.
    grid->FlushGeometry();
    int drawn = 0;
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* scene = app ? app->GetNDCModel() : nullptr;
    int cx = 0, cy = 0;
    if (on && scene && m_GridHorzOriginY != kUnset && GridCells(cx, cy)) {
        // The origin is kept in project coordinates and converted here; the intervals are added
        // afterwards in the scene's local axes. An unset height draws the grid at project height
        // 0.
        const HPoint o = scene->ToLocal(m_GridHorzOriginX, m_GridHorzOriginY,
                                        m_GridHorzOriginZ == kUnset ? 0.0 : m_GridHorzOriginZ);
        if (rh::OpenSegmentByKey(grid->Key())) {
            // The three points span a single cell, the origin and its neighbours along x and y;
            // the counts repeat it.
            drawn = rh::InsertGrid("quadrilateral", o, HPoint{o.x + m_GridHorzIntervalX, o.y, o.z},
                                   HPoint{o.x, o.y + m_GridHorzIntervalY, o.z}, cx, cy) != HC_NO_KEY;
            rh::CloseSegment();
        }
        // Edges are always on here, so the grid still shows as lines when its faces are off.
        StyleGrid(grid, m_HorzFaces, 1);
    }
    if (NDCView* view = MapView())
        view->Update(0);
    return drawn;
}

int C3DSettingsDlg::ShowVerticalGrid(int on)
{
    m_VertShown = on ? 1 : 0;
    HSegment* grid = GridSegment(kVertGrid);
    NDCView* view = MapView();
    if (!grid || !view)
        return 0;
    grid->FlushGeometry();
    int drawn = 0;
    NDCModel* scene = view->GetNDCModel();
    // Without both plane points there is no line to stand on; the segment then stays empty and 0
    // is returned, though m_VertShown remains set.
    if (on && scene && m_PlanePoint[0].IsDefined() && m_PlanePoint[1].IsDefined()) {
        const HPoint a = scene->ToLocal(m_PlanePoint[0]);
        const HPoint b = scene->ToLocal(m_PlanePoint[1]);
        if (rh::OpenSegmentByKey(grid->Key())) {
            drawn = view->ShowSectionGrid(a, b, m_VertHeight) != HC_NO_KEY;
            rh::CloseSegment();
        }
        StyleGrid(grid, m_VertFaces, m_VertEdges);
    }
    view->Update(0);
    return drawn;
}

void C3DSettingsDlg::SetDefaultsFromExtents()
{
    NDCView* view = MapView();
    if (!view || !view->GetNDCModel())
        return;
    // The grid itself is not measured.
    if (HSegment* grid = view->GetSceneSegment()->Find(kHorzGrid))
        grid->FlushGeometry();
    HPoint lo, hi;
    if (!view->GetSceneSegment()->GetBounds(lo, hi))
        return;   // an empty scene leaves the values as they are
    // Only the corner is converted to project coordinates; the lengths are plain differences of
    // scene coordinates. For x from 0 to 100 the length is 100 and the interval 20, which
    // GridCells turns into 5 cells.
    const HPoint origin = view->GetNDCModel()->ToProject(lo);
    m_GridHorzOriginX = origin.x;
    m_GridHorzOriginY = origin.y;
    m_GridHorzOriginZ = origin.z;
    m_GridHorzLengthX = hi.x - lo.x;
    m_GridHorzLengthY = hi.y - lo.y;
    m_GridHorzIntervalX = 0.2 * m_GridHorzLengthX;
    m_GridHorzIntervalY = 0.2 * m_GridHorzLengthY;
}

BOOL C3DSettingsDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(_T("Map_Grid_Settings.htm"));
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_PICK, CString(CLoadStr(IDS_PICK)));
    // Saved before the defaults are filled in below, so that cancelling a first visit returns the
    // values to unset. OnCancel reads the array by the same indexes.
    m_Saved[0] = m_GridHorzOriginX;
    m_Saved[1] = m_GridHorzOriginY;
    m_Saved[2] = m_GridHorzOriginZ;
    m_Saved[3] = m_GridHorzLengthX;
    m_Saved[4] = m_GridHorzLengthY;
    m_Saved[5] = m_GridHorzIntervalX;
    m_Saved[6] = m_GridHorzIntervalY;
    SetDlgItemText(IDC_HORZ_LABEL, CString(CLoadStr(IDS_HORZ)));
    SetDlgItemText(IDC_VERT_LABEL, CString(CLoadStr(IDS_VERT)));
    if (m_GridHorzOriginX == kUnset)
        SetDefaultsFromExtents();
    for (const UINT id : kEdits)
        if (auto* edit = dynamic_cast<CEditEx*>(GetDlgItem(id)))
            edit->Init(kEditKind);
    CheckDlgButton(IDC_HORZ_FACES, m_HorzFaces);
    CheckDlgButton(IDC_VERT_FACES, m_VertFaces);
    CheckDlgButton(IDC_VERT_EDGES, m_VertEdges);
    FillTexts();
    return TRUE;
}

void C3DSettingsDlg::FillTexts()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const double values[8] = {m_GridHorzOriginX,   m_GridHorzOriginY,   m_GridHorzOriginZ,   m_GridHorzLengthY,
                              m_GridHorzLengthX,   m_GridHorzIntervalY, m_GridHorzIntervalX, m_VertHeight};
    for (int i = 0; i < 8; ++i) {
        CString text;
        // An unset value is shown as an empty field, and ReadTexts turns an empty field back into
        // unset.
        if (values[i] != kUnset) {
            if (util) {
                DistanceFormat f;
                text = util->FormatDistance(values[i], f);
            } else {
                text.Format(_T("%.3f"), values[i]);
            }
        }
        SetDlgItemText(kEdits[i], text);
    }
}

void C3DSettingsDlg::ReadTexts()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    double* targets[8] = {&m_GridHorzOriginX,   &m_GridHorzOriginY,   &m_GridHorzOriginZ,   &m_GridHorzLengthY,
                          &m_GridHorzLengthX,   &m_GridHorzIntervalY, &m_GridHorzIntervalX, &m_VertHeight};
    for (int i = 0; i < 8; ++i) {
        CString text;
        GetDlgItemText(kEdits[i], text);
        text.Trim();
        if (text.IsEmpty()) {
            *targets[i] = kUnset;
            continue;
        }
        *targets[i] = util ? util->ParseDistanceEntry(text, 0, 0, 0, nullptr, 0, 0) : ParseC(text);
    }
}

void C3DSettingsDlg::ApplyCheck(UINT id)
{
    const int on = IsDlgButtonChecked(id) ? 1 : 0;
    // Any id other than the horizontal faces box belongs to the vertical grid.
    const char* name = id == IDC_HORZ_FACES ? kHorzGrid : kVertGrid;
    if (id == IDC_HORZ_FACES)
        m_HorzFaces = on;
    else if (id == IDC_VERT_FACES)
        m_VertFaces = on;
    else
        m_VertEdges = on;
    // The member set above serves the next full redraw; here just the one attribute of the
    // existing segment is changed, without rebuilding geometry. Find is used and not Open, so a
    // grid that was never drawn gets no segment.
    NDCView* view = MapView();
    HSegment* grid = view ? view->GetSceneSegment()->Find(name) : nullptr;
    if (grid && rh::OpenSegmentByKey(grid->Key())) {
        if (id == IDC_VERT_EDGES)
            rh::SetVisibility(on ? "edges=on" : "edges=off");
        else
            rh::SetVisibility(on ? "faces=on" : "faces=off");
        rh::CloseSegment();
    }
    if (view)
        view->Update(0);
}

BOOL C3DSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // All eight fields are read, not just the one being left, and a shown grid follows the typed
    // values before OK is pressed.
    if (code == EN_KILLFOCUS) {
        for (const UINT e : kEdits)
            if (e == id) {
                ReadTexts();
                if (m_HorzShown)
                    ShowHorizontalGrid(1);
                return TRUE;
            }
    }
    switch (id) {
    case IDC_HORZ_FACES:
    case IDC_VERT_FACES:
    case IDC_VERT_EDGES:
        ApplyCheck(id);
        return TRUE;
    case IDC_DEFAULTS:
        SetDefaultsFromExtents();
        FillTexts();
        return TRUE;
    case IDC_PICK:
        // This way out passes neither OnOK nor OnCancel, so the typed values must be read here to
        // survive the pick, and they are not checked by GridCells.
        ReadTexts();
        EndDialog(RESULT_PICK);
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

void C3DSettingsDlg::OnOK()
{
    // Pressing Enter need not take the focus from the edit field, so its last text may not have
    // been read yet.
    ReadTexts();
    int cx = 0, cy = 0;
    // Checked even when the horizontal grid is switched off.
    if (!GridCells(cx, cy)) {
        // Refused: the dialog stays open so that the values can be mended.
        const bool badInterval = !(m_GridHorzIntervalX > 0.0) || !(m_GridHorzIntervalY > 0.0) ||
                                 m_GridHorzIntervalX == kUnset || m_GridHorzIntervalY == kUnset;
        CPrompt prompt(CString(CLoadStr(IDS_TITLE)), this, 4, 0);
        prompt.ShowOk(CString(CLoadStr(badInterval ? IDS_BAD_INTERVAL : IDS_TOO_MANY_CELLS)), CString(), nullptr, 594,
                      628);
        return;
    }
    // Passing the flag itself redraws a shown grid and keeps a hidden one hidden.
    ShowHorizontalGrid(m_HorzShown);
    CKWDialog::OnOK();
}

void C3DSettingsDlg::OnCancel()
{
    m_GridHorzOriginX = m_Saved[0];
    m_GridHorzOriginY = m_Saved[1];
    m_GridHorzOriginZ = m_Saved[2];
    m_GridHorzLengthX = m_Saved[3];
    m_GridHorzLengthY = m_Saved[4];
    m_GridHorzIntervalX = m_Saved[5];
    m_GridHorzIntervalY = m_Saved[6];
    // The map may still show values typed since the dialog opened, so the grid is drawn again from
    // the restored ones.
    if (m_HorzShown)
        ShowHorizontalGrid(1);
    CKWDialog::OnCancel();
}
