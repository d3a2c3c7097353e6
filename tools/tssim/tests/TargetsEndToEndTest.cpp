// The driver's target operations against the simulator over a
// pseudo-terminal: the requests they send (the simulator's transcript) and
// their results. EDM modes and the raw-file note, ATR and lock switching each
// other off, targets defined and selected, the Star-style state brackets,
// and the target search with its scripted failures.
#include "LoadStr.h"
#include "SimSetup.h"
#include "TargetCollection.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"
#include "../../../totalstation/tests/T2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::t2::test::RecordingT2Host;

namespace {

constexpr int kComNumberTargetsEndToEnd = 14;

class TargetHost : public RecordingT2Host {
public:
    int GetMeasuringTargetKind() override { return measuringKind; }
    void WriteRawComment(const CString& text) override { comments.push_back(text); }
    int AskYesNo(const CString&, const CString& text) override
    {
        questions.push_back(text);
        return 0;
    }
    int measuringKind = 1;
    std::vector<CString> comments;
    std::vector<CString> questions;
};

// A foresight target (entry 0) as the driver reads it from the collection:
// a target of an instrument family is one of its prism types (define), a
// family-0 target is defined by its values.
CTarget DriverTarget(const wchar_t* name, int builtIn, int define, double constant, double aperture, int type,
                     double height)
{
    CTarget target(name, type, vl::targets::kIconUser, define, constant, aperture, builtIn ? 1 : 0);
    target.SetHeight(height);
    return target;
}

class Targets : public LangbaseTest {
protected:
    void Connect(const char* family, std::uint32_t model)
    {
        // Entry 0 the foresight target, entry 1 the backsight target.
        targets.Add(DriverTarget(L"Standard prism", 1, 0, 0.0, 0.0, vl::targets::kTypePrism, 0.0));
        targets.Add(DriverTarget(L"Standard prism", 1, 0, 0.0, 0.0, vl::targets::kTypePrism, 0.0));
        driver.SetTargetCollection(&targets);
        const std::string link = vl::test::DeviceRoot() + "/targets-tty";
        sim = std::make_unique<tssim::Simulator>(tssim::MakeFamily(family));
        ASSERT_TRUE(sim->StartPty(link));
        ASSERT_TRUE(tssim::MapComPort(kComNumberTargetsEndToEnd, link));
        ASSERT_EQ(driver.LoadResourceData(m_library.get()), 1);
        ASSERT_EQ(driver.SelectModel(static_cast<int>(model), 1), 1);
        driver.GetProfile()->Description = L"Targets";
        driver.GetProfile()->Model = model;
        driver.GetProfile()->GetPortSetting(0)->Port = kComNumberTargetsEndToEnd;
        driver.GetProfile()->GetPortSetting(0)->Baud = driver.GetModelRecord().BaudRate;
        // The profile's targets become the current ones at connect.
        driver.GetProfile()->SetCurrentForesightIndex(0);
        driver.GetProfile()->SetCurrentBacksightIndex(1);
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        // The status thread's polls would mix into the transcripts.
        driver.SetStatusPaused(1);
        sim->GetTranscript().Clear();
    }
    void TearDown() override
    {
        driver.Disconnect(1);
        EXPECT_FALSE(driver.HasReceiveThread());
        if (sim)
            sim->Stop();
        LangbaseTest::TearDown();
    }
    // The requests sent, in order, with their line ends removed; the status
    // thread's lock and pole polls (a pass may be running when the test
    // pauses the thread) are left out.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> out;
        for (const auto& entry : sim->GetTranscript().Entries()) {
            if (entry.Direction != '>' || entry.Text.find("6021,6021") != std::string::npos ||
                entry.Text.find("5139,5139") != std::string::npos || entry.Text.find("2187,2187") != std::string::npos)
                continue;
            std::string text = entry.Text;
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
                text.pop_back();
            out.push_back(text);
        }
        return out;
    }
    // Requests holding `part`.
    std::vector<std::string> RequestsWith(const std::string& part)
    {
        std::vector<std::string> out;
        for (const std::string& r : Requests())
            if (r.find(part) != std::string::npos)
                out.push_back(r);
        return out;
    }
    static std::string Slot(const CommandSlot& slot)
    {
        return std::string(slot.Text, static_cast<std::size_t>(std::max(slot.Length, 0)));
    }
    int EdmIndexNamed(const wchar_t* name)
    {
        for (int i = 0; i < kEdmModeCount; ++i)
            if (CString(driver.GetModelRecord().EdmModes[i].LongName) == name)
                return i;
        return -1;
    }
    void SetForesight(const CTarget& target) { targets.ReplaceAt(&target, 0); }
    TargetHost host;
    CTargetCollection targets;
    std::unique_ptr<tssim::Simulator> sim;
    T2 driver;
};

} // namespace

