// Accepting a station setup against the simulator's scene: the three circle
// modes (the circle then reads azimuths, zero on the backsight, or stays as
// it was), the check that the telescope still points at the backsight (to
// either side; not for resection), the instrument's refusals, which
// leave the setup in force as it was, and a refused setup's traverse leg.
#include "CgPoint.h"
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"

#include "DlgMultiBacksight.h"
#include "LoadStr.h"
#include "OrientateSetupDlg.h"
#include "ModeDialogs.h"
#include "Prompt.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "T2FamilyWords.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kComNumberSetupCircle = 11;
constexpr double kCircleDeg = 180.0 / std::numbers::pi;
const wchar_t kCircleRaw[] = L"\\VL Projects\\Job1\\Circle.raw";

// The scene: the instrument over station 1 (N 2000, E 3000, 50 m), 1.55 m
// high, the zero of its circle towards azimuth 330; the backsight prism 20
// at azimuth 53.13 (N 2030, E 3040), 50 m away.
tssim::Scene CircleScene()
{
    tssim::Scene scene;
    scene.StationNorth = 2000.0;
    scene.StationEast = 3000.0;
    scene.StationElevation = 50.0;
    scene.InstrumentHeight = 1.55;
    scene.Orientation = 330.0 / kCircleDeg;
    scene.Prisms.push_back({"20", 2030.0, 3040.0, 51.2, 0.0});
    scene.Aim = tssim::SceneAim{"20", 1};
    return scene;
}

double Degrees(double radians)
{
    const double d = std::fmod(radians * kCircleDeg, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// The application with the setup's points as its project's (looked up by
// id as the setup workflow does).
class CircleApp : public CVeltranoApp {
public:
    CgPoint* FindPoint(const CString& id) override
    {
        for (CgPoint* point : m_Points)
            if (point->getNameRef() == id)
                return point;
        return nullptr;
    }
    std::vector<CgPoint*> m_Points;
};

class SetupCircleTest : public LangbaseTest {
protected:
    CgPoint m_station{L"1", 3000.0, 2000.0, 50.0};
    CgPoint m_backsight{L"20", 3040.0, 2030.0, 51.2};
    CgPoint m_second{L"21", 3000.0, 1980.0, 50.5};

    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        t2words::ResetForTest();
        m_app.m_Points = {&m_station, &m_backsight, &m_second};
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        m_app.SetInstrumentType(2);
        m_app.m_AutoReconnect = 1;
        m_app.CreateManagers();
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kCircleRaw, 1), 1);
        const std::string link = vl::test::DeviceRoot() + "/circle-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumberSetupCircle, link));
        m_sim.SetScene(CircleScene());
        ASSERT_TRUE(m_sim.StartPty(link));
        ASSERT_EQ(m_t2->SelectModel(0x00010001, 1), 1);
        PortSettings* port = m_t2->GetProfile()->GetPortSetting(0);
        port->Port = kComNumberSetupCircle;
        port->Baud = m_t2->GetModelRecord().BaudRate;
        m_t2->GetProfile()->EdmMin = 0.0;
        m_app.ConnectInstrument(nullptr, nullptr);
        ASSERT_EQ(m_t2->IsConnected(), 1) << LastPrompt();
        CPrompt::ResetTestHook();
        ASSERT_EQ(m_t2->CanSetAngle(), 1);
        m_ctrl = m_app.GetTraverseCtrl();
        // The setup in force before: station 1 by azimuth 0 alone.
        COrientate* inForce = m_ctrl->GetOrientation();
        inForce->SetStationPoint(&m_station);
        inForce->m_BacksightAzimuth = 0.0;
        inForce->m_BacksightObs = Shot{0.0, 90.0, Pnt::kUnset, 0.0};
        inForce->m_AzimuthSet = inForce->m_HeightSet = inForce->m_ObservationSet = 1;
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        m_sim.Stop();
        m_app.GetZIRRaw()->Close();
        t2words::ResetForTest();
        LangbaseTest::TearDown();
    }
    // The backsight measured as the bar measures it, made the setup being
    // made with the circle mode.
    void MeasureBacksight(int circleMode)
    {
        Shot shot;
        ASSERT_EQ(m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 1);
        structSetupRec* made = m_ctrl->GetSetupRecord();
        made->m_Method = structSetupRec::kMethodBacksight;
        made->m_CircleMode = circleMode;
        COrientate& setup = made->m_Orientation;
        setup.SetStationPoint(&m_station);
        setup.SetBacksightPoint(&m_backsight);
        setup.m_InstrumentHeight = 1.55;
        setup.m_BacksightObs = shot;
        setup.m_AzimuthSet = setup.m_HeightSet = setup.m_ObservationSet = 1;
        setup.ComputeBacksightAzimuth();
        m_ctrl->ComputeSetupChecks(made);
        m_backsightReading = shot.m_HzAngle;
    }
    // The telescope turned by hand by the angle (degrees).
    void TurnBy(double degrees)
    {
        m_sim.UpdateState([degrees](tssim::InstrumentState& s) { s.Hz += degrees / kCircleDeg; });
    }
    double SceneCircleZero() const { return Degrees(m_sim.GetState().Orientation); }
    std::string LastPrompt() const
    {
        return CPrompt::Shown().empty() ? std::string() : std::string(CStringA(CPrompt::Shown().back().message));
    }

    CircleApp m_app;
    T2* m_t2 = nullptr;
    tssim::Simulator m_sim{tssim::MakeFamily("geocom")};
    TraverseCtrl* m_ctrl = nullptr;
    double m_backsightReading = 0.0;
    const double m_azimuth = std::atan2(40.0, 30.0) * kCircleDeg;   // 53.13
};

} // namespace

