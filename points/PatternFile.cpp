/*
 * Turns pattern text into point lists and back, and rotates single offsets into map coordinates.
 * Write sends the text from Format to the atomic file writer, and Read parses the same layout, so
 * a round trip keeps three decimals. Nothing is kept between calls.
 */
#include "PatternFile.h"

#include "Encoding.h"
#include "WinFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

PatternPoints CPatternFile::Read(const CString& path)
{
    PatternPoints points;
    if (path.IsEmpty())
        return points;
    // Saves go through a temporary beside the file: one a killed save left
    // goes now.
    vl::file::RemoveStaleTemporaries(path);
    FILE* file = _wfopen(path, L"r");
    if (!file)
        return points;
    char line[kReadPiece + 1];
    bool first = true;
    while (std::fgets(line, sizeof line, file)) {
        if (first) {
            first = false;
            continue;
        }
        // Commas separate like blanks; a semicolon does not.
        for (char* c = line; *c; ++c) {
            if (*c == ',')
                *c = ' ';
        }
        PatternPoint point;
        // "10.5,3" has become "10.5 3" and gives x 10.5 and y 3; "10.5;3" stops after one number
        // and is skipped.
        if (std::sscanf(line, "%lf%lf", &point.x, &point.y) != 2)
            continue;
        point.xSet = point.ySet = 1;
        points.push_back(point);
    }
    std::fclose(file);
    return points;
}

std::string CPatternFile::Format(const PatternPoints& points)
{
    std::string text = kHeader;
    text += '\n';
    char line[96];
    for (const PatternPoint& point : points) {
        if (!point.IsComplete())
            continue;
        std::snprintf(line, sizeof line, "%.3f,%.3f\n", point.x, point.y);
        text += line;
    }
    return text;
}

bool CPatternFile::Write(const CString& path, const PatternPoints& points, CString* error)
{
    // Cleared first so that an earlier call's error is not reported as this one's. An empty path
    // leaves it 0, and ENOENT then stands in.
    errno = 0;
    if (!path.IsEmpty() && vl::file::WriteFileAtomically(path, Format(points)))
        return true;
    if (error) {
        const int code = errno ? errno : ENOENT;
        *error = CString(vl::enc::FromUtf8(std::strerror(code)).c_str());
    }
    return false;
}

void CPatternFile::Place(double baseNorth, double baseEast, const PatternPoint& point, double rotationDegrees,
                         double* north, double* east)
{
    // Offset (10, 0) turned by 90 degrees has c = 0 and s = 1, so it lands 10 west of the base.
    const double r = rotationDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    *north = baseNorth + point.x * c + point.y * s;
    *east = baseEast + point.y * c - point.x * s;
}
