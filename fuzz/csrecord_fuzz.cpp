// The user-system record reader: the input is read as records of a
// user-system file, in the current and the older layout, until a record
// does not read.
//
// Promises checked: a record reads only when all its bytes are there (824 +
// 412 or 400 + 232); a record that reads holds three whole definitions with
// the 16 bytes at system offset 568 cleared, its key is the key field's
// text, and every text field (key names, group, unit, descriptions,
// sources) ends inside its field.
#include "FuzzSupport.h"

#include "GeoCoordSys.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int older : {0, 1}) {
        FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        if (!file)
            return 0;
        const std::size_t record = CGeoCoordSys::SYSTEM_SIZE +
                                   (older ? CGeoCoordSys::DATUM_STORED_OLD : CGeoCoordSys::DATUM_STORED) +
                                   CGeoCoordSys::ELLIPSOID_SIZE;
        std::size_t read = 0;
        for (;;) {
            CGeoCoordSys system;
            if (system.ReadRecord(file, older) != 1)
                break;
            ++read;
            VL_FUZZ_CHECK(read * record <= size);
            const unsigned char* sys = system.GetSystemRecord();
            VL_FUZZ_CHECK(sys && system.GetDatumRecord() && system.GetEllipsoidRecord());
            for (int i = 0; i < 16; ++i)
                VL_FUZZ_CHECK(sys[CGeoCoordSys::SYS_CLEARED + i] == 0);
            VL_FUZZ_CHECK(system.GetKeyName().GetLength() < CGeoCoordSys::KEY_FIELD);
            for (int offset : {0, 48, 96, 144})
                VL_FUZZ_CHECK(sys[offset + 47] == 0);
            VL_FUZZ_CHECK(sys[CGeoCoordSys::SYS_GROUP + 23] == 0 && sys[CGeoCoordSys::SYS_UNIT + 15] == 0 &&
                          sys[CGeoCoordSys::SYS_DESCRIPTION + 63] == 0 && sys[CGeoCoordSys::SYS_SOURCE + 63] == 0);
            VL_FUZZ_CHECK(system.GetDatumRecord()[47] == 0 && system.GetDatumRecord()[95] == 0 &&
                          system.GetEllipsoidRecord()[47] == 0);
        }
        VL_FUZZ_CHECK(read == size / record);
        std::fclose(file);
    }
    return 0;
}
