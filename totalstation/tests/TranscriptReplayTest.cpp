// Every reply transcript of testdata/ts goes through T2::Dispatch with its
// awaited command part; each reply must answer (or not) as the transcript
// says, and the driver's fields must hold the values it lists.
#include "ReplyTranscript.h"
#include "T2TestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using vl::t2::test::RecordingT2Host;

namespace {

// Integer fields are widened to double so that one tolerance check serves them all. A name outside
// the list clears known and gives 0.0, so the caller must test known first; otherwise a misspelt
// field would pass wherever 0 is expected.
double Field(T2& driver, const std::string& name, bool* known)
{
    InstrumentStatus& s = driver.GetStatus();
    *known = true;
    if (name == "ReadingHz") return s.ReadingHz;
    if (name == "ReadingV") return s.ReadingV;
    if (name == "ReadingSlope") return s.ReadingSlope;
    if (name == "TrackHz") return s.TrackHz;
    if (name == "TrackV") return s.TrackV;
    if (name == "TrackSlope") return s.TrackSlope;
    if (name == "LengthTilt") return s.LengthTilt;
    if (name == "CrossTilt") return s.CrossTilt;
    if (name == "ReplyStatus") return s.ReplyStatus.load();
    if (name == "LockState") return driver.GetLockState();
    *known = false;
    return 0.0;
}

} // namespace

TEST(TranscriptReplay, EveryFamilyTranscriptReadsAsRecorded)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(vl::test::SourceDir()) / "testdata" / "ts";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The same tree holds the .ts transcripts of the other reader, whose line format differs.
        if (entry.path().extension() != ".txt")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        const auto transcript = vl::t2::transcript::Parse(vl::test::ReadHostFile(entry.path().string()));
        ASSERT_NE(transcript.ModelId, 0u);
        RecordingT2Host host;
        host.formats[35527] = L"Battery %.0f%%";
        host.formats[35528] = L"GSI %.2f";
        InstrumentModelRecord record;
        record.ModelId = transcript.ModelId;
        record.ReplyTimeout = 1;
        // A new driver for each file keeps its own fields from carrying over; the static words
        // below outlive it and are reset by hand.
        T2 driver;
        driver.SetModelTable({record});
        ASSERT_EQ(driver.SelectModel(static_cast<int>(transcript.ModelId), 0), 1);
        // The process-wide words start as at program start.
        T2::DistanceFailed = 0;
        T2::IdentityStep = 0;
        T2::RadioRelayFlag = 0;
        int line = 0;
        for (const auto& step : transcript.Steps) {
            // Counts parsed steps from 1, so the traced number is a step's position and need not
            // be its line in the file.
            ++line;
            SCOPED_TRACE(line);
            if (step.Kind == '>') {
                driver.SetLastCommand(step.Text.data(), static_cast<int>(step.Text.size()));
            } else if (step.Kind == '<' || step.Kind == '.') {
                // Dispatch is handed a writable buffer, and the step is const, hence the copy.
                std::string frame = step.Text;
                EXPECT_EQ(driver.Dispatch(frame.data(), static_cast<int>(frame.size()), 0), step.Kind == '<' ? 1 : 0)
                    << step.Text;
            } else if (step.Kind == '=') {
                bool known = false;
                const double value = Field(driver, step.Text, &known);
                // An unknown field ends the whole test, later files included, while a wrong value
                // is only recorded and the replay goes on.
                ASSERT_TRUE(known) << step.Text;
                EXPECT_NEAR(value, step.Value, 1e-9) << step.Text;
            }
        }
    }
    // Without a lower bound, a tree with no matching files would pass with nothing replayed.
    EXPECT_GE(files, 7);
}
