// The instrument dialogs through the running program against the simulator:
// the project "Walls" holds a setup over station 1; the simulator stands
// there with a wall 20 m north of it and a settable tilt. From the
// instrument bar a surveyor levels the instrument (the bubble follows a
// tilt set in the simulator), turns it with the joystick, turns it to typed
// angles and to the other face, and scans a small window of the wall into
// stored points from the measuring-mode page; in the basic measuring screen
// the surveyor watches the live angles, sets the plate angle, switches the
// laser pointer and measures.
#include "BasicMeasureDlg.h"
#include "SysMetrics.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "T2JoystickDlg.h"
#include "T2LevelDlg.h"
#include "T2ScanDlg.h"
#include "T2SetAngleDlg.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kWallsRawFile[] = L"\\VL Projects\\Walls\\Walls.raw";
// The instrument menu's entries and the measuring-mode page's scan.
constexpr int kWallsMenuTurn = 0;
constexpr int kWallsMenuJoystick = 10;
constexpr int kWallsMenuLevel = 14;
constexpr int kWallsScanMode = 29;
constexpr int kWallsReflectorlessEdm = 5;

// The field: the wall from (2020, 2990) to (2020, 3010), 45 to 60 m high,
// and the instrument's tilts in seconds.
void WriteWallsScene(const std::string& path, int crossSeconds, int lengthSeconds)
{
    vl::test::WriteHostFile(path, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                  "wall 2020 2990 2020 3010 45 60\n"
                                  "tilt " + std::to_string(crossSeconds) + " " + std::to_string(lengthSeconds) +
                                      "\n");
}

std::string WallsLog()
{
    return StationShownLog();
}

void WallsShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// A menu page answered by a tap on the entry of the action.
ModalScript WallsMenuTap(int action)
{
    return ModalScript().Run([action](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), action);
    });
}

class InstrumentDialogsEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Walls"));
        m_scene = vl::test::DeviceRoot() + "/walls.scene";
        m_transcript = vl::test::DeviceRoot() + "/walls-transcript.txt";
        WriteWallsScene(m_scene, 20, 10);
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    void OpenWalls() { OpenStationProject(m_app, L"Walls", &m_bar, WallsLog); }
    // The instrument menu from the bar, its entry of the action tapped, and
    // the dialog it opens answered by the steps.
    void FromInstrumentMenu(int action, std::function<void(CWnd*)> steps)
    {
        AnswerNextModal(WallsMenuTap(action));
        AnswerNextModal(ModalScript().Run([steps](CWnd* w) {
            vl::ui::test::ProcessEvents();
            steps(w);
        }));
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_INSTRUMENT));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << WallsLog();
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }

    SimulatorProcess m_sim;
    std::string m_scene, m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_F(InstrumentDialogsEndToEnd, LevelJoystickTurningAndScanning)
{
    ASSERT_NO_FATAL_FAILURE(OpenWalls());
    T2* t2 = m_app.GetT2();

    // The level: the readings and the bubble follow the tilts the simulator
    // reports, also when they change while the dialog is open.
    bool sawFirst = false, sawSecond = false;
    ASSERT_NO_FATAL_FAILURE(FromInstrumentMenu(kWallsMenuLevel, [&](CWnd* w) {
        auto* level = dynamic_cast<CT2LevelDlg*>(w);
        ASSERT_NE(level, nullptr);
        sawFirst = vl::ui::test::PumpUntil(
            [&] { return level->GetFirstReading() == CString(L"0\u00b000'20.0\""); }, 10000);
        WallsShot(w, "instrument_level_480x640.png");
        WriteWallsScene(m_scene, 90, -30);
        EXPECT_TRUE(m_sim.ReadAgain());
        sawSecond = vl::ui::test::PumpUntil(
            [&] { return level->GetFirstReading() == CString(L"0\u00b001'30.0\""); }, 10000);
        EXPECT_EQ(level->GetSecondReading(), CString(L"-0\u00b000'30.0\""));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    EXPECT_TRUE(sawFirst) << WallsLog();
    EXPECT_TRUE(sawSecond);
    EXPECT_EQ(t2->GetLevelDialog(), nullptr);
    EXPECT_EQ(t2->IsLevelModeActive(), 0);
    EXPECT_GT(m_sim.Said("%R1Q,2003"), 1u) << "the level was not read";

    // The joystick: up twice, then the window closed while it moves.
    ASSERT_NO_FATAL_FAILURE(FromInstrumentMenu(kWallsMenuJoystick, [&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CT2JoystickDlg*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CT2JoystickDlg::IDC_UP1));
        TapAsPerson(w->GetDlgItem(CT2JoystickDlg::IDC_UP2));
        WallsShot(w, "instrument_joystick_480x640.png");
        vl::ui::test::CloseFromDesktop(w);
    }));
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return m_sim.Said("%R1Q,6004,6004:0.000000,-0.130000") == 1; }, 5000))
        << vl::test::ReadHostFile(m_transcript);
    EXPECT_EQ(m_sim.Said("%R1Q,6004,6004:0.000000,-0.060000"), 1u);
    EXPECT_EQ(m_sim.Said("%R1Q,6002,6002:0"), 1u) << "the instrument was not stopped once";

    // Turning: to typed angles, then over to the other face.
    ASSERT_NO_FATAL_FAILURE(FromInstrumentMenu(kWallsMenuTurn, [&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CT2SetAngleDlg*>(w), nullptr);
        TypeAsPerson(w, CT2SetAngleDlg::IDC_HZ, L"30");
        TypeAsPerson(w, CT2SetAngleDlg::IDC_V, L"85");
        TapAsPerson(w->GetDlgItem(CT2SetAngleDlg::IDC_TURN_TO));
        TapAsPerson(w->GetDlgItem(CT2SetAngleDlg::IDC_FACE));
        WallsShot(w, "instrument_turning_480x640.png");
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    EXPECT_EQ(m_sim.Said("%R1Q,9027,9027:0.523599,1.483530,1,0,0"), 1u) << vl::test::ReadHostFile(m_transcript);
    // The other face: 210 degrees, the zenith angle mirrored to 275.
    EXPECT_EQ(m_sim.Said("%R1Q,9027,9027:3.66519"), 1u) << vl::test::ReadHostFile(m_transcript);
    EXPECT_EQ(m_sim.Said(",4.79965"), 1u);

    // Scanning a window of the wall from the measuring-mode page: circle 28
    // to 32 and zenith 88 to 92 in steps of 2 degrees, nine nodes, each
    // stored where the wall stands.
    AnswerNextModal(WallsMenuTap(kWallsScanMode));
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CT2ScanDlg*>(w), nullptr);
        TypeAsPerson(w, CT2ScanDlg::IDC_START_HZ, L"28");
        TypeAsPerson(w, CT2ScanDlg::IDC_END_HZ, L"32");
        TypeAsPerson(w, CT2ScanDlg::IDC_START_V, L"88");
        TypeAsPerson(w, CT2ScanDlg::IDC_END_V, L"92");
        TypeAsPerson(w, CT2ScanDlg::IDC_STEP, L"2");
        // Back to the first field: the summary follows the step.
        TypeAsPerson(w, CT2ScanDlg::IDC_START_HZ, L"28");
        TapAsPerson(w->GetDlgItem(CT2ScanDlg::IDC_NO_QUESTION));
        CString summary;
        w->GetDlgItemText(CT2ScanDlg::IDC_SUMMARY, summary);
        EXPECT_EQ(summary, CString(L"Points to scan: 9"));
        WallsShot(w, "instrument_scan_480x640.png");
        vl::ui::test::AnswerNextModalFirst(WallsMenuTap(kWallsReflectorlessEdm));
        CPrompt::ScriptAnswer(1);   // scan now
        CPrompt::ScriptAnswer(1);   // the summary
        TapAsPerson(w->GetDlgItem(IDOK));
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
        << WallsLog();
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Scan finished.\nPoints done: 9\nPoints failed: 0"))
        << WallsLog();
    EXPECT_NE(vl::test::ReadHostFile(m_transcript).find("%R1Q,2020,2020:5"), std::string::npos)
        << "the reflectorless EDM mode was not chosen";
    // The turns of the scan, from the transcript: the serpentine path.
    std::vector<std::pair<double, double>> turns;
    const std::string said = vl::test::ReadHostFile(m_transcript);
    for (std::size_t at = said.find("> %R1Q,9027,9027:"); at != std::string::npos;
         at = said.find("> %R1Q,9027,9027:", at + 1)) {
        double hz = 0, v = 0;
        if (std::sscanf(said.c_str() + at, "> %%R1Q,9027,9027:%lf,%lf", &hz, &v) == 2)
            turns.emplace_back(hz * 180.0 / M_PI, v * 180.0 / M_PI);
    }
    const std::pair<double, double> serpentine[] = {{28, 88}, {28, 90}, {28, 92}, {30, 92}, {30, 90},
                                                    {30, 88}, {32, 88}, {32, 90}, {32, 92}};
    ASSERT_GE(turns.size(), 9u) << said;
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& turn = turns[turns.size() - 9 + i];
        EXPECT_NEAR(turn.first, serpentine[i].first, 1e-4) << i;
        EXPECT_NEAR(turn.second, serpentine[i].second, 1e-4) << i;
    }
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(kWallsRawFile));
    std::size_t sideShots = 0;
    for (std::size_t at = raw.find("\nSS,OP1,"); at != std::string::npos; at = raw.find("\nSS,OP1,", at + 1))
        ++sideShots;
    EXPECT_EQ(sideShots, 9u) << raw;
    // Every scanned point lies on the wall (northing 2020).
    int onWall = 0;
    for (int id = 2; id < 40; ++id) {
        CgPoint* p = m_app.FindPoint(CString(std::to_wstring(id).c_str()));
        if (p && std::fabs(p->getNorthing() - 2020.0) < 0.001)
            ++onWall;
    }
    EXPECT_EQ(onWall, 9) << raw;
}

