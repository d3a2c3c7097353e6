// The GNSS manager: the one object through which the program reaches a GNSS
// receiver. It owns the GNSS configuration, the coordinate chain, the
// magnetic model, the saved correction servers and, while connected, the
// one receiver driver the factory made from the active profile. It connects
// and disconnects, fans every committed receiver state out to the screens
// (observation bar, instrument bar, stake bar, the registered fix sinks,
// automatic recording, map), runs the measuring commands, stores GNSS
// points and gives the instrument bar its status texts. The dialogs of the
// commands, the task menu and the profile pages live above the manager: it
// asks for them through CGnssServices.
//
// Threads: OnPosition runs on the driver's reader thread. It reaches
// windows only through the bars' own thread-safe producers and by posting
// registered messages to the notify window (the main frame): "G2_Pan",
// "G2_SetTrack", "G2_AutoStore" (an accepted automatic-recording epoch,
// queued by value, is stored on the user-interface thread) and "G2_Sound".
// Everything else runs on the user-interface thread.
#pragma once

#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "G2Data.h"
#include "G2FixSink.h"
#include "GnssPositionMeasure.h"
#include "GnssServices.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "MagneticModel.h"
#include "Pnt.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CWnd;
struct HWND__;
using HWND = HWND__*;

class G2 {
public:
    G2();
    virtual ~G2();
    G2(const G2&) = delete;
    G2& operator=(const G2&) = delete;

    // The manager the GNSS records and drivers ask for the leap seconds, the
    // magnetic model and the coordinate chain: the one constructed last and
    // still alive, or null.
    static G2* GetActive();
    CMagneticModel* GetMagneticModel() { return &m_MagneticModel; }
    CGPSConfig* GetConfig() { return &m_Config; }
    const CGPSConfig* GetConfigConst() const { return &m_Config; }
    CGPSPosition* GetPosition() { return &m_Position; }
    // The point measurement of the measuring dialogs, on the converter.
    CGnssPositionMeasure* GetPositionMeasure() { return &m_PositionMeasure; }
    G2CorrectionServerList* GetCorrectionServers() { return &m_CorrectionServers; }

    // The settings and connection values to their start values.
    void ResetSettings();

    // ---- Connection ----
    // Sets up the coordinate chain, creates and connects the driver of the
    // active profile (a driver handed over with SetDriver is connected as
    // it is) and offers the profile's follow-up steps. 1 when connected; on
    // failure Disconnect(1, 0) has run.
    virtual int Connect(CWnd* parent = nullptr);
    // Hides the observation bar; when connected, shuts the driver down and
    // deletes it. Always 1.
    int Disconnect(int a, int b);
    int IsConnected() const { return m_Connected.load(); }
    // 1 once the connection's first fix has been checked against the
    // project's coordinate system (a fix outside it is told then).
    int IsProjectionChecked() const { return m_ProjectionTested.load(); }
    // Lets the next fix tell the projection or transformation notice again.
    void ClearProjectionChecked() { m_ProjectionTested = 0; }
    // Copies the driver's snapshot; 0 without a driver or when it is busy.
    int GetCurrentData(G2Data& out);
    // The driver's link-alive flag; 0 without a driver.
    int IsReceiverOnline() const { return m_pDriver ? m_pDriver->IsLinkAlive() : 0; }
    // What the coordinate chain asks of the receiver (G2CoordsAnswers.cpp,
    // see CCoordsServices): whether the received RTCM transformation
    // messages convert the fixes (0 not taken, 1 link not set up, 2 they
    // apply), and the depth of the driver's running echo sounder with the
    // active profile's water level.
    int GetRtcmTransformationState(RtcmSwitches* switches, const CRTCMTransformaitonMessages** messages);
    bool GetSounderDepth(double* depth, int* applyWaterElevation, double* waterElevation);

