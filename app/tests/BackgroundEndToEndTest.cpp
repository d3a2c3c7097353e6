// End to end on a new project: the layer manager opened from the view
// control bar adds a corpus drawing through the chooser, the manager and the
// map are rendered (the map's zoom to extents holds the drawing's visible
// layers and the points), a layer is unchecked by a tap and the manager
// closed;
// reopened, the project shows the same layers in the same states; a LandXML
// file in feet asks before it is read and stores its survey points under
// new ids (never again on reload); the points are exported by the export
// command and the file passes ezdxf's audit and GDAL's count.
#include "BackGndMgrDlg.h"
#include "BackgroundManager.h"

#include "CgPointsVL.h"
#include "DXFCollectionVL.h"
#include "Encoding.h"
#include "FileBrowseScript.h"
#include "LXDocVL.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NewProjEngine.h"
#include "Object.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const char kFeetXml[] =
    "<?xml version=\"1.0\"?>\n<LandXML>"
    "<Units><Imperial linearUnit=\"USSurveyFoot\" areaUnit=\"squareFoot\" volumeUnit=\"cubicFeet\"/></Units>"
    "<OctavelLandXML xmlns='urn:x'>"
    "<Point uniqueID='A1'><Grid n='4000010.5' e='500010.25' hghthO='12.5'/><PointCode code='TREE'/></Point>"
    "<Point uniqueID='A2'><Grid n='4000020.5' e='500020.25' hghthO='13.5'/><PointCode code='MH'/></Point>"
    "<Point uniqueID='A3'><Grid n='4000030.5' e='500030.25' hghthO='14.5'/></Point>"
    "</OctavelLandXML></LandXML>\n";

class BackgroundEndToEnd : public LangbaseTest {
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
        engine.SetProjectName(L"Bg1");
        ASSERT_TRUE(m_doc->NewProject(&engine));
        ASSERT_NE(m_app.GetPnts(), nullptr);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        // The map draws as after the program's start-up.
        m_app.m_MapUpdatesEnabled = 1;
        m_mgr = m_app.GetBackgroundMgrDlg();
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        if (m_mgr)
            m_mgr->ClearLayers();
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }
    static std::string Shot(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }
    RecTree* Node(int kind, const wchar_t* text) { return m_mgr->FindNode(kind, text); }
    void TapIcon(RecTree* node)
    {
        ASSERT_NE(node, nullptr);
        CRect text;
        ASSERT_TRUE(m_mgr->GetTree().GetItemRect(node->item, &text, TRUE));
        vl::ui::test::Tap(&m_mgr->GetTree(), POINT{text.left - 9, text.CenterPoint().y});
        vl::ui::test::ProcessEvents();
    }
    void TapButton(CWnd* parent, int id)
    {
        CWnd* button = parent->GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        vl::ui::test::Tap(button, POINT{4, 4});
        vl::ui::test::ProcessEvents();
    }

    // The program's zoom to extents, rendered: the view's window (world
    // coordinates) holds the drawing's visible layers, as the layer manager
    // measures them, and every project point.
    void ExpectFitHoldsDrawingAndPoints(const std::string& shot)
    {
        NDCView* map = m_app.GetNDCView();
        ASSERT_NE(map, nullptr);
        m_frame->GetVeltranoView()->ZoomExtents();
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot(shot)));
        double width = 0, height = 0;
        HPoint target;
        map->GetCameraField(width, height, target);
        const double left = target.x - width / 2, right = target.x + width / 2;
        const double bottom = target.y - height / 2, top = target.y + height / 2;
        const BackgroundExtents drawing = m_mgr->GetExtents();
        ASSERT_EQ(drawing.valid, 1);
        EXPECT_GE(drawing.minX, left);
        EXPECT_LE(drawing.maxX, right);
        EXPECT_GE(drawing.minY, bottom);
        EXPECT_LE(drawing.maxY, top);
        for (const auto& entry : m_doc->GetCgPoints()->GetMap()) {
            EXPECT_GE(entry.second->getEasting(), left);
            EXPECT_LE(entry.second->getEasting(), right);
            EXPECT_GE(entry.second->getNorthing(), bottom);
            EXPECT_LE(entry.second->getNorthing(), top);
        }
    }

    CVeltranoApp m_app;
    CVeltranoDoc* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
    CBackGndMgrDlg* m_mgr = nullptr;
};

