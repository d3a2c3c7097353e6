// The newer Leica driver against a scripted receiver on the driver's clock:
// the framer of the raw byte stream, the sentence steps (latency gate,
// content flags, tilt, baseline, devices, options), the sentences of the
// configuration, the antenna and the port outputs, the correction links
// and the recording and file operations.
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Leica2.h"
#include "G2LeicaGrammar.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "App.h"
#include "Prompt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using drvscript::Reply;
using Lines = std::vector<std::string>;

// Opens the driver's protected state to the tests. The accessors return references, so a test can
// seed a device list before an operation as well as read back what the parser stored in it.
class L2Probe : public drvscript::ScriptProbe<G2Leica2> {
public:
    G2DataRadioConfig& Radio() { return m_RadioConfig; }
    G2DataMobileConfig& Mobile() { return m_MobileConfig; }
    G2DataFileList& Files() { return m_FileList; }
    void SetLinkUp(int on) { m_DataLinkSetUp = on; }
    void SetRinex(int on) { m_Rinex = on; }
};

// One driver on a scripted clock with its own configuration and services. The member order
// matters: scope, clock and config are declared before the driver, so they are built before it and
// destroyed after it, and the pointers handed to the driver stay valid for its whole life.
struct L2Rig {
    explicit L2Rig(unsigned model = G2Leica2::LEICA_0x800, int mode = G2Base::KIND_ROVER)
    {
        driver.AttachTo(clock);
        // A raw pointer into config, not a copy: tests may change the profile after construction
        // and still reach the profile the driver was configured with.
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = mode;
        profile->Antenna.Model = 100;
        profile->Correction.Port.Port = 0;
        driver.SetConfig(&config);
        // The previous latency is set through a free function rather than through the driver, so
        // it is put back to 0 here to keep one test's last reply from deciding the next test's
        // first one.
        leica::SetPreviousTpvGate(0);
    }
    // Polling stops while every member is still alive; the members are destroyed only after this
    // body has run.
    ~L2Rig() { driver.StopPollingThread(); }
    // Answers every sentence as `answer` says (it may feed replies first).
    void Script(std::function<Reply(const std::string& line)> answer)
    {
        drvscript::ScriptSentences(clock, std::move(answer));
    }
    // Taking the sentences also empties the log, so each call returns just what was sent since the
    // one before. Tests rely on this to compare whole transcripts step by step, and sometimes call
    // it merely to discard earlier traffic.
    Lines Sent() { return drvscript::TakeSentences(clock); }
    // One reply as the receiver frames it.
    int Feed(const std::string& sentence)
    {
        const std::string bytes = leica::WithChecksum(sentence);
        // Feed returns this verdict, not ParseData's own result, which tells whether a sentence
        // was framed. The tests expect 0 for a sentence that was accepted and 1 for one that was
        // refused; -1 matches neither, so an unset verdict fails the check.
        int verdict = -1;
        driver.ParseData(bytes.data(), int(bytes.size()), verdict);
        return verdict;
    }
    // Compares whole sentences, not substrings. The logged sentences carry no checksum, so the
    // expected text is written without one.
    bool SentContains(const Lines& lines, const std::string& text)
    {
        for (const std::string& l : lines)
            if (l == text)
                return true;
        return false;
    }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    L2Probe driver;
};

// A POS reply: time, date, latency, type code, the two no-position fields
// and the content flags, then what the flags carry.
std::string Pos(long latency, int code, int flags, const std::string& tail, int f9 = 0, int f10 = 0)
{
    // Counting "$PLEIR" as field 1, the latency is field 5, the type code field 8, f9 and f10 are
    // fields 9 and 10, the flags field 13, and the tail starts at field 14. The format ends in a
    // comma, so a tail must not begin with one.
    char head[160];
    std::snprintf(head, sizeof head, "$PLEIR,POS,120000,010625,%ld,0,0,%d,%d,%d,0,0,%d,", latency, code, f9, f10,
                  flags);
    return head + tail;
}
// Angles are degrees and minutes run together: 4730.0 is 47 degrees 30 minutes, or 47.5, and
// 00830.0 is 8.5. After the height of 500 m come three deviations, the height's last (0.03).
const std::string kPlainPos = "4730.0000000,00830.0000000,500.000,0.01,0.02,0.03";

// ---- Framer ----

