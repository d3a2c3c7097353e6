// The start page: the project manager shown at start-up and whenever the user
// asks for a project. It lists the projects of the data folder (a project is
// a sub-folder that holds "<name>\<name>.ini") with the date each settings
// file last changed, and lets the user open one (directly or through the
// project files dialog), create one, delete one, or point the page at
// another data folder. The caller sets the data folder and the remembered
// project, runs the page and reads the folder, the chosen name and the
// project path afterwards; it opens or creates the project itself.
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CImageList;
class CNewProjEngine;

class CDlgStart : public CKWDialog {
public:
    enum : UINT { IDD = 223 };
    // Controls of template 223.
    enum : UINT {
        IDC_ADMIN_LOCK = 1151,
        IDC_PROJECT_FILES = 2896,
        IDC_NEW_PROJECT = 2807,
        IDC_FOLDER = 2806,
        IDC_PROJECT_LIST = 1150,
    };
    // End codes of Run besides the base's cancel: the framework's new and
    // open commands.
    enum : int { RESULT_NEW = 57600, RESULT_OPEN = 57601 };
    // Run modes: 1 opens the remembered project without showing the page.
    enum : int { MODE_SHOW = 0, MODE_OPEN_REMEMBERED = 1 };
    // List columns.
    enum : int { COL_ICON = 0, COL_NAME = 1, COL_DATE = 2 };
    // Sort columns.
    enum : int { SORT_BY_NAME = 1, SORT_BY_DATE = 2 };

    explicit CDlgStart(CWnd* parent = nullptr);
    ~CDlgStart() override;

    // Stores the engine (not owned; may be null). Mode 1: the project path
    // becomes data folder + remembered name + "\" and the result is 57601
    // without showing anything. Otherwise the page runs modally and the
    // result is 57600 (new), 57601 (open) or the base's cancel code.
    virtual int Run(CNewProjEngine* engine, int mode);

    // Data folder searched for projects; it ends with "\" (a folder given
    // without one gets it, since names are joined to it directly).
    void SetFolder(LPCTSTR folder);
    CString GetFolder() const { return m_DataFolder; }
    // The project to preselect; after Run the chosen project.
    void SetProjectName(LPCTSTR name) { m_RememberedProject = name ? name : L""; }
    CString GetProjectName() const { return m_RememberedProject; }
    // After Run: data folder, project name and "\".
    CString GetProjectPath() const { return m_ProjectPath; }
    // The same accessors under the names the start-up flow uses.
    void SetDataFolder(LPCTSTR folder) { SetFolder(folder); }
    CString GetDataFolder() const { return GetFolder(); }
    void SetRecentProject(LPCTSTR name) { SetProjectName(name); }
    CString GetRecentProject() const { return GetProjectName(); }

    // ---- Operations of the page (public for the tests' sake) ----
    // Empties and fills the list from the data folder; asks to choose another
    // folder when it does not exist.
    void RefreshList();
    // -1 keeps the column and direction; another column sorts ascending; the
    // current column again reverses the direction.
    void SortList(int column);
    // Opens the selected project; throughFiles 1 runs the project files
    // dialog first.
    void OpenSelected(int throughFiles);
    void OnNewProject();
    void DeleteSelectedProject();
    void OnChangeFolder();
    // Deletes the folder with everything in it; links are removed, never
    // followed. 1 on success.
    static int DeleteFolderTree(LPCTSTR path);
    // 1 when the sub-folder name of the data folder is a project the page
    // may list or delete: not "." or "..", no path separators, and it holds
    // its own settings file "<name>.ini".
    static int IsProjectFolder(LPCTSTR dataFolder, LPCTSTR name);
    // Date key yyyymmddhhmm of a local time.
    static LPARAM MakeDateKey(const SYSTEMTIME& time);

    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortAscending() const { return m_nSortAscending; }
    CString GetSelectedProject() const { return m_SelectedProject; }
    CGridCtrl& GetList() { return m_List; }
    // Row of a project name in the list, -1 when it is not listed.
    int FindRow(LPCTSTR name) const;
    // Selects a list row (columns 1 and 2) as a tap would.
    void SelectRow(int row);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void Layout();
    void SelectRemembered();
    void EnableOpenButtons(BOOL enable);
    int SelectedRow() const;
    // Single-button prompt with the page's title.
    void Tell(LPCTSTR text);

    CBtn m_btnAdminLock;
    CBtn m_btnProjectFiles;
    CBtn m_btnNewProject;
    CBtn m_btnFolder;
    int m_nSortColumn = SORT_BY_DATE;
    int m_nSortAscending = 0;
    // The row the last tap on the list chose: only a tap on its delete
    // icon asks to delete, so that a tap meant for a row never does.
    int m_TappedRow = -1;
    CString m_DataFolder;
    CGridCtrl m_List;
    std::unique_ptr<CImageList> m_pImages;
    CString m_RememberedProject;
    CString m_SelectedProject;
    CString m_ProjectPath;
    CNewProjEngine* m_pEngine = nullptr;
};
