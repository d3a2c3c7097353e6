// Start-up and shut-down of the application object: the framework's start
// and end hooks, the program's exit routine, the running status in the
// registry and the settings reset.
#include "Startup.h"

#include "App.h"
#include "Encoding.h"
#include "G2.h"
#include "HDB.h"
#include "HoopsAccess.h"
#include "KeyMapDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "Mesaform.h"
#include "MessageBox.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "Sip.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TopoToolbar1.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "Vaultrec.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "WinFile.h"
#include "WinRegistry.h"
#include "WinSync.h"
#include "WinTime.h"
#include "WndFind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Texts.
enum : UINT {
    IDS_ALREADY_RUNNING = 21985,
    IDS_RESET_TITLE = 16829,
    IDS_RESET_QUESTION = 16830,
    IDS_RESET_FAILED = 16832,
};
// Images of the one-button prompt.
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
// Sound kind of the program's questions.
constexpr int kQuestionSound = 4;
// Commands of the application.
constexpr UINT ID_DEFERRED_STARTUP = 46;
constexpr UINT ID_FILE_NEW = 57600;
// Resource id of the single-document template.
constexpr UINT kDocTemplateId = 1;
// Window message of a settings change, and its timeout parameter for the
// shell's task bar.
constexpr UINT kSettingChange = 26;
constexpr LPARAM kTaskBarTimeout = 5000;
constexpr int kShowCommand = 5;   // SW_SHOW

constexpr wchar_t kMutexName[] = L"AppAlreadyRunningVL";
constexpr wchar_t kProgramKey[] = L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano";
constexpr wchar_t kOnTopKey[] = L"SOFTWARE\\Microsoft\\Shell\\OnTop";
constexpr wchar_t kTaskBarClass[] = L"HHTaskBar";
constexpr wchar_t kProgramsFolder[] = L"\\Programs\\";

void SetOnTop(DWORD value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOnTopKey, 0, 0, &key) != ERROR_SUCCESS)
        return;
    RegSetValueEx(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    if (HWND taskBar = FindWindow(kTaskBarClass, nullptr))
        ::SendMessage(taskBar, kSettingChange, 0, kTaskBarTimeout);
}

void SetText(HKEY key, LPCTSTR name, const CString& text)
{
    // The length counts the terminating zero.
    const DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t));
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(text)), bytes);
}

CString Folder(const CString& folder)
{
    CString f = folder;
    if (f.IsEmpty() || f.Right(1) != L"\\")
        f += L"\\";
    return f;
}

} // namespace

