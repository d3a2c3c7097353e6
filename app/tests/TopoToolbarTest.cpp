// The topo bars: the full bar's entries, linework toggles and focus report,
// the compact bar's check buttons, and the look of the full bar.
#include "BarTestSupport.h"
#include "TopoProjectFixture.h"

#include "LoadStr.h"
#include "TopoToolbar1.h"
#include "TopoToolbar2.h"
#include "TopoToolbar3.h"
#include "TraverseCtrl.h"
#include "TopoServices.h"

#include <string>
#include <vector>

namespace {

using vl::test::BarTest;
using vl::test::TopoProjectTest;

// The application's side of the topo bars, recorded.
class TopoCalls : public CTopoServices {
public:
    std::vector<std::string> m_Calls;
    void GoMenuHome() override { m_Calls.push_back("home"); }
    void SetTopoCompact(int compact) override { m_Calls.push_back("compact " + std::to_string(compact)); }
    void SetTopoViewBarShown(int on) override { m_Calls.push_back("view bar " + std::to_string(on)); }
    void SetTopoMeasureBarShown(int on) override { m_Calls.push_back("measure bar " + std::to_string(on)); }
    int RunKeyAction(int action) override
    {
        m_Calls.push_back("action " + std::to_string(action));
        return 1;
    }
};

class TopoBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CTopoToolbar1::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar1::IDD));
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        BarTest::TearDown();
    }
    CTopoToolbar1 m_bar;
};

TEST_F(TopoBarTest, InitLoadsTheEntriesAndMarksTheBarInitialised)
{
    EXPECT_EQ(m_bar.IsInitialised(), 0);
    m_bar.Init();
    EXPECT_EQ(m_bar.IsInitialised(), 1);
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"1"));
    // No code yet: the placeholder shows and the point reads the value text.
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_CODE), CString(CLoadStr(CTopoToolbar1::IDS_NO_CODE)));
    CString description;
    m_bar.GetDescription(description);
    EXPECT_EQ(description, CString(CLoadStr(CTopoToolbar1::IDS_NO_CODE_VALUE)));
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_FIGURE), CString(CLoadStr(CTopoToolbar1::IDS_NO_FIGURE)));

    m_bar.SetDescription(L"EP");
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_CODE), CString(L"EP"));
    m_bar.GetDescription(description);
    EXPECT_EQ(description, CString(L"EP"));
    m_bar.SetDescription(L" ");   // a blank is no code
    EXPECT_EQ(m_bar.GetDescriptionText(), CString(CLoadStr(CTopoToolbar1::IDS_NO_CODE)));
    m_bar.SetPointId(L"2001");
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"2001"));
    // A later Init (a project opened) keeps what the bar holds.
    m_bar.Init();
    EXPECT_EQ(m_bar.GetPointId(), CString(L"2001"));
}

TEST_F(TopoBarTest, TogglesSwitchTheLineworkStateAndTheFigureText)
{
    m_bar.Init();
    CWnd* straight = m_bar.GetDlgItem(CTopoToolbar1::IDC_STRAIGHT);
    CWnd* smooth = m_bar.GetDlgItem(CTopoToolbar1::IDC_SMOOTH);
    ASSERT_NE(straight, nullptr);
    vl::ui::test::Tap(straight, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    EXPECT_EQ(static_cast<CCeButtonST*>(straight)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_bar.GetFigureText(), CString(CLoadStr(CTopoToolbar1::IDS_NEW_FIGURE)));
    // Another toggle takes over; only one is checked.
    vl::ui::test::Tap(smooth, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_SMOOTH);
    EXPECT_EQ(static_cast<CCeButtonST*>(straight)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(static_cast<CCeButtonST*>(smooth)->GetCheck(), BST_CHECKED);
    // Tapping the checked toggle ends linework: no figure is followed.
    vl::ui::test::Tap(smooth, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_NONE);
    EXPECT_EQ(static_cast<CCeButtonST*>(smooth)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_bar.GetFigureText(), CString(CLoadStr(CTopoToolbar1::IDS_NO_FIGURE)));
    // The toggles are the bar's own: none reached the frame.
    for (UINT id : m_frame->m_Commands)
        EXPECT_TRUE(id != CTopoToolbar1::IDC_STRAIGHT && id != CTopoToolbar1::IDC_SMOOTH &&
                    id != CTopoToolbar1::IDC_ARCPOINT)
            << id;
    // Unknown states are no linework.
    m_bar.SetLineToggle(1234);
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_NONE);
}

TEST_F(TopoBarTest, TheEntryReportsItsFocusAndTakesTheTypedId)
{
    m_bar.Init();
    EXPECT_EQ(m_bar.EntryHasFocus(), 0);
    CWnd* entry = m_bar.GetDlgItem(CTopoToolbar1::IDC_POINT_ID);
    ASSERT_NE(entry, nullptr);
    entry->SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.EntryHasFocus(), 1);
    EXPECT_TRUE(m_bar.IsPointIdFocused());
    entry->SetWindowText(L"  A17 ");
    m_frame->SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.EntryHasFocus(), 0);
    EXPECT_EQ(m_bar.GetPointId(), CString(L"A17"));
    // An emptied entry keeps the id the bar had.
    entry->SetFocus();
    entry->SetWindowText(L"");
    m_frame->SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetPointId(), CString(L"A17"));
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"A17"));
}

