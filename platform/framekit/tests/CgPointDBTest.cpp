// The project's point database: create, store, find, change, delete and
// reopen; upgrading older tables; damaged files refused and never replaced;
// GDAL reading what we wrote; numbers unaffected by a comma-decimal locale.
#include "CgPointDB.h"

#include "CgPoint.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "TestSupport.h"
#include "Vaultrec.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Stands for "no elevation" in a point. The tests expect it to be stored as a blank field and to
// come back as this same number.
constexpr double kUnset = -99999999.0;
const wchar_t* const kPath = L"\\VL Projects\\Job1\\Job1.dbf";

std::string Host(const wchar_t* device) { return vl::path::ToHost(device); }

void MakeProjectFolder()
{
    vl::test::WriteHostFile(Host(L"\\VL Projects\\Job1\\Job1.ini"), "");
}

// Switches the whole process to a locale with a decimal comma and puts the former one back when it
// goes out of scope, also when a test leaves early through a failed ASSERT or a skip.
class CommaLocale {
public:
    CommaLocale()
    {
        // A null locale only asks for the current name. The text belongs to the C library and a
        // later setlocale may overwrite it, so it is copied before the switch.
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        // setlocale returns null and changes nothing when the locale is not installed; ok() then
        // lets the test skip itself.
        m_ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// The output is thrown away; the answer is whether the command succeeded.
bool HaveOgrinfo()
{
    bool ok = false;
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    return ok;
}

// A database with three points, closed again.
void MakeDatabase()
{
    MakeProjectFolder();
    CCgPointDB db;
    // DBCreate leaves the new table open, so the adds follow without a DBOpen. A failed ASSERT
    // returns from this helper alone, and the calling test goes on to its own checks.
    ASSERT_EQ(db.DBCreate(kPath), 1) << vl::enc::ToUtf8(db.GetErrorText().GetString());
    CgPointRecord a;
    a.name = L"P1";
    a.desc = L"Straße Ecke";
    a.code = L"CURB";
    a.note = L"set by crew 2";
    // Seven digits before the point and six after it: the value uses all six decimals of the
    // field, so a lost digit shows when it is read back.
    a.north = 5000123.456789;
    a.east = 612345.25;
    a.elev = 101.5;
    a.role = 3;
    a.id = 42;
    a.timeStamp = L"2024-03-05T14:07:09";
    ASSERT_EQ(db.RecAdd(a, 1), 1);
    // The CgPoint arguments run name, easting, northing, elevation, description: point 2 lies at
    // easting 10 and northing 20. Its elevation is unset, while CP3 below has a real elevation of
    // 0, so the two cases can be told apart.
    ASSERT_EQ(db.RecAdd(CgPoint(L"2", 10.0, 20.0, kUnset, L"no elevation"), 1), 1);
    ASSERT_EQ(db.RecAdd(CgPoint(L"CP3", -1.5, -2.25, 0.0), 1), 1);
    db.DBClose();
}

// Takes one table through its whole life. The steps build on each other: P1 becomes P1a, point 2
// is deleted, and the part after the reopening expects exactly these two changes.
TEST(CgPointDB, StoreFindUpdateDeleteAndReopen)
{
    CCgPointDB db;
    int kind = -1;
    CString message;
    // Must run before MakeDatabase: the file does not exist yet, and a missing file has its own
    // kind, apart from a damaged or an older one.
    EXPECT_EQ(db.DBOpen(kPath, &kind, &message), 0);
    EXPECT_EQ(kind, CCgPointDB::DB_MISSING);
    MakeDatabase();

    ASSERT_EQ(db.DBOpen(kPath, &kind, &message), 1) << vl::enc::ToUtf8(message.GetString());
    EXPECT_EQ(kind, CCgPointDB::DB_OK);
    EXPECT_EQ(db.GetVersion(), 2);
    EXPECT_EQ(db.RecCount(), 3);

    CgPointRecord r;
    // RecFind makes the record it finds the current one; RecGet, RecUpdate and RecDel without a
    // number then work on that record. Hence a find stands before each of them.
    ASSERT_EQ(db.RecFind(L"P1"), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    EXPECT_EQ(r.desc, CString(L"Straße Ecke"));
    EXPECT_EQ(r.code, CString(L"CURB"));
    EXPECT_EQ(r.note, CString(L"set by crew 2"));
    EXPECT_DOUBLE_EQ(r.north, 5000123.456789);
    EXPECT_DOUBLE_EQ(r.east, 612345.25);
    EXPECT_DOUBLE_EQ(r.elev, 101.5);
    EXPECT_EQ(r.role, 3);
    EXPECT_EQ(r.id, 42);
    EXPECT_EQ(r.timeStamp, CString(L"2024-03-05T14:07:09"));

    CgPoint p;
    ASSERT_EQ(db.RecFind(L"2"), 1);
    ASSERT_EQ(db.RecGet(p), 1);
    EXPECT_EQ(p.getElevation(), kUnset);   // unset stays unset
    EXPECT_EQ(db.RecFind(L"p1"), 0);       // names compare exactly
    EXPECT_EQ(db.RecFind(L"nothing"), 0);

    // Updating from a point changes name, description and coordinates and
    // keeps the record's other fields.
    ASSERT_EQ(db.RecFind(L"P1"), 1);
    CgPoint moved(L"P1a", 1.0, 2.0, 3.0, L"moved");
    // The update goes to the current record, P1, although the point already carries the new name.
    // Afterwards the old name must be gone from the look-up and the new one present.
    ASSERT_EQ(db.RecUpdate(moved, 1), 1);
    EXPECT_EQ(db.RecFind(L"P1"), 0);
    ASSERT_EQ(db.RecFind(L"P1a"), 1);

    ASSERT_EQ(db.RecFind(L"2"), 1);
    ASSERT_EQ(db.RecDel(), 1);
    EXPECT_EQ(db.RecCount(), 2);
    EXPECT_EQ(db.RecFind(L"2"), 0);
    db.DBClose();

    ASSERT_EQ(db.DBOpen(kPath, &kind, &message), 1);
    std::vector<std::wstring> names;
    // RecFirst and RecNext return 0 when there is no further record. They pass over the deleted
    // point 2, so the walk gives P1a and CP3 in table order.
    for (int more = db.RecFirst(); more; more = db.RecNext()) {
        ASSERT_EQ(db.RecGet(r), 1);
        names.emplace_back(r.name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"P1a", L"CP3"}));
    ASSERT_EQ(db.RecFind(L"P1a"), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    EXPECT_EQ(r.desc, CString(L"moved"));
    // The northing comes from the third argument of the moved point, 2.0; its easting was 1.0.
    EXPECT_DOUBLE_EQ(r.north, 2.0);
    EXPECT_EQ(r.code, CString(L"CURB"));   // kept
    EXPECT_EQ(r.id, 42);

    // Without the name index, finding reads the table and gives the same.
    db.DBIndexClose();
    EXPECT_EQ(db.RecFind(L"CP3"), 1);
    // CP3 was stored third, yet its number is 2: record numbers leave deleted records out, and
    // point 2 before it is gone.
    EXPECT_EQ(db.RecNo(), 2);
    EXPECT_EQ(db.DBIndexOpen(1), 1);
    EXPECT_EQ(db.RecFind(L"CP3"), 1);
}

// Changes a table in three ways while its name index is closed: a rename, an add and a delete. An
// index that came back with its former entries would still know P1 and CP3 and would miss P9 and
// N4.
TEST(CgPointDB, TheIndexOpenedAgainHoldsWhatWasWrittenWhileItWasClosed)
{
    MakeDatabase();
    CCgPointDB db;
    ASSERT_EQ(db.DBOpen(kPath), 1);
    ASSERT_EQ(db.RecFind(L"2"), 1);   // the table is read with the index open
    db.DBIndexClose();
    ASSERT_EQ(db.RecFind(L"P1"), 1);
    // P1 is the current record from the find above, so this renames it to P9.
    ASSERT_EQ(db.RecUpdate(CgPoint(L"P9", 1.0, 2.0, 3.0), 1), 1);
    ASSERT_EQ(db.RecAdd(CgPoint(L"N4", 4.0, 5.0, 6.0), 1), 1);
    ASSERT_EQ(db.RecFind(L"CP3"), 1);
    ASSERT_EQ(db.RecDel(), 1);
    ASSERT_EQ(db.DBIndexOpen(1), 1);

    // The names with the result RecFind must give: 1 for the renamed, the untouched and the added
    // point, 0 for the old name and the deleted point.
    const std::vector<std::pair<const wchar_t*, int>> expected = {
        {L"P9", 1}, {L"2", 1}, {L"N4", 1}, {L"P1", 0}, {L"CP3", 0}};
    for (const auto& [name, found] : expected) {
        EXPECT_EQ(db.RecFind(name), found) << vl::enc::ToUtf8(name);
        if (found) {
            CgPoint p;
            ASSERT_EQ(db.RecGet(p), 1);
            // A hit is not enough: the index entry must also lead to the record that bears the
            // name, and not to a neighbour.
            EXPECT_EQ(p.getName(), CString(name));
        }
    }
}

TEST(CgPointDB, FlushedWritesAreOnDiskBeforeTheDatabaseIsClosed)
{
    MakeDatabase();
    CCgPointDB writer;
    ASSERT_EQ(writer.DBOpen(kPath), 1);
    // The last argument is the flush flag; 1 asks for the sync together with the write.
    ASSERT_EQ(writer.RecAdd(CgPoint(L"new", 1.0, 2.0, 3.0), 1), 1);
    {
        // A write with the flush flag is on disk at once.
        CCgPointDB early;
        // Opens the file a second time while the writer still holds it open, so the count can come
        // only from the file and not from the writer's memory: 3 points and the new one make 4.
        ASSERT_EQ(early.DBOpen(kPath), 1);
        EXPECT_EQ(early.RecCount(), 4);
    }
    ASSERT_EQ(writer.RecFind(L"CP3"), 1);
    // Flag 0 leaves the sync to the DBFlush below. The update changes a record in place, so the
    // count stays at 4.
    ASSERT_EQ(writer.RecUpdate(CgPoint(L"CP3", 7.0, 8.0, 9.0), 0), 1);
    ASSERT_EQ(writer.DBFlush(), 1);
    // A second reader of the file (as after a crash) sees both writes.
    CCgPointDB reader;
    ASSERT_EQ(reader.DBOpen(kPath), 1);
    EXPECT_EQ(reader.RecCount(), 4);
    CgPoint p;
    ASSERT_EQ(reader.RecFind(L"new"), 1);
    ASSERT_EQ(reader.RecFind(L"CP3"), 1);
    ASSERT_EQ(reader.RecGet(p), 1);
    // The stored easting of CP3 was -1.5; 7.0 shows that the reader got the updated record.
    EXPECT_DOUBLE_EQ(p.getEasting(), 7.0);
}

// Writes without the flush flag are in the file at once, header count
// included (another reader sees them), and are synced by DBFlush; deleted
// records stay in the file (never visited) until a pack is asked for, and
// the name index follows renames and deletes without reading the table
// again.
TEST(CgPointDB, BatchesWaitForTheFlushAndDeletedRecordsWaitForThePack)
{
    MakeDatabase();
    CCgPointDB writer;
    ASSERT_EQ(writer.DBOpen(kPath), 1);
    CgPointRecord r;
    r.name = L"batch";
    r.east = 1.0;
    r.north = 2.0;
    ASSERT_EQ(writer.RecAdd(r, 0), 1);
    {
        CCgPointDB reader;
        ASSERT_EQ(reader.DBOpen(kPath), 1);
        // The sync is still outstanding here, but the header already counts the fourth record.
        EXPECT_EQ(reader.RecCount(), 4);
        EXPECT_EQ(reader.RecFind(L"batch"), 1);
    }
    ASSERT_EQ(writer.DBFlush(), 1);
    {
        CCgPointDB reader;
        ASSERT_EQ(reader.DBOpen(kPath), 1);
        EXPECT_EQ(reader.RecCount(), 4);
    }
    ASSERT_EQ(writer.RecFind(L"batch"), 1);
    // r still holds the values of the added record, so the update changes nothing but the name.
    r.name = L"renamed";
    ASSERT_EQ(writer.RecUpdate(r, 1), 1);
    EXPECT_EQ(writer.RecFind(L"batch"), 0);
    ASSERT_EQ(writer.RecFind(L"renamed"), 1);
    ASSERT_EQ(writer.RecDel(), 1);
    EXPECT_EQ(writer.RecFind(L"renamed"), 0);
    writer.DBClose();

    // Taken after the close and before the next open, so that a difference below could come only
    // from the opening.
    const auto size = std::filesystem::file_size(Host(kPath));
    ASSERT_EQ(writer.DBOpen(kPath), 1);
    EXPECT_EQ(std::filesystem::file_size(Host(kPath)), size);   // opening rewrote nothing
    // Four records were written and one of them was deleted: 3 are counted, 4 are stored. The pack
    // below removes the deleted one and brings both counts to 3.
    EXPECT_EQ(writer.RecCount(), 3);
    EXPECT_EQ(writer.RecCountStored(), 4);
    EXPECT_EQ(writer.RecFind(L"renamed"), 0);
    ASSERT_EQ(writer.DBPack(), 1);
    EXPECT_EQ(writer.RecCountStored(), 3);
    EXPECT_EQ(writer.RecCount(), 3);
    ASSERT_EQ(writer.RecFind(L"CP3"), 1);
}

// A deletion by record number in a batch writes the record's deletion flag
// and nothing else; the file then reads back without the record.
TEST(CgPointDB, BatchDeletionByNumberWritesOnlyTheFlag)
{
    MakeDatabase();
    const std::string before = vl::test::ReadHostFile(Host(kPath));
    // In a DBF header, bytes 8 and 9 hold the header's length and bytes 10 and 11 the length of a
    // record, low byte first. The casts keep a byte above 127 from turning negative where char is
    // signed. Record n starts at header + (n - 1) * length.
    const std::size_t header = static_cast<unsigned char>(before[8]) | (static_cast<unsigned char>(before[9]) << 8);
    const std::size_t length = static_cast<unsigned char>(before[10]) | (static_cast<unsigned char>(before[11]) << 8);
    {
        CCgPointDB db;
        ASSERT_EQ(db.DBOpen(kPath), 1);
        EXPECT_EQ(db.RecName(2), CString(L"2"));
        db.BeginDeleteBatch();
        // Takes a record number instead of the current record. Number 2 is the point named 2, as
        // checked above.
        ASSERT_EQ(db.RecDel(2), 1);
        EXPECT_EQ(db.RecFind(L"2"), 0);
        ASSERT_EQ(db.EndDeleteBatch(), 1);
        EXPECT_EQ(db.RecCount(), 2);
        // The numbers close up after a deletion: CP3 moves from 3 to 2. A caller that deletes
        // several records by number has to allow for this.
        EXPECT_EQ(db.RecName(2), CString(L"CP3"));
        // In the file once the table's sync worker is done (a flush waits
        // for it), with nothing else of the file rewritten.
        ASSERT_EQ(db.DBFlush(), 1);
        const std::string after = vl::test::ReadHostFile(Host(kPath));
        // Checked first, because the loop below reads both texts at the same positions.
        ASSERT_EQ(after.size(), before.size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed.push_back(i);
        ASSERT_EQ(changed.size(), 1u);
        // The deletion flag is the first byte of a record, so for record 2 it lies at header +
        // length. A blank there means a live record and an asterisk a deleted one. A single
        // changed byte also proves that the header was left alone.
        EXPECT_EQ(changed[0], header + length);
        EXPECT_EQ(after[changed[0]], '*');
    }
    CCgPointDB reader;
    ASSERT_EQ(reader.DBOpen(kPath), 1);
    EXPECT_EQ(reader.RecCount(), 2);
    EXPECT_EQ(reader.RecFind(L"2"), 0);
    ASSERT_EQ(reader.RecFind(L"CP3"), 1);
    CgPoint p;
    ASSERT_EQ(reader.RecGet(p), 1);
    EXPECT_DOUBLE_EQ(p.getEasting(), -1.5);
    EXPECT_DOUBLE_EQ(p.getNorthing(), -2.25);
}

// A batch leaves its names in the name index: a look-up must not find the
// deleted record, and a point stored again under the name is the one found.
TEST(CgPointDB, NameOfABatchDeletionIsFreeAgain)
{
    MakeDatabase();
    CCgPointDB db;
    ASSERT_EQ(db.DBOpen(kPath), 1);
    // Deletions by number go between BeginDeleteBatch and EndDeleteBatch; the second call reports
    // whether the batch succeeded.
    db.BeginDeleteBatch();
    ASSERT_EQ(db.RecDel(2), 1);
    ASSERT_EQ(db.EndDeleteBatch(), 1);
    EXPECT_EQ(db.RecFind(L"2"), 0);
    // The new point has the easting 7, the deleted one had 10, so the coordinate tells which of
    // the two records a look-up found.
    ASSERT_EQ(db.RecAdd(CgPoint(L"2", 7.0, 8.0, 1.0), 1), 1);
    // Looks the name up twice, since the second find must give the same record as the first.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(db.RecFind(L"2"), 1);
        CgPoint p;
        ASSERT_EQ(db.RecGet(p), 1);
        EXPECT_DOUBLE_EQ(p.getEasting(), 7.0);
    }
    // Four records are stored by now, but the deleted one is not counted: 3 - 1 + 1.
    EXPECT_EQ(db.RecCount(), 3);
}

// The batch's sync runs on the table's worker; when it fails, the next
// flush reports it (once) and the table goes on.
TEST(CgPointDB, AFailedDeferredSyncIsReportedByTheNextFlush)
{
    MakeDatabase();
    CCgPointDB db;
    ASSERT_EQ(db.DBOpen(kPath), 1);
    // Has to be set before the batch ends, because the end of the batch starts the sync that is to
    // fail. It affects one sync, so the second flush below succeeds.
    vl::vaultrec::FailNextSyncForTests(EIO);
    db.BeginDeleteBatch();
    ASSERT_EQ(db.RecDel(1), 1);
    // Still 1: the flag is written, and the result of the sync is not known at this point.
    EXPECT_EQ(db.EndDeleteBatch(), 1);
    EXPECT_EQ(db.DBFlush(), 0);
    EXPECT_NE(db.GetErrorText().Find(L"synced"), -1) << vl::enc::ToUtf8(db.GetErrorText().GetString());
    EXPECT_EQ(db.DBFlush(), 1);
    // A later write waits for the sync and then goes ahead.
    db.BeginDeleteBatch();
    // Number 1 is now point 2, because the deletion of P1 moved the others up. Together the two
    // batches remove P1 and 2.
    ASSERT_EQ(db.RecDel(1), 1);
    ASSERT_EQ(db.EndDeleteBatch(), 1);
    EXPECT_EQ(db.RecAdd(CgPoint(L"after", 1.0, 2.0, 3.0), 1), 1);
    db.DBClose();
    ASSERT_EQ(db.DBOpen(kPath), 1);
    // Three points, two deleted and one added: CP3 and "after" remain. The deletion whose sync
    // failed is kept as well.
    EXPECT_EQ(db.RecCount(), 2);
    EXPECT_EQ(db.RecFind(L"P1"), 0);
    EXPECT_EQ(db.RecFind(L"after"), 1);
}

TEST(CgPointDB, TheSharedEngineClosingAllTablesLeavesTheDatabaseClosed)
{
    MakeDatabase();
    // Declared before the database, so it is destroyed after it; the database works on this engine
    // by pointer.
    Code4 engine;
    CCgPointDB db(&engine);
    ASSERT_EQ(db.DBOpen(kPath), 1);
    EXPECT_EQ(code4data(&engine, CCgPointDB::kAlias), db.GetData());
    // Closes the table without the database object being told. The calls below must notice this
    // and give 0 instead of using the closed table.
    EXPECT_EQ(code4close(&engine), r4success);   // the program's exit
    EXPECT_EQ(db.IsOpen(), 0);
    EXPECT_EQ(db.RecFirst(), 0);
    EXPECT_EQ(db.RecCount(), 0);
    db.DBClose();   // nothing left to close
    // The engine stays usable after the close, and the same object opens the file again with its
    // three points.
    ASSERT_EQ(db.DBOpen(kPath), 1);
    EXPECT_EQ(db.RecCount(), 3);
}

TEST(CgPointDB, NumbersAreWrittenWithADecimalPointInACommaLocale)
{
    // Comes before MakeDatabase, so that the numbers are both written and read under the decimal
    // comma. Number formatting that follows the locale would write 5000123,456789 here, which
    // other programs do not read as this number.
    CommaLocale locale;
    if (!locale.ok())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
    MakeDatabase();
    Code4 cb;
    // Reads the table through the engine and not through CCgPointDB, to see the stored text
    // itself.
    DATA4* d = d4open(&cb, "\\VL Projects\\Job1\\Job1.dbf");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4top(d), r4success);
    // The number stands right-aligned in 20 places with six decimals: 6 blanks and the 14
    // characters of 5000123.456789.
    EXPECT_STREQ(f4str(d4field(d, "NORTH")), "      5000123.456789");
    EXPECT_STREQ(f4str(d4field(d, "EAST")), "       612345.250000");
    ASSERT_EQ(d4skip(d, 1), r4success);
    EXPECT_TRUE(f4isBlank(d4field(d, "ELEVATION")));   // unset: blank
    d4close(d);

    CCgPointDB db;
    ASSERT_EQ(db.DBOpen(kPath), 1);
    CgPoint p;
    ASSERT_EQ(db.RecFind(L"CP3"), 1);
    ASSERT_EQ(db.RecGet(p), 1);
    // Tests the reading side: a conversion that follows the locale would stop at the point and
    // give -2.
    EXPECT_DOUBLE_EQ(p.getNorthing(), -2.25);
    // The formatted text loses its leading blanks and is filled up to six decimals, again with a
    // point.
    EXPECT_EQ(db.RelateFormatData(L"NORTH", L"  -2.25"), CString(L"-2.250000"));
}

TEST(CgPointDB, GdalReadsTheFieldsAndValues)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed (scripts/setup installs gdal-bin)";
    MakeDatabase();
    const std::string host = Host(kPath);
    bool ok = false;
    // Lists the layers and field definitions without the records; 2>&1 puts error messages into
    // the text shown when the check fails.
    const std::string summary = vl::test::RunCommand("ogrinfo -ro -al -so '" + host + "' 2>&1", ok);
    ASSERT_TRUE(ok) << summary;
    // Each text is searched for anywhere in the output, so the order of the fields and further
    // fields do not matter. The figures in brackets are width and decimals: 20.6 is a field of 20
    // places with 6 decimals.
    for (const char* line : {"Feature Count: 3", "NAME: String (40.0)", "DESC: String (40.0)", "NORTH: Real (20.6)",
                             "EAST: Real (20.6)", "ELEVATION: Real (20.6)", "CODE: String (40.0)",
                             "TIMESTAMP: String (19.0)", "ROLE: Integer (4.0)", "ID: Integer (9.0)",
                             "SURVORDER: Integer (9.0)", "ZONENUMBER: Integer (4.0)", "NOTE: String (64.0)",
                             "DESCTEXT: String (128.0)", "CODETEXT: String (64.0)", "NOTETEXT: String (128.0)"})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;

    const std::string all = vl::test::RunCommand("ogrinfo -ro -al '" + host + "' 2>&1", ok);
    ASSERT_TRUE(ok) << all;
    for (const char* line : {"NAME (String) = P1", "NORTH (Real) = 5000123.456789", "EAST (Real) = 612345.250000",
                             "ELEVATION (Real) = 101.500000", "DESCTEXT (String) = Straße Ecke", "ROLE (Integer) = 3",
                             "ID (Integer) = 42", "NAME (String) = CP3", "NORTH (Real) = -2.250000"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    // The unset elevation of point 2 is no value, not a number.
    EXPECT_NE(all.find("ELEVATION (Real) = (null)"), std::string::npos) << all;
}

TEST(CgPointDB, AFullDiskRefusesNewPointsAndKeepsTheStoredOnes)
{
    MakeProjectFolder();
    {
        CCgPointDB db;
        ASSERT_EQ(db.DBCreate(kPath), 1);
        // Point i gets the easting i and the northing 2i, so a record read back can be checked
        // against its name.
        for (int i = 1; i <= 100; ++i)
            ASSERT_EQ(db.RecAdd(CgPoint(CString(std::to_wstring(i).c_str()), i, 2.0 * i, 3.0), 1), 1);
        // The disk fills in the middle of the next record: every further
        // point is refused, with the system's reason.
        vl::vaultrec::SetWriteSpaceForTests(100);
        // Tries three times, because a refused add must not leave anything behind that lets the
        // next one through or adds to the count.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(db.RecAdd(CgPoint(L"new", 1.0, 2.0, 3.0), 1), 0);
            EXPECT_NE(db.GetErrorText().Find(L"No space left on device"), -1)
                << vl::enc::ToUtf8(db.GetErrorText().GetString());
        }
        // Lifts the limit again. It is set outside the database object, so closing the database
        // would not end it.
        vl::vaultrec::SetWriteSpaceForTests(-1);
        EXPECT_EQ(db.RecCount(), 100);
        db.DBClose();
    }
    CCgPointDB db;
    int kind = -1;
    CString message;
    ASSERT_EQ(db.DBOpen(kPath, &kind, &message), 1) << vl::enc::ToUtf8(message.GetString());
    EXPECT_EQ(db.RecCount(), 100);
    CgPoint p;
    ASSERT_EQ(db.RecFind(L"100"), 1);
    ASSERT_EQ(db.RecGet(p), 1);
    // Point 100 is the last one stored, directly before the place where the writes failed; 2 * 100
    // shows that it is intact.
    EXPECT_DOUBLE_EQ(p.getNorthing(), 200.0);
    db.DBClose();
    // Stands after the checks that need no ogrinfo, so those run on a machine without it too.
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed (scripts/setup installs gdal-bin)";
    bool ok = false;
    const std::string summary = vl::test::RunCommand("ogrinfo -ro -al -so '" + Host(kPath) + "' 2>&1", ok);
    ASSERT_TRUE(ok) << summary;
    // A second program must also count 100, with no trace of the partly written record.
    EXPECT_NE(summary.find("Feature Count: 100"), std::string::npos) << summary;
}

// A version 1 table: fields 1-19 only, 8-bit texts, and a column of the
// user's own.
void MakeVersion1()
{
    MakeProjectFolder();
    // An entry is name, type, width and decimals; the entry with the null name ends the list. NAME
    // has 16 places here against 40 in a current table, and the fields for the long texts are
    // absent.
    const FIELD4INFO v1[] = {
        {"NAME", 'C', 16, 0},     {"DESC", 'C', 32, 0},      {"NORTH", 'N', 16, 4},   {"EAST", 'N', 16, 4},
        {"ELEVATION", 'N', 16, 4}, {"CODE", 'C', 32, 0},     {"STATE", 'C', 12, 0},   {"PNTREF", 'C', 16, 0},
        {"PNTGEO", 'C', 12, 0},   {"TIMESTAMP", 'C', 19, 0}, {"PNTSURV", 'C', 24, 0}, {"ROLE", 'N', 4, 0},
        {"DTMATTRIB", 'C', 12, 0}, {"ID", 'N', 10, 0},       {"SURVORDER", 'N', 10, 0}, {"ZONENUMBER", 'N', 4, 0},
        {"SURVHORD", 'C', 12, 0}, {"SURVVORD", 'C', 12, 0},  {"NOTE", 'C', 64, 0},    {"OWNER", 'C', 8, 0},
        {nullptr, 0, 0, 0},
    };
    Code4 cb;
    DATA4* d = d4create(&cb, "\\VL Projects\\Job1\\Job1.dbf", v1);
    ASSERT_NE(d, nullptr) << cb.errorText;
    const char* names[] = {"100", "101"};
    for (int i = 0; i < 2; ++i) {
        d4appendStart(d, 0);
        f4assign(d4field(d, "NAME"), names[i]);
        // The literal is in two parts because a hex escape takes every hex digit that follows:
        // with the e joined on, the compiler would read DFe as one number.
        f4assign(d4field(d, "DESC"), "Stra\xDF" "e");   // Windows-1252
        f4assign(d4field(d, "CODE"), "TREE");
        // Gives 1000.1234 and 1001.1234, which fit the four decimals of this older field exactly.
        // ELEVATION is not assigned and stays blank.
        f4assignDouble(d4field(d, "NORTH"), 1000.1234 + i);
        f4assignDouble(d4field(d, "EAST"), 2000.5);
        f4assignInt(d4field(d, "ROLE"), 2);
        f4assign(d4field(d, "OWNER"), "crew");
        // Completes the record begun with d4appendStart; the assignments in between fill the
        // record buffer.
        ASSERT_EQ(d4append(d), r4success);
    }
    d4close(d);
}

TEST(CgPointDB, OlderTablesAreReportedAndUpgradedWithoutLosingAnything)
{
    MakeVersion1();
    CCgPointDB db;
    int kind = -1;
    // An older table is refused by DBOpen and stays as it is until DBUpgrade is called; kind tells
    // the caller that an upgrade is the answer.
    EXPECT_EQ(db.DBOpen(kPath, &kind), 0);
    EXPECT_EQ(kind, CCgPointDB::DB_OLD_VERSION);
    ASSERT_EQ(db.DBUpgrade(kPath), 1) << vl::enc::ToUtf8(db.GetErrorText().GetString());
    ASSERT_EQ(db.DBOpen(kPath, &kind), 1);
    EXPECT_EQ(db.RecCount(), 2);
    CgPointRecord r;
    ASSERT_EQ(db.RecFind(L"101"), 1);
    ASSERT_EQ(db.RecGet(r), 1);
    // The single byte DF of the 8-bit text has become the letter ß, so the upgrade converts the
    // texts as well as the fields.
    EXPECT_EQ(r.desc, CString(L"Straße"));
    EXPECT_EQ(r.code, CString(L"TREE"));
    EXPECT_DOUBLE_EQ(r.north, 1001.1234);
    EXPECT_EQ(r.role, 2);
    // The blank elevation must stay "not set" and must not turn into 0, which would be a real
    // height.
    EXPECT_EQ(r.elev, kUnset);
    db.DBClose();
    // The user's own column is kept; nothing of the upgrade is left over.
    Code4 cb;
    DATA4* d = d4open(&cb, "\\VL Projects\\Job1\\Job1.dbf");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4top(d), r4success);
    EXPECT_EQ(f4trimmed(d4field(d, "OWNER")), "crew");
    d4close(d);
    struct stat st {};
    // stat fails when the file does not exist, so a result other than 0 means that the upgrade's
    // working file is gone.
    EXPECT_NE(::stat(Host(L"\\VL Projects\\Job1\\Job1.dbf.~up.dbf").c_str(), &st), 0);

    // A table with the current fields but an older, narrower NAME: kind 2.
    std::vector<FIELD4INFO> layout;
    // Owns the field names that the entries of layout point to, so it has to live until d4create
    // has run.
    std::vector<std::string> names;
    {
        CCgPointDB fresh;
        ASSERT_EQ(fresh.DBCreate(L"\\VL Projects\\Job1\\ref.dbf"), 1);
        // All names are collected before the first pointer to one is taken: a growing vector moves
        // its strings, and a pointer taken earlier could be left dangling.
        for (int n = 1; n <= CCgPointDB::kFieldCount; ++n)
            names.push_back(vl::enc::ToUtf8(fresh.RelateFieldName(n).GetString()));
        for (int n = 1; n <= CCgPointDB::kFieldCount; ++n) {
            // Fields count from 1 in the table and from 0 in the vector, hence the n - 1.
            FIELD4* f = d4fieldJ(fresh.GetData(), n);
            layout.push_back(FIELD4INFO{names[static_cast<std::size_t>(n - 1)].c_str(), static_cast<char>(f4type(f)),
                                        static_cast<unsigned short>(f4len(f)),
                                        static_cast<unsigned short>(f4decimals(f))});
        }
    }
    // The first field is NAME; its width shrinks to 10 and the rest of the layout stays current,
    // so the width alone makes the table an old one.
    layout[0].len = 10;
    layout.push_back(FIELD4INFO{nullptr, 0, 0, 0});
    Code4 cb2;
    DATA4* narrow = d4create(&cb2, "\\VL Projects\\Job1\\Job2.dbf", layout.data());
    ASSERT_NE(narrow, nullptr) << cb2.errorText;
    d4appendStart(narrow, 0);
    f4assign(d4field(narrow, "NAME"), "A1");
    ASSERT_EQ(d4append(narrow), r4success);
    d4close(narrow);
    EXPECT_EQ(db.DBOpen(L"\\VL Projects\\Job1\\Job2.dbf", &kind), 0);
    EXPECT_EQ(kind, CCgPointDB::DB_OLD_LAYOUT);
    ASSERT_EQ(db.DBUpgrade(L"\\VL Projects\\Job1\\Job2.dbf"), 1);
    ASSERT_EQ(db.DBOpen(L"\\VL Projects\\Job1\\Job2.dbf", &kind), 1);
    EXPECT_EQ(db.RecFind(L"A1"), 1);
}

TEST(CgPointDB, DamagedFilesAreRefusedAndNeverReplaced)
{
    MakeDatabase();
    const std::string host = Host(kPath);
    const std::string good = vl::test::ReadHostFile(host);
    // Cuts into the last record: the header still promises three records, but the file no longer
    // holds them in full.
    const std::string cut = good.substr(0, good.size() - 100);
    vl::test::WriteHostFile(host, cut);
    CCgPointDB db;
    int kind = -1;
    CString message;
    EXPECT_EQ(db.DBOpen(kPath, &kind, &message), 0);
    EXPECT_EQ(kind, CCgPointDB::DB_DAMAGED);
    EXPECT_NE(message.Find(L"Job1.dbf"), -1);
    EXPECT_EQ(db.DBCreate(kPath), 0);   // the damaged file stays for recovery
    // Compares the bytes after both the open and the create, so neither of them may have touched
    // the file.
    EXPECT_EQ(vl::test::ReadHostFile(host), cut);

    // A table that is not a point database.
    const FIELD4INFO other[] = {{"FIG_NUM", 'N', 16, 0}, {nullptr, 0, 0, 0}};
    Code4 cb;
    // The name has no extension; the engine adds .dbf, as the open below shows.
    DATA4* d = d4create(&cb, "\\VL Projects\\Job1\\Job1_figures", other);
    ASSERT_NE(d, nullptr);
    d4close(d);
    EXPECT_EQ(db.DBOpen(L"\\VL Projects\\Job1\\Job1_figures.dbf", &kind, &message), 0);
    EXPECT_EQ(kind, CCgPointDB::DB_NOT_POINTS);
}

TEST(CgPointDB, RelationSortsByAFieldInEitherDirection)
{
    MakeDatabase();
    CCgPointDB db;
    ASSERT_EQ(db.DBOpen(kPath), 1);
    ASSERT_EQ(db.RelateCreate(), 1);
    EXPECT_EQ(db.RelateFieldCount(), 22);
    EXPECT_EQ(db.RelateFieldName(CCgPointDB::FLD_NORTH), CString(L"NORTH"));
    EXPECT_EQ(db.RelateFieldName(CCgPointDB::FLD_NOTETEXT), CString(L"NOTETEXT"));
    // Reads the names in the relation's present order. Rows count from 1, and RelateGoto returns 0
    // past the last one, which ends the loop.
    auto order = [&]() {
        std::vector<std::wstring> names;
        for (long i = 1; db.RelateGoto(i); ++i)
            names.emplace_back(db.RelateFieldData(CCgPointDB::FLD_NAME).GetString());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"P1", L"2", L"CP3"}));   // table order
    // By northing: CP3 has -2.25, point 2 has 20 and P1 has 5000123.456789.
    ASSERT_EQ(db.RelateSort(CCgPointDB::FLD_NORTH), 1);
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"CP3", L"2", L"P1"}));
    // A negative field number sorts downwards.
    ASSERT_EQ(db.RelateSort(-CCgPointDB::FLD_NORTH), 1);
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"P1", L"2", L"CP3"}));
    // CP3 has the elevation 0 and P1 has 101.5. Point 2 has none: read as 0 it would tie with CP3,
    // and read as the unset number it would come first.
    ASSERT_EQ(db.RelateSort(CCgPointDB::FLD_ELEVATION), 1);   // blank last
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"CP3", L"P1", L"2"}));
    // Names sort as text, here downwards: P, then C, then the digit 2.
    ASSERT_EQ(db.RelateSort(-CCgPointDB::FLD_NAME), 1);
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"P1", L"CP3", L"2"}));
    // The loop in order() has run past the end, but the relation still stands on its last row,
    // point 2.
    EXPECT_EQ(db.RelateFormatData(L"NAME", db.RelateFieldData(CCgPointDB::FLD_NAME)), CString(L"2"));
}

