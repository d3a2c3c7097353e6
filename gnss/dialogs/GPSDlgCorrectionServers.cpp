#include "GPSDlgCorrectionServers.h"

#include "Btn.h"
#include "G2.h"
#include "G2CorrectionServerList.h"
#include "GnssServices.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <cwchar>

namespace {

enum : UINT {
    IDS_TITLE_NTRIP = 15950,
    IDS_TITLE_NETWORK = 15951,
    IDS_TITLE_RTK = 16546,
    IDS_ASK_DELETE = 15952,
    IDS_SELECT = 15953,
    IDS_DESCRIPTION = 15942,
    IDS_ADDRESS = 15954,
    IDS_PORT = 15955,
    IDS_USER = 15956,
    IDS_PASSWORD = 15957,
    IDS_SETTINGS = 15958,
    IDS_USER_ID = 16544,
    IDS_STATION_ID = 16545,
    IDS_GGA_ON = 15938,
    IDS_GGA_OFF = 15939,
    IDS_NEW = 72443,
    IDS_EDIT = 72444,
    IDS_DELETE = 72445,
};
enum : int { kButtonsOkCancel = 3, kIconOk = 594, kIconOkDisabled = 628, kPromptSound = 4 };
constexpr DWORD kTreeOptions = 24;
constexpr int kTreeInset = 20;
constexpr int kTextLimit = 199;
constexpr int kNameLimit = 99;
constexpr int kUserIdLength = 7;
constexpr int kStationIdLength = 3;
constexpr int kMaxId = 255;
constexpr unsigned long kMaxPort = 65535;

bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString PortText(unsigned port)
{
    CString text;
    if (port != 0)
        text.Format(L"%d", static_cast<int>(port));
    return text;
}

// A typed port: digits only (the edit takes nothing else); false when it
// does not fit 16 bits. Empty is 0.
bool ReadPort(const CString& text, unsigned short& port)
{
    unsigned long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - L'0');
        if (value > kMaxPort)
            return false;
    }
    port = static_cast<unsigned short>(value);
    return true;
}

// A text read as a number: its leading digits (0 when it has none).
long LeadingNumber(const CString& text)
{
    long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > 100000)
            break;
    }
    return value;
}

} // namespace

CGPSDlgCorrectionServers::CGPSDlgCorrectionServers()
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, nullptr)
{
    SetButtonMode(kButtonsOkCancel);
}

CGPSDlgCorrectionServers::~CGPSDlgCorrectionServers() = default;

G2CorrectionServer* CGPSDlgCorrectionServers::Run(int* kind)
{
    m_pKind = kind;
    m_Phase = PHASE_LIST;
    if (!m_pServers) {
        G2* manager = G2::GetActive();
        m_pServers = manager ? manager->GetCorrectionServers() : nullptr;
    }
    DoModal();
    return m_pSelected;
}

BOOL CGPSDlgCorrectionServers::OnInitDialog()
{
    switch (Kind()) {
    case KIND_NTRIP:
        SetTitle(Text(IDS_TITLE_NTRIP));
        break;
    case KIND_NETWORK:
        SetTitle(Text(IDS_TITLE_NETWORK));
        break;
    default:
        SetTitle(Text(IDS_TITLE_RTK));
        break;
    }
    SetHelpTopic(L"gps_correction_servers.htm");
    SetButtonMode(kButtonsOkCancel);
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetHeaderSort(FALSE);
    const UINT labels[3] = {IDS_NEW, IDS_EDIT, IDS_DELETE};
    const int ids[3] = {IDC_NEW, IDC_EDIT, IDC_DELETE};
    for (int i = 0; i < 3; ++i) {
        m_Buttons[i] = std::make_unique<CBtn>();
        m_Buttons[i]->AddButton(this, static_cast<UINT>(ids[i]), 0, CRect(0, 0, 10, 10), 0, nullptr, 0, 0, 0);
        m_Buttons[i]->EnableLargeFont(TRUE);
        m_Buttons[i]->SetWindowText(Text(labels[i]));
    }
    CRect content;
    GetClientRect(&content);
    content.DeflateRect(kTreeInset, kTreeInset);
    if (m_Tree.Create(WS_CHILD | WS_VISIBLE, content, this, kTreeOptions, IDC_TREE))
        m_Tree.SetNotify(TRUE, this);
    SetPhase(PHASE_LIST);
    return TRUE;
}

