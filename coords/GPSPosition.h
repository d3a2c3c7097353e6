// The GNSS position converter in the least form the GNSS manager needs until
// the coordinate systems subsystem is built: WGS84 to the project's grid
// through PROJ when the project's system is an EPSG code, the acceptance
// test of automatic recording, and the text forms of the vertical datum
// that the program settings file stores ("0:" ellipsoid heights, "1:"
// heights of the system's datum, "3:" followed by a geoid file name).
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <functional>
#include <memory>
#include <mutex>

class G2Data;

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

    // Sets the conversion up for the project's coordinate system (its key
    // from the coordinate services). A key that names an EPSG code
    // ("EPSG:32637", "EPSG-32637" or "EPSG32637") gets a PROJ conversion from
    // WGS84, made once and kept while the key stays the same; any other key
    // leaves the chain without a conversion (every fix then has no grid
    // position). A code PROJ does not know leaves no conversion and its
    // error text for the first fix's notice. Always 1: the connection goes
    // on in every case.
    int SetupCoordinateSystem(int askUser, int silent);
    // Latitude and longitude (decimal degrees) and ellipsoidal height
    // (metres) to grid north, east and elevation (metres) under the
    // conversion lock (200 ms, else failure): 1 converted, 2 converted but
    // outside the system's area of use, 4 failed (no conversion, or PROJ
    // failed; the error text says why when there was an error, and is empty
    // for a project without an EPSG code). A converter given (tests) is used
    // instead of PROJ.
    int GeodeticToGrid(double lat, double lon, double height, double* north, double* east, double* elev);
    std::function<int(double, double, double, double*, double*, double*)> m_Converter;
    // The text of the last conversion error.
    CString GetErrorText() const;
    // The EPSG code of the conversion in use, 0 without one.
    int GetEpsgCode() const;
    // The EPSG code a key names, 0 when it names none.
    static int ParseEpsgKey(LPCTSTR key);
    // True when PROJ's database holds a coordinate reference system of the
    // EPSG code (looked up once per code for the run).
    static bool IsKnownEpsgCode(int code);

    // ---- Automatic recording's acceptance test ----
    // Stores the acceptance values (solution type, used satellites, PDOP,
    // horizontal and vertical deviations in metres, interval mode 0 time or
    // 1 distance, seconds, metres, the reference station id the corrections
    // must come from, -1 any) and forgets the last recorded place and time.
    void SetAutoStore(int minSolution, int minSatellites, double maxPdop, double maxHorizontal, double maxVertical,
                      int intervalMode, double seconds, double metres, int stationId = -1);
    // 1 when the epoch is to be recorded (its grid northing, easting and
    // elevation given out), else 4. In this order: used satellites, the
    // deviations, the reference station (a mismatch tolerated for
    // autonomous and SBAS fixes), the solution type, the PDOP, the grid
    // position, then the interval (the first epoch after SetAutoStore, later
    // ones by distance from, or time since, the last recorded one).
    int AcceptAutoStoreEpoch(const G2Data& data, double* north, double* east, double* elev);
    // Why the last epoch tested was refused: one of the AUTOSTORE_ values;
    // AUTOSTORE_ACCEPTED also while the interval has not passed (the epoch
    // was good, only too soon or too near).
    enum : int {
        AUTOSTORE_ACCEPTED = 0,
        AUTOSTORE_SATELLITES = 1,
        AUTOSTORE_PRECISION = 2,
        AUTOSTORE_STATION = 3,
        AUTOSTORE_SOLUTION = 4,
        AUTOSTORE_PDOP = 5,
        AUTOSTORE_NO_GRID = 6,
    };
    int GetLastAutoStoreRejection();
    // The tick source of the time interval (milliseconds); tests set one.
    std::function<DWORD()> m_Ticks;

    // Square root of a squared plus b squared.
    static double Hypot(double a, double b);
    // Moves a WGS84 position by local east and north offsets (metres) and
    // gives it a new height: earth-centred coordinates through PROJ, the
    // offset turned from the local east-north-up frame. 1 on success, 4 when
    // a conversion fails.
    static int OffsetGeodetic(double latitude, double longitude, double east, double north, double newHeight,
                              double* outLatitude, double* outLongitude, double* outHeight);
    int m_Setups = 0;

private:
    struct Conversion;
    std::shared_ptr<Conversion> m_Conversion;
    mutable std::timed_mutex m_ConvertMutex;   // "ConvertMutex"
    CString m_ErrorText;
    struct AutoStore {
        int minSolution = 0, minSatellites = 0, intervalMode = 0, stationId = -1;
        double maxPdop = 0.0, maxHorizontal = 0.0, maxVertical = 0.0, seconds = 0.0, metres = 0.0;
        bool haveLast = false;
        double lastNorth = 0.0, lastEast = 0.0;
        DWORD lastTick = 0;
        int lastRejection = 0;
    } m_AutoStore;
    std::mutex m_AutoStoreLock;
};
