// The staking manager: settings, staking method, the choice of the point to
// stake and the start of each kind of staking.
#include "StkManager.h"

#include "DXFObject.h"
#include "StakePointsDlg.h"

#include "AlignEditor.h"
#include "AlignStakeDlg.h"
#include "AlignStakeRefDlg.h"
#include "AlignStakeRefLogic.h"
#include "AlignmentBase.h"
#include "AlignSettings.h"
#include "AlignmentDlg.h"
#include "AlignmentVL.h"
#if __has_include("AlignmentDlg.h")
#include "AlignmentDlg.h"
#endif
#include "CgPoint.h"
#include "CutSheetRpt.h"
#include "CurveEditor.h"
#include "G2.h"
#include "G2Data.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "StkLineDlg.h"
#include "StakeServices.h"
#include "StakingListVL.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "ViewServices.h"

namespace {

constexpr int kPromptSound = 4;

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

double ToMetres(double value, int unit)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, unit, 1) : value;
}

double FromMetres(double value, int unit)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, 1, unit) : value;
}

T2* Driver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

CSvPnts* Points()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPnts() : nullptr;
}

TraverseCtrl* Traverse()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetTraverseCtrl() : nullptr;
}

int InstrumentKind()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : 0;
}

bool IsTotalStationKind(int kind) { return kind == 2 || kind == 3 || kind == 256; }
bool IsGnssKind(int kind) { return kind == 4 || kind == 16 || kind == 32; }

bool AutoLocationOn()
{
    T2* driver = Driver();
    return driver && driver->IsAutoLocationEnabled() == 1;
}

bool TotalStationConnected()
{
    T2* driver = Driver();
    return driver && driver->IsConnected() == 1;
}

// The occupied station of the current setup, or null.
CgPoint* StationPoint()
{
    TraverseCtrl* traverse = Traverse();
    return traverse ? traverse->GetOrientation()->GetStationPoint() : nullptr;
}

CString StationId()
{
    CgPoint* station = StationPoint();
    return station ? station->getName() : CString();
}

bool IsStationId(const CString& id)
{
    const CString station = StationId();
    return !station.IsEmpty() && station.CompareNoCase(id) == 0;
}

bool IsSkippedRole(int role) { return role == StkManager::ROLE_STAKED || role == StkManager::ROLE_NEVER_NEXT; }

CString Title(UINT id) { return CString(CLoadStr(id)); }

// A one-button prompt (icons 594 and 628).
void TellOneButton(UINT title, const CString& message)
{
    CPrompt prompt(Title(title), nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, StkManager::IDI_PROMPT_OK,
                            StkManager::IDI_PROMPT_OK_DISABLED);
}

struct RefModeChoice {
    DWORD text;
    DWORD value;
    DWORD icon;
};

const RefModeChoice kRefModesTS[] = {
    {27931, 0, 3439}, {27932, 8, 3440}, {28933, 1, 3441}, {28934, 2, 3342}, {28935, 4, 633}, {28936, 6, 0},
};
const RefModeChoice kRefModesGS[] = {
    {27931, 0, 3439}, {27932, 8, 3440}, {28935, 4, 633}, {29004, 7, 0}, {28936, 6, 0},
};

template <std::size_t N>
void FillChoices(const RefModeChoice (&choices)[N], CDWordArray& texts, CDWordArray& values, CDWordArray& icons)
{
    texts.RemoveAll();
    values.RemoveAll();
    icons.RemoveAll();
    for (const RefModeChoice& c : choices) {
        texts.Add(c.text);
        values.Add(c.value);
        icons.Add(c.icon);
    }
}

// The staking method menu's entries in action order: text, icon, method.
struct MethodEntry {
    UINT text;
    int icon;
    int method;
};
const MethodEntry kMethodEntries[] = {
    {19027, 2943, 1}, {15585, 3318, 4}, {15653, 3351, 5}, {15586, 3319, 2}, {15587, 3317, 3},
};

} // namespace

// ---- Life ------------------------------------------------------------------------------

// The reference-line calculator lives as long as the manager; the dialogs,
// the road list and the road settings are made on first use.
StkManager::StkManager() : m_pRefLineLogic(new CAlignStakeRefLogic) { ResetSettings(); }

