// The robotic multi-set engine against a scripted driver: the list made
// after the setup by the dispatcher, the sequence of aims of the four set
// orders (each aim answered with a reading where the instrument points),
// the set index of a second set, readings refused by face or zenith 180,
// and a point without a known direction aimed at by hand first.
#include "SetupDlgTestSupport.h"

#include "Cogo.h"
#include "GridCtrl.h"
#include "MultiSetObsDlg.h"
#include "InstrumentModel.h"
#include "MultiSetRoboticListDlg.h"
#include "SetupServices.h"
#include "ProfileT2.h"
#include "SurveyUtility.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace setupdlgtest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// A driver that turns without a link and remembers each turn.
class RoboticScriptT2 : public T2 {
public:
    int TurnTo(double hz, double v, int, CProgressWnd*, int*) override
    {
        turns.push_back({hz, v});
        return 1;
    }
    struct Turn {
        double hz;
        double v;
    };
    std::vector<Turn> turns;
};

// What the engine asks of the program: the menu page it opens when the sets
// are done and what it reports to the panel over the map.
class RoboticScriptServices : public CSetupServices {
public:
    void ShowMenuPage(int page) override { menuPage = page; }
    void UpdateMultiSetPanel(int set, int, int position, int, int face, structMSRoboticListRec* point,
                             int noDirection) override
    {
        lastSet = set;
        lastPosition = position;
        lastFace = face;
        lastPoint = point ? point->m_Name : CString();
        lastNoDirection = noDirection;
    }
    int menuPage = 0;
    int lastSet = 0, lastPosition = 0, lastFace = 0, lastNoDirection = 0;
    CString lastPoint;
};

struct RoboticPoint {
    const wchar_t* id;
    double azimuth;   // from STN, degrees
};

// STN (1000, 2000); BS lies north. The foresights at 45, 135 and 225.
const RoboticPoint kRoboticPoints[] = {{L"BS", 0.0}, {L"F1", 45.0}, {L"F2", 135.0}, {L"F3", 225.0}};

class MultiSetRoboticTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
        ASSERT_EQ(Store(L"F1", 1100, 2100, 100), 1);
        ASSERT_EQ(Store(L"F2", 1100, 1900, 100), 1);
        ASSERT_EQ(Store(L"F3", 900, 1900, 100), 1);
        m_driver = new RoboticScriptT2;
        m_driver->GetModelRecord().ModelId = 0x10005;
        m_driver->GetModelRecord().TurnCommand.Set("T\r\n", 3);
        m_driver->GetActiveProfile()->Model = 0x10005;
        m_driver->SetTargetHeight(1.5, 1);
        m_driver->SetTargetHeight(1.5, 4);
        m_instruments.SetT2(m_driver);
        m_installedSetup = std::make_unique<ScopedServices<CSetupServices>>(&m_setupServices);
        COrientate* o = m_ctrl->GetOrientation();
        o->SetStationPoint(CString(L"STN"));
        o->SetBacksightPoint(CString(L"BS"));
        o->ComputeBacksightAzimuth();
        o->m_AzimuthSet = 1;
        o->m_InstrumentHeight = 1.5;
        o->m_HeightSet = 1;
        o->m_BacksightObs = Shot{0.0, 89.4270, 100.005, 1.5};   // the setup's shot, face I
        o->m_ObservationSet = 1;
    }
    void TearDown() override
    {
        m_ctrl->DoMultiSetAction(16);
        m_installedSetup.reset();
        SetupDlgTest::TearDown();
    }
    // The list as the setup's acceptance leaves it, with the foresights.
    CMultiSetRoboticListDlg* MakeList(int order, int sets, const std::vector<std::wstring>& foresights)
    {
        m_driver->SetMultiSetMethod(order);
        m_driver->SetMultiSetSetsInRun(sets);
        m_driver->SetMultiSetAutoRead(1);
        m_setupServices.menuPage = 0;
        m_ctrl->DoMultiSetAction(4);
        CMultiSetRoboticListDlg* list = m_ctrl->GetMultiSetRoboticList();
        if (!list)
            return nullptr;
        for (const std::wstring& id : foresights)
            list->AddPoint(CString(id.c_str()));
        list->SetTurnMode(0);
        return list;
    }
    // The point and face of a turn: "F1 II"; a turn to a point not listed
    // is "?".
    static std::string Label(double hz, double v)
    {
        const bool faceTwo = v > 180.0;
        const double faceOne = faceTwo ? normang(hz - 180.0) : hz;
        for (const RoboticPoint& p : kRoboticPoints)
            if (std::fabs(difazm(p.azimuth, faceOne)) < 0.01)
                return std::string(CStringA(p.id)) + (faceTwo ? " II" : " I");
        return "?";
    }
    // Runs the observation: every call's last turn is an aim, answered with
    // a reading where the instrument points; the turns before it in the
    // same call are turns back to face I, shown in brackets.
    std::vector<std::string> Run(CMultiSetRoboticListDlg* list)
    {
        std::vector<std::string> seen;
        std::size_t done = m_driver->turns.size();
        list->Start();
        for (int step = 0; step < 100; ++step) {
            const auto& turns = m_driver->turns;
            if (turns.size() == done)
                break;
            // When the sets are done (the multi-set menu opened) the call's
            // turns all bring the instrument back.
            const std::size_t aims = m_setupServices.menuPage ? 0 : 1;
            for (std::size_t i = done; i + aims < turns.size(); ++i)
                seen.push_back("(" + Label(turns[i].hz, turns[i].v) + ")");
            done = turns.size();
            if (!aims)
                break;
            const auto aim = turns.back();
            seen.push_back(Label(aim.hz, aim.v));
            Shot shot{aim.hz, aim.v, 100.0, 1.5};
            m_ctrl->DoMultiSetAction(2, &shot);
        }
        return seen;
    }
    // A reading where the instrument points now.
    static Shot ReadingAt(double hz, double v) { return Shot{hz, v, 100.0, 1.5}; }

    RoboticScriptT2* m_driver = nullptr;
    RoboticScriptServices m_setupServices;
    std::unique_ptr<ScopedServices<CSetupServices>> m_installedSetup;
};

