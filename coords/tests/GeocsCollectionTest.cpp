// Coordinate-system definitions and the collection: user-defined systems,
// their records, the user-system file (".csmap") with its header, the older
// layout, the replace question, and the key checks of start-up.
#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeocsCollection.h"

#include "Encoding.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "WinFile.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const size_t kRecordSize = CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED + CGeoCoordSys::ELLIPSOID_SIZE;
const size_t kOldRecordSize =
    CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED_OLD + CGeoCoordSys::ELLIPSOID_SIZE;

class GeocsCollectionTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(L"", true);
        CGeoCoordSys::ClearUserDictionary();
        std::filesystem::create_directories(vl::test::DeviceRoot() + "/data");
    }
    void TearDown() override
    {
        CGeoCoordSys::ClearUserDictionary();
        LangbaseTest::TearDown();
    }

    // Stores a user-defined system in the dictionary.
    static void MakeUserSystem(const wchar_t* key, const wchar_t* description)
    {
        CGeoCoordSys system;
        ASSERT_TRUE(system.CreateUserDefined(key, description));
        WithProjection(system);
        ASSERT_TRUE(system.WriteDefinitions());
    }
    // A user system as the surveyor makes it has a projection.
    static void WithProjection(CGeoCoordSys& system)
    {
        geoframe::SetText(system.SystemRecord(), geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
    }
    static CString Description(const wchar_t* key)
    {
        CGeoCoordSys system;
        system.SetKeyName(key);
        return system.GetDescription();
    }
    // Writes every user-defined system of the dictionary to a file.
    static int ExportAll(const wchar_t* path)
    {
        CStringArray keys;
        CGeocsCollection collection;
        collection.ListUserSystems(keys);
        collection.AddSystemsFromList(keys, nullptr);
        return collection.WriteFile(path);
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_library;
};

// Creating a user-defined system checks the key and the description and
// writes the key into all six key-name places, a colon appended when it has
// none.
TEST_F(GeocsCollectionTest, CreateUserDefinedChecksKeyAndDescription)
{
    const CString desc63(L'd', 63), desc64(L'd', 64);
    struct Case {
        const wchar_t* key;
        CString description;
        bool ok;
        const char* stored;   // expected key in the records
        UINT text;            // expected message
        int field;
    };
    const Case cases[] = {
        {L"MINE", L"Site grid", true, "MINE:", 0, 0},
        {L"SITE:A", L"Site grid", true, "SITE:A", 0, 0},
        {L"K", desc63, true, "K:", 0, 0},
        {L"K", desc64, false, "", CGeoCoordSys::IDS_DESCRIPTION_TOO_LONG, CGeoCoordSys::FIELD_DESCRIPTION},
        {L"", L"x", false, "", CGeoCoordSys::IDS_KEY_EMPTY, CGeoCoordSys::FIELD_KEY},
        {L"ABCDEFGHIJKLMNOPQRSTUVW", L"x", false, "", CGeoCoordSys::IDS_KEY_NO_COLON, CGeoCoordSys::FIELD_KEY},
        {L"ABCDEFGHIJKLMNOPQRSTUVWX", L"x", false, "", CGeoCoordSys::IDS_KEY_TOO_LONG, CGeoCoordSys::FIELD_KEY},
        {L"ABCDEFGHIJKLMNOPQRSTUV", L"x", true, "ABCDEFGHIJKLMNOPQRSTUV:", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.key));
        CGeoCoordSys system;
        CString message;
        int field = 0;
        ASSERT_EQ(system.CreateUserDefined(c.key, c.description, &message, &field), c.ok);
        ASSERT_NE(system.GetSystemRecord(), nullptr);
        if (!c.ok) {
            EXPECT_EQ(message, CString(CLoadStr(c.text)));
            EXPECT_EQ(field, c.field);
            continue;
        }
        const unsigned char* sys = system.GetSystemRecord();
        for (int offset : {0, 48, 96})
            EXPECT_STREQ(reinterpret_cast<const char*>(sys + offset), c.stored);
        EXPECT_STREQ(reinterpret_cast<const char*>(system.GetDatumRecord()), c.stored);
        EXPECT_STREQ(reinterpret_cast<const char*>(system.GetDatumRecord() + 48), c.stored);
        EXPECT_STREQ(reinterpret_cast<const char*>(system.GetEllipsoidRecord()), c.stored);
        EXPECT_STREQ(reinterpret_cast<const char*>(sys + CGeoCoordSys::SYS_GROUP), "UDS");
        EXPECT_STREQ(reinterpret_cast<const char*>(sys + CGeoCoordSys::SYS_SOURCE), "User-Defined");
        EXPECT_EQ(sys[CGeoCoordSys::SYS_USER_FLAG], 1);
    }
}

