// Small vector helpers of the view classes (internal to renderhull2).
#pragma once

#include "HScene.h"

#include <cmath>

namespace hmath {
inline HPoint Add(const HPoint& a, const HPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline HPoint Sub(const HPoint& a, const HPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline HPoint Mul(const HPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const HPoint& a, const HPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline HPoint Cross(const HPoint& a, const HPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const HPoint& a) { return std::sqrt(Dot(a, a)); }
// The unit vector along a; a itself when it has no length.
inline HPoint Normalize(const HPoint& a)
{
    const double len = Length(a);
    return len > 0.0 ? Mul(a, 1.0 / len) : a;
}
// a turned by degrees about the unit axis (right-hand rule).
inline HPoint Rotate(const HPoint& a, const HPoint& axis, double degrees)
{
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    // Rodrigues' rotation formula.
    return Add(Add(Mul(a, c), Mul(Cross(axis, a), s)), Mul(axis, Dot(axis, a) * (1.0 - c)));
}
} // namespace hmath
