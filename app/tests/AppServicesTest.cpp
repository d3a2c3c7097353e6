// The application's services: setting accessors and their rules, the
// objects and dialogs kept for the run, the main frame from any thread, the
// surface settings, line coding, point look-ups, the memory check, the
// calculation log, the feature-code pickers and the counted socket library.
#include "VeltranoApp.h"
#include "OpenProjectDoc.h"

#include "AlignEditor.h"
#include "App.h"
#include "AreaCalcDlg.h"
#include "AutoLocator.h"
#include "BackGndMgrDlg.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "CurveEditor.h"
#include "DfSettings.h"
#include "DlgEditPnts.h"
#include "DlgAutomapList.h"
#include "DocFrame.h"
#include "Encoding.h"
#include "EdFcfDocBase.h"
#include "Figures.h"
#include "FStream.h"
#include "FindDlg.h"
#include "G2Data.h"
#include "Frame.h"
#include "LoadStr.h"
#include "MainFrmServices.h"
#include "ModelServices.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PageRotTrans.h"
#include "PointsServices.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SaveRawHelper.h"
#include "SettingsDlg.h"
#include "StakeHgtDlg.h"
#include "StakeListDlg.h"
#include "SurfaceMgrDlg.h"
#include "SurfaceVolumeDlg.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TriangleDlg.h"
#include "UiTestHooks.h"
#include "VeltranoDoc.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <thread>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class AppServicesTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::test::ClearModalLog();
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        m_app.SetPnts(nullptr);
        m_app.SetFigures(nullptr);
        LangbaseTest::TearDown();
    }

    // Opens the project "Job1" in the projects folder "\VL Projects\".
    void OpenProject()
    {
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        m_app.m_DataPath = L"\\VL Projects\\";
        std::filesystem::create_directories(vl::test::DeviceRoot() + "/VL Projects/Job1");
    }

    static std::string ReadHostFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CVeltranoApp m_app;
    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

TEST_F(AppServicesTest, StationLabelModesAreNormalised)
{
    struct Case {
        int value;
        int angle;   // stored angle mode
        int size;    // stored size mode
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 2}, {4, 0, 2}, {7, 0, 2}, {-1, 0, 2}, {-100, 0, 2},
    };
    for (const Case& c : cases) {
        m_app.SetStationLabelAngleMode(c.value);
        m_app.SetStationLabelSizeMode(c.value);
        EXPECT_EQ(m_app.GetStationLabelAngleMode(), c.angle) << c.value;
        EXPECT_EQ(m_app.GetStationLabelSizeMode(), c.size) << c.value;
    }
    // Any interval is kept.
    m_app.SetStationLabelInterval(-25);
    EXPECT_EQ(m_app.GetStationLabelInterval(), -25);
}

TEST_F(AppServicesTest, FontSizesAreResetTogether)
{
    struct Case {
        int hud, obs;
        int wantHud, wantObs;
    };
    const Case cases[] = {
        {26, 12, 10, 11},   // map font too large: both reset
        {25, 18, 25, 18},   // at the limits: kept
        {8, 19, 10, 11},    // observation font too large: both reset
        {30, 30, 10, 11},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_app.m_HUDFontSize = c.hud;
        m_app.m_ObservationFontSize = c.obs;
        m_app.CheckFontSizes();
        EXPECT_EQ(m_app.m_HUDFontSize, c.wantHud) << c.hud << "/" << c.obs;
        EXPECT_EQ(m_app.m_ObservationFontSize, c.wantObs) << c.hud << "/" << c.obs;
    }

    // A new map font size marks the font as changed; the same size does not.
    m_app.m_HUDFontSize = 10;
    m_app.m_HUDFontChanged = 0;
    m_app.SetHUDFontSize(10);
    EXPECT_EQ(m_app.m_HUDFontChanged, 0);
    m_app.SetHUDFontSize(14);
    EXPECT_EQ(m_app.m_HUDFontSize, 14);
    EXPECT_EQ(m_app.m_HUDFontChanged, 1);
}

TEST_F(AppServicesTest, ProjectCoordinateSystem)
{
    // No project system: empty, never replaced by the default.
    EXPECT_EQ(m_app.GetProjectCoordSys(), CString());
    m_app.SetProjectCoordSys(L"LL84");
    EXPECT_EQ(m_app.GetProjectCoordSys(), CString(L"LL84"));
    // The default system is replaced when empty (and kept so).
    m_app.m_DatumHorz.Empty();
    EXPECT_EQ(m_app.GetDefaultCoordSys(), CString(L"UTM83-11"));
    EXPECT_EQ(m_app.m_DatumHorz, CString(L"UTM83-11"));
}

