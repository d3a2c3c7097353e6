// The satellite list and its GSV/GSA parsers, against gpsd's reading of a
// recorded GPS+GLONASS receiver and on small sentences of their own.
#include "G2DataSatellite.h"

#include "TestSupport.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace {

// One satellite of a gpsd SKY report.
struct GpsdSatellite {
    int prn = 0;
    int gnssid = 0;
    double az = 0, el = 0, ss = 0;
    bool used = false;
};

// Takes the first match of the quoted key in the text, so a short key such as "el" cannot match
// inside a longer name. The caller chooses what an absent key yields.
double JsonNumber(const std::string& object, const char* key, double missing)
{
    const std::regex pattern(std::string("\"") + key + "\":(-?[0-9.]+)");
    std::smatch m;
    return std::regex_search(object, m, pattern) ? std::stod(m[1]) : missing;
}

std::vector<GpsdSatellite> SkySatellites(const std::string& line)
{
    std::vector<GpsdSatellite> satellites;
    // Each match runs from {"PRN" to the next closing brace, which relies on PRN being the first
    // key and on the satellite objects having no nested braces.
    const std::regex object("\\{\"PRN\"[^}]*\\}");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string o = it->str();
        GpsdSatellite s;
        s.prn = static_cast<int>(JsonNumber(o, "PRN", 0));
        // An absent gnssid becomes -1, which SystemOfGnssId turns into the unknown system.
        s.gnssid = static_cast<int>(JsonNumber(o, "gnssid", -1));
        s.az = JsonNumber(o, "az", 0);
        s.el = JsonNumber(o, "el", 0);
        s.ss = JsonNumber(o, "ss", 0);
        s.used = o.find("\"used\":true") != std::string::npos;
        satellites.push_back(s);
    }
    return satellites;
}

// Maps gpsd's constellation numbers to the list's own for GPS, SBAS and GLONASS; any other becomes
// unknown.
int SystemOfGnssId(int gnssid)
{
    switch (gnssid) {
    case 0: return G2_SYSTEM_GPS;
    case 1: return G2_SYSTEM_SBAS;
    case 6: return G2_SYSTEM_GLONASS;
    default: return G2_SYSTEM_UNKNOWN;
    }
}

// Number and system must both match, since a number alone does not identify a satellite across
// systems. Tests that follow the result without a null check rely on the satellite being listed.
const G2DataSatellite* FindSatellite(const G2DataSatelliteList& list, int number, int system)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_Number == number && list.GetAt(i)->m_System == system)
            return list.GetAt(i);
    return nullptr;
}