// The EDM mode goes out when it changed (every time on a model that always
// sends), the target with it, and the raw file gets one note per change.
TEST_F(Targets, EdmModeSentOnChangeWithOneRawNotePerChange)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    ASSERT_NE(driver.GetModelRecord().EdmModeAlwaysSend, 1);
    driver.GetProfile()->EdmModeIndex = 0;
    EXPECT_EQ(driver.ApplyEdmMode(nullptr), 1);
    EXPECT_EQ(driver.ApplyEdmMode(nullptr), 1);
    EXPECT_EQ(RequestsWith("2020,2020").size(), 1u);
    EXPECT_EQ(RequestsWith("17008,17008:0").size(), 1u);   // the built-in standard prism
    driver.GetProfile()->EdmModeIndex = 2;
    EXPECT_EQ(driver.ApplyEdmMode(nullptr), 1);
    EXPECT_EQ(RequestsWith("2020,2020").size(), 2u);
    ASSERT_EQ(host.comments.size(), 2u);
    EXPECT_EQ(host.comments[0], CString(L"EDM Mode: ") + driver.GetModelRecord().EdmModes[0].LongName);
    EXPECT_EQ(host.comments[1], CString(L"EDM Mode: ") + driver.GetModelRecord().EdmModes[2].LongName);

    driver.GetModelRecord().EdmModeAlwaysSend = 1;
    EXPECT_EQ(driver.ApplyEdmMode(nullptr), 1);
    EXPECT_EQ(driver.ApplyEdmMode(nullptr), 1);
    EXPECT_EQ(RequestsWith("2020,2020").size(), 4u);
    EXPECT_EQ(RequestsWith("17008,17008").size(), 4u);
    EXPECT_EQ(host.comments.size(), 2u);   // the name did not change

    // Without an active target the target application fails, and so does
    // the EDM application.
    targets.RemoveAll();
    EXPECT_EQ(driver.ApplyEdmMode(nullptr), 0);
}

// ATR and lock switch each other off first.
TEST_F(Targets, AtrAndLockSwitchEachOtherOffFirst)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    driver.SetAtr(1, nullptr);
    EXPECT_EQ(driver.GetAtrOn(), 1);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"%R1Q,18007,18007:0", "%R1Q,18005,18005:1"}));
    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.SetLock(1, nullptr), 1);
    EXPECT_EQ(driver.GetAtrOn(), 0);
    EXPECT_EQ(driver.GetLockRequested(), 1);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"%R1Q,18005,18005:0", "%R1Q,18007,18007:1",
                                                     "%R1Q,9037,9037:0.07,0.07,0", "%R1Q,9013,9013:"}));
    // No prism in view: the fine pointing finds no target and the lock-in
    // is not tried.
    sim->UpdateState([](tssim::InstrumentState& s) { s.TargetPresent = false; });
    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.LockOn(nullptr), 0);
    EXPECT_TRUE(RequestsWith("9013").empty());
}

// Targets on a GeoCOM instrument: a user-defined prism is defined and
// selected by name, a name that could break the request is refused, type
// 13 sends nothing.
TEST_F(Targets, GeoComTargetsAndUnsafeNames)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    SetForesight(DriverTarget(L"Mini 360", 0, 7, -17.5, 0.0, vl::targets::kTypeTape, 1.8));
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 1);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"%R1Q,17032,17032:\"Mini 360\",-0.0175,2,\"Tessarine\"",
                                                     "%R1Q,17030,17030:9,\"Mini 360\""}));
    struct Case {
        const wchar_t* name;
        int prismType;
        int builtIn;
        int result;
        const char* sent;   // null: nothing
    };
    const Case cases[] = {
        {L"Bad\"Name", 7, 0, 0, nullptr},
        {L"Two\r\nLines", 7, 0, 0, nullptr},
        {L"Tab\tName", 7, 0, 0, nullptr},
        {L"Any", 13, 0, 1, nullptr},
        {L"Round", 3, 1, 1, "%R1Q,17008,17008:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.name));
        sim->GetTranscript().Clear();
        const std::size_t notices = host.Notices().size();
        SetForesight(DriverTarget(c.name, c.builtIn, c.prismType, 5.0, 0.0, vl::targets::kTypePrism, 1.5));
        EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), c.result);
        if (c.sent)
            EXPECT_EQ(Requests(), std::vector<std::string> {c.sent});
        else
            EXPECT_TRUE(Requests().empty());
        EXPECT_EQ(host.Notices().size(), notices + (c.result == 0 ? 1 : 0));
    }
    EXPECT_EQ(driver.GetCurrentTargetKind(), 1);
    EXPECT_EQ(driver.ApplyTarget(2, 0, nullptr), 1);
    EXPECT_EQ(driver.GetCurrentTargetKind(), 2);
}

