// Every test of the program starts, as an installed program does, with the
// coordinate-system dictionaries in its program folder's "mapping" folder
// (a small copy of the built ones, holding the systems these tests use).
#include "DictionaryTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const bool kAppDictionaries = vl::test::InstallDictionariesForEveryTest(L"\\Programs\\Veltrano");

// The program folder of a test holds the dictionaries.
TEST(AppDictionaries, ProgramFolderHoldsTheDictionaries)
{
    EXPECT_TRUE(kAppDictionaries);
    EXPECT_TRUE(std::filesystem::exists(vl::test::HostPath(L"\\Programs\\Veltrano\\mapping\\Map3_Systems")));
}

} // namespace
