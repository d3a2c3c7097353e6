// The project's points on the map: the project data model's markers in the
// map scene, seen, framed and picked through the map view.
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Dc.h"
#include "Frame.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "RenderHull.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "ModelMapTestApp.h"

#include "../../foundation/tests/KWDialogTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A frame whose client area is the map window.
class ProjectPointsMapHost : public CFrameWnd {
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

} // namespace

// The project's points as the project data model draws them: markers in the
// project's branch "lxdoc0" of the map scene, seen through the map view.
TEST(NDCViewPicture, ProjectPointsFromTheModel)
{
    CModelMapTestApp app;
    auto base = vl::test::LoadLangbase();
    ASSERT_TRUE(base);
    vl::res::SetBase(base.get());
    NDCModel& model = *app.GetNDCModel();
    auto* host = new ProjectPointsMapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640)));
    NDCView view(&model, "?project", "msw", host);
    host->map = &view;
    view.Init();
    {
        LXDocVL doc;
        app.SetNDCView(&view);
        ASSERT_TRUE(doc.BuildSegmentTree(0, false));
        app.SetNDCView(nullptr);
        // The view knows the project's background drawing segment.
        EXPECT_EQ(rh::ShowSegmentPath(view.GetDxfLayerKey()), "/model/lxdoc0/DXF layers");
        CgPointsVL* points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Job1");
        const double coords[][3] = {{512010.0, 4180012.0, 101.2}, {512034.5, 4180020.1, 101.9},
                                    {512051.2, 4180003.4, 100.7}, {512028.9, 4179986.0, 100.1}};
        int id = 1;
        for (const auto& c : coords)
            points->AddPoint(std::make_unique<CgPoint>(std::to_wstring(id++).c_str(), c[0], c[1], c[2]));
        // The first point drawn is the local origin.
        EXPECT_EQ(model.GetOrigin().x, 512010.0);
        view.FitCamera(2);
        vl::ui::test::ProcessEvents();
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/map_project_points_480x640.png"));
        const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(host);
        std::size_t ink = 0;
        for (COLORREF c : pic.pixels)
            ink += c != RGB(250, 250, 246) ? 1 : 0;
        EXPECT_GT(ink, 40u);   // four markers (and the view's own marks)
        // A tap on a marker picks the point itself.
        double x = 0, y = 0;
        view.WorldToPixel(model.ToLocal(512034.5, 4180020.1, 101.9), x, y);
        const HC_KEY picked = view.PickAt(static_cast<int>(x), static_cast<int>(y), 5);
        EXPECT_EQ(points->FindPointBySegment(picked), points->FindByName(L"2"));
    }
    view.DetachWindow();
    host->DestroyWindow();
    vl::res::SetBase(nullptr);
}
