#include "ProjFilesDlg.h"

#include "Btn.h"
#include "EditEx.h"
#include "FileBrowse.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "VeltranoApp.h"
#include "WinTime.h"

#include <cstdio>

namespace {
enum : UINT {
    IDS_TITLE_NEW = 15966,
    IDS_TITLE_REVIEW = 15967,
    IDS_TITLE_NO_NAME = 15968,
    IDS_NEW_NAME = 15969,
    IDS_BROWSE_RAW = 15970,
    IDS_BROWSE_TEMPLATE = 15971,
    IDS_BROWSE_FEATURE = 15972,
    IDS_COPY_TITLE = 15973,
    IDS_COPY_MISSING = 15974,
    IDS_OK = 23994,
    IDS_CANCEL = 23993,
    IDS_RAW_BROWSER = 24027,
    IDS_TEMPLATE_BROWSER = 24018,
    IDS_FEATURE_BROWSER = 24019,
    IDS_ASK_ENCIPHER = 24012,
    IDS_ASK_RECOMPUTE = 24029,
    IDS_ASK_OVERWRITE = 24030,
    IDS_ASK_REPLACE_AUTOMAP = 15920,
    IDS_ASK_NO_FEATURES = 24008,
    IDS_FEATURE_REFUSED = 62921,
};
enum : int { IDI_OK = 594, IDI_OK_DISABLED = 628, IDI_CANCEL = 595, IDI_CANCEL_DISABLED = 3153 };
// File chooser modes (CFileBrowseVL): 2 opens a file, 0x20 adds a button
// that shows the chosen file's contents.
enum : UINT { BROWSE_OPEN = 2, BROWSE_OPEN_VIEW = 34 };
constexpr int kPromptSound = 4;
constexpr int kButtonIconSize = 32;
const wchar_t kHelpPage[] = L"review_project_files.htm";

// The part of a path after its last backslash.
CString AfterLastBackslash(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

void ShowRefusal(const CString& title, const CString& message)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

// Writes a line to the program's error stream: a name that the project files
// refused while the choices were written back.
void LogRefusedName(const wchar_t* what, const CString& name)
{
    std::fprintf(stderr, "Project files: %ls \"%ls\" refused; the default is used\n", what, (LPCTSTR)name);
}
} // namespace

CProjFilesDlg::CProjFilesDlg()
    : CKWDialog(GetVeltranoApp() && GetVeltranoApp()->IsLandscape() == 1 ? IDD_LANDSCAPE : IDD_PORTRAIT, nullptr)
    , m_editRaw(std::make_unique<CEditEx>())
    , m_editAutomap(std::make_unique<CEditEx>())
    , m_editFeature(std::make_unique<CEditEx>())
{
    SetButtonMode(3);
    SetOkButton(CLoadStr(IDS_OK), IDI_OK, IDI_OK_DISABLED);
    SetCancelButton(CLoadStr(IDS_CANCEL), IDI_CANCEL, IDI_CANCEL_DISABLED);
}

CProjFilesDlg::~CProjFilesDlg() = default;

void CProjFilesDlg::SetFrom(CProjectFiles* files, int modeFlag)
{
    if (!files)
        return;
    m_strProjectDataFolder = files->GetDataPath();
    m_strProjectPath = files->GetProjectFile(1);
    m_strProjectName = files->GetProjectFile(0);
    m_strRawName = files->GetRawFile(0);
    m_nModeFlag = modeFlag;
    const int kind = files->GetRawEncrypt();
    if (kind == CProjectFiles::RAW_ENCIPHERED)
        m_nEncipher = 1;
    else if (kind == CProjectFiles::RAW_PLAIN || kind == CProjectFiles::RAW_PLAIN_NAMED)
        m_nEncipher = 0;
    // A raw file to copy chosen in an earlier run of the dialog is shown again,
    // so that what the dialog shows is what ApplyTo writes back.
    m_strCopyRawFile = files->GetCopyRawFile(1);
    m_nCopyRaw = m_strCopyRawFile.IsEmpty() ? 0 : 1;
    m_strAutomapName = files->GetAutomapFile(0);
    m_strTemplatePath = files->GetAutomapTemplateFile(1);
    m_nUseTemplate = modeFlag;
    m_strFeatureFile = files->GetFeatureFile(1);
}

int CProjFilesDlg::ApplyTo(CProjectFiles* files)
{
    if (!files)
        return 0;
    files->SetRawCalculate(m_nRecompute);
    files->SetRawOverwrite(m_nOverwrite);
    const int kind = m_nEncipher ? CProjectFiles::RAW_ENCIPHERED : CProjectFiles::RAW_PLAIN_NAMED;
    files->SetRawEncrypt(kind);
    CVeltranoApp* app = GetVeltranoApp();
    if (app) {
        app->SetDefaultRawEncrypt(kind);
        if (CTDSRaw* raw = app->GetZIRRaw())
            raw->m_Encipher = m_nEncipher;
    }
    // The project files accept only a bare name inside the project folder; a
    // refused name goes back to the default name rather than keeping a name
    // of an earlier project.
    // Without a project name (a new project whose name is not typed yet) the
    // default names are bare endings (".raw", "_automap.csv"); they stay
    // unassigned so that they follow the name once it is given.
    const bool unnamed = m_strProjectName.IsEmpty();
    if (unnamed && (m_strRawName.CompareNoCase(L".raw") == 0 || m_strRawName.CompareNoCase(L".rae") == 0)) {
        files->SetRawFile(L"");
    } else if (!files->SetRawFile(m_strProjectPath + m_strRawName)) {
        LogRefusedName(L"raw file", m_strRawName);
        files->SetRawFile(L"");
    }
    // The copy is cleared when it is off, so that a copy chosen earlier and
    // then turned off is not made anyway.
    files->SetCopyRawFile(m_nCopyRaw ? (LPCTSTR)m_strCopyRawFile : L"");
    if (unnamed && m_strAutomapName.CompareNoCase(L"_automap.csv") == 0) {
        files->SetAutomapFile(L"");
    } else if (!files->SetAutomapFile(m_strProjectPath + m_strAutomapName)) {
        LogRefusedName(L"automap file", m_strAutomapName);
        files->SetAutomapFile(L"");
    }
    files->SetUseTemplateFlag(m_nUseTemplate);
    files->SetAutomapTemplateFile(m_strTemplatePath);
    if (!files->SetFeatureFile(m_strFeatureFile)) {
        LogRefusedName(L"feature list", m_strFeatureFile);
        files->SetFeatureFile(L"");
    }
    return 1;
}

void CProjFilesDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RAW_NAME, *m_editRaw);
    DDX_Control(pDX, IDC_AUTOMAP_NAME, *m_editAutomap);
    DDX_Control(pDX, IDC_FEATURE_FILE, *m_editFeature);
    DDX_Text(pDX, IDC_RAW_NAME, m_strRawName);
    DDX_Check(pDX, IDC_ENCIPHER, m_nEncipher);
    DDX_Check(pDX, IDC_COPY_RAW, m_nCopyRaw);
    DDX_Text(pDX, IDC_AUTOMAP_NAME, m_strAutomapName);
    DDX_Check(pDX, IDC_USE_TEMPLATE, m_nUseTemplate);
    DDX_Text(pDX, IDC_FEATURE_FILE, m_strFeatureFile);
}

