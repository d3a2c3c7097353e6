/*
 * Checks CSound's recording, playback, naming and deletion of voice notes as WAVE files, through
 * the files and prompts it leaves. Most tests run on a fake backend that takes its samples from a
 * WAVE file and writes what is played to a raw file, so both directions can be compared byte for
 * byte. The fixture shares the note folder, that raw file and the installed backend. A test
 * installs the backend first, then sets folder and name on a CSound, records or plays, and waits
 * before it reads a file. The last test uses ALSA's null device instead.
 */
#include "Sound.h"

#include "DevicePath.h"
#include "AppDialogTest.h"
#include "LoadStr.h"
#include "WaveBackend.h"
#include "WavTestData.h"
#include "WinFile.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using vl::test::U32At;

using vl::test::Ramp;
using vl::test::WavFile;

// Upper limit for the waits on the fake microphone and on the end of a playback. A wait that runs
// out fails its assertion, so a stuck device does not hang the run.
constexpr DWORD kLong = 10000;
const wchar_t* const kFolder = L"\\VL Projects\\Job1";

// What soxi says of a file: "<bits> <encoding> <channels> <rate> <samples>".
std::string Soxi(const std::string& hostPath, bool& ok)
{
    // Without soxi on the host ok becomes false and the callers leave out their comparison. The
    // byte checks on the header do not depend on it.
    vl::test::RunCommand("command -v soxi >/dev/null", ok);
    if (!ok)
        return {};
    std::string out;
    for (const char* opt : {"-b", "-e", "-c", "-r", "-s"}) {
        // The quotes keep a path with a space, such as the one of the project folder, in one
        // argument. Error text is joined to the output, so a failing call returns its reason.
        std::string v = vl::test::RunCommand(std::string("soxi ") + opt + " '" + hostPath + "' 2>&1", ok);
        if (!ok)
            return v;
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
            v.pop_back();
        // One answer per option, joined by single spaces: 5000 recorded samples give "8 Unsigned
        // Integer PCM 1 11025 5000".
        out += (out.empty() ? "" : " ") + v;
    }
    return out;
}

class SoundTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        vl::file::CreateDirectories(kFolder);
        m_sink = vl::test::DeviceRoot() + "/sink.raw";
    }
    void TearDown() override
    {
        // The backend is global to the process. Dropping it here keeps this test's fake from
        // serving the next test.
        vl::wave::SetBackend(nullptr);
        AppDialogTest::TearDown();
    }

    // The fake microphone says these samples (given as an 8-bit mono file).
    std::shared_ptr<vl::wave::FakeBackend> Microphone(const std::string& samples)
    {
        const std::string source = vl::test::DeviceRoot() + "/microphone.wav";
        // The source has the format CSound records in, so the samples should arrive in the note
        // unchanged.
        vl::test::WriteHostFile(source, WavFile(1, 11025, 8, samples));
        auto fake = std::make_shared<vl::wave::FakeBackend>(source, m_sink, 3000);
        vl::wave::SetBackend(fake);
        // The test keeps a share of the fake to wait on it, make it fail, or ask which formats it
        // was opened with.
        return fake;
    }

    static std::string Host(const CString& path) { return vl::path::ToHost(path.GetString()); }

    // Host path of the raw file that collects played samples. It has no header and grows with each
    // playback.
    std::string m_sink;
};

TEST_F(SoundTest, ARecordingOfNBytesIsA44ByteHeaderAndTheSamples)
{
    // 0: stopped before the first buffer came back.
    for (std::size_t n : {std::size_t{0}, std::size_t{5000}, std::size_t{16384}, std::size_t{40000}}) {
        SCOPED_TRACE(n);
        const std::string samples = Ramp(n);
        auto fake = Microphone(samples);
        CSound sound;
        sound.SetFolder(kFolder);
        sound.SetFileName(L"VoiceNote_P" + CString(std::to_wstring(n).c_str()));
        EXPECT_FALSE(sound.HasFile());
        ASSERT_EQ(sound.Record(), 1);
        EXPECT_TRUE(sound.IsRecording());
        EXPECT_EQ(sound.Record(), 1);   // already running: nothing changes
        // Stop may come only after the fake has handed out all its samples, or the note could be
        // shorter than n.
        ASSERT_TRUE(fake->WaitExhausted(kLong));
        sound.Stop();
        EXPECT_FALSE(sound.IsRecording());
        EXPECT_TRUE(sound.FileExists());
        EXPECT_TRUE(sound.HasFile());

        const std::string file = vl::test::ReadHostFile(Host(sound.GetFilePath()));
        ASSERT_EQ(file.size(), 44 + n);
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        // The RIFF length leaves out the first 8 bytes of the file: 44 + n - 8 = n + 36, so 5036
        // for 5000 samples.
        EXPECT_EQ(U32At(file, 4), n + 36);
        EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(file.substr(36, 4), "data");
        EXPECT_EQ(U32At(file, 40), n);
        EXPECT_EQ(file.substr(44), samples);
        EXPECT_EQ(fake->LastCaptureFormat().bits, 8);
        EXPECT_EQ(fake->LastCaptureFormat().channels, 1);
        EXPECT_EQ(fake->LastCaptureFormat().rate, 11025u);
        if (n == 5000) {
            bool ok = false;
            const std::string info = Soxi(Host(sound.GetFilePath()), ok);
            if (ok) {
                EXPECT_EQ(info, "8 Unsigned Integer PCM 1 11025 5000");
            }
        }
    }
    EXPECT_TRUE(CPrompt::Shown().empty());
}

