#include "SurveyUtilityBase.h"

#include "Pnt.h"
#include "WinNumber.h"

#include <algorithm>

namespace {

constexpr double kUnset = -99999999.0;

// Coordinate (0 northing, 1 easting, 2 elevation) at each display position,
// by coordinate order 1 to 5.
constexpr int kOrder[5][3] = {
    {0, 1, 2},   // 1: N E Z
    {1, 0, 2},   // 2: E N Z
    {0, 1, 2},   // 3: Y X Z
    {1, 0, 2},   // 4: X Y Z, X east
    {0, 1, 2},   // 5: X Y Z, X north
};

// Labels of northing, easting, elevation by order and style (long, short,
// one letter).
struct Labels {
    const wchar_t* text[3][3];   // [coordinate][style]
};
constexpr Labels kNorthEast = {{{L"Northing", L"North", L"N"}, {L"Easting", L"East", L"E"}, {L"Elevation", L"Elev", L"Z"}}};
constexpr Labels kYNorth = {{{L"Y", L"Y", L"Y"}, {L"X", L"X", L"X"}, {L"Z", L"Z", L"Z"}}};
constexpr Labels kXNorth = {{{L"X", L"X", L"X"}, {L"Y", L"Y", L"Y"}, {L"Z", L"Z", L"Z"}}};

const Labels* LabelsOf(int order)
{
    switch (order) {
    case 1:
    case 2:
        return &kNorthEast;
    case 3:
    case 4:
        return &kYNorth;
    case 5:
        return &kXNorth;
    default:
        return nullptr;
    }
}

} // namespace

int CSurveyUtilityBase::GetUnitLenBase(int unit)
{
    switch (unit) {
    case LEN_METERS:
    case LEN_MILLIMETERS:
    case LEN_CENTIMETERS:
        return LEN_METERS;
    case LEN_FEET:
    case LEN_FEET_INCHES:
        return LEN_FEET;
    case LEN_US_FEET:
    case LEN_US_FEET_INCHES:
    case LEN_INCHES:
        return LEN_US_FEET;
    default:
        return unit;
    }
}

int CSurveyUtilityBase::GetUnitAngBase(int unit)
{
    switch (unit) {
    case ANG_DEG_MIN:
    case ANG_DMS:
    case ANG_LATITUDE:
    case ANG_LONGITUDE:
    case ANG_PACKED_DMS:
        return ANG_DMS;
    default:
        return unit;
    }
}

int CSurveyUtilityBase::MaxPrecAng(int unit)
{
    switch (unit) {
    case ANG_DEGREES:
        return 8;
    case ANG_DEG_MIN:
        return 6;
    case ANG_DMS:
    case ANG_LATITUDE:
    case ANG_LONGITUDE:
    case ANG_PACKED_DMS:
        return 5;
    case ANG_RADIANS:
        return 8;
    case ANG_GONS:
        return 6;
    case ANG_SECONDS:
        return 4;
    default:
        return 8;
    }
}

int CSurveyUtilityBase::MakePrecAngValid(int unit, int prec)
{
    return std::clamp(prec, 0, MaxPrecAng(unit));
}

int CSurveyUtilityBase::GetPrecAngList(int unit, CStringArray* texts, CDWordArray* values)
{
    const int last = MaxPrecAng(unit);
    for (int prec = 0; prec <= last; ++prec) {
        if (texts) {
            CString text;
            text.Format(L"%d", prec);
            texts->Add(text);
        }
        if (values)
            values->Add(static_cast<DWORD>(prec));
    }
    return last + 1;
}

int CSurveyUtilityBase::GetPrecLenTest(int unit)
{
    switch (unit) {
    case LEN_FEET_INCHES:
    case LEN_US_FEET_INCHES:
    case LEN_INCHES:
        return 16;
    case LEN_MILLIMETERS:
        return 1;
    case LEN_CENTIMETERS:
        return 2;
    default:
        return 3;
    }
}

