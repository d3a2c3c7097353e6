#include "CalculatorDlg.h"

#include "LoadStr.h"

namespace {
enum : UINT { IDS_CALCULATOR_TITLE = 60702 };
}

CCalculatorDlg::CCalculatorDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_CALCULATOR_TITLE));
    SetButtonMode(3);
}

CCalculatorDlg::~CCalculatorDlg() = default;

void CCalculatorDlg::SetStackFile(int use, LPCTSTR folder)
{
    m_nStackFile = use;
    m_strStackFolder = folder ? folder : L"";
}

BOOL CCalculatorDlg::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    if (CWnd* entry = GetDlgItem(IDC_ENTRY)) {
        entry->SetWindowText(m_strInitial);
        entry->SetFocus();
    }
    m_strInitial.Empty();
    return FALSE;
}

void CCalculatorDlg::OnOK()
{
    m_strResult.Empty();
    if (m_nResultFlag == 1) {
        if (CWnd* entry = GetDlgItem(IDC_ENTRY))
            entry->GetWindowText(m_strResult);
    }
    CKWDialog::OnOK();
}
