/*
 * Turns GNSS observation records into the lines of a baseline file. WriteLines walks the records,
 * FillFromRecord moves one record into the members, and BuildLine joins the members into text, so
 * a fill must come before a build. FillFromRecord makes all its tests before it changes a member,
 * so a rejected record leaves the state alone. Positions pass through ToEcef, which shares one
 * WGS84 setup per object. Field texts are read by ParseNumber and ParseDmsText, which answer 0 for
 * text they cannot read.
 */
#include "ExportXyzCst.h"

#include "AsciiOutEngine.h"
#include "AsciiOutSpec.h"
#include "GeoFrame.h"
#include "RawRecord.h"
#include "SurveyUtility.h"
#include "SurveyUtilityBase.h"
#include "SvPnts.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinFile.h"

#include <cmath>
#include <cstdlib>
#include <cwctype>

namespace {

// The 38 names stand in the order in which BuildLine adds its values. The columns are matched by
// position alone, so a column added, moved or removed here needs the same change there.
constexpr const wchar_t* kHeader =
    L"Job Name(ref),Point ID(ref),Sensor Type(ref),Sensor Serial Number(ref),Antenna Name(ref),"
    L"Antenna Serial No.(ref),Antenna Height(Ref),WGS84 Pos Cartesian X(ref),WGS84 Pos Cartesian Y(ref),"
    L"WGS84 Pos Cartesian Z(ref),Job Name(rov),Point ID(rov),Sensor Type(rov),Sensor Serial Number(rov),"
    L"Antenna Name(rov),Antenna Serial No.(rov),Antenna Hegiht(rov),WGS84 Pos Cartesian X(rov),"
    L"WGS84 Pos Cartesian Y(rov),WGS84 Pos Cartesian Z(rov),WGS84 Baseline dX,WGS84 Baseline dY,"
    L"WGS84 Baseline dZ,Slope Distance, First Common Epoch,Last Common Epoch,Duration,"
    L"Max Number of Common Sat.,Baseline Cofactor Qxx,Baseline Cofactor Qxy,Baseline Cofactor Qxz,"
    L"Baseline Cofactor Qyy,Baseline Cofactor Qyz,Baseline Cofactor Qzz,Standard Deviation Slope Distance,"
    L"Baseline Mean Unit Error,Num of GPS Sat. Used,Num of GLONASS Sat.Used";

CString Field(const CRawRecord& record, int id, const RawOutputSpec& spec)
{
    CString text;
    record.GetFieldText(text, id, &spec);
    return text;
}

CString Fixed(double value, int decimals)
{
    CString text;
    text.Format(L"%.*f", decimals, value);
    return text;
}

CString Eight(double value)
{
    CString text;
    text.Format(L"%.8f", value);
    return text;
}

// The ellipsoidal height of field 9 is in the project's length unit; the
// geocentric conversion takes metres.
double ProjectLengthToMetres(double value)
{
    CVLBaseApp* app = GetVLBaseApp();
    // Without an application or a survey utility the value passes through unchanged.
    auto* util = app ? dynamic_cast<CSurveyUtility*>(app->UtilBase()) : nullptr;
    return util ? util->ConvertLength(value, 0, LEN_METERS) : value;
}

} // namespace

CExportXyzCst::CExportXyzCst()
{
    CVLBaseApp* app = GetVLBaseApp();
    // Without an open project document the job name stays empty, and both job name columns are
    // written empty.
    if (CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr)
        m_JobName = doc->GetProjectName();
}

void CExportXyzCst::WriteHeader(FILE* file)
{
    if (!file)
        return;
    _fputts(kHeader, file);
    _fputts(L"\n", file);
}

void CExportXyzCst::WriteLines(FILE* file, const CRawRecordCollection& records, const CAsciiOutSpec& spec,
                               CSvPnts* points, int* count)
{
    const bool all = spec.SelectsAll();
    const int decimals = spec.GetDecimals();
    for (int i = 0; i < records.GetSize(); ++i) {
        if (!FillFromRecord(records, i, spec, points, all))
            continue;
        // Without a file the records are still filled and counted. The count is added to what the
        // caller passed in, so the caller sets its starting value.
        if (file) {
            _fputts(BuildLine(decimals).GetString(), file);
            _fputts(L"\n", file);
        }
        if (count)
            ++*count;
    }
}

