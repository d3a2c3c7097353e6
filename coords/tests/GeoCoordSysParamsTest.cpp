// Parameter lists of the definitions: what each list holds and reads, what
// the setters write back, and the definition check with the field it blames.
#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Sends parameter values through the setters into a system's records, lists them again and runs
// the definition check on the result. The listing calls fill four parallel arrays, gathered here,
// in which one index stands for one parameter; the setters take ids and values paired by position.
// Asked without a system, a listing gives ids and labels but no values, which is how the tests
// learn what a projection code or datum type takes. Where values are listed from a system,
// WriteDefinitions is called first, so the dictionary and the records agree by then.
struct ParamList {
    CArray<int, int> ids;
    CStringArray labels;
    CArray<double, double> values;
    CArray<int, int> kinds;
    // Copies the ids into a vector, so that one EXPECT_EQ compares length, content and order and
    // prints both lists when they differ.
    std::vector<int> Ids() const
    {
        std::vector<int> v;
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            v.push_back(ids.GetAt(i));
        return v;
    }
};

// Keeps the order given, which matters because the setters match the first id with the first
// value, the second with the second and so on.
CArray<int, int> IntArray(std::initializer_list<int> values)
{
    CArray<int, int> a;
    for (int v : values)
        a.Add(v);
    return a;
}

CArray<double, double> DoubleArray(std::initializer_list<double> values)
{
    CArray<double, double> a;
    for (double v : values)
        a.Add(v);
    return a;
}

class GeoCoordSysParamsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(L"", true);
        CGeoCoordSys::ReloadUserDictionary();
    }

    // A user system with the WGS84 ellipsoid, ready to be written.
    static void MakeSystem(CGeoCoordSys& system, LPCTSTR key)
    {
        // ASSERT needs a function returning void, and its failure ends this helper, not the test
        // that called it.
        ASSERT_TRUE(system.CreateUserDefined(key, L"Parameters"));
        // The third value is the flattening as a fraction, about 0.0033528, which agrees with the
        // two radii: (6378137 - 6356752.314245) / 6378137.
        system.SetEllipsoidParameters(IntArray({204, 205, 206}),
                                      DoubleArray({6378137.0, 6356752.314245, 1.0 / 298.257223563}));
    }
};

