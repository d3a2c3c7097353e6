// UBX receiver output: the first byte picks the message the driver waits
// for; the rest is cut into chunks whose length is the byte before each,
// and every chunk goes to the driver's stream parser as the port delivered
// it: UBX frames and NMEA sentences split anywhere, mixed with junk and
// false lengths.
//
// Promises checked: nothing is read outside the receive buffer or a
// message (the sanitizers see it); the parser's result is 0 or 1 and its
// verdict 0, 1 or 2 (nothing answered); the buffer never holds more than
// its 8,000 bytes and the stored GNSS blocks never more than the table.
#include "FuzzSupport.h"

#include "G2Ublox.h"
#include "LinkClock.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const int kWaited[][2] = {{0x06, 0x3E}, {0x06, 0x08}, {0x0A, 0x04}, {0x06, 0x01}};
    // The reply wait of the send passes at once on a fast clock (no port is
    // open, nothing answers); the message stays the pending command.
    static vl::links::ScaledClock clock(1000000);
    G2ublox driver;
    driver.SetClock(&clock);
    driver.SendUbx(kWaited[data[0] % 4][0], kWaited[data[0] % 4][1], nullptr, 0);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(driver.GetBufferFill() >= 0 && driver.GetBufferFill() <= G2ublox::kBufferSize);
        VL_FUZZ_CHECK(driver.GetGnssBlockCount() >= 0 && driver.GetGnssBlockCount() <= G2ublox::kMaxGnssBlocks);
    }
    return 0;
}
