// The driver base's life, its link, the reader thread, the command exchange
// and the position commit.
#include "G2Base.h"

#include "Cogo.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "VLBaseApp.h"
#include "WinSync.h"
#include "WinThread.h"

#include <cstring>
#include <system_error>

namespace {

// The polling thread's own stop event: its command waits wake on it too.
thread_local HANDLE tls_ExtraStop = nullptr;

// WaitOn's answer when the driver (or the polling thread) stops.
constexpr DWORD kStopped = 0xFFFF0001;

// The rates a search tries, fastest first. ConnectRateDetection goes through them in this order
// and stops at the first one the receiver answers, so a rate near the end costs a port opening and
// an InitConnection for those before it.
constexpr int kDetectRates[] = {115200, 57600, 38400, 19200, 9600, 4800};

// Text resources. Some are format strings whose placeholders must match the calls below:
// IDS_PORT_NO_DEVICE and IDS_PORT_IN_USE take one string (the device), IDS_PORT_REFUSED and
// IDS_PORT_SETTINGS two (the device, then the system's message), IDS_PORT_NOT_OPENED an integer
// and a string, IDS_TRYING_RATE an integer. A translation that reorders them breaks the
// formatting.
enum : UINT {
    IDS_BT_CONNECTING = 26440,
    IDS_BT_FAILED = 34911,
    IDS_DEMO_NOT_OPENED = 15152,
    IDS_PORT_NOT_OPENED = 26490,
    IDS_PORT_OPENED = 26428,
    IDS_TRYING_RATE = 26491,
    IDS_NOT_ANSWERING = 35503,
    IDS_CONFIGURING = 26438,
    IDS_READING_RECORDING = 16686,
    IDS_ROVER_MODE = 16687,
    IDS_WAITING_MODEM = 26456,
    IDS_SOUNDER_STARTING = 16816,
    IDS_SOUNDER_FAILED = 16815,
    IDS_PORT_NOT_ASSIGNED = 39991,
    IDS_PORT_NO_DEVICE = 39992,
    IDS_PORT_IN_USE = 39993,
    IDS_PORT_REFUSED = 39994,
    IDS_PORT_SETTINGS = 39995,
};

} // namespace

// Builds the message in two stages: the failure kind picks a reason, and the reason is then set
// into the sentence that names the port. It must be called before the port is opened again, while
// the serial object still holds the failure of the last attempt.
CString G2Base::PortOpenError(const CGPSSerial& serial, int port)
{
    int error = 0;
    CString device;
    const CGPSSerial::OpenFailure why = serial.GetOpenFailure(&error, &device);
    const CString system = error ? CString(std::error_code(error, std::system_category()).message().c_str()) : CString();
    CString reason;
    switch (why) {
    case CGPSSerial::OpenFailure::NotAssigned: reason = CLoadStr(IDS_PORT_NOT_ASSIGNED); break;
    case CGPSSerial::OpenFailure::NoDevice: reason.Format(CString(CLoadStr(IDS_PORT_NO_DEVICE)), device.GetString()); break;
    case CGPSSerial::OpenFailure::InUse: reason.Format(CString(CLoadStr(IDS_PORT_IN_USE)), device.GetString()); break;
    case CGPSSerial::OpenFailure::Refused:
        reason.Format(CString(CLoadStr(IDS_PORT_REFUSED)), device.GetString(), system.GetString());
        break;
    case CGPSSerial::OpenFailure::Settings:
        reason.Format(CString(CLoadStr(IDS_PORT_SETTINGS)), device.GetString(), system.GetString());
        break;
    case CGPSSerial::OpenFailure::None: break;
    }
    CString text;
    text.Format(CString(CLoadStr(IDS_PORT_NOT_OPENED)), port, reason.GetString());
    // Without a reason the sentence ends in the blanks of its format; they are trimmed off.
    return text.Trim();
}

G2Base::G2Base()
{
    m_pClock = vl::links::RealClock();
    if (CVLBaseApp* app = GetVLBaseApp())
        m_ProgramDir = app->GetExeDir();
    m_Snapshot.Reset();
    m_WorkingData.Reset();
    m_SerialRelay.m_pDriver = this;
    m_Internet.SetDriver(this);
    // Manual-reset, so that one SetEvent wakes the waits of several threads and keeps ending later
    // ones. It has to exist before the reader thread starts, because ReaderMain copies the handle
    // once on entry.
    m_hShutdown = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    StartReaderThread();
}

G2Base::~G2Base()
{
    StopThreads();
    // Closed after the joins: the reader, polling and worker threads wait on this handle up to
    // their end.
    CloseHandle(m_hShutdown);
}

