#include "TravDefineDlg.h"

#include "Btn.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Cogo.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SetupDlgSupport.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TravCloseDlg.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VLBaseApp.h"

using namespace setupdlg;

namespace {

constexpr int kEditLimit = 256;
// Construction lines of the traverse: colour index 5, solid, no id.
constexpr int kLineColour = 5;
constexpr int kLineSolid = 1;
// Closing choice: closure kind, and whether the azimuth is typed.
constexpr int kKindOfChoice[3] = {4, 5, 4};

} // namespace

BEGIN_MESSAGE_MAP(CTravDefineDlg, CKWDialog)
    ON_BN_CLICKED(IDC_CLOSE_STATION_RADIO, &CTravDefineDlg::OnChoiceStation)
    ON_BN_CLICKED(IDC_CLOSE_POINT_RADIO, &CTravDefineDlg::OnChoicePoint)
    ON_BN_CLICKED(IDC_CLOSE_AZIMUTH_RADIO, &CTravDefineDlg::OnChoiceAzimuth)
    ON_BN_CLICKED(IDC_PICK_POINT, &CTravDefineDlg::OnPickPoint)
    ON_BN_CLICKED(IDC_PICK_STATION, &CTravDefineDlg::OnPickStation)
    ON_EN_KILLFOCUS(IDC_CLOSING_POINT, &CTravDefineDlg::OnClosingEdited)
    ON_EN_KILLFOCUS(IDC_CLOSING_STATION, &CTravDefineDlg::OnClosingEdited)
    ON_EN_KILLFOCUS(IDC_CLOSING_AZIMUTH, &CTravDefineDlg::OnClosingEdited)
END_MESSAGE_MAP()

CTravDefineDlg::CTravDefineDlg(CWnd* parent)
    : CKWDialog(IDD_PORTRAIT, parent)
    , m_PickPoint(std::make_unique<CBtn>())
    , m_PickStation(std::make_unique<CBtn>())
    , m_EditPoint(std::make_unique<CEditEx>())
    , m_EditStation(std::make_unique<CEditEx>())
    , m_EditAzimuth(std::make_unique<CEditEx>())
{
}

CTravDefineDlg::~CTravDefineDlg()
{
    ClearTraverse();
}

TscStat* CTravDefineDlg::State()
{
    CVLBaseApp* app = GetVLBaseApp();
    m_pState = app ? app->GetJobInfo() : nullptr;
    return m_pState;
}

// ---- The traverse list ---------------------------------------------------------------

void CTravDefineDlg::ClearTraverse()
{
    while (!m_TravList.IsEmpty())
        delete m_TravList.RemoveHead();
}

void CTravDefineDlg::ResetTraverseState()
{
    TscStat* state = State();
    if (!state)
        return;
    state->m_StartCount = 0;
    state->m_StartStation.Clear();
    state->m_StartBacksight.Clear();
    state->m_OccupiedPoint.Clear();
    state->m_ForesightPoint.Clear();
    if (m_ResetCount == 0) {
        state->m_ClosingStation.Clear();
        state->m_ClosingPoint.Clear();
        m_ResetCount = 1;
    }
}

void CTravDefineDlg::StartFromSetup()
{
    ClearTraverse();
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    COrientate* orientation = ctrl ? ctrl->GetOrientation() : nullptr;
    TscStat* state = State();
    if (!orientation || !state || orientation->IsComplete(1) != 1)
        return;
    const Pnt* station = orientation->GetStationPnt();
    if (!station)
        return;
    state->m_StartStation = *station;
    state->m_OccupiedPoint = *station;
    const Pnt* backsight = orientation->GetBacksightPnt();
    if (backsight)
        state->m_StartBacksight = *backsight;
    else
        state->m_StartBacksight.Clear();
    state->m_TotalHorizontalDistance = 0.0;
    state->m_LegCount = 0;
    state->m_StartCount += 1;
    if (backsight)
        AddTraversePoint(state->m_StartBacksight, nullptr, kRoleStartBacksight);
    AddTraversePoint(state->m_StartStation, nullptr, kRoleStartStation);
}

void CTravDefineDlg::AddTraversePoint(const Pnt& point, const Shot* shot, int role)
{
    AppendEntry(m_TravList, point, shot, role);
}

void CTravDefineDlg::AppendEntry(CTravList& list, const Pnt& point, const Shot* shot, int role)
{
    auto* rec = new structTravRec;
    rec->m_Point = point;
    if (shot)
        rec->m_Obs = *shot;
    rec->m_Role = role;
    list.AddTail(rec);
}

