// Shared by the fuzz targets of the instrument readers (the text families,
// the GSI and code-reply readers): the input is a transcript
// (testdata/ts/<family>/*.ts seeds it) replayed through T2::Dispatch for the
// target's models, and then each line of the input is also handed to every
// one of those models' readers as a raw frame, with and without an awaited
// request. Frames and awaited parts are cut to what the port hands over.
//
// Promises checked: a reader answers 0 or 1; readers that only answer what
// was asked (Unsolicited::AnswersNothing) answer nothing while no command
// part is awaited; readings, track values, tilts and laser values are finite
// (unset is itself a finite number); the model record's command lengths stay
// inside their slots; no reader reads or writes past the frame (the
// sanitizers see it).
#pragma once

#include "FuzzSupport.h"

#include "../totalstation/tests/TsReplayDriver.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace vl::fuzz {

inline void CheckDriverValues(T2& driver)
{
    InstrumentStatus& s = driver.GetStatus();
    for (double value : {s.ReadingHz.load(), s.ReadingV.load(), s.ReadingSlope.load(), s.TrackHz, s.TrackV,
                         s.TrackSlope, s.LengthTilt.load(), s.CrossTilt.load(), driver.LaserDistance.load(),
                         driver.LaserAzimuth.load(), driver.BatteryLevel})
        VL_FUZZ_CHECK(std::isfinite(value));
}

// Whether a target's readers may answer a frame that arrives while no
// command part is awaited (tracking records, key-press streams, rangefinder
// sentences do).
enum class Unsolicited { MayAnswer, AnswersNothing };

inline void CheckDispatch(T2& driver, int result, bool awaited, Unsolicited unsolicited)
{
    VL_FUZZ_CHECK(result == 0 || result == 1);
    if (!awaited && unsolicited == Unsolicited::AnswersNothing)
        VL_FUZZ_CHECK(result == 0);
    CheckDriverValues(driver);
}

inline void CheckSlots(T2& driver)
{
    for (const CommandSlot* slot : T2::AllSlots(driver.GetModelRecord()))
        VL_FUZZ_CHECK(slot->Length >= -1 && slot->Length <= kSlotTextSize);
}

inline void RunTsFamily(const std::uint8_t* data, std::size_t size, std::initializer_list<std::uint32_t> models,
                        Unsolicited unsolicited = Unsolicited::MayAnswer)
{
    // The port hands over frames of at most this many bytes.
    constexpr std::size_t kFrameBytes = 2000;
    using namespace vl::t2::replay;
    static ReplayDriver* replay = [] {
        auto* r = new ReplayDriver(ReadFile(VL_TS_MODELS_PATH));
        VL_FUZZ_CHECK(r->loaded);
        return r;
    }();
    T2& driver = replay->driver;
    const std::vector<std::uint32_t> ids(models);
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Every input starts from the words as they are at program start.
    t2words::ResetForTest();
    T2::DistanceFailed = 0;
    T2::IdentityStep = 0;
    T2::RadioRelayFlag = 0;

    // The transcript, on the target's models only, with no waiting window.
    std::vector<Step> steps = ParseTranscript(input);
    std::vector<Step> kept;
    for (Step& step : steps) {
        if (step.Kind == 'S' && step.Name == "Window")
            continue;
        if (step.Kind == '<')
            step.Bytes.resize(std::min(step.Bytes.size(), kFrameBytes));
        if (step.Kind == '>')
            step.Bytes.resize(std::min(step.Bytes.size(), kFrameBytes - 1));
        if (step.Kind == 'M') {
            const std::uint32_t id = static_cast<std::uint32_t>(std::strtoul(step.Name.c_str(), nullptr, 16));
            bool known = false;
            for (const std::uint32_t m : ids)
                known = known || m == id;
            if (!known) {
                char text[16];
                std::snprintf(text, sizeof text, "%x", ids[id % ids.size()]);
                step.Name = text;
            }
        }
        kept.push_back(std::move(step));
    }
    driver.SelectModel(static_cast<int>(ids.front()), 0);
    replay->onDispatch = [&](int result, bool awaited) { CheckDispatch(driver, result, awaited, unsolicited); };
    replay->Run(kept);
    replay->onDispatch = nullptr;
    CheckDriverValues(driver);
    CheckSlots(driver);

    // Every line as a raw frame for every model, awaited request taken from
    // the line before it.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < input.size() && lines.size() < 64) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        lines.push_back(input.substr(from, std::min<std::size_t>(end - from, 2100)));
        from = end + 1;
    }
    for (const std::uint32_t id : ids) {
        driver.SelectModel(static_cast<int>(id), 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string awaited = i > 0 ? Unescape(lines[i - 1]) : std::string();
            driver.SetLastCommand(awaited.data(), static_cast<int>(awaited.size()));
            std::vector<char> frame(lines[i].begin(), lines[i].end());
            frame.push_back('\0');
            const int result = driver.Dispatch(frame.data(), static_cast<int>(lines[i].size()), 0);
            CheckDispatch(driver, result, !awaited.empty(), unsolicited);
        }
        CheckSlots(driver);
    }
    driver.SetLastCommand(nullptr, 0);
}

} // namespace vl::fuzz