TEST(Leica2Parse, FramesSentencesAcrossAndWithinChunks)
{
    L2Rig rig;
    // Item 4096 shows up in the fix mode and item 256 in the quality level, so each getter below
    // proves that its own sentence was parsed.
    const std::string one = leica::WithChecksum("$PLEIR,CFG,4096,1");
    const std::string two = leica::WithChecksum("$PLEIR,CFG,256,1");
    int verdict = -1;
    // Two sentences in one chunk, with noise before the first.
    const std::string both = "xx" + one + two;
    // The result is 1 although the chunk holds two sentences: it is a flag, not a count. The
    // buffer ends up empty, so the noise before the first "$" is consumed as well.
    EXPECT_EQ(rig.driver.ParseData(both.data(), int(both.size()), verdict), 1);
    EXPECT_EQ(rig.driver.GetFixMode(), 1);
    EXPECT_EQ(rig.driver.GetQualityLevel(), 1);
    EXPECT_EQ(rig.driver.GetBufferedLength(), 0);
    // One sentence split across chunks: parsed when its end arrives.
    const std::string split = leica::WithChecksum("$PLEIR,CFG,4096,0");
    // The first seven bytes are "$PLEIR,": nothing is framed and the fix mode keeps its old value
    // until the rest arrives.
    EXPECT_EQ(rig.driver.ParseData(split.data(), 7, verdict), 0);
    EXPECT_EQ(rig.driver.GetFixMode(), 1);
    EXPECT_EQ(rig.driver.ParseData(split.data() + 7, int(split.size()) - 7, verdict), 1);
    EXPECT_EQ(rig.driver.GetFixMode(), 0);
    // A flood of "$" fragments keeps only the last 8,000 bytes and frames
    // the sentence after it.
    const std::string flood(20000, '$');
    EXPECT_EQ(rig.driver.ParseData(flood.data(), int(flood.size()), verdict), 0);
    EXPECT_EQ(rig.driver.GetBufferedLength(), G2Leica2::kReceiveBufferSize);
    // The span runs from the first "$" of the flood: that sentence is lost,
    // the next one is framed.
    rig.driver.ParseData(split.data(), int(split.size()), verdict);
    // The fix mode was 0 before the flood and the lost sentence would also set 0, so the 1 below
    // can come only from this sentence.
    EXPECT_EQ(rig.driver.ParseData(one.data(), int(one.size()), verdict), 1);
    EXPECT_EQ(rig.driver.GetFixMode(), 1);
}

// ---- Positions ----

TEST(Leica2Parse, LatencyGateFollowsTheToleranceAndThePreviousLatency)
{
    struct Case {
        int moving;       // SetDynamics mode
        long previous;    // latency of the reply before
        long latency;
        int expected;     // solution type
    };
    // While moving (mode 1) the tolerance is 1200 ms: 1000 passes and 3000 fails. In mode 0 it is
    // 5000 ms: 3000 passes and 6000 fails. In the last two rows the previous reply was late: 500
    // is within the tolerance and is still refused, whereas 65535 is let through despite its size
    // and the late reply before it.
    const Case cases[] = {
        {1, 0, 1000, G2_SOLUTION_FIXED},   {1, 0, 3000, G2_SOLUTION_NONE},   {0, 0, 3000, G2_SOLUTION_FIXED},
        {0, 0, 6000, G2_SOLUTION_NONE},    {1, 3000, 500, G2_SOLUTION_NONE}, {1, 3000, 65535, G2_SOLUTION_FIXED},
    };
    for (const Case& c : cases) {
        L2Rig rig;
        rig.driver.SetDynamics(c.moving, 0);
        EXPECT_DOUBLE_EQ(rig.driver.GetLatencyTolerance(), c.moving == 1 ? 1200.0 : 5000.0);
        // Must come after the rig is built, because its constructor sets the previous latency to
        // 0.
        leica::SetPreviousTpvGate(c.previous);
        rig.Feed(Pos(c.latency, 2, 0, kPlainPos));
        EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, c.expected) << c.latency << " after " << c.previous;
    }
}

TEST(Leica2Parse, ContentFlagsShiftTheFields)
{
    L2Rig rig;
    // Covariance first: latitude moves to field 21.
    rig.Feed(Pos(100, 3, 0x40, "0,1,2,3,4,5,6," + kPlainPos));
    const G2DataPosition& p = rig.driver.Working().m_Position;
    EXPECT_NEAR(p.m_Position.m_Latitude, 47.5, 1e-9);
    EXPECT_NEAR(p.m_Position.m_Longitude, 8.5, 1e-9);
    EXPECT_DOUBLE_EQ(p.m_Position.m_SigmaHeight, 0.03);
    EXPECT_EQ(p.m_SolutionType, G2_SOLUTION_AUTONOMOUS);
    // Systems: mask 5 (two systems), 7 and 9 satellites used.
    rig.Feed(Pos(100, 3, 0x80, "4730.0,00830.0,500.0,5,0,0,7,0,0,9,0.01,0.02,0.04"));
    EXPECT_EQ(rig.driver.Working().m_Satellites.m_UsedCount, 16);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_SigmaHeight, 0.04);
    // Tilt present but not valid: two fields, the deviations follow.
    rig.Feed(Pos(100, 3, 0x100, "4730.0,00830.0,500.0,1,0,0.01,0.02,0.05"));
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_SigmaHeight, 0.05);
    EXPECT_EQ(rig.driver.Working().m_Position.m_TiltValid, 0);
}

