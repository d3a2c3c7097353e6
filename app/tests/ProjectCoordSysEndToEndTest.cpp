// The project's coordinate system chosen on the program's screens, by taps
// and keys, on a fresh device root: an EPSG code typed on the new project's
// coordinate-system page becomes the new project's system (its raw record
// written, the GNSS converter set up for it) without changing the program's
// default; a key the dictionary does not know is refused with a clear
// message; the settings menu's coordinate-system entry changes the open
// project's system the same way; the next start asks nothing about missing
// systems and reads the project's system back from its raw file.
#include "CgPoint.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "G2.h"
#include "GPSPosition.h"
#include "GeoSelectDlg.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "CoordSysByTaps.h"
#include "Prompt.h"
#include "FieldDayExportFilesSteps.h"
#include "StationProjectSupport.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;


void PcsTap(CWnd* dlg, int id)
{
    ASSERT_NE(dlg, nullptr);
    TapAsPerson(dlg->GetDlgItem(id));
}

void PcsShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// The raw file's coordinate-system records.
std::vector<std::string> PcsSystemRecords(const std::string& raw)
{
    std::vector<std::string> records;
    for (std::size_t at = raw.find("CS,"); at != std::string::npos; at = raw.find("CS,", at + 1))
        if (at == 0 || raw[at - 1] == '\n')
            records.push_back(raw.substr(at, raw.find_first_of("\r\n", at) - at));
    return records;
}

// The coordinate-system page: the system picked from the EPSG group (added
// to the recent list through Edit List), OK.
void PcsChooseSystem(CWnd* w, const wchar_t* key, const std::string& shot)
{
    ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"Other projected systems (EPSG)", key, nullptr));
    if (!shot.empty())
        PcsShot(w, shot);
    PcsTap(w, IDOK);
}

// The start page: the first project of the list double-tapped.
void PcsOpenFirstListedProject()
{
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* grid = dynamic_cast<CGridCtrl*>(w->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
}

class ProjectCoordSysDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(ProjectCoordSysDayTest, ChosenOnTheScreensBecomesTheProjects)
{
    const std::string raw = vl::test::HostPath(L"\\VL Projects\\Swiss\\Swiss.raw");
    {
        // First start: English, New Project; the name dialog's options,
        // Coordinate System, EPSG:2056 typed; the options' OK, the name, OK.
        CVeltranoApp app;
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { PcsTap(w, CDlgStart::IDC_NEW_PROJECT); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            AnswerNextModal(PersonStep([](CWnd* menu) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(menu), 1); }));
            AnswerNextModal(PersonStep([](CWnd* page) { PcsChooseSystem(page, L"EPSG:2056", "coordsys_new_480x640.png"); }));
            AnswerNextModal(PersonStep([](CWnd* menu) {
                TapAsPerson(static_cast<CMenu1Dlg*>(menu)->GetBottomButton(0));
            }));
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Swiss");
            PcsTap(w, CKWDialog::IDC_THIRD_BUTTON);
            CString summary;
            w->GetDlgItemText(CNewProjNameDlg::IDC_SUMMARY, summary);
            EXPECT_NE(summary.Find(L"EPSG:2056"), -1) << CStringA(summary).GetString();
            PcsTap(w, IDOK);
        }));
        CPrompt::ScriptAnswer(0);   // no automap template: go on without one
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
        EXPECT_EQ(app.GetProjectCoordSys(), CString(L"EPSG:2056"));
        EXPECT_EQ(app.GetDefaultCoordSys(), CString(L"UTM83-11")) << "the program's default changed";
        ASSERT_NE(app.GetG2(), nullptr);
        EXPECT_EQ(app.GetG2()->GetPosition()->GetEpsgCode(), 2056) << "the converter was not set up";
        EXPECT_EQ(PcsSystemRecords(vl::test::ReadHostFile(raw)), std::vector<std::string>{"CS,CO3,ZGOther projected systems (EPSG),ZNEPSG:2056,DN"})
            << vl::test::ReadHostFile(raw);

        // The settings menu's Coordinate System entry (Menu, Settings):
        // UTM zone 32 for the open project.
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));   // settings
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));   // coordinate system
        AnswerNextModal(PersonStep([](CWnd* w) {
            CString shown;
            w->GetDlgItemText(CGeoSelectDlg::IDC_SYSTEM, shown);
            EXPECT_EQ(shown, CString(L"EPSG:2056")) << "the page does not show the project's system";
            PcsChooseSystem(w, L"EPSG:32632", "");
        }));
        TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        EXPECT_EQ(app.GetProjectCoordSys(), CString(L"EPSG:32632"));
        EXPECT_EQ(app.GetG2()->GetPosition()->GetEpsgCode(), 32632);
        EXPECT_EQ(PcsSystemRecords(vl::test::ReadHostFile(raw)),
                  (std::vector<std::string>{"CS,CO3,ZGOther projected systems (EPSG),ZNEPSG:2056,DN",
                                            "CS,CO3,ZGOther projected systems (EPSG),ZNEPSG:32632,DN"}));
        EXPECT_EQ(app.GetDefaultCoordSys(), CString(L"UTM83-11"));
        app.ExitProgram();
        vl::ui::test::ProcessEvents();
        app.ExitInstance();
    }

    // The next start opens the project from the start page: no question
    // about missing systems, and the raw file gives the project its system.
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    CVeltranoApp again;
    PcsOpenFirstListedProject();
    ASSERT_TRUE(again.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return again.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(again.GetProjectCoordSys(), CString(L"EPSG:32632"));
    for (const CPrompt::Record& shown : CPrompt::Shown())
        EXPECT_NE(shown.title, CString(CLoadStr(CVeltranoDoc::IDS_COORDSYS_TITLE)))
            << CStringA(shown.message).GetString();
    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    again.ExitInstance();
}

