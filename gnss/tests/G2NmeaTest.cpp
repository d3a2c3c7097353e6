// The NMEA listener and the NMEA satellite bookkeeping, on a two-system
// receiver capture and on sentences that show single rules.
#include "GnssTestSupport.h"

#include "G2NMEA.h"
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using gnsstest::Nmea;
using gnsstest::ServicesScope;

class Listener : public G2NMEA {
public:
    int Take(const std::string& line)
    {
        int verdict = VERDICT_NO_REPLY;
        return ParseData(line.data(), static_cast<int>(line.size()), verdict);
    }
};

class NmeaTest : public ::testing::Test {
protected:
    void TearDown() override { listener.StopThreads(); }
    G2Data& Snapshot()
    {
        EXPECT_EQ(listener.GetCurrentData(snapshot), 1);
        return snapshot;
    }
    ServicesScope scope;
    gnsstest::SignallingG2 manager;
    Listener listener;
    G2Data snapshot;
};

// What a committed fix carried.
struct CommittedFix {
    double timeCode = 0;   // UTC
    double speed = 0, course = 0, pdop = 0, hdop = 0, vdop = 0;
    int usedCount = 0, usedFlags = 0;
    std::map<int, int> inView;   // by system
};

// A manager that keeps every fix its driver commits.
class FixRecorder : public G2 {
public:
    void OnPosition(const G2Data& snapshot, int newFix, int) override
    {
        if (newFix != 1)
            return;
        CommittedFix fix;
        // The time code of the fix (kept in GPS time) back in UTC, the
        // time of the sentences.
        G2Data utc;
        utc.m_Position.m_FixTime = snapshot.m_Position.m_FixTime;
        utc.m_Position.m_FixTime.m_dt -= m_GPSLeapSecondValue / 86400.0;
        fix.timeCode = G2::TimeOfDayCode(utc);
        fix.speed = snapshot.m_Position.m_Speed;
        fix.course = snapshot.m_Position.m_Course;
        const G2DataSatelliteList& list = snapshot.m_Satellites;
        fix.pdop = list.m_Pdop;
        fix.hdop = list.m_Hdop;
        fix.vdop = list.m_Vdop;
        fix.usedCount = list.m_UsedCount;
        for (int i = 0; i < list.GetCount(); ++i) {
            fix.usedFlags += list.GetAt(i)->m_Used;
            ++fix.inView[list.GetAt(i)->m_System];
        }
        fixes.push_back(fix);
    }
    std::vector<CommittedFix> fixes;
};

// A number of a gpsd JSON report ("speed":0.268), or `missing`.
double GpsdNumber(const std::string& report, const std::string& key, double missing)
{
    const std::size_t at = report.find("\"" + key + "\":");
    return at == std::string::npos ? missing : std::atof(report.c_str() + at + key.size() + 3);
}

// hhmmss of a gpsd report's time ("2014-05-26T08:14:12.000Z" -> 81412).
int GpsdTimeOfDay(const std::string& report)
{
    const std::size_t at = report.find("\"time\":\"");
    if (at == std::string::npos)
        return -1;
    const std::string t = report.substr(at + 19, 8);   // 08:14:12
    return std::atoi(t.c_str()) * 10000 + std::atoi(t.c_str() + 3) * 100 + std::atoi(t.c_str() + 6);
}

