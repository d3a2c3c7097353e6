// The setup workflow in the program without an instrument: the raw records
// of a forward setup that records the traverse leg, the planar projection
// of a shot (both faces, steep sights, the reference points), the
// measuring-mode dialogs' answers, and the orientation check before
// staking.
#include "AppPointsTestSupport.h"

#include "AngleOffsetDlg.h"
#include "CgPoint.h"
#include "DlgCheckBs.h"
#include "DlgEditPnts.h"
#include "DlgShootBm.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "MenuServices.h"
#include "ModeDialogs.h"
#include "PlanarProjDlg.h"
#include "Prompt.h"
#include "StkManager.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using pointstest::PointsTest;

constexpr double kWorkflowDeg = 0.01745329251994;

std::string Comment(UINT text)
{
    return "--" + vl::enc::ToUtf8(CString(CLoadStr(text)).GetString());
}

// The angle offset dialog answers as scripted and notes how it was prepared.
class ScriptedAngleOffset : public CAngleOffsetDlg {
public:
    ScriptedAngleOffset(std::vector<std::string>* notes, int answer) : m_Notes(notes), m_Answer(answer) {}
    INT_PTR DoModal() override { return m_Answer; }
    void Prepare(const Shot* shot, int variant, int start) override
    {
        m_Notes->push_back("prepare " + std::to_string(shot != nullptr) + " " + std::to_string(variant) + " " +
                           std::to_string(start));
    }
    std::vector<std::string>* m_Notes;
    int m_Answer;
};

class ScriptedPlanar : public CPlanarProjDlg {
public:
    INT_PTR DoModal() override { return 1; }
};

// The benchmark and check-backsight dialogs note what they were given.
class ScriptedShootBm : public CDlgShootBm {
public:
    ScriptedShootBm(std::vector<std::string>* notes, int answer) : m_Notes(notes), m_Answer(answer) {}
    INT_PTR DoModal() override { return m_Answer; }
    void Prepare(Pnt* picked, double* instrumentHeight, Shot* shot) override
    {
        char note[96];
        std::snprintf(note, sizeof note, "benchmark [%s] %.3f %.1f %.1f",
                      vl::enc::ToUtf8(picked->GetIdTxt().GetString()).c_str(), *instrumentHeight, shot->m_HzAngle,
                      shot->m_SlopeDist);
        m_Notes->push_back(note);
    }
    std::vector<std::string>* m_Notes;
    int m_Answer;
};

class ScriptedCheckBs : public CDlgCheckBs {
public:
    ScriptedCheckBs(std::vector<std::string>* notes, int answer) : m_Notes(notes), m_Answer(answer) {}
    INT_PTR DoModal() override { return m_Answer; }
    void Prepare(const Shot& shot) override
    {
        char note[64];
        std::snprintf(note, sizeof note, "check %.1f %.1f", shot.m_HzAngle, shot.m_SlopeDist);
        m_Notes->push_back(note);
    }
    std::vector<std::string>* m_Notes;
    int m_Answer;
};

// The bar the controller's hand-offs set modes on (no window).
class WorkflowBarServices : public CT2BarServices {
public:
    CT2DialogBar* GetFrameBar() override { return &m_Bar; }
    CT2DialogBar m_Bar;
};

class WorkflowDialogs : public CMeasureDialogFactory {
public:
    CDlgShootBm* NewShootBm() override { return new ScriptedShootBm(&m_Notes, m_Answer); }
    CDlgCheckBs* NewCheckBs() override { return new ScriptedCheckBs(&m_Notes, m_Answer); }
    CAngleOffsetDlg* NewAngleOffset() override
    {
        ++m_Made;
        return new ScriptedAngleOffset(&m_Notes, m_Answer);
    }
    CPlanarProjDlg* NewPlanarProj() override { return new ScriptedPlanar; }
    std::vector<std::string> m_Notes;
    int m_Answer = IDCANCEL;
    int m_Made = 0;
};

class SetupWorkflowTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.SetInstrumentType(2);
        ASSERT_EQ(Store(L"Z", 1000, 1900, 100), 1);
        ASSERT_EQ(Store(L"A", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"B", 1000, 2100, 101), 1);
        m_ctrl = m_app.GetTraverseCtrl();
        CPrompt::ResetTestHook();
    }
    // The setup in force: station A, backsight Z at azimuth 180, the circle
    // reading azimuths.
    void OccupyA()
    {
        COrientate* setup = m_ctrl->GetOrientation();
        setup->SetStationPoint(CString(L"A"));
        setup->SetBacksightPoint(CString(L"Z"));
        setup->m_BacksightAzimuth = 180.0;
        setup->m_BacksightObs = Shot{180.0, 90.0, 100.0, 1.5};
        setup->m_InstrumentHeight = 1.5;
        setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
    }
    TraverseCtrl* m_ctrl = nullptr;
};

} // namespace

