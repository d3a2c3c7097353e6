/*
 * Edits one road zone through a single grid that shows either a summary of the zone or one of its
 * three record lists: slopes, widths or cut/fill. A mode button sets m_Mode, after which
 * RefreshView rebuilds the grid and UpdateButtons brings captions, checks and enabling into line.
 * Edits go straight into the caller's zone: OnNotify passes a finished cell edit to OnGridEndEdit,
 * which stores the value in record row - 1 and writes the row back from that record. Open must
 * come first, as it copies the zone into m_pBackup; Close either drops that copy or assigns it
 * back to undo the session. Placing the controls is deferred through m_Relayout, which
 * PlaceControls consumes.
 */
#include "ZoneEditorDlg.h"

#include "AlignmentVL.h"
#include "Btn.h"
#include "GradeModelVL.h"
#include "GridCtrlCells.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TemplateTool.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <cmath>
#include <iterator>

IMPLEMENT_DYNAMIC(CZoneEditorDlg, CKWDialog)

namespace {

enum : UINT {
    IDS_TYPE_SLOPE = 15110,
    IDS_TYPE_OFFSET = 15111,
    IDS_SLOPE_FORMAT = 15112,
    IDS_TITLE = 26351,
    IDS_WIDTH_COUNT = 26352,
    IDS_SLOPE_COUNT = 26353,
    IDS_CUTFILL_COUNT = 26354,
    IDS_DELETE_TITLE = 26355,
    IDS_DELETE_SLOPE = 26356,
    IDS_DELETE_WIDTH = 26357,
    IDS_DELETE_CUTFILL = 26358,
    IDS_DELETE_ALL_TITLE = 26359,
    IDS_DELETE_ALL_SLOPES = 26360,
    IDS_DELETE_ALL_WIDTHS = 26361,
    IDS_DELETE_ALL_CUTFILLS = 26362,
    IDS_SLOPES = 26363,
    IDS_WIDTHS = 26364,
    IDS_CUTFILL = 26365,
    IDS_ADD = 26366,
    IDS_DELETE_ALL = 26367,
    IDS_DELETE = 26368,
    IDS_HEAD_CUT = 26381,
    IDS_HEAD_FILL = 26382,
    IDS_NAME = 26383,
    IDS_PRIORITY = 26384,
    IDS_START_STATION = 26385,
    IDS_START_WIDTH = 26386,
    IDS_START_SLOPE = 26387,
    IDS_START_OFFSET = 26388,
    IDS_END_STATION = 26389,
    IDS_END_WIDTH = 26390,
    IDS_END_SLOPE = 26391,
    IDS_END_OFFSET = 26392,
    IDS_HEAD_TYPE = 26393,
};
constexpr COLORREF kReadOnly = 0xE6E6E6;
// A COLORREF holds its bytes as 0x00BBGGRR, so this is a pale blue (red F5, green F5, blue FF) and
// not a pale red.
constexpr COLORREF kRowShade = 0xFFF5F5;

// OnInitDialog creates the buttons in this order and GetButton pairs entry i with m_Buttons[i], so
// the table is also the index of that vector. A toggle of 1 marks a button that stays checked
// while its list is shown.
const struct {
    UINT id;
    UINT text;
    int toggle;
} kButtons[] = {
    {CZoneEditorDlg::IDC_SLOPES, IDS_SLOPES, 1},  {CZoneEditorDlg::IDC_CUTFILL, IDS_CUTFILL, 1},
    {CZoneEditorDlg::IDC_WIDTHS, IDS_WIDTHS, 1},  {CZoneEditorDlg::IDC_ADD, IDS_ADD, 0},
    {CZoneEditorDlg::IDC_DELETE_ALL, IDS_DELETE_ALL, 0}, {CZoneEditorDlg::IDC_DELETE, IDS_DELETE, 0},
};

// A number in the C locale (0 when the text holds none).
double PlainNumber(const CString& text)
{
    CString t = text;
    t.Trim();
    double v = 0.0;
    // An unreadable text gives 0, so callers can't tell it from a typed 0.
    return vl::num::ParseDouble(t.wstr(), v) ? v : 0.0;
}

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// The device test comes before the orientation test, so that device gets its own template in
// either orientation. Without an app object the result is IDD.
UINT TemplateOfScreen()
{
    CVLBaseApp* app = App();
    if (app && app->IsDevice1947())
        return CZoneEditorDlg::IDD_1947;
    return app && app->IsLandscape() ? CZoneEditorDlg::IDD_LANDSCAPE : CZoneEditorDlg::IDD;
}

// The number's format comes from the string resource, which therefore has to hold exactly one
// conversion for a double.
CString SlopeText(double value)
{
    CString text;
    text.Format(CString(CLoadStr(IDS_SLOPE_FORMAT)), value);
    return text;
}

// Prefers the survey utility's parser and falls back to PlainNumber when there is no app object or
// it has no utility.
double ReadNumber(const CString& text)
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ParseNumber(text) : PlainNumber(text);
}

