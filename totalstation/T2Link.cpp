// Connecting and disconnecting over every link kind, the receive thread that
// hands each frame to the model's reply reader, the 500 ms status thread,
// the wake sequence and the set-up after connecting.
//
// Disconnect never abandons a thread: it stops the status thread (its waits,
// and every reply wait of the sender, end on the driver's abort event), closes
// the ports (which joins their readers), stops and joins the receive thread,
// and only then deletes the ports it read from.
#include "T2.h"
#include "TargetCollection.h"

#include "BTDeviceCollection.h"
#include "GPSSerial.h"
#include "LinkClock.h"
#include "ProgressWnd.h"
#include "T2Host.h"
#include "WinThread.h"
#include "App.h"

#include <cerrno>
#include <cstring>

namespace {
// These ids go to the host's LoadText through Text() below, so each one must name a text the host
// can load.
constexpr unsigned kConnectTitle = 35515;
constexpr unsigned kErrorTitle = 35500;
constexpr unsigned kWakeText = 35400;
constexpr unsigned kSetupText = 35380;
constexpr unsigned kBluetoothText = 35516;
constexpr unsigned kDefaultSendText = 27613;
constexpr unsigned kNoReplyText = 35503;
constexpr unsigned kPortFailedText = 35501;
constexpr unsigned kNoModelText = 35502;
constexpr unsigned kRadioPrepareText = 15810;
constexpr unsigned kBluetoothUnreachableText = 16358;
constexpr unsigned kBluetoothFailedText = 34911;
constexpr unsigned kSecondPortText = 35363;
constexpr unsigned kSecondBluetoothText = 35364;
constexpr unsigned kSecondBluetoothFailedText = 35002;
constexpr unsigned kSecondPortFailedText = 34913;
constexpr unsigned kSecondWakeFailedText = 35007;
const wchar_t kNoCommunicationHelp[] = L"no_communication.htm";

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}

void Notice(const CString& text, LPCTSTR help = nullptr)
{
    GetT2Host()->ShowNotice(Text(kErrorTitle), text, help);
}

// No window counts as not cancelled, so the connecting steps can run without a progress window and
// still ask this after each stage.
bool Cancelled(CProgressWnd* progress)
{
    return progress && progress->Cancelled();
}

// The message pump runs right after the text is set, because the caller goes straight on to
// blocking work such as opening a port or waiting for a reply.
void SetProgressText(CProgressWnd* progress, unsigned id)
{
    if (!progress)
        return;
    progress->SetText(static_cast<LPCTSTR>(Text(id)));
    progress->PeekAndPump();
}

// The length is tested before the bytes are compared, so a short frame is not read past its end.
// "COM_INACTIVE" has 12 characters: a frame of 11 bytes gives false without a comparison. The text
// needs no closing zero.
bool StartsWith(const char* text, int length, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return length >= n && std::memcmp(text, prefix, static_cast<std::size_t>(n)) == 0;
}
} // namespace

// ---- Connect ---------------------------------------------------------------

