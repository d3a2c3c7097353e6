// The targets' tests: the driver of the test application given an
// instrument model with the EDM modes named (name, reflectorless flag).
#pragma once

#include "T2.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <utility>
#include <vector>

inline void UseTargetsModel(T2& t2, std::uint32_t id, const std::vector<std::pair<const wchar_t*, int>>& modes)
{
    InstrumentModelRecord record;
    record.ModelId = id;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        std::wcsncpy(record.EdmModes[i].LongName, modes[i].first, kModelNameSize - 1);
        record.EdmModes[i].Command.Set("EDM\r\n");
        record.EdmModes[i].IsReflectorless = modes[i].second;
    }
    t2.SetModelTable({record});
    ASSERT_EQ(t2.SelectModel(static_cast<int>(id), 1), 1);
    t2.GetProfile()->Model = id;
    t2.SyncProfileWithList(0);
}
