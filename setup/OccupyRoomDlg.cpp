#include "OccupyRoomDlg.h"

#include "App.h"
#include "Btn.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Cogo.h"
#include "ComboEx.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "Orientate.h"
#include "PointsServices.h"
#include "SetupDialogServices.h"
#include "SetupDlgSupport.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"

#include <cmath>
#include <initializer_list>

using namespace setupdlg;

namespace {

constexpr UINT kNumberStyle = 256;
// Button modes: first, third and second; first and second.
constexpr int kThreeButtons = 4;
constexpr int kTwoButtons = 3;
// Measuring-bar modes: occupy room, and the plain measuring mode the
// finished occupation starts.
constexpr int kBarModeOccupyRoom = 22;
constexpr int kBarModeMeasure = 2;
// Driver kind of the instrument height.
constexpr int kInstrumentHeight = 4;
// The height button's gap to the height field.
constexpr int kHeightButtonGap = 4;
// Baseline azimuths of the four directions.
constexpr double kBaselineAzimuths[4] = {0.0, 90.0, 180.0, 270.0};

// The controls of each page (the bottom buttons are the base's).
const std::initializer_list<int> kInputControls = {
    COccupyRoomDlg::IDC_DIRECTION, COccupyRoomDlg::IDC_HEIGHT, COccupyRoomDlg::IDC_MEASURE_HEIGHT,
    COccupyRoomDlg::IDC_ORIGIN_EAST, COccupyRoomDlg::IDC_ORIGIN_NORTH, COccupyRoomDlg::IDC_ORIGIN_ELEV,
    821, 823, 825, 3263, 3276, 3301};
const std::initializer_list<int> kResultControls = {
    COccupyRoomDlg::IDC_STATION_EAST, COccupyRoomDlg::IDC_STATION_NORTH, COccupyRoomDlg::IDC_STATION_ELEV,
    COccupyRoomDlg::IDC_BASELINE_LENGTH, COccupyRoomDlg::IDC_TAPE, COccupyRoomDlg::IDC_CHECK,
    COccupyRoomDlg::IDC_DIFFERENCE, 3302, 3234, 3305, 3309, 3473, 3674, 3676, 3677};
const std::initializer_list<int> kPointControls = {
    COccupyRoomDlg::IDC_STATION_ID, COccupyRoomDlg::IDC_STATION_DESC, COccupyRoomDlg::IDC_STATION_CODE,
    COccupyRoomDlg::IDC_ORIGIN_ID, COccupyRoomDlg::IDC_ORIGIN_DESC, COccupyRoomDlg::IDC_ORIGIN_CODE,
    COccupyRoomDlg::IDC_BASELINE_ID, COccupyRoomDlg::IDC_BASELINE_DESC, COccupyRoomDlg::IDC_BASELINE_CODE,
    COccupyRoomDlg::IDC_STORE_BASELINE, 3679, 3680, 3681, 3682, 3683, 3684};

// The numeric edits of the input and results pages, in member order.
constexpr int kNumberEdits[5] = {COccupyRoomDlg::IDC_HEIGHT, COccupyRoomDlg::IDC_ORIGIN_EAST,
                                 COccupyRoomDlg::IDC_ORIGIN_NORTH, COccupyRoomDlg::IDC_ORIGIN_ELEV,
                                 COccupyRoomDlg::IDC_TAPE};

bool HasDistance(const Shot& shot)
{
    return shot.m_SlopeDist != Pnt::kUnset;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

void WriteComment(const CString& text)
{
    if (CTDSRaw* raw = Raw())
        raw->WriteCommentString(text);
}

} // namespace

BEGIN_MESSAGE_MAP(COccupyRoomDlg, CKWDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_THIRD_BUTTON, &COccupyRoomDlg::OnMeasure)
    ON_EN_KILLFOCUS(IDC_HEIGHT, &COccupyRoomDlg::OnHeightKillFocus)
    ON_EN_KILLFOCUS(IDC_ORIGIN_EAST, &COccupyRoomDlg::OnOriginEastKillFocus)
    ON_EN_KILLFOCUS(IDC_ORIGIN_NORTH, &COccupyRoomDlg::OnOriginNorthKillFocus)
    ON_EN_KILLFOCUS(IDC_ORIGIN_ELEV, &COccupyRoomDlg::OnOriginElevKillFocus)
    ON_CBN_SELCHANGE(IDC_DIRECTION, &COccupyRoomDlg::OnDirectionChange)
    ON_EN_CHANGE(IDC_STATION_DESC, &COccupyRoomDlg::OnStationDescChange)
    ON_EN_KILLFOCUS(IDC_STATION_DESC, &COccupyRoomDlg::OnStationDescChange)
    ON_EN_CHANGE(IDC_ORIGIN_DESC, &COccupyRoomDlg::OnOriginDescChange)
    ON_EN_KILLFOCUS(IDC_ORIGIN_DESC, &COccupyRoomDlg::OnOriginDescChange)
    ON_EN_CHANGE(IDC_BASELINE_DESC, &COccupyRoomDlg::OnBaselineDescChange)
    ON_EN_KILLFOCUS(IDC_BASELINE_DESC, &COccupyRoomDlg::OnBaselineDescChange)
    ON_BN_CLICKED(IDC_CHECK, &COccupyRoomDlg::OnCheck)
    ON_BN_CLICKED(IDC_STATION_CODE, &COccupyRoomDlg::OnStationCode)
    ON_BN_CLICKED(IDC_ORIGIN_CODE, &COccupyRoomDlg::OnOriginCode)
    ON_BN_CLICKED(IDC_BASELINE_CODE, &COccupyRoomDlg::OnBaselineCode)
    ON_BN_CLICKED(IDC_STORE_BASELINE, &COccupyRoomDlg::OnStoreBaseline)
    ON_BN_CLICKED(IDC_MEASURE_HEIGHT, &COccupyRoomDlg::OnMeasureHeight)
END_MESSAGE_MAP()

COccupyRoomDlg::COccupyRoomDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
    , m_DirectionList(std::make_unique<CComboEx>())
    , m_HeightButton(std::make_unique<CBtn>())
{
    SetTitle(Text(IDS_TITLE));
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
    m_StoreBaselinePnt = SetupDialogServices::Get().GetStoreBaselinePnt();
    TakeShot(nullptr, 1);
}

COccupyRoomDlg::~COccupyRoomDlg() = default;

int COccupyRoomDlg::GetPage() const
{
    return m_Pages[PAGE_POINTS] ? PAGE_POINTS : m_Pages[PAGE_RESULTS] ? PAGE_RESULTS : PAGE_INPUT;
}

void COccupyRoomDlg::SetPage(int page)
{
    for (int i = 0; i < 3; ++i)
        m_Pages[i] = i == page ? 1 : 0;
}

int COccupyRoomDlg::TakeShot(const Shot* shot, int reset)
{
    if (reset == 1) {
        m_Shots[0].m_SlopeDist = m_Shots[1].m_SlopeDist = Pnt::kUnset;
        m_InstrumentHeight = 0.0;
        m_Direction = 0;
        m_ShotCount = 0;
        m_Ask = 1;
        m_Origin.InitPnt();
        m_Station.InitPnt();
        m_BaselinePnt.InitPnt();
        SetPage(PAGE_INPUT);
        m_strTape.Empty();
        m_strDifference.Empty();
        m_strLength.Empty();
        m_BaselineLength = 0.0;
        m_MeasuredDifference = 0.0;
        m_DifferenceMeasured = 0;
        return 0;
    }
    // Two shots are held until the next measure command: a further shot
    // (the bar stays in its mode until the dialog finishes) is ignored.
    if (!shot || m_ShotCount < 0 || m_ShotCount >= 2)
        return 0;
    m_Shots[m_ShotCount++] = *shot;
    if (m_ShotCount == 1) {
        if (NDCView* view = MapView())
            view->SetHudText(Text(IDS_PROMPT_SECOND), 0);
        return 0;
    }
    ComputeOccupation();
    return 1;
}

void COccupyRoomDlg::StorePoint(Pnt& point)
{
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    CSvPnts* store = Store();
    if (!ctrl || !store)
        return;
    const CString id = ctrl->GetPointId();
    point.SetIdTxt(id);
    store->StorePoint(point, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, L"");
    // The id now names a stored point: the next id moves past it.
    ctrl->SetPointId(id, 0, 1);
}

void COccupyRoomDlg::ComputeOccupation()
{
    SetPage(PAGE_RESULTS);
    const Shot& toOrigin = m_Shots[0];
    const Shot& toBaseline = m_Shots[1];
    Pnt s0, b0;
    dcalc_trav(m_Origin, rvrs_azm(toOrigin.m_HzAngle), hdist(toOrigin), s0, 1);
    dcalc_trav(s0, toBaseline.m_HzAngle, hdist(toBaseline), b0, 1);
    const double l = azm(m_Origin, b0);
    double w = l;
    if (m_Direction >= 0 && m_Direction < 4)
        w = kBaselineAzimuths[m_Direction] - l;
    const CString stationDesc = m_Station.GetDesc();
    dcalc_trav(m_Origin, rvrs_azm(toOrigin.m_HzAngle) + w, hdist(toOrigin), m_Station, 1);
    m_Station.SetDesc(stationDesc);
    m_Station.z = m_Origin.z + toOrigin.m_TargetHeight - vdist(toOrigin) - m_InstrumentHeight;
    m_Station.m_pPoint = nullptr;

    StorePoint(m_Station);
    StorePoint(m_Origin);

    T2* t2 = Driver();
    if (t2)
        t2->SetTargetHeight(MetresFromProject(m_InstrumentHeight), kInstrumentHeight);
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    COrientate* setup = ctrl ? ctrl->GetOrientation() : nullptr;
    Pnt origin2 = m_Origin;
    if (setup) {
        setup->Reset();
        setup->SetStationPoint(m_Station.GetIdTxt());
        setup->m_BacksightAzimuth = azm(m_Station, m_Origin);
        setup->m_AzimuthSet = 1;
        setup->m_BacksightObs = toOrigin;
        setup->m_ObservationSet = 1;
        setup->m_InstrumentHeight = m_InstrumentHeight;
        setup->m_HeightSet = 1;
        if (t2) {
            t2->ComputeObservedPoint(toOrigin, &origin2, 0, setup);
            const CString baselineDesc = m_BaselinePnt.GetDesc();
            t2->ComputeObservedPoint(toBaseline, &m_BaselinePnt, 0, setup);
            m_BaselinePnt.SetDesc(baselineDesc);
        }
    }
    double scale = 1.0;
    if (CSurveyUtility* util = Util())
        scale = util->GetScale(0);
    const double dz = m_BaselinePnt.z - origin2.z;
    const double dh = dist(origin2, m_BaselinePnt, 1) * scale;
    m_BaselineLength = std::sqrt(dz * dz + dh * dh);
    m_Ask = 0;
    m_BaselinePnt.m_pPoint = nullptr;
    StorePoint(m_BaselinePnt);
}

void COccupyRoomDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    for (int i = 0; i < 5; ++i)
        if (!m_Edits[i]->GetSafeHwnd())
            DDX_Control(pDX, kNumberEdits[i], *m_Edits[i]);
    if (!m_DirectionList->GetSafeHwnd())
        DDX_Control(pDX, IDC_DIRECTION, *m_DirectionList);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_ORIGIN_EAST, m_strOriginEast);
    DDX_Text(pDX, IDC_ORIGIN_NORTH, m_strOriginNorth);
    DDX_Text(pDX, IDC_ORIGIN_ELEV, m_strOriginElev);
    DDX_Text(pDX, IDC_STATION_EAST, m_strStationEast);
    DDX_Text(pDX, IDC_STATION_NORTH, m_strStationNorth);
    DDX_Text(pDX, IDC_STATION_ELEV, m_strStationElev);
    DDX_Text(pDX, IDC_BASELINE_LENGTH, m_strLength);
    DDX_Text(pDX, IDC_TAPE, m_strTape);
    DDX_Text(pDX, IDC_DIFFERENCE, m_strDifference);
    DDX_Text(pDX, IDC_STATION_ID, m_strStationId);
    DDX_Text(pDX, IDC_STATION_DESC, m_strStationDesc);
    DDX_Text(pDX, IDC_ORIGIN_ID, m_strOriginId);
    DDX_Text(pDX, IDC_ORIGIN_DESC, m_strOriginDesc);
    DDX_Text(pDX, IDC_BASELINE_ID, m_strBaselineId);
    DDX_Text(pDX, IDC_BASELINE_DESC, m_strBaselineDesc);
    DDX_Check(pDX, IDC_STORE_BASELINE, m_StoreBaselinePnt);
}