// The public GPS+GLONASS capture (GGA, two GSA, RMC, ZDA per second; GSV
// groups every fifth second, after the epoch) through the listener: one fix
// per GGA, each carrying what came before it: the speed and course gpsd's
// decoder reports for the second before (its RMC followed its GGA) and the
// PDOP and VDOP gpsd reports after that second's GSA sentences; the
// satellites in view of both systems reach the snapshot.
TEST(NmeaCapture, EpochsAgreeWithGpsd)
{
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode", ok);
    if (!ok)
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    const std::string log = vl::test::SourceDir() + "/testdata/gnss/bu353-glonass.log";
    const std::string decoded = vl::test::RunCommand("gpsdecode < '" + log + "'", ok);
    ASSERT_TRUE(ok) << decoded;
    struct Motion {
        double speed = -99.0, track = -99.0;
    };
    std::map<int, Motion> gpsdMotion;
    std::istringstream lines(decoded);
    for (std::string report; std::getline(lines, report);)
        if (report.find("\"class\":\"TPV\"") != std::string::npos && GpsdTimeOfDay(report) >= 0)
            gpsdMotion[GpsdTimeOfDay(report)] = {GpsdNumber(report, "speed", -99.0), GpsdNumber(report, "track", -99.0)};
    // gpsd's own reading of the capture: its sky state after each epoch's
    // report (an epoch with nothing new has no sky report of its own).
    struct Sky {
        int used = -1;
        double pdop = 0, hdop = 0, vdop = 0;
    };
    std::map<int, Sky> gpsdSky;
    std::ifstream chk(log + ".chk");
    ASSERT_TRUE(chk.good());
    int epoch = -1;
    Sky current;
    for (std::string report; std::getline(chk, report);) {
        if (report.find("\"class\":\"TPV\"") != std::string::npos && GpsdTimeOfDay(report) >= 0) {
            epoch = GpsdTimeOfDay(report);
            gpsdSky[epoch] = current;
        } else if (report.find("\"class\":\"SKY\"") != std::string::npos) {
            current = {static_cast<int>(GpsdNumber(report, "uSat", current.used)),
                       GpsdNumber(report, "pdop", current.pdop), GpsdNumber(report, "hdop", current.hdop),
                       GpsdNumber(report, "vdop", current.vdop)};
            if (epoch >= 0)
                gpsdSky[epoch] = current;
            epoch = -1;
        }
    }

    ServicesScope scope;
    FixRecorder manager;
    Listener listener;
    std::ifstream capture(log);
    for (std::string line; std::getline(capture, line);)
        if (!line.empty() && line[0] == '$')
            listener.Take(line + "\r\n");
    G2Data last;
    ASSERT_EQ(listener.GetCurrentData(last), 1);
    listener.StopThreads();

    ASSERT_EQ(manager.fixes.size(), 18u) << "one fix per GGA second, 08:14:12 to 08:14:29";
    int compared = 0, moving = 0;
    for (std::size_t i = 1; i < manager.fixes.size(); ++i) {
        const CommittedFix& fix = manager.fixes[i];
        const int before = static_cast<int>(manager.fixes[i - 1].timeCode);
        SCOPED_TRACE("epoch " + std::to_string(static_cast<int>(fix.timeCode)));
        EXPECT_EQ(static_cast<int>(fix.timeCode) % 100, (before + 1) % 100) << "one fix a second";
        ASSERT_TRUE(gpsdSky.count(before));
        const Sky& sky = gpsdSky[before];
        EXPECT_DOUBLE_EQ(fix.pdop, sky.pdop);
        EXPECT_DOUBLE_EQ(fix.vdop, sky.vdop);
        ++compared;
        if (gpsdMotion.count(before) && gpsdMotion[before].speed != -99.0) {
            EXPECT_NEAR(fix.speed, gpsdMotion[before].speed, 0.0005);
            EXPECT_NEAR(fix.course, gpsdMotion[before].track, 1e-6);
            ++moving;
        }
    }
    EXPECT_EQ(compared, 17);
    EXPECT_GE(moving, 7);
    EXPECT_EQ(last.m_Satellites.CountSystem(G2_SYSTEM_GPS), 12);
    EXPECT_EQ(last.m_Satellites.CountSystem(G2_SYSTEM_GLONASS), 10);
}