TEST_F(SetupCircleTest, CircleModesAgainstTheScene)
{
    struct Row {
        int mode;
        double circleZero;        // azimuth of circle reading 0 afterwards
        double backsightReading;  // the accepted setup's reading (-1: as measured)
    };
    const Row rows[] = {
        {structSetupRec::kCircleToAzimuth, 0.0, m_azimuth},
        {structSetupRec::kCircleToZero, m_azimuth, 0.0},
        {structSetupRec::kCircleLeave, 330.0, -1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        m_sim.SetScene(CircleScene());
        ASSERT_NO_FATAL_FAILURE(MeasureBacksight(r.mode));
        const auto circleSets = m_sim.GetTranscript().Count('>', "%R1Q,2113,");
        ASSERT_EQ(m_ctrl->AcceptSetup(0, 0.0, 0), 1) << LastPrompt();
        EXPECT_NEAR(SceneCircleZero(), r.circleZero, 1e-4);
        const COrientate* inForce = m_ctrl->GetOrientation();
        EXPECT_EQ(inForce->GetBacksightPoint(), &m_backsight);
        EXPECT_NEAR(inForce->m_BacksightObs.m_HzAngle, r.backsightReading < 0 ? m_backsightReading : r.backsightReading,
                    1e-6);
        if (r.mode == structSetupRec::kCircleLeave) {
            EXPECT_EQ(m_sim.GetTranscript().Count('>', "%R1Q,2113,"), circleSets) << "circle mode 2 set the circle";
        }
        // Whatever the mode, a shot on the backsight lands on it.
        Shot shot;
        ASSERT_EQ(m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 1);
        Pnt point;
        ASSERT_EQ(m_t2->ComputeObservedPoint(shot, &point, 0, nullptr), 1);
        EXPECT_NEAR(point.x, 3040.0, 0.001);
        EXPECT_NEAR(point.y, 2030.0, 0.001);
        EXPECT_NEAR(m_t2->GetTargetHeight(4), 1.55, 1e-9);
    }
}

// The telescope turned 0.02 degrees or more to either side after the
// backsight shot: refused with 25956, the setup in force unchanged. Less is
// accepted; resection accepts without the check.
TEST_F(SetupCircleTest, TurnedInstrumentIsRefused)
{
    struct Row {
        double turn;
        int skipCheck;
        int accepted;
    };
    for (const Row& r : {Row{0.021, 0, 0}, Row{-0.021, 0, 0}, Row{0.019, 0, 1}, Row{-0.019, 0, 1}, Row{0.5, 1, 1}}) {
        SCOPED_TRACE(r.turn);
        m_sim.SetScene(CircleScene());
        ASSERT_NO_FATAL_FAILURE(MeasureBacksight(structSetupRec::kCircleToAzimuth));
        const COrientate before = *m_ctrl->GetOrientation();
        TurnBy(r.turn);
        CPrompt::ResetTestHook();
        EXPECT_EQ(m_ctrl->AcceptSetup(0, 0.0, r.skipCheck), r.accepted);
        const COrientate* inForce = m_ctrl->GetOrientation();
        if (r.accepted) {
            EXPECT_EQ(inForce->GetBacksightPoint(), &m_backsight);
            EXPECT_TRUE(CPrompt::Shown().empty()) << LastPrompt();
        } else {
            EXPECT_EQ(LastPrompt(), std::string(CStringA(CString(CLoadStr(25956)))));
            EXPECT_EQ(inForce->GetBacksightPoint(), before.GetBacksightPoint());
            EXPECT_EQ(inForce->m_BacksightAzimuth, before.m_BacksightAzimuth);
            EXPECT_NEAR(SceneCircleZero(), 330.0, 1e-9) << "the circle was set";
            // The setup being made keeps its backsight shot for another try.
            EXPECT_NEAR(m_ctrl->GetSetupRecord()->m_Orientation.m_BacksightObs.m_HzAngle, m_backsightReading, 1e-12);
        }
    }
}

// No angles from the instrument: 25957; the circle refused and not read
// back as set: 25955. The setup in force stays.
TEST_F(SetupCircleTest, InstrumentRefusalsLeaveTheSetupInForce)
{
    struct Row {
        std::vector<tssim::FaultRule> faults;
        UINT text;
    };
    const Row rows[] = {
        {{{2107, tssim::FaultKind::Garble, 1, 0}}, 25957},
        // The circle request refused, then no angles to read it back.
        {{{2113, tssim::FaultKind::Garble, 1, 0}, {2107, tssim::FaultKind::Garble, 1, 1}}, 25955},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        m_sim.SetScene(CircleScene());
        ASSERT_NO_FATAL_FAILURE(MeasureBacksight(structSetupRec::kCircleToAzimuth));
        m_sim.SetFaults(r.faults);
        CPrompt::ResetTestHook();
        EXPECT_EQ(m_ctrl->AcceptSetup(0, 0.0, 0), 0);
        EXPECT_EQ(LastPrompt(), std::string(CStringA(CString(CLoadStr(r.text)))));
        EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), nullptr);
        EXPECT_EQ(m_ctrl->GetOrientation()->m_BacksightAzimuth, 0.0);
        m_sim.SetFaults({});
    }
}

