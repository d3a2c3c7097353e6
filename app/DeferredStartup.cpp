// The deferred start-up and the first project: what runs once the main frame
// is on screen (input panel, surface library, language on the first start),
// the new-or-open flow of the start page until a project is open, opening and
// creating a project, the refresh that follows either, and the start
// assistant that leads a total-station user to a menu page or through
// occupying a point. The menu system uses the same flow and assistant later.
#include "VeltranoApp.h"

#include "App.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DlgEditPnts.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "G2.h"
#include "GeocsCollection.h"
#include "InstProfDlg.h"
#include "InstrumentState.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MainFrmServices.h"
#include "MenuApp.h"
#include "MessageBox.h"
#include "Mesaform.h"
#include "NDCView.h"
#include "NewProjEngine.h"
#include "Prompt.h"
#include "Sip.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TopoToolbar1.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "ViewUpdateLock.h"
#include "WinFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Results of the new-or-open flow: the framework's new and open commands.
constexpr int kResultNew = 57600;
constexpr int kResultOpen = 57601;

// Texts.
enum : UINT {
    IDS_NO_PROGRAMS_FOLDER = 22025,
    IDS_ASSISTANT_TITLE = 21986,
    IDS_ASK_STORE_POINT = 21987,
    IDS_ASK_OCCUPY_POINT = 21989,
    IDS_SETUP_TITLE = 16674,
    IDS_USE_LAST_SETUP = 32116,
    IDS_DO_NOT_ASK_AGAIN = 32119,
    IDS_RESUME_SETUP = 16660,
    IDS_RESUMING_SETUP = 25999,
    IDS_COORDSYS_TITLE = 15401,
    IDS_COORDSYS_MISSING = 15402,
    IDS_COORDSYS_RESTORE = 15403,
};
// At most this many missing coordinate systems are named in the question.
constexpr INT_PTR kMissingNamed = 4;
// Images of the one-button prompt.
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
// Sound kind of the program's questions.
constexpr int kQuestionSound = 4;

// Menu pages of the assistant: no points yet, points without a complete
// orientation, points with a complete orientation.
constexpr int kPageNoPoints = 18;
constexpr int kPageNotOriented = 19;
constexpr int kPageOriented = 20;

// Store-point dialog mode of the assistant.
constexpr int kStoreModeAssistant = 20;
// Set-up action: occupy the point and take a backsight.
constexpr int kSetupOccupyAndBacksight = 0;
// Measure modes of the instrument bar.
constexpr int kMeasureModeIdle = 49;
constexpr int kMeasureModeResume = 26;
constexpr int kMeasurementModeStandard = 2;

// Topo tool bar commands sent after a project loads.
constexpr UINT kTopoCmdRefreshCode = 2343;
constexpr UINT kTopoCmdRefreshId = 2268;
constexpr UINT kTopoCmdReady = 1761;
constexpr int kDevice1947 = 1947;

const wchar_t kProgramsFolder[] = L"\\Programs";
const wchar_t kProjectsFolderName[] = L"\\VL Projects";

CString WithoutTrailingBackslash(CString path)
{
    while (path.GetLength() > 1 && path.Right(1) == L"\\")
        path = path.Left(path.GetLength() - 1);
    return path;
}

} // namespace

// Where the last "\\Programs" folder of a program folder begins (letter case
// ignored): the folder itself ("\\Storage\\Programs") or one of its parents
// ("\\Programs\\Veltrano", where the program is installed); -1 when the
// program does not live in a "\\Programs" folder.
int CVeltranoApp::FindProgramsFolder(const CString& folder)
{
    CString upper = folder;
    upper.MakeUpper();
    CString name(kProgramsFolder);
    name.MakeUpper();
    for (int at = upper.GetLength() - name.GetLength(); at >= 0; --at) {
        if (upper.Mid(at, name.GetLength()) != name)
            continue;
        const int after = at + name.GetLength();
        if (after == upper.GetLength() || upper[after] == L'\\')
            return at;
    }
    return -1;
}

CString CVeltranoApp::GetDefaultProjectsFolder()
{
    CString folder = WithoutTrailingBackslash(m_DataPath);
    if (folder.IsEmpty()) {
        // Before the start-up settled the data folder: the one it will choose.
        const CString programFolder = WithoutTrailingBackslash(GetProgramDir());
        const int programs = FindProgramsFolder(programFolder);
        folder = programs < 0 ? programFolder : programFolder.Left(programs) + kProjectsFolderName;
    }
    return folder + L"\\";
}