void G2Base::StopThreads()
{
    // Every wait of the driver's threads wakes now; each is joined before
    // anything it uses goes.
    SetEvent(m_hShutdown);
    // A worker blocked on a caster (a source-table download) wakes too.
    m_Internet.Shutdown();
    // The threads that send commands end before StopReaderThread, which closes the send mutex and
    // the reply events they wait on. Moving the reader's stop further up would leave them with
    // closed handles.
    StopPollingThread();
    JoinWorker();
    // The correction service writes to the receiver: it ends first.
    m_Internet.Close();
    // The links go silent on purpose from here on, so both ports stop giving notice of inactivity.
    m_Port.InactivityNotices = 0;
    m_DepthSounder.m_Port.InactivityNotices = 0;
    m_DepthSounder.Close();
    m_SerialRelay.Stop();
    m_Port.ClosePort();
    m_Port.DisconnectBluetooth();
    StopReaderThread();
}

void G2Base::SetClock(vl::links::LinkClock* clock)
{
    // The port and the internet links get the same clock as the driver. To give the driver's own
    // timers a different one, SetTimerClock has to be called after this method; in the other order
    // its clock is replaced here.
    m_pClock = clock ? clock : vl::links::RealClock();
    m_Port.SetClock(m_pClock);
    m_Internet.SetClock(m_pClock);
}

void G2Base::SetTimerClock(vl::links::LinkClock* clock)
{
    m_pClock = clock ? clock : vl::links::RealClock();
}

void G2Base::SetConfig(CGPSConfig* config)
{
    m_pConfig = config;
    m_pProfile = config ? config->GetActiveProfile() : nullptr;
    // The model id is a copy made at this moment. Profile() and Model() ask the configuration anew
    // at each call and follow a change of the active profile; this id does not until SetConfig
    // runs again.
    m_ModelId = config ? config->CopyActiveProfile()->Model : 0;
}

// Hands out a shared copy, so a caller that holds the pointer reads one consistent set of settings
// even if the profile is edited meanwhile. Without a configuration the callers share one
// default-constructed profile, so the result is not null for want of a configuration.
std::shared_ptr<const structProfileG2> G2Base::Profile()
{
    if (m_pConfig)
        return m_pConfig->CopyActiveProfile();
    static const std::shared_ptr<const structProfileG2> defaults = std::make_shared<const structProfileG2>();
    return defaults;
}

GNSSModelRecord G2Base::Model()
{
    return m_pConfig ? m_pConfig->CopyActiveModel() : GNSSModelRecord();
}

CString G2Base::ProgramPath(LPCTSTR name) const
{
    return m_ProgramDir + name;
}

void G2Base::WaitStatus(UINT textId)
{
    GnssServices::Get().SetWaitStatus(CLoadStr(textId));
}

void G2Base::WaitError(UINT textId)
{
    GnssServices::Get().SetWaitError(CLoadStr(textId));
}

// Waits for one handle, but also for the driver's stop and, on the polling thread, the polling's
// stop. There are three answers: WAIT_OBJECT_0 for the handle, WAIT_TIMEOUT, and kStopped for the
// rest, a failed wait included. A caller that needs the handle must therefore compare with
// WAIT_OBJECT_0 and not merely rule out a timeout.
DWORD G2Base::WaitOn(HANDLE handle, DWORD milliseconds)
{
    HANDLE handles[3] = {handle, m_hShutdown, tls_ExtraStop};
    // Off the polling thread tls_ExtraStop is null. The count leaves it out, since a null handle
    // among the others would make the whole wait fail.
    const DWORD count = tls_ExtraStop ? 3 : 2;
    const DWORD w = m_pClock->Wait(handles, count, milliseconds);
    // An abandoned mutex, one whose owning thread ended without releasing it, still passes to the
    // waiter. It counts as acquired, and the caller has to release it.
    if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED_0)
        return WAIT_OBJECT_0;
    if (w == WAIT_TIMEOUT)
        return WAIT_TIMEOUT;
    return kStopped;
}

// On true the caller holds m_DataLock and must unlock it; on false it holds nothing and must leave
// the snapshot alone. False means either that the lock stayed taken for about kDataMutexWaitMs
// milliseconds or that a stop was signalled.
bool G2Base::LockData()
{
    if (m_DataLock.try_lock())
        return true;
    // Held elsewhere: try again each millisecond of the driver's clock,
    // giving up early when the driver is told to stop.
    HANDLE stops[2] = {m_hShutdown, tls_ExtraStop};
    const DWORD count = tls_ExtraStop ? 2 : 1;
    for (DWORD waited = 0; waited < kDataMutexWaitMs; ++waited) {
        if (m_pClock->Wait(stops, count, 1) != WAIT_TIMEOUT)
            return false;
        if (m_DataLock.try_lock())
            return true;
    }
    return false;
}