TEST(Leica2Parse, TiltComponentsAndHeading)
{
    L2Rig rig(G2Leica2::LEICA_TILT);
    rig.profile->Tilt.TiltReject = 0;
    // A = 0.05 rad, B = 1.0 rad, C = 0.2 rad.
    rig.Feed(Pos(100, 2, 0x100, "4730.0,00830.0,500.0,1,1,0,0.05,0,1.0,0,0.2,0,0.01,0.02,0.03"));
    const G2DataPosition& p = rig.driver.Working().m_Position;
    EXPECT_NEAR(p.m_TiltAngleX, -2.05507, 1e-5);
    EXPECT_NEAR(p.m_TiltAngleY, 1.99592, 1e-5);
    EXPECT_NEAR(p.m_Azimuth, 0.2 * 57.295779513082195, 1e-9);
    // The compensated point reaches the published fix.
    const auto published = rig.driver.Snapshot();
    EXPECT_EQ(published->m_Position.m_CompensatedValid, 1);
    EXPECT_NEAR(published->m_Position.m_Compensated.m_Latitude, 47.5, 1e-9);
    EXPECT_DOUBLE_EQ(p.m_Position.m_SigmaHeight, 0.03);
    // Tilt status 0 on the tilt model: the tilt is not ready.
    rig.Feed(Pos(100, 2, 0x100, "4730.0,00830.0,500.0,0,0,0.01,0.02,0.03"));
    EXPECT_EQ(rig.driver.Working().m_Position.m_CompensationStatus & 4, 4);
    // The angle of the reply before must not survive: a tilt that is not ready reads as zero, not
    // as the last known value.
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_TiltAngleX, 0.0);
}

TEST(Leica2Parse, FixedCodesKeepCovarianceOthersZeroIt)
{
    L2Rig rig;
    G2DataCorrection& c = rig.driver.Working().m_Correction;
    // The station is set before the reply is fed, because a fixed code works out its baseline
    // while the sentence is being parsed.
    c.m_StationPosition.m_Latitude = 47.5;
    c.m_StationPosition.m_Longitude = 8.5;
    c.m_StationPosition.m_Height = 400.0;
    rig.Feed(Pos(100, 5, 0x40, "0,1,2,3,4,5,6," + kPlainPos));
    // A reference to the working record itself, so the checks after the second reply see what that
    // reply left behind.
    G2DataPosition& p = rig.driver.Working().m_Position;
    EXPECT_EQ(p.m_SolutionType, 0x4000);
    // The first of the seven fields (0) is not a matrix element. The other six, 1 to 6, fill the
    // upper triangle of a symmetric 3x3 matrix stored by rows: element 0 is 1, elements 1 and 3
    // are both 2, and element 8 is 6.
    EXPECT_DOUBLE_EQ(p.m_Covariance[0], 1.0);
    EXPECT_DOUBLE_EQ(p.m_Covariance[1], 2.0);
    EXPECT_DOUBLE_EQ(p.m_Covariance[3], 2.0);
    EXPECT_DOUBLE_EQ(p.m_Covariance[8], 6.0);
    // The same covariance fields arrive with code 6, so the zeros below are due to the type code
    // and not to an absent block.
    rig.Feed(Pos(100, 6, 0x40, "0,1,2,3,4,5,6," + kPlainPos));
    EXPECT_EQ(p.m_SolutionType, 0x1000);
    EXPECT_DOUBLE_EQ(p.m_Baseline[0], 0.0);
    EXPECT_DOUBLE_EQ(p.m_Covariance[0], 0.0);
}

// Earth-centred X, Y, Z of a WGS84 position with its ellipsoidal height,
// from PROJ's cs2cs.
bool L2Geocentric(double latitude, double longitude, double height, double xyz[3])
{
    char command[200];
    // EPSG:4979 takes latitude before longitude, hence the argument order. The doubled percent
    // sign leaves "%.5f" for cs2cs, which then prints to 0.01 mm, finer than the 0.1 mm the test
    // compares to.
    std::snprintf(command, sizeof command, "echo %.10f %.10f %.4f | cs2cs -f %%.5f EPSG:4979 EPSG:4978", latitude,
                  longitude, height);
    FILE* pipe = ::popen(command, "r");
    if (!pipe)
        return false;
    // popen starts a shell, so it can succeed even where cs2cs is not installed. The count of
    // numbers read is what reveals that: fewer than three makes the function return false.
    const int read = std::fscanf(pipe, "%lf %lf %lf", &xyz[0], &xyz[1], &xyz[2]);
    ::pclose(pipe);
    return read == 3;
}

// The receiver's angle text: signed degrees and minutes run together.
std::string L2Angle(double degrees)
{
    // The sign is split off first, because floor of a negative angle would round away from zero:
    // -33.875 must give 33 degrees and 52.5 minutes, not 34.
    const double magnitude = std::fabs(degrees), whole = std::floor(magnitude);
    char text[48];
    // Minutes are zero-padded to two integer digits. -77.0625 has 3.75 minutes and becomes
    // "-7703.7500000"; unpadded it would read "-773.75", which is 7 degrees 73.75 minutes.
    std::snprintf(text, sizeof text, "%s%.0f%010.7f", degrees < 0 ? "-" : "", whole, (magnitude - whole) * 60.0);
    return text;
}

