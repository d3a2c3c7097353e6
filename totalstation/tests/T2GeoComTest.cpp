// GeoCOM replies: which reply answers the awaited request, the return-code
// verdicts, the values stored, and the record adaptations after the
// identity and capability replies.
#include "T2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::t2::test::GeoComRecord;
using vl::t2::test::RecordingT2Host;

namespace {

// Degrees per radian (180 / pi). The replies carry angles in radians, while the status holds
// degrees.
constexpr double kDeg = 57.295779513082195;

// The driver gets three GeoCOM models and works with the first. The table must also hold 0x10080,
// which the identity test expects to be picked by name.
class GeoComReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.SetModelTable({GeoComRecord(0x10001), GeoComRecord(0x10080), GeoComRecord(0x10200)});
        driver.SelectModel(0x10001, 0);
    }
    // Awaits `request` and hands `reply` to the driver's reader.
    int Answer(const std::string& request, std::string reply)
    {
        // The awaited request has to be set first, since Dispatch judges a reply against it. The
        // result is 1 when the reply answers the request and 0 when it does not; an error code
        // from the instrument can still be an answer. The reply is taken by value because Dispatch
        // gets a writable buffer.
        driver.SetLastCommand(request.data(), static_cast<int>(request.size()));
        return driver.Dispatch(reply.data(), static_cast<int>(reply.size()), 0);
    }
    RecordingT2Host host;
    T2 driver;
};

} // namespace

TEST_F(GeoComReplies, OnlyTheAwaitedTransactionIsAnswered)
{
    // Three ways to miss: the reply to another procedure (2107 for 2108), the right number without
    // a return code, and text that is no reply at all.
    EXPECT_EQ(Answer("%R1Q,2108,2108:30000,1\r\n", "%R1P,0,2107:0,1,1"), 0);
    EXPECT_EQ(Answer("%R1Q,2108,2108:30000,1\r\n", "%R1P,0,2108"), 0);
    EXPECT_EQ(Answer("%R1Q,2108,2108:30000,1\r\n", "garbage"), 0);
    // The rejection of a stop command is its reply.
    EXPECT_EQ(Answer("c\r\n", "?"), 1);
    // A late reply: nothing is awaited any more.
    std::string late = "%R1P,0,6021:0,1";
    // A null command of length 0 clears the awaited request. The reply is well formed and would
    // set the lock state to 1, so the 0 below shows that it was dropped before its values were
    // stored.
    driver.SetLastCommand(nullptr, 0);
    EXPECT_EQ(driver.Dispatch(late.data(), static_cast<int>(late.size()), 0), 0);
    EXPECT_EQ(driver.GetLockState(), 0);
}

