// The job localisation on GNSS control points in the running program, by
// taps, against the receiver simulator ("gnsssim --com 4" beside the
// program): a project whose four control points are stored, "UTM83-11" set
// on the settings menu, the rover connected; the localisation page set to
// the solved similarity, then Menu > Survey > Transformation > GNSS Control
// Points: four pairs, each local side picked on the map through the point
// chooser bar and each GNSS side typed as latitude, longitude and height;
// OK. The observation bar's grid then equals cs2cs's UTM grid of the
// receiver's position moved by an independent least-squares similarity of
// the same pairs (Eigen's umeyama) within a millimetre. The project closed
// and opened again keeps the localisation, and so does reprocessing the raw
// file from the transformation page.
#include "CgPoint.h"
#include "SvPnts.h"
#include "T2DialogBar.h"
#include "CgPointDB.h"
#include "DictionaryTestSupport.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoSelectDlg.h"
#include "GridCtrl.h"
#include "InstProfDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MapTapSteps.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ObservationBarSteps.h"
#include "ObservationToolbar.h"
#include "OptionTreeTaps.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PersonInput.h"
#include "CoordSysByTaps.h"
#include "Prompt.h"
#include "ReceiverTranscript.h"
#include "RoverConnectSteps.h"
#include "SelectPointToolbar.h"
#include "SimulatorProcess.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "Transform.h"
#include "TransformControlDlg.h"
#include "TransformSettingsDlg.h"
#include "TransformWorkflows.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr wchar_t kLcProject[] = L"LocCtl";
// The receiver stands here; the control points lie around it.
constexpr const char* kLcRover = "33.0712,-117.1034,80.5";

// A control point: its GNSS position as typed (packed degrees, minutes and
// seconds) and in decimal degrees, and its stored local point.
struct LcControl {
    const wchar_t* id;
    const wchar_t *latText, *lonText, *heightText;
    double lat, lon, height;
    double north = 0, east = 0, elevation = 0;   // the local point
};

struct LcScreen {
    int cx, cy;
};

