// The stake bar (frame mode 7): what is being staked (a point, a point by
// station and offset, a line or road, a surface or an elevation), the
// caption, the display-page list and the command buttons. It takes GNSS fixes
// (on the receiver thread, handed to the user-interface thread in a posted
// message) and total-station shots (from the frame's mailbox), turns each
// position into guidance (StakeGuidance) and shows it as rows on the
// observation bar, or hands it to the graphic stake view.
#pragma once

#include "HScene.h"
#include "KWToolbar.h"
#include "Pnt.h"
#include "RoadHolders.h"
#include "SectionView.h"
#include "Shot.h"
#include "StakeBarBase.h"
#include "StakeGuidance.h"
#include "StaticEx.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class AlignmentVL;
class CgPoint;
class CAlignStakeRefLogic;
class CComboBox;
class CrossSectSurfVL;
class G2Data;
class Object;

// A GNSS fix as it travels from the receiver thread to the bar's window.
struct GnssFix {
    double northing, easting, elevation, speed, heading;
};

class CStakeBar : public CKWToolbar, public RoadHolder, public StakeBarBase {
    DECLARE_DYNAMIC(CStakeBar)
public:
    enum : UINT {
        IDD = 2076,
        IDC_TITLE = 2932, IDC_PAGE_LABEL = 2991, IDC_PAGE_LIST = 2759,
        IDC_STORE = 1943, IDC_CLOSE = 2691, IDC_SETTINGS = 2798, IDC_SECTION = 1215, IDC_ZOOM = 2797,
        IDC_REPORT = 1363, IDC_NEXT = 1739, IDC_OBSBAR = 2761, IDC_PROCEDURE = 2760,
        CMD_NEGATIVE = 52,
    };
    // Texts of the captions and the procedure menu.
    enum : UINT {
        IDS_SIDE_ON = 24591, IDS_SIDE_RIGHT = 24592, IDS_SIDE_LEFT = 24593, IDS_ROAD_PREFIX = 24594,
        IDS_POINT_CAPTION = 24595, IDS_NONE = 24596, IDS_LINE_CAPTION = 24597,
        IDS_STAKE_ELEVATION = 15071, IDS_STAKE_SURFACE = 15070,
        IDS_PROC_TITLE = 21461, IDS_PROC_ROWS = 21456, IDS_PROC_WALK = 21460, IDS_PROC_GRID = 21458,
        IDS_PROC_TURN = 21459,
    };
    enum : UINT { kStartTimer = 4, kStartDelayMs = 500 };

    CStakeBar();
    ~CStakeBar() override;

    // ---- The staking entries. 1 when staking could begin.
    // A stored point; target, when given, is where it is staked instead
    // (the point moved by an offset or a changed elevation).
    int StakePoint(CgPoint* point, const Pnt* target = nullptr);
    int StakeByStationOffset(AlignmentVL* alignment, const Pnt* point, int fromLineDlg, double station,
                             double offset, CAlignStakeRefLogic* refLineLogic);
    void StakeAlignment(AlignmentVL* alignment, int side, int fromLineDlg, int byStationOffset);
    // The point of the road's section at the station and offset chosen in
    // road staking, handed over before StakeByStationOffset: on a road with
    // cross sections it is the design point slope staking starts from.
    void SetRoadSectionPoint(const Pnt& point) { m_RoadSectionPoint = point; }
    void StakeElevation(double elevation);
    void StakeSurface();
    // The common preparation of every start.
    void BeginStaking(CAlignStakeRefLogic* refLineLogic);
    // Procedure 0 rows, 1-3 graphic stake view; returns the previous one.
    int SetProcedure(int procedure);
    void OnProcedureMenu();

    // ---- Positions.
    // Receiver thread: the fix is copied into a posted message when it moved
    // more than 1 mm or an update is forced.
    void OnGnssPosition(const G2Data& data);
    void OnGnssFix(double northing, double easting, double elevation, double speed, double heading);
    // A total-station observation (the frame's mailbox, the measuring bar).
    void OnTotalStationShot(const Shot& shot);
    void OnShot(const Shot& shot) { OnTotalStationShot(shot); }
    void UpdateObservation(const Shot& shot) { OnTotalStationShot(shot); }
    // The point of the last shot; 1 computed.
    int GetShotPoint(Pnt& out);
    void UpdatePosition(double northing, double easting, double elevation, double speed, double heading);
    double ComputeCutFill(const Pnt& position);
    // Road slope staking: places the rod on the cut or fill slope from the
    // template's hinge and writes the catch point into target; 1 when one
    // was computed (0 without an alignment or with geometryOnly set).
    int UpdateSlopeStaking(const Pnt& current, Pnt& target, int geometryOnly);
    void UpdateCaption();
    // The rows of one page; 1, or 0 when auto-location offsets fail.
    int UpdateGuidance(int page, stakeguide::Rows& rows);
    void ShowGuidance();
    void OnPageChanged();
    // The program settings opened from the bar closed (1 OK).
    void OnSettingsClosed(int ok);
    // The start-up timer fired (the window timer's handler).
    void OnStartTimer();

