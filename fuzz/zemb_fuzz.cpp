// ZEMB receiver output: the first byte picks the board the main board
// reported (none, GSOF, NovAtel-style) and the control packet the driver
// waits for; the rest is cut into chunks whose length is the byte before
// each, and every chunk goes to the parser as the port delivers it.
//
// Promises checked: nothing is read outside the receive buffer, a frame,
// a GSOF page or the joined records (the sanitizers see it); the parser's
// result is 0 or 1 and its verdict 0 or 1; the satellite list keeps its
// bound and the source-table text its cap.
#include "FuzzSupport.h"

#include "G2ZEMB.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The driver with a control packet pending, as the sender leaves it while
// it waits for the reply.
class ZembFuzzDriver : public G2ZEMB {
public:
    void Pending(int id)
    {
        const std::vector<BYTE> p = BuildControlPacket(id, nullptr, 0);
        std::memcpy(m_LastCommand, p.data(), p.size());
        m_LastCommandLength = int(p.size());
    }
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const int kWaited[] = {1, 5, 11, 50, 66, 68, 114, 118};
    ZembFuzzDriver driver;
    const int board = data[0] % 3;
    if (board != 0) {
        driver.Pending(6);
        const BYTE code = board == 1 ? 11 : 1;
        const std::vector<BYTE> reply = G2ZEMB::BuildControlPacket(6, &code, 1);
        int verdict = 0;
        driver.ParseData(reinterpret_cast<const char*>(reply.data()), int(reply.size()), verdict);
    }
    driver.Pending(kWaited[(data[0] >> 2) % 8]);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 0;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict == 0 || verdict == 1);
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
        VL_FUZZ_CHECK(driver.GetSourceTableText().size() <= G2ZEMB::kSourceTableTextCap);
    }
    return 0;
}
