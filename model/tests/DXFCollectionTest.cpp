// Background drawing layers: registering the layers of a drawing, picks on
// its entities turned into points and line records, storing a line's points
// and figure, and unloading.
#include "CgPoint.h"
#include "DXFCollectionVL.h"
#include "GraphicsTestSupport.h"
#include "NDCDxf.h"
#include "NDCModel.h"
#include "Prompt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EntityKind = NDCDxfEntity::Kind;

// A point store and figures that record what they are offered.
class RecordingStore : public DXFLineStore {
public:
    int StoreComputedPoint(const Pnt& p, LPCTSTR description) override
    {
        stored.push_back(p);
        descriptions.push_back(description ? description : L"");
        return failAt == static_cast<int>(stored.size()) ? 0 : 1;
    }
    void* AddPointToFigure(const Pnt& p, int command, FeatureControl* feature, void* figure) override
    {
        nodes.push_back(command);
        features.push_back(feature);
        (void)p;
        return figure ? figure : this;
    }
    void SaveFigure(void*) override { ++saves; }
    FeatureControl* CurrentFeature() override { return current; }
    FeatureControl* FindFeature(const CString& code) override
    {
        return code == L"FENCE" ? fence : nullptr;
    }
    std::vector<Pnt> stored;
    std::vector<std::wstring> descriptions;
    std::vector<int> nodes;
    std::vector<FeatureControl*> features;
    int saves = 0;
    int failAt = -1;
    FeatureControl* current = reinterpret_cast<FeatureControl*>(0x10);
    FeatureControl* fence = reinterpret_cast<FeatureControl*>(0x20);
};

NDCDxfEntity Entity(EntityKind kind, std::vector<Pnt> points, LPCTSTR text = L"")
{
    NDCDxfEntity e;
    e.kind = kind;
    e.points = std::move(points);
    e.text = text;
    return e;
}

class DxfLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.m_Scene.SetOrigin({500000.0, 4000000.0, 10.0});
        dxf.SetLineStore(&store);
        NDCDxfLayer fence;
        fence.name = L"FENCE";
        fence.colour = 3;
        fence.entities = {
            Entity(EntityKind::Polyline, {At(500010, 4000010, 12), At(500020, 4000010, 12), At(500020, 4000030, 13)}),
            Entity(EntityKind::Point, {At(500005.25, 4000007.5, 11.125)}),
            Entity(EntityKind::Insert, {At(500001, 4000001, 10)}, L"TREE"),
        };
        NDCDxfLayer kerb;
        kerb.name = L"KERB";
        kerb.colour = -5;   // off
        kerb.entities = {
            Entity(EntityKind::Arc, {At(500100, 4000000, 10), At(500110, 4000010, 10), At(500120, 4000000, 10)}),
            Entity(EntityKind::Circle, {At(500200, 4000000, 10), At(500210, 4000010, 10), At(500220, 4000000, 10)}),
        };
        drawing.layers = {fence, kerb};
        drawing.blocks[L"TREE"] = {Entity(EntityKind::Circle, {At(500000, 4000000), At(500001, 4000001),
                                                               At(500002, 4000000)})};
        ASSERT_EQ(dxf.GetReader()->Load(L"\\VL Projects\\Job1\\site.dxf", drawing), 2);
    }
    // The key of the first item of a kind in a layer.
    HC_KEY ItemOf(LPCTSTR layer, HGeometry::Kind kind)
    {
        HSegment* seg = HFindSegmentByKey(dxf.FindLayer(layer)->GetSegmentKey());
        for (const HGeometry& g : seg->Geometry())
            if (g.kind == kind)
                return g.key;
        return HC_NO_KEY;
    }
    FigureRecord* Pick(LPCTSTR layer, HGeometry::Kind kind)
    {
        app.SetPickedKey(ItemOf(layer, kind));
        return dxf.FindLayer(layer)->BuildLineFromPick();
    }
    void TearDown() override { CPrompt::ResetTestHook(); }

    GraphicsTestApp app;
    RecordingStore store;
    DXFCollectionVL dxf;
    NDCDxfDrawing drawing;
};

