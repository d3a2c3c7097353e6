// The alignment element editor on the road fixture's alignment (a line
// 5000 N 1000 E due north 100 m from station 1000, a curve of radius 200 to
// the right, a line east; an equation at 1050 back 1050 ahead 1100), driven
// by taps as the road settings open it: the list, adding after the selected
// element and at the start of an empty alignment, the three elements of a
// spiral-curve-spiral group, deleting and re-chaining, elements left without
// length, and OK and Cancel towards the owner; both screen shapes.
#include "AlignEditor.h"
#include "CurveEditor.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LineEditor.h"
#include "Menu.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "SCSEditor.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr double kAlignEdPi = 3.14159265358979323846;

// Records what the editor tells its owner when it closes.
class AlignEdOwnerRecord : public CAlignEditorOwner {
public:
    void OnAlignEditorClosed(int changed) override
    {
        m_Changed = changed;
        ++m_Calls;
    }
    int m_Changed = -1;
    int m_Calls = 0;
};

// An element's start and end as values.
Pnt AlignEdStart(CoordGeomType* e)
{
    Pnt p;
    EXPECT_TRUE(e->getStart() && e->getStart()->GetPnt(p, e));
    return p;
}
Pnt AlignEdEnd(CoordGeomType* e)
{
    Pnt p;
    EXPECT_TRUE(e->getEnd() && e->getEnd()->GetPnt(p, e));
    return p;
}

class AlignEditorTest : public PointsFrameTest {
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
        m_set = m_doc->GetLXDoc()->GetAlignments()->GetMap().Find(L"Roads");
        ASSERT_NE(m_set, nullptr);
        m_road = m_set->GetAlignmentCollection()->GetMap().Find(L"CL 1");
        ASSERT_NE(m_road, nullptr);
        Edit(m_road);
    }
    // Opens the editor on an alignment as the road settings do.
    void Edit(AlignmentVL* road)
    {
        m_editor = GetAlignEditor();
        m_editor->ShowModeless(1);
        m_editor->EditAlignment(road, &m_owner);
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(m_editor->IsWindowVisible());
    }
    std::vector<CoordGeomType*>& Elements() { return m_editor->GetGeometry()->GeomList(); }
    // The editor at w x h; Add, Curve after the first element opens the
    // curve editor, checked and closed by ExpectAddedCurveEditor.
    void AddCurve(int w, int h);
    void TapRow(int gridRow, bool twice = false)
    {
        CRect rc;
        ASSERT_TRUE(m_editor->GetGrid().GetCellRect(gridRow, 0, &rc));
        vl::ui::test::Tap(&m_editor->GetGrid(), rc.CenterPoint(), twice);
        vl::ui::test::ProcessEvents();
    }
    // The Add button, and the menu entry of the command tapped.
    void TapAdd(UINT command)
    {
        vl::ui::test::AnswerNextPopupMenu(command);
        TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_ADD));
    }
    // The line editor that a new or tapped line opened: the length typed,
    // then OK (keep 1) or Cancel.
    void FinishLine(const wchar_t* length, int keep)
    {
        CLineEditor* line = m_editor->GetLineEditor();
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->IsWindowVisible());
        EXPECT_FALSE(m_editor->IsWindowVisible());
        if (length)
            line->ApplyEdit(CLineEditor::ROW_LENGTH, length);
        TapAsPerson(line->GetDlgItem(keep ? CKWDialog::IDC_FIRST_BUTTON : CKWDialog::IDC_SECOND_BUTTON));
        EXPECT_TRUE(m_editor->IsWindowVisible());
    }
    CString Cell(int row, int col) { return m_editor->GetGrid().GetItemText(row, col); }

    Alignments* m_set = nullptr;
    AlignmentVL* m_road = nullptr;
    CAlignEditor* m_editor = nullptr;
    AlignEdOwnerRecord m_owner;
};

