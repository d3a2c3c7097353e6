// Construction inspection in the running program, by taps, against the
// receiver simulator's NovAtel OEM4 board ("gnsssim --com 5 --novatel",
// profile "Simulator (OEM4)"): a new project whose code template gives it
// its library codes, "Construction inspection" ticked on the program
// settings' System page, UTM zone 32 (EPSG:32632) chosen on the coordinate
// system page, two events made from the main menu's "Construction
// Inspection", three GNSS points measured and stored for the second one
// through the inspection store-point dialog, and its report made with one
// point unticked: the KML file read back by ogrinfo, the JSON file by jq,
// the placemarks' longitude and latitude equal to cs2cs of the stored grid.
// The store dialog's statistics list the grid coordinates in the display's
// coordinate order, which is changed on the settings' Points page between
// the first and the third point. A second day closes a drawn figure "with
// surface volume" over a LandXML surface and reads the volume report the
// program shows and logs.
#include "CoordSysByTaps.h"
#include "ComboTestSupport.h"
#include "FreshProgramTest.h"
#include "LandXmlSurfaceSteps.h"
#include "MenuTapSupport.h"
#include "OptionTreeTaps.h"
#include "PersonInput.h"
#include "SimulatorProcess.h"

#include "AutomapFile.h"
#include "CgPoint.h"
#include "ConstInspManager.h"
#include "DlgAutomapList.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "DrawToolbar.h"
#include "Figures.h"
#include "EventNewDlg.h"
#include "G2.h"
#include "GridCtrlCells.h"
#include "GPSMeasureDlg.h"
#include "InstProfDlg.h"
#include "LineCmdBar.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NewProjNameDlg.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "ReportDlg.h"
#include "ProgramStartSteps.h"
#include "SettingsDlg.h"
#include "StationProjectSupport.h"
#include "StorePntDlg.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TextDlg.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewControlDlg.h"
#include "VolumeSurfaceDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kMeasurePoint = 33;
constexpr int kMainInspection = 11;

void IeShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
    vl::test::KeepRendering(dir + "/" + file);
}

bool IeHave(const char* tool)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + tool + " >/dev/null", ok);
    return ok;
}

std::string IeTrail()
{
    std::string all;
    for (const CPrompt::Record& r : CPrompt::Shown())
        all += "\nprompt: " + std::string(CStringA(r.message).GetString());
    for (const vl::ui::test::ModalRecord& m : vl::ui::test::ModalLog())
        all += "\nmodal " + std::to_string(m.templateId) + " \"" +
               std::string(CStringA(m.caption.c_str()).GetString()) + "\" -> " + std::to_string(m.result);
    return all;
}

// An automap line: code, description, unit and unit geometry in their
// columns of the 27-column layout.
std::string IeCodeLine(const char* code, const char* description, const char* unit, int geometry)
{
    std::string line = std::string(code) + "," + description;
    for (int column = 2; column < 24; ++column)
        line += column == 11 ? ",n" : ",";
    return line + "," + unit + "," + std::to_string(geometry) + ",1\n";
}

// Today's event ID with its running number, as the program makes it.
std::string IeEventId(int number)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  number);
    return text;
}

class InspectionEndToEndTest : public FreshProgramTest {
protected:
    void OpenMenu(CVeltranoApp& app)
    {
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
            << IeTrail();
    }