// ---- deferred start-up ------------------------------------------------------

namespace {

// The surface library's message boxes, with the caption it gives them.
void ShowSurfaceMessage(void* /*context*/, const char* caption, const char* text, int icon)
{
    const UINT type = MB_OK | (icon == 1 ? MB_ICONINFORMATION : icon == 2 ? MB_ICONEXCLAMATION : 0);
    const std::wstring wideText = vl::enc::FromNarrow(text ? text : "");
    const std::wstring wideCaption = vl::enc::FromNarrow(caption ? caption : "");
    vl::ui::ShowMessageBox(nullptr, wideText.c_str(), wideCaption.c_str(), type);
}

} // namespace

void CVeltranoApp::RunDeferredStartup()
{
    m_MapUpdatesEnabled = 0;
    SIP_Open();
    dfLoadDf(GetExeDir());
    dfSetMessageHook(&ShowSurfaceMessage, nullptr);
    SetSurfaceDefaults();
    if (m_pG2 && m_pG2->GetPosition()->OpenCoordSysDictionaries(IDS_COORDSYS_TITLE))
        CheckRecentCoordSys();
    if (m_FirstLoadLanguage == 1 && !ChooseLanguage()) {
        // The chooser was left with its back button: the program ends.
        ExitProgram();
        return;
    }

    // A headless run started with VELTRANO_EXIT_WHEN_IDLE=0 is a test that
    // needs the running frame without a project: it ends the program itself.
    const char* exitWhenIdle = std::getenv("VELTRANO_EXIT_WHEN_IDLE");
    if (vl::ui::IsHeadless() && exitWhenIdle && std::strcmp(exitWhenIdle, "0") == 0) {
        m_MapUpdatesEnabled = 1;
        return;
    }

    switch (ChooseStartProject(0)) {
    case kResultNew:
        break;
    case kResultOpen: {
        // A project opened: connect the instrument of the current profile
        // (the profile dialog is at hand for the loop), then the start
        // assistant when the surveyor wants it on every open, else the
        // station set-up check.
        {
            CInstProfDlg selection;
            ConnectInstrument(&selection, nullptr);
        }
        if (TraverseCtrl* traverse = GetTraverseCtrl(); traverse && traverse->GetUseAssistantOnOpen() == 1)
            RunStartAssistant();
        else
            CheckStationSetup(0, 0, 0);
        break;
    }
    default:
        // No project: the program has nothing to show.
        ExitProgram();
        return;
    }
    m_MapUpdatesEnabled = 1;
    if (NDCView* view = GetNDCView())
        view->Update(1);
}

void CVeltranoApp::CheckRecentCoordSys()
{
    CStringArray* recent = GetCoordSysList();
    CStringArray missing;
    if (!recent || CGeocsCollection::CheckKeys(*recent, &missing) || missing.GetSize() == 0)
        return;

    const CString backup = GetExeDir() + L"\\mapping\\BackupUserCoordSys.csmap";
    CString message = CLoadStr(IDS_COORDSYS_MISSING);
    for (INT_PTR i = 0; i < missing.GetSize() && i < kMissingNamed; ++i)
        message += missing[i] + L"\r\n";
    message += CLoadStr(IDS_COORDSYS_RESTORE);
    message += backup + L"?";
    CPrompt prompt(IDS_COORDSYS_TITLE, nullptr, kQuestionSound, 0);
    if (prompt.AskTwoChoices(message, 1, CString()) == 1 && ImportUserCoordSys() == 1) {
        // Systems the import brought back stay in the list: only what the
        // dictionary still lacks is removed.
        CStringArray stillMissing;
        CStringArray keys;
        keys.Copy(missing);
        CGeocsCollection::CheckKeys(keys, &stillMissing);
        missing.Copy(stillMissing);
    }

    // Whatever the dictionary still lacks leaves the list, last entry first.
    for (INT_PTR i = recent->GetSize() - 1; i >= 0; --i)
        for (INT_PTR j = 0; j < missing.GetSize(); ++j)
            if ((*recent)[i] == missing[j]) {
                recent->RemoveAt(i);
                break;
            }
}

