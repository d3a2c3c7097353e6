/*
 * Turns lines of a raw survey file into record members and writes those members out as delimited
 * report lines. ParseLineView cuts a line into views and fills the record according to its
 * two-character code; values can also be carried over from another record or refreshed from a
 * stored point. FormatLine walks the column ids of a RawOutputSpec, after computing the display
 * coordinates that the coordinate columns read. A latitude, longitude or ellipsoid height equal to
 * kUnset comes out as an empty column. The collection at the end owns its records through raw
 * pointers.
 */
#include "RawRecord.h"

#include "CgPoint.h"
#include "CoordAverager.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "RawPrecision.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerWeek = 604800;

// Null when there is no application object or its utility base is of another type; callers test
// for that and go on with unconverted values.
CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? dynamic_cast<CSurveyUtility*>(app->UtilBase()) : nullptr;
}

// Century years count only when divisible by 400: 2000 is a leap year, 2100 is not.
bool IsLeap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Months count from 1; a month of 0 would index before the table, while 13 wraps round to January.
int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[(month - 1) % 12];
}

// Seconds from 1980-01-06 00:00:00 to the date, leap seconds not counted
// (days counted from 1, as the GPS week computation always did).
long long SecondsSinceGpsEpoch(int year, int month, int day, int hour, int minute, int second)
{
    long long s = 0;
    for (int y = 1980; y < year; ++y)
        s += (IsLeap(y) ? 366LL : 365LL) * kSecondsPerDay;
    for (int m = 1; m < month && m <= 12; ++m)
        s += static_cast<long long>(DaysInMonth(year, m)) * kSecondsPerDay;
    // The day enters uncorrected, so six days come off at the end: for 1980-01-06 the day term is
    // 6 * 86400 and the result is 0. Years before 1980 add nothing in the loop above.
    return second + 60LL * (minute + 60LL * (hour + 24LL * day)) + s - 6LL * kSecondsPerDay;
}

// Dates (UTC) from which one more leap second separates GPS time from UTC.
struct LeapDate {
    int year, month;
};
// An entry takes effect at 00:00 UTC on the first of its month. The offset is the number of
// entries already reached, 18 from 2017-01-01 on, so another leap second needs one more entry here
// and no other change.
constexpr LeapDate kLeapDates[] = {
    {1981, 7}, {1982, 7}, {1983, 7}, {1985, 7}, {1988, 1}, {1990, 1}, {1991, 1}, {1992, 7}, {1993, 7},
    {1994, 7}, {1996, 1}, {1997, 7}, {1999, 1}, {2006, 1}, {2009, 1}, {2012, 7}, {2015, 7}, {2017, 1},
};

using View = std::wstring_view;

