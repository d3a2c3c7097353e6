// Dollar-sentence receiver output: the first byte picks the profile's mode
// (rover or reference station) and the command that waits for its reply;
// the rest is cut into lines at LF, and every line goes to the driver's
// parser as the port hands over one frame: NMEA with missing and extra
// fields, replies to other commands, state halves without their values,
// radio lists and source tables of any length.
//
// Promises checked: nothing is read outside the line (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; the source
// table and the radio channels never hold more entries than the line had
// fields.
#include "FuzzSupport.h"

#include "G2XYZ2.h"
#include "GPSConfig.h"

#include <cstring>
#include <string>

namespace {

class Xyz2FuzzDriver : public G2XYZ2 {
public:
    void Await(const char* command)
    {
        std::lock_guard<std::mutex> lock(m_CommandLock);
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::strncpy(m_LastCommand, command, sizeof m_LastCommand - 1);
        m_LastCommandLength = int(std::strlen(m_LastCommand));
    }
    int Parse(const std::string& line, int& verdict)
    {
        // The reader thread parses with the command lock held.
        std::lock_guard<std::mutex> lock(m_CommandLock);
        return ParseData(line.c_str(), int(line.size()), verdict);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kPending[] = {"$YQPZ,1", "$3G,1,caster,2101,0,+,+,+,1,1", "$uhf_get_freq_list",
                                           "$uhf_get_avail_pro,hc_uhf_avail_protocol", "$rtk_rover,0,0,10,99,0,2",
                                           "$set_INS_calibrate,start", "$get_features", ""};
    CGPSConfig config;
    config.GetActiveProfile()->Model = 0x81140008;
    config.GetActiveProfile()->Mode = (data[0] & 0x80) ? 16 : 4;
    config.GetActiveProfile()->Tilt.Enable = (data[0] & 0x40) ? 1 : 0;
    Xyz2FuzzDriver driver;
    driver.SetConfig(&config);
    driver.Await(kPending[data[0] % 8]);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t at = 0;
    while (at <= input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(at, end - at);
        at = end + 1;
        int verdict = 2;
        const int handled = driver.Parse(line, verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        const int fields = int(line.size()) + 1;
        VL_FUZZ_CHECK(driver.GetSourceTable()->GetCount() <= fields);
        VL_FUZZ_CHECK(driver.GetRadioConfig().m_Channels.GetCount() <= fields);
    }
    driver.StopThreads();
    return 0;
}
