// The GNSS manager: connecting, disconnecting, the position fan-out, the
// reference-station check and the map-follow button.
#include "G2.h"

#include "LoadStr.h"
#include "NDCView.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <cstdlib>

namespace {

enum : UINT {
    IDS_COORDSYS_CAPTION = 26429,
    IDS_GNSS_CAPTION = 26418,
    IDS_OFFER_RAW_LOGGING = 15141,
    IDS_REFERENCE_NOTICE = 26419,
    IDS_DONT_SHOW_AGAIN = 15455,
    IDS_PROJECTION_TITLE = 28465,
    IDS_OUTSIDE_PROJECTION = 26446,
    IDS_STATION_TITLE = 15610,
    IDS_STATION_MISMATCH = 15611,
};

// Connect compares a profile's Mode with these, and CheckReferenceStationId compares the
// application's instrument type with them, so both must use the same numbering.
enum : int { kKindRover = 4, kKindReference = 16 };
enum : unsigned { kModelOrventA = 0x20000001, kModelOrventB = 0x20000002 };
// "PositionUpdateRate" code of 5 Hz: the screens take every fifth fix.
constexpr int kRate5Hz = 4;
constexpr unsigned kThrottle = 5;
constexpr DWORD kDoubleTapMs = 750;
// Window message 3 (WM_MOVE) makes the instrument bar refresh its state.
constexpr UINT kBarRefresh = 3;

// The manager constructed last is the registered one. It is atomic because the driver's threads
// run alongside the main thread.
std::atomic<G2*> g_activeManager{nullptr};

// These two models take their own path twice: OnFixChecks skips the station notice for them, and
// PlayFixSound counts solution codes above fixed as fixed.
bool IsOrvent(unsigned model)
{
    return model == kModelOrventA || model == kModelOrventB;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

G2::G2()
{
    m_LastMeasuredPointId.Empty();
    m_Config.SetCorrectionServers(&m_CorrectionServers);
    ResetSettings();
    std::srand(static_cast<unsigned>(GetTickCount()));
    g_activeManager.store(this);
    CGPSPosition::SetActive(&m_Position);
}

G2::~G2()
{
    // The driver's threads call back into the manager: they end first.
    if (m_OwnsDriver)
        DeleteDriver();
    // The sinks (and the dialogs they feed) go before the manager they use.
    std::vector<std::unique_ptr<G2FixSink>> sinks;
    {
        // The lock is held only for the swap. A fan-out running in OnPosition finishes first, and
        // the sinks are then destroyed without the lock, last added first, so a sink's destructor
        // may take time or use the manager.
        std::lock_guard<std::mutex> guard(m_SinkLock);
        sinks.swap(m_FixSinks);
    }
    while (!sinks.empty())
        sinks.pop_back();
    G2* self = this;
    // Clears the registration only if it still names this object; a manager constructed later
    // stays registered.
    g_activeManager.compare_exchange_strong(self, nullptr);
    CGPSPosition::ClearActive(&m_Position);
}

// The manager takes ownership; the returned pointer is for the caller's use and dies with the
// manager. A null sink is not stored and comes back as null.
G2FixSink* G2::AddFixSink(std::unique_ptr<G2FixSink> sink)
{
    G2FixSink* added = sink.get();
    if (added) {
        std::lock_guard<std::mutex> guard(m_SinkLock);
        m_FixSinks.push_back(std::move(sink));
    }
    return added;
}

G2* G2::GetActive()
{
    return g_activeManager.load();
}

void G2::ResetSettings()
{
    m_MeasureDialogFeed = 0;
    m_ReferenceDialogFeed = 0;
    m_PrecisionView = 0;
    m_MapFollows = 0;
    m_LastFollowTick = 0;
    m_HaveFollowTick = false;
    m_MeasurementRunning = 0;
    m_AutoRecording = 0;
    m_FirstAutoPoint = 0;
    m_ProjectionTested = 0;
    m_GPSSkipModemSetting = 1;
    m_GPSOnPOZTagging = 1;
    m_GPSLeapSecondValue = 18;
    m_GPSPromptRawLogging = 0;
    m_GPSAdvancedSettings = 1;
    m_ShowGPSMeasureBtnDataAge = 0;
    m_StaticInit = 1;
    // The pair holds the expected and the received station number of the last comparison. -1 in
    // both means that nothing has been compared yet, so the first mismatch is reported.
    m_LastMismatch[0] = m_LastMismatch[1] = -1;
    m_BaseInfoCounter = 0;
    m_ShowGPSRefSetup = 1;
    m_LastSolutionType = G2_SOLUTION_NONE;
    m_Config.ResetProfiles();
    m_Config.CreateSampleProfiles();
}

// A tick function set in m_Ticks replaces the system clock, which lets the double-tap timing of
// OnPanButton run on supplied times.
DWORD G2::Now() const
{
    return m_Ticks ? m_Ticks() : GetTickCount();
}

void G2::Pause(DWORD milliseconds) const
{
    if (m_Pause)
        m_Pause(milliseconds);
    else
        Sleep(milliseconds);
}

UINT G2::GetPanMessage()
{
    // Registering the same name gives the same number throughout the session, so the receiving
    // window can compare against this function's result; the static asks the system once.
    static const UINT id = ::RegisterWindowMessage(L"G2_Pan");
    return id;
}

UINT G2::GetSetTrackMessage()
{
    static const UINT id = ::RegisterWindowMessage(L"G2_SetTrack");
    return id;
}

UINT G2::GetAutoStoreMessage()
{
    static const UINT id = ::RegisterWindowMessage(L"G2_AutoStore");
    return id;
}

UINT G2::GetSoundMessage()
{
    static const UINT id = ::RegisterWindowMessage(L"G2_Sound");
    return id;
}

void G2::Post(UINT message, WPARAM wParam)
{
    // The handle is read once, so the window tested is the window posted to. With no window set
    // the message is dropped. Posting does not wait for the window, so a driver thread is not held
    // up by the screen.
    if (HWND window = m_NotifyWnd.load())
        ::PostMessage(window, message, wParam, 0);
}

int G2::GetCurrentData(G2Data& out)
{
    return m_pDriver ? m_pDriver->GetCurrentData(out) : 0;
}

int G2::StartDepthSounder()
{
    // The settings are copied out of the profile, so a later edit of the profile cannot change
    // them while the sounder is being started.
    const DepthSounderSettings s = m_Config.CopyActiveProfile()->DepthSounder;
    if (!m_pDriver || s.AutoConnect != 1)
        return 0;
    return m_pDriver->StartProfileSounder(s);
}

// ---- Connecting ------------------------------------------------------------------------

int G2::Connect(CWnd* parent)
{
    CGnssServices& services = GnssServices::Get();
    int result = 1;
    if (m_Position.OpenCoordSysDictionaries(IDS_COORDSYS_CAPTION) == 1)
        result = m_Position.SetupCoordinateSystem(1, 0);
    // If the coordinate system setup fails, this block is skipped and m_Connected keeps its old
    // value; the Disconnect at the end then also closes a connection that was still up.
    if (result == 1) {
        m_Connected = 0;
        m_PrecisionView = 0;
        m_ProjectionTested = 0;
        // Forgetting the last pair lets a mismatch that was already reported on the previous
        // connection be reported again on this one.
        m_LastMismatch[0] = m_LastMismatch[1] = -1;
        m_LastSolutionType = G2_SOLUTION_NONE;
        m_ThrottleCounter = 0;
        m_Config.SelectReceiverModel();
        if (services.GetAutoReconnect() == 1) {
            CWaitCursor wait;
            Pause(10000);
        }
        if (m_pDriver && !m_OwnsDriver) {
            // A driver handed over is connected as it is.
            result = m_pDriver->Connect() == 1 ? 1 : 0;
        } else {
            result = CreateDriver(parent);
        }
        m_Connected = result;
    }
    if (result == 1) {
        m_Config.ResetLastToleranceLines();
        if (m_pDriver) {
            structProfileG2* profile = m_Config.GetActiveProfile();
            const GNSSModelRecord& model = *m_Config.GetActiveModel();
            const int logging = model.LogFormats;
            if (m_GPSPromptRawLogging == 1 && logging != 0 && logging != 8 && logging != 16) {
                CPrompt prompt(Text(IDS_GNSS_CAPTION), nullptr, 4, 0);
                if (prompt.AskTwoChoices(Text(IDS_OFFER_RAW_LOGGING), 1, CString()) == 1)
                    services.RunRawLoggingDialog(*this);
            }
            // A rover that already has a float or fixed solution is receiving corrections, so its
            // running link can be kept and the link dialog left out, if both the setting and the
            // model allow it. Marking the link as set up also switches on the station check in
            // OnFixChecks.
            if (profile->Mode == kKindRover) {
                G2Data data;
                const bool rtk = m_pDriver->GetCurrentData(data) == 1 &&
                                 (data.m_Position.m_SolutionType == G2_SOLUTION_FLOAT ||
                                  data.m_Position.m_SolutionType == G2_SOLUTION_FIXED);
                if (rtk && m_GPSSkipModemSetting == 1 && model.KeepRunningLink == 1)
                    m_pDriver->SetDataLinkSetUp(1);
                else if (model.LinkSetupOnConnect == 1 && m_pDriver->IsConfigurable() == 1)
                    services.EditCorrectionLink(m_Config, 0, parent);
            } else if (profile->Mode == kKindReference && m_ShowGPSRefSetup == 1) {
                CPrompt prompt(Text(IDS_GNSS_CAPTION), nullptr, 4, 0);
                prompt.ShowOk(Text(IDS_REFERENCE_NOTICE), Text(IDS_DONT_SHOW_AGAIN), nullptr, 594, 628);
                // Ticking the box turns the notice off for later connections too, until
                // ResetSettings sets the flag back to 1.
                if (prompt.GetCheckState() != 0)
                    m_ShowGPSRefSetup = 0;
            }
            if (m_OwnsDriver)
                StartCorrections();
            else
                StartDepthSounder();
        }
    }
    services.PostInstrumentBarRefresh();
    if (result != 1)
        Disconnect(1, 0);
    return result;
}

// The result is 1 in every case. Without a connection only the observation bar is hidden, so
// calling it twice or after a failed Connect does no more than that.
int G2::Disconnect(int a, int b)
{
    CGnssServices& services = GnssServices::Get();
    services.ShowObservationBar(0);
    if (m_Connected.load() == 1) {
        CWaitCursor wait;
        if (m_pDriver && m_pDriver->IsLinkAlive())
            m_pDriver->Shutdown(a, b);
        m_MeasurementRunning = 0;
        m_AutoRecording = 0;
        // Cleared before the driver is deleted, so a position still arriving from its threads no
        // longer reaches the screens or the sinks.
        m_Connected = 0;
        if (m_OwnsDriver)
            DeleteDriver();
        services.PostInstrumentBarRefresh();
        m_BaseInfoCounter = 0;
    }
    return 1;
}

// A lost link is tidied up first, then the instrument dialog is offered in place of the menu, with
// 0 as the result.
int G2::ShowTaskMenu()
{
    if (m_Connected.load() != 1 || !m_pDriver || !m_pDriver->IsLinkAlive()) {
        Disconnect(1, 0);
        GnssServices::Get().RunInstrumentDialog();
        return 0;
    }
    return GnssServices::Get().ShowTaskMenu(*this);
}

// ---- Positions -----------------------------------------------------------------------

void G2::OnPosition(const G2Data& data, int newFix, int newState)
{
    bool refresh = true;
    // The counter lets calls 0, 5, 10 and so on through. It advances before the record kind is
    // examined, so every record counts, not only positions.
    if (m_Config.CopyActiveProfile()->PositionUpdateRate == kRate5Hz)
        refresh = m_ThrottleCounter++ % kThrottle == 0;
    if (data.m_Kind == G2_RECORD_NOTICE) {
        PlaySoundLater(0);
        return;
    }
    if (data.m_Kind != G2_RECORD_POSITION)
        return;
    if (newFix == 1)
        OnFixChecks(data);
    if (m_Connected.load() == 1) {
        CGnssServices& services = GnssServices::Get();
        // Staking gets every position; the screens, sinks, automatic recording and map messages
        // below get only those the throttle lets through.
        services.OnStakeGnssPosition(data);
        if (refresh) {
            services.ShowObservationGnssData(data, newFix, newState);
            services.ShowInstrumentGnssData(data, newState);
            {
                // The lock is held while the sinks run, so a sink must not call AddFixSink from
                // OnFix: the mutex is not recursive and the thread would block itself.
                std::lock_guard<std::mutex> guard(m_SinkLock);
                for (const auto& sink : m_FixSinks)
                    sink->OnFix(data, newFix, newState);
            }
            if (m_AutoRecording.load() == 1)
                AutoRecordPosition(data);
            if (m_MapFollows.load() == 1)
                Post(GetPanMessage());
            Post(GetSetTrackMessage());
        }
    }
    // Runs for throttled positions as well, so a solution change between two screen updates is
    // still heard.
    PlayFixSound(data);
}

// The projection check (once per connection) and the reference-station
// check of a new fix; problems go to the instrument bar as notices.
void G2::OnFixChecks(const G2Data& data)
{
    CGnssServices& services = GnssServices::Get();
    const G2DataPosition& p = data.m_Position;
    // A fix without a solution leaves the test open for the next one. The first usable fix settles
    // it, whatever the conversion gives.
    if (m_Connected.load() == 1 && m_ProjectionTested == 0 && p.m_SolutionType != G2_SOLUTION_NONE) {
        double n = 0.0, e = 0.0, z = 0.0;
        const int converted = m_Position.GeodeticToGrid(p.m_Position.m_Latitude, p.m_Position.m_Longitude,
                                                        p.m_Position.m_Height, &n, &e, &z);
        if (converted == G2_GRID_OUTSIDE)
            services.PostGnssStatus(Text(IDS_PROJECTION_TITLE), Text(IDS_OUTSIDE_PROJECTION), 1, 0);
        else if (converted == G2_GRID_NOT_CONVERTED && !m_Position.GetErrorText().IsEmpty())
            // A project whose system this build does not convert (no EPSG
            // code) has no error to tell: its fixes simply have no grid.
            services.PostGnssStatus(Text(IDS_PROJECTION_TITLE), m_Position.GetErrorText(),
                                    m_Config.UsesRTCMTransformation() == 1 ? 0 : 1, 0);
        m_ProjectionTested = 1;
    }
    if (m_pDriver && m_pDriver->GetDataLinkSetUp() == 1) {
        if (IsOrvent(m_Config.CopyActiveProfile()->Model) && !data.m_Correction.m_StationId.IsEmpty())
            return;
        if (CheckReferenceStationId(1, &data) == 0) {
            CString text;
            text.Format(Text(IDS_STATION_MISMATCH), data.m_Correction.GetStationIdNumber(),
                        m_Config.CopyActiveProfile()->Reference.ID);
            services.PostGnssStatus(Text(IDS_STATION_TITLE), text, 0, 1);
        }
    }
}

// Float to fixed and back: sound 2 when the fix becomes fixed, 1 when it
// is lost.
void G2::PlayFixSound(const G2Data& data)
{
    const int previous = m_LastSolutionType;
    const int current = data.m_Position.m_SolutionType;
    if (previous == current || !m_pDriver)
        return;
    if (IsOrvent(m_Config.CopyActiveProfile()->Model)) {
        // A change between two codes at or above fixed is no transition here and stays silent.
        const bool wasFixed = previous >= G2_SOLUTION_FIXED;
        const bool isFixed = current >= G2_SOLUTION_FIXED;
        if (wasFixed && !isFixed)
            PlaySoundLater(1);
        else if (!wasFixed && isFixed)
            PlaySoundLater(2);
    } else if (previous == G2_SOLUTION_FIXED) {
        PlaySoundLater(1);
    } else if (previous < G2_SOLUTION_FIXED && current >= G2_SOLUTION_FIXED) {
        PlaySoundLater(2);
    }
    m_LastSolutionType = current;
}

// Returns 1 when there is nothing to object to, which includes a missing station id, and 0 for a
// mismatch or when no current data can be had. With suppressRepeat at 1 a mismatch is returned
// once, not on each fix.
int G2::CheckReferenceStationId(int suppressRepeat, const G2Data* data)
{
    CVLBaseApp* app = GetVLBaseApp();
    // Also called on the driver's reader thread: a copy of the profile.
    const auto profile = m_Config.CopyActiveProfile();
    const int kind = app ? app->GetInstrumentType() : profile->Mode;
    if (m_Connected.load() != 1 || kind != kKindRover || profile->Correction.Mode == 1)
        return 1;
    // Declared outside the branch because data may point to it until the end of the method.
    G2Data snapshot;
    if (!data) {
        if (!m_pDriver || m_pDriver->GetCurrentData(snapshot) != 1)
            return 0;
        data = &snapshot;
    }
    if (data->m_Correction.m_StationId.IsEmpty())
        return 1;
    const int received = data->m_Correction.GetStationIdNumber();
    const int expected = profile->Reference.ID;
    // An expected number of -1 accepts any station.
    int result = expected != -1 && expected != received ? 0 : 1;
    if (result == 0 && suppressRepeat == 1 && m_LastMismatch[0] == expected && m_LastMismatch[1] == received)
        result = 1;
    // Matches are stored too, which re-arms the report. With 5 expected, receiving 7, 7, 5, 7
    // gives 0, 1, 1, 0.
    m_LastMismatch[0] = expected;
    m_LastMismatch[1] = received;
    return result;
}

// ---- Map -------------------------------------------------------------------------------

void G2::UpdateMapTrack()
{
    G2Data data;
    if (!m_pDriver || m_pDriver->GetCurrentData(data) != 1)
        return;
    const G2DataPosition& p = data.m_Position;
    // Only an unconverted position is refused; one outside the projection's area still moves the
    // marker.
    if (p.m_SolutionType <= G2_SOLUTION_NONE || p.m_Grid.m_Status == G2_GRID_NOT_CONVERTED)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    // This call takes Y before X, unlike the point filled in PanToPosition.
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->UpdateReceiverMarker(p.m_Grid.m_Y, p.m_Grid.m_X, p.m_Grid.m_Z, p.m_Speed, p.m_Course);
}

void G2::PanToPosition()
{
    if (GnssServices::Get().IsMapLocked() == 1 || !m_pDriver)
        return;
    G2Data data;
    if (m_pDriver->GetCurrentData(data) != 1 || data.m_Kind != G2_RECORD_POSITION)
        return;
    const G2DataPosition& p = data.m_Position;
    if (p.m_SolutionType <= G2_SOLUTION_NONE || p.m_Grid.m_Status == G2_GRID_NOT_CONVERTED)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr) {
        Pnt centre;
        centre.x = p.m_Grid.m_X;
        centre.y = p.m_Grid.m_Y;
        centre.z = p.m_Grid.m_Z;
        view->RecenterOnPoint(centre, 0);
    }
}

void G2::OnPanButton()
{
    CGnssServices& services = GnssServices::Get();
    const DWORD now = Now();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms, a double tap. The flag is needed because m_LastFollowTick starts at 0, and a first
    // tap at tick 500 would otherwise pass as a second one.
    if (m_HaveFollowTick && now - m_LastFollowTick < kDoubleTapMs) {
        m_MapFollows = 1;
        services.SetFollowButton(1);
    } else {
        // A single tap centres the map once and ends following, so the first tap of a double tap
        // does this as well before the second turns following on.
        m_MapFollows = 0;
        PanToPosition();
        CVLBaseApp* app = GetVLBaseApp();
        if (NDCView* view = app ? app->GetNDCView() : nullptr)
            view->RedrawTextAndGeometry();
        services.SetFollowButton(0);
    }
    m_LastFollowTick = now;
    m_HaveFollowTick = true;
}
