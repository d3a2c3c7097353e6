// Figures on the map: drawn inside the segment of their feature code, each
// node keeping the map item of the segment that starts at it (so a redraw
// replaces it and a pick leads back to the node), direction arrows, spline
// runs, and the dashed active-figure overlay with its node markers.
#include "Figures.h"

#include "AutomapFile.h"
#include "LoadStr.h"
#include "RenderHull.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "../../foundation/tests/KWDialogTestSupport.h"
#include "../../model/tests/ModelMapTestApp.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <tuple>

namespace {

class FigureDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = vl::test::LoadLangbase();
        ASSERT_TRUE(base);
        vl::res::SetBase(base.get());
        view.SetWindowSize(400, 400);
        view.Init();
        app.SetNDCView(&view);
        model.SetOrigin({0.0, 0.0, 0.0});
    }
    void TearDown() override
    {
        figures.ClearFigures();
        while (rh::OpenDepth() > 0)
            rh::CloseSegment();
        app.SetNDCView(nullptr);
        vl::res::SetBase(nullptr);
    }
    // A figure of the model: nodes (id, easting, northing, kind) of a code.
    FigInfo* Figure(FeatureControl* feature, std::initializer_list<std::tuple<const wchar_t*, double, double, int>> nodes)
    {
        FigInfo* figure = CFigures::NewFigInfo();
        figure->feature = feature;
        figure->number = static_cast<short>(figures.GetFigureCount() + 1);
        SegmentPnt* last = nullptr;
        for (const auto& [id, x, y, kind] : nodes)
            last = CFigures::NewSegmentPnt(figure, Pnt(id, x, y, 0.0), kind, last);
        figures.AddFigure(figure, 0);
        return figure;
    }
    FeatureControl* Feature(const wchar_t* code)
    {
        features.push_back(std::make_unique<FeatureControl>());
        features.back()->m_strCode = code;
        return features.back().get();
    }
    // The segment that holds a map item.
    const HSegment* OwnerOf(long key) const
    {
        const HSegment* owner = nullptr;
        model.GetModelSegment()->FindItem(key, &owner);
        return owner;
    }
    std::size_t Items(const HSegment* segment, HGeometry::Kind kind) const
    {
        std::size_t n = 0;
        for (const HGeometry& g : segment->Geometry())
            n += g.kind == kind;
        for (const auto& child : segment->Children())
            n += Items(child.get(), kind);
        return n;
    }

    std::unique_ptr<vl::res::ResourceLibrary> base;
    CModelMapTestApp app;
    NDCModel& model = *app.GetNDCModel();
    NDCView view{&model, "?project", "msw", nullptr};
    CFigures figures;
    std::vector<std::unique_ptr<FeatureControl>> features;
};

TEST_F(FigureDrawTest, EachStartNodeKeepsTheItemOfItsSegmentAndARedrawReplacesIt)
{
    FigInfo* fence = Figure(Feature(L"FENCE"), {{L"1", 0, 0, 0}, {L"2", 10, 0, 0}, {L"3", 10, 10, 0}});
    figures.DrawFigure(fence, 0, 0);
    SegmentPnt* first = fence->First();
    ASSERT_NE(first->key, 0);
    ASSERT_NE(first->next->key, 0);
    EXPECT_EQ(fence->Last()->key, 0);
    // A pick of either line leads back to its start node, through the
    // figures the code segment stands for.
    EXPECT_EQ(figures.FindSegmentByObject(first->key), first);
    EXPECT_EQ(figures.FindSegmentByObject(first->next->key), first->next);
    const HSegment* code = OwnerOf(first->key);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetUserValue(), static_cast<void*>(static_cast<Object*>(&figures)));
    EXPECT_EQ(Items(code, HGeometry::Kind::Line) + Items(code, HGeometry::Kind::Polyline), 2u);
    // Redrawn (a point moved): the same two lines, not four.
    const long before = first->key;
    figures.DrawFigure(fence, 0, 0);
    EXPECT_NE(first->key, before);
    EXPECT_EQ(figures.FindSegmentByObject(before), nullptr);
    EXPECT_EQ(Items(code, HGeometry::Kind::Line) + Items(code, HGeometry::Kind::Polyline), 2u);
    // Its last node removed (its point deleted): the line to it goes too.
    figures.RemoveNode(fence->Last(), 0);
    figures.DrawFigure(fence, 0, 0);
    EXPECT_EQ(Items(code, HGeometry::Kind::Line) + Items(code, HGeometry::Kind::Polyline), 1u);
    EXPECT_EQ(fence->Last()->key, 0);
}

TEST_F(FigureDrawTest, FiguresOfTheNoCodeKeyAnEmptyCodeAndABlankShareOneSegment)
{
    const CString noCode = CString(CLoadStr(22087));
    FigInfo* a = Figure(Feature(noCode), {{L"1", 0, 0, 0}, {L"2", 10, 0, 0}});
    FigInfo* b = Figure(Feature(L""), {{L"3", 0, 5, 0}, {L"4", 10, 5, 0}});
    FigInfo* c = Figure(Feature(L" "), {{L"5", 0, 9, 0}, {L"6", 10, 9, 0}});
    FigInfo* d = Figure(nullptr, {{L"7", 0, 12, 0}, {L"8", 10, 12, 0}});
    FigInfo* kerb = Figure(Feature(L"KERB"), {{L"9", 0, 20, 0}, {L"10", 10, 20, 0}});
    for (FigInfo* f : {a, b, c, d, kerb})
        figures.DrawFigure(f, 0, 0);
    const HSegment* shared = OwnerOf(a->First()->key);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(OwnerOf(b->First()->key), shared);
    EXPECT_EQ(OwnerOf(c->First()->key), shared);
    EXPECT_EQ(OwnerOf(d->First()->key), shared);
    EXPECT_NE(OwnerOf(kerb->First()->key), shared);
    EXPECT_EQ(OwnerOf(kerb->First()->key)->Parent(), shared->Parent());
}

