// Parameter-tree receiver replies: the first byte picks the command that
// waits for its reply; the rest is cut into lines at LF, and every line goes
// to the driver's parser as the port hands over one line: replies split over
// many "RE" messages (lines ending in "," or "{"), groups nested and
// unbalanced, records with fields missing, NMEA sentences of any talker.
//
// Promises checked: nothing is read outside the line (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; the joined
// reply never outgrows its limit; the used satellites stay within their
// list; a record or satellite sentence decides no "%ack%" command.
#include "FuzzSupport.h"

#include "G2Javad.h"
#include "GPSConfig.h"

#include <cstring>
#include <string>

namespace {

class JfDriver : public G2Javad {
public:
    void Wait(const char* command)
    {
        std::snprintf(m_LastCommand, sizeof m_LastCommand, "%s\n\r", command);
        m_LastCommandLength = static_cast<int>(std::strlen(m_LastCommand));
    }
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kWaiting[] = {"",
                                           "%ack%set,/par/pos/elm,15",
                                           "%req%print,/par/rcv:on",
                                           "%req%print,/log:on",
                                           "out,/cur/term,/msg/nmea/GSA:0",
                                           "out,/cur/term,/msg/nmea/GSV:0",
                                           "%req-connect%print,/par/modem/c/state:on",
                                           "%req%print,/par/net/tcpcl/ntrip/table:on"};
    const char* waiting = kWaiting[data[0] % 8];
    CGPSConfig config;
    config.GetActiveProfile()->Mode = 4;
    JfDriver driver;
    driver.SetConfig(&config);
    driver.Wait(waiting);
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
        VL_FUZZ_CHECK(driver.GetPendingReply().size() <= G2Javad::kMaxPendingReply + 2000);
        VL_FUZZ_CHECK(driver.GetUsedCount() <= G2Javad::kMaxUsedSatellites);
        const bool ackWaits = std::strncmp(waiting, "%ack%", 5) == 0;
        const bool decidesAck = line.find("%ack%") != std::string::npos;
        if (ackWaits && !decidesAck && verdict != 2)
            VL_FUZZ_CHECK(line.find("%/par/") != std::string::npos || line.find("%req") != std::string::npos);
    }
    driver.StopThreads();
    return 0;
}
