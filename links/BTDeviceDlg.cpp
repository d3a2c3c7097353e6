/*
 * Shows a dialog for a Bluetooth device's user name and PIN and accepts them once both pass the
 * checks of CBTDevice. SetDevice must come before the dialog opens, since OnInitDialog fills the
 * boxes from the texts copied there; after OK the caller fetches the result with GetValues, and
 * the device itself is not changed here.
 */
#include "BTDeviceDlg.h"

#include "BTDeviceCollection.h"
#include "ControlsEdit.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SysMetrics.h"

namespace {
enum : UINT { IDS_TITLE_ADD = 15906, IDS_TITLE_EDIT = 15907, IDS_ERROR_TITLE = 15908 };
enum : int { IDI_OK = 594, IDI_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;

bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}
} // namespace

CBTDeviceDlg::CBTDeviceDlg(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
    SetButtonMode(kButtonsOkCancel);
}

void CBTDeviceDlg::SetDevice(int mode, const CBTDevice* device, const CBTDeviceCollection* devices)
{
    m_Mode = mode == MODE_EDIT ? MODE_EDIT : MODE_ADD;
    m_pDevices = devices;
    if (device) {
        m_UserName = device->UserName;
        m_Name = device->Name;
        m_Pin = device->PIN;
    }
}

void CBTDeviceDlg::GetValues(CString* userName, CString* pin) const
{
    if (userName)
        *userName = m_UserName;
    if (pin)
        *pin = m_Pin;
}

BOOL CBTDeviceDlg::OnInitDialog()
{
    SetTitle(CLoadStr(m_Mode == MODE_ADD ? IDS_TITLE_ADD : IDS_TITLE_EDIT));
    CKWDialog::OnInitDialog();
    // The boxes take 256 characters though a PIN may have 25, so a PIN of 30 is stopped by
    // CheckInput and not while typing.
    for (int id : {IDC_USER_NAME, IDC_DEVICE_NAME, IDC_PIN})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->SetLimitText(kMaxChars);
    SetDlgItemText(IDC_USER_NAME, m_UserName);
    SetDlgItemText(IDC_DEVICE_NAME, m_Name);
    SetDlgItemText(IDC_PIN, m_Pin);
    if (CWnd* name = GetDlgItem(IDC_DEVICE_NAME))
        name->EnableWindow(FALSE);
    FocusAndSelect(IDC_USER_NAME);
    // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
    return FALSE;
}

void CBTDeviceDlg::FocusAndSelect(int id)
{
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) {
        GotoDlgCtrl(edit);
        edit->SetSel(0, -1);
    }
}

int CBTDeviceDlg::CheckInput()
{
    // Without a window the texts given by SetDevice are checked.
    if (GetSafeHwnd()) {
        GetDlgItemText(IDC_USER_NAME, m_UserName);
        GetDlgItemText(IDC_PIN, m_Pin);
    }
    CString error;
    int failed = 0;
    // In edit mode the list is left out, because the device's own unchanged name would be found
    // there and refused as used.
    if (!CBTDevice::CheckUserName(m_UserName, m_Mode == MODE_ADD ? m_pDevices : nullptr, &error))
        failed = IDC_USER_NAME;
    else if (!CBTDevice::CheckPin(m_Pin, &error))
        failed = IDC_PIN;
    if (!failed)
        return 1;
    CPrompt prompt(CString(CLoadStr(IDS_ERROR_TITLE)), this, kPromptSound, 0);
    prompt.ShowOk(error, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    FocusAndSelect(failed);
    return 0;
}

void CBTDeviceDlg::OnOK()
{
    if (CheckInput())
        CKWDialog::OnOK();
}
