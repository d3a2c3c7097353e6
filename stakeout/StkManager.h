// Minimal staking manager until the stakeout subsystem is built: the staking
// settings that the program settings file keeps, with their setters' rules.
#pragma once

#include "StkManagerBase.h"

#include <vector>

class StkManager : public StkManagerBase {
public:
    StkManager() = default;
    ~StkManager() override = default;

    // Tolerance and close-range distance are held in metres; the unit is a
    // length-unit code of the survey utility (0: the project's current unit).
    double GetTolerance(int unit) const;
    double SetTolerance(double value, int unit);
    double GetCompassThreshold(int unit) const;
    double SetCompassThreshold(double value, int unit);

    // A slope of 0 is stored as 1.
    void SetCutSlope(double slope) { m_CutSlope = slope == 0.0 ? 1.0 : slope; }
    void SetFillSlope(double slope) { m_FillSlope = slope == 0.0 ? 1.0 : slope; }
    // The two sort orders exclude each other: setting one to 1 clears the other.
    void SetSortById(int value);
    void SetSortByPath(int value);
    void SetFindNextNearest(int value) { m_FindNextNearest = value; }
    // Reference modes offered for total-station and GNSS staking: each a
    // text (by number) and its mode value, in the order they are offered.
    struct RefModeEntry {
        UINT text;
        int mode;
    };
    static const std::vector<RefModeEntry>& GetReferenceModeListTS();
    static const std::vector<RefModeEntry>& GetReferenceModeListGS();
    // 1 when a stake-points dialog holds stored values that are not both 0;
    // there is no such dialog until staking guidance is built.
    int HasStakePointValues() const { return 0; }
    int m_UseSurface = 0;               // stake to the application's design surface
    int GetStakeSystem() const { return m_StakeSystem; }
    // Values of 3 and above are stored as 2.
    void SetStakeSystem(unsigned value) { m_StakeSystem = value < 3 ? static_cast<int>(value) : 2; }
    void SetStakeMethodPoint(int page) { m_StakeMethodPoint = page; }
    void SetStakeMethodPointRoad(int page) { m_StakeMethodPointRoad = page; }
    void SetStakeMethodLine(int page) { m_StakeMethodLine = page; }

    // ---- What the main frame asks of the stake manager (stand-in) ----
    // Until the stakeout subsystem is built these record what was asked so
    // that the frame's hand-overs can be followed; nothing is staked.
    // Road list (command 1748) and road settings for a road (command 22).
    void ShowAlignmentManager() { ++m_AlignmentManagerShown; }
    void ShowRoadSettings(void* road, int /*option*/) { m_RoadSettingsShownFor = road; }
    int HasRoadSettingsDlg() const { return 0; }
    // Staking method 0 to 5 (0: not chosen yet); reset sets method 1.
    int GetStakingMethod() const { return m_StakingMethod; }
    void ResetStakeMethod() { m_StakingMethod = 1; }
    // Line staking of a figure and staking of one point.
    void StakeLine(void* figure, int /*option*/) { m_LastStakedLine = figure; }
    void StakePoint(const void* point, int /*option*/) { m_LastStakedPoint = point; ++m_PointsStaked; }
    // The object that asks the line chooser for a line to stake.
    void* GetLineRequester() const { return m_pLineRequester; }
    int m_ListStaking = 0;              // set by the frame when list staking opens
    int m_StakingMethod = 0;
    int m_AlignmentManagerShown = 0;
    void* m_RoadSettingsShownFor = nullptr;
    void* m_LastStakedLine = nullptr;
    const void* m_LastStakedPoint = nullptr;
    int m_PointsStaked = 0;
    void* m_pLineRequester = nullptr;
    // ---- end of the main frame's block ----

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
    int m_FadeStakedOut = 0;
    int m_ShowPointResultsDlg = 1;
    int m_ShowPointLayoutDlg = 1;
    int m_StoreStakePoint = 1;
    int m_ShowStakedStoredPoints = 1;
    int m_UseStakeList = 0;
    int m_FindNextNearest = 0;
    int m_SortStakeListById = 1;
    int m_SortStakeListByPath = 0;
    int m_StakeMethodPoint = 2;
    int m_StakeMethodPointRoad = 2;
    int m_StakeMethodLine = 2;
    int m_StakeSystem = 2;
    int m_ForceTangential = 0;
    int m_DynamicHorizontal = 1;
    double m_StationInterval = 10.0;
    // The current road alignment (not owned; none at first). The model makes
    // the first alignment it loads current while there is none; the project
    // document clears it when its model goes.
    void* m_pCurrentRoad = nullptr;
    double m_OffsetInterval = 1.0;
};
