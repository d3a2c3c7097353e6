#include "OrientateDistoSetupDlg.h"

#include "CgPoint.h"
#include "EditEx.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "SetupDialogServices.h"
#include "SetupDlgSupport.h"
#include "Shot.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "ViewUpdateLock.h"

using namespace setupdlg;

namespace {

constexpr UINT kPointStyle = 312;
constexpr UINT kNumberStyle = 256;
// Labels: two headings in the label font, three field labels.
enum : int { IDC_STATION_HEADING = 821, IDC_POINT_LABEL = 823, IDC_HEIGHT_LABEL = 825,
             IDC_SETUP_HEADING = 3263, IDC_AZIMUTH_LABEL = 3276 };
enum : UINT { IDS_STATION_HEADING = 16584, IDS_SETUP_HEADING = 15101, IDS_POINT_LABEL = 27551,
              IDS_HEIGHT_LABEL = 16585, IDS_AZIMUTH_LABEL = 16586 };
// The label font: "Tahoma" 9 points, scaled by the display density.
constexpr int kLabelFontTenths = 90;
// Setup actions of the traverse controller.
constexpr int kActionDistoClosed = 10;
constexpr int kActionDistoMeasured = 11;
// The driver's backsight target kind, instrument height kind and the
// preset measure kind (angles and distance).
constexpr int kBacksightTarget = 2;
constexpr int kInstrumentHeight = 4;
constexpr int kMeasureFull = 1;

} // namespace

BEGIN_MESSAGE_MAP(COrientateDistoSetupDlg, CKWDialog)
    ON_EN_KILLFOCUS(IDC_STATION, &COrientateDistoSetupDlg::OnStationKillFocus)
    ON_EN_KILLFOCUS(IDC_HEIGHT, &COrientateDistoSetupDlg::OnHeightKillFocus)
    ON_EN_KILLFOCUS(IDC_AZIMUTH, &COrientateDistoSetupDlg::OnAzimuthKillFocus)
    ON_BN_CLICKED(IDC_AZIMUTH_0, &COrientateDistoSetupDlg::OnAzimuth0)
    ON_BN_CLICKED(IDC_AZIMUTH_180, &COrientateDistoSetupDlg::OnAzimuth180)
    ON_BN_CLICKED(IDC_AZIMUTH_270, &COrientateDistoSetupDlg::OnAzimuth270)
    ON_BN_CLICKED(IDC_AZIMUTH_90, &COrientateDistoSetupDlg::OnAzimuth90)
END_MESSAGE_MAP()

COrientateDistoSetupDlg::COrientateDistoSetupDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

COrientateDistoSetupDlg::~COrientateDistoSetupDlg() = default;

void COrientateDistoSetupDlg::SetSetupRecord(const structSetupRec& record)
{
    m_SetupRec = record;
}

void COrientateDistoSetupDlg::SetSetupRecord(const structSetupRec* record)
{
    if (record)
        m_SetupRec = *record;
}

structSetupRec COrientateDistoSetupDlg::GetSetupRecord() const
{
    return m_SetupRec;
}

void COrientateDistoSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    const int ids[3] = {IDC_STATION, IDC_HEIGHT, IDC_AZIMUTH};
    for (int i = 0; i < 3; ++i)
        if (!m_Edits[i]->GetSafeHwnd())
            DDX_Control(pDX, ids[i], *m_Edits[i]);
    DDX_Text(pDX, IDC_STATION, m_strStation);
    DDX_Text(pDX, IDC_AZIMUTH, m_strAzimuth);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
}

void COrientateDistoSetupDlg::UpdateDisplay()
{
    ViewUpdateLock lock;
    COrientate& setup = m_SetupRec.m_Orientation;
    if (TraverseCtrl* ctrl = TraverseCtrl::Current())
        ctrl->DrawSetup(&setup);
    CgPoint* station = setup.GetStationPoint();
    m_strStation = station ? station->getNameRef() : CString();
    if (m_SetupRec.m_Method == structSetupRec::kMethodKeptAzimuth)
        m_strAzimuth = FormatDirection(setup.m_BacksightAzimuth);
    m_strHeight = FormatLength(setup.m_InstrumentHeight);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

BOOL COrientateDistoSetupDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"quicksetup.htm");
    SetOkButton(CString(CLoadStr(IDS_OK)));
    m_SetupRec.m_Method = structSetupRec::kMethodKeptAzimuth;
    m_SetupRec.m_Orientation.m_BacksightAzimuth = 0.0;
    m_SetupRec.m_Orientation.m_AzimuthSet = 1;

    if (!m_LabelFont) {
        m_LabelFont = std::make_unique<CFont>();
        m_LabelFont->CreatePointFont(AppScaling().ScaleY2(kLabelFontTenths), L"Tahoma");
    }
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_STATION_HEADING, CString(CLoadStr(IDS_STATION_HEADING)));
    SetDlgItemText(IDC_SETUP_HEADING, CString(CLoadStr(IDS_SETUP_HEADING)));
    for (int id : {IDC_STATION_HEADING, IDC_SETUP_HEADING})
        if (CWnd* label = GetDlgItem(id))
            label->SetFont(m_LabelFont.get());
    SetDlgItemText(IDC_POINT_LABEL, CString(CLoadStr(IDS_POINT_LABEL)));
    SetDlgItemText(IDC_HEIGHT_LABEL, CString(CLoadStr(IDS_HEIGHT_LABEL)));
    SetDlgItemText(IDC_AZIMUTH_LABEL, CString(CLoadStr(IDS_AZIMUTH_LABEL)));

    TraverseCtrl* ctrl = TraverseCtrl::Current();
    if (ctrl && ctrl->GetOrientation()->IsComplete(1) && m_Ask == 1) {
        m_Ask = 0;
        if (AskTwoChoices(this, CString(CLoadStr(IDS_REPLACE_SETUP))) != 1) {
            if (CT2DialogBar* bar = Bar())
                bar->RestoreMeasureMode();
            m_Declined = 1;
            EndDialog(IDCANCEL);
            return FALSE;
        }
    }
    m_Ask = 0;

    UpdateDisplay();
    m_Edits[0]->Init(kPointStyle);
    m_Edits[2]->Init(kNumberStyle);
    m_Edits[0]->SetFocus();
    SelectAllText(this, IDC_STATION);
    if (T2* t2 = Driver())
        t2->SetTargetKind(kBacksightTarget);
    return FALSE;
}

