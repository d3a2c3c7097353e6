// The spiral, spiral-curve-spiral, station equation, station location and
// chain editors, opened by taps from the alignment editor on the road
// fixture's alignment (a line 5000 N 1000 E due north 100 m from station
// 1000, a curve of radius 200 to the right, a line east; an equation at
// 1050 back 1050 ahead 1100; points 101 and 102 in the file).
#include "AlignEditor.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "ChainEditor.h"
#include "ChainVL.h"
#include "DXFObject.h"
#include "LXDocVL.h"
#include "Menu.h"
#include "LandXMLReader.h"
#include "LineEditor.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "HScene.h"
#include "NDCModel.h"
#include "SCSEditor.h"
#include "SpiralEditor.h"
#include "StaEqEditor.h"
#include "StationMultiPrompt.h"
#include "UiTestHooks.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr double kGeoEdPi = 3.14159265358979323846;

Pnt GeoEdPoint(const PointType* p, Object* owner)
{
    Pnt out;
    EXPECT_TRUE(p && p->GetPnt(out, owner));
    return out;
}

// The end of a run of pieces of linearly changing curvature (1/m, positive
// turning right) from a start point and azimuth, by Simpson's rule over
// the heading: east, north and the end azimuth in degrees.
struct GeoEdPiece {
    double length, k0, k1;
};
void GeoEdIntegrate(double x, double y, double az, const std::vector<GeoEdPiece>& pieces, double* ex, double* ey,
                    double* eaz)
{
    double heading = az * kGeoEdPi / 180.0;
    for (const GeoEdPiece& p : pieces) {
        const int n = 20000;
        const double h = p.length / n;
        auto headingAt = [&](double s) { return heading + p.k0 * s + (p.k1 - p.k0) * s * s / (2 * p.length); };
        double sx = 0, sy = 0;
        for (int i = 0; i <= n; ++i) {
            const double w = i == 0 || i == n ? 1 : (i % 2 ? 4 : 2);
            sx += w * std::sin(headingAt(i * h));
            sy += w * std::cos(headingAt(i * h));
        }
        x += sx * h / 3;
        y += sy * h / 3;
        heading = headingAt(p.length);
    }
    *ex = x;
    *ey = y;
    *eaz = std::fmod(heading * 180.0 / kGeoEdPi + 720.0, 360.0);
}

class RoadGeometryEditorsTest : public PointsFrameTest {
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
        ASSERT_TRUE(reader.Load(L"\\VL Projects\\road.xml", m_doc->GetLXDoc(), &units, &error, &warnings));
        Alignments* set = m_doc->GetLXDoc()->GetAlignments()->GetMap().Find(L"Roads");
        ASSERT_NE(set, nullptr);
        m_road = set->GetAlignmentCollection()->GetMap().Find(L"CL 1");
        ASSERT_NE(m_road, nullptr);
        m_align = GetAlignEditor();
        m_align->ShowModeless(1);
        m_align->EditAlignment(m_road, nullptr);
        vl::ui::test::ProcessEvents();
    }
    void TearDown() override
    {
        if (m_align && m_align->GetSafeHwnd())
            m_align->HideModeless();
        vl::ui::test::ClearModalAnswers();
        CPrompt::ResetTestHook();
        PointsFrameTest::TearDown();
    }
    // A fresh frame and road for each pass of a test, the element added
    // after the first line with no message shown yet.
    void OpenAfreshAndAdd(UINT command, int w = 480, int h = 640)
    {
        if (m_frame) {
            TearDown();
            DestroyAlignEditor();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(Open(w, h));
        CPrompt::ResetTestHook();
        TapRow(1);
        TapAdd(command);
    }
    std::vector<CoordGeomType*>& Elements() { return m_road->GetGeometry()->GeomList(); }
    void TapRow(int gridRow, bool twice = false)
    {
        CRect rc;
        ASSERT_TRUE(m_align->GetGrid().GetCellRect(gridRow, 0, &rc));
        vl::ui::test::Tap(&m_align->GetGrid(), rc.CenterPoint(), twice);
        vl::ui::test::ProcessEvents();
    }
    void TapAdd(UINT command)
    {
        vl::ui::test::AnswerNextPopupMenu(command);
        TapAsPerson(m_align->GetButton(CAlignEditor::IDC_ADD));
    }
    // Types a value into a grid cell as a person: a tap opens the cell's
    // editor, its text is replaced key by key, Enter ends it.
    static void TypeInCell(CGridCtrl& grid, int row, const wchar_t* text)
    {
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, 1, &cell));
        ASSERT_TRUE(vl::ui::test::DesktopTap(&grid, cell.CenterPoint()));
        vl::ui::test::ProcessEvents();
        CWnd* edit = CWnd::GetFocus();
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit, &grid) << "no cell editor opened on row " << row;
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        if (*text)
            ASSERT_TRUE(vl::ui::test::KeyboardType(text));
        else
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        vl::ui::test::ProcessEvents();
    }
    AlignmentVL* m_road = nullptr;
    CAlignEditor* m_align = nullptr;
};

