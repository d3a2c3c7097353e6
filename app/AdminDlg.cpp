#include "AdminDlg.h"

#include "LoadStr.h"
#include "VeltranoApp.h"

namespace {

// Edit notifications handled for the access word.
constexpr UINT kEditChange = 0x300;     // EN_CHANGE
constexpr UINT kEditKillFocus = 0x200;  // EN_KILLFOCUS
// Program-settings button: the gear picture with its label.
constexpr int kSettingsIcon = 3033;
constexpr int kSettingsIconSize = 32;
constexpr UINT IDS_SETTINGS_BUTTON = 63001;

constexpr COLORREF kLockedColour = RGB(255, 0, 0);
constexpr COLORREF kUnlockedColour = RGB(0, 128, 0);

int AdminFlag()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->IsAdminMode(0) : 0;
}

} // namespace

CAdminDlg::CAdminDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

CAdminDlg::~CAdminDlg() = default;

void CAdminDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATE, m_stState);
    DDX_Text(pDX, IDC_STATE, m_strState);
    DDX_Control(pDX, IDC_PASSWORD, m_editPassword);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}

BOOL CAdminDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    // Only the second bottom button, with the base's stock "close" caption.
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();

    m_btnSettings.Initialize(this, IDC_SETTINGS, kSettingsIcon, CLoadStr(IDS_SETTINGS_BUTTON), 0, kSettingsIconSize, 1);
    m_btnSettings.EnableWindow(AdminFlag() == 1);
    m_editPassword.Init(EDK_TEXT);
    m_editPassword.LimitText(MAX_PASSWORD);
    m_editPassword.SetPasswordChar(L'*');

    // The template is laid out for the portrait screen; on a wider screen
    // the state text, the edit and the button keep their left margin on
    // both sides instead of ending short of the right edge.
    CRect client;
    GetClientRect(&client);
    for (int id : {IDC_STATE, IDC_PASSWORD, IDC_SETTINGS}) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            continue;
        CRect rc;
        control->GetWindowRect(&rc);
        CPoint topLeft(rc.left, rc.top);
        ScreenToClient(&topLeft);
        const int width = client.Width() - 2 * topLeft.x;
        if (width > rc.Width())
            control->MoveWindow(topLeft.x, topLeft.y, width, rc.Height());
    }

    m_nInitialised = 1;
    UpdateState();
    return TRUE;
}

void CAdminDlg::UpdateState()
{
    if (!m_nInitialised)
        return;
    // Disabling the focused edit and moving the typed text back into it
    // notify the dialog again; those notifications are ours, not the user's.
    m_nUpdating = 1;
    const int admin = AdminFlag();
    m_editPassword.EnableWindow(admin == 0);
    m_btnSettings.EnableWindow(admin == 1);
    if (admin == 1) {
        m_strState = CLoadStr(IDS_UNLOCKED);
        m_StateColour = kUnlockedColour;
    } else {
        m_strState = CLoadStr(IDS_LOCKED);
        m_StateColour = kLockedColour;
    }
    m_stState.SetTextColor(m_StateColour);
    UpdateData(FALSE);
    m_nUpdating = 0;
}

void CAdminDlg::CheckTypedWord()
{
    UpdateData(TRUE);
    if (CVeltranoApp* app = GetVeltranoApp())
        app->CheckAdminPassword(m_strPassword);
    UpdateState();
}

BOOL CAdminDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_PASSWORD && m_nInitialised && !m_nUpdating && (code == kEditChange || code == kEditKillFocus)) {
        CheckTypedWord();
        return TRUE;
    }
    if (id == IDC_SETTINGS && code == BN_CLICKED) {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->ShowSettingsDlg(0);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
