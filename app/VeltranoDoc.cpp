#include "VeltranoDoc.h"

#include "ConstInspManager.h"

#include "AutoLocator.h"
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "BackGndMgrDlg.h"
#include "BackgroundManager.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "AlignmentVL.h"
#include "DXFCollectionVL.h"
#include "ExportTemporaries.h"
#include "FeatureDB.h"
#include "Figures.h"
#include "CoordsServices.h"
#include "GeoCoordSys.h"
#include "GroupCodeEngine.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "NewProjEngine.h"
#include "PageRotTrans.h"
#include "ProjFilesDlg.h"
#include "Prompt.h"
#include "ScanParameters.h"
#include "SettingsXML.h"
#include "StakingListVL.h"
#include "Mesaform.h"
#include "StkManager.h"
#include "SurfaceMgrDlg.h"
#include "SurfacesVL.h"
#include "SvPnts.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "ViewUpdateLock.h"
#include "WinFile.h"

#include <vector>

IMPLEMENT_DYNCREATE(CVeltranoDoc, CVLBaseDoc)

namespace {

// Object flags of the project's point collection: drawn, selectable and
// listed (0xF008), and database-backed once its database is open (0x400).
constexpr unsigned kPointsObjectFlags = 0xF008;
constexpr unsigned kPointsDatabaseFlag = 0x400;
// Object flag of the "Point Database" surface.
constexpr unsigned kSurfaceObjectFlag = 0x8;
// The surface built from the project's point database.
constexpr const wchar_t* kPointDBSurfaceName = L"Point Database";
// Where the active alignment is drawn in the map scene, and the marker
// kinds that go with it.
constexpr const char* kAlignmentSegment = "workarea/alignment";
constexpr int kStationMarkers = 7;
constexpr int kOffsetMarkers = 8;
// Icons of a prompt's one full-width button.
constexpr UINT kPromptIcon = 594;
constexpr UINT kPromptIconDisabled = 628;
// Sound kind of the document's prompts.
constexpr int kPromptSound = 4;
// Raw file attachment modes: read every record only; recompute points
// keeping existing ones; recompute points replacing existing ones.
constexpr int kRawReadOnly = 1;
constexpr int kRawRecompute = 2;
constexpr int kRawRecomputeOverwrite = 3;

// One-button prompt with the title text and the message.
void TellUser(UINT titleId, const CString& message)
{
    CPrompt prompt(titleId, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), L"", kPromptIcon, kPromptIconDisabled);
}

CWnd* MainWindow()
{
    return AfxGetMainWnd();
}

void RepaintMainFrame(bool now)
{
    if (CWnd* wnd = MainWindow()) {
        wnd->Invalidate();
        if (now)
            wnd->UpdateWindow();
    }
}

// The folder part of a path up to (not including) its last backslash, and
// the name after it.
void SplitAtLastBackslash(const CString& path, CString& folder, CString& name)
{
    int pos = path.ReverseFind(L'\\');
    folder = pos >= 0 ? path.Left(pos) : CString();
    name = pos >= 0 ? path.Mid(pos + 1) : path;
}

CString WithoutTrailingBackslash(CString folder)
{
    while (folder.GetLength() > 1 && folder.Right(1) == L"\\")
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// Switches the main window's redrawing off for the guard's life and shows
// the wait cursor; both come back however the guarded work ends.
class LoadGuard {
public:
    LoadGuard()
    {
        if (CWnd* wnd = MainWindow())
            wnd->SendMessage(WM_SETREDRAW, FALSE, 0);
    }
    ~LoadGuard()
    {
        if (CWnd* wnd = MainWindow())
            wnd->SendMessage(WM_SETREDRAW, TRUE, 0);
    }
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;

private:
    ViewUpdateLock m_viewLock;   // map updates suspended
    CWaitCursor m_wait;
};

} // namespace

CVeltranoDoc::CVeltranoDoc() = default;