namespace {

// The instrument-bar services of the tests here: the bar they measure with,
// installed for the scope of a test.
class CircleBarServices : public CT2BarServices {
public:
    CT2DialogBar* GetFrameBar() override { return m_pBar; }
    CT2DialogBar* m_pBar = nullptr;
};

} // namespace

// Moving the instrument, step 2 without a stored foresight: after the two
// questions the link is renewed (the instrument asked afresh who it is),
// and with no foresight no setup starts.
TEST_F(SetupCircleTest, MoveWithoutAForesightOnlyRenewsTheLink)
{
    const int identities = m_sim.GetTranscript().Count('>', "%R1Q,5004,");
    CPrompt::ScriptAnswer(1);   // stored the new station?
    CPrompt::ScriptAnswer(1);   // move the instrument now: renew the link
    CPrompt::ScriptAnswer(1);   // set up on the new station?
    m_ctrl->MoveInstrument(2, nullptr);
    EXPECT_EQ(m_t2->IsConnected(), 1);
    EXPECT_GT(m_sim.GetTranscript().Count('>', "%R1Q,5004,"), identities) << "the link was not renewed";
    ASSERT_EQ(CPrompt::Shown().size(), 3u);
    EXPECT_EQ(CPrompt::Shown()[2].message, CString(CLoadStr(26006)));
    EXPECT_EQ(CPrompt::Shown()[0].helpTopic, CString(L"Move_Instrument.htm"));
    EXPECT_EQ(m_ctrl->GetSetupDialog(), nullptr);
    EXPECT_EQ(m_ctrl->m_SetupAction, -1) << "a setup started";
}