// Moves a control only when its rectangle really changes, which spares a needless move and
// repaint. A null or not yet created window is ignored, so the result of GetButton can be passed
// in unchecked.
void PlaceIfMoved(CWnd* wnd, const CRect& rc)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    CRect now;
    wnd->GetWindowRect(&now);
    // GetWindowRect answers in screen coordinates while rc is relative to the parent, so the two
    // can be compared only after this conversion.
    if (CWnd* parent = wnd->GetParent())
        parent->ScreenToClient(&now);
    if (now != rc)
        wnd->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

} // namespace

CZoneEditorDlg::CZoneEditorDlg() : CKWDialog(TemplateOfScreen(), nullptr)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

// The window is destroyed here, while the grid and button members still exist; once this body ends
// they are destructed, and a base destructor would come too late for them.
CZoneEditorDlg::~CZoneEditorDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Returns null for an unknown id and also before OnInitDialog has filled m_Buttons, so callers
// test the result.
CBtn* CZoneEditorDlg::GetButton(UINT id) const
{
    for (std::size_t i = 0; i < m_Buttons.size() && i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_Buttons[i].get();
    return nullptr;
}

BOOL CZoneEditorDlg::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    const CHiDpi dpi = AppScaling();
    for (const auto& b : kButtons) {
        auto button = std::make_unique<CBtn>();
        button->Initialize(this, b.id, 0, CString(CLoadStr(b.text)), b.toggle, dpi.ScaleX(16), 1);
        button->SetFlat(FALSE);
        // The dialog starts in the summary, where no list button is checked.
        if (b.toggle)
            button->SetCheck(0);
        m_Buttons.push_back(std::move(button));
    }
    m_Relayout = 1;
    return TRUE;
}

// Starts a session on a zone that the dialog borrows and doesn't own: the pointer has to stay
// valid until Close or Forget. Mode and selection are reset before the refresh because RefreshView
// chooses its page from m_Mode. A null zone leaves the title alone and gives an empty summary.
void CZoneEditorDlg::Open(Zone* zone, CTemplateTool* tool)
{
    m_Mode = kModeSummary;
    m_Selected = -1;
    m_pZone = zone;
    m_pTool = tool;
    m_pBackup.reset();
    if (zone) {
        // A full copy taken before any edit; Close(0) assigns it back to the zone.
        m_pBackup = std::make_unique<Zone>();
        m_pBackup->AssignFrom(*zone);
        SetTitle(CString(CLoadStr(IDS_TITLE)) + zone->getName());
    }
    RefreshView();
    UpdateButtons();
}

// Ends the session without touching the zone: unlike Close(0) it restores nothing, and it doesn't
// call the tool back. The pointers are cleared even when the dialog has no window.
void CZoneEditorDlg::Forget()
{
    m_pBackup.reset();
    m_pZone = nullptr;
    m_pTool = nullptr;
    if (GetSafeHwnd()) {
        m_Grid.DeleteAllItems();
        HideModeless();
    }
}

// ---- Helpers ------------------------------------------------------------------------------

CString CZoneEditorDlg::Station(double station) const
{
    // Stations are written relative to the alignment bound to the tool; without a tool a null
    // alignment is passed.
    return CTemplateTool::FormatStation(m_pTool ? m_pTool->GetBoundAlignment() : nullptr, station);
}

// Returns false for a blank text and leaves *station as it was, so callers assign the station only
// on true.
bool CZoneEditorDlg::TypedStation(const CString& text, double* station)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return false;
    return CTemplateTool::ParseStation(m_pTool ? m_pTool->GetBoundAlignment() : nullptr, t, station, this);
}

double CZoneEditorDlg::WidthAt(double station) const
{
    return m_pZone ? m_pZone->getWidthAtSta(station) : 0.0;
}

// The summary counts 0 records, as does a missing zone. The range checks in OnDelete and
// OnGridEndEdit build on this: with a count of 0 no row or selection passes them.
int CZoneEditorDlg::RecordCount(int mode) const
{
    if (!m_pZone)
        return 0;
    switch (mode) {
    case kModeSlopes: return static_cast<int>(m_pZone->Slopes().size());
    case kModeWidths: return static_cast<int>(m_pZone->Widths().size());
    case kModeCutFill: return static_cast<int>(m_pZone->CutFills().size());
    default: return 0;
    }
}