// A spiral added after the first line: "INF"-like texts make a radius
// infinite, derived rows open no editor, and the spiral recomputed from
// its radii and length ends where the integrated clothoid does. OK keeps
// it and the rest follows; a length of 0 with OK removes it.
TEST_F(RoadGeometryEditorsTest, SpiralEditorRadiiDerivedRowsAndLengthZero)
{
    Open();
    if (HasFatalFailure())
        return;
    TapRow(1);
    TapAdd(CAlignEditor::ID_ADD_SPIRAL);
    CSpiralEditor* editor = m_align->GetSpiralEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_START, L"INFinite"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_END, L"150"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_LENGTH, L"60"));
    SpiralVL* s = editor->GetWorkingCopy();
    EXPECT_TRUE(s->isRadiusStartInfinite());
    EXPECT_EQ(editor->GetRowText(CSpiralEditor::ROW_RADIUS_START), CString(L"Infinite"));
    EXPECT_EQ(s->givenMask, Spiral::kMaskStartRadiiLength);
    double ex, ey, eaz;
    GeoEdIntegrate(1000, 5100, 0, {{60, 0, 1 / 150.0}}, &ex, &ey, &eaz);
    const Pnt end = GeoEdPoint(s->getEnd(), s);
    EXPECT_NEAR(end.x, ex, 0.0005);
    EXPECT_NEAR(end.y, ey, 0.0005);
    EXPECT_NEAR(std::remainder(s->getDirEnd() - eaz, 360.0), 0.0, 1.0 / 3600);
    // A derived row opens no editor; a second tap on the cell being edited
    // ends its editing.
    editor->TapCell(CSpiralEditor::ROW_THETA, 1);
    EXPECT_FALSE(editor->GetGrid().IsEditing());
    editor->TapCell(CSpiralEditor::ROW_LENGTH, 1);
    EXPECT_TRUE(editor->GetGrid().IsEditing());
    editor->TapCell(CSpiralEditor::ROW_LENGTH, 1);
    EXPECT_FALSE(editor->GetGrid().IsEditing());
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_EQ(Elements().size(), 4u);
    CoordGeomType* curve = Elements()[2];
    EXPECT_NEAR(GeoEdPoint(curve->getStart(), curve).x, ex, 1e-6) << "the curve follows the spiral's end";

    // Edit it again (its row is after the equation's): a length of 0
    // confirmed removes it.
    TapRow(3, true);
    ASSERT_TRUE(editor->IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_LENGTH, L"0"));
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_EQ(Elements().size(), 3u);
}

// A spiral from the straight typed with a blank or zero start radius: the
// start is a tangent, no message shows while the values are typed, and the
// spiral ends where the integrated clothoid from the line does. Values no
// spiral fits (tangent at both ends) are refused only when OK is tapped,
// and the editor stays open to mend them.
TEST_F(RoadGeometryEditorsTest, SpiralFromStraightByBlankOrZeroStartRadius)
{
    for (const wchar_t* start : {L"", L"0"}) {
        SCOPED_TRACE(testing::Message() << "start radius '" << CString(start).GetString() << "'");
        ASSERT_NO_FATAL_FAILURE(OpenAfreshAndAdd(CAlignEditor::ID_ADD_SPIRAL));
        CSpiralEditor* editor = m_align->GetSpiralEditor();
        ASSERT_TRUE(editor && editor->IsWindowVisible());
        ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_START, L"150"));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_START, start));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_END, L""));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_LENGTH, L"60"));
        EXPECT_TRUE(CPrompt::Shown().empty()) << "a message while typing: "
                                              << CString(CPrompt::Shown().front().message).GetString();
        EXPECT_EQ(editor->GetRowText(CSpiralEditor::ROW_RADIUS_START), CString(L"Infinite"));

        // Tangent at both ends: OK says why and keeps the editor.
        CPrompt::ScriptAnswer(1);
        TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"The spiral cannot be computed from these values."));
        EXPECT_TRUE(editor->IsWindowVisible());
        EXPECT_EQ(Elements().size(), 4u) << "the spiral added stays while it is mended";

        ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_END, L"150"));
        SpiralVL* s = editor->GetWorkingCopy();
        ASSERT_NE(s, nullptr);
        double ex, ey, eaz;
        GeoEdIntegrate(1000, 5100, 0, {{60, 0, 1 / 150.0}}, &ex, &ey, &eaz);
        const Pnt end = GeoEdPoint(s->getEnd(), s);
        EXPECT_NEAR(end.x, ex, 0.0005);
        EXPECT_NEAR(end.y, ey, 0.0005);
        TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        EXPECT_FALSE(editor->IsWindowVisible());
        EXPECT_EQ(CPrompt::Shown().size(), 1u);
        ASSERT_EQ(Elements().size(), 4u);
        auto* kept = dynamic_cast<SpiralVL*>(Elements()[1]);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->isRadiusStartInfinite());
        EXPECT_NEAR(GeoEdPoint(Elements()[2]->getStart(), Elements()[2]).x, ex, 1e-6);
    }
}