std::string LcSize(const LcScreen& s)
{
    return std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

void LcShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// Three numbers from cs2cs's answer to one line; false without cs2cs.
bool LcCs2cs(double lat, double lon, double* east, double* north)
{
    char line[128];
    std::snprintf(line, sizeof line, "%.12f %.12f 0", lat, lon);
    bool ok = false;
    const std::string out =
        vl::test::RunCommand(std::string("echo '") + line + "' | cs2cs -f %.6f EPSG:4326 EPSG:26911 2>/dev/null", ok);
    if (!ok)
        return false;
    std::istringstream in(out);
    in.imbue(std::locale::classic());
    double z = 0;
    return static_cast<bool>(in >> *east >> *north >> z);
}

// What the program showed, for a failed step's message.
std::string LcShown()
{
    std::string all;
    for (const CPrompt::Record& r : CPrompt::Shown())
        all += "\nprompt: " + std::string(CStringA(r.message).GetString());
    const auto& log = vl::ui::test::ModalLog();
    for (std::size_t i = log.size() > 10 ? log.size() - 10 : 0; i < log.size(); ++i)
        all += "\nmodal " + std::string(CStringA(log[i].kind.c_str()).GetString()) + " " +
               std::to_string(log[i].templateId) + " \"" + std::string(CStringA(log[i].caption.c_str()).GetString()) +
               "\" -> " + std::to_string(log[i].result);
    return all;
}

class LocalisationControlEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<LcScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        bool ok = false;
        vl::test::RunCommand("command -v cs2cs", ok);
        if (!ok)
            GTEST_SKIP() << "cs2cs (proj-bin) is missing";
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano");
        m_Transcript = vl::test::DeviceRoot() + "/gnsssim-transcript.txt";
        m_Controls = {
            {L"L1", L"33.0400N", L"117.0600W", L"80", 33.0 + 4.0 / 60, -(117.0 + 6.0 / 60), 80.0},
            {L"L2", L"33.0410N", L"117.0600W", L"82", 33.0 + 4.0 / 60 + 10.0 / 3600, -(117.0 + 6.0 / 60), 82.0},
            {L"L3", L"33.0410N", L"117.0550W", L"81", 33.0 + 4.0 / 60 + 10.0 / 3600,
             -(117.0 + 5.0 / 60 + 50.0 / 3600), 81.0},
            {L"L4", L"33.0400N", L"117.0550W", L"79", 33.0 + 4.0 / 60, -(117.0 + 5.0 / 60 + 50.0 / 3600), 79.0},
        };
        // The site grid: the UTM grid turned by 10 degrees about L1's,
        // scaled by 1.00005, moved to 10000 N 5000 E, with a few
        // millimetres of disagreement.
        const double turn = 10.0 * std::acos(-1.0) / 180.0, k = 1.00005;
        const double noise[4][2] = {{0.004, -0.003}, {-0.002, 0.005}, {0.003, 0.002}, {-0.005, -0.004}};
        double e0 = 0, n0 = 0;
        ASSERT_TRUE(LcCs2cs(m_Controls[0].lat, m_Controls[0].lon, &e0, &n0));
        for (std::size_t i = 0; i < m_Controls.size(); ++i) {
            LcControl& c = m_Controls[i];
            double e = 0, n = 0;
            ASSERT_TRUE(LcCs2cs(c.lat, c.lon, &e, &n));
            m_Grid.push_back({e, n});
            const double de = e - e0, dn = n - n0;
            c.east = std::round((5000.0 + k * (de * std::cos(turn) - dn * std::sin(turn)) + noise[i][0]) * 1000) / 1000;
            c.north = std::round((10000.0 + k * (de * std::sin(turn) + dn * std::cos(turn)) + noise[i][1]) * 1000) / 1000;
            c.elevation = c.height - 33.0;
        }
        ASSERT_NO_FATAL_FAILURE(WriteProject());
    }

    // "\VL Projects\LocCtl\": settings file, raw file and the point
    // database with the four local control points.
    void WriteProject()
    {
        const std::wstring folder = std::wstring(L"\\VL Projects\\") + kLcProject + L"\\";
        fs::create_directories(vl::test::HostPath(folder.c_str()));
        const std::wstring base = folder + kLcProject;
        vl::test::WriteHostFile(vl::test::HostPath((base + L".ini").c_str()), "");
        vl::test::WriteHostFile(vl::test::HostPath((base + L".raw").c_str()),
                                "\xEF\xBB\xBFJB,NMLocCtl,DT12-14-2026,TM08:00:00\n"
                                "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\n");
        CCgPointDB points;
        ASSERT_EQ(points.DBCreate((base + L".dbf").c_str()), 1);
        for (const LcControl& c : m_Controls)
            ASSERT_EQ(points.RecAdd(CgPoint(c.id, c.east, c.north, c.elevation, L"CP")), 1);
        points.DBClose();
    }

    // A start: the language page (a fresh device only), the project's row
    // on the start page, then carrying on without the instrument.
    void OpenProject(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) {
            if (auto* language = dynamic_cast<CMenu1Dlg*>(w)) {
                TapMenuEntry(language, language->GetItemAction(0));
                return;
            }
            ASSERT_NO_FATAL_FAILURE(TapProjectRow(w));
        }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            if (dynamic_cast<CDlgStart*>(w)) {
                ASSERT_NO_FATAL_FAILURE(TapProjectRow(w));
                return;
            }
            if (dynamic_cast<CDlgReconnect*>(w))
                TapAsPerson(w->GetDlgItem(IDOK));
        }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            if (dynamic_cast<CDlgReconnect*>(w))
                TapAsPerson(w->GetDlgItem(IDOK));
        }));
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 30000)) << LcShown();
        vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000);
        vl::ui::test::ClearModalAnswers();
    }
    static void TapProjectRow(CWnd* w)
    {
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetItemText(1, CDlgStart::COL_NAME), CString(kLcProject));
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }

    void TapMenu(CVeltranoApp& app)
    {
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    }

    // Menu, Settings, Coordinate System: "UTM83-11".
    void SetCoordinateSystem(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"UTM zones on NAD83", L"UTM83-11", nullptr));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        TapMenu(app);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << LcShown();
        ASSERT_EQ(app.GetG2()->GetPosition()->GetTargetKey(), CString(L"UTM83-11"));
    }

    // Menu, Connect: the rover's simulator profile.
    void ConnectRover(CVeltranoApp& app) { ConnectSimulatorRover(app, nullptr, LcShown); }

    // Menu, Survey, Transformation: the entry of the action tapped; `then`
    // (when given) answers the window it opens; the menu is then left by
    // Back, Back, Close.
    void OnTransformationPage(CVeltranoApp& app, int action, const wchar_t* caption, const ModalScript* then)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 3, L"Survey"); }));
        AnswerNextModal(
            PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 6, L"Transformation"); }));
        AnswerNextModal(
            PersonStep([action, caption](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), action, caption); }));
        if (then)
            AnswerNextModal(*then);
        QueueLeaveMenu();
        TapMenu(app);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << LcShown();
    }
    static void QueueLeaveMenu()
    {
        for (const wchar_t* caption : {L"Back", L"Back", L"Close"})
            AnswerNextModal(PersonStep([caption](CWnd* w) { TapMenuBottomNamed(w, caption); }));
    }

    // One pair on the open page: Add, the local point tapped on the map
    // through the chooser bar, the GNSS side typed, OK.
    void AddPair(CVeltranoApp& app, CTransformControlDlg* dlg, const LcControl& c, bool shoot)
    {
        ASSERT_NO_FATAL_FAILURE(AddAndPickLocal(app, dlg, c, shoot));
        COptionTree& tree = dlg->GetTree();
        const CTransformControlDlg::Items& it = dlg->GetItems();
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, it.latitude, c.latText));
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, it.longitude, c.lonText));
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, it.height, c.heightText));
        EXPECT_NEAR(dlg->GetEditedPair().Source_Y, c.lat, 1e-9);
        EXPECT_NEAR(dlg->GetEditedPair().Source_X, c.lon, 1e-9);
        EXPECT_NEAR(dlg->GetEditedPair().Source_Z, c.height, 1e-9);
        if (shoot) {
            tree.EnsureVisible(it.useGroup);
            vl::ui::test::ProcessEvents();
            LcShot(dlg, "locctl_edit_" + LcSize(GetParam()) + ".png");
            tree.EnsureVisible(it.height);
            vl::ui::test::ProcessEvents();
            LcShot(dlg, "locctl_edit_gnss_" + LcSize(GetParam()) + ".png");
        }
        TapAsPerson(dlg->GetBottomButton(0));
        ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_LIST) << LcShown();
    }

    // Add on the open page, then the local point tapped on the map through
    // the chooser bar and accepted there.
    void AddAndPickLocal(CVeltranoApp& app, CTransformControlDlg* dlg, const LcControl& c, bool shoot)
    {
        TapAsPerson(dlg->GetDlgItem(CTransformControlDlg::IDC_ADD));
        ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_ADD);
        COptionTree& tree = dlg->GetTree();
        const CTransformControlDlg::Items& it = dlg->GetItems();
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(tree, it.pickLocal));
        ASSERT_FALSE(dlg->IsWindowVisible()) << "the page stays over the map during the pick";
        CSelectPointToolbar* chooser = app.GetMainFrame()->GetSelectPointToolbar();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return chooser->IsWindowVisible() == TRUE; }, 5000))
            << "the point chooser bar is not shown";
        if (shoot)
            LcShot(app.GetMainFrame(), "locctl_pick_" + LcSize(GetParam()) + ".png");
        EXPECT_EQ(app.GetMainFrame()->GetSelectMode(), 2);
        EXPECT_EQ(app.GetMainFrame()->GetSelectReceiver(), static_cast<Object*>(chooser));
        ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(app, c.east, c.north));
        ASSERT_NE(chooser->GetSelectedPoint(), nullptr) << "the map tap reached no point";
        EXPECT_EQ(chooser->GetSelectedPoint()->getName(), CString(c.id));
        // The bar shows the tapped point; Accept takes it.
        TapAsPerson(chooser->GetDlgItem(CSelectPointToolbar::IDC_ACCEPT));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == TRUE; }, 5000))
            << "the map tap did not end the pick" << LcShown();
        ASSERT_EQ(dlg->GetEditedPair().ID, CString(c.id)) << "the tap picked another point";
        EXPECT_NEAR(dlg->GetEditedPair().Local_X, c.east, 1e-9);
        EXPECT_NEAR(dlg->GetEditedPair().Local_Y, c.north, 1e-9);
    }

    // The GNSS side picked on the open add page: its pick row, the point's
    // id typed into the chooser bar, Accept.
    void PickGnssById(CVeltranoApp& app, CTransformControlDlg* dlg, const CString& id)
    {
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(dlg->GetTree(), dlg->GetItems().pickGnss));
        CSelectPointToolbar* chooser = app.GetMainFrame()->GetSelectPointToolbar();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return chooser->IsWindowVisible() == TRUE; }, 5000))
            << "the point chooser bar is not shown";
        TypeAsPerson(chooser, CSelectPointToolbar::IDC_ID, id.GetString());
        ASSERT_NE(chooser->GetSelectedPoint(), nullptr) << "the typed id names no point";
        TapAsPerson(chooser->GetDlgItem(CSelectPointToolbar::IDC_ACCEPT));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == TRUE; }, 5000))
            << "Accept did not end the pick" << LcShown();
    }

    // Menu, Survey, Transformation, GNSS Control Points: the page, open
    // beside the suspended menu.
    CTransformControlDlg* OpenControlPage(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 3, L"Survey"); }));
        AnswerNextModal(
            PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 6, L"Transformation"); }));
        AnswerNextModal(PersonStep(
            [](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1, L"GNSS Control Points"); }));
        TapMenu(app);
        CTransform* loc = app.GetTransform();
        if (!vl::ui::test::PumpUntil(
                [&] {
                    return vl::ui::test::PendingModalAnswers() == 0 &&
                           CTransformWorkflows::Of(*loc).m_ControlDlg != nullptr;
                },
                20000))
            return nullptr;
        CTransformControlDlg* dlg = CTransformWorkflows::Of(*loc).m_ControlDlg;
        vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == TRUE; }, 5000);
        return dlg;
    }

    // The localisation page set to the similarity solved from control points.
    void ChooseSolvedSimilarity(CVeltranoApp& app)
    {
        const ModalScript similarity = PersonStep([](CWnd* w) {
            auto* page = dynamic_cast<CTransformSettingsDlg*>(w);
            ASSERT_NE(page, nullptr) << "not the localisation page";
            ASSERT_NO_FATAL_FAILURE(
                ChooseTreeEntry(page->GetTree(), page->GetItems().method, CTransform::METHOD_SIMILARITY));
            ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(page->GetTree(), page->GetItems().calculation, 1));
            TapAsPerson(page->GetBottomButton(0));
        });
        ASSERT_NO_FATAL_FAILURE(OnTransformationPage(app, 0, L"Localisation Settings", &similarity));
        ASSERT_EQ(app.GetTransform()->GetMethod(), CTransform::METHOD_SIMILARITY) << LcShown();
    }

    // "gnsssim --com 4" standing at the rover's place, its transcript kept.
    void StartReceiver(SimulatorProcess& receiver)
    {
        std::string said;
        ASSERT_TRUE(receiver.StartProgram("gnsssim",
                                          {"--com", "4", "--baud", "115200", "--position", kLcRover, "--transcript",
                                           m_Transcript},
                                          m_Transcript, said))
            << said;
    }

    std::vector<LcControl> m_Controls;
    std::vector<std::array<double, 2>> m_Grid;   // cs2cs east, north of each control
    std::string m_Transcript;
};

