/*
 * Edits one ASCII output format on a private copy: Load fills the copy, the dialog changes it, and
 * ApplyTo writes it into a format object. A field picked in the grid travels from OnNotify through
 * a posted message to WindowProc and on to ChooseField, which changes m_Fields and has FillGrid
 * rebuild the rows. m_Fields therefore holds the field list, and the grid is only a view of it.
 * OnOK lets the dialog close only with an accepted name. A second, smaller dialog picks the sort
 * and time codes and hands them back through its members.
 */
#include "AsciiOutFormatDlg.h"

#include "AsciiOutFormatCollection.h"
#include "GridCtrlCells.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "VLBaseApp.h"

#include <algorithm>

using namespace vl::asciiout;

namespace {

// Carries a finished cell edit out of the grid's notification; the row and text wait in
// m_PendingRow and m_PendingText meanwhile.
constexpr UINT kApplyMessage = WM_APP + 0x196;
constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;

// Without an application object the answer is false, so both dialogs then take their portrait
// template.
bool Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

} // namespace

BEGIN_MESSAGE_MAP(CAsciiOutFormatDlg, CKWDialog)
    ON_BN_CLICKED(CAsciiOutFormatDlg::IDC_OPTIONS, &CAsciiOutFormatDlg::OnOptions)
END_MESSAGE_MAP()

CAsciiOutFormatDlg::CAsciiOutFormatDlg(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
    // The base takes the grid over as the template's control 1150.
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

CAsciiOutFormatDlg::~CAsciiOutFormatDlg() = default;

// Without a format the members keep their values, which in a fresh dialog are no name, no fields
// and the codes 1000 and 2000. The fields are copied, but the collection is only referenced and
// must live until OnOK and ApplyTo are done with it.
void CAsciiOutFormatDlg::Load(int mode, const CAsciiOutFormat* format, CAsciiOutFormatCollection* formats)
{
    m_nMode = mode;
    if (format) {
        m_strName = format->m_Name;
        m_nSort = format->m_Sort;
        m_nGnssTime = format->m_GnssTime;
        m_Fields = format->m_Fields;
    }
    m_pFormats = formats;
}

// Meant for after an accepted dialog, as OnOK is what brings the typed name into m_strName. In new
// mode a 0 from Add means that the format has been set but still belongs to the caller; otherwise
// the collection owns it from here on.
int CAsciiOutFormatDlg::ApplyTo(CAsciiOutFormat* format)
{
    if (!format)
        return 0;
    format->Set(m_strName, &m_Fields, 0, m_nSort, m_nGnssTime);
    if (m_nMode == 1 && m_pFormats)
        return m_pFormats->Add(format);
    return 1;
}

void CAsciiOutFormatDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_edName);
    DDX_Text(pDX, IDC_NAME, m_strName);
}

BOOL CAsciiOutFormatDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    // OK adds the new format or saves the edited one.
    SetOkButton(CString(CLoadStr(m_nMode == 1 ? IDS_ADD : IDS_SAVE)));
    RefreshButtons();
    SetDlgItemText(IDC_NAME_LABEL, CString(CLoadStr(IDS_NAME_LABEL)));
    SetDlgItemText(IDC_OPTIONS, CString(CLoadStr(IDS_OPTIONS)));
    m_edName.Init(EDK_TEXT);
    // Wider than kMaxNameChars, so a longer name can be typed and is judged by ValidateFormatName
    // in OnOK.
    m_edName.LimitText(256);
    // An existing format keeps its name; only a new one can be named here.
    m_edName.EnableWindow(m_nMode == 1);
    UpdateData(FALSE);

    // The grid below the name row, over the rest of the content area. The
    // base leaves a content control it does not size hidden: the grid is
    // shown here once it has its place.
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    // The grid starts at the lowest of three edges: the fixed offset and the bottoms of the name
    // box and Options button plus a gap. With unscaled portrait values, a content top of 30 gives
    // 90; a button ending at 95 moves the grid down to 103.
    int top = content.top + dpi.ScaleY(Landscape() ? 40 : 60);
    for (const int id : {IDC_NAME, IDC_OPTIONS}) {
        if (CWnd* item = GetDlgItem(id)) {
            CRect rc;
            item->GetWindowRect(&rc);
            // GetWindowRect answers in screen coordinates, while MoveWindow on a child needs those
            // of the dialog.
            ScreenToClient(&rc);
            top = std::max(top, static_cast<int>(rc.bottom) + dpi.ScaleY(8));
        }
    }
    m_Grid.MoveWindow(content.left + 1, top, std::max(content.Width() - 2, 0),
                      std::max(static_cast<int>(content.bottom) - top - 2, 0));
    m_Grid.ShowWindow(SW_SHOW);
    FillGrid();
    if (m_nMode == 1) {
        m_edName.SetFocus();
        m_edName.SetSel(0, -1);
        // FALSE tells Windows that the focus has been set here; TRUE would move it to the default
        // control.
        return FALSE;
    }
    return TRUE;
}

