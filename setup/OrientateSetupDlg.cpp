#include "OrientateSetupDlg.h"

#include "App.h"
#include "Btn.h"
#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "ProfileT2.h"
#include "SetupDlgSupport.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TargetCollection.h"
#include "TargetHeightPresets.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewUpdateLock.h"

using namespace setupdlg;

namespace {

// Edit styles of the program's edits: point ids, numbers, none.
constexpr UINT kPointStyle = 312;
constexpr UINT kNumberStyle = 256;
constexpr UINT kNoStyle = 0;
// Button mode of three buttons (first, third, second).
constexpr int kThreeButtons = 4;
// Setup actions of the traverse controller.
constexpr int kActionMeasureBacksight = 3;
constexpr int kActionCancel = 8;
// The conventional multi-set flow resumed after this dialog, and the
// multi-set settings dialog.
constexpr int kConvMultiSetResume = 1;
constexpr int kMultiSetSettings = 5;
// Target kinds of the driver: the backsight target.
constexpr int kBacksightTarget = 2;
// The two image buttons beside the heights: the backsight target (a prism)
// and measuring the instrument height (the instrument).
constexpr int IDI_TARGET = 3342;
constexpr int IDI_MEASURE_HEIGHT = 2821;
constexpr int kButtonIconSize = 32;
// Target manager in its backsight mode.
constexpr int kTargetManagerBacksight = 1;

int EditIndex(int id)
{
    switch (id) {
    case COrientateSetupDlg::IDC_STATION: return 0;
    case COrientateSetupDlg::IDC_BACKSIGHT: return 1;
    case COrientateSetupDlg::IDC_TARGET_HEIGHT: return 2;
    case COrientateSetupDlg::IDC_HEIGHT: return 3;
    case COrientateSetupDlg::IDC_DISTANCE: return 4;
    default: return 5;   // IDC_AZIMUTH
    }
}

} // namespace

BEGIN_MESSAGE_MAP(COrientateSetupDlg, CKWDialog)
    ON_BN_CLICKED(IDC_TARGET, &COrientateSetupDlg::OnTarget)
    ON_BN_CLICKED(IDC_MEASURE_HEIGHT, &COrientateSetupDlg::OnMeasureHeight)
    ON_BN_CLICKED(IDC_METHOD_AZIMUTH, &COrientateSetupDlg::OnMethodAzimuth)
    ON_BN_CLICKED(IDC_METHOD_POINT, &COrientateSetupDlg::OnMethodPoint)
    ON_BN_CLICKED(IDC_THIRD_BUTTON, &COrientateSetupDlg::OnBackToMultiSet)
    ON_EN_KILLFOCUS(IDC_STATION, &COrientateSetupDlg::OnStationKillFocus)
    ON_EN_KILLFOCUS(IDC_BACKSIGHT, &COrientateSetupDlg::OnBacksightKillFocus)
    ON_EN_KILLFOCUS(IDC_AZIMUTH, &COrientateSetupDlg::OnAzimuthKillFocus)
    ON_EN_KILLFOCUS(IDC_HEIGHT, &COrientateSetupDlg::OnHeightKillFocus)
    ON_EN_KILLFOCUS(IDC_TARGET_HEIGHT, &COrientateSetupDlg::OnTargetHeightKillFocus)
END_MESSAGE_MAP()

COrientateSetupDlg::COrientateSetupDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_TargetButton(std::make_unique<CBtn>())
    , m_HeightButton(std::make_unique<CBtn>())
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

COrientateSetupDlg::~COrientateSetupDlg() = default;

void COrientateSetupDlg::SetSetupRecord(const structSetupRec& record)
{
    m_SetupRec = record;
}

void COrientateSetupDlg::SetSetupRecord(const structSetupRec* record)
{
    if (record)
        m_SetupRec = *record;
}

structSetupRec COrientateSetupDlg::GetSetupRecord() const
{
    return m_SetupRec;
}

void COrientateSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    for (int id : {IDC_AZIMUTH, IDC_DISTANCE, IDC_HEIGHT, IDC_TARGET_HEIGHT, IDC_BACKSIGHT, IDC_STATION}) {
        CEditEx& edit = *m_Edits[EditIndex(id)];
        if (!edit.GetSafeHwnd())
            DDX_Control(pDX, id, edit);
    }
    DDX_Text(pDX, IDC_AZIMUTH, m_strAzimuth);
    DDX_Text(pDX, IDC_DISTANCE, m_strDistance);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_TARGET_HEIGHT, m_strTargetHeight);
    DDX_Text(pDX, IDC_BACKSIGHT, m_strBacksight);
    DDX_Text(pDX, IDC_STATION, m_strStation);
}

void COrientateSetupDlg::UpdateDisplay()
{
    ViewUpdateLock lock;
    COrientate& setup = m_SetupRec.m_Orientation;
    if (TraverseCtrl* ctrl = TraverseCtrl::Current())
        ctrl->DrawSetup(&setup);
    CgPoint* station = setup.GetStationPoint();
    CgPoint* backsight = setup.GetBacksightPoint();
    m_strStation = station ? station->getNameRef() : CString();
    m_strBacksight = backsight ? backsight->getNameRef() : CString();

    CEditEx& azimuthEdit = *m_Edits[EditIndex(IDC_AZIMUTH)];
    if (m_SetupRec.m_Method == structSetupRec::kMethodBacksight) {
        CheckDlgButton(IDC_METHOD_POINT, 1);
        CheckDlgButton(IDC_METHOD_AZIMUTH, 0);
        if (CWnd* edit = GetDlgItem(IDC_BACKSIGHT))
            edit->EnableWindow(TRUE);
        if (azimuthEdit.GetSafeHwnd()) {
            azimuthEdit.SetReadOnly(TRUE);
            azimuthEdit.Init(kNoStyle);
        }
    } else if (m_SetupRec.m_Method == structSetupRec::kMethodKeptAzimuth) {
        CheckDlgButton(IDC_METHOD_POINT, 0);
        CheckDlgButton(IDC_METHOD_AZIMUTH, 1);
        if (CWnd* edit = GetDlgItem(IDC_BACKSIGHT))
            edit->EnableWindow(FALSE);
        if (azimuthEdit.GetSafeHwnd()) {
            azimuthEdit.SetReadOnly(FALSE);
            azimuthEdit.Init(kNumberStyle);
        }
    }

    if (m_SetupRec.m_Method == structSetupRec::kMethodBacksight) {
        if (station && backsight && station != backsight) {
            setup.m_BacksightAzimuth = station->Direction(*backsight);
            setup.m_AzimuthSet = 1;
            m_strAzimuth = FormatDirection(setup.m_BacksightAzimuth);
            m_strDistance = FormatLength(station->Distance(*backsight, 0));
        } else if (!station || !backsight) {
            m_strAzimuth.Empty();
            m_strDistance.Empty();
        }
        // The same point twice keeps what the two fields showed.
    } else if (m_SetupRec.m_Method == structSetupRec::kMethodKeptAzimuth) {
        m_strAzimuth = FormatDirection(setup.m_BacksightAzimuth);
        m_strDistance.Empty();
    }

    m_strHeight = FormatLength(setup.m_InstrumentHeight);
    T2* t2 = Driver();
    m_strTargetHeight = t2 ? FormatMetres(t2->GetTargetHeight(kBacksightTarget)) : CString();
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

BOOL COrientateSetupDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"Setup_Occupy_Point.htm");
    if (m_StartedByConvMultiSet) {
        SetOkButton(CString(CLoadStr(IDS_CONTINUE_MULTISET)));
    } else if (InRoboticMultiSet()) {
        SetButtonMode(kThreeButtons);
        SetOkButton(GetStockCaption26291(), IDI_CANCEL, IDI_CANCEL_DISABLED);
        SetCancelButton(GetStockCaption26297(), IDI_OK, IDI_OK_DISABLED);
        SetThirdButton(CString(CLoadStr(IDS_MULTISET_SETTINGS)), IDI_MULTISET_SETTINGS);
    }
    CKWDialog::OnInitDialog();
    UpdateDisplay();

    m_Edits[EditIndex(IDC_STATION)]->Init(kPointStyle);
    m_Edits[EditIndex(IDC_BACKSIGHT)]->Init(kPointStyle);
    m_Edits[EditIndex(IDC_HEIGHT)]->Init(kNumberStyle);
    m_Edits[EditIndex(IDC_TARGET_HEIGHT)]->Init(kNumberStyle);
    if (m_SetupRec.m_Method == structSetupRec::kMethodKeptAzimuth)
        m_Edits[EditIndex(IDC_AZIMUTH)]->Init(kNumberStyle);
    m_Edits[EditIndex(IDC_DISTANCE)]->SetReadOnly(TRUE);

    m_TargetButton->Initialize(this, IDC_TARGET, IDI_TARGET, L"", 0, kButtonIconSize, 0);
    m_HeightButton->Initialize(this, IDC_MEASURE_HEIGHT, IDI_MEASURE_HEIGHT, L"", 0, kButtonIconSize, 0);

    if (CWnd* station = GetDlgItem(IDC_STATION)) {
        station->SetFocus();
        SelectAllText(this, IDC_STATION);
    }
    T2* t2 = Driver();
    if (t2)
        t2->SetTargetKind(kBacksightTarget);
    int measurable = 0;
    {
        CWaitCursor wait;
        measurable = t2 ? t2->SupportsInstrumentHeightMeasurement() : 0;
    }
    if (measurable != 1)
        if (CWnd* button = GetDlgItem(IDC_MEASURE_HEIGHT))
            button->ShowWindow(SW_HIDE);
    return FALSE;
}

