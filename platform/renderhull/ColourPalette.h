// The program's indexed colour palette: 256 colours (0x00BBGGRR) numbered as
// the DXF colour numbers are: 0 black, 1 red, 2 yellow, 3 green, 4 cyan,
// 5 blue, 6 magenta, 7 white, 8 and 9 greys, 10-249 24 hues of ten shades
// each, 250-255 greys. The keypad colours and the scene's colour indices
// (`rh::PaletteColour`) use it.
#pragma once

#include "WinTypes.h"

#include <array>
#include <string>
#include <string_view>

namespace vl::palette {

constexpr int kCount = 256;
// The colour of an index; black outside 0 to 255.
COLORREF Colour(int index);
// The table the program starts with (the same rows as the colour table of
// the resource library).
COLORREF BuiltIn(int index);
// Replaces the table from the colour table's text: 256 rows
// "index red green blue name" (lines starting with '#' are comments). False,
// and nothing changed, unless every index 0-255 is given exactly once with
// channels 0-255; the names in *names when given.
bool LoadTable(std::string_view text, std::array<std::string, kCount>* names = nullptr);

} // namespace vl::palette
