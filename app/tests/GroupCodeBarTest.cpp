// The group-code bar and the code panel: which codes the code row shows and
// how its arrows scroll, the shortcut icons, the line state the current code
// gives the next point, the bar's one-row form for a panel group, the panel's
// grids, multi-code mode (skip shown, no advance), the offsets of a GNSS
// receiver online and closing, which restores what the bar found.
#include "BarTestSupport.h"
#include "DXFObject.h"
#include "G2.h"
#include "G2Base.h"
#include "GroupCodeShots.h"
#include "LoadStr.h"
#include "OffsetsDlg.h"
#include "ProjectFigures.h"
#include "TopoProjectFixture.h"
#include "GroupCodeEngine.h"
#include "GroupCodePanel.h"
#include "GroupCodeToolbar.h"
#include "PersonInput.h"
#include "PointsServices.h"
#include "SettingsXML.h"

namespace {

using vl::test::BarTest;

// The engine belongs to the application and is only borrowed here, while the bar is owned by the
// fixture. Tests set up a group with MakeGroup, then call StartBar, and only then read captions,
// positions or checks.
class GroupCodeBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built application.
        if (HasFatalFailure())
            return;
        m_engine = m_app.GetGroupCodeEngine();
        ASSERT_NE(m_engine, nullptr);
        m_engine->Clear();
        m_bar = std::make_unique<CGroupCodeToolbar>();
        ASSERT_TRUE(m_bar->CreateBar(m_frame, CGroupCodeToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CGroupCodeToolbar::IDD));
    }
    void TearDown() override
    {
        // The bar was created on the base fixture's frame, so it goes before the base tears down.
        m_bar.reset();
        BarTest::TearDown();
    }
    // A group of n codes "C0" ... made current, with item current current.
    CGroupCodeGroup* MakeGroup(int n, int current, int panel = 0)
    {
        m_engine->Clear();
        CGroupCodeGroup* group = nullptr;
        m_engine->GetGroups().AddGroup(L"Test", &group, nullptr, nullptr);
        for (int i = 0; i < n; ++i) {
            CString code;
            code.Format(L"C%d", i);
            // The second argument is the line toggle: odd codes get 1 (straight), even codes 0 (no
            // line). C7 gives 7 % 2 = 1 and C6 gives 0, which the checks on the next point's
            // toggle rely on.
            group->AddItem(code, i % 2, nullptr, nullptr);
        }
        // The index refers to the items just added, so it can only be set after the loop.
        group->SetCurrentIndex(current);
        group->SetShowPanel(panel);
        return group;
    }
    void StartBar()
    {
        // The engine is marked active before the bar starts. The two layout calls then place the
        // bar in the frame and its buttons in the bar, so that a test can measure or tap them at
        // once.
        m_engine->m_Active = 1;
        m_bar->Start();
        m_frame->RecalcLayout();
        m_bar->LayoutNow();
    }
    // k is the position of a button in the row, not the index of a code. The code shown there has
    // index GetFirstShown() + k.
    CString CodeCaption(int k) { return TextOf(m_bar.get(), CGroupCodeToolbar::kCodeIds[k]); }

    CGroupCodeEngine* m_engine = nullptr;
    std::unique_ptr<CGroupCodeToolbar> m_bar;
};

TEST_F(GroupCodeBarTest, CodeRowKeepsTheCurrentCodeInView)
{
    const struct {
        int count;
        int current;
        // The expected first code leaves one code before the current one, but stays between 0 and
        // count - 3. For 10 codes with current 5 that is 4; with current 9 it would be 8, but is
        // held at 7 so the row stays full. With 2 codes it is 0.
        int first;
    } cases[] = {{10, 0, 0}, {10, 5, 4}, {10, 9, 7}, {2, 0, 0}, {2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " codes, current " << c.current);
        MakeGroup(c.count, c.current);
        StartBar();
        EXPECT_EQ(m_bar->GetFirstShown(), c.first);
        // Only the start of the caption is compared, because a second line follows the code.
        EXPECT_EQ(CodeCaption(0).Find((L"C" + std::to_wstring(c.first)).c_str()), 0) << CodeCaption(0).GetString();
        // The button position is the current index less the first one shown: 5 - 4 = 1 puts C5 on
        // the middle button, 9 - 7 = 2 puts C9 on the last.
        auto* current = static_cast<CBtn*>(m_bar->GetDlgItem(CGroupCodeToolbar::kCodeIds[c.current - c.first]));
        EXPECT_EQ(current->GetCheck(), BST_CHECKED);
    }
    // Three code buttons shown; with fewer codes the rest are empty.
    EXPECT_EQ(m_bar->GetVisibleCodeBits(), 0x7);
    // The state is that of the last case, with two codes: C0 and C1 fill the first two buttons,
    // and the third is still visible but has no text.
    EXPECT_TRUE(CodeCaption(2).IsEmpty());
}

