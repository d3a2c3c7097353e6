// The DXF export of a small project (three points, one figure, a four-point
// surface shown with contours, two feature codes): the export dialog driven
// by taps and keys, the written file checked by ezdxf (audit, entities per
// layer, contour elevations on the interval, contours where the surface is)
// and by GDAL; what the export takes of the project; and the dialog's
// refusals.
#include "CgPoint.h"
#include "DlgExportDXF.h"
#include "ProjectDxfSource.h"

#include "AutomapFile.h"
#include "ConverterStandIn.h"
#include "DfSettings.h"
#include "Encoding.h"
#include "Figures.h"
#include "FileBrowseScript.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Mesaform.h"
#include "NDCModel.h"
#include "OptionTreeTaps.h"
#include "NewProjEngine.h"
#include "Prompt.h"
#include "SurfacesVL.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The surface: a 20 m square whose corners stand at these heights.
constexpr double kSquareMinX = 500000.0, kSquareMinY = 4000000.0, kSquareSize = 20.0;
constexpr double kCornerZ[4] = {10.5, 11.2, 13.7, 14.6};
constexpr const char* kSurfaceName = "PAD";

// One automap line of 27 columns: code, description, connect, line layer,
// line colour, marker colour.
std::string AutomapLine(const char* code, const char* layer, int lineColour, int markerColour)
{
    std::vector<std::string> columns(27);
    columns[0] = code;
    columns[1] = code;
    columns[11] = "1";
    columns[12] = layer;
    columns[14] = std::to_string(lineColour);
    columns[20] = "2";
    columns[21] = "0.5";
    columns[22] = std::to_string(markerColour);
    columns[23] = "0";
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i)
        line += (i ? "," : "") + columns[i];
    return line + "\n";
}

