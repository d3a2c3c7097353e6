#include "OrientateResultDlg.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "ComboEx.h"
#include "LoadStr.h"
#include "SetupDlgSupport.h"
#include "StaticEx.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"

#include <cmath>

using namespace setupdlg;

namespace {

// Button modes: first, third and second; all four.
constexpr int kThreeButtons = 4;
constexpr int kFourButtons = 6;
// Tolerance kinds of the instrument profile: vertical angle (seconds of
// arc) and distance (metres).
constexpr int kVerticalTolerance = 5;
constexpr int kDistanceTolerance = 6;
constexpr double kSecondsPerRadian = 206264.80624709593;
const wchar_t kNotAvailable[] = L"N/A";

bool IsSet(double value)
{
    return value != Pnt::kUnset;
}

} // namespace

BEGIN_MESSAGE_MAP(COrientateResultDlg, CKWDialog)
    ON_CBN_SELCHANGE(IDC_CIRCLE_MODE, &COrientateResultDlg::OnCircleModeChange)
    ON_BN_CLICKED(IDC_THIRD_BUTTON, &COrientateResultDlg::OnThirdButton)
    ON_BN_CLICKED(IDC_FOURTH_BUTTON, &COrientateResultDlg::OnFourthButton)
    ON_BN_CLICKED(IDC_RECORD_LEG, &COrientateResultDlg::OnRecordLeg)
END_MESSAGE_MAP()

COrientateResultDlg::COrientateResultDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_DistanceLabel(std::make_unique<CStaticEx>())
    , m_ElevationLabel(std::make_unique<CStaticEx>())
    , m_CircleList(std::make_unique<CComboEx>())
{
}

COrientateResultDlg::~COrientateResultDlg() = default;

void COrientateResultDlg::SetSetupRecord(const structSetupRec& record)
{
    m_SetupRec = record;
}

void COrientateResultDlg::SetSetupRecord(const structSetupRec* record)
{
    if (record)
        m_SetupRec = *record;
}

structSetupRec COrientateResultDlg::GetSetupRecord() const
{
    return m_SetupRec;
}

void COrientateResultDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    if (!m_ElevationLabel->GetSafeHwnd())
        DDX_Control(pDX, IDC_ELEVATION_RESIDUAL, *m_ElevationLabel);
    if (!m_DistanceLabel->GetSafeHwnd())
        DDX_Control(pDX, IDC_DISTANCE_RESIDUAL, *m_DistanceLabel);
    if (!m_CircleList->GetSafeHwnd())
        DDX_Control(pDX, IDC_CIRCLE_MODE, *m_CircleList);
    DDX_Text(pDX, IDC_SUMMARY, m_strSummary);
    DDX_Text(pDX, IDC_CIRCLE_VALUE, m_strCircleValue);
    DDX_Text(pDX, IDC_DISTANCE_RESIDUAL, m_strDistanceResidual);
    DDX_Text(pDX, IDC_ELEVATION_RESIDUAL, m_strElevationResidual);
    DDX_Text(pDX, IDC_BACKSIGHT_DISTANCE, m_strBacksightDistance);
    DDX_Text(pDX, IDC_BACKSIGHT_ELEVATION, m_strBacksightElevation);
    DDX_Check(pDX, IDC_RECORD_LEG, m_RecordLeg);
}

int COrientateResultDlg::InRoboticMultiSet() const
{
    return setupdlg::InRoboticMultiSet();
}

BOOL COrientateResultDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"Backsight_Summary.htm");
    if (!InRoboticMultiSet()) {
        SetButtonMode(kThreeButtons);
        SetOkButton(CString(CLoadStr(IDS_ACCEPT)));
        SetThirdButton(CString(CLoadStr(IDS_MEASURE_AGAIN)));
    } else {
        SetButtonMode(kFourButtons);
        CVLBaseApp* app = GetVLBaseApp();
        SetOkButton(app && app->IsLandscape() ? static_cast<LPCTSTR>(GetStockCaption26291()) : L"", IDI_CANCEL,
                    IDI_CANCEL_DISABLED);
        SetCancelButton(CString(CLoadStr(IDS_ACCEPT)), IDI_OK, IDI_OK_DISABLED);
        SetThirdButton(CString(CLoadStr(IDS_BACK)), IDI_MULTISET_BACK);
        SetFourthButton(CString(CLoadStr(IDS_MEASURE_AGAIN)));
    }
    CKWDialog::OnInitDialog();
    m_NormalColour = m_DistanceLabel->GetTextColor();

    m_CircleList->ResetContent();
    m_CircleList->AddStringWithData(CString(CLoadStr(IDS_CIRCLE_AZIMUTH)), structSetupRec::kCircleToAzimuth);
    m_CircleList->AddStringWithData(CString(CLoadStr(IDS_CIRCLE_ZERO)), structSetupRec::kCircleToZero);
    m_CircleList->AddStringWithData(CString(CLoadStr(IDS_CIRCLE_LEAVE)), structSetupRec::kCircleLeave);
    T2* t2 = Driver();
    if (!t2 || t2->CanSetAngle() != 1) {
        m_SetupRec.m_CircleMode = structSetupRec::kCircleLeave;
        m_CircleList->EnableWindow(FALSE);
    }
    UpdateDisplay();
    return TRUE;
}

bool COrientateResultDlg::DistanceOutOfTolerance(double residual, double tolerance)
{
    return IsSet(residual) && std::fabs(residual) >= tolerance;
}

bool COrientateResultDlg::ElevationOutOfTolerance(double residual, double distance, double toleranceSeconds)
{
    if (!IsSet(residual) || !IsSet(distance) || !(distance > 0.0))
        return false;
    return std::fabs(std::atan(residual / distance)) * kSecondsPerRadian >= toleranceSeconds;
}

