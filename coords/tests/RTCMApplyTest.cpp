// Applying held RTCM transformation messages: the datum step against PROJ's
// helmert and molobadekas, the projections against tmerc, lcc and omerc on
// the broadcast ellipsoid (cct from proj-bin), the residual steps and the
// choices between messages.
#include "RTCMTransformaitonMessages.h"
#include "RTCMTestFrames.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace rtcmtest;

// One metre of latitude in degrees, taking 111 km for a degree. A millimetre is then about 9.0e-9
// degrees. For longitude the value still has to be divided by the cosine of the latitude.
constexpr double kMetreInDegrees = 1.0 / 111000.0;
constexpr double kMillimetre = 0.001;

// Fifteen significant digits keep an ellipsoid axis such as 6378388 to eight decimals, so the text
// handed to cct adds no error that matters at a millimetre.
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
    // The definition stays unquoted so that the shell splits it into separate arguments. Ten
    // decimals of a degree are about 0.01 mm on the ground, well below the tolerances of the
    // tests.
    const std::string command = "echo '" + ApplyNum(x) + " " + ApplyNum(y) + " " + ApplyNum(z) + "' | cct -d 10 " + definition;
    bool ok = false;
    const std::string out = vl::test::RunCommand(command, ok);
    // A command that ran is not enough: three numbers must be readable, so an error text in place
    // of a result counts as no answer.
    return ok && std::sscanf(out.c_str(), "%lf %lf %lf", &ox, &oy, &oz) == 3;
}

bool ApplyHasCct()
{
    bool ok = false;
    vl::test::RunCommand("cct --version >/dev/null 2>&1", ok);
    return ok;
}


// WGS84 to Bessel by seven (or, for a 1022, ten) parameters.
Bytes ApplyWgsToBessel(int indicator, int height = 1, bool identity = false)
{
    // The indicator alone picks the message number: 0 and 1 make a 1021, 2 and 3 make a 1022.
    // Callers never pass the number itself.
    const bool is1022 = indicator >= 2;
    Raw d = DatumMessage(is1022, 1, indicator, height, identity ? 6378137.0 : 6377397.155,
                         identity ? 6356752.314 : 6356078.963);
    // With identity set, the target axes are those of WGS84 to the millimetre and the parameters
    // stay as DatumMessage leaves them. Otherwise the raw integers are value over resolution, for
    // example 0.52 / 0.00002 = 26000 for the first rotation.
    if (!identity) {
        d[kDX] = Scaled(-674.374, 0.001);
        d[kDY] = Scaled(-15.056, 0.001);
        d[kDZ] = Scaled(-405.346, 0.001);
        d[kR1] = Scaled(0.52, 0.00002);
        d[kR2] = Scaled(-0.81, 0.00002);
        d[kR3] = Scaled(1.23, 0.00002);
        d[kDS] = Scaled(2.5, 0.00001);
    }
    // The rotation point lies near the earth's surface, about 6388 km from the geocentre. One arc
    // second of rotation about it instead of the geocentre differs by some 31 m, so a step that
    // left the point out would miss the PROJ result clearly.
    if (is1022) {
        d[kXP] = Scaled(4300000.0, 0.001);
        d[kYP] = Scaled(650000.0, 0.001);
        d[kZP] = Scaled(4680000.0, 0.001);
    }
    return Message(is1022 ? 1022 : 1021, d, "", "LOCAL");
}

// Converts between geodetic and geocentric coordinates on the ellipsoid with these axes. The datum
// pipeline uses it forwards for the source and with +inv for the target.
std::string ApplyCartStep(double a, double b)
{
    return "+proj=cart +a=" + ApplyNum(a) + " +b=" + ApplyNum(b);
}

