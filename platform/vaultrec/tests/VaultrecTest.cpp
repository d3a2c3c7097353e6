// The xBase engine: tables written and read back byte for byte, damaged
// headers refused, packing, the sorter; shapelib loaded on first use.
#include "Vaultrec.h"

#include "DevicePath.h"
#include "LoaderTestSupport.h"
#include "ShpLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Host(const wchar_t* device) { return vl::path::ToHost(device); }
bool HostExists(const std::string& host)
{
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0;
}

// Runs a case under the comma-decimal locale when it is installed.
class CommaLocale {
public:
    CommaLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

const FIELD4INFO kFields[] = {
    {"NAME", 'C', 10, 0},
    {"X", 'N', 12, 3},
    {"N", 'N', 5, 0},
    {"OK", 'L', 1, 0},
    {nullptr, 0, 0, 0},
};

// A table "\t.dbf" with three records.
void MakeTable(Code4& cb)
{
    DATA4* d = d4create(&cb, "\\t", kFields);
    ASSERT_NE(d, nullptr) << cb.errorText;
    const char* names[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(d4appendStart(d, 0), r4success);
        f4assign(d4field(d, "NAME"), names[i]);
        f4assignDouble(d4field(d, "X"), 1234.5 + i);
        f4assignInt(d4field(d, "N"), -i);
        f4assignLogical(d4field(d, "OK"), i % 2);
        ASSERT_EQ(d4append(d), r4success);
    }
    ASSERT_EQ(d4close(d), r4success);
}

TEST(Vaultrec, RecordsRoundTripInTheCLocaleWhateverTheProcessLocale)
{
    // Under the comma-decimal locale when it is installed (scripts/setup
    // generates it); the round trip is checked either way.
    CommaLocale locale;
    Code4 cb;
    MakeTable(cb);

    DATA4* d = d4open(&cb, "\\T.DBF");   // names are found without regard to case
    ASSERT_NE(d, nullptr) << cb.errorText;
    EXPECT_EQ(d4recCount(d), 3);
    EXPECT_STREQ(d4alias(d), "T");
    EXPECT_EQ(d4numFields(d), 4);
    FIELD4* x = d4field(d, "x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(f4type(x), 'N');
    EXPECT_EQ(f4len(x), 12u);
    EXPECT_EQ(f4decimals(x), 3);

    std::vector<std::string> seen;
    for (int rc = d4top(d); rc == r4success; rc = d4skip(d, 1)) {
        seen.push_back(f4str(d4field(d, "NAME")) + std::string("|") + f4str(x) + "|" + f4str(d4field(d, "N")) +
                       "|" + f4str(d4field(d, "OK")));
    }
    EXPECT_TRUE(d4eof(d));
    const std::vector<std::string> expected = {
        "one       |    1234.500|    0|F",
        "two       |    1235.500|   -1|T",
        "three     |    1236.500|   -2|F",
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(d4go(d, 2), r4success);
    EXPECT_DOUBLE_EQ(f4double(x), 1235.5);
    EXPECT_EQ(f4int(d4field(d, "N")), -1);
    EXPECT_EQ(f4true(d4field(d, "OK")), 1);
    EXPECT_EQ(d4go(d, 4), r4entry);

    // A change reaches the file on moving away.
    ASSERT_EQ(d4go(d, 1), r4success);
    f4assignDouble(x, -0.25);
    ASSERT_EQ(d4go(d, 3), r4success);
    ASSERT_EQ(d4close(d), r4success);
    d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4top(d), r4success);
    EXPECT_STREQ(f4str(d4field(d, "X")), "      -0.250");
    EXPECT_EQ(code4close(&cb), r4success);
    EXPECT_EQ(code4data(&cb, "T"), nullptr);
}

TEST(Vaultrec, ValuesThatDoNotFitAreRefusedNotCorrupted)
{
    Code4 cb;
    DATA4* d = d4create(&cb, "\\t", kFields);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4appendStart(d, 0), r4success);
    f4assignDouble(d4field(d, "N"), 123456.0);   // 6 digits in a width of 5
    EXPECT_EQ(cb.errorCode, e4fieldLen);
    EXPECT_STREQ(f4str(d4field(d, "N")), "*****");
    cb.errorCode = 0;
    f4assignDouble(d4field(d, "X"), std::nan(""));
    EXPECT_EQ(cb.errorCode, e4fieldLen);
    EXPECT_TRUE(f4isBlank(d4field(d, "X")));
    // Text is cut to the field, between UTF-8 characters.
    f4assign(d4field(d, "NAME"), "abcdefghi\xC3\xA9");   // 11 bytes, the last character two of them
    EXPECT_STREQ(f4str(d4field(d, "NAME")), "abcdefghi ");
}

TEST(Vaultrec, CreateRefusesToReplaceAFileAndBadFieldLists)
{
    Code4 cb;
    MakeTable(cb);
    EXPECT_EQ(d4create(&cb, "\\t", kFields), nullptr);
    EXPECT_EQ(cb.errorCode, e4create);
    // The existing table is untouched.
    DATA4* d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 3);
    d4close(d);

