// Field readers of raw records, the inverse of the record angle format, the
// lookup of the points a record names, and the GNSS statistics query.
#include "TDSRaw.h"

#include "RawFieldView.h"

#include "CgPoint.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

int CTDSRaw::GetField(LPCTSTR line, int index, LPCTSTR tag, CString& value, int checkTag)
{
    std::wstring_view found;
    const int result = vl::raw::FieldView(line ? std::wstring_view(line) : std::wstring_view(), index,
                                          tag ? std::wstring_view(tag) : std::wstring_view(), checkTag, found,
                                          static_cast<std::size_t>(kMaxRecordChars));
    // A field the line does not have leaves the value as it was.
    if (result < 0)
        return 0;
    std::wstring room;
    value = CString(vl::raw::WithoutLineEnds(found, room));
    return result;
}

int CTDSRaw::GetFieldDouble(LPCTSTR line, int index, LPCTSTR tag, double& value, int checkTag)
{
    CString text;
    if (!GetField(line, index, tag, text, checkTag))
        return 0;
    return vl::num::ParseDouble(text.GetString(), value) ? 1 : 0;
}

int CTDSRaw::GetFieldInt(LPCTSTR line, int index, LPCTSTR tag, int& value, int checkTag)
{
    CString text;
    if (!GetField(line, index, tag, text, checkTag))
        return 0;
    return vl::num::ParseInt(text.GetString(), value) ? 1 : 0;
}

double CTDSRaw::ParseAngle(double value)
{
    CSurveyUtilityBase* util = GetVLBaseApp() ? GetVLBaseApp()->UtilBase() : nullptr;
    if (!util)
        return 0.0;
    switch (CSurveyUtilityBase::GetUnitAngBase(util->GetUnitAng(0))) {
    case ANG_DMS:
    case ANG_DEGREES: {
        // Ten decimals: a record angle has at most six, and more would hand
        // the parser the binary noise of the double ("90.2999999999...") as
        // further seconds.
        CString text;
        text.Format(L"%.10f", value);
        return util->ParseDirectionEntry(text, ANG_DMS, ANG_DEGREES, 0, nullptr, 0, 0, 1);
    }
    case ANG_RADIANS:
        return util->ConvertAngle(value, ANG_RADIANS, ANG_DEGREES);
    case ANG_GONS:
        return util->ConvertAngle(value, ANG_GONS, ANG_DEGREES);
    default:
        return 0.0;
    }
}

double CTDSRaw::ReadRecordAngle(double value)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const int base = util ? CSurveyUtilityBase::GetUnitAngBase(util->GetUnitAng()) : 0;
    if (base != ANG_DMS && base != ANG_DEGREES)
        return ParseAngle(value);
    // The writers' packed form DDD.MMSSsss of the degree family, read
    // directly: a replay reads millions of angles.
    const double a = std::fabs(value);
    const double degrees = std::floor(a + 1e-12);
    const double minutesPart = (a - degrees) * 100.0;
    const double minutes = std::floor(minutesPart + 1e-9);
    const double seconds = (minutesPart - minutes) * 100.0;
    const double result = degrees + minutes / 60.0 + seconds / 3600.0;
    return value < 0.0 ? -result : result;
}

int CTDSRaw::GetRecordPoints(LPCTSTR line, LPCTSTR backsightLine, Pnt& backsight, double& backsightAzimuth,
                             Pnt& occupied, Pnt& shot, Pnt& foresight)
{
    backsight.Clear();
    occupied.Clear();
    shot.Clear();
    foresight.Clear();
    backsightAzimuth = kUnset;
    // The project's points, through the application's point lookup.
    CVLBaseApp* app = GetVLBaseApp();
    bool ok = true;
    // Looks the named point up into out; "0" counts as found (no point)
    // where allowed.
    const auto lookUp = [&](const CString& name, Pnt& out, bool zeroAllowed) {
        CgPoint* point = app ? app->FindPoint(name) : nullptr;
        if (point) {
            point->getPnt(out);
            return;
        }
        if (!(zeroAllowed && name == L"0"))
            ok = false;
    };
    const auto field = [&](LPCTSTR text, int index, LPCTSTR tag) {
        CString value;
        if (!GetField(text, index, tag, value, 1))
            ok = false;
        return value;
    };
    CString code;
    GetField(line, 0, L"", code, 0);
    if (code == L"OC") {
        lookUp(field(line, 1, L"OP"), occupied, false);
    } else if (code == L"BK") {
        lookUp(field(line, 1, L"OP"), occupied, false);
        lookUp(field(line, 2, L"BP"), backsight, true);
    } else if (code == L"SS" || code == L"SK" || code == L"TR") {
        lookUp(field(line, 1, L"OP"), occupied, false);
        lookUp(field(line, 2, L"FP"), code == L"TR" ? foresight : shot, false);
        if (backsightLine && *backsightLine) {
            lookUp(field(backsightLine, 2, L"BP"), backsight, true);
            double azimuth = 0.0;
            if (GetFieldDouble(backsightLine, 3, L"BS", azimuth, 1))
                backsightAzimuth = ParseAngle(azimuth);
            else
                ok = false;
        }
    } else if (code == L"SP" || code == L"GS" || code == L"AP") {
        lookUp(field(line, 1, L""), shot, false);
    } else {
        return 0;
    }
    return ok ? 1 : 0;
}

void CTDSRaw::BeginStatsQuery(LPCTSTR pointName)
{
    m_StatsPointName = pointName ? pointName : L"";
    m_StatsFound = 0;
    m_StatsSolution.Empty();
    m_StatsSatellites = 0;
    m_StatsDilution = 0.0;
    m_LastRtSolution.Empty();
    m_LastRtSatellites = 0;
    m_LastRtDilution = 0.0;
}

int CTDSRaw::GetStatsQueryResult(CString& solution, int& satellites, double& dilution)
{
    solution = m_StatsSolution;
    satellites = m_StatsSatellites;
    dilution = m_StatsDilution;
    return m_StatsFound;
}
