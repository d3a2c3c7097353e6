// Instrument settings: what reading asks for and what applying sends on the
// line (only the changed values), per command style; and the block helpers
// and name checks of the GeoCOM file download.
#include "T2TestSupport.h"

#include "FileTransferGeocom.h"
#include "GPSSerial.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

using vl::t2::test::RecordingT2Host;

namespace {

// A clock whose waits end at once (no instrument answers) and that keeps
// the sleeps the driver asked for.
class PauseClock : public vl::links::test::ManualClock {
public:
    // Each wait is noted before the base clock handles it, so it counts however the base call
    // ends.
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        waits.push_back(ms);
        return ManualClock::Wait(handles, count, ms);
    }
    std::vector<DWORD> waits;
};

// Member order matters here: the driver is declared last and so destroyed first, while the clock
// it was handed by pointer and the pseudo-terminal behind its port still exist.
class InstrumentSettingsTest : public ::testing::Test {
protected:
    // Builds a one-row model table, so the id alone decides the command style under test. Port 11
    // must match the number given to the pty member, or the bytes would not arrive where Sent()
    // reads them. A failed ASSERT leaves only this helper, not the calling test.
    void Select(std::uint32_t id)
    {
        InstrumentModelRecord r;
        r.ModelId = id;
        r.CommandSeparator = '\n';
        r.ReplyTerminators[0] = '\r';
        r.ReplyTimeout = 1;
        driver.SetModelTable({r});
        driver.SelectModel(static_cast<int>(id), 0);
        driver.SetClock(&clock);
        ASSERT_EQ(driver.GetPort()->OpenPort(11, 9600, 8, 1, 0, 0, 0, 0), CGPSSerial::OPEN_OK);
    }
    void TearDown() override { driver.GetPort()->ClosePort(); }
    // Everything written to the instrument so far.
    std::string Sent()
    {
        std::string out;
        char buffer[4096];
        pollfd p{pty.master, POLLIN, 0};
        // The loop ends after 50 ms of silence. Reading consumes the bytes, so each call returns
        // only what was written since the call before, and an empty result means nothing arrived
        // in that time.
        while (::poll(&p, 1, 50) > 0) {
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
    int Pauses() const
    {
        int n = 0;
        // Only waits of exactly 500 ms count as the settings pause; waits of other lengths are
        // ignored.
        for (const DWORD ms : clock.waits)
            n += ms == 500 ? 1 : 0;
        return n;
    }
    RecordingT2Host host;
    vl::links::test::Pty pty{11};
    PauseClock clock;
    T2 driver;
};

} // namespace

TEST_F(InstrumentSettingsTest, SlashModelSendsOnlyChangesAroundThePause)
{
    Select(0x00100004);
    InstrumentSettings settings;
    // Default settings equal what the driver already holds, so no command goes out, yet this
    // command style still pauses once.
    driver.ApplyInstrumentSettings(settings);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Pauses(), 1);

    settings.Pressure = 1013.4;
    settings.Temperature = 21.6;
    settings.OptionDn0 = 1;
    settings.DisplayIllumination = 5;
    driver.ApplyInstrumentSettings(settings);
    // Temperature and pressure share one command and are rounded to whole numbers: 21.6 goes as 22
    // and 1013.4 as 1013. The commands come in a fixed order, not in the order the fields were
    // assigned.
    EXPECT_EQ(Sent(), "/De 0.000,0.000,22,1013\r\n/Dn 0,1\r\n/Dn 3,5\r\n");

    // Pressure alone: both values go.
    settings.Pressure = 990.0;
    driver.ApplyInstrumentSettings(settings);
    EXPECT_EQ(Sent(), "/De 0.000,0.000,22,990\r\n");

    // Pointer 0 means on.
    settings.LaserPointer = 1;
    driver.ApplyInstrumentSettings(settings);
    EXPECT_EQ(driver.IsLaserPointerOn(), 0);
    settings.LaserPointer = 0;
    settings.Compensator = 1;
    settings.OptionDo6 = 2;
    driver.ApplyInstrumentSettings(settings);
    // Sent() was not called after the previous apply, so this holds both: "/Dn 4,1" from the
    // first, the other three from the second.
    EXPECT_EQ(Sent(), "/Dn 4,1\r\n/Dn 4,0\r\n/Do 4,1\r\n/Do 6,2\r\n");
    EXPECT_EQ(driver.IsLaserPointerOn(), 1);