TEST_F(GroupCodeBarTest, ArrowsStopAtTheEnds)
{
    MakeGroup(10, 0);
    StartBar();
    TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::IDC_BACK));
    EXPECT_EQ(m_bar->GetFirstShown(), 0);
    // Going from 0 to 7 takes seven steps of one code, so the last taps of the nine check that the
    // row does not run past its end.
    for (int i = 0; i < 9; ++i)
        TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::IDC_ON));
    EXPECT_EQ(m_bar->GetFirstShown(), 7);   // the last code shown on the last button
    EXPECT_EQ(CodeCaption(2).Left(2), CString(L"C9"));
    TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::IDC_BACK));
    EXPECT_EQ(m_bar->GetFirstShown(), 6);
    // A tap on a code makes it current and its line state the next point's.
    TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::kCodeIds[1]));
    // The row starts at 6 after the step back, so the button at position 1 holds C7. Making C7
    // current does not scroll the row, so position 0 still holds C6 for the next tap.
    EXPECT_EQ(m_engine->GetActiveGroup()->GetCurrentIndex(), 7);
    EXPECT_EQ(PointsServices::Get().GetLineToggle(), 2332);   // C7 is straight
    TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::kCodeIds[0]));
    EXPECT_EQ(PointsServices::Get().GetLineToggle(), 0);   // C6 has no line
}

TEST_F(GroupCodeBarTest, ThirteenthCodeShowsItsShortcutIcon)
{
    MakeGroup(13, 12);
    StartBar();
    // Index 12 is the last of 13 codes, so the row starts at 13 - 3 = 10 and C12 sits on the
    // button at position 2.
    EXPECT_EQ(m_bar->GetFirstShown(), 10);
    auto* button = static_cast<CBtn*>(m_bar->GetDlgItem(CGroupCodeToolbar::kCodeIds[2]));
    EXPECT_EQ(button->GetIconId(), 2562);
    EXPECT_TRUE(button->HasIcon());
    // C12 has an even index and so no line, which is why the second caption line is the no-figure
    // text.
    EXPECT_EQ(CodeCaption(2), CString(L"C12\r\n") + CString(CLoadStr(IDS_GC_NO_FIGURE)));
}

TEST_F(GroupCodeBarTest, LineButtonsAndMultiCodeMode)
{
    CGroupCodeGroup* group = MakeGroup(3, 1);
    StartBar();
    EXPECT_FALSE(IsShown(m_bar.get(), CGroupCodeToolbar::IDC_SKIP));
    auto* spline = static_cast<CBtn*>(m_bar->GetDlgItem(CGroupCodeToolbar::IDC_SPLINE));
    TapAsPerson(spline);
    // C1 started as straight (1). The tap stores 3 in the code itself and sets the next point's
    // toggle to 2333, so both places are checked.
    EXPECT_EQ(group->GetItem(1)->GetLineToggle(), 3);
    EXPECT_EQ(PointsServices::Get().GetLineToggle(), 2333);
    EXPECT_EQ(spline->GetCheck(), BST_CHECKED);
    // Tapping the pressed button clears the line to 0; it does not bring back the straight line
    // the code had before.
    TapAsPerson(spline);   // off again
    EXPECT_EQ(group->GetItem(1)->GetLineToggle(), 0);

    // The flag is set directly on the engine, so the test asks the bar for a new layout itself
    // before it looks for the skip button.
    m_engine->m_MultiCode = 1;
    m_bar->RequestLayout();
    m_bar->LayoutNow();
    ASSERT_TRUE(IsShown(m_bar.get(), CGroupCodeToolbar::IDC_SKIP));
    // The offsets button is one cell wide in multi-code mode.
    EXPECT_LT(ControlRect(m_bar.get(), CGroupCodeToolbar::IDC_OFFSETS).Width(),
              ControlRect(m_bar.get(), CGroupCodeToolbar::IDC_EDITOR).Width() * 3 / 2);
    TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::IDC_SKIP));
    EXPECT_EQ(group->GetItem(1)->GetSkip(), 1);
    EXPECT_EQ(CodeCaption(1), CString(L"C1\r\n") + CString(CLoadStr(IDS_GC_SKIPPED)));
    // The engine is told of a stored point directly; no point is written to the project.
    m_engine->OnPointStored();
    EXPECT_EQ(group->GetCurrentIndex(), 1);   // no advance
}

