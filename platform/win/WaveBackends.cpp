/*
 * Moves sample bytes between the waveform devices and either an ALSA device or plain files.
 * CurrentBackend hands out the back-end installed with SetBackend, or else a new ALSA one on the
 * configured device, and its Open yields a stream with its own position. ALSA streams run on a
 * non-blocking handle and do their waiting in timed steps. Fake streams keep samples, counts and
 * the exhausted flag in the FakeBackend that opened them, under its one lock and condition
 * variable, so that a test can wait for progress; that FakeBackend must outlive its streams.
 */
#include "WaveBackend.h"

#include "AlsaLibrary.h"
#include "Encoding.h"
#include "WaveFile.h"
#include "WinRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace vl::wave {

namespace {

std::mutex g_backendLock;
// Null while no back-end is installed; CurrentBackend then builds an ALSA one at each call.
std::shared_ptr<Backend> g_backend;

// ---- ALSA --------------------------------------------------------------------------------

class AlsaStream : public Stream {
public:
    // Takes over the handle: the destructor closes it, so the caller must not.
    AlsaStream(snd_pcm_t* pcm, const Format& f) : m_pcm(pcm), m_format(f) {}
    ~AlsaStream() override { snd_pcm_close(m_pcm); }

    long Read(void* data, std::size_t n, int timeoutMs) override
    {
        const DWORD frame = m_format.BytesPerFrame();
        if (m_frames == 0 && !m_clockStarted) {
            // The clock starts at the first read, not at open, so that time spent between the two
            // does not count as sound already due. A prepared capture device gathers nothing until
            // it is started.
            m_start = std::chrono::steady_clock::now();
            m_clockStarted = true;
            if (snd_pcm_state(m_pcm) == SND_PCM_STATE_PREPARED)
                snd_pcm_start(m_pcm);
        }
        // Never ahead of the sample clock: a device without one ("null")
        // would otherwise fill a note as fast as the disk takes it.
        const auto due = m_start + std::chrono::microseconds(m_frames * 1000000 / m_format.rate);
        const auto now = std::chrono::steady_clock::now();
        // After 11025 frames at 11025 a second, the next read is due one second after the first.
        // If that is further off than timeoutMs, the sleep is cut short and the read reports 0.
        if (due > now) {
            const auto wait = std::min<std::chrono::steady_clock::duration>(due - now, std::chrono::milliseconds(timeoutMs));
            std::this_thread::sleep_for(wait);
            if (due > std::chrono::steady_clock::now())
                return 0;
        }
        const int ready = snd_pcm_wait(m_pcm, timeoutMs);
        if (ready == 0)
            return 0;
        // At most what the clock allows ahead of now, in whole frames.
        const auto allowed = static_cast<std::size_t>(m_format.rate / 10) + 1;
        // At 22050 samples a second this is at most 2206 frames a read, about a tenth of a second,
        // however large n is.
        const snd_pcm_uframes_t frames = std::min<std::size_t>(n / frame, allowed);
        snd_pcm_sframes_t got = snd_pcm_readi(m_pcm, data, frames);
        if (got == -EAGAIN)
            return 0;
        // An error that could be recovered counts as an empty read, so the caller can simply try
        // again; one that could not ends as -1.
        if (got < 0)
            got = Recover(got) ? 0 : got;
        if (got < 0)
            return -1;
        // Only frames really read move the clock on; an empty read leaves the next due time as it
        // was.
        m_frames += static_cast<std::uint64_t>(got);
        return static_cast<long>(got * frame);
    }

    long Write(const void* data, std::size_t n, int timeoutMs) override
    {
        const DWORD frame = m_format.BytesPerFrame();
        if (n < frame)
            return static_cast<long>(n);   // a cut frame cannot be played: pass over it
        const int ready = snd_pcm_wait(m_pcm, timeoutMs);
        if (ready == 0)
            return 0;
        // The division leaves a cut frame at the end out: of 1001 bytes in 16-bit mono, 500 frames
        // are offered and at most 1000 bytes reported as taken.
        snd_pcm_sframes_t put = snd_pcm_writei(m_pcm, data, n / frame);
        if (put == -EAGAIN)
            return 0;
        if (put < 0)
            put = Recover(put) ? 0 : put;
        if (put < 0)
            return -1;
        return static_cast<long>(put * frame);
    }

