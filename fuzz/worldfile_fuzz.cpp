// The world-file reader of background images: the input is the text of a
// ".jgw" or ".tfw" file, read as the image layer reads it, and the picture
// it places has a size taken from the input's last bytes.
//
// Promises checked: the reader accepts a text only with six finite numbers
// and a pixel of non-zero area; what it accepts reads back the same when the
// numbers are written out again; the placement's corners are the outer
// corners of its shell, and a placement whose numbers are all finite has a
// finite shell.
#include "FuzzSupport.h"

#include "WorldFile.h"

#include <cmath>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    WorldFile world;
    const int result = ParseWorldFile(text, world);
    VL_FUZZ_CHECK(result == 0 || result == 15013);
    if (result != 0)
        return 0;
    const double values[6] = {world.a, world.d, world.b, world.e, world.c, world.f};
    for (double v : values)
        VL_FUZZ_CHECK(std::isfinite(v));
    VL_FUZZ_CHECK(world.a * world.e - world.d * world.b != 0.0);

    char again[6 * 32];
    std::snprintf(again, sizeof again, "%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n", world.a, world.d, world.b,
                  world.e, world.c, world.f);
    WorldFile back;
    VL_FUZZ_CHECK(ParseWorldFile(again, back) == 0);
    VL_FUZZ_CHECK(back.a == world.a && back.d == world.d && back.b == world.b && back.e == world.e &&
                  back.c == world.c && back.f == world.f);

    const int width = size >= 2 ? 1 + data[size - 1] * 37 : 4;
    const int height = size >= 2 ? 1 + data[size - 2] * 29 : 2;
    const ImagePlacement place = PlaceImage(world, width, height);
    VL_FUZZ_CHECK(place.corner1X == place.shell[3].x && place.corner1Y == place.shell[3].y);
    VL_FUZZ_CHECK(place.corner2X == place.shell[1].x && place.corner2Y == place.shell[1].y);
    if (IsPlacementFinite(place))
        for (const HPoint& p : place.shell)
            VL_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && p.z == 0.0);
    return 0;
}
