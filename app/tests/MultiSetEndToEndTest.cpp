// Angles observed in sets by a robotic instrument, through the real program
// against the simulator's multi-set scene: station 1 over the scene's
// station, backsight 101, foresights 102 and 103 (all in the project). From
// the measuring-mode page's multiple-sets entry the surveyor opens the
// robotic settings (two sets, the order B1-B2/F1-F2, turning and reading by
// the instrument), sets up on 1 and 101, lists 103 by its id and 102 by a
// tap on the map, and starts: the instrument turns to every point in both
// faces, set after set, and measures with no hand on it. The results are
// reviewed, one point stored from its review, the other by Store All; a
// set added from the multi-set menu is observed the same way.

#include "CgPoint.h"
#include "ControlsList.h"
#include "CgPointDB.h"
#include "ComboTestSupport.h"
#include "DlgEditPnts.h"
#include "FreshProgramTest.h"
#include "GridCtrl.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "MultiSetAddSetDlg.h"
#include "MultiSetObsCtlDlg.h"
#include "MultiSetRoboticListDlg.h"
#include "MultiSetRoboticObsDlg.h"
#include "MultiSetSettingDlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OrientateResultDlg.h"
#include "OrientateSetupDlg.h"
#include "PersonInput.h"
#include "ProgressWnd.h"
#include "SimulatorDayScript.h"
#include "SimulatorProcess.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TargetCollection.h"
#include "TestSupport.h"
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
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kMultiSetJob[] = L"\\VL Projects\\Sets\\";
const wchar_t kMultiSetRawFile[] = L"\\VL Projects\\Sets\\Sets.raw";
// The measuring-mode page's multiple-sets entry, and on its page the
// robotic multi-set.
constexpr int kMultiSetsEntry = 1010;
constexpr int kRoboticEntry = 4;
// The multi-set menu after the sets: add a set, the results.
constexpr int kAddSetEntry = 0;
constexpr int kResultsEntry = 1;

// The scene's marks (the prisms 1.5 m above them) and its station.
struct ScenePrism {
    const char* id;
    double north, east, elevation;
};
const ScenePrism kSceneStation = {"1", 2000.0, 3000.0, 50.0};
const ScenePrism kScenePrisms[] = {
    {"101", 2080.0, 3010.0, 51.20},
    {"102", 2035.0, 3060.0, 49.80},
    {"103", 1950.0, 2975.0, 50.40},
};

double DegreesOf(double radians) { return radians * 180.0 / 3.14159265358979323846; }

double AzimuthTo(const ScenePrism& p)
{
    return std::fmod(DegreesOf(std::atan2(p.east - kSceneStation.east, p.north - kSceneStation.north)) + 360.0, 360.0);
}

// The turns the simulator was asked for, as "101 II": the point whose
// circle direction the turn's face I direction is (the setup set the
// circle to zero on the backsight 101), "?" for none.
std::vector<std::string> SceneTurns(const std::string& transcript)
{
    const std::string said = vl::test::ReadHostFile(transcript);
    std::vector<std::string> turns;
    const std::string request = "%R1Q,9027,9027:";
    for (std::size_t at = said.find(request); at != std::string::npos; at = said.find(request, at + 1)) {
        char* end = nullptr;
        const double hz = DegreesOf(std::strtod(said.c_str() + at + request.size(), &end));
        const double v = DegreesOf(std::strtod(end + 1, nullptr));
        const bool faceTwo = v > 180.0;
        const double faceOne = std::fmod(hz + (faceTwo ? 180.0 : 0.0) + 360.0, 360.0);
        std::string label = "?";
        for (const ScenePrism& p : kScenePrisms) {
            const double circle = std::fmod(AzimuthTo(p) - AzimuthTo(kScenePrisms[0]) + 360.0, 360.0);
            if (std::fabs(std::remainder(circle - faceOne, 360.0)) < 0.05)
                label = std::string(p.id) + (faceTwo ? " II" : " I");
        }
        turns.push_back(label);
    }
    return turns;
}