// Many records with negative numbers, both zeros, ties and blanks, in both
// directions, against a stable comparison sort of the same values: numbers
// by value, equal ones in table order, blanks last in table order.
TEST(CgPointDB, RelationOrderOfManyNumbersMatchesAStableSort)
{
    MakeProjectFolder();
    CCgPointDB db;
    ASSERT_EQ(db.DBCreate(kPath), 1);
    const double values[] = {-3.5, -0.0, 0.0, 2.25, 1e6, -1e6, 7.125, 0.001, -0.001, 2.25};
    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i) {
        // The remainder goes through all eleven values, from 0 to 10, in every eleven records: 0,
        // 4, 8, 1, 5, 9, 2, 6, 10, 3, 7. Record 8 is the first blank one, and 2.25 comes up twice
        // a round, at 3 and 9.
        const int k = (i * 37) % 11;   // 10: no elevation (a blank field)
        const double v = k < 10 ? values[k] : kUnset;
        // The value goes into easting and elevation, while the northing is 1.0 throughout. Sorting
        // by elevation thus tests the order of the values, and sorting by northing tests that
        // equal keys stay in table order in both directions.
        ASSERT_EQ(db.RecAdd(CgPoint(CString(std::to_wstring(i).c_str()), v, 1.0, v), 0), 1);
    }
    ASSERT_EQ(db.RelateCreate(), 1);
    ASSERT_EQ(db.RecFind(L"7"), 1);
    // Deleted after the relation was made, so the relation has to drop the row itself.
    ASSERT_EQ(db.RecDel(), 1);   // leaves the relation as well
    for (const int field : std::array<int, 4>{CCgPointDB::FLD_ELEVATION, -CCgPointDB::FLD_ELEVATION, CCgPointDB::FLD_NORTH,
                            -CCgPointDB::FLD_NORTH}) {
        std::vector<std::pair<double, std::wstring>> keyed;
        std::vector<std::wstring> blanks;
        // RecGoto counts the live records in table order whatever sort the previous round left,
        // which gives the stable sort its starting order.
        for (long r = 1; db.RecGoto(r); ++r) {
            CgPoint p;
            ASSERT_EQ(db.RecGet(p), 1);
            const double v = field == CCgPointDB::FLD_ELEVATION || field == -CCgPointDB::FLD_ELEVATION
                                 ? p.getElevation()
                                 : p.getNorthing();
            if (v == kUnset)
                blanks.emplace_back(p.getName().GetString());
            else
                keyed.emplace_back(field < 0 ? -v : v, p.getName().GetString());
        }
        // Compares the numbers alone. -0.0 and 0.0 are equal under <, so they keep their table
        // order like other ties.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::wstring> expected;
        for (const auto& k : keyed)
            expected.push_back(k.second);
        // The blanks go to the end for both directions, which is why they were kept out of the
        // negated keys.
        expected.insert(expected.end(), blanks.begin(), blanks.end());
        ASSERT_EQ(db.RelateSort(field), 1);
        std::vector<std::wstring> shown;
        for (long i = 1; db.RelateGoto(i); ++i)
            shown.emplace_back(db.RelateFieldData(CCgPointDB::FLD_NAME).GetString());
        EXPECT_EQ(shown, expected) << "field " << field;
        // 500 records less the deleted one: 499 rows. This catches a row that is missing from both
        // lists.
        EXPECT_EQ(static_cast<int>(shown.size()), kCount - 1);
    }
}

} // namespace
