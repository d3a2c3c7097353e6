// The GNSS position converter against PROJ's own tools: the chain for
// dictionary and EPSG keys with the three vertical datums (cs2cs, cct), the
// geoid models (.byn cut from egm96_15.gtx by gdal_translate, an NGS .bin
// written from the same values), geocentric conversions (CartConvert),
// convergence and scale (proj -S), and the converter's edge cases.
#include "DictionaryTestSupport.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"

#include "Encoding.h"
#include "LangbaseTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

const char kEgm96[] = "/usr/share/proj/egm96_15.gtx";

bool HaveTool(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name, ok);
    return ok;
}

// Three numbers from a tool's output line.
bool ParseThree(const std::string& text, double v[3])
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> v[0] >> v[1] >> v[2]);
}

std::string Num(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10f", v);
    return buffer;
}

// One line through a PROJ tool: "echo a b c | tool args".
bool RunTool(const std::string& tool, double a, double b, double c, double out[3])
{
    bool ok = false;
    const std::string text =
        vl::test::RunCommand("echo '" + Num(a) + " " + Num(b) + " " + Num(c) + "' | " + tool + " 2>/dev/null", ok);
    return ok && ParseThree(text, out);
}

class ChainTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Mapping = vl::test::InstallDictionaries();
        ASSERT_EQ(m_Position.OpenCoordSysDictionaries(0), 1);
    }

    // A ".byn" cut from egm96_15.gtx around southern California and Nevada
    // (values in millimetres), named as given in the mapping folder.
    bool MakeByn(const std::string& name)
    {
        if (!HaveTool("gdal_translate") || !std::filesystem::exists(kEgm96))
            return false;
        bool ok = false;
        vl::test::RunCommand("gdal_translate -q -of BYN -ot Int32 -scale -200 200 -200000 200000 -a_scale 0.001 "
                             "-projwin -121.125 37.125 -112.875 29.875 " +
                                 std::string(kEgm96) + " '" + m_Mapping + "/" + name + "' 2>/dev/null",
                             ok);
        return ok && std::filesystem::exists(m_Mapping + "/" + name);
    }

    CGPSPosition m_Position;
    std::string m_Mapping;
};

struct ChainCase {
    const wchar_t* key;
    const char* source;   // cs2cs source system of receiver positions
    const char* target;   // cs2cs target system
    bool geographic;      // cs2cs gives latitude, longitude
    double lat, lon, h;
};

// Types 0 and 1 in both directions, for dictionary keys and EPSG keys,
// against cs2cs within a millimetre.
TEST_F(ChainTest, GridAndHeightsMatchCs2csBothWays)
{
    if (!HaveTool("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    const ChainCase cases[] = {
        {L"UTM83-11", "EPSG:4979", "EPSG:26911", false, 33.07, -117.1, 100.0},
        {L"UTM83-11", "EPSG:4979", "EPSG:26911", false, 36.5, -114.2, -25.25},
        {L"LL84", "EPSG:4979", "EPSG:4326", true, 34.123456789, -118.5, 250.0},
        {L"CSRS.UTM-11N", "EPSG:4617", "EPSG:2955", false, 53.5, -116.8, 812.0},
        {L"EPSG:32611", "EPSG:4979", "EPSG:32611", false, 35.0, -117.5, 1000.0},
        {L"EPSG:2056", "EPSG:4979", "EPSG:2056", false, 47.0, 8.5, 500.0},
        {L"EPSG:2056", "EPSG:4979", "EPSG:2056", false, 46.2, 7.1, 2500.0},
    };
    for (const ChainCase& c : cases) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(vl::enc::ToUtf8(c.key) + " type " + std::to_string(type));
            CString message;
            ASSERT_TRUE(m_Position.SetCoordinateSystem(c.key, type, L"", &message)) << vl::enc::ToUtf8(message.GetString());
            double n = 0, e = 0, z = 0;
            ASSERT_EQ(m_Position.GeodeticToGrid(c.lat, c.lon, c.h, &n, &e, &z), 1)
                << vl::enc::ToUtf8(m_Position.GetErrorText().GetString());
            double expect[3];
            ASSERT_TRUE(RunTool(std::string("cs2cs --3d -f %.9f ") + c.source + " " + c.target, c.lat, c.lon, c.h,
                                expect));
            if (c.geographic) {
                EXPECT_NEAR(n, expect[0], 1e-8);
                EXPECT_NEAR(e, expect[1], 1e-8);
            } else {
                EXPECT_NEAR(e, expect[0], 0.001);
                EXPECT_NEAR(n, expect[1], 0.001);
            }
            EXPECT_NEAR(z, type == 1 ? expect[2] : c.h, 0.001);
            // And back: the grid point gives the receiver's position again.
            double lat = 0, lon = 0, h = 0;
            ASSERT_EQ(m_Position.GridToGeodetic(n, e, z, &lat, &lon, &h), 1);
            EXPECT_NEAR(lat, c.lat, 1e-8);
            EXPECT_NEAR(lon, c.lon, 1e-8);
            EXPECT_NEAR(h, c.h, 0.001);
        }
    }
}