    // The correction-link mode of a profile that takes corrections over the
    // controller's internet.
    static constexpr int kInternetCorrections = G2Base::LINK_INTERNET;
    // When the active profile takes corrections over the controller's
    // internet, the driver sets up the link (operation 2) and a rover
    // connects to the caster (operation 6), each behind the wait dialog;
    // corrections the driver's link leaves to the controller are started
    // by those operations on the profile's server or caster. A reference
    // station's link is set up on connection whatever carries it. 1 when
    // the link is up; a link that fails leaves the receiver connected.
    int StartCorrections();
    // With the active profile's sounder switched on, starts the driver's
    // echo sounder; 1 when a sounder runs.
    int StartDepthSounder();

    // ---- Driver factory (G2Factory.cpp) ----
    int CreateDriver(CWnd* parent);
    void DeleteDriver();
    static G2Base* MakeDriver(unsigned model);
    // The timer clock every driver made from now on is given (see
    // G2Base::SetTimerClock); nullptr: the host's. A test harness sets it
    // before the connection is made: a driver keeps the clock it was made
    // with, as its reader and worker threads read it.
    static void SetDriverClock(vl::links::LinkClock* clock);
    // The clock of every wait of every driver made from now on, its port's
    // and its internet links' included (see G2Base::SetClock); nullptr: the
    // host's. A clock set by SetDriverClock still takes the driver's own
    // timers. Whole-program tests set one whose pauses pass at once.
    static void SetLinkClock(vl::links::LinkClock* clock);
    // The model ids the class table lists by their bits (every make and
    // listed bit; not the makes' "every other bit" rows).
    static std::vector<unsigned> ListedModelIds();
    G2Base* GetDriver() const { return m_pDriver; }
    // Hands over a driver made elsewhere (not owned).
    void SetDriver(G2Base* driver)
    {
        if (m_OwnsDriver)
            DeleteDriver();
        m_pDriver = driver;
    }

    // ---- Positions ----
    // Hands every position the screens take to the sink from now on (the
    // reader thread calls it). The manager owns the sink and deletes it
    // after its driver has stopped.
    G2FixSink* AddFixSink(std::unique_ptr<G2FixSink> sink);
    // The first registered sink of the type, or null.
    template <class Sink> Sink* FindFixSink() const
    {
        std::lock_guard<std::mutex> guard(m_SinkLock);
        for (const auto& sink : m_FixSinks)
            if (auto* found = dynamic_cast<Sink*>(sink.get()))
                return found;
        return nullptr;
    }
    // The driver's reader thread calls this after each commit.
    virtual void OnPosition(const G2Data& data, int newFix, int newState);
    // 1 when the corrections come from the profile's reference station (or
    // the check does not apply), 0 on a mismatch; with suppressRepeat 1 a
    // mismatch equal to the last one reported counts as 1.
    int CheckReferenceStationId(int suppressRepeat, const G2Data* data);
    // The work behind "G2_SetTrack" and "G2_Pan" (user-interface thread).
    void UpdateMapTrack();
    void PanToPosition();
    // The instrument bar's follow button: two taps within 750 ms make the
    // map follow the receiver; a single tap stops following and pans once.
    void OnPanButton();
    int IsFollowing() const { return m_MapFollows.load(); }

    // The window the registered messages go to (the main frame); set on the
    // user-interface thread, read on the reader thread.
    void SetNotifyWindow(HWND window) { m_NotifyWnd.store(window); }
    static UINT GetPanMessage();
    static UINT GetSetTrackMessage();
    static UINT GetAutoStoreMessage();
    static UINT GetSoundMessage();

