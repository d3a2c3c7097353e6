// Minimal GNSS position converter until the coordinate systems subsystem is
// built: the text forms of the vertical datum that the program settings file
// stores ("0:" ellipsoid heights, "1:" heights of the system's datum,
// "3:" followed by a geoid file name).
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <functional>

class CGPSPosition {
public:
    CGPSPosition() = default;
    virtual ~CGPSPosition() = default;

    // Makes the coordinate-system library ready (titleId: title of the
    // failure message). There are no dictionaries to open until the
    // coordinate systems subsystem is built, so the library is always ready.
    int OpenCoordSysDictionaries(UINT /*titleId*/) { return 1; }

    // Text of a vertical datum type: 0 ellipsoid (text 27030 and " (WGS84)"),
    // 1 the coordinate system's datum (described as 0 until the dictionary
    // can name it), 3 the geoid name, any other type text 16535. With the
    // number flag the text starts with the type and ":". True when the type
    // was one of 0, 1 and 3.
    static bool DescribeVerticalDatum(int type, LPCTSTR geoidName, LPCTSTR coordSysKey, int withNumber, CString* text);

    // Type and geoid name of a stored text: with ":" the number in front of
    // it gives the type (0 and 1 with an empty name, 3 with the text after
    // the ":" as the name, any other number 0); without, texts 27030 and 19029
    // give 0 and 1, a file name ending ".GEO", ".BIN" or ".BYN" gives 3 with
    // the text as the name, anything else 0 with an empty name.
    static void ParseVerticalDatum(LPCTSTR text, int* type, CString* name);

    // Sets the converter up for the project's coordinate system (least
    // form: counted).
    void SetupCoordinateSystem(int a, int b)
    {
        (void)a;
        (void)b;
        ++m_Setups;
    }
    // Latitude and longitude (decimal degrees) and ellipsoidal height
    // (metres) to grid north, east and elevation (metres); 4 on failure.
    // Until the coordinate systems subsystem converts, the conversion is the
    // converter given (tests give one); without one it fails.
    int GeodeticToGrid(double lat, double lon, double height, double* north, double* east, double* elev)
    {
        if (!m_Converter)
            return 4;
        return m_Converter(lat, lon, height, north, east, elev);
    }
    std::function<int(double, double, double, double*, double*, double*)> m_Converter;

    // Square root of a squared plus b squared.
    static double Hypot(double a, double b);
    // Moves a WGS84 position by local east and north offsets (metres) and
    // gives it a new height: earth-centred coordinates through PROJ, the
    // offset turned from the local east-north-up frame. 1 on success, 4 when
    // a conversion fails.
    static int OffsetGeodetic(double latitude, double longitude, double east, double north, double newHeight,
                              double* outLatitude, double* outLongitude, double* outHeight);
    int m_Setups = 0;
};
