// The figure geometry builder: a model figure's node groups as segments,
// placeholders and shared points, the index checks, stations by the
// project's points, and the point-id error.
#include "CgPoint.h"
#include "FigureBuilder.h"
#include "Figures.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SvPnts.h"

#include "../../foundation/tests/FoundationTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

struct BuildNode {
    const wchar_t* id;
    double x, y;
    int kind;
};

void MakeBuildFigure(FigInfo& f, std::initializer_list<BuildNode> nodes)
{
    for (const BuildNode& n : nodes) {
        SegmentPnt* v = f.Append(n.x, n.y, 0.0, static_cast<short>(n.kind), 0, 0);
        v->point.SetIdTxt(n.id);
    }
}

// Start and end ids of every segment, "start-end;" each.
CString Spans(const Figure& f)
{
    CString text;
    for (int i = 0; i < f.GetSegCount(); ++i) {
        const FigSeg* s = f.GetSegment(i);
        text += s->ids[FigSeg::kStart] + L"-" + s->ids[FigSeg::kEnd] + L";";
    }
    return text;
}

class FigureBuilderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        figbld_freeFigure();
        figbld_setFigure(nullptr);
    }
    void AddPoint(const wchar_t* id, double x, double y)
    {
        m_app.AddPoint(std::make_unique<CgPoint>(id, x, y, 0.0));
    }
    CFoundationTestApp m_app;
};

TEST_F(FigureBuilderTest, NodeGroupsShareTheirBoundaryNodes)
{
    FigInfo three;
    three.number = 4;
    MakeBuildFigure(three, {{L"1", 0, 0, 0}, {L"2", 10, 0, 0}, {L"3", 10, 10, 0}});
    Figure out;
    ASSERT_EQ(CFigures::BuildFigure(out, &three), 1);
    EXPECT_EQ(out.number, 4);
    EXPECT_EQ(Spans(out), CString(L"1-2;2-3;"));
    EXPECT_EQ(out.GetSegment(0)->sectionValue, 1);
    EXPECT_EQ(out.GetSegment(1)->sectionValue, 2);

    // A line, an arc about a centre the long way, an arc through a point.
    FigInfo mixed;
    MakeBuildFigure(mixed, {{L"1", 0, 0, 0}, {L"2", 10, 0, 0}, {L"C", 10, 10, 2}, {L"3", 20, 10, 0},
                            {L"M", 25, 15, 3}, {L"4", 30, 10, 0}});
    ASSERT_EQ(CFigures::BuildFigure(out, &mixed), 1);
    ASSERT_EQ(out.GetSegCount(), 3);
    EXPECT_EQ(Spans(out), CString(L"1-2;2-3;3-4;"));
    EXPECT_EQ(out.GetSegment(1)->kind, FIGSEG_CENTRE_ARC);
    EXPECT_EQ(out.GetSegment(1)->parameter, 1);
    EXPECT_EQ(out.GetSegment(1)->ids[FigSeg::kMiddle], CString(L"C"));
    EXPECT_EQ(out.GetSegment(2)->kind, FIGSEG_THREE_POINT_ARC);
    EXPECT_EQ(out.GetSegment(2)->ids[FigSeg::kMiddle], CString(L"M"));

    // An arc waiting for its end node ends the conversion after the groups
    // before it; a drawing figure is not converted.
    FigInfo open;
    MakeBuildFigure(open, {{L"1", 0, 0, 0}, {L"2", 10, 0, 0}, {L"C", 10, 10, 1}});
    ASSERT_EQ(CFigures::BuildFigure(out, &open), 1);
    EXPECT_EQ(Spans(out), CString(L"1-2;"));
    open.source = FigInfo::kDxfLine;
    EXPECT_EQ(CFigures::BuildFigure(out, &open), 0);
}

TEST_F(FigureBuilderTest, PlaceholdersAndSharedPoints)
{
    Figure f;
    figbld_setFigure(&f);
    // The first segment of an empty Figure is a reset one.
    ASSERT_EQ(figbld_appendSegment(FIGSEG_LINE, 0, 1, 2), 1);
    ASSERT_EQ(f.GetSegCount(), 1);
    EXPECT_TRUE(f.GetSegment(0)->ids[FigSeg::kStart].IsEmpty());
    f.GetSegment(0)->ids[FigSeg::kStart] = L"1";
    f.GetSegment(0)->ids[FigSeg::kEnd] = L"2";
    ASSERT_EQ(figbld_appendSegment(FIGSEG_LINE, 0, 2, 3), 1);
    EXPECT_EQ(Spans(f), CString(L"1-2;2-3;"));

    // A placeholder at point 2, between segments that share it: no change.
    ASSERT_EQ(figbld_addSegmentByIds(1, FIGSEG_LINE, 0, 2, 2), 1);
    EXPECT_EQ(Spans(f), CString(L"1-2;2-3;"));
    // Inserting 7-8 between them: the neighbours take its ends.
    ASSERT_EQ(figbld_addSegmentByIds(1, FIGSEG_LINE, 0, 7, 8), 1);
    EXPECT_EQ(Spans(f), CString(L"1-7;7-8;8-3;"));
    EXPECT_EQ(f.GetSegment(0)->numericIds[FigSeg::kEnd], 7);
    // A placeholder at the end takes its start from the last segment's end.
    ASSERT_EQ(figbld_appendSegment(FIGSEG_LINE, 0, 9, 9), 1);
    EXPECT_EQ(Spans(f), CString(L"1-7;7-8;8-3;3-9;"));
    // After a placeholder at the end, a second one moves its end instead.
    Figure g;
    figbld_setFigure(&g);
    figbld_appendSegment(FIGSEG_LINE, 0, 4, 4);
    g.GetSegment(0)->ids[FigSeg::kStart] = g.GetSegment(0)->ids[FigSeg::kEnd] = L"4";
    ASSERT_EQ(figbld_appendSegment(FIGSEG_LINE, 0, 6, 6), 1);
    EXPECT_EQ(Spans(g), CString(L"4-6;"));

    // Index checks; no segment; no current Figure.
    FigSeg s;
    EXPECT_EQ(figbld_addSegment(-2, &s), 0);
    EXPECT_EQ(figbld_addSegment(f.GetSegCount() + 1, &s), 0);
    EXPECT_EQ(figbld_addSegment(0, nullptr), 0);
    figbld_setFigure(nullptr);
    EXPECT_EQ(figbld_appendSegment(FIGSEG_LINE, 0, 1, 2), 0);
}

