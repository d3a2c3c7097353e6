// The settings page (1) and the coordinate transformation page (7) of the
// menu, and what their picks start.
#include "MenuApp.h"

#include "DlgAutomapList.h"
#include "G2.h"
#include "GPSPosition.h"
#include "KeyMapDlg.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "MenuServices.h"
#include "PageProjJob.h"
#include "Transform.h"
#include "TransformWorkflows.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewUpdateLock.h"

namespace {

enum : UINT {
    IDS_SETTINGS_TITLE = 20337,
    IDS_TRANSFORM_TITLE = 20412,
};
constexpr const wchar_t* kSettingsHelp = L"settings_menu.htm";
constexpr const wchar_t* kTransformHelp = L"transformation_setup.htm";

// Actions of the settings page.
enum : int {
    SET_PROGRAM = 0, SET_UNITS = 1, SET_COORDSYS = 3, SET_SHORTCUTS = 4, SET_JOB = 5, SET_LANGUAGE = 6,
    SET_GROUP_CODES = 7, SET_AUTOMAP = 9, SET_RESET = 10,
};
// Actions of the transformation page.
enum : int { LOC_SETTINGS = 0, LOC_CONTROL = 1, LOC_ADJUST = 2, LOC_LOAD = 3, LOC_RESET = 4 };

} // namespace

void CMenuApp::ShowSettingsPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CString(CLoadStr(IDS_SETTINGS_TITLE)), kSettingsHelp, 1, svc->MenuShortcuts());
    AddEntries(page, {{20404, 3049, 0, SET_PROGRAM},
                      {20402, 3050, 0, SET_UNITS},
                      {20483, 3052, 0, SET_COORDSYS},
                      {20414, 3053, 0, SET_SHORTCUTS},
                      {28961, 3556, 0, SET_LANGUAGE},
                      {16485, 380, 0, SET_AUTOMAP},
                      {16398, 381, 0, SET_GROUP_CODES},
                      {20406, 3054, 0, SET_JOB},
                      {16829, 589, 0, SET_RESET}});
    int done = 0;
    switch (RunStandardPage(page)) {
    case SET_PROGRAM:
        // The program settings dialog runs without a modal loop; it empties
        // the stack on OK and resumes the menu on Cancel.
        m_Running = 0;
        svc->OpenProgramSettings();
        return;
    case SET_COORDSYS: done = svc->RunCoordSysSelect(); break;
    case SET_UNITS: done = svc->RunUnitsDialog(); break;
    case SET_SHORTCUTS: done = svc->RunKeyMapEditor(); break;
    case SET_JOB: done = svc->RunJobInfo(); break;
    case SET_LANGUAGE: done = svc->RunLanguageChooser(); break;
    case SET_GROUP_CODES: done = svc->RunGroupCodeEditor(); break;
    case SET_AUTOMAP: done = svc->RunAutomapLibrary(); break;
    case SET_RESET: done = svc->RunSettingsReset(); break;
    default: return;
    }
    // A confirmed change returns to the map; a cancelled one keeps the page.
    if (done == 1)
        ClearPages();
}

void CMenuApp::ShowTransformPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    svc->SetupGnssCoordSys();
    CMenu1Dlg page;
    PreparePage(page, CString(CLoadStr(IDS_TRANSFORM_TITLE)), kTransformHelp, 0, svc->MenuShortcuts());
    // The page is rebuilt on every pass, so that the entries the
    // localisation allows appear as soon as it allows them.
    const int method = svc->LocalisationMethod();
    std::vector<Entry> entries = {{35605, 3467, 0, LOC_SETTINGS}};
    if (method == CTransform::METHOD_SIMILARITY && svc->LocalisationCalculate() == 1)
        entries.push_back({35606, 3464, 0, LOC_CONTROL});
    if (method != CTransform::METHOD_NONE && svc->LocalisationAllowsAdjustment() == 1)
        entries.push_back({35607, 3466, 0, LOC_ADJUST});
    entries.push_back({35608, 3465, 0, LOC_LOAD});
    entries.push_back({16578, 3467, 0, LOC_RESET});
    AddEntries(page, entries);
    switch (RunStandardPage(page)) {
    case LOC_SETTINGS: svc->RunLocalisationSettings(); break;
    case LOC_CONTROL:
        // The control-point dialog runs without a modal loop and resumes
        // the menu on this page when it closes.
        m_Suspend = 1;
        svc->ShowLocalisationControl();
        break;
    case LOC_ADJUST: svc->AdjustGnssPoints(); break;
    case LOC_LOAD: svc->LoadLocalisationFile(); break;
    case LOC_RESET: svc->ResetLocalisation(); break;
    default: break;
    }
}

// ---- What the pages start ---------------------------------------------------------------

