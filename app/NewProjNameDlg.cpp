#include "NewProjNameDlg.h"

#include "EditEx.h"
#include "Gdi.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "NewProjEngine.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "VeltranoApp.h"

namespace {
constexpr int kPromptSound = 4;
// Kind value of the name box's edit: free text.
constexpr UINT kNameEditKind = 256;
enum : int {
    IDI_OPTIONS = 589,
    IDI_OK = 594,
    IDI_OK_DISABLED = 628,
    IDI_MENU_UNITS = 3050,
    IDI_MENU_COORDSYS = 3052,
    IDI_MENU_PROJFILES = 696,
    IDI_MENU_JOB = 3054,
};
// Entries of the options menu (their action numbers).
enum : int { ACTION_UNITS = 0, ACTION_COORDSYS = 1, ACTION_PROJFILES = 2, ACTION_JOB = 3 };
// Button modes of the dialog base: OK, third and Cancel; OK and Cancel.
constexpr int kButtonsWithThird = 4;
constexpr int kButtonsOkCancel = 3;
constexpr int kSummaryPoints = 90;   // tenths of a point
} // namespace

CNewProjNameDlg::CNewProjNameDlg(CWnd* parent)
    : CKWDialog(GetVeltranoApp() && GetVeltranoApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_editName(std::make_unique<CEditEx>())
    , m_editSummary(std::make_unique<CEditEx>())
{
}

CNewProjNameDlg::~CNewProjNameDlg() = default;

void CNewProjNameDlg::SetEngine(CNewProjEngine* engine)
{
    m_pEngine = engine;
    if (m_pEngine)
        m_pEngine->GetProjectFiles()->SetUseTemplateFlag(1);
}

void CNewProjNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, *m_editName);
    DDX_Control(pDX, IDC_SUMMARY, *m_editSummary);
    DDX_Text(pDX, IDC_NAME, m_strName);
}

BOOL CNewProjNameDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsWithThird);
    SetThirdButton(CLoadStr(IDS_OPTIONS), IDI_OPTIONS, -1);
    CKWDialog::OnInitDialog();
    m_editName->Init(kNameEditKind, nullptr);
    m_summaryFont.DeleteObject();
    LOGFONT lf{};
    lf.lfHeight = kSummaryPoints;
    lf.lfWeight = FW_BOLD;
    wcscpy(lf.lfFaceName, L"Courier New");
    if (m_summaryFont.CreatePointFontIndirect(&lf))
        m_editSummary->SetFont(&m_summaryFont);
    m_editSummary->SetReadOnly(TRUE);
    RefreshSummary();
    return TRUE;
}

void CNewProjNameDlg::RefreshSummary()
{
    if (!GetSafeHwnd())
        return;
    if (m_pEngine)
        m_editSummary->SetWindowText(m_pEngine->BuildSummary());
    UpdateData(FALSE);
}

int CNewProjNameDlg::ApplyName(int check)
{
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return 0;
    if (!m_pEngine)
        return 1;
    if (check == 0) {
        m_pEngine->SetProjectName(m_strName);
        return 1;
    }
    CString error;
    if (!m_pEngine->ValidateName(m_strName, &error)) {
        CPrompt prompt(CString(CLoadStr(IDS_BAD_NAME_TITLE)), nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(error, CString(), L"", IDI_OK, IDI_OK_DISABLED);
        if (m_editName->GetSafeHwnd()) {
            m_editName->SetFocus();
            m_editName->SetSel(0, -1, FALSE);
        }
        return 0;
    }
    m_pEngine->CheckProjectFiles();
    m_pEngine->SetProjectName(m_strName);
    return 1;
}

void CNewProjNameDlg::OnOK()
{
    if (ApplyName(1))
        CKWDialog::OnOK();
}

void CNewProjNameDlg::OnNameKillFocus()
{
    ApplyName(0);
    RefreshSummary();
}

BOOL CNewProjNameDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_THIRD_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        OnOptions();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_NAME && HIWORD(wParam) == EN_KILLFOCUS) {
        OnNameKillFocus();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CNewProjNameDlg::OnOptions()
{
    ApplyName(0);
    if (m_pEngine) {
        // The steps work on a copy; the engine takes it only when the menu
        // ends with OK.
        CNewProjEngine copy;
        copy = *m_pEngine;
        for (;;) {
            CMenu1Dlg menu;
            menu.SetTitle(CLoadStr(IDS_OPTIONS));
            menu.SetButtonMode(kButtonsOkCancel);
            menu.AddItem(CLoadStr(IDS_MENU_UNITS), ACTION_UNITS, IDI_MENU_UNITS, 0, 1);
            menu.AddItem(CLoadStr(IDS_MENU_COORDSYS), ACTION_COORDSYS, IDI_MENU_COORDSYS, 0, 1);
            menu.AddItem(CLoadStr(IDS_MENU_PROJFILES), ACTION_PROJFILES, IDI_MENU_PROJFILES, 0, 1);
            menu.AddItem(CLoadStr(IDS_MENU_JOB), ACTION_JOB, IDI_MENU_JOB, 0, 1);
            const int result = menu.ShowMenu(1);
            if (result == CMenu1Dlg::RESULT_OK) {
                *m_pEngine = copy;
                RefreshSummary();
                break;
            }
            if (result == CMenu1Dlg::RESULT_BACK)
                break;
            // A page that cannot be shown at all would otherwise show again
            // for ever.
            if (result < 0)
                break;
            if (result == CMenu1Dlg::RESULT_PICKED) {
                switch (menu.GetSelectedAction()) {
                case ACTION_UNITS: copy.EditUnits(); break;
                case ACTION_COORDSYS: copy.EditCoordSys(); break;
                case ACTION_PROJFILES: copy.EditProjectFiles(); break;
                case ACTION_JOB: copy.EditJobInfo(); break;
                default: break;
                }
            }
        }
    }
    RefreshSummary();
}