    struct Case {
        FIELD4INFO field;
        int error;
    };
    const Case cases[] = {
        {{"TOOLONGNAME", 'C', 5, 0}, e4fieldName},
        {{"A B", 'C', 5, 0}, e4fieldName},
        {{"M", 'M', 10, 0}, e4fieldType},
        {{"C", 'C', 0, 0}, e4fieldLen},
        {{"N", 'N', 5, 4}, e4fieldLen},
        {{"N", 'N', 21, 0}, e4fieldLen},
    };
    for (const Case& c : cases) {
        const FIELD4INFO list[] = {c.field, {nullptr, 0, 0, 0}};
        cb.errorCode = 0;
        EXPECT_EQ(d4create(&cb, "\\bad", list), nullptr) << c.field.name;
        EXPECT_EQ(cb.errorCode, c.error) << c.field.name;
        EXPECT_FALSE(HostExists(Host(L"\\bad.dbf"))) << c.field.name;
    }
}

TEST(Vaultrec, DamagedHeadersAreRefused)
{
    Code4 cb;
    MakeTable(cb);
    const std::string good = vl::test::ReadHostFile(Host(L"\\t.dbf"));
    ASSERT_GT(good.size(), 32u + 4 * 32 + 1 + 3 * 29);
    auto put16 = [](std::string& s, std::size_t at, unsigned v) {
        s[at] = static_cast<char>(v & 0xFF);
        s[at + 1] = static_cast<char>(v >> 8);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", ""});
    cases.push_back({"shorter than the file header", good.substr(0, 20)});
    cases.push_back({"records cut off", good.substr(0, good.size() - 20)});
    {
        std::string s = good;
        s[4] = 100;   // 100 records promised
        cases.push_back({"record count too high", s});
    }
    {
        std::string s = good;
        s[7] = static_cast<char>(0x80);
        cases.push_back({"record count negative", s});
    }
    {
        std::string s = good;
        put16(s, 8, 0xFFF0);
        cases.push_back({"header longer than the file", s});
    }
    {
        std::string s = good;
        put16(s, 8, 20);
        cases.push_back({"header length too small", s});
    }
    {
        std::string s = good;
        put16(s, 10, 5);
        cases.push_back({"fields past the record", s});
    }
    {
        std::string s = good;
        put16(s, 10, 0);
        cases.push_back({"record length zero", s});
    }
    {
        std::string s = good;
        s[32 + 16] = 0;
        cases.push_back({"zero-width field", s});
    }
    {
        std::string s = good;
        s[32 + 11] = 'M';
        cases.push_back({"memo field", s});
    }
    {
        std::string s = good;
        s[32 + 32 + 17] = 20;   // 20 decimals in a width of 12
        cases.push_back({"decimals wider than the field", s});
    }
    {
        std::string s = good;
        s[32] = 0;
        cases.push_back({"field without a name", s});
    }
    {
        std::string s = good;
        s[32 + 4 * 32] = 'Z';   // terminator overwritten, header length unchanged
        cases.push_back({"field list without terminator", s});
    }
    for (const Case& c : cases) {
        vl::test::WriteHostFile(Host(L"\\bad.dbf"), c.bytes);
        cb.errorCode = 0;
        EXPECT_EQ(d4open(&cb, "\\bad.dbf"), nullptr) << c.what;
        EXPECT_EQ(cb.errorCode, e4data) << c.what;
        EXPECT_FALSE(cb.errorText.empty()) << c.what;
        // Refused files are left as they were.
        EXPECT_EQ(vl::test::ReadHostFile(Host(L"\\bad.dbf")), c.bytes) << c.what;
    }
    cb.errorCode = 0;
    EXPECT_EQ(d4open(&cb, "\\missing"), nullptr);
    EXPECT_EQ(cb.errorCode, e4open);

    // Bytes after the last record (an append that never reached the header)
    // do not make the table unusable.
    vl::test::WriteHostFile(Host(L"\\extra.dbf"), good + std::string(29, 'x'));
    DATA4* d = d4open(&cb, "\\extra");
    ASSERT_NE(d, nullptr) << cb.errorText;
    EXPECT_EQ(d4recCount(d), 3);
}

TEST(Vaultrec, PackRemovesDeletedRecordsAndKeepsTheRest)
{
    Code4 cb;
    MakeTable(cb);
    DATA4* d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 2), r4success);
    d4delete(d);
    EXPECT_TRUE(d4deleted(d));
    ASSERT_EQ(d4flush(d), r4success);
    ASSERT_EQ(d4top(d), r4success);
    EXPECT_EQ(d4recCount(d), 3);   // marked, still there
    ASSERT_EQ(d4pack(d), r4success);
    EXPECT_EQ(d4recCount(d), 2);
    EXPECT_EQ(d4recNo(d), 1);
    std::vector<std::string> names;
    for (int rc = d4top(d); rc == r4success; rc = d4skip(d, 1))
        names.push_back(f4trimmed(d4field(d, "NAME")));
    EXPECT_EQ(names, (std::vector<std::string>{"one", "three"}));
    ASSERT_EQ(d4close(d), r4success);
    // Nothing of the temporary file is left.
    EXPECT_FALSE(HostExists(Host(L"\\t.~pk.dbf")));
    d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 2);
}

