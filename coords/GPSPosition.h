// The GNSS position converter: WGS84 latitude, longitude and height to the
// project's grid and elevation and back, through the coordinate-system
// library (geoframe), the project's vertical datum (0 WGS84 ellipsoid
// heights, 1 ellipsoid heights of the system's datum, 3 orthometric heights
// from a geoid model file of the mapping folder), the depth sounder and the
// received RTCM transformation messages when the active profile asks for
// them. It also answers the dictionary questions of the coordinate-system
// pickers and the calculator, converts between two named systems, keeps
// automatic recording's acceptance test and the local east/north/up frame
// of a base point (GPSPositionFrame.cpp).
//
// Threads: conversions run on the GNSS threads and on the user-interface
// thread under "ConvertMutex" (re-entrant, 200 ms wait). Setting a new
// system builds its records and geoid model apart and swaps them in under
// the mutex, so a conversion in progress finishes on the old ones.
#pragma once

#include "TimedMutex.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class G2Data;
class CComboBox;
struct cs_Cnvrtprm_;
struct cs_Csprm_;
struct cs_GeoidHeight_;

class CGPSPosition {
public:
    CGPSPosition();
    virtual ~CGPSPosition();
    CGPSPosition(const CGPSPosition&) = delete;
    CGPSPosition& operator=(const CGPSPosition&) = delete;

    // Result codes of the conversions.
    enum : int { CONVERTED = 1, OUTSIDE = 2, FAILED = 4 };
    // Text ids.
    enum : UINT {
        IDS_VDATUM_ELLIPSOID = 27030,
        IDS_VDATUM_SYSTEM = 19029,
        IDS_VDATUM_UNKNOWN = 16535,
        IDS_GEOID_UNUSABLE = 21198,
        IDS_GEOID_MISSING = 21199,
        IDS_SYSTEM_UNKNOWN = 21200,
        IDS_NO_PROJECT_SYSTEM = 26557,
        IDS_GEOID_FAILED = 27037,
        IDS_CONVERT_FAILED = 27039,
        IDS_LIBRARY_SAYS = 27041,
        IDS_NEEDS_ELEVATION = 27050,
        IDS_NO_DICTIONARIES = 27065,
        IDS_CHOOSE_SYSTEM = 35599,
        IDS_CONVERTER_BUSY = 74405,
    };

    // ---- The GNSS manager's converter ----
    // The converter of the active GNSS manager (the one constructed last and
    // still alive), or null. The calculator, the pickers and the
    // transformations use it so that they take their turns with the GNSS
    // threads; only its conversions consult the receiver (RTCM
    // transformation messages, depth sounder).
    static CGPSPosition* GetActive();
    // The GNSS manager makes its converter the active one when it is made,
    // and clears it when it goes; clearing leaves a converter made active
    // since in place.
    static void SetActive(CGPSPosition* position);
    static void ClearActive(CGPSPosition* position);

    // ---- Dictionaries and set-up ----
    // Opens the dictionaries of the mapping folder and sets up the WGS84
    // geocentric conversion; 1, or 0 after a prompt titled titleId (no
    // prompt for titleId 0).
    int OpenCoordSysDictionaries(UINT titleId);
    // Makes key the project system with the vertical datum; false with a
    // message (possibly empty) when it cannot.
    bool SetCoordinateSystem(LPCTSTR key, int verticalType, LPCTSTR verticalName, CString* message);
    // Sets the converter from the project's settings; on failure, with
    // showErrors 1, mode 1 tells the user and any other mode runs the
    // selection dialog. 1 when a system is set up afterwards, else 0.
    int SetupCoordinateSystem(int showErrors, int mode);
    // "LLCSRS" for a system of the group "CANADA_GNSS", else "LL84".
    static CString GetGeographicSystem(LPCTSTR key);
    CString GetTargetKey() const;
    CString GetSourceKey() const;
    int GetVerticalType() const;
    CString GetVerticalName() const;