void COrientateResultDlg::UpdateDisplay()
{
    const COrientate& setup = m_SetupRec.m_Orientation;
    const Shot& obs = setup.m_BacksightObs;
    const bool hasDistance = IsSet(obs.m_SlopeDist);

    CString summary = CString(CLoadStr(IDS_HZ)) + FormatPlainAngle(obs.m_HzAngle);
    summary += CString(CLoadStr(IDS_ZENITH)) + FormatPlainAngle(obs.m_VAngle) + L"\n";
    if (hasDistance) {
        summary += CString(CLoadStr(IDS_SLOPE)) + FormatLength(obs.m_SlopeDist);
        summary += CString(CLoadStr(IDS_HORIZONTAL)) + FormatLength(hdist(obs)) + L"\n";
    }
    summary += CString(CLoadStr(IDS_INSTRUMENT_HEIGHT)) + FormatLength(setup.m_InstrumentHeight);
    summary += CString(CLoadStr(IDS_TARGET_HEIGHT)) + FormatLength(obs.m_TargetHeight);
    m_strSummary = summary;

    m_strBacksightDistance = m_strDistanceResidual = m_strBacksightElevation = m_strElevationResidual =
        kNotAvailable;
    m_DistanceAlarm = m_ElevationAlarm = 0;
    CgPoint* station = setup.GetStationPoint();
    CgPoint* backsight = setup.GetBacksightPoint();
    T2* t2 = Driver();
    const bool bothElevations = station && backsight && IsSet(station->getElevation()) &&
                                IsSet(backsight->getElevation());
    if (station && backsight) {
        if (hasDistance) {
            m_strBacksightDistance = FormatLength(m_SetupRec.m_BacksightDistance);
            m_strDistanceResidual = FormatLength(m_SetupRec.m_DistanceResidual);
            // The profile keeps the tolerance in metres; the residual is a
            // project length, and either sign is a miss.
            const double tolerance = t2 ? ProjectFromMetres(t2->GetProfileTolerance(kDistanceTolerance)) : 0.0;
            m_DistanceAlarm = t2 && DistanceOutOfTolerance(m_SetupRec.m_DistanceResidual, tolerance) ? 1 : 0;
        }
        if (bothElevations) {
            m_strBacksightElevation = FormatLength(m_SetupRec.m_BacksightElevation);
            m_strElevationResidual = FormatLength(m_SetupRec.m_ElevationResidual);
        }
    }
    if (IsSet(m_SetupRec.m_ElevationResidual) && bothElevations && t2)
        m_ElevationAlarm = ElevationOutOfTolerance(m_SetupRec.m_ElevationResidual, station->Distance(*backsight, 0),
                                                   t2->GetProfileTolerance(kVerticalTolerance))
                               ? 1
                               : 0;
    if (m_DistanceLabel->GetSafeHwnd()) {
        m_DistanceLabel->SetBold(m_DistanceAlarm ? TRUE : FALSE);
        m_DistanceLabel->SetTextColor(m_DistanceAlarm ? kAlarmColour : m_NormalColour);
    }
    if (m_ElevationLabel->GetSafeHwnd()) {
        m_ElevationLabel->SetBold(m_ElevationAlarm ? TRUE : FALSE);
        m_ElevationLabel->SetTextColor(m_ElevationAlarm ? kAlarmColour : m_NormalColour);
    }

    const TraverseCtrl* ctrl = TraverseCtrl::Current();
    const int reciprocate = ctrl ? ctrl->m_TraverseReciprocate : 0;
    CWnd* box = GetSafeHwnd() ? GetDlgItem(IDC_RECORD_LEG) : nullptr;
    if ((reciprocate & m_SetupRec.m_ForwardTraverse) == 1) {
        if (box)
            box->EnableWindow(TRUE);
        m_RecordLeg = m_SetupRec.m_RecordTraverseLeg;
    } else {
        if (box)
            box->EnableWindow(FALSE);
        m_RecordLeg = 0;
    }

    if (m_CircleList->GetSafeHwnd())
        m_CircleList->SelectByData(m_SetupRec.m_CircleMode);
    double circle = 0.0;
    if (m_SetupRec.m_CircleMode == structSetupRec::kCircleToAzimuth)
        circle = setup.m_BacksightAzimuth;
    else if (m_SetupRec.m_CircleMode == structSetupRec::kCircleLeave)
        circle = obs.m_HzAngle;
    m_strCircleValue = FormatDirection(circle);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void COrientateResultDlg::OnCircleModeChange()
{
    const long mode = m_CircleList->GetSelectedData();
    if (mode >= 0)
        m_SetupRec.m_CircleMode = static_cast<int>(mode);
    UpdateDisplay();
}

void COrientateResultDlg::OnRecordLeg()
{
    UpdateData(TRUE);
    m_SetupRec.m_RecordTraverseLeg = m_RecordLeg;
}

void COrientateResultDlg::OnThirdButton()
{
    EndDialog(InRoboticMultiSet() ? END_BACK_TO_SETUP : END_MEASURE_AGAIN);
}

void COrientateResultDlg::OnFourthButton()
{
    EndDialog(END_MEASURE_AGAIN);
}

void COrientateResultDlg::OnOK()
{
    if (!InRoboticMultiSet()) {
        CKWDialog::OnOK();
        return;
    }
    if (AskTwoChoices(this, CString(CLoadStr(IDS_CANCEL_MULTISET))) == 1)
        CKWDialog::OnCancel();
}

void COrientateResultDlg::OnCancel()
{
    if (!InRoboticMultiSet())
        CKWDialog::OnCancel();
    else
        CKWDialog::OnOK();
}
