// Finds ALSA's entries in its library at run time (see AlsaLibrary.h).
#define VL_ALSA_LOADER
#include "AlsaLibrary.h"

#include "LoadedOnce.h"

#include <dlfcn.h>

namespace vl::alsa {
namespace {

vl::lib::LoadedOnce<Functions> g_Library;

} // namespace

bool AlsaLoadFrom(const char* library, Functions& out, std::string* error)
{
    // Kept loaded for the rest of the process once every entry is found.
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        if (error)
            *error = std::string("The sound library ") + library + " cannot be loaded (" + (why ? why : "not found") +
                     "), so no sound can be played or recorded. Install ALSA (the package libasound2).";
        return false;
    }
    const char* missing = nullptr;
#define VL_ALSA_FIND(name)                                                                                            \
    out.name = reinterpret_cast<decltype(out.name)>(::dlsym(handle, #name));                                          \
    if (!out.name && !missing)                                                                                        \
        missing = #name;
    VL_ALSA_FUNCTIONS(VL_ALSA_FIND)
#undef VL_ALSA_FIND
    if (missing) {
        if (error)
            *error = std::string("The sound library ") + library + " has no " + missing +
                     ", so no sound can be played or recorded: the installed ALSA is too old.";
        ::dlclose(handle);
        return false;
    }
    return true;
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