// Every kept dialog is made once and the same object comes back; deleting
// them lets the next request make a new one. The rotate/translate page and
// the find dialog take their template by the screen's orientation.
// Storing a measured point: refused without a project; a new id is stored;
// a stored id is refused unless the store may average, when the observation
// is averaged into the stored point at once.
// The document is handed out with or without a project in it; the project
// folder and the project's objects only while a project is open.
TEST_F(AppServicesTest, ProjectDocument)
{
    EXPECT_EQ(m_app.GetProjDoc(), nullptr);
    EXPECT_EQ(m_app.IsProjectOpen(), 0);
    CVeltranoDoc empty;
    CFigures figures;
    m_app.SetFigures(&figures);
    m_frame.m_pDoc = &empty;
    m_app.m_pMainWnd = &m_frame;
    EXPECT_EQ(m_app.GetProjDoc(), &empty);
    EXPECT_EQ(m_app.IsProjectOpen(), 0);
    EXPECT_EQ(m_app.GetProjectFolder(), CString());
    EXPECT_EQ(m_app.GetFigures(), nullptr);
    OpenProject();
    EXPECT_EQ(m_app.GetProjDoc(), &m_doc);
    EXPECT_EQ(m_app.IsProjectOpen(), 1);
    EXPECT_EQ(m_app.GetFigures(), &figures);
}

TEST_F(AppServicesTest, StorePointWithAveraging)
{
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
    CgPointsVL points;   // stored points go to its database
    ASSERT_EQ(points.OpenDatabase(L"\\VL Projects\\Job1\\Job1.dbf"), 1);
    points.AddPoint(std::make_unique<CgPoint>(L"101", 5000.0, 3000.0, 100.0, L"IP"));
    CSvPnts store;
    store.SetCollection(&points);
    m_app.SetPnts(&store);
    CDlgEditPnts dialog;
    Pnt measured(L"", 5000.2, 3000.4, 100.6);

    EXPECT_EQ(m_app.StorePointWithAveraging(nullptr, &dialog, measured, 0, nullptr, nullptr, L"EP"), -1);
    EXPECT_TRUE(vl::ui::test::ModalLog().empty());
    OpenProject();
    EXPECT_EQ(m_app.StorePointWithAveraging(nullptr, nullptr, measured, 0, nullptr, nullptr, L"EP"), -1);

    // A new id.
    AnswerNextModal(ModalScript()
                        .SetText(CDlgEditPnts::IDC_POINT_ID, L"102")
                        .SetText(CDlgEditPnts::IDC_DESCRIPTION, L"EP")
                        .Press(IDOK));
    EXPECT_EQ(m_app.StorePointWithAveraging(nullptr, &dialog, measured, 0, nullptr, nullptr, L"EP"), 1);
    CgPoint* stored = points.FindByName(L"102");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(dialog.GetStoredPoint(), stored);
    EXPECT_EQ(stored->getDesc(), CString(L"EP"));
    EXPECT_EQ(stored->getNorthing(), 3000.4);

    // A stored id is replaced only when the existing-point question allows it.
    measured = Pnt(L"", 5000.2, 3000.4, 100.6);
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"101").Press(IDOK).End(IDCANCEL));
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_app.StorePointWithAveraging(nullptr, &dialog, measured, 0, nullptr, nullptr, L"EP"), IDCANCEL);
    EXPECT_EQ(points.FindByName(L"101")->getEasting(), 5000.0);

    // With a held-back measurement the user may average into it: the
    // measurement becomes the point's second observation, shown in the
    // averaging dialog; OK keeps it without changing the stored point.
    auto* record = new CSaveRawHelper;
    measured = Pnt(L"", 5000.2, 3000.4, 100.6);
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"101").Press(IDOK));
    AnswerNextModal(CDlgEditPnts::EXIST_AVERAGE);
    AnswerNextModal(IDOK);   // the averaging dialog
    EXPECT_EQ(m_app.StorePointWithAveraging(record, &dialog, measured, 0, nullptr, nullptr, L"EP"), 123456);
    CgPoint* averaged = points.FindByName(L"101");
    EXPECT_EQ(averaged->getEasting(), 5000.0);
    CCoordAverager* entry = nullptr;
    ASSERT_EQ(m_app.GetCoordAvManager()->FindByPoint(averaged, &entry), 1);
    EXPECT_EQ(entry->GetObservationCount(), 2);
    EXPECT_NEAR(entry->GetObservationPnt(1)->getEasting(), 5000.2, 1e-9);
    EXPECT_EQ(m_app.GetCoordAvManager()->GetSaveRawHelper(), record);
    // Keyed in (no shot, no GNSS position): a user observation, as a side shot.
    EXPECT_EQ(record->GetSource(), AVG_SOURCE_USER);
    EXPECT_EQ(record->GetSideShot(), 1);

    // A GNSS position averaged into the point is a GNSS observation.
    auto* gnssRecord = new CSaveRawHelper;
    G2DataStatistics stats;
    measured = Pnt(L"", 5000.4, 3000.2, 100.2);
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"101").Press(IDOK));
    AnswerNextModal(CDlgEditPnts::EXIST_AVERAGE);
    AnswerNextModal(IDOK);
    CDlgEditPnts gnssDialog;
    EXPECT_EQ(m_app.StorePointWithAveraging(gnssRecord, &gnssDialog, measured, 0, nullptr, &stats, L"EP"), 123456);
    EXPECT_EQ(m_app.GetCoordAvManager()->GetSaveRawHelper(), gnssRecord);
    EXPECT_EQ(gnssRecord->GetSource(), AVG_SOURCE_GNSS);

    // Interactive store: a new point with the id typed; Cancel stores nothing.
    CString id;
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"200").Press(IDOK));
    EXPECT_EQ(m_app.StorePointInteractive(id), 1);
    EXPECT_EQ(id, CString(L"200"));
    EXPECT_NE(points.FindByName(L"200"), nullptr);
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"201").Press(IDCANCEL));
    id.Empty();
    EXPECT_EQ(m_app.StorePointInteractive(id), 0);
    EXPECT_EQ(id, CString());
    EXPECT_EQ(points.FindByName(L"201"), nullptr);

    // Reviewing the averaged point from the map shows its entry; a point
    // without an entry has none to show.
    AnswerNextModal(IDOK);
    EXPECT_EQ(frame_services::ShowAveraging(&m_app, averaged), 1);
    EXPECT_EQ(frame_services::ShowAveraging(&m_app, points.FindByName(L"200")), 0);
}