StkManager::~StkManager()
{
    if (m_pStkLineDlg && m_pStkLineDlg->GetSafeHwnd())
        m_pStkLineDlg->CloseModeless();
    delete m_pStkLineDlg;
    m_pStkLineDlg = nullptr;
    if (m_pAlignStakeRefDlg && m_pAlignStakeRefDlg->GetSafeHwnd())
        m_pAlignStakeRefDlg->CloseModeless();
    delete m_pAlignStakeRefDlg;
    m_pAlignStakeRefDlg = nullptr;
    delete m_pRefLineLogic;
    m_pRefLineLogic = nullptr;
    if (m_pAlignStakeDlg && m_pAlignStakeDlg->GetSafeHwnd())
        m_pAlignStakeDlg->CloseModeless();
    delete m_pAlignStakeDlg;
    m_pAlignStakeDlg = nullptr;
    delete m_pWorkAlignment;
    m_pWorkAlignment = nullptr;
    if (m_pStkPntDlg && m_pStkPntDlg->GetSafeHwnd())
        m_pStkPntDlg->CloseModeless();
    delete m_pStkPntDlg;
    m_pStkPntDlg = nullptr;
    if (m_pAlignSettings && m_pAlignSettings->GetSafeHwnd())
        m_pAlignSettings->CloseModeless();
    delete m_pAlignSettings;
    m_pAlignSettings = nullptr;
    delete m_pAlignmentDlg;
    m_pAlignmentDlg = nullptr;
}

void StkManager::ResetSettings()
{
    m_StationInterval = 10.0;
    m_OffsetInterval = 1.0;
    m_CutSlope = 1.0;
    m_FillSlope = 1.0;
    m_ForceTangential = 0;
    m_DynamicHorizontal = 1;
    m_RoboticMode = 1;
    m_Turn3D = 1;
    m_RefModeTS = 1;
    m_RefModeGS = 0;
    m_Restake = 0;
    SetRefPnt(L"");
    SetRefLine1(L"");
    SetRefLine2(L"");
    m_LineMode = 0;
    m_SurfaceActive = 0;
    m_Tolerance = 0.03;
    m_CompassThreshold = 4.0;
    m_ShowPointLayoutDlg = 1;
    m_ShowPointResultsDlg = 1;
    m_StakeMethod = STAKE_METHOD_NONE;
    m_StakeSystem = 2;
    m_StakeSameTarget = 0;
    m_StakeMethodPoint = 2;
    // Points by station and offset show the same page as points until the
    // settings file says otherwise.
    m_StakeMethodPointRoad = 2;
    m_StakeMethodLine = 2;
    m_StakeMethodSurface = 32;
    m_FadeStakedOut = 0;
    m_StoreStakePoint = 1;
    m_ShowStakedStoredPoints = 1;
    m_UseStakeList = 0;
    m_FindNextNearest = 0;
    m_SortStakeListById = 1;
    m_SortStakeListByPath = 0;
    m_AutoDisto = 0;
}

// ---- Settings --------------------------------------------------------------------------

double StkManager::GetTolerance(int unit) const { return FromMetres(m_Tolerance, unit); }

double StkManager::SetTolerance(double value, int unit)
{
    m_Tolerance = ToMetres(value, unit);
    return m_Tolerance;
}

double StkManager::GetCompassThreshold(int unit) const { return FromMetres(m_CompassThreshold, unit); }

double StkManager::SetCompassThreshold(double value, int unit)
{
    m_CompassThreshold = ToMetres(value, unit);
    return m_CompassThreshold;
}

int StkManager::GetReferenceMode() const
{
    const int kind = InstrumentKind();
    if (IsTotalStationKind(kind))
        return m_RefModeTS;
    if (IsGnssKind(kind))
        return m_RefModeGS;
    return 0;
}

void StkManager::SetReferenceMode(int mode)
{
    const int kind = InstrumentKind();
    if (IsTotalStationKind(kind))
        m_RefModeTS = mode;
    else if (IsGnssKind(kind))
        m_RefModeGS = mode;
}

void StkManager::GetRefModeChoicesTS(CDWordArray& texts, CDWordArray& values, CDWordArray& icons)
{
    FillChoices(kRefModesTS, texts, values, icons);
}

void StkManager::GetRefModeChoicesGS(CDWordArray& texts, CDWordArray& values, CDWordArray& icons)
{
    FillChoices(kRefModesGS, texts, values, icons);
}

