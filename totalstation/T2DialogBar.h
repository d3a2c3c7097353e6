// The instrument bar, docked beside the map (left or right by the program's
// "InstControls" setting): the buttons that drive the connected instrument.
// It has a button set per situation: total station, 3D laser device, GNSS
// receiver, and no instrument connected (instrument menu and connect). Its
// central state is the measure mode code (0-49), which decides the mode
// button's caption, the target the instrument aims at, how the measure
// button measures and where the shot goes.
//
// The driver tells the bar that the link changed by posting message 3 (the
// window-moved notification) to the bar's window; the bar then binds itself
// to the instrument again when the link state differs. GNSS code posts its
// notices through PostGnssStatus from any thread: the notice travels by
// value in the posted "G2_Message", so each notice shows exactly once.
#pragma once

#include "KWToolbar.h"
#include "Shot.h"

#include <atomic>
#include <memory>

class CProgressWnd;
class CCmdUI;
class T2;
class TscStat;
struct Pnt;

class CT2DialogBar : public CKWToolbar {
    DECLARE_DYNAMIC(CT2DialogBar)
public:
    enum : UINT {
        IDD = 2059,
        // Total-station and laser-device sets.
        IDC_MEASURE = 2587,
        IDC_MODE = 1609,
        IDC_STAKE = 2503,
        IDC_TARGET = 1605,
        IDC_TRACK = 1613,
        IDC_INSTRUMENT = 1603,
        IDC_SEARCH = 1607,
        IDC_SEARCH_LEFT = 3700,
        IDC_SEARCH_RIGHT = 3701,
        IDC_LASER_POINTER = 3603,
        IDC_LASER_2 = 3604,
        IDC_LASER_3 = 3605,
        IDC_LASER_4 = 3606,
        IDC_LASER_PLUS = 3607,
        IDC_LASER_MINUS = 3608,
        // GNSS set.
        IDC_GNSS_INSTRUMENT = 1372,
        IDC_GNSS_SATELLITES = 1393,
        IDC_GNSS_STATUS = 1371,
        IDC_GNSS_ANTENNA = 2502,
        IDC_GNSS_FOLLOW = 1381,
        IDC_GNSS_MODE = 2265,
        IDC_GNSS_MEASURE = 2264,
        IDC_GNSS_LEVEL = 2729,
        // No-instrument set.
        IDC_NOINST_MENU = 220,
        IDC_NOINST_CONNECT = 221,
        // Commands the bar answers that come from elsewhere: auto-location
        // buttons (enabled here), searches and wide searches.
        ID_AUTOLOC_FIRST = 3329,
        ID_AUTOLOC_LAST = 3332,
        ID_SEARCH_1 = 3748,
        ID_SEARCH_2 = 3749,
        ID_WIDE_SEARCH_2 = 3751,
        ID_WIDE_SEARCH_1 = 3794,
    };
    // Link states.
    enum : int { LINK_NONE = 1, LINK_TOTALSTATION = 2, LINK_GNSS = 3 };
    // Button sets.
    enum : int { SET_NONE_BUILT = 0, SET_NO_INSTRUMENT = 1, SET_TOTALSTATION = 2, SET_LASER = 3, SET_GNSS = 4 };
    // Mode codes with a role of their own here.
    enum : int { MODE_NONE = 49, MODE_STORE = 2, MODE_STAKE = 18, MODE_GNSS_POINT = 33, MODE_GNSS_BASE = 42 };
    // Measuring options of the workflow modes.
    enum : int { OPTION_FULL = 24, OPTION_ANGLES = 17 };

    CT2DialogBar();
    ~CT2DialogBar() override;

    // ---- Binding and modes ----
    // Binds the bar to the current instrument: picks the mode for the
    // instrument kind, builds the button set for the link state.
    void InitForInstrument(CProgressWnd* progress = nullptr);
    // Sets the measure mode (a primary mode is also remembered), aims the
    // driver at the mode's target (not sent) and lays the bar out again.
    void SetMeasureMode(int code, CProgressWnd* progress = nullptr, int extra = 0);
    // Any thread.
    int GetMeasureMode() const { return m_MeasureMode.load(); }
    // Notes the mode without laying the bar out or aiming the driver (a
    // setup dialog that takes the bar's place for a while).
    void SetMeasureModeValue(int code) { m_MeasureMode = code; }
    int GetLastPrimaryMode() const { return m_LastPrimaryMode; }
    // Back to the last primary mode (GNSS kinds: the GNSS point mode).
    void RestoreMeasureMode();
    // Selects the target the current mode needs; apply 1 also sends it to
    // the instrument. 1 unless sending failed.
    int ApplyTargetForMode(int apply, CProgressWnd* progress);
    // 0 none, 1 foresight, 2 backsight; the multi-set modes aim where the
    // instrument was last aimed (lastAppliedKind).
    static int TargetKindForMode(int code, int lastAppliedKind = 1);
    static int IsWorkflowMode(int code);
    // Starts the measurement mode of a code (menu pages, shortcuts, the
    // occupy-room dialog); always ends selecting the mode's target.
    void RunMeasurementMode(int code, LPCTSTR text = nullptr, int extra = 0);
    // The page of the reference-line mode, held for the run once made.
    std::unique_ptr<CWnd>& ReferenceLinePage() { return m_pReferenceLinePage; }
    void SetMultiSetBacksight(int value) { m_MultiSetBacksight = value; }
    int GetMultiSetBacksight() const { return m_MultiSetBacksight; }
    // The measuring-mode page of the menu system; 1.
    int ShowMeasureModePage();
    // The measuring option (24 or 17) of a mode, 0 for modes without one.
    int GetModeOption(int code) const;
    void SetModeOption(int code, int option);