// ---- Grids --------------------------------------------------------------------------------

void CZoneEditorDlg::RefreshView()
{
    // Open may run before the window exists; there is nothing to fill then.
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.DeleteAllItems();
    m_Grid.SetEditable(TRUE);
    m_Grid.SetListMode(FALSE);
    switch (m_Mode) {
    case kModeSlopes: FillSlopes(); break;
    case kModeWidths: FillWidths(); break;
    case kModeCutFill: FillCutFills(); break;
    default: FillSummary(); break;
    }
    const CHiDpi dpi = AppScaling();
    for (int r = 0; r < m_Grid.GetRowCount(); ++r)
        m_Grid.SetRowHeight(r, dpi.ScaleY(24));
    m_Grid.Refresh();
    // The pages have 2, 4 or 7 columns, so the column widths must be worked out again. Without
    // this flag PlaceControls would return at once and keep the old widths.
    m_Relayout = 1;
    PlaceControls();
    Invalidate();
}

// Lists the zone's own values, one per row, with the labels in the fixed column 0. Missing end
// values are shown as the start values, and a missing vertical type counts as a slope.
void CZoneEditorDlg::FillSummary()
{
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(1);
    if (!m_pZone)
        return;
    Zone* z = m_pZone;
    const int type = CTemplateTool::ShownType(z->hasValue_StartVertType() ? z->getStartVertType() : Zone::kVertSlope);
    // Both vertical values are read with this one type, taken from the start of the zone. It also
    // selects between the slope and offset labels, so label and number agree.
    const int storedType = CTemplateTool::StoredType(type);
    CString priority;
    priority.Format(L"%d", z->getPriority());
    auto value = [&](double v) {
        const double shown = CTemplateTool::ShownValue(v, storedType);
        return type == CTemplateTool::kTypeSlope ? SlopeText(shown) : CTemplateTool::FormatLength(shown);
    };
    const struct {
        UINT label;
        CString text;
    } rows[] = {
        {IDS_NAME, z->getName()},
        {IDS_PRIORITY, priority},
        {IDS_START_STATION, Station(z->getStaStart())},
        {IDS_START_WIDTH, CTemplateTool::FormatLength(z->getStartWidth())},
        {type == CTemplateTool::kTypeSlope ? IDS_START_SLOPE : IDS_START_OFFSET, value(z->getStartVertValue())},
        {IDS_END_STATION, Station(z->getStaEnd())},
        {IDS_END_WIDTH, CTemplateTool::FormatLength(z->hasValue_EndWidth() ? z->getEndWidth() : z->getStartWidth())},
        {type == CTemplateTool::kTypeSlope ? IDS_END_SLOPE : IDS_END_OFFSET,
         value(z->hasValue_EndVertValue() ? z->getEndVertValue() : z->getStartVertValue())},
    };
    m_Grid.SetRowCount(static_cast<int>(std::size(rows)));
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        m_Grid.SetItemText(r, 0, CString(CLoadStr(rows[r].label)));
        m_Grid.SetItemText(r, 1, rows[r].text);
    }
}

// Row 0 holds the headings, so record i stands in row i + 1. The column order here is the one
// WriteSlopeRow fills and OnGridEndEdit decodes; change all three together.
void CZoneEditorDlg::FillSlopes()
{
    m_Grid.SetColumnCount(7);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    const UINT heads[] = {IDS_HEAD_TYPE, IDS_START_STATION, IDS_START_SLOPE, IDS_START_OFFSET,
                          IDS_END_STATION, IDS_END_SLOPE, IDS_END_OFFSET};
    m_Grid.SetRowCount(RecordCount(kModeSlopes) + 1);
    for (int c = 0; c < 7; ++c)
        m_Grid.SetItemText(0, c, CString(CLoadStr(heads[c])));
    for (int r = 1; r < m_Grid.GetRowCount(); ++r)
        WriteSlopeRow(r);
}

