#include "DfGeometry.h"

#include "DfCadHost.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <cmath>

namespace vl::surf {
namespace {

bool Null(const structDFPoint& v)
{
    return std::fabs(v.x) <= 1e-11 && std::fabs(v.y) <= 1e-11 && std::fabs(v.z) <= 1e-11;
}

structDFPoint Minus(const structDFPoint& a, const structDFPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A short number from the host's argument list: the host interface of this
// library passes none, so this reports "No number given" and fails.
int ShortArgument(const void* arguments, short& value)
{
    if (!arguments) {
        cad_printf("%s", message_text(20189, "\nERROR: No number given").c_str());
        return -1;
    }
    value = 0;
    return 0;
}

} // namespace

double default_span() { return 1.0; }

int transform_entity_point(structDFPoint& out, const structDFPoint& in)
{
    const Engine& e = engine();
    if (!e.hasEntityAxis) {
        copy_point(out, in);
        return 0;
    }
    const auto& m = e.entityAxis;
    const double x = in.x, y = in.y, z = in.z;
    if (e.entityAxisSwitch) {
        out = {m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z, m[6] * x + m[7] * y + m[8] * z};
        return 0;
    }
    // The host answers no variable query here: the origin stays 0, 0, 0.
    double origin[3] = {0.0, 0.0, 0.0};
    cad_getvar(u"UCSORG", origin);
    const double ox = origin[0], oy = origin[1], oz = origin[2];
    out = {x - (ox * m[0] + oy * m[3] + oz * m[6]), y - (ox * m[1] + oy * m[4] + oz * m[7]),
           z - (ox * m[2] + oy * m[5] + oz * m[8])};
    return 0;
}

double slope_to_ratio(double slope)
{
    switch (engine().settings.slopeUnitMode) {
    case 0: return std::tan(slope / 180.0 * 3.141592653589793);
    case 1: return slope * 0.01;
    default: return slope;
    }
}

double safe_reciprocal(double x) { return std::fabs(x) > 1e-11 ? 1.0 / x : 0.0; }

int plane_through_points(const structDFPoint& p, const structDFPoint& q, const structDFPoint& r, Plane& plane)
{
    const structDFPoint u = Minus(q, p), v = Minus(r, p), w = Minus(r, q);
    if (Null(u) || Null(v) || Null(w))
        return 24;
    return plane_from_vectors(q, u, v, plane);
}

int plane_from_vectors(const structDFPoint& q, const structDFPoint& u, const structDFPoint& v, Plane& plane)
{
    plane.a = u.y * v.z - u.z * v.y;
    plane.b = u.z * v.x - u.x * v.z;
    plane.c = u.x * v.y - u.y * v.x;
    plane.d = -(q.x * plane.a + q.y * plane.b + q.z * plane.c);
    if (std::fabs(plane.a) <= 1e-11 && std::fabs(plane.b) <= 1e-11 && std::fabs(plane.c) <= 1e-11)
        return 25;
    return 0;
}

void report_a_build_error() { cad_printf("%s", message_text(21879, "Error 25956P99").c_str()); }

namespace {

void RunABuild()
{
    cad_stub("cad_retnil");
    cad_stub("cad_getargs");
    short value = 0;
    if (ShortArgument(nullptr, value) != 0)
        return;
    report_a_build_error();
    cad_stub("cad_retvoid");
}

} // namespace

} // namespace vl::surf

extern "C" MESAFORM_API void a_build()
{
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    vl::surf::RunABuild();
}

extern "C" MESAFORM_API void u_build()
{
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    vl::surf::cad_printf("%s", vl::surf::message_text(21878, "Error GHJBNSLPR").c_str());
}
