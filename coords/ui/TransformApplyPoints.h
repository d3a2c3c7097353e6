// Applying the rotate, translate and scale similarity of the control-pair
// dialog to project points: the raw-file report, the move of each chosen
// point with its adjusted-point record and undo copy, and the closing
// messages.
#pragma once

#include "WinString.h"

class CGridCtrl;
class CTransSimilarity;

// Writes the six raw-file comment lines that report the similarity: its
// three translations in the project's length unit, its rotation and its
// scale (the origin and the slopes are not written).
void WriteRtsReport(const CTransSimilarity& similarity);

// Moves the chosen points with the similarity and stores them again: the
// rows selected in the opener's point grid (column 1 selected, the header
// row never), or, without a grid, the points the point-selection dialog
// names (its range and, when asked, the ids the raw file collects; an empty
// choice moves no point). Writes the report, an adjusted-point record per
// stored point and the rotate/translate page's undo list (the values from
// before the move), redraws the figures, shows the closing message (titled
// with title) and clears the orientation, once, when its station or
// backsight moved. Returns the number of points stored; 0 as well after a
// cancelled selection. The caller (the control-pair dialog) ends itself
// afterwards.
int ApplyRtsToPoints(const CTransSimilarity& similarity, CGridCtrl* openerGrid, const CString& title);