// A GNSS receiver whose link is up.
class OnlineReceiver : public G2Base {
public:
    int IsLinkAlive() override { return 1; }
};

// While a receiver is online the offsets button edits GNSS direction offsets,
// in multi-code mode those of the current code, and the caption shows their
// two-part short form.
TEST_F(GroupCodeBarTest, OffsetsOfAnOnlineReceiverAreTheCurrentCodesDirectionOffsets)
{
    CGroupCodeGroup* group = MakeGroup(3, 1);
    // The mode is set before StartBar, so the bar's first layout and caption already follow it.
    m_engine->m_MultiCode = 1;
    m_app.CreateManagers();
    G2* gnss = m_app.GetG2();
    ASSERT_NE(gnss, nullptr);
    OnlineReceiver receiver;
    gnss->SetDriver(&receiver);
    // Locals are destroyed in reverse order, so this guard takes the driver away from the G2
    // object before the receiver on the stack is gone. It also does so when an assertion leaves
    // the test early.
    struct Detach {
        G2* g2;
        ~Detach() { g2->SetDriver(nullptr); }
    } detach{gnss};
    StartBar();
    EXPECT_EQ(TextOf(m_bar.get(), CGroupCodeToolbar::IDC_OFFSETS), CString(L"Offset\r\n- -"));

    bool gnssDialog = false;
    // The answer has to be queued before the tap, because the tap opens a modal dialog. The script
    // notes which dialog class appeared, types the distance and presses OK.
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* dlg) {
        gnssDialog = dynamic_cast<COffsetsGNSSDlg*>(dlg) != nullptr;
        TypeAsPerson(dlg, COffsetsDlgBase::IDC_FIELD1, L"3");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(m_bar->GetDlgItem(CGroupCodeToolbar::IDC_OFFSETS));
    // The script writes to a local of this test and the checks below depend on its edits, so
    // events are pumped until no answer is pending.
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_TRUE(gnssDialog);
    const COffsets& edited = group->GetItem(1)->GetOffsets();
    EXPECT_DOUBLE_EQ(edited.GetHorizontalDistance(), 3.0);
    // C0 must stay at zero: the edit belongs to the current code C1 and not to the whole group.
    EXPECT_DOUBLE_EQ(group->GetItem(0)->GetOffsets().GetHorizontalDistance(), 0.0);
    const CString summary = edited.GetOffsetSummary(COffsets::kKindDirection);
    // This guards the next check, which would also hold if the edit had been lost and both texts
    // were still the empty form.
    EXPECT_NE(summary, CString(L"- -"));
    EXPECT_EQ(TextOf(m_bar.get(), CGroupCodeToolbar::IDC_OFFSETS), CString(L"Offset\r\n") + summary);
}

TEST_F(GroupCodeBarTest, ClosingRestoresTheLineToggle)
{
    // The toggle is set before the bar starts, since the value found at the start is the one Stop
    // must put back. A value other than C0's 0 makes the restoring visible.
    PointsServices::Get().SetLineToggle(2333);
    MakeGroup(3, 0);
    StartBar();
    EXPECT_EQ(PointsServices::Get().GetLineToggle(), 0);   // C0 has no line
    m_bar->Stop();
    EXPECT_EQ(PointsServices::Get().GetLineToggle(), 2333);
}

