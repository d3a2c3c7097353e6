// The instrument configuration sheet: a menu page from which the user opens
// the instrument pages, shown again after each page until it is cancelled.
#include "T2ConfigSheet.h"

#include "TargetManager.h"

#include "T2BarServices.h"
#include "T2CfgMakeDlg.h"
#include "T2CfgPages.h"
#include "T2DialogBar.h"

#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "T2.h"
#include "T2Host.h"

namespace {

T2ConfigPages g_programPages;
T2ConfigPages* g_pages = &g_programPages;

constexpr int kLayoutMode = 256;
constexpr int kDemoMode = 3;
constexpr UINT kTitleLayout = 15561, kTitle = 35001;
constexpr int kTickIcon = 594, kTickIconDisabled = 628;
constexpr wchar_t kHelpPage[] = L"Total_Station_Configuration.htm";

enum Action : int { kMake = 0, kEdm = 1, kTolerances = 2, kSearch = 3, kTargets = 4 };

struct Item {
    UINT Text;
    int Action;
    int Icon;
    bool (*Shown)(int mode);
};
const Item kItems[] = {
    {35003, kMake, 2913, [](int mode) { return mode != kDemoMode; }},
    {28849, kTargets, 3346, [](int mode) { return mode != kLayoutMode; }},
    {35004, kEdm, 2999, [](int mode) { return mode != kLayoutMode; }},
    {35005, kTolerances, 3000, [](int) { return true; }},
    {35006, kSearch, 2995, [](int mode) { return mode != kLayoutMode && mode != kDemoMode; }},
};

} // namespace

int T2ConfigPages::OpenMakePage(T2& driver, CWnd* parent)
{
    CT2CfgMakeDlg page(parent, &driver);
    return static_cast<int>(page.DoModal());
}

int T2ConfigPages::OpenEdmPage(T2& driver, CWnd* parent)
{
    CT2CfgEDMDlg page(parent, &driver);
    return static_cast<int>(page.DoModal());
}

int T2ConfigPages::OpenTolerancePage(T2& driver, CWnd* parent)
{
    // The sheet and the instrument menu edit the measurement tolerances.
    CT2CfgToleranceDlg page(parent, &driver);
    return static_cast<int>(page.DoModal());
}

int T2ConfigPages::OpenSearchPage(T2& driver, CWnd* parent)
{
    CT2CfgSearchDlg page(parent, &driver);
    return static_cast<int>(page.DoModal());
}

int T2ConfigPages::OpenTargetManager(T2&, CWnd* parent)
{
    CTargetManager manager(parent, 0);
    return manager.DoModal() == IDOK ? 1 : 0;
}
void T2ConfigPages::ReapplyMeasuringTarget(T2&)
{
    if (CT2DialogBar* bar = T2BarServices().GetFrameBar())
        bar->ApplyTargetForMode(1, nullptr);
}

T2ConfigPages* GetT2ConfigPages()
{
    return g_pages;
}

T2ConfigPages* SetT2ConfigPages(T2ConfigPages* pages)
{
    T2ConfigPages* previous = g_pages == &g_programPages ? nullptr : g_pages;
    g_pages = pages ? pages : &g_programPages;
    return previous;
}

void T2::ShowConfigurationSheet(CWnd* parent)
{
    const int mode = GetT2Host()->GetInstrumentMode();
    T2ConfigPages* pages = GetT2ConfigPages();
    for (bool open = true; open;) {
        CMenu1Dlg page(parent);
        page.SetTitle(CString(CLoadStr(mode == kLayoutMode ? kTitleLayout : kTitle)));
        page.SetHelpTopic(kHelpPage);
        // The way out closes the sheet: the stock caption with the tick icons.
        page.SetCancelButton(CString(CLoadStr(CPrompt::IDS_STOCK_CAPTION)), kTickIcon, kTickIconDisabled);
        for (const Item& item : kItems)
            if (item.Shown(mode))
                page.AddItem(CString(CLoadStr(item.Text)), item.Action, item.Icon, 0, 1);
        if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
            break;
        switch (page.GetSelectedAction()) {
        case kMake: {
            const int wasConnected = IsConnected();
            pages->OpenMakePage(*this, parent);
            // A connect made from the page ends the sheet.
            if (IsConnected() && !wasConnected)
                open = false;
            break;
        }
        case kEdm:
            pages->OpenEdmPage(*this, parent);
            break;
        case kTolerances:
            pages->OpenTolerancePage(*this, parent);
            break;
        case kSearch:
            pages->OpenSearchPage(*this, parent);
            break;
        case kTargets:
            if (pages->OpenTargetManager(*this, parent) == 1)
                pages->ReapplyMeasuringTarget(*this);
            break;
        default:
            break;
        }
    }
    SyncProfileWithList(0);
}
