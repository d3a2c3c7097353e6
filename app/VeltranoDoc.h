// The project document: the program's one document, made by the framework's
// new-document command at start-up together with the main frame and the map
// view. It stands for the open project: it opens a project by its path (the
// projects folder followed by the project name), creates one from a filled
// new-project engine, writes the project settings file when the project is
// left and clears every project object when it closes.
//
// Between open and close it owns the project's objects; most are made on
// first use by their getters and deleted by DeleteContents, so the next use
// makes fresh ones for the next project. Its CProjectFiles lives for the
// whole run and is reset at close.
#pragma once

#include "ProjectFiles.h"
#include "VLBaseDoc.h"
#include "WinCollections.h"
#include "WinString.h"

class AlignmentVL;
class AutomapCollectionVL;
class CBackgroundManager;
class CEdFcfDoc;
class CFeatureDB;
class CFigures;
class CGroupCodeEngine;
class CNewProjEngine;
class CScanParameters;
class CSvPnts;
class CgPointsVL;
class DXFCollectionVL;
class LXDocVL;
class Object;
class StakingListVL;
class SurfaceVL;
class SurfacesVL;
class CView;

class CVeltranoDoc : public CVLBaseDoc {
    DECLARE_DYNCREATE(CVeltranoDoc)
public:
    // Texts of the document's prompts.
    enum : UINT {
        IDS_NEWPROJ_FAILED_TITLE = 22109,   // project folder not created
        IDS_NEWPROJ_NOT_CREATED = 62929,    // a later step of creating the project failed
        IDS_NEWPROJ_INI_FAILED = 62937,
        IDS_NEWPROJ_FILES_FAILED = 62938,
        IDS_RAW_ATTACH_TITLE = 22119,       // raw file at open not re-attached
        IDS_RAW_ATTACH_TEXT = 22120,
        IDS_COORDSYS_TITLE = 15401,         // project coordinate system unknown
        IDS_COORDSYS_TEXT1 = 15404,
        IDS_COORDSYS_TEXT2 = 15405,
        IDS_COORDSYS_TEXT3 = 15403,
        IDS_PROJECT_SYSTEM_MISSING = 62467,   // %s the key
        IDS_SURFACES_NAME = 16288,          // name of the project's surface collection
    };

    CVeltranoDoc();
    ~CVeltranoDoc() override;

    // ---- Framework overrides ----
    // Opens the project at the path (projects folder + project name, no
    // trailing backslash): reads its settings file, lets the user review its
    // files when the application asks for it, loads it and writes the
    // settings back. FALSE when any step fails (an empty path fails at once).
    BOOL OnOpenDocument(LPCTSTR path) override;
    // The inspection events of the project before are let go.
    void ReleaseInspectionEvents();
    // Writes the settings of the project being left, then clears the document.
    BOOL OnNewDocument() override;
    // Writes the settings of the open project, then closes the document.
    void OnCloseDocument() override;
    // Clears every project object; the project files are reset.
    void DeleteContents() override;
    // Nothing to save: the project data lives in its databases, its raw file
    // and its settings file, each written as it changes. Always TRUE.
    BOOL OnSaveDocument(LPCTSTR path) override;

    // ---- Project operations ----
    // Creates and loads the project the engine describes (right after the
    // framework made a new, empty document).
    BOOL NewProject(CNewProjEngine* engine);
    // Builds the open project's objects.
    BOOL LoadProject();
    // Shows the project files dialog for the open project and applies it:
    // TRUE when accepted (or skipped in an unattended run), FALSE when cancelled.
    BOOL RunProjectFilesDialog();
    // Attaches the project's raw file to the application's raw writer.
    BOOL OpenRawFile();
    // Makes the surface collection with the "Point Database" surface.
    void BuildSurfaceCollection();

