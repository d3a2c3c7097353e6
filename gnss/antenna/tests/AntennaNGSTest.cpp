// The IGS antenna name table: lookups by exact name, the built-in rows
// compared with a reading of the ANTEX file they were generated from that
// shares no code with the generator, and the generator on the shipped file
// and on a small file of a later file's kinds of entry.
#include "AntennaNGS.h"
#include "Encoding.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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

// The generator run on a file; its output, or "" when it failed.
std::string NgsGenerate(const std::string& antex)
{
    const std::string out = vl::test::DeviceRoot() + "/table.inc";
    bool ok = false;
    const std::string said = vl::test::RunCommand("python3 '" + vl::test::SourceDir() +
                                                      "/tools/antennagen/gen_antenna_ngs.py' '" + antex + "' '" + out +
                                                      "' 2>&1",
                                                  ok);
    EXPECT_TRUE(ok) << said;
    return ok ? vl::test::ReadHostFile(out) : std::string();
}

// One ANTEX record: the text in columns 1-60, the label after it.
std::string NgsAntexLine(const std::string& text, const std::string& label)
{
    std::string line = text;
    line.resize(60, ' ');
    return line + label + "\n";
}

// The shipped table is what the generator makes of igs05.atx, and its
// header names that file by size and checksum.
TEST(AntennaNGS, ShippedTableIsGeneratedFromTheNamedFile)
{
    const std::string antex = vl::test::SourceDir() + "/testdata/gnss/igs05.atx";
    const std::string shipped = vl::test::ReadHostFile(vl::test::SourceDir() + "/gnss/antenna/AntennaNGSTable.inc");
    EXPECT_EQ(NgsGenerate(antex), shipped);
    bool ok = false;
    const std::string sum = vl::test::RunCommand("sha256sum '" + antex + "'", ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(shipped.find("// Source: igs05.atx, 2705830 bytes, SHA-256 " + sum.substr(0, 64) + "\n"),
              std::string::npos)
        << shipped.substr(0, 400);
    EXPECT_NE(shipped.find("// Rows: 271 (55 GPS satellites, 216 receiver antennas)\n"), std::string::npos);
}

// Any ANTEX file serves: a later file's kinds of entry (a GPS III block, a
// GLONASS satellite, an antenna calibrated for Galileo only) give the GPS
// satellites by block and the receiver antennas with their first G01 up
// offset, in the file's order, and the header names the file.
TEST(AntennaNGS, GeneratorTakesAnyAntexFile)
{
    auto antenna = [](const std::string& type, const std::string& serial,
                      const std::vector<std::pair<std::string, std::string>>& frequencies) {
        std::string text = NgsAntexLine("", "START OF ANTENNA");
        std::string typeField = type;
        typeField.resize(20, ' ');
        text += NgsAntexLine(typeField + serial, "TYPE / SERIAL NO");
        for (const auto& f : frequencies) {
            text += NgsAntexLine("   " + f.first, "START OF FREQUENCY");
            text += NgsAntexLine(f.second, "NORTH / EAST / UP");
            text += NgsAntexLine("   " + f.first, "END OF FREQUENCY");
        }
        return text + NgsAntexLine("", "END OF ANTENNA");
    };
    const std::string file =
        NgsAntexLine("     1.4            M", "ANTEX VERSION / SYST") + NgsAntexLine("A", "PCV TYPE / REFANT") +
        NgsAntexLine("", "END OF HEADER") +
        antenna("BLOCK IIIA", "G04                 G074", {{"G01", "     -0.06      0.00   1223.30"}}) +
        antenna("GLONASS-M", "R01                 R730", {{"R01", "     -0.45     -0.10   2246.40"}}) +
        antenna("LEIGS18         NONE", "", {{"G01", "      1.22      0.26     99.91"},
                                              {"G02", "      0.68     -0.37    108.68"}}) +
        antenna("GALILEOONLY     NONE", "", {{"E01", "      0.00      0.00     50.00"}}) +
        antenna("APSAPS-3        NONE", "", {{"G01", "      0.40     -0.65     90.55"}}) +
        antenna("BLOCK IIA", "G01                 G032", {{"G01", "    279.00      0.00   2319.50"}});
    const std::string antex = vl::test::DeviceRoot() + "/igs20_part.atx";
    vl::test::WriteHostFile(antex, file);
    const std::string table = NgsGenerate(antex);
    const std::string rows = "{\"BLOCK IIIA          \", 1223.30},\n"
                             "{\"BLOCK IIA           \", 2319.50},\n"
                             "{\"LEIGS18         NONE\", 99.91},\n"
                             "{\"APSAPS-3        NONE\", 90.55},\n";
    ASSERT_GE(table.size(), rows.size());
    EXPECT_EQ(table.substr(table.size() - rows.size()), rows) << table;
    EXPECT_NE(table.find("// Source: igs20_part.atx, " + std::to_string(file.size()) + " bytes, SHA-256 "),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("// Rows: 4 (2 GPS satellites, 2 receiver antennas)\n"), std::string::npos) << table;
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

// Well-known antennas at their igs05.atx values (the shipped table's
// source), names only later IGS files hold, and names that are not found:
// other case, without the blanks or the radome.
TEST(AntennaNGS, LookupsByExactName)
{
    struct Lookup {
        const char* name;
        int found;
        double metres;
    };
    const Lookup lookups[] = {
        {"BLOCK IIA           ", 1, 2.201},   // the first of its rows
        {"AOAD/M_T        NONE", 1, 0.09124},
        {"ASH701945C_M    NONE", 1, 0.09124},
        {"JAVRINGANT_DM   NONE", 1, 0.08931},
        {"LEIAR25.R3      LEIT", 1, 0.16173},
        {"LEIAT504GG      LEIS", 1, 0.0874},
        {"NOV702GG        NONE", 1, 0.06676},
        {"TRM55971.00     NONE", 1, 0.06717},
        {"TRM57971.00     NONE", 1, 0.06688},
        {"TRM59800.00     SCIS", 1, 0.0866},
        {"APSAPS-3        NONE", 0, -7.0},   // in later IGS files only
        {"CHCI80          NONE", 0, -7.0},
        {"LEIAR20         LEIM", 0, -7.0},
        {"LEIGS18         NONE", 0, -7.0},
        {"trm55971.00     none", 0, -7.0},
        {"TRM55971.00 NONE", 0, -7.0},
        {"TRM55971.00", 0, -7.0},
        {"BLOCK IIA", 0, -7.0},
        {"", 0, -7.0},
    };
    for (const Lookup& l : lookups) {
        AntennaNGSList list;
        double offset = -7.0;
        EXPECT_EQ(list.FindOffset(NgsName(l.name), offset), l.found) << l.name;
        EXPECT_NEAR(offset, l.metres, 1e-12) << l.name;
        EXPECT_EQ(list.GetCount(), 0) << l.name;
    }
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
