// The point tool on the program's main frame: a tap on a stored point brings
// it up, its buttons step, edit and delete by taps, the name box takes typed
// names; rendered at both screen sizes.
#include "PointTool.h"
#include "PointsFrameFixture.h"

#include "CgPoint.h"
#include "InverseToolbar.h"
#include "Prompt.h"
#include "Orientate.h"
#include "TraverseCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::ui::test::ProcessEvents;

namespace {

class PointToolTest : public PointsFrameTest {
protected:
    CPointTool* Tool() { return m_frame->GetPointTool(); }

    CPoint PixelOf(double e, double n)
    {
        double x = 0, y = 0;
        m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(e, n, 0.0), x, y);
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }

    // Taps the point on the map (the frame's topo bar is up, as in the field).
    void TapPoint(const CString& name)
    {
        CgPoint* point = Points()->FindByName(name);
        ASSERT_NE(point, nullptr);
        m_app.m_MapPointSelect = 1;
        m_app.m_MapToolbar = 1;
        ASSERT_TRUE(m_frame->GetCurrentMode() == 3 || m_frame->GetCurrentMode() == 5);
        CVeltranoView* view = m_frame->GetVeltranoView();
        view->SetSelectMode(1);
        vl::ui::test::Tap(view, PixelOf(point->getEasting(), point->getNorthing()));
        ProcessEvents();
    }

    void TapButton(UINT id)
    {
        CWnd* button = Tool()->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetStyle() & WS_VISIBLE) << id;
        CRect rc;
        button->GetClientRect(&rc);
        vl::ui::test::Tap(button, POINT{rc.CenterPoint().x, rc.CenterPoint().y});
        ProcessEvents();
    }

    void TypeName(const wchar_t* text)
    {
        CWnd* box = Tool()->GetDlgItem(CPointTool::IDC_NAME);
        ASSERT_NE(box, nullptr);
        box->SetFocus();
        box->SendMessage(EM_SETSEL, 0, -1);
        vl::ui::test::PressKey(box, VK_BACK);
        for (const wchar_t* c = text; *c; ++c)
            vl::ui::test::PressKey(box, 0, *c);
        ProcessEvents();
    }
};

TEST_F(PointToolTest, ATappedPointIsShownSteppedAndRenderedAtBothSizes)
{
    for (const auto& [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        MakeFrame(w, h, {{L"1", L"TREE"}, {L"2", L"FENCE"}, {L"3", L""}});
        TapPoint(L"2");
        ASSERT_EQ(m_frame->GetCurrentMode(), 5);
        ASSERT_TRUE(Tool()->IsWindowVisible());
        EXPECT_EQ(Tool()->GetMode(), CPointTool::MODE_STORED);
        EXPECT_EQ(Tool()->GetNameText(), CString(L"2"));
        EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(L"Point 2  FENCE"));
        // The seed button is hidden without a receiver that takes a seed:
        // the name box spans two columns, all within the first 400 pixels.
        EXPECT_FALSE(Tool()->GetDlgItem(CPointTool::IDC_SEED)->GetStyle() & WS_VISIBLE);
        CRect box, next, close, draw;
        Tool()->GetDlgItem(CPointTool::IDC_NAME)->GetWindowRect(&box);
        Tool()->GetDlgItem(CPointTool::IDC_NEXT)->GetWindowRect(&next);
        Tool()->GetDlgItem(CPointTool::IDC_CLOSE)->GetWindowRect(&close);
        Tool()->GetDlgItem(CPointTool::IDC_DRAW)->GetWindowRect(&draw);
        Tool()->ScreenToClient(&box);
        Tool()->ScreenToClient(&close);
        Tool()->ScreenToClient(&draw);
        const int column = 400 / 7 - 1;
        EXPECT_EQ(box.Width(), 2 * column + 1);
        EXPECT_EQ(close.right, 399);
        EXPECT_EQ(draw.right, 399);
        m_app.GetNDCView()->Update(1);
        ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("point_tool_" + std::to_string(w) + "x" +
                                                          std::to_string(h) + ".png")));

        // Next and previous step in database order; past the end nothing moves.
        TapButton(CPointTool::IDC_NEXT);
        EXPECT_EQ(Tool()->GetNameText(), CString(L"3"));
        TapButton(CPointTool::IDC_NEXT);
        EXPECT_EQ(Tool()->GetNameText(), CString(L"3"));
        CString boxText;
        Tool()->GetDlgItem(CPointTool::IDC_NAME)->GetWindowText(boxText);
        EXPECT_EQ(boxText, CString(L"3"));
        TapButton(CPointTool::IDC_PREVIOUS);
        TapButton(CPointTool::IDC_PREVIOUS);
        EXPECT_EQ(Tool()->GetNameText(), CString(L"1"));
        EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(L"Point 1  TREE"));

        // Close: the topo bar is back, the marker and the HUD line gone.
        TapButton(CPointTool::IDC_CLOSE);
        EXPECT_EQ(m_frame->GetCurrentMode(), 3);
        m_frame->DestroyWindow();
        m_frame = nullptr;
        m_app.m_pMainWnd = nullptr;
    }
}

