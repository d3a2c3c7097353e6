#include "StakeInfoDlg.h"

#include "Btn.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "Prompt.h"
#include "Radio.h"
#include "StakeBarServices.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"

#include <cstdint>

namespace {

constexpr int kButtonModeThree = 4;
constexpr int kMeasureAngles = 2;
constexpr std::uint32_t kRoboticRadioModel = 0x20001;
constexpr int kRadioLinkType = 3;

UINT InfoTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CStakeInfoDlg::IDD_LANDSCAPE : CStakeInfoDlg::IDD;
}

T2* InfoDriver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

const int kTextIds[8] = {CStakeInfoDlg::IDC_HZ_LABEL, CStakeInfoDlg::IDC_HD_LABEL,  CStakeInfoDlg::IDC_SD_LABEL,
                         CStakeInfoDlg::IDC_ZENITH_LABEL, CStakeInfoDlg::IDC_ZENITH, CStakeInfoDlg::IDC_SD,
                         CStakeInfoDlg::IDC_HD, CStakeInfoDlg::IDC_HZ};
const int kValueIds[4] = {CStakeInfoDlg::IDC_HZ, CStakeInfoDlg::IDC_HD, CStakeInfoDlg::IDC_SD,
                          CStakeInfoDlg::IDC_ZENITH};

} // namespace

CStakeInfoDlg::CStakeInfoDlg(CWnd* parent) : CKWDialog(InfoTemplate(), parent) {}

CStakeInfoDlg::~CStakeInfoDlg() = default;

BOOL CStakeInfoDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)) + m_PointId);
    SetButtonMode(kButtonModeThree);
    SetOkButton(CString(CLoadStr(IDS_OK)));
    SetThirdButton(CString(CLoadStr(IDS_SET_ZERO)));
    SetCancelButton(CString(CLoadStr(IDS_CANCEL)));
    CKWDialog::OnInitDialog();
    T2* t2 = InfoDriver();
    CVLBaseApp* app = GetVLBaseApp();
    if (!t2 || !t2->CanTurn()) {
        m_Turn = 0;
        if (CWnd* box = GetDlgItem(IDC_TURN))
            box->EnableWindow(FALSE);
    }
    if ((!t2 || !t2->CanSetAngle()) && !(app && app->GetInstrumentType() == 3))
        if (CBtn* third = GetBottomButton(2))
            third->EnableWindow(FALSE);
    for (int i = 0; i < 8; ++i) {
        m_Texts[i].SubclassDlgItem(kTextIds[i], this);
        m_Texts[i].SetBold(TRUE);
        if (const int h = m_Texts[i].GetFontHeight())
            m_Texts[i].SetFontHeight(h + AppScaling().ScaleY(3));
    }
    CheckDlgButton(IDC_TURN, m_Turn ? BST_CHECKED : BST_UNCHECKED);
    ShowShot();
    return TRUE;
}

void CStakeInfoDlg::ShowShot()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* u = app ? app->GetUtil() : nullptr;
    auto angle = [u](double v) {
        CString s;
        if (u)
            return u->FormatAngle(v, 0, 0, 0, -1);
        s.Format(L"%.4f", v);
        return s;
    };
    auto distance = [u](double v) {
        CString s;
        if (u)
            return u->FormatDistance(v, DistanceFormat{});
        s.Format(L"%.3f", v);
        return s;
    };
    m_Values[0] = angle(m_Shot.m_HzAngle);
    m_Values[1] = distance(hdist(m_Shot));
    m_Values[2] = distance(m_Shot.m_SlopeDist);
    m_Values[3] = angle(m_Shot.m_VAngle);
    if (GetSafeHwnd())
        for (int i = 0; i < 4; ++i)
            SetDlgItemText(kValueIds[i], m_Values[i]);
}

CString CStakeInfoDlg::GetValueText(int id) const
{
    for (int i = 0; i < 4; ++i)
        if (kValueIds[i] == id)
            return m_Values[i];
    return CString();
}

BOOL CStakeInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_THIRD_BUTTON) {
        OnSetZero();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

int CStakeInfoDlg::OnSetZero()
{
    CString title;
    GetWindowText(title);
    CPrompt prompt(title, this, 0, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_ZERO)), 1, CString()) != 1)
        return 0;
    T2* t2 = InfoDriver();
    Shot h;
    int error = 0;
    if (!t2 || !t2->Measure(&h, kMeasureAngles, nullptr, &error, 0))
        return 0;
    const double d = normang(h.m_HzAngle - m_Shot.m_HzAngle);
    if (!t2->SetHzAngle(d, nullptr)) {
        // The circle keeps its reading: the target angle stays as it was, and
        // the surveyor is told why.
        StakeBarServices::Get().ReportInstrumentError(t2->GetLastError());
        return 0;
    }
    CVLBaseApp* app = GetVLBaseApp();
    TraverseCtrl* trav = app ? app->GetTraverseCtrl() : nullptr;
    if (trav) {
        COrientate* setup = trav->GetOrientation();
        setup->m_BacksightObs.m_HzAngle = normang(setup->m_BacksightObs.m_HzAngle + d - h.m_HzAngle);
        if (CTDSRaw* raw = app->GetZIRRaw())
            raw->WriteSetup(setup->GetStationPnt(), setup->GetBacksightPnt(), setup->m_BacksightAzimuth,
                            setup->m_BacksightObs.m_HzAngle, setup->m_BacksightObs.m_VAngle,
                            setup->m_BacksightObs.m_SlopeDist, setup->m_InstrumentHeight, 1);
    }
    m_Shot.m_HzAngle = 0.0;
    ShowShot();
    return 1;
}

void CStakeInfoDlg::OnOK()
{
    if (T2* t2 = InfoDriver()) {
        CRadio* radio = t2->GetRadio();
        const bool roboticRadio =
            t2->GetModelId() == kRoboticRadioModel && radio && radio->GetLinkType() == kRadioLinkType;
        if (t2->HasMeasureModes() && !roboticRadio) {
            t2->SetLock(0, nullptr);
            t2->SetInstrumentMeasureMode(0, nullptr);
        }
    }
    m_Turn = IsDlgButtonChecked(IDC_TURN) == BST_CHECKED ? 1 : 0;
    CKWDialog::OnOK();
}
