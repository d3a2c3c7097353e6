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
#include "DfSettings.h"
#include "Encoding.h"
#include "Figures.h"
#include "FileBrowseScript.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Mesaform.h"
#include "NDCModel.h"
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

#include <cstdlib>
#include <filesystem>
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

    // Ticks or unticks a check box of the dialog by a tap on it.
    static void TapCheck(CWnd* dlg, int id, bool on)
    {
        CWnd* box = dlg->GetDlgItem(id);
        ASSERT_NE(box, nullptr);
        if ((dlg->IsDlgButtonChecked(id) != 0) != on)
            vl::ui::test::Tap(box, POINT{6, 6});
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(dlg->IsDlgButtonChecked(id) != 0, on);
    }
    // Replaces a field's text by typing it.
    static void Type(CWnd* dlg, int id, const std::wstring& text)
    {
        CWnd* field = dlg->GetDlgItem(id);
        ASSERT_NE(field, nullptr);
        vl::ui::test::Tap(field, POINT{6, 6});
        field->SetWindowText(L"");
        for (wchar_t c : text)
            vl::ui::test::PressKey(field, static_cast<UINT>(std::towupper(c)), c);
        vl::ui::test::ProcessEvents();
        CString typed;
        field->GetWindowText(typed);
        EXPECT_EQ(typed, CString(text.c_str()));
    }
    static void TapExport(CWnd* dlg)
    {
        vl::ui::test::Tap(dlg->GetDlgItem(IDOK), POINT{8, 8});
        vl::ui::test::ProcessEvents();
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
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);

    CPrompt::ScriptAnswer(1);   // the notice on the interval 0
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            // Contours off: the interval cannot be edited.
                            EXPECT_FALSE(dlg->GetDlgItem(CDlgExportDXF::IDC_INTERVAL)->IsWindowEnabled());
                            EXPECT_FALSE(dlg->GetDlgItem(CDlgExportDXF::IDC_ID_LAYER)->IsWindowEnabled());
                            TapCheck(dlg, CDlgExportDXF::IDC_CONTOURS, true);
                            EXPECT_TRUE(dlg->GetDlgItem(CDlgExportDXF::IDC_INTERVAL)->IsWindowEnabled());
                            TapCheck(dlg, CDlgExportDXF::IDC_ID, true);
                            EXPECT_TRUE(dlg->GetDlgItem(CDlgExportDXF::IDC_ID_LAYER)->IsWindowEnabled());
                            Type(dlg, CDlgExportDXF::IDC_INTERVAL, L"0");
                            TapExport(dlg);
                            // Refused: told, still open.
                            ASSERT_EQ(CPrompt::Shown().size(), 1u);
                            EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CDlgExportDXF::IDS_BAD_INTERVAL)));
                            EXPECT_TRUE(dlg->IsWindowVisible());
                            Type(dlg, CDlgExportDXF::IDC_INTERVAL, L"1");
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, shots + "/export_dxf_ticked_480x640.png"));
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
}

// A text height that is no positive number, or a layer name a drawing
// program refuses, keeps the dialog open with a notice; Cancel writes
// nothing and keeps the settings.
TEST_F(DxfExport, WrongHeightsAndLayerNamesAreRefused)
{
    m_app.m_DXFExportID = 1;
    m_app.m_DXFExportTextHgt = 0.2;
    const struct {
        int field;
        const wchar_t* text;
        UINT notice;
    } cases[] = {{CDlgExportDXF::IDC_HEIGHT, L"-1", CDlgExportDXF::IDS_BAD_HEIGHT},
                 {CDlgExportDXF::IDC_HEIGHT, L"abc", CDlgExportDXF::IDS_BAD_HEIGHT},
                 {CDlgExportDXF::IDC_ID_LAYER, L"", CDlgExportDXF::IDS_BAD_LAYER},
                 {CDlgExportDXF::IDC_ID_LAYER, L"A:B", CDlgExportDXF::IDS_BAD_LAYER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.text));
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(1);
        AnswerNextModal(ModalScript()
                            .SetText(c.field, c.text)
                            .Press(IDOK)
                            .Run([](CWnd* dlg) { EXPECT_TRUE(dlg->IsWindowVisible()); })
                            .Press(IDCANCEL));
        EXPECT_EQ(m_app.CmdExportDxf(), 0);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(c.notice)));
        EXPECT_EQ(m_app.m_DXFExportTextHgt, 0.2);
        EXPECT_EQ(m_app.m_DXFExportIDLayer, CString(L"PNT_ID"));
    }
}

} // namespace
