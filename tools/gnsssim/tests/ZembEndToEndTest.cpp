// A ZEMB receiver as a reference station through the real program only
// (its start-up, frame and dialogs, driven by taps), beyond the receiver
// day that every family shares: set up on its internal radio from the
// instrument screen.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2ZEMB.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "ObservationToolbar.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ViewControlDlg.h"
#include "WaitDlg.h"
#include "ZembSim.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kZembCom = 10;

// The receiver as a reference station on its internal radio: chosen on the
// instrument screen with its profile (the known position, station 30, the
// radio on the receiver's port 2), connected, and the program sets the
// station up behind the wait window: the radio powered, the GSOF board's
// station record (radians and metres as big-endian doubles, the height
// raised by the antenna's phase-centre height) and the reference mode.
class ZembLinkDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(ZembLinkDayTest, ReferenceStationOnTheInternalRadio)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::ZembReceiver>(gnsssim::ZembReceiver::Board::Gsof);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM10";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kZembCom, link));
    const gnsssim::ReferenceStation station = ZembRadioStation();
    std::string error;
    ASSERT_TRUE(AddZembRadioStation(kZembCom, error)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"ZembBase");
    AnswerConnectReferenceProfile();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->IsConnected(), 1);
    // The reference mode packet ends the set-up.
    ASSERT_TRUE(receiver->WaitForCommand(8, std::chrono::seconds(30)));
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            for (const auto& c : receiver->Commands())
                if (c.Id == 8 && c.Payload == "\x11")
                    return true;
            return false;
        },
        30000));
    std::string ids, record;
    for (const auto& c : receiver->Commands()) {
        if (c.Id == 24 || c.Id == 25)
            ids += std::to_string(c.Id) + ":" + std::to_string(int(BYTE(c.Payload.empty() ? 0xFF : c.Payload[0]))) + " ";
        if (c.Id == 114)
            record = c.Payload;
    }
    EXPECT_NE(ids.find("24:0 25:1 "), std::string::npos) << "the radio powered: " << ids;
    ASSERT_EQ(record.size(), 35u);
    EXPECT_EQ(BYTE(record[0]), 1) << "RTCM 3";
    EXPECT_EQ(BYTE(record[1]), 30);
    EXPECT_EQ(record.substr(3, 8), "Base    ");
    const auto beDouble = [&record](std::size_t at) {
        unsigned long long bits = 0;
        for (std::size_t i = 0; i < 8; ++i)
            bits = (bits << 8) | BYTE(record[at + i]);
        double value = 0;
        std::memcpy(&value, &bits, 8);
        return value;
    };
    const double antenna = g2->GetConfig()->GetAntennaHeight(1);
    EXPECT_DOUBLE_EQ(beDouble(11), station.Latitude * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(beDouble(19), station.Longitude * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(beDouble(27), station.Height + antenna);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

}   // namespace
