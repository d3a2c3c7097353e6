/*
 * Edits a road's vertical profile in a grid while a graph, or a pair of station and elevation
 * fields, shows the current station. Open takes a backup copy, after which grid edits, inserts and
 * deletes go straight into the live profile; Cancel copies the backup over it and OK drops the
 * backup once the point order passes. Grid rows carry raw pointers to the profile's elements, so
 * the grid must be refilled or emptied when elements go away. The selected element, the current
 * station and the high/low flag are shared state, and handlers change them before they refill the
 * grid, update the buttons and redraw the graph. Both ways of closing end in Close, which brings
 * the road settings back and passes them the result.
 */
#include "ProfileEditor.h"

#include "AlignSettings.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "LoadStr.h"
#include "Menu.h"
#include "NDCControl.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_DYNAMIC(CProfileEditor, CKWDialog)

namespace {

enum : UINT {
    IDS_APPEND = 23889,
    IDS_INSERT = 23890,
    IDS_DELETE = 23891,
    IDS_FIELDS = 23892,
    IDS_LIST = 23894,
    IDS_TITLE = 23895,
    IDS_HEAD_KIND = 23896,
    IDS_HEAD_STATION = 23897,
    IDS_HEAD_ELEVATION = 23898,
    IDS_HEAD_GRADE = 23899,
    IDS_HEAD_LENGTH = 23900,
    IDS_HEAD_LENGTH_OUT = 23901,
    IDS_KIND_PVI = 23902,
    IDS_KIND_PARA = 23903,
    IDS_KIND_UNSYM = 23904,
    IDS_KIND_CIRC = 23905,
    IDS_HEAD_POINT = 23906,
    IDS_HIGH = 23909,
    IDS_LOW = 23910,
    IDS_OVERLAP = 23911,
    IDS_DELETE_TITLE = 23912,
    IDS_DELETE_TEXT = 23913,
    IDS_MENU_FIRST = 72610,   // 72610-72613: the add menu's entries
    IDS_STATION_LABEL = 72614,
    IDS_ELEVATION_LABEL = 72615,
};
// These must equal what GetKind returns: the switches below choose a static_cast by them, so a
// wrong value would read an element as the wrong class.
enum : int { KIND_PVI = 40, KIND_PARA = 41, KIND_UNSYM = 42, KIND_CIRC = 43 };
constexpr COLORREF kReadOnly = 0xE6E6E6;
constexpr int kPortraitOkIcon = 594, kPortraitCancelIcon = 595;
constexpr const wchar_t* kHelpPage = L"manual_entry_vertical_profile.htm";
// Columns of the element list: 0 kind, 1 hidden station, 2 station, 3 elevation, 4 grade, 5 length
// (the length in, for the unsymmetrical kind), 6 length out, 7 radius. The case labels in
// OnGridEndEdit rely on this order.
constexpr int kColumns = 8;

const struct {
    UINT command;
    UINT text;
} kAddMenu[] = {
    {CProfileEditor::ID_ADD_PVI, IDS_MENU_FIRST},
    {CProfileEditor::ID_ADD_PARA, IDS_MENU_FIRST + 1},
    {CProfileEditor::ID_ADD_CIRC, IDS_MENU_FIRST + 2},
    {CProfileEditor::ID_ADD_UNSYM, IDS_MENU_FIRST + 3},
};

// OnInitDialog creates the buttons in this order and GetButton finds them by the same index, so
// the table and m_Buttons must stay parallel. A toggle of 1 makes a two-state button whose check
// is read as a mode.
const struct {
    UINT id;
    UINT text;
    int toggle;
} kButtons[] = {
    {CProfileEditor::IDC_APPEND, IDS_APPEND, 0}, {CProfileEditor::IDC_INSERT, IDS_INSERT, 0},
    {CProfileEditor::IDC_DELETE, IDS_DELETE, 0}, {CProfileEditor::IDC_FIELDS, IDS_FIELDS, 1},
    {CProfileEditor::IDC_LIST, IDS_LIST, 1},
};

// A number in the C locale (0 when the text holds none).
double PlainNumber(const CString& text)
{
    CString t = text;
    t.Trim();
    double v = 0.0;
    return vl::num::ParseDouble(t.wstr(), v) ? v : 0.0;
}

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// Null when there is no application object or it has no utility. The formatting and parsing
// helpers below test for that and fall back to plain numbers.
CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

// An exact comparison is enough because kUnset is only assigned as a marker. Don't do arithmetic
// on a value before this test, or the marker is lost.
bool Unset(double v)
{
    return v == CProfileEditor::kUnset;
}

// The device test comes first, so that device gets its own template whichever way the screen is
// turned. With no application object the portrait template is used.
UINT TemplateOfScreen()
{
    CVLBaseApp* app = App();
    if (app && app->IsDevice1947())
        return CProfileEditor::IDD_1947;
    return app && app->IsLandscape() ? CProfileEditor::IDD_LANDSCAPE : CProfileEditor::IDD;
}

// Moves a control only when its place really changes. PlaceControls also runs while painting,
// where a needless MoveWindow would cause another repaint. Null and windowless controls are
// skipped, so callers can pass the result of a lookup untested.
void SetPlace(CWnd* wnd, const CRect& rc)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    // GetWindowRect gives screen coordinates while rc is in the parent's client coordinates, so
    // the current place is converted before the two are compared.
    CRect now;
    wnd->GetWindowRect(&now);
    if (CWnd* parent = wnd->GetParent())
        parent->ScreenToClient(&now);
    if (now != rc)
        wnd->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

UINT KindLabel(int kind)
{
    switch (kind) {
    case KIND_PARA: return IDS_KIND_PARA;
    case KIND_UNSYM: return IDS_KIND_UNSYM;
    case KIND_CIRC: return IDS_KIND_CIRC;
    default: return IDS_KIND_PVI;
    }
}

CString Grade(double percent)
{
    CString text;
    text.Format(L"%.4f", percent);
    return text;
}

// The grade in percent between two points, unset when either lacks a station
// or elevation or their stations (nearly) coincide.
double GradePercent(double s0, double z0, double s1, double z1)
{
    // The station test also keeps the division below from dividing by zero or by a tiny
    // difference.
    if (Unset(s0) || Unset(z0) || Unset(s1) || Unset(z1) || std::fabs(s1 - s0) < 0.00001)
        return CProfileEditor::kUnset;
    // From station 1000 at elevation 50 to station 1200 at elevation 53 this is 3 / 200 * 100 =
    // 1.5 percent. A falling profile gives a negative grade.
    return (z1 - z0) / (s1 - s0) * 100.0;
}

} // namespace

