// Start-up of Veltrix: find the program folder in the device root, load the
// base resource library "langbase.dll" from it and check that the program's
// libraries were built for this version of the program.
#pragma once

#include "ResourceLibrary.h"

#include <memory>
#include <string>

namespace vl::app {

// The program folder, a device path.
inline constexpr wchar_t kProgramFolder[] = L"\\Programs\\Veltrano";
inline constexpr wchar_t kBaseLibraryName[] = L"langbase.dll";
// Product name shown in the re-install message.
inline constexpr wchar_t kProductName[] = L"Tessarine Veltrano";

// Text numbers of langbase used here.
enum : UINT { IDS_STARTUP_LOADED = 60001 };

// The program's own version text.
const std::wstring& ProgramVersion();

// Result of StartUp. While it lives and ok is set, its base library is the
// process's base and current resource library; destroying it clears them.
class Startup {
public:
    Startup() = default;
    Startup(Startup&&) = default;
    Startup& operator=(Startup&&) = delete;
    ~Startup();

    bool ok = false;
    // Success: one summary line. Failure: the message to show the user.
    std::wstring message;
    std::unique_ptr<res::ResourceLibrary> base;
};

// Loads "langbase.dll" from the program folder and checks its version (and
// mesaform's) against the program's. On success the library becomes the
// base and current resource library.
Startup StartUp();

// Replaces each %s/%u/%d of a format text, in order, by the next argument
// and %% by %; a format text from a resource library may hold anything, so
// nothing here reads beyond the arguments given.
std::wstring FormatText(std::wstring_view format, std::initializer_list<std::wstring> args);

} // namespace vl::app