CBtn* CGPSDlgCorrectionServers::ListButton(int id) const
{
    for (int i = 0; i < 3; ++i)
        if (m_Buttons[i] && static_cast<int>(m_Buttons[i]->GetDlgCtrlID()) == id)
            return m_Buttons[i].get();
    return nullptr;
}

void CGPSDlgCorrectionServers::SetPhase(int phase)
{
    m_Phase = phase;
    const bool list = phase == PHASE_LIST;
    if (list) {
        FillGrid();
        SetOkButton(Text(IDS_SELECT));
        SetCancelButton(L"");
    } else {
        BuildEditTree();
        SetOkButton(Text(IDS_OK_CAPTION));
        SetCancelButton(Text(IDS_CANCEL_CAPTION));
    }
    if (m_Grid.GetSafeHwnd())
        m_Grid.ShowWindow(list ? SW_SHOW : SW_HIDE);
    for (auto& button : m_Buttons)
        if (button && button->GetSafeHwnd())
            button->ShowWindow(list ? SW_SHOW : SW_HIDE);
    if (m_Tree.GetSafeHwnd())
        m_Tree.ShowWindow(list ? SW_HIDE : SW_SHOW);
    if (GetSafeHwnd())
        RefreshButtons();
    UpdateButtons();
    m_Relayout = true;
    OnMoveOrSize();
}

void CGPSDlgCorrectionServers::FillGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const int kind = Kind();
    const int count = m_pServers ? m_pServers->CountByType(kind) : 0;
    std::vector<CString> headers = {Text(IDS_DESCRIPTION), Text(IDS_ADDRESS), Text(IDS_PORT)};
    if (kind == KIND_RTK) {
        headers.push_back(Text(IDS_USER_ID));
        headers.push_back(Text(IDS_STATION_ID));
    } else {
        if (kind == KIND_NETWORK)
            headers.push_back(L"GGA");
        headers.push_back(Text(IDS_USER));
        headers.push_back(Text(IDS_PASSWORD));
    }
    const int columns = static_cast<int>(headers.size());
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(columns);
    m_Grid.SetRowCount(count + 1);
    m_Grid.SetFixedRowCount(1);
    for (int c = 0; c < columns; ++c)
        m_Grid.SetItemText(0, c, headers[static_cast<std::size_t>(c)]);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const G2CorrectionServer* server = m_pServers->GetAtByType(i, kind);
        if (!server)
            continue;
        const int row = i + 1;
        std::vector<CString> cells = {server->m_Description, server->m_Address, PortText(server->m_Port)};
        if (kind == KIND_RTK) {
            cells.push_back(server->m_UserId);
            cells.push_back(server->m_StationId);
        } else {
            if (kind == KIND_NETWORK)
                cells.push_back(Text(server->m_SendGGA ? IDS_GGA_ON : IDS_GGA_OFF));
            cells.push_back(server->m_UserName);
            cells.push_back(server->m_Password.IsEmpty() ? CString() : CString(kHiddenSecret));
        }
        for (int c = 0; c < columns; ++c)
            m_Grid.SetItemText(row, c, cells[static_cast<std::size_t>(c)]);
        m_Grid.SetItemData(row, 0, i);
        if (server == m_pSelected) {
            found = true;
            m_Grid.SetSelectedRange(row, 0, row, columns - 1);
            m_Grid.SetFocusCell(row, 0);
            m_Grid.EnsureVisible(row, 0);
        }
    }
    if (!found) {
        m_pSelected = nullptr;
        m_Grid.ResetSelectedRange();
    }
    m_Grid.AutoSizeColumns();
    m_Grid.ExpandLastColumn();
    m_Grid.Refresh();
}

