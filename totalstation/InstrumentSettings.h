// The record of the instrument's own settings: the driver keeps one as the
// mirror of what the instrument last reported, the settings replies of the
// slash, code and path-text families fill it, and the settings dialog reads,
// edits and applies a copy. Zero after construction.
#pragma once

struct InstrumentSettings {
    double Temperature = 0.0;
    double Pressure = 0.0;
    double Ppm = 0.0;
    double RefractionCoefficient = 0.0;
    int OptionDo3 = 0;
    int DisplayIllumination = 0;
    int LaserPlummet = 0;
    int OptionDn0 = 0;
    int LaserPointer = 0;   // 0: the pointer is on
    int Reserved1 = 0;
    int HzCorrection = 0;
    int Compensator = 0;
    int OptionDo6 = 0;
    int Reserved2 = 0;
};