View TrimmedView(View v)
{
    while (!v.empty() && std::iswspace(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && std::iswspace(v.back()))
        v.remove_suffix(1);
    return v;
}

// Splits at the separator, dropping empty pieces.
void SplitViews(View text, wchar_t separator, std::vector<View>& out)
{
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(separator, at);
        if (end == View::npos)
            end = text.size();
        // A dropped empty piece moves the later ones down: "A,,C" gives C at position 1. Readers
        // that ask for a fixed position depend on the tag check to notice this.
        if (end > at)
            out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
}

// The fields of a line as views into it: field 0 the record code; a
// comment's head keeps its ":" (the views of a comment head end at the
// colon, which stands in the line). Empty when the line is shorter than two.
void SplitLine(View text, std::vector<View>& fields)
{
    fields.clear();
    if (text.size() < 2)
        return;
    fields.push_back(text.substr(0, 2));
    View rest = text.substr(2);
    // The comma after the code is optional, so "GS,PN1" and "GSPN1" split alike.
    if (!rest.empty() && rest[0] == L',')
        rest.remove_prefix(1);
    // Text past the first 1023 characters after the code is ignored.
    if (rest.size() > 1023)
        rest = rest.substr(0, 1023);
    // "--GNSS Sat: GPS=7,GLONASS=5" gives "--", "GNSS Sat:", "GPS=7" and "GLONASS=5". Without a
    // colon and space the whole remark is one field, commas included, and ParseLineView then reads
    // no values from it.
    if (fields[0] == L"--") {
        const std::size_t colon = rest.find(L": ");
        if (colon == View::npos) {
            fields.push_back(rest);
        } else {
            fields.push_back(rest.substr(0, colon + 1));
            SplitViews(rest.substr(colon + 2), L',', fields);
        }
    } else {
        SplitViews(rest, L',', fields);
    }
}

bool EqualNoCase(View a, View b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// With tag TM the field "TM12:30:00" gives "12:30:00" and 1. A missing position returns 0 and
// leaves out alone, but a differing tag returns 0 with out already overwritten, so the result must
// be tested before out is used.
int TaggedView(const std::vector<View>& fields, int position, View tag, View& out)
{
    if (position < 0 || position >= static_cast<int>(fields.size()))
        return 0;
    const View field = TrimmedView(fields[static_cast<std::size_t>(position)]);
    if (tag.empty()) {
        out = field;
        return 1;
    }
    out = field.size() > 2 ? field.substr(2) : View();
    // The field was trimmed first, so a bare "N " has shrunk to "N" and does not match the tag "N
    // "; the caller's member then keeps its old value.
    return EqualNoCase(field.substr(0, std::min<std::size_t>(2, field.size())), tag) ? 1 : 0;
}

// With key Obs the field "Obs=12" gives "12" and 1. The key is compared only when there are
// exactly two pieces; a field with one piece or more than two returns 1 with an empty value,
// whatever its key is.
int KeyedView(const std::vector<View>& fields, int position, View key, View& out)
{
    if (position < 0 || position >= static_cast<int>(fields.size()))
        return 0;
    out = View();
    const View field = TrimmedView(fields[static_cast<std::size_t>(position)]);
    if (key.empty()) {
        out = field;
        return 1;
    }
    // Exactly two non-empty pieces around "=" (runs of "=" separate).
    View pieces[2];
    int count = 0;
    std::size_t at = 0;
    while (at <= field.size()) {
        std::size_t end = field.find(L'=', at);
        if (end == View::npos)
            end = field.size();
        if (end > at) {
            if (count == 2)
                return 1;   // more than two pieces: the member is emptied
            pieces[count++] = field.substr(at, end - at);
        }
        at = end + 1;
    }
    if (count != 2)
        return 1;   // "Key=" with nothing behind it empties the member
    out = pieces[1];
    // Only the outer ends of the field were trimmed, so a space before the "=" stays in the key
    // and makes it differ.
    return EqualNoCase(pieces[0], key) ? 1 : 0;
}

// Splits at the separator, dropping empty pieces.
void SplitAt(const std::wstring& text, wchar_t separator, std::vector<CString>& out)
{
    // Unlike SplitViews this copies the pieces, so they do not depend on the text they came from.
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(separator, at);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > at)
            out.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
}

// Text that does not start with a number reads as 0.
double Real(const CString& text)
{
    return _wtof(text.GetString());
}

// The parse result is not tested; 0 stands unless the parser stores a value.
double Real(View text)
{
    double value = 0.0;
    vl::num::ParseDouble(text, value);
    return value;
}

// The number into out (whose room is kept): "%.*f" in the C locale,
// without the formatter's parse of the format; empty for an unset value.
void NumberInto(CString& out, double value, int decimals)
{
    out.Empty();
    if (value == CRawRecord::kUnset)
        return;
    // Room enough for the longest case: a sign, 309 digits before the point, the point and 17
    // decimals make 328 characters.
    char digits[400];
    if (decimals >= 0 && decimals <= 17)
        if (const char* end = vl::num::FormatFixed(digits, digits + sizeof digits, value, decimals)) {
            // The characters of a plain decimal number are ASCII, so copying them one by one into
            // wide characters keeps their meaning. There is no terminator, hence the explicit
            // length below.
            wchar_t wide[sizeof digits];
            const int n = static_cast<int>(end - digits);
            std::copy(static_cast<const char*>(digits), end, wide);
            out.Append(wide, n);
            return;
        }
    // Reached for a number of decimals outside 0 to 17 and when FormatFixed returns null.
    out.Format(L"%.*f", decimals, value);
}

CString Number(double value, int decimals)
{
    CString text;
    NumberInto(text, value, decimals);
    return text;
}

} // namespace

const CString& CRawTexts::Empty()
{
    // Static, so a reference to it stays valid after the call returns.
    static const CString empty;
    return empty;
}

// Walks the entries, which are kept in ascending index order, and inserts an empty one in its
// place when the index is absent. Even a read through this overload can therefore grow the list;
// FormatLine goes through a const reference to avoid that.
CString& CRawTexts::operator[](int i)
{
    auto at = m_entries.begin();
    while (at != m_entries.end() && at->index < i)
        ++at;
    if (at == m_entries.end() || at->index != i)
        at = m_entries.insert(at, Entry{i, CString()});
    return at->text;
}

void CRawTexts::Set(int i, const CString& text)
{
    for (Entry& e : m_entries)
        if (e.index == i) {
            // An existing entry is overwritten even with an empty text, which is how a later line
            // can blank an earlier value.
            e.text = text;
            return;
        }
    if (!text.IsEmpty())
        (*this)[i] = text;
}

// Takes seconds counted as SecondsSinceGpsEpoch counts them. The last second of 2016 gives 17, the
// next one 18; times before July 1981 give 0.
int CRawRecord::GpsUtcOffset(long long utcSecondsSince1980)
{
    int offset = 0;
    for (const LeapDate& d : kLeapDates)
        if (utcSecondsSince1980 >= SecondsSinceGpsEpoch(d.year, d.month, 1, 0, 0, 0))
            ++offset;
    return offset;
}

