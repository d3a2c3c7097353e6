// A setup on an unknown station by resection, through the real program
// against the simulator: the instrument stands on a station the project
// does not know, among four known prisms. From the setup page of the
// measuring-mode menu the surveyor starts the resection, types the
// instrument height, taps each known point on the map and measures it from
// the instrument bar, then accepts: the station is stored where the scene
// puts it, to the millimetre, the setup on it is in force with the scene's
// orientation, and the raw file holds the resection and the setup.
#include "CgPoint.h"
#include "CgPointDB.h"
#include "DlgEditPnts.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "MapTapSteps.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OrientateResultDlg.h"
#include "PersonInput.h"
#include "Resection.h"
#include "ResectionDlg.h"
#include "ResectionToolbar.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The unknown station and the known prisms around it (points 1 and 9 of
// the project, and 30 and 31 added for this day).
constexpr double kResectNorth = 2040.0, kResectEast = 3025.0, kResectElevation = 50.8;
constexpr double kResectHeight = 1.55;
// The azimuth of the instrument's circle reading 0 in the scene, degrees.
constexpr double kResectOrientation = 17.5;
struct ResectPrism {
    const char* id;
    double north, east, elevation;
};
const ResectPrism kResectPrisms[] = {
    {"1", 2000.0, 3000.0, 50.0},
    {"9", 2100.0, 3000.0, 51.0},
    {"30", 2060.0, 3070.0, 52.0},
    {"31", 2010.0, 3060.0, 49.5},
};
// The bar's resection mode, the entry of the setup page that starts it,
// and the measuring-mode page's entry of the setup page.
constexpr int kResectionMode = 5;
constexpr int kResectSetupPageEntry = 1001;

// The scene of testdata/tssim/resection.scene with the telescope turned
// onto a prism, as a person edits its "aim" line before "kill -HUP".
void WriteResectScene(const std::string& path, const char* aim)
{
    std::string text = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/tssim/resection.scene");
    const std::size_t at = text.find("\naim ");
    ASSERT_NE(at, std::string::npos) << "the resection scene aims nowhere";
    text = text.substr(0, at) + "\naim " + aim + "\n";
    vl::test::WriteHostFile(path, text);
}

// The screen the program runs on: its width and height.
struct ResectScreen {
    int cx, cy;
};

