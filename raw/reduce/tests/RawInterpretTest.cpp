// The record interpreter and the processing modes over small raw files: what
// each mode stores, deletes, recomputes and replays, and that checking an
// edited line changes nothing.
#include "ProjectRawTestSupport.h"
#include "../../../totalstation/tests/PointsTestInstruments.h"
#include "../../../setup/tests/LentTraverseCtrl.h"

#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "Prompt.h"
#include "RawToolbar.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "T2.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "WinFile.h"

#include <cmath>
#include <functional>

namespace {

using Lines = std::vector<std::string>;

// A station at N 1000, E 2000, EL 100 with a backsight to the north, heights
// 1.5 and 1.8, and the units in metres and degrees.
const Lines kSetup = {
    "JB,NMJob1,DT03-05-2024,TM07:08:09",
    "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0",
    "SP,PN1,N 1000.0000,E 2000.0000,EL100.0000,--STN",
    "SP,PN2,N 1100.0000,E 2000.0000,EL100.0000,--BS",
    "LS,HI1.500,HR1.800",
    "BK,OP1,BP2,BS0.00000,BC0.00000",
};

// Takes the base lines by value, so the shared kSetup stays unchanged, and puts the extra records
// after them. The order matters because records are interpreted from top to bottom: a shot needs
// the station, heights and backsight read before it.
Lines With(Lines lines, const Lines& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Fixture for runs over small raw files. A test writes its records with WriteRaw, runs ProcessFile
// in one of the modes or hands a single line to InterpretRecord, and then looks at the points, the
// raw file object and the application's shared objects.
class RawInterpretTest : public ProjectRawTest {
public:
    // Public because the row callbacks below reach it through a RawInterpretTest reference; from
    // inside a derived test class, a protected member could not be reached that way.
    CLentTraverseCtrl m_traverse{m_app};

protected:
    // No test here names this member. It is held so that the instruments exist while shots are
    // being computed.
    CPointsTestInstruments m_instruments{m_app, nullptr};
};

// Table test: a row gives the records, the mode, an optional preparation and a check. The rows run
// one after another in the same fixture, so the loop at the end clears what the row before left
// behind.
TEST_F(RawInterpretTest, ModesStoreDeleteAndRecomputeAsTheRecordsSay)
{
    struct Row {
        const char* name;
        Lines lines;
        int mode;
        // May be null when the row needs no preparation; the loop tests for that. The check below
        // is called without a test, so a row has to supply one.
        std::function<void(RawInterpretTest&)> before;
        std::function<void(RawInterpretTest&)> check;
    };
    const Row rows[] = {
        {"SP in mode 2 stores a new point with role 6",
         {"SP,PN12,N 100.0000,E 200.0000,EL10.0000,--fence"}, 2, nullptr,
         [](RawInterpretTest& t) {
             CgPoint* p = t.Find(L"12");
             ASSERT_TRUE(p);
             EXPECT_DOUBLE_EQ(p->getNorthing(), 100.0);
             EXPECT_DOUBLE_EQ(p->getEasting(), 200.0);
             EXPECT_DOUBLE_EQ(p->getElevation(), 10.0);
             EXPECT_EQ(p->getDesc(), L"fence");
             EXPECT_EQ(p->getRole(), 6);
         }},
        {"SP in mode 2 keeps an existing point",
         {"SP,PN12,N 100.0000,E 200.0000,EL10.0000,--fence"}, 2,
         [](RawInterpretTest& t) { t.Add(L"12", 1.0, 2.0, 3.0, L"old"); },
         [](RawInterpretTest& t) {
             EXPECT_DOUBLE_EQ(t.Find(L"12")->getNorthing(), 1.0);
             EXPECT_EQ(t.Find(L"12")->getDesc(), L"old");
         }},
        {"SS in mode 2 is computed from the setup and heights",
         With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--shot"}), 2, nullptr,
         [](RawInterpretTest& t) {
             CgPoint* p = t.Find(L"5");
             ASSERT_TRUE(p);
             // The backsight lies due north, so AR90 points east: 2000 + 10 = 2010. ZE90 is a
             // level sight, which leaves the height to the instrument and target: 100 + 1.5 - 1.8
             // = 99.7.
             EXPECT_NEAR(p->getEasting(), 2010.0, 1e-6);
             EXPECT_NEAR(p->getNorthing(), 1000.0, 1e-6);
             EXPECT_NEAR(p->getElevation(), 99.7, 1e-6);
             EXPECT_EQ(p->getPntSurv(), 3);
         }},
        {"angles after MO with AU2 are radians, before it the previous unit",
         With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--deg",
                       "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU2",
                       "SS,OP1,FP6,AR3.1415926536,ZE1.5707963268,SD10.0000,--rad"}),
         2, nullptr,
         [](RawInterpretTest& t) {
             // Point 5 was read before the second MO record, so its 90 still means degrees. For
             // point 6 the angle 3.1415926536 is half a turn from north, so the shot goes south:
             // 1000 - 10 = 990, with the easting unchanged.
             EXPECT_NEAR(t.Find(L"5")->getEasting(), 2010.0, 1e-6);
             EXPECT_NEAR(t.Find(L"6")->getNorthing(), 990.0, 1e-6);
             EXPECT_NEAR(t.Find(L"6")->getEasting(), 2000.0, 1e-6);
         }},
        {"DP in mode 2 deletes without asking",
         {"DP,PN7"}, 2, [](RawInterpretTest& t) { t.Add(L"7", 1.0, 1.0, 1.0); },
         [](RawInterpretTest& t) { EXPECT_FALSE(t.Find(L"7")); }},
        {"DP in mode 1 changes nothing",
         {"DP,PN7"}, 1, [](RawInterpretTest& t) { t.Add(L"7", 1.0, 1.0, 1.0); },
         [](RawInterpretTest& t) { EXPECT_TRUE(t.Find(L"7")); }},
        {"mode 1 replays units, setup and heights without storing",
         With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--shot"}), 1, nullptr,
         [](RawInterpretTest& t) {
             // Neither the shot nor the station reaches the point store, yet the state that the
             // records imply does carry over: the heights come from LS, the date from JB, and the
             // next id is 6 because the last point named in the file is 5.
             EXPECT_FALSE(t.Find(L"5"));
             EXPECT_FALSE(t.Find(L"1"));
             EXPECT_DOUBLE_EQ(t.m_raw->GetCurrentInstrumentHeight(), 1.5);
             EXPECT_DOUBLE_EQ(t.m_raw->GetCurrentTargetHeight(), 1.8);
             EXPECT_EQ(t.m_raw->GetLastPointName(), L"5");
             EXPECT_EQ(t.m_traverse.Get()->GetPointId(), L"6");
             EXPECT_EQ(t.m_raw->GetJobDate(), L"03-05-2024");
             EXPECT_EQ(t.m_app.GetUtil()->GetUnitAng(), ANG_DMS);
         }},
        {"an empty file sets the next id to the range minimum", {}, 1, nullptr,
         [](RawInterpretTest& t) { EXPECT_EQ(t.m_traverse.Get()->GetPointId(), t.m_app.m_PointIDRangeMin); }},
        {"mode 10 lists total-station points, BK station then backsight",
         With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--a",
                       "TR,OP1,FP9,AR45.00000,ZE90.00000,SD10.0000,--b"}),
         10, nullptr, [](RawInterpretTest& t) { EXPECT_EQ(t.m_raw->GetPointList(), L"1,2,5,9"); }},
    };
    // The rows share one application, so the reset has to come first. Without it, the points 1 and
    // 5 stored by the earlier mode 2 rows would make the mode 1 row fail, as it expects both to be
    // absent.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetPoints();
        m_app.GetCoordAvManager()->Clear();
        m_app.GetJobInfo()->m_Stake = StakeStat();
        WriteRaw(row.lines);
        // Runs after the reset, which would otherwise remove the points it adds, and before the
        // pass that is meant to find them.
        if (row.before)
            row.before(*this);
        // The second argument is the output path of the modes that write a report, left empty
        // here. EXPECT rather than ASSERT lets the remaining rows run when one fails.
        EXPECT_EQ(m_raw->ProcessFile(row.mode, CString(), 1), 1);
        row.check(*this);
    }
}

