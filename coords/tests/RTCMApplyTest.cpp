// Applying held RTCM transformation messages: the datum step against PROJ's
// helmert and molobadekas, the projections against tmerc, lcc and omerc on
// the broadcast ellipsoid (cct from proj-bin), the residual steps and the
// choices between messages, and the whole path as the conversion asks it.
#include "RTCMTransformaitonMessages.h"
#include "RtcmEncoder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using rtcmenc::Raw;

constexpr double kMetreInDegrees = 1.0 / 111000.0;
constexpr double kMillimetre = 0.001;

std::string ApplyNum(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// cct on one point (longitude latitude height, or east north); false when
// it did not answer.
bool ApplyCct(const std::string& definition, double x, double y, double z, double& ox, double& oy, double& oz)
{
    const std::string command = "echo '" + ApplyNum(x) + " " + ApplyNum(y) + " " + ApplyNum(z) + "' | cct -d 10 " + definition;
    bool ok = false;
    const std::string out = vl::test::RunCommand(command, ok);
    return ok && std::sscanf(out.c_str(), "%lf %lf %lf", &ox, &oy, &oz) == 3;
}

bool ApplyHasCct()
{
    bool ok = false;
    vl::test::RunCommand("cct --version >/dev/null 2>&1", ok);
    return ok;
}

void ApplyFeed(CRTCMTransformaitonMessages& messages, const Bytes& frame)
{
    messages.AddData(frame.data(), static_cast<int>(frame.size()));
}

rtcmenc::Datum ApplyWgsToBessel(int indicator)
{
    rtcmenc::Datum d;
    d.Target = "LOCAL";
    d.SystemId = 1;
    d.Indicator = static_cast<std::uint64_t>(indicator);
    d.Height = 1;
    d.dX = Raw(-674.374, 0.001);
    d.dY = Raw(-15.056, 0.001);
    d.dZ = Raw(-405.346, 0.001);
    d.R1 = Raw(0.52, 0.00002);
    d.R2 = Raw(-0.81, 0.00002);
    d.R3 = Raw(1.23, 0.00002);
    d.dS = Raw(2.5, 0.00001);
    d.XP = Raw(4300000.0, 0.001);
    d.YP = Raw(650000.0, 0.001);
    d.ZP = Raw(4680000.0, 0.001);
    d.SourceA = static_cast<std::uint64_t>(Raw(6378137.0, 0.001, 6370000.0));
    d.SourceB = static_cast<std::uint64_t>(Raw(6356752.314, 0.001, 6350000.0));
    d.TargetA = static_cast<std::uint64_t>(Raw(6377397.155, 0.001, 6370000.0));
    d.TargetB = static_cast<std::uint64_t>(Raw(6356078.963, 0.001, 6350000.0));
    return d;
}

std::string ApplyCartStep(double a, double b)
{
    return "+proj=cart +a=" + ApplyNum(a) + " +b=" + ApplyNum(b);
}

TEST(RTCMApply, DatumStepEqualsProjHelmertAndMolodenskyBadekas)
{
    ASSERT_TRUE(ApplyHasCct()) << "proj-bin (cct) is missing";
    struct Case {
        int indicator;
        const char* operation;
        const char* convention;
        const char* other;   // the convention the result must not match
    };
    const Case cases[] = {
        {0, "helmert", "position_vector", "coordinate_frame"},
        {1, "helmert", "coordinate_frame", "position_vector"},
        {2, "molobadekas", "coordinate_frame", "position_vector"},
        {3, "molobadekas", "coordinate_frame", "position_vector"},
    };
    const double points[][3] = {{47.376887, 8.541694, 512.3}, {-33.9, 151.2, 40.0}, {64.1, -21.9, -12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indicator);
        CRTCMTransformaitonMessages messages;
        ApplyFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(ApplyWgsToBessel(c.indicator), c.indicator >= 2)));
        const auto held = messages.Snapshot();
        const CRTCM1021* m = c.indicator >= 2 ? held->M1022.get() : held->M1021.get();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->m_Valid, 1);
        const RtcmDatumFields& f = m->m_Fields;
        auto pipeline = [&](const char* convention) {
            std::string step = std::string("+proj=") + c.operation + " +x=" + ApplyNum(f.dX) + " +y=" + ApplyNum(f.dY) +
                               " +z=" + ApplyNum(f.dZ) + " +rx=" + ApplyNum(f.R1) + " +ry=" + ApplyNum(f.R2) + " +rz=" + ApplyNum(f.R3) +
                               " +s=" + ApplyNum(f.dS) + " +convention=" + convention;
            if (c.indicator >= 2)
                step += " +px=" + ApplyNum(f.XP) + " +py=" + ApplyNum(f.YP) + " +pz=" + ApplyNum(f.ZP);
            return "+proj=pipeline +step " + ApplyCartStep(f.SourceA, f.SourceB) + " +step " + step + " +step +inv " +
                   ApplyCartStep(f.TargetA, f.TargetB);
        };
        for (const auto& p : points) {
            double lat = p[0], lon = p[1], h = p[2];
            ASSERT_EQ(messages.ApplyDatum(lat, lon, h), 1);
            double plon = 0, plat = 0, ph = 0, olon = 0, olat = 0, oh = 0;
            ASSERT_TRUE(ApplyCct(pipeline(c.convention), p[1], p[0], p[2], plon, plat, ph));
            EXPECT_NEAR(lat, plat, kMillimetre * kMetreInDegrees);
            EXPECT_NEAR(lon, plon, kMillimetre * kMetreInDegrees / std::cos(p[0] * M_PI / 180));
            EXPECT_NEAR(h, ph, kMillimetre);
            ASSERT_TRUE(ApplyCct(pipeline(c.other), p[1], p[0], p[2], olon, olat, oh));
            EXPECT_GT(std::hypot(olat - lat, olon - lon) / kMetreInDegrees, 0.01) << "the rotations' sense";
        }
    }
}

