// The lights, levelling, set-angle, turn and joystick operations of models of
// the real model table against the simulator: the requests in its transcript
// and the instrument state they leave.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"
#include "../../../totalstation/tests/T2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;
using vl::t2::test::RecordingT2Host;

namespace {

constexpr int kComNumberTurningEndToEnd = 17;
constexpr double kRadPerDeg = 0.017453292519943295;

class TurningEndToEnd : public LangbaseTest {
protected:
    void Connect(const char* family, std::uint32_t model)
    {
        const std::string link = vl::test::DeviceRoot() + "/turning-tty";
        sim = std::make_unique<tssim::Simulator>(tssim::MakeFamily(family));
        ASSERT_TRUE(sim->StartPty(link));
        ASSERT_TRUE(tssim::MapComPort(kComNumberTurningEndToEnd, link));
        ASSERT_EQ(driver.LoadResourceData(m_library.get()), 1);
        ASSERT_EQ(driver.SelectModel(static_cast<int>(model), 1), 1);
        driver.GetProfile()->Description = L"Turning";
        driver.GetProfile()->GetPortSetting(0)->Port = kComNumberTurningEndToEnd;
        driver.GetProfile()->GetPortSetting(0)->Baud = driver.GetModelRecord().BaudRate;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        // The status thread stays out of the transcripts below.
        driver.SetStatusPaused(1);
    }
    void TearDown() override
    {
        driver.Disconnect(1);
        EXPECT_FALSE(driver.HasReceiveThread());
        EXPECT_FALSE(driver.HasStatusThread());
        if (sim)
            sim->Stop();
        LangbaseTest::TearDown();
    }
    int Requests(const std::string& part) { return sim->GetTranscript().Count('>', part); }
    RecordingT2Host host;
    std::unique_ptr<tssim::Simulator> sim;
    T2 driver;
};

} // namespace

TEST_F(TurningEndToEnd, GeoComAnglesTurnAndJoystick)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    EXPECT_EQ(driver.SetHzAngle(-10.0, nullptr), 1);
    EXPECT_NEAR(sim->GetState().Hz, 350.0 * kRadPerDeg, 1e-6);
    EXPECT_EQ(driver.SetHzAngle(360.0, nullptr), 1);
    EXPECT_NEAR(sim->GetState().Hz, 0.0, 1e-9);
    // Two set-angle requests, each sent once.
    EXPECT_EQ(Requests("%R1Q,2113,"), 2);

    int error = -1;
    EXPECT_EQ(driver.TurnTo(-90.0, 85.0, 0, nullptr, &error), 1);
    EXPECT_EQ(error, -1);
    EXPECT_NEAR(sim->GetState().Hz, 270.0 * kRadPerDeg, 1e-6);
    EXPECT_NEAR(sim->GetState().V, 85.0 * kRadPerDeg, 1e-6);
    // A refused turn reports the instrument's answer and records it.
    sim->AddFault({9027, tssim::FaultKind::Busy, 1, 0});
    EXPECT_EQ(driver.TurnTo(10.0, 90.0, 0, nullptr, &error), 0);
    EXPECT_NE(error, -1);
    EXPECT_EQ(driver.GetLastError(), error);

    EXPECT_EQ(driver.Jog(0x27, 4), 1);
    EXPECT_EQ(Requests("%R1Q,6004,6004:-0.500000,0.000000"), 1);
    EXPECT_EQ(driver.Jog(0x27, 0), 1);
    EXPECT_EQ(Requests("%R1Q,6002,6002:0"), 1);
    EXPECT_EQ(Requests("%R1Q,6001,6001:2"), 1);
    EXPECT_EQ(Requests("%R1Q,6004,"), 1);
}

TEST_F(TurningEndToEnd, GeoComLightsAndLevelling)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    driver.SetLaserPointer(1, nullptr);
    EXPECT_EQ(sim->GetState().LaserPointer, 1);
    EXPECT_EQ(driver.IsLaserPointerOn(), 1);
    driver.SetEglLevel(2);
    driver.SetGuideLight(1, nullptr);
    EXPECT_EQ(sim->GetState().GuideLight, 2);
    driver.SetGuideLight(0, nullptr);
    EXPECT_EQ(sim->GetState().GuideLight, 0);
    driver.SetCompensator(0, nullptr);
    EXPECT_EQ(sim->GetState().Compensator, 0);
    EXPECT_EQ(driver.IsCompensatorOn(), 0);

    sim->UpdateState([](tssim::InstrumentState& s) { s.LaserPlummet = 20; });
    EXPECT_EQ(driver.GetLaserPlummetIntensity(), 20);
    EXPECT_EQ(driver.SetLaserPlummetIntensity(75), 1);
    EXPECT_EQ(sim->GetState().LaserPlummet, 75);
    EXPECT_EQ(driver.SetLaserPlummetIntensity(101), 0);
    EXPECT_EQ(Requests("%R1Q,5040,"), 1);
    EXPECT_EQ(driver.GetLaserPlummetIntensity(), 75);

    // One reading outside level mode: the tilts the instrument reports.
    sim->UpdateState([](tssim::InstrumentState& s) {
        s.CrossTilt = 0.0001;
        s.LengthTilt = -0.0002;
    });
    driver.ReadLevelOnce(nullptr);
    EXPECT_NEAR(driver.GetStatus().CrossTilt, 0.0001 / kRadPerDeg, 1e-9);
    EXPECT_NEAR(driver.GetStatus().LengthTilt, -0.0002 / kRadPerDeg, 1e-9);
    EXPECT_EQ(driver.IsLevelModeActive(), 0);
}

// The CT-framed protocol's set-angle request carries its check character.
TEST_F(TurningEndToEnd, CtFramedSetAngle)
{
    ASSERT_NO_FATAL_FAILURE(Connect("ct", 0x400001));
    EXPECT_EQ(driver.SetHzAngle(123.5, nullptr), 1);
    EXPECT_EQ(Requests("\x01" "CT\x02!HAN1233000\x03M\x04"), 1);
}
