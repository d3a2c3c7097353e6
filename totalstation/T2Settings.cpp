// The instrument's own settings: reading asks the instrument for every value
// (the replies fill the driver's mirror), applying sends only the values that
// differ from the mirror and then makes the caller's record the mirror. Two
// command styles: the slash commands ("/Dn 3,1") and the path texts
// ("set/ppm/12.000000").
#include "T2.h"

#include <initializer_list>
#include <string>

namespace {

constexpr DWORD kSlashPauseMs = 500;

// Models whose settings are read with the slash queries.
bool ReadsSlashSettings(std::uint32_t id)
{
    for (const std::uint32_t model : {0x00100004u, 0x00100008u, 0x04000001u, 0x04000008u, 0x04000020u, 0x40000002u,
                                      0x40000008u, 0x80010002u, 0x80020002u, 0x80040002u})
        if (id == model)
            return true;
    return false;
}

// Models whose settings changes are sent as slash commands (two of the
// models that read them do not take changes).
bool WritesSlashSettings(std::uint32_t id)
{
    return ReadsSlashSettings(id) && id != 0x40000002u && id != 0x40000008u;
}

constexpr std::uint32_t kPathTextModel = 0x10000004u;

} // namespace

void T2::ReadInstrumentSettings(InstrumentSettings* out)
{
    auto send = [&](const char* text) {
        const std::string command = std::string(text) + "\r\n";
        SendCommand(command.c_str(), static_cast<int>(command.size()), Model.CommandSeparator, 0, nullptr, CString(),
                    nullptr, 1, nullptr);
    };
    if (ReadsSlashSettings(Model.ModelId)) {
        for (const char* query : {"De", "/Dm 0", "/Dm 1", "/Dm 3", "/Dm 4", "/Dp 3", "/Dp 4", "/Dp 6"})
            send(query);
    } else if (Model.ModelId == kPathTextModel) {
        for (const char* query : {"get/ppm", "get/refraction_coeff", "get/temp_pressure", "get/compensator",
                                  "get/hz_correction", "get/display_illumination"})
            send(query);
    }
    if (out)
        *out = SettingsMirror;
}

void T2::ApplyInstrumentSettings(const InstrumentSettings& settings)
{
    const InstrumentSettings& mirror = SettingsMirror;
    auto send = [&](const char* format, auto... values) {
        std::string command;
        if (!ComposeCommand(&command, kSlotTextSize - 2, format, values...))
            return;
        command += "\r\n";
        SendCommand(command.c_str(), static_cast<int>(command.size()), Model.CommandSeparator, 0, nullptr, CString(),
                    nullptr, 1, nullptr);
    };
    const bool atmosphere = settings.Temperature != mirror.Temperature || settings.Pressure != mirror.Pressure;
    if (WritesSlashSettings(Model.ModelId)) {
        if (atmosphere)
            send("/De 0.000,0.000,%.0f,%.0f", settings.Temperature, settings.Pressure);
        if (settings.OptionDn0 != mirror.OptionDn0)
            send("/Dn 0,%d", settings.OptionDn0);
        Sleep(kSlashPauseMs);
        if (settings.LaserPlummet != mirror.LaserPlummet)
            send("/Dn 1,%d", settings.LaserPlummet);
        if (settings.DisplayIllumination != mirror.DisplayIllumination)
            send("/Dn 3,%d", settings.DisplayIllumination);
        if (settings.LaserPointer != mirror.LaserPointer) {
            send("/Dn 4,%d", settings.LaserPointer);
            LaserPointerOn = settings.LaserPointer == 0 ? 1 : 0;
        }
        if (settings.OptionDo3 != mirror.OptionDo3)
            send("/Do 3,%d", settings.OptionDo3);
        if (settings.Compensator != mirror.Compensator)
            send("/Do 4,%d", settings.Compensator);
        if (settings.OptionDo6 != mirror.OptionDo6)
            send("/Do 6,%d", settings.OptionDo6);
    } else if (Model.ModelId == kPathTextModel) {
        if (settings.Ppm != mirror.Ppm)
            send("set/ppm/%.6f", settings.Ppm);
        if (settings.RefractionCoefficient != mirror.RefractionCoefficient)
            send("set/refraction_coeff/%.5f", settings.RefractionCoefficient);
        if (atmosphere)
            send("set/temp_pressure/%.1f,%.1f", settings.Temperature, settings.Pressure);
        if (settings.Compensator != mirror.Compensator)
            send("set/compensator/%d", settings.Compensator);
        if (settings.HzCorrection != mirror.HzCorrection)
            send("set/hz_correction/%d", settings.HzCorrection);
        if (settings.DisplayIllumination != mirror.DisplayIllumination)
            send("set/display_illumination/%d", settings.DisplayIllumination);
    }
    SettingsMirror = settings;
}
