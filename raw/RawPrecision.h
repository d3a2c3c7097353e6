// Precision fields of the raw records. A precision of 0 is one the receiver
// did not give (a plain NMEA rover sends none): unknown, written as an empty
// field and read back as 0, never as a perfect 0.000.
#pragma once

#include "TDSRaw.h"
#include "WinNumber.h"
#include "WinString.h"

#include <cmath>

namespace vl::raw {

// The value in the format, or empty when it is unknown.
inline CString PrecisionText(double value, const wchar_t* format)
{
    CString text;
    if (value > 0.0)
        text.Format(format, value);
    return text;
}

// The horizontal precision of a north and an east one: unknown when either is.
inline double HorizontalPrecision(double north, double east)
{
    return north > 0.0 && east > 0.0 ? std::sqrt(north * north + east * east) : 0.0;
}

// A precision field (tag checked): its value, or 0 (unknown) when the field
// is there but empty. 0 when the field or its number is not there.
inline int GetFieldPrecision(CTDSRaw& raw, LPCTSTR line, int index, LPCTSTR tag, double& value)
{
    CString text;
    if (!raw.GetField(line, index, tag, text, 1))
        return 0;
    if (text.IsEmpty()) {
        value = 0.0;
        return 1;
    }
    return vl::num::ParseDouble(text.GetString(), value) ? 1 : 0;
}

} // namespace vl::raw
