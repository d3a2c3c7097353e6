// The label painter paints point labels over the map after each redraw:
// points in their feature-code marker styles with names, codes and
// elevations, in portrait and landscape, written to PNG to be looked at.
#include "NDCModel.h"
#include "NDCView.h"

#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Dc.h"
#include "Frame.h"
#include "LXDocVL.h"
#include "PointLabelPainter.h"
#include "PointLabels.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "ModelMapTestApp.h"
#include "AlignmentTestSupport.h"

#include "../../foundation/tests/KWDialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class LabelMapHost : public CFrameWnd {
public:
    NDCView* map = nullptr;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        CPaintDC dc(this);
        if (!map)
            return;
        map->SetPaintDC(&dc);
        map->Redraw(1);
        map->SetPaintDC(nullptr);
    }
};

struct CodeStyle {
    const wchar_t* code;
    int symbol, colour;
    float size;
};

// Dark (label and marker) pixels of the picture.
std::size_t InkPixels(CWnd* wnd)
{
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(wnd);
    std::size_t ink = 0;
    for (COLORREF c : pic.pixels)
        ink += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 300 ? 1 : 0;
    return ink;
}

// A map window of the size with its view, the labels' settings (every
// label, or the names alone) and an empty point set, handed to the body;
// all of it taken down afterwards.
template <class Body>
void WithLabelMap(int width, int height, bool everyLabel, Body&& body)
{
    CModelMapTestApp app;
    auto base = vl::test::LoadLangbase();
    ASSERT_TRUE(base);
    vl::res::SetBase(base.get());
    int fontChanged = 1;
    app.m_Labels.labelId = app.m_Labels.labelLod = 1;
    app.m_Labels.labelDesc = app.m_Labels.labelElev = everyLabel ? 1 : 0;
    app.m_Labels.hudFontSize = 7;
    app.m_Labels.fontRebuild = &fontChanged;
    app.m_MapColour = 2;
    NDCModel& model = *app.GetNDCModel();
    auto* host = new LabelMapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height)));
    NDCView view(&model, "?project", "msw", host);
    host->map = &view;
    view.Init();
    app.SetNDCView(&view);
    {
        LXDocVL doc;
        ASSERT_TRUE(doc.BuildSegmentTree(0, false));
        app.SetNDCView(nullptr);
        CgPointsVL* points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Job1");
        body(app, view, host, points);
    }
    view.DetachWindow();
    host->DestroyWindow();
    vl::res::SetBase(nullptr);
}

void RenderLabelledMap(int width, int height, const std::string& file)
{
    WithLabelMap(width, height, true, [&](CModelMapTestApp& app, NDCView& view, LabelMapHost* host, CgPointsVL* points) {

        // Feature codes with their marker styles.
        CEdFcfDoc features;
        AutomapCollectionVL automap;
        automap.SetFeatureDoc(&features);
        const CodeStyle styles[] = {{L"TREE", 5, 3, 0.8f}, {L"FENCE", 1, 1, 0.7f}, {L"MH", 10, 5, 0.9f},
                                    {L"CP", 18, 6, 0.9f}, {L"EDGE", 14, 30, 0.8f}};
        for (const CodeStyle& s : styles) {
            AutomapObjectVL* e = automap.GetOrAddCode(s.code);
            ASSERT_NE(e, nullptr);
            e->SetMarkerSymbol(s.symbol);
            e->SetMarkerColour(s.colour);
            e->SetMarkerSize(s.size);
        }
        struct Row {
            const wchar_t* name;
            double e, n, z;
            const wchar_t* code;
        };
        const Row rows[] = {
            {L"1", 512010.0, 4180012.0, 101.215, L"TREE"},    {L"2", 512034.5, 4180020.1, 101.902, L"TREE"},
            {L"3", 512051.2, 4180003.4, 100.713, L"FENCE"},   {L"4", 512028.9, 4179986.0, 100.128, L"FENCE"},
            {L"5", 512008.4, 4179995.5, 100.404, L"MH"},      {L"6", 512045.0, 4179990.0, 100.550, L"CP"},
            {L"7", 512020.0, 4180030.0, CgPoint::kUnset, L"EDGE"}, {L"8", 512060.0, 4180025.0, 102.010, L"NOCODE"},
            {L"CP10", 512000.0, 4180040.0, 99.870, L"CP"},    {L"9", 512040.0, 4180042.0, 101.333, L"EDGE"},
        };
        for (const Row& r : rows) {
            auto p = std::make_unique<CgPoint>(r.name, r.e, r.n, r.z);
            p->setCode(r.code);
            AutomapObjectVL* e = automap.Lookup(r.code);
            p->setFeatureControl(e ? e->GetFeature() : nullptr);
            points->AddPoint(std::move(p));
        }
        view.FitCamera(2);
        CPointLabelPainter painter;
        RegisterScenePainter(&painter);
        CPointLabelPainter::SetTestHooks([] { return true; }, [points] { return points; });

        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/" + file));
        // Every point in view was counted by the crowding check of the
        // redraw, and labels add ink to the picture.
        EXPECT_EQ(GetPointLabelCount(), 10);
        const std::size_t withLabels = InkPixels(host);
        app.m_Labels.labelId = app.m_Labels.labelDesc = app.m_Labels.labelElev = 0;
        host->Invalidate();
        vl::ui::test::ProcessEvents();
        EXPECT_GT(withLabels, InkPixels(host) + 200);

        CPointLabelPainter::SetTestHooks(nullptr, nullptr);
        UnregisterScenePainter(&painter);
        automap.CacheUnload();
    });
}