TEST(RTCMApply, HeightIndicatorChoosesTheHeight)
{
    for (bool is1022 : {false, true})
        for (int indicator : {0, 1, 2}) {
            SCOPED_TRACE(indicator);
            rtcmenc::Datum d = ApplyWgsToBessel(is1022 ? 2 : 1);
            d.Height = static_cast<std::uint64_t>(indicator);
            CRTCMTransformaitonMessages messages;
            ApplyFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(d, is1022)));
            double lat = 47.0, lon = 8.0, h = 500.0;
            ASSERT_EQ(messages.ApplyDatum(lat, lon, h), 1);
            if (indicator == 1)
                EXPECT_GT(std::fabs(h - 500.0), 1.0);   // the transformed ellipsoidal height
            else
                EXPECT_EQ(h, 500.0);
        }
}

TEST(RTCMApply, TheDatumStepChoosesTheMessage)
{
    double lat = 47.0, lon = 8.0, h = 500.0;
    CRTCMTransformaitonMessages messages;
    EXPECT_EQ(messages.ApplyDatum(lat, lon, h), 0);   // none held
    EXPECT_EQ(lat, 47.0);

    // Only a 1022: it serves.
    ApplyFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(ApplyWgsToBessel(2), true)));
    double lat22 = 47.0, lon22 = 8.0, h22 = 500.0;
    ASSERT_EQ(messages.ApplyDatum(lat22, lon22, h22), 1);
    EXPECT_NE(lat22, 47.0);

    // 1021 and 1022: the 1021 (here without shift) serves.
    rtcmenc::Datum identity = ApplyWgsToBessel(1);
    identity.dX = identity.dY = identity.dZ = identity.R1 = identity.R2 = identity.R3 = identity.dS = 0;
    identity.TargetA = identity.SourceA;
    identity.TargetB = identity.SourceB;
    ApplyFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(identity, false)));
    ASSERT_EQ(messages.ApplyDatum(lat, lon, h), 1);
    EXPECT_NEAR(lat, 47.0, 1e-12);
    EXPECT_NEAR(lon, 8.0, 1e-12);
}