// Checking the backsight: the turn declined, the bar still waits for the
// backsight shot (mode 26) with prompt 25999; the turn taken points the
// telescope at the backsight reading in force.
TEST_F(SetupCircleTest, CheckBacksightTurnsWhenAsked)
{
    CT2DialogBar bar;
    CircleBarServices services;
    services.m_pBar = &bar;
    ScopedT2BarServices scope(&services);
    m_ctrl->GetOrientation()->m_BacksightObs = Shot{123.0, 91.0, Pnt::kUnset, 0.0};
    const int turns = m_sim.GetTranscript().Count('>', "%R1Q,9027,");
    CPrompt::ScriptAnswer(0);   // turn to the backsight? no
    ASSERT_EQ(m_ctrl->CheckBacksight(), 1);
    EXPECT_EQ(bar.GetMeasureMode(), 26);
    EXPECT_EQ(m_sim.GetTranscript().Count('>', "%R1Q,9027,"), turns);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15103)));

    CPrompt::ScriptAnswer(1);   // turn: yes
    ASSERT_EQ(m_ctrl->CheckBacksight(), 1);
    EXPECT_EQ(bar.GetMeasureMode(), 26);
    const tssim::InstrumentState state = m_sim.GetState();
    EXPECT_NEAR(Degrees(state.Hz), 123.0, 1e-4);
    EXPECT_NEAR(Degrees(state.V), 91.0, 1e-4);
}

// Moving the instrument starts with the foresight shot: OK puts the bar in
// mode 28, Cancel leaves it as it was.
TEST_F(SetupCircleTest, MoveStartsWithTheForesight)
{
    CT2DialogBar bar;
    CircleBarServices services;
    services.m_pBar = &bar;
    ScopedT2BarServices scope(&services);
    const int before = bar.GetMeasureMode();
    CPrompt::ScriptAnswer(0);
    m_ctrl->MoveInstrument(1, nullptr);
    EXPECT_EQ(bar.GetMeasureMode(), before);
    CPrompt::ScriptAnswer(1);
    m_ctrl->MoveInstrument(1, nullptr);
    EXPECT_EQ(bar.GetMeasureMode(), 28);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(26001)));
    EXPECT_EQ(CPrompt::Shown()[1].title, CString(CLoadStr(26000)));
    // Not stored: the bar goes back.
    m_ctrl->MoveInstrument(0, nullptr);
    EXPECT_EQ(bar.GetMeasureMode(), before);
}

namespace {

// The multiple-backsight dialog as a surveyor fills it: the station, the
// height and the backsights named, the mean taken when the shots are in.
class FilledMultiBacksight : public CDlgMultiBacksight {
public:
    int ShowModeless(int show, int state) override
    {
        m_States.push_back(show ? state : -1);
        return 1;
    }
    std::vector<int> m_States;
};

class OneMultiBacksight : public CMeasureDialogFactory {
public:
    CDlgMultiBacksight* NewMultiBacksight() override { return m_pMade = new FilledMultiBacksight; }
    FilledMultiBacksight* m_pMade = nullptr;
};

} // namespace

