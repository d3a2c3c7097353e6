// The instrument height, the optional features and the tilt pole against the
// simulated GeoCOM instrument over a pseudo-terminal: the requests on the
// link (the simulator's transcript) and what the driver makes of the answers.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../totalstation/tests/T2TestSupport.h"

#include "LinkClock.h"
#include "TestSupport.h"
#include "T2.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;

namespace {

constexpr int kComNumberTiltPole = 14;

// The driver's pauses (a wait on one handle) pass at once; reply waits (the
// response and abort events) take real time.
class PauselessClock : public vl::links::LinkClock {
public:
    DWORD Now() override { return vl::links::RealClock()->Now(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) override
    {
        if (count == 1)
            return WaitForMultipleObjects(count, handles, FALSE, 0);
        return vl::links::RealClock()->Wait(handles, count, milliseconds);
    }
    void ToRealTime(DWORD milliseconds, timespec* out) override
    {
        vl::links::RealClock()->ToRealTime(milliseconds, out);
    }
};

class QuestionHost : public RecordingT2Host {
public:
    int AskYesNo(const CString& title, const CString& text) override
    {
        questions.push_back(title + L"|" + text);
        return answer;
    }
    int answer = 0;
    std::vector<CString> questions;
};

// A GeoCOM record without a status thread (no lock poll, not robotic), so
// that the link carries only what a test asks for.
InstrumentModelRecord QuietRecord(std::uint32_t id)
{
    InstrumentModelRecord r = GeoComRecord(id);
    r.LockStatusCommand.Clear();
    r.IsRobotic = 0;
    r.InstrumentHeightCommand.Set("%R1Q,30451,30451:\r\n");
    r.InstrumentHeightQueryCommand.Set("%R1Q,5140,5140:33\r\n");
    return r;
}

class TiltPole : public ::testing::Test {
protected:
    void Connect(std::uint32_t model)
    {
        const std::string link = vl::test::DeviceRoot() + "/pole-tty";
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(tssim::MapComPort(kComNumberTiltPole, link));
        PrepareDriver(driver, QuietRecord(model), kComNumberTiltPole);
        driver.SetClock(&clock);
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        ASSERT_FALSE(driver.HasStatusThread());
        sim.GetTranscript().Clear();
    }
    void TearDown() override
    {
        driver.Disconnect(1);
        sim.Stop();
    }
    // The requests sent since the connection, in order.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        for (const auto& e : sim.GetTranscript().Entries())
            if (e.Direction == '>')
                out.push_back(e.Text);
        return out;
    }
    int CountSent(const std::string& part) { return sim.GetTranscript().Count('>', part); }
    void WithPole(int mode)
    {
        sim.UpdateState([&](tssim::InstrumentState& s) {
            s.Features[46] = 1;
            s.PoleConnected = true;
            s.PoleMode = mode;
        });
    }

    QuestionHost host;
    PauselessClock clock;
    tssim::Simulator sim{tssim::MakeFamily("geocom")};
    T2 driver;
};

TEST_F(TiltPole, KestrinGeoComModelNeverAsksForAPole)
{
    Connect(0x10000002);
    WithPole(1);
    int mode = -1;
    EXPECT_EQ(driver.QueryAutoPoleFeature(), 0);
    EXPECT_EQ(driver.IsAutoPoleActive(1), 0);
    EXPECT_EQ(driver.GetPoleMode(&mode), 0);
    EXPECT_EQ(mode, 3);
    driver.PoleState.PoleType = 3;
    EXPECT_EQ(driver.CheckPoleMode(), 1);
    EXPECT_EQ(driver.PoleState.PoleFeature.load(), 2);
    EXPECT_EQ(CountSent("5139"), 0);
    EXPECT_EQ(CountSent("2184"), 0);
    EXPECT_EQ(CountSent("2187"), 0);
}

TEST_F(TiltPole, FeatureAndConnectionAreAskedOnceAndTheModeIsKept)
{
    Connect(0x10001);
    WithPole(2);
    EXPECT_EQ(driver.QueryAutoPoleFeature(), 1);
    EXPECT_EQ(driver.QueryAutoPoleFeature(), 1);
    // The mode is not known until it is read.
    EXPECT_EQ(driver.IsAutoPoleActive(2), 0);
    int mode = -1;
    EXPECT_EQ(driver.GetPoleMode(&mode), 1);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(driver.IsAutoPoleActive(2), 1);
    EXPECT_EQ(driver.IsAutoPoleActive(1), 0);
    EXPECT_EQ(Sent(), (std::vector<std::string> {"%R1Q,5139,5139:46", "%R1Q,5245,5245:", "%R1Q,2184,2184:"}));
    // A forced query asks again and sees the pole gone.
    sim.UpdateState([](tssim::InstrumentState& s) { s.PoleConnected = false; });
    EXPECT_EQ(driver.QueryAutoPoleConnected(1), 0);
    EXPECT_EQ(driver.PoleState.PoleConnected.load(), 2);
    EXPECT_EQ(driver.IsAutoPoleActive(2), 0);
    EXPECT_EQ(CountSent("%R1Q,5245,5245:"), 2);
}

TEST_F(TiltPole, ModeIsSetAndTheCheckSendsTheTiltRequestOnlyForPolesOfType3And4)
{
    Connect(0x10080);
    WithPole(0);
    ASSERT_EQ(driver.SetPoleMode(1), 1);
    EXPECT_EQ(sim.GetState().PoleMode, 1);
    int mode = -1;
    EXPECT_EQ(driver.GetPoleMode(&mode), 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(CountSent("2184"), 0);   // kept from the set
    struct Row {
        int type;
        int mode;
        int tiltRequests;
    };
    for (const Row& row : {Row {1, 1, 0}, Row {3, 1, 1}, Row {4, 2, 1}, Row {4, 0, 0}}) {
        SCOPED_TRACE(row.type * 10 + row.mode);
        driver.PoleState.PoleType = row.type;
        driver.PoleState.PoleMode = row.mode;
        sim.GetTranscript().Clear();
        EXPECT_EQ(driver.CheckPoleMode(), 1);
        EXPECT_EQ(CountSent("%R1Q,2187,2187:0,1"), row.tiltRequests);
    }
}

TEST_F(TiltPole, ModeResetIsAskedOnlyWhileThePoleIsInATiltMode)
{
    Connect(0x10001);
    WithPole(1);
    int mode = -1;
    ASSERT_EQ(driver.GetPoleMode(&mode), 1);
    host.answer = 0;
    EXPECT_EQ(driver.ConfirmPoleModeReset(), 0);
    EXPECT_EQ(CountSent("2183"), 0);
    host.answer = 1;
    EXPECT_EQ(driver.ConfirmPoleModeReset(), 1);
    EXPECT_EQ(CountSent("%R1Q,2183,2183:0"), 1);
    EXPECT_EQ(sim.GetState().PoleMode, 0);
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0], CString(L"T16927|T16929"));
    // Mode 0 now: nothing to ask.
    EXPECT_EQ(driver.ConfirmPoleModeReset(), 1);
    EXPECT_EQ(host.questions.size(), 2u);
}