TEST_F(FigureBuilderTest, StationsFromThePointsOfTheProject)
{
    AddPoint(L"1", 0, 0);
    AddPoint(L"2", 30, 40);
    AddPoint(L"C", 30, 50);
    AddPoint(L"3", 40, 50);
    Figure f;
    figbld_setFigure(&f);
    figbld_setHeader(1, L"Kerb", L"KB", 100.0, 0);
    figbld_appendSegment(FIGSEG_LINE, 0, 1, 2);
    *f.GetSegment(0) = FigSeg();
    f.GetSegment(0)->ids[FigSeg::kStart] = L"1";
    f.GetSegment(0)->ids[FigSeg::kEnd] = L"2";
    const CString arc[] = {L"2", L"C", L"3"};
    ASSERT_EQ(figbld_appendSegmentText(FIGSEG_CENTRE_ARC, 0, arc, 3), 1);
    ASSERT_EQ(figbld_computeStations(f), 1);
    EXPECT_EQ(f.GetSegment(0)->startStation, 100.0);
    EXPECT_NEAR(f.GetSegment(1)->startStation, 150.0, 1e-9);
    double end = 0;
    ASSERT_EQ(figbld_segmentEndStation(*f.GetSegment(1), &end), 1);
    EXPECT_NEAR(end, 150.0 + 10 * M_PI / 2, 1e-9);
    // The longer way about the centre.
    f.GetSegment(1)->parameter = 1;
    ASSERT_EQ(figbld_segmentEndStation(*f.GetSegment(1), &end), 1);
    EXPECT_NEAR(end, 150.0 + 10 * M_PI * 1.5, 1e-9);
    // A missing point stops the walk.
    f.GetSegment(1)->ids[FigSeg::kEnd] = L"99";
    EXPECT_EQ(figbld_computeStations(f), 0);
}

TEST_F(FigureBuilderTest, PointLookUpAndTheSavedError)
{
    AddPoint(L"12", 5, 6);
    Pnt p;
    EXPECT_EQ(figbld_findPoint(L"12", &p), 0);
    EXPECT_EQ(p.x, 5.0);
    EXPECT_EQ(figbld_findPoint(L"13", &p), 1);
    // No saved error: the value comes back and no box is shown.
    CPrompt::ResetTestHook();
    EXPECT_EQ(figbld_showError(7), 7);
    EXPECT_TRUE(CPrompt::Shown().empty());
    CString a = L"x", b = L"x", c = L"x";
    figbld_getError(&a, &b, &c);
    EXPECT_TRUE(a.IsEmpty() && b.IsEmpty() && c.IsEmpty());
}

} // namespace

namespace {

// The application with a point store, whose id check the point tool uses.
class BuilderStoreApp : public CFoundationTestApp {
public:
    CSvPnts* GetPnts() override { return &m_store; }
    CSvPnts m_store;
};

class FigureBuilderErrorTest : public LangbaseTest {
protected:
    void TearDown() override
    {
        figbld_findPoint(L"1", nullptr);   // clears the saved error
        LangbaseTest::TearDown();
    }
    BuilderStoreApp m_app;
};

// A refused id: 0 without a point, its error kept and shown when asked.
TEST_F(FigureBuilderErrorTest, ARefusedIdKeepsItsErrorUntilTheNextLookUp)
{
    Pnt p;
    EXPECT_EQ(figbld_findPoint(L"A/B", &p), 0);
    CString message, detail, third;
    figbld_getError(&message, &detail, &third);
    EXPECT_FALSE(message.IsEmpty());
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(figbld_showError(5), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_GE(CPrompt::Shown().back().message.Find(message), 0);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(69200)));
    // An empty id is refused without an error; a good id clears it.
    EXPECT_EQ(figbld_findPoint(L"", &p), 0);
    EXPECT_EQ(figbld_showError(5), 5);
}

} // namespace