int CVeltranoApp::ChooseStartProject(int mode)
{
    ViewUpdateLock lock;

    CString dataFolder = WithoutTrailingBackslash(m_DataPath);
    const CString programFolder = WithoutTrailingBackslash(GetProgramDir());
    CSurveyUtility* util = GetUtil();
    const bool dataFolderExists = !dataFolder.IsEmpty() && util && util->FolderExists(dataFolder);
    if (!dataFolderExists) {
        const int programs = FindProgramsFolder(programFolder);
        if (programs < 0) {
            CPrompt prompt(GetProductName(), nullptr, kQuestionSound, 0);
            prompt.ShowSingleButton(CLoadStr(IDS_NO_PROGRAMS_FOLDER), L"", nullptr, IDI_PROMPT_OK,
                                    IDI_PROMPT_OK_DISABLED);
            if (!util || !util->FolderExists(programFolder))
                return 0;
            m_DataPath = programFolder + L"\\";
            SaveProgramSettings();
        } else {
            // The projects live beside the "\Programs" folder.
            const CString projects = programFolder.Left(programs) + kProjectsFolderName;
            if (!util || !util->FolderExists(projects))
                CreateDirectory(projects, nullptr);
            m_DataPath = projects + L"\\";
            SaveProgramSettings();
        }
    }

    auto engine = std::unique_ptr<CNewProjEngine>(new (std::nothrow) CNewProjEngine);
    if (!engine)
        return 0;
    TraverseCtrl* traverse = GetTraverseCtrl();
    for (;;) {
        CDlgStart page;
        page.SetDataFolder(GetDataPath());
        page.SetRecentProject(m_RecentProject);
        const int result = page.Run(engine.get(), mode);
        if (CMainFrame* frame = FindMainFrame())
            frame->ReapplyFrameRect();
        if (result != kResultNew && result != kResultOpen)
            return 0;

        // The page may have been pointed at another folder.
        const CString pageFolder = page.GetDataFolder();
        if (!pageFolder.IsEmpty() && pageFolder.CompareNoCase(GetDataPath()) != 0) {
            m_DataPath = pageFolder;
            SaveProgramSettings();
        }
        m_RecentProject = page.GetRecentProject();
        if (traverse)
            traverse->ResetSetupState();
        SaveProgramSettings();

        int done = 0;
        if (result == kResultNew) {
            done = CreateProjectFromEngine(engine.get());
        } else {
            CString path = page.GetProjectPath();
            if (path.Right(1) == L"\\")
                path = path.Left(path.GetLength() - 1);
            done = OpenProjectAtPath(path);
        }
        if (done == 1)
            return result;
        if (done != 0 || mode == 1)
            return 0;
        // A failed new or open: the page comes again.
    }
}

int CVeltranoApp::OpenProjectAtPath(LPCTSTR path)
{
    m_SetupCheckRequest = 1;
    if (CSurveyUtility* util = GetUtil()) {
        util->SetRefractionCurvature(util->GetRefractionCurvature(1), 0);
        util->SetScale(util->GetScale(1), 0);
        util->SetDirection(util->GetDirection(1), 0);
        util->SetUnitLen(util->GetUnitLen(1), 0);
        util->SetUnitAng(util->GetUnitAng(1), 0);
    }
    CDocTemplate* tmpl = GetFirstDocTemplate();
    if (!tmpl)
        return 0;
    if (tmpl->OpenDocumentFile(path)) {
        OnProjectLoaded(nullptr);
        return 1;
    }
    tmpl->OpenDocumentFile(nullptr);
    return 0;
}

int CVeltranoApp::CreateProjectFromEngine(CNewProjEngine* engine)
{
    CDocTemplate* tmpl = GetFirstDocTemplate();
    if (!tmpl || !engine)
        return 0;
    CVeltranoDoc* doc = dynamic_cast<CVeltranoDoc*>(tmpl->OpenDocumentFile(nullptr));
    if (!doc || !doc->NewProject(engine)) {
        tmpl->OpenDocumentFile(nullptr);
        return 0;
    }
    if (CTransform* transform = GetTransform())
        transform->Reset(0, 0);
    TraverseCtrl* traverse = GetTraverseCtrl();
    if (traverse)
        traverse->ResetJobValues();
    OnProjectLoaded(engine);

    // Connect the instrument of the current profile, unless it is linked
    // already (or the set-up questions are switched off).
    if (!m_NoSetupPrompt && !IsInstrumentConnected()) {
        std::unique_ptr<CInstProfDlg> selection(new (std::nothrow) CInstProfDlg);
        ConnectInstrument(selection.get(), nullptr);
    }
    const int useAssistant = traverse ? traverse->GetUseAssistantOnOpen() : 0;
    T2* t2 = GetT2();
    if (t2 && t2->IsConnected() && useAssistant == 1) {
        m_AssistantPage = 0;
        m_SetupDone = 0;
        RunStartAssistant();
    }
    if (useAssistant == 0 && IsTotalStationType())
        OfferOccupation();
    if (CMainFrame* frame = FindMainFrame())
        if (CVeltranoView* view = frame->GetVeltranoView())
            view->ZoomExtents();
    return 1;
}

