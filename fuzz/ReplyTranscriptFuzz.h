// Shared by the fuzz targets of the GSI and code-reply readers: the input is
// a reply transcript (testdata/ts/README.md); every awaited part is set as
// the sender sets it and every reply goes through T2::Dispatch of the
// target's model.
//
// Promises checked: the reader answers 0 or 1; a reply while nothing is
// awaited answers nothing; readings, tilts and track values stay finite (or
// unset); the working record's command lengths stay inside their slots.
#pragma once

#include "FuzzSupport.h"

#include "../totalstation/tests/ReplyTranscript.h"
#include "T2.h"

#include <cmath>
#include <map>
#include <memory>

namespace vl::fuzz {

inline T2& ReplyDriver(std::uint32_t modelId)
{
    static std::map<std::uint32_t, std::unique_ptr<T2>> drivers;
    std::unique_ptr<T2>& driver = drivers[modelId];
    if (!driver) {
        driver = std::make_unique<T2>();
        InstrumentModelRecord record;
        record.ModelId = modelId;
        record.ReplyTimeout = 1;
        record.DistanceCommand.Set("u\r\n");
        for (int i = 0; i < 15; ++i)
            record.EdmModes[i].Command.Set("ZB21027\x03");
        driver->SetModelTable({record});
    }
    return *driver;
}

inline int RunReplyTranscript(std::uint32_t modelId, const std::uint8_t* data, std::size_t size)
{
    T2& driver = ReplyDriver(modelId);
    driver.SelectModel(static_cast<int>(modelId), 0);
    driver.SetLastCommand(nullptr, 0);
    const auto transcript =
        vl::t2::transcript::Parse(std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 1 << 16)));
    const InstrumentStatus& s = driver.GetStatus();
    for (const auto& step : transcript.Steps) {
        if (step.Kind == '>') {
            driver.SetLastCommand(step.Text.data(), static_cast<int>(std::min<std::size_t>(step.Text.size(), 1999)));
            continue;
        }
        if (step.Kind != '<' && step.Kind != '.')
            continue;
        std::string frame = step.Text.substr(0, 2000);
        const bool nothingAwaited = driver.GetLastCommand().empty();
        const int result = driver.Dispatch(frame.data(), static_cast<int>(frame.size()), 0);
        VL_FUZZ_CHECK(result == 0 || result == 1);
        if (nothingAwaited)
            VL_FUZZ_CHECK(result == 0);
        for (const double v : {s.ReadingHz, s.ReadingV, s.ReadingSlope, s.TrackHz, s.TrackV, s.TrackSlope,
                               s.LengthTilt, s.CrossTilt})
            VL_FUZZ_CHECK(std::isfinite(v));
        T2::DistanceFailed = 0;
    }
    InstrumentModelRecord& record = driver.GetModelRecord();
    for (const CommandSlot* slot : T2::AllSlots(record))
        VL_FUZZ_CHECK(slot->Length >= -1 && slot->Length <= kSlotTextSize);
    return 0;
}

} // namespace vl::fuzz