// Lifts the injected full disk when a case ends.
struct WriteSpace {
    explicit WriteSpace(long long bytes) { vl::vaultrec::SetWriteSpaceForTests(bytes); }
    ~WriteSpace() { vl::vaultrec::SetWriteSpaceForTests(-1); }
};

// A deletion flag is written late (by the sync worker or the next flush),
// but the table reads the record as deleted at once, and a full disk at that
// late write is the flush's failure, not lost silently.
TEST(Vaultrec, DeletionFlagsAreReadAtOnceAndWrittenByTheNextFlushOrSync)
{
    Code4 cb;
    MakeTable(cb);
    DATA4* d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    const std::string before = vl::test::ReadHostFile(Host(L"\\t.dbf"));
    ASSERT_EQ(d4deleteRecord(d, 2), r4success);
    ASSERT_EQ(d4deleteRecord(d, 3), r4success);
    EXPECT_EQ(d4deleteRecord(d, 4), r4entry);
    ASSERT_EQ(d4go(d, 2), r4success);
    EXPECT_TRUE(d4deleted(d));
    ASSERT_EQ(d4go(d, 1), r4success);
    EXPECT_FALSE(d4deleted(d));
    ASSERT_EQ(d4flush(d), r4success);
    std::string after = vl::test::ReadHostFile(Host(L"\\t.dbf"));
    const std::size_t header = static_cast<unsigned char>(before[8]) | (static_cast<unsigned char>(before[9]) << 8);
    const std::size_t length = static_cast<unsigned char>(before[10]) | (static_cast<unsigned char>(before[11]) << 8);
    EXPECT_EQ(after[header + length], '*');
    EXPECT_EQ(after[header + 2 * length], '*');
    EXPECT_EQ(after.substr(header, length), before.substr(header, length));

    // A late flag that cannot be written fails the flush that writes it.
    ASSERT_EQ(d4deleteRecord(d, 1), r4success);
    {
        WriteSpace full(0);
        EXPECT_EQ(d4flush(d), e4write);
    }
    EXPECT_EQ(vl::test::ReadHostFile(Host(L"\\t.dbf"))[header], ' ');

    // Through the worker: the flag is in the file once the next call waited for it.
    ASSERT_EQ(d4deleteRecord(d, 1), r4success);
    ASSERT_EQ(d4syncLater(d), r4success);
    ASSERT_EQ(d4flush(d), r4success);
    EXPECT_EQ(vl::test::ReadHostFile(Host(L"\\t.dbf"))[header], '*');
    ASSERT_EQ(d4close(d), r4success);
}

