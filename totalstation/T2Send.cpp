// The command sender and the reply loop: one command at a time under the
// send lock, split into parts at the model's separator, each part written,
// remembered as the awaited command and answered through the receive
// thread's reader before the next; and the choice of reader by model.
#include "T2.h"

#include "GPSSerial.h"
#include "LinkClock.h"
#include "ProgressWnd.h"
#include "T2Host.h"
#include "WinSync.h"

#include <cctype>
#include <chrono>
#include <cstring>

namespace {
constexpr unsigned kDefaultProgressText = 27613;
constexpr DWORD kSendLockMs = 2000;
} // namespace

std::string T2::GetLastCommand() const
{
    std::lock_guard<std::mutex> lock(m_LastCommandLock);
    return LastCommand;
}

void T2::SetLastCommand(const char* text, int length)
{
    std::lock_guard<std::mutex> lock(m_LastCommandLock);
    if (text && length > 0)
        LastCommand.assign(text, static_cast<std::size_t>(length));
    else
        LastCommand.clear();
}

void T2::AbortSending()
{
    SetEvent(m_hAbort);
}

DWORD T2::WaitResponse(DWORD ms)
{
    const HANDLE handles[2] = {m_hResponse, m_hAbort};
    return m_pClock->Wait(handles, 2, ms);
}

void T2::Sleep(DWORD ms)
{
    m_pClock->SleepUnlessStopped(ms, m_hAbort);
}

int T2::SendCommand(const char* command, int length, char separator, int waitSeconds, CProgressWnd* progress,
                    const CString& progressText, int* cancelled, int write, int* timedOut)
{
    return SendOnPort(0, command, length, separator, waitSeconds, progress, progressText, cancelled, write, timedOut);
}

int T2::SendCommandOnSecondPort(const char* command, int length, char separator, int waitSeconds,
                                CProgressWnd* progress, const CString& progressText, int* cancelled, int write,
                                int* timedOut)
{
    return SendOnPort(1, command, length, separator, waitSeconds, progress, progressText, cancelled, write, timedOut);
}

int T2::SendOnPort(int port, const char* command, int length, char separator, int waitSeconds, CProgressWnd* progress,
                   const CString& progressText, int* cancelled, int write, int* timedOut)
{
    CString previousText;
    if (progress) {
        previousText = progress->GetText();
        const CString text = progressText.IsEmpty() ? GetT2Host()->LoadText(kDefaultProgressText) : progressText;
        progress->SetText(static_cast<LPCTSTR>(text));
    }
    const int attempts = Model.SendAttempts > 0 ? Model.SendAttempts : 1;
    int replied = 0;
    for (int attempt = 0; attempt < attempts && !replied; ++attempt) {
        if (WaitForSingleObject(m_hAbort, 0) == WAIT_OBJECT_0)
            break;   // the driver is disconnecting
        // A sender that cannot have the line within 2 s uses up the attempt.
        // The status thread's polls wait for no one: while another sender
        // waits for the line, a poll is left out.
        std::unique_lock<vl::sync::TimedMutex> lock(m_SendMutex, std::defer_lock);
        if (std::this_thread::get_id() == m_StatusThreadId.load()) {
            if (m_ForegroundWaiting.load() > 0 || !lock.try_lock())
                break;
        } else {
            ++m_ForegroundWaiting;
            const bool got = lock.try_lock_for(std::chrono::milliseconds(kSendLockMs));
            --m_ForegroundWaiting;
            if (!got)
                continue;
        }
        // Nothing to write to (never connected, or disconnected while this
        // sender waited for the line): no reply can come.
        CGPSSerial* target = port == 0 ? Port.get() : SecondPort.get();
        if (!target || !target->IsOpen())
            break;
        struct LineHeld {
            std::atomic<std::thread::id>& holder;
            explicit LineHeld(std::atomic<std::thread::id>& h) : holder(h) { holder = std::this_thread::get_id(); }
            ~LineHeld() { holder = std::thread::id{}; }
        } held(m_LineHolder);
        replied = SendCommandPart(command, length, separator, waitSeconds, progress, cancelled, write, port, timedOut);
        if (cancelled && *cancelled)
            break;
    }
    if (progress)
        progress->SetText(static_cast<LPCTSTR>(previousText));
    return replied;
}

int T2::SendSlot(const CommandSlot& slot, int waitSeconds, CProgressWnd* progress)
{
    if (slot.Length <= 0)
        return 0;
    return SendCommand(slot.Text, slot.Length, Model.CommandSeparator, waitSeconds, progress, CString(), nullptr, 1,
                       nullptr);
}

