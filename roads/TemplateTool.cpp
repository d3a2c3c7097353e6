/*
 * Edits the zones of a road template, one side at a time, in a grid with a cross-section graph
 * and, on one device type, a drawing on the map. Open binds the road's template set, keeps a
 * backup copy and fills the controls; edits then go straight into the live zones, so OK merely
 * closes while Cancel assigns the backup back. Commands change the zones, then call FillZoneGrid
 * for the rows and DrawSection for the graph. The rows hold plain zone pointers, so the grid has
 * to be refilled before a zone is deleted. Layout is deferred: code sets m_Relayout and the next
 * paint places the controls.
 */
#include "TemplateTool.h"

#include "AlignSettings.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "ControlsRange.h"
#include "Gdi.h"
#include "GradeModelVL.h"
#include "GridCtrlCells.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "Menu.h"
#include "ModelGraphics.h"
#include "NDCControl.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"
#include "VLBaseMainFrame.h"
#include "ZoneEditorDlg.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_DYNAMIC(CTemplateTool, CKWDialog)

namespace {

enum : UINT {
    IDS_TOOL_TITLE = 25777,
    IDS_ZONES_BUTTON = 25778,
    IDS_MAP_FLAT = 25780,
    IDS_MAP_OFFSETS = 25781,
    IDS_MAP_FACES = 25782,
    IDS_GRAPH = 25783,
    IDS_HEAD_TYPE = 25784,
    IDS_NO_ZONE = 25785,
    IDS_COPY_TITLE = 25789,
    IDS_COPY_2_TO_1 = 25790,
    IDS_COPY_1_TO_2 = 25793,
    IDS_TITLE = 25795,
    IDS_HEAD_SIDE2 = 25796,
    IDS_HEAD_SIDE1 = 25797,
    IDS_HEAD_WIDTH = 25798,
    IDS_HEAD_SLOPE = 25799,
    IDS_HEAD_OFFSET = 25800,
    IDS_SIDE2 = 25802,
    IDS_SIDE1 = 25803,
    IDS_DELETE_ALL = 25804,
    IDS_NEW_ZONE = 25805,
    IDS_DELETE_ZONE = 25809,
    IDS_MENU_FIRST = 72600,   // 72600-72607: the zone menu's entries
};
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173 };
// Index in the image list of the picture that marks the selected row; -1 takes the picture away
// again.
constexpr int kRowImage = 28;
constexpr int kPortraitOkIcon = 594, kPortraitCancelIcon = 595;
constexpr COLORREF kReadOnly = 0xE6E6E6;
// The construction lines of this tool carry this id, so that clearing by it removes just the lines
// drawn under it.
constexpr int kConstructionId = 99;
constexpr const wchar_t* kHelpPage = L"manual_entry_template.htm";
// Limits for telling whether a section drawing gave any extent. DrawSection starts its minimums at
// 99999999 and its maximums at -99999999; a minimum still above the first limit, or a maximum
// still below the second, was not set.
constexpr double kNotSetLow = 99999998.0, kNotSetHigh = -99999989.0;

// The menu is built in the order of this table, and the command ids are the same ones that
// OnCommand dispatches.
const struct {
    UINT command;
    UINT text;
} kZoneMenu[] = {
    {CTemplateTool::ID_ADD_ZONE, IDS_MENU_FIRST},
    {CTemplateTool::ID_EDIT_ZONE, IDS_MENU_FIRST + 1},
    {CTemplateTool::ID_ZONE_UP, IDS_MENU_FIRST + 2},
    {CTemplateTool::ID_ZONE_DOWN, IDS_MENU_FIRST + 3},
    {CTemplateTool::ID_DELETE_ZONE, IDS_MENU_FIRST + 4},
    {CTemplateTool::ID_DELETE_ALL, IDS_MENU_FIRST + 5},
    {CTemplateTool::ID_COPY_2_TO_1, IDS_MENU_FIRST + 6},
    {CTemplateTool::ID_COPY_1_TO_2, IDS_MENU_FIRST + 7},
};

// The tool's own buttons: id, caption, two-state.
const struct {
    // OnInitDialog creates the buttons in table order, and GetButton pairs the two lists by index,
    // so a new entry needs no other bookkeeping there.
    UINT id;
    UINT text;
    int toggle;
} kButtons[] = {
    {CTemplateTool::IDC_ZONE_MENU, IDS_ZONES_BUTTON, 0},   {CTemplateTool::IDC_GRAPH_TOGGLE, IDS_GRAPH, 1},
    {CTemplateTool::IDC_MAP_FLAT, IDS_MAP_FLAT, 1},         {CTemplateTool::IDC_MAP_OFFSETS, IDS_MAP_OFFSETS, 1},
    {CTemplateTool::IDC_MAP_FACES, IDS_MAP_FACES, 1},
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

bool Device1947()
{
    CVLBaseApp* app = App();
    return app && app->IsDevice1947();
}

// The special device is tested before the orientation and so has one template for both. Without an
// application object the portrait template is taken.
UINT TemplateOfScreen()
{
    CVLBaseApp* app = App();
    if (app && app->IsDevice1947())
        return CTemplateTool::IDD_1947;
    return app && app->IsLandscape() ? CTemplateTool::IDD_LANDSCAPE : CTemplateTool::IDD;
}

// Compares in the parent's client coordinates, the ones MoveWindow takes for a child, and moves
// the window only on a difference. PlaceControls runs from painting, where needless moves would
// cause more repainting.
void MoveIfMoved(CWnd* wnd, const CRect& rc)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    CRect now;
    wnd->GetWindowRect(&now);
    if (CWnd* parent = wnd->GetParent())
        parent->ScreenToClient(&now);
    if (now != rc)
        wnd->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

CString Percent(double value)
{
    CString text;
    text.Format(L"%.3f%%", value);
    return text;
}

} // namespace

// ---- Rules of the template editors ------------------------------------------------------

double CTemplateTool::SlopePercent(double width, double offset)
{
    if (width == 0.0)
        return 0.0;
    return 100.0 * offset / width;
}

// The model's vertical type has its own constants; whatever is not a vertical distance is shown as
// a slope.
int CTemplateTool::ShownType(int storedType)
{
    return storedType == Zone::kVertDistance ? kTypeOffset : kTypeSlope;
}

int CTemplateTool::StoredType(int shownType)
{
    return shownType == kTypeOffset ? Zone::kVertDistance : Zone::kVertSlope;
}

// The model keeps slopes as rise over run (as the road files hold them); the
// editors show and take them in percent.
double CTemplateTool::ShownValue(double storedValue, int storedType)
{
    return storedType == Zone::kVertDistance ? storedValue : storedValue * 100.0;
}

// The inverse of ShownValue, but chosen by the shown type: 2 percent is stored as 0.02.
double CTemplateTool::StoredValue(double shownValue, int shownType)
{
    return shownType == kTypeOffset ? shownValue : shownValue / 100.0;
}

// Keeps the zone's shape when its type changes, by expressing the same edge height in the other
// unit. An offset of 0.5 over a width of 10 becomes 5 percent; over a zero width it becomes 0.
double CTemplateTool::ConvertValue(double shownValue, int fromType, int toType, double width)
{
    if (fromType == toType)
        return shownValue;
    return toType == kTypeOffset ? OffsetFromSlope(shownValue, width) : SlopePercent(width, shownValue);
}