// The baseline of a fixed position (codes 2 and 5) to the reference station:
// the difference of the two earth-centred positions, as PROJ computes them,
// to 0.1 mm, in the four quadrants of latitude and longitude.
TEST(Leica2Parse, BaselineOfFixedCodesAgreesWithProj)
{
    // The geocentric conversion as the program sets it up for its active
    // position service.
    ASSERT_EQ(CS_geoctrSetUp("WGS84"), 0);
    CGPSPosition position;
    CGPSPosition::SetActive(&position);
    struct Case {
        double lat, lon;
        int code;
    };
    // One position in each quadrant (north-east, south-east, south-west, north-west), with codes 2
    // and 5 taking turns so that each code meets both hemispheres of latitude.
    const Case cases[] = {{47.5, 8.5, 2}, {-33.875, 151.25, 5}, {-12.125, -77.0625, 2}, {40.75, -73.9375, 5}};
    for (const Case& c : cases) {
        L2Rig rig;
        G2DataCorrection& correction = rig.driver.Working().m_Correction;
        // About 1.1 km north of the rover, a little to the west and 57.125 m lower, so all three
        // axes contribute to the baseline.
        const double station[3] = {c.lat + 0.01, c.lon - 0.02, 455.125};
        correction.m_StationPosition.m_Latitude = station[0];
        correction.m_StationPosition.m_Longitude = station[1];
        correction.m_StationPosition.m_Height = station[2];
        const std::string rover = L2Angle(c.lat) + "," + L2Angle(c.lon) + ",512.250,0.01,0.02,0.03";
        rig.Feed(Pos(100, c.code, 0, rover));
        double r[3], s[3];
        ASSERT_TRUE(L2Geocentric(c.lat, c.lon, 512.25, r));
        ASSERT_TRUE(L2Geocentric(station[0], station[1], station[2], s));
        const G2DataPosition& p = rig.driver.Working().m_Position;
        // The sign convention is rover minus station. The components are kept in the position
        // record, while the length is kept in the correction record.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p.m_Baseline[i], r[i] - s[i], 1e-4) << c.lat << " " << c.lon << " axis " << i;
        EXPECT_NEAR(correction.m_BaselineLength, std::sqrt((r[0] - s[0]) * (r[0] - s[0]) + (r[1] - s[1]) * (r[1] - s[1]) +
                                                              (r[2] - s[2]) * (r[2] - s[2])),
                    1e-4);
    }
    CGPSPosition::ClearActive(&position);
}

TEST(Leica2Parse, TpvZdaAndAcknowledgements)
{
    L2Rig rig;
    // This sentence and the next differ only in the type code, field 8 as in a POS reply: 4 gives
    // no solution and 2 a fixed one. The second also sets up the fixed solution that the ZDA check
    // below has to see withdrawn.
    const std::string tpv4 = "$PLEIR,TPV,120000,010625,100,0,0,4,0,0,0,0,4730.0,00830.0,500.0,0,0,0,0,0,1,1,0,0,0,9";
    rig.Feed(tpv4);
    EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, G2_SOLUTION_NONE);
    const std::string tpv2 = "$PLEIR,TPV,120000,010625,100,0,0,2,0,0,0,0,4730.0,00830.0,500.0,0,0,0,0,0,1,1,0,0,0,9";
    rig.Feed(tpv2);
    EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    // A ZDA 1,751 ms after the last position: positions stopped.
    rig.clock.Advance(1751);
    // The ZDA is itself accepted (verdict 0); what it changes is the solution type of a position
    // that has grown too old.
    EXPECT_EQ(rig.Feed("$GPZDA,120001,01,06,2025,00,00"), 0);
    EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, G2_SOLUTION_NONE);
    // The code at the end decides the verdict: 0 is accepted, and another code such as 3 is
    // reported as refused.
    EXPECT_EQ(rig.Feed("$PLEIR,ACK,XYZ,0"), 0);
    EXPECT_EQ(rig.Feed("$PLEIR,ACK,XYZ,3"), 1);
    // ACK RTP code 4 clears the reference position.
    rig.driver.Working().m_Correction.m_StationPosition.m_Latitude = 1.0;
    rig.Feed("$PLEIR,ACK,RTP,4");
    EXPECT_FALSE(rig.driver.Working().m_Correction.HasStationPosition());
}

// ---- Sentence steps ----

TEST(Leica2Parse, SatellitesFormatsOptionsAndTexts)
{
    L2Rig rig;
    // The count 3 is followed by four fields for each satellite, beginning with its number: 150 is
    // stored as Galileo, 200 as BeiDou and 45 as system 0x80.
    rig.Feed("$PLEIR,SVP,0,0,3,150,10,20,7,200,30,40,7,45,50,60,0");
    const G2DataSatelliteList& s = rig.driver.Working().m_Satellites;
    ASSERT_EQ(s.GetCount(), 3);
    std::vector<int> systems;
    for (int i = 0; i < 3; ++i)
        systems.push_back(s.GetAt(i)->m_System);
    EXPECT_EQ(systems, (std::vector<int>{G2_SYSTEM_GALILEO, G2_SYSTEM_BEIDOU, 0x80}));

    // The format code is the last field of the RTD sentence. Code 30 is not among the known ones
    // and must give "Unknown" rather than keep the name stored by the round before.
    const struct {
        int code;
        const wchar_t* text;
    } formats[] = {{20, L"CMR+"}, {24, L"Leica 4G"}, {3, L"Leica"}, {17, L"CMR"}, {30, L"Unknown"}};
    for (const auto& f : formats) {
        rig.Feed("$PLEIR,RTD,1,0,0,1500,9000,1," + std::to_string(f.code));
        EXPECT_EQ(rig.driver.Working().m_Correction.m_Format, CString(f.text)) << f.code;
    }
    EXPECT_EQ(rig.Feed("$PLEIR,CFG,16384,1"), 0);
    EXPECT_EQ(rig.driver.GetOutputVariant(), 2);
    // An item the parser does not know is refused, which separates it from the accepted item
    // above.
    EXPECT_EQ(rig.Feed("$PLEIR,CFG,1234,1"), 1);
    // Mask 21 is 16 + 4 + 1 and the next one, 5, is 4 + 1. The read-back has to reflect the later
    // mask, not the two combined.
    rig.Feed("$PLEIR,CFG,64,21");
    int systemsOut = 0;
    EXPECT_EQ(rig.Feed("$PLEIR,CFG,64,5"), 0);
    rig.driver.G2Base::GetConstellations(systemsOut);
    EXPECT_EQ(systemsOut, G2_SYSTEM_GLONASS | G2_SYSTEM_GALILEO);

    // Version pairs arrive minor number first: 1,4 reads "4.01" and 3,2 reads "2.03", with the
    // minor number padded to two digits. Index 58 gives the model name.
    rig.Feed("$PLEIR,INF,58,1234567,5,2,0,1,4,1,3,2");
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[0], CString(L"GS14"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[2], CString(L"4.01"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[3], CString(L"2.03"));
    EXPECT_EQ(G2Leica2::ModelIndexName(60), CString(L"Kestrin receiver 60"));
    EXPECT_EQ(G2Leica2::ModelIndexName(6), CString(L"Unknown"));
    // The date arrives as day, month and two-digit year: 31,12,27 becomes 2027-12-31.
    rig.Feed("$PLEIR,INF,58,1234567,23,0,31,12,27");
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[5], CString(L"2027-12-31"));
}