void G2Base::Pause(DWORD milliseconds)
{
    // A pause only lets time pass: it is a sleep of the driver's clock,
    // which a clock whose time moves only when told (tests) lets pass at
    // once. It ends early when the driver stops.
    if (!tls_ExtraStop) {
        m_pClock->SleepUnlessStopped(milliseconds, m_hShutdown);
        return;
    }
    // On the polling thread it also ends when the polling stops.
    Listen(milliseconds);
}

void G2Base::Listen(DWORD milliseconds)
{
    // Nobody else knows this event and nobody sets it, so the wait ends by time or by a stop.
    // Unlike Pause off the polling thread, it goes through the clock's Wait and not through its
    // sleep.
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WaitOn(never, milliseconds);
    CloseHandle(never);
}

// ---- Reader thread ----------------------------------------------------------

void G2Base::StartReaderThread()
{
    m_hDataReady = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The send lock, the reply events and the reader's stop event belong to
    // this driver: unnamed, so that a second driver alive at the same time
    // (a reconnect makes the new one before the old one goes) can neither
    // take this one's replies, hold up its commands nor stop its reader.
    m_hSendMutex = CreateMutex(nullptr, FALSE, nullptr);
    // Auto-reset: one reply releases one wait. SendAndWait also resets both events before it
    // writes, so an answer nobody waited for does not count for the next command.
    m_hResponsePass = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hResponseFail = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hReaderStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_Port.DataEvent = m_hDataReady;
    // Started last, as the thread reads the events created above as soon as it runs.
    m_hReaderThread = vl::thread::Start([this] { return ReaderMain(); }, vl::thread::kNormal, &m_ReaderThreadId);
}

void G2Base::StopReaderThread()
{
    // The thread's only wait wakes on the stop events: it is always joined.
    if (m_hShutdown)
        SetEvent(m_hShutdown);
    vl::links::StopAndJoin(m_hReaderThread, m_hReaderStop, 12000);
    // The port lets go of the event before the handle is closed below; otherwise arriving data
    // would signal a closed handle.
    m_Port.DataEvent = nullptr;
    for (HANDLE* h : {&m_hReaderStop, &m_hSendMutex, &m_hResponsePass, &m_hResponseFail, &m_hDataReady}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
}

// The handles are copied into a local array once, so these events may not be replaced or closed
// while the thread runs. Anything but the data event, a failed wait included, ends the thread.
DWORD G2Base::ReaderMain()
{
    char frame[kCommandSize + 1];
    HANDLE handles[3] = {m_hDataReady, m_hShutdown, m_hReaderStop};
    for (;;) {
        const DWORD wait = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        if (wait != WAIT_OBJECT_0)
            return 0;
        ResetEvent(m_hDataReady);
        int length = 0;
        if (m_Port.ReadFrame(frame, sizeof frame, &length) != 1)
            continue;
        HandleFrame(frame, length);
    }
}

// Takes one frame through three steps: the link-alive state, the parser the current mode selects,
// and the wake-up of a waiting command. It runs on the reader thread, which alone can read a
// reply. A parser must therefore not call SendCommand: that would wait for a reply this thread has
// yet to read, and needs m_CommandLock, which is held here.
void G2Base::HandleFrame(const char* frame, int length)
{
    // The port reports silence as a frame with this text. The exchange succeeds just on the change
    // from 1 to 0, so further notices during the same silence do not refresh the bar again.
    if (length >= 12 && std::memcmp(frame, "COM_INACTIVE", 12) == 0) {
        int alive = 1;
        if (m_LinkAlive.compare_exchange_strong(alive, 0))
            GnssServices::Get().PostInstrumentBarRefresh();
        return;
    }
    // Any other frame, understood or not, shows that the link is alive.
    int down = 0;
    if (m_LinkAlive.compare_exchange_strong(down, 1))
        GnssServices::Get().PostInstrumentBarRefresh();
    int verdict = VERDICT_NO_REPLY;
    int taken = 0;
    const int mode = m_ParseMode.load();
    // The parsers compare replies with the pending command: it must not
    // change while they read it.
    std::unique_lock<std::mutex> commandLock(m_CommandLock);
    if (mode == PARSE_DRIVER)
        taken = ParseData(frame, length, verdict);
    else if (mode == PARSE_RADIO)
        taken = ParseRadioReply(frame, length, verdict);
    else if (mode == PARSE_MODEM)
        taken = ParseGsmModuleReply(frame, length, verdict);
    else if (mode == PARSE_MODEM_TEXT)
        taken = ParseNtripReply(frame, length, verdict);
    // Released before the events are set, because the sender they wake takes this lock to clear
    // its command.
    commandLock.unlock();
    if (taken != 1)
        return;
    // A frame that was taken but answers no command, such as a position, leaves the verdict at
    // VERDICT_NO_REPLY and wakes no sender.
    if (verdict == VERDICT_ACK)
        SetEvent(m_hResponsePass);
    else if (verdict == VERDICT_REFUSED)
        SetEvent(m_hResponseFail);
    if (mode == PARSE_DRIVER)
        GnssServices::Get().PostInstrumentBarRefresh();
}

// ---- Command exchange -------------------------------------------------------

void G2Base::SetCancel(int cancel)
{
    // The flag is stored before the event is set. SendAndWait resets the events first and tests
    // the flag afterwards, so a cancel is seen either way: if its event was wiped by the reset,
    // the flag is already 1; if it comes later, the event ends the wait. The flag stays until
    // SetCancel is called with another value, and commands are refused as long as it is 1.
    m_bCancel.store(cancel);
    if (cancel == 1 && m_hResponseFail)
        SetEvent(m_hResponseFail);
    // A source-table download or a correction link being set up gives up
    // at once too.
    if (cancel == 1)
        m_Internet.Interrupt();
}

// Sends a command up to `tries` times and returns the last verdict. A refusal is retried just as
// silence is; an acknowledgement or a cancel ends the attempts. With a timeout of 2 s, 3 tries and
// a delay of 500 ms, a silent receiver holds the caller for about 2 + 0.5 + 2 + 0.5 + 2 = 7 s.
int G2Base::SendCommand(const void* bytes, int length, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    if (timeoutSeconds == -1)
        timeoutSeconds = m_DefaultReplyTimeout;
    // Length 0 stands for zero-terminated text. Binary commands must pass their length, as a zero
    // byte inside them would cut them short.
    if (length == 0 && bytes)
        length = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    // A command that does not fit the last-command buffer would be cut: it
    // is refused whole.
    if (!bytes || length < 0 || length > kCommandSize)
        return VERDICT_REFUSED;
    // There is one last-command buffer and one pair of reply events, so commands go one at a time.
    // The mutex is kept over the retries and the pauses between them, and another thread's command
    // waits until the whole series is done.
    if (WaitOn(m_hSendMutex, kSendMutexWaitMs) != WAIT_OBJECT_0)
        return VERDICT_NO_REPLY;
    int verdict = VERDICT_NO_REPLY;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (m_bCancel.load() == 1) {
            verdict = VERDICT_REFUSED;
            break;
        }
        verdict = SendAndWait(bytes, length, timeoutSeconds, secret);
        if (verdict == VERDICT_ACK)
            break;
        if (attempt < tries)
            Pause(static_cast<DWORD>(delayMs > 0 ? delayMs : 0));
    }
    ReleaseMutex(m_hSendMutex);
    return verdict;
}