TEST_F(RawInterpretTest, ModeThreeWithAnAdjustedStationRunsTwoPasses)
{
    // The AP record stands after the shot, so a first pass meets the shot while station 1 still
    // has its old coordinates. That is why a single pass does not give the expected result.
    WriteRaw(With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--shot",
                           "AP,PN1,N 1001.0000,E 2001.0000,EL100.0000,--STN"}));
    ASSERT_EQ(m_raw->ProcessFile(3, CString(), 1), 1);
    EXPECT_EQ(m_project->GetPassCount(), 2);
    // The station keeps its adjusted coordinates; the shot is recomputed
    // from them in the second pass, oriented anew from the adjusted station
    // to the backsight (E 2000, N 1100): azimuth -atan(1/99).
    EXPECT_DOUBLE_EQ(Find(L"1")->getNorthing(), 1001.0);
    // Code 2 marks the adjusted station here, whereas a point computed from an SS record carries 3
    // in the table test above.
    EXPECT_EQ(Find(L"1")->getPntSurv(), 2);
    // From the adjusted station to the backsight: 2000 - 2001 = -1 east and 1100 - 1001 = 99
    // north. The shot is turned 90 degrees from that azimuth, so its east offset is 10 *
    // cos(turn), about 9.9995, and its north offset is -10 * sin(turn), about 0.101.
    const double turn = std::atan2(-1.0, 99.0);
    EXPECT_NEAR(Find(L"5")->getEasting(), 2001.0 + 10.0 * std::cos(turn), 1e-6);
    EXPECT_NEAR(Find(L"5")->getNorthing(), 1001.0 - 10.0 * std::sin(turn), 1e-6);

    // Without an AP record one pass is enough. The expected 1 also shows that the count belongs to
    // the latest run and does not add up over runs.
    WriteRaw(With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--shot"}));
    ASSERT_EQ(m_raw->ProcessFile(3, CString(), 1), 1);
    EXPECT_EQ(m_project->GetPassCount(), 1);
}

