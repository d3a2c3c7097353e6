#include "StakeHgtDlg.h"

#include "Btn.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Pnt.h"
#include "StakeServices.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

constexpr const wchar_t* kHelpPage = L"Stake_Elevation.htm";
constexpr int kButtonsOkCancel = 3;
constexpr int kFromPointIcon = 2919;

CSurveyUtility* HeightUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

CStakeHgtDlg::CStakeHgtDlg(CWnd* parent) : CKWDialog(IDD, parent), m_Edit(std::make_unique<CEditEx>()) {}

CStakeHgtDlg::~CStakeHgtDlg() = default;

BOOL CStakeHgtDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    SetOkButton(CLoadStr(IDS_DONE));
    CKWDialog::OnInitDialog();
    if (m_Edit->SubclassDlgItem(IDC_ELEVATION, this))
        m_Edit->Init(EDK_ELEVATION);
    auto button = std::make_unique<CBtn>();
    if (button->Initialize(this, IDC_FROM_POINT, kFromPointIcon, CLoadStr(IDS_FROM_POINT), 0, 32, 0))
        m_FromPoint = std::move(button);
    ShowElevation();
    return TRUE;
}

void CStakeHgtDlg::SetValue(double value)
{
    m_Elevation = value;
    ShowElevation();
}

void CStakeHgtDlg::ShowElevation()
{
    if (!GetSafeHwnd())
        return;
    CString text;
    if (CSurveyUtility* util = HeightUtil())
        text = util->FormatDistance(m_Elevation, DistanceFormat {});
    else
        text.Format(L"%.3f", m_Elevation);
    CString shown;
    GetDlgItemText(IDC_ELEVATION, shown);
    if (shown != text)
        SetDlgItemText(IDC_ELEVATION, text);
}

void CStakeHgtDlg::OnElevationKillFocus()
{
    CString text;
    GetDlgItemText(IDC_ELEVATION, text);
    if (CSurveyUtility* util = HeightUtil()) {
        CString error;
        // A rejected text reads as 0 after the parser told why.
        const double value = util->ParseDistanceEntry(text, 0, 0, 1, &error, 0, 1);
        m_Elevation = std::isfinite(value) ? value : 0.0;
    }
    ShowElevation();
}

void CStakeHgtDlg::OnFromPoint()
{
    Pnt selected;
    if (StakeServices::Get().GetSelectedMapPoint(&selected) != 1 || selected.getElevation() == Pnt::kUnset)
        return;
    m_Elevation = selected.getElevation();
    ShowElevation();
}

BOOL CStakeHgtDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_ELEVATION && code == EN_KILLFOCUS && m_Edit->GetSafeHwnd()) {
        OnElevationKillFocus();
        return TRUE;
    }
    if (id == IDC_FROM_POINT && code == BN_CLICKED) {
        OnFromPoint();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CStakeHgtDlg::OnOK()
{
    OnElevationKillFocus();
    StakeServices::Get().StakeElevation(m_Elevation);
    CKWDialog::OnOK();
    if (m_Owner && m_Owner->GetSafeHwnd())
        m_Owner->ShowWindow(SW_SHOW);
}

void CStakeHgtDlg::OnCancel()
{
    CKWDialog::OnCancel();
    if (m_Owner && m_Owner->GetSafeHwnd())
        m_Owner->ShowWindow(SW_SHOW);
}