std::vector<Zone*> CTemplateTool::ZonesInOrder(const ZonesVL* side)
{
    // Every zone is listed, also where two share a priority (a walk from
    // priority to priority would skip the second).
    return side ? side->ZonesInPriority() : std::vector<Zone*>();
}

// Puts a new zone behind the last one in priority order: 1000 on an empty side, 4000 after a last
// priority of 3000. It relies on ZonesInPriority ending with the highest priority.
int CTemplateTool::NextPriority(const ZonesVL* side)
{
    const std::vector<Zone*> zones = ZonesInOrder(side);
    return (zones.empty() ? 0 : zones.back()->getPriority()) + 1000;
}

// Creates a flat zone of zero width over the whole bound alignment and appends it to the side.
// From then on the side's list holds the pointer, and the delete commands below free it. Returns
// null without a side.
Zone* CTemplateTool::AddNewZone(ZonesVL* side, AlignmentVL* bound)
{
    if (!side)
        return nullptr;
    auto* zone = new Zone(side);
    CString name;
    // The number in the name is the zone count plus one, so a side with two zones gets number 3.
    name.Format(CString(CLoadStr(IDS_NEW_ZONE)), static_cast<int>(side->ZoneList().size()) + 1);
    zone->setName(name);
    zone->setPriority(NextPriority(side));
    // Without a bound alignment the zone spans station 0 to 0 (the tool's
    // station is then 0 too, so it is listed).
    const double start = bound ? bound->DistanceToStation(0.0) : 0.0;
    const double length = bound ? bound->GetLength() : 0.0;
    zone->setStaStart(start);
    zone->setStaEnd(start + length);
    zone->setStartWidth(0.0);
    zone->setEndWidth(0.0);
    zone->setStartVertType(Zone::kVertSlope);
    zone->setEndVertType(Zone::kVertSlope);
    zone->setStartVertValue(0.0);
    zone->setEndVertValue(0.0);
    side->ZoneList().push_back(zone);
    return zone;
}

// The template set names its alignment by reference; the name is looked up in the set's own
// document. Null means not bound: no reference, no such document, or no alignment found.
AlignmentVL* CTemplateTool::BoundAlignment(GradeSurfaceVL* set)
{
    if (!set || !set->hasValue_AlignmentRef())
        return nullptr;
    auto* doc = dynamic_cast<LXDocVL*>(set->GetLXDocParent());
    return doc ? doc->FindAlignment(set->getAlignmentRef()) : nullptr;
}

// With a bound alignment the internal station is first converted to its display station and
// written in station form. Without one the value is written as a plain length. An unset station
// gives an empty text.
CString CTemplateTool::FormatStation(AlignmentVL* bound, double station)
{
    if (station == kUnset)
        return CString();
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const double shown = bound ? bound->ToDisplayStation(station, 0, nullptr) : station;
    if (!util) {
        CString text;
        text.Format(L"%.3f", shown);
        return text;
    }
    DistanceFormat format;
    format.station = bound ? 1 : 0;
    return util->FormatDistance(shown, format);
}

CString CTemplateTool::FormatLength(double value)
{
    if (value == kUnset)
        return CString();
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatDistance(value, DistanceFormat());
}

// Reads a length through the program's unit-aware entry parser; without the utility object the
// text is read as a bare number, 0 when it holds none.
double CTemplateTool::ParseLength(const CString& text)
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util)
        return PlainNumber(text);
    CString error;
    return util->ParseDistanceEntry(text, 0, 0, 1, &error, 0, 1);
}

// Without a bound alignment the text counts as a length and the call succeeds. With one, a text
// the alignment rejects brings up its error message, returns false and leaves *station untouched,
// so callers can keep their former value.
bool CTemplateTool::ParseStation(AlignmentVL* bound, const CString& text, double* station, CWnd* parent)
{
    if (!bound) {
        *station = ParseLength(text);
        return true;
    }
    double value = 0.0;
    CString error;
    if (bound->ParseStation(text, &value, &error)) {
        *station = value;
        return true;
    }
    CPrompt prompt(L"Station Error", parent, 4, 0);
    prompt.ShowSingleButton(error, CString(), nullptr, 594, 628);
    return false;
}

// ---- The dialog ---------------------------------------------------------------------------

CTemplateTool::CTemplateTool() : CKWDialog(TemplateOfScreen(), nullptr)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
    SetButtonMode(3);
    SetHelpTopic(kHelpPage);
}

CTemplateTool::~CTemplateTool()
{
    // The zone editor was opened with a pointer to this tool, so it goes first, while the tool is
    // still whole.
    m_pZoneEditor.reset();
    if (GetSafeHwnd())
        DestroyWindow();
}

// Gives null for an id outside the table and also before OnInitDialog has created the buttons,
// which is why most callers test the result.
CBtn* CTemplateTool::GetButton(UINT id) const
{
    for (std::size_t i = 0; i < m_Buttons.size() && i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_Buttons[i].get();
    return nullptr;
}

BOOL CTemplateTool::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TOOL_TITLE)));
    CVLBaseApp* app = App();
    // Portrait screens show icons in place of captions on OK and Cancel; this is set before the
    // base class initialises the dialog.
    if (!(app && app->IsLandscape())) {
        SetOkButton(L"", kPortraitOkIcon);
        SetCancelButton(L"", kPortraitCancelIcon);
    }
    const CHiDpi dpi = AppScaling();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        // Without an image list the pointer is dropped, and the grid is later handed null instead
        // of an unusable list.
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(app->UsesLegacyBitmaps() ? IDB_ROWS_LEGACY : IDB_ROWS)
                                 : nullptr) {
        // The bitmap object owns the handle and frees it at the end of this block; the image list
        // keeps its own copy of the pixels, with white as the transparent colour.
        CBitmap bitmap;
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    CKWDialog::OnInitDialog();
    for (const auto& b : kButtons) {
        auto button = std::make_unique<CBtn>();
        button->Initialize(this, b.id, 0, CString(CLoadStr(b.text)), b.toggle, dpi.ScaleX(16), 1);
        button->SetFlat(FALSE);
        // The graph starts switched on for the special device and off elsewhere; the map buttons
        // start off.
        if (b.toggle)
            button->SetCheck(b.id == IDC_GRAPH_TOGGLE && Device1947() ? 1 : 0);
        m_Buttons.push_back(std::move(button));
    }
    if (GetDlgItem(IDC_GRAPH)) {
        m_pGraph = std::make_unique<CNDCControl>();
        m_pGraph->SubclassDlgItem(IDC_GRAPH, this);
        m_pGraph->SetPanAllowed(0);
        // The graph shows offsets and verticals only: the map's drawings,
        // which the control's picture includes, are left out.
        if (HSegment* driver = HFindSegmentByKey(m_pGraph->GetDriverKey())) {
            // The includes are copied first, because removing them while walking the driver's own
            // list would change it under the loop.
            const std::vector<HSegment*> includes = driver->Includes();
            for (HSegment* included : includes)
                driver->RemoveInclude(included);
        }
    }
    // The map drawing belongs to the special device, since DrawSection calls ShowTemplateOnMap
    // just there; elsewhere its three buttons are hidden.
    if (!Device1947())
        for (UINT id : {IDC_MAP_OFFSETS, IDC_MAP_FLAT, IDC_MAP_FACES})
            if (CBtn* b = GetButton(id))
                b->ShowWindow(SW_HIDE);
    m_Relayout = 1;
    return TRUE;
}