// A kept object that cannot be made leaves its member empty; the next request
// makes it.
TEST_F(AppServicesTest, FailedAllocationIsRetried)
{
    CVeltranoApp::FailKeptAllocationsForTests(true);
    CAreaCalcDlg* area = m_app.GetAreaCalcDlg();
    CCoordAv_CollectionManager* averaging = m_app.GetCoordAvManager();
    const int shown = m_app.ShowStakeHeightDlg(1.0);
    const int settings = m_app.ShowSettingsDlg(0);
    CVeltranoApp::FailKeptAllocationsForTests(false);
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(averaging, nullptr);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(settings, 0);
    EXPECT_EQ(m_app.GetSettingsDlg(), nullptr);

    area = m_app.GetAreaCalcDlg();
    EXPECT_NE(area, nullptr);
    EXPECT_EQ(m_app.GetAreaCalcDlg(), area);
    EXPECT_NE(m_app.GetCoordAvManager(), nullptr);
    EXPECT_EQ(m_app.ShowStakeHeightDlg(1.0), 1);
}

TEST_F(AppServicesTest, KeptDialogsAreMadeOnce)
{
    m_app.SetScreenSize(480, 640);
    CPageRotTrans* rot = m_app.GetRotTransPage();
    CFindDlg* find = m_app.GetFindDlg();
    ASSERT_NE(rot, nullptr);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(rot->GetTemplateId(), 155u);
    EXPECT_EQ(find->GetTemplateId(), 2785u);
    EXPECT_EQ(m_app.GetRotTransPage(), rot);
    EXPECT_EQ(m_app.GetFindDlg(), find);
    // The apply to points holds its copies in the page's list.
    EXPECT_EQ(PointsServices::Get().GetHeldPoints(), &rot->GetHeldPoints());

    CAreaCalcDlg* area = m_app.GetAreaCalcDlg();
    CTriangleDlg* triangle = m_app.GetTriangleDlg();
    CSurfaceMgrDlg* surfaces = m_app.GetSurfaceMgrDlg();
    CSurfaceVolumeDlg* volume = m_app.GetSurfaceVolumeDlg();
    CBackGndMgrDlg* layers = m_app.GetBackgroundMgrDlg();
    CCoordAv_CollectionManager* averaging = m_app.GetCoordAvManager();
    CAutoLocator* locator = m_app.GetAutoLocator();
    for (void* p : {static_cast<void*>(area), static_cast<void*>(triangle), static_cast<void*>(surfaces),
                    static_cast<void*>(volume), static_cast<void*>(layers), static_cast<void*>(averaging),
                    static_cast<void*>(locator)})
        EXPECT_NE(p, nullptr);
    EXPECT_EQ(m_app.GetAreaCalcDlg(), area);
    EXPECT_EQ(m_app.GetTriangleDlg(), triangle);
    EXPECT_EQ(m_app.GetSurfaceMgrDlg(), surfaces);
    EXPECT_EQ(m_app.GetSurfaceVolumeDlg(), volume);
    EXPECT_EQ(m_app.GetBackgroundMgrDlg(), layers);
    EXPECT_EQ(m_app.GetCoordAvManager(), averaging);
    EXPECT_EQ(m_app.GetAutoLocator(), locator);

    // The layer lists the project document fills and reads back.
    EXPECT_EQ(layers->GetFileCount(), 0);
    layers->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L"dxf", L"1,0");
    EXPECT_EQ(layers->GetLayerFile(0), CString(L"Database"));
    EXPECT_EQ(layers->GetLayerFile(1), CString(L"\\VL Projects\\Job1\\site.dxf"));
    EXPECT_EQ(layers->GetLayerSettings(1), CString(L"1,0"));
    EXPECT_EQ(layers->GetLayerFile(2), CString());
    OpenProject();
    EXPECT_EQ(layers->GetLayerFile(1), CString(L"site.dxf"));
    EXPECT_EQ(surfaces->GetSurfaceFileEntry(0), CString());   // no surface file loaded
    layers->ClearLayers();
    EXPECT_EQ(layers->GetLayerFile(0), CString());

    // After the end-of-run deletion the next request makes them again, now
    // with the landscape templates.
    m_app.DeleteKeptDialogs();
    m_app.SetScreenSize(640, 480);
    EXPECT_EQ(m_app.GetRotTransPage()->GetTemplateId(), 2142u);
    EXPECT_EQ(m_app.GetFindDlg()->GetTemplateId(), 2781u);
}

