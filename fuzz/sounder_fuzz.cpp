// Echo-sounder lines: each line of the input is parsed as an NMEA sounder
// sentence and as a SonarMite line.
//
// Promises checked: a parsed depth is finite; a SonarMite status is 0, 1 or
// 2 and its text has the "QA=" form.
#include "FuzzSupport.h"

#include "DepthSounder.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    while (from <= input.size()) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(from, std::min<std::size_t>(end - from, 2000));
        double depth = 0;
        if (DepthSounder::ParseNmea(line, &depth))
            VL_FUZZ_CHECK(std::isfinite(depth));
        CString text;
        int status = -1;
        if (DepthSounder::ParseSonarMite(line, &depth, &text, &status)) {
            VL_FUZZ_CHECK(std::isfinite(depth));
            VL_FUZZ_CHECK(status >= 0 && status <= 2);
            VL_FUZZ_CHECK(text.Left(3) == CString(L"QA="));
        }
        from = end + 1;
    }
    return 0;
}
