// The rows of the GNSS control-point list: for each pair its GNSS position
// in the project grid and its residuals after the localisation's step. The
// list page fills its grid from these; they hold no window and can be
// computed for any list (a benchmark runs them over 200 pairs).
#pragma once

#include "Transform.h"

#include <vector>

class CGPSPosition;

struct CTransformControlRow {
    const CCtrlPnt* pair = nullptr;
    // 1 when the GNSS side was converted to the grid; the map values are
    // then the converted position in the project unit.
    int converted = 0;
    double mapNorth = 0.0, mapEast = 0.0, mapElevation = 0.0;
    // 1 when the residuals exist: the converted position moved by the
    // localisation step less the local point, in the project unit.
    int haveResiduals = 0;
    double dNorth = 0.0, dEast = 0.0, dElevation = 0.0;
};

// Metres to the project's length unit (1 without a survey utility).
double ControlRowsMetresToProject();

// The rows of every pair of the list, in list order. The localisation's
// method decides the step: with the similarity the given (working)
// similarity is applied with a neutral scale step; other methods leave the
// converted positions as they are. converter: the GNSS manager's when null;
// without any converter no pair is converted.
std::vector<CTransformControlRow> ComputeControlRows(CTransform& localisation, const CTransSimilarity& similarity,
                                                     const CTransControl& list, CGPSPosition* converter);

// The list page's whole computation: solves the working similarity from the
// list as the localisation's method asks (ComputeParameters with the
// localisation's own method), then the rows. solveResult (when given) takes
// the solve's result (CTransSimilarity::Solve's, 0 for other methods).
std::vector<CTransformControlRow> SolveAndComputeControlRows(CTransform& localisation, CTransSimilarity& similarity,
                                                             CTransHelmert& helmert, const CTransControl& list,
                                                             CGPSPosition* converter, int* solveResult = nullptr);
