// IGS antenna names and their vertical L1 phase-centre offsets: the
// built-in table a receiver's report of the reference station's antenna is
// looked up in. The table is generated from an IGS ANTEX calibration file
// (tools/antennagen/gen_antenna_ngs.py); it holds no rows between lookups.
#pragma once

#include "WinString.h"

#include <memory>
#include <vector>

// One table row: the 20-character IGS name (model in columns 1-16, radome
// in 17-20; a satellite block name padded with blanks) and the "up"
// component of the GPS L1 phase-centre offset in millimetres.
class AntennaNGS {
public:
    AntennaNGS() = default;
    AntennaNGS(LPCTSTR name, double offset) : IgsName(name), L1Offset(offset) {}
    virtual ~AntennaNGS() = default;

    CString IgsName;
    double L1Offset = 0.0;
};

class AntennaNGSList {
public:
    AntennaNGSList() = default;
    virtual ~AntennaNGSList() = default;
    AntennaNGSList(const AntennaNGSList&) = delete;
    AntennaNGSList& operator=(const AntennaNGSList&) = delete;

    void AddEntry(LPCTSTR name, double offsetMm);
    // Replaces every row by the built-in rows in table order.
    void Fill();
    void RemoveAll() { NgsEntries.clear(); }
    // The exact name (case and blanks significant): 1 and its offset in
    // metres (the first row of that name); 0 with `offset` unchanged. The
    // table is filled for the search and emptied again either way.
    int FindOffset(LPCTSTR name, double& offset);
    int GetCount() const { return int(NgsEntries.size()); }
    const AntennaNGS* GetAt(int index) const { return NgsEntries[std::size_t(index)].get(); }

    // The built-in rows.
    static int BuiltInCount();

private:
    std::vector<std::unique_ptr<AntennaNGS>> NgsEntries;
};
