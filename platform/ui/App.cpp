// The application object, the message loop, cursors, opening documents with
// the desktop and playing sounds.
#include "App.h"

#include "DevicePath.h"
#include "DocView.h"
#include "Encoding.h"
#include "Frame.h"
#include "Gdi.h"
#include "ResourceLibrary.h"
#include "UiTestHooks.h"
#include "UiThread.h"
#include "WinSystem.h"
#include "detail/WndInternal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <filesystem>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>

using namespace vl::ui::detail;

namespace {

// Points to the application object constructed last. It is null before the first one exists and
// after that object has been destroyed.
CWinApp* g_app = nullptr;
std::vector<std::wstring>& Args()
{
    // Allocated on first use and never freed, so the list can be reached from the constructors and
    // destructors of static objects, whatever order they run in.
    static auto* a = new std::vector<std::wstring>;
    return *a;
}
// Number of override cursors that SetWaitCursor has pushed and not yet taken back. It keeps a
// surplus "off" call from removing an override that other code has set.
int g_waitCursors = 0;
// Tells whether SetCursor itself holds one wait cursor at present, apart from those held by
// CWaitCursor objects.
bool g_setCursorWait = false;

HCURSOR StandardCursor(LPCTSTR name)
{
    // The handle is the name pointer itself. Nothing is loaded or has to be released, and handles
    // for the same predefined cursor compare equal.
    return reinterpret_cast<HCURSOR>(const_cast<LPTSTR>(name));
}

} // namespace

// ---- CWinApp ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // The argument list has to be filled by InitApplication before this constructor runs if names
    // and command line are to come from it. For an argument such as "/opt/bin/field.x" the stem
    // gives "field".
    g_app = this;
    if (lpszAppName)
        m_appName = lpszAppName;
    else if (!Args().empty())
        m_appName = std::filesystem::path(Args().front()).stem().wstring();
    else
        m_appName = L"Veltrix";
    m_exeName = Args().empty() ? m_appName : std::filesystem::path(Args().front()).stem().wstring();
    // Starts at 1 to leave out the program name. The arguments are joined by plain spaces without
    // quoting, so one that contains a space can only be recognised through Arguments().
    for (std::size_t i = 1; i < Args().size(); ++i) {
        if (i > 1)
            m_cmdLine += L' ';
        m_cmdLine += Args()[i];
    }
    // These pointers refer to the buffers of the member strings, so they are taken after the
    // strings are complete. Changing a string later can leave its pointer dangling.
    m_pszAppName = m_appName.c_str();
    m_pszExeName = m_exeName.c_str();
    m_lpCmdLine = m_cmdLine.data();
}

CWinApp::~CWinApp()
{
    // The templates go while AfxGetApp still returns this object, so code that runs during their
    // destruction can reach the application.
    m_templates.clear();
    // If another application object has been constructed since, the global pointer belongs to that
    // one and is left alone.
    if (g_app == this)
        g_app = nullptr;
}

const std::vector<std::wstring>& CWinApp::Arguments() const
{
    return Args();
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return QuitCode();
}

