// Bracket-command receiver output (Geozone and Orvent): the first byte picks
// the driver (bit 0x80: Geozone) and the command that waits for its reply;
// the rest goes through the port's bracket frame splitter (mode 256, LF
// the terminator, binary records delimited by their length field, the
// overrun at the frame capacity) and each frame to the driver's parser, as
// the reader thread hands them over: binary records of any name, length
// and CRC, text replies of any length, file listings, status replies.
//
// Promises checked: nothing is read outside the frame (the sanitizers see
// it); the parser's result is 0 or 1 and its verdict 0, 1 or 2; a frame the
// splitter delivers is never longer than its capacity; the Wi-Fi list never
// holds more than 64 names; the L-band satellite list never more than 12.
#include "FuzzSupport.h"
#include "PendingCommandDriver.h"

#include "FrameDelimiter.h"
#include "G2Geozone.h"
#include "G2Orvent.h"
#include "GPSConfig.h"

#include <mutex>
#include <string>

namespace {

template <class Driver> class BracketFuzzDriver : public PendingCommandDriver<Driver> {
public:
    int Parse(const std::uint8_t* frame, int length, int& verdict)
    {
        // The reader thread parses with the command lock held.
        std::lock_guard<std::mutex> lock(this->m_CommandLock);
        return this->ParseData(reinterpret_cast<const char*>(frame), length, verdict);
    }
    int WifiCount() const { return this->m_WiFiList.GetCount(); }
    int ServiceSatellites() const { return this->m_WorkingData.m_LBand.m_I6; }
};

template <class Driver> void Run(const std::uint8_t* data, std::size_t size, unsigned model)
{
    static const char* const kPending[] = {"[PING]", "[OUTPUT]PVT1B,ONCE", "[FSDIR]A:", "[WLAN]LIST",
                                           "[NTRIP]LIST,h,2101,u,p", "[RADIO]", "[LOGFILE]A:,START",
                                           "[OUTPUT]CXSATLIST1B,ONCE"};
    CGPSConfig config;
    config.GetActiveProfile()->Model = model;
    BracketFuzzDriver<Driver> driver;
    driver.SetConfig(&config);
    driver.Pending(kPending[data[0] % 8]);
    vl::links::FrameCutter cutter;
    vl::links::Terminators lf;
    lf.chars[0] = '\n';
    struct Sink {
        BracketFuzzDriver<Driver>& driver;
        bool Deliver(const std::uint8_t* bytes, int length)
        {
            VL_FUZZ_CHECK(length >= 0 && length <= vl::links::kFrameCapacity);
            int verdict = 2;
            const int handled = driver.Parse(bytes, length, verdict);
            VL_FUZZ_CHECK(handled == 0 || handled == 1);
            VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
            VL_FUZZ_CHECK(driver.WifiCount() <= 64);
            VL_FUZZ_CHECK(driver.ServiceSatellites() >= 0 && driver.ServiceSatellites() <= 12);
            return true;
        }
        bool AfterByte() { return false; }
    } sink{driver};
    cutter.Chunk(vl::links::kModeBracket, data + 1, int(size - 1), lf, sink);
    driver.StopThreads();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 0x80)
        Run<G2Geozone>(data, size, 0x81000001);
    else
        Run<G2Orvent>(data, size, (data[0] & 0x40) ? 0x20000002 : 0x20000001);
    return 0;
}
