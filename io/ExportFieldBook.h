// Field book (".fbk") export of the project's points and figures:
//
//   JOB <job> ! DT<MM-dd-yyyy> TM<HH:mm:ss>
//   UNIT FOOT DMS | UNIT USFOOT DMS | UNIT METER DMS   (no line for other units)
//   SCALE FACTOR <scale, 6 decimals>
//   EDM OFFSET 0.0000 / HORIZ ANGLE RIGHT / VERT ANGLE ZENITH
//   NE SS <id> <northing> <easting> <elevation> "<description>[ <note>]"
//   BEG <code>[<number>]  PT <id> ...  C3 (a curve through a point on the
//   arc)  MCS ... MCE (a smooth run)  END <code>[<number>]
//
// Points go in database order (a point without a northing or easting is left
// out), figures in the figure list's order; every straight segment writes
// both of its ends, so inner points of a straight run appear twice. A figure
// of a code the library does not hold is named by that code; one without any
// code writes "BEG " and "END " with an empty code text. The file is UTF-8
// text with LF line ends.
#pragma once

#include "WinString.h"
#include "WinTime.h"
#include "WinTypes.h"

class FigInfo;
class CgPoint;

// Writes the field book of the project to path: 1 when the whole file was
// written, else 0 with the reason in *error (when given). now: the date and
// time of the job line (the controller's clock when null).
int ExportFieldBook(LPCTSTR path, LPCTSTR projectName, CString* error = nullptr, const SYSTEMTIME* now = nullptr);

// The figure's block (BEG to END) as text; empty for a figure without nodes.
CString FieldBookFigureBlock(const FigInfo& figure);