int T2::Connect(CProgressWnd* progress, int owner)
{
    (void)owner;
    // A second connect without a disconnect fails before it touches the
    // working record or the link state of the connection that runs.
    if (m_hReceiveThread || m_hStop || m_hPortEvent || m_hSecondPortEvent || m_hStatusThread || m_hStatusStop)
        return 0;
    // From here until both links are open LinkUp stays 0, and HandleFrame uses that to ignore
    // inactivity notices that arrive while the instrument is still being woken.
    LinkUp = 0;
    ActivateRecord(0);
    // A new link may reach another instrument, or one switched off and on,
    // whose EDM mode and target are its own: the first measurement sends
    // them again.
    LastAppliedEdmMode = -1;
    // Clearing the applied target makes it differ from any real one, the same way -1 does for the
    // EDM mode above.
    AppliedTarget = {};
    // The observation pages hear of the model from the observation code
    // once it exists.
    CProfileBase* profile = GetActiveProfile();
    // No thread or port exists yet, so this exit returns directly and does not go through the
    // clean-up used further down.
    if (!profile || !profile->IsValid()) {
        Notice(Text(kNoModelText), kNoCommunicationHelp);
        return 0;
    }
    // The connected profile's foresight and backsight targets become the
    // current ones (the demo instrument keeps them in the driver), moved to
    // the instrument's target family where they do not belong to it.
    if (CTargetCollection* targets = GetTargetCollection()) {
        // Loading comes before validating, since the second call checks the indices the first one
        // has just put in place.
        targets->LoadIndices(GetProfile(), GetT2Host()->GetInstrumentMode() == 3 ? 1 : 0);
        targets->ValidateIndices(GetTargetFamily());
    }
    constexpr int kDemoMode = 3;
    // The demo instrument counts as connected without threads, events or ports. The handles tested
    // at the top therefore stay empty, and connecting again in demo mode is not refused.
    if (GetT2Host()->GetInstrumentMode() == kDemoMode) {
        LinkUp = 1;
        return 1;
    }
    // A window is made here when the caller brought none, and it is destroyed on both ways out. If
    // it cannot be created, progress stays null and the connection goes on without one, which
    // every helper used below allows for.
    std::unique_ptr<CProgressWnd> own;
    if (!progress) {
        own = std::make_unique<CProgressWnd>();
        if (own->Create(GetT2Host()->GetMainWindow(), static_cast<LPCTSTR>(Text(kConnectTitle)), FALSE, TRUE)) {
            own->SetRange(0, 4, 1);
            own->PeekAndPump();
            progress = own.get();
        } else {
            own.reset();
        }
    }
    // Every failure after StartThreads has to leave through here. Disconnect stops the threads and
    // closes the events; if they were left behind, the test at the top would refuse each later
    // attempt. A window created by Connect goes last, a window of the caller is just hidden.
    auto fail = [&](bool showNothing) {
        (void)showNothing;
        if (progress)
            progress->Hide();
        Disconnect(0);
        if (own)
            own->DestroyWindow();
        return 0;
    };

    // The threads and events come before the port is opened, so a frame that arrives at once
    // already has an event to signal and a reader to take it.
    StartThreads();
    GetPort()->TracePath = GetT2Host()->GetDataPath() + L"TraceTS.txt";

    CString error;
    bool cancelled = false;
    // OpenMainLink shows its own notice, so nothing more is shown here. The cancel button is asked
    // separately because the user may press it while the port opens successfully.
    if (!OpenMainLink(progress, &error, &cancelled) || Cancelled(progress))
        return fail(true);

    SetProgressText(progress, kWakeText);
    error.Empty();
    // A user who cancelled gets no notice. The progress window is hidden before the notice so that
    // the two do not lie over each other.
    if (!RunWake(0, progress, &error) || Cancelled(progress)) {
        if (!Cancelled(progress) && error != CString(kNoDisplayError)) {
            if (progress)
                progress->Hide();
            Notice(error.IsEmpty() ? Text(kNoReplyText) : error, kNoCommunicationHelp);
            SetProgressText(progress, kDefaultSendText);
        }
        return fail(true);
    }

    // This also returns 1 for a model or a setting that needs no second link, so the ordinary
    // single link passes straight through.
    if (!OpenSecondLink(progress) || Cancelled(progress))
        return fail(true);

    // The link counts as up once the main instrument has answered and the second port, if wanted,
    // is open. The set-up commands that follow already run on a connected link.
    LinkUp = 1;
    SetProgressText(progress, kSetupText);
    AfterConnectSetup(progress);
    if (SecondPort && SecondPort->IsOpen() && Model.SetupCommand2.Length > 0)
        SendCommandOnSecondPort(Model.SetupCommand2.Text, Model.SetupCommand2.Length, Model.CommandSeparator, 0,
                                progress, CString(), nullptr, 1, nullptr);
    GetT2Host()->InitMeasuringBar();
    if (Cancelled(progress))
        return fail(true);
    // Reading and writing back the instrument's settings at connect comes
    // with the settings operations.

    if (WantsStatusThread())
        StartStatusThread();
    // The status thread was started after the last set-up command, so its polling does not mix
    // with the set-up.
    if (progress)
        progress->Hide();
    if (own)
        own->DestroyWindow();
    return 1;
}

// A second call while the thread runs does nothing. The handle is cleared in StopThreads, and the
// thread can be started again after that.
void T2::StartStatusThread()
{
    if (m_hStatusThread)
        return;
    // This event resets itself when a wait takes it. One signal is enough, as StatusMain is the
    // one that waits on it and leaves its loop at once.
    m_hStatusStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hStatusThread = vl::thread::Start([this] { return StatusMain(); }, vl::thread::kNormal);
    if (Model.LockStatusCommand.Length != 0)
        Port->InactivityNotices = 1;
}

