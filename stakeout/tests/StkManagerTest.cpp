// The staking manager's choice of the point to stake, on a project of eight
// points in a real point database: listed points (role 2), a staked point
// (role 3), a point never proposed (role 8) and the occupied station.
#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../setup/tests/LentTraverseCtrl.h"

#include "AlignStakeDlg.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "StakePointsDlg.h"
#include "StakeServices.h"
#include "StakingListVL.h"
#include "StkManager.h"
#include "AlignmentDlg.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// A total station that reports its link as connected.
class StkConnectedT2 : public T2 {
public:
    int IsConnected() override { return 1; }
};

// What the manager hands to the frame and the staking list, recorded.
class StkRecordingServices : public CStakeServices {
public:
    int ShowPointStakeBar(const Pnt& point) override
    {
        pointBar.push_back(point.GetIdTxt());
        return 1;
    }
    int ShowStakeBarForPoint(const Pnt& point) override
    {
        generalBar.push_back(point.GetIdTxt());
        return 1;
    }
    StakingListVL* GetStakingList() override { return list; }
    void ShowStakeListDlg(const Pnt*) override { ++listDialogs; }
    CgPoint* PickPointFromDatabase() override
    {
        ++picks;
        return nullptr;
    }

    std::vector<CString> pointBar, generalBar;
    StakingListVL* list = nullptr;
    int listDialogs = 0;
    int picks = 0;
};

class StkManagerTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_instruments.SetT2(new StkConnectedT2);
        m_app.SetInstrumentType(2);
        // Database order; easting 100 to 170 along one line.
        struct Row {
            const wchar_t* id;
            int role;
        };
        const Row rows[] = {{L"1", 0}, {L"2", 3}, {L"3", 8}, {L"STN", 0}, {L"5", 0}, {L"6", 0}, {L"7", 0}, {L"8", 0}};
        double e = 100.0;
        for (const Row& r : rows) {
            ASSERT_EQ(Store(r.id, e, 100.0, 10.0), 1);
            P(r.id)->setRole(r.role);
            e += 10.0;
        }
        m_traverse.Get()->GetOrientation()->SetStationPoint(P(L"STN"));
        StakingListVL* list = m_app.GetStakingList();
        StakingListVL::Services services;
        services.occupiedStation = [] { return CString(L"STN"); };
        list->SetServices(services);
        // The list: 7 first, then 5 (both role 2 from here on).
        ASSERT_TRUE(list->AddPoint(P(L"7"), nullptr));
        ASSERT_TRUE(list->AddPoint(P(L"5"), nullptr));
        m_services.list = list;
    }

    Pnt Value(const wchar_t* id)
    {
        Pnt value;
        P(id)->getPnt(value);
        return value;
    }

    StkManager m_stake;
    StkRecordingServices m_services;
    ScopedServices<CStakeServices> m_installed{&m_services};
};

TEST_F(StkManagerTest, NextAndPreviousPoint)
{
    const int any = 0, listed = 2;
    struct Case {
        const char* name;
        const wchar_t* current;
        int kind;
        int useList;
        const int* filter;
        bool forward;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"skips staked, never-next and the station", L"1", 1, 0, nullptr, true, L"5"},
        {"after the last stakable restarts at the first", L"8", 1, 0, nullptr, true, L"1"},
        {"role filter 0 takes the very next record", L"1", 1, 0, &any, true, L"2"},
        {"role filter 2", L"1", 1, 0, &listed, true, L"5"},
        {"the restart ignores the filter", L"7", 1, 0, &listed, true, L"1"},
        {"a line point (kind 2) restarts", L"6", 2, 0, nullptr, true, L"1"},
        {"a road point (kind 3) restarts", L"1", 3, 0, nullptr, true, L"1"},
        {"previous", L"5", 1, 0, nullptr, false, L"1"},
        {"previous before the first restarts at the last", L"1", 1, 0, nullptr, false, L"8"},
        {"staking list: after 7 comes 5", L"7", 1, 1, nullptr, true, L"5"},
        {"staking list: after the last the first again", L"5", 1, 1, nullptr, true, L"7"},
        {"staking list: before 5 comes 7", L"5", 1, 1, nullptr, false, L"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pnt current = Value(c.current);
        current.m_Stored = c.kind;
        Pnt result;
        const int found = c.forward ? m_stake.NextPoint(current, result, c.useList, c.filter)
                                    : m_stake.PreviousPoint(current, result, c.useList, c.filter);
        ASSERT_EQ(found, 1);
        EXPECT_EQ(result.GetIdTxt(), CString(c.expected));
    }

    // The only stakable point left is found again from itself; with none,
    // nothing is found.
    for (const wchar_t* id : {L"1", L"5", L"6", L"7"})
        P(id)->setRole(3);
    Pnt result;
    ASSERT_EQ(m_stake.NextPoint(Value(L"8"), result, 0, nullptr), 1);
    EXPECT_EQ(result.GetIdTxt(), L"8");
    P(L"8")->setRole(8);
    EXPECT_EQ(m_stake.NextPoint(Value(L"8"), result, 0, nullptr), 0);
}

