// The TIN output of the surface engine: in the Draw display mode every
// face of the current TIN that the face mask keeps goes to the display face
// list with its colour from the shading mode (DfColours.h), which the
// exports dfGetPoints and dfGetFaceColorList hand to the program; and the
// display mesh build behind dfTin, dfTgrd and dfTinNew.
#pragma once

#include "Mesaform.h"

namespace vl::surf {

struct Surface;

// Outputs the current surface's TIN in the style named by the first letter
// of `style` ("3" for 3D faces); in display mode 2 its faces and colours
// replace the display lists. A face colour of 0 leaves the face out, -1
// keeps the previous face's colour. Raises counters[0] by the faces output
// and counters[1] by those left out. 0, or 1 without a TIN.
MESAFORM_API int output_tin(const char* style, const char* option, long counters[2], int flag);
// Triangulates the current surface when it has no TIN (nothing more when
// that fails) and outputs it with fresh counters.
MESAFORM_API int output_current_tin(const char* style, const char* option);
// The display mesh of a surface: its TIN (mode 0) or its triangulated grid
// (mode 2) with the face colours. 1 with the display lists filled, else 0.
MESAFORM_API int build_display_mesh(Surface& s, int mode);

} // namespace vl::surf

extern "C" {
// Outputs the TIN of the named surface in the display mode `mode` (1 Show,
// 2 Draw into the display lists); other modes are refused (0). 1 when the
// surface was output.
MESAFORM_API int vl_u_tin(const char* name, int mode);
}