// Shows both ends of a record as a slope and as an offset, although only one of the two is stored:
// the other is derived from the zone width at that end's station. It needs a zone and a row from 1
// to the record count, and checks neither.
void CZoneEditorDlg::WriteSlopeRow(int row)
{
    ZoneSlope& s = m_pZone->Slopes()[static_cast<std::size_t>(row - 1)];
    const int startType = CTemplateTool::ShownType(s.startVertType);
    const int endType = CTemplateTool::ShownType(s.endVertType);
    const double startValue = CTemplateTool::ShownValue(s.startVertValue, s.startVertType);
    const double endValue = CTemplateTool::ShownValue(s.endVertValue, s.endVertType);
    // Each end uses the width at its own station, so changing a station can also change the
    // derived value beside it.
    const double w1 = WidthAt(s.staStart), w2 = WidthAt(s.staEnd);
    const double slope1 = startType == CTemplateTool::kTypeSlope ? startValue : CTemplateTool::SlopePercent(w1, startValue);
    const double offset1 = startType == CTemplateTool::kTypeSlope ? CTemplateTool::OffsetFromSlope(startValue, w1) : startValue;
    const double slope2 = endType == CTemplateTool::kTypeSlope ? endValue : CTemplateTool::SlopePercent(w2, endValue);
    const double offset2 = endType == CTemplateTool::kTypeSlope ? CTemplateTool::OffsetFromSlope(endValue, w2) : endValue;
    m_Grid.SetItemData(row, 0, static_cast<LPARAM>(row - 1));
    // The cell must become a combo cell first, or the cast below yields null and no options are
    // added.
    m_Grid.SetCellType(row, 0, RUNTIME_CLASS(CGridCellCombo));
    if (auto* combo = dynamic_cast<CGridCellCombo*>(m_Grid.GetCell(row, 0))) {
        // This runs again for the same row after each edit; without the reset the two options
        // would pile up.
        combo->ResetOptions();
        combo->AddOption(CString(CLoadStr(IDS_TYPE_SLOPE)), CTemplateTool::kTypeSlope);
        combo->AddOption(CString(CLoadStr(IDS_TYPE_OFFSET)), CTemplateTool::kTypeOffset);
        combo->SetStyle(3);
    }
    // OnGridEndEdit recognises the type by comparing the cell text with the slope label, so the
    // text has to come from the same string as the option.
    m_Grid.SetItemText(row, 0, CString(CLoadStr(startType == CTemplateTool::kTypeSlope ? IDS_TYPE_SLOPE : IDS_TYPE_OFFSET)));
    m_Grid.SetItemText(row, 1, Station(s.staStart));
    m_Grid.SetItemText(row, 2, SlopeText(slope1));
    m_Grid.SetItemText(row, 3, CTemplateTool::FormatLength(offset1));
    m_Grid.SetItemText(row, 4, Station(s.staEnd));
    m_Grid.SetItemText(row, 5, SlopeText(slope2));
    m_Grid.SetItemText(row, 6, CTemplateTool::FormatLength(offset2));
    for (int c = 0; c < 7; ++c) {
        // The start type decides for both ends. A slope record locks the derived offsets in
        // columns 3 and 6; an offset record locks the derived slopes in columns 2 and 5.
        const bool readOnly = startType == CTemplateTool::kTypeSlope ? (c == 3 || c == 6) : (c == 2 || c == 5);
        // The read-only bit is cleared first and the other state bits are kept, so a cell that was
        // derived before a type change becomes editable again.
        const UINT state = m_Grid.GetItemState(row, c) & ~GVIS_READONLY;
        m_Grid.SetItemState(row, c, readOnly ? state | GVIS_READONLY : state);
        m_Grid.SetItemBkColour(row, c, readOnly ? kReadOnly : CLR_DEFAULT);
    }
}

// Columns alternate station and width: 0 and 1 for the start, 2 and 3 for the end. OnGridEndEdit
// relies on that order.
void CZoneEditorDlg::FillWidths()
{
    m_Grid.SetColumnCount(4);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    const UINT heads[] = {IDS_START_STATION, IDS_START_WIDTH, IDS_END_STATION, IDS_END_WIDTH};
    m_Grid.SetRowCount(RecordCount(kModeWidths) + 1);
    for (int c = 0; c < 4; ++c)
        m_Grid.SetItemText(0, c, CString(CLoadStr(heads[c])));
    for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
        const ZoneWidth& w = m_pZone->Widths()[static_cast<std::size_t>(r - 1)];
        m_Grid.SetItemData(r, 0, static_cast<LPARAM>(r - 1));
        m_Grid.SetItemText(r, 0, Station(w.staStart));
        m_Grid.SetItemText(r, 1, CTemplateTool::FormatLength(w.startWidth));
        m_Grid.SetItemText(r, 2, Station(w.staEnd));
        // A record without an end width keeps its start width along its length, and is shown that
        // way.
        m_Grid.SetItemText(r, 3, CTemplateTool::FormatLength(w.hasEndWidth ? w.endWidth : w.startWidth));
        // Odd rows are white and even rows shaded, so the first record (row 1) is white and the
        // second (row 2) is tinted.
        for (int c = 0; c < 4; ++c)
            m_Grid.SetItemBkColour(r, c, (r % 2) ? RGB(255, 255, 255) : kRowShade);
    }
}