TEST_F(BackgroundEndToEnd, DrawingAddedShownSavedReopenedAndPointsExported)
{
    ASSERT_NE(m_mgr, nullptr);
    for (int i = 0; i < 3; ++i) {
        Pnt p(CString(std::to_wstring(i + 1).c_str()), 500005.0 + 10 * i, 4000005.0 + 10 * i, 10.0 + i);
        p.SetDesc(L"TREE");
        ASSERT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    }
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\site.dxf"),
                            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/dxf/every_r2000.dxf"));

    // The manager from the view control bar's layers button.
    CViewControlDlg* bar = CViewControlDlg::GetInstance();
    ASSERT_NE(bar, nullptr);
    CWnd* layers = bar->GetDlgItem(CViewControlDlg::IDC_LAYERS);
    ASSERT_NE(layers, nullptr);
    if (!layers->IsWindowVisible())
        TapButton(bar, CViewControlDlg::IDC_PAGE);
    TapButton(bar, CViewControlDlg::IDC_LAYERS);
    ASSERT_TRUE(m_mgr->GetSafeHwnd() && m_mgr->IsWindowVisible());

    // Add with the drawings root selected: the chooser lists drawings.
    m_mgr->SelectNode(Node(kNodeDrawingsRoot, L"Drawings"));
    AnswerNextModal(ChooseFileScript(L"site.dxf"));
    TapButton(m_mgr, CBackGndMgrDlg::IDC_ADD);
    RecTree* file = Node(kNodeDrawingFile, L"site.dxf");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, CString(L"\\VL Projects\\Bg1\\site.dxf"));
    RecTree* fence = Node(kNodeDrawingLayer, L"FENCE");
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(static_cast<Object*>(m_doc->GetDXFCollection()->FindLayer(L"FENCE")), fence->entity);
    const std::size_t layerCount = m_mgr->Children(file).size();
    m_mgr->GetTree().Expand(file->item, TVE_EXPAND);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_mgr, Shot("layer_manager_added_480x640.png")));

    // The map zoomed to its extents shows the drawing and the points.
    m_mgr->CloseManager();
    ExpectFitHoldsDrawingAndPoints("map_background_drawing_480x640.png");
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    const vl::ui::test::Picture picture = vl::ui::test::ScreenPicture(m_frame->GetVeltranoView());
    std::size_t ink = 0;
    for (COLORREF c : picture.pixels)
        ink += c != map->GetWindowColor() ? 1 : 0;
    EXPECT_GT(ink, 500u);

    // One layer unchecked by a tap on its icon; the map without it still
    // holds what is left of the drawing.
    TapButton(bar, CViewControlDlg::IDC_LAYERS);
    ASSERT_TRUE(m_mgr->IsWindowVisible());
    TapIcon(fence);
    EXPECT_EQ(fence->checked, 0);
    EXPECT_EQ(fence->entity->GetState() & 1, 0u);
    m_mgr->CloseManager();
    EXPECT_FALSE(m_mgr->IsWindowVisible());
    ExpectFitHoldsDrawingAndPoints("map_background_fence_hidden_480x640.png");

    // Reopened: the settings file brings back the same layers and states.
    m_mgr->ClearLayers();
    EXPECT_EQ(m_mgr->GetFileCount(), 0);
    ASSERT_TRUE(m_doc->ReadProjectIni(1));
    file = Node(kNodeDrawingFile, L"site.dxf");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(m_mgr->Children(file).size(), layerCount);
    fence = Node(kNodeDrawingLayer, L"FENCE");
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->checked, 0);
    // Layers that are off or frozen in the file start unchecked.
    EXPECT_EQ(Node(kNodeDrawingLayer, L"KERB")->checked, 0);
    EXPECT_EQ(Node(kNodeDrawingLayer, L"0")->checked, 1);
    EXPECT_EQ(m_mgr->GetLayerSettings(1), CString(L"1,FENCE,FROZEN,KERB"));

    // The points exported by the export command.
    AnswerNextModal(ModalScript().Press(IDOK));
    AnswerNextModal(ChooseFileScript(L"points.dxf"));
    EXPECT_EQ(m_app.CmdExportDxf(), 1);
    const std::string host = vl::test::HostPath(L"\\VL Projects\\Bg1\\points.dxf");
    ASSERT_TRUE(std::filesystem::exists(host));
    bool ok = false;
    vl::test::RunCommand("/usr/bin/python3 -c 'import ezdxf'", ok);
    if (!ok)
        GTEST_SKIP() << "python3-ezdxf is not installed; the export was not audited";
    const std::string audit = vl::test::RunCommand(
        "/usr/bin/python3 -c 'import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); a = d.audit(); "
        "print(len(a.errors), len(d.modelspace().query(\"POINT\")))' '" + host + "'", ok);
    EXPECT_TRUE(ok) << audit;
    EXPECT_EQ(audit, "0 3\n");
    vl::test::RunCommand("ogrinfo --version", ok);
    if (ok) {
        const std::string info = vl::test::RunCommand("ogrinfo -al -so '" + host + "'", ok);
        EXPECT_NE(info.find("Feature Count: 3"), std::string::npos) << info;
    }
}