TEST_F(SoundTest, AFileIsPlayedInItsOwnFormatAndTheNextRecordingIsStill8BitMono)
{
    auto fake = Microphone(Ramp(3000));
    // A format that differs from the recording format in bits, channels and rate, so a mix-up of
    // the two shows in each field.
    const std::string stereo = Ramp(20000);   // 16-bit stereo: 5000 frames, two buffers
    vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kFolder) + L"\\VoiceNote_7.wav"),
                            WavFile(2, 22050, 16, stereo));
    CSound sound;
    sound.SetFolder(kFolder);
    // SetNoteName puts "VoiceNote_" before the name, so "7" finds VoiceNote_7.wav. SetFileName
    // takes the whole name without the extension.
    ASSERT_TRUE(sound.SetNoteName(L"7"));
    ASSERT_EQ(sound.Play(), 1);
    EXPECT_EQ(sound.Play(), 1);
    ASSERT_TRUE(sound.WaitIdle(kLong));   // it ends by itself at the end of the samples
    // The samples are there once, so the second Play returned 1 without starting another pass.
    EXPECT_EQ(vl::test::ReadHostFile(m_sink), stereo);
    EXPECT_EQ(fake->LastPlaybackFormat().bits, 16);
    EXPECT_EQ(fake->LastPlaybackFormat().channels, 2);
    EXPECT_EQ(fake->LastPlaybackFormat().rate, 22050u);

    // A short file plays from the first buffer alone; Play again after the end.
    ASSERT_EQ(sound.Play(), 1);
    ASSERT_TRUE(sound.WaitIdle(kLong));
    // The sink is appended to, so the replay adds a second full copy after the first.
    EXPECT_EQ(vl::test::ReadHostFile(m_sink), stereo + stereo);

    sound.SetFileName(L"VoiceNote_8");
    ASSERT_EQ(sound.Record(), 1);
    ASSERT_TRUE(fake->WaitExhausted(kLong));
    sound.Stop();
    EXPECT_EQ(fake->LastCaptureFormat().bits, 8);
    EXPECT_EQ(fake->LastCaptureFormat().channels, 1);
    EXPECT_EQ(fake->LastCaptureFormat().rate, 11025u);
    const std::string file = vl::test::ReadHostFile(Host(sound.GetFilePath()));
    ASSERT_EQ(file.size(), 44u + 3000u);
    // Bytes 20 to 35 are the body of the format chunk: 12 bytes of RIFF header, then 4 of chunk
    // name and 4 of chunk length come before it.
    EXPECT_EQ(file.substr(20, 16), vl::test::FormatBlock(1, 11025, 8));
    bool ok = false;
    const std::string info = Soxi(Host(sound.GetFilePath()), ok);
    if (ok) {
        EXPECT_EQ(info, "8 Unsigned Integer PCM 1 11025 3000");
    }
    EXPECT_TRUE(CPrompt::Shown().empty());
}