    // 1 nothing connected, 2 total station, 3 GNSS receiver online.
    int GetLinkState() const;
    int GetStoredLinkState() const { return m_LinkState; }
    int GetButtonSet() const { return m_ButtonSet; }
    int GetResumeStaking() const { return m_ResumeStaking; }
    int GetInitCount() const { return m_InitCount; }
    // Messages 3 received since the bar was made: the driver's link-changed
    // notices (a move of the bar's window arrives as the same message).
    int GetLinkMessageCount() const { return m_LinkMessages; }
    void CreateButtons();
    void DestroyButtons();
    // The button of a command in the current set (null when not built).
    CBtn* GetButton(UINT id) const;

    // ---- Measuring ----
    // The measure button (command 2587, also posted by other code):
    // measures by the mode and hands a good shot on. A press while a
    // measurement runs does nothing. 1 when a shot was taken.
    int Measure();
    // Measures by the current mode into the last shot without the hand-off
    // (1 measured or, for mode 27 without a pick, picking started).
    int MeasureByMode();
    void OnShotReady(const Shot& shot, int ok, int error);
    int OnMeasureDone(const Shot& shot, int ok, int error);
    // Shows a shot on the observation bar, the stake bar and the map.
    void ShowObservation(const Shot& shot);
    int MeasureForStakeout(Shot& shot, CProgressWnd* progress, int* error);
    int CheckLevelBeforeMeasuring(CProgressWnd* progress);
    // The point of the last shot through the driver; 0 when a value is unset.
    int ComputeLastShotPoint(Pnt* point);
    int MeasureWithOffsets(Shot& shot, CProgressWnd* progress, int* error);
    // Moves the shot by the offsets (along the line, to the right, up).
    // 0, leaving the shot as measured, when the offsets bring the target onto
    // the instrument.
    int ApplyDistanceOffsets(Shot& shot, double along, double lateral, double height);
    int MeasureWithDistanceOffset(Shot& shot, CProgressWnd* progress, int* error);
    int MeasureWithManualDistance(Shot& shot, CProgressWnd* progress, int* error);
    int EnterManualShot(Shot& shot, CProgressWnd* progress);
    int CheckMultiSetBacksightFace(const Shot& shot);
    Shot GetLastShot() const { return m_LastShot; }

    // ---- Commands ----
    void OnInstrumentMenu();
    // Instrument profile and connection (221): 1 when it connected.
    int OnInstrumentProfile();
    void SearchOrLock(int direction);
    void UpdateLockButtons();
    void ShowLockButtons();
    int GetSearching() const { return m_Searching; }
    int GetNextSearchKind() const { return m_NextSearchKind; }
    // Any thread: keeps the notice and posts "G2_Message" with it.
    void PostGnssStatus(LPCTSTR title, LPCTSTR text, int askCoordinateSystem, int editCorrectionLink);
    void OnModeOptions();
    void OnTargetButton();
    void EditTargets();
    void RefreshTargetCaptions();
    void GetTargetIcons(int* icon, int* disabledIcon);
    // The mode button's caption and the measure button's icon pair for the
    // current mode (empty and 0 without an entry).
    CString GetModeCaption() const;
    void GetModeIcons(int* icon, int* disabledIcon) const;
    // The target button's caption for the current target.
    CString GetTargetCaption();
    // The main-frame command the measure button sends, which the GNSS
    // manager runs as its measuring command.
    UINT GetMeasureCommand() const { return IDC_MEASURE; }

    // Runs every update handler of the current set once: the framework's
    // idle update of the bar, whose handlers are the bar's own.
    void UpdateButtons();
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // Injected time: the double-tap wait's sleeper and the tilt pole's clock.
    static void SetSleeper(void (*sleeper)(DWORD ms));
    static void SetTickSource(DWORD (*ticks)());

