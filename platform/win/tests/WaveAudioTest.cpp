// The sound library's entries are named here as members of the loaded
// table, not redirected to it.
#define VL_ALSA_LOADER
#include "AlsaLibrary.h"
#include "ThreadMessages.h"
#include "WaveAudio.h"
#include "WaveBackend.h"
#include "WaveFile.h"
#include "WinThread.h"

#include "TestSupport.h"
#include "WavTestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::test::Chunk;
using vl::test::FormatBlock;
using vl::test::PutLE;
using vl::test::WavFile;

// Milliseconds; the upper limit for waits that should succeed, so that a lost message ends in a
// failed check.
constexpr DWORD kLongWave = 5000;

// ---- thread message queues -------------------------------------------------------------

TEST(ThreadMessages, PostWakesTheWaitAndPeekTakesByNumberInOrder)
{
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const DWORD me = GetCurrentThreadId();
    HANDLE poster = vl::thread::Start([me] {
        PostThreadMessage(me, 0x500, 1, 10);
        PostThreadMessage(me, 0x501, 2, 20);
        PostThreadMessage(me, 0x500, 3, 30);
        return DWORD{0};
    });
    // Waiting for the poster to end puts all three messages in the queue, in a known order, before
    // the first look.
    ASSERT_EQ(WaitForSingleObject(poster, kLongWave), WAIT_OBJECT_0);
    CloseHandle(poster);

    // With one handle, index 0 means the handle and index 1 means that a message is waiting. The
    // stop event is still unset, so the messages alone end this wait.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &stop, FALSE, kLongWave, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    THREADMSG m;
    // Asking for a number takes that message from behind an earlier one and leaves the rest in
    // order: 0x501 first, then the older 0x500 with 10. The filter 0 takes whatever is next, here
    // the one with 30.
    ASSERT_TRUE(PeekThreadMessage(&m, 0x501));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekThreadMessage(&m, 0x500));
    EXPECT_EQ(m.lParam, 10);
    ASSERT_TRUE(PeekThreadMessage(&m, 0));
    EXPECT_EQ(m.lParam, 30);
    EXPECT_FALSE(PeekThreadMessage(&m, 0));

    // An empty queue leaves the wait to the handles.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &stop, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    SetEvent(stop);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &stop, FALSE, kLongWave, QS_ALLINPUT), WAIT_OBJECT_0);
    // Waiting for all handles together with messages is not supported and is refused, even though
    // the only handle is already set.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &stop, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_FALSE(PostThreadMessage(0, 0x500, 0, 0));
    CloseHandle(stop);
}

// ---- WAV headers ---------------------------------------------------------------------------

struct HeaderCase {
    // The name labels the failure output. The members after ok are compared only for headers that
    // should be accepted, so refused cases leave them at their defaults.
    const char* name;
    std::string bytes;
    bool ok;
    WORD channels = 0;
    DWORD rate = 0;
    WORD bits = 0;
    std::uint64_t offset = 0;
    DWORD size = 0;
};

// A declared size of 0 stands for the real length of the body, so callers that do not care about
// the field get a consistent one.
std::string Riff(const std::string& body, std::uint32_t declared = 0)
{
    std::string s = "RIFF";
    PutLE(s, declared ? declared : static_cast<std::uint32_t>(body.size()), 4);
    return s + body;
}

// The fixed 56-byte layout of older recorders, with n sample bytes declared.
std::string Fallback(std::uint32_t declared, const std::string& samples)
{
    // Each replacement is exactly as long as the bytes it covers, which keeps the header at 56
    // bytes. The tags sit at fixed offsets, with WAVE at 12 and not at 8 as in a normal file, so a
    // reader that steps from chunk to chunk does not find them.
    std::string h(56, '\0');
    h.replace(0, 4, "RIFF");
    h.replace(12, 4, "WAVE");
    h.replace(17, 4, "fmt ");
    std::string size;
    PutLE(size, 16, 4);
    h.replace(21, 4, size);
    h.replace(25, 16, FormatBlock(1, 11025, 8));
    h.replace(44, 4, "data");
    std::string n;
    PutLE(n, declared, 4);
    h.replace(52, 4, n);
    return h + samples;
}

