// Conversions over PROJ: parameter records, one cached PROJ operation per
// pair of keys, the useful-range check, convergence and scale, and the
// geocentric conversion.
#include "GeoFrameInternal.h"

#include "ProjLibrary.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

cs_Csprmcache_* csCscachP = nullptr;

namespace geoframe {
namespace {

// The projection library, loaded on first use; null with the library's
// error set to why it could not be loaded.
const ProjFunctions* Library()
{
    const ProjFunctions* f = Proj();
    if (!f)
        Fail(cs_CNVRT_FAIL, ProjLoadError());
    return f;
}

// Called only once Library() has answered.
PJ_CONTEXT* Context()
{
    static PJ_CONTEXT* context = [] {
        PJ_CONTEXT* c = Proj()->context_create();
        Proj()->log_level(c, PJ_LOG_NONE);
        return c;
    }();
    return context;
}

struct PjDeleter {
    void operator()(PJ* p) const
    {
        if (p)
            Proj()->destroy(p);
    }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

// A conversion: one or two PROJ operations applied in turn (two when a user
// system is involved: through WGS84 geographic).
struct Conversion {
    std::vector<PjPtr> steps;
};
std::map<std::pair<std::string, std::string>, std::shared_ptr<Conversion>> g_Conversions;
std::map<std::string, PjPtr> g_Factors;   // projected system per key, for proj_factors
// The parameter cache (csCscachP) by upper-case key: a list of thousands of
// user systems looks each one up.
std::unordered_map<std::string, cs_Csprm_*> g_CacheIndex;
PjPtr g_Geocentric;
// The definition of the geocentric conversion set up last (empty: none).
std::string g_GeocentricDefinition;

std::string Text(const unsigned char* record, int offset, int size)
{
    char buffer[128];
    return GetText(record, offset, size, buffer);
}

std::string Num(double v)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(17);
    s << v;
    return s.str();
}

bool IsUserSystem(const cs_Csprm_& p)
{
    return Text(p.csdef.bytes, CS_REFERENCE, KEY_SIZE).empty();
}

// A PROJ system of a reference, promoted to 3D so that datum shifts carry
// the height.
PjPtr Crs3D(const std::string& reference)
{
    PjPtr crs(Proj()->create(Context(), reference.c_str()));
    if (!crs)
        return nullptr;
    const PJ_TYPE type = Proj()->get_type(crs.get());
    if (type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_PROJECTED_CRS) {
        if (PJ* promoted = Proj()->crs_promote_to_3D(Context(), nullptr, crs.get()))
            crs.reset(promoted);
    }
    return crs;
}

PjPtr Operation(const std::string& from, const std::string& to)
{
    PjPtr a = Crs3D(from), b = Crs3D(to);
    if (!a || !b)
        return nullptr;
    PjPtr op(Proj()->create_crs_to_crs_from_pj(Context(), a.get(), b.get(), nullptr, nullptr));
    if (!op)
        return nullptr;
    return PjPtr(Proj()->normalize_for_visualization(Context(), op.get()));
}

// The pipeline from WGS84 longitude, latitude (degrees) and height to a
// user-defined system, built from its records through the tables.
PjPtr UserPipeline(const cs_Csprm_& p)
{
    const std::string projection = ProjDefinition(p);
    if (projection.empty())
        return nullptr;
    const unsigned char* d = p.dtdef.bytes;
    const unsigned char* e = p.eldef.bytes;
    const std::string ellipsoid = " +a=" + Num(GetDouble(e, EL_EQUATORIAL)) + " +b=" + Num(GetDouble(e, EL_POLAR));
    std::string datum;
    const std::string xyz = " +x=" + Num(GetDouble(d, DT_DELTA_X)) + " +y=" + Num(GetDouble(d, DT_DELTA_Y)) +
                            " +z=" + Num(GetDouble(d, DT_DELTA_Z));
    const std::string rot = " +rx=" + Num(GetDouble(d, DT_ROT_X)) + " +ry=" + Num(GetDouble(d, DT_ROT_Y)) +
                            " +rz=" + Num(GetDouble(d, DT_ROT_Z)) + " +s=" + Num(GetDouble(d, DT_SCALE));
    switch (p.dt_type) {
    case 0:
        break;
    case 1: case 11: case 12: case 13:
        datum = " +step +inv +proj=helmert" + xyz;
        break;
    case 3: case 9:
        datum = " +step +inv +proj=helmert" + xyz + rot + " +convention=position_vector";
        break;
    case 29:
        datum = " +step +inv +proj=molobadekas" + xyz + rot + " +px=" + Num(GetDouble(d, DT_POINT_X)) +
                " +py=" + Num(GetDouble(d, DT_POINT_Y)) + " +pz=" + Num(GetDouble(d, DT_POINT_Z)) +
                " +convention=coordinate_frame";
        break;
    default:
        Fail(cs_CNVRT_FAIL, "The datum transformation type " + std::to_string(p.dt_type) + " is not supported.");
        return nullptr;
    }
    std::string text = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad";
    if (!datum.empty())
        text += " +step +proj=cart +ellps=WGS84" + datum + " +step +inv +proj=cart" + ellipsoid;
    if (projection == "longlat")
        text += " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
    else
        text += " +step " + projection + ellipsoid;
    PjPtr op(Proj()->create(Context(), text.c_str()));
    if (!op)
        Fail(cs_CNVRT_FAIL, "The definition cannot be set up: " + text);
    return op;
}

const char kWgs84[] = "EPSG:4326";

// Operations from a system to WGS84 (inverse of the user pipeline) or from
// WGS84 to it, as steps of a conversion. Direction: true when the system is
// the target.
bool AddSide(Conversion& c, const cs_Csprm_& p, bool toSystem)
{
    if (IsUserSystem(p)) {
        PjPtr op = UserPipeline(p);
        if (!op)
            return false;
        if (!toSystem) {
            PJ* inverse = Proj()->coordoperation_create_inverse(Context(), op.get());
            if (!inverse)
                return false;
            op.reset(inverse);
        }
        c.steps.push_back(std::move(op));
        return true;
    }
    const std::string reference = Text(p.csdef.bytes, CS_REFERENCE, KEY_SIZE);
    PjPtr op = toSystem ? Operation(kWgs84, reference) : Operation(reference, kWgs84);
    if (!op)
        return false;
    c.steps.push_back(std::move(op));
    return true;
}

std::shared_ptr<Conversion> MakeConversion(const char* source, const char* target)
{
    std::unique_ptr<cs_Csprm_> a(CS_csloc(source)), b(CS_csloc(target));
    if (!a || !b || !Library())
        return nullptr;
    auto c = std::make_shared<Conversion>();
    if (!IsUserSystem(*a) && !IsUserSystem(*b)) {
        PjPtr op = Operation(Text(a->csdef.bytes, CS_REFERENCE, KEY_SIZE), Text(b->csdef.bytes, CS_REFERENCE, KEY_SIZE));
        if (!op)
            return Fail(cs_CNVRT_FAIL, std::string("No conversion from ") + source + " to " + target + "."), nullptr;
        c->steps.push_back(std::move(op));
        return c;
    }
    if (!AddSide(*c, *a, false) || !AddSide(*c, *b, true))
        return Fail(cs_CNVRT_FAIL, std::string("No conversion from ") + source + " to " + target + "."), nullptr;
    return c;
}

std::shared_ptr<Conversion> FindConversion(const char* source, const char* target);

// The pair converted last, as the caller spelled it: a stream of positions
// converts between the same two keys, and finds its conversion without
// building keys or searching the map.
struct LastConversion {
    std::string source, target;
    std::shared_ptr<Conversion> conversion;
} g_Last;

std::shared_ptr<Conversion> GetConversion(const char* source, const char* target)
{
    if (g_Last.conversion && g_Last.source == source && g_Last.target == target)
        return g_Last.conversion;
    auto c = FindConversion(source, target);
    if (c)
        g_Last = {source, target, c};
    return c;
}

std::shared_ptr<Conversion> FindConversion(const char* source, const char* target)
{
    auto key = std::make_pair(UpperKey(source), UpperKey(target));
    auto it = g_Conversions.find(key);
    if (it != g_Conversions.end())
        return it->second;
    auto c = MakeConversion(source, target);
    if (c)
        g_Conversions[key] = c;
    return c;
}

bool Finite(const PJ_COORD& c)
{
    return std::isfinite(c.v[0]) && std::isfinite(c.v[1]) && std::isfinite(c.v[2]) && c.v[0] != HUGE_VAL;
}

// The projected PROJ system of a key (for proj_factors); null for a
// geographic system.
PJ* FactorsObject(const char* key)
{
    const std::string upper = UpperKey(key);
    auto it = g_Factors.find(upper);
    if (it != g_Factors.end())
        return it->second.get();
    std::unique_ptr<cs_Csprm_> p(CS_csloc(key));
    if (!p || !Library())
        return nullptr;
    PjPtr object;
    if (p->prj_code != 1) {
        if (IsUserSystem(*p)) {
            const std::string text = ProjDefinition(*p) + " +a=" + Num(GetDouble(p->eldef.bytes, EL_EQUATORIAL)) +
                                     " +b=" + Num(GetDouble(p->eldef.bytes, EL_POLAR));
            object.reset(Proj()->create(Context(), text.c_str()));
        } else {
            object.reset(Proj()->create(Context(), Text(p->csdef.bytes, CS_REFERENCE, KEY_SIZE).c_str()));
        }
    }
    PJ* raw = object.get();
    g_Factors[upper] = std::move(object);
    return raw;
}

bool Factors(const char* key, const double ll[3], PJ_FACTORS& out, bool& geographic)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    std::unique_ptr<cs_Csprm_> p(CS_csloc(key));
    if (!p || !ll)
        return false;
    geographic = p->prj_code == 1;
    if (geographic)
        return true;
    PJ* object = FactorsObject(key);
    if (!object)
        return false;
    out = Proj()->factors(object, ProjCoord(ProjToRad(ll[0]), ProjToRad(ll[1]), 0, 0));
    return Proj()->errno_of(object) == 0 && std::isfinite(out.meridional_scale) ? (Proj()->errno_reset(object), true)
                                                                          : (Proj()->errno_reset(object), false);
}

} // namespace