std::string JoinMultiSetLabels(const std::vector<std::string>& labels, std::size_t from = 0)
{
    std::string out;
    for (std::size_t i = from; i < labels.size(); ++i)
        out += (out.empty() ? "" : ", ") + labels[i];
    return out;
}

void MultiSetShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

class MultiSetEndToEndTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        fs::create_directories(vl::test::HostPath(kMultiSetJob));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Sets\\Sets.ini"), "");
        vl::test::WriteHostFile(vl::test::HostPath(kMultiSetRawFile),
                                "\xEF\xBB\xBFJB,NMSets,DT12-16-2026,TM08:00:00\n"
                                "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\n");
        {
            CCgPointDB points;
            ASSERT_EQ(points.DBCreate(L"\\VL Projects\\Sets\\Sets.dbf"), 1);
            ASSERT_EQ(points.RecAdd(CgPoint(L"1", kSceneStation.east, kSceneStation.north, kSceneStation.elevation,
                                            L"STN")),
                      1);
            for (const ScenePrism& p : kScenePrisms)
                ASSERT_EQ(points.RecAdd(CgPoint(CString(p.id), p.east, p.north, p.elevation, L"CP")), 1);
            points.DBClose();
        }
        m_transcript = vl::test::DeviceRoot() + "/multiset-transcript.txt";
        std::string output;
        ASSERT_TRUE(m_sim.Start(vl::test::SourceDir() + "/testdata/tssim/multiset.scene", m_transcript, output))
            << output;
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    void OpenProject()
    {
        ScriptOpenFirstProject(L"Sets");
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1; }, 20000)) << Log();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << Log();
        ASSERT_EQ(m_app.GetT2()->IsConnected(), 1) << Log();
        m_bar = m_app.GetMainFrame()->GetT2Bar();
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetButtonSet() == 2; }, 5000));
        m_ctrl = m_app.GetTraverseCtrl();
    }
    static std::string Log() { return WindowsAndPromptsLog(); }

    // The settings from the measuring-mode page (unoriented: the setup
    // page): two sets in the order B1-B2/F1-F2, turning and reading by the
    // instrument; going on opens the occupy dialog.
    void OpenRoboticSettings()
    {
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMultiSetsEntry);
        }));
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kRoboticEntry);
        }));
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CMultiSetSettingDlg*>(w), nullptr) << Log();
            TypeAsPerson(w, CMultiSetSettingDlg::IDC_SETS, L"2");
            const std::vector<long> orders = vl::test::ListData(w, CMultiSetSettingDlg::IDC_ORDER);
            ASSERT_GE(orders.size(), 2u);
            ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(w, CMultiSetSettingDlg::IDC_ORDER, orders[1]));
            for (int box : {CMultiSetSettingDlg::IDC_AUTO_TURN, CMultiSetSettingDlg::IDC_AUTO_READ})
                if (w->IsDlgButtonChecked(box) != BST_CHECKED)
                    TapAsPerson(w->GetDlgItem(box));
            MultiSetShot(w, "multiset_settings_e2e_480x640.png");
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
            << Log();
    }
    // Station 1, backsight 101, instrument height 1.6; going on, the
    // backsight measured and its summary accepted: the robotic list is shown.
    void SetUpOnStation()
    {
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_ctrl->GetSetupDialog() != nullptr; }, 10000)) << Log();
        COrientateSetupDlg* occupy = m_ctrl->GetSetupDialog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return occupy->IsWindowVisible() != 0; }, 5000));
        TypeAsPerson(occupy, COrientateSetupDlg::IDC_STATION, L"1");
        TypeAsPerson(occupy, COrientateSetupDlg::IDC_BACKSIGHT, L"101");
        TypeAsPerson(occupy, COrientateSetupDlg::IDC_HEIGHT, L"1.6");
        // In the multi-set the second button goes on (the first cancels).
        MultiSetShot(occupy, "multiset_occupy_e2e_480x640.png");
        TapAsPerson(occupy->GetDlgItem(IDCANCEL));
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<COrientateResultDlg*>(w), nullptr) << Log();
            // Accept is the summary's second button here.
            MultiSetShot(w, "multiset_summary_e2e_480x640.png");
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        CWnd* measure = m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return measure->IsWindowVisible() && measure->IsWindowEnabled(); },
                                            5000))
            << "mode " << m_bar->GetMeasureMode() << " visible " << measure->IsWindowVisible() << " enabled "
            << measure->IsWindowEnabled() << " list " << (m_ctrl->GetMultiSetRoboticList() != nullptr) << "\n"
            << vl::test::ReadHostFile(m_transcript).substr(0, 3000) << Log();
        TapAsPerson(measure);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000))
            << Log();
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                CMultiSetRoboticListDlg* list = m_ctrl->GetMultiSetRoboticList();
                return list && list->GetSafeHwnd() && list->IsWindowVisible();
            },
            10000))
            << "the robotic list is not shown after the setup\n" << Log();
    }
    // 103 typed, 102 tapped on the map.
    void ListForesights()
    {
        CMultiSetRoboticListDlg* list = m_ctrl->GetMultiSetRoboticList();
        TypeAsPerson(list, CMultiSetRoboticListDlg::IDC_ID, L"103");
        TapAsPerson(list->GetDlgItem(CMultiSetRoboticListDlg::IDC_ADD));
        ASSERT_EQ(list->GetCount(), 2) << Log();
        NDCView* map = m_app.GetNDCView();
        ASSERT_NE(map, nullptr);
        TapAsPerson(list->GetDlgItem(CMultiSetRoboticListDlg::IDC_FROM_MAP));
        map->FitCamera(2);
        vl::ui::test::ProcessEvents();
        double x = 0, y = 0;
        const ScenePrism& p = kScenePrisms[1];
        map->WorldToPixel(m_app.GetNDCModel()->ToLocal(p.east, p.north, 0.0), x, y);
        vl::ui::test::Tap(m_app.GetMainFrame()->GetVeltranoView(),
                          CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return list->IsWindowVisible() != 0; }, 5000)) << Log();
        ASSERT_EQ(list->GetCount(), 3) << Log();
        EXPECT_EQ(list->GetAt(1)->m_Name, CString(L"103"));
        EXPECT_EQ(list->GetAt(2)->m_Name, CString(L"102"));
        MultiSetShot(list, "multiset_robotic_list_e2e_480x640.png");
    }
    // The panel's lines while the sets run, each new one recorded, until
    // the multi-set menu is shown and answered with the entry.
    std::vector<std::string> RunUntilMenu(int entry, CWnd* startButton)
    {
        bool answered = false;
        AnswerNextModal(ModalScript().Run([&answered, entry](CWnd* w) {
            vl::ui::test::ProcessEvents();
            answered = true;
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), entry);
        }));
        std::vector<std::string> seen;
        CMultiSetObsCtlDlg* panel = nullptr;
        TapAsPerson(startButton);
        EXPECT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                panel = m_app.GetMainFrame()->GetMultiSetDlg();
                if (panel && panel->GetSafeHwnd() && m_app.GetMainFrame()->IsMultiSetShown()) {
                    CString set, point;
                    panel->GetDlgItemText(CMultiSetObsCtlDlg::IDC_SET_LINE, set);
                    panel->GetDlgItemText(CMultiSetObsCtlDlg::IDC_POINT_LINE, point);
                    const std::string line = std::string(CStringA(set)) + " | " + std::string(CStringA(point));
                    if (seen.empty() || seen.back() != line)
                        seen.push_back(line);
                    if (seen.size() == 3)
                        MultiSetShot(m_app.GetMainFrame(), "multiset_panel_e2e_480x640.png");
                }
                return answered;
            },
            60000))
            << "the sets did not end in the multi-set menu\n" << Log() << TranscriptTail();
        return seen;
    }
    void ExpectStoredOnPrism(const wchar_t* id, const ScenePrism& prism)
    {
        CgPoint* stored = m_app.FindPoint(CString(id));
        ASSERT_NE(stored, nullptr) << "point " << CStringA(id).GetString() << " was not stored\n" << Log();
        // The scene's noise: 1.5" and 1 mm; 3" at 60 m is a millimetre.
        EXPECT_NEAR(stored->getNorthing(), prism.north, 0.004) << prism.id;
        EXPECT_NEAR(stored->getEasting(), prism.east, 0.004) << prism.id;
        EXPECT_NEAR(stored->getElevation(), prism.elevation, 0.004) << prism.id;
    }
    std::string TranscriptTail() const
    {
        const std::string said = vl::test::ReadHostFile(m_transcript);
        return said.substr(said.size() > 6000 ? said.size() - 6000 : 0);
    }
    std::string Raw() const { return vl::test::ReadHostFile(vl::test::HostPath(kMultiSetRawFile)); }

    SimulatorProcess m_sim;
    std::string m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
    TraverseCtrl* m_ctrl = nullptr;
};

} // namespace

