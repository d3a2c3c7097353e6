// Point notes with the program's camera: the note text rule, the camera
// choice, the photo taken, shown and deleted, the voice note recorded and
// deleted, and file names only for ids that keep the files in the project
// folder.
#include "NoteDlg.h"

#include "../../points/tests/PointDlgShots.h"
#include "../../points/tests/PointsTestApp.h"
#include "../camera/tests/FakeCameraDriver.h"
#include "Camera.h"
#include "DevicePath.h"
#include "LangbaseTestSupport.h"
#include "PictureDlg.h"
#include "SettingsXML.h"
#include "Sound.h"
#include "WaveBackend.h"
#include "WavTestData.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t* const kFolder = L"\\VL Projects\\Job1\\";

// The devices the note dialogs' cameras list and the frame they give.
std::vector<CString>& TestDevices()
{
    static std::vector<CString> devices;
    return devices;
}

// A sky-over-field frame of the capture size.
CameraFrame TestFrame()
{
    CameraFrame frame;
    frame.width = 640;
    frame.height = 480;
    frame.pixels.resize(640u * 480u);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            frame.pixels[static_cast<std::size_t>(y) * 640 + x] =
                y < 288 ? 0x0078AAEBu + static_cast<std::uint32_t>(y / 4) : 0x00468C3Cu - static_cast<std::uint32_t>((y - 288) / 8 << 8);
    return frame;
}

std::unique_ptr<CCamera> MakeCamera()
{
    auto driver = std::make_unique<FakeCameraDriver>();
    driver->Devices = TestDevices();
    driver->Frame = TestFrame();
    return std::make_unique<CCamera>(std::move(driver));
}

// The point tests' answers, with a camera over the fake driver for each
// note dialog.
class CameraAnswers : public CPointsTestAnswers {
public:
    using CPointsTestAnswers::CPointsTestAnswers;
    std::unique_ptr<CPointCamera> CreateCamera() override { return MakeCamera(); }
};

class NoteDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        pointdlg_test::UseScreen(m_app, false);
        vl::file::CreateDirectories(L"\\VL Projects\\Job1");
        vl::file::CreateDirectories(L"\\Programs\\Veltrano");
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.SetProject(&m_doc, kFolder);
        ASSERT_EQ(m_app.GetProjectFolder(), CString(kFolder));
        TestDevices() = {L"Built-in Camera"};
    }
    void TearDown() override
    {
        vl::wave::SetBackend(nullptr);
        m_app.SetProject(nullptr, L"");
        LangbaseTest::TearDown();
    }
    static bool Exists(const CString& devicePath) { return vl::file::Exists(devicePath.GetString()); }
    // Button states in one text: record, play, stop, delete voice, take,
    // view, delete photo ("1" enabled, "0" disabled).
    static std::string States(CWnd* dlg)
    {
        std::string s;
        for (int id : {1723, 1732, 1333, 1735, 1151, 3486, 1188})
            s += dlg->GetDlgItem(id)->IsWindowEnabled() ? '1' : '0';
        return s;
    }

    // The note edit loses the focus (its notification to the dialog).
    static void LeaveNote(CWnd* w)
    {
        const WPARAM wParam = (static_cast<WPARAM>(EN_KILLFOCUS) << 16) | static_cast<WPARAM>(CNoteDlg::IDC_NOTE);
        w->SendMessage(WM_COMMAND, wParam, reinterpret_cast<LPARAM>(w->GetDlgItem(CNoteDlg::IDC_NOTE)->GetSafeHwnd()));
    }

    CPointsTestApp m_app;
    CPointsTestDoc m_doc;
    CameraAnswers m_answers{m_app};
    ScopedServices<CPointsServices> m_installedAnswers{&m_answers};
};

