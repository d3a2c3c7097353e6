// A driver that replays transcripts (TsReplay.h) through T2::Dispatch with
// the real model table, under a host with fixed texts and a chosen project
// length unit. Failures are collected as texts naming the line.
#pragma once

#include "TsReplay.h"

#include "T2.h"
#include "T2FamilyWords.h"
#include "T2Host.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vl::t2::replay {

class ReplayHost : public T2Host {
public:
    // An id without a listed format still gives a distinct, predictable text: 16295 becomes
    // "T16295 ", with the trailing space.
    CString LoadText(unsigned id) override
    {
        const auto found = formats.find(id);
        if (found != formats.end())
            return found->second;
        CString text;
        text.Format(L"T%u ", id);
        return text;
    }
    // With 0.3048 metres per unit, 3.048 m comes out as 10 feet. The divisor must not be zero; the
    // unit step sets only 0.3048 or 1.0.
    double MetresToProjectLength(double metres) override { return metres / metresPerUnit; }
    // Commands are only recorded. Run does not clear the list, so the BarCommands count adds up
    // over all runs of one ReplayDriver.
    void PostMeasuringBarCommand(unsigned id) override { barCommands.push_back(id); }
    double metresPerUnit = 1.0;
    std::vector<unsigned> barCommands;
    // These are printf-style formats, so each conversion has to match the type of the argument the
    // driver formats with it.
    std::map<unsigned, CString> formats = {
        {35518, L"Serial %d"}, {35009, L"Battery %.0f%%"}, {35010, L"Protocol %.1f"},
        {35527, L"Battery %.0f%%"}, {35528, L"GSI %.2f"}, {34905, L"Protocol %s"},
    };
};

// Binary mode keeps carriage returns as they are in the file. A file that cannot be opened gives
// an empty text, which parses to no steps and so replays without a failure.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Installs its own host for as long as it lives. Members are built in declaration order, so the
// host exists before the driver, and the driver is built before the host is installed through
// m_previous. Model, unit and driver fields persist from one Run to the next.
class ReplayDriver {
public:
    // modelTable: the text of res/langbase/tsmodels.txt.
    explicit ReplayDriver(const std::string& modelTable) : m_previous(SetT2Host(&host))
    {
        // The error text is dropped here; a table that does not load shows only as loaded being
        // false, which the owner has to check.
        std::string error;
        loaded = driver.LoadModelTable(modelTable, &error) == 1;
    }
    // Puts back what SetT2Host returned at construction, so ReplayDrivers whose lifetimes overlap
    // must be destroyed in reverse order of creation. This body runs before the members are
    // destroyed, so the driver goes after its host has been uninstalled.
    ~ReplayDriver() { SetT2Host(m_previous); }

    // Runs the steps; failures (checks that do not hold, a model the table
    // does not have) go to `failures` when given. Returns the number of
    // dispatches.
    int Run(const std::vector<Step>& steps, std::vector<std::string>* failures = nullptr)
    {
        int dispatched = 0;
        // A result check that comes before any reply in this run compares with -1.
        int last = -1;
        for (const Step& step : steps) {
            switch (step.Kind) {
            case 'M':
                // Base 16 also accepts the 0x prefix: "0x00040001" gives 262145. After a failed
                // selection the replay still goes on with the next step.
                if (driver.SelectModel(static_cast<int>(std::strtoul(step.Name.c_str(), nullptr, 16)), 0) != 1 &&
                    failures)
                    failures->push_back(Where(step) + "no model " + step.Name + " in the table");
                break;
            case 'U':
                // Any word other than "feet" selects metres.
                host.metresPerUnit = step.Name == "feet" ? 0.3048 : 1.0;
                break;
            case 'S':
                Set(step.Name, std::atoi(step.Bytes.c_str()));
                break;
            case '>':
                driver.SetLastCommand(step.Bytes.data(), static_cast<int>(step.Bytes.size()));
                break;
            case '<': {
                // Read before Dispatch, which may change the awaited command; afterwards it could
                // no longer be told whether this reply had been awaited.
                const bool awaited = onDispatch && !driver.GetLastCommand().empty();
                // The frame is a writable copy with a terminating NUL that the length passed to
                // Dispatch leaves out. The NUL also means that an empty reply still has a valid
                // pointer. Keeping the buffer as a member reuses its capacity from frame to frame.
                m_frame.assign(step.Bytes.begin(), step.Bytes.end());
                m_frame.push_back('\0');
                last = driver.Dispatch(m_frame.data(), static_cast<int>(step.Bytes.size()), 0);
                ++dispatched;
                if (onDispatch)
                    onDispatch(last, awaited);
                break;
            }
            case '=':
                // Compared as text, so the transcript must write the plain decimal form: "1"
                // matches a result of 1, "01" does not.
                if (failures && std::to_string(last) != step.Bytes)
                    failures->push_back(Where(step) + "returned " + std::to_string(last) + ", expected " + step.Bytes);
                break;
            case '?':
                if (failures)
                    Check(step, failures);
                break;
            default:
                break;
            }
        }
        return dispatched;
    }

