// Minimal date-time comparison of the GNSS receiver drivers until those
// drivers are built: the one operation other subsystems use.
#pragma once

#include "WinTime.h"

// True when both values have the valid status and the first is later than the
// second; false otherwise (also for a null pointer).
bool IsLaterDateTime(const COleDateTime* first, const COleDateTime* second);