// The Japan Plane Rectangular systems I to XIX on JGD2011 under their
// "JGD2K" keys, each at the middle of its area of use as PROJ's projinfo
// gives it, against cs2cs both ways.
TEST_F(ChainTest, JapanPlaneRectangularSystemsMatchCs2cs)
{
    if (!HaveTool("cs2cs") || !HaveTool("projinfo"))
        GTEST_SKIP() << "cs2cs and projinfo (proj-bin) are not installed";
    for (int zone = 1; zone <= 19; ++zone) {
        const std::string code = "EPSG:" + std::to_string(6668 + zone);
        wchar_t key[16];
        std::swprintf(key, 16, L"JGD2K-%02d", zone);
        SCOPED_TRACE(vl::enc::ToUtf8(key) + " " + code);
        bool ok = false;
        const std::string definition = vl::test::RunCommand("projinfo -o WKT2_2019 -q " + code, ok);
        ASSERT_TRUE(ok) << definition;
        double south = 0, west = 0, north = 0, east = 0;
        const std::size_t box = definition.find("BBOX[");
        ASSERT_NE(box, std::string::npos) << definition;
        ASSERT_EQ(std::sscanf(definition.c_str() + box, "BBOX[%lf,%lf,%lf,%lf]", &south, &west, &north, &east), 4);
        const double lat = (south + north) / 2, lon = (west + east) / 2;
        CString message;
        ASSERT_TRUE(m_Position.SetCoordinateSystem(key, 1, L"", &message)) << vl::enc::ToUtf8(message.GetString());
        double n = 0, e = 0, z = 0;
        ASSERT_EQ(m_Position.GeodeticToGrid(lat, lon, 35.0, &n, &e, &z), 1)
            << vl::enc::ToUtf8(m_Position.GetErrorText().GetString());
        double expect[3];
        ASSERT_TRUE(RunTool("cs2cs --3d -f %.9f EPSG:4979 " + code, lat, lon, 35.0, expect));
        // cs2cs gives the axes in the system's order: northing (X) first.
        EXPECT_NEAR(n, expect[0], 0.001);
        EXPECT_NEAR(e, expect[1], 0.001);
        double backLat = 0, backLon = 0, h = 0;
        ASSERT_EQ(m_Position.GridToGeodetic(n, e, z, &backLat, &backLon, &h), 1);
        EXPECT_NEAR(backLat, lat, 1e-9);
        EXPECT_NEAR(backLon, lon, 1e-9);
    }
}