    ReplayHost host;
    T2 driver;
    bool loaded = false;
    // Called after every dispatch with what it returned and whether a
    // command part was awaited (the fuzz targets check their promises here).
    std::function<void(int result, bool awaited)> onDispatch;

private:
    // The number is the line in the transcript text, since ParseTranscript counts blank and
    // comment lines too.
    static std::string Where(const Step& step) { return "line " + std::to_string(step.Line) + ": "; }

    // Unknown words are ignored, and so is PrismApply without a profile. The t2words values live
    // outside the driver and stay set for later transcripts, so a transcript must set those it
    // depends on. The Window number is cast to a handle as it stands; no window is created.
    void Set(const std::string& word, int value)
    {
        if (word == "CtDistanceUnit")
            t2words::CtDistanceUnit = value;
        else if (word == "TiltOutOfRange")
            t2words::TiltOutOfRange = value;
        else if (word == "RoboticDistanceUnit")
            t2words::RoboticDistanceUnit = value;
        else if (word == "AwaitingDistance")
            driver.SetAwaitingDistance(value);
        else if (word == "Window")
            driver.SetLaserReadingWindow(value ? reinterpret_cast<HWND>(static_cast<std::intptr_t>(value)) : nullptr);
        else if (word == "PrismApply" && driver.GetProfile())
            driver.GetProfile()->PrismOffsetApply = value;
    }

    // The table is rebuilt on each call, so it holds the values of this moment, and every getter
    // in it runs whichever name is asked for. An unknown name returns false and leaves out
    // untouched.
    bool Number(const std::string& name, double* out)
    {
        InstrumentStatus& s = driver.GetStatus();
        const std::map<std::string, double> values = {
            {"ReadingHz", s.ReadingHz}, {"ReadingV", s.ReadingV}, {"ReadingSlope", s.ReadingSlope},
            {"TrackHz", s.TrackHz}, {"TrackV", s.TrackV}, {"TrackSlope", s.TrackSlope},
            {"TrackFresh", s.TrackFresh}, {"LengthTilt", s.LengthTilt}, {"CrossTilt", s.CrossTilt},
            {"ReplyStatus", s.ReplyStatus.load()}, {"ReplyCode", s.ReplyCode.load()},
            {"LastError", driver.GetLastError()}, {"LockState", driver.GetLockState()},
            {"LaserDistance", driver.LaserDistance.load()}, {"LaserAzimuth", driver.LaserAzimuth.load()},
            {"LaserDirectionCode", driver.LaserDirectionCode.load()},
            {"AngleUnitCode", driver.AngleUnitCode}, {"DistanceUnit", driver.DistanceUnit},
            {"SettingsRead", driver.SettingsRead}, {"BatteryLevel", driver.BatteryLevel},
            {"TiltRange", driver.TiltRange}, {"LaserPlummetIntensity", driver.LaserPlummetIntensity},
            {"CtDistanceUnit", t2words::CtDistanceUnit.load()}, {"TiltOutOfRange", t2words::TiltOutOfRange.load()},
            {"RoboticDistanceUnit", t2words::RoboticDistanceUnit.load()},
            {"Temperature", driver.SettingsMirror.Temperature}, {"Pressure", driver.SettingsMirror.Pressure},
            {"Ppm", driver.SettingsMirror.Ppm}, {"RefractionCoefficient", driver.SettingsMirror.RefractionCoefficient},
            {"DisplayIllumination", driver.SettingsMirror.DisplayIllumination},
            {"LaserPlummet", driver.SettingsMirror.LaserPlummet}, {"LaserPointer", driver.SettingsMirror.LaserPointer},
            {"LaserPointerOn", driver.IsLaserPointerOn()}, {"Compensator", driver.SettingsMirror.Compensator},
            {"HzCorrection", driver.SettingsMirror.HzCorrection}, {"OptionDo6", driver.SettingsMirror.OptionDo6},
            {"PrismConstantLength", driver.GetModelRecord().PrismConstantCommand.Length},
            {"LevelReadLength", driver.GetModelRecord().LevelReadCommand.Length},
            {"GuideLight0Length", driver.GetModelRecord().GuideLightCommand0.Length},
            {"Edm0Length", driver.GetModelRecord().EdmModes[0].Command.Length},
            {"Edm3Length", driver.GetModelRecord().EdmModes[3].Command.Length},
            {"BarCommands", static_cast<double>(host.barCommands.size())},
        };
        const auto found = values.find(name);
        if (found == values.end())
            return false;
        *out = found->second;
        return true;
    }