void CProjFilesDlg::UpdateTitle()
{
    CString title = CLoadStr(m_nModeFlag == 1 ? IDS_TITLE_NEW : IDS_TITLE_REVIEW);
    title += m_strProjectName.IsEmpty() ? CString(CLoadStr(IDS_TITLE_NO_NAME)) : m_strProjectName;
    SetTitle(title);
}

BOOL CProjFilesDlg::OnInitDialog()
{
    UpdateTitle();
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();

    struct ButtonInit {
        std::unique_ptr<CBtn>* button;
        int id;
        UINT text;
    };
    const ButtonInit buttons[] = {
        {&m_pNewNameBtn, IDC_NEW_RAW_NAME, IDS_NEW_NAME},
        {&m_pRawBrowseBtn, IDC_BROWSE_RAW, IDS_BROWSE_RAW},
        {&m_pTemplateBrowseBtn, IDC_BROWSE_TEMPLATE, IDS_BROWSE_TEMPLATE},
        {&m_pFeatureBrowseBtn, IDC_BROWSE_FEATURE, IDS_BROWSE_FEATURE},
    };
    for (const ButtonInit& b : buttons) {
        *b.button = std::make_unique<CBtn>();
        (*b.button)->Initialize(this, b.id, 0, CLoadStr(b.text), 0, kButtonIconSize, 1);
        // Raised, so that the text-only buttons read as buttons beside the edits.
        (*b.button)->SetFlat(FALSE);
    }
    if (m_nModeFlag == 0)
        if (CWnd* encipher = GetDlgItem(IDC_ENCIPHER))
            encipher->EnableWindow(FALSE);
    m_editRaw->LimitText(MAX_NAME_CHARS);
    m_editAutomap->LimitText(MAX_NAME_CHARS);
    m_editFeature->LimitText(MAX_NAME_CHARS);
    UpdateControls();
    return TRUE;
}