TEST(WaveFile, HeadersAreCheckedAgainstTheFile)
{
    const std::string s1000(1000, 'x');
    const std::string fmt8 = Chunk("fmt ", FormatBlock(1, 11025, 8));
    // Declares 1000000 sample bytes but holds 1000; the reader must report the 1000 that exist.
    std::string pastEnd = "WAVE" + fmt8 + "data";
    PutLE(pastEnd, 1000000, 4);
    pastEnd += s1000;
    // The format chunk claims 5000 bytes where 16 follow. Unlike an overlong data chunk, this is
    // refused and not cut.
    std::string fmtTooLong = "WAVEfmt ";
    PutLE(fmtTooLong, 5000, 4);
    fmtTooLong += FormatBlock(1, 11025, 8);
    // A 16-bit stereo frame has 4 bytes, so 1003 bytes hold 250 whole frames, and the 3 bytes left
    // over must not be counted.
    std::string oddStereo = "WAVE" + Chunk("fmt ", FormatBlock(2, 22050, 16)) + "data";
    PutLE(oddStereo, 1003, 4);
    oddStereo += std::string(1003, 'y');

    // The usual offset 44 is 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk
    // header. The LIST chunk adds 12: 8 of header, 3 of text and 1 byte of padding to an even
    // length.
    const std::vector<HeaderCase> cases = {
        {"canonical 8-bit mono", WavFile(1, 11025, 8, s1000), true, 1, 11025, 8, 44, 1000},
        {"16-bit stereo", WavFile(2, 44100, 16, s1000), true, 2, 44100, 16, 44, 1000},
        {"a LIST chunk first", Riff("WAVE" + Chunk("LIST", "abc") + fmt8 + Chunk("data", s1000)), true, 1, 11025,
         8, 12 + 12 + 24 + 8, 1000},
        {"data size past the end is cut", Riff(pastEnd), true, 1, 11025, 8, 44, 1000},
        {"a cut frame is left out", Riff(oddStereo), true, 2, 22050, 16, 44, 1000},
        {"older fixed layout", Fallback(1000, s1000), true, 1, 11025, 8, 56, 1000},
        {"older layout, size past the end", Fallback(99999, s1000), true, 1, 11025, 8, 56, 1000},
        {"not RIFF", "RIFX" + WavFile(1, 11025, 8, s1000).substr(4), false},
        {"text file", "hello, this is not a sound at all, just some text....", false},
        {"empty", "", false},
        {"0 channels", Riff("WAVE" + Chunk("fmt ", FormatBlock(0, 11025, 8, 1, 1)) + Chunk("data", s1000)), false},
        {"3 channels", WavFile(3, 11025, 8, s1000), false},
        {"0 Hz", WavFile(1, 0, 8, s1000), false},
        {"96000 Hz", WavFile(1, 96000, 16, s1000), false},
        {"24 bits", WavFile(1, 11025, 24, s1000), false},
        {"floating point", Riff("WAVE" + Chunk("fmt ", FormatBlock(1, 11025, 16, 3)) + Chunk("data", s1000)), false},
        {"alignment wrong", Riff("WAVE" + Chunk("fmt ", FormatBlock(2, 11025, 16, 1, 1)) + Chunk("data", s1000)),
         false},
        {"data before fmt", Riff("WAVE" + Chunk("data", s1000) + fmt8), false},
        {"fmt chunk past the end", Riff(fmtTooLong), false},
        {"no data chunk", Riff("WAVE" + fmt8), false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream reads straight from the string in the table, and the read-only mode is what
        // makes the cast acceptable.
        std::FILE* f = fmemopen(const_cast<char*>(c.bytes.data()), c.bytes.size(), "rb");
        // A memory stream of size zero may be refused by the C library, so the empty case reads an
        // empty temporary file.
        if (c.bytes.empty())
            f = std::tmpfile();
        ASSERT_TRUE(f);
        vl::wave::WavInfo info;
        EXPECT_EQ(vl::wave::ReadWavHeader(f, info), c.ok);
        std::fclose(f);
        if (!c.ok)
            continue;
        EXPECT_EQ(info.format.nChannels, c.channels);
        EXPECT_EQ(info.format.nSamplesPerSec, c.rate);
        EXPECT_EQ(info.format.wBitsPerSample, c.bits);
        // For the stereo row at 22050 Hz this is 22050 * 2 * 2 = 88200.
        EXPECT_EQ(info.format.nAvgBytesPerSec, c.rate * c.channels * (c.bits / 8));
        EXPECT_EQ(info.dataOffset, c.offset);
        EXPECT_EQ(info.dataSize, c.size);
    }
}

// ---- devices on the fake ------------------------------------------------------------------

class WaveDevices : public ::testing::Test {
protected:
    // The back-end is process-wide. This runs even when an assertion has ended the test early, so
    // the next test does not inherit a fake.
    void TearDown() override { vl::wave::SetBackend(nullptr); }

    // Recording takes its samples from a WAV file, 8-bit mono at 11025 Hz, and playback ends up in
    // a raw file without a header. The caller gets the same object that was installed and can
    // steer it during the test.
    std::shared_ptr<vl::wave::FakeBackend> Fake(const std::string& samples, std::size_t chunk)
    {
        m_source = vl::test::DeviceRoot() + "/source.wav";
        m_sink = vl::test::DeviceRoot() + "/sink.raw";
        vl::test::WriteHostFile(m_source, WavFile(1, 11025, 8, samples));
        auto fake = std::make_shared<vl::wave::FakeBackend>(m_source, m_sink, chunk);
        vl::wave::SetBackend(fake);
        return fake;
    }

    // The next completion posted to this thread.
    static THREADMSG Next()
    {
        THREADMSG m;
        // This event is never set. It fills the handle slot of the wait, so index 1 can only mean
        // a message.
        HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        const DWORD r = MsgWaitForMultipleObjects(1, &never, FALSE, kLongWave, QS_ALLINPUT);
        CloseHandle(never);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_EQ(r, WAIT_OBJECT_0 + 1);
        EXPECT_TRUE(PeekThreadMessage(&m, 0));
        return m;
    }

    // The last two fields must agree with the first ones: stereo at 16 bits gives a block of 2 *
    // 16 / 8 = 4 bytes, and 22050 Hz then gives 88200 bytes a second.
    static WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits)
    {
        WAVEFORMATEX f;
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = channels;
        f.nSamplesPerSec = rate;
        f.wBitsPerSample = bits;
        f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
        f.nAvgBytesPerSec = rate * f.nBlockAlign;
        return f;
    }

    std::string m_source;
    std::string m_sink;
};

