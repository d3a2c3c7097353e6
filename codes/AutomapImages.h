// The pictures of the feature-code dialogs, drawn by the program: the 27
// marker symbols (in the order of their indices) and the 255 colour
// swatches of palette entries 0 to 254, each image size by size pixels.
#pragma once

#include "WinTypes.h"

class CImageList;

namespace automap {

inline constexpr int kSymbolImages = 27;
inline constexpr int kSwatchImages = 255;

// Fills the list (made anew) with the marker symbols, drawn in black on
// white, white being the mask colour.
bool MakeSymbolImages(CImageList& list, int size);
// Fills the list (made anew) with the swatches: swatch i filled with palette
// colour i (pure white as 0xF0FFFF, so that it is not masked) and outlined in
// black.
bool MakeSwatchImages(CImageList& list, int size);
// The colour a swatch is filled with.
COLORREF SwatchColour(int index);
// The symbol image of a marker symbol index: indices outside 0-26 show
// symbol 10 ("[]"), as the map draws them.
int SymbolImage(int symbol);
// The swatch shown for a colour index: indices above 254 (and below 0) show
// swatch 0.
int SwatchIndex(int colour);

} // namespace automap
