// Volumes: the volume surface (the first surface itself, minus an elevation
// or minus a second surface) built in the built-in surface ".", and the
// volume worker that sums cut, fill, plan and sloped area over it, over the
// whole surface or inside a boundary draped into it as break lines.
#pragma once

#include "Mesaform.h"

#include <string>
#include <vector>

namespace vl::surf {

struct Surface;

// The volume state, kept between volume commands.
struct VolumeState {
    Surface* first = nullptr;
    // The reference surface of mode 2; null in the other modes.
    Surface* second = nullptr;
    int mode = 0;              // 0 the first surface alone, 1 against the elevation, 2 against the second
    double elevation = 0.0;
    int method = 0;            // 0 planar TIN, 1 TIN with derivatives, 2 triangulated grid, 3 grid
    char reportMode = 'N';     // 'A' also writes the report file
    std::string reportFile = "_volume.txt";
    int reportLayout = 0;      // 1: net volume, plan area and average depth first
    int labelAreas = 0;
    std::string volumeUnit, areaUnit;
    // The boundary the area-volume exports collect (listed: the list
    // exists, grown 25 vertices at a time), with its surface names and
    // elevation.
    std::vector<structDFPoint> boundary;
    bool boundaryListed = false;
    std::string areaFirst, areaSecond;
    double areaElevation = 0.0;
};

MESAFORM_API VolumeState& volume_state();
MESAFORM_API void reset_volume_state();

// Six optional results: positive, negative and net volume, average depth,
// plan area and surface area.
struct VolumeResults {
    double* r[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    void Set(int i, double v) const
    {
        if (r[i])
            *r[i] = v;
    }
    void Zero() const
    {
        for (int i = 0; i < 6; ++i)
            Set(i, 0.0);
    }
};

// The volume of the first surface against the second (when named) or the
// elevation. 1 when the volume was computed; 0 when a surface was not found
// (message boxes 22044, 22045) or the volume surface could not be built
// (the results then 0).
MESAFORM_API int start_surface_volume(const char* first, const char* second, double elevation,
                                      const VolumeResults& results);
// The same inside the boundary (closed, at least 4 vertices with the first
// repeated). 1 when the worker ran, else 0 (boxes 22048, 22049).
MESAFORM_API int start_area_volume(const structDFPoint* vertices, int count, const char* first,
                                   const char* second, double elevation, const VolumeResults& results);
// Builds the volume surface and sums it. False when it could not be built.
MESAFORM_API bool run_volume(const VolumeResults& results);
// The volume surface of the volume state in ".", made current, with its
// description. 0 success, 1 failure.
MESAFORM_API int build_volume_surface();
// The volume worker on the current surface: whole-surface sums, or those
// inside the boundary when a vertex list is given. Leaves the volume
// surface in "." as the current surface.
MESAFORM_API void compute_area_volumes(int count, const structDFPoint* vertices, const char* reportMode,
                                       const VolumeResults& results);

} // namespace vl::surf