    // ---- Storing, next point and closing (StakeBarStore.cpp).
    // The store command: the measured position (the last shot's point for a
    // total station, the rover's position otherwise) is stored.
    void OnStoreCommand();
    // Shows the stake results and stores the point with its stake records.
    void StoreStakedPoint(Pnt point, const Shot& shot);
    void OnPointStored() override;
    // The design point marked staked (and in the staking list) after a store
    // from the stake points dialog.
    void MarkDesignStaked() override;
    // The auto-locator located a point while staking (auto-location on):
    // its results dialog decides the id and description; the point is
    // stored staked with its stake record and the next point is staked.
    void StoreAutoLocatedPoint();
    // The auto-locator's target (ignored when null).
    void SetTarget(const Pnt* target)
    {
        if (target)
            m_Target = *target;
    }
    // The next-point menu (1739) and the map pick it may start.
    void OnNextPoint();
    void OnMapPointPicked(CgPoint* point);
    // Leaves staking; where it goes next follows from how staking began.
    void CloseStakeBar(int toMenu);
    // Staking goes on after another window had the screen.
    void ResumeStaking(int recompute);
    void OnZoom();
    // The id and description of the point to be stored.
    void MakeStakePointName(Pnt& point) override;
    // The raw file's "RefLineStake," comment for a stored point while
    // staking relative to a reference line.
    void WriteRefLineRecord(const Pnt& point);
    // Fills the job record's stake values (write 1: and the raw records).
    void PrepareStakeResult(const Pnt& measured, int write) override;
    // The stake results: 0 store, 1 records only, 2 cancel.
    int WriteStakeReport(const Pnt& measured) override;
    // The report command (1363): the text and its run.
    CString BuildStakeReport();
    void ShowStakeReport();
    int GetMeasureMode() const { return m_MeasureMode; }
    int IsWithinTolerance() const { return m_WithinTolerance; }
    const Pnt& GetStoredPoint() const { return m_StoredPoint; }
    int IsReturningToRoad() const { return m_ReturnToRoad; }
    // The sketch on the map (StakeBarGraphics.cpp): rebuilt after every
    // guidance computation, erased with erase 1.
    void DrawStakeGraphics(int erase);
    void EndGuidanceGraphics();
    HC_KEY GetSketchSegment() const { return m_SketchSegment; }

    // ---- The road section view (the section button, 1215).
    // Shows or hides the section view bar by the button's check state and
    // draws the section at once when it is shown.
    void OnSectionView();
    // Draws the cross section at the rod into the section view bar.
    void DrawSectionView();
    // The road template's point of that index at the section's station; 1
    // when there is a section to ask (the point stays cleared when it has no
    // such point).
    int TemplatePointAt(int index, Pnt& out);
    // The cross section the view shows: the alignment's chosen one, else the
    // section nearest the station (its surface of the road's surface name,
    // else its first); null when the alignment has none.
    CrossSectSurfVL* SectionSurface(double station);
    HC_KEY GetSectionSegment() const { return m_SectionSegment; }
    // The window the section view showed last (tests).
    const stakeguide::SectionWindow& GetSectionWindow() const { return m_SectionWindow; }

    // ---- State, read by the frame and tests.
    int GetStakeKind() const { return m_Kind; }
    int GetOrigin() const { return m_Origin; }
    const Pnt& GetTarget() const { return m_Target; }
    // The stored point being staked (kind 1 from a point), or null.
    CgPoint* GetPoint() const { return m_pPoint; }
    const Pnt& GetCurrent() const { return m_Guide.current; }
    const stakeguide::State& GetGuidance() const { return m_Guide; }
    double GetTurn() const { return m_Turn; }
    const Shot& GetTargetShot() const { return m_TargetShot; }
    const Shot& GetLastShot() const { return m_LastShot; }
    // Total-station observations handed to the bar since it was made.
    int GetShotCount() const { return m_ShotCount; }
    CString GetCaption() const { return m_Caption; }
    CString GetTitle() const { return m_Title; }
    int GetProcedure() const { return m_Procedure; }
    int GetViewFlags() const { return m_ViewFlags; }
    int IsReady() const { return m_Ready.load(); }
    int CanStore() const { return m_CanStore; }
    double GetLastArrow() const { return m_LastArrow; }
    // Fixes posted to the bar since it was made (receiver thread counts).
    int GetPostedFixCount() const { return m_PostedFixes.load(); }
    int GetSettingsClosedCount() const { return m_SettingsClosedCount; }
    int GetLastSettingsOutcome() const { return m_LastSettingsOutcome; }
    // The entries of the page list (their pages) and the selected page.
    std::vector<int> GetPageEntries() const { return m_PageEntries; }
    int GetSelectedPage() const;