// A project whose raw file names a system the dictionaries do not hold (a
// user system deleted since): opening it asks about the backup of the user
// systems, then names the missing system and opens the system choice. Until
// a system is chosen the project keeps its own key and the converter
// converts nothing (no other system stands in); the system picked by taps,
// a Japanese plane system on JGD2011, then becomes the project's and the
// converter's, and the project's SIMA file is marked Japanese ("Z01,0,").
TEST_F(ProjectCoordSysDayTest, AMissingSystemIsNamedAndChosenByTaps)
{
    ASSERT_NO_FATAL_FAILURE(WriteStationProject("Gone"));
    const std::string raw = vl::test::HostPath(L"\\VL Projects\\Gone\\Gone.raw");
    vl::test::WriteHostFile(raw, vl::test::ReadHostFile(raw) + "CS,CO3,ZGUser-defined systems,ZNLOST-SITE,DN\n");
    CVeltranoApp app;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));   // English
    PcsOpenFirstListedProject();
    CPrompt::ScriptAnswer(0);   // restore the user systems from the backup? No
    CPrompt::ScriptAnswer(0);   // the missing system named: OK
    CString keyWhileChoosing, targetWhileChoosing;
    int convertedWhileChoosing = -1;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CGeoSelectDlg*>(w), nullptr);
        keyWhileChoosing = app.GetProjectCoordSys();
        CGPSPosition* position = app.GetG2() ? app.GetG2()->GetPosition() : nullptr;
        if (position) {
            position->SetupCoordinateSystem(0, 0);
            targetWhileChoosing = position->GetTargetKey();
            double n = 0, e = 0, z = 0;
            convertedWhileChoosing = position->GeodeticToGrid(33.5, -117.2, 100.0, &n, &e, &z);
        }
        PcsShot(w, "coordsys_missing_480x640.png");
        ASSERT_NO_FATAL_FAILURE(
            PickCoordSysAsPerson(w, L"Japan Plane Rectangular systems on JGD2011", L"JGD2K-09", L"0:"));
        PcsTap(w, IDOK);
    }));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    vl::ui::test::ProcessEvents();
    ASSERT_GE(CPrompt::Shown().size(), 2u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"LOST-SITE"), -1);
    CString missing;
    missing.Format(CString(CLoadStr(CVeltranoDoc::IDS_PROJECT_SYSTEM_MISSING)), L"LOST-SITE");
    EXPECT_EQ(CPrompt::Shown()[1].message, missing);
    EXPECT_EQ(keyWhileChoosing, CString(L"LOST-SITE"));
    EXPECT_EQ(targetWhileChoosing, CString());
    EXPECT_NE(convertedWhileChoosing, CGPSPosition::CONVERTED);
    EXPECT_EQ(app.GetProjectCoordSys(), CString(L"JGD2K-09"));
    ASSERT_NE(app.GetG2(), nullptr);
    EXPECT_EQ(app.GetG2()->GetPosition()->GetTargetKey(), CString(L"JGD2K-09"));
    EXPECT_EQ(app.GetG2()->GetPosition()->GetEpsgCode(), 6677);
    const std::vector<std::string> records = PcsSystemRecords(vl::test::ReadHostFile(raw));
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records.back().find("ZNJGD2K-09,"), std::string::npos) << records.back();

    // Menu, Import / Export, File Formats, Export SIMA File.
    FieldAsciiMenuTo(3, L"Export SIMA File");
    FieldFilesName(L"gone.sim");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(app.GetMainFrame()));
    const std::string sima = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Gone\\gone.sim"));
    const std::string header = "G00,4,Gone,\nZ00,\nZ01,0,\nA00,\n";
    EXPECT_EQ(sima.compare(0, header.size(), header), 0) << sima;
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

} // namespace
