// The project files dialog: the surveyor reviews and chooses the files that
// belong to a project besides its point database - the raw observation file
// (its name, whether it is enciphered, or an existing raw file to copy in),
// the automap file (its name, or an automap template to start from) and the
// feature list.
//
// The dialog works on a copy of the choices of a CProjectFiles object:
//     CProjFilesDlg dlg;
//     dlg.SetFrom(&files, 1);          // 1 new project, 0 review
//     if (dlg.DoModal() == 1)
//         dlg.ApplyTo(&files);
// Nothing reaches the project files before ApplyTo; cancelling leaves them as
// they were.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CEditEx;
class CProjectFiles;
class CButton;

class CProjFilesDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3411, IDD_LANDSCAPE = 3412 };
    enum : int {
        IDC_RAW_NAME = 746,
        IDC_ENCIPHER = 1401,
        IDC_NEW_RAW_NAME = 1159,
        IDC_COPY_RAW = 1421,
        IDC_BROWSE_RAW = 1158,
        IDC_COPY_RAW_LABEL = 1235,
        IDC_AUTOMAP_NAME = 744,
        IDC_USE_TEMPLATE = 1417,
        IDC_BROWSE_TEMPLATE = 1157,
        IDC_TEMPLATE_LABEL = 772,
        IDC_FEATURE_FILE = 747,
        IDC_BROWSE_FEATURE = 1151,
    };
    enum : int { MAX_NAME_CHARS = 256 };

    CProjFilesDlg();
    ~CProjFilesDlg() override;

    // Fills the dialog from the project files; modeFlag 1 new project, 0 review.
    void SetFrom(CProjectFiles* files, int modeFlag);
    // Writes the choices back into the project files. Returns 1.
    int ApplyTo(CProjectFiles* files);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Handlers (public so that tests can drive them without a window).
    void OnEncipher();
    void OnNewRawName();
    void OnCopyRaw();
    void OnBrowseRaw();
    void OnBrowseTemplate();
    void OnBrowseFeature();
    void OnUseTemplate();
    // The checks of OK on the members; 1 when the dialog may close.
    int ValidateChoices();
    // Labels, enabled states, then the members into the controls.
    void UpdateControls();

    // Members (declaration order as the owners rely on).
    int m_nModeFlag = 1;
    CString m_strProjectPath;
    CString m_strProjectName;
    CString m_strProjectDataFolder;
    CString m_strProgramDataFolder;
    int m_nEncipher = 0;
    int m_nRecompute = 0;
    int m_nOverwrite = 0;
    CString m_strRawName;
    CString m_strCopyRawFile;
    int m_nCopyRaw = 0;
    CString m_strAutomapName;
    int m_nUseTemplate = 1;
    CString m_strTemplatePath;
    CString m_strFeatureFile;

private:
    // The raw-file chooser; 1 when a file was chosen.
    int BrowseRaw();
    // Reads the controls into the members when the window exists.
    void ReadControls();
    void UpdateTitle();

    std::unique_ptr<CBtn> m_pNewNameBtn, m_pRawBrowseBtn, m_pTemplateBrowseBtn, m_pFeatureBrowseBtn;
    std::unique_ptr<CEditEx> m_editRaw, m_editAutomap, m_editFeature;
};