TEST_F(GeoComReplies, ReturnCodesAndReadings)
{
    // This reference stays in use for the whole test, so each check sees what the replies so far
    // have left behind, including values that a reply must not touch.
    InstrumentStatus& status = driver.GetStatus();
    // 1284 answering a distance measurement is a success with a distance.
    EXPECT_EQ(Answer("%R1Q,2108,2108:30000,1\r\n", "%R1P,0,2108:1284,1.0,1.5,12.345"), 1);
    // For this request 1284 is turned into a plain success: the code reads 0 as well, not only the
    // status.
    EXPECT_EQ(status.ReplyStatus.load(), 0);
    EXPECT_EQ(status.ReplyCode.load(), 0);
    EXPECT_DOUBLE_EQ(status.ReadingHz, 1.0 * kDeg);
    EXPECT_DOUBLE_EQ(status.ReadingSlope, 12.345);
    // A measured distance is also stored as the tracking distance and marked fresh.
    EXPECT_DOUBLE_EQ(status.TrackSlope, 12.345);
    EXPECT_EQ(status.TrackFresh, 1);
    // The same code answering the angle and tilt request: out of level.
    EXPECT_EQ(Answer("%R1Q,2003,2003:1\r\n", "%R1P,0,2003:1284,0.5,1.2,0,0,0.001,0.002,1"), 1);
    // The meaning of a code depends on the request: here 1284 keeps its number and gives status
    // 0x1000.
    EXPECT_EQ(status.ReplyStatus.load(), 0x1000);
    EXPECT_EQ(status.ReplyCode.load(), 1284);
    // The tilts arrive in radians too and are converted like the angles.
    EXPECT_DOUBLE_EQ(status.CrossTilt, 0.001 * kDeg);
    EXPECT_DOUBLE_EQ(status.LengthTilt, 0.002 * kDeg);
    EXPECT_EQ(Answer("%R1Q,2003,2003:1\r\n", "%R1P,0,2003:0,0.5,1.2,0,0,0.001,0.002,0"), 1);
    // The last field of the reply decides whether the tilts count. With 0 there, 0.001 is ignored
    // and the tilt becomes unset instead of keeping its earlier value.
    EXPECT_EQ(status.CrossTilt, kUnsetValue);
    // 1285: angles kept, no distance.
    EXPECT_EQ(Answer("%R1Q,2108,2108:30000,1\r\n", "%R1P,0,2108:1285,2.0,1.5,99"), 1);
    EXPECT_EQ(status.ReplyStatus.load(), 0x40);
    EXPECT_EQ(status.ReplyCode.load(), 1285);
    EXPECT_DOUBLE_EQ(status.ReadingHz, 2.0 * kDeg);
    // The 99 in the reply is not taken, and the 12.345 of the earlier measurement is cleared, so
    // an old distance cannot pass for a new one.
    EXPECT_EQ(status.ReadingSlope, kUnsetValue);
    // Unreadable angles leave the reading and do not answer.
    EXPECT_EQ(Answer("%R1Q,2107,2107:1\r\n", "%R1P,0,2107:0,1-2,1"), 0);
    // "1-2" is not a number, so the 2.0 radians from the reply before are still there.
    EXPECT_DOUBLE_EQ(status.ReadingHz, 2.0 * kDeg);
    // Other codes.
    const std::pair<int, int> verdicts[] = {{8710, 0x200}, {8723, 0x20000}, {27, 0x40000}, {1292, 0x40},
                                            {1283, 0x100}, {13, 2}};
    // Each of these replies answers the request although it reports an error. The status holds the
    // verdict and ReplyCode the instrument's own number, which still tells apart codes that share
    // a verdict, such as 1285 and 1292 with 0x40.
    for (const auto& [code, verdict] : verdicts) {
        EXPECT_EQ(Answer("%R1Q,5004,5004:\r\n", "%R1P,0,5004:" + std::to_string(code)), 1);
        EXPECT_EQ(status.ReplyStatus.load(), verdict) << code;
        EXPECT_EQ(status.ReplyCode.load(), code) << code;
    }
    // A refused angle setting is not taken as a reply.
    EXPECT_EQ(Answer("%R1Q,2113,2113:0.5\r\n", "%R1P,0,2113:1"), 0);
    EXPECT_EQ(Answer("%R1Q,2113,2113:0.5\r\n", "%R1P,0,2113:0"), 1);
}

TEST_F(GeoComReplies, IdentityTextsTakeExactFieldCounts)
{
    InstrumentStatus& status = driver.GetStatus();
    // Two fields after the return code are one too few: the reply still counts as the answer, but
    // no text is stored. With a third field, 1 and 50 become "1.50".
    EXPECT_EQ(Answer("%R1Q,110,110:\r\n", "%R1P,0,110:0,1,50"), 1);
    EXPECT_EQ(status.ProtocolText, CString());
    EXPECT_EQ(Answer("%R1Q,110,110:\r\n", "%R1P,0,110:0,1,50,7"), 1);
    EXPECT_EQ(status.ProtocolText, CString(L"GeoCOM 1.50"));
    EXPECT_EQ(Answer("%R1Q,5003,5003:\r\n", "%R1P,0,5003:0,1234567"), 1);
    EXPECT_EQ(status.SerialText, CString(L"Serial 1234567"));
    EXPECT_EQ(Answer("%R1Q,5034,5034:\r\n", "%R1P,0,5034:0,3,15,0"), 1);
    EXPECT_EQ(status.FirmwareText, CString(L"Firmware 3.15"));
    // The version is kept as a number as well as in the text: fields 3 and 15 give 3.15.
    EXPECT_DOUBLE_EQ(status.FirmwareVersion, 3.15);
    EXPECT_EQ(Answer("%R1Q,5039,5039:\r\n", "%R1P,0,5039:0,87,0,0"), 1);
    EXPECT_EQ(status.BatteryText, CString(L"Battery 87%"));
}