// A user-defined key is defined only while the dictionary holds it; other
// non-empty keys stand for predefined systems and are always defined.
TEST_F(GeocsCollectionTest, UserKeysAreDefinedWhileTheDictionaryHoldsThem)
{
    CGeoCoordSys system;
    system.SetKeyName(L"mine:");
    EXPECT_EQ(system.IsDefined(), 0);
    EXPECT_TRUE(system.IsUserDefined());
    MakeUserSystem(L"MINE", L"Site grid");
    EXPECT_EQ(system.IsDefined(), 1);
    EXPECT_TRUE(system.IsUserDefined());
    EXPECT_EQ(Description(L"Mine:"), CString(L"Site grid"));

    CGeoCoordSys predefined;
    predefined.SetKeyName(L"UTM83-11");
    EXPECT_EQ(predefined.IsDefined(), 1);
    EXPECT_FALSE(predefined.IsUserDefined());
    EXPECT_FALSE(predefined.DeleteUserDefined());
    predefined.SetKeyName(L"");
    EXPECT_EQ(predefined.IsDefined(), 0);

    EXPECT_TRUE(system.DeleteUserDefined());
    EXPECT_EQ(system.IsDefined(), 0);
}

// An EPSG code is a system of the dictionary exactly when PROJ knows it, in
// each of its written forms; the start-up check then finds nothing missing.
TEST_F(GeocsCollectionTest, EpsgCodesAreDefinedWhenProjKnowsThem)
{
    const struct {
        const wchar_t* key;
        int defined;
    } cases[] = {
        {L"EPSG:2056", 1}, {L"epsg:32632", 1}, {L"EPSG-32632", 1}, {L"EPSG32632", 1}, {L"EPSG:4326", 1},
        {L"EPSG:999999", 0}, {L"EPSG:0", 0}, {L"EPSG:", 0}, {L"NOPE:", 0},
    };
    CGeoCoordSys system;
    for (const auto& c : cases) {
        system.SetKeyName(c.key);
        EXPECT_EQ(system.IsDefined(), c.defined) << CStringA(c.key).GetString();
    }
    CStringArray keys;
    keys.Add(L"EPSG:2056");
    keys.Add(L"EPSG-32632");
    CStringArray missing;
    EXPECT_EQ(CGeocsCollection::CheckKeys(keys, &missing), 1);
    EXPECT_EQ(missing.GetSize(), 0);
}