CProfileEditor::CProfileEditor() : CKWDialog(TemplateOfScreen(), nullptr)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
    SetButtonMode(3);
    SetHelpTopic(kHelpPage);
}

CProfileEditor::~CProfileEditor()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Returns null for an unknown id and also before OnInitDialog has filled m_Buttons, so callers
// test the result.
CBtn* CProfileEditor::GetButton(UINT id) const
{
    for (std::size_t i = 0; i < m_Buttons.size() && i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_Buttons[i].get();
    return nullptr;
}

BOOL CProfileEditor::OnInitDialog()
{
    SetOkButton(L"", kPortraitOkIcon);
    SetCancelButton(L"", kPortraitCancelIcon);
    CKWDialog::OnInitDialog();
    const CHiDpi dpi = AppScaling();
    for (const auto& b : kButtons) {
        auto button = std::make_unique<CBtn>();
        button->Initialize(this, b.id, 0, CString(CLoadStr(b.text)), b.toggle, dpi.ScaleX(16), 1);
        button->SetFlat(FALSE);
        if (b.toggle)
            button->SetCheck(0);
        m_Buttons.push_back(std::move(button));
    }
    SetDlgItemText(IDC_STATION_LABEL, CString(CLoadStr(IDS_STATION_LABEL)));
    SetDlgItemText(IDC_ELEVATION_LABEL, CString(CLoadStr(IDS_ELEVATION_LABEL)));
    // The map control is optional in the template. Without it m_pMap stays null, and the drawing
    // and layout code leaves the graph out.
    if (GetDlgItem(IDC_MAP)) {
        m_pMap = std::make_unique<CNDCControl>();
        m_pMap->SubclassDlgItem(IDC_MAP, this);
        m_pMap->SetPanAllowed(0);
        // The graph shows stations and elevations: the map's drawings, which
        // the control's picture includes, are left out.
        if (HSegment* driver = HFindSegmentByKey(m_pMap->GetDriverKey())) {
            // The includes are held in a list of their own, so removing them from the driver does
            // not disturb the loop.
            const std::vector<HSegment*> includes = driver->Includes();
            for (HSegment* included : includes)
                driver->RemoveInclude(included);
        }
    }
    m_Relayout = 1;
    return TRUE;
}

// ---- Opening and closing ----------------------------------------------------------------

void CProfileEditor::Open(AlignmentVL* alignment, ProfAlignVL* profile, CAlignSettings* owner)
{
    m_pAlignment = alignment;
    m_pProfile = profile;
    m_pOwner = owner;
    m_pSelected = nullptr;
    m_Result = 0;
    SetTitle(CString(CLoadStr(IDS_TITLE)) + (profile ? profile->getName() : CString()));
    // The backup has to be taken before the first edit, since the grid handlers write into the
    // profile's own elements. It is the only source from which OnCancel can restore them.
    m_pBackup.reset();
    if (profile) {
        m_pBackup = std::make_unique<ProfAlignVL>(profile->GetOwner());
        m_pBackup->Copy(*profile);
    }
    // The edit starts at the alignment's start station, or at 0 when it has none. The elevation is
    // looked up after m_pProfile is set, because ElevationAt reads that profile; it is unset if
    // the station lies off the profile.
    m_CurrentStation = alignment && alignment->hasValue_StaStart() ? alignment->getStaStart() : 0.0;
    m_CurrentElevation = ElevationAt(m_CurrentStation);
    m_HighLow = 0;
    if (CBtn* list = GetButton(IDC_LIST))
        list->SetCheck(0);
    FillGrid();
    UpdateControls();
    DrawGraph();
    SetDlgItemText(IDC_STATION, DisplayStation(m_CurrentStation));
    SetDlgItemText(IDC_ELEVATION, Distance(m_CurrentElevation));
}

// Refuses to close while two points are out of order or curves overlap. The offending point is
// then selected and shown, and the edit goes on with the backup still in place.
void CProfileEditor::OnOK()
{
    if (PVI* bad = FindOffending()) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_OVERLAP)), CString(), nullptr, 594, 628);
        // The high/low list has no element rows, so RowOf would find nothing there. The view is
        // switched back to the element list, and the button's check with it, before the grid is
        // refilled.
        m_HighLow = 0;
        if (CBtn* list = GetButton(IDC_LIST))
            list->SetCheck(0);
        m_pSelected = bad;
        FillGrid();
        const int row = RowOf(bad);
        if (row > 0) {
            m_Grid.SetSelectedRange(row, 0, row, kColumns - 1);
            m_Grid.SetFocusCell(row, 2);
            m_Grid.SetFocus();
        }
        UpdateControls();
        return;
    }
    m_Result = 1;
    Close();
}

void CProfileEditor::OnCancel()
{
    // The copy must come before Close, which drops both the backup and the profile pointer. Close
    // then also clears the selection and the grid rows, which still refer to elements from before
    // the copy.
    if (m_pProfile && m_pBackup)
        m_pProfile->Copy(*m_pBackup);
    m_Result = 0;
    Close();
}