// A new spiral's start radius as the editor shows it (a tangent, never a
// zero radius that cannot be computed): only the end radius and the length
// typed, OK keeps the spiral from the straight.
TEST_F(RoadGeometryEditorsTest, SpiralFromTheShownDefaultStartRadius)
{
    ASSERT_NO_FATAL_FAILURE(OpenAfreshAndAdd(CAlignEditor::ID_ADD_SPIRAL));
    CSpiralEditor* editor = m_align->GetSpiralEditor();
    ASSERT_TRUE(editor && editor->IsWindowVisible());
    EXPECT_EQ(editor->GetRowText(CSpiralEditor::ROW_RADIUS_START), CString(L"Infinite"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_END, L"150"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_LENGTH, L"60"));
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_TRUE(CPrompt::Shown().empty()) << CStringA(CPrompt::Shown().front().message).GetString();
    EXPECT_FALSE(editor->IsWindowVisible());
    ASSERT_EQ(Elements().size(), 4u);
    auto* kept = dynamic_cast<SpiralVL*>(Elements()[1]);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isRadiusStartInfinite());
    EXPECT_NEAR(kept->getRadiusEnd(), 150.0, 1e-9);
}

// The nearest vertex to a local position among every figure of a segment
// and the segments inside it.
double GeoEdNearestVertex(const HSegment* segment, const HPoint& at)
{
    double best = 1e300;
    if (!segment)
        return best;
    for (const HGeometry& g : segment->Geometry())
        for (const HPoint& p : g.points)
            best = std::min(best, std::hypot(p.x - at.x, p.y - at.y));
    for (const auto& child : segment->Children())
        best = std::min(best, GeoEdNearestVertex(child.get(), at));
    return best;
}

// A spiral typed with a huge radius for the straight, as surveyors used to
// stand in for it, is drawn with the road: in its own figure and in the
// road's highlight, through the middle of the spiral.
TEST_F(RoadGeometryEditorsTest, ATypedSpiralIsDrawnAndHighlighted)
{
    Open();
    if (HasFatalFailure())
        return;
    TapRow(1);
    TapAdd(CAlignEditor::ID_ADD_SPIRAL);
    CSpiralEditor* editor = m_align->GetSpiralEditor();
    ASSERT_TRUE(editor && editor->IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_START, L"999999"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_RADIUS_END, L"150"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(editor->GetGrid(), CSpiralEditor::ROW_LENGTH, L"60"));
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_EQ(Elements().size(), 4u);
    auto* spiral = dynamic_cast<SpiralVL*>(Elements()[1]);
    ASSERT_NE(spiral, nullptr);
    double ex, ey, eaz;
    GeoEdIntegrate(1000, 5100, 0, {{30, 1 / 999999.0, 1 / 999999.0 + (1 / 150.0 - 1 / 999999.0) / 2}}, &ex, &ey, &eaz);
    const HPoint middle = m_app.GetNDCModel()->ToLocal(ex, ey, 0.0);
    EXPECT_LT(GeoEdNearestVertex(HFindSegmentByKey(spiral->GetSegmentKey()), middle), 0.05)
        << "the spiral's own figure misses its middle";
    HSegment* workarea = m_app.GetNDCModel()->GetWorkarea();
    ASSERT_NE(workarea, nullptr);
    EXPECT_LT(GeoEdNearestVertex(workarea->Find("alignment"), middle), 0.05) << "the highlight leaves the spiral out";
}

