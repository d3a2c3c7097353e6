// The project's figures table: records written, reopened, walked and found by
// figure number and sequence; the version marker; older tables upgraded
// beside the old file and renamed over it (a failed upgrade leaves the old
// table loadable); hostile field contents read without harm; GDAL reading
// what we wrote; the table's path beside the point database.
#include "FigureDB.h"

#include "DXFObject.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "TestSupport.h"
#include "Vaultrec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

const wchar_t* const kFigTable = L"\\VL Projects\\Job1\\Job1_figures.dbf";

std::string FigHost(const wchar_t* device) { return vl::path::ToHost(device); }

bool FigHostExists(const std::string& host)
{
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0;
}

std::string FigText(const CString& s) { return vl::enc::ToUtf8(s.GetString()); }

SegmentRec FigRec(int figure, int sequence, int kind, const wchar_t* id, const wchar_t* desc = L"Edge",
                  const wchar_t* code = L"EP", int index = 4, int source = 0, int ended = 0)
{
    SegmentRec r;
    r.figure = figure;
    r.sequence = sequence;
    r.kind = kind;
    r.pointId = id;
    r.description = desc;
    r.code = code;
    r.index = index;
    r.source = source;
    r.ended = ended;
    return r;
}

// A table of the given fields (name, type, width) and records of raw field
// bytes, written byte by byte as any xBase writer would, so that a test can
// put anything into a field.
std::string FigDbfBytes(const std::vector<std::pair<std::string, std::pair<char, int>>>& fields,
                        const std::vector<std::vector<std::string>>& records)
{
    int recordLength = 1;
    for (const auto& f : fields)
        recordLength += f.second.second;
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    std::string out(32, '\0');
    out[0] = 3;
    out[1] = 124;
    out[2] = 12;
    out[3] = 14;
    const auto count = static_cast<unsigned>(records.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    out[8] = static_cast<char>(headerLength & 0xFF);
    out[9] = static_cast<char>(headerLength >> 8);
    out[10] = static_cast<char>(recordLength & 0xFF);
    out[11] = static_cast<char>(recordLength >> 8);
    for (const auto& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.first.size(), f.first);
        d[11] = f.second.first;
        d[16] = static_cast<char>(f.second.second);
        out += d;
    }
    out += '\r';
    for (const auto& rec : records) {
        out += ' ';
        for (std::size_t j = 0; j < fields.size(); ++j) {
            std::string v = j < rec.size() ? rec[j] : std::string();
            v.resize(static_cast<std::size_t>(fields[j].second.second), ' ');
            out += v;
        }
    }
    out += '\x1a';
    return out;
}

const std::vector<std::pair<std::string, std::pair<char, int>>> kFigV1 = {
    {"FIG_NUM", {'N', 9}}, {"SEQ", {'N', 9}}, {"KIND", {'N', 4}},
    {"PNT_ID", {'C', 40}}, {"DESC", {'C', 128}}, {"CODE", {'C', 64}}};

std::vector<std::pair<std::string, std::pair<char, int>>> FigLayout(int version)
{
    auto fields = kFigV1;
    if (version >= 2)
        for (const char* n : {"FIG_INDEX", "SOURCE", "ENDED"})
            fields.push_back({n, {'N', std::string(n) == "FIG_INDEX" ? 9 : 4}});
    if (version >= 3)
        fields.push_back({"VERSION", {'N', 4}});
    return fields;
}

std::vector<SegmentRec> FigReadAll(FigureDB& db)
{
    std::vector<SegmentRec> out;
    for (int more = db.RecFirst(); more; more = db.RecNext()) {
        SegmentRec r;
        EXPECT_EQ(db.RecGet(r), 1);
        out.push_back(r);
    }
    return out;
}

bool SameFigRec(const SegmentRec& a, const SegmentRec& b)
{
    return a.figure == b.figure && a.sequence == b.sequence && a.kind == b.kind && a.pointId == b.pointId &&
           a.description == b.description && a.code == b.code && a.index == b.index && a.source == b.source &&
           a.ended == b.ended;
}

} // namespace

TEST(FigureDB, TablePathReplacesOnlyTheExtension)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"\\VL Projects\\Job1\\Job1.dbf", L"\\VL Projects\\Job1\\Job1_figures.dbf"},
        {L"\\VL Projects\\a.dbf.b\\Job.dbf", L"\\VL Projects\\a.dbf.b\\Job_figures.dbf"},
        {L"\\VL Projects\\Job.dbf\\Job.DBF", L"\\VL Projects\\Job.dbf\\Job_figures.dbf"},
        {L"\\VL Projects\\my.dbfjob\\x.dbf", L"\\VL Projects\\my.dbfjob\\x_figures.dbf"},
        {L"\\VL Projects\\Job", L"\\VL Projects\\Job_figures.dbf"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(FigureDB::TablePath(in), CString(want)) << FigText(in);
}

