/*
 * Pairs the total station with a radio pole and edits the pole's type and target number in an
 * option tree. The driver's PoleState is the shared truth: GetType, UpdateItems, UpdateOkButton
 * and OnOK each read it afresh instead of keeping a copy in the dialog. OnInitDialog settles type
 * and target first, then BuildTree creates the items and UpdateItems fills them. After that,
 * control comes in by two ways: OnOK, which releases or searches depending on the connection, and
 * OnNotify, which passes committed edits to OnItemChanged. Both lead back to UpdateItems when what
 * is shown may have changed.
 */
#include "AutoPoleDlg.h"

#include "App.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "T2.h"
#include "T2Host.h"

namespace {

enum : UINT {
    kTitle = 16906,
    kPoleGroup = 16911,
    kTypeLabel = 16912,
    kSearchTitle = 16913,
    kStatusLabel = 16915,
    kConnected = 16916,
    kTargetGroup = 16918,
    kTargetLabel = 16919,
    kTargetOff = 16920,
    kNoPoleFound = 16921,
    kChoosePole = 16922,
    kPaired = 16923,
    kNotPaired = 16924,
    kNotConnected = 16925,
    kPair = 15186,
    kRelease = 15187,
};
enum : int { kIconRelease = 2997, kIconPair = 2998, kIconOk = 594, kIconOkDisabled = 628 };
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;
constexpr int kTreeOptions = 24;
constexpr int kTreeInset = 20;
constexpr int kMaxTargetId = 16;
constexpr int kConnectedState = 1;
constexpr int kNotConnectedState = 2;

// Gives -1 both for a null combo and for one with no selection. The entries made in UpdateItems
// carry 0 to 16 or a pole type, so -1 cannot be mistaken for one of them.
long SelectedData(COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

// The value is tied to the index AddString returns, not to a running count, so it stays with its
// text wherever the list places the entry.
void AddEntry(COptionTreeItemComboBox* combo, LPCTSTR text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

void ShowPrompt(const CString& title, UINT message)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(message)), L"", nullptr, kIconOk, kIconOkDisabled);
}

} // namespace

CAutoPoleDlg::CAutoPoleDlg(T2* driver, CWnd* parent) : CKWDialog(IDD, parent), m_pDriver(driver)
{
    SetButtonMode(kButtonsOkCancel);
}

CAutoPoleDlg::~CAutoPoleDlg() = default;

// The driver's live type wins if it is one of the two known ones; otherwise the stored model
// decides, and whatever is left counts as AP20. With a live type of 0 and a stored 3 the result is
// 3; with 0 and 0 it is 4. Callers can therefore rely on getting 3 or 4.
int CAutoPoleDlg::GetType() const
{
    if (!m_pDriver)
        return kTypeAP20;
    const int type = m_pDriver->PoleState.PoleType.load();
    if (type == kTypeAP20 || type == kTypeAP20T)
        return type;
    const int stored = m_pDriver->GetAutoPoleModel();
    return stored == kTypeAP20T ? kTypeAP20T : kTypeAP20;
}

BOOL CAutoPoleDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitle));
    CKWDialog::OnInitDialog();
    SetCancelButton(GetStockCaption26296());
    if (m_pDriver) {
        // Writes the resolved type back, so that PoleState holds 3 or 4 from here on even if it
        // held something else before.
        m_pDriver->PoleState.PoleType = GetType();
        int id = 0;
        // If the driver has no identifier to give, m_TargetId keeps its 0, which is the data of
        // the "off" entry.
        if (m_pDriver->GetPoleTargetId(&id))
            m_TargetId = id;
    }
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    content.DeflateRect(kTreeInset, kTreeInset);
    // BuildTree runs only if the tree window was created. Either failure closes the dialog as
    // cancelled rather than showing it without items.
    if (!m_Tree.Create(WS_CHILD | WS_VISIBLE, content, this, kTreeOptions, IDC_TREE) || !BuildTree()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Notifications start after the first fill, so building the tree cannot be taken for an edit
    // by the user.
    m_Tree.SetNotify(TRUE, this);
    UpdateOkButton();
    return TRUE;
}

void CAutoPoleDlg::OnPaint()
{
    // Runs once per pending layout: the flag is cleared below, so ordinary repaints do not move
    // the tree. The tree keeps one pixel free at the left, right and top and two at the bottom; in
    // a content 300 high it covers 1 to 298.
    if (m_nLayoutPending && m_Tree.GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        m_Tree.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3);
        m_nLayoutPending = 0;
    }
    CKWDialog::OnPaint();
}

