// "#sic" receiver lines: the first byte picks the model (and so the
// dialect's capabilities), the dialect and the pending command; the rest is
// cut into lines at LF, each handed to the reply parser as the port hands
// over one line: echoes with and without their result, fields missing,
// empty or out of range, lines near and past the 2,000-byte frame.
//
// Promises checked: nothing is read outside the line (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; the radio
// lists never exceed the channels a band answer carries.
#include "FuzzSupport.h"

#include "G2Ardeno.h"
#include "GPSConfig.h"

#include <cstring>
#include <string>

namespace {

class ArdenoFuzzDriver : public G2Ardeno {
public:
    void Prepare(int dialect, int smc, const char* pending)
    {
        m_Dialect = dialect;
        m_SmcActive = smc;
        std::lock_guard<std::mutex> lock(m_CommandLock);
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::strncpy(m_LastCommand, pending, sizeof m_LastCommand - 1);
        m_LastCommandLength = int(std::strlen(m_LastCommand));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const unsigned kModels[] = {0x00030004, 0x00030008, 0x00030100, 0x00030080, 0x80030800, 0x00030200,
                                       0x80401000, 0x80040080};
    static const char* const kPending[] = {"",
                                           "#sic,,get,device.info\r\n",
                                           "#sic,,get,antenna.info\r\n",
                                           "#sic,,get,uhf.band_frequency,1\r\n",
                                           "#sic,,get,radio.frequency\r\n",
                                           "#sic,,get,network.sourcetable\r\n",
                                           "#sic,,get,transportation.ntrip.sourcetable_encode\r\n",
                                           "#sic,,get,device.record.status\r\n",
                                           "#sic,,get,disk.info.freememory\r\n",
                                           "#sic,,get,gnss.satellite.track.gps\r\n",
                                           "#sic,,get,uhf.protocol\r\n",
                                           "#sic,,log,gpxxx\r\n",
                                           "#sic,,set,device.cur_datalink,network\r\n",
                                           "#sic,,get,network.cellular_net.sim_status\r\n",
                                           "#sic,,get,device.power_free\r\n",
                                           "#sic,,get,uhf.available_protocol\r\n"};
    const unsigned pick = data[0];
    CGPSConfig config;
    config.GetActiveProfile()->Model = kModels[pick % 8];
    config.GetActiveProfile()->Mode = 4;
    config.SelectReceiverModel();
    ArdenoFuzzDriver driver;
    driver.SetConfig(&config);
    driver.Prepare(int((pick >> 3) % 6), int((pick >> 6) & 1), kPending[(pick >> 3) % 16]);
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
        VL_FUZZ_CHECK(driver.GetRadioConfig().m_Channels.GetCount() <= 20);
        VL_FUZZ_CHECK(driver.GetRadioConfig().m_SecondChannels.GetCount() <= 10);
    }
    driver.StopThreads();
    return 0;
}
