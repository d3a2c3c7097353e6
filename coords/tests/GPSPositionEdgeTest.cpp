// The converter's edge cases: stored vertical-datum texts, geoid names from
// outside, the range check, user-defined systems, null outputs, the
// re-entrant mutex with a system swapped while another thread converts, the
// set-up's result after the selection dialog, and the dictionaries' version.
#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"

#include "Encoding.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

CString EdgeText(UINT id, const wchar_t* argument)
{
    CString text;
    text.Format(CString(CLoadStr(id)), argument);
    return text;
}

// A small valid ".byn": 3 x 3 nodes over 1 degree, metres times 1000.
std::string SmallByn(int undulationMm)
{
    std::string b(80, '\0');
    auto i32 = [&b](int at, int v) { std::memcpy(&b[at], &v, 4); };
    auto i16 = [&b](int at, short v) { std::memcpy(&b[at], &v, 2); };
    i32(0, 33 * 3600);
    i32(4, 34 * 3600);
    i32(8, -118 * 3600);
    i32(12, -117 * 3600);
    i16(16, 1800);
    i16(18, 1800);
    const double factor = 1000.0;
    std::memcpy(&b[24], &factor, 8);
    i16(32, 4);
    i16(44, 1);   // data little-endian
    for (int k = 0; k < 9; ++k)
        b.append(reinterpret_cast<const char*>(&undulationMm), 4);
    return b;
}

class EdgeTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Mapping = vl::test::InstallDictionaries();
        ASSERT_EQ(m_Position.OpenCoordSysDictionaries(0), 1);
    }
    void WriteMapping(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_Mapping + "/" + name, std::ios::binary) << bytes;
    }
    CGPSPosition m_Position;
    std::string m_Mapping;
};

// Stored vertical-datum texts as settings, raw replay and older versions
// wrote them ("%d: " with a blank included).
TEST_F(EdgeTest, StoredVerticalDatumTexts)
{
    const struct {
        const wchar_t* text;
        int type;
        const wchar_t* name;
    } rows[] = {
        {L"3:x.byn", 3, L"x.byn"},   {L"3: x.byn", 3, L"x.byn"},    {L"7:x", 0, L""},
        {L"x.byn", 3, L"x.byn"},     {L"1:Ellipsoid (NAD83)", 1, L""}, {L"0:Ellipsoid (WGS84)", 0, L""},
        {L"G2012.BIN", 3, L"G2012.BIN"}, {L"", 0, L""},
    };
    for (const auto& row : rows) {
        int type = -1;
        CString name = L"?";
        CGPSPosition::ParseVerticalDatum(row.text, &type, &name);
        EXPECT_EQ(type, row.type) << vl::enc::ToUtf8(row.text);
        EXPECT_EQ(name, CString(row.name)) << vl::enc::ToUtf8(row.text);
    }
    CString text;
    CGPSPosition::DescribeVerticalDatum(3, L"x.byn", L"UTM83-11", 1, &text);
    EXPECT_EQ(text, L"3:x.byn");
    // Type 1 applies only to a system whose datum shift has rotations.
    EXPECT_FALSE(CGPSPosition::DescribeVerticalDatum(1, L"", L"UTM83-11", 0, &text));
    EXPECT_TRUE(CGPSPosition::DescribeVerticalDatum(1, L"", L"EPSG:28992", 0, &text));
    EXPECT_NE(text.Find(L"Amersfoort"), -1) << vl::enc::ToUtf8(text.GetString());
    // Ellipsoidal heights name the system's ellipsoid, WGS84 without one.
    const struct {
        int type;
        const wchar_t* key;
        const wchar_t* text;
    } ellipsoidal[] = {{0, L"UTM83-11", L"Ellipsoid (GRS 1980)"}, {1, L"UTM83-11", L"Ellipsoid (GRS 1980)"},
                       {0, L"EPSG:32632", L"Ellipsoid (WGS84)"},  {0, L"", L"Ellipsoid (WGS84)"},
                       {0, L"NOSUCHKEY", L"Ellipsoid (WGS84)"}};
    for (const auto& row : ellipsoidal) {
        CGPSPosition::DescribeVerticalDatum(row.type, L"", row.key, 0, &text);
        EXPECT_EQ(text, CString(row.text)) << vl::enc::ToUtf8(row.key);
    }
}