// One attempt: store the command for the parsers, clear old replies, write, wait. The command has
// to be stored before it is written, because the reply may arrive before the write returns. The
// caller must hold the send mutex.
int G2Base::SendAndWait(const void* bytes, int length, int timeoutSeconds, bool secret)
{
    const int inactivity = m_Port.InactivitySeconds.load();
    // A reply may rightly take longer than the silence the port puts up with. With an inactivity
    // limit of 10 s and a timeout of 30 s, the port would report a dead link while the receiver is
    // still working, so the notices are off for this wait.
    const bool quiet = inactivity > 0 && timeoutSeconds > inactivity;
    const int notices = quiet ? m_Port.InactivityNotices.exchange(0) : 0;
    {
        std::lock_guard<std::mutex> lock(m_CommandLock);
        // Cleared in full first, so that a shorter command is not followed by the rest of a longer
        // one before it.
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, bytes, static_cast<size_t>(length));
        m_LastCommandLength = length;
    }
    ResetEvent(m_hResponsePass);
    ResetEvent(m_hResponseFail);
    int verdict = VERDICT_NO_REPLY;
    if (m_bCancel.load() == 1) {
        verdict = VERDICT_REFUSED;
    } else {
        {
            // Held for the writing alone. During the wait for the reply WriteData can go on
            // sending corrections.
            std::lock_guard<std::mutex> write(m_WriteLock);
            m_Port.WritePort(bytes, length, secret);
        }
        HANDLE handles[4] = {m_hResponsePass, m_hResponseFail, m_hShutdown, tls_ExtraStop};
        const DWORD count = tls_ExtraStop ? 4 : 3;
        const DWORD wait = m_pClock->Wait(handles, count, static_cast<DWORD>(timeoutSeconds) * 1000);
        if (wait == WAIT_OBJECT_0)
            verdict = VERDICT_ACK;
        else if (wait == WAIT_OBJECT_0 + 1)
            verdict = VERDICT_REFUSED;
        else if (wait == WAIT_TIMEOUT)
            verdict = VERDICT_NO_REPLY;
        else
            verdict = VERDICT_REFUSED;   // the driver or the poller stops
    }
    {
        // A zero first byte marks that no command is pending, so a late reply finds none to match.
        // m_LastCommandLength keeps its old value and does not tell this by itself.
        std::lock_guard<std::mutex> lock(m_CommandLock);
        m_LastCommand[0] = 0;
    }
    // Puts back the former setting rather than 1: while Connect runs, the notices are off already
    // and must remain so.
    if (quiet)
        m_Port.InactivityNotices = notices;
    return verdict;
}

