// The line editor on the first straight of the road fixture's alignment
// (5000 N 1000 E, 100 m due north from station 1000): each row's edit
// against the analytic geometry, Cancel restoring the element exactly, a
// turn too small to count, a straight without a start station, and the
// alignment editor reached from the road list re-attaching the curve after
// an edit; both dialogs at both screen shapes.
#include "AlignEditor.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LineEditor.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "UiTestHooks.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr double kEditorPi = 3.14159265358979323846;

// Records what the editor hands back.
class LineEditedRecord : public CLineEditorParent {
public:
    void OnLineEdited(LineVL* line, double change, int changed) override
    {
        m_Line = line;
        m_Change = change;
        m_Changed = changed;
        ++m_Calls;
    }
    CKWDialog* GetDialog() override { return nullptr; }
    LineVL* m_Line = nullptr;
    double m_Change = -1.0;
    int m_Changed = -1;
    int m_Calls = 0;
};

class LineEditorTest : public PointsFrameTest {
protected:
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        const std::string from = vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml";
        std::filesystem::copy_file(from, vl::test::HostPath(L"\\VL Projects\\road.xml"),
                                   std::filesystem::copy_options::overwrite_existing);
        LandXML reader;
        Units units;
        CString error, warnings;
        ASSERT_TRUE(reader.Load(L"\\VL Projects\\road.xml", m_doc->GetLXDoc(), &units, &error, &warnings))
            << CStringA(error).GetString();
        Alignments* set = m_doc->GetLXDoc()->GetAlignments()->GetMap().Find(L"Roads");
        ASSERT_NE(set, nullptr);
        m_alignment = set->GetAlignmentCollection()->GetMap().Find(L"CL 1");
        ASSERT_NE(m_alignment, nullptr);
        m_line = dynamic_cast<LineVL*>(m_alignment->GetGeometry()->GeomList().front());
        ASSERT_NE(m_line, nullptr);
        m_editor = std::make_unique<CLineEditor>();
        m_editor->ShowModeless(1);
        m_editor->SetLine(m_line, m_alignment, &m_record);
    }
    void TearDown() override
    {
        m_editor.reset();
        PointsFrameTest::TearDown();
    }
    Pnt End() const
    {
        Pnt p;
        m_line->getEnd()->GetPnt(p, m_line);
        return p;
    }
    AlignmentVL* m_alignment = nullptr;
    LineVL* m_line = nullptr;
    std::unique_ptr<CLineEditor> m_editor;
    LineEditedRecord m_record;
};

TEST_F(LineEditorTest, EachRowsEditAgainstTheGeometry)
{
    Open();
    if (HasFatalFailure())
        return;
    double parsed = 0;
    CString reason;
    ASSERT_TRUE(m_alignment->ParseStation(L"1160", &parsed, &reason));
    struct RowCase {
        int row;
        const wchar_t* text;
        double north, east, length, dir;
    };
    const double r30 = 30.0 * kEditorPi / 180.0;
    const RowCase cases[] = {
        {CLineEditor::ROW_DIRECTION, L"30", 5000 + 100 * std::cos(r30), 1000 + 100 * std::sin(r30), 100, 30},
        {CLineEditor::ROW_LENGTH, L"150", 5150, 1000, 150, 0},
        {CLineEditor::ROW_END_NORTH, L"5060", 5060, 1000, 60, 0},
        {CLineEditor::ROW_END_EAST, L"1080", 5100, 1080, std::hypot(100.0, 80.0),
         std::atan2(80.0, 100.0) * 180.0 / kEditorPi},
        {CLineEditor::ROW_END_STATION, L"1160", 5000 + (parsed - 1000), 1000, parsed - 1000, 0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.row);
        m_editor->ShowModeless(1);
        m_editor->SetLine(m_line, m_alignment, &m_record);
        m_editor->ApplyEdit(c.row, c.text);
        EXPECT_NEAR(End().y, c.north, 1e-4);
        EXPECT_NEAR(End().x, c.east, 1e-4);
        EXPECT_NEAR(m_line->getLength(), c.length, 1e-4);
        EXPECT_NEAR(std::remainder(m_line->getDir() - c.dir, 360.0), 0.0, 1e-7);
        // Cancel restores the element exactly and reports no change.
        m_editor->Leave(0);
        EXPECT_EQ(m_record.m_Changed, 0);
        EXPECT_EQ(m_record.m_Change, 0.0);
        EXPECT_EQ(End().y, 5100.0);
        EXPECT_EQ(End().x, 1000.0);
        EXPECT_EQ(m_line->getLength(), 100.0);
        EXPECT_EQ(m_line->getDir(), 0.0);
    }
    // An empty or unreadable entry changes nothing.
    m_editor->ShowModeless(1);
    m_editor->SetLine(m_line, m_alignment, &m_record);
    m_editor->ApplyEdit(CLineEditor::ROW_LENGTH, L"");
    EXPECT_EQ(m_line->getLength(), 100.0);
    m_editor->Leave(1);
    EXPECT_EQ(m_record.m_Changed, 0);
}