// Geoid names: only a bare name of a file listed in the mapping folder,
// found without regard to case; a folder or no file gives 21199, a file that
// is no model or a name too long for a path gives 21198. A failed model
// leaves the previous vertical type with no model.
TEST_F(EdgeTest, GeoidNamesFromOutside)
{
    WriteMapping("Good.BYN", SmallByn(-30000));
    WriteMapping("junk.byn", "not a geoid model");
    std::filesystem::create_directories(m_Mapping + "/folder.byn");
    std::filesystem::create_directories(vl::test::DeviceRoot() + "/outside");
    std::ofstream(vl::test::DeviceRoot() + "/outside/escape.byn", std::ios::binary) << SmallByn(1000);
    const std::wstring longName = std::wstring(270, L'g') + L".byn";
    const struct {
        std::wstring name;
        bool ok;
        UINT text;
    } rows[] = {
        {L"good.byn", true, 0},
        {L"missing.byn", false, CGPSPosition::IDS_GEOID_MISSING},
        {L"folder.byn", false, CGPSPosition::IDS_GEOID_MISSING},
        {L"junk.byn", false, CGPSPosition::IDS_GEOID_UNUSABLE},
        {L"..\\outside\\escape.byn", false, CGPSPosition::IDS_GEOID_MISSING},
        {L"../outside/escape.byn", false, CGPSPosition::IDS_GEOID_MISSING},
        {longName, false, CGPSPosition::IDS_GEOID_UNUSABLE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(vl::enc::ToUtf8(row.name).substr(0, 40));
        ASSERT_TRUE(m_Position.SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
        CString message;
        EXPECT_EQ(m_Position.SetCoordinateSystem(L"UTM83-11", 3, row.name.c_str(), &message), row.ok);
        if (row.ok) {
            EXPECT_TRUE(message.IsEmpty());
            double z = 0;
            ASSERT_EQ(m_Position.GeodeticToGrid(33.5, -117.5, 100.0, nullptr, nullptr, &z), 1);
            EXPECT_NEAR(z, 130.0, 1e-9);
        } else {
            EXPECT_EQ(message, EdgeText(row.text, row.name.c_str()));
            EXPECT_EQ(m_Position.GetVerticalType(), 0);
        }
    }
}

// Results and outputs: outside the system's range gives 2 with the grid
// written; a user-defined system is never range-checked; null outputs are
// allowed; GridToGeodetic with a null output converts but writes nothing.
TEST_F(EdgeTest, RangeUserSystemsAndNullOutputs)
{
    ASSERT_TRUE(m_Position.SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
    double n = 0, e = 0, z = 0;
    EXPECT_EQ(m_Position.GeodeticToGrid(33.0, -117.0, 10.0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(m_Position.GeodeticToGrid(-10.0, -117.0, 10.0, &n, &e, &z), 2);   // south of NAD83's area
    EXPECT_NEAR(e, 500000.0, 0.001);
    double lat = 1, lon = 2, h = 3;
    EXPECT_EQ(m_Position.GridToGeodetic(3651286.944, 500000.0, 10.0, &lat, nullptr, &h), 1);
    EXPECT_EQ(lat, 1.0);
    EXPECT_EQ(h, 3.0);

    // A user-defined Transverse Mercator on WGS84 with a 3-parameter shift.
    CGeoCoordSys user;
    ASSERT_TRUE(user.CreateUserDefined(L"SITE", L"Site grid"));
    unsigned char* sys = user.SystemRecord();
    geoframe::SetText(sys, geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
    geoframe::SetDouble(sys, geoframe::CS_PARAMETER1, -117.0);
    geoframe::SetDouble(sys, geoframe::CS_FALSE_EASTING, 500000.0);
    geoframe::SetDouble(sys, geoframe::CS_SCALE_REDUCTION, 0.9996);
    auto* datum = const_cast<unsigned char*>(user.GetDatumRecord());
    auto* ellipsoid = const_cast<unsigned char*>(user.GetEllipsoidRecord());
    geoframe::SetShort(datum, geoframe::DT_TYPE, 0);
    geoframe::SetDouble(ellipsoid, geoframe::EL_EQUATORIAL, 6378137.0);
    geoframe::SetDouble(ellipsoid, geoframe::EL_POLAR, 6356752.314245179);
    CString message;
    ASSERT_TRUE(user.WriteDefinitions(&message)) << vl::enc::ToUtf8(message.GetString());
    ASSERT_TRUE(m_Position.SetCoordinateSystem(L"SITE:", 0, L"", &message)) << vl::enc::ToUtf8(message.GetString());
    EXPECT_EQ(m_Position.GeodeticToGrid(-10.0, -117.0, 10.0, &n, &e, &z), 1);
    EXPECT_NEAR(e, 500000.0, 0.001);
    ASSERT_EQ(m_Position.GeodeticToGrid(33.0, -117.0, 10.0, &n, &e, &z), 1);
    EXPECT_NEAR(n, 3651286.944, 0.01);   // as UTM zone 11 on WGS84
}

// Receiver positions of a "CANADA_GNSS" system are NAD83(CSRS); the others WGS84.
TEST_F(EdgeTest, SourceSystemFollowsTheGroup)
{
    EXPECT_EQ(CGPSPosition::GetGeographicSystem(L"CSRS.UTM-11N"), L"LLCSRS");
    EXPECT_EQ(CGPSPosition::GetGeographicSystem(L"UTM83-11"), L"LL84");
    EXPECT_EQ(CGPSPosition::GetGeographicSystem(L"NOPE"), L"LL84");
    CString message;
    EXPECT_FALSE(m_Position.SetCoordinateSystem(L"NOPE", 0, L"", &message));
    EXPECT_EQ(message, EdgeText(CGPSPosition::IDS_SYSTEM_UNKNOWN, L"NOPE"));
    EXPECT_FALSE(m_Position.SetCoordinateSystem(L"", 0, L"", &message));
    EXPECT_TRUE(message.IsEmpty());
}

// A type-1 round trip keeps the height: the inverse takes the height the
// library converts back, not the elevation.
TEST_F(EdgeTest, TypeOneRoundTripKeepsTheHeight)
{
    ASSERT_TRUE(m_Position.SetCoordinateSystem(L"EPSG:2056", 1, L"", nullptr));
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(m_Position.GeodeticToGrid(47.0, 8.5, 500.0, &n, &e, &z), 1);
    EXPECT_GT(std::fabs(z - 500.0), 1.0);   // CH1903+'s datum shift moves the height
    double lat = 0, lon = 0, h = 0;
    ASSERT_EQ(m_Position.GridToGeodetic(n, e, z, &lat, &lon, &h), 1);
    EXPECT_NEAR(h, 500.0, 0.001);
}

// A run of grid points converts each as GridToGeodetic does (within 1e-9
// degrees and 1e-6 m, the same result code): on a system without a datum
// shift (the second pass left out), on one whose shift takes the height
// (both passes), with a geoid, and outside a system's range; a run made
// without a system refuses.
TEST_F(EdgeTest, AGeodeticRunGivesGridToGeodeticsResults)
{
    WriteMapping("run.byn", SmallByn(-30000));
    const struct {
        const wchar_t* key;
        int vertical;
        const wchar_t* geoid;
        double lat, lon, height;
    } systems[] = {{L"EPSG:32632", 0, L"", 46.5, 9.1, 800.0},
                   {L"EPSG:2056", 0, L"", 47.0, 8.5, 500.0},
                   {L"EPSG:2056", 1, L"", 47.2, 8.9, 700.0},
                   {L"UTM83-11", 3, L"run.byn", 33.5, -117.5, 120.0}};
    for (const auto& system : systems) {
        SCOPED_TRACE(vl::enc::ToUtf8(system.key) + " vertical " + std::to_string(system.vertical));
        ASSERT_TRUE(m_Position.SetCoordinateSystem(system.key, system.vertical, system.geoid, nullptr));
        double n0 = 0, e0 = 0, z0 = 0;
        ASSERT_EQ(m_Position.GeodeticToGrid(system.lat, system.lon, system.height, &n0, &e0, &z0), 1);
        CGPSPosition::GeodeticRun run(m_Position);
        // Grid points around the first, and one far outside the system.
        for (const double offset : {0.0, 1234.5, -5678.25, 2.0e6}) {
            double lat = 0, lon = 0, h = 0, rlat = 1, rlon = 1, rh = 1;
            const int one = m_Position.GridToGeodetic(n0 + offset, e0 - offset / 2, z0, &lat, &lon, &h);
            const int many = run.GridToGeodetic(n0 + offset, e0 - offset / 2, z0, &rlat, &rlon, &rh);
            EXPECT_EQ(many, one) << offset;
            if (one == CGPSPosition::FAILED)
                continue;
            EXPECT_NEAR(rlat, lat, 1e-9) << offset;
            EXPECT_NEAR(rlon, lon, 1e-9) << offset;
            EXPECT_NEAR(rh, h, 1e-6) << offset;
        }
    }
    CGPSPosition none;
    CGPSPosition::GeodeticRun empty(none);
    double lat = 0, lon = 0, h = 0;
    EXPECT_EQ(empty.GridToGeodetic(5000000.0, 500000.0, 0.0, &lat, &lon, &h), CGPSPosition::FAILED);
}

// A system and geoid set on one thread while another converts without a
// pause: each conversion sees one whole system (either one), never a mix
// or freed records. The mutex is re-entrant for its holder.
TEST_F(EdgeTest, SystemSwappedWhileConverting)
{
    WriteMapping("a.byn", SmallByn(-30000));
    ASSERT_TRUE(m_Position.SetCoordinateSystem(L"UTM83-11", 3, L"a.byn", nullptr));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, done{0};
    std::thread converter([&] {
        while (!stop.load()) {
            double n = 0, e = 0, z = 0;
            const int rc = m_Position.GeodeticToGrid(33.5, -117.5, 100.0, &n, &e, &z);
            const bool utm = std::fabs(e - 453557.08) < 0.01 && std::fabs(z - 130.0) < 1e-6;
            const bool ll = std::fabs(e + 117.5) < 1e-9 && std::fabs(z - 100.0) < 1e-6;
            if (rc == 4 || !(utm || ll))
                ++bad;
            ++done;
        }
    });
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(m_Position.SetCoordinateSystem(i % 2 ? L"LL84" : L"UTM83-11", i % 2 ? 0 : 3, L"a.byn", nullptr));
        CGeoCoordSys::FlushSystemCache();
    }
    while (done.load() < 100)
        std::this_thread::yield();
    stop = true;
    converter.join();
    EXPECT_EQ(bad.load(), 0);
    m_Position.RunExclusive([&] {
        double x = 0;
        EXPECT_EQ(m_Position.GeodeticToCartesian(0.0, 0.0, 0.0, &x, nullptr, nullptr), 1);
        EXPECT_NEAR(x, 6378137.0, 1e-6);
    });
}

class EdgeServices : public CCoordsServices {
public:
    CString key;
    CString GetProjectCoordSys() override { return key; }
};

// SetupCoordinateSystem answers 1 only when a system is set up: not after the
// selection dialog was cancelled, and not for a project without a system.
TEST_F(EdgeTest, SetupAnswersWhetherASystemIsSetUp)
{
    EdgeServices services;
    ScopedServices<CCoordsServices> scoped(&services);
    services.key = L"UTM83-11";
    EXPECT_EQ(m_Position.SetupCoordinateSystem(1, 0), 1);
    services.key = L"NOPE";
    EXPECT_EQ(m_Position.SetupCoordinateSystem(1, 0), 0);   // the dialog ends with Cancel
    services.key = L"";
    EXPECT_EQ(m_Position.SetupCoordinateSystem(1, 1), 0);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().title, L"Localization");
    EXPECT_NE(CPrompt::Shown().back().message.Find(CString(CLoadStr(CGPSPosition::IDS_NO_PROJECT_SYSTEM))), -1);
}

// Dictionaries of another version are refused with the version message.
TEST_F(EdgeTest, DictionariesOfAnotherVersion)
{
    std::fstream file(m_Mapping + "/Map3_Datums", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(8);
    file.put(2);
    file.close();
    EXPECT_EQ(m_Position.OpenCoordSysDictionaries(62931), 0);
    EXPECT_EQ(CS_errnum(), 106);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, L"Invalid version of coordinate system files.");
    std::filesystem::remove_all(m_Mapping);
    EXPECT_EQ(m_Position.OpenCoordSysDictionaries(62931), 0);
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"Map3_Ellipsoids"), -1);
}

} // namespace
