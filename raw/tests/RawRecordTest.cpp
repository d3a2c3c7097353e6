// The raw record parser of the ASCII export: lines into point records,
// output field texts and lines, and GPS weeks from UTC dates with the
// leap seconds checked against the system's leap-second list.
#include "RawRecord.h"

#include "CgPoint.h"
#include "CoordAverager.h"
#include "RawTestSupport.h"

#include <ctime>
#include <fstream>
#include <sstream>

namespace {

using rawtest::RawTest;

// Averaging entries looked up by their point's name, as the point store
// keeps them.
class AveragedPointList : public CAveragedPoints {
public:
    // Takes the first entry whose point name matches without regard to case, passing over entries
    // that have no point. A match returns 1 and fills entry if the caller gave a place for it; a
    // miss returns 0 and leaves entry as it was.
    int FindByName(const CString& name, CCoordAverager** entry) const override
    {
        for (CCoordAverager* e : entries) {
            if (e->m_pPoint && e->m_pPoint->getName().CompareNoCase(name) == 0) {
                if (entry)
                    *entry = e;
                return 1;
            }
        }
        return 0;
    }
    // Borrowed pointers: nothing here deletes them, so each entry must outlive the lookups.
    std::vector<CCoordAverager*> entries;
};

// Feeds the lines in order to one record, so values of earlier lines stay until a later line
// overwrites them. The results of ParseLine are dropped, so a refused line does not stop the run.
// The same previous record goes to each call, and a PA line may change it.
CRawRecord Parse(std::initializer_list<const wchar_t*> lines, CRawRecord* previous = nullptr)
{
    CRawRecord r;
    for (const wchar_t* line : lines)
        r.ParseLine(line, previous);
    return r;
}

TEST_F(RawTest, ParserReadsPointAndGnssLines)
{
    CRawRecord gs = Parse({L"GS,PN100,N 5000.1234,E 2000.5678,EL10.0000,--TREE"});
    EXPECT_EQ(gs.m_Name, CString(L"100"));
    EXPECT_EQ(gs.m_Northing, 5000.1234);
    EXPECT_EQ(gs.m_Easting, 2000.5678);
    EXPECT_EQ(gs.m_Elevation, 10.0);
    EXPECT_EQ(gs.m_Code, CString(L"TREE"));
    EXPECT_EQ(gs.KindText(), CString(L"GNSS Point"));
    EXPECT_EQ(gs.IsPointRecord(), 1);

    CRawRecord ep = Parse({L"EP,TM12:30:15.0000,LA45.50420138889,LN-75.1,HT101.2345,RN0.0100,RE0.0120,RV0.0200,DH1"});
    EXPECT_EQ(ep.m_Texts[CRawRecord::T_PREC1], CString(L"0.0100"));
    EXPECT_EQ(ep.m_Texts[CRawRecord::T_PREC2], CString(L"0.0120"));
    EXPECT_EQ(ep.m_Texts[CRawRecord::T_PREC3], CString(L"0.0200"));
    EXPECT_EQ(ep.m_Latitude, 45.50420138889);
    EXPECT_TRUE(ep.HasEpochTime());
    EXPECT_EQ(ep.IsPointRecord(), 0);
    // With RH in place of RN and RE, its one value fills both of the first two precisions; RV
    // still gives the third.
    CRawRecord rh = Parse({L"EP,TM1,LA1,LN2,HT3,RH0.0100,RV0.0200"});
    EXPECT_EQ(rh.m_Texts[CRawRecord::T_PREC1], CString(L"0.0100"));
    EXPECT_EQ(rh.m_Texts[CRawRecord::T_PREC2], CString(L"0.0100"));
    EXPECT_EQ(rh.m_Texts[CRawRecord::T_PREC3], CString(L"0.0200"));

    // Without the reference block "MountPoint" stands at 8 and stays unread.
    CRawRecord rt = Parse({L"--GNSS Statistics RT: Obs=12,Solution=Fixed,PDOPMax=1.50,SVMin=8,StdDevH=0.010,"
                           L"StdDevV=0.020,MountPoint=ABC"});
    EXPECT_EQ(rt.m_Texts[CRawRecord::T_OBS], CString(L"12"));
    EXPECT_EQ(rt.m_Texts[CRawRecord::T_SD_V], CString(L"0.020"));
    EXPECT_TRUE(rt.m_Texts[CRawRecord::T_REF_ID].IsEmpty());
    EXPECT_TRUE(rt.m_Texts[CRawRecord::T_MOUNT_POINT].IsEmpty());
    // Both lines go into the same record, so the empty value of the second has to replace what the
    // first one stored, not be skipped as missing.
    CRawRecord mp = Parse({L"--GNSS Statistics RT: Obs=1,Solution=F,PDOPMax=1,SVMin=8,StdDevH=1,StdDevV=2,RefID=5,"
                           L"RefLat=N1,RefLon=W2,RefHgt=3,RefFormat=R,MountPoint=ABC",
                           L"--GNSS Statistics RT: Obs=1,Solution=F,PDOPMax=1,SVMin=8,StdDevH=1,StdDevV=2,RefID=5,"
                           L"RefLat=N1,RefLon=W2,RefHgt=3,RefFormat=R,MountPoint="});
    EXPECT_EQ(mp.m_Texts[CRawRecord::T_REF_FORMAT], CString(L"R"));
    EXPECT_TRUE(mp.m_Texts[CRawRecord::T_MOUNT_POINT].IsEmpty());   // "MountPoint=" empties it

    // One record takes lines of many kinds, and some of them compete for a value. The name comes
    // out as 7 from FP in the closing SS line, not 200 or 4, and m_DzValue is 3.25 from the DZ
    // line, not the 5.0000 of BL. The stray x must not disturb the rest.
    CRawRecord side = Parse({L"--Antenna: Desc=Survey antenna,True=1.800m,Meas=1.800m,ARP_V=0.0mm,ARP_H=0.0mm,"
                             L"NGS_ID=\"ABC\",NGS_L1=60.2mm,NGS_L2=55.0mm",
                             L"JB,NMJob1,DT03-05-2024,TM07:08:09",
                             L"BL,DCROVER,PN200,DX10.0000,DY-20.0000,DZ5.0000,--CP,GM6,CL1,HP0.005,VP0.008",
                             L"CV,DCROVER,SV8,SC1,XX0.1,XY0.2,XZ0.3,YY0.4,YZ0.5,ZZ0.6", L"DZ,PN4,DZ3.250,WE9",
                             L"--Instrument Selected: Type=Total Station,Profile=Shop,Model=TS-16",
                             L"--GNSS Raw Data Logging Started: File=a.dat,Rate=5", L"x", L"SS,OP1,FP7,AR1,ZE2,SD3,--"});
    EXPECT_EQ(side.m_Texts[CRawRecord::T_ANT_NGS_ID], CString(L"\"ABC\""));
    EXPECT_EQ(side.m_Texts[CRawRecord::T_ANT_NGS_L2], CString(L"55.0mm"));
    EXPECT_EQ(side.m_Texts[CRawRecord::T_JOB_DATE], CString(L"03-05-2024"));
    EXPECT_EQ(side.m_Texts[CRawRecord::T_BL_DY], CString(L"-20.0000"));
    EXPECT_EQ(side.m_Texts[CRawRecord::T_BL_VP], CString(L"0.008"));
    EXPECT_EQ(side.m_Texts[CRawRecord::T_CV_SCALE], CString(L"1"));
    EXPECT_EQ(side.m_Texts[CRawRecord::T_CV_ZZ], CString(L"0.6"));
    EXPECT_EQ(side.m_DzValue, 3.25);
    EXPECT_EQ(side.m_Texts[CRawRecord::T_INSTRUMENT_MODEL], CString(L"TS-16"));
    EXPECT_EQ(side.m_LoggingRate, CString(L"5"));
    EXPECT_EQ(side.m_Name, CString(L"7"));
    EXPECT_EQ(side.KindText(), CString(L"Side Shot"));
    EXPECT_EQ(side.ParseLine(L"x", nullptr), 0);

    // PA with index 0 reaches back into the completed record of that name.
    CRawRecord previous = Parse({L"SP,PN7,N 1,E 2,EL3,--"});
    // TI0 changes previous, not the record being parsed: the name 7 moves from its m_Name to
    // T_AVERAGED_ID, and next gets no averaged name.
    CRawRecord next = Parse({L"PA,PN7,TI0,MTTS"}, &previous);
    EXPECT_TRUE(previous.m_Name.IsEmpty());
    EXPECT_EQ(previous.m_Texts[CRawRecord::T_AVERAGED_ID], CString(L"7"));
    EXPECT_TRUE(next.m_Texts[CRawRecord::T_AVERAGED_ID].IsEmpty());
    // With TI5 the name and the count stay in the record being parsed.
    CRawRecord fifth = Parse({L"PA,PN7,TI5,MTTS"}, &previous);
    EXPECT_EQ(fifth.m_Texts[CRawRecord::T_AVERAGED_ID], CString(L"7"));
    EXPECT_EQ(fifth.m_AveragingCount, 5);

    // Antenna and logging values carry over to another record; the baseline values must not.
    CRawRecord carried;
    carried.CopyCarriedValues(&side);
    EXPECT_EQ(carried.m_Texts[CRawRecord::T_ANT_DESC], CString(L"Survey antenna"));
    EXPECT_EQ(carried.m_LoggingRate, CString(L"5"));
    EXPECT_TRUE(carried.m_Texts[CRawRecord::T_BL_DX].IsEmpty());
}

TEST_F(RawTest, ParserOutputFieldsAndLines)
{
    // The numbers can be worked by hand. The occupation runs from 432017 to 432077, 60 s, so 120
    // observations make a rate of 2. 1 January 2016 was a Friday, five days or 432000 s into its
    // GPS week, and 17 leap seconds bring midnight to 432017.
    CRawRecord r = Parse({L"--PP Time: StartWeek=1877,StartSec=432017.0,StopWeek=1877,StopSec=432077.0",
                          L"--GNSS Statistics RT: Obs=120,Solution=F,PDOPMax=1,SVMin=8,StdDevH=1,StdDevV=2",
                          L"JB,NMJob1,DT01-01-2016,TM00:00:00", L"EP,TM00:00:00.5000,LA45.5041666667,LN-75.1,HT100.0",
                          L"GS,PN100,N 5000.1234,E 2000.5678,EL10.0000,--TREE"});
    RawOutputSpec spec;
    spec.gnssTimeKind = RawOutputSpec::GNSS_TIME_UTC;
    CString text;
    r.GetFieldText(text, 34, &spec);
    EXPECT_EQ(text, CString(L"1-1-2016"));
    r.GetFieldText(text, 35, &spec);
    EXPECT_EQ(text, CString(L"0:0:17"));
    spec.gnssTimeKind = RawOutputSpec::GNSS_TIME_GPS;
    r.GetFieldText(text, 34, &spec);
    EXPECT_EQ(text, CString(L"1877"));
    r.GetFieldText(text, 61, &spec);
    EXPECT_EQ(text, CString(L"-99999999.000"));
    // With 1 the angle is packed as degrees, two digits of minutes, then the seconds without their
    // point: 45 degrees 30 minutes 15.125 seconds becomes 45.301512500. With 0 it is decimal
    // degrees with eleven decimals.
    EXPECT_EQ(CRawRecord::FormatLatLon(45.0 + 30.0 / 60.0 + 15.125 / 3600.0, 1), CString(L"45.301512500"));
    EXPECT_EQ(CRawRecord::FormatLatLon(-(45.0 + 30.0 / 60.0 + 15.125 / 3600.0), 1), CString(L"-45.301512500"));
    EXPECT_EQ(CRawRecord::FormatLatLon(-75.1, 0), CString(L"-75.10000000000"));

    // GPS time columns: week and second of week of the job date and epoch
    // time; the rate from the observations over the occupation.
    spec.fieldIds = {1, 2, 3, 4, 5, 33, 32, 60};
    CString line;
    ASSERT_EQ(r.FormatLine(&spec, &line), 1);
    EXPECT_EQ(line, CString(L"100,5000.123,2000.568,10.000,TREE,1877,432017,2"));
    // Delimiter 1 is a blank. Without the job date the week and second columns are empty but keep
    // their delimiters, hence three blanks between TREE and the rate.
    spec.delimiterKind = 1;
    r.m_Texts[CRawRecord::T_JOB_DATE].Empty();
    ASSERT_EQ(r.FormatLine(&spec, &line), 1);
    EXPECT_EQ(line, CString(L"100 5000.123 2000.568 10.000 TREE   2"));
    spec.delimiterKind = 2;
    EXPECT_EQ(r.FormatLine(&spec, &line), 0);

    // An averaged point lists its final averaged coordinates.
    CgPoint stored(L"100", 2000.0, 5000.0, 10.0);
    CCoordAverager entry;
    entry.m_pPoint = &stored;
    entry.AddObservation(Pnt(L"100", 1, 2, 3), 1, AVG_SOURCE_TS, L"");
    AveragedPointList averaged;
    averaged.entries.push_back(&entry);
    spec.delimiterKind = 0;
    spec.averaging = &averaged;
    spec.includeAveraged = 1;
    // Although just the name column is asked for, the averaged line adds the three coordinates.
    // The 2 after AVGMEAS is m_AveragingCount, not the entry's single observation.
    // SetFinalAveraged takes easting before northing, while the line prints northing first.
    spec.fieldIds = {1};
    r.m_AveragingCount = 2;
    r.SetFinalAveraged(2000.5, 5000.25, 10.125);
    ASSERT_EQ(r.FormatLine(&spec, &line), 1);
    EXPECT_EQ(line, CString(L"100 AVGMEAS:2,5000.250,2000.500,10.125"));

    CRawRecordCollection records;
    EXPECT_EQ(records.Add(nullptr), 0);
    auto* a = new CRawRecord;
    a->m_Name = L"A";
    auto* b = new CRawRecord;
    b->m_Name = L"B";
    records.Add(a);
    records.Add(b);
    int index = -1;
    EXPECT_EQ(records.FindByName(L"B", &index), b);
    EXPECT_EQ(index, 1);
    // Names in the collection match with case, unlike those in AveragedPointList.
    EXPECT_EQ(records.FindByName(L"b", &index), nullptr);
    // The gap is closed, so b moves from index 1 to 0. An index past the end removes nothing and
    // returns 0.
    EXPECT_EQ(records.RemoveAt(0), 1);
    EXPECT_EQ(records.RemoveAt(5), 0);
    delete a;   // removed, not deleted by the collection
    EXPECT_EQ(records.GetAt(0), b);
}

// GPS week and second from UTC dates.
TEST(RawRecordGpsTime, WeeksAndSeconds)
{
    // The last two rows are one UTC second apart but two GPS seconds, because a leap second lies
    // between them: 23:59:59 on Saturday is 604799, plus 17 is 604816, which is second 16 of week
    // 1930; midnight is 0 plus 18. A minute before GPS time starts stays in week 0 as -60 instead
    // of going to week -1.
    const struct {
        int date[6];
        int week, second;
    } cases[] = {
        {{1980, 1, 6, 0, 0, 0}, 0, 0},
        {{1980, 1, 5, 23, 59, 0}, 0, -60},
        {{2016, 1, 1, 0, 0, 0}, 1877, 432017},      // 17 leap seconds since 1980
        {{2017, 1, 1, 0, 0, 0}, 1930, 18},          // the 18th
        {{2016, 12, 31, 23, 59, 59}, 1930, 16},
    };
    for (const auto& c : cases) {
        int out[2] = {};
        CRawRecord::DateToGpsWeek(c.date, out);
        EXPECT_EQ(out[0], c.week) << c.date[0] << "-" << c.date[1] << "-" << c.date[2];
        EXPECT_EQ(out[1], c.second) << c.date[0] << "-" << c.date[1] << "-" << c.date[2];
    }
}

// Every leap second of the system's list: GPS time just before and at each
// insertion date is the UTC time plus TAI-UTC less the 19 s of 1980.
TEST(RawRecordGpsTime, LeapSecondsMatchTheSystemList)
{
    std::ifstream list("/usr/share/zoneinfo/leap-seconds.list");
    if (!list)
        GTEST_SKIP() << "tzdata's leap-seconds.list is not installed";
    constexpr long long kNtpToUnix = 2208988800LL;
    constexpr long long kGpsEpochUnix = 315964800LL;
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        long long ntp = 0;
        int taiUtc = 0;
        if (!(in >> ntp >> taiUtc))
            continue;
        const long long unix = ntp - kNtpToUnix;
        if (unix < kGpsEpochUnix)
            continue;
        for (const long long at : {unix - 1, unix}) {
            const std::time_t t = static_cast<std::time_t>(at);
            std::tm utc{};
            gmtime_r(&t, &utc);
            // tm counts years from 1900 and months from 0, while DateToGpsWeek takes the calendar
            // numbers.
            const int date[6] = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                                 utc.tm_sec};
            // TAI-UTC of the list applies from its date; before it, one less.
            const int gpsUtc = (at == unix ? taiUtc : taiUtc - 1) - 19;
            // At 1 January 2017 the list has 37, so GPS time is 37 - 19 = 18 s ahead of UTC; one
            // second earlier it is 17 s ahead.
            const long long gps = at - kGpsEpochUnix + gpsUtc;
            int out[2] = {};
            CRawRecord::DateToGpsWeek(date, out);
            EXPECT_EQ(out[0], gps / 604800) << line;
            EXPECT_EQ(out[1], gps % 604800) << line;
            ++checked;
        }
    }
    // Eighteen leap seconds from 1981 to 2017, at two instants each, make 36. The lower limit
    // keeps a list that yielded no entries from passing unchecked and leaves room for later ones.
    EXPECT_GE(checked, 36);
}

} // namespace