class DxfExport : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = L"\\VL Projects\\";
        m_app.m_FirstLoadLanguage = 0;
        m_app.GetNDCModel()->Init();
        vl::ui::SetScreenSize(480, 640);
        m_doc = new CVeltranoDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = m_doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(m_doc, TRUE);
        CNewProjEngine engine;
        CString error;
        ASSERT_TRUE(engine.Init(L"\\VL Projects\\", m_app.GetUtil(), m_app.GetJobInfo(), &error))
            << vl::enc::ToUtf8(error.GetString());
        engine.SetProjectName(L"Dxf1");
        ASSERT_TRUE(m_doc->NewProject(&engine));
        ASSERT_NE(m_app.GetPnts(), nullptr);
        vl::ui::test::ProcessEvents();
        CPrompt::ResetTestHook();
        MakeProject();
    }
    void TearDown() override
    {
        dfClearSurface(kSurfaceName);
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }

    // Three points (two coded FENCE, one TREE without a code), one FENCE
    // figure through two of them, the codes FENCE ("Fence/Wall", line
    // colour 3, marker colour 5), KERB ("Kerb", colour 0) and EDGE (the
    // FENCE layer in other letters), and the surface PAD shown with contours.
    void MakeProject()
    {
        const struct {
            const wchar_t* id;
            double e, n, z;
            const wchar_t* desc;
        } points[] = {{L"1", 500002.0, 4000002.0, 10.6, L"FENCE"},
                      {L"2", 500018.0, 4000002.0, 11.1, L"FENCE"},
                      {L"3", 500010.0, 4000015.0, 13.0, L"TREE"}};
        for (const auto& p : points) {
            Pnt point(p.id, p.e, p.n, p.z);
            point.SetDesc(p.desc);
            ASSERT_EQ(m_app.GetPnts()->StorePoint(point, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        }
        const std::string csv = std::string(CEdFcfDoc::kHeader) + AutomapLine("FENCE", "Fence/Wall", 3, 5) +
                                AutomapLine("KERB", "Kerb", 0, 0) + AutomapLine("EDGE", "fence/wall", 4, 4);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Dxf1\\codes.csv"), csv);
        ASSERT_EQ(m_doc->GetFeatDoc()->LoadFile(L"\\VL Projects\\Dxf1\\codes.csv"), 1);
        // The FENCE figure, as shots with the line toggle on build it.
        CFigures* figures = m_doc->GetFigures();
        FeatureControl* fence = m_doc->GetFeatDoc()->FindFeat(L"FENCE");
        FigInfo* figure = figures->AddPointToFigure(m_app.FindPoint(L"1")->getPnt(), CFigures::CMD_STRAIGHT, fence, nullptr);
        ASSERT_NE(figure, nullptr);
        figures->AddPointToFigure(m_app.FindPoint(L"2")->getPnt(), CFigures::CMD_STRAIGHT, fence, figure);

        // The surface as a surface file brings it: the library holds its
        // points and TIN, the project lists it and shows its contours.
        const structDFPoint corners[4] = {{kSquareMinX, kSquareMinY, kCornerZ[0]},
                                          {kSquareMinX + kSquareSize, kSquareMinY, kCornerZ[1]},
                                          {kSquareMinX, kSquareMinY + kSquareSize, kCornerZ[2]},
                                          {kSquareMinX + kSquareSize, kSquareMinY + kSquareSize, kCornerZ[3]}};
        ASSERT_EQ(dfSetPoints(kSurfaceName, 4, corners), 1);
        ASSERT_EQ(dfCallTri(), 1);
        SurfacesVL* set = m_doc->GetSurfaces();
        ASSERT_NE(set, nullptr);
        auto* surface = new SurfaceVL(set);
        surface->SetName(CString(kSurfaceName));
        surface->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
        m_surface = set->Adopt(surface);
        m_surface->OrFlags(SurfaceVL::STATE_CONTOUR);
        ASSERT_TRUE(m_surface->UpdateDisplay(0, nullptr));
        ASSERT_TRUE(m_surface->IsBuilt());
    }

    // Ticks or unticks a check-box row of the export's tree as a person
    // does: one tap on its box.
    static void DxfTreeTick(CDlgExportDXF* dlg, COptionTreeItemCheckBox* box, bool on)
    {
        ASSERT_NE(box, nullptr);
        COptionTree& tree = *dlg->GetTree();
        if ((box->GetCheck() != 0) != on) {
            ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
        }
        EXPECT_EQ(box->GetCheck() != 0, on) << CStringA(box->GetLabelText()).GetString();
    }
    static CDlgExportDXF* DxfDialog(CWnd* wnd) { return static_cast<CDlgExportDXF*>(wnd); }
    static void TapExport(CWnd* dlg)
    {
        vl::ui::test::Tap(dlg->GetDlgItem(IDOK), POINT{8, 8});
        vl::ui::test::ProcessEvents();
    }
    static std::string DxfShot(const std::string& name)
    {
        const std::string shots = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(shots);
        return shots + "/" + name;
    }
    static bool HasTool(const std::string& command)
    {
        bool ok = false;
        vl::test::RunCommand(command + " >/dev/null 2>&1", ok);
        return ok;
    }

    CVeltranoApp m_app;
    CVeltranoDoc* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
    SurfaceVL* m_surface = nullptr;
};

// The source hands over the project's points, its figure with the FENCE
// code's layer and colours, the code layers each once, and writes the
// contours only of contoured, built surfaces.
TEST_F(DxfExport, TheSourceTakesPointsFiguresCodesAndContouredSurfaces)
{
    CProjectDxfSource source(m_doc, 1.0);
    ASSERT_EQ(source.GetPointCount(), 3);
    NDCDxfExportSource::Point p;
    ASSERT_TRUE(source.GetPoint(2, p));
    EXPECT_EQ(p.id, CString(L"3"));
    EXPECT_DOUBLE_EQ(p.northing, 4000015.0);
    EXPECT_FALSE(source.GetPoint(3, p));

    ASSERT_EQ(source.GetFigureCount(), 1);
    NDCDxfExportSource::Figure figure;
    ASSERT_TRUE(source.GetFigure(0, figure));
    EXPECT_EQ(figure.code, CString(L"FENCE"));
    ASSERT_EQ(figure.points.size(), 2u);
    EXPECT_DOUBLE_EQ(figure.points[1].point.x, 500018.0);
    EXPECT_DOUBLE_EQ(figure.points[1].point.y, 4000002.0);
    EXPECT_EQ(figure.points[1].kind, 0);

    NDCDxfExportSource::Feature feature;
    ASSERT_TRUE(source.FindFeature(L"FENCE", feature));
    EXPECT_EQ(feature.layer, CString(L"Fence/Wall"));
    EXPECT_EQ(feature.lineColour, 3);
    EXPECT_EQ(feature.pointColour, 5);
    EXPECT_FALSE(source.FindFeature(L"TREE", feature));

    const auto layers = source.GetAutomapLayers();
    ASSERT_EQ(layers.size(), 2u);   // EDGE's layer is FENCE's in other letters
    EXPECT_EQ(layers[0].layer, CString(L"fence/wall"));
    EXPECT_EQ(layers[1].layer, CString(L"Kerb"));

    // Without the contour flag (or without a project) no contour is written;
    // the surface settings' interval is the same afterwards.
    const double interval = dfGetContourInterval();
    const std::string host = vl::test::HostPath(L"\\VL Projects\\Dxf1\\contours.txt");
    auto contours = [&](NDCDxfExportSource& from) {
        FILE* file = std::fopen(host.c_str(), "w");
        const int written = from.WriteContours(file, "H %f\n", "E\n", "V %f %f %f\n");
        std::fclose(file);
        return written;
    };
    EXPECT_EQ(contours(source), 1);
    const std::string text = vl::test::ReadHostFile(host);
    EXPECT_NE(text.find("H 11.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("H 14.000000\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("H 10.000000\n"), std::string::npos) << text;
    EXPECT_EQ(dfGetContourInterval(), interval);
    // With the library's interval automatic (its start value) the export
    // contours at its own and leaves the interval automatic.
    vl::surf::restore_contour_interval(0.0);
    EXPECT_EQ(contours(source), 1);
    EXPECT_NE(vl::test::ReadHostFile(host).find("H 11.000000\n"), std::string::npos);
    EXPECT_EQ(dfGetContourInterval(), 0.0);
    vl::surf::restore_contour_interval(interval);
    m_surface->ClearState(SurfaceVL::STATE_CONTOUR);
    EXPECT_EQ(contours(source), 0);
    CProjectDxfSource empty(static_cast<CVeltranoDoc*>(nullptr), 1.0);
    EXPECT_EQ(empty.GetPointCount(), 0);
    EXPECT_EQ(contours(empty), 0);
}

// The export command with its dialog driven by taps and keys: contours at
// 1 m, point ids on; the file passes ezdxf's audit with the entities on
// their layers, the contours on the metre levels and over the surface, and
// GDAL reads every entity. The options are kept for the next export.
TEST_F(DxfExport, TheExportDialogWritesAFileThatBothPeersRead)
{
    m_app.m_DXFExportPoints = 1;
    m_app.m_DXFExportLines = 1;
    m_app.m_DXFExportContours = 0;
    m_app.m_DXFExportID = 0;
    const double surfaceInterval = m_app.GetContourInterval();

    CPrompt::ScriptAnswer(1);   // the notice on the interval 0
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            vl::ui::test::ProcessEvents();
                            CDlgExportDXF* dlg = DxfDialog(wnd);
                            const CDlgExportDXF::Items& items = dlg->GetItems();
                            COptionTree& tree = *dlg->GetTree();
                            // Contours off: the interval cannot be edited.
                            EXPECT_TRUE(items.contourInterval->IsReadOnly());
                            EXPECT_TRUE(items.idLayer->IsReadOnly());
                            DxfTreeTick(dlg, items.contours, true);
                            EXPECT_FALSE(items.contourInterval->IsReadOnly());
                            DxfTreeTick(dlg, items.ids, true);
                            EXPECT_FALSE(items.idLayer->IsReadOnly());
                            TypeTreeValue(tree, items.contourInterval, L"0");
                            TapExport(dlg);
                            // Refused: told, still open.
                            ASSERT_EQ(CPrompt::Shown().size(), 1u);
                            EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CDlgExportDXF::IDS_BAD_INTERVAL)));
                            EXPECT_TRUE(dlg->IsWindowVisible());
                            TypeTreeValue(tree, items.contourInterval, L"1");
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, DxfShot("export_dxf_ticked_480x640.png")));
                            TapExport(dlg);
                        })
                        .Keep());
    AnswerNextModal(ChooseFileScript(L"site.dxf"));
    EXPECT_EQ(m_app.CmdExportDxf(), 1);
    EXPECT_EQ(m_app.m_DXFExportContours, 1);
    EXPECT_EQ(m_app.m_DXFExportID, 1);
    EXPECT_EQ(m_app.GetContourInterval(), surfaceInterval);

    const std::string host = vl::test::HostPath(L"\\VL Projects\\Dxf1\\site.dxf");
    ASSERT_TRUE(std::filesystem::exists(host));
    if (!HasTool("/usr/bin/python3 -c 'import ezdxf'")) {
        GTEST_SKIP() << "python3-ezdxf is not installed; the written file was not checked";
    }
    bool ok = false;
    char box[128];
    std::snprintf(box, sizeof box, " 1 %f %f %f %f", kSquareMinX, kSquareMinY, kSquareMinX + kSquareSize,
                  kSquareMinY + kSquareSize);
    const std::string summary = vl::test::RunCommand("/usr/bin/python3 '" + vl::test::SourceDir() +
                                                         "/testdata/dxf/export_summary.py' '" + host + "'" + box,
                                                     ok);
    ASSERT_TRUE(ok) << summary;
    // Points on their code's layer (forbidden characters replaced) or
    // DEFAULT, one id text each, the figure as a 3D polyline on the FENCE
    // layer, and one contour at each metre from 11 to 14.
    EXPECT_EQ(summary, "errors 0\n"
                       "POINT DEFAULT 1\n"
                       "POINT Fence_Wall 2\n"
                       "POLYLINE CONTOUR 4\n"
                       "POLYLINE Fence_Wall 1\n"
                       "TEXT PNT_ID 3\n"
                       "levels 11,12,13,14\n"
                       "on_levels 1\n"
                       "inside 1\n");

    if (!HasTool("ogrinfo --version")) {
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed; the file was not read by GDAL";
    }
    const std::string info = vl::test::RunCommand("ogrinfo -ro -al -geom=ISO_WKT '" + host + "'", ok);
    ASSERT_TRUE(ok) << info;
    auto count = [&info](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = info.find(what); at != std::string::npos; at = info.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_NE(info.find("Feature Count: 11"), std::string::npos) << info;
    EXPECT_EQ(count("  POINT Z ("), 6u) << info;   // three points, three id texts
    EXPECT_EQ(count("  LINESTRING Z ("), 5u) << info;
    // GDAL's reading of the contours: four polylines on the CONTOUR layer,
    // every vertex at a multiple of the 1 m interval typed.
    int contourLines = 0, vertices = 0;
    for (std::size_t at = info.find("OGRFeature("); at != std::string::npos;) {
        const std::size_t next = info.find("OGRFeature(", at + 1);
        const std::string feature = info.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        if (feature.find("Layer (String) = CONTOUR") == std::string::npos)
            continue;
        const std::size_t open = feature.find("LINESTRING Z (");
        ASSERT_NE(open, std::string::npos) << feature;
        ++contourLines;
        std::istringstream coords(feature.substr(open + 14, feature.find(')', open) - open - 14));
        for (std::string vertex; std::getline(coords, vertex, ',');) {
            double x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(vertex.c_str(), "%lf %lf %lf", &x, &y, &z), 3) << vertex;
            EXPECT_NEAR(z, std::round(z), 1e-9) << vertex;
            ++vertices;
        }
    }
    EXPECT_EQ(contourLines, 4);
    EXPECT_GE(vertices, 8);
}

