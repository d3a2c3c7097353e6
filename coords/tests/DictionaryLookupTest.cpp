// Opening a folder checks the dictionaries' headers; a look-up then reads
// only the records it needs from the file until something needs them all.
// These run on fresh opens (two folders taken in turn, so that no open finds
// the dictionaries already in memory).
#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSystemRecord = 824;
constexpr std::size_t kEllipsoidRecord = 232;

std::string LookupFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The system's key as its record holds it; empty when not found.
std::string SystemKeyOf(const char* key)
{
    cs_Csdef_* cs = CS_csdef(key);
    if (!cs)
        return std::string();
    char text[geoframe::KEY_SIZE + 1];
    const std::string found = geoframe::GetText(cs->bytes, geoframe::CS_KEY, geoframe::KEY_SIZE, text);
    CS_free(cs);
    return found;
}

class DictionaryLookupTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_First = vl::test::InstallDictionaries(L"\\LookupFirst", false);
        m_Second = vl::test::InstallDictionaries(L"\\LookupSecond", false);
    }
    void TearDown() override
    {
        CGeoCoordSys::ReloadUserDictionary();
        LangbaseTest::TearDown();
    }
    // Opens the folder other than the one open now.
    void OpenFresh()
    {
        m_Current = m_Current == m_First ? m_Second : m_First;
        ASSERT_EQ(CS_altdr(m_Current.c_str()), 0);
    }
    std::string m_First, m_Second, m_Current;
};

TEST_F(DictionaryLookupTest, FreshOpenFindsTheFilesEndsAnyCaseAndRefusesAMissingKey)
{
    const std::string bytes = LookupFileBytes(m_First + "/Map3_Systems");
    ASSERT_GT(bytes.size(), 16 + 2 * kSystemRecord);
    const std::string first = bytes.c_str() + 16;
    const std::string last = bytes.c_str() + bytes.size() - kSystemRecord;
    std::string lower = "utm84-32n";
    struct Case {
        std::string asked, found;
    };
    const Case cases[] = {{first, first}, {last, last}, {lower, "UTM84-32N"}, {"EPSG:2056", "EPSG:2056"}};
    for (const Case& c : cases) {
        OpenFresh();
        EXPECT_EQ(SystemKeyOf(c.asked.c_str()), c.found) << c.asked;
    }
    OpenFresh();
    cs_Dtdef_* datum = CS_dtdef("wgs84");
    cs_Eldef_* ellipsoid = CS_eldef("WGS84");
    EXPECT_NE(datum, nullptr);
    EXPECT_NE(ellipsoid, nullptr);
    CS_free(datum);
    CS_free(ellipsoid);
    OpenFresh();
    EXPECT_EQ(SystemKeyOf("NOSUCH-SYS"), "");
    EXPECT_EQ(CS_errnum(), cs_CS_NOT_FND);
    // The refusal leaves the folder as it was: the next look-up finds.
    EXPECT_EQ(SystemKeyOf(last.c_str()), last);
}

// Look-ups of one open, each key asked twice and in no order: those the
// open remembers, those past what it remembers (then read from the whole
// file) and missing keys all answer as the file does.
TEST_F(DictionaryLookupTest, RepeatedLookUpsOfManyKeysAnswerAsTheFile)
{
    const std::string bytes = LookupFileBytes(m_First + "/Map3_Systems");
    std::vector<std::string> keys;
    for (std::size_t at = 16; at + kSystemRecord <= bytes.size(); at += 7 * kSystemRecord)
        keys.push_back(bytes.c_str() + at);
    ASSERT_GT(keys.size(), 150u);
    std::reverse(keys.begin(), keys.end());
    m_Current = m_Second;
    OpenFresh();
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(SystemKeyOf(keys[i].c_str()), keys[i]) << round << " " << i;
            if (i % 40 == 0)
                EXPECT_EQ(SystemKeyOf(("NOSUCH-" + std::to_string(i)).c_str()), "") << i;
        }
    }
}

// A file whose records are not in key order (not one this program writes)
// is still searched whole; a file replaced after the open is read as it is
// now, not as it was.
TEST_F(DictionaryLookupTest, UnorderedOrReplacedFilesAreReadWhole)
{
    const std::string path = m_First + "/Map3_Systems";
    const std::string bytes = LookupFileBytes(path);
    std::vector<std::string> records;
    for (std::size_t at = 16; at + kSystemRecord <= bytes.size(); at += kSystemRecord)
        records.push_back(bytes.substr(at, kSystemRecord));
    ASSERT_GT(records.size(), 100u);
    std::reverse(records.begin(), records.end());
    std::string reversed = bytes.substr(0, 16);
    for (const std::string& r : records)
        reversed += r;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << reversed;
    m_Current = m_Second;
    OpenFresh();
    const std::string first = bytes.c_str() + 16;
    EXPECT_EQ(SystemKeyOf(first.c_str()), first);
    EXPECT_EQ(SystemKeyOf("UTM84-31N"), "UTM84-31N");

    // The second folder opened, then its systems cut down to the small set.
    OpenFresh();
    vl::test::CopyDictionaries(vl::test::BuildDir() + "/bin/mapping", m_Current, true);
    EXPECT_EQ(SystemKeyOf("UTM84-31N"), "");
    EXPECT_EQ(SystemKeyOf("EPSG:2056"), "EPSG:2056");
}

// An ellipsoid record under a new key (the rest copied from WGS84), with
// its equatorial radius as the mark of its version.
std::string EllipsoidRecord(const std::string& key, double radius)
{
    cs_Eldef_* wgs84 = CS_eldef("WGS84");
    EXPECT_NE(wgs84, nullptr);
    if (!wgs84)
        return std::string();
    geoframe::SetText(wgs84->bytes, geoframe::EL_KEY, geoframe::KEY_SIZE, key.c_str());
    geoframe::SetDouble(wgs84->bytes, geoframe::EL_EQUATORIAL, radius);
    std::string record(reinterpret_cast<const char*>(wgs84->bytes), kEllipsoidRecord);
    CS_free(wgs84);
    return record;
}