void StkManager::SetSortById(int value)
{
    m_SortStakeListById = value;
    if (value == 1)
        m_SortStakeListByPath = 0;
}

void StkManager::SetSortByPath(int value)
{
    m_SortStakeListByPath = value;
    if (value == 1)
        m_SortStakeListById = 0;
}

// ---- Staking method --------------------------------------------------------------------

void StkManager::SwitchAutoLocation(int on)
{
    T2* driver = Driver();
    if (!driver || (driver->IsAutoLocationEnabled() == 1) == (on == 1))
        return;
    driver->SetAutoLocationEnabled(on);
    StakeServices::Get().ReinitInstrumentBar();
}

void StkManager::SetStakeMethod(int method)
{
    m_StakeMethod = method;
    if (method == STAKE_METHOD_PLAIN)
        SwitchAutoLocation(0);
    else if (method >= 2 && method <= STAKE_METHOD_PIPE)
        SwitchAutoLocation(1);
}

void StkManager::ResetStakeMethod()
{
    m_StakeMethod = STAKE_METHOD_PLAIN;
    SwitchAutoLocation(0);
}

int StkManager::IsStakeMethod(int method) const
{
    if (method == STAKE_METHOD_ANY_AUTO)
        return m_StakeMethod >= 2 && m_StakeMethod <= STAKE_METHOD_PIPE ? 1 : 0;
    return m_StakeMethod == method ? 1 : 0;
}

int StkManager::SelectStakeMethod()
{
    if (!AutoLocationOn()) {
        ResetStakeMethod();
        return 1;
    }
    CMenu1Dlg page;
    page.SetTitle(Title(IDS_METHOD_MENU_TITLE));
    page.SetHelpTopic(L"Staking_Menu.htm");
    page.SetButtonMode(2);
    page.SetCancelButton(Title(IDS_METHOD_MENU_CANCEL), IDI_METHOD_MENU_CANCEL);
    int action = 0;
    for (const MethodEntry& entry : kMethodEntries)
        page.AddItem(Title(entry.text), action++, entry.icon, 0, 1);
    if (page.ShowMenu(1) != CMenu1Dlg::RESULT_PICKED)
        return 0;
    const int picked = page.GetSelectedAction();
    if (picked < 0 || picked >= static_cast<int>(std::size(kMethodEntries)))
        return 0;
    if (picked == 0)
        ResetStakeMethod();
    else
        SetStakeMethod(kMethodEntries[picked].method);
    return 1;
}

// ---- Current position and checks -------------------------------------------------------

int StkManager::GetCurrentPosition(Pnt& point)
{
    CStakeServices& services = StakeServices::Get();
    if (T2* driver = Driver(); driver && driver->IsConnected() == 1) {
        const int wasFeeding = driver->SetTrackDataFeed(1);
        if (!services.GetStakeBarObservedPoint(&point))
            services.GetMeasureBarObservedPoint(&point);
        driver->SetTrackDataFeed(wasFeeding);
    } else {
        CVLBaseApp* app = GetVLBaseApp();
        G2* receiver = app ? app->GetG2() : nullptr;
        G2Data data;
        // The record's grid position is already in the project's unit with
        // the localisation applied.
        if (receiver && receiver->IsReceiverOnline() == 1 && receiver->GetCurrentData(data) == 1 &&
            data.m_Position.m_SolutionType != G2_SOLUTION_NONE &&
            data.m_Position.m_Grid.m_Status == G2_GRID_CONVERTED)
            point.SetCoords(data.m_Position.m_Grid.m_X, data.m_Position.m_Grid.m_Y, data.m_Position.m_Grid.m_Z);
    }
    return point.IsDefined() ? 1 : 0;
}

int StkManager::IsStationPoint(const Pnt& point) const
{
    return IsTotalStationKind(InstrumentKind()) && IsStationId(point.GetIdTxt()) ? 1 : 0;
}

int StkManager::EnsureInstrumentConnected()
{
    auto connected = [] {
        CVLBaseApp* app = GetVLBaseApp();
        G2* receiver = app ? app->GetG2() : nullptr;
        return TotalStationConnected() || (receiver && receiver->IsReceiverOnline() == 1);
    };
    if (connected())
        return 1;
    TellOneButton(IDS_CONNECT_TITLE, Title(IDS_CONNECT_TEXT));
    StakeServices::Get().RunInstrumentProfileDialog();
    return connected() ? 1 : 0;
}