// Data (corrections above all) does not wait behind a command's reply, and
// a write that finds another under way waits for it to end rather than
// being dropped: only the writing itself is kept apart from a command's.
int G2Base::WriteData(const void* bytes, int length)
{
    std::lock_guard<std::mutex> write(m_WriteLock);
    return m_Port.WritePort(bytes, length);
}

// ---- Connecting -------------------------------------------------------------

int G2Base::Connect()
{
    // Opens the link, then configures the receiver, then starts its output. It returns 1 on
    // success and 0 on failure, or whatever other value the Bluetooth connection gave. A failed
    // configuration leaves the port open, and closing it is up to the caller. Settings are read
    // from one copy of the profile throughout, apart from the sounder's.
    const auto profile = Profile();
    // Model() returns by value; binding the result to a const reference keeps that copy alive to
    // the end of the method.
    const GNSSModelRecord& model = Model();
    CGnssServices& services = GnssServices::Get();
    int port = profile->Port.Port;
    const int baud = profile->Port.Baud;
    int result = 0;

    // Port -1 stands for a Bluetooth link, which must be connected before the port can be opened
    // on it.
    if (port == -1) {
        WaitStatus(IDS_BT_CONNECTING);
        services.SaveSettings();
        int error = 0;
        const int connected =
            m_Port.ConnectBluetooth(profile->Port.BluetoothAddress, profile->Port.BluetoothPIN, &error);
        if (connected == 0) {
            WaitError(IDS_BT_FAILED);
            return 0;
        }
        m_BluetoothPort = port;
        if (connected != 1)
            return connected;
    }
    m_Port.TracePath = ProgramPath(L"\\TraceGNSS.txt");

    // The demo plays a file: there is no rate to find and no InitConnection, but configuration and
    // data output below run as for a receiver.
    if (profile->Mode == KIND_DEMO) {
        result = m_Port.OpenPlayback(ProgramPath(L"\\DemoNMEA.txt"), 0) == 1 ? 1 : 0;
        if (result == 0)
            WaitError(IDS_DEMO_NOT_OPENED);
    } else {
        m_Port.InactivityNotices = 0;
        // Rates 0 and 1 are not real rates but ask for a search; 1 also allows a switch to the
        // model's preferred rate. Over Bluetooth the port is opened directly whatever the rate
        // says.
        if ((baud != 0 && baud != 1) || port == -1) {
            if (m_Port.OpenPort(port, baud, profile->Port.DataBits, profile->Port.StopBits, profile->Port.Parity,
                                m_PortOpenOption, 1, 0) != CGPSSerial::OPEN_OK) {
                GnssServices::Get().SetWaitError(PortOpenError(m_Port, port));
                result = 0;
            } else {
                WaitStatus(IDS_PORT_OPENED);
                result = InitConnection();
                // A serial receiver that is silent at the profile's rate
                // may have been set to another: the other rates are
                // searched before giving up. A Bluetooth link has no rate.
                if (result == 0 && port != -1 && m_bCancel.load() != 1) {
                    // The search opens the port itself at each rate, so it is closed first. The
                    // profile's rate is passed twice: as the rate wanted, which is not 1 and so
                    // rules out a switch, and as the one to skip. After 38400 failed, the search
                    // tries 115200, 57600, 19200, 9600 and 4800.
                    m_Port.ClosePort();
                    ConnectRateDetection(baud, result, baud);
                } else if (result == 0) {
                    WaitError(IDS_NOT_ANSWERING);
                }
            }
        } else {
            ConnectRateDetection(baud, result);
        }
        m_Port.InactivityNotices = 1;
    }

    if (result == 1) {
        WaitStatus(IDS_CONFIGURING);
        result = ConfigureReceiver();
        if (model.LogFormats != 0) {
            WaitStatus(IDS_READING_RECORDING);
            IsReceiverRecording();
        }
    }
    if (result == 1) {
        CVLBaseApp* app = GetVLBaseApp();
        // The program's current instrument type decides, and the profile's mode stands in just
        // where there is no application object.
        const int kind = app ? app->GetInstrumentType() : profile->Mode;
        if (kind == KIND_ROVER) {
            WaitStatus(IDS_ROVER_MODE);
            SetRoverMode(-1);
        }
        StartDataOutput();
        G2* manager = app ? app->GetG2() : nullptr;
        if (kind == KIND_ROVER && model.ModemFlag != 0 && IsConfigurable() == 1 && manager &&
            manager->m_GPSSkipModemSetting == 1) {
            WaitStatus(IDS_WAITING_MODEM);
            Pause(3000);
        }
        // Copied by value, since the shared profile this call returns is released at the end of
        // the statement.
        const DepthSounderSettings sounder = Profile()->DepthSounder;
        if (m_pConfig && sounder.AutoConnect == 1) {
            WaitStatus(IDS_SOUNDER_STARTING);
            // A sounder that does not start is reported but leaves the result at 1: the receiver
            // is usable without it.
            if (StartProfileSounder(sounder) == 0)
                services.SetWaitResult(CLoadStr(IDS_SOUNDER_FAILED));
        }
    }
    return result;
}

