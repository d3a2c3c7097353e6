// The localisation's values as the raw file's HA and VA records carry them.
#pragma once

struct RawLocalisation {
    int method = 0;                   // 2 = similarity transformation
    double originX = 0.0, originY = 0.0;
    double translationX = 0.0, translationY = 0.0, translationZ = 0.0;
    double rotation = 0.0;            // decimal degrees
    double scale = 1.0;
    double slopeX = 0.0, slopeY = 0.0;
};