// A run that stores points leaves every overwritten point in the point
// database's file and the collection flushing each write again.
TEST_F(RawInterpretTest, AStoringRunLeavesItsPointsInTheDatabaseFile)
{
    ASSERT_TRUE(vl::file::CreateDirectories(L"\\VL Projects\\Job1"));
    ASSERT_EQ(m_points->OpenDatabase(L"\\VL Projects\\Job1\\Job1.dbf"), 1);
    // An earlier version of the point that the shot will compute, so that the run has to overwrite
    // a record already in the database file.
    Pnt old(L"5", 1.0, 2.0, 3.0);
    old.SetDesc(L"old");
    ASSERT_EQ(m_app.GetPnts()->StorePoint(old, 1, 0, 6, 0, 0, 1, 0, 0, 0, 0, L""), 1);
    WriteRaw(With(kSetup, {"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--recomputed"}));
    ASSERT_EQ(m_raw->ProcessFile(3, CString(), 1), 1);
    EXPECT_NEAR(Find(L"5")->getEasting(), 2010.0, 1e-6);
    EXPECT_EQ(m_points->GetFlush(), 1);
    // The host file is read while the database is still open, so this sees what the run has really
    // written out and not what a close would add.
    const std::string file = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.dbf"));
    EXPECT_NE(file.find("recomputed"), std::string::npos);
    // The blank after the word matches a description field padded to its width, as dBase character
    // fields are. It keeps the search from hitting a longer word that ends in the same letters.
    EXPECT_EQ(file.find("old "), std::string::npos);
}

