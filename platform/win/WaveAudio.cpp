/*
 * Plays and records sound through a stream of the current backend, behind the waveIn and waveOut
 * calls. Both families lead to the same helpers, which look the handle up in g_devices and act on
 * a Device. A Device runs one pump thread: Add queues the caller's header, the pump moves its
 * bytes with the lock released, and ReturnFront marks it done and posts it to the callback thread.
 * Headers and their data are not copied, so they must stay alive until they come back.
 */
#include "WaveAudio.h"

#include "ThreadMessages.h"
#include "WaveBackend.h"
#include "WaveFile.h"

#include <algorithm>
#include <condition_variable>
#include <cwchar>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

using vl::wave::Stream;

// How long a pump waits on the stream before it looks for a reset again.
constexpr int kPumpWaitMs = 50;

// One open device. Only the pump reads and writes the stream; other threads interrupt it, or drop
// its sound once the pump is out of it.
class Device {
public:
    Device(bool capture, std::unique_ptr<Stream> stream, DWORD thread)
        : m_capture(capture), m_stream(std::move(stream)), m_thread(thread)
    {
        m_pump = std::thread([this] { m_capture ? CapturePump() : PlaybackPump(); });
    }

    // Headers still queued are not handed back here; Close turns away a device that has any.
    ~Device()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_quit = true;
        }
        m_changed.notify_all();
        m_stream->Interrupt();
        m_pump.join();
    }

    MMRESULT Add(WAVEHDR* h)
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!(h->dwFlags & WHDR_PREPARED))
            return WAVERR_UNPREPARED;
        if (h->dwFlags & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        // Clears the done mark of the last round, so a returned header can be added again without
        // being prepared anew.
        h->dwFlags = (h->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
        // The capture pump appends behind dwBytesRecorded, so a reused header has to begin at 0.
        if (m_capture)
            h->dwBytesRecorded = 0;
        m_queue.push_back(h);
        m_changed.notify_all();
        return MMSYSERR_NOERROR;
    }

    void Start()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_started = true;
        m_changed.notify_all();
    }

    // Stops the pump's work, then hands every queued buffer back in order.
    void Reset()
    {
        std::unique_lock<std::mutex> lk(m_lock);
        // Keeps the pump from entering the stream again once its present call ends.
        m_halt = true;
        m_changed.notify_all();
        lk.unlock();
        m_stream->Interrupt();
        lk.lock();
        // Until m_busy clears, the pump may still be using the front buffer's memory, which the
        // caller is free to release once it is returned.
        m_changed.wait(lk, [this] { return !m_busy; });
        if (!m_capture)
            m_stream->Drop();
        // Recording needs a new Start after a reset; playback never looks at m_started.
        m_started = m_capture ? false : m_started;
        // Partly filled capture buffers come back too, with dwBytesRecorded telling how much they
        // hold.
        while (!m_queue.empty())
            ReturnFront();
        m_written = 0;
        m_halt = false;
        m_changed.notify_all();
    }

    bool Busy()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return !m_queue.empty();
    }

