// What the text-family readers share: the choice of reader by model id, the
// process-wide words they keep, the bounded copy of the awaited command, the
// tracking copy with the reading's tick and the rangefinders' "T2_Message".
#include "T2.h"

#include "T2FamilyWords.h"
#include "Wnd.h"

#include <chrono>
#include <cstring>
#include <mutex>

namespace t2words {
std::atomic<int> RoboticDistanceUnit{0};
std::atomic<int> CtDistanceUnit{0};
std::atomic<int> TiltOutOfRange{0};

namespace {
// One mutex guards the three texts below. It isn't recursive, so Get, CopyOut and Put must not be
// called while it is held.
std::mutex& TextLock()
{
    static std::mutex lock;
    return lock;
}
// Taking the reference needs no lock, but the text behind it may be read or written only under
// TextLock. Being a local static, it is built on first use, whatever the order of static
// initialisation.
CString& RoboticBattery()
{
    static CString text;
    return text;
}
CString& BasicModel()
{
    static CString text;
    return text;
}
CString& BasicVersion()
{
    static CString text;
    return text;
}
// Returns a copy made before the lock is released, so callers never hold a reference to a text
// another thread may be changing.
CString Get(CString& text)
{
    std::lock_guard<std::mutex> lock(TextLock());
    return text;
}
// Copies into *target in the room it already has.
void CopyOut(CString* target, const CString& text)
{
    std::lock_guard<std::mutex> lock(TextLock());
    *target = text;
}
void Put(CString& target, const CString& text)
{
    std::lock_guard<std::mutex> lock(TextLock());
    target = text;
}
} // namespace

// -1 stands for no percentage yet, so a first report of 0 still counts as a change and gets its
// text.
std::atomic<int> RoboticBatteryPercent{-1};

CString RoboticBatteryText() { return Get(RoboticBattery()); }
void CopyRoboticBatteryText(CString* text) { CopyOut(text, RoboticBattery()); }
void SetRoboticBattery(int percent)
{
    // exchange stores the new value and returns the old one in a single step. A repeated
    // percentage ends here, without taking the lock or formatting the text again.
    if (RoboticBatteryPercent.exchange(percent) == percent)
        return;
    std::lock_guard<std::mutex> lock(TextLock());
    RoboticBattery().Format(L"Battery: %d%%", percent);
}
CString BasicModelText() { return Get(BasicModel()); }
void SetBasicModelText(const CString& text) { Put(BasicModel(), text); }
CString BasicVersionText() { return Get(BasicVersion()); }
void SetBasicVersionText(const CString& text) { Put(BasicVersion(), text); }
void CopyBasicModelText(CString* text) { CopyOut(text, BasicModel()); }
void CopyBasicVersionText(CString* text) { CopyOut(text, BasicVersion()); }

// The percentage must go back to -1 along with the emptied text. Were it left at 80, the next
// SetRoboticBattery(80) would return early and the text would stay empty.
void ResetForTest()
{
    RoboticDistanceUnit = 0;
    CtDistanceUnit = 0;
    TiltOutOfRange = 0;
    RoboticBatteryPercent = -1;
    Put(RoboticBattery(), CString());
    SetBasicModelText(CString());
    SetBasicVersionText(CString());
}
} // namespace t2words

// Waits at most 500 ms for the tracking lock, then gives up and leaves the previous tracking
// values in place. With fresh at 0 the values are still copied, but TrackFresh keeps its state and
// isn't cleared.
void T2::CopyToTrackWithTick(int fresh)
{
    // defer_lock leaves the mutex unlocked at first; without it the constructor would wait with no
    // time limit.
    std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(500)))
        return;
    // Angles, slope and tick are copied under one lock, so code holding m_TrackMutex sees values
    // and tick that were copied together.
    Status.TrackHz = Status.ReadingHz;
    Status.TrackV = Status.ReadingV;
    Status.TrackSlope = Status.ReadingSlope;
    Status.TrackReadingTick = ReadingTick;
    if (fresh)
        Status.TrackFresh = 1;
}

void T2::PostLaserReading(int what)
{
    // The system returns the same message number for the same string, so asking once is enough,
    // and a receiver registering "T2_Message" gets the matching number.
    static const UINT message = RegisterWindowMessage(L"T2_Message");
    // PostMessage only queues the message, so the lock isn't held while the window handles it.
    // With no window set, nothing is sent.
    std::lock_guard<std::mutex> lock(m_LaserWindowLock);
    if (HWND window = LaserReadingWindow.load())
        PostMessage(window, message, static_cast<WPARAM>(what), 0);
}

// *handled tells a reader's own result of 0 from a model that no reader here takes: only the
// default case sets it to false. handled must not be null.
int T2::DispatchTextFamilies(char* reply, int length, int port, bool* handled)
{
    *handled = true;
    // Ids are compared whole, not by bit groups, and near neighbours can differ: 0x01000001,
    // 0x01000002, 0x01000004 and 0x01000010 go to four different readers. A new id needs its own
    // case label.
    switch (Model.ModelId) {
    case 0x00040001: case 0x00040002:
        return ParseBrundelRoboticReply(reply, length, port);
    case 0x00040004: case 0x00040010: case 0x00040020: case 0x00020010: case 0x00020020: case 0x80000001:
    case 0x04000004: case 0x80200001: case 0x40000001: case 0x40000004: case 0x80020001:
        return ParseBrundelReply(reply, length, port);
    case 0x00040008: case 0x01000001:
        return ParseStreamReply(reply, length, port);
    case 0x80040001:
        return ParseStreamReplyMetric(reply, length, port);
    case 0x00100004: case 0x00100008: case 0x80010002: case 0x04000001: case 0x04000008: case 0x04000020:
    case 0x40000002: case 0x40000008: case 0x80020002: case 0x80040002:
        return ParseWistromReply(reply, length, port);
    case 0x00100001: case 0x80010001:
        return ParseWistromBasicReply(reply, length, port);
    case 0x00400001: case 0x00400002: case 0x80090001:
        return ParseCtReply(reply, length, port);
    case 0x00800001:
        return ParseKReply(reply, length, port);
    case 0x10000004:
        return ParseKestrinTextReply(reply, length, port);
    case 0x01000002:
        return ParseRangefinderReply(reply, length, port);
    case 0x01000004: case 0x01000008:
        return ParseRangefinderIdReply(reply, length, port);
    case 0x01000010:
        return ParseAngleEncoderReply(reply, length, port);
    case 0x20000002:
        return ParseLaserDeviceReply(reply, length, port);
    default:
        *handled = false;
        return 0;
    }
}