// The date is year, month, day, hour, minute, second in UTC. The leap seconds are added before the
// division because they can push the time into the next week: 2016-12-31 23:59:50 is second 604790
// of week 1929, and 17 more make it week 1930, second 7. The week number is not reduced to a
// shorter cycle.
void CRawRecord::DateToGpsWeek(const int date[6], int weekAndSeconds[2])
{
    const long long utc = SecondsSinceGpsEpoch(date[0], date[1], date[2], date[3], date[4], date[5]);
    const long long t = utc + GpsUtcOffset(utc);
    const long long week = t / kSecondsPerWeek;
    weekAndSeconds[0] = static_cast<int>(week);
    weekAndSeconds[1] = static_cast<int>(t - week * kSecondsPerWeek);
}

// The fields are copies and may outlive the line. A line shorter than two characters returns 0 and
// leaves the list empty.
int CRawRecord::SplitFields(const CString& line, std::vector<CString>& fields)
{
    std::vector<View> views;
    SplitLine(line.wstr(), views);
    fields.assign(views.begin(), views.end());
    return views.empty() ? 0 : 1;
}

// A null tag reads the whole trimmed field. When the position exists, out is written even if the
// tag differs and 0 is returned; otherwise it keeps its value.
int CRawRecord::GetTaggedField(const std::vector<CString>& fields, int position, const wchar_t* tag, CString& out)
{
    const std::vector<View> views(fields.begin(), fields.end());
    View v;
    const int result = TaggedView(views, position, tag ? View(tag) : View(), v);
    if (position >= 0 && position < static_cast<int>(fields.size()))
        out = CString(v);
    return result;
}

// Follows the same rule for out as GetTaggedField: it is written whenever the position exists, so
// a result of 0 does not mean that it is unchanged.
int CRawRecord::GetKeyedField(const std::vector<CString>& fields, int position, const wchar_t* key, CString& out)
{
    const std::vector<View> views(fields.begin(), fields.end());
    View v;
    const int result = KeyedView(views, position, key ? View(key) : View(), v);
    if (position >= 0 && position < static_cast<int>(fields.size()))
        out = CString(v);
    return result;
}

