// Newer Leica receiver byte streams: the first byte picks the model of the
// profile and the chunk size; the rest reaches the driver's framer in
// chunks as the port hands them over (frame mode 1, raw bytes): sentences
// split and joined, "$" floods, counts larger than the fields present,
// payload lengths past the sentence, fields missing or empty.
//
// Promises checked: nothing is read outside the buffers (the sanitizers see
// it); the result is 0 or 1 and the verdict 0, 1 or 2; the receive buffer
// never holds more than its 8,000 bytes; the device lists stay within their
// bound.
#include "FuzzSupport.h"

#include "G2Leica2.h"
#include "GPSConfig.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const unsigned kModels[] = {G2Leica2::LEICA_0x40, G2Leica2::LEICA_0x800, G2Leica2::LEICA_TILT,
                                       G2Leica2::KESTRIN_0x2, G2Leica2::KESTRIN_0x20};
    CGPSConfig config;
    config.GetActiveProfile()->Model = kModels[data[0] % 5];
    config.GetActiveProfile()->Mode = (data[0] & 0x80) ? 16 : 4;
    G2Leica2 driver;
    driver.SetConfig(&config);
    const std::size_t chunk = 1 + (data[0] >> 3) * 97;
    for (std::size_t at = 1; at < size; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at), int(n), verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(driver.GetBufferedLength() >= 0 && driver.GetBufferedLength() <= G2Leica2::kReceiveBufferSize);
        VL_FUZZ_CHECK(driver.GetRadioConfig().m_Devices.GetCount() <= G2Leica2::kMaxDevices);
        VL_FUZZ_CHECK(driver.GetMobileConfig().m_Devices.GetCount() <= G2Leica2::kMaxDevices);
    }
    return 0;
}
