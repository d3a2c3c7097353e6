// T2: the one driver object for every total station, handheld rangefinder,
// angle encoder and laser layout device. It holds a working copy of the
// selected instrument model record and drives the instrument only through
// it: connection over every link kind, a receive thread that hands each
// frame to the reply reader of the model's protocol family, a 500 ms status
// thread, the mutex-guarded command sender, the last error and the text
// helpers shared by the reply readers and the commands.
//
// Threads: the user-interface thread connects, disconnects and sends; the
// receive thread reads frames of both ports and dispatches them; the status
// thread polls. State read across threads (link, lock, reply words) is
// atomic; the awaited command part (LastCommand) is kept under a lock.
#pragma once

#include "InstrumentModel.h"
#include "InstrumentModelTable.h"
#include "InstrumentSettings.h"
#include "ProfileT2.h"
#include "Radio.h"
#include "Shot.h"
#include "T2ScanLink.h"
#include "TiltReading.h"
#include "TimedMutex.h"
#include "SettingsKeptSection.h"
#include "WinString.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vl::res {
class ResourceLibrary;
}
namespace vl::links {
class LinkClock;
}
class COrientate;
class CGPSSerial;
class Pnt;
struct Shot;
struct structMSRoboticListRec;
class CProgressWnd;
struct T2TargetData;
class CTargetCollection;
class CComboBox;
class CWnd;
class TiXmlElement;
struct HWND__;
using HWND = HWND__*;

// One reading of the instrument: two values (the first is the distance), a
// kind and the reading as text.
struct InstrumentReading {
    double m_Value1 = kUnsetValue;
    double m_Value2 = kUnsetValue;
    int m_Kind = 0;
    CString m_Text;
};

// What the reply readers last read from the instrument. The track values are
// written and read under the driver's track lock. The reading and the tilt
// are written by the receive thread whenever a frame brings them (also one
// the instrument sends by itself, or one that comes after its wait ended)
// and read by the thread that measures, so they are atomic, as are the reply
// words that cross from the receive thread to the waiting sender.
struct InstrumentStatus {
    std::atomic<double> ReadingHz{kUnsetValue};
    std::atomic<double> ReadingV{kUnsetValue};
    std::atomic<double> ReadingSlope{kUnsetValue};
    std::atomic<int> ReadingKind{0};
    double TrackHz = kUnsetValue;
    double TrackV = kUnsetValue;
    double TrackSlope = kUnsetValue;
    int TrackFresh = 0;
    unsigned TrackReadingTick = 0;
    std::atomic<double> LengthTilt{kUnsetValue};
    std::atomic<double> CrossTilt{kUnsetValue};
    double Scale = 1.0;
    CString InstrumentName;
    CString SerialText;
    CString ProtocolText;
    CString FirmwareText;
    CString BatteryText;
    double FirmwareVersion = kUnsetValue;
    std::atomic<int> ReplyStatus{0};
    std::atomic<int> ReplyCode{0};
};

// Driver error numbers (bits) kept as the last error.
enum T2Error : int {
    T2_ERR_CANCELLED = 1,
    T2_ERR_GENERAL = 2,
    T2_ERR_NO_DISTANCE = 64,
    T2_ERR_EDM_LIMITS = 128,
    T2_ERR_256 = 256,
    T2_ERR_OUT_OF_LEVEL = 4096,
    T2_ERR_8192 = 8192,
    T2_ERR_TIMEOUT = 0x8000,
    T2_ERR_TARGET = 0x10000,
    T2_ERR_REFLECTOR = 0x80000,
};

class T2 {
public:
    // The marker error text: the error has already been dealt with.
    static constexpr const char* kNoDisplayError = "DONT_DISPLAY_ERROR_MESSAGE";
    // Size of the GeoCOM transfer block.
    static constexpr int kTransferBlockSize = 3600;
    // Size of the pole texts filled from replies (bytes, terminator included).
    static constexpr int kPoleTextSize = 300;

    T2();
    virtual ~T2();
    T2(const T2&) = delete;
    T2& operator=(const T2&) = delete;

    // ---- Virtual operations ----
    // Opens the link and brings the instrument up; 1 connected. progress may
    // be null (the driver shows its own window); owner is unused.
    virtual int Connect(CProgressWnd* progress, int owner);
    // Closes links and threads; quiet 0 shows the wait cursor.
    virtual void Disconnect(int quiet);
    // 1 while the instrument answers.
    virtual int IsConnected();
    // 1 while the calling thread holds the line for a command: a message
    // handled now runs inside that command's reply wait (its progress
    // window pumps messages), and the link cannot be stopped until the
    // command has returned.
    int IsSendingOnThisThread() const { return m_LineHolder.load() == std::this_thread::get_id() ? 1 : 0; }
    // Ends every reply wait at once and refuses new commands until the next
    // disconnect has run, so that a command waiting below the caller returns.
    void AbortSending();
    virtual int IsLaserPointerOn() { return LaserPointerOn.load(); }
    virtual int IsLevelAvailable();
    // One continuous reading (the measuring operations; nothing yet).
    virtual int PollTrackingData();
    // Waits the profile's delay and runs the connect sequence again after the
    // device resumed; 1 when connected.
    virtual int Reconnect(CProgressWnd* progress, LPCTSTR text);

    // ---- Objects ----
    CGPSSerial* GetPort();
    CGPSSerial* GetSecondPort();
    CProfileT2* GetProfile() { return m_WorkingProfile.get(); }
    CProfileDisto* GetLaserProfile() { return m_WorkingLaserProfile.get(); }
    // In layout mode the laser profile when it names a model, else the
    // total-station working profile.
    CProfileBase* GetActiveProfile();
    PortSettings* GetActivePortSetting(int index);
    CString GetActiveProfileName();
    CRadio* GetRadio();
    CRadio_PS236EXT* GetPs236Radio() { return m_RadioPs236.get(); }
    CRadio_CTR16Cap* GetCtr16Radio() { return m_RadioCtr16.get(); }
    CRadio_LeicaLRBT* GetLongRangeRadio() { return m_RadioLongRange.get(); }
    // laser 0: model record ModelIndex into Model; 1: laser record LaserIndex.
    void ActivateRecord(int laser);
    // The working copy of the selected model record.
    InstrumentModelRecord& GetModelRecord() { return Model; }
    const InstrumentModelRecord& GetModelRecord() const { return Model; }
    InstrumentStatus& GetStatus() { return Status; }

    // ---- Link and state ----
    int GetLastError(int* aux = nullptr) const;
    void SetLastError(int code, int aux);
    int GetLockState() const { return LockState.load(); }
    void SetLockState(int state);
    // The open level dialog (null: none) that is told of new tilt readings.
    void SetLevelDialog(CWnd* dialog);
    CWnd* GetLevelDialog() const { return LevelDialog; }
    CProgressWnd* ShowProgress(int withCancel, int range, const CString& title, const CString& text);
    void HideProgress();
    void SetStatusPaused(int paused) { StatusPaused = paused ? 1 : 0; }
    void SetJogSpeed(double hz, double v);
    // The clock the driver's own waits run on, and the one its ports' waits
    // run on (tests inject them); null: the real clock.
    void SetClock(vl::links::LinkClock* clock);
    void SetPortClock(vl::links::LinkClock* clock);
    // The interval of the status thread (ms).
    static constexpr unsigned kStatusIntervalMs = 500;
    // Whether the receive and status threads are running.
    bool HasReceiveThread() const { return m_hReceiveThread != nullptr; }
    bool HasStatusThread() const { return m_hStatusThread != nullptr; }
    // Status thread passes run so far (one per 500 ms).
    long StatusPasses() const { return m_StatusPasses.load(); }
    // Link losses the receive thread has seen since construction.
    long LinkLosses() const { return m_LinkLosses.load(); }