void DropConversions()
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    g_Conversions.clear();
    g_Last = LastConversion();
    g_Factors.clear();
}

} // namespace geoframe

using namespace geoframe;

cs_Csprm_* CS_csloc(const char* key)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    std::unique_ptr<cs_Csdef_> cs(CS_csdef(key));
    if (!cs)
        return nullptr;
    const std::string datumKey = Text(cs->bytes, CS_DATUM_KEY, KEY_SIZE);
    // A system without a datum of its own (empty datum key) refers to its
    // ellipsoid directly: an empty datum with no transformation stands in.
    std::unique_ptr<cs_Dtdef_> dt(datumKey.empty() ? new cs_Dtdef_() : CS_dtdef(datumKey.c_str()));
    if (!dt)
        return nullptr;
    std::string ellipsoidKey = Text(dt->bytes, DT_ELLIPSOID_KEY, KEY_SIZE);
    if (ellipsoidKey.empty())
        ellipsoidKey = Text(cs->bytes, CS_ELLIPSOID_KEY, KEY_SIZE);
    std::unique_ptr<cs_Eldef_> el(CS_eldef(ellipsoidKey.c_str()));
    if (!el)
        return nullptr;
    auto* p = new cs_Csprm_;
    p->csdef = *cs;
    p->dtdef = *dt;
    p->eldef = *el;
    p->prj_code = ProjectionCode(Text(cs->bytes, CS_PROJECTION_KEY, KEY_SIZE).c_str());
    p->dt_type = static_cast<std::int16_t>(GetShort(dt->bytes, DT_TYPE));
    return p;
}

