// End to end on the program's frame and a new project: point 1 keyed in
// through the menu's store loop with a note, a photo and a voice note;
// a total-station shot stored under id 1 again and averaged into it, the
// mean stored; the point database as GDAL reads it and the raw file's
// records; the project closed and opened again, its raw-file replay
// rebuilding the averaging entry; point 1 and two imported points whose ids
// climb out of the folder deleted in the coordinate database, with nothing
// touched outside the project folder.
#include "PointsFrameFixture.h"

#include "CgPointDB.h"
#include "ComboTestSupport.h"
#include "CgPointDBFDlg.h"
#include "CoordAvCollectionManager.h"
#include "CoordAveragerDlg.h"
#include "DlgEditPnts.h"
#include "ExistPntDlg.h"
#include "MenuServices.h"
#include "LumenoCamera.h"
#include "NoteDlg.h"
#include "PictureDlg.h"
#include "../../autoloc/camera/tests/JpegCheck.h"
#include "../../points/tests/PointDlgShots.h"
#include "Prompt.h"
#include "SaveRawHelperTraverseCtrl.h"
#include "SelectPointToolbar.h"
#include "SettingsDlgTaps.h"
#include "Shot.h"
#include "WavTestData.h"
#include "WaveBackend.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

namespace fs = std::filesystem;
using pointdlg_test::TapItem;
using pointdlg_test::TypeInto;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::ProcessEvents;

const wchar_t kFolderE2E[] = L"\\VL Projects\\PtsP\\";

// Every file under the device root: its size and last write time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Files()
{
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(vl::test::DeviceRoot()))
        if (entry.is_regular_file())
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
    return files;
}

// Selects everything in an edit and types the text over it, key by key.
void TypeOver(CWnd* dlg, int id, const wchar_t* text)
{
    CWnd* edit = dlg->GetDlgItem(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    TypeInto(dlg, id, text);
}

class PointsEndToEndTest : public PointsFrameTest {
protected:
    void SetUp() override
    {
        PointsFrameTest::SetUp();
        // The camera is GStreamer's test source.
        setenv(LumenoCamera::kTestSourceVariable, "videotestsrc is-live=true", 1);
    }
    void TearDown() override
    {
        vl::wave::SetBackend(nullptr);
        unsetenv(LumenoCamera::kTestSourceVariable);
        PointsFrameTest::TearDown();
    }
    // Menu, Settings, Program settings: the Points page's "Alphanumeric
    // point names" ticked, OK.
    void AllowAlphanumericNames()
    {
        CSettingsDlg* dlg = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenSettingsFromMenu(m_app, dlg));
        ASSERT_NO_FATAL_FAILURE(
            SetSettingsCheckBoxByTap(dlg->GetTree(), kPointsSettingsPage, L"Alphanumeric point names", true));
        ASSERT_NO_FATAL_FAILURE(CloseSettingsWithOk(dlg));
        ASSERT_EQ(m_app.GetAlphaNumericIds(), 1);
    }
    static bool Exists(const CString& devicePath) { return vl::file::Exists(devicePath.GetString()); }
    CString Folder() const { return kFolderE2E; }
    // Keys in a point and photographs it from its note on a w x h screen.
    void PhotographFromNote(int w, int h);
};