// ---- Opening and closing ----------------------------------------------------------------

void CTemplateTool::Open(AlignmentVL* road, CAlignSettings* parent)
{
    m_pRoad = road;
    m_pTemplateSet = road ? road->m_TemplateSet : nullptr;
    m_pBackup.reset();
    if (m_pTemplateSet) {
        // Edits go straight into the live set, so this copy is what Cancel puts back.
        m_pBackup = std::make_unique<GradeSurfaceVL>();
        m_pBackup->Assign(*m_pTemplateSet);
        SetTitle(CString(CLoadStr(IDS_TITLE)) + m_pTemplateSet->getName());
    }
    m_pParent = parent;
    m_pSide1 = m_pSide2 = nullptr;
    m_pSelectedZone = nullptr;
    m_SelectedRow = 0;
    m_Result = 0;
    // Side 2 is the left side and side 1 the right one. A side the set lacks stays null, which the
    // commands test for.
    if (m_pTemplateSet)
        for (ZonesVL* set : m_pTemplateSet->GetZones()->GetList()) {
            if (set->getSide() == ZonesVL::kSideLeft)
                m_pSide2 = set;
            else if (set->getSide() == ZonesVL::kSideRight)
                m_pSide1 = set;
        }
    m_pBound = BoundAlignment(m_pTemplateSet);
    auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER));
    if (m_pBound) {
        // The slider takes whole numbers, so both ends are cut. A start of 1000.5 with a length of
        // 250.7 gives the range 1000 to 1251; OnSliderMoved corrects positions before the real
        // start.
        const double start = m_pBound->DistanceToStation(0.0);
        m_Station = start;
        if (slider)
            slider->SetRange(static_cast<int>(std::trunc(start)),
                             static_cast<int>(std::trunc(start + m_pBound->GetLength())), FALSE);
    } else {
        m_Station = 0.0;
        if (slider)
            slider->SetRange(0, 0, FALSE);
    }
    if (Device1947())
        if (CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr)
            frame->SetViewControlState(0);
    CheckRadioButton(IDC_SIDE2, IDC_SIDE1, IDC_SIDE2);
    m_ShowSide2 = 1;
    FillZoneGrid(nullptr, 1);
    DrawSection();
    // The order matters: OnAtStationCheck reads the station and the check box back from the
    // controls, so they have to be written first. An edit that is still empty would set the
    // station to 0.
    StationToControls();
    OnAtStationCheck();
    m_Relayout = 1;
}

// The rows are made again because an edit may have changed which zones the station lists and in
// what order. The selection survives if its zone is still listed.
void CTemplateTool::RefreshAfterZoneEdit()
{
    FillZoneGrid(m_pSelectedZone, 1);
    DrawSection();
}

// The edits are already in the template set, so accepting just takes the zones off the map and
// reports 1 to the parent dialog.
void CTemplateTool::OnOK()
{
    if (m_pTemplateSet)
        m_pTemplateSet->HideZones();
    m_Result = 1;
    Close();
}

void CTemplateTool::OnCancel()
{
    m_Result = 0;
    if (m_pTemplateSet) {
        // The zones are hidden while they still exist as drawn; the assignment after it may
        // replace them.
        m_pTemplateSet->HideZones();
        if (m_pBackup)
            m_pTemplateSet->Assign(*m_pBackup);
    }
    Close();
}

// Shared end of OK and Cancel, which set m_Result beforehand. It undoes what the tool put into the
// map, drops its pointers into the road, and shows the parent dialog again with the result.
void CTemplateTool::Close()
{
    CVLBaseApp* app = App();
    NDCView* view = app ? app->GetNDCView() : nullptr;
    if (m_MapInclude) {
        NDCModel* scene = vl::model::Scene();
        HSegment* workarea = scene ? scene->GetWorkarea() : nullptr;
        // The key is looked up again instead of keeping a segment pointer, so a segment that no
        // longer exists is simply passed over.
        if (HSegment* included = HFindSegmentByKey(m_MapInclude); workarea && included)
            workarea->RemoveInclude(included);
    }
    m_MapInclude = 0;
    m_pBackup.reset();
    // The grid's zones may have been replaced by the restore.
    m_RowZones.clear();
    m_pSelectedZone = nullptr;
    m_SelectedRow = 0;
    if (m_Grid.GetSafeHwnd())
        m_Grid.DeleteNonFixedRows();
    HideModeless();
    if (NDCModel* scene = vl::model::Scene()) {
        scene->ClearConstructionLines(kConstructionId);
        HSegment* workarea = scene->GetWorkarea();
        // Empties the cross-section segment inside the work area. The two closing calls match the
        // two opened segments; an unequal number would leave later drawing in the wrong segment.
        if (workarea && rh::OpenSegmentByKey(workarea->Key())) {
            rh::OpenSegment("xsect");
            rh::FlushContents(".", "everything");
            rh::CloseSegment();
            rh::CloseSegment();
        }
    }
    // ShowTemplateOnMap may have switched the station markers off, so they are turned on again
    // here. This needs m_pBound, which is cleared further down.
    if (m_pBound)
        m_pBound->DrawStationMarkers(1);
    if (Device1947()) {
        if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
            frame->SetViewControlState(1);
        if (view)
            view->Update(0);
    }
    // The parent is kept in a local so that the tool's own state is already cleared when the
    // parent is shown and refreshed.
    CAlignSettings* parent = m_pParent;
    m_pParent = nullptr;
    m_pTemplateSet = nullptr;
    m_pSide1 = m_pSide2 = nullptr;
    m_pBound = nullptr;
    if (parent && parent->GetSafeHwnd()) {
        parent->ShowModeless(1);
        parent->Refresh(m_Result, 1);
    }
}

// Lets go of a road that is either the edited one or the bound alignment; other roads are ignored.
// The backup is dropped without being assigned back, and the parent is not shown, so the session
// ends with no result reported.
void CTemplateTool::ForgetRoad(const AlignmentVL* road)
{
    if (!road || (road != m_pRoad && road != m_pBound))
        return;
    if (m_pZoneEditor && m_pZoneEditor->GetSafeHwnd())
        m_pZoneEditor->Forget();
    m_pBackup.reset();
    m_pRoad = m_pBound = nullptr;
    m_pTemplateSet = nullptr;
    m_pSide1 = m_pSide2 = nullptr;
    m_pSelectedZone = nullptr;
    m_SelectedRow = 0;
    m_RowZones.clear();
    m_pParent = nullptr;
    if (GetSafeHwnd()) {
        m_Grid.DeleteNonFixedRows();
        HideModeless();
    }
}

// ---- The grid -----------------------------------------------------------------------------

std::vector<Zone*> CTemplateTool::ListedZones() const
{
    std::vector<Zone*> out;
    // Both ends count as inside: with zones from 0 to 100 and from 100 to 200, station 100 lists
    // both. A zone without an end station is open-ended. The filter applies whether or not the
    // station box is checked.
    for (Zone* z : ZonesInOrder(GetShownZones()))
        if (z->getStaStart() <= m_Station && !(z->hasValue_StaEnd() && z->getStaEnd() < m_Station))
            out.push_back(z);
    return out;
}