// A group after the first line: one radius sets the curve and both inner
// spiral ends, a rotation all three; SC = TS + entry length, ST = CS + exit
// length; the ST point and direction equal the integrated curvature run.
TEST_F(RoadGeometryEditorsTest, SpiralCurveSpiralGroupFromOneGrid)
{
    Open();
    if (HasFatalFailure())
        return;
    TapRow(1);
    TapAdd(CAlignEditor::ID_ADD_SCS);
    CSCSEditor* editor = m_align->GetSCSEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindowVisible());
    CGridCtrl& grid = editor->GetGrid();
    ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_ENTRY_LENGTH, L"40"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_EXIT_LENGTH, L"30"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_RADIUS, L"250"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_CURVE_LENGTH, L"75"));
    EXPECT_TRUE(CPrompt::Shown().empty()) << "a message while typing: "
                                          << CString(CPrompt::Shown().front().message).GetString();
    editor->ApplyEdit(CSCSEditor::ROW_ROTATION, L"Left");
    EXPECT_EQ(editor->GetEntryCopy()->getRot(), 2);
    EXPECT_EQ(editor->GetCurveCopy()->getRot(), 2);
    EXPECT_EQ(editor->GetExitCopy()->getRot(), 2);
    editor->ApplyEdit(CSCSEditor::ROW_ROTATION, L"Right");
    EXPECT_EQ(editor->GetExitCopy()->getRot(), 1);
    EXPECT_NEAR(editor->GetEntryCopy()->getRadiusEnd(), 250.0, 1e-9);
    EXPECT_NEAR(editor->GetCurveCopy()->getRadius(), 250.0, 1e-9);
    EXPECT_NEAR(editor->GetExitCopy()->getRadiusStart(), 250.0, 1e-9);
    for (int row = CSCSEditor::ROW_TS_STATION; row < CSCSEditor::ROW_COUNT; ++row)
        EXPECT_TRUE(editor->IsRowReadOnly(row)) << row;
    EXPECT_EQ(editor->GetRowText(CSCSEditor::ROW_TS_STATION), CString(L"1+100.000"));
    EXPECT_EQ(editor->GetRowText(CSCSEditor::ROW_SC_STATION), CString(L"1+140.000"));
    EXPECT_EQ(editor->GetRowText(CSCSEditor::ROW_CS_STATION), CString(L"1+215.000"));
    EXPECT_EQ(editor->GetRowText(CSCSEditor::ROW_ST_STATION), CString(L"1+245.000"));
    double ex, ey, eaz;
    GeoEdIntegrate(1000, 5100, 0, {{40, 0, 1 / 250.0}, {75, 1 / 250.0, 1 / 250.0}, {30, 1 / 250.0, 0}}, &ex, &ey,
                   &eaz);
    SpiralVL* exit = editor->GetExitCopy();
    const Pnt st = GeoEdPoint(exit->getEnd(), exit);
    EXPECT_NEAR(st.x, ex, 0.0005);
    EXPECT_NEAR(st.y, ey, 0.0005);
    EXPECT_NEAR(std::remainder(exit->getDirEnd() - eaz, 360.0), 0.0, 1.0 / 3600);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_EQ(Elements().size(), 6u);
    const Pnt curveStart = GeoEdPoint(Elements()[4]->getStart(), Elements()[4]);
    EXPECT_NEAR(curveStart.x, ex, 1e-6) << "the old curve follows the group";
    EXPECT_NEAR(curveStart.y, ey, 1e-6);
}

// The group editor says nothing on opening or while the values are typed
// in any order; OK with values that cannot give the group says so and
// keeps the editor open with the added elements, and once mended OK
// closes it with the group computed.
TEST_F(RoadGeometryEditorsTest, SpiralCurveSpiralGroupReportsOnlyOnOk)
{
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        ASSERT_NO_FATAL_FAILURE(OpenAfreshAndAdd(CAlignEditor::ID_ADD_SCS, size.first, size.second));
        CSCSEditor* editor = m_align->GetSCSEditor();
        ASSERT_TRUE(editor && editor->IsWindowVisible());
        CGridCtrl& grid = editor->GetGrid();
        ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_RADIUS, L"-250"));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_CURVE_LENGTH, L"75"));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_EXIT_LENGTH, L"30"));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_ENTRY_LENGTH, L"40"));
        EXPECT_TRUE(CPrompt::Shown().empty()) << "a message before OK: "
                                              << CString(CPrompt::Shown().front().message).GetString();

        CPrompt::ScriptAnswer(1);
        TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"The group cannot be computed from these values."));
        EXPECT_TRUE(editor->IsWindowVisible());
        EXPECT_EQ(Elements().size(), 6u) << "the group added stays while it is mended";
        const std::string shot =
            "scs_editor_not_computed_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        EXPECT_TRUE(vl::ui::RenderToPng(editor, ShotPath(shot)));

        ASSERT_NO_FATAL_FAILURE(TypeInCell(grid, CSCSEditor::ROW_RADIUS, L"250"));
        EXPECT_EQ(editor->GetRowText(CSCSEditor::ROW_ST_STATION), CString(L"1+245.000"));
        TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        EXPECT_FALSE(editor->IsWindowVisible());
        EXPECT_EQ(CPrompt::Shown().size(), 1u);
        ASSERT_EQ(Elements().size(), 6u);
        auto* curve = dynamic_cast<CurveVL*>(Elements()[2]);
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(curve->getRadius(), 250.0, 1e-9);
    }
}

