// The identity query of the styles that have one besides GeoCOM, against
// the simulator: the model's identity requests are sent and answered, and
// the instrument's serial number comes back among the identity texts.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"

#include "T2.h"
#include "T2FamilyWords.h"

#include <gtest/gtest.h>

namespace {

// Takes one driver through several instrument styles in turn, each against a fresh simulator on
// the same terminal link and COM port. Each round selects the model, connects, queries the
// identity and disconnects, so the link is free again for the next style.
constexpr int kComNumberIdentity = 16;

class IdentityEndToEnd : public LangbaseTest {
protected:
    void TearDown() override
    {
        driver.Disconnect(1);
        t2words::ResetForTest();
        LangbaseTest::TearDown();
    }
    T2 driver;
};

TEST_F(IdentityEndToEnd, EveryStyleWithAnIdentityQueryAnswersIt)
{
    const struct {
        const char* family;
        std::uint32_t model;
        const char* firstRequest;   // the first identity request sent
    } styles[] = {
        {"gsi", 0x00010002, "CONF/90"},
        {"ct", 0x00400001, "?BAT"},
        {"k", 0x00800001, "?K00a"},
        {"path-text", 0x10000004, "get/SN"},
    };
    const std::string link = vl::test::DeviceRoot() + "/identity-tty";
    ASSERT_TRUE(tssim::MapComPort(kComNumberIdentity, link));
    ASSERT_EQ(driver.LoadResourceData(m_library.get()), 1);
    // A failed ASSERT ends the whole test, so the remaining styles are not tried; TearDown still
    // disconnects the driver.
    for (const auto& style : styles) {
        SCOPED_TRACE(style.family);
        tssim::Simulator sim(tssim::MakeFamily(style.family));
        sim.UpdateState([](tssim::InstrumentState& s) { s.Serial = 4711; });
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_EQ(driver.SelectModel(static_cast<int>(style.model), 1), 1);
        // Port and baud rate are set after SelectModel in each round, because the rate is read
        // from the record of the model just selected.
        driver.GetProfile()->GetPortSetting(0)->Port = kComNumberIdentity;
        driver.GetProfile()->GetPortSetting(0)->Baud = driver.GetModelRecord().BaudRate;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        driver.SetStatusPaused(1);
        ASSERT_EQ(driver.CanQueryIdentity(), 1);
        CString texts[8];
        EXPECT_EQ(driver.QueryIdentity(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5], &texts[6],
                                       &texts[7]),
                  1);
        EXPECT_GE(sim.GetTranscript().Count('>', style.firstRequest), 1);
        // The test does not fix which of the eight texts holds the serial number. Find gives -1
        // when it is absent and 0 when the text starts with it, hence the >= 0.
        bool serial = false;
        for (const CString& text : texts)
            serial = serial || text.Find(L"4711") >= 0;
        EXPECT_TRUE(serial) << CStringA(texts[1]).GetString();
        driver.Disconnect(0);
        sim.Stop();
    }
}

} // namespace