void CTravDefineDlg::SetClosingPoints(const Pnt* station, const Pnt* point)
{
    TscStat* state = State();
    if (!state)
        return;
    if (station)
        state->m_ClosingStation = *station;
    if (point)
        state->m_ClosingPoint = *point;
}

Pnt CTravDefineDlg::FindNearestPoint(const Pnt& target, double radius)
{
    Pnt result;
    CSvPnts* store = Store();
    CgPointsVL* collection = store ? store->GetCollection() : nullptr;
    if (!collection || !target.IsDefined())
        return result;
    const CString targetId = target.GetIdTxt();
    CgPoint* best = nullptr;
    double bestSquared = 0.0;
    // Squared plan distances compare as the distances do; ties keep the
    // point met first in map order.
    for (const auto& entry : collection->GetMap()) {
        CgPoint* point = entry.second;
        if (!point || point->getNameRef() == targetId)
            continue;
        const double e = point->getEasting();
        const double n = point->getNorthing();
        if (e == Pnt::kUnset || n == Pnt::kUnset)
            continue;
        const double squared = (e - target.x) * (e - target.x) + (n - target.y) * (n - target.y);
        if (!best || squared < bestSquared) {
            best = point;
            bestSquared = squared;
        }
    }
    if (best && bestSquared <= radius * radius)
        best->getPnt(result);
    return result;
}

void CTravDefineDlg::DrawTraverse()
{
    NDCView* view = MapView();
    NDCModel* model = view ? view->GetNDCModel() : nullptr;
    if (!model || m_TravList.IsEmpty())
        return;
    const structTravRec* previous = nullptr;
    for (POSITION pos = m_TravList.GetHeadPosition(); pos;) {
        const structTravRec* rec = m_TravList.GetNext(pos);
        if (previous)
            model->InsertConstructionLine(previous->m_Point, rec->m_Point, kLineColour, kLineSolid, 0);
        previous = rec;
    }
    if (TscStat* state = State())
        model->InsertConstructionLine(previous->m_Point, state->m_ForesightPoint, kLineColour, kLineSolid, 0);
}

// ---- The dialog ------------------------------------------------------------------------

INT_PTR CTravDefineDlg::DoModal()
{
    CVLBaseApp* app = GetVLBaseApp();
    m_nIDTemplate = app && app->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT;
    m_Initialising = 1;
    return CKWDialog::DoModal();
}

void CTravDefineDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    if (!m_EditPoint->GetSafeHwnd())
        DDX_Control(pDX, IDC_CLOSING_POINT, *m_EditPoint);
    if (!m_EditStation->GetSafeHwnd())
        DDX_Control(pDX, IDC_CLOSING_STATION, *m_EditStation);
    if (!m_EditAzimuth->GetSafeHwnd())
        DDX_Control(pDX, IDC_CLOSING_AZIMUTH, *m_EditAzimuth);
    DDX_Text(pDX, IDC_OCCUPIED, m_strOccupied);
    DDX_Text(pDX, IDC_FORESIGHT, m_strForesight);
    DDX_Text(pDX, IDC_CLOSING_POINT, m_strClosingPoint);
    DDX_Text(pDX, IDC_CLOSING_STATION, m_strClosingStation);
    DDX_Text(pDX, IDC_CLOSING_AZIMUTH, m_strAzimuth);
}

BOOL CTravDefineDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetOkButton(CString(CLoadStr(IDS_CLOSURE)));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"traverse_report.htm");
    CKWDialog::OnInitDialog();
    SetCancelButton(GetStockCaption26296());
    m_PickStation->Initialize(this, IDC_PICK_STATION, IDI_PICK, CString(CLoadStr(IDS_PICK_STATION)), 0, 32, 1);
    m_PickPoint->Initialize(this, IDC_PICK_POINT, IDI_PICK, CString(CLoadStr(IDS_PICK_POINT)), 0, 32, 1);
    m_EditAzimuth->LimitText(kEditLimit);
    m_EditStation->LimitText(kEditLimit);
    m_EditPoint->LimitText(kEditLimit);

    // The replay rebuilds the traverse state and the list from the raw file.
    m_Initialising = 1;
    if (CTDSRaw* raw = Raw())
        raw->ProcessFile(1, L"", 1);

    TscStat* state = State();
    const bool occupied = state && state->m_OccupiedPoint.IsDefined();
    if (occupied) {
        m_strOccupied.Format(CString(CLoadStr(IDS_OCCUPIED)), state->m_OccupiedPoint.GetIdTxt().GetString());
        m_strForesight.Format(CString(CLoadStr(IDS_FORESIGHT)), state->m_ForesightPoint.GetIdTxt().GetString());
    } else {
        m_strOccupied.Empty();
        m_strForesight.Empty();
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(occupied ? TRUE : FALSE);

    if (state) {
        const double radius = ProjectFromMetres(3.0);
        if (!state->m_ClosingPoint.IsDefined())
            state->m_ClosingPoint = FindNearestPoint(state->m_ForesightPoint, radius);
        if (!state->m_ClosingStation.IsDefined())
            state->m_ClosingStation = FindNearestPoint(state->m_OccupiedPoint, radius);
        m_strClosingPoint = state->m_ClosingPoint.GetIdTxt();
        m_strClosingStation = state->m_ClosingStation.GetIdTxt();
        m_strAzimuth = FormatDirection(state->m_ClosingAzimuth);
    }
    UpdateData(FALSE);
    SetChoice(m_ClosingChoice);
    m_Initialising = 0;
    return TRUE;
}