BOOL COccupyRoomDlg::OnInitDialog()
{
    SetButtonMode(GetPage() == PAGE_INPUT ? kThreeButtons : kTwoButtons);
    SetOkButton(Text(IDS_FINISH), IDI_OK, IDI_OK_DISABLED);
    SetThirdButton(Text(IDS_MEASURE), 0);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"Occupy_Room.htm");
    CKWDialog::OnInitDialog();

    TraverseCtrl* ctrl = TraverseCtrl::Current();
    if (ctrl && ctrl->GetOrientation()->IsComplete(1) && m_Ask == 1) {
        m_Ask = 0;
        if (AskTwoChoices(this, Text(IDS_REPLACE_SETUP)) != 1) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
    }
    m_Ask = 0;

    for (int i = 0; i < 5; ++i)
        m_Edits[i]->Init(kNumberStyle);
    m_DirectionList->ResetContent();
    for (int i = 0; i < 4; ++i)
        m_DirectionList->AddStringWithData(Text(IDS_DIRECTION_0 + i), i);
    m_DirectionList->SetCurSel(m_Direction);

    m_HeightButton->Initialize(this, IDC_MEASURE_HEIGHT, -1, L"", 0, 0, 0);
    {
        CWaitCursor wait;
        T2* t2 = Driver();
        m_HeightMeasurable = t2 && t2->SupportsInstrumentHeightMeasurement() == 1 ? 1 : 0;
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(HasDistance(m_Shots[0]) && HasDistance(m_Shots[1]));

    m_strStationId.Empty();
    m_strOriginId.Empty();
    m_strBaselineId.Empty();
    m_Station.SetDesc(SetupDialogServices::Get().GetRoomDescription(CSetupDialogServices::kRoomStation));
    m_Origin.SetDesc(SetupDialogServices::Get().GetRoomDescription(CSetupDialogServices::kRoomOrigin));
    m_BaselinePnt.SetDesc(SetupDialogServices::Get().GetRoomDescription(CSetupDialogServices::kRoomBaseline));
    UpdateDisplay();
    ShowPageControls();
    if (NDCView* view = MapView())
        view->SetHudText(L"", 0);
    return TRUE;
}