TEST_F(RawInterpretTest, GnssPositionsTheirDecimalsAndModeFourFailures)
{
    // Eleven decimals: decimal degrees. Eight: the project's angle unit
    // (gons here).
    WriteRaw({"MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU1",
              "SP,PN3,N 1.0000,E 1.0000,EL1.0000,--g",
              "EP,PN3,LA45.30000000000,LN7.50000000000,HT100.000,RH0.010,RV0.020",
              "GS,PN3,N 1.0000,E 1.0000,EL1.0000,--g",
              "SP,PN4,N 1.0000,E 1.0000,EL1.0000,--g",
              "EP,PN4,LA50.00000000,LN10.00000000,HT100.000,RN0.010,RE0.020,RV0.030",
              "GS,PN4,N 1.0000,E 1.0000,EL1.0000,--g",
              "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0",
              "SP,PN6,N 1.0000,E 1.0000,EL1.0000,--g",
              "EP,PN6,LA45.30000000,LN-7.30150000,HT100.000,RH0.010,RV0.020",
              "GS,PN6,N 1.0000,E 1.0000,EL1.0000,--g"});
    ASSERT_EQ(m_raw->ProcessFile(2, CString(), 1), 1);
    // The file's unit at this point is gons, yet 45.3 comes back unchanged, because eleven
    // decimals mark the value as decimal degrees.
    EXPECT_DOUBLE_EQ(Find(L"3")->GetLat(), 45.3);
    EXPECT_DOUBLE_EQ(Find(L"3")->GetLon(), 7.5);
    EXPECT_DOUBLE_EQ(Find(L"3")->GetLatStdDev(), 0.01);
    EXPECT_DOUBLE_EQ(Find(L"3")->GetHgtStdDev(), 0.02);
    // Eight decimals follow the unit of the last MO record, and a gon is 0.9 degrees: 50 gons give
    // 45 degrees and 10 gons give 9.
    EXPECT_NEAR(Find(L"4")->GetLat(), 45.0, 1e-9);
    EXPECT_NEAR(Find(L"4")->GetLon(), 9.0, 1e-9);
    // With RN and RE given separately, the east value goes to the longitude. Point 3 had a single
    // RH value, which is checked on its latitude above.
    EXPECT_DOUBLE_EQ(Find(L"4")->GetLonStdDev(), 0.02);
    // Degrees, minutes and seconds as the writers pack them.
    EXPECT_NEAR(Find(L"6")->GetLat(), 45.5, 1e-9);
    // The packed digits -7.3015 read as 7 degrees, 30 minutes and 15 seconds. The sign covers the
    // whole value, so minutes and seconds add to its size: about -7.504167.
    EXPECT_NEAR(Find(L"6")->GetLon(), -(7.0 + 30.0 / 60.0 + 15.0 / 3600.0), 1e-9);

    // Mode 4 without a converter for the coordinate system: a comment for
    // each GNSS point, no AP record, and the end message.
    const std::string before = ReadRaw();
    // Answers the message that the run shows at its end.
    CPrompt::ScriptAnswer(0);
    ASSERT_EQ(m_raw->ProcessFile(4, CString(), 1), 1);
    const std::string after = ReadRaw();
    // Has to hold before the substr below, which throws when its start lies beyond the end of the
    // text. Mode 4 appends to the file, so everything after the old length was added by this run.
    ASSERT_GT(after.size(), before.size());
    const std::string added = after.substr(before.size());
    EXPECT_EQ(added.find("AP,"), std::string::npos);
    EXPECT_NE(added.find("--GNSS point 3 could not be converted"), std::string::npos);
    EXPECT_NE(added.find("--GNSS point 4 could not be converted"), std::string::npos);
    EXPECT_NE(added.find("--GNSS point 6 could not be converted"), std::string::npos);
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(25727)));

    // With a converter: one AP record per GNSS point, stored by mode 3.
    m_app.GetG2()->GetPosition()->m_Converter = [](double lat, double lon, double, double* n, double* e,
                                                   double* z) {
        *n = lat * 1000.0;
        *e = lon * 1000.0;
        *z = 50.0;
        // With zero returned, the run goes on to write the AP record. The factor 1000 makes the
        // result easy to trace: latitude 45.3 becomes N 45300 and longitude 7.5 becomes E 7500.
        return 0;
    };
    ASSERT_EQ(m_raw->ProcessFile(4, CString(), 1), 1);
    EXPECT_NE(ReadRaw().find("AP,PN3,N 45300.0000,E 7500.0000,EL50.0000"), std::string::npos);
    ASSERT_EQ(m_raw->ProcessFile(3, CString(), 1), 1);
    // The SP record gave this point a northing of 1, so 45300 can have come only from the AP
    // record that mode 4 appended.
    EXPECT_DOUBLE_EQ(Find(L"3")->getNorthing(), 45300.0);
}