TEST(G2DataSatelliteList, RecordedCaptureAgreesWithGpsd)
{
    SYSTEMTIME start{};
    start.wYear = 2014;
    start.wMonth = 5;
    start.wDay = 26;
    // The test moves this clock itself, one second for each GGA sentence, so expiry does not
    // depend on how fast the file is read.
    vl::time::ScopedClockForTests clock(start, 0, 50000);
    std::ifstream in(vl::test::SourceDir() + "/testdata/gnss/bu353-glonass.log.chk");
    ASSERT_TRUE(in) << "testdata/gnss/bu353-glonass.log.chk";
    G2DataSatelliteList list;
    std::string line;
    std::string previous;
    // gpsd keeps the numbers of a GSA that came before their satellites were
    // in view; the list marks only satellites it holds, so used flags are
    // compared once a GSA arrived while the list held satellites.
    bool gsaWithSatellites = false;
    int reports = 0;
    int usedReports = 0;
    while (std::getline(in, line)) {
        if (line.rfind("$GPGGA", 0) == 0) {
            list.ExpireSystems();   // once per epoch
            vl::time::AdvanceClockForTests(1000);
        } else if (line.size() > 6 && line[0] == '$' && line.compare(3, 3, "GSV") == 0) {
            // Comparing from the fourth character skips the dollar sign and the two-letter talker,
            // so GPGSV and GLGSV both come here.
            list.ParseGSV(CString(line.c_str()));
        } else if (line.size() > 6 && line[0] == '$' && line.compare(3, 3, "GSA") == 0) {
            // Noted before the GSA is parsed: it tells whether there were satellites to mark when
            // the sentence arrived.
            gsaWithSatellites = list.GetCount() > 0;
            list.ParseGSA(CString(line.c_str()), 1);
            // Recounted after the flags change, because m_UsedCount is compared with gpsd's uSat
            // below.
            list.CountUsed();
        } else if (line.rfind("{\"class\":\"SKY\"", 0) == 0) {
            // The used count and DOP values are compared only if the last receiver sentence before
            // the report was a GSA.
            const bool afterGsa = previous.size() > 6 && previous.compare(3, 3, "GSA") == 0;
            if (afterGsa && gsaWithSatellites) {
                SCOPED_TRACE(line);
                EXPECT_EQ(list.m_UsedCount, static_cast<int>(JsonNumber(line, "uSat", -1)));
                // The list's own value stands in for an absent key, so a report without a pdop
                // passes this check instead of failing it.
                EXPECT_DOUBLE_EQ(list.m_Pdop, JsonNumber(line, "pdop", list.m_Pdop));
                EXPECT_DOUBLE_EQ(list.m_Hdop, JsonNumber(line, "hdop", list.m_Hdop));
                EXPECT_DOUBLE_EQ(list.m_Vdop, JsonNumber(line, "vdop", list.m_Vdop));
                ++usedReports;
            }
            // A SKY report may carry no satellite array; then there is nothing to compare one by
            // one.
            if (line.find("\"satellites\"") != std::string::npos) {
                SCOPED_TRACE(line.substr(0, 80));
                const std::vector<GpsdSatellite> satellites = SkySatellites(line);
                EXPECT_EQ(list.GetCount(), static_cast<int>(JsonNumber(line, "nSat", -1)));
                EXPECT_EQ(list.GetCount(), static_cast<int>(satellites.size()));
                for (const GpsdSatellite& g : satellites) {
                    const G2DataSatellite* s = FindSatellite(list, g.prn, SystemOfGnssId(g.gnssid));
                    ASSERT_NE(s, nullptr) << "PRN " << g.prn;
                    // gpsd's angles are read as doubles and cut to whole degrees, the form the
                    // list holds.
                    EXPECT_EQ(s->m_Elevation, static_cast<int>(g.el));
                    EXPECT_EQ(s->m_Azimuth, static_cast<int>(g.az));
                    EXPECT_EQ(s->m_Signal[0], g.ss);
                    if (gsaWithSatellites) {
                        EXPECT_EQ(s->m_Used, g.used ? 1 : 0) << "PRN " << g.prn;
                    }
                }
                ++reports;
            }
        }
        // JSON lines are not remembered, so a report still sees the receiver sentence that came
        // before it.
        if (!line.empty() && line[0] != '{')
            previous = line;
    }
    // The exact counts make the test fail if the conditions above skip the comparisons, which
    // would otherwise pass without checking anything.
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(usedReports, 4);
}