void CVeltranoApp::OnProjectLoaded(CNewProjEngine* engine)
{
    ViewUpdateLock lock;
    if (CTDSRaw* raw = GetZIRRaw()) {
        raw->WriteJobHeader(1);
        if (CSurveyUtility* util = GetUtil())
            raw->WriteMode(util->GetDirection(0), util->GetUnitLen(0), util->GetUnitAng(0),
                                  util->GetScale(0), util->GetRefractionCurvature(0));
    }
    if (engine)
        engine->ApplyCoordSys();
    if (NDCView* view = GetNDCView()) {
        view->Reset();
        view->SetOperator(nullptr);
    }
    if (TraverseCtrl* traverse = GetTraverseCtrl())
        traverse->DrawSetup(nullptr);
    SetLineToggle(0);
    SetTopoDescription(L"");
    m_ProjectShown = 1;
    CMainFrame* frame = FindMainFrame();
    if (frame)
        frame->RecalcBars(1);
    if (GetDeviceType() != kDevice1947 && frame) {
        if (CTopoToolbar1* bar = frame->GetTopoToolbar(); bar && bar->GetSafeHwnd()) {
            bar->PostMessage(WM_COMMAND, kTopoCmdRefreshCode, 0);
            bar->PostMessage(WM_COMMAND, kTopoCmdRefreshId, 0);
            bar->Init();
            bar->SendMessage(WM_COMMAND, kTopoCmdReady, 0);
        }
    }
    if (frame)
        if (CVeltranoView* view = frame->GetVeltranoView())
            view->ZoomExtents();
}

// ---- start assistant ----------------------------------------------------------

namespace {

// The assistant's two-choice question: 1 for the first choice.
int AskAssistant(CVeltranoApp* app, UINT text)
{
    CPrompt prompt(app->GetProductName() + CString(CLoadStr(IDS_ASSISTANT_TITLE)), nullptr, kQuestionSound, 0);
    return prompt.AskTwoChoices(CString(CLoadStr(text)), 1, L"");
}

// Runs the store-point dialog on the assistant point; the stored point is
// recorded in the raw file and the settings are saved. 1 when it stored.
int StoreAssistantPoint(CVeltranoApp* app)
{
    app->m_AssistantPnt.m_pPoint = nullptr;
    std::unique_ptr<CDlgEditPnts> dialog(new (std::nothrow) CDlgEditPnts);
    if (!dialog)
        return 0;
    if (dialog->StorePoint(&app->m_AssistantPnt, kStoreModeAssistant, nullptr, nullptr, L"") != 1)
        return 0;
    if (CTDSRaw* raw = app->GetZIRRaw())
        raw->WriteStorePoint(app->m_AssistantPnt);
    app->SaveProgramSettings();
    return 1;
}

void StartAssistantSetup(CVeltranoApp* app, int action)
{
    if (TraverseCtrl* traverse = app->GetTraverseCtrl()) {
        traverse->m_StartedByAssistant = 1;
        traverse->DoSetupAction(action, nullptr, nullptr, app->FindPoint(app->m_AssistantPnt.GetIdTxt()));
    }
}

// The occupation offer: store a point, then set up on it.
void RunOccupationOffer(CVeltranoApp* app)
{
    if (app->m_NoSetupPrompt)
        return;
    if (AskAssistant(app, IDS_ASK_STORE_POINT) != 1)
        return;
    if (!StoreAssistantPoint(app))
        return;
    if (AskAssistant(app, IDS_ASK_OCCUPY_POINT) == 1)
        StartAssistantSetup(app, kSetupOccupyAndBacksight);
}

} // namespace

