#include "ColourPalette.h"

#include <array>
#include <cmath>

namespace vl::palette {
namespace {

COLORREF Rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// A colour of hue (degrees), saturation and value (0 to 1).
COLORREF FromHsv(double hue, double saturation, double value)
{
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    const double m = value - c;
    auto byte = [m](double v) { return static_cast<int>(std::lround((v + m) * 255.0)); };
    return Rgb(byte(r), byte(g), byte(b));
}

std::array<COLORREF, kCount> Build()
{
    std::array<COLORREF, kCount> t{};
    const COLORREF first[10] = {0x00000000, 0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00,
                                0x00FF0000, 0x00FF00FF, 0x00FFFFFF, 0x00636563, 0x00B5B2B5};
    for (int i = 0; i < 10; ++i)
        t[i] = first[i];
    // 24 hues, 15 degrees apart; each with five brightness steps, in full
    // colour (even shades) and half saturated (odd shades).
    static const double kValues[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10;
        const int shade = (i - 10) % 10;
        t[i] = FromHsv(hue * 15.0, shade % 2 ? 0.5 : 1.0, kValues[shade / 2]);
    }
    // The named entries of the table keep their given colours.
    t[10] = 0x000000FF;
    t[11] = 0x007B82FF;
    t[12] = 0x000008A5;
    t[20] = 0x00003CFF;
    const COLORREF greys[6] = {0x00393C39, 0x00636563, 0x008C8E8C, 0x00B5B2B5, 0x00DEDBDE, 0x00FFFFFF};
    for (int i = 0; i < 6; ++i)
        t[250 + i] = greys[i];
    return t;
}

} // namespace

COLORREF Colour(int index)
{
    static const std::array<COLORREF, kCount> table = Build();
    return index >= 0 && index < kCount ? table[static_cast<std::size_t>(index)] : 0;
}

} // namespace vl::palette
