// The drawing converter's stand-in (tools/dwgconvert/ProtocolDouble.cpp) put
// into a program folder as "DwgConvert.exe", with the script it follows.
#pragma once

#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Copies the stand-in into the program folder (a device path), writes its
// script beside the device root and names it in VL_DWGCONVERT_SCRIPT; the
// host path of the script (its arguments land in "<script>.argv").
inline std::string InstallConverterStandIn(const std::wstring& programFolder, const std::string& steps)
{
    const std::string folder = vl::test::HostPath(programFolder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VL_DWGCONVERT_DOUBLE, folder + "/DwgConvert.exe",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string script = vl::test::HostPath(L"\\converter-script.txt");
    vl::test::WriteHostFile(script, steps);
    setenv("VL_DWGCONVERT_SCRIPT", script.c_str(), 1);
    return script;
}
