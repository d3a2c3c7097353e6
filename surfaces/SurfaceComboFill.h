// The project's built surfaces in a combo box (item data: the SurfaceVL),
// for the volume dialogs: the surface manager's lists, and the surface of
// the selected entry.
#pragma once

class CComboBox;
class SurfaceVL;

namespace vl::surfaces {

// Every built surface, the active one selected (CSurfaceMgrDlg::FillSurfaceCombo).
void FillBuiltSurfaces(CComboBox& combo);
// Without `excluded`, `selected` chosen; the chosen surface
// (CSurfaceMgrDlg::FillSurfaceComboExcept).
SurfaceVL* FillBuiltSurfacesExcept(CComboBox& combo, SurfaceVL* selected, SurfaceVL* excluded);
// The surface of the combo's selected entry; null when none is selected.
SurfaceVL* SelectedSurface(const CComboBox& combo);

} // namespace vl::surfaces
