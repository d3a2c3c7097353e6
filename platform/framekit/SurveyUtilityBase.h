// Unit settings of the survey utility and the unit codes shared by every
// subsystem that converts or shows a measurement. The program's survey
// utility derives from CSurveyUtilityBase and adds the conversions, formats
// and entry parsers as virtual overrides; framekit code and the parsing
// engine call them through a CSurveyUtilityBase pointer.
//
// Most settings come in two entries: entry 0 is the open project's (the
// current unit), entry 1 the program's default for new projects.
#pragma once

#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

class Pnt;

// Code 0, given to a conversion or a format, stands for the current unit.
inline constexpr int kUnitCurrent = 0;

enum UnitLength : int {
    LEN_METERS = 1,
    LEN_FEET = 2,               // international feet
    LEN_FEET_INCHES = 3,        // international feet and inches
    LEN_US_FEET = 4,            // US survey feet
    LEN_US_FEET_INCHES = 5,     // US survey feet and inches
    LEN_MILLIMETERS = 23,
    LEN_CENTIMETERS = 24,
    LEN_INCHES = 25,
};

// Angles are held in decimal degrees; codes 6 to 10 and 22 only choose the
// display form.
enum UnitAngle : int {
    ANG_DEGREES = 6,            // decimal degrees
    ANG_DEG_MIN = 7,            // degrees and decimal minutes
    ANG_DMS = 8,                // degrees, minutes and seconds
    ANG_LATITUDE = 9,           // degrees, minutes, seconds with hemisphere
    ANG_LONGITUDE = 10,
    ANG_RADIANS = 11,
    ANG_GONS = 12,
    ANG_PACKED_DMS = 22,        // DDD.MMSSss
    ANG_SECONDS = 26,           // seconds of arc
};

enum UnitArea : int {
    AREA_SQ_METERS = 13,
    AREA_HECTARES = 14,
    AREA_SQ_FEET = 15,          // international
    AREA_ACRES = 16,            // international
    AREA_US_SQ_FEET = 17,
    AREA_US_ACRES = 18,
};

enum UnitVolume : int {
    VOL_CUBIC_METERS = 19,
    VOL_CUBIC_FEET = 20,        // international
    VOL_US_CUBIC_FEET = 21,
};

// Direction conventions.
enum Direction : int {
    DIR_NORTH_AZIMUTH = 0,
    DIR_SOUTH_AZIMUTH = 1,
    DIR_BEARINGS = 2,
};

// Options of FormatDistance, passed by value.
struct DistanceFormat {
    int station = 0;     // 1 asks for the station form ("12+34.567")
    int from = 0;        // length code of the value (0 = current)
    int to = 0;          // length code of the text (0 = current)
    int decimals = -1;   // negative = the default length precision (entry 0)
};

class CSurveyUtilityBase {
public:
    CSurveyUtilityBase() = default;
    CSurveyUtilityBase(const CSurveyUtilityBase&) = default;
    CSurveyUtilityBase& operator=(const CSurveyUtilityBase&) = default;
    virtual ~CSurveyUtilityBase() = default;

    // ---- Operations of the program's survey utility (in slot order) -------
    virtual double ConvertAngle(double value, int from, int to) = 0;
    virtual CString FormatDistance(double value, DistanceFormat format) = 0;
    virtual CString FormatAngle(double value, int isDirection, int from, int to, int decimals) = 0;
    virtual CString FormatArea(double value, int from, int to) = 0;
    virtual CString FormatVolume(double value, int from, int to) = 0;
    virtual double ParseDistanceEntry(CString text, int unitIn, int unitOut, int showMessage,
                                      CString* errorText, int allowPointPairs, int allowArithmetic) = 0;
    virtual double ParseDirectionEntry(CString text, int unitIn, int unitOut, int showMessage,
                                       CString* errorText, int allowPointPairs, int allowArithmetic,
                                       int angleOnly) = 0;
    virtual double ParseNumber(CString text) = 0;

    // ---- Unit settings ----------------------------------------------------
    // which: 0 the open project's setting, 1 the program default. Any other
    // index is treated as 0.
    int GetUnitLen(int which = 0) const { return m_UnitLen[Index(which)]; }
    void SetUnitLen(int unit, int which = 0) { m_UnitLen[Index(which)] = unit; }
    int GetUnitAng(int which = 0) const { return m_UnitAng[Index(which)]; }
    void SetUnitAng(int unit, int which = 0) { m_UnitAng[Index(which)] = unit; }
    int GetPrecLen(int which = 0) const { return m_PrecLen[Index(which)]; }
    void SetPrecLen(int prec, int which = 0) { m_PrecLen[Index(which)] = prec; }
    int GetPrecAng(int which = 0) const { return m_PrecAng[Index(which)]; }
    void SetPrecAng(int prec, int which = 0) { m_PrecAng[Index(which)] = prec; }
    int GetDirection(int which = 0) const { return m_Direction[Index(which)]; }
    void SetDirection(int direction, int which = 0) { m_Direction[Index(which)] = direction; }
    double GetScale(int which = 0) const { return m_Scale[Index(which)]; }
    void SetScale(double scale, int which = 0) { m_Scale[Index(which)] = scale; }
    int GetRefractionCurvature(int which = 0) const { return m_RefractionCurvature[Index(which)]; }
    void SetRefractionCurvature(int on, int which = 0) { m_RefractionCurvature[Index(which)] = on; }