    bool Drained(int timeoutMs) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // A sound shorter than the device's buffer has not started yet:
            // the device waits for a full buffer unless told to start.
            if (snd_pcm_state(m_pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(m_pcm) < 0)
                return true;
            snd_pcm_sframes_t delay = 0;
            // A stream that is no longer running, for instance after it ran dry, counts as heard,
            // and so does a failed delay query; otherwise the caller would go on waiting for a
            // device that has stopped.
            if (snd_pcm_state(m_pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(m_pcm, &delay) < 0 || delay <= 0)
                return true;
            const auto left = until - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return false;
            // The delay is in frames: 2205 of them at 22050 a second are 100000 microseconds. The
            // loop then asks again, since the device may not be quite done.
            const auto heard = std::chrono::microseconds(delay * 1000000 / m_format.rate);
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, heard));
        }
    }

    void Drop() override
    {
        // Dropping stops the device and discards its queue; it accepts no further writes until it
        // is prepared again.
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
    }

private:
    // snd_pcm_recover deals with interrupted calls, overruns or underruns, and suspends, and hands
    // other errors back. The 1 keeps it from printing messages.
    bool Recover(snd_pcm_sframes_t error) { return snd_pcm_recover(m_pcm, static_cast<int>(error), 1) == 0; }

    snd_pcm_t* m_pcm;
    Format m_format;
    // Frames recorded so far; with m_start they give the time the next read is due. Playback
    // leaves both untouched.
    std::uint64_t m_frames = 0;
    bool m_clockStarted = false;
    std::chrono::steady_clock::time_point m_start;
};

class Alsa : public Backend {
public:
    explicit Alsa(std::string device) : m_device(std::move(device)) {}

    std::unique_ptr<Stream> Open(bool capture, const Format& f, MMRESULT* error) override
    {
        // Without the sound library there is no sound device: said once on
        // the standard error, with what to install.
        if (!vl::alsa::AlsaLoad()) {
            static std::once_flag told;
            std::call_once(told, [] { std::fprintf(stderr, "%s\n", vl::alsa::AlsaLoadError().c_str()); });
            Refused(error, MMSYSERR_NODRIVER);
            return nullptr;
        }
        snd_pcm_t* pcm = nullptr;
        // Non-blocking mode makes a busy device fail at once with -EBUSY instead of holding up the
        // open, and makes later reads and writes return -EAGAIN rather than wait without limit.
        int e = snd_pcm_open(&pcm, m_device.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                             SND_PCM_NONBLOCK);
        if (e < 0) {
            Refused(error, e == -EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_NODRIVER);
            return nullptr;
        }
        // The 1 lets ALSA resample when the hardware lacks the rate; 500000 is the wanted latency
        // in microseconds, half a second.
        e = snd_pcm_set_params(pcm, f.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                               SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.rate, 1, 500000);
        if (e < 0) {
            // No AlsaStream owns the handle yet, so it has to be closed here.
            snd_pcm_close(pcm);
            Refused(error, WAVERR_BADFORMAT);
            return nullptr;
        }
        return std::make_unique<AlsaStream>(pcm, f);
    }

private:
    static void Refused(MMRESULT* error, MMRESULT code)
    {
        if (error)
            *error = code;
    }

    std::string m_device;
};

} // namespace

std::shared_ptr<Backend> AlsaBackend(const std::string& device) { return std::make_shared<Alsa>(device); }

std::string ConfiguredDevice()
{
    std::wstring name;
    // An empty registry value is treated like a missing one.
    if (vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\Audio", L"Device",
                           name) &&
        !name.empty())
        return vl::enc::ToUtf8(name);
    return "default";
}

void SetBackend(std::shared_ptr<Backend> backend)
{
    std::lock_guard<std::mutex> g(g_backendLock);
    g_backend = std::move(backend);
}

std::shared_ptr<Backend> CurrentBackend()
{
    {
        // The lock covers only the look at g_backend and is released before the registry is read.
        std::lock_guard<std::mutex> g(g_backendLock);
        if (g_backend)
            return g_backend;
    }
    return AlsaBackend(ConfiguredDevice());
}

// ---- the fake ------------------------------------------------------------------------------

class FakeStream : public Stream {
public:
    explicit FakeStream(FakeBackend& owner) : m_owner(owner) {}

