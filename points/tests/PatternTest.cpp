// Point patterns: the ".pattern" file (first line skipped, separators, round
// trip, whole-or-nothing saves), placing points by rotation, storing a
// pattern under successive ids, and the pattern bar on the map.
#include "PointBarsTestSupport.h"

#include "PatternDlg.h"
#include "PatternToolbar.h"

#include <gtest/gtest.h>

namespace {

using pointstest::PointBarsTest;

// The fixture adds two spellings of one file: Host gives the path the test itself uses to write
// and read files, Device the path handed to the code under test. Both append the name straight to
// kFolder, so a file made through one is found through the other.
class PatternTest : public PointBarsTest {
protected:
    std::string Host(const wchar_t* name) { return vl::test::HostPath(std::wstring(kFolder) + name); }
    CString Device(const wchar_t* name) { return CString(kFolder) + name; }
    // Each call reuses t.pattern, so a case sees only the text it has just written.
    PatternPoints ReadText(const std::string& text)
    {
        vl::test::WriteHostFile(Host(L"t.pattern"), text);
        return CPatternFile::Read(Device(L"t.pattern"));
    }
};

TEST_F(PatternTest, ReadingSkipsTheFirstLineAndLinesWithoutTwoNumbers)
{
    struct Case {
        const char* text;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        {"Point pattern version=1\n12.5,3\n", {{12.5, 3}}},
        // The first line is skipped whatever it holds.
        {"1,2\n3,4\n", {{3, 4}}},
        // Blanks, a comma and a blank, and trailing words all separate.
        {"h\n12.5 3\n12.5, 3 corner\r\n-1.25,-2\n", {{12.5, 3}, {12.5, 3}, {-1.25, -2}}},
        // One number, a semicolon, or words are skipped.
        {"h\n7\n3;4\nnorth,east\n5,6\n", {{5, 6}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const PatternPoints read = ReadText(c.text);
        // The sizes must match before the loop runs, because it indexes both lists by the count
        // read; a mismatch ends the test here.
        ASSERT_EQ(read.size(), c.points.size()) << c.text;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_DOUBLE_EQ(read[i].x, c.points[i].first) << c.text;
            EXPECT_DOUBLE_EQ(read[i].y, c.points[i].second) << c.text;
            EXPECT_TRUE(read[i].IsComplete());
        }
    }
    // An empty path and a missing file both give an empty list, just as an empty file does, so the
    // result alone does not tell a failed read from an empty pattern.
    EXPECT_TRUE(CPatternFile::Read(L"").empty());
    EXPECT_TRUE(CPatternFile::Read(Device(L"missing.pattern")).empty());
}

TEST_F(PatternTest, WrittenFileReadsBackAndLeavesIncompletePointsOut)
{
    // After x and y come two flags telling which of them is set. The middle point has x but no y,
    // so three points go in and two lines come out.
    PatternPoints points = {{3, 4, 1, 1}, {7, 0, 1, 0}, {-2.5, 10.125, 1, 1}};
    ASSERT_TRUE(CPatternFile::Write(Device(L"a.pattern"), points));
    // The exact text matters: three decimals, a comma without a blank, and a line feed after each
    // line, the last included. The values fit in three decimals, so they read back without
    // rounding.
    EXPECT_EQ(vl::test::ReadHostFile(Host(L"a.pattern")), "Point pattern version=1\n3.000,4.000\n-2.500,10.125\n");
    const PatternPoints read = CPatternFile::Read(Device(L"a.pattern"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_DOUBLE_EQ(read[0].x, 3);
    EXPECT_DOUBLE_EQ(read[0].y, 4);
    EXPECT_DOUBLE_EQ(read[1].x, -2.5);
    EXPECT_DOUBLE_EQ(read[1].y, 10.125);
    // An empty pattern still saves, as the header line alone, which Read skips.
    ASSERT_TRUE(CPatternFile::Write(Device(L"empty.pattern"), {}));
    EXPECT_EQ(vl::test::ReadHostFile(Host(L"empty.pattern")), "Point pattern version=1\n");
}

TEST_F(PatternTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    vl::test::WriteHostFile(Host(L"keep.pattern"), "Point pattern version=1\n1.000,2.000\n");
    // A folder in place of the file: the new text cannot replace it.
    std::filesystem::create_directories(Host(L"dir.pattern"));
    CString error;
    // Three ways to fail follow: the target is a folder, its parent folder does not exist, and the
    // path is empty. The error text is an optional argument, asked for only here.
    EXPECT_FALSE(CPatternFile::Write(Device(L"dir.pattern"), {{3, 4, 1, 1}}, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(CPatternFile::Write(Device(L"no folder\\x.pattern"), {{3, 4, 1, 1}}));
    EXPECT_FALSE(CPatternFile::Write(L"", {{3, 4, 1, 1}}));
    EXPECT_EQ(vl::test::ReadHostFile(Host(L"keep.pattern")), "Point pattern version=1\n1.000,2.000\n");
    // No temporary file is left beside the target.
    int files = 0;
    // Host with an empty name is the test folder itself; each entry whose name contains ".tmp"
    // adds one to the count.
    for (const auto& entry : std::filesystem::directory_iterator(Host(L"")))
        files += entry.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(files, 0);
}

TEST_F(PatternTest, RotationTurnsThePatternCounterClockwise)
{
    struct Case {
        PatternPoint point;
        double rotation, north, east;
    };
    const Case cases[] = {
        {{10, 0, 1, 1}, 0, 1010, 500},   // X runs north at rotation 0
        {{0, 10, 1, 1}, 0, 1000, 510},   // Y runs east
        {{10, 0, 1, 1}, 90, 1000, 490},  // 10 west at 90
        {{0, 10, 1, 1}, 90, 1010, 500},  // 10 north at 90
        {{3, 4, 1, 1}, 180, 997, 496},
    };
    for (const Case& c : cases) {
        double n = 0, e = 0;
        // The base is northing 1000, easting 500. The expected values follow north = 1000 + x cos
        // r + y sin r and east = 500 - x sin r + y cos r: for (3, 4) at 180 that is 1000 - 3 = 997
        // and 500 - 4 = 496. The tolerance absorbs the rounding of sine and cosine.
        CPatternFile::Place(1000, 500, c.point, c.rotation, &n, &e);
        EXPECT_NEAR(n, c.north, 1e-9) << c.rotation;
        EXPECT_NEAR(e, c.east, 1e-9) << c.rotation;
    }
}

TEST_F(PatternTest, StoringGivesSuccessiveIdsAndTheBaseElevation)
{
    // Store takes the easting before the northing, so B lies at northing 1000, easting 500, with
    // elevation 42.5 for the pattern points to inherit.
    ASSERT_EQ(Store(L"B", 500, 1000, 42.5), 1);
    ASSERT_EQ(Store(L"101", 1, 1, 1), 1);
    CPatternToolbar bar;
    vl::test::WriteHostFile(Host(L"p.pattern"), "Point pattern version=1\n10,0\n0,10\n5,5\n");
    bar.LoadPattern(Device(L"p.pattern"));
    // A loaded pattern is not enough to store; a base point must be resolved too.
    EXPECT_FALSE(bar.CanStore());
    ASSERT_TRUE(bar.SetBasePointName(L"B", 0));
    bar.SetRotation(90);
    ASSERT_TRUE(bar.CanStore());
    TraverseCtrlBase& traverse = *m_app.GetTraverseCtrlBase();
    // This id goes to the first pattern point, and storing moves it on from there.
    traverse.SetPointId(L"100", 0, 1);
    // 101 is stored already: the next id steps over it, nothing is overwritten.
    EXPECT_EQ(bar.StorePattern(m_store, traverse), 3);
    ASSERT_NE(P(L"100"), nullptr);
    EXPECT_NEAR(P(L"100")->getNorthing(), 1000, 1e-6);
    EXPECT_NEAR(P(L"100")->getEasting(), 490, 1e-6);
    EXPECT_DOUBLE_EQ(P(L"100")->getElevation(), 42.5);
    EXPECT_EQ(P(L"100")->getDesc(), CString(L"Pattern point"));
    // Still 1 and not the base's 42.5, which shows that the existing point was left alone.
    EXPECT_DOUBLE_EQ(P(L"101")->getElevation(), 1);
    ASSERT_NE(P(L"102"), nullptr);
    // The second pattern point, (0, 10), turned by 90 runs north: 1000 + 10 = 1010, with the
    // easting still 500. The third, (5, 5), lands at 1005, 495.
    EXPECT_NEAR(P(L"102")->getNorthing(), 1010, 1e-6);
    EXPECT_NEAR(P(L"102")->getEasting(), 500, 1e-6);
    ASSERT_NE(P(L"103"), nullptr);
    EXPECT_NEAR(P(L"103")->getNorthing(), 1005, 1e-6);
    EXPECT_NEAR(P(L"103")->getEasting(), 495, 1e-6);
    EXPECT_EQ(traverse.GetPointId(), CString(L"104"));
    // An unknown base name empties the base point.
    EXPECT_FALSE(bar.SetBasePointName(L"nope", 0));
    EXPECT_TRUE(bar.GetBasePointName().IsEmpty());
    EXPECT_FALSE(bar.CanStore());
}

TEST_F(PatternTest, BarOnTheMapAtBothSizesAndDrivenByTaps)
{
    ASSERT_EQ(Store(L"B", 500, 1000, 42.5), 1);
    vl::test::WriteHostFile(Host(L"p.pattern"), "Point pattern version=1\n10,0\n0,10\n");
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        CFrameWnd* host = MakeHost(size.first, size.second);
        ASSERT_NE(host, nullptr);
        CPatternToolbar bar;
        ASSERT_TRUE(bar.CreateBar(host, CPatternToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, CPatternToolbar::IDD));
        bar.ShowPattern(Device(L"p.pattern"));
        EXPECT_FALSE(bar.GetDlgItem(CPatternToolbar::IDC_STORE)->IsWindowEnabled());
        // Typing the base point and leaving the box resolves it.
        bar.GetDlgItem(CPatternToolbar::IDC_BASE)->SetWindowText(L"B");
        // Setting the text from code does not move the focus, so the notification the edit box
        // would send on losing it is sent by hand.
        bar.SendMessage(WM_COMMAND, MAKELONG(CPatternToolbar::IDC_BASE, EN_KILLFOCUS), 0);
        ASSERT_EQ(bar.GetBasePoint(), P(L"B"));
        EXPECT_TRUE(bar.GetDlgItem(CPatternToolbar::IDC_STORE)->IsWindowEnabled());
        const std::string name = "PatternToolbar_" + std::to_string(size.first) + "x" + std::to_string(size.second);
        // Render also runs the layout, so it has to come before the control rectangles are
        // measured.
        Render(bar, name + ".png");
        // The controls lie inside the bar, side by side.
        const CRect base = ControlRectOf(bar, CPatternToolbar::IDC_BASE);
        const CRect store = ControlRectOf(bar, CPatternToolbar::IDC_STORE);
        const CRect close = ControlRectOf(bar, CKWToolbar::kCloseCommand);
        EXPECT_GT(base.Width(), 40);
        EXPECT_GT(store.top, base.top);
        // The added 1 lets the two rectangles touch, since a right edge is exclusive, but not
        // overlap.
        EXPECT_LT(store.right, close.left + 1);
        // The taps run in one pass only, so ids 200 and 201 are still free when Store is tapped.
        if (size.first == 480) {
            m_app.GetTraverseCtrlBase()->SetPointId(L"200", 0, 1);
            TapControl(&bar, CPatternToolbar::IDC_STORE);
            EXPECT_EQ(bar.GetLastCommand(), static_cast<UINT>(CPatternToolbar::IDC_STORE));
            ASSERT_NE(P(L"200"), nullptr);
            ASSERT_NE(P(L"201"), nullptr);
            // No rotation was set on this bar, so the point (0, 10) goes 10 east of the base: 500
            // + 10 = 510.
            EXPECT_NEAR(P(L"201")->getEasting(), 510, 1e-6);
            // Edit opens the pattern editor on the bar's file; the bar keeps
            // its own copy of the pattern.
            ASSERT_TRUE(bar.GetDlgItem(CPatternToolbar::IDC_EDIT)->IsWindowEnabled());
            TapControl(&bar, CPatternToolbar::IDC_EDIT);
            CPatternDlg* editor = bar.GetEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->IsWindowVisible());
            EXPECT_EQ(editor->GetPath(), Device(L"p.pattern"));
            ASSERT_EQ(editor->GetPoints().size(), 2u);
            // Row 3 is the one after the two loaded points; the point counts as the third once
            // both its columns are filled.
            editor->EndCellEdit(3, 0, L"1");
            editor->EndCellEdit(3, 1, L"1");
            EXPECT_EQ(editor->GetPoints().size(), 3u);
            EXPECT_EQ(bar.GetPoints().size(), 2u);
        }
        // The bar's window goes before the next MakeHost destroys the frame it was created on.
        bar.DestroyWindow();
    }
}

} // namespace