TEST_F(GeoComReplies, PoleAnswersAreBoundedAndKeptOnError)
{
    EXPECT_EQ(Answer("%R1Q,5249,5249:\r\n", "%R1P,0,5249:0,\"AB12\",\"Pole\""), 1);
    // The quotes are removed and the fields change places: the second comes first and the first
    // follows in parentheses.
    EXPECT_STREQ(driver.PoleNameText, "Pole (AB12)");
    EXPECT_EQ(driver.PoleConnectedReply, 1);
    // Cleared by hand, so that the check after the failing reply shows that the reply did not set
    // it again.
    driver.PoleConnectedReply = 0;
    EXPECT_EQ(Answer("%R1Q,5249,5249:\r\n", "%R1P,0,5249:5,\"X\",\"Y\""), 1);
    EXPECT_STREQ(driver.PoleNameText, "Pole (AB12)");
    EXPECT_EQ(driver.PoleConnectedReply, 0);

    // Reply fields up to the reader's 1999 characters never overrun the
    // 300-byte pole texts.
    const std::string longName(1900, 'n');
    EXPECT_EQ(Answer("%R1Q,5247,5247:0\r\n", "%R1P,0,5247:0," + longName + ",addr"), 1);
    // The 1900 characters are cut to the buffer size less one for the terminating zero. The field
    // after the long one is still read in full.
    EXPECT_EQ(std::strlen(driver.PoleDeviceName), static_cast<std::size_t>(T2::kPoleTextSize - 1));
    EXPECT_STREQ(driver.PoleDeviceAddress, "addr");
}

TEST_F(GeoComReplies, LockStateAndTransferBlock)
{
    EXPECT_EQ(Answer("%R1Q,6021,6021:\r\n", "%R1P,0,6021:0,1"), 1);
    EXPECT_EQ(driver.GetLockState(), 1);
    EXPECT_EQ(Answer("%R1Q,6021,6021:\r\n", "%R1P,0,6021:0,2"), 1);
    EXPECT_EQ(driver.GetLockState(), 2);
    // A lock state that is not a number leaves the request unanswered.
    EXPECT_EQ(Answer("%R1Q,6021,6021:\r\n", "%R1P,0,6021:0,x"), 0);

    // Upper and lower case digits may be mixed; eight digits give four bytes.
    EXPECT_EQ(Answer("%R1Q,23314,23314:0\r\n", "%R1P,0,23314:0,0A1bFF00"), 1);
    ASSERT_EQ(driver.TransferBlockLength, 4);
    EXPECT_EQ(driver.TransferBlock[0], 0x0A);
    EXPECT_EQ(driver.TransferBlock[1], 0x1B);
    EXPECT_EQ(driver.TransferBlock[2], 0xFF);
    EXPECT_EQ(driver.TransferBlock[3], 0x00);
    // The longest reply the reader takes (1999 characters).
    EXPECT_EQ(Answer("%R1Q,23314,23314:0\r\n", "%R1P,0,23314:0," + std::string(1984, 'A')), 1);
    // The reply's head takes 15 characters, so 1984 digits fill it up to 1999, and two digits per
    // byte make 992.
    EXPECT_EQ(driver.TransferBlockLength, 992);
    // Two digits more give a reply of 2001 characters, which is refused.
    EXPECT_EQ(Answer("%R1Q,23314,23314:0\r\n", "%R1P,0,23314:0," + std::string(1986, 'A')), 0);
    EXPECT_EQ(Answer("%R1Q,23314,23314:0\r\n", "%R1P,0,23314:3,0102"), 1);
    // An error code is an answer, but its data is not decoded: the length is still 992 and not the
    // 2 that "0102" would give.
    EXPECT_EQ(driver.TransferBlockLength, 992);

    // The measured instrument height, in the project's unit.
    EXPECT_EQ(Answer("%R1Q,30451,30451:\r\n", "%R1P,0,30451:0,1.524"), 1);
    EXPECT_EQ(driver.InstrumentHeightValid, 1);
    // The instrument reports metres: 1.524 / 0.3048 = 5.0 feet.
    EXPECT_DOUBLE_EQ(driver.MeasuredInstrumentHeight, 5.0);
    // Unlike the lock state, an unreadable height still answers the request; only the valid flag
    // is cleared, so check that flag before using the height.
    EXPECT_EQ(Answer("%R1Q,30451,30451:\r\n", "%R1P,0,30451:0,x"), 1);
    EXPECT_EQ(driver.InstrumentHeightValid, 0);

    EXPECT_EQ(Answer("%R1Q,17008,17008:1\r\n", "%R1P,0,17008:5"), 1);
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 0x10000);
    // The failure is also kept as the driver's last error, besides the reply status.
    EXPECT_EQ(driver.GetLastError(), 0x10000);
}

TEST_F(GeoComReplies, IdentityAdaptsTheWorkingRecord)
{
    // This is the working record, which the driver changes to suit the instrument's name. The
    // reference shows each change as the replies come in.
    InstrumentModelRecord& model = driver.GetModelRecord();
    EXPECT_EQ(Answer("%R1Q,5004,5004:\r\n", "%R1P,0,5004:0,\"TS16\""), 1);
    EXPECT_EQ(driver.GetStatus().InstrumentName, CString(L"Name: TS16"));
    EXPECT_STREQ(model.LockOffCommand.Text, "");
    EXPECT_EQ(model.EdmModes[5].Command.Length, 38);

    EXPECT_EQ(Answer("%R1Q,5004,5004:\r\n", "%R1P,0,5004:0,\"TCRA1100\""), 1);
    EXPECT_STREQ(model.LockOffCommand.Text, "%R1Q,9020,9020:0\r\n");
    // Length is the number of characters sent, including the closing CR and LF. It must match the
    // text: 16 characters and the two line-end bytes make 18.
    EXPECT_EQ(model.LockOffCommand.Length, 18);
    // One command text may hold several requests, each with its own line end.
    EXPECT_STREQ(model.GuideLightCommand2.Text, "%R1Q,1031,1031:1\r\n%R1Q,1032,1032:1\r\n");
    EXPECT_EQ(model.EdmModes[3].Command.Length, -1);
    EXPECT_EQ(std::wstring(model.EdmModes[3].LongName), L"IR Tracking");
    EXPECT_EQ(model.EdmModes[5].Command.Length, 0);

    EXPECT_EQ(Answer("%R1Q,5004,5004:\r\n", "%R1P,0,5004:0,\"TS07 R500\""), 1);
    EXPECT_STREQ(model.TrackPollCommand.Text, "%R1Q,2107,2107:1\r\n");
    EXPECT_EQ(model.TrackPollCommand.Length, 18);
    // Selecting the model again restores the table's record.
    driver.SelectModel(0x10001, 0);
    // The poll command added for the TS07 is gone, so adaptations live in the working record and
    // never reach the table.
    EXPECT_EQ(driver.GetModelRecord().TrackPollCommand.Length, 0);

    // Two instruments at once: the name picks the model.
    host.dualMode = 1;
    // With two instruments the name does more than adapt the record: "MS60" switches from 0x10001
    // to the table's 0x10080.
    EXPECT_EQ(Answer("%R1Q,5004,5004:\r\n", "%R1P,0,5004:0,\"MS60\""), 1);
    EXPECT_EQ(driver.GetModelRecord().ModelId, 0x10080u);
}

TEST_F(GeoComReplies, CapabilityBitsRemoveCommands)
{
    InstrumentModelRecord& model = driver.GetModelRecord();
    EXPECT_EQ(Answer("%R1Q,5035,5035:\r\n", "%R1P,0,5035:0,0,x"), 0);
    // The capability field is read as decimal only; hexadecimal notation is refused just like a
    // letter.
    EXPECT_EQ(Answer("%R1Q,5035,5035:\r\n", "%R1P,0,5035:0,0,0xFFF"), 0);
    // 4095 is 0xFFF, all twelve low bits set, so no command is removed. This is the starting point
    // for the next reply.
    EXPECT_EQ(Answer("%R1Q,5035,5035:\r\n", "%R1P,0,5035:0,0,4095"), 1);
    EXPECT_EQ(model.LaserPointerOnCommand.Length, 18);
    EXPECT_EQ(model.EdmModes[5].Command.Length, 38);
    // 0x800, 0x400, 0x10 and 0x200 clear.
    EXPECT_EQ(Answer("%R1Q,5035,5035:\r\n", "%R1P,0,5035:0,0," + std::to_string(4095 & ~0xE10)), 1);
    EXPECT_EQ(model.SearchOptions, 0x20);
    // The search mode in the profile is brought into line with the options the instrument has
    // left.
    EXPECT_EQ(driver.GetProfile()->GetSearch()->Mode, 0x20);
    EXPECT_EQ(model.EdmModes[5].Command.Length, 0);
    EXPECT_EQ(model.GuideLightCommand0.Length, 0);
    EXPECT_EQ(model.LaserPointerOnCommand.Length, 0);
    EXPECT_EQ(model.LaserPointerOffCommand.Length, 0);
}

TEST(ReplyReading, AModelWithoutReaderAnswersNothing)
{
    RecordingT2Host host;
    T2 driver;
    // Record, request and reply are the same GeoCOM ones that are answered above; only the model
    // id differs, so the id alone makes Dispatch return 0.
    for (const std::uint32_t id : {0x1u, kNoModelId, 0x20000004u}) {
        InstrumentModelRecord record = GeoComRecord(id);
        driver.SetModelTable({record});
        driver.SelectModel(static_cast<int>(id), 0);
        driver.ActivateRecord(0);
        // The length must cover the whole request: 15 characters plus CR and LF make 17.
        driver.SetLastCommand("%R1Q,5004,5004:\r\n", 17);
        std::string reply = "%R1P,0,5004:0,\"X\"";
        EXPECT_EQ(driver.Dispatch(reply.data(), static_cast<int>(reply.size()), 0), 0) << id;
    }
}