private:
    // With m_lock held.
    void ReturnFront()
    {
        WAVEHDR* h = m_queue.front();
        m_queue.pop_front();
        // Changed before the post, so the thread that gets the message finds the header already
        // marked done.
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (m_thread)
            PostThreadMessage(m_thread, m_capture ? MM_WIM_DATA : MM_WOM_DONE, reinterpret_cast<WPARAM>(this),
                              reinterpret_cast<LPARAM>(h));
    }

    void CapturePump()
    {
        std::unique_lock<std::mutex> lk(m_lock);
        for (;;) {
            // Start and the first buffer may come in either order; reading begins when both are
            // there.
            m_changed.wait(lk, [this] { return m_quit || (m_started && !m_halt && !m_queue.empty()); });
            if (m_quit)
                return;
            WAVEHDR* h = m_queue.front();
            char* at = h->lpData + h->dwBytesRecorded;
            // A buffer fills over several reads: with 1500 of 4000 bytes recorded, the next read
            // goes to offset 1500 and has room for 2500.
            const std::size_t room = h->dwBufferLength - h->dwBytesRecorded;
            m_busy = true;
            lk.unlock();
            // A buffer of length 0 skips the read and is returned at once, since 0 >= 0 holds
            // below.
            const long n = room ? m_stream->Read(at, room, kPumpWaitMs) : 0;
            lk.lock();
            m_busy = false;
            m_changed.notify_all();
            // The header stays at the front of the queue, so a later Start goes on filling it and
            // a Reset hands it back.
            if (n < 0) {
                m_started = false;   // the sound system failed: no more data until a new start
                continue;
            }
            // Still under the lock taken after the read, so a Reset waiting for m_busy counts
            // these bytes before it returns the header.
            h->dwBytesRecorded += static_cast<DWORD>(n);
            if (h->dwBytesRecorded >= h->dwBufferLength)
                ReturnFront();
        }
    }

    void PlaybackPump()
    {
        std::unique_lock<std::mutex> lk(m_lock);
        for (;;) {
            m_changed.wait(lk, [this] { return m_quit || (!m_halt && !m_queue.empty()); });
            if (m_quit)
                return;
            // Returning takes a round of its own: writes of 6000 and 4000 bytes bring m_written to
            // 10000 for a 10000-byte buffer, and the round after that finds it written whole.
            WAVEHDR* h = m_queue.front();
            // A buffer with another behind it comes back without waiting to be heard, so that the
            // next one is written while sound is still playing.
            const bool last = m_queue.size() == 1;
            m_busy = true;
            lk.unlock();
            long n = 0;
            bool done = false;
            // Read without the lock: while m_busy is set, Reset waits, and nothing else changes
            // m_written.
            if (m_written < h->dwBufferLength) {
                n = m_stream->Write(h->lpData + m_written, h->dwBufferLength - m_written, kPumpWaitMs);
            } else {
                // Written whole: the last buffer of the queue comes back once it
                // has been heard, so that the player may close right after it.
                done = !last || m_stream->Drained(kPumpWaitMs);
            }
            lk.lock();
            m_busy = false;
            m_changed.notify_all();
            // The bytes of this round are not counted then, as Reset sets m_written to 0 itself.
            if (m_halt || m_queue.empty() || m_queue.front() != h)
                continue;   // a reset took the buffer back meanwhile
            // Counting the buffer as written whole sends the next round to the returning branch
            // instead of repeating the failed write.
            if (n < 0)
                m_written = h->dwBufferLength;   // a failed stream plays nothing more of it
            else
                m_written += static_cast<DWORD>(n);
            if (done) {
                m_written = 0;
                ReturnFront();
            }
        }
    }

    const bool m_capture;
    std::unique_ptr<Stream> m_stream;
    const DWORD m_thread;   // gets the completions; 0 for none

    std::mutex m_lock;   // guards everything below and the queued headers' fields
    std::condition_variable m_changed;
    // Oldest first; the front one is the pump's current buffer. The headers belong to the caller.
    std::deque<WAVEHDR*> m_queue;
    DWORD m_written = 0;   // bytes of the front playback buffer handed to the stream
    bool m_started = false;
    bool m_halt = false;
    bool m_busy = false;   // the pump is in the stream, outside the lock
    bool m_quit = false;
    // Started in the constructor's body, when all other members exist, and joined before any of
    // them is destroyed.
    std::thread m_pump;
};

// Open devices, so that a stale or foreign handle is refused.
std::mutex g_devicesLock;
std::set<Device*> g_devices;

// A handle is the Device's address. It is only compared with the set here, not followed, so an
// unknown value gives null.
Device* Find(void* handle)
{
    std::lock_guard<std::mutex> g(g_devicesLock);
    auto* d = static_cast<Device*>(handle);
    return g_devices.count(d) ? d : nullptr;
}

MMRESULT Open(bool capture, void** out, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD flags)
{
    if (!out || !format)
        return MMSYSERR_INVALPARAM;
    *out = nullptr;
    // The id is not passed to the backend, so both accepted values open the same device.
    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (flags != CALLBACK_NULL && flags != CALLBACK_THREAD)
        return MMSYSERR_INVALFLAG;
    if (flags == CALLBACK_THREAD && callback == 0)
        return MMSYSERR_INVALPARAM;
    // The block size must match the other fields: 16-bit stereo needs 2 * (16 / 8) = 4 bytes.
    if (!vl::wave::IsPlayableFormat(*format) ||
        format->nBlockAlign != format->nChannels * (format->wBitsPerSample / 8))
        return WAVERR_BADFORMAT;
    vl::wave::Format f;
    f.channels = format->nChannels;
    f.rate = format->nSamplesPerSec;
    f.bits = format->wBitsPerSample;
    MMRESULT error = MMSYSERR_ERROR;
    auto stream = vl::wave::CurrentBackend()->Open(capture, f, &error);
    // A backend that gives no stream yet reports no error must not look like success, as *out is
    // still null.
    if (!stream)
        return error == MMSYSERR_NOERROR ? MMSYSERR_ERROR : error;
    auto* d = new Device(capture, std::move(stream), flags == CALLBACK_THREAD ? static_cast<DWORD>(callback) : 0);
    std::lock_guard<std::mutex> g(g_devicesLock);
    g_devices.insert(d);
    *out = d;
    return MMSYSERR_NOERROR;
}

