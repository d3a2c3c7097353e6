// Definitions against the dictionaries: the datum and ellipsoid checks, the
// check-code table, the library's tables, a store of which only the datum is
// refused, and the record round trip.
#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"

#include "Encoding.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Plants chosen bytes in definitions and sees what the checks, the dictionary store and the file
// round trip make of them. SetUp installs a dictionary folder before a test body runs. A typical
// test builds a system with CreateUserDefined, changes its system, datum or ellipsoid record at
// geoframe offsets, and then calls a check directly or stores the parts with WriteDefinitions.
// What was stored is read back through the library's CS_ calls or through a second CGeoCoordSys
// that is given just the key, so the write has to come before the read.
class GeoCoordSysChecksTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the installation would go on regardless.
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(L"", true);
        // The reload follows the installation, so that it reads the files just put in place.
        CGeoCoordSys::ReloadUserDictionary();
    }
};

TEST_F(GeoCoordSysChecksTest, DatumAndEllipsoidLimits)
{
    CGeoCoordSys system;
    ASSERT_TRUE(system.CreateUserDefined(L"CHK", L"Checks"));
    // The getter gives a read-only view; the cast lets the rows plant values directly, without
    // passing through the parameter setters.
    auto* datum = const_cast<unsigned char*>(system.GetDatumRecord());
    // Which values are checked depends on the type. A scale of 2500 is blamed as 112 under type 9
    // but passes under type 12, which has no scale; a rotation of 60000 passes under type 1, which
    // has translations alone.
    const struct {
        int type;
        int offset;
        double value;
        std::vector<int> ids;
    } rows[] = {
        {9, geoframe::DT_ROT_Y, 60000.0, {110}},
        {9, geoframe::DT_ROT_X, -60000.0, {109}},
        {9, geoframe::DT_SCALE, 2500.0, {112}},
        {1, geoframe::DT_ROT_Z, 60000.0, {}},
        {2, geoframe::DT_DELTA_X, 60000.0, {}},
        {13, geoframe::DT_DELTA_Y, 60000.0, {107}},
        {29, geoframe::DT_POINT_Z, 2e10, {117}},
        {12, geoframe::DT_SCALE, 2500.0, {}},
    };
    for (const auto& row : rows) {
        // Clears seven doubles from the first translation on, then the three of the rotation
        // point. Without this the 60000 of the first row would still be there in the second, and
        // type 9 would report 110 besides 109.
        std::memset(datum + geoframe::DT_DELTA_X, 0, 8 * 7);
        std::memset(datum + geoframe::DT_POINT_X, 0, 24);
        geoframe::SetDouble(datum, row.offset, row.value);
        CArray<int, int> ids;
        EXPECT_EQ(system.CheckDatumParameters(row.type, ids), static_cast<int>(row.ids.size())) << row.type;
        // The loop stops at the shorter list, because a wrong count above does not end the test
        // and GetAt must not run past the end.
        for (size_t i = 0; i < row.ids.size() && i < static_cast<size_t>(ids.GetSize()); ++i)
            EXPECT_EQ(ids.GetAt(static_cast<INT_PTR>(i)), row.ids[i]) << row.type;
    }
    auto* ellipsoid = const_cast<unsigned char*>(system.GetEllipsoidRecord());
    // The check reports one problem, the equatorial radius first: 0.5 for both radii gives 204 and
    // not 205. With 6356752 against 6378137 both sizes pass, but the polar radius is the larger,
    // which gives 207.
    const struct {
        double a, b;
        int result, id;
    } shapes[] = {{0.5, 0.5, 1, 204}, {6378137.0, 0.5, 1, 205}, {6356752.0, 6378137.0, 1, 207},
                  {6378137.0, 6356752.314, 0, 0}};
    for (const auto& shape : shapes) {
        geoframe::SetDouble(ellipsoid, geoframe::EL_EQUATORIAL, shape.a);
        geoframe::SetDouble(ellipsoid, geoframe::EL_POLAR, shape.b);
        int id = 0;
        EXPECT_EQ(system.CheckEllipsoidParameters(&id), shape.result) << shape.a << " " << shape.b;
        EXPECT_EQ(id, shape.id) << shape.a << " " << shape.b;
    }
}

