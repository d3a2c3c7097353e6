// The GSI Online and code-reply models of the model table against the
// simulator's families over a pseudo-terminal: connect, the identity
// request, the model's measurement command read by the family's reader, a
// refused request, and a clean disconnect.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"
#include "../../../totalstation/tests/T2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::t2::test::RecordingT2Host;

namespace {

constexpr int kComNumberFamily = 13;

class FamilyEndToEnd : public LangbaseTest {
protected:
    void Connect(const char* family, std::uint32_t model)
    {
        const std::string link = vl::test::DeviceRoot() + "/family-tty";
        sim = std::make_unique<tssim::Simulator>(tssim::MakeFamily(family));
        ASSERT_TRUE(sim->StartPty(link));
        ASSERT_TRUE(tssim::MapComPort(kComNumberFamily, link));
        ASSERT_EQ(driver.LoadResourceData(m_library.get()), 1);
        ASSERT_EQ(driver.SelectModel(static_cast<int>(model), 1), 1);
        driver.GetProfile()->Description = L"Family";
        driver.GetProfile()->GetPortSetting(0)->Port = kComNumberFamily;
        driver.GetProfile()->GetPortSetting(0)->Baud = driver.GetModelRecord().BaudRate;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    }
    void TearDown() override
    {
        driver.Disconnect(1);
        EXPECT_FALSE(driver.HasReceiveThread());
        if (sim)
            sim->Stop();
        LangbaseTest::TearDown();
    }
    int Send(const std::string& command)
    {
        return driver.SendCommand(command.data(), static_cast<int>(command.size()),
                                  driver.GetModelRecord().CommandSeparator, 0, nullptr, CString(), nullptr, 1, nullptr);
    }
    RecordingT2Host host;
    std::unique_ptr<tssim::Simulator> sim;
    T2 driver;
};

} // namespace

TEST_F(FamilyEndToEnd, GsiOnline)
{
    ASSERT_NO_FATAL_FAILURE(Connect("gsi", 0x00010002));
    sim->UpdateState([](tssim::InstrumentState& s) {
        s.Hz = 45.0 / 57.295779513082195;
        s.V = 90.0 / 57.295779513082195;
        s.SlopeDistance = 25.123;
    });
    EXPECT_EQ(Send("GET/I/WI13\r\n"), 1);
    EXPECT_EQ(driver.GetStatus().InstrumentName, CString(L"Name: TS16u100"));
    EXPECT_EQ(Send("GET/M/WI21\r\nGET/M/WI22\r\n"), 1);
    EXPECT_NEAR(driver.GetStatus().ReadingHz, 45.0, 1e-6);
    const CommandSlot& distance = driver.GetModelRecord().DistanceCommand;
    ASSERT_GT(distance.Length, 0);
    EXPECT_EQ(Send(std::string(distance.Text, static_cast<std::size_t>(distance.Length))), 1);
    EXPECT_NEAR(driver.GetStatus().ReadingSlope, 25.123, 1e-9);
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 0);
    // A refused probe is an answer with the instrument's number.
    EXPECT_EQ(Send("GET/I/WI99\r\n"), 1);
    EXPECT_EQ(driver.GetStatus().ReplyCode.load(), 127);
    EXPECT_GE(sim->GetTranscript().Count('>', "GET/M/WI31"), 1);
}

TEST_F(FamilyEndToEnd, CodeReplies)
{
    ASSERT_NO_FATAL_FAILURE(Connect("code", 0x00020002));
    sim->UpdateState([](tssim::InstrumentState& s) { s.SlopeDistance = 12.5; });
    const CommandSlot& distance = driver.GetModelRecord().DistanceCommand;
    ASSERT_GT(distance.Length, 0);
    EXPECT_EQ(Send(std::string(distance.Text, static_cast<std::size_t>(distance.Length))), 1);
    EXPECT_NEAR(driver.GetStatus().ReadingSlope, 12.5, 1e-9);
    EXPECT_EQ(Send("Z10091\x03"), 1);
    // A wrong block check is refused ("021"), which this reader does not
    // take as an answer: the command ends by time-out.
    EXPECT_EQ(Send("Z10092\x03"), 0);
    EXPECT_GE(sim->GetTranscript().Count('<', "021"), 1);
}
