// Names and helpers of the program's start-up: the program folder, the base
// resource library and the product named in the re-install message.
#pragma once

#include "WinTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace vl::app {

// The program folder, a device path.
inline constexpr wchar_t kProgramFolder[] = L"\\Programs\\Veltrano";
inline constexpr wchar_t kBaseLibraryName[] = L"langbase.dll";
// Product name shown in the re-install message.
inline constexpr wchar_t kProductName[] = L"Tessarine Veltrano";

// Replaces each %s/%u/%d of a format text, in order, by the next argument
// and %% by %; a format text from a resource library may hold anything, so
// nothing here reads beyond the arguments given.
std::wstring FormatText(std::wstring_view format, std::initializer_list<std::wstring> args);

// A message of the start-up shown in a framework message box and, since
// nobody may see that box (a run without a screen), also written to the
// standard error stream.
void ShowStartupMessage(const std::wstring& text, UINT type);

} // namespace vl::app