// A receiver that starts each epoch with ZDA and ends it with RMC, at 5 Hz,
// with one GSA and one GSV group per system (GPS, GLONASS, Galileo,
// BeiDou): each GGA commits at once, with its own time to the fraction of
// a second and the used count it names; the speed and course of the RMC
// and the satellites of the sentences after a GGA come with the next one.
TEST_F(NmeaTest, EachGgaCommitsWhatCameBeforeIt)
{
    const auto epoch = [](const std::string& time, double knots) {
        char rmc[160];
        std::snprintf(rmc, sizeof rmc, "$GNRMC,%s,A,4807.0380,N,01131.0000,E,%.3f,%.2f,161226,,,R", time.c_str(),
                      knots, knots * 10.0);
        return std::vector<std::string>{
            Nmea("$GNZDA," + time + ",16,12,2026,00,00"),
            Nmea("$GNGGA," + time + ",4807.0380,N,01131.0000,E,4,11,0.7,545.4,M,46.9,M,1.0,0123"),
            Nmea("$GPGSA,A,3,02,05,07,09,,,,,,,,,1.2,0.7,1.0"),
            Nmea("$GLGSA,A,3,65,66,72,,,,,,,,,,1.2,0.7,1.0"),
            Nmea("$GAGSA,A,3,03,08,,,,,,,,,,,1.2,0.7,1.0"),
            Nmea("$GBGSA,A,3,06,14,,,,,,,,,,,1.2,0.7,1.0"),
            Nmea("$GPGSV,1,1,04,02,40,100,40,05,30,120,38,07,20,140,36,09,50,160,44"),
            Nmea("$GLGSV,1,1,04,65,40,100,40,66,30,120,38,72,20,140,36,77,10,200,30"),
            Nmea("$GAGSV,1,1,03,03,40,100,40,08,30,120,38,13,20,140,36"),
            Nmea("$GBGSV,1,1,03,06,40,100,40,14,30,120,38,33,20,140,36"),
            Nmea(rmc),
        };
    };
    FixRecorder recorder;
    listener.StopThreads();
    const std::pair<const char*, double> epochs[] = {
        {"120000.00", 1.0}, {"120000.20", 2.0}, {"120000.40", 3.0}, {"120000.60", 4.0}};
    for (const auto& [time, knots] : epochs)
        for (const std::string& line : epoch(time, knots))
            listener.Take(line);
    ASSERT_EQ(recorder.fixes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const CommittedFix& fix = recorder.fixes[i];
        SCOPED_TRACE("epoch " + std::to_string(i));
        EXPECT_NEAR(fix.timeCode, 120000.0 + 0.2 * static_cast<double>(i), 1e-6);
        EXPECT_EQ(fix.usedCount, 11);
        if (i == 0) {
            EXPECT_TRUE(fix.inView.empty());
            continue;
        }
        EXPECT_NEAR(fix.speed, epochs[i - 1].second * 1852.0 / 3600.0, 1e-9);
        EXPECT_DOUBLE_EQ(fix.course, epochs[i - 1].second * 10.0);
        if (i > 1) {   // the first epoch's GSA sentences came before its satellites were known
            EXPECT_EQ(fix.usedFlags, 11);
        }
        EXPECT_EQ(fix.inView.at(G2_SYSTEM_GPS), 4);
        EXPECT_EQ(fix.inView.at(G2_SYSTEM_GLONASS), 4);
        EXPECT_EQ(fix.inView.at(G2_SYSTEM_GALILEO), 3);
        EXPECT_EQ(fix.inView.at(G2_SYSTEM_BEIDOU), 3);
    }
    // A recording may carry NUL padding before a line.
    EXPECT_EQ(listener.Take(std::string("\0\0", 2) + Nmea("$GNZDA,120000.80,16,12,2026,00,00")), 1);
}

// SBAS 48 is stored as 135 in the GSV and marked used from the GSA; a GSV
// group of two commits only after its last sentence; an empty HDOP keeps the
// last one.
TEST_F(NmeaTest, SatelliteRules)
{
    int verdict = 2;
    EXPECT_EQ(listener.ParseNmeaSatellites(CString(Nmea("$GPGSA,A,3,48,05,,,,,,,,,,,2.0,1.5,1.2").c_str()), 7,
                                           verdict),
              1);
    EXPECT_EQ(G2Base::GetSharedUsedCount(), 2);
    EXPECT_EQ(Snapshot().m_Satellites.m_Hdop, 1.5);
    EXPECT_EQ(listener.ParseNmeaSatellites(CString(Nmea("$GPGSV,2,1,05,48,30,200,40,05,10,100,33,07,20,120,,"
                                                        "09,40,140,45")
                                                       .c_str()),
                                           7, verdict),
              7);
    EXPECT_EQ(Snapshot().m_Satellites.GetCount(), 0);
    EXPECT_EQ(listener.ParseNmeaSatellites(CString(Nmea("$GPGSV,2,2,05,11,50,160,30").c_str()), 7, verdict), 1);
    EXPECT_EQ(verdict, 2) << "a data sentence acknowledges no waiting command";
    const G2DataSatelliteList& list = Snapshot().m_Satellites;
    ASSERT_EQ(list.GetCount(), 5);
    bool sbas = false;
    for (int i = 0; i < list.GetCount(); ++i) {
        const G2DataSatellite* s = list.GetAt(i);
        if (s->m_Number == 135) {
            sbas = true;
            EXPECT_EQ(s->m_System, G2_SYSTEM_SBAS);
            EXPECT_EQ(s->m_Used, 1);
            EXPECT_EQ(s->m_Signal[0], 40.0);
        }
        if (s->m_Number == 7) {
            EXPECT_EQ(s->m_Used, 0);
        }
    }
    EXPECT_TRUE(sbas);
    listener.ParseNmeaSatellites(CString(Nmea("$GPGSA,A,3,05,,,,,,,,,,,,2.2,,1.3").c_str()), 7, verdict);
    EXPECT_EQ(Snapshot().m_Satellites.m_Hdop, 1.5);
    EXPECT_EQ(snapshot.m_Satellites.m_Pdop, 2.2);
    EXPECT_EQ(snapshot.m_Satellites.m_UsedCount, 1);
}