int G2Base::StartProfileSounder(const DepthSounderSettings& s)
{
    m_DepthSounder.m_Kind = s.Model;
    m_DepthSounder.m_Units = s.Unit;
    return m_DepthSounder.Start(s.Port.Port, s.Port.Baud, 8, 1, 0, s.Port.BluetoothAddress, s.Port.BluetoothPIN,
                                s.Port.BluetoothParameter);
}

// Opens the port at one rate after another until InitConnection succeeds. On success the port
// stays open and the rate in use is saved; on failure or cancel it is left closed. `result` and
// the return value agree on each way out.
int G2Base::ConnectRateDetection(int baud, int& result, int triedRate)
{
    const auto profile = Profile();
    const GNSSModelRecord& model = Model();
    const PortSettings& ps = profile->Port;
    result = 0;
    for (int rate : kDetectRates) {
        if (m_bCancel.load() == 1)
            return 0;
        if (rate == triedRate)
            continue;
        // A port that cannot be opened ends the search at once instead of moving on to the next
        // rate.
        if (m_Port.OpenPort(ps.Port, rate, ps.DataBits, ps.StopBits, ps.Parity, m_PortOpenOption, 1, 0) !=
            CGPSSerial::OPEN_OK) {
            GnssServices::Get().SetWaitError(PortOpenError(m_Port, ps.Port));
            return 0;
        }
        CString status;
        status.Format(CLoadStr(IDS_TRYING_RATE), rate);
        GnssServices::Get().SetWaitStatus(status);
        if (InitConnection() != 1) {
            m_Port.ClosePort();
            continue;
        }
        int found = rate;
        const int preferred = model.AutoBaudRate;
        // The order matters: the receiver is told at the old rate, then the port follows, then
        // InitConnection proves the new rate. Found at 9600 with 115200 preferred, the receiver
        // ends at 115200 and that is stored. If it is silent after the switch, nothing is stored,
        // and the profile's 1 makes the next connection search again.
        if (baud == 1 && preferred > 0 && preferred != rate) {
            CString switching;
            switching.Format(L"Switching connection to %d baud", preferred);
            GnssServices::Get().SetWaitStatus(switching);
            // The rate stored is the one in use: a refused switch keeps the
            // rate found, so the next connection finds the receiver again.
            if (SetBaudRate(preferred) == 1 &&
                m_Port.Reconfigure(preferred, ps.DataBits, ps.StopBits, ps.Parity) == 1) {
                if (InitConnection() == 0) {
                    m_Port.ClosePort();
                    WaitError(IDS_NOT_ANSWERING);
                    return 0;
                }
                found = preferred;
            }
        }
        // Replaces the 0 or 1 in the profile, so the next connection opens at this rate directly.
        if (m_pConfig)
            m_pConfig->StoreActiveBaud(found);
        GnssServices::Get().SaveSettings();
        result = 1;
        return 1;
    }
    WaitError(IDS_NOT_ANSWERING);
    return 0;
}

// ---- Position commit ---------------------------------------------------------

