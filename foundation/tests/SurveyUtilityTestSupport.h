// Helpers of the survey-utility tests: the texts the utility shows, loaded
// from a small resource library as the language library would give them.
#pragma once

#include "ResourceFormat.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace vl::test {

// Makes a resource library with the given texts the current library for the
// life of the object.
class ScopedTexts {
public:
    explicit ScopedTexts(const std::map<UINT, std::wstring>& texts)
    {
        vl::res::LibraryContents contents;
        contents.version = L"test";
        contents.texts = texts;
        const std::string path = DeviceRoot() + "/texts-under-test.dll";
        WriteHostFile(path, vl::res::Serialize(contents));
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(path, &error);
        EXPECT_TRUE(m_library) << "cannot load the test texts";
        vl::res::SetCurrent(m_library.get());
    }
    ~ScopedTexts() { vl::res::SetCurrent(nullptr); }
    ScopedTexts(const ScopedTexts&) = delete;
    ScopedTexts& operator=(const ScopedTexts&) = delete;

private:
    std::unique_ptr<vl::res::ResourceLibrary> m_library;
};

// The utility's texts with their English wording.
inline std::map<UINT, std::wstring> UtilityTexts()
{
    return {
        {15593, L"Cannot read this entry: "},
        {15594, L"Distance Entry"},
        {15595, L"Direction Entry"},
        {25053, L"NE"},
        {25054, L"SE"},
        {25055, L"SW"},
        {25056, L"NW"},
        {25057, L"N"},
        {25058, L"S"},
        {25059, L"E"},
        {25060, L"W"},
        {25072, L"Point Not Found"},
        {25073, L"The point was not found in the point database."},
    };
}

} // namespace vl::test
