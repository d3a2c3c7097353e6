// Oskavel receiver output: the first byte picks the driver (the NovAtel-
// compatible one or the own command set) and the command it waits for; the
// rest is cut into chunks whose length is the byte before each, and every
// chunk goes to the driver's parser as the port delivered it: reply lines,
// reply logs, NMEA sentences and binary logs split anywhere, mixed with
// junk.
//
// Promises checked: nothing is read outside the buffer or a message (the
// sanitizers see it); the parser's result is 0 or 1 and its verdict 0, 1
// or 2 (nothing answered); the splitter never holds more than its capacity.
#include "FuzzSupport.h"

#include "G2Oskavel.h"

#include <algorithm>
#include <string>

namespace {

template <class Driver>
void Run(const std::uint8_t* data, std::size_t size, const char* waited)
{
    Driver driver;
    // With no port open the send fails at once, leaving the command waited for.
    driver.SendLine(waited, 0);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(driver.PendingBytes() <= OskavelSplitter::kCapacity);
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kWaited[] = {"log versiona\r\n", "log bestposb ontime 1.0", "mode rover radio", "radiocfg",
                                          "reqsrctbl c 2101", "radiofreq clear", "staticcfg", ""};
    const char* waited = kWaited[(data[0] >> 1) % 8];
    if (data[0] & 1)
        Run<G2Oskavel2>(data, size, waited);
    else
        Run<G2Oskavel>(data, size, waited);
    OskavelSplitter splitter(true);
    OskavelSplitter::Sink sink;
    sink.Line = [](const BYTE* bytes, int n, int&) {
        VL_FUZZ_CHECK(bytes != nullptr && n >= 0 && n <= OskavelSplitter::kCapacity);
        return 0;
    };
    sink.Log = [](int, int, double, const BYTE* body, int n) {
        VL_FUZZ_CHECK(body != nullptr && n >= 0 && n <= OskavelSplitter::kCapacity);
    };
    int verdict = 2;
    splitter.Feed(data, int(size), sink, verdict);
    VL_FUZZ_CHECK(splitter.Pending() <= OskavelSplitter::kCapacity);
    return 0;
}