std::string ResectShotPath(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

class ResectionEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<ResectScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Resect"));
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Resect\\Resect.dbf"), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"30", 3070.0, 2060.0, 52.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"31", 3060.0, 2010.0, 49.5, L"CP")), 1);
        points.DBClose();
        m_scene = vl::test::DeviceRoot() + "/resect.scene";
        m_transcript = vl::test::DeviceRoot() + "/resect-transcript.txt";
        m_faults = vl::test::DeviceRoot() + "/resect-faults.txt";
        ASSERT_NO_FATAL_FAILURE(WriteResectScene(m_scene, "1"));
        vl::test::WriteHostFile(m_faults, "");
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output, m_faults)) << output;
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
    std::string m_scene, m_transcript, m_faults;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_P(ResectionEndToEndTest, SetsUpOnAnUnknownStation)
{
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Resect", &m_bar, StationShownLog));

    // The mode button: the measuring-mode page, its setup entry, and on the
    // setup page the resection.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kResectSetupPageEntry);
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kResectionMode);
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    vl::ui::test::ProcessEvents();
    CMainFrame* frame = m_app.GetMainFrame();
    ASSERT_EQ(frame->GetCurrentMode(), CResectionToolbar::kFrameMode) << StationShownLog();
    CResectionToolbar* bar = frame->GetResectionToolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(m_bar->GetMeasureMode(), kResectionMode);
    EXPECT_FALSE(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE)->IsWindowEnabled()) << "no target point yet";

    TypeAsPerson(bar, CResectionToolbar::IDC_HEIGHT, L"1.55");
    for (const ResectPrism& prism : kResectPrisms) {
        SCOPED_TRACE(prism.id);
        const int before = bar->GetResection().GetCount();
        // A tap in the point field arms the map pick; a tap on the point
        // names it.
        ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(bar->GetDlgItem(CResectionToolbar::IDC_POINT_ID)));
        ASSERT_EQ(frame->GetSelectMode(), CResectionToolbar::kMapPickMode);
        ASSERT_EQ(frame->GetSelectReceiver(), static_cast<Object*>(bar));
        ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(m_app, prism.east, prism.north));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetTargetPoint() != nullptr; }, 5000))
            << "the tap on the map named no point";
        EXPECT_EQ(bar->GetTargetPoint()->getName(), CString(prism.id));
        ASSERT_NO_FATAL_FAILURE(WriteResectScene(m_scene, prism.id));
        ASSERT_TRUE(m_sim.ReadAgain());
        vl::ui::test::ProcessEvents();
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetResection().GetCount() == before + 1; }, 10000))
            << StationShownLog();
    }
    CResection& resection = bar->GetResection();
    ASSERT_EQ(resection.m_Result, 1) << resection.GetMessage().GetString();
    const std::string size = std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy);
    EXPECT_TRUE(vl::ui::RenderToPng(frame, ResectShotPath("resection_bar_e2e_" + size + ".png")));

    // The point list from the bar's list button: one row per shot, each
    // with its residuals.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            auto* list = dynamic_cast<CResectionDlg*>(dlg);
                            ASSERT_NE(list, nullptr);
                            EXPECT_EQ(list->GetGrid()->GetRowCount(), 1 + 4);
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, ResectShotPath("resection_list_e2e_" + size + ".png")));
                        })
                        .End(IDCANCEL));
    TapAsPerson(bar->GetDlgItem(CResectionToolbar::IDC_LIST));
    ASSERT_EQ(vl::ui::test::PendingModalAnswers(), 0u) << StationShownLog();
    ASSERT_EQ(resection.m_Result, 1);
    EXPECT_EQ(bar->GetStatusColour(), CResectionToolbar::kSolvedColour);
    CString shown;
    bar->GetDlgItemText(CResectionToolbar::IDC_STATUS, shown);
    EXPECT_EQ(shown, resection.GetMessage());
    const double eastPrecision = resection.m_EastingPrecision, northPrecision = resection.m_NorthingPrecision;

    // Accept: the store dialog confirmed as offered, the backsight summary
    // accepted.
    CString storedId;
    AnswerNextModal(ModalScript().Run([&storedId](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<COrientateResultDlg*>(dlg), nullptr);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CResectionToolbar::IDC_ACCEPT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    ASSERT_FALSE(storedId.IsEmpty());
    CgPoint* station = m_app.FindPoint(storedId);
    ASSERT_NE(station, nullptr) << StationShownLog();
    // Noise-free shots: the station within a millimetre, and the precision
    // shown no worse than that.
    EXPECT_NEAR(station->getEasting(), kResectEast, 0.001);
    EXPECT_NEAR(station->getNorthing(), kResectNorth, 0.001);
    EXPECT_NEAR(station->getElevation(), kResectElevation, 0.001);
    EXPECT_LE(eastPrecision, 0.001);
    EXPECT_LE(northPrecision, 0.001);

    // The setup in force: on the new station, the first point measured as
    // its backsight, the bar closed.
    const COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
    ASSERT_NE(setup->GetStationPnt(), nullptr);
    EXPECT_EQ(setup->GetStationPnt()->GetIdTxt(), storedId);
    ASSERT_NE(setup->GetBacksightPnt(), nullptr);
    EXPECT_EQ(setup->GetBacksightPnt()->GetIdTxt(), CString(L"1"));
    EXPECT_NEAR(setup->m_InstrumentHeight, kResectHeight, 1e-9);
    // The circle is left as it reads: the orientation is the scene's, to a
    // second of arc.
    EXPECT_NEAR(setup->GetOrientationCorrection(), kResectOrientation, 1.0 / 3600.0);
    EXPECT_NE(frame->GetCurrentMode(), CResectionToolbar::kFrameMode);

    // The raw file: the resection block, then the station's point record and
    // the setup on it with the first point as backsight.
    std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Resect\\Resect.raw"));
    raw.erase(std::remove(raw.begin(), raw.end(), '\r'), raw.end());
    const std::string id = CStringA(storedId).GetString();
    const std::size_t start = raw.find("\n--Resection\n");
    ASSERT_NE(start, std::string::npos) << raw;
    for (const ResectPrism& prism : kResectPrisms)
        EXPECT_NE(raw.find("RS,PN" + std::string(prism.id) + ",", start), std::string::npos) << raw;
    const std::size_t precision = raw.find("--Resection precision N ", start);
    const std::size_t stored = raw.find("SP,PN" + id + ",", start);
    const std::size_t occupied = raw.find("OC,OP" + id + ",", start);
    const std::size_t backsight = raw.find("BK,OP" + id + ",BP1,", start);
    ASSERT_NE(precision, std::string::npos) << raw;
    ASSERT_NE(stored, std::string::npos) << raw;
    ASSERT_NE(occupied, std::string::npos) << raw;
    ASSERT_NE(backsight, std::string::npos) << raw;
    EXPECT_LT(precision, stored);
    EXPECT_LT(stored, occupied);
    EXPECT_LT(occupied, backsight);
}

INSTANTIATE_TEST_SUITE_P(Screens, ResectionEndToEndTest,
                         ::testing::Values(ResectScreen{480, 640}, ResectScreen{640, 480}),
                         [](const ::testing::TestParamInfo<ResectScreen>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });
