// Shared set-up of the dialog-base tests: the built langbase.dll as the base
// library (texts, images), a small library of test templates compiled from
// .vlr text as the current library, and an application object.
#pragma once

#include "Encoding.h"
#include "ResourceCompiler.h"
#include "ResourceFormat.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vl::test {

// Loads bin/langbase.dll of the build as the base library.
inline std::unique_ptr<vl::res::ResourceLibrary> LoadLangbase()
{
    std::wstring error;
    auto library = vl::res::ResourceLibrary::LoadHost(BuildDir() + "/bin/langbase.dll", &error);
    EXPECT_TRUE(library) << vl::enc::ToUtf8(error);
    return library;
}

// Compiles resource source text into a library file under the test's root
// and loads it.
inline std::unique_ptr<vl::res::ResourceLibrary> CompileTestLibrary(const std::string& source)
{
    const std::string folder = DeviceRoot() + "/testres";
    std::filesystem::create_directories(folder);
    const std::string src = folder + "/test.vlr";
    WriteHostFile(src, source);
    const vl::res::CompileResult r = vl::res::CompileSources({src}, L"test");
    for (const std::string& e : r.errors)
        ADD_FAILURE() << e;
    if (!r.ok)
        return nullptr;
    const std::string out = folder + "/test.dll";
    WriteHostFile(out, vl::res::Serialize(r.contents));
    std::wstring error;
    auto library = vl::res::ResourceLibrary::LoadHost(out, &error);
    EXPECT_TRUE(library) << vl::enc::ToUtf8(error);
    return library;
}

} // namespace vl::test