// The projection messages against PROJ with the datum message's target ellipsoid.
TEST(RTCMApply, ProjectionsEqualProjOnTheBroadcastEllipsoid)
{
    ASSERT_TRUE(ApplyHasCct()) << "proj-bin (cct) is missing";
    rtcmenc::Projection tm;
    tm.Type = 1;
    tm.Latitude = Raw(0.0, 1.1e-8);
    tm.Longitude = Raw(9.0, 1.1e-8);
    tm.Scale = static_cast<std::uint64_t>(Raw(999600.0, 0.00001, 993000.0));
    tm.Easting = static_cast<std::uint64_t>(Raw(500000.0, 0.001));
    tm.Northing = Raw(-100.0, 0.001);
    rtcmenc::Projection lcc2;
    lcc2.Type = 4;
    lcc2.Latitude = Raw(46.5, 1.1e-8);
    lcc2.Longitude = Raw(3.0, 1.1e-8);
    lcc2.Parallel1 = Raw(49.0, 1.1e-8);
    lcc2.Parallel2 = Raw(44.0, 1.1e-8);
    lcc2.Easting = static_cast<std::uint64_t>(Raw(700000.0, 0.001));
    lcc2.Northing = Raw(6600000.0, 0.001);
    rtcmenc::Projection lcc1 = lcc2;
    lcc1.Type = 3;
    rtcmenc::Projection om;
    om.Type = 7;
    om.Latitude = Raw(46.9524055555556, 1.1e-8);
    om.Longitude = Raw(7.43958333333333, 1.1e-8);
    om.Azimuth = static_cast<std::uint64_t>(Raw(90.0, 1.1e-8));
    om.Scale = static_cast<std::uint64_t>(Raw(999600.0, 0.00001, 993000.0));   // 0.9996
    om.Easting = static_cast<std::uint64_t>(Raw(2600000.0, 0.001));
    om.Northing = Raw(1200000.0, 0.001);
    struct Case {
        const char* name;
        Bytes frame;
        const char* projection;
    };
    const Case cases[] = {
        {"1025 transverse Mercator", rtcmenc::Frame(rtcmenc::ProjectionBody(tm, 1025)), "tmerc"},
        {"1026 two parallels", rtcmenc::Frame(rtcmenc::ProjectionBody(lcc2, 1026)), "lcc2"},
        {"1026 one parallel", rtcmenc::Frame(rtcmenc::ProjectionBody(lcc1, 1026)), "lcc1"},
        {"1027 oblique Mercator", rtcmenc::Frame(rtcmenc::ProjectionBody(om, 1027)), "omerc"},
    };
    const double points[][2] = {{47.376887, 8.541694}, {45.1, 5.2}, {46.0, 10.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRTCMTransformaitonMessages messages;
        ApplyFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(ApplyWgsToBessel(1), false)));
        ApplyFeed(messages, c.frame);
        const auto held = messages.Snapshot();
        const double a = held->M1021->m_Fields.TargetA, b = held->M1021->m_Fields.TargetB;
        const CRTCM1025* m = held->M1025 ? held->M1025.get()
                             : held->M1026 ? static_cast<const CRTCM1025*>(held->M1026.get())
                                           : held->M1027.get();
        ASSERT_EQ(m->m_Valid, 1);
        const RtcmProjectionFields& f = m->m_Fields;
        const std::string name = c.projection;
        std::string def;
        if (name == "tmerc")
            def = "+proj=tmerc +lat_0=" + ApplyNum(f.Latitude) + " +lon_0=" + ApplyNum(f.Longitude) + " +k_0=" + ApplyNum(f.Scale);
        else if (name == "lcc2")
            def = "+proj=lcc +lat_0=" + ApplyNum(f.Latitude) + " +lon_0=" + ApplyNum(f.Longitude) + " +lat_1=" +
                  ApplyNum(f.Parallel1) + " +lat_2=" + ApplyNum(f.Parallel2);
        else if (name == "lcc1")
            def = "+proj=lcc +lat_0=" + ApplyNum(f.Latitude) + " +lon_0=" + ApplyNum(f.Longitude) + " +lat_1=" + ApplyNum(f.Latitude);
        else
            def = "+proj=omerc +lat_0=" + ApplyNum(f.Latitude) + " +lonc=" + ApplyNum(f.Longitude) + " +alpha=" +
                  ApplyNum(f.Azimuth) + " +k_0=0.9996";
        def += " +x_0=" + ApplyNum(f.Easting) + " +y_0=" + ApplyNum(f.Northing) + " +a=" + ApplyNum(a) + " +b=" + ApplyNum(b);
        for (const auto& p : points) {
            double n = 0, e = 0, pe = 0, pn = 0, pz = 0;
            ASSERT_EQ(messages.ApplyProjection(p[0], p[1], n, e), 1);
            ASSERT_TRUE(ApplyCct(def, p[1], p[0], 0, pe, pn, pz));
            EXPECT_NEAR(e, pe, kMillimetre);
            EXPECT_NEAR(n, pn, kMillimetre);
        }
    }
}