TEST_F(RawInterpretTest, AveragingIsReplayedOnceAndTakesTheWeightedHeader)
{
    // The first two PA records are identical, and the third differs in its time and coordinates.
    WriteRaw({"SP,PN7,N 10.0000,E 20.0000,EL1.0000,--avg",
              "PA,PN7,TI0,MTTS,N 10.0100,E 20.0100,EL1.0000,DT03-05-2024",
              "PA,PN7,TI0,MTTS,N 10.0100,E 20.0100,EL1.0000,DT03-05-2024",
              "PA,PN7,TI1,MTTS,N 10.0300,E 20.0300,EL1.0000,DT03-05-2024",
              "--Coordinate Averaging (Method:Weighted)",
              "--Point:   7, averaged"});
    ASSERT_EQ(m_raw->ProcessFile(2, CString(), 1), 1);
    // Mode 2 has stored point 7 and its average; mode 1 then replays the same file over them, as a
    // check that a second reading does not add the observations again.
    ASSERT_EQ(m_raw->ProcessFile(1, CString(), 1), 1);
    CCoordAverager* averager = nullptr;
    ASSERT_EQ(m_app.GetCoordAvManager()->FindByPoint(Find(L"7"), &averager), 1);
    ASSERT_TRUE(averager);
    // Two runs over three PA records leave two observations: the repeated TI0 line counts once,
    // and so does the TI1 line.
    EXPECT_EQ(averager->GetObservationCount(), 2);
    // The weighted method comes from the comment line that names it, so this comment is read back
    // by the interpreter and its wording matters.
    EXPECT_EQ(averager->m_Method, 1);
    EXPECT_EQ(averager->m_Stored, 1);
}