// Fills only the members whose fields are present with the right tag, so several lines can build
// up one record. Unknown codes change nothing and still return 1; 0 means the line was too short.
// The previous record is touched only by a PA line and may be null.
int CRawRecord::ParseLineView(std::wstring_view line, CRawRecord* previous)
{
    // Kept per thread so that its room is reused from line to line. The views point into the line
    // and mean nothing once the caller lets go of it.
    thread_local std::vector<View> f;
    SplitLine(line, f);
    if (f.empty())
        return 0;
    const View code = f[0];
    View v;
    // Hides the member function of the same name, so the calls below work on views and copy no
    // fields.
    const auto GetTaggedField = [](const std::vector<View>& fields, int pos, const wchar_t* tag, View& out) {
        return TaggedView(fields, pos, tag, out);
    };
    // The helpers share v as scratch and copy it into a member only after a match, because a
    // mismatch changes v too.
    const auto text = [&](int pos, const wchar_t* tag, CString& member) {
        if (TaggedView(f, pos, tag, v))
            member = CString(v);
    };
    // A numbered text: an absent one is added only when it is not empty.
    const auto numbered = [&](int pos, const wchar_t* tag, int index) {
        if (TaggedView(f, pos, tag, v))
            m_Texts.Set(index, CString(v));
    };
    const auto real = [&](int pos, const wchar_t* tag, double& member) {
        if (TaggedView(f, pos, tag, v))
            member = Real(v);
    };
    const auto pointRecord = [&](UINT kind) {
        m_KindId = kind;
        m_PointRecord = 1;
    };
    if (code == L"EP") {
        numbered(1, L"TM", T_EPOCH_TIME);
        real(2, L"LA", m_Latitude);
        real(3, L"LN", m_Longitude);
        real(4, L"HT", m_EllipsoidHeight);
        // One horizontal value (RH) fills both the first and the second precision. With separate
        // RN and RE values the vertical one stands a field later, at 7 instead of 6.
        if (GetTaggedField(f, 5, L"RH", v)) {
            m_Texts.Set(T_PREC1, CString(v));
            m_Texts.Set(T_PREC2, CString(v));
            numbered(6, L"RV", T_PREC3);
        } else if (GetTaggedField(f, 5, L"RN", v)) {
            m_Texts.Set(T_PREC1, CString(v));
            numbered(6, L"RE", T_PREC2);
            numbered(7, L"RV", T_PREC3);
        }
    } else if (code == L"GS" || code == L"GK") {
        // "GS,PN101,N 5000.0,E 1000.0,EL99.5,--FENCE" gives name 101, northing 5000, easting 1000,
        // elevation 99.5 and code FENCE. Commas split the line here too, so a code text ends at
        // its first comma.
        text(1, L"PN", m_Name);
        real(2, L"N ", m_Northing);
        real(3, L"E ", m_Easting);
        real(4, L"EL", m_Elevation);
        text(5, L"--", m_Code);
        pointRecord(code == L"GS" ? IDS_KIND_GS : IDS_KIND_GK);
    } else if (code == L"SP" || code == L"AP") {
        text(1, L"PN", m_Name);
        pointRecord(code == L"SP" ? IDS_KIND_SP : IDS_KIND_AP);
    } else if (code == L"SS" || code == L"TR") {
        text(2, L"FP", m_Name);
        pointRecord(code == L"SS" ? IDS_KIND_SS : IDS_KIND_TR);
    } else if (code == L"JB") {
        numbered(2, L"DT", T_JOB_DATE);
    } else if (code == L"BL") {
        numbered(3, L"DX", T_BL_DX);
        numbered(4, L"DY", T_BL_DY);
        numbered(5, L"DZ", T_BL_DZ);
        numbered(9, L"HP", T_BL_HP);
        numbered(10, L"VP", T_BL_VP);
    } else if (code == L"CV") {
        numbered(3, L"SC", T_CV_SCALE);
        // The order of the tags must match the consecutive text ids from T_CV_XX on, since the
        // loop derives both the field position and the id from i.
        const wchar_t* tags[6] = {L"XX", L"XY", L"XZ", L"YY", L"YZ", L"ZZ"};
        for (int i = 0; i < 6; ++i)
            numbered(4 + i, tags[i], T_CV_XX + i);
    } else if (code == L"PA") {
        View pnView, tiView;
        const CString pn = GetTaggedField(f, 1, L"PN", pnView) ? CString(pnView) : CString();
        const CString ti = GetTaggedField(f, 2, L"TI", tiView) ? CString(tiView) : CString();
        // With TI0 and a previous record of the same name, that record's name moves to its
        // T_AVERAGED_ID. FindByName then no longer finds it by name, while CountsAsAveraged still
        // can. In the other cases this record takes the id, and TI becomes its count; a missing TI
        // counts as 0.
        if (ti == L"0" && previous && previous->m_Name == pn) {
            previous->m_Name.Empty();
            previous->m_Texts.Set(T_AVERAGED_ID, pn);
        } else {
            m_Texts.Set(T_AVERAGED_ID, pn);
            m_AveragingCount = _wtoi(ti.GetString());
        }
    } else if (code == L"DZ") {
        // A remark needs a head and at least one value after it.
        real(2, L"DZ", m_DzValue);
    } else if (code == L"--" && f.size() >= 3) {
        const auto keyed = [&](int pos, const wchar_t* key, CString& member) {
            if (KeyedView(f, pos, key, v))
                member = CString(v);
        };
        const auto keyedNumbered = [&](int pos, const wchar_t* key, int index) {
            if (KeyedView(f, pos, key, v))
                m_Texts.Set(index, CString(v));
        };
        const View head = f[1];
        if (EqualNoCase(head, L"GNSS Statistics RT:")) {
            // The key at index i is looked for only in field 2 + i and stored under T_OBS + i, so
            // this order is tied to both the file and the ids. If a key is left out of the line,
            // the later ones no longer match and their old texts stay.
            const wchar_t* keys[] = {L"Obs", L"Solution", L"PDOPMax", L"SVMin", L"StdDevH", L"StdDevV",
                                     L"RefID", L"RefLat", L"RefLon", L"RefHgt", L"RefFormat", L"MountPoint"};
            for (int i = 0; i < 12; ++i)
                keyedNumbered(2 + i, keys[i], T_OBS + i);
        } else if (EqualNoCase(head, L"Antenna:")) {
            // Same scheme as above, counted from T_ANT_DESC; GetFieldText and CopyCarriedValues
            // rely on the same run of ids.
            const wchar_t* keys[] = {L"Desc", L"True", L"Meas", L"ARP_V", L"ARP_H", L"NGS_ID", L"NGS_L1", L"NGS_L2"};
            for (int i = 0; i < 8; ++i)
                keyedNumbered(2 + i, keys[i], T_ANT_DESC + i);
        } else if (EqualNoCase(head, L"PP Time:")) {
            const wchar_t* keys[] = {L"StartWeek", L"StartSec", L"StopWeek", L"StopSec"};
            for (int i = 0; i < 4; ++i)
                keyedNumbered(2 + i, keys[i], T_START_WEEK + i);
        } else if (EqualNoCase(head, L"GNSS Sat:")) {
            keyedNumbered(2, L"GPS", T_GPS_SATS);
            keyedNumbered(3, L"GLONASS", T_GLONASS_SATS);
        } else if (EqualNoCase(head, L"GNSS Raw Data Logging Started:")) {
            // The rate is expected as the second value after the head, and the model below as the
            // third.
            keyed(3, L"Rate", m_LoggingRate);
        } else if (EqualNoCase(head, L"Instrument Selected:")) {
            keyedNumbered(4, L"Model", T_INSTRUMENT_MODEL);
        }
    }
    return 1;
}

// A record that no line gave a kind has id 0 and an empty text.
CString CRawRecord::KindText() const
{
    return m_KindId ? CString(CLoadStr(m_KindId)) : CString();
}