// Unlike the width list, both stations come first here (columns 0 and 1), followed by the cut and
// fill slopes (2 and 3).
void CZoneEditorDlg::FillCutFills()
{
    m_Grid.SetColumnCount(4);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    const UINT heads[] = {IDS_START_STATION, IDS_END_STATION, IDS_HEAD_CUT, IDS_HEAD_FILL};
    m_Grid.SetRowCount(RecordCount(kModeCutFill) + 1);
    for (int c = 0; c < 4; ++c)
        m_Grid.SetItemText(0, c, CString(CLoadStr(heads[c])));
    for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
        const ZoneCutFill& f = m_pZone->CutFills()[static_cast<std::size_t>(r - 1)];
        m_Grid.SetItemData(r, 0, static_cast<LPARAM>(r - 1));
        m_Grid.SetItemText(r, 0, Station(f.staStart));
        m_Grid.SetItemText(r, 1, Station(f.staEnd));
        m_Grid.SetItemText(r, 2, SlopeText(f.cutSlope));
        m_Grid.SetItemText(r, 3, SlopeText(f.fillSlope));
        for (int c = 0; c < 4; ++c)
            m_Grid.SetItemBkColour(r, c, (r % 2) ? RGB(255, 255, 255) : kRowShade);
    }
}

// ---- Buttons ------------------------------------------------------------------------------

void CZoneEditorDlg::UpdateButtons()
{
    // The format strings take one int, the number of records in the list that the button opens.
    const struct {
        UINT id;
        UINT format;
        int mode;
    } counts[] = {{IDC_WIDTHS, IDS_WIDTH_COUNT, kModeWidths},
                  {IDC_SLOPES, IDS_SLOPE_COUNT, kModeSlopes},
                  {IDC_CUTFILL, IDS_CUTFILL_COUNT, kModeCutFill}};
    for (const auto& c : counts)
        if (CBtn* b = GetButton(c.id)) {
            CString text;
            text.Format(CString(CLoadStr(c.format)), RecordCount(c.mode));
            b->SetWindowText(text);
            // The checks follow m_Mode, which makes the three toggles exclusive. With Slopes on, a
            // tap on Widths checks Widths itself; this line then releases Slopes.
            b->SetCheck(m_Mode == c.mode ? 1 : 0);
            b->Invalidate();
        }
    const BOOL records = m_Mode != kModeSummary;
    if (CBtn* b = GetButton(IDC_ADD))
        b->EnableWindow(records);
    if (CBtn* b = GetButton(IDC_DELETE_ALL))
        b->EnableWindow(records);
    // Delete needs a chosen record, while Add and Delete all need only a list on screen.
    if (CBtn* b = GetButton(IDC_DELETE))
        b->EnableWindow(records && m_Selected >= 0);
}

// Switches between the lists and the summary according to the check state of the tapped button. A
// missing button also leads to the summary.
void CZoneEditorDlg::OnModeButton(int mode)
{
    const UINT id = mode == kModeSlopes ? IDC_SLOPES : mode == kModeWidths ? IDC_WIDTHS : IDC_CUTFILL;
    CBtn* b = GetButton(id);
    // The button toggled itself before the command arrives: on chooses its
    // mode, off returns to the summary.
    m_Mode = b && b->GetCheck() ? mode : kModeSummary;
    // The index belonged to the list shown before and would point at an unrelated record in the
    // new one.
    m_Selected = -1;
    RefreshView();
    UpdateButtons();
}

// Appends a record to the list on screen and redraws it. The selection can stay, because appending
// doesn't shift the earlier indexes; in the summary nothing happens.
void CZoneEditorDlg::OnAdd()
{
    if (!m_pZone)
        return;
    switch (m_Mode) {
    case kModeSlopes: {
        ZoneSlope s;
        // Both ends start as a slope of 0, and the start value counts as set, so the new row shows
        // its slope columns as editable.
        s.startVertType = s.endVertType = Zone::kVertSlope;
        s.startVertValue = s.endVertValue = 0.0;
        s.hasStartVert = true;
        m_pZone->Slopes().push_back(s);
        break;
    }
    case kModeWidths: {
        ZoneWidth w;
        w.hasEndWidth = true;
        m_pZone->Widths().push_back(w);
        break;
    }
    case kModeCutFill: m_pZone->CutFills().push_back(ZoneCutFill()); break;
    default: return;
    }
    RefreshView();
    UpdateButtons();
}