TEST_F(PointToolTest, InverseStartsFromTheShownPoint)
{
    MakeFrame(480, 640, {{L"1", L"TREE"}, {L"2", L"FENCE"}});
    TapPoint(L"2");
    ASSERT_EQ(m_frame->GetCurrentMode(), 5);
    TapButton(CPointTool::IDC_INVERSE);
    ASSERT_EQ(m_frame->GetCurrentMode(), CInverseToolbar::kFrameMode);
    CInverseToolbar* inverse = m_frame->GetInverseToolbar();
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->GetFieldText(0), CString(L"2"));
    ASSERT_GE(inverse->GetChainLength(), 1);
    EXPECT_EQ(inverse->GetEntry(0)->point, Points()->FindByName(L"2"));
}

TEST_F(PointToolTest, ZeroOrAnEmptyNameShowsNothingAndATypedNameIsLookedUp)
{
    MakeFrame(480, 640, {{L"7", L"MH"}, {L"8", L"MH"}});
    TapPoint(L"7");
    ASSERT_EQ(Tool()->HasPoint(), 1);
    struct Case {
        const wchar_t* typed;
        int hasPoint;
        const wchar_t* hud;
    } cases[] = {
        {L"0", 0, L""},
        {L"", 0, L""},
        {L"8", 1, L"Point 8  MH"},
        // A name that is not stored keeps the last resolved point.
        {L"99", 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vl::enc::ToUtf8(c.typed)));
        TypeName(c.typed);
        EXPECT_EQ(Tool()->GetNameText(), CString(c.typed));
        EXPECT_EQ(Tool()->HasPoint(), c.hasPoint);
        EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(c.hud));
        for (UINT id : {CPointTool::IDC_EDIT, CPointTool::IDC_DELETE, CPointTool::IDC_CENTRE, CPointTool::IDC_STAKE})
            EXPECT_EQ(Tool()->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() ? 1 : 0, c.hasPoint) << id;
        // The list and new-point buttons need no point.
        EXPECT_TRUE(Tool()->GetDlgItem(CPointTool::IDC_DATABASE)->IsWindowEnabled());
    }
    EXPECT_EQ(Tool()->GetCoords().GetIdTxt(), CString(L"8"));
}