// A record written from the dictionary reads back to the same bytes, except
// the 16 bytes at system offset 568, and the datum and ellipsoid take the
// system's value at 814.
TEST_F(GeocsCollectionTest, RecordRoundTrip)
{
    CGeoCoordSys made;
    ASSERT_TRUE(made.CreateUserDefined(L"RT", L"Round trip"));
    unsigned char* sys = made.SystemRecord();
    for (int i = 0; i < 16; ++i)
        sys[CGeoCoordSys::SYS_CLEARED + i] = 0xA0 + i;
    sys[CGeoCoordSys::SYS_SHARED_VALUE] = 7;
    ASSERT_TRUE(made.WriteDefinitions());

    const CString path = L"\\data\\one.rec";
    FILE* out = _wfopen(path, L"wb");
    ASSERT_NE(out, nullptr);
    CGeoCoordSys writer;
    writer.SetKeyName(L"rt:");
    ASSERT_EQ(writer.WriteRecord(out), 1);
    std::fclose(out);
    const std::string bytes = vl::test::ReadHostFile(vl::test::HostPath(path.GetString()));
    ASSERT_EQ(bytes.size(), kRecordSize);
    EXPECT_EQ(bytes[CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DAT_SHARED_VALUE], 7);
    EXPECT_EQ(bytes[CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED + CGeoCoordSys::ELL_SHARED_VALUE], 7);

    FILE* in = _wfopen(path, L"rb");
    ASSERT_NE(in, nullptr);
    CGeoCoordSys reader;
    ASSERT_EQ(reader.ReadRecord(in, 0), 1);
    CGeoCoordSys past;
    EXPECT_EQ(past.ReadRecord(in, 0), 0);   // end of the file
    std::fclose(in);
    EXPECT_EQ(reader.GetKeyName(), CString(L"RT:"));
    std::string expected = bytes.substr(0, CGeoCoordSys::SYSTEM_SIZE);
    std::memset(expected.data() + CGeoCoordSys::SYS_CLEARED, 0, 16);
    EXPECT_EQ(std::memcmp(reader.GetSystemRecord(), expected.data(), CGeoCoordSys::SYSTEM_SIZE), 0);
    EXPECT_EQ(std::memcmp(reader.GetDatumRecord(), bytes.data() + CGeoCoordSys::SYSTEM_SIZE, CGeoCoordSys::DATUM_STORED),
              0);
    EXPECT_EQ(std::memcmp(reader.GetEllipsoidRecord(),
                          bytes.data() + CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED,
                          CGeoCoordSys::ELLIPSOID_SIZE),
              0);
    EXPECT_EQ(reader.ReadRecord(nullptr, 2), 0);
}

// The file begins 01 00 00 00 FF and holds one record per user-defined
// system; predefined systems of the collection are not written. After the
// dictionary lost its user systems, importing the file brings them back.
TEST_F(GeocsCollectionTest, FileRoundTrip)
{
    MakeUserSystem(L"ALPHA", L"First");
    MakeUserSystem(L"BETA", L"Second");
    CStringArray keys;
    CGeocsCollection collection;
    ASSERT_EQ(collection.ListUserSystems(keys), 1);
    ASSERT_EQ(keys.GetSize(), 2);
    keys.Add(L"UTM83-11");
    ASSERT_EQ(collection.AddSystemsFromList(keys, nullptr), 1);
    EXPECT_EQ(collection.GetCount(), 3);
    // A write killed before its rename left its temporary file: the next
    // write of that file removes it, and nothing of other files.
    const std::string folder = vl::test::HostPath(L"\\data");
    vl::test::WriteHostFile(folder + "/.user.csmap.0123456789abcdef.tmp", "left by a kill");
    vl::test::WriteHostFile(folder + "/.other.csmap.0123456789abcdef.tmp", "keep");
    ASSERT_EQ(collection.WriteFile(L"\\data\\user.csmap"), 2);
    EXPECT_FALSE(std::filesystem::exists(folder + "/.user.csmap.0123456789abcdef.tmp"));
    EXPECT_EQ(vl::test::ReadHostFile(folder + "/.other.csmap.0123456789abcdef.tmp"), "keep");

    const std::string bytes = vl::test::ReadHostFile(vl::test::HostPath(L"\\data\\user.csmap"));
    ASSERT_EQ(bytes.size(), 5 + 2 * kRecordSize);
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x01\x00\x00\x00\xFF", 5));

    CGeoCoordSys::ClearUserDictionary();
    EXPECT_EQ(collection.ListUserSystems(keys), 0);
    EXPECT_EQ(keys.GetSize(), 0);
    CGeocsCollection importer;
    EXPECT_EQ(importer.ImportFile(L"\\data\\user.csmap", 0), 2);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(importer.GetCount(), 2);
    EXPECT_GE(importer.Find(L"alpha:"), 0);
    EXPECT_EQ(Description(L"ALPHA:"), CString(L"First"));
    EXPECT_EQ(Description(L"BETA:"), CString(L"Second"));

    // Nothing to write: the header alone.
    CGeoCoordSys::ClearUserDictionary();
    EXPECT_EQ(ExportAll(L"\\data\\empty.csmap"), 0);
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\data\\empty.csmap")), std::string("\x01\x00\x00\x00\xFF", 5));
    EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\empty.csmap", 0), 0);
}

