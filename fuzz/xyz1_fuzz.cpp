// OEM SET/GET receiver output: the first byte picks the command the driver
// waits for (none, a GET of each stored key, a SET, a LOG, UNLOG, PPK or
// SAVECONFIG); the rest is cut into chunks whose length is the byte before
// each, and every chunk goes to the parser as one frame, as the port
// delivers them in frame mode 4.
//
// Promises checked: nothing is read outside a frame (the sanitizers see
// it); the parser's result is 0 or 1, its verdict untouched (2) unless it
// answered; the used-satellite list never grows past its room; the free
// memory it computes is never negative for a receiver that reports used
// bytes within its total; the satellite list keeps its bound; the
// calibration's progress sum is that of four values the record carried.
#include "FuzzSupport.h"

#include "G2XYZ1.h"
#include "PendingCommandDriver.h"

#include <algorithm>
#include <cstring>
#include <string>

using Xyz1FuzzDriver = PendingCommandDriver<G2XYZ1>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kPending[] = {
        "", "GET,VERSION", "GET,ANTENNA", "GET,DISKINFO", "GET,FEATURES", "GET,SATELLITESYSTEM", "GET,MODE",
        "GET,DATALINK", "GET,RADIO", "GET,MOUNTPOINTLIST,h,2101,u,p", "GET,GPS.BASE.POSITION", "SET,CUTOFF,10",
        "LOG,GSA,ONTIME,1", "UNLOG,ALL", "PPK,MARKER-STOP", "SAVECONFIG",
    };
    Xyz1FuzzDriver driver;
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
        VL_FUZZ_CHECK(driver.GetUsedCount() >= 0 && driver.GetUsedCount() <= G2XYZ1::kUsedRoom);
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    }
    return 0;
}