void CGPSDlgCorrectionServers::BuildEditTree()
{
    for (auto*& edit : m_pEdits)
        edit = nullptr;
    m_pGga = nullptr;
    if (!m_Tree.GetSafeHwnd() || !m_pEdited)
        return;
    const G2CorrectionServer& s = *m_pEdited;
    m_Tree.DeleteAllItems();
    COptionTreeItem* root = m_Tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_SETTINGS));
    auto edit = [&](int field, UINT label, const CString& text, DWORD options, int limit) {
        auto* item = static_cast<COptionTreeItemEdit*>(m_Tree.InsertItem(new COptionTreeItemEdit, root, Text(label)));
        item->CreateEditItem(options, 0, limit);
        item->SetWindowText(text);
        m_pEdits[field] = item;
    };
    edit(0, IDS_DESCRIPTION, s.m_Description, 0, kTextLimit);
    edit(1, IDS_ADDRESS, s.m_Address, 0, kTextLimit);
    edit(2, IDS_PORT, PortText(s.m_Port), OTI_EDIT_NUMBER, 0);
    if (Kind() == KIND_RTK) {
        edit(3, IDS_USER_ID, s.m_UserId, 0, kUserIdLength);
        edit(4, IDS_STATION_ID, s.m_StationId, 0, kStationIdLength);
    } else {
        if (Kind() == KIND_NETWORK) {
            m_pGga = static_cast<COptionTreeItemCheckBox*>(
                m_Tree.InsertItem(new COptionTreeItemCheckBox, root, L"GGA"));
            m_pGga->CreateCheckBoxItem(s.m_SendGGA ? TRUE : FALSE, OTI_CHECK_SHOWBOX);
        }
        edit(3, IDS_USER, s.m_UserName, 0, kNameLimit);
        edit(4, IDS_PASSWORD, s.m_Password, OTI_EDIT_PASSWORD, kNameLimit);
    }
    m_Tree.ExpandAllItems();
    PostOptionTreeUpdate(&m_Tree);
}

void CGPSDlgCorrectionServers::Report(UINT text)
{
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    prompt.ShowSingleButton(Text(text), CString(), nullptr, kIconOk, kIconOkDisabled);
}

int CGPSDlgCorrectionServers::ApplyEdits()
{
    if (!m_pEdited)
        return 0;
    G2CorrectionServer& s = *m_pEdited;
    auto text = [this](int field) { return m_pEdits[field] ? m_pEdits[field]->GetEditText() : CString(); };
    if (m_pEdits[0])
        s.m_Description = text(0);
    if (m_pEdits[1])
        s.m_Address = text(1);
    if (m_pEdits[2]) {
        // A port beyond 16 bits would wrap into another port: refused.
        unsigned short port = 0;
        if (!ReadPort(text(2), port)) {
            Report(IDS_PORT_RANGE);
            return 0;
        }
        s.m_Port = port;
    }
    if (m_pGga)
        s.m_SendGGA = m_pGga->GetCheck() ? 1 : 0;
    if (Kind() == KIND_RTK) {
        if (m_pEdits[3])
            s.m_UserId = text(3);
        if (m_pEdits[4])
            s.m_StationId = text(4);
        if (s.m_UserId.GetLength() != kUserIdLength) {
            Report(IDS_USER_ID_LENGTH);
            return 0;
        }
        if (s.m_StationId.GetLength() != kStationIdLength) {
            Report(IDS_STATION_ID_LENGTH);
            return 0;
        }
        if (LeadingNumber(s.m_StationId) > kMaxId) {
            Report(IDS_STATION_ID_RANGE);
            return 0;
        }
        if (LeadingNumber(s.m_UserId.Right(kStationIdLength)) > kMaxId) {
            Report(IDS_USER_ID_RANGE);
            return 0;
        }
    } else {
        if (m_pEdits[3])
            s.m_UserName = text(3);
        if (m_pEdits[4])
            s.m_Password = text(4);
    }
    return 1;
}

void CGPSDlgCorrectionServers::UpdateButtons()
{
    const bool enabled = m_pSelected != nullptr || m_Phase != PHASE_LIST;
    if (CBtn* first = GetBottomButton(0))
        first->EnableWindow(enabled);
    if (CBtn* second = GetBottomButton(1))
        second->EnableWindow(TRUE);
    if (CBtn* button = ListButton(IDC_EDIT))
        button->EnableWindow(enabled);
    if (CBtn* button = ListButton(IDC_DELETE))
        button->EnableWindow(enabled);
    if (CBtn* button = ListButton(IDC_NEW))
        button->EnableWindow(TRUE);
}

void CGPSDlgCorrectionServers::SaveSettings()
{
    GnssServices::Get().SaveSettings();
}

void CGPSDlgCorrectionServers::OnOK()
{
    switch (m_Phase) {
    case PHASE_LIST:
        if (!m_pSelected)
            return;
        SaveSettings();
        CKWDialog::OnOK();
        return;
    case PHASE_EDIT:
        if (!ApplyEdits())
            return;
        if (m_pSelected)
            *m_pSelected = *m_pEdited;
        m_pEdited.reset();
        SetPhase(PHASE_LIST);
        return;
    default:
        if (!ApplyEdits())
            return;
        if (m_pServers)
            m_pSelected = m_pServers->AddCopy(*m_pEdited);
        m_pEdited.reset();
        SetPhase(PHASE_LIST);
        return;
    }
}

