// The frame of a receiver's own correction links driven through the real
// program at one screen layout (the test's parameter): the simulator and
// the program kept for the test, the correction link page opened from the
// GNSS task menu, and the end of the day (disconnect from the task menu,
// leave the program).
#pragma once

#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "G2.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "TestSupport.h"
#include "Menu1Dlg.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

class ReceiverLinksFixture : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    explicit ReceiverLinksFixture(const char* shotPrefix) : m_ShotPrefix(shotPrefix) {}
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    void TearDown() override
    {
        m_App.reset();
        m_Sim.reset();
        FreshProgramTest::TearDown();
    }
    // "<prefix>_<screen>_<w>x<h>.png"
    std::string Shot(const char* screen) const
    {
        return m_ShotPrefix + "_" + screen + "_" + std::to_string(GetParam().first) + "x" +
               std::to_string(GetParam().second) + ".png";
    }
    // The simulated receiver on a pseudo-terminal mapped to "COM<com>:",
    // at a position inside a new project's system.
    void StartReceiver(const std::shared_ptr<gnsssim::Peripheral>& receiver, int com)
    {
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        state.Latitude = 34.05;
        state.Longitude = -117.6;
        m_Sim = std::make_unique<gnsssim::Simulator>(state);
        m_Sim->SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(com);
        ASSERT_TRUE(m_Sim->StartPty(link));
        ASSERT_TRUE(gnsssim::MapComPort(com, link));
    }
    // The program started, its start-up answered as queued before, until
    // the receiver is connected and every queued window has closed.
    void StartProgram()
    {
        m_App = std::make_unique<CVeltranoApp>();
        ASSERT_TRUE(m_App->InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_App->IsProjectOpen() == 1; }, 20000));
        m_G2 = m_App->GetG2();
        ASSERT_NE(m_G2, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_G2->IsConnected() == 1; }, 30000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
        ASSERT_NE(m_App->GetMainFrame(), nullptr);
        m_Bar = m_App->GetMainFrame()->GetT2Bar();
        ASSERT_NE(m_Bar, nullptr);
    }
    // The correction link page from the task menu, answered by `page`; true
    // once every window of the steps has closed.
    bool OnLinkPage(vl::ui::test::ModalScript page, DWORD waitMs)
    {
        vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
        vl::ui::test::AnswerNextModal(std::move(page));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
        return vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
    }
    // A reference profile of the model whose station broadcasts through
    // the receiver's internal radio, the program started with it, until
    // the base's link is set up (false when it never is). The radio's port
    // is the profile's receiver port `linkPort` (the model's own numbering).
    bool StartBaseOnInternalRadio(const std::shared_ptr<gnsssim::Peripheral>& receiver, int com, unsigned model,
                                  const wchar_t* project, gnsssim::ReferenceStation& station, int linkPort = 1)
    {
        StartReceiver(receiver, com);
        station = ZembRadioStation();
        station.LinkPort = linkPort;   // the internal radio
        std::string error;
        EXPECT_TRUE(gnsssim::AddReferenceProfile(com, station, error, model, 9600)) << error;
        AnswerNewProject(project);
        AnswerConnectReferenceProfile();
        StartProgram();
        return m_G2 && vl::ui::test::PumpUntil(
                           [&] { return m_G2->GetDriver() && m_G2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000);
    }
    void DisconnectAndLeave()
    {
        ASSERT_TRUE(DisconnectByTaskMenu(m_Bar));
        EXPECT_EQ(m_G2->GetDriver(), nullptr);
        ASSERT_TRUE(LeaveProgram(m_App->GetMainFrame(), 20000)) << "the frame stayed open";
        m_App->ExitInstance();
    }

    std::string m_ShotPrefix;
    std::unique_ptr<gnsssim::Simulator> m_Sim;
    std::unique_ptr<CVeltranoApp> m_App;
    G2* m_G2 = nullptr;
    CT2DialogBar* m_Bar = nullptr;
};