int CExportXyzCst::FillFromRecord(const CRawRecordCollection& records, int index, const CAsciiOutSpec& spec,
                                  CSvPnts* points, bool allSelected)
{
    const CRawRecord* record = records.GetAt(index);
    if (!record)
        return 0;
    if (!allSelected && !CAsciiOutEngine::IsInSelection(spec.m_Selection, record->m_Name, points))
        return 0;
    // A record needs an epoch time, a name and a point of that name in the collection. A null
    // collection therefore rejects every record.
    if (!record->HasEpochTime() || record->m_Name.IsEmpty() || !points || !points->LookupPoint(record->m_Name))
        return 0;
    const RawOutputSpec given = vl::asciiout::MakeRawOutputSpec(spec);
    // The rover's angles are read by ParseNumber, which stops after the leading number and would
    // keep just the degrees of a text like "51 30 15". They are therefore fetched with
    // angularFormat 0, while the reference angles keep the caller's format and are read by
    // ParseDmsText.
    RawOutputSpec degrees = given;
    degrees.angularFormat = 0;
    const double roverLat = ParseNumber(Field(*record, 7, degrees));
    const double roverLon = ParseNumber(Field(*record, 8, degrees));
    const double roverHeight = ProjectLengthToMetres(ParseNumber(Field(*record, 9, given)));
    const double refLat = ParseDmsText(Field(*record, 20, given));
    const double refLon = ParseDmsText(Field(*record, 21, given));
    const double refHeight = ParseNumber(Field(*record, 22, given));

    // The sensor type is taken while the member still holds its starting dashes. Once a record has
    // given another text, later records of the same export keep it, and the antenna name with it.
    if (m_RoverSensorType == L"----") {
        m_RoverSensorType = Field(*record, 52, given);
        m_RoverAntennaName = m_RoverSensorType;
    }
    m_RefId = Field(*record, 19, given);
    m_RoverId = Field(*record, 1, given);
    // A latitude or longitude of 0 counts as not given, since ParseDmsText answers 0 for
    // incomplete text. The reference coordinates then stay as they were, which is 0 before the
    // first good position.
    if (refLat != 0.0 && refLon != 0.0)
        ToEcef(refLat, refLon, refHeight, m_RefXyz[0], m_RefXyz[1], m_RefXyz[2]);
    ToEcef(roverLat, roverLon, roverHeight, m_RoverXyz[0], m_RoverXyz[1], m_RoverXyz[2]);

    const int decimals = spec.GetDecimals();
    m_RefAntennaHeight = 0.0;
    m_RoverAntennaHeight = Fixed(ParseNumber(Field(*record, 26, given)), decimals);
    for (int i = 0; i < 3; ++i)
        m_Baseline[i] = ParseNumber(Field(*record, 39 + i, given));

    CString date = Field(*record, 33, given);
    date.Replace(L"-", L"/");
    const CString timeText = Field(*record, 32, given);
    // A time text without "." is taken whole.
    const int dot = timeText.ReverseFind(L'.');
    const CString time = dot >= 0 ? timeText.Left(dot) : timeText;
    m_FirstEpoch = date + L" " + time;

    m_DurationSeconds = ParseNumber(Field(*record, 37, given)) - ParseNumber(Field(*record, 35, given));
    // The duration is cut to whole seconds before it is split: 3725.4 gives 3725 and the text
    // "1:02:05".
    const long long whole = static_cast<long long>(m_DurationSeconds);
    const long long hours = whole / 3600;
    const long long minutes = whole % 3600 / 60;
    const long long seconds = whole % 60;
    m_Duration.Format(L"%lld:%02lld:%02lld", hours, minutes, seconds);

    const int firstColon = timeText.Find(L':');
    const int lastColon = timeText.ReverseFind(L':');
    double h = ParseNumber(firstColon >= 0 ? timeText.Left(firstColon) : timeText);
    double m = firstColon >= 0 && lastColon > firstColon
                   ? ParseNumber(timeText.Mid(firstColon + 1, lastColon - firstColon - 1))
                   : 0.0;
    double s = lastColon >= 0 ? ParseNumber(timeText.Mid(lastColon + 1)) : 0.0;
    s += static_cast<double>(seconds);
    m += static_cast<double>(minutes);
    h += static_cast<double>(hours);
    // The last epoch is the start time plus the duration, carried from seconds to minutes to
    // hours. A start of 10:59:30 and 75 seconds give 45 seconds and 60 minutes, which carry to
    // 11:00:45. The seconds must be carried first, because they can push the minutes to 60.
    const double carryMinutes = std::floor(s / 60.0);
    s -= carryMinutes * 60.0;
    m += carryMinutes;
    const double carryHours = std::floor(m / 60.0);
    m -= carryHours * 60.0;
    h += carryHours;
    CString last;
    last.Format(L"%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m), static_cast<int>(s));
    m_LastEpoch = date + L" " + last;

    const double n = ParseNumber(Field(*record, 16, given));
    const unsigned sats = n > 0.0 ? static_cast<unsigned>(n) : 0u;
    m_CommonSats = static_cast<int>(sats);
    // The count is split in two, with the odd one going to the first half, so the halves add up
    // again: 7 gives 4 and 3.
    m_GpsSats = static_cast<int>((sats + 1) / 2);
    m_GlonassSats = static_cast<int>(sats - (sats + 1) / 2);

    const double hp = ParseNumber(Field(*record, 44, given));
    const double vp = ParseNumber(Field(*record, 45, given));
    // The cofactors stay text, so their digits reach the file without a conversion to a number and
    // back.
    for (int i = 0; i < 6; ++i)
        m_Cofactors[i] = Field(*record, 46 + i, given);
    m_SlopeDistance =
        std::sqrt(m_Baseline[0] * m_Baseline[0] + m_Baseline[1] * m_Baseline[1] + m_Baseline[2] * m_Baseline[2]);
    // The two values are joined as the root of their squares: 0.03 and 0.04 give 0.05.
    m_MeanUnitError = std::sqrt(hp * hp + vp * vp);
    m_SlopeSd = ParseNumber(Field(*record, 53, given));
    return 1;
}

CString CExportXyzCst::BuildLine(int decimals) const
{
    const wchar_t comma = L',';
    std::vector<CString> v;
    v.reserve(38);
    v.push_back(m_JobName);
    v.push_back(m_RefId);
    v.push_back(m_RefSensorType);
    v.push_back(m_RefSensorSerial);
    v.push_back(m_RefAntennaName);
    v.push_back(m_RefAntennaSerial);
    // A height of exactly 0 is written as dashes, not as a number.
    v.push_back(m_RefAntennaHeight == 0.0 ? CString(L"-----") : Fixed(m_RefAntennaHeight, decimals));
    // Geocentric coordinates and baseline parts get eight decimals whatever the caller asks for.
    // The caller's decimals apply to the slope distance and its deviation; the rover's antenna
    // height was already formatted with them during the fill.
    for (double c : m_RefXyz)
        v.push_back(Eight(c));
    v.push_back(m_JobName);
    v.push_back(m_RoverId);
    v.push_back(m_RoverSensorType);
    v.push_back(m_RoverSensorSerial);
    v.push_back(m_RoverAntennaName);
    v.push_back(m_RoverAntennaSerial);
    v.push_back(m_RoverAntennaHeight);
    for (double c : m_RoverXyz)
        v.push_back(Eight(c));
    for (double c : m_Baseline)
        v.push_back(Eight(c));
    v.push_back(Fixed(m_SlopeDistance, decimals));
    v.push_back(m_FirstEpoch);
    v.push_back(m_LastEpoch);
    v.push_back(m_Duration);
    CString number;
    number.Format(L"%d", m_CommonSats);
    v.push_back(number);
    for (const CString& q : m_Cofactors)
        v.push_back(q);
    v.push_back(Fixed(m_SlopeSd, decimals));
    number.Format(L"%f", m_MeanUnitError);
    v.push_back(number);
    number.Format(L"%d", m_GpsSats);
    v.push_back(number);
    number.Format(L"%d", m_GlonassSats);
    v.push_back(number);
    CString line;
    // The comma goes before each value but the first, so an empty value still takes its column.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i)
            line += comma;
        line += CRawRecord::QuoteField(v[i], comma);
    }
    return line;
}

