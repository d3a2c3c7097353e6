// The instrument's two tilts as the driver last read them: length and cross
// tilt (unset -99999999.0), the reply status of the reading and the tilt
// range (1.0 when reset).
#pragma once

#include "InstrumentModel.h"

struct TiltReading {
    int ReplyStatus = 0;
    double LengthTilt = kUnsetValue;
    double CrossTilt = kUnsetValue;
    double Range = 1.0;

    bool IsSet() const { return LengthTilt != kUnsetValue && CrossTilt != kUnsetValue; }
};

// The target record handed on with a tracking observation (32 bytes): the
// target's prism constant and kind, its height in metres (unset
// -99999999.0), and whether this record replaces the one the driver keeps.
struct ObservationTarget {
    double PrismConstant = 0.0;
    double Kind = 0.0;
    double Height = kUnsetValue;
    int Replace = 0;
    int Reserved = 0;
};
static_assert(sizeof(ObservationTarget) == 32);