// All three events are manual-reset and start unsignalled. ReceiveMain clears the port events
// itself, and the stop event stays signalled until it is closed. They must exist before the thread
// starts, because the thread copies the handles once at its beginning.
void T2::StartThreads()
{
    m_hStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hPortEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hSecondPortEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    GetPort()->DataEvent = m_hPortEvent;
    GetSecondPort()->DataEvent = m_hSecondPortEvent;
    m_hReceiveThread = vl::thread::Start([this] { return ReceiveMain(); }, vl::thread::kNormal);
}

// The stored port number chooses the kind of link: -3 is the long-range radio, 0 a radio on a
// serial port, -1 Bluetooth, and any other value goes to OpenPort as it is. The switch prepares
// the carrier, then the framing and timing are set, and the port is opened last.
int T2::OpenMainLink(CProgressWnd* progress, CString* error, bool* cancelled)
{
    PortSettings* setting = GetActivePortSetting(0);
    if (!setting)
        return 0;
    CGPSSerial* port = GetPort();
    CRadio* radio = GetRadio();
    int comPort = setting->Port;
    int baud = setting->Baud;
    switch (setting->Port) {
    // The radio opens the line itself and hands over a handle, which the port then uses. A
    // negative handle counts as failure even when the radio reported success.
    case -3: {
        int handle = -1;
        CString radioError;
        if (!radio->OpenLongRangeLink(&handle, progress, &radioError) || handle < 0) {
            *cancelled = Cancelled(progress);
            if (!*cancelled && radioError != CString(kNoDisplayError))
                Notice(radioError);
            return 0;
        }
        port->SetComHandle(handle);
        break;
    }
    case 0:
        // This radio kind replaces both stored values: port 1 with an internal radio, port 6
        // otherwise, at 115200 baud. The other kinds keep the values of the setting.
        if (radio->GetLinkType() == CRadio::KindPs236) {
            comPort = GetT2Host()->HasInternalRadio() ? 1 : 6;
            baud = 115200;
        }
        if (!radio->Prepare()) {
            Notice(Text(kRadioPrepareText));
            return 0;
        }
        break;
    case -1: {
        SetProgressText(progress, kBluetoothText);
        // A search runs just when no address is stored. The device found is saved with the
        // settings, so the next connection goes to it directly. The search result belongs to this
        // code and is deleted after its data has been passed on; deleting null is harmless.
        if (setting->BluetoothAddress.IsEmpty()) {
            CBTDevice* found = nullptr;
            if (port->SearchBluetoothDevices(&found, 5, progress, GetT2Host()->GetMainWindow()) && found) {
                setting->SetBluetoothDevice(found, nullptr);
                GetT2Host()->SaveSettings();
            }
            delete found;
        }
        int socketError = 0;
        if (!port->ConnectBluetooth(setting->BluetoothAddress, setting->BluetoothPIN, &socketError)) {
            GetT2Host()->SetBluetoothReady(0);
            // The handheld's "host down" and "network unreachable".
            const bool unreachable = socketError == EHOSTDOWN || socketError == ENETUNREACH ||
                                     socketError == 10064 || socketError == 10051;
            Notice(Text(unreachable ? kBluetoothUnreachableText : kBluetoothFailedText));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    // Preparing a radio or a Bluetooth device can take long, so a cancel is honoured here before
    // the line is configured and opened.
    if (Cancelled(progress)) {
        *cancelled = true;
        return 0;
    }

    // Two models ask for the delayed reading, which is passed as the second argument of
    // SetFrameMode.
    const bool gsiReadDelay = Model.ModelId == 0x10002 || Model.ModelId == 0x80080004;
    port->SetFrameMode(Model.FrameMode, gsiReadDelay ? 1 : 0);
    port->ReadIntervalTimeout = static_cast<DWORD>(Model.ReadIntervalTimeout);
    port->PostWriteDelay = Model.PostWriteDelay;
    port->PostWriteDelayOn = 1;
    // The fourth character closes the string, so it ends correctly even when the model uses all
    // three terminators.
    char terminators[4] = {Model.ReplyTerminators[0], Model.ReplyTerminators[1], Model.ReplyTerminators[2], 0};
    port->SetTerminators(terminators);
    // The inactivity limit lies two seconds above the reply timeout: a timeout of 5 gives 7. A
    // reply that uses its whole time is then not taken for a silent link.
    port->InactivitySeconds = Model.ReplyTimeout + 2;
    // Notices stay off while the instrument is woken and set up; StartStatusThread turns them on
    // for models whose lock state is polled.
    port->InactivityNotices = 0;

    const unsigned module = GetT2Host()->GetIntegratedModuleModel();
    bool opened = false;
    // These two integrated modules are reached over TCP at the host's address and port, and the
    // serial values worked out above are not used for them.
    if (module == 0x10001 || module == 0x10080) {
        opened = port->ConnectTcp(GetT2Host()->GetIntegratedModulePort(),
                                  GetT2Host()->GetIntegratedModuleAddress(), 0);
    } else {
        opened = port->OpenPort(comPort, baud, setting->DataBits, setting->StopBits, setting->Parity, 0, 1, 0,
                                radio) == CGPSSerial::OPEN_OK;
    }
    if (!opened) {
        Notice(Text(kPortFailedText), kNoCommunicationHelp);
        return 0;
    }
    (void)error;
    return 1;
}

// A result of 1 means that Connect may go on, with or without a second port. A result of 0 comes
// after a notice and ends the whole connection.
int T2::OpenSecondLink(CProgressWnd* progress)
{
    if (Model.ModelId != 0x20001)
        return 1;
    PortSettings* first = GetActivePortSetting(0);
    PortSettings* second = GetActivePortSetting(1);
    if (!first || !second)
        return 1;
    // The second port is wanted when it is set and differs from the first: 1 and 2 open it, 1 and
    // 1 do not. Two Bluetooth links share the value -1 and are still two devices, hence the second
    // condition.
    const bool wanted = (second->Port != 0 && second->Port != first->Port) || (first->Port == -1 && second->Port == -1);
    if (!wanted)
        return 1;
    CGPSSerial* port = GetSecondPort();
    SetProgressText(progress, second->Port == -1 ? kSecondBluetoothText : kSecondPortText);
    if (second->Port == -1) {
        if (second->BluetoothAddress.IsEmpty()) {
            CBTDevice* found = nullptr;
            if (port->SearchBluetoothDevices(&found, 5, progress, GetT2Host()->GetMainWindow()) && found) {
                second->SetBluetoothDevice(found, nullptr);
                GetT2Host()->SaveSettings();
            }
            delete found;
        }
        int socketError = 0;
        if (!port->ConnectBluetooth(second->BluetoothAddress, second->BluetoothPIN, &socketError)) {
            Notice(Text(kSecondBluetoothFailedText));
            return 0;
        }
    }
    // The line values are changed on a copy, so the fixed values below do not find their way into
    // the stored settings.
    PortSettings line = *second;
    const int searchMode = m_WorkingProfile->GetSearch()->Mode;
    bool fixedLine = false;
    // Two search modes dictate the line whatever the user has set: 1024 gives 4800 baud and 4096
    // gives 9600, both with 8 data bits, 1 stop bit and parity 0. They also replace the model's
    // frame mode by 4 below.
    if (searchMode == 1024 || searchMode == 4096) {
        line.Baud = searchMode == 1024 ? 4800 : 9600;
        line.DataBits = 8;
        line.StopBits = 1;
        line.Parity = 0;
        fixedLine = true;
    }
    port->SetFrameMode(fixedLine ? 4 : Model.FrameMode, 0);
    port->PostWriteDelay = Model.PostWriteDelay;
    port->PostWriteDelayOn = 1;
    char terminators[4] = {Model.ReplyTerminators[0], Model.ReplyTerminators[1], Model.ReplyTerminators[2], 0};
    port->SetTerminators(terminators);
    port->InactivityNotices = 0;
    if (port->OpenPort(line.Port, line.Baud, line.DataBits, line.StopBits, line.Parity, 0, 1, 0, nullptr) !=
        CGPSSerial::OPEN_OK) {
        Notice(Text(kSecondPortFailedText));
        return 0;
    }
    CString error;
    // A second device that stays silent gives a notice and does not fail the connection, since the
    // main link already works.
    if (!RunWake(1, progress, &error))
        Notice(Text(kSecondWakeFailedText), kNoCommunicationHelp);
    return 1;
}

// The steps are a pause, a break pulse, the model's own preparation for the main port, and then
// the wake command until it is answered. Each step is skipped when the model leaves it empty, so a
// model without a wake command succeeds with no reply at all.
int T2::RunWake(int second, CProgressWnd* progress, CString* error)
{
    const int delay = second ? Model.WakeDelay2 : Model.WakeDelay;
    const int attempts = second ? Model.WakeAttempts2 : Model.WakeAttempts;
    const int pulse = second ? Model.WakePulse2 : Model.WakePulse;
    const CommandSlot& slot = second ? Model.WakeCommand2 : Model.WakeCommand;
    CGPSSerial* port = second ? SecondPort.get() : Port.get();
    if (delay > 0)
        Sleep(static_cast<DWORD>(delay) * 1000);
    // The pulse is given in whole seconds and holds the line in the break state. The half second
    // afterwards separates it from the first command.
    if (pulse > 0 && port) {
        port->SetBreak(1);
        Sleep(static_cast<DWORD>(pulse) * 1000);
        port->SetBreak(0);
        Sleep(500);
    }
    if (!second) {
        // The preparation belongs to the main instrument and is not repeated for the second port.
        // Any result but 1 ends the wake and is passed on unchanged.
        const int prepared = SetupForModel(progress);
        if (prepared != 1) {
            (void)error;
            return prepared;
        }
    }
    if (slot.Length <= 0)
        return 1;
    // At least one attempt is made, even when the model gives 0 or a negative number.
    int tries = attempts > 0 ? attempts : 1;
    int extra = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const int replied =
            second ? SendCommandOnSecondPort(slot.Text, slot.Length, Model.CommandSeparator, 0, nullptr, CString(),
                                             nullptr, 1, nullptr)
                   : SendCommand(slot.Text, slot.Length, Model.CommandSeparator, 0, nullptr, CString(), nullptr, 1,
                                 nullptr);
        // Status 2 with code 13 means the instrument answered but is not ready. Such an answer
        // adds an attempt, at most three times: with 2 attempts and nothing but busy answers the
        // command is sent 5 times before the wake fails.
        const bool busy = replied && Status.ReplyStatus.load() == 2 && Status.ReplyCode.load() == 13;
        if (replied && !busy)
            return 1;
        if (busy && extra < 3) {
            ++extra;
            ++tries;
        }
        // SendCommand gets no window here, so the progress bar and the cancel button are served
        // between the attempts.
        if (progress) {
            progress->StepIt();
            progress->PeekAndPump();
            if (progress->Cancelled())
                return 0;
        }
    }
    return 0;
}

// The results of these commands are not tested: an instrument that refuses one of them stays
// connected. The set-up command goes first because its answer may refine the model, and the later
// commands are taken from the model as it then is.
void T2::AfterConnectSetup(CProgressWnd* progress)
{
    SendSlot(Model.SetupCommand, 0, progress);
    // The instrument's name (from the wake or set-up answers) may name a
    // more precise model of its make.
    RefineModelFromName();
    if (m_WorkingProfile->IsValid()) {
        // A tracking EDM mode on an oriented station starts continuous
        // measuring with the measuring operations; otherwise single mode.
        SendSlot(Model.SingleModeCommand, 0, progress);
        MeasureModeState = 0;
    }
    SendSlot(Model.AtrOffCommand, 0, progress);
    // A mode counts as present when it has a command; an empty table entry marked reflectorless
    // does not.
    bool reflectorless = false;
    for (const EdmModeEntry& entry : Model.EdmModes)
        if (entry.Command.Length != 0 && entry.IsReflectorless == 1)
            reflectorless = true;
    // The pointer is left alone on this one model when it has a reflectorless mode, and
    // LaserPointerOn then keeps its value.
    if (Model.ModelId != 0x2000002 || !reflectorless) {
        SendSlot(Model.LaserPointerOffCommand, 0, progress);
        LaserPointerOn = 0;
    }
    SendSlot(Model.GuideLightCommand0, 0, progress);
    GuideLightOn = 0;
}

// The lengths are compared with 0 and not with 1, because -1 marks data that the instrument sends
// by itself and that also needs following.
bool T2::WantsStatusThread()
{
    // Auto-location joins this test once it is built.
    // An attached scan driver's scans are followed by polling their progress.
    return Model.LockStatusCommand.Length != 0 || Model.LevelReadCommand.Length != 0 ||
           Model.TrackPollCommand.Length != 0 || Model.IsRobotic == 1 || GetScanDriver() != nullptr;
}

int T2::Reconnect(CProgressWnd* progress, LPCTSTR text)
{
    if (progress && text)
        progress->SetText(text);
    // Disconnecting must come first: Connect refuses to run while the handles of the old
    // connection exist. The 1 keeps the wait cursor away.
    Disconnect(1);
    return Connect(progress, 0);
}

// ---- Disconnect --------------------------------------------------------------

void T2::Disconnect(int quiet)
{
    // The closing commands need an open port and a running receive thread to get their replies, so
    // they are sent before StopThreads. This may also run on a connection that was opened halfway,
    // which is why both ports are tested first.
    T2Host* host = GetT2Host();
    host->HideObservationToolbar();
    host->NotifyMeasuringBar();
    if (Port && Port->IsOpen() && Model.CloseCommand.Length > 0)
        SendSlot(Model.CloseCommand);
    if (SecondPort && SecondPort->IsOpen() && Model.CloseCommand2.Length > 0)
        SendCommandOnSecondPort(Model.CloseCommand2.Text, Model.CloseCommand2.Length, Model.CommandSeparator, 0,
                                nullptr, CString(), nullptr, 1, nullptr);
    {
        // The pointer keeps the wait cursor alive until the threads have stopped, and a quiet
        // disconnect leaves it empty.
        std::unique_ptr<CWaitCursor> wait;
        if (quiet == 0)
            wait = std::make_unique<CWaitCursor>();
        StopThreads(quiet);
    }
    AppliedTarget = {};
    // LinkUp is cleared after the threads have been joined. Earlier, a late frame in HandleFrame
    // could still set it back to 1.
    LinkUp = 0;
    LockState = 0;
    StopMotionAfterLinkLoss();
}

// This waits without limit for both threads, so it must not be called from either of them. Each
// handle is tested before use, so a call with nothing running passes through.
void T2::StopThreads(int quiet)
{
    (void)quiet;
    // Every wait of a sender ends now, so the status thread ends promptly.
    SetEvent(m_hAbort);
    // The status thread goes first because it sends through the ports closed below. Its priority
    // is raised so that it reaches its stop event quickly.
    if (m_hStatusThread) {
        vl::thread::SetLevel(m_hStatusThread, vl::thread::kHighest);
        SetEvent(m_hStatusStop);
        WaitForSingleObject(m_hStatusThread, INFINITE);
        CloseHandle(m_hStatusThread);
        m_hStatusThread = nullptr;
        m_StatusThreadId = std::thread::id{};
    }
    m_RadioLongRange->Close();
    m_RadioCtr16->Close();
    m_RadioPs236->Close();
    for (CGPSSerial* port : {Port.get(), SecondPort.get()}) {
        if (!port)
            continue;
        port->ClosePort();
        port->DisconnectBluetooth();
    }
    if (m_hReceiveThread) {
        vl::thread::SetLevel(m_hReceiveThread, vl::thread::kHighest);
        SetEvent(m_hStop);
        WaitForSingleObject(m_hReceiveThread, INFINITE);
        CloseHandle(m_hReceiveThread);
        m_hReceiveThread = nullptr;
    }
    {
        // A sender still inside its reply wait (a measurement on another
        // thread) has seen the abort; the ports go only once it has left.
        std::lock_guard<vl::sync::TimedMutex> lock(m_SendMutex);
        Port.reset();
        SecondPort.reset();
    }
    // The events are closed last, when no thread waits on them and the ports that held them are
    // gone. Setting them to null is what lets Connect run again.
    for (HANDLE* handle : {&m_hStop, &m_hPortEvent, &m_hSecondPortEvent, &m_hStatusStop}) {
        if (*handle)
            CloseHandle(*handle);
        *handle = nullptr;
    }
    // Both events outlive the connection. An abort left signalled would end the reply waits of the
    // next connection at once, and a response left over could pass for its first reply.
    ResetEvent(m_hResponse);
    ResetEvent(m_hAbort);
}

// ---- Threads -------------------------------------------------------------------

DWORD T2::ReceiveMain()
{
    // When several events are signalled the wait returns the lowest index, so the main port is
    // served before the second one and the stop event comes last. Any result other than the two
    // ports, a failed wait included, ends the thread.
    const HANDLE handles[3] = {m_hPortEvent, m_hSecondPortEvent, m_hStop};
    // This remembers over all frames that a working link was lost. It tells a link that came back
    // from one that Connect has not finished yet.
    bool lostSeen = false;
    char frame[CGPSSerial::kFrameSize + 1];
    for (;;) {
        const DWORD got = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        if (got != WAIT_OBJECT_0 && got != WAIT_OBJECT_0 + 1)
            break;
        const int fromSecond = got == WAIT_OBJECT_0 + 1 ? 1 : 0;
        // The event is cleared before the frame is read. A frame that arrives during the read
        // signals it again; clearing afterwards would wipe out that signal and leave the frame
        // lying.
        ResetEvent(handles[fromSecond]);
        CGPSSerial* port = fromSecond ? SecondPort.get() : Port.get();
        int length = 0;
        if (!port || !port->ReadFrame(frame, sizeof frame, &length) || length <= 0)
            continue;
        HandleFrame(frame, length, fromSecond, &lostSeen);
    }
    return 0;
}

// Runs on the receive thread. An inactivity notice arrives as a frame of its own and ends here;
// anything else goes to Dispatch, and a result of 1 releases the sender waiting on the response
// event.
void T2::HandleFrame(char* frame, int length, int fromSecondPort, bool* lostSeen)
{
    T2Host* host = GetT2Host();
    if (StartsWith(frame, length, "COM_INACTIVE")) {
        if (LinkUp.load() == 0)
            return;
        // On these two models silence during continuous measuring means that the measuring has
        // stopped, and is not taken for a lost link.
        if ((Model.ModelId == 0x40001 || Model.ModelId == 0x40002) && MeasureModeState.load() == 1) {
            // Back to single measuring; the link stays up.
            MeasureModeState = 0;
            MapTrackingPending = 1;
            return;
        }
        LinkUp = 0;
        LockState = 0;
        StopMotionAfterLinkLoss();
        *lostSeen = true;
        ++m_LinkLosses;
        host->NotifyMeasuringBar();
        return;
    }
    // Any real frame after a loss shows that the instrument is back. Without a loss before it,
    // LinkUp stays 0, so replies during the wake do not announce the link too early.
    if (LinkUp.load() == 0 && *lostSeen) {
        LinkUp = 1;
        *lostSeen = false;
        host->NotifyMeasuringBar();
    }
    if (Dispatch(frame, length, fromSecondPort) == 1) {
        SetEvent(m_hResponse);
        host->NotifyMeasuringBar();
    }
}

// The first pass starts at once, as the wait begins at 0. Later waits fill up the interval: a pass
// of 180 ms out of 500 waits 320, and one of 700 waits 0. Even a wait of 0 still looks at the stop
// event.
DWORD T2::StatusMain()
{
    m_StatusThreadId = std::this_thread::get_id();
    DWORD wait = 0;
    for (;;) {
        if (m_pClock->WaitOne(m_hStatusStop, wait) != WAIT_TIMEOUT)
            break;
        const DWORD start = m_pClock->Now();
        // Pausing skips the work but not the loop, so the thread can still be stopped and its
        // passes go on counting.
        if (StatusPaused.load() == 0)
            StatusStep();
        ++m_StatusPasses;
        const DWORD took = m_pClock->Now() - start;
        wait = took >= kStatusIntervalMs ? 0 : kStatusIntervalMs - took;
    }
    return 0;
}

bool T2::StatusScanStep()
{
    // While a scan runs its progress is all the status thread asks.
    T2ScanLink* scan = GetScanDriver();
    if (!scan || !scan->IsScanning())
        return false;
    scan->PollProgress(*this);
    return true;
}

// Each pass does one kind of work: the first of the level, rotator and scan steps that reports
// true ends it. With auto-location on, the lock is polled while it is not busy, and neither
// tracking nor jogging is served.
void T2::StatusStep()
{
    if (StatusLevelStep())
        return;
    if (StatusRotatorStep())
        return;
    if (StatusScanStep())
        return;
    if (AutoLocationEnabled) {
        if (!AutoLocationBusy.load())
            PollLockStatus();
        return;
    }
    PollLockStatus();
    // The tracking point while the instrument measures continuously, else
    // the continuous reading handed to the observation windows.
    if (Model.TrackMeasureCommand.Length != 0 && MeasureModeState.load() == 1)
        PollTrackMeasure();
    else
        PollTrackingData();
    StatusJogStep();
}
