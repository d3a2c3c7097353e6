/*
 * Lists an event's records by kind and lets the user choose which of them go into the report.
 * FillGrids turns the records into rows and counts the errors, ShowTab brings one grid to the
 * front, and OnGridClick writes a changed tick straight into the record behind the row. The tab
 * captions are built from the records and the error counts, so the grids must be filled before the
 * first ShowTab. Grids, tab buttons and counts are arrays that share the TAB_ index.
 */
#include "ReportDlg.h"

#include "Btn.h"
#include "ConstInspGeoms.h"
#include "InspectionUi.h"
#include "GridCtrlCells.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <functional>
#include <vector>

namespace {

constexpr int kReportInset = 2;
enum : UINT { IDI_REPORT_PROMPT = 594, IDI_REPORT_PROMPT_DISABLED = 628 };
// The order of this table and the two below must match the TAB_ values, because one index is used
// for all of them.
const int kTabIds[4] = {CReportDlg::IDC_TAB_POINTS, CReportDlg::IDC_TAB_LINES, CReportDlg::IDC_TAB_AREAS,
                        CReportDlg::IDC_TAB_VOLUMES};
const int kGridIds[4] = {CReportDlg::IDC_GRID_POINTS, CReportDlg::IDC_GRID_LINES, CReportDlg::IDC_GRID_AREAS,
                         CReportDlg::IDC_GRID_VOLUMES};
const wchar_t* const kKindNames[4] = {L"Points", L"Lines", L"Areas", L"Volumes"};




// One row's texts after the check-box column, its record, include and error.
struct ReportRow {
    // Untyped because the grids hold different record classes; OnGridClick casts it back according
    // to the tab.
    void* record = nullptr;
    // texts[i] goes into grid column i + 1, so a row needs exactly as many texts as its grid has
    // headers.
    std::vector<CString> texts;
    std::vector<int> greyed;
    int include = 1;
    int error = 0;
};

} // namespace

CReportDlg::CReportDlg() : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr) {}

CReportDlg::~CReportDlg() = default;

INT_PTR CReportDlg::Run(const CString& eventId, ConstInspGeoms* geoms)
{
    m_EventId = eventId;
    // The records are not copied. Ticks change them at once, so Cancel does not restore the
    // include flags.
    m_pGeoms = geoms;
    return DoModal();
}

BOOL CReportDlg::OnInitDialog()
{
    CString title;
    title.Format(L"Event Report: %s", m_EventId.GetString());
    SetTitle(title);
    SetButtonMode(3);
    SetOkButton(L"Create Report");
    // The points grid is given to the base dialog as its content control, which is why the loop
    // below creates only grids 1 to 3.
    SetContentControl(&m_Grids[TAB_POINTS]);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    const CRect start(0, 0, 10, 10);
    for (int k = 1; k < 4; ++k)
        m_Grids[k].Create(start, this, static_cast<UINT>(kGridIds[k]));
    for (int k = 0; k < 4; ++k) {
        // Only the tick boxes change: the text cells are read-only.
        vl::inspection::PrepareRowList(m_Grids[k], TRUE);
        m_Tabs[k] = std::make_unique<CBtn>();
        // A button present in the dialog template is taken over; otherwise one is created with a
        // dummy rectangle and no caption. Layout and SetTabLabels supply both later.
        if (GetDlgItem(kTabIds[k]))
            m_Tabs[k]->Initialize(this, static_cast<UINT>(kTabIds[k]), 0, kKindNames[k], 1, 32, 1);
        else
            m_Tabs[k]->AddButton(this, static_cast<UINT>(kTabIds[k]), 0, start, 0, nullptr, 0, 0, 0);
        m_Tabs[k]->SetCheckMode(TRUE);
    }
    // FillGrids sets the error counts that ShowTab needs for the captions and that the sum below
    // reports.
    FillGrids();
    ShowTab(TAB_POINTS);
    const int errors = m_Errors[0] + m_Errors[1] + m_Errors[2] + m_Errors[3];
    if (errors > 0) {
        // The dialog is not yet visible during initialisation; showing it first puts the filled
        // grids behind the prompt that refers to them.
        ShowWindow(SW_SHOW);
        Invalidate();
        CString message;
        message.Format(L"Errors (%d) were detected in the collected data. Please review the red highlighted records.",
                       errors);
        CPrompt prompt(GetTitle(), nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), nullptr, IDI_REPORT_PROMPT, IDI_REPORT_PROMPT_DISABLED);
    }
    return FALSE;
}

