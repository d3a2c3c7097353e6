#include "KeyPadDlg.h"

#include "LoadStr.h"

namespace {
enum : UINT { IDS_KEYPAD_TITLE = 60701 };
}

CKeyPadDlg::CKeyPadDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_KEYPAD_TITLE));
    SetButtonMode(3);
}

CKeyPadDlg::~CKeyPadDlg() = default;

BOOL CKeyPadDlg::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_KEYPAD_EDIT)) {
        if (m_bNumeric)
            edit->ModifyStyle(0, ES_NUMBER);
        edit->SetWindowText(m_strText);
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
    return FALSE;
}

void CKeyPadDlg::OnOK()
{
    if (CWnd* edit = GetDlgItem(IDC_KEYPAD_EDIT))
        edit->GetWindowText(m_strText);
    CKWDialog::OnOK();
}
