// What the model's graphics ask of the application: the map scene, and the
// curve segment count as a drawing may use it.
#pragma once

#include "VLBaseApp.h"

#include <algorithm>

class NDCModel;

namespace vl::model {

// The application's map scene, or null.
inline NDCModel* Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

// The steps a curve span is drawn in: the program's setting (its default
// without an application), never below 1, so that a step is never a
// division by 0 nor a walk that does not end.
inline int CurveSegments()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int n = app ? app->GetCurveSegmentCount() : CVLBaseApp::kDefaultCurveSegments;
    return std::max(1, n);
}

} // namespace vl::model