// New equations by the station equation editor: "12+345.6" as internal
// station, a back station that updates the internal one, a letter and an
// emptied field refused with their messages.
TEST_F(RoadGeometryEditorsTest, StationEquationEditorFields)
{
    Open();
    if (HasFatalFailure())
        return;
    CStaEqEditor editor;
    editor.Init(m_road, nullptr, 1200);
    EXPECT_EQ(editor.GetText(CStaEqEditor::IDC_INTERNAL), CString(L"1+200.000"));
    // 1200 lies after the equation at 1050 (+50): back station 1250.
    EXPECT_EQ(editor.GetText(CStaEqEditor::IDC_BACK), CString(L"1+250.000"));
    editor.SetText(CStaEqEditor::IDC_INTERNAL, L"12+345.6");
    EXPECT_EQ(editor.CheckFields(1, 0, 0), 1);
    EXPECT_DOUBLE_EQ(editor.GetInternal(), 12345.6);
    EXPECT_EQ(editor.GetText(CStaEqEditor::IDC_INTERNAL), CString(L"12+345.600"));
    editor.SetText(CStaEqEditor::IDC_BACK, L"1+300");
    EXPECT_EQ(editor.CheckFields(0, 1, 0), 1);
    EXPECT_DOUBLE_EQ(editor.GetInternal(), 1250.0);
    EXPECT_EQ(editor.GetText(CStaEqEditor::IDC_BACK), CString(L"1+300.000"));
    const struct {
        UINT id;
        const wchar_t* text;
        const wchar_t* message;
    } refused[] = {{CStaEqEditor::IDC_AHEAD, L"12a", L"The ahead station may hold only digits, '.', '+' and '-'."},
                   {CStaEqEditor::IDC_AHEAD, L"", L"Enter the ahead station."},
                   {CStaEqEditor::IDC_INTERNAL, L"", L"Enter the internal station."},
                   {CStaEqEditor::IDC_BACK, L"x", L"The back station may hold only digits, '.', '+' and '-'."}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        CStaEqEditor e;
        e.Init(m_road, nullptr, 1200);
        e.SetText(r.id, r.text);
        EXPECT_EQ(e.CheckFields(r.id == CStaEqEditor::IDC_INTERNAL, r.id == CStaEqEditor::IDC_BACK,
                                r.id == CStaEqEditor::IDC_AHEAD),
                  0);
        EXPECT_EQ(e.GetMessage(), CString(r.message));
        EXPECT_DOUBLE_EQ(e.GetInternal(), 1200.0);
    }
}

// An equation setting the stations back by 50 makes station 1+080 occur
// twice: the prompt lists both, described by the stretch they lie in; a
// place exactly at an equation lies before it; cancelling leaves the
// station unresolved, and OK on the second gives its place.
TEST_F(RoadGeometryEditorsTest, StationLocationPromptOnAStationTypedTwice)
{
    Open();
    if (HasFatalFailure())
        return;
    StaEquation* eq = m_road->staequation()->List()[0];
    eq->setStaInternal(1100);
    eq->setStaBack(1100);
    eq->setStaAhead(1050);
    std::vector<double> places;
    m_road->InternalStationsAt(1080, places);
    ASSERT_EQ(places.size(), 2u);
    CStationMultiPrompt prompt;
    prompt.SetCandidates(1080, places, m_road);
    EXPECT_EQ(prompt.GetDescription(0), CString(L"Between Start of Alignment"));
    EXPECT_EQ(prompt.GetDescription(2), CString(L"and Station Equation:"));
    EXPECT_EQ(prompt.GetDescription(3), CString(L"Back 1+100.000 Ahead 1+050.000"));
    prompt.Select(1);
    EXPECT_EQ(prompt.GetDescription(0), CString(L"Between Station Equation:"));
    EXPECT_EQ(prompt.GetDescription(2), CString(L"and End of Alignment"));
    EXPECT_TRUE(prompt.GetDescription(3).IsEmpty());
    prompt.SetCandidates(1100, {1100.0}, m_road);
    EXPECT_EQ(prompt.GetDescription(0), CString(L"Between Start of Alignment")) << "at the equation: before it";

    double at = 0;
    CString error;
    vl::ui::test::AnswerNextModal(CKWDialog::IDC_SECOND_BUTTON);
    EXPECT_FALSE(m_road->ParseStation(L"1+080", &at, &error));
    EXPECT_EQ(error, CString(L"Unclear location for station \"1+080\""));
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) {
        auto* dlg = dynamic_cast<CStationMultiPrompt*>(w);
        ASSERT_NE(dlg, nullptr);
        auto* list = static_cast<CComboBox*>(dlg->GetDlgItem(CStationMultiPrompt::IDC_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 2);
        list->SetCurSel(1);
    }).Press(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_TRUE(m_road->ParseStation(L"1+080", &at, &error));
    EXPECT_DOUBLE_EQ(at, 1130.0);
}

