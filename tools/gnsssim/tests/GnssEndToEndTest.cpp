// A GNSS rover day with the simulated receiver, through the real program
// only (its start-up, frame, bars and dialogs, driven by taps): the
// simulator on a pseudo-terminal that "COM4:" reaches, with its rover
// profile selected; the language at first start, a new project, the
// receiver connected from the program's connection flow (its rate found by
// the search from 115200 down, and stored in the profile), the positions
// that reach the driver's snapshot compared with those the receiver sent, a
// receiver that falls silent shown offline on the instrument bar and back
// by itself, and the program closed from the desktop leaving no thread.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "Btn.h"
#include "GeoSelectDlg.h"
#include "../../../app/tests/PersonInput.h"
#include "../../../app/tests/CoordSysByTaps.h"
#include "../../../app/tests/ComboTestSupport.h"
#include "CgPoint.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "ObservationToolbar.h"
#include "PageGPSCfgAuto.h"
#include "SurveyUtility.h"
#include "ViewControlDlg.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "StakeBar.h"
#include "StakePointsDlg.h"
#include "StkManager.h"
#include "SysMetrics.h"
#include "TopoToolbar1.h"
#include "TDSRaw.h"
#include "LoadStr.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kRoverCom = 4;
constexpr int kReceiverBaud = 38400;

// The receiver on "COM4:" of the device root, with its rover profile
// selected, as "gnsssim --com 4" sets it up.
void PlugInRover(gnsssim::Simulator& sim)
{
    const std::string link = vl::test::DeviceRoot() + "/COM4";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kRoverCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kRoverCom, error)) << error;
}


// The view control bar's observation-bar button (on its second page), as a
// person shows the observation bar.
void TapObservationBarButton(CMainFrame* frame)
{
    CViewControlDlg* view = frame->GetViewControlBar();
    ASSERT_NE(view, nullptr);
    CWnd* button = view->GetDlgItem(CViewControlDlg::IDC_OBSBAR);
    ASSERT_NE(button, nullptr);
    if (!button->IsWindowVisible())
        TapAsPerson(view->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(button);
}



void RoverShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// The task menu's configuration entry, its auto-recording page: "by
// distance" picked from the list, 5 m typed, OK, and the menu closed.
void RecordEveryFiveMetresByTaps(CT2DialogBar* bar)
{
    enum : int { kTaskConfiguration = 9, kConfigAutoRecord = 7 };
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kTaskConfiguration); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kConfigAutoRecord); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgAuto*>(w);
        ASSERT_NE(page, nullptr);
        ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(page, CPageGPSCfgAuto::IDC_TRIGGER, CPageGPSCfgAuto::BY_DISTANCE));
        vl::ui::test::ProcessEvents();
        TypeAsPerson(page, CPageGPSCfgAuto::IDC_INTERVAL, L"5.000");
        RoverShot(page, "gnssday_autorecord_480x640.png");
        TapAsPerson(page->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* menu = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(menu, nullptr);
        TapAsPerson(menu->GetBottomButton(1));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << "the auto-recording page was not reached";
}

// The threads of this process, but for Qt's thread pool (its idle threads
// stay for half a minute after rendering a screen).
int RoverThreadCount()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task"))
        if (vl::test::ReadHostFile((entry.path() / "comm").string()).rfind("Thread (pooled)", 0) != 0)
            ++count;
    return count;
}

// The names of this process's threads.
std::string RoverThreadNames()
{
    std::string names;
    for (const auto& entry : fs::directory_iterator("/proc/self/task"))
        names += vl::test::ReadHostFile((entry.path() / "comm").string()) + " ";
    return names;
}

// The stored baud value of the simulator's profile in the settings file.
// North and east of the raw file's GNSS stored-point records, in order.
std::vector<std::pair<double, double>> RoverStoredGnssPoints()
{
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Rover1\\Rover1.raw"));
    std::vector<std::pair<double, double>> points;
    for (std::size_t at = text.find("GS,PN"); at != std::string::npos; at = text.find("GS,PN", at + 1)) {
        const std::size_t n = text.find(",N ", at), e = text.find(",E ", at);
        if (n == std::string::npos || e == std::string::npos)
            break;
        points.emplace_back(std::atof(text.c_str() + n + 3), std::atof(text.c_str() + e + 3));
    }
    return points;
}