TEST_F(DxfLayers, LayersAreRegisteredWithTheirSegmentsColoursAndVisibility)
{
    DXFObjectVL* fence = dxf.FindLayer(L"FENCE");
    DXFObjectVL* kerb = dxf.FindLayer(L"KERB");
    ASSERT_TRUE(fence && kerb);
    EXPECT_EQ(fence->getFile(), L"\\VL Projects\\Job1\\site.dxf");
    EXPECT_EQ(fence->GetState() & 0xe208u, 0xe208u);
    EXPECT_TRUE(fence->isLoadedCache());
    EXPECT_EQ(rh::ShowSegmentPath(fence->GetSegmentKey()), "/model/DXF layers/FENCE");
    EXPECT_EQ(fence->getLayerVisible(), 1);
    EXPECT_EQ(kerb->getLayerVisible(), 0);
    EXPECT_EQ(HFindSegmentByKey(kerb->GetSegmentKey())->Attributes().visible, false);
    EXPECT_EQ(HFindSegmentByKey(kerb->GetSegmentKey())->Attributes().lineColour, rh::PaletteColour(5));
    CString hud;
    fence->getHUDInfo(hud);
    EXPECT_EQ(hud, L"Drawing layer: FENCE\r\n");

    // A file without layers gives one layer of the default name.
    DXFCollectionVL other;
    NDCDxfDrawing plain;
    plain.entities = {Entity(EntityKind::Point, {At(500001, 4000001, 1)})};
    EXPECT_EQ(other.GetReader()->Load(L"plain.dxf", plain), 1);
    ASSERT_NE(other.FindLayer(L"0"), nullptr);
    EXPECT_EQ(other.GetCount(), 1);
}

TEST_F(DxfLayers, APickedMarkerBecomesAPointButNoLine)
{
    const HC_KEY marker = ItemOf(L"FENCE", HGeometry::Kind::Marker);
    app.SetPickedKey(marker);
    DXFObjectVL* fence = dxf.FindLayer(L"FENCE");
    EXPECT_TRUE(fence->IsPickedMarker());
    EXPECT_FALSE(fence->IsPickedPolyline());
    EXPECT_EQ(fence->BuildLineFromPick(), nullptr);
    std::unique_ptr<CgPoint> point(fence->CreatePointFromPick(marker));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->getName(), L"DXF point");
    EXPECT_EQ(point->getDesc(), L"FENCE");
    EXPECT_DOUBLE_EQ(point->getEasting(), 500005.25);
    EXPECT_DOUBLE_EQ(point->getNorthing(), 4000007.5);
    EXPECT_DOUBLE_EQ(point->getElevation(), 11.125);
    EXPECT_EQ(fence->CreatePointFromPick(ItemOf(L"FENCE", HGeometry::Kind::Polyline)), nullptr);
    app.SetPickedKey(HC_NO_KEY);
    EXPECT_EQ(fence->BuildLineFromPick(), nullptr);
    EXPECT_FALSE(fence->IsPickedMarker());
}

TEST_F(DxfLayers, APolylineOffersItsInnerVerticesTwice)
{
    FigureRecord* line = Pick(L"FENCE", HGeometry::Kind::Polyline);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind, 6);
    EXPECT_EQ(line->name, L"FENCE");
    EXPECT_EQ(line->feature, store.fence);   // the code of the layer's name
    ASSERT_EQ(line->Count(), 3);
    EXPECT_DOUBLE_EQ(line->First()->next->x, 500020.0);
    EXPECT_DOUBLE_EQ(line->Last()->z, 13.0);

    // "No" to points only: points and a figure.
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(dxf.StoreLinePoints(line), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    ASSERT_EQ(store.stored.size(), 4u);
    EXPECT_DOUBLE_EQ(store.stored[1].x, store.stored[2].x);   // the inner vertex, twice
    EXPECT_DOUBLE_EQ(store.stored[1].y, store.stored[2].y);
    EXPECT_EQ(store.descriptions[0], L"From drawing");
    EXPECT_EQ(store.nodes, (std::vector<int>{2332, 2332, 2332, 2332}));
    EXPECT_EQ(store.features[0], store.fence);
    EXPECT_EQ(store.saves, 1);

    // "Yes": the points only.
    store = RecordingStore();
    line = Pick(L"FENCE", HGeometry::Kind::Polyline);
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(dxf.StoreLinePoints(line), 1);
    EXPECT_EQ(store.stored.size(), 4u);
    EXPECT_TRUE(store.nodes.empty());
    EXPECT_EQ(store.saves, 0);

    // A point that cannot be stored ends it with 0.
    store = RecordingStore();
    store.failAt = 2;
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(dxf.StoreLinePoints(Pick(L"FENCE", HGeometry::Kind::Polyline)), 0);
    EXPECT_EQ(store.stored.size(), 2u);
    EXPECT_EQ(dxf.StoreLinePoints(nullptr), 0);
}