void COrientateSetupDlg::TakePointId(int id, bool station)
{
    UpdateData(TRUE);
    CString text = station ? m_strStation : m_strBacksight;
    text.Trim();
    if (!text.IsEmpty()) {
        if (CgPoint* point = FindPoint(text)) {
            if (station)
                m_SetupRec.m_Orientation.SetStationPoint(point);
            else
                m_SetupRec.m_Orientation.SetBacksightPoint(point);
        } else if (station) {
            ShowMessage(this, CString(CLoadStr(IDS_BAD_STATION)));
            SelectAllText(this, id);
        } else if (CgPoint* keyed = OfferKeyedInBacksight(text)) {
            m_SetupRec.m_Orientation.SetBacksightPoint(keyed);
        } else {
            SelectAllText(this, id);
        }
    }
    UpdateDisplay();
}

CgPoint* COrientateSetupDlg::OfferKeyedInBacksight(const CString& id)
{
    // A backsight not yet in the project may be keyed in at once: the store
    // dialog takes its coordinates under the typed id.
    CString question;
    question.Format(CString(CLoadStr(IDS_BAD_BACKSIGHT)), static_cast<LPCTSTR>(id));
    if (AskTwoChoices(this, question) != 1)
        return nullptr;
    Pnt point;
    point.SetIdTxt(id);
    CDlgEditPnts store;
    if (store.StorePoint(&point, CDlgEditPnts::FLAG_KEYED_IN | CDlgEditPnts::FLAG_KEEP_ID, nullptr, nullptr, L"") != 1)
        return nullptr;
    CgPoint* stored = store.GetStoredPoint();
    return stored ? stored : FindPoint(point.GetIdTxt());
}

void COrientateSetupDlg::OnStationKillFocus()
{
    TakePointId(IDC_STATION, true);
}

void COrientateSetupDlg::OnBacksightKillFocus()
{
    TakePointId(IDC_BACKSIGHT, false);
}

void COrientateSetupDlg::OnAzimuthKillFocus()
{
    UpdateData(TRUE);
    // The azimuth is typed only by azimuth; in method 0 it follows the points.
    if (m_SetupRec.m_Method != structSetupRec::kMethodKeptAzimuth)
        return;
    m_SetupRec.m_Orientation.m_BacksightAzimuth = ParseDirection(m_strAzimuth);
    m_SetupRec.m_Orientation.m_AzimuthSet = 1;
    UpdateDisplay();
}