// Several backsights through the multiple-backsight dialog: each named
// backsight measured in bar mode 21, the dialog back in its result state,
// the mean accepted with the circle set by the correction.
TEST_F(SetupCircleTest, MultipleBacksights)
{
    CT2DialogBar bar;
    CircleBarServices services;
    services.m_pBar = &bar;
    ScopedT2BarServices scope(&services);
    OneMultiBacksight dialogs;
    ScopedServices<CMeasureDialogFactory> installed(&dialogs);
    tssim::Scene scene = CircleScene();
    scene.Prisms.push_back({"21", 1980.0, 3000.0, 50.5, 0.0});   // due south, 20 m
    m_sim.SetScene(scene);

    m_ctrl->DoSetupAction(TraverseCtrl::kSetupMultiBacksight);
    FilledMultiBacksight* dialog = dialogs.m_pMade;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_ctrl->GetMultiBacksightDialog(), dialog);
    EXPECT_EQ(dialog->m_States, std::vector<int>{0});
    EXPECT_EQ(bar.GetMeasureMode(), 17);
    dialog->m_StationId = L"1";
    dialog->m_InstrumentHeight = 1.55;
    dialog->m_BacksightPoints = {m_backsight.getPnt(), m_second.getPnt()};
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupNextBacksight);
    EXPECT_EQ(bar.GetMeasureMode(), 21);
    EXPECT_EQ(m_ctrl->GetSetupRecord()->m_Orientation.GetBacksightPoint(), &m_backsight);

    for (const char* prism : {"20", "21"}) {
        ASSERT_TRUE(m_sim.AimAt(prism, 1));
        Shot shot;
        ASSERT_EQ(m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 1);
        m_ctrl->DoSetupAction(TraverseCtrl::kSetupMultiBacksightShot, nullptr, &shot);
    }
    ASSERT_EQ(dialog->m_BacksightObs.size(), 2u);
    EXPECT_EQ(dialog->m_States, (std::vector<int>{0, 1}));
    EXPECT_EQ(m_ctrl->GetSetupRecord()->m_Orientation.GetBacksightPoint(), &m_second);

    // The dialog's mean: both backsights used, the first the reference.
    CMultiBacksight& mean = dialog->m_MultiBacksight;
    mean.m_Station = m_station.getPnt();
    mean.m_Used = {1, 1};
    mean.m_Selected = {1, 0};
    double correction = 0.0, sd = 0.0;
    mean.ComputeCorrection(1, correction, sd);
    dialog->m_CircleCorrection = correction;
    EXPECT_NEAR(correction, 330.0, 1e-4);
    // The summary cancelled: the dialog goes, the setup in force stays.
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(IDCANCEL));
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupMultiBacksightDone);
    EXPECT_EQ(m_ctrl->GetMultiBacksightDialog(), nullptr);
    EXPECT_EQ(m_ctrl->GetMultiBacksightShots(), 0);
    EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), nullptr);
    EXPECT_NEAR(SceneCircleZero(), 330.0, 1e-9);
    // The setup being made holds the reference backsight with the mean's
    // reading: azimuth minus reading is the mean correction.
    const COrientate& made = m_ctrl->GetSetupRecord()->m_Orientation;
    EXPECT_EQ(made.GetBacksightPoint(), &m_backsight);
    EXPECT_NEAR(std::fmod(made.m_BacksightAzimuth - made.m_BacksightObs.m_HzAngle + 720.0, 360.0), correction, 1e-9);
}