CVeltranoDoc::~CVeltranoDoc()
{
    delete m_pFigures;
    m_pFigures = nullptr;
    // m_ProjectFiles is a member; it goes with the object.
    delete m_pFeatDoc;
    m_pFeatDoc = nullptr;
    CVeltranoApp* app = GetVeltranoApp();
    if (app && m_pPnts && app->GetPnts() == m_pPnts) {
        // The application hands out this document's point store and figures.
        app->SetPnts(nullptr);
        app->SetFigures(nullptr);
    }
    delete m_pPnts;
    m_pPnts = nullptr;
    delete m_pLXDoc;
    m_pLXDoc = nullptr;
    m_pCgPoints = nullptr;
    m_pSurfaces = nullptr;
    if (app && app->GetPointDBSurface() == m_pPointDBSurface)
        app->SetPointDBSurface(nullptr);
    m_pPointDBSurface = nullptr;
    delete m_pDXFCollection;
    m_pDXFCollection = nullptr;
    if (m_pAutomapCollection)
        m_pAutomapCollection->CacheUnload();
    delete m_pAutomapCollection;
    m_pAutomapCollection = nullptr;
    delete m_pStakingList;
    m_pStakingList = nullptr;
    delete m_pBackgroundManager;
    m_pBackgroundManager = nullptr;
    delete m_pGroupCodeEngine;
    m_pGroupCodeEngine = nullptr;
    // Left by a close that did not run (the framework deletes the document
    // after DeleteContents, which frees these already).
    delete m_pFeatureDB;
    m_pFeatureDB = nullptr;
    delete m_pScanParameters;
    m_pScanParameters = nullptr;
}

// ---- Framework overrides ---------------------------------------------------------

// The next use of the inspection events reads the new project's events file.
void CVeltranoDoc::ReleaseInspectionEvents()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (ConstInspManager* manager = app ? app->GetConstInspManager() : nullptr)
        manager->ReleaseEvents();
}

BOOL CVeltranoDoc::OnOpenDocument(LPCTSTR path)
{
    if (!path || !*path)
        return FALSE;
    // A path whose last name cannot be a project folder is refused by the
    // project files and leaves the document as it was.
    if (!m_ProjectFiles.SetProjectFile(path))
        return FALSE;

    BOOL opened = FALSE;
    ReleaseInspectionEvents();
    if (ReadProjectIni(0)) {
        m_RawFileAtOpen = m_ProjectFiles.GetRawFile(1);
        CVeltranoApp* app = GetVeltranoApp();
        BOOL reviewed = TRUE;
        if (app && app->m_ReviewProjectFiles == 1)
            reviewed = RunProjectFilesDialog();
        if (reviewed && LoadProject()) {
            // The project is open even when writing its settings back fails;
            // the writer has told the user then.
            WriteProjectIni();
            opened = TRUE;
        }
    }
    if (!opened) {
        // A project that did not open must not stay half-open: the next
        // new-document step would otherwise write its settings file from
        // defaults over the one that could not be read.
        DeleteContents();
    }
    return opened;
}

BOOL CVeltranoDoc::OnNewDocument()
{
    if (!GetProjectFolder().IsEmpty())
        WriteProjectIni();
    ReleaseInspectionEvents();
    // The framework's step clears the document (DeleteContents).
    return CVLBaseDoc::OnNewDocument();
}

void CVeltranoDoc::OnCloseDocument()
{
    if (!GetProjectFolder().IsEmpty())
        WriteProjectIni();
    CVLBaseDoc::OnCloseDocument();
}

BOOL CVeltranoDoc::OnSaveDocument(LPCTSTR /*path*/)
{
    return TRUE;
}

