/*
 * Runs the settings step of the scan wizard: a dialog whose tab strip owns four page windows and
 * shows one at a time. OnInitDialog turns the template's control into the strip, adds the tabs,
 * sizes the strip, creates the pages and then opens the remembered tab; the sizing has to come
 * before the pages, whose area is computed from the strip's rectangle. A tab change, by tap or
 * through SelectPage, ends in ChangePage, which swaps the visible page and tells the old and the
 * new one. The two buttons end the dialog with different results, and only the second validates
 * first.
 */
#include "ScanSettingsDlg.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "ScanParameters.h"
#include "ScanPrompt.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

constexpr UINT kTitle = 15712;
constexpr wchar_t kHelpPage[] = L"screen-scan-settings.htm";
constexpr int kLeaveIcon = 595;
constexpr int kNextIcon = 2653;
constexpr UINT kTabTexts[3] = {70886, 15710, 15711};
constexpr wchar_t kVideoTab[] = L"Video";
// The tab strip: below the header, at most 400 wide, 32 high.
constexpr int kStripTop = 25, kStripHeight = 32, kStripMaxWidth = 400;
constexpr int kTabWidth = 50, kTabHeight = 25;
constexpr int kHeader = 20, kButtonBar = 32, kPageGap = 15;

// Called while the base class is being constructed, so the choice is made once per dialog object.
// Without an application object it falls back to portrait.
UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CScanSettingsDlg::IDD_LANDSCAPE : CScanSettingsDlg::IDD_PORTRAIT;
}

CHiDpi Scaling()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetHiDpi() ? *app->GetHiDpi() : CHiDpi();
}

} // namespace

// ---- The tab strip --------------------------------------------------------------------------------

CScanSetTabCtrl::CScanSetTabCtrl(CScanSettingsDlg* owner) : m_Owner(owner)
{
    // The slots follow the dialog's PageType to PageVideo values and the order in which the tabs
    // are inserted, so a tab index serves directly as a page index.
    m_Pages[0] = std::make_unique<CScanSetPage_Type>(owner);
    m_Pages[1] = std::make_unique<CScanSetPage_Res>(owner);
    m_Pages[2] = std::make_unique<CScanSetPage_Dist>(owner);
    m_Pages[3] = std::make_unique<CScanSetPage_Video>(owner);
}

CScanSetTabCtrl::~CScanSetTabCtrl() = default;

CScanSetPage* CScanSetTabCtrl::GetPage(int index) const
{
    return index >= 0 && index < PageCount ? m_Pages[index].get() : nullptr;
}

CSize CScanSetTabCtrl::SetItemSize(CSize size)
{
    const CSize previous = m_ItemSize;
    m_ItemSize = size;
    return previous;
}

// The pages are children of the dialog, each created from its template; a
// page reads the parameters when it is made.
void CScanSetTabCtrl::CreatePages(CScanParameters* parameters)
{
    m_Current = 0;
    for (auto& page : m_Pages) {
        // A page whose window still exists only gets the new pointer; its controls are not
        // reloaded here.
        if (!page->GetSafeHwnd())
            page->CreatePage(parameters, m_Owner);
        else
            page->SetParameters(parameters);
    }
    LayoutPages();
}

// Directly under the strip, as wide as it, down to the button bar; only the
// current page shows.
void CScanSetTabCtrl::LayoutPages()
{
    if (!GetSafeHwnd() || !m_Owner || !m_Owner->GetSafeHwnd())
        return;
    const CHiDpi dpi = Scaling();
    CRect strip;
    GetWindowRect(&strip);
    m_Owner->ScreenToClient(&strip);
    CRect client;
    m_Owner->GetClientRect(&client);
    const int top = strip.bottom + 1;
    // With unscaled values, a client 640 high and a strip 32 high give 640 - 32 - 32 - 20 - 15 =
    // 541. The strip ends at 57, so the page runs from 58 to 599 and stays clear of the bottom 32.
    // A very small client makes this negative, which the next statement clamps to 0.
    const int height =
        client.Height() - strip.Height() - dpi.ScaleY(kButtonBar) - dpi.ScaleY(kHeader) - kPageGap;
    const CRect area(strip.left - 1, top, strip.right, top + std::max(0, height));
    for (int i = 0; i < PageCount; ++i) {
        CScanSetPage* page = m_Pages[i].get();
        if (!page->GetSafeHwnd())
            continue;
        page->MoveWindow(area.left, area.top, area.Width(), area.Height(), TRUE);
        page->ShowWindow(i == m_Current ? SW_SHOW : SW_HIDE);
    }
}

