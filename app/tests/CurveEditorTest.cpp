// The curve editor as the curve calculator (from the menu) and as the
// editor of an alignment's curve: every solve mode against the circular
// curve formulas, which rows each mode lets the surveyor type, a new curve
// of radius 0, mode switches, emptied cells, point names and coordinates,
// and Cancel leaving the alignment as it was; both screen shapes.
#include "AlignEditor.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "CurveEditor.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "MenuServices.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "StkManager.h"
#include "UiTestHooks.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr double kCurvEdPi = 3.14159265358979323846;
double CurvEdRad(double deg)
{
    return deg * kCurvEdPi / 180.0;
}

// A circular curve from the closed forms: start, start azimuth (degrees,
// clockwise from north), radius, delta (degrees), rotation 1 right / 2
// left. Everything the calculator derives.
struct CurvEdExpected {
    double radius, delta, length, chord, tangent, external, midOrd, degArc, degChord;
    double cx, cy, ex, ey, px, py, dirEnd, chordDir;
};
CurvEdExpected CurvEdSolve(double sx, double sy, double az, double radius, double delta, int rot)
{
    CurvEdExpected e{};
    const double s = rot == 1 ? 1.0 : -1.0;
    const double d = CurvEdRad(delta);
    e.radius = radius;
    e.delta = delta;
    e.length = radius * d;
    e.chord = 2 * radius * std::sin(d / 2);
    e.tangent = radius * std::tan(d / 2);
    e.external = radius * (1 / std::cos(d / 2) - 1);
    e.midOrd = radius * (1 - std::cos(d / 2));
    e.degArc = 100.0 / radius * 180.0 / kCurvEdPi;                    // arc definition, 100 units
    e.degChord = 2 * std::asin(50.0 / radius) * 180.0 / kCurvEdPi;    // chord definition, 100 units
    const double a = CurvEdRad(az);
    // Centre to the right (rot 1) or left of the start direction.
    e.cx = sx + s * radius * std::cos(a);
    e.cy = sy - s * radius * std::sin(a);
    const double chordAz = a + s * d / 2;
    e.ex = sx + e.chord * std::sin(chordAz);
    e.ey = sy + e.chord * std::cos(chordAz);
    e.px = sx + e.tangent * std::sin(a);
    e.py = sy + e.tangent * std::cos(a);
    e.dirEnd = std::fmod(az + s * delta + 720.0, 360.0);
    e.chordDir = std::fmod(chordAz * 180.0 / kCurvEdPi + 720.0, 360.0);
    return e;
}

void CurvEdNear(double got, double want, const char* what)
{
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}
double CurvEdAngleDiff(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

Pnt CurvEdAt(const PointType* p, Object* owner)
{
    Pnt out;
    EXPECT_TRUE(p && p->GetPnt(out, owner));
    return out;
}

class CurveEditorTest : public PointsFrameTest {
protected:
    void OpenCalculator(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {{L"RP1", L""}});
        if (HasFatalFailure())
            return;
        // The calculation menu's entry.
        CMenuServices services;
        services.ShowCurveCalculator();
        vl::ui::test::ProcessEvents();
        m_editor = CCurveEditor::Instance();
        ASSERT_NE(m_editor, nullptr);
        ASSERT_TRUE(m_editor->IsWindowVisible());
        ASSERT_EQ(m_editor->IsCalculator(), 1);
    }
    CurveVL& Working() { return *m_editor->GetWorkingCurve(); }
    void TearDown() override
    {
        if (m_editor && m_editor->GetSafeHwnd())
            m_editor->HideModeless();
        vl::ui::test::ClearModalAnswers();
        CPrompt::ResetTestHook();
        PointsFrameTest::TearDown();
    }
    CCurveEditor* m_editor = nullptr;
};