void CVeltranoDoc::DeleteContents()
{
    CVeltranoApp* app = GetVeltranoApp();

    // 1. Averaging collections and setups of the points being dropped.
    if (app) {
        if (CCoordAv_CollectionManager* manager = app->GetCoordAvManager())
            manager->Clear();
        if (TraverseCtrl* traverse = app->GetTraverseCtrl())
            traverse->ForgetProjectPoints();
    }
    // Figures of the project are dropped (every change is already in their
    // table) and the table closed.
    if (m_pFigures) {
        m_pFigures->ClearFigures();
        m_pFigures->m_DB.DBClose();
    }
    if (app) {
        if (CBackGndMgrDlg* layers = app->GetBackgroundMgrDlg())
            layers->ClearLayers();
        if (CSurfaceMgrDlg* surfaceList = app->GetSurfaceMgrDlg())
            surfaceList->ClearTree();
    }

    // 2. Project files back to no project; no active surface.
    m_ProjectFiles.InitProjectFiles();
    m_RawFileAtOpen.Empty();
    if (app) {
        app->SetActiveSurface(nullptr);
        if (StkManager* stake = app->GetStakeManager())
            stake->m_SurfaceActive = 0;
        if (app->GetPointDBSurface() == m_pPointDBSurface)
            app->SetPointDBSurface(nullptr);
    }

    // 3. Feature list, scan parameters, auto-locator results, background manager.
    delete m_pFeatureDB;
    m_pFeatureDB = nullptr;
    delete m_pScanParameters;
    m_pScanParameters = nullptr;
    if (app)
        if (CAutoLocator* locator = app->GetAutoLocator())
            locator->ReleaseAll();
    delete m_pBackgroundManager;
    m_pBackgroundManager = nullptr;

    // 4. The LandXML document with the point collection and surfaces in it;
    // the parcels list and bar first let go of its parcels.
    if (app)
        if (CMainFrame* frame = app->FindMainFrame())
            frame->ForgetParcels();
    ResetLXDoc();

    // 5. The active alignment is forgotten and its drawing removed, and the
    // staking manager drops its current road and work road (alignments of
    // the model just freed); the next model's first alignment becomes the
    // current road as it loads.
    if (m_pActiveAlignment)
        SetActiveAlignment(nullptr);
    if (app)
        if (StkManager* stk = app->GetStakeManager())
            stk->OnProjectModelFreed();

    // 6. Picked object, automap collection, staking list, DXF collection.
    m_pPickedObject = nullptr;
    if (m_pAutomapCollection) {
        m_pAutomapCollection->CacheUnload();
        delete m_pAutomapCollection;
        m_pAutomapCollection = nullptr;
    }
    delete m_pStakingList;
    m_pStakingList = nullptr;
    delete m_pDXFCollection;
    m_pDXFCollection = nullptr;

    // 8. Group code engine.
    delete m_pGroupCodeEngine;
    m_pGroupCodeEngine = nullptr;
    CVLBaseDoc::DeleteContents();
}

// ---- Project operations ------------------------------------------------------------

BOOL CVeltranoDoc::NewProject(CNewProjEngine* engine)
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!engine || !app)
        return FALSE;
    if (TscStat* job = app->GetJobInfo())
        job->InitStatus();

    // What this attempt makes is removed again when a step fails: the whole
    // folder when it made the folder, else the project's files it made.
    CString folder;
    const bool folderExisted = engine->GetProjectFiles()->IsProjectFolderExist(&folder) == 1;
    const CString name = engine->GetProjectName();
    std::vector<CString> made;
    for (const wchar_t* ending : {L".ini", L".dbf", L".raw", L"_automap.csv"}) {
        const CString file = engine->GetProjectFiles()->MakePathName(ending);
        if (!file.IsEmpty() && !vl::file::Exists(file))
            made.push_back(file);
    }
    const auto fail = [&](UINT reasonId) {
        DeleteContents();
        if (CTDSRaw* raw = app->GetZIRRaw())
            raw->DetachFile();
        if (!folderExisted)
            vl::file::DeleteTree(folder);
        else
            for (const CString& file : made)
                if (vl::file::Exists(file))
                    DeleteFile(file);
        CString message;
        message.Format(CLoadStr(IDS_NEWPROJ_NOT_CREATED), static_cast<LPCTSTR>(name),
                       static_cast<LPCTSTR>(CString(CLoadStr(reasonId))));
        TellUser(IDS_NEWPROJ_FAILED_TITLE, message);
        return FALSE;
    };

    CString error;
    if (!engine->GetProjectFiles()->CreateProjectDirectory(error)) {
        TellUser(IDS_NEWPROJ_FAILED_TITLE, error);
        return FALSE;
    }

    if (CGroupCodeEngine* defaults = app->GetSettingsXML() ? app->GetSettingsXML()->GetGroupCodeEngine() : nullptr)
        *GetGroupCodeEngine() = *defaults;

    // Commit hands the engine's project files to the document and writes the
    // new settings file.
    if (!engine->Commit())
        return fail(IDS_NEWPROJ_INI_FAILED);
    if (GetProjectFolder().IsEmpty())
        SetProjectFiles(engine->GetProjectFiles());

    m_RawFileAtOpen = m_ProjectFiles.GetRawFile(1);
    if (!LoadProject())
        return fail(IDS_NEWPROJ_FILES_FAILED);
    // The load goes on past files it cannot make; a new project needs them all.
    for (const CString& file : {m_ProjectFiles.GetRawFile(1), m_ProjectFiles.GetAutomapFile(1)})
        if (!file.IsEmpty() && !CProjectFiles::IsFileExist(file))
            return fail(IDS_NEWPROJ_FILES_FAILED);
    return TRUE;
}