    // ---- Measuring commands (G2Commands.cpp) ----
    // Runs the command of the instrument bar's measure mode. 1 when it ran
    // (or there was nothing to do), 0 when a measuring or offset dialog
    // reported failure or cancel.
    virtual int ExecuteCommand(int mode);
    int MeasureOffsetPoint();
    void SetRecordingState(int on);
    // The result of a command-36 measurement, kept for the offset dialog:
    // the point, copies of the statistics and the snapshot, the occupation's
    // times and its post-processing, overridden and store flags.
    void KeepOffsetMeasurement(const Pnt& point, const G2DataStatistics& statistics, const G2Data& data,
                               COleDateTime start, COleDateTime end, int postProcessing, int overridden,
                               int storeFlags);
    // Copies the kept offset measurement out; 0 when none is kept.
    int GetOffsetMeasurement(Pnt& point, G2DataStatistics& statistics, G2Data& data, COleDateTime& start,
                             COleDateTime& end, int& postProcessing, int& overridden, int& storeFlags);
    // A command-38 result for the tilt offset dialog (antenna height to the
    // phase centre in metres); 0 when no such dialog is held.
    int GiveTiltOffsetMeasurement(const G2DataStatistics& statistics, double antennaHeight);
    // Shows the held tilt offset dialog again (a cancelled command 38).
    void ShowTiltOffsetDialog();
    void EndPointMeasurement(int mark, int withName, Pnt& point, int resetDynamics, int restoreAntenna);
    int CheckPositionForNtrip(int check);

    // ---- Point storing and automatic recording (G2StorePoint.cpp) ----
    // After the caller stored `point`: its geodetic values, the statistics'
    // times, and the GNSS record block in the raw file. The statistics hold
    // the measured antenna position, which the raw file's epoch record
    // keeps; the stored point takes `pointPosition` where it lies elsewhere
    // (an offset point), else the measured position. 1 when the stored
    // point was found.
    int StorePoint(Pnt& point, G2DataStatistics& statistics, int averaging, G2Data& data, COleDateTime start,
                   COleDateTime end, int postProcessingValid, double offset1, double offset2, double offset3,
                   double offset6, double offset7, int toleranceOverride, double offset4, double offset5,
                   LPCTSTR id, const G2DataPosGeod* pointPosition = nullptr);
    // The GNSS block of a staked position, ended by the GK record of
    // `point` (unnamed when the stake is not stored as a point): the current
    // fix's statistics, epoch and antenna heights, as a stored GNSS point
    // has them. 0 without a raw file or a current fix.
    int WriteStakedEpoch(Pnt& point);
    // One automatic-recording step for a fix (reader thread): the epoch the
    // acceptance test takes is queued by value and "G2_AutoStore" posted.
    void AutoRecordPosition(const G2Data& data);
    // An accepted epoch, as the user-interface thread stores it.
    struct AutoEpoch {
        double north = 0.0, east = 0.0, elev = 0.0;
        G2DataStatistics statistics;
        double timeCode = 0.0;
    };
    // Stores the queued epochs (user-interface thread, on "G2_AutoStore");
    // the number stored.
    int StoreQueuedEpochs();
    // Stores one accepted epoch as a measured point with its GNSS block and
    // linework; 1 when stored.
    int StoreAutoEpoch(const AutoEpoch& epoch);
    static unsigned GetGpsWeek(const COleDateTime& time);
    static double GetGpsSecondsOfWeek(const COleDateTime& time);
    // (hour × 100 + minute) × 100 + second of the fix time, the second with
    // its fraction (to the millisecond); a fix without a valid time gives
    // -10101 (each part -1).
    static double TimeOfDayCode(const G2Data& data);

    // ---- Status texts (G2Texts.cpp) ----
    CString& GetSolutionTypeText(CString& out, unsigned type, int variant) const;
    int GetSolutionQualityCode(unsigned type) const;
    CString& GetSolutionStatusText(CString& out, int alternate);
    int IsMeasureAllowed();
    CString& GetSatelliteCountText(CString& out);
    // While recording continuously: "%d recorded" and, when the last epoch
    // was refused, the reason on a second line.
    CString& GetAutoRecordingText(CString& out) const;
    CString& GetPrecisionText(CString& out);
    void NextPrecisionView();
    int GetPrecisionView() const { return m_PrecisionView; }

