// xBase tables from outside: a project's point database copied from another
// device, or any ".dbf" the engine is asked to open. The input is written as
// a table; the engine opens it and reads every field of every record; then
// the point database opens it (upgrading an older layout when it reports
// one), walks it, finds each record by name and sorts it.
//
// Promises checked: a table either opens or is refused with e4open or e4data
// (never a crash); an opened table's records can all be read, and its numbers
// are finite; the point database reports an error kind from 1 to 6 when it
// refuses a file; once open, walking it visits RecCount records, each found
// again by its name, and the relation holds every record.
#include "FuzzSupport.h"

#include "CgPoint.h"
#include "CgPointDB.h"
#include "Vaultrec.h"

#include <cmath>
#include <string>

namespace {

constexpr wchar_t kTable[] = L"\\VL Projects\\F\\T.dbf";
constexpr wchar_t kPointDb[] = L"\\VL Projects\\F\\F.dbf";

void ReadTable(const std::string& bytes)
{
    vl::fuzz::WriteDeviceFile(kTable, bytes);
    Code4 cb;
    DATA4* d = d4open(&cb, "\\VL Projects\\F\\T.dbf");
    if (!d) {
        VL_FUZZ_CHECK(cb.errorCode == e4open || cb.errorCode == e4data);
        return;
    }
    const long count = d4recCount(d);
    VL_FUZZ_CHECK(count >= 0);
    VL_FUZZ_CHECK(static_cast<unsigned long long>(count) <= bytes.size());
    long seen = 0;
    for (int rc = d4top(d); rc == r4success; rc = d4skip(d, 1)) {
        ++seen;
        VL_FUZZ_CHECK(seen <= count);
        for (int j = 1; j <= d4numFields(d); ++j) {
            FIELD4* f = d4fieldJ(d, j);
            VL_FUZZ_CHECK(f != nullptr);
            VL_FUZZ_CHECK(std::string(f4str(f)).size() <= f4len(f));
            VL_FUZZ_CHECK(std::isfinite(f4double(f)));
            (void)f4int(f);
            (void)f4true(f);
        }
        (void)d4deleted(d);
    }
    VL_FUZZ_CHECK(seen == count);
    VL_FUZZ_CHECK(d4go(d, count + 1) == r4entry);
    d4close(d);
}

void OpenPointDatabase(const std::string& bytes)
{
    vl::fuzz::WriteDeviceFile(kPointDb, bytes);
    CCgPointDB db;
    int kind = -1;
    CString message;
    int open = db.DBOpen(kPointDb, &kind, &message);
    if (!open) {
        VL_FUZZ_CHECK(kind >= CCgPointDB::DB_OLD_VERSION && kind <= CCgPointDB::DB_CANNOT_OPEN);
        VL_FUZZ_CHECK(!message.IsEmpty());
        if (kind != CCgPointDB::DB_OLD_VERSION && kind != CCgPointDB::DB_OLD_LAYOUT)
            return;
        if (!db.DBUpgrade(kPointDb))
            return;
        open = db.DBOpen(kPointDb, &kind, &message);
        VL_FUZZ_CHECK(open == 1);
    }
    long seen = 0;
    CgPointRecord r;
    CgPoint p;
    for (int more = db.RecFirst(); more; more = db.RecNext()) {
        ++seen;
        VL_FUZZ_CHECK(seen <= db.RecCount());
        VL_FUZZ_CHECK(db.RecGet(r) == 1);
        VL_FUZZ_CHECK(db.RecGet(p) == 1);
        const long at = db.RecNo();
        VL_FUZZ_CHECK(db.RecFind(r.name) == 1);
        VL_FUZZ_CHECK(db.RecNo() <= at);   // the first record of that name
        VL_FUZZ_CHECK(db.RecGoto(at) == 1);
    }
    VL_FUZZ_CHECK(seen == db.RecCount());
    VL_FUZZ_CHECK(db.RelateCreate() == 1);
    VL_FUZZ_CHECK(db.RelateSort(-CCgPointDB::FLD_NORTH) == 1);
    VL_FUZZ_CHECK(db.RelateCount() == db.RecCount());
    for (long i = 1; i <= db.RelateCount(); ++i) {
        VL_FUZZ_CHECK(db.RelateGoto(i) == 1);
        (void)db.RelateFormatData(L"NORTH", db.RelateFieldData(CCgPointDB::FLD_NORTH));
    }
    // A write to a table that came from outside must work or fail cleanly.
    if (db.RecFirst())
        (void)db.RecUpdate(p, 1);
    db.DBClose();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadTable(bytes);
    OpenPointDatabase(bytes);
    return 0;
}
