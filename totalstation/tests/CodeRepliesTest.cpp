// Code replies of the Marvesk style: angle and distance records in fixed
// columns with their acknowledgements, the "Q" records of the motorised
// models, the search-status wait, the radio replies and the LF-ended
// variants with signed fields and a two-line identity.
#include "T2TestSupport.h"

#include "../../links/tests/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::t2::test::RecordingT2Host;

namespace {

double Dms(double d, double m, double s)
{
    return d + m / 60.0 + s / 3600.0;
}

// A driver that keeps the acknowledgements its readers write.
class AckT2 : public T2 {
public:
    void WriteAcknowledgement(int port, const char* bytes, int length) override
    {
        acks.emplace_back(port, std::string(bytes, static_cast<std::size_t>(length)));
    }
    std::vector<std::pair<int, std::string>> acks;
};

InstrumentModelRecord CodeRecord(std::uint32_t id, char separator)
{
    InstrumentModelRecord r;
    r.ModelId = id;
    r.FrameMode = 2;
    r.CommandSeparator = separator;
    r.ReplyTerminators[0] = separator;
    r.ReplyTimeout = 1;
    for (int i = 0; i < 9; ++i) {
        r.EdmModes[i].Command.Set("ZB21027\x03");
        r.EdmModes[i].Command.Length = 0;
    }
    return r;
}

// The 38-character lock record: distance (tenths of mm), V and Hz in
// degrees, minutes and tenths of seconds, the lock digit in column 33.
std::string LockRecord(const char* distance, const char* v, char sign, const char* hz, char unit, char lock)
{
    std::string q = std::string("Q") + distance + "m" + v + sign + hz + unit + "000" + lock + "0000";
    return q;
}

class CodeReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.SetModelTable({CodeRecord(0x00020002, '\x03'), CodeRecord(0x00020004, '\x03'),
                              CodeRecord(0x00020001, '\x03'), CodeRecord(0x02000001, '\n'),
                              CodeRecord(0x02000002, '\n')});
        driver.SelectModel(0x00020002, 0);
        driver.SetClock(&clock);
        T2::IdentityStep = 0;
        T2::RadioRelayFlag = 0;
    }
    int Answer(const std::string& request, std::string reply, int port = 0)
    {
        driver.SetLastCommand(request.data(), static_cast<int>(request.size()));
        return driver.Dispatch(reply.data(), static_cast<int>(reply.size()), port);
    }
    InstrumentModelRecord& Model() { return driver.GetModelRecord(); }
    RecordingT2Host host;
    vl::links::test::ManualClock clock;
    AckT2 driver;
};

} // namespace