TEST_F(TopoBarTest, MenuCompactAndSideShotAskTheApplication)
{
    TopoCalls calls;
    ScopedServices<CTopoServices> installed(&calls);
    m_bar.Init();
    for (UINT id : {CTopoToolbar1::IDC_MENU, CTopoToolbar1::IDC_COMPACT, CTopoToolbar1::IDC_SIDESHOT})
        vl::ui::test::Tap(m_bar.GetDlgItem(static_cast<int>(id)), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    // The menu's home page, the compact bar, the key map's side shot.
    EXPECT_EQ(calls.m_Calls, (std::vector<std::string>{"home", "compact 1", "action 3"}));
    for (UINT id : m_frame->m_Commands)
        EXPECT_TRUE(id != CTopoToolbar1::IDC_MENU && id != CTopoToolbar1::IDC_COMPACT && id != CTopoToolbar1::IDC_SIDESHOT)
            << id;
}

TEST_F(TopoBarTest, LayoutFollowsTheBarsWidth)
{
    m_bar.Init();
    m_frame->RecalcLayout();
    m_bar.LayoutNow();
    CRect client;
    m_bar.GetClientRect(&client);
    const CRect menu = ControlRect(&m_bar, CTopoToolbar1::IDC_MENU);
    const CRect figure = ControlRect(&m_bar, CTopoToolbar1::IDC_FIGURE);
    const CRect code = ControlRect(&m_bar, CTopoToolbar1::IDC_CODE);
    const CRect entry = ControlRect(&m_bar, CTopoToolbar1::IDC_POINT_ID);
    EXPECT_EQ(menu.Width(), 58);
    EXPECT_EQ(figure.right, client.right - 1);
    EXPECT_EQ(code.right, client.right - 1);
    EXPECT_EQ(entry.Height(), 18);
    EXPECT_EQ(entry.top, client.bottom - 20);
    EXPECT_LT(figure.bottom, code.top + 1);
}

TEST_F(BarTest, CompactBarChecksFollowTheFramesFlags)
{
    CTopoToolbar2 bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CTopoToolbar2::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar2::IDD));
    EXPECT_EQ(bar.GetViewControlCheck(), 1);
    EXPECT_EQ(bar.GetInstrumentCheck(), 1);
    bar.Init(0, 1);
    EXPECT_EQ(bar.GetViewControlCheck(), 0);
    EXPECT_EQ(bar.GetInstrumentCheck(), 1);
    // A tap toggles the check and stores it in the frame's flag; the other
    // two go back to the full bar and to the menu.
    TopoCalls calls;
    ScopedServices<CTopoServices> installed(&calls);
    for (UINT id : {CTopoToolbar2::IDC_INSTRUMENT, CTopoToolbar2::IDC_VIEWCONTROL, CTopoToolbar2::IDC_FULL,
                    CTopoToolbar2::IDC_MENU})
        vl::ui::test::Tap(bar.GetDlgItem(static_cast<int>(id)), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetInstrumentCheck(), 0);
    EXPECT_EQ(calls.m_Calls, (std::vector<std::string>{"measure bar 0", "view bar 1", "compact 0", "home"}));
    EXPECT_EQ(TextOf(&bar, CTopoToolbar2::IDC_MENU), CString(L"Veltrano menu"));
    // At most 400 pixels wide.
    m_frame->RecalcLayout();
    bar.LayoutNow();
    EXPECT_LE(ControlRect(&bar, CTopoToolbar2::IDC_INSTRUMENT).right, 402);

    CTopoToolbar3 third;
    ASSERT_TRUE(third.CreateBar(m_frame, CTopoToolbar3::IDD, CBRS_BOTTOM, CTopoToolbar3::IDD));
    EXPECT_EQ(third.IsInitialised(), 0);
    third.Init();
    EXPECT_EQ(third.IsInitialised(), 1);
}