std::string RoverStoredBaud()
{
    TiXmlDocument doc;
    if (!doc.LoadFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml").c_str()) || !doc.RootElement())
        return "no settings file";
    const TiXmlElement* section = doc.RootElement()->FirstChildElement("GNSS_Profiles");
    for (const TiXmlElement* p = section ? section->FirstChildElement() : nullptr; p; p = p->NextSiblingElement()) {
        const TiXmlElement* description = p->FirstChildElement("Description");
        if (!description || !description->GetText() || std::string(description->GetText()) != "Simulator (NMEA)")
            continue;
        const TiXmlElement* port = p->FirstChildElement("Port");
        const TiXmlElement* baud = port ? port->FirstChildElement("Baud") : nullptr;
        return baud && baud->GetText() ? baud->GetText() : "no baud";
    }
    return "no simulator profile";
}

// The program's first start with a new project whose options set the
// coordinate system to UTM zone 32 (EPSG 32632), the receiver connected
// from the reconnect dialog and shown on the instrument bar.
void StartProjectInUtm32(CVeltranoApp& app, const wchar_t* name)
{
    AnswerNewProjectInUtm32(name);
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT)); }));
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) {
                            vl::ui::test::PumpUntilModalEnds(w, 40000);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_GNSS; }, 20000));
}

// Leaves the program as the desktop closes it, the question answered yes.
void LeaveFromDesktop(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_EQ(app.GetG2()->GetDriver(), nullptr);
    app.ExitInstance();
}

class GnssRoverDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(GnssRoverDayTest, ConnectStreamDropOutAndLeave)
{
    // 1. The receiver, as "gnsssim --com 4 --baud 38400 --rate 5" sets it
    // up: moving north-east at walking pace, so that every epoch has its
    // own position.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Baud = kReceiverBaud;
    state.RateHz = 5;
    state.Speed = 1.2;
    state.Course = 40.0;
    gnsssim::Simulator sim(state);
    ASSERT_NO_FATAL_FAILURE(PlugInRover(sim));