TEST_F(CodeReplies, ManualAngleAndDistanceRecords)
{
    InstrumentStatus& status = driver.GetStatus();
    struct Case {
        const char* reply;
        int result;
        double v, hz, slope;
    };
    const Case cases[] = {
        // "<": whole seconds, Hz sign in column 8.
        {"<0901530+0451020", 1, Dms(90, 15, 30), Dms(45, 10, 20), kUnsetValue},
        // Quote: tenths of seconds, Hz sign in column 9.
        {"\"09015305+04510205", 1, Dms(90, 15, 30.5), Dms(45, 10, 20.5), kUnsetValue},
        // "-" with 0 stays 0, with 10 degrees gives 350.
        {"<0900000-0000000", 1, 90.0, 0.0, kUnsetValue},
        {"<0900000-0100000", 1, 90.0, 350.0, kUnsetValue},
        // A sign that is neither, a column that does not read, a short record.
        {"<0900000*0100000", 0, 0, 0, 0},
        {"<09000x0+0100000", 0, 0, 0, 0},
        {"<0900000+01000", 0, 0, 0, 0},
        // Distances: "?" millimetres, "(" tenths of millimetres, feet.
        {"?000025000m", 1, 0, 0, 25.0},
        {"(0000250000m", 1, 0, 0, 25.0},
        {"?000010000f", 1, 0, 0, 3.048},
        {"?000010000x", 0, 0, 0, 0},
        {"?00001", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        status.ReadingSlope = kUnsetValue;
        driver.acks.clear();
        EXPECT_EQ(Answer("C067\x03", c.reply), c.result) << c.reply;
        if (!c.result) {
            EXPECT_TRUE(driver.acks.empty()) << c.reply;
            continue;
        }
        ASSERT_EQ(driver.acks.size(), 1u) << c.reply;
        EXPECT_EQ(driver.acks[0].second, std::string("\x06" "006\x03"));
        if (c.slope == kUnsetValue) {
            EXPECT_NEAR(status.ReadingV, c.v, 1e-9) << c.reply;
            EXPECT_NEAR(status.ReadingHz, c.hz, 1e-9) << c.reply;
        } else {
            EXPECT_NEAR(status.ReadingSlope, c.slope, 1e-9) << c.reply;
        }
    }
    // Records nobody waits for are acknowledged and read as nothing.
    driver.acks.clear();
    EXPECT_EQ(Answer("", "<0900000+0100000"), 0);
    EXPECT_EQ(driver.acks.size(), 1u);
}

TEST_F(CodeReplies, ManualSetUpAnswersAdaptTheRecord)
{
    EXPECT_EQ(Answer("Z10091\x03", "006"), 1);
    EXPECT_EQ(Answer("J+000\x03", "006"), 1);
    EXPECT_EQ(Answer("C067\x03", "006"), 0);
    EXPECT_EQ(Answer("TMP+100\x03", "006"), 1);
    EXPECT_EQ(Model().TurnCommand.Length, -1);
    EXPECT_EQ(Model().TurnTimeout, 30);
    EXPECT_EQ(Answer("Z34093\x03", "006"), 1);
    EXPECT_EQ(std::string(Model().EdmModes[0].Command.Text), "Z34093\x03");
    EXPECT_EQ(Answer("ZB1041\x03", "006"), 1);
    EXPECT_GT(Model().EdmModes[2].Command.Length, 0);
    EXPECT_EQ(Answer("Z32091\x03", "006"), 1);
    EXPECT_EQ(std::string(Model().EdmModes[1].Command.Text), "ZB0040\x03Z32091\x03");
    driver.SelectModel(0x00020004, 0);
    EXPECT_EQ(Answer("Z34093\x03", "006"), 1);
    EXPECT_EQ(std::string(Model().EdmModes[0].Command.Text), "Z34093\x03Z34093\x03");
    EXPECT_EQ(Answer("TFA\x03", "TMS1"), 1);
}

TEST_F(CodeReplies, RoboticQRecords)
{
    driver.SelectModel(0x00020001, 0);
    InstrumentStatus& status = driver.GetStatus();
    const std::string locked = LockRecord("0000250000", "09000000", '-', "01000000", 'd', '1');
    ASSERT_EQ(locked.size(), 38u);
    driver.SetTrackDataFeed(1);
    EXPECT_EQ(Answer("C12064\x03", locked), 1);
    EXPECT_EQ(driver.GetLockState(), 1);
    EXPECT_DOUBLE_EQ(status.TrackHz, 350.0);
    EXPECT_DOUBLE_EQ(status.TrackV, 90.0);
    EXPECT_DOUBLE_EQ(status.TrackSlope, 25.0);
    EXPECT_EQ(status.TrackFresh, 1);
    // One character short: not a reading.
    status.TrackHz = 1.0;
    EXPECT_EQ(Answer("C12064\x03", locked.substr(0, 37)), 0);
    EXPECT_DOUBLE_EQ(status.TrackHz, 1.0);
    // Lost target, no distance ("*" in column 2), gon angles.
    const std::string lost = LockRecord("0*00000000", "10000000", '+', "05000000", 'g', '2');
    EXPECT_EQ(Answer("C12064\x03", lost), 1);
    EXPECT_EQ(driver.GetLockState(), 2);
    EXPECT_DOUBLE_EQ(status.TrackHz, 45.0);
    EXPECT_DOUBLE_EQ(status.TrackSlope, 25.0);   // no distance: left alone

    // Angles and tilts: unit letter in column 30, "?" in 31 is out of level.
    const std::string tilt = "Q09000000+04500000-01100+02200d?0000000";
    ASSERT_EQ(tilt.size(), 39u);
    EXPECT_EQ(Answer("C32066\x03", tilt), 1);
    EXPECT_DOUBLE_EQ(status.ReadingHz, 45.0);
    EXPECT_NEAR(status.LengthTilt, -(1 / 60.0 + 10.0 / 3600.0), 1e-12);
    EXPECT_NEAR(status.CrossTilt, 2 / 60.0 + 20.0 / 3600.0, 1e-12);
    EXPECT_EQ(status.ReplyStatus.load(), 0x1000);

    // Distance with a "*": no distance.
    std::string distance = "Q0000123456m" + std::string(54, '0');
    ASSERT_EQ(distance.size(), 66u);
    EXPECT_EQ(Answer("C10066\x03", distance), 1);
    EXPECT_DOUBLE_EQ(status.ReadingSlope, 12.3456);
    distance[2] = '*';
    EXPECT_EQ(Answer("C10066\x03", distance), 0);
    EXPECT_EQ(status.ReplyStatus.load(), 0x40);

    host.formats[35525] = L"Battery %d%%";
    EXPECT_EQ(Answer("C51071\x03", "Q1000"), 1);
    EXPECT_EQ(status.BatteryText, CString(L"Battery 75%"));
    EXPECT_EQ(Answer("C51071\x03", "Q7000"), 0);

    EXPECT_EQ(Answer("C10066\x03", "021"), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 2);
    EXPECT_EQ(Answer("ZH00\x03", "006"), 1);
    EXPECT_EQ(std::string(Model().LaserPointerOnCommand.Text), "ZH01019\x03");
}

TEST_F(CodeReplies, SearchStatusWaitsTwoSeconds)
{
    driver.SelectModel(0x00020001, 0);
    clock.now = 10000;
    driver.SearchStartTick = 10000;
    driver.SearchActive = 1;
    clock.now = 11500;
    EXPECT_EQ(Answer("C50070\x03", "Q100000"), 0);
    EXPECT_EQ(Answer("C50070\x03", "Q000000"), 0);
    clock.now = 12100;
    EXPECT_EQ(Answer("C50070\x03", "Q000000"), 1);
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 0x200);
    EXPECT_EQ(Answer("C50070\x03", "Q100000"), 1);
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 0);
    driver.SearchActive = 0;
    EXPECT_EQ(Answer("C50070\x03", "Q000000"), 1);
    EXPECT_EQ(Answer("C50070\x03", "Q900000"), 0);
}