TEST_F(RawInterpretTest, CheckingALineChangesNothing)
{
    // The records below refer to points 1, 2 and 7, so these exist beforehand. Point 12 is left
    // out on purpose, to show later that checking its SP record did not store it.
    Add(L"1", 1000.0, 2000.0, 100.0);
    Add(L"2", 1100.0, 2000.0, 100.0);
    Add(L"7", 10.0, 20.0, 1.0);
    COrientate* orientation = m_traverse.Get()->GetOrientation();
    // A result of 1 means that the line is accepted and 0 that it is refused. Refused here are an
    // unknown tag where the angle belongs (XX for AR) and a precision that is not a number (RNx),
    // while an empty RN passes.
    struct Row {
        const wchar_t* line;
        int result;
    } rows[] = {
        {L"BK,OP1,BP2,BS45.00000,BC0.00000", 1},
        {L"BR,OP1,BP2,AR10.00000,ZE90.00000,SD5.0000", 1},
        {L"HA,N 1.0,E 2.0,TH3.0,TE4.0,RT5.0,SC1.0", 1},
        {L"VA,N 1.0,E 2.0,EL3.0,LZ1.0,SO2.0,SA3.0,GN0:", 1},
        {L"PA,PN7,TI0,MTTS,N 10.0100,E 20.0100,EL1.0000,DT03-05-2024", 1},
        // Precisions a receiver did not give are empty: unknown, not wrong.
        {L"PA,PN7,TI0,MTGNSS,N 10.0100,E 20.0100,EL1.0000,DT03-05-2024,PD1.50,SV8,DN,DE,DZ,STFixed", 1},
        {L"EP,TM10:00:01.0000,LA45.00000000000,LN7.00000000000,HT100.0000,RN,RE,RV,DH1.0,DV1.0,GM3,CL1", 1},
        {L"EP,TM10:00:01.0000,LA45.00000000000,LN7.00000000000,HT100.0000,RH,RV,DH1.0,DV1.0,GM3,CL1", 1},
        {L"EP,TM10:00:01.0000,LA45.00000000000,LN7.00000000000,HT100.0000,RNx,RE,RV,DH1.0,DV1.0,GM3,CL1", 0},
        {L"SP,PN12,N 1.0000,E 2.0000,EL3.0000,--x", 1},
        {L"MO,AD1,UN0,SF0.99990000,EC1,EO0.0,AU1", 1},
        {L"LS,HI1.700,HR2.000", 1},
        {L"SS,OP1,FP5,XX90.00000,ZE90.00000,SD10.0000,--shot", 0},
        {L"DP,PN7", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(vl::enc::ToUtf8(row.line));
        // A null job info asks for a check alone: the line is parsed and judged, but not carried
        // out.
        EXPECT_EQ(m_raw->InterpretRecord(row.line, nullptr), row.result);
    }
    // The checks from here on match lines accepted above: BK left no orientation, HA and VA no
    // transformation, PA no average, SP no point 12, and DP did not delete point 7. MO with UN0
    // did not change the length unit, and LS left the held height at 0.
    EXPECT_EQ(orientation->GetStationPoint(), nullptr);
    EXPECT_EQ(orientation->m_AzimuthSet, 0);
    EXPECT_EQ(m_app.GetTransform()->m_FileWrites, 0);
    EXPECT_EQ(m_app.GetTransform()->GetMethod(), 0);
    EXPECT_EQ(m_app.GetCoordAvManager()->FindByPoint(Find(L"7")), 0);
    EXPECT_FALSE(Find(L"12"));
    EXPECT_TRUE(Find(L"7"));
    EXPECT_EQ(m_app.GetUtil()->GetUnitLen(), LEN_METERS);
    EXPECT_DOUBLE_EQ(m_app.GetT2()->GetTargetHeight(4), 0.0);
    EXPECT_TRUE(m_raw->GetLastPointName().IsEmpty());

    // The same SS record in mode 1 reads only its point name.
    WriteRaw({"SS,OP1,FP5,XX90.00000,ZE90.00000,SD10.0000,--shot"});
    // The same line was refused with 0 in the table above; with the job info passed instead of
    // null it is accepted.
    EXPECT_EQ(m_raw->InterpretRecord(L"SS,OP1,FP5,XX90.00000,ZE90.00000,SD10.0000,--shot", m_app.GetJobInfo()), 1);

    // Applying a confirmed BK record sets the orientation.
    EXPECT_EQ(m_raw->ApplyEditedRecord(L"BK,OP1,BP2,BS45.00000,BC0.00000"), 1);
    ASSERT_NE(orientation->GetStationPnt(), nullptr);
    ASSERT_NE(orientation->GetBacksightPnt(), nullptr);
    EXPECT_EQ(orientation->GetStationPnt()->GetIdTxt(), L"1");
    EXPECT_EQ(orientation->GetBacksightPnt()->GetIdTxt(), L"2");
    // The angle of the record arrives as 45 degrees, so applying does what checking the same line
    // earlier did not.
    EXPECT_DOUBLE_EQ(orientation->m_BacksightAzimuth, 45.0);
}

} // namespace

