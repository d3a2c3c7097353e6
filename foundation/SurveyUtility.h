// The survey utility: the one place where values are converted between units,
// turned into display texts by the current unit settings, and where typed
// distance and direction entries are read (through the parsing engine). It
// also offers the small geometry, text, file, point-lookup and controller
// services that many subsystems share.
//
// The application object owns one instance for the whole run
// (CVeltranoApp::GetUtil); the new-project engine keeps a second one for the
// project being created and copies settings between instances.
//
// The unset value -99999999.0 marks a value that has not been set: every
// format gives an empty text for it, and conversions hand it on unchanged.
#pragma once

#include "SurveyUtilityBase.h"
#include "WinString.h"
#include "WinTime.h"
#include "WinTypes.h"

class CgPoint;
class Pnt;

// Temperature and pressure codes of the conversions.
enum UnitTemperature : int {
    TEMP_CELSIUS = 0,
    TEMP_FAHRENHEIT = 1,
    TEMP_KELVIN = 2,
};
enum UnitPressure : int {
    PRESS_HPA = 0,          // hectopascals (millibars)
    PRESS_MMHG = 1,         // millimetres of mercury
    PRESS_INHG = 2,         // inches of mercury
    PRESS_ATM = 3,          // atmospheres (any other code too)
};

class CSurveyUtility : public CSurveyUtilityBase {
public:
    static constexpr double kUnset = -99999999.0;

    // Text numbers used by the utility (the language library's texts).
    enum : UINT {
        IDS_DISTANCE_ENTRY_TITLE = 15594,
        IDS_DIRECTION_ENTRY_TITLE = 15595,
        IDS_QUADRANT_NE = 25053,
        IDS_QUADRANT_SE = 25054,
        IDS_QUADRANT_SW = 25055,
        IDS_QUADRANT_NW = 25056,
        IDS_HEMISPHERE_NORTH = 25057,
        IDS_HEMISPHERE_SOUTH = 25058,
        IDS_HEMISPHERE_EAST = 25059,
        IDS_HEMISPHERE_WEST = 25060,
        IDS_POINT_NOT_FOUND_TITLE = 25072,
        IDS_POINT_NOT_FOUND = 25073,
    };
    // Icons of one-button prompts.
    enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
    // Sound kind of the utility's prompts.
    static constexpr int kPromptSound = 4;

    // Controller kind once the device identifier came from the identity device.
    static constexpr int kControllerIdentityDevice = 23;

    // Default units (SetDefaultUnits), empty texts, controller kind 0.
    CSurveyUtility();
    CSurveyUtility(const CSurveyUtility& other);
    // Copies every unit setting and every member of the other instance.
    CSurveyUtility& operator=(const CSurveyUtility& other);
    ~CSurveyUtility() override;

    // Length 1 and 1, angle 8 and 8, area 13, volume 19, direction 0 and 0,
    // station format 1, length precision 3 and 3, angle precision 0 and 0,
    // scale 1.0 and 1.0, refraction and curvature 0 and 0, coordinate order 1.
    void SetDefaultUnits();

    // ---- Conversions (code 0 = the current unit) ---------------------------
    double ConvertLength(double value, int from, int to);
    double ConvertAngle(double value, int from, int to) override;
    double ConvertArea(double value, int from, int to);
    double ConvertVolume(double value, int from, int to);
    // Codes: 0 Celsius (and unknown codes), 1 Fahrenheit, 2 kelvin.
    double ConvertTemperature(double value, int from, int to);
    // Codes: 0 hPa, 1 mmHg, 2 inHg, any other atmospheres.
    double ConvertPressure(double value, int from, int to);
    // Into [0, full turn) for degree codes 6-10, radians 11 and gons 12;
    // other codes unchanged.
    double NormalizeAngle(double value, int unit);
    // Into (-half turn, half turn] for the same codes.
    double NormalizeAngleSigned(double value, int unit);
    // Azimuth in degrees by the direction convention: plus 180 (normalised)
    // for south azimuths, else unchanged.
    double ApplyDirectionConvention(double azimuth);
    // floor(value * 10^decimals + 0.5) / 10^decimals.
    double RoundTo(double value, int decimals);
    // False for infinities and not-a-number.
    bool IsFiniteValue(double value);

    // ---- Splitting for display --------------------------------------------
    // Splits decimal degrees into sign (-1/+1), degrees and optionally
    // minutes and seconds (null pointers: degrees only, or degrees and
    // minutes). Negative decimals: no rounding.
    void DegreesToDMS(double value, int decimals, double* sign, double* degrees, double* minutes,
                      double* seconds);
    // Splits feet into sign, feet, inches and a fraction of an inch in
    // sixteenths, reduced (1/8, 1/4, 3/8, 1/2 ...).
    void SplitFeetInches(double value, int* sign, int* feet, int* inches, int* numerator, int* denominator);
    // Decimals a unit can show: more than 6 become 3 for 1, 2, 4, 23, 24;
    // 16 (sixteenths) for 3, 5 and 25.
    int AdjustDecimals(int decimals, int unit);