// The alignment editor, with the curve calculator in it, is kept by the
// roads and normally ends with the main frame; one made without the frame
// ends with the kept dialogs, so that no window is left to the destructors
// of statics (which run after the window layer's per-thread state is gone).
TEST_F(AppServicesTest, KeptDialogsEndTheAlignmentEditorMadeWithoutTheFrame)
{
    CCurveEditor* calculator = GetAlignEditor()->GetCurveEditor();
    ASSERT_EQ(calculator->ShowModeless(1), 1);
    ASSERT_NE(calculator->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CCurveEditor::Instance(), calculator);
    m_app.DeleteKeptDialogs();
    EXPECT_EQ(CCurveEditor::Instance(), nullptr);
}

// The stake list and height dialogs are shown on every request and handed
// their data; the settings dialog is replaced on every request and opens at
// the page asked for.
TEST_F(AppServicesTest, ModelessKeptDialogsAndSettings)
{
    CgPoint point(L"101", 5000.0, 3000.0, 100.0, L"IP");
    EXPECT_EQ(m_app.ShowStakeListDlg(nullptr, &point), 1);
    EXPECT_EQ(m_app.ShowStakeListDlg(nullptr, &point), 1);
    EXPECT_EQ(m_app.ShowStakeHeightDlg(1.5), 1);
    EXPECT_EQ(m_app.ShowStakeHeightDlg(2.25), 1);

    EXPECT_EQ(m_app.ShowSettingsDlg(2), 1);
    CSettingsDlg* first = m_app.GetSettingsDlg();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetSafeHwnd());
    EXPECT_EQ(first->m_nPage, 2);
    EXPECT_EQ(m_app.ShowSettingsDlg(3), 1);
    ASSERT_NE(m_app.GetSettingsDlg(), nullptr);
    EXPECT_EQ(m_app.GetSettingsDlg()->m_nPage, 3);
}