std::string JoinRoboticLabels(const std::vector<std::string>& labels)
{
    std::string out;
    for (const std::string& s : labels)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

} // namespace

// The aims of each set order, the setup's backsight shot (face I) counting
// as the backsight's first reading of set 1. Turns in brackets bring the
// instrument back to face I on the point just finished.
TEST_F(MultiSetRoboticTest, SetOrdersAimInTheirSequence)
{
    struct Case {
        int order;
        int sets;
        std::vector<std::wstring> foresights;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, {L"F1", L"F2"}, "BS II, (BS I), F1 I, F1 II, (F1 I), F2 I, F2 II, (F2 I)"},
        {0, 1, {L"F1", L"F2", L"F3"}, "BS II, F1 II, F1 I, F2 I, F2 II, F3 II, F3 I"},
        {2, 1, {L"F1", L"F2"}, "F1 I, F2 I, BS II, F1 II, F2 II, (F2 I)"},
        {3, 2, {L"F1", L"F2"},
         "F1 I, F2 I, F2 II, F1 II, BS II, BS I, F1 I, F2 I, F2 II, F1 II, BS II, (BS I)"},
    };
    for (const Case& c : cases) {
        CMultiSetRoboticListDlg* list = MakeList(c.order, c.sets, c.foresights);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(JoinRoboticLabels(Run(list)), c.expected) << "order " << c.order;
        EXPECT_EQ(m_setupServices.menuPage, 22) << "order " << c.order;
        // Every point has each face once per set.
        for (int i = 0; i < list->GetCount(); ++i) {
            EXPECT_EQ(list->GetAt(i)->m_FaceICount, c.sets) << "order " << c.order << " point " << i;
            EXPECT_EQ(list->GetAt(i)->m_FaceIICount, c.sets) << "order " << c.order << " point " << i;
        }
        m_ctrl->DoMultiSetAction(16);
        EXPECT_EQ(m_ctrl->GetMultiSetRoboticList(), nullptr);
    }
}

// The second set starts again at the backsight in face I, and each of its
// readings carries set index 1.
TEST_F(MultiSetRoboticTest, SecondSetStartsAtTheBacksight)
{
    CMultiSetRoboticListDlg* list = MakeList(1, 2, {L"F1"});
    ASSERT_NE(list, nullptr);
    const std::string seen = JoinRoboticLabels(Run(list));
    EXPECT_EQ(seen, "BS II, (BS I), F1 I, F1 II, BS I, BS II, F1 I, F1 II, (F1 I)");
    for (int i = 0; i < list->GetCount(); ++i) {
        int second = 0;
        for (const auto& r : list->GetAt(i)->m_Observations)
            second += r->m_Set == 1;
        EXPECT_EQ(second, 2) << i;
    }
}

