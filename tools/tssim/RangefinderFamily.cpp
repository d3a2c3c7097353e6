// Handheld rangefinders send a "$PLTIT,HV," sentence (horizontal distance,
// azimuth, inclination, slope distance, each with its unit, "*hh" checksum)
// when their trigger is pressed; the 2D laser device sends "31" distance
// words and "50" direction words and answers any request with "?".
#include "TextFamilies.h"

#include <cmath>

namespace tssim {

std::string RangefinderFamily::Sentence(const InstrumentState& state)
{
    const double v = Degrees(state.V);
    const double horizontal = state.SlopeDistance * std::sin(state.V);
    const std::string body = "PLTIT,HV," + Fixed(horizontal, 2) + ",M," + Fixed(Degrees(state.Hz), 1) + ",D," +
                             Fixed(90.0 - v, 1) + ",D," + Fixed(state.SlopeDistance, 2) + ",M";
    unsigned check = 0;
    for (const char c : body)
        check ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", check);
    return "$" + body + "*" + hex + "\r\n";
}

std::optional<std::string> RangefinderFamily::Answer(const std::string&, InstrumentState&) const
{
    return std::nullopt;
}

std::optional<std::string> RangefinderFamily::Unsolicited(InstrumentState& state) const
{
    return Sentence(state);
}

std::optional<std::string> LaserDeviceFamily::Answer(const std::string& request, InstrumentState&) const
{
    if (request == "cfm")
        return std::nullopt;
    return std::string("?\r");
}

std::optional<std::string> LaserDeviceFamily::Unsolicited(InstrumentState& state) const
{
    char word[32];
    std::snprintf(word, sizeof word, "31..00+%08ld\r", std::lround(state.SlopeDistance * 1000.0));
    return std::string(word);
}

} // namespace tssim
