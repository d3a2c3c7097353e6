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

// The words that live for the process start as at program start.
void ResetProcessWords()
{
    t2words::ResetForTest();
    T2::DistanceFailed = 0;
    T2::IdentityStep = 0;
    T2::RadioRelayFlag = 0;
}

class TranscriptReplay : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ResetProcessWords(); }
    void TearDown() override { ResetProcessWords(); }
};

TEST_P(TranscriptReplay, FieldsMatch)
{
    ReplayDriver replay(ModelTable());
    ASSERT_TRUE(replay.loaded);
    const auto steps = ParseTranscript(ReadFile(GetParam()));
    ASSERT_FALSE(steps.empty());
    ASSERT_EQ(steps.front().Kind, 'M') << "a transcript starts by naming its model";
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

// A family folder that lost its transcripts would only shrink the list above.
TEST(TranscriptFiles, EveryFamilyHasTranscripts)
{
    for (const char* family : {"brundel", "code-line", "ctframed", "gsi-online", "gsi8", "marvesk", "marvesk-robotic",
                               "rangefinder", "wistrom"}) {
        int files = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(vl::test::SourceDir() + "/testdata/ts/" + family))
            files += entry.path().extension() == ".ts";
        EXPECT_GE(files, 1) << family;
    }
    EXPECT_GE(Transcripts().size(), 20u);
}

} // namespace

#include "UiTestHooks.h"
#include "Wnd.h"

namespace {

const UINT kT2Message = RegisterWindowMessage(L"T2_Message");

class ReadingWindow : public CWnd {
public:
    std::vector<WPARAM> received;
    LRESULT OnReading(WPARAM what, LPARAM)
    {
        received.push_back(what);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReadingWindow, CWnd)
    ON_REGISTERED_MESSAGE(kT2Message, &ReadingWindow::OnReading)
END_MESSAGE_MAP()

int Feed(T2& driver, const char* frame)
{
    std::string bytes(frame);
    return driver.Dispatch(bytes.data(), static_cast<int>(bytes.size()), 0);
}

// A reading reaches the waiting window as "T2_Message" (1 azimuth, 0
// distance); with no window waiting it is stored and announced to nobody; a
// closing dialog clears only its own handle.
TEST(RangefinderWindow, ReadingsReachOnlyTheWaitingWindow)
{
    ReplayDriver replay(ModelTable());
    ASSERT_TRUE(replay.loaded);
    T2& driver = replay.driver;
    ASSERT_EQ(driver.SelectModel(0x01000004, 0), 1);

    EXPECT_EQ(Feed(driver, "$PLTIT,HV,5.0,M,10.0,D,0,D,5.0,M"), 1);
    EXPECT_DOUBLE_EQ(driver.LaserDistance.load(), 5.0);

    ReadingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    driver.SetLaserReadingWindow(window.m_hWnd);
    EXPECT_EQ(Feed(driver, "$PLTIT,HV,7.5,M,20.0,D,0,D,7.5,M"), 1);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return window.received.size() >= 2; }));
    EXPECT_EQ(window.received, (std::vector<WPARAM>{1, 0}));
    EXPECT_DOUBLE_EQ(driver.LaserDistance.load(), 7.5);

    ReadingWindow other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    driver.ClearLaserReadingWindow(other.m_hWnd);   // not the waiting one: stays
    EXPECT_EQ(driver.GetLaserReadingWindow(), window.m_hWnd);
    driver.ClearLaserReadingWindow(window.m_hWnd);
    EXPECT_EQ(driver.GetLaserReadingWindow(), nullptr);
    EXPECT_EQ(Feed(driver, "$PLTIT,HV,9.0,M"), 1);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(window.received.size(), 2u);
    EXPECT_DOUBLE_EQ(driver.LaserDistance.load(), 9.0);
}

} // namespace
