// Choosing targets through the real program with the simulator connected as
// the GeoCOM instrument: a tap on the instrument bar's target button opens
// the target manager; on the backsight page the target menu leads to the
// target list, where a new target is made and becomes the backsight
// target; OK sends the foresight target and the EDM mode to the instrument
// (the simulator's transcript), keeps the indices in the profile and in
// "Settings.xml", and a restart of the program shows the same targets.
#include "CgPointDB.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "FreshProgramTest.h"
#include "GridCtrl.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "ProfileT2.h"
#include "SettingsXML.h"
#include "SimulatorProcess.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TargetCollection.h"
#include "TargetListDlg.h"
#include "TargetManager.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kTargetsJob[] = L"\\VL Projects\\Targets\\";
const wchar_t kTargetsName[] = L"Pole 7";

std::string TargetsLog()
{
    std::string log;
    for (const auto& r : vl::ui::test::ModalLog())
        log += "modal " + vl::enc::ToUtf8(r.kind) + " " + std::to_string(r.templateId) + " " +
               std::to_string(r.result) + "\n";
    for (const auto& p : CPrompt::Shown())
        log += "prompt " + vl::enc::ToUtf8(std::wstring(p.message)) + "\n";
    return log;
}

class TargetsEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        fs::create_directories(vl::test::HostPath(kTargetsJob));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Targets\\Targets.ini"), "");
        {
            CCgPointDB points;
            ASSERT_EQ(points.DBCreate(L"\\VL Projects\\Targets\\Targets.dbf"), 1);
            points.DBClose();
        }
        const std::string scene = vl::test::DeviceRoot() + "/targets.scene";
        m_transcript = vl::test::DeviceRoot() + "/targets-transcript.txt";
        vl::test::WriteHostFile(scene, "station 0 0 0\ninstrument-height 1.5\norientation 0\n");
        std::string output;
        ASSERT_TRUE(m_sim.Start(scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        Exit();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    // Starts the program (English on the first start), opens the project
    // from the start page and connects the simulator.
    void Start(bool firstStart)
    {
        if (firstStart)
            AnswerNextModal(ModalScript().Run([](CWnd* w) {
                vl::ui::test::ProcessEvents();
                TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
            }));
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* page = dynamic_cast<CDlgStart*>(w);
            ASSERT_NE(page, nullptr);
            auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
            ASSERT_NE(grid, nullptr);
            CRect cell;
            ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
            vl::ui::test::Tap(grid, cell.CenterPoint(), true);
        }));
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
            TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
        }));
        m_app = std::make_unique<CVeltranoApp>();
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app->IsProjectOpen() == 1; }, 20000)) << TargetsLog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << TargetsLog();
        ASSERT_EQ(m_app->GetT2()->IsConnected(), 1) << TargetsLog();
        m_bar = m_app->GetMainFrame()->GetT2Bar();
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetButtonSet() == 2; }, 5000));
    }
    void Exit()
    {
        if (!m_app)
            return;
        m_app->ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app->ExitInstance();
        m_app.reset();
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
    }
    CTargetCollection* Targets() { return m_app->GetSettingsXML()->GetTargetCollection(); }

    SimulatorProcess m_sim;
    std::string m_transcript;
    std::unique_ptr<CVeltranoApp> m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_F(TargetsEndToEnd, ChosenTargetsReachTheInstrumentAndSurviveARestart)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    const std::size_t before = m_sim.Said("17008,17008");
    const std::size_t edmBefore = m_sim.Said("2020,2020");

    // The manager: the backsight page, then the target menu.
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CTargetManager*>(dlg), nullptr);
        TapAsPerson(dlg->GetDlgItem(CTargetManager::IDC_BACKSIGHT));
        EXPECT_EQ(static_cast<CTargetManager*>(dlg)->GetPage(), 0);
        TapAsPerson(dlg->GetDlgItem(CTargetManager::IDC_TARGET));
        CString name;
        dlg->GetDlgItemText(CTargetManager::IDC_TARGET, name);
        EXPECT_EQ(name, CString(kTargetsName));
        // The foresight page: the 360 prism from the target menu.
        TapAsPerson(dlg->GetDlgItem(CTargetManager::IDC_FORESIGHT));
        AnswerNextModal(ModalScript().Run([](CWnd* page) {
            vl::ui::test::ProcessEvents();
            auto* menu = dynamic_cast<CMenu1Dlg*>(page);
            ASSERT_NE(menu, nullptr);
            for (int e = 0; e < menu->GetItemCount(); ++e)
                if (menu->GetItemText(e) == L"Leica 360 Prism")
                    TapMenuEntry(menu, menu->GetItemAction(e));
        }));
        TapAsPerson(dlg->GetDlgItem(CTargetManager::IDC_TARGET));
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    // The target menu: its list button.
    AnswerNextModal(ModalScript().Run([](CWnd* page) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CMenu1Dlg*>(page), nullptr);
        TapAsPerson(page->GetDlgItem(IDOK));
    }));
    // The list: New, then Close.
    AnswerNextModal(ModalScript().Run([](CWnd* list) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CTargetListDlg*>(list), nullptr);
        TapAsPerson(list->GetDlgItem(CTargetListDlg::IDC_NEW));
        TapAsPerson(list->GetDlgItem(IDCANCEL));
    }));
    // The editor: the name and OK.
    AnswerNextModal(ModalScript().Run([](CWnd* editor) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CNewTargetDlg*>(editor), nullptr);
        TypeAsPerson(editor, CNewTargetDlg::IDC_NAME, kTargetsName);
        TapAsPerson(editor->GetDlgItem(IDOK));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_TARGET));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << TargetsLog();

    CTargetCollection* targets = Targets();
    ASSERT_EQ(targets->GetCount(), 54) << TargetsLog();
    EXPECT_EQ(targets->GetAt(53)->GetName(), CString(kTargetsName));
    EXPECT_EQ(targets->GetAt(53)->GetManufacturer(), 0);
    EXPECT_EQ(targets->GetBacksightIndex(), 53);
    const int foresight = targets->GetForesightIndex();
    EXPECT_EQ(targets->GetAt(foresight)->GetName(), CString(L"Leica 360 Prism"));
    EXPECT_EQ(m_app->GetT2()->GetProfile()->GetCurrentBacksightIndex(), 53);
    // The foresight target (the bar measures foresights) and the EDM mode
    // went to the instrument.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return m_sim.Said("17008,17008:3") > 0; }, 5000))
        << vl::test::ReadHostFile(m_transcript);
    EXPECT_GT(m_sim.Said("17008,17008"), before);
    // The frame heard of the new targets: the bar's target button shows the
    // 360 prism's picture.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return m_bar->GetButton(CT2DialogBar::IDC_TARGET)->GetIconId() == 3342; }, 5000));
    EXPECT_GT(m_sim.Said("2020,2020"), edmBefore) << vl::test::ReadHostFile(m_transcript);
    const std::string settings = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml"));
    EXPECT_NE(settings.find("<Target Name=\"Pole 7\" Manufacturer=\"0\">"), std::string::npos);
    EXPECT_NE(settings.find("<CurrentBacksightIndex>53</CurrentBacksightIndex>"), std::string::npos);

    // A restart shows the same targets.
    Exit();
    ASSERT_NO_FATAL_FAILURE(Start(false));
    targets = Targets();
    ASSERT_EQ(targets->GetCount(), 54);
    EXPECT_EQ(targets->GetAt(53)->GetName(), CString(kTargetsName));
    EXPECT_EQ(targets->GetBacksightIndex(), 53);
    EXPECT_EQ(targets->GetForesightIndex(), foresight);
}