void CVeltranoApp::RunStartAssistant()
{
    if (m_AssistantPage != 0)
        return;
    if (!IsTotalStationType())
        return;
    TraverseCtrl* traverse = GetTraverseCtrl();
    const int useAssistant = traverse ? traverse->GetUseAssistantOnOpen() : 0;
    if (useAssistant == 0 || m_SetupDone == 1) {
        RunOccupationOffer(this);
        return;
    }
    if (m_SetupDone != 0)
        return;

    // The menu page that fits the project: only with a point database.
    CVeltranoDoc* doc = GetProjDoc();
    CgPointsVL* points = doc ? doc->GetCgPoints() : nullptr;
    CCgPointDB* database = points && points->IsDatabaseOpen() ? points->GetDatabase() : nullptr;
    if (!database)
        return;
    int page = kPageNoPoints;
    if (database->RecCount() > 0) {
        COrientate* orientation = traverse ? traverse->GetOrientation() : nullptr;
        page = orientation && orientation->IsComplete(1) ? kPageOriented : kPageNotOriented;
    }
    m_AssistantPage = page;
    if (CMenuApp* menu = GetMenuApp()) {
        menu->ClearPages();
        menu->PushPage(page);
        menu->Resume();
    }
}

int CVeltranoApp::OfferOccupation()
{
    TraverseCtrl* traverse = GetTraverseCtrl();
    const int useAssistant = traverse ? traverse->GetUseAssistantOnOpen() : 0;
    if (useAssistant == 1 && m_SetupDone == 0)
        StoreAndOccupyPoint(kSetupOccupyAndBacksight);
    else if (useAssistant == 0)
        RunOccupationOffer(this);
    return 1;
}

int CVeltranoApp::StoreAndOccupyPoint(int action)
{
    if (m_NoSetupPrompt)
        return 1;
    if (StoreAssistantPoint(this)) {
        StartAssistantSetup(this, action);
    } else if (CMainFrame* frame = FindMainFrame()) {
        if (CT2DialogBar* bar = frame->GetT2Bar())
            bar->SetMeasureMode(kMeasureModeIdle);
    }
    return 1;
}

int CVeltranoApp::StartSetupWithoutPoints(int action)
{
    if (AskAssistant(this, IDS_ASK_STORE_POINT) == 1 && StoreAssistantPoint(this)) {
        if (TraverseCtrl* traverse = GetTraverseCtrl())
            traverse->DoSetupAction(action, nullptr, nullptr, FindPoint(m_AssistantPnt.GetIdTxt()));
    } else if (CMainFrame* frame = FindMainFrame()) {
        if (CT2DialogBar* bar = frame->GetT2Bar())
            bar->SetMeasureMode(kMeasureModeIdle);
    }
    return 1;
}

// ---- set-up prompts -------------------------------------------------------------

void CVeltranoApp::AskUseLastSetup()
{
    if (m_SetupDone == 1)
        return;
    m_SetupDone = 1;
    PromptUseLastSetup();
}

void CVeltranoApp::PromptUseLastSetup()
{
    CPrompt prompt(IDS_SETUP_TITLE, nullptr, kQuestionSound, 0);
    const int answer = prompt.AskTwoChoices(CString(CLoadStr(IDS_USE_LAST_SETUP)), 1,
                                            CString(CLoadStr(IDS_DO_NOT_ASK_AGAIN)));
    TraverseCtrl* traverse = GetTraverseCtrl();
    // The box reads "Do not ask again": ticked, the question is not asked
    // again, so the ask-again value becomes 0 (the same in the station set-up
    // check).
    if (prompt.GetCheckState() == BST_CHECKED && traverse)
        traverse->m_ShowUseLastSetup = 0;
    if (answer != 1) {
        if (traverse)
            traverse->GetOrientation()->Reset();
        if (CMainFrame* frame = FindMainFrame())
            if (CT2DialogBar* bar = frame->GetT2Bar())
                bar->SetMeasureMode(kMeasureModeIdle);
    }
}

void CVeltranoApp::AskResumeSetup()
{
    if (m_SetupDone == 1)
        return;
    m_SetupDone = 1;
    PromptResumeSetup();
}

void CVeltranoApp::PromptResumeSetup()
{
    CPrompt prompt(IDS_SETUP_TITLE, nullptr, kQuestionSound, 0);
    const int answer = prompt.AskTwoChoices(CString(CLoadStr(IDS_RESUME_SETUP)), 1, L"");
    NDCView* view = GetNDCView();
    CMainFrame* frame = FindMainFrame();
    CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
    if (answer == 1) {
        if (view)
            view->SetHudText(CLoadStr(IDS_RESUMING_SETUP), 0);
        if (bar)
            bar->SetMeasureMode(kMeasureModeResume);
    } else {
        if (view)
            view->SetHudText(L"", 0);
        if (bar)
            bar->RunMeasurementMode(kMeasurementModeStandard, L"");
    }
}
