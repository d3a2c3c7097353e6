// The road section view of staking: the cross section at the current station
// drawn as offset (across) against elevation (up), with the centre line, the
// cut and fill slopes from the design point, the target and the current
// position, and a legend. The stake bar draws it into the section view bar's
// segment while that bar is shown; the window rules and the clipping below
// are kept apart from the drawing so that they can be checked by numbers.
#pragma once

#include "HScene.h"
#include "StakeGuidance.h"

class CrossSectSurfVL;

namespace stakeguide {

// What the section view shows: offsets from minOffset to maxOffset across,
// elevations from minElevation to maxElevation up (the section's range with
// a tenth of its height added above and below), stretched to fill the view
// both ways when the offset range is less than four times the elevation
// range, else at one scale.
struct SectionWindow {
    double minOffset = 0.0, maxOffset = 0.0, minElevation = 0.0, maxElevation = 0.0;
    int stretched = 0;
};
inline constexpr double kSectionBorder = 0.05;
SectionWindow SectionViewWindow(const SectionRange& range);

// The window the camera is set on: the section's window with room above
// and below for the legend's rows (topPixels and bottomPixels of a view
// pixelHeight high), so that the legend never covers the section. The window
// is returned as it is when the view is too low to give that room.
SectionWindow WithLegendRoom(const SectionWindow& window, double pixelHeight, double topPixels,
                             double bottomPixels);
inline constexpr double kLegendTopPixels = 22.0, kLegendBottomPixels = 34.0;

// The range of a cross section's points, all unset when it has none.
SectionRange SurfaceRange(CrossSectSurfVL& surface);

// Cuts the segment a-b to the window; false when no part of it lies inside.
bool ClipToWindow(const SectionWindow& w, double& ax, double& ay, double& bx, double& by);

// The part of the view that is visible once the camera is set, and its
// pixel size in offset and elevation units (the view answers it; the
// legend is placed by it).
struct SectionViewport {
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    double unitsPerPixelX = 0.0, unitsPerPixelY = 0.0;
};

// Everything the drawing needs, in section coordinates (offset, elevation);
// unset values are left out of the picture.
struct SectionPicture {
    CrossSectSurfVL* surface = nullptr;
    double currentOffset = kUnset, currentElevation = kUnset;
    double designOffset = kUnset, designElevation = kUnset;
    double targetOffset = kUnset, targetElevation = kUnset;
    double cutSlope = 1.0, fillSlope = 1.0;
    int withinTolerance = 0;
    // The cut or fill of the current position and the legend's texts
    // (cut/fill word and value, its colour).
    double cutFill = kUnset;
    CString cutFillText;
    COLORREF cutFillColour = 0;
};

// The section's range with the current position as the view holds it.
SectionRange SectionPictureRange(const SectionPicture& picture);

// Draws the picture into the segment (its geometry, sub-segments and
// includes are replaced). fit sets the view's camera on the window and
// answers what is visible; it is called before the legend is placed.
// Returns the window shown.
template <typename Fit>
SectionWindow DrawSectionPicture(HC_KEY segment, const SectionPicture& picture, Fit&& fit);

// The non-template part of the drawing.
void DrawSectionGeometry(HC_KEY segment, const SectionPicture& picture, const SectionWindow& window);
void DrawSectionLegend(HC_KEY segment, const SectionPicture& picture, const SectionWindow& window,
                       const SectionViewport& viewport, double verticalExaggeration);
void DrawNoSection(HC_KEY segment);

template <typename Fit>
SectionWindow DrawSectionPicture(HC_KEY segment, const SectionPicture& picture, Fit&& fit)
{
    const SectionWindow window = SectionViewWindow(SectionPictureRange(picture));
    DrawSectionGeometry(segment, picture, window);
    SectionViewport viewport;
    double exaggeration = 1.0;
    if (!fit(window, viewport, exaggeration) || !(viewport.unitsPerPixelY > 0.0))
        return window;
    const double pixelHeight = (viewport.top - viewport.bottom) / viewport.unitsPerPixelY;
    const SectionWindow camera = WithLegendRoom(window, pixelHeight, kLegendTopPixels, kLegendBottomPixels);
    if (fit(camera, viewport, exaggeration))
        DrawSectionLegend(segment, picture, window, viewport, exaggeration);
    return window;
}

} // namespace stakeguide
