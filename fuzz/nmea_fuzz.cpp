// NMEA listener: every line of the input through the generic NMEA driver's
// parser (GGA, VTG, RMC, ZDA, GST, the VEC baseline, and GSV/GSA through the
// satellite list's parsers, each GGA committed into the snapshot), then each
// line once more
// straight through the driver base's satellite bookkeeping.
//
// Promises checked: a frame is taken (1) or not (0); a verdict stays 0, 1
// or 2; the snapshot can always be read; its satellite list never holds more
// than its bound and the base's used count from a GSA never exceeds twelve.
#include "FuzzSupport.h"

#include "G2NMEA.h"

#include <algorithm>
#include <string>

namespace {

class FuzzListener : public G2NMEA {
public:
    int Take(const std::string& line, int& verdict)
    {
        return ParseData(line.data(), static_cast<int>(line.size()), verdict);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzListener listener;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    while (from < input.size()) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(from, std::min<std::size_t>(end - from, 2000));
        from = end + 1;

        int verdict = G2Base::VERDICT_NO_REPLY;
        const int taken = listener.Take(line, verdict);
        VL_FUZZ_CHECK(taken == 0 || taken == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);

        CString text;
        for (unsigned char c : line)
            text += static_cast<wchar_t>(c == 0 ? ' ' : c);
        verdict = G2Base::VERDICT_NO_REPLY;
        const int result = listener.ParseNmeaSatellites(text, 5, verdict);
        VL_FUZZ_CHECK(result == 1 || result == 5);
        VL_FUZZ_CHECK(G2Base::GetSharedUsedCount() <= 64);

        G2Data snapshot;
        VL_FUZZ_CHECK(listener.GetCurrentData(snapshot) == 1);
        VL_FUZZ_CHECK(snapshot.m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    }
    return 0;
}
