// The project's point labels on the map: a scene painter that, after each
// redraw of a map view, hands the project's point set (and, in the view's
// all-labels mode, the point sets of the LandXML background layers marked
// for labels) the label settings, the points to label and the view's window.
// The application registers it at start-up.
#pragma once

#include "ScenePainter.h"

#include <functional>

class CgPointsVL;

class CPointLabelPainter : public ScenePainter {
public:
    void Paint(NDCView& view, CDC& dc) override;

    // The painter of the run, registered with the map views once.
    static void Install();
    // Tests: whether the program counts as ready for labels and the
    // project's point set (empty: start-up complete and a main frame there;
    // the open project's set).
    static void SetTestHooks(std::function<bool()> ready, std::function<CgPointsVL*()> project);
};
