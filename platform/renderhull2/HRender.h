// Draws a view's scene into a device context of the painting layer: the
// window colour, the background grid, then the scene segment tree with its
// resolved attributes (included trees drawn before the segment's own
// sub-segments), then the window-space segment. Window-fixed segments are
// placed in window coordinates; everything else through the view's camera.
#pragma once

#include "HBaseView.h"

class HRenderer {
public:
    static void Draw(HBaseView& view, CDC* dc, const CRect& client);
};