int CExportXyzCst::GeodeticToEcef(double latitude, double longitude, double height, double& x, double& y, double& z)
{
    // The temporary object does its own WGS84 setup on every call. For many positions, one
    // object's ToEcef sets up once.
    CExportXyzCst once;
    return once.ToEcef(latitude, longitude, height, x, y, z);
}

int CExportXyzCst::ToEcef(double latitude, double longitude, double height, double& x, double& y, double& z)
{
    // The flag is set after a successful setup, so a failed one is tried again at the next call.
    if (!m_GeocentricReady) {
        if (CS_geoctrSetUp("WGS84") != 0)
            return 0;
        m_GeocentricReady = true;
    }
    // The conversion takes longitude first, the reverse of this method's argument order.
    const double llh[3] = {longitude, latitude, height};
    double xyz[3];
    if (CS_geoctrGetXyz(xyz, llh) != 0)
        return 0;
    x = xyz[0];
    y = xyz[1];
    z = xyz[2];
    return 1;
}

double CExportXyzCst::ParseNumber(const CString& text)
{
    if (text.IsEmpty())
        return 0.0;
    std::wstring s = text.wstr();
    // One character at most is dropped here. The conversion then stops by itself at the first
    // character that does not fit a number: "12.5 m" gives 12.5 and "----" gives 0.
    if (!std::iswdigit(s.back()))
        s.pop_back();
    return std::wcstod(s.c_str(), nullptr);
}

