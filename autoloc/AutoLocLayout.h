// What the auto-location layout dialogs (point, wall, pipe) share: showing
// a layout dialog, the one-button refusal prompt, stored points by name,
// stepping to the previous or next point to stake and to the point nearest
// the instrument, the check of a figure segment picked on the map and the
// hand-over to the main frame's line picking.
#pragma once

#include "WinString.h"

#include <initializer_list>
#include <memory>
#include "WinTypes.h"

class CAutoLocPipeData;
class CBtn;
class CEditEx;
class CgPoint;
class CKWDialog;
class StkManager;
struct SegmentPnt;

// Shows a layout dialog without a modal loop: 1 when it is shown.
int ShowLayoutDialog(CKWDialog* dialog);

namespace autoloc_layout {

// The texts a refused pick shows: a drawing line (figure source 6), a
// figure of source 7, an arc segment, and the prompt's title.
struct PickTexts {
    UINT drawingLine;
    UINT otherFigure;
    UINT arc;
    UINT title;
};

// The template for the screen's orientation.
UINT TemplateForScreen(UINT portrait, UINT landscape);
StkManager* Stake();
// The stored point of that name (none for an empty name).
CgPoint* FindStored(const CString& name);
// The one-button prompt of a refused entry.
void ShowRefusal(const CString& title, const CString& message);
// The point before (next 0) or after (next 1) the named point in the
// staking list or the database: the name moves to it and the staking
// manager's find-nearest option goes off. Nothing without a named point.
void StepPoint(CString& name, int next, int useList);
// Turns the find-nearest option over; when it is now on, the instrument is
// connected with a defined last target and the name names a point, the
// name moves to the point nearest that target (a prompt under the title
// when there is none).
void ToggleNearest(CString& name, int useList, const CString& title);
// The segment picked on the map, checked: the accepted segment point, or
// none (a refusal shown for a segment of a figure that cannot give a
// straight line, nothing for no segment or one of no figure).
const SegmentPnt* CheckPickedSegment(const SegmentPnt* segment, const PickTexts& texts);
// Two ends of a line are apart in plan by at least the staking tolerance
// (closer ends give no usable direction to search along).
bool EndsApart(double e1, double n1, double e2, double n2);
// The refusal (0: none) of a line by two stored point names: no first
// point, no second point, or the two closer than the staking tolerance.
UINT CheckTwoPoints(const CString& first, const CString& second, UINT noFirst, UINT noSecond, UINT tooClose);
// The same for an accepted segment and the point after it.
UINT CheckSegment(const SegmentPnt* segment, UINT noSegment, UINT tooClose);
// A pick handed to a layout dialog: the accepted segment point (or none),
// whose names and figure link go into the line data when there is one.
const SegmentPnt* TakePickedSegment(const SegmentPnt* segment, const PickTexts& texts, CAutoLocPipeData* line);

// A layout dialog's button: control, label text (0: the template's
// label) and check mode.
struct ButtonSpec {
    int id;
    UINT label;
    int checkMode;
};
// Attaches the buttons to their controls with their labels.
void InitButtons(CKWDialog* dialog, const ButtonSpec* specs, std::unique_ptr<CBtn>* buttons, int count);
// Attaches the name edits to their controls.
void InitEdits(CKWDialog* dialog, const int* ids, std::unique_ptr<CEditEx>* edits, int count, UINT kind);
// The control shows the name (set only when it differs, so that the caret
// stays).
void ShowName(CKWDialog* dialog, int id, const CString& name);
// Shows or hides the controls.
void ShowControls(CKWDialog* dialog, std::initializer_list<int> ids, bool show);

// The "staking" sketch goes, the dialog hides and the main frame picks a
// line for it.
void StartLinePick(CKWDialog* dialog);

} // namespace autoloc_layout