TEST_F(GeoCoordSysChecksTest, CheckCodesAndTables)
{
    // Pairs of check code and field id. An id of 0 means that no field belongs to the code, as for
    // 200 and 256; two codes may share a field, as 250 and 255 do with 53.
    const int codes[][2] = {{200, 0}, {201, 25}, {215, 21}, {249, 20}, {220, 23}, {227, 22}, {235, 11},
                            {236, 101}, {237, 201}, {242, 35}, {247, 54}, {252, 113}, {254, 207}, {250, 53},
                            {255, 53}, {256, 0}};
    for (const auto& c : codes) {
        // Starting from -1 shows that the id is set to 0 even when the call returns 0.
        int id = -1;
        EXPECT_EQ(CGeoCoordSys::GetFieldOfCheckError(c[0], &id), c[1] ? 1 : 0) << c[0];
        EXPECT_EQ(id, c[1]) << c[0];
    }
    CString text;
    EXPECT_EQ(CGeoCoordSys::GetProjectionKeyName(3, &text), 1);
    EXPECT_EQ(text, L"TM");
    EXPECT_EQ(CGeoCoordSys::GetProjectionDescription(9999, &text), 0);
    CGeoCoordSys::GetDatumTypeName(29, &text);
    EXPECT_EQ(text, L"MOLOBADEKAS");
    // The string still holds the previous name here, so the expected NONE also shows that it gets
    // replaced.
    CGeoCoordSys::GetDatumTypeName(2, &text);
    EXPECT_EQ(text, L"NONE");
    EXPECT_TRUE(CGeoCoordSys::IsSupportedProjection(1285));
    EXPECT_FALSE(CGeoCoordSys::IsSupportedProjection(2));
    EXPECT_TRUE(CGeoCoordSys::IsSupportedDatumType(29));
    EXPECT_FALSE(CGeoCoordSys::IsSupportedDatumType(2));
    CGeoCoordSys predefined;
    // Setting a key is enough for the getters below; no record is made by hand. This system
    // answers with projection code 3, the one named TM above.
    predefined.SetKeyName(L"UTM83-11");
    EXPECT_EQ(predefined.GetProjectionCode(), 3);
    EXPECT_EQ(predefined.GetDatumType(), 0);
    EXPECT_NE(predefined.GetSummary().Find(L"\r\n"), -1);
    // The same object is used again, so -1 and the empty summary show that nothing of the former
    // system lingers.
    predefined.SetKeyName(L"NOPE");
    EXPECT_EQ(predefined.GetProjectionCode(), -1);
    EXPECT_TRUE(predefined.GetSummary().IsEmpty());
}

// A store of which only the datum is refused (it names an ellipsoid the
// dictionary lacks): false with exactly one library message; the ellipsoid
// and the system are stored.
TEST_F(GeoCoordSysChecksTest, RefusedDatumGivesOneMessage)
{
    CGeoCoordSys system;
    ASSERT_TRUE(system.CreateUserDefined(L"REFUSED", L"Refused datum"));
    // This first write stores all three parts in a sound state. The values changed below differ
    // from it, so finding them in the dictionary proves that the second write put them there.
    ASSERT_TRUE(system.WriteDefinitions());
    auto* datum = const_cast<unsigned char*>(system.GetDatumRecord());
    auto* ellipsoid = const_cast<unsigned char*>(system.GetEllipsoidRecord());
    geoframe::SetText(datum, geoframe::DT_ELLIPSOID_KEY, geoframe::KEY_SIZE, "MISSING");
    geoframe::SetDouble(ellipsoid, geoframe::EL_EQUATORIAL, 6378000.0);
    geoframe::SetText(system.SystemRecord(), geoframe::CS_DESCRIPTION, geoframe::DESCRIPTION_SIZE, "Stored anyway");
    CString message;
    EXPECT_FALSE(system.WriteDefinitions(&message));
    EXPECT_NE(message.Find(L"MISSING"), -1) << vl::enc::ToUtf8(message.GetString());
    EXPECT_EQ(message.Find(L"\r\n"), -1) << "one message";
    // The stored key carries the colon that CreateUserDefined appends. The library hands out an
    // allocated definition, which the caller releases with CS_free.
    cs_Eldef_* storedEllipsoid = CS_eldef("REFUSED:");
    ASSERT_NE(storedEllipsoid, nullptr);
    EXPECT_EQ(geoframe::GetDouble(storedEllipsoid->bytes, geoframe::EL_EQUATORIAL), 6378000.0);
    CS_free(storedEllipsoid);
    cs_Csdef_* storedSystem = CS_csdef("REFUSED:");
    ASSERT_NE(storedSystem, nullptr);
    char text[64];
    EXPECT_STREQ(geoframe::GetText(storedSystem->bytes, geoframe::CS_DESCRIPTION, 64, text), "Stored anyway");
    CS_free(storedSystem);
}

