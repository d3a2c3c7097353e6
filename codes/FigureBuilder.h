// The figure geometry builder: fills framekit's segment-array form of a
// figure (Figure, FigSeg), one current Figure at a time, by point ids;
// keeps the points that neighbouring segments share single; walks the
// segments to give each its start station; and keeps the error of the last
// failed point-id look-up for the caller to show later. The figures model
// converts its linked figures through it (CFigures::BuildFigure).
#pragma once

#include "FigureSegments.h"
#include "Pnt.h"
#include "WinString.h"

class CFigures;

// Segment kinds of a Figure.
enum : int {
    FIGSEG_LINE = 0,
    FIGSEG_CENTRE_ARC = 1,
    FIGSEG_THREE_POINT_ARC = 2,
    FIGSEG_SPIRAL = 3,
    FIGSEG_CENTRE_ARC_ALT = 4,
    FIGSEG_SECTION = 5,
    FIGSEG_SECTION_ALT = 6,
};
// The name of a default section segment.
enum : unsigned { IDS_FIGBLD_SECTION = 15134 };

// Makes the figure the current Figure (null: none).
void figbld_setFigure(Figure* figure);
Figure* figbld_getFigure();
// Sets the current Figure's index, description, code, start station and
// type; nothing without a current Figure.
void figbld_setHeader(int index, LPCTSTR description, LPCTSTR code, double startStation, int type);

// Builds a segment of the kind from up to five numeric point ids (a zero id
// ends the list) and adds it at the end, or at an index: the first id is the
// start; for kind 0 the next is the end; for kinds 1, 2 and 4 the next two
// are middle and end (the parameter is kept for kinds 1 and 4); for kind 3
// the next four are second, middle, fourth and end. 1 or 0.
int figbld_appendSegment(int kind, int parameter, long id1, long id2 = 0, long id3 = 0, long id4 = 0, long id5 = 0);
int figbld_addSegmentByIds(int index, int kind, int parameter, long id1, long id2 = 0, long id3 = 0, long id4 = 0,
                           long id5 = 0);
// The same with text ids (alphanumeric point ids; an empty id ends the
// list); the numeric form holds the id's number when it is all digits.
int figbld_appendSegmentText(int kind, int parameter, const CString* ids, int count);
int figbld_addSegmentByTextIds(int index, int kind, int parameter, const CString* ids, int count);
// Adds a copy of the segment at the index (-1: at the end). 0 without a
// current Figure or segment, or for an index below -1 or above the segment
// count; section kinds go to figbld_insertSectionSegment, the others to
// figbld_insertSegment.
int figbld_addSegment(int index, const FigSeg* segment);
// Inserts a plan segment (see FigureBuilder.cpp for placeholders and
// shared points); 1.
int figbld_insertSegment(int index, const FigSeg& segment);
// Inserts a section segment; the index used.
int figbld_insertSectionSegment(int index, const FigSeg& segment);
// The offset a zero-offset section segment at the index takes from its
// neighbours (type-4 Figures of two segments or more); 1 when one was set.
int figbld_sectionIndexOffset(Figure& figure, int index);

// Measures the model's figure with the number in the module's own Figure:
// refilled from the model, stations walked. 1 or 0. figbld_freeFigure
// deletes that Figure; figbld_measuredFigure gives it (null when none).
int figbld_measureFigure(int number, const CFigures& figures);
void figbld_freeFigure();
const Figure* figbld_measuredFigure();
// Gives every segment its start station, from the Figure's start station
// (0 when unset); 0 at the first segment whose length cannot be found.
int figbld_computeStations(Figure& figure);
// The segment's end station (its start station plus its length, its points
// looked up by id in the project's points); 1, or 0 when a point is missing.
int figbld_segmentEndStation(const FigSeg& segment, double* out);

// Point look-up for the point tool: for an id that passes the point-id
// check, 0 with the point when it exists and 1 without; for one that
// fails, 0 and, for a non-empty id, the check's error texts saved.
int figbld_findPoint(const CString& id, Pnt* out);
// Shows the saved point-id error when there is one and returns the message
// box's result; otherwise returns value unchanged.
int figbld_showError(int value);
// The saved texts (empty when there is no error).
void figbld_getError(CString* text1, CString* text2, CString* text3);
