// Point-name rules: the order in which point ids sort, id ranges, and
// advancing an id by a step.
//
// Order: ids are compared piece by piece, where a piece is a run of digits or
// a run of other characters. Digit runs compare by their numeric value (any
// length, leading zeros ignored; "7" < "10"), other runs without regard to
// case; a digit run sorts before a run of other characters. When every piece
// compares equal, the shorter id sorts first, then a plain comparison of the
// texts decides, so only identical ids compare equal.
//
// Range text: items separated by "," or ";". An item is one id, or two ids
// joined by "-" ("100-199", both ends included), where an empty end is open
// ("500-" is 500 and above). Spaces around ids are ignored. An id that
// begins with "-" is read as a single id. An empty range holds no id.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CPntNames {
public:
    // Negative when a sorts before b, 0 when they are the same id, positive
    // when a sorts after b.
    static int CompareNames(LPCTSTR a, LPCTSTR b);

    // 1 when low <= id <= high in the point-name order; an empty bound is
    // open.
    static int IsInList(LPCTSTR id, LPCTSTR low, LPCTSTR high);

    // 1 when the id is one of the range's items or lies in one of its
    // ranges; 0 for an empty id or an empty range.
    static int IsInRange(LPCTSTR id, LPCTSTR range);

    // Advances the number at the end of the id by interval (which may be
    // negative): "A12" +1 -> "A13", "99" +1 -> "100", "P009" +1 -> "P010"
    // (a leading zero keeps the width), "10" -1 -> "9". An id without a
    // trailing number gets the interval appended when it is positive ("A" +2
    // -> "A2"); an empty id becomes the interval. The id always changes: an
    // interval of 0 counts as 1, and a negative step that would take the
    // number below 0 (or that an id without a number cannot take) is taken
    // forwards instead ("5" -6 -> "11", "ABC" -1 -> "ABC1"). Returns 1.
    static int IncrementName(CString& id, int interval);

private:
    // One step as above; 0 (id unchanged) when it cannot be taken.
    static int StepName(CString& id, int interval);
};
