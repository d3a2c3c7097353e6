/*
 * Lets the user pick a mount point from the driver's source table, then its correction options,
 * and has the driver connect to it. The dialog runs in two phases: OnInitDialog fetches the table
 * and fills the grid, the first OK keeps the selected record in m_pChosen and swaps the grid for
 * two combos, and the second OK reads them and calls ConnectMountpoint. The records stay in the
 * driver, and m_pChosen points at one of them, so the table must not be fetched again while a
 * choice is pending. Records count from 0, grid rows from 1 below the header.
 */
#include "GPSDlgNTRIP.h"

#include "Dc.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Internet.h"
#include "GNSSModels.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

enum : int { kButtonsOkCancel = 3, kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };
enum : int { kOperationSourceTable = 5, kOperationConnect = 6 };
constexpr unsigned kNetworkTypeMake = 0x100000;
constexpr unsigned kNetworkTypeModels[] = {0x80010002, 0x80010008, 0x80010020, 0x80010040};

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The template id goes to the base constructor, so the orientation is settled once, before the
// dialog exists. Without an application object the portrait template is used.
UINT NtripTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgNTRIP::IDD_LANDSCAPE : CGPSDlgNTRIP::IDD;
}

// A coordinate of exactly 0 counts as not given and leaves the cell empty. Without the survey
// utility the value falls back to plain degrees, so 47.5 shows as 47.50000.
CString AngleText(double degrees, int unit)
{
    if (degrees == 0.0)
        return CString();
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util) {
        CString text;
        text.Format(L"%.5f", degrees);
        return text;
    }
    return util->FormatAngle(degrees, 0, ANG_DEGREES, unit, -1);
}

} // namespace

// The model is looked at once, here. The resulting mode decides both what ShowOptions puts into
// the second combo and how OnOK reads it, so it must not change while the dialog is open.
CGPSDlgNTRIP::CGPSDlgNTRIP(CWnd* parent, G2* manager)
    : CKWDialog(NtripTemplate(), parent), m_pManager(manager ? manager : G2::GetActive())
{
    SetButtonMode(kButtonsOkCancel);
    if (m_pManager)
        m_NetworkTypeMode = IsNetworkTypeModel(m_pManager->GetConfig()->CopyActiveModel().ModelId);
}

CGPSDlgNTRIP::~CGPSDlgNTRIP() = default;

// The whole make qualifies, or else an exact model id: 0x80010008 is in the list and gives 1,
// whatever its make.
int CGPSDlgNTRIP::IsNetworkTypeModel(unsigned modelId)
{
    if (GetReceiverMake(modelId) == kNetworkTypeMake)
        return 1;
    return std::find(std::begin(kNetworkTypeModels), std::end(kNetworkTypeModels), modelId) !=
                   std::end(kNetworkTypeModels)
               ? 1
               : 0;
}

int CGPSDlgNTRIP::IsUsableMountpointName(const CString& name, std::string* bytes)
{
    const std::string utf8 = name.ToUtf8();
    // The limit counts UTF-8 bytes, not characters: 50 letters "é" take 100 bytes and are refused,
    // while 99 ASCII letters pass.
    if (utf8.empty() || utf8.size() > static_cast<size_t>(kMaxNameBytes))
        return 0;
    // Bytes up to 0x7F stand only for themselves in UTF-8, so this finds ASCII spaces and control
    // characters. The C1 range needs the loop over characters below, because bytes 0x80-0x9F also
    // occur inside ordinary letters: "À" is C3 80.
    for (const unsigned char c : utf8)
        if (c <= 0x20 || c == 0x7F)
            return 0;
    // Control characters beyond ASCII (C1, U+0080-U+009F).
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] >= 0x80 && name[i] <= 0x9F)
            return 0;
    // Written on success alone; a refused name leaves the caller's string as it was.
    if (bytes)
        *bytes = utf8;
    return 1;
}

G2Base* CGPSDlgNTRIP::Driver() const
{
    return m_pManager ? m_pManager->GetDriver() : nullptr;
}

