// Field readers and the lookup of the points a record names.
#include "RawTestSupport.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "RawFieldView.h"

#include <string>

namespace {

using rawtest::RawTest;

// The reader cuts the two tag characters off the field whether or not they match. Field 1 of the
// "SP" line is "PN12", so asking for "PN" and asking for "OP" both give "12", and the result alone
// tells them apart.
TEST_F(RawTest, FieldsByPositionAndTag)
{
    const wchar_t* sp = L"SP,PN12,N 1.0000,E 2.0000,EL3.0000,--fence\r\n";
    const struct {
        const wchar_t* line;
        int index;
        const wchar_t* tag;
        int check;
        const wchar_t* value;
        int result;
    } cases[] = {
        {sp, 1, L"PN", 1, L"12", 1},
        {sp, 1, L"OP", 1, L"12", 0},          // wrong tag: value given, result 0
        {sp, 5, L"--", 1, L"fence", 1},        // the description, line end removed
        {sp, 0, L"", 0, L"SP", 1},
        {sp, 6, L"", 0, L"unchanged", 0},      // no such field
        {L"--setup_time,DT03-05-2024,TM07:08:09", 1, L"", 0, L"setup_time,DT03-05-2024,TM07:08:09", 1},
        {L"--setup_time", 0, L"", 0, L"--", 1},
        {L"SS,OP1,,FP2,--a,b", 2, L"FP", 1, L"2", 1},   // consecutive commas are one separator
        {L"SS,OP1,FP2,--a,b", 3, L"--", 1, L"a", 1},     // a comma in a description splits it
        {L"\r\n", 3, L"PN", 1, L"", 1},
        {L"RB,OP1,BP0,AR1,ZE2,SD,HR1.5", 5, L"SD", 1, L"", 1},
    };
    for (const auto& c : cases) {
        // The preset text separates an output left alone from one that was emptied: index 6 keeps
        // "unchanged", while the line holding nothing but a line end gives an empty value with
        // result 1.
        CString value = L"unchanged";
        EXPECT_EQ(m_raw.GetField(c.line, c.index, c.tag, value, c.check), c.result) << c.line << " " << c.index;
        EXPECT_EQ(value, CString(c.value)) << c.line << " " << c.index;
    }
    double d = 0.0;
    int i = 0;
    EXPECT_EQ(m_raw.GetFieldDouble(sp, 2, L"N ", d, 1), 1);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(m_raw.GetFieldInt(L"MO,AD1,UN2", 2, L"UN", i, 1), 1);
    EXPECT_EQ(i, 2);
    // GetField accepts this empty "SD" field with result 1; the number reader returns 0, so a
    // missing distance is not taken for 0.0.
    EXPECT_EQ(m_raw.GetFieldDouble(L"RB,OP1,BP0,AR1,ZE2,SD,HR1.5", 5, L"SD", d, 1), 0);   // no number
}

// A line split once gives every field, tag and result the field reader
// gives, including past the fields the split keeps and past maxChars.
TEST(RawFieldSplitTest, GivesWhatTheFieldReaderGives)
{
    std::wstring many = L"XX";
    // Gives 31 fields, "XX" and F0 to F29, so the indexes up to 33 below run past the end as well.
    for (int i = 0; i < 30; ++i)
        many += L",F" + std::to_wstring(i);
    const std::wstring lines[] = {
        L"SP,PN12,N 1.0000,E 2.0000,EL3.0000,--fence\r\n",
        L"SS,OP1,,FP2,--a,b",
        L",,,GS,PN1,,,",
        L"--setup_time,DT03-05-2024",
        L"-",
        L"\r\nGS,PN1",
        L"\nGS",
        L"",
        L"EP,TM,LA,X",
        many,
    };
    const std::wstring_view tags[] = {L"", L"PN", L"F2", L"N ", L"--"};
    // 1023 leaves these lines whole; 12 ends the first one inside its third field, after
    // "SP,PN12,N 1.".
    for (const std::size_t maxChars : {std::size_t(1023), std::size_t(12)}) {
        for (const std::wstring& line : lines) {
            vl::raw::FieldSplit split;
            split.Split(line, maxChars);
            ASSERT_TRUE(split.Holds(line));
            for (int index = -1; index < 34; ++index)
                for (const std::wstring_view tag : tags)
                    for (int check = 0; check < 2; ++check) {
                        // Both views start empty on each pass, so an output that one reader fills
                        // and the other leaves alone shows up as a difference.
                        std::wstring_view expected, got;
                        const int want = vl::raw::FieldView(line, index, tag, check, expected, maxChars);
                        EXPECT_EQ(split.Field(index, tag, check, got), want) << line.c_str() << " " << index;
                        EXPECT_EQ(got, expected) << line.c_str() << " " << index;
                    }
        }
    }
}

TEST_F(RawTest, RecordPointsAreLookedUp)
{
    CgPointsVL points;
    m_app.points = &points;
    for (const wchar_t* id : {L"1", L"2", L"3"})
        points.AddPoint(std::make_unique<CgPoint>(id, 20.0, 10.0, 30.0, L""));

    Pnt bs, oc, shot, fs;
    double azimuth = 0.0;
    // BP0 stands for no backsight: the record still counts as resolved, and bs comes back empty.
    EXPECT_EQ(m_raw.GetRecordPoints(L"BK,OP1,BP0,BS90.00000,BC0.00000", nullptr, bs, azimuth, oc, shot, fs), 1);
    EXPECT_EQ(oc.GetIdTxt(), CString(L"1"));
    EXPECT_TRUE(bs.GetIdTxt().IsEmpty());
    // A shot record has no backsight of its own, so point 2 and the azimuth come from the BK
    // record passed second. BS90.30000 reads as 90 degrees 30 minutes, hence 90.5.
    EXPECT_EQ(m_raw.GetRecordPoints(L"TR,OP1,FP3,AR1.00000,ZE90.00000,SD1.0000,--", L"BK,OP1,BP2,BS90.30000,BC0.00000",
                                    bs, azimuth, oc, shot, fs), 1);
    EXPECT_EQ(fs.GetIdTxt(), CString(L"3"));
    EXPECT_TRUE(shot.GetIdTxt().IsEmpty());
    EXPECT_EQ(bs.GetIdTxt(), CString(L"2"));
    EXPECT_NEAR(azimuth, 90.5, 1e-9);
    EXPECT_EQ(m_raw.GetRecordPoints(L"SP,PN2,N 1,E 2,EL3,--", nullptr, bs, azimuth, oc, shot, fs), 1);
    EXPECT_EQ(shot.GetIdTxt(), CString(L"2"));
    // A failed lookup still fills what it found and clears the rest: shot held point 2 from the
    // call before and must not keep it.
    EXPECT_EQ(m_raw.GetRecordPoints(L"SS,OP1,FP9,AR1,ZE2,SD3,--", nullptr, bs, azimuth, oc, shot, fs), 0);
    EXPECT_EQ(oc.GetIdTxt(), CString(L"1"));
    EXPECT_TRUE(shot.GetIdTxt().IsEmpty());   // 9 is not stored
    EXPECT_EQ(m_raw.GetRecordPoints(L"OC,PN1", nullptr, bs, azimuth, oc, shot, fs), 0);   // wrong tag
    EXPECT_EQ(m_raw.GetRecordPoints(L"MO,AD0", nullptr, bs, azimuth, oc, shot, fs), 0);

    m_app.points = nullptr;
    EXPECT_EQ(m_raw.GetRecordPoints(L"OC,OP1", nullptr, bs, azimuth, oc, shot, fs), 0);   // no project points
}

TEST_F(RawTest, StatsQueryStartsEmpty)
{
    // Leftovers of an earlier query, which BeginStatsQuery has to clear. The outputs below also
    // start with odd values, to prove that the result call writes them even when it returns 0.
    m_raw.m_StatsFound = 1;
    m_raw.m_StatsSolution = L"old";
    m_raw.BeginStatsQuery(L"7");
    CString solution = L"x";
    int satellites = -1;
    double dilution = -1.0;
    EXPECT_EQ(m_raw.GetStatsQueryResult(solution, satellites, dilution), 0);
    EXPECT_TRUE(solution.IsEmpty());
    EXPECT_EQ(satellites, 0);
    EXPECT_EQ(dilution, 0.0);
    EXPECT_EQ(m_raw.m_StatsPointName, CString(L"7"));
}

} // namespace
