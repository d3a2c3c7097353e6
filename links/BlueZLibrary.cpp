// Finds BlueZ's entries in its library at run time (see BlueZLibrary.h).
#define VL_BLUEZ_LOADER
#include "BlueZLibrary.h"

#include "LibraryEntries.h"
#include "LoadedOnce.h"

namespace vl::bluez {
namespace {

// The one table that BlueZLoad fills and BlueZLoadError and BlueZ read.
vl::lib::LoadedOnce<Functions> g_Library;

const vl::lib::LibraryText kText = {"The Bluetooth library",
                                    "no Bluetooth device can be searched for or found by its service", "BlueZ",
                                    "libbluetooth3"};

} // namespace

bool BlueZLoadFrom(const char* library, Functions& out, std::string* error)
{
    return vl::lib::LoadEntries(library, kText, out, error, [](vl::lib::EntryFinder& finder, Functions& table) {
// Expands once per listed entry: bt_free becomes finder.Find(table.bt_free, "bt_free"). This needs
// VL_BLUEZ_LOADER defined before the header, or its redirect macros would rewrite the member name.
#define VL_BLUEZ_FIND(name) finder.Find(table.name, #name);
        VL_BLUEZ_FUNCTIONS(VL_BLUEZ_FIND)
#undef VL_BLUEZ_FIND
    });
}

bool BlueZLoad()
{
    // Goes through g_Library, so BlueZ() sees the result; calling BlueZLoadFrom directly fills
    // only the caller's table.
    return g_Library.Get([](Functions& f, std::string& error) { return BlueZLoadFrom(kLibrary, f, &error); });
}

std::string BlueZLoadError()
{
    return g_Library.Error();
}

const Functions& BlueZ()
{
    return g_Library.Table();
}

} // namespace vl::bluez
