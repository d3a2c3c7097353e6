// Recording and playback stopped while the worker is busy with the device's
// buffers, many times over. Run under ThreadSanitizer by
// `scripts/sanitize thread`.
#include "Sound.h"

#include "DevicePath.h"
#include "SoundPromptStub.h"
#include "TestSupport.h"
#include "WaveBackend.h"
#include "WavTestData.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vl::test::U32At;

constexpr int kTimeoutMs = 10000;
const wchar_t* const kFolder = L"\\VL Projects\\Job1";

class SoundRace : public ::testing::Test {
protected:
    void SetUp() override { vl::file::CreateDirectories(kFolder); }
    void TearDown() override { vl::wave::SetBackend(nullptr); }
};

// Every byte the microphone delivered before the stop is in the file, the
// header counts exactly those, and no stop loses or repeats one.
TEST_F(SoundRace, RecordingsStoppedAtAnyMomentKeepEveryDeliveredByte)
{
    const std::string source = vl::test::DeviceRoot() + "/microphone.wav";
    const std::string samples = vl::test::Ramp(50000);
    vl::test::WriteHostFile(source, vl::test::WavFile(1, 11025, 8, samples));
    auto fake = std::make_shared<vl::wave::FakeBackend>(source, "", 997, true);
    vl::wave::SetBackend(fake);
    CSound sound;
    sound.SetFolder(kFolder);
    sound.SetFileName(L"Race");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::size_t before = fake->Delivered();
        ASSERT_EQ(sound.Record(), 1);
        // Stop after a varying amount: inside the first buffer, at a buffer's
        // end, several buffers in.
        ASSERT_TRUE(fake->WaitDelivered(before + static_cast<std::size_t>(round) * 1733, kTimeoutMs));
        sound.Stop();
        const std::size_t n = fake->Delivered() - before;
        const std::string file = vl::test::ReadHostFile(vl::path::ToHost(sound.GetFilePath().GetString()));
        ASSERT_EQ(file.size(), 44 + n);
        EXPECT_EQ(U32At(file, 40), n);
        EXPECT_EQ(U32At(file, 4), n + 36);
        // Each recording hears the microphone's loop from its start.
        for (std::size_t i = 0; i < n; i += 4099)
            ASSERT_EQ(file[44 + i], samples[i % samples.size()]) << i;
    }
    EXPECT_TRUE(vl::test::SoundFailuresShown().empty());
}

// The worker stops a playback at the end of the file while the owner stops
// it too: the device and the file are closed once, and a new playback starts
// cleanly after either.
TEST_F(SoundRace, PlaybackEndingWhileItIsStoppedClosesOnce)
{
    const std::string sink = vl::test::DeviceRoot() + "/sink.raw";
    vl::wave::SetBackend(std::make_shared<vl::wave::FakeBackend>("", sink));
    const std::string samples = vl::test::Ramp(20000);   // two buffers
    vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kFolder) + L"\\Short.wav"),
                            vl::test::WavFile(1, 11025, 8, samples));
    CSound sound;
    sound.SetFolder(kFolder);
    sound.SetFileName(L"Short");
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(sound.Play(), 1);
        if (round % 3 == 2) {
            ASSERT_TRUE(sound.WaitIdle(kTimeoutMs));   // the worker's stop alone
        }
        sound.Stop();
        EXPECT_FALSE(sound.IsPlaying());
    }
    EXPECT_LE(vl::test::ReadHostFile(sink).size(), 60 * samples.size());
    EXPECT_TRUE(vl::test::SoundFailuresShown().empty());
}

} // namespace