// A text height that is no positive number, or a layer name a drawing
// program refuses, keeps the dialog open with a notice; Cancel writes
// nothing and keeps the settings.
TEST_F(DxfExport, WrongHeightsAndLayerNamesAreRefused)
{
    m_app.m_DXFExportID = 1;
    m_app.m_DXFExportTextHgt = 0.2;
    const struct {
        COptionTreeItemEdit* CDlgExportDXF::Items::*field;
        const wchar_t* text;
        UINT notice;
    } cases[] = {{&CDlgExportDXF::Items::textHeight, L"-1", CDlgExportDXF::IDS_BAD_HEIGHT},
                 {&CDlgExportDXF::Items::textHeight, L"abc", CDlgExportDXF::IDS_BAD_HEIGHT},
                 {&CDlgExportDXF::Items::idLayer, L"", CDlgExportDXF::IDS_BAD_LAYER},
                 {&CDlgExportDXF::Items::idLayer, L"A:B", CDlgExportDXF::IDS_BAD_LAYER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.text));
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(1);
        const auto field = c.field;
        const std::wstring text = c.text;
        AnswerNextModal(ModalScript()
                            .Run([field, text](CWnd* wnd) {
                                vl::ui::test::ProcessEvents();
                                CDlgExportDXF* dlg = DxfDialog(wnd);
                                COptionTreeItemEdit* edit = dlg->GetItems().*field;
                                if (text.empty()) {
                                    ASSERT_NO_FATAL_FAILURE(TapTreeRow(*dlg->GetTree(), edit));
                                    edit->SetWindowText(L"");
                                } else {
                                    TypeTreeValue(*dlg->GetTree(), edit, text.c_str());
                                }
                                TapExport(dlg);
                                EXPECT_TRUE(dlg->IsWindowVisible());
                            })
                            .Press(IDCANCEL));
        EXPECT_EQ(m_app.CmdExportDxf(), 0);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(c.notice)));
        EXPECT_EQ(m_app.m_DXFExportTextHgt, 0.2);
        EXPECT_EQ(m_app.m_DXFExportIDLayer, CString(L"PNT_ID"));
    }
}

