// The simulator's SET/GET/LOG receiver, first as outside tools read it (its
// binary logs through RTKLIB's convbin, its NMEA through gpsd's decoder,
// its reference station through PROJ), then with the driver on a
// pseudo-terminal that "COM9:" reaches: the session, the fix from either
// kind of log, the receiver's faults, the network module and the caster's
// source table through it. The driver's clock runs faster than wall time.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "KestrinSim.h"
#include "NovatelSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "../../rtcmenc/tests/ConvbinTrace.h"
#include "G2Kestrin.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "LinkClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using gnsssim::KestrinFault;
using gnsssim::KestrinReceiver;

// The shell's own lookup answers: its output is discarded and only the success flag from
// RunCommand is used. Tests that need an outside tool skip themselves when this is false, so a
// machine without the tool reports no failure.
bool KsToolThere(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", ok);
    return ok;
}

// What the receiver streams for a few epochs once the logs are asked for.
std::string KsStream(KestrinReceiver& receiver, const std::vector<std::string>& logs, int epochs)
{
    // Requests go in before the first epoch, and the replies from Feed are dropped, so the
    // returned bytes hold epoch output only. The tests that index into those bytes depend on this.
    for (const std::string& log : logs)
        receiver.Feed(log + "\r\n");
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    std::string out;
    for (int i = 0; i < epochs; ++i) {
        out += receiver.Epoch(state);
        // The state moves on after the epoch is taken, so the first epoch describes the default
        // state itself. One step of 1000 goes with one 1HZ log: four epochs give the four position
        // logs expected of convbin.
        gnsssim::Advance(state, 1000);
    }
    return out;
}

// Matches may overlap because the search resumes one character after the last hit: "aa" is counted
// twice in "aaa".
std::size_t KsCountOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(KestrinSimPeers, BinaryLogsThroughConvbin)
{
    if (!KsToolThere("convbin"))
        GTEST_SKIP() << "convbin (rtklib) is not installed";
    KestrinReceiver receiver(true);
    std::string bytes = KsStream(receiver, {"LOG,BESTPOSB,ONTIME,1HZ", "LOG,REFSTATIONB,ONCE"}, 4);
    const std::string trace = vl::test::ConvbinScan(bytes, "nov", "ks_convbin");
    // The type number is padded to three columns in the trace, hence the blank before 42. The
    // ONTIME log comes once for each of the four epochs, the ONCE log a single time.
    EXPECT_EQ(KsCountOf(trace, "decode_oem4: type= 42"), 4u) << trace;
    EXPECT_EQ(KsCountOf(trace, "decode_oem4: type=175"), 1u) << trace;
    EXPECT_EQ(KsCountOf(trace, "crc error"), 0u) << trace;
    // One damaged byte of a log: its CRC no longer holds.
    bytes[40] = char(bytes[40] ^ 0x5A);
    // Byte 40 lies behind the 28-byte header of the first log, so the log is still recognised and
    // framed, and only its checksum fails. The count of one also shows that the logs after it are
    // not disturbed.
    EXPECT_EQ(KsCountOf(vl::test::ConvbinScan(bytes, "nov", "ks_convbin_bad"), "oem4 crc error"), 1u);
}

TEST(KestrinSimPeers, NmeaThroughGpsdecode)
{
    if (!KsToolThere("gpsdecode"))
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    KestrinReceiver receiver(false);
    const std::string bytes = KsStream(receiver, {"LOG,GGA,ONTIME,1HZ", "LOG,GSA,ONTIME,1HZ", "LOG,GSV,ONTIME,1HZ",
                                                  "LOG,ZDA,ONTIME,1HZ", "LOG,VTG,ONTIME,1HZ"}, 3);
    const std::string file = vl::test::DeviceRoot() + "/ks_nmea.txt";
    vl::test::WriteHostFile(file, bytes);
    bool ok = false;
    const std::string json = vl::test::RunCommand("gpsdecode < '" + file + "'", ok);
    ASSERT_TRUE(ok) << json;
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    char lat[32];
    // Only the first 14 characters are compared: six for the "lat": key and eight of the number.
    // With a two-digit latitude that leaves five decimals, so 47.123456789 is looked for as
    // 47.12345 and rounding in the last NMEA digits does not matter.
    std::snprintf(lat, sizeof lat, "\"lat\":%.9f", state.Latitude);
    EXPECT_NE(json.find(std::string(lat).substr(0, 14)), std::string::npos) << json;
    EXPECT_NE(json.find("\"class\":\"SKY\""), std::string::npos) << json;
}

