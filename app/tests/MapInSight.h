// Whether a place on the map is in sight: a point (project coordinates)
// with radius of room around it, and pad pixels more, lies wholly inside the
// map view's window, however the map is turned.
#pragma once

#include "NDCModel.h"
#include "NDCView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The target's ring on the map: a marker drawn with a radius of about 28
// pixels whatever the scale.
inline constexpr double kTargetRingPixels = 28.0;

inline ::testing::AssertionResult MapInSight(NDCView* view, NDCModel* model, double east, double north, double radius,
                                             double pad, const std::string& what)
{
    if (!view || !model)
        return ::testing::AssertionFailure() << "no map view";
    int w = 0, h = 0;
    view->GetWindowSize(w, h);
    double x = 0.0, y = 0.0, ex = 0.0, ey = 0.0;
    view->WorldToPixel(model->ToLocal(east, north, 0.0), x, y);
    view->WorldToPixel(model->ToLocal(east + radius, north, 0.0), ex, ey);
    const double r = std::hypot(ex - x, ey - y) + pad;
    if (x - r >= 0.0 && x + r <= w && y - r >= 0.0 && y + r <= h)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " at pixel " << x << ", " << y << " (room " << r
                                         << " px) is outside the " << w << "x" << h << " map";
}