// One GSA per system each epoch: the used count is the group's together, a
// sentence between or a system repeated starts the next group, and only the
// GPS and GLONASS numbers mark satellites used.
TEST_F(NmeaTest, GsaSentencesOfOneEpochCountTogether)
{
    int verdict = 2;
    const auto take = [&](const char* body) {
        return listener.ParseNmeaSatellites(CString(Nmea(body).c_str()), 7, verdict);
    };
    take("$GPGGA,101010.00,4807.038,N,01131.000,W,4,20,0.9,545.4,M,46.9,M,1.5,0123");
    struct Step {
        const char* sentence;
        int used;
    };
    for (const Step& step : {Step{"$GPGSA,A,3,02,05,07,09,13,15,20,28,,,,,1.6,0.9,1.3", 8},
                             Step{"$GLGSA,A,3,65,66,72,77,78,,,,,,,,1.6,0.9,1.3", 13},
                             Step{"$GAGSA,A,3,03,08,13,25,,,,,,,,,1.6,0.9,1.3", 17},
                             Step{"$GBGSA,A,3,06,14,21,,,,,,,,,,1.6,0.9,1.3", 20},
                             Step{"$GPGSA,A,3,02,05,,,,,,,,,,,1.6,0.9,1.3", 2},
                             Step{"$GLGSA,A,3,65,,,,,,,,,,,,1.6,0.9,1.3", 3}}) {
        EXPECT_EQ(take(step.sentence), 1) << step.sentence;
        EXPECT_EQ(Snapshot().m_Satellites.m_UsedCount, step.used) << step.sentence;
    }
    EXPECT_EQ(G2Base::GetSharedUsedCount(), 3);
    take("$GPVTG,45.0,T,,M,0.00,N,0.00,K");
    EXPECT_EQ(take("$GLGSA,A,3,65,66,,,,,,,,,,,1.6,0.9,1.3"), 1);
    EXPECT_EQ(Snapshot().m_Satellites.m_UsedCount, 2);
    // NMEA 4.1: one combined talker with the system id last.
    take("$GPVTG,45.0,T,,M,0.00,N,0.00,K");
    take("$GNGSA,A,3,02,05,07,,,,,,,,,,1.6,0.9,1.3,1");
    EXPECT_EQ(take("$GNGSA,A,3,65,66,,,,,,,,,,,1.6,0.9,1.3,2"), 1);
    EXPECT_EQ(Snapshot().m_Satellites.m_UsedCount, 5);
}