    // Works like Number for the quoted values. The two tables are separate, so a numeric field
    // checked against a quoted text is reported as unknown.
    bool Text(const std::string& name, CString* out)
    {
        InstrumentStatus& s = driver.GetStatus();
        const std::map<std::string, CString> texts = {
            {"InstrumentName", s.InstrumentName}, {"SerialText", s.SerialText}, {"ProtocolText", s.ProtocolText},
            {"FirmwareText", s.FirmwareText}, {"BatteryText", s.BatteryText},
            {"LaserDeviceName", driver.LaserDeviceName}, {"IdentityText6", driver.IdentityText6},
            {"IdentityText7", driver.IdentityText7}, {"IdentityText8", driver.IdentityText8},
            {"RoboticBatteryText", t2words::RoboticBatteryText()},
            {"BasicModelText", t2words::BasicModelText()},
            {"PrismConstantCommand", CString(driver.GetModelRecord().PrismConstantCommand.Text)},
        };
        const auto found = texts.find(name);
        if (found == texts.end())
            return false;
        *out = found->second;
        return true;
    }

    void Check(const Step& step, std::vector<std::string>* failures)
    {
        const std::string& want = step.Bytes;
        // The opening quote alone chooses the table: "GSI 1.00" in quotes is looked up by Text, a
        // bare 12.5 or unset by Number.
        if (!want.empty() && want[0] == '"') {
            CString have;
            // Drops the first and last characters, then decodes, so control characters can be
            // expected as <CR>. A quoted GSI 1.00 has 10 characters and leaves the 8 between; a
            // lone quote leaves an empty text.
            const std::string expected = Unescape(want.substr(1, want.size() >= 2 ? want.size() - 2 : 0));
            if (!Text(step.Name, &have))
                failures->push_back(Where(step) + "unknown text " + step.Name);
            else if (have != CString(expected.c_str()))
                failures->push_back(Where(step) + step.Name + " is \"" + std::string(CStringA(have)) + "\", expected " +
                                    want);
            return;
        }
        double have = 0.0;
        if (!Number(step.Name, &have)) {
            failures->push_back(Where(step) + "unknown field " + step.Name);
            return;
        }
        // Expected values are read with a decimal point whatever the locale.
        double expected = kUnsetValue;
        // For "unset" the parse is skipped and expected keeps kUnsetValue, so the comparison below
        // also covers fields that must not have been filled.
        if (want != "unset" && !T2::ParseNumber(want, &expected)) {
            failures->push_back(Where(step) + "unreadable value " + want);
            return;
        }
        // Transcripts write values to nine decimals or more.
        if (std::fabs(have - expected) > 1e-9) {
            char text[32];
            // Twelve significant digits show nine decimals for values from 100 up to 1000, such as
            // 123.456789012, and the longest form fits the 32 characters.
            std::snprintf(text, sizeof text, "%.12g", have);
            failures->push_back(Where(step) + step.Name + " is " + text + ", expected " + want);
        }
    }

    std::vector<char> m_frame;
    T2Host* m_previous;
};

} // namespace vl::t2::replay
