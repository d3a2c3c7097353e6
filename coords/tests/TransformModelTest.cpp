// The localisation model: the similarity solve against Eigen's umeyama (2-D,
// with and without scaling), the vertical plane, the grid step, the scale
// step against proj -S and the one-point localisation.
#include "DictionaryTestSupport.h"
#include "GPSPosition.h"
#include "Transform.h"

#include "Encoding.h"
#include "LangbaseTestSupport.h"
#include "TestSupport.h"
#include "VLBaseApp.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

const double kModelPi = 3.14159265358979323846;

// A grid pair (kind 1): source easting/northing/elevation, local point.
CCtrlPnt GridPair(double sx, double sy, double sz, double lx, double ly, double lz)
{
    CCtrlPnt p;
    p.Source_X = sx, p.Source_Y = sy, p.Source_Z = sz;
    p.Local_X = lx, p.Local_Y = ly, p.Local_Z = lz;
    return p;
}

// Smallest difference of two directions in degrees.
double AngleGap(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct SimilarityCase {
    double rotation;   // clockwise degrees
    int freeScale;
    int pairs;
    double noise;      // metres (uniform in +-noise)
};

// Each pair: sources around (500000, 4000000), local = s * R(-rotation) * source + shift, plus noise.
CTransControl MakePairs(const SimilarityCase& c, double scale, std::mt19937& random)
{
    std::uniform_real_distribution<double> spread(-400.0, 400.0), jitter(-c.noise, c.noise);
    const double theta = -c.rotation * kModelPi / 180.0;
    CTransControl list;
    for (int i = 0; i < c.pairs; ++i) {
        const double x = 500000.0 + spread(random), y = 4000000.0 + spread(random);
        const double lx = scale * (std::cos(theta) * x - std::sin(theta) * y) + 1000.0 + jitter(random);
        const double ly = scale * (std::sin(theta) * x + std::cos(theta) * y) + 5000.0 + jitter(random);
        CCtrlPnt p = GridPair(x, y, 100.0, lx, ly, 50.0);
        list.AddCopy(&p, CCtrlPnt::KIND_GRID);
    }
    return list;
}

TEST(TransformSimilarity, SolveEqualsUmeyama)
{
    const double rotations[] = {0.0, 1.0, 90.0, 179.9, 180.0, 270.0, 359.9};
    std::mt19937 random(7);
    for (double rotation : rotations) {
        for (int freeScale : {0, 1}) {
            for (int pairs = 2; pairs <= 6; ++pairs) {
                for (double noise : {0.0, 0.005}) {
                    const SimilarityCase c{rotation, freeScale, pairs, noise};
                    SCOPED_TRACE("rotation " + std::to_string(rotation) + " free " + std::to_string(freeScale) +
                                 " pairs " + std::to_string(pairs) + " noise " + std::to_string(noise));
                    const double scale = freeScale ? 1.0004 : 1.0;
                    const CTransControl list = MakePairs(c, scale, random);
                    CTransSimilarity s;
                    s.CalculateScale = freeScale;
                    ASSERT_EQ(s.Solve(&list), 0);

                    Eigen::Matrix2Xd src(2, pairs), dst(2, pairs);
                    for (int i = 0; i < pairs; ++i) {
                        const CCtrlPnt* p = list.GetAt(i);
                        src.col(i) << p->Source_X, p->Source_Y;
                        dst.col(i) << p->Local_X, p->Local_Y;
                    }
                    const Eigen::Matrix3d u = Eigen::umeyama(src, dst, freeScale == 1);
                    const double eigenScale = std::sqrt(u.block<2, 2>(0, 0).determinant());
                    const double eigenRotation = -std::atan2(u(1, 0), u(0, 0)) * 180.0 / kModelPi;
                    EXPECT_NEAR(s.Scale, eigenScale, 1e-9);
                    EXPECT_LT(AngleGap(s.Rotation, eigenRotation), 1e-7);
                    EXPECT_GE(s.Rotation, 0.0);
                    EXPECT_LT(s.Rotation, 360.0);
                    EXPECT_GT(s.Scale, 0.0);
                    if (noise == 0.0 && freeScale) {
                        EXPECT_LT(AngleGap(s.Rotation, rotation), 1e-8);
                    }
                    // Every source maps where umeyama maps it: the residuals agree.
                    for (int i = 0; i < pairs; ++i) {
                        double x = src(0, i), y = src(1, i), z = 100.0;
                        s.Apply(x, y, z, nullptr);
                        const Eigen::Vector3d e = u * Eigen::Vector3d(src(0, i), src(1, i), 1.0);
                        EXPECT_NEAR(x, e.x(), 1e-4);
                        EXPECT_NEAR(y, e.y(), 1e-4);
                        EXPECT_NEAR(z, 50.0, 1e-9);   // mean vertical shift
                    }
                }
            }
        }
    }
}

TEST(TransformSimilarity, SpecialPairs)
{
    // One pair maps exactly with rotation 0 and scale 1.
    CTransControl one;
    CCtrlPnt p = GridPair(100.0, 200.0, 10.0, 1234.5, 6789.25, 12.5);
    one.AddCopy(&p, CCtrlPnt::KIND_GRID);
    CTransSimilarity s;
    ASSERT_EQ(s.Solve(&one), 0);
    EXPECT_EQ(s.Rotation, 0.0);
    EXPECT_EQ(s.Scale, 1.0);
    double x = 100.0, y = 200.0, z = 10.0;
    s.Apply(x, y, z, nullptr);
    EXPECT_NEAR(x, 1234.5, 1e-9);
    EXPECT_NEAR(y, 6789.25, 1e-9);
    EXPECT_NEAR(z, 12.5, 1e-9);

    // Coincident sources give no direction: failure with identity.
    CTransControl same;
    CCtrlPnt a = GridPair(100.0, 200.0, 0.0, 0.0, 0.0, 0.0), b = GridPair(100.0, 200.0, 0.0, 10.0, 0.0, 0.0);
    same.AddCopy(&a, CCtrlPnt::KIND_GRID);
    same.AddCopy(&b, CCtrlPnt::KIND_GRID);
    s.Rotation = 33.0;
    EXPECT_EQ(s.Solve(&same), CTransSimilarity::SOLVE_COINCIDENT);
    EXPECT_EQ(s.Rotation, 0.0);
    EXPECT_EQ(s.Scale, 1.0);
    EXPECT_EQ(s.TransX, 0.0);
    EXPECT_EQ(s.OriginX, 0.0);
    // So do coincident local points: they give no scale.
    CTransControl sameLocal;
    CCtrlPnt e = GridPair(100.0, 200.0, 0.0, 5.0, 5.0, 0.0), f = GridPair(300.0, 250.0, 0.0, 5.0, 5.0, 0.0);
    sameLocal.AddCopy(&e, CCtrlPnt::KIND_GRID);
    sameLocal.AddCopy(&f, CCtrlPnt::KIND_GRID);
    EXPECT_EQ(s.Solve(&sameLocal), CTransSimilarity::SOLVE_COINCIDENT);
    EXPECT_EQ(s.Scale, 1.0);

    // A rotation of -1 degree (counter-clockwise) is stored as 359.
    CTransControl turn;
    const double t = 1.0 * kModelPi / 180.0;
    CCtrlPnt c = GridPair(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    CCtrlPnt d = GridPair(100.0, 0.0, 0.0, 100.0 * std::cos(t), 100.0 * std::sin(t), 0.0);
    turn.AddCopy(&c, CCtrlPnt::KIND_GRID);
    turn.AddCopy(&d, CCtrlPnt::KIND_GRID);
    ASSERT_EQ(s.Solve(&turn), 0);
    EXPECT_NEAR(s.Rotation, 359.0, 1e-9);

    // Nothing to do: an empty list, or Calculate 0, keeps the values.
    CTransSimilarity kept;
    kept.Rotation = 12.0;
    CTransControl empty;
    EXPECT_EQ(kept.Solve(&empty), 0);
    kept.Calculate = 0;
    EXPECT_EQ(kept.Solve(&turn), 0);
    EXPECT_EQ(kept.Rotation, 12.0);
}

TEST(TransformSimilarity, VerticalPlaneAndFallbacks)
{
    // z = 3 + 0.01 dx - 0.02 dy about the centroid: the plane is exact.
    const double pts[][2] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 20}};
    const auto plane = [](double dx, double dy) { return 3.0 + 0.01 * dx - 0.02 * dy; };
    CTransControl list;
    for (const auto& q : pts) {
        CCtrlPnt p = GridPair(q[0], q[1], 0.0, q[0], q[1], plane(q[0] - 50.0, q[1] - 44.0));
        list.AddCopy(&p, CCtrlPnt::KIND_GRID);
    }
    CTransSimilarity s;
    s.CalculateSlope = 1;
    ASSERT_EQ(s.Solve(&list), 0);
    EXPECT_NEAR(s.TransZ, 3.0, 1e-9);
    EXPECT_NEAR(s.SlopeX, 0.01, 1e-12);
    EXPECT_NEAR(s.SlopeY, -0.02, 1e-12);

    // Two vertical pairs give the mean even with the plane asked for.
    CTransControl two;
    CCtrlPnt a = GridPair(0, 0, 0, 0, 0, 1.0), b = GridPair(10, 5, 0, 10, 5, 2.0);
    two.AddCopy(&a, CCtrlPnt::KIND_GRID);
    two.AddCopy(&b, CCtrlPnt::KIND_GRID);
    ASSERT_EQ(s.Solve(&two), 0);
    EXPECT_NEAR(s.TransZ, 1.5, 1e-12);
    EXPECT_EQ(s.SlopeX, 0.0);

    // Sources on the origin's easting (sum dx^2 = 0) and sources on one
    // line (w = 0) leave the plane undetermined: the mean shift.
    const double lines[][3][2] = {{{7, 0}, {7, 50}, {7, 100}}, {{0, 0}, {10, 10}, {30, 30}}};
    for (const auto& line : lines) {
        CTransControl flat;
        double dz[] = {1.0, 2.0, 4.5};
        for (int i = 0; i < 3; ++i) {
            CCtrlPnt p = GridPair(line[i][0], line[i][1], 0.0, line[i][0], line[i][1], dz[i]);
            flat.AddCopy(&p, CCtrlPnt::KIND_GRID);
        }
        ASSERT_EQ(s.Solve(&flat), CTransSimilarity::SOLVE_ON_ONE_LINE);
        EXPECT_NEAR(s.TransZ, 2.5, 1e-12);
        EXPECT_EQ(s.SlopeX, 0.0);
        EXPECT_EQ(s.SlopeY, 0.0);
        // The same line away from the origin (a horizontal-only pair moves
        // the centroid off it) is just as undetermined.
        CCtrlPnt away = GridPair(100.0, 0.0, 0.0, 100.0, 0.0, 0.0);
        away.Use_Vertical = 0;
        flat.AddCopy(&away, CCtrlPnt::KIND_GRID);
        ASSERT_EQ(s.Solve(&flat), CTransSimilarity::SOLVE_ON_ONE_LINE);
        EXPECT_NEAR(s.TransZ, 2.5, 1e-12);
        EXPECT_EQ(s.SlopeX, 0.0);
    }
}

