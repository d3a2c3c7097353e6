// The instrument's own settings as the driver mirrors them: what the
// settings dialog edits, what reading the instrument fills and what applying
// compares against before it sends only the changed values.
#pragma once

struct InstrumentSettings {
    double Temperature = 0.0;           // air temperature, sent with the pressure
    double Pressure = 0.0;              // air pressure
    double Ppm = 0.0;                   // atmospheric ppm correction
    double RefractionCoefficient = 0.0; // 0.14 or 0.20 in the dialog
    int OptionDo3 = 0;                  // "/Do 3,%d"
    int DisplayIllumination = 0;        // "/Dn 3,%d", "set/display_illumination/%d"
    int LaserPlummet = 0;               // "/Dn 1,%d"
    int OptionDn0 = 0;                  // "/Dn 0,%d"
    int LaserPointer = 0;               // "/Dn 4,%d"; 0 means the pointer is on
    int Reserved1 = 0;                  // sent by no model
    int HzCorrection = 0;               // "set/hz_correction/%d"
    int Compensator = 0;                // "/Do 4,%d", "set/compensator/%d"
    int OptionDo6 = 0;                  // "/Do 6,%d"
    int Reserved2 = 0;                  // sent by no model

    bool operator==(const InstrumentSettings&) const = default;
};
