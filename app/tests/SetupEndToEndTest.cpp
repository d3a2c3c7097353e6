// Setting a station up through the real program against the simulator's
// scene, as a surveyor does it: the project "Setup" holds the station 1 and
// the backsight 9; the simulator stands over 1 with its circle turned
// anyhow. From the measuring-mode page (Setup, Occupy and Backsight) the
// occupy dialog takes the station, the backsight and the instrument height
// by keys; the backsight is measured from the bar, its summary accepted, and
// the simulator's circle then reads zero on the backsight; a shot stores the
// scene's prism where it stands, and the backsight is checked from the
// setup page (the telescope turned back to it). Along a traverse: the foresight 30 stored
// with the store dialog's traverse button, the instrument carried to 30 in
// the scene, and the next setup proposes 30 back-sighting 1 and records the
// leg.
// The occupy and summary screens are merged beside this work; the test
// runs once their headers are in the tree.

#include "CeButtonST.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "DlgCheckBs.h"
#include "DlgEditPnts.h"
#include "DlgMultiBacksight.h"
#include "DlgShootBm.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "FreshProgramTest.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OrientateResultDlg.h"
#include "OrientateSetupDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SetupDlgSupport.h"
#include "SimulatorDayScript.h"
#include "SimulatorProcess.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "TravCloseDlg.h"
#include "TravDefineDlg.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kSetupJob[] = L"\\VL Projects\\Setup\\";
const wchar_t kSetupRawFile[] = L"\\VL Projects\\Setup\\Setup.raw";
// Entries of the measuring-mode pages: the setup page, and on it occupy
// and backsight.
constexpr int kSetupPageEntry = 1001;
constexpr int kOccupyEntry = 19;
constexpr int kCheckBacksightEntry = 26;
// The bar's backsight mode.
constexpr int kBacksightMode = 19;
// The store dialog's traverse button.
constexpr int kStoreTraverse = 2624;

struct SetupPrism {
    const char* id;
    double north, east, elevation;
};
// The backsight 9 (azimuth 53.13 from station 1, 100 m), a shot 20, the
// next station 30 due east, and station 1 itself (seen from 30).
const SetupPrism kSetupPrisms[] = {
    {"9", 2060.0, 3080.0, 51.00},
    {"20", 2012.0, 2984.0, 49.60},
    {"30", 2000.0, 3100.0, 50.50},
    {"1", 2000.0, 3000.0, 50.00},
};
const SetupPrism& SetupPrismOf(const char* id)
{
    for (const SetupPrism& p : kSetupPrisms)
        if (std::string(p.id) == id)
            return p;
    return kSetupPrisms[0];
}

// The scene with the instrument over a station (1 or 30), the telescope on
// a prism. Carried to 30, the circle's zero points elsewhere again.
void WriteSetupScene(const std::string& path, const char* station, const char* aim, double backsightPrismHeight = 0.0)
{
    const SetupPrism& at = SetupPrismOf(station);
    char line[200];
    std::snprintf(line, sizeof line, "station %.4f %.4f %.4f\ninstrument-height 1.55\norientation %s\n", at.north,
                  at.east, at.elevation, std::string(station) == "1" ? "330" : "117");
    std::string text = line;
    for (const SetupPrism& p : kSetupPrisms) {
        if (std::string(p.id) == station)
            continue;
        std::snprintf(line, sizeof line, "prism %s %.4f %.4f %.4f %.4f\n", p.id, p.north, p.east, p.elevation,
                      std::string(p.id) == "9" ? backsightPrismHeight : 0.0);
        text += line;
    }
    text += std::string("aim ") + aim + "\n";
    vl::test::WriteHostFile(path, text);
}

void SetupShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// The angle (degrees) of the last circle-setting request the simulator got;
// negative when none came.
double LastCircleSet(const std::string& transcript)
{
    const std::string said = vl::test::ReadHostFile(transcript);
    const std::size_t at = said.rfind("%R1Q,2113,2113:");
    if (at == std::string::npos)
        return -1.0;
    const double radians = std::strtod(said.c_str() + at + 15, nullptr);
    return std::fmod(radians * 180.0 / 3.14159265358979323846 + 360.0, 360.0);
}

std::string SetupLog()
{
    return WindowsAndPromptsLog();
}

class SetupEndToEndTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        fs::create_directories(vl::test::HostPath(kSetupJob));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Setup\\Setup.ini"), "");
        vl::test::WriteHostFile(vl::test::HostPath(kSetupRawFile),
                                "\xEF\xBB\xBFJB,NMSetup,DT12-14-2026,TM08:00:00\n"
                                "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\n");
        {
            CCgPointDB points;
            ASSERT_EQ(points.DBCreate(L"\\VL Projects\\Setup\\Setup.dbf"), 1);
            ASSERT_EQ(points.RecAdd(CgPoint(L"1", 3000.0, 2000.0, 50.0, L"STN")), 1);
            ASSERT_EQ(points.RecAdd(CgPoint(L"9", 3080.0, 2060.0, 51.0, L"BS")), 1);
            points.DBClose();
        }
        m_scene = vl::test::DeviceRoot() + "/setup.scene";
        m_transcript = vl::test::DeviceRoot() + "/setup-transcript.txt";
        WriteSetupScene(m_scene, "1", "9");
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    void OpenSetupProject()
    {
        ScriptOpenFirstProject(L"Setup");
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1; }, 20000)) << SetupLog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << SetupLog();
        ASSERT_EQ(m_app.GetT2()->IsConnected(), 1) << SetupLog();
        m_bar = m_app.GetMainFrame()->GetT2Bar();
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetButtonSet() == 2; }, 5000));
        m_ctrl = m_app.GetTraverseCtrl();
    }
    // Occupy and Backsight from the setup page the mode button opens (on an
    // oriented station through the measuring-mode page's Setup entry; an
    // unoriented station goes to the setup page at once); the occupy dialog
    // is then shown over the map.
    void TapSetupPageEntry(int entry)
    {
        if (m_ctrl->GetOrientation()->IsComplete(1)) {
            AnswerNextModal(ModalScript().Run([](CWnd* w) {
                vl::ui::test::ProcessEvents();
                TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kSetupPageEntry);
            }));
        }
        AnswerNextModal(ModalScript().Run([entry](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), entry);
        }));
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    }
    COrientateSetupDlg* OpenOccupyDialog()
    {
        TapSetupPageEntry(kOccupyEntry);
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return m_ctrl->GetSetupDialog() != nullptr; }, 10000))
            << SetupLog();
        COrientateSetupDlg* dialog = m_ctrl->GetSetupDialog();
        if (dialog) {
            EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000));
        }
        return dialog;
    }
    // The telescope turned onto a prism (the scene's aim edited).
    void Aim(const char* station, const char* prism)
    {
        WriteSetupScene(m_scene, station, prism, m_BacksightPrismHeight);
        ASSERT_TRUE(m_sim.ReadAgain());
    }
    // The backsight measured from the bar and its summary accepted (the
    // summary's record-leg box ticked first when asked).
    void MeasureAndAcceptBacksight(const char* png, bool recordLeg)
    {
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == kBacksightMode; }, 5000))
            << "the bar does not wait for the backsight\n" << SetupLog();
        AnswerNextModal(ModalScript().Run([png, recordLeg](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<COrientateResultDlg*>(w), nullptr);
            if (png)
                SetupShot(w, png);
            if (recordLeg)
                TapAsPerson(w->GetDlgItem(COrientateResultDlg::IDC_RECORD_LEG));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        ASSERT_NO_FATAL_FAILURE(TapMeasure());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
            << SetupLog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == CT2DialogBar::MODE_STORE; },
                                            5000))
            << SetupLog();
        // The bar's buttons follow the new setup on its next refresh: Measure
        // is ready once the station shows oriented.
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                CWnd* measure = m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
                return measure && measure->IsWindowVisible() && measure->IsWindowEnabled();
            },
            5000))
            << "Measure is not ready after the setup\n" << SetupLog();
    }
    // A tap on Measure once the bar offers it: after a mode change or the
    // last measurement the bar enables it again a little later on a loaded
    // machine.
    void TapMeasure()
    {
        CWnd* measure = m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return measure->IsWindowVisible() && measure->IsWindowEnabled(); },
                                            10000))
            << "Measure is not offered in mode " << m_bar->GetMeasureMode() << "\n" << SetupLog();
        TapAsPerson(measure);
    }
    // A tap on Measure in the store mode, the store dialog answered with
    // the id and Store, or with its traverse button.
    void StoreShot(const wchar_t* id, bool traverse)
    {
        AnswerNextModal(ModalScript().Run([id, traverse](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, id);
            TapAsPerson(dlg->GetDlgItem(traverse ? kStoreTraverse : IDOK));
        }));
        ASSERT_NO_FATAL_FAILURE(TapMeasure());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
            << SetupLog();
    }
    void ExpectSetupPrism(const char* id, double tolerance = 0.001)
    {
        const SetupPrism& prism = SetupPrismOf(id);
        CgPoint* stored = m_app.FindPoint(CString(id));
        ASSERT_NE(stored, nullptr) << "point " << id << " was not stored\n" << SetupLog();
        EXPECT_NEAR(stored->getNorthing(), prism.north, tolerance) << id;
        EXPECT_NEAR(stored->getEasting(), prism.east, tolerance) << id;
        EXPECT_NEAR(stored->getElevation(), prism.elevation, tolerance) << id;
    }
    std::string Raw() const { return vl::test::ReadHostFile(vl::test::HostPath(kSetupRawFile)); }

    // The texts and actions of the next menu page shown, then the entry with
    // the action tapped.
    void TapPageEntryReading(int action, std::vector<std::pair<int, CString>>& entries)
    {
        AnswerNextModal(ModalScript().Run([action, &entries](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* page = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(page, nullptr) << SetupLog();
            for (int e = 0; e < page->GetItemCount(); ++e)
                entries.emplace_back(page->GetItemAction(e), page->GetItemText(e));
            TapMenuEntry(page, action);
        }));
    }
    static CString EntryText(const std::vector<std::pair<int, CString>>& entries, int action)
    {
        for (const auto& e : entries)
            if (e.first == action)
                return e.second;
        return CString();
    }

    SimulatorProcess m_sim;
    // The prism over the backsight 9 stands this high above its mark.
    double m_BacksightPrismHeight = 0.0;
    std::string m_scene, m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
    TraverseCtrl* m_ctrl = nullptr;
};

} // namespace