// A record written from the dictionary reads back to the same bytes but the
// 16 at system offset 568.
TEST_F(GeoCoordSysChecksTest, RecordRoundTripThroughTheDictionary)
{
    CGeoCoordSys made;
    ASSERT_TRUE(made.CreateUserDefined(L"ROUND", L"Round trip"));
    // The bytes are made non-zero first, since zeros found after reading would otherwise prove
    // nothing.
    std::memset(made.SystemRecord() + CGeoCoordSys::SYS_CLEARED, 0x5A, 16);
    ASSERT_TRUE(made.WriteDefinitions());
    char buffer[4096];
    // The stream lives in the buffer, which therefore has to hold the whole record.
    FILE* file = fmemopen(buffer, sizeof buffer, "w+b");
    ASSERT_NE(file, nullptr);
    CGeoCoordSys stored;
    // This object has just the key, so the record it writes has to come from the dictionary, not
    // from the memory of the first object.
    stored.SetKeyName(L"ROUND:");
    ASSERT_EQ(stored.WriteRecord(file), 1);
    // A stream open for update needs a repositioning between writing and reading; this one also
    // goes back to the start of the record.
    std::rewind(file);
    CGeoCoordSys read;
    ASSERT_EQ(read.ReadRecord(file, 0), 1);
    std::fclose(file);
    EXPECT_EQ(std::memcmp(read.GetSystemRecord(), made.GetSystemRecord(), CGeoCoordSys::SYS_CLEARED), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.GetSystemRecord()[CGeoCoordSys::SYS_CLEARED + i], 0);
    EXPECT_EQ(std::memcmp(read.GetEllipsoidRecord(), made.GetEllipsoidRecord(), CGeoCoordSys::ELLIPSOID_SIZE), 0);
    EXPECT_EQ(read.GetKeyName(), L"ROUND:");
}

} // namespace

namespace {

// Opening the folder again keeps what is open while the files are as they
// were, and reads a file that was rewritten since (here in place, as a copy
// over it does), so that no one works from an outdated dictionary.
TEST_F(GeoCoordSysChecksTest, ReopeningTheFolderReadsOnlyChangedFiles)
{
    const std::string folder = vl::test::InstallDictionaries(L"\\Again", false);
    auto has = [](const char* key) {
        cs_Csdef_* cs = CS_csdef(key);
        CS_free(cs);
        return cs != nullptr;
    };
    ASSERT_EQ(CS_altdr(folder.c_str()), 0);
    ASSERT_TRUE(has("UTM84-31N"));
    ASSERT_EQ(CS_altdr(folder.c_str()), 0);
    EXPECT_TRUE(has("UTM84-31N"));
    EXPECT_TRUE(has("EPSG:2056"));

    // The copied set lacks UTM84-31N, so its disappearance below shows that the changed file was
    // read again.
    vl::test::CopyDictionaries(vl::test::BuildDir() + "/bin/mapping", folder, true);
    ASSERT_EQ(CS_altdr(folder.c_str()), 0);
    EXPECT_FALSE(has("UTM84-31N"));
    EXPECT_TRUE(has("EPSG:2056"));

    // A damaged file is refused on reopening too.
    std::FILE* f = std::fopen((folder + "/Map3_Ellipsoids").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a dictionary", f);
    // Closing flushes the text to disk; before that the library could still find an empty file.
    std::fclose(f);
    EXPECT_NE(CS_altdr(folder.c_str()), 0);
}

} // namespace
