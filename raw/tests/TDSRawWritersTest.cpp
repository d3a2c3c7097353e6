// Golden records of the writers, one table per writer family, written under
// a comma-decimal locale: numbers in records never follow the user's locale.
#include "RawTestSupport.h"

#include "CgPoint.h"
#include "CoordAverager.h"
#include "G2Data.h"
#include "RawScanRecord.h"
#include "TscStat.h"

#include <functional>

namespace {

using rawtest::RawTest;

constexpr const wchar_t* kRawTDSRawWriters = L"\\VL Projects\\Job1\\Job1.raw";

// One golden case. Its write function runs against an emptied file, and the lines found there must
// equal the expected ones in number, order and text; an empty list means that nothing may be
// written.
struct Row {
    const char* name;
    // The services passed in belong to this row alone, so a row can set up a station, an antenna
    // or a localisation without touching the fixture's own m_services.
    std::function<void(CTDSRaw&, rawtest::TestServices&)> write;
    std::vector<std::string> expected;
};

class RawWritersTest : public RawTest {
protected:
    void SetUp() override
    {
        RawTest::SetUp();
        // The German locale prints 1.5 as "1,5". The comma also separates record fields, so a
        // writer that followed the locale would split one number into two fields. setlocale
        // returns null where that locale is not installed.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_ALL, "C");   // still golden, without the locale check
    }
    // Runs each row from the same starting state: new services, default record settings and a new
    // file. Rows can therefore change m_TimeStamp, m_EPRecord or m_IncludeNotes without putting
    // them back.
    void Check(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            rawtest::TestServices services;
            m_raw.SetServices(&services);
            m_raw.ResetAll();
            NewFile(kRawTDSRawWriters);
            row.write(m_raw, services);
            // The row's services end with this pass of the loop, so m_raw is pointed back at the
            // fixture's object before they go; otherwise it would keep a dangling pointer.
            m_raw.SetServices(&m_services);
            // A file of three bytes or fewer holds no more than the UTF-8 byte-order mark. It
            // counts as no lines, which is what a row that writes nothing expects.
            const std::vector<std::string> lines =
                vl::test::ReadHostFile(Host(kRawTDSRawWriters)).size() > 3 ? Lines(kRawTDSRawWriters) : std::vector<std::string>();
            EXPECT_EQ(lines, row.expected);
        }
    }
};

// Takes north before east, the order the records print, while the Pnt constructor takes east
// first. P(L"1", 100, 200, 10) is therefore N 100, E 200.
Pnt P(const wchar_t* id, double n, double e, double z, const wchar_t* desc = L"", const wchar_t* note = L"")
{
    Pnt p(id, e, n, z);
    p.SetDesc(desc);
    p.SetNote(note);
    return p;
}