// Removes the selected record from the live zone after a confirmation; Close(0) can still bring it
// back from the backup. The index is checked against the current list before the user is asked.
void CZoneEditorDlg::OnDelete()
{
    if (!m_pZone || m_Selected < 0 || m_Selected >= RecordCount(m_Mode))
        return;
    const UINT text = m_Mode == kModeSlopes ? IDS_DELETE_SLOPE : m_Mode == kModeWidths ? IDS_DELETE_WIDTH : IDS_DELETE_CUTFILL;
    CPrompt prompt(IDS_DELETE_TITLE, this, 4, 0);
    if (prompt.ShowOkCancel(CString(CLoadStr(text)), 1, CString()) != 1)
        return;
    const auto at = static_cast<std::ptrdiff_t>(m_Selected);
    switch (m_Mode) {
    case kModeSlopes: m_pZone->Slopes().erase(m_pZone->Slopes().begin() + at); break;
    case kModeWidths: m_pZone->Widths().erase(m_pZone->Widths().begin() + at); break;
    case kModeCutFill: m_pZone->CutFills().erase(m_pZone->CutFills().begin() + at); break;
    default: break;
    }
    // After the erase the same index would name the following record, or none at all, so a second
    // tap on Delete must not reuse it.
    m_Selected = -1;
    RefreshView();
    UpdateButtons();
}

// Empties only the list on screen; the other two lists of the zone stay as they are.
void CZoneEditorDlg::OnDeleteAll()
{
    if (!m_pZone || m_Mode == kModeSummary)
        return;
    const UINT text = m_Mode == kModeSlopes  ? IDS_DELETE_ALL_SLOPES
                      : m_Mode == kModeWidths ? IDS_DELETE_ALL_WIDTHS
                                              : IDS_DELETE_ALL_CUTFILLS;
    CPrompt prompt(IDS_DELETE_ALL_TITLE, this, 4, 0);
    if (prompt.ShowOkCancel(CString(CLoadStr(text)), 1, CString()) != 1)
        return;
    switch (m_Mode) {
    case kModeSlopes: m_pZone->Slopes().clear(); break;
    case kModeWidths: m_pZone->Widths().clear(); break;
    case kModeCutFill: m_pZone->CutFills().clear(); break;
    default: break;
    }
    m_Selected = -1;
    RefreshView();
    UpdateButtons();
}

// ---- Grid ---------------------------------------------------------------------------------

void CZoneEditorDlg::OnGridClick(int row, int column)
{
    // The selection is dropped first, so a tap on the heading row, in the summary or outside the
    // rows leaves nothing selected and Delete disabled.
    m_Selected = -1;
    if (row < 1 || m_Mode == kModeSummary || row >= m_Grid.GetRowCount()) {
        UpdateButtons();
        return;
    }
    // One tap on the type cell opens its drop-down list.
    if (m_Mode == kModeSlopes && column == 0)
        m_Grid.EditCell(row, 0);
    // Row 1 is record 0, since row 0 holds the headings.
    m_Selected = row - 1;
    UpdateButtons();
}