// The station of its REFSTATION log, through PROJ, is the one it was given.
TEST(KestrinSimPeers, RefStationThroughCs2cs)
{
    if (!KsToolThere("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    KestrinReceiver receiver(true);
    receiver.SetStation(-33.8567844, 151.2152967, 39.12, "ST1");
    const std::string bytes = KsStream(receiver, {"LOG,REFSTATIONB,ONCE"}, 1);
    // A 28-byte header, a 44-byte body and a 4-byte CRC, 76 bytes in all. The exact size proves
    // that nothing else is in the stream, which the fixed offsets below rely on, and it keeps the
    // copy inside the buffer.
    ASSERT_EQ(bytes.size(), 28u + 44u + 4u);
    double xyz[3];
    // The body opens with a four-byte field, then come X, Y and Z as doubles. They are copied out
    // because they need not be aligned for a double in the string.
    std::memcpy(xyz, bytes.data() + 28 + 4, sizeof xyz);
    char line[128];
    // The doubled percent sign leaves %.10f for cs2cs after snprintf. EPSG:4978 is earth-centred
    // X, Y, Z and EPSG:4979 is latitude, longitude and ellipsoidal height, the order in which the
    // answer is parsed.
    std::snprintf(line, sizeof line, "echo '%.4f %.4f %.4f' | cs2cs -f %%.10f EPSG:4978 EPSG:4979", xyz[0], xyz[1],
                  xyz[2]);
    bool ok = false;
    const std::string out = vl::test::RunCommand(line, ok);
    double lat = 0, lon = 0, h = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &lat, &lon, &h), 3) << out;
    // 1e-8 degree of latitude is about a millimetre on the ground, the same size as the height
    // tolerance.
    EXPECT_NEAR(lat, -33.8567844, 1e-8);
    EXPECT_NEAR(lon, 151.2152967, 1e-8);
    EXPECT_NEAR(h, 39.12, 1e-3);
}

TEST(KestrinSimPeers, CorrectionPacketsCheckedByTheirCrc)
{
    KestrinReceiver receiver;
    const std::string data = "\xD3\x00\x13rtcm-bytes-here....";
    const std::string packet = G2Kestrin::BuildCorrectionPacket(reinterpret_cast<const BYTE*>(data.data()),
                                                                int(data.size()));
    std::string damaged = packet;
    damaged[10] = 'X';
    // Split across reads, and a command right behind.
    receiver.Feed(packet.substr(0, 5));
    // The receiver has to keep the first five bytes from the earlier call, finish that packet,
    // drop the damaged one, and still find the text command directly behind it.
    const std::string reply = receiver.Feed(packet.substr(5) + damaged + "GET,DEVICE.SYS_MODE\r\n");
    // Equality, not a search: the damaged copy must add nothing to the corrections.
    EXPECT_EQ(receiver.Corrections(), data);
    EXPECT_EQ(receiver.BadPackets(), 1);
    EXPECT_NE(reply.find("@GNSS,GET,DEVICE.SYS_MODE,OK,ROVER*"), std::string::npos) << reply;
}

// ---- With the driver ----