TEST_F(RawWritersTest, SetupsAndTotalStationObservations)
{
    // Angle right, zenith angle, slope distance and rod height, as the records below show: 45.5
    // degrees is written AR45.30000 (45 degrees 30 minutes), and 1.8 becomes HR1.800 in the LS
    // record.
    const double shot[4] = {45.5, 90.0, 12.3456, 1.8};
    const std::vector<Row> rows = {
        {"LS written on change of more than 0.0001",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             Pnt oc = P(L"1", 100, 200, 10), a = P(L"2", 0, 0, 0, L"TREE"), b = P(L"3", 0, 0, 0);
             raw.WriteSideShot(oc, a, shot, 0);
             raw.WriteSideShot(oc, b, shot, 0);
             // 1.8001 lies within the tolerance of the 1.8 already written, so this shot gets no
             // LS of its own.
             double s2[4] = {45.5, 90.0, 12.3456, 1.8001};
             raw.WriteSideShot(oc, a, s2, 0);
             // 1.80021 is beyond the tolerance and brings a new LS before the shot. It prints just
             // like the first one, since heights have three places: the comparison uses the value,
             // not the printed text.
             double s3[4] = {45.5, 90.0, 12.3456, 1.80021};
             raw.WriteSideShot(oc, a, s3, 0);
         },
         {"LS,HI1.500,HR1.800", "SS,OP1,FP2,AR45.30000,ZE90.00000,SD12.3456,--TREE",
          "SS,OP1,FP3,AR45.30000,ZE90.00000,SD12.3456,--", "SS,OP1,FP2,AR45.30000,ZE90.00000,SD12.3456,--TREE",
          "LS,HI1.500,HR1.800", "SS,OP1,FP2,AR45.30000,ZE90.00000,SD12.3456,--TREE"}},
        {"setup with an unnamed backsight writes BP0",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             Pnt oc = P(L"10", 5000.12345, 2000.5, 100.25, L"CP"), bs = P(L"", 1, 1, 1);
             // With 0 as the last argument the full setup is written: OC, the setup time, BK and
             // BR. The unnamed backsight becomes BP0 in both BK and BR.
             raw.WriteSetup(&oc, &bs, 90.0, 0.0, 90.0, 55.5, 0.0, 0);
         },
         {"OC,OP10,N 5000.1235,E 2000.5000,EL100.2500,--CP", "--setup_time,DT03-05-2024,TM07:08:09",
          "BK,OP10,BP0,BS90.00000,BC0.00000", "BR,OP10,BP0,AR0.00000,ZE90.00000,SD55.5000"}},
        {"backsight only writes BK alone",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             Pnt oc = P(L"10", 1, 2, 3), bs = P(L"11", 4, 5, 6);
             // The last argument 1 leaves out the OC, time and BR records, so the sighting values
             // passed here show up nowhere; BK carries just the azimuth 180 and the circle reading
             // 10.
             raw.WriteSetup(&oc, &bs, 180.0, 10.0, 90.0, 5.0, 0.0, 1);
         },
         {"BK,OP10,BP11,BS180.00000,BC10.00000"}},
        {"current setup forces LS",
         [&](CTDSRaw& raw, rawtest::TestServices& s) {
             s.hasSetup = true;
             s.setup.station = P(L"1", 10, 20, 30);
             s.setup.backsight = P(L"2", 0, 0, 0);
             s.setup.hasBacksight = true;
             s.setup.backsightAzimuth = 270.0;
             s.setup.shot[0] = 0.0;
             s.setup.shot[1] = 90.0;
             s.setup.shot[2] = 20.0;
             s.setup.shot[3] = 1.6;
             // Writes the LS for 1.5 and 1.6 first, so that the second, identical LS can only come
             // from WriteCurrentSetup, which writes the heights even when they have not changed.
             raw.WriteHeights(1.5, 1.6, 0);
             raw.WriteCurrentSetup();
         },
         {"LS,HI1.500,HR1.600", "LS,HI1.500,HR1.600", "OC,OP1,N 10.0000,E 20.0000,EL30.0000,--",
          "--setup_time,DT03-05-2024,TM07:08:09", "BK,OP1,BP2,BS270.00000,BC0.00000",
          "BR,OP1,BP2,AR0.00000,ZE90.00000,SD20.0000"}},
        {"traverse, stake and note rule",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // The foresight carries both a description and a note: the description ends the shot
             // record itself, and the note follows as a "--" record of its own.
             Pnt oc = P(L"1", 0, 0, 0), fs = P(L"2", 0, 0, 0, L"IP", L"nail in curb");
             raw.WriteTraverseShot(oc, fs, shot, 0);
             // Without a foresight the FP tag stays with nothing after it, and no note follows.
             // The LS appears here because the traverse shot before it wrote none; the next stake
             // shot has the same heights and adds no other.
             raw.WriteStakeShot(oc, nullptr, shot);
             raw.WriteStakeShot(oc, &fs, shot);
         },
         {"TR,OP1,FP2,AR45.30000,ZE90.00000,SD12.3456,--IP", "--nail in curb", "LS,HI1.500,HR1.800",
          "SK,OP1,FP,AR45.30000,ZE90.00000,SD12.3456,--", "SK,OP1,FP2,AR45.30000,ZE90.00000,SD12.3456,--IP",
          "--nail in curb"}},
        {"resection, multi-set, remote elevation, drawing observation",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // An unset distance is handled in two ways. The resection drops both ZE and SD and
             // keeps the circle reading, while the backsight reading further down keeps its zenith
             // angle and an empty SD tag, so HR stays in its place.
             const double noDistance[3] = {10.0, 90.0, Pnt::kUnset};
             const double full[3] = {10.0, 90.0, 3.0};
             raw.WriteResection(L"7", noDistance);
             raw.WriteResection(L"7", full);
             const double reading[4] = {10.0, 90.0, Pnt::kUnset, 1.5};
             Pnt oc = P(L"1", 0, 0, 0), fs = P(L"9", 0, 0, 0, L"FS");
             raw.WriteBacksightReading(oc, nullptr, reading);
             raw.WriteForesightReading(oc, fs, shot);
             raw.WriteRemoteElevation(oc, shot, 123.4567);
             const double obs[3] = {359.5, 90.0, 1.0};
             raw.WriteObservation(oc, fs, obs);
         },
         {"RS,PN7,CR10.00000", "RS,PN7,CR10.00000,ZE90.00000,SD3.0000",
          "RB,OP1,BP0,AR10.00000,ZE90.00000,SD,HR1.500,--", "RF,OP1,FP9,AR45.30000,ZE90.00000,SD12.3456,HR1.800,--FS",
          "RE,OP1,FE123.457,ZE90.00000,SD12.3456,--Remote elev", "OB,OP1,FP9,AZ359.30000,ZE90.00000,SD1.0000,--FS"}},
    };
    Check(rows);
}

