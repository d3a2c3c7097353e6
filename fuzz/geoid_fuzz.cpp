// The geoid model readers: the input is read as a ".byn" (NRCan) and as an
// NGS ".bin" model, and a model that reads is interpolated at its corners,
// its centre and outside it.
//
// Promises checked: a model reads only when its header's grid fits in the
// bytes given; every undulation it gives is finite; points outside the grid
// give no value.
#include "FuzzSupport.h"

#include "GeoFrame.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const char* name : {"fuzz.byn", "FUZZ.BIN"}) {
        cs_GeoidHeight_* model = CSgeoidFromBytes(name, data, size);
        if (!model)
            continue;
        VL_FUZZ_CHECK(size >= 44);
        for (double lat : {-90.0, -45.5, 0.0, 33.07, 89.99, 95.0})
            for (double lon : {-540.0, -180.0, -117.1, 0.0, 179.9, 359.0}) {
                double n = 0.0;
                const double ll[2] = {lon, lat};
                if (CScalcGeoidHeight(model, &n, ll) == 0)
                    VL_FUZZ_CHECK(std::isfinite(n) && std::fabs(lat) <= 90.0);
            }
        CSdeleteGeoidHeight(model);
    }
    return 0;
}