// A reading without a distance, in the wrong face, or at zenith 180 is
// refused with 16781 and the same point and face are expected again.
TEST_F(MultiSetRoboticTest, ReadingsThatDoNotFitAreRefused)
{
    CMultiSetRoboticListDlg* list = MakeList(1, 1, {L"F1"});
    ASSERT_NE(list, nullptr);
    list->Start();
    ASSERT_EQ(list->GetExpectedFace(), 2);   // the backsight in face II
    const Shot refused[] = {ReadingAt(180.0, 180.0), ReadingAt(0.0, 89.0), Shot{180.0, 271.0, kMultiSetUnset, 1.5}};
    for (const Shot& shot : refused) {
        const std::size_t prompts = PromptCount();
        m_ctrl->DoMultiSetAction(2, &shot);
        EXPECT_EQ(PromptCount(), prompts + 1);
        EXPECT_EQ(LastPrompt(), Text(CMultiSetRoboticListDlg::IDS_READING_REFUSED));
        EXPECT_EQ(list->GetBacksight()->m_Observations.size(), 1u);
    }
    // Face I expected next (F1): zenith 180 is refused there too.
    Shot faceTwo = ReadingAt(180.0, 270.5);
    m_ctrl->DoMultiSetAction(2, &faceTwo);
    ASSERT_EQ(list->GetCurrent()->m_Name, CString(L"F1"));
    ASSERT_EQ(list->GetExpectedFace(), 1);
    const std::size_t prompts = PromptCount();
    Shot zenith180 = ReadingAt(45.0, 180.0);
    m_ctrl->DoMultiSetAction(2, &zenith180);
    EXPECT_EQ(PromptCount(), prompts + 1);
    EXPECT_TRUE(list->GetCurrent()->m_Observations.empty());
}

// A foresight neither in the project nor observed: the panel is told it has
// no direction and nothing turns; after the hand-aimed reading its face II
// is turned to from that reading.
TEST_F(MultiSetRoboticTest, PointWithoutDirectionIsAimedByHandFirst)
{
    CMultiSetRoboticListDlg* list = MakeList(1, 1, {L"NEW"});
    ASSERT_NE(list, nullptr);
    list->Start();
    Shot backsight = ReadingAt(180.0, 270.573);
    m_ctrl->DoMultiSetAction(2, &backsight);
    ASSERT_EQ(list->GetCurrent()->m_Name, CString(L"NEW"));
    EXPECT_EQ(list->GetCurrent()->m_DirectionPending, 1);
    EXPECT_EQ(m_setupServices.lastPoint, CString(L"NEW"));
    EXPECT_EQ(m_setupServices.lastNoDirection, 1);
    EXPECT_EQ(m_setupServices.lastPosition, 2);
    const std::size_t turns = m_driver->turns.size();
    Shot byHand = ReadingAt(300.0, 95.0);
    m_ctrl->DoMultiSetAction(2, &byHand);
    ASSERT_EQ(m_driver->turns.size(), turns + 1);
    EXPECT_NEAR(m_driver->turns.back().hz, 120.0, 1e-9);
    EXPECT_NEAR(m_driver->turns.back().v, 265.0, 1e-9);
    EXPECT_EQ(list->GetExpectedFace(), 2);
}

namespace {

// A hand-driven run of order 1 (no turning): the backsight's face II, then
// each new foresight in face I and face II, read where the points lie.
void ObserveRoboticByHand(TraverseCtrl* ctrl, CMultiSetRoboticListDlg* list, double spreadArcSeconds)
{
    list->SetTurnMode(1);
    list->Start();
    const double offset = spreadArcSeconds / 3600.0;
    Shot bs{180.0, 270.573, 100.005, 1.5};
    ctrl->DoMultiSetAction(2, &bs);
    double azimuth = 60.0;
    for (int i = 1; i < list->GetCount(); ++i, azimuth += 60.0) {
        Shot one{azimuth, 88.0, 50.0, 1.5};
        Shot two{normang(azimuth + 180.0 + 2 * offset), 272.0 - 2 * offset, 50.0, 1.5};
        ctrl->DoMultiSetAction(2, &one);
        ctrl->DoMultiSetAction(2, &two);
    }
}

std::vector<std::string> RoboticRawComments(const std::vector<std::string>& lines, const std::string& start)
{
    std::vector<std::string> found;
    for (const std::string& l : lines)
        if (l.find(start) != std::string::npos)
            found.push_back(l);
    return found;
}

} // namespace