    // Update handlers (framework command-UI objects).
    void OnUpdateMeasureButton(CCmdUI* pCmdUI);
    void OnUpdateModeButton(CCmdUI* pCmdUI);
    void OnUpdateTargetButton(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
    void OnBarCreated() override;
    void AdjustForHighDensity() override;
    void OnLayout(const CRect& client) override;
    // Message 3 from the driver: the link may have changed.
    void OnMove(int x, int y) override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnGnssMessage(WPARAM wParam, LPARAM lParam);

    // Command handlers.
    void OnSearch() { SearchOrLock(0); }
    void OnSearchLeft() { SearchOrLock(1); }
    void OnSearchRight() { SearchOrLock(2); }
    void OnTrack();
    void OnStake();
    void OnLaserPointer();
    void OnLaserNothing() {}
    void OnGnssInstrument();
    void OnGnssSatellites();
    void OnGnssStatus();
    void OnGnssFollow();
    void OnGnssAntenna();
    void OnGnssMeasure();
    void OnGnssMode();
    void OnSearchCommand(UINT id);
    void OnMeasureCommand() { Measure(); }
    void OnNoInstrumentMenu() { OnInstrumentMenu(); }
    void OnNoInstrumentConnect() { OnInstrumentProfile(); }

    // Update handlers.
    void OnUpdateAlways(CCmdUI* pCmdUI);
    void OnUpdateSearch(CCmdUI* pCmdUI);
    void OnUpdateSearchSide(CCmdUI* pCmdUI);
    void OnUpdateTrack(CCmdUI* pCmdUI);
    void OnUpdateStake(CCmdUI* pCmdUI);
    void OnUpdateLaserPointer(CCmdUI* pCmdUI);
    void OnUpdateGnssSatellites(CCmdUI* pCmdUI);
    void OnUpdateGnssStatus(CCmdUI* pCmdUI);
    void OnUpdateGnssOnline(CCmdUI* pCmdUI);
    void OnUpdateGnssAntenna(CCmdUI* pCmdUI);
    void OnUpdateGnssMeasure(CCmdUI* pCmdUI);
    void OnUpdateGnssMode(CCmdUI* pCmdUI);
    void OnUpdateAutoLocation(CCmdUI* pCmdUI);

    // Measuring by mode (the driver's T2::Measure with the mode's kind).
    int MeasureShotByMode(Shot& shot, CProgressWnd* progress, int* error);
    void HandOffShot(const Shot& shot);
    // The driver (null before start-up made it).
    T2* Driver() const;
    int IsStationOriented() const;
    int IsConnected() const;
    // The search buttons' link: the port for the long-range radio model.
    int IsSearchLinkUp(bool sideButton) const;
    int LockButtonState() const;
    // Sets a button's caption only when it differs.
    static void SetCaptionIfChanged(CWnd* button, const CString& caption);
    // A caption shown whole in its button: the bold font when it fits with
    // it, else the bar's font, else the small font, each also with its
    // words broken onto lines; the caption to set (maybe broken).
    CString FitCaption(CBtn* button, const CString& text);
    CBtn* MakeButton(UINT id, UINT creationText, int icon, int iconSize);
    // The target button's caption and icons for the current target.
    void ApplyTargetLook();

    std::unique_ptr<CBtn> m_Buttons[32];
    UINT m_ButtonIds[32] = {};
    int m_ButtonCount = 0;
    CWnd* m_pLevelCtrl = nullptr;

    T2* m_pT2 = nullptr;
    TscStat* m_pShotRecord = nullptr;
    // Read by the GNSS reader thread too (the tilt-offset measurement turns
    // tilt compensation off while it runs), hence atomic.
    std::atomic<int> m_MeasureMode{MODE_STORE};
    int m_LastPrimaryMode = MODE_STORE;
    int m_ResectionOption = OPTION_FULL;
    int m_MultiSetOption = OPTION_FULL;
    int m_SetupOption = OPTION_FULL;
    int m_LineOffsetOption = OPTION_FULL;
    int m_AngleOffsetOption = OPTION_FULL;
    int m_Searching = 0;
    Shot m_LastShot;
    int m_NextSearchKind = 0;
    int m_LinkState = 0;
    int m_ResumeStaking = 0;
    int m_ReferencePointShown = 0;
    int m_ReferenceLineStarted = 0;
    // The reference-line page, made at the mode's first start and kept for
    // the rest of the run.
    std::unique_ptr<CWnd> m_pReferenceLinePage;
    int m_MultiSetBacksight = -1;
    int m_LevelControlShown = 0;
    DWORD m_PoleIdleSince = 0;
    int m_PoleWarningGiven = 0;
    int m_ButtonSet = SET_NONE_BUILT;
    int m_Bound = 0;
    int m_InitCount = 0;
    int m_LinkMessages = 0;
    CFont* m_pHdFont = nullptr;
    CFont* m_pSmallFont = nullptr;   // for captions the bar's font cannot show whole
};