    long Read(void* data, std::size_t n, int timeoutMs) override
    {
        std::unique_lock<std::mutex> lk(m_owner.m_lock);
        const std::string& s = m_owner.m_samples;
        // The wrap happens only once the end is reached, so a read never joins the last samples to
        // the first.
        if (m_at >= s.size() && m_owner.m_loop && !s.empty())
            m_at = 0;
        if (m_at >= s.size()) {
            // Set by the read that finds nothing left, not by the one that delivers the last
            // sample. The wait below gives up the owner's lock, so tests and other streams can
            // carry on meanwhile.
            m_owner.m_exhausted = true;
            m_owner.m_changed.notify_all();
            // Nothing more to give: wait as a silent microphone would.
            m_owner.m_changed.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return m_interrupted; });
            m_interrupted = false;
            return 0;
        }
        // With 10000 sample bytes, a chunk of 4096 and n of 8192, successive reads give 4096, 4096
        // and 1808 bytes.
        const std::size_t k = std::min({n, s.size() - m_at, m_owner.m_chunk});
        std::copy_n(s.data() + m_at, k, static_cast<char*>(data));
        m_at += k;
        m_owner.m_delivered += k;
        m_owner.m_changed.notify_all();
        return static_cast<long>(k);
    }

    long Write(const void* data, std::size_t n, int) override
    {
        std::lock_guard<std::mutex> g(m_owner.m_lock);
        // Declared after the lock guard, so the file is closed before the lock is released:
        // whoever sees the new Played count also finds the bytes written out.
        std::ofstream out(m_owner.m_playbackPath, std::ios::binary | std::ios::app);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        if (!out)
            return -1;
        m_owner.m_played += n;
        m_owner.m_changed.notify_all();
        return static_cast<long>(n);
    }

    bool Drained(int) override { return true; }
    void Drop() override {}

    // The flag stays set until a waiting read clears it, so an Interrupt that arrives between
    // reads still ends the next wait at once.
    void Interrupt() override
    {
        std::lock_guard<std::mutex> g(m_owner.m_lock);
        m_interrupted = true;
        m_owner.m_changed.notify_all();
    }

private:
    FakeBackend& m_owner;
    std::size_t m_at = 0;
    bool m_interrupted = false;
};

std::string WavSamples(const std::string& bytes)
{
    // The cast is harmless because the stream is opened for reading only.
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!f)
        return {};
    WavInfo info;
    const bool ok = ReadWavHeader(f, info);
    std::fclose(f);
    // ReadWavHeader accepts only a data offset within the file, so substr cannot throw.
    return ok ? bytes.substr(static_cast<std::size_t>(info.dataOffset), info.dataSize) : std::string();
}

// A chunk of 0 is raised to 1; otherwise each read would deliver nothing and never reach the end.
FakeBackend::FakeBackend(std::string capturePath, std::string playbackPath, std::size_t chunk, bool loop)
    : m_playbackPath(std::move(playbackPath)), m_chunk(std::max<std::size_t>(chunk, 1)), m_loop(loop)
{
    if (!capturePath.empty()) {
        std::ifstream in(capturePath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_samples = WavSamples(bytes);
    }
}

std::unique_ptr<Stream> FakeBackend::Open(bool capture, const Format& format, MMRESULT* error)
{
    std::lock_guard<std::mutex> g(m_lock);
    // A refused open leaves the recorded formats and the exhausted flag as they were.
    if (m_fail != MMSYSERR_NOERROR) {
        if (error)
            *error = m_fail;
        return nullptr;
    }
    (capture ? m_captureFormat : m_playbackFormat) = format;
    // A new recording starts again at the first sample, whereas the delivered and played counts
    // run on across streams.
    if (capture)
        m_exhausted = false;
    return std::make_unique<FakeStream>(*this);
}

// The error stays in force for every later open until it is set to 0 again.
void FakeBackend::FailOpens(MMRESULT error)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_fail = error;
}

std::size_t FakeBackend::Delivered() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_delivered;
}

std::size_t FakeBackend::Played() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_played;
}

bool FakeBackend::WaitDelivered(std::size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(m_lock);
    return m_changed.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return m_delivered >= n; });
}

bool FakeBackend::WaitExhausted(int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(m_lock);
    return m_changed.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return m_exhausted; });
}

Format FakeBackend::LastCaptureFormat() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_captureFormat;
}

Format FakeBackend::LastPlaybackFormat() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_playbackFormat;
}

} // namespace vl::wave
