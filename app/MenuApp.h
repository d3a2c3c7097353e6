// The menu system: the program's command tree as full-screen menu pages
// (CMenu1Dlg), numbered 0 to 22 and chained by a stack of page ids. The loop
// shows the page on top of the stack, one modal page at a time, until the
// stack is empty, the project is closed, the running flag is cleared or a
// tool that took over from a page holds the menu (the suspend flag).
//
// Page ids: 0 main, 1 settings, 2 survey, 3 calculations, 4 staking, 5 data,
// 6 import and export, 7 coordinate transformation, 8 measurement modes of
// the current instrument, 9 instrument setup modes, 10-12 further mode
// groups, 13-16 the import and export groups (file formats, drawings and
// templates, shapefile and KML, coordinate-system files), 17 rotate,
// translate and scale, 18-20 start pages, 21 and 22 the setup and multi-set
// pages.
//
// Each page builder runs once per pass: it fills a page, shows it and acts on
// the result. Back pops the page (the main page asks whether to leave the
// program instead); Close empties the stack; a pick pushes a page, runs a
// dialog and shows the page again, or hands over to a tool (the stack is
// emptied, the running flag cleared or the menu suspended) that resumes the
// menu through the main frame's command 2589 when it closes.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

class CMenu1Dlg;
class CMenuServices;

class CMenuApp {
public:
    // Page ids the program pushes.
    enum : int {
        PAGE_MAIN = 0, PAGE_SETTINGS = 1, PAGE_SURVEY = 2, PAGE_CALC = 3, PAGE_STAKING = 4, PAGE_DATA = 5,
        PAGE_IMPORT_EXPORT = 6, PAGE_TRANSFORMATION = 7, PAGE_MODES = 8, PAGE_SETUP_MODES = 9,
        PAGE_MODES_10 = 10, PAGE_MODES_11 = 11, PAGE_MODES_12 = 12, PAGE_FILE_FORMATS = 13,
        PAGE_DRAWINGS = 14, PAGE_GIS = 15, PAGE_COORDSYS_FILES = 16, PAGE_ROT_TRANS = 17,
        PAGE_START_POINTS = 18, PAGE_START_19 = 19, PAGE_START_20 = 20, PAGE_21 = 21, PAGE_22 = 22,
    };
    // Results of a page (CMenu1Dlg::ShowMenu).
    enum : int { RESULT_CLOSE = 1, RESULT_BACK = 2, RESULT_PICKED = 8 };

    CMenuApp();
    virtual ~CMenuApp();
    CMenuApp(const CMenuApp&) = delete;
    CMenuApp& operator=(const CMenuApp&) = delete;

    void PushPage(int page) { m_Pages.push_back(page); }
    void PopPage()
    {
        if (!m_Pages.empty())
            m_Pages.pop_back();
    }
    // The top page id, -1 when the stack is empty.
    int GetTopPage() const { return m_Pages.empty() ? -1 : m_Pages.back(); }
    void ClearPages() { m_Pages.clear(); }
    const std::vector<int>& GetPages() const { return m_Pages; }

    // Sets the running flag and runs the loop on the top page (the main
    // frame's command 2589).
    void Resume();
    // Clears the suspend flag, empties the stack, pushes the main page, sets
    // the running flag and runs the loop.
    void GoHome();
    // The loop: shows the top page while the stack is not empty, a project
    // is open, the running flag is set and the menu is not suspended.
    void RunLoop();
    // Calls the builder of the page once.
    void ShowPage(int page);

    // Running flag: 0 ends the loop after the current pass, stack kept.
    void SetRunning(int running) { m_Running = running; }
    int IsRunning() const { return m_Running; }
    // 1 while a tool started from a page holds the menu.
    int m_Suspend = 0;
    // Number of passes that reached a page builder.
    int GetPassCount() const { return m_Passes; }

    // What the pages read and start; made on first use for the program's
    // application. A test hands in its own.
    CMenuServices* GetServices();
    void SetServices(std::unique_ptr<CMenuServices> services);

    // ---- Page builders ----
    void ShowMainPage();              // 0
    void ShowSettingsPage();          // 1
    void ShowTransformPage();         // 7
    void ShowSurveyPage();            // 2
    void ShowCalcPage();              // 3
    void ShowStakingPage();           // 4
    void ShowDataPage();              // 5
    void ShowImportExportPage();      // 6
    void ShowModesPage();             // 8
    void ShowSetupModesPage();        // 9
    void ShowModesPage10();
    void ShowModesPage11();
    void ShowModesPage12();
    void ShowFileFormatsPage();       // 13
    void ShowDrawingsPage();          // 14
    void ShowGisPage();               // 15
    void ShowCoordSysFilesPage();     // 16
    void ShowRotTransPage();          // 17
    void ShowStartPage(int page);     // 18, 19, 20
    void ShowPage21();
    void ShowPage22();
    // The instrument precondition of the staking and measurement pages:
    // 1 when the page may be built; else the page was popped (and page 9
    // pushed for an unoriented total station).
    int CheckStakeReady();

    // One entry of a page: text number, icon, sub-menu arrow, action.
    struct Entry {
        UINT text;
        int icon;
        int subMenu;
        int action;
    };

protected:
    // Shows a filled page and returns its result (1 Close, 2 Back, 8 a
    // pick) with the picked action in *action (-1 when none). A test
    // overrides it to answer pages from a script.
    virtual int RunPage(CMenu1Dlg& page, int* action);

private:
    // The common frame of a page: title, help page, Back as the second
    // bottom button (button mode 2), the options.
    void PreparePage(CMenu1Dlg& page, const CString& title, LPCTSTR help, int twoColumns, int shortcuts);
    static void AddEntries(CMenu1Dlg& page, const std::vector<Entry>& entries);
    // The standard page: Back pops, a pick returns the action, anything else
    // shows the page again. Returns the picked action or -1.
    int RunStandardPage(CMenu1Dlg& page);
    // Empties the stack and starts a measurement mode.
    void StartMode(int code, const CString& caption);
    // A group page of the import and export menu: a pick runs the operation;
    // 1 empties the stack, 0 shows the page again.
    void RunFileGroupPage(int page, UINT title, int twoColumns, const std::vector<Entry>& entries);

    std::vector<int> m_Pages;
    int m_Running = 0;
    int m_Passes = 0;
    std::unique_ptr<CMenuServices> m_pServices;
};
