// Inserting a large picture without copying it: the scene takes the pixel
// buffer the caller filled (see rh::InsertImage for the format and the name).
#pragma once

#include "HScene.h"

#include <vector>

namespace rh {
// As InsertImage, the pixels moved in (width x height x bytes of the format);
// HC_NO_KEY, and the buffer left with the caller, when refused.
HC_KEY InsertImageTaking(double x, double y, double z, const char* format, int width, int height,
                         std::vector<unsigned char>& pixels);
} // namespace rh