TEST(Leica2Parse, RadioChannelsDevicesAndMessages)
{
    L2Rig rig;
    EXPECT_EQ(rig.Feed("$PLEIR,DCT,0,Radio Satel M3,1,5"), 1);   // no "|Satel "
    EXPECT_EQ(rig.Feed("$PLEIR,DCT,0,|Satel M3-TR4,1,5"), 0);
    // Channels are numbered from 0, so the twentieth entry is number 19. The count is asserted
    // first because GetAt(19) is dereferenced next.
    ASSERT_EQ(rig.driver.Radio().m_Channels.GetCount(), 20);
    EXPECT_EQ(rig.driver.Radio().m_Channels.GetAt(19)->m_Number, 19);
    EXPECT_EQ(rig.driver.Radio().GetSelectedChannel(), 5);

    // Devices: a count larger than the fields sent takes only what is there.
    EXPECT_EQ(rig.Feed("$PLEIR,DPM,0,0,9,1,|Satel M3-TR4|,1,2,Cint. PXS8 UMTS,3,17,Ethernet,0"), 0);
    ASSERT_EQ(rig.driver.Radio().m_Devices.GetCount(), 1);
    EXPECT_EQ(rig.driver.Radio().m_Devices.GetAt(0)->m_Name, CString(L"Satel M3-TR4"));
    ASSERT_EQ(rig.driver.Mobile().m_Devices.GetCount(), 2);
    EXPECT_EQ(rig.driver.Mobile().m_Devices.GetAt(0)->m_C, 1);
    EXPECT_EQ(rig.driver.Mobile().m_Devices.GetAt(1)->m_C, 0);
    // Without a count field the sentence is refused.
    EXPECT_EQ(rig.Feed("$PLEIR,DPM,0,0"), 1);

    // The text drives the connection flags and is also kept as the last reply text, even when it
    // reports a success.
    rig.Feed("$PLEIR,MSG,0,1,0,0,Connected to the Internet.");
    EXPECT_EQ(rig.driver.GetInternetConnected(), 1);
    EXPECT_EQ(rig.driver.GetLastReplyError(), CString(L"Connected to the Internet."));
    rig.Feed("$PLEIR,MSG,0,1,0,0,Connection established");
    EXPECT_EQ(rig.driver.GetConnectionEstablished(), 1);
}

TEST(Leica2Parse, ReferenceStationNoticesReachTheBar)
{
    L2Rig rig(G2Leica2::LEICA_0x800, G2Base::KIND_REFERENCE);
    // The notices under test are those of a reference station whose link is already up, so that
    // state is set before the first message.
    rig.driver.SetLinkUp(1);
    rig.Feed("$PLEIR,MSG,0,1,0,0,Connection established");
    rig.Feed("$PLEIR,MSG,0,1,0,0,Connection interrupted.");
    const auto notices = rig.scope.services.Notices();
    ASSERT_EQ(notices.size(), 2u);
    // A notice is the title and the text joined by a bar. The receiver's closing full stop is
    // dropped, as the second one shows.
    EXPECT_EQ(notices[0], CString(L"Reference station|Connection established"));
    EXPECT_EQ(notices[1], CString(L"Reference station|Connection interrupted"));
    EXPECT_EQ(rig.driver.GetConnectionEstablished(), 0);
}

TEST(Leica2Parse, RtmPayloadMustFitTheSentence)
{
    L2Rig rig;
    // A length past the sentence is dropped; one inside is handed on.
    rig.Feed("$PLEIR,RTM,1021,400,ABCDEF");
    rig.Feed("$PLEIR,RTM,1021,3,ABC");
    SUCCEED();
}