TEST_F(StkManagerTest, FindNextPointNearestAndFromTheStation)
{
    // 145/100 lies as far from 5 as from 6: the first of the two in the
    // point map's order wins.
    CString firstOfTie;
    for (const auto& entry : m_points.GetMap())
        if (entry.second->getName() == L"5" || entry.second->getName() == L"6") {
            firstOfTie = entry.second->getName();
            break;
        }
    Pnt position(L"", 145.0, 100.0, 0.0);
    const Pnt* found = nullptr;
    ASSERT_EQ(m_stake.FindNextPoint(&position, nullptr, 1, 0, nullptr, &found), 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetIdTxt(), firstOfTie);

    // No position: the search starts at the station (130/100), which it
    // skips with its own id; 3 (role 8) is as near as 5 and is skipped too.
    Pnt unset;
    ASSERT_EQ(m_stake.FindNextPoint(&unset, nullptr, 1, 0, nullptr, &found), 1);
    EXPECT_EQ(found->GetIdTxt(), L"5");
    // Not nearest: the point after the last one staked.
    const Pnt last = Value(L"5");
    ASSERT_EQ(m_stake.FindNextPoint(&position, &last, 0, 0, nullptr, &found), 1);
    EXPECT_EQ(found->GetIdTxt(), L"6");
    // The staking list's nearest point to the position.
    ASSERT_EQ(m_stake.FindNextPoint(&position, nullptr, 1, 1, nullptr, &found), 1);
    EXPECT_EQ(found->GetIdTxt(), L"5");

    // Without a position and without a station there is nothing to start from.
    m_traverse.Get()->GetOrientation()->SetStationPoint(static_cast<CgPoint*>(nullptr));
    EXPECT_EQ(m_stake.FindNextPoint(&unset, nullptr, 1, 0, nullptr, &found), 0);
    // Method 5 finds without a point.
    m_stake.m_StakeMethod = 5;
    found = nullptr;
    EXPECT_EQ(m_stake.FindNextPoint(&unset, nullptr, 1, 0, nullptr, &found), 1);
    EXPECT_EQ(found, nullptr);
}

TEST_F(StkManagerTest, CanStakePointTellsEachRefusal)
{
    // The occupied station, while a total-station kind is active.
    EXPECT_EQ(m_stake.CanStakePoint(Value(L"STN"), 0, 0), 0);
    m_app.SetInstrumentType(4);
    EXPECT_EQ(m_stake.CanStakePoint(Value(L"STN"), 0, 0), 1) << "the station test is for total stations only";
    m_app.SetInstrumentType(2);

    // A staked point: quiet refuses; verbose asks, and "no" refuses.
    EXPECT_EQ(m_stake.CanStakePoint(Value(L"2"), 0, 0), 0);
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_stake.CanStakePoint(Value(L"2"), 0, 1), 0);
    EXPECT_EQ(m_stake.m_Restake, 0);
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(m_stake.CanStakePoint(Value(L"2"), 0, 1), 1);
    EXPECT_EQ(m_stake.m_Restake, 1);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    CString question;
    question.Format(CLoadStr(15500), L"2");
    EXPECT_EQ(CPrompt::Shown()[1].message, question);
    EXPECT_EQ(CPrompt::Shown()[1].title, CString(CLoadStr(15501)));

    // A point the project does not hold passes.
    EXPECT_EQ(m_stake.CanStakePoint(Pnt(L"99", 1.0, 2.0, 3.0), 0, 1), 1);
}