// Every offered projection: values set through the setter, written, listed
// back the same; the listed values saved unchanged leave the record as it was.
TEST_F(GeoCoordSysParamsTest, EveryOfferedProjectionRoundTrips)
{
    CArray<int, int> codes;
    CStringArray descriptions;
    ASSERT_EQ(CGeoCoordSys::GetProjectionChoices(codes, descriptions), 1);
    ASSERT_EQ(codes.GetSize(), descriptions.GetSize());
    // With an empty list of choices the loop below would pass without checking anything.
    ASSERT_GT(codes.GetSize(), 10);
    for (INT_PTR c = 0; c < codes.GetSize(); ++c) {
        const int code = codes.GetAt(c);
        CGeoCoordSys lists;
        ParamList blank;
        lists.GetProjectionParameters(nullptr, code, blank.ids, blank.labels, blank.values, blank.kinds);
        ASSERT_GT(blank.ids.GetSize(), 0) << code;
        EXPECT_EQ(blank.values.GetSize(), 0) << "a new system lists no values " << code;
        for (INT_PTR i = 0; i < blank.labels.GetSize(); ++i)
            EXPECT_FALSE(blank.labels.GetAt(i).IsEmpty()) << code << " id " << blank.ids.GetAt(i);

        CString key;
        // A key for each code, such as P3 or P44, keeps the stored systems apart in the one
        // dictionary.
        key.Format(L"P%d", code);
        CGeoCoordSys system;
        MakeSystem(system, key);
        CArray<double, double> written;
        for (INT_PTR i = 0; i < blank.ids.GetSize(); ++i) {
            const int id = blank.ids.GetAt(i);
            // The values differ by id and position, so a mix-up of fields shows: id 20 at index 0
            // gets 20.5, id 22 at index 2 gets 22.75. Multiples of an eighth are exact in a
            // double, which permits the comparison without tolerance below. Ids 39 and 54 belong
            // to UTM and get a whole number and a hemisphere flag, because 54 would not come back
            // as an arbitrary number.
            written.Add(id == 39 ? 11.0 : id == 54 ? 1.0 : 0.5 + id + 0.125 * static_cast<double>(i));
        }
        ASSERT_EQ(system.SetProjectionParameters(code, blank.ids, written), 1) << code;
        ASSERT_TRUE(system.WriteDefinitions()) << code;

        ParamList listed;
        lists.GetProjectionParameters(&system, code, listed.ids, listed.labels, listed.values, listed.kinds);
        // The lengths must match before the loop indexes both arrays.
        ASSERT_EQ(listed.values.GetSize(), written.GetSize()) << code;
        for (INT_PTR i = 0; i < written.GetSize(); ++i)
            EXPECT_EQ(listed.values.GetAt(i), written.GetAt(i)) << code << " id " << listed.ids.GetAt(i);

        // The bytes are copied, because the pointer leads to the live record that the next call
        // writes to.
        std::vector<unsigned char> before(system.GetSystemRecord(),
                                          system.GetSystemRecord() + CGeoCoordSys::SYSTEM_SIZE);
        // Saving what was listed has to undo any conversion made for listing. The hemisphere is
        // such a case: a stored -1 is listed as 1 and must become -1 again.
        ASSERT_EQ(system.SetProjectionParameters(code, listed.ids, listed.values), 1);
        EXPECT_EQ(std::memcmp(before.data(), system.GetSystemRecord(), before.size()), 0) << code;
    }
}

// Lists by code and type, and the fields they read.
TEST_F(GeoCoordSysParamsTest, ListsByCodeAndType)
{
    CGeoCoordSys lists;
    // The order is part of what is checked: code 37 starts with 23 and 24 before the origin, code
    // 6 puts 23 between 20 and 21. Codes without parameters, such as 9999 and 1, give an empty
    // list and still return 1.
    const struct {
        int code;
        std::vector<int> ids;
    } projections[] = {
        {3, {20, 21, 22, 29, 30}}, {37, {23, 24, 20, 21, 29, 30}}, {44, {39, 54}}, {6, {20, 23, 21, 29, 30}},
        {20, {20, 21, 23}},        {1285, {20, 21, 25, 22, 29, 30}}, {9999, {}},   {1, {}},
    };
    for (const auto& row : projections) {
        ParamList l;
        EXPECT_EQ(lists.GetProjectionParameters(nullptr, row.code, l.ids, l.labels, l.values, l.kinds), 1);
        EXPECT_EQ(l.Ids(), row.ids) << row.code;
    }
    // An empty list has two meanings, told apart by the result: types 0 and 24 return 1 and simply
    // have no parameters, while 16, 26 and 30 return 0. Where a type has both, the scale 112 is
    // listed before the rotations 109 to 111.
    const struct {
        int type;
        int result;
        std::vector<int> ids;
    } datums[] = {
        {1, 1, {106, 107, 108}}, {5, 1, {106, 107, 108}}, {9, 1, {106, 107, 108, 112, 109, 110, 111}},
        {12, 1, {106, 107, 108, 109, 110, 111}}, {13, 1, {106, 107, 108, 112}},
        {29, 1, {106, 107, 108, 112, 109, 110, 111, 115, 116, 117}}, {0, 1, {}}, {24, 1, {}},
        {16, 0, {}}, {26, 0, {}}, {30, 0, {}},
    };
    for (const auto& row : datums) {
        ParamList l;
        EXPECT_EQ(lists.GetDatumParameters(nullptr, row.type, l.ids, l.labels, l.values, l.kinds), row.result)
            << row.type;
        EXPECT_EQ(l.Ids(), row.ids) << row.type;
    }
    ParamList e;
    lists.GetEllipsoidParameters(nullptr, e.ids, e.labels, e.values, e.kinds);
    EXPECT_EQ(e.Ids(), (std::vector<int>{204, 205, 206}));
    EXPECT_EQ(e.kinds.GetAt(2), 6);

    CArray<int, int> types;
    CStringArray names;
    CGeoCoordSys::GetDatumMethodChoices(types, names);
    ASSERT_EQ(types.GetSize(), 8);
    EXPECT_EQ(types.GetAt(0), 0);
    EXPECT_EQ(names.GetAt(0), L"None");
    // The position in the choices is not the type: index 2 holds type 29, so a selection has to be
    // translated through the types array.
    EXPECT_EQ(types.GetAt(2), 29);
    EXPECT_EQ(names.GetAt(2), L"MOLOBADEKAS");
}

