// The instrument configuration sheet in the running program against the
// simulator: the project opens and offers to connect; the surveyor asks for
// another instrument, configures the total station from the instrument
// page, picks the simulator's model and COM port on the make page by taps
// and keys and connects from its first button, which closes the page, the
// sheet and the instrument page with the instrument up. A second visit
// while connected: the first button disconnects, again connects and closes
// the page; then the EDM, tolerance and search pages set values (the search
// centre aimed with the simulator's telescope) that the profile keeps.
#include "CgPointDB.h"
#include "ControlsList.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "FreshProgramTest.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SimulatorProcess.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2CfgMakeDlg.h"
#include "T2CfgPages.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kSheetJob[] = L"\\VL Projects\\Sheet\\";
const wchar_t kSheetSettings[] = L"\\Programs\\Veltrano\\Settings.xml";
// The sheet's entries by their actions.
constexpr int kSheetMake = 0, kSheetEdm = 1, kSheetTolerances = 2, kSheetSearch = 3;
// The simulator's model and the model the profile was left on.
constexpr int kSheetSimModel = 0x10001;
constexpr int kSheetOtherModel = 0x10008;

std::string SheetLog()
{
    std::string log;
    for (const auto& r : vl::ui::test::ModalLog())
        log += "modal " + vl::enc::ToUtf8(r.kind) + " " + std::to_string(r.templateId) + " " +
               std::to_string(r.result) + " " + vl::enc::ToUtf8(r.text) + "\n";
    for (const auto& p : CPrompt::Shown())
        log += "prompt " + vl::enc::ToUtf8(std::wstring(p.message)) + "\n";
    return log;
}

// Gives the list the focus by a tap and moves its selection key by key
// (Up or Down, as the entry lies) until the entry with the data is chosen.
void SheetChooseByKeys(CWnd* dlg, int id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(dlg->GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << id;
    ASSERT_TRUE(combo->IsWindowVisible()) << id;
    int target = -1;
    for (int i = 0; i < combo->GetCount() && target < 0; ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            target = i;
    ASSERT_GE(target, 0) << "list " << id << " has no entry " << data;
    combo->SetFocus();
    vl::ui::test::ProcessEvents();
    for (int guard = 0; combo->GetCurSel() != target && guard < 100; ++guard) {
        vl::ui::test::PressKey(combo, combo->GetCurSel() < target ? VK_DOWN : VK_UP);
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(combo->GetCurSel(), target) << "the keys did not move list " << id;
}

// Types a field and moves on with Tab, as leaving it does.
void SheetTypeAndLeave(CWnd* dlg, int id, const std::wstring& text)
{
    TypeAsPerson(dlg, id, text);
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
}


// The sheet: its entry with the action tapped, or its way out.
ModalScript SheetEntry(int action)
{
    return PersonStep([action](CWnd* w) {
        auto* sheet = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(sheet, nullptr);
        TapMenuEntry(sheet, action);
    });
}

ModalScript SheetLeave()
{
    return PersonStep([](CWnd* w) { TapAsPerson(static_cast<CKWDialog*>(w)->GetBottomButton(1)); });
}

// The instrument dialog: the total-station choice tapped, then Configure.
ModalScript SheetInstrumentPage()
{
    return PersonStep([](CWnd* w) {
        auto* page = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(page, nullptr);
        TapAsPerson(page->GetDlgItem(CInstProfDlg::IDC_TOTAL_STATION));
        vl::ui::test::ProcessEvents();
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(page, vl::test::BuildDir() + "/shots/instrument_page_480x640.png"));
        TapAsPerson(page->GetDlgItem(CInstProfDlg::IDC_CONFIGURE));
    });
}

class InstrumentSheetTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        fs::create_directories(vl::test::HostPath(kSheetJob));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Sheet\\Sheet.ini"), "");
        {
            CCgPointDB points;
            ASSERT_EQ(points.DBCreate(L"\\VL Projects\\Sheet\\Sheet.dbf"), 1);
            points.DBClose();
        }
        const std::string scene = vl::test::DeviceRoot() + "/sheet.scene";
        // Prism 20 lies 50 m away at azimuth 53.1301 (circle 83.1301, the
        // circle's zero at azimuth 330), 0.35 m below the telescope.
        vl::test::WriteHostFile(scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                       "prism 20 2030 3040 51.2 0\naim 20\n");
        std::string output;
        ASSERT_TRUE(m_sim.Start(scene, vl::test::DeviceRoot() + "/sheet-transcript.txt", output)) << output;
        // The simulator's profile, left on another model of the make and on
        // COM5 by an earlier day.
        std::string settings = vl::test::ReadHostFile(vl::test::HostPath(kSheetSettings));
        ASSERT_NO_FATAL_FAILURE(Replace(settings, "<Model>" + std::to_string(kSheetSimModel) + "</Model>",
                                        "<Model>" + std::to_string(kSheetOtherModel) + "</Model>"));
        ASSERT_NO_FATAL_FAILURE(Replace(settings, "<Port>3</Port>", "<Port>5</Port>"));
        vl::test::WriteHostFile(vl::test::HostPath(kSheetSettings), settings);
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << "no " << from << " in\n" << text;
        text.replace(at, from.size(), to);
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }

    SimulatorProcess m_sim;
    CVeltranoApp m_app;
};

} // namespace