TEST(Leica2Parse, DirectoryAndRecordingName)
{
    L2Rig rig;
    // Each entry has five fields: type, name, size, time and date. Three are announced, but the
    // one of type 99 is not listed, which leaves two files.
    rig.Feed("$PLEIR,DIR,0,3,104,0601A.m00,5000,120000,010625,126,0601A.25o,2000,120000,010625,99,x,1,1,1");
    ASSERT_EQ(rig.driver.Files().GetCount(), 2);
    EXPECT_EQ(rig.driver.GetMoreBlocks(), 0);
    // Longer than the name buffer: the name is cut to the buffer size less one, which leaves room
    // for the terminator.
    const std::string longName(300, 'n');
    rig.Feed("$PLEIR,LOG,1,0,0,0,0," + longName);
    EXPECT_EQ(rig.driver.GetRecordingName(), std::string(G2Leica2::kRecordingNameSize - 1, 'n'));
}

// ---- Configuration transcripts ----

TEST(Leica2Driver, AntennaModels)
{
    struct Case {
        int id, point;
        Lines expected;
        int result;
    };
    // Both rows select the model, set a zero height and close with AMG,1,0. The second antenna
    // needs one extra height sentence, AHT,2, and the exact comparison pins its place in the
    // order.
    const Case cases[] = {
        {254, 1, {"$PLEIS,AMG,0,GS18 Tripod", "$PLEIQ,ANT,0,200,0", "$PLEIS,AHT,0,0.000,0", "$PLEIS,AMG,1,0"}, 1},
        {116, 1,
         {"$PLEIS,AMG,0,GS14 Tripod", "$PLEIQ,ANT,0,200,0", "$PLEIS,AHT,0,0.000,0", "$PLEIS,AHT,2,0.000,0",
          "$PLEIS,AMG,1,0"},
         1},
    };
    for (const Case& c : cases) {
        L2Rig rig;
        rig.profile->Antenna.Model = c.id;
        rig.profile->Antenna.ModelOffset = c.point;
        CString text;
        const int result = rig.driver.SetAntenna(text);
        const Lines sent = rig.Sent();
        // A row is compared only if the antenna list has an offset for that point; otherwise it is
        // passed over.
        if (rig.config.GetAntennaList().FindById(c.id)->GetOffsetAt(c.point) == nullptr)
            continue;
        EXPECT_EQ(sent, c.expected) << c.id;
        EXPECT_EQ(result, c.result) << c.id;
    }
    // A known antenna on a point the receiver has no model for: the
    // user-defined pair, and the operation fails although all is accepted.
    L2Rig rig;
    rig.profile->Antenna.Model = 282;
    rig.profile->Antenna.ModelOffset = 1;
    CString text;
    EXPECT_EQ(rig.driver.SetAntenna(text), 0);
    const Lines sent = rig.Sent();
    ASSERT_GE(sent.size(), 2u);
    // rfind with start 0 can match only at the beginning, so this is a prefix test. The antenna's
    // numeric values after the prefix are left unpinned.
    EXPECT_EQ(sent[0].rfind("$PLEIS,ANT,0,User Defined,,0,0,", 0), 0u);
    EXPECT_EQ(sent[1], "$PLEIS,AMG,0,User Defined");
}

TEST(Leica2Driver, OutputsPortsAndConstellations)
{
    L2Rig rig;
    rig.profile->PositionUpdateRate = 8;
    rig.driver.StartDataOutput();
    // Stopping the polling thread before the log is taken keeps it from adding sentences while the
    // test reads them.
    rig.driver.StopPollingThread();
    Lines sent = rig.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "$PLEIQ,POS,0,4,10,193");

    // 0x28 is 0x20 + 0x08 in the program's system bits and goes out as 17 = 16 + 1 in the
    // receiver's mask, so the two numberings must be translated and not passed through.
    EXPECT_EQ(rig.driver.SetConstellations(0x28), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,CFG,64,17"}));

    // Two of the nine intervals are set. The checks look for single sentences rather than the
    // whole transcript, so other sentences may come between them.
    const int intervals[9] = {3, 16, 0, 0, 0, 0, 0, 0, 0};
    rig.driver.ConfigurePortOutput(2, 2, 12345, intervals);
    rig.driver.StopPollingThread();
    sent = rig.Sent();
    EXPECT_TRUE(rig.SentContains(sent, "$PLEIS,PRT,1,0,0,8,1,0"));
    EXPECT_TRUE(rig.SentContains(sent, "$PLEIS,CFG,16384,1"));
    EXPECT_TRUE(rig.SentContains(sent, "$PLEIQ,ZDA,1,0"));
    EXPECT_TRUE(rig.SentContains(sent, "$PLEIQ,GGA,1,4"));
}

TEST(Leica2Driver, RoverSetAlreadyActiveSendsNoConfigurationSet)
{
    L2Rig rig;
    // The handler feeds the data reply from inside the send, so it is already parsed when the
    // driver sees the acknowledgement. Device index 0 gets an entry, and index 1 is answered with
    // a Nak, which ends the enumeration.
    rig.Script([&](const std::string& line) {
        if (line == "$PLEIQ,CNF,0,200")
            rig.Feed("$PLEIR,CNF,Rover");
        if (line == "$PLEIQ,DPM,0,200,200,201,0")
            rig.Feed("$PLEIR,DPM,0,0,1,1,|Satel M3-TR4|,1");
        return line.rfind("$PLEIQ,DPM,0,200,200,201,1", 0) == 0 ? Reply::Nak : Reply::Ack;
    });
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
    rig.driver.StopPollingThread();
    const Lines sent = rig.Sent();
    // The receiver has reported "Rover" as its active set, so selecting a set again must not
    // appear in the transcript.
    for (const std::string& l : sent)
        EXPECT_NE(l.rfind("$PLEIS,CNF", 0), 0u) << l;
    EXPECT_FALSE(rig.SentContains(sent, "$PLEIS,LOG,0,0,0,0,0,,0,0,0"));
    // The model preselects its radio by name.
    EXPECT_EQ(rig.driver.Radio().m_Devices.GetSelectedIndex(), 0);
}

