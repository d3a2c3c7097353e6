// NovAtel-style ASCII lines: every line of the input through the ASCII
// reader, the last command taken in turn from a small set (none, a one-shot
// log request, a pass-through "send" and a plain command), so that replies,
// logs, NMEA and the pass-through source table are all reached.
//
// Promises checked: handled is 0 or 1 and the verdict 0, 1 or 2; the relayed
// text the reader keeps stays within its cap; the GSA list within its 24;
// the satellite list within its bound; the DOPs are never NaN.
#include "FuzzSupport.h"

#include "NovatelFuzzHost.h"

#include <algorithm>
#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kCommands[] = {"", "log versiona once\r\n", "send com2 \"AT\"\r\n", "fix none\r\n",
                                            "log gpgga once\r\n"};
    NovatelFuzzHost host;
    NovatelAsciiReader reader(host);
    // A correction port, so that the port statistics are read too.
    reader.CorrectionPortName = "com2";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    for (int index = 0; from < input.size(); ++index) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(from, std::min<std::size_t>(end - from + 1, 4000));
        from = end + 1;
        int verdict = 2;
        const int handled = reader.Parse(line.data(), static_cast<int>(line.size()),
                                         kCommands[index % std::size(kCommands)], verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(reader.PendingSourceLine.GetLength() <= NovatelAsciiReader::kPendingLimit);
        VL_FUZZ_CHECK(reader.PassReplyText.GetLength() <= NovatelAsciiReader::kPendingLimit);
        VL_FUZZ_CHECK(reader.GsaCount >= 0 && reader.GsaCount <= NovatelAsciiReader::kGsaCapacity);
        VL_FUZZ_CHECK(host.data.m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
        VL_FUZZ_CHECK(!std::isnan(host.data.m_Satellites.m_Vdop));
    }
    return 0;
}