TEST_F(SoundTest, SettingANewNameStopsAPlaybackAndTheSameNameDoesNot)
{
    Microphone("");
    const std::string long_ = Ramp(200000);
    vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kFolder) + L"\\A.wav"), WavFile(1, 11025, 8, long_));
    // The fake plays as fast as it is given buffers; hold it back by never
    // letting it finish before the checks: a 200,000-byte file needs 13 buffers.
    CSound sound;
    sound.SetFolder(kFolder);
    sound.SetFileName(L"A");
    ASSERT_EQ(sound.Play(), 1);
    sound.SetFileName(L"A");
    sound.SetFileName(L"B");
    // There is no wait before this check: the playback must have ended by the time SetFileName
    // returns.
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.FileExists());
    // How much was played before the stop depends on timing, so the test sets just an upper limit
    // of one full pass.
    EXPECT_LE(vl::test::ReadHostFile(m_sink).size(), long_.size());
}

TEST_F(SoundTest, AFileThatIsNotAWaveIsRefusedWithItsPath)
{
    Microphone("");
    const std::wstring path = std::wstring(kFolder) + L"\\VoiceNote_X.wav";
    vl::test::WriteHostFile(vl::test::HostPath(path), "RIFX is not what a note starts with, not at all.");
    CSound sound;
    sound.SetFolder(kFolder);
    ASSERT_TRUE(sound.SetNoteName(L"X"));
    EXPECT_EQ(sound.Play(), 0);
    EXPECT_FALSE(sound.IsPlaying());
    // An assertion, since front() below needs an entry. One refusal must give one notice.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& r = CPrompt::Shown().front();
    EXPECT_EQ(r.title, CString(CLoadStr(CSound::IDS_PLAY_OPEN_TITLE)));
    EXPECT_EQ(r.message, CString(CLoadStr(CSound::IDS_PLAY_OPEN)) + L" " + path.c_str());
    EXPECT_EQ(r.soundKind, 4);
    EXPECT_EQ(r.icons[1], 594);
    EXPECT_EQ(r.disabledIcons[1], 628);
    // Refusing to play a damaged note must not delete it.
    EXPECT_TRUE(vl::file::Exists(path.c_str()));
}

TEST_F(SoundTest, NamesThatLeaveTheFolderTouchNothing)
{
    Microphone(Ramp(100));
    // Notes elsewhere that a crafted point name would reach.
    const std::wstring outside[] = {L"\\VL Projects\\Secret.wav", L"\\Secret.wav", L"\\VL Projects\\Job1\\sub\\x.wav"};
    for (const std::wstring& p : outside)
        vl::test::WriteHostFile(vl::test::HostPath(p), WavFile(1, 11025, 8, "keep"));
    CSound sound;
    sound.SetFolder(kFolder);
    // Joined to the folder unchecked, "..\Secret" would reach \VL Projects\Secret.wav and "sub\x"
    // the file in the subfolder. The others try forward slashes, a bare "..", a drive letter, a
    // leading backslash and a line break.
    for (const wchar_t* name : {L"..\\Secret", L"../Secret", L"..\\..\\Secret", L"sub\\x", L"sub/x", L"..", L"C:x",
                                L"\\Secret", L"a\nb"}) {
        SCOPED_TRACE(vl::enc::ToUtf8(name));
        EXPECT_FALSE(sound.SetNoteName(name));
        // SetFileName returns no result here, so its refusal shows in the empty path, and the
        // calls after it must then do nothing.
        sound.SetFileName(name);
        EXPECT_TRUE(sound.GetFilePath().IsEmpty());
        EXPECT_FALSE(sound.HasFile());
        EXPECT_EQ(sound.DeleteNoteFile(), 0);
        EXPECT_EQ(sound.Record(), 0);
        EXPECT_EQ(sound.Play(), 0);
    }
    for (const std::wstring& p : outside)
        EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(p)), WavFile(1, 11025, 8, "keep"));
    // Nothing was created in or beside the project folder.
    std::uint64_t size = 0;
    // A refused name leaves an empty one, and an empty name plus the extension would be a file
    // called just ".wav".
    EXPECT_FALSE(vl::file::GetSize(L"\\VL Projects\\Job1\\.wav", size));

    // A bare name works and is deleted as the point store deletes it.
    ASSERT_FALSE(sound.SetNoteName(L"P 1"));
    EXPECT_EQ(sound.GetFilePath(), CString(L"\\VL Projects\\Job1\\VoiceNote_P 1.wav"));
    ASSERT_EQ(sound.Record(), 1);
    sound.Stop();
    CSound store;
    store.SetFolder(kFolder);
    ASSERT_TRUE(store.SetNoteName(L"P 1"));
    EXPECT_NE(store.DeleteNoteFile(), 0);
    EXPECT_FALSE(sound.HasFile());
}

