// Finds GStreamer's entries in its libraries at run time (see GstLibrary.h).
#define VL_GST_LOADER
#include "GstLibrary.h"

#include "LoadedOnce.h"

#include <dlfcn.h>

namespace vl::gst {
namespace {

vl::lib::LoadedOnce<Functions> g_Library;

template <class Fn>
void Find(void* const* handles, std::size_t count, const char* name, Fn& out, std::string& missing)
{
    out = nullptr;
    // Looked up in each library and in what it loaded.
    for (std::size_t i = 0; i < count && !out; ++i)
        out = reinterpret_cast<Fn>(::dlsym(handles[i], name));
    if (!out && missing.empty())
        missing = name;
}

bool LoadLibraries(Functions& f, std::string& error)
{
    constexpr std::size_t count = sizeof kLibraries / sizeof kLibraries[0];
    void* handles[count] = {};
    for (std::size_t i = 0; i < count; ++i) {
        // Kept loaded for the rest of the process: GStreamer's types and
        // threads stay registered once it is initialised.
        handles[i] = ::dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = ::dlerror();
            error = std::string("The camera library ") + kLibraries[i] + " cannot be loaded (" +
                    (why ? why : "not found") +
                    "), so no camera can be used. Install GStreamer (the packages libgstreamer1.0-0 and "
                    "libgstreamer-plugins-base1.0-0).";
            for (std::size_t j = 0; j < i; ++j)
                ::dlclose(handles[j]);
            return false;
        }
    }
    std::string missing;
#define VL_GST_FIND(name) Find(handles, count, #name, f.name, missing);
    VL_GST_FUNCTIONS(VL_GST_FIND)
#undef VL_GST_FIND
    Find(handles, count, "_gst_debug_min", f.debug_min, missing);
    if (!missing.empty()) {
        error = std::string("The camera library ") + kLibraries[0] + " has no " + missing +
                ", so no camera can be used: the installed GStreamer is too old.";
        return false;
    }
    return true;
}

} // namespace

bool GstLoad()
{
    return g_Library.Get(LoadLibraries);
}

std::string GstLoadError()
{
    return g_Library.Error();
}

const Functions& Gst()
{
    return g_Library.Table();
}

} // namespace vl::gst
