// GSI Online and GSI-8 replies: the capability cuts after refused probes,
// the process-wide failed-distance word, GSI-8 and GSI-16 words in every
// unit code, and frames too short for their words.
#include "T2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::t2::test::RecordingT2Host;

namespace {

// Fills in the commands that the tests expect a refused probe to clear, so that a Length of 0
// afterwards can only come from a cut.
InstrumentModelRecord GsiOnlineRecord(std::uint32_t id = 0x00010002)
{
    InstrumentModelRecord r;
    r.ModelId = id;
    r.FrameMode = 2;
    r.CommandSeparator = '\n';
    r.ReplyTerminators[0] = '\r';
    r.ReplyTimeout = 4;
    r.DistanceCommand.Set("SET/160/0\r\nGET/M/WI31\r\n");
    r.LaserPointerOffCommand.Set("SET/36/0\r\n");
    r.LaserPointerOnCommand.Set("SET/36/1\r\n");
    r.GuideLightCommand0.Set("SET/80/0\r\nSET/35/0\r\n");
    r.GuideLightCommand1.Set("SET/80/1\r\nSET/81/0\r\nSET/35/1\r\n");
    r.AtrOffCommand.Set("SET/158/0\r\n");
    r.AtrOnCommand.Set("SET/158/1\r\n");
    // A Length of -1 differs from 0: the tests read 0 as cut away, while -1 must survive until the
    // cut.
    r.SearchCommand.Length = -1;
    r.TurnCommand.Length = -1;
    r.LevelReadCommand.Set("GET/I/WI61\r\nGET/I/WI62\r\n");
    for (int i = 0; i <= 4; ++i)
        r.EdmModes[i].Command.Set("SET/161/0\r\n");
    r.IsRobotic = 1;
    return r;
}

// Works without a link: Answer notes a request as the last one sent and passes the reply straight
// to Dispatch. The Online record is selected at the start; the GSI-8 test switches to the third
// record.
class GsiReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstrumentModelRecord gsi8;
        gsi8.ModelId = 0x00010004;
        gsi8.ReplyTimeout = 1;
        gsi8.DistanceCommand.Set("u\r\n");
        driver.SetModelTable({GsiOnlineRecord(), GsiOnlineRecord(0x80080004), gsi8});
        driver.SelectModel(0x00010002, 0);
        // The word is static and outlives the driver, so it is cleared before and after each test.
        // Otherwise a refused SET/160 in one test would give status 2 in the next.
        T2::DistanceFailed = 0;
    }
    void TearDown() override { T2::DistanceFailed = 0; }
    // Returns 1 when the reply was taken as an answer to the request, which includes error
    // replies; the error itself is in ReplyStatus. The reply is passed by value so that Dispatch
    // gets a writable buffer of its own.
    int Answer(const std::string& request, std::string reply)
    {
        driver.SetLastCommand(request.data(), static_cast<int>(request.size()));
        return driver.Dispatch(reply.data(), static_cast<int>(reply.size()), 0);
    }
    const InstrumentModelRecord& Model() { return driver.GetModelRecord(); }
    RecordingT2Host host;
    T2 driver;
};

// Expects parts that are not negative: for a negative angle the caller negates the result, as in
// -GsiDms(0, 0, 10). GsiDms(123, 45, 30) is 123 + 0.75 + 0.008333.
double GsiDms(double d, double m, double s)
{
    return d + m / 60.0 + s / 3600.0;
}

} // namespace

TEST_F(GsiReplies, UnknownGsiExtendCutsTheMotorsOnlyAfterARefusedPassword)
{
    EXPECT_EQ(Answer("GSI/EXTEND\r\n", "@W127"), 1);
    EXPECT_EQ(driver.GetStatus().ReplyCode.load(), 127);
    EXPECT_EQ(Model().IsRobotic, 1);
    EXPECT_EQ(Model().SearchCommand.Length, -1);

    // The refused password leaves a space as the first character of SetupCommand. The same
    // GSI/EXTEND refusal that changed nothing above now cuts the motors.
    EXPECT_EQ(Answer("PASSWORD\r\n", "@W127"), 1);
    EXPECT_EQ(Model().SetupCommand.Text[0], ' ');
    EXPECT_EQ(Answer("GSI/EXTEND\r\n", "@W127"), 1);
    EXPECT_EQ(Model().IsRobotic, 0);
    EXPECT_EQ(Model().SearchCommand.Length, 0);
    EXPECT_EQ(Model().TurnCommand.Length, 0);
    EXPECT_EQ(Model().AtrOnCommand.Length, 0);
    // Selecting the model again restores the record.
    driver.SelectModel(0x00010002, 0);
    EXPECT_EQ(Model().IsRobotic, 1);
}

