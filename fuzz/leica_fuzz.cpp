// Older Leica receiver replies: the first byte picks the model of the
// profile and whether the file listing is starting; the rest is cut into
// lines at LF, and every line goes to the driver's reply parser as the port
// hands over one sentence: counts larger than the fields present, fields
// missing or empty, numbers out of range, braces and quotes unbalanced.
//
// Promises checked: nothing is read outside the line (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; no file
// listing grows past what the lines carried.
#include "FuzzSupport.h"

#include "G2Leica.h"
#include "GPSConfig.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const unsigned kModels[] = {0x100001, 0x100002, 0x100004, 0x100008, 0x100010, 0x100020};
    CGPSConfig config;
    config.GetActiveProfile()->Model = kModels[data[0] % 6];
    config.GetActiveProfile()->Mode = 4;
    G2Leica driver;
    driver.SetConfig(&config);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t at = 0;
    while (at <= input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(at, end - at);
        at = end + 1;
        int verdict = 2;
        const int handled = driver.ParseData(line.c_str(), int(line.size()), verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        // A DIR block adds at most one file per 11 fields of its line.
        VL_FUZZ_CHECK(driver.GetFileList().GetCount() <= int(input.size() / 11) + 1);
    }
    driver.StopThreads();
    return 0;
}