int CSurveyUtilityBase::GetPrecAngTest(int unit)
{
    switch (unit) {
    case ANG_DEGREES:
    case ANG_GONS:
        return 4;
    case ANG_DEG_MIN:
        return 2;
    case ANG_RADIANS:
        return 6;
    default:
        return 1;
    }
}

CString CSurveyUtilityBase::FormatDegMinSec(int prec, double degrees, double minutes, double seconds)
{
    if (prec < 0)
        prec = 0;
    // Round the seconds as they will be shown, then carry.
    double sec = _wtof(vl::fmt::Format(L"%.*f", prec, seconds).c_str());
    if (sec >= 60.0) {
        sec -= 60.0;
        if (sec < 0.0)
            sec = 0.0;
        minutes += 1.0;
    }
    if (minutes >= 60.0) {
        minutes -= 60.0;
        degrees += 1.0;
    }
    if (degrees >= 360.0)
        degrees -= 360.0;
    const int width = prec == 0 ? 2 : prec + 3;
    return CString(vl::fmt::Format(L"%.0f\u00B0%02.0f'%0*.*f\"", degrees, minutes, width, prec, sec));
}

int CSurveyUtilityBase::GetCoordIndex(int position) const
{
    if (m_CoordinateOrder < 1 || m_CoordinateOrder > 5 || position < 0 || position > 2)
        return -1;
    return kOrder[m_CoordinateOrder - 1][position];
}

CString CSurveyUtilityBase::GetCoordLabel(int position, int style, int colon, int width, int unit) const
{
    const int index = GetCoordIndex(position);
    const Labels* labels = LabelsOf(m_CoordinateOrder);
    if (index < 0 || !labels)
        return CString();
    CString text(labels->text[index][std::clamp(style, 0, 2)]);
    if (unit == 1) {
        const CString symbol = GetUnitLenSymbol(GetUnitLen(0));
        if (!symbol.IsEmpty())
            text += CString(L" (") + symbol + L")";
    }
    if (colon == 1)
        text += L":";
    while (width > 0 && text.GetLength() < width)
        text += L' ';
    return text;
}

void CSurveyUtilityBase::SetCoordValue(double northing, double easting, double elevation)
{
    m_Coord[0] = northing;
    m_Coord[1] = easting;
    m_Coord[2] = elevation;
}

void CSurveyUtilityBase::SetCoordValue(const Pnt& pnt)
{
    SetCoordValue(pnt.y, pnt.x, pnt.z);
}

double CSurveyUtilityBase::GetCoordNumber(int position) const
{
    const int index = GetCoordIndex(position);
    return index < 0 ? kUnset : m_Coord[index];
}

CString CSurveyUtilityBase::GetCoordValue(int position, int from, int to, int decimals)
{
    const int index = GetCoordIndex(position);
    if (index < 0)
        return CString();
    DistanceFormat format;
    format.from = from;
    format.to = to;
    format.decimals = decimals;
    return FormatDistance(m_Coord[index], format);
}

void CSurveyUtilityBase::UpdateCoordValue(int position, Pnt& pnt, double value) const
{
    switch (GetCoordIndex(position)) {
    case 0:
        pnt.y = value;
        break;
    case 1:
        pnt.x = value;
        break;
    case 2:
        pnt.z = value;
        break;
    default:
        break;
    }
}

CString CSurveyUtilityBase::GetUnitLenSymbol(int unit)
{
    switch (unit) {
    case LEN_METERS:
        return CString(L"m");
    case LEN_FEET:
    case LEN_FEET_INCHES:
        return CString(L"ft");
    case LEN_US_FEET:
    case LEN_US_FEET_INCHES:
        return CString(L"usft");
    case LEN_MILLIMETERS:
        return CString(L"mm");
    case LEN_CENTIMETERS:
        return CString(L"cm");
    case LEN_INCHES:
        return CString(L"in");
    default:
        return CString();
    }
}