// An equation added by taps through its editor, stored by the model's
// reading of the editor's texts.
TEST_F(RoadGeometryEditorsTest, EquationAddedThroughTheEditor)
{
    Open();
    if (HasFatalFailure())
        return;
    TapRow(4);
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CStaEqEditor::IDC_INTERNAL, L"1300");
        TypeAsPerson(w, CStaEqEditor::IDC_AHEAD, L"2000");
        TypeAsPerson(w, CStaEqEditor::IDC_DESC, L"second");
    }).Press(CKWDialog::IDC_FIRST_BUTTON));
    TapAdd(CAlignEditor::ID_ADD_EQUATION);
    ASSERT_EQ(m_road->staequation()->GetCount(), 2);
    StaEquation* eq = m_road->staequation()->List()[1];
    EXPECT_DOUBLE_EQ(eq->getStaInternal(), 1300.0);
    EXPECT_DOUBLE_EQ(eq->getStaBack(), 1350.0);
    EXPECT_DOUBLE_EQ(eq->getStaAhead(), 2000.0);
    EXPECT_EQ(eq->getDesc(), CString(L"second"));
    EXPECT_NEAR(m_road->ToDisplayStation(1310, 0, nullptr), 2010.0, 1e-9);
}

// A second equation at the place of the first (internal 1050, typed as the
// internal station or reached by its ahead station 1100 typed as the back
// station) is refused in the editor with a message, OK leaves it open;
// moved one metre on, it is taken. The road keeps stations that read back:
// 1+049.99995, a twentieth of a millimetre before the equation, is a place
// that shows as that station again.
TEST_F(RoadGeometryEditorsTest, ASecondEquationAtTheSamePlaceIsRefused)
{
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int w = size.first, h = size.second;
        if (m_frame) {
            TearDown();
            DestroyAlignEditor();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(Open(w, h));
        TapRow(1);
        const CString refusal =
            L"Another station equation lies at this internal station. Edit that one, or choose another place.";
        CString shownInternal, shownBack;
        // The place typed as the internal station, or reached by the back
        // station; a field is checked when it loses the focus.
        const std::vector<std::pair<int, const wchar_t*>> ways[] = {
            {{CStaEqEditor::IDC_INTERNAL, L"1050"}},
            {{CStaEqEditor::IDC_INTERNAL, L"1040"}, {CStaEqEditor::IDC_BACK, L"1100"}}};
        vl::ui::test::AnswerNextModal(PersonStep([&](CWnd* dlg) {
            auto message = [dlg] {
                CString text;
                dlg->GetDlgItemText(CStaEqEditor::IDC_MESSAGE, text);
                return text;
            };
            TypeAsPerson(dlg, CStaEqEditor::IDC_AHEAD, L"3000");
            for (const auto& typed : ways) {
                for (const auto& [id, text] : typed)
                    TypeAsPerson(dlg, id, text);
                TypeAsPerson(dlg, CStaEqEditor::IDC_DESC, L"second");
                EXPECT_EQ(message(), refusal);
                TapAsPerson(dlg->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
                EXPECT_TRUE(dlg->IsWindowVisible()) << "OK took an equation at the place of another";
                EXPECT_EQ(message(), refusal);
            }
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotPath("station_equation_refused_" + std::to_string(w) + "x" +
                                                          std::to_string(h) + ".png")));
            TypeAsPerson(dlg, CStaEqEditor::IDC_INTERNAL, L"1051");
            TypeAsPerson(dlg, CStaEqEditor::IDC_DESC, L"second");
            dlg->GetDlgItemText(CStaEqEditor::IDC_INTERNAL, shownInternal);
            dlg->GetDlgItemText(CStaEqEditor::IDC_BACK, shownBack);
            EXPECT_TRUE(message().IsEmpty());
        }).Press(CKWDialog::IDC_FIRST_BUTTON));
        TapAdd(CAlignEditor::ID_ADD_EQUATION);
        EXPECT_EQ(shownInternal, CString(L"1+051.000"));
        EXPECT_EQ(shownBack, CString(L"1+101.000"));
        ASSERT_EQ(m_road->staequation()->GetCount(), 2);
        EXPECT_DOUBLE_EQ(m_road->staequation()->List()[1]->getStaInternal(), 1051.0);
        EXPECT_DOUBLE_EQ(m_road->staequation()->List()[1]->getStaAhead(), 3000.0);

        double at = 0;
        CString error;
        ASSERT_TRUE(m_road->ParseStation(L"1049.99995", &at, &error)) << CStringA(error).GetString();
        EXPECT_NEAR(m_road->ToDisplayStation(at, 1, nullptr), 1049.99995, 1e-9);
    }
}