// Without a main window the main frame is null, also when an instrument
// thread asks, and the program goes on.
TEST_F(AppServicesTest, MainFrameIsNullWithoutMainWindow)
{
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    CMainFrame* fromWorker = reinterpret_cast<CMainFrame*>(1);
    std::thread worker([&] { fromWorker = m_app.GetMainFrame(); });
    worker.join();
    EXPECT_EQ(fromWorker, nullptr);
    // The services that need the frame stop quietly.
    EXPECT_EQ(m_app.GetTopoToolbar(), nullptr);
    CString description = L"unchanged";
    EXPECT_EQ(m_app.GetTopoDescription(description), 0);
    EXPECT_EQ(description, CString(L"unchanged"));
    m_app.SetTopoDescription(L"EP");
    // A resume without a main frame (and no link before the suspend) only
    // has nobody to tell.
    m_app.ReconnectAfterResume();
    EXPECT_EQ(m_app.IsReconnectBusy(), 0);
    EXPECT_EQ(m_app.GetLinkWasUp(), 0);
}

TEST_F(AppServicesTest, SurfaceSettings)
{
    m_app.SetContourInterval(0.5);
    m_app.SetMaxElev(12.0);
    m_app.SetFilterElev(1);
    m_app.SetTinOrTgrid(1);
    m_app.SetSurfaceDefaults();
    EXPECT_EQ(m_app.GetContourInterval(), 2.0);
    EXPECT_EQ(m_app.GetMinElev(), 0.0);
    EXPECT_EQ(m_app.GetMaxElev(), 1000.0);
    EXPECT_EQ(m_app.GetFilterElev(), 0);
    EXPECT_EQ(m_app.GetGridSize(), 0.0);
    EXPECT_EQ(m_app.GetMaxside(), 0.0);
    EXPECT_EQ(dfGetTinOrTgrid(), 0);

    // The library's own limits.
    m_app.SetContourInterval(0.0005);
    EXPECT_EQ(m_app.GetContourInterval(), 2.0);
    m_app.SetGridSize(-5.0);
    EXPECT_EQ(m_app.GetGridSize(), 5.0);
    m_app.SetMaxside(25.0);
    EXPECT_EQ(m_app.GetMaxside(), 25.0);
    m_app.SetMaxside(0.0009);
    EXPECT_EQ(m_app.GetMaxside(), 0.0);
    m_app.SetSurfaceDefaults();
}

// Line commands 2332 to 2334 are kept; anything else ends the current figure.
TEST_F(AppServicesTest, LineToggle)
{
    OpenProject();
    CFigures figures;
    m_app.SetFigures(&figures);
    FigInfo* current = figures.AddPointToFigure(Pnt(L"1", 0, 0, 0), 2332, nullptr, nullptr);
    ASSERT_NE(current, nullptr);
    figures.SetCurrentFigure(current->number);
    for (int command : {2332, 2333, 2334}) {
        m_app.SetLineToggle(command);
        EXPECT_EQ(m_app.GetLineToggle(), command);
        EXPECT_EQ(figures.GetCurrentFigure(), current);
    }
    m_app.SetLineToggle(2336);
    EXPECT_EQ(m_app.GetLineToggle(), 0);
    EXPECT_EQ(figures.GetCurrentFigure(), nullptr);
}

