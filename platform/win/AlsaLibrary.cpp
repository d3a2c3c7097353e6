// Finds ALSA's entries in its library at run time (see AlsaLibrary.h).
#define VL_ALSA_LOADER
#include "AlsaLibrary.h"

#include "LibraryEntries.h"
#include "LoadedOnce.h"

namespace vl::alsa {
namespace {

vl::lib::LoadedOnce<Functions> g_Library;

const vl::lib::LibraryText kText = {"The sound library", "no sound can be played or recorded", "ALSA", "libasound2"};

} // namespace

bool AlsaLoadFrom(const char* library, Functions& out, std::string* error)
{
    // Kept loaded for the rest of the process once every entry is found.
    return vl::lib::LoadEntries(library, kText, out, error, [](vl::lib::EntryFinder& finder, Functions& table) {
#define VL_ALSA_FIND(name) finder.Find(table.name, #name);
        VL_ALSA_FUNCTIONS(VL_ALSA_FIND)
#undef VL_ALSA_FIND
    });
}

bool AlsaLoad()
{
    return g_Library.Get([](Functions& f, std::string& error) { return AlsaLoadFrom(kLibrary, f, &error); });
}

std::string AlsaLoadError()
{
    return g_Library.Error();
}

const Functions& Alsa()
{
    return g_Library.Table();
}

} // namespace vl::alsa