TEST_F(RawWritersTest, MeasuringModeRecords)
{
    // Builds a new state on each call, so a row can change its copy without affecting the others.
    const auto state = [] {
        TscStat s;
        s.m_DesignPnt = P(L"D1", 100.0, 200.0, 10.0, L"DES");
        // SD holds design minus staked: 100.00 - 100.01 gives ND-0.0100, 200.00 - 199.98 gives
        // ED0.0200, and 10.00 - 10.05 gives LD-0.0500. The minus sign on LD thus means that the
        // staked point is above the design.
        s.m_StakedPnt = P(L"", 100.01, 199.98, 10.05);
        s.m_Station = 12.5;
        s.m_StakeElevation = 10.05;
        s.m_OffsetDirection = 2;
        s.m_DesignElevation = 10.0;
        s.m_AsValue = 1.0;
        s.m_OeValue = 2.0;
        s.m_CfCode = 1;
        s.m_DS = 0.25;
        s.m_OB = 0.5;
        s.m_OffsetShot[0] = 1.0;
        s.m_OffsetShot[1] = 91.0;
        s.m_OffsetShot[2] = 7.0;
        s.m_RightAngleOffset = 90.0;
        // Written as an angle in degrees and minutes in mode 2007: 2.5 becomes ZE2.30000.
        s.m_VerticalAngleOffset = 2.5;
        s.m_OffsetHD = 0.1;
        s.m_OffsetLR = -0.2;
        s.m_OffsetVD = 0.3;
        s.m_PointA = P(L"A", 0, 0, 0);
        s.m_PointB = P(L"B", 0, 0, 0);
        return s;
    };
    // Shared by the mode 2014 rows, which derive their variants from it. The state sets nothing
    // for HH, VH, HC and VC, so they print as 0.000; DS and OB have six places where the other
    // numbers have three.
    const std::string sl = "SL,ST12.500,OD2,EL10.050,GD10.000,AS1.000,HH0.000,VH0.000,HC0.000,VC0.000,CF1,"
                           "DS0.250000,OB0.500000";
    // The mode number chooses the records. 2006 to 2008 start with the same OF observation and add
    // their own offsets, 2009 writes a comment naming the two points, 2011 and 2013 compare staked
    // with design, 2014 writes the line record, and a mode such as 2001 writes nothing.
    const std::vector<Row> rows = {
        {"2006", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2006); },
         {"OF,AR1.00000,ZE91.00000,SD7.0000", "OF,OL90.00000,--Right Angle Offset"}},
        {"2007", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2007); },
         {"OF,AR1.00000,ZE91.00000,SD7.0000", "OF,ZE2.30000,--Vert Angle Offset"}},
        {"2008", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2008); },
         {"OF,AR1.00000,ZE91.00000,SD7.0000", "OF,HD0.1000,--Horizontal Distance Offset",
          "OF,LR-0.2000,--Left / Right Offset", "OF,VD0.3000,--Elevation Offset"}},
        {"2009", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2009); },
         {"--VS,PAA,PBB"}},
        {"2011", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2011); },
         {"CF,EL10.0500,GD10.0000", "DE,PND1,N 100.0000,E 200.0000,EL10.0000,--DES", "SD,ND-0.0100,ED0.0200,LD-0.0500"}},
        {"2013", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2013); },
         {"CF,ST12.500,OD2,OL0.000,EL10.0500,GD10.0000", "OE,ST12.500,OE2.000,OS1.000",
          "DE,PND1,N 100.0000,E 200.0000,EL10.0000,--DES", "SD,ND-0.0100,ED0.0200,LD-0.0500"}},
        {"2014 on the line", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2014); },
         {sl}},
        {"2014 with offset",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             TscStat s = state();
             // An offset from the line turns SL into SR, adds OL at the end, and brings the DE and
             // SD records that the row without an offset lacks.
             s.m_Offset = 0.5;
             raw.WriteMeasureModeRecords(&s, 2014);
         },
         {"SR" + sl.substr(2) + ",OL0.500", "DE,PND1,N 100.0000,E 200.0000,EL10.0000,--DES",
          "SD,ND-0.0100,ED0.0200,LD-0.0500"}},
        {"design point without coordinates",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             TscStat s = state();
             // Unset north and east print as the marker -99999999.0000, in SD as well, where the
             // marker stands in place of a difference and is not used in the subtraction. Unset
             // elevations leave EL and LD empty.
             s.m_DesignPnt = P(L"D2", Pnt::kUnset, Pnt::kUnset, Pnt::kUnset);
             // With no staked elevation there is no CF record at all, although m_StakeElevation
             // still holds 10.05.
             s.m_StakedPnt.z = Pnt::kUnset;
             raw.WriteMeasureModeRecords(&s, 2011);
         },
         {"DE,PND2,N -99999999.0000,E -99999999.0000,EL,--", "SD,ND-99999999.0000,ED-99999999.0000,LD"}},
        // No design elevation: no grade, so the elevation fields stay empty
        // (never 0, which would read as on grade).
        {"design point without elevation",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             TscStat s = state();
             s.m_DesignPnt.z = Pnt::kUnset;
             // The design elevation is held twice, in the design point and in this member, and the
             // two modes called below both report it, so the row unsets both. The expected 2014
             // line is sl with the number between ",GD" and ",AS" cut out: the tag stays, and the
             // fields after it keep their positions.
             s.m_DesignElevation = Pnt::kUnset;
             raw.WriteMeasureModeRecords(&s, 2011);
             raw.WriteMeasureModeRecords(&s, 2014);
         },
         {"CF,EL10.0500,GD", "DE,PND1,N 100.0000,E 200.0000,EL,--DES", "SD,ND-0.0100,ED0.0200,LD",
          sl.substr(0, sl.find(",GD")) + ",GD" + sl.substr(sl.find(",AS"))}},
        {"design to a tenth of a millimetre",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             TscStat s = state();
             // The state's m_DesignElevation stays 10.0, yet GD10.0005 is expected: in mode 2011
             // the CF elevations come from the two points. With three places, as in the SL record,
             // the last digit would be lost.
             s.m_DesignPnt = P(L"D3", 1000.1234, 2000.5678, 10.0005);
             s.m_StakedPnt = s.m_DesignPnt;
             raw.WriteMeasureModeRecords(&s, 2011);
         },
         {"CF,EL10.0005,GD10.0005", "DE,PND3,N 1000.1234,E 2000.5678,EL10.0005,--", "SD,ND0.0000,ED0.0000,LD0.0000"}},
        {"other mode", [&](CTDSRaw& raw, rawtest::TestServices&) { TscStat s = state(); raw.WriteMeasureModeRecords(&s, 2001); },
         {}},
    };
    Check(rows);
}

