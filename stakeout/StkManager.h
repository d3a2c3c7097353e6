// The staking manager: the one object every staking screen consults. It
// holds the staking settings (kept in "Tessar.ini", sections "STAKING" and
// "SETTINGS"), the current staking method, the dialogs that live as long as
// the program, and it starts each kind of staking and chooses the next point
// to stake. The application makes it on first request and deletes it at exit.
#pragma once

#include "Pnt.h"
#include "RoadHolders.h"
#include "StkManagerBase.h"
#include "WinCollections.h"

#include <vector>

class Alignment;
class AlignmentVL;
class CAlignStakeRefLogic;
class CAlignStakeRefDlg;
class CAlignStakeDlg;
class CAlignmentDlg;
class CAlignSettings;
class CStkLineDlg;
class CStkPntDlg;
class CgPoint;
class FigInfo;
struct SegmentPnt;

class StkManager : public StkManagerBase, public RoadHolder {
public:
    // Staking methods (m_StakeMethod): 0 none chosen, 1 without
    // auto-location, 2 to 5 auto-location methods (5 uses the auto-locator's
    // pipe data). IsStakeMethod(STAKE_METHOD_ANY_AUTO) asks for any of 2-5.
    enum : int {
        STAKE_METHOD_NONE = 0,
        STAKE_METHOD_PLAIN = 1,
        STAKE_METHOD_PIPE = 5,
        STAKE_METHOD_ANY_AUTO = 6,
    };
    // Point roles that staking tests.
    enum : int { ROLE_LISTED = 2, ROLE_STAKED = 3, ROLE_NEVER_NEXT = 8 };
    // Texts and icons of the staking method menu and the prompts.
    enum : UINT {
        IDS_METHOD_MENU_TITLE = 16614,
        IDS_METHOD_MENU_CANCEL = 20490,
        IDI_METHOD_MENU_CANCEL = 2744,
        IDS_ROAD_TOO_SHORT_TITLE = 20146,
        IDS_ROAD_TOO_SHORT = 20147,
        IDS_CONNECT_TITLE = 24887,
        IDS_CONNECT_TEXT = 24888,
        IDS_STAKE_TITLE = 15501,
        IDS_STATION_POINT = 15291,
        IDS_RESTAKE = 15500,
        IDS_KIND_TITLE = 15502,
        IDS_KIND_2 = 15503,
        IDS_KIND_3 = 15504,
        IDS_NO_POINT_TITLE = 27486,
        IDS_LIST_EXHAUSTED = 15329,
        IDS_NO_POINT = 15506,
        IDS_NOT_AVAILABLE_TITLE = 69502,
        IDS_SEGMENT_STAKING = 69503,
        IDI_PROMPT_OK = 594,
        IDI_PROMPT_OK_DISABLED = 628,
    };

    StkManager();
    ~StkManager() override;
    StkManager(const StkManager&) = delete;
    StkManager& operator=(const StkManager&) = delete;

    // ---- Settings
    // Tolerance and close-range distance are held in metres; the unit is a
    // length-unit code of the survey utility (0: the project's current unit,
    // 1: metres). The setters return the stored (metre) value.
    double GetTolerance(int unit) const;
    double SetTolerance(double value, int unit);
    double GetCompassThreshold(int unit) const;
    double SetCompassThreshold(double value, int unit);
    // The reference mode of the current instrument kind: total-station kinds
    // (2, 3, 256) use m_RefModeTS, GNSS kinds (4, 16, 32) m_RefModeGS; any
    // other kind reads 0 and setting does nothing.
    int GetReferenceMode() const;
    void SetReferenceMode(int mode);
    // The reference modes offered for each instrument family, in order:
    // the three lists are emptied and filled with text id, mode value and
    // icon id (0 none).
    static void GetRefModeChoicesTS(CDWordArray& texts, CDWordArray& values, CDWordArray& icons);
    static void GetRefModeChoicesGS(CDWordArray& texts, CDWordArray& values, CDWordArray& icons);
    // A slope of 0 is stored as 1.
    void SetCutSlope(double slope) { m_CutSlope = slope == 0.0 ? 1.0 : slope; }
    void SetFillSlope(double slope) { m_FillSlope = slope == 0.0 ? 1.0 : slope; }
    // The two sort orders exclude each other: setting one to 1 clears the other.
    void SetSortById(int value);
    void SetSortByPath(int value);
    void SetFindNextNearest(int value) { m_FindNextNearest = value; }
    int GetStakeSystem() const { return m_StakeSystem; }
    // Values of 3 and above are stored as 2.
    void SetStakeSystem(unsigned value) { m_StakeSystem = value < 3 ? static_cast<int>(value) : 2; }
    int GetStakeSameTarget() const { return m_StakeSameTarget; }
    void SetStakeSameTarget(int value) { m_StakeSameTarget = value; }
    void SetStakeMethodPoint(int page) { m_StakeMethodPoint = page; }
    void SetStakeMethodPointRoad(int page) { m_StakeMethodPointRoad = page; }
    void SetStakeMethodLine(int page) { m_StakeMethodLine = page; }
    // Every setting back to its default; reference ids emptied, re-stake
    // and staking method cleared.
    void ResetSettings();
    CAlignStakeRefLogic* GetRefLineLogic() const { return m_pRefLineLogic; }

