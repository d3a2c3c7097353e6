// Linework from coded shots, through the real program against the
// simulator, by taps: the project "Figs" is set up over station 1 (as the
// raw file of an earlier day leaves it). The surveyor taps the topo bar's
// straight toggle and measures three kerb prisms from the instrument bar,
// typing the code in the store dialog: one figure of three nodes is on the
// map, drawn with the dashed overlay of the figure being measured. A tap on
// its first segment shows the line command bar, whose information button
// shows the segment's length and the figure's. The LandXML export holds the
// figure as a chain and validates; the figures table is read by ogrinfo;
// closed and opened again, the project shows the same figure.
#include "DXFObject.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "DlgEditPnts.h"
#include "FileBrowseScript.h"
#include "Figures.h"
#include "FreshProgramTest.h"
#include "LineCmdBar.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PersonInput.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TextDlg.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The kerb around station 1 (2000 N, 3000 E): 20 m east, then 20 m north.
struct FigsPrism {
    const char* id;
    double north, east, elevation;
};
const FigsPrism kFigsPrisms[] = {
    {"41", 2010.0, 3010.0, 50.10},
    {"42", 2010.0, 3030.0, 50.30},
    {"43", 2030.0, 3030.0, 50.50},
};
constexpr int kLineCommandMode = 6;
const wchar_t kFigsFolder[] = L"\\VL Projects\\Figs\\";

// The scene of the station project (its circle's zero at azimuth 330) with
// the telescope on a prism.
void WriteFigsScene(const std::string& path, const char* aim)
{
    std::string text = "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n";
    char line[160];
    for (const FigsPrism& p : kFigsPrisms) {
        std::snprintf(line, sizeof line, "prism %s %.4f %.4f %.4f 0\n", p.id, p.north, p.east, p.elevation);
        text += line;
    }
    text += std::string("aim ") + aim + "\n";
    vl::test::WriteHostFile(path, text);
}

std::string FigsShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

struct FigsScreen {
    int cx, cy;
};

class FiguresEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<FigsScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Figs"));
        m_scene = vl::test::DeviceRoot() + "/figs.scene";
        m_transcript = vl::test::DeviceRoot() + "/figs-transcript.txt";
        WriteFigsScene(m_scene, kFigsPrisms[0].id);
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy); }

    // A tap on the map at a place of the project.
    static void TapMapAt(CVeltranoApp& app, double east, double north)
    {
        double x = 0, y = 0;
        app.GetNDCView()->WorldToPixel(app.GetNDCModel()->ToLocal(east, north, 0.0), x, y);
        CWnd* view = app.GetMainFrame()->GetVeltranoView();
        CRect map;
        view->GetClientRect(&map);
        const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        ASSERT_TRUE(map.PtInRect(at)) << "the place is off the map";
        ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
        vl::ui::test::ProcessEvents();
    }

    // The project's only figure with the kerb's three nodes in order.
    static void ExpectKerb(CVeltranoApp& app)
    {
        CFigures* figures = app.GetFigures();
        ASSERT_NE(figures, nullptr);
        ASSERT_EQ(figures->GetFigureCount(), 1);
        const FigInfo* kerb = figures->GetFigure(0);
        ASSERT_EQ(kerb->Count(), 3);
        const SegmentPnt* node = kerb->First();
        for (const FigsPrism& p : kFigsPrisms) {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->point.GetIdTxt(), CString(p.id));
            EXPECT_NEAR(node->point.y, p.north, 0.001);
            EXPECT_NEAR(node->point.x, p.east, 0.001);
            EXPECT_EQ(node->nodeKind, 0);
            node = node->next;
        }
        // Drawn on the map: each segment's start keeps its line there.
        EXPECT_NE(kerb->First()->key, 0);
        EXPECT_NE(kerb->First()->next->key, 0);
    }

    SimulatorProcess m_sim;
    std::string m_scene, m_transcript;
};

} // namespace