// GGA: position with the antenna height removed, quality to solution type,
// satellites, HDOP, correction age and station; RMC: speed and course; a bad
// checksum is not taken.
TEST_F(NmeaTest, ListenerReadsGgaAndRmc)
{
    manager.GetConfig()->GetActiveProfile()->Antenna.Model = 100;
    manager.GetConfig()->GetActiveProfile()->Antenna.Height = 2.0;
    listener.SetConfig(manager.GetConfig());
    struct Case {
        int quality;
        int solution;
    };
    // Every GGA is committed as it comes.
    listener.Take(Nmea("$GNGGA,101009.00,4807.038,N,01131.000,W,1,12,0.9,545.4,M,46.9,M,1.5,0123"));
    int second = 10;
    for (const Case& c : {Case{1, 8}, Case{2, 32}, Case{4, 0x8000}, Case{3, 0x8000}, Case{5, 0x800},
                          Case{9, 64}, Case{7, 2}, Case{0, 2}, Case{6, 2}}) {
        char body[128];
        std::snprintf(body, sizeof body, "$GNGGA,1010%02d.00,4807.038,N,01131.000,W,%d,12,0.9,545.4,M,46.9,M,1.5,0123",
                      second++, c.quality);
        EXPECT_EQ(listener.Take(Nmea(body)), 1);
        EXPECT_EQ(Snapshot().m_Position.m_SolutionType, c.solution) << c.quality;
    }
    EXPECT_NEAR(snapshot.m_Position.m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_NEAR(snapshot.m_Position.m_Position.m_Longitude, -11.516666666667, 1e-9);
    EXPECT_NEAR(snapshot.m_Position.m_Position.m_Height, 545.4 + 46.9 - 2.0, 1e-9);
    EXPECT_EQ(snapshot.m_Satellites.m_UsedCount, 12);
    EXPECT_EQ(snapshot.m_Satellites.m_Hdop, 0.9);
    EXPECT_EQ(snapshot.m_Correction.m_Age, 1.5);
    EXPECT_EQ(snapshot.m_Correction.m_StationId, CString(L"0123"));

    listener.Take(Nmea("$GPRMC,101100.00,A,4807.038,N,01131.000,W,10.0,84.4,230394,003.1,W"));
    listener.Take(Nmea("$GNGGA,101100.00,4807.038,N,01131.000,W,1,12,0.9,545.4,M,46.9,M,,"));
    EXPECT_NEAR(Snapshot().m_Position.m_Speed, 5.144444, 1e-5);
    EXPECT_EQ(snapshot.m_Position.m_Course, 84.4);
    EXPECT_EQ(snapshot.m_Correction.m_Age, -1.0);
    EXPECT_EQ(snapshot.m_Position.m_FixTime.GetStatus(), COleDateTime::valid);

    std::string bad = Nmea("$GNGGA,101101.00,1000.000,N,01131.000,W,1,12,0.9,545.4,M,46.9,M,,");
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    EXPECT_EQ(listener.Take(bad), 0);
    EXPECT_EQ(listener.Take("$GNGGA,101101.00,1000.000,N"), 0);
    EXPECT_NEAR(Snapshot().m_Position.m_Position.m_Latitude, 48.1173, 1e-9);
}

// DataGSA keeps up to 30 numbers that expire 10 s after the last change;
// DataGSV answers which system completed its group last.
TEST(DataGsaGsv, ExpiryAndNewestSystem)
{
    vl::links::test::ManualClock clock;
    clock.now = 5000;
    DataGSA gsa(&clock);
    for (int n = 1; n <= 31; ++n)
        gsa.Add(n);
    EXPECT_EQ(gsa.GetCount(), 30);
    EXPECT_EQ(gsa.Get(0), 1);
    EXPECT_EQ(gsa.Get(29), 30);
    EXPECT_EQ(gsa.Get(30), 0);
    clock.now = 14999;
    EXPECT_EQ(gsa.Get(0), 1);
    clock.now = 15000;
    EXPECT_EQ(gsa.Get(0), 0);

    DataGSV gsv(&clock);
    EXPECT_EQ(gsv.IsNewestSystem(G2_SYSTEM_GPS), 1);
    EXPECT_EQ(gsv.IsNewestSystem(G2_SYSTEM_GLONASS), 0);
    gsv.Touch(G2_SYSTEM_GLONASS);
    gsv.Touch(G2_SYSTEM_GPS);   // the same millisecond still counts as later
    EXPECT_EQ(gsv.IsNewestSystem(G2_SYSTEM_GPS), 1);
    EXPECT_EQ(gsv.IsNewestSystem(G2_SYSTEM_GLONASS), 0);
    clock.now = 16000;
    gsv.Touch(G2_SYSTEM_GLONASS);
    EXPECT_EQ(gsv.IsNewestSystem(G2_SYSTEM_GLONASS), 1);
}

} // namespace
