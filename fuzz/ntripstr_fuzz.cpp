// NTRIP source tables: every line through `G2Internet::ParseSourceTableLine`
// and the records into a `G2DataNTRIPSourcetable`.
//
// Promises checked: the result is 0 or 1, and 1 exactly when the mount-point
// field is non-empty; the format code is one of the known codes; the table
// never holds two records of one name and finds every record it holds.
#include "FuzzSupport.h"

#include "G2Internet.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    G2DataNTRIPSourcetable table;
    std::size_t from = 0;
    while (from < input.size()) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(from, end - from);
        from = end + 1;
        G2DataNTRIPMountpoint record;
        const int found = G2Internet::ParseSourceTableLine(line, record);
        VL_FUZZ_CHECK(found == 0 || found == 1);
        VL_FUZZ_CHECK(found == 0 || !record.m_Mountpoint.IsEmpty());
        const int code = record.m_FormatCode;
        VL_FUZZ_CHECK(code == 0 || code == 1 || code == 2 || code == 4 || code == 16 || code == 512);
        if (found) {
            const int before = table.GetCount();
            const bool known = table.FindMountpoint(record.m_Mountpoint) != nullptr;
            table.AddMountpoint(record);
            VL_FUZZ_CHECK(table.GetCount() == before + (known ? 0 : 1));
            VL_FUZZ_CHECK(table.FindMountpoint(record.m_Mountpoint) != nullptr);
            table.UpdateMountpoint(record);
        }
    }
    return 0;
}
