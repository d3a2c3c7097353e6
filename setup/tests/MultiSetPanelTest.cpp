// The robotic multi-set's control panel and set addition: the panel's lines
// and target, when Turn may be tapped, where Turn aims (from the first
// reading in the panel's face, or from the project point as a circle
// reading with the point's own target height), the point's target applied
// with recognition to match, the sets the addition dialog adds; each screen
// driven by taps and rendered at both sizes.
#include "SetupDlgTestSupport.h"

#include "Encoding.h"
#include "MultiSetAddSetDlg.h"
#include "MultiSetObsCtlDlg.h"
#include "MultiSetRoboticRecords.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "TargetCollection.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace setupdlgtest;

namespace {

class MultiSetPanelTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
        m_turner = new TurningT2;
        m_turner->GetModelRecord().ModelId = 0x10001;
        m_turner->GetModelRecord().TurnCommand.Set("T\r\n", 3);
        m_turner->GetModelRecord().AtrOnCommand.Set("A1\r\n", 4);
        m_turner->GetModelRecord().AtrOffCommand.Set("A0\r\n", 4);
        m_turner->GetActiveProfile()->Model = 0x10001;
        m_instruments.SetT2(m_turner);
        // STN oriented on BS, due north; the circle read 30 on BS.
        COrientate* o = m_ctrl->GetOrientation();
        o->SetStationPoint(CString(L"STN"));
        o->SetBacksightPoint(CString(L"BS"));
        o->ComputeBacksightAzimuth();
        o->m_AzimuthSet = o->m_HeightSet = o->m_ObservationSet = 1;
        o->m_InstrumentHeight = 1.5;
        o->m_BacksightObs = Shot{30.0, 89.4270, 100.005, 1.6};
        m_ctrl->GetSetupRecord()->m_CircleReading = 30.0;
        m_turner->SetTargetHeight(1.5, 4);
        m_turner->SetTargetHeight(1.3, 1);
        m_turner->MultiSetAutoRun = 0;
        m_turner->MultiSetAutoRead = 1;
    }
    CTargetCollection* Targets() { return m_turner->GetTargetCollection(); }
    // A list point of the kind, with a first reading (direction, zenith)
    // when given.
    static structMSRoboticListRec Point(LPCTSTR name, LPCTSTR kind)
    {
        structMSRoboticListRec point;
        point.m_Name = name;
        point.m_Kind = kind;
        return point;
    }
    static void Read(structMSRoboticListRec& point, double direction, double zenith)
    {
        MultiSetAddReading(point, Shot{direction, zenith, 50.0, 0.0});
    }
    static void RenderTo(CWnd* wnd, const std::string& name)
    {
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(wnd, ShotFolder() + "/" + name + ".png"));
    }

    TurningT2* m_turner = nullptr;
};

} // namespace

// The set line, the point line by kind, and the target of the point's role
// with its height.
TEST_F(MultiSetPanelTest, PanelShowsSetPointFaceAndTarget)
{
    CTargetCollection* targets = Targets();
    ASSERT_NE(targets, nullptr);
    ASSERT_GE(targets->GetCount(), 2);
    targets->SetBacksightIndex(0);
    targets->SetForesightIndex(1);
    targets->GetAt(1)->SetHeight(1.75);
    CMultiSetObsCtlDlg panel;
    panel.Show(1);
    ASSERT_TRUE(panel.IsVisible());
    structMSRoboticListRec foresight = Point(L"FS", L"FS");
    structMSRoboticListRec backsight = Point(L"BS", L"BS");
    panel.SetCounters(2, 3, 4, 5, 2);
    panel.SetPoint(&foresight);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_SET_LINE), Text(16361) + L" : Set 2 of 3, point 4 of 5");
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_POINT_LINE), CString(L"Foresight FS, face 2"));
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_TARGET_NAME), targets->GetAt(1)->GetName());
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_TARGET_HEIGHT),
              m_app.GetUtil()->FormatDistance(1.75, DistanceFormat()));
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_NAME_LABEL), Text(16753));
    panel.SetCounters(1, 3, 1, 5, 1);
    panel.SetPoint(&backsight);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_POINT_LINE), CString(L"Backsight BS, face 1"));
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_TARGET_NAME), targets->GetAt(0)->GetName());
    // Hiding forgets the point; the lines keep their last texts.
    panel.SetPoint(nullptr);
    EXPECT_EQ(panel.GetPoint(), nullptr);
    EXPECT_EQ(ItemText(&panel, CMultiSetObsCtlDlg::IDC_POINT_LINE), CString(L"Backsight BS, face 1"));
}

// Turn starts disabled, and is enabled only with a direction while the sets
// are not turned to automatically.
TEST_F(MultiSetPanelTest, TurnIsEnabledOnlyWithADirectionAndWithoutAutoRun)
{
    CMultiSetObsCtlDlg panel;
    panel.Show(1);
    EXPECT_FALSE(Enabled(&panel, CMultiSetObsCtlDlg::IDC_TURN));
    const struct {
        int noDirection, autoRun;
        bool enabled;
    } rows[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, false}};
    for (const auto& row : rows) {
        m_turner->MultiSetAutoRun = row.autoRun;
        panel.EnableTurn(row.noDirection);
        EXPECT_EQ(Enabled(&panel, CMultiSetObsCtlDlg::IDC_TURN), row.enabled) << row.noDirection << row.autoRun;
    }
}