// The basic measuring screen from the instrument menu: the live angles
// follow the instrument (its circle set to a typed plate angle, the
// request in the simulator's transcript), the laser pointer goes on and
// off, and Measure brings the wall's distance.
TEST_F(InstrumentDialogsEndToEnd, BasicMeasureFromTheInstrumentMenu)
{
    ASSERT_NO_FATAL_FAILURE(OpenWalls());
    T2* t2 = m_app.GetT2();
    ASSERT_NE(t2, nullptr);
    constexpr int kWallsMenuBasic = 21;
    const std::size_t laserOnBefore = m_sim.Said("%R1Q,1004,1004:1");
    const std::size_t measuresBefore = m_sim.Said("%R1Q,2008,2008:");
    CString firstHz, laterHz, slopeAfter, laserOnLabel, laserOffLabel;
    bool hzCame = false, hzMoved = false, laserCame = false, slopeCame = false;
    ASSERT_NO_FATAL_FAILURE(FromInstrumentMenu(kWallsMenuBasic, [&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CBasicMeasureDlg*>(w), nullptr);
        auto text = [w](int id) {
            CString value;
            w->GetDlgItemText(id, value);
            return value;
        };
        hzCame = vl::ui::test::PumpUntil([&] { return !text(CBasicMeasureDlg::IDC_HZ).IsEmpty(); }, 10000);
        firstHz = text(CBasicMeasureDlg::IDC_HZ);
        // The plate angle: the circle then reads 100 degrees, and the live
        // angle follows.
        TypeAsPerson(w, CBasicMeasureDlg::IDC_ANGLE, L"100");
        TapAsPerson(w->GetDlgItem(CBasicMeasureDlg::IDC_SET_ANGLE));
        hzMoved = vl::ui::test::PumpUntil([&] { return text(CBasicMeasureDlg::IDC_HZ) != firstHz; }, 10000);
        laterHz = text(CBasicMeasureDlg::IDC_HZ);
        // The laser pointer on, then off.
        TapAsPerson(w->GetDlgItem(CBasicMeasureDlg::IDC_LASER));
        laserCame = t2->IsLaserPointerOn() == 1;
        laserOnLabel = text(CBasicMeasureDlg::IDC_LASER);
        TapAsPerson(w->GetDlgItem(CBasicMeasureDlg::IDC_LASER));
        laserOffLabel = text(CBasicMeasureDlg::IDC_LASER);
        // Measure: the wall's distance fills the distance fields.
        TapAsPerson(w->GetDlgItem(IDCANCEL));
        slopeCame = vl::ui::test::PumpUntil(
            [&] { return !text(CBasicMeasureDlg::IDC_SD).IsEmpty() && m_sim.Said("%R1Q,2008,2008:") > measuresBefore; },
            10000);
        slopeAfter = text(CBasicMeasureDlg::IDC_SD);
        WallsShot(w, "basic_measure_live_480x640.png");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    EXPECT_TRUE(hzCame) << WallsLog();
    EXPECT_TRUE(hzMoved) << CStringA(firstHz).GetString() << " stayed";
    EXPECT_EQ(laterHz, CString(L"100\u00b000'00\""));
    // 100 degrees in radians, as the instrument's circle is set.
    EXPECT_EQ(m_sim.Said("%R1Q,2113,2113:1.745329"), 1u) << vl::test::ReadHostFile(m_transcript);
    EXPECT_TRUE(laserCame);
    EXPECT_EQ(m_sim.Said("%R1Q,1004,1004:1"), laserOnBefore + 1);
    EXPECT_GE(m_sim.Said("%R1Q,1004,1004:0"), 1u);
    EXPECT_NE(laserOnLabel, laserOffLabel);
    EXPECT_EQ(t2->IsLaserPointerOn(), 0);
    EXPECT_TRUE(slopeCame);
    EXPECT_FALSE(slopeAfter.IsEmpty());
}