TEST_F(FigureDrawTest, AnArcNodeWithoutItsEndIsAStraightLineWithTheLineArrow)
{
    FigInfo* open = Figure(Feature(L"EP"), {{L"1", 0, 0, 0}, {L"2", 10, 5, 3}});
    const HC_KEY target = rh::OpenSegment("/figure draw target");
    rh::CloseSegment();
    figures.DrawFigure(open, target, 1);
    const HSegment* drawn = HFindSegmentByKey(target);
    ASSERT_EQ(drawn->Children().size(), 1u);
    const HSegment* arrow = drawn->Children()[0].get();
    EXPECT_EQ(Items(arrow, HGeometry::Kind::Line) + Items(arrow, HGeometry::Kind::Polyline), 1u);
    EXPECT_EQ(Items(arrow, HGeometry::Kind::Arc), 0u);
    EXPECT_EQ(arrow->Options().at("callback draw dc polyline"), "arrow_line");
    // Into a target the nodes keep no items.
    EXPECT_EQ(open->First()->key, 0);
    // With its end node the arc is drawn and its arrow follows its turn
    // (through the north of the chord: clockwise).
    rh::OpenSegmentByKey(target);
    rh::FlushContents(".", "everything");
    rh::CloseSegment();
    CFigures::NewSegmentPnt(open, Pnt(L"3", 20, 0, 0), 0, open->Last());
    figures.DrawFigure(open, target, 1);
    ASSERT_EQ(drawn->Children().size(), 1u);
    EXPECT_EQ(Items(drawn->Children()[0].get(), HGeometry::Kind::Arc), 1u);
    EXPECT_EQ(drawn->Children()[0]->Options().at("callback draw dc polyline"), "arrow_cw");
}

TEST_F(FigureDrawTest, AClosedSplineIsOneRunWhoseLastNodeHasNoItem)
{
    FigInfo* pond = Figure(Feature(L"POND"),
                           {{L"1", 0, 0, 0}, {L"2", 10, 0, 6}, {L"3", 10, 10, 6}, {L"4", 0, 10, 6}, {L"1", 0, 0, 6}});
    ASSERT_EQ(pond->closed, 1);
    figures.DrawFigure(pond, 0, 0);
    const long run = pond->First()->key;
    ASSERT_NE(run, 0);
    for (const SegmentPnt* n = pond->First(); n != pond->Last(); n = n->next)
        EXPECT_EQ(n->key, run);
    EXPECT_EQ(pond->Last()->key, 0);
    EXPECT_EQ(Items(OwnerOf(run), HGeometry::Kind::Polyline), 1u);
    // A node whose item went with a flushed map is not deleted again: the
    // redraw draws the run anew.
    rh::DeleteByKey(run);
    figures.DrawFigure(pond, 0, 0);
    EXPECT_NE(pond->First()->key, 0);
    EXPECT_EQ(Items(OwnerOf(pond->First()->key), HGeometry::Kind::Polyline), 1u);
}

TEST_F(FigureDrawTest, TheOverlayMarksEveryNodeAndTheCurrentFiguresLastOne)
{
    FigInfo* kerb = Figure(Feature(L"KERB"),
                           {{L"1", 0, 0, 0}, {L"2", 10, 0, 0}, {L"3", 10, 10, 1}, {L"4", 20, 10, 0}, {L"5", 25, 15, 6}});
    figures.SetCurrentFigure(kerb->number);
    figures.DrawActiveFigure(kerb->First());
    const HSegment* overlay = model.GetWorkarea()->Find("activefig");
    ASSERT_NE(overlay, nullptr);
    // Three segments (line, arc, spline run), the first in colour 5.
    EXPECT_EQ(overlay->Children().size(), 3u);
    EXPECT_EQ(overlay->Attributes().lineWeight.value_or(0), 2);
    struct Group {
        int kind;
        std::size_t markers;
    };
    // Group 11: the straight nodes 1, 2 and 4; 12: the centre 3; 6: the
    // current figure's last node.
    for (const Group g : {Group{11, 3}, Group{12, 1}, Group{13, 0}, Group{6, 1}}) {
        SCOPED_TRACE(g.kind);
        EXPECT_EQ(Items(model.GetMarkerSegment(g.kind), HGeometry::Kind::Image), g.markers);
    }
    // Cleared: nothing of it is left.
    figures.DrawActiveFigure(nullptr);
    EXPECT_TRUE(overlay->Children().empty());
    for (const int group : {6, 11, 12, 13})
        EXPECT_EQ(Items(model.GetMarkerSegment(group), HGeometry::Kind::Image), 0u) << group;
}

} // namespace