// Can be run again on an existing tree: the items are deleted and the member pointers cleared
// first, so none points to a deleted item. A group that cannot be inserted is left out, which is
// why UpdateItems tests each pointer; an item that fails inside an inserted group makes the whole
// build fail.
bool CAutoPoleDlg::BuildTree()
{
    m_Tree.ShowWindow(SW_HIDE);
    m_Tree.DeleteAllItems();
    m_pPoleGroup = m_pTargetGroup = nullptr;
    m_pType = m_pTarget = nullptr;
    m_pStatus = nullptr;
    auto add = [this](COptionTreeItem* item, COptionTreeItem* parent, UINT label) {
        return m_Tree.InsertItem(item, parent, CString(CLoadStr(label)));
    };
    m_pPoleGroup = add(new COptionTreeItem, nullptr, kPoleGroup);
    bool built = true;
    if (m_pPoleGroup) {
        m_pType = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, m_pPoleGroup, kTypeLabel));
        built = m_pType && m_pType->CreateComboItem(0);
        m_pStatus = static_cast<COptionTreeItemStatic*>(add(new COptionTreeItemStatic, m_pPoleGroup, kStatusLabel));
        built = built && m_pStatus && m_pStatus->CreateStaticItem(0);
    }
    m_pTargetGroup = add(new COptionTreeItem, nullptr, kTargetGroup);
    if (m_pTargetGroup) {
        m_pTarget = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, m_pTargetGroup, kTargetLabel));
        built = built && m_pTarget && m_pTarget->CreateComboItem(0);
    }
    // Returns before SW_SHOW, so a half-built tree stays hidden.
    if (!built)
        return false;
    UpdateItems();
    m_Tree.ExpandAllItems();
    m_Tree.ShowWindow(SW_SHOW);
    PostOptionTreeUpdate(&m_Tree);
    return true;
}

void CAutoPoleDlg::UpdateItems()
{
    // Resetting and selecting in the combos must not count as a user's change. OnItemChanged
    // returns at once while this flag is set; without it a refill could write settings and call
    // UpdateItems again.
    m_Filling = true;
    const int type = GetType();
    if (m_pType) {
        m_pType->ResetContent();
        AddEntry(m_pType, L"AP20", kTypeAP20);
        AddEntry(m_pType, L"AP20T", kTypeAP20T);
        m_pType->SelectByData(type);
    }
    const bool connected = m_pDriver && m_pDriver->PoleState.PoleConnected.load() == kConnectedState;
    if (m_pStatus) {
        CString status = CLoadStr(kNotConnected);
        if (connected) {
            CString text;
            // If the name cannot be read, the last one known stays in m_PoleText and is shown.
            if (m_pDriver->GetPoleName(&text))
                m_PoleText = text;
            status = CString(CLoadStr(kConnected)) + L" - " + m_PoleText;
        }
        m_pStatus->SetStaticText(status);
    }
    if (m_pTarget) {
        m_pTarget->ResetContent();
        // The item data is the identifier itself, 0 for off and 1 to 16 for the numbers, so
        // SelectByData can take m_TargetId directly.
        AddEntry(m_pTarget, CString(CLoadStr(kTargetOff)), 0);
        for (int id = 1; id <= kMaxTargetId; ++id) {
            CString number;
            number.Format(L"%d", id);
            AddEntry(m_pTarget, number, id);
        }
        m_pTarget->SelectByData(m_TargetId);
    }
    // The target identifier is the plain pole's; the tilt pole has none.
    const BOOL hideTarget = connected && (type == 2 || type == kTypeAP20) ? FALSE : TRUE;
    // Group and item are hidden together. A connected AP20 gives FALSE and shows them; an AP20T,
    // or no connected pole, hides them.
    if (m_pTargetGroup)
        m_pTargetGroup->SetHidden(hideTarget);
    if (m_pTarget)
        m_pTarget->SetHidden(hideTarget);
    PostOptionTreeUpdate(&m_Tree);
    m_Filling = false;
}

void CAutoPoleDlg::UpdateOkButton()
{
    const bool connected = m_pDriver && m_pDriver->PoleState.PoleConnected.load() == kConnectedState;
    SetOkButton(CLoadStr(connected ? kRelease : kPair), connected ? kIconRelease : kIconPair);
    // The buttons can be refreshed only once the window exists; before that, setting the caption
    // and icon is enough.
    if (GetSafeHwnd())
        RefreshButtons();
}

