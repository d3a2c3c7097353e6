// geoframe: the coordinate-system library. Keys and paths are 8-bit (UTF-8)
// text; a point is three doubles (longitude or easting, latitude or northing,
// height) in degrees and metres.
//
// The dictionaries are three files of fixed-size records in the mapping
// folder ("Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"), made at build
// time from PROJ's database (tools/csdictgen) and extended by the program
// with user-defined systems. Conversions run through PROJ: every system
// record either names the PROJ system it stands for ("EPSG:<code>") or, for
// a user-defined system, is turned into a PROJ definition through the
// projection and datum tables of GeoFrameTables.cpp.
//
// Every function may be called from any thread; the library serialises its
// own state. Error numbers and messages are kept per thread.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Definition records (byte layouts fixed by the dictionary files) ----

struct cs_Csdef_ {
    unsigned char bytes[824];
};
struct cs_Dtdef_ {
    unsigned char bytes[614];
};
struct cs_Eldef_ {
    unsigned char bytes[232];
};

namespace geoframe {

enum : int {
    // System record.
    CS_KEY = 0, CS_DATUM_KEY = 48, CS_ELLIPSOID_KEY = 96, CS_PROJECTION_KEY = 144, KEY_SIZE = 48,
    CS_GROUP = 192, GROUP_SIZE = 24,
    CS_LOCATION = 216,          // 24
    CS_REFERENCE = 240,         // 48: the PROJ system it stands for ("EPSG:26911"), empty for user systems
    CS_UNIT = 288, UNIT_SIZE = 16,
    CS_MAP_SCALE = 304,
    CS_PARAMETER1 = 312,        // projection parameters 1..24, 8 bytes each
    CS_ORIGIN_LONGITUDE = 504,
    CS_ORIGIN_LATITUDE = 512,
    CS_FALSE_EASTING = 520,
    CS_FALSE_NORTHING = 528,
    CS_SCALE_REDUCTION = 536,
    CS_UNIT_SCALE = 544,
    CS_SCALE2 = 552,
    CS_CLEARED = 568,           // 16, cleared when read from a user-system file
    CS_RANGE_MIN = 616,         // longitude, latitude
    CS_RANGE_MAX = 632,
    CS_XY_MIN = 648,
    CS_XY_MAX = 664,
    CS_DESCRIPTION = 680, DESCRIPTION_SIZE = 64,
    CS_SOURCE = 744, SOURCE_SIZE = 64,
    CS_USER_FLAG = 808,
    CS_SHARED_VALUE = 814,
    // Datum record.
    DT_KEY = 0, DT_ELLIPSOID_KEY = 48, DT_GROUP = 96,
    DT_DELTA_X = 200, DT_DELTA_Y = 208, DT_DELTA_Z = 216,
    DT_ROT_X = 224, DT_ROT_Y = 232, DT_ROT_Z = 240, DT_SCALE = 248,
    DT_DESCRIPTION = 256, DT_SOURCE = 320, DT_SHARED_VALUE = 384, DT_TYPE = 386,
    DT_POINT_X = 388, DT_POINT_Y = 396, DT_POINT_Z = 404,
    // Ellipsoid record.
    EL_KEY = 0, EL_GROUP = 48, EL_EQUATORIAL = 56, EL_POLAR = 64, EL_FLATTENING = 72, EL_ECCENTRICITY = 80,
    EL_DESCRIPTION = 88, EL_SOURCE = 152, EL_SHARED_VALUE = 216,
};

// Little-endian field access (records are byte arrays; fields may be unaligned).
double GetDouble(const unsigned char* record, int offset);
void SetDouble(unsigned char* record, int offset, double value);
int GetShort(const unsigned char* record, int offset);
void SetShort(unsigned char* record, int offset, int value);
// Zero-terminated text within its field; SetText cuts to size - 1 and zero-fills.
const char* GetText(const unsigned char* record, int offset, int size, char* buffer);
void SetText(unsigned char* record, int offset, int size, const char* text);

// The dictionary files' header: magic, version, record size, record count
// (16 bytes, little-endian). A file of another version gives error 106.
enum : std::uint32_t { DICTIONARY_VERSION = 1 };
extern const char kDictionaryMagic[8];

// While one of these is alive, dictionary updates and deletions change the
// dictionaries in memory only, and Commit (or the end of the outermost one)
// writes each changed dictionary once: an import of many systems rewrites
// each dictionary file once instead of once per definition.
class DeferredSaves {
public:
    DeferredSaves();
    ~DeferredSaves();
    DeferredSaves(const DeferredSaves&) = delete;
    DeferredSaves& operator=(const DeferredSaves&) = delete;
    // Writes the dictionaries changed since the outermost one began (only
    // when this is the outermost one). false when one cannot be written:
    // the dictionaries are then read back from their files, so that nothing
    // that is not stored stays in use.
    bool Commit();

private:
    bool m_Done = false;
};

} // namespace geoframe