// An import keeps one definition a key in the collection: one it held
// already (under any case) or one read before from the same file is
// replaced by the one read last.
TEST_F(GeocsCollectionTest, ImportKeepsOneDefinitionAKey)
{
    MakeUserSystem(L"ALPHA", L"First");
    MakeUserSystem(L"BETA", L"Second");
    ASSERT_EQ(ExportAll(L"\\data\\two.csmap"), 2);
    const std::string two = vl::test::ReadHostFile(vl::test::HostPath(L"\\data\\two.csmap"));
    ASSERT_EQ(two.size(), 5 + 2 * kRecordSize);
    vl::test::WriteHostFile(vl::test::HostPath(L"\\data\\twice.csmap"),
                            two.substr(0, 5 + kRecordSize) + two.substr(5));
    CGeocsCollection collection;
    ASSERT_EQ(collection.AddSystem(L"alpha:"), 1);
    ASSERT_EQ(collection.AddSystem(L"UTM83-11"), 1);
    EXPECT_EQ(collection.ImportFile(L"\\data\\twice.csmap", 1), 3);
    ASSERT_EQ(collection.GetCount(), 3);
    EXPECT_EQ(collection.GetAt(0)->GetKeyName().CompareNoCase(L"alpha:"), 0);
    EXPECT_NE(collection.GetAt(0)->GetKeyName(), CString(L"alpha:"));
    EXPECT_EQ(collection.GetAt(1)->GetKeyName(), CString(L"UTM83-11"));
    EXPECT_EQ(collection.Find(L"beta:"), 2);
    EXPECT_EQ(collection.ImportFile(L"\\data\\two.csmap", 1), 2);
    EXPECT_EQ(collection.GetCount(), 3);
    EXPECT_EQ(Description(L"ALPHA:"), CString(L"First"));
}

// Importing a backup into the dictionaries it came from stores nothing new:
// no dictionary file is rewritten. One whose records the import changes is
// rewritten (a new file renamed over the old), the others are left alone.
TEST_F(GeocsCollectionTest, ImportRewritesOnlyTheDictionariesItChanges)
{
    MakeUserSystem(L"ALPHA", L"First");
    MakeUserSystem(L"BETA", L"Second");
    ASSERT_EQ(ExportAll(L"\\data\\user.csmap"), 2);
    const std::string folder = vl::test::HostPath(L"\\mapping");
    auto inodes = [&] {
        std::vector<unsigned long long> found;
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"}) {
            struct stat st {};
            EXPECT_EQ(::stat((folder + "/" + name).c_str(), &st), 0) << name;
            found.push_back(static_cast<unsigned long long>(st.st_ino));
        }
        return found;
    };
    const std::vector<unsigned long long> before = inodes();
    EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\user.csmap", 1), 2);
    EXPECT_EQ(inodes(), before);

    // The system's description changed since the backup: the import puts
    // the backup's back, which changes the systems' file only.
    MakeUserSystem(L"ALPHA", L"Changed");
    const std::vector<unsigned long long> changed = inodes();
    EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\user.csmap", 1), 2);
    const std::vector<unsigned long long> after = inodes();
    EXPECT_NE(after[0], changed[0]);
    EXPECT_EQ(after[1], changed[1]);
    EXPECT_EQ(after[2], changed[2]);
    EXPECT_EQ(Description(L"ALPHA:"), CString(L"First"));
    // What the import stored is what the file holds after a reload.
    CGeoCoordSys::ReloadUserDictionary();
    EXPECT_EQ(Description(L"ALPHA:"), CString(L"First"));
    EXPECT_EQ(Description(L"BETA:"), CString(L"Second"));
}

