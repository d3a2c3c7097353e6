// The NMEA listener and the NMEA satellite bookkeeping, on a two-system
// receiver capture and on sentences that show single rules.
#include "GnssTestSupport.h"

#include "G2NMEA.h"
#include "TestSupport.h"

#include <fstream>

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

// A receiver that sends its GPS group, then its GLONASS group: after the
// GLONASS group both systems are listed, with the used satellites of the
// GSA sentences marked.
TEST_F(NmeaTest, TwoSystemCaptureListsBothSystems)
{
    std::ifstream capture(vl::test::SourceDir() + "/testdata/gnss/bu353-glonass.log");
    ASSERT_TRUE(capture.good());
    std::string line;
    int lineNumber = 0;
    while (std::getline(capture, line)) {
        ++lineNumber;
        if (line.empty() || line[0] != '$')
            continue;
        listener.Take(line);
        if (lineNumber == 36) {   // the GPS group is complete
            EXPECT_EQ(Snapshot().m_Satellites.CountSystem(G2_SYSTEM_GPS), 12);
            EXPECT_EQ(snapshot.m_Satellites.CountSystem(G2_SYSTEM_GLONASS), 0);
        }
        if (lineNumber == 39)   // then the GLONASS group
            break;
    }
    ASSERT_EQ(lineNumber, 39);
    const G2DataSatelliteList& list = Snapshot().m_Satellites;
    EXPECT_EQ(list.CountSystem(G2_SYSTEM_GPS), 12);
    EXPECT_EQ(list.CountSystem(G2_SYSTEM_GLONASS), 10);
    // The last GSA before the groups named 88 and 87 (GLONASS).
    int used = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_Used)
            used += list.GetAt(i)->m_Number == 88 || list.GetAt(i)->m_Number == 87 ? 1 : 100;
    EXPECT_EQ(used, 2);
    // The fixes of the capture reached the snapshot.
    EXPECT_NEAR(snapshot.m_Position.m_Position.m_Latitude, 55.0 + 41.1965 / 60.0, 1e-9);
    EXPECT_GT(manager.Count(), 3);
}

// SBAS 48 is stored as 135 in the GSV and marked used from the GSA; a GSV
// group of two commits only after its last sentence; an empty HDOP keeps the
// last one.
TEST_F(NmeaTest, SatelliteRules)
{
    EXPECT_EQ(listener.Take(Nmea("$GPGSA,A,3,48,05,,,,,,,,,,,2.0,1.5,1.2")), 1);
    EXPECT_EQ(G2Base::GetSharedUsedCount(), 2);
    EXPECT_EQ(Snapshot().m_Satellites.m_Hdop, 1.5);
    int verdict = 2;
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
    listener.Take(Nmea("$GPGSA,A,3,05,,,,,,,,,,,,2.2,,1.3"));
    EXPECT_EQ(Snapshot().m_Satellites.m_Hdop, 1.5);
    EXPECT_EQ(snapshot.m_Satellites.m_Pdop, 2.2);
    EXPECT_EQ(snapshot.m_Satellites.m_UsedCount, 1);
}

// GGA: position with the antenna height removed, quality to solution type,
// satellites, HDOP, correction age and station; RMC: speed and course; a bad
// checksum is not taken.
TEST_F(NmeaTest, ListenerReadsGgaAndRmc)
{
    manager.GetConfig()->m_AntennaHeight = 2.0;
    listener.SetConfig(manager.GetConfig());
    struct Case {
        int quality;
        int solution;
    };
    for (const Case& c : {Case{1, 8}, Case{2, 32}, Case{4, 0x8000}, Case{3, 0x8000}, Case{5, 0x800},
                          Case{9, 64}, Case{7, 8}, Case{0, 2}, Case{6, 2}}) {
        char body[128];
        std::snprintf(body, sizeof body, "$GNGGA,101010.00,4807.038,N,01131.000,W,%d,12,0.9,545.4,M,46.9,M,1.5,0123",
                      c.quality);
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

    listener.Take(Nmea("$GPRMC,101011.00,A,4807.038,N,01131.000,W,10.0,84.4,230394,003.1,W"));
    listener.Take(Nmea("$GNGGA,101011.00,4807.038,N,01131.000,W,1,12,0.9,545.4,M,46.9,M,,"));
    EXPECT_NEAR(Snapshot().m_Position.m_Speed, 5.144444, 1e-5);
    EXPECT_EQ(snapshot.m_Position.m_Course, 84.4);
    EXPECT_EQ(snapshot.m_Correction.m_Age, -1.0);
    EXPECT_EQ(snapshot.m_Position.m_FixTime.GetStatus(), COleDateTime::valid);

    std::string bad = Nmea("$GNGGA,101012.00,1000.000,N,01131.000,W,1,12,0.9,545.4,M,46.9,M,,");
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    EXPECT_EQ(listener.Take(bad), 0);
    EXPECT_EQ(listener.Take("$GNGGA,101012.00,1000.000,N"), 0);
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
