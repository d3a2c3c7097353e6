// Three smaller protocols. CT-framed: SOH "CT" STX request ETX check EOT
// CR LF, answered by "TC" or tagged records ("TCCND:", "TC HA:", "TC VA:",
// "SD:") with a check character and LF; a measure request is followed by the
// distance record. K-style: "?K00a"/"?K00A" queries, "!K" settings answered
// "Q", "FMS"/"FMW" answered by "|"-separated records. Path text: "get/...",
// "set/..." and "meas/..." answered by plain values or "@E"/"@W" codes.
#include "TextFamilies.h"

#include <cmath>

namespace tssim {
namespace {
bool Begins(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// DDDDMMsss: degrees, minutes and tenths of seconds.
std::string CtAngle(double degrees)
{
    const long tenths = std::lround(degrees * 36000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%04ld%02ld%03ld", tenths / 36000, (tenths / 600) % 60, tenths % 600);
    return text;
}
} // namespace

char CtFamily::Check(const std::string& body)
{
    unsigned sum = 0;
    for (const char c : body)
        sum += static_cast<unsigned char>(c);
    return static_cast<char>(0x21 + sum % 0x5E);
}

std::string CtFamily::Frame(const std::string& body)
{
    return body + Check(body) + "\n";
}

std::optional<std::string> CtFamily::Answer(const std::string& request, InstrumentState& state) const
{
    const std::size_t stx = request.find('\x02'), etx = request.find('\x03');
    if (!Begins(request, "\x01" "CT") || stx == std::string::npos || etx == std::string::npos || etx < stx)
        return Refusal(request);
    const std::string command = request.substr(stx + 1, etx - stx - 1);
    if (command == "?HAN")
        return Frame("TC HA:" + CtAngle(Degrees(state.Hz)));
    if (command == "?VAN")
        return Frame("TC VA:" + CtAngle(Degrees(state.V)));
    // Metres in tenths of millimetres: unit "M" at index 9 of the record.
    if (command == "?CND")
        return Frame("TCCND:000000000M0");
    if (command == "?BAT")
        return Frame("TCBAT:" + std::to_string(state.BatteryPercent / 20));
    if (command == "?SER")
        return Frame("TCSER:" + std::to_string(state.Serial));
    if (command == "$MSR" || command == "$TRK") {
        if (!state.TargetPresent)
            return Frame("TC");
        return Frame("TC") + Frame("0 SD:" + std::to_string(std::lround(state.SlopeDistance * 10000.0)) + " 0 0");
    }
    if (command == "!TGTN" || command == "!TGTR")
        return std::string("TC=\n");
    return Frame("TC");
}

std::optional<std::string> KFamily::Answer(const std::string& request, InstrumentState& state) const
{
    if (Begins(request, "?K00a"))
        return "!K00a|" + std::to_string(state.Serial) + "\n";
    if (Begins(request, "?K00A"))
        return std::string("!K00A|K 1.0\n");
    if (Begins(request, "!K"))
        return std::string("Q\n");
    const std::string angles = "Hz|" + Packed(Degrees(state.Hz)) + "|V1|" + Packed(Degrees(state.V)) + "|DMS";
    if (Begins(request, "FMS")) {
        if (!state.TargetPresent)
            return angles + "\n";
        return "SD|" + Fixed(state.SlopeDistance, 3) + "|m|" + angles + "\n";
    }
    if (Begins(request, "FMW"))
        return angles + "\n";
    return Refusal(request);
}

std::optional<std::string> KestrinTextFamily::Answer(const std::string& request, InstrumentState& state) const
{
    if (auto settings = AnswerPathTextSettings(request, state))
        return settings;
    const double gonPerRadian = 63.661977236758134;
    if (Begins(request, "set/")) {
        if (request == "set/laser_pointer/1")
            state.LaserPointer = 1;
        else if (request == "set/laser_pointer/0")
            state.LaserPointer = 0;
        return std::string("?\r");
    }
    if (request == "get/SN")
        return std::to_string(state.Serial) + "\r";
    if (request == "get/instrument_model")
        return state.Name + "\r";
    if (request == "get/battery_level")
        return std::to_string(state.BatteryPercent) + "\r";
    if (request == "get/display_illumination")
        return std::string("0\r");
    if (request == "get/compensator")
        return std::to_string(state.Compensator) + "\r";
    if (request == "meas/tilt_all")
        return Fixed(-state.LengthTilt, 6) + "," + Fixed(-state.CrossTilt, 6) + "\r";
    if (request == "meas/angle_gon")
        return Fixed(state.Hz * gonPerRadian, 5) + "," + Fixed(state.V * gonPerRadian, 5) + "\r";
    if (request == "meas/all") {
        if (!state.TargetPresent)
            return std::string("@E139\r");
        if (!state.Levelled)
            return std::string("@E151\r");
        return Fixed(state.SlopeDistance, 4) + "," + Fixed(state.Hz * gonPerRadian, 5) + "," +
               Fixed(state.V * gonPerRadian, 5) + "\r";
    }
    return Refusal(request);
}

} // namespace tssim