void G2Base::CommitPosition(int newFix, int newState)
{
    // Without the lock this epoch is dropped: the snapshot stays as it was and the manager is not
    // told.
    if (!LockData())
        return;
    // The old position is set aside because the copy below overwrites the whole snapshot. Without
    // a new fix it is put back, so that a change of state does not pass off a half-filled working
    // position as a fix. With one, it supplies the last speed and course.
    G2DataPosition saved;
    G2DataPosition::Copy(saved, m_Snapshot.m_Position, 0);
    m_Snapshot.CopyFrom(m_WorkingData);
    G2DataPosition& pos = m_Snapshot.m_Position;
    if (newFix == 0) {
        G2DataPosition::Copy(pos, saved, 1);
    } else {
        CVLBaseApp* app = GetVLBaseApp();
        const auto profile = Profile();
        const int kind = app ? app->GetInstrumentType() : profile->Mode;
        if (kind == KIND_ROVER && profile->Tilt.Enable == 1) {
            // In the tilt offset mode the limit flag is cleared and the position stays the
            // measured one; the compensation below is left out.
            const int mode = GnssServices::Get().GetMeasureMode();
            if (mode == MODE_TILT_OFFSET)
                pos.m_TiltExceeded = 0;
            if (profile->Tilt.TiltCompensated == 1 && mode != MODE_TILT_OFFSET) {
                // In tilt mode 1 the compensated position is computed here. In other modes
                // m_CompensatedValid tells whether the working data already brought one.
                if (pos.m_TiltMode == 1)
                    pos.ComputeCompensatedPosition();
                if (pos.m_CompensatedValid == 1) {
                    // Replaces the measured position before the grid conversion, so that grid
                    // values, speed and screens refer to the compensated point. Deviations follow
                    // just when they are valid; otherwise the measured ones stay.
                    pos.m_Position.m_Latitude = pos.m_Compensated.m_Latitude;
                    pos.m_Position.m_Longitude = pos.m_Compensated.m_Longitude;
                    pos.m_Position.m_Height = pos.m_Compensated.m_Height;
                    if (pos.m_CompensatedDeviationsValid == 1) {
                        pos.m_Position.m_SigmaLatitude = pos.m_Compensated.m_SigmaLatitude;
                        pos.m_Position.m_SigmaLongitude = pos.m_Compensated.m_SigmaLongitude;
                        pos.m_Position.m_SigmaHeight = pos.m_Compensated.m_SigmaHeight;
                    }
                    // A compensated position serves one commit only.
                    m_WorkingData.m_Position.m_CompensatedValid = 0;
                }
            }
        } else {
            // For other instruments, or with tilt switched off, the values are cleared so that no
            // reader of the snapshot takes them for a valid tilt.
            pos.m_TiltValid = 0;
            pos.m_TiltAngleX = 0.0;
            pos.m_TiltAngleY = 0.0;
            pos.m_Azimuth = 0.0;
            pos.m_AzimuthValid = 0;
            pos.m_CompensatedValid = 0;
            pos.m_SensorErrors = 0;
        }

        // Grid: the converter, the project's unit, the localisation.
        double north = 0.0, east = 0.0, elev = 0.0;
        G2* manager = G2::GetActive();
        // Three steps in a fixed order: geodetic to grid, then to the project's unit, then the
        // localisation, which works on project coordinates. Without a manager the zeros pass
        // through the same steps, so readers must check m_Status before using the coordinates.
        pos.m_Grid.m_Status = manager ? manager->GetPosition()->GeodeticToGrid(pos.m_Position.m_Latitude,
                                                                              pos.m_Position.m_Longitude,
                                                                              pos.m_Position.m_Height, &north,
                                                                              &east, &elev)
                                      : G2_GRID_NOT_CONVERTED;
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        if (util) {
            north = util->ConvertLength(north, 1, 0);
            east = util->ConvertLength(east, 1, 0);
            elev = util->ConvertLength(elev, 1, 0);
        }
        // Takes east before north, whereas the converter gives north first; swapping the two here
        // would mirror the points.
        if (CTransform* transform = app ? app->GetTransform() : nullptr)
            transform->TransformGrid(east, north, elev, nullptr, nullptr);
        pos.m_Grid.m_X = east;
        pos.m_Grid.m_Y = north;
        pos.m_Grid.m_Z = elev;
        // X is east and so takes the longitude's deviation, Y the latitude's. They are copied as
        // they are, without the unit conversion the coordinates went through.
        pos.m_Grid.m_SigmaX = pos.m_Position.m_SigmaLongitude;
        pos.m_Grid.m_SigmaY = pos.m_Position.m_SigmaLatitude;
        pos.m_Grid.m_SigmaZ = pos.m_Position.m_SigmaHeight;

        // Speed and course from the previous fix when the receiver gave none.
        if (pos.m_SolutionType != G2_SOLUTION_NONE && pos.m_Speed == -99.0 && pos.m_Course == -99.0) {
            const DWORD now = m_pClock->Now();
            Pnt current;
            // Converted back from the project's unit, so the speed does not depend on the unit the
            // project uses. Two fixes 1.5 apart and 500 ms between them give 1.5 / 0.5 = 3.0 per
            // second.
            current.x = util ? util->ConvertLength(pos.m_Grid.m_X, 0, 1) : pos.m_Grid.m_X;
            current.y = util ? util->ConvertLength(pos.m_Grid.m_Y, 0, 1) : pos.m_Grid.m_Y;
            current.z = util ? util->ConvertLength(pos.m_Grid.m_Z, 0, 1) : pos.m_Grid.m_Z;
            // The first fix has nothing to be compared with and gets speed and course 0.
            if (!m_HasPreviousFix) {
                pos.m_Speed = 0.0;
                pos.m_Course = 0.0;
            } else if (now == m_PreviousFixTick) {
                // Two fixes in one millisecond give no speed: the last stays.
                pos.m_Speed = saved.m_Speed;
                pos.m_Course = saved.m_Course;
            } else {
                const double seconds = static_cast<double>(now - m_PreviousFixTick) * 0.001;
                pos.m_Course = azm(m_PreviousFixPoint, current);
                pos.m_Speed = dist(m_PreviousFixPoint, current, 1) / seconds;
            }
            m_PreviousFixTick = now;
            m_PreviousFixPoint = current;
            m_HasPreviousFix = true;
        }
    }
    // Released before the manager is told, because what OnPosition calls may itself ask for the
    // data through GetCurrentData.
    m_DataLock.unlock();
    if (newFix == 1 || newState == 1)
        if (G2* manager = G2::GetActive())
            manager->OnPosition(m_Snapshot, newFix, newState);
}