// Row 0 is the heading, so row 1 belongs to the first entry of m_RowZones. Rows outside the list
// give null.
Zone* CTemplateTool::GetRowZone(int row) const
{
    if (row < 1 || row > static_cast<int>(m_RowZones.size()))
        return nullptr;
    return m_RowZones[static_cast<std::size_t>(row - 1)];
}

// Shows the zones listed at the current station and puts the cell focus on the given zone, if it
// is among them. Focus is not selection: m_pSelectedZone changes here only when its zone has left
// the list.
void CTemplateTool::FillZoneGrid(Zone* focus, int rebuild)
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const std::vector<Zone*> zones = ListedZones();
    // A refresh only rewrites rows; when the station lists other zones than
    // the rows hold, the rows are made again so none is stale or missing.
    if (!rebuild && zones != m_RowZones)
        rebuild = 1;
    const CHiDpi dpi = AppScaling();
    if (rebuild) {
        // The grid is emptied and its frame set up again: one heading row, five columns and one
        // row for each listed zone. The heading of the first column names the side shown.
        m_Grid.DeleteAllItems();
        m_Grid.SetColumnCount(5);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetFixedColumnCount(0);
        m_Grid.SetEditable(TRUE);
        m_Grid.SetListMode(FALSE);
        m_Grid.SetImageList(m_pImages.get());
        m_Grid.SetRowCount(static_cast<int>(zones.size()) + 1);
        m_Grid.SetItemText(0, 0, CString(CLoadStr(m_ShowSide2 ? IDS_HEAD_SIDE2 : IDS_HEAD_SIDE1)));
        m_Grid.SetItemText(0, 1, CString(CLoadStr(IDS_HEAD_WIDTH)));
        m_Grid.SetItemText(0, 2, CString(CLoadStr(IDS_HEAD_TYPE)));
        m_Grid.SetItemText(0, 3, CString(CLoadStr(IDS_HEAD_SLOPE)));
        m_Grid.SetItemText(0, 4, CString(CLoadStr(IDS_HEAD_OFFSET)));
        m_Grid.SetRowHeight(0, dpi.ScaleY(24));
        m_RowZones = zones;
        // The selection follows its zone; a zone no longer listed drops it.
        const auto it = std::find(zones.begin(), zones.end(), m_pSelectedZone);
        if (it == zones.end()) {
            m_pSelectedZone = nullptr;
            m_SelectedRow = 0;
        } else {
            m_SelectedRow = static_cast<int>(it - zones.begin()) + 1;
        }
    }
    for (std::size_t i = 0; i < zones.size(); ++i)
        WriteRow(static_cast<int>(i) + 1, zones[i]);
    const auto it = std::find(zones.begin(), zones.end(), focus);
    if (focus && it != zones.end())
        m_Grid.SetFocusCell(static_cast<int>(it - zones.begin()) + 1, 1);
    m_Grid.Refresh();
    m_Relayout = 1;
    Invalidate();
}

// Fills one row from its zone. Slope and offset are both shown, but one of them is stored and the
// other computed from it and the width, so the computed one is locked.
void CTemplateTool::WriteRow(int row, Zone* zone)
{
    const CHiDpi dpi = AppScaling();
    double width = 0.0, value = 0.0;
    int stored = Zone::kVertSlope;
    // With the station box checked the row shows the zone's width and value at that station.
    // Otherwise it shows the start values, with defaults for those not set.
    if (m_AtStation) {
        width = zone->getWidthAtSta(m_Station);
        value = zone->getVertValueAtSta(m_Station, &stored);
    } else {
        width = zone->hasValue_StartWidth() ? zone->getStartWidth() : 0.0;
        value = zone->hasValue_StartVertValue() ? zone->getStartVertValue() : 0.0;
        stored = zone->hasValue_StartVertType() ? zone->getStartVertType() : Zone::kVertSlope;
    }
    const int type = ShownType(stored);
    const double shown = ShownValue(value, stored);
    const double slope = type == kTypeSlope ? shown : SlopePercent(width, shown);
    const double offset = type == kTypeSlope ? OffsetFromSlope(shown, width) : shown;
    for (int c = 0; c < 5; ++c) {
        // A row may have been written before with another type, so the old lock and colour are
        // cleared first; otherwise a former read-only column would stay locked.
        m_Grid.SetItemState(row, c, m_Grid.GetItemState(row, c) & ~GVIS_READONLY);
        m_Grid.SetItemBkColour(row, c, CLR_DEFAULT);
    }
    m_Grid.SetItemImage(row, 0, row == m_SelectedRow ? kRowImage : -1);
    m_Grid.SetItemData(row, 0, reinterpret_cast<LPARAM>(zone));
    m_Grid.SetItemText(row, 0, zone->getName());
    m_Grid.SetItemText(row, 1, FormatLength(std::fabs(width)));
    m_Grid.SetItemText(row, 3, Percent(slope));
    m_Grid.SetItemText(row, 4, FormatLength(offset));
    m_Grid.SetCellType(row, 2, RUNTIME_CLASS(CGridCellCombo));
    if (auto* combo = dynamic_cast<CGridCellCombo*>(m_Grid.GetCell(row, 2))) {
        // Rows are rewritten often, and without the reset the two options would pile up in the
        // cell's list.
        combo->ResetOptions();
        combo->AddOption(CString(CLoadStr(IDS_HEAD_SLOPE)), kTypeSlope);
        combo->AddOption(CString(CLoadStr(IDS_HEAD_OFFSET)), kTypeOffset);
        combo->SetStyle(3);
    }
    m_Grid.SetItemText(row, 2, CString(CLoadStr(type == kTypeSlope ? IDS_HEAD_SLOPE : IDS_HEAD_OFFSET)));
    // A slope zone locks the offset column and an offset zone the slope column. In station mode
    // all five columns are locked, because the values shown there belong to one station rather
    // than to the zone as a whole.
    const int readOnlyColumn = type == kTypeSlope ? 4 : 3;
    for (int c = 0; c < 5; ++c)
        if (m_AtStation || c == readOnlyColumn) {
            m_Grid.SetItemState(row, c, m_Grid.GetItemState(row, c) | GVIS_READONLY);
            m_Grid.SetItemBkColour(row, c, kReadOnly);
        }
    m_Grid.SetRowHeight(row, dpi.ScaleY(24));
}

// The row test guards against a grid that has become shorter since the selection was made.
void CTemplateTool::ClearSelection()
{
    if (m_SelectedRow > 0 && m_SelectedRow < m_Grid.GetRowCount())
        m_Grid.SetItemImage(m_SelectedRow, 0, -1);
    m_pSelectedZone = nullptr;
    m_SelectedRow = 0;
}

// Selects the clicked zone, moves the row picture to it and marks it in the drawings. Clicks on
// the heading do nothing.
void CTemplateTool::OnGridClick(int row, int column)
{
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    Zone* zone = GetRowZone(row);
    if (!zone)
        return;
    if (m_SelectedRow > 0 && m_SelectedRow < m_Grid.GetRowCount())
        m_Grid.SetItemImage(m_SelectedRow, 0, -1);
    m_Grid.SetItemImage(row, 0, kRowImage);
    m_Grid.Refresh();
    m_pSelectedZone = zone;
    m_SelectedRow = row;
    // On the map the selected zone is painted red and the others get their own colour back. Zones
    // without a segment have not been drawn and are skipped.
    if (Device1947() && m_pTemplateSet) {
        for (ZonesVL* set : {m_pSide1, m_pSide2})
            if (set)
                for (Zone* z : set->ZoneList())
                    if (z->GetSegmentKey() && rh::OpenSegmentByKey(z->GetSegmentKey())) {
                        if (z == zone)
                            rh::SetColor("faces=red");
                        else
                            rh::SetColorByIndex("faces", z->m_ColourIndex);
                        rh::CloseSegment();
                    }
        if (NDCView* view = App() ? App()->GetNDCView() : nullptr)
            view->Update(0);
    }
    CBtn* graph = GetButton(IDC_GRAPH_TOGGLE);
    if (graph && graph->GetCheck())
        DrawSection();
    // The type cell opens its list on a single click, and a click while an edit is running closes
    // it. In station mode the column is locked.
    if (column == 2 && !m_AtStation) {
        if (m_Grid.IsEditing())
            m_Grid.EndEditing(FALSE);
        else
            m_Grid.EditCell(row, 2);
    }
}