// A surveyor keys in a point through the store loop and photographs it
// from its note with the controller's camera (the test source): the live
// preview is painted into the picture dialog, "Take Photo" writes the
// point's photo in the project folder, and jpeginfo and djpeg read it as a
// sound 640 x 480 JPEG.
void PointsEndToEndTest::PhotographFromNote(int w, int h)
{
    {
        MakeFrame(w, h, {});
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const CString id = w < h ? L"21" : L"22";
        const CString photo = m_app.GetProjectFolder() + id + L".jpg";
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                ProcessEvents();
                                TypeOver(dlg, CDlgEditPnts::IDC_POINT_ID, id);
                                TypeOver(dlg, CDlgEditPnts::IDC_COORD0, L"5010.000");
                                TypeOver(dlg, CDlgEditPnts::IDC_COORD1, L"2010.000");
                                TypeOver(dlg, CDlgEditPnts::IDC_COORD2, L"101.000");
                                TapItem(dlg, CDlgEditPnts::IDC_NOTE);
                                TapItem(dlg, IDOK);
                            })
                            .Keep());
        CString camera;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* note) {
                                ProcessEvents();
                                camera = [&] {
                                    CString text;
                                    note->GetDlgItemText(CNoteDlg::IDC_CAMERA, text);
                                    return text;
                                }();
                                TypeOver(note, CNoteDlg::IDC_NOTE, L"FENCE CORNER");
                                TapItem(note, CNoteDlg::IDC_TAKE_PHOTO);
                                EXPECT_TRUE(pointdlg_test::Shoot(note, "e2e_photo_note_" + size + ".png"));
                                TapItem(note, IDOK);
                            })
                            .Keep());
        bool painted = false;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* picture) {
                                // The live preview reaches the picture area.
                                auto* area = dynamic_cast<CStatic*>(picture->GetDlgItem(CPictureDlg::IDC_PICTURE));
                                ASSERT_NE(area, nullptr);
                                painted = vl::ui::test::PumpUntil([&] { return area->GetBitmap() != nullptr; }, 20000);
                                EXPECT_TRUE(pointdlg_test::Shoot(picture, "e2e_photo_preview_" + size + ".png"));
                                TapItem(picture, IDOK);   // "Take Photo"
                            })
                            .Keep());
        AnswerNextModal(ModalScript().Run([](CWnd*) { ProcessEvents(); }).Press(IDCANCEL));
        CMenuServices menu(&m_app);
        menu.StoreNewPoints();
        for (const vl::ui::test::ModalRecord& r : vl::ui::test::ModalLog())
            EXPECT_FALSE(r.leftOpen) << r.templateId;
        vl::ui::test::ClearModalLog();

        EXPECT_EQ(camera, CString(LumenoCamera::kTestDeviceName));
        EXPECT_TRUE(painted);
        CgPoint* point = Points()->FindByName(id);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->getNote(), CString(L"FENCE CORNER"));
        ASSERT_TRUE(vl::file::Exists(photo.GetString()));
        EXPECT_TRUE(IsSoundJpeg(vl::test::HostPath(photo.GetString()), 640, 480));
    }
}

TEST_F(PointsEndToEndTest, APointPhotographedFromItsNotePortrait) { PhotographFromNote(480, 640); }

TEST_F(PointsEndToEndTest, APointPhotographedFromItsNoteLandscape) { PhotographFromNote(640, 480); }