TEST_F(WaveDevices, RecordingFillsBuffersInOrderAndAResetHandsBackThePartOne)
{
    // 2500 bytes fill two buffers of 1000 and half of a third. The chunk size 300 does not divide
    // 1000, so buffer ends do not fall on multiples of it.
    const std::string samples = vl::test::Ramp(2500);
    auto fake = Fake(samples, 300);
    const WAVEFORMATEX f = Format(1, 11025, 8);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    std::vector<char> a(1000), b(1000);
    WAVEHDR ha, hb;
    ha.lpData = a.data();
    ha.dwBufferLength = 1000;
    hb.lpData = b.data();
    hb.dwBufferLength = 1000;
    // A buffer is accepted only after it has been prepared, so this first attempt must fail and
    // queue nothing.
    EXPECT_EQ(waveInAddBuffer(in, &ha, sizeof ha), WAVERR_UNPREPARED);
    for (WAVEHDR* h : {&ha, &hb}) {
        ASSERT_EQ(waveInPrepareHeader(in, h, sizeof *h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(in, h, sizeof *h), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);

    std::string got;
    for (WAVEHDR* expected : {&ha, &hb}) {
        const THREADMSG m = Next();
        EXPECT_EQ(m.message, MM_WIM_DATA);
        // The message carries the device handle in wParam and the address of the finished header
        // in lParam.
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(in));
        auto* h = reinterpret_cast<WAVEHDR*>(m.lParam);
        ASSERT_EQ(h, expected);
        EXPECT_EQ(h->dwBytesRecorded, 1000u);
        EXPECT_TRUE(h->dwFlags & WHDR_DONE);
        got.append(h->lpData, h->dwBytesRecorded);
    }
    // The header goes back into the queue without a second prepare, because preparation lasts
    // until it is undone.
    ASSERT_EQ(waveInAddBuffer(in, &ha, sizeof ha), MMSYSERR_NOERROR);
    // Without this wait the reset could come before the last 500 bytes had arrived, and the count
    // checked below would vary.
    ASSERT_TRUE(fake->WaitExhausted(kLongWave));
    // The device still holds a buffer, so neither closing nor unpreparing may succeed until the
    // reset has handed it back.
    EXPECT_EQ(waveInClose(in), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInUnprepareHeader(in, &ha, sizeof ha), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    // The reset has posted the buffer before it returned.
    THREADMSG m;
    // A peek without a wait, because the message must already be in the queue.
    ASSERT_TRUE(PeekThreadMessage(&m, MM_WIM_DATA));
    EXPECT_EQ(reinterpret_cast<WAVEHDR*>(m.lParam), &ha);
    EXPECT_EQ(ha.dwBytesRecorded, 500u);
    got.append(ha.lpData, ha.dwBytesRecorded);
    // The three pieces of 1000, 1000 and 500 bytes join up to the source, so nothing was lost or
    // doubled between buffers.
    EXPECT_EQ(got, samples);

    EXPECT_EQ(waveInUnprepareHeader(in, &ha, sizeof ha), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInStart(in), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveDevices, PlaybackTakesBuffersInOrderAndAResetReturnsTheRest)
{
    auto fake = Fake("", 4096);
    const WAVEFORMATEX f = Format(2, 22050, 16);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    EXPECT_EQ(fake->LastPlaybackFormat().bits, 16);
    EXPECT_EQ(fake->LastPlaybackFormat().channels, 2);
    EXPECT_EQ(fake->LastPlaybackFormat().rate, 22050u);
    // The two buffers differ in content and length, so the sink file shows the order in which they
    // were played.
    std::string a = vl::test::Ramp(800), b(400, 'b');
    WAVEHDR ha, hb;
    ha.lpData = a.data();
    ha.dwBufferLength = 800;
    hb.lpData = b.data();
    hb.dwBufferLength = 400;
    for (WAVEHDR* h : {&ha, &hb}) {
        ASSERT_EQ(waveOutPrepareHeader(out, h, sizeof *h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(out, h, sizeof *h), MMSYSERR_NOERROR);
    }
    for (WAVEHDR* expected : {&ha, &hb}) {
        const THREADMSG m = Next();
        EXPECT_EQ(m.message, MM_WOM_DONE);
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(m.lParam), expected);
    }
    EXPECT_EQ(vl::test::ReadHostFile(m_sink), a + b);
    // Both buffers have already come back, so the reset has nothing to return here and must still
    // succeed.
    ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, OpensAreRefusedWithTheirReason)
{
    auto fake = Fake("", 4096);
    HWAVEIN in = nullptr;
    WAVEFORMATEX f = Format(1, 11025, 8);
    // Only the channel count is spoiled; the other fields keep the values for a valid format.
    f.nChannels = 0;
    EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), WAVERR_BADFORMAT);
    f = Format(1, 11025, 8);
    // The format is valid again, so the refusal must come from the device number.
    EXPECT_EQ(waveInOpen(&in, 7, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_BADDEVICEID);
    fake->FailOpens(MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_ALLOCATED);
    // A refused open leaves the caller's handle null.
    EXPECT_EQ(in, nullptr);
    TCHAR text[MAXERRORLENGTH];
    ASSERT_EQ(waveInGetErrorText(MMSYSERR_ALLOCATED, text, MAXERRORLENGTH), MMSYSERR_NOERROR);
    EXPECT_EQ(std::wstring(text), L"The sound device is in use by another program.");
    // An unknown error number is itself reported as an error.
    EXPECT_EQ(waveOutGetErrorText(12345, text, MAXERRORLENGTH), MMSYSERR_BADERRNUM);
}

// The real sound system: ALSA's "null" device needs no sound hardware.
TEST_F(WaveDevices, AlsaNullDeviceRecordsAndPlays)
{
    vl::wave::SetBackend(vl::wave::AlsaBackend("null"));
    const WAVEFORMATEX f = Format(1, 11025, 8);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    // A tenth of 11025 is 1102.5, rounded up to 1103. One sample is one byte here, so an odd
    // length still holds whole frames.
    std::vector<char> a(1103);   // a tenth of a second
    WAVEHDR h;
    h.lpData = a.data();
    h.dwBufferLength = static_cast<DWORD>(a.size());
    ASSERT_EQ(waveInPrepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    const THREADMSG m = Next();
    EXPECT_EQ(m.message, MM_WIM_DATA);
    EXPECT_EQ(h.dwBytesRecorded, 1103u);
    EXPECT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);

    HWAVEOUT out = nullptr;
    // The recorded buffer and the same format now go the other way, so one header serves both
    // directions.
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(Next().message, MM_WOM_DONE);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);

    // The back-end can be made for a name that ALSA does not know; the failure appears only on
    // opening and is reported as a missing driver.
    vl::wave::SetBackend(vl::wave::AlsaBackend("no-such-device"));
    EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NODRIVER);
}