TEST_F(InstrumentSheetTest, ConfigureAndConnectFromTheSheet)
{
    // The start: English, the project by a double tap on its row, then
    // "another instrument" at the connect question.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    AnswerNextModal(SheetInstrumentPage());
    AnswerNextModal(SheetEntry(kSheetMake));
    // The make page: the model, COM3 and the simulator's 19200 baud chosen
    // by keys, then Connect.
    int modelShownFirst = 0;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CT2CfgMakeDlg*>(w), nullptr);
        auto* page = static_cast<CT2CfgMakeDlg*>(w);
        modelShownFirst = static_cast<int>(page->GetModel());
        SheetChooseByKeys(w, CT2CfgMakeDlg::IDC_MODEL, kSheetSimModel);
        SheetChooseByKeys(w, CT2CfgMakeDlg::IDC_LINK, 3);
        SheetChooseByKeys(w, CT2CfgMakeDlg::IDC_BAUD, 19200);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(w, vl::test::BuildDir() + "/shots/ts_cfg_make_connecting_480x640.png"));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_TRUE(m_app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1; }, 20000)) << SheetLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << SheetLog();
    T2* t2 = m_app.GetT2();
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(modelShownFirst, kSheetOtherModel);
    ASSERT_EQ(t2->IsConnected(), 1) << SheetLog();
    EXPECT_EQ(static_cast<int>(t2->GetModelId()), kSheetSimModel);
    PortSettings port;
    t2->GetPortSettings(0, &port);
    EXPECT_EQ(port.Port, 3);
    EXPECT_EQ(port.Baud, 19200);
    CT2DialogBar* bar = m_app.GetMainFrame()->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetLinkState() == CT2DialogBar::LINK_TOTALSTATION; }, 20000));

    // A second visit to the sheet while connected (the same sheet the
    // instrument page's Configure opens): the make page's first button
    // disconnects and the page stays; again, it connects and closes; the
    // sheet stays, since the instrument was connected when it opened. Then
    // the EDM, tolerance and search pages set values, the search centre
    // aimed with the telescope, and the surveyor leaves the sheet.
    CString statusAfterDisconnect;
    bool connectedBetween = true;
    AnswerNextModal(SheetEntry(kSheetMake));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        TapAsPerson(w->GetDlgItem(IDOK));
        connectedBetween = t2->IsConnected() == 1;
        w->GetDlgItemText(CT2CfgMakeDlg::IDC_STATUS, statusAfterDisconnect);
        ASSERT_TRUE(w->IsWindowVisible());
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(SheetEntry(kSheetEdm));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CT2CfgEDMDlg*>(w), nullptr);
        SheetTypeAndLeave(w, CT2CfgEDMDlg::IDC_MAX, L"1500");
        TapAsPerson(static_cast<CKWDialog*>(w)->GetBottomButton(1));
    }));
    AnswerNextModal(SheetEntry(kSheetTolerances));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CT2CfgToleranceDlg*>(w), nullptr);
        SheetTypeAndLeave(w, CT2CfgToleranceDlg::IDC_HZ, L"-7.5");
        TapAsPerson(static_cast<CKWDialog*>(w)->GetBottomButton(1));
    }));
    AnswerNextModal(SheetEntry(kSheetSearch));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CT2CfgSearchDlg*>(w), nullptr);
        SheetChooseByKeys(w, CT2CfgSearchDlg::IDC_MODE, 256);
        CPrompt::ScriptAnswer(IDOK);
        TapAsPerson(w->GetDlgItem(CT2CfgSearchDlg::IDC_AIM_CENTRE));
        TapAsPerson(static_cast<CKWDialog*>(w)->GetBottomButton(1));
    }));
    AnswerNextModal(SheetLeave());
    t2->ShowConfigurationSheet(m_app.GetMainFrame());
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u) << SheetLog();
    EXPECT_FALSE(connectedBetween);
    EXPECT_EQ(statusAfterDisconnect, CString(L"Not connected"));
    EXPECT_EQ(t2->IsConnected(), 1);
    const CProfileT2* stored = t2->GetProfileAt(t2->GetSelectedTsIndex());
    ASSERT_NE(stored, nullptr);
    EXPECT_DOUBLE_EQ(stored->EdmMax, 1500.0);
    EXPECT_DOUBLE_EQ(stored->HorzAngle, 7.5);
    EXPECT_EQ(stored->Search.Mode, 256);
    EXPECT_NEAR(stored->Search.CenterHorz, 83.1301, 0.001) << SheetLog();
    EXPECT_NEAR(stored->Search.CenterVert, 90.401, 0.01);
}
