// Small commands of the application object that the menu system, the program
// settings pages and the instrument drivers call: the exit confirmation, the
// device's scroll-bar width, the group-code collections editor, the
// average-point report, the home menu and the measuring worker.
#include "VeltranoApp.h"

#include "FileBrowse.h"
#include "FileBrowseVL.h"
#include "GroupCodeCollectDlg.h"
#include "GroupCodeEngine.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "PntAverageReport.h"
#include "Prompt.h"
#include "T2DialogBar.h"
#include "VeltranoDoc.h"
#include "WinRegistry.h"

namespace {

enum : UINT {
    IDS_EXIT_QUESTION = 19041,      // "Do you want to exit %s?"
    IDS_AVERAGE_REPORT_TITLE = 16519,
    IDS_REPORT_NOT_WRITTEN = 61877, // the report file could not be written, %s the path
};
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;

// Scroll-bar metrics of the device's window manager.
constexpr const wchar_t* kScrollbarKey = L"System\\GWE";
constexpr int kWideScrollbars = 2;
constexpr DWORD kWideScrollbarSize = 50;
constexpr DWORD kNormalScrollbarHeight = 20;   // "cyVScr"
constexpr DWORD kNormalScrollbarSize = 13;     // "cxVScr", "cyHScr", "cxHScr"
constexpr const wchar_t* kRebootForScrollbars = L"Please reboot the device to modify the scrollbar width.";

// The average-point report's file chooser.
constexpr const wchar_t* kAverageReportTitle = L"Export Average Point Report";
constexpr UINT kSaveChooserMode = 20;
static_assert(kSaveChooserMode == (CFileBrowseVL::MODE_SAVE | CFileBrowseVL::MODE_OVERWRITE));
constexpr const wchar_t* kHtmlPattern = L"*.html";
constexpr const wchar_t* kHtmlFileTypes = L" HTML (*.html)|*.html||";

LONG SetDwordValue(HKEY key, LPCTSTR name, DWORD value)
{
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// Gives the measuring worker's busy flag back however the worker ends.
class BusyRelease {
public:
    explicit BusyRelease(std::atomic<int>& flag) : m_flag(flag) {}
    ~BusyRelease() { m_flag.store(0); }
    BusyRelease(const BusyRelease&) = delete;
    BusyRelease& operator=(const BusyRelease&) = delete;

private:
    std::atomic<int>& m_flag;
};

} // namespace

int CVeltranoApp::ConfirmExit()
{
    const CString product = GetProductName();
    CPrompt prompt(product, nullptr, kPromptSound, 0);
    CString message;
    message.Format(static_cast<LPCTSTR>(CLoadStr(IDS_EXIT_QUESTION)), static_cast<LPCTSTR>(product));
    if (prompt.AskTwoChoices(message, 1, CString()) != 1)
        return 0;
    m_ConfirmedExit = 1;
    ExitProgram();
    return 1;
}

void CVeltranoApp::SetScrollbarWidth(int mode)
{
    if (mode == m_ScrollbarWidth)
        return;
    // Kept with the program settings; the window manager reads its own
    // values when the device starts.
    m_ScrollbarWidth = mode;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kScrollbarKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const bool wide = mode == kWideScrollbars;
        SetDwordValue(key, L"cyVScr", wide ? kWideScrollbarSize : kNormalScrollbarHeight);
        SetDwordValue(key, L"cxVScr", wide ? kWideScrollbarSize : kNormalScrollbarSize);
        SetDwordValue(key, L"cyHScr", wide ? kWideScrollbarSize : kNormalScrollbarSize);
        SetDwordValue(key, L"cxHScr", wide ? kWideScrollbarSize : kNormalScrollbarSize);
        RegCloseKey(key);
    }
    CPrompt prompt(GetProductName(), nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(kRebootForScrollbars, CString(), nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
}

int CVeltranoApp::EditGroupCodes()
{
    // The engine whose groups the project settings file holds: the open
    // project's own, else the program's defaults.
    CGroupCodeEngine* engine = GetGroupCodeEngine();
    if (!engine)
        return 0;
    engine->m_MultiCode = 0;
    // The editor works on a copy, taken back only after OK.
    CGroupCodeEngine copy(*engine);
    CGroupCodeCollectDlg editor;
    editor.SetCollection(&copy.GetGroups());
    if (editor.DoModal() != IDOK)
        return 0;
    *engine = copy;
    // Without an open project there is no project settings file to write.
    CVeltranoDoc* doc = GetProjDoc();
    if (doc && doc->IsProjectOpen())
        doc->WriteProjectIni();
    return 1;
}

int CVeltranoApp::ExportAveragePointReport()
{
    CFileBrowse browse;
    browse.SetTitle(kAverageReportTitle);
    browse.SetMode(kSaveChooserMode);
    browse.SetFilter(kHtmlPattern, kHtmlFileTypes);
    browse.SetInitialPath(GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;

    CPntAverageReport report;
    report.Export(browse.GetPathName(), CLoadStr(IDS_AVERAGE_REPORT_TITLE), 1);
    if (!report.IsWritten()) {
        // The report's own result is 1 whatever happened: the file is checked
        // here so that the user is never told of a file that was not written.
        CPrompt prompt(kAverageReportTitle, nullptr, kPromptSound, 0);
        CString message;
        message.Format(static_cast<LPCTSTR>(CLoadStr(IDS_REPORT_NOT_WRITTEN)),
                       static_cast<LPCTSTR>(browse.GetPathName()));
        prompt.ShowSingleButton(message, CString(), nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
        return 0;
    }
    browse.ReportFileWritten();
    return 1;
}

void CVeltranoApp::GoHome()
{
    if (CMenuApp* menu = GetMenuApp())
        menu->GoHome();
}

int CVeltranoApp::MeasureThreadProc(CVeltranoApp* app)
{
    if (!app)
        return 0;
    // Test and set in one step: two workers started together cannot both
    // find the flag clear.
    int expected = 0;
    if (!app->m_MeasureThreadBusy.compare_exchange_strong(expected, 1))
        return 2;
    BusyRelease release(app->m_MeasureThreadBusy);
    // Without a main window (not made yet, or closed at the end of the run)
    // there is no bar to measure with: the worker ends without measuring
    // rather than ending the process under the exit routine's feet.
    CMainFrame* frame = app->GetMainFrame();
    if (!frame)
        return 0;
    // The bar's own result (0 when nothing could measure) is not the
    // worker's: it reports only that it ran.
    app->MeasureWithInstrumentBar(frame);
    return 1;
}

int CVeltranoApp::MeasureWithInstrumentBar(CMainFrame* frame)
{
    CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
    return bar ? bar->MeasureByMode() : 0;
}