TEST_F(NoteDlgTest, FilesAreNamedOnlyForIdsThatStayInTheProjectFolder)
{
    struct Case {
        const wchar_t* id;
        const wchar_t* photo;   // empty: no file for this id
        const wchar_t* voice;
    };
    const std::wstring longest(32, L'7');
    const Case cases[] = {
        {L"7", L"\\VL Projects\\Job1\\7.jpg", L"\\VL Projects\\Job1\\VoiceNote_7.wav"},
        {L"A 7-b_c", L"\\VL Projects\\Job1\\A 7-b_c.jpg", L"\\VL Projects\\Job1\\VoiceNote_A 7-b_c.wav"},
        {longest.c_str(), nullptr, nullptr},   // filled below
        {L"../x", L"", L""},
        {L"a/b", L"", L""},
        {L"..", L"", L""},
        {L"a\\b", L"", L""},
        {L"C:x", L"", L""},
        {L"", L"", L""},
        {L"a\nb", L"", L""},
        {L"\u00E9t\u00E9", L"", L""},
    };
    for (const Case& c : cases) {
        CString photo = c.photo, voice = c.voice;
        if (!c.photo) {
            photo = CString(kFolder) + longest.c_str() + L".jpg";
            voice = CString(kFolder) + L"VoiceNote_" + longest.c_str() + L".wav";
        }
        EXPECT_EQ(point_files::PhotoPath(kFolder, c.id), photo) << c.id;
        EXPECT_EQ(point_files::VoicePath(kFolder, c.id), voice) << c.id;
    }
    EXPECT_EQ(point_files::PhotoPath(kFolder, CString(longest.c_str()) + L"7"), CString());
    // A file name that is a link out of the folder is no name either.
    std::filesystem::create_directories(vl::test::DeviceRoot() + "/elsewhere");
    std::filesystem::create_symlink(vl::test::DeviceRoot() + "/elsewhere",
                                    vl::test::HostPath(L"\\VL Projects\\Job1\\L.jpg"));
    EXPECT_EQ(point_files::PhotoPath(kFolder, L"L"), CString());
}

