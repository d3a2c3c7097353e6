// The projection library (PROJ) is loaded when a conversion first needs it,
// not when the program starts: it brings in some thirty libraries of its own
// (network, images, a database, security) that a start which converts
// nothing should not load and relocate. Its functions are reached through
// this table; callers ask Proj() and report ProjLoadError() when it is null.
#pragma once

#include <proj.h>
#include <proj_experimental.h>

#include <cmath>
#include <memory>
#include <string>

namespace geoframe {

struct ProjFunctions {
    decltype(&::proj_context_create) context_create;
    decltype(&::proj_context_destroy) context_destroy;
    decltype(&::proj_context_errno_string) context_errno_string;
    decltype(&::proj_log_level) log_level;
    decltype(&::proj_create) create;
    decltype(&::proj_destroy) destroy;
    decltype(&::proj_trans) trans;
    decltype(&::proj_errno) errno_of;
    decltype(&::proj_errno_reset) errno_reset;
    decltype(&::proj_factors) factors;
    decltype(&::proj_get_type) get_type;
    decltype(&::proj_as_proj_string) as_proj_string;
    decltype(&::proj_create_crs_to_crs_from_pj) create_crs_to_crs_from_pj;
    decltype(&::proj_normalize_for_visualization) normalize_for_visualization;
    decltype(&::proj_coordoperation_create_inverse) coordoperation_create_inverse;
    decltype(&::proj_crs_promote_to_3D) crs_promote_to_3D;
};

// Loads the named library and finds every function of the table; null with
// `error` set to a message for a person when the library or a function is
// missing.
std::unique_ptr<ProjFunctions> LoadProj(const std::string& library, std::string& error);

// The library's file name: VELTRANO_PROJ_LIBRARY when set (an installation
// that keeps PROJ elsewhere), else the one the program was built against.
std::string ProjLibraryName();

// The table, loaded on the first call; null when the library cannot be
// loaded. A failed load is tried again on the next call.
const ProjFunctions* Proj();

// Why the last load failed (empty when it did not).
std::string ProjLoadError();

// PROJ's own small helpers, computed as PROJ computes them.
inline PJ_COORD ProjCoord(double x, double y, double z, double t)
{
    PJ_COORD c;
    c.v[0] = x;
    c.v[1] = y;
    c.v[2] = z;
    c.v[3] = t;
    return c;
}

inline double ProjToRad(double degrees)
{
    return degrees * M_PI / 180.0;
}

inline double ProjToDeg(double radians)
{
    return radians * 180.0 / M_PI;
}

} // namespace geoframe