TEST_F(PointsEndToEndTest, StoreAverageReopenAndDelete)
{
    MakeFrame(480, 640, {});
    ASSERT_EQ(m_app.GetProjectFolder(), CString(kFolderE2E));
    ASSERT_NO_FATAL_FAILURE(AllowAlphanumericNames());
    const std::string microphone = vl::test::DeviceRoot() + "/microphone.wav";
    vl::test::WriteHostFile(microphone, vl::test::WavFile(1, 11025, 8, vl::test::Ramp(3000)));
    auto fake = std::make_shared<vl::wave::FakeBackend>(microphone, vl::test::DeviceRoot() + "/sink.raw", 1000);
    vl::wave::SetBackend(fake);

    // 1. Point 1 keyed in through the menu's store loop: id, code and
    // coordinates typed, a note with a photo and a voice note; the loop's
    // next dialog is cancelled.
    const CString photo = Folder() + L"1.jpg";
    const CString voice = Folder() + L"VoiceNote_1.wav";
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            ProcessEvents();
                            TypeOver(dlg, CDlgEditPnts::IDC_POINT_ID, L"1");
                            TypeOver(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"CP");
                            TypeOver(dlg, CDlgEditPnts::IDC_COORD0, L"5000.000");
                            TypeOver(dlg, CDlgEditPnts::IDC_COORD1, L"2000.000");
                            TypeOver(dlg, CDlgEditPnts::IDC_COORD2, L"100.000");
                            TapItem(dlg, CDlgEditPnts::IDC_NOTE);
                            EXPECT_TRUE(pointdlg_test::Shoot(dlg, "e2e_store_point_1.png"));
                            TapItem(dlg, IDOK);
                        })
                        .Keep());
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* note) {
                            ProcessEvents();
                            TypeOver(note, CNoteDlg::IDC_NOTE, L"IRON PIN");
                            TapItem(note, CNoteDlg::IDC_TAKE_PHOTO);
                            TapItem(note, CNoteDlg::IDC_RECORD);
                            EXPECT_TRUE(fake->WaitExhausted(10000));
                            TapItem(note, CNoteDlg::IDC_STOP);
                            EXPECT_TRUE(pointdlg_test::Shoot(note, "e2e_note_1.png"));
                            TapItem(note, IDOK);
                        })
                        .Keep());
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* picture) {
                            ProcessEvents();
                            TapItem(picture, IDOK);   // "Take Photo"
                        })
                        .Keep());
    AnswerNextModal(ModalScript().Run([](CWnd*) { ProcessEvents(); }).Press(IDCANCEL));
    CPrompt::ScriptAnswer(1);   // "CP" is not in the code list: add it
    CMenuServices menu(&m_app);
    menu.StoreNewPoints();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"CP"), -1);
    for (const vl::ui::test::ModalRecord& r : vl::ui::test::ModalLog())
        EXPECT_FALSE(r.leftOpen) << r.templateId;

    CgPoint* point = Points()->FindByName(L"1");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getDesc(), CString(L"CP"));
    EXPECT_EQ(point->getNote(), CString(L"IRON PIN"));
    EXPECT_DOUBLE_EQ(point->getNorthing(), 5000.0);
    EXPECT_DOUBLE_EQ(point->getEasting(), 2000.0);
    EXPECT_DOUBLE_EQ(point->getElevation(), 100.0);
    EXPECT_TRUE(Exists(photo));
    EXPECT_TRUE(Exists(voice));
    EXPECT_EQ(RawRecords("SP"), std::vector<std::string>{"SP,PN1,N 5000.0000,E 2000.0000,EL100.0000,--CP"});

    // 2. A total-station shot stored under id 1 again, averaged: the
    // existing-point dialog's average button, the averaging dialog's
    // store-average button, the store dialog's store button.
    Shot shot;
    shot.m_HzAngle = 45.0;
    shot.m_VAngle = 90.0;
    shot.m_SlopeDist = 25.0;
    shot.m_TargetHeight = 1.5;
    auto* held = new CSaveRawHelper_TraverseCtrl(2);
    held->SetShot(m_app.GetTraverseCtrl(), 120, shot, shot.m_TargetHeight);
    Pnt measured(L"", 2000.008, 5000.020, 99.960);
    int rows = -1;
    CString meanNorth;
    CString storedFields[3];
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            ProcessEvents();
                            TypeOver(dlg, CDlgEditPnts::IDC_POINT_ID, L"1");
                            TapItem(dlg, IDOK);
                        })
                        .Keep());
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* exist) {
                            ProcessEvents();
                            EXPECT_TRUE(pointdlg_test::Shoot(exist, "e2e_existing_point_1.png"));
                            TapItem(exist, CExistPntDlg::IDC_AVERAGE);
                        })
                        .Keep());
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            ProcessEvents();
                            auto* averaging = static_cast<CCoordAveragerDlg*>(w);
                            rows = averaging->GetGrid().GetRowCount();
                            w->GetDlgItemText(CCoordAveragerDlg::IDC_MEAN_N, meanNorth);
                            EXPECT_TRUE(pointdlg_test::Shoot(w, "e2e_averaging_1.png"));
                            TapItem(w, CKWDialog::IDC_THIRD_BUTTON);   // store the average
                        })
                        .Keep());
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            ProcessEvents();
                            for (int i = 0; i < 3; ++i)
                                dlg->GetDlgItemText(CDlgEditPnts::IDC_COORD0 + i, storedFields[i]);
                            TapItem(dlg, IDOK);
                        })
                        .Keep());
    CDlgEditPnts dialog;
    EXPECT_EQ(m_app.StorePointWithAveraging(held, &dialog, measured, CDlgEditPnts::FLAG_MEASURED, &shot, nullptr, L""),
              CSaveRawHelper::kAveraged);
    for (const vl::ui::test::ModalRecord& r : vl::ui::test::ModalLog())
        EXPECT_FALSE(r.leftOpen) << r.templateId;
    EXPECT_EQ(rows, 3);   // header and two observations
    EXPECT_NE(meanNorth.Find(L"5000.010"), -1) << vl::enc::ToUtf8(meanNorth.GetString());
    EXPECT_EQ(storedFields[0], CString(L"5000.010m"));
    EXPECT_EQ(storedFields[1], CString(L"2000.004m"));
    EXPECT_EQ(storedFields[2], CString(L"99.980m"));

    // The mean of (5000.000, 2000.000, 100.000) and (5000.020, 2000.008,
    // 99.960) is (5000.010, 2000.004, 99.980).
    point = Points()->FindByName(L"1");
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(point->getNorthing(), 5000.010, 1e-9);
    EXPECT_NEAR(point->getEasting(), 2000.004, 1e-9);
    EXPECT_NEAR(point->getElevation(), 99.980, 1e-9);
    EXPECT_EQ(Points()->GetPointCount(), 1);

    // The raw file: the first SP, the two PA records (the point's own
    // coordinates as a user observation, the shot as a total-station one),
    // the held-back side shot under id 1, the averaging note with each
    // observation's difference from the mean, and the SP of the mean.
    const std::vector<std::string> pa = RawRecords("PA");
    ASSERT_EQ(pa.size(), 2u);
    EXPECT_EQ(pa[0].substr(0, pa[0].find(",DT")), "PA,PN1,TI0,MTUser,N 5000.0000,E 2000.0000,EL100.0000");
    EXPECT_EQ(pa[1].substr(0, pa[1].find(",DT")), "PA,PN1,TI1,MTTS,N 5000.0200,E 2000.0080,EL99.9600");
    EXPECT_NE(pa[1].find(",PD,SV,DN,DE,DZ,ST"), std::string::npos) << pa[1];
    const std::vector<std::string> ss = RawRecords("SS");
    ASSERT_EQ(ss.size(), 1u);
    EXPECT_EQ(ss[0].substr(0, ss[0].find(",AR")), "SS,OP,FP1");
    EXPECT_NE(ss[0].find(",SD25.0000,"), std::string::npos) << ss[0];
    EXPECT_EQ(RawRecords("SP"), (std::vector<std::string>{"SP,PN1,N 5000.0000,E 2000.0000,EL100.0000,--CP",
                                                          "SP,PN1,N 5000.0100,E 2000.0040,EL99.9800,--CP"}));
    std::string raw = vl::test::ReadHostFile(vl::test::HostPath(m_app.GetZIRRaw()->GetFileName().GetString()));
    if (raw.rfind("\xEF\xBB\xBF", 0) == 0)
        raw.erase(0, 3);
    const std::size_t firstPa = raw.find("PA,PN1,TI0");
    const std::size_t secondPa = raw.find("PA,PN1,TI1");
    const std::size_t side = raw.find("SS,OP,FP1");
    const std::size_t note = raw.find("--Coordinate Averaging (Method:Standard)");
    const std::size_t averaged = raw.find("SP,PN1,N 5000.0100");
    ASSERT_NE(note, std::string::npos) << raw;
    EXPECT_LT(firstPa, secondPa);
    EXPECT_LT(secondPa, side);
    EXPECT_LT(side, note);
    EXPECT_LT(note, averaged);
    const std::string noteBlock = raw.substr(note, averaged - note);
    EXPECT_NE(noteBlock.find("\n--Observed 1,dN=0.010m,dE=0.004m,dZ=-0.020m"), std::string::npos) << noteBlock;
    EXPECT_NE(noteBlock.find("\n--Observed 1.1,dN=-0.010m,dE=-0.004m,dZ=0.020m"), std::string::npos) << noteBlock;
    // The note of the point follows each of its SP records.
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; at < raw.size(); at = end + 1) {
        end = raw.find('\n', at);
        if (end == std::string::npos)
            end = raw.size();
        lines.push_back(raw.substr(at, end - at));
        if (!lines.back().empty() && lines.back().back() == '\r')
            lines.back().pop_back();
    }
    int notes = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("SP,", 0) == 0) {
            EXPECT_EQ(lines[i + 1], "--IRON PIN") << lines[i];
            ++notes;
        }
    }
    EXPECT_EQ(notes, 2);

    // 3. The point database as GDAL reads it: the averaged point.
    const std::string dbf = vl::test::HostPath(std::wstring(kFolderE2E) + L"PtsP.dbf");
    bool ok = false;
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    if (ok) {
        const std::string all = vl::test::RunCommand("ogrinfo -ro -al -q '" + dbf + "' 2>&1", ok);
        ASSERT_TRUE(ok) << all;
        for (const char* line : {"NAME (String) = 1\n", "NORTH (Real) = 5000.010000", "EAST (Real) = 2000.004000",
                                 "ELEVATION (Real) = 99.980000", "DESCTEXT (String) = CP"})
            EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    } else {
        std::cout << "ogrinfo is not installed: the point database is not read by GDAL\n";
    }

    // 4. The project closed and opened again: the replay of the raw file
    // rebuilds the averaging entry with the same observations and mean, and
    // marks it stored by the standard mean.
    ASSERT_TRUE(m_doc->OnNewDocument());
    EXPECT_EQ(m_app.GetCoordAvManager()->GetCount(), 0);
    // Two points imported into the database while the project is closed,
    // with ids that would climb out of the project folder as file names,
    // and files where those names would lead.
    {
        CCgPointDB db;
        ASSERT_EQ(db.DBOpen(std::wstring(kFolderE2E).append(L"PtsP.dbf").c_str()), 1);
        for (const wchar_t* id : {L"../x", L"..\\x"}) {
            CgPointRecord r;
            r.name = id;
            r.north = 5100.0;
            r.east = 2100.0;
            r.elev = 100.0;
            ASSERT_EQ(db.RecAdd(r, 0), 1);
        }
        ASSERT_EQ(db.DBFlush(), 1);
        db.DBClose();
    }
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\x.jpg"), "keep");
    ASSERT_TRUE(m_doc->OnOpenDocument(L"\\VL Projects\\PtsP"));
    ProcessEvents();
    point = Points()->FindByName(L"1");
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(point->getNorthing(), 5000.010, 1e-9);
    CCoordAverager* entry = nullptr;
    ASSERT_EQ(m_app.GetCoordAvManager()->FindByPoint(point, &entry), 1);
    ASSERT_EQ(entry->GetObservationCount(), 2);
    EXPECT_EQ(entry->GetObservation(0)->m_Source, AVG_SOURCE_USER);
    EXPECT_EQ(entry->GetObservation(1)->m_Source, AVG_SOURCE_TS);
    EXPECT_NEAR(entry->GetObservationPnt(1)->getEasting(), 2000.008, 1e-9);
    EXPECT_EQ(entry->m_Stored, 1);
    EXPECT_EQ(entry->m_Method, 0);
    Pnt mean;
    EXPECT_EQ(entry->ComputeStandardMean(mean), 2);
    EXPECT_NEAR(mean.y, 5000.010, 1e-9);
    EXPECT_NEAR(mean.x, 2000.004, 1e-9);
    EXPECT_NEAR(mean.z, 99.980, 1e-9);
    ASSERT_NE(Points()->FindByName(L"../x"), nullptr);

    // 5. Point 1 and the imported points deleted in the coordinate database
    // by taps: a DP record for each; point 1's photo and voice note gone;
    // nothing outside the project folder written or deleted.
    const auto before = Files();
    {
        CCgPointDBFDlg database;
        ASSERT_EQ(database.ShowModeless(1), 1);
        database.SetMode(CCgPointDBFDlg::MODE_BROWSE, 0);
        database.UpdateWindow();
        ProcessEvents();
        CGridCtrl& grid = database.GetGrid();
        ASSERT_EQ(grid.GetRowCount(), 4);
        grid.SetSelectedRange(1, 0, 3, grid.GetColumnCount() - 1);
        database.UpdateEnableStates();
        CBtn* remove = database.GetToolButton(CCgPointDBFDlg::IDC_DELETE);
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(remove->IsWindowEnabled());
        CPrompt::ScriptAnswer(1);
        CRect rc;
        remove->GetClientRect(&rc);
        vl::ui::test::Tap(remove, rc.CenterPoint());
        ProcessEvents();
        EXPECT_EQ(grid.GetRowCount(), 1);
        database.CloseModeless();
    }
    EXPECT_EQ(Points()->GetPointCount(), 0);
    std::vector<std::string> dp = RawRecords("DP");
    std::sort(dp.begin(), dp.end());
    EXPECT_EQ(dp, (std::vector<std::string>{"DP,PN../x", "DP,PN..\\x", "DP,PN1"}));
    EXPECT_FALSE(Exists(photo));
    EXPECT_FALSE(Exists(voice));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\x.jpg")), "keep");
    const std::string project = vl::test::HostPath(kFolderE2E);
    const auto after = Files();
    for (const auto& [path, stamp] : before) {
        if (path.rfind(project, 0) == 0)
            continue;
        const auto found = after.find(path);
        ASSERT_NE(found, after.end()) << "deleted: " << path;
        EXPECT_EQ(found->second, stamp) << "written: " << path;
    }
    for (const auto& [path, stamp] : after) {
        if (path.rfind(project, 0) != 0) {
            EXPECT_NE(before.count(path), 0u) << "made: " << path;
        }
    }
}