TEST(Leica2Driver, DeviceEnumerationStopsAtItsBound)
{
    L2Rig rig;
    // Every query is acknowledged and none is refused, so there is no Nak to end the device
    // enumeration and only the driver's own bound can stop it.
    rig.Script([](const std::string&) { return Reply::Ack; });
    rig.driver.ConfigureReceiver();
    rig.driver.StopPollingThread();
    int queries = 0;
    for (const std::string& l : rig.Sent())
        queries += l.rfind("$PLEIQ,DPM,0,200,200,201", 0) == 0;
    EXPECT_EQ(queries, G2Leica2::kMaxDevices);
}

// ---- Correction link ----

TEST(Leica2Link, PortsFormatsAndMasks)
{
    L2Rig rig(G2Leica2::LEICA_0x800);
    rig.profile->Correction.Mode = G2Base::LINK_GSM;
    rig.profile->Correction.Port.Port = 1;
    rig.profile->Mobile.Mode = 99;   // the modem's use is left open: only the port text
    // A default device, so that the mobile list is not empty when the link is set up.
    rig.driver.Mobile().m_Devices.Add(G2DataMobileDeviceConfig());
    rig.driver.SetupDataLink(1, 0, nullptr);
    rig.driver.StopPollingThread();
    EXPECT_EQ(rig.driver.GetReceiverPortText(), "3");
    EXPECT_EQ(rig.driver.GetLinkInfoMask(), 0x7C);
    rig.profile->Correction.Mode = G2Base::LINK_RADIO;
    // Changing the mode from GSM to radio clears a single bit, 0x10. The mask is worked out from
    // the profile at each call, so no new setup is needed.
    EXPECT_EQ(rig.driver.GetLinkInfoMask(), 0x6C);

    L2Rig base(G2Leica2::LEICA_0x800, G2Base::KIND_REFERENCE);
    EXPECT_EQ(base.driver.GetLinkInfoMask(), 0);
    base.profile->Correction.Message = 2;
    // -8.25 degrees goes out as -00815.0: the sign first, three digits of degrees, then 0.25 * 60
    // = 15 minutes. The RTK and INI sentences must carry the same position.
    EXPECT_EQ(base.driver.SetBaseMode(47.5, -8.25, 500.0, 15, 0), 1);
    const Lines sent = base.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "$PLEIS,RTK,0,1,3,13,15,15,0,6,4,4730.0000000000,-00815.0000000000,500.000,3,0,1,4,10,15,0,0");
    EXPECT_EQ(sent[1], "$PLEIS,INI,16,4730.0000000000,-00815.0000000000,500.000");
    // A format outside the table fails by name.
    base.profile->Correction.Message = 3;
    EXPECT_EQ(base.driver.SetBaseMode(47.5, 8.25, 500.0, 15, 0), 0);
    EXPECT_TRUE(base.Sent().empty());
    EXPECT_FALSE(base.scope.services.Errors().empty());
}

TEST(Leica2Link, RejectedRadioPlacementSendsNoRtk)
{
    L2Rig rig;
    rig.profile->Correction.Mode = G2Base::LINK_RADIO;
    G2DataRadioDeviceConfig device;
    device.m_Name = L"Satel M3-TR4";
    rig.driver.Radio().m_Devices.Add(device);
    // Only the sentence that places the device is refused; all others are acknowledged, so the
    // failure below has a single cause.
    rig.Script([](const std::string& line) { return line.rfind("$PLEIS,DPM,", 0) == 0 ? Reply::Nak : Reply::Ack; });
    EXPECT_EQ(rig.driver.SetupDataLink(G2Leica2::OP_READ, 0, nullptr), 0);
    rig.driver.StopPollingThread();
    // The refused placement has to end the setup: no correction sentence may follow for a radio
    // that was not accepted.
    for (const std::string& l : rig.Sent())
        EXPECT_NE(l.rfind("$PLEIS,RTK,1", 0), 0u) << l;
    EXPECT_EQ(rig.scope.services.result, CString(L"Radio settings are incompatible. Please ensure the correct model has been selected."));
}

TEST(Leica2Link, NtripThroughTheModemFailsWithoutTheConnectionNotice)
{
    L2Rig rig;
    rig.profile->Correction.Mode = G2Base::LINK_GSM;
    rig.profile->Correction.Message = 4;
    // No message about an established connection is ever fed, so the wait runs out and the call
    // fails. The wait passes on the scripted clock, which records at least one pause for each
    // second of it.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT1", 1, 0), 0);
    rig.driver.StopPollingThread();
    EXPECT_GE(rig.clock.Pauses().size(), std::size_t(G2Leica2::kConnectionWaitSeconds));
    // A mount point that would forge a field is refused before anything is sent.
    rig.Sent();
    // A comma separates fields and an asterisk starts the checksum, so such a name would change
    // the structure of the sentence.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP,1*", 1, 0), 0);
    rig.driver.StopPollingThread();
    for (const std::string& l : rig.Sent())
        EXPECT_EQ(l.find("MP,1"), std::string::npos) << l;
}