// An older file has no marker: its records start at offset 4 and carry a
// 400-byte datum part whose last 12 bytes are skipped.
TEST_F(GeocsCollectionTest, OlderFileWithoutMarker)
{
    CGeoCoordSys made;
    ASSERT_TRUE(made.CreateUserDefined(L"OLD", L"Older file"));
    WithProjection(made);
    std::string record(reinterpret_cast<const char*>(made.GetSystemRecord()), CGeoCoordSys::SYSTEM_SIZE);
    std::string datum(reinterpret_cast<const char*>(made.GetDatumRecord()), CGeoCoordSys::DAT_OLD_PART);
    datum.append(12, '\x55');   // the six skipped 16-bit values
    record += datum;
    record.append(reinterpret_cast<const char*>(made.GetEllipsoidRecord()), CGeoCoordSys::ELLIPSOID_SIZE);
    ASSERT_EQ(record.size(), kOldRecordSize);
    // Two records; the first byte of a record is its key, never 0xFF.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\data\\old.csmap"), std::string("\x01\x00\x00\x00", 4) + record +
                                                                          record);

    CGeocsCollection collection;
    EXPECT_EQ(collection.ImportFile(L"\\data\\old.csmap", 0), 1);
    // The second copy asks; the default scripted answer (none) says No.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(Description(L"OLD:"), CString(L"Older file"));
    CGeoCoordSys system;
    system.SetKeyName(L"OLD:");
    EXPECT_TRUE(system.IsUserDefined());
    const CGeoCoordSys* held = collection.GetAt(0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::memcmp(held->GetDatumRecord() + CGeoCoordSys::DAT_OLD_PART, std::string(24, '\0').data(), 24), 0);
}