    // ---- Accessors ----
    // The project folder with its trailing backslash; empty without a project.
    CString GetProjectFolder();
    // The project name (window title, file names); empty without a project.
    CString GetProjectName() override;
    // 1 while a project is open.
    int IsProjectOpen() override;
    // The project name followed by "_User.xml"; full 1: the project folder in front.
    CString GetUserXmlPath(int full);
    // The document's first view (the map view) or null.
    CView* GetFirstView();
    // Copies the files into the document's own; nothing for null.
    void SetProjectFiles(const CProjectFiles* files);
    CProjectFiles* GetProjectFiles() { return &m_ProjectFiles; }
    // Full path of the raw file as named when the project was opened or created.
    CString GetRawFileAtOpen() const { return m_RawFileAtOpen; }

    // Project objects, made on first use (the point collection: null before
    // a project is loaded).
    CgPointsVL* GetCgPoints() override { return m_pCgPoints; }
    CEdFcfDoc* GetFeatDoc() override;
    CFigures* GetFigures() override;
    CSvPnts* GetPnts() override;
    void CreateLXDoc() override;
    // Deletes the LandXML document (with the point collection and the
    // surfaces in it) and makes a fresh one.
    void ResetLXDoc();
    LXDocVL* GetLXDoc() { return m_pLXDoc; }
    CFeatureDB* GetFeatureDB() { return m_pFeatureDB; }
    // 1 after the project's feature list was loaded.
    // TEMPORARY: kept here until the application holds the program-wide flag.
    int IsFeatureListLoaded() const { return m_FeatureListLoaded; }
    CScanParameters* GetScanParameters();
    AutomapCollectionVL* GetAutomapCollection();
    StakingListVL* GetStakingList();
    DXFCollectionVL* GetDXFCollection();
    CBackgroundManager* GetBackgroundManager();
    CGroupCodeEngine* GetGroupCodeEngine();
    SurfacesVL* GetSurfaces() { return m_pSurfaces; }
    SurfaceVL* GetPointDBSurface() { return m_pPointDBSurface; }

    // The previous active alignment (not owned).
    AlignmentVL* SetActiveAlignment(AlignmentVL* alignment);
    AlignmentVL* GetActiveAlignment() { return m_pActiveAlignment; }
    void SetPickedObject(Object* object) { m_pPickedObject = object; }
    Object* GetPickedObject() { return m_pPickedObject; }

    // ---- Project settings file (ProjectIni.cpp) ----
    // part 0: the groups "FILES", "JOB" and "SETTINGS"; 1: the layers and
    // the code groups. FALSE (after telling the user) when unreadable.
    BOOL ReadProjectIni(int part);
    // Writes the whole settings file of the open project.
    BOOL WriteProjectIni();
    // ---- end ----

private:
    // Runs the steps of LoadProject between the redraw switch-off and -on.
    BOOL LoadProjectSteps();
    // Copies the automap template over the automap file (replacing it).
    BOOL CopyAutomapTemplate();
    // Checks the project's coordinate system against the recent list and the
    // dictionary; offers to restore the user systems when it is unknown.
    void CheckProjectCoordSys();
    // Restores the user coordinate systems from their backup (the
    // application's import); 1 when it ran.
    virtual int RestoreUserCoordSys();

    CFeatureDB* m_pFeatureDB = nullptr;
    int m_FeatureListLoaded = 0;
    CString m_RawFileAtOpen;
    CProjectFiles m_ProjectFiles;
    CScanParameters* m_pScanParameters = nullptr;
    AlignmentVL* m_pActiveAlignment = nullptr;
    Object* m_pPickedObject = nullptr;
    AutomapCollectionVL* m_pAutomapCollection = nullptr;
    StakingListVL* m_pStakingList = nullptr;
    DXFCollectionVL* m_pDXFCollection = nullptr;
    CgPointsVL* m_pCgPoints = nullptr;
    SurfaceVL* m_pPointDBSurface = nullptr;
    SurfacesVL* m_pSurfaces = nullptr;
    CBackgroundManager* m_pBackgroundManager = nullptr;
    CGroupCodeEngine* m_pGroupCodeEngine = nullptr;
};