// Where Turn aims: the first reading brought into the panel's face; the
// project point's grid azimuth as a circle reading (azimuth - backsight
// azimuth + circle reading on the backsight) and the zenith over the
// point's own target; nothing without a point, a direction or a motor.
TEST_F(MultiSetPanelTest, TurnAimsInThePanelsFace)
{
    CMultiSetObsCtlDlg panel;
    panel.Show(1);
    structMSRoboticListRec observed = Point(L"F1", L"FS");
    Read(observed, 10.0, 80.0);
    structMSRoboticListRec observedFaceII = Point(L"F2", L"FS");
    Read(observedFaceII, 190.0, 280.0);   // kept as face I: 10, 80
    structMSRoboticListRec project = Point(L"FS", L"FS");   // E 1100, N 2000, Z 99: azimuth 90
    structMSRoboticListRec ownTarget = Point(L"FS", L"FS");
    ownTarget.m_Target.SetHeight(2.0);
    ownTarget.m_TargetCaptured = 1;
    structMSRoboticListRec nowhere = Point(L"NOPE", L"FS");
    // Zenith over 100 m level distance, heights -1 + target - 1.5.
    auto zenith = [](double target) { return std::atan2(100.0, -1.0 + target - 1.5) * 180.0 / M_PI; };
    const struct {
        const char* name;
        structMSRoboticListRec* point;
        int face;
        int turned;
        double hz, v;
    } rows[] = {
        {"first reading, face I", &observed, 1, 1, 10.0, 80.0},
        {"first reading, face II", &observed, 2, 1, 190.0, 280.0},
        {"stored face I of a face II reading, face I", &observedFaceII, 1, 1, 10.0, 80.0},
        {"project point as a circle reading", &project, 1, 1, 120.0, zenith(1.3)},
        {"project point in face II", &project, 2, 1, 300.0, 360.0 - zenith(1.3)},
        {"the point's own target height", &ownTarget, 1, 1, 120.0, zenith(2.0)},
        {"neither observed nor in the project", &nowhere, 1, 0, 0.0, 0.0},
        {"no point", nullptr, 1, 0, 0.0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_turner->turns.clear();
        panel.SetCounters(1, 1, 2, 3, row.face);
        panel.SetPoint(row.point);
        CPrompt::ScriptAnswer(1);
        EXPECT_EQ(panel.Turn(), row.turned);
        ASSERT_EQ(m_turner->turns.size(), static_cast<std::size_t>(row.turned));
        if (row.turned) {
            EXPECT_NEAR(m_turner->turns[0].first, row.hz, 1e-9);
            EXPECT_NEAR(m_turner->turns[0].second, row.v, 1e-9);
        }
    }
    // An instrument without a motor is not sent anywhere.
    m_turner->GetModelRecord().TurnCommand.Clear();
    m_turner->turns.clear();
    panel.SetPoint(&observed);
    EXPECT_EQ(panel.Turn(), 0);
    EXPECT_TRUE(m_turner->turns.empty());
}

// The point's own target: its recorded prism chosen in the collection for
// its role, recognition on for a prism when the sets read automatically
// and off for a reflectorless target; a target that is not the point's
// own prism is told after Turn.
TEST_F(MultiSetPanelTest, TurnAppliesThePointsTarget)
{
    CTargetCollection* targets = Targets();
    int prism = -1, reflectorless = -1;
    for (int i = 0; i < targets->GetCount(); ++i) {
        if (prism < 0 && targets->GetAt(i)->IsPrism())
            prism = i;
        if (reflectorless < 0 && !targets->GetAt(i)->IsPrism())
            reflectorless = i;
    }
    ASSERT_GE(prism, 0);
    ASSERT_GE(reflectorless, 0);
    // The copies a point records: the collection's target with its EDM mode.
    targets->SetBacksightIndex(prism);
    const CTarget prismCopy = *targets->GetActiveTarget(0, 1);
    targets->SetForesightIndex(reflectorless);
    const CTarget reflectorlessCopy = *targets->GetActiveTarget(1, 1);
    targets->SetForesightIndex(reflectorless);
    targets->SetBacksightIndex(reflectorless);
    CMultiSetObsCtlDlg panel;
    panel.Show(1);

    structMSRoboticListRec backsight = Point(L"BS", L"BS");
    Read(backsight, 30.0, 89.0);
    backsight.m_Target = prismCopy;
    backsight.m_TargetCaptured = 1;
    panel.SetCounters(1, 2, 1, 3, 2);
    panel.SetPoint(&backsight);
    const std::size_t prompts = PromptCount();
    EXPECT_EQ(panel.Turn(), 1);
    EXPECT_EQ(PromptCount(), prompts) << "the point's own prism: nothing to tell";
    EXPECT_EQ(targets->GetBacksightIndex(), prism);
    EXPECT_EQ(targets->GetForesightIndex(), reflectorless);
    EXPECT_EQ(m_turner->GetLastAppliedTargetKind(), 2);
    EXPECT_EQ(m_turner->GetAtrOn(), 1);

    // A foresight observed on the reflectorless target: recognition off, and
    // the surveyor is asked to aim.
    structMSRoboticListRec foresight = Point(L"F1", L"FS");
    Read(foresight, 100.0, 91.0);
    foresight.m_Target = reflectorlessCopy;
    foresight.m_TargetCaptured = 1;
    panel.SetPoint(&foresight);
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(panel.Turn(), 1);
    ASSERT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(CMultiSetObsCtlDlg::IDS_TARGET_MISMATCH));
    EXPECT_EQ(m_turner->GetLastAppliedTargetKind(), 1);
    EXPECT_EQ(m_turner->GetAtrOn(), 0);

    // A prism with recognition left to the surveyor: it stays off.
    m_turner->MultiSetAutoRead = 0;
    panel.SetPoint(&backsight);
    EXPECT_EQ(panel.ApplyPointTarget(), 1);
    EXPECT_EQ(m_turner->GetAtrOn(), 0);
}

