// Pictures of the alignment graphics on the map (elements, the current
// alignment's highlight, start, key-station and interval markers with their
// labels, the profile's 3D line) and of the profile graph, at the handheld's
// portrait and landscape sizes, written to build/screenshots.
#include "DXFCollectionVL.h"
#include "Dc.h"
#include "Frame.h"
#include "GraphicsTestSupport.h"
#include "NDCModel.h"
#include "NDCDxf.h"
#include "NDCView.h"
#include "ProfileVL.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MapHost : public CFrameWnd {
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

class PictureApp : public GraphicsTestApp {
public:
    NDCView* GetNDCView() override { return m_pView; }
    // Black on the map's paper.
    int GetDrawingColourIndex() override { return 0; }
    NDCView* m_pView = nullptr;
};

// A road: a line, a spiral into a curve, a spiral out and a line, from
// station 1000 with an equation at internal 1250 (back 1250, ahead 1300),
// and a vertical alignment over it.
void BuildRoad(AlignmentVL& road)
{
    road.setName(L"Main Street");
    AlignmentBuilder b(road, 1000);
    const double e0 = 512000, n0 = 4180000;
    road.setStart(new PointType(e0, n0, Pnt::kUnset));
    b.Line(At(e0, n0), At(e0, n0 + 120));
    SpiralVL* in = b.Spiral(At(e0, n0 + 120), 0.0, 0, 150, 60, 1);
    Pnt p;
    in->getEnd()->GetPnt(p, in);
    CurveVL* curve = b.Curve(p, in->getDirEnd(), 150, 40, 1);
    curve->getEnd()->GetPnt(p, curve);
    SpiralVL* out = b.Spiral(p, curve->getDirEnd(), 150, 0, 60, 1);
    out->getEnd()->GetPnt(p, out);
    Pnt q;
    dcalc_trav(p, out->getDirEnd(), 150, q, 1);
    b.Line(p, q);
    auto* eq = new StaEquation(&road);
    eq->setStaInternal(1250);
    eq->setStaBack(1250);
    eq->setStaAhead(1300);
    road.staequation()->Add(eq);
    road.RebuildStationing(0);
}

ProfAlignVL* AddProfile(AlignmentVL& road)
{
    auto* profile = new Profile(road.GetProfiles());
    road.GetProfiles()->GetMap().SetAt(L"Design", profile);
    auto* v = new ProfAlignVL(profile->ProfAlign());
    v->setName(L"FG");
    profile->ProfAlign()->GetMap().SetAt(L"FG", v);
    auto add = [v](PVI* e, double s, double z) {
        e->SetOwner(v);
        e->setStation(s);
        e->setElevation(z);
        v->PVIElements().push_back(e);
        return e;
    };
    add(new PVI, 1000, 100);
    static_cast<ParaCurve*>(add(new ParaCurve, 1150, 108))->setLength(80);
    static_cast<ParaCurve*>(add(new ParaCurve, 1300, 101))->setLength(100);
    add(new PVI, 1000 + road.GetLength(), 106);
    return v;
}

std::size_t Ink(CWnd* host, COLORREF paper)
{
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(host);
    std::size_t ink = 0;
    for (COLORREF c : pic.pixels)
        ink += c != paper ? 1 : 0;
    return ink;
}

