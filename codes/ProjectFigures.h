// The open project's figures as the rest of the program meets them: the
// linework that stored shots build (a point stored while the line toggle
// is on, 2332 straight, 2333 smooth, 2334 point on an arc, continues the
// current figure or starts one with the feature of the topo tool bar's
// code; the traverse shot store, the store dialog and the GNSS store call
// it after the point is stored), what deleting or renaming a point does to
// them, and which codes stay out of surfaces.
#pragma once

#include "WinString.h"

class CFigures;
class Pnt;

// The open project's figures; null without a project.
CFigures* ProjectFigures();

// Adds the stored point (its id, position and the stored point it stands
// for) to the figures by the line command: the current figure, else a new
// one. The job record's current figure number follows and the figure becomes
// current. The figure's number, 0 when nothing was added (no line command,
// no project, or the figure refused the point).
int AddShotToFigure(const Pnt& point, int lineCommand);

// A deleted point leaves every figure: its nodes are removed and the rest
// of each figure joined up (a figure left with fewer than two nodes is
// deleted); the records follow. The number of nodes removed.
int RemovePointFromFigures(const CString& id);
// A renamed point's nodes carry its new name (records too). The number of
// nodes renamed.
int RenamePointInFigures(const CString& oldId, const CString& newId);