// The action table with the dialogs: occupy (proposed points, or the setup
// in force by azimuth), its record taken with the bar waiting for the
// backsight, the summary's four answers, cancel.
TEST_F(SetupCircleTest, SetupActionsWithTheirDialogs)
{
    CT2DialogBar bar;
    CircleBarServices services;
    services.m_pBar = &bar;
    ScopedT2BarServices scope(&services);

    // No proposed points: the station, height and azimuth in force, method 1.
    m_ctrl->GetOrientation()->m_BacksightAzimuth = 77.0;
    m_t2->SetTargetHeight(1.55, 4);
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupOccupy);
    ASSERT_NE(m_ctrl->GetSetupDialog(), nullptr);
    structSetupRec proposed = m_ctrl->GetSetupDialog()->GetSetupRecord();
    EXPECT_EQ(proposed.m_Orientation.GetStationPoint(), &m_station);
    EXPECT_EQ(proposed.m_Orientation.GetBacksightPoint(), nullptr);
    EXPECT_EQ(proposed.m_Method, structSetupRec::kMethodKeptAzimuth);
    EXPECT_NEAR(proposed.m_Orientation.m_BacksightAzimuth, 77.0, 1e-12);
    EXPECT_NEAR(proposed.m_Orientation.m_InstrumentHeight, 1.55, 1e-9);

    // Proposed points: method 0; going on takes the record, the bar waits.
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupOccupy, nullptr, nullptr, &m_station, &m_backsight);
    ASSERT_NE(m_ctrl->GetSetupDialog(), nullptr);
    proposed = m_ctrl->GetSetupDialog()->GetSetupRecord();
    EXPECT_EQ(proposed.m_Orientation.GetBacksightPoint(), &m_backsight);
    EXPECT_EQ(proposed.m_Method, structSetupRec::kMethodBacksight);
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupMeasureBacksight);
    EXPECT_EQ(m_ctrl->GetSetupDialog(), nullptr);
    EXPECT_EQ(bar.GetMeasureMode(), 19);
    EXPECT_EQ(m_ctrl->GetSetupRecord()->m_Orientation.GetBacksightPoint(), &m_backsight);

    // The summary's answers: measure again, back to the occupy dialog,
    // cancel (the setup in force stays), accept.
    Shot shot;
    ASSERT_EQ(m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 1);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(TraverseCtrl::kSummaryMeasureAgain));
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupBacksightShot, nullptr, &shot);
    EXPECT_EQ(bar.GetMeasureMode(), 19);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(TraverseCtrl::kSummaryRestart));
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupBacksightShot, nullptr, &shot);
    EXPECT_NE(m_ctrl->GetSetupDialog(), nullptr);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(IDCANCEL));
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupBacksightShot, nullptr, &shot);
    EXPECT_EQ(m_ctrl->GetSetupDialog(), nullptr);
    EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), nullptr);

    m_ctrl->DoSetupAction(TraverseCtrl::kSetupOccupy, nullptr, nullptr, &m_station, &m_backsight);
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupMeasureBacksight);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(IDOK));
    m_ctrl->DoSetupAction(TraverseCtrl::kSetupBacksightShot, nullptr, &shot);
    EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), &m_backsight);
    EXPECT_EQ(bar.GetMeasureMode(), m_ctrl->m_DefaultMeasureMode);
    // The program's circle mode: zero on the backsight.
    EXPECT_NEAR(SceneCircleZero(), m_azimuth, 1e-4);
}


// A forward setup that records the traverse leg, refused once because the
// telescope was turned off the backsight and accepted after it was turned
// back: the leg is in the raw file once, before the accepted setup block.
TEST_F(SetupCircleTest, LegOfARefusedSetupIsRecordedOnceAfterTheCircleIsSet)
{
    // The last foresight was shot from 20 (back-sighting 21) to this station.
    TscStat* stat = m_ctrl->GetTscStat();
    stat->m_OccupiedPoint = m_backsight.getPnt();
    stat->m_BacksightPoint = m_second.getPnt();
    stat->m_ForesightPoint = m_station.getPnt();
    stat->m_BacksightAzimuth = 0.0;
    stat->m_BacksightShot = Shot{0.0, 90.0, 50.0, 1.5};
    stat->m_InstrumentHeight = 1.5;
    stat->m_ForesightShot = Shot{233.13, 91.0, 50.0, 1.5};
    ASSERT_NO_FATAL_FAILURE(MeasureBacksight(structSetupRec::kCircleToAzimuth));
    ASSERT_EQ(m_ctrl->GetSetupRecord()->m_ForwardTraverse, 1);
    m_ctrl->GetSetupRecord()->m_RecordTraverseLeg = 1;

    TurnBy(0.5);
    EXPECT_EQ(m_ctrl->AcceptSetup(0, 0.0, 0), 0);
    TurnBy(-0.5);
    CPrompt::ResetTestHook();
    ASSERT_EQ(m_ctrl->AcceptSetup(0, 0.0, 0), 1) << LastPrompt();
    m_app.GetZIRRaw()->Close();

    std::vector<std::string> kinds;
    std::istringstream raw(vl::test::ReadHostFile(vl::test::HostPath(kCircleRaw)));
    const std::string legComment = "--" + std::string(CStringA(CString(CLoadStr(15102))));
    const std::string setupComment = "--" + std::string(CStringA(CString(CLoadStr(15101))));
    for (std::string line; std::getline(raw, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == legComment || line == setupComment || line.rfind("TR,", 0) == 0)
            kinds.push_back(line.substr(0, 3) == "TR," ? "TR" : line);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{legComment, "TR", setupComment}));
}