MMRESULT Close(void* handle)
{
    Device* d = Find(handle);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    // A caller with buffers queued calls Reset first, which hands them back and empties the queue.
    if (d->Busy())
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard<std::mutex> g(g_devicesLock);
        if (!g_devices.erase(d))
            return MMSYSERR_INVALHANDLE;   // closed by another thread meanwhile
    }
    // Done with g_devicesLock free, because the destructor waits for the pump and other devices
    // should stay usable meanwhile.
    delete d;
    return MMSYSERR_NOERROR;
}

MMRESULT Prepare(void* handle, WAVEHDR* h, UINT size)
{
    if (!Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR) || !h->lpData)
        return MMSYSERR_INVALPARAM;
    // The flag is all there is to preparing; Add refuses a header without it.
    h->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Unprepare(void* handle, WAVEHDR* h, UINT size)
{
    if (!Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Add(void* handle, WAVEHDR* h, UINT size)
{
    Device* d = Find(handle);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    return d->Add(h);
}

MMRESULT Reset(void* handle)
{
    Device* d = Find(handle);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    d->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT ErrorText(MMRESULT error, LPTSTR text, UINT size)
{
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    const wchar_t* s = nullptr;
    switch (error) {
    case MMSYSERR_NOERROR: s = L"No error."; break;
    case MMSYSERR_ERROR: s = L"The sound device failed."; break;
    case MMSYSERR_BADDEVICEID: s = L"There is no such sound device."; break;
    case MMSYSERR_ALLOCATED: s = L"The sound device is in use by another program."; break;
    case MMSYSERR_INVALHANDLE: s = L"The sound device is not open."; break;
    case MMSYSERR_NODRIVER: s = L"No sound device is installed."; break;
    case MMSYSERR_NOMEM: s = L"There is not enough memory for the sound device."; break;
    case MMSYSERR_INVALFLAG: s = L"The sound device was given an invalid option."; break;
    case MMSYSERR_INVALPARAM: s = L"The sound device was given an invalid value."; break;
    case WAVERR_BADFORMAT: s = L"The sound device does not support this sound format."; break;
    case WAVERR_STILLPLAYING: s = L"The sound device is still busy with a buffer."; break;
    case WAVERR_UNPREPARED: s = L"A sound buffer was not prepared."; break;
    default: return MMSYSERR_BADERRNUM;
    }
    // wcsncpy writes no terminator when the text fills the room, so the last place is set
    // separately: with size 4, "No error." is cut to "No " and a zero.
    std::wcsncpy(text, s, size - 1);
    text[size - 1] = 0;
    return MMSYSERR_NOERROR;
}

} // namespace

// The instance value is dropped: a completion message carries only the device and the header.
MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR /*instance*/, DWORD flags)
{
    return Open(true, reinterpret_cast<void**>(device), deviceId, format, callback, flags);
}
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size) { return Prepare(device, header, size); }
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size) { return Unprepare(device, header, size); }
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size) { return Add(device, header, size); }
// Needed again after a reset or a stream failure, since both clear m_started.
MMRESULT waveInStart(HWAVEIN device)
{
    Device* d = Find(device);
    if (!d)
        return MMSYSERR_INVALHANDLE;
    d->Start();
    return MMSYSERR_NOERROR;
}
MMRESULT waveInReset(HWAVEIN device) { return Reset(device); }
MMRESULT waveInClose(HWAVEIN device) { return Close(device); }
MMRESULT waveInGetErrorText(MMRESULT error, LPTSTR text, UINT size) { return ErrorText(error, text, size); }

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR /*instance*/, DWORD flags)
{
    return Open(false, reinterpret_cast<void**>(device), deviceId, format, callback, flags);
}
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) { return Prepare(device, header, size); }
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) { return Unprepare(device, header, size); }
// Playback has no start call: the pump begins as soon as a header is queued.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size) { return Add(device, header, size); }
MMRESULT waveOutReset(HWAVEOUT device) { return Reset(device); }
MMRESULT waveOutClose(HWAVEOUT device) { return Close(device); }
MMRESULT waveOutGetErrorText(MMRESULT error, LPTSTR text, UINT size) { return ErrorText(error, text, size); }