void CMenuServices::OpenProgramSettings()
{
    Record(L"OpenProgramSettings");
    if (CVeltranoApp* app = App())
        app->ShowSettingsDlg(0);
}

int CMenuServices::RunUnitsDialog()
{
    Record(L"RunUnitsDialog");
    CVeltranoApp* app = App();
    return app ? app->ShowUnitsDialog() : 0;
}

int CMenuServices::RunCoordSysSelect()
{
    Record(L"RunCoordSysSelect");
    CVeltranoApp* app = App();
    return app ? app->SelectProjectCoordSys() : 0;
}

int CMenuServices::RunKeyMapEditor()
{
    Record(L"RunKeyMapEditor");
    CVeltranoApp* app = App();
    CKeyMapDlg* map = app ? app->GetKeyMap() : nullptr;
    return map && map->DoModal() == IDOK ? 1 : 0;
}

int CMenuServices::RunJobInfo()
{
    Record(L"RunJobInfo");
    CVeltranoApp* app = App();
    return app ? app->EditJobInfo() : 0;
}

int CMenuServices::RunLanguageChooser()
{
    Record(L"RunLanguageChooser");
    CVeltranoApp* app = App();
    return app ? app->ChooseLanguage() : 0;
}

int CMenuServices::RunGroupCodeEditor()
{
    Record(L"RunGroupCodeEditor");
    CVeltranoApp* app = App();
    return app ? app->EditGroupCodes() : 0;
}

int CMenuServices::RunAutomapLibrary()
{
    Record(L"RunAutomapLibrary");
    CVeltranoApp* app = App();
    return app ? app->ShowAutomapLibrary() : 0;
}

int CMenuServices::RunSettingsReset()
{
    Record(L"RunSettingsReset");
    CVeltranoApp* app = App();
    return app ? app->BackupSettingsFiles() : 0;
}

int CMenuServices::LocalisationMethod() const
{
    CVeltranoApp* app = App();
    const CTransform* loc = app ? app->GetTransform() : nullptr;
    return loc ? loc->GetMethod() : CTransform::METHOD_NONE;
}

int CMenuServices::LocalisationCalculate() const
{
    CVeltranoApp* app = App();
    const CTransform* loc = app ? app->GetTransform() : nullptr;
    return loc ? loc->GetSimilarity().Calculate : 0;
}

int CMenuServices::LocalisationAllowsAdjustment() const
{
    CVeltranoApp* app = App();
    const CTransform* loc = app ? app->GetTransform() : nullptr;
    return loc ? loc->m_AllowPointAdjustment : 0;
}

void CMenuServices::SetupGnssCoordSys()
{
    Record(L"SetupGnssCoordSys");
    CVeltranoApp* app = App();
    if (G2* g2 = app ? app->GetG2() : nullptr)
        g2->GetPosition()->SetupCoordinateSystem(1, 1);
}

namespace {

CTransform* AppTransform(CVeltranoApp* app)
{
    return app ? app->GetTransform() : nullptr;
}

} // namespace

void CMenuServices::RunLocalisationSettings()
{
    Record(L"RunLocalisationSettings");
    if (CTransform* loc = AppTransform(App()))
        CTransformWorkflows::Of(*loc).EditSettings();
}

void CMenuServices::ShowLocalisationControl()
{
    Record(L"ShowLocalisationControl");
    if (CTransform* loc = AppTransform(App()))
        CTransformWorkflows::Of(*loc).ShowControlDialog();
}

void CMenuServices::AdjustGnssPoints()
{
    Record(L"AdjustGnssPoints");
    if (CTransform* loc = AppTransform(App()))
        CTransformWorkflows::Of(*loc).AdjustGnssPoints();
}

void CMenuServices::LoadLocalisationFile()
{
    Record(L"LoadLocalisationFile");
    if (CTransform* loc = AppTransform(App()))
        loc->LoadLocFile();
}

void CMenuServices::ResetLocalisation()
{
    Record(L"ResetLocalisation");
    if (CTransform* loc = AppTransform(App()))
        loc->Reset(1, 1);
}

// ---- The application's settings commands ---------------------------------------------------

int CVeltranoApp::EditJobInfo()
{
    CPageProjJob page(nullptr);
    page.Init(GetJobInfo());
    if (page.DoModal() != IDOK)
        return 0;
    // The raw file records the job information as it is from now on.
    page.LogToRaw(GetJobInfo(), GetZIRRaw());
    page.Apply(GetJobInfo());
    if (CVeltranoDoc* doc = GetProjDoc())
        doc->WriteProjectIni();
    return 1;
}

int CVeltranoApp::ShowAutomapLibrary()
{
    // The program-settings menu's own list, preset with the topo bar's
    // description.
    CString description;
    GetTopoDescription(description);
    CDlgAutomapList list(nullptr);
    return list.PickCode(description) == 1 ? 1 : 0;
}