BOOL CVeltranoDoc::LoadProject()
{
    if (GetProjectFolder().IsEmpty())
        return FALSE;
    // Map updates, the main window's painting and the wait cursor come back
    // however the load ends.
    LoadGuard guard;
    return LoadProjectSteps();
}

BOOL CVeltranoDoc::LoadProjectSteps()
{
    CVeltranoApp* app = GetVeltranoApp();
    const CString name = GetProjectName();
    // Copies held for a restore belong to the project they came from.
    if (CPageRotTrans* page = app ? app->FindRotTransPage() : nullptr)
        page->ClearHeldPoints();

    // 1. The LandXML document's map segment tree.
    CreateLXDoc();
    m_pLXDoc->BuildSegmentTree(0, false);

    // 2. Surfaces: the surface library forgets the last project's surfaces
    // and the manager's tree starts again.
    dfClearManager();
    if (app)
        if (CSurfaceMgrDlg* surfaceList = app->GetSurfaceMgrDlg())
            surfaceList->ClearTreeFilled();
    BuildSurfaceCollection();

    // 3. The point collection, named after the project, in the LandXML
    // document; the point store works on it from now on.
    Code4* codebase = app ? app->GetCodebase() : nullptr;
    m_pCgPoints = m_pLXDoc->AdoptPoints(new CgPointsVL(m_pLXDoc, codebase));
    m_pCgPoints->SetName(name);
    m_pLXDoc->SetUserXmlPath(m_ProjectFiles.MakePathName(LXDocVL::kUserXmlSuffix));
    // LandXML saves into the project folder (the project's own file, its
    // backup and exports) and the other exports and saves there that failed
    // or were killed may have left their temporary files.
    {
        const CString userXml = m_pLXDoc->GetUserXmlPath();
        const int slash = userXml.ReverseFind(L'\\');
        const CString folder = slash > 0 ? userXml.Left(slash) : CString();
        if (!folder.IsEmpty()) {
            vl::file::RemoveStaleTemporariesOfType(folder, L".xml");
            vl::file::RemoveStaleTemporariesOfType(folder, L".xml.bak");
            vl::io::RemoveExportTemporaries(folder);
        }
    }
    m_pCgPoints->CreateSegment(name);
    m_pCgPoints->setCache();
    m_pCgPoints->OrState(kPointsObjectFlags);
    m_pCgPoints->setVisible(true);
    GetPnts()->SetCollection(m_pCgPoints);
    GetPnts()->ClearUndoHistory();
    if (app) {
        app->SetPnts(GetPnts());
        app->SetFigures(GetFigures());
    }

    // 4. Automap file: the template replaces it when the project asks so;
    // otherwise (or when that copy fails) a missing file is made with the
    // header line alone.
    const CString automap = m_ProjectFiles.GetAutomapFile(1);
    BOOL copied = FALSE;
    if (m_ProjectFiles.GetUseTemplateFlag() == 1)
        copied = CopyAutomapTemplate();
    if (!copied && !CProjectFiles::IsFileExist(automap))
        CEdFcfDoc::CreateHeaderFile(automap);

    // 5. The template is the program's default automap library.
    if (app) {
        app->SetDefaultAutomapPath(m_ProjectFiles.GetAutomapTemplateFile(1));
        app->SaveProgramSettings();
    }

    // 6. Feature codes of the automap file.
    CEdFcfDoc* featDoc = GetFeatDoc();
    featDoc->SetAutomapSource([this] { return GetAutomapCollection(); });
    featDoc->LoadFile(automap);

    // 7. Feature list: a named list that is missing is dropped from the
    // project; one that cannot be read is dropped until the next load.
    m_FeatureListLoaded = 0;
    CString featureFile = m_ProjectFiles.GetFeatureFile(1);
    if (!featureFile.IsEmpty() && !CProjectFiles::IsFileExist(featureFile)) {
        m_ProjectFiles.SetFeatureFile(L"");
        featureFile.Empty();
    }
    if (!featureFile.IsEmpty()) {
        delete m_pFeatureDB;
        m_pFeatureDB = new CFeatureDB;
        if (!m_pFeatureDB->LoadFeatures(featureFile, 1)) {
            delete m_pFeatureDB;
            m_pFeatureDB = nullptr;
        } else {
            m_pFeatureDB->LoadFeatures(featureFile, 0);
            m_pFeatureDB->SetProjectFolder(GetProjectFolder());
            m_pFeatureDB->SetListLoaded(1);
            m_FeatureListLoaded = 1;
        }
    }

    // 8. Point database: opened, upgraded or created; the collection tells
    // the user when it fails.
    if (!m_pCgPoints->OpenDatabase(m_ProjectFiles.MakePathName(L".dbf")))
        return FALSE;

    // 9. Points.
    m_pCgPoints->OrState(kPointsDatabaseFlag);
    m_pCgPoints->LoadPoints();
    RepaintMainFrame(false);

    // 10. Figures: the table beside the point database is opened (made or
    // upgraded) and its figures loaded against the points; a table that
    // fails is reported and the project opens without figures.
    GetFigures()->LoadFiguresTable(GetPnts(), m_ProjectFiles.MakePathName(L".dbf"));
    RepaintMainFrame(true);

    // 11. The LandXML project element, named after the project.
    if (m_pLXDoc->GetProjectCount() == 0)
        m_pLXDoc->AddProject(name);
    m_pLXDoc->SetProjectName(0, name);

    // 12. Localisation of the project: reset, then the job's ".loc" file.
    if (app && app->GetTransform()) {
        app->GetTransform()->Reset(0, 0);
        app->GetTransform()->ReadLocFile(m_ProjectFiles.MakePathName(L".loc"));
    }

    // 15. Raw file.
    OpenRawFile();

    // 17.
    RepaintMainFrame(false);

    // 18. Coordinate system.
    CheckProjectCoordSys();

    // 19. Layers and code groups of the settings file, into an emptied
    // layer list.
    if (app)
        if (CBackGndMgrDlg* layers = app->GetBackgroundMgrDlg())
            layers->ClearLayers();
    ReadProjectIni(1);

    // 20. Map view marks.
    RepaintMainFrame(false);
    if (app)
        if (NDCView* view = app->GetNDCView())
            view->ClearArrow();
    return TRUE;
}