// ---- In a project ------------------------------------------------------------------------

// The code taken decides the linework: without a current figure a joining
// code turns it on (smooth for LINES other than 1, blank included), a code
// that does not join turns it off; with a figure followed linework stays
// on (and is turned on).
TEST_F(TopoProjectTest, TheCodeChoosesTheLineworkState)
{
    struct Row {
        const wchar_t* code;
        bool withFigure;
        int before;
        int after;
    };
    const Row rows[] = {
        {L"EP", false, 0, CTopoToolbar1::LINE_STRAIGHT},         // CONNECT 1, LINES 1
        {L"CL", false, 0, CTopoToolbar1::LINE_SMOOTH},           // LINES 2
        {L"KERB", false, 0, CTopoToolbar1::LINE_SMOOTH},         // LINES blank
        {L"TREE", false, CTopoToolbar1::LINE_STRAIGHT, 0},      // CONNECT 0 ends linework
        {L"NOTINLIB", false, CTopoToolbar1::LINE_SMOOTH, 0},    // the default entry does not join
        {L"TREE", true, CTopoToolbar1::LINE_SMOOTH, CTopoToolbar1::LINE_SMOOTH},
        {L"TREE", true, 0, CTopoToolbar1::LINE_STRAIGHT},
    };
    int stored = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(CStringA(r.code).GetString() + std::string(r.withFigure ? " with a figure" : ""));
        m_app.SetLineToggle(0);
        if (r.withFigure) {
            CString id;
            id.Format(L"%d", ++stored);
            FigInfo* figure = Build({{Pnt(id, 100.0 * stored, 200, 0), CFigures::CMD_STRAIGHT}});
            ASSERT_NE(figure, nullptr);
            Figures()->SetCurrentFigure(figure->number);
        }
        m_bar.SetLineToggle(r.before);
        m_bar.SetDescription(r.code);
        m_bar.ChooseStateFromCode();
        EXPECT_EQ(m_app.GetLineToggle(), r.after);
        EXPECT_EQ(m_bar.GetLineToggle(), r.after);
        EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_CODE), CString(r.code));
        if (r.withFigure)
            EXPECT_EQ(Figures()->GetCurrentFigure() != nullptr, r.after != 0);
    }
}

// Following a figure takes its code and its last node; tapping the checked
// toggle then ends the figure: the figure text says so and no figure is
// current.
TEST_F(TopoProjectTest, ACheckedToggleTappedEndsTheFigure)
{
    FigInfo* figure = Build({{Pnt(L"1", 100, 200, 0), CFigures::CMD_STRAIGHT},
                             {Pnt(L"2", 110, 200, 0), CFigures::CMD_STRAIGHT}},
                            L"CL");
    ASSERT_NE(figure, nullptr);
    m_app.SetLineToggle(0);   // the figure is not followed now
    m_bar.SelectFigure(figure);
    EXPECT_EQ(Figures()->GetCurrentFigure(), figure);
    EXPECT_EQ(m_bar.GetDescriptionText(), CString(L"CL"));
    EXPECT_EQ(m_bar.GetCurrentSegment(), figure->Last());
    EXPECT_EQ(m_app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_FIGURE), CFigures::GetFigureDisplayName(figure));

    vl::ui::test::Tap(m_bar.GetDlgItem(CTopoToolbar1::IDC_STRAIGHT), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_app.GetLineToggle(), 0);
    EXPECT_EQ(Figures()->GetCurrentFigure(), nullptr);
    EXPECT_EQ(m_bar.GetCurrentSegment(), nullptr);
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_FIGURE), CString(CLoadStr(CTopoToolbar1::IDS_NO_FIGURE)));
}

