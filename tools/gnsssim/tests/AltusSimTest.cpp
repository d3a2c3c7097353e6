// The simulator's Halvorind-command receiver: its blocks as RTKLIB's
// convbin reads them (every block listed by type and length, a damaged one
// refused by its CRC), and its command side: echo and prompt, refusals, the
// power board behind the joined ports, the disk and its recording, and the
// faults it can be told to show.
#include "AltusSim.h"
#include "GnssSim.h"

#include "../../rtcmenc/tests/ConvbinTrace.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using gnsssim::AltusFault;
using gnsssim::AltusReceiver;

int AsCount(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// convbin lists each block it reads in the scan of its trace; the damaged one
// fails its checksum.
TEST(AltusSim, ConvbinListsEveryBlockAndRefusesADamagedOne)
{
    if (std::system("command -v convbin >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "convbin is not installed (Debian rtklib)";
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    const std::string text = vl::test::ConvbinScan(
        AltusReceiver::EpochBlocks(state) + AltusReceiver::EpochBlocks(state, true), "sbf", "altus_convbin");
    // 24 satellites of 12 bytes, each with one state of 8.
    for (const char* line : {"decode_sbf: type=0fa7 len=96", "decode_sbf: type=1712 len=56",
                             "decode_sbf: type=0fcc len=104", "decode_sbf: type=0fad len=500",
                             "decode_sbf: type=1721 len=16"})
        EXPECT_EQ(AsCount(text, line), 2) << line;
    EXPECT_EQ(AsCount(text, "sbf checksum error"), 1);
    EXPECT_EQ(AsCount(text, "sbf checksum error: type=0fa7 len=96"), 1);
}

// The newer firmware's BatteryStatus answer and the CellularStatus block of
// its position stream, as the receiver sends them, read by convbin.
TEST(AltusSim, NewerFirmwareBlocksReadByConvbin)
{
    if (std::system("command -v convbin >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "convbin is not installed (Debian rtklib)";
    AltusReceiver receiver(0x00010004);
    ASSERT_TRUE(receiver.Newer());
    std::string bytes = receiver.Feed("exeSBFOnce, BT01, BatteryStatus\r\n");
    EXPECT_NE(bytes.find("BT01>"), std::string::npos) << "not the newer prompt";
    receiver.Feed("setSBFOutput, Stream5, BT01, PVTGeodetic+CellularStatus+EndOfPVT, sec1\r\n");
    bytes += receiver.Epoch(gnsssim::DefaultState());
    const std::string text = vl::test::ConvbinScan(bytes, "sbf", "altus2_convbin");
    EXPECT_EQ(AsCount(text, "decode_sbf: type=0ff3 len=32"), 1) << "no BatteryStatus";
    EXPECT_EQ(AsCount(text, "decode_sbf: type=0fd7 len=40"), 1) << "no CellularStatus";
    EXPECT_EQ(AsCount(text, "sbf checksum error"), 0);
}

TEST(AltusSim, CommandsBoardDiskAndFaults)
{
    AltusReceiver receiver;
    EXPECT_EQ(receiver.Feed("getPVTMode\r\n"), "$R: getPVTMode\r\nPVTMode, Rover, StandAlone+RTKFixed+PPP, auto\r\nCOM3>");
    EXPECT_EQ(receiver.Feed("getBogus, 1\r\n"), "$R? getBogus, 1: Invalid command!\r\nCOM3>");
    receiver.AddFault(AltusFault::PromptWithoutEcho);
    EXPECT_EQ(receiver.Feed("getPVTMode\r\n"), "COM3>");
    EXPECT_EQ(receiver.Feed("setPVTMode, Rover, standalone+dgps\r\n").rfind("$R: ", 0), 0u);
    EXPECT_EQ(receiver.PvtMode(), "StandAlone+DGPS") << "the mode words in the receiver's case";

    // The power board answers only while COM1 and COM3 are joined.
    receiver.Feed("setDataInOut, COM1, DC1, DC2\r\n");
    receiver.Feed("setDataInOut, COM3, DC2, DC1\r\n");
    EXPECT_TRUE(receiver.Joined());
    EXPECT_EQ(receiver.Feed("#BAFG\n"), "@BA,3000,2400,7800,0,1\n");
    EXPECT_EQ(receiver.Feed("#BEFG\n"), "@BD,12100,1\n");
    receiver.Feed("SSSSSSSSSS\r\n");
    EXPECT_FALSE(receiver.Joined());
    EXPECT_EQ(receiver.Feed("#BAFG\r\n").find("@BA"), std::string::npos);

    // Recording on the disk, listed as the current file, then deleted.
    receiver.Feed("setFileNaming, DSK1, FileName, ROAD\r\n");
    receiver.Feed("setSBFOutput, Stream7, DSK1, Rinex+Support+PVTCartesian+PosCart+SatVisibility, sec5\r\n");
    EXPECT_EQ(receiver.RecordingName(), "ROAD.26_");
    EXPECT_EQ(receiver.RecordingInterval(), "sec5");
    const std::string disk = receiver.Feed("lstDiskInfo, DSK1\r\n");
    EXPECT_NE(disk.find("<File name=\"ROAD.26_\" size=\"0\" current=\"yes\""), std::string::npos) << disk;
    receiver.Feed("setSBFOutput, Stream7, none, none, off\r\n");
    EXPECT_EQ(receiver.RecordingName(), "");
    receiver.Feed("exeRemoveFile, DSK1, ROAD.26_\r\n");
    EXPECT_EQ(receiver.Files().size(), 2u);
    receiver.Feed("exeRemoveFile, DSK1, all\r\n");
    EXPECT_TRUE(receiver.Files().empty());

    // The antenna listing's offset lines, as told.
    EXPECT_EQ(AsCount(receiver.Feed("lstAntennaInfo, Main\r\n"), "<offset north"), 2);
    receiver.AddFault(AltusFault::OneOffsetLine);
    EXPECT_EQ(AsCount(receiver.Feed("lstAntennaInfo, Main\r\n"), "<offset north"), 1);
    receiver.AddFault(AltusFault::ThreeOffsetLines);
    EXPECT_EQ(AsCount(receiver.Feed("lstAntennaInfo, Main\r\n"), "<offset north"), 3);

    // A receiver just booted reports 5 s up time.
    receiver.AddFault(AltusFault::ShortUpTime);
    const std::string status = receiver.Feed("exeSBFOnce, COM3, ReceiverStatus\r\n");
    const std::size_t block = status.find("$@");
    ASSERT_NE(block, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(status[block + 16]), 5);
    receiver.AddFault(AltusFault::RefuseStaticPosition);
    EXPECT_EQ(receiver.Feed("setStaticPosGeodetic, Geodetic1, 47.0, 8.0, 400.0, WGS84\r\n").rfind("$R? ", 0), 0u);
}

}   // namespace
