#include "DlgReconnect.h"

#include "G2.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

namespace {

// Size of the pictures on the two big buttons.
constexpr int kBigIconSize = 32;

UINT ChooseTemplate()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app && app->IsLandscape() ? CDlgReconnect::IDD_LANDSCAPE : CDlgReconnect::IDD_PORTRAIT;
}

} // namespace

CDlgReconnect::CDlgReconnect(CWnd* parent) : CKWDialog(ChooseTemplate(), parent) {}

CDlgReconnect::~CDlgReconnect() = default;

CString CDlgReconnect::InstrumentDescription(int instrumentType)
{
    CVeltranoApp* app = GetVeltranoApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    G2* g2 = app ? app->GetG2() : nullptr;
    const wchar_t* kind = L"???";
    bool hasProfile = false;
    CString profile;
    switch (instrumentType) {
    case 2:
        kind = L"Total Station";
        hasProfile = true;
        profile = t2 ? t2->GetActiveProfileName() : CString();
        break;
    case 3:
        kind = L"Total Station Demo";
        break;
    case 4:
        kind = L"GNSS Rover";
        hasProfile = true;
        profile = g2 ? g2->GetConfig()->GetSelectedProfileName(4) : CString();
        break;
    case 16:
        kind = L"GNSS Reference";
        hasProfile = true;
        profile = g2 ? g2->GetConfig()->GetSelectedProfileName(16) : CString();
        break;
    case 32:
        kind = L"GNSS Rover Demo";
        break;
    case 256:
        // The driver names the laser profile when one is active, else the
        // total-station profile.
        kind = L"Disto";
        hasProfile = true;
        profile = t2 ? t2->GetActiveProfileName() : CString();
        break;
    default:
        break;
    }
    CString text = CString(CLoadStr(IDS_CONNECT)) + L" <" + kind;
    if (hasProfile && !profile.IsEmpty())
        text += L"> " + profile;
    else
        text += L">";
    return text;
}

BOOL CDlgReconnect::OnInitDialog()
{
    CVeltranoApp* app = GetVeltranoApp();
    SetTitle(CLoadStr(IDS_CONNECT));
    m_nAutoReconnect = app && app->m_AutoReconnect == 1 ? 1 : 0;
    // One bottom button: carry on without an instrument.
    SetButtonMode(1);
    SetOkButton(CLoadStr(IDS_CARRY_ON), IDI_CARRY_ON);
    CKWDialog::OnInitDialog();

    m_btnReconnect.Initialize(this, IDC_RECONNECT, IDI_RECONNECT, CLoadStr(IDS_CONNECT), 0, kBigIconSize, 1);
    m_btnReconnect.SetFlat(TRUE);
    m_btnReconnect.SetWindowText(InstrumentDescription(app ? app->GetInstrumentType() : 0));
    m_btnOther.Initialize(this, IDC_OTHER_INSTRUMENT, IDI_OTHER_INSTRUMENT, CLoadStr(IDS_OTHER_INSTRUMENT), 0,
                          kBigIconSize, 1);
    // Drawn raised, so that the second choice reads as a button beside the
    // flat instrument button that holds the focus.
    m_btnOther.SetFlat(FALSE);
    CheckDlgButton(IDC_AUTO_RECONNECT, m_nAutoReconnect ? BST_CHECKED : BST_UNCHECKED);
    return FALSE;
}

BOOL CDlgReconnect::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_AUTO_RECONNECT:
            // The box's state is taken at once; it reaches the setting only
            // when a button ends the dialog.
            m_nAutoReconnect = IsDlgButtonChecked(IDC_AUTO_RECONNECT) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case IDC_RECONNECT:
        case IDC_OTHER_INSTRUMENT:
            StoreAutoReconnect();
            EndWith(id);
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CDlgReconnect::OnOK()
{
    // Carry on without an instrument; with the start assistant on, the
    // application is asked to run it (the station-setup check's request).
    CVeltranoApp* app = GetVeltranoApp();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (app && traverse && traverse->GetUseAssistantOnOpen())
        app->m_AssistantRequest = 1;
    StoreAutoReconnect();
    m_nResult = IDC_CARRY_ON;
    CKWDialog::OnOK();
}

void CDlgReconnect::StoreAutoReconnect()
{
    if (CVeltranoApp* app = GetVeltranoApp())
        app->m_AutoReconnect = m_nAutoReconnect;
}

void CDlgReconnect::EndWith(int result)
{
    m_nResult = result;
    CKWDialog::OnOK();
}
