#include "ColourPalette.h"

#include <array>
#include <cmath>
#include <cstdio>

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
    static const int kValues[5] = {255, 165, 123, 74, 33};
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10;
        const int shade = (i - 10) % 10;
        t[i] = FromHsv(hue * 15.0, shade % 2 ? 0.5 : 1.0, kValues[shade / 2] / 255.0);
    }
    // The red group as the table gives it, and the table's fixed entries.
    const int red[10][3] = {{255, 0, 0},   {255, 130, 123}, {165, 8, 0}, {165, 89, 82}, {123, 12, 0},
                            {123, 69, 57}, {74, 8, 0},      {74, 44, 33}, {33, 4, 0},   {33, 20, 16}};
    for (int i = 0; i < 10; ++i)
        t[10 + i] = Rgb(red[i][0], red[i][1], red[i][2]);
    t[20] = Rgb(255, 60, 0);
    t[249] = Rgb(33, 16, 16);
    const COLORREF greys[6] = {0x00393C39, 0x00636563, 0x008C8E8C, 0x00B5B2B5, 0x00DEDBDE, 0x00FFFFFF};
    for (int i = 0; i < 6; ++i)
        t[250 + i] = greys[i];
    return t;
}

std::array<COLORREF, kCount>& Table()
{
    static std::array<COLORREF, kCount> table = Build();
    return table;
}

} // namespace

COLORREF Colour(int index)
{
    return index >= 0 && index < kCount ? Table()[static_cast<std::size_t>(index)] : 0;
}

COLORREF BuiltIn(int index)
{
    static const std::array<COLORREF, kCount> table = Build();
    return index >= 0 && index < kCount ? table[static_cast<std::size_t>(index)] : 0;
}

bool LoadTable(std::string_view text, std::array<std::string, kCount>* names)
{
    std::array<COLORREF, kCount> table{};
    std::array<bool, kCount> seen{};
    std::array<std::string, kCount> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        int index = -1, r = -1, g = -1, b = -1, used = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %d %n", &index, &r, &g, &b, &used) < 4 || index < 0 ||
            index >= kCount || seen[static_cast<std::size_t>(index)] || r < 0 || r > 255 || g < 0 || g > 255 ||
            b < 0 || b > 255)
            return false;
        seen[static_cast<std::size_t>(index)] = true;
        table[static_cast<std::size_t>(index)] = Rgb(r, g, b);
        found[static_cast<std::size_t>(index)] = line.substr(static_cast<std::size_t>(used));
    }
    for (const bool s : seen)
        if (!s)
            return false;
    Table() = table;
    if (names)
        *names = found;
    return true;
}

} // namespace vl::palette