// A measurement averaged under an id that is not stored: the point to
// average with is picked on the map, the stored point nearest to the
// measurement offered; accepting it adds the measurement to that point.
TEST_F(PointsEndToEndTest, AnAverageUnderANewIdIsPickedOnTheMapFromTheNearestPoint)
{
    MakeFrame(480, 640, {{L"1", L"CP"}, {L"2", L"CP"}, {L"3", L"CP"}});
    ASSERT_NO_FATAL_FAILURE(AllowAlphanumericNames());
    // Point 2 lies at (kEast + 10, kNorth + 10), 101.
    Pnt measured(L"", kEast + 10.02, kNorth + 9.96, 101.04);
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* dlg) {
                            ProcessEvents();
                            TypeOver(dlg, CDlgEditPnts::IDC_POINT_ID, L"9");
                            vl::test::ChooseByData(dlg, CDlgEditPnts::IDC_STORE_KIND, CDlgEditPnts::KIND_AVERAGE);
                            TapItem(dlg, IDOK);
                        })
                        .Keep());
    CDlgEditPnts dialog;
    EXPECT_EQ(m_app.StorePointWithAveraging(new CSaveRawHelper, &dialog, measured, CDlgEditPnts::FLAG_KEYED_IN, nullptr,
                                            nullptr, L""),
              CSaveRawHelper::kAveraged);
    CSelectPointToolbar* bar = m_frame->GetSelectPointToolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible());
    CgPoint* two = Points()->FindByName(L"2");
    EXPECT_EQ(bar->GetSelectedPoint(), two);
    EXPECT_TRUE(pointdlg_test::Shoot(m_frame, "e2e_average_pick_nearest.png"));
    EXPECT_TRUE(RawRecords("PA").empty());

    int rows = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            ProcessEvents();
                            rows = static_cast<CCoordAveragerDlg*>(w)->GetGrid().GetRowCount();
                            TapItem(w, IDOK);   // keep
                        })
                        .Keep());
    TapItem(bar, CSelectPointToolbar::IDC_ACCEPT);
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(bar->IsWindowVisible());
    CCoordAverager* entry = nullptr;
    ASSERT_EQ(m_app.GetCoordAvManager()->FindByPoint(two, &entry), 1);
    ASSERT_EQ(entry->GetObservationCount(), 2);
    EXPECT_NEAR(entry->GetObservationPnt(1)->getNorthing(), kNorth + 9.96, 1e-9);
    // The stored point keeps its coordinates until the mean is stored.
    EXPECT_DOUBLE_EQ(two->getNorthing(), kNorth + 10.0);
    const std::vector<std::string> pa = RawRecords("PA");
    ASSERT_EQ(pa.size(), 2u);
    EXPECT_EQ(pa[0].rfind("PA,PN2,TI0,MTUser,N 4180010.0000,E 512010.0000,EL101.0000,", 0), 0u) << pa[0];
    EXPECT_EQ(pa[1].rfind("PA,PN2,TI1,MTUser,N 4180009.9600,E 512010.0200,EL101.0400,", 0), 0u) << pa[1];
    EXPECT_EQ(Points()->FindByName(L"9"), nullptr);
}

} // namespace