class ChainEditorTest : public RoadGeometryEditorsTest {
protected:
    void OpenChain()
    {
        Open();
        if (HasFatalFailure())
            return;
        for (auto [name, e, n, z] : {std::tuple{L"C1", 1300.0, 5300.0, 12.0}, std::tuple{L"C2", 1300.0, 5300.0, 13.0},
                                     std::tuple{L"C3", 1330.0, 5340.0, 14.0}}) {
            Pnt p(name, e, n, z);
            ASSERT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        }
        TapRow(4);
        TapAdd(CAlignEditor::ID_ADD_CHAIN);
        m_chain = m_align->GetChainEditor();
        ASSERT_NE(m_chain, nullptr);
        ASSERT_TRUE(m_chain->IsWindowVisible());
    }
    CChainEditor* m_chain = nullptr;
};

// Points added one by one and from a picked line (in order, skipping
// names present); an empty chain keeps OK off; delete and clear then
// Cancel restore the chain exactly.
TEST_F(ChainEditorTest, PickedLineAppendsInOrderAndCancelRestores)
{
    OpenChain();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(m_chain->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON)->IsWindowEnabled());
    m_chain->AddPointName(L"101", 1);
    FigInfo line;
    for (const wchar_t* id : {L"102", L"101", L"C3"}) {
        SegmentPnt* v = line.Append(0, 0, 0, 0, 0, 0);
        v->point.SetIdTxt(id);
    }
    TapAsPerson(m_chain->GetButton(CChainEditor::IDC_PICK_LINE));
    EXPECT_FALSE(m_chain->IsWindowVisible());
    m_chain->AddLinePoints(&line);
    EXPECT_TRUE(m_chain->IsWindowVisible());
    const std::vector<CString> expected = {L"101", L"102", L"C3"};
    EXPECT_EQ(m_chain->GetChain()->Names(), expected);
    EXPECT_TRUE(m_chain->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON)->IsWindowEnabled());
    ChainVL* chain = m_chain->GetChain();
    // Keep these three with OK (no profile), then delete and clear and Cancel.
    CPrompt::ScriptAnswer(0);
    TapAsPerson(m_chain->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_EQ(chain->Names(), expected);
    TapRow(5, true);
    ASSERT_TRUE(m_chain->IsWindowVisible());
    m_chain->SelectRow(2);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(m_chain->GetButton(CChainEditor::IDC_DELETE));
    EXPECT_EQ(chain->GetNameCount(), 2);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(m_chain->GetButton(CChainEditor::IDC_CLEAR));
    EXPECT_EQ(chain->GetNameCount(), 0);
    TapAsPerson(m_chain->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_EQ(chain->Names(), expected);
}

// OK with a profile: stations at the chain's start plus the running
// distance (two points at one place give one station twice), elevations
// of the points; the proposed name is the first free one.
TEST_F(ChainEditorTest, ProfileFromTheChainsPoints)
{
    OpenChain();
    if (HasFatalFailure())
        return;
    for (const wchar_t* n : {L"101", L"C1", L"C2", L"C3"})
        m_chain->AddPointName(n, 1);
    ProfileCollection* profiles = m_road->GetProfiles();
    for (const wchar_t* n : {L"Chain profile 1", L"Chain profile 2"}) {
        auto* p = new Profile(profiles);
        p->setName(n);
        profiles->GetMap().SetAt(n, p);
    }
    EXPECT_EQ(m_chain->ProposeProfileName(), CString(L"Chain profile 3"));
    const double start = m_chain->GetChain()->getStaStart();
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(m_chain->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    Profile* made = profiles->GetMap().Find(L"Chain profile 3");
    ASSERT_NE(made, nullptr);
    ProfAlignVL* vertical = made->ProfAlign()->GetMap().Find(L"Chain profile 3");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(m_road->m_pCurrentProfile, vertical);
    const auto& pvis = vertical->PVIElements();
    ASSERT_EQ(pvis.size(), 4u);
    const double expected[] = {start, start, start, start + 50.0};
    const double elevations[] = {12.0, 12.0, 13.0, 14.0};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pvis[i]->getStation(), expected[i], 1e-9);
        EXPECT_NEAR(pvis[i]->getElevation(), elevations[i], 1e-9);
    }
}