// A Star-style instrument gets its target only when one of its values
// changed, between "*ST0" and the noted state; the model whose command
// comes from the configuration reply sends only the brackets and fails
// until that reply has been read.
TEST_F(Targets, StarTargetsAndStateBrackets)
{
    ASSERT_NO_FATAL_FAILURE(Connect("two-letter-motorised", 0x40001));
    SetForesight(DriverTarget(L"Prism", 1, 2, -30.0, 40.0, vl::targets::kTypePrism, 1.5));
    // A state command notes the digit the brackets close with.
    driver.SetInstrumentMeasureMode(0, nullptr);
    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 1);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"*ST0", "*/PG 2,-30.0,40.0", "*ST1"}));
    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 1);
    EXPECT_TRUE(Requests().empty());
    targets.GetAt(0)->SetPrismAperture(50.0);   // the aperture alone changed
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 1);
    EXPECT_EQ(RequestsWith("*/PG"), std::vector<std::string> {"*/PG 2,-30.0,50.0"});
}

TEST_F(Targets, StarTargetWithoutTheConfigurationReplyFails)
{
    ASSERT_NO_FATAL_FAILURE(Connect("two-letter-motorised", 0x40002));
    driver.GetModelRecord().PrismConstantCommand.Length = 0;
    driver.SetInstrumentMeasureMode(0, nullptr);
    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 0);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"*ST0", "*ST1"}));
    // A format that asks for anything but the one constant is not used.
    driver.GetModelRecord().PrismConstantCommand.Set("/B %s,%.0lf\r\n");
    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 0);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"*ST0", "*ST1"}));
    driver.GetModelRecord().PrismConstantCommand.Set("/B 1,2,3,%.0lf,4,0,0\r\n");
    EXPECT_EQ(driver.ApplyTarget(1, 1, nullptr), 1);
    EXPECT_EQ(RequestsWith("/B "), std::vector<std::string> {"/B 1,2,3,0,4,0,0"});
}

// Switching a Star-style robotic model to continuous measuring rewrites
// the closing state of its requests; back to single restores every one.
TEST_F(Targets, StarSlotsFollowTheMeasuringMode)
{
    ASSERT_NO_FATAL_FAILURE(Connect("two-letter-motorised", 0x40001));
    const InstrumentModelRecord before = driver.GetModelRecord();
    EXPECT_EQ(driver.SetInstrumentMeasureMode(1, nullptr), 0);
    EXPECT_EQ(Requests(), (std::vector<std::string> {"*ST0", "Xd", "*ST3"}));
    EXPECT_EQ(Slot(driver.GetModelRecord().LockOffCommand), "*ST0\r\n*TBSP\r\n*R\r\n*ST3\r\n");
    EXPECT_EQ(Slot(driver.GetModelRecord().StopCommand), "*R\r\n*ST3\r\n");
    EXPECT_EQ(driver.SetInstrumentMeasureMode(0, nullptr), 1);
    const InstrumentModelRecord& after = driver.GetModelRecord();
    InstrumentModelRecord copy = before;
    const auto a = T2::AllSlots(const_cast<InstrumentModelRecord&>(after));
    const auto b = T2::AllSlots(copy);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(Slot(*a[i]), Slot(*b[i])) << "slot " << i;
}