// Takes an edited cell into the zone. The old width, type and value are read before the switch,
// because the other columns are recomputed from them.
void CTemplateTool::OnGridEndEdit(int row, int column)
{
    Zone* zone = GetRowZone(row);
    if (!zone || m_AtStation)
        return;
    const CString text = m_Grid.GetItemText(row, column);
    const double width = zone->hasValue_StartWidth() ? zone->getStartWidth() : 0.0;
    const int stored = zone->hasValue_StartVertType() ? zone->getStartVertType() : Zone::kVertSlope;
    const int type = ShownType(stored);
    const double shown = ShownValue(zone->hasValue_StartVertValue() ? zone->getStartVertValue() : 0.0, stored);
    // Start and end get the same type and value, so an edit in the grid makes the zone uniform
    // along its length. The shown value is converted to the stored unit on the way.
    auto setValue = [zone](double value, int shownType) {
        zone->setStartVertType(StoredType(shownType));
        zone->setEndVertType(StoredType(shownType));
        zone->setStartVertValue(StoredValue(value, shownType));
        zone->setEndVertValue(StoredValue(value, shownType));
    };
    switch (column) {
    case 0: zone->setName(text); break;
    case 1: {
        const double w = ParseLength(text);
        // Only a width above zero is stored. The stored value stays and the computed one follows:
        // an offset of 0.5 is 10 percent at width 5 and 5 percent at width 10.
        if (w > 0) {
            zone->setStartWidth(w);
            zone->setEndWidth(w);
            m_Grid.SetItemText(row, 1, FormatLength(w));
            if (type == kTypeSlope)
                m_Grid.SetItemText(row, 4, FormatLength(OffsetFromSlope(shown, w)));
            else
                m_Grid.SetItemText(row, 3, Percent(SlopePercent(w, shown)));
        }
        break;
    }
    case 2: {
        // The cell holds the option's text, so it is compared with the same string resource that
        // WriteRow gave to the option.
        const int newType = text == CString(CLoadStr(IDS_HEAD_SLOPE)) ? kTypeSlope : kTypeOffset;
        setValue(ConvertValue(shown, type, newType, width), newType);
        // The whole row is written again, since the locked column changes sides with the type.
        WriteRow(row, zone);
        break;
    }
    case 3: {
        CVLBaseApp* app = App();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        const double v = util ? util->ParseNumber(text) : PlainNumber(text);
        // This column is open for slope zones, so the number is taken as percent: 2.5 is stored as
        // 0.025, and the offset cell is recomputed from it.
        setValue(v, kTypeSlope);
        m_Grid.SetItemText(row, 3, Percent(v));
        m_Grid.SetItemText(row, 4, FormatLength(OffsetFromSlope(v, width)));
        break;
    }
    case 4: {
        const double v = ParseLength(text);
        setValue(v, kTypeOffset);
        m_Grid.SetItemText(row, 4, FormatLength(v));
        m_Grid.SetItemText(row, 3, Percent(SlopePercent(width, v)));
        break;
    }
    default: break;
    }
    m_Grid.RedrawRow(row);
    m_Grid.Refresh();
    DrawSection();
    StationToControls();
}

// ---- Station ------------------------------------------------------------------------------

void CTemplateTool::StationToControls()
{
    if (m_Station == kUnset)
        return;
    SetDlgItemText(IDC_STATION, FormatStation(m_pBound, m_Station));
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER)))
        slider->SetPos(static_cast<int>(std::trunc(m_Station)));
    CheckDlgButton(IDC_AT_STATION, m_AtStation ? BST_CHECKED : BST_UNCHECKED);
}

void CTemplateTool::StationFromControls()
{
    CString text;
    GetDlgItemText(IDC_STATION, text);
    text.Trim();
    // The check box is read along with the text, so m_AtStation is up to date even when the text
    // is empty or rejected.
    m_AtStation = IsDlgButtonChecked(IDC_AT_STATION) == BST_CHECKED ? 1 : 0;
    if (text.IsEmpty()) {
        m_Station = 0.0;
        return;
    }
    double station = 0.0;
    // A rejected text leaves m_Station as it was; callers that then write the controls put the
    // former station back into the edit.
    if (ParseStation(m_pBound, text, &station, this))
        m_Station = station;
}

void CTemplateTool::EnableStationControls()
{
    // Without a bound alignment there is no stretch to slide along.
    if (CWnd* edit = GetDlgItem(IDC_STATION))
        edit->EnableWindow(m_AtStation ? TRUE : FALSE);
    if (CWnd* slider = GetDlgItem(IDC_SLIDER))
        slider->EnableWindow(m_AtStation && m_pBound ? TRUE : FALSE);
}

void CTemplateTool::OnSliderMoved(int position, int endTracking)
{
    if (!m_pBound)
        return;
    // The range of the slider begins at the cut-off start, so with a start of 1000.5 its lowest
    // position, 1000, would lie before the alignment. It is raised to 1000.5.
    m_Station = position;
    const double start = m_pBound->DistanceToStation(0.0);
    if (m_Station < start)
        m_Station = start;
    DrawSection();
    // While the slider is dragged the graph follows, but the grid waits for the release, as
    // rewriting its rows at each step would be slow work.
    if (endTracking)
        FillZoneGrid(nullptr, 0);
    StationToControls();
}

void CTemplateTool::OnStationKillFocus()
{
    // The station is read, then written back in its standard form, or in its former value after a
    // rejected entry. Graph and grid follow with the settled station.
    StationFromControls();
    StationToControls();
    DrawSection();
    FillZoneGrid(nullptr, 0);
}

void CTemplateTool::OnAtStationCheck()
{
    StationFromControls();
    EnableStationControls();
    FillZoneGrid(nullptr, 0);
    DrawSection();
}

void CTemplateTool::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER));
    // A slider reports through the scroll message with itself as the scroll bar. Its position is
    // asked from the control, because nPos is not filled for all scroll codes.
    if (slider && (reinterpret_cast<CWnd*>(pScrollBar) == slider || !pScrollBar)) {
        (void)nPos;
        OnSliderMoved(slider->GetPos(), nSBCode == TB_ENDTRACK ? 1 : 0);
        return;
    }
    CKWDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

// ---- Commands -----------------------------------------------------------------------------

CString CTemplateTool::SideName(int side2) const
{
    return CString(CLoadStr(side2 ? IDS_SIDE2 : IDS_SIDE1));
}

