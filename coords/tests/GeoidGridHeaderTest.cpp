// Geoid grids whose headers do not describe a grid on the earth are refused
// before any value is read from them.
#include "GeoFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// One header to try, with angles in degrees: the south-west corner, the spacing and the node
// counts. The flag reads says whether the loader must accept it.
struct NgsHeader {
    const char* what;
    double south, west, dlat, dlon;
    int rows, cols;
    bool reads;
};

// An NGS ".bin" of the header's grid, every undulation 12.5 m.
std::vector<unsigned char> NgsBin(const NgsHeader& h)
{
    // The header takes 44 bytes: four doubles fill 0 to 31, three ints fill 32 to 43.
    std::vector<unsigned char> bytes(44);
    const double d[4] = {h.south, h.west, h.dlat, h.dlon};
    const int n[3] = {h.rows, h.cols, 1};
    std::memcpy(bytes.data(), d, sizeof d);
    std::memcpy(bytes.data() + 32, n, sizeof n);
    const float v = 12.5f;
    // The values always match the header's count, so a refusal cannot come from a short file. A 3
    // by 4 grid appends 12 floats, 92 bytes in all.
    for (long i = 0; i < static_cast<long>(h.rows) * h.cols; ++i)
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&v),
                     reinterpret_cast<const unsigned char*>(&v) + sizeof v);
    return bytes;
}

} // namespace

TEST(GeoidGridHeader, NgsGridOffTheEarthIsRefused)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // An edge is the corner plus (count - 1) spacings. The whole earth ends exactly at -90 + 3 *
    // 60 = 90 and must read, while 80 + 2 * 6 = 92 must not.
    const NgsHeader cases[] = {
        {"a 3 by 4 grid in California", 30.0, 239.0, 0.25, 0.25, 3, 4, true},
        {"the whole earth, 0 to 360 east", -90.0, 0.0, 60.0, 90.0, 4, 5, true},
        {"spacing 2.7e154 degrees", 30.0, 239.0, 2.7e154, 2.7e154, 3, 3, false},
        {"north edge past the pole", 80.0, 239.0, 6.0, 0.25, 3, 3, false},
        {"south edge past the pole", -91.0, 239.0, 0.25, 0.25, 3, 3, false},
        {"longitudes over two turns", 30.0, 0.0, 0.25, 200.0, 3, 4, false},
        {"infinite spacing", 30.0, 239.0, inf, 0.25, 3, 3, false},
        {"south not a number", nan, 239.0, 0.25, 0.25, 3, 3, false},
        {"west not a number", 30.0, nan, 0.25, 0.25, 3, 3, false},
        {"one row", 30.0, 239.0, 0.25, 0.25, 1, 3, false},
    };
    for (const NgsHeader& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> bin = NgsBin(c);
        cs_GeoidHeight_* model = CSgeoidFromBytes("g.bin", bin.data(), bin.size());
        EXPECT_EQ(model != nullptr, c.reads);
        if (model) {
            double n = 0;
            // Longitude comes first. The point is the middle of the south-west cell, whose four
            // corners all hold 12.5.
            const double ll[2] = {c.west + c.dlon / 2, c.south + c.dlat / 2};
            ASSERT_EQ(CScalcGeoidHeight(model, &n, ll), 0);
            EXPECT_NEAR(n, 12.5, 1e-6);
        }
        // Refused headers reach this call too, with a null model.
        CSdeleteGeoidHeight(model);
    }
}