    // ---- The chain ----
    int GeodeticToGrid(double lat, double lon, double height, double* north, double* east, double* elev);
    int GridToGeodetic(double north, double east, double elev, double* lat, double* lon, double* height);
    // Many grid points converted as GridToGeodetic converts them, on the
    // system set when the run was made: the library's conversions are
    // looked up once, and the second pass that a height-taking datum shift
    // needs is left out when the system has none (its result would be the
    // first pass's). For one thread; short-lived (a report's points).
    class GeodeticRun {
    public:
        explicit GeodeticRun(CGPSPosition& position);
        ~GeodeticRun();
        GeodeticRun(const GeodeticRun&) = delete;
        GeodeticRun& operator=(const GeodeticRun&) = delete;
        int GridToGeodetic(double north, double east, double elev, double* lat, double* lon, double* height);

    private:
        CGPSPosition& m_Position;
        std::shared_ptr<const void> m_Keep;   // the system's records while the run lasts
        cs_Cnvrtprm_* m_Back = nullptr;
        cs_Cnvrtprm_* m_Forward = nullptr;
        bool m_Planar = false;
    };
    int CartesianToGeodetic(double x, double y, double z, double* lat, double* lon, double* height);
    int GeodeticToCartesian(double lat, double lon, double height, double* x, double* y, double* z);
    // Replaces the whole chain when set: the GNSS manager's unit tests feed
    // positions through a converter of their own.
    std::function<int(double, double, double, double*, double*, double*)> m_Converter;
    // The text of the last failure; text 74405 when the converter stays
    // busy for 200 ms.
    CString GetErrorText() const;
    // Runs fn while no conversion is under way (a blocking wait for
    // "ConvertMutex"): changes to the library's shared records go through here.
    template <class Fn>
    void RunExclusive(Fn fn)
    {
        std::lock_guard<vl::sync::RecursiveTimedMutex> guard(m_ConvertMutex);
        fn();
    }

    // ---- Vertical datum ----
    static bool DescribeVerticalDatum(int type, LPCTSTR geoidName, LPCTSTR coordSysKey, int withNumber, CString* text);
    static void ParseVerticalDatum(LPCTSTR text, int* type, CString* name);
    void FillVerticalDatumCombo(CComboBox* combo, int type, LPCTSTR name, LPCTSTR systemKey, int withoutSystemDatum);
    // The mapping folder's host path of a geoid model: the name must be a
    // bare file name (no separators, no "..") of a file listed there,
    // matched without case. Empty when there is none; *tooLong is set for a
    // name whose path would pass 260 bytes.
    static std::string GeoidHostPath(const CString& name, bool* tooLong = nullptr, bool* isFolder = nullptr);

    // ---- Queries (the pickers, the calculator, localisation) ----
    void FillGroupCombo(CComboBox* combo, LPCTSTR select, int withoutGeographic);
    CString GetGroupDescription(int groupIndex);
    int GetSystemGroup(LPCTSTR key, CString* text, int wantName);
    void GetSystemKeyInGroup(int groupIndex, int systemIndex, CString* key);
    // The group's systems in metres or degrees, each shown as "key - name"
    // and ordered by key as a person reads it (numbers by value: EPSG:2000
    // before EPSG:3857 before EPSG:20002); the item data is the system's
    // index in the group. filter (when not empty) keeps the systems whose
    // key or name holds it, without case. The system `select` is chosen,
    // else the first.
    void FillSystemCombo(CComboBox* combo, int groupIndex, LPCTSTR select, const CStringArray* exclude,
                         LPCTSTR filter = nullptr);
    // The key of the entry chosen in a list FillSystemCombo filled for the
    // group; empty when none is chosen.
    CString GetChosenSystemKey(CComboBox* combo, int groupIndex);
    CString GetSystemDescription(LPCTSTR key);
    bool IsGeographicSystem(LPCTSTR key);
    int GetConvergence(LPCTSTR key, double north, double east, double* value);
    int GetScaleFactor(LPCTSTR key, double north, double east, double* value);
    double GetProjectConvergence(double latitude, double longitude);
    double GetInverseScaleFactor(double latitude, double longitude);
    double GetElevationFactor(double latitude, double longitude, double height);
    int ConvertBetweenSystems(LPCTSTR sourceKey, double* sourceNorth, double* sourceEast, double* sourceElev,
                              LPCTSTR destKey, double* destNorth, double* destEast, double* destElev, int direction);
    void OpenConversionGeoids(LPCTSTR sourceModel, LPCTSTR destModel);
    void CloseConversionGeoids();

