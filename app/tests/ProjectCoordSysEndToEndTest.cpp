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
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* grid = dynamic_cast<CGridCtrl*>(w->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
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

} // namespace
