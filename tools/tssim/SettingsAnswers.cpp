// The instrument's own settings in the slash and path-text dialogues:
// queries answered from InstrumentState::Settings, commands stored there.
#include "TextFamilies.h"

#include <cstdio>
#include <cstdlib>

namespace tssim {
namespace {

bool StartsWithText(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// "n,v" after the prefix; false unless both read and n is in [0, count).
bool ItemAndValue(const std::string& request, std::size_t from, int count, int& item, int& value)
{
    return std::sscanf(request.c_str() + from, "%d,%d", &item, &value) == 2 && item >= 0 && item < count;
}

} // namespace

std::optional<std::string> AnswerSlashSettings(const std::string& request, InstrumentState& state)
{
    InstrumentState::OwnSettings& s = state.Settings;
    const std::string ack = "\x06";
    if (request == "De")
        return "De,0,0," + Fixed(s.Temperature, 0) + "," + Fixed(s.Pressure, 0) + "," + Fixed(s.Ppm, 0) + "\r";
    if (StartsWithText(request, "/Dm ")) {
        const int item = std::atoi(request.c_str() + 4);
        if (item == 0 || item == 3)
            return "Dm," + std::to_string(item) + ",0,0," + std::to_string(s.Dn[item]) + "\r";
        return std::nullopt;
    }
    if (StartsWithText(request, "/Dp ")) {
        const int item = std::atoi(request.c_str() + 4);
        if (item == 3 || item == 6)
            return "Dp," + std::to_string(item) + "," + std::to_string(s.Do[item]) + "\r";
        if (item == 4)
            return "Dp,4," + std::to_string(state.Compensator) + "\r";
        return std::nullopt;
    }
    if (StartsWithText(request, "/De ")) {
        double a = 0, b = 0, t = 0, p = 0;
        if (std::sscanf(request.c_str() + 4, "%lf,%lf,%lf,%lf", &a, &b, &t, &p) != 4)
            return std::string("\x15");
        s.Temperature = t;
        s.Pressure = p;
        return ack;
    }
    int item = 0, value = 0;
    if (StartsWithText(request, "/Dn ") && ItemAndValue(request, 4, 5, item, value)) {
        if (item == 1)
            state.LaserPlummet = value;
        else if (item == 4)
            state.LaserPointer = value == 0 ? 1 : 0;
        else
            s.Dn[item] = value;
        return ack;
    }
    if (StartsWithText(request, "/Do ") && ItemAndValue(request, 4, 7, item, value)) {
        if (item == 4)
            state.Compensator = value;
        else
            s.Do[item] = value;
        return ack;
    }
    return std::nullopt;
}

std::optional<std::string> AnswerPathTextSettings(const std::string& request, InstrumentState& state)
{
    InstrumentState::OwnSettings& s = state.Settings;
    if (request == "get/ppm")
        return Fixed(s.Ppm, 6) + "\r";
    if (request == "get/refraction_coeff")
        return Fixed(s.Refraction, 5) + "\r";
    if (request == "get/temp_pressure")
        return Fixed(s.Temperature, 1) + "," + Fixed(s.Pressure, 1) + "\r";
    if (request == "get/hz_correction")
        return std::to_string(s.HzCorrection) + "\r";
    if (request == "get/display_illumination")
        return std::to_string(s.DisplayIllumination) + "\r";
    double a = 0, b = 0;
    int whole = 0;
    const char* text = request.c_str();
    if (std::sscanf(text, "set/ppm/%lf", &a) == 1)
        s.Ppm = a;
    else if (std::sscanf(text, "set/refraction_coeff/%lf", &a) == 1)
        s.Refraction = a;
    else if (std::sscanf(text, "set/temp_pressure/%lf,%lf", &a, &b) == 2) {
        s.Temperature = a;
        s.Pressure = b;
    } else if (std::sscanf(text, "set/compensator/%d", &whole) == 1)
        state.Compensator = whole;
    else if (std::sscanf(text, "set/hz_correction/%d", &whole) == 1)
        s.HzCorrection = whole;
    else if (std::sscanf(text, "set/display_illumination/%d", &whole) == 1)
        s.DisplayIllumination = whole;
    else
        return std::nullopt;
    return std::string("?\r");
}

} // namespace tssim