    // ---- Staking method
    // Stores the method; 1 switches the instrument's auto-location off, 2 to
    // 5 switch it on (re-initialising the measuring bar after a switch).
    void SetStakeMethod(int method) override;
    // Method 1, auto-location off.
    void ResetStakeMethod();
    void ClearStakeMethod() { m_StakeMethod = STAKE_METHOD_NONE; }
    int IsStakeMethod(int method) const;
    // The staking method menu (only while auto-location is on; else method
    // 1 without a menu). 0 when the surveyor cancelled, else 1.
    int SelectStakeMethod() override;

    // ---- Choosing the point to stake
    // 1 when the value holds the instrument's current position afterwards.
    int GetCurrentPosition(Pnt& point);
    // 1 when the point is the occupied station of a total-station setup.
    int IsStationPoint(const Pnt& point) const;
    // 1 when a total station is connected or a GNSS receiver online (after
    // offering the instrument profile dialog).
    int EnsureInstrumentConnected();
    // An instrument is connected and, for a total station, the station set
    // up and oriented (the traverse controller asks when it is not). 1 ready.
    int EnsureReadyToStake();
    // 1 when the point may be staked; verbose 1 tells refusals and asks
    // before staking a staked point again.
    int CanStakePoint(const Pnt& point, int useList, int verbose);
    // The next or previous point in the staking list or the database
    // order (restarting at the database's end); 1 when one was found.
    int NextPoint(const Pnt& current, Pnt& result, int useList, const int* roleFilter);
    int PreviousPoint(const Pnt& current, Pnt& result, int useList, const int* roleFilter);
    // The point to stake next from a position (or the occupied station) and
    // the last point staked; *result points at the found point's value held
    // by the project. 1 when found (and for staking method 5, untouched).
    int FindNextPoint(const Pnt* position, const Pnt* last, int nearest, int useList, const int* roleFilter,
                      const Pnt** result);
    // Stakes the point, or with none the next point by the settings. 1 when
    // staking went on or there was nothing to do, 0 when refused.
    int StakePoint(const Pnt* point, int quiet) override;

    // ---- Lines, roads, reference lines
    // Line staking of the figure (mode 1 from the menu); the line dialog's
    // result, or 0.
    int StakeLine(FigInfo* figure, int mode) override;
    // The stake bar's form of line staking (auto-location on): the line
    // that starts at the node, from its start point.
    int StakeLineOnStakeBar(SegmentPnt* node) override;
    // Line staking is not built yet: each request is kept (the figure, the
    // node for the stake bar's form, the mode, and 1 for the stake bar's
    // form) and the surveyor is told that it is not available.
    struct LineStakeRequest {
        FigInfo* figure;
        const SegmentPnt* node;
        int mode;
        int onStakeBar;
    };
    const std::vector<LineStakeRequest>& GetLineStakeRequests() const { return m_LineStakeRequests; }
    // Road staking of the road, or with none the current road when it is
    // usable (else the road list).
    void StakeAlignment(Alignment* road, int recreate) override;
    void StakeAlignmentByRefLine(Alignment* alignment, FigInfo* figure) override;
    // 1 when the road can be staked: longer than 0, with cross sections or
    // a profile, and with its cross-section surface or its template set.
    static int IsRoadUsable(AlignmentVL* road);