TEST_F(TiltPole, TargetIdentificationOnFrom1To16AndOffOtherwise)
{
    Connect(0x10001);
    struct Row {
        int id;
        int result;
        std::vector<std::string> sent;
        int on;
        int readBack;
    };
    const Row rows[] = {
        {5, 1, {"%R1Q,9129,9129:1", "%R1Q,9127,9127:5"}, 1, 5},
        {16, 1, {"%R1Q,9129,9129:1", "%R1Q,9127,9127:16"}, 1, 16},
        {17, 0, {"%R1Q,9129,9129:0"}, 0, 0},
        {0, 0, {"%R1Q,9129,9129:0"}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        sim.GetTranscript().Clear();
        EXPECT_EQ(driver.SetPoleTargetId(row.id), row.result);
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(sim.GetState().PoleTargetIdOn, row.on);
        int id = -1;
        EXPECT_EQ(driver.GetPoleTargetId(&id), row.on);
        EXPECT_EQ(id, row.readBack);
        EXPECT_EQ(CountSent("%R1Q,9128,9128:"), row.on);
    }
}

TEST_F(TiltPole, PoleNameIsTheNameWithItsAddress)
{
    Connect(0x10001);
    CString name;
    EXPECT_EQ(driver.GetPoleName(&name), 0);   // no pole connected
    EXPECT_TRUE(name.IsEmpty());
    WithPole(0);
    EXPECT_EQ(driver.GetPoleName(&name), 1);
    EXPECT_EQ(name, CString(L"RH18LE (00:11:22:33:44:55)"));
}

TEST_F(TiltPole, DeviceListStopsAtTheFirstUnansweredEntry)
{
    Connect(0x10001);
    sim.UpdateState([](tssim::InstrumentState& s) {
        s.PoleDevices = {{"RH18LE 1", "0A:01"}, {"RH18LE 2", "0A:02"}, {"RH18LE 3", "0A:03"}};
    });
    int count = -1;
    std::vector<CString> names, addresses;
    ASSERT_EQ(driver.ListPoleDevices(23, L"RH18LE", &count, &names, &addresses), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names, (std::vector<CString> {L"RH18LE 1", L"RH18LE 2", L"RH18LE 3"}));
    EXPECT_EQ(addresses, (std::vector<CString> {L"0A:01", L"0A:02", L"0A:03"}));
    EXPECT_EQ(Sent(), (std::vector<std::string> {"%R1Q,5065,5065:23,1", "%R1Q,5120,5120:23,\"RH18LE\"",
                                                 "%R1Q,5246,5246:23", "%R1Q,5247,5247:0", "%R1Q,5247,5247:1",
                                                 "%R1Q,5247,5247:2"}));

    // The third entry does not answer.
    sim.AddFault({5247, tssim::FaultKind::Silence, 1, 2});
    EXPECT_EQ(driver.ListPoleDevices(23, L"RH18LE", &count, &names, &addresses), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, (std::vector<CString> {L"RH18LE 1", L"RH18LE 2"}));
    EXPECT_EQ(addresses.size(), 2u);

    // A count beyond any radio search is not asked for entry by entry.
    sim.UpdateState([](tssim::InstrumentState& s) { s.PoleDeviceCount = 2000000000; });
    sim.GetTranscript().Clear();
    EXPECT_EQ(driver.ListPoleDevices(23, L"RH18LE", &count, &names, &addresses), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CountSent("5247"), 0);
}

TEST_F(TiltPole, PairingSendsTheFourRequestsAndUnpairingOne)
{
    Connect(0x10001);
    ASSERT_EQ(driver.PairPole(23, L"RH18LE", 3, L"Pole 7", L"0A:07"), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string> {"%R1Q,5065,5065:23,1", "%R1Q,5120,5120:23,\"RH18LE\"",
                                                 "%R1Q,5248,5248:23,\"Pole 7\",\"0A:07\"",
                                                 "%R1Q,5126,5126:4,23,1,3"}));
    sim.GetTranscript().Clear();
    EXPECT_EQ(driver.UnpairPole(23, 3), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string> {"%R1Q,5126,5126:4,23,0,3"}));
}

