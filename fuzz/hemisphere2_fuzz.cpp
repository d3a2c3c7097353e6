// Newer Hemisphere receiver output: the first byte picks the command that
// waits for its reply and whether the rest is one "$BIN" frame (its header
// and length as given, any data) or lines cut at LF, each handed to the
// parser as the port hands over one frame: "$>" replies with and without
// the relay prefix, beam tables, subscriptions, storage and radio replies,
// source-table lines, NMEA of any length.
//
// Promises checked: nothing is read outside the frame (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; the beam
// table never holds more than its 12 entries.
#include "FuzzSupport.h"
#include "PendingCommandDriver.h"

#include "G2Hemisphere2.h"
#include "GPSConfig.h"

#include <mutex>
#include <string>

namespace {

class Hemisphere2FuzzDriver : public PendingCommandDriver<G2Hemisphere2> {
public:
    int Parse(const std::string& frame, int& verdict)
    {
        // The reader thread parses with the command lock held.
        std::lock_guard<std::mutex> lock(m_CommandLock);
        return ParseData(frame.data(), int(frame.size()), verdict);
    }
    void Listing(int on) { m_FileListing = on; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kPending[] = {"$JOFF", "$JRTK,17", "$JLBEAM", "$JOMS",
                                           "$JRELAY,PORTC,$JSD,FILE,NAME", "$JRELAY,PORTC,$GSMCFG,NTRIP,caster,2101,M",
                                           "$JRELAY,PORTC,$JRADIO,MODES", "$JSHOW,THISPORT"};
    CGPSConfig config;
    config.GetActiveProfile()->Model = (data[0] & 0x40) ? 0x80400040 : 0x40004;
    Hemisphere2FuzzDriver driver;
    driver.SetConfig(&config);
    driver.Pending(kPending[data[0] % 8]);
    driver.Listing((data[0] & 0x20) ? 1 : 0);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    auto check = [&](const std::string& frame) {
        int verdict = 2;
        const int handled = driver.Parse(frame, verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(driver.GetBeamCount() >= 0 && driver.GetBeamCount() <= G2Hemisphere2::kMaxBeams);
    };
    if (data[0] & 0x80) {
        check("$BIN" + input);
    } else {
        std::size_t at = 0;
        while (at <= input.size()) {
            std::size_t end = input.find('\n', at);
            if (end == std::string::npos)
                end = input.size();
            check(input.substr(at, end - at));
            at = end + 1;
        }
    }
    driver.StopThreads();
    return 0;
}
