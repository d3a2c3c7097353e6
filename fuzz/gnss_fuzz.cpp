// GNSS receiver replies: every line of the input through the driver base's
// field routines and checksum test and the satellite list's GSV and GSA
// parsers. (The RTCM transformation messages have their own targets,
// rtcmframe and rtcmdecode.)
//
// Promises checked: a field past the count is missing; a field copied into a
// byte buffer fits it with its 0 and matches the wide field; a checksum
// verdict is 0 or 1; the satellite list never holds more than its bound, its
// used count no more than its satellites.
#include "FuzzSupport.h"

#include "G2Base.h"
#include "G2DataSatellite.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    G2DataSatelliteList satellites;
    std::size_t from = 0;
    while (from < input.size()) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(from, std::min<std::size_t>(end - from, 4000));
        from = end + 1;

        const int verdict = G2Base::VerifyChecksum(reinterpret_cast<const BYTE*>(line.data()),
                                                   static_cast<int>(line.size()));
        VL_FUZZ_CHECK(verdict == 0 || verdict == 1);
        CString text;
        for (unsigned char c : line)
            text += static_cast<wchar_t>(c == 0 ? ' ' : c);
        const int count = G2Base::CountFields(text);
        CString field;
        VL_FUZZ_CHECK(G2Base::GetField(text, count + 1, field) == 0);
        for (int n = 1; n <= std::min(count, 40); ++n) {
            char buffer[16];
            if (G2Base::GetFieldText(text, n, buffer, sizeof buffer)) {
                VL_FUZZ_CHECK(G2Base::GetField(text, n, field) == 1);
                VL_FUZZ_CHECK(field.GetLength() < static_cast<int>(sizeof buffer));
                VL_FUZZ_CHECK(std::char_traits<char>::length(buffer) <= static_cast<std::size_t>(field.GetLength()));
            }
            long long big = 0;
            double real = 0;
            G2Base::GetFieldInt64(text, n, big);
            G2Base::GetFieldDouble(text, n, real);
        }
        G2Base::NmeaCoordToDegrees(text, L"S");
        satellites.ParseGSV(text);
        satellites.ParseGSA(text, 1);
        satellites.CountUsed();
        VL_FUZZ_CHECK(satellites.GetCount() <= G2DataSatelliteList::kMaxSatellites);
        VL_FUZZ_CHECK(satellites.m_UsedCount <= satellites.GetCount());
        if (line.size() % 7 == 0)
            satellites.ExpireSystems();
    }

    return 0;
}