    static UINT GetUpdateMessage();

    // A road is about to be freed: the bar lets go of it (the road it
    // stakes and the road it returns to after an offset stake).
    void ForgetRoad(const AlignmentVL* road) override;
    // 1 while the bar is on the road, or returns to it after the offset stake.
    int IsStakingRoad(const AlignmentVL* road) const override;
    // The road staked and the road returned to after an offset stake.
    AlignmentVL* GetAlignment() const { return m_Alignment; }
    AlignmentVL* GetReturnAlignment() const { return m_ReturnAlignment; }

protected:
    void OnBarCreated() override;
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    int InstrumentKind() const;
    int IsGnss() const;
    int IsTotalStation() const;
    int RoboticWithModes() const;
    int ReferenceMode() const;
    void SetReferenceMode(int mode);
    int PageSetting() const;
    void SetPageSetting(int page);
    void FillPageList();
    // Enables the buttons by what the guidance holds.
    void UpdateButtons();
    void ClearForStart();
    int TargetShotStep();
    void ApplyFix(double northing, double easting, double elevation, double speed, double heading);
    CString SideWord(double offset) const;
    // The station the guidance keeps the rod's foot near: the design
    // station, or none (the nearest element) for a line staked as a whole.
    const double* GuidanceReference() const;
    // Station of the rod on the alignment, else the design station.
    double RodStation(const Pnt& rod);
    int TemplatePointAtStation(int index, double station, Pnt& out);

    // Controls.
    CString m_Title;
    CStaticEx m_TitleCtrl;
    CBtn m_BtnStore, m_BtnClose, m_BtnSettings, m_BtnSection, m_BtnZoom, m_BtnReport, m_BtnNext, m_BtnObsBar,
        m_BtnProcedure;
    int m_ButtonsMade = 0;
    std::vector<int> m_PageEntries;
    int m_PageShown = 0;

    // What is staked.
    int m_Kind = 0;
    int m_Origin = 0;
    Pnt m_Target;
    CgPoint* m_pPoint = nullptr;
    CString m_Caption, m_TargetId;
    AlignmentVL* m_Alignment = nullptr;
    int m_ByStationOffset = 0;
    double m_Station = 0.0, m_Offset = 0.0;
    int m_RoadTemplate = 0;
    int m_RoadSide = 0;
    double m_DesignElevation = stakeguide::kUnset;
    CAlignStakeRefLogic* m_RefLineLogic = nullptr;
    int m_FromLineDlg = 0, m_FromPointDlg = 0, m_NoReturnAfterStore = 0;

    // Guidance.
    stakeguide::State m_Guide;
    Shot m_TargetShot{stakeguide::kUnset, stakeguide::kUnset, stakeguide::kUnset, 0.0};
    Shot m_LastShot{stakeguide::kUnset, 0.0, 0.0, 0.0};
    double m_Turn = stakeguide::kUnset;
    double m_LastArrow = 999.0;
    int m_CanStore = 0;
    int m_Procedure = 0;
    int m_ProcedureSet = 0;
    int m_ViewFlags = 0;
    int m_TurnResult = 2;
    int m_SlopeDirty = 1;
    int m_FirstDraw = 1;
    HC_KEY m_SectionSegment = HC_NO_KEY;
    stakeguide::SectionWindow m_SectionWindow;
    Pnt m_Design;
    Pnt m_RoadSectionPoint;
    // The hinge the slope-staking engine was started on.
    Pnt m_SlopeHinge;
    UINT_PTR m_TimerId = 0;
    int m_ShotCount = 0;
    int m_MeasureModeBefore = -1;

    // Shared with the receiver thread.
    std::atomic<int> m_Ready{0};
    std::atomic<int> m_ForceUpdate{0};
    std::atomic<int> m_PostedFixes{0};
    // Copies of the fixes posted and not yet taken by the window.
    std::mutex m_FixLock;
    std::vector<std::unique_ptr<GnssFix>> m_FixesInFlight;
    // The previous fix: read and written on the receiver thread only.
    double m_PrevFix[3] = {0.0, 0.0, 0.0};

    // Storing and returning.
    int m_MeasureMode = 0;
    int m_WithinTolerance = 0;
    int m_ReturnToRoad = 0, m_NoReturn = 0;
    AlignmentVL* m_ReturnAlignment = nullptr;
    CString m_StoredCaption;
    Pnt m_StoredPoint;
    // The offset stake point beside the road while it is staked.
    std::unique_ptr<CgPoint> m_OffsetPoint;
    HC_KEY m_SketchSegment = HC_NO_KEY;

    int m_SettingsClosedCount = 0;
    int m_LastSettingsOutcome = -1;
    int m_InSettings = 0;
};