cs_Csprm_* CSbcclu(const char* key)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Keys compare as the dictionary compares them: ASCII letters folded.
    const std::string wanted = UpperKey(key);
    if (auto found = g_CacheIndex.find(wanted); found != g_CacheIndex.end())
        return found->second;
    cs_Csprm_* p = CS_csloc(key);
    if (!p)
        return nullptr;
    auto* node = new cs_Csprmcache_{csCscachP, nullptr, p};
    if (csCscachP)
        csCscachP->prev = node;
    csCscachP = node;
    g_CacheIndex.emplace(wanted, p);
    return p;
}

int CS_csIsValid(const char* key)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    std::unique_ptr<cs_Csprm_> p(CS_csloc(key));
    if (!p)
        return 0;
    if (p->prj_code < 0)
        return Fail(cs_CNVRT_FAIL, std::string("The projection of ") + key + " is not known."), 0;
    return 1;
}

namespace geoframe {
namespace {

// The steps of a conversion applied to a point in place; 0, or -1 with the
// library's error set. Under the library's lock.
int RunSteps(const Conversion& c, double point[3])
{
    PJ_COORD xyz = ProjCoord(point[0], point[1], point[2], HUGE_VAL);
    for (const PjPtr& step : c.steps) {
        Proj()->errno_reset(step.get());
        xyz = Proj()->trans(step.get(), PJ_FWD, xyz);
        if (Proj()->errno_of(step.get()) != 0 || !Finite(xyz)) {
            const int e = Proj()->errno_of(step.get());
            Proj()->errno_reset(step.get());
            return Fail(cs_CNVRT_FAIL, std::string("The point cannot be converted: ") +
                                           (e ? Proj()->context_errno_string(Context(), e) : "no result") + ".");
        }
    }
    point[0] = xyz.v[0];
    point[1] = xyz.v[1];
    point[2] = xyz.v[2];
    return 0;
}

// True when no step of the conversion passes through geocentric
// coordinates or a shift that takes the height, so that its plan result
// does not depend on the height given. A step that cannot be written as a
// PROJ string counts as such a shift.
bool IsPlanar(const Conversion& c)
{
    for (const PjPtr& step : c.steps) {
        const char* text = Proj()->as_proj_string(Context(), step.get(), PJ_PROJ_5, nullptr);
        if (!text)
            return false;
        const std::string definition = text;
        for (const char* shift : {"=cart", "helmert", "molobadekas", "deformation", "xyzgridshift", "geocent"})
            if (definition.find(shift) != std::string::npos)
                return false;
    }
    return true;
}

} // namespace
} // namespace geoframe

