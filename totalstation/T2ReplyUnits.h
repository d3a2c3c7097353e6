// Helpers shared by the text-family readers: a bounded copy of the frame
// (no allocation; the readers never read past the bytes received), packed
// sexagesimal angles, the signed half-turn and the length units. Internal
// to the driver.
#pragma once

#include "T2.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace t2units {

inline constexpr double kInternationalFoot = 0.3048;
inline constexpr double kUsSurveyFoot = 0.3048006096;
inline constexpr double kGonToDeg = 0.9;
inline constexpr double kMilToDeg = 0.05625;

// The frame as a terminated text of at most kSize - 1 bytes: the copy ends
// at the frame's length or at its first NUL byte, whichever comes first.
struct FrameText {
    static constexpr std::size_t kSize = 2001;
    char Text[kSize];
    int Length = 0;

    FrameText(const char* bytes, int length)
    {
        std::size_t n = 0;
        if (bytes && length > 0) {
            const std::size_t limit = static_cast<std::size_t>(length) < kSize - 1 ? static_cast<std::size_t>(length)
                                                                                    : kSize - 1;
            const void* nul = std::memchr(bytes, '\0', limit);
            n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : limit;
            std::memcpy(Text, bytes, n);
        }
        Text[n] = '\0';
        Length = static_cast<int>(n);
    }
    bool StartsWith(const char* prefix) const
    {
        return std::strncmp(Text, prefix, std::strlen(prefix)) == 0;
    }
    bool Is(const char* whole) const { return std::strcmp(Text, whole) == 0; }
    // Line feeds and carriage returns at the front removed, then the text
    // cut at its first line feed and its first carriage return.
    void FirstLine()
    {
        std::size_t skip = 0;
        while (Text[skip] == '\n' || Text[skip] == '\r')
            ++skip;
        std::size_t end = skip;
        while (Text[end] && Text[end] != '\n' && Text[end] != '\r')
            ++end;
        std::memmove(Text, Text + skip, end - skip);
        Length = static_cast<int>(end - skip);
        Text[Length] = '\0';
    }
    void Replace(char from, char to)
    {
        for (int i = 0; i < Length; ++i)
            if (Text[i] == from)
                Text[i] = to;
    }
};

inline bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// DDD.MMSS (degrees, minutes and seconds packed in a decimal number) to
// decimal degrees; the sign applies to the whole angle.
inline double Ddms2d(double packed)
{
    const double sign = packed < 0 ? -1.0 : 1.0;
    const double a = std::fabs(packed);
    const double degrees = std::floor(a + 1e-10);
    const double rest = (a - degrees) * 100.0;
    double minutes = std::floor(rest + 1e-7);
    double seconds = (rest - minutes) * 100.0;
    if (seconds < 0)
        seconds = 0;
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

// Field `index` (comma-separated) as DDD.MMSS, in decimal degrees.
inline bool PackedField(const char* text, int index, double* degrees)
{
    double value = 0.0;
    if (!T2::GetFieldDouble(text, ',', index, &value))
        return false;
    *degrees = Ddms2d(value);
    return true;
}

// Into (-180, 180].
inline double SignedHalfTurn(double degrees)
{
    double v = std::fmod(degrees, 360.0);
    if (v <= -180.0)
        v += 360.0;
    else if (v > 180.0)
        v -= 360.0;
    return v;
}

} // namespace t2units