    // 2. First start: the language, a new project from the start page, on
    // the coordinate system UTM zone 32 (EPSG 32632), chosen on the name
    // dialog's options page: Coordinate System, the code typed, OK.
    CVeltranoApp app;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgStart*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Rover1");
        TapAsPerson(w->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));   // the options (next three answers)
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* menu) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(menu), 1); }));
    AnswerNextModal(PersonStep([](CWnd* page) {
        ASSERT_NE(dynamic_cast<CGeoSelectDlg*>(page), nullptr);
        ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(page, L"Other projected systems (EPSG)", L"EPSG:32632", nullptr));
        TapAsPerson(page->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* menu) { TapAsPerson(static_cast<CMenu1Dlg*>(menu)->GetBottomButton(0)); }));
    CPrompt::ScriptAnswer(0);   // the new project has no automap template: go on without one
    // The project opens and offers to connect the selected rover profile:
    // connect. The threads running then are those the program keeps.
    int threadsBefore = 0;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        CString caption;
        w->GetDlgItem(CDlgReconnect::IDC_RECONNECT)->GetWindowText(caption);
        EXPECT_NE(caption.Find(L"Simulator (NMEA)"), -1) << "the button names the selected rover profile: "
                                                         << CStringA(caption).GetString();
        RoverShot(w, "gnssday_connect_480x640.png");
        threadsBefore = RoverThreadCount();
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
    }));
    // The wait dialog while the receiver is searched: its status line names
    // each rate tried until the receiver answers.
    std::vector<CString> statuses;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            auto* wait = dynamic_cast<CWaitDlg*>(w);
                            ASSERT_NE(wait, nullptr);
                            const std::shared_ptr<CWaitState> shared = wait->GetState();
                            bool shot = false;
                            vl::ui::test::PumpUntil(
                                [&] {
                                    const CString status = shared->Read().status;
                                    if (statuses.empty() || statuses.back() != status)
                                        statuses.push_back(status);
                                    if (!shot && status.Find(L"57600") != -1) {
                                        shot = true;
                                        RoverShot(w, "gnssday_wait_480x640.png");
                                    }
                                    // The window goes once this script returns: the
                                    // end its operation asks for ends the wait.
                                    return shared->IsEndRequested() || !w->IsWindowVisible();
                                },
                                40000);
                        })
                        .Keep());

    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000))
        << "no project after the first start";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000))
        << "the receiver is not connected";
    // The rates that get no answer each show for a whole reply time-out, so
    // sampling the status line sees them; the rate that answers shows only
    // for one exchange, which a loaded machine may pass between two samples:
    // the stored profile proves that one.
    for (const wchar_t* rate : {L"115200", L"57600"}) {
        const bool shown = std::any_of(statuses.begin(), statuses.end(),
                                       [&](const CString& s) { return s.Find(rate) != -1; });
        EXPECT_TRUE(shown) << "no status names " << CStringA(rate).GetString();
    }
    EXPECT_EQ(RoverStoredBaud(), "38400") << "the rate found is stored in the profile";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_GNSS; }, 20000))
        << "the instrument bar does not show the receiver online";
    RoverShot(frame, "gnssday_connected_480x640.png");

    // 3. The positions in the driver's snapshot are those the receiver
    // sent: each of three successive fixes equals one sent epoch.
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    std::set<double> seen;
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            G2Data data;
            if (driver->GetCurrentData(data) != 1 || data.m_Position.m_Position.m_Latitude == 0.0)
                return false;
            const G2DataPosGeod& p = data.m_Position.m_Position;
            const auto fixes = sim.SentFixes();
            const auto match = std::find_if(fixes.begin(), fixes.end(), [&](const gnsssim::SentFix& f) {
                return std::fabs(f.Latitude - p.m_Latitude) < 1e-9 && std::fabs(f.Longitude - p.m_Longitude) < 1e-9;
            });
            EXPECT_NE(match, fixes.end()) << "a snapshot position the receiver never sent: " << p.m_Latitude << ", "
                                          << p.m_Longitude;
            if (match != fixes.end()) {
                EXPECT_NEAR(p.m_Height, match->Altitude + state.GeoidSeparation, 1e-6);
                seen.insert(p.m_Latitude);
            }
            return seen.size() >= 3;
        },
        10000))
        << "fewer than three fixes reached the snapshot";

    // 4. Five seconds of silence: the port reports the link inactive, the
    // bar shows the receiver offline; then it talks again and is back.
    const int messages = bar->GetLinkMessageCount();
    sim.SetSilent(true);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_NONE; }, 8000))
        << "the silent receiver is still shown online";
    EXPECT_EQ(g2->IsReceiverOnline(), 0);
    EXPECT_GT(bar->GetLinkMessageCount(), messages);
    RoverShot(frame, "gnssday_offline_480x640.png");
    sim.SetSilent(false);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_GNSS; }, 20000))
        << "the receiver did not come back";
    EXPECT_EQ(g2->IsReceiverOnline(), 1);

    // 5. The observation bar, its pages stepped by taps: the position page
    // shows the position the receiver sent, the grid page the grid of the
    // project's system, UTM zone 32 (EPSG 32632), as PROJ's cs2cs gives it
    // within 1 mm. The receiver stands still meanwhile.
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.Speed = 0.0; });
    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    if (!obs->IsWindowVisible())
        ASSERT_NO_FATAL_FAILURE(TapObservationBarButton(frame));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return obs->IsWindowVisible() && obs->GetPageCount() >= 4; }, 5000))
        << "the observation bar does not show the GNSS pages: visible " << obs->IsWindowVisible() << ", pages "
        << obs->GetPageCount() << ", mode " << obs->GetInstrumentMode();
    const auto pageKey = [&] {
        int kind = 0, key = 0;
        obs->GetCurrentPageKey(&kind, &key);
        return kind * 100 + key;
    };
    const auto tapToPage = [&](int wanted) {
        for (int i = 0; i <= obs->GetPageCount() && pageKey() != wanted; ++i)
            TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
        return pageKey() == wanted;
    };
    const size_t fixesNow = sim.SentFixes().size();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return sim.SentFixes().size() >= fixesNow + 3; }, 5000));
    const gnsssim::SentFix still = sim.SentFixes().back();
    ASSERT_TRUE(tapToPage(100 + 1)) << "no position page";
    CSurveyUtility* util = app.GetUtil();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            return obs->GetValueText(1) == util->FormatAngle(still.Latitude, 0, ANG_DEGREES, ANG_LATITUDE, -1) &&
                   obs->GetValueText(2) == util->FormatAngle(still.Longitude, 0, ANG_DEGREES, ANG_LONGITUDE, -1);
        },
        5000))
        << "the bar shows " << CStringA(obs->GetValueText(1)).GetString() << " "
        << CStringA(obs->GetValueText(2)).GetString();
    RoverShot(frame, "gnssday_obsbar_position_480x640.png");
    ASSERT_TRUE(tapToPage(100 + 2)) << "no grid page";
    RoverShot(frame, "gnssday_obsbar_grid_480x640.png");
    if (std::system("cs2cs >/dev/null 2>&1 </dev/null") != 127) {
        char command[160];
        std::snprintf(command, sizeof command, "echo '%.10f %.10f' | cs2cs -f %%.4f EPSG:4326 EPSG:32632",
                      still.Latitude, still.Longitude);
        std::unique_ptr<FILE, int (*)(FILE*)> cs2cs(popen(command, "r"), pclose);
        double east = 0, north = 0;
        ASSERT_EQ(std::fscanf(cs2cs.get(), "%lf %lf", &east, &north), 2);
        double shown[2] = {0.0, 0.0};
        for (int row = 1; row <= 2; ++row)
            shown[row - 1] = std::wcstod(obs->GetValueText(row).GetString(), nullptr);
        const double shownNorth = std::max(shown[0], shown[1]), shownEast = std::min(shown[0], shown[1]);
        EXPECT_NEAR(shownNorth, north, 0.001) << CStringA(obs->GetValueText(1)).GetString();
        EXPECT_NEAR(shownEast, east, 0.001) << CStringA(obs->GetValueText(2)).GetString();
    }
    // The next-page button steps through the pages in rotation and comes
    // back to the first.
    const int first = obs->GetCurrentPage();
    std::set<int> visited;
    for (int i = 0; i < obs->GetPageCount(); ++i) {
        TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
        visited.insert(obs->GetCurrentPage());
        if (obs->GetCurrentPage() == first)
            break;
    }
    EXPECT_GE(visited.size(), 4u) << "the GNSS pages in rotation";
    EXPECT_EQ(obs->GetCurrentPage(), first);
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.Speed = 1.2; });

    // 6. Float, then fixed again: the fix sound plays.
    vl::ui::test::ClearSoundLog();
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.Quality = 5; });
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            G2Data data;
            return driver->GetCurrentData(data) == 1 && data.m_Position.m_SolutionType == G2_SOLUTION_FLOAT;
        },
        5000));
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.Quality = 4; });
    const auto fixSound = [] {
        const auto& log = vl::ui::test::SoundLog();
        return std::count_if(log.begin(), log.end(), [](const vl::ui::test::SoundRecord& r) { return r.resourceId == 72; });
    };
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return fixSound() >= 1; }, 5000)) << "no sound when the fix came";

    // 7. The corrections come from another station than the profile's: one
    // notice on the instrument bar, however many fixes follow.
    g2->GetConfig()->GetActiveProfile()->Reference.ID = state.StationId;
    g2->GetConfig()->GetActiveProfile()->Correction.Mode = 2;
    driver->SetDataLinkSetUp(1);
    const size_t promptsBefore = CPrompt::Shown().size();
    for (int i = 0; i < 3; ++i)
        CPrompt::ScriptAnswer(0);
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.StationId = 7; });
    const CString stationTitle(CLoadStr(15610));
    const auto stationNotices = [&] {
        const auto& shown = CPrompt::Shown();
        return std::count_if(shown.begin() + static_cast<long>(std::min(promptsBefore, shown.size())), shown.end(),
                             [&](const CPrompt::Record& r) { return r.title == stationTitle; });
    };
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return stationNotices() >= 1; }, 5000)) << "no station notice";
    const size_t sentBefore = sim.SentFixes().size();
    vl::ui::test::PumpUntil([&] { return sim.SentFixes().size() >= sentBefore + 5; }, 5000);
    EXPECT_EQ(stationNotices(), 1);
    sim.UpdateState([&](gnsssim::ReceiverState& s) { s.StationId = state.StationId; });

    // 8. Recording by distance while the receiver moves: the configuration's
    // auto-recording page, from the task menu, set to a point every 5 m; the
    // instrument bar's measure button in the position-log mode starts it, a
    // point every 5 m (each with its GNSS block in the raw file), and the
    // button again ends it.
    ASSERT_NO_FATAL_FAILURE(RecordEveryFiveMetresByTaps(bar));
    structProfileG2* profile = g2->GetConfig()->GetActiveProfile();
    EXPECT_EQ(profile->AutoRecord.Mode, CPageGPSCfgAuto::BY_DISTANCE);
    EXPECT_NEAR(profile->AutoRecord.Distance, 5.0, 1e-9);
    profile->Tolerances[0] = {.Description = L"day", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
    profile->Selected_Tolerance = 0;
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.Speed = 10.0; });
    CSvPnts* store = app.GetPnts();
    ASSERT_NE(store, nullptr);
    const int pointsBefore = store->GetPointCount();
    bar->SetMeasureMode(35, nullptr);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    EXPECT_EQ(g2->m_AutoRecording.load(), 1);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return store->GetPointCount() >= pointsBefore + 4; }, 20000))
        << "fewer than four points recorded";
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    EXPECT_EQ(g2->m_AutoRecording.load(), 0);
    vl::ui::test::ProcessEvents();
    // The stored-point records of the GNSS blocks: one per recorded point,
    // 5 m apart (and less than one epoch's travel more).
    const std::vector<std::pair<double, double>> recorded = RoverStoredGnssPoints();
    EXPECT_EQ(static_cast<int>(recorded.size()), store->GetPointCount() - pointsBefore)
        << "a recorded point without its GNSS block";
    ASSERT_GE(recorded.size(), 4u);
    for (size_t i = 1; i < recorded.size(); ++i) {
        const double d = std::hypot(recorded[i].first - recorded[i - 1].first,
                                    recorded[i].second - recorded[i - 1].second);
        EXPECT_GE(d, 5.0) << "points " << i - 1 << " and " << i;
        EXPECT_LT(d, 5.0 + 10.0 / state.RateHz + 0.01) << "points " << i - 1 << " and " << i;
    }
    sim.UpdateState([](gnsssim::ReceiverState& s) { s.Speed = 1.2; });

    // 9. The task menu lists the simulator's items; its disconnect item
    // disconnects.
    std::vector<int> items;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* page = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(page, nullptr);
        for (int e = 0; e < page->GetItemCount(); ++e)
            items.push_back(page->GetItemAction(e));
        RoverShot(w, "gnssday_taskmenu_480x640.png");
        TapMenuEntry(page, 11);
    }));
    const int threadsConnected = RoverThreadCount();
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 5000));
    // The receiver's threads end with the connection; the screens keep theirs.
    const int threadsDisconnected = RoverThreadCount();
    EXPECT_LT(threadsDisconnected, threadsConnected);
    // The listened-to receiver takes a correction link (item 8).
    EXPECT_EQ(items, (std::vector<int>{9, 0, 8, 1, 2, 3, 25, 11}));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);

    // 10. The program closed from the desktop leaves none of its threads.
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return RoverThreadCount() <= std::max(threadsBefore, threadsDisconnected); }, 5000))
        << "threads left after the receiver was disconnected: " << RoverThreadNames();
    app.ExitInstance();
}