// Replacing an existing system asks (title 15453, the key and text 15454,
// check box 15455). A ticked box keeps the answer for the rest of the file;
// the overwrite-all flag replaces without asking.
TEST_F(GeocsCollectionTest, ReplaceQuestionWithAnswerForAll)
{
    for (const wchar_t* key : {L"A1", L"A2", L"A3"})
        MakeUserSystem(key, L"new");
    ASSERT_EQ(ExportAll(L"\\data\\three.csmap"), 3);
    auto reset = [] {
        for (const wchar_t* key : {L"A1", L"A2", L"A3"})
            MakeUserSystem(key, L"old");
        CPrompt::ResetTestHook();
    };

    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> answers;   // result, check state
        int overwriteAll;
        size_t asked;
        int imported;
        const wchar_t* expected[3];
    };
    const Case cases[] = {
        {"no to all", {{0, 1}}, 0, 1, 0, {L"old", L"old", L"old"}},
        {"yes to all", {{1, 1}}, 0, 1, 3, {L"new", L"new", L"new"}},
        {"each", {{1, 0}, {0, 0}, {1, 0}}, 0, 3, 2, {L"new", L"old", L"new"}},
        {"no, then yes to the rest", {{0, 0}, {1, 1}}, 0, 2, 2, {L"old", L"new", L"new"}},
        {"overwrite all", {}, 1, 0, 3, {L"new", L"new", L"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        for (const auto& [result, check] : c.answers)
            CPrompt::ScriptAnswer(result, nullptr, check);
        EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\three.csmap", c.overwriteAll), c.imported);
        ASSERT_EQ(CPrompt::Shown().size(), c.asked);
        if (c.asked) {
            const CPrompt::Record& first = CPrompt::Shown()[0];
            EXPECT_EQ(first.title, CString(CLoadStr(15453)));
            EXPECT_EQ(first.message, CString(L"A1:") + CLoadStr(15454));
            EXPECT_EQ(first.checkLabel, CString(CLoadStr(15455)));
        }
        EXPECT_EQ(Description(L"A1:"), CString(c.expected[0]));
        EXPECT_EQ(Description(L"A2:"), CString(c.expected[1]));
        EXPECT_EQ(Description(L"A3:"), CString(c.expected[2]));
    }
}

// Unreadable and broken files: no file or no format word gives -1; a record
// cut short ends the import after the good ones.
TEST_F(GeocsCollectionTest, BrokenFiles)
{
    EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\missing.csmap", 0), -1);
    vl::test::WriteHostFile(vl::test::HostPath(L"\\data\\short.csmap"), std::string("\x01\x00", 2));
    EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\short.csmap", 0), -1);

    // The dictionary lists by key: KEPT: is written first, LOST: second.
    MakeUserSystem(L"KEPT", L"kept");
    MakeUserSystem(L"LOST", L"cut short");
    ASSERT_EQ(ExportAll(L"\\data\\two.csmap"), 2);
    std::string bytes = vl::test::ReadHostFile(vl::test::HostPath(L"\\data\\two.csmap"));
    bytes.resize(bytes.size() - 1);
    vl::test::WriteHostFile(vl::test::HostPath(L"\\data\\cut.csmap"), bytes);
    CGeoCoordSys::ClearUserDictionary();
    EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\cut.csmap", 0), 1);
    CStringArray keys;
    ASSERT_EQ(CGeocsCollection::ListUserSystems(keys), 1);
    ASSERT_EQ(keys.GetSize(), 1);
    EXPECT_EQ(keys[0], CString(L"KEPT:"));

    // A folder that does not exist: the file cannot be created.
    EXPECT_EQ(ExportAll(L"\\nowhere\\x.csmap"), -1);
}

// A file is outside input. Hostile or damaged records never reach the
// dictionary and are counted as skipped: texts without their end inside the
// field are cut there, a record cut in the middle is not read, and only
// sound systems of the user group with their own datum and ellipsoid are
// taken; a predefined system ("LL84") is never replaced.
TEST_F(GeocsCollectionTest, HostileFilesImportNothingHarmful)
{
    MakeUserSystem(L"HOST", L"Host grid");
    ASSERT_EQ(ExportAll(L"\\data\\host.csmap"), 1);
    const std::string good = vl::test::ReadHostFile(vl::test::HostPath(L"\\data\\host.csmap"));
    ASSERT_EQ(good.size(), 5 + kRecordSize);
    const CString predefined = Description(L"LL84");
    ASSERT_FALSE(predefined.IsEmpty());

    const auto put = [](std::string& bytes, size_t offset, const std::string& text, size_t size) {
        std::string field = text;
        field.resize(size, '\0');
        bytes.replace(5 + offset, size, field);
    };
    const size_t datum = CGeoCoordSys::SYSTEM_SIZE;
    const size_t ellipsoid = datum + CGeoCoordSys::DATUM_STORED;
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        int imported;
        int skipped;
        const wchar_t* key;   // imported under this key, or absent afterwards
    };
    const Case cases[] = {
        {"header alone", [](std::string& b) { b.resize(5); }, 0, 0, L"HOST:"},
        {"record cut in the middle", [](std::string& b) { b.resize(5 + kRecordSize / 2); }, 0, 0, L"HOST:"},
        {"description without its end",
         [&](std::string& b) { b.replace(5 + CGeoCoordSys::SYS_DESCRIPTION, 64, std::string(64, 'D')); }, 1, 0,
         L"HOST:"},
        {"key without its end",
         [&](std::string& b) { b.replace(5 + CGeoCoordSys::SYS_KEY, 48, std::string(48, 'K')); }, 0, 1, nullptr},
        {"group other than UDS", [&](std::string& b) { put(b, CGeoCoordSys::SYS_GROUP, "UTM", 24); }, 0, 1,
         L"HOST:"},
        {"predefined key LL84",
         [&](std::string& b) {
             for (size_t offset : {size_t(CGeoCoordSys::SYS_KEY), size_t(CGeoCoordSys::SYS_DATUM_KEY),
                                   size_t(CGeoCoordSys::SYS_ELLIPSOID_KEY), datum, datum + CGeoCoordSys::DAT_ELLIPSOID_KEY,
                                   ellipsoid})
                 put(b, offset, "LL84", 48);
         },
         0, 1, nullptr},
        {"datum of another system", [&](std::string& b) { put(b, datum, "WGS84", 48); }, 0, 1, L"HOST:"},
        {"no projection", [&](std::string& b) { put(b, geoframe::CS_PROJECTION_KEY, "", 48); }, 0, 1, L"HOST:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeoCoordSys::ClearUserDictionary();
        std::string bytes = good;
        c.damage(bytes);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\data\\hostile.csmap"), bytes);
        int skipped = -1;
        EXPECT_EQ(CGeocsCollection().ImportFile(L"\\data\\hostile.csmap", 1, &skipped), c.imported);
        EXPECT_EQ(skipped, c.skipped);
        CStringArray keys;
        CGeocsCollection::ListUserSystems(keys);
        EXPECT_EQ(keys.GetSize(), c.imported);
        if (c.imported)
            EXPECT_EQ(Description(c.key), CString(std::wstring(63, L'D').c_str()));
        EXPECT_EQ(Description(L"LL84"), predefined);
        CGeoCoordSys ll84;
        ll84.SetKeyName(L"LL84");
        EXPECT_FALSE(ll84.IsUserDefined());
    }
}

// The start-up check: repeated keys go (letter case ignored, the first
// stays), missing keys are listed; adding a key marked for deletion unmarks
// it.
TEST_F(GeocsCollectionTest, CheckKeysAndDeletionMarks)
{
    MakeUserSystem(L"HOME", L"Home");
    CStringArray keys, missing;
    for (const wchar_t* key : {L"UTM83-11", L"home:", L"GONE:", L"utm83-11", L"HOME:", L""})
        keys.Add(key);
    EXPECT_EQ(CGeocsCollection::CheckKeys(keys, &missing), 0);
    ASSERT_EQ(keys.GetSize(), 4);
    EXPECT_EQ(keys[0], CString(L"UTM83-11"));
    EXPECT_EQ(keys[1], CString(L"home:"));
    ASSERT_EQ(missing.GetSize(), 2);
    EXPECT_EQ(missing[0], CString(L"GONE:"));
    EXPECT_EQ(missing[1], CString(L""));

    CGeocsCollection collection;
    CStringArray list;
    list.Add(L"HOME:");
    list.Add(L"UTM83-11");
    ASSERT_EQ(collection.AddSystemsFromList(list, nullptr), 1);
    EXPECT_EQ(collection.RemoveAt(0, 1), 1);
    EXPECT_EQ(collection.RemoveAt(5, 1), 0);
    CStringArray deleted;
    collection.MergeDeletedSystems(deleted);
    ASSERT_EQ(deleted.GetSize(), 1);
    EXPECT_EQ(deleted[0], CString(L"HOME:"));
    EXPECT_EQ(collection.AddSystem(L"home:"), 1);
    EXPECT_EQ(collection.GetSystemsToDelete().GetSize(), 0);
    EXPECT_EQ(collection.GetCount(), 2);
    EXPECT_EQ(collection.GetAt(2), nullptr);
}

} // namespace