    int GetUnitArea() const { return m_UnitArea; }
    void SetUnitArea(int unit) { m_UnitArea = unit; }
    int GetUnitVol() const { return m_UnitVol; }
    void SetUnitVol(int unit) { m_UnitVol = unit; }
    // Station form: 0 "+" before the last two digits of the whole part, 1
    // before the last three, 2 no station form.
    int GetStationFormat() const { return m_StationFormat; }
    void SetStationFormat(int format) { m_StationFormat = format; }

    // Family of a unit: length 1, 23, 24 -> 1 (metric), 2, 3 -> 2
    // (international feet), 4, 5, 25 -> 4 (US survey feet); angle 7, 8, 9,
    // 10, 22 -> 8 (sexagesimal forms), 6, 11, 12, 26 -> themselves. Any other
    // code is its own family.
    static int GetUnitLenBase(int unit);
    static int GetUnitAngBase(int unit);

    // ---- Degrees-minutes-seconds text (unit 8) ----------------------------
    // Highest count of decimals offered for an angle unit.
    static int MaxPrecAng(int unit);
    // A precision valid for the unit: the given one when it lies in 0 ..
    // MaxPrecAng(unit), else the nearest bound.
    static int MakePrecAngValid(int unit, int prec);
    // The precisions offered for an angle unit: "0" to MaxPrecAng(unit),
    // each with its count of decimals as the value; returns the count.
    static int GetPrecAngList(int unit, CStringArray* texts, CDWordArray* values);
    // The precision a unit starts with when it is chosen: length 3 for
    // metres, feet and US feet, 1 for millimetres, 2 for centimetres, 16
    // (sixteenths) for the feet-and-inches units and inches; angle 4 for
    // decimal degrees and gons, 2 for degrees and minutes, 6 for radians,
    // 1 for the degrees-minutes-seconds forms and seconds.
    static int GetPrecLenTest(int unit);
    static int GetPrecAngTest(int unit);
    // Text of unsigned degrees, minutes and seconds (as DegreesToDMS gives
    // them, unrounded): seconds rounded to prec decimals, a rounded 60
    // carried into the minutes and a 60 there into the degrees, 360 degrees
    // shown as 0; "%.0f°%02.0f'%0*.*f\"" with the seconds field two digits
    // wide before the point.
    static CString FormatDegMinSec(int prec, double degrees, double minutes, double seconds);

    // ---- Coordinate order and labels --------------------------------------
    // The order in which the three coordinates (northing, easting, elevation)
    // are shown and entered, and their labels:
    //   1  northing, easting, elevation   labels N E Z ("Northing" ...)
    //   2  easting, northing, elevation   labels E N Z
    //   3  northing, easting, elevation   labels Y X Z (Y north, X east)
    //   4  easting, northing, elevation   labels X Y Z (X east, Y north)
    //   5  northing, easting, elevation   labels X Y Z (X north, Y east)
    // Any other order shows no labels and no values.
    int GetCoordinateOrder() const { return m_CoordinateOrder; }
    void SetCoordinateOrder(int order) { m_CoordinateOrder = order; }
    // Which coordinate (0 northing, 1 easting, 2 elevation) is shown at
    // display position 0, 1 or 2; -1 for an invalid order or position.
    int GetCoordIndex(int position) const;
    // Label of display position 0, 1 or 2. style: 0 long ("Northing"), 1
    // short ("North"), 2 one letter ("N"). colon 1 appends ":". unit 1
    // appends the current length unit's symbol in brackets (" (m)"). width >
    // 0 pads the label with spaces on the right to that many characters.
    CString GetCoordLabel(int position, int style = 1, int colon = 0, int width = -1, int unit = 0) const;
    // The coordinate triple the display functions work on.
    void SetCoordValue(double northing, double easting, double elevation);
    void SetCoordValue(const Pnt& pnt);
    // Coordinate of display position 0, 1 or 2 of the triple as a distance
    // text (FormatDistance, no station form); empty for the unset value.
    CString GetCoordValue(int position, int from = 0, int to = 0, int decimals = -1);
    // The coordinate of display position 0, 1 or 2 of the triple as a number.
    double GetCoordNumber(int position) const;
    // Writes a value typed at display position 0, 1 or 2 into the matching
    // coordinate of a point.
    void UpdateCoordValue0(Pnt& pnt, double value) const { UpdateCoordValue(0, pnt, value); }
    void UpdateCoordValue1(Pnt& pnt, double value) const { UpdateCoordValue(1, pnt, value); }
    void UpdateCoordValue2(Pnt& pnt, double value) const { UpdateCoordValue(2, pnt, value); }
    void UpdateCoordValue(int position, Pnt& pnt, double value) const;

    // Symbol of a length unit as the display uses it ("m", "ft", "usft",
    // "mm", "cm", "in"); empty for an unknown code.
    static CString GetUnitLenSymbol(int unit);

protected:
    static int Index(int which) { return which == 1 ? 1 : 0; }

    int m_UnitLen[2] = {1, 1};
    int m_UnitAng[2] = {8, 8};
    int m_UnitArea = 13;
    int m_UnitVol = 19;
    int m_Direction[2] = {0, 0};
    int m_StationFormat = 1;
    int m_PrecLen[2] = {3, 3};
    int m_PrecAng[2] = {0, 0};
    double m_Scale[2] = {1.0, 1.0};
    int m_RefractionCurvature[2] = {0, 0};
    int m_CoordinateOrder = 1;
    double m_Coord[3] = {-99999999.0, -99999999.0, -99999999.0};   // northing, easting, elevation
};