// Hands on values that a file states once and that hold for later records: the antenna texts, job
// date, mount point and logging rate. A null source changes nothing.
void CRawRecord::CopyCarriedValues(const CRawRecord* source)
{
    if (!source)
        return;
    m_Texts.CopyWhere(source->m_Texts, [](int i) {
        return (i >= T_ANT_DESC && i <= T_ANT_NGS_L2) || i == T_JOB_DATE || i == T_MOUNT_POINT;
    });
    // Copied without a test, so an empty rate in the source clears the one here.
    m_LoggingRate = source->m_LoggingRate;
}

// Looks under the record's own name first and then under T_AVERAGED_ID, because a PA line may have
// moved the name there.
bool CRawRecord::CountsAsAveraged(const RawOutputSpec* spec) const
{
    if (!spec || !spec->averaging)
        return false;
    if (spec->averaging->FindByName(m_Name))
        return true;
    return !m_Texts[T_AVERAGED_ID].IsEmpty() && spec->averaging->FindByName(m_Texts[T_AVERAGED_ID]);
}

// Gives the plain name unless averaged points are wanted and this is one; then name 12 with a
// count of 3 becomes "12 AVGMEAS:3". A name emptied by a PA line is replaced by the averaged id.
void CRawRecord::GetDisplayName(CString& out, const RawOutputSpec* spec) const
{
    out = m_Name;
    if (!spec || spec->includeAveraged != 1 || !CountsAsAveraged(spec))
        return;
    if (out.IsEmpty())
        out = m_Texts[T_AVERAGED_ID];
    out.AppendFormat(L" AVGMEAS:%d", m_AveragingCount);
}

int CRawRecord::FillFromPoint(const CgPoint* point, const CAveragedPoints* manager)
{
    if (!point)
        return 0;
    m_Name = point->getName();
    m_Code = point->getCode();
    m_Note = point->getNote();
    // An unset old value counts as the same, so the first fill does not throw away precisions
    // already read from the file.
    const auto same = [](double old, double now, double tolerance) {
        return old == kUnset || std::fabs(old - now) < tolerance;
    };
    const double n = point->getNorthing(), e = point->getEasting(), z = point->getElevation();
    // Must be worked out before the new coordinates overwrite the old ones.
    const bool gridSame = same(m_Northing, n, 0.001) && same(m_Easting, e, 0.001) && same(m_Elevation, z, 0.001);
    m_Northing = n;
    m_Easting = e;
    m_Elevation = z;
    // A grid shift of 0.001 or more, such as an elevation going from 100.000 to 100.002, means
    // that the stored precisions and geodetic position belong to the old place. Unsetting them
    // also makes the geodetic comparison below pass.
    if (!gridSame) {
        m_Texts.Clear(T_PREC1);
        m_Texts.Clear(T_PREC2);
        m_Texts.Clear(T_PREC3);
        m_Latitude = m_Longitude = m_EllipsoidHeight = kUnset;
    }
    // Stops here for a point without geodetic values and for one whose averaging entry has a
    // nonzero m_Stored; the geodetic members stay as the step above left them.
    CCoordAverager* entry = nullptr;
    if ((manager && manager->FindByName(point->getName(), &entry) && entry->m_Stored != 0) || !point->HasGeodetic())
        return 1;
    // As with the grid, the comparison has to come before the assignment.
    bool geoSame = same(m_Latitude, point->GetLat(), 0.000001) && same(m_Longitude, point->GetLon(), 0.000001);
    if (m_EllipsoidHeight != kUnset) {
        // The previous height as the file showed it, in metres.
        double previous = m_EllipsoidHeight;
        if (CSurveyUtility* util = Util()) {
            DistanceFormat format;
            format.from = LEN_METERS;
            format.to = LEN_METERS;
            previous = _wtof(util->FormatDistance(util->ConvertLength(m_EllipsoidHeight, 0, LEN_METERS), format));
        }
        geoSame = geoSame && std::fabs(previous - point->GetHgt()) < 0.001;
    }
    m_Latitude = point->GetLat();
    m_Longitude = point->GetLon();
    m_EllipsoidHeight = point->GetHgt();
    // A point whose receiver gave no precision keeps 0: unknown, left empty.
    m_Texts.Set(T_PREC1, vl::raw::PrecisionText(point->GetLatStdDev(), L"%.4f"));
    m_Texts.Set(T_PREC2, vl::raw::PrecisionText(point->GetLonStdDev(), L"%.4f"));
    m_Texts.Set(T_PREC3, vl::raw::PrecisionText(point->GetHgtStdDev(), L"%.4f"));
    // Has to follow the three Set calls, which would otherwise put the precisions back. After a
    // grid shift the old geodetic values are unset, so this step is skipped and the point's own
    // precisions remain.
    if (!geoSame) {
        m_Texts.Clear(T_PREC1);
        m_Texts.Clear(T_PREC2);
        m_Texts.Clear(T_PREC3);
    }
    return 1;
}

// Takes the easting first, while the report columns 56 to 58 give the northing first.
void CRawRecord::SetFinalAveraged(double easting, double northing, double elevation)
{
    m_FinalEasting = easting;
    m_FinalNorthing = northing;
    m_FinalElevation = elevation;
}

