// Everything a new project is created from, before it exists: its name and
// folder, its units, its coordinate system and vertical datum, its project
// files and its job information, together with the four dialogs that edit
// them (units page, coordinate-system dialog, project files dialog, job
// information page).
//
// Flow: construct; Init; the start page runs CNewProjNameDlg on the engine;
// the document creates the project (CVeltranoDoc::NewProject calls Commit);
// the application calls ApplyCoordSys; destroy.
#pragma once

#include "ProjectFiles.h"
#include "TscStat.h"
#include "WinCollections.h"
#include "WinString.h"

class CSurveyUtility;
class CPageSettingsMisc;
class CGeoSelectDlg;
class CPageProjJob;
class CProjFilesDlg;

class CNewProjEngine {
public:
    // Texts.
    enum : UINT {
        IDS_FOLDER_MISSING = 21539,
        IDS_NAME_EMPTY = 21537,
        IDS_NAME_NOT_ASCII = 21538,
        IDS_NAME_BAD_CHARS = 21531,
        IDS_NAME_EXISTS = 15923,
        IDS_NAME_TOO_LONG = 62928,
        IDS_TEMPLATE_MISSING_TITLE = 16192,
        IDS_TEMPLATE_MISSING = 16193,
        IDS_TEMPLATE_MISSING_ASK = 16194,
        IDS_TEMPLATE_MAKE = 62934,
        IDS_TEMPLATE_GO_ON = 62939,
        IDS_SUM_LENGTH_METRES = 15924,
        IDS_SUM_LENGTH_IFEET = 15925,
        IDS_SUM_LENGTH_USFEET = 15926,
        IDS_SUM_SCALE = 15927,
        IDS_SUM_DIRECTION_0 = 15928,
        IDS_SUM_DIRECTION_1 = 15929,
        IDS_SUM_DIRECTION_2 = 15930,
        IDS_SUM_SYSTEM = 15959,
        IDS_SUM_VDATUM = 15960,
        IDS_SUM_AUTOMAP = 15961,
        IDS_SUM_FEATURE = 15962,
        IDS_SUM_RAW = 15963,
        IDS_SUM_COPY_RAW = 16505,
        IDS_SUM_TEMPLATE = 16506,
        IDS_SUM_ENCRYPT = 16507,
        IDS_SUM_ENCRYPT_YES = 16508,
        IDS_SUM_ENCRYPT_NO = 16509,
    };

    CNewProjEngine();
    virtual ~CNewProjEngine();
    CNewProjEngine(const CNewProjEngine&) = delete;
    // Copies the values (units, job, recent list, system, vertical datum,
    // project files, projects folder); the dialogs are not copied.
    CNewProjEngine& operator=(const CNewProjEngine& other);

    // projectsFolder ends with a backslash. 0 with the message in error when
    // the folder is missing; 0 without a message when units is null.
    int Init(LPCTSTR projectsFolder, const CSurveyUtility* units, const TscStat* job, CString* error);

    void SetProjectName(LPCTSTR name);
    CString GetProjectName() const;
    CProjectFiles* GetProjectFiles() { return &m_ProjectFiles; }

    // 1 when the name can be used for a new project; error (may be null)
    // receives the reason otherwise.
    int ValidateName(LPCTSTR name, CString* error) const;
    // The longest project name (in bytes of UTF-8) whose files all fit the
    // file system of the projects folder.
    int LongestUsableName() const;
    // Checks the automap template of the new project. When it is missing,
    // offers to make it (the automap header line alone) or to go on without
    // a template; the project files step opens only when the template cannot
    // be made. 0 only without a project files dialog.
    int CheckProjectFiles();
    CString BuildSummary() const;

    void EditUnits();
    void EditCoordSys();
    void EditProjectFiles();
    void EditJobInfo();

    // Writes the new project's settings into the program and the document and
    // creates its settings file: the result of CVeltranoDoc::WriteProjectIni,
    // 0 when a part is missing.
    int Commit();
    void ApplyCoordSys();

    // Values.
    CSurveyUtility* GetUnits() { return m_pUnits; }
    TscStat* GetJob() { return &m_Job; }
    CStringArray* GetRecentSystems() { return &m_RecentSystems; }
    CString GetSystemKey() const { return m_strSystemKey; }
    void SetSystemKey(LPCTSTR key) { m_strSystemKey = key ? key : L""; }
    int GetVerticalDatumType() const { return m_nVertDatumType; }
    CString GetVerticalDatumName() const { return m_strVertDatumName; }
    void SetVerticalDatum(int type, LPCTSTR name)
    {
        m_nVertDatumType = type;
        m_strVertDatumName = name ? name : L"";
    }
    CString GetProjectsFolder() const { return m_strProjectsFolder; }

    // Dialogs (owned).
    CPageSettingsMisc* GetUnitsPage() { return m_pUnitsPage; }
    CGeoSelectDlg* GetGeoSelectDlg() { return m_pGeoDlg; }
    CPageProjJob* GetJobPage() { return m_pJobPage; }
    CProjFilesDlg* GetProjFilesDlg() { return m_pProjFilesDlg; }

private:
    CSurveyUtility* m_pUnits = nullptr;
    CStringArray m_RecentSystems;
    CString m_strSystemKey;
    int m_nVertDatumType = 0;
    CString m_strVertDatumName;
    TscStat m_Job;
    CProjectFiles m_ProjectFiles;
    CString m_strProjectsFolder;
    CPageSettingsMisc* m_pUnitsPage = nullptr;
    CGeoSelectDlg* m_pGeoDlg = nullptr;
    CPageProjJob* m_pJobPage = nullptr;
    CProjFilesDlg* m_pProjFilesDlg = nullptr;
};
