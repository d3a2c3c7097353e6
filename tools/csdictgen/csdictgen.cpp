// Makes the coordinate-system dictionaries ("Map3_Systems", "Map3_Datums",
// "Map3_Ellipsoids") from PROJ's database: the program's own keys from
// systems.txt, then every other EPSG projected or geographic system in metres
// or degrees under "EPSG:<code>".
//
//   csdictgen <systems.txt> <output folder>
#include "GeoFrame.h"

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace geoframe;

namespace {

// main creates this before the first system is added, and the helpers below pass it to their PROJ
// calls.
PJ_CONTEXT* g_Context = nullptr;
// Keys are upper-cased so that lookups ignore case, while the key inside a record keeps its
// spelling. The map order is also the order of records in the files.
std::map<std::string, std::string> g_Systems, g_Datums, g_Ellipsoids;   // upper key -> record

// Owns one PROJ object, which may be null, and releases it at the end of the scope. Copying is
// forbidden because two owners would destroy the same object twice.
struct Pj {
    PJ* p;
    explicit Pj(PJ* pj) : p(pj) {}
    ~Pj() { if (p) proj_destroy(p); }
    Pj(const Pj&) = delete;
    Pj& operator=(const Pj&) = delete;
    explicit operator bool() const { return p != nullptr; }
};

// Changes ASCII letters only, so the map keys do not depend on the locale.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Builds for example "EPSG:4326" from the object's first identifier. An object without one gives
// an empty string, which callers take as unusable.
std::string Code(PJ* object)
{
    const char* auth = proj_get_id_auth_name(object, 0);
    const char* code = proj_get_id_code(object, 0);
    return auth && code ? std::string(auth) + ":" + code : std::string();
}

// Value of "+name=" in a PROJ string, 0 when absent.
double Param(const std::string& text, const std::string& name, bool* found = nullptr)
{
    // The blank, plus and equals sign make the match exact: "x" does not hit "+rx=". The first
    // occurrence counts, so "+proj=helmert +x=-87 +y=-98" gives -87 for "x".
    const std::string tag = " +" + name + "=";
    const auto at = text.find(tag);
    if (found)
        *found = at != std::string::npos;
    if (at == std::string::npos)
        return 0.0;
    std::istringstream in(text.substr(at + tag.size()));
    // PROJ writes a decimal point, so the number must be read without regard to the global locale.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    return v;
}

// Returns the key and, the first time an ellipsoid is met, also stores its record. An empty result
// means there is no ellipsoid or it has no code.
std::string EllipsoidKey(PJ* crs)
{
    Pj ellipsoid(proj_get_ellipsoid(g_Context, crs));
    if (!ellipsoid)
        return std::string();
    std::string key = Code(ellipsoid.p);
    if (key == "EPSG:7030")
        key = "WGS84";
    if (key.empty() || g_Ellipsoids.count(Upper(key)))
        return key;
    double a = 0, b = 0, inverse = 0;
    int computed = 0;
    proj_ellipsoid_get_parameters(g_Context, ellipsoid.p, &a, &b, &computed, &inverse);
    // The zero fill leaves fields that are not set below at zero. r points into the string, so
    // record must not be resized while r is in use.
    std::string record(sizeof(cs_Eldef_), '\0');
    auto* r = reinterpret_cast<unsigned char*>(record.data());
    SetText(r, EL_KEY, KEY_SIZE, key.c_str());
    SetDouble(r, EL_EQUATORIAL, a);
    SetDouble(r, EL_POLAR, b);
    // For a = 6378137 and b = 6356752.314 this gives about 0.0033528, and the eccentricity below
    // about 0.0818192. A sphere gives 0 for both.
    SetDouble(r, EL_FLATTENING, a > 0 ? (a - b) / a : 0.0);
    // max keeps a tiny negative rounding result from reaching the square root and turning into
    // NaN.
    SetDouble(r, EL_ECCENTRICITY, a > 0 ? std::sqrt(std::max(0.0, 1.0 - (b * b) / (a * a))) : 0.0);
    SetText(r, EL_DESCRIPTION, DESCRIPTION_SIZE, proj_get_name(ellipsoid.p));
    SetText(r, EL_SOURCE, SOURCE_SIZE, "EPSG");
    g_Ellipsoids[Upper(key)] = record;
    return key;
}

// The datum of a system, with its shift to WGS84 as PROJ's first operation
// gives it (three or seven parameters; anything else counts as no shift).
std::string DatumKey(PJ* crs)
{
    // The forced variant also yields a datum for systems defined on a datum ensemble, such as
    // EPSG:4326, where the plain datum query returns null.
    Pj datum(proj_crs_get_datum_forced(g_Context, crs));
    if (!datum)
        return std::string();
    std::string key = Code(datum.p);
    if (key == "EPSG:6326")
        key = "WGS84";
    // The first system that reaches a datum fixes its record; later ones sharing it only get the
    // key back, which also saves the search for an operation.
    if (key.empty() || g_Datums.count(Upper(key)))
        return key;
    std::string record(sizeof(cs_Dtdef_), '\0');
    auto* r = reinterpret_cast<unsigned char*>(record.data());
    SetText(r, DT_KEY, KEY_SIZE, key.c_str());
    // This call also stores the ellipsoid record, so the key written here has an entry in
    // g_Ellipsoids.
    SetText(r, DT_ELLIPSOID_KEY, KEY_SIZE, EllipsoidKey(crs).c_str());
    SetText(r, DT_DESCRIPTION, DESCRIPTION_SIZE, proj_get_name(datum.p));
    SetText(r, DT_SOURCE, SOURCE_SIZE, "EPSG");
    int type = 0;
    // WGS84 is the target of the shift itself, so it keeps type 0 and zero shift values.
    if (key != "WGS84") {
        Pj geographic(proj_crs_get_geodetic_crs(g_Context, crs));
        Pj wgs84(proj_create(g_Context, "EPSG:4326"));
        PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(g_Context, nullptr);
        PJ_OBJ_LIST* list = geographic && wgs84 && factory
                                ? proj_create_operations(g_Context, geographic.p, wgs84.p, factory)
                                : nullptr;
        if (list && proj_list_get_count(list) > 0) {
            Pj op(proj_list_get(g_Context, list, 0));
            // The text belongs to PROJ, hence the copy into s. An operation that has no PROJ
            // string gives empty text and so no shift.
            const char* text = op ? proj_as_proj_string(g_Context, op.p, PJ_PROJ_5, nullptr) : nullptr;
            const std::string s = text ? text : "";
            bool helmert = s.find("+proj=helmert") != std::string::npos;
            bool rotations = false;
            // Only the presence of "+rx=" matters here; the value is read again further down.
            Param(s, "rx", &rotations);
            // Exactly one Helmert step is accepted. With two, Param would read the numbers of the
            // first alone, so such a chain stays at type 0.
            if (helmert && s.find("+proj=helmert", s.find("+proj=helmert") + 1) == std::string::npos) {
                type = rotations ? 9 : 1;
                SetDouble(r, DT_DELTA_X, Param(s, "x"));
                SetDouble(r, DT_DELTA_Y, Param(s, "y"));
                SetDouble(r, DT_DELTA_Z, Param(s, "z"));
                if (rotations) {
                    // Stored in the position-vector convention.
                    const double sign = s.find("coordinate_frame") != std::string::npos ? -1.0 : 1.0;
                    SetDouble(r, DT_ROT_X, sign * Param(s, "rx"));
                    SetDouble(r, DT_ROT_Y, sign * Param(s, "ry"));
                    SetDouble(r, DT_ROT_Z, sign * Param(s, "rz"));
                    SetDouble(r, DT_SCALE, Param(s, "s"));
                }
            }
        }
        if (list)
            proj_list_destroy(list);
        if (factory)
            proj_operation_factory_context_destroy(factory);
    }
    SetShort(r, DT_TYPE, type);
    g_Datums[Upper(key)] = record;
    return key;
}

// Translates PROJ's method name into the program's projection key. SetProjectionValues chooses its
// fields by the same key, so a change here can move values to other fields.
const char* ProjectionKey(PJ* crs)
{
    Pj conversion(proj_crs_get_coordoperation(g_Context, crs));
    const char* method = nullptr;
    if (conversion)
        proj_coordoperation_get_method_info(g_Context, conversion.p, &method, nullptr, nullptr);
    const std::string m = method ? method : "";
    if (m == "Transverse Mercator")
        return "TM";
    if (m == "Lambert Conic Conformal (2SP)")
        return "LM";
    if (m == "Lambert Conic Conformal (1SP)")
        return "LM1SP";
    // rfind with position 0 tests only the start of the name, so the variants of the method share
    // one key.
    if (m.rfind("Hotine Oblique Mercator", 0) == 0)
        return "HOM1UV";
    if (m == "Polar Stereographic (variant A)" || m == "Polar Stereographic (variant B)")
        return "PSTRO";
    if (m == "Albers Equal Area")
        return "AE";
    if (m == "Cassini-Soldner")
        return "CSINI";
    if (m == "Oblique Stereographic")
        return "OSTRO";
    if (m == "Lambert Azimuthal Equal Area")
        return "LAEA";
    if (m == "Krovak")
        return "KRVK95";
    // Matches at the start only, so "Mercator (variant A)" lands here but a name such as
    // "Transverse Mercator" cannot.
    if (m.rfind("Mercator", 0) == 0)
        return "MRCAT";
    return "EPSGPRJ";
}

// The projection's values at the fields the program's parameter lists read
// for its key (degrees, metres), so that a system's details show them and a
// user copy of it converts as it does. Conversions of predefined systems go
// through their PROJ reference and do not read these fields.
void SetProjectionValues(PJ* crs, unsigned char* r)
{
    Pj conversion(proj_crs_get_coordoperation(g_Context, crs));
    if (!conversion)
        return;
    const std::string key = ProjectionKey(crs);
    std::map<int, double> values;
    const int count = proj_coordoperation_get_param_count(g_Context, conversion.p);
    for (int i = 0; i < count; ++i) {
        const char* code = nullptr;
        const char* category = nullptr;
        double value = 0, factor = 1;
        // Parameters are looked up by code below, so one that has no code is skipped.
        if (!proj_coordoperation_get_param(g_Context, conversion.p, i, nullptr, nullptr, &code, &value, nullptr,
                                           &factor, nullptr, nullptr, nullptr, &category) ||
            !code)
            continue;
        // The factor converts to SI units, which for angles means radians. An angle of 9 degrees
        // becomes about 0.15708 here and 9 again after the next step.
        double si = value * factor;
        if (category && std::string(category) == "angular")
            si *= 180.0 / M_PI;
        values[std::atoi(code)] = si;
    }
    // Reading a missing code through values[] yields 0 but also inserts it, so has() must be asked
    // before that code is read.
    auto has = [&values](int code) { return values.count(code) != 0; };
    // n counts from 1 and each parameter takes 8 bytes: prm(2, v) writes at CS_PARAMETER1 + 8.
    auto prm = [r](int n, double v) { SetDouble(r, CS_PARAMETER1 + 8 * (n - 1), v); };
    const double fe = has(8806) ? values[8806] : values[8826];
    const double fn = has(8807) ? values[8807] : values[8827];
    SetDouble(r, CS_FALSE_EASTING, fe);
    SetDouble(r, CS_FALSE_NORTHING, fn);
    // Replaces the 1.0 that AddSystem has already written; a conversion without this parameter
    // keeps that default.
    if (has(8805))
        SetDouble(r, CS_SCALE_REDUCTION, values[8805]);
    // TM keeps its central meridian in parameter 1, not in the origin longitude. EPSG:32633 gets
    // 15 there, with scale 0.9996 and false easting 500000.
    if (key == "TM") {
        prm(1, values[8802]);
        SetDouble(r, CS_ORIGIN_LATITUDE, values[8801]);
    } else if (key == "LM") {
        // The two standard parallels: EPSG:2154 stores 49 and 44 here, with its origin at
        // longitude 3 and latitude 46.5.
        prm(1, values[8823]);
        prm(2, values[8824]);
        SetDouble(r, CS_ORIGIN_LONGITUDE, values[8822]);
        SetDouble(r, CS_ORIGIN_LATITUDE, values[8821]);
    } else {
        SetDouble(r, CS_ORIGIN_LONGITUDE, has(8802) ? values[8802] : values[8822]);
        SetDouble(r, CS_ORIGIN_LATITUDE, has(8801) ? values[8801] : values[8821]);
    }
}

// Adds one system; false when PROJ cannot use it or it is neither in metres
// nor in degrees.
bool AddSystem(const std::string& key, const std::string& group, const std::string& reference,
               const std::string& description)
{
    Pj crs(proj_create(g_Context, reference.c_str()));
    if (!crs)
        return false;
    const PJ_TYPE type = proj_get_type(crs.p);
    const bool geographic = type == PJ_TYPE_GEOGRAPHIC_2D_CRS;
    if (!geographic && type != PJ_TYPE_PROJECTED_CRS)
        return false;
    Pj cs(proj_crs_get_coordinate_system(g_Context, crs.p));
    const char* unit = nullptr;
    // Only the unit of the first axis is looked at.
    if (!cs || !proj_cs_get_axis_info(g_Context, cs.p, 0, nullptr, nullptr, nullptr, nullptr, &unit, nullptr, nullptr))
        return false;
    const std::string unitName = unit ? unit : "";
    if (unitName != (geographic ? "degree" : "metre"))
        return false;
    // DatumKey and EllipsoidKey store records as they go, so the type and unit checks come first;
    // a system refused there leaves nothing behind in the dictionaries.
    const std::string datum = DatumKey(crs.p);
    const std::string ellipsoid = EllipsoidKey(crs.p);
    if (datum.empty() || ellipsoid.empty())
        return false;
    std::string record(sizeof(cs_Csdef_), '\0');
    auto* r = reinterpret_cast<unsigned char*>(record.data());
    SetText(r, CS_KEY, KEY_SIZE, key.c_str());
    SetText(r, CS_DATUM_KEY, KEY_SIZE, datum.c_str());
    SetText(r, CS_ELLIPSOID_KEY, KEY_SIZE, ellipsoid.c_str());
    SetText(r, CS_PROJECTION_KEY, KEY_SIZE, geographic ? "LL" : ProjectionKey(crs.p));
    SetText(r, CS_GROUP, GROUP_SIZE, group.c_str());
    SetText(r, CS_REFERENCE, KEY_SIZE, reference.c_str());
    SetText(r, CS_UNIT, UNIT_SIZE, geographic ? "DEGREE" : "METER");
    // These defaults must be written before SetProjectionValues, which may overwrite the scale
    // reduction.
    SetDouble(r, CS_MAP_SCALE, 1.0);
    SetDouble(r, CS_SCALE_REDUCTION, 1.0);
    SetDouble(r, CS_SCALE2, 1.0);
    double west = 0, south = 0, east = 0, north = 0;
    // PROJ reports -1000 for unknown bounds; the range then stays zero. Each corner is stored as
    // longitude followed by latitude.
    if (proj_get_area_of_use(g_Context, crs.p, &west, &south, &east, &north, nullptr) && west > -1000) {
        SetDouble(r, CS_RANGE_MIN, west);
        SetDouble(r, CS_RANGE_MIN + 8, south);
        SetDouble(r, CS_RANGE_MAX, east);
        SetDouble(r, CS_RANGE_MAX + 8, north);
    }
    if (!geographic)
        SetProjectionValues(crs.p, r);
    SetText(r, CS_DESCRIPTION, DESCRIPTION_SIZE, (description.empty() ? proj_get_name(crs.p) : description.c_str()));
    SetText(r, CS_SOURCE, SOURCE_SIZE, reference.c_str());
    // Assignment replaces a record with the same upper-case key, so the system added last wins.
    g_Systems[Upper(key)] = record;
    return true;
}

// Writes a 16-byte header (magic, version, record size) and then the records back to back. The map
// key itself is not written, as the record holds its own.
bool Write(const std::string& path, std::size_t size, const std::map<std::string, std::string>& records)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    unsigned char header[16];
    std::memcpy(header, kDictionaryMagic, 8);
    const std::uint32_t values[2] = {DICTIONARY_VERSION, static_cast<std::uint32_t>(size)};
    // Low byte first, whatever the host's byte order: a size of 0x0123 is written as 23 01 00 00.
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 4; ++i)
            header[8 + 4 * v + i] = static_cast<unsigned char>((values[v] >> (8 * i)) & 0xFF);
    bool ok = std::fwrite(header, 1, 16, file) == 16;
    for (const auto& [key, record] : records)
        ok = ok && std::fwrite(record.data(), 1, record.size(), file) == record.size();
    // fclose stands before ok so that the file is closed after a failed write too, and an error
    // while flushing also counts as failure.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: csdictgen <systems.txt> <output folder>\n");
        return 2;
    }
    g_Context = proj_context_create();
    proj_log_level(g_Context, PJ_LOG_NONE);
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "csdictgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::set<std::string> referenced;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Three words separated by blanks, then the rest of the line as description. If that is
        // missing, AddSystem uses PROJ's name for the system.
        std::istringstream fields(line);
        std::string key, group, reference, description;
        fields >> key >> group >> reference;
        std::getline(fields >> std::ws, description);
        // An unusable line in systems.txt ends the run before any dictionary is written.
        if (!AddSystem(key, group, reference, description)) {
            std::fprintf(stderr, "csdictgen: %s (%s) is not a usable system\n", key.c_str(), reference.c_str());
            return 1;
        }
    }
    PROJ_CRS_LIST_PARAMETERS* parameters = proj_get_crs_list_parameters_create();
    PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS, PJ_TYPE_GEOGRAPHIC_2D_CRS};
    // parameters only points at the local array, which must therefore live until the query below
    // is done.
    parameters->types = types;
    parameters->typesCount = 2;
    parameters->allow_deprecated = 0;
    int count = 0;
    PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(g_Context, "EPSG", parameters, &count);
    for (int i = 0; i < count; ++i) {
        const std::string reference = std::string("EPSG:") + list[i]->code;
        // The result is ignored because many EPSG systems use other units or types and are simply
        // left out.
        AddSystem(reference, list[i]->type == PJ_TYPE_GEOGRAPHIC_2D_CRS ? "LL" : "EPSG", reference, std::string());
    }
    proj_crs_info_list_destroy(list);
    proj_get_crs_list_parameters_destroy(parameters);
    const std::string folder = argv[2];
    if (!Write(folder + "/Map3_Systems", sizeof(cs_Csdef_), g_Systems) ||
        !Write(folder + "/Map3_Datums", sizeof(cs_Dtdef_), g_Datums) ||
        !Write(folder + "/Map3_Ellipsoids", sizeof(cs_Eldef_), g_Ellipsoids)) {
        std::fprintf(stderr, "csdictgen: cannot write the dictionaries in %s\n", folder.c_str());
        return 1;
    }
    proj_context_destroy(g_Context);
    return 0;
}