TEST_P(LocalisationControlEndToEndTest, FourControlPairsLocaliseTheRover)
{
    SimulatorProcess receiver;
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver));
    CTransform::Settings localisation;
    {
        CVeltranoApp app;
        ASSERT_NO_FATAL_FAILURE(OpenProject(app));
        ASSERT_NO_FATAL_FAILURE(SetCoordinateSystem(app));
        ASSERT_NO_FATAL_FAILURE(ConnectRover(app));

        // The localisation page: the similarity, solved from control points.
        ASSERT_NO_FATAL_FAILURE(ChooseSolvedSimilarity(app));
        CTransform* loc = app.GetTransform();
        ASSERT_EQ(loc->GetSimilarity().Calculate, 1);

        // Menu, Survey, Transformation, GNSS Control Points: the page stays
        // open beside the suspended menu.
        CTransformControlDlg* dlg = OpenControlPage(app);
        ASSERT_NE(dlg, nullptr) << LcShown();
        ASSERT_TRUE(dlg->IsWindowVisible());
        EXPECT_EQ(dlg->GetGrid().GetRowCount(), 1);
        for (std::size_t i = 0; i < m_Controls.size(); ++i) {
            SCOPED_TRACE(CStringA(m_Controls[i].id).GetString());
            ASSERT_NO_FATAL_FAILURE(AddPair(app, dlg, m_Controls[i], i == 0));
        }
        ASSERT_EQ(dlg->GetGrid().GetRowCount(), 5);
        // The residuals are the few millimetres of disagreement.
        for (int row = 1; row <= 4; ++row)
            EXPECT_LT(std::fabs(std::wcstod(dlg->GetGrid().GetItemText(row, 3).GetString(), nullptr)), 0.02);
        LcShot(dlg, "locctl_list_" + LcSize(GetParam()) + ".png");

        // OK: committed, written, and the menu the page came from resumes.
        QueueLeaveMenu();
        TapAsPerson(dlg->GetBottomButton(0));
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] { return CTransformWorkflows::Of(*loc).m_ControlDlg == nullptr && vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << LcShown();
        ASSERT_EQ(loc->m_Control.GetCount(), 4);

        // The independent fit of the same pairs.
        Eigen::Matrix<double, 2, 4> src, dst;
        for (int i = 0; i < 4; ++i) {
            src.col(i) << m_Grid[static_cast<size_t>(i)][0], m_Grid[static_cast<size_t>(i)][1];
            dst.col(i) << m_Controls[static_cast<size_t>(i)].east, m_Controls[static_cast<size_t>(i)].north;
        }
        const Eigen::Matrix3d fit = Eigen::umeyama(src, dst, true);
        ASSERT_TRUE(ShowObservationGridPage(app.GetMainFrame())) << "the observation bar shows no grid page";
        CObservationToolbar* obs = app.GetMainFrame()->GetObservationBar();
        double barN = 0, barE = 0, expectN = 0, expectE = 0;
        EXPECT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                double lat = 0, lon = 0, e = 0, n = 0;
                if (!LastReceiverPosition(m_Transcript, &lat, &lon) || !LcCs2cs(lat, lon, &e, &n))
                    return false;
                const Eigen::Vector3d moved = fit * Eigen::Vector3d(e, n, 1.0);
                expectE = moved.x();
                expectN = moved.y();
                double bar[2] = {0, 0};
                if (!ObservationGridValues(obs, bar, 2))
                    return false;
                barN = bar[0];
                barE = bar[1];
                return std::fabs(barN - expectN) <= 0.001 &&
                       std::fabs(barE - expectE) <= 0.001;
            },
            15000))
            << "the bar shows " << barN << " " << barE << ", the fit gives " << expectN << " " << expectE;
        LcShot(app.GetMainFrame(), "locctl_rover_" + LcSize(GetParam()) + ".png");
        localisation = loc->GetSettings();
        app.GetG2()->Disconnect(1, 0);
        app.ExitProgram();
        vl::ui::test::ProcessEvents();
        app.ExitInstance();
    }
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();

    // The project opened again: its ".loc" file brings the localisation
    // back, and reprocessing the raw file (Adjust GNSS Points on the
    // transformation page) leaves it as it is.
    CVeltranoApp again;
    ASSERT_NO_FATAL_FAILURE(OpenProject(again));
    // The file keeps lengths to 0.1 mm.
    const auto same = [&](const CTransform::Settings& s) {
        EXPECT_EQ(s.Method, CTransform::METHOD_SIMILARITY);
        EXPECT_NEAR(s.Similarity.Rotation, localisation.Similarity.Rotation, 1e-8);
        EXPECT_NEAR(s.Similarity.Scale, localisation.Similarity.Scale, 1e-10);
        EXPECT_NEAR(s.Similarity.TransX, localisation.Similarity.TransX, 0.00005001);
        EXPECT_NEAR(s.Similarity.TransY, localisation.Similarity.TransY, 0.00005001);
        EXPECT_NEAR(s.Similarity.TransZ, localisation.Similarity.TransZ, 0.00005001);
        EXPECT_NEAR(s.Similarity.OriginX, localisation.Similarity.OriginX, 0.00005001);
        EXPECT_NEAR(s.Similarity.OriginY, localisation.Similarity.OriginY, 0.00005001);
    };
    same(again.GetTransform()->GetSettings());
    EXPECT_EQ(again.GetTransform()->m_Control.GetCount(), 4);
    CPrompt::ScriptAnswer(1);   // adjust the GNSS points? yes
    ASSERT_NO_FATAL_FAILURE(OnTransformationPage(again, 2, L"Adjust GNSS Points", nullptr));
    same(again.GetTransform()->GetSettings());
    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    again.ExitInstance();
}

