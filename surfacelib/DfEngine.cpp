// Start of the surface engine: remembers the program folder and makes the
// built-in surface "." current, once. (The engine's colour map and settings
// reset belong to the surface products, which are not built yet.)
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
        g_programFolder = programFolder ? programFolder : L"";
        dfMakeCurrent(".");
    });
    return 1;
}

extern "C" MESAFORM_API const wchar_t* dfGetProgramFolder()
{
    return g_programFolder.c_str();
}
