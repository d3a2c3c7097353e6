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

#include <functional>
#include <memory>

namespace {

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

// A drawing as DXF text from its group codes and values.
std::string Dxf(std::initializer_list<std::pair<int, const char*>> pairs)
{
    std::string out;
    for (const auto& [code, value] : pairs)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

class DxfLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.m_Scene.SetOrigin({500000.0, 4000000.0, 10.0});
        dxf.SetLineStore(&store);
        // FENCE (colour 3): a polyline, a point and an insert of block TREE;
        // KERB (off, colour 5): an arc and a circle.
        const std::string text = Dxf({
            {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
            {0, "LAYER"}, {2, "FENCE"}, {62, "3"}, {70, "0"},
            {0, "LAYER"}, {2, "KERB"}, {62, "-5"}, {70, "0"},
            {0, "ENDTAB"}, {0, "ENDSEC"},
            {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "TREE"}, {10, "0"}, {20, "0"},
            {0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "0"}, {30, "0"}, {40, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"},
            {0, "SECTION"}, {2, "ENTITIES"},
            {0, "POLYLINE"}, {8, "FENCE"}, {66, "1"}, {70, "8"},
            {0, "VERTEX"}, {8, "FENCE"}, {10, "500010"}, {20, "4000010"}, {30, "12"}, {70, "32"},
            {0, "VERTEX"}, {8, "FENCE"}, {10, "500020"}, {20, "4000010"}, {30, "12"}, {70, "32"},
            {0, "VERTEX"}, {8, "FENCE"}, {10, "500020"}, {20, "4000030"}, {30, "13"}, {70, "32"},
            {0, "SEQEND"}, {8, "FENCE"},
            {0, "POINT"}, {8, "FENCE"}, {10, "500005.25"}, {20, "4000007.5"}, {30, "11.125"},
            {0, "INSERT"}, {8, "FENCE"}, {2, "TREE"}, {10, "500001"}, {20, "4000001"}, {30, "10"},
            {0, "ARC"}, {8, "KERB"}, {10, "500110"}, {20, "4000000"}, {30, "10"}, {40, "10"}, {50, "0"}, {51, "180"},
            {0, "CIRCLE"}, {8, "KERB"}, {10, "500210"}, {20, "4000000"}, {30, "10"}, {40, "10"},
            {0, "ENDSEC"}, {0, "EOF"}});
        ASSERT_EQ(dxf.GetReader()->ReadDxfText(&app.m_Scene, L"\\VL Projects\\Job1\\site.dxf", text), 1);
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
    FigInfo* Pick(LPCTSTR layer, HGeometry::Kind kind)
    {
        app.SetPickedKey(ItemOf(layer, kind));
        return dxf.FindLayer(layer)->BuildLineFromPick();
    }
    void TearDown() override { CPrompt::ResetTestHook(); }

    GraphicsTestApp app;
    RecordingStore store;
    DXFCollectionVL dxf;
};

TEST_F(DxfLayers, LayersAreRegisteredWithTheirSegmentsColoursAndVisibility)
{
    DXFObjectVL* fence = dxf.FindLayer(L"FENCE");
    DXFObjectVL* kerb = dxf.FindLayer(L"KERB");
    ASSERT_TRUE(fence && kerb);
    EXPECT_EQ(fence->getFile(), L"\\VL Projects\\Job1\\site.dxf");
    EXPECT_EQ(fence->GetState() & 0xe208u, 0xe208u);
    EXPECT_TRUE(fence->isLoadedCache());
    EXPECT_EQ(rh::ShowSegmentPath(fence->GetSegmentKey()), "/model/DXF layers/drawing1/FENCE");
    EXPECT_EQ(fence->getLayerVisible(), 1);
    EXPECT_EQ(kerb->getLayerVisible(), 0);
    EXPECT_EQ(HFindSegmentByKey(kerb->GetSegmentKey())->Attributes().visible, false);
    EXPECT_EQ(HFindSegmentByKey(kerb->GetSegmentKey())->Attributes().lineColour, rh::PaletteColour(5));
    CString hud;
    fence->getHUDInfo(hud);
    EXPECT_EQ(hud, L"Drawing layer: FENCE\r\n");

    // A file without layers gives one layer of the default name.
    DXFCollectionVL other;
    const std::string plain = Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {10, "500001"}, {20, "4000001"},
                                   {30, "1"}, {0, "ENDSEC"}, {0, "EOF"}});
    EXPECT_EQ(other.GetReader()->ReadDxfText(&app.m_Scene, L"plain.dxf", plain), 1);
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
    FigInfo* line = Pick(L"FENCE", HGeometry::Kind::Polyline);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->source, 6);
    EXPECT_EQ(line->name, L"FENCE");
    EXPECT_EQ(line->feature, store.fence);   // the code of the layer's name
    ASSERT_EQ(line->Count(), 3);
    EXPECT_DOUBLE_EQ(line->First()->next->point.x, 500020.0);
    EXPECT_DOUBLE_EQ(line->Last()->point.z, 13.0);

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
    FigInfo* arc = Pick(L"KERB", HGeometry::Kind::Arc);
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->Count(), 3);
    const SegmentPnt* m = arc->First()->next;
    EXPECT_EQ(arc->First()->nodeKind, 0);
    EXPECT_EQ(m->nodeKind, 3);
    EXPECT_EQ(m->calcType, 2);
    EXPECT_DOUBLE_EQ(m->point.x, 500110.0);
    EXPECT_DOUBLE_EQ(m->point.y, 4000010.0);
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
    FigInfo* circle = dxf.FindLayer(L"KERB")->BuildLineFromPick();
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