TEST_P(FiguresEndToEndTest, CodedShotsBuildAFigureThatSurvivesAReopenAndExports)
{
    auto first = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *first;
    CT2DialogBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(app, L"Figs", &bar, StationShownLog));
    CMainFrame* frame = app.GetMainFrame();
    CTopoToolbar1* topo = frame->GetTopoToolbar();
    ASSERT_NE(topo, nullptr);

    // The straight toggle, then the three prisms, each stored with the code
    // typed in the store dialog.
    TapAsPerson(topo->GetDlgItem(CTopoToolbar1::IDC_STRAIGHT));
    ASSERT_EQ(app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    CPrompt::ScriptAnswer(0);   // KERB is no code of the library: store it as it is
    for (const FigsPrism& prism : kFigsPrisms) {
        SCOPED_TRACE(prism.id);
        WriteFigsScene(m_scene, prism.id);
        ASSERT_TRUE(m_sim.ReadAgain());
        AnswerNextModal(ModalScript().Run([&prism](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, std::wstring(CString(prism.id).GetString()));
            TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"KERB");
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.FindPoint(CString(prism.id)) != nullptr; }, 10000))
            << StationShownLog();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectKerb(app));
    EXPECT_EQ(app.GetFigures()->GetCurrentFigure(), app.GetFigures()->GetFigure(0));
    EXPECT_EQ(app.GetJobInfo()->m_CurrentFigure, app.GetFigures()->GetFigure(0)->number);
    EXPECT_EQ(topo->GetFigureText().IsEmpty(), false);
    EXPECT_TRUE(vl::ui::RenderToPng(frame, FigsShot("figures_map_" + Size() + ".png")));

    // A tap on the first segment: the line command bar names it.
    const FigsPrism &a = kFigsPrisms[0], &b = kFigsPrisms[1];
    ASSERT_NO_FATAL_FAILURE(TapMapAt(app, (a.east + b.east) / 2.0, (a.north + b.north) / 2.0));
    ASSERT_EQ(frame->GetCurrentMode(), kLineCommandMode) << StationShownLog();
    auto* lineBar = dynamic_cast<CLineCmdBar*>(frame->GetCreatedBarByTemplate(CLineCmdBar::IDD));
    ASSERT_NE(lineBar, nullptr);
    ASSERT_TRUE(lineBar->IsWindowVisible());
    const FigInfo* kerb = app.GetFigures()->GetFigure(0);
    ASSERT_EQ(lineBar->GetLine(), kerb->First());
    EXPECT_NE(lineBar->GetTitleText().Find(L"41 - 42"), -1) << CStringA(lineBar->GetTitleText()).GetString();
    CWnd* info = lineBar->GetDlgItem(CLineCmdBar::ID_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsWindowEnabled());
    EXPECT_TRUE(vl::ui::RenderToPng(frame, FigsShot("figures_line_bar_" + Size() + ".png")));

    // The information: the segment 20 m long, the figure 40 m.
    CSurveyUtility* util = app.GetUtil();
    const CString segment = util->FormatDistance(20.0, DistanceFormat{});
    const CString figure = util->FormatDistance(40.0, DistanceFormat{});
    CString shown;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        auto* text = dynamic_cast<CTextDlg*>(dlg);
        ASSERT_NE(text, nullptr);
        shown = text->GetText();
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, FigsShot("figures_info_" + Size() + ".png")));
        TapAsPerson(dlg->GetDlgItem(IDCANCEL));   // its one button, Close
    }));
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(info));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_NE(shown.Find(L"Line 41 - 42"), -1) << CStringA(shown).GetString();
    EXPECT_NE(shown.Find(L"Length " + segment), -1) << CStringA(shown).GetString();
    EXPECT_NE(shown.Find(L"plan length " + figure), -1) << CStringA(shown).GetString();

    // The bar closed, the line coding ended by the straight toggle.
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(lineBar->GetDlgItem(CKWToolbar::kCloseCommand)));
    EXPECT_EQ(frame->GetCurrentMode(), 3);
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(topo->GetDlgItem(CTopoToolbar1::IDC_STRAIGHT)));
    EXPECT_EQ(app.GetLineToggle(), 0);
    EXPECT_EQ(app.GetFigures()->GetCurrentFigure(), nullptr);

    // The LandXML export from the menu: the figure as a chain of its points;
    // the file validates against the LandXML 1.0 schema.
    AnswerNextModal(ModalScript().Run([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1002); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* dlg = dynamic_cast<CFileBrowseVL*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeAsPerson(dlg, CFileBrowseVL::IDC_NAME, L"figs.xml");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(topo->GetDlgItem(CTopoToolbar1::IDC_MENU)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    const std::string folder = vl::test::HostPath(kFigsFolder);
    const std::string landxml = vl::test::ReadHostFile(folder + "figs.xml");
    const std::size_t chain = landxml.find("<Chain ");
    ASSERT_NE(chain, std::string::npos) << landxml;
    EXPECT_EQ(landxml.find(">41 42 43</Chain>", chain), landxml.find('>', chain)) << landxml;
    bool ok = false;
    const std::string schema = vl::test::SourceDir() + "/testdata/landxml/LandXML-1.0.xsd";
    const std::string report =
        vl::test::RunCommand("xmllint --noout --schema '" + schema + "' '" + folder + "figs.xml' 2>&1", ok);
    EXPECT_TRUE(ok) << report << landxml;

    // Closed (the table read by its peer) and opened again: the same
    // figure, drawn.
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
    first.reset();
    // The figures table the program closed, read by GDAL: one record per
    // node.
    const std::string table =
        vl::test::RunCommand("ogrinfo -al -q '" + folder + "Figs_figures.dbf' 2>&1", ok);
    ASSERT_TRUE(ok) << "gdal-bin (ogrinfo) did not read the figures table\n" << table;
    std::size_t records = 0;
    for (std::size_t at = table.find("OGRFeature("); at != std::string::npos; at = table.find("OGRFeature(", at + 1))
        ++records;
    EXPECT_EQ(records, 3u) << table;
    for (const FigsPrism& p : kFigsPrisms)
        EXPECT_NE(table.find(std::string("PNT_ID (String) = ") + p.id), std::string::npos) << table;

    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    CVeltranoApp again;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetItemText(1, CDlgStart::COL_NAME), CString(L"Figs"));
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
    }));
    CPrompt::ScriptAnswer(1);   // use the last station setup? yes
    ASSERT_TRUE(again.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return again.IsProjectOpen() == 1; }, 20000)) << StationShownLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << StationShownLog();
    ASSERT_NO_FATAL_FAILURE(ExpectKerb(again));
    EXPECT_TRUE(vl::ui::RenderToPng(again.GetMainFrame(), FigsShot("figures_reopened_" + Size() + ".png")));
    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    again.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, FiguresEndToEndTest, ::testing::Values(FigsScreen{480, 640}, FigsScreen{640, 480}),
                         [](const ::testing::TestParamInfo<FigsScreen>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });
