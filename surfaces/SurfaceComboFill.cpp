#include "SurfaceComboFill.h"

#include "BackgroundManager.h"
#include "Controls.h"
#include "SurfacesVL.h"
#include "ViewServices.h"

namespace vl::surfaces {

namespace {

// Adds the built surfaces but `excluded`; the index of `wanted`, or -1.
int AddBuilt(CComboBox& combo, SurfaceVL* wanted, SurfaceVL* excluded)
{
    combo.ResetContent();
    CBackgroundManager* sets = ViewServices::Get().GetBackgroundManager();
    int found = -1;
    for (int n = 0; sets && n < sets->GetSurfaceCount(); ++n) {
        SurfacesVL* set = sets->GetSurface(n);
        for (int i = 0; set && i < set->GetCount(); ++i) {
            SurfaceVL* surface = set->GetAt(i);
            if (!surface || !surface->IsBuilt() || surface == excluded)
                continue;
            const int index = combo.AddString(surface->GetName());
            if (index < 0)
                continue;
            combo.SetItemDataPtr(index, surface);
            if (surface == wanted && wanted)
                found = index;
        }
    }
    return found;
}

} // namespace

void FillBuiltSurfaces(CComboBox& combo)
{
    const int active = AddBuilt(combo, ViewServices::Get().GetActiveSurface(), nullptr);
    const bool any = combo.GetCount() > 0;
    combo.SetCurSel(active >= 0 ? active : any ? 0 : -1);
    combo.EnableWindow(any ? TRUE : FALSE);
}

SurfaceVL* FillBuiltSurfacesExcept(CComboBox& combo, SurfaceVL* selected, SurfaceVL* excluded)
{
    const int index = AddBuilt(combo, selected, excluded);
    if (combo.GetCount() == 0) {
        combo.EnableWindow(FALSE);
        return nullptr;
    }
    combo.EnableWindow(TRUE);
    combo.SetCurSel(index >= 0 ? index : 0);
    return SelectedSurface(combo);
}

SurfaceVL* SelectedSurface(const CComboBox& combo)
{
    const int index = combo.GetCurSel();
    return index >= 0 ? static_cast<SurfaceVL*>(combo.GetItemDataPtr(index)) : nullptr;
}

} // namespace vl::surfaces
