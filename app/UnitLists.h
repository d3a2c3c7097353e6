// The unit choices shared by the default-units page of the program settings
// and the units and scale dialog. A unit is chosen in two steps: a family
// (metres, international feet, US survey feet; sexagesimal degrees, gons,
// radians), then a unit or display format inside the family. Each list is a
// table of texts with the unit code (or precision, or direction) as the
// entry's data; the two screens fill their drop-down lists from these
// tables and select by data.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CComboBox;
class CSurveyUtilityBase;

struct UnitListEntry {
    CString text;
    long data = 0;
};
using UnitList = std::vector<UnitListEntry>;

class CUnitLists {
public:
    // Texts of the entries.
    enum : UINT {
        IDS_DIR_NORTH_AZIMUTH = 23590,
        IDS_DIR_SOUTH_AZIMUTH = 23591,
        IDS_DIR_BEARINGS = 23592,
        IDS_LEN_METRES = 23593,
        IDS_LEN_FEET = 23595,
        IDS_LEN_US_FEET = 23596,
        IDS_LEN_DECIMAL = 23600,
        IDS_LEN_FEET_INCHES = 23601,
        IDS_ANG_DEGREES = 23602,
        IDS_ANG_GONS = 23603,
        IDS_ANG_RADIANS = 23604,
        // Told when a typed scale factor is refused.
        IDS_BAD_SCALE = 62940,
    };
    // Data of the single length precision of the feet-and-inches units:
    // sixteenths of an inch.
    static constexpr long kSixteenths = 16;

    // Metres 1, international feet 2, US survey feet 4.
    static UnitList LengthFamilies();
    // Family 2: units 2 and 3; family 4: units 4 and 5; any other family
    // (metres) has no list.
    static UnitList LengthUnits(int family);
    // Units 3 and 5 (feet and inches) are shown to a sixteenth of an inch.
    static bool IsSixteenths(int unit);
    // "1/16" (16) alone for units 3 and 5, else "0" to "6".
    static UnitList LengthPrecisions(int unit);
    // Degrees 8, gons 12, radians 11.
    static UnitList AngleFamilies();
    // The family an angle unit is listed under: decimal degrees (6) are a
    // display format of the degrees family here, every other unit belongs
    // to its survey-utility base.
    static int AngleFamilyOf(int unit);
    // Family 8: degrees-minutes-seconds 8, degrees-minutes 7, decimal
    // degrees 6; gons and radians have no list.
    static UnitList AngleFormats(int family);
    // The survey utility's precisions for the angle unit.
    static UnitList AnglePrecisions(int unit);
    // North azimuth 0, south azimuth 1, bearings 2.
    static UnitList Directions();

    // Empties the list and adds the entries with their data.
    static void Fill(CComboBox& combo, const UnitList& list);
    // The index of the first entry whose data is data, -1 when none is.
    static int FindData(const CComboBox& combo, long data);

    // A scale factor typed by the user, read by the survey utility's number
    // parser. Only a finite factor above 0 is a scale: 0 would collapse
    // every distance and a negative one turn it round, so such a text is
    // refused (false, *scale unchanged).
    static bool ReadScale(CSurveyUtilityBase& parser, const CString& text, double* scale);
    // The scale as the dialog shows it: ten decimals, C locale.
    static CString FormatScale(double scale, int decimals = 10);
};