TEST_F(DxfLayers, AnArcGivesThreeVerticesWithTheMiddleOneAnArcPoint)
{
    FigureRecord* arc = Pick(L"KERB", HGeometry::Kind::Arc);
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->Count(), 3);
    const SegmentPnt* m = arc->First()->next;
    EXPECT_EQ(arc->First()->nodeKind, 0);
    EXPECT_EQ(m->nodeKind, 3);
    EXPECT_EQ(m->nodeType, 2);
    EXPECT_DOUBLE_EQ(m->x, 500110.0);
    EXPECT_DOUBLE_EQ(m->y, 4000010.0);
    EXPECT_EQ(arc->feature, nullptr);   // no code "KERB"
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(dxf.StoreLinePoints(arc), 1);
    EXPECT_EQ(store.stored.size(), 3u);
    EXPECT_EQ(store.nodes, (std::vector<int>{2332, 2334, 2332}));
    EXPECT_EQ(store.features[0], store.current);   // the topo bar's code
}

TEST_F(DxfLayers, ACircleStoresFivePointsWithoutAsking)
{
    app.SetPickedKey(ItemOf(L"KERB", HGeometry::Kind::Circle));
    EXPECT_TRUE(dxf.FindLayer(L"KERB")->IsPickedCircle());
    FigureRecord* circle = dxf.FindLayer(L"KERB")->BuildLineFromPick();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(dxf.StoreLinePoints(circle), 1);
    EXPECT_TRUE(CPrompt::Shown().empty());
    ASSERT_EQ(store.stored.size(), 5u);
    const double want[5][2] = {{500210, 4000000}, {500200, 4000000}, {500210, 4000010}, {500220, 4000000},
                               {500210, 3999990}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(store.stored[i].x, want[i][0], 0.05) << i;   // single precision
        EXPECT_NEAR(store.stored[i].y, want[i][1], 0.05) << i;
    }
    EXPECT_TRUE(store.nodes.empty());
}

TEST_F(DxfLayers, TextVisibilityAndUnloadingEmptiesTheBlockLibrary)
{
    dxf.SetTextVisible(1);
    HSegment* seg = HFindSegmentByKey(dxf.GetSegmentKey());
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->Options()["visibility text"], "on");
    dxf.SetTextVisible(0);
    EXPECT_EQ(seg->Options()["visibility text"], "off");

    // A pick inside the included block names it.
    HSegment* tree = rh::FindSegment("?include library/block/TREE");
    ASSERT_NE(tree, nullptr);
    ASSERT_FALSE(tree->Geometry().empty());
    app.SetPickedKey(tree->Geometry()[0].key);
    CString block;
    EXPECT_TRUE(dxf.FindLayer(L"FENCE")->GetPickedBlockName(block));
    EXPECT_EQ(block, L"TREE");

    dxf.CacheUnload();
    EXPECT_EQ(dxf.GetCount(), 0);
    EXPECT_TRUE(seg->Children().empty());
    EXPECT_TRUE(rh::FindSegment("?include library/block")->Children().empty());
    EXPECT_EQ(rh::FindSegment("?include library/block/TREE"), nullptr);
}

} // namespace