    InstrumentSettings read;
    driver.ReadInstrumentSettings(&read);
    EXPECT_EQ(Sent(), "De\r\n/Dm 0\r\n/Dm 1\r\n/Dm 3\r\n/Dm 4\r\n/Dp 3\r\n/Dp 4\r\n/Dp 6\r\n");
    // No instrument replied to the requests, so the values come from the driver's own copy of what
    // was last applied.
    EXPECT_EQ(read, settings);
}

TEST_F(InstrumentSettingsTest, ReadOnlySlashModelDoesNotSendChanges)
{
    Select(0x40000002);
    InstrumentSettings settings;
    settings.DisplayIllumination = 3;
    driver.ApplyInstrumentSettings(settings);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Pauses(), 0);
    InstrumentSettings read;
    driver.ReadInstrumentSettings(&read);
    EXPECT_EQ(Sent().substr(0, 4), "De\r\n");
    EXPECT_EQ(read.DisplayIllumination, 3);   // the mirror still follows
}

TEST_F(InstrumentSettingsTest, PathTextModel)
{
    Select(0x10000004);
    InstrumentSettings settings;
    driver.ApplyInstrumentSettings(settings);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Pauses(), 0);
    settings.Ppm = 12.5;
    settings.RefractionCoefficient = 0.14;
    settings.Temperature = 20.0;
    settings.HzCorrection = 1;
    driver.ApplyInstrumentSettings(settings);
    // Each value has its own number of decimals: six for ppm, five for the refraction coefficient,
    // one for temperature and pressure. The pressure was never set and goes along as 0.0.
    EXPECT_EQ(Sent(), "set/ppm/12.500000\r\nset/refraction_coeff/0.14000\r\nset/temp_pressure/20.0,0.0\r\n"
                      "set/hz_correction/1\r\n");
    // A null target is allowed: the requests are still sent.
    driver.ReadInstrumentSettings(nullptr);
    EXPECT_EQ(Sent(), "get/ppm\r\nget/refraction_coeff\r\nget/temp_pressure\r\nget/compensator\r\n"
                      "get/hz_correction\r\nget/display_illumination\r\n");
}

TEST(FileTransferBlocks, HexDigitsAndNames)
{
    RecordingT2Host host;
    T2 driver;
    CFileTransferGeocom transfer(&driver);
    EXPECT_TRUE(transfer.DecodeBlock("0Aff", 4));
    EXPECT_EQ(driver.TransferBlockLength, 2);
    EXPECT_EQ(driver.TransferBlock[0], 10);
    EXPECT_EQ(driver.TransferBlock[1], 255);
    // Enclosing quotes are dropped, so these four characters give one byte.
    EXPECT_TRUE(transfer.DecodeBlock("\"00\"", 4));
    EXPECT_EQ(driver.TransferBlockLength, 1);
    // A wrong digit, an odd count, a lone opening quote and empty input are all refused, and the
    // length drops to 0 so that no earlier block can be taken for the new one.
    for (const char* bad : {"0G", "0", "0 ", "zz", "\"0A", ""}) {
        EXPECT_FALSE(transfer.DecodeBlock(bad, static_cast<int>(std::strlen(bad)))) << bad;
        EXPECT_EQ(driver.TransferBlockLength, 0) << bad;
    }
    // Two digits make a byte, so this text is exactly one byte longer than the block holds.
    const std::string tooLong(2 * (T2::kTransferBlockSize + 1), 'a');
    EXPECT_FALSE(transfer.DecodeBlock(tooLong.data(), static_cast<int>(tooLong.size())));
    EXPECT_EQ(CFileTransferGeocom::DigitValue('0'), 0);
    EXPECT_EQ(CFileTransferGeocom::DigitValue('g'), -1);

    for (const wchar_t* good : {L"scan01.bin", L"Image 3.jpg", L"a"})
        EXPECT_TRUE(CFileTransferGeocom::IsBareFileName(good));
    // Path separators, a drive colon, quotes, control characters and the dot names are refused;
    // the spaces and dots inside the good names above are not.
    for (const wchar_t* bad : {L"", L".", L"..", L"..\\x.bin", L"sub/x.bin", L"a\"b", L"a\rb", L"a\nb", L"c:x",
                               L"tab\tname", L"\\abs"})
        EXPECT_FALSE(CFileTransferGeocom::IsBareFileName(bad));
}
