// The project's built surfaces in a combo box (item data: the SurfaceVL),
// for the volume dialogs.
#pragma once

class CComboBox;
class SurfaceVL;

namespace vl::surfaces {

// Every built surface of every set, the active surface selected when it is
// listed, else the first entry; an empty box is disabled.
void FillBuiltSurfaces(CComboBox& combo);
// The same without `excluded`, with `selected` chosen (the first entry when
// it is not listed); the chosen surface, or null with the box disabled.
SurfaceVL* FillBuiltSurfacesExcept(CComboBox& combo, SurfaceVL* selected, SurfaceVL* excluded);
// The surface of the combo's selected entry; null when none is selected.
SurfaceVL* SelectedSurface(const CComboBox& combo);

} // namespace vl::surfaces