// The results: a foresight reviewed and stored from its review is not
// stored again by Store All, which stores the other one and ends the run;
// each raw block begins with the tolerances and the set order.
TEST_F(MultiSetRoboticTest, ReviewThenStoreAllStoresEachPointOnce)
{
    m_driver->SetProfileTolerance(5.0, 7);
    m_driver->SetProfileTolerance(5.0, 8);
    m_driver->SetProfileTolerance(0.01, 9);
    CMultiSetRoboticListDlg* list = MakeList(1, 1, {L"N1", L"N2"});
    ASSERT_NE(list, nullptr);
    ObserveRoboticByHand(m_ctrl, list, 0.0);
    EXPECT_EQ(m_setupServices.menuPage, 22);
    m_ctrl->DoMultiSetAction(11);
    vl::ui::test::ProcessEvents();
    CGridCtrl* grid = list->GetGrid();
    ASSERT_EQ(grid->GetColumnCount(), 5);
    EXPECT_EQ(grid->GetItemText(2, 0), CString(L"N1"));
    EXPECT_EQ(grid->GetItemText(2, 2), CString(L"1"));
    EXPECT_EQ(grid->GetItemText(2, 3), CString(L"1"));
    EXPECT_EQ(grid->GetItemImage(2, 4), CMultiSetRoboticListDlg::kIconWithinTolerance);
    EXPECT_FALSE(list->GetDlgItem(CMultiSetRoboticListDlg::IDC_ID)->IsWindowVisible());
    EXPECT_EQ(list->GetButtonLabel(1), Text(CMultiSetRoboticListDlg::IDS_STORE_ALL));
    EXPECT_TRUE(vl::ui::RenderToPng(list, ShotFolder() + "/multiset_robotic_results_portrait.png"));

    // A tap on N1's row, then Review; the review stores it.
    CRect cell;
    ASSERT_TRUE(grid->GetCellRect(2, 0, &cell));
    vl::ui::test::Tap(grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(list->GetCurrent()->m_Name, CString(L"N1"));
    CString summary;
    int reviewRows = 0;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        summary = static_cast<CMultiSetObsDlg*>(dlg)->GetSummary();
        reviewRows = static_cast<CMultiSetObsDlg*>(dlg)->GetGrid()->GetRowCount();
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotFolder() + "/multiset_robotic_review_portrait.png"));
        AnswerNextModal(ModalScript().Press(IDOK));   // the store dialog
        TapItem(dlg, IDOK);
    }).Keep());
    TapItem(list, CKWDialog::IDC_THIRD_BUTTON);
    EXPECT_EQ(reviewRows, 3);
    EXPECT_NE(summary.Find(L"N1"), -1);
    ASSERT_NE(P(L"N1"), nullptr);
    EXPECT_EQ(list->GetAt(1)->m_Done, 1);

    // Store All: only N2 goes through the store dialog; the run ends.
    AnswerNextModal(ModalScript().Press(IDOK));
    TapItem(list, IDCANCEL);
    ASSERT_NE(P(L"N2"), nullptr);
    EXPECT_EQ(m_ctrl->GetMultiSetRoboticList(), nullptr);
    const std::vector<std::string> lines = RawLines();
    EXPECT_EQ(RoboticRawComments(lines, "Multi-set order B1-B2/F1-F2").size(), 2u);
    const auto tolerance = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Multi-set tolerances") != std::string::npos;
    });
    ASSERT_NE(tolerance, lines.end());
    ASSERT_NE(tolerance + 1, lines.end());
    EXPECT_NE((tolerance + 1)->find("Multi-set order B1-B2/F1-F2"), std::string::npos);
    EXPECT_NE((tolerance + 2)->find("Multi-set N1 spreads"), std::string::npos) << *(tolerance + 2);
}