// Fills m_Coord, which columns 2 to 4 read, so it has to run again after the coordinates change;
// FormatLine does so on every call.
void CRawRecord::UpdateDisplayCoordinates()
{
    CSurveyUtility* util = Util();
    if (!util) {
        m_Coord[0] = m_Northing;
        m_Coord[1] = m_Easting;
        m_Coord[2] = m_Elevation;
        return;
    }
    // The utility object holds the values between these calls, so the set and the three reads
    // belong together.
    util->SetCoordValue(m_Northing, m_Easting, m_Elevation);
    for (int i = 0; i < 3; ++i)
        m_Coord[i] = util->GetCoordNumber(i);
}

// Format 1 packs degrees, minutes and seconds into one number: 45.5125 is 45 degrees, 30 minutes
// and 45 seconds and becomes "45.304500000". Other formats give decimal degrees with 11 places,
// and an unset value gives an empty text.
CString CRawRecord::FormatLatLon(double value, int angularFormat)
{
    CString text;
    if (value == kUnset)
        return text;
    if (angularFormat != 1) {
        text.Format(L"%.11f", value);
        return text;
    }
    // Degrees, minutes and seconds of the absolute value, seconds rounded at
    // five decimals with the carry.
    const double a = std::fabs(value);
    double degrees = std::floor(a);
    double minutes = std::floor((a - degrees) * 60.0);
    double seconds = std::round(((a - degrees) * 60.0 - minutes) * 60.0 * 1e5) / 1e5;
    // Rounding can turn 59.999996 seconds into 60, which must become 0 seconds and one more
    // minute, and possibly one more degree.
    if (seconds >= 60.0) {
        seconds -= 60.0;
        minutes += 1.0;
    }
    if (minutes >= 60.0) {
        minutes -= 60.0;
        degrees += 1.0;
    }
    CString secondsText;
    // The zero padding keeps the digits in place once the point is removed: 5.25 becomes
    // "05.25000" and then "0525000".
    secondsText.Format(L"%08.5f", seconds);
    secondsText.Remove(L'.');
    // The sign is written on its own because the degrees come from the absolute value; -0.5 would
    // lose it when the degrees are 0.
    text.Format(L"%s%.0f.%02.0f%s", value < 0.0 ? L"-" : L"", degrees, minutes, secondsText);
    return text;
}

CString CRawRecord::QuoteField(const CString& text, wchar_t delimiter)
{
    CString quoted;
    AppendQuotedField(quoted, text, delimiter);
    return quoted;
}

// Text without the delimiter, a quote or a line end is added unchanged, an empty one as nothing.
// Otherwise it is put in quotes and inner quotes are doubled: 5" PIPE becomes "5"" PIPE". With a
// space as delimiter, a text that holds a space is quoted too.
void CRawRecord::AppendQuotedField(CString& out, const CString& text, wchar_t delimiter)
{
    const std::wstring& s = text.wstr();
    if (std::none_of(s.begin(), s.end(),
                     [delimiter](wchar_t c) { return c == delimiter || c == L'"' || c == L'\r' || c == L'\n'; })) {
        out += text;
        return;
    }
    std::wstring quoted;
    quoted.reserve(s.size() + 2);
    quoted += L'"';
    for (wchar_t c : s) {
        if (c == L'"')
            quoted += L'"';
        quoted += c;
    }
    quoted += L'"';
    out += CString(std::move(quoted));
}

// Side 0 is the start, any other value the stop. The week text is returned as it was read when the
// week or the seconds are missing, or when the format asks for neither GPS nor UTC.
CString CRawRecord::GnssDateText(int side, const RawOutputSpec* spec) const
{
    const CString& weekText = m_Texts[side == 0 ? T_START_WEEK : T_STOP_WEEK];
    const CString& secondsText = m_Texts[side == 0 ? T_START_SEC : T_STOP_SEC];
    if (weekText.IsEmpty() || secondsText.IsEmpty())
        return weekText;
    if (!spec || !spec->formatFound ||
        (spec->gnssTimeKind != RawOutputSpec::GNSS_TIME_GPS && spec->gnssTimeKind != RawOutputSpec::GNSS_TIME_UTC))
        return weekText;
    const int week = _wtoi(weekText.GetString());
    const int days = _wtoi(secondsText.GetString()) / kSecondsPerDay;
    CString text;
    if (week < 0 || spec->gnssTimeKind == RawOutputSpec::GNSS_TIME_GPS) {
        text.Format(L"%d", week);
        return text;
    }
    // 1980-01-06 plus the days, as a calendar date.
    long long remaining = 7LL * week + days + 5;   // days since 1980-01-01
    int year = 1980;
    while (remaining >= (IsLeap(year) ? 366 : 365)) {
        remaining -= IsLeap(year) ? 366 : 365;
        ++year;
    }
    int month = 1;
    // Fewer days than a full year are left, so the month cannot run past 12.
    while (remaining >= DaysInMonth(year, month)) {
        remaining -= DaysInMonth(year, month);
        ++month;
    }
    text.Format(L"%d-%d-%d", month, static_cast<int>(remaining) + 1, year);
    return text;
}

