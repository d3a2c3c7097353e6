// CHC receiver frames: the first byte picks the command the driver waits
// for ("SI", "SD", "RG" or none); the rest is cut into pieces whose length
// is the byte before each, and every piece goes to the parser twice: as it
// is (a frame the port cut wrongly) and as the payload of an "RG" frame
// with a good sum, so that GSOF pages, NovAtel binary logs and NMEA
// sentences are joined and read from the board output.
//
// Promises checked: nothing is read outside a frame or the joined bytes
// (the sanitizers see it); the parser's result is 0 or 1 and its verdict 0
// or 1; the used-satellite list keeps its 50 and the satellite list its
// bound.
#include "FuzzSupport.h"

#include "G2CHC.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kWaited[] = {"SI", "SD", "RG", "ST"};
    G2CHC driver;
    // The command waited for is the last frame sent; with no port open the
    // send fails at once but leaves its code behind.
    driver.SendFrame(kWaited[data[0] % 4], nullptr, 0, G2CHC::TARGET_RECEIVER, 0);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::string piece(reinterpret_cast<const char*>(data + at + 1), length);
        at += length + 1;
        for (const std::vector<BYTE>& frame :
             {std::vector<BYTE>(piece.begin(), piece.end()),
              G2CHC::BuildFrame("RG", 1, 8, reinterpret_cast<const BYTE*>(piece.data()), int(piece.size()))}) {
            int verdict = 0;
            const int handled =
                driver.ParseData(reinterpret_cast<const char*>(frame.data()), int(frame.size()), verdict);
            VL_FUZZ_CHECK(handled == 0 || handled == 1);
            VL_FUZZ_CHECK(verdict == 0 || verdict == 1);
        }
        VL_FUZZ_CHECK(driver.GetUsedList().size() <= std::size_t(G2CHC::kMaxUsed));
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    }
    return 0;
}