// The project data model's questions about the open project's figures:
// written as LandXML chains oldest first, and taken as break lines in the
// list's order (newest first) with the nodes that have a position and an
// elevation, a code kept out of surfaces marking its figure. Nothing
// without a project.
TEST_F(AppServicesTest, FiguresAsTheProjectDataModelAsksForThem)
{
    CModelServices& model = ModelServices::Get();
    std::vector<BreaklineFigure> lines(1);
    model.GetBreaklineFigures(lines);
    EXPECT_TRUE(lines.empty());
    FStream none;
    model.WriteFiguresXml(none);
    EXPECT_TRUE(none.str().empty());

    OpenProject();
    CFigures* figures = m_doc.GetFigures();
    FeatureControl kerb, hedge;
    kerb.m_strCode = L"KB";
    hedge.m_strCode = L"HG";
    hedge.m_nDtmExclude = 1;
    FigInfo* older = figures->AddPointToFigure(Pnt(L"1", 0, 0, 1), CFigures::CMD_STRAIGHT, &kerb, nullptr);
    ASSERT_NE(older, nullptr);
    figures->AddPointToFigure(Pnt(L"2", 10, 0, 2), CFigures::CMD_STRAIGHT, &kerb, older);
    FigInfo* newer = figures->AddPointToFigure(Pnt(L"3", 0, 10, 3), CFigures::CMD_STRAIGHT, &hedge, nullptr);
    ASSERT_NE(newer, nullptr);
    figures->AddPointToFigure(Pnt(L"4", 10, 10, Pnt::kUnset), CFigures::CMD_STRAIGHT, &hedge, newer);

    FStream xml;
    model.WriteFiguresXml(xml);
    const std::string& text = xml.str();
    const std::size_t kerbChain = text.find("code=\"KB\" DTMAttribute=\"spotandbreak\">1 2</Chain>");
    const std::size_t hedgeChain = text.find("code=\"HG\" DTMAttribute=\"donotinclude\">3 4</Chain>");
    ASSERT_NE(kerbChain, std::string::npos) << text;
    ASSERT_NE(hedgeChain, std::string::npos) << text;
    EXPECT_LT(kerbChain, hedgeChain);

    model.GetBreaklineFigures(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].excluded);
    ASSERT_EQ(lines[0].nodes.size(), 1u);   // point 4 has no elevation
    EXPECT_EQ(lines[0].nodes[0].x, 0.0);
    EXPECT_EQ(lines[0].nodes[0].y, 10.0);
    EXPECT_EQ(lines[0].nodes[0].z, 3.0);
    EXPECT_FALSE(lines[1].excluded);
    ASSERT_EQ(lines[1].nodes.size(), 2u);
    EXPECT_EQ(lines[1].nodes[1].x, 10.0);
    EXPECT_EQ(lines[1].nodes[1].z, 2.0);
}