// Common end of OK and Cancel. m_Result must be set before the call, since the road settings
// receive it in Refresh: 1 after OK, 0 after Cancel. m_pAlignment is kept, so ForgetRoad can still
// recognise the road while the editor is hidden.
void CProfileEditor::Close()
{
    m_pBackup.reset();
    m_pSelected = nullptr;
    if (m_Grid.GetSafeHwnd())
        m_Grid.DeleteNonFixedRows();
    HideModeless();
    // The owner is held in a local and the members are cleared first, so that anything the owner
    // does while it is shown and refreshed finds this editor already finished with the edit.
    CAlignSettings* owner = m_pOwner;
    m_pOwner = nullptr;
    m_pProfile = nullptr;
    if (owner && owner->GetSafeHwnd()) {
        owner->ShowModeless(1);
        owner->Refresh(m_Result, 0);
    }
}

// Lets go of a road when it is the one last opened here; for another road or null nothing happens.
// Unlike Cancel it neither restores the backup nor shows and refreshes the road settings.
void CProfileEditor::ForgetRoad(const AlignmentVL* road)
{
    if (!road || road != m_pAlignment)
        return;
    m_pBackup.reset();
    m_pAlignment = nullptr;
    m_pProfile = nullptr;
    m_pSelected = nullptr;
    m_pOwner = nullptr;
    if (GetSafeHwnd()) {
        m_Grid.DeleteNonFixedRows();
        HideModeless();
    }
}

// Returns the element that keeps the profile from being accepted, or null when there is none or no
// profile is open. Curve overlaps are looked for first, then the stations are compared pair by
// pair.
PVI* CProfileEditor::FindOffending()
{
    if (!m_pProfile)
        return nullptr;
    if (PVI* overlap = m_pProfile->FindCurveOverlap())
        return overlap;
    // Two points are not a triple: their order is checked here.
    auto& list = m_pProfile->PVIElements();
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        if (!(list[i]->getStation() < list[i + 1]->getStation()))
            return list[i + 1];
    return nullptr;
}

// ---- Helpers ------------------------------------------------------------------------------

CString CProfileEditor::DisplayStation(double station) const
{
    if (Unset(station))
        return CString();
    const double shown = m_pAlignment ? m_pAlignment->ToDisplayStation(station, 0, nullptr) : station;
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", shown);
        return text;
    }
    DistanceFormat format;
    format.station = 1;
    return util->FormatDistance(shown, format);
}

CString CProfileEditor::Distance(double value) const
{
    if (Unset(value))
        return CString();
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatDistance(value, DistanceFormat());
}

// The reverse of Distance: an empty entry comes back as kUnset, not as 0. Callers that need a
// number, such as those for lengths and radii, turn it into 0 themselves.
double CProfileEditor::ParseDistance(const CString& text) const
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return kUnset;
    CSurveyUtility* util = Util();
    if (!util)
        return PlainNumber(t);
    CString error;
    return util->ParseDistanceEntry(t, 0, 0, 1, &error, 0, 1);
}

// Elevation of the profile at an internal station, or kUnset when there is no profile, fewer than
// two points, a station off its ends, or a failed lookup. The graph uses the unset result to leave
// a mark out.
double CProfileEditor::ElevationAt(double station)
{
    if (!m_pProfile || Unset(station))
        return kUnset;
    // Outside the profile's first and last station there is no elevation.
    const auto& list = m_pProfile->PVIElements();
    // The ends have a tolerance of 0.01: on a profile from 0 to 500, station 500.005 still passes
    // and 500.02 does not. front() and back() are reached only with at least two points in the
    // list.
    if (list.size() < 2 || station < list.front()->getStation() - 0.01 || station > list.back()->getStation() + 0.01)
        return kUnset;
    // The lookup takes a distance along the alignment, not a station, so the station is converted
    // first. Without an alignment the two are taken as the same number.
    const double distance = m_pAlignment ? m_pAlignment->StationToDistance(station) : station;
    double z = kUnset;
    if (!m_pProfile->ElevationAtStation(distance, &z))
        return kUnset;
    return z;
}

void CProfileEditor::StationError(const CString& message)
{
    CPrompt prompt(L"Station Error", this, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, 594, 628);
}

// Returns the element behind a grid row, or null for the header, a row out of range, or the
// high/low list, whose rows stand for computed points. The pointer is not owned by the grid and
// holds only until the element is deleted.
PVI* CProfileEditor::GetRowElement(int row) const
{
    if (m_HighLow || row < 1 || !m_Grid.GetSafeHwnd() || row >= m_Grid.GetRowCount())
        return nullptr;
    return reinterpret_cast<PVI*>(m_Grid.GetItemData(row, 0));
}

// Indexed by grid row, so entry 0 belongs to the header and stays unset. This serves the high/low
// list, where a row has no element to ask for its station.
double CProfileEditor::RowStation(int row) const
{
    return row >= 0 && row < static_cast<int>(m_RowStations.size()) ? m_RowStations[static_cast<std::size_t>(row)]
                                                                      : kUnset;
}

// Returns 0, the header row, when the element is null or not listed, so callers treat only a row
// above 0 as found.
int CProfileEditor::RowOf(const PVI* element) const
{
    for (int row = 1; element && row < m_Grid.GetRowCount(); ++row)
        if (GetRowElement(row) == element)
            return row;
    return 0;
}

void CProfileEditor::ClearSelection()
{
    m_pSelected = nullptr;
    if (m_Grid.GetSafeHwnd())
        m_Grid.ResetSelectedRange();
}

// ---- Grid ---------------------------------------------------------------------------------

void CProfileEditor::FillGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.DeleteAllItems();
    if (m_HighLow)
        FillHighLow();
    else
        FillElements();
    const CHiDpi dpi = AppScaling();
    for (int r = 0; r < m_Grid.GetRowCount(); ++r)
        m_Grid.SetRowHeight(r, dpi.ScaleY(24));
    // PlaceControls returns at once unless this is set. The column count has just been set again
    // for the view, so the column widths need setting too.
    m_Relayout = 1;
    PlaceControls();
    m_Grid.Refresh();
}