TEST_F(GsiReplies, RefusedProbesCutTheRecord)
{
    EXPECT_EQ(Answer("SET/35/0\r\n", "@W127"), 1);
    EXPECT_GT(Model().GuideLightCommand1.Length, 0);   // no mark yet
    // This refusal makes the difference: the SET/35/0 refusal that follows is the same as the
    // first one, but now clears both guide light commands.
    EXPECT_EQ(Answer("SET/80/0\r\n", "@W127"), 1);
    EXPECT_EQ(Answer("SET/35/0\r\n", "@W127"), 1);
    EXPECT_EQ(Model().GuideLightCommand0.Length, 0);
    EXPECT_EQ(Model().GuideLightCommand1.Length, 0);
    EXPECT_EQ(Answer("SET/36/0\r\n", "@W127"), 1);
    EXPECT_EQ(Model().LaserPointerOnCommand.Length, 0);
    EXPECT_EQ(Answer("GET/I/WI13\r\n", "@W127"), 1);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(Model().EdmModes[i].Command.Length, 0) << i;
    // The request asks with GET/M while the record's level command uses GET/I; the refusal clears
    // the level command all the same.
    EXPECT_EQ(Answer("GET/M/WI61\r\n", "@W127"), 1);
    EXPECT_EQ(Model().LevelReadCommand.Length, 0);
    EXPECT_EQ(Answer("POSIT/S/1.0/2.0\r\n", "@W127"), 1);
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 0x200);
}

// Each error reply counts as an answer (1), and its number shows up as a status value in
// ReplyStatus.
TEST_F(GsiReplies, ErrorNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"@W100", 0x2000}, {"@E139", 0x40}, {"@E158", 0x1000}, {"@W182", 0x4000}, {"@E101", 2}};
    for (const auto& [reply, status] : cases) {
        EXPECT_EQ(Answer("GET/M/WI31\r\n", reply), 1) << reply;
        EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), status) << reply;
    }
    // An "@" reply whose number does not read is not an error reply.
    EXPECT_EQ(Answer("GET/M/WI31\r\n", "@Wxyz"), 0);
}

TEST_F(GsiReplies, DistanceFailedUntilSet160IsAccepted)
{
    InstrumentStatus& status = driver.GetStatus();
    EXPECT_EQ(Answer("GET/M/WI21\r\n", "21.104+12345300 "), 1);
    EXPECT_EQ(Answer("SET/160/0\r\n", "@W127"), 1);
    EXPECT_EQ(T2::DistanceFailed.load(), 1);
    // The angle reply itself is good, yet it reports status 2 because the failed-distance word is
    // still set.
    EXPECT_EQ(Answer("GET/M/WI22\r\n", "22.104+09000000 "), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 2);
    // The distance is stored even with status 2: 00012345 in unit code 0 is millimetres, so 12.345
    // m goes to both slope fields.
    EXPECT_EQ(Answer("GET/M/WI31\r\n", "31..00+00012345 "), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 2);
    EXPECT_DOUBLE_EQ(status.ReadingSlope, 12.345);
    EXPECT_DOUBLE_EQ(status.TrackSlope, 12.345);
    // Other accepted requests leave it; an accepted "SET/160/0" clears it.
    EXPECT_EQ(Answer("SET/36/1\r\n", "?"), 1);
    EXPECT_EQ(T2::DistanceFailed.load(), 1);
    // Two commands in one request: it begins with SET/160/0, so its acceptance clears the word.
    EXPECT_EQ(Answer("SET/160/0\r\nGET/M/WI31\r\n", "?"), 1);
    EXPECT_EQ(T2::DistanceFailed.load(), 0);
    EXPECT_EQ(Answer("GET/M/WI31\r\n", "31..00+00012345 "), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 0);
    // A second driver (a reconnect) sees the same word.
    EXPECT_EQ(Answer("SET/160/0\r\n", "@W127"), 1);
    // This driver never saw the refusal itself; its status 2 can only come from the static word.
    T2 other;
    other.SetModelTable({GsiOnlineRecord()});
    other.SelectModel(0x00010002, 0);
    const std::string request = "GET/M/WI31\r\n";
    std::string reply = "31..00+00012345 ";
    other.SetLastCommand(request.data(), static_cast<int>(request.size()));
    EXPECT_EQ(other.Dispatch(reply.data(), static_cast<int>(reply.size()), 0), 1);
    EXPECT_EQ(other.GetStatus().ReplyStatus.load(), 2);
}