void CTemplateTool::OnSide(int side2)
{
    m_ShowSide2 = side2 ? 1 : 0;
    CheckRadioButton(IDC_SIDE2, IDC_SIDE1, side2 ? IDC_SIDE2 : IDC_SIDE1);
    // The selected zone belongs to the side being left, and its row number means nothing in the
    // other side's rows.
    ClearSelection();
    FillZoneGrid(nullptr, 1);
    DrawSection();
}

void CTemplateTool::OnAddZone()
{
    ZonesVL* side = GetShownZones();
    if (!side)
        return;
    Zone* zone = AddNewZone(side, m_pBound);
    // The new zone gets the cell focus but is not selected, so editing or moving it first needs a
    // click on its row.
    FillZoneGrid(zone, 1);
    DrawSection();
}

void CTemplateTool::OnEditZone()
{
    if (!m_pSelectedZone) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_NO_ZONE)), CString(), nullptr, 594, 628);
        return;
    }
    if (!m_pZoneEditor)
        m_pZoneEditor = std::make_unique<CZoneEditorDlg>();
    // The editor takes the tool's place on the screen. It is created once and reused, and its
    // window has to be shown before Open fills it.
    HideModeless();
    m_pZoneEditor->ShowModeless(1);
    m_pZoneEditor->Open(m_pSelectedZone, this);
}

void CTemplateTool::OnDeleteZone()
{
    ZonesVL* side = GetShownZones();
    if (!m_pSelectedZone || !side)
        return;
    CString text;
    text.Format(CString(CLoadStr(IDS_DELETE_ZONE)), SideName(m_ShowSide2).GetString(),
                m_pSelectedZone->getName().GetString());
    CPrompt prompt(GetTitle(), this, 4, 0);
    if (prompt.ShowOkCancel(text, 1, CString()) != 1)
        return;
    auto& list = side->ZoneList();
    const auto it = std::find(list.begin(), list.end(), m_pSelectedZone);
    // The pointer is kept in a local and the selection cleared first, so that the refill cannot
    // pick up a zone on its way out.
    Zone* zone = m_pSelectedZone;
    m_pSelectedZone = nullptr;
    m_SelectedRow = 0;
    if (it != list.end()) {
        list.erase(it);
        // The rows let go of it before it goes.
        FillZoneGrid(nullptr, 1);
        // A drawn zone has its own segment, which is removed through its key while the zone can
        // still be asked for it.
        if (zone->GetSegmentKey())
            rh::DeleteByKey(zone->GetSegmentKey());
        delete zone;
    }
    FillZoneGrid(nullptr, 1);
    DrawSection();
}

void CTemplateTool::OnDeleteAllZones()
{
    ZonesVL* side = GetShownZones();
    if (!side)
        return;
    CString text;
    text.Format(CString(CLoadStr(IDS_DELETE_ALL)), SideName(m_ShowSide2).GetString());
    CPrompt prompt(GetTitle(), this, 4, 0);
    if (prompt.ShowOkCancel(text, 1, CString()) != 1)
        return;
    std::vector<Zone*> removed;
    // Takes the zones out in one step, so the side is already empty when the grid is refilled and
    // the deletion comes last. This covers the whole side, including zones not listed at the
    // current station.
    removed.swap(side->ZoneList());
    m_pSelectedZone = nullptr;
    m_SelectedRow = 0;
    FillZoneGrid(nullptr, 1);
    for (Zone* z : removed) {
        if (z->GetSegmentKey())
            rh::DeleteByKey(z->GetSegmentKey());
        delete z;
    }
    DrawSection();
}

// Replaces the zones of one side with copies of the other side's. Confirmation is asked only when
// the target has zones to lose. Both sides have to exist.
void CTemplateTool::OnCopySide(int toSide1)
{
    ZonesVL* from = toSide1 ? m_pSide2 : m_pSide1;
    ZonesVL* to = toSide1 ? m_pSide1 : m_pSide2;
    if (!from || !to)
        return;
    if (!to->ZoneList().empty()) {
        CPrompt prompt(IDS_COPY_TITLE, this, 4, 0);
        if (prompt.ShowOkCancel(CString(CLoadStr(toSide1 ? IDS_COPY_2_TO_1 : IDS_COPY_1_TO_2)), 1, CString()) != 1)
            return;
    }
    std::vector<Zone*> removed;
    removed.swap(to->ZoneList());
    // Copies are made for the target side, so each side holds its own zones and a later deletion
    // on one leaves the other alone.
    for (Zone* z : from->ZoneList())
        to->ZoneList().push_back(z->Copy(to));
    // The rows may hold the zones just taken out: the grid is made again
    // before they are destroyed.
    if (std::find(removed.begin(), removed.end(), m_pSelectedZone) != removed.end()) {
        m_pSelectedZone = nullptr;
        m_SelectedRow = 0;
    }
    FillZoneGrid(nullptr, 1);
    for (Zone* z : removed) {
        if (z->GetSegmentKey())
            rh::DeleteByKey(z->GetSegmentKey());
        delete z;
    }
    DrawSection();
}

// Order is a matter of priority, so moving a zone means exchanging priorities with the row above:
// 2000 and 1000 become 1000 and 2000. The neighbour is the next listed zone, not necessarily the
// next one of the side.
void CTemplateTool::OnZoneUp()
{
    if (!m_pSelectedZone || m_SelectedRow <= 1)
        return;
    Zone* above = GetRowZone(m_SelectedRow - 1);
    if (!above)
        return;
    const int p = above->getPriority();
    above->setPriority(m_pSelectedZone->getPriority());
    m_pSelectedZone->setPriority(p);
    FillZoneGrid(m_pSelectedZone, 1);
    DrawSection();
}

void CTemplateTool::OnZoneDown()
{
    // The number of the last row equals the size of m_RowZones, so the test stops there, where no
    // row follows to exchange with.
    if (!m_pSelectedZone || m_SelectedRow < 1 || m_SelectedRow >= static_cast<int>(m_RowZones.size()))
        return;
    Zone* below = GetRowZone(m_SelectedRow + 1);
    if (!below)
        return;
    const int p = below->getPriority();
    below->setPriority(m_pSelectedZone->getPriority());
    m_pSelectedZone->setPriority(p);
    FillZoneGrid(m_pSelectedZone, 1);
    DrawSection();
}

void CTemplateTool::OnToggleGraph()
{
    // The graph is shown or hidden by the layout at the next paint; here it is just drawn anew
    // when switched on, since its content may be old.
    m_Relayout = 1;
    Invalidate();
    CBtn* graph = GetButton(IDC_GRAPH_TOGGLE);
    if (graph && graph->GetCheck())
        DrawSection();
}

void CTemplateTool::ShowMenu()
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (const auto& entry : kZoneMenu) {
        UINT flags = MF_STRING;
        if ((entry.command == ID_ZONE_UP || entry.command == ID_ZONE_DOWN) && !m_pSelectedZone)
            flags |= MF_GRAYED;
        menu.AppendMenu(flags, entry.command, CString(CLoadStr(entry.text)));
    }
    CRect rc;
    if (CBtn* b = GetButton(IDC_ZONE_MENU))
        b->GetWindowRect(&rc);
    // With TPM_RETURNCMD the menu returns the chosen id instead of sending a message, and 0 when
    // it is dismissed. The id then goes through OnCommand like a button, with no control handle,
    // which skips the reflection step there.
    const int command = menu.TrackPopupMenu(TPM_RETURNCMD, rc.left, rc.top, this);
    if (command > 0)
        OnCommand(static_cast<WPARAM>(command), 0);
}