// The header texts lie in two runs of resource ids: column 11 is 15167 + 11 = 15178, column 12
// starts the second run at 15270 and column 17 ends it at 15275.
CString CGPSDlgNTRIP::HeaderText(int column)
{
    if (column < 0 || column >= kColumns)
        return CString();
    return Text(column < 12 ? IDS_COLUMN_FIRST + static_cast<UINT>(column)
                            : IDS_COLUMN_MORE + static_cast<UINT>(column - 12));
}

// Serves the grid callback and the column measuring alike, so widths are worked out from the same
// texts that are drawn. Numeric codes outside the known values give an empty cell, while unknown
// authentication and fee codes are shown as the caster sent them.
CString CGPSDlgNTRIP::CellText(const G2DataNTRIPMountpoint& r, int column)
{
    switch (column) {
    case 0: return r.m_Mountpoint;
    case 1: return r.m_Identifier;
    case 2: return r.m_Format;
    case 3: return r.m_FormatDetails;
    case 4:
        switch (r.m_Carrier) {
        case 0: return L"DGPS";
        case 1: return L"RTK L1";
        case 2: return L"RTK L1&L2";
        default: return CString();
        }
    case 5: return r.m_NavSystem;
    case 6: return r.m_Network;
    case 7: return r.m_Country;
    case 8: return AngleText(r.m_Latitude, ANG_LATITUDE);
    case 9: return AngleText(r.m_Longitude, ANG_LONGITUDE);
    case 10:
        return r.m_NmeaRequired == 0 ? Text(IDS_NMEA_NO) : r.m_NmeaRequired == 1 ? Text(IDS_NMEA_YES) : CString();
    case 11:
        return r.m_Solution == 0   ? Text(IDS_SOLUTION_SINGLE)
               : r.m_Solution == 1 ? Text(IDS_SOLUTION_NETWORK)
                                   : CString();
    case 12: return r.m_Generator;
    case 13: return r.m_Compression;
    case 14:
        if (r.m_Authentication == L"N")
            return L"None";
        if (r.m_Authentication == L"B")
            return L"Basic";
        if (r.m_Authentication == L"D")
            return L"Digest";
        return r.m_Authentication;
    case 15:
        if (r.m_Fee == L"Y")
            return L"Yes";
        if (r.m_Fee == L"N")
            return L"No";
        return r.m_Fee;
    case 16: return r.m_Bitrate;
    case 17: return r.m_Misc;
    default: return CString();
    }
}

// Runs for a cell when the grid needs its text, and looks the record up anew through the driver. A
// row without a record keeps the text it came with.
BOOL CGPSDlgNTRIP::GridCallback(GV_DISPINFO* info, LPARAM self)
{
    auto* dialog = reinterpret_cast<CGPSDlgNTRIP*>(self);
    const int row = info->item.row;
    const int column = info->item.col;
    if (row == 0) {
        info->item.strText = HeaderText(column);
        return TRUE;
    }
    G2Base* driver = dialog->Driver();
    const G2DataNTRIPMountpoint* record = driver ? driver->GetSourceTable()->GetAt(row - 1) : nullptr;
    if (!record)
        return TRUE;
    info->item.strText = CellText(*record, column);
    // Column 0 carries the record's index as item data. OnOK reads it back from there, so row 5
    // leads to record 4 without a second conversion.
    if (column == 0)
        info->item.lParam = row - 1;
    return TRUE;
}

BOOL CGPSDlgNTRIP::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetOkButton(Text(IDS_SELECT));
    SetCancelButton(GetStockCaption26291());
    SetButtonMode(kButtonsOkCancel);
    SetHelpTopic(L"gps_ntrip_mountpoint.htm");
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Phase = PHASE_ROWS;
    m_Format.SubclassDlgItem(IDC_FORMAT, this);
    m_Second.SubclassDlgItem(IDC_SECOND, this);
    ShowPhaseControls();
    // Any result but 1 closes the dialog as cancelled, so the grid is filled solely from a table
    // that was read.
    if (!Driver() || FetchSourceTable() != 1) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    FillSourceTableGrid();
    return TRUE;
}