// Two drawings with layers of the same names ("0" and "FENCE"): each keeps
// its own layer objects and segments, and reading one again, a failed read
// of a third and removing one drawing's layers leave the other's as they are.
TEST_F(DxfLayers, DrawingsWithLayersOfTheSameNameKeepTheirOwn)
{
    const CString first = L"\\VL Projects\\Job1\\first.dxf";
    const CString second = L"\\VL Projects\\Job1\\second.dxf";
    // A drawing with n points on "0" and n + 1 on "FENCE".
    auto drawing = [](int n) {
        std::string out = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 2 * n + 1; ++i)
            out += "0\nPOINT\n8\n" + std::string(i < n ? "0" : "FENCE") + "\n10\n50030" + std::to_string(i) +
                   "\n20\n4000300\n30\n1\n";
        return out + "0\nENDSEC\n0\nEOF\n";
    };
    auto items = [this](LPCTSTR layer, LPCTSTR file) {
        DXFObjectVL* object = dxf.FindLayer(layer, file);
        HSegment* seg = object ? HFindSegmentByKey(object->GetSegmentKey()) : nullptr;
        return seg ? static_cast<int>(seg->Geometry().size()) : -1;
    };
    ASSERT_EQ(dxf.GetReader()->ReadDxfText(&app.m_Scene, first, drawing(1)), 1);
    ASSERT_EQ(dxf.GetReader()->ReadDxfText(&app.m_Scene, second, drawing(2)), 1);
    DXFObjectVL* fence = dxf.FindLayer(L"FENCE", first);
    DXFObjectVL* zero = dxf.FindLayer(L"0", first);
    ASSERT_TRUE(fence && zero);
    EXPECT_NE(dxf.FindLayer(L"FENCE", second), fence);
    EXPECT_EQ(dxf.FindLayer(L"FENCE", second)->getFile(), second);
    EXPECT_EQ(rh::ShowSegmentPath(fence->GetSegmentKey()), "/model/DXF layers/drawing2/FENCE");
    EXPECT_EQ(rh::ShowSegmentPath(dxf.FindLayer(L"FENCE", second)->GetSegmentKey()),
              "/model/DXF layers/drawing3/FENCE");
    EXPECT_EQ(items(L"FENCE", first), 2);
    EXPECT_EQ(items(L"0", first), 1);
    EXPECT_EQ(items(L"FENCE", second), 3);
    EXPECT_EQ(items(L"0", second), 2);

    struct Step {
        const char* what;
        std::function<void()> run;
        int secondFence;   // items of the second drawing's FENCE afterwards (-1: gone)
    };
    const HC_KEY firstSegment = HFindSegmentByKey(fence->GetSegmentKey())->Parent()->Key();
    const HC_KEY secondSegment = HFindSegmentByKey(dxf.FindLayer(L"0", second)->GetSegmentKey())->Parent()->Key();
    const CString cut = L"\\VL Projects\\Job1\\cut.dxf";
    const std::string cutText = drawing(1).substr(0, drawing(1).find("0\nENDSEC")) + "0\nPOLYLINE\n8\nFENCE\n66\n1\n";
    const Step steps[] = {
        {"reading the second drawing again",
         [&] { EXPECT_EQ(dxf.GetReader()->ReadDxfText(&app.m_Scene, second, drawing(2)), 1); }, 3},
        {"a failed read of a third drawing",
         [&] {
             EXPECT_EQ(dxf.GetReader()->ReadDxfText(&app.m_Scene, cut, cutText), 0);
             EXPECT_EQ(dxf.FindLayer(L"FENCE", cut), nullptr);
             EXPECT_EQ(dxf.FindLayer(L"0", cut), nullptr);
         },
         3},
        {"removing the second drawing's layers",
         [&] {
             EXPECT_TRUE(dxf.RemoveLayer(L"FENCE", second));
             EXPECT_TRUE(dxf.RemoveLayer(L"0", second));
             EXPECT_FALSE(dxf.RemoveLayer(L"0", second));
         },
         -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(dxf.FindLayer(L"FENCE", first), fence);
        EXPECT_EQ(dxf.FindLayer(L"0", first), zero);
        EXPECT_EQ(items(L"FENCE", first), 2);
        EXPECT_EQ(items(L"0", first), 1);
        EXPECT_EQ(items(L"FENCE", second), step.secondFence);
    }
    // The second drawing's segment went with its last layer.
    EXPECT_EQ(HFindSegmentByKey(secondSegment), nullptr);
    EXPECT_NE(HFindSegmentByKey(firstSegment), nullptr);
}

} // namespace