TEST_F(PointToolTest, DeletingAsksByRoleAndMovesOnOrEmptiesTheTool)
{
    MakeFrame(480, 640, {{L"1", L""}, {L"2", L"CP"}, {L"3", L""}});
    COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
    setup->SetStationPoint(Points()->FindByName(L"2"));
    TapPoint(L"2");
    // Declined: nothing changes.
    CPrompt::ScriptAnswer(0);
    TapButton(CPointTool::IDC_DELETE);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message,
              CString(L"Point 2 (CP) is the occupied point of the current setup. Delete it and clear the setup?"));
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"Delete Point"));
    EXPECT_NE(Points()->FindByName(L"2"), nullptr);
    EXPECT_TRUE(RawRecords("DP").empty());

    // The last point of the database: the tool moves to the previous one.
    TypeName(L"3");
    CPrompt::ScriptAnswer(1);
    TapButton(CPointTool::IDC_DELETE);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Delete point 3?"));
    EXPECT_EQ(Points()->FindByName(L"3"), nullptr);
    EXPECT_EQ(Tool()->GetNameText(), CString(L"2"));
    ASSERT_EQ(RawRecords("DP").size(), 1u);
    EXPECT_EQ(RawRecords("DP")[0].rfind("DP,PN3", 0), 0u) << RawRecords("DP")[0];

    // Down to the only point, then that one: the tool is left without one.
    setup->SetStationPoint(static_cast<CgPoint*>(nullptr));
    CPrompt::ScriptAnswer(1);
    TapButton(CPointTool::IDC_DELETE);
    EXPECT_EQ(Tool()->GetNameText(), CString(L"1"));
    CPrompt::ScriptAnswer(1);
    TapButton(CPointTool::IDC_DELETE);
    EXPECT_EQ(Points()->GetPointCount(), 0);
    EXPECT_EQ(Tool()->GetNameText(), CString());
    EXPECT_EQ(Tool()->HasPoint(), 0);
    CString boxText = L"x";
    Tool()->GetDlgItem(CPointTool::IDC_NAME)->GetWindowText(boxText);
    EXPECT_EQ(boxText, CString());
    EXPECT_FALSE(Tool()->GetDlgItem(CPointTool::IDC_DELETE)->IsWindowEnabled());
    EXPECT_EQ(RawRecords("DP").size(), 3u);
}

TEST_F(PointToolTest, AnEditWritesAStoreRecordOnlyWhenSomethingChanged)
{
    MakeFrame(480, 640, {{L"4", L"TREE"}});
    TapPoint(L"4");
    std::vector<CString> written;
    double newElevation = Pnt::kUnset;
    CPointTool::Services services;
    services.editPoint = [&](Pnt& p) {
        if (newElevation != Pnt::kUnset)
            p.z = newElevation;
        return 1;
    };
    services.writeStoredRecord = [&](const Pnt& p) { written.push_back(p.GetIdTxt()); };
    Tool()->SetServices(services);
    TapButton(CPointTool::IDC_EDIT);
    EXPECT_TRUE(written.empty());
    newElevation = 120.5;
    TapButton(CPointTool::IDC_EDIT);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], CString(L"4"));
    EXPECT_DOUBLE_EQ(Tool()->GetCoords().z, 120.5);
    // The name is not changed by an edit.
    EXPECT_EQ(Tool()->GetNameText(), CString(L"4"));
}

TEST_F(PointToolTest, APointOfAnotherCollectionOffersTheStoreButtonWithItsOwnName)
{
    MakeFrame(480, 640, {{L"1", L""}});
    CgPoint other(L"B7", kEast + 5.0, kNorth + 5.0, 50.0, L"BM");
    other.setCode(L"BM");
    other.SetKind(CPointTool::kKindModelPoint);
    std::vector<CString> stored;
    CPointTool::Services services;
    services.storeNewPoint = [&](Pnt& p) {
        stored.push_back(p.GetIdTxt());
        return 1;
    };
    services.writeStoredRecord = [](const Pnt&) {};
    Tool()->SetServices(services);
    ASSERT_EQ(m_frame->GetCurrentMode(), 3);
    m_frame->OnPointPicked(&other, nullptr);
    ProcessEvents();
    EXPECT_EQ(Tool()->GetMode(), CPointTool::MODE_OTHER);
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(L"Point B7  BM (another collection)"));
    EXPECT_FALSE(Tool()->GetDlgItem(CPointTool::IDC_NAME)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(Tool()->GetDlgItem(CPointTool::IDC_EDIT)->IsWindowEnabled());
    TapButton(CPointTool::IDC_STORE);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], CString(L"B7"));
    // The mode stays: the tool still offers to store the point.
    EXPECT_EQ(Tool()->GetMode(), CPointTool::MODE_OTHER);
    EXPECT_TRUE(Tool()->GetDlgItem(CPointTool::IDC_STORE)->GetStyle() & WS_VISIBLE);
}

} // namespace
