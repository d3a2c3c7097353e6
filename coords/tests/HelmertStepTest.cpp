// The job's time-dependent Helmert step against PROJ's cct (+proj=helmert
// with the coordinate-frame convention, rates and the epoch in the fourth
// column), on its own and as the first step of the converter's chain.
#include "DictionaryTestSupport.h"
#include "GPSPosition.h"
#include "Transform.h"

#include "Encoding.h"
#include "LangbaseTestSupport.h"
#include "TestSupport.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace {

// The record in its own units (m, degrees, scale difference) and the same
// parameters as cct takes them (arc seconds, ppm).
struct HelmertParameters {
    double t[3], r[3], s, dt[3], dr[3], ds, epoch;
};
const HelmertParameters kHelmertJob = {{0.5, -0.3, 0.8}, {0.02, -0.015, 0.03}, 1.5,
                                       {0.01, 0.02, -0.01}, {0.001, 0.002, -0.001}, 0.05, 2010.0};

CTransHelmert HelmertRecord(const HelmertParameters& p)
{
    CTransHelmert h;
    h.Tx = p.t[0], h.Ty = p.t[1], h.Tz = p.t[2];
    h.Rx = p.r[0] / 3600.0, h.Ry = p.r[1] / 3600.0, h.Rz = p.r[2] / 3600.0;
    h.Scale = p.s * 1e-6;
    h.RateTx = p.dt[0], h.RateTy = p.dt[1], h.RateTz = p.dt[2];
    h.RateRx = p.dr[0] / 3600.0, h.RateRy = p.dr[1] / 3600.0, h.RateRz = p.dr[2] / 3600.0;
    h.RateScale = p.ds * 1e-6;
    h.ReferenceEpoch = p.epoch;
    return h;
}

// cct of the Helmert step between geocentric conversions on WGS84; sign -1
// negates every parameter and rate.
bool HelmertCct(const HelmertParameters& p, double sign, double epoch, double& lat, double& lon, double& h)
{
    char definition[700];
    std::snprintf(definition, sizeof definition,
                  "+proj=pipeline +step +proj=cart +ellps=WGS84 +step +proj=helmert +x=%.12g +y=%.12g +z=%.12g "
                  "+rx=%.12g +ry=%.12g +rz=%.12g +s=%.12g +dx=%.12g +dy=%.12g +dz=%.12g +drx=%.12g +dry=%.12g "
                  "+drz=%.12g +ds=%.12g +t_epoch=%.12g +convention=coordinate_frame +step +inv +proj=cart "
                  "+ellps=WGS84",
                  sign * p.t[0], sign * p.t[1], sign * p.t[2], sign * p.r[0], sign * p.r[1], sign * p.r[2],
                  sign * p.s, sign * p.dt[0], sign * p.dt[1], sign * p.dt[2], sign * p.dr[0], sign * p.dr[1],
                  sign * p.dr[2], sign * p.ds, p.epoch);
    char input[160];
    std::snprintf(input, sizeof input, "%.12f %.12f %.6f %.12f", lon, lat, h, epoch);
    bool ok = false;
    const std::string out =
        vl::test::RunCommand(std::string("echo '") + input + "' | cct -d 12 " + definition + " 2>/dev/null", ok);
    std::istringstream in(out);
    in.imbue(std::locale::classic());
    return ok && static_cast<bool>(in >> lon >> lat >> h);
}

bool HelmertCs2csUtm11(double lat, double lon, double h, double& east, double& north)
{
    char input[120];
    std::snprintf(input, sizeof input, "%.12f %.12f %.6f", lat, lon, h);
    bool ok = false;
    const std::string out = vl::test::RunCommand(
        std::string("echo '") + input + "' | cs2cs -f %.6f EPSG:4979 EPSG:26911 2>/dev/null", ok);
    std::istringstream in(out);
    in.imbue(std::locale::classic());
    return ok && static_cast<bool>(in >> east >> north);
}

bool HelmertHaveCct()
{
    bool ok = false;
    vl::test::RunCommand("command -v cct && command -v cs2cs", ok);
    return ok;
}

// An application whose localisation the converter's chain reaches.
class HelmertApp : public CVLBaseApp {
public:
    CTransform* GetTransform() override { return &m_Transform; }
    CTransform m_Transform;
};

class HelmertStepTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!HelmertHaveCct())
            GTEST_SKIP() << "cct and cs2cs (proj-bin) are not installed";
        vl::test::InstallDictionaries();
        ASSERT_EQ(m_Position.OpenCoordSysDictionaries(0), 1);
    }
    // 1 March 2024 on the controller's clock (no receiver): day 61.
    static SYSTEMTIME Day61()
    {
        SYSTEMTIME t{};
        t.wYear = 2024, t.wMonth = 3, t.wDay = 1, t.wHour = 12;
        return t;
    }
    CGPSPosition m_Position;
};