    void StartProgram(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Bridge");
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            if (dynamic_cast<CDlgReconnect*>(w))
                TapAsPerson(w->GetDlgItem(IDOK));
        }));
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
        vl::ui::test::ClearModalAnswers();
    }

    // Menu, Settings, Program settings: the settings window once shown.
    void OpenProgramSettings(CVeltranoApp& app, CSettingsDlg*& dlg)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        OpenMenu(app);
        dlg = app.GetSettingsDlg();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    }

    // The System page's "Construction inspection" box ticked, OK.
    void TickInspection(CVeltranoApp& app)
    {
        CSettingsDlg* dlg = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenProgramSettings(app, dlg));
        COptionTree& tree = dlg->GetTree();
        COptionTreeItemCheckBox* box = SettingsCheckBoxRow(tree, 28907, L"Construction inspection");
        ASSERT_NE(box, nullptr) << "no Construction inspection row on the System page";
        ASSERT_FALSE(box->GetCheck());
        ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
        ASSERT_TRUE(box->GetCheck());
        IeShot(dlg, "inspection_settings_480x640.png");
        vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == 0; }, 5000));
        EXPECT_EQ(app.IsConstInspEnabled(), 1);
    }

    void ChooseUtm32(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"Other projected systems (EPSG)", L"EPSG:32632", nullptr));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        OpenMenu(app);
    }

    // The Points page's coordinate order chosen, OK.
    void ChooseCoordinateOrder(CVeltranoApp& app, long order)
    {
        CSettingsDlg* dlg = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenProgramSettings(app, dlg));
        COptionTree& tree = dlg->GetTree();
        auto* combo = dynamic_cast<COptionTreeItemComboBox*>(SettingsRow(tree, 28923, L"Coordinate order"));
        ASSERT_NE(combo, nullptr) << "no Coordinate order row on the Points page";
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, combo, order));
        vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == 0; }, 5000));
    }

    // Menu, Connect: the rover page with the board's profile, connect; the
    // wait window ends by itself.
    void ConnectBoard(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 9); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            auto* dialog = dynamic_cast<CInstProfDlg*>(w);
            ASSERT_NE(dialog, nullptr);
            TapAsPerson(dialog->GetDlgItem(CInstProfDlg::IDC_ROVER));
            int entry = -1;
            for (int i = 0; i < dialog->GetProfileCount(); ++i)
                if (dialog->GetProfileText(i) == CString(L"Simulator (OEM4)"))
                    entry = i;
            ASSERT_GE(entry, 0) << "the instrument dialog does not list the board's profile";
            vl::test::ChooseByData(dialog, CInstProfDlg::IDC_PROFILES,
                                   vl::test::ListData(dialog, CInstProfDlg::IDC_PROFILES)[entry]);
            TapAsPerson(dialog->GetBottomButton(0));
        }));
        AnswerNextModal(ModalScript()
                            .Run([](CWnd* w) { vl::ui::test::PumpUntilModalEnds(w, 40000); })
                            .Keep());
        OpenMenu(app);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.GetG2()->IsConnected() == 1; }, 60000)) << IeTrail();
        vl::ui::test::ClearModalAnswers();
    }

    // Menu, Construction Inspection, New Event: the user typed, OK.
    void NewEvent(CVeltranoApp& app, const wchar_t* user, int expectedItems, const std::string& shot)
    {
        AnswerNextModal(PersonStep([](CWnd* w) {
            TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kMainInspection, L"Construction Inspection");
        }));
        AnswerNextModal(PersonStep([expectedItems](CWnd* w) {
            auto* page = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetItemCount(), expectedItems);
            TapMenuEntryNamed(page, ConstInspManager::ACTION_NEW, L"New Event");
        }));
        AnswerNextModal(PersonStep([user, shot](CWnd* w) {
            ASSERT_NE(dynamic_cast<CEventNewDlg*>(w), nullptr) << "not the new-event dialog";
            CString user0, id;
            w->GetDlgItemText(CEventNewDlg::IDC_USER, user0);
            w->GetDlgItemText(CEventNewDlg::IDC_EVENT_ID, id);
            EXPECT_TRUE(user0.IsEmpty());
            EXPECT_EQ(id.GetLength(), 11);
            TypeAsPerson(w, CEventNewDlg::IDC_USER, user);
            if (!shot.empty())
                IeShot(w, shot);
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        OpenMenu(app);
    }

    // Measure Point on the instrument bar, OK when the occupation is
    // complete, the code typed in the inspection store dialog, OK. With
    // `statistics` the store dialog's Details button is tapped first and the
    // viewer's text kept there.
    void MeasurePoint(CVeltranoApp& app, const wchar_t* code, const std::string& shot, CString* statistics = nullptr)
    {
        CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
        if (bar->GetMeasureMode() != kMeasurePoint) {
            AnswerNextModal(PersonStep(
                [](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kMeasurePoint, L"Measure Point"); }));
            TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
            ASSERT_EQ(bar->GetMeasureMode(), kMeasurePoint);
        }
        CSvPnts* store = app.GetPnts();
        const int before = store->GetPointCount();
        AnswerNextModal(PersonStep([](CWnd* w) {
                            ASSERT_NE(dynamic_cast<CGPSMeasureDlg*>(w), nullptr) << "not the GNSS measurement";
                            ASSERT_TRUE(vl::ui::test::PumpUntil(
                                [&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000));
                            TapAsPerson(w->GetDlgItem(IDOK));
                        }).Keep());
        AnswerNextModal(PersonStep([code, shot, statistics](CWnd* w) {
                            ASSERT_NE(dynamic_cast<CStorePntDlg*>(w), nullptr) << "not the inspection store dialog";
                            if (statistics) {
                                AnswerNextModal(PersonStep([statistics, shot](CWnd* viewer) {
                                    auto* text = dynamic_cast<CTextDlg*>(viewer);
                                    ASSERT_NE(text, nullptr) << "not the text viewer";
                                    text->GetDlgItemText(CTextDlg::IDC_TEXT, *statistics);
                                    if (!shot.empty())
                                        IeShot(viewer, "statistics_" + shot);
                                    TapAsPerson(text->GetDlgItem(IDCANCEL));   // its one button, Close
                                }));
                                TapAsPerson(w->GetDlgItem(CStorePntDlg::IDC_DETAILS));
                                ASSERT_FALSE(statistics->IsEmpty()) << "the Details button showed nothing";
                            }
                            TypeAsPerson(w, CStorePntDlg::IDC_CODE, code);
                            if (!shot.empty())
                                IeShot(w, shot);
                            TapAsPerson(w->GetDlgItem(IDOK));
                        }).Keep());
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
            << IeTrail();
        ASSERT_EQ(store->GetPointCount(), before + 1) << IeTrail();
    }
};

TEST_F(InspectionEndToEndTest, EventPointsReportedAsKmlAndJson)
{
    vl::ui::SetScreenSize(480, 640);
    SimulatorProcess board;
    const std::string transcript = vl::test::DeviceRoot() + "/gnsssim-oem4-transcript.txt";
    std::string said;
    ASSERT_TRUE(board.StartProgram("gnsssim", {"--com", "5", "--novatel", "--baud", "9600", "--transcript", transcript},
                                   transcript, said))
        << said;
    // The program's code template, which a new project starts from.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\survey.csv"),
                            std::string(CEdFcfDoc::kHeader) + IeCodeLine("CURB", "Curb line", "m", 1) +
                                IeCodeLine("CULVERT", "Culvert", "m", 1) + IeCodeLine("WALL", "Retaining wall", "m2", 2));

    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartProgram(app));
    ASSERT_NO_FATAL_FAILURE(TickInspection(app));
    ASSERT_NO_FATAL_FAILURE(ChooseUtm32(app));
    ASSERT_NO_FATAL_FAILURE(ConnectBoard(app));

    // Two events; the first menu offers New alone.
    ASSERT_NO_FATAL_FAILURE(NewEvent(app, L"Ann", 1, "inspection_new_event_480x640.png"));
    ASSERT_NO_FATAL_FAILURE(NewEvent(app, L"Bob", 3, ""));
    const std::string second = IeEventId(2);
    CString caption;
    app.GetMainFrame()->UpdateCaption();
    app.GetMainFrame()->GetWindowText(caption);
    EXPECT_NE(caption.Find(CString(("[" + second + "]").c_str())), -1) << CStringA(caption).GetString();

    // The first point's statistics in the starting order, the third's after
    // East, North, Elevation was chosen.
    CString northFirst, eastFirst;
    ASSERT_NO_FATAL_FAILURE(MeasurePoint(app, L"CURB", "inspection_store_480x640.png", &northFirst));
    ASSERT_NO_FATAL_FAILURE(MeasurePoint(app, L"CURB", ""));
    ASSERT_NO_FATAL_FAILURE(ChooseCoordinateOrder(app, 2));
    ASSERT_NO_FATAL_FAILURE(MeasurePoint(app, L"WALL", "", &eastFirst));
    IeShot(app.GetMainFrame(), "inspection_points_480x640.png");
    CSvPnts* store = app.GetPnts();
    std::vector<CString> ids;
    for (const wchar_t* id : {L"1", L"2", L"3"}) {
        CgPoint* point = store->FindPoint(id);
        ASSERT_NE(point, nullptr) << CStringA(id).GetString();
        EXPECT_EQ(point->getEventID(), CString(second.c_str()));
    }
    // Lines 5 to 7 of the statistics: each label padded to 20 characters
    // with its colon, then the coordinate.
    const auto gridLines = [](const CString& text, const CgPoint* point, const char* const labels[3],
                              const double values[3]) {
        std::istringstream in(std::string(CStringA(text).GetString()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        ASSERT_GE(lines.size(), 8u) << CStringA(text).GetString();
        EXPECT_TRUE(lines[3].empty());
        EXPECT_TRUE(lines[7].empty());
        for (int i = 0; i < 3; ++i) {
            const std::string& line = lines[4 + i];
            std::string label = labels[i];
            label.resize(20, ' ');
            EXPECT_EQ(line.substr(0, 21), label + " ") << line;
            EXPECT_NEAR(std::atof(line.c_str() + 21), values[i], 0.0006) << line << " of " << CStringA(point->getName()).GetString();
        }
    };
    const CgPoint* first = store->FindPoint(L"1");
    const CgPoint* third = store->FindPoint(L"3");
    const char* const northLabels[3] = {"North:", "East:", "Elev:"};
    const char* const eastLabels[3] = {"East:", "North:", "Elev:"};
    const double firstValues[3] = {first->getNorthing(), first->getEasting(), first->getElevation()};
    const double thirdValues[3] = {third->getEasting(), third->getNorthing(), third->getElevation()};
    gridLines(northFirst, first, northLabels, firstValues);
    gridLines(eastFirst, third, eastLabels, thirdValues);

    // Create Report: the error prompt answered, point 2 unticked, Create
    // Report; the success question answered No.
    CPrompt::ScriptAnswer(IDOK);
    CPrompt::ScriptAnswer(2);
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kMainInspection, L"Construction Inspection");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), ConstInspManager::ACTION_REPORT, L"Create Report");
    }));
    // The red row says why in its last column, in sight on the screen.
    const auto redRowSaysWhy = [](CGridCtrl& grid) {
        EXPECT_EQ(grid.GetItemText(3, 1), L"WALL");   // sorted by code
        EXPECT_EQ(grid.GetItemBkColour(3, 1), CReportDlg::kErrorColour);
        EXPECT_EQ(grid.GetItemText(3, 5), L"Not a point code (unit geometry 2)");
        EXPECT_TRUE(grid.GetItemText(1, 5).IsEmpty());
        CRect reason, client;
        ASSERT_TRUE(grid.GetCellRect(3, 5, &reason));
        grid.GetClientRect(&client);
        EXPECT_LE(reason.right, client.right) << "the reason is cut off";
    };
    CString before, after;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CReportDlg*>(w);
        ASSERT_NE(dialog, nullptr) << "not the report dialog";
        dialog->GetTabButton(0)->GetWindowText(before);
        CGridCtrl& grid = dialog->GetGrid(0);
        int row = -1;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            if (grid.GetItemText(r, 4) == L"2")
                row = r;
        ASSERT_GT(row, 0);
        redRowSaysWhy(grid);
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, 0, &cell));
        auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 0));
        ASSERT_NE(check, nullptr);
        vl::ui::test::Tap(&grid, check->GetCheckBoxRect(cell).CenterPoint());
        vl::ui::test::ProcessEvents();
        dialog->GetTabButton(0)->GetWindowText(after);
        IeShot(dialog, "inspection_report_480x640.png");
        TapAsPerson(dialog->GetDlgItem(IDOK));
    }));
    OpenMenu(app);
    EXPECT_EQ(before, L"Points (3/3) (1 Error)");
    EXPECT_EQ(after, L"Points (2/3) (1 Error)");

    const std::string folder = vl::test::HostPath(L"\\VL Projects\\Bridge\\") + "Event Reports/" + second + "/";
    const std::string base = folder + "Bridge_" + second + "_01";
    ASSERT_TRUE(fs::exists(base + ".kml")) << IeTrail();
    ASSERT_TRUE(fs::exists(base + ".json"));
    const std::string events = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Bridge\\Construction Inspection.xml"));
    EXPECT_NE(events.find("ID=\"" + second + "\" Device=\""), std::string::npos) << events;
    EXPECT_NE(events.find("ReportCreated=\"TRUE\""), std::string::npos) << events;
    EXPECT_NE(events.find("User=\"Ann\""), std::string::npos) << events;

    bool ok = false;
    if (IeHave("jq")) {
        const std::string out = vl::test::RunCommand(
            "jq -r '.inspection_id, .user_name, (.points|length), .points[0].appia_id, .kml_file' '" + base + ".json'", ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, second + "\nBob\n2\nCURB\nBridge_" + second + "_01.kml\n");
    }
    if (IeHave("ogrinfo") && IeHave("cs2cs")) {
        const std::string out = vl::test::RunCommand("ogrinfo -ro -al -q '" + base + ".kml' Points", ok);
        EXPECT_TRUE(ok) << out;
        // Each placemark's longitude and latitude: cs2cs of the stored grid
        // (which prints latitude first); the third number the elevation.
        const std::string kml = vl::test::ReadHostFile(base + ".kml");
        std::vector<std::string> placemarks;
        for (std::size_t at = kml.find("<coordinates>"); at != std::string::npos;
             at = kml.find("<coordinates>", at + 1))
            placemarks.push_back(kml.substr(at + 13, kml.find('<', at + 13) - at - 13));
        ASSERT_EQ(placemarks.size(), 2u) << kml;
        const wchar_t* kept[2] = {L"1", L"3"};
        for (int i = 0; i < 2; ++i) {
            const CgPoint* point = store->FindPoint(kept[i]);
            char line[128];
            std::snprintf(line, sizeof line, "%.6f %.6f", point->getEasting(), point->getNorthing());
            const std::string geo =
                vl::test::RunCommand(std::string("echo '") + line + "' | cs2cs -f %.13f EPSG:32632 EPSG:4326", ok);
            double lat = 0, lon = 0, klat = 0, klon = 0, kz = 0;
            std::istringstream in(geo);
            ASSERT_TRUE(in >> lat >> lon) << geo;
            ASSERT_EQ(std::sscanf(placemarks[i].c_str(), "%lf,%lf,%lf", &klon, &klat, &kz), 3) << placemarks[i];
            EXPECT_NEAR(klon, lon, 1e-9);
            EXPECT_NEAR(klat, lat, 1e-9);
            EXPECT_NEAR(kz, point->getElevation(), 0.00005);
            const std::string longitude = placemarks[i].substr(0, placemarks[i].find(','));
            EXPECT_EQ(longitude.size() - longitude.find('.') - 1, 13u) << placemarks[i];
        }
        EXPECT_EQ(out.find("Name (String) = 2\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Name (String) = 1"), std::string::npos) << out;
    }

    app.GetG2()->Disconnect(1, 0);
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// The surface volume of a closed figure. The project "Pond" stands over
// point 1 (0.5 N, 4 E); the LandXML file's surface "Ground" is added
// through the layer manager (its south face 1-6-2 is the plane
// z = 10 + 0.1 E + 0.7 N, see SurfacesEndToEndTest). With inspection on and
// an event made, the drawing bar draws from 1 a 2 m square (north, east,
// south) inside that face; a tap on its first side, the line bar's Close
// Figure, the "surface volume" answer; the volume dialog computes against
// the datum 10 typed in it. Over the square [0.5, 2.5] N x [4, 6] E the
// plane lies 0.1 * 5 + 0.7 * 1.5 = 1.55 above 10 on average: 6.2 m3 of cut,
// none of fill, on 4 m2. The report is shown, then logged under the title
// and the event, and the figure is closed.
TEST_F(InspectionEndToEndTest, FigureClosedWithItsSurfaceVolume)
{
    vl::ui::SetScreenSize(480, 640);
    ASSERT_NO_FATAL_FAILURE(WriteStationProject("Pond", 0.5, 4.0, 10.0));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Pond\\Pond_automap.csv"),
                            std::string(CEdFcfDoc::kHeader) + IeCodeLine("POND", "Pond outline", "m3", 2));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\surfaces-1.2.xml"),
                            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/surfaces-1.2.xml"));
    CVeltranoApp app;
    // English, the project from the start page, no instrument connected.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(
        PersonStep([](CWnd* w) { ASSERT_NO_FATAL_FAILURE(OpenFirstListedProject(w, CString(L"Pond"))); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        if (dynamic_cast<CDlgReconnect*>(w))
            TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000)) << IeTrail();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << IeTrail();
    vl::ui::test::ClearModalAnswers();
    ASSERT_NO_FATAL_FAILURE(TickInspection(app));
    ASSERT_NO_FATAL_FAILURE(NewEvent(app, L"Cy", 1, ""));
    const CString event = app.GetConstInspManager()->GetCurrentEventId();
    ASSERT_FALSE(event.IsEmpty());

    // The LandXML file's surface "Ground" added through the layer manager.
    CMainFrame* frame = app.GetMainFrame();
    CViewControlDlg* viewBar = frame->GetViewControlBar();
    ASSERT_NE(viewBar, nullptr);
    SurfaceVL* ground = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddLandXmlSurface(app, L"surfaces-1.2.xml", L"Ground", SurfaceVL::STATE_TIN, ground, IeTrail));

    // The code of the points drawn, typed in the topo bar's code list:
    // inspection stores points with a code of the library only.
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgAutomapList*>(w), nullptr) << "not the code list";
        TypeAsPerson(w, CDlgAutomapList::IDC_CODE, L"POND");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_CODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CString code;
    app.GetTopoDescription(code);
    ASSERT_EQ(code, CString(L"POND"));

    // Menu, Survey, Draw: three 2 m courses from point 1.
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 3, L"Survey"); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1, L"Draw"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << IeTrail();
    auto* draw = dynamic_cast<CDrawToolbar*>(frame->GetCreatedBarByTemplate(CDrawToolbar::IDD));
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return draw->IsWindowVisible() != 0; }, 5000));
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    auto type = [&](int id, const wchar_t* text) {
        TypeAsPerson(draw, id, text);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
    };
    ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_POINT_A, L"1"));
    vl::test::ChooseByData(draw, CDrawToolbar::IDC_MODE, 0);
    for (const wchar_t* direction : {L"0", L"90", L"180"}) {
        ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_DIRECTION, direction));
        ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_DISTANCE, L"2"));
        TapAsPerson(draw->GetDlgItem(CDrawToolbar::IDC_STORE));
    }
    FigInfo* square = draw->GetCurrentFigure();
    ASSERT_NE(square, nullptr) << IeTrail();
    ASSERT_EQ(CFigures::CountNodes(square), 4);
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(1)); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(0)); }));
    TapAsPerson(draw->GetDlgItem(CKWToolbar::kCloseCommand));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));

    // The map zoomed onto the square, a tap on its first side (1 northward).
    auto pixel = [&](double east, double north) {
        double x = 0, y = 0;
        app.GetNDCView()->WorldToPixel(app.GetNDCModel()->ToLocal(east, north, 0.0), x, y);
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    };
    CWnd* view = frame->GetVeltranoView();
    if (!viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW)->IsWindowVisible())
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
    const CPoint from = pixel(3.0, 3.5), to = pixel(7.0, -0.5);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (static_cast<LPARAM>(from.y) << 16) | from.x);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (static_cast<LPARAM>(to.y) << 16) | to.x);
    view->SendMessage(WM_LBUTTONUP, 0, (static_cast<LPARAM>(to.y) << 16) | to.x);
    vl::ui::test::ProcessEvents();
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
    const CPoint side = pixel(4.0, 1.5);
    CRect map;
    view->GetClientRect(&map);
    ASSERT_TRUE(map.PtInRect(side)) << "the square is off the map";
    ASSERT_GT(std::abs(pixel(6.0, 1.5).x - side.x), 60) << "the map is not zoomed onto the square";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, side));
    vl::ui::test::ProcessEvents();
    auto* lineBar = dynamic_cast<CLineCmdBar*>(frame->GetCreatedBarByTemplate(CLineCmdBar::IDD));
    ASSERT_TRUE(lineBar && lineBar->IsWindowVisible()) << "the tap did not show the line command bar";
    ASSERT_NE(lineBar->GetLine(), nullptr);
    ASSERT_EQ(lineBar->GetLine()->owner, square);

    // Close Figure, "surface volume" (the prompt's third choice), the datum
    // typed, OK; the report window read and closed.
    CPrompt::ScriptAnswer(CLineCmdBar::kAnswerCancel);
    int volumeDialogs = 0;
    AnswerNextModal(PersonStep([&volumeDialogs](CWnd* w) {
        ASSERT_NE(dynamic_cast<CVolumeSurfaceDlg*>(w), nullptr) << "not the surface volume dialog";
        ++volumeDialogs;
        EXPECT_EQ(w->IsDlgButtonChecked(CVolumeSurfaceDlg::IDC_AGAINST_DATUM), BST_CHECKED);
        EXPECT_FALSE(w->GetDlgItem(CVolumeSurfaceDlg::IDC_AGAINST_SURFACE)->IsWindowEnabled());
        TypeAsPerson(w, CVolumeSurfaceDlg::IDC_DATUM, L"10");
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
        IeShot(w, "inspection_surface_volume_480x640.png");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CString shown;
    AnswerNextModal(PersonStep([&shown](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr) << "not the report window";
        shown = text->GetText();
        IeShot(w, "inspection_volume_report_480x640.png");
        TapAsPerson(text->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(lineBar->GetDlgItem(CLineCmdBar::ID_CLOSE_FIGURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << IeTrail();
    EXPECT_EQ(volumeDialogs, 1);
    EXPECT_TRUE(square->closed);

    CSurveyUtility* util = app.GetUtil();
    auto line = [](UINT id, const CString& value) {
        CString text;
        text.Format(CString(CLoadStr(id)).GetString(), value.GetString());
        return text;
    };
    const CString expected = line(ConstInspManager::IDS_VOLUME_EVENT, event) + line(26648, L"Ground") +
                             line(26650, util->FormatDistance(10.0, DistanceFormat {})) +
                             line(26651, util->FormatVolume(6.2, 0, 0)) + line(26652, util->FormatVolume(0.0, 0, 0)) +
                             line(26653, util->FormatVolume(6.2, 0, 0)) +
                             line(26654, util->FormatDistance(1.55, DistanceFormat {})) +
                             line(26655, util->FormatArea(4.0, 0, 0));
    EXPECT_EQ(shown, expected) << CStringA(shown).GetString();
    // The log holds the title line, then the report as shown (in the log's
    // single-byte encoding).
    const std::string log = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Pond\\CogoCalcs.txt"));
    const CString logged = CString(CLoadStr(CVolumeSurfaceDlg::IDS_TITLE)) + L"\r\n" + expected;
    std::string bytes;
    for (int i = 0; i < logged.GetLength(); ++i)
        bytes += static_cast<char>(static_cast<unsigned char>(logged[i]));
    EXPECT_NE(log.find(bytes), std::string::npos) << log;

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

} // namespace
