// The program the simulator's end-to-end tests start finds the
// coordinate-system dictionaries in its program folder, as installed.
#include "DictionaryTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const bool kSimDictionaries = vl::test::InstallDictionariesForEveryTest(L"\\Programs\\Veltrano");

TEST(SimDictionaries, ProgramFolderHoldsTheDictionaries)
{
    EXPECT_TRUE(kSimDictionaries);
    EXPECT_TRUE(std::filesystem::exists(vl::test::HostPath(L"\\Programs\\Veltrano\\mapping\\Map3_Systems")));
}

} // namespace