TEST_F(RawWritersTest, InstrumentComment)
{
    NewFile(kRawTDSRawWriters);
    m_services.hasInstrument = true;
    // In metres, while the comment prints millimetres: -0.0344 becomes -34.4mm. The prism constant
    // below is already in millimetres and gives the same figure.
    m_services.instrument.edmConstant = -0.0344;
    m_services.instrument.targetMode = 2;
    m_services.instrument.hasTarget = true;
    m_services.instrument.targetType = 1;
    m_services.instrument.targetName = L"Round prism";
    m_services.instrument.prismConstantMm = -34.4;
    m_raw.WriteInstrumentComment();
    // The comment is written when the instrument data differ from those last reported, so the four
    // calls in this test give three lines.
    m_raw.WriteInstrumentComment();   // unchanged: nothing
    m_services.instrument.targetType = 9;
    // Without a target the comment switches from the target's name and prism constant to the EDM
    // constant.
    m_services.instrument.hasTarget = false;
    m_services.instrument.targetMode = 1;
    m_raw.WriteInstrumentComment();
    m_services.instrument.modelFlag = 1;
    m_services.instrument.edmConstant = 0.0;
    m_raw.WriteInstrumentComment();
    EXPECT_EQ(Lines(kRawTDSRawWriters), (std::vector<std::string>{
                               "--Target=Round prism  Prism Constant=-34.4mm,Tilt Compensated=NO",
                               "--EDM Constant=-34.4mm,Prism Constant=Not Applied",
                               "--EDM Constant=0.0mm,Prism Constant=0.0mm"}));
}

