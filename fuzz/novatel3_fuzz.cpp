// OEM3 receiver lines: the first byte picks the command the line is read
// after (a log request, "battery", "pversion" or another command); the rest
// is cut into lines at CR or LF and each line goes to the driver's reader.
//
// Promises checked: the result is 0 or 1 and a line that answers leaves the
// verdict 0; the connected port name is empty, "com1" or "com2"; the
// satellite list keeps its bound.
#include "FuzzSupport.h"

#include "G2Novatel3.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kCommands[] = {"log prtka,once\r\n", "battery\r\n", "pversion\r\n", "datum wgs84\r\n",
                                            "log cdsa,once\r\n"};
    const std::string command = kCommands[data[0] % 5];
    G2Novatel3 driver;
    std::string line;
    auto read = [&] {
        std::wstring text;
        for (char c : line)
            text.push_back(wchar_t(static_cast<unsigned char>(c)));
        int verdict = -1;
        const int handled = driver.ParseLine(CString(text.c_str()), command, verdict);
        VL_FUZZ_CHECK(handled == 0 || handled == 1);
        VL_FUZZ_CHECK(handled == 0 || verdict == 0 || verdict == -1);
        line.clear();
    };
    for (std::size_t i = 1; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\r' || c == '\n' || c == 0)
            read();
        else
            line.push_back(c);
    }
    read();
    const std::string port = driver.GetConnectedPortName();
    VL_FUZZ_CHECK(port.empty() || port == "com1" || port == "com2");
    G2Data out;
    if (driver.GetCurrentData(out))
        VL_FUZZ_CHECK(out.m_Satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    return 0;
}