TEST_F(SoundTest, ADeviceThatCannotOpenIsReportedWithItsReason)
{
    auto fake = Microphone(Ramp(100));
    // Makes the fake refuse to open with the code for a device already in use, which CSound must
    // turn into the sentence checked below.
    fake->FailOpens(MMSYSERR_ALLOCATED);
    CSound sound;
    sound.SetFolder(kFolder);
    sound.SetFileName(L"N");
    EXPECT_EQ(sound.Record(), 0);
    EXPECT_FALSE(sound.IsRecording());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(CSound::IDS_RECORD_DEVICE_TITLE)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"The sound device is in use by another program."));
    // The dialog then stops and deletes the empty note.
    sound.Stop();
    // The nonzero result means there was a file to delete: Record leaves one behind even when the
    // device does not open.
    EXPECT_NE(sound.DeleteNoteFile(), 0);
    EXPECT_FALSE(sound.HasFile());
}

// The notice a surveyor sees for a damaged note, on both screens, closed
// by a tap on its button.
TEST_F(SoundTest, TheNoticeOfADamagedNoteLooksFinishedAndClosesByATap)
{
    Microphone("");
    const std::wstring path = std::wstring(kFolder) + L"\\VoiceNote_PT-1042.wav";
    vl::test::WriteHostFile(vl::test::HostPath(path), "not a sound");
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    struct Shot {
        int cx, cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        CSound sound;
        sound.SetFolder(kFolder);
        sound.SetFileName(L"VoiceNote_PT-1042");
        bool tapped = false;
        // Queued before Play, because Play shows the notice itself and returns only once it is
        // closed.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .Run([&](CWnd* dlg) {
                                              vl::ui::test::ProcessEvents();
                                              const std::string png = folder + "/voice_note_notice_" + s.suffix + ".png";
                                              EXPECT_TRUE(vl::ui::RenderToPng(dlg, png));
                                              vl::test::KeepRendering(png);
                                              CWnd* button = dlg->GetDlgItem(IDCANCEL);
                                              // A failed assertion leaves just this lambda, not
                                              // the test. The tapped flag stays false then, and
                                              // the check after Play reports it.
                                              ASSERT_TRUE(button && button->IsWindowVisible());
                                              CRect r;
                                              button->GetClientRect(&r);
                                              // The tap is given in the button's own client
                                              // coordinates, here its centre.
                                              vl::ui::test::Tap(button, CPoint(r.Width() / 2, r.Height() / 2));
                                              tapped = true;
                                          })
                                          .Keep());
        EXPECT_EQ(sound.Play(), 0);
        EXPECT_TRUE(tapped);
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_FALSE(vl::ui::test::ModalLog().back().leftOpen);
        EXPECT_EQ(vl::ui::test::ModalLog().back().result, IDCANCEL);   // the one button is the second
        ASSERT_FALSE(CPrompt::Shown().empty());
        // The same tap counts as IDCANCEL in the window log but as 0 in the prompt's record.
        // Reading the last entry gets this round's notice, whatever the round before left.
        EXPECT_EQ(CPrompt::Shown().back().result, 0);
    }
}

// The real sound system on ALSA's "null" device, chosen by the setting.
TEST_F(SoundTest, ANoteRecordedAndPlayedOnAlsasNullDevice)
{
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\Audio",
                                   L"Device", L"null"));
    // With no backend installed, the device named in the setting is used, so the setting has to be
    // written first.
    vl::wave::SetBackend(nullptr);
    EXPECT_EQ(vl::wave::ConfiguredDevice(), "null");
    CSound sound;
    sound.SetFolder(kFolder);
    sound.SetFileName(L"VoiceNote_N");
    ASSERT_EQ(sound.Record(), 1);
    sound.Stop();
    const std::string file = vl::test::ReadHostFile(Host(sound.GetFilePath()));
    // Recording stops at once, so the number of samples is not known. The header's lengths are
    // checked against the real file size instead, and a note of 44 bytes without samples passes
    // too.
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(U32At(file, 40), file.size() - 44);
    EXPECT_EQ(U32At(file, 4), file.size() - 8);
    bool ok = false;
    const std::string info = Soxi(Host(sound.GetFilePath()), ok);
    if (ok) {
        EXPECT_EQ(info, "8 Unsigned Integer PCM 1 11025 " + std::to_string(file.size() - 44));
    }
    ASSERT_EQ(sound.Play(), 1);
    EXPECT_TRUE(sound.WaitIdle(kLong));
    EXPECT_TRUE(CPrompt::Shown().empty());
}

} // namespace
