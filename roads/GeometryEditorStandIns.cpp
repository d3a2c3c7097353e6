// Stand-ins: the curve, spiral, spiral-curve-spiral, chain and station
// equation editors are not available yet (see GeometryEditorStandIns.h).
#include "GeometryEditorStandIns.h"

#include "AlignEditor.h"
#include "LoadStr.h"
#include "Prompt.h"

namespace geometry_standins {

namespace {

void TellNotAvailable(unsigned text)
{
    CPrompt prompt(CString(CLoadStr(IDS_NOT_AVAILABLE_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(text)), CString(), nullptr, 594, 628);
}

// The editor is shown again and gets the element back unchanged.
void HandBack(CAlignEditor& editor, CoordGeomType* element)
{
    editor.ShowModeless(1);
    editor.OnElementEdited(element, 0.0);
}

} // namespace

void EditCurve(CAlignEditor& editor, CoordGeomType* curve)
{
    TellNotAvailable(IDS_CURVE_EDITOR);
    HandBack(editor, curve);
}

void EditSpiral(CAlignEditor& editor, AlignmentVL* alignment, CoordGeomType* spiral)
{
    (void)alignment;
    TellNotAvailable(IDS_SPIRAL_EDITOR);
    HandBack(editor, spiral);
}

void EditChain(CAlignEditor& editor, AlignmentVL* alignment, CoordGeomType* chain)
{
    (void)alignment;
    TellNotAvailable(IDS_CHAIN_EDITOR);
    HandBack(editor, chain);
}

void EditSpiralCurveSpiral(CAlignEditor& editor, AlignmentVL* alignment, CoordGeomType* first,
                           CoordGeomType* curve, CoordGeomType* last)
{
    (void)alignment;
    TellNotAvailable(IDS_SCS_EDITOR);
    // Each is handed back, so that none of the three stays behind empty.
    HandBack(editor, last);
    HandBack(editor, curve);
    HandBack(editor, first);
}

int EditStationEquation(AlignmentVL* alignment, StaEquation* equation, double internalStation)
{
    (void)alignment;
    (void)equation;
    (void)internalStation;
    TellNotAvailable(IDS_EQUATION_EDITOR);
    return 2;
}

} // namespace geometry_standins
