// Face colours of the display mesh by the shading mode: elevation classes
// with the start settings, slope direction in all four quadrants, slope
// ratio, light straight above, the colour class of a value in the range
// table, and the modes that keep or leave out faces.
#include "DfColours.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

using namespace vl::surf;

namespace {

using SurfaceColour = SurfaceEngineFixture;

struct MeshFace {
    structDFPoint a, b, c;
    int colour;
};

// The display mesh of a 6 x 6 grid (step 2) with heights z(x, y).
std::vector<MeshFace> ColourMesh(const std::function<double(double, double)>& z)
{
    std::vector<structDFPoint> pts;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            pts.push_back({2.0 * i, 2.0 * j, z(2.0 * i, 2.0 * j)});
    EXPECT_EQ(dfSetPoints("Shade", static_cast<unsigned>(pts.size()), pts.data()), 1);
    EXPECT_EQ(dfTinNew("Shade"), 1) << dfGetLastError();
    unsigned int n = 0, len = 0, count = 0;
    structDFPoint* v = nullptr;
    unsigned int* f = nullptr;
    int* c = nullptr;
    EXPECT_EQ(dfGetPoints(&n, &v, &len, &f), 1);
    EXPECT_EQ(dfGetFaceColorList(&count, &c), 1);
    EXPECT_EQ(count * 3, len);
    std::vector<MeshFace> faces;
    for (unsigned int i = 0; i < count; ++i)
        faces.push_back({v[f[3 * i]], v[f[3 * i + 1]], v[f[3 * i + 2]], c[i]});
    return faces;
}

void SetShading(int mode)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    engine().settings.shadingMode = mode;
}

} // namespace

// Elevation with the start settings: a face at the lowest elevation takes
// class 1 (colour 200), one at the highest class 21 (colour 170); a surface
// of one elevation gives every face the first class.
TEST_F(SurfaceColour, ElevationClassesFromLowestToHighest)
{
    EXPECT_EQ(colour_of_class(1), 200);
    EXPECT_EQ(colour_of_class(21), 170);
    const auto faces = ColourMesh([](double x, double) { return x <= 4 ? 100.0 : x >= 6 ? 130.0 : 115.0; });
    ASSERT_EQ(faces.size(), 50u);
    int low = 0, high = 0;
    for (const MeshFace& f : faces) {
        if (f.a.z == 100 && f.b.z == 100 && f.c.z == 100) {
            EXPECT_EQ(f.colour, 200);
            ++low;
        } else if (f.a.z == 130 && f.b.z == 130 && f.c.z == 130) {
            EXPECT_EQ(f.colour, 170);
            ++high;
        } else {
            // Between: the class of the centroid's place in the range.
            const double zc = (f.a.z + f.b.z + f.c.z) * 0.3333333333333333;
            EXPECT_EQ(f.colour, colour_of_class(static_cast<int>((zc - 100.0) / 30.0 * 20 + 1))) << zc;
        }
    }
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 20);
    for (const MeshFace& f : ColourMesh([](double, double) { return 42.0; }))
        EXPECT_EQ(f.colour, 200);
}

// Direction: the downhill direction in half-turns from +x picks the class:
// +x class 1, +y class 6, -x class 11, -y class 16 (of 20 classes).
TEST_F(SurfaceColour, DirectionInAllFourQuadrants)
{
    SetShading(4);
    struct Case {
        double gx, gy;   // the height's gradient
        int cls;
    };
    for (const Case& c : {Case{-1, 0, 1}, Case{0, -1, 6}, Case{1, 0, 11}, Case{0, 1, 16}}) {
        for (const MeshFace& f : ColourMesh([&](double x, double y) { return 50 + c.gx * x + c.gy * y; }))
            EXPECT_EQ(f.colour, colour_of_class(c.cls)) << c.gx << "," << c.gy;
    }
    // A level face has no direction: the undefined class (251).
    for (const MeshFace& f : ColourMesh([](double, double) { return 3.0; }))
        EXPECT_EQ(f.colour, colour_of_class(251));
}

// Slope ratio with the start bounds (classes 1000000 wide from -1e7): a
// ratio of 0.5 falls in class 11.
TEST_F(SurfaceColour, SlopeRatioClass)
{
    SetShading(2);
    for (const MeshFace& f : ColourMesh([](double x, double) { return 0.5 * x; }))
        EXPECT_EQ(f.colour, colour_of_class(11));
}

// Visibility with the light straight above a face's centroid: no shadow
// walk, the face lit fully (class 21); faces around it less.
TEST_F(SurfaceColour, LightStraightAbove)
{
    auto flat = [](double, double) { return 5.0; };
    const MeshFace under = ColourMesh(flat)[17];
    SetShading(5);
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        engine().settings.lightPosition = {(under.a.x + under.b.x + under.c.x) * 0.3333333333333333,
                                           (under.a.y + under.b.y + under.c.y) * 0.3333333333333333, 500.0};
    }
    const auto faces = ColourMesh(flat);
    int full = 0;
    for (const MeshFace& f : faces) {
        const double cx = (f.a.x + f.b.x + f.c.x) * 0.3333333333333333, cy = (f.a.y + f.b.y + f.c.y) * 0.3333333333333333;
        const double d = std::hypot(cx - engine().settings.lightPosition.x, cy - engine().settings.lightPosition.y);
        const double cosine = 495.0 / std::hypot(d, 495.0);
        EXPECT_EQ(f.colour, colour_of_class(static_cast<int>(cosine * 20) + 1)) << cx << "," << cy;
        full += f.colour == colour_of_class(21);
    }
    EXPECT_EQ(full, 1);
}

// The class of a value: evenly spread between the bounds, the range table
// when on (254 for a value in no range), wrapped into 1 to 255.
TEST_F(SurfaceColour, ColourClassOfAValue)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    EngineSettings& set = engine().settings;
    EXPECT_EQ(colour_class_for_value(0.5), 11);
    EXPECT_EQ(colour_class_for_value(-1e7), 1);
    EXPECT_EQ(colour_class_for_value(2e7), 21);
    EXPECT_EQ(colour_class_for_value(std::nan("")), 251);
    set.colourRangeTable = true;
    set.colourClassCount = 3;
    set.colourRanges[0] = {20, 30};
    set.colourRanges[1] = {10, 15};
    set.colourRanges[2] = {0, 5};
    EXPECT_EQ(colour_class_for_value(31), 4);
    EXPECT_EQ(colour_class_for_value(25), 3);   // entry 0 holds the highest range
    EXPECT_EQ(colour_class_for_value(12), 2);
    EXPECT_EQ(colour_class_for_value(3), 1);
    EXPECT_EQ(colour_class_for_value(0), 255);   // at or below the lowest: f - 1 = 0
    EXPECT_EQ(colour_class_for_value(17), 254);  // in no range: -1
    set.firstColourClass = 250;
    EXPECT_EQ(colour_class_for_value(31), 253);
    set.colourClassCount = 20;
    set.colourRangeTable = false;
    set.firstColourClass = 250;
    EXPECT_EQ(colour_class_for_value(2e7), 15);   // 270 wrapped
}

// Mode None keeps the mesh's own colour (-1 for every face); a mode the
// engine does not know leaves every face out.
TEST_F(SurfaceColour, NoneKeepsAndUnknownLeavesOut)
{
    SetShading(0);
    const auto kept = ColourMesh([](double x, double) { return x; });
    ASSERT_EQ(kept.size(), 50u);
    for (const MeshFace& f : kept)
        EXPECT_EQ(f.colour, -1);
    SetShading(9);
    EXPECT_TRUE(ColourMesh([](double x, double) { return x; }).empty());
}