    // ---- Formats (empty for the unset value, non-finite values and unknown
    // codes) -----------------------------------------------------------------
    CString FormatFixed(double value, int decimals);
    CString FormatDistance(double value, DistanceFormat format) override;
    // from 0 means decimal degrees; to 0 the current angle unit; negative
    // decimals the default (5 for latitudes and longitudes).
    CString FormatAngle(double value, int isDirection, int from, int to, int decimals) override;
    CString FormatArea(double value, int from, int to) override;
    CString FormatVolume(double value, int from, int to) override;

    // ---- Entry parsing ----------------------------------------------------
    // Reads a typed distance (unitIn/unitOut 0 = current length unit). On
    // failure returns 0.0, puts the reason into *errorText (when given) and,
    // with showMessage 1 and a non-empty text, shows it in a prompt.
    double ParseDistanceEntry(CString text, int unitIn, int unitOut, int showMessage, CString* errorText,
                              int allowPointPairs, int allowArithmetic) override;
    // The same for directions and angles; unitOut 0 means decimal degrees.
    double ParseDirectionEntry(CString text, int unitIn, int unitOut, int showMessage, CString* errorText,
                               int allowPointPairs, int allowArithmetic, int angleOnly) override;
    // The leading run of "0123456789.-+" (after white space) read as a
    // number; 0 when it holds none.
    double ParseNumber(CString text) override;

    // ---- Point lookups (report 1: tell the user when the id is missing) ----
    bool PointExists(CString id, int report);
    // *point is kept when it already has the id; else replaced by the found
    // point. False (and *point unchanged) when none is found.
    bool FindPointById(CString id, CgPoint** point, int report);
    // *pnt is kept when it already has the (non-empty) id; else the found
    // point is copied into it.
    bool GetPointCoordsById(CString id, Pnt* pnt, int report);

    // ---- Plane geometry: 1 solved, 0 no solution (outputs unchanged) -------
    int CircleThroughPoints(double a1, double b1, double a2, double b2, double a3, double b3,
                            double* centreA, double* centreB);
    int IntersectLines(double a1, double b1, double a2, double b2, double a3, double b3, double a4,
                       double b4, double* outA, double* outB);
    int IntersectLineCircle(double a1, double b1, double a2, double b2, double centreA, double centreB,
                            double radius, double* firstA, double* firstB, double* secondA,
                            double* secondB);
    int IntersectCircles(double a1, double b1, double radius1, double a2, double b2, double radius2,
                         int* count, double* firstA, double* firstB, double* secondA, double* secondB);

    // ---- Text -------------------------------------------------------------
    // Low 8 bits of each character, then a 0 byte; at most size - 1
    // characters when size is not 0 (0: the buffer holds the whole text).
    void CopyToCharBuffer(const CString& text, char* buffer, int size);
    // Widens 8-bit text read as ISO 8859-1; length 0 = up to the 0 byte.
    void AssignFromChars(const char* bytes, CString& text, int length);
    CString CharsToString(const char* bytes, int length);
    // Part after the last "\", "/" or ":".
    CString GetFileName(const CString& path);
    // From the last "." to the end; empty when there is no "." or a
    // separator or white space follows it.
    CString GetFileExtension(const CString& path);
    // Existence checks; on success the last found folder ("...\Name\") or
    // file ("...\Name") holds the path with the name as the file system
    // spells it.
    bool FolderExists(const CString& path);
    bool FileExists(const CString& path);
    CString GetLastFoundFolder() const { return m_LastFoundFolder; }
    CString GetLastFoundFile() const { return m_LastFoundFile; }
    // Diagnostic hook; does nothing.
    void Trace(CString text);
    // "YYYY-MM-DD" of a valid date later than 1980-01-06 00:00:00, else empty.
    CString FormatDate(COleDateTime dateTime);

    // ---- Controller -------------------------------------------------------
    // "F013" and twelve hexadecimal digits from the identity device "LID1:",
    // cached; empty when the device does not answer.
    CString GetDeviceId();
    bool IsPs236Controller();
    // Asks the external-module device "EFI1:" which module is fitted.
    bool QueryExternalModule(int* code);
    int GetControllerKind() const { return m_ControllerKind; }

private:
    void ReportMissingPoint(const CString& id);

    CString m_LastFoundFolder;
    CString m_LastFoundFile;
    CString m_DeviceId;
    int m_ControllerKind = 0;
};