// The instrument bar and the observation bar with the receiver fixed on
// RTK, through the real program: the status button shows the whole solution
// and the satellite button the satellites of all four GSA sentences, the
// precision page shows the deviations the driver estimates from the DOPs
// (the receiver sends no GST), and Continuous Topo, picked from the mode button's page and
// started by the measure button, shows how many points it has recorded on
// the project's system (UTM zone 32, where the receiver stands).
TEST_F(GnssRoverDayTest, TheBarsShowTheWholeFixTheSatellitesAndContinuousTopo)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Baud = kReceiverBaud;
    state.RateHz = 5;
    gnsssim::Simulator sim(state);
    ASSERT_NO_FATAL_FAILURE(PlugInRover(sim));

    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartProjectInUtm32(app, L"Rover2"));
    G2* g2 = app.GetG2();
    CMainFrame* frame = app.GetMainFrame();
    CT2DialogBar* bar = frame->GetT2Bar();

    const auto textOf = [](CWnd* w) {
        CString text;
        if (w)
            w->GetWindowText(text);
        text.Replace(L"\r\n", L" ");
        return text;
    };
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return textOf(status).Find(L"RTK Fixed") == 0; }, 5000))
        << CStringA(textOf(status)).GetString();
    CString shown;
    status->GetWindowText(shown);
    EXPECT_TRUE(status->TextFits(shown, status->IsLargeFont())) << CStringA(shown).GetString() << " is cut";
    // The receiver uses 8 GPS, 5 GLONASS, 4 Galileo and 3 BeiDou satellites,
    // each system in a GSA of its own.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES)) == L"20"; }, 5000))
        << CStringA(textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES))).GetString();
    // The satellites in view come with the GSV sentences, which may follow
    // the fix the bar shows.
    G2Data data;
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            return g2->GetCurrentData(data) == 1 && data.m_Satellites.CountSystem(G2_SYSTEM_GALILEO) == 5 &&
                   data.m_Satellites.CountSystem(G2_SYSTEM_BEIDOU) == 4;
        },
        5000));
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    EXPECT_EQ(data.m_Satellites.CountSystem(G2_SYSTEM_GALILEO), 5);
    EXPECT_EQ(data.m_Satellites.CountSystem(G2_SYSTEM_BEIDOU), 4);

    // The precision page: without GST the deviations of the RTK fix are
    // 0.01 x the DOPs: sqrt(2) x 0.009 m across, 0.013 m up.
    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    if (!obs->IsWindowVisible())
        ASSERT_NO_FATAL_FAILURE(TapObservationBarButton(frame));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return obs->IsWindowVisible() && obs->GetPageCount() >= 4; }, 5000));
    ASSERT_TRUE(TapToObservationPage(obs, 1, 3)) << "no precision page";
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return obs->GetValueText(1).Find(L"0.013") == 0 && obs->GetValueText(2).Find(L"0.013") == 0; }, 5000))
        << CStringA(obs->GetValueText(1)).GetString() << " / " << CStringA(obs->GetValueText(2)).GetString();
    RoverShot(frame, "gnssbars_fixed_480x640.png");

    // Continuous Topo from the mode button's page, started by the measure
    // button: every epoch has its grid position, and the mode button counts
    // the points stored, with no reason for a refused epoch beneath.
    CSvPnts* store = app.GetPnts();
    ASSERT_NE(store, nullptr);
    const int pointsBefore = store->GetPointCount();
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 35); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_EQ(bar->GetMeasureMode(), 35);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    EXPECT_EQ(g2->m_AutoRecording.load(), 1);
    CWnd* mode = bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE);
    const auto recordedText = [&] {
        CString text;
        text.Format(CString(CLoadStr(65421)), store->GetPointCount() - pointsBefore);
        return text;
    };
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return store->GetPointCount() > pointsBefore && textOf(mode) == recordedText(); }, 5000))
        << CStringA(textOf(mode)).GetString() << " with " << store->GetPointCount() - pointsBefore
        << " points stored";
    RoverShot(frame, "gnssbars_continuous_480x640.png");
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    EXPECT_EQ(g2->m_AutoRecording.load(), 0);
    LeaveFromDesktop(app);
}

