// What the simulator's text families share: requests cut at line feeds, the
// instrument's angle forms, and the families by name.
#include "TextFamilies.h"

#include <charconv>
#include <cmath>

namespace tssim {

bool LineFamily::TakeRequest(std::string& buffer, std::string& request) const
{
    if (buffer.empty())
        return false;
    const char first = buffer[0];
    if (first == 0x11 || first == 0x12 || first == 0x13) {
        request.assign(1, first);
        buffer.erase(0, 1);
        return true;
    }
    const std::size_t end = buffer.find('\n');
    if (end == std::string::npos)
        return false;
    request = buffer.substr(0, end);
    buffer.erase(0, end + 1);
    if (!request.empty() && request.back() == '\r')
        request.pop_back();
    return true;
}

int LineFamily::RequestId(const std::string&) const
{
    return -1;
}

double Degrees(double radians)
{
    return radians * 57.295779513082323;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string Packed(double degrees, bool digits)
{
    const bool negative = degrees < 0;
    double a = std::fabs(degrees);
    long totalSeconds = std::lround(a * 3600.0);
    const long d = totalSeconds / 3600;
    const long m = (totalSeconds / 60) % 60;
    const long s = totalSeconds % 60;
    char text[40];
    if (digits)
        std::snprintf(text, sizeof text, "%s%ld%02ld%02ld", negative ? "-" : "", d, m, s);
    else
        std::snprintf(text, sizeof text, "%s%ld.%02ld%02ld", negative ? "-" : "", d, m, s);
    return text;
}

std::unique_ptr<Family> MakeTextFamily(const std::string& name)
{
    if (name == "two-letter")
        return std::make_unique<BrundelFamily>(false);
    if (name == "two-letter-motorised")
        return std::make_unique<BrundelFamily>(true);
    if (name == "stream")
        return std::make_unique<StreamFamily>();
    if (name == "slash")
        return std::make_unique<WistromFamily>();
    if (name == "code-number")
        return std::make_unique<WistromBasicFamily>();
    if (name == "ct")
        return std::make_unique<CtFamily>();
    if (name == "k")
        return std::make_unique<KFamily>();
    if (name == "path-text")
        return std::make_unique<KestrinTextFamily>();
    if (name == "rangefinder")
        return std::make_unique<RangefinderFamily>();
    if (name == "laser-device")
        return std::make_unique<LaserDeviceFamily>();
    return nullptr;
}

} // namespace tssim
