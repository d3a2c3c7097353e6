// Runs that write files from the raw file: the stake and cut-sheet report
// (mode 6) and the KVX58 field book (mode 7), and what a run failing while
// it writes leaves of the file before.
#include "ProjectRawTestSupport.h"
#include "../../tests/KillAtHandOver.h"
#include "../../../setup/tests/LentTraverseCtrl.h"

#include "LoadStr.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kReportW[] = L"\\VL Projects\\Job1\\report.csv";

class RawReportRunTest : public ProjectRawTest {
public:
    CLentTraverseCtrl m_traverse{m_app};

    std::string Run(int mode, int kind)
    {
        EXPECT_EQ(m_raw->ProcessFile(mode, kReportW, kind), 1);
        // Written as text: each line ends in CR LF.
        std::string text = vl::test::ReadHostFile(vl::test::HostPath(kReportW));
        EXPECT_EQ(text.find('\n') == std::string::npos || text.find("\r\n") != std::string::npos, true);
        std::erase(text, '\r');
        return text;
    }
    static std::string Text(UINT id) { return vl::enc::ToUtf8(CString(CLoadStr(id)).GetString()); }
};

const std::vector<std::string> kStakes = {
    "JB,NMJob1,DT03-05-2024,TM07:08:09",
    "DE,PN101,N 5000.000,E 3000.000,EL100.000,--design",
    "SD,ND0.010,ED-0.020,LD0.005",
    "SK,OP1,FP201,AR90.0000,ZE90.0000,SD10.0000,--staked",
    "SL,ST120.000,OD1,EL99.000,GD100.000,AS0.500,HH1.000,VH-0.300,HC0.000,VC0.000,CF1,DS2.000,OB1.500",
    "SK,OP1,FP202,AR91.0000,ZE90.0000,SD10.0000,--left",
    "JB,NMJob1,DT03-06-2024,TM08:00:00",
    "DE,PN102,N 5010.000,E 3010.000,EL101.000,--design2",
    "SD,ND0.000,ED0.000,LD-0.010",
    "SR,ST140.000,OD0,EL98.000,GD99.000,AS0.000,HH1.000,VH0.200,HC0.000,VC0.000,CF1,DS3.000,OB2.000,OL4.250",
    "SK,OP1,FP203,AR92.0000,ZE90.0000,SD10.0000,--right",
    "SK,OP1,FP204,AR93.0000,ZE90.0000,SD10.0000,--point",
    "--RefLineStake,SS10+00.000,DS10+00.000,SO1.234,DO1.200,SH0.100,DH0.000,SV-0.050,DV0.000,PN205,SY5000.123,"
    "DY5000.100,SX3000.456,DX3000.400,SZ99.950,DZ100.000,CF0.050,DEcurb,NMMain St",
    "--RefLineStake,too,few,fields",
    "JB,NMJob1,DT03-07-2024,TM08:00:00",
};

TEST_F(RawReportRunTest, StakeReportsOfEachKind)
{
    WriteRaw(kStakes);
    // Kind 1: the point stakes only, each with its own values; the line
    // stake in between writes nothing. Point 204 has no design: its design
    // fields are empty, never the unset marker.
    EXPECT_EQ(Run(6, 1), Text(25728) +
                             "101,201,0.005,5000.000,3000.000,100.000,0.010,-0.020,design,staked\n"
                             ",204,0.000,,,,0.000,0.000,,point\n");
    // Kind 12: the left stake with N/A, the right one with its offset.
    const std::string line = Run(6, 12);
    EXPECT_EQ(line, Text(25730) + "120.000," + Text(25736) + "," + Text(25738) +
                        ",2.00:1,N/A,202,99.000,100.000,0.500,1.000,-0.300,0.000,0.000,1.50:1,left\n"
                        "140.000," + Text(25741) + "," + Text(25745) +
                        ",3.00:1,4.250,203,98.000,99.000,0.000,1.000,0.200,0.000,0.000,2.00:1,right\n");
    // Kind 20: one line per date with stakes, the last one at the end of
    // the file; the date without stakes writes nothing.
    EXPECT_EQ(Run(6, 20), "Date, Staked Out Points, Time of First Point, Time of Last Point, Timespan, Points//Hour\n"
                          "03-05-2024,2\n03-06-2024,2\n");
    // Kind 24: the comment with 18 commas, as written; the short one is
    // skipped.
    const std::string refLine = Run(6, 24);
    const std::size_t end = refLine.find('\n');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(refLine.substr(end + 1),
              "10+00.000,10+00.000,1.234,1.200,0.100,0.000,-0.050,0.000,205,5000.123,5000.100,3000.456,3000.400,"
              "99.950,100.000,0.050,curb,Main St\n");
}