TEST_F(MultiSetEndToEndTest, TwoRoboticSetsTurnedMeasuredReviewedAndStored)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    ASSERT_NO_FATAL_FAILURE(OpenRoboticSettings());
    T2* t2 = m_app.GetT2();
    EXPECT_EQ(t2->MultiSetNumOfSets, 2);
    EXPECT_EQ(t2->MultiSetMethod, 1);
    ASSERT_NO_FATAL_FAILURE(SetUpOnStation());
    ASSERT_NO_FATAL_FAILURE(ListForesights());

    // Start: the instrument turns and measures set after set with no hand;
    // the panel follows the set, point and face.
    CMultiSetRoboticListDlg* list = m_ctrl->GetMultiSetRoboticList();
    // The prisms stand 1.5 m above their marks.
    t2->SetTargetHeight(1.5, 1);
    t2->SetTargetHeight(1.5, 2);
    const std::size_t turnsBefore = SceneTurns(m_transcript).size();
    const std::vector<std::string> panel = RunUntilMenu(kResultsEntry, list->GetDlgItem(IDCANCEL));
    // B1-B2/F1-F2: the backsight in both faces, then each foresight in
    // both; the first set starts in face II (the setup's shot is the
    // backsight's face I reading), the second in face I.
    EXPECT_EQ(JoinMultiSetLabels(SceneTurns(m_transcript), turnsBefore),
              "101 II, 101 I, 103 I, 103 II, 103 I, 102 I, 102 II, "
              "101 I, 101 II, 103 I, 103 II, 102 I, 102 II, 102 I")
        << Log();
    // Every state the panel showed names the set, the point at its place in
    // the list, its kind and a face; the second set was shown.
    ASSERT_FALSE(panel.empty());
    bool secondSet = false;
    for (const std::string& line : panel) {
        bool known = false;
        for (int s = 1; s <= 2; ++s)
            for (int i = 0; i < 3; ++i)
                for (int face = 1; face <= 2; ++face) {
                    char text[160];
                    std::snprintf(text, sizeof text, "Set %d of 2, point %d of 3 | %s %s, face %d", s, i + 1,
                                  i == 0 ? "Backsight" : "Foresight", i == 0 ? "101" : i == 1 ? "103" : "102", face);
                    known = known || line.find(text) != std::string::npos;
                }
        EXPECT_TRUE(known) << line;
        secondSet = secondSet || line.find("Set 2 of 2") != std::string::npos;
    }
    EXPECT_TRUE(secondSet) << JoinMultiSetLabels(panel);

    // The results: every point read twice in each face.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return list->IsWindowVisible() != 0; }, 5000)) << Log();
    ASSERT_EQ(list->GetPhase(), 1);
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_EQ(list->GetAt(i)->m_Observations.size(), 4u) << CStringA(list->GetAt(i)->m_Name).GetString();
    MultiSetShot(list, "multiset_robotic_results_e2e_480x640.png");

    // 103 reviewed and stored from its review; Store All then stores 102
    // only.
    CGridCtrl* grid = list->GetGrid();
    CRect cell;
    ASSERT_TRUE(grid->GetCellRect(2, 0, &cell));
    vl::ui::test::Tap(grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(list->GetCurrent(), list->GetAt(1));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CMultiSetRoboticObsDlg*>(w), nullptr) << Log();
        MultiSetShot(w, "multiset_robotic_review_e2e_480x640.png");
        AnswerNextModal(ModalScript().Run([](CWnd* store) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(store), nullptr) << Log();
            TypeAsPerson(store, CDlgEditPnts::IDC_POINT_ID, L"203");
            TapAsPerson(store->GetDlgItem(IDOK));
        }));
        TapAsPerson(w->GetDlgItem(IDOK));
        vl::ui::test::ProcessEvents();
        if (w->GetSafeHwnd() && w->IsWindowVisible())
            TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(list->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000)) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectStoredOnPrism(L"203", kScenePrisms[2]));
    int storeDialogs = 0;
    CString proposed;
    AnswerNextModal(ModalScript().Run([&storeDialogs, &proposed](CWnd* store) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(store), nullptr) << Log();
        ++storeDialogs;
        store->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, proposed);
        TypeAsPerson(store, CDlgEditPnts::IDC_POINT_ID, L"202");
        TapAsPerson(store->GetDlgItem(IDOK));
    }));
    TapAsPerson(list->GetDlgItem(IDCANCEL));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_ctrl->GetMultiSetRoboticList() == nullptr; }, 15000))
        << "Store All did not end the run\n" << Log();
    EXPECT_EQ(storeDialogs, 1);
    // The control point 102 observed is proposed as a new point, not over
    // its own known coordinates.
    EXPECT_FALSE(proposed.IsEmpty());
    EXPECT_NE(proposed, CString(L"102"));
    EXPECT_EQ(m_app.FindPoint(proposed), nullptr) << CStringA(proposed).GetString();
    EXPECT_FALSE(m_app.GetMainFrame()->IsMultiSetShown());
    EXPECT_NE(m_bar->GetMeasureMode(), 4);
    ASSERT_NO_FATAL_FAILURE(ExpectStoredOnPrism(L"202", kScenePrisms[1]));

    // Each stored point with its multi-set block: the order, then the
    // point's readings, before the point.
    const std::string raw = Raw();
    EXPECT_NE(raw.find("B1-B2/F1-F2"), std::string::npos) << raw;
    for (const char* id : {"202", "203"}) {
        const std::size_t at = raw.find(std::string("SS,OP1,FP") + id + ",");
        ASSERT_NE(at, std::string::npos) << id << "\n" << raw;
        EXPECT_NE(raw.rfind("\nRF,", at), std::string::npos) << id << "\n" << raw;
    }
}