struct KsSimRig {
    // Without a receiver passed in, one is made to suit the model, with binary or NMEA logs. The
    // terminal and the COM mapping are in place before a test can connect.
    explicit KsSimRig(unsigned model, std::shared_ptr<KestrinReceiver> sim = nullptr) : clock(20)
    {
        CS_geoctrSetUp("WGS84");
        CGPSPosition::SetActive(&position);
        receiver = sim ? sim : std::make_shared<KestrinReceiver>(kestrin::IsBinaryModel(model));
        simulator.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM9";
        // Kept as a flag because a constructor cannot use gtest's fatal assertions; each test
        // asserts it before connecting.
        started = simulator.StartPty(link) && gnsssim::MapComPort(9, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Port.Port = 9;
        profile->Port.Baud = 9600;
        profile->Mode = 4;
        config.SelectReceiverModel();
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~KsSimRig()
    {
        // The driver's side is shut down first, port and then threads, while the simulator still
        // runs. The active position is withdrawn last, before the member it points to is
        // destroyed.
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        simulator.Stop();
        CGPSPosition::ClearActive(&position);
    }
    bool Connect()
    {
        // The order is fixed, and the first step that does not return 1 ends the sequence.
        return driver.Connect() == 1 && driver.ConfigureReceiver() == 1 && driver.StartDataOutput() == 1;
    }
    template <class F> bool Until(F condition, int epochs = 30)
    {
        // Waiting is counted in simulator epochs, not in time, with five seconds as the limit for
        // each one. The condition is tested before each wait and once more for the result, so it
        // must bear being evaluated again after it was true.
        for (int i = 0; i < epochs && !condition(); ++i)
            simulator.WaitForEpochs(simulator.EpochCount() + 1, std::chrono::seconds(5));
        return condition();
    }
    bool FixAt(double latitude)
    {
        G2Data data;
        // 1e-7 degree is about a centimetre, far below the 0.001 degree (some 110 m) by which
        // tests move the receiver, so an old fix cannot pass for a new one.
        return Until([&] {
            return driver.GetCurrentData(data) == 1 && std::fabs(data.m_Position.m_Position.m_Latitude - latitude) < 1e-7;
        });
    }

    // Members are destroyed in reverse order: the driver goes first, while the clock and
    // configuration it was given pointers to still exist.
    gnsstest::ServicesScope scope;
    CGPSPosition position;
    gnsssim::Simulator simulator;
    std::shared_ptr<KestrinReceiver> receiver;
    bool started = false;
    vl::links::ScaledClock clock;
    CGPSConfig config;
    G2Kestrin driver;
};

TEST(KestrinSimDriver, SessionAndFixOfEitherKindOfLog)
{
    for (unsigned model : {unsigned(kestrin::MODEL_KESTRIN), unsigned(kestrin::MODEL_LUMBRAC_1)}) {
        SCOPED_TRACE(model);
        KsSimRig rig(model);
        ASSERT_TRUE(rig.started);
        ASSERT_TRUE(rig.Connect());
        EXPECT_EQ(rig.driver.GetHardware().m_GroupB[0], CString(L"KS2301187"));
        EXPECT_EQ(rig.driver.GetHardwareKind(), model == kestrin::MODEL_KESTRIN ? 2 : 3);
        const char* position = model == kestrin::MODEL_KESTRIN ? "BESTPOSB" : "GGA";
        EXPECT_TRUE(rig.Until([&] { return rig.receiver->Streaming().count(position) == 1; }));
        // The driver must ask for one kind of position log only; the other kind must not be
        // streaming beside it.
        EXPECT_EQ(rig.receiver->Streaming().count(model == kestrin::MODEL_KESTRIN ? "GGA" : "BESTPOSB"), 0u);
        EXPECT_TRUE(rig.FixAt(rig.simulator.GetState().Latitude));
        G2Data data;
        EXPECT_TRUE(rig.Until([&] {
            // Solution type and PDOP must both be present in the same snapshot, so the wait goes
            // on until the satellite data has arrived too.
            return rig.driver.GetCurrentData(data) == 1 && data.m_Position.m_SolutionType == G2_SOLUTION_FIXED &&
                   data.m_Satellites.m_Pdop > 0.0;
        }));
        EXPECT_EQ(rig.driver.Shutdown(1, 0), 1);
        EXPECT_TRUE(rig.receiver->Streaming().empty());
    }
}

// A log split over two reads is still read; one shorter than its layout
// is skipped and the next whole one read.
TEST(KestrinSimDriver, SplitAndShortPositionLogs)
{
    KsSimRig rig(kestrin::MODEL_KESTRIN);
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.Connect());
    ASSERT_TRUE(rig.FixAt(rig.simulator.GetState().Latitude));
    rig.receiver->AddFault(KestrinFault::SplitBestPos, 2);
    // The move makes the check meaningful: only a log sent after it can carry the new latitude, so
    // the fix must come from logs received while the fault is set.
    rig.simulator.UpdateState([](gnsssim::ReceiverState& s) { s.Latitude += 0.001; });
    EXPECT_TRUE(rig.FixAt(rig.simulator.GetState().Latitude));
    rig.receiver->AddFault(KestrinFault::ShortBestPos, 3);
    const double before = rig.simulator.GetState().Latitude;
    rig.simulator.UpdateState([](gnsssim::ReceiverState& s) { s.Latitude += 0.001; });
    // Two epochs pass against three short logs, so the driver should still report the latitude
    // from before the move. The last check then waits for the first whole log after the fault is
    // used up.
    rig.simulator.WaitForEpochs(rig.simulator.EpochCount() + 2, std::chrono::seconds(10));
    G2Data data;
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, before, 1e-7) << "a short log was read";
    EXPECT_TRUE(rig.FixAt(rig.simulator.GetState().Latitude));
}

