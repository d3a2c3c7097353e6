// STAND-IN: the height-volume and surface-volume dialogs of a closed
// inspection figure are not built yet. Until they are, both answer Cancel,
// so the figure that the surveyor chose to close with a volume stays open.
#pragma once

#include "WinTypes.h"

class FigInfo;

namespace vl::inspection {

inline INT_PTR RunHeightVolumeDialog(FigInfo* figure)
{
    (void)figure;
    return IDCANCEL;
}

inline INT_PTR RunSurfaceVolumeDialog(FigInfo* figure)
{
    (void)figure;
    return IDCANCEL;
}

} // namespace vl::inspection
