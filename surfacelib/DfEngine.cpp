// Start of the surface engine: remembers the program folder and starts the
// engine (built-in surface ".", settings, colour map), once.
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <mutex>
#include <string>

namespace {
std::once_flag g_started;
std::wstring g_programFolder;
} // namespace

extern "C" MESAFORM_API int dfLoadDf(const wchar_t* programFolder)
{
    std::call_once(g_started, [programFolder] {
        std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
        g_programFolder = programFolder ? programFolder : L"";
        vl::surf::init_engine();
    });
    return 1;
}

extern "C" MESAFORM_API const wchar_t* dfGetProgramFolder()
{
    return g_programFolder.c_str();
}
