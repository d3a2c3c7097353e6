// Test support of the volume dialogs: a built surface of points at the
// whole metres of [0, 10]^2 (easting, northing) with z = f(e, n),
// triangulated in the surface library and listed in a set of the project's
// surface collection, built as a surface file's surface is.
#pragma once

#include "Mesaform.h"
#include "SurfacesVL.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

inline SurfaceVL* AddBuiltTestSurface(SurfacesCollectionVL* sets, const wchar_t* setName, const wchar_t* name,
                                      const std::function<double(double, double)>& f)
{
    SurfacesVL* set = sets->GetMap().Find(setName);
    if (!set) {
        set = new SurfacesVL(sets);
        set->SetName(setName);
        sets->GetMap().SetAt(setName, set);
    }
    auto* surface = new SurfaceVL(set);
    surface->SetName(name);
    surface->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
    surface = set->Adopt(surface);
    std::vector<structDFPoint> pts;
    for (int n = 0; n <= 10; ++n)
        for (int e = 0; e <= 10; ++e)
            pts.push_back({double(e), double(n), f(e, n)});
    EXPECT_EQ(dfSetPoints(surface->LibraryName().c_str(), static_cast<unsigned>(pts.size()), pts.data()), 1);
    EXPECT_EQ(dfCallTri(), 1);
    surface->OrFlags(SurfaceVL::STATE_TIN);
    EXPECT_TRUE(surface->UpdateDisplay(1, nullptr));
    return surface;
}