// The dialog for an id that names no file writes and deletes nothing: its
// photo and voice buttons stay disabled, and a record or photo request that
// reaches it anyway touches no file outside the project.
TEST_F(NoteDlgTest, AnUnsafeIdTouchesNothingOutsideTheProject)
{
    const std::string outside = vl::test::DeviceRoot() + "/VL Projects/x.jpg";
    vl::test::WriteHostFile(outside, "keep");
    vl::test::WriteHostFile(vl::test::DeviceRoot() + "/VL Projects/VoiceNote_x.wav", "keep");
    for (const wchar_t* id : {L"../x", L"a/b"}) {
        Pnt point(id, 1, 2, 3);
        CNoteDlg dlg;
        dlg.SetPoint(&point);
        EXPECT_EQ(dlg.GetPhotoPath(), CString());
        EXPECT_EQ(dlg.GetVoicePath(), CString());
        EXPECT_EQ(dlg.GetSound()->GetFilePath(), CString());
        AnswerNextModal(ModalScript()
                            .Run([](CWnd* w) { EXPECT_EQ(States(w), "0000000"); })
                            .Run([](CWnd* w) {
                                auto* note = static_cast<CNoteDlg*>(w);
                                note->OnTakePhoto();
                                note->OnRecord();
                                note->OnStop();
                                note->OnDeletePhoto();
                                note->OnDeleteVoice();
                            })
                            .Press(IDOK));
        CPrompt::ScriptAnswer(1);
        CPrompt::ScriptAnswer(1);
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(vl::test::ReadHostFile(outside), "keep");
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/VoiceNote_x.wav"), "keep");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(vl::test::DeviceRoot() + "/VL Projects"))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);
}

// A note of 32 characters (the most the edit takes) and a longer one from
// the point are cut to 31 when the edit is left; OK hands note and keep
// flag back, Cancel keeps the note as it was.
TEST_F(NoteDlgTest, TheNoteIsCutTo31CharactersAndOnlyOkKeepsIt)
{
    const CString typed(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");   // 32
    Pnt point(L"7", 1, 2, 3);
    point.SetNote(L"a note loaded from the point that is far too long");
    CNoteDlg dlg;
    dlg.SetPoint(&point);
    CString afterLoad;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            LeaveNote(w);
                            w->GetDlgItemText(CNoteDlg::IDC_NOTE, afterLoad);
                        })
                        .SetText(CNoteDlg::IDC_NOTE, typed.GetString())
                        .Run([](CWnd* w) {
                            LeaveNote(w);
                        })
                        .Check(CNoteDlg::IDC_KEEP_NOTE)
                        .Press(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(afterLoad, point.GetNote().Left(31));
    EXPECT_EQ(dlg.m_strNote, typed.Left(31));
    EXPECT_EQ(dlg.m_nKeepNote, 1);

    CNoteDlg again;
    again.SetPoint(&point);
    AnswerNextModal(ModalScript().SetText(CNoteDlg::IDC_NOTE, L"other").Press(IDCANCEL));
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(again.m_strNote, point.GetNote());
}

// The surveyor's path: type a note key by key, tick "keep", tap OK.
TEST_F(NoteDlgTest, ANoteTypedAndKeptByTaps)
{
    Pnt point(L"7", 1, 2, 3);
    CNoteDlg dlg;
    dlg.SetPoint(&point);
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        pointdlg_test::TypeInto(w, CNoteDlg::IDC_NOTE, L"gate post");
        pointdlg_test::TapItem(w, CNoteDlg::IDC_KEEP_NOTE);
        pointdlg_test::TapItem(w, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNote, CString(L"gate post"));
    EXPECT_EQ(dlg.m_nKeepNote, 1);
}

TEST_F(NoteDlgTest, TheSavedCameraIsChosenElseTheFirstAndWithoutOneNoPhotoIsTaken)
{
    TestDevices() = {L"Rear Camera", L"USB Camera"};
    Pnt point(L"7", 1, 2, 3);
    struct Case {
        const wchar_t* saved;
        int shown;
        const wchar_t* chosen;
    };
    for (const Case& c : {Case{L"USB Camera", 1, L"USB Camera"}, Case{L"Old Camera", 0, L"Rear Camera"},
                          Case{L"", 0, L"Rear Camera"}}) {
        m_app.GetSettingsXML()->m_strCameraName = c.saved;
        CNoteDlg dlg;
        dlg.SetPoint(&point);
        int shown = -2;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                shown = static_cast<int>(w->SendDlgItemMessage(CNoteDlg::IDC_CAMERA, CB_GETCURSEL, 0, 0));
                            })
                            .Press(IDCANCEL));
        dlg.DoModal();
        EXPECT_EQ(shown, c.shown) << c.saved;
        EXPECT_EQ(m_app.GetSettingsXML()->m_strCameraName, CString(c.chosen)) << c.saved;
        EXPECT_EQ(dlg.GetCamera()->GetSelectedDevice(), CString(c.chosen)) << c.saved;
    }
    TestDevices() = {};
    CNoteDlg none;
    none.SetPoint(&point);
    AnswerNextModal(ModalScript().Run([](CWnd* w) { EXPECT_EQ(States(w), "1000000"); }).Press(IDCANCEL));
    none.DoModal();
}

// Take a photo (a JPEG of quality 80 named after the point), view it
// scaled onto black, keep it on "No", delete it on "Yes".
TEST_F(NoteDlgTest, APhotoIsTakenShownAndDeleted)
{
    Pnt point(L"7", 1, 2, 3);
    CNoteDlg dlg;
    dlg.SetPoint(&point);
    const CString photo = CString(kFolder) + L"7.jpg";
    std::string states[4];
    CBitmap* shownPicture = nullptr;
    CSize shownSize;
    AnswerNextModal(
        ModalScript()
            .Run([&](CWnd* w) { states[0] = States(w); })
            .Run([&](CWnd*) {
                // The picture dialog: the preview, then "Take Photo".
                AnswerNextModal(ModalScript()
                                    .Run([](CWnd* pic) {
                                        EXPECT_EQ(static_cast<CKWDialog*>(pic)->GetButtonLabel(0), CString(L"Take Photo"));
                                    })
                                    .Press(IDOK));
            })
            .Press(CNoteDlg::IDC_TAKE_PHOTO)
            .Run([&](CWnd* w) { states[1] = States(w); })
            .Run([&](CWnd*) {
                AnswerNextModal(ModalScript()
                                    .Run([&](CWnd* pic) {
                                        auto* p = static_cast<CPictureDlg*>(pic);
                                        shownPicture = p->GetShownPicture();
                                        if (shownPicture)
                                            shownSize = shownPicture->GetSize();
                                        EXPECT_TRUE(pointdlg_test::Shoot(pic, "photo_view_portrait.png"));
                                    })
                                    .Press(IDCANCEL));
            })
            .Press(CNoteDlg::IDC_VIEW_PHOTO)
            .Press(CNoteDlg::IDC_DELETE_PHOTO)   // answered "No"
            .Run([&](CWnd* w) { states[2] = States(w); })
            .Press(CNoteDlg::IDC_DELETE_PHOTO)   // answered "Yes"
            .Run([&](CWnd* w) { states[3] = States(w); })
            .Press(IDCANCEL));
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(1);
    std::string jpeg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(states[0], "1000100");
    EXPECT_EQ(states[1], "1000111");
    EXPECT_EQ(states[2], "1000111");
    EXPECT_EQ(states[3], "1000100");
    EXPECT_FALSE(Exists(photo));
    EXPECT_NE(shownPicture, nullptr);
    EXPECT_GT(shownSize.cx, 0);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Delete the photo of this point?"));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Note: 7"));
}