TEST_F(SetupEndToEndTest, OccupyMeasureTheBacksightAndGoOnAlongATraverse)
{
    ASSERT_NO_FATAL_FAILURE(OpenSetupProject());

    // 1. Occupy point and backsight: station 1, backsight 9, instrument
    // height 1.55 typed into the occupy dialog; going on, the bar waits for
    // the backsight.
    COrientateSetupDlg* occupy = OpenOccupyDialog();
    ASSERT_NE(occupy, nullptr);
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_STATION, L"1");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_BACKSIGHT, L"9");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.55");
    SetupShot(m_app.GetMainFrame(), "setup_occupy_map_480x640.png");
    TapAsPerson(occupy->GetDlgItem(IDOK));

    // 2. The backsight measured from the bar, the summary accepted: the
    // circle is set to read zero on the backsight (the program's circle
    // mode), the setup is the one in force.
    ASSERT_NO_FATAL_FAILURE(MeasureAndAcceptBacksight("setup_summary_e2e_480x640.png", false));
    const COrientate* inForce = m_ctrl->GetOrientation();
    ASSERT_NE(inForce->GetStationPnt(), nullptr);
    EXPECT_EQ(inForce->GetStationPnt()->GetIdTxt(), CString(L"1"));
    ASSERT_NE(inForce->GetBacksightPnt(), nullptr);
    EXPECT_EQ(inForce->GetBacksightPnt()->GetIdTxt(), CString(L"9"));
    EXPECT_NEAR(inForce->m_InstrumentHeight, 1.55, 1e-9);
    const double circle = LastCircleSet(m_transcript);
    ASSERT_GE(circle, 0.0) << "the circle was not set";
    EXPECT_NEAR(std::fmod(circle + 180.0, 360.0), 180.0, 0.001) << "the circle does not read zero on the backsight";
    EXPECT_NEAR(inForce->m_BacksightObs.m_HzAngle, 0.0, 1e-9);
    std::string raw = Raw();
    EXPECT_NE(raw.find("BK,OP1,BP9,"), std::string::npos) << raw;

    // 3. A shot from the new setup stores prism 20 where it stands.
    ASSERT_NO_FATAL_FAILURE(Aim("1", "20"));
    ASSERT_NO_FATAL_FAILURE(StoreShot(L"20", false));
    ExpectSetupPrism("20");

    // 3b. The backsight checked from the setup page: asked, the telescope
    // turns back to the backsight reading in force; the bar then waits for
    // the backsight shot with its prompt (or measures at once where the
    // instrument aims by itself), and the shot goes to the check.
    const auto turns = [&] {
        const std::string said = vl::test::ReadHostFile(m_transcript);
        int n = 0;
        for (std::size_t at = said.find("%R1Q,9027,"); at != std::string::npos; at = said.find("%R1Q,9027,", at + 1))
            ++n;
        return n;
    };
    const int turnsBefore = turns();
    CPrompt::ScriptAnswer(1);   // turn to the backsight? yes
    TapSetupPageEntry(kCheckBacksightEntry);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return turns() > turnsBefore; }, 15000))
        << "the telescope did not turn to the backsight\n" << SetupLog();
    const auto shown = CPrompt::Shown();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const auto& p) { return p.message == CString(CLoadStr(15103)); }))
        << SetupLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return m_bar->GetMeasureMode() == 26 || m_bar->GetMeasureMode() == CT2DialogBar::MODE_STORE; }, 15000))
        << SetupLog();
    // The check dialog shows the fresh shot against the backsight; its
    // store button makes it the backsight shot, OK writes the check.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgCheckBs*>(w), nullptr);
        SetupShot(w, "checkbs_e2e_480x640.png");
        TapAsPerson(w->GetDlgItem(CDlgCheckBs::IDC_STORE));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    if (m_bar->GetMeasureMode() == 26)
        ASSERT_NO_FATAL_FAILURE(TapMeasure());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
        << "the check dialog did not open\n" << SetupLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == CT2DialogBar::MODE_STORE; }, 15000))
        << "the bar did not return from the backsight check\n" << SetupLog();
    {
        const std::string checked = Raw();
        const std::string first = "--" + vl::enc::ToUtf8(CString(CLoadStr(CDlgCheckBs::IDS_LINE1)).GetString());
        const std::size_t at = checked.find(first);
        ASSERT_NE(at, std::string::npos) << checked;
        EXPECT_EQ(checked.find(first, at + 1), std::string::npos) << "the check was written twice";
        EXPECT_NE(checked.find(vl::enc::ToUtf8(CString(CLoadStr(CDlgCheckBs::IDS_WAS_STORED)).GetString()), at),
                  std::string::npos);
    }

    // 4. Along a traverse: 30 stored as a foresight with the traverse
    // button, the instrument carried to 30 (its circle anyhow again).
    ASSERT_NO_FATAL_FAILURE(Aim("1", "30"));
    ASSERT_NO_FATAL_FAILURE(StoreShot(L"30", true));
    ExpectSetupPrism("30");
    raw = Raw();
    EXPECT_NE(raw.find("TR,OP1,FP30,"), std::string::npos) << raw;
    ASSERT_NO_FATAL_FAILURE(Aim("30", "1"));

    // 5. The next setup proposes 30 back-sighting 1; the leg is recorded.
    m_ctrl->m_TraverseReciprocate = 1;
    occupy = OpenOccupyDialog();
    ASSERT_NE(occupy, nullptr);
    CString station, backsight;
    occupy->GetDlgItemText(COrientateSetupDlg::IDC_STATION, station);
    occupy->GetDlgItemText(COrientateSetupDlg::IDC_BACKSIGHT, backsight);
    EXPECT_EQ(station, CString(L"30"));
    EXPECT_EQ(backsight, CString(L"1"));
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.55");
    TapAsPerson(occupy->GetDlgItem(IDOK));
    ASSERT_NO_FATAL_FAILURE(MeasureAndAcceptBacksight(nullptr, true));
    EXPECT_EQ(inForce->GetStationPnt()->GetIdTxt(), CString(L"30"));
    EXPECT_EQ(inForce->GetBacksightPnt()->GetIdTxt(), CString(L"1"));
    raw = Raw();
    const std::string leg = "--" + vl::enc::ToUtf8(CString(CLoadStr(15102)).GetString());
    const std::size_t legAt = raw.find(leg);
    ASSERT_NE(legAt, std::string::npos) << raw;
    EXPECT_NE(raw.find("TR,OP1,FP30,", legAt), std::string::npos) << raw;
    EXPECT_NE(raw.find("BK,OP30,BP1,", legAt), std::string::npos) << raw;
    ExpectSetupPrism("30");
    // From 30 the scene's prism 20 is stored where it stands.
    ASSERT_NO_FATAL_FAILURE(Aim("30", "20"));
    ASSERT_NO_FATAL_FAILURE(StoreShot(L"21", false));
    CgPoint* again = m_app.FindPoint(CString(L"21"));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->getNorthing(), 2012.0, 0.001);
    EXPECT_NEAR(again->getEasting(), 2984.0, 0.001);
}