// A system ready for conversion: its definition with the datum and ellipsoid
// in use, the projection code and the datum transformation type.
struct cs_Csprm_ {
    cs_Csdef_ csdef;
    cs_Dtdef_ dtdef;
    cs_Eldef_ eldef;
    std::int32_t prj_code;
    std::int16_t dt_type;
};

// A node of the cache of parameter records (CSbcclu).
struct cs_Csprmcache_ {
    cs_Csprmcache_* next;
    cs_Csprmcache_* prev;
    cs_Csprm_* prm;
};
extern cs_Csprmcache_* csCscachP;

// One system of a group.
struct cs_Csgrplst_ {
    char key_nm[48];
    char descr[64];
    char ref_to[48];   // datum key
    char unit[16];
};

struct cs_GeoidHeight_;

// Projection table and datum transformation types.
struct cs_Prjtab_ {
    const char* key_nm;
    std::int16_t code;
    const char* descr;
};
extern const cs_Prjtab_ cs_Prjtab[];   // ends with an entry of code 0
struct cs_DtTypeT_ {
    const char* name;
    std::int16_t code;
};
extern const cs_DtTypeT_ cs_DtTypeT[]; // ends with a null name

// ---- Dictionaries ----
int CS_altdr(const char* folder);
cs_Csdef_* CS_csdef(const char* key);
cs_Dtdef_* CS_dtdef(const char* key);
cs_Eldef_* CS_eldef(const char* key);
int CS_csupd(cs_Csdef_* definition, int crypt);
int CS_dtupd(cs_Dtdef_* definition, int crypt);
int CS_elupd(cs_Eldef_* definition, int crypt);
int CS_csdel(cs_Csdef_* definition);
int CS_dtdel(cs_Dtdef_* definition);
int CS_eldel(cs_Eldef_* definition);
void CS_free(cs_Csdef_* record);
void CS_free(cs_Dtdef_* record);
void CS_free(cs_Eldef_* record);
void CS_free(cs_Csprm_* record);
void CS_free(cs_Csprmcache_* node);
int CS_csIsValid(const char* key);
int CS_nampp(char* key);
int CS_cschk(const cs_Csdef_* definition, int flags, int* codes, int size);
int CS_csGrpEnum(int index, char* name, int nameSize, char* description, int descriptionSize);
int CS_csEnumByGroup(int index, const char* group, cs_Csgrplst_* entry);

// ---- Conversions ----
cs_Csprm_* CS_csloc(const char* key);
cs_Csprm_* CSbcclu(const char* key);
int CS_cnvrt(const char* source, const char* target, double point[3]);
// A conversion looked up once for a run of points (a report's thousands):
// CS_cnvrtPrepared converts a point exactly as CS_cnvrt with the same two
// keys, without looking the keys up again. Null when there is no such
// conversion. CS_cnvrtIsPlanar: 1 when the longitude and latitude (or
// easting and northing) it gives do not depend on the height given (no
// geocentric datum shift on the way), else 0.
struct cs_Cnvrtprm_;
cs_Cnvrtprm_* CS_cnvrtPrepare(const char* source, const char* target);
int CS_cnvrtPrepared(cs_Cnvrtprm_* conversion, double point[3]);
int CS_cnvrtIsPlanar(const cs_Cnvrtprm_* conversion);
void CS_free(cs_Cnvrtprm_* conversion);
int CS_xychk(const cs_Csprm_* system, int count, const double (*points)[3]);
// The same check for positions already in "LL84" longitude and latitude
// (degrees): the number of points outside the system's useful range.
int CS_llchk(const cs_Csprm_* system, int count, const double (*points)[3]);
double CS_cnvrg(const char* key, const double ll[3]);
double CS_scale(const char* key, const double ll[3]);
int CS_geoctrSetUp(const char* ellipsoid);
int CS_geoctrGetXyz(double xyz[3], const double llh[3]);
int CS_geoctrGetLlh(double llh[3], const double xyz[3]);

// ---- Geoid models (".byn" NRCan, ".bin" NGS; bilinear) ----
cs_GeoidHeight_* CSnewGeoidHeight(const char* path);
int CScalcGeoidHeight(cs_GeoidHeight_* model, double* undulation, const double ll[2]);
void CSdeleteGeoidHeight(cs_GeoidHeight_* model);
// Reads a geoid model from bytes in memory (the fuzz target's entry); null
// when the bytes are not a model of the kind the name's extension says.
cs_GeoidHeight_* CSgeoidFromBytes(const char* name, const unsigned char* data, std::size_t size);

// ---- Errors and resources ----
void CS_errmsg(char* buffer, int size);
int CS_errnum();
void CS_erpt(int code);
void CS_recvr();

// Error numbers.
enum : int {
    cs_NO_ERROR = 0,
    cs_DICT_MISSING = 101,
    cs_CS_NOT_FND = 102,
    cs_DT_NOT_FND = 103,
    cs_EL_NOT_FND = 104,
    cs_DICT_BAD = 105,
    cs_DICT_VERSION = 106,
    cs_CNVRT_FAIL = 107,
    cs_GEOID_BAD = 108,
    cs_BAD_NAME = 109,
    cs_WRITE_FAIL = 110,
    cs_PROTECTED = 111,
};