// A point stored by Continuous Topo is the GNSS side of a pair (its
// latitude and longitude are the receiver's); a local value typed to a
// tenth of a millimetre is kept as typed; and a second pair on the same
// GNSS position makes the set coincide: the page says so after the add and
// refuses OK, and the localisation stays as it was.
TEST_P(LocalisationControlEndToEndTest, ContinuousTopoPairAndCoincidentSetRefused)
{
    SimulatorProcess receiver;
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver));
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(OpenProject(app));
    ASSERT_NO_FATAL_FAILURE(SetCoordinateSystem(app));
    ASSERT_NO_FATAL_FAILURE(ConnectRover(app));

    // Continuous Topo from the instrument bar's mode page, started and
    // stopped by the measure button once a point is stored.
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    CSvPnts* store = app.GetPnts();
    const int pointsBefore = store->GetPointCount();
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 35); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return store->GetPointCount() > pointsBefore; }, 15000))
        << "Continuous Topo stored nothing" << LcShown();
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\LocCtl\\LocCtl.raw"));
    const std::size_t gs = raw.find("GS,PN");
    ASSERT_NE(gs, std::string::npos) << raw;
    const CString topo = CString::FromUtf8(raw.substr(gs + 5, raw.find(',', gs + 5) - gs - 5));

    ASSERT_NO_FATAL_FAILURE(ChooseSolvedSimilarity(app));
    CTransform* loc = app.GetTransform();
    CTransformControlDlg* dlg = OpenControlPage(app);
    ASSERT_NE(dlg, nullptr) << LcShown();

    // The first pair: L1 picked on the map, the GNSS side the Continuous
    // Topo point's, then L1's north typed to 0.1 mm.
    const std::size_t promptsBefore = CPrompt::Shown().size();
    ASSERT_NO_FATAL_FAILURE(AddAndPickLocal(app, dlg, m_Controls[0], false));
    const CTransformControlDlg::Items& it = dlg->GetItems();
    // The north field is the one showing L1's north (about 10000 m).
    int northRow = -1;
    for (int p = 0; p < 3 && northRow < 0; ++p)
        if (std::fabs(std::wcstod(it.local[p]->GetEditText().GetString(), nullptr) - m_Controls[0].north) < 0.01)
            northRow = p;
    ASSERT_GE(northRow, 0);
    ASSERT_NO_FATAL_FAILURE(PickGnssById(app, dlg, topo));
    ASSERT_NO_FATAL_FAILURE(TypeTreeValue(dlg->GetTree(), it.local[northRow], L"10000.1234"));
    EXPECT_EQ(CPrompt::Shown().size(), promptsBefore) << "a Continuous Topo point refused:" << LcShown();
    double roverLat = 0, roverLon = 0;
    ASSERT_EQ(std::sscanf(kLcRover, "%lf,%lf", &roverLat, &roverLon), 2);
    EXPECT_NEAR(dlg->GetEditedPair().Source_Y, roverLat, 1e-6);
    EXPECT_NEAR(dlg->GetEditedPair().Source_X, roverLon, 1e-6);
    EXPECT_NEAR(dlg->GetEditedPair().Local_Y, 10000.1234, 1e-9) << "the typed north is not kept as typed";
    TapAsPerson(dlg->GetBottomButton(0));
    ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_LIST) << LcShown();
    EXPECT_EQ(CPrompt::Shown().size(), promptsBefore) << "one pair is no degenerate set:" << LcShown();

    // The second pair: L2 on the same GNSS position. The page says why the
    // set gives no localisation.
    ASSERT_NO_FATAL_FAILURE(AddAndPickLocal(app, dlg, m_Controls[1], false));
    ASSERT_NO_FATAL_FAILURE(PickGnssById(app, dlg, topo));
    TapAsPerson(dlg->GetBottomButton(0));
    ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_LIST) << LcShown();
    ASSERT_EQ(dlg->GetGrid().GetRowCount(), 3);
    ASSERT_GT(CPrompt::Shown().size(), promptsBefore);
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"coincide"), -1) << LcShown();
    LcShot(dlg, "locctl_coincident_" + LcSize(GetParam()) + ".png");

    // OK is refused with the same words; the page stays and nothing is
    // taken.
    const std::size_t promptsAtOk = CPrompt::Shown().size();
    TapAsPerson(dlg->GetBottomButton(0));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(CPrompt::Shown().size(), promptsAtOk + 1) << LcShown();
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"coincide"), -1);
    EXPECT_EQ(CTransformWorkflows::Of(*loc).m_ControlDlg, dlg);
    EXPECT_EQ(loc->m_Control.GetCount(), 0);

    // Cancel leaves the page (the discarded changes confirmed).
    CPrompt::ScriptAnswer(1);
    QueueLeaveMenu();
    TapAsPerson(dlg->GetBottomButton(1));
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return CTransformWorkflows::Of(*loc).m_ControlDlg == nullptr && vl::ui::test::PendingModalAnswers() == 0; },
        20000))
        << LcShown();
    app.GetG2()->Disconnect(1, 0);
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, LocalisationControlEndToEndTest,
                         ::testing::Values(LcScreen{480, 640}, LcScreen{640, 480}),
                         [](const ::testing::TestParamInfo<LcScreen>& info) { return LcSize(info.param); });

} // namespace