void CProfileEditor::FillElements()
{
    m_Grid.SetColumnCount(kColumns);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(2);
    m_Grid.SetEditable(TRUE);
    m_Grid.SetListMode(FALSE);
    // Column 1 is the hidden internal station: its header and cells stay
    // empty (the stations are kept per row) so that nothing is drawn there.
    const CString heads[kColumns] = {CString(CLoadStr(IDS_HEAD_KIND)),      CString(),
                                     CString(CLoadStr(IDS_HEAD_STATION)),   CString(CLoadStr(IDS_HEAD_ELEVATION)),
                                     CString(CLoadStr(IDS_HEAD_GRADE)),     CString(CLoadStr(IDS_HEAD_LENGTH)),
                                     CString(CLoadStr(IDS_HEAD_LENGTH_OUT)), L"Radius"};
    const auto& list = m_pProfile ? m_pProfile->PVIElements() : std::vector<PVI*>();
    m_Grid.SetRowCount(static_cast<int>(list.size()) + 1);
    // One entry more than there are elements, so that the grid row can be used as the index
    // without an offset.
    m_RowStations.assign(list.size() + 1, kUnset);
    for (int c = 0; c < kColumns; ++c)
        m_Grid.SetItemText(0, c, heads[c]);
    for (std::size_t i = 0; i < list.size(); ++i) {
        PVI* e = list[i];
        const int row = static_cast<int>(i) + 1;
        const int kind = e->GetKind();
        m_Grid.SetItemData(row, 0, reinterpret_cast<LPARAM>(e));
        m_Grid.SetItemText(row, 0, CString(CLoadStr(KindLabel(kind))));
        m_RowStations[static_cast<std::size_t>(row)] = e->getStation();
        m_Grid.SetItemText(row, 2, DisplayStation(e->getStation()));
        m_Grid.SetItemText(row, 3, Distance(e->getElevation()));
        // Needs the item data of this row and the one above. Both are set by now because the rows
        // are filled from the top.
        GradeCell(row);
        switch (kind) {
        case KIND_PARA: m_Grid.SetItemText(row, 5, Distance(static_cast<ParaCurve*>(e)->getLength())); break;
        case KIND_UNSYM:
            m_Grid.SetItemText(row, 5, Distance(static_cast<UnsymParaCurve*>(e)->getLengthIn()));
            m_Grid.SetItemText(row, 6, Distance(static_cast<UnsymParaCurve*>(e)->getLengthOut()));
            break;
        case KIND_CIRC: m_Grid.SetItemText(row, 7, Distance(static_cast<CircCurve*>(e)->getRadius())); break;
        default: break;
        }
        // The grade is computed, yet typing one moves the point's elevation:
        // its cell takes entries.
        const bool editable[kColumns] = {false, false, true, true, true, kind == KIND_PARA || kind == KIND_UNSYM,
                                         kind == KIND_UNSYM, kind == KIND_CIRC};
        for (int c = 2; c < kColumns; ++c) {
            // The read-only bit is cleared first and set again only where needed, which leaves the
            // cell's other state bits as they were.
            const UINT state = m_Grid.GetItemState(row, c) & ~GVIS_READONLY;
            m_Grid.SetItemState(row, c, editable[c] ? state : state | GVIS_READONLY);
            m_Grid.SetItemBkColour(row, c, editable[c] ? CLR_DEFAULT : kReadOnly);
        }
    }
    // A selection made before the refill is shown again if its element is still in the list.
    // Handlers that don't want this call ClearSelection first.
    if (const int row = RowOf(m_pSelected); row > 0)
        m_Grid.SetSelectedRange(row, 1, row, kColumns - 1);
}

// Column 4 of a row: the grade from the row above (empty on the first row
// and where it cannot be computed).
void CProfileEditor::GradeCell(int row)
{
    PVI* e = GetRowElement(row);
    PVI* prev = GetRowElement(row - 1);
    const double g = e && prev ? GradePercent(prev->getStation(), prev->getElevation(), e->getStation(),
                                              e->getElevation())
                               : kUnset;
    m_Grid.SetItemText(row, 4, Unset(g) ? CString() : Grade(g));
}

// Fills the grid with the profile's high and low points, for reading only. Column 1 is left unused
// as in the element list, so that station and elevation are in columns 2 and 3 in both views;
// OnGridClick relies on that.
void CProfileEditor::FillHighLow()
{
    m_Grid.SetColumnCount(4);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetRowCount(1);
    m_RowStations.assign(1, kUnset);
    m_Grid.SetItemText(0, 0, CString(CLoadStr(IDS_HEAD_POINT)));
    m_Grid.SetItemText(0, 2, CString(CLoadStr(IDS_HEAD_STATION)));
    m_Grid.SetItemText(0, 3, CString(CLoadStr(IDS_HEAD_ELEVATION)));
    if (!m_pProfile || !m_pProfile->ResetVertexIterator())
        return;
    double s = 0, z = 0;
    int high = 0;
    int guard = 0;
    // An upper bound on the rows: with 5 points the loop ends after 6 vertices even if NextVertex
    // would go on.
    const int limit = static_cast<int>(m_pProfile->PVIElements().size()) + 1;
    while (guard++ < limit && m_pProfile->NextVertex(&s, &z, &high)) {
        const int row = m_Grid.InsertRow(CString(CLoadStr(high ? IDS_HIGH : IDS_LOW)));
        // The station list grows with the inserted row, so that RowStation finds the unrounded
        // station and not the formatted text.
        m_RowStations.resize(static_cast<std::size_t>(row) + 1, kUnset);
        m_RowStations[static_cast<std::size_t>(row)] = s;
        m_Grid.SetItemText(row, 2, DisplayStation(s));
        m_Grid.SetItemText(row, 3, Distance(z));
    }
}

