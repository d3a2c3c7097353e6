// Every test of the program starts, as an installed program does, with the
// coordinate-system dictionaries in its program folder's "mapping" folder
// (a small copy of the built ones, holding the systems these tests use).
#include "DictionaryTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class InstalledDictionaries : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano", true);
    }
};

// Registered once the device-root listener of the test main is in place,
// so that it runs after it for every test.
class InstallDictionariesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ::testing::UnitTest::GetInstance()->listeners().Append(new InstalledDictionaries); }
};

const ::testing::Environment* const kInstallDictionaries =
    ::testing::AddGlobalTestEnvironment(new InstallDictionariesEnvironment);

// The program folder of a test holds the dictionaries.
TEST(AppDictionaries, ProgramFolderHoldsTheDictionaries)
{
    EXPECT_TRUE(std::filesystem::exists(vl::test::HostPath(L"\\Programs\\Veltrano\\mapping\\Map3_Systems")));
}

} // namespace