// Each indicator is fed as a frame, the decoded fields are written into a PROJ pipeline, and both
// sides convert the same points. A second run with the opposite rotation convention must disagree,
// which shows that the points and angles can tell the two apart.
TEST(RTCMApply, DatumStepEqualsProjHelmertAndMolodenskyBadekas)
{
    ASSERT_TRUE(ApplyHasCct()) << "proj-bin (cct) is missing";
    struct Case {
        int indicator;
        const char* operation;
        const char* convention;
        const char* other;   // the convention the result must not match
    };
    // Indicators 0 and 1 differ only in the sign of the rotations. Indicators 2 and 3 both expect
    // the coordinate frame sense, with the rotation point added.
    const Case cases[] = {
        {0, "helmert", "position_vector", "coordinate_frame"},
        {1, "helmert", "coordinate_frame", "position_vector"},
        {2, "molobadekas", "coordinate_frame", "position_vector"},
        {3, "molobadekas", "coordinate_frame", "position_vector"},
    };
    // Latitude, longitude, height. The points cover both signs of each of the three, so a lost
    // sign shows up in at least one of them.
    const double points[][3] = {{47.376887, 8.541694, 512.3}, {-33.9, 151.2, 40.0}, {64.1, -21.9, -12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indicator);
        CRTCMTransformaitonMessages messages;
        Feed(messages, ApplyWgsToBessel(c.indicator));
        // The snapshot must outlive m, which is a plain pointer into a message that the snapshot
        // holds.
        const auto held = messages.Snapshot();
        const CRTCM1021* m = c.indicator >= 2 ? held->M1022.get() : held->M1021.get();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->m_Valid, 1);
        // PROJ gets the decoded values, not the constants the frame was built from. Rounding to
        // the field resolution is then the same on both sides and cannot cause a difference.
        const RtcmDatumFields& f = m->m_Fields;
        auto pipeline = [&](const char* convention) {
            std::string step = std::string("+proj=") + c.operation + " +x=" + ApplyNum(f.dX) + " +y=" + ApplyNum(f.dY) +
                               " +z=" + ApplyNum(f.dZ) + " +rx=" + ApplyNum(f.R1) + " +ry=" + ApplyNum(f.R2) + " +rz=" + ApplyNum(f.R3) +
                               " +s=" + ApplyNum(f.dS) + " +convention=" + convention;
            // The helmert operation has no rotation point, so these three parameters are added for
            // the 1022 alone.
            if (c.indicator >= 2)
                step += " +px=" + ApplyNum(f.XP) + " +py=" + ApplyNum(f.YP) + " +pz=" + ApplyNum(f.ZP);
            return "+proj=pipeline +step " + ApplyCartStep(f.SourceA, f.SourceB) + " +step " + step + " +step +inv " +
                   ApplyCartStep(f.TargetA, f.TargetB);
        };
        for (const auto& p : points) {
            double lat = p[0], lon = p[1], h = p[2];
            // ApplyDatum overwrites its arguments, so lat, lon and h are fresh copies for each
            // point while p keeps the input for cct.
            ASSERT_EQ(messages.ApplyDatum(lat, lon, h), 1);
            double plon = 0, plat = 0, ph = 0, olon = 0, olat = 0, oh = 0;
            // cct takes and returns longitude before latitude, hence p[1] ahead of p[0] and plon
            // ahead of plat.
            ASSERT_TRUE(ApplyCct(pipeline(c.convention), p[1], p[0], p[2], plon, plat, ph));
            EXPECT_NEAR(lat, plat, kMillimetre * kMetreInDegrees);
            // Meridians converge, so the same millimetre is more degrees of longitude. At 64.1
            // degrees the cosine is 0.437 and the tolerance grows from 9.0e-9 to about 2.1e-8
            // degrees.
            EXPECT_NEAR(lon, plon, kMillimetre * kMetreInDegrees / std::cos(p[0] * M_PI / 180));
            EXPECT_NEAR(h, ph, kMillimetre);
            ASSERT_TRUE(ApplyCct(pipeline(c.other), p[1], p[0], p[2], olon, olat, oh));
            // Longitude counts here without the cosine, which is good enough for a lower bound.
            // The wrong sense turns by twice the rotation, which is metres on the ground against
            // the centimetre asked for.
            EXPECT_GT(std::hypot(olat - lat, olon - lon) / kMetreInDegrees, 0.01) << "the rotations' sense";
        }
    }
}