// The foresight A to B was stored as a traverse shot; the new setup on B
// back-sights A and records the leg: comment 15102, LS, the old setup
// block, TR of the leg, then comment 15101, LS, the new block and the check
// comments. B is stored again from the reciprocal shot.
TEST_F(SetupWorkflowTest, ForwardSetupRecordsTheLegInOrder)
{
    OccupyA();
    TscStat* stat = m_ctrl->GetTscStat();
    stat->m_OccupiedPoint = P(L"A")->getPnt();
    stat->m_ForesightPoint = P(L"B")->getPnt();
    stat->m_BacksightPoint = P(L"Z")->getPnt();
    stat->m_BacksightAzimuth = 180.0;
    stat->m_BacksightShot = Shot{180.0, 90.0, 100.0, 1.5};
    stat->m_InstrumentHeight = 1.5;
    stat->m_ForesightShot = Shot{0.0, 89.5, 100.0, 1.6};

    structSetupRec* made = m_ctrl->GetSetupRecord();
    made->m_CircleMode = structSetupRec::kCircleLeave;
    COrientate& setup = made->m_Orientation;
    setup.SetStationPoint(CString(L"B"));
    setup.SetBacksightPoint(CString(L"A"));
    setup.m_InstrumentHeight = 1.4;
    // On A from B: 100 m south, 1 m down, prism 1.6.
    const double rise = 100.0 + 1.6 - (101.0 + 1.4);
    setup.m_BacksightObs = Shot{0.0, std::atan2(100.0, rise) / kWorkflowDeg, std::hypot(100.0, rise), 1.6};
    setup.m_AzimuthSet = setup.m_HeightSet = setup.m_ObservationSet = 1;
    setup.ComputeBacksightAzimuth();
    m_ctrl->ComputeSetupChecks(made);
    ASSERT_EQ(made->m_ForwardTraverse, 1);
    made->m_RecordTraverseLeg = 1;
    const Shot reciprocal = made->m_ReciprocalShot;

    ASSERT_EQ(m_ctrl->AcceptSetup(0, 0.0, 0), 1);

    std::vector<std::string> kinds;
    for (const std::string& line : RawLines()) {
        if (line.rfind("--setup_time", 0) == 0)
            kinds.push_back("time");
        else if (line.rfind("--", 0) == 0)
            kinds.push_back(line);
        else
            kinds.push_back(line.substr(0, line.find(',')));
    }
    const std::vector<std::string> expected = {
        Comment(15102), "LS", "OC", "time", "BK", "BR", "TR", Comment(15101), "LS", "OC", "time", "BK", "BR",
        Comment(25959)};
    const auto start = std::find(kinds.begin(), kinds.end(), Comment(15102));
    ASSERT_NE(start, kinds.end());
    ASSERT_GE(static_cast<std::size_t>(kinds.end() - start), expected.size());
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<long>(expected.size())), expected);
    const std::vector<std::string> tr = RawLinesStartingWith("TR,");
    ASSERT_EQ(tr.size(), 1u);
    EXPECT_EQ(tr[0].rfind("TR,OPA,FPB,AR0.00000,", 0), 0u) << tr[0];
    const std::vector<std::string> bk = RawLinesStartingWith("BK,");
    ASSERT_EQ(bk.size(), 2u);
    EXPECT_EQ(bk[0].rfind("BK,OPA,BPZ,", 0), 0u) << bk[0];
    EXPECT_EQ(bk[1].rfind("BK,OPB,BPA,", 0), 0u) << bk[1];
    // B again from A with the reciprocal shot: the leg's mean elevation.
    const double vertical = reciprocal.m_SlopeDist * std::cos(reciprocal.m_VAngle * kWorkflowDeg);
    EXPECT_NEAR(P(L"B")->getElevation(), 100.0 + 1.5 + vertical - 1.6, 1e-6);
    EXPECT_NEAR(P(L"B")->getNorthing(), 2100.0, 1e-6);
    // The setup in force is B on A.
    EXPECT_EQ(m_ctrl->GetOrientation()->GetStationPoint(), P(L"B"));
    EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), P(L"A"));

    // The check comments after the block, each led by its text: the
    // observation, the kind of backsight, the distance and elevation checks.
    const auto checks = std::find(kinds.begin(), kinds.end(), Comment(25959));
    ASSERT_NE(checks, kinds.end());
    const std::vector<std::string> leads = {Comment(25965) + vl::enc::ToUtf8(CString(CLoadStr(25960)).GetString()),
                                            Comment(25969) + vl::enc::ToUtf8(CString(CLoadStr(25968)).GetString()),
                                            Comment(25970), Comment(25971), Comment(25972), Comment(25973)};
    ASSERT_GE(static_cast<std::size_t>(kinds.end() - checks), leads.size() + 1);
    for (std::size_t i = 0; i < leads.size(); ++i) {
        EXPECT_GT(leads[i].size(), 2u) << "no text for check comment " << i;
        EXPECT_EQ(checks[static_cast<long>(i) + 1].rfind(leads[i], 0), 0u) << checks[static_cast<long>(i) + 1];
    }
}