void CGPSDlgCorrectionServers::OnCancel()
{
    if (m_Phase == PHASE_LIST) {
        SaveSettings();
        CKWDialog::OnCancel();
        return;
    }
    if (m_Phase == PHASE_NEW)
        m_pSelected = nullptr;
    m_pEdited.reset();
    SetPhase(PHASE_LIST);
}

void CGPSDlgCorrectionServers::OnNew()
{
    if (m_Phase != PHASE_LIST)
        return;
    m_pEdited = std::make_unique<G2CorrectionServer>();
    m_pEdited->m_Type = Kind();
    SetPhase(PHASE_NEW);
}

void CGPSDlgCorrectionServers::OnEdit()
{
    if (m_Phase != PHASE_LIST || !m_pSelected)
        return;
    m_pEdited = std::make_unique<G2CorrectionServer>(*m_pSelected);
    SetPhase(PHASE_EDIT);
}

void CGPSDlgCorrectionServers::OnDelete()
{
    if (m_Phase != PHASE_LIST || !m_pSelected)
        return;
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    if (prompt.AskTwoChoices(Text(IDS_ASK_DELETE), 0, CString()) != 1)
        return;
    if (m_pServers)
        m_pServers->RemoveServer(m_pSelected);
    m_pSelected = nullptr;
    SetPhase(PHASE_LIST);
}

void CGPSDlgCorrectionServers::OnGridClick(int row)
{
    if (m_Phase != PHASE_LIST || !m_pServers || row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_pSelected = m_pServers->GetAtByType(static_cast<int>(m_Grid.GetItemData(row, 0)), Kind());
    if (m_pSelected)
        m_Grid.SetSelectedRange(row, 0, row, m_Grid.GetColumnCount() - 1);
    UpdateButtons();
}

void CGPSDlgCorrectionServers::OnGridDoubleClick(int row)
{
    OnGridClick(row);
    if (m_pSelected)
        OnOK();
}

BOOL CGPSDlgCorrectionServers::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_NEW:
        OnNew();
        return TRUE;
    case IDC_EDIT:
        OnEdit();
        return TRUE;
    case IDC_DELETE:
        OnDelete();
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

BOOL CGPSDlgCorrectionServers::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(wParam) == IDC_GRID) {
        const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (hdr->code == NM_CLICK || hdr->code == GVN_SELCHANGED) {
            OnGridClick(view->iRow);
        } else if (hdr->code == NM_DBLCLK) {
            OnGridDoubleClick(view->iRow);
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CGPSDlgCorrectionServers::Layout()
{
    CRect content;
    GetClientRect(&content);
    const CRect client = content;
    LayoutFrame(content);
    m_nLayoutPending = 0;
    content.DeflateRect(1, 1);
    if (m_Grid.GetSafeHwnd())
        m_Grid.MoveWindow(content.left, content.top, content.Width(), content.Height());
    if (m_Tree.GetSafeHwnd())
        m_Tree.MoveWindow(content.left, content.top, content.Width(), content.Height() - 1);
    if (m_Phase == PHASE_LIST) {
        // Five equal buttons in the bottom bar: select, new, edit, delete
        // and the second bottom button taking what is left.
        const int top = content.bottom + 1;
        const int height = client.bottom - top;
        const int width = client.Width() / 5;
        CWnd* row[5] = {GetBottomButton(0), m_Buttons[0].get(), m_Buttons[1].get(), m_Buttons[2].get(),
                        GetBottomButton(1)};
        for (int i = 0; i < 5; ++i) {
            if (!row[i] || !row[i]->GetSafeHwnd())
                continue;
            const int left = client.left + i * width;
            const int right = i == 4 ? client.right : left + width;
            row[i]->MoveWindow(left, top, right - left, height);
            row[i]->ShowWindow(SW_SHOW);
        }
    }
    if (m_Grid.GetSafeHwnd() && m_Phase == PHASE_LIST) {
        m_Grid.AutoSizeColumns();
        m_Grid.ExpandLastColumn();
    }
}

void CGPSDlgCorrectionServers::OnPaint()
{
    if (m_nLayoutPending || m_Relayout) {
        m_Relayout = false;
        Layout();
    }
    CKWDialog::OnPaint();
}