void COrientateSetupDlg::OnHeightKillFocus()
{
    UpdateData(TRUE);
    m_SetupRec.m_Orientation.m_InstrumentHeight = ParseLength(m_strHeight);
    m_SetupRec.m_Orientation.m_HeightSet = 1;
    UpdateDisplay();
}

bool COrientateSetupDlg::TakeTargetHeight()
{
    T2* t2 = Driver();
    if (!t2 || m_strTargetHeight == FormatMetres(t2->GetTargetHeight(kBacksightTarget)))
        return false;
    // The backsight is measured with this height: the summary's elevation
    // check and the setup records use it.
    t2->SetTargetHeight(MetresFromProject(ParseLength(m_strTargetHeight)), kBacksightTarget);
    return true;
}

void COrientateSetupDlg::OnTargetHeightKillFocus()
{
    UpdateData(TRUE);
    TakeTargetHeight();
    UpdateDisplay();
}

void COrientateSetupDlg::TakeTypedEntries()
{
    UpdateData(TRUE);
    COrientate& setup = m_SetupRec.m_Orientation;
    bool taken = false;
    auto takePoint = [&](CString text, bool station) {
        text.Trim();
        CgPoint* current = station ? setup.GetStationPoint() : setup.GetBacksightPoint();
        if (text.IsEmpty() || (current && current->getNameRef() == text))
            return;
        if (CgPoint* point = FindPoint(text)) {
            if (station)
                setup.SetStationPoint(point);
            else
                setup.SetBacksightPoint(point);
            taken = true;
        }
    };
    takePoint(m_strStation, true);
    if (m_SetupRec.m_Method == structSetupRec::kMethodBacksight)
        takePoint(m_strBacksight, false);
    if (m_SetupRec.m_Method == structSetupRec::kMethodKeptAzimuth &&
        m_strAzimuth != FormatDirection(setup.m_BacksightAzimuth)) {
        setup.m_BacksightAzimuth = ParseDirection(m_strAzimuth);
        setup.m_AzimuthSet = 1;
        taken = true;
    }
    if (m_strHeight != FormatLength(setup.m_InstrumentHeight)) {
        setup.m_InstrumentHeight = ParseLength(m_strHeight);
        setup.m_HeightSet = 1;
        taken = true;
    }
    if (TakeTargetHeight())
        taken = true;
    if (taken)
        UpdateDisplay();
}

void COrientateSetupDlg::OnMethodAzimuth()
{
    m_SetupRec.m_Method = structSetupRec::kMethodKeptAzimuth;
    m_SetupRec.m_Orientation.SetBacksightPoint(static_cast<CgPoint*>(nullptr));
    UpdateDisplay();
}

void COrientateSetupDlg::OnMethodPoint()
{
    m_SetupRec.m_Method = structSetupRec::kMethodBacksight;
    UpdateDisplay();
}

void COrientateSetupDlg::OnMeasureHeight()
{
    double height = 0.0;
    if (!MeasureInstrumentHeight(this, &height))
        return;
    m_SetupRec.m_Orientation.m_InstrumentHeight = height;
    m_SetupRec.m_Orientation.m_HeightSet = 1;
    UpdateDisplay();
}

void COrientateSetupDlg::OnTarget()
{
    UpdateData(TRUE);
    T2* t2 = Driver();
    if (!t2 || t2->IsAutoLocationEnabled() != 1) {
        T2BarServices().RunTargetManager(kTargetManagerBacksight);
        if (t2)
            t2->SetTargetKind(kBacksightTarget);
    } else {
        auto* profile = dynamic_cast<CProfileT2*>(t2->GetActiveProfile());
        if (profile) {
            CTH_Data presets = *profile->GetTargetHeightPresets();
            if (T2BarServices().RunAutoLocationHeights(&presets) == IDOK &&
                presets.Differs(*profile->GetTargetHeightPresets())) {
                CTH_Data& kept = *profile->GetTargetHeightPresets();
                kept.SetSelection(static_cast<unsigned>(presets.GetSelection()));
                kept.SetEnabled(presets.IsEnabled(0));
                for (int n = 1; n <= 3; ++n)
                    kept.SetHeight(n, presets.GetHeight(n));
            }
        }
    }
    UpdateDisplay();
}