int StkManager::CanStakePoint(const Pnt& point, int useList, int verbose)
{
    if (IsStationPoint(point)) {
        if (verbose)
            TellOneButton(IDS_STAKE_TITLE, Title(IDS_STATION_POINT));
        return 0;
    }
    if (point.m_Stored == 2 || point.m_Stored == 3) {
        if (verbose)
            TellOneButton(IDS_KIND_TITLE, Title(point.m_Stored == 2 ? IDS_KIND_2 : IDS_KIND_3));
        return 0;
    }
    CSvPnts* points = Points();
    CgPoint* stored = points ? points->FindPoint(point.GetIdTxt()) : nullptr;
    if (stored && PointType::IsPointStaked(stored, useList)) {
        if (!verbose)
            return 0;
        m_Restake = 1;
        CString text;
        text.Format(CLoadStr(IDS_RESTAKE), point.GetIdTxt().GetString());
        CPrompt prompt(Title(IDS_STAKE_TITLE), nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(text, 1, CString()) != 1) {
            m_Restake = 0;
            return 0;
        }
    }
    return 1;
}

// ---- Next and previous point -----------------------------------------------------------

int StkManager::NextPoint(const Pnt& current, Pnt& result, int useList, const int* roleFilter)
{
    return StepPoint(current, result, useList, roleFilter, true);
}

int StkManager::PreviousPoint(const Pnt& current, Pnt& result, int useList, const int* roleFilter)
{
    return StepPoint(current, result, useList, roleFilter, false);
}

int StkManager::StepPoint(const Pnt& current, Pnt& result, int useList, const int* roleFilter, bool forward)
{
    CSvPnts* points = Points();
    if (!points)
        return 0;
    if (useList) {
        StakingListVL* list = StakeServices::Get().GetStakingList();
        Pnt found;
        const bool stepped = list && (forward ? list->GetNext(points->FindPoint(current.GetIdTxt()), found)
                                              : list->GetPrevious(points->FindPoint(current.GetIdTxt()), found));
        if (stepped) {
            if (CgPoint* stored = points->FindPoint(found.GetIdTxt())) {
                stored->getPnt(result);
                return 1;
            }
        }
    } else if (current.m_Stored == 0 || current.m_Stored == 1) {
        Pnt walk;
        walk.SetIdTxt(current.GetIdTxt());
        while (forward ? points->NextPoint(walk) : points->PreviousPoint(walk)) {
            CgPoint* stored = points->FindPoint(walk.GetIdTxt());
            if (!stored)
                continue;
            bool accept = false;
            if (roleFilter)
                accept = *roleFilter == 0 || stored->getRole() == *roleFilter;
            else
                accept = !IsSkippedRole(stored->getRole()) && CanStakePoint(walk, useList, 0);
            if (accept) {
                stored->getPnt(result);
                return 1;
            }
        }
    }
    return RestartPoint(result, useList, forward);
}

int StkManager::RestartPoint(Pnt& result, int useList, bool forward)
{
    CSvPnts* points = Points();
    if (!points)
        return 0;
    // An empty id starts at the first record; backwards the walk starts at
    // the last record itself.
    Pnt walk;
    CgPoint* first = forward ? nullptr : points->LastPoint();
    bool haveRecord = false;
    if (first) {
        first->getPnt(walk);
        haveRecord = true;
    } else if (forward) {
        haveRecord = points->NextPoint(walk) == 1;
    }
    while (haveRecord) {
        CgPoint* stored = points->FindPoint(walk.GetIdTxt());
        if (stored && PointType::IsPointStakable(stored, useList) && !IsSkippedRole(stored->getRole()) &&
            !IsStationId(stored->getName())) {
            stored->getPnt(result);
            return 1;
        }
        haveRecord = (forward ? points->NextPoint(walk) : points->PreviousPoint(walk)) == 1;
    }
    return 0;
}

// ---- Finding the next point ------------------------------------------------------------

const Pnt* StkManager::NearestProjectPoint(const Pnt& position)
{
    CSvPnts* points = Points();
    CgPoint* nearest = points ? points->FindNearestPoint(position.y, position.x, position.GetIdTxt(), 0, 1) : nullptr;
    if (!nearest)
        return nullptr;
    nearest->getPnt(m_Found);
    return &m_Found;
}

