// Start of the surface engine. Until the surface library's core is built the
// start remembers the program folder and that it ran; the colour map and the
// built-in surface come with the core.
#include "Mesaform.h"

#include <mutex>
#include <string>

namespace {
std::once_flag g_started;
std::wstring g_programFolder;
} // namespace

extern "C" MESAFORM_API int dfLoadDf(const wchar_t* programFolder)
{
    std::call_once(g_started, [programFolder] { g_programFolder = programFolder ? programFolder : L""; });
    return 1;
}

extern "C" MESAFORM_API const wchar_t* dfGetProgramFolder()
{
    return g_programFolder.c_str();
}