UINT COrientateSetupDlg::CheckEntries() const
{
    const COrientate& setup = m_SetupRec.m_Orientation;
    // Neither point set is the same (null) reference too.
    if (setup.GetStationPoint() == setup.GetBacksightPoint())
        return IDS_SAME_POINTS;
    if (!setup.GetStationPoint())
        return IDS_NO_STATION;
    if (m_SetupRec.m_Method == structSetupRec::kMethodBacksight && !setup.GetBacksightPoint())
        return IDS_NO_BACKSIGHT;
    return 0;
}

void COrientateSetupDlg::OnOK()
{
    if (InRoboticMultiSet() && !m_StartedByConvMultiSet) {
        // The first button of the multi-set arrangement cancels; the
        // controller deletes this dialog.
        DestroyWindow();
        if (TraverseCtrl* ctrl = TraverseCtrl::Current())
            ctrl->DoSetupAction(kActionCancel);
        if (CT2DialogBar* bar = Bar())
            bar->RestoreMeasureMode();
        return;
    }
    TakeTypedEntries();
    const UINT message = CheckEntries();
    MarkAssistantDone();
    if (message != 0) {
        ShowMessage(this, CString(CLoadStr(message)));
        return;
    }
    DestroyWindow();
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    if (m_StartedByConvMultiSet) {
        if (ctrl)
            ctrl->DoConvMultiSetAction(kConvMultiSetResume);
        return;
    }
    if (NDCView* view = MapView())
        view->SetHudText(L"", 0);
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CVLBaseMainFrame* frame = app->FindBaseFrame())
            frame->ShowPointTool(0, nullptr);
    // The controller takes the record out of this dialog and deletes it:
    // nothing of this object may be touched after the call.
    if (ctrl)
        ctrl->DoSetupAction(kActionMeasureBacksight);
}

void COrientateSetupDlg::ProceedInMultiSet()
{
    TakeTypedEntries();
    const UINT message = CheckEntries();
    if (message != 0) {
        ShowMessage(this, CString(CLoadStr(message)));
        return;
    }
    DestroyWindow();
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CVLBaseMainFrame* frame = app->FindBaseFrame())
            frame->ShowPointTool(0, nullptr);
    // Target recognition suits the backsight target: on for a prism read
    // automatically, else off.
    if (T2* t2 = Driver()) {
        CTargetCollection* targets = t2->GetTargetCollection();
        const CTarget* backsight = targets ? targets->GetActiveTarget(0, 0) : nullptr;
        const bool prism = backsight && backsight->IsPrism();
        if (t2->MultiSetAutoRead == 1 && prism) {
            if (t2->HasAtr() && t2->GetAtrOn() != 1)
                t2->SetAtr(1, nullptr);
        } else if (t2->HasAtr() && t2->GetAtrOn() == 1) {
            t2->SetAtr(0, nullptr);
        }
    }
    if (TraverseCtrl* ctrl = TraverseCtrl::Current())
        ctrl->DoSetupAction(kActionMeasureBacksight);
}

void COrientateSetupDlg::OnCancel()
{
    if (InRoboticMultiSet() && !m_StartedByConvMultiSet) {
        // The second button of the multi-set arrangement goes on.
        ProceedInMultiSet();
        return;
    }
    DestroyWindow();
    MarkAssistantDone();
    // The controller deletes this dialog: no member is touched afterwards.
    if (TraverseCtrl* ctrl = TraverseCtrl::Current())
        ctrl->DoSetupAction(kActionCancel);
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
}

void COrientateSetupDlg::OnBackToMultiSet()
{
    DestroyWindow();
    if (TraverseCtrl* ctrl = TraverseCtrl::Current())
        ctrl->DoMultiSetAction(kMultiSetSettings);
}
