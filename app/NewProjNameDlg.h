// The dialog in which the user names a new project: the name box, a summary
// of the new project's settings, and a third button that opens the options
// menu (units, coordinate system, project files, job information). On OK the
// engine holds the validated name.
#pragma once

#include "Gdi.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CEditEx;
class CNewProjEngine;

class CNewProjNameDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3405, IDD_LANDSCAPE = 3406 };
    enum : int { IDC_NAME = 744, IDC_SUMMARY = 1015 };
    enum : UINT {
        IDS_TITLE = 22109,
        IDS_OPTIONS = 22111,
        IDS_BAD_NAME_TITLE = 15921,
        IDS_MENU_UNITS = 20402,
        IDS_MENU_COORDSYS = 20483,
        IDS_MENU_PROJFILES = 15922,
        IDS_MENU_JOB = 23386,
    };

    explicit CNewProjNameDlg(CWnd* parent = nullptr);
    ~CNewProjNameDlg() override;

    // Binds the engine (not owned) and turns its use of the automap template
    // on. Call before the modal run.
    void SetEngine(CNewProjEngine* engine);
    CNewProjEngine* GetEngine() const { return m_pEngine; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void RefreshSummary();
    // Reads the name; check 1 validates it (telling the user why not) and
    // checks the project files. 1 when the engine took the name.
    int ApplyName(int check);
    void OnNameKillFocus();
    void OnOptions();

    CString m_strName;

private:
    std::unique_ptr<CEditEx> m_editName, m_editSummary;
    CFont m_summaryFont;
    CNewProjEngine* m_pEngine = nullptr;
};
