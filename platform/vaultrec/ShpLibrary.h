// shapelib is loaded when a table or shapefile is first opened or created,
// not when the program starts: a start that reads no table should not load
// and relocate it.
//
// Included in place of <shapefil.h> by the table engine, the shapefile
// export and their tests: each shapelib function they call is then a name
// for the entry found in the loaded library. Callers ask ShpLoad() first; it
// is false, with ShpLoadError() saying why, when the library cannot be
// loaded.
#pragma once

#include <shapefil.h>

#include <string>

// Every shapelib entry the program reaches.
#define VL_SHP_FUNCTIONS(X)                                                                                           \
    X(DBFAddField)                                                                                                    \
    X(DBFAddNativeFieldType)                                                                                          \
    X(DBFClose)                                                                                                       \
    X(DBFCreate)                                                                                                      \
    X(DBFCreateLL)                                                                                                    \
    X(DBFGetCodePage)                                                                                                 \
    X(DBFGetFieldCount)                                                                                               \
    X(DBFGetFieldInfo)                                                                                                \
    X(DBFGetNativeFieldType)                                                                                          \
    X(DBFGetRecordCount)                                                                                              \
    X(DBFIsRecordDeleted)                                                                                             \
    X(DBFOpenLL)                                                                                                      \
    X(DBFReadTuple)                                                                                                   \
    X(DBFUpdateHeader)                                                                                                \
    X(DBFWriteDoubleAttribute)                                                                                        \
    X(DBFWriteIntegerAttribute)                                                                                       \
    X(DBFWriteStringAttribute)                                                                                        \
    X(DBFWriteTuple)                                                                                                  \
    X(SASetupDefaultHooks)                                                                                            \
    X(SHPClose)                                                                                                       \
    X(SHPComputeExtents)                                                                                              \
    X(SHPCreate)                                                                                                      \
    X(SHPCreateLL)                                                                                                    \
    X(SHPCreateSimpleObject)                                                                                          \
    X(SHPDestroyObject)                                                                                               \
    X(SHPWriteObject)

namespace vl::shp {

struct Functions {
#define VL_SHP_MEMBER(name) decltype(&::name) name;
    VL_SHP_FUNCTIONS(VL_SHP_MEMBER)
#undef VL_SHP_MEMBER
};

inline constexpr const char* kLibrary = "libshp.so.2";

// Loads the library and finds every entry, once; false, with ShpLoadError
// set, when the library or an entry is missing (tried again on the next call).
bool ShpLoad();
std::string ShpLoadError();
// The entries; only after ShpLoad() gave true.
const Functions& Shp();

// One attempt with the named library, kept by the caller on success; false
// with *error saying what is missing and how to install it.
bool ShpLoadFrom(const char* library, Functions& out, std::string* error);

} // namespace vl::shp

#ifndef VL_SHP_LOADER
#define VL_SHP_REDIRECT(name) (::vl::shp::Shp().name)
#define DBFAddField VL_SHP_REDIRECT(DBFAddField)
#define DBFAddNativeFieldType VL_SHP_REDIRECT(DBFAddNativeFieldType)
#define DBFClose VL_SHP_REDIRECT(DBFClose)
#define DBFCreate VL_SHP_REDIRECT(DBFCreate)
#define DBFCreateLL VL_SHP_REDIRECT(DBFCreateLL)
#define DBFGetCodePage VL_SHP_REDIRECT(DBFGetCodePage)
#define DBFGetFieldCount VL_SHP_REDIRECT(DBFGetFieldCount)
#define DBFGetFieldInfo VL_SHP_REDIRECT(DBFGetFieldInfo)
#define DBFGetNativeFieldType VL_SHP_REDIRECT(DBFGetNativeFieldType)
#define DBFGetRecordCount VL_SHP_REDIRECT(DBFGetRecordCount)
#define DBFIsRecordDeleted VL_SHP_REDIRECT(DBFIsRecordDeleted)
#define DBFOpenLL VL_SHP_REDIRECT(DBFOpenLL)
#define DBFReadTuple VL_SHP_REDIRECT(DBFReadTuple)
#define DBFUpdateHeader VL_SHP_REDIRECT(DBFUpdateHeader)
#define DBFWriteDoubleAttribute VL_SHP_REDIRECT(DBFWriteDoubleAttribute)
#define DBFWriteIntegerAttribute VL_SHP_REDIRECT(DBFWriteIntegerAttribute)
#define DBFWriteStringAttribute VL_SHP_REDIRECT(DBFWriteStringAttribute)
#define DBFWriteTuple VL_SHP_REDIRECT(DBFWriteTuple)
#define SASetupDefaultHooks VL_SHP_REDIRECT(SASetupDefaultHooks)
#define SHPClose VL_SHP_REDIRECT(SHPClose)
#define SHPComputeExtents VL_SHP_REDIRECT(SHPComputeExtents)
#define SHPCreate VL_SHP_REDIRECT(SHPCreate)
#define SHPCreateLL VL_SHP_REDIRECT(SHPCreateLL)
#define SHPCreateSimpleObject VL_SHP_REDIRECT(SHPCreateSimpleObject)
#define SHPDestroyObject VL_SHP_REDIRECT(SHPDestroyObject)
#define SHPWriteObject VL_SHP_REDIRECT(SHPWriteObject)
#endif
