// The instrument model table text (the base library's binary resource 3118).
//
// Promises checked: the parser either refuses the text with a "line N: "
// reason and leaves the table untouched, or gives exactly 70 model and 2
// laser records whose command Lengths lie in -1 ... 151 with their texts
// terminated inside the slot, and whose names are terminated.
#include "FuzzSupport.h"

#include "InstrumentModelTable.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

bool Terminated(const wchar_t (&name)[kModelNameSize])
{
    return std::wmemchr(name, L'\0', kModelNameSize) != nullptr;
}

bool SlotSound(const CommandSlot& slot)
{
    return slot.Length >= -1 && slot.Length <= static_cast<int>(kCommandTextMax)
           && std::memchr(slot.Text, 0, sizeof slot.Text) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InstrumentModelTable table;
    table.Models.resize(1);
    std::string error, checked;
    const bool accepted = CheckInstrumentModelTable(text, checked);
    if (!ParseInstrumentModelTable(text, table, error)) {
        VL_FUZZ_CHECK(!accepted && checked == error);
        VL_FUZZ_CHECK(error.rfind("line ", 0) == 0);
        VL_FUZZ_CHECK(table.Models.size() == 1 && table.Lasers.empty());
        return 0;
    }
    VL_FUZZ_CHECK(accepted);
    VL_FUZZ_CHECK(table.Models.size() == kModelRecordCount && table.Lasers.size() == kLaserRecordCount);
    for (InstrumentModelRecord& r : table.Models) {
        VL_FUZZ_CHECK(Terminated(r.ModelName));
        for (const CommandSlot* slot :
             {&r.WakeCommand, &r.SetupCommand, &r.MeasureCommand, &r.IdentityCommand, &r.SearchCommand})
            VL_FUZZ_CHECK(SlotSound(*slot));
        for (const EdmModeEntry& e : r.EdmModes) {
            VL_FUZZ_CHECK(SlotSound(e.Command));
            VL_FUZZ_CHECK(Terminated(e.LongName) && Terminated(e.ShortName));
        }
    }
    for (const LaserDeviceRecord& l : table.Lasers)
        VL_FUZZ_CHECK(Terminated(l.ModelName));
    return 0;
}