    // ---- Compatibility with projects keyed by EPSG code ----
    // The EPSG code of the project system ("EPSG:32632" or a dictionary
    // system that stands for one), 0 without one.
    int GetEpsgCode() const;
    static int ParseEpsgKey(LPCTSTR key);
    // A key as the library takes it (UTF-8); the older written forms of EPSG
    // keys ("EPSG-32632", "EPSG32632") become "EPSG:32632".
    static std::string LibraryKey(LPCTSTR key);

    // ---- Automatic recording's acceptance test ----
    // The tolerances of automatic recording, the interval mode (1 by
    // distance in metres, else by time in seconds) and the profile's
    // reference station (-1: any); forgets the last recorded position.
    void SetAutoStoreFilter(int minSolution, int minSatellites, double maxPdop, double maxHorizontal,
                            double maxVertical, int intervalMode, double seconds, double metres, int stationId = -1);
    // 1 to record the epoch (its grid position, project units, in north,
    // east, elev), 4 to skip it. An epoch without a grid position is skipped.
    int AcceptAutoStorePosition(const G2Data& data, double* north, double* east, double* elev);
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
    // The clock of automatic recording's interval and of the point
    // measurements made with this converter (CGnssPositionMeasure); null:
    // the tick count.
    std::function<DWORD()> m_Ticks;

    // ---- The local frame ----
    // East, north and up of a point from a base point taken at height 0, in
    // the base's local frame (metres); 1, or 4 on failure.
    int GetLocalVector(double baseLatitude, double baseLongitude, double latitude, double longitude, double height,
                       double* east, double* north, double* up);
    // The inverse: the WGS84 position at east, north and up (metres) from
    // the base point taken at height 0; 1, or 4 on failure.
    int OffsetGeodetic(double baseLatitude, double baseLongitude, double east, double north, double up,
                       double* latitude, double* longitude, double* height);

    static double Hypot(double a, double b);
    // Moves a WGS84 position by local east and north offsets (metres) and
    // gives it a new height; 1, or 4 when a conversion fails.
    static int MoveGeodetic(double latitude, double longitude, double east, double north, double newHeight,
                              double* outLatitude, double* outLongitude, double* outHeight);
    int m_Setups = 0;

private:
    // What one conversion uses: the two systems and the geoid model; built
    // apart and swapped in whole under the mutex.
    struct State;
    std::shared_ptr<State> m_State;
    mutable vl::sync::RecursiveTimedMutex m_ConvertMutex;   // "ConvertMutex"
    CString m_ErrorText;
    cs_GeoidHeight_* m_ConversionGeoid[2] = {nullptr, nullptr};
    int LibraryFailure();
    int ConvertToGrid(const State& s, double lat, double lon, double height, double* north, double* east,
                      double* elev);
    // The body of GridToGeodetic with the two conversions given (grid to
    // geodetic and back, each in place, 0 on success); planar: the back
    // conversion's plan result does not depend on the height.
    template <class Back, class Forward>
    int GridToGeodeticWith(const State& s, Back back, Forward forward, bool planar, double north, double east,
                           double elev, double* lat, double* lon, double* height);
    struct AutoStore {
        int minSolution = 0, minSatellites = 0, intervalMode = 0, stationId = -1;
        double maxPdop = 0.0, maxHorizontal = 0.0, maxVertical = 0.0, seconds = 0.0, metres = 0.0;
        bool haveLast = false;
        double lastNorth = 0.0, lastEast = 0.0;
        DWORD lastTick = 0;
        int lastRejection = 0;
    } m_AutoStore;
    std::mutex m_AutoStoreLock;

    // WGS84 geodetic (degrees, metres) to earth-centred metres, or back with
    // toCartesian false; in place. PROJ directly, so that the local frame
    // needs neither the dictionaries nor "ConvertMutex".
    static int WgsGeocentric(bool toCartesian, double& a, double& b, double& c);
    // 3x3 rotation about the axis letter (x, y or z) by t radians, product
    // of two 3x3 matrices, and a 3x3 matrix times a vector.
    static void RotationMatrix3(double t, char axis, double out[3][3]);
    static void MultiplyMatrix3(const double a[3][3], const double b[3][3], double out[3][3]);
    static void MultiplyMatrixVector3(const double m[3][3], const double v[3], double out[3]);
};