// "Observe Another Set" on the multi-set menu opens the set addition; one
// set added, the instrument turns through a third set by itself and the
// results hold three readings in each face of every point.
TEST_F(MultiSetEndToEndTest, AnotherSetAddedFromTheMenuIsObserved)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    ASSERT_NO_FATAL_FAILURE(OpenRoboticSettings());
    ASSERT_NO_FATAL_FAILURE(SetUpOnStation());
    ASSERT_NO_FATAL_FAILURE(ListForesights());
    CMultiSetRoboticListDlg* list = m_ctrl->GetMultiSetRoboticList();
    m_app.GetT2()->SetTargetHeight(1.5, 1);
    m_app.GetT2()->SetTargetHeight(1.5, 2);
    RunUntilMenu(kAddSetEntry, list->GetDlgItem(IDCANCEL));
    CMainFrame* frame = m_app.GetMainFrame();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            CMultiSetAddSetDlg* add = frame->GetMultiSetAddSetDlg();
            return add && add->GetSafeHwnd() && add->IsWindowVisible();
        },
        5000))
        << "the set addition is not shown\n" << Log();
    CMultiSetAddSetDlg* add = frame->GetMultiSetAddSetDlg();
    TypeAsPerson(add, CMultiSetAddSetDlg::IDC_SETS, L"1");
    MultiSetShot(add, "multiset_add_set_e2e_480x640.png");
    const std::size_t turnsBefore = SceneTurns(m_transcript).size();
    const std::vector<std::string> panel = RunUntilMenu(kResultsEntry, add->GetDlgItem(CMultiSetAddSetDlg::IDC_ADD_AUTO));
    EXPECT_EQ(JoinMultiSetLabels(SceneTurns(m_transcript), turnsBefore).find('?'), std::string::npos);
    EXPECT_GE(SceneTurns(m_transcript).size() - turnsBefore, 6u);
    ASSERT_FALSE(panel.empty());
    EXPECT_NE(panel.back().find("Set 3 of 3"), std::string::npos) << JoinMultiSetLabels(panel);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return list->IsWindowVisible() != 0; }, 5000)) << Log();
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_EQ(list->GetAt(i)->m_Observations.size(), 6u) << CStringA(list->GetAt(i)->m_Name).GetString();
}