TEST(Vaultrec, AFullDiskFailsTheAppendAndLeavesTheTableAsItWas)
{
    Code4 cb;
    MakeTable(cb);
    const std::string before = vl::test::ReadHostFile(Host(L"\\t.dbf"));
    DATA4* d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    // The disk fills at every byte of the append: inside the record, at the
    // end-of-file mark, inside the header that counts the record.
    const long long recordLength = 29;
    for (long long space = 0; space < recordLength + 1 + 32; ++space) {
        {
            WriteSpace full(space);
            ASSERT_EQ(d4appendStart(d, 0), r4success);
            f4assign(d4field(d, "NAME"), "four");
            f4assignDouble(d4field(d, "X"), 7.5);
            cb.errorCode = 0;
            EXPECT_EQ(d4append(d), e4write) << "space " << space;
            EXPECT_NE(cb.errorText.find("No space left on device"), std::string::npos) << cb.errorText;
            EXPECT_EQ(d4recCount(d), 3) << "space " << space;
        }
        EXPECT_EQ(vl::test::ReadHostFile(Host(L"\\t.dbf")), before) << "space " << space;
    }
    // The table still reads, and takes the record once there is room.
    ASSERT_EQ(d4go(d, 3), r4success);
    EXPECT_EQ(std::string(f4trimmed(d4field(d, "NAME"))), "three");
    ASSERT_EQ(d4appendStart(d, 0), r4success);
    f4assign(d4field(d, "NAME"), "four");
    ASSERT_EQ(d4append(d), r4success) << cb.errorText;
    ASSERT_EQ(d4close(d), r4success);
    d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr) << cb.errorText;
    EXPECT_EQ(d4recCount(d), 4);
    ASSERT_EQ(d4go(d, 4), r4success);
    EXPECT_EQ(std::string(f4trimmed(d4field(d, "NAME"))), "four");
}

// A batch (appends not synced one by one) that meets a full disk loses only
// the append that failed: every record appended before it is in the file and
// counted by the header, the header never counts records the file does not
// hold, and the table opens with all of them.
TEST(Vaultrec, AFullDiskInABatchGoesBackToTheLastSync)
{
    Code4 cb;
    MakeTable(cb);
    for (long long space = 0; space < 3 * 29; space += 7) {
        DATA4* d = d4open(&cb, "\\t");
        ASSERT_NE(d, nullptr) << cb.errorText;
        const long synced = d4recCount(d);
        d4syncWrites(d, 0);
        const auto append = [&](const char* name) {
            EXPECT_EQ(d4appendStart(d, 0), r4success);
            f4assign(d4field(d, "NAME"), name);
            return d4append(d);
        };
        ASSERT_EQ(append("b1"), r4success);
        ASSERT_EQ(append("b2"), r4success);
        int failed = 0;
        long appended = 2;
        {
            WriteSpace full(space);
            for (int i = 0; i < 4 && failed == 0; ++i) {
                failed = append("b3") == e4write ? 1 : 0;
                appended += 1 - failed;
            }
            if (failed == 0)
                failed = d4sync(d) == e4write ? 1 : 0;
        }
        EXPECT_EQ(failed, 1) << "space " << space;
        d4close(d);
        d = d4open(&cb, "\\t");
        ASSERT_NE(d, nullptr) << "space " << space << ": " << cb.errorText;
        EXPECT_EQ(d4recCount(d), synced + appended) << "space " << space;
        for (long r = 1; r <= d4recCount(d); ++r)
            EXPECT_EQ(d4go(d, r), r4success) << "space " << space << " record " << r;
        ASSERT_EQ(d4go(d, synced + appended), r4success);
        EXPECT_EQ(std::string(f4trimmed(d4field(d, "NAME"))), appended > 2 ? "b3" : "b2") << "space " << space;
        // Nothing of the failed append is left behind: the next table append
        // follows the last record (end-of-file mark included).
        ASSERT_EQ(d4appendStart(d, 0), r4success);
        f4assign(d4field(d, "NAME"), "after");
        ASSERT_EQ(d4append(d), r4success);
        const long records = d4recCount(d);
        ASSERT_EQ(d4close(d), r4success);
        std::ifstream file(vl::test::HostPath(L"\\t.dbf"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 12u);
        const auto u8 = [&](std::size_t i) { return static_cast<long>(static_cast<unsigned char>(bytes[i])); };
        EXPECT_EQ(u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24, records);
        const long headerLength = u8(8) | u8(9) << 8;
        const long recordLength = u8(10) | u8(11) << 8;
        EXPECT_EQ(static_cast<long>(bytes.size()), headerLength + records * recordLength + 1) << "space " << space;
        EXPECT_EQ(bytes.back(), '\x1A');
        d = d4open(&cb, "\\t");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d4recCount(d), records);
        ASSERT_EQ(d4close(d), r4success);
    }
}