namespace {

// A statistics comment belongs to the GS record that follows it. The query names its point before
// the run, mode 8 searches the file, and the result is fetched afterwards.
TEST_F(RawInterpretTest, StatisticsSearchTakesTheLastMatchOfThePoint)
{
    WriteRaw({"--GNSS Statistics RT: Obs=5,Solution=Fixed,PDOPMax=2.50,SVMin=7",
              "GS,PN7,N 1.0000,E 1.0000,EL1.0000,--a",
              "--GNSS Statistics RT: Obs=3,Solution=Float,PDOPMax=4.00,SVMin=5",
              "GS,PN8,N 1.0000,E 1.0000,EL1.0000,--b"});
    m_raw->BeginStatsQuery(L"7");
    ASSERT_EQ(m_raw->ProcessFile(8, CString(), 1), 1);
    CString solution;
    int satellites = 0;
    double pdop = 0.0;
    EXPECT_EQ(m_raw->GetStatsQueryResult(solution, satellites, pdop), 1);
    // Point 8 comes later in the file with a Float solution, 5 satellites and PDOP 4. Getting
    // Fixed, 7 and 2.5 shows that the values of another point do not replace those found.
    EXPECT_EQ(solution, L"Fixed");
    EXPECT_EQ(satellites, 7);
    EXPECT_DOUBLE_EQ(pdop, 2.5);
    EXPECT_FALSE(Find(L"7"));   // a search stores nothing

    m_raw->BeginStatsQuery(L"9");
    ASSERT_EQ(m_raw->ProcessFile(8, CString(), 1), 1);
    // The three variables still hold the values of the query before, so the return value is what
    // tells that nothing was found.
    EXPECT_EQ(m_raw->GetStatsQueryResult(solution, satellites, pdop), 0);
}

TEST_F(RawInterpretTest, ACommentPromptWritesOneCommentRecord)
{
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09"});
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(AddRawComment(), 0);
    CPrompt::ScriptAnswer(1, L"Gate moved\r\nSP,PN1");
    EXPECT_EQ(AddRawComment(), 1);
    const std::string text = ReadRaw();
    // The last 22 characters are the whole record: 2 dashes, 10 for the first words, 2 blanks, 6
    // for the rest, and CR LF. The typed line break became two blanks; kept as it was, it would
    // have put SP,PN1 on a line of its own, to be read as a point record.
    EXPECT_EQ(text.substr(text.size() - 22), "--Gate moved  SP,PN1\r\n") << text;
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(24113)));
}

} // namespace

// After a pass the next point id continues after the last point the file
// added: a later setup on the station or an adjusted point does not send it
// back to the first gap after that point, and the id of a last point deleted
// since is not proposed again.
TEST_F(RawInterpretTest, TheNextIdContinuesAfterTheLastAddedPoint)
{
    // Shared by all rows: setup on 1 with backsight 2, then a shot to 20, which leaves a wide gap
    // of unused ids between 2 and 20.
    const Lines shotTo20 = With(kSetup, {"SS,OP1,FP20,AR90.00000,ZE90.00000,SD10.0000,--shot"});
    struct Row {
        const char* name;
        Lines lines;
        int mode;
        const wchar_t* stored;   // a point in the project before the pass, or null
        const wchar_t* next;
    };
    const Row rows[] = {
        {"a setup on 1 after the shot to 20, reprocessed",
         With(shotTo20, {"LS,HI1.500,HR1.800", "OC,OP1,N 1000.0000,E 2000.0000,EL100.0000,--STN",
                         "BK,OP1,BP2,BS0.00000,BC0.00000"}),
         3, nullptr, L"21"},
        {"a setup on 1 after the shot to 20, replayed at opening",
         With(shotTo20, {"OC,OP1,N 1000.0000,E 2000.0000,EL100.0000,--STN"}), 1, L"20", L"21"},
        {"station 1 adjusted after the shot to 20",
         With(shotTo20, {"AP,PN1,N 1000.0100,E 2000.0000,EL100.0000,--STN"}), 2, nullptr, L"21"},
        {"the last point 20 deleted since, replayed at opening", shotTo20, 1, L"1", L"21"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetPoints();
        // The mode 1 rows store nothing themselves, so the project's points have to be put there
        // first. The last row adds just point 1: with 20 absent from the project, it stands for a
        // point that was deleted after the file was written.
        if (row.stored)
            Add(row.stored, 1.0, 1.0, 1.0);
        WriteRaw(row.lines);
        ASSERT_EQ(m_raw->ProcessFile(row.mode, CString(), 1), 1);
        // Had the later record for station 1 decided the id, the first row would propose 3, the
        // first free number after 1 and 2, instead of 21.
        EXPECT_EQ(m_traverse.Get()->GetPointId(), CString(row.next));
    }
}