// The instrument's link is lost while the sets run (the simulator goes
// away): the program ends the robotic multi-set (list and panel gone, the
// bar out of the multi-set mode) and lets the instrument go.
TEST_F(MultiSetEndToEndTest, ALostLinkEndsTheObservation)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    ASSERT_NO_FATAL_FAILURE(OpenRoboticSettings());
    ASSERT_NO_FATAL_FAILURE(SetUpOnStation());
    ASSERT_NO_FATAL_FAILURE(ListForesights());
    CMultiSetRoboticListDlg* list = m_ctrl->GetMultiSetRoboticList();
    T2* t2 = m_app.GetT2();
    t2->SetTargetHeight(1.5, 1);
    t2->SetTargetHeight(1.5, 2);
    CMainFrame* frame = m_app.GetMainFrame();
    TapAsPerson(list->GetDlgItem(IDCANCEL));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->IsMultiSetShown() != 0; }, 10000)) << Log();
    m_sim.Stop();
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return m_ctrl->GetMultiSetRoboticList() == nullptr && frame->IsMultiSetShown() == 0; }, 20000))
        << "the observation did not end when the link was lost\n" << Log();
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return t2->IsConnected() == 0; }, 10000));
    EXPECT_NE(m_bar->GetMeasureMode(), 4);
}

// The lost link is told while a command of the user-interface thread waits
// for its reply with a progress window, which pumps messages: the stop must
// not wait for the line that command holds. The command returns, and the
// link then goes.
TEST_F(MultiSetEndToEndTest, ALinkLostDuringACommandStopsOnceTheCommandReturns)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    T2* t2 = m_app.GetT2();
    const CommandSlot& angles = t2->GetModelRecord().AnglesCommand;
    ASSERT_GT(angles.Length, 0);
    static const UINT kStopTs = RegisterWindowMessage(L"CGPSSerial_T2_STOPTS");
    CProgressWnd progress(m_app.GetMainFrame(), L"Angles");
    // Queued before the command: its progress window's pump delivers it
    // while the command holds the line.
    m_app.GetMainFrame()->PostMessage(kStopTs, 0, 0);
    t2->SendCommand(angles.Text, angles.Length, t2->GetModelRecord().CommandSeparator, 5, &progress, CString(),
                    nullptr, 1, nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return t2->IsConnected() == 0; }, 10000)) << Log();
}