void COccupyRoomDlg::UpdateDisplay()
{
    m_strHeight = FormatLength(m_InstrumentHeight);
    m_strOriginEast = FormatLength(m_Origin.x);
    m_strOriginNorth = FormatLength(m_Origin.y);
    m_strOriginElev = FormatLength(m_Origin.z);
    m_strStationEast = FormatLength(m_Station.x);
    m_strStationNorth = FormatLength(m_Station.y);
    m_strStationElev = FormatLength(m_Station.z);
    m_strLength = FormatLength(m_BaselineLength);
    m_strStationId = m_Station.GetIdTxt();
    m_strStationDesc = m_Station.GetDesc();
    m_strOriginId = m_Origin.GetIdTxt();
    m_strOriginDesc = m_Origin.GetDesc();
    m_strBaselineId = m_BaselinePnt.GetIdTxt();
    m_strBaselineDesc = m_BaselinePnt.GetDesc();
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void COccupyRoomDlg::ShowPageControls()
{
    const int page = GetPage();
    auto show = [this](const std::initializer_list<int>& ids, bool on) {
        for (int id : ids)
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(kInputControls, page == PAGE_INPUT);
    show(kResultControls, page == PAGE_RESULTS);
    show(kPointControls, page == PAGE_POINTS);
    // The height button sits right of the height field when the instrument
    // can measure its height; the field then ends short of it.
    CWnd* button = GetDlgItem(IDC_MEASURE_HEIGHT);
    CWnd* height = GetDlgItem(IDC_HEIGHT);
    if (!button || !height)
        return;
    if (page != PAGE_INPUT || !m_HeightMeasurable) {
        button->ShowWindow(SW_HIDE);
        return;
    }
    CRect field, knob;
    height->GetWindowRect(&field);
    button->GetWindowRect(&knob);
    ScreenToClient(&field);
    ScreenToClient(&knob);
    const int right = knob.left - AppScaling().ScaleX(kHeightButtonGap);
    if (field.right != right)
        height->MoveWindow(field.left, field.top, right - field.left, field.Height());
    button->ShowWindow(SW_SHOW);
}

void COccupyRoomDlg::OnPaint()
{
    if (m_ShownPage != GetPage()) {
        m_ShownPage = GetPage();
        SetButtonMode(m_ShownPage == PAGE_INPUT ? kThreeButtons : kTwoButtons);
        ShowPageControls();
        OnMoveOrSize();
    }
    CKWDialog::OnPaint();
}

void COccupyRoomDlg::TakeDistance(int id, double& value)
{
    CString text;
    GetDlgItemText(id, text);
    value = ParseLength(text);
    UpdateDisplay();
}

void COccupyRoomDlg::TakeInputFields()
{
    const struct {
        int id;
        double* value;
        CString* shown;
    } fields[] = {{IDC_HEIGHT, &m_InstrumentHeight, &m_strHeight},
                  {IDC_ORIGIN_EAST, &m_Origin.x, &m_strOriginEast},
                  {IDC_ORIGIN_NORTH, &m_Origin.y, &m_strOriginNorth},
                  {IDC_ORIGIN_ELEV, &m_Origin.z, &m_strOriginElev}};
    for (const auto& field : fields) {
        CString text;
        GetDlgItemText(field.id, text);
        // Only a text the surveyor changed is read again.
        if (text != *field.shown)
            *field.value = ParseLength(text);
    }
    UpdateDisplay();
}

void COccupyRoomDlg::OnHeightKillFocus()
{
    TakeDistance(IDC_HEIGHT, m_InstrumentHeight);
}

void COccupyRoomDlg::OnOriginEastKillFocus()
{
    TakeDistance(IDC_ORIGIN_EAST, m_Origin.x);
}

void COccupyRoomDlg::OnOriginNorthKillFocus()
{
    TakeDistance(IDC_ORIGIN_NORTH, m_Origin.y);
}

void COccupyRoomDlg::OnOriginElevKillFocus()
{
    TakeDistance(IDC_ORIGIN_ELEV, m_Origin.z);
}

void COccupyRoomDlg::OnDirectionChange()
{
    const int selected = m_DirectionList->GetCurSel();
    if (selected >= 0)
        m_Direction = selected;
}

void COccupyRoomDlg::OnMeasureHeight()
{
    double height = 0.0;
    if (!MeasureInstrumentHeight(this, &height))
        return;
    m_InstrumentHeight = height;
    UpdateDisplay();
}

void COccupyRoomDlg::OnMeasure()
{
    if (GetPage() != PAGE_INPUT)
        return;
    // A value typed last and not yet left counts too.
    TakeInputFields();
    if (NDCView* view = MapView())
        view->SetHudText(Text(IDS_PROMPT_MEASURE), 0);
    if (CT2DialogBar* bar = Bar())
        bar->SetMeasureMode(kBarModeOccupyRoom);
    m_ShotCount = 0;
    EndDialog(END_MEASURE);
}

void COccupyRoomDlg::OnStationDescChange()
{
    CString text;
    GetDlgItemText(IDC_STATION_DESC, text);
    m_Station.SetDesc(text);
}

void COccupyRoomDlg::OnOriginDescChange()
{
    CString text;
    GetDlgItemText(IDC_ORIGIN_DESC, text);
    m_Origin.SetDesc(text);
}

void COccupyRoomDlg::OnBaselineDescChange()
{
    CString text;
    GetDlgItemText(IDC_BASELINE_DESC, text);
    m_BaselinePnt.SetDesc(text);
}

void COccupyRoomDlg::PickCode(Pnt& point)
{
    CString code = point.GetDesc();
    if (PointsServices::Get().PickFeatureCode(code) == 1)
        point.SetDesc(code);
    UpdateDisplay();
}

void COccupyRoomDlg::OnStationCode()
{
    PickCode(m_Station);
}

void COccupyRoomDlg::OnOriginCode()
{
    PickCode(m_Origin);
}

void COccupyRoomDlg::OnBaselineCode()
{
    PickCode(m_BaselinePnt);
}

void COccupyRoomDlg::OnStoreBaseline()
{
    UpdateData(TRUE);
    SetupDialogServices::Get().SetStoreBaselinePnt(m_StoreBaselinePnt);
}

void COccupyRoomDlg::OnCheck()
{
    CString tape;
    GetDlgItemText(IDC_TAPE, tape);
    m_strTape = tape;
    tape.Trim();
    if (tape.IsEmpty())
        return;
    const double distance = ParseLength(tape);
    m_MeasuredDifference = m_BaselineLength - distance;
    m_strDifference = FormatLength(m_MeasuredDifference);
    m_DifferenceMeasured = 1;
    UpdateDisplay();
}

void COccupyRoomDlg::OnOK()
{
    switch (GetPage()) {
    case PAGE_RESULTS:
        if (!(HasDistance(m_Shots[0]) && HasDistance(m_Shots[1])))
            return;
        UpdateData(TRUE);
        SetPage(PAGE_POINTS);
        MarkAssistantDone();
        UpdateDisplay();
        Invalidate();
        return;
    case PAGE_POINTS:
        UpdateData(TRUE);
        FinishOccupation();
        return;
    default:
        return;
    }
}

void COccupyRoomDlg::FinishOccupation()
{
    CSvPnts* store = Store();
    CgPointsVL* points = store ? store->GetCollection() : nullptr;
    CSetupDialogServices& services = SetupDialogServices::Get();
    const int which[3] = {CSetupDialogServices::kRoomStation, CSetupDialogServices::kRoomOrigin,
                          CSetupDialogServices::kRoomBaseline};
    Pnt* pnts[3] = {&m_Station, &m_Origin, &m_BaselinePnt};
    for (int i = 0; i < 3; ++i) {
        Pnt& p = *pnts[i];
        if (CgPoint* stored = points ? points->FindByName(p.GetIdTxt()) : nullptr) {
            if (stored->getDesc() != p.GetDesc()) {
                Pnt updated = stored->getPnt();
                updated.SetDesc(p.GetDesc());
                store->StorePoint(updated, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, L"");
            }
        }
        services.SetRoomDescription(which[i], p.GetDesc());
    }
    const CString direction = m_Direction >= 0 && m_Direction < 4 ? Text(IDS_DIRECTION_0 + m_Direction) : CString();
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    COrientate* setup = ctrl ? ctrl->GetOrientation() : nullptr;
    if (setup)
        setup->SetBacksightPoint(m_Origin.GetIdTxt());

    CTDSRaw* raw = Raw();
    WriteComment(Text(IDS_ROOM_COMMENT));
    WriteComment(Text(IDS_DIRECTION_COMMENT) + direction);
    if (m_StoreBaselinePnt) {
        CString line;
        if (m_DifferenceMeasured) {
            line.Format(L"Calculated Baseline Length (3D): %s", static_cast<LPCTSTR>(m_strLength));
            WriteComment(line);
            line.Format(L"Measured Distance Check: %s", static_cast<LPCTSTR>(m_strTape));
            WriteComment(line);
            line.Format(L"Measured Difference: %s", static_cast<LPCTSTR>(m_strDifference));
            WriteComment(line);
        } else {
            WriteComment(L"Calculated Baseline Length (3D): N/A");
            WriteComment(L"Measured Distance Check - Not Measured");
            WriteComment(L"Measured Difference - N/A");
        }
        CString line2;
        line2.Format(L"N %.4f,E %.4f,EL%.4f,--Origin Pnt", m_Origin.y, m_Origin.x, m_Origin.z);
        WriteComment(line2);
        const wchar_t* const labels[2] = {L"--Pnt for Origin", L"--Pnt on Baseline"};
        for (int i = 0; i < 2; ++i) {
            const Shot& shot = m_Shots[i];
            line2.Format(L"HI%.3f,HR%.3f,AR%s,ZE%s,SD%.4f,%s", m_InstrumentHeight, shot.m_TargetHeight,
                         raw ? static_cast<LPCTSTR>(raw->FormatAngle(shot.m_HzAngle, -1)) : L"",
                         raw ? static_cast<LPCTSTR>(raw->FormatAngle(shot.m_VAngle, -1)) : L"", shot.m_SlopeDist,
                         labels[i]);
            WriteComment(line2);
        }
        if (raw) {
            raw->WriteStorePoint(m_Origin);
            raw->WriteStorePoint(m_BaselinePnt);
        }
    } else if (setup) {
        // Oriented by the azimuth alone.
        setup->SetBacksightPoint(static_cast<CgPoint*>(nullptr));
    }
    if (raw)
        raw->WriteCurrentSetup();
    if (ctrl)
        ctrl->DrawSetup(nullptr);
    if (CT2DialogBar* bar = Bar())
        bar->RunMeasurementMode(kBarModeMeasure);
    services.ZoomMapToExtents();
    EndDialog(IDCANCEL);
}

void COccupyRoomDlg::OnCancel()
{
    if (CSvPnts* store = Store()) {
        CgPointsVL* points = store->GetCollection();
        for (const Pnt* p : {&m_Station, &m_Origin, &m_BaselinePnt})
            if (CgPoint* stored = points && !p->GetIdTxt().IsEmpty() ? points->FindByName(p->GetIdTxt()) : nullptr)
                store->DeletePoint(stored, 0);
    }
    EndDialog(IDCANCEL);
    MarkAssistantDone();
}
