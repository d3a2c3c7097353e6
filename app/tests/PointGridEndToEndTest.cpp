// End to end: a project of 1,000 coded points with its automap file is
// opened, a road file is loaded as a background layer, the map is drawn; the
// point grid, sorted by northing with station and offset against the road,
// deletes three rows, and the point database is checked with GDAL's ogrinfo
// and the map without them.
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "BackgroundManager.h"
#include "CgPointDB.h"
#include "CgPointDBFDlg.h"
#include "CgPointsVL.h"
#include "Dc.h"
#include "Frame.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointLabelPainter.h"
#include "PointLabels.h"
#include "ProjectFiles.h"
#include "RenderHull.h"
#include "SettingsDlgTaps.h"
#include "SurveyUtilityBase.h"
#include "SysMetrics.h"
#include "Encoding.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const wchar_t kJob[] = L"\\VL Projects\\Job1";
const wchar_t kDbf[] = L"\\VL Projects\\Job1\\Job1.dbf";
const wchar_t kAutomap[] = L"\\VL Projects\\Job1\\Job1_automap.csv";
const wchar_t kRoad[] = L"\\VL Projects\\Job1\\road.xml";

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

// Header taps reach the grid model as the point database dialog passes them.
class GridHost : public CWnd {
public:
    explicit GridHost(CCgPointDBFDlg& dlg) : m_Dlg(dlg)
    {
        EXPECT_TRUE(CreateEx(0, nullptr, L"Points", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0));
        EXPECT_TRUE(dlg.GetGrid().Create(CRect(0, 0, 640, 480), this, 1150));
        dlg.GetGrid().SetHeaderSort(FALSE);
    }
    ~GridHost() override
    {
        if (m_Dlg.GetGrid().GetSafeHwnd())
            m_Dlg.GetGrid().DestroyWindow();
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        if (nm->hdr.code == GVN_COLUMNCLICK)
            m_Dlg.GetGridModel()->OnGridHeaderClick(&m_Dlg.GetGrid(), nm->iRow, nm->iColumn);
        *pResult = 0;
        return TRUE;
    }

private:
    CCgPointDBFDlg& m_Dlg;
};

class PointGridEndToEnd : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = L"\\VL Projects\\";
        m_doc = std::make_unique<CVeltranoDoc>();
        m_doc->m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        CPointLabelPainter::SetTestHooks(nullptr, nullptr);
        m_doc.reset();
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    // The project folder with its settings, 1,000 coded points around the
    // road and an automap file with a style for each code.
    void MakeProject()
    {
        CProjectFiles files;
        files.SetProjectFile(kJob);
        CString error;
        ASSERT_TRUE(files.CreateProjectDirectory(error));
        {
            CVeltranoDoc maker;
            maker.m_bAutoDelete = FALSE;
            maker.SetProjectFiles(&files);
            ASSERT_TRUE(maker.WriteProjectIni());
        }
        const wchar_t* codes[] = {L"TREE", L"FENCE", L"MH", L"CURB"};
        CCgPointDB db;
        ASSERT_EQ(db.DBCreate(kDbf), 1);
        for (int i = 0; i < 1000; ++i) {
            CgPointRecord r;
            r.name.Format(L"%d", i + 1);
            r.east = 960.0 + (i % 40) * 7.5;
            r.north = 4980.0 + (i / 40) * 13.0;
            r.elev = 10.0 + (i % 13) * 0.25;
            r.code = codes[i % 4];
            ASSERT_EQ(db.RecAdd(r, 0), 1);
        }
        ASSERT_EQ(db.DBFlush(), 1);
        db.DBClose();

        ASSERT_EQ(CEdFcfDoc::CreateHeaderFile(kAutomap), 1);
        AutomapCollectionVL automap;
        CEdFcfDoc features;
        features.SetAutomapSource([&] { return &automap; });
        ASSERT_EQ(features.LoadFile(kAutomap), 1);
        automap.SetFeatureDoc(&features);
        automap.SetHeader(CString(std::string(CEdFcfDoc::kHeader).c_str()));
        automap.SetFilePath(kAutomap);
        const int symbols[] = {5, 1, 10, 14};
        for (int c = 0; c < 4; ++c) {
            AutomapObjectVL* e = automap.GetOrAddCode(codes[c]);
            ASSERT_NE(e, nullptr);
            e->SetMarkerSymbol(symbols[c]);
            e->SetMarkerColour(c + 1);
            e->SetMarkerSize(0.8f);
        }
        ASSERT_TRUE(automap.WriteFile());
        automap.CacheUnload();

        const std::string road = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml");
        ASSERT_FALSE(road.empty());
        vl::test::WriteHostFile(vl::test::HostPath(kRoad), road);
    }

    static std::string Ogrinfo(const std::string& args, bool& ok)
    {
        return vl::test::RunCommand("ogrinfo " + args + " 2>&1", ok);
    }

    CVeltranoApp m_app;
    std::unique_ptr<CVeltranoDoc> m_doc;
};