// Storing a point outside two tolerances: declining the first question and
// accepting the second leaves it unstored and the list in its results; a
// store dialog cancelled is not a stored point either, and Store All then
// does not end the run.
TEST_F(MultiSetRoboticTest, StoringRefusedOrNotCompletedKeepsTheRun)
{
    m_driver->SetProfileTolerance(0.5, 7);
    m_driver->SetProfileTolerance(0.5, 8);
    m_driver->SetProfileTolerance(1.0, 9);
    CMultiSetRoboticListDlg* list = MakeList(1, 1, {L"N1"});
    ASSERT_NE(list, nullptr);
    ObserveRoboticByHand(m_ctrl, list, 10.0);
    m_ctrl->DoMultiSetAction(11);
    structMSRoboticListRec* n1 = list->GetAt(1);
    list->ReducePoint(*n1);
    EXPECT_EQ(n1->m_DirectionInTolerance, 0);
    EXPECT_EQ(n1->m_ZenithInTolerance, 0);
    EXPECT_EQ(n1->m_DistanceInTolerance, 1);

    const std::size_t prompts = PromptCount();
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(1);
    list->SetCurrent(n1);
    EXPECT_EQ(list->StorePoint(*n1), 0);
    EXPECT_EQ(PromptCount(), prompts + 2);
    EXPECT_EQ(n1->m_Done, 0);
    EXPECT_EQ(P(L"N1"), nullptr);

    // Within tolerance now, but the store dialog is cancelled.
    m_driver->SetProfileTolerance(60.0, 7);
    m_driver->SetProfileTolerance(60.0, 8);
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    list->ShowModeless();
    TapItem(list, IDCANCEL);
    EXPECT_EQ(P(L"N1"), nullptr);
    ASSERT_EQ(m_ctrl->GetMultiSetRoboticList(), list);
    EXPECT_EQ(n1->m_Done, 0);
    EXPECT_EQ(list->GetPhase(), 1);
}

// The entry phase by taps and keys: Start waits for a foresight; an id typed
// and Enter adds it; a listed id is refused; the next id skips ids of the
// project and of the list; the occupied point from the project is refused;
// Delete removes the selected row. Rendered at both screen sizes.
TEST_F(MultiSetRoboticTest, EntryPhaseByTapsAndKeys)
{
    ASSERT_EQ(Store(L"1", 900, 2000, 100), 1);
    m_ctrl->SetPointId(L"1", 0, 0);
    CMultiSetRoboticListDlg* list = MakeList(1, 1, {});
    ASSERT_NE(list, nullptr);
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(Enabled(list, IDCANCEL));

    auto typeId = [&](const std::wstring& text) {
        CWnd* edit = list->GetDlgItem(CMultiSetRoboticListDlg::IDC_ID);
        edit->SetFocus();
        static_cast<CEdit*>(edit)->SetSel(0, -1);
        for (wchar_t c : text)
            vl::ui::test::PressKey(edit, static_cast<UINT>(c), c);
        vl::ui::test::PressKey(edit, VK_RETURN, L'\r');
        vl::ui::test::ProcessEvents();
    };
    typeId(L"A7");
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetGrid()->GetItemText(2, 0), CString(L"A7"));
    EXPECT_EQ(list->GetGrid()->GetItemText(2, 1), CString(L"FS"));
    EXPECT_TRUE(Enabled(list, IDCANCEL));

    std::size_t prompts = PromptCount();
    typeId(L"A7");
    EXPECT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(CMultiSetRoboticListDlg::IDS_ID_REFUSED));
    EXPECT_EQ(list->GetCount(), 2);

    // 1 is in the project, 2 goes into the list: the next id is 3.
    list->AddPoint(L"2");
    TapItem(list, CMultiSetRoboticListDlg::IDC_NEXT_ID);
    EXPECT_EQ(ItemText(list, CMultiSetRoboticListDlg::IDC_ID), CString(L"3"));

    prompts = PromptCount();
    EXPECT_EQ(list->AddPointFromProject(P(L"STN")), 1);
    EXPECT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(CMultiSetRoboticListDlg::IDS_OCCUPIED_POINT));
    list->AddPickedPoint(P(L"FS"));
    EXPECT_EQ(list->GetCount(), 4);
    list->FillGrid();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(list, ShotFolder() + "/multiset_robotic_list_portrait.png"));

    // A tap on A7's row, then Delete.
    CRect cell;
    ASSERT_TRUE(list->GetGrid()->GetCellRect(2, 0, &cell));
    vl::ui::test::Tap(list->GetGrid(), cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(Enabled(list, CKWDialog::IDC_THIRD_BUTTON));
    TapItem(list, CKWDialog::IDC_THIRD_BUTTON);
    EXPECT_EQ(list->Find(L"A7"), nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_NE(list->GetBacksight(), nullptr);

    m_ctrl->DoMultiSetAction(16);
    Screen(640, 480);
    list = MakeList(1, 1, {L"F1", L"F2"});
    ASSERT_NE(list, nullptr);
    list->FillGrid();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(list, ShotFolder() + "/multiset_robotic_list_landscape.png"));
}
