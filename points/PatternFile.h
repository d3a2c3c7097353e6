// Point patterns: a list of plane offsets (X, Y) laid out around a base point
// and turned by a rotation, and the ".pattern" text file that holds them.
//
// File: the header line "Point pattern version=1", then one line "X,Y" with
// three decimals for each complete point. Reading skips the first line
// whatever it holds, reads every further line as two numbers separated by
// commas and/or blanks (anything after the second number is ignored) and
// skips a line without two numbers.
#pragma once

#include "WinString.h"

#include <vector>

class Pnt;

struct PatternPoint {
    double x = 0.0;  // along the first axis: north at rotation 0
    double y = 0.0;  // along the second axis: east at rotation 0
    int xSet = 0;
    int ySet = 0;
    bool IsComplete() const { return xSet == 1 && ySet == 1; }
};

using PatternPoints = std::vector<PatternPoint>;

class CPatternFile {
public:
    static constexpr const char* kHeader = "Point pattern version=1";
    // Lines are read in pieces of at most this many bytes.
    static constexpr int kReadPiece = 299;

    // The points of the file (each complete); empty for an empty path or a
    // file that cannot be opened.
    static PatternPoints Read(const CString& path);
    // The file text of the complete points (incomplete ones are left out).
    static std::string Format(const PatternPoints& points);
    // Writes the file whole or not at all: the text goes to a temporary file
    // beside it that is renamed over the old one. False, with the system's
    // reason in *error when given, when it could not be written; the old file
    // then stays as it was.
    static bool Write(const CString& path, const PatternPoints& points, CString* error = nullptr);

    // Where a pattern point lands about the base (north, east) at rotation
    // degrees: the pattern turns counter-clockwise on a north-up map.
    static void Place(double baseNorth, double baseEast, const PatternPoint& point, double rotationDegrees,
                      double* north, double* east);
};