// The fixes reach the stake bar from the driver's reader thread (the path
// ThreadSanitizer watches: "VL_SANITIZE_TARGETS=vl_gnsssim_tests
// scripts/sanitize thread -R StakeBarFollows"). A point recorded where the
// receiver stands, the receiver walked 2 m off, the point staked from the
// menu (Staking, Stake Points: the nearest point); then the receiver walks
// back at 1 m/s: every fix on the way is posted to the bar, whose position
// is the driver's and whose distance to the point shrinks to nothing; the
// standing receiver's fixes post nothing more.
TEST_F(GnssRoverDayTest, TheStakeBarFollowsTheWalkingReceiver)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Baud = kReceiverBaud;
    state.RateHz = 5;
    gnsssim::Simulator sim(state);
    ASSERT_NO_FATAL_FAILURE(PlugInRover(sim));
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartProjectInUtm32(app, L"Rover3"));
    CMainFrame* frame = app.GetMainFrame();
    CT2DialogBar* bar = frame->GetT2Bar();
    CSvPnts* store = app.GetPnts();
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 35); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return store->GetPointCount() > 0; }, 5000)) << "no point recorded";
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_EQ(app.GetG2()->m_AutoRecording.load(), 0);

    const auto walk = [&](double north, double east, double speed) {
        constexpr double kMetre = 180.0 / 3.14159265358979323846 / 6378137.0;
        const int arrived = sim.GetTranscript().Count('!', "arrived");
        gnsssim::FaultRule move;
        move.Kind = gnsssim::FaultKind::Move;
        move.Latitude = state.Latitude + north * kMetre;
        move.Longitude = state.Longitude + east * kMetre / std::cos(state.Latitude * 3.14159265358979323846 / 180.0);
        move.Altitude = state.Altitude;
        move.Speed = speed;
        sim.AddFault(move);
        return arrived + 1;
    };
    int arrivals = walk(2.0, 0.0, 10.0);
    ASSERT_TRUE(sim.GetTranscript().WaitFor('!', "arrived", arrivals, std::chrono::milliseconds(10000)));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 5); }));   // staking
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));   // stake points
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    // The stake points dialog shows the chosen point first: OK stakes it.
    StkManager* stk = app.GetStakeManager();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
        << "the stake points dialog did not show";
    TapAsPerson(stk->GetStakePointsDialog()->GetDlgItem(IDOK));
    ASSERT_EQ(frame->GetCurrentMode(), 7) << "the stake bar did not open";
    CStakeBar* stake = frame->GetStakeBar();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return stake->GetPostedFixCount() > 0; }, 10000))
        << "no fix reached the bar";
    const auto distance = [&] {
        const Pnt& at = stake->GetCurrent();
        return std::hypot(at.x - stake->GetTarget().x, at.y - stake->GetTarget().y);
    };
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return std::fabs(distance() - 2.0) < 0.01; }, 5000)) << distance();

    const int posted = stake->GetPostedFixCount();
    arrivals = walk(0.0, 0.0, 1.0);
    std::vector<double> seen = {distance()};
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            if (distance() != seen.back())
                seen.push_back(distance());
            return sim.GetTranscript().Count('!', "arrived") >= arrivals && seen.back() < 0.001;
        },
        20000))
        << "the bar stayed " << seen.back() << " m off";
    // 0.2 m an epoch: ten fixes on the way. How many of them the bar shows
    // depends on how soon the interface thread takes each one, so only
    // fixes on the way, and a distance that only shrinks, are required.
    EXPECT_GE(stake->GetPostedFixCount() - posted, 2);
    EXPECT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(seen[i], seen[i - 1]);
    const long long epochs = sim.EpochCount();
    ASSERT_TRUE(sim.WaitForEpochs(epochs + 5, std::chrono::milliseconds(10000)));
    vl::ui::test::ProcessEvents();
    const int standing = stake->GetPostedFixCount();
    ASSERT_TRUE(sim.WaitForEpochs(epochs + 10, std::chrono::milliseconds(10000)));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(stake->GetPostedFixCount(), standing) << "a standing receiver's fixes were posted";
    G2Data data;
    ASSERT_EQ(app.GetG2()->GetCurrentData(data), 1);
    EXPECT_NEAR(stake->GetCurrent().x, data.m_Position.m_Grid.m_X, 1e-6);
    EXPECT_NEAR(stake->GetCurrent().y, data.m_Position.m_Grid.m_Y, 1e-6);

    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
    LeaveFromDesktop(app);
}

} // namespace