    // ---- Sending ----
    int SendCommand(const char* command, int length, char separator, int waitSeconds, CProgressWnd* progress,
                    const CString& progressText, int* cancelled, int write, int* timedOut);
    int SendCommandOnSecondPort(const char* command, int length, char separator, int waitSeconds,
                                CProgressWnd* progress, const CString& progressText, int* cancelled, int write,
                                int* timedOut);
    // Sends a slot with the model's separator and default wait; 0 for an
    // empty slot or a slot composed at run time (Length -1).
    int SendSlot(const CommandSlot& slot, int waitSeconds = 0, CProgressWnd* progress = nullptr);
    // Composes a command into a text; a command that does not fit in
    // `capacity` bytes is refused (empty result, false), never cut.
    static bool ComposeCommand(std::string* out, std::size_t capacity, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Composes into a slot's buffer and sets its Length; false (slot
    // unchanged) when the text does not fit.
    static bool ComposeSlot(CommandSlot* slot, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One part of a command: send and wait for its reply.
    int SendCommandPart(const char* command, int length, char separator, int waitSeconds, CProgressWnd* progress,
                        int* cancelled, int write, int port, int* timedOut);
    // Hands one reply to the reader of the model's protocol family; 1 when it
    // completes the awaited command.
    // Virtual so that a test can stand in for a family's reader.
    virtual int Dispatch(char* reply, int length, int fromSecondPort);
    // The command part being awaited (empty: none).
    std::string GetLastCommand() const;
    void SetLastCommand(const char* text, int length);
    // The digit of the last "*ST" command written.
    int GetStateDigit() const { return StateDigit.load(); }

    // ---- Text helpers of the readers and commands ----
    static int CountFields(const char* text, char separator);
    static int GetField(const char* text, char separator, int index, std::string* out);
    // Appends field `index` (as GetField reads it) to *target, ASCII widened
    // in place, other bytes through the 8-bit text decoding; 0 when there is
    // no such field.
    static int AppendField(CString* target, const char* text, char separator, int index);
    // The host's text `id` as a format for the readers, copied into the
    // driver's own room (valid until the next call).
    const wchar_t* HostFormat(unsigned id);
    static int GetFieldDouble(const char* text, char separator, int index, double* out);
    static int GetFieldInt(const char* text, char separator, int index, int* out);
    static int Substring(const char* text, int first, int last, std::string* out);
    static int SubstringDouble(const char* text, int first, int last, double* out);
    static void AppendXorChecksum(std::string* text);
    static void AppendSumChecksum(std::string* text);
    static int ConvertUnitValue(const char* reply, double* number);
    static int ReplaceSameLength(std::string* text, const char* find, const char* replace);
    // Whole text as one finite number; false otherwise.
    static bool ParseNumber(const std::string& text, double* out);
    // A number read from a reply as an int, cut towards zero; false (and
    // *out unchanged) when the cut value does not fit an int.
    static bool NumberToInt(double value, int* out);

    // ---- Reply readers ----
    int ParseGeoComReply(char* reply, int length, int port);
    // GSI Online and GSI-8 (T2Gsi.cpp); the code replies of the Marvesk
    // style and their line-ended variants (T2CodeReply.cpp).
    int ParseGsiOnlineReply(char* reply, int length, int port);
    int ParseGsi8Reply(char* reply, int length, int port);
    int ParseMarveskReply(char* reply, int length, int port);
    int ParseMarveskRoboticReply(char* reply, int length, int port);
    int ParseCodeReply(char* reply, int length, int port);
    int ParseCodeReplyNew(char* reply, int length, int port);
    // Writes a reader's acknowledgement to the port a frame came on (0 main,
    // 1 second); virtual so that a test can record it.
    virtual void WriteAcknowledgement(int port, const char* bytes, int length);
    // Process-wide words of these readers: they keep their value for the
    // life of the process (0 at start) and no connect resets them.
    static std::atomic<int> DistanceFailed;     // GSI Online: "SET/160/0" refused
    static std::atomic<int> RadioRelayFlag;     // Marvesk robotic: last relay state
    static std::atomic<DWORD> RadioCheckTick;   // Marvesk robotic: last radio check
    static std::atomic<int> RadioCheckStarted;
    static std::atomic<int> IdentityStep;       // code replies: identity lines read
    // Set by the target search and the measuring modes, read by the readers.
    std::atomic<int> SearchActive{0};
    std::atomic<DWORD> SearchStartTick{0};
    std::atomic<int> ContinuousMode{0};
    // The driver's clock in milliseconds (the injected clock in tests).
    DWORD NowMs() const;
    // Copies the awaited command part into `buffer` (cut to capacity - 1,
    // always ended); its length.
    int CopyLastCommand(char* buffer, int capacity) const;
    // The awaited command part copied into a reader's own buffer (a port
    // frame's size), for readers that compare it as text without allocating.
    struct AwaitedCommand {
        explicit AwaitedCommand(const T2& t2)
            : view(text, static_cast<std::size_t>(t2.CopyLastCommand(text, static_cast<int>(sizeof text))))
        {
        }
        char text[2000];
        std::string_view view;
    };
    // Copies the readings into the track values under the track lock (skipped
    // when the lock is not had within 500 ms); fresh 1 marks the copy new.
    void CopyReadingToTrack(bool hz, bool v, bool slope, int fresh);
    // Lock state from a record's lock digit: 0 and 3 none, 1 locked, 2 (and
    // 6 where the record allows it) lost.
    void SetLockFromDigit(char digit, bool sixIsLost);

    // ---- Instrument settings (T2Settings.cpp) ----
    void ReadInstrumentSettings(InstrumentSettings* out);
    void ApplyInstrumentSettings(const InstrumentSettings& settings);
    // The driver's progress window with a Cancel button, once shown.
    CProgressWnd* GetCancelProgress() const { return m_ProgressCancel.get(); }
    // The mirror the readers of the settings replies fill.
    InstrumentSettings SettingsMirror;

    // ---- Errors and their texts ----
    int GetInstrumentErrorText(std::uint32_t modelId, int code, CString* textOut);
    int FormatErrorText(int errorNumber, int status, int instrumentCode, CString* textOut, int* soundOut);
    int ReportLastError(int status, const CString& title);
    // The GeoCOM code of a text number's table entry (14001 ... 14228), for
    // callers that list the table; -1 outside it.
    static int GeoComCodeOfText(unsigned textId);

    // ---- Target heights, target kinds, state accessors ----
    double GetPrismHeight() const { return m_PrismHeight; }
    double GetReflectorlessHeight() const { return m_ReflectorlessHeight; }
    double GetTemporaryHeight() const { return m_TemporaryHeight; }
    void SetPrismHeight(double height) { m_PrismHeight = height; }
    void SetReflectorlessHeight(double height) { m_ReflectorlessHeight = height; }
    void SetTemporaryHeight(double height) { m_TemporaryHeight = height; }
    void SetTargetKind(int kind);
    void RestoreTargetKind() { m_TargetKind = m_PreviousTargetKind; }
    int GetTargetKind() const { return m_TargetKind; }


    int GetForesightIndex() const { return m_ForesightIndex; }
    int GetBacksightIndex() const { return m_BacksightIndex; }
    void SetForesightIndex(int index) { m_ForesightIndex = index; }
    void SetBacksightIndex(int index) { m_BacksightIndex = index; }
    void SetLongRangeReconnect(int flag) { m_LongRangeReconnect = flag; }
    int WantsLongRangeReconnect();
    int GetTrackDataFeed() const { return TrackDataFeed.load(); }
    // Returns the previous value.
    int SetTrackDataFeed(int on) { return TrackDataFeed.exchange(on ? 1 : 0); }
    int IsMeasuringContinuously() const { return MeasureModeState.load(); }

    // ---- Per-model set-up at connect ----
    int SetupForModel(CProgressWnd* progress);
    // The channel character of the radio link set-up: '0'+n for 0..9,
    // 'A'+(n-10) for 10..15, a blank otherwise.
    static char ChannelCharacter(int channel);

    // ---- Measuring, tracking and the observed point; distance and full
    // measurement (T2Measure.cpp) ----
    // Kinds of a measurement: 0 the driver's default (full), 1 angles and
    // distance, 2 angles only.
    enum : int { kMeasureDefault = 0, kMeasureFull = 1, kMeasureAngles = 2 };
    // Error numbers a measurement reports besides the instrument's own code.
    static constexpr int kMeasureErrorSearch = 512;
    // One measurement into *shot (Hz, V in degrees, slope distance and
    // target height in the project unit); 1 measured. *errorOut (when given)
    // receives the error number of a failure: 0 cancelled or declined, 64 no
    // distance, 512 search or fine adjustment failed, else the instrument's
    // reply code. searchFirst 1 fine-adjusts on ATR also for angles only.
    virtual int Measure(Shot* shot, int kind, CProgressWnd* progress, int* errorOut, int searchFirst);
    // The kind a measurement of kind 0 takes (1 full, 2 angles only); the
    // measuring bar presets it for its offset modes.
    void SetMeasureKind(int kind) { PresetMeasureKind = kind == kMeasureAngles ? kMeasureAngles : kMeasureFull; }
    std::atomic<int> PresetMeasureKind{kMeasureFull};
    // Hz and V into *shot; 1 read.
    int ReadAngles(Shot* shot, CProgressWnd* progress);
    // Reads the angles, then turns by dHz, dV (degrees) with TurnTo.
    int TurnBy(double dHz, double dV, int withAtr = 0, CProgressWnd* progress = nullptr, int* errorOut = nullptr);
    // Chooses EDM mode `index` of the model; send 1 sends it when it changed.
    int SetEdmMode(int index, int send, CProgressWnd* progress);
    // The status thread's continuous measurement: the tracking point (1 when
    // one was computed and handed on).
    int PollTrackMeasure();
    int UpdateTracking();
    // The point a shot reaches from a setup (null: the traverse controller's
    // current one): station plus the scaled horizontal distance along the
    // oriented azimuth, with curvature and refraction when the project
    // applies them; the elevation only when the station, the instrument
    // height and the target height are all set. keepShot 1 copies the shot
    // into the application's last-shot record. 1 computed.
    int ComputeObservedPoint(const Shot& shot, Pnt* pointOut, int keepShot, const COrientate* setup);
    // Sets the instrument's circle to the station orientation for a scan and
    // keeps the correction applied; the reason of a failure into *messageOut
    // (when given).
    int OrientForScan(CString* messageOut);
    // Turns the circle back by the correction OrientForScan applied, so that
    // it reads as before the scan. 1 when nothing was applied.
    int RestoreOrientation();
    // The scan driver the scanning layer attached (owned; null until then).
    // The receive thread hands it the scan replies, the status thread polls
    // its progress while it scans.
    T2ScanLink* GetScanDriver() const { return m_ScanLink.load(); }
    void AttachScanDriver(std::unique_ptr<T2ScanLink> driver);
    // The last computed point; 0 while none has all three coordinates.
    int GetLastPoint(Pnt* out) const;
    // The tilts from the last reading.
    int GetTilt(TiltReading* out) const;
    // The tracking point's speed (m/s) and direction (degrees) as last
    // computed.
    double GetTrackSpeed() const { return m_TrackSpeed; }
    double GetTrackDirection() const { return m_TrackDirection; }
    // Whether each tracking point also recentres the map.
    void SetMailboxRecentre(int on) { MailboxRecentre = on ? 1 : 0; }
    int GetMailboxRecentre() const { return MailboxRecentre.load(); }

    // Distance and full measurement.
    int StartDistance(CProgressWnd* progress);
    int SendClear();
    int MeasureDistance(Shot* shot, CProgressWnd* progress);
    int MeasureFull(Shot* shot, CProgressWnd* progress);
    int FineAdjust(CProgressWnd* progress);
    // flags[3]: 1 per component (horizontal, vertical, distance) within the
    // profile's tolerance; 1 when all are.
    int CheckTolerances(int* flags, double dHz, double dV, double dDistance);
    // Hands a tracking observation to the observation toolbar, the stake bar
    // and the basic-measure object (target record: null keeps the last one).
    void PostObservation(const Shot& observation, const ObservationTarget* target);
    // ---- end of measuring ----

    // ---- Target search, EDM and measuring modes, ATR, lock and targets
    // (T2Targets.cpp) ----

    // Makes a motorised instrument find the prism and lock on to it; 1 when
    // found or already locked. lockFirst 1 tries a lock before searching, 2
    // skips the lock-on attempt of the GeoCOM models, 0 does neither;
    // direction 1 or 2 picks the sense of a power search and of the 10 degree
    // turn after a failed one. cancelledOut (may be null) gets 1 when the
    // user cancelled; errorTextOut (may be null) the instrument's error text
    // of a failed lock attempt.
    virtual int SearchTarget(int lockFirst, CProgressWnd* progress, int* cancelledOut, CString* errorTextOut,
                     int direction);
    // Sends the current EDM entry's command when it has one; the send result
    // (0 when nothing was sent).
    virtual int SendEdmMode();
    // Sends the EDM mode and the current target when the mode changed (every
    // time for models that always send), and notes a changed mode name in
    // the raw file; the result of the target application.
    virtual int ApplyEdmMode(CProgressWnd* progress);
    // 1 when EDM entry `index` is reflectorless or a 3D laser device is active.
    int IsReflectorlessEdmMode(int index);
    // The pop-up list of EDM modes; a pick selects the mode and saves the
    // program settings.
    void ShowEdmModeMenu(int offerPrism, int offerReflectorless);
    // Sends the prism constant command (onRequest 1: asked for by the user);
    // the send result, 0 when nothing was sent.
    int SendPrismConstant(int onRequest, CProgressWnd* progress);
    // Prism offset (metres): kind 1 foresight, 2 backsight, 3 the current
    // shot's (reflectorless or by the current target kind); 0 otherwise.
    double GetPrismOffset(int kind);
    // Switches between single (0) and continuous (1) measuring; the previous mode.
    int SetInstrumentMeasureMode(int mode, CProgressWnd* progress);
    // While nonzero the status thread does not poll the lock status; back to
    // 0 sends the single-measuring command unless a 3D laser device is active.
    void SetAutoLocationBusy(int value);
    int GetAutoLocationBusy() const { return AutoLocationBusy.load(); }
    // ATR on (1) switches the lock off first; off (0) switches ATR off.
    void SetAtr(int on, CProgressWnd* progress);
    // Lock on (1) switches ATR off and locks on; off (0) sends the lock-off
    // command. 1/0.
    virtual int SetLock(int on, CProgressWnd* progress);
    // The lock-on sequence; 1 when the instrument locked.
    int LockOn(CProgressWnd* progress);
    // One lock-status request of the status thread, then the pole check.
    int PollLockStatus();
    // Stops a running search; the result of the stop command.
    int StopSearch();
    // Notes the target kind (1 foresight, 2 backsight) and, with apply 1,
    // sends the collection's active target to the instrument. 1/0.
    int ApplyTarget(int kind, int apply, CProgressWnd* progress);
    // Target heights (metres) by kind: 1 foresight, 2 backsight, 3 temporary,
    // 4 the setup's instrument height.
    void SetTargetHeight(double metres, int kind);
    double GetTargetHeight(int kind);
    // The program's target collection (the settings store's), or the one a
    // tool or test gives the driver (null: the store's again).
    CTargetCollection* GetTargetCollection();
    void SetTargetCollection(CTargetCollection* targets) { m_TargetCollection = targets; }
    // The collection's foresight (1) or backsight (0) target as the driver
    // sends it; false without one.
    bool ReadActiveTarget(int forForesight, T2TargetData* out);
    int GetAtrOn() const { return AtrOn.load(); }
    int GetLockRequested() const { return LockRequested.load(); }
    int GetCurrentTargetKind() const { return CurrentTargetKind.load(); }
    // The kind given to the last ApplyTarget (1 foresight, 2 backsight).
    int GetLastAppliedTargetKind() const { return CurrentTargetKind.load(); }
    // Before a setup: leaves a tilt-pole mode when the user agrees; 1 when
    // the setup may start.
    int PrepareForSetup() { return ConfirmPoleModeReset(); }
    // The profile's "Search" setting is 64 or 8192 (a search to either
    // side) / is 64 (a failed search ends with a turn to that side).
    int IsTwoWaySearch();
    int IsSearchSetting64();
    // EDM entry `index` measures by tracking (it has no single-measure
    // command of its own).
    int IsTrackingEdmMode(int index) const;
    // Continuous (tracking) measuring is available for the connected model.
    int IsTrackingAvailable();
    // 1: each observation shown by the measuring bar also centres the map
    // (the bar's single/continuous switch of models without measure modes).
    std::atomic<int> FollowTarget{0};
    // 1: a refused face-II backsight of a robotic multi-set turns the
    // instrument to face I by itself.
    std::atomic<int> AutoTurn{1};
    // A name that goes between double quotes into an instrument request must
    // reach the instrument unchanged: a name holding a double quote or a
    // control character is refused (false) with a message in *messageOut
    // (may be null).
    static bool IsSendableName(std::string_view name, CString* messageOut);

    // ---- end of targets ----

    // ---- Laser pointer, guide light, levelling and compensator; set angle,
    // turning and joystick (T2Turning.cpp) ----
    // The laser pointer (the safety notice first on the models that ask for
    // it); the mirror follows the request whatever the send returned.
    virtual void SetLaserPointer(int on, CProgressWnd* progress);
    // The guide light at the profile's brightness level (EGLLevel).
    void SetGuideLight(int on, CProgressWnd* progress);
    int IsGuideLightOn() const { return GuideLightOn.load(); }
    // 1 enter level mode, 2 leave it, 3 take one reading; 1 done.
    virtual int SetLevelMode(int kind);
    int IsLevelModeActive() const { return LevelModeActive.load(); }
    // One tilt reading during level mode (the status thread); the open level
    // dialog is told by a posted "T2_Message". 1 read.
    int PollLevel();
    // One tilt reading outside level mode (nothing during level mode).
    void ReadLevelOnce(CProgressWnd* progress);
    // The laser plummet's brightness as the instrument reports it (-1: none);
    // setting it sends only values the model accepts; 1 sent.
    int GetLaserPlummetIntensity();
    int SetLaserPlummetIntensity(int value);
    void SetCompensator(int on, CProgressWnd* progress);
    int IsCompensatorOn() const { return CompensatorOn.load(); }
    // Angles in degrees into 0 <= a < 360.
    static double NormaliseAngle(double degrees);
    // Sets the horizontal circle to the angle (degrees); 1 answered.
    virtual int SetHzAngle(double angle, CProgressWnd* progress);
    // Sends the occupied station and instrument height (project units) to an
    // instrument that computes coordinates itself; 1 answered.
    int SendStation(const Pnt* point, double instrumentHeight);
    // Turns a motorised instrument to hz and v (degrees); errorOut receives
    // the instrument's error status. 1 turned.
    virtual int TurnTo(double hz, double v, int withAtr, CProgressWnd* progress, int* errorOut);
    // The joystick: key 0x25 left, 0x26 up, 0x27 right, 0x28 down, anything
    // else stops; level 0 stops, higher levels are faster. 1 done.
    int Jog(int key, int level);
    // The shot from the setup's station to the point (null setup: the
    // traverse controller's, with the driver's instrument height): the
    // azimuth as its horizontal value, the zenith angle and slope distance
    // to the foresight target over the point. 1 computed; 0 (the shot left
    // as it was) for an incomplete setup or a point without coordinates.
    int ComputeExpectedShot(const Pnt* point, Shot* shot, const COrientate* setup);
    int ComputeShotToPoint(const Pnt& point, Shot* shot, const COrientate* setup)
    {
        return ComputeExpectedShot(&point, shot, setup);
    }
    // 1 while a Star-style instrument moves under jog control.
    int IsJogActive() const { return JogActive.load(); }
    void SetJogActive(int on) { JogActive = on ? 1 : 0; }
    double GetJogSpeedHz() const { return JogSpeedHz.load(); }
    double GetJogSpeedV() const { return JogSpeedV.load(); }
    // The arrow-button rotator the status thread steps (never null).
    class CRotator* GetRotator() { return m_Rotator.get(); }
    // The status thread's steps of these operations: the level reading, the
    // rotator and the step-by-step jog; each 1 when it took the tick.
    int StatusLevelStep();
    int StatusRotatorStep();
    void StatusJogStep();
    // Jog rates and rotator requests end with the connection (disconnect,
    // link loss): nothing turns on by itself afterwards.
    void StopMotionAfterLinkLoss();
    struct RotatorDeleter {
        void operator()(class CRotator* rotator) const;
    };
    static std::unique_ptr<class CRotator, RotatorDeleter> MakeRotator(T2* driver);
    // The basic measuring screen's holder (never null): every observation the
    // driver hands on reaches it with the last observation that had a distance.
    class CBasicMeasure* GetBasicMeasure() { return m_BasicMeasure.get(); }
    struct BasicMeasureDeleter {
        void operator()(class CBasicMeasure* holder) const;
    };
    static std::unique_ptr<class CBasicMeasure, BasicMeasureDeleter> MakeBasicMeasure(T2* driver);
    // Hands an observation to the basic-measure holder; one with a slope
    // distance becomes the measured observation.
    void UpdateBasicMeasure(const Shot& observation);
    // Waits on the driver's clock; ends early when a disconnect runs.
    void Pause(DWORD ms) { Sleep(ms); }

    // ---- end of turning ----

    // ---- Instrument height, features and the tilt pole; instrument menu and
    // identity (T2Menu.cpp) ----
    // Instrument height (GeoCOM): 1 when the instrument can measure its own
    // height (asked each time); the measured height (project length unit).
    int SupportsInstrumentHeightMeasurement();
    int MeasureInstrumentHeight(double* out);
    // The three optional features of the instrument (each out 1 when
    // offered); progressWindow (may be null) shows text 15978 meanwhile.
    int QueryFeatures(int* featureA, int* featureB, int* featureC, CProgressWnd* progressWindow);
    // The tilt pole: whether the instrument offers one (asked once), whether
    // one is connected (asked once, or again with force 1), and whether it is
    // offered, connected and in the mode.
    int QueryAutoPoleFeature();
    int QueryAutoPoleConnected(int force);
    int IsAutoPoleActive(int mode);
    // The pole's mode (0 off, 1 and 2 the tilt modes; 3 until known) and its
    // target identification (1..16; any other id switches it off).
    int GetPoleMode(int* out);
    int SetPoleMode(int mode);
    int GetPoleTargetId(int* out);
    int SetPoleTargetId(int id);
    // The connected pole's name and address text; 1 when one came back.
    int GetPoleName(CString* out);
    // Searches the instrument's radio (port 23) for poles named `name`; the
    // names and addresses found. A name or address holding a double quote or
    // a control character is refused (last error 2, nothing sent).
    int ListPoleDevices(int port, const CString& name, int* outCount, std::vector<CString>* outNames,
                        std::vector<CString>* outAddresses);
    int PairPole(int port, const CString& name, int kind, const CString& deviceName, const CString& deviceAddress);
    int UnpairPole(int port, int kind);
    // The status thread's check of the pole mode (from the lock-status poll).
    int CheckPoleMode();
    // 1 when the pole may be used as it is, or the user agreed to switch its
    // tilt mode off; 0 when the user declined.
    int ConfirmPoleModeReset();
    // The pole cache: feature and connection are asked once and kept (the
    // pairing dialog sets PoleConnected back to 2; a forced query asks
    // again); the mode is kept after every get or set.
    struct PoleStateRecord {
        std::atomic<int> PoleConnected{0};   // 0 not asked, 1 yes, 2 no
        std::atomic<int> PoleFeature{0};     // 0 not asked, 1 yes, 2 no
        std::atomic<int> PoleType{0};        // set by the tilt-pole dialog
        std::atomic<int> PoleMode{3};        // 3 until read or set
        std::atomic<double> PoleHeight{0.0}; // metres
    };
    PoleStateRecord PoleState;

    // The instrument menu (title 25677): the entries the connected model
    // offers; without a connection the instrument profile dialog opens
    // instead. The page's result (8 when an entry was picked).
    int ShowInstrumentMenu();
    // One entry of the instrument menu as it would be offered now.
    struct InstrumentMenuEntry {
        CString Text;
        int Action = 0;
        int Icon = 0;
    };
    // The entries offered now, in menu order (asks the instrument about the
    // pole where the model has one).
    std::vector<InstrumentMenuEntry> BuildInstrumentMenu();
    // Runs the action of an entry (the action numbers of the menu).
    void RunInstrumentMenuAction(int action);
    // The instrument information text (identity, features), lines joined by
    // CR LF with their colons in one column; text 15638 when the identity
    // query is not answered.
    CString BuildInstrumentInformation();
    // Inserts blanks before the first colon of each line so that the colons
    // of all non-empty lines stand in one column; lines without a colon stay.
    static void AlignAtColons(std::vector<CString>* lines);
    // Sends the model's identity query and copies the eight identity texts
    // to the outputs given (null: not wanted); 1 when answered.
    virtual int QueryIdentity(CString* name, CString* text2, CString* text3, CString* text4, CString* text5,
                              CString* text6, CString* text7, CString* text8);
    // A make 0x1000 instrument whose name carries one of the designations of
    // model 0x10000008 becomes that model (profile and driver).
    void RefineModelFromName();
    // The measuring bar's tracking toggle (0 after a reset).
    std::atomic<int> TrackingRequested{0};
    // Flags an identity reply may set: the instrument reports its feature
    // answers, and the second of them.
    int IdentityFeatureFlag = 0;
    int IdentityFeatureFlag2 = 0;

    // ---- end of the menu ----

    // ---- Connection services of the application ----
    void SetRetry(int retry) { m_Retry = retry; }
    int GetRetry() const { return m_Retry; }
    InstrumentReading GetCurrentReading() const;
    void SetCurrentReading(const InstrumentReading& reading);
    void SetDistoNotifyWindow(CWnd* window) { m_pDistoNotifyWnd = window; }
    CWnd* GetDistoNotifyWindow() const { return m_pDistoNotifyWnd; }

    // ---- Replies the GeoCOM reader fills ----
    int PoleModeReply = 0;
    int PoleHeightValid = 0;
    int FeatureReply = 0;
    int PoleFeatureReply = 0;
    int PoleConnectedReply = 0;
    int PoleDeviceCount = 0;
    char PoleDeviceName[kPoleTextSize] = {};
    char PoleDeviceAddress[kPoleTextSize] = {};
    char PoleNameText[kPoleTextSize] = {};
    int LaserPlummetIntensity = 0;
    int PoleTargetId = 0;
    int PoleTargetIdSet = 0;
    int SavedMeasureProgram = -1;
    int TransferValue = 0;
    unsigned char TransferBlock[kTransferBlockSize] = {};
    std::uint16_t TransferBlockLength = 0;
    double MeasuredInstrumentHeight = 0.0;
    int InstrumentHeightValid = 0;
    int InstrumentHeightSupported = 0;

    // ---- Readers of the text families: two-letter, slash and code,
    // CT-framed, K-style, path text, rangefinders and the laser device
    // (T2Brundel.cpp, T2Wistrom.cpp, T2CtFamilies.cpp, T2Rangefinder.cpp) ----
    int ParseBrundelRoboticReply(char* reply, int length, int port);
    int ParseBrundelReply(char* reply, int length, int port);
    int ParseStreamReply(char* reply, int length, int port);
    int ParseStreamReplyMetric(char* reply, int length, int port);
    int ParseWistromReply(char* reply, int length, int port);
    int ParseWistromBasicReply(char* reply, int length, int port);
    int ParseCtReply(char* reply, int length, int port);
    int ParseKReply(char* reply, int length, int port);
    int ParseKestrinTextReply(char* reply, int length, int port);
    int ParseRangefinderReply(char* reply, int length, int port);
    int ParseRangefinderIdReply(char* reply, int length, int port);
    int ParseAngleEncoderReply(char* reply, int length, int port);
    int ParseLaserDeviceReply(char* reply, int length, int port);
    // The reader of these families for a model id, or 0 when the id is not
    // one of theirs (Dispatch asks this first).
    int DispatchTextFamilies(char* reply, int length, int port, bool* handled);
    // The window sent "T2_Message" for each rangefinder reading (null: none
    // waits). A dialog sets it while open and clears it when it closes;
    // clearing names the window so that a later dialog's handle survives.
    // Setting, clearing and posting hold one lock: once the clear returns,
    // no reading is posted to the window any more.
    void SetLaserReadingWindow(HWND window)
    {
        std::lock_guard<std::mutex> lock(m_LaserWindowLock);
        LaserReadingWindow = window;
    }
    void ClearLaserReadingWindow(HWND window)
    {
        std::lock_guard<std::mutex> lock(m_LaserWindowLock);
        HWND expected = window;
        LaserReadingWindow.compare_exchange_strong(expected, nullptr);
    }
    HWND GetLaserReadingWindow() const { return LaserReadingWindow.load(); }
    // While the distance record of the CT family is awaited (the "DISTANCE"
    // pseudo-request of the distance command).
    void SetAwaitingDistance(int on) { AwaitingDistance = on ? 1 : 0; }
    // Laser reading fields (written on the receive thread, read by the
    // window after "T2_Message").
    std::atomic<double> LaserDistance{kUnsetValue};
    std::atomic<double> LaserAzimuth{kUnsetValue};
    std::atomic<int> LaserDirectionCode{0};
    CString LaserDeviceName;
    // Sixth to eighth identity texts (encoder firmware, laser firmware date,
    // encoder firmware date).
    CString IdentityText6;
    CString IdentityText7;
    CString IdentityText8;
    // Unit words of the last two-letter "B" reply.
    int AngleUnitCode = 0;
    int DistanceUnit = 0;
    // Tick of the last "*ST" tracking record; of the last reading.
    std::atomic<unsigned> TrackingTick{0};
    unsigned ReadingTick = 0;
    int SettingsRead = 0;
    double BatteryLevel = kUnsetValue;
    double TiltRange = 1.0;

private:
    void CopyToTrackWithTick(int fresh);
    int ReadStreamReading(char* reply, int length, bool projectUnit);
    void PostLaserReading(int what);
    std::atomic<HWND> LaserReadingWindow{nullptr};
    std::atomic<int> AwaitingDistance{0};
    // ---- end of the text-family readers ----

protected:
    // Link and lock state; a test driver sets LinkUp directly.
    std::atomic<int> LinkUp{0};
    std::atomic<int> LockState{0};

    // The model table (70 + 2 records) read from the resource library; a
    // test may set it through SetModelTable. The library's table is checked
    // when it is loaded, and where each record begins is kept: choosing a
    // model reads its record alone, and these rows are read when the whole
    // table is needed (ReadModelTable), from whichever thread needs it.
    mutable std::vector<InstrumentModelRecord> m_ModelTable;
    mutable std::vector<LaserDeviceRecord> m_LaserTable;
    void ReadModelTable() const;
    // The position of an id among the model (laser false) or laser device
    // records; -1 when it is not there.
    int RowOf(std::uint32_t id, bool laser) const;
    // Copies the record at a position; false (out unchanged) outside.
    bool CopyRow(int index, InstrumentModelRecord& out) const;
    bool CopyRow(int index, LaserDeviceRecord& out) const;

private:
    struct ConnectScope;
    int SendOnPort(int port, const char* command, int length, char separator, int waitSeconds,
                   CProgressWnd* progress, const CString& progressText, int* cancelled, int write, int* timedOut);
    void StartThreads();
    void StopThreads(int quiet);
    DWORD ReceiveMain();
    DWORD StatusMain();
    void StatusStep();
    void HandleFrame(char* frame, int length, int fromSecondPort, bool* lostSeen);
    int OpenMainLink(CProgressWnd* progress, CString* error, bool* cancelled);
    int OpenSecondLink(CProgressWnd* progress);
    int RunWake(int second, CProgressWnd* progress, CString* error);
    void AfterConnectSetup(CProgressWnd* progress);
    bool WantsStatusThread();
    void StartStatusThread();
    DWORD WaitResponse(DWORD ms);
    void Sleep(DWORD ms);
    void CopyToTrack(int fresh);
    void ApplyGeoComNameAdaptations(const std::string& name);
    void ApplyGeoComCapabilities(int bits);
    int SetupRadioRemote(CProgressWnd* progress);
    int SetupInternalRadioModem(CProgressWnd* progress);
    int SetupRadioChecksumChannel();


private:
    // State of the measuring operations.
    mutable std::mutex m_LastPointLock;
    double m_LastPointX = kUnsetValue, m_LastPointY = kUnsetValue, m_LastPointZ = kUnsetValue;
    // The previous tracking point (its tick in TrackTick), speed, direction.
    double m_TrackPrevX = kUnsetValue, m_TrackPrevY = kUnsetValue;
    double m_TrackSpeed = 0.0;
    double m_TrackDirection = 0.0;
    int m_HasTrackPoint = 0;
    std::atomic<int> MailboxRecentre{0};
    std::atomic<int> m_TrackArrowShown{0};
    // Kept under m_LastPointLock.
    ObservationTarget LastTargetRecord;
    int m_HasTargetRecord = 0;
    int SetShotTargetHeight(Shot* shot);
    int TakeTrackValues(Shot* shot, bool checkAge);
    int MeasureCommanded(Shot* shot, bool full, bool atr, int searchFirst, CProgressWnd* progress, int* error);
    int SendLiteral(const char* text, CProgressWnd* progress);
    int ReadSteadyHz(double* hz);
    int SetCircleFromHz(const COrientate& setup, double hz);
    bool StatusScanStep();
    int MeasureWait() const;
    int FinishMeasurement(Shot* shot, bool full, int replied, int cancelled, int timedOut);

    // State of the targets, EDM modes and lock.
    // A Star-style instrument's last applied target.
    struct AppliedTargetRecord {
        int ReflectorType = -1;
        int BuiltIn = -1;
        int PrismType = -1;
        double Constant = kUnsetValue;
        double Aperture = kUnsetValue;
        bool operator==(const AppliedTargetRecord&) const = default;
    };
    // What composing a search led to.
    enum : int { kSearchCompose = 0, kSearchFound = 1, kSearchUnsupported = 2, kSearchFailed = 3 };
    int SearchTargetSteps(int lockFirst, CProgressWnd* progress, int* cancelled, CString* errorTextOut,
                          int direction);
    int ComposeSearch(int lockFirst, CProgressWnd* progress, CString* errorTextOut, int direction, int* outcome);
    int ComposeMarveskRadioSearch(int mode, CProgressWnd* progress, CString* errorTextOut, int* outcome);
    int AskForSearchSettings(CProgressWnd* progress);
    int ApplyStarTarget(const T2TargetData& target, CProgressWnd* progress);
    int ApplyGeoComTarget(const T2TargetData& target, CProgressWnd* progress);
    int ApplyPathTextTarget(const T2TargetData& target, CProgressWnd* progress);
    int SendText(const std::string& text, int waitSeconds, CProgressWnd* progress, const CString& progressText);
    std::atomic<int> AtrOn{0};
    std::atomic<int> LockRequested{0};
    std::atomic<int> CurrentTargetKind{1};
    std::atomic<int> AutoLocationBusy{0};
    int LastAppliedEdmMode = -1;
    CString EdmModeLabel;
    AppliedTargetRecord AppliedTarget;
    double TraverseHeight = 0.0;

    // State of the lights, levelling and turning.
    int SendTurningText(const std::string& text, int waitSeconds, CProgressWnd* progress, unsigned textId);
    int SendSlotWithText(const CommandSlot& slot, int waitSeconds, CProgressWnd* progress, unsigned textId);
    int RelativeTurn(double hz, double v, CProgressWnd* progress, int* errorOut);
    int FinishTurn(int sent, int* errorOut);
    int ComposeSetAngle(double angle, std::string* text);
    std::atomic<int> JogActive{0};
    // The level dialog's window, read by the status thread.
    std::atomic<HWND> LevelDialogWindow{nullptr};
    std::unique_ptr<class CRotator, RotatorDeleter> m_Rotator = MakeRotator(this);
    std::unique_ptr<class CBasicMeasure, BasicMeasureDeleter> m_BasicMeasure = MakeBasicMeasure(this);
    std::unique_ptr<T2ScanLink> m_ScanDriver;
    std::atomic<T2ScanLink*> m_ScanLink{nullptr};
    // The correction OrientForScan applied to the circle, while applied.
    double m_ScanCircleOffset = 0.0;
    int m_ScanCircleSet = 0;
    std::mutex m_BasicMeasuredLock;
    Shot m_BasicMeasured{0.0, 0.0, kUnsetValue, 0.0};

    // State of the tilt pole and the menu.
    int SendPoleRequest(const char* request, int waitSeconds = 10);
    // A name for a quoted request text; false (with the notice) when it
    // holds a double quote or a control character.
    bool PoleRequestText(const CString& text, std::string* out);

    int ModelIndex = 0;
    int LaserIndex = 0;
    std::unique_ptr<CGPSSerial> Port;
    std::unique_ptr<CGPSSerial> SecondPort;
    InstrumentStatus Status;
    CWnd* LevelDialog = nullptr;
    HANDLE m_hReceiveThread = nullptr;
    HANDLE m_hStop = nullptr;
    HANDLE m_hPortEvent = nullptr;
    HANDLE m_hSecondPortEvent = nullptr;
    HANDLE m_hStatusThread = nullptr;
    HANDLE m_hStatusStop = nullptr;
    // Set while a disconnect runs: every reply wait ends at once.
    HANDLE m_hAbort = nullptr;
    std::atomic<int> StatusPaused{0};
    InstrumentModelRecord Model;
    LaserDeviceRecord Laser;
    HANDLE m_hResponse = nullptr;
    vl::sync::TimedMutex m_SendMutex;
    // Senders other than the status thread waiting for the line. The status
    // thread's polls give way to them: on a slow link its poll rounds run
    // back to back, and the line's mutex, not being fair, would otherwise go
    // back to it each time, so a turn or a measurement never got the line.
    std::atomic<int> m_ForegroundWaiting{0};
    std::atomic<std::thread::id> m_StatusThreadId{};
    // The thread holding m_SendMutex, while it holds it.
    std::atomic<std::thread::id> m_LineHolder{};
    vl::sync::TimedMutex m_TrackMutex;
    vl::sync::TimedMutex m_DistoPulseMutex;
    mutable std::mutex m_LastCommandLock;
    std::string LastCommand;
    unsigned TrackTick = 0;
    std::atomic<int> MeasureModeState{0};
    std::atomic<int> TrackDataFeed{0};
    std::atomic<int> LaserPointerOn{0};
    std::atomic<int> GuideLightOn{0};
    std::atomic<int> LevelModeActive{0};
    std::atomic<int> LevelReadingOk{0};
    std::atomic<int> CompensatorOn{0};
    std::atomic<int> StateDigit{0};
    std::atomic<int> MapTrackingPending{0};
    int EdmModeChanged = 1;
    std::atomic<double> JogSpeedHz{0.0};
    std::atomic<double> JogSpeedV{0.0};
    std::unique_ptr<CProgressWnd> m_ProgressCancel;
    std::unique_ptr<CProgressWnd> m_ProgressPlain;
    std::atomic<int> LastError{0};
    std::atomic<int> LastErrorAux{0};
    double m_PrismHeight = 0.0;
    double m_ReflectorlessHeight = 0.0;
    double m_TemporaryHeight = 0.0;
    int m_ForesightIndex = 0;
    CTargetCollection* m_TargetCollection = nullptr;
    int m_BacksightIndex = 0;
    int m_TargetKind = 1;
    int m_PreviousTargetKind = 1;
    int m_LongRangeReconnect = 0;
    std::unique_ptr<CRadio_PS236EXT> m_RadioPs236;
    std::unique_ptr<CRadio_CTR16Cap> m_RadioCtr16;
    std::unique_ptr<CRadio_LeicaLRBT> m_RadioLongRange;
    int AutoLocationEnabled = 0;
    std::unique_ptr<CProfileT2> m_WorkingProfile;
    std::unique_ptr<CProfileDisto> m_WorkingLaserProfile;
    std::vector<std::pair<int, unsigned>> m_GeoComErrorTexts;
    mutable std::mutex m_ReadingLock;
    std::mutex m_LaserWindowLock;
    InstrumentReading Reading;
    CWnd* m_pDistoNotifyWnd = nullptr;
    int m_Retry = 0;
    vl::links::LinkClock* m_pClock = nullptr;
    vl::links::LinkClock* m_pPortClock = nullptr;
    std::atomic<long> m_StatusPasses{0};
    std::atomic<long> m_LinkLosses{0};

public:
    // ---- Model table, profiles and configuration ----
    // Model table (T2Models.cpp). LoadResourceData reads the model data
    // ("BINARY" resource 3118) of the base resource library and checks it;
    // its rows are read when first needed. 0 when the resource is missing or
    // does not check (the table in use stays).
    int LoadResourceData(const vl::res::ResourceLibrary* library);
    const std::string& GetResourceData() const { return m_ResourceData; }
    int LoadModelTable(const std::string& text, std::string* error);
    // The model table in use (tests and tools set their own records).
    void SetModelTable(std::vector<InstrumentModelRecord> models, std::vector<LaserDeviceRecord> lasers = {});
    const std::vector<InstrumentModelRecord>& GetModelTable() const
    {
        ReadModelTable();
        return m_ModelTable;
    }
    const LaserDeviceRecord& GetLaserRecord() const { return Laser; }
    // 1 found (copied into the working record), 0 unknown id.
    int SelectModel(int modelId, int reinitialise);
    std::uint32_t GetModelId();
    CString GetModelName(int modelId) const;
    CString GetMakeName(int makeCode) const;
    int NextModelOfMake(int modelId) const;
    int NextLaserModelOfMake(int modelId) const;
    CString GetEdmLongName(int n) const;
    CString GetEdmShortName(int n) const;
    int CanSearch() const;
    int HasAtr() const;
    int HasGuideLight() const;
    int HasCompensatorSwitch() const;
    int HasLaserPointer() const;
    int CanTurn() const;
    int CanSetAngle() const;
    int HasMeasureModes() const;
    int HasTrackPoll() const;
    int CanQueryIdentity() const;
    int IsRobotic() const;
    int IsLaserRangefinder(int strict) const;
    int ReportsTilt() const;
    int HasLevelSingleCommand() const;
    int AnglesUsableForTracking() const;
    int GetMeasureTimeout() const;
    int HasSearchOption(int bits) const;
    int IsEdmModeBuilt(int n) const;
    int HasReflectorlessEdmMode() const;
    int IsTapeOrFoilEdmMode(int n) const;
    int IsValidEdmIndex(int n) const;
    int IsModel(int id) const;
    int IsDisto3DActive() const;
    int IsDistoProfileActive();
    int HasLaserPlummetIntensity() const;
    void FillLaserPlummetIntensities(CComboBox* combo) const;
    // The record back to "no model": ids, line settings, every slot and EDM mode.
    static void ResetModelRecord(InstrumentModelRecord& record);
    static std::vector<CommandSlot*> AllSlots(InstrumentModelRecord& record);

    // Profiles (T2Profiles.cpp): the two lists, the settings sections,
    // the list operations and the driver reset.
    void LoadProfiles(const TiXmlElement* element);
    int SaveProfiles(TiXmlElement* root);
    void LoadLaserProfiles(const TiXmlElement* element);
    int SaveLaserProfiles(TiXmlElement* root);
    void EnsureDemoProfile();
    void EnsureLaserProfiles();
    void PrepareProfilesForSave();
    void SelectProfile(int index);
    void SelectLaserProfile(int index);
    void AddProfile(LPCTSTR name);
    void AddLaserProfile(LPCTSTR name);
    void AddLaserProfile3D(LPCTSTR name);
    void DeleteProfile(int index);
    void DeleteLaserProfile(int index);
    void DeleteAllProfiles();
    void ResetState();
    int IsProfileNameFree(const CProfileT2& profile, int replace);
    void SyncProfileWithList(int fromList);
    void ClearLaserProfiles();
    void FillLaserProfileCombo(CComboBox* combo);
    void FillProfileCombo(CComboBox* combo, int kind);
    int GetProfileCount() const { return static_cast<int>(ProfileList.size()); }
    CProfileT2* GetProfileAt(int index);
    int GetLaserProfileCount() const { return static_cast<int>(LaserProfileList.size()); }
    CProfileDisto* GetLaserProfileAt(int index);
    int GetSelectedTsIndex() const { return SelectedTsIndex; }
    int GetSelectedDemoIndex() const { return SelectedDemoIndex; }
    int GetSelectedLaserIndex() const { return SelectedLaserIndex; }
    CString GetDemoProfileName() const { return DemoProfileName; }
    // Makes the active profile the named one with the model (tools, tests).
    void SetActiveProfile(LPCTSTR name, int modelId);
    // The calls of the settings store: the sections are read and written by
    // the profile lists and the multi-set settings; 1 after loading brings
    // the selected profile into the working copy, 0 copies it back.
    void ReadTSProfilesXml(TiXmlElement* section);
    void ReadDistoProfilesXml(TiXmlElement* section);
    int WriteTSProfilesXml(TiXmlElement* root);
    int WriteDistoProfilesXml(TiXmlElement* root);
    void ApplySelectedProfile(int toActive);
    // Copies the working profile back and saves "Settings.xml". Profiles
    // another program added to the file while this one ran (the simulator's
    // set-up) are kept, and the file's selection of one of them taken.
    void StoreSettings();
    // Adds the total-station profiles of the settings file at path whose
    // names this driver has neither in its list nor read or written before;
    // selects the file's selected profile when it is one of them. The number
    // of profiles added.
    int AdoptProfilesAddedToFile(LPCTSTR path);
    // The automatic pole's model, stored with the profiles.
    int GetAutoPoleModel() const { return m_AutoPoleModel; }
    void SetAutoPoleModel(int model) { m_AutoPoleModel = model; }

    // Multi-set settings ("MultiSetSetting").
    void ReadMultiSetSettings(const TiXmlElement* element);
    void WriteMultiSetSettings(TiXmlElement* parent);
    void SetMultiSetAutoRun(int v) { MultiSetAutoRun = v; }
    void SetMultiSetAutoRead(int v) { MultiSetAutoRead = v; }
    void SetMultiSetAutoComplete(int v) { MultiSetAutoComplete = v; }
    void SetMultiSetReviewReading(int v) { MultiSetReviewReading = v; }
    void SetMultiSetReviewNManageSet(int v) { MultiSetReviewNManageSet = v; }
    void SetMultiSetSetOnlyRawDataForDupPnt(int v) { MultiSetSetOnlyRawDataForDupPnt = v; }
    // The working number of sets of the running observation.
    void SetMultiSetSetsInRun(int n) { MultiSetSetsInRun = n; }
    void SetWorkingSets(int n) { MultiSetSetsInRun = n; }
    int GetWorkingSets() const { return MultiSetSetsInRun; }
    void AddMultiSetSets(int n) { MultiSetSetsInRun += n; }
    void SetMultiSetMethod(int m) { MultiSetMethod = m; }
    void SetMultiSetNumOfSets(int n);
    int MultiSetAutoRun = 1;
    int MultiSetAutoRead = 1;
    int MultiSetAutoComplete = 0;
    int MultiSetReviewReading = 0;
    int MultiSetReviewNManageSet = 0;
    int MultiSetSetOnlyRawDataForDupPnt = 0;
    int MultiSetSetsInRun = 1;
    int MultiSetNumOfSets = 1;
    int MultiSetMethod = 0;

    // Profile accessors (T2Profiles.cpp).
    int GetEdmModeIndex();
    void SetEdmTimeout(int seconds);
    int GetEdmTimeout();
    double GetProfileTolerance(int kind);
    void SetProfileTolerance(double value, int kind);
    // Kinds 7 to 9 of the profile's tolerances (multi-set horizontal and
    // vertical angle in seconds of arc, distance in metres); 0 for others.
    double GetMultiSetTolerance(int kind);
    // The spreads of a multi-set point (angles in seconds of arc, distance
    // in the project unit) against kinds 7 to 9: the record's three
    // within-tolerance flags are set, each cleared when its spread exceeds
    // its tolerance; an unset spread exceeds nothing. 1 when none exceeded.
    int CheckMultiSetTolerance(structMSRoboticListRec* record, double directionSpread, double zenithSpread,
                               double distanceSpread);
    double GetHorzAngleTolerance();
    double GetMultiSetHorzAngleTolerance();
    double GetMultiSetVertAngleTolerance();
    double GetMultiSetDistanceTolerance();
    void SetSearchWindow(const SearchWindow& record);
    void GetSearchWindow(SearchWindow* out);
    int IsSearchStyle64Or8192();
    int IsSearchStyle64();
    int SetEglLevel(int level);
    int GetEglLevel();
    void SetPrismOffsetApply(int apply);
    int GetPrismOffsetApply();
    void SetPrismOffset(double value, int kind);
    // The distance offset dialog's reference flag (1 seen from the
    // instrument, 0 from the target), kept in the working profile.
    int GetDistOffsetReference();
    void SetDistOffsetReference(int reference);
    // The distance offsets last confirmed (along the line of sight, across
    // it, vertical; signed) with their direction flags (1 the positive
    // direction): the next point of the distance offset mode starts from them.
    struct DistOffsets {
        double Along = 0.0, Across = 0.0, Vertical = 0.0;
        int AlongPositive = 1, AcrossPositive = 1, VerticalPositive = 1;
    };
    DistOffsets GetDistOffsets() const { return m_DistOffsets; }
    void SetDistOffsets(const DistOffsets& offsets) { m_DistOffsets = offsets; }
    void SetUserAtInstrument(int at);
    int GetUserAtInstrument();
    void GetPortSettings(int index, PortSettings* out);
    int CanAutoLocate(int strict);
    int IsAutoLocationEnabled();
    void SetAutoLocationEnabled(int on);
    int GetTargetFamily();
    int CheckShotTolerance(const CString& title, double dHz, double dV, double dDistance);
    // The traverse controller's current orientation is complete (with its
    // backsight shot unless a 3D laser device is the active profile's model).
    int IsStationOriented();
    // The configuration sheet (T2ConfigSheet.cpp).
    void ShowConfigurationSheet(CWnd* parent);

private:
    bool HasModel() const;
    DistOffsets m_DistOffsets;
    std::string m_ResourceData;
    // m_ResourceData is checked but not yet read into the model table:
    // where its model and laser device records begin.
    mutable bool m_ModelTablePending = false;
    mutable std::vector<InstrumentTableRow> m_ModelRows, m_LaserRows;
    mutable std::mutex m_ModelTableLock;
    std::vector<std::unique_ptr<CProfileT2>> ProfileList;
    // Names of the total-station profiles read from or written to the
    // settings file: a name missing from the list was deleted here.
    std::vector<CString> m_ProfileNamesSeen;
    std::vector<std::unique_ptr<CProfileDisto>> LaserProfileList;
    int SelectedTsIndex = 0;
    int SelectedDemoIndex = 0;
    int SelectedLaserIndex = 0;
    CString DemoProfileName = L"Total Station Demo";
    int m_AutoPoleModel = 0;
    // Room for a text by number that a reader formats with (the host's
    // CopyText), kept so that identity replies do not allocate.
    CString m_formatText;
    // ---- end of model table, profiles and configuration ----
};