// Height indicator 1 alone gives back a changed height. With 0 and 2 the step still answers 1, but
// the height must come out bit for bit as it went in, which is why that branch compares exactly.
TEST(RTCMApply, HeightIndicatorChoosesTheHeight)
{
    for (bool is1022 : {false, true})
        for (int indicator : {0, 1, 2}) {
            SCOPED_TRACE(indicator);

            CRTCMTransformaitonMessages messages;
            Feed(messages, ApplyWgsToBessel(is1022 ? 2 : 1, indicator));
            double lat = 47.0, lon = 8.0, h = 500.0;
            ASSERT_EQ(messages.ApplyDatum(lat, lon, h), 1);
            if (indicator == 1)
                EXPECT_GT(std::fabs(h - 500.0), 1.0);   // the transformed ellipsoidal height
            else
                EXPECT_EQ(h, 500.0);
        }
}

// One object goes through three states in order: nothing held, a 1022 alone, then both. The order
// matters because each state builds on the frames fed before it.
TEST(RTCMApply, TheDatumStepChoosesTheMessage)
{
    double lat = 47.0, lon = 8.0, h = 500.0;
    CRTCMTransformaitonMessages messages;
    EXPECT_EQ(messages.ApplyDatum(lat, lon, h), 0);   // none held
    EXPECT_EQ(lat, 47.0);

    // Only a 1022: it serves.
    Feed(messages, ApplyWgsToBessel(2));
    // Separate variables, because the step overwrites them. lat and lon must still hold 47 and 8
    // for the last conversion.
    double lat22 = 47.0, lon22 = 8.0, h22 = 500.0;
    ASSERT_EQ(messages.ApplyDatum(lat22, lon22, h22), 1);
    EXPECT_NE(lat22, 47.0);

    // 1021 and 1022: the 1021 (here without shift) serves.
    Feed(messages, ApplyWgsToBessel(1, 1, true));
    ASSERT_EQ(messages.ApplyDatum(lat, lon, h), 1);
    // The 1022 has just been seen to move this latitude, so an unchanged point proves that the
    // 1021 was used.
    EXPECT_NEAR(lat, 47.0, 1e-12);
    EXPECT_NEAR(lon, 8.0, 1e-12);
}

// The projection messages against PROJ with the datum message's target ellipsoid.
TEST(RTCMApply, ProjectionsEqualProjOnTheBroadcastEllipsoid)
{
    ASSERT_TRUE(ApplyHasCct()) << "proj-bin (cct) is missing";
    // The resolution of the raw angles in degrees, about 1.2 mm on the ground. 9.0 / 1.1e-8 is
    // 818181818.18, so 9 degrees cannot be sent exactly. The PROJ definitions below therefore use
    // the decoded angles.
    const double angle = 1.1e-8;
    // The scale is sent in millionths above an offset: (999600 - 993000) / 0.00001 = 660000000.
    const Raw tm = {0, 1, Scaled(0.0, angle), Scaled(9.0, angle), Scaled(999600.0, 0.00001, 993000.0),
                    Scaled(500000.0, 0.001), Scaled(-100.0, 0.001)};
    const Raw lcc2 = {0, 4, Scaled(46.5, angle), Scaled(3.0, angle), Scaled(49.0, angle), Scaled(44.0, angle),
                      Scaled(700000.0, 0.001), Scaled(6600000.0, 0.001)};
    // Same frame with projection type 3. The two parallels are still filled in, but the expected
    // result takes the origin latitude as the only parallel, so they must have no effect.
    Raw lcc1 = lcc2;
    lcc1[1] = 3;
    const Raw om = {0, 7, 0, Scaled(46.9524055555556, angle), Scaled(7.43958333333333, angle), Scaled(90.0, angle), 0,
                    Scaled(999600.0, 0.00001, 993000.0) /* 0.9996 */, Scaled(2600000.0, 0.001), Scaled(1200000.0, 0.001)};
    struct Case {
        const char* name;
        Bytes frame;
        const char* projection;
    };
    const Case cases[] = {
        {"1025 transverse Mercator", Message(1025, tm), "tmerc"},
        {"1026 two parallels", Message(1026, lcc2), "lcc2"},
        {"1026 one parallel", Message(1026, lcc1), "lcc1"},
        {"1027 oblique Mercator", Message(1027, om), "omerc"},
    };
    const double points[][2] = {{47.376887, 8.541694}, {45.1, 5.2}, {46.0, 10.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRTCMTransformaitonMessages messages;
        // The datum message has to be held as well: the projection works on its target ellipsoid
        // and fails without one.
        Feed(messages, ApplyWgsToBessel(1));
        Feed(messages, c.frame);
        const auto held = messages.Snapshot();
        const double a = held->M1021->m_Fields.TargetA, b = held->M1021->m_Fields.TargetB;
        // Each case has its own object, so just one of the three is held. The cast to the common
        // base is needed because the pointers to a 1026 and a 1027 have no common type in a
        // conditional expression.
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
            // Northing comes first here, while cct answers easting first.
            ASSERT_EQ(messages.ApplyProjection(p[0], p[1], n, e), 1);
            ASSERT_TRUE(ApplyCct(def, p[1], p[0], 0, pe, pn, pz));
            EXPECT_NEAR(e, pe, kMillimetre);
            EXPECT_NEAR(n, pn, kMillimetre);
        }
    }
}

