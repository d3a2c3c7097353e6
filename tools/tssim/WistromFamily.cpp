// The slash dialogue ("Ea", "Ee", "Ef", "A", "Dq", "De", "/Dm n", "/Dp n",
// other "/" commands acknowledged with ACK, NAK refusing) with "Ef" tracking
// records sent by the instrument; and the five-digit code dialogue of the
// basic models, answered by tagged text records.
#include "TextFamilies.h"

#include <cmath>

namespace tssim {
namespace {
bool Begins(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string TenthsOfSeconds(double degrees)
{
    return std::to_string(std::lround(degrees * 36000.0));
}
} // namespace

std::optional<std::string> WistromFamily::Answer(const std::string& request, InstrumentState& state) const
{
    if (auto settings = AnswerSlashSettings(request, state))
        return settings;
    const std::string v = Packed(Degrees(state.V)), hz = Packed(Degrees(state.Hz));
    if (request == "Ea")
        return "Ea,0,0,0,0," + (state.TargetPresent ? Fixed(state.SlopeDistance, 4) : std::string("E")) + "," + v +
               "," + hz + "\r";
    if (request == "Ef")
        return Unsolicited(state);
    if (request == "Ee")
        return "Ee,0,0,0,0," + v + "," + hz + "," + Packed(Degrees(state.LengthTilt)) + "," +
               Packed(-Degrees(state.CrossTilt)) + "\r";
    if (request == "A")
        return "A," + std::to_string(state.Serial) + "\r";
    if (request == "Dq")
        return std::string("Dq,1,0,0\r");
    if (request == "De")
        return std::string("De,0,0,20,1013,0\r");
    if (Begins(request, "/Dm ")) {
        const int item = std::atoi(request.c_str() + 4);
        const int value = item == 1 ? state.LaserPlummet : item == 4 ? (state.LaserPointer ? 0 : 1) : 0;
        return "Dm," + std::to_string(item) + ",0,0," + std::to_string(value) + "\r";
    }
    if (Begins(request, "/Dp ")) {
        const int item = std::atoi(request.c_str() + 4);
        const int value = item == 4 ? state.Compensator : item == 8 ? state.BatteryPercent : 0;
        return "Dp," + std::to_string(item) + "," + std::to_string(value) + "\r";
    }
    if (request == "/Dn 4,0")
        state.LaserPointer = 1;
    else if (request == "/Dn 4,1")
        state.LaserPointer = 0;
    if (Begins(request, "/") || request == "\x12")
        return std::string("\x06");
    return std::string("\x15");
}

std::optional<std::string> WistromFamily::Unsolicited(InstrumentState& state) const
{
    return "Ef," + std::to_string(std::lround(state.SlopeDistance * 10000.0)) + "," +
           TenthsOfSeconds(Degrees(state.V)) + "," + TenthsOfSeconds(Degrees(state.Hz)) + ",0\r";
}

std::optional<std::string> WistromBasicFamily::Answer(const std::string& request, InstrumentState& state) const
{
    auto dotted = [](double degrees) {
        const long seconds = std::lround(degrees * 3600.0);
        char text[40];
        std::snprintf(text, sizeof text, "%ld.%02ld.%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
        return std::string(text);
    };
    const std::string angles = "HHD" + dotted(Degrees(state.Hz)) + "VVD" + dotted(Degrees(state.V));
    if (request == "e")
        return angles + "\r";
    if (request == "a" || request == "02020") {
        if (!state.TargetPresent)
            return std::string("Er:Unsuitable Condition\r");
        return angles + "SLM" + Fixed(state.SlopeDistance, 3) + "\r";
    }
    if (request == "00101")
        return std::string("33571.\r");
    if (request == "77777")
        return std::string("j\r");
    if (request == "03900")
        return std::to_string(state.Serial) + "\r";
    if (request == "02240")
        return "Battery:" + std::to_string(state.BatteryPercent) + "%\r";
    if (request == "f")
        return std::string("TEC20PRB1013PPM0\r");
    return std::string("i\r");
}

} // namespace tssim
