// Two more protocol families of the simulator, each written from its reply
// grammar:
//   GSI Online: "GET/M/WI21", "SET/160/0", "CONF/90" ... ended by CR LF,
//     answered by one GSI-16 word, "?", "dddd/dddd" or an "@W"/"@E" error;
//   code replies: a letter and digits with a three-digit block check, ended
//     by ETX, answered by "006", the refusal "021" or a fixed-column record.
#include "TsSim.h"

#include <cmath>
#include <cstdio>

namespace tssim {
namespace {

constexpr double kRadToDeg = 57.295779513082195;

// Takes one request ended by any of `ends` off the buffer.
bool TakeUntil(std::string& buffer, std::string& request, const char* ends, const char* skip)
{
    const auto start = buffer.find_first_not_of(skip);
    buffer.erase(0, start == std::string::npos ? buffer.size() : start);
    const auto end = buffer.find_first_of(ends);
    if (end == std::string::npos) {
        if (buffer.size() > 4096)
            buffer.clear();
        return false;
    }
    request = buffer.substr(0, end);
    buffer.erase(0, end + 1);
    return true;
}

// Degrees as DDDMMSSs digits (tenths of seconds).
std::string Sexagesimal(double degrees, int width)
{
    degrees = std::fmod(std::fabs(degrees), 360.0);
    long tenths = std::lround(degrees * 36000.0);
    const long d = tenths / 36000;
    tenths %= 36000;
    const long m = tenths / 600;
    const long s = tenths % 600;
    char text[64];
    std::snprintf(text, sizeof text, "%0*ld%02ld%03ld", width - 5, d, m, s);
    return text;
}

std::string GsiWord(int index, char unit, char sign, const std::string& digits16)
{
    char head[64];
    std::snprintf(head, sizeof head, "*%02d..0%c%c", index, unit, sign);
    return std::string(head) + digits16 + " \r\n";
}

std::string Padded(long long value, int width)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

// The index of a "GET/x/WInn" request, or the number of "SET/n/..".
int GsiId(const std::string& request)
{
    int index = -1;
    if (std::sscanf(request.c_str(), "GET/%*c/WI%d", &index) == 1)
        return index;
    if (std::sscanf(request.c_str(), "SET/%d", &index) == 1 || std::sscanf(request.c_str(), "CONF/%d", &index) == 1)
        return index;
    return -1;
}

unsigned BlockCheck(const std::string& text)
{
    unsigned check = 0;
    for (const char c : text)
        check ^= static_cast<unsigned char>(c);
    return check;
}

} // namespace

bool GsiOnlineFamily::TakeRequest(std::string& buffer, std::string& request) const
{
    return TakeUntil(buffer, request, "\r\n", "\r\n");
}

int GsiOnlineFamily::RequestId(const std::string& request) const
{
    return GsiId(request);
}

std::string GsiOnlineFamily::WrongIdAnswer(const std::string& request) const
{
    return GsiWord(GsiId(request) == 21 ? 22 : 21, '4', '+', std::string(16, '0'));
}

std::string GsiOnlineFamily::BusyAnswer(const std::string&) const
{
    return "@W100\r\n";
}

std::optional<std::string> GsiOnlineFamily::Answer(const std::string& request, InstrumentState& s) const
{
    if (request == "a" || request == "c" || request == "PASSWORD" || request == "GSI/EXTEND")
        return std::string("?\r\n");
    if (request.rfind("GET/", 0) == 0) {
        switch (GsiId(request)) {
        case 12: return GsiWord(12, '0', '+', Padded(s.Serial, 16));
        case 13: return GsiWord(13, '0', '+', "00000000TS16u100");
        case 21: return GsiWord(21, '4', '+', Padded(0, 8) + Sexagesimal(s.Hz * kRadToDeg, 8));
        case 22: return GsiWord(22, '4', '+', Padded(0, 8) + Sexagesimal(s.V * kRadToDeg, 8));
        case 31:
            if (!s.TargetPresent)
                return std::string("@E139\r\n");
            return GsiWord(31, '0', '+', Padded(std::llround(s.SlopeDistance * 1000.0), 16));
        case 61: return GsiWord(61, '4', s.LengthTilt < 0 ? '-' : '+', Padded(0, 8) +
                                                                         Sexagesimal(s.LengthTilt * kRadToDeg, 8));
        case 62: return GsiWord(62, '4', s.CrossTilt < 0 ? '-' : '+', Padded(0, 8) +
                                                                        Sexagesimal(s.CrossTilt * kRadToDeg, 8));
        default: return std::string("@W127\r\n");
        }
    }
    if (request.rfind("CONF/", 0) == 0) {
        const int number = GsiId(request);
        const int value = number == 90 ? s.BatteryPercent / 11 : number == 182 ? 125 : 0;
        return Padded(number, 4) + "/" + Padded(value, 4) + "\r\n";
    }
    if (request.rfind("SET/", 0) == 0 || request.rfind("PUT/", 0) == 0 || request.rfind("POSIT/", 0) == 0)
        return std::string("?\r\n");
    return std::string("@W127\r\n");
}

bool CodeFamily::TakeRequest(std::string& buffer, std::string& request) const
{
    return TakeUntil(buffer, request, "\x03", "\r\n\x03");
}

int CodeFamily::RequestId(const std::string& request) const
{
    // A number made from the code without its block check.
    if (request.size() < 4)
        return -1;
    const std::string code = request.substr(0, request.size() - 3);
    int id = 0;
    for (const char c : code)
        id = (id * 31 + static_cast<unsigned char>(c)) % 100000;
    return id;
}

std::string CodeFamily::WrongIdAnswer(const std::string&) const
{
    return "TMS0\x03";
}

std::string CodeFamily::BusyAnswer(const std::string&) const
{
    return "021\x03";
}

std::optional<std::string> CodeFamily::Answer(const std::string& request, InstrumentState& s) const
{
    // The last three digits are the exclusive-or of the characters before
    // them; a request whose check does not match is refused.
    if (request.size() < 4)
        return std::string("021\x03");
    const std::string code = request.substr(0, request.size() - 3);
    unsigned check = 0;
    if (std::sscanf(request.c_str() + code.size(), "%3u", &check) != 1 || check != BlockCheck(code))
        return std::string("021\x03");
    if (code == "C") {   // "C067": measure: distance in millimetres, metres
        if (!s.TargetPresent)
            return std::string("021\x03");
        return "?" + Padded(std::llround(s.SlopeDistance * 1000.0), 9) + "m\x03";
    }
    if (code == "<") {   // "<060": angles: V, Hz sign, Hz in whole seconds
        const double hz = std::fmod(s.Hz * kRadToDeg, 360.0);
        auto whole = [](double degrees) {
            long seconds = std::lround(std::fabs(degrees) * 3600.0);
            char text[64];
            std::snprintf(text, sizeof text, "%03ld%02ld%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
            return std::string(text);
        };
        return "<" + whole(s.V * kRadToDeg) + "+" + whole(hz) + "\x03";
    }
    return std::string("006\x03");
}

} // namespace tssim