TEST_F(PointGridEndToEnd, OpenDrawSortDeleteAndCheck)
{
    MakeProject();
    ASSERT_TRUE(m_doc->OnOpenDocument(kJob));
    CgPointsVL* points = m_doc->GetCgPoints();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->GetCount(), 1000u);
    // The project's feature list is the automap file's.
    ASSERT_NE(m_doc->GetFeatDocBase(), nullptr);
    EXPECT_NE(m_doc->GetFeatDocBase()->FindFeatNotDefault(L"TREE"), nullptr);

    // The road as a background layer, drawn.
    LXDocVL* layer = nullptr;
    ASSERT_EQ(m_doc->GetBackgroundManager()->LoadDocument(kRoad, &layer), 1);
    ASSERT_NE(layer, nullptr);
    AlignmentVL* road = layer->FindAlignment(L"CL 1");
    ASSERT_NE(road, nullptr);
    if (!road->HasState(Object::STATE_DRAWN)) {
        rh::OpenSegmentByKey(layer->GetSegmentKey());
        road->CreateSegment(L"CL 1");
        rh::CloseSegment();
    }
    road->RefreshElements();

    // The map with labels, 480x640: names, descriptions and thinning ticked
    // on the map page of the settings, which the view bar's settings button
    // opens (this map is drawn in a window of its own, without the bar).
    {
        ASSERT_EQ(m_app.ShowSettingsDlg(SETTINGS_MAP_PAGE), 1);
        CSettingsDlg* settings = nullptr;
        ASSERT_NO_FATAL_FAILURE(WaitForSettingsShown(m_app, settings));
        COptionTree& tree = settings->GetTree();
        for (const wchar_t* label : {L"Label point names", L"Label descriptions", L"Thin labels when zoomed out"})
            ASSERT_NO_FATAL_FAILURE(SetSettingsCheckBoxByTap(tree, kMapSettingsPage, label, true));
        ASSERT_NO_FATAL_FAILURE(CloseSettingsWithOk(settings));
        EXPECT_EQ(m_app.m_LabelID, 1);
        EXPECT_EQ(m_app.m_LabelDesc, 1);
        EXPECT_EQ(m_app.m_LabelLOD, 1);
    }
    m_app.m_HUDFontChanged = 1;
    vl::ui::SetScreenSize(480, 640);
    auto* host = new MapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640)));
    NDCView view(m_app.GetNDCModel(), "?project", "msw", host);
    host->map = &view;
    view.Init();
    m_app.SetNDCView(&view);
    view.FitCamera(2);
    CPointLabelPainter::SetTestHooks([] { return true; }, [points] { return points; });
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    fs::create_directories(dir);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/e2e_map_before.png"));
    EXPECT_GT(GetPointLabelCount(), 0);

    // The grid sorted by northing, with station and offset against the road.
    CCgPointDBFDlg dlg;
    CgPointGridModel::Services services;
    services.currentAlignment = [road] { return road; };
    services.deletePoint = [this](CgPoint* p) { return m_app.GetPnts()->DeletePoint(p, 0); };
    std::vector<CString> rawDeleted;
    services.writeDeletedRecord = [&](const CString& name) { rawDeleted.push_back(name); };
    services.deleteProgress = [](int, int) { return false; };
    dlg.BindGrid(points, services);
    std::vector<long> markers;
    vl::ui::SetScreenSize(640, 480);
    {
        GridHost gridHost(dlg);
        CGridCtrl& grid = dlg.GetGrid();
        dlg.FillGrid(0);
        EXPECT_EQ(grid.GetColumnCount(), 13);
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(0, 1, &cell));
        vl::ui::test::Tap(&grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(dlg.GetGridModel()->GetSortField(), CCgPointDB::FLD_NORTH);
        // The first rows are the southernmost points, 1 to 40 in some order.
        double previous = -1e9;
        for (int row = 1; row <= 5; ++row) {
            const double north = std::wcstod(grid.GetItemText(row, 1).GetString(), nullptr);
            EXPECT_GE(north, previous);
            previous = north;
        }
        // Rows north of the road's start show a station and an offset; the
        // southernmost rows lie before it and show none.
        grid.EnsureVisible(1, 11);
        EXPECT_TRUE(grid.GetItemText(1, 10).IsEmpty());
        grid.EnsureVisible(400, 11);
        int withStation = 0;
        for (int row = 395; row <= 405; ++row)
            if (!grid.GetItemText(row, 10).IsEmpty() && !grid.GetItemText(row, 11).IsEmpty())
                ++withStation;
        EXPECT_GT(withStation, 0);
        EXPECT_TRUE(vl::ui::RenderToPng(&gridHost, dir + "/e2e_grid_by_northing_640x480.png"));
        grid.SetScrollPos(0, 0);

        // Delete rows 2-4.
        std::vector<CString> names;
        for (int row = 2; row <= 4; ++row) {
            names.push_back(grid.GetItemText(row, 0));
            markers.push_back(points->FindByName(names.back())->GetSegmentKey());
            EXPECT_NE(points->FindPointBySegment(markers.back()), nullptr);
        }
        grid.SetSelectedRange(2, 0, 4, grid.GetColumnCount() - 1);
        dlg.GetGridModel()->DeleteSelectedRows(&grid);
        EXPECT_EQ(rawDeleted, std::vector<CString>(names.rbegin(), names.rend()));
        EXPECT_EQ(grid.GetRowCount(), 998);
        for (const CString& name : names) {
            EXPECT_EQ(points->FindByName(name), nullptr);
            for (int row = 1; row < 10; ++row)
                EXPECT_NE(grid.GetItemText(row, 0), name);
        }

        // GDAL reads 997 records, none of them deleted.
        bool ok = false;
        const std::string host = vl::test::HostPath(kDbf);
        const std::string all = Ogrinfo("-al -q \"" + host + "\"", ok);
        if (!ok && all.find("not found") != std::string::npos)
            GTEST_SKIP() << "ogrinfo is not installed";
        ASSERT_TRUE(ok) << all;
        std::size_t records = 0;
        for (std::size_t at = all.find("NAME (String) = "); at != std::string::npos;
             at = all.find("NAME (String) = ", at + 1))
            ++records;
        EXPECT_EQ(records, 997u);
        for (const CString& name : names)
            EXPECT_EQ(all.find("NAME (String) = " + vl::enc::ToUtf8(std::wstring(name.GetString())) + "\n"),
                      std::string::npos);
        EXPECT_NE(all.find("NAME (String) = 1000\n"), std::string::npos);
    }

    // The map without them.
    host->Invalidate();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/e2e_map_after.png"));
    for (long key : markers)
        EXPECT_EQ(points->FindPointBySegment(key), nullptr);
    CPointLabelPainter::SetTestHooks(nullptr, nullptr);
    m_app.SetNDCView(nullptr);
    view.DetachWindow();
    host->DestroyWindow();
}

} // namespace