TEST_F(RawWritersTest, PointsJobAndTransformation)
{
    const std::vector<Row> rows = {
        {"job header with version and units",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             raw.WriteJobHeader(1);
             // The arguments are translated into the record's own codes: mode 5 is written AD0,
             // while 1 and 2 keep their numbers; US feet become UN2, feet and inches UN0,
             // millimetres UN1; gons, DMS and radians become AU1, AU0 and AU2. The last argument
             // goes to EC.
             raw.WriteMode(1, LEN_US_FEET, ANG_GONS, 0.9996, 1);
             raw.WriteMode(5, LEN_FEET_INCHES, ANG_DMS, 1.0, 0);
             raw.WriteMode(2, LEN_MILLIMETERS, ANG_RADIANS, 1.0, 0);
         },
         {"--Veltrano v 11.5.0.692 (2023-03-17)", "JB,NMJob1,DT03-05-2024,TM07:08:09",
          "MO,AD1,UN2,SF0.9996000000,EC1,EO0.0,AU1", "MO,AD0,UN0,SF1.0000000000,EC0,EO0.0,AU0",
          "MO,AD2,UN1,SF1.0000000000,EC0,EO0.0,AU2"}},
        {"time stamp before SP, note after it",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // While this is set, each stored point is preceded by a JB record carrying the date
             // and time.
             raw.m_TimeStamp = 1;
             raw.WriteStorePoint(P(L"100", 5000.1234, 2000.5678, 10.0, L"TREE", L"big oak"));
             // Suppresses the note "hidden" of the next point; the time stamp is a separate
             // setting and still comes.
             raw.m_IncludeNotes = 0;
             raw.WriteStorePoint(P(L"101", 1, 2, 3, L"", L"hidden"));
         },
         {"JB,NMJob1,DT03-05-2024,TM07:08:09", "SP,PN100,N 5000.1234,E 2000.5678,EL10.0000,--TREE", "--big oak",
          "JB,NMJob1,DT03-05-2024,TM07:08:09", "SP,PN101,N 1.0000,E 2.0000,EL3.0000,--"}},
        {"adjusted, deleted, coordinate system without commas",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // A named point, not a temporary, because the writer clears the default description
             // "NOCODE" in the caller's object. The AP record therefore ends with an empty "--".
             Pnt p = P(L"5", 1, 2, 3, L"NOCODE");
             raw.WriteAdjustedPoint(p);
             raw.WriteDeletedPoint(L"5");
             // A comma would start a new field and a line break a new record, so names lose both:
             // "UTM, NAD83" becomes "UTM NAD83". Line breaks vanish here without leaving a blank,
             // so the next call gives "UTMNAD83".
             raw.WriteCoordSysRecord(L"UTM, NAD83", L"Zone 11, North,");
             raw.WriteCoordSysRecord(L"UTM\r\nNAD83", L"Z11\n");
             raw.WriteVerticalAdjustmentRecord(L"3: geoid,18\r\n.bin");
         },
         {"AP,PN5,N 1.0000,E 2.0000,EL3.0000,--", "DP,PN5", "CS,CO3,ZGUTM NAD83,ZNZone 11 North,DN",
          "CS,CO3,ZGUTMNAD83,ZNZ11,DN",
          "VA,PV3,N 0.0000,E 0.0000,LZ0.0000,SO0.0000000000000,SA0.0000000000000,GN3: geoid18.bin"}},
        {"localisation without and with the similarity",
         [&](CTDSRaw& raw, rawtest::TestServices& s) {
             // With no localisation set, the records still come and describe no change: zero
             // origin, shifts and rotation, and scale 1.
             raw.WriteHorizontalAdjustment();
             raw.WriteVerticalAdjustmentRecord(L"g2012");
             s.localisation.method = 2;
             // X is east and Y is north in this structure, but the records put north first:
             // originY 1000 goes to N, translationY -2.5 to TH and translationX 1.5 to TE.
             s.localisation.originX = 500.0;
             s.localisation.originY = 1000.0;
             s.localisation.translationX = 1.5;
             s.localisation.translationY = -2.5;
             s.localisation.translationZ = 0.25;
             s.localisation.rotation = 0.125;
             s.localisation.scale = 1.0001;
             // The slopes are crossed in the same way: slopeY goes to SO and slopeX to SA. They
             // need the 13 places, as 1e-6 would print as zero with four.
             s.localisation.slopeX = 1e-6;
             s.localisation.slopeY = -2e-6;
             raw.WriteHorizontalAdjustment();
             raw.WriteVerticalAdjustmentRecord(L"g2012");
         },
         {"HA,N 0.0000,E 0.0000,TH0.0000,TE0.0000,RT0.0000000000000,SC1.0000000000000",
          "VA,PV3,N 0.0000,E 0.0000,LZ0.0000,SO0.0000000000000,SA0.0000000000000,GNg2012",
          "HA,N 1000.0000,E 500.0000,TH-2.5000,TE1.5000,RT0.1250000000000,SC1.0001000000000",
          "VA,PV3,N 1000.0000,E 500.0000,LZ0.2500,SO-0.0000020000000,SA0.0000010000000,GNg2012"}},
        {"point average from a total station and from GNSS",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // Type 2 is a total station (MTTS): the dilution, satellite count, deviations and
             // solution passed here are ignored, and their tags stay empty.
             raw.WritePointAverage(L"7", L"1", 2, P(L"7", 10, 20, 30), L"2024-03-05T07:08:09", 1.2, 9, 0.01, 0.02,
                                   0.03, L"Fixed");
             raw.WritePointAverage(L"7", L"2", 1, P(L"7", 10, 20, 30), L"t", 1.234, 9, 0.01, 0.02, 0.03, L"Fixed");
             // Deviations of zero mean that none are known, so DN, DE and DZ stay empty and do not
             // claim 0.000m.
             raw.WritePointAverage(L"7", L"3", 1, P(L"7", 10, 20, 30), L"t", 1.234, 9, 0.0, 0.0, 0.0, L"Fixed");
         },
         {"PA,PN7,TI1,MTTS,N 10.0000,E 20.0000,EL30.0000,DT2024-03-05T07:08:09,PD,SV,DN,DE,DZ,ST",
          "PA,PN7,TI2,MTGNSS,N 10.0000,E 20.0000,EL30.0000,DTt,PD1.23,SV9,DN0.010m,DE0.020m,DZ0.030m,STFixed",
          "PA,PN7,TI3,MTGNSS,N 10.0000,E 20.0000,EL30.0000,DTt,PD1.23,SV9,DN,DE,DZ,STFixed"}},
        {"averaging note",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // The entry holds a plain pointer to this point, which must therefore outlive the
             // call to WriteAveragingNote.
             CgPoint stored(L"7", 20.0, 10.0, 30.0);
             CCoordAverager entry;
             entry.m_pPoint = &stored;
             // The note lists average minus observation: 10.01 - 10.00 gives dN=0.010m and 29.995
             // - 30.0 gives dZ=-0.005m.
             entry.AddObservation(P(L"7", 10.0, 20.0, 30.0), 1, 0, L"");
             // Listed as 7.1, not 8: further observations are numbered under the name of the
             // averaged point.
             entry.AddObservation(P(L"8", 10.02, 20.0, 29.99), 1, 2, L"");
             // The 0 after the point keeps this observation out: it gets no line in the note, and
             // the average passed below, 10.01, is the mean of the first two alone.
             entry.AddObservation(P(L"9", 11.0, 20.0, 29.0), 0, 2, L"");
             raw.WriteAveragingNote(P(L"7", 10.01, 20.0, 29.995), &entry);
         },
         {"--Coordinate Averaging (Method:Standard)", "--Observed 7,dN=0.010m,dE=0.000m,dZ=-0.005m",
          "--Observed 7.1,dN=-0.010m,dE=0.000m,dZ=0.005m", "SP,PN7,N 10.0100,E 20.0000,EL29.9950,--"}},
    };
    Check(rows);
}