// The prism offset of the current shot and the target heights by kind.
TEST_F(Targets, PrismOffsetsAndTargetHeights)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    CProfileT2& profile = *driver.GetProfile();
    profile.PrismOffsetFS = 0.01;
    profile.PrismOffsetBS = 0.02;
    profile.PrismOffsetRF = 0.03;
    const int reflectorless = EdmIndexNamed(L"RL Standard");
    ASSERT_GE(reflectorless, 0);
    struct Case {
        int edm, targetKind, kind;
        double offset;
    };
    const Case cases[] = {
        {0, 1, 3, 0.01}, {0, 2, 3, 0.02}, {0, 5, 3, 0.0}, {reflectorless, 2, 3, 0.03},
        {reflectorless, 5, 3, 0.03}, {reflectorless, 1, 1, 0.01}, {0, 1, 2, 0.02}, {0, 1, 7, 0.0},
    };
    for (const Case& c : cases) {
        profile.EdmModeIndex = c.edm;
        driver.ApplyTarget(c.targetKind, 0, nullptr);
        EXPECT_DOUBLE_EQ(driver.GetPrismOffset(c.kind), c.offset) << c.edm << " " << c.targetKind << " " << c.kind;
    }
    host.mode = 3;   // the demo instrument
    EXPECT_DOUBLE_EQ(driver.GetPrismOffset(3), 0.0);
    host.mode = 2;

    driver.SetTargetHeight(1.7, 1);
    driver.SetTargetHeight(1.2, 2);
    driver.SetTargetHeight(0.4, 3);
    driver.SetTargetHeight(1.55, 4);
    EXPECT_DOUBLE_EQ(targets.GetAt(0)->GetHeight(), 1.7);
    EXPECT_DOUBLE_EQ(targets.GetAt(1)->GetHeight(), 1.2);
    EXPECT_DOUBLE_EQ(profile.TargetHeightTemp, 0.4);
    EXPECT_DOUBLE_EQ(driver.GetTargetHeight(1), 1.7);
    EXPECT_DOUBLE_EQ(driver.GetTargetHeight(2), 1.2);
    EXPECT_DOUBLE_EQ(driver.GetTargetHeight(3), 0.4);
    EXPECT_DOUBLE_EQ(driver.GetTargetHeight(4), 1.55);
    // With the tilt pole in its mode 1 the pole's height counts, not the
    // temporary one.
    driver.PoleState.PoleFeature = 1;
    driver.PoleState.PoleConnected = 1;
    driver.PoleState.PoleMode = 1;
    driver.PoleState.PoleHeight = 2.125;
    EXPECT_DOUBLE_EQ(driver.GetTargetHeight(3), 2.125);
    EXPECT_DOUBLE_EQ(driver.GetTargetHeight(4), 1.55);
}

// The target search: the power-search range, the tape mode, a value out of
// range, and a power search that fails once (scripted) and succeeds the
// second time; the failed one leaves the instrument turned by 10 degrees.
TEST_F(Targets, PowerSearchFailsOnceThenFinds)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    sim->UpdateState([](tssim::InstrumentState& s) { s.TargetPresent = false; });
    CProfileT2& profile = *driver.GetProfile();
    profile.EdmMax = 1000.0;
    profile.EdmMin = -5.0;
    profile.GetSearch()->Mode = 64;
    sim->AddFault({9051, tssim::FaultKind::Busy, 1, 0});
    const double hzBefore = sim->GetState().Hz;

    int cancelled = 1;
    CString error;
    EXPECT_EQ(driver.SearchTarget(0, nullptr, &cancelled, &error, 1), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(RequestsWith("9047,9047"), std::vector<std::string> {"%R1Q,9047,9047:0,400"});
    EXPECT_EQ(RequestsWith("9051,9051"), std::vector<std::string> {"%R1Q,9051,9051:1,1"});
    EXPECT_EQ(RequestsWith("c").size() >= 1, true);
    EXPECT_EQ(Requests().back().rfind("%R1Q,9027,9027:", 0), 0u);
    EXPECT_NEAR(sim->GetState().Hz - hzBefore, 10.0 * 0.017453292519943334, 1e-6);

    sim->GetTranscript().Clear();
    EXPECT_EQ(driver.SearchTarget(0, nullptr, &cancelled, &error, 2), 1);
    EXPECT_EQ(RequestsWith("9051,9051"), std::vector<std::string> {"%R1Q,9051,9051:-1,1"});
    // After a found prism the driver locks on.
    EXPECT_EQ(driver.GetLockRequested(), 1);
}

TEST_F(Targets, SearchesThatSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect("geocom", 0x10001));
    CProfileT2& profile = *driver.GetProfile();
    profile.GetSearch()->Mode = 32;
    const int tape = EdmIndexNamed(L"IR Tape");
    ASSERT_GE(tape, 0);
    profile.EdmModeIndex = tape;
    EXPECT_EQ(driver.SearchTarget(1, nullptr, nullptr, nullptr, 1), 1);
    EXPECT_TRUE(Requests().empty());

    profile.EdmModeIndex = 0;
    profile.GetSearch()->RangeHorz = 1e300;
    CString error;
    EXPECT_EQ(driver.SearchTarget(2, nullptr, nullptr, &error, 1), 0);
    EXPECT_EQ(error, CString(L"T15791"));
    EXPECT_FALSE(CString(CLoadStr(15791)).IsEmpty());
    // The refusal of a name the instrument cannot take (target, pole and
    // device names) has its text too.
    EXPECT_FALSE(CString(CLoadStr(64790)).IsEmpty());
    EXPECT_TRUE(RequestsWith("9029").empty());

    // A mode the model cannot search with asks to open the search settings.
    profile.GetSearch()->RangeHorz = 30.0;
    profile.GetSearch()->Mode = 2048;
    EXPECT_EQ(driver.SearchTarget(2, nullptr, nullptr, &error, 1), 0);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], CString(L"T35513"));
}
