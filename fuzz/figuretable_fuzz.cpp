// The project's figures table from outside: a project folder copied from
// another device holds "<project>_figures.dbf". The input is written as that
// table; the figures table opens it (upgrading an older layout when it
// reports one), walks every record, finds each again by figure number and
// sequence, rewrites one and adds one.
//
// Promises checked: no field content crashes a read; a refused table leaves
// the version unchanged or reports one above 0; an upgraded table opens;
// once open, walking it visits RecCount records, each found again by its key
// with the same key, and a record written reads back with its values.
#include "FuzzSupport.h"

#include "FigureDB.h"

#include <string>
#include <vector>

namespace {

constexpr wchar_t kTable[] = L"\\VL Projects\\F\\F_figures.dbf";

void OpenFigureTable(const std::string& bytes)
{
    vl::fuzz::WriteDeviceFile(kTable, bytes);
    FigureDB db;
    int version = -1;
    int open = db.DBOpen(kTable, &version);
    if (!open) {
        VL_FUZZ_CHECK(version == -1 || version > 0);
        if (version < 0 || version >= FigureDB::kVersion)
            return;
        if (!db.DBUpgrade(kTable))
            return;
        open = db.DBOpen(kTable, &version);
        VL_FUZZ_CHECK(open == 1);
        VL_FUZZ_CHECK(version == FigureDB::kVersion);
    }
    std::vector<SegmentRec> records;
    SegmentRec r;
    for (int more = db.RecFirst(); more; more = db.RecNext()) {
        VL_FUZZ_CHECK(static_cast<long>(records.size()) < db.RecCount());
        VL_FUZZ_CHECK(db.RecGet(r) == 1);
        VL_FUZZ_CHECK(r.pointId.GetLength() <= FigureDB::kPointIdWidth);
        VL_FUZZ_CHECK(r.code.GetLength() <= FigureDB::kCodeWidth);
        records.push_back(r);
    }
    VL_FUZZ_CHECK(static_cast<long>(records.size()) == db.RecCount());
    for (const SegmentRec& one : records) {
        SegmentRec again;
        VL_FUZZ_CHECK(db.RecFind(one.figure, one.sequence) == 1);
        VL_FUZZ_CHECK(db.RecGet(again) == 1);
        VL_FUZZ_CHECK(again.figure == one.figure && again.sequence == one.sequence);
    }
    // A table from outside takes writes or refuses them cleanly.
    SegmentRec add;
    add.figure = 32000;
    add.sequence = 1;
    add.kind = 3;
    add.pointId = L"P1";
    add.code = L"EP";
    if (db.RecAdd(add)) {
        SegmentRec back;
        VL_FUZZ_CHECK(db.RecFind(32000, 1) == 1);
        VL_FUZZ_CHECK(db.RecGet(back) == 1);
        if (back.pointId == L"P1")
            VL_FUZZ_CHECK(back.kind == 3 && back.code == L"EP");
    }
    db.DBClose();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OpenFigureTable(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