// The 1027 oblique Mercator as its azimuth reaches 90 degrees, the value of
// national oblique grids, on the International ellipsoid, where PROJ's
// omerc loses a decimetre of easting at 90 degrees (its natural origin's
// longitude comes from an arcsine of a value next to 1). Below 90 degrees
// the reference is cct's omerc; at 90 degrees, with the grid rectified by
// the azimuth, the projection is the Swiss oblique Mercator, which cct's
// somerc computes by other formulas. The projection centre is the false
// origin at every azimuth.
TEST(RTCMApply, ObliqueMercatorStaysExactUpToAnAzimuthOf90Degrees)
{
    ASSERT_TRUE(ApplyHasCct()) << "proj-bin (cct) is missing";
    const double angle = 1.1e-8;
    const double latitude = 46.9524055555556, longitude = 7.43958333333333;
    const double centre[2] = {2600000.0, 1200000.0};
    // From a line along the meridian through a general case to just short of 90 degrees and 90
    // itself, where the reference projection changes.
    const double azimuths[] = {0.0, 40.0, 89.999, 90.0};
    // Four quadrants about the centre, up to 250 km out, and the centre.
    const double points[][2] = {{48.5, 10.0}, {48.5, 5.0}, {45.0, 5.0}, {45.0, 10.0}, {latitude, longitude}};
    for (const double azimuth : azimuths) {
        SCOPED_TRACE(azimuth);
        CRTCMTransformaitonMessages messages;
        Feed(messages, Message(1021, DatumMessage(false, 1, 1, 1, 6378388.0, 6356911.946), "", "INTL"));
        Feed(messages, Message(1027, {0, 7, 0, Scaled(latitude, angle), Scaled(longitude, angle), Scaled(azimuth, angle), 0,
                                      Scaled(999600.0, 0.00001, 993000.0), Scaled(centre[0], 0.001),
                                      Scaled(centre[1], 0.001)}));
        const auto held = messages.Snapshot();
        ASSERT_TRUE(held->M1027 && held->M1027->m_Valid);
        const RtcmProjectionFields& f = held->M1027->m_Fields;
        const double a = held->M1021->m_Fields.TargetA, b = held->M1021->m_Fields.TargetB;
        // The exact comparison works because 90.0 is the same literal in the list. The definition
        // built here takes the azimuth from the decoded field for omerc, while somerc needs none.
        std::string def = azimuth == 90.0 ? "+proj=somerc +lon_0=" + ApplyNum(f.Longitude)
                                          : "+proj=omerc +lonc=" + ApplyNum(f.Longitude) + " +alpha=" + ApplyNum(f.Azimuth);
        // The first step turns the degrees of the points into the radians that the projection step
        // takes.
        def = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " + def + " +lat_0=" +
              ApplyNum(f.Latitude) + " +k_0=0.9996 +x_0=" + ApplyNum(f.Easting) + " +y_0=" + ApplyNum(f.Northing) +
              " +a=" + ApplyNum(a) + " +b=" + ApplyNum(b);
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << p[0] << " " << p[1]);
            double n = 0, e = 0, pe = 0, pn = 0, pz = 0;
            ASSERT_EQ(messages.ApplyProjection(p[0], p[1], n, e), 1);
            ASSERT_TRUE(ApplyCct(def, p[1], p[0], 0, pe, pn, pz)) << def;
            EXPECT_NEAR(e, pe, kMillimetre) << def;
            EXPECT_NEAR(n, pn, kMillimetre) << def;
        }
        double n = 0, e = 0;
        // Checks the centre without PROJ. The decoded latitude and longitude are used because the
        // ones sent are rounded to steps of about 1.2 mm, which would use up much of the
        // millimetre allowed.
        ASSERT_EQ(messages.ApplyProjection(f.Latitude, f.Longitude, n, e), 1);
        EXPECT_NEAR(e, centre[0], kMillimetre);
        EXPECT_NEAR(n, centre[1], kMillimetre);
    }
}

