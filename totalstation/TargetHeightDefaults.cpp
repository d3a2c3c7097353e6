#include "TargetHeightDefaults.h"

#include "LoadStr.h"
#include "Prompt.h"
#include "T2.h"
#include "TargetUnits.h"
#include "VLBaseApp.h"

using vl::targets::Driver;

namespace {

constexpr int kButtonsOkCancel = 3;
constexpr int kPromptSound = 4;
constexpr int kFields[3] = {CTargetHeightDefaults::IDC_PRISM, CTargetHeightDefaults::IDC_REFLECTORLESS,
                            CTargetHeightDefaults::IDC_TEMPORARY};

} // namespace

CTargetHeightDefaults::CTargetHeightDefaults(CWnd* parent) : CKWDialog(IDD, parent) {}

CTargetHeightDefaults::~CTargetHeightDefaults() = default;

BOOL CTargetHeightDefaults::OnInitDialog()
{
    T2* t2 = Driver();
    const int family = t2 ? t2->GetTargetFamily() : 0;
    const bool laser3d = t2 && t2->IsDisto3DActive();
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(family >= 1 && family <= 4 ? L"Screen-Default-Settings-LGS.htm" : L"Screen-Default-Settings.htm");
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    m_ApplyOffset = family == 0 && t2 ? t2->GetPrismOffsetApply() : 0;
    CheckDlgButton(IDC_APPLY_OFFSET, m_ApplyOffset ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* check = GetDlgItem(IDC_APPLY_OFFSET))
        check->ShowWindow(family != 0 || laser3d ? SW_HIDE : SW_SHOW);
    if (t2) {
        m_Heights[0] = t2->GetPrismHeight();
        m_Heights[1] = t2->GetReflectorlessHeight();
        m_Heights[2] = t2->GetTemporaryHeight();
    }
    ShowHeights();
    if (laser3d)
        if (CWnd* prism = GetDlgItem(IDC_PRISM))
            prism->EnableWindow(FALSE);
    return TRUE;
}

void CTargetHeightDefaults::ShowHeights()
{
    for (int n = 0; n < 3; ++n)
        if (m_Valid[n])
            SetDlgItemText(kFields[n], vl::targets::FormatHeight(m_Heights[n]));
}

bool CTargetHeightDefaults::ReadField(int n, CString* error)
{
    CString text;
    GetDlgItemText(kFields[n], text);
    double metres = 0.0;
    if (!vl::targets::ParseHeight(text, &metres, error)) {
        m_Valid[n] = 0;
        return false;
    }
    m_Heights[n] = metres;
    m_Valid[n] = 1;
    return true;
}

BOOL CTargetHeightDefaults::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_KILLFOCUS)
        for (int n = 0; n < 3; ++n)
            if (LOWORD(wParam) == kFields[n]) {
                if (ReadField(n, nullptr))
                    ShowHeights();
                return TRUE;
            }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CTargetHeightDefaults::OnOK()
{
    m_ApplyOffset = IsDlgButtonChecked(IDC_APPLY_OFFSET) == BST_CHECKED ? 1 : 0;
    for (int n = 0; n < 3; ++n) {
        CString error;
        if (ReadField(n, &error))
            continue;
        CPrompt prompt(CString(CLoadStr(IDS_BAD_HEIGHT)), this, kPromptSound, 0);
        prompt.ShowOk(error, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        if (CWnd* field = GetDlgItem(kFields[n])) {
            field->SetFocus();
            SendDlgItemMessage(kFields[n], EM_SETSEL, 0, -1);
        }
        return;
    }
    if (T2* t2 = Driver()) {
        t2->SetPrismHeight(m_Heights[0]);
        t2->SetReflectorlessHeight(m_Heights[1]);
        t2->SetTemporaryHeight(m_Heights[2]);
        t2->SetPrismOffsetApply(m_ApplyOffset);
    }
    CKWDialog::OnOK();
}