TEST_F(RawWritersTest, GnssRecords)
{
    const auto stats = [] {
        G2DataStatistics s;
        s.m_RealTimeValid = 1;
        s.m_EpochCount = 12;
        // Printed as "RTK Fixed" in the statistics comment.
        s.m_SolutionType = 32;
        s.m_PdopMax = 1.5;
        s.m_SatellitesMin = 8;
        // The horizontal deviation combines the first two: the root of 0.003² + 0.004² is 0.005,
        // written as StdDevH and as HP. The EP record keeps them apart as RN and RE; 0.008 is the
        // vertical one.
        s.m_Position.m_SigmaLatitude = 0.003;
        s.m_Position.m_SigmaLongitude = 0.004;
        s.m_Position.m_SigmaHeight = 0.008;
        s.m_Correction.m_StationId = L"17";
        s.m_Correction.m_Format = L"RTCM3";
        s.m_Correction.m_StationPosition.m_Latitude = 45.5;
        s.m_Correction.m_StationPosition.m_Longitude = -75.25;
        s.m_Correction.m_StationPosition.m_Height = 100.0;
        s.m_Position.m_Latitude = 45.50420138889;
        s.m_Position.m_Longitude = -75.1;
        s.m_Position.m_Height = 101.2345;
        s.m_Hdop = 0.8;
        s.m_Vdop = 1.1;
        s.m_Baseline[0] = 10.0;
        s.m_Baseline[1] = -20.0;
        s.m_Baseline[2] = 5.0;
        // The covariance is a 3 by 3 matrix in one array; indexes 0, 4 and 8 are its diagonal and
        // become XX, YY and ZZ in the CV record.
        s.m_Covariance[0] = 1e-5;
        s.m_Covariance[4] = 2e-5;
        s.m_Covariance[8] = 3e-5;
        return s;
    };
    const std::vector<Row> rows = {
        {"EP at 09:30:15.5",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // The time is packed as hours, minutes and seconds in one number: 93015.5 is
             // 09:30:15.5, with the leading zero added.
             raw.WriteEpoch(93015.5, 45.5, -75.1, 101.2345, 0.01, 0.012, 0.02, 0.8, 1.1, 6);
             raw.m_EPRecord = 0;
             // With m_EPRecord off, a single horizontal value RH replaces RN and RE: the root of
             // 0.03² + 0.04² is 0.05.
             raw.WriteEpoch(93015.5, 45.5, -75.1, 101.2345, 0.03, 0.04, 0.02, 0.8, 1.1, 6);
         },
         {"EP,TM09:30:15.5000,LA45.50000000000,LN-75.10000000000,HT101.2345,RN0.0100,RE0.0120,RV0.0200,DH0.8,"
          "DV1.1,GM6,CL1",
          "EP,TM09:30:15.5000,LA45.50000000000,LN-75.10000000000,HT101.2345,RH0.0500,RV0.0200,DH0.8,DV1.1,GM6,"
          "CL1"}},
        {"AH once for the same rover antenna, every time for the base",
         [&](CTDSRaw& raw, rawtest::TestServices& s) {
             s.antenna.found = true;
             s.antenna.hasReferencePoint = true;
             s.antenna.description = L"Survey antenna";
             // 26 letters, of which the record keeps the first 20, up to T.
             s.antenna.igsName = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
             s.antenna.l1Mm = 60.25;
             s.antenna.l2Mm = 55.0;
             s.antenna.arpVerticalMm = 0.0;
             s.antenna.name = L"ANT1";
             raw.WriteAntennaHeight(1.8, 1.8, 1);
             // Same rover antenna and height as the call before, so nothing is written.
             raw.WriteAntennaHeight(1.8, 1.8, 1);
             Pnt base = P(L"B1", 10, 20, 30);
             // The true height comes before the measured one: 1.5 goes to RA and 1.6 to MA. The
             // base is marked DC1, the rover DC2.
             raw.WriteBaseSetup(&base, 1.5, 1.6, 45.5, -75.5, 100.0);
             // Without a base point BP names point 0 and the GS record is left out; the antenna
             // lines are repeated although nothing changed.
             raw.WriteBaseSetup(nullptr, 1.5, 1.6, 45.5, -75.5, 100.0);
         },
         {"--Antenna: Desc=Survey antenna,True=1.800m,Meas=1.800m,ARP_V=0.0mm,ARP_H=0.0mm,NGS_ID=\"ABCDEFGHIJKLMNOPQRST\","
          "NGS_L1=60.2mm,NGS_L2=55.0mm",
          "AH,DC2,MA1.800,ME2,RA1.800",
          "--Antenna: Desc=Survey antenna,True=1.500m,Meas=1.600m,ARP_V=0.0mm,ARP_H=0.0mm,NGS_ID=\"ABCDEFGHIJKLMNOPQRST\","
          "NGS_L1=60.2mm,NGS_L2=55.0mm",
          "AH,DC1,MA1.600,ME2,RA1.500", "BP,PNB1,LA45.50000000000,LN-75.50000000000,HT100.0000,SG0",
          "GS,PNB1,N 10.0000,E 20.0000,EL30.0000,--",
          "--Antenna: Desc=Survey antenna,True=1.500m,Meas=1.600m,ARP_V=0.0mm,ARP_H=0.0mm,NGS_ID=\"ABCDEFGHIJKLMNOPQRST\","
          "NGS_L1=60.2mm,NGS_L2=55.0mm",
          "AH,DC1,MA1.600,ME2,RA1.500", "BP,PN0,LA45.50000000000,LN-75.50000000000,HT100.0000,SG0"}},
        {"GNSS point block",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             const G2DataStatistics s = stats();
             Pnt p = P(L"200", 5000.0, 2000.0, 100.0, L"CP", L"on rebar");
             // The last argument 1 adds the comment that the user overrode the tolerance; the rows
             // that pass 0 lack it. The point's own GS record comes after all its supporting
             // records, followed by the note.
             raw.WriteGnssPoint(p, 2.0, 2.0, 123015.0, &s, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 1);
         },
         {"--GNSS Statistics RT: Obs=12,Solution=RTK Fixed,PDOPMax=1.50,SVMin=8,StdDevH=0.005m,StdDevV=0.008m,"
          "RefID=17,RefLat=N45\u00b030'00.00000\",RefLon=W75\u00b015'00.00000\",RefHgt=100.000m,RefFormat=RTCM3,"
          "MountPoint=MOUNT1",
          "--GNSS Statistics PP: Not Active",
          "--GNSS stored point exceeds tolerance - user overrode tolerance control",
          "--Antenna: No information", "AH,DC2,MA2.000,ME2,RA2.000",
          "EP,TM12:30:15.0000,LA45.50420138889,LN-75.10000000000,HT101.2345,RN0.0030,RE0.0040,RV0.0080,DH0.8,"
          "DV1.1,GM6,CL1",
          "BL,DCROVER,PN200,DX10.0000,DY-20.0000,DZ5.0000,--CP,GM6,CL1,HP0.005,VP0.008",
          "CV,DCROVER,SV8,SC1,XX0.00001000000,XY0.00000000000,XZ0.00000000000,YY0.00002000000,YZ0.00000000000,"
          "ZZ0.00003000000",
          "GS,PN200,N 5000.0000,E 2000.0000,EL100.0000,--CP", "--on rebar"}},
        {"a receiver that gives no precision: every precision field empty, in both epoch forms",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             G2DataStatistics s = stats();
             // Deviations of zero count as not given, so the tags stay with no number, in the
             // comment as well as in EP and BL. The covariance is a separate input and is still
             // written in full.
             s.m_Position.m_SigmaLatitude = s.m_Position.m_SigmaLongitude = s.m_Position.m_SigmaHeight = 0.0;
             Pnt p = P(L"202", 5000.0, 2000.0, 100.0);
             raw.WriteGnssPoint(p, 2.0, 2.0, 123015.0, &s, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0);
             // Switches to the short epoch form, so that the empty RH is checked as well as the
             // empty RN and RE.
             raw.m_EPRecord = 0;
             raw.WriteEpoch(123015.0, 45.5, -75.1, 101.2345, 0.0, 0.0, 0.0, 0.8, 1.1, 6);
         },
         {"--GNSS Statistics RT: Obs=12,Solution=RTK Fixed,PDOPMax=1.50,SVMin=8,StdDevH=,StdDevV=,"
          "RefID=17,RefLat=N45\u00b030'00.00000\",RefLon=W75\u00b015'00.00000\",RefHgt=100.000m,RefFormat=RTCM3,"
          "MountPoint=MOUNT1",
          "--GNSS Statistics PP: Not Active", "--Antenna: No information", "AH,DC2,MA2.000,ME2,RA2.000",
          "EP,TM12:30:15.0000,LA45.50420138889,LN-75.10000000000,HT101.2345,RN,RE,RV,DH0.8,DV1.1,GM6,CL1",
          "BL,DCROVER,PN202,DX10.0000,DY-20.0000,DZ5.0000,--,GM6,CL1,HP,VP",
          "CV,DCROVER,SV8,SC1,XX0.00001000000,XY0.00000000000,XZ0.00000000000,YY0.00002000000,YZ0.00000000000,"
          "ZZ0.00003000000",
          "GS,PN202,N 5000.0000,E 2000.0000,EL100.0000,--",
          "EP,TM12:30:15.0000,LA45.50000000000,LN-75.10000000000,HT101.2345,RH,RV,DH0.8,DV1.1,GM6,CL1"}},
        {"RTK fixed rover that heard no base position: no reference position",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             G2DataStatistics s = stats();
             // A reference position of all zeros counts as not received: RefLat, RefLon and RefHgt
             // are left out whole, while the station id and format remain.
             s.m_Correction.m_StationPosition.m_Latitude = 0.0;
             s.m_Correction.m_StationPosition.m_Longitude = 0.0;
             s.m_Correction.m_StationPosition.m_Height = 0.0;
             Pnt p = P(L"201", 5000.0, 2000.0, 100.0);
             raw.WriteGnssPoint(p, 2.0, 2.0, 123015.0, &s, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0);
         },
         {"--GNSS Statistics RT: Obs=12,Solution=RTK Fixed,PDOPMax=1.50,SVMin=8,StdDevH=0.005m,StdDevV=0.008m,"
          "RefID=17,RefFormat=RTCM3,MountPoint=MOUNT1",
          "--GNSS Statistics PP: Not Active", "--Antenna: No information", "AH,DC2,MA2.000,ME2,RA2.000",
          "EP,TM12:30:15.0000,LA45.50420138889,LN-75.10000000000,HT101.2345,RN0.0030,RE0.0040,RV0.0080,DH0.8,"
          "DV1.1,GM6,CL1",
          "BL,DCROVER,PN201,DX10.0000,DY-20.0000,DZ5.0000,--,GM6,CL1,HP0.005,VP0.008",
          "CV,DCROVER,SV8,SC1,XX0.00001000000,XY0.00000000000,XZ0.00000000000,YY0.00002000000,YZ0.00000000000,"
          "ZZ0.00003000000",
          "GS,PN201,N 5000.0000,E 2000.0000,EL100.0000,--"}},
        {"GK, offsets and depth",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             Pnt unnamed = P(L"", 1, 2, 3, L"STK");
             raw.WriteGkRecord(unnamed);
             // This offset of length 0.0, for the unnamed point, writes nothing; the next one, 2.5
             // long for point 4, gives the GO record.
             raw.WriteGnssOffset(unnamed, 10.0, 90.0, 0.0, 1.5, 1.8);
             raw.WriteGnssOffset(P(L"4", 0, 0, 0), 10.0, 90.0, 2.5, 1.5, 1.8);
             raw.WriteDepth(P(L"4", 0, 0, 0), 3.25, 1, 99.5, L"Good");
             // With the flag at 0 the 99.5 is ignored and WE is left out; an empty status adds no
             // comment.
             raw.WriteDepth(P(L"4", 0, 0, 0), 3.25, 0, 99.5, L"");
             const double zero[6] = {};
             // An all-zero covariance gives no CV record, and the zero baseline after it gives no
             // BL record, even though its precisions are not zero.
             raw.WriteCovariance(zero, 9);
             raw.WriteBaseline(P(L"4", 0, 0, 0), 0, 0, 0, 1, 1, 1, 3);
         },
         {"GK,PN,N 1.0000,E 2.0000,EL3.0000,--STK", "GO,PN4,AZ10.00000,ZE90.00000,SD2.5000,HI1.500,HR1.800,--",
          "DZ,PN4,DZ3.250,WE99.500", "--Depth Measurement Status: Good", "DZ,PN4,DZ3.250"}},
        {"scan block",
         [&](CTDSRaw& raw, rawtest::TestServices&) {
             // The row leaves the point count and the end time alone, and they print as -1: NP-1,
             // DT-1--1--1 and TM-1:-1:-1.
             RawScanRecord scan;
             scan.valid = 1;
             scan.recordType = 2;
             scan.dataFile = L"scan1.xyz";
             scan.stepH = 0.5;
             scan.stepV = 0.25;
             rawtest::FixedClock(&scan.start);
             scan.mode = 1;
             scan.rate = 3;
             scan.distanceFilter = 1;
             scan.minDistance = 1.0;
             scan.maxDistance = 200.0;
             scan.directions = {{10.0, 90.0}};
             raw.WriteScan(scan);
             // A scan that is not valid writes no records, not even the first SC line.
             scan.valid = 0;
             raw.WriteScan(scan);
             // A name from the instrument cannot split the record or add one.
             scan.valid = 1;
             // Each direction gives one --scan_def_dir record, so the second block ends with the
             // distance filter.
             scan.directions.clear();
             // The comma and line break are dropped, which leaves "abGSPN9.xyz" in one field;
             // kept, they would have produced a GS record for a point 9.
             scan.dataFile = L"a,b\r\nGS,PN9.xyz";
             raw.WriteScan(scan);
         },
         {"SC,TY2,FIscan1.xyz,NP-1,HS0.500000,VS0.250000", "--scan_backsight,PN0,N 0.0,E 0.0,EL0.0",
          "--scan_time,DT03-05-2024,TM07:08:09,DT-1--1--1,TM-1:-1:-1", "--scan_mode_rate,MO1,RA3",
          "--scan_dist_filter,FL1,MN1.000000,MX200.000000", "--scan_def_dir,HZ10.000000,ZE90.000000",
          "SC,TY2,FIabGSPN9.xyz,NP-1,HS0.500000,VS0.250000", "--scan_backsight,PN0,N 0.0,E 0.0,EL0.0",
          "--scan_time,DT03-05-2024,TM07:08:09,DT-1--1--1,TM-1:-1:-1", "--scan_mode_rate,MO1,RA3",
          "--scan_dist_filter,FL1,MN1.000000,MX200.000000"}},
    };
    Check(rows);
}

} // namespace