CString CRawRecord::GnssTimeText(int side, const RawOutputSpec* spec) const
{
    const CString& secondsText = m_Texts[side == 0 ? T_START_SEC : T_STOP_SEC];
    if (!spec || !spec->formatFound || spec->gnssTimeKind != RawOutputSpec::GNSS_TIME_UTC)
        return secondsText;
    // Drops the whole days of the week: 90061 leaves 3661, written without padding as "1:1:1".
    const int t = _wtoi(secondsText.GetString()) % kSecondsPerDay;
    CString text;
    text.Format(L"%d:%d:%d", t / 3600, t % 3600 / 60, t % 60);
    return text;
}

// Maps a column id to its text. An id that is not known gives an empty text, so the column keeps
// its place in the line.
void CRawRecord::GetFieldText(CString& out, int fieldId, const RawOutputSpec* spec) const
{
    out.Empty();
    if (!spec)
        return;
    const int d = spec->decimals;
    switch (fieldId) {
    case 1: out = m_Name; break;
    case 2: case 3: case 4: NumberInto(out, m_Coord[fieldId - 2], d); break;
    case 5: out = m_Code; break;
    case 6: out = m_Note; break;
    case 7: out = FormatLatLon(m_Latitude, spec->angularFormat); break;
    case 8: out = FormatLatLon(m_Longitude, spec->angularFormat); break;
    case 9: {
        double h = m_EllipsoidHeight;
        // An unset height must skip the conversion; a converted kUnset would no longer be
        // recognised by NumberInto and would be printed as a number.
        if (h != kUnset)
            if (CSurveyUtility* util = Util())
                h = util->ConvertLength(h, LEN_METERS, 0);
        NumberInto(out, h, d);
        break;
    }
    case 32: out = m_Texts[T_EPOCH_TIME]; break;
    // The job date is shown only for a record that has an epoch time.
    case 33: out = HasEpochTime() ? m_Texts[T_JOB_DATE] : CString(); break;
    case 34: out = GnssDateText(0, spec); break;
    case 35: out = GnssTimeText(0, spec); break;
    case 36: out = GnssDateText(1, spec); break;
    case 37: out = GnssTimeText(1, spec); break;
    case 38: out = KindText(); break;
    case 39: case 40: case 41: out = m_Texts[T_BL_DX + fieldId - 39]; break;
    case 42: out = m_Texts[T_GPS_SATS]; break;
    case 43: out = m_Texts[T_GLONASS_SATS]; break;
    case 44: out = m_Texts[T_BL_HP]; break;
    case 45: out = m_Texts[T_BL_VP]; break;
    case 52: out = m_Texts[T_INSTRUMENT_MODEL]; break;
    case 53: out = m_Texts[T_CV_SCALE]; break;
    case 54: out = m_Texts[T_AVERAGED_ID]; break;
    case 55: out.Format(L"%d", m_AveragingCount); break;
    case 56: NumberInto(out, m_FinalNorthing, d); break;
    case 57: NumberInto(out, m_FinalEasting, d); break;
    case 58: NumberInto(out, m_FinalElevation, d); break;
    case 59: out = m_Texts[T_MOUNT_POINT]; break;
    case 60: out = m_LoggingRate; break;
    // Has three decimals whatever the format asks for.
    case 61: out.Format(L"%.3f", m_DzValue); break;
    default:
        // These ranges depend on consecutive text ids: column 15 reads T_OBS + 2, where
        // ParseLineView stores PDOPMax.
        if (fieldId >= 10 && fieldId <= 12)
            out = m_Texts[T_PREC1 + fieldId - 10];
        else if (fieldId >= 13 && fieldId <= 23)
            out = m_Texts[T_OBS + fieldId - 13];
        else if (fieldId >= 24 && fieldId <= 31)
            out = m_Texts[T_ANT_DESC + fieldId - 24];
        else if (fieldId >= 46 && fieldId <= 51)
            out = m_Texts[T_CV_XX + fieldId - 46];
        break;
    }
}

