// The IGS antenna name table: lookups by exact name, and the built-in rows
// compared with a reading of the ANTEX file they were generated from that
// shares no code with the generator.
#include "AntennaNGS.h"
#include "Encoding.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct NgsRow {
    std::string name;
    double offset = 0.0;
};

// The rows an independent reading of the ANTEX file gives: the GPS
// satellites (serial "Gnn") by their block name, then the receiver antennas
// (no serial), each with the first "G01" up offset.
std::vector<NgsRow> NgsRowsOfAntex()
{
    const std::string script = vl::test::BuildDir() + "/antex_rows.py";
    std::ofstream(script) << R"(import re, sys
text = open(sys.argv[1], encoding="latin-1").read()
sats, recs = [], []
for block in re.findall(r"START OF ANTENNA *\n(.*?)END OF ANTENNA", text, re.S):
    lines = block.split("\n")
    head = [l for l in lines if l[60:].startswith("TYPE / SERIAL NO")][0]
    name, serial = head[:20], head[20:40].strip()
    m = re.search(r"^   G01 +START OF FREQUENCY *\n(?:.*\n)*?(.{30}).*NORTH / EAST / UP", block, re.M)
    if not m:
        continue
    up = m.group(1).split()[2]
    if serial == "":
        recs.append((name, up))
    elif re.match(r"G\d\d", serial) and name.startswith("BLOCK"):
        sats.append((name.rstrip().ljust(20), up))
for name, up in sats + recs:
    print(name + "|" + up)
)";
    bool ok = false;
    const std::string out =
        vl::test::RunCommand("python3 " + script + " " + vl::test::SourceDir() + "/testdata/gnss/igs05.atx", ok);
    EXPECT_TRUE(ok);
    std::vector<NgsRow> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        rows.push_back({line.substr(0, bar), std::atof(line.c_str() + bar + 1)});
    }
    return rows;
}

CString NgsName(const std::string& name)
{
    return CString(vl::enc::FromUtf8(name).c_str());
}

TEST(AntennaNGS, BuiltInRowsAreTheAntexFileEntries)
{
    const std::vector<NgsRow> expected = NgsRowsOfAntex();
    ASSERT_GT(expected.size(), 100u);
    AntennaNGSList list;
    list.Fill();
    ASSERT_EQ(list.GetCount(), int(expected.size()));
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.GetAt(i)->IgsName, NgsName(expected[std::size_t(i)].name)) << i;
        EXPECT_DOUBLE_EQ(list.GetAt(i)->L1Offset, expected[std::size_t(i)].offset) << i;
    }
    // Filling again replaces the rows.
    list.Fill();
    EXPECT_EQ(list.GetCount(), int(expected.size()));
}

TEST(AntennaNGS, LookupsByExactName)
{
    const std::vector<NgsRow> rows = NgsRowsOfAntex();
    auto inFile = [&](const char* name, double& offset) {
        for (const NgsRow& r : rows)
            if (r.name == name) {
                offset = r.offset * 0.001;
                return 1;
            }
        return 0;
    };
    // The names a later IGS file holds at known places; this file's values
    // (some of the names it does not hold), and names that are not found:
    // other case, without the blanks or the radome.
    const char* names[] = {
        "BLOCK IIA           ", "AOAD/M_T        NONE", "APSAPS-3        NONE", "ASH701945C_M    NONE",
        "CHCI80          NONE", "JAVRINGANT_DM   NONE", "LEIAR20         LEIM", "LEIAR25.R3      LEIT",
        "LEIAT504GG      LEIS", "LEIGS18         NONE", "NOV702GG        NONE", "TRM55971.00     NONE",
        "TRM57971.00     NONE", "TRM59800.00     SCIS", "trm55971.00     none", "TRM55971.00 NONE",
        "TRM55971.00", "BLOCK IIA", "",
    };
    int found = 0;
    for (const char* name : names) {
        double expected = -7.0;
        const int wanted = inFile(name, expected);
        found += wanted;
        AntennaNGSList list;
        double offset = -7.0;
        EXPECT_EQ(list.FindOffset(NgsName(name), offset), wanted) << name;
        EXPECT_DOUBLE_EQ(offset, expected) << name;
        EXPECT_EQ(list.GetCount(), 0) << name;
    }
    EXPECT_GE(found, 10);
    // A block name gives the block's first row.
    AntennaNGSList list;
    list.Fill();
    const CString block = list.GetAt(0)->IgsName;
    const double first = list.GetAt(0)->L1Offset;
    double offset = 0.0;
    ASSERT_EQ(list.FindOffset(block, offset), 1);
    EXPECT_DOUBLE_EQ(offset, first * 0.001);
    EXPECT_EQ(list.GetCount(), 0);
}

}   // namespace