int CWinApp::Run()
{
    RunMainLoop();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // Commands are refreshed only on the first idle call of a series, the one with count 0. The
    // window must still exist and be a frame, which the cast below relies on.
    if (lCount == 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            static_cast<CFrameWnd*>(m_pMainWnd)->OnIdleUpdateCmdUI();
    }
    // FALSE says that no further idle calls are wanted.
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // A main window whose handle is already gone is treated like none, so the walk then has no
    // window to stop at.
    CWnd* main = m_pMainWnd && m_pMainWnd->m_hWnd ? m_pMainWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg))
        return TRUE;
    // A message for a window outside the main window's tree is offered to
    // the main window too.
    if (main && pMsg->hwnd) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        CWnd* top = target ? target->GetTopLevelParent() : nullptr;
        // A handle without a window object leaves top null, which also differs from main, so such
        // messages are offered as well. Windows below the main window are left out here because
        // the walk above has dealt with them.
        if (top != main)
            return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::PumpMessage()
{
    EnsureApplication();
    // Tested before waiting, because otherwise a quit already requested could leave the call
    // blocked until some further event arrives.
    if (QuitRequested())
        return FALSE;
    // Waits for events if none are pending and may then handle several in one call. The second
    // test below makes a quit requested by one of those handlers take effect at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return QuitRequested() ? FALSE : TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The application takes ownership of the template and destroys it with its own list. The
    // caller must neither delete it nor add it a second time; a null pointer is ignored.
    if (pTemplate)
        m_templates.emplace_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const
{
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    // Only the template added first is used, whatever the file's type. Without a template the
    // result is null.
    CDocTemplate* t = GetFirstDocTemplate();
    return t ? t->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::OnFileNew()
{
    // A null file name asks the template for a new document instead of an existing file.
    if (CDocTemplate* t = GetFirstDocTemplate())
        t->OpenDocumentFile(nullptr);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (auto& t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first template that refuses, so the ones after it are not asked and the caller
    // can abandon closing.
    for (auto& t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return vl::ui::LoadIconResource(nIDResource);
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // Calls nest: two wait cursors raise the count to 2, and the end of the inner one lowers it to
    // 1, so the cursor stays until the outer one ends. A negative code at count 0 is ignored, and
    // code 0 changes nothing.
    if (nCode > 0) {
        ++m_nWaitCursorCount;
        vl::ui::SetWaitCursor(true);
    } else if (nCode < 0) {
        if (m_nWaitCursorCount > 0) {
            --m_nWaitCursorCount;
            vl::ui::SetWaitCursor(false);
        }
    }
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_app ? g_app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

void AfxPostQuitMessage(int nExitCode)
{
    RequestQuit(nExitCode);
}

void PostQuitMessage(int nExitCode)
{
    RequestQuit(nExitCode);
}

// ---- cursors ------------------------------------------------------------------------------------

void vl::ui::SetWaitCursor(bool on)
{
    // Qt's override cursor belongs to the GUI thread and needs an application object. In other
    // cases the call has no effect and leaves the count unchanged.
    if (!QCoreApplication::instance() || !OnUiThread())
        return;
    if (on) {
        ++g_waitCursors;
        // Qt keeps override cursors on a stack, so each push needs its own restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (g_waitCursors > 0) {
        --g_waitCursors;
        QApplication::restoreOverrideCursor();
    }
}

CWaitCursor::CWaitCursor()
{
    // Without an application object the cursor is set directly, so that wait cursors also work in
    // programs and tests that have none.
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
    else
        vl::ui::SetWaitCursor(true);
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
    else
        vl::ui::SetWaitCursor(false);
}

void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

HCURSOR LoadCursor(HINSTANCE, LPCTSTR lpCursorName)
{
    // The module is ignored because cursors are identified by name alone; a null name gives the
    // arrow.
    return StandardCursor(lpCursorName ? lpCursorName : IDC_ARROW);
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR wait = StandardCursor(IDC_WAIT);
    const HCURSOR old = g_setCursorWait ? wait : StandardCursor(IDC_ARROW);
    // Only the wait cursor is told apart from the rest; another handle, or null, means not
    // waiting. Acting only on a change keeps repeated calls from stacking: setting the wait cursor
    // twice pushes one override, and setting the arrow afterwards removes it.
    const bool want = hCursor == wait;
    if (want != g_setCursorWait) {
        g_setCursorWait = want;
        vl::ui::SetWaitCursor(want);
    }
    return old;
}

// ---- opening documents ---------------------------------------------------------------------------

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info)
{
    if (!info || !info->lpFile || !*info->lpFile)
        return FALSE;
    // By the Windows convention a result above 32 means success and a smaller one is an error
    // code, so 42 reports success and the other two report failures.
    constexpr auto kFileNotFound = static_cast<std::uintptr_t>(2);
    constexpr auto kNoAssociation = static_cast<std::uintptr_t>(31);
    constexpr auto kDone = static_cast<std::uintptr_t>(42);
    // A missing or empty verb counts as "open", and the comparison ignores case. Other verbs, such
    // as "print", are refused before the file is looked at.
    if (info->lpVerb && *info->lpVerb && vl::str::CompareNoCase(info->lpVerb, L"open") != 0) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(kNoAssociation);
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const std::wstring file = info->lpFile;
    QUrl url;
    // Text that contains "://" is taken as a URL and gets no existence check. The rest is a device
    // path, which must map to an existing host file.
    if (file.find(L"://") != std::wstring::npos) {
        url = QUrl(ToQt(file));
    } else {
        const std::string host = vl::path::ToHost(file);
        if (host.empty() || !std::filesystem::exists(host)) {
            info->hInstApp = reinterpret_cast<HINSTANCE>(kFileNotFound);
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        url = QUrl::fromLocalFile(QString::fromStdString(host));
    }
    // Recorded before the attempt, so an open that the desktop refuses appears in the record too.
    // When only recording is on, the call reports success without starting anything.
    RecordShellOpen(file);
    if (!ShellOpensRecordedOnly()) {
        EnsureApplication();
        if (!QDesktopServices::openUrl(url)) {
            info->hInstApp = reinterpret_cast<HINSTANCE>(kNoAssociation);
            return FALSE;
        }
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(kDone);
    return TRUE;
}

HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       int nShowCmd)
{
    SHELLEXECUTEINFO info;
    info.hwnd = hwnd;
    info.lpVerb = lpOperation;
    info.lpFile = lpFile;
    info.lpParameters = lpParameters;
    info.lpDirectory = lpDirectory;
    info.nShow = nShowCmd;
    ShellExecuteEx(&info);
    // The outcome is carried by this value, which is why the BOOL of the call above is not needed.
    return info.hInstApp;
}

// ---- sounds ----------------------------------------------------------------------------------------

namespace {

// Held by HandleSound for a whole request, which protects g_playing. A sound that is waited for
// keeps it until it ends, so requests from other threads queue behind it.
std::mutex g_soundMutex;
// Process id of the player started last without waiting, or 0 after StopPlaying. Sounds that are
// waited for do not set it.
pid_t g_playing = 0;

std::string AplayPath()
{
    // The search runs once, on the first call, and its result is kept for the life of the process.
    // An empty path means that no executable player was found in these folders.
    static const std::string path = [] {
        for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
            const std::string p = std::string(dir) + "/aplay";
            if (::access(p.c_str(), X_OK) == 0)
                return p;
        }
        return std::string();
    }();
    return path;
}

// Writes the WAV bytes to a file of the temporary folder (named by content
// size and id, reused) and returns its path.
std::string WavFile(const std::string& bytes, const std::string& tag)
{
    // The process id keeps programs running at the same time from sharing a file. Within one
    // process the tag decides, so a later sound with the same tag overwrites the earlier file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("veltrano-sound-" + std::to_string(::getpid()) + "-" + tag + ".wav"))
                                 .string();
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

void StopPlaying()
{
    if (g_playing > 0) {
        ::kill(g_playing, SIGTERM);
        g_playing = 0;
    }
}

bool Play(const std::string& file, bool wait)
{
    const std::string aplay = AplayPath();
    if (aplay.empty() || Unattended())
        return false;
    // A new sound replaces one still running in the background, so sounds started here do not
    // overlap.
    StopPlaying();
    // Blocks until the player ends. Negative results for a failed start or a crash, and nonzero
    // exit codes, all count as not played.
    if (wait)
        return QProcess::execute(QString::fromStdString(aplay), {QStringLiteral("-q"), QString::fromStdString(file)}) == 0;
    qint64 pid = 0;
    // A detached player is not a child object of Qt that would have to be kept alive; its process
    // id is the only hold on it for a later stop.
    if (!QProcess::startDetached(QString::fromStdString(aplay), {QStringLiteral("-q"), QString::fromStdString(file)},
                                 QString(), &pid))
        return false;
    g_playing = static_cast<pid_t>(pid);
    return true;
}

void HandleSound(const vl::sys::SoundRequest& r)
{
    std::lock_guard lock(g_soundMutex);
    SoundNote note;
    note.kind = static_cast<int>(r.kind);
    note.beepType = r.beepType;
    note.resourceId = r.resourceId;
    note.name = r.name;
    note.flags = r.flags;
    // Synchronous playing has no bit of its own, so the absence of SND_ASYNC means that the caller
    // wants to wait.
    const bool wait = (r.flags & SND_ASYNC) == 0;
    switch (r.kind) {
    case vl::sys::SoundRequest::Kind::Beep:
        if (!Unattended() && OnUiThread())
            QApplication::beep();
        note.played = !Unattended();
        break;
    case vl::sys::SoundRequest::Kind::Resource: {
        const std::string* bytes = nullptr;
        // The base library is asked first and the current language's library only if that has no
        // such sound, the reverse of the order used for texts.
        if (const vl::res::ResourceLibrary* base = vl::res::Base())
            bytes = base->Sound(r.resourceId);
        if (!bytes)
            if (const vl::res::ResourceLibrary* cur = vl::res::Current())
                bytes = cur->Sound(r.resourceId);
        if (bytes) {
            note.bytes = bytes->size();
            // Checked before WavFile is called, so that no temporary file is written when nothing
            // could play it.
            if (!AplayPath().empty() && !Unattended())
                note.played = Play(WavFile(*bytes, std::to_string(r.resourceId)), wait);
        }
        break;
    }
    case vl::sys::SoundRequest::Kind::File: {
        const std::string host = vl::path::ToHost(r.name);
        if (!host.empty() && std::filesystem::exists(host)) {
            note.bytes = static_cast<std::size_t>(std::filesystem::file_size(host));
            note.played = Play(host, wait);
        }
        break;
    }
    case vl::sys::SoundRequest::Kind::Memory:
        // The bytes are the request's own copy, made in PlaySound, so the caller's buffer is not
        // needed here.
        note.bytes = r.data.size();
        if (!r.data.empty() && !AplayPath().empty() && !Unattended())
            note.played = Play(WavFile(std::string(r.data.begin(), r.data.end()), "memory"), wait);
        break;
    case vl::sys::SoundRequest::Kind::Stop:
        StopPlaying();
        break;
    }
    // Reached for each kind of request, including a stop and a sound that was not found, so tests
    // can see requests that made no noise.
    RecordSound(note);
}

// Size of a RIFF image from its header (8 + the chunk size), 0 when it is not one.
std::size_t RiffSize(const void* data)
{
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b || b[0] != 'R' || b[1] != 'I' || b[2] != 'F' || b[3] != 'F')
        return 0;
    // The length is little-endian and does not count the eight bytes read here: 24 08 00 00 is
    // 0x824 = 2084, giving 2092 in all. The top byte is widened before the shift because a value
    // of 0x80 or more would run into the sign bit of an int.
    const std::size_t n = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<std::size_t>(b[7]) << 24);
    return n + 8;
}

} // namespace

BOOL PlaySound(LPCTSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    vl::sys::SoundRequest r;
    r.flags = fdwSound;
    r.module = hmod;
    if (!pszSound) {
        // A null name asks for the current sound to stop, whatever the flags say.
        r.kind = vl::sys::SoundRequest::Kind::Stop;
    } else if ((fdwSound & SND_RESOURCE) == SND_RESOURCE) {
        // SND_RESOURCE is a combination of bits that includes SND_MEMORY. It therefore needs the
        // full comparison and has to be tested before SND_MEMORY, or resource numbers would be
        // read as memory addresses.
        r.kind = vl::sys::SoundRequest::Kind::Resource;
        if (IS_INTRESOURCE(pszSound))
            r.resourceId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(pszSound));
        else
            r.name = pszSound;
    } else if (fdwSound & SND_MEMORY) {
        r.kind = vl::sys::SoundRequest::Kind::Memory;
        // The length comes from the data's own header, so the buffer must hold as many bytes as
        // the header states. Data without the RIFF mark is refused before a request is made.
        const std::size_t n = RiffSize(pszSound);
        if (n == 0)
            return FALSE;
        const auto* b = reinterpret_cast<const BYTE*>(pszSound);
        r.data.assign(b, b + n);
    } else if (fdwSound & SND_ALIAS) {
        // System sound names are not told apart; each gives the default beep, and the name is kept
        // only for the record.
        r.kind = vl::sys::SoundRequest::Kind::Beep;
        r.beepType = MB_OK;
        r.name = pszSound;
    } else {
        r.kind = vl::sys::SoundRequest::Kind::File;
        r.name = pszSound;
    }
    return vl::sys::PlaySoundRequest(r) ? TRUE : FALSE;
}

BOOL sndPlaySound(LPCTSTR lpszSound, UINT fuSound)
{
    return PlaySound(lpszSound, nullptr, fuSound);
}

// ---- services, start-up and pumping -----------------------------------------------------------------

void vl::ui::detail::InstallServices()
{
    // Qt would otherwise leave its event loop when the last window closes. Here the end of the
    // program is decided by a quit request.
    QApplication::setQuitOnLastWindowClosed(false);
    vl::ui::test::RecordShellOpens(Unattended());
    vl::sys::SetSoundSink([](const vl::sys::SoundRequest& r) { HandleSound(r); });
}

bool vl::ui::detail::Unattended()
{
    // A value starting with '0' or an empty one does not switch this on, but neither does it force
    // attended mode: the offscreen platform still counts as unattended.
    if (const char* v = std::getenv("VELTRANO_UNATTENDED"); v && *v && *v != '0')
        return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

void vl::ui::InitApplication(int& argc, char** argv)
{
    // The arguments are copied before the Qt application is made, because Qt removes the options
    // it recognises from argc and argv. Clearing first keeps a second call from adding to the old
    // list.
    Args().clear();
    for (int i = 0; i < argc; ++i)
        Args().push_back(vl::enc::FromUtf8(argv[i] ? argv[i] : ""));
    MakeApplication(argc, argv);
    EnsureApplication();
}

int vl::ui::RunApplication(CWinApp& app)
{
    EnsureApplication();
    if (!app.InitInstance()) {
        // When start-up fails, a main window that was already created is destroyed and the message
        // loop is skipped, but ExitInstance still runs and supplies the exit code.
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
            app.m_pMainWnd->DestroyWindow();
        return app.ExitInstance();
    }
    return app.Run();
}

BOOL vl::ui::PeekAndPump(const bool* cancelFlag)
{
    // Handles what is pending without waiting. On another thread no events are processed, but the
    // answer about quitting or cancelling is still given.
    if (QCoreApplication::instance() && OnUiThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (QuitRequested())
        return FALSE;
    // Read after pumping, so a Cancel button handled just now takes effect at once. FALSE tells
    // the caller to stop its work, and a null flag never cancels.
    return cancelFlag && *cancelFlag ? FALSE : TRUE;
}

bool vl::ui::PumpWatchingFor(UINT message)
{
    // The watch has to be set before the pump to catch the message, and its result is read before
    // 0 ends the watch. Only one pass is made, so a message that arrives later is not seen.
    detail::WatchMessage(message);
    PeekAndPump(nullptr);
    const bool seen = detail::WatchedMessageSeen();
    detail::WatchMessage(0);
    return seen;
}

UINT vl::ui::GetDoubleClickTime()
{
    EnsureApplication();
    return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

bool vl::ui::IsQuitting()
{
    return QuitRequested();
}

bool vl::ui::IsUiThread()
{
    return OnUiThread();
}

bool vl::ui::PostToUiThread(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !fn)
        return false;
    // The queued connection makes the function run later from the event loop, even when the caller
    // is already on that thread. True means that it was queued, not that it has run.
    return QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool vl::ui::HasDisplay()
{
    EnsureApplication();
    return QGuiApplication::primaryScreen() != nullptr;
}

bool vl::ui::IsHeadless()
{
    EnsureApplication();
    return Unattended();
}

void vl::ui::TellUnattendedWindows(bool on)
{
    detail::SetTellUnattended(on);
}

bool vl::ui::TellsUnattendedWindows()
{
    return detail::TellsUnattended() && IsHeadless();
}

bool vl::ui::DisplayAvailable()
{
    // Looks only at the environment and creates no application, so it can be called before
    // start-up. One non-empty variable is enough, which does not prove that a display can be
    // opened.
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s)
            return true;
    return false;
}

bool vl::ui::CanPlaySounds()
{
    // Unattended asks Qt for the platform name, so the application has to exist first. The two
    // conditions are the same ones that Play tests.
    EnsureApplication();
    return !AplayPath().empty() && !Unattended();
}
