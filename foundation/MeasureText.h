// Text measurement shared by the GNSS dialogs and the coloured static
// control: the extent of a whole text in the font selected into a device
// context.
#pragma once

#include "WinGeometry.h"
#include "WinString.h"

class CDC;

// Width and height of the text drawn in the context's current font (the
// system's text-extent measurement); (0, 0) without a context.
CSize MeasureTextInDC(CDC* dc, const CString& text);
