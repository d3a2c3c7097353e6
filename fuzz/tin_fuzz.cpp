// The surface library's triangulation path: points and break lines from the
// input go through the point and break-line streams, are triangulated, and
// the TIN is read back, contoured, measured and queried.
//
// Input: byte 0 picks the coordinate form (a 16 x 16 lattice full of
// collinear and cocircular points, plain 16-bit values, or survey-sized
// coordinates on a millimetre lattice); then the point count; then the
// points; the rest are break-line vertex numbers (255 starts a new line).
//
// Promises checked: the TIN's vertices are sorted by y then x and distinct;
// every neighbour list holds lower-numbered vertices; every fan triangle is
// counter-clockwise; the face count matches the lists; the elevation at
// every vertex is found and finite; statistics are finite.
#include "FuzzSupport.h"

#include "DfSettings.h"
#include "Mesaform.h"
#include "Predicates.h"

#include <cmath>
#include <vector>

namespace {

void Ignore(void*, double, unsigned int, const structDFPoint*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::Input in(data, size);
    const int form = in.Pick(0, 2);
    const int count = in.Pick(0, 120);
    std::vector<structDFPoint> pts;
    for (int i = 0; i < count; ++i) {
        const int a = in.Byte() | (in.Byte() << 8), b = in.Byte() | (in.Byte() << 8);
        const double z = in.Byte() * 0.25;
        switch (form) {
        case 0: pts.push_back({double(a % 16), double(b % 16), z}); break;
        case 1: pts.push_back({a - 32768.0, b - 32768.0, z}); break;
        default: pts.push_back({512345.0 + a * 0.001, 4987654.0 + b * 0.001, z}); break;
        }
    }
    dfSetMaxside(0);
    dfSetFilterElev(0);
    VL_FUZZ_CHECK(dfSetPoints("FUZZ", static_cast<unsigned>(pts.size()), pts.data()) == 1);
    if (!pts.empty()) {
        dfAddBrkListStart_multiple("FUZZ", 1000);
        int start = 1;
        for (int k = 0; k < 200; ++k) {
            const std::uint8_t v = in.Byte();
            if (v == 255) {
                start = 1;
                continue;
            }
            const structDFPoint& p = pts[v % pts.size()];
            start = dfAddBrkListPnt_multiple(start, p.x, p.y, p.z, 1000);
        }
        dfAddBrkListEnd_multiple();
    }
    dfMakeCurrent("FUZZ");
    if (dfCallTri() != 1)
        return 0;
    unsigned int n = 0;
    structDFPoint* v = nullptr;
    unsigned int* nb = nullptr;
    unsigned int* end = nullptr;
    VL_FUZZ_CHECK(dfGetTIN(&n, &v, &nb, &end) == 1);
    VL_FUZZ_CHECK(n >= 3);
    unsigned int faces = 0;
    for (unsigned int i = 0; i < n; ++i) {
        const unsigned int begin = i == 0 ? 0 : end[i - 1];
        VL_FUZZ_CHECK(end[i] >= begin);
        if (i > 0)
            VL_FUZZ_CHECK(v[i - 1].y < v[i].y || (v[i - 1].y == v[i].y && v[i - 1].x < v[i].x));
        for (unsigned int k = begin; k < end[i]; ++k)
            VL_FUZZ_CHECK(nb[k] < i);
        for (unsigned int k = begin + 1; k < end[i]; ++k) {
            const double a[2] = {v[i].x, v[i].y}, b[2] = {v[nb[k - 1]].x, v[nb[k - 1]].y},
                         c[2] = {v[nb[k]].x, v[nb[k]].y};
            VL_FUZZ_CHECK(vl::surf::Orient2d(a, b, c) > 0.0);
            ++faces;
        }
    }
    VL_FUZZ_CHECK(faces == end[n - 1] - n + 1);
    for (unsigned int i = 0; i < n; ++i) {
        double z = NAN;
        VL_FUZZ_CHECK(dfGetZ("FUZZ", v[i].x, v[i].y, &z) == 1);
        VL_FUZZ_CHECK(std::isfinite(z));
    }
    float values[6];
    VL_FUZZ_CHECK(dfGetStats("FUZZ", nullptr, nullptr, values, nullptr, 0, nullptr) == 1);
    for (float f : values)
        VL_FUZZ_CHECK(std::isfinite(f));
    dfSetContourInterval(1.0);
    dfSetPolylineSink(&Ignore, nullptr);
    VL_FUZZ_CHECK(dfContour("FUZZ", 0, 0, 0, 0, 0) == 1);
    dfSetPolylineSink(nullptr, nullptr);
    return 0;
}