TEST_F(StkManagerTest, AnExhaustedStakingListOffersToTurnItOff)
{
    m_app.SetInstrumentType(4);
    P(L"5")->setRole(3);
    P(L"7")->setRole(3);
    m_stake.m_UseStakeList = 1;

    // Closed without the button: the staking list dialog opens.
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_stake.StakePoint(nullptr, 0), 0);
    EXPECT_EQ(m_services.listDialogs, 1);
    EXPECT_EQ(m_stake.m_UseStakeList, 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record offer = CPrompt::Shown()[0];
    EXPECT_EQ(offer.title, CString(CLoadStr(27486)));
    EXPECT_EQ(offer.message, CString(CLoadStr(15329)));
    EXPECT_EQ(offer.buttonMode, 1);
    EXPECT_EQ(offer.labels[0], L"Turn Off 'Use Staking List' option.");
    EXPECT_EQ(offer.icons[0], 594);
    EXPECT_TRUE(m_services.pointBar.empty());

    // With the button: the list is turned off and the database gives the
    // point after the station (5 is staked now), which the stake points
    // dialog shows first.
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(m_stake.StakePoint(nullptr, 0), 1);
    EXPECT_EQ(m_stake.m_UseStakeList, 0);
    ASSERT_NE(m_stake.GetStakePointsDialog(), nullptr);
    EXPECT_EQ(m_stake.GetStakePointsDialog()->Choice().Design().GetIdTxt(), CString(L"6"));
    EXPECT_TRUE(m_services.pointBar.empty());
    m_stake.GetStakePointsDialog()->ShowWindow(SW_HIDE);

    // Nothing left at all: the surveyor is told and may pick a point.
    for (const wchar_t* id : {L"1", L"6", L"8"})
        P(id)->setRole(3);
    m_stake.m_UseStakeList = 1;
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_stake.StakePoint(nullptr, 0), 0);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15506)));
    EXPECT_EQ(m_services.picks, 1);
}

TEST_F(StkManagerTest, StakingMethodMenuOffersTheAutoLocationMethods)
{
    T2* driver = m_app.GetT2();
    // Auto-location off: no menu, method 1.
    EXPECT_EQ(m_stake.SelectStakeMethod(), 1);
    EXPECT_EQ(m_stake.GetStakingMethod(), 1);

    driver->SetAutoLocationEnabled(1);
    const std::string folder = vl::test::BuildDir() + "/shots/stakeout";
    std::filesystem::create_directories(folder);
    for (const auto& [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
        std::vector<CString> texts;
        std::vector<int> icons;
        const std::string png = folder + "/method_menu_" + std::to_string(cx) + "x" + std::to_string(cy) + ".png";
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* page = static_cast<CMenu1Dlg*>(w);
            for (int i = 0; i < page->GetItemCount(); ++i) {
                texts.push_back(page->GetItemText(i));
                icons.push_back(page->GetItemIcon(i));
            }
            EXPECT_EQ(page->GetTitle(), CString(CLoadStr(16614)));
            EXPECT_TRUE(vl::ui::RenderToPng(w, png));
            // A tap on the third entry.
            CWnd* button = page->GetGrid() ? page->GetGrid()->GetButton(2) : nullptr;
            ASSERT_NE(button, nullptr);
            CRect rc;
            button->GetClientRect(&rc);
            vl::ui::test::Tap(button, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
        }));
        m_stake.ClearStakeMethod();
        EXPECT_EQ(m_stake.SelectStakeMethod(), 1);
        EXPECT_EQ(m_stake.GetStakingMethod(), 5) << "the third entry is the pipe-point method";
        EXPECT_EQ(driver->IsAutoLocationEnabled(), 1);
        const std::vector<CString> expectedTexts = {CString(CLoadStr(19027)), CString(CLoadStr(15585)),
                                                    CString(CLoadStr(15653)), CString(CLoadStr(15586)),
                                                    CString(CLoadStr(15587))};
        EXPECT_EQ(texts, expectedTexts);
        EXPECT_EQ(icons, (std::vector<int>{2943, 3318, 3351, 3319, 3317}));
    }
    vl::ui::SetScreenSize(480, 640);

    // Back from the menu: 0, and the method stays.
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Press(IDCANCEL));
    EXPECT_EQ(m_stake.SelectStakeMethod(), 0);
    EXPECT_EQ(m_stake.GetStakingMethod(), 5);

    // Method 1 switches auto-location off; 3 switches it on again.
    m_stake.SetStakeMethod(1);
    EXPECT_EQ(driver->IsAutoLocationEnabled(), 0);
    m_stake.SetStakeMethod(3);
    EXPECT_EQ(driver->IsAutoLocationEnabled(), 1);
    EXPECT_EQ(m_stake.IsStakeMethod(StkManager::STAKE_METHOD_ANY_AUTO), 1);
    m_stake.ResetStakeMethod();
    EXPECT_EQ(driver->IsAutoLocationEnabled(), 0);
    EXPECT_EQ(m_stake.IsStakeMethod(StkManager::STAKE_METHOD_ANY_AUTO), 0);
}