TEST(FigureDB, RecordsRoundTripAndAreFoundByFigureAndSequence)
{
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    std::vector<SegmentRec> written = {
        FigRec(7, 1, 0, L"10"), FigRec(7, 2, 1, L"11"), FigRec(9, 1, 6, L"20", L"Straße Ecke", L"TC", 1, 6, 1),
        FigRec(7, 3, 3, L"12"),
    };
    {
        FigureDB db;
        ASSERT_EQ(db.DBCreate(kFigTable), 1) << FigText(db.GetErrorText());
        for (const SegmentRec& r : written)
            ASSERT_EQ(db.RecAdd(r), 1);
        EXPECT_EQ(db.DBCreate(kFigTable), 0);   // never replaces a table
    }
    FigureDB db;
    int version = -1;
    ASSERT_EQ(db.DBOpen(kFigTable, &version), 1) << FigText(db.GetErrorText());
    EXPECT_EQ(version, FigureDB::kVersion);
    ASSERT_EQ(db.RecCount(), 4);
    const std::vector<SegmentRec> read = FigReadAll(db);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(SameFigRec(read[i], written[i])) << i;

    SegmentRec r;
    ASSERT_EQ(db.RecFind(9, 1), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    EXPECT_EQ(r.description, CString(L"Straße Ecke"));
    EXPECT_EQ(db.RecFind(9, 2), 0);
    EXPECT_EQ(db.RecFind(1, 7), 0);

    // A rewrite that moves a record to another key is found under the new
    // key only; a deleted record is gone from the walk and the index.
    ASSERT_EQ(db.RecFind(7, 3), 1);
    ASSERT_EQ(db.RecUpdate(FigRec(7, 4, 0, L"13")), 1);
    EXPECT_EQ(db.RecFind(7, 3), 0);
    ASSERT_EQ(db.RecFind(7, 2), 1);
    ASSERT_EQ(db.RecDel(), 1);
    EXPECT_EQ(db.RecFind(7, 2), 0);
    db.DBClose();
    ASSERT_EQ(db.DBOpen(kFigTable), 1);
    EXPECT_EQ(db.RecCount(), 3);
    ASSERT_EQ(db.RecFind(7, 4), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    EXPECT_EQ(r.pointId, CString(L"13"));
    EXPECT_EQ(db.RecFind(7, 2), 0);

    // Texts longer than their field are cut between characters.
    CString longCode;
    for (int i = 0; i < 70; ++i)
        longCode += L"é";
    ASSERT_EQ(db.RecAdd(FigRec(11, 1, 0, L"1", L"", longCode)), 1);
    ASSERT_EQ(db.RecFind(11, 1), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    EXPECT_EQ(r.code, longCode.Left(FigureDB::kCodeWidth / 2));
}

TEST(FigureDB, NodesOfAFigureAreWrittenUpdatedAndDeletedByTheirKey)
{
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    FigureDB db;
    ASSERT_EQ(db.DBCreate(kFigTable), 1);
    FigInfo figure;
    figure.number = 12;
    figure.index = 2;
    figure.name = L"Kerb";
    figure.ended = 1;
    SegmentPnt* a = figure.Append(1, 2, 3, 0, 0, 0);
    a->point.SetIdTxt(L"100");
    a->sequence = 1;
    SegmentPnt* b = figure.Append(4, 5, 6, 3, 0, 0);
    b->point.SetIdTxt(L"101");
    b->sequence = 2;
    ASSERT_EQ(db.UpdateSegment(*a, L"KB"), 1);
    ASSERT_EQ(db.UpdateSegment(*b, L"KB"), 1);
    b->nodeKind = 6;
    ASSERT_EQ(db.UpdateSegment(*b, L"KB"), 1);   // rewritten, not added
    EXPECT_EQ(db.RecCount(), 2);
    SegmentRec r;
    ASSERT_EQ(db.RecFind(12, 2), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    EXPECT_TRUE(SameFigRec(r, FigRec(12, 2, 6, L"101", L"Kerb", L"KB", 2, 0, 1)));
    ASSERT_EQ(db.DeleteSegment(*a), 1);
    EXPECT_EQ(db.DeleteSegment(*a), 0);
    EXPECT_EQ(db.RecCount(), 1);
}

// The index through many adds and deletes of repeated keys (a table may
// hold a key more than once): a key always finds its first record in table
// order, in the open table and after reopening, and a deleted record is
// never found.
TEST(FigureDB, TheIndexFollowsManyAddsAndDeletesOfRepeatedKeys)
{
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    FigureDB db;
    db.SetSyncEachWrite(0);
    ASSERT_EQ(db.DBCreate(kFigTable), 1);
    // 120 keys, each five times; the ids of each key's records in table order.
    std::map<std::pair<int, int>, std::deque<int>> expected;
    for (int i = 0; i < 600; ++i) {
        const std::pair<int, int> key{i % 40 + 1, i % 15 + 1};
        ASSERT_EQ(db.RecAdd(FigRec(key.first, key.second, 0, std::to_wstring(i).c_str()), 0), 1);
        expected[key].push_back(i);
    }
    int turn = 0;
    for (auto& [key, ids] : expected) {
        const std::size_t deletes = turn++ % 3 == 0 ? ids.size() : 1;
        for (std::size_t d = 0; d < deletes; ++d) {
            SegmentRec r;
            ASSERT_EQ(db.RecFind(key.first, key.second), 1);
            ASSERT_EQ(db.RecGet(r), 1);
            ASSERT_EQ(r.pointId, CString(std::to_wstring(ids.front()).c_str()));
            ASSERT_EQ(db.RecDel(), 1);
            ids.pop_front();
        }
    }
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [key, ids] : expected) {
            ASSERT_EQ(db.RecFind(key.first, key.second), ids.empty() ? 0 : 1) << key.first << ":" << key.second;
            SegmentRec r;
            if (!ids.empty()) {
                ASSERT_EQ(db.RecGet(r), 1);
                EXPECT_EQ(r.pointId, CString(std::to_wstring(ids.front()).c_str()));
            }
        }
    };
    check("open");
    EXPECT_EQ(db.RecCount(), 600 - 40 * 5 - 80);
    db.DBClose();
    ASSERT_EQ(db.DBOpen(kFigTable), 1);
    check("reopened");
}

TEST(FigureDB, TheVersionMarkerRefusesNewerAndForeignTables)
{
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    FigureDB db;
    int version = -1;
    EXPECT_EQ(db.DBOpen(kFigTable, &version), 0);   // missing
    EXPECT_EQ(version, -1);

    // An empty table of ours carries its version in its layout.
    ASSERT_EQ(db.DBCreate(kFigTable), 1);
    db.DBClose();
    ASSERT_EQ(db.DBOpen(kFigTable, &version), 1);
    EXPECT_EQ(version, FigureDB::kVersion);
    db.DBClose();

    // A table written by a newer program: refused with its version, untouched.
    const std::string newer = FigDbfBytes(FigLayout(3), {{"7", "1", "0", "10", "", "EP", "1", "0", "0", "9"}});
    vl::test::WriteHostFile(FigHost(kFigTable), newer);
    version = -1;
    EXPECT_EQ(db.DBOpen(kFigTable, &version), 0);
    EXPECT_EQ(version, 9);
    EXPECT_EQ(vl::test::ReadHostFile(FigHost(kFigTable)), newer);

    // A table that is not a figures table, and a damaged one.
    vl::test::WriteHostFile(FigHost(kFigTable), FigDbfBytes({{"FIG_NUM", {'N', 16}}, {"CODE", {'C', 32}}}, {}));
    version = -1;
    EXPECT_EQ(db.DBOpen(kFigTable, &version), 0);
    EXPECT_EQ(version, -1);
    EXPECT_EQ(db.DBUpgrade(kFigTable), 0);
    vl::test::WriteHostFile(FigHost(kFigTable), newer.substr(0, 40));
    EXPECT_EQ(db.DBOpen(kFigTable, &version), 0);
    EXPECT_EQ(version, -1);
    EXPECT_EQ(db.DBUpgrade(kFigTable), 0);
    EXPECT_EQ(vl::test::ReadHostFile(FigHost(kFigTable)), newer.substr(0, 40));
}

TEST(FigureDB, OlderTablesAreUpgradedBesideAndRenamedOver)
{
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    const std::string tmp = FigHost(L"\\VL Projects\\Job1\\Job1_figures.dbf.~up.dbf");
    struct Case {
        int version;
        std::vector<std::vector<std::string>> records;
        std::vector<SegmentRec> want;
    };
    const Case cases[] = {
        {1,
         {{"7", "1", "0", "10", "Edge", "EP"}, {"7", "2", "1", "11", "Edge", "EP"}, {"9", "1", "0", "20", "", "TC"}},
         {FigRec(7, 1, 0, L"10", L"Edge", L"EP", 0), FigRec(7, 2, 1, L"11", L"Edge", L"EP", 0),
          FigRec(9, 1, 0, L"20", L"", L"TC", 0)}},
        {2,
         {{"7", "1", "0", "10", "Edge", "EP", "4", "0", "0"}, {"7", "2", "3", "11", "Edge", "EP", "4", "6", "1"}},
         {FigRec(7, 1, 0, L"10"), FigRec(7, 2, 3, L"11", L"Edge", L"EP", 4, 6, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string old = FigDbfBytes(FigLayout(c.version), c.records);
        vl::test::WriteHostFile(FigHost(kFigTable), old);
        FigureDB db;
        int version = -1;
        EXPECT_EQ(db.DBOpen(kFigTable, &version), 0);
        EXPECT_EQ(version, c.version);

        // A disk that fills up at any point of the upgrade (before the new
        // table's header, inside any of its records): the old table stays
        // as it was and still opens as the old version; nothing is left
        // beside it.
        const long long newSize = 32 + 32 * 10 + 1 + 276 * static_cast<long long>(c.records.size());
        for (long long space = 0; space < newSize; space += 97) {
            SCOPED_TRACE(space);
            vl::vaultrec::SetWriteSpaceForTests(space);
            EXPECT_EQ(db.DBUpgrade(kFigTable), 0);
            vl::vaultrec::SetWriteSpaceForTests(-1);
            EXPECT_FALSE(db.GetErrorText().IsEmpty());
            EXPECT_EQ(vl::test::ReadHostFile(FigHost(kFigTable)), old);
            EXPECT_FALSE(FigHostExists(tmp));
            version = -1;
            EXPECT_EQ(db.DBOpen(kFigTable, &version), 0);
            EXPECT_EQ(version, c.version);
        }

        ASSERT_EQ(db.DBUpgrade(kFigTable), 1) << FigText(db.GetErrorText());
        EXPECT_FALSE(FigHostExists(tmp));
        ASSERT_EQ(db.DBOpen(kFigTable, &version), 1);
        EXPECT_EQ(version, FigureDB::kVersion);
        const std::vector<SegmentRec> read = FigReadAll(db);
        ASSERT_EQ(read.size(), c.want.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_TRUE(SameFigRec(read[i], c.want[i])) << i;
        EXPECT_EQ(db.RecFind(7, 2), 1);
    }
}

TEST(FigureDB, AnyFieldContentReadsWithoutHarm)
{
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    const std::string binary("\xff\xfe\x00\x01\xc3", 5);
    vl::test::WriteHostFile(
        FigHost(kFigTable),
        FigDbfBytes(FigLayout(3), {{"*********", "abc", "9999", binary, binary, "C", "1e999", "-999", "", "3"},
                                   {"-99999999", "0", "-1", "P", "", "", "nan", "12x", "1", "3"},
                                   {"", "", "", "", "", "", "", "", "", "3"}}));
    FigureDB db;
    int version = -1;
    ASSERT_EQ(db.DBOpen(kFigTable, &version), 1) << FigText(db.GetErrorText());
    const std::vector<SegmentRec> read = FigReadAll(db);
    ASSERT_EQ(read.size(), 3u);
    for (const SegmentRec& r : read) {
        EXPECT_GE(r.kind, -999);
        EXPECT_LE(r.kind, 9999);
        EXPECT_LE(r.pointId.GetLength(), FigureDB::kPointIdWidth);
    }
    EXPECT_EQ(read[1].figure, -99999999);
    EXPECT_EQ(read[1].sequence, 0);
    EXPECT_EQ(read[1].kind, -1);
    EXPECT_EQ(read[2].figure, 0);   // a blank number reads as 0
    // Every record is found again by the key it reads with.
    for (const SegmentRec& r : read)
        EXPECT_EQ(db.RecFind(r.figure, r.sequence), 1);
}

TEST(FigureDB, GdalReadsTheTable)
{
    bool ok = false;
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    if (!ok)
        GTEST_SKIP() << "ogrinfo is not installed (scripts/setup installs gdal-bin)";
    vl::test::WriteHostFile(FigHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    {
        FigureDB db;
        ASSERT_EQ(db.DBCreate(kFigTable), 1);
        ASSERT_EQ(db.RecAdd(FigRec(7, 1, 0, L"10", L"Straße", L"EP", 4)), 1);
        ASSERT_EQ(db.RecAdd(FigRec(7, 2, 3, L"11", L"Straße", L"EP", 4, 0, 1)), 1);
    }
    const std::string all = vl::test::RunCommand("ogrinfo -ro -al '" + FigHost(kFigTable) + "' 2>&1", ok);
    ASSERT_TRUE(ok) << all;
    for (const char* line : {"Feature Count: 2", "FIG_NUM: Integer (9.0)", "PNT_ID: String (40.0)",
                             "VERSION: Integer (4.0)", "SEQ (Integer) = 2", "KIND (Integer) = 3",
                             "DESC (String) = Straße", "CODE (String) = EP", "FIG_INDEX (Integer) = 4",
                             "ENDED (Integer) = 1", "VERSION (Integer) = 3"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}