// Returns 0 for a null argument, and 0 with an emptied line when the delimiter kind is unknown or
// no format was found. The display coordinates are refreshed before the columns are read.
int CRawRecord::FormatLine(const RawOutputSpec* spec, CString* out)
{
    if (!spec || !out)
        return 0;
    UpdateDisplayCoordinates();
    out->Empty();
    if ((spec->delimiterKind != 0 && spec->delimiterKind != 1) || !spec->formatFound)
        return 0;
    const wchar_t delimiterChar = spec->delimiterKind == 0 ? L',' : L' ';
    const wchar_t* delimiter = spec->delimiterKind == 0 ? L"," : L" ";
    const bool averaged = CountsAsAveraged(spec);
    // Read only: no absent text added.
    const CRawTexts& texts = m_Texts;
    const std::size_t columns = spec->fieldIds.size();
    // One text for every field, its room kept from field to field.
    CString text;
    for (std::size_t c = 0; c < columns; ++c) {
        const int id = spec->fieldIds[c];
        GetFieldText(text, id, spec);
        // In the one format whose name matches the resource text, the note follows the code after
        // a colon.
        if (id == 5 && !m_Note.IsEmpty() && spec->formatName == CString(CLoadStr(IDS_NOTE_FORMAT)))
            text += L":" + m_Note;
        if (id == 1)
            GetDisplayName(text, spec);
        // For GPS time, column 33 becomes the week and column 32 the seconds of that week. Both
        // need the date and the time together, so when either does not split into three parts the
        // column is left empty.
        if ((id == 32 || id == 33) && spec->gnssTimeKind == RawOutputSpec::GNSS_TIME_GPS) {
            std::vector<CString> time, date;
            SplitAt(texts[T_EPOCH_TIME].wstr(), L':', time);
            SplitAt(texts[T_JOB_DATE].wstr(), L'-', date);
            text.Empty();
            if (time.size() == 3 && date.size() == 3) {
                // The job date is stored month first: "12-31-2016" with "23:59:50" gives week 1930
                // and second 7.
                const int when[6] = {_wtoi(date[2].GetString()), _wtoi(date[0].GetString()),
                                     _wtoi(date[1].GetString()), _wtoi(time[0].GetString()),
                                     _wtoi(time[1].GetString()), _wtoi(time[2].GetString())};
                int weekAndSeconds[2];
                DateToGpsWeek(when, weekAndSeconds);
                text.Format(L"%d", id == 33 ? weekAndSeconds[0] : weekAndSeconds[1]);
            }
        }
        // When the file gave no rate, it is worked out as observations per second: 300 over 60
        // seconds gives "5", and 30 over 60 gives 0.5 with the decimals of the format. From 1
        // upwards the rate is rounded to a whole number.
        if (id == 60 && text.IsEmpty()) {
            const CString& obs = texts[T_OBS];
            const CString& start = texts[T_START_SEC];
            const CString& stop = texts[T_STOP_SEC];
            const double span = Real(stop) - Real(start);
            // Equal start and stop give no rate.
            if (!obs.IsEmpty() && !start.IsEmpty() && !stop.IsEmpty() && span != 0.0) {
                const double r = _wtoi(obs.GetString()) / span;
                if (r < 1.0)
                    text = Number(r, spec->decimals);
                else
                    text.Format(L"%d", static_cast<int>(r + 0.5));
            }
        }
        AppendQuotedField(*out, text, delimiterChar);
        // Delimiters stand between columns only; an empty column still gets its own.
        if (c + 1 < columns)
            *out += delimiter;
    }
    if (spec->includeAveraged == 1 && averaged) {
        // Without this test a line that is still empty would begin with a delimiter.
        if (!out->IsEmpty())
            *out += delimiter;
        for (int id = 56; id <= 58; ++id) {
            CString text;
            GetFieldText(text, id, spec);
            AppendQuotedField(*out, text, delimiterChar);
            if (id < 58)
                *out += delimiter;
        }
    }
    return 1;
}

// Deletes what is still held. Slots set to null by ForgetAll are harmless here, as deleting a null
// pointer does nothing.
CRawRecordCollection::~CRawRecordCollection()
{
    for (CRawRecord* record : m_Records)
        delete record;
}

// The collection takes ownership, so a record must be allocated with new and added once; a second
// entry would be deleted twice. Null is refused with 0.
int CRawRecordCollection::Add(CRawRecord* record)
{
    if (!record)
        return 0;
    m_Records.push_back(record);
    return 1;
}

// Null for an index out of range, and also for a slot cleared by ForgetAll. The record still
// belongs to the collection.
CRawRecord* CRawRecordCollection::GetAt(int index) const
{
    return index >= 0 && index < GetSize() ? m_Records[static_cast<std::size_t>(index)] : nullptr;
}

// Gives the first match in the order of adding. Cleared slots are passed over, and index is
// written only when a record is found.
CRawRecord* CRawRecordCollection::FindByName(const CString& name, int* index) const
{
    for (std::size_t i = 0; i < m_Records.size(); ++i) {
        if (m_Records[i] && m_Records[i]->m_Name == name) {
            if (index)
                *index = static_cast<int>(i);
            return m_Records[i];
        }
    }
    return nullptr;
}

// Takes the record out without deleting it, so get the pointer with GetAt first; the caller then
// has to free it. Later records move down by one index.
int CRawRecordCollection::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return 0;
    m_Records.erase(m_Records.begin() + index);
    return 1;
}

// The swap leaves the collection empty and hands the records to the caller, who must delete them.
std::vector<CRawRecord*> CRawRecordCollection::TakeAll()
{
    std::vector<CRawRecord*> out;
    out.swap(m_Records);
    return out;
}

// Gives up the records but keeps the number of slots, so GetSize is unchanged and GetAt returns
// null. Something else must already own them, or they are never freed.
void CRawRecordCollection::ForgetAll()
{
    std::fill(m_Records.begin(), m_Records.end(), nullptr);
}