TEST_F(AlignEditorTest, ListsElementsAndEquationsInStationOrder)
{
    Open();
    if (HasFatalFailure())
        return;
    CGridCtrl& grid = m_editor->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(Cell(0, 0), CString(L"Element"));
    EXPECT_EQ(Cell(0, 1), CString(L"Length"));
    const wchar_t* types[] = {L"Line", L"Equation", L"Curve", L"Line"};
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(Cell(r, 0), CString(types[r - 1])) << r;
    // Lengths with four decimals of the stored value; end stations shown
    // through the equation (internal 1100 is 1150 ahead).
    EXPECT_EQ(Cell(1, 1), CString(L"100.0000"));
    EXPECT_EQ(Cell(3, 1), CString(L"314.1593"));
    DistanceFormat station;
    station.station = 1;
    CSurveyUtility* util = m_app.GetUtil();
    EXPECT_EQ(Cell(1, 2), util->FormatDistance(1150.0, station));
    EXPECT_EQ(Cell(2, 1), CString(L"Back ") + util->FormatDistance(1050.0, station));
    EXPECT_EQ(Cell(2, 2), CString(L"Ahead ") + util->FormatDistance(1100.0, station));
    // Nothing selected: Edit and Delete wait for a row; a tap selects.
    EXPECT_FALSE(m_editor->GetButton(CAlignEditor::IDC_EDIT)->IsWindowEnabled());
    EXPECT_FALSE(m_editor->GetButton(CAlignEditor::IDC_DELETE)->IsWindowEnabled());
    TapRow(3);
    EXPECT_EQ(m_editor->GetSelected(), Elements()[1]);
    EXPECT_EQ(m_editor->GetSelectedRow(), 2);
    EXPECT_TRUE(m_editor->GetButton(CAlignEditor::IDC_EDIT)->IsWindowEnabled());
    EXPECT_TRUE(m_editor->GetButton(CAlignEditor::IDC_DELETE)->IsWindowEnabled());
    // Edit opens the curve's editor; its Cancel and the equation editor's
    // Cancel leave the curve and the equations as they are.
    const double curveLength = Elements()[1]->getLength();
    const Pnt curveEnd = AlignEdEnd(Elements()[1]);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_EDIT));
    ASSERT_TRUE(m_editor->GetCurveEditor()->IsWindowVisible());
    EXPECT_FALSE(m_editor->IsWindowVisible());
    TapAsPerson(m_editor->GetCurveEditor()->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_TRUE(m_editor->IsWindowVisible());
    ASSERT_EQ(Elements().size(), 3u);
    EXPECT_EQ(Elements()[1]->getLength(), curveLength);
    EXPECT_EQ(AlignEdEnd(Elements()[1]).x, curveEnd.x);
    EXPECT_EQ(AlignEdEnd(Elements()[1]).y, curveEnd.y);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_SECOND_BUTTON);
    TapAdd(CAlignEditor::ID_ADD_EQUATION);
    EXPECT_EQ(m_road->staequation()->GetCount(), 1);
    EXPECT_EQ(m_editor->GetGrid().GetRowCount(), 5);
    m_editor->HideModeless();
}

