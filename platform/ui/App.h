// The application object and its message loop, the wait cursor, opening
// documents with the desktop, and sounds.
//
// One CWinApp-derived object exists per run (AfxGetApp). Run() runs the
// message loop until PostQuitMessage (the main window's destruction posts
// it) and returns ExitInstance(). Idle processing runs after each burst of
// activity (input, posted messages, timers): OnIdle(0) runs the command-update
// handlers of the main frame's control bars and a delayed bar layout, as the
// frame asks for it.
//
// Windows can be made without an application object (tests): the Qt
// application is then made on first use, on the calling thread, which becomes
// the user-interface thread.
#pragma once

#include "Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPTSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#endif
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

// Standard cursors (LoadCursor with a null instance).
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The application's name (caption of message boxes); the executable's name.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOW;
    // The main window; its destruction ends the message loop.
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the message loop until quit; returns ExitInstance().
    virtual int Run();
    // Idle processing; TRUE asks for another call with lCount + 1.
    virtual BOOL OnIdle(LONG lCount);
    // Every queued message (input, posted messages, timers) passes here
    // first. The base offers it to the windows from the target up to the
    // main window (CWnd::PreTranslateMessage); TRUE: consumed.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    CWnd* GetMainWnd() { return m_pMainWnd; }

    // Handles one pending message (or waits for one); FALSE when quitting.
    virtual BOOL PumpMessage();

    // Document templates (owned by the application).
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void OnFileNew();
    // Closes every document (and so its frames).
    void CloseAllDocuments(BOOL bEndSession);
    // Asks every modified document to save; FALSE when one refuses.
    virtual BOOL SaveAllModified();

    // Icons and cursors of the resource libraries.
    HICON LoadIcon(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    // nCode: 1 begin, -1 end, 0 restore.
    virtual void DoWaitCursor(int nCode);

    // The command line given to vl::ui::InitApplication (program name first).
    const std::vector<std::wstring>& Arguments() const;

private:
    std::wstring m_appName;
    std::wstring m_exeName;
    std::wstring m_cmdLine;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    int m_nWaitCursorCount = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Ends the message loop (and any modal loop) with exit code nExitCode.
void AfxPostQuitMessage(int nExitCode);
void PostQuitMessage(int nExitCode);

// The hourglass for the life of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// Cursors: IDC_WAIT shows the hourglass; any other cursor (or null) the arrow.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);

// ---- Opening documents --------------------------------------------------------------------
struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    LPCTSTR lpVerb = nullptr;
    LPCTSTR lpFile = nullptr;
    LPCTSTR lpParameters = nullptr;
    LPCTSTR lpDirectory = nullptr;
    int nShow = SW_SHOWNORMAL;
    HINSTANCE hInstApp = nullptr;
    HANDLE hProcess = nullptr;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;
inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;

// Opens a file (a device path such as "\Programs\Veltrano\Help\Inverse.htm",
// or a URL) with the desktop's handler for it; the verb must be "open" or
// null. Succeeds (hInstApp > 32) when the file exists and was handed over;
// hInstApp is SE_ERR_FNF (2) for a missing file.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo);
HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       int nShowCmd);

// ---- Sounds -----------------------------------------------------------------------------------
// PlaySound(MAKEINTRESOURCE(id), module, SND_RESOURCE | SND_ASYNC) plays a WAV
// of the resource libraries; with SND_FILENAME a device path; with
// SND_MEMORY a WAV image; a null sound stops the sound playing.
BOOL PlaySound(LPCTSTR pszSound, HMODULE hmod, DWORD fdwSound);
BOOL sndPlaySound(LPCTSTR lpszSound, UINT fuSound);

namespace vl::ui {

// Makes the Qt application for the program (call first in main). The
// arguments reach CWinApp::Arguments.
void InitApplication(int& argc, char** argv);
// Runs the application: InitInstance, then Run (or ExitInstance when
// InitInstance fails). Returns the exit code.
int RunApplication(CWinApp& app);

// Handles the pending messages and returns, so that windows stay responsive
// during long work on the user-interface thread. FALSE when the work should
// stop: the application is quitting, or *cancelFlag (a progress window's
// cancel, set by its handlers while pumping) is true.
BOOL PeekAndPump(const bool* cancelFlag = nullptr);
// Handles the pending messages as PeekAndPump does and reports whether a
// message with the id (a double click, 515) passed through the queue meanwhile.
bool PumpWatchingFor(UINT message);
// The desktop's double-click time in milliseconds.
UINT GetDoubleClickTime();
bool IsQuitting();

// True when windows can be seen (a display, or the offscreen platform for tests).
bool HasDisplay();
// True on the offscreen platform (tests, a run without a screen) or when the
// environment variable VELTRANO_UNATTENDED is set (not 0): nobody can see or
// answer the windows, so modal loops end unanswered at once, sounds and
// desktop opens are only recorded.
bool IsHeadless();
// With on, every window an unattended run ends by itself is told on the
// standard error first: "unattended: <caption>: <texts of its shown
// controls>", so that a run without a screen shows what a person would
// have seen.
void TellUnattendedWindows(bool on);
// Whether windows are told so: switched on, and the run is unattended.
bool TellsUnattendedWindows();
// Whether the Qt application can start: QT_QPA_PLATFORM is set, or there is
// an X (DISPLAY) or Wayland (WAYLAND_DISPLAY) display. Call before
// InitApplication; Qt itself stops the process when it finds no display.
bool DisplayAvailable();

// The hourglass on (nested) and off.
void SetWaitCursor(bool on);

// Sounds are played with the "aplay" program when it is installed (the Qt
// multimedia module is not used); without it they are only recorded. Every
// request is recorded for tests (UiTestHooks.h).
bool CanPlaySounds();

} // namespace vl::ui