void CTravDefineDlg::OnChoiceStation()
{
    SetChoice(0);
}

void CTravDefineDlg::OnChoicePoint()
{
    SetChoice(1);
}

void CTravDefineDlg::OnChoiceAzimuth()
{
    SetChoice(2);
}

void CTravDefineDlg::SetChoice(int choice)
{
    const bool typed = choice == 2;
    for (int id : {IDC_POINT_LABEL, IDC_CLOSING_POINT, IDC_PICK_POINT})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(typed ? SW_HIDE : SW_SHOW);
    for (int id : {IDC_AZIMUTH_LABEL, IDC_CLOSING_AZIMUTH})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(typed ? SW_SHOW : SW_HIDE);
    if (TscStat* state = State())
        state->m_ClosureKind = kKindOfChoice[choice];
    m_ClosingChoice = choice;
    RefreshClosing();
}

void CTravDefineDlg::RefreshClosing()
{
    CheckDlgButton(IDC_CLOSE_STATION_RADIO, 0);
    CheckDlgButton(IDC_CLOSE_POINT_RADIO, 0);
    CheckDlgButton(IDC_CLOSE_AZIMUTH_RADIO, 0);
    static const int kRadios[3] = {IDC_CLOSE_STATION_RADIO, IDC_CLOSE_POINT_RADIO, IDC_CLOSE_AZIMUTH_RADIO};
    CheckDlgButton(kRadios[m_ClosingChoice], 1);
    TscStat* state = State();
    if (!state)
        return;
    const bool fromPoints = m_ClosingChoice != 2;
    // An id that names no stored point clears the closing point as it does
    // the station: keeping the old coordinates under the new id would close
    // the traverse on a point that is not the one named.
    if (CgPoint* point = FindPoint(state->m_ClosingPoint.GetIdTxt())) {
        if (fromPoints)
            point->getPnt(state->m_ClosingPoint);
    } else if (fromPoints) {
        state->m_ClosingPoint.Clear();
    }
    m_strClosingPoint = state->m_ClosingPoint.GetIdTxt();
    if (CgPoint* station = FindPoint(state->m_ClosingStation.GetIdTxt()))
        station->getPnt(state->m_ClosingStation);
    else
        state->m_ClosingStation.Clear();
    m_strClosingStation = state->m_ClosingStation.GetIdTxt();
    if (fromPoints && state->m_ClosingStation.IsDefined() && state->m_ClosingPoint.IsDefined())
        state->m_ClosingAzimuth = azm(state->m_ClosingStation, state->m_ClosingPoint);
    m_strAzimuth = FormatDirection(state->m_ClosingAzimuth);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CTravDefineDlg::OnClosingEdited()
{
    if (m_Initialising)
        return;
    UpdateData(TRUE);
    if (TscStat* state = State()) {
        state->m_ClosingPoint.SetIdTxt(m_strClosingPoint);
        state->m_ClosingStation.SetIdTxt(m_strClosingStation);
        if (m_ClosingChoice == 2)
            state->m_ClosingAzimuth = ParseDirection(m_strAzimuth);
    }
    RefreshClosing();
}

void CTravDefineDlg::OnOK()
{
    CTravCloseDlg close(this);
    close.SetTraverseList(&m_TravList);
    close.DoModal();
}

void CTravDefineDlg::OnPickPoint()
{
    DrawTraverse();
    EndDialog(END_PICK_POINT);
}

void CTravDefineDlg::OnPickStation()
{
    DrawTraverse();
    EndDialog(END_PICK_STATION);
}