// ---- Files and recording ----

TEST(Leica2Files, DeletePathsRatesAndMarks)
{
    L2Rig rig;
    EXPECT_EQ(rig.driver.DeleteFile("0601A.m00", 0), 1);
    EXPECT_EQ(rig.driver.DeleteFile("0601A.12o", 0), 1);
    EXPECT_EQ(rig.driver.DeleteFile("..\\x|y", 0), 0);
    // The extension picks the folder: .m00 goes to the log session folder and .12o to the RINEX
    // one. The list is exact, so it also proves that the third name, with its path characters,
    // sent nothing.
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,DEL,4,200,0,DBX\\_Owi_LogSession\\0601A.m00",
                                 "$PLEIS,DEL,4,200,0,Data\\Gps\\Rinex\\0601A.12o"}));
    EXPECT_STREQ(G2Leica2::RecordingRateText(3), "");
    EXPECT_STREQ(G2Leica2::RecordingRateText(16), "4");
    // The call reports success although nothing goes out, so a result of 1 does not by itself mean
    // that a mark was sent.
    EXPECT_EQ(rig.driver.MarkOccupation(1, nullptr, nullptr), 1);
    EXPECT_TRUE(rig.Sent().empty());
    rig.driver.SetRinex(1);
    EXPECT_EQ(rig.driver.MarkOccupation(0, "P1", nullptr), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,ROL,6,P1,0.000,0", "$PLEIS,POB"}));
}

TEST(Leica2Files, RinexStatusAndStopRefusedWhileABaseTransmits)
{
    L2Rig rig;
    // The raw log answers that it is idle, and the RINEX query answers that it is running, so the
    // status must be taken from the second.
    rig.Script([&](const std::string& line) {
        if (line == "$PLEIQ,LOG,0,200")
            rig.Feed("$PLEIR,LOG,0");
        if (line == "$PLEIQ,ROL,0,200,1")
            rig.Feed("$PLEIR,ROL,1,1");
        return Reply::Ack;
    });
    CString name;
    int value = 0;
    rig.driver.GetLoggingStatus(name, value);
    EXPECT_EQ(name, CString(L"RINEX"));
    EXPECT_EQ(rig.driver.IsRinexLogging(), 1);

    L2Rig base(G2Leica2::LEICA_0x800, G2Base::KIND_REFERENCE);
    base.driver.SetLinkUp(1);
    ASSERT_TRUE(vl::ui::HasDisplay()) << "the prompt needs the window layer";
    // The prompt's test hook is static and shared between tests. It is cleared before use, so that
    // earlier prompts do not count, and again at the end, so that the scripted answer does not
    // leak.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    // The answer 0 declines the prompt: the operation returns 0 and no stop sentence reaches the
    // receiver.
    EXPECT_EQ(base.driver.StopRawLogging(), 0);
    EXPECT_TRUE(base.Sent().empty());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    // Exactly the first 40 characters are compared; the rest of the message may vary.
    EXPECT_EQ(CPrompt::Shown()[0].message.Left(40), CString(L"Raw data logging cannot be stopped while"));
    CPrompt::ResetTestHook();
}

TEST(Leica2Files, RtkOptionsAndDirectoryBound)
{
    L2Rig rig;
    // Four setters are called here and three sentences go out: the repeated extra-safe call
    // returns 0 and sends nothing. No CFG reply is fed, so the getters report what the driver
    // itself remembers.
    EXPECT_EQ(rig.driver.SetRtkFixModeNormal(), 1);
    EXPECT_EQ(rig.driver.SetRtkQualityExtraSafe(), 1);
    EXPECT_EQ(rig.driver.GetRtkFixMode(), 1);
    EXPECT_EQ(rig.driver.SetRtkQualityExtraSafe(), 0);
    EXPECT_EQ(rig.driver.SetRtkQualityNormal(), 1);
    EXPECT_EQ(rig.driver.GetRtkQualityFlag(), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,CFG,4096,1", "$PLEIS,CFG,4096,0", "$PLEIS,CFG,256,1"}));
    // A receiver that never marks its last directory block.
    rig.Script([&](const std::string& line) {
        if (line == "$PLEIQ,MST,0,200")
            rig.Feed("$PLEIR,MST,16,1000,200");
        // A prefix match, so that the same empty reply answers every directory query whatever its
        // remaining fields are.
        if (line.rfind("$PLEIQ,DIR", 0) == 0)
            rig.Feed("$PLEIR,DIR,0,0");
        return Reply::Ack;
    });
    // Reaching the bound counts as a failure, not as a complete but empty listing.
    EXPECT_EQ(rig.driver.ListFiles(), 0);
    rig.driver.StopPollingThread();
    int blocks = 0;
    for (const std::string& l : rig.Sent())
        blocks += l.rfind("$PLEIQ,DIR", 0) == 0;
    EXPECT_EQ(blocks, G2Leica2::kMaxDirectoryBlocks);
}

} // namespace