// A point on an arc cannot follow an arc node: the arc-point toggle is off
// while the current figure ends in one (a centre, a point on an arc).
TEST_F(TopoProjectTest, TheArcPointToggleIsOffAfterAnArcNode)
{
    struct Row {
        int command;
        BOOL enabled;
    };
    const Row rows[] = {{CFigures::CMD_STRAIGHT, TRUE}, {CFigures::CMD_ARC_CENTRE, FALSE}, {CFigures::CMD_STRAIGHT, TRUE},
                        {CFigures::CMD_ON_ARC, FALSE}};
    Build({{Pnt(L"10", 0, 0, 0), CFigures::CMD_STRAIGHT}});
    const double east[] = {10, 10, 20, 25};
    const double north[] = {0, 10, 10, 15};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CString id;
        id.Format(L"%d", 11 + i);
        FigInfo* figure = Build({{Pnt(id, east[i], north[i], 0), rows[i].command}});
        ASSERT_NE(figure, nullptr);
        m_bar.SetCurrentSegment(figure->Last());
        EXPECT_EQ(m_bar.GetDlgItem(CTopoToolbar1::IDC_ARCPOINT)->IsWindowEnabled(), rows[i].enabled);
    }
}

// An id typed into the entry goes to the traverse controller, which moves
// an id in use on to the next free one; the bar shows that.
TEST_F(TopoProjectTest, ATypedIdInUseMovesOnToTheNextFreeOne)
{
    ASSERT_NE(m_app.GetTraverseCtrl(), nullptr);
    ASSERT_EQ(m_app.GetPnts()->StorePoint(Pnt(L"7", 1, 2, 3), 0, 1, 6, -1, 0, 1, 0, 0, 1, 0, L""), 1);
    // Typed, then the entry left (the focus itself is the bar test's).
    CWnd* entry = m_bar.GetDlgItem(CTopoToolbar1::IDC_POINT_ID);
    entry->SetWindowText(L"7");
    m_bar.SendMessage(WM_COMMAND, (EN_KILLFOCUS << 16) | CTopoToolbar1::IDC_POINT_ID,
                      reinterpret_cast<LPARAM>(entry->GetSafeHwnd()));
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"8"));
    EXPECT_EQ(m_app.GetTraverseCtrl()->GetPointId(), CString(L"8"));
}

// No code: the button shows the placeholder, the points read the default
// entry's text and get the library's default entry.
TEST_F(TopoProjectTest, AnEmptyDescriptionReadsAsTheDefaultEntry)
{
    m_bar.SetDescription(L"");
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_CODE), CString(CLoadStr(22088)));
    CString description;
    ASSERT_EQ(m_app.GetTopoDescription(description), 0);   // the application's frame has no topo bar here
    m_bar.GetDescription(description);
    EXPECT_EQ(description, CString(CLoadStr(22087)));
    const FeatureControl* feature = m_bar.GetFeature();
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature, m_doc->GetFeatDoc()->FindFeat(CString()));
    EXPECT_EQ(m_doc->GetFeatDoc()->FindFeatNotDefault(feature->m_strCode), nullptr);
    EXPECT_FALSE(m_bar.IsConnectCode());
    m_bar.SetDescription(L"EP");
    EXPECT_TRUE(m_bar.IsConnectCode());
}

// The three bars at both screen sizes, the full bar following a figure.
TEST_F(TopoProjectTest, TheTopoBarsRenderAtBothSizes)
{
    FigInfo* figure = Build({{Pnt(L"1", 100, 200, 0), CFigures::CMD_STRAIGHT},
                             {Pnt(L"2", 110, 200, 0), CFigures::CMD_STRAIGHT}},
                            L"CL");
    m_bar.SelectFigure(figure);
    for (int landscape = 0; landscape < 2; ++landscape) {
        const int w = landscape ? 640 : 480, h = landscape ? 480 : 640;
        m_bar.DestroyWindow();
        MakeFrame(w, h);
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CTopoToolbar1::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar1::IDD));
        m_bar.Init();
        CTopoToolbar2 compact;
        CTopoToolbar3 third;
        ASSERT_TRUE(compact.CreateBar(m_frame, CTopoToolbar2::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar2::IDD));
        ASSERT_TRUE(third.CreateBar(m_frame, CTopoToolbar3::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar3::IDD));
        compact.Init(1, 0);
        third.Init();
        Render(landscape ? "topo_bars_640x480.png" : "topo_bars_480x640.png");
        for (CKWToolbar* bar : std::initializer_list<CKWToolbar*>{&m_bar, &compact, &third}) {
            CRect client;
            bar->GetClientRect(&client);
            for (CWnd* c = bar->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
                CRect rc;
                c->GetWindowRect(&rc);
                bar->ScreenToClient(&rc);
                EXPECT_LE(rc.right, client.right) << c->GetDlgCtrlID();
                EXPECT_LE(rc.bottom, client.bottom) << c->GetDlgCtrlID();
            }
        }
        compact.DestroyWindow();
        third.DestroyWindow();
    }
}

} // namespace