void RenderRoad(int width, int height)
{
    PictureApp app;
    app.m_Interval = 50;
    auto* host = new MapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height)));
    NDCView view(&app.m_Scene, "?project", "msw", host);
    host->map = &view;
    view.Init();
    app.m_pView = &view;
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    {
        AlignmentVL road;
        BuildRoad(road);
        ProfAlignVL* profile = AddProfile(road);
        app.m_pCurrent = &road;
        rh::OpenSegmentByKey(app.m_Scene.GetModelSegment()->Key());
        road.CreateSegment(L"Main Street");
        rh::CloseSegment();
        road.RefreshElements();
        profile->OrState(Object::STATE_SHOWN);
        profile->Display();
        EXPECT_TRUE(profile->HasState(Object::STATE_DRAWN));
        view.FitCamera(2);
        vl::ui::test::ProcessEvents();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/map_alignment_" + size + ".png"));
        EXPECT_GT(Ink(host, RGB(250, 250, 246)), 2000u);

        // The profile graph as the profile editor shows it, in a scene of
        // its own.
        NDCModel graphScene;
        graphScene.Init();
        NDCView graphView(&graphScene, "?profile", "msw", host);
        host->map = &graphView;
        graphView.Init();
        rh::OpenSegmentByKey(graphScene.GetModelSegment()->Key());
        rh::OpenSegment("profile graph");
        rh::SetVisibility("markers=on,lines=on");
        rh::SetColor("lines=blue");
        rh::SetLineWeight(2.0);
        profile->DrawProfileGraph(10.0);
        rh::CloseSegment();
        rh::CloseSegment();
        graphView.SetCameraExtents(profile->m_MinSta, profile->m_MaxSta, profile->m_MinElev * 10.0,
                                   profile->m_MaxElev * 10.0, 0.1, 0);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/profile_graph_" + size + ".png"));
        EXPECT_GT(Ink(host, RGB(250, 250, 246)), 1000u);
        host->map = &view;
        graphView.DetachWindow();
        road.DeleteSegment();
    }
    app.m_pView = nullptr;
    view.DetachWindow();
    host->DestroyWindow();
}

TEST(ModelGraphicsPicture, AlignmentWithMarkersAndProfileGraph)
{
    RenderRoad(480, 640);
    RenderRoad(640, 480);
}

// A drawing layer on the map: a tap on its polyline picks the polyline, and
// the pick becomes the layer's line record.
TEST(ModelGraphicsPicture, ATapOnADrawingLineBecomesALineRecord)
{
    PictureApp app;
    auto* host = new MapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640)));
    NDCView view(&app.m_Scene, "?project", "msw", host);
    host->map = &view;
    view.Init();
    app.m_pView = &view;
    {
        DXFCollectionVL dxf;
        // Layer FENCE (colour 1): a 3D polyline and a post.
        const std::string text = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nFENCE\n62\n1\n"
                                 "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                                 "0\nPOLYLINE\n8\nFENCE\n66\n1\n70\n8\n"
                                 "0\nVERTEX\n8\nFENCE\n10\n512000\n20\n4180000\n30\n50\n70\n32\n"
                                 "0\nVERTEX\n8\nFENCE\n10\n512040\n20\n4180010\n30\n51\n70\n32\n"
                                 "0\nVERTEX\n8\nFENCE\n10\n512060\n20\n4180060\n30\n52\n70\n32\n"
                                 "0\nSEQEND\n0\nPOINT\n8\nFENCE\n10\n512010\n20\n4180050\n30\n50\n"
                                 "0\nENDSEC\n0\nEOF\n";
        ASSERT_EQ(dxf.GetReader()->ReadDxfText(&app.m_Scene, L"site.dxf", text), 1);
        // The drawing layers are selectable as the map's DXF selection sets
        // them.
        ASSERT_TRUE(rh::OpenSegmentByKey(dxf.GetSegmentKey()));
        rh::SetSelectability("everything=off, markers=on, lines=on");
        rh::CloseSegment();
        view.FitCamera(2);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(host, vl::test::BuildDir() + "/screenshots/map_drawing_layer_480x640.png"));

        // The middle of the first span, on the screen.
        double x = 0, y = 0;
        view.WorldToPixel(app.m_Scene.ToLocal(512020, 4180005, 50.5), x, y);
        const HC_KEY key = view.PickAt(static_cast<int>(x), static_cast<int>(y), 5);
        ASSERT_NE(key, HC_NO_KEY);
        app.SetPickedKey(key);
        DXFObjectVL* layer = dxf.FindLayer(L"FENCE");
        EXPECT_TRUE(layer->IsPickedPolyline());
        FigInfo* record = layer->BuildLineFromPick();
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->Count(), 3);
        EXPECT_DOUBLE_EQ(record->Last()->point.x, 512060.0);
        EXPECT_DOUBLE_EQ(record->Last()->point.y, 4180060.0);
        EXPECT_DOUBLE_EQ(record->Last()->point.z, 52.0);
    }
    app.m_pView = nullptr;
    view.DetachWindow();
    host->DestroyWindow();
}

} // namespace
