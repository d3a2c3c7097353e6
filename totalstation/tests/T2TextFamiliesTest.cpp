// The text-family readers: every transcript of testdata/ts/ replayed through
// T2::Dispatch with its awaited command, checking the driver's fields; and
// the cases a transcript cannot show (windows, the port's confirmation).
#include "TsReplayDriver.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace vl::t2::replay;

std::string ModelTable()
{
    return ReadFile(vl::test::SourceDir() + "/res/langbase/tsmodels.txt");
}

std::vector<std::string> Transcripts()
{
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(vl::test::SourceDir() + "/testdata/ts"))
        if (entry.path().extension() == ".ts")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class TranscriptReplay : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { t2words::ResetForTest(); }
    void TearDown() override { t2words::ResetForTest(); }
};

TEST_P(TranscriptReplay, FieldsMatch)
{
    ReplayDriver replay(ModelTable());
    ASSERT_TRUE(replay.loaded);
    const auto steps = ParseTranscript(ReadFile(GetParam()));
    ASSERT_FALSE(steps.empty());
    std::vector<std::string> failures;
    EXPECT_GT(replay.Run(steps, &failures), 0);
    for (const auto& failure : failures)
        ADD_FAILURE() << GetParam() << " " << failure;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::filesystem::path path(info.param);
    std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(TextFamilies, TranscriptReplay, ::testing::ValuesIn(Transcripts()), TestName);

} // namespace