// Brings the buttons and the lower part of the dialog into line with the view and selection.
// Append needs the element list; Insert and Delete also need a selected element. Call it after
// changing m_HighLow or m_pSelected.
void CProfileEditor::UpdateControls()
{
    const BOOL list = !m_HighLow;
    if (CBtn* b = GetButton(IDC_APPEND))
        b->EnableWindow(list);
    if (CBtn* b = GetButton(IDC_INSERT))
        b->EnableWindow(list && m_pSelected != nullptr);
    if (CBtn* b = GetButton(IDC_DELETE))
        b->EnableWindow(list && m_pSelected != nullptr);
    CVLBaseApp* app = App();
    // On other devices the graph and the fields share one place, so showing one hides the other.
    // The 1947 device skips this switch.
    if (!(app && app->IsDevice1947())) {
        CBtn* fields = GetButton(IDC_FIELDS);
        m_Fields = fields && fields->GetCheck() ? 1 : 0;
        for (UINT id : {IDC_STATION_LABEL, IDC_ELEVATION_LABEL, IDC_STATION, IDC_ELEVATION})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(m_Fields ? SW_SHOW : SW_HIDE);
        if (m_pMap)
            m_pMap->ShowWindow(m_Fields ? SW_HIDE : SW_SHOW);
    }
    m_Relayout = 1;
    Invalidate();
}

void CProfileEditor::OnToggleFields()
{
    UpdateControls();
    PlaceControls();
}

void CProfileEditor::OnToggleList()
{
    CBtn* list = GetButton(IDC_LIST);
    m_HighLow = list && list->GetCheck() ? 1 : 0;
    ClearSelection();
    FillGrid();
    UpdateControls();
}

// Makes the clicked row the current station and, in the element list, the selected element. A
// click on the header or outside the rows just clears the selection, which also disables Insert
// and Delete.
void CProfileEditor::OnGridClick(int row, int column)
{
    ClearSelection();
    if (row < 1 || row >= m_Grid.GetRowCount()) {
        UpdateControls();
        return;
    }
    if (!m_HighLow) {
        m_pSelected = GetRowElement(row);
        // A click on the kind column marks the whole row. In the other columns the row is not
        // marked, though its element is still the selected one.
        if (column <= 1)
            m_Grid.SetSelectedRange(row, 1, row, kColumns - 1);
        m_CurrentStation = m_pSelected ? m_pSelected->getStation() : kUnset;
        m_CurrentElevation = ElevationAt(m_CurrentStation);
        DrawGraph();
        UpdateControls();
    } else {
        m_CurrentStation = RowStation(row);
        m_CurrentElevation = ElevationAt(m_CurrentStation);
        DrawGraph();
    }
    SetDlgItemText(IDC_STATION, m_Grid.GetItemText(row, 2));
    SetDlgItemText(IDC_ELEVATION, m_Grid.GetItemText(row, 3));
}

// Writes a finished cell entry into the element at once and puts the formatted value back into the
// cell. Rows without an element, as in the high/low list, are ignored. The edited element becomes
// the selected one, so the graph follows it.
void CProfileEditor::OnGridEndEdit(int row, int column)
{
    PVI* e = GetRowElement(row);
    if (!e)
        return;
    const CString text = m_Grid.GetItemText(row, column);
    PVI* prev = GetRowElement(row - 1);
    switch (column) {
    case 2: {
        CString t = text;
        t.Trim();
        if (t.IsEmpty()) {
            // Emptying the cell unsets the station instead of restoring the old one. The element
            // stays in the list, and grades to or from it can't be computed until a station is
            // typed.
            e->setStation(kUnset);
            m_RowStations[static_cast<std::size_t>(row)] = kUnset;
            m_Grid.SetItemText(row, 2, CString());
            break;
        }
        double station = 0.0;
        CString error;
        // With an alignment the entry is read as one of its stations and can be refused with a
        // message. Without one it is read as a plain distance, and the comma expression makes that
        // branch count as parsed.
        const bool parsed = m_pAlignment ? m_pAlignment->ParseStation(t, &station, &error)
                                         : (station = ParseDistance(t), true);
        if (!parsed) {
            StationError(error);
            m_Grid.SetItemText(row, 2, DisplayStation(e->getStation()));
            break;
        }
        // A station that breaks the order of the points is accepted here; the order is checked
        // when OK is pressed.
        e->setStation(station);
        m_RowStations[static_cast<std::size_t>(row)] = station;
        m_Grid.SetItemText(row, 2, DisplayStation(station));
        break;
    }
    case 3: {
        const double z = ParseDistance(text);
        e->setElevation(z);
        m_Grid.SetItemText(row, 3, Distance(z));
        if (prev)
            GradeCell(row);
        break;
    }
    case 4: {
        CString t = text;
        t.Trim();
        if (t.IsEmpty()) {
            m_Grid.SetItemText(row, 4, CString());
            break;
        }
        CSurveyUtility* util = Util();
        const double g = util ? util->ParseNumber(t) : PlainNumber(t);
        CString shown;
        shown.Format(L"%.4f%%", g);
        m_Grid.SetItemText(row, 4, shown);
        // A grade moves this point's elevation from the one before; points
        // at the same station have no grade and nothing moves.
        if (prev && !Unset(e->getStation()) && !Unset(prev->getStation()) && !Unset(prev->getElevation()) &&
            std::fabs(e->getStation() - prev->getStation()) >= 0.00001) {
            // The grade is in percent, hence the 0.01. With the point before at station 1000 and
            // elevation 50, typing 1.5 at station 1200 gives 50 + 200 * 1.5 * 0.01 = 53.
            const double z = prev->getElevation() + (e->getStation() - prev->getStation()) * g * 0.01;
            e->setElevation(z);
            m_Grid.SetItemText(row, 3, Distance(z));
        }
        break;
    }
    case 5: {
        double v = ParseDistance(text);
        // An emptied length or radius counts as 0, so the unset marker never gets into a curve's
        // dimensions from here.
        if (Unset(v))
            v = 0.0;
        m_Grid.SetItemText(row, 5, Distance(v));
        if (e->GetKind() == KIND_PARA)
            static_cast<ParaCurve*>(e)->setLength(v);
        else if (e->GetKind() == KIND_UNSYM)
            static_cast<UnsymParaCurve*>(e)->setLengthIn(v);
        break;
    }
    case 6: {
        double v = ParseDistance(text);
        if (Unset(v))
            v = 0.0;
        m_Grid.SetItemText(row, 6, Distance(v));
        if (e->GetKind() == KIND_UNSYM)
            static_cast<UnsymParaCurve*>(e)->setLengthOut(v);
        break;
    }
    case 7: {
        double v = ParseDistance(text);
        if (Unset(v))
            v = 0.0;
        m_Grid.SetItemText(row, 7, Distance(v));
        if (e->GetKind() == KIND_CIRC)
            static_cast<CircCurve*>(e)->setRadius(v);
        break;
    }
    default: break;
    }
    m_pSelected = e;
    m_CurrentStation = e->getStation();
    m_CurrentElevation = ElevationAt(m_CurrentStation);
    UpdateControls();
    DrawGraph();
}