// The first element of an empty alignment starts at its start point and
// station, heading north; a line left without length (its editor
// cancelled) is removed again; the road typed in gives the points of a
// plain line computation.
TEST_F(AlignEditorTest, FirstElementStartsTheAlignmentAndAnEmptyOneGoes)
{
    Open();
    if (HasFatalFailure())
        return;
    m_editor->HideModeless();
    auto* road = new AlignmentVL;
    road->InitNew(m_set, L"New road");
    road->setStart(new PointType(2000.0, 7000.0, 0.0));
    road->setStaStart(500.0);
    Edit(road);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(m_editor->GetGrid().GetRowCount(), 1);
    // The empty list says how to fill it.
    EXPECT_TRUE(m_editor->GetGrid().IsEmptyHintShown());
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor, ShotPath("align_editor_empty_480x640.png")));
    TapAdd(CAlignEditor::ID_ADD_LINE);
    ASSERT_EQ(Elements().size(), 1u);
    auto* line = dynamic_cast<LineVL*>(Elements()[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(AlignEdStart(line).x, 2000.0);
    EXPECT_EQ(AlignEdStart(line).y, 7000.0);
    EXPECT_EQ(line->getDir(), 0.0);
    EXPECT_EQ(line->getStaStart(), 500.0);
    FinishLine(nullptr, 0);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(m_editor->GetGrid().GetRowCount(), 1);
    EXPECT_EQ(m_editor->GetSelected(), nullptr);

    TapAdd(CAlignEditor::ID_ADD_LINE);
    FinishLine(L"50", 1);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_NEAR(AlignEdEnd(Elements()[0]).y, 7050.0, 1e-9);
    EXPECT_EQ(Cell(1, 1), CString(L"50.0000"));
    // A second line at 45 degrees: the typed road's points at a station and
    // offset equal the plain line computation.
    TapAdd(CAlignEditor::ID_ADD_LINE);
    ASSERT_EQ(Elements().size(), 2u);
    m_editor->GetLineEditor()->ApplyEdit(CLineEditor::ROW_DIRECTION, L"45");
    FinishLine(L"100", 1);
    ASSERT_EQ(Elements().size(), 2u);
    const double a = 45.0 * kAlignEdPi / 180.0;
    const struct {
        double station, offset;
    } at[] = {{520, 0}, {520, -3}, {610, 2}, {649.5, -1.25}};
    for (const auto& c : at) {
        SCOPED_TRACE(c.station);
        double e = 2000 + c.offset, n = 7000 + (c.station - 500);
        if (c.station > 550) {
            const double along = c.station - 550;
            e = 2000 + along * std::sin(a) + c.offset * std::cos(a);
            n = 7050 + along * std::cos(a) - c.offset * std::sin(a);
        }
        Pnt p;
        ASSERT_EQ(road->PointAtStation(p, c.station, c.offset, 1, 0), 1);
        EXPECT_NEAR(p.x, e, 0.0005);
        EXPECT_NEAR(p.y, n, 0.0005);
    }
    m_editor->HideModeless();
}

// With the curve selected a new line goes directly after it, starting at
// its end in its end direction; lengthening it moves the last line along.
TEST_F(AlignEditorTest, AddsAfterTheSelectedElementAndMovesTheRest)
{
    Open();
    if (HasFatalFailure())
        return;
    CoordGeomType* curve = Elements()[1];
    CoordGeomType* last = Elements()[2];
    TapRow(3);
    ASSERT_EQ(m_editor->GetSelected(), curve);
    TapAdd(CAlignEditor::ID_ADD_LINE);
    ASSERT_EQ(Elements().size(), 4u);
    auto* added = dynamic_cast<LineVL*>(Elements()[2]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Elements()[3], last);
    EXPECT_NEAR(AlignEdStart(added).y, 5300.0, 1e-6);
    EXPECT_NEAR(AlignEdStart(added).x, 1200.0, 1e-6);
    EXPECT_NEAR(added->getDir(), 90.0, 1e-9);
    EXPECT_NEAR(added->getStaStart(), 1100 + 100 * kAlignEdPi, 1e-6);
    FinishLine(L"30", 1);
    ASSERT_EQ(Elements().size(), 4u);
    EXPECT_NEAR(AlignEdStart(last).x, 1230.0, 1e-6);
    EXPECT_NEAR(AlignEdEnd(last).x, 1330.0, 1e-6);
    EXPECT_NEAR(AlignEdEnd(last).y, 5300.0, 1e-6);
    // With the last element selected a new one is appended.
    TapRow(5);
    ASSERT_EQ(m_editor->GetSelected(), last);
    TapAdd(CAlignEditor::ID_ADD_LINE);
    ASSERT_EQ(Elements().size(), 5u);
    EXPECT_NEAR(AlignEdStart(Elements()[4]).x, 1330.0, 1e-6);
    FinishLine(nullptr, 0);
    EXPECT_EQ(Elements().size(), 4u);
    m_editor->HideModeless();
}

// A spiral-curve-spiral group added after the first line lies in that
// order after it while its editor is open. Cancelled, the editor hands back
// the entry spiral, which goes for want of length; the new curve and exit
// spiral stay as they were added.
TEST_F(AlignEditorTest, SpiralCurveSpiralGoesAfterTheSelectedElementInOrder)
{
    Open();
    if (HasFatalFailure())
        return;
    const std::vector<CoordGeomType*> before = Elements();
    TapRow(1);
    TapAdd(CAlignEditor::ID_ADD_SCS);
    std::vector<CString> order;
    for (CoordGeomType* e : Elements())
        order.push_back(e->GetTypeStr());
    const std::vector<CString> expected = {L"Line", L"Spiral", L"Curve", L"Spiral", L"Curve", L"Line"};
    EXPECT_EQ(order, expected);
    ASSERT_NE(m_editor->GetSCSEditor(), nullptr);
    EXPECT_TRUE(m_editor->GetSCSEditor()->IsWindowVisible());
    EXPECT_FALSE(m_editor->IsWindowVisible());
    TapAsPerson(m_editor->GetSCSEditor()->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    order.clear();
    for (CoordGeomType* e : Elements())
        order.push_back(e->GetTypeStr());
    const std::vector<CString> kept = {L"Line", L"Curve", L"Spiral", L"Curve", L"Line"};
    EXPECT_EQ(order, kept);
    EXPECT_EQ(Elements().front(), before.front());
    EXPECT_EQ(Elements().back(), before.back());
    EXPECT_TRUE(m_editor->IsWindowVisible());
    m_editor->HideModeless();
}

// Deleting the first element puts the curve at the alignment's start
// heading north; the last line follows the curve's new end. Deleting an
// equation moves nothing.
TEST_F(AlignEditorTest, DeletingTheFirstElementRechainsFromTheStart)
{
    Open();
    if (HasFatalFailure())
        return;
    CoordGeomType* curve = Elements()[1];
    CoordGeomType* last = Elements()[2];
    TapRow(1);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_FIRST_BUTTON);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_DELETE));
    ASSERT_EQ(Elements().size(), 2u);
    EXPECT_EQ(Elements()[0], curve);
    EXPECT_EQ(m_editor->GetSelected(), nullptr);
    EXPECT_NEAR(AlignEdStart(curve).y, 5000.0, 1e-6);
    EXPECT_NEAR(AlignEdStart(curve).x, 1000.0, 1e-6);
    EXPECT_NEAR(curve->getStaStart(), 1000.0, 1e-9);
    // Radius 200 to the right through a quarter turn: centre 200 east of
    // the start, end 200 east and 200 north of it.
    EXPECT_NEAR(AlignEdEnd(curve).x, 1200.0, 1e-6);
    EXPECT_NEAR(AlignEdEnd(curve).y, 5200.0, 1e-6);
    EXPECT_NEAR(AlignEdStart(last).x, 1200.0, 1e-6);
    EXPECT_NEAR(AlignEdStart(last).y, 5200.0, 1e-6);
    EXPECT_NEAR(last->getStaStart(), 1000 + 100 * kAlignEdPi, 1e-6);
    // Deleting the equation (now below the curve) changes no element; the
    // prompt's second choice deletes nothing.
    TapRow(2);
    ASSERT_EQ(m_editor->GetSelected(), m_road->staequation()->List()[0]);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_SECOND_BUTTON);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_DELETE));
    EXPECT_EQ(m_road->staequation()->GetCount(), 1);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_FIRST_BUTTON);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_DELETE));
    EXPECT_EQ(m_road->staequation()->GetCount(), 0);
    EXPECT_NEAR(AlignEdStart(last).x, 1200.0, 1e-6);
    EXPECT_EQ(Elements().size(), 2u);
    // The road's file gives no start point, so the first element's start
    // served; with one, the new first element starts there heading north.
    m_road->setStart(new PointType(1000.0, 4900.0, 0.0));
    TapRow(1);
    ASSERT_EQ(m_editor->GetSelected(), curve);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_FIRST_BUTTON);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_DELETE));
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_NEAR(AlignEdStart(last).y, 4900.0, 1e-6);
    EXPECT_NEAR(AlignEdEnd(last).y, 5000.0, 1e-6);
    EXPECT_NEAR(AlignEdEnd(last).x, 1000.0, 1e-6);
    EXPECT_EQ(last->getStaStart(), 1000.0);
    m_editor->HideModeless();
}

