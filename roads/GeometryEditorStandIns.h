// Stand-ins for the editors of curves, spirals, spiral-curve-spiral groups,
// chains and station equations, which are not built yet: each tells the
// surveyor so and hands its element back to the alignment editor unchanged
// (a new element, still without length, is then removed by the editor).
#pragma once

class AlignmentVL;
class CAlignEditor;
class CoordGeomType;
class StaEquation;

namespace geometry_standins {

enum : unsigned {
    IDS_NOT_AVAILABLE_TITLE = 71910,
    IDS_CURVE_EDITOR = 71911,
    IDS_SPIRAL_EDITOR = 71912,
    IDS_SCS_EDITOR = 71913,
    IDS_CHAIN_EDITOR = 71914,
    IDS_EQUATION_EDITOR = 71915,
};

// The curve, spiral and chain editors: the prompt, then the alignment
// editor is shown again and gets the element back with no turn.
void EditCurve(CAlignEditor& editor, CoordGeomType* curve);
void EditSpiral(CAlignEditor& editor, AlignmentVL* alignment, CoordGeomType* spiral);
void EditChain(CAlignEditor& editor, AlignmentVL* alignment, CoordGeomType* chain);
// The group editor: the prompt, then each of the three elements is handed
// back, the last first.
void EditSpiralCurveSpiral(CAlignEditor& editor, AlignmentVL* alignment, CoordGeomType* first,
                           CoordGeomType* curve, CoordGeomType* last);
// The station equation editor (modal): the prompt; the equation is left
// as it is and the answer is Cancel (2).
int EditStationEquation(AlignmentVL* alignment, StaEquation* equation, double internalStation);

} // namespace geometry_standins