TEST(RTCMApply, TheProjectionStepChoosesTheMessage)
{
    // A scale of exactly 1. The false easting and northing are left out of the list and count as
    // 0.
    const Raw tm = {0, 1, 0, 0, Scaled(1000000.0, 0.00001, 993000.0)};
    const Raw lcc = {0, 4, Scaled(46.0, 1.1e-8), 0, Scaled(45.0, 1.1e-8), Scaled(47.0, 1.1e-8)};
    // Values no projection here would give, so that a failed call can be seen to leave its outputs
    // alone.
    double n = -1, e = -1;

    // Without a datum message the projection fails.
    CRTCMTransformaitonMessages messages;
    Feed(messages, Message(1025, tm));
    EXPECT_EQ(messages.ApplyProjection(46.0, 1.0, n, e), 0);
    EXPECT_EQ(n, -1);

    // 1025 and 1026: the 1025 (on the central meridian, easting 0).
    Feed(messages, Message(1026, lcc));
    Feed(messages, ApplyWgsToBessel(1));
    ASSERT_EQ(messages.ApplyProjection(46.0, 0.0, n, e), 1);
    EXPECT_NEAR(e, 0.0, 1e-6);
    // This check tells the two messages apart. Longitude 0 is the central meridian of both, but
    // the 1025 counts from the equator, about 46 x 111 km = 5.1 million metres, while the 1026 has
    // its origin at this very latitude.
    EXPECT_GT(n, 5000000.0);

    // A 1025 of another type replaces it and fails, without falling back.
    Raw odd = tm;
    // A new id is needed, because a message with the id of the held one is ignored.
    odd[0] = 9;   // system id
    odd[1] = 2;   // projection type
    Feed(messages, Message(1025, odd));
    // The valid 1026 is still held, yet the answer is 0.
    EXPECT_EQ(messages.ApplyProjection(46.0, 0.0, n, e), 0);
}