// A traverse from 1 over 30 closed on the known point K, stored 5 cm north
// of where the scene's prism 1 stands: the legs measured from the bar, the
// closing point typed into the traverse definition the survey menu opens
// (the program proposes 1, the stored point nearest the closing foresight),
// the closure read and the horizontal adjustment accepted. 30 moves by half
// the misclosure (half the length), the closing foresight 31 onto K.
TEST_F(SetupEndToEndTest, TraverseDefinedFromTheMenuAndAdjusted)
{
    ASSERT_NO_FATAL_FAILURE(OpenSetupProject());
    ASSERT_EQ(m_app.GetPnts()->StorePoint(Pnt(L"K", 3000.0, 2000.05, 50.0), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, L""), 1);

    COrientateSetupDlg* occupy = OpenOccupyDialog();
    ASSERT_NE(occupy, nullptr);
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_STATION, L"1");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_BACKSIGHT, L"9");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.55");
    TapAsPerson(occupy->GetDlgItem(IDOK));
    ASSERT_NO_FATAL_FAILURE(MeasureAndAcceptBacksight(nullptr, false));
    ASSERT_NO_FATAL_FAILURE(Aim("1", "30"));
    ASSERT_NO_FATAL_FAILURE(StoreShot(L"30", true));
    ASSERT_NO_FATAL_FAILURE(Aim("30", "1"));
    occupy = OpenOccupyDialog();
    ASSERT_NE(occupy, nullptr);
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.55");
    TapAsPerson(occupy->GetDlgItem(IDOK));
    ASSERT_NO_FATAL_FAILURE(MeasureAndAcceptBacksight(nullptr, false));
    ASSERT_EQ(m_ctrl->GetOrientation()->GetStationPnt()->GetIdTxt(), CString(L"30"));
    // The closing foresight onto the prism over 1.
    ASSERT_NO_FATAL_FAILURE(StoreShot(L"31", true));
    ExpectSetupPrism("30");

    // Menu, Survey, Traverse definition.
    CString proposed, length, legs, northEast;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3);
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 5);
    }));
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CTravDefineDlg*>(dlg), nullptr) << SetupLog();
        dlg->GetDlgItemText(CTravDefineDlg::IDC_CLOSING_POINT, proposed);
        TypeAsPerson(dlg, CTravDefineDlg::IDC_CLOSING_POINT, L"K");
        // A tap in the station field: the window system moves the focus
        // there and the closing point is read.
        CWnd* station = dlg->GetDlgItem(CTravDefineDlg::IDC_CLOSING_STATION);
        CRect rc;
        station->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(station, rc.CenterPoint()));
        vl::ui::test::ProcessEvents();
        SetupShot(dlg, "traverse_definition_e2e_480x640.png");
        AnswerNextModal(ModalScript().Run([&](CWnd* close) {
            vl::ui::test::ProcessEvents();
            close->GetDlgItemText(CTravCloseDlg::IDC_LENGTH, length);
            close->GetDlgItemText(CTravCloseDlg::IDC_LEGS, legs);
            close->GetDlgItemText(CTravCloseDlg::IDC_NORTH_EAST, northEast);
            SetupShot(close, "traverse_closure_e2e_480x640.png");
            CPrompt::ScriptAnswer(1);   // distribute the misclosure? yes
            TapAsPerson(close->GetDlgItem(CTravCloseDlg::IDC_ADJUST_COMPASS));
            vl::ui::test::ProcessEvents();
            TapAsPerson(close->GetDlgItem(IDCANCEL));
        }));
        TapAsPerson(dlg->GetDlgItem(IDOK));
        vl::ui::test::ProcessEvents();
        TapAsPerson(dlg->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(m_app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << SetupLog();

    EXPECT_EQ(proposed, CString(L"1"));
    EXPECT_NE(length.Find(L"200.000"), -1);
    EXPECT_EQ(legs, CString(L"2"));
    EXPECT_NE(northEast.Find(L"-0.050"), -1);
    CgPoint* thirty = m_app.FindPoint(CString(L"30"));
    CgPoint* closing = m_app.FindPoint(CString(L"31"));
    ASSERT_NE(thirty, nullptr);
    ASSERT_NE(closing, nullptr);
    EXPECT_NEAR(thirty->getNorthing(), 2000.025, 0.001);
    EXPECT_NEAR(thirty->getEasting(), 3100.0, 0.001);
    EXPECT_NEAR(closing->getNorthing(), 2000.05, 1e-4);
    EXPECT_NEAR(closing->getEasting(), 3000.0, 1e-4);
    const std::string raw = Raw();
    EXPECT_NE(raw.find("AP,PN30,"), std::string::npos) << raw;
    EXPECT_NE(raw.find("AP,PN31,N 2000.0500,E 3000.0000,"), std::string::npos) << raw;
}

// Several backsights: the station 1 oriented on the scene's prisms 9, 20 and
// 30, each picked on the map from the multiple-backsight dialog, observed
// from the bar in turn, one left out of the mean; the accepted mean orients
// the station as the scene is (the circle's zero at azimuth 330) and the
// setup is written to the raw file.
TEST_F(SetupEndToEndTest, SeveralBacksightsPickedObservedAndMeaned)
{
    {
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Setup\\Setup.dbf"), 1);
        for (const char* id : {"20", "30"}) {
            const SetupPrism& p = SetupPrismOf(id);
            ASSERT_EQ(points.RecAdd(CgPoint(CString(id), p.east, p.north, p.elevation, L"BS")), 1);
        }
        points.DBClose();
    }
    ASSERT_NO_FATAL_FAILURE(OpenSetupProject());
    constexpr int kMultiBacksightEntry = 21;
    TapSetupPageEntry(kMultiBacksightEntry);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_ctrl->GetMultiBacksightDialog() != nullptr; }, 10000))
        << SetupLog();
    CDlgMultiBacksight* dialog = m_ctrl->GetMultiBacksightDialog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000));
    TypeAsPerson(dialog, CDlgMultiBacksight::IDC_STATION, L"1");
    TypeAsPerson(dialog, CDlgMultiBacksight::IDC_HEIGHT, L"1.55");

    // Each backsight tapped on the map after Add; the dialog comes back
    // with it listed, the first one the reference.
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    map->FitCamera(2);
    vl::ui::test::ProcessEvents();
    CWnd* mapWindow = m_app.GetMainFrame()->GetVeltranoView();
    for (const char* id : {"9", "20", "30"}) {
        TapAsPerson(dialog->GetDlgItem(CDlgMultiBacksight::IDC_ADD));
        ASSERT_FALSE(dialog->IsWindowVisible());
        const SetupPrism& p = SetupPrismOf(id);
        double x = 0, y = 0;
        map->WorldToPixel(m_app.GetNDCModel()->ToLocal(p.east, p.north, 0.0), x, y);
        vl::ui::test::Tap(mapWindow, CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000))
            << "no pick of " << id << "\n" << SetupLog();
    }
    ASSERT_EQ(dialog->GetRowCount(), 3) << SetupLog();
    EXPECT_EQ(dialog->GetGrid().GetItemText(3, 0), CString(L"30"));
    EXPECT_EQ(dialog->m_MultiBacksight.m_Selected, (std::vector<int>{1, 0, 0}));
    SetupShot(dialog, "multibacksight_select_e2e_480x640.png");

    // OK: the bar waits for each backsight in turn, the telescope turned
    // onto it; after the third the dialog shows the results.
    TapAsPerson(dialog->GetDlgItem(IDOK));
    for (const char* id : {"9", "20", "30"}) {
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == 21; }, 5000))
            << "the bar does not wait for backsight " << id << "\n" << SetupLog();
        ASSERT_NO_FATAL_FAILURE(Aim("1", id));
        const std::size_t observed = dialog->m_BacksightObs.size();
        ASSERT_NO_FATAL_FAILURE(TapMeasure());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->m_BacksightObs.size() > observed; }, 15000))
            << "backsight " << id << " was not observed\n" << SetupLog();
    }
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000)) << SetupLog();
    EXPECT_EQ(dialog->GetPhase(), CDlgMultiBacksight::kResultState);
    EXPECT_NEAR(dialog->m_CircleCorrection, 330.0, 1.0 / 3600.0);
    SetupShot(dialog, "multibacksight_results_e2e_480x640.png");

    // 20 left out of the mean by its Use box: its orientation stays, the
    // mean is still the scene's.
    CGridCtrl& grid = dialog->GetGrid();
    const CString orientation20 = grid.GetItemText(2, 2);
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 1, &cell));
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(dialog->m_MultiBacksight.m_Used, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(grid.GetItemText(2, 2), orientation20);
    EXPECT_NEAR(dialog->m_CircleCorrection, 330.0, 1.0 / 3600.0);

    // OK, the summary accepted: the setup on 1 back-sighting 9 is in force
    // and written; a shot to 30 then lands on the scene's prism.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<COrientateResultDlg*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(Aim("1", "9"));
    TapAsPerson(dialog->GetDlgItem(IDOK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
        << SetupLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_ctrl->GetMultiBacksightDialog() == nullptr; }, 15000))
        << SetupLog();
    const COrientate* inForce = m_ctrl->GetOrientation();
    ASSERT_NE(inForce->GetStationPnt(), nullptr);
    EXPECT_EQ(inForce->GetStationPnt()->GetIdTxt(), CString(L"1"));
    ASSERT_NE(inForce->GetBacksightPnt(), nullptr);
    EXPECT_EQ(inForce->GetBacksightPnt()->GetIdTxt(), CString(L"9"));
    EXPECT_NEAR(inForce->m_InstrumentHeight, 1.55, 1e-9);
    const std::string raw = Raw();
    EXPECT_NE(raw.find("BK,OP1,BP9,"), std::string::npos) << raw;
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == CT2DialogBar::MODE_STORE; }, 5000))
        << SetupLog();
    ASSERT_NO_FATAL_FAILURE(Aim("1", "30"));
    ASSERT_NO_FATAL_FAILURE(StoreShot(L"31", false));
    CgPoint* shot = m_app.FindPoint(CString(L"31"));
    ASSERT_NE(shot, nullptr) << SetupLog();
    // 1" at 100 m is half a millimetre across the line.
    EXPECT_NEAR(shot->getNorthing(), 2000.0, 0.0005);
    EXPECT_NEAR(shot->getEasting(), 3100.0, 0.0005);

    // The station's elevation from the benchmark 20 (elevation 49.60, its
    // prism on the ground): the elevation typed, the shot's target height
    // set to the prism's; confirmed, the station keeps its 50.00 and the
    // raw file gets LS, RE and SP.
    constexpr int kBenchmarkEntry = 25;
    TapSetupPageEntry(kBenchmarkEntry);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == 25; }, 5000)) << SetupLog();
    ASSERT_NO_FATAL_FAILURE(Aim("1", "20"));
    CString computed;
    AnswerNextModal(ModalScript().Run([&computed](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgShootBm*>(w), nullptr);
        TypeAsPerson(w, CDlgShootBm::IDC_ELEVATION, L"49.6");
        TypeAsPerson(w, CDlgShootBm::IDC_TARGET_HEIGHT, L"0");
        w->GetDlgItemText(CDlgShootBm::IDC_STATION_ELEVATION, computed);
        SetupShot(w, "benchmark_e2e_480x640.png");
        CPrompt::ScriptAnswer(1);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(TapMeasure());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
        << SetupLog();
    EXPECT_EQ(computed, setupdlg::FormatLength(50.0));
    const std::string benchmarked = Raw();
    const std::size_t re = benchmarked.find("\nRE,OP1,FE49.600,");
    ASSERT_NE(re, std::string::npos) << benchmarked;
    EXPECT_EQ(benchmarked.rfind("\nLS,HI1.550,HR0.000", re), benchmarked.rfind('\n', re - 1)) << benchmarked;
    EXPECT_EQ(benchmarked.compare(benchmarked.find('\n', re + 1), 7, "\nSP,PN1"), 0) << benchmarked;
}

// The occupy dialog takes the backsight target's height as typed (the
// scene's prism over 9 stands 1.5 m above its mark), and a backsight id not
// in the project is keyed in on the spot: 77 at the place of 9. The summary
// then checks the backsight's elevation with that height: no residual.
TEST_F(SetupEndToEndTest, OccupyTakesATypedTargetHeightAndAKeyedInBacksight)
{
    ASSERT_NO_FATAL_FAILURE(OpenSetupProject());
    m_BacksightPrismHeight = 1.5;
    ASSERT_NO_FATAL_FAILURE(Aim("1", "9"));

    COrientateSetupDlg* occupy = OpenOccupyDialog();
    ASSERT_NE(occupy, nullptr);
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_STATION, L"1");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_TARGET_HEIGHT, L"1.5");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.55");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_BACKSIGHT, L"77");
    // Leaving the backsight field (a tap in the station field): asked, the
    // store dialog takes 77's coordinates.
    CString proposedId;
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript().Run([&proposedId](CWnd* store) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(store), nullptr) << SetupLog();
        store->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, proposedId);
        TypeAsPerson(store, CDlgEditPnts::IDC_NORTH, L"2060");
        TypeAsPerson(store, CDlgEditPnts::IDC_EAST, L"3080");
        TypeAsPerson(store, CDlgEditPnts::IDC_ELEVATION, L"51");
        TapAsPerson(store->GetDlgItem(IDOK));
    }));
    DesktopTapAsPerson(occupy->GetDlgItem(COrientateSetupDlg::IDC_STATION));
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u) << "no store dialog for the unknown backsight\n" << SetupLog();
    EXPECT_EQ(proposedId, CString(L"77"));
    CgPoint* keyed = m_app.FindPoint(CString(L"77"));
    ASSERT_NE(keyed, nullptr) << SetupLog();
    EXPECT_NEAR(keyed->getNorthing(), 2060.0, 1e-9);
    CString backsight, targetHeight;
    occupy->GetDlgItemText(COrientateSetupDlg::IDC_BACKSIGHT, backsight);
    occupy->GetDlgItemText(COrientateSetupDlg::IDC_TARGET_HEIGHT, targetHeight);
    EXPECT_EQ(backsight, CString(L"77"));
    EXPECT_EQ(targetHeight, setupdlg::FormatLength(1.5));
    for (int id : {COrientateSetupDlg::IDC_TARGET, COrientateSetupDlg::IDC_MEASURE_HEIGHT}) {
        auto* button = dynamic_cast<CCeButtonST*>(occupy->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_NE(button->GetIconId(), 0) << id;
    }
    SetupShot(occupy, "setup_occupy_heights_480x640.png");
    TapAsPerson(occupy->GetDlgItem(IDOK));

    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == kBacksightMode; }, 5000))
        << SetupLog();
    CString residual;
    AnswerNextModal(ModalScript().Run([&residual](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<COrientateResultDlg*>(w), nullptr);
        w->GetDlgItemText(COrientateResultDlg::IDC_ELEVATION_RESIDUAL, residual);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(TapMeasure());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
        << SetupLog();
    EXPECT_LT(std::fabs(std::wcstod(residual.GetString(), nullptr)), 0.002) << CStringA(residual).GetString();
    EXPECT_NEAR(m_ctrl->GetOrientation()->m_BacksightObs.m_TargetHeight, 1.5, 1e-9);
    const std::string raw = Raw();
    EXPECT_NE(raw.find("LS,HI1.550,HR1.500"), std::string::npos) << raw;
    EXPECT_NE(raw.find("BK,OP1,BP77,"), std::string::npos) << raw;
}

// The setup pages name what their entries start: the multiple-backsight
// entry is not a second "Resection", the multi-set entry is named as the
// page it opens, and on an oriented station the benchmark entry is the
// benchmark mode the bar then shows. The benchmark's page ends it: the bar
// goes back to storing and the map prompt goes with it.
TEST_F(SetupEndToEndTest, SetupPagesNameWhatTheyStartAndTheBenchmarkEnds)
{
    ASSERT_NO_FATAL_FAILURE(OpenSetupProject());
    constexpr int kMultiSetPageAction = 1010;
    constexpr int kMultiBacksightAction = 21;
    constexpr int kResectionAction = 5;
    std::vector<std::pair<int, CString>> unoriented;
    CString multiSetTitle;
    TapPageEntryReading(kMultiSetPageAction, unoriented);
    AnswerNextModal(ModalScript().Run([&multiSetTitle](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(page, nullptr) << SetupLog();
        multiSetTitle = page->GetTitle();
        SetupShot(w, "setup_multiset_page_480x640.png");
        TapAsPerson(w->GetDlgItem(IDOK));   // Close
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << SetupLog();
    EXPECT_EQ(EntryText(unoriented, kResectionAction), CString(L"Resection"));
    EXPECT_EQ(EntryText(unoriented, kMultiBacksightAction), CString(L"Multiple Backsights"));
    EXPECT_EQ(EntryText(unoriented, kMultiSetPageAction), multiSetTitle);
    for (std::size_t i = 0; i < unoriented.size(); ++i)
        for (std::size_t j = i + 1; j < unoriented.size(); ++j)
            EXPECT_NE(unoriented[i].second, unoriented[j].second) << "two entries read the same";

    COrientateSetupDlg* occupy = OpenOccupyDialog();
    ASSERT_NE(occupy, nullptr);
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_STATION, L"1");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_BACKSIGHT, L"9");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.55");
    TapAsPerson(occupy->GetDlgItem(IDOK));
    ASSERT_NO_FATAL_FAILURE(MeasureAndAcceptBacksight(nullptr, false));

    // Oriented: Setup, then the benchmark entry.
    constexpr int kBenchmarkAction = 25;
    std::vector<std::pair<int, CString>> oriented;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kSetupPageEntry);
    }));
    TapPageEntryReading(kBenchmarkAction, oriented);
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetMeasureMode() == kBenchmarkAction; }, 5000))
        << SetupLog();
    EXPECT_EQ(EntryText(oriented, kBenchmarkAction), CString(CLoadStr(28330))) << "the bar's name of mode 25";
    EXPECT_EQ(EntryText(oriented, kMultiBacksightAction), CString(L"Multiple Backsights"));
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->GetHudText().IsEmpty());
    SetupShot(m_app.GetMainFrame(), "setup_benchmark_mode_480x640.png");

    // The mode button opens the benchmark's page; its second entry ends it.
    CString endText;
    AnswerNextModal(ModalScript().Run([&endText](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(page, nullptr) << SetupLog();
        ASSERT_EQ(page->GetItemCount(), 2);
        endText = page->GetItemText(1);
        SetupShot(w, "setup_benchmark_page_480x640.png");
        TapMenuEntry(page, 1);
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << SetupLog();
    EXPECT_EQ(endText, CString(L"End benchmark"));
    EXPECT_EQ(m_bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    EXPECT_TRUE(map->GetHudText().IsEmpty()) << CStringA(map->GetHudText()).GetString();
}
