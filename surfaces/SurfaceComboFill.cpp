/*
 * Passes both fills on to static methods of CSurfaceMgrDlg, which store each SurfaceVL pointer as
 * item data, and reads that pointer back for the combo's selected entry.
 */
#include "SurfaceComboFill.h"

#include "Controls.h"
#include "SurfaceMgrDlg.h"

namespace vl::surfaces {

void FillBuiltSurfaces(CComboBox& combo)
{
    CSurfaceMgrDlg::FillSurfaceCombo(&combo);
}

SurfaceVL* FillBuiltSurfacesExcept(CComboBox& combo, SurfaceVL* selected, SurfaceVL* excluded)
{
    return CSurfaceMgrDlg::FillSurfaceComboExcept(&combo, selected, excluded);
}

SurfaceVL* SelectedSurface(const CComboBox& combo)
{
    const int index = combo.GetCurSel();
    return index >= 0 ? static_cast<SurfaceVL*>(combo.GetItemDataPtr(index)) : nullptr;
}

} // namespace vl::surfaces