// Record a voice note (the fake microphone), keep it on "No", delete it on
// "Yes"; the file is named after the point in the project folder.
TEST_F(NoteDlgTest, AVoiceNoteIsRecordedAndDeleted)
{
    const std::string source = vl::test::DeviceRoot() + "/microphone.wav";
    vl::test::WriteHostFile(source, vl::test::WavFile(1, 11025, 8, vl::test::Ramp(3000)));
    auto fake = std::make_shared<vl::wave::FakeBackend>(source, vl::test::DeviceRoot() + "/sink.raw", 1000);
    vl::wave::SetBackend(fake);

    Pnt point(L"7", 1, 2, 3);
    CNoteDlg dlg;
    dlg.SetPoint(&point);
    const CString voice = CString(kFolder) + L"VoiceNote_7.wav";
    std::string states[4];
    AnswerNextModal(ModalScript()
                        .Press(CNoteDlg::IDC_RECORD)
                        .Run([&](CWnd* w) {
                            states[0] = States(w);
                            EXPECT_TRUE(fake->WaitExhausted(10000));
                        })
                        .Press(CNoteDlg::IDC_STOP)
                        .Run([&](CWnd* w) { states[1] = States(w); })
                        .Press(CNoteDlg::IDC_DELETE_VOICE)   // "No"
                        .Run([&](CWnd* w) { states[2] = States(w); })
                        .Press(CNoteDlg::IDC_DELETE_VOICE)   // "Yes"
                        .Run([&](CWnd* w) { states[3] = States(w); })
                        .Press(IDOK));
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(states[0], "1010100");   // recording: record (pressed) and stop
    EXPECT_EQ(states[1], "0101100");
    EXPECT_EQ(states[2], "0101100");
    EXPECT_EQ(states[3], "1000100");
    EXPECT_FALSE(Exists(voice));
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Voice Note"));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Delete the voice note of this point?"));
}

TEST_F(NoteDlgTest, LooksFinishedAtBothSizes)
{
    Pnt point(L"1005", 1, 2, 3);
    point.SetNote(L"NE corner, iron pin");
    std::unique_ptr<CCamera> camera = MakeCamera();
    camera->ListDevices();
    CStringArray names;
    camera->GetDeviceNames(names);
    ASSERT_EQ(names.GetSize(), 1);
    camera->SelectDevice(names[0]);
    ASSERT_EQ(camera->SaveStill(CString(kFolder) + L"1005.jpg"), 1);
    for (bool landscape : {false, true}) {
        pointdlg_test::UseScreen(m_app, landscape);
        CNoteDlg dlg;
        dlg.SetPoint(&point);
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                EXPECT_TRUE(pointdlg_test::Shoot(w, landscape ? "note_landscape.png" : "note_portrait.png"));
                            })
                            .Press(IDCANCEL));
        dlg.DoModal();
    }
    pointdlg_test::UseScreen(m_app, false);
}

} // namespace