int StkManager::FindNextPoint(const Pnt* position, const Pnt* last, int nearest, int useList, const int* roleFilter,
                              const Pnt** result)
{
    if (m_StakeMethod == STAKE_METHOD_PIPE)
        return 1;
    Pnt from;
    if (position && position->IsDefined()) {
        from = *position;
    } else if (CgPoint* station = StationPoint()) {
        station->getPnt(from);
    } else {
        return 0;
    }
    CSvPnts* points = Points();
    const Pnt* found = nullptr;
    if (!useList) {
        if (nearest) {
            found = NearestProjectPoint(from);
        } else if ((last && !last->GetIdTxt().IsEmpty()) || !from.GetIdTxt().IsEmpty()) {
            const Pnt& after = last && !last->GetIdTxt().IsEmpty() ? *last : from;
            Pnt next;
            if (!NextPoint(after, next, 0, roleFilter))
                return 0;
            if (CgPoint* stored = points ? points->FindPoint(next.GetIdTxt()) : nullptr) {
                stored->getPnt(m_Found);
                found = &m_Found;
            }
        } else {
            found = NearestProjectPoint(from);
        }
    } else {
        StakingListVL* list = StakeServices::Get().GetStakingList();
        if (list && nearest) {
            if (CgPoint* listed = list->GetNearest(from.y, from.x)) {
                if (m_SortStakeListByPath)
                    list->OrderAllByNearest(listed);
                listed->getPnt(m_Found);
                found = &m_Found;
            }
        } else if (list && points) {
            Pnt next;
            CgPoint* lastStored = last ? points->FindPoint(last->GetIdTxt()) : nullptr;
            if (list->GetNext(lastStored, next))
                if (CgPoint* stored = points->FindPoint(next.GetIdTxt())) {
                    stored->getPnt(m_Found);
                    found = &m_Found;
                }
        }
    }
    if (!found)
        return 0;
    if (result)
        *result = found;
    return 1;
}

// ---- Staking a point -------------------------------------------------------------------

int StkManager::EnsureReadyToStake()
{
    if (!EnsureInstrumentConnected())
        return 0;
    TraverseCtrl* traverse = Traverse();
    return !traverse || traverse->EnsureStationOriented(0) == 1 ? 1 : 0;
}

int StkManager::StakeFoundPoint(const Pnt& point)
{
    if (CSvPnts* points = Points())
        if (CgPoint* stored = points->FindPoint(point.GetIdTxt()))
            StakeServices::Get().SelectOnPointTool(stored);
    return ShowPoint(&point);
}