void CReportDlg::FillGrids()
{
    // The last column of each grid says why a red row is in error.
    static const std::vector<std::vector<const wchar_t*>> headers = {
        {L"Code", L"Description", L"Unit", L"Point ID", L"Error"},
        {L"Code", L"Description", L"Unit", L"Length - Slope", L"Length - Horizontal", L"Line ID", L"Error"},
        {L"Code", L"Description", L"Unit", L"Area - Slope", L"Area - Horizontal", L"Area ID", L"Error"},
        {L"Code", L"Description", L"Unit", L"Volume", L"Area", L"Vertical Offset", L"Surface File - Calculation",
         L"Surface File - Reference", L"Surface Datum", L"Volume ID", L"Error"},
    };
    // The rows are gathered for all four kinds first, so that one loop can fill every grid.
    // Without records the grids get only their header row.
    std::vector<ReportRow> rows[4];
    if (m_pGeoms) {
        for (int i = 0; i < m_pGeoms->GetPointCount(); ++i) {
            ConstInspGeomPoint* p = m_pGeoms->GetPoint(i);
            rows[0].push_back({p, {p->m_Code, p->m_Description, p->m_Unit, p->m_Id, p->m_ErrorReason}, {}, p->m_Include,
                               p->m_Error});
        }
        // Serves lines and areas alike. The record is stored as a ConstInspGeomLine pointer in
        // both cases, and OnGridClick relies on that for its cast.
        const auto lineRow = [](ConstInspGeomLine* l) {
            return ReportRow{l,
                             {l->m_Code, l->m_Description, l->m_Unit, l->FormatFirstMeasure(1),
                              l->FormatSecondMeasure(1), l->m_Id, l->m_ErrorReason},
                             {},
                             l->m_Include,
                             l->m_Error};
        };
        for (int i = 0; i < m_pGeoms->GetLineCount(); ++i)
            rows[1].push_back(lineRow(m_pGeoms->GetLine(i)));
        for (int i = 0; i < m_pGeoms->GetAreaCount(); ++i)
            rows[2].push_back(lineRow(m_pGeoms->GetArea(i)));
        for (int i = 0; i < m_pGeoms->GetVolumeCount(); ++i) {
            ConstInspGeomVolume* v = m_pGeoms->GetVolume(i);
            ReportRow row{v, {v->m_Code, v->m_Description, v->m_Unit, v->FormatVolume(1), vl::inspection::ProjectArea(v->m_MeasuredArea)},
                          {}, v->m_Include, v->m_Error};
            CString kind[4];
            int grey[4] = {0, 0, 0, 0};
            // The kind decides which of the four columns get a text: an offset for 1, two surface
            // files for 2, a surface file and a datum elevation for 3. Any other kind leaves all
            // four empty.
            switch (v->m_Kind) {
            case 1: kind[0] = vl::inspection::ProjectLength(v->m_VerticalOffset); grey[1] = grey[2] = grey[3] = 1; break;
            case 2: kind[1] = v->m_DesignSurface; kind[2] = v->m_BaseSurface; grey[0] = grey[3] = 1; break;
            case 3:
                kind[1] = v->m_DesignSurface;
                kind[3] = vl::inspection::ProjectLength(v->m_DesignElevation);
                grey[0] = grey[2] = 1;
                break;
            default: break;
            }
            row.greyed.assign(6, 0);
            for (int c = 0; c < 4; ++c) {
                row.texts.push_back(kind[c]);
                row.greyed.push_back(grey[c]);
            }
            row.texts.push_back(v->m_Id);
            row.texts.push_back(v->m_ErrorReason);
            rows[3].push_back(row);
        }
    }
    for (int k = 0; k < 4; ++k) {
        CGridCtrl& grid = m_Grids[k];
        m_Errors[k] = 0;
        if (!grid.GetSafeHwnd())
            continue;
        // One column more than the headers, for the check box in column 0: the points grid has 5
        // headers and 6 columns.
        const int columns = static_cast<int>(headers[k].size()) + 1;
        grid.DeleteAllItems();
        grid.SetColumnCount(columns);
        grid.SetRowCount(1);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(0);
        grid.ResetSelectedRange();
        for (int c = 1; c < columns; ++c)
            grid.SetItemText(0, c, headers[k][static_cast<std::size_t>(c - 1)]);
        for (const ReportRow& r : rows[k]) {
            const int at = grid.InsertRow(L"");
            // The record travels in the check-box cell, where OnGridClick looks for it.
            grid.SetItemData(at, 0, reinterpret_cast<LPARAM>(r.record));
            grid.SetCellType(at, 0, RUNTIME_CLASS(CGridCellCheck));
            for (int c = 1; c < columns; ++c) {
                grid.SetItemText(at, c, r.texts[static_cast<std::size_t>(c - 1)]);
                // The grid as a whole stays editable for the ticks, so each text cell has to be
                // locked by itself.
                grid.SetItemState(at, c, grid.GetItemState(at, c) | GVIS_READONLY);
            }
            // Only an include value of exactly 1 shows as ticked.
            if (auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(at, 0)))
                check->SetCheck(r.include == 1 ? TRUE : FALSE);
            for (std::size_t c = 0; c < r.greyed.size(); ++c)
                if (r.greyed[c])
                    grid.SetItemBkColour(at, static_cast<int>(c) + 1, GetSysColor(COLOR_BTNFACE));
            if (r.error == 1) {
                // Coloured after the other cell backgrounds, so that the error colour covers the
                // whole row, check box included.
                for (int c = 0; c < columns; ++c)
                    grid.SetItemBkColour(at, c, kErrorColour);
                ++m_Errors[k];
            }
        }
        // Sorted by code. From here on a row number says nothing about the record's position in
        // m_pGeoms, so the record must be taken from the cell data.
        grid.SortTextItems(1, TRUE);
        grid.Refresh();
    }
    // The new texts may need other column widths; the next paint runs Layout, which sizes the
    // columns again.
    m_nLayoutPending = 1;
    if (GetSafeHwnd())
        InvalidateRect(nullptr, FALSE);
}

