// The report lines derived from the raw file: the KVX58 note split and
// precision classes, and the stake and cut-sheet report layouts.
#include "Kvx58Format.h"
#include "StakeReportFormat.h"

#include <gtest/gtest.h>

namespace {

using vl::raw::SplitKvx58Note;

// Six-character words cut to exactly length characters, so words end at multiples of six and the
// last one may be cut short.
std::wstring Words(std::size_t length)
{
    std::wstring text;
    while (text.size() < length)
        text += L"abcde ";
    text.resize(length);
    return text;
}

TEST(Kvx58Format, LongCommentsSplitAtWordsIntoPaddedNotes)
{
    const std::wstring text = Words(130);
    const auto notes = SplitKvx58Note(text);
    ASSERT_EQ(notes.size(), 3u);
    for (const auto& n : notes)
        EXPECT_EQ(n.size(), 60u);
    // The first cut comes after nine words, at 54, although the tenth word and its blank would end
    // exactly at 60. The second note runs to 108 and the last holds the remaining 22 characters.
    EXPECT_EQ(notes[0].substr(0, 54), text.substr(0, 54));
    EXPECT_EQ(notes[1].substr(0, 54), text.substr(54, 54));
    EXPECT_EQ(notes[2].substr(0, 22), text.substr(108));

    // Empty text gives no note at all, not one blank note.
    EXPECT_TRUE(SplitKvx58Note(L"").empty());
    ASSERT_EQ(SplitKvx58Note(L"short").size(), 1u);
    EXPECT_EQ(SplitKvx58Note(L"short")[0], L"short" + std::wstring(55, L' '));
}

TEST(Kvx58Format, AWordOfSixtyOrMoreCharactersIsCutAtSixty)
{
    const std::wstring word(150, L'x');
    const auto notes = SplitKvx58Note(L"intro " + word + L" tail");
    ASSERT_EQ(notes.size(), 4u);
    // The long word does not start in the room left after intro. It fills notes of 60 and 60, and
    // its last 30 characters share a note with the text that follows: 30 + 5 + 25 blanks = 60.
    EXPECT_EQ(notes[0], L"intro " + std::wstring(54, L' '));
    EXPECT_EQ(notes[1], std::wstring(60, L'x'));
    EXPECT_EQ(notes[2], std::wstring(60, L'x'));
    EXPECT_EQ(notes[3], std::wstring(30, L'x') + L" tail" + std::wstring(25, L' '));
}

TEST(Kvx58Format, PrecisionClassesAndSolutionModes)
{
    // 0.025 and 0.25 still belong to classes 1 and 4; 0.26 is already class 5.
    struct { double r; int cls; } rows[] = {
        {0.0245, 1}, {0.025, 1}, {0.0346, 2}, {0.05, 2}, {0.1, 3}, {0.2, 4}, {0.25, 4}, {0.26, 5}};
    for (const auto& row : rows)
        EXPECT_EQ(vl::raw::Kvx58PrecisionClass(row.r), row.cls) << row.r;
    // Paired by position. 3 and 5 both give 5, and 6 and 7 both give 4, so the mapping cannot be
    // turned back; 9 passes unchanged.
    int from[] = {1, 2, 3, 4, 5, 6, 7, 9};
    int to[] = {2, 3, 5, 6, 5, 4, 4, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(vl::raw::Kvx58SolutionMode(from[i]), to[i]);
}

// A text comes out as its number in angle brackets and a station with STA before it, so an
// expected line shows which text was chosen and which value went through station.
vl::raw::StakeReportEnv Env(int precision = 3, int unitBase = 1)
{
    vl::raw::StakeReportEnv env;
    env.precision = precision;
    env.lengthUnitBase = unitBase;
    env.text = [](UINT id) {
        CString s;
        s.Format(L"<%u>", id);
        return s;
    };
    env.station = [](double v) {
        CString s;
        s.Format(L"STA%.3f", v);
        return s;
    };
    return env;
}

// The staked point gets no coordinates here, as the reports work them out as design minus delta:
// northing 100 - 0.01 = 99.99, easting 200 + 0.02 = 200.02, elevation 10 - 0.005 = 9.995.
StakeStat PointStake()
{
    StakeStat st;
    st.m_Design = Pnt(L"D1", 200.0, 100.0, 10.0);
    st.m_Design.SetDesc(L"design");
    st.m_Staked.SetIdTxt(L"S1");
    st.m_Staked.SetDesc(L"staked");
    st.m_ND = 0.01;
    st.m_ED = -0.02;
    st.m_LD = 0.005;
    return st;
}

TEST(StakeReportFormat, LinesOfEachKind)
{
    StakeStat point = PointStake();
    StakeStat left = point;
    left.m_StakeKind = 4;
    left.m_ST = 120.0;
    left.m_OD = 1;
    left.m_VH = -0.3;
    left.m_DS = 2.0;
    left.m_OB = 1.5;
    StakeStat right = left;
    right.m_StakeKind = 8;
    right.m_OL = 4.25;
    right.m_VH = 0.0;
    StakeStat offset = point;
    offset.m_StakeKind = 2;
    offset.m_ST = 50.0;
    offset.m_OD = 0;
    offset.m_OL = 3.0;

    // An empty line is expected where the report kind does not take the stake, such as 1 with left
    // or 12 with point. In kind 16 the 0.022 is the root of 0.01 squared plus 0.02 squared.
    // Precision 2 rounds 0.005 to 0.01.
    struct Row {
        int kind;
        const StakeStat* stake;
        int precision;
        const wchar_t* line;
    } rows[] = {
        {1, &point, 3, L"D1,S1,0.005,100.000,200.000,10.000,0.010,-0.020,design,staked\n"},
        {1, &point, 2, L"D1,S1,0.01,100.00,200.00,10.00,0.01,-0.02,design,staked\n"},
        {1, &left, 3, L""},
        {2, &offset, 3, L"50.000,<25732>,3.000,0.005,0.000,0.000,staked\n"},
        {3, &point, 3, L",,,D1,S1,100.000,200.000,10.000,0.000,0.005,0.010,-0.020,design,staked\n"},
        {3, &offset, 3,
         L"50.000,<25747>,3.000,D1,S1,100.000,200.000,10.000,0.000,0.005,0.010,-0.020,design,staked\n"},
        {12, &left, 3,
         L"120.000,<25736>,<25738>,2.00:1,N/A,S1,0.000,0.000,0.000,0.000,-0.300,0.000,0.000,1.50:1,staked\n"},
        {12, &right, 3,
         L"120.000,<25742>,<25746>,2.00:1,4.250,S1,0.000,0.000,0.000,0.000,0.000,0.000,0.000,1.50:1,staked\n"},
        {12, &point, 3, L""},
        {16, &point, 3, L"D1,design,0.022,0.005,200.000,100.000,10.000,200.0200,99.9900,9.9950\n"},
        {18, &offset, 3, L"STA50.000,3.000,<25747>,S1,99.9900,200.0200,9.9950,0.000,0.005,design\n"},
        {20, &point, 3, L""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::wstring(vl::raw::StakeReportLine(row.kind, *row.stake, Env(row.precision)).GetString()),
                  row.line)
            << "kind " << row.kind;
    }
}

// A design without elevation was recorded with empty elevation fields: the
// report leaves them empty instead of printing the unset marker.
TEST(StakeReportFormat, UnknownDesignElevationIsAnEmptyField)
{
    StakeStat point = PointStake();
    // The staked elevation is worked out from this and m_LD, so kind 18 leaves it empty too. The
    // commas stay, which keeps the later columns in place.
    point.m_Design.z = Pnt::kUnset;
    point.m_LD = Pnt::kUnset;
    point.m_GD = Pnt::kUnset;
    StakeStat offset = point;
    offset.m_StakeKind = 2;
    offset.m_ST = 50.0;
    offset.m_OD = 0;
    offset.m_OL = 3.0;
    EXPECT_EQ(std::wstring(vl::raw::StakeReportLine(1, point, Env(3)).GetString()),
              L"D1,S1,,100.000,200.000,,0.010,-0.020,design,staked\n");
    EXPECT_EQ(std::wstring(vl::raw::StakeReportLine(18, offset, Env(3)).GetString()),
              L"STA50.000,3.000,<25747>,S1,99.9900,200.0200,,,,design\n");
}

TEST(StakeReportFormat, HeadersNameTheLengthUnit)
{
    EXPECT_EQ(std::wstring(vl::raw::StakeReportHeader(1, Env()).GetString()), L"<25728>");
    EXPECT_EQ(std::wstring(vl::raw::StakeReportHeader(12, Env()).GetString()), L"<25730>");
    // Unit base 4 names both delta columns usft-in; base 1 gives Metres.
    const std::wstring deltas = vl::raw::StakeReportHeader(16, Env(3, 4)).GetString();
    EXPECT_EQ(deltas.find(L"H-DELTA(usft-in),V-DELTA(usft-in)"), 10u);
    EXPECT_NE(std::wstring(vl::raw::StakeReportHeader(16, Env(3, 1)).GetString()).find(L"(Metres)"),
              std::wstring::npos);
    EXPECT_TRUE(vl::raw::StakeReportHeader(7, Env()).IsEmpty());
}

TEST(StakeReportFormat, ReferenceLineCommentsNeedEighteenCommas)
{
    const CString comment = L"--RefLineStake,SS10+00.000,DS10+00.000,SO1.234,DO1.200,SH0.100,DH0.000,SV-0.050,"
                            L"DV0.000,PN101,SY5000.123,DY5000.100,SX3000.456,DX3000.400,SZ99.950,DZ100.000,CF0.050,"
                            L"DEcurb,NMMain St";
    // The prefix is dropped and each of the 18 fields loses its two-letter tag: SO1.234 becomes
    // 1.234.
    EXPECT_EQ(std::wstring(vl::raw::RefLineStakeLine(comment).GetString()),
              L"10+00.000,10+00.000,1.234,1.200,0.100,0.000,-0.050,0.000,101,5000.123,5000.100,3000.456,3000.400,"
              L"99.950,100.000,0.050,curb,Main St\n");
    // The count is exact: a nineteenth comma empties the line, wherever it stands.
    EXPECT_TRUE(vl::raw::RefLineStakeLine(comment + L",XXextra").IsEmpty());
    // Mid(14) takes off just --RefLineStake, so the 18 commas remain and the prefix alone decides.
    EXPECT_TRUE(vl::raw::RefLineStakeLine(L"--Other" + CString(comment.Mid(14))).IsEmpty());
}

} // namespace