BOOL CVeltranoDoc::CopyAutomapTemplate()
{
    const CString source = m_ProjectFiles.GetAutomapTemplateFile(1);
    const CString target = m_ProjectFiles.GetAutomapFile(1);
    if (source.IsEmpty() || target.IsEmpty())
        return FALSE;
    return CopyFile(source, target, FALSE);
}

void CVeltranoDoc::CheckProjectCoordSys()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return;
    CString key = app->GetProjectCoordSysKey();
    const bool projectKey = !key.IsEmpty();
    if (key.IsEmpty())
        key = app->GetDefaultCoordSys();
    const auto defined = [&key] {
        CGeoCoordSys system;
        system.SetKeyName(key);
        return system.IsDefined() != 0;
    };
    // The recent list may still name a system the dictionaries lost (a
    // deleted user system): the dictionaries decide, not the list.
    CStringArray* recent = app->GetCoordSysList();
    if (defined()) {
        for (INT_PTR i = 0; i < recent->GetSize(); ++i)
            if (recent->GetAt(i) == key)
                return;
        recent->Add(key);
        return;
    }
    CString message = CLoadStr(IDS_COORDSYS_TEXT1);
    message += key;
    message += CLoadStr(IDS_COORDSYS_TEXT2);
    message += CLoadStr(IDS_COORDSYS_TEXT3);
    message += app->GetProgramDir();
    message += L"\\mapping\\BackupUserCoordSys.csmap?";
    CPrompt prompt(IDS_COORDSYS_TITLE, nullptr, kPromptSound, 0);
    if (prompt.AskTwoChoices(message, 1, CString()) == 1)
        RestoreUserCoordSys();
    if (!projectKey || defined())
        return;
    // Still missing: the surveyor chooses the project's system now; until
    // one is chosen no position is converted in another system.
    CString missing;
    missing.Format(CString(CLoadStr(IDS_PROJECT_SYSTEM_MISSING)), key.GetString());
    CoordsServices::Get().SelectCoordinateSystem(missing, key, app->m_DatumVertType, app->GetVerticalDatumName());
}

int CVeltranoDoc::RestoreUserCoordSys()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->ImportUserCoordSys() : 0;
}

