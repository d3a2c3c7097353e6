// Finds GStreamer's entries in its libraries at run time (see GstLibrary.h).
#define VL_GST_LOADER
#include "GstLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace vl::gst {
namespace {

std::mutex g_LoadLock;
std::atomic<const Functions*> g_Loaded{nullptr};
std::string g_LoadError;   // under g_LoadLock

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

} // namespace

bool GstLoad()
{
    if (g_Loaded.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> guard(g_LoadLock);
    if (g_Loaded.load(std::memory_order_relaxed))
        return true;
    constexpr std::size_t count = sizeof kLibraries / sizeof kLibraries[0];
    void* handles[count] = {};
    for (std::size_t i = 0; i < count; ++i) {
        // Kept loaded for the rest of the process: GStreamer's types and
        // threads stay registered once it is initialised.
        handles[i] = ::dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = ::dlerror();
            g_LoadError = std::string("The camera library ") + kLibraries[i] + " cannot be loaded (" +
                          (why ? why : "not found") +
                          "), so no camera can be used. Install GStreamer (the packages libgstreamer1.0-0 and "
                          "libgstreamer-plugins-base1.0-0).";
            for (std::size_t j = 0; j < i; ++j)
                ::dlclose(handles[j]);
            return false;
        }
    }
    auto* f = new Functions{};
    std::string missing;
#define VL_GST_FIND(name) Find(handles, count, #name, f->name, missing);
    VL_GST_FUNCTIONS(VL_GST_FIND)
#undef VL_GST_FIND
    Find(handles, count, "_gst_debug_min", f->debug_min, missing);
    if (!missing.empty()) {
        g_LoadError = std::string("The camera library ") + kLibraries[0] + " has no " + missing +
                      ", so no camera can be used: the installed GStreamer is too old.";
        delete f;
        return false;
    }
    g_LoadError.clear();
    g_Loaded.store(f, std::memory_order_release);   // kept until exit, as the libraries are
    return true;
}

std::string GstLoadError()
{
    std::lock_guard<std::mutex> guard(g_LoadLock);
    return g_LoadError;
}

const Functions& Gst()
{
    return *g_Loaded.load(std::memory_order_acquire);
}

} // namespace vl::gst