int StkManager::StakePoint(const Pnt* point, int quiet)
{
    if (!EnsureReadyToStake())
        return 0;
    if (point) {
        if (!CanStakePoint(*point, m_UseStakeList, 1))
            return 0;
        return ShowPoint(point);
    }
    CStakeServices& services = StakeServices::Get();
    Pnt target;
    const bool hasTarget = services.GetStakeTarget(&target) == 1;
    if (m_StakeSameTarget == 1 && hasTarget) {
        if (CSvPnts* points = Points())
            if (CgPoint* stored = points->FindPoint(target.GetIdTxt()))
                stored->getPnt(target);
        return StakeFoundPoint(target);
    }
    Pnt position;
    GetCurrentPosition(position);
    const Pnt* found = nullptr;
    if (FindNextPoint(&position, hasTarget ? &target : nullptr, m_FindNextNearest, m_UseStakeList, nullptr, &found) &&
        found) {
        const Pnt chosen = *found;
        return StakeFoundPoint(chosen);
    }
    if (m_StakeMethod == STAKE_METHOD_PIPE || quiet)
        return ShowPoint(nullptr);
    if (m_UseStakeList) {
        CPrompt prompt(Title(IDS_NO_POINT_TITLE), nullptr, kPromptSound, 0);
        prompt.SetButtonMode(1);
        prompt.SetOkButton(L"Turn Off 'Use Staking List' option.", IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
        if (prompt.Show(Title(IDS_LIST_EXHAUSTED), 1, CString()) != 1) {
            services.ShowStakeListDlg(nullptr);
            return 0;
        }
        m_UseStakeList = 0;
        if (FindNextPoint(&position, hasTarget ? &target : nullptr, m_FindNextNearest, 0, nullptr, &found) &&
            found) {
            const Pnt chosen = *found;
            return StakeFoundPoint(chosen);
        }
    }
    TellOneButton(IDS_NO_POINT_TITLE, Title(IDS_NO_POINT));
    CgPoint* picked = services.PickPointFromDatabase();
    if (!picked)
        return 0;
    Pnt chosen;
    picked->getPnt(chosen);
    return StakeFoundPoint(chosen);
}

int StkManager::ShowPoint(const Pnt* point)
{
    CStakeServices& services = StakeServices::Get();
    const bool autoLocation = AutoLocationOn();
    if (m_ShowPointLayoutDlg == 1 && m_StakeMethod != 4 && m_StakeMethod != STAKE_METHOD_PIPE) {
        if (!point)
            return 1;
        if (autoLocation)
            services.ShowStakeBarForPoint(*point);
        else
            ShowStakePointsDialog(*point);
        return 1;
    }
    if (point) {
        if (autoLocation)
            services.ShowStakeBarForPoint(*point);
        else
            services.ShowPointStakeBar(*point);
    } else if (m_UseStakeList) {
        services.ShowStakeListDlg(nullptr);
    }
    return 1;
}

// ---- Lines, roads and reference lines --------------------------------------------------

int StkManager::StakeLine(FigInfo* figure, int mode)
{
    m_LineStakeRequests.push_back({figure, nullptr, mode, 0});
    if (!EnsureInstrumentConnected())
        return 0;
    TraverseCtrl* traverse = Traverse();
    if (traverse && traverse->EnsureStationOriented(0) != 1)
        return 0;
    if (!m_pStkLineDlg)
        m_pStkLineDlg = new CStkLineDlg(this);
    if (!m_pStkLineDlg->ShowModeless(1))
        return 0;
    return m_pStkLineDlg->SetLine(figure, mode);
}

int StkManager::StakeLineOnStakeBar(SegmentPnt* node)
{
    m_LineStakeRequests.push_back({node ? node->owner : nullptr, node, 0, 1});
    // Staking a picked segment straight from the stake bar is not offered.
    CPrompt prompt(CString(CLoadStr(IDS_NOT_AVAILABLE_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_SEGMENT_STAKING)), CString(), nullptr, 594, 628);
    return 0;
}

int StkManager::IsRoadUsable(AlignmentVL* road)
{
    if (!road || !(road->GetLength() > 0.0))
        return 0;
    if (!road->m_UseCrossSections && !road->m_pCurrentProfile)
        return 0;
    if (road->m_UseCrossSections)
        return road->m_CurrentCrossSectSurfName.IsEmpty() ? 0 : 1;
    return road->m_TemplateSet ? 1 : 0;
}

void StkManager::StakeAlignment(Alignment* road, int recreate)
{
    if (!road) {
        // The road that is checked is the road that is staked: the current
        // road, which must be usable; without one the road list opens.
        auto* current = dynamic_cast<AlignmentVL*>(m_pCurrentRoad);
        if (!IsRoadUsable(current)) {
            if (!AutoLocationOn())
                ShowAlignmentManager();
            return;
        }
        road = current;
    }
    auto* alignment = dynamic_cast<AlignmentVL*>(road);
    if (!alignment)
        return;
    if (m_pAlignStakeDlg && recreate == 1) {
        m_pAlignStakeDlg->ClearMapMarkers();
        if (m_pAlignStakeDlg->GetSafeHwnd())
            m_pAlignStakeDlg->CloseModeless();
        delete m_pAlignStakeDlg;
        m_pAlignStakeDlg = nullptr;
    }
    if (!m_pAlignStakeDlg)
        m_pAlignStakeDlg = new CAlignStakeDlg;
    m_pAlignStakeDlg->ShowModeless(1);
    m_pAlignStakeDlg->SetAlignment(alignment, recreate);
}

void StkManager::HideRoadList()
{
#if __has_include("AlignmentDlg.h")
    if (m_pAlignmentDlg && m_pAlignmentDlg->GetSafeHwnd())
        m_pAlignmentDlg->HideModeless();
#endif
}

void StkManager::StakeAlignmentByRefLine(Alignment* alignment, FigInfo* figure)
{
    CVLBaseApp* app = GetVLBaseApp();
    m_pRefLineLogic->SetAlignment(app ? app->GetUtil() : nullptr, dynamic_cast<AlignmentVL*>(alignment), figure);
    if (!m_pAlignStakeRefDlg)
        m_pAlignStakeRefDlg = new CAlignStakeRefDlg(this);
    m_pAlignStakeRefDlg->SetLogic(m_pRefLineLogic);
    m_pAlignStakeRefDlg->ShowModeless(1);
}

// ---- Owned dialogs ---------------------------------------------------------------------

void StkManager::ShowAlignmentManager()
{
    CAlignmentDlg* list = GetAlignmentDlg();
    if (!list)
        return;
    list->ShowModeless(1);
    list->Refresh();
}

CAlignmentDlg* StkManager::GetAlignmentDlg()
{
    if (!m_pAlignmentDlg)
        m_pAlignmentDlg = new CAlignmentDlg;
    return m_pAlignmentDlg;
}

CAlignSettings* StkManager::GetRoadSettingsDlg()
{
    if (!m_pAlignSettings)
        m_pAlignSettings = new CAlignSettings;
    return m_pAlignSettings;
}

int StkManager::ShowRoadSettings(Alignment* road, int mode)
{
    CAlignSettings* settings = GetRoadSettingsDlg();
    if (!settings || settings->ShowModeless(1) != 1 || !settings->GetSafeHwnd())
        return 2;
    settings->SetAlignment(dynamic_cast<AlignmentVL*>(road), mode);
    return 1;
}

void StkManager::ShowStakingSettings() { StakeServices::Get().ShowSettingsDlg(2); }

void StkManager::ShowCurveCalculator()
{
    // The calculator is the alignment editor's curve editor on a free curve
    // of its own; the editor (not shown) is made when the road settings
    // have not made it yet, so that the menu always reaches it.
    CCurveEditor* calculator = GetAlignEditor()->GetCurveEditor();
    if (calculator->ShowModeless(1) != 1 || !calculator->GetSafeHwnd())
        return;
    calculator->Open(nullptr, nullptr);
}

void StkManager::ShowCutSheetReport()
{
    CCutSheetRpt dlg;
    dlg.DoModal();
}

int StkManager::CheckAlignmentLength(AlignmentVL* road)
{
    if (!GetWorkAlignment())
        return 0;
    if (road && road->GetLength() > 0.0)
        return 1;
    TellOneButton(IDS_ROAD_TOO_SHORT_TITLE, Title(IDS_ROAD_TOO_SHORT));
    return 0;
}

AlignmentVL* StkManager::GetWorkAlignment()
{
    if (!m_pWorkAlignment) {
        LXDocVL* document = ViewServices::Get().GetProjectLXDoc();
        if (!document)
            return nullptr;
        m_pWorkAlignment = new AlignmentVL(document);
    }
    return m_pWorkAlignment;
}

int StkManager::HasPointOffset() const { return m_pStkPntDlg ? m_pStkPntDlg->HasOffset() : 0; }

CStkPntDlg* StkManager::ShowStakePointsDialog(const Pnt& point)
{
    if (!m_pStkPntDlg)
        m_pStkPntDlg = new CStkPntDlg(this);
    m_pStkPntDlg->ShowModeless(1);
    m_pStkPntDlg->SetPoint(&point);
    return m_pStkPntDlg;
}

// ---- The project's model ---------------------------------------------------------------

void StkManager::ForgetRoad(const AlignmentVL* road)
{
    if (road && m_pCurrentRoad == road)
        m_pCurrentRoad = nullptr;
}

void StkManager::OnProjectModelFreed()
{
    if (m_pAlignStakeDlg)
        m_pAlignStakeDlg->OnModelFreed();
    m_pCurrentRoad = nullptr;
    delete m_pWorkAlignment;
    m_pWorkAlignment = nullptr;
    m_SurfaceActive = 0;
    CVLBaseApp* app = GetVLBaseApp();
    m_pRefLineLogic->SetAlignment(app ? app->GetUtil() : nullptr, nullptr, nullptr);
    if (m_pAlignStakeRefDlg && m_pAlignStakeRefDlg->GetSafeHwnd())
        m_pAlignStakeRefDlg->HideModeless();
    if (m_pAlignSettings)
        m_pAlignSettings->Reset();
}