// A LandXML file in US survey feet in a metre project asks first; declined,
// nothing is added. Accepted, its three survey points are stored under the
// next shot ids and the next id follows them; reloading stores nothing.
TEST_F(BackgroundEndToEnd, LandXMLInFeetAsksAndStoresPointsUnderNewIds)
{
    ASSERT_NE(m_mgr, nullptr);
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\survey.xml"), kFeetXml);
    m_app.GetTraverseCtrl()->SetPointId(L"100", 0, 1);
    CgPointsVL* points = m_doc->GetCgPoints();
    ASSERT_NE(points, nullptr);
    const std::size_t before = points->GetCount();

    CPrompt::ScriptAnswer(0);   // do not read a file in other units
    AnswerNextModal(ChooseFileScript(L"survey.xml"));
    EXPECT_EQ(m_mgr->Open(1, 1, 2), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"USSurveyFoot"), -1) << CStringA(CPrompt::Shown()[0].message);
    EXPECT_EQ(Node(kNodeLandXMLFile, L"survey.xml"), nullptr);
    EXPECT_EQ(points->GetCount(), before);
    const int documents = m_doc->GetBackgroundManager()->GetDocumentCount();

    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);   // keep the project's copy
    CPrompt::ScriptAnswer(1);   // read on
    AnswerNextModal(ChooseFileScript(L"survey.xml"));
    EXPECT_EQ(m_mgr->AddFile(2, 0), 1);
    RecTree* file = Node(kNodeLandXMLFile, L"survey.xml");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(m_mgr->Children(file).size(), 4u);
    EXPECT_EQ(m_doc->GetBackgroundManager()->GetDocumentCount(), documents + 1);
    ASSERT_EQ(points->GetCount(), before + 3);
    const CgPoint* first = points->FindByName(L"100");
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->getEasting(), 500010.25);
    EXPECT_EQ(first->getDesc(), CString(L"TREE"));
    EXPECT_NE(points->FindByName(L"102"), nullptr);
    EXPECT_EQ(points->FindByName(L"A1"), nullptr);
    EXPECT_EQ(m_app.GetTraverseCtrl()->GetPointId(), CString(L"103"));
    // Unchecking an item hides its collection; the file saves its name.
    RecTree* chains = Node(kNodeLandXMLItem, L"Chains");
    ASSERT_NE(chains, nullptr);
    m_mgr->TapNodeIcon(chains);
    EXPECT_EQ(static_cast<Object*>(chains->modelObject)->GetState() & 1, 0u);
    EXPECT_EQ(m_mgr->GetLayerSettings(1), CString(L"Chains"));

    // Saved and reloaded: the file comes back, its points are not stored again.
    ASSERT_TRUE(m_doc->WriteProjectIni());
    m_mgr->ClearLayers();
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    ASSERT_TRUE(m_doc->ReadProjectIni(1));
    EXPECT_NE(Node(kNodeLandXMLFile, L"survey.xml"), nullptr);
    EXPECT_EQ(Node(kNodeLandXMLItem, L"Chains")->checked, 0);
    EXPECT_EQ(points->GetCount(), before + 3);
}

} // namespace