    // ---- The owned dialogs
    void ShowAlignmentManager() override;
    // Hides the road list while a road is staked.
    void HideRoadList();
    CAlignStakeDlg* GetAlignStakeDlg() const { return m_pAlignStakeDlg; }
    CAlignmentDlg* GetAlignmentDlg();
    int HasAlignmentDlg() const { return m_pAlignmentDlg ? 1 : 0; }
    CAlignSettings* GetRoadSettingsDlg();
    int HasRoadSettingsDlg() const { return m_pAlignSettings ? 1 : 0; }
    // 2 when the dialog cannot be made, else 1.
    int ShowRoadSettings(Alignment* road, int mode) override;
    void ShowStakingSettings() override;
    void ShowCurveCalculator();
    void ShowCutSheetReport();
    // 1 when the road is longer than 0 (else a prompt and 0).
    int CheckAlignmentLength(AlignmentVL* road) override;
    AlignmentVL* GetWorkAlignment();
    // 1 when the stake points dialog holds an offset direction or distance.
    int HasPointOffset() const;
    // The stake points dialog (made on first use), shown with the point.
    CStkPntDlg* ShowStakePointsDialog(const Pnt& point);
    CStkPntDlg* GetStakePointsDialog() const { return m_pStkPntDlg; }
    // The object that asks the frame's line chooser for a line to stake
    // (the line staking dialog); null when there is none.
    void* GetLineRequester() const { return m_pStkLineDlg; }

    // ---- The project's model
    // The model of the open project goes: the current road and the work
    // road (both point into it) are dropped and the surface flag cleared.
    // The model makes the first alignment it loads the current road again.
    void OnProjectModelFreed();
    // A road is about to be freed: the current road lets go of it.
    void ForgetRoad(const AlignmentVL* road) override;

    // ---- Settings members
    double m_Tolerance = 0.03;          // metres
    double m_CompassThreshold = 4.0;    // metres
    int m_AutoDisto = 0;
    double m_CutSlope = 1.0;
    double m_FillSlope = 1.0;
    int m_RefModeTS = 1;
    int m_RefModeGS = 0;
    int m_Turn3D = 1;
    int m_RoboticMode = 1;
    int m_LineMode = 0;
    int m_SurfaceActive = 0;            // not saved
    int m_ShowPointResultsDlg = 1;
    int m_ShowPointLayoutDlg = 1;
    int m_StoreStakePoint = 1;
    int m_UseStakeList = 0;
    int m_FindNextNearest = 0;
    int m_SortStakeListById = 1;
    int m_SortStakeListByPath = 0;
    int m_StakeMethodPoint = 2;
    int m_StakeMethodPointRoad = 2;
    int m_StakeMethodLine = 2;
    int m_StakeMethodSurface = 32;      // not saved
    // m_ForceTangential, m_DynamicHorizontal, m_FadeStakedOut,
    // m_ShowStakedStoredPoints and m_StakeMethod are in the base.
    int m_Restake = 0;                  // not saved
    double m_StationInterval = 10.0;
    double m_OffsetInterval = 1.0;
    int m_StakeSystem = 2;
    int m_StakeSameTarget = 0;          // not saved

    // ---- Owned objects (made on first use)
    CAlignStakeRefLogic* m_pRefLineLogic = nullptr;
    CAlignStakeRefDlg* m_pAlignStakeRefDlg = nullptr;
    CAlignStakeDlg* m_pAlignStakeDlg = nullptr;
    CStkPntDlg* m_pStkPntDlg = nullptr;
    CStkLineDlg* m_pStkLineDlg = nullptr;
    CAlignmentDlg* m_pAlignmentDlg = nullptr;
    CAlignSettings* m_pAlignSettings = nullptr;
    AlignmentVL* m_pWorkAlignment = nullptr;
    // The current road, m_pCurrentRoad, is in the base: the model sets and
    // drops it.

private:
    int StepPoint(const Pnt& current, Pnt& result, int useList, const int* roleFilter, bool forward);
    int RestartPoint(Pnt& result, int useList, bool forward);
    const Pnt* NearestProjectPoint(const Pnt& position);
    int ShowPoint(const Pnt* point);
    int StakeFoundPoint(const Pnt& point);
    void SwitchAutoLocation(int on);

    // The value FindNextPoint hands out.
    Pnt m_Found;
    std::vector<LineStakeRequest> m_LineStakeRequests;
};