// Three reference curves and a worked example (PI at 10+00, delta 60
// degrees, radius 1000: PC at 4+22.650, PT at 14+69.847, T 577.350,
// L 1047.198, LC 1000, E 154.701, M 133.975); each of the fifteen modes
// is given its own quantities and must derive all the others.
TEST_F(CurveEditorTest, EverySolveModeGivesTheOtherQuantities)
{
    OpenCalculator();
    if (HasFatalFailure())
        return;
    struct Ref {
        double sx, sy, az, radius, delta;
        int rot;
    };
    const Ref refs[] = {{1000, 5000, 30, 250, 47.5, 1}, {-200, 80, 310, 75.25, 123, 2},
                        {5000, 5000, 90, 2000, 12.25, 1}, {0, 0, 0, 1000, 60, 1}};
    // Which quantities each mode takes, and so which rows are typed.
    struct Mode {
        int mask;
        std::vector<int> typed;
    };
    using C = CCurveEditor;
    const Mode modes[] = {
        {3097, {C::ROW_RADIUS, C::ROW_DELTA}},       {2137, {C::ROW_RADIUS, C::ROW_CHORD}},
        {2105, {C::ROW_RADIUS, C::ROW_LENGTH}},      {3337, {C::ROW_DEGREE_ARC, C::ROW_DELTA}},
        {2377, {C::ROW_DEGREE_ARC, C::ROW_CHORD}},   {2345, {C::ROW_DEGREE_ARC, C::ROW_LENGTH}},
        {3593, {C::ROW_DEGREE_CHORD, C::ROW_DELTA}}, {2633, {C::ROW_DEGREE_CHORD, C::ROW_CHORD}},
        {2601, {C::ROW_DEGREE_CHORD, C::ROW_LENGTH}}, {3145, {C::ROW_CHORD, C::ROW_DELTA}},
        {3113, {C::ROW_LENGTH, C::ROW_DELTA}},       {15, {C::ROW_RP_NAME, C::ROW_END_NAME}},
        {3083, {C::ROW_RP_NAME, C::ROW_DELTA}},      {2123, {C::ROW_RP_NAME, C::ROW_CHORD}},
        {2091, {C::ROW_RP_NAME, C::ROW_LENGTH}},
    };
    ASSERT_EQ(std::size(modes), static_cast<std::size_t>(CCurveEditor::kModeCount));
    for (const Ref& r : refs) {
        const CurvEdExpected x = CurvEdSolve(r.sx, r.sy, r.az, r.radius, r.delta, r.rot);
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message() << "radius " << r.radius << " mask " << m.mask);
            // A fresh calculator curve: only the givens of the mode set.
            m_editor->Open(nullptr, nullptr);
            CurveVL& c = Working();
            c.setStart(new PointType(r.sx, r.sy, 0));
            c.setRot(r.rot);
            c.setDirStartAttr(r.az);
            auto has = [&](int row) { return std::find(m.typed.begin(), m.typed.end(), row) != m.typed.end(); };
            if (has(C::ROW_RADIUS))
                c.setRadius(r.radius);
            if (has(C::ROW_DELTA))
                c.setDelta(r.delta);
            if (has(C::ROW_CHORD))
                c.setChord(x.chord);
            if (has(C::ROW_LENGTH))
                c.setLength(x.length);
            if (has(C::ROW_DEGREE_ARC))
                c.setDegreeArc(x.degArc);
            if (has(C::ROW_DEGREE_CHORD))
                c.setDegreeChord(x.degChord);
            if (has(C::ROW_RP_NAME))
                c.setCenter(new PointType(x.cx, x.cy, 0));
            if (has(C::ROW_END_NAME))
                c.setEnd(new PointType(x.ex, x.ey, 0));
            m_editor->SetMode(m.mask);
            ASSERT_EQ(c.givenMask, m.mask);
            EXPECT_TRUE(CPrompt::Shown().empty()) << "the curve was refused";
            CurvEdNear(c.getRadius(), x.radius, "radius");
            CurvEdNear(c.getDelta(), x.delta, "delta");
            CurvEdNear(c.getLength(), x.length, "length");
            CurvEdNear(c.getChord(), x.chord, "chord");
            CurvEdNear(c.getTangent(), x.tangent, "tangent");
            CurvEdNear(c.getExternal(), x.external, "external");
            CurvEdNear(c.getMidOrd(), x.midOrd, "middle ordinate");
            CurvEdNear(c.getDegreeArc(), x.degArc, "degree (arc)");
            CurvEdNear(c.getDegreeChord(), x.degChord, "degree (chord)");
            const Pnt centre = CurvEdAt(c.getCenter(), &c), end = CurvEdAt(c.getEnd(), &c), pi = CurvEdAt(c.getPI(), &c);
            CurvEdNear(centre.x, x.cx, "centre east");
            CurvEdNear(centre.y, x.cy, "centre north");
            CurvEdNear(end.x, x.ex, "end east");
            CurvEdNear(end.y, x.ey, "end north");
            CurvEdNear(pi.x, x.px, "PI east");
            CurvEdNear(pi.y, x.py, "PI north");
            EXPECT_NEAR(CurvEdAngleDiff(c.getDirEnd(), x.dirEnd), 0.0, 1e-9);
            EXPECT_NEAR(CurvEdAngleDiff(c.getChordDir(), x.chordDir), 0.0, 1e-9);
            // Typed rows are the mode's; the derived ones are grey.
            for (int row : {C::ROW_LENGTH, C::ROW_RADIUS, C::ROW_CHORD, C::ROW_DELTA, C::ROW_DEGREE_ARC,
                            C::ROW_DEGREE_CHORD, C::ROW_RP_NAME, C::ROW_RP_NORTH, C::ROW_END_NAME, C::ROW_END_EAST})
                EXPECT_EQ(!m_editor->IsRowReadOnly(row),
                          has(row) || (row == C::ROW_RP_NORTH && has(C::ROW_RP_NAME)) ||
                              (row == C::ROW_END_EAST && has(C::ROW_END_NAME)))
                    << "row " << row;
            for (int row : {C::ROW_CHORD_DIR, C::ROW_TANGENT, C::ROW_START_STATION, C::ROW_END_STATION,
                            C::ROW_END_DIR, C::ROW_PI_STATION, C::ROW_PI_NORTH, C::ROW_PI_EAST})
                EXPECT_TRUE(m_editor->IsRowReadOnly(row)) << "row " << row;
            for (int row : {C::ROW_START_NAME, C::ROW_START_NORTH, C::ROW_START_EAST, C::ROW_START_DIR})
                EXPECT_FALSE(m_editor->IsRowReadOnly(row)) << "row " << row;
            if (r.sx == 0 && r.radius == 1000) {
                // The worked example's stations from a PI at 10+00.
                const double pc = 1000.0 - c.getTangent();
                EXPECT_NEAR(pc, 422.650, 0.0005);
                EXPECT_NEAR(pc + c.getLength(), 1469.847, 0.0005);
                EXPECT_NEAR(c.getExternal(), 154.701, 0.0005);
                EXPECT_NEAR(c.getMidOrd(), 133.975, 0.0005);
            }
        }
    }
}

