// The Bluetooth device dialog: the user names a device found in a search
// (add mode) or renames a remembered one (edit mode) and gives its PIN. The
// device's own name is shown only; the PIN box hides what is typed.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class CBTDevice;
class CBTDeviceCollection;

class CBTDeviceDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3402, IDD_LANDSCAPE = 63895 };
    enum : int { IDC_USER_NAME = 744, IDC_DEVICE_NAME = 747, IDC_PIN = 772 };
    enum : int { MODE_EDIT = 0, MODE_ADD = 1 };
    static constexpr int kMaxChars = 256;

    explicit CBTDeviceDlg(CWnd* parent = nullptr);

    // Mode 1 add (the user name must differ from the remembered devices'),
    // 0 edit; the device's texts fill the boxes.
    void SetDevice(int mode, const CBTDevice* device, const CBTDeviceCollection* devices);
    void GetValues(CString* userName, CString* pin) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The checks of OK; 1 when the dialog may close. A failing check tells
    // the user, puts the focus into its box and selects the box's text.
    int CheckInput();

private:
    void FocusAndSelect(int id);

    int m_Mode = MODE_ADD;
    CString m_UserName;
    CString m_Name;
    CString m_Pin;
    const CBTDeviceCollection* m_pDevices = nullptr;
};
