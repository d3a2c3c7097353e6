// KML export: every point of the project as a placemark of a KML 2.2
// document, its position converted from the project's coordinate system to
// WGS84 longitude, latitude and height ("LL84") by the GNSS manager's
// position converter.
//
// The file is UTF-8, as its prologue declares, whatever the program's text
// setting; names and descriptions are written as XML character data. A
// placemark is named by the point's id when every id is numeric
// (AllPointIdsNumeric), else by a running number. A point without a
// northing or easting is written at 0, 0, 0; one without an elevation at
// height 0. Points the converter fails on
// are counted and told in one prompt at the end (the first error and the
// count); their placemarks carry the values the converter left.
#pragma once

#include "ProjectPointWalk.h"
#include "WinString.h"
#include "WinTypes.h"

#include <string>

class KmlFile {
public:
    KmlFile() = default;
    virtual ~KmlFile() = default;
    KmlFile(const KmlFile&) = delete;
    KmlFile& operator=(const KmlFile&) = delete;

    // Writes the project's points to path: 1 when the whole document was
    // written (an empty project gives an empty file); 0 when the file could
    // not be created or a write failed, the reason then in *error.
    virtual int Export(LPCTSTR path, LPCTSTR jobName, CString* error = nullptr);

    // "lon,lat,height": "%f" each, the height with "+" when above 0.
    static std::string FormatCoordinates(double longitude, double latitude, double height);
    // The text as XML character data: & < > " ' and the line ends as
    // character references, other control characters left out.
    static std::string EscapeXml(const CString& text);

    // The points the converter failed on in the last export.
    int GetConversionFailures() const { return m_failures; }

private:
    int m_failures = 0;
};
