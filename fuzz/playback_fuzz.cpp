// Recorded NMEA files played back through a port. The input is written as the
// recording; the playback runs on a fast clock for a moment, with an owner
// taking every frame, and the port is closed.
//
// Promises checked: every frame delivered is a line of the recording (without
// its line end, zero bytes kept, cut at 1999 bytes); closing the port ends the playback thread within its bound.
#include "FuzzSupport.h"

#include "GPSSerial.h"
#include "LinkClock.h"
#include "WinSync.h"
#include "WinThread.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string>

namespace {

std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        // Every byte is kept, zero bytes too; a line keeps its first 1999
        // bytes (a frame).
        std::string line = text.substr(from, std::min<std::size_t>(end - from, 1999));
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.insert(line);
        from = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    vl::fuzz::WriteDeviceFile(L"\\playback.nmea", text);
    static vl::links::ScaledClock clock(100000);
    CGPSSerial port;
    port.SetClock(&clock);
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    port.DataEvent = event;
    const std::set<std::string> lines = Lines(text);
    std::atomic<bool> bad{false};
    HANDLE owner = vl::thread::Start([&] {
        const HANDLE waits[2] = {event, stop};
        char frame[CGPSSerial::kFrameSize + 1];
        while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
            int length = 0;
            // An empty read is no frame: on a loaded machine the fast clock's
            // acknowledgement wait can run out, and the next frame's event
            // then wakes the owner once more after it took that frame.
            if (port.ReadFrame(frame, sizeof(frame), &length) == 1 && length > 0
                && !lines.count(std::string(frame, static_cast<std::size_t>(length))))
                bad = true;
        }
        return DWORD(0);
    });
    VL_FUZZ_CHECK(port.OpenPlayback(L"\\playback.nmea", 1) == 1);
    WaitForSingleObject(stop, 3);   // let it play for a moment
    VL_FUZZ_CHECK(port.ClosePort() == 1);
    SetEvent(stop);
    WaitForSingleObject(owner, INFINITE);
    CloseHandle(owner);
    CloseHandle(event);
    CloseHandle(stop);
    VL_FUZZ_CHECK(!bad);
    return 0;
}