// Two points keyed in through the menu's store loop with a code that is
// not in the code library, by taps: the question whether to add it comes at
// the first store only, answered No; each new point, stored far from where
// the map looks, is brought into sight.
TEST_F(PointsEndToEndTest, ACodeDeclinedOnceIsNotAskedAgainAndNewPointsComeIntoSight)
{
    MakeFrame(480, 640, {{L"1", L"CP"}, {L"2", L"CP"}});
    NDCView* view = m_app.GetNDCView();
    ASSERT_NE(view, nullptr);
    // Whether the point (easting, northing) lies inside the map's window.
    auto inSight = [&](double east, double north) {
        double x = -1.0, y = -1.0;
        view->WorldToPixel(m_app.GetNDCModel()->ToLocal(east, north, 100.0), x, y);
        int width = 0, height = 0;
        view->GetWindowSize(width, height);
        return x >= 0.0 && y >= 0.0 && x < width && y < height;
    };
    struct Stored {
        const wchar_t* id;
        double east, north;
    };
    const Stored far[] = {{L"20", kEast + 5000.0, kNorth + 3000.0}, {L"21", kEast - 4000.0, kNorth - 2000.0}};
    ASSERT_FALSE(inSight(far[0].east, far[0].north));
    bool firstInSightAtSecond = false;
    for (const Stored& s : far) {
        AnswerNextModal(ModalScript()
                            .Run([&, s](CWnd* dlg) {
                                ProcessEvents();
                                if (s.id == far[1].id)
                                    firstInSightAtSecond = inSight(far[0].east, far[0].north);
                                TypeOver(dlg, CDlgEditPnts::IDC_POINT_ID, s.id);
                                TypeOver(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"KERB");
                                TypeOver(dlg, CDlgEditPnts::IDC_COORD0, std::to_wstring(s.north).c_str());
                                TypeOver(dlg, CDlgEditPnts::IDC_COORD1, std::to_wstring(s.east).c_str());
                                TypeOver(dlg, CDlgEditPnts::IDC_COORD2, L"100");
                                TapItem(dlg, IDOK);
                            })
                            .Keep());
    }
    AnswerNextModal(ModalScript().Run([](CWnd*) { ProcessEvents(); }).Press(IDCANCEL));
    CPrompt::ScriptAnswer(0);   // KERB is not in the code library: store it as it is
    CPrompt::ScriptAnswer(1);   // a second question would add it
    CMenuServices menu(&m_app);
    menu.StoreNewPoints();
    std::size_t asked = 0;
    for (const auto& shown : CPrompt::Shown())
        asked += shown.message.Find(L"KERB") >= 0 ? 1 : 0;
    EXPECT_EQ(asked, 1u);
    for (const Stored& s : far) {
        CgPoint* point = Points()->FindByName(s.id);
        ASSERT_NE(point, nullptr) << CStringA(s.id).GetString();
        EXPECT_EQ(point->getDesc(), CString(L"KERB"));
    }
    EXPECT_TRUE(firstInSightAtSecond) << "point 20 was left off the map";
    EXPECT_TRUE(inSight(far[1].east, far[1].north)) << "point 21 was left off the map";
    EXPECT_FALSE(inSight(far[0].east, far[0].north));
}