// A new calculator curve has radius 0: shown and drawn without a
// computation (no refusal); a mode that derives the radius solves it
// (chord and delta), and switching to radius and length keeps the values.
// An emptied radius stores 0 and stops the computation again.
TEST_F(CurveEditorTest, NewCurveOfRadiusZeroAndModesThatDeriveTheRadius)
{
    OpenCalculator();
    if (HasFatalFailure())
        return;
    CurveVL& c = Working();
    EXPECT_EQ(c.getRadius(), 0.0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(m_editor->GetModeList().GetSelectedData(), Curve::kMaskRadiusLength);
    m_editor->SetMode(3145);
    m_editor->ApplyEdit(CCurveEditor::ROW_CHORD, L"100");
    EXPECT_EQ(c.getRadius(), 0.0) << "a delta of 0 solves nothing yet";
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    m_editor->ApplyEdit(CCurveEditor::ROW_DELTA, L"60");
    EXPECT_NEAR(c.getRadius(), 100.0, 1e-9);
    EXPECT_NEAR(c.getLength(), 100.0 * kCurvEdPi / 3, 1e-9);
    EXPECT_EQ(m_editor->GetRowText(CCurveEditor::ROW_RADIUS), CString(L"100.000m"));

    m_editor->SetMode(Curve::kMaskRadiusLength);
    EXPECT_NEAR(c.getRadius(), 100.0, 1e-9);
    EXPECT_NEAR(c.getDelta(), 60.0, 1e-9);
    EXPECT_TRUE(m_editor->IsRowReadOnly(CCurveEditor::ROW_DELTA));
    EXPECT_FALSE(m_editor->IsRowReadOnly(CCurveEditor::ROW_LENGTH));

    const std::size_t before = CPrompt::Shown().size();
    m_editor->ApplyEdit(CCurveEditor::ROW_RADIUS, L"");
    EXPECT_EQ(c.getRadius(), 0.0);
    EXPECT_EQ(CPrompt::Shown().size(), before) << "an emptied radius is not a refused curve";
}

// A point name fills both coordinates; typed coordinates clear the name;
// an unknown name is refused with its message and clears the name.
TEST_F(CurveEditorTest, PointNamesAndTypedCoordinates)
{
    OpenCalculator();
    if (HasFatalFailure())
        return;
    Pnt rp(L"RP9", 1200.0, 5300.0, 10.0);
    ASSERT_EQ(m_app.GetPnts()->StorePoint(rp, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    m_editor->SetMode(2091);
    CurveVL& c = Working();
    m_editor->ApplyEdit(CCurveEditor::ROW_START_NORTH, L"5300");
    m_editor->ApplyEdit(CCurveEditor::ROW_START_EAST, L"1100");
    m_editor->ApplyEdit(CCurveEditor::ROW_RP_NAME, L"RP9");
    EXPECT_EQ(m_editor->GetPointName(CCurveEditor::ROW_RP_NAME), CString(L"RP9"));
    EXPECT_EQ(m_editor->GetRowText(CCurveEditor::ROW_RP_NORTH), CString(L"5300.000m"));
    EXPECT_EQ(m_editor->GetRowText(CCurveEditor::ROW_RP_EAST), CString(L"1200.000m"));
    CPrompt::ScriptAnswer(1);
    m_editor->ApplyEdit(CCurveEditor::ROW_LENGTH, L"50");
    EXPECT_NEAR(c.getRadius(), 100.0, 1e-9);
    m_editor->ApplyEdit(CCurveEditor::ROW_RP_EAST, L"1250");
    EXPECT_TRUE(m_editor->GetPointName(CCurveEditor::ROW_RP_NAME).IsEmpty());
    EXPECT_NEAR(c.getRadius(), 150.0, 1e-9);
    CPrompt::ScriptAnswer(1);
    m_editor->ApplyEdit(CCurveEditor::ROW_START_NAME, L"NOPE");
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"NOPE"), -1);
    EXPECT_TRUE(m_editor->GetPointName(CCurveEditor::ROW_START_NAME).IsEmpty());
    EXPECT_EQ(m_editor->GetRowText(CCurveEditor::ROW_START_NORTH), CString(L"5300.000m"));
}

// The end point and the radius point of the calculator's curve are stored
// as project points by its buttons; the rotation cell's choice is taken.
TEST_F(CurveEditorTest, CalculatorStoresEndAndRadiusPoints)
{
    OpenCalculator();
    if (HasFatalFailure())
        return;
    m_editor->ApplyEdit(CCurveEditor::ROW_START_NORTH, L"100");
    m_editor->ApplyEdit(CCurveEditor::ROW_LENGTH, L"50");
    m_editor->ApplyEdit(CCurveEditor::ROW_ROTATION, L"Left");
    m_editor->ApplyEdit(CCurveEditor::ROW_RADIUS, L"50");
    EXPECT_EQ(Working().getRot(), 2);
    const std::size_t before = Points()->GetCount();
    auto lastStored = [&] {
        Pnt p;
        CgPoint* last = m_app.GetPnts()->LastPoint();
        EXPECT_NE(last, nullptr);
        if (last)
            last->getPnt(p);
        return p;
    };
    // Left turn from north at (0, 100): the centre lies west at (-50, 100),
    // the end one radian round.
    const double r = 50;
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd*) {}).Press(CKWDialog::IDC_FIRST_BUTTON));
    TapAsPerson(m_editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_TRUE(m_editor->IsWindowVisible()) << "the calculator stays open";
    ASSERT_EQ(Points()->GetCount(), before + 1);
    EXPECT_NEAR(lastStored().x, -r + r * std::cos(1.0), 1e-6);
    EXPECT_NEAR(lastStored().y, 100 + r * std::sin(1.0), 1e-6);
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd*) {}).Press(CKWDialog::IDC_FIRST_BUTTON));
    TapAsPerson(m_editor->GetDlgItem(CCurveEditor::IDC_STORE_RADIUS_POINT));
    ASSERT_EQ(Points()->GetCount(), before + 2);
    EXPECT_NEAR(lastStored().x, -r, 1e-6);
    EXPECT_NEAR(lastStored().y, 100, 1e-6);
}