// With points off no label, layer or height row can be changed; switching
// points on makes the label rows available at once and each layer row
// with its label. The colour warning shows at each switch on, never at a
// switch off. The stored height shows with six decimals. Rendered on both
// screens; Cancel keeps the options.
TEST_F(DxfExport, AvailabilityAndTheColourWarning)
{
    m_app.m_DXFExportPoints = 0;
    m_app.m_DXFExportID = 0;
    m_app.m_DXFExportDesc = 1;
    m_app.m_DXFExportTextHgt = 0.2;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            vl::ui::test::ProcessEvents();
                            CDlgExportDXF* dlg = DxfDialog(wnd);
                            const CDlgExportDXF::Items& items = dlg->GetItems();
                            COptionTree& tree = *dlg->GetTree();
                            EXPECT_EQ(items.textHeight->GetEditText(), CString(L"0.200000"));
                            COptionTreeItem* const pointRows[] = {
                                items.ids,   items.idLayer,        items.descriptions, items.descriptionLayer,
                                items.notes, items.noteLayer,      items.elevations,   items.elevationLayer,
                                items.textHeight};
                            for (COptionTreeItem* row : pointRows)
                                EXPECT_TRUE(row->IsReadOnly()) << CStringA(row->GetLabelText()).GetString();
                            // A tap on an unavailable row changes nothing.
                            ASSERT_NO_FATAL_FAILURE(TapTreeRow(tree, items.ids));
                            EXPECT_FALSE(items.ids->IsWindowVisible());
                            EXPECT_FALSE(items.ids->GetCheck());
                            EXPECT_FALSE(items.lines->IsReadOnly());

                            DxfTreeTick(dlg, items.points, true);
                            for (COptionTreeItem* row : {static_cast<COptionTreeItem*>(items.ids),
                                                         static_cast<COptionTreeItem*>(items.descriptions),
                                                         static_cast<COptionTreeItem*>(items.notes),
                                                         static_cast<COptionTreeItem*>(items.elevations),
                                                         static_cast<COptionTreeItem*>(items.textHeight),
                                                         static_cast<COptionTreeItem*>(items.descriptionLayer)})
                                EXPECT_FALSE(row->IsReadOnly()) << CStringA(row->GetLabelText()).GetString();
                            EXPECT_TRUE(items.idLayer->IsReadOnly());
                            EXPECT_TRUE(items.noteLayer->IsReadOnly());
                            DxfTreeTick(dlg, items.ids, true);
                            EXPECT_FALSE(items.idLayer->IsReadOnly());

                            CPrompt::ResetTestHook();
                            DxfTreeTick(dlg, items.coloursByLayer, true);
                            ASSERT_EQ(CPrompt::Shown().size(), 1u);
                            EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Export colors as by layer"));
                            EXPECT_EQ(CPrompt::Shown()[0].message.Left(10), CString(L"Warning:\r\n"));
                            DxfTreeTick(dlg, items.coloursByLayer, false);
                            EXPECT_EQ(CPrompt::Shown().size(), 1u);
                            DxfTreeTick(dlg, items.coloursByLayer, true);
                            EXPECT_EQ(CPrompt::Shown().size(), 2u);
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, DxfShot("export_dxf_tree_480x640.png")));
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(m_app.CmdExportDxf(), 0);
    EXPECT_EQ(m_app.m_DXFExportPoints, 0);
    EXPECT_EQ(m_app.m_DXFExportID, 0);

    vl::ui::SetScreenSize(640, 480);
    m_frame->MoveWindow(0, 0, 640, 480);
    vl::ui::test::ProcessEvents();
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            vl::ui::test::ProcessEvents();
                            CRect client;
                            wnd->GetClientRect(&client);
                            EXPECT_GT(client.Width(), client.Height());
                            EXPECT_TRUE(vl::ui::RenderToPng(wnd, DxfShot("export_dxf_tree_640x480.png")));
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(m_app.CmdExportDxf(), 0);
    vl::ui::SetScreenSize(480, 640);
}