    // ---- Task menu ----
    // A receiver that is not connected or has gone silent is disconnected
    // and the instrument dialog opens instead (0); otherwise the task menu
    // opens through CGnssServices and its answer is returned.
    int ShowTaskMenu();

    // The tick source (milliseconds) and the pause of the reconnect wait
    // and the cold reset; tests set their own.
    std::function<DWORD()> m_Ticks;
    std::function<void(DWORD)> m_Pause;

    // ---- Members other subsystems read ----
    std::atomic<int> m_MeasureDialogFeed{0};
    std::atomic<int> m_ReferenceDialogFeed{0};
    std::atomic<int> m_MeasurementRunning{0};
    std::atomic<int> m_AutoRecording{0};
    std::atomic<int> m_FirstAutoPoint{0};
    // Continuous recording's progress, shown on the instrument bar: points
    // stored since recording started, and why the last epoch was refused
    // (CGPSPosition::AUTOSTORE_..., 0 when it was good).
    std::atomic<int> m_AutoRecorded{0};
    std::atomic<int> m_AutoRejection{0};
    int m_StaticInit = 1;
    int m_BaseInfoCounter = 0;
    // Latitude, longitude and height a measurement in mode 34 leaves.
    G2DataPosGeod m_MeasuredPosition;
    // The id of the point the last measuring command stored.
    CString m_LastMeasuredPointId;
    // Offset hand-over between the measuring and the offset dialog.
    Pnt m_HandOverPoint;
    std::unique_ptr<G2DataStatistics> m_HandOverStatistics;
    std::unique_ptr<G2Data> m_HandOverData;
    COleDateTime m_HandOverStart;
    COleDateTime m_HandOverEnd;
    int m_HandOverValues[3] = {0, 0, 0};
    int m_HandOverHeld = 0;

    // Settings kept in "Tessar.ini".
    int m_GPSOnPOZTagging = 1;
    int m_GPSLeapSecondValue = 18;
    int m_GPSPromptRawLogging = 0;
    int m_GPSSkipModemSetting = 1;
    int m_GPSAdvancedSettings = 1;
    int m_ShowGPSRefSetup = 1;
    int m_ShowGPSMeasureBtnDataAge = 0;

    // Waits through m_Pause (a test's) or sleeps.
    void Pause(DWORD milliseconds) const;

protected:
    DWORD Now() const;
    void Post(UINT message, WPARAM wParam = 0);
    void PlaySoundLater(int sound) { Post(GetSoundMessage(), static_cast<WPARAM>(sound)); }
    // The base-information step of the measuring commands.
    void CountBaseInfo();
    void RedrawMapUnlessFollowing();
    void OnFixChecks(const G2Data& data);
    void PlayFixSound(const G2Data& data);

    std::atomic<int> m_Connected{0};
    G2Base* m_pDriver = nullptr;
    bool m_OwnsDriver = false;

private:
    CGPSConfig m_Config;
    CGPSPosition m_Position;
    CGnssPositionMeasure m_PositionMeasure{m_Position};
    G2CorrectionServerList m_CorrectionServers;
    CMagneticModel m_MagneticModel;

    // Held while OnPosition hands the sinks a fix and while one is added.
    mutable std::mutex m_SinkLock;
    std::vector<std::unique_ptr<G2FixSink>> m_FixSinks;

    int m_PrecisionView = 0;
    std::atomic<int> m_MapFollows{0};
    DWORD m_LastFollowTick = 0;
    bool m_HaveFollowTick = false;
    // Reader-thread state, reset at each connection.
    std::atomic<int> m_ProjectionTested{0};
    int m_LastMismatch[2] = {-1, -1};
    int m_LastSolutionType = G2_SOLUTION_NONE;
    unsigned m_ThrottleCounter = 0;
    // The sensor-error text alternation of the status button.
    int m_SensorTextShown = 0;
    DWORD m_SensorToggleTick = 0;

    std::atomic<HWND> m_NotifyWnd{nullptr};
    std::mutex m_EpochLock;
    std::deque<AutoEpoch> m_Epochs;
};
