// The sound systems behind the waveform devices (WaveAudio.h): ALSA, and a
// file-backed fake for tests whose recording delivers a WAV file's samples
// and whose playback appends to a file.
#pragma once

#include "WaveAudio.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace vl::wave {

struct Format {
    WORD channels = 1;
    DWORD rate = 11025;
    WORD bits = 8;   // 8: unsigned samples, 16: signed little-endian
    DWORD BytesPerFrame() const { return static_cast<DWORD>(channels) * (bits / 8u); }
};

// One open recording or playback stream. Its pump thread alone calls Read,
// Write and Drained; Interrupt may come from any thread.
class Stream {
public:
    virtual ~Stream() = default;
    // Recording: up to n bytes (whole frames), waiting at most timeoutMs for
    // the first; 0 when none came in time, -1 when the stream failed.
    virtual long Read(void* data, std::size_t n, int timeoutMs) = 0;
    // Playback: takes up to n bytes (whole frames), waiting at most timeoutMs
    // for room; 0 when there was none, -1 when the stream failed.
    virtual long Write(const void* data, std::size_t n, int timeoutMs) = 0;
    // Playback: true once everything written has been heard; waits at most
    // timeoutMs.
    virtual bool Drained(int timeoutMs) = 0;
    // Playback: forgets what was written and not yet heard.
    virtual void Drop() = 0;
    // Ends a Read or Write waiting now early (a reset is coming).
    virtual void Interrupt() {}
};

class Backend {
public:
    virtual ~Backend() = default;
    // Opens a stream; null with *error (MMSYSERR_* or WAVERR_BADFORMAT) when
    // the sound system refuses.
    virtual std::unique_ptr<Stream> Open(bool capture, const Format& format, MMRESULT* error) = 0;
};

// ALSA on the named PCM device ("default", "null", "hw:0", ...). Recording
// never runs ahead of the format's sample rate, even on a device that has
// no clock of its own (ALSA's "null").
std::shared_ptr<Backend> AlsaBackend(const std::string& device);

// The ALSA device name from the registry setting (see WaveAudio.h).
std::string ConfiguredDevice();

// The back-end that devices opened from now on use; null puts back ALSA on
// the configured device.
void SetBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> CurrentBackend();

// The fake: recording delivers the samples of the data chunk of the WAV file
// at capturePath (host path; empty or unreadable: none), at most `chunk`
// bytes a read, then nothing more (or, with loop, the samples again and
// again); playback appends every byte to the file at playbackPath. Both
// accept any format and record the last one opened.
class FakeBackend : public Backend {
public:
    FakeBackend(std::string capturePath, std::string playbackPath, std::size_t chunk = 4096, bool loop = false);

    std::unique_ptr<Stream> Open(bool capture, const Format& format, MMRESULT* error) override;

    // Refuses the next opens with this error (0: opens again).
    void FailOpens(MMRESULT error);

    // Bytes handed to recordings / taken from playbacks so far.
    std::size_t Delivered() const;
    std::size_t Played() const;
    // Waits until at least n bytes were delivered; false after timeoutMs.
    bool WaitDelivered(std::size_t n, int timeoutMs) const;
    // Waits until a recording has delivered every sample (not with loop).
    bool WaitExhausted(int timeoutMs) const;
    std::size_t SampleBytes() const { return m_samples.size(); }
    Format LastCaptureFormat() const;
    Format LastPlaybackFormat() const;

private:
    friend class FakeStream;
    std::string m_samples;
    std::string m_playbackPath;
    std::size_t m_chunk;
    bool m_loop;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::size_t m_delivered = 0;
    std::size_t m_played = 0;
    bool m_exhausted = false;
    MMRESULT m_fail = MMSYSERR_NOERROR;
    Format m_captureFormat;
    Format m_playbackFormat;
};

// The data chunk of a WAV file's bytes (the samples), or empty.
std::string WavSamples(const std::string& fileBytes);

} // namespace vl::wave