// A Transverse Mercator system listed as code 37: its projection parameters
// 1 and 2 and origin come back as the two standard parallels and origin.
TEST_F(GeoCoordSysParamsTest, AnotherCodeReadsItsOwnFields)
{
    CGeoCoordSys system;
    MakeSystem(system, L"TMASLM");
    ASSERT_EQ(system.SetProjectionParameters(3, IntArray({20, 21, 22, 29, 30}),
                                             DoubleArray({-117.0, 12.5, 0.9996, 500000.0, 0.0})),
              1);
    // The second projection parameter lies one double, 8 bytes, after the first. It is written
    // directly because code 3 offers no id for it; the origin longitude below gets a value of its
    // own for the same reason.
    geoframe::SetDouble(system.SystemRecord(), geoframe::CS_PARAMETER1 + 8, 33.25);
    geoframe::SetDouble(system.SystemRecord(), geoframe::CS_ORIGIN_LONGITUDE, -118.5);
    ASSERT_TRUE(system.WriteDefinitions());
    ParamList l;
    system.GetProjectionParameters(&system, 37, l.ids, l.labels, l.values, l.kinds);
    ASSERT_EQ(l.values.GetSize(), 6);
    // The field behind an id depends on the code. Under code 3 the -117 was entered as id 20 and
    // went to projection parameter 1, which code 37 lists first, as id 23. Id 20 now reads the
    // origin longitude, hence -118.5, and id 24 the planted 33.25.
    const double expected[] = {-117.0, 33.25, -118.5, 12.5, 500000.0, 0.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l.values.GetAt(i), expected[i]) << "id " << l.ids.GetAt(i);
    char key[49];
    // Listing under another code leaves the system's own projection as it was.
    EXPECT_STREQ(geoframe::GetText(system.GetSystemRecord(), geoframe::CS_PROJECTION_KEY, 48, key), "TM");
}

// UTM hemisphere: stored -1 lists 1 (south), saved unchanged stores -1,
// entered 0 stores +1, any other entry -1.
TEST_F(GeoCoordSysParamsTest, UtmHemisphere)
{
    CGeoCoordSys system;
    MakeSystem(system, L"HEMI");
    // What is listed need not be what was entered: 0.7 counts as 0 and stores +1, while -1 and 2
    // both store -1 and are listed as 1.
    const struct {
        double entered;
        double stored;
        double listed;
    } rows[] = {{1.0, -1.0, 1.0}, {0.0, 1.0, 0.0}, {0.7, 1.0, 0.0}, {-1.0, -1.0, 1.0}, {2.0, -1.0, 1.0}};
    for (const auto& row : rows) {
        ASSERT_EQ(system.SetProjectionParameters(44, IntArray({39, 54}), DoubleArray({11.0, row.entered})), 1);
        EXPECT_EQ(geoframe::GetDouble(system.GetSystemRecord(), geoframe::CS_PARAMETER1 + 8), row.stored)
            << row.entered;
        ASSERT_TRUE(system.WriteDefinitions());
        ParamList l;
        system.GetProjectionParameters(&system, 44, l.ids, l.labels, l.values, l.kinds);
        ASSERT_EQ(l.values.GetSize(), 2);
        EXPECT_EQ(l.values.GetAt(1), row.listed) << row.entered;
    }
}