CString CExportXyzCst::NextDigitRun(const CString& text, int& position)
{
    const std::wstring& s = text.wstr();
    // A negative position starts at the beginning. When no digit is left, the position ends up at
    // the text's length, so further calls keep returning empty text.
    std::size_t p = position < 0 ? 0 : static_cast<std::size_t>(position);
    while (p < s.size() && !(s[p] >= L'0' && s[p] <= L'9'))
        ++p;
    const std::size_t start = p;
    while (p < s.size() && s[p] >= L'0' && s[p] <= L'9')
        ++p;
    position = static_cast<int>(p);
    return CString(s.substr(start, p - start));
}

double CExportXyzCst::ParseDmsText(const CString& text)
{
    if (text.IsEmpty())
        return 0.0;
    // The runs ignore whatever stands between them, so degree signs, colons and blanks work alike.
    // "51 30 15.5" gives 51, 30, 15 and 5, that is 51 + 30/60 + 15.5/3600, about 51.504306.
    int position = 0;
    const CString degrees = NextDigitRun(text, position);
    const CString minutes = NextDigitRun(text, position);
    CString seconds = NextDigitRun(text, position);
    const CString fraction = NextDigitRun(text, position);
    if (degrees.IsEmpty() || minutes.IsEmpty() || seconds.IsEmpty())
        return 0.0;
    // The fraction is joined as text, which keeps its leading zeros: 15 and "05" make 15.05.
    if (!fraction.IsEmpty())
        seconds += L"." + fraction;
    const double value = ParseNumber(degrees) + ParseNumber(minutes) / 60.0 + ParseNumber(seconds) / 3600.0;
    // A southern or western reference position keeps its sign: a leading
    // "-" or a trailing S or W.
    CString trimmed = text;
    trimmed.Trim();
    const wchar_t lastChar = trimmed.IsEmpty() ? 0 : static_cast<wchar_t>(std::towupper(trimmed[trimmed.GetLength() - 1]));
    const bool negative = (!trimmed.IsEmpty() && trimmed[0] == L'-') || lastChar == L'S' || lastChar == L'W';
    return negative ? -value : value;
}
