// The program's texts for the scanning tests: the messages and status lines
// they compare are the language library's.
#pragma once

#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <memory>

inline void LoadScanTexts()
{
    static std::unique_ptr<vl::res::ResourceLibrary> texts =
        vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", nullptr);
    vl::res::SetBase(texts.get());
}