// ---- Adding and deleting ------------------------------------------------------------------

void CProfileEditor::OnAppendMode()
{
    m_AppendMode = 1;
    ShowAddMenu(IDC_APPEND);
}

// Uses the same menu as appending; m_AppendMode alone decides where OnAddCommand puts the new
// element, so it must be set before the menu opens.
void CProfileEditor::OnInsertMode()
{
    m_AppendMode = 0;
    ShowAddMenu(IDC_INSERT);
}

void CProfileEditor::ShowAddMenu(UINT button)
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (const auto& entry : kAddMenu)
        menu.AppendMenu(MF_STRING, entry.command, CString(CLoadStr(entry.text)));
    CRect rc;
    if (CBtn* b = GetButton(button))
        b->GetWindowRect(&rc);
    // With TPM_RETURNCMD the choice comes back as the return value rather than as a WM_COMMAND, so
    // it is passed on by hand. A menu closed without a choice gives 0 and adds nothing.
    const int command = menu.TrackPopupMenu(TPM_RETURNCMD, rc.left, rc.top, this);
    if (command > 0)
        OnAddCommand(static_cast<UINT>(command));
}

// Creates an element of the chosen kind and puts it into the profile's list, which holds it by raw
// pointer. It does nothing in the high/low view or without a profile, and an unknown command
// leaves before anything is created.
void CProfileEditor::OnAddCommand(UINT command)
{
    if (!m_pProfile || m_HighLow)
        return;
    PVI* e = nullptr;
    switch (command) {
    case ID_ADD_PVI: e = new PVI(m_pProfile); break;
    case ID_ADD_PARA: e = new ParaCurve(m_pProfile); break;
    case ID_ADD_UNSYM: e = new UnsymParaCurve(m_pProfile); break;
    case ID_ADD_CIRC: e = new CircCurve(m_pProfile); break;
    default: return;
    }
    auto& list = m_pProfile->PVIElements();
    // Inserting puts the new element in front of the selected one. If the selection is null or not
    // in the list, std::find returns the end and the element is appended.
    const auto at = m_AppendMode ? list.end() : std::find(list.begin(), list.end(), m_pSelected);
    list.insert(at, e);
    ClearSelection();
    FillGrid();
    UpdateControls();
    DrawGraph();
}

// Deletes the selected element after a question that shows its station and elevation; an answer
// other than 1 leaves the profile unchanged. Cancel can still bring the element back from the
// backup.
void CProfileEditor::OnDeleteElement()
{
    if (!m_pSelected || !m_pProfile)
        return;
    CString text;
    text.Format(CString(CLoadStr(IDS_DELETE_TEXT)), DisplayStation(m_pSelected->getStation()).GetString(),
                Distance(m_pSelected->getElevation()).GetString());
    CPrompt prompt(IDS_DELETE_TITLE, this, 4, 0);
    if (prompt.AskTwoChoices(text, 1, CString()) != 1)
        return;
    auto& list = m_pProfile->PVIElements();
    const auto it = std::find(list.begin(), list.end(), m_pSelected);
    if (it != list.end()) {
        PVI* gone = *it;
        list.erase(it);
        // The element is taken out of the list, the selection and the grid before it is deleted.
        // Deleting it sooner would leave m_pSelected and the row's item data pointing at freed
        // memory during the refill.
        ClearSelection();
        FillGrid();
        delete gone;
    }
    ClearSelection();
    FillGrid();
    UpdateControls();
    DrawGraph();
}

// ---- Station field ------------------------------------------------------------------------

void CProfileEditor::OnStationKillFocus()
{
    CString text;
    GetDlgItemText(IDC_STATION, text);
    text.Trim();
    m_CurrentStation = kUnset;
    m_CurrentElevation = kUnset;
    if (!text.IsEmpty()) {
        double station = 0.0;
        CString error;
        if (m_pAlignment ? m_pAlignment->ParseStation(text, &station, &error) : (station = ParseDistance(text), true))
            m_CurrentStation = station;
        else
            StationError(error);
    }
    m_CurrentElevation = ElevationAt(m_CurrentStation);
    SetDlgItemText(IDC_STATION, DisplayStation(m_CurrentStation));
    SetDlgItemText(IDC_ELEVATION, Distance(m_CurrentElevation));
    ClearSelection();
    FillGrid();
    UpdateControls();
    DrawGraph();
}

// ---- Graph --------------------------------------------------------------------------------

