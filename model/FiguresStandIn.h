// Stand-in for the project's figures (the linework of the feature codes)
// until that subsystem exists: the figures export writes the list a caller
// put here, in list order.
#pragma once

#include "CgPoint.h"
#include "WinString.h"

#include <vector>

class FStream;

// One figure of the project as the figures export writes it: name,
// description, code, DTM attribute and its points.
struct FigureExportVL {
    CString name, desc, code;
    int dtmAttribute = -1;   // LandXML DTM attribute code, -1 for none
    struct Vertex {
        CString name;
        double northing = 0, easting = 0, elevation = CgPoint::kUnset;
    };
    std::vector<Vertex> points;
};

namespace vl::figures {
// The project's figures, in list order.
std::vector<FigureExportVL>& ProjectFigures();
// Writes one figure as a LandXML break line: brkType the DTM attribute (or
// "standard"), name, desc, its points (3D when every point has an
// elevation, else 2D) and its code as a feature.
void WriteFigure(FStream& stream, const FigureExportVL& figure);
// True when the feature code is marked to be left out of surfaces (no code
// is, until the feature codes exist).
bool IsCodeExcludedFromDtm(const CString& code);
} // namespace vl::figures
