// The instrument bar, docked beside the map (left or right by the program's
// "InstControls" setting): the buttons that drive the connected instrument.
// It has a button set per situation: total station, GNSS receiver, and no
// instrument connected (instrument menu and connect). Its central state is
// the measure mode code, which decides the mode button's caption, the target
// the instrument aims at and what the measure button does.
//
// The driver tells the bar that the link changed by posting message 3 (the
// window-moved notification) to the bar's window; the bar then binds itself
// to the instrument again when the link state differs.
#pragma once

#include "KWToolbar.h"
#include "Shot.h"

class CProgressWnd;

class CT2DialogBar : public CKWToolbar {
    DECLARE_DYNAMIC(CT2DialogBar)
public:
    enum : UINT {
        IDD = 2059,
        // Total-station set.
        IDC_MEASURE = 2587,
        IDC_MODE = 1609,
        IDC_STAKE = 2503,
        IDC_TARGET = 1605,
        IDC_TRACK = 1613,
        IDC_INSTRUMENT = 1603,
        IDC_SEARCH = 1607,
        // No-instrument set.
        IDC_NOINST_MENU = 220,
        IDC_NOINST_CONNECT = 221,
        // The observation readout (horizontal angle, zenith angle, distance).
        IDC_OBS_TEXT = 2725,
    };
    // Link states.
    enum : int { LINK_NONE = 1, LINK_TOTALSTATION = 2, LINK_GNSS = 3 };
    // Measure modes the bar keeps as "primary" and its default.
    enum : int { MODE_NONE = 49, MODE_STORE = 2, MODE_STAKE = 18, MODE_GNSS_POINT = 33, MODE_GNSS_BASE = 42 };

    CT2DialogBar();
    ~CT2DialogBar() override;

    // Binds the bar to the current instrument: picks the mode for the
    // instrument kind, builds the button set for the link state.
    void InitForInstrument(CProgressWnd* progress = nullptr);
    // Sets the measure mode and refreshes the bar.
    void SetMeasureMode(int code, CProgressWnd* progress = nullptr, int extra = 0);
    int GetMeasureMode() const { return m_MeasureMode; }
    int GetLastPrimaryMode() const { return m_LastPrimaryMode; }
    void RestoreMeasureMode();
    // Starts a measurement mode (sets it; the workflows of the modes belong
    // to the instrument subsystems).
    void RunMeasurementMode(int code, LPCTSTR text = nullptr, int extra = 0);
    // Has the driver measure with the kind of the current mode (3 for 5, 12,
    // 25; 2 for 18, 19, 21; 4 for 22, 26-28; else 1): 1 when it measured, 0
    // when nothing could measure (no instrument linked, mode 49, or the
    // driver failed).
    int MeasureByMode();
    // The measure button (command 2587, also posted by the instrument's own
    // key): measures by the mode and hands a good shot on (the store modes
    // store it through the store dialog). A press while one runs does
    // nothing. 1 when a shot was taken.
    int Measure();
    // The instrument menu (220, 1603): the driver's menu for the connected
    // model, else the instrument profile dialog.
    void OnInstrumentMenu();
    // Instrument profile and connection (221): the profile dialog, then the
    // connection of the chosen instrument. 1 when it connected.
    int OnInstrumentProfile();
    static int MeasureKindForMode(int code);
    // 0 none, 1 foresight, 2 backsight.
    static int TargetKindForMode(int code, int lastAppliedKind = 1);
    static int IsWorkflowMode(int code);

    // 1 nothing connected, 2 total station, 3 GNSS receiver online.
    int GetLinkState() const { return QueryLinkState(); }
    int GetStoredLinkState() const { return m_LinkState; }

    // Shows an observation in the bar's readout (kept by value).
    void ShowObservation(const Shot& shot);
    Shot GetLastShot() const { return m_LastShot; }
    int GetInitCount() const { return m_InitCount; }

    // The button set shown: 1 no instrument, 2 total station.
    int GetButtonSet() const { return m_ButtonSet; }
    int GetResumeStaking() const { return m_ResumeStaking; }
    // The mode button's caption.
    CString GetModeCaption() const;
    // The main-frame command the measure button sends, which the GNSS
    // manager runs as its measuring command.
    UINT GetMeasureCommand() const { return IDC_MEASURE; }
    // Messages 3 received since the bar was made: the driver's link-changed
    // notices (a move of the bar's window arrives as the same message).
    int GetLinkMessageCount() const { return m_LinkMessages; }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Message 3 from the driver: the link may have changed.
    void OnMove(int x, int y) override;
    // The link state the instrument reports: the driver's connection for
    // the total-station kinds, the GNSS manager's for the receiver kinds.
    int QueryLinkState() const;
    // Whether the station is set up and oriented (the driver's answer).
    int IsStationOriented() const;
    // One measurement of the given kind by the driver: 1 when it measured.
    int MeasureWithDriver(int kind);
    // Hands a good shot on by the measure mode.
    void HandOffShot(const Shot& shot);
    void CreateButtons();
    void UpdateModeCaption();
    void UpdateObservationText();

    CBtn m_btnMeasure, m_btnMode, m_btnStake, m_btnTarget, m_btnTrack, m_btnInstrument, m_btnSearch;
    CBtn m_btnNoInstMenu, m_btnNoInstConnect;
    int m_MeasureMode = MODE_STORE;
    int m_LastPrimaryMode = MODE_STORE;
    int m_LinkState = 0;
    int m_ButtonSet = 0;
    int m_ResumeStaking = 0;
    int m_Bound = 0;
    int m_InitCount = 0;
    int m_LinkMessages = 0;
    Shot m_LastShot;
    int m_HasShot = 0;
};