// Builds a tab's caption from its record counts and errors. The index must be 0 to 3, since it is
// used on the arrays unchecked.
CString CReportDlg::GetTabLabel(int tab) const
{
    int total = 0, included = 0;
    if (m_pGeoms) {
        switch (tab) {
        case TAB_POINTS: total = m_pGeoms->GetPointCount(); included = m_pGeoms->CountIncludedPoints(); break;
        case TAB_LINES: total = m_pGeoms->GetLineCount(); included = m_pGeoms->CountIncludedLines(); break;
        case TAB_AREAS: total = m_pGeoms->GetAreaCount(); included = m_pGeoms->CountIncludedAreas(); break;
        default: total = m_pGeoms->GetVolumeCount(); included = m_pGeoms->CountIncludedVolumes(); break;
        }
    }
    CString label = kKindNames[tab];
    // A kind without records shows its bare name, with no counts.
    if (total < 1)
        return label;
    CString suffix;
    if (m_Errors[tab] == 1)
        suffix.Format(L" (%d Error)", m_Errors[tab]);
    else if (m_Errors[tab] > 1)
        suffix.Format(L" (%d Errors)", m_Errors[tab]);
    // With 12 points, 10 of them included and 1 in error, this gives "Points (10/12) (1 Error)".
    label.Format(L"%s (%d/%d)%s", kKindNames[tab], included, total, suffix.GetString());
    return label;
}

void CReportDlg::SetTabLabels()
{
    for (int k = 0; k < 4; ++k)
        if (m_Tabs[k] && m_Tabs[k]->GetSafeHwnd())
            m_Tabs[k]->SetWindowText(GetTabLabel(k));
}

