// Finds shapelib's entries in its library at run time (see ShpLibrary.h).
#define VL_SHP_LOADER
#include "ShpLibrary.h"

#include "LibraryEntries.h"
#include "LoadedOnce.h"

namespace vl::shp {
namespace {

vl::lib::LoadedOnce<Functions> g_Library;

const vl::lib::LibraryText kText = {"The table library", "no table or shapefile can be read or written", "shapelib",
                                    "libshp2"};

} // namespace

bool ShpLoadFrom(const char* library, Functions& out, std::string* error)
{
    return vl::lib::LoadEntries(library, kText, out, error, [](vl::lib::EntryFinder& finder, Functions& table) {
#define VL_SHP_FIND(name) finder.Find(table.name, #name);
        VL_SHP_FUNCTIONS(VL_SHP_FIND)
#undef VL_SHP_FIND
    });
}

bool ShpLoad()
{
    return g_Library.Get([](Functions& f, std::string& error) { return ShpLoadFrom(kLibrary, f, &error); });
}

std::string ShpLoadError()
{
    return g_Library.Error();
}

const Functions& Shp()
{
    return g_Library.Table();
}

} // namespace vl::shp