// Labels that would meet: two points 0.4 m apart, a point at the view's
// right edge, a road whose station labels fall on points, and "First" and
// "Last" markers on points. Every label placed (the scene's and the points')
// lies inside the view and meets no other, and every point keeps its name.
void RenderCrowdedLabels(int width, int height, const std::string& file)
{
    WithLabelMap(width, height, false, [&](CModelMapTestApp& app, NDCView& view, LabelMapHost* host, CgPointsVL* points) {
        NDCModel& model = *app.GetNDCModel();
        constexpr double e0 = 512000.0, n0 = 4180000.0;
        struct Row {
            const wchar_t* name;
            double e, n;
        };
        const Row rows[] = {
            {L"10126", e0 + 10.0, n0 + 10.0}, {L"10127", e0 + 10.4, n0 + 10.0},   // 0.4 m apart
            {L"2001", e0 + 20.0, n0 + 14.0},                                       // the road's end
            {L"2000", e0 + 2.0, n0 + 14.0},                                        // the road's start
            {L"3001", e0 + 26.0, n0 + 5.0},  {L"3002", e0 + 30.0, n0 + 5.0},      // First, Last
            {L"EDGE1", e0 + 39.8, n0 + 8.0},                                       // at the right edge
        };
        for (const Row& r : rows)
            points->AddPoint(std::make_unique<CgPoint>(r.name, r.e, r.n, 100.0));
        view.FitCamera(2);
        // 42 m across, the last point 0.2 m inside the right edge.
        const HPoint origin = model.GetOrigin();
        const double across = 42.0, down = across * height / width;
        view.SetCameraExtents(e0 - 2.0 - origin.x, e0 + 40.0 - origin.x, n0 + 10.0 - down / 2 - origin.y,
                              n0 + 10.0 + down / 2 - origin.y, 0.0, 1);

        // The road from 2000 to 2001 with its station labels, and the area
        // tool's end markers on 3001 and 3002.
        AlignmentVL road;
        AlignmentBuilder(road, 1000.0).Line(Pnt(nullptr, e0 + 2.0, n0 + 14.0, 0.0), Pnt(nullptr, e0 + 20.0, n0 + 14.0, 0.0));
        road.setStart(new PointType(e0 + 2.0, n0 + 14.0, 0.0));
        road.DrawStationMarkers(0);
        model.InsertMarker(Pnt(nullptr, e0 + 26.0, n0 + 5.0, 100.0), AlignmentVL::IDB_START_MARKER, 1, 0, L"First");
        model.InsertMarker(Pnt(nullptr, e0 + 30.0, n0 + 5.0, 100.0), AlignmentVL::IDB_START_MARKER, 2, 0, L"Last");

        CPointLabelPainter painter;
        RegisterScenePainter(&painter);
        CPointLabelPainter::SetTestHooks([] { return true; }, [points] { return points; });
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        host->Invalidate();
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/" + file));

        // The scene's labels (two stations, First, Last) and a name for every
        // point.
        std::vector<CRect> labels = view.GetLabelSpace().GetPlacedLabels();
        const std::vector<CRect>& names = GetPointLabelRects();
        EXPECT_EQ(names.size(), std::size(rows));
        for (const CRect& r : names)
            if (std::find(labels.begin(), labels.end(), r) == labels.end())
                labels.push_back(r);
        EXPECT_EQ(labels.size(), names.size() + 4);
        const CRect inside(0, 0, width, height);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const CRect& a = labels[i];
            EXPECT_TRUE(a.left >= inside.left && a.top >= inside.top && a.right <= inside.right &&
                        a.bottom <= inside.bottom)
                << "label " << i << " at " << a.left << "," << a.top << "-" << a.right << "," << a.bottom
                << " leaves the " << width << "x" << height << " view";
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                const CRect& b = labels[j];
                const bool meet = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(meet) << "labels " << i << " and " << j << " meet: " << a.left << "," << a.top << "-"
                                   << a.right << "," << a.bottom << " and " << b.left << "," << b.top << "-" << b.right
                                   << "," << b.bottom;
            }
        }

        CPointLabelPainter::SetTestHooks(nullptr, nullptr);
        UnregisterScenePainter(&painter);
    });
}

TEST(PointLabelsPicture, LabelsKeepClearOfEachOtherAndInsideTheViewPortraitAndLandscape)
{
    RenderCrowdedLabels(480, 640, "map_labels_crowded_480x640.png");
    RenderCrowdedLabels(640, 480, "map_labels_crowded_640x480.png");
}

TEST(PointLabelsPicture, LabelledPointsInFeatureCodeStylesPortraitAndLandscape)
{
    RenderLabelledMap(480, 640, "map_labels_480x640.png");
    RenderLabelledMap(640, 480, "map_labels_640x480.png");
}

} // namespace
