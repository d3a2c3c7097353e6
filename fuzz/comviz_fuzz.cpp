// ComViz receiver output: the first byte picks the command the driver waits
// for; the rest is cut into chunks whose length is the byte before each,
// and every chunk goes to the driver's parser as the port delivered it:
// text lines, "$$" board frames and binary logs split anywhere, mixed with
// junk.
//
// Promises checked: nothing is read outside the buffer or a message (the
// sanitizers see it); the parser's result is 0 or 1 and its verdict 0, 1
// or 2 (nothing answered); the splitter never holds more than its capacity.
#include "FuzzSupport.h"

#include "G2ComViz.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kWaited[] = {"log versiona", "log loglista", "log comconfiga", "$$SI",
                                          "$$00118readpara*3D", "set cpufreq 416", "saveconfig", ""};
    G2ComViz driver;
    // With no port open the send fails at once.
    driver.SendLine(kWaited[data[0] % 8], 0);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
    }
    ComVizSplitter splitter;
    splitter.Feed(data, int(size), [](int kind, const BYTE* bytes, int n) {
        VL_FUZZ_CHECK(kind >= ComVizSplitter::LINE && kind <= ComVizSplitter::BINARY);
        VL_FUZZ_CHECK(bytes != nullptr && n >= 0 && n <= ComVizSplitter::kCapacity);
    });
    VL_FUZZ_CHECK(splitter.Pending() <= ComVizSplitter::kCapacity);
    return 0;
}