// Every text the setup workflow shows or logs is in the language library:
// prompts, titles, errors and comments.
TEST_F(SetupWorkflowTest, WorkflowTextsAreInTheLanguageLibrary)
{
    for (const UINT id : {15101u, 15102u, 15763u, 16778u, 25953u, 25954u, 25955u, 25956u, 25957u, 25958u, 25959u,
                          25960u, 25961u, 25962u, 25963u, 25964u, 25965u, 25966u, 25967u, 25968u, 25969u, 25970u,
                          25971u, 25972u, 25973u, 26009u, 27613u})
        EXPECT_FALSE(CString(CLoadStr(id)).IsEmpty()) << id;
}

// The shot meets the vertical plane through A and B (E 1010) wherever it is
// read: face I and face II land on the same point; a sight within 0.1
// degrees of straight up or straight down and a plane behind the telescope
// give no distance.
TEST_F(SetupWorkflowTest, PlanarProjectionInBothFaces)
{
    OccupyA();
    // A backsight read in face II (reading 0 at zenith 270 on azimuth 180):
    // the correction holds the half turn.
    m_ctrl->GetOrientation()->m_BacksightObs = Shot{0.0, 270.0, 100.0, 1.5};
    m_app.GetT2()->SetTargetHeight(1.5, 4);
    TscStat* stat = m_ctrl->GetTscStat();
    stat->m_PointA = Pnt(L"PA", 1010.0, 1990.0, 0.0);
    stat->m_PointB = Pnt(L"PB", 1010.0, 2010.0, 0.0);
    struct Row {
        const char* name;
        Shot shot;
        int result;
    };
    const Row rows[] = {
        {"face I", Shot{90.0, 80.0, Pnt::kUnset, 1.5}, 1},
        {"level", Shot{90.0, 90.0, Pnt::kUnset, 1.5}, 1},
        {"face II", Shot{270.0, 280.0, Pnt::kUnset, 1.5}, 1},
        {"zenith 0.1", Shot{90.0, 0.1, Pnt::kUnset, 1.5}, 0},
        {"steep face II", Shot{270.0, 359.95, Pnt::kUnset, 1.5}, 0},
        {"zenith 0.05", Shot{90.0, 0.05, Pnt::kUnset, 1.5}, 0},
        {"steep down", Shot{90.0, 179.95, Pnt::kUnset, 1.5}, 0},
        {"steep down, face II", Shot{270.0, 180.05, Pnt::kUnset, 1.5}, 0},
        {"straight down", Shot{90.0, 180.0, Pnt::kUnset, 1.5}, 0},
        {"plane behind", Shot{270.0, 80.0, Pnt::kUnset, 1.5}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Shot shot = r.shot;
        ASSERT_EQ(m_ctrl->ProjectShotOntoPlane(&shot), r.result);
        if (!r.result) {
            EXPECT_EQ(shot.m_SlopeDist, Pnt::kUnset);
            continue;
        }
        EXPECT_EQ(shot.m_HzAngle, r.shot.m_HzAngle);
        EXPECT_EQ(shot.m_TargetHeight, 0.0);
        EXPECT_EQ(shot.m_VAngle > 180.0, r.shot.m_VAngle > 180.0) << "the face changed";
        Pnt point;
        ASSERT_EQ(m_app.GetT2()->ComputeObservedPoint(shot, &point, 0, nullptr), 1);
        EXPECT_NEAR(point.x, 1010.0, 1e-6);
        EXPECT_NEAR(point.y, 2000.0, 1e-6);
        const double zenith = r.shot.m_VAngle > 180.0 ? 360.0 - r.shot.m_VAngle : r.shot.m_VAngle;
        EXPECT_NEAR(point.z, 100.0 + 1.5 + 10.0 / std::tan(zenith * kWorkflowDeg), 1e-6);
    }
}

// Reference points A and B on one spot give no plane: mode 11 is not
// entered.
TEST_F(SetupWorkflowTest, PlanarProjectionNeedsTwoReferencePoints)
{
    WorkflowDialogs dialogs;
    ScopedServices<CMeasureDialogFactory> scope(&dialogs);
    TscStat* stat = m_ctrl->GetTscStat();
    stat->m_PointA = Pnt(L"PA", 1010.0, 1990.0, 0.0);
    stat->m_PointB = stat->m_PointA;
    EXPECT_EQ(m_ctrl->StartPlanarProjection(), 0);
    stat->m_PointB = Pnt(L"PB", 1010.0, 1990.0, 0.0);
    EXPECT_EQ(m_ctrl->StartPlanarProjection(), 0);
    stat->m_PointB = Pnt(L"PB", 1010.0, 2010.0, 0.0);
    EXPECT_EQ(m_ctrl->StartPlanarProjection(), 1);
}

// The angle offset dialog is made once and kept for the run: its start
// entry prepares it without a shot, its shot entry with the shot and the
// variant of the mode; cancel at the start answers 0 (the bar keeps its
// mode), anything else 1.
TEST_F(SetupWorkflowTest, ModeDialogEntries)
{
    WorkflowDialogs dialogs;
    ScopedServices<CMeasureDialogFactory> scope(&dialogs);
    EXPECT_EQ(m_ctrl->StartModeDialog(6, CString()), 0);
    dialogs.m_Answer = IDOK;
    const Shot shot{10.0, 90.0, 5.0, 1.5};
    // The dialog made first is kept: its answer stays cancel.
    EXPECT_EQ(m_ctrl->ShotToModeDialog(7, &shot, CString()), 0);
    EXPECT_EQ(dialogs.m_Made, 1);
    EXPECT_EQ(dialogs.m_Notes, (std::vector<std::string>{"prepare 0 0 1", "prepare 1 1 0"}));
}

// The benchmark mode: the bar enters mode 25 with the instrument height of
// the driver and no benchmark picked; the shot goes back to the last
// primary mode and to the benchmark dialog with that height. The backsight
// check hands its shot to its dialog the same way; without a shot neither
// opens a dialog, and cancel answers 0.
TEST_F(SetupWorkflowTest, BenchmarkAndBacksightCheckHandTheirShotsToTheDialogs)
{
    WorkflowDialogs dialogs;
    ScopedServices<CMeasureDialogFactory> scope(&dialogs);
    WorkflowBarServices bar;
    ScopedT2BarServices barScope(&bar);
    m_app.GetT2()->SetTargetHeight(1.625, 4);
    const Shot shot{12.0, 88.0, 20.0, 1.3};
    struct Row {
        const char* name;
        int answer;
        bool withShot;
        int result;
    };
    const Row rows[] = {
        {"accepted", IDOK, true, 1},
        {"cancelled", IDCANCEL, true, 0},
        {"no shot", IDOK, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dialogs.m_Notes.clear();
        dialogs.m_Answer = r.answer;
        ASSERT_EQ(m_ctrl->StartBenchmark(), 1);
        EXPECT_EQ(bar.m_Bar.GetMeasureMode(), 25);
        EXPECT_EQ(m_ctrl->ShootBenchmark(r.withShot ? &shot : nullptr), r.result);
        EXPECT_EQ(bar.m_Bar.GetMeasureMode(), bar.m_Bar.GetLastPrimaryMode());
        bar.m_Bar.SetMeasureMode(26);
        EXPECT_EQ(m_ctrl->CheckBacksightShot(r.withShot ? &shot : nullptr), r.result);
        EXPECT_EQ(bar.m_Bar.GetMeasureMode(), bar.m_Bar.GetLastPrimaryMode());
        const std::vector<std::string> expected =
            r.withShot ? std::vector<std::string>{"benchmark [] 1.625 12.0 20.0", "check 12.0 20.0"}
                       : std::vector<std::string>{};
        EXPECT_EQ(dialogs.m_Notes, expected);
    }
}

// Staking with a GNSS receiver never asks for an orientation; without an
// oriented station, no offer blocks with 25991 and opens nothing; the offer
// declined answers 0.
TEST_F(SetupWorkflowTest, OrientationBeforeStaking)
{
    for (int kind : {4, 16, 32}) {
        m_app.SetInstrumentType(kind);
        EXPECT_EQ(m_ctrl->EnsureStationOriented(1), 1) << kind;
    }
    EXPECT_TRUE(CPrompt::Shown().empty());
    m_app.SetInstrumentType(2);
    EXPECT_EQ(m_ctrl->EnsureStationOriented(1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(25991)));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(25989)));
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_ctrl->EnsureStationOriented(0), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(25990)));
}