// A 1023 on a 60" grid around 47 N, 8 E, as the edge cases need it.
Raw ApplyGrid1023(int horizontal, int vertical, int method)
{
    // Everything not set below stays 0, above all the 48 residuals, so a shift comes from the mean
    // values alone.
    Raw g(ResidualWidths(false).size(), 0);
    g[kGridId] = 1;
    g[kHorizontalShift] = horizontal;
    g[kVerticalShift] = vertical;
    // Origins are sent in half arc seconds: 47 x 3600 / 0.5 = 338400.
    g[kOrigin1] = Scaled(47.0 * 3600, 0.5);
    g[kOrigin2] = Scaled(8.0 * 3600, 0.5);
    g[kSpacing1] = g[kSpacing2] = 120;   // 60"
    g[kMean1] = Scaled(0.1, 0.001);      // 0.1" north
    g[kMeanHeight] = Scaled(48.25, 0.01);
    // One method for both the horizontal shifts and the heights, which sit in neighbouring fields.
    g[kMethods] = g[kMethods + 1] = method;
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
    // The grid has four points each way, 60" apart and centred on the origin. It therefore reaches
    // 1.5 x 60 = 90" to each side, and 91" is one second beyond it.
    const double outside = 47.0 + 91.0 / 3600;   // just north of the grid's edge (+90")
    // The centre cell reaches 30" from the origin: 47.001, 8.002 is 3.6" north and 7.2" east and
    // lies inside, 40" north lies outside it but still in the grid. Leaving the grid fails even
    // when the message carries heights only.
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
        Feed(messages, Message(1023, ApplyGrid1023(c.horizontal, c.vertical, c.method)));
        double lat = c.lat, lon = c.lon;
        EXPECT_EQ(messages.ApplyEllipsoidalResiduals(lat, lon), c.result);
        // A refused step has an expected change of 0, so this also checks that the point is left
        // untouched.
        EXPECT_NEAR(lat, c.lat + c.dLat, 1e-12);
        EXPECT_NEAR(lon, c.lon, 1e-12);
    }

    // No 1023: done, nothing changes; no heights either.
    CRTCMTransformaitonMessages none;
    double lat = 47.0, lon = 8.0, value = -1;
    // A missing 1023 means no correction to add and counts as done, whereas asking for a height
    // without one is answered with 0.
    EXPECT_EQ(none.ApplyEllipsoidalResiduals(lat, lon), 1);
    EXPECT_EQ(lat, 47.0);
    EXPECT_EQ(none.GetEllipsoidalHeightResidual(47.0, 8.0, value), 0);
    EXPECT_EQ(value, -1);

    // Heights of the 1023 at its origin: the mean height shift.
    CRTCMTransformaitonMessages heights;
    Feed(heights, Message(1023, ApplyGrid1023(0, 1, 0)));
    ASSERT_EQ(heights.GetEllipsoidalHeightResidual(47.0, 8.0, value), 1);
    EXPECT_DOUBLE_EQ(value, 48.25);

    // A 1024 shifts northing and easting in metres.
    Raw plane(ResidualWidths(true).size(), 0);
    // Both flags are set, so this one message serves the horizontal step and the height. Its units
    // are metres: the origin goes in steps of 10, the means in steps of 0.01.
    plane[kHorizontalShift] = plane[kVerticalShift] = 1;
    plane[kOrigin1] = Scaled(5200000.0, 10);
    plane[kOrigin2] = Scaled(600000.0, 10);
    plane[kSpacing1] = plane[kSpacing2] = 100;   // 1000 m
    plane[kMean1] = Scaled(0.25, 0.01);
    plane[kMean2] = Scaled(-0.5, 0.01);
    plane[kMeanHeight] = Scaled(-3.0, 0.01);
    for (int i = 0; i < 16; ++i)
        plane[ResidualAt(i, 2)] = 100;   // 0.1 m everywhere
    // The object now holds a 1023 and a 1024 side by side. The plane calls below take the 1024.
    Feed(heights, Message(1024, plane));
    double n = 5200100.0, e = 600200.0;
    ASSERT_EQ(heights.ApplyPlaneResiduals(n, e), 1);
    EXPECT_NEAR(n, 5200100.25, 1e-9);
    EXPECT_NEAR(e, 600199.5, 1e-9);
    // The coordinates are given anew because the step before has moved n and e. The height is the
    // mean plus the residual: -3.0 + 0.1 = -2.9.
    ASSERT_EQ(heights.GetPlaneHeightResidual(5200100.0, 600200.0, value), 1);
    EXPECT_NEAR(value, -2.9, 1e-9);
}

} // namespace

// The undulation from the two vertical values' answers: the first when its
// step answered 1, else the second when its step answered 1; both 0 fails;
// any other pair gives 0.
TEST(RTCMApply, UndulationFromTheTwoVerticalValues)
{
    // The answer 2 is neither success nor a plain 0: paired with a 1 it gives way to that value,
    // paired with a 0 it yields an undulation of 0 and still succeeds.
    const struct {
        int ellipsoidal, plane;
        bool ok;
        double undulation;
    } cases[] = {
        {1, 1, true, 48.25}, {1, 0, true, 48.25}, {0, 1, true, -2.9}, {0, 0, false, 7.0},
        {0, 2, true, 0.0},   {2, 0, true, 0.0},   {2, 1, true, -2.9}, {1, 2, true, 48.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ellipsoidal) + "," + std::to_string(c.plane));
        // A start value that is no possible result: after two zeros it must still be there.
        double n = 7.0;
        EXPECT_EQ(CRTCMTransformaitonMessages::PickUndulation(c.ellipsoidal, 48.25, c.plane, -2.9, n), c.ok);
        EXPECT_EQ(n, c.undulation);
    }
}
