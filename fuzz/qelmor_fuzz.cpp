// Qelmor receiver output: the first byte picks the command the driver waits
// for (none, a data-collector packet, one of the "$$" commands or a
// NovAtel-style line); the rest is cut into chunks whose length is the byte
// before each, and every chunk goes to the parser as the port delivers it.
//
// Promises checked: nothing is read outside the receive buffer, a frame, a
// GSOF page or the joined records, and no rescue cuts outside the buffer
// (the sanitizers see it); the parser's result is 0 or 1 and its verdict
// untouched (2), 0 or 1; the satellite list keeps its bound.
#include "FuzzSupport.h"

#include "G2Qelmor.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class QelmorFuzzDriver : public G2Qelmor {
public:
    void Pending(const std::string& bytes)
    {
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, bytes.data(), bytes.size());
        m_LastCommandLength = int(bytes.size());
    }
};

std::string QelmorFuzzFrame(const char* letters, const std::string& body)
{
    std::string f = std::string("$$") + letters + char(body.size() & 0xFF) + char(body.size() >> 8) + body;
    unsigned char x = 0;
    for (std::size_t i = 2; i < f.size(); ++i)
        x ^= static_cast<unsigned char>(f[i]);
    return f + char(x) + "\r\n";
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string pending[] = {
        std::string(),
        std::string("\x02\x00\x64\x07\x00\x00\x00\x03\x00\x01\x00\x6f\x03", 13),
        QelmorFuzzFrame("VC", ""),
        QelmorFuzzFrame("GB", ""),
        QelmorFuzzFrame("GB", std::string(1, '\0') + std::string(30, 'M')),
        QelmorFuzzFrame("GQ", std::string(1, '\x03')),
        QelmorFuzzFrame("GT", ""),
        QelmorFuzzFrame("FM", std::string("\x08\x00\x00", 3)),
        QelmorFuzzFrame("FC", ""),
        "log versiona once\r\n",
        "unlogall thisport\r\n",
        "freset\r\n",
    };
    QelmorFuzzDriver driver;
    driver.Pending(pending[data[0] % (sizeof pending / sizeof pending[0])]);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        int verdict = 2;
        const int handled = driver.ParseData(reinterpret_cast<const char*>(data + at + 1), int(length), verdict);
        at += length + 1;
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(verdict == 0 || verdict == 1 || verdict == 2);
        VL_FUZZ_CHECK(handled == 1 || verdict == 2);
        VL_FUZZ_CHECK(driver.GetWorkingData().m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
        VL_FUZZ_CHECK(driver.GetFileList().GetCount() <= 256 * 8);
    }
    return 0;
}