void CProjFilesDlg::ReadControls()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
}

void CProjFilesDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_COPY_RAW_LABEL, AfterLastBackslash(m_strCopyRawFile));
    SetDlgItemText(IDC_TEMPLATE_LABEL, AfterLastBackslash(m_strTemplatePath));
    if (CWnd* raw = GetDlgItem(IDC_RAW_NAME))
        raw->EnableWindow(m_nCopyRaw ? FALSE : TRUE);
    if (CWnd* automap = GetDlgItem(IDC_AUTOMAP_NAME))
        automap->EnableWindow(m_nUseTemplate ? FALSE : TRUE);
    UpdateData(FALSE);
}

BOOL CProjFilesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_ENCIPHER: OnEncipher(); return TRUE;
        case IDC_NEW_RAW_NAME: OnNewRawName(); return TRUE;
        case IDC_COPY_RAW: OnCopyRaw(); return TRUE;
        case IDC_BROWSE_RAW: OnBrowseRaw(); return TRUE;
        case IDC_BROWSE_TEMPLATE: OnBrowseTemplate(); return TRUE;
        case IDC_BROWSE_FEATURE: OnBrowseFeature(); return TRUE;
        case IDC_USE_TEMPLATE: OnUseTemplate(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CProjFilesDlg::OnEncipher()
{
    ReadControls();
    m_strRawName = CProjectFiles::SwapRawExtension(m_strRawName, m_nEncipher);
    UpdateControls();
}

void CProjFilesDlg::OnNewRawName()
{
    ReadControls();
    m_strRawName = CProjectFiles::MakeTimeStampedRawName(m_strProjectName, m_nEncipher);
    UpdateControls();
    if (m_editRaw->GetSafeHwnd()) {
        const int end = m_strRawName.GetLength();
        m_editRaw->SetSel(end, end, FALSE);
    }
}

int CProjFilesDlg::BrowseRaw()
{
    CFileBrowse browse;
    browse.SetTitle(CLoadStr(IDS_RAW_BROWSER));
    browse.SetMode(BROWSE_OPEN_VIEW);
    browse.SetInitialPath(m_strProjectDataFolder);
    if (m_nEncipher)
        browse.SetFilter(L"*.rae", L"Encrypted Raw File(*.rae)|*.rae||");
    else
        browse.SetFilter(L"*.raw", L"Raw File (*.raw)|*.raw||");
    if (browse.DoModal() != IDOK)
        return 0;
    m_strCopyRawFile = browse.GetPathName();
    m_nCopyRaw = 1;
    return 1;
}

void CProjFilesDlg::OnCopyRaw()
{
    ReadControls();
    if (m_nCopyRaw) {
        if (!BrowseRaw()) {
            m_nCopyRaw = 0;
            m_strCopyRawFile.Empty();
        }
    } else {
        m_strCopyRawFile.Empty();
    }
    UpdateControls();
}

void CProjFilesDlg::OnBrowseRaw()
{
    ReadControls();
    BrowseRaw();
    UpdateControls();
}

void CProjFilesDlg::OnBrowseTemplate()
{
    ReadControls();
    CVeltranoApp* app = GetVeltranoApp();
    if (app)
        m_strProgramDataFolder = app->GetDataPath();
    CFileBrowse browse;
    browse.SetTitle(CLoadStr(IDS_TEMPLATE_BROWSER));
    browse.SetMode(BROWSE_OPEN_VIEW);
    browse.SetInitialPath(m_strProgramDataFolder);
    browse.SetFilter(L"*.csv", L"Automap File (*.csv)|*.csv||");
    if (browse.DoModal() == IDOK) {
        m_strTemplatePath = browse.GetPathName();
        if (app)
            app->SetDefaultAutomapPath(m_strTemplatePath);
        m_strAutomapName = AfterLastBackslash(m_strTemplatePath);
        m_nUseTemplate = 1;
    }
    UpdateControls();
}

void CProjFilesDlg::OnBrowseFeature()
{
    ReadControls();
    CFileBrowse browse;
    browse.SetTitle(CLoadStr(IDS_FEATURE_BROWSER));
    browse.SetMode(BROWSE_OPEN);
    browse.SetInitialPath(m_strProjectDataFolder);
    browse.SetFilter(L"*.fea", L"Feature File (*.fea)|*.fea||");
    if (browse.DoModal() == IDOK)
        m_strFeatureFile = browse.GetPathName();
    UpdateControls();
}

void CProjFilesDlg::OnUseTemplate()
{
    ReadControls();
    UpdateControls();
}

int CProjFilesDlg::ValidateChoices()
{
    const CString title = GetTitle();
    CString error;

    // 1. Enciphering is confirmed once for a new project.
    if (m_nModeFlag == 1 && m_nEncipher) {
        CPrompt prompt(title, nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_ENCIPHER)), 1, CString()) != 1) {
            m_nEncipher = 0;
            m_strRawName = CProjectFiles::SwapRawExtension(m_strRawName, 0);
            return 0;
        }
    }
    // 2. A raw file to copy must exist; ask how to process it.
    if (m_nCopyRaw) {
        const CString copyTitle = CLoadStr(IDS_COPY_TITLE);
        if (m_strCopyRawFile.IsEmpty() || !CProjectFiles::IsFileExist(m_strCopyRawFile)) {
            ShowRefusal(copyTitle, CString(CLoadStr(IDS_COPY_MISSING)));
            return 0;
        }
        CPrompt recompute(copyTitle, nullptr, kPromptSound, 0);
        if (recompute.AskTwoChoices(CString(CLoadStr(IDS_ASK_RECOMPUTE)), 1, CString()) == 1) {
            m_nRecompute = 1;
            CPrompt overwrite(copyTitle, nullptr, kPromptSound, 0);
            m_nOverwrite = overwrite.AskTwoChoices(CString(CLoadStr(IDS_ASK_OVERWRITE)), 1, CString()) == 1 ? 1 : 0;
        } else {
            m_nRecompute = 0;
            m_nOverwrite = 0;
        }
    }
    // 3. The raw file name must be a bare file name; its ending is completed.
    if (!m_strProjectName.IsEmpty() && !CProjectFiles::MakeValidRawfileName(m_strRawName, m_nEncipher, error)) {
        ShowRefusal(title, error);
        return 0;
    }
    // 4. Reviewing: replacing an existing automap file with the template is confirmed.
    if (m_nModeFlag == 0 && m_nUseTemplate && CProjectFiles::IsFileExist(m_strProjectPath + m_strAutomapName)) {
        CPrompt prompt(title, nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_REPLACE_AUTOMAP)), 1, CString()) != 1)
            return 0;
    }
    // 5. The automap file name must be a bare file name ending in ".csv".
    if (!m_strProjectName.IsEmpty() && !CProjectFiles::MakeValidAutomapName(m_strAutomapName, error)) {
        ShowRefusal(title, error);
        return 0;
    }
    // 6. A missing feature list is accepted only by leaving it out. A name the
    // project files would refuse (a relative path with folders or "..") is
    // refused here, with the entry kept for correcting.
    if (!m_strFeatureFile.IsEmpty()) {
        CProjectFiles probe;
        if (!probe.SetFeatureFile(m_strFeatureFile)) {
            CString message;
            message.Format(CLoadStr(IDS_FEATURE_REFUSED), (LPCTSTR)m_strFeatureFile);
            ShowRefusal(title, message);
            return 0;
        }
        // A bare name lies in the project folder.
        const CString where =
            CProjectFiles::IsBareName(m_strFeatureFile) ? m_strProjectPath + m_strFeatureFile : m_strFeatureFile;
        if (!CProjectFiles::IsFileExist(where)) {
            CString message;
            message.Format(CLoadStr(IDS_ASK_NO_FEATURES), (LPCTSTR)m_strFeatureFile);
            CPrompt prompt(title, nullptr, kPromptSound, 0);
            if (prompt.AskTwoChoices(message, 1, CString()) != 1)
                return 0;
            m_strFeatureFile.Empty();
        }
    }
    return 1;
}

void CProjFilesDlg::OnOK()
{
    ReadControls();
    const int pass = ValidateChoices();
    UpdateControls();
    if (pass)
        CKWDialog::OnOK();
}
