// The binary log reader: what each log leaves in the working record, in all
// three reader variants, and the frames and bodies it must refuse.
#include "NovatelLogTestSupport.h"

#include <cmath>
#include <fstream>
#include <array>
#include <functional>
#include <iterator>

using namespace novateltest;

namespace {

// One row of the table. The body comes from a function, so it is built when the row runs. The test
// calls before once the reader exists and ahead of the frame, and calls check after it. Since each
// row gets its own host and IMU double, checks may rely on their default values.
struct BinaryLogCase {
    const char* name;
    NovatelBinaryReader::Variant variant;
    int id;
    std::function<Body()> body;
    std::function<void(LogHostDouble&, ImuDouble&)> before;
    std::function<void(LogHostDouble&, ImuDouble&)> check;
};

// Rows with nothing to seed must still name a function: the test calls before unconditionally, and
// calling an empty std::function throws.
void Nothing(LogHostDouble&, ImuDouble&) {}

const NovatelBinaryReader::Variant kComViz = NovatelBinaryReader::COMVIZ;
const NovatelBinaryReader::Variant kZemb = NovatelBinaryReader::ZEMB;
const NovatelBinaryReader::Variant kQelmor = NovatelBinaryReader::QELMOR;

// Satellite-message body with signal flags 1 (8-byte records): number,
// azimuth, elevation, tracking flags, signal-to-noise ratio.
Body SatelliteMessage8(unsigned battery, const std::vector<std::array<int, 5>>& records)
{
    // A 6-byte head and 8 bytes for each record, so an empty record list gives a 6-byte body that
    // still carries the battery byte.
    Body b(6 + 8 * static_cast<int>(records.size()));
    b.U8(0, static_cast<unsigned>(records.size())).U8(4, battery).U8(5, 1);
    int o = 6;
    for (const auto& r : records) {
        // The azimuth takes two bytes, which lets a row write 370. The record fills six of its 8
        // bytes and the last two stay zero.
        b.U8(o, static_cast<unsigned>(r[0])).U16(o + 1, static_cast<unsigned>(r[1])).U8(o + 3, static_cast<unsigned>(r[2]));
        b.U8(o + 4, static_cast<unsigned>(r[3])).U8(o + 5, static_cast<unsigned>(r[4]));
        o += 8;
    }
    return b;
}

// The defaults describe an active INS with progress 40 and no motion, so a row names just the
// state and error bits it is about. The progress is present in the body even for rows that expect
// it not to be shown.
Body InsBody(int state, unsigned errors, int progress = 40, int motion = 0, int active = 1)
{
    Body b(8);
    // Masking to the low byte lets a negative state be written as its one-byte two's complement
    // form.
    b.U8(1, static_cast<unsigned>(active)).U8(2, static_cast<unsigned>(state & 0xFF));
    b.U8(3, static_cast<unsigned>(progress)).U16(4, errors).U8(6, static_cast<unsigned>(motion));
    return b;
}

// Matches by number alone and returns the first hit, whatever its system. The pointer belongs to
// the list. Callers dereference it at once, so the number has to be seeded beforehand; a missing
// one gives null.
const G2DataSatellite* FindSatellite(const G2DataSatelliteList& list, int number)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_Number == number)
            return list.GetAt(i);
    return nullptr;
}