// Forward and reverse on their own, at a given epoch and at the clock's.
TEST_F(HelmertStepTest, ForwardAndReverseEqualCct)
{
    const CTransHelmert record = HelmertRecord(kHelmertJob);
    const struct {
        double lat, lon, h;
    } points[] = {{33.07, -117.1, 100.0}, {-41.3, 174.8, 2500.0}, {64.1, -21.9, -20.0}};
    for (const auto& p : points) {
        for (int direction : {0, 1}) {
            SCOPED_TRACE(std::to_string(p.lat) + " direction " + std::to_string(direction));
            double lat = p.lat, lon = p.lon, h = p.h;
            ASSERT_EQ(record.ApplyAt(2024.5, lat, lon, h, direction, m_Position), 0);
            double elat = p.lat, elon = p.lon, eh = p.h;
            ASSERT_TRUE(HelmertCct(kHelmertJob, direction == 1 ? -1.0 : 1.0, 2024.5, elat, elon, eh));
            EXPECT_NEAR(lat, elat, 1e-9);   // about 0.1 mm
            EXPECT_NEAR(lon, elon, 1e-9);
            EXPECT_NEAR(h, eh, 0.001);
        }
    }
    // The epoch of the controller's clock when no receiver gives one:
    // year + day of year / 365.
    vl::time::ScopedClockForTests clock(Day61());
    EXPECT_DOUBLE_EQ(CTransHelmert::CurrentEpoch(), 2024.0 + 61.0 / 365.0);
    double lat = 33.07, lon = -117.1, h = 100.0;
    ASSERT_EQ(record.Apply(lat, lon, h, 0, m_Position), 0);
    double elat = 33.07, elon = -117.1, eh = 100.0;
    ASSERT_TRUE(HelmertCct(kHelmertJob, 1.0, 2024.0 + 61.0 / 365.0, elat, elon, eh));
    EXPECT_NEAR(lat, elat, 1e-9);
    EXPECT_NEAR(h, eh, 0.001);
}

// The reverse step negates every value: it is not the exact inverse (with
// 100 m, 10" and 50 ppm the round trip misses by centimetres), and a record
// of zeros changes a position only by the geocentric round trip.
TEST_F(HelmertStepTest, ReverseIsNotTheInverse)
{
    CTransHelmert big;
    big.Tx = 100.0;
    big.Rz = 10.0 / 3600.0;
    big.Scale = 50e-6;
    const double lat0 = 47.0, lon0 = 8.0, h0 = 500.0;
    double lat = lat0, lon = lon0, h = h0;
    ASSERT_EQ(big.ApplyAt(2024.5, lat, lon, h, 0, m_Position), 0);
    ASSERT_EQ(big.ApplyAt(2024.5, lat, lon, h, 1, m_Position), 0);
    double x0 = 0, y0 = 0, z0 = 0, x = 0, y = 0, z = 0;
    ASSERT_EQ(m_Position.GeodeticToCartesian(lat0, lon0, h0, &x0, &y0, &z0), 1);
    ASSERT_EQ(m_Position.GeodeticToCartesian(lat, lon, h, &x, &y, &z), 1);
    const double miss = std::sqrt((x - x0) * (x - x0) + (y - y0) * (y - y0) + (z - z0) * (z - z0));
    EXPECT_GT(miss, 0.005);
    EXPECT_LT(miss, 0.1);

    const CTransHelmert zeros;
    lat = lat0, lon = lon0, h = h0;
    ASSERT_EQ(zeros.ApplyAt(2024.5, lat, lon, h, 0, m_Position), 0);
    EXPECT_NEAR(lat, lat0, 1e-11);
    EXPECT_NEAR(lon, lon0, 1e-11);
    EXPECT_NEAR(h, h0, 1e-6);
}

// In the chain: with the Helmert method the grid is cs2cs of the position
// the Helmert step gives; without it, of the received position. Back, the
// reverse step gives the received position again (within a millimetre for
// parameters this small).
TEST_F(HelmertStepTest, TheChainBeginsWithTheHelmertStep)
{
    vl::time::ScopedClockForTests clock(Day61());
    const double epoch = 2024.0 + 61.0 / 365.0;
    HelmertApp app;
    app.m_Transform.SetHelmert(HelmertRecord(kHelmertJob));
    CString message;
    ASSERT_TRUE(m_Position.SetCoordinateSystem(L"UTM83-11", 0, L"", &message)) << vl::enc::ToUtf8(message.GetString());
    const double lat0 = 34.5, lon0 = -116.25, h0 = 640.0;
    for (int method : {CTransform::METHOD_NONE, CTransform::METHOD_SIMILARITY, CTransform::METHOD_HELMERT}) {
        SCOPED_TRACE("method " + std::to_string(method));
        app.m_Transform.SetMethod(method);
        double lat = lat0, lon = lon0, h = h0;
        if (method == CTransform::METHOD_HELMERT)
            ASSERT_TRUE(HelmertCct(kHelmertJob, 1.0, epoch, lat, lon, h));
        double east = 0, north = 0;
        ASSERT_TRUE(HelmertCs2csUtm11(lat, lon, h, east, north));
        double n = 0, e = 0, z = 0;
        ASSERT_EQ(m_Position.GeodeticToGrid(lat0, lon0, h0, &n, &e, &z), 1)
            << vl::enc::ToUtf8(m_Position.GetErrorText().GetString());
        EXPECT_NEAR(e, east, 0.001);
        EXPECT_NEAR(n, north, 0.001);
        EXPECT_NEAR(z, h, 0.001);   // type 0: the WGS84 height after the step
        double blat = 0, blon = 0, bh = 0;
        ASSERT_EQ(m_Position.GridToGeodetic(n, e, z, &blat, &blon, &bh), 1);
        EXPECT_NEAR(blat, lat0, 1e-8);
        EXPECT_NEAR(blon, lon0, 1e-8);
        EXPECT_NEAR(bh, h0, 0.001);
    }
}

} // namespace