TEST_F(LineEditorTest, ATurnBelowTheToleranceIsNoChange)
{
    Open();
    if (HasFatalFailure())
        return;
    // The element turned by 5e-7 degrees (less than any typed direction
    // reads): no change.
    m_line->setDir(0.0000005);
    m_editor->Leave(1);
    EXPECT_EQ(m_record.m_Changed, 0);
    EXPECT_EQ(m_record.m_Change, 0.0);
    m_editor->ShowModeless(1);
    m_editor->SetLine(m_line, m_alignment, &m_record);
    m_editor->ApplyEdit(CLineEditor::ROW_DIRECTION, L"2");
    m_editor->Leave(1);
    EXPECT_EQ(m_record.m_Changed, 1);
    EXPECT_NEAR(m_record.m_Change, 2.0 - 0.0000005, 1e-9);
}

// By taps: the length cell tapped, 150 typed and Enter; then the end point's
// row label tapped, the editor gives way to the map, and a tap on point 77
// (60 m east, 80 m north of the start) makes it the end: 100 m long, turned
// to 36.87 degrees, the row naming 77, the editor back.
TEST_F(LineEditorTest, EndPointPickedOnTheMapAndCellsEditedInPlace)
{
    Open();
    if (HasFatalFailure())
        return;
    Pnt far(L"77", 1060.0, 5080.0, 100.0);
    ASSERT_EQ(m_app.GetPnts()->StorePoint(far, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    m_app.GetNDCView()->FitCamera(2);
    vl::ui::test::ProcessEvents();
    CGridCtrl& grid = m_editor->GetGrid();
    const auto tapCell = [&](int row, int column) {
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, column, &cell));
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
    };

    ASSERT_NO_FATAL_FAILURE(tapCell(CLineEditor::ROW_LENGTH, 1));
    CWnd* edit = CWnd::GetFocus();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit, &grid) << "no cell editor opened on the length";
    // The shown length taken out key by key, then the new one typed.
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_FALSE(shown.IsEmpty());
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_END));
    for (int i = 0; i < shown.GetLength(); ++i)
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
    ASSERT_TRUE(vl::ui::test::KeyboardType(L"150"));
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
    EXPECT_NEAR(m_line->getLength(), 150.0, 1e-9);
    EXPECT_NEAR(End().y, 5150.0, 1e-4);
    EXPECT_NEAR(End().x, 1000.0, 1e-4);

    ASSERT_NO_FATAL_FAILURE(tapCell(CLineEditor::ROW_END_POINT, 0));
    EXPECT_FALSE(m_editor->IsWindowVisible()) << "the editor stays over the map while picking";
    double x = 0, y = 0;
    m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(1060.0, 5080.0, 0.0), x, y);
    vl::ui::test::Tap(m_frame->GetVeltranoView(), CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(m_editor->IsWindowVisible());
    EXPECT_EQ(m_editor->GetRowText(CLineEditor::ROW_END_POINT), CString(L"77"));
    EXPECT_NEAR(End().y, 5080.0, 1e-4);
    EXPECT_NEAR(End().x, 1060.0, 1e-4);
    EXPECT_NEAR(m_line->getLength(), 100.0, 1e-4);
    EXPECT_NEAR(m_line->getDir(), std::atan2(60.0, 80.0) * 180.0 / kEditorPi, 1e-7);
    // The pick is over: a further map tap changes nothing.
    vl::ui::test::Tap(m_frame->GetVeltranoView(), CPoint(5, 5));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_editor->GetRowText(CLineEditor::ROW_END_POINT), CString(L"77"));
    m_editor->Leave(1);
    EXPECT_EQ(m_record.m_Changed, 1);
}