TEST(G2DataSatelliteList, TalkersNumbersAndCycles)
{
    G2DataSatelliteList list;
    // Both satellites come from the GPS talker, yet number 40 must be filed under SBAS and keep
    // its number, while 5 is GPS.
    list.ParseGSV(L"$GPGSV,1,1,02,40,30,100,40,05,20,200,35*00");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_NE(FindSatellite(list, 40, G2_SYSTEM_SBAS), nullptr);
    EXPECT_NE(FindSatellite(list, 5, G2_SYSTEM_GPS), nullptr);
    list.ParseGSV(L"$GLGSV,1,1,01,70,10,300,20*00");
    EXPECT_NE(FindSatellite(list, 70, G2_SYSTEM_GLONASS), nullptr);

    // Three sentences of 4, 4 and 3 satellites; one of them missing from the
    // next cycle goes when that cycle's last sentence arrives.
    G2DataSatelliteList gps;
    gps.ParseGSV(L"$GPGSV,3,1,11,01,10,010,30,02,10,020,30,03,10,030,30,04,10,040,30*00");
    gps.ParseGSV(L"$GPGSV,3,2,11,06,10,060,30,07,10,070,30,08,10,080,30,09,10,090,30*00");
    gps.ParseGSV(L"$GPGSV,3,3,11,10,10,100,30,11,10,110,30,12,10,120,*00");
    ASSERT_EQ(gps.GetCount(), 11);
    // The signal field of satellite 12 was empty in its sentence and reads as 0.
    EXPECT_EQ(FindSatellite(gps, 12, G2_SYSTEM_GPS)->m_Signal[0], 0.0);
    gps.ExpireSystems();
    gps.ParseGSV(L"$GPGSV,3,1,10,01,10,010,30,02,10,020,30,03,10,030,30,04,10,040,30*00");
    gps.ParseGSV(L"$GPGSV,3,2,10,06,10,060,30,07,10,070,30,08,10,080,30,09,10,090,30*00");
    // Satellite 12 is absent from the new cycle, but the cycle has a sentence to come, so all 11
    // are still held.
    EXPECT_EQ(gps.GetCount(), 11);
    gps.ParseGSV(L"$GPGSV,3,3,10,10,10,100,30,11,10,110,30*00");
    EXPECT_EQ(gps.GetCount(), 10);
    EXPECT_EQ(FindSatellite(gps, 12, G2_SYSTEM_GPS), nullptr);

    // A GSA whose numbers match no listed system changes nothing.
    G2DataSatelliteList driverFilled;
    G2DataSatellite one;
    one.m_Number = 1;
    one.m_System = G2_SYSTEM_GPS;
    one.m_Used = 1;
    // With 0 as the second argument the satellite's own used flag is taken over; the 1 passed
    // further down keeps the flag already in the list.
    driverFilled.AddOrUpdate(one, 0);
    driverFilled.ParseGSA(L"$GNGSA,A,3,50,51,,,,,,,,,,,1.0,1.0,1.0*00", 0);
    EXPECT_EQ(FindSatellite(driverFilled, 1, G2_SYSTEM_GPS)->m_Used, 1);
    gps.SetUsed(1, 1, G2_SYSTEM_GPS);
    // Keep-used leaves the flag as it was.
    G2DataSatellite again = *FindSatellite(gps, 1, G2_SYSTEM_GPS);
    // The copy differs from the listed satellite in two fields: the elevation 55 must land, the
    // cleared flag must not.
    again.m_Used = 0;
    again.m_Elevation = 55;
    gps.AddOrUpdate(again, 1);
    EXPECT_EQ(FindSatellite(gps, 1, G2_SYSTEM_GPS)->m_Used, 1);
    EXPECT_EQ(FindSatellite(gps, 1, G2_SYSTEM_GPS)->m_Elevation, 55);
    // A GSA with the NMEA 4.1 system id names its system.
    gps.ParseGSA(L"$GNGSA,A,3,02,03,,,,,,,,,,,1.5,0.9,1.2,1*00", 1);
    // The trailing 1 names GPS, so the sentence replaces that system's used set: 2 and 3 are
    // marked and 1, marked before, is cleared.
    EXPECT_EQ(FindSatellite(gps, 1, G2_SYSTEM_GPS)->m_Used, 0);
    EXPECT_EQ(FindSatellite(gps, 3, G2_SYSTEM_GPS)->m_Used, 1);
    // The three values before the system id are PDOP, HDOP and VDOP in that order: 1.5, 0.9 and
    // 1.2.
    EXPECT_EQ(gps.m_Pdop, 1.5);
    EXPECT_EQ(gps.m_Vdop, 1.2);
}