// Takes over a finished edit: the cell already holds the new text, which is parsed by mode and
// column and stored in the record. The row is then rewritten from the record, so an emptied or
// refused entry gives way to the stored value, and an accepted one appears in standard format.
void CZoneEditorDlg::OnGridEndEdit(int row, int column)
{
    // Also turns away the summary, whose record count is 0, and the heading row, which would make
    // the index below wrap round.
    if (!m_pZone || row < 1 || row > RecordCount(m_Mode))
        return;
    const CString text = m_Grid.GetItemText(row, column);
    CString trimmed = text;
    trimmed.Trim();
    const auto index = static_cast<std::size_t>(row - 1);
    double station = 0.0;
    switch (m_Mode) {
    case kModeSlopes: {
        ZoneSlope& s = m_pZone->Slopes()[index];
        // Columns 1 to 3 describe the start of the record and 4 to 6 its end; w is the zone width
        // at the matching station.
        const bool start = column <= 3;
        const double w = WidthAt(start ? s.staStart : s.staEnd);
        if (column == 0) {
            // Compared untrimmed with the option's label; a text other than the slope label means
            // offset.
            const int newType = text == CString(CLoadStr(IDS_TYPE_SLOPE)) ? CTemplateTool::kTypeSlope
                                                                          : CTemplateTool::kTypeOffset;
            // Both ends take the new type with the value that keeps their
            // geometry (each over the width at its own station).
            const int oldStart = CTemplateTool::ShownType(s.startVertType);
            const int oldEnd = CTemplateTool::ShownType(s.endVertType);
            const double v1 = CTemplateTool::ConvertValue(CTemplateTool::ShownValue(s.startVertValue, s.startVertType),
                                                          oldStart, newType, WidthAt(s.staStart));
            const double v2 = CTemplateTool::ConvertValue(CTemplateTool::ShownValue(s.endVertValue, s.endVertType),
                                                          oldEnd, newType, WidthAt(s.staEnd));
            // The types may change only now, because the conversions above still read the old
            // values through the old types.
            s.startVertType = s.endVertType = CTemplateTool::StoredType(newType);
            s.startVertValue = CTemplateTool::StoredValue(v1, newType);
            s.endVertValue = CTemplateTool::StoredValue(v2, newType);
            s.hasStartVert = true;
        } else if (trimmed.IsEmpty()) {
            // An emptied cell leaves the record as it is.
        } else if (column == 1 || column == 4) {
            if (TypedStation(trimmed, &station))
                (column == 1 ? s.staStart : s.staEnd) = station;
        } else if (column == 2 || column == 5) {
            // A typed slope is converted to the type the record keeps at this end, so the stored
            // value and its type stay a pair. For a slope record, kTypeSlope is both source and
            // target type.
            const double v = ReadNumber(trimmed);
            const int type = CTemplateTool::ShownType(start ? s.startVertType : s.endVertType);
            const double stored = CTemplateTool::StoredValue(
                CTemplateTool::ConvertValue(v, CTemplateTool::kTypeSlope, type, w), type);
            (start ? s.startVertValue : s.endVertValue) = stored;
            if (start)
                s.hasStartVert = true;
        } else if (column == 3 || column == 6) {
            // The counterpart for a typed offset: it is read as a length and converted from offset
            // to the type kept at this end.
            const double v = CTemplateTool::ParseLength(trimmed);
            const int type = CTemplateTool::ShownType(start ? s.startVertType : s.endVertType);
            const double stored = CTemplateTool::StoredValue(
                CTemplateTool::ConvertValue(v, CTemplateTool::kTypeOffset, type, w), type);
            (start ? s.startVertValue : s.endVertValue) = stored;
            if (start)
                s.hasStartVert = true;
        }
        // The whole row is written, not just the edited cell: a new type swaps the read-only
        // columns, and a new station or value changes the derived ones.
        WriteSlopeRow(row);
        break;
    }
    case kModeWidths: {
        ZoneWidth& w = m_pZone->Widths()[index];
        if (trimmed.IsEmpty()) {
        } else if (column == 0 || column == 2) {
            // A station that can't be read leaves the old one in place.
            if (TypedStation(trimmed, &station))
                (column == 0 ? w.staStart : w.staEnd) = station;
        } else {
            const double v = CTemplateTool::ParseLength(trimmed);
            // Only positive widths are accepted. Typing 0 or -2 leaves the record alone, and the
            // old width reappears when the row is rewritten below.
            if (v > 0) {
                if (column == 1) {
                    w.startWidth = v;
                } else {
                    w.endWidth = v;
                    // From here on the end width stands for itself and no longer follows the start
                    // width.
                    w.hasEndWidth = true;
                }
            }
        }
        m_Grid.SetItemText(row, 0, Station(w.staStart));
        m_Grid.SetItemText(row, 1, CTemplateTool::FormatLength(w.startWidth));
        m_Grid.SetItemText(row, 2, Station(w.staEnd));
        m_Grid.SetItemText(row, 3, CTemplateTool::FormatLength(w.hasEndWidth ? w.endWidth : w.startWidth));
        break;
    }
    case kModeCutFill: {
        ZoneCutFill& f = m_pZone->CutFills()[index];
        if (trimmed.IsEmpty()) {
        } else if (column == 0 || column == 1) {
            if (TypedStation(trimmed, &station))
                (column == 0 ? f.staStart : f.staEnd) = station;
        } else {
            const double v = ReadNumber(trimmed);
            // As with widths, only values above 0 are taken; 0, a negative number or a text read
            // as 0 keeps the stored slope and its flag.
            if (v > 0) {
                if (column == 2) {
                    f.cutSlope = v;
                    f.hasCut = true;
                } else {
                    f.fillSlope = v;
                    f.hasFill = true;
                }
            }
        }
        m_Grid.SetItemText(row, 0, Station(f.staStart));
        m_Grid.SetItemText(row, 1, Station(f.staEnd));
        m_Grid.SetItemText(row, 2, SlopeText(f.cutSlope));
        m_Grid.SetItemText(row, 3, SlopeText(f.fillSlope));
        break;
    }
    default: break;
    }
    m_Grid.RedrawRow(row);
    m_Grid.Refresh();
}

// ---- Commands, closing and layout ---------------------------------------------------------