// The checks shared by several rows are local lambdas. Rows that call one from inside their own
// lambda capture it by value, because the locals are gone by the time the returned table is run.
std::vector<BinaryLogCase> BinaryLogCases()
{
    auto fixed = [](LogHostDouble& h, ImuDouble&) {
        EXPECT_EQ(h.data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
        EXPECT_EQ(h.commits, 1);
        // The double starts lastNewFix at -1, so 1 can only come from a commit that announced a
        // new fix.
        EXPECT_EQ(h.lastNewFix, 1);
    };
    // A refused solution is still a log that was read: it is committed once, with the solution
    // type set to none.
    auto noPosition = [](LogHostDouble& h, ImuDouble&) {
        EXPECT_EQ(h.data.m_Position.m_SolutionType, G2_SOLUTION_NONE);
        EXPECT_EQ(h.commits, 1);
    };
    // Float differs from both results a BESTPOS row can otherwise show here, fixed and none, so
    // finding it afterwards means that the reader left the solution type alone.
    auto previousFloat = [](LogHostDouble& h, ImuDouble&) { h.data.m_Position.m_SolutionType = G2_SOLUTION_FLOAT; };
    auto keptFloat = [](LogHostDouble& h, ImuDouble&) {
        EXPECT_EQ(h.data.m_Position.m_SolutionType, G2_SOLUTION_FLOAT);
    };
    // For bodies that must be dropped before anything is stored. It works because the host is new:
    // zero commits, a zero latitude and an empty satellite list are its starting state, while a
    // BESTPOS body would bring latitude 51.5.
    auto untouched = [](LogHostDouble& h, ImuDouble&) {
        EXPECT_EQ(h.commits, 0);
        EXPECT_EQ(h.data.m_Position.m_Position.m_Latitude, 0.0);
        EXPECT_EQ(h.data.m_Satellites.GetCount(), 0);
    };
    // Seeds GPS satellites 1 to 4. Rows then see whether a log marks them, replaces them or leaves
    // the list at four.
    auto fourGps = [](LogHostDouble& h, ImuDouble&) {
        for (int n = 1; n <= 4; ++n) {
            G2DataSatellite s;
            s.m_Number = n;
            s.m_System = G2_SYSTEM_GPS;
            h.data.m_Satellites.AddOrUpdate(s, 0);
        }
    };
    auto noneUsed = [](LogHostDouble& h, ImuDouble&) {
        // An assertion rather than an expectation, because the loop below indexes four entries and
        // must not run on a shorter list.
        ASSERT_EQ(h.data.m_Satellites.GetCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(h.data.m_Satellites.GetAt(i)->m_Used, 0);
    };
    // Both slots get a recognisable old text, so a slot the reader did not write can be told from
    // one it wrote.
    auto battery = [](LogHostDouble& h, ImuDouble&) {
        h.hardware.m_GroupA[0] = L"old 0";
        h.hardware.m_GroupA[1] = L"old 1";
    };
    // Ten zero bytes, fewer than the offsets at which the station logs keep their position and id,
    // for instance 36 for the REFSTATION id.
    const Body tooShort(10);
    return {
        {"status 0, type 50, 12 satellites: fixed, position stored less the antenna", kZemb, 42,
         [] { return BestPosBody(0, 50, 12); }, Nothing,
         [fixed](LogHostDouble& h, ImuDouble& i) {
             fixed(h, i);
             const G2DataPosition& p = h.data.m_Position;
             EXPECT_DOUBLE_EQ(p.m_Position.m_Latitude, 51.5);
             EXPECT_DOUBLE_EQ(p.m_Position.m_Longitude, -1.25);
             // The test sets the antenna to 1.75 for all rows, so the stored height is 98.25. The
             // raw 100.0 here would mean that the reduction was skipped.
             EXPECT_DOUBLE_EQ(p.m_Position.m_Height, 100.0 - 1.75);
             EXPECT_DOUBLE_EQ(p.m_AntennaHeight, 1.75);
             // The body holds 0.03 as a float, which differs slightly from the double 0.03, hence
             // a tolerance instead of an exact comparison.
             EXPECT_NEAR(p.m_Position.m_SigmaHeight, 0.03, 1e-7);
             EXPECT_NEAR(h.data.m_Correction.m_Age, 2.5, 1e-7);
             EXPECT_EQ(h.data.m_Satellites.m_UsedCount, 12);
             // Week 2200, 345600 s: Thursday 2022-03-10 00:00 GPS time.
             COleDateTime t = p.GetTime();
             // The date comes from the frame header, where MakeFrame puts its default week and
             // milliseconds; the body holds no time. 345600 / 86400 is 4 whole days after the
             // Sunday on which a GPS week starts.
             EXPECT_EQ(t.GetYear(), 2022);
             EXPECT_EQ(t.GetMonth(), 3);
             EXPECT_EQ(t.GetDay(), 10);
         }},
        {"3 satellites: no position, coordinates still stored", kComViz, 42, [] { return BestPosBody(0, 50, 3); },
         Nothing,
         [noPosition](LogHostDouble& h, ImuDouble& i) {
             // Too few satellites take away the solution type but not the coordinates, so a reader
             // of the record must look at the type before using the position.
             noPosition(h, i);
             EXPECT_DOUBLE_EQ(h.data.m_Position.m_Position.m_Latitude, 51.5);
             EXPECT_DOUBLE_EQ(h.data.m_Position.m_Position.m_Height, 100.0 - 1.75);
         }},
        {"type 0 keeps the previous solution", kQelmor, 42, [] { return BestPosBody(0, 0, 12); }, previousFloat,
         keptFloat},
        {"type 19 keeps the previous solution", kComViz, 42, [] { return BestPosBody(0, 19, 12); }, previousFloat,
         keptFloat},
        {"status 19 accepted by the ComViz reader", kComViz, 42, [] { return BestPosBody(19, 50, 12); }, Nothing,
         fixed},
        {"status 19 refused by the ZEMB reader", kZemb, 42, [] { return BestPosBody(19, 50, 12); }, Nothing,
         noPosition},
        {"status 19 refused by the Qelmor reader", kQelmor, 42, [] { return BestPosBody(19, 50, 12); }, Nothing,
         noPosition},
        {"age 0 is unknown", kZemb, 42, [] { return BestPosBody(0, 50, 12, 0.0f); }, Nothing,
         [](LogHostDouble& h, ImuDouble&) { EXPECT_EQ(h.data.m_Correction.m_Age, -1.0); }},
        {"PDOP 9999 clears the DOPs", kZemb, 174,
         [] { return Body(12).F32(4, 9999.0f).F32(8, 1.5f); },
         [](LogHostDouble& h, ImuDouble&) { h.data.m_Satellites.m_Pdop = h.data.m_Satellites.m_Hdop = 3.0; },
         [](LogHostDouble& h, ImuDouble&) {
             // PDOP and HDOP were seeded with 3.0, so zero shows that they were cleared and not
             // merely left. The body's HDOP of 1.5 is plausible by itself, yet it is dropped
             // together with the PDOP of 9999.
             EXPECT_EQ(h.data.m_Satellites.m_Pdop, 0.0);
             EXPECT_EQ(h.data.m_Satellites.m_Hdop, 0.0);
             EXPECT_EQ(h.data.m_Satellites.m_Vdop, 0.0);
         }},
        {"PDOP 2.5 HDOP 1.5 gives VDOP 2", kComViz, 174, [] { return Body(12).F32(4, 2.5f).F32(8, 1.5f); }, Nothing,
         [](LogHostDouble& h, ImuDouble&) { EXPECT_NEAR(h.data.m_Satellites.m_Vdop, 2.0, 1e-6); }},
        {"HDOP above PDOP gives VDOP 0, not NaN", kQelmor, 174, [] { return Body(12).F32(4, 1.2f).F32(8, 1.3f); },
         Nothing,
         [](LogHostDouble& h, ImuDouble&) {
             // VDOP is the root of PDOP squared less HDOP squared. In the row above that is 6.25 -
             // 2.25 = 4, giving 2. Here it is 1.44 - 1.69 = -0.25, whose root would be NaN, so
             // VDOP becomes 0 while HDOP is still stored.
             EXPECT_EQ(h.data.m_Satellites.m_Vdop, 0.0);
             EXPECT_NEAR(h.data.m_Satellites.m_Hdop, 1.3, 1e-6);
         }},
        {"azimuth 370 is 10; azimuth and elevation 0 is not added", kComViz, 911,
         [] { return SatelliteMessage8(0, {{5, 370, 30, 0x03, 44}, {6, 0, 0, 0x03, 40}}); }, Nothing,
         [](LogHostDouble& h, ImuDouble&) {
             // Two records go in and one satellite comes out: number 6, with azimuth and elevation
             // both 0, is left out. The assertion guards the GetAt(0) that follows.
             ASSERT_EQ(h.data.m_Satellites.GetCount(), 1);
             const G2DataSatellite* s = h.data.m_Satellites.GetAt(0);
             EXPECT_EQ(s->m_Number, 5);
             // 370 - 360 = 10, so azimuths beyond a full circle are wrapped, not rejected.
             EXPECT_EQ(s->m_Azimuth, 10);
             EXPECT_EQ(s->m_Elevation, 30);
             EXPECT_EQ(s->m_System, G2_SYSTEM_GPS);
             EXPECT_EQ(s->m_Used, 1);
         }},
        {"battery 0xBF: second battery 99%, first unchanged", kComViz, 911,
         [] { return SatelliteMessage8(0xBF, {}); }, battery,
         [](LogHostDouble& h, ImuDouble&) {
             // One message reports one battery here, so the other slot must keep its seeded text.
             // The message has no satellite records, which shows that the battery is read without
             // them.
             EXPECT_EQ(h.hardware.m_GroupA[1], CString(L"99%"));
             EXPECT_EQ(h.hardware.m_GroupA[0], CString(L"old 0"));
         }},
        {"battery 0xC0: both not present", kComViz, 911, [] { return SatelliteMessage8(0xC0, {}); }, battery,
         [](LogHostDouble& h, ImuDouble&) {
             // Unlike 0xBF, this value overwrites both slots.
             EXPECT_EQ(h.hardware.m_GroupA[0], CString(L"Not Present"));
             EXPECT_EQ(h.hardware.m_GroupA[1], CString(L"Not Present"));
         }},
        {"source table: a last line without CR is lost", kComViz, 318,
         [] {
             const char* text = "STR;MP1;Town;RTCM 3.2\r\nSTR;MP2;City;RTCM 3.2\r\nSTR;MP3;Lost;RTCM 3.2";
             // The body is exactly as long as the text, with no terminating zero, so the third
             // line runs into the end of the body without a line end.
             return Body(static_cast<int>(std::strlen(text))).Text(0, text);
         },
         Nothing,
         [](LogHostDouble& h, ImuDouble&) {
             // A line counts once its CR has been seen. MP1 and MP2 end in CR LF and are kept; MP3
             // does not and is absent from the table.
             EXPECT_EQ(h.table.GetCount(), 2);
             EXPECT_NE(h.table.FindMountpoint(L"MP2"), nullptr);
             EXPECT_EQ(h.table.FindMountpoint(L"MP3"), nullptr);
         }},
        {"INS state 4 with error bit 12: complete, attitude error, no progress", kComViz, 177,
         [] { return InsBody(4, 1u << 12); },
         [](LogHostDouble& h, ImuDouble&) { h.data.m_Position.m_SolutionType = G2_SOLUTION_FIXED; },
         [](LogHostDouble& h, ImuDouble& imu) {
             // The host double prints the solution type as a bare number, so the text shows which
             // type the reader passed. The body carries progress 40, but a finished calibration
             // leaves the progress line out.
             EXPECT_EQ(h.data.m_Position.m_Message,
                       CString(L"Calibration complete.\n\nGNSS: Type 32768\n\nError: Poor attitude accuracy."));
             EXPECT_EQ(h.data.m_Position.m_MessageKind, 0x200);
             // The IMU double starts with complete 0, restores 0 and insActive -1, so these three
             // values prove that the reader set the state, asked once for the rates to be restored
             // and passed on the active flag.
             EXPECT_EQ(imu.complete, 1);
             EXPECT_EQ(imu.restores, 1);
             EXPECT_EQ(imu.insActive, 1);
         }},
        {"INS state 3 shaking: progress shown", kComViz, 177, [] { return InsBody(3, 0, 40, 1); }, Nothing,
         [](LogHostDouble& h, ImuDouble& imu) {
             // Motion 1 selects the shaking prompt. With no error bits there is no error line, and
             // the progress line takes the last place.
             EXPECT_EQ(h.data.m_Position.m_Message,
                       CString(L"Shake instrument back and forth.\n\nGNSS: Type 2\n\nCalibration progress: 40%"));
             EXPECT_EQ(h.data.m_Position.m_MessageKind, 0x400);
             EXPECT_EQ(imu.complete, 0);
         }},
        {"BESTSATS with 255 entries in a 2-entry body is skipped", kZemb, 1194,
         [] { return Body(4 + 32).U32(0, 255); }, fourGps, noneUsed},
        {"BESTSATS entries mark used satellites", kQelmor, 1194,
         [] { return Body(4 + 32).U32(0, 2).U32(4, 0).U32(8, 2).U32(12, 0).U32(20, 0).U32(24, 3).U32(28, 1); },
         fourGps,
         [](LogHostDouble& h, ImuDouble&) {
             // Entries are 16 bytes long from offset 4: system, number, then status at +8. The
             // first is number 2 with status 0 and is marked used; the second is number 3 with
             // status 1 and is not, so being listed is not enough.
             EXPECT_EQ(FindSatellite(h.data.m_Satellites, 2)->m_Used, 1);
             EXPECT_EQ(FindSatellite(h.data.m_Satellites, 3)->m_Used, 0);
         }},
        {"SATVIS2 with 255 entries in a 1-entry body is skipped", kZemb, 1043,
         [] { return Body(16 + 40).U32(0, 0).U32(12, 255); }, fourGps,
         [](LogHostDouble& h, ImuDouble&) { EXPECT_EQ(h.data.m_Satellites.GetCount(), 4); }},
        {"SATVIS2 replaces the system's satellites", kZemb, 1043,
         [] { return Body(16 + 80).U32(12, 2).U32(16, 9).F64(24, 45.7).F64(32, 120.9).U32(56, 10).F64(64, -2.0); },
         fourGps,
         [](LogHostDouble& h, ImuDouble&) {
             // Entries are 40 bytes long from offset 16. Number 9 stays; number 10, with elevation
             // -2.0, lies below the horizon and is left out. The four seeded GPS satellites are
             // gone because the log replaces its system's list.
             ASSERT_EQ(h.data.m_Satellites.GetCount(), 1);
             EXPECT_EQ(h.data.m_Satellites.GetAt(0)->m_Number, 9);
             // Angles are truncated, not rounded: 45.7 gives 45 and 120.9 gives 120.
             EXPECT_EQ(h.data.m_Satellites.GetAt(0)->m_Elevation, 45);
             EXPECT_EQ(h.data.m_Satellites.GetAt(0)->m_Azimuth, 120);
         }},
        {"satellite message of 255 records in a short body is skipped", kComViz, 911,
         [] { return Body(6 + 16).U8(0, 255).U8(5, 0x1F); }, fourGps,
         [](LogHostDouble& h, ImuDouble&) { EXPECT_EQ(h.data.m_Satellites.GetCount(), 4); }},
        {"satellite message whose last record without signals ends in the body is skipped", kComViz, 911,
         [] { return Body(6 + 4).U8(0, 1).U8(6, 7).U16(7, 90).U8(9, 40); }, fourGps,
         [](LogHostDouble& h, ImuDouble&) { EXPECT_EQ(h.data.m_Satellites.GetCount(), 4); }},
        {"BESTPOS one byte short is skipped", kComViz, 42,
         [] {
             Body b = BestPosBody(0, 50, 12);
             // The satellite count sits at offset 65, so a body needs 66 bytes to hold it. The cut
             // happens before MakeFrame, so the frame's length and CRC agree with the shorter body
             // and only the body length can lead to its refusal.
             b.bytes.resize(65);
             return b;
         },
         Nothing, untouched},
        {"short REFSTATIONINFO is skipped", kZemb, 1325,
         [tooShort] { return tooShort; }, Nothing, untouched},
        {"short REFSTATION is skipped", kComViz, 175, [tooShort] { return tooShort; }, Nothing,
         [](LogHostDouble& h, ImuDouble&) { EXPECT_TRUE(h.data.m_Correction.m_StationId.IsEmpty()); }},
        {"REFSTATION: station, format and id", kComViz, 175,
         [] { return Body(44).F64(4, 1.0).F64(12, 2.0).F64(20, 3.0).U32(32, 4).Text(36, "ST12"); }, Nothing,
         [](LogHostDouble& h, ImuDouble&) {
             EXPECT_EQ(h.data.m_Correction.m_StationId, CString(L"ST12"));
             EXPECT_EQ(h.data.m_Correction.m_Format, CString(L"RTCM3"));
             // The double's conversion hands x, y and z through unchanged, so the z of 3.0 at
             // offset 20 turns up as the height.
             EXPECT_EQ(h.data.m_Correction.m_StationPosition.m_Height, 3.0);
         }},
        {"Qelmor REFSTATIONINFO with the health bit clears the correction", kQelmor, 1325,
         [] { return Body(80).U32(32, 1).F64(0, 50.0); },
         [](LogHostDouble& h, ImuDouble&) { h.data.m_Correction.m_StationId = L"7"; },
         [](LogHostDouble& h, ImuDouble&) {
             // The seeded id is wiped, and the latitude of 50.0 that the same body carries is not
             // stored.
             EXPECT_TRUE(h.data.m_Correction.m_StationId.IsEmpty());
             EXPECT_EQ(h.data.m_Correction.m_StationPosition.m_Latitude, 0.0);
         }},
        {"ZEMB REFSTATIONINFO: 5-character id and format", kZemb, 1325,
         [] { return Body(80).F64(0, 50.0).U32(36, 4).Text(40, "ABCDEFG").Text(48, "TRM57971.00"); }, Nothing,
         [](LogHostDouble& h, ImuDouble&) {
             // Seven characters are written at offset 40 and five are kept. Format 4 reads RTCMv3
             // in this log but RTCM3 in REFSTATION, so the two texts are not interchangeable.
             EXPECT_EQ(h.data.m_Correction.m_StationId, CString(L"ABCDE"));
             EXPECT_EQ(h.data.m_Correction.m_Format, CString(L"RTCMv3"));
             EXPECT_EQ(h.data.m_Correction.m_StationAntenna, CString(L"TRM57971.00"));
             EXPECT_EQ(h.data.m_Correction.m_StationPosition.m_Latitude, 50.0);
         }},
    };
}

TEST(NovatelBinaryLogs, EachLogInEachReader)
{
    gnsstest::ServicesScope scope;
    for (const BinaryLogCase& c : BinaryLogCases()) {
        SCOPED_TRACE(c.name);
        LogHostDouble host;
        // A nonzero antenna for all rows; with the default of 0 a forgotten height reduction would
        // go unnoticed.
        host.antenna = 1.75;
        ImuDouble imu;
        NovatelBinaryReader reader(c.variant, host, &imu);
        // Seeding comes after the reader is built and before the frame, so it stands for what
        // earlier logs left behind.
        c.before(host, imu);
        const std::vector<BYTE> frame = MakeFrame(c.id, c.body().bytes);
        int verdict = 2;
        // A skipped body also gives a result of 0 or more, because the frame around it is whole
        // and its CRC matches. Whether the content was taken shows only in the row's check.
        EXPECT_GE(reader.HandleFrame(frame.data(), static_cast<int>(frame.size()), verdict), 0);
        c.check(host, imu);
    }
}

// The reader compares the host's tick with the last tilt tick held in the IMU state. Both doubles
// therefore have to live across the three logs, unlike in the table test.
TEST(NovatelBinaryLogs, TiltLogsCloserThan300MsAreIgnored)
{
    LogHostDouble host;
    ImuDouble imu;
    NovatelBinaryReader reader(NovatelBinaryReader::COMVIZ, host, &imu);
    // Each call builds a new frame that differs only in the angle at offset 64, the value that
    // ends up in m_TiltAngleX.
    auto send = [&](double angle) {
        Body b(80);
        b.U8(0, 1).F64(48, 10.0).F64(56, 1.0).F64(64, angle);
        const std::vector<BYTE> frame = MakeFrame(12, b.bytes);
        int verdict = 2;
        reader.HandleFrame(frame.data(), static_cast<int>(frame.size()), verdict);
    };
    host.tick = 5000;
    send(2.0);
    EXPECT_EQ(host.commits, 1);
    EXPECT_EQ(host.lastTilt, 1);
    // A tilt log commits as a tilt refresh and not as a new fix.
    EXPECT_EQ(host.lastNewFix, 0);
    EXPECT_DOUBLE_EQ(host.data.m_Position.m_TiltAngleX, 2.0);
    host.tick = 5200;
    send(3.0);
    // 200 ms after the accepted log: no commit, and the angle 3.0 is not stored.
    EXPECT_EQ(host.commits, 1);
    EXPECT_DOUBLE_EQ(host.data.m_Position.m_TiltAngleX, 2.0);
    // Exactly 300 ms after 5000, so the limit itself is accepted. It is also just 100 ms after the
    // ignored log, which shows that an ignored log does not restart the interval.
    host.tick = 5300;
    send(4.0);
    EXPECT_EQ(host.commits, 2);
    EXPECT_DOUBLE_EQ(host.data.m_Position.m_TiltAngleX, 4.0);
}

TEST(NovatelBinaryFrames, HeaderTooShortOrFrameIncompleteIsDropped)
{
    LogHostDouble host;
    NovatelBinaryReader reader(NovatelBinaryReader::COMVIZ, host);
    // Not const, because the header length byte is changed further down.
    std::vector<BYTE> frame = MakeFrame(42, BestPosBody(0, 50, 12).bytes);
    int verdict = 2;
    // One byte missing.
    EXPECT_EQ(reader.HandleFrame(frame.data(), static_cast<int>(frame.size()) - 1, verdict),
              NovatelBinaryReader::FRAME_BAD);
    // A header length of 12 does not hold the week and time.
    frame[3] = 12;
    EXPECT_EQ(novatel::FrameLength(frame.data(), static_cast<int>(frame.size())), -1);
    // Changing the header byte also spoils the CRC. The result is still FRAME_BAD and not a CRC
    // mismatch, so the header is judged before the checksum.
    EXPECT_EQ(reader.HandleFrame(frame.data(), static_cast<int>(frame.size()), verdict),
              NovatelBinaryReader::FRAME_BAD);
    EXPECT_EQ(host.commits, 0);
}

// Frames whose CRC-32 crcmod computed (testdata/gnss/make_novatel_frames.py),
// cut from one stream by the receive buffer, read by the ZEMB reader.
TEST(NovatelBinaryFrames, IndependentCrcGoldenFramesAreCheckedAndRead)
{
    std::ifstream in(vl::test::SourceDir() + "/testdata/gnss/novatel_frames.bin", std::ios::binary);
    // Stops the test when the data file cannot be opened, instead of comparing the results of an
    // empty stream.
    ASSERT_TRUE(in);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<BYTE> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LogHostDouble host;
    NovatelBinaryReader reader(NovatelBinaryReader::ZEMB, host);
    for (int n = 1; n <= 4; ++n) {
        G2DataSatellite s;
        // GPS numbers 5 to 8.
        s.m_Number = n + 4;
        s.m_System = G2_SYSTEM_GPS;
        host.data.m_Satellites.AddOrUpdate(s, 0);
    }
    G2DataSatellite glonass;
    glonass.m_Number = 7;
    glonass.m_System = G2_SYSTEM_GLONASS;
    glonass.m_Used = 1;
    host.data.m_Satellites.AddOrUpdate(glonass, 0);

    NovatelFrameBuffer buffer;
    std::vector<int> results;
    // Fed in pieces of 7 bytes with a stray byte in front: frames still cut whole.
    const BYTE junk = 0x55;
    buffer.Feed(&junk, 1, [&](const BYTE* f, int n) {
        int verdict = 2;
        results.push_back(reader.HandleFrame(f, n, verdict));
    });
    // Pieces of 7 bytes are shorter than the 28-byte header, so headers, bodies and checksums all
    // arrive in parts. The last piece is whatever remains.
    for (size_t at = 0; at < stream.size(); at += 7) {
        const int n = static_cast<int>(std::min<size_t>(7, stream.size() - at));
        buffer.Feed(stream.data() + at, n, [&](const BYTE* f, int length) {
            int verdict = 2;
            results.push_back(reader.HandleFrame(f, length, verdict));
        });
    }
    // Four frames were cut. The third fails its CRC, and the fourth is still read, so a damaged
    // frame does not disturb the one behind it.
    EXPECT_EQ(results, (std::vector<int>{0, 0, NovatelBinaryReader::FRAME_CRC_MISMATCH, 0}));
    // Nothing is left over: the stray byte was discarded and the last frame was complete.
    EXPECT_EQ(buffer.Pending(), 0);
    EXPECT_EQ(host.commits, 1);
    EXPECT_EQ(host.data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_DOUBLE_EQ(host.data.m_Position.m_Position.m_Latitude, 51.5);
    // PDOP 2.0 and HDOP 1.2 give the root of 4.0 - 1.44 = 2.56, which is 1.6. The tolerance covers
    // the rounding of the stored values.
    EXPECT_NEAR(host.data.m_Satellites.m_Vdop, std::sqrt(4.0 - 1.44), 1e-6);
    EXPECT_EQ(FindSatellite(host.data.m_Satellites, 5)->m_Used, 1);
    EXPECT_EQ(FindSatellite(host.data.m_Satellites, 7)->m_Used, 0);
}

}   // namespace