TEST_F(CodeReplies, RadioRepliesAndTheRelayFlag)
{
    driver.SelectModel(0x00020001, 0);
    InstrumentStatus& status = driver.GetStatus();
    // The relay digit switches the radio once per change.
    EXPECT_EQ(Answer("C56064\x03", "Q1000000"), 0);
    EXPECT_EQ(T2::RadioRelayFlag.load(), 1);
    ASSERT_EQ(driver.acks.size(), 1u);
    EXPECT_EQ(driver.acks[0], std::make_pair(1, std::string("\x02I0172\x03")));
    EXPECT_EQ(Answer("C56064\x03", "Q1000000"), 0);
    EXPECT_EQ(driver.acks.size(), 1u);
    EXPECT_EQ(Answer("C56064\x03", "Q2000000"), 0);
    EXPECT_EQ(T2::RadioRelayFlag.load(), 0);
    EXPECT_EQ(Answer("C56064\x03", "Q0100000"), 1);
    EXPECT_EQ(driver.GetLockState(), 1);

    host.formats[34900] = L"Radio %s";
    host.formats[34901] = L"Radio firmware %s %s";
    driver.acks.clear();
    EXPECT_EQ(Answer("\x02Y91\x03", "Y/RM-2/1.04\x03", 1), 1);
    EXPECT_EQ(status.ProtocolText, CString(L"Radio RM-2"));
    EXPECT_EQ(status.FirmwareText, CString(L"Radio firmware RM-2 1.04"));
    ASSERT_EQ(driver.acks.size(), 1u);
    EXPECT_EQ(driver.acks[0].first, 1);   // back on the port it came from
    EXPECT_EQ(Answer("\x02T86\x03", "T3FF"), 1);
    EXPECT_EQ(status.ProtocolText, CString(L"100%"));
    EXPECT_EQ(Answer("\x02T86\x03", "T3"), 0);
    EXPECT_EQ(Answer("\x02I1072\x03", "\x02I21"), 1);
    EXPECT_EQ(T2::RadioRelayFlag.load(), 1);
    EXPECT_EQ(Answer("ZRC000000075\x03", "QR00003"), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 0);
    EXPECT_EQ(Answer("\x02Kn87\x03", "06"), 1);
    EXPECT_EQ(Answer("@REG\x03", "P0"), 1);
    EXPECT_EQ(Answer("@REG\x03", "006"), 0);
    T2::RadioRelayFlag = 0;
}