BOOL CTemplateTool::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A two-state button turns itself over first (its reflected click).
    if (lParam)
        if (CWnd* child = CWnd::FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
            LRESULT reflected = 0;
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &reflected))
                return TRUE;
        }
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The station edit is acted on when it loses the focus, and its messages are still passed to
    // the base class.
    if (id == IDC_STATION) {
        if (code == EN_KILLFOCUS)
            OnStationKillFocus();
        return CKWDialog::OnCommand(wParam, lParam);
    }
    switch (id) {
    case IDC_ZONE_MENU: ShowMenu(); return TRUE;
    case IDC_GRAPH_TOGGLE: OnToggleGraph(); return TRUE;
    case IDC_MAP_FLAT:
        // Flat and offset drawing exclude each other: switching one on turns the other off. Both
        // may be off, and then the zones are hidden from the map.
        if (GetButton(IDC_MAP_FLAT)->GetCheck())
            GetButton(IDC_MAP_OFFSETS)->SetCheck(0);
        DrawSection();
        return TRUE;
    case IDC_MAP_OFFSETS:
        if (GetButton(IDC_MAP_OFFSETS)->GetCheck())
            GetButton(IDC_MAP_FLAT)->SetCheck(0);
        DrawSection();
        return TRUE;
    case IDC_MAP_FACES: DrawSection(); return TRUE;
    case IDC_SIDE2: OnSide(1); return TRUE;
    case IDC_SIDE1: OnSide(0); return TRUE;
    case IDC_AT_STATION: OnAtStationCheck(); return TRUE;
    case ID_ADD_ZONE: OnAddZone(); return TRUE;
    case ID_EDIT_ZONE: OnEditZone(); return TRUE;
    case ID_DELETE_ZONE: OnDeleteZone(); return TRUE;
    case ID_DELETE_ALL: OnDeleteAllZones(); return TRUE;
    case ID_COPY_2_TO_1: OnCopySide(1); return TRUE;
    case ID_COPY_1_TO_2: OnCopySide(0); return TRUE;
    case ID_ZONE_UP: OnZoneUp(); return TRUE;
    case ID_ZONE_DOWN: OnZoneDown(); return TRUE;
    default: break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Messages from other controls go to the base class before the structure is read as a grid
// message, as only the grid sends that longer form.
BOOL CTemplateTool::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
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

// ---- Section graph ------------------------------------------------------------------------

void CTemplateTool::DrawSection()
{
    const HC_KEY segment = m_pGraph ? m_pGraph->GetDriverKey() : HC_NO_KEY;
    if (segment == HC_NO_KEY || !rh::OpenSegmentByKey(segment))
        return;
    const bool alt = Device1947();
    rh::FlushContents(".", "geometry,segments");
    rh::SetColor("markers=blue,lines=dark blue");
    rh::SetMarkerSymbol("[*]");
    rh::SetLineWeight(1.0);
    rh::SetMarkerSize(alt ? 2.0 : 3.0);
    rh::SetVisibility("lines=on,markers=on");
    double minO = 99999999.0, maxO = -99999999.0, minV = 99999999.0, maxV = -99999999.0;
    if (m_pTemplateSet) {
        // The set draws into the segment opened above and leaves the range it covered in its own
        // four members, which are read straight afterwards.
        m_pTemplateSet->DrawSectionAt(m_Station, 1.0, m_AtStation);
        minO = m_pTemplateSet->m_MinOffset;
        maxO = m_pTemplateSet->m_MaxOffset;
        minV = m_pTemplateSet->m_MinVert;
        maxV = m_pTemplateSet->m_MaxVert;
    }
    const bool minOSet = minO <= kNotSetLow, maxOSet = maxO >= kNotSetHigh;
    // A missing side is mirrored from the other: a maximum of 12 alone gives -12 to 12, and a
    // minimum of -10 alone gives a maximum of 20 - 10 = 10. With neither, the range is -50 to 50.
    if (!minOSet)
        minO = maxOSet ? -maxO : -50.0;
    if (!maxOSet)
        maxO = std::fabs(minO) * 2 + minO;
    if (minV > kNotSetLow)
        minV = -20.0;
    // Without a maximum both vertical limits are replaced, giving -2 to 2.
    if (maxV < kNotSetHigh) {
        maxV = 2.0;
        minV = -2.0;
    }
    // A level section has no height; one unit is added above and below so that the view does not
    // collapse.
    if (minV == maxV) {
        minV -= 1.0;
        maxV += 1.0;
    }
    const double h = maxV - minV;
    rh::OpenSegment("cl");
    rh::SetColor("line=black");
    rh::SetLineWeight(1.0);
    // The centre line runs 20 section heights beyond both limits, so that it still crosses the
    // picture when the view is taller than the section.
    rh::InsertLine(0.0, minV - 20.0 * h, 0.0, 0.0, maxV + 20.0 * h, 0.0);
    rh::CloseSegment();
    m_Extents.hasMarker = 0;
    ZonesVL* shown = GetShownZones();
    if (m_pSelectedZone && shown) {
        double x = shown->getZoneOffset(m_pSelectedZone, m_Station, m_AtStation);
        const double y = shown->getZoneVertOffset(m_pSelectedZone, m_Station, nullptr, m_AtStation);
        rh::OpenSegment("currentzone");
        rh::SetColor("marker=red");
        rh::SetLinePattern("...");
        rh::SetMarkerSymbol("[*]");
        rh::SetMarkerSize(alt ? 6.0 : 4.0);
        // Zone offsets are counted outward from the centre, so for side 2, the left one, the sign
        // is turned to place the marker left of the centre line.
        if (m_ShowSide2)
            x = -x;
        rh::InsertMarker(x, y, 0.0);
        rh::CloseSegment();
        m_Extents.hasMarker = 1;
        m_Extents.markerX = x;
        m_Extents.markerY = y;
    }
    rh::CloseSegment();
    const double margin = 0.1 * std::fabs(maxV - minV);
    // Catches a range that is still empty or reversed: 5 to 5 becomes 5 to 15. At 0 to 0 the
    // formula gives 0 again, which the test after it handles.
    if (minO >= maxO)
        maxO = std::fabs(minO) * 2 + minO;
    if (minV >= maxV)
        maxV = std::fabs(minV) * 2 + minV;
    // Every drawn offset 0: the view spans -1 to 1 so that the centre line
    // shows in the middle.
    if (minO >= maxO) {
        minO = -1.0;
        maxO = 1.0;
    }
    m_Extents.minOffset = minO;
    m_Extents.maxOffset = maxO;
    m_Extents.minVert = minV;
    m_Extents.maxVert = maxV;
    // A tenth of the section height is left free above and below, so lines at the limits do not
    // lie on the picture's edge.
    m_pGraph->SetExtents(minO, maxO, minV - margin, maxV + margin, 0.05, 0);
    m_pGraph->Refresh();
    if (alt)
        ShowTemplateOnMap();
}

// Draws the template on the map according to the three map buttons and marks the current station
// with a line across the road.
void CTemplateTool::ShowTemplateOnMap()
{
    // The map steps need the road the template lies along: without a bound
    // alignment they do nothing.
    if (!m_pTemplateSet || !m_pBound)
        return;
    CBtn* flat = GetButton(IDC_MAP_FLAT);
    CBtn* offsets = GetButton(IDC_MAP_OFFSETS);
    CBtn* faces = GetButton(IDC_MAP_FACES);
    CVLBaseApp* app = App();
    NDCView* view = app ? app->GetNDCView() : nullptr;
    if ((flat && flat->GetCheck()) || (offsets && offsets->GetCheck())) {
        m_pTemplateSet->Draw3D(offsets && offsets->GetCheck() ? 1 : 0, faces && faces->GetCheck() ? 1 : 0);
        NDCModel* scene = vl::model::Scene();
        HSegment* workarea = scene ? scene->GetWorkarea() : nullptr;
        HSegment* own = HFindSegmentByKey(m_pTemplateSet->GetSegmentKey());
        // The set's segment is included in the work area once; m_MapInclude remembers its key,
        // which prevents a second include on later redraws and lets Close remove it.
        if (!m_MapInclude && workarea && own) {
            workarea->Include(own);
            m_MapInclude = m_pTemplateSet->GetSegmentKey();
        }
        m_pBound->DrawStationMarkers(0);
    } else {
        m_pTemplateSet->HideZones();
    }
    if (NDCModel* scene = vl::model::Scene()) {
        Pnt a, b;
        // The line joins the least and greatest offsets of the section at this station. Both
        // points get the height of the scene's origin, so the line is level. If either point
        // cannot be found, the former line stays.
        if (m_pBound->PointAtStation(a, m_Station, m_Extents.minOffset, 0, 0) &&
            m_pBound->PointAtStation(b, m_Station, m_Extents.maxOffset, 0, 0)) {
            a.z = b.z = scene->GetOrigin().z;
            scene->ClearConstructionLines(kConstructionId);
            scene->InsertConstructionLine(a, b, 1, 8, kConstructionId);
        }
    }
    if (view)
        view->Update(0);
}

// ---- Layout -------------------------------------------------------------------------------

void CTemplateTool::PlaceControls()
{
    if (!m_Grid.GetSafeHwnd() || !m_Relayout)
        return;
    m_Relayout = 0;
    const CHiDpi dpi = AppScaling();
    CRect client;
    GetClientRect(&client);
    const CRect content = GetContentRect(dpi);
    const int gap = dpi.ScaleX(2);
    const int rowH = dpi.ScaleY(30);
    const bool alt = Device1947();
    CBtn* graphToggle = GetButton(IDC_GRAPH_TOGGLE);
    const bool graph = m_pGraph && graphToggle && graphToggle->GetCheck();
    const bool wide = content.Width() > content.Height();
    int y = content.top + gap;
    // Station row: edit and slider.
    const int editW = content.Width() * 2 / 5;
    MoveIfMoved(GetDlgItem(IDC_STATION), CRect(content.left + gap, y, content.left + editW, y + rowH));
    MoveIfMoved(GetDlgItem(IDC_SLIDER), CRect(content.left + editW + gap, y, content.right - gap, y + rowH));
    y += rowH + gap;
    // Check and the two side radios.
    const int third = (content.Width() - 4 * gap) / 3;
    MoveIfMoved(GetDlgItem(IDC_AT_STATION), CRect(content.left + gap, y, content.left + gap + third, y + rowH));
    MoveIfMoved(GetDlgItem(IDC_SIDE2),
                CRect(content.left + 2 * gap + third, y, content.left + 2 * gap + 2 * third, y + rowH));
    MoveIfMoved(GetDlgItem(IDC_SIDE1), CRect(content.left + 3 * gap + 2 * third, y, content.right - gap, y + rowH));
    y += rowH + gap;
    int bottom = content.bottom - gap;
    // The map buttons take a row at the bottom, and the space left for grid and graph shrinks by
    // that row.
    if (alt) {
        const int w = (content.Width() - 4 * gap) / 3;
        const int top = bottom - rowH;
        UINT ids[] = {IDC_MAP_FLAT, IDC_MAP_OFFSETS, IDC_MAP_FACES};
        for (int i = 0; i < 3; ++i)
            MoveIfMoved(GetButton(ids[i]), CRect(content.left + gap + i * (w + gap), top,
                                                  content.left + gap + i * (w + gap) + w, bottom));
        bottom = top - gap;
    }
    // Grid and graph share the space by its shape: side by side with 3/5 of the width for the grid
    // when it is wide, else one above the other with 11/20 of the height for the grid.
    if (graph && wide) {
        const int split = content.left + content.Width() * 3 / 5;
        MoveIfMoved(&m_Grid, CRect(content.left + 1, y, split - gap, bottom));
        MoveIfMoved(m_pGraph.get(), CRect(split, y, content.right - 1, bottom));
        m_pGraph->ShowWindow(SW_SHOW);
    } else if (graph) {
        const int split = y + (bottom - y) * 11 / 20;
        MoveIfMoved(&m_Grid, CRect(content.left + 1, y, content.right - 1, split - gap));
        MoveIfMoved(m_pGraph.get(), CRect(content.left + 1, split, content.right - 1, bottom));
        m_pGraph->ShowWindow(SW_SHOW);
    } else {
        MoveIfMoved(&m_Grid, CRect(content.left + 1, y, content.right - 1, bottom));
        if (m_pGraph)
            m_pGraph->ShowWindow(SW_HIDE);
    }
    // The bottom row: OK, zones, graph and Cancel, equal and 1 pixel apart.
    const int barTop = client.bottom - GetButtonBarHeight();
    const int barH = GetButtonBarHeight();
    // The division may leave a few pixels over, so the last button runs to the right edge. At a
    // width of 480 three buttons are 119 wide and the last is 120.
    const int bw = (client.Width() - 3) / 4;
    CWnd* bar[] = {GetBottomButton(0), GetButton(IDC_ZONE_MENU), graphToggle, GetBottomButton(1)};
    for (int i = 0; i < 4; ++i) {
        const int x = client.left + i * (bw + 1);
        MoveIfMoved(bar[i], CRect(x, barTop + 1, i == 3 ? client.right : x + bw, barTop + barH - 1));
    }
    CRect gridRect;
    m_Grid.GetClientRect(&gridRect);
    const int width = gridRect.Width() - dpi.ScaleX(18);
    // Column widths in percent, adding up to 100. The last column takes what rounding leaves: a
    // width of 333 gives 79, 56, 69 and 63, and then 66.
    const int share[5] = {24, 17, 21, 19, 19};
    int used = 0;
    for (int c = 0; c < 5; ++c) {
        const int w = c == 4 ? width - used : width * share[c] / 100;
        m_Grid.SetColumnWidth(c, w);
        used += w;
    }
    m_Grid.ShowWindow(SW_SHOW);
}

void CTemplateTool::OnPaintContent(CDC* pDC)
{
    CKWDialog::OnPaintContent(pDC);
    CWnd* ok = GetBottomButton(0);
    CWnd* zones = GetButton(IDC_ZONE_MENU);
    if (ok && zones) {
        CRect a, b;
        ok->GetWindowRect(&a);
        zones->GetWindowRect(&b);
        // The four bar buttons must share one row. If OK no longer lines up with the zones button
        // or reaches into it, the layout is requested again.
        if (a.top != b.top || a.right > b.left)
            m_Relayout = 1;
    }
    PlaceControls();
}

// Just asks for a new layout; the controls move at the next paint, when PlaceControls reads the
// new client area.
void CTemplateTool::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    m_Relayout = 1;
}