// The sound library is loaded on first use; a missing library, or one
// without an entry the back-end calls, is refused with what to do about it.
TEST(AlsaLibrary, LoadsTheSoundLibraryAndNamesWhatIsMissing)
{
    struct Case {
        const char* library;
        bool loads;
        const char* says;
    };
    // The second library does not exist, so loading it fails at once. The third one loads, being
    // the C library, but lacks the sound entries, so it reaches the check for each entry and fails
    // there.
    const Case cases[] = {
        {vl::alsa::kLibrary, true, ""},
        {"libno-such-sound-library.so.0", false, "cannot be loaded"},
        {"libc.so.6", false, "has no snd_pcm_close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        // Starts with null pointers, so the check on snd_pcm_writei below shows that a failed load
        // leaves this entry unset.
        vl::alsa::Functions f{};
        std::string error;
        EXPECT_EQ(vl::alsa::AlsaLoadFrom(c.library, f, &error), c.loads);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(f.snd_pcm_writei != nullptr, c.loads);
        if (!c.loads) {
            // The message must name the library and say what will not work without it, since it is
            // the explanation a user gets.
            EXPECT_NE(error.find(c.library), std::string::npos) << error;
            EXPECT_NE(error.find("no sound can be played or recorded"), std::string::npos) << error;
        }
    }
}

} // namespace