// A DWG export into a folder that holds site.dxf writes the drawing as
// site-01.dxf, leaves site.dxf alone and hands the new file to the
// converter; a converter without DWG support has its text shown, the DXF
// stays, and the options are saved all the same (crudini reads them). A
// cancelled chooser saves nothing.
TEST_F(DxfExport, DwgExportThroughTheConverterKeepsTheOptions)
{
    const std::string script = InstallConverterStandIn(L"\\Programs\\Veltrano", "progress 40\nerror 3\n");
    const std::string folder = vl::test::HostPath(L"\\VL Projects\\Dxf1");
    vl::test::WriteHostFile(folder + "/site.dxf", "older");
    const std::string ini = vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini");
    m_app.m_DXFExportID = 0;
    m_app.m_DXFExportTextHgt = 0.2;
    const bool iniBefore = std::filesystem::exists(ini);
    const std::string settingsBefore = iniBefore ? vl::test::ReadHostFile(ini) : std::string();

    // The chooser cancelled: the dialog stays open, nothing is saved.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            vl::ui::test::ProcessEvents();
                            CDlgExportDXF* dlg = DxfDialog(wnd);
                            DxfTreeTick(dlg, dlg->GetItems().ids, true);
                            TapExport(dlg);
                            EXPECT_TRUE(dlg->IsWindowVisible());
                        })
                        .Press(IDCANCEL));
    AnswerNextModal(IDCANCEL);   // the chooser
    EXPECT_EQ(m_app.CmdExportDxf(), 0);
    EXPECT_EQ(m_app.m_DXFExportID, 0);
    EXPECT_EQ(std::filesystem::exists(ini), iniBefore);
    if (iniBefore)
        EXPECT_EQ(vl::test::ReadHostFile(ini), settingsBefore);

    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            vl::ui::test::ProcessEvents();
                            CDlgExportDXF* dlg = DxfDialog(wnd);
                            const CDlgExportDXF::Items& items = dlg->GetItems();
                            DxfTreeTick(dlg, items.dwg, true);
                            DxfTreeTick(dlg, items.ids, true);
                            TypeTreeValue(*dlg->GetTree(), items.textHeight, L"0.35");
                            TapExport(dlg);
                        })
                        .Keep());
    AnswerNextModal(ChooseFileScript(L"site.dwg"));
    EXPECT_EQ(m_app.CmdExportDxf(), 0);
    unsetenv("VL_DWGCONVERT_SCRIPT");
    EXPECT_EQ(vl::test::ReadHostFile(folder + "/site.dxf"), "older");
    ASSERT_TRUE(std::filesystem::exists(folder + "/site-01.dxf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/site.dwg"));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(16338)));
    const std::string arguments = vl::test::ReadHostFile(script + ".argv");
    EXPECT_EQ(arguments, "-InputFile=" + folder + "/site-01.dxf" + std::string(1, '\0') + "-OutputFile=" + folder +
                             "/site.dwg" + std::string(1, '\0'));

    EXPECT_EQ(m_app.m_DXFExportID, 1);
    EXPECT_EQ(m_app.m_DXFExportTextHgt, 0.35);

    // A name typed without an extension becomes a DWG drawing of that name.
    InstallConverterStandIn(L"\\Programs\\Veltrano", "error 3\n");
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            vl::ui::test::ProcessEvents();
                            CDlgExportDXF* dlg = DxfDialog(wnd);
                            DxfTreeTick(dlg, dlg->GetItems().dwg, true);
                            TapExport(dlg);
                        })
                        .Keep());
    AnswerNextModal(ChooseFileScript(L"plan"));
    EXPECT_EQ(m_app.CmdExportDxf(), 0);
    unsetenv("VL_DWGCONVERT_SCRIPT");
    EXPECT_EQ(vl::test::ReadHostFile(script + ".argv"), "-InputFile=" + folder + "/plan.dxf" + std::string(1, '\0') +
                                                            "-OutputFile=" + folder + "/plan.dwg" +
                                                            std::string(1, '\0'));

    if (!HasTool("command -v crudini"))
        GTEST_SKIP() << "crudini is not installed; the saved file was not read back";
    bool ok = false;
    EXPECT_EQ(vl::test::RunCommand("crudini --get '" + ini + "' DXF DXFExportID", ok), "1\n");
    EXPECT_EQ(vl::test::RunCommand("crudini --get '" + ini + "' DXF DXFExportTextHgt", ok), "0.35\n");
    if (!HasTool("/usr/bin/python3 -c 'import ezdxf'"))
        GTEST_SKIP() << "python3-ezdxf is not installed; the intermediate drawing was not audited";
    const std::string audit =
        vl::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + folder + "/site-01.dxf' 2>&1", ok);
    EXPECT_NE(audit.find("No errors found"), std::string::npos) << audit;
}

} // namespace