TEST(KestrinSimDriver, RefusalsSilenceAndLowerCase)
{
    KsSimRig rig(kestrin::MODEL_LUMBRAC_1);
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.Connect());
    rig.receiver->AddFault(KestrinFault::LowerCase, 3);
    EXPECT_EQ(rig.driver.SetConstellations(0x48), 1);
    rig.receiver->AddFault(KestrinFault::Silence);
    EXPECT_EQ(rig.driver.ResetRtk(), 1);   // no answer is no refusal
    rig.receiver->AddFault(KestrinFault::RefuseSet);
    EXPECT_EQ(rig.driver.ResetRtk(), 0);
    // A recording the receiver refuses with status 107 is stopped; the next
    // start records.
    rig.receiver->SetRefusalStatus(107);
    rig.receiver->AddFault(KestrinFault::RefuseRecording);
    char name[] = "BASE1";
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0x10, 0), 0);
    // Polled, since the stop need not have reached the receiver when the failed start returns. It
    // must also be the last command, with nothing sent after it.
    EXPECT_TRUE(rig.Until([&] { return rig.receiver->Commands().back() == "SET,DEVICE.RECORD.STOPRECORD"; }));
    EXPECT_FALSE(rig.receiver->Recording());
    // The same name and arguments as the refused start, so the different result comes from the
    // receiver alone.
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0x10, 0), 1);
    EXPECT_TRUE(rig.receiver->Recording());
    EXPECT_EQ(rig.receiver->Value("DEVICE.RECORD.POINTNAME"), "BASE1");
    CString file;
    int unused = 0;
    rig.driver.GetLoggingStatus(file, unused);
    EXPECT_EQ(file, CString(L"BASE1"));
    EXPECT_EQ(rig.driver.StopRawLogging(), 1);
    EXPECT_FALSE(rig.receiver->Recording());
}

TEST(KestrinSimDriver, NetworkModuleAndTheCasterTable)
{
    const std::string table = vl::test::DeviceRoot() + "/ks_module.table";
    // Two STR records and the closing ENDSOURCETABLE line, which is why the driver's table must
    // count 2. KES2 is only listed; the caster is started with KES1 as its mount point.
    vl::test::WriteHostFile(table, "STR;KES1;Test;RTCM 3.2;1004(1);2;GPS;TEST;CHE;47.37;8.54;0;0;test;none;B;N;"
                                   "9600;\r\nSTR;KES2;Test;RTCM 3.2;1004(1);2;GPS;TEST;CHE;47.37;8.54;0;0;test;none;"
                                   "B;N;9600;\r\nENDSOURCETABLE\r\n");
    ntriptest::Peer casterPeer;
    const int casterPort = ntriptest::StartTestCaster(casterPeer, {"--mode", "basic", "--mount", "KES1", "--table",
                                                                   table, "--hold"});
    ASSERT_NE(casterPort, 0);
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        KsSimRig rig(kestrin::MODEL_LUMBRAC_1);
        ASSERT_TRUE(rig.started);
        ASSERT_TRUE(rig.Connect());
        // The fault has to be set before SetupDataLink, which is where the wait for the module
        // happens.
        if (!ready)
            rig.receiver->AddFault(KestrinFault::NeverReady);
        structProfileG2* p = rig.config.GetActiveProfile();
        p->Correction.Mode = 8;
        p->Correction.Message = 2;
        p->Mobile.Mode = 8;
        SetProfileText(p->NTRIP.IPAddress, "127.0.0.1");
        p->NTRIP.Port = std::uint16_t(casterPort);
        // Taken from the driver's clock, which is created with a factor of 20: its 60000 ms pass
        // in about three seconds of wall time. The comparison works both ways, so a ready module
        // must also finish in less than the minute.
        const DWORD start = rig.clock.Now();
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
        // A module that never starts costs the minute, and the set-up goes on.
        EXPECT_EQ(rig.clock.Now() - start >= 60000, !ready);
        EXPECT_EQ(rig.receiver->Value("NETWORK.ADDR"), "127.0.0.1");
        ASSERT_EQ(rig.driver.GetNtripSourceTable(0), 1);
        ASSERT_EQ(rig.driver.GetSourceTable()->GetCount(), 2);
        // The second record, at index 1, shows that the table was split at the right place and not
        // just counted.
        EXPECT_EQ(rig.driver.GetSourceTable()->GetAt(1)->m_Mountpoint, CString(L"KES2"));
        EXPECT_EQ(rig.driver.ConnectNtrip(L"KES1", 2, 0), 1);
        EXPECT_EQ(rig.receiver->Value("NETWORK.MOUNTPOINT"), "KES1");
        EXPECT_EQ(rig.driver.StopDataLink(), 1);
    }
}

}   // namespace