TEST_F(CodeReplies, LineRepliesAndTwoLineIdentity)
{
    driver.SelectModel(0x02000001, 0);
    InstrumentStatus& status = driver.GetStatus();
    EXPECT_EQ(Answer("C067\x03\r\n", "<0901234+0451234+d000"), 1);
    EXPECT_NEAR(status.ReadingV, Dms(90, 12, 34), 1e-9);
    EXPECT_NEAR(status.ReadingHz, Dms(45, 12, 34), 1e-9);
    EXPECT_EQ(Answer("C067\x03\r\n", "(+0002500000m+0901234+0451234d+"), 1);
    EXPECT_NEAR(status.ReadingSlope, 25.0, 1e-9);
    EXPECT_NEAR(status.ReadingHz, Dms(45, 12, 34), 1e-9);
    EXPECT_EQ(status.TrackFresh, 1);
    EXPECT_EQ(Answer("C067\x03\r\n", "(+0002500000m+0901234+0451234d"), 0);
    EXPECT_EQ(Answer("C067\x03\r\n", "(+0002500000x+0901234"), 0);

    EXPECT_EQ(Answer("IZZZ\x03\r\n", "Line-reply instrument"), 0);
    EXPECT_EQ(Answer("IZZZ\x03\r\n", "A123456"), 1);
    EXPECT_EQ(status.InstrumentName, CString(L"Model: Line-reply instrument"));
    EXPECT_EQ(status.SerialText, CString(L"Serial Number: A123456"));
    // "006" starts the count again.
    EXPECT_EQ(Answer("IZZZ\x03\r\n", "First"), 0);
    EXPECT_EQ(Answer("IZZZ\x03\r\n", "006"), 0);
    EXPECT_EQ(Answer("IZZZ\x03\r\n", "Again"), 0);
    EXPECT_EQ(status.InstrumentName, CString(L"Model: Again"));

    driver.SelectModel(0x02000002, 0);
    EXPECT_EQ(Answer("IZZZ\x03\r\n", "NEW-5:S998+1"), 1);
    EXPECT_EQ(status.InstrumentName, CString(L"Model: NEW-5"));
    EXPECT_EQ(status.SerialText, CString(L"Serial Number: S998"));
    EXPECT_EQ(Answer("<A\x03\r\n", "X-0000030+"), 1);
    EXPECT_NEAR(status.LengthTilt, -30.0 / 3600.0, 1e-12);
    EXPECT_EQ(Answer("<@\x03\r\n", "X+0000300"), 0);
    EXPECT_EQ(Answer("T1\x03\r\n", "006"), 1);
    // Tracking records come by themselves while the tracking EDM mode is on.
    EXPECT_EQ(Answer("", "(+0001000000m+0900000+0450000d+"), 0);
    driver.GetProfile()->EdmModeIndex = 2;
    EXPECT_EQ(Answer("", "(+0001000000m+0900000+0450000d+"), 1);
    EXPECT_NEAR(status.ReadingSlope, 10.0, 1e-9);
    driver.GetProfile()->EdmModeIndex = 0;
}
