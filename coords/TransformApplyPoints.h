// Stand-in: applying the rotate, translate and scale similarity to project
// points. Until it is built the two calls do nothing and report no point
// moved.
#pragma once

#include "WinString.h"

class CGridCtrl;
class CTransSimilarity;

// Writes the six raw-file comment lines that report the similarity.
void WriteRtsReport(const CTransSimilarity& similarity);

// Moves the chosen points with the similarity and stores them again: the
// rows selected in the opener's point grid, or, without a grid, the points
// the point-selection dialog names. Writes the report, an adjusted-point
// record per moved point and the rotate/translate page's undo list,
// redraws the figures, shows the closing message (titled with title) and
// clears the orientation when its station or backsight moved. Returns the
// number of points stored; 0 as well after a cancelled selection. The
// caller (the control-pair dialog) ends itself afterwards.
int ApplyRtsToPoints(const CTransSimilarity& similarity, CGridCtrl* openerGrid, const CString& title);
