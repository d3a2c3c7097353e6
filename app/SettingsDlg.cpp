/*
 * Runs the program settings dialog as an option tree filled by separate page objects. Opening it
 * creates the pages, keeps those that belong to the requested subject and lets each add its rows.
 * Clicks and changes in the tree are passed on to the pages. OK has the pages write their rows to
 * the application, stops at a refused value, and otherwise saves the settings and refreshes the
 * view. The stakeout bar is told of the outcome when the dialog was opened for stakeout.
 */
#include "SettingsDlg.h"

#include "LoadStr.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "NDCView.h"
#include "OptionTree.h"
#include "Prompt.h"
#include "SettingsPages.h"
#include "StakeBar.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <iterator>

namespace {
enum : UINT { IDI_OK = 594, IDI_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;
constexpr DWORD kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;
constexpr int kTreeMargin = 20;
const wchar_t kHelpPage[] = L"Program_Settings.htm";

// Ties a page's id to the function that creates it.
struct PageEntry {
    SettingsPageId id;
    SettingsPageFactory make;
};

// The pages, in the order the tree shows them. A new page is one line here.
const PageEntry kPages[] = {
    {SettingsPageId::Display, &MakeDisplaySettingsPage},
    {SettingsPageId::Keypad, &MakeKeypadSettingsPage},
    {SettingsPageId::Points, &MakePointsSettingsPage},
    {SettingsPageId::Map, &MakeMapSettingsPage},
    {SettingsPageId::Units, &MakeUnitsSettingsPage},
    {SettingsPageId::Gnss, &MakeGnssSettingsPage},
    {SettingsPageId::Measure, &MakeMeasureSettingsPage},
    {SettingsPageId::MultiSet, &MakeMultiSetSettingsPage},
    {SettingsPageId::Stakeout, &MakeStakeoutSettingsPage},
    {SettingsPageId::Roads, &MakeRoadsSettingsPage},
    {SettingsPageId::System, &MakeSystemSettingsPage},
};

// OK writes the pages back in this order: the system page stores the
// measuring page's last-setup row, and the map page's selection filters
// come after the stake and road options.
constexpr SettingsPageId kApplyOrder[] = {
    SettingsPageId::Display, SettingsPageId::Keypad, SettingsPageId::System,   SettingsPageId::Measure,
    SettingsPageId::Gnss,    SettingsPageId::Points, SettingsPageId::Stakeout, SettingsPageId::Roads,
    SettingsPageId::Map,     SettingsPageId::Units,  SettingsPageId::MultiSet,
};

// Pages asked about a changed row, in this order (the first that owns the
// row handles it).
constexpr SettingsPageId kChangedOrder[] = {
    SettingsPageId::Points, SettingsPageId::Stakeout, SettingsPageId::Units, SettingsPageId::Map,
};
} // namespace

CSettingsDlg::CSettingsDlg(CWnd* parent)
    : CKWDialog(IDD, parent), m_pTree(std::make_unique<COptionTree>())
{
    SetButtonMode(kButtonsOkCancel);
}

CSettingsDlg::~CSettingsDlg()
{
    // The pages hold handles into the tree; drop them before the tree goes.
    m_Pages.clear();
    m_pTree.reset();
}

// The page must be stored before DoModal, because OnInitDialog reads it to decide which pages to
// build.
INT_PTR CSettingsDlg::RunModalAtPage(int page)
{
    m_nPage = page;
    return DoModal();
}

// Null means the page was not built for this opening. Callers rely on that to skip pages that are
// not shown.
CSettingsPage* CSettingsDlg::FindPage(SettingsPageId id) const
{
    for (const auto& page : m_Pages)
        if (page->GetId() == id)
            return page.get();
    return nullptr;
}

BOOL CSettingsDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();

    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kTreeMargin, kTreeMargin);
    // Without a tree no page can be added, so the dialog ends at once and DoModal returns
    // RESULT_NO_TREE.
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions, IDC_TREE)) {
        EndDialog(RESULT_NO_TREE);
        return FALSE;
    }
    m_pTree->SetNotify(TRUE, this);

    for (const PageEntry& entry : kPages) {
        std::unique_ptr<CSettingsPage> page = entry.make(*this);
        // A page is created before it can say whether it belongs here. One that does not is
        // destroyed at the end of this pass, without ever adding rows.
        if (!page || !page->IsShownAt(m_nPage))
            continue;
        page->AddTo(*m_pTree);
        m_Pages.push_back(std::move(page));
    }

    // Count stands for no single page: no table entry has that id, so FindPage returns null and
    // nothing is expanded when all pages are shown.
    SettingsPageId single = SettingsPageId::Count;
    if (m_nPage == SETTINGS_STAKEOUT_PAGE)
        single = SettingsPageId::Stakeout;
    else if (m_nPage == SETTINGS_ROADS_PAGE)
        single = SettingsPageId::Roads;
    else if (m_nPage == SETTINGS_MAP_PAGE)
        single = SettingsPageId::Map;
    if (CSettingsPage* page = FindPage(single))
        m_pTree->ExpandAndScrollTo(page->GetRoot());

    PostOptionTreeUpdate(m_pTree.get());
    m_pTree->SetFocus();
    // Leaves the final placing of the tree to the first OnPaint; the rectangle used above is only
    // provisional.
    m_nTreeLayoutPending = 1;
    return TRUE;
}

