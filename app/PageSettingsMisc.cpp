#include "PageSettingsMisc.h"

#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VeltranoApp.h"
#include "WinNumber.h"

namespace {
// Which set of the survey utility: the open project's or the program default.
constexpr int kProjectSet = 0;
constexpr int kDefaultSet = 1;
} // namespace

CPageSettingsMisc::CPageSettingsMisc(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
}

CPageSettingsMisc::~CPageSettingsMisc() = default;

void CPageSettingsMisc::TakeProjectSet(const CSurveyUtility& utility, int which)
{
    m_UnitLen = utility.GetUnitLen(which);
    m_UnitAng = utility.GetUnitAng(which);
    m_PrecLen = utility.GetPrecLen(which);
    m_PrecAng = utility.GetPrecAng(which);
    m_Direction = utility.GetDirection(which);
    m_RefractionCurvature = utility.GetRefractionCurvature(which);
    m_Scale = utility.GetScale(which);
}

void CPageSettingsMisc::Load(int mode, int fromDefaults, CSurveyUtility* utility)
{
    m_nMode = mode;
    CVeltranoApp* app = GetVeltranoApp();
    CSurveyUtility* appUtil = app ? app->GetUtil() : nullptr;
    if (utility && fromDefaults == 1) {
        if (appUtil)
            TakeProjectSet(*appUtil, kDefaultSet);
        ApplyTo(utility);
    } else if (utility) {
        TakeProjectSet(*utility, kProjectSet);
    } else if (appUtil) {
        TakeProjectSet(*appUtil, kProjectSet);
    }
}

void CPageSettingsMisc::ApplyTo(CSurveyUtility* utility) const
{
    if (!utility)
        return;
    utility->SetUnitLen(m_UnitLen, kProjectSet);
    utility->SetUnitAng(m_UnitAng, kProjectSet);
    utility->SetPrecLen(m_PrecLen, kProjectSet);
    utility->SetPrecAng(m_PrecAng, kProjectSet);
    utility->SetDirection(m_Direction, kProjectSet);
    utility->SetRefractionCurvature(m_RefractionCurvature, kProjectSet);
    utility->SetScale(m_Scale, kProjectSet);
}

void CPageSettingsMisc::ApplyToApp()
{
    // The units record of mode 0 belongs to the raw file subsystem; the
    // stand-in raw writer has no records to write.
    if (CVeltranoApp* app = GetVeltranoApp())
        ApplyTo(app->GetUtil());
}

BOOL CPageSettingsMisc::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    CString text;
    text.Format(L"%d", m_UnitLen);
    SetDlgItemText(IDC_LENGTH, text);
    text.Format(L"%d", m_UnitAng);
    SetDlgItemText(IDC_ANGLE, text);
    text.Format(L"%.8f", m_Scale);
    SetDlgItemText(IDC_SCALE, text);
    return TRUE;
}

void CPageSettingsMisc::OnOK()
{
    CString text;
    GetDlgItemText(IDC_LENGTH, text);
    m_UnitLen = _wtoi(text);
    GetDlgItemText(IDC_ANGLE, text);
    m_UnitAng = _wtoi(text);
    GetDlgItemText(IDC_SCALE, text);
    const double scale = _wtof(text);
    if (scale > 0)
        m_Scale = scale;
    CKWDialog::OnOK();
}