// Cancel after an add, deletes of an element and an equation restores the
// elements and the equations as they were; OK keeps; the owner hears both.
TEST_F(AlignEditorTest, CancelRestoresElementsAndEquationsOkKeeps)
{
    Open();
    if (HasFatalFailure())
        return;
    struct Shape {
        CString type;
        double sx, sy, ex, ey, station, length;
    };
    auto shapes = [&] {
        std::vector<Shape> out;
        for (CoordGeomType* e : Elements())
            out.push_back({e->GetTypeStr(), AlignEdStart(e).x, AlignEdStart(e).y, AlignEdEnd(e).x, AlignEdEnd(e).y,
                           e->getStaStart(), e->getLength()});
        return out;
    };
    const std::vector<Shape> before = shapes();
    TapRow(4);
    TapAdd(CAlignEditor::ID_ADD_LINE);
    FinishLine(L"20", 1);
    TapRow(1);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_FIRST_BUTTON);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_DELETE));
    TapRow(2);
    ASSERT_NE(dynamic_cast<StaEquation*>(m_editor->GetSelected()), nullptr);
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_FIRST_BUTTON);
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_DELETE));
    ASSERT_EQ(Elements().size(), 3u);
    ASSERT_EQ(m_road->staequation()->GetCount(), 0);

    TapAsPerson(m_editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_FALSE(m_editor->IsWindowVisible());
    EXPECT_EQ(m_owner.m_Calls, 1);
    EXPECT_EQ(m_owner.m_Changed, 0);
    const std::vector<Shape> after = shapes();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].type, before[i].type);
        EXPECT_EQ(after[i].sx, before[i].sx);
        EXPECT_EQ(after[i].sy, before[i].sy);
        EXPECT_NEAR(after[i].ex, before[i].ex, 1e-9);
        EXPECT_NEAR(after[i].ey, before[i].ey, 1e-9);
        EXPECT_EQ(after[i].station, before[i].station);
        EXPECT_EQ(after[i].length, before[i].length);
    }
    ASSERT_EQ(m_road->staequation()->GetCount(), 1);
    StaEquation* eq = m_road->staequation()->List()[0];
    EXPECT_EQ(eq->getStaInternal(), 1050.0);
    EXPECT_EQ(eq->getStaBack(), 1050.0);
    EXPECT_EQ(eq->getStaAhead(), 1100.0);
    EXPECT_EQ(eq->getDesc(), CString(L"gap"));
    EXPECT_NEAR(m_road->ToDisplayStation(1060, 0, nullptr), 1110, 1e-9);

    // Again, and OK: the added line stays.
    Edit(m_road);
    if (HasFatalFailure())
        return;
    TapRow(4);
    TapAdd(CAlignEditor::ID_ADD_LINE);
    FinishLine(L"20", 1);
    TapAsPerson(m_editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_EQ(m_owner.m_Calls, 2);
    EXPECT_EQ(m_owner.m_Changed, 1);
    EXPECT_EQ(Elements().size(), 4u);
}