namespace vl::app {

std::wstring FormatText(std::wstring_view format, std::initializer_list<std::wstring> args)
{
    std::wstring out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'%' && i + 1 < format.size()) {
            const wchar_t k = format[i + 1];
            if (k == L'%') {
                out.push_back(L'%');
                ++i;
                continue;
            }
            if (k == L's' || k == L'u' || k == L'd') {
                if (next != args.end())
                    out += *next++;
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

void ShowStartupMessage(const std::wstring& text, UINT type)
{
    // A run without a screen tells the message box itself.
    if (!vl::ui::TellsUnattendedWindows()) {
        std::wstring line = text;
        for (std::size_t at; (at = line.find(L"\r\n")) != std::wstring::npos;)
            line.erase(at, 1);
        std::fprintf(stderr, "%s\n", vl::enc::ToUtf8(line).c_str());
        std::fflush(stderr);
    }
    AfxMessageBox(text.c_str(), type);
}

} // namespace vl::app

// ---- start ----------------------------------------------------------------

BOOL CVeltranoApp::InitInstance()
{
    CVLBaseApp::InitInstance();
    // The program folder stays the device's "\Programs\Veltrano" (see the
    // constructor): on this system the executable does not live inside the
    // device root, whose program folder the installation lays out.
    if (!m_pT2)
        m_pT2 = new (std::nothrow) T2;
    GetHiDpi()->InitScaling();
    InitButtonFonts();
    if (!LoadLanguageResources())
        return FALSE;
    if (!CheckProgramVersions(1))
        return FALSE;

    // One running program: the mutex stays owned until the process ends.
    m_hRunningMutex = CreateMutex(nullptr, TRUE, kMutexName);
    if (m_hRunningMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        vl::app::ShowStartupMessage(vl::res::LoadText(IDS_ALREADY_RUNNING), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    WriteRunningStatus(1);
    if (CSurveyUtility* util = GetUtil())
        util->GetDeviceId();   // fills the utility's cache

    CreateManagers();
    if (!m_pTransform)
        m_pTransform = new (std::nothrow) CTransform;
    if (!m_pHDB)
        m_pHDB = new (std::nothrow) HDB;
    // The traverse controller is made here, before anything asks for it,
    // with no station set-up in progress.
    if (TraverseCtrl* traverse = GetTraverseCtrl())
        traverse->ResetSetupState();
    if (m_pHDB)
        m_pHDB->Init();

    // (Loading a settings file removes the temporary files that saves of it
    // left when they failed or were killed.)
    if (CSettingsXML* store = GetSettingsXML()) {
        store->Load(GetExeDir() + L"\\Settings.xml");
        if (store->WasDamaged())
            m_DamagedSettings.push_back(
                {GetExeDir() + L"\\Settings.xml", store->GetDamagedCopy(), store->GetDamagedCopyError()});
        LoadProgramSettings(nullptr, store);
        // What the program reads at start is what the file holds: an exit
        // that changed none of it leaves a file another program rewrote
        // meanwhile as it is.
        store->RememberStateAsInFile();
    } else {
        LoadProgramSettings(nullptr, nullptr);
    }
    // Damaged settings files are told once, with where their copies are, and
    // so is a cipher key that was refused.
    if (const CString damaged = DamagedSettingsMessage(); !damaged.IsEmpty())
        vl::app::ShowStartupMessage(damaged.GetString(), MB_OK | MB_ICONWARNING);
    m_CipherKeyRefused.Empty();
    if (m_LanguageFellBack) {
        m_Language.Empty();
        SaveProgramSettings();
    }
    CheckFontSizes();
    InitDisplayColours();

    // The framework makes the empty document, the main frame and the view;
    // the frame's creation posts the deferred start-up.
    AddDocTemplate(new CSingleDocTemplate(kDocTemplateId, RUNTIME_CLASS(CVeltranoDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVeltranoView)));
    if (m_pNDCModel)
        m_pNDCModel->Init();
    OnFileNew();
    return TRUE;
}

int CVeltranoApp::WriteRunningStatus(int running)
{
    // The shell's "on top" value goes to 1 and back to 0, each change
    // announced to its task bar, so that the task bar redraws.
    SetOnTop(1);
    SetOnTop(0);

    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0, 0, nullptr, &key, &disposition) ==
        ERROR_SUCCESS) {
        SetText(key, L"StatusRunning", running == 1 ? CString(L"YES") : CString(L"NO"));
        SetText(key, L"InstallLoc", InstallLocationOf(GetExeDir()));
        RegCloseKey(key);
    }
    return 1;
}

CString CVeltranoApp::InstallLocationOf(LPCTSTR programFolder)
{
    const CString folder = Folder(programFolder ? programFolder : L"");
    const int at = folder.Find(kProgramsFolder);
    return at < 0 ? CString() : folder.Left(at + 1);
}

// ---- end ------------------------------------------------------------------

void CVeltranoApp::ExitProgram()
{
    {
        CWaitCursor wait;
        m_MapUpdatesEnabled = 0;
        WriteRunningStatus(0);
        SIP_Close();
        if (m_pG2)
            m_pG2->Disconnect(0, 0);
        if (m_pT2)
            m_pT2->Disconnect(0);
        code4close(GetCodebase());
        // The settings are written once; the flag only says whether to.
        if (m_SaveSettingsOnExit == 1)
            SaveProgramSettings();
    }
    if (m_pMainWnd && m_pMainWnd->m_hWnd) {
        m_ConfirmedExit = 1;
        m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
    }
}

int CVeltranoApp::ExitInstance()
{
    if (HWND taskBar = FindWindow(kTaskBarClass, nullptr))
        ::ShowWindow(taskBar, kShowCommand);
    // Drivers first: their threads end before anything they use goes.
    delete m_pT2;
    m_pT2 = nullptr;
    delete m_pG2;
    m_pG2 = nullptr;
    delete m_pTransform;
    m_pTransform = nullptr;
    DeleteKeptDialogs();
    delete m_pKeyMap;
    m_pKeyMap = nullptr;
    delete static_cast<TraverseCtrl*>(m_pTraverseCtrl);
    m_pTraverseCtrl = nullptr;
    delete static_cast<StkManager*>(m_pStakeManager);
    m_pStakeManager = nullptr;
    DeleteMapObjects();
    return CVLBaseApp::ExitInstance();
}

void CVeltranoApp::DeleteMapObjects()
{
    delete m_pNDCView;
    m_pNDCView = nullptr;
    // With the map view gone, the next view makes a new one on its first
    // activation (the flags belong to the run of the application).
    CVeltranoView::ResetRunFlags();
    delete m_pNDCModel;
    m_pNDCModel = nullptr;
    delete m_pHDB;
    m_pHDB = nullptr;
    delete m_pHoopsAccess;
    m_pHoopsAccess = nullptr;
}

// ---- settings reset -------------------------------------------------------

void CVeltranoApp::SettingsBackupNames(const SYSTEMTIME& t, CString* settingsXml, CString* tessarIni)
{
    CString suffix;
    suffix.Format(L"_%04d-%02d-%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    if (settingsXml)
        *settingsXml = L"Settings" + suffix + L".xml";
    if (tessarIni)
        *tessarIni = L"Tessar" + suffix + L".ini";
}

int CVeltranoApp::BackupSettingsFiles()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString xmlBackup;
    CString iniBackup;
    SettingsBackupNames(now, &xmlBackup, &iniBackup);

    const std::wstring question = vl::app::FormatText(
        vl::res::LoadText(IDS_RESET_QUESTION),
        {L"Settings.xml", L"Tessar.ini", std::wstring(xmlBackup), std::wstring(iniBackup)});
    {
        CPrompt prompt(IDS_RESET_TITLE, nullptr, kQuestionSound, 0);
        if (prompt.AskTwoChoices(question.c_str(), 1, L"") != 1)
            return 1;
    }

    const CString folder = Folder(GetExeDir());
    const struct {
        const wchar_t* name;
        CString backup;
    } files[] = {{L"Settings.xml", xmlBackup}, {L"Tessar.ini", iniBackup}};
    bool ok = true;
    for (const auto& f : files) {
        const CString from = folder + f.name;
        const CString to = folder + f.backup;
        if (GetFileAttributes(to) != INVALID_FILE_ATTRIBUTES && !DeleteFile(to))
            ok = false;
        if (ok && !MoveFile(from, to))
            ok = false;
        if (!ok)
            break;
    }
    if (!ok) {
        CPrompt prompt(GetProductName(), nullptr, kQuestionSound, 0);
        prompt.ShowOk(CLoadStr(IDS_RESET_FAILED), L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
        return 0;
    }
    // The next start finds neither file and begins with the defaults; this
    // run must not write them again.
    m_SaveSettingsOnExit = 0;
    ExitProgram();
    return 1;
}

// ---- deferred start-up ----------------------------------------------------

BOOL CVeltranoApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == CN_COMMAND && !pHandlerInfo) {
        switch (nID) {
        case ID_DEFERRED_STARTUP:
            RunDeferredStartup();
            return TRUE;
        case ID_FILE_NEW:
            OnFileNew();
            return TRUE;
        default:
            break;
        }
    }
    return CVLBaseApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CMenuApp* CVeltranoApp::GetMenuApp()
{
    if (!m_pMenuApp)
        m_pMenuApp = new (std::nothrow) CMenuApp;
    return m_pMenuApp;
}

int CVeltranoApp::IsViewReady()
{
    CMainFrame* frame = FindMainFrame();
    CTopoToolbar1* bar = frame ? frame->GetTopoToolbar() : nullptr;
    return bar && bar->IsInitialised() ? m_MapUpdatesEnabled : 0;
}
