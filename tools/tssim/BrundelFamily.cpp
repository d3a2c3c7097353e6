// The two-letter protocol: "Ea", "Ee", "A", "B", "C", "Ej" and DC1 answered
// by comma-separated records that repeat the request letters, "*" and "/"
// commands by ACK (NAK refuses), and on the motorised models "*ST" tracking
// records and the remote key's "*RCA" sent by the instrument. The stream
// instruments send "<mm> <V> <Hz>" when their key is pressed.
#include "TextFamilies.h"

#include <cmath>

namespace tssim {
namespace {
constexpr char kAck[] = "\x06";
constexpr char kNak[] = "\x15";

bool Begins(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

std::optional<std::string> BrundelFamily::Answer(const std::string& request, InstrumentState& state) const
{
    const std::string v = Packed(Degrees(state.V)), hz = Packed(Degrees(state.Hz));
    if (request == "Ea") {
        const std::string distance = state.TargetPresent ? Fixed(state.SlopeDistance, 4) : std::string("E");
        return "Ea,00,0,0,0," + distance + "," + v + "," + hz + "\r";
    }
    if (request == "Ee")
        return "Ee,0,0,0,0," + v + "," + hz + "," + Packed(-Degrees(state.LengthTilt)) + "," +
               Packed(m_motorised ? -Degrees(state.CrossTilt) : Degrees(state.CrossTilt)) + "\r";
    // Fields are cut at blanks too: a name keeps none.
    std::string name = state.Name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    if (request == "A")
        return "A," + name + "," + std::to_string(state.Serial) + ",P1,F" +
               std::to_string(state.FirmwareRelease) + "." + std::to_string(state.FirmwareVersion) + "\r";
    if (request == "B")
        return std::string("B,0,0,0,0,0,0,0,0,2,0,0,0\r");
    if (request == "C")
        return std::string("C,0\r");
    if (request == "Ej")
        return "Ej,0,0," + std::to_string(state.BatteryPercent) + "\r";
    if (request == "\x11")
        return "0," + Packed(Degrees(state.V), true) + "," + Packed(Degrees(state.Hz), true) + "\r";
    if (request == "\x12")
        return std::nullopt;
    if (m_motorised) {
        if (Begins(request, "*TBON") || Begins(request, "*SJ")) {
            if (state.TargetPresent)
                state.LockState = 1;
            return std::string(state.TargetPresent ? "OK\r" : "E575\r");
        }
        if (Begins(request, "*DHA"))
            return std::string("OK\r");
        if (Begins(request, "*/PG "))
            return std::string(state.TargetPresent ? kAck : kNak);
        if (Begins(request, "T1 ") || Begins(request, "T2 ") || Begins(request, "Ts "))
            return request.substr(0, 2) + "\r";
        if (request == "*GLON")
            state.GuideLight = 1;
        else if (request == "*GLOFF")
            state.GuideLight = 0;
    }
    if (Begins(request, "*") || Begins(request, "/") || request == "Xa" || request == "Xc" || request == "Xd")
        return std::string(kAck);
    return std::string(kNak);
}

std::optional<std::string> BrundelFamily::Unsolicited(InstrumentState& state) const
{
    if (!m_motorised)
        return std::nullopt;
    return "*ST " + std::to_string(state.LockState == 1 ? 5 : 0) + " " + std::to_string(state.BatteryPercent) + " " +
           Packed(Degrees(state.Hz)) + " " + Packed(Degrees(state.V)) + " " + Fixed(state.SlopeDistance, 4) + "\r";
}

std::optional<std::string> StreamFamily::Answer(const std::string& request, InstrumentState& state) const
{
    if (request == "\x11")
        return Unsolicited(state);
    return std::nullopt;
}

std::optional<std::string> StreamFamily::Unsolicited(InstrumentState& state) const
{
    return std::to_string(std::lround(state.SlopeDistance * 1000.0)) + " " + Packed(Degrees(state.V), true) + " " +
           Packed(Degrees(state.Hz), true) + "\r";
}

} // namespace tssim