int G2Base::GetCurrentData(G2Data& out)
{
    // When the lock is not to be had, `out` is left untouched, so the caller must test the result
    // before reading it.
    if (!LockData())
        return 0;
    out.CopyFrom(static_cast<const G2Data&>(m_Snapshot));
    m_DataLock.unlock();
    return 1;
}

// ---- Polling thread -----------------------------------------------------------

int G2Base::StartPollingThread(int intervalMs, int replyTimeoutSeconds)
{
    // There is one thread handle and one stop event, so a running poller is ended before they are
    // replaced. The stop event must exist before the thread starts, as PollMain reads it on entry.
    // A reply timeout of -1 means 2 s here, not the driver's default.
    StopPollingThread();
    m_PollIntervalMs = intervalMs;
    m_PollReplyTimeout = replyTimeoutSeconds == -1 ? 2 : replyTimeoutSeconds;
    m_hPollStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hPollThread = vl::thread::Start([this] { return PollMain(); }, vl::thread::kNormal);
    return 1;
}

int G2Base::StopPollingThread()
{
    // Every wait of the thread (the interval, the send mutex, the reply)
    // wakes on its stop event, so it is always joined.
    if (m_hPollThread)
        vl::links::StopAndJoin(m_hPollThread, m_hPollStop, 6000);
    // Closed after the join, since the thread waits on this event until it ends. With no poller
    // running the method simply returns 1.
    if (m_hPollStop)
        CloseHandle(m_hPollStop);
    m_hPollStop = nullptr;
    return 1;
}

int G2Base::SetPollingCommands(const void* const* commands, const int* lengths, int count)
{
    // The poller reads the tables without a lock, so it is stopped before they change. It is not
    // started again here: the caller has to call StartPollingThread afterwards.
    StopPollingThread();
    std::memset(m_PollCommands, 0, sizeof m_PollCommands);
    std::memset(m_PollLengths, 0, sizeof m_PollLengths);
    for (int i = 0; i < count && i < kPollSlots; ++i) {
        const int length = lengths ? lengths[i] : 0;
        // A command that is missing, empty or too long leaves its slot at length 0, which PollMain
        // skips; the others keep their places. Given three commands with a null second one, slots
        // 0 and 2 are sent. Commands beyond kPollSlots are ignored.
        if (!commands || !commands[i] || length <= 0 || length > kCommandSize)
            continue;
        std::memcpy(m_PollCommands[i], commands[i], static_cast<size_t>(length));
        m_PollLengths[i] = length;
    }
    return 1;
}

DWORD G2Base::PollMain()
{
    // From here on WaitOn, LockData, Pause and SendAndWait also wake on the polling's stop when
    // this thread calls them, which lets StopPollingThread join it in the middle of a command.
    tls_ExtraStop = m_hPollStop;
    for (;;) {
        HANDLE handles[2] = {m_hPollStop, m_hShutdown};
        // The interval comes before the commands and runs from the end of the previous round. With
        // 1000 ms and two commands that each go unanswered for 2 s, a round takes about 5 s.
        if (m_pClock->Wait(handles, 2, static_cast<DWORD>(m_PollIntervalMs)) != WAIT_TIMEOUT)
            break;
        for (int i = 0; i < kPollSlots; ++i) {
            if (m_PollLengths[i] == 0)
                continue;
            SendCommand(m_PollCommands[i], m_PollLengths[i], m_PollReplyTimeout, 1, 1000);
            // Leaves just the loop over the slots. The shutdown event stays set, so the wait at
            // the top of the outer loop then ends the thread.
            if (WaitForSingleObject(m_hShutdown, 0) == WAIT_OBJECT_0)
                break;
        }
    }
    tls_ExtraStop = nullptr;
    return 0;
}