struct cs_Cnvrtprm_ {
    std::shared_ptr<geoframe::Conversion> conversion;
    bool planar = false;
};

int CS_cnvrt(const char* source, const char* target, double point[3])
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!point)
        return -1;
    auto c = GetConversion(source, target);
    if (!c)
        return -1;
    return RunSteps(*c, point);
}

cs_Cnvrtprm_* CS_cnvrtPrepare(const char* source, const char* target)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto c = FindConversion(source, target);
    if (!c)
        return nullptr;
    auto* prepared = new cs_Cnvrtprm_;
    prepared->conversion = c;
    prepared->planar = IsPlanar(*c);
    return prepared;
}

int CS_cnvrtPrepared(cs_Cnvrtprm_* conversion, double point[3])
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!conversion || !point)
        return -1;
    return RunSteps(*conversion->conversion, point);
}

int CS_cnvrtIsPlanar(const cs_Cnvrtprm_* conversion)
{
    return conversion && conversion->planar ? 1 : 0;
}

void CS_free(cs_Cnvrtprm_* conversion)
{
    delete conversion;
}

int CS_llchk(const cs_Csprm_* system, int count, const double (*points)[3])
{
    if (!system || !points)
        return -1;
    const unsigned char* r = system->csdef.bytes;
    const double minLon = GetDouble(r, CS_RANGE_MIN), minLat = GetDouble(r, CS_RANGE_MIN + 8);
    const double maxLon = GetDouble(r, CS_RANGE_MAX), maxLat = GetDouble(r, CS_RANGE_MAX + 8);
    if (minLon == 0.0 && minLat == 0.0 && maxLon == 0.0 && maxLat == 0.0)
        return 0;
    int outside = 0;
    for (int i = 0; i < count; ++i) {
        const double lon = points[i][0], lat = points[i][1];
        const bool lonInside = minLon <= maxLon ? lon >= minLon && lon <= maxLon : lon >= minLon || lon <= maxLon;
        if (!std::isfinite(lon) || !std::isfinite(lat) || !lonInside || lat < minLat || lat > maxLat)
            ++outside;
    }
    return outside;
}