void CAsciiOutFormatDlg::FillGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetEditable(TRUE);
    // One row more than there are fields: three fields give rows 0 to 3, and row 3 is the one that
    // appends. An empty format still shows that one row.
    const int rows = static_cast<int>(m_Fields.size()) + 1;
    m_Grid.SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        CString label;
        label.Format(CString(CLoadStr(IDS_ROW)), r + 1);
        m_Grid.SetItemText(r, 0, label);
        // Rows a finger can pick.
        m_Grid.SetRowHeight(r, dpi.ScaleY(34));
        m_Grid.SetCellType(r, 1, RUNTIME_CLASS(CGridCellCombo));
        auto* combo = dynamic_cast<CGridCellCombo*>(m_Grid.GetCell(r, 1));
        if (!combo)
            continue;
        combo->ResetOptions();
        combo->SetStyle(CBS_DROPDOWNLIST);
        const bool extra = r == rows - 1;
        // The appending row has no empty entry, so it cannot add a field with id 0.
        if (!extra)
            combo->AddOption(L"", 0);
        for (int id = 1; id <= kLastFieldId; ++id) {
            const CString name = GetAsciiFieldName(id);
            // Ids without a name, such as 39 to 58, are not offered; they would look like the
            // empty entry.
            if (!name.IsEmpty())
                combo->AddOption(name, static_cast<DWORD_PTR>(id));
        }
        m_Grid.SetItemText(r, 1, extra ? CString() : GetAsciiFieldName(m_Fields[static_cast<std::size_t>(r)]));
        m_Grid.SetItemData(r, 1, r);
    }
    m_Grid.SetColumnWidth(0, dpi.ScaleX(80));
    m_Grid.ExpandLastColumn();
    // The list may have become shorter since the row was selected: with row 3 selected and three
    // rows left, the selection moves to row 2.
    m_nSelectedRow = std::clamp(m_nSelectedRow, 0, rows - 1);
    m_Grid.SetSelectedRange(m_nSelectedRow, 0, m_nSelectedRow, 1, TRUE);
    m_Grid.EnsureVisible(m_nSelectedRow, 1);
}

// With fields 5 and 9, row 2 and id 12 give 5, 9, 12, while row 1 and id 0 leave just 5. An id of
// 0 on an earlier row stays in the list and holds its place as an empty row. A row outside the
// list changes no field.
void CAsciiOutFormatDlg::ChooseField(int row, int fieldId)
{
    const int fields = static_cast<int>(m_Fields.size());
    if (row >= 0 && row < fields)
        m_Fields[static_cast<std::size_t>(row)] = fieldId;
    else if (row == fields)
        m_Fields.push_back(fieldId);
    // The empty entry on the last field row removes that field.
    if (!m_Fields.empty() && m_Fields.back() == 0)
        m_Fields.pop_back();
    FillGrid();
}