// The guided flows around the setup speak in words: each prompt of the
// orientation check, the backsight check and the instrument move carries
// its title and message (and the move its help page), and the map picks of
// the measuring modes have their instructions.
TEST_F(SetupWorkflowTest, GuidedFlowsSayWhatTheyAsk)
{
    struct Row {
        const char* name;
        int answer;
        std::function<void()> run;
        UINT title, message;
    };
    const Row rows[] = {
        {"staking blocked", 0, [&] { m_ctrl->EnsureStationOriented(1); }, 25989, 25991},
        {"staking offers a setup", 0, [&] { m_ctrl->EnsureStationOriented(0); }, 25989, 25990},
        {"backsight check unoriented", 0, [&] { m_ctrl->CheckBacksight(); }, 25997, 25998},
        {"move: shoot the station", 0, [&] { m_ctrl->MoveInstrument(1, nullptr); }, 26000, 26001},
        {"move: station stored", 0, [&] { m_ctrl->MoveInstrument(2, nullptr); }, 26000, 26003},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(r.answer);
        r.run();
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        const CPrompt::Record& shown = CPrompt::Shown()[0];
        EXPECT_FALSE(shown.title.IsEmpty());
        EXPECT_FALSE(shown.message.IsEmpty());
        EXPECT_EQ(shown.title, CString(CLoadStr(r.title)));
        EXPECT_EQ(shown.message, CString(CLoadStr(r.message)));
        if (r.title == 26000)
            EXPECT_EQ(shown.helpTopic, CString(L"Move_Instrument.htm"));
    }
    for (UINT words : {15103u, 16675u, 25976u, 25977u, 25978u, 25979u, 25983u, 25999u, 26002u, 26004u, 26005u,
                       26006u})
        EXPECT_FALSE(CString(CLoadStr(words)).IsEmpty()) << words;
}