int T2::SendCommandPart(const char* command, int length, char separator, int waitSeconds, CProgressWnd* progress,
                        int* cancelled, int write, int port, int* timedOut)
{
    if (timedOut)
        *timedOut = 0;
    if (!command || length <= 0)
        return 0;
    const int wait = waitSeconds > 0 ? waitSeconds : (Model.ReplyTimeout > 0 ? Model.ReplyTimeout : 1);
    CGPSSerial* mainPort = Port.get();
    int savedInactivity = 0;
    const bool quietLink = mainPort && wait > Model.ReplyTimeout;
    if (quietLink) {
        savedInactivity = mainPort->InactivitySeconds.load();
        mainPort->InactivitySeconds = 0;
    }

    // The parts: every text ended by the separator; a text without
    // separators (or a single byte) is one part of the given length.
    std::vector<std::string> parts;
    if (separator != 0 && length != 1) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) {
            if (command[i] == separator) {
                parts.emplace_back(command + start, i - start + 1);
                start = i + 1;
            }
        }
    } else {
        parts.emplace_back(command, static_cast<std::size_t>(length));
    }

    CGPSSerial* target = port == 0 ? Port.get() : port == 1 ? SecondPort.get() : nullptr;
    auto writePart = [&](const std::string& part) {
        if (target)
            target->WritePort(part.data(), static_cast<int>(part.size()));
    };

    int result = 0;
    bool stop = false;
    for (std::size_t index = 0; index < parts.size() && !stop; ++index) {
        const std::string& part = parts[index];
        SetLastCommand(part.data(), static_cast<int>(part.size()));
        ResetEvent(m_hResponse);
        if (Model.PauseMarker != 0 && part[0] == Model.PauseMarker)
            Sleep(static_cast<DWORD>(Model.PauseMs > 0 ? Model.PauseMs : 0));
        else if (write == 1)
            writePart(part);
        if (part.size() > 3 && part.compare(0, 3, "*ST") == 0 && std::isdigit(static_cast<unsigned char>(part[3])))
            StateDigit = part[3] - '0';

        if (!progress) {
            const DWORD got = WaitResponse(static_cast<DWORD>(wait) * 1000);
            if (got == WAIT_OBJECT_0) {
                if (index == 0)
                    result = 1;
            } else {
                if (timedOut)
                    *timedOut = 1;
                if (got != WAIT_TIMEOUT)
                    stop = true;   // the driver is disconnecting
            }
        } else {
            progress->PeekAndPump();
            const bool resendEverySecond = Model.DistanceResend == 1 && Model.DistanceCommand.Length > 0 &&
                                           part == std::string(Model.DistanceCommand.Text,
                                                               static_cast<std::size_t>(Model.DistanceCommand.Length));
            const bool resendEveryOther =
                (Model.SearchResend == 1 && Model.SearchCommand.Length > 0 &&
                 part == std::string(Model.SearchCommand.Text, static_cast<std::size_t>(Model.SearchCommand.Length))) ||
                (Model.TurnResend == 1 && Model.TurnCommand.Length > 0 &&
                 part == std::string(Model.TurnCommand.Text, static_cast<std::size_t>(Model.TurnCommand.Length)));
            bool replied = false;
            for (int second = 1; second <= wait; ++second) {
                const DWORD got = WaitResponse(1000);
                if (progress->Cancelled()) {
                    if (cancelled)
                        *cancelled = 1;
                    stop = true;
                    break;
                }
                if (got == WAIT_OBJECT_0) {
                    replied = true;
                    result = 1;
                    break;
                }
                if (got != WAIT_TIMEOUT) {
                    stop = true;
                    break;
                }
                if (write == 1 && second < wait && (resendEverySecond || (resendEveryOther && second % 2 == 0)))
                    writePart(part);
                progress->StepIt();
                progress->PeekAndPump();
            }
            if (!replied && !stop && timedOut)
                *timedOut = 1;
        }
        SetLastCommand(nullptr, 0);
    }
    if (quietLink)
        mainPort->InactivitySeconds = savedInactivity;
    return result;
}

int T2::Dispatch(char* reply, int length, int fromSecondPort)
{
    bool textFamily = false;
    const int textResult = DispatchTextFamilies(reply, length, fromSecondPort, &textFamily);
    if (textFamily)
        return textResult;
    switch (Model.ModelId) {
    case 0x00010001: case 0x00010008: case 0x00010010: case 0x00010020: case 0x00010040:
    case 0x00010080: case 0x00010100: case 0x00010200:
    case 0x10000001: case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return ParseGeoComReply(reply, length, fromSecondPort);
    case 0x00010002: case 0x80080004:
        return ParseGsiOnlineReply(reply, length, fromSecondPort);
    case 0x00010004:
        return ParseGsi8Reply(reply, length, fromSecondPort);
    case 0x00020001: case 0x00020008:
        return ParseMarveskRoboticReply(reply, length, fromSecondPort);
    case 0x00020002: case 0x00020004: case 0x04000002: case 0x08000001:
        return ParseMarveskReply(reply, length, fromSecondPort);
    case 0x02000001: case 0x80080001: case 0x80080002: case 0x80000002: case 0x10000010: case 0x80090002:
    case 0x80100001:
        return ParseCodeReply(reply, length, fromSecondPort);
    case 0x02000002:
        return ParseCodeReplyNew(reply, length, fromSecondPort);
    default:
        // The readers of the other protocol families come with their own
        // replies; until then their frames complete no command, and the
        // manual record, no model and the 3D laser devices have no reader.
        return 0;
    }
}