void CProfileEditor::DrawGraph()
{
    // Without a map control the key is HC_NO_KEY and the method returns here, so m_pMap can be
    // used untested further down.
    const HC_KEY segment = m_pMap ? m_pMap->GetDriverKey() : HC_NO_KEY;
    if (segment == HC_NO_KEY || !rh::OpenSegmentByKey(segment))
        return;
    rh::FlushContents(".", "geometry,segments");
    rh::SetVisibility("markers=on,lines=on");
    rh::SetColor("lines=blue");
    m_Extents = GraphExtents();
    if (!m_pProfile) {
        rh::CloseSegment();
        return;
    }
    // Must run before the profile's m_Min and m_Max members are read for the marks and the
    // extents.
    m_pProfile->DrawProfileGraph(1.0);
    const double low = m_pProfile->m_MinElev;
    // A vertical line from the lowest elevation up to the profile at a
    // station, with a marker on the profile.
    auto mark = [&](const char* name, const char* colour, const char* symbol, double station) {
        const double z = ElevationAt(station);
        // A station off the profile has no elevation and gets no mark, so a curve end reaching
        // past the first or last point is left out. The second test covers a lowest elevation that
        // still has its huge out-of-range value.
        if (Unset(z) || low > 99999998.0)
            return;
        rh::OpenSegment(name);
        rh::SetColor(colour);
        rh::SetMarkerSymbol(symbol);
        rh::SetMarkerSize(1.0);
        rh::InsertLine(station, low, 0.0, station, z, 0.0);
        rh::InsertMarker(station, z, 0.0);
        rh::CloseSegment();
        ++m_Extents.marks;
    };
    if (!Unset(m_CurrentStation))
        mark("sta", "lines=red,markers=black", "()", m_CurrentStation);
    if (m_pSelected && !Unset(m_CurrentStation)) {
        double in = 0, out = 0;
        const char* symbol = "x";
        switch (m_pSelected->GetKind()) {
        // A symmetrical curve reaches half its length to either side: length 200 at station 1000
        // gives ends at 900 and 1100. The unsymmetrical kind has separate lengths, so 80 in and
        // 120 out give 920 and 1120.
        case KIND_PARA: in = out = static_cast<ParaCurve*>(m_pSelected)->getLength() / 2; break;
        case KIND_UNSYM:
            in = static_cast<UnsymParaCurve*>(m_pSelected)->getLengthIn();
            out = static_cast<UnsymParaCurve*>(m_pSelected)->getLengthOut();
            symbol = "()";
            break;
        case KIND_CIRC: {
            auto& list = m_pProfile->PVIElements();
            const auto it = std::find(list.begin(), list.end(), m_pSelected);
            auto* c = static_cast<CircCurve*>(m_pSelected);
            // A circular curve is given by its radius, so its lengths follow from the grades on
            // both sides and are computed again here. That needs a neighbour before and after; a
            // first or last element keeps the lengths it has.
            if (it != list.end() && it != list.begin() && it + 1 != list.end())
                c->CalcLengthInAndLengthOut(m_pProfile->GradeBetween(*(it - 1), c),
                                            m_pProfile->GradeBetween(c, *(it + 1)));
            in = c->getLengthIn();
            out = c->getLengthOut();
            break;
        }
        default: break;
        }
        if (m_pSelected->GetKind() != KIND_PVI) {
            mark("bvc", "lines=grey", symbol, m_CurrentStation - in);
            mark("evc", "lines=grey", symbol, m_CurrentStation + out);
        }
    }
    rh::CloseSegment();
    double minSta = m_pProfile->m_MinSta, maxSta = m_pProfile->m_MaxSta;
    double minElev = m_pProfile->m_MinElev, maxElev = m_pProfile->m_MaxElev;
    // A level profile would give a view of no height, so it is widened: elevations 100 to 100
    // become 100 to 102. The station range is treated the same way.
    if (maxElev - minElev < 0.0001)
        maxElev = minElev + 2;
    if (maxSta - minSta < 0.0001)
        maxSta = minSta + 2;
    // The map's extents are set only when the maxima have left their huge negative values;
    // otherwise the view stays as it was and m_Extents.set is not raised.
    if (m_pProfile->m_MaxSta > -99999998.0 && m_pProfile->m_MaxElev > -99999998.0) {
        m_Extents.set = 1;
        m_Extents.minSta = minSta;
        m_Extents.maxSta = maxSta;
        m_Extents.minElev = minElev;
        m_Extents.maxElev = maxElev;
        m_pMap->SetExtents(minSta, maxSta, minElev, maxElev, 0.05, 1);
    }
    m_pMap->Refresh();
}

// ---- Commands and layout ------------------------------------------------------------------

