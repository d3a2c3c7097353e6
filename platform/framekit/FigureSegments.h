// The segment-array form of a figure: a Figure holds its segments (FigSeg)
// in order, each naming its points by id and carrying its start station.
// Points of a segment by kind: 0 line, start and end; 1 arc about a centre,
// 2 arc through a point and 4 (points as for 1), start, middle and end (the
// middle is the centre for 1 and 4, a point on the arc for 2); 3 spiral,
// all five. Kinds 5 and 6 are section segments with an offset, a name, a
// whole number and two values.
#pragma once

#include "WinString.h"

#include <vector>

struct FigSeg {
    static constexpr double kUnset = -99999999.0;
    enum : int { kStart = 0, kSecond = 1, kMiddle = 2, kFourth = 3, kEnd = 4, kPointCount = 5 };

    short kind = 0;
    int parameter = 0;                 // kinds 1 and 4
    double startStation = kUnset;
    CString ids[kPointCount];          // start, second, middle, fourth, end
    long numericIds[kPointCount] = {};
    // Section kinds (5, 6).
    double offset = 0.0;
    CString sectionName;
    int sectionValue = 0;
    double sectionA = 0.0, sectionB = 0.0;
};

namespace align_figseg {
// Resets a segment: kind 0, no points, unset start station.
void InitAlignFigSeg(FigSeg& segment);
} // namespace align_figseg

class Figure {
public:
    int number = 0;
    int index = 0;
    CString description;
    CString code;
    double startStation = FigSeg::kUnset;
    int type = 0;

    // Empties the figure (no segments, header cleared) keeping nothing.
    void InitFigure();
    int GetSegCount() const { return static_cast<int>(m_segments.size()); }
    // The segment at a 0-based index, or null outside the figure.
    FigSeg* GetSegment(int index);
    const FigSeg* GetSegment(int index) const;
    // Adds a copy of the segment at the end; 1.
    int AppendSegment(const FigSeg& segment);
    // Inserts a reset segment before the index (the count appends); 1 on
    // success, 0 for an index outside 0..count.
    int InsertNewSegment(int index);

private:
    std::vector<FigSeg> m_segments;
};