TEST(RTCMApply, TheProjectionStepChoosesTheMessage)
{
    rtcmenc::Projection tm;
    tm.Type = 1;
    tm.Scale = static_cast<std::uint64_t>(Raw(1000000.0, 0.00001, 993000.0));
    rtcmenc::Projection lcc;
    lcc.Type = 4;
    lcc.Latitude = Raw(46.0, 1.1e-8);
    lcc.Parallel1 = Raw(45.0, 1.1e-8);
    lcc.Parallel2 = Raw(47.0, 1.1e-8);
    double n = -1, e = -1;

    // Without a datum message the projection fails.
    CRTCMTransformaitonMessages messages;
    ApplyFeed(messages, rtcmenc::Frame(rtcmenc::ProjectionBody(tm, 1025)));
    EXPECT_EQ(messages.ApplyProjection(46.0, 1.0, n, e), 0);
    EXPECT_EQ(n, -1);

    // 1025 and 1026: the 1025 (on the central meridian, easting 0).
    ApplyFeed(messages, rtcmenc::Frame(rtcmenc::ProjectionBody(lcc, 1026)));
    ApplyFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(ApplyWgsToBessel(1), false)));
    ASSERT_EQ(messages.ApplyProjection(46.0, 0.0, n, e), 1);
    EXPECT_NEAR(e, 0.0, 1e-6);
    EXPECT_GT(n, 5000000.0);

    // A 1025 of another type replaces it and fails, without falling back.
    rtcmenc::Projection odd = tm;
    odd.SystemId = 9;
    odd.Type = 2;
    ApplyFeed(messages, rtcmenc::Frame(rtcmenc::ProjectionBody(odd, 1025)));
    EXPECT_EQ(messages.ApplyProjection(46.0, 0.0, n, e), 0);
}

// A 1023 on a 60" grid around 47 N, 8 E, as the edge cases need it.
rtcmenc::Residuals ApplyGrid1023(int horizontal, int vertical, int method)
{
    rtcmenc::Residuals g;
    g.SystemId = 1;
    g.HorizontalShift = static_cast<std::uint64_t>(horizontal);
    g.VerticalShift = static_cast<std::uint64_t>(vertical);
    g.Origin1 = Raw(47.0 * 3600, 0.5);
    g.Origin2 = Raw(8.0 * 3600, 0.5);
    g.Spacing1 = g.Spacing2 = 120;   // 60"
    g.Mean1 = Raw(0.1, 0.001);       // 0.1" north
    g.MeanHeight = Raw(48.25, 0.01);
    g.HorizontalMethod = g.VerticalMethod = static_cast<std::uint64_t>(method);
    return g;
}