int StoreEllipsoid(const std::string& record)
{
    cs_Eldef_ definition;
    std::memcpy(definition.bytes, record.data(), kEllipsoidRecord);
    return CS_elupd(&definition, 0);
}

int DeleteEllipsoid(const std::string& key)
{
    cs_Eldef_* found = CS_eldef(key.c_str());
    const int result = found ? CS_eldel(found) : -1;
    CS_free(found);
    return result;
}

std::string UpperText(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The ellipsoid dictionary as the program should hold it: its records by
// upper-case key, and the file those make (header, then the records in
// key order).
struct EllipsoidModel {
    std::string header;
    std::map<std::string, std::string> records;
    explicit EllipsoidModel(const std::string& bytes) : header(bytes.substr(0, 16))
    {
        for (std::size_t at = 16; at + kEllipsoidRecord <= bytes.size(); at += kEllipsoidRecord)
            records[UpperText(bytes.c_str() + at)] = bytes.substr(at, kEllipsoidRecord);
    }
    std::string File() const
    {
        std::string all = header;
        for (const auto& [key, record] : records)
            all += record;
        return all;
    }
};

// Stores and removals, deferred and single, land in the file in key order
// whatever their case, including more changes than the dictionary held
// records and changes to records stored in the same run; look-ups see each
// change as soon as it is made.
TEST_F(DictionaryLookupTest, StoredChangesReachTheFileInKeyOrder)
{
    OpenFresh();
    const std::string path = m_Current + "/Map3_Ellipsoids";
    EllipsoidModel model(LookupFileBytes(path));
    ASSERT_GT(model.records.size(), 10u);
    const std::string original = model.records.begin()->first;
    auto store = [&](const std::string& key, double radius) {
        const std::string record = EllipsoidRecord(key, radius);
        ASSERT_EQ(StoreEllipsoid(record), 0) << key;
        model.records[UpperText(key)] = record;
    };
    auto remove = [&](const std::string& key) {
        ASSERT_EQ(DeleteEllipsoid(key), 0) << key;
        model.records.erase(UpperText(key));
    };
    const std::size_t many = model.records.size() + 20;
    {
        geoframe::DeferredSaves saves;
        for (std::size_t i = 0; i < many; ++i)
            store((i % 2 ? "t" : "T") + std::to_string(1000 + i), 6378000.0 + i);
        store("T1003", 1.0);
        remove("T1004");
        store("0first", 2.0);
        remove("T1005");
        EXPECT_EQ(CS_eldef("T1004"), nullptr);
        // A record removed right after it was stored is gone at once.
        store("T2000", 5.0);
        remove("T2000");
        EXPECT_EQ(CS_eldef("T2000"), nullptr);
        ASSERT_TRUE(saves.Commit());
    }
    EXPECT_EQ(LookupFileBytes(path), model.File());
    // Single changes after the deferred ones: a removal of a record stored
    // in the run, a new one at the end, a replaced original.
    remove("t1001");
    store("zzlast", 3.0);
    store(original, 4.0);
    remove("0first");
    EXPECT_EQ(LookupFileBytes(path), model.File());
    for (const auto& [key, record] : model.records) {
        cs_Eldef_* found = CS_eldef(key.c_str());
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->bytes), kEllipsoidRecord), record) << key;
        CS_free(found);
    }
    EXPECT_EQ(CS_eldef("T1001"), nullptr);
    // The folder opened again reads the same.
    OpenFresh();
    OpenFresh();
    cs_Eldef_* last = CS_eldef("ZZLAST");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(geoframe::GetDouble(last->bytes, geoframe::EL_EQUATORIAL), 3.0);
    CS_free(last);
}

// A save that fails (its temporary cannot be made) leaves the file as it
// was and takes back what it was to store, single or deferred; the next
// save that works writes only its own change.
TEST_F(DictionaryLookupTest, AFailedSaveLeavesTheFileAndLookUpsAsTheyWere)
{
    OpenFresh();
    const std::string path = m_Current + "/Map3_Ellipsoids";
    const std::string before = LookupFileBytes(path);
    EllipsoidModel model(before);
    const std::string existing = model.records.begin()->first;
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_EQ(StoreEllipsoid(EllipsoidRecord("FAIL1", 1.0)), -1);
    EXPECT_EQ(CS_errnum(), cs_WRITE_FAIL);
    EXPECT_EQ(DeleteEllipsoid(existing), -1);
    auto unchanged = [&](const char* stored) {
        EXPECT_EQ(LookupFileBytes(path), before);
        EXPECT_EQ(CS_eldef(stored), nullptr);
        cs_Eldef_* kept = CS_eldef(existing.c_str());
        EXPECT_NE(kept, nullptr);
        CS_free(kept);
    };
    unchanged("FAIL1");
    {
        geoframe::DeferredSaves saves;
        EXPECT_EQ(StoreEllipsoid(EllipsoidRecord("FAIL2", 2.0)), 0);
        EXPECT_EQ(DeleteEllipsoid(existing), 0);
        EXPECT_FALSE(saves.Commit());
    }
    unchanged("FAIL2");

    std::filesystem::remove(path + ".tmp");
    const std::string record = EllipsoidRecord("WORKS", 5.0);
    ASSERT_EQ(StoreEllipsoid(record), 0);
    model.records["WORKS"] = record;
    EXPECT_EQ(LookupFileBytes(path), model.File());
}

} // namespace