void CReportDlg::ShowTab(int tab)
{
    // An index out of range is ignored and the current tab stays.
    if (tab < 0 || tab > 3)
        return;
    m_CurrentTab = tab;
    // All four grids occupy the same rectangle, so exactly one may be visible; the check marks of
    // the buttons follow the same test.
    for (int k = 0; k < 4; ++k) {
        if (m_Tabs[k] && m_Tabs[k]->GetSafeHwnd())
            m_Tabs[k]->SetCheck(k == tab ? 1 : 0);
        if (m_Grids[k].GetSafeHwnd())
            m_Grids[k].ShowWindow(k == tab ? SW_SHOW : SW_HIDE);
    }
    SetTabLabels();
}

// Copies the state of a check box into the include flag of its record. It runs after the grid has
// changed the tick, so it reads the box and does not toggle it.
void CReportDlg::OnGridClick(int tab, int row, int column)
{
    CGridCtrl& grid = m_Grids[tab];
    if (column != 0 || row < 1 || row >= grid.GetRowCount())
        return;
    const auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 0));
    const LPARAM data = grid.GetItemData(row, 0);
    // A row without a check cell or a record pointer has nothing to update.
    if (!check || !data)
        return;
    const int include = check->GetCheck() ? 1 : 0;
    switch (tab) {
    case TAB_POINTS: reinterpret_cast<ConstInspGeomPoint*>(data)->m_Include = include; break;
    case TAB_LINES:
    case TAB_AREAS: reinterpret_cast<ConstInspGeomLine*>(data)->m_Include = include; break;
    default: reinterpret_cast<ConstInspGeomVolume*>(data)->m_Include = include; break;
    }
    // The included count in the caption has changed.
    SetTabLabels();
}

BOOL CReportDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr) {
        for (int k = 0; k < 4; ++k) {
            if (static_cast<int>(wParam) != kGridIds[k])
                continue;
            const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
            if (hdr->code == GVN_CHECKCHANGED)
                OnGridClick(k, view->iRow, view->iColumn);
            // Clicks on the four grids end here and do not reach the base dialog; other grid
            // notifications go on to it.
            if (hdr->code == NM_DBLCLK || hdr->code == GVN_CHECKCHANGED || hdr->code == NM_CLICK)
                return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CReportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(LOWORD(wParam));
    for (int k = 0; k < 4; ++k) {
        if (id == kTabIds[k]) {
            ShowTab(k);
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CReportDlg::OnClose()
{
    // Closing the window counts as a cancel, so Run does not return IDOK.
    CKWDialog::OnCancel();
}

void CReportDlg::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    content.DeflateRect(kReportInset, kReportInset);
    const int bar = GetButtonBarHeight();
    CRect tabs(content.left, content.top, content.right, content.top + bar);
    tabs.DeflateRect(kReportInset, kReportInset);
    // Four equal widths with a gap of 1 between them. The last tab runs to the right edge and
    // takes up what is left over: a width of 212 gives three tabs of 50 and a last one of 59.
    const int width = (tabs.Width() - 12) / 4;
    for (int k = 0; k < 4; ++k) {
        if (!m_Tabs[k] || !m_Tabs[k]->GetSafeHwnd())
            continue;
        const int left = tabs.left + k * (width + 1);
        const int right = k == 3 ? tabs.right : left + width;
        m_Tabs[k]->MoveWindow(left, tabs.top, right - left, bar - 4);
    }
    CRect grids(content.left, content.top + bar, content.right, content.bottom);
    grids.DeflateRect(kReportInset, kReportInset);
    // Hidden grids are placed too, so that ShowTab only has to switch visibility.
    for (CGridCtrl& grid : m_Grids) {
        if (!grid.GetSafeHwnd())
            continue;
        grid.MoveWindow(grids.left, grids.top, grids.Width(), grids.Height());
        grid.AutoSizeColumns();
        grid.ExpandLastColumn();
    }
}

void CReportDlg::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
