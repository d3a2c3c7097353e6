// The drawing bar with a handheld laser rangefinder connected through the
// application's connect flow to the simulator on a COM port: each trigger
// press sends the azimuth and the horizontal distance; the driver's receive
// thread posts "T2_Message" for each, the bar takes the azimuth as its
// direction and stores one point at the distance from the current point.
#include "SimSetup.h"
#include "TextFamilies.h"
#include "TsSim.h"

#include "../../../app/tests/PointsFrameFixture.h"

#include "CgPoint.h"
#include "DictionaryTestSupport.h"
#include "DrawToolbar.h"
#include "Prompt.h"
#include "T2.h"
#include "T2FamilyWords.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kComNumberDrawLaser = 18;
constexpr int kTypeLaserMeter = 256;
constexpr std::uint32_t kRangefinderModel = 0x01000004;

class DrawLaserEndToEnd : public PointsFrameTest {
protected:
    void SetUp() override
    {
        PointsFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        // The program folder holds the dictionaries, as an installed
        // program's does: the project's system is checked against them.
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano", true);
        t2words::ResetForTest();
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        m_app.SetInstrumentType(2);
        m_app.m_AutoReconnect = 1;
        m_link = vl::test::DeviceRoot() + "/simulator-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumberDrawLaser, m_link));
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        t2words::ResetForTest();
        PointsFrameTest::TearDown();
    }

    T2* m_t2 = nullptr;
    std::string m_link;
};

TEST_F(DrawLaserEndToEnd, EachTriggerPressStoresOnePointAlongTheMeasuredAzimuth)
{
    MakeFrame(480, 640, {{L"S", L""}});
    if (HasFatalFailure())
        return;
    tssim::Simulator sim(tssim::MakeFamily("rangefinder"));
    sim.UpdateState([](tssim::InstrumentState& s) {
        s.SlopeDistance = 12.5;
        s.V = 3.14159265358979323846 / 2.0;   // level: the horizontal distance is the slope distance
        s.Hz = 30.0 * 3.14159265358979323846 / 180.0;
    });
    ASSERT_TRUE(sim.StartPty(m_link));
    ASSERT_EQ(m_t2->SelectModel(static_cast<int>(kRangefinderModel), 1), 1);
    // Rangefinders are the laser layout mode's instrument.
    ASSERT_EQ(m_t2->GetLaserProfile()->Model, kRangefinderModel);
    m_app.SetInstrumentType(kTypeLaserMeter);
    PortSettings* port = m_t2->GetLaserProfile()->GetPortSetting(0);
    port->Port = kComNumberDrawLaser;
    port->Baud = m_t2->GetModelRecord().BaudRate;
    m_app.ConnectInstrument(nullptr, nullptr);
    for (const auto& shown : CPrompt::Shown())
        ADD_FAILURE() << "connect showed: " << std::string(CStringA(shown.message));
    ASSERT_EQ(m_t2->IsConnected(), 1);

    m_frame->ShowDrawToolbar(1, m_app.GetPnts()->LookupPoint(L"S"));
    auto* bar = dynamic_cast<CDrawToolbar*>(m_frame->GetCreatedBarByTemplate(CDrawToolbar::IDD));
    ASSERT_NE(bar, nullptr);
    bar->SetDrawMode(2);
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(m_t2->GetLaserReadingWindow(), bar->GetSafeHwnd()) << "the bar waits for the meter's readings";

    const std::size_t before = Points()->GetCount();
    sim.SendBySelf(tssim::RangefinderFamily::Sentence(sim.GetState()));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return Points()->GetCount() == before + 1; }, 10000));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Points()->GetCount(), before + 1);
    CgPoint* end = m_app.GetPnts()->LookupPoint(bar->GetPointA());
    ASSERT_NE(end, nullptr);
    ASSERT_NE(bar->GetPointA(), CString(L"S"));
    EXPECT_NEAR(bar->GetDirection(), 30.0, 1e-9);
    EXPECT_NEAR(end->getEasting(), kEast + 12.5 * 0.5, 1e-6);
    EXPECT_NEAR(end->getNorthing(), kNorth + 12.5 * std::sqrt(3.0) / 2.0, 1e-6);
    EXPECT_EQ(RawRecords("OB").size(), 1u);

    // Closing the bar hands the meter back: a later press stores nothing.
    m_frame->ShowDrawToolbar(0);
    EXPECT_EQ(m_t2->GetLaserReadingWindow(), nullptr);
    sim.UpdateState([](tssim::InstrumentState& s) { s.SlopeDistance = 20.0; });
    sim.SendBySelf(tssim::RangefinderFamily::Sentence(sim.GetState()));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return std::fabs(m_t2->LaserDistance.load() - 20.0) < 0.01; }));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Points()->GetCount(), before + 1);
    m_t2->Disconnect(0);
    sim.Stop();
}

} // namespace