// The base class's OnOK is not called, which is what keeps the dialog open. The connection is read
// once, before acting, and the page is refreshed afterwards because either branch may have changed
// it.
void CAutoPoleDlg::OnOK()
{
    const bool connected = m_pDriver && m_pDriver->PoleState.PoleConnected.load() == kConnectedState;
    if (connected)
        ReleasePole();
    else
        SearchAndConnect();
    UpdateItems();
    UpdateOkButton();
}

// Marks the pole as not connected whatever UnpairPole reports. SearchAndConnect also uses it to
// clear up after a pairing that did not succeed.
int CAutoPoleDlg::ReleasePole()
{
    if (!m_pDriver)
        return 1;
    CWaitCursor wait;
    m_pDriver->UnpairPole(kPolePort, GetType());
    m_pDriver->PoleState.PoleConnected = kNotConnectedState;
    return 1;
}

void CAutoPoleDlg::SearchAndConnect()
{
    if (!m_pDriver)
        return;
    int count = 0;
    std::vector<CString> names, addresses;
    int found = 0;
    {
        CWaitCursor wait;
        // The old pairing is dropped before the search, so leaving early, with no pole found or
        // none picked, ends with the state "not connected". The block also ends the wait cursor
        // before a prompt or the list appears.
        m_pDriver->PoleState.PoleConnected = kNotConnectedState;
        m_pDriver->UnpairPole(kPolePort, GetType());
        found = m_pDriver->ListPoleDevices(kPolePort, kRadioName, &count, &names, &addresses);
    }
    m_Listed.clear();
    // Names and addresses are read with the same index below, so lists of different length are
    // treated like an empty search.
    if (!found || count <= 0 || names.size() != addresses.size()) {
        ShowPrompt(CString(CLoadStr(kSearchTitle)), kNoPoleFound);
        return;
    }
    CMenu1Dlg page(nullptr);
    page.SetTitle(CLoadStr(kChoosePole));
    for (std::size_t i = 0; i < names.size(); ++i) {
        CString label;
        label.Format(L"%s (%s)", names[i].GetString(), addresses[i].GetString());
        m_Listed.push_back(label);
        // The action number is the position in both lists: picking the second entry gives 1 and
        // pairs names[1] with addresses[1].
        page.AddItem(label, static_cast<int>(i), 0, 0, 1);
    }
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int chosen = page.GetSelectedAction();
    if (chosen < 0 || chosen >= static_cast<int>(names.size()))
        return;
    int connected = 0;
    {
        CWaitCursor wait;
        // The names stay whole strings; the driver refuses one it cannot
        // send between quotes.
        m_pDriver->PairPole(kPolePort, kRadioName, GetType(), names[chosen], addresses[chosen]);
        // The connection is queried only after this wait of 5000 ms, which gives the pairing time
        // to come about.
        m_pDriver->Pause(kPairingWaitMs);
        connected = m_pDriver->QueryAutoPoleConnected(1);
    }
    if (!connected)
        ReleasePole();
    ShowPrompt(GetTitle(), connected ? kPaired : kNotPaired);
}

void CAutoPoleDlg::OnItemChanged(COptionTreeItem* item)
{
    if (m_Filling || !item || !m_pDriver)
        return;
    if (item == m_pType) {
        const long type = SelectedData(m_pType);
        // Only the two known types reach the driver; the -1 of an empty selection changes nothing
        // there.
        if (type == kTypeAP20 || type == kTypeAP20T) {
            m_pDriver->PoleState.PoleType = static_cast<int>(type);
            m_pDriver->SetAutoPoleModel(static_cast<int>(type));
        }
        // The type decides whether the target group is visible, so the items are refilled after a
        // change of type.
        UpdateItems();
    } else if (item == m_pTarget) {
        m_TargetId = static_cast<int>(SelectedData(m_pTarget));
        m_pDriver->SetPoleTargetId(m_TargetId);
    }
    GetT2Host()->SaveSettings();
}

// Handles only commits from this dialog's tree. One without an item is answered here with result
// 0; other notifications go to the base class.
BOOL CAutoPoleDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<int>(wParam) == IDC_TREE && note->hdr.code == OTN_ITEMCOMMITTED) {
        if (!note->otiItem) {
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        OnItemChanged(note->otiItem);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}