// The grid step by method; the unset elevation passes unchanged.
TEST(TransformGridStep, ByMethod)
{
    CTransform t;
    double x = 10.0, y = 20.0, z = 30.0;
    EXPECT_EQ(t.TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(z, 30.0);

    CTransform::Settings s = t.GetSettings();
    s.Method = 7;
    t.SetSettings(s);
    EXPECT_EQ(t.TransformGrid(x, y, z), CTransform::TRANSFORM_NOT_APPLICABLE);

    // Similarity: 90 degrees clockwise with the combined factor folded in.
    s.Method = CTransform::METHOD_SIMILARITY;
    s.Similarity.Rotation = 90.0;
    s.Similarity.Scale = 2.0;
    s.Similarity.TransX = 100.0;
    s.Similarity.TransY = 200.0;
    s.Similarity.TransZ = 1.0;
    s.Scale.ScaleGrid = 1.5;
    t.SetSettings(s);
    x = 1.0, y = 0.0, z = Pnt::kUnset;
    EXPECT_EQ(t.TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_NEAR(x, 100.0, 1e-12);
    EXPECT_NEAR(y, 200.0 - 3.0, 1e-12);   // east turns to south
    EXPECT_EQ(z, Pnt::kUnset);

    // Helmert: only the scale step acts on the grid; factor 1 changes nothing.
    s.Method = CTransform::METHOD_HELMERT;
    s.Scale.ScaleGrid = 1.0;
    t.SetSettings(s);
    x = 1.0, y = 2.0, z = 3.0;
    EXPECT_EQ(t.TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
}

// An application whose GNSS manager's converter converts in UTM zone 11
// (NAD83).
class ModelApp : public CVLBaseApp {
public:
    ModelApp() { CGPSPosition::SetActive(&m_Gnss); }
    CTransform* GetTransform() override { return &m_Transform; }
    CGPSPosition m_Gnss;
    CTransform m_Transform;
};

// The point scale factor and the grid convergence (degrees) of UTM zone 11
// on GRS80 as the proj tool reports them (-V: the -S factors in full).
bool ModelProjScale(double lat, double lon, double& k, double& convergence)
{
    char input[100];
    std::snprintf(input, sizeof input, "%.10f %.10f", lon, lat);
    bool ok = false;
    const std::string out = vl::test::RunCommand(
        std::string("echo '") + input + "' | proj -V +proj=utm +zone=11 +ellps=GRS80 2>/dev/null", ok);
    const auto scaleAt = out.find("Meridian scale (h) :");
    const auto convergenceAt = out.find("Convergence :");
    if (!ok || scaleAt == std::string::npos || convergenceAt == std::string::npos)
        return false;
    k = std::stod(out.substr(scaleAt + 20));
    convergence = std::stod(out.substr(out.find('[', convergenceAt) + 1));
    return true;
}

class TransformScaleTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        bool ok = false;
        vl::test::RunCommand("command -v proj", ok);
        if (!ok)
            GTEST_SKIP() << "proj (proj-bin) is not installed";
        vl::test::InstallDictionaries();
        CGPSPosition* p = &m_app.m_Gnss;
        ASSERT_EQ(p->OpenCoordSysDictionaries(0), 1);
        CString message;
        ASSERT_TRUE(p->SetCoordinateSystem(L"UTM83-11", 0, L"", &message)) << vl::enc::ToUtf8(message.GetString());
    }
    ModelApp m_app;
};

TEST_F(TransformScaleTest, FactorsAndBasePoint)
{
    const double lat = 34.2, lon = -116.4, h = 1200.0;
    double k = 0.0, convergence = 0.0;
    ASSERT_TRUE(ModelProjScale(lat, lon, k, convergence));
    CTransScale scale;
    scale.Latitude = lat, scale.Longitude = lon, scale.Height = h;
    scale.ComputeFactors();
    EXPECT_NEAR(scale.ScaleGrid, 1.0 / k, 1e-8);   // proj -V gives 8 decimals
    // (R + h) / R with the geocentric radius at height 0.
    const double a = 6378137.0, f = 1.0 / 298.257222101, phi = lat * kModelPi / 180.0;
    const double b = a * (1.0 - f);
    const double c = std::cos(phi), s = std::sin(phi);
    const double r = std::sqrt((std::pow(a * a * c, 2) + std::pow(b * b * s, 2)) / (std::pow(a * c, 2) + std::pow(b * s, 2)));
    EXPECT_NEAR(scale.ScaleElev, (r + h) / r, 2e-9);

    // Scaling about the base point: the base stays, offsets scale.
    double n0 = 0, e0 = 0, z0 = 0;
    ASSERT_EQ(m_app.m_Gnss.GeodeticToGrid(lat, lon, h, &n0, &e0, &z0), 1);
    CTransform::Settings settings = m_app.m_Transform.GetSettings();
    settings.Scale = scale;
    m_app.m_Transform.SetSettings(settings);
    double x = e0, y = n0, z = 5.0;
    EXPECT_EQ(m_app.m_Transform.TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_NEAR(x, e0, 1e-6);
    EXPECT_NEAR(y, n0, 1e-6);
    EXPECT_EQ(m_app.m_Transform.GetScale().BasePointValid, 1);
    x = e0 + 1000.0, y = n0;
    m_app.m_Transform.TransformGrid(x, y, z);
    EXPECT_NEAR(x - e0, 1000.0 * scale.Combined(), 1e-6);

    // Factor 1 is a no-op; a base point that cannot be computed returns 1.
    CTransScale unit;
    x = 1.0, y = 2.0;
    EXPECT_EQ(unit.Apply(x, y, z), 0);
    CTransScale far;
    far.ScaleGrid = 0.9996;
    far.Latitude = 95.0;   // no such latitude
    EXPECT_EQ(far.Apply(x, y, z), 1);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(far.BasePointValid, 0);
}

// One-point localisation: the point maps onto the local point, turned by
// the convergence and scaled about it by the combined factor.
TEST_F(TransformScaleTest, OnePointLocalisation)
{
    const double lat = 34.2, lon = -116.4, h = 1200.0;
    double k = 0.0, convergence = 0.0;
    ASSERT_TRUE(ModelProjScale(lat, lon, k, convergence));
    CTransform& t = m_app.m_Transform;
    t.LocaliseOnPoint(L"BASE", L"base", 5000.0, 10000.0, 100.0, lat, lon, h, 1, 1);
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(t.m_AllowPointAdjustment, 0);
    ASSERT_EQ(t.m_Control.GetCount(), 1);
    const CTransform::Settings s = t.GetSettings();
    EXPECT_LT(AngleGap(s.Similarity.Rotation, convergence), 1e-6);
    EXPECT_EQ(s.Scale.Method, CTransScale::METHOD_MEASURED);

    double n0 = 0, e0 = 0, z0 = 0;
    CGPSPosition* p = &m_app.m_Gnss;
    ASSERT_EQ(p->GeodeticToGrid(lat, lon, h, &n0, &e0, &z0), 1);
    double x = e0, y = n0, z = z0;
    ASSERT_EQ(t.TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_NEAR(x, 5000.0, 1e-6);
    EXPECT_NEAR(y, 10000.0, 1e-6);
    EXPECT_NEAR(z, 100.0, 1e-6);
    // 100 m grid north lands 100 m times the combined factor away, turned
    // clockwise by the convergence.
    x = e0, y = n0 + 100.0;
    t.TransformGrid(x, y, z);
    const double turn = -convergence * kModelPi / 180.0;
    const double combined = s.Scale.Combined();
    EXPECT_NEAR(x - 5000.0, -100.0 * combined * std::sin(turn), 1e-6);
    EXPECT_NEAR(y - 10000.0, 100.0 * combined * std::cos(turn), 1e-6);
}

} // namespace
