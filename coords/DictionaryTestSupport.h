// Test support: lays out the built coordinate-system dictionaries in a
// program folder's "mapping" folder of the test's device root, as an
// installer would.
#pragma once

#include "TestSupport.h"

#include <filesystem>
#include <string>

namespace vl::test {

// Copies bin/mapping of the build into <programFolder>\mapping ("" for the
// device root's "\mapping"); returns the host path of that folder.
inline std::string InstallDictionaries(const std::wstring& programFolder = L"")
{
    const std::string target = HostPath(programFolder + L"\\mapping");
    std::filesystem::create_directories(target);
    for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
        std::filesystem::copy_file(BuildDir() + "/bin/mapping/" + name, target + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    return target;
}

} // namespace vl::test
