// The projection and datum-type tables, and how a user-defined system's
// projection maps onto a PROJ operation.
#include "GeoFrameInternal.h"

#include <locale>
#include <sstream>

const cs_Prjtab_ cs_Prjtab[] = {
    {"LL", 1, "Geographic (latitude and longitude)"},
    {"TM", 3, "Transverse Mercator"},
    {"AZMED", 4, "Azimuthal equidistant"},
    {"MRCAT", 5, "Mercator"},
    {"LMTAN", 6, "Lambert tangential"},
    {"OBLQ1", 7, "Oblique Mercator, one point"},
    {"PSTRO", 11, "Polar stereographic"},
    {"CSINI", 13, "Cassini"},
    {"PLYCN", 17, "Polyconic"},
    {"UTM", 20, "Universal Transverse Mercator"},
    {"AE", 22, "Albers equal area"},
    {"GNOMC", 23, "Gnomonic"},
    {"OSTRO", 24, "Oblique stereographic"},
    {"NZLND", 33, "New Zealand map grid"},
    {"SSTRO", 34, "Stereographic"},
    {"LM1SP", 36, "Lambert conformal conic, one standard parallel"},
    {"LM", 37, "Lambert conformal conic, two standard parallels"},
    {"KRVK95", 44, "Krovak"},
    {"EDCNC", 47, "Equidistant conic"},
    {"LAEA", 49, "Lambert azimuthal equal area"},
    {"HOM1UV", 1285, "Hotine oblique Mercator"},
    {"EPSGPRJ", 2000, "Projection as the EPSG dataset defines it"},
    {nullptr, 0, nullptr},
};

const cs_DtTypeT_ cs_DtTypeT[] = {
    {"NONE", 0},
    {"MOLODENSKY", 1},
    {"BURSAWOLF", 3},
    {"7PARAMETER", 9},
    {"3PARAMETER", 11},
    {"6PARAMETER", 12},
    {"4PARAMETER", 13},
    {"MOLOBADEKAS", 29},
    {nullptr, 0},
};

namespace geoframe {

int ProjectionCode(const char* keyName)
{
    const std::string key = UpperKey(keyName);
    for (const cs_Prjtab_* p = cs_Prjtab; p->key_nm; ++p)
        if (key == p->key_nm)
            return p->code;
    return -1;
}

namespace {
std::string N(double v)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(17);
    s << v;
    return s.str();
}
} // namespace

// Projection codes and the PROJ operation of each, with where its values lie
// in the system record (projection parameter n at CS_PARAMETER1 + 8 (n - 1)).
std::string ProjDefinition(const cs_Csprm_& system)
{
    const unsigned char* r = system.csdef.bytes;
    auto prm = [r](int n) { return GetDouble(r, CS_PARAMETER1 + 8 * (n - 1)); };
    const std::string origin = " +x_0=" + N(GetDouble(r, CS_FALSE_EASTING)) + " +y_0=" +
                               N(GetDouble(r, CS_FALSE_NORTHING));
    const std::string k0 = " +k_0=" + N(GetDouble(r, CS_SCALE_REDUCTION));
    const std::string lat0 = " +lat_0=" + N(GetDouble(r, CS_ORIGIN_LATITUDE));
    const std::string lon0 = " +lon_0=" + N(GetDouble(r, CS_ORIGIN_LONGITUDE));
    switch (system.prj_code) {
    case 1:
        return "longlat";
    case 3:
        return "+proj=tmerc +lon_0=" + N(prm(1)) + lat0 + k0 + origin;
    case 36:
        return "+proj=lcc +lat_1=" + N(GetDouble(r, CS_ORIGIN_LATITUDE)) + lat0 + lon0 + k0 + origin;
    case 37:
        return "+proj=lcc +lat_1=" + N(prm(1)) + " +lat_2=" + N(prm(2)) + lat0 + lon0 + origin;
    case 1285:
        return "+proj=omerc +lonc=" + N(prm(1)) + " +lat_0=" + N(prm(2)) + " +alpha=" + N(prm(3)) + k0 + origin;
    default:
        Fail(cs_CNVRT_FAIL, "The projection code " + std::to_string(system.prj_code) +
                                " cannot be used for conversions.");
        return std::string();
    }
}

} // namespace geoframe
