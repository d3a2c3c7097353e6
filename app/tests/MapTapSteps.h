// A person's tap on the map where a world position (a point) is drawn.
#pragma once

#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>

// Turns the position into the model's local coordinates, then into a map pixel, and taps that
// pixel on the main view. A failed ASSERT returns only from here, so a caller needs
// ASSERT_NO_FATAL_FAILURE to stop too.
inline void TapWorldOnMap(CVeltranoApp& app, double east, double north)
{
    NDCView* map = app.GetNDCView();
    NDCModel* model = app.GetNDCModel();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(model, nullptr);
    double x = 0, y = 0;
    map->WorldToPixel(model->ToLocal(east, north, 0.0), x, y);
    CWnd* view = app.GetMainFrame()->GetVeltranoView();
    CRect client;
    view->GetClientRect(&client);
    // Rounded to the nearest pixel: 99.6 gives 100, where the cast alone would give 99.
    const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    // PtInRect leaves out the right and bottom edges: x = 480 fails in a client area 480 wide.
    ASSERT_TRUE(client.PtInRect(at)) << east << " " << north << " is off the map";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
}