// Add, Curve opens the curve editor on the new curve with its two buttons,
// each labelled (no blank button left from the curve calculator).
void ExpectAddedCurveEditor(CAlignEditor* editor, const std::string& shotPath)
{
    CCurveEditor* curve = CCurveEditor::Instance();
    ASSERT_TRUE(curve && curve->IsWindowVisible());
    ASSERT_EQ(curve->IsCalculator(), 0);
    int shown = 0;
    for (int id : {CKWDialog::IDC_FIRST_BUTTON, CKWDialog::IDC_SECOND_BUTTON, CKWDialog::IDC_THIRD_BUTTON,
                   CKWDialog::IDC_FOURTH_BUTTON}) {
        CWnd* button = curve->GetDlgItem(id);
        if (!button || !button->IsWindowVisible())
            continue;
        ++shown;
        CString label;
        button->GetWindowText(label);
        EXPECT_FALSE(label.IsEmpty()) << "an unlabelled button " << id;
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(vl::ui::RenderToPng(curve, shotPath));
    TapAsPerson(curve->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_TRUE(editor->IsWindowVisible());
}

void AlignEditorTest::AddCurve(int w, int h)
{
    Open(w, h);
    if (HasFatalFailure())
        return;
    TapRow(1);
    TapAdd(CAlignEditor::ID_ADD_CURVE);
    ExpectAddedCurveEditor(m_editor,
                           ShotPath("curve_editor_added_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
    m_editor->HideModeless();
}

TEST_F(AlignEditorTest, AddedCurveOpensWithLabelledButtonsInPortrait) { AddCurve(480, 640); }

TEST_F(AlignEditorTest, AddedCurveOpensWithLabelledButtonsInLandscape) { AddCurve(640, 480); }

// A double tap on a line's type opens its editor; the panel button puts
// the map beside Add, Delete and Edit. Both screen shapes, as shots.
TEST_F(AlignEditorTest, RendersInPortrait)
{
    Open(480, 640);
    if (HasFatalFailure())
        return;
    TapRow(3);
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor, ShotPath("align_editor_list_480x640.png")));
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_PANEL));
    EXPECT_EQ(m_editor->IsPanelOn(), 1);
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor, ShotPath("align_editor_panel_480x640.png")));
    // The full map: the editor makes way for the map view bar.
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_FULL_MAP));
    EXPECT_FALSE(m_editor->IsWindowVisible());
    m_editor->ShowModeless(1);
    TapRow(1, true);
    EXPECT_TRUE(m_editor->GetLineEditor() && m_editor->GetLineEditor()->IsWindowVisible());
    FinishLine(nullptr, 0);
    EXPECT_EQ(Elements().size(), 3u);
    m_editor->HideModeless();
}

TEST_F(AlignEditorTest, RendersInLandscape)
{
    Open(640, 480);
    if (HasFatalFailure())
        return;
    TapRow(3);
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor, ShotPath("align_editor_list_640x480.png")));
    TapAsPerson(m_editor->GetButton(CAlignEditor::IDC_PANEL));
    EXPECT_TRUE(vl::ui::RenderToPng(m_editor, ShotPath("align_editor_panel_640x480.png")));
    m_editor->HideModeless();
}

} // namespace
