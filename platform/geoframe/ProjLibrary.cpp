// Finds PROJ's functions in the library at run time (see ProjLibrary.h).
#include "ProjLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef VL_PROJ_LIBRARY
#define VL_PROJ_LIBRARY "libproj.so"
#endif

namespace geoframe {
namespace {

std::mutex g_LoadLock;
std::atomic<const ProjFunctions*> g_Loaded{nullptr};
std::string g_LoadError;   // under g_LoadLock

template <class Fn>
bool Find(void* handle, const char* name, Fn& out, std::string& missing)
{
    out = reinterpret_cast<Fn>(::dlsym(handle, name));
    if (!out && missing.empty())
        missing = name;
    return out != nullptr;
}

} // namespace

std::unique_ptr<ProjFunctions> LoadProj(const std::string& library, std::string& error)
{
    error.clear();
    // Kept loaded for the rest of the process: the operations made from it
    // live in caches until exit.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = "The coordinate library " + library + " cannot be loaded (" + (why ? why : "not found") +
                "), so coordinates cannot be converted. Install PROJ (the package libproj25 or newer).";
        return nullptr;
    }
    auto f = std::make_unique<ProjFunctions>();
    std::string missing;
    Find(handle, "proj_context_create", f->context_create, missing);
    Find(handle, "proj_context_destroy", f->context_destroy, missing);
    Find(handle, "proj_context_errno_string", f->context_errno_string, missing);
    Find(handle, "proj_log_level", f->log_level, missing);
    Find(handle, "proj_create", f->create, missing);
    Find(handle, "proj_destroy", f->destroy, missing);
    Find(handle, "proj_trans", f->trans, missing);
    Find(handle, "proj_errno", f->errno_of, missing);
    Find(handle, "proj_errno_reset", f->errno_reset, missing);
    Find(handle, "proj_factors", f->factors, missing);
    Find(handle, "proj_get_type", f->get_type, missing);
    Find(handle, "proj_as_proj_string", f->as_proj_string, missing);
    Find(handle, "proj_create_crs_to_crs_from_pj", f->create_crs_to_crs_from_pj, missing);
    Find(handle, "proj_normalize_for_visualization", f->normalize_for_visualization, missing);
    Find(handle, "proj_coordoperation_create_inverse", f->coordoperation_create_inverse, missing);
    Find(handle, "proj_crs_promote_to_3D", f->crs_promote_to_3D, missing);
    if (!missing.empty()) {
        error = "The coordinate library " + library + " has no function " + missing +
                ", so coordinates cannot be converted. Install PROJ 9 or newer.";
        return nullptr;
    }
    return f;
}

std::string ProjLibraryName()
{
    const char* name = std::getenv("VELTRANO_PROJ_LIBRARY");
    return name && *name ? name : VL_PROJ_LIBRARY;
}

const ProjFunctions* Proj()
{
    if (const ProjFunctions* loaded = g_Loaded.load(std::memory_order_acquire))
        return loaded;
    std::lock_guard<std::mutex> guard(g_LoadLock);
    if (const ProjFunctions* loaded = g_Loaded.load(std::memory_order_relaxed))
        return loaded;
    std::unique_ptr<ProjFunctions> f = LoadProj(ProjLibraryName(), g_LoadError);
    if (f)
        g_Loaded.store(f.release(), std::memory_order_release);
    return g_Loaded.load(std::memory_order_relaxed);
}

std::string ProjLoadError()
{
    std::lock_guard<std::mutex> guard(g_LoadLock);
    return g_LoadError;
}

} // namespace geoframe