TEST_F(AppServicesTest, PointLookups)
{
    CgPointsVL points;
    points.AddPoint(std::make_unique<CgPoint>(L"101", 5000.0, 3000.0, 100.5, L"IP"));
    CSvPnts store;
    store.SetCollection(&points);
    m_app.SetPnts(&store);

    // Without an open project nothing is found.
    CgPoint* found = reinterpret_cast<CgPoint*>(1);
    EXPECT_EQ(m_app.LookupCgPoint(L"101", &found), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(m_app.FindCgPointByName(L"101"), nullptr);

    OpenProject();
    // 0 means found.
    EXPECT_EQ(m_app.LookupCgPoint(L"101", &found), 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), CString(L"101"));
    EXPECT_EQ(m_app.LookupCgPoint(L"102", &found), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(m_app.LookupCgPoint(L"", &found), 1);
    EXPECT_EQ(m_app.FindCgPointByName(L"101"), points.FindByName(L"101"));
    EXPECT_EQ(m_app.FindCgPointByName(L"102"), nullptr);

    Pnt pnt;
    pnt.SetIdTxt(L"101");
    ASSERT_EQ(m_app.LookupPointCoords(pnt), 1);
    EXPECT_EQ(pnt.x, 5000.0);
    EXPECT_EQ(pnt.y, 3000.0);
    EXPECT_EQ(pnt.z, 100.5);
    Pnt missing(L"999", 1.0, 2.0, 3.0);
    EXPECT_EQ(m_app.LookupPointCoords(missing), 0);
    EXPECT_EQ(missing.x, 1.0);
}

TEST_F(AppServicesTest, MemoryCheck)
{
    // On from the start; off: enough, whatever is asked.
    EXPECT_EQ(m_app.GetMemoryCheck(), 1);
    m_app.SetMemoryCheck(0);
    EXPECT_EQ(m_app.CheckMemory(1e15, 1), 1);
    EXPECT_TRUE(CPrompt::Shown().empty());

    m_app.SetMemoryCheck(1);
    EXPECT_EQ(m_app.CheckMemory(1.0, 1), 1);
    // Too little, without asking: 0 and no prompt.
    EXPECT_EQ(m_app.CheckMemory(1e15, 0), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());

    // Asking: the prompt tells how much is needed and offers to stop checking;
    // a ticked box keeps the check on.
    CPrompt::ScriptAnswer(0, nullptr, 1);
    EXPECT_EQ(m_app.CheckMemory(1e15, 1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& shown = CPrompt::Shown()[0];
    EXPECT_EQ(shown.title, CString(CLoadStr(22027)));
    CString message;
    message.Format(CLoadStr(22026), 1e15);
    EXPECT_EQ(shown.message, message);
    EXPECT_EQ(shown.checkLabel, CString(CLoadStr(22029)));
    EXPECT_EQ(shown.soundKind, 4);
    EXPECT_EQ(m_app.GetMemoryCheck(), 1);

    // Unticking the box switches the check off for the rest of the run.
    AnswerNextModal(ModalScript().Check(CPrompt::IDC_CHECK, BST_UNCHECKED).Press(IDCANCEL));
    EXPECT_EQ(m_app.CheckMemory(1e15, 1), 0);
    EXPECT_EQ(m_app.GetMemoryCheck(), 0);
    EXPECT_EQ(m_app.CheckMemory(1e15, 1), 1);
    EXPECT_EQ(CPrompt::Shown().size(), 2u);
}

// Reports go to the open project's "CogoCalcs.txt" without carriage returns
// of their own (the file's line ends are the program's CR LF); without a
// project nothing is written anywhere.
TEST_F(AppServicesTest, CalculationLog)
{
    const std::string root = vl::test::DeviceRoot();
    m_app.AppendCogoLog(L"Inverse\r\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/CogoCalcs.txt"));
    EXPECT_FALSE(std::filesystem::exists(root + "/VL Projects/Job1/CogoCalcs.txt"));

    OpenProject();
    EXPECT_EQ(m_app.GetProjectFolder(), CString(L"\\VL Projects\\Job1\\"));
    // The project's own folder, wherever the data folder points now.
    m_app.m_DataPath = L"\\Other Projects\\";
    EXPECT_EQ(m_app.GetProjectFolder(), CString(L"\\VL Projects\\Job1\\"));
    m_app.AppendCogoLog(L"Inverse 101-102\r\nDist 12.500\r\n");
    m_app.AppendCogoLog(L"Area 250.000\n");
    EXPECT_EQ(ReadHostFile(root + "/VL Projects/Job1/CogoCalcs.txt"),
              "Inverse 101-102\r\nDist 12.500\r\nArea 250.000\r\n");

    // The viewer shows it under the default title.
    AnswerNextModal(IDOK);
    m_app.ShowCogoLog(L"");
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, 170u);
}

// The kept automap list: the code changes only when the user picked one.
TEST_F(AppServicesTest, PickFeatureCode)
{
    CString code = L"EP";
    CDlgAutomapList* first = nullptr;
    AnswerNextModal(ModalScript()
                        .Run([&first](CWnd* wnd) { first = dynamic_cast<CDlgAutomapList*>(wnd); })
                        .SetText(CDlgAutomapList::IDC_CODE, L"tc")
                        .Press(IDOK));
    EXPECT_EQ(m_app.PickFeatureCode(code), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(code, CString(L"TC"));   // typed letters are upper-cased

    // Cancel keeps the code; the same list is used again.
    CDlgAutomapList* second = nullptr;
    AnswerNextModal(ModalScript()
                        .Run([&second](CWnd* wnd) { second = dynamic_cast<CDlgAutomapList*>(wnd); })
                        .SetText(CDlgAutomapList::IDC_CODE, L"X")
                        .Press(IDCANCEL));
    EXPECT_EQ(m_app.PickFeatureCode(code), 0);
    EXPECT_EQ(code, CString(L"TC"));
    EXPECT_EQ(second, first);

    // The topo picker uses a list of its own.
    CDlgAutomapList* topoList = nullptr;
    AnswerNextModal(ModalScript()
                        .Run([&topoList](CWnd* wnd) { topoList = dynamic_cast<CDlgAutomapList*>(wnd); })
                        .Press(IDCANCEL));
    EXPECT_EQ(m_app.PickFeatureCodeForTopo(), 0);
    ASSERT_NE(topoList, nullptr);
    EXPECT_NE(topoList, first);
}

TEST_F(AppServicesTest, SocketsAreCounted)
{
    int starts = 0;
    int cleanups = 0;
    int startResult = 0;
    m_app.SetSocketLibrary([&] { ++starts; return startResult; }, [&] { ++cleanups; });

    // A stop without a start cleans nothing up.
    EXPECT_EQ(m_app.StopSockets(), 0);
    EXPECT_EQ(cleanups, 0);

    EXPECT_EQ(m_app.StartSockets(), 1);
    EXPECT_EQ(m_app.StartSockets(), 1);
    EXPECT_EQ(m_app.GetSocketUsers(), 2);
    // A failed start counts nothing.
    startResult = 10091;
    EXPECT_EQ(m_app.StartSockets(), 0);
    EXPECT_EQ(m_app.GetSocketUsers(), 2);
    EXPECT_EQ(starts, 3);

    EXPECT_EQ(m_app.StopSockets(), 1);
    EXPECT_EQ(m_app.StopSockets(), 1);
    EXPECT_EQ(m_app.StopSockets(), 0);
    EXPECT_EQ(cleanups, 2);
    EXPECT_EQ(m_app.GetSocketUsers(), 0);

    // Network threads start and stop their own users.
    startResult = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([this] {
            for (int n = 0; n < 100; ++n) {
                m_app.StartSockets();
                m_app.StopSockets();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(m_app.GetSocketUsers(), 0);
    EXPECT_EQ(cleanups, 402);
}

TEST_F(AppServicesTest, DisplayColours)
{
    m_app.m_MapColour = 1;
    m_app.InitDisplayColours();
    const structAppColours* c = m_app.GetAppColours();
    EXPECT_EQ(c->m_nScheme, 0);
    EXPECT_EQ(c->m_crButtonFace, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c->m_crMapMarker, RGB(0, 0, 0));
    EXPECT_EQ(c->m_crText, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(c->m_crHighlight, RGB(192, 255, 40));
    EXPECT_EQ(c->m_crShadow, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(c->m_crLight, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_app.m_MapColour = 0;
    m_app.InitDisplayColours();
    EXPECT_EQ(c->m_crMapMarker, RGB(255, 255, 255));
}

// The kept pages as they look, portrait and landscape.
TEST_F(AppServicesTest, RenderKeptPages)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    CgPoint point(L"101", 5000.0, 3000.0, 100.0, L"IP");

    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
    CStakeListDlg stakeList;
    ASSERT_EQ(stakeList.ShowModeless(1), 1);
    stakeList.SetList(nullptr, &point);
    EXPECT_TRUE(vl::ui::RenderToPng(&stakeList, dir + "/stake_list_portrait.png"));
    ASSERT_EQ(m_app.ShowSettingsDlg(1), 1);
    EXPECT_TRUE(vl::ui::RenderToPng(m_app.GetSettingsDlg(), dir + "/settings_portrait.png"));
    CDlgEditPnts storePoint;
    AnswerNextModal(ModalScript()
                        .SetText(CDlgEditPnts::IDC_POINT_ID, L"102")
                        .Run([&](CWnd* wnd) {
                            EXPECT_TRUE(vl::ui::RenderToPng(wnd, dir + "/store_point_portrait.png"));
                        })
                        .End(IDCANCEL));
    Pnt measured(L"", 5000.2, 3000.4, 100.6);
    storePoint.StorePoint(&measured, 0, nullptr, nullptr, L"EP");
    CTriangleDlg* triangle = m_app.GetTriangleDlg();
    ASSERT_EQ(triangle->ShowModeless(1), 1);
    EXPECT_TRUE(vl::ui::RenderToPng(triangle, dir + "/triangle_portrait.png"));

    vl::ui::SetScreenSize(640, 480);
    m_app.SetScreenSize(640, 480);
    CFindDlg* find = m_app.GetFindDlg();
    ASSERT_EQ(find->ShowModeless(1), 1);
    EXPECT_TRUE(vl::ui::RenderToPng(find, dir + "/find_landscape.png"));
    CPageRotTrans* rot = m_app.GetRotTransPage();
    ASSERT_EQ(rot->ShowModeless(1), 1);
    EXPECT_TRUE(vl::ui::RenderToPng(rot, dir + "/rot_trans_landscape.png"));
    vl::ui::SetScreenSize(480, 640);
}

} // namespace

// The map selection settings reach the map view as soon as they are set;
// the drawing layer's switch turns line picking on too.
TEST_F(AppServicesTest, MapSelectionSettingsReachTheMapView)
{
    NDCView view(m_app.GetNDCModel(), "?project", "msw", nullptr);
    m_app.SetNDCView(&view);
    HAttributes& model = m_app.GetNDCModel()->GetModelSegment()->Attributes();

    m_app.SetMapPointSelect(1);
    m_app.SetMapLineSelect(0);
    EXPECT_EQ(model.markersSelectable, std::optional<bool>(true));
    EXPECT_EQ(model.linesSelectable, std::optional<bool>(false));
    m_app.SetMapPointSelect(2);
    EXPECT_EQ(model.markersSelectable, std::optional<bool>(false));
    EXPECT_EQ(m_app.m_MapPointSelect, 2);

    m_app.SetMapDxfSelect(1);
    EXPECT_EQ(m_app.m_MapLineSelect, 1);
    EXPECT_EQ(m_app.m_MapDxfSelect, 1);
    m_app.SetNDCView(nullptr);
}