BOOL CVeltranoDoc::RunProjectFilesDialog()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (app && app->m_bUnattended)
        return TRUE;

    CProjFilesDlg dlg;
    dlg.SetFrom(&m_ProjectFiles, 0);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    dlg.ApplyTo(&m_ProjectFiles);
    if (app)
        app->SaveProgramSettings();

    if (m_ProjectFiles.GetUseTemplateFlag() == 1)
        CopyAutomapTemplate();

    if (m_ProjectFiles.IsCopyRawFile() && app && app->GetZIRRaw()) {
        CTDSRaw* raw = app->GetZIRRaw();
        const CString target = m_ProjectFiles.GetRawFile(1);
        raw->Close();
        if (CopyFile(m_ProjectFiles.GetCopyRawFile(1), target, FALSE))
            raw->Open(1);
        raw->SetFile(target, kRawRecompute);
        if (CMainFrame* frame = app->GetMainFrame())
            if (CT2DialogBar* bar = frame->GetT2Bar())
                bar->InitForInstrument();
    }
    return TRUE;
}

BOOL CVeltranoDoc::OpenRawFile()
{
    ViewUpdateLock lock;
    CVeltranoApp* app = GetVeltranoApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw || GetProjectFolder().IsEmpty())
        return FALSE;

    if (m_ProjectFiles.IsCopyRawFile() == 1) {
        // A raw file from elsewhere is copied into the project once, under
        // its own name; a file of that name already there is kept.
        CString folder, fileName;
        SplitAtLastBackslash(m_ProjectFiles.GetCopyRawFile(1), folder, fileName);
        const CString projectFolder = WithoutTrailingBackslash(GetProjectFolder());
        if (folder.CompareNoCase(projectFolder) != 0 && CProjectFiles::IsBareName(fileName)) {
            CopyFile(m_ProjectFiles.GetCopyRawFile(1), GetProjectFolder() + fileName, TRUE);
            if (m_ProjectFiles.SetRawFile(fileName)) {
                // The copy is now the project's raw file; it is not copied again.
                m_ProjectFiles.SetCopyRawFile(L"");
                WriteProjectIni();
            }
        }
    } else {
        // The raw file was changed after the project was opened: the one it
        // had then is attached once more so that its records are read.
        const CString current = m_ProjectFiles.GetRawFile(1);
        if (!m_RawFileAtOpen.IsEmpty() && current.CompareNoCase(m_RawFileAtOpen) != 0 &&
            CProjectFiles::IsFileExist(m_RawFileAtOpen)) {
            if (!raw->SetFile(m_RawFileAtOpen, kRawReadOnly)) {
                CString message;
                message.Format(L"%s%s.", static_cast<LPCTSTR>(CLoadStr(IDS_RAW_ATTACH_TEXT)),
                               static_cast<LPCTSTR>(m_RawFileAtOpen));
                TellUser(IDS_RAW_ATTACH_TITLE, message);
                return FALSE;
            }
        }
    }

    int mode = kRawReadOnly;
    if (m_ProjectFiles.GetRawCalculate() == 1)
        mode = m_ProjectFiles.GetRawOverwrite() == 1 ? kRawRecomputeOverwrite : kRawRecompute;
    const int attached = raw->SetFile(m_ProjectFiles.GetRawFile(1), mode);
    if (CMainFrame* frame = app->GetMainFrame())
        if (CT2DialogBar* bar = frame->GetT2Bar())
            bar->InitForInstrument();
    return attached ? TRUE : FALSE;
}

void CVeltranoDoc::BuildSurfaceCollection()
{
    CreateLXDoc();
    const CString collectionName = CLoadStr(IDS_SURFACES_NAME);
    auto* surfaces = new SurfacesVL;
    surfaces->SetName(collectionName);
    m_pSurfaces = m_pLXDoc->AdoptSurfaces(collectionName, surfaces);

    auto* surface = new SurfaceVL(m_pSurfaces);
    surface->SetName(kPointDBSurfaceName);
    surface->OrFlags(kSurfaceObjectFlag);
    surface->SetVisible(1);
    surface->SetSourceKind(SurfaceVL::SOURCE_POINT_DATABASE);
    m_pPointDBSurface = m_pSurfaces->Adopt(surface);

    if (CVeltranoApp* app = GetVeltranoApp())
        app->SetPointDBSurface(m_pPointDBSurface);
}

// ---- Accessors ---------------------------------------------------------------------

CString CVeltranoDoc::GetProjectFolder()
{
    return m_ProjectFiles.GetProjectFile(1);
}

CString CVeltranoDoc::GetProjectName()
{
    return m_ProjectFiles.GetProjectFile(0);
}