TEST_F(LineEditorTest, NoStartStationShowsEmptyStations)
{
    Open();
    if (HasFatalFailure())
        return;
    m_line->resetValue_StaStart();
    m_editor->SetLine(m_line, m_alignment, &m_record);
    EXPECT_TRUE(m_editor->GetRowText(CLineEditor::ROW_START_STATION).IsEmpty());
    EXPECT_TRUE(m_editor->GetRowText(CLineEditor::ROW_END_STATION).IsEmpty());
    EXPECT_FALSE(m_editor->GetRowText(CLineEditor::ROW_LENGTH).IsEmpty());
}

// The alignment editor lists the three elements; the first straight
// tapped and Edit open the line editor; turning it by 10 degrees and
// OK re-attaches the curve at the straight's new end, turned with it.
TEST_F(LineEditorTest, TheAlignmentEditorReattachesTheFollowingElements)
{
    Open();
    if (HasFatalFailure())
        return;
    m_editor.reset();
    m_doc->SetActiveAlignment(m_alignment);
    GetAlignEditor()->ShowModeless(1);
    GetAlignEditor()->EditAlignment(m_alignment, nullptr);
    vl::ui::test::ProcessEvents();
    CAlignEditor* list = GetAlignEditor();
    ASSERT_TRUE(list->IsWindowVisible());
    // A header row, the three elements and the station equation.
    ASSERT_EQ(list->GetGrid().GetRowCount(), 5);
    CRect rc;
    ASSERT_TRUE(list->GetGrid().GetCellRect(1, 0, &rc));
    vl::ui::test::Tap(&list->GetGrid(), rc.CenterPoint());
    vl::ui::test::ProcessEvents();
    TapAsPerson(list->GetButton(CAlignEditor::IDC_EDIT));
    CLineEditor* editor = list->GetLineEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindowVisible());
    EXPECT_FALSE(list->IsWindowVisible());
    auto* curve = dynamic_cast<Curve*>(m_alignment->GetGeometry()->GeomList()[1]);
    ASSERT_NE(curve, nullptr);
    editor->ApplyEdit(CLineEditor::ROW_DIRECTION, L"10");
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_TRUE(list->IsWindowVisible());
    const double r10 = 10.0 * kEditorPi / 180.0;
    Pnt start;
    ASSERT_TRUE(curve->getStart()->GetPnt(start, curve));
    EXPECT_NEAR(start.y, 5000 + 100 * std::cos(r10), 1e-4);
    EXPECT_NEAR(start.x, 1000 + 100 * std::sin(r10), 1e-4);
    // The curve's centre turned with it: 200 m to the right of its start.
    Pnt centre;
    ASSERT_TRUE(curve->getCenter()->GetPnt(centre, curve));
    EXPECT_NEAR(centre.y, start.y + 200 * std::cos(r10 + kEditorPi / 2), 1e-4);
    EXPECT_NEAR(centre.x, start.x + 200 * std::sin(r10 + kEditorPi / 2), 1e-4);
    list->HideModeless();
}


TEST_F(LineEditorTest, RendersInPortrait)
{
    Open(480, 640);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor.get(), ShotPath("line_editor_480x640.png")));
}

TEST_F(LineEditorTest, RendersInLandscape)
{
    Open(640, 480);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor.get(), ShotPath("line_editor_640x480.png")));
    m_editor.reset();
    m_doc->SetActiveAlignment(m_alignment);
    GetAlignEditor()->ShowModeless(1);
    GetAlignEditor()->EditAlignment(m_alignment, nullptr);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(GetAlignEditor(), ShotPath("align_editor_640x480.png")));
    GetAlignEditor()->HideModeless();
}

} // namespace
