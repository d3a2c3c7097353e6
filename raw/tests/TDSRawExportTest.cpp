// The passes over the raw file that feed the exports: the survey section pass
// needs a readable raw file; the SDR pass writes nothing while its writer is
// missing, and says so by its result.
#include "TDSRaw.h"

#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TDSRawExport, SurveySectionNeedsTheRawFile)
{
    std::wstring error;
    auto library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
    ASSERT_TRUE(library);
    vl::res::SetBase(library.get());

    CTDSRaw raw;
    EXPECT_EQ(raw.BuildSurveySection(), 0);   // no raw file attached

    std::string records;
    for (int i = 0; i < 2000; ++i)
        records += "SP,PN" + std::to_string(i) + ",N 5000.000,E 3000.000,EL100.000,--IP\r\n";
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.raw"), records);
    ASSERT_EQ(raw.AttachFile(L"\\VL Projects\\Job1\\Job1.raw", 1), 1);
    EXPECT_EQ(raw.BuildSurveySection(), 1);
    // The pass only reads: the raw file is unchanged.
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.raw")), records);

    std::filesystem::remove(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.raw"));
    EXPECT_EQ(raw.BuildSurveySection(), 0);   // gone since it was attached

    EXPECT_EQ(raw.ProcessFile(7, L"\\VL Projects\\Job1\\Job1.sdr", 1), 0);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.sdr")));
    vl::res::SetBase(nullptr);
}

} // namespace