BOOL CZoneEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A two-state button turns itself over first (its reflected click).
    if (lParam)
        if (CWnd* child = CWnd::FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
            // OnModeButton reads the button's check, so the button has to handle its click before
            // the switch below runs. A nonzero answer means the child dealt with the command
            // completely.
            LRESULT reflected = 0;
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &reflected))
                return TRUE;
        }
    switch (LOWORD(wParam)) {
    case IDC_SLOPES: OnModeButton(kModeSlopes); return TRUE;
    case IDC_WIDTHS: OnModeButton(kModeWidths); return TRUE;
    case IDC_CUTFILL: OnModeButton(kModeCutFill); return TRUE;
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_DELETE_ALL: OnDeleteAll(); return TRUE;
    default: break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CZoneEditorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The sender is tested through the common NMHDR part first; only the grid's notifications may
    // be read as the larger NM_GRIDVIEW.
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

// Ends the session and hands control back to the tool. With keep at 0 the backup is assigned to
// the zone, which undoes edits, additions and deletions alike; this must happen before the backup
// and the zone pointer are cleared. A second call finds both pointers null and only hides the
// dialog.
void CZoneEditorDlg::Close(int keep)
{
    if (!keep && m_pZone && m_pBackup)
        m_pZone->AssignFrom(*m_pBackup);
    m_pBackup.reset();
    m_pZone = nullptr;
    HideModeless();
    // The tool is held in a local so that this dialog is fully detached before the tool shows
    // itself and refreshes.
    CTemplateTool* tool = m_pTool;
    m_pTool = nullptr;
    if (tool && tool->GetSafeHwnd()) {
        tool->ShowModeless(1);
        // Runs after the possible restore, so the tool reads the zone's final values.
        tool->RefreshAfterZoneEdit();
    }
}

void CZoneEditorDlg::OnOK()
{
    Close(1);
}

void CZoneEditorDlg::OnCancel()
{
    Close(0);
}

// Lays out a row of mode buttons on top, a row of record buttons at the bottom and the grid
// between them. It works only when m_Relayout is set and clears it at once, so the call from each
// paint costs nothing while the layout is current.
void CZoneEditorDlg::PlaceControls()
{
    if (!m_Grid.GetSafeHwnd() || !m_Relayout)
        return;
    m_Relayout = 0;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int bh = dpi.ScaleY(32);
    // Three buttons with 1-pixel gaps; the last one runs to the right edge and takes up the
    // rounding. A content width of 322 gives w = 106, with buttons at 0, 107 and 214 that are 106,
    // 106 and 108 wide.
    const int w = (content.Width() - 2) / 3;
    const UINT top[] = {IDC_SLOPES, IDC_CUTFILL, IDC_WIDTHS};
    const UINT bottom[] = {IDC_ADD, IDC_DELETE_ALL, IDC_DELETE};
    const int y1 = content.top + dpi.ScaleY(2);
    const int y2 = content.bottom - bh - dpi.ScaleY(2);
    for (int i = 0; i < 3; ++i) {
        const int x = content.left + i * (w + 1);
        PlaceIfMoved(GetButton(top[i]), CRect(x, y1, i == 2 ? content.right : x + w, y1 + bh));
        PlaceIfMoved(GetButton(bottom[i]), CRect(x, y2, i == 2 ? content.right : x + w, y2 + bh));
    }
    PlaceIfMoved(&m_Grid, CRect(content.left + 1, y1 + bh + dpi.ScaleY(2), content.right - 1, y2 - dpi.ScaleY(2)));
    // Columns share the width (no horizontal scroll bar).
    CRect gridRect;
    m_Grid.GetClientRect(&gridRect);
    const int columns = m_Grid.GetColumnCount();
    if (columns > 0) {
        // Some width is held back, so the columns together stay narrower than the grid's client
        // area.
        const int width = gridRect.Width() - dpi.ScaleX(18);
        int used = 0;
        for (int c = 0; c < columns; ++c) {
            int cw = width / columns;
            if (columns == 2)
                cw = c == 0 ? width * 45 / 100 : width - width * 45 / 100;
            // The last column takes what is left after integer division. For a width of 500, seven
            // columns get 71 each except the last with 500 - 426 = 74; the summary's two columns
            // get 225 and 275.
            if (c == columns - 1)
                cw = width - used;
            m_Grid.SetColumnWidth(c, cw);
            used += cw;
        }
    }
    m_Grid.ShowWindow(SW_SHOW);
}

// Carries out a layout that OnSize or OnInitDialog has asked for; otherwise PlaceControls returns
// immediately.
void CZoneEditorDlg::OnPaintContent(CDC* pDC)
{
    CKWDialog::OnPaintContent(pDC);
    PlaceControls();
}

void CZoneEditorDlg::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    // Only marks the layout as stale; the controls move at the next content paint or RefreshView.
    m_Relayout = 1;
}