int CVeltranoDoc::IsProjectOpen()
{
    return GetProjectFolder().IsEmpty() ? 0 : 1;
}

CString CVeltranoDoc::GetUserXmlPath(int full)
{
    CString path = GetProjectName() + L"_User.xml";
    return full == 1 ? GetProjectFolder() + path : path;
}

CView* CVeltranoDoc::GetFirstView()
{
    POSITION pos = GetFirstViewPosition();
    return pos ? GetNextView(pos) : nullptr;
}

void CVeltranoDoc::SetProjectFiles(const CProjectFiles* files)
{
    if (files)
        m_ProjectFiles = *files;
}

CEdFcfDoc* CVeltranoDoc::GetFeatDoc()
{
    if (!m_pFeatDoc)
        m_pFeatDoc = new CEdFcfDoc;
    return m_pFeatDoc;
}

CFigures* CVeltranoDoc::GetFigures()
{
    if (!m_pFigures)
        m_pFigures = new CFigures;
    return m_pFigures;
}

CSvPnts* CVeltranoDoc::GetPnts()
{
    if (!m_pPnts)
        m_pPnts = new CSvPnts;
    return m_pPnts;
}

void CVeltranoDoc::CreateLXDoc()
{
    if (m_pLXDoc)
        return;
    m_pLXDoc = new LXDocVL;
    m_pLXDoc->BuildSegmentTree(0, false);
}

void CVeltranoDoc::ResetLXDoc()
{
    if (m_pPnts)
        m_pPnts->SetCollection(nullptr);
    // The new document is made before the old one goes, so that the two are
    // never at the same address (holders of the old one can tell).
    LXDocVL* old = m_pLXDoc;
    m_pLXDoc = nullptr;
    m_pCgPoints = nullptr;
    m_pSurfaces = nullptr;
    m_pPointDBSurface = nullptr;
    CreateLXDoc();
    delete old;
}

CScanParameters* CVeltranoDoc::GetScanParameters()
{
    if (!m_pScanParameters)
        m_pScanParameters = new CScanParameters;
    return m_pScanParameters;
}

AutomapCollectionVL* CVeltranoDoc::GetAutomapCollection()
{
    if (!m_pAutomapCollection) {
        m_pAutomapCollection = new AutomapCollectionVL;
        m_pAutomapCollection->CacheUnload();
    }
    return m_pAutomapCollection;
}

StakingListVL* CVeltranoDoc::GetStakingList()
{
    if (!m_pStakingList)
        m_pStakingList = new StakingListVL(GetCgPoints());
    return m_pStakingList;
}

DXFCollectionVL* CVeltranoDoc::GetDXFCollection()
{
    if (!m_pDXFCollection) {
        m_pDXFCollection = new DXFCollectionVL;
        m_pDXFCollection->setCache();
    }
    return m_pDXFCollection;
}

CBackgroundManager* CVeltranoDoc::GetBackgroundManager()
{
    if (!m_pBackgroundManager)
        m_pBackgroundManager = new CBackgroundManager;
    return m_pBackgroundManager;
}

CGroupCodeEngine* CVeltranoDoc::GetGroupCodeEngine()
{
    if (!m_pGroupCodeEngine)
        m_pGroupCodeEngine = new CGroupCodeEngine;
    return m_pGroupCodeEngine;
}

AlignmentVL* CVeltranoDoc::SetActiveAlignment(AlignmentVL* alignment)
{
    AlignmentVL* previous = m_pActiveAlignment;
    if (!previous && !alignment)
        return nullptr;
    m_pActiveAlignment = alignment;
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return previous;
    NDCModel* model = app->GetNDCModel();
    if (!alignment && model) {
        // The cleared alignment's drawing and its station marks go.
        if (HSegment* segment = model->GetModelSegment()->Find(kAlignmentSegment)) {
            segment->Flush();
            segment->SetUserValue(nullptr);
        }
        model->ClearMarkers(kStationMarkers);
        model->ClearMarkers(kOffsetMarkers);
    }
    // The new one is drawn into the work area's highlight with its markers.
    if (alignment && model)
        alignment->Draw(1);
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
    if (app->m_pMainWnd)
        if (CMainFrame* frame = app->GetMainFrame())
            if (CObservationToolbar* bar = frame->GetObservationBar())
                bar->SetAlignmentActive(alignment ? 1 : 0);
    return previous;
}