void CSettingsDlg::OnPaint()
{
    // Places the tree once, when both windows exist, then clears the flag so later paints leave it
    // alone. If one unit scales to 2 pixels, a content area of 300 by 200 gives a tree of 296 by
    // 194.
    if (m_nTreeLayoutPending && GetSafeHwnd() && m_pTree->GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        const int dx = COptionTree::ScaleX(1);
        const int dy = COptionTree::ScaleY(1);
        m_pTree->SetWindowPos(nullptr, content.left + dx, content.top + dy, content.Width() - 2 * dx,
                              content.Height() - 3 * dy, SWP_NOZORDER);
        m_nTreeLayoutPending = 0;
    }
    CKWDialog::OnPaint();
}

void CSettingsDlg::OnOK()
{
    // Starts from an empty record, so that a row refused at an earlier OK is not reported again
    // after it was corrected.
    m_Invalid = SettingsInvalid();
    int notice = 0;
    for (SettingsPageId id : kApplyOrder)
        if (CSettingsPage* page = FindPage(id))
            notice |= page->Apply(m_Invalid);

    // A refused value keeps the dialog open and skips saving. After the message the row is
    // scrolled into view, and the old selection is cleared first so that only this row ends up
    // selected.
    if (m_Invalid.item) {
        CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
        prompt.ShowOk(m_Invalid.text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        m_pTree->EnsureVisible(m_Invalid.item);
        m_pTree->SetItemsSelected(nullptr, FALSE);
        m_Invalid.item->Select(TRUE);
        m_pTree->SetFocusedItem(m_Invalid.item);
        m_pTree->SetFocus();
        return;
    }

    CVeltranoApp* app = GetVeltranoApp();
    app->SaveProgramSettings();
    if (CVeltranoDoc* doc = app->GetProjDoc())
        doc->SetActiveAlignment(doc->GetActiveAlignment());
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
    if (notice) {
        CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
        prompt.ShowOk(CString(CLoadStr(IDS_RESTART_NOTICE)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
    if (CMenuApp* menu = app->GetMenuApp())
        menu->ClearPages();
    // EndDialog suits only a modal run; a modeless dialog is hidden instead and its window
    // remains.
    if (IsModalRunning())
        EndDialog(IDOK);
    else
        HideModeless();
    NotifyStakeBar(1);
}

void CSettingsDlg::OnCancel()
{
    if (IsModalRunning())
        EndDialog(IDCANCEL);
    else
        HideModeless();
    // Posted rather than sent, so the frame handles the command after this handler has returned.
    if (CMainFrame* frame = GetVeltranoApp()->GetMainFrame())
        frame->PostMessage(WM_COMMAND, CMD_RESUME_MENU, 0);
    NotifyStakeBar(0);
}

// Reports 1 for OK and 0 for Cancel, and only when the dialog was opened for stakeout. A missing
// frame or bar is skipped.
void CSettingsDlg::NotifyStakeBar(int ok)
{
    if (m_nPage != SETTINGS_STAKEOUT_PAGE)
        return;
    CMainFrame* frame = GetVeltranoApp()->GetMainFrame();
    if (CStakeBar* bar = frame ? frame->GetStakeBar() : nullptr)
        bar->OnSettingsClosed(ok);
}

BOOL CSettingsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    // The sender is checked before the header is read as a tree notification; everything else goes
    // to the base class.
    if (note && static_cast<UINT>(wParam) == IDC_TREE) {
        if (note->hdr.code == static_cast<UINT>(NOTIFY_ITEM_CLICKED)) {
            OnItemClicked(note->otiItem, pResult);
            return TRUE;
        }
        if (note->hdr.code == static_cast<UINT>(NOTIFY_ITEM_CHANGED)) {
            OnItemChanged(note->otiItem, pResult);
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CSettingsDlg::OnItemClicked(COptionTreeItem* item, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    if (!item)
        return;
    // Only the keypad page has rows that react to a click.
    if (CSettingsPage* page = FindPage(SettingsPageId::Keypad))
        page->OnItemClicked(item);
}

void CSettingsDlg::OnItemChanged(COptionTreeItem* item, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    if (!item)
        return;
    // Stops at the first page that claims the row. For the line selection row, the map page is
    // asked last and answers true.
    for (SettingsPageId id : kChangedOrder)
        if (CSettingsPage* page = FindPage(id); page && page->OnItemChanged(item))
            return;
}