TEST_F(StkManagerTest, SettingsRulesAndReferenceModes)
{
    m_stake.SetSortByPath(1);
    EXPECT_EQ(m_stake.m_SortStakeListById, 0);
    m_stake.SetSortByPath(0);
    EXPECT_EQ(m_stake.m_SortStakeListById, 0) << "setting one to 0 leaves the other";
    m_stake.SetStakeSystem(3);
    EXPECT_EQ(m_stake.GetStakeSystem(), 2);
    m_stake.SetFillSlope(0.0);
    EXPECT_EQ(m_stake.m_FillSlope, 1.0);

    // The reference mode follows the instrument kind.
    m_app.SetInstrumentType(4);
    m_stake.SetReferenceMode(7);
    EXPECT_EQ(m_stake.m_RefModeGS, 7);
    EXPECT_EQ(m_stake.m_RefModeTS, 1);
    m_app.SetInstrumentType(1);
    m_stake.SetReferenceMode(2);
    EXPECT_EQ(m_stake.GetReferenceMode(), 0);
    EXPECT_EQ(m_stake.m_RefModeTS, 1);
    EXPECT_EQ(m_stake.m_RefModeGS, 7);

    CDWordArray texts, values, icons;
    texts.Add(1);
    StkManager::GetRefModeChoicesGS(texts, values, icons);
    ASSERT_EQ(values.GetSize(), 5);
    EXPECT_EQ(texts[0], 27931u);
    EXPECT_EQ(values[3], 7u);
    EXPECT_EQ(icons[3], 0u);
    StkManager::GetRefModeChoicesTS(texts, values, icons);
    ASSERT_EQ(values.GetSize(), 6);
    EXPECT_EQ(values[2], 1u);
    EXPECT_EQ(icons[2], 3441u);

    m_stake.ResetSettings();
    EXPECT_EQ(m_stake.m_RefModeGS, 0);
    EXPECT_EQ(m_stake.m_StakeMethodSurface, 32);
    EXPECT_EQ(m_stake.GetTolerance(1), 0.03);
}

} // namespace

namespace {

// A road of one line, 100 long unless empty.
void StkAddLine(AlignmentVL& road, double length)
{
    CoordGeomVL* geom = road.GetCoordGeoms()->GetFirst();
    auto* line = new LineVL(geom);
    line->SetEndPoints(Pnt(nullptr, 0.0, 0.0, Pnt::kUnset), Pnt(nullptr, length, 0.0, Pnt::kUnset));
    geom->GeomList().push_back(line);
}

// The road staked is the road that was checked: the current road, which
// must be usable (it opens in the road staking dialog); an unusable or
// missing road opens the road list.
TEST_F(StkManagerTest, RoadStakingStakesTheRoadItChecked)
{
    AlignmentVL usable, tooShort, withoutSurface;
    usable.SetName(L"Main St");
    StkAddLine(usable, 100.0);
    usable.m_UseCrossSections = 1;
    usable.m_CurrentCrossSectSurfName = L"EG";
    StkAddLine(tooShort, 0.0);
    tooShort.m_UseCrossSections = 1;
    tooShort.m_CurrentCrossSectSurfName = L"EG";
    StkAddLine(withoutSurface, 50.0);
    withoutSurface.m_UseCrossSections = 1;

    struct Case {
        const char* name;
        Alignment* current;
        int list;             // 1: the road list opens
        AlignmentVL* staked;  // the road the staking dialog holds
    };
    const Case cases[] = {
        {"no current road", nullptr, 1, nullptr},
        {"a road of length 0", &tooShort, 1, nullptr},
        {"cross sections without their surface", &withoutSurface, 1, nullptr},
        {"a usable road", &usable, 0, &usable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        if (m_stake.HasAlignmentDlg())
            m_stake.GetAlignmentDlg()->HideModeless();
        m_stake.m_pCurrentRoad = c.current;
        m_stake.StakeAlignment(nullptr, 0);
        const bool listShown = m_stake.HasAlignmentDlg() && m_stake.GetAlignmentDlg()->GetSafeHwnd() &&
                               m_stake.GetAlignmentDlg()->IsWindowVisible();
        EXPECT_EQ(listShown, c.list == 1);
        EXPECT_TRUE(CPrompt::Shown().empty());
        CAlignStakeDlg* dlg = m_stake.GetAlignStakeDlg();
        EXPECT_EQ(dlg ? dlg->GetAlignment() : nullptr, c.staked);
    }
    if (CAlignStakeDlg* dlg = m_stake.GetAlignStakeDlg())
        dlg->ForgetAlignment(&usable);
    if (m_stake.HasAlignmentDlg())
        m_stake.GetAlignmentDlg()->HideModeless();

    // With auto-location on an unusable road opens nothing.
    m_app.GetT2()->SetAutoLocationEnabled(1);
    CPrompt::ResetTestHook();
    m_stake.m_pCurrentRoad = &tooShort;
    m_stake.StakeAlignment(nullptr, 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    m_stake.m_pCurrentRoad = nullptr;
}

} // namespace