// Swiss LV95 grid points to WGS84 against cs2cs EPSG:2056 EPSG:4326 at the
// projection origin and across the country. The datum shift to WGS84 is a
// geocentric translation, so the position depends on the height it takes:
// with ellipsoid heights of the system's datum (type 1) the elevation is
// that height, cs2cs's third input; with WGS84 heights (type 0) it is the
// datum height that cs2cs EPSG:4979 EPSG:2056 gives for the WGS84 height,
// so that the position is the receiver's own again.
TEST_F(ChainTest, SwissGridToWgs84MatchesCs2csForTheHeightOfItsDatum)
{
    if (!HaveTool("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    const struct {
        double e, n, z;
    } points[] = {{2600000.0, 1200000.0, 0.0}, {2683000.0, 1247000.0, 408.5}, {2500000.0, 1118000.0, 1500.0},
                  {2790000.0, 1170000.0, 3200.0}};
    for (int type : {1, 0}) {
        CString message;
        ASSERT_TRUE(m_Position.SetCoordinateSystem(L"EPSG:2056", type, L"", &message))
            << vl::enc::ToUtf8(message.GetString());
        for (const auto& p : points) {
            SCOPED_TRACE("type " + std::to_string(type) + " at " + Num(p.e) + " " + Num(p.n));
            double lat = 0, lon = 0, h = 0;
            ASSERT_EQ(m_Position.GridToGeodetic(p.n, p.e, p.z, &lat, &lon, &h), 1);
            double datumHeight = p.z;
            if (type == 0) {
                double grid[3];
                ASSERT_TRUE(RunTool("cs2cs --3d -f %.9f EPSG:4979 EPSG:2056", lat, lon, p.z, grid));
                EXPECT_NEAR(grid[0], p.e, 0.0001);
                EXPECT_NEAR(grid[1], p.n, 0.0001);
                datumHeight = grid[2];
                EXPECT_NEAR(h, p.z, 0.0001);
            }
            double expect[3];
            ASSERT_TRUE(RunTool("cs2cs --3d -f %.13f EPSG:2056 EPSG:4326", p.e, p.n, datumHeight, expect));
            EXPECT_NEAR(lat, expect[0], 1e-11);
            EXPECT_NEAR(lon, expect[1], 1e-11);
        }
    }
}

// Type 3 with a ".byn" cut from egm96_15.gtx: the elevation equals cs2cs to
// the EGM96 height (which reads egm96_15.gtx itself) within a millimetre,
// and the inverse gives the ellipsoid height back. An NGS ".bin" holding
// the same values gives the same elevations.
TEST_F(ChainTest, GeoidElevationsMatchCs2csWithEgm96)
{
    if (!HaveTool("cs2cs") || !MakeByn("egm96cut.byn"))
        GTEST_SKIP() << "cs2cs, gdal_translate or egm96_15.gtx (proj-data) is missing";
    // The same grid as an NGS ".bin": header of four doubles and three
    // integers, rows from the south, values in metres.
    {
        std::ifstream in(m_Mapping + "/egm96cut.byn", std::ios::binary);
        std::vector<unsigned char> byn((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        cs_GeoidHeight_* model = CSgeoidFromBytes("x.byn", byn.data(), byn.size());
        ASSERT_NE(model, nullptr);
        CSdeleteGeoidHeight(model);
        const int rows = 29, cols = 33;   // nodes 30 .. 37 N and 121 .. 113 W by 0.25 degrees
        std::string bin;
        auto put = [&bin](const void* p, size_t n) { bin.append(static_cast<const char*>(p), n); };
        const double header[4] = {30.0, -121.0 + 360.0, 0.25, 0.25};
        const int counts[3] = {rows, cols, 1};
        put(header, sizeof header);
        put(counts, sizeof counts);
        cs_GeoidHeight_* byModel = CSnewGeoidHeight((m_Mapping + "/egm96cut.byn").c_str());
        ASSERT_NE(byModel, nullptr);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                double n = 0;
                const double ll[2] = {-121.0 + 0.25 * c, 30.0 + 0.25 * r};
                ASSERT_EQ(CScalcGeoidHeight(byModel, &n, ll), 0) << r << " " << c;
                const float f = static_cast<float>(n);
                put(&f, sizeof f);
            }
        CSdeleteGeoidHeight(byModel);
        std::ofstream(m_Mapping + "/EGM96CUT.BIN", std::ios::binary) << bin;
    }
    const double points[][3] = {{33.07, -117.1, 100.0}, {36.91, -114.31, 2000.0}, {31.2, -119.9, -5.0}};
    for (const wchar_t* model : {L"egm96cut.byn", L"EGM96cut.bin"}) {
        CString message;
        ASSERT_TRUE(m_Position.SetCoordinateSystem(L"UTM83-11", 3, model, &message))
            << vl::enc::ToUtf8(message.GetString());
        for (const auto& p : points) {
            SCOPED_TRACE(vl::enc::ToUtf8(model) + " " + Num(p[0]) + " " + Num(p[1]));
            double n = 0, e = 0, z = 0;
            ASSERT_EQ(m_Position.GeodeticToGrid(p[0], p[1], p[2], &n, &e, &z), 1);
            double expect[3];
            ASSERT_TRUE(RunTool("cs2cs -f %.9f EPSG:4979 EPSG:26911+5773", p[0], p[1], p[2], expect));
            EXPECT_NEAR(e, expect[0], 0.001);
            EXPECT_NEAR(n, expect[1], 0.001);
            EXPECT_NEAR(z, expect[2], 0.001);
            double lat = 0, lon = 0, h = 0;
            ASSERT_EQ(m_Position.GridToGeodetic(n, e, z, &lat, &lon, &h), 1);
            EXPECT_NEAR(h, p[2], 0.001);
        }
    }
    EXPECT_EQ(m_Position.GetVerticalType(), 3);
}

// Geocentric conversions against GeographicLib's CartConvert.
TEST_F(ChainTest, GeocentricMatchesCartConvert)
{
    if (!HaveTool("CartConvert"))
        GTEST_SKIP() << "CartConvert (geographiclib-tools) is not installed";
    const double points[][3] = {{33.07, -117.1, 100.0}, {-41.3, 174.8, 12.5}, {89.9, 0.0, -30.0}, {0.0, 180.0, 0.0}};
    for (const auto& p : points) {
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(m_Position.GeodeticToCartesian(p[0], p[1], p[2], &x, &y, &z), 1);
        double expect[3];
        ASSERT_TRUE(RunTool("CartConvert -p 6", p[0], p[1], p[2], expect));
        EXPECT_NEAR(x, expect[0], 0.001);
        EXPECT_NEAR(y, expect[1], 0.001);
        EXPECT_NEAR(z, expect[2], 0.001);
        double lat = 0, lon = 0, h = 0;
        ASSERT_EQ(m_Position.CartesianToGeodetic(x, y, z, &lat, &lon, &h), 1);
        double back[3];
        ASSERT_TRUE(RunTool("CartConvert -r -p 12", x, y, z, back));
        EXPECT_NEAR(lat, back[0], 1e-9);
        EXPECT_NEAR(std::remainder(lon - back[1], 360.0), 0.0, 1e-9);
        EXPECT_NEAR(h, back[2], 0.001);
    }
}

// Convergence and grid scale at a grid point against PROJ's factors as the
// proj tool reports them (-V: the -S values with more digits).
TEST_F(ChainTest, ConvergenceAndScaleMatchProjFactors)
{
    if (!HaveTool("proj"))
        GTEST_SKIP() << "proj (proj-bin) is not installed";
    const double points[][2] = {{33.07, -117.1}, {36.0, -119.9}, {31.0, -114.0}};
    for (const auto& p : points) {
        ASSERT_TRUE(m_Position.SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
        double n = 0, e = 0;
        ASSERT_EQ(m_Position.GeodeticToGrid(p[0], p[1], 0.0, &n, &e, nullptr), 1);
        double convergence = 0, scale = 0;
        ASSERT_EQ(m_Position.GetConvergence(L"UTM83-11", n, e, &convergence), 1);
        ASSERT_EQ(m_Position.GetScaleFactor(L"UTM83-11", n, e, &scale), 1);
        bool ok = false;
        const std::string out = vl::test::RunCommand(
            "echo '" + Num(p[1]) + " " + Num(p[0]) + "' | proj -V +proj=utm +zone=11 +ellps=GRS80", ok);
        ASSERT_TRUE(ok);
        const auto scaleAt = out.find("Meridian scale (h) :");
        const auto convergenceAt = out.find("Convergence :");
        ASSERT_NE(scaleAt, std::string::npos) << out;
        ASSERT_NE(convergenceAt, std::string::npos) << out;
        const double k = std::stod(out.substr(scaleAt + 20));
        const double c = std::stod(out.substr(out.find('[', convergenceAt) + 1));
        EXPECT_NEAR(scale, k, 1e-8);
        EXPECT_NEAR(m_Position.GetInverseScaleFactor(p[0], p[1]), 1.0 / k, 1e-8);
        EXPECT_NEAR(convergence, c, 1e-7);
        EXPECT_NEAR(m_Position.GetProjectConvergence(p[0], p[1]), c, 1e-7);
    }
}

} // namespace