// The datum setter: accepted ids by type, "None" clearing the datum, and
// types it does not handle leaving the record alone.
TEST_F(GeoCoordSysParamsTest, DatumSetter)
{
    CGeoCoordSys system;
    MakeSystem(system, L"DATUMSET");
    // The pointer is used across several setter calls, so the test relies on the setter changing
    // the datum record in place.
    auto* datum = const_cast<unsigned char*>(system.GetDatumRecord());
    // Type 12 takes no scale: 112 is skipped, the rest written.
    ASSERT_EQ(system.SetDatumParameters(12, IntArray({106, 112, 109}), DoubleArray({10.0, 7.5, 1.25})), 1);
    EXPECT_EQ(geoframe::GetDouble(datum, geoframe::DT_DELTA_X), 10.0);
    EXPECT_EQ(geoframe::GetDouble(datum, geoframe::DT_SCALE), 0.0);
    EXPECT_EQ(geoframe::GetDouble(datum, geoframe::DT_ROT_X), 1.25);
    EXPECT_EQ(geoframe::GetShort(datum, geoframe::DT_TYPE), 12);

    // Type 5 lists translations but is not saved: nothing changes.
    std::vector<unsigned char> before(datum, datum + CGeoCoordSys::DATUM_SIZE);
    EXPECT_EQ(system.SetDatumParameters(5, IntArray({106}), DoubleArray({99.0})), 0);
    EXPECT_EQ(std::memcmp(before.data(), datum, before.size()), 0);

    // None: all ten values zero, no datum key, type 0; the system still stores.
    system.SetDatumParameters(29, IntArray({115, 116, 117}), DoubleArray({1.0, 2.0, 3.0}));
    ASSERT_EQ(system.SetDatumParameters(0, CArray<int, int>(), CArray<double, double>()), 1);
    for (int offset : {geoframe::DT_DELTA_X, geoframe::DT_DELTA_Y, geoframe::DT_DELTA_Z, geoframe::DT_ROT_X,
                       geoframe::DT_ROT_Y, geoframe::DT_ROT_Z, geoframe::DT_SCALE, geoframe::DT_POINT_X,
                       geoframe::DT_POINT_Y, geoframe::DT_POINT_Z})
        EXPECT_EQ(geoframe::GetDouble(datum, offset), 0.0) << offset;
    char key[49];
    EXPECT_STREQ(geoframe::GetText(system.GetSystemRecord(), geoframe::CS_DATUM_KEY, 48, key), "");
    EXPECT_EQ(geoframe::GetShort(datum, geoframe::DT_TYPE), 0);
    // MakeSystem sets no projection; code 3 is set here so that the stored system can be
    // recognised by it below.
    system.SetProjectionParameters(3, IntArray({20, 21, 22, 29, 30}), DoubleArray({-117.0, 0.0, 0.9996, 5e5, 0.0}));
    CString message;
    ASSERT_TRUE(system.WriteDefinitions(&message)) << CStringA(message).GetString();
    CGeoCoordSys stored;
    // A second object with just the key reads from the dictionary, so the answers do not come from
    // the records edited above.
    stored.SetKeyName(L"DATUMSET:");
    EXPECT_EQ(stored.GetProjectionCode(), 3);
    EXPECT_EQ(stored.GetDatumType(), 0);

    // Without records the setters write nothing.
    CGeoCoordSys empty;
    EXPECT_EQ(empty.SetDatumParameters(1, IntArray({106}), DoubleArray({1.0})), 0);
    EXPECT_EQ(empty.SetProjectionParameters(3, IntArray({29}), DoubleArray({1.0})), 0);
    EXPECT_EQ(system.SetProjectionParameters(9999, IntArray({29}), DoubleArray({1.0})), 0);
}