int CS_xychk(const cs_Csprm_* system, int count, const double (*points)[3])
{
    if (!system || !points)
        return -1;
    const unsigned char* r = system->csdef.bytes;
    if (GetDouble(r, CS_RANGE_MIN) == 0.0 && GetDouble(r, CS_RANGE_MIN + 8) == 0.0 &&
        GetDouble(r, CS_RANGE_MAX) == 0.0 && GetDouble(r, CS_RANGE_MAX + 8) == 0.0)
        return 0;
    const std::string key = Text(r, CS_KEY, KEY_SIZE);
    int outside = 0;
    for (int i = 0; i < count; ++i) {
        double ll[1][3] = {{points[i][0], points[i][1], 0.0}};
        if (system->prj_code != 1 && CS_cnvrt(key.c_str(), "LL84", ll[0]) != 0) {
            ++outside;
            continue;
        }
        outside += CS_llchk(system, 1, ll);
    }
    return outside;
}

double CS_cnvrg(const char* key, const double ll[3])
{
    PJ_FACTORS f{};
    bool geographic = false;
    if (!Factors(key, ll, f, geographic))
        return -360.0;
    return geographic ? 0.0 : ProjToDeg(f.meridian_convergence);
}

double CS_scale(const char* key, const double ll[3])
{
    PJ_FACTORS f{};
    bool geographic = false;
    if (!Factors(key, ll, f, geographic))
        return -360.0;
    return geographic ? 1.0 : f.meridional_scale;
}

// The set-up checks the ellipsoid's axes and keeps the conversion's
// definition; the conversion itself is made on first use, so that a start
// that converts nothing does not pay for the projection library's database.
int CS_geoctrSetUp(const char* ellipsoid)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    g_Geocentric.reset();
    g_GeocentricDefinition.clear();
    std::string text = "+proj=cart +ellps=WGS84";
    if (std::unique_ptr<cs_Eldef_> e{CS_eldef(ellipsoid)}) {
        const double a = GetDouble(e->bytes, EL_EQUATORIAL), b = GetDouble(e->bytes, EL_POLAR);
        if (!std::isfinite(a) || !std::isfinite(b) || b <= 0.0 || a < b)
            return Fail(cs_CNVRT_FAIL, "The geocentric conversion cannot be set up.");
        text = "+proj=cart +a=" + Num(a) + " +b=" + Num(b);
    }
    g_GeocentricDefinition = std::move(text);
    return 0;
}

namespace {
int Geocentric(PJ_DIRECTION direction, double out[3], const double in[3])
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!g_Geocentric && !g_GeocentricDefinition.empty()) {
        if (!Library())
            return -1;
        g_Geocentric.reset(Proj()->create(Context(), g_GeocentricDefinition.c_str()));
    }
    if (!g_Geocentric || !out || !in)
        return Fail(cs_CNVRT_FAIL, "The geocentric conversion is not set up.");
    PJ_COORD c = direction == PJ_FWD ? ProjCoord(ProjToRad(in[0]), ProjToRad(in[1]), in[2], 0)
                                     : ProjCoord(in[0], in[1], in[2], 0);
    Proj()->errno_reset(g_Geocentric.get());
    c = Proj()->trans(g_Geocentric.get(), direction, c);
    if (Proj()->errno_of(g_Geocentric.get()) != 0 || !Finite(c)) {
        Proj()->errno_reset(g_Geocentric.get());
        return Fail(cs_CNVRT_FAIL, "The geocentric conversion failed.");
    }
    out[0] = direction == PJ_FWD ? c.v[0] : ProjToDeg(c.v[0]);
    out[1] = direction == PJ_FWD ? c.v[1] : ProjToDeg(c.v[1]);
    out[2] = c.v[2];
    return 0;
}
} // namespace

int CS_geoctrGetXyz(double xyz[3], const double llh[3])
{
    return Geocentric(PJ_FWD, xyz, llh);
}

int CS_geoctrGetLlh(double llh[3], const double xyz[3])
{
    return Geocentric(PJ_INV, llh, xyz);
}

void CS_recvr()
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    while (csCscachP) {
        cs_Csprmcache_* node = csCscachP;
        csCscachP = node->next;
        if (csCscachP)
            csCscachP->prev = nullptr;
        CS_free(node->prm);
        CS_free(node);
    }
    g_CacheIndex.clear();
    DropConversions();
}