// A run whose file cannot be written whole (a full disk) or put in place
// fails, and the report written before stays as it was.
TEST_F(RawReportRunTest, AFailedRunKeepsTheReportBefore)
{
    WriteRaw(kStakes);
    const std::string host = vl::test::HostPath(kReportW);
    const std::string old = Run(6, 1);
    const std::string bytes = vl::test::ReadHostFile(host);
    {
        vl::test::FileSizeLimit full(64);
        EXPECT_EQ(m_raw->ProcessFile(6, kReportW, 12), 0);
    }
    EXPECT_EQ(vl::test::ReadHostFile(host), bytes);
    killat::failRenames = true;
    EXPECT_EQ(m_raw->ProcessFile(6, kReportW, 12), 0);
    killat::Reset();
    EXPECT_EQ(vl::test::ReadHostFile(host), bytes);
    EXPECT_NE(Run(6, 12), old);
}

} // namespace

namespace {

class Kvx58RunTest : public RawReportRunTest {};

TEST_F(Kvx58RunTest, RecordsOfTheFieldBook)
{
    CTDSRaw::ResetKvx58Memory();
    std::string comment;
    while (comment.size() < 130)
        comment += "abcde ";
    comment.resize(130);
    WriteRaw({"MO,AD0,UN1,SF0.9996000000,EC0,EO0.0,AU0",
              "OC,OP1,N 1000.0000,E 2000.0000,EL100.0000,--STN",
              "LS,HI1.500,HR1.800",
              "BK,OP1,BP2,BS0.00000,BC0.00000",
              "SS,OP1,FP5,AR90.0000,ZE270.0000,SD10.0000,--X",
              "SS,OP1,FP6,AR90.0000,ZE89.0000,SD10.0000,--Y",
              "SS,OP1,FP7,AR90.0000,ZE89.0000,--missing",
              "EP,TM10:00:00.0000,LA45.00000000000,LN7.00000000000,HT100.0000,RN0.0200,RE0.0200,RV0.0200,DH1.0,DV1.0,GM3,CL1",
              "GS,PN8,N 5000.0000,E 3000.0000,EL100.0000,--gnss",
              "EP,TM10:00:01.0000,LA45.00000000000,LN7.00000000000,HT100.0000,RN,RE,RV,DH1.0,DV1.0,GM3,CL1",
              "GS,PN9,N 5000.0000,E 3000.0000,EL100.0000,--gnss",
              "--" + comment});
    const std::string out = Run(7, 0);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 13u) << out;
    EXPECT_EQ(lines[0].substr(0, 24), "00NMKVX58  V04-04.00    ");
    EXPECT_EQ(lines[0].size(), 24u + 16u + 6u);   // "dd-MMM-yy HH:mm" padded to 16
    EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "111111");   // degrees, metres
    EXPECT_EQ(lines[1], "10NMJob1            021111");
    EXPECT_EQ(lines[2], "06NM    0.9996000000");
    // The station before any LS record carries the unset height.
    EXPECT_EQ(lines[3], "02NM               11000.0000       2000.0000       100.0000          -99999999.0000STN             ");
    EXPECT_EQ(lines[4], "03NM          1.8000");
    EXPECT_EQ(lines[5], "07NM               1               2       0.0000000       0.0000000");
    EXPECT_EQ(lines[6].substr(0, 4), "09F2");
    EXPECT_EQ(lines[7].substr(0, 4), "09F1");
    // r = 0.0346 m: class 2; raw mode 3 becomes 5.
    EXPECT_EQ(lines[8], "18RK               85000.0000       3000.0000       100.0000        gnss            25");
    // A receiver that gave no precision: within no class's bound, class 5.
    EXPECT_EQ(lines[9], "18RK               95000.0000       3000.0000       100.0000        gnss            55");
    for (int i = 10; i < 13; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].substr(0, 4), "13NM");
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].size(), 64u);
    }
}

} // namespace