// By taps: Turn aims at the point; the panel at both sizes, a foresight in
// face I and the backsight in face II.
TEST_F(MultiSetPanelTest, PanelByTapsAndRendered)
{
    structMSRoboticListRec foresight = Point(L"FS", L"FS");
    structMSRoboticListRec backsight = Point(L"BS", L"BS");
    Read(backsight, 30.0, 89.4270);
    for (const auto& [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(cx, cy);
        const std::string size = std::to_string(cx) + "x" + std::to_string(cy);
        CMultiSetObsCtlDlg panel;
        panel.Show(1);
        panel.SetCounters(1, 2, 2, 3, 1);
        panel.SetPoint(&foresight);
        panel.EnableTurn(0);
        m_turner->turns.clear();
        TapItem(&panel, CMultiSetObsCtlDlg::IDC_TURN);
        ASSERT_EQ(m_turner->turns.size(), 1u);
        EXPECT_NEAR(m_turner->turns[0].first, 120.0, 1e-9);
        RenderTo(&panel, "multiset_panel_face1_" + size);
        panel.SetCounters(2, 2, 1, 3, 2);
        panel.SetPoint(&backsight);
        RenderTo(&panel, "multiset_panel_face2_" + size);
    }
}

// The sets the addition takes: the leading number cut to a whole number;
// none without a number.
TEST_F(MultiSetPanelTest, SetsToAddFromTheTypedText)
{
    const struct {
        const wchar_t* text;
        int sets;
    } rows[] = {{L"2.7", 2}, {L"3", 3}, {L" 4 sets", 4}, {L"sets", 0}, {L"", 0}, {L"-2", 0}, {L"0.5", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(CMultiSetAddSetDlg::SetsToAdd(row.text), row.sets) << vl::enc::ToUtf8(row.text);
}

// By taps: 2.7 typed and the automatic button add 2 sets to the run and
// hide the dialog; the other button adds by hand; both sizes rendered.
TEST_F(MultiSetPanelTest, AddSetDialogByTaps)
{
    m_turner->SetWorkingSets(3);
    CMultiSetAddSetDlg dlg;
    dlg.ShowModeless(1);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(ItemText(&dlg, CMultiSetAddSetDlg::IDC_SETS), CString(L"1"));
    EXPECT_EQ(dlg.GetButtonLabel(0), Text(26291));
    EXPECT_EQ(dlg.GetButtonLabel(1), Text(20490));
    RenderTo(&dlg, "multiset_addset_480x640");
    TypeInto(&dlg, CMultiSetAddSetDlg::IDC_SETS, L"2.7");
    TapItem(&dlg, CMultiSetAddSetDlg::IDC_ADD_AUTO);
    EXPECT_EQ(m_turner->GetWorkingSets(), 5);
    EXPECT_FALSE(dlg.IsWindowVisible());

    dlg.ShowModeless(1);
    TypeInto(&dlg, CMultiSetAddSetDlg::IDC_SETS, L"none");
    TapItem(&dlg, CMultiSetAddSetDlg::IDC_ADD_MANUAL);
    EXPECT_EQ(m_turner->GetWorkingSets(), 5);
    dlg.CloseModeless();

    Screen(640, 480);
    CMultiSetAddSetDlg landscape;
    landscape.ShowModeless(1);
    RenderTo(&landscape, "multiset_addset_640x480");
    TypeInto(&landscape, CMultiSetAddSetDlg::IDC_SETS, L"1");
    TapItem(&landscape, CMultiSetAddSetDlg::IDC_ADD_MANUAL);
    EXPECT_EQ(m_turner->GetWorkingSets(), 6);
    landscape.CloseModeless();
}