TEST(Vaultrec, AFullDiskFailsAChangedRecordsFlush)
{
    Code4 cb;
    MakeTable(cb);
    DATA4* d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 2), r4success);
    f4assign(d4field(d, "NAME"), "changed");
    {
        WriteSpace full(5);
        EXPECT_EQ(d4flush(d), e4write);
        EXPECT_NE(cb.errorText.find("No space left on device"), std::string::npos) << cb.errorText;
    }
    d4close(d);
    d = d4open(&cb, "\\t");
    ASSERT_NE(d, nullptr) << cb.errorText;
    EXPECT_EQ(d4recCount(d), 3);
}

TEST(Vaultrec, WrapperClassesBuildFindAndReadATable)
{
    Code4 cb;
    Field4info info(cb);
    EXPECT_EQ(info.add("NAME", 'C', 20), r4success);
    EXPECT_EQ(info.add("HEIGHT", 'N', 8, 2), r4success);
    EXPECT_EQ(info.add("VISIBLE", 'L'), r4success);
    EXPECT_EQ(info.add("ELEVENCHARS", 'C', 5), e4fieldName);
    EXPECT_EQ(info.numFields(), 3);
    cb.errorCode = 0;
    vl::test::WriteHostFile(Host(L"\\VL Projects\\Job1\\Job1.ini"), "");
    Data4 table;
    EXPECT_NE(table.create(cb, "\\No Folder\\Poles", info.fields()), r4success);   // folders are not made
    cb.errorCode = 0;
    ASSERT_EQ(table.create(cb, "\\VL Projects\\Job1\\Poles", info.fields()), r4success) << cb.errorText;
    EXPECT_STREQ(table.fileName(), "\\VL Projects\\Job1\\Poles.dbf");
    d4aliasSet(table.dat(), "Alias");
    EXPECT_EQ(code4data(&cb, "alias"), table.dat());
    ASSERT_EQ(table.appendStart(), r4success);
    Field4 name(table, "NAME");
    Field4 height(table, 2);
    Field4 visible(table, "VISIBLE");
    name.assign("pole 7");
    height.assignDouble(12.345);   // rounded to the field's 2 decimals
    f4assignLogical(visible.field(), 1);
    ASSERT_EQ(table.append(), r4success);
    EXPECT_EQ(table.recCount(), 1);
    ASSERT_EQ(table.close(), r4success);
    EXPECT_EQ(code4data(&cb, "Alias"), nullptr);

    Data4 again(cb, "\\vl projects\\JOB1\\poles.DBF");
    ASSERT_TRUE(again.isValid()) << cb.errorText;
    ASSERT_EQ(again.top(), r4success);
    EXPECT_STREQ(Field4(again, "name").str(), "pole 7              ");
    EXPECT_STREQ(Field4(again, "HEIGHT").str(), "   12.35");
    EXPECT_EQ(Field4(again, "VISIBLE").isTrue(), 1);
    EXPECT_EQ(Field4(again, "VISIBLE").type(), 'L');
    EXPECT_EQ(again.skip(), r4eof);
    EXPECT_TRUE(again.eof());
    EXPECT_FALSE(Field4(again, "MISSING").isValid());
}

TEST(Vaultrec, SorterGivesKeyOrderAndKeepsEqualKeysInPutOrder)
{
    Code4 cb;
    SORT4 sort;
    ASSERT_EQ(sort4init(&sort, &cb, 4, 0), r4success);
    const char* keys[] = {"cc\0\0", "aa\0\0", "bb\0\0", "aa\0\0", "a\0\0\0"};
    for (long i = 0; i < 5; ++i)
        ASSERT_EQ(sort4put(&sort, i + 1, keys[i], nullptr), r4success);
    ASSERT_EQ(sort4getInit(&sort), r4success);
    std::vector<long> order;
    long rec = 0;
    void* key = nullptr;
    void* info = nullptr;
    while (sort4get(&sort, &rec, &key, &info) == r4success)
        order.push_back(rec);
    EXPECT_EQ(order, (std::vector<long>{5, 2, 4, 3, 1}));
    EXPECT_EQ(sort4get(&sort, &rec, &key, &info), r4done);
    EXPECT_EQ(sort4free(&sort), r4success);
}

// shapelib loads with every entry the engine and the export call, or is
// refused with what is missing.
TEST(ShpLibrary, LoadsShapelibAndNamesWhatIsMissing)
{
    vl::test::ExpectLoaderNamesWhatIsMissing<vl::shp::Functions>(vl::shp::ShpLoadFrom, vl::shp::kLibrary, "libshp2",
                                                                 "DBFAddField");
}

} // namespace