BOOL CProfileEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A two-state button turns itself over first (its reflected click).
    if (lParam)
        if (CWnd* child = CWnd::FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
            LRESULT reflected = 0;
            // OnToggleFields and OnToggleList read the button's check, so the button has to change
            // before they run. A child that handles the message itself ends the processing here.
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &reflected))
                return TRUE;
        }
    const UINT id = LOWORD(wParam);
    if (id == IDC_STATION) {
        // Leaving the field is the moment the typed station takes effect. The base class still
        // gets the message, as for the field's other notifications.
        if (HIWORD(wParam) == EN_KILLFOCUS)
            OnStationKillFocus();
        return CKWDialog::OnCommand(wParam, lParam);
    }
    switch (id) {
    case IDC_APPEND: OnAppendMode(); return TRUE;
    case IDC_INSERT: OnInsertMode(); return TRUE;
    case IDC_DELETE: OnDeleteElement(); return TRUE;
    case IDC_FIELDS: OnToggleFields(); return TRUE;
    case IDC_LIST: OnToggleList(); return TRUE;
    case ID_ADD_PVI:
    case ID_ADD_PARA:
    case ID_ADD_UNSYM:
    case ID_ADD_CIRC: OnAddCommand(id); return TRUE;
    default: break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Takes clicks and finished cell edits from the grid; other notifications, and those from other
// controls, go to the base class. The cast to NM_GRIDVIEW is made only after the sender is known
// to be the grid.
BOOL CProfileEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (pResult)
        *pResult = 0;
    if (hdr->code == NM_CLICK) {
        OnGridClick(grid->iRow, grid->iColumn);
        return TRUE;
    }
    if (hdr->code == GVN_ENDLABELEDIT) {
        OnGridEndEdit(grid->iRow, grid->iColumn);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

// Lays out the grid, graph, fields and both button rows, but only when m_Relayout asks for it.
// That lets the paint handler call it each time at little cost; code that changes the layout must
// set the flag first.
void CProfileEditor::PlaceControls()
{
    if (!m_Grid.GetSafeHwnd() || !m_Relayout)
        return;
    m_Relayout = 0;
    const CHiDpi dpi = AppScaling();
    CRect client;
    GetClientRect(&client);
    const CRect content = GetContentRect(dpi);
    const int gap = dpi.ScaleX(2);
    const int bh = dpi.ScaleY(32);
    const bool wide = content.Width() > content.Height();
    // Grid on top (left half when wide), the graph or the fields below (or
    // beside), a row of Append, Insert and Delete under the grid.
    CRect gridArea, lower;
    // The grid gets 11/20, or 55 percent, of the width on a wide screen, or of the height less one
    // button row on a tall one. A content width of 400 puts the split 220 from the left.
    if (wide) {
        const int split = content.left + content.Width() * 11 / 20;
        gridArea = CRect(content.left + 1, content.top, split - gap, content.bottom - bh - 2 * gap);
        lower = CRect(split, content.top, content.right - 1, content.bottom - bh - 2 * gap);
    } else {
        const int split = content.top + (content.Height() - bh) * 11 / 20;
        gridArea = CRect(content.left + 1, content.top, content.right - 1, split);
        lower = CRect(content.left + 1, split + bh + 2 * gap, content.right - 1, content.bottom - gap);
    }
    SetPlace(&m_Grid, gridArea);
    const int rowY = wide ? content.bottom - bh - gap : gridArea.bottom + gap;
    const int w3 = (content.Width() - 4 * gap) / 3;
    const UINT row[] = {IDC_APPEND, IDC_INSERT, IDC_DELETE};
    for (int i = 0; i < 3; ++i) {
        const int x = content.left + gap + i * (w3 + gap);
        SetPlace(GetButton(row[i]), CRect(x, rowY, x + w3, rowY + bh));
    }
    if (m_pMap)
        SetPlace(m_pMap.get(), lower);
    // The fields are laid over the same area as the graph, with the label taking two fifths of the
    // width.
    const int fieldH = dpi.ScaleY(30);
    const int labelW = lower.Width() * 2 / 5;
    SetPlace(GetDlgItem(IDC_STATION_LABEL), CRect(lower.left, lower.top + gap, lower.left + labelW, lower.top + gap + fieldH));
    SetPlace(GetDlgItem(IDC_STATION), CRect(lower.left + labelW + gap, lower.top + gap, lower.right, lower.top + gap + fieldH));
    const int y2 = lower.top + 2 * gap + fieldH;
    SetPlace(GetDlgItem(IDC_ELEVATION_LABEL), CRect(lower.left, y2, lower.left + labelW, y2 + fieldH));
    SetPlace(GetDlgItem(IDC_ELEVATION), CRect(lower.left + labelW + gap, y2, lower.right, y2 + fieldH));
    // The bottom row: OK, fields, list and Cancel.
    const int barTop = client.bottom - GetButtonBarHeight();
    const int barH = GetButtonBarHeight();
    // Four buttons with three gaps of one pixel: a client width of 403 gives 100 each, starting at
    // 0, 101, 202 and 303. The last one runs to the client's edge and takes up any remainder of
    // the division.
    const int bw = (client.Width() - 3) / 4;
    CWnd* bar[] = {GetBottomButton(0), GetButton(IDC_FIELDS), GetButton(IDC_LIST), GetBottomButton(1)};
    for (int i = 0; i < 4; ++i) {
        const int x = client.left + i * (bw + 1);
        SetPlace(bar[i], CRect(x, barTop + 1, i == 3 ? client.right : x + bw, barTop + barH - 1));
    }
    CRect gridRect;
    m_Grid.GetClientRect(&gridRect);
    const int width = gridRect.Width() - dpi.ScaleX(18);
    if (m_HighLow) {
        m_Grid.SetColumnWidth(0, width * 30 / 100);
        m_Grid.SetColumnWidth(1, 0);
        m_Grid.SetColumnWidth(2, width * 38 / 100);
        // The last column gets what the other two leave, so rounding loses no pixels: a width of
        // 200 is split into 60, 76 and 64.
        m_Grid.SetColumnWidth(3, width - width * 30 / 100 - width * 38 / 100);
    } else {
        // Columns wide enough for their values; the grid scrolls sideways
        // to the curve columns.
        const int pixels[kColumns] = {76, 0, 96, 84, 70, 84, 84, 76};
        for (int c = 0; c < kColumns; ++c)
            m_Grid.SetColumnWidth(c, dpi.ScaleX(pixels[c]));
    }
    m_Grid.ShowWindow(SW_SHOW);
}

void CProfileEditor::OnPaintContent(CDC* pDC)
{
    CKWDialog::OnPaintContent(pDC);
    CWnd* ok = GetBottomButton(0);
    CWnd* fields = GetButton(IDC_FIELDS);
    if (ok && fields) {
        CRect a, b;
        ok->GetWindowRect(&a);
        fields->GetWindowRect(&b);
        // OK and the fields button must share one row without overlapping. If OK's place no longer
        // fits that, the layout is asked for again before PlaceControls runs below.
        if (a.top != b.top || a.right > b.left)
            m_Relayout = 1;
    }
    PlaceControls();
}

void CProfileEditor::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    // Only marks the layout as out of date; the controls are moved at the next paint or grid
    // refill.
    m_Relayout = 1;
}
