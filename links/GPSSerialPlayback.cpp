// Playback of a recorded NMEA file through the port: the recording is
// replayed in bursts, one per ZDA second, at the pace at which it was
// recorded, and loops until the port is closed.
#include "GPSSerial.h"

#include "LinkClock.h"
#include "WinFile.h"
#include "WinSync.h"
#include "WinThread.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPlaybackStartPauseMs = 4000;
// A recording without a readable ZDA line delivers nothing; the next pass
// waits this long so that the loop does not spin.
constexpr DWORD kIdlePassMs = 1000;
// Every line of a second is kept. A recording with no second ZDA line for
// this many lines (no pacing to be had) has its lines delivered at once, so
// memory stays bounded.
constexpr std::size_t kMaxPending = 10000;
// Bytes a line keeps, the most a frame holds; a longer line is cut.
constexpr std::size_t kMaxLine = vl::links::kFrameCapacity - 1;
constexpr int kPlaybackLevel = 4;

bool IsZda(const std::string& line)
{
    return line.compare(0, 6, "$GPZDA") == 0 || line.compare(0, 6, "$GNZDA") == 0;
}

// One line of the recording without its line end, every other byte kept as
// recorded: a NUL is a byte like any other in a receiver's binary messages,
// and a frame carries its length, so it cuts nothing. False at the end of
// the file when nothing was read.
bool ReadRecordedLine(FILE* file, std::string& line)
{
    line.clear();
    int c = 0;
    bool read = false;
    while ((c = std::getc(file)) != EOF) {
        read = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxLine)
            line += static_cast<char>(c);
    }
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return read;
}

} // namespace

namespace vl::links {

// The time of a ZDA line (hhmmss.ss, the first field after the sentence
// name) in milliseconds of the day, whole seconds; false when it does not
// read as a time of day.
bool ParseZdaTime(const std::string& line, long long* ms)
{
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos || line.size() < comma + 7)
        return false;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        const char c = line[comma + 1 + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9')
            return false;
        digits[i] = c - '0';
    }
    const int h = digits[0] * 10 + digits[1];
    const int m = digits[2] * 10 + digits[3];
    const int s = digits[4] * 10 + digits[5];
    if (h > 23 || m > 59 || s > 60)
        return false;
    *ms = ((h * 60LL + m) * 60 + s) * 1000;
    return true;
}

} // namespace vl::links

int CGPSSerial::OpenPlayback(LPCTSTR path, int linkTag)
{
    if (m_Com >= 0 || m_PlaybackFile || !path)
        return 0;
    SetFrameMode(vl::links::kModeText, 0);
    LinkTag = linkTag;
    m_PlaybackFile = _wfopen(path, L"rb");
    if (!m_PlaybackFile)
        return 0;
    m_pClock->SleepUnlessStopped(kPlaybackStartPauseMs, nullptr);
    // As with a port opened without a DataEvent, nothing is read for nobody.
    if (!DataEvent)
        return 1;
    m_hStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hAck = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hThread = vl::thread::Start([this] { return PlaybackMain(); }, kPlaybackLevel);
    return 1;
}

DWORD CGPSSerial::PlaybackMain()
{
    std::vector<std::string> pending;
    std::string line;
    const auto deliverAllButLast = [this, &pending]() {
        for (std::size_t i = 0; i + 1 < pending.size(); ++i)
            if (!Deliver(reinterpret_cast<const std::uint8_t*>(pending[i].data()),
                         static_cast<int>(pending[i].size())))
                return false;
        return true;
    };
    for (;;) {
        if (StopRequested() || std::fseek(m_PlaybackFile, 0, SEEK_SET) != 0)
            break;
        pending.clear();
        bool anchored = false;
        long long anchorOffset = 0;
        long long previousZda = 0;
        bool last = false;
        while (!last && ReadRecordedLine(m_PlaybackFile, line)) {
            const bool zda = IsZda(line);
            long long zdaTime = 0;
            if (zda && !vl::links::ParseZdaTime(line, &zdaTime))
                continue;   // a ZDA line whose time does not read is skipped
            if (!anchored) {
                if (!zda)
                    continue;
                anchored = true;
                anchorOffset = static_cast<long long>(m_pClock->Now()) - zdaTime;
                previousZda = zdaTime;
                pending.assign(1, line);
                continue;
            }
            pending.push_back(line);
            if (!zda) {
                if (pending.size() >= kMaxPending) {
                    pending.emplace_back();   // deliver every line collected
                    if (!deliverAllButLast())
                        return 0;
                    pending.clear();
                }
                continue;
            }
            const long long wait = previousZda + anchorOffset - static_cast<long long>(m_pClock->Now());
            if (wait > 0 && m_pClock->SleepUnlessStopped(static_cast<DWORD>(wait), m_hStop))
                last = true;
            if (!deliverAllButLast())
                return 0;
            pending.assign(1, line);
            previousZda = zdaTime;
        }
        if (last)
            break;
        if (!anchored && m_pClock->SleepUnlessStopped(kIdlePassMs, m_hStop))
            break;
    }
    return 0;
}