BOOL CAsciiOutFormatDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Checked before the cast below, because only the grid's notifications carry an NM_GRIDVIEW.
    if (!hdr || hdr->idFrom != static_cast<UINT_PTR>(IDC_GRID))
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (pResult)
        *pResult = 0;
    // A click during editing goes to the base class, so the selection does not move under an open
    // editor.
    if (hdr->code == NM_CLICK && nm->iRow >= 0 && !m_Grid.IsEditing()) {
        m_nSelectedRow = nm->iRow;
        m_Grid.SetSelectedRange(m_nSelectedRow, 0, m_nSelectedRow, 1, TRUE);
        m_Grid.EnsureVisible(m_nSelectedRow, 1);
        return TRUE;
    }
    if (hdr->code == GVN_ENDLABELEDIT && nm->iColumn == 1) {
        // Applied after the grid has closed its editor.
        m_PendingRow = nm->iRow;
        m_PendingText = m_Grid.GetEditText();
        // Posted rather than called directly, since ChooseField ends in FillGrid, which deletes
        // the very cells the grid is still working with during this notification.
        PostMessage(kApplyMessage, 0, 0);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CAsciiOutFormatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kApplyMessage) {
        const int row = m_PendingRow;
        // Reset first, so that a further message without a new edit finds row -1 and does nothing.
        m_PendingRow = -1;
        auto* combo = row >= 0 ? dynamic_cast<CGridCellCombo*>(m_Grid.GetCell(row, 1)) : nullptr;
        if (combo) {
            for (int i = 0; i < combo->GetOptionCount(); ++i) {
                // The editor hands back only text, so the field id is recovered from the option
                // that shows it. Text matching no option leaves the fields as they are.
                if (combo->GetOptionText(i) == m_PendingText) {
                    ChooseField(row, static_cast<int>(combo->GetOptionData(i)));
                    // The loop must end here: ChooseField has rebuilt the grid, and combo points
                    // to a cell of the old rows.
                    break;
                }
            }
        }
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CAsciiOutFormatDlg::OnOptions()
{
    // The editor's own codes are the start values when the store has no format of this name.
    int sort = m_nSort, time = m_nGnssTime;
    // The settings store's own format of this name gives the start values.
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    if (const CAsciiOutFormat* stored =
            store && store->GetAsciiOutFormats() ? store->GetAsciiOutFormats()->Find(m_strName) : nullptr) {
        sort = stored->m_Sort;
        time = stored->m_GnssTime;
    }
    CAsciiOutSortDlg options(sort, time, this);
    options.DoModal();
    // The options dialog changes its codes only in its OnOK, so after Cancel these are the start
    // values it was given.
    m_nSort = options.m_nSort;
    m_nGnssTime = options.m_nGnssTime;
}

void CAsciiOutFormatDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CString message;
    // Uniqueness is tested only for a new format; an edited one would collide with its own name in
    // the collection.
    if (ValidateFormatName(m_strName, m_nMode == 1 ? m_pFormats : nullptr, &message)) {
        CKWDialog::OnOK();
        return;
    }
    CPrompt prompt(CString(CLoadStr(IDS_NAME_TITLE)), this, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, kIconOk, kIconOkDisabled);
    m_edName.SetFocus();
    m_edName.SetSel(0, -1);
}

CAsciiOutSortDlg::CAsciiOutSortDlg(int sort, int gnssTime, CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent), m_nSort(sort), m_nGnssTime(gnssTime)
{
}

// Binds the two lists only. The codes are moved by hand in OnInitDialog and OnOK, because they are
// item data and not list positions.
void CAsciiOutSortDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SORT, m_cbSort);
    DDX_Control(pDX, IDC_TIME, m_cbTime);
}

BOOL CAsciiOutSortDlg::OnInitDialog()
{
    SetTitle(L"Options");
    SetHelpTopic(L"AsciiExportSorting.htm");
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_SORT_LABEL, CString(CLoadStr(IDS_SORT_LABEL)));
    SetDlgItemText(IDC_TIME_LABEL, CString(CLoadStr(IDS_TIME_LABEL)));
    m_cbSort.ResetContent();
    m_cbSort.AddStringWithData(L"Default", SORT_DEFAULT);
    m_cbSort.AddStringWithData(L"Point ID", SORT_POINT_ID);
    m_cbSort.AddStringWithData(L"Measurement Type", SORT_MEASUREMENT_TYPE);
    m_cbTime.ResetContent();
    m_cbTime.AddStringWithData(L"GPS Time", TIME_GPS_WEEK);
    m_cbTime.AddStringWithData(L"UTC Time", TIME_CALENDAR);
    m_cbSort.SelectByData(m_nSort);
    m_cbTime.SelectByData(m_nGnssTime);
    return TRUE;
}

void CAsciiOutSortDlg::OnOK()
{
    // A negative value means that nothing is selected; the code given to the constructor then
    // stays.
    if (m_cbSort.GetSelectedData() >= 0)
        m_nSort = static_cast<int>(m_cbSort.GetSelectedData());
    if (m_cbTime.GetSelectedData() >= 0)
        m_nGnssTime = static_cast<int>(m_cbTime.GetSelectedData());
    CKWDialog::OnOK();
}