class CurveElementEditTest : public PointsFrameTest {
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
        // A double tap on the curve's row opens its editor.
        CRect rc;
        ASSERT_TRUE(m_align->GetGrid().GetCellRect(3, 0, &rc));
        vl::ui::test::Tap(&m_align->GetGrid(), rc.CenterPoint(), true);
        vl::ui::test::ProcessEvents();
        m_editor = CCurveEditor::Instance();
        ASSERT_NE(m_editor, nullptr);
        ASSERT_TRUE(m_editor->IsWindowVisible());
        ASSERT_EQ(m_editor->IsCalculator(), 0);
    }
    // The alignment as its LandXML writer puts it.
    std::string RoadXml()
    {
        FStream out;
        m_road->toXml(out);
        return out.str();
    }
    void TearDown() override
    {
        if (m_align && m_align->GetSafeHwnd())
            m_align->HideModeless();
        CPrompt::ResetTestHook();
        PointsFrameTest::TearDown();
    }
    AlignmentVL* m_road = nullptr;
    CAlignEditor* m_align = nullptr;
    CCurveEditor* m_editor = nullptr;
};

// The alignment's curve: its start rows are read-only (it stays on the
// line before it); Cancel after changes leaves the written alignment byte
// for byte as it was; OK with a new radius moves the last line to the new
// end of the curve.
TEST_F(CurveElementEditTest, StartRowsReadOnlyCancelKeepsOkMovesTheRest)
{
    const std::string before = [&] {
        Open();
        return HasFatalFailure() ? std::string() : RoadXml();
    }();
    if (HasFatalFailure())
        return;
    for (int row : {CCurveEditor::ROW_START_NAME, CCurveEditor::ROW_START_NORTH, CCurveEditor::ROW_START_EAST})
        EXPECT_TRUE(m_editor->IsRowReadOnly(row)) << row;
    EXPECT_EQ(m_editor->GetRowText(CCurveEditor::ROW_RADIUS), CString(L"200.000m"));
    m_editor->ApplyEdit(CCurveEditor::ROW_RADIUS, L"100");
    m_editor->ApplyEdit(CCurveEditor::ROW_START_DIR, L"10");
    TapAsPerson(m_editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_TRUE(m_align->IsWindowVisible());
    EXPECT_EQ(RoadXml(), before);

    CRect rc;
    ASSERT_TRUE(m_align->GetGrid().GetCellRect(3, 0, &rc));
    vl::ui::test::Tap(&m_align->GetGrid(), rc.CenterPoint(), true);
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(m_editor->IsWindowVisible());
    m_editor->ApplyEdit(CCurveEditor::ROW_RADIUS, L"100");
    TapAsPerson(m_editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    CoordGeomType* last = m_road->GetGeometry()->GeomList()[2];
    // Radius 100 and length 100*pi: a half circle to the right from north.
    Pnt start;
    ASSERT_TRUE(last->getStart()->GetPnt(start, last));
    EXPECT_NEAR(start.x, 1200.0, 1e-6);
    EXPECT_NEAR(start.y, 5100.0, 1e-6);
}

TEST_F(CurveEditorTest, RendersInBothShapes)
{
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        if (m_frame)
            TearDown(), SetUp();
        OpenCalculator(w, h);
        if (HasFatalFailure())
            return;
        CPrompt::ScriptAnswer(1);
        m_editor->ApplyEdit(CCurveEditor::ROW_RADIUS, L"150");
        m_editor->ApplyEdit(CCurveEditor::ROW_LENGTH, L"80");
        const std::string name = "curve_calculator_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(vl::ui::RenderToPng(m_editor, ShotPath(name)));
        m_editor->HideModeless();
    }
}

} // namespace