// Staking from the menu needs a connected instrument before anything else:
// without one the surveyor is told and offered the instrument profiles;
// declining them stakes nothing (the orientation is not asked about), for
// a point and for a line alike.
TEST_F(SetupWorkflowTest, StakingFromTheMenuNeedsAConnectedInstrumentFirst)
{
    CMenuServices menu(&m_app);
    StkManager* stake = m_app.GetStakeManager();
    ASSERT_NE(stake, nullptr);
    CPrompt::ScriptAnswer(0);
    menu.StakePoint();
    CPrompt::ScriptAnswer(0);
    menu.StakeLine();
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    for (const CPrompt::Record& shown : CPrompt::Shown()) {
        EXPECT_EQ(shown.title, CString(CLoadStr(24887)));
        EXPECT_EQ(shown.message, CString(CLoadStr(24888)));
    }
    EXPECT_EQ(m_ctrl->GetSetupDialog(), nullptr);
}

// The first-point flow of a setup on a project without points: asked
// whether to store the station (titled with the product and " - Start");
// declined, no setup starts; accepted, the station keyed into the store
// dialog is stored and the setup action starts on it.
TEST_F(SetupWorkflowTest, SetupWithoutPointsStoresTheStationFirst)
{
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_app.StartSetupWithoutPoints(9), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].title.Find(CString(CLoadStr(21986))), -1);
    EXPECT_EQ(m_ctrl->m_SetupAction, -1);

    // Storing saves the settings into the program folder.
    std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    CPrompt::ScriptAnswer(1);
    m_app.m_AssistantPnt = Pnt(L"", 1500.0, 2500.0, 90.0);
    vl::ui::test::AnswerNextModal(
        vl::ui::test::ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"ST1").Press(IDOK));
    EXPECT_EQ(m_app.StartSetupWithoutPoints(9), 1);
    ASSERT_NE(P(L"ST1"), nullptr);
    EXPECT_EQ(P(L"ST1")->getEasting(), 1500.0);
    EXPECT_EQ(m_ctrl->m_SetupAction, 9);
    EXPECT_FALSE(RawLinesStartingWith("SP,PNST1,").empty());
}
