/*
 * Holds the generated rows as a constant table; a lookup copies them into the list, takes the
 * first row whose name matches and empties the list again.
 */
#include "AntennaNGS.h"

#include <cstring>
#include <iterator>

namespace {

struct BuiltInRow {
    const char* name;
    double offset;   // mm
};

constexpr BuiltInRow kRows[] = {
#include "AntennaNGSTable.inc"
};

}   // namespace

void AntennaNGSList::AddEntry(LPCTSTR name, double offsetMm)
{
    NgsEntries.push_back(std::make_unique<AntennaNGS>(name, offsetMm));
}

void AntennaNGSList::Fill()
{
    RemoveAll();
    NgsEntries.reserve(std::size(kRows));
    for (const BuiltInRow& row : kRows) {
        // Twenty characters and a terminating zero; the zeroed array also ends a shorter name.
        wchar_t name[21] = {};
        for (std::size_t i = 0; i < 20 && row.name[i]; ++i)
            name[i] = wchar_t(static_cast<unsigned char>(row.name[i]));
        AddEntry(name, row.offset);
    }
}

int AntennaNGSList::FindOffset(LPCTSTR name, double& offset)
{
    Fill();
    int found = 0;
    const CString wanted(name ? name : L"");
    for (const auto& row : NgsEntries) {
        if (row->IgsName == wanted) {
            // The rows are in millimetres: 91.24 comes back as 0.09124 m.
            offset = row->L1Offset * 0.001;
            found = 1;
            break;
        }
    }
    RemoveAll();
    return found;
}

int AntennaNGSList::BuiltInCount()
{
    return int(std::size(kRows));
}