TEST(RTCMApply, ResidualStepsAndTheirEdges)
{
    struct Case {
        const char* name;
        int horizontal, vertical, method;
        double lat, lon;
        int result;
        double dLat;   // expected change of latitude when done
    };
    const double outside = 47.0 + 91.0 / 3600;   // just north of the grid's edge (+90")
    const Case cases[] = {
        {"mean shift moves north", 1, 0, 0, 47.001, 8.002, 1, 0.1 / 3600},
        {"no shifts add nothing", 0, 0, 0, 47.001, 8.002, 1, 0.0},
        {"heights only, outside the grid", 0, 1, 0, outside, 8.0, 0, 0.0},
        {"method 3", 1, 0, 3, 47.001, 8.002, 0, 0.0},
        {"just outside", 1, 0, 0, outside, 8.0, 0, 0.0},
        {"bicubic outside the centre cell", 1, 0, 2, 47.0 + 40.0 / 3600, 8.0, 0, 0.0},
        {"bicubic in the centre cell", 1, 0, 2, 47.001, 8.002, 1, 0.1 / 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRTCMTransformaitonMessages messages;
        ApplyFeed(messages, rtcmenc::Frame(rtcmenc::ResidualBody(ApplyGrid1023(c.horizontal, c.vertical, c.method), false)));
        double lat = c.lat, lon = c.lon;
        EXPECT_EQ(messages.ApplyEllipsoidalResiduals(lat, lon), c.result);
        EXPECT_NEAR(lat, c.lat + c.dLat, 1e-12);
        EXPECT_NEAR(lon, c.lon, 1e-12);
    }

    // No 1023: done, nothing changes; no heights either.
    CRTCMTransformaitonMessages none;
    double lat = 47.0, lon = 8.0, value = -1;
    EXPECT_EQ(none.ApplyEllipsoidalResiduals(lat, lon), 1);
    EXPECT_EQ(lat, 47.0);
    EXPECT_EQ(none.GetEllipsoidalHeightResidual(47.0, 8.0, value), 0);
    EXPECT_EQ(value, -1);

    // Heights of the 1023 at its origin: the mean height shift.
    CRTCMTransformaitonMessages heights;
    ApplyFeed(heights, rtcmenc::Frame(rtcmenc::ResidualBody(ApplyGrid1023(0, 1, 0), false)));
    ASSERT_EQ(heights.GetEllipsoidalHeightResidual(47.0, 8.0, value), 1);
    EXPECT_DOUBLE_EQ(value, 48.25);

    // A 1024 shifts northing and easting in metres.
    rtcmenc::Residuals plane;
    plane.HorizontalShift = plane.VerticalShift = 1;
    plane.Origin1 = Raw(5200000.0, 10);
    plane.Origin2 = Raw(600000.0, 10);
    plane.Spacing1 = plane.Spacing2 = 100;   // 1000 m
    plane.Mean1 = Raw(0.25, 0.01);
    plane.Mean2 = Raw(-0.5, 0.01);
    plane.MeanHeight = Raw(-3.0, 0.01);
    for (int i = 0; i < 16; ++i)
        plane.Height[i] = 100;   // 0.1 m everywhere
    ApplyFeed(heights, rtcmenc::Frame(rtcmenc::ResidualBody(plane, true)));
    double n = 5200100.0, e = 600200.0;
    ASSERT_EQ(heights.ApplyPlaneResiduals(n, e), 1);
    EXPECT_NEAR(n, 5200100.25, 1e-9);
    EXPECT_NEAR(e, 600199.5, 1e-9);
    ASSERT_EQ(heights.GetPlaneHeightResidual(5200100.0, 600200.0, value), 1);
    EXPECT_NEAR(value, -2.9, 1e-9);
}

// The simulator's message set through the whole path: the 1021 datum,
// the 1027 projection and the 1023 heights; the same from PROJ.
TEST(RTCMApply, TheConversionPathOnOneSetOfMessages)
{
    ASSERT_TRUE(ApplyHasCct()) << "proj-bin (cct) is missing";
    CRTCMTransformaitonMessages messages;
    const RtcmSwitches all;
    EXPECT_FALSE(messages.IsAvailable(all));
    RtcmGrid grid;
    EXPECT_EQ(messages.ConvertToGrid(47.376887, 8.541694, 500.0, all, nullptr, grid), 0);
    EXPECT_EQ(grid.Failure, RtcmFailure::Datum);

    ApplyFeed(messages, rtcmenc::DemoFrames());
    EXPECT_TRUE(messages.IsAvailable(all));
    ASSERT_EQ(messages.ConvertToGrid(47.376887, 8.541694, 500.0, all, nullptr, grid), 1);

    const auto held = messages.Snapshot();
    const RtcmDatumFields& d = held->M1021->m_Fields;
    const RtcmProjectionFields& p = held->M1027->m_Fields;
    const std::string chain =
        "+proj=pipeline +step " + ApplyCartStep(d.SourceA, d.SourceB) + " +step +proj=helmert +x=" + ApplyNum(d.dX) +
        " +y=" + ApplyNum(d.dY) + " +z=" + ApplyNum(d.dZ) + " +convention=coordinate_frame +step +inv " +
        ApplyCartStep(d.TargetA, d.TargetB) + " +step +proj=omerc +lat_0=" + ApplyNum(p.Latitude) + " +lonc=" +
        ApplyNum(p.Longitude) + " +alpha=" + ApplyNum(p.Azimuth) + " +k_0=" + ApplyNum(p.Scale / 1e6) + " +x_0=" + ApplyNum(p.Easting) +
        " +y_0=" + ApplyNum(p.Northing) + " +a=" + ApplyNum(d.TargetA) + " +b=" + ApplyNum(d.TargetB);
    double e = 0, n = 0, h = 0;
    ASSERT_TRUE(ApplyCct(chain, 8.541694, 47.376887, 500.0, e, n, h));
    EXPECT_NEAR(grid.Easting, e, kMillimetre);
    EXPECT_NEAR(grid.Northing, n, kMillimetre);
    EXPECT_NEAR(grid.Height, h, kMillimetre);   // height indicator 1
    EXPECT_TRUE(grid.HasUndulation);
    EXPECT_DOUBLE_EQ(grid.Undulation, 49.55);
    EXPECT_DOUBLE_EQ(grid.Elevation, grid.Height - 49.55);
    EXPECT_EQ(grid.Failure, RtcmFailure::None);

    // Without the messages' projection the library gives the grid.
    RtcmSwitches noProjection;
    noProjection.UseProjection = false;
    const RtcmLibraryConversion library = [](double lat, double lon, double& height, double& north, double& east) {
        north = lat * 1000;
        east = lon * 1000;
        height += 1;
        return true;
    };
    ASSERT_EQ(messages.ConvertToGrid(47.376887, 8.541694, 500.0, noProjection, library, grid), 1);
    EXPECT_NEAR(grid.Northing, grid.Latitude * 1000, 1e-9);
    EXPECT_NEAR(grid.Height, h + 1, kMillimetre);

    // Outside the 1023 grid its residual step fails already: the heights
    // are interpolated with the shifts.
    ASSERT_EQ(messages.ConvertToGrid(46.0, 8.541694, 500.0, all, nullptr, grid), 0);
    EXPECT_EQ(grid.Failure, RtcmFailure::HorizontalShift);
    // Without the datum step only the heights are missing there.
    RtcmSwitches projectionAndHeights;
    projectionAndHeights.UseTransformation = false;
    ASSERT_EQ(messages.ConvertToGrid(46.0, 8.541694, 500.0, projectionAndHeights, nullptr, grid), 0);
    EXPECT_EQ(grid.Failure, RtcmFailure::Undulation);
}

} // namespace
