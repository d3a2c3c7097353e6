// "$$KQ1" receiver output: the first byte picks the model of the profile;
// the rest is cut into chunks whose length is the byte before each, and
// every chunk goes to the driver's stream parser as the port delivered it:
// packets, NMEA, Trimble-framed packets and NovAtel binary logs split
// anywhere, mixed with junk and false lengths.
//
// Promises checked: nothing is read outside the receive buffer or a packet
// (the sanitizers see it); the parser's result is 0 or 1 and its verdict 0,
// 1 or 2; the buffer never holds more than its 8,000 bytes.
#include "FuzzSupport.h"

#include "G2KQGEO.h"
#include "GPSConfig.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const unsigned kModels[] = {0x80180001, 0x80180002, 0x80180004};
    CGPSConfig config;
    config.GetActiveProfile()->Model = kModels[data[0] % 3];
    config.GetActiveProfile()->Mode = 4;
    G2KQGEO driver;
    driver.SetConfig(&config);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(driver.GetBufferFill() >= 0 && driver.GetBufferFill() <= G2KQGEO::kBufferSize);
    }
    driver.StopThreads();
    return 0;
}