TEST_F(GroupCodeBarTest, PanelGroupMakesTheBarOneRowAndFillsThePanelGrid)
{
    MakeGroup(13, 2, 1);
    StartBar();
    EXPECT_EQ(m_bar->CalcFixedLayout(FALSE, TRUE).cy, CKWToolbar::Scaling().ScaleY(32));
    EXPECT_FALSE(IsShown(m_bar.get(), CGroupCodeToolbar::kCodeIds[0]));
    EXPECT_FALSE(IsShown(m_bar.get(), CGroupCodeToolbar::IDC_ON));

    CGroupCodePanel panel(m_frame);
    panel.Open();
    ASSERT_TRUE(panel.IsCreated());
    // Both shapes hold twelve buttons, 3 x 4 or 2 x 6, so index 11 is the last button in each.
    const struct {
        int w;
        int h;
        int columns;
        int rows;
    } grids[] = {{640, 400, 3, 4}, {480, 560, 2, 6}};
    for (const auto& g : grids) {
        panel.MoveWindow(0, 0, g.w, g.h, TRUE);
        panel.Relayout();
        const int margin = CKWToolbar::Scaling().ScaleX(5);
        // There is a margin before, between and after the columns, hence columns + 1. With a
        // margin of 5, a width of 640 gives (640 - 20) / 3 = 206; the division drops the
        // remainder. Rows work the same way and use the same margin.
        const int width = (g.w - margin * (g.columns + 1)) / g.columns;
        const int height = (g.h - margin * (g.rows + 1)) / g.rows;
        // These cover the first two buttons, the first one of the second row, and the last: 11
        // falls in column 2, row 3 of the wide grid and in column 1, row 5 of the tall one.
        for (int i : {0, 1, g.columns, 11}) {
            CRect rc;
            panel.GetButton(i)->GetWindowRect(&rc);
            // GetWindowRect gives screen coordinates, while the expected rectangles are relative
            // to the panel.
            panel.ScreenToClient(&rc);
            EXPECT_EQ(rc, CRect(margin + (i % g.columns) * (width + margin), margin + (i / g.columns) * (height + margin),
                                margin + (i % g.columns) * (width + margin) + width,
                                margin + (i / g.columns) * (height + margin) + height))
                << g.w << "x" << g.h << " button " << i;
        }
    }
    CString caption;
    panel.GetButton(11)->GetWindowText(caption);
    // Comparing four characters takes in the line break, so the code must be exactly C11.
    EXPECT_EQ(caption.Left(4), CString(L"C11\r"));   // the 13th code has no button
    EXPECT_EQ(panel.GetButton(2)->GetCheck(), BST_CHECKED);
    TapAsPerson(panel.GetButton(5));
    // The panel does not scroll here: button 5 stands for code 5, and the check mark moves from
    // the old code to the new one.
    EXPECT_EQ(m_engine->GetActiveGroup()->GetCurrentIndex(), 5);
    EXPECT_EQ(panel.GetButton(5)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(panel.GetButton(2)->GetCheck(), BST_UNCHECKED);
}

TEST_F(GroupCodeBarTest, RenderBarAndPanel)
{
    for (int landscape = 0; landscape < 2; ++landscape) {
        const std::string size = landscape ? "640x480" : "480x640";
        MakeFrame(landscape ? 640 : 480, landscape ? 480 : 640);
        // The new frame needs a bar of its own; the assignment also destroys the bar of the
        // previous pass.
        m_bar = std::make_unique<CGroupCodeToolbar>();
        ASSERT_TRUE(
            m_bar->CreateBar(m_frame, CGroupCodeToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CGroupCodeToolbar::IDD));
        m_engine->Clear();
        // The defaults supply the groups that are picked by index below, so they are loaded after
        // the clearing and before any group is chosen.
        m_engine->SetDefaults();
        m_engine->GetGroups().SetCurrentGroup(0);
        m_engine->GetActiveGroup()->SetCurrentIndex(2);
        StartBar();
        Render("group_code_bar_" + size + ".png");

        m_engine->GetGroups().SetCurrentGroup(2);   // "Structures", a panel group
        // Starting again applies the panel group's one-row form first, so the map rectangle read
        // below is the one left beside the smaller bar.
        StartBar();
        CGroupCodePanel panel(m_frame);
        panel.Open();
        CRect map;
        m_map->GetWindowRect(&map);
        m_frame->ScreenToClient(&map);
        panel.MoveWindow(&map, TRUE);
        panel.Relayout();
        Render("group_code_panel_" + size + ".png");
    }
}

// The same bar in a project with figures.
class GroupCodeFiguresTest : public vl::test::TopoProjectTest {
protected:
    void SetUp() override
    {
        TopoProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        m_engine = m_app.GetGroupCodeEngine();
        // The bar and the project must share one engine, or figures handed back for a shot would
        // not reach the codes these tests inspect.
        ASSERT_EQ(m_engine, m_doc->GetGroupCodeEngine());
        m_engine->Clear();
        m_engine->GetGroups().AddGroup(L"Kerb", &m_group, nullptr, nullptr);
        m_group->AddItem(L"EP", 1, nullptr, nullptr);
        m_group->AddItem(L"TREE", 0, nullptr, nullptr);
        m_group->SetCodePattern(0);
        m_engine->m_Active = 1;
        ASSERT_TRUE(m_codes.CreateBar(m_frame, CGroupCodeToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CGroupCodeToolbar::IDD));
    }
    void TearDown() override
    {
        // The bar is a plain member and outlives TearDown, so its window is destroyed explicitly
        // while the frame still exists.
        m_codes.DestroyWindow();
        TopoProjectTest::TearDown();
    }
    // A shot stored as the storing code does it: the point, the figure by
    // the line toggle the bar set, the figure handed back.
    int Shot(const wchar_t* id, double north)
    {
        const Pnt p(id, north, 10.0, 0.0);
        // The toggle is read once, so the stored point and its figure use the same line state.
        const int line = m_app.GetLineToggle();
        EXPECT_EQ(m_app.GetPnts()->StorePoint(p, 0, 1, 6, -1, 0, 1, 0, line, 1, 0, L""), 1);
        // A toggle of 0 means no line: the shot joins no figure, and 0 is what gets handed back
        // and returned.
        const int figure = line ? AddShotToFigure(p, line) : 0;
        GroupCodePointStored(figure);
        m_codes.UpdateButtons();
        return figure;
    }
    CGroupCodeEngine* m_engine = nullptr;
    CGroupCodeGroup* m_group = nullptr;
    CGroupCodeToolbar m_codes;
};

TEST_F(GroupCodeFiguresTest, CodeStartsItsFigureAndKeepsIt)
{
    Figures()->SetCurrentFigure(0);
    m_codes.Start();
    EXPECT_EQ(Figures()->GetCurrentFigure(), nullptr);   // EP has no figure yet
    EXPECT_EQ(m_app.GetLineToggle(), 2332);
    const int first = Shot(L"101", 0.0);
    ASSERT_NE(first, 0);
    EXPECT_EQ(m_group->GetItem(0)->GetFigure(), first);
    EXPECT_EQ(Figures()->GetCurrentFigure()->number, first);
    EXPECT_EQ(Shot(L"102", 5.0), first);   // the same code continues it
    EXPECT_EQ(Figures()->FindFigure(first)->Count(), 2);

    // TREE has no line: its point joins no figure, and EP keeps its figure.
    m_codes.ChooseCode(1);
    EXPECT_EQ(m_app.GetLineToggle(), 0);
    EXPECT_EQ(Shot(L"103", 9.0), 0);
    // The 0 handed back for the TREE shot must not overwrite the figure remembered by EP.
    EXPECT_EQ(m_group->GetItem(0)->GetFigure(), first);
    m_codes.Stop();
    EXPECT_EQ(m_app.GetLineToggle(), 0);
}

// A code remembers its figure by number and checks it when its label is built. GetLineLabel
// therefore both writes the text and drops a figure that can no longer be continued, so it has to
// be called before GetFigure is checked.
TEST_F(GroupCodeFiguresTest, ClosedOrDeletedFigureIsDroppedAtTheNextCaption)
{
    // Despite its name the figure is still open here; the first label must show its name, and only
    // CloseFigure below makes the code drop it.
    FigInfo* closed = Build({{Pnt(L"1", 0, 0, 0), CFigures::CMD_STRAIGHT},
                             {Pnt(L"2", 0, 10, 0), CFigures::CMD_STRAIGHT},
                             {Pnt(L"3", 10, 10, 0), CFigures::CMD_STRAIGHT}});
    ASSERT_NE(closed, nullptr);
    CGroupCodeItem* ep = m_group->GetItem(0);
    ASSERT_EQ(ep->AssignFigure(m_group, closed->number, nullptr), 1);
    CString label;
    ep->GetLineLabel(label, 0);
    EXPECT_EQ(label, CFigures::GetFigureDisplayName(closed));
    Figures()->CloseFigure(closed);
    ep->GetLineLabel(label, 0);
    EXPECT_EQ(ep->GetFigure(), 0);
    EXPECT_EQ(label, CString(CLoadStr(IDS_GC_NEW_FIGURE)));

    Figures()->SetCurrentFigure(0);
    FigInfo* gone = Build({{Pnt(L"4", 20, 0, 0), CFigures::CMD_STRAIGHT}, {Pnt(L"5", 20, 10, 0), CFigures::CMD_STRAIGHT}});
    CGroupCodeItem* tree = m_group->GetItem(1);
    ASSERT_EQ(tree->AssignFigure(m_group, gone->number, nullptr), 1);
    // TREE was added without a line; taking on a straight figure turns its toggle from 0 to 1.
    EXPECT_EQ(tree->GetLineToggle(), 1);
    // The pointer is not used after this; the code is left with only the number of a figure that
    // is gone.
    Figures()->DeleteFigure(gone, 1);
    tree->GetLineLabel(label, 0);
    EXPECT_EQ(tree->GetFigure(), 0);
    EXPECT_EQ(label, CString(CLoadStr(IDS_GC_NEW_FIGURE)));
}

} // namespace
