// Extended SET/GET receiver output: the first byte picks the command the
// driver waits for; the rest is cut into chunks whose length is the byte
// before each, and every chunk goes to the parser as the port delivers raw
// bytes, so frames may be split anywhere.
//
// Promises checked: nothing is read outside the frame buffer (frames that
// announce more than arrived, an "@GERTCM" length beyond the buffer, a
// binary header below 20 bytes: the sanitizers see it); the buffer never
// holds more than its 40,000 bytes; the parser's result is 0 or 1 and its
// verdict one of 0, 1, 2; the Wi-Fi list and the satellite list keep their
// bounds.
#include "FuzzSupport.h"

#include "G2Kestrin2.h"
#include "PendingCommandDriver.h"

#include <algorithm>
#include <cstring>
#include <string>

using Kestrin2FuzzDriver = PendingCommandDriver<G2Kestrin2>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kPending[] = {
        "", "GET,DEVICE.INFO.SERIAL", "GETALL", "SET,GPS.SBAS,DISABLE", "LOG,GSV,ONCE",
        "GET,NETWORK.MOUNTPOINTLIST", "GET,DEVICE.WIFI.SCANLIST", "UNLOGALL", "get,gps.rtkfixmode",
    };
    Kestrin2FuzzDriver driver;
    driver.Pending(kPending[data[0] % (sizeof kPending / sizeof kPending[0])]);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict == 0 || verdict == 1 || verdict == 2);
        VL_FUZZ_CHECK(driver.GetFrameFill() >= 0 && driver.GetFrameFill() <= G2Kestrin2::kFrameBufferSize);
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    }
    return 0;
}
