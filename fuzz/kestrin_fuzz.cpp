// SET/GET/LOG receiver output: the first byte picks the command the driver
// waits for (none, a GET, GETALL, a SET, a one-shot log, the source table
// or the network reset); the rest is cut into chunks whose length is the
// byte before each, and every chunk goes to the parser as one frame, as
// the port delivers them in frame mode 1024.
//
// Promises checked: nothing is read outside a frame (a binary log whose
// header claims more than arrived, a body shorter than its layout, a
// station id without its terminator: the sanitizers see it); the parser's
// result is 0 or 1, its verdict untouched (2) unless it answered; the
// free memory it computes is never negative; the satellite list keeps its
// bound.
#include "FuzzSupport.h"

#include "G2Kestrin.h"
#include "PendingCommandDriver.h"

#include <algorithm>
#include <cstring>
#include <string>

using KestrinFuzzDriver = PendingCommandDriver<G2Kestrin>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kPending[] = {
        "", "GET,DEVICE.INFO.SERIAL", "GETALL", "SET,GPS.SBAS,DISABLE", "LOG,GSV,ONCE",
        "GET,NETWORK.MOUNTPOINTLIST", "SET,NETWORK.RESET", "SET,DEVICE.RECORD.STARTRECORD", "UNLOGALL",
        "LOG,REFSTATIONB,ONCE",
    };
    KestrinFuzzDriver driver;
    driver.Pending(kPending[data[0] % (sizeof kPending / sizeof kPending[0])]);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict == 0 || verdict == 1 || verdict == 2);
        VL_FUZZ_CHECK(handled == 1 || verdict == 2);
        long long free = 0;
        if (driver.GetFileList().GetFreeSpace(free) == 1)
            VL_FUZZ_CHECK(free >= 0);
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    }
    return 0;
}