TEST_F(TiltPole, NamesWithAQuoteOrAControlCharacterAreRefusedWithAMessage)
{
    Connect(0x10001);
    const wchar_t* bad[] = {L"RH\"18", L"RH18\r\n%R1Q,1004,1004:1", L"RH\t18", L"RH\x7F"};
    for (const wchar_t* name : bad) {
        SCOPED_TRACE(CString(name).ToUtf8());
        const std::size_t notices = host.Notices().size();
        int count = -1;
        std::vector<CString> names, addresses;
        EXPECT_EQ(driver.ListPoleDevices(23, name, &count, &names, &addresses), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(driver.PairPole(23, L"RH18LE", 3, name, L"0A:07"), 0);
        EXPECT_EQ(driver.PairPole(23, L"RH18LE", 3, L"Pole 7", name), 0);
        EXPECT_EQ(driver.PairPole(23, name, 3, L"Pole 7", L"0A:07"), 0);
        EXPECT_EQ(host.Notices().size(), notices + 4);
        EXPECT_EQ(host.Notices().back(), CString(L"T64790"));
        EXPECT_EQ(driver.GetLastError(), T2_ERR_GENERAL);
    }
    EXPECT_TRUE(Sent().empty());
    // Anything else goes as it is.
    EXPECT_EQ(driver.PairPole(23, L"RH18LE", 3, L"Pole 7 / Ostmark (ä)", L"0A:07"), 1);
    EXPECT_EQ(CountSent("%R1Q,5248,5248:23,\"Pole 7 / Ostmark (\xC3\xA4)\",\"0A:07\""), 1);
}

TEST_F(TiltPole, FeaturesFollowTheFirstAnswerOrTheirOwn)
{
    Connect(0x10080);
    struct Row {
        std::map<int, int> offered;
        int a, b, c;
        int requests;
    };
    const Row rows[] = {
        {{{23, 1}}, 1, 1, 1, 4},
        {{{25, 1}, {35, 1}}, 1, 0, 1, 4},
        {{}, 0, 0, 0, 4},
    };
    for (const Row& row : rows) {
        sim.UpdateState([&](tssim::InstrumentState& s) { s.Features = row.offered; });
        sim.GetTranscript().Clear();
        int a = -1, b = -1, c = -1;
        ASSERT_EQ(driver.QueryFeatures(&a, &b, &c, nullptr), 1);
        EXPECT_EQ(a, row.a);
        EXPECT_EQ(b, row.b);
        EXPECT_EQ(c, row.c);
        EXPECT_EQ(CountSent("%R1Q,5139,5139:"), row.requests);
    }
    int a = 0;
    EXPECT_EQ(driver.QueryFeatures(&a, nullptr, &a, nullptr), 0);
}

TEST_F(TiltPole, InstrumentHeightWhenTheInstrumentMeasuresIt)
{
    Connect(0x10001);
    double height = 0;
    ASSERT_EQ(driver.SupportsInstrumentHeightMeasurement(), 1);
    ASSERT_EQ(driver.MeasureInstrumentHeight(&height), 1);
    EXPECT_NEAR(height, 1.552 / 0.3048, 1e-9);   // the test project is in feet
    EXPECT_EQ(Sent(), (std::vector<std::string> {"%R1Q,5140,5140:33", "%R1Q,30451,30451:"}));

    sim.UpdateState([](tssim::InstrumentState& s) { s.MeasuresHeight = 0; });
    sim.GetTranscript().Clear();
    EXPECT_EQ(driver.SupportsInstrumentHeightMeasurement(), 0);
    EXPECT_EQ(driver.MeasureInstrumentHeight(&height), 0);
    EXPECT_EQ(Sent(), (std::vector<std::string> {"%R1Q,5140,5140:33"}));
}

} // namespace