// The route flag has to be set before the operation runs. It is 1 when the driver has no question
// to ask or the user takes choice 1, and 0 for any other answer.
int CGPSDlgNTRIP::FetchSourceTable()
{
    G2Base* driver = Driver();
    if (!driver)
        return 0;
    int route = 1;
    if (driver->AsksBeforeSourceTable() == 1) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        route = prompt.AskTwoChoices(Text(IDS_ROUTE_QUESTION), 1, CString()) == 1 ? 1 : 0;
    }
    driver->SetSourceTableRouteFlag(route);
    return driver->RunOperation(kOperationSourceTable, L"");
}

void CGPSDlgNTRIP::FillSourceTableGrid()
{
    G2Base* driver = Driver();
    if (!m_Grid.GetSafeHwnd() || !driver)
        return;
    const G2DataNTRIPSourcetable& table = *driver->GetSourceTable();
    const int count = table.GetCount();
    // Redraw stays off until rows, widths and selection are in place, so the grid does not paint
    // half-built states.
    m_Grid.SetRedraw(FALSE);
    m_Grid.DeleteAllItems();
    m_Grid.SetVirtualMode(TRUE);
    m_Grid.SetCallbackFunc(&CGPSDlgNTRIP::GridCallback, reinterpret_cast<LPARAM>(this));
    m_Grid.SetColumnCount(kColumns);
    // One row more than there are records, for the header. An empty table therefore still shows
    // its column titles.
    m_Grid.SetRowCount(count + 1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetHeaderSort(FALSE);
    m_Grid.SetEditable(FALSE);

    m_PreselectedRow = 1;
    const auto profile = m_pManager->GetConfig()->CopyActiveProfile();
    const CString current = ProfileText(profile->NTRIP.CasterMountpoint);
    if (!current.IsEmpty())
        for (int i = 0; i < count; ++i)
            if (const G2DataNTRIPMountpoint* r = table.GetAt(i); r && r->m_Mountpoint == current) {
                // The first record with the profile's name wins if the table lists it twice.
                // Record i sits in row i + 1; with no match the selection stays on row 1.
                m_PreselectedRow = i + 1;
                break;
            }

    SizeColumns();
    if (count > 0) {
        m_Grid.SetSelectedRange(m_PreselectedRow, 0, m_PreselectedRow, kColumns - 1);
        m_Grid.SetFocusCell(m_PreselectedRow, 0);
        m_Grid.EnsureVisible(m_PreselectedRow, 0);
    } else {
        // Without a data row there is nothing to select, and OnOK ignores an invalid range.
        m_Grid.ResetSelectedRange();
    }
    m_Grid.SetRedraw(TRUE);
    m_Grid.Refresh();
}

// Needs a driver, which FillSourceTableGrid has checked before the call.
void CGPSDlgNTRIP::SizeColumns()
{
    // Column 0 fits its names exactly. The others fit their header and the
    // longest of their texts (by characters), measured once: measuring
    // every cell of a large table would cost more than the rest of the fill.
    m_Grid.AutoSizeColumn(0, GVS_BOTH);
    const G2DataNTRIPSourcetable& table = *Driver()->GetSourceTable();
    CClientDC dc(&m_Grid);
    // Texts must be measured in the grid's own font, or the widths would not fit what is drawn.
    // The old font goes back into the device context before that is destroyed.
    CFont* old = m_Grid.GetFont() ? dc.SelectObject(m_Grid.GetFont()) : nullptr;
    // Room for the cell margin on both sides plus 4 pixels: a margin of 3 gives 10.
    const int margin = 2 * static_cast<int>(m_Grid.GetDefCellMargin()) + 4;
    for (int c = 1; c < kColumns; ++c) {
        m_Grid.AutoSizeColumn(c, GVS_HEADER);
        CString longest;
        // Coordinates all take the same form: the first row stands for all.
        const int rows = c == 8 || c == 9 ? std::min(table.GetCount(), 1) : table.GetCount();
        for (int i = 0; i < rows; ++i) {
            CString text = CellText(*table.GetAt(i), c);
            if (text.GetLength() > longest.GetLength())
                longest = text;
        }
        // The header width set just before is the lower bound, so short cell texts cannot cut off
        // the title.
        if (!longest.IsEmpty())
            m_Grid.SetColumnWidth(c, std::max(m_Grid.GetColumnWidth(c), static_cast<int>(dc.GetTextExtent(longest).cx) + margin));
    }
    if (old)
        dc.SelectObject(old);
}

void CGPSDlgNTRIP::ShowPhaseControls()
{
    const bool rows = m_Phase == PHASE_ROWS;
    if (m_Grid.GetSafeHwnd())
        m_Grid.ShowWindow(rows ? SW_SHOW : SW_HIDE);
    for (const int id : {IDC_FORMAT, IDC_SECOND, IDC_MOUNT_LABEL, IDC_FORMAT_LABEL, IDC_SECOND_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(rows ? SW_HIDE : SW_SHOW);
}

// Expects m_pChosen to be set. Both combos are emptied and filled here, starting from the record's
// format and either the profile's network type or the record's NMEA flag.
void CGPSDlgNTRIP::ShowOptions()
{
    const auto profile = m_pManager->GetConfig()->CopyActiveProfile();
    m_Phase = PHASE_OPTIONS;
    ShowPhaseControls();
    CString label;
    // The resource text is itself the format string and receives the mount point name as its one
    // argument.
    label.Format(Text(IDS_MOUNT_LABEL), m_pChosen->m_Mountpoint.GetString());
    SetDlgItemText(IDC_MOUNT_LABEL, label);

    m_Format.ResetContent();
    m_pManager->GetConfig()->FillCorrectionFormats(&m_Format);
    m_Format.SelectByData(m_pChosen->m_FormatCode, TRUE);

    m_Second.ResetContent();
    m_Second.EnableWindow(TRUE);
    if (m_NetworkTypeMode) {
        SetDlgItemText(IDC_SECOND_LABEL, L"Reference Network");
        m_Second.AddStringWithData(Text(IDS_NETWORK_NONE), 0);
        m_Second.AddStringWithData(Text(IDS_NETWORK_SINGLE), 1);
        m_Second.AddStringWithData(L"i-MAX", 2);
        m_Second.AddStringWithData(L"MAX", 3);
        m_Second.AddStringWithData(L"VRS", 4);
        m_Second.AddStringWithData(L"FKP", 5);
        m_Second.SelectByData(profile->Correction.Network, TRUE);
    } else {
        m_Second.AddStringWithData(Text(IDS_NMEA_YES), 1);
        m_Second.AddStringWithData(Text(IDS_NMEA_NO), 0);
        m_Second.SelectByData(m_pChosen->m_NmeaRequired, TRUE);
        // With an RTCM transformation in use the NMEA upload is fixed to yes. The combo is locked
        // but keeps its selection, from which OnOK still reads 1.
        if (m_pManager->GetConfig()->UsesRTCMTransformation() == 1) {
            m_Second.SelectByData(1, TRUE);
            m_Second.EnableWindow(FALSE);
        }
    }
    // The layout is left to the next paint, which the Invalidate brings about.
    m_nLayoutPending = 1;
    Invalidate();
}

void CGPSDlgNTRIP::Report(UINT text)
{
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    prompt.ShowSingleButton(Text(text), CString(), nullptr, kIconOk, kIconOkDisabled);
}

// Does two jobs by phase: the first press goes from the rows to the options and leaves the dialog
// open, the second connects and closes it. The dialog closes with IDOK whatever ConnectMountpoint
// returns.
void CGPSDlgNTRIP::OnOK()
{
    G2Base* driver = Driver();
    if (!driver || !m_pManager)
        return;
    if (m_Phase == PHASE_ROWS) {
        const CCellRange range = m_Grid.GetSelectedCellRange();
        if (!range.IsValid() || range.GetMinRow() < 1 || range.GetMaxRow() < 1)
            return;
        const int index = static_cast<int>(m_Grid.GetItemData(range.GetMinRow(), 0));
        m_pChosen = driver->GetSourceTable()->GetAt(index);
        if (!m_pChosen)
            return;
        ShowOptions();
        return;
    }
    if (!m_pChosen)
        return;
    // A name the profile cannot hold or the caster request cannot carry
    // ends the choice with nothing stored.
    if (!IsUsableMountpointName(m_pChosen->m_Mountpoint)) {
        Report(IDS_NAME_REFUSED);
        EndDialog(IDCANCEL);
        return;
    }
    int sendNmea = 0;
    const long second = m_Second.GetSelectedData();
    if (m_NetworkTypeMode) {
        const int network = second < 0 ? 0 : static_cast<int>(second);
        // The name check comes first, so a refused name leaves the network type in the profile
        // untouched. A network type other than 0 implies the NMEA upload: picking VRS stores 4 and
        // sets sendNmea to 1.
        m_pManager->GetConfig()->ChangeActiveProfile([network](structProfileG2& p) { p.Correction.Network = network; });
        sendNmea = network != 0 ? 1 : 0;
    } else {
        sendNmea = second == 1 ? 1 : 0;
    }
    const long format = m_Format.GetSelectedData();
    ConnectMountpoint(m_pChosen->m_Mountpoint, format < 0 ? 0 : static_cast<int>(format), sendNmea);
    CKWDialog::OnOK();
}

// Checks the name itself, as it can be called without OnOK. A null name becomes an empty one and
// is refused with the same message.
int CGPSDlgNTRIP::ConnectMountpoint(LPCTSTR name, int format, int sendNmea)
{
    G2Base* driver = Driver();
    if (!driver || !m_pManager)
        return 0;
    std::string bytes;
    if (!IsUsableMountpointName(CString(name ? name : L""), &bytes)) {
        Report(IDS_NAME_REFUSED);
        return 0;
    }
    // The position check depends on whether NMEA is to be sent, and its refusal ends the attempt
    // before the driver is given the mount point.
    if (m_pManager->CheckPositionForNtrip(sendNmea) != 1)
        return 0;
    // Format 0 means no choice was made, so the message type already in the profile applies.
    if (format == 0)
        format = m_pManager->GetConfig()->CopyActiveProfile()->Correction.Message;
    // The driver has to know name, format and NMEA flag before the connect operation starts, since
    // the operation gets none of them as arguments.
    driver->SelectNtripMountpoint(bytes.c_str(), format, sendNmea);
    return driver->RunOperation(kOperationConnect, L"");
}

// Row 0 is the header and is ignored. The clicked row is selected first because OnOK works from
// the grid's selection.
void CGPSDlgNTRIP::OnGridDoubleClick(int row)
{
    if (m_Phase != PHASE_ROWS || row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_Grid.SetSelectedRange(row, 0, row, kColumns - 1);
    OnOK();
}

BOOL CGPSDlgNTRIP::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(wParam) == IDC_GRID && hdr->code == NM_DBLCLK) {
        OnGridDoubleClick(reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CGPSDlgNTRIP::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    content.DeflateRect(1, 1);
    if (m_Grid.GetSafeHwnd())
        m_Grid.MoveWindow(content.left, content.top, content.Width(), content.Height());
}

// Moves the grid on the first paint and whenever a new layout is pending, before the base class
// paints.
void CGPSDlgNTRIP::OnPaint()
{
    if (m_FirstPaint || m_nLayoutPending) {
        m_FirstPaint = false;
        Layout();
    }
    CKWDialog::OnPaint();
}

INT_PTR RunNtripMountPointDialog(CWnd* parent)
{
    CGPSDlgNTRIP dialog(parent);
    return dialog.DoModal();
}