void CScanSetTabCtrl::ChangePage(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    const int previous = m_Current;
    // Set before LayoutPages, which decides by m_Current which page to show.
    m_Current = index;
    LayoutPages();
    // Selecting the current page again skips this but still activates it. Opening at a remembered
    // tab other than the first deactivates page 0, which CreatePages had made current.
    if (previous != index && m_Pages[previous]->GetSafeHwnd())
        m_Pages[previous]->Deactivate();
    m_Pages[index]->Activate();
}

void CScanSetTabCtrl::SelectPage(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    // SetCurSel sends no TCN_SELCHANGE, so the page has to be changed explicitly below.
    if (GetSafeHwnd())
        SetCurSel(index);
    ChangePage(index);
}

BOOL CScanSetTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && header && header->code == TCN_SELCHANGE) {
        // The strip handles its own reflected notification. A selection of -1 is dropped by the
        // range check in ChangePage.
        ChangePage(GetCurSel());
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CTabCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- The dialog ------------------------------------------------------------------------------------

CScanSettingsDlg::CScanSettingsDlg()
    : CKWDialog(TemplateForScreen(), nullptr), m_Tabs(std::make_unique<CScanSetTabCtrl>(this))
{
}

CScanSettingsDlg::~CScanSettingsDlg() = default;

void CScanSettingsDlg::SetParameters(CScanParameters* parameters, int openAtVideo)
{
    m_Parameters = parameters;
    // Other values keep m_Remembered, so the dialog reopens at the tab where "Next" was last
    // pressed.
    if (openAtVideo == 1)
        m_Remembered = PageVideo;
}

BOOL CScanSettingsDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitle));
    SetHelpTopic(kHelpPage);
    SetButtonMode(3);
    SetOkButton(GetStockCaption26291(), kLeaveIcon);
    SetCancelButton(L"Next", kNextIcon);
    CKWDialog::OnInitDialog();
    if (CWnd* strip = GetDlgItem(IDC_TABS))
        m_Tabs->SubclassWindow(strip->m_hWnd);
    for (int i = 0; i < 3; ++i)
        m_Tabs->InsertItem(i, CString(CLoadStr(kTabTexts[i])));
    m_Tabs->InsertItem(3, kVideoTab);
    const CHiDpi dpi = Scaling();
    CRect client;
    GetClientRect(&client);
    const int width = std::min(client.Width(), dpi.ScaleX(kStripMaxWidth));
    m_Tabs->MoveWindow(1, dpi.ScaleY(kStripTop), width, dpi.ScaleY(kStripHeight), TRUE);
    m_Tabs->SetItemSize(CSize(std::max(dpi.ScaleX(kTabWidth), width / 4 - 3), dpi.ScaleY(kTabHeight)));
    m_Tabs->CreatePages(m_Parameters);
    m_Tabs->SelectPage(m_Remembered);
    return TRUE;
}

// The first button leaves the wizard without checking: what the pages
// stored stays.
void CScanSettingsDlg::OnOK()
{
    // Leaving does not pass through ChangePage, so the open page gets its Deactivate call here.
    if (CScanSetPage* page = m_Tabs->GetPage(m_Tabs->GetCurrentIndex()))
        page->Deactivate();
    CKWDialog::EndDialog(ResultLeave);
}

// "Next": every page checked in tab order; the first failure is shown and
// its page opened with the named control in focus.
void CScanSettingsDlg::OnCancel()
{
    m_Remembered = m_Tabs->GetCurrentIndex();
    for (int i = 0; i < m_Tabs->GetPageCount(); ++i) {
        CScanSetPage* page = m_Tabs->GetPage(i);
        int control = 0;
        CString title, message;
        if (page->ValidateSettings(&control, &title, &message))
            continue;
        // A failure without a message still keeps the dialog open, only without a prompt.
        if (!message.IsEmpty())
            ShowScanPrompt(title, message);
        // The page is made visible before one of its controls receives the focus.
        m_Tabs->SelectPage(i);
        if (CWnd* box = control ? page->GetDlgItem(control) : nullptr) {
            box->SetFocus();
            // Selecting from 0 to -1 marks the whole text, so typing replaces the refused value.
            box->SendMessage(EM_SETSEL, 0, -1);
            box->SendMessage(EM_SCROLLCARET, 0, 0);
        }
        return;
    }
    CKWDialog::EndDialog(ResultNext);
}