// The definition check: every problem with the field to blame, in order.
TEST_F(GeoCoordSysParamsTest, CheckDefinitionBlamesTheField)
{
    struct Row {
        const char* what;
        int datumType;
        double deltaX;
        double polar;
        double originLatitude;
        double scale;
        std::vector<int> ids;
    };
    // The limit itself is still allowed: 50000.0 passes and 50000.001 is blamed as 106. It holds
    // for both signs, as -60000 shows. In the last row the projection's scale, 22, comes before
    // the datum's translation, 106, and both problems are reported rather than just the first.
    const Row rows[] = {
        {"clean seven-parameter", 9, 50000.0, 6356752.314, 0.0, 0.9996, {}},
        {"translation over the limit", 9, 50000.001, 6356752.314, 0.0, 0.9996, {106}},
        {"no limits for type 2", 2, 50000.001, 6356752.314, 0.0, 0.9996, {}},
        {"polar above equatorial", 1, 0.0, 6400000.0, 0.0, 0.9996, {207}},
        {"origin latitude", 1, 0.0, 6356752.314, 95.0, 0.9996, {21}},
        {"scale and translation", 13, -60000.0, 6356752.314, 0.0, 0.0, {22, 106}},
    };
    for (const Row& row : rows) {
        CGeoCoordSys system;
        MakeSystem(system, L"CHECKED");
        system.SetProjectionParameters(3, IntArray({20, 21, 22, 29, 30}),
                                       DoubleArray({-117.0, row.originLatitude, row.scale, 5e5, 0.0}));
        // The row for type 2 is entered as type 1, which takes a translation, and given its type
        // in the record afterwards. The large value is thus really there when the check passes
        // over it.
        system.SetDatumParameters(row.datumType == 2 ? 1 : row.datumType, IntArray({106}),
                                  DoubleArray({row.deltaX}));
        if (row.datumType == 2)
            geoframe::SetShort(const_cast<unsigned char*>(system.GetDatumRecord()), geoframe::DT_TYPE, 2);
        // The equatorial radius stays at the 6378137 from MakeSystem, which is what puts a polar
        // radius of 6400000 above it.
        system.SetEllipsoidParameters(IntArray({205}), DoubleArray({row.polar}));
        CArray<int, int> ids;
        CStringArray messages;
        EXPECT_EQ(system.CheckDefinition(ids, messages), row.ids.empty() ? 1 : 0) << row.what;
        // The two lists run in parallel, and the loop below reads both with one index.
        ASSERT_EQ(ids.GetSize(), messages.GetSize()) << row.what;
        std::vector<int> got;
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
            got.push_back(ids.GetAt(i));
            EXPECT_FALSE(messages.GetAt(i).IsEmpty()) << row.what;
            EXPECT_EQ(messages.GetAt(i).Find(L"Definition check"), -1) << "a worded message: " << row.what;
        }
        EXPECT_EQ(got, row.ids) << row.what;
    }
    // A bad key name and a missing record.
    CGeoCoordSys system;
    // The key contains a space. CreateUserDefined takes it, and the definition check is what
    // refuses it.
    MakeSystem(system, L"BAD KEY");
    system.SetProjectionParameters(3, IntArray({22}), DoubleArray({1.0}));
    CArray<int, int> ids;
    CStringArray messages;
    EXPECT_EQ(system.CheckDefinition(ids, messages), 0);
    // Other problems may follow, so just the first is compared: the key, field 11, leads the list.
    ASSERT_GE(ids.GetSize(), 1);
    EXPECT_EQ(ids.GetAt(0), 11);
    CGeoCoordSys empty;
    // Emptied by hand, so that the size of 0 below means that nothing was added. Without records
    // the check returns 0 and names no field, so a caller must go by the result and not take an
    // empty list for success.
    ids.RemoveAll();
    EXPECT_EQ(empty.CheckDefinition(ids, messages), 0);
    EXPECT_EQ(ids.GetSize(), 0);
}

} // namespace