TEST_F(GsiReplies, OnlineWords)
{
    InstrumentStatus& status = driver.GetStatus();
    // The member pointer lets one loop check different readings. A null field marks a reply that
    // must give no reading, where only the return value is compared.
    struct Case {
        const char* request;
        const char* reply;
        int result;
        std::atomic<double> InstrumentStatus::*field;
        double expected;
    };
    // The unit code sets both the unit and the decimals of a distance. Code 1 reads 00010000 as
    // 10.000 feet, or 3.048 m, while code 7 reads the same digits as 1.0000 foot, or 0.3048 m.
    // Code 6 is metres with four decimals (250000 is 25.0) and code 8 metres with five (1000000 is
    // 10.0). In code 4 the last digit is tenths of a second, so 00000100 is 10 seconds.
    const Case cases[] = {
        // GSI-16, unit code 3: the last five digits are the fraction.
        {"GET/M/WI22\r\n", "*22..03+0000000009012345 ", 1, &InstrumentStatus::ReadingV, 90.12345},
        // Unit code 4: DDD MM SSs in the last eight digits.
        {"GET/M/WI21\r\n", "21.104+12345300 ", 1, &InstrumentStatus::ReadingHz, GsiDms(123, 45, 30)},
        {"GET/M/WI21\r\n", "*21.104+0000000012345305 ", 1, &InstrumentStatus::ReadingHz, GsiDms(123, 45, 30.5)},
        {"GET/M/WI31\r\n", "31..01+00010000 ", 1, &InstrumentStatus::ReadingSlope, 3.048},
        {"GET/M/WI31\r\n", "*31..06+0000000000250000 ", 1, &InstrumentStatus::ReadingSlope, 25.0},
        {"GET/M/WI31\r\n", "31..07+00010000 ", 1, &InstrumentStatus::ReadingSlope, 0.3048},
        {"GET/M/WI31\r\n", "31..08+01000000 ", 1, &InstrumentStatus::ReadingSlope, 10.0},
        {"GET/I/WI61\r\n", "61..04-00000100 ", 1, &InstrumentStatus::LengthTilt, -GsiDms(0, 0, 10)},
        {"GET/I/WI62\r\n", "62..04+00000200 ", 1, &InstrumentStatus::CrossTilt, GsiDms(0, 0, 20)},
        // Unknown unit codes, another word than the awaited one, words cut
        // short: no reading.
        {"GET/M/WI21\r\n", "21..02+12345300 ", 0, nullptr, 0},
        {"GET/M/WI31\r\n", "31..05+00012345 ", 0, nullptr, 0},
        {"GET/I/WI61\r\n", "61..03+00001000 ", 0, nullptr, 0},
        {"GET/M/WI22\r\n", "21.104+12345300 ", 0, nullptr, 0},
        {"GET/M/WI22\r\n", "*22..03+00000000090", 0, nullptr, 0},
        {"GET/M/WI22\r\n", "22.104+0900", 0, nullptr, 0},
        {"GET/M/WI22\r\n", "2", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        const double before = c.field ? (status.*(c.field)).load() : 0.0;
        (void)before;
        EXPECT_EQ(Answer(c.request, c.reply), c.result) << c.reply;
        if (c.field) {
            EXPECT_NEAR(status.*(c.field), c.expected, 1e-9) << c.reply;
        }
    }
}

TEST_F(GsiReplies, IdentityConfigurationAndAcknowledgements)
{
    InstrumentStatus& status = driver.GetStatus();
    // The texts are looked up by number in the host, so the formats must be there before the
    // replies that use them arrive.
    host.formats[35527] = L"Battery %.0f%%";
    host.formats[35528] = L"GSI %.2f";
    EXPECT_EQ(Answer("CONF/90\r\n", "0090/0009"), 1);
    EXPECT_EQ(status.BatteryText, CString(L"Battery 100%"));
    // The value is in hundredths: 0125 is shown as 1.25.
    EXPECT_EQ(Answer("CONF/182\r\n", "0182/0125"), 1);
    EXPECT_EQ(status.ProtocolText, CString(L"GSI 1.25"));
    // The reply carries 0091 while 90 was asked for, so it is not taken.
    EXPECT_EQ(Answer("CONF/90\r\n", "0091/0009"), 0);
    EXPECT_EQ(Answer("GET/I/WI12\r\n", "12....+01234567 "), 1);
    EXPECT_EQ(status.SerialText, CString(L"Serial 1234567"));

    // "R" keeps the reflectorless modes; "u" (as "au" and "p") keeps the motors.
    EXPECT_EQ(Answer("GET/I/WI13\r\n", "13....+TCRu1201 "), 1);
    EXPECT_EQ(status.InstrumentName, CString(L"Name: TCRu1201"));
    EXPECT_GT(Model().EdmModes[2].Command.Length, 0);
    EXPECT_EQ(Model().IsRobotic, 1);
    // This name has neither mark, so both cuts happen. It has to come after the name that keeps
    // everything, because a cut lasts until the model is selected again.
    EXPECT_EQ(Answer("GET/I/WI13\r\n", "13....+0TCA1105 "), 1);
    EXPECT_EQ(Model().EdmModes[2].Command.Length, 0);
    EXPECT_EQ(Model().IsRobotic, 0);
    EXPECT_EQ(Model().AtrOnCommand.Length, 0);

    EXPECT_EQ(Answer("PUT/58...8+00000000 \r\n", "?"), 1);
    EXPECT_EQ(Answer("POSIT/S/1/2\r\n", "?"), 1);
    EXPECT_EQ(Answer("a\r\n", "?"), 1);
    // The same "?" was accepted for "a" just above: the pending request decides whether it is an
    // acknowledgement.
    EXPECT_EQ(Answer("b\r\n", "?"), 0);
    // A reply after the sender gave up.
    EXPECT_EQ(Answer("", "?"), 0);
}

TEST_F(GsiReplies, Gsi8Lines)
{
    driver.SelectModel(0x00010004, 0);
    InstrumentStatus& status = driver.GetStatus();
    // Unit code 2: 100 gon is 90 degrees.
    EXPECT_EQ(Answer("p\r\n", "21..02+10000000 22..02+10000000 "), 1);
    EXPECT_DOUBLE_EQ(status.ReadingHz, 90.0);
    EXPECT_DOUBLE_EQ(status.ReadingV, 90.0);
    // In code 4, 04500000 is 045 degrees 00 minutes 00.0 seconds. The distance 00025000 is in
    // millimetres, so 25 m.
    EXPECT_EQ(Answer("u\r\n", "21..04+04500000 22..04+09000000 31..00+00025000 "), 1);
    EXPECT_DOUBLE_EQ(status.ReadingHz, 45.0);
    EXPECT_DOUBLE_EQ(status.ReadingSlope, 25.0);
    EXPECT_DOUBLE_EQ(status.TrackSlope, 25.0);
    // A distance in unit code 5: no answer although the angles read.
    status.ReadingSlope = 1.0;
    // The 1.0 set beforehand is a marker: it must still be there, which shows that the unreadable
    // distance was not stored.
    EXPECT_EQ(Answer("u\r\n", "21..04+04500000 22..04+09000000 31..05+00025000 "), 0);
    EXPECT_DOUBLE_EQ(status.ReadingSlope, 1.0);
    // Angles only: the distance is unset.
    EXPECT_EQ(Answer("B\r\n", "21..03+04500000 22..03+09000000"), 1);
    EXPECT_EQ(status.ReadingSlope, kUnsetValue);
    // One angle missing, a word cut short, a "?" line.
    EXPECT_EQ(Answer("p\r\n", "21..04+04500000 22..04+0900"), 0);
    EXPECT_EQ(Answer("p\r\n", "?"), 0);
    // An error reply is an answer here too, unlike the "?" before it, and gives the same status as
    // in the Online protocol.
    EXPECT_EQ(Answer("p\r\n", "@E158"), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 0x1000);
    // The older measure request replaces the refused one.
    EXPECT_EQ(Answer("u\r\n", "@E127"), 1);
    // Compares exactly three characters, the whole new command with its line end; what follows in
    // the buffer is not looked at.
    EXPECT_EQ(std::string(Model().DistanceCommand.Text, 3), "B\r\n");
}