int COrientateDistoSetupDlg::ShowModeless(int show)
{
    const int shown = CKWDialog::ShowModeless(show);
    if (m_Declined)
        HideModeless();
    return shown;
}

bool COrientateDistoSetupDlg::TakeStationId()
{
    UpdateData(TRUE);
    CString text = m_strStation;
    text.Trim();
    CgPoint* current = m_SetupRec.m_Orientation.GetStationPoint();
    if (text.IsEmpty() || (current && current->getNameRef() == text))
        return true;
    if (CgPoint* point = FindPoint(text)) {
        m_SetupRec.m_Orientation.SetStationPoint(point);
        return true;
    }
    ShowMessage(this, CString(CLoadStr(IDS_BAD_STATION)));
    SelectAllText(this, IDC_STATION);
    return false;
}

void COrientateDistoSetupDlg::OnStationKillFocus()
{
    TakeStationId();
    UpdateDisplay();
}

void COrientateDistoSetupDlg::OnHeightKillFocus()
{
    UpdateData(TRUE);
    m_SetupRec.m_Orientation.m_InstrumentHeight = ParseLength(m_strHeight);
    m_SetupRec.m_Orientation.m_HeightSet = 1;
    UpdateDisplay();
}

void COrientateDistoSetupDlg::OnAzimuthKillFocus()
{
    UpdateData(TRUE);
    m_SetupRec.m_Orientation.m_BacksightAzimuth = ParseDirection(m_strAzimuth);
    m_SetupRec.m_Orientation.m_AzimuthSet = 1;
    UpdateDisplay();
}

void COrientateDistoSetupDlg::SetAzimuth(double degrees)
{
    m_SetupRec.m_Orientation.m_BacksightAzimuth = degrees;
    m_SetupRec.m_Orientation.m_AzimuthSet = 1;
    UpdateDisplay();
}

void COrientateDistoSetupDlg::OnAzimuth0()
{
    SetAzimuth(0.0);
}

void COrientateDistoSetupDlg::OnAzimuth180()
{
    SetAzimuth(180.0);
}

void COrientateDistoSetupDlg::OnAzimuth270()
{
    SetAzimuth(270.0);
}

void COrientateDistoSetupDlg::OnAzimuth90()
{
    SetAzimuth(90.0);
}

void COrientateDistoSetupDlg::OnOK()
{
    MarkAssistantDone();
    // An id or a height typed last, not yet left, counts too.
    if (!TakeStationId())
        return;
    if (m_strHeight != FormatLength(m_SetupRec.m_Orientation.m_InstrumentHeight)) {
        m_SetupRec.m_Orientation.m_InstrumentHeight = ParseLength(m_strHeight);
        m_SetupRec.m_Orientation.m_HeightSet = 1;
    }
    CgPoint* station = m_SetupRec.m_Orientation.GetStationPoint();
    if (!station) {
        ShowMessage(this, CString(CLoadStr(IDS_NO_STATION)));
        return;
    }
    // The controller deletes this dialog in the acceptance (action 11) or
    // when it closes the setup (action 10): everything needed afterwards is
    // taken into locals now, and no member is touched after the first
    // action runs.
    m_LabelFont.reset();
    DestroyWindow();
    const double azimuth = ParseDirection(m_strAzimuth);
    Pnt P;
    station->getPnt(P);
    const double instrumentHeight = m_SetupRec.m_Orientation.m_InstrumentHeight;
    T2* t2 = Driver();
    if (t2)
        t2->SetTargetHeight(MetresFromProject(instrumentHeight), kInstrumentHeight);
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    if (!ctrl)
        return;
    COrientate& inForce = *ctrl->GetOrientation();
    inForce.Reset();
    inForce.SetStationPoint(P.GetIdTxt());
    inForce.m_BacksightAzimuth = azimuth;
    inForce.m_AzimuthSet = 1;
    inForce.m_InstrumentHeight = instrumentHeight;
    inForce.m_HeightSet = 1;
    if (!P.GetIdTxt().IsEmpty() && !FindPoint(P.GetIdTxt()))
        if (CTDSRaw* raw = Raw())
            raw->WriteStorePoint(P);
    if (t2 && t2->IsDistoProfileActive()) {
        t2->SetMeasureKind(kMeasureFull);
        Shot shot;
        int error = 0;
        if (t2->Measure(&shot, T2::kMeasureDefault, nullptr, &error, 0) == 1) {
            structSetupRec record;
            record.m_Orientation = inForce;
            ctrl->DoSetupAction(kActionDistoMeasured, &record, &shot);
        }
    }
    ctrl->DoSetupAction(kActionDistoClosed);
}

void COrientateDistoSetupDlg::OnCancel()
{
    SetupDialogServices::Get().SetAssistantDone(0);
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
    CKWDialog::OnCancel();
}