// A turned start direction of the chain is reported to the alignment
// editor: the line after the chain turns with it (C1 -> C3 reversed to
// C3 -> C1 is a turn of 180 degrees).
TEST_F(ChainEditorTest, TurnedStartDirectionIsReported)
{
    OpenChain();
    if (HasFatalFailure())
        return;
    m_chain->AddPointName(L"C1", 1);
    m_chain->AddPointName(L"C3", 1);
    ChainVL* chain = m_chain->GetChain();
    CPrompt::ScriptAnswer(0);
    TapAsPerson(m_chain->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_EQ(Elements().back(), chain);
    const int chainRow = m_align->GetGrid().GetRowCount() - 1;
    TapRow(chainRow);
    TapAdd(CAlignEditor::ID_ADD_LINE);
    CLineEditor* line = m_align->GetLineEditor();
    ASSERT_NE(line, nullptr);
    line->ApplyEdit(CLineEditor::ROW_LENGTH, L"10");
    TapAsPerson(line->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    auto* added = dynamic_cast<LineVL*>(Elements().back());
    ASSERT_NE(added, nullptr);
    const double dirBefore = added->getDir();
    EXPECT_NEAR(chain->GetStartDirection(), std::atan2(30.0, 40.0) * 180 / kGeoEdPi, 1e-9);

    TapRow(chainRow, true);
    ASSERT_TRUE(m_chain->IsWindowVisible());
    m_chain->SelectRow(1);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(m_chain->GetButton(CChainEditor::IDC_DELETE));
    m_chain->AddPointName(L"C1", 1);
    CPrompt::ScriptAnswer(0);
    TapAsPerson(m_chain->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_NEAR(std::remainder(added->getDir() - dirBefore - 180.0, 360.0), 0.0, 1e-9);
}

TEST_F(RoadGeometryEditorsTest, EditorsRenderInBothShapes)
{
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        if (m_frame) {
            TearDown();
            DestroyAlignEditor();
            SetUp();
        }
        Open(w, h);
        if (HasFatalFailure())
            return;
        const std::string size = std::to_string(w) + "x" + std::to_string(h) + ".png";
        TapRow(1);
        TapAdd(CAlignEditor::ID_ADD_SCS);
        CSCSEditor* scs = m_align->GetSCSEditor();
        for (int i = 0; i < 4; ++i)
            CPrompt::ScriptAnswer(1);
        scs->ApplyEdit(CSCSEditor::ROW_ENTRY_LENGTH, L"40");
        scs->ApplyEdit(CSCSEditor::ROW_EXIT_LENGTH, L"40");
        scs->ApplyEdit(CSCSEditor::ROW_RADIUS, L"250");
        scs->ApplyEdit(CSCSEditor::ROW_CURVE_LENGTH, L"60");
        EXPECT_TRUE(vl::ui::RenderToPng(scs, ShotPath("scs_editor_" + size)));
        TapAsPerson(scs->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        TapRow(3, true);
        CSpiralEditor* spiral = m_align->GetSpiralEditor();
        ASSERT_TRUE(spiral && spiral->IsWindowVisible());
        EXPECT_TRUE(vl::ui::RenderToPng(spiral, ShotPath("spiral_editor_" + size)));
        TapAsPerson(spiral->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
        TapRow(1);
        TapAdd(CAlignEditor::ID_ADD_CHAIN);
        CChainEditor* chain = m_align->GetChainEditor();
        chain->AddPointName(L"101", 1);
        chain->AddPointName(L"102", 1);
        chain->AddPointName(L"NOT THERE", 1);
        EXPECT_TRUE(vl::ui::RenderToPng(chain, ShotPath("chain_editor_" + size)));
        TapAsPerson(chain->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
        vl::ui::test::AnswerNextModal(PersonStep([&](CWnd* w) {
            EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath("station_equation_editor_" + size)));
        }).Press(CKWDialog::IDC_SECOND_BUTTON));
        TapAdd(CAlignEditor::ID_ADD_EQUATION);
        StaEquation* eq = m_road->staequation()->List()[0];
        eq->setStaInternal(1100);
        eq->setStaBack(1100);
        eq->setStaAhead(1050);
        vl::ui::test::AnswerNextModal(PersonStep([&](CWnd* w) {
            EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath("station_location_" + size)));
        }).Press(CKWDialog::IDC_SECOND_BUTTON));
        double at = 0;
        m_road->ParseStation(L"1+080", &at, nullptr);
        m_align->HideModeless();
    }
}

} // namespace