TEST(G2DataSatelliteList, UsedFlagsExpireAfterTenSecondsWithoutGsa)
{
    SYSTEMTIME start{};
    start.wYear = 2024;
    start.wMonth = 1;
    start.wDay = 1;
    vl::time::ScopedClockForTests clock(start, 0, 100000);
    G2DataSatelliteList list;
    list.ParseGSV(L"$GPGSV,1,1,02,05,20,200,35,06,20,200,35*00");
    list.ParseGSV(L"$GLGSV,1,1,01,70,10,300,20*00");
    // Neither GSA names a system, so the satellite numbers must decide it: 5 and 6 are listed as
    // GPS, 70 as GLONASS. The second sentence must not clear the GPS flags set by the first.
    list.ParseGSA(L"$GNGSA,A,3,05,06,,,,,,,,,,,1.0,1.0,1.0*00", 0);
    list.ParseGSA(L"$GNGSA,A,3,70,,,,,,,,,,,,1.0,1.0,1.0*00", 0);
    EXPECT_EQ(FindSatellite(list, 5, G2_SYSTEM_GPS)->m_Used, 1);
    EXPECT_EQ(FindSatellite(list, 70, G2_SYSTEM_GLONASS)->m_Used, 1);
    list.ExpireSystems();
    // GPS goes on reporting (its GSA names the system); GLONASS stops.
    for (int second = 1; second <= 11; ++second) {
        vl::time::AdvanceClockForTests(1000);
        list.ParseGSA(L"$GNGSA,A,3,05,06,,,,,,,,,,,1.0,1.0,1.0,1*00", 0);
        list.ExpireSystems();
        // The last GLONASS GSA came at second 0. At second 10 its flag still holds, and at second
        // 11 it is gone.
        EXPECT_EQ(FindSatellite(list, 70, G2_SYSTEM_GLONASS)->m_Used, second <= 10 ? 1 : 0) << second;
    }
    EXPECT_EQ(FindSatellite(list, 5, G2_SYSTEM_GPS)->m_Used, 1);
    // Only the used flag lapses; the GLONASS satellite stays listed beside the two GPS ones.
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(G2DataSatelliteList, AGarbledStreamCannotGrowTheListWithoutBound)
{
    G2DataSatelliteList list;
    for (int n = 1; n <= 1000; ++n) {
        CString sentence;
        // Each sentence claims to be number 2 of 9, so no cycle ever ends and nothing is dropped
        // for being absent. A thousand different numbers therefore press on the limit alone.
        sentence.Format(L"$GBGSV,9,2,99,%d,10,100,30*00", n);
        list.ParseGSV(sentence);
    }
    EXPECT_EQ(list.GetCount(), G2DataSatelliteList::kMaxSatellites);
    // An update of a kept satellite still lands.
    list.ParseGSV(L"$GBGSV,9,2,99,1,77,100,30*00");
    // The list is full, but satellite 1 is already in it, so its elevation goes from 10 to 77.
    EXPECT_EQ(FindSatellite(list, 1, G2_SYSTEM_BEIDOU)->m_Elevation, 77);
}

TEST(G2DataSatelliteList, HelpersOfTheDrivers)
{
    G2DataSatelliteList list;
    // Raw NMEA numbers with no system set, one for each outcome of the classification.
    const int raw[][2] = {{3, 0}, {40, 0}, {70, 0}, {100, 0}};
    for (const auto& r : raw) {
        G2DataSatellite s;
        s.m_Number = r[0];
        list.AddOrUpdate(s, 0);
    }
    list.ClassifyNmeaNumbers();
    list.Sort();
    // 70 becomes GLONASS 6 (70 - 64), 40 becomes SBAS 127 (40 + 87), 3 stays GPS, and 100 fits no
    // range and stays unknown. With one satellite in each system, the check shows the order of the
    // systems but not the order within one.
    const int expected[][2] = {{100, G2_SYSTEM_UNKNOWN}, {3, G2_SYSTEM_GPS}, {6, G2_SYSTEM_GLONASS}, {127, G2_SYSTEM_SBAS}};
    ASSERT_EQ(list.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetAt(i)->m_Number, expected[i][0]);
        EXPECT_EQ(list.GetAt(i)->m_System, expected[i][1]);
    }
    EXPECT_EQ(list.GetAt(4), nullptr);
    EXPECT_EQ(list.CountSystem(G2_SYSTEM_ALL), 4);
    const int numbers[] = {3, 0, 0};
    // Satellite 3 is listed under GPS, which outweighs the GLONASS passed in; the zeros are empty
    // slots and do not spoil the match.
    EXPECT_EQ(list.ChooseSystem(numbers, 3, G2_SYSTEM_GLONASS), G2_SYSTEM_GPS);
    const int none[] = {55};
    // Number 55 is not listed at all, so the answer is unknown even though GPS was passed in.
    EXPECT_EQ(list.ChooseSystem(none, 1, G2_SYSTEM_GPS), G2_SYSTEM_UNKNOWN);
    // The unknown system matches the number in whichever system holds it. Satellite 6 is GLONASS,
    // so asking for it under GPS finds nothing and returns false.
    EXPECT_TRUE(list.SetUsed(6, 1, G2_SYSTEM_UNKNOWN));
    EXPECT_FALSE(list.SetUsed(6, 1, G2_SYSTEM_GPS));
    list.CountUsed();
    EXPECT_EQ(list.m_UsedCount, 1);
    list.RemoveSystem(G2_SYSTEM_GLONASS);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(G2DataSatelliteList::GetSystemName(G2_SYSTEM_BEIDOU), CString(L"BDS"));
    G2DataSatelliteList empty;
    // An empty list cannot hold satellite 3, so the answer is 0.
    EXPECT_EQ(empty.AllPresent(numbers, 3, G2_SYSTEM_GPS), 0);
}

} // namespace
