/*
 * Makes a text report of GNSS work from the project's raw file. Export registers the object as the
 * raw file's record consumer and starts one pass, in which Write receives the records and picks a
 * writer by the two-character tag. Some records print at once; antenna, epoch and statistics
 * records mostly fill members that the next stored point prints, so the order of the records
 * shapes the page. Flags remember which headings stand, and Reset clears this state before and
 * after an export. Field values are views that may lie in the shared strings m_rooms and
 * m_numbers, so a value lasts until its room is used again.
 */
#include "ExportGnssReport.h"

#include "CoordsServices.h"
#include "GPSPosition.h"
#include "GeocsDetailsDlg.h"
#include "ImportExportTexts.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "RawFieldView.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

constexpr int kGrConsumerMode = 9;
constexpr unsigned kGrLabelWidth = 26;
// In a two-column line the second label starts after 36 characters and its value after 52, as long
// as no text is wider than its column.
constexpr unsigned kGrColumnLabel = 16;
constexpr unsigned kGrColumnValue = 20;
constexpr unsigned kGrDopLabel = 8;
constexpr unsigned kGrRuleWidth = 61;

// The blank at the end of each prefix counts: WriteNote cuts the prefix off by its length, and a
// blank left over would become part of the first key and keep it from matching.
constexpr std::wstring_view kGrStatisticsNote = L"--GNSS Statistics RT: ";
constexpr std::wstring_view kGrAntennaNote = L"--Antenna: ";
constexpr std::wstring_view kGrSimilarityNote = L"--  Similarity: ";
constexpr std::wstring_view kGrHelmertNote = L"--  Helmert: ";
constexpr std::wstring_view kGrScaleNote = L"--  Scale: ";

// Keys of the transformation and scale notes with their labels; a null key
// ends a table.
constexpr const wchar_t* kGrSimilarityKeys[][2] = {
    {L"OriginX", L"Origin X:"}, {L"OriginY", L"Origin Y:"}, {L"TransX", L"Trans X:"},
    {L"TransY", L"Trans Y:"},   {L"Rotation", L"Rotation:"}, {L"Scale", L"Scale:"},
    {L"TransZ", L"Trans Z:"},   {L"SlopeX", L"Slope X:"},   {L"SlopeY", L"Slope Y:"},
    {nullptr, nullptr},
};
// "Scale" is a key here and in the similarity table; a note is matched against its own table
// alone.
constexpr const wchar_t* kGrHelmertKeys[][2] = {
    {L"Tx", L"Tx:"}, {L"Ty", L"Ty:"}, {L"Tz", L"Tz:"}, {L"Rx", L"Rx:"},
    {L"Ry", L"Ry:"}, {L"Rz", L"Rz:"}, {L"Scale", L"Scale:"}, {nullptr, nullptr},
};
constexpr const wchar_t* kGrScaleKeys[][2] = {
    {L"Grid", L"Grid Factor:"}, {L"Elev", L"Elev Factor:"}, {L"Combined", L"Combined Factor:"}, {nullptr, nullptr},
};

// A label or tag literal as a view: its length comes from its type, not
// counted at each use.
template <std::size_t N>
constexpr std::wstring_view GrLabel(const wchar_t (&text)[N])
{
    // N counts the closing null character, which does not belong to the view.
    return std::wstring_view(text, N - 1);
}

std::wstring_view GrView(const CString& text)
{
    // The view borrows the string's characters, so the string must outlive it. A temporary lasts
    // just to the end of the full expression, which is enough for an argument of LabelLine.
    return std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// The digits of "%.<decimals>f" (the C locale's point), appended; the same
// text printf gives.
void GrAppendFixed(std::wstring& out, double value, int decimals)
{
    // Infinities and NaN go through Format, since to_chars may spell them differently.
    if (!std::isfinite(value)) {
        CString text;
        text.Format(L"%.*f", decimals, value);
        out += GrView(text);
        return;
    }
    // The largest double has 309 digits before the point, which leaves ample room for the sign,
    // the point and the few decimals used here.
    char digits[400];
    // The digits are plain ASCII, so appending them char by char to the wide string is enough. On
    // an error the range is empty.
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    out.append(digits, end.ec == std::errc() ? end.ptr : digits);
}

// "%.<decimals>f" of the number a plain decimal text reads as, appended
// without reading it: true for an optional minus, an integer part without
// leading zeros, and at most `decimals` decimals after an optional point
// (not a point alone),
// the integer digits and `decimals` making at most 15 digits (such a
// number is read and printed back digit for digit), not a negative zero.
// False, and nothing appended, for any other text.
bool GrAppendFixedText(std::wstring& out, std::wstring_view text, int decimals)
{
    // With 4 decimals "12.5" becomes "12.5000"; with 2 decimals "7" becomes "7.00". A text such as
    // "0.12346" for 4 decimals is turned down, because it would need rounding.
    const bool negative = !text.empty() && text[0] == L'-';
    const std::wstring_view digits = text.substr(negative ? 1 : 0);
    const std::size_t point = std::min(digits.find(L'.'), digits.size());
    const std::size_t fraction = point < digits.size() ? digits.size() - point - 1 : 0;
    // The test for point == 0 comes first because it also catches an empty text, for which
    // digits[0] must not be read. It refuses ".5" as well, the second test refuses "5.", and the
    // last one refuses "007" but lets "0.5" through.
    if (point == 0 || (point < digits.size() && fraction == 0) || fraction > static_cast<std::size_t>(decimals) ||
        point + static_cast<std::size_t>(decimals) > 15 || (digits[0] == L'0' && point > 1))
        return false;
    bool nonZero = false;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Skips the first point alone, so a second one fails the digit test.
        if (i == point)
            continue;
        if (digits[i] < L'0' || digits[i] > L'9')
            return false;
        nonZero = nonZero || digits[i] != L'0';
    }
    if (negative && !nonZero)
        return false;
    // Nothing is appended before all checks have passed; callers rely on this when they append the
    // number another way after a false.
    out += text;
    if (decimals > 0 && point == digits.size())
        out += L'.';
    out.append(static_cast<std::size_t>(decimals) - fraction, L'0');
    return true;
}

// Calls take(key, value) for every token of the text: tokens end at commas
// and line feeds, a token is split at its first "="; a token without "="
// gives an empty key and value.
template <class Take>
void GrForEachToken(std::wstring_view all, Take take)
{
    // Tokens are short: plain loops find their ends faster than a library
    // search started for each one.
    const std::size_t size = all.size();
    std::size_t pos = 0;
    // The end position is included, so an empty text gives one call with an empty key, and so does
    // a comma at the very end. "Obs=5,Solution=Fixed" gives ("Obs", "5") and ("Solution",
    // "Fixed"); in "A=B=C" the value is "B=C".
    while (pos <= size) {
        std::size_t end = pos;
        std::size_t eq = std::wstring_view::npos;
        for (; end < size && all[end] != L',' && all[end] != L'\n'; ++end)
            if (all[end] == L'=' && eq == std::wstring_view::npos)
                eq = end;
        // A value is read as a C string: up to a null character.
        if (eq != std::wstring_view::npos) {
            std::size_t stop = eq + 1;
            while (stop < end && all[stop] != L'\0')
                ++stop;
            // Both views point into the text passed in, so a taker that keeps a value must copy
            // it.
            take(all.substr(pos, eq - pos), all.substr(eq + 1, stop - eq - 1));
        } else {
            take(std::wstring_view(), std::wstring_view());
        }
        pos = end + 1;
    }
}

// The survey utility's number reader: the leading number of the text, 0
// when there is none.
double GrReadNumber(std::wstring_view text)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CSurveyUtility* util = app ? app->GetUtil() : nullptr)
        return util->ParseNumber(CString(text));
    double value = 0.0;
    vl::num::ParseDouble(text, value);
    return value;
}

} // namespace

CExportGnssReport::CExportGnssReport()
{
    Reset();
}

CExportGnssReport::~CExportGnssReport() = default;

CString CExportGnssReport::CollapseBlanks(const CString& text)
{
    CString out = text;
    // One Replace does not do for longer runs: five blanks become three, then two, then one. Each
    // round shortens the text, so the loop ends.
    while (out.Find(L"  ") >= 0)
        out.Replace(L"  ", L" ");
    return out;
}

void CExportGnssReport::Reset()
{
    ClearLines();
    // Each text carried from one record to a later one belongs in this list; one left out would
    // bring values of an earlier export into the next page. Scratch strings such as m_line and
    // m_numbers are refilled before use and need no clearing.
    for (std::wstring* text : {&m_antennaHeight, &m_unitAbbrev, &m_epochs, &m_solution, &m_satellites,
                               &m_startTimeLine, &m_rmsNorthLine, &m_rmsEastLine, &m_rmsElevLine, &m_pdopLine,
                               &m_hdopLine, &m_vdopLine, &m_mountPoint, &m_mountPointPrinted, &m_refId, &m_refHeight,
                               &m_refLatitude, &m_refLongitude, &m_refFormat, &m_antennaMeasuredTo, &m_antennaNgsId,
                               &m_antennaNgsIdPrinted, &m_antennaL1, &m_antennaL2, &m_unitName})
        text->clear();
    m_statisticsPending = m_projectWritten = m_unitWritten = m_parametersWritten = 0;
    m_adjustedHeading = m_measuredHeading = 0;
}

int CExportGnssReport::Export(LPCTSTR path, LPCTSTR title, int skipFile)
{
    m_strError.Empty();
    Reset();
    SetTitle(title);
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw) {
        m_strError = CLoadStr(vl::io::IDS_REPORT_NO_RAW_FILE);
        Reset();
        return 0;
    }
    // The page goes to the file line by line as the pass makes it: a large
    // raw file makes a page of a million lines.
    const bool toFile = skipFile != 1;
    if (toFile && !BeginPage(path)) {
        m_strError = CLoadStr(vl::io::IDS_REPORT_NOT_WRITTEN);
        Reset();
        return 0;
    }
    // Registered for the length of the pass alone, so the raw file keeps no pointer to this object
    // once Export returns.
    raw->SetRecordConsumer(this);
    raw->ProcessFile(kGrConsumerMode, CString(), 0);
    raw->SetRecordConsumer(nullptr);
    int written = 0;
    if (toFile) {
        // The page is ended before Reset, which clears the lines and the state behind them.
        written = EndPage() ? 1 : 0;
        if (!written)
            m_strError = CLoadStr(vl::io::IDS_REPORT_NOT_WRITTEN);
    }
    Reset();
    return written;
}

int CExportGnssReport::Field(std::wstring_view line, int index, std::wstring_view tag, int checkTag,
                             std::wstring_view& value) const
{
    // The fields split in Write serve the current record; any other line is searched afresh.
    if (m_fields.Holds(line))
        return m_fields.Field(index, tag, checkTag, value);
    return vl::raw::FieldView(line, index, tag, checkTag, value, static_cast<std::size_t>(CTDSRaw::kMaxRecordChars));
}

// The text may lie in m_rooms[room], so values needed at the same time must use different rooms.
// The optional result tells whether the field was read: callers take 1 as a yes.
std::wstring_view CExportGnssReport::Text(std::wstring_view line, int index, std::wstring_view tag, int room,
                                          int* result)
{
    std::wstring_view value;
    const int read = Field(line, index, tag, 1, value);
    if (result)
        *result = read;
    return vl::raw::WithoutLineEnds(value, m_rooms[room]);
}

// A field that was not read, or that holds no number, comes back as its text. A plain decimal is
// only filled up with zeros, "12.5" to "12.5000" for 4 decimals; anything else is parsed and
// rounded, "0.12346" to "0.1235". The formatted number lies in m_numbers[room] until that room is
// used again.
std::wstring_view CExportGnssReport::Number(std::wstring_view line, int index, std::wstring_view tag, int decimals,
                                            int room)
{
    int read = 0;
    const std::wstring_view text = Text(line, index, tag, room, &read);
    if (read != 1)
        return text;
    std::wstring& out = m_numbers[room];
    out.clear();
    if (GrAppendFixedText(out, text, decimals))
        return out;
    double value = 0.0;
    if (!vl::num::ParseDouble(text, value))
        return text;
    GrAppendFixed(out, value, decimals);
    return out;
}

// The width counts from where this text starts, not from the start of the line. A wider text is
// not cut and gets no blank after it, so it pushes the rest of the line to the right.
void CExportGnssReport::AppendPadded(std::wstring& out, std::wstring_view text, unsigned width)
{
    const std::size_t at = out.size();
    out += text;
    if (out.size() - at < width)
        out.append(width - (out.size() - at), L' ');
}

void CExportGnssReport::Padded(std::wstring& out, std::wstring_view label, unsigned width, std::wstring_view value)
{
    // Cleared before label and value are read, so neither may be a view into the target string.
    out.clear();
    AppendPadded(out, label, width);
    out += value;
}

void CExportGnssReport::LabelLine(std::wstring_view label, std::wstring_view value)
{
    // m_line is scratch space shared by the line writers; the arguments must not point into it.
    Padded(m_line, label, kGrLabelWidth, value);
    AddLine(m_line);
}

void CExportGnssReport::TwoColumns(std::wstring_view first, std::wstring_view firstValue, std::wstring_view second,
                                   std::wstring_view secondValue)
{
    m_line.clear();
    AppendPadded(m_line, first, kGrColumnLabel);
    AppendPadded(m_line, firstValue, kGrColumnValue);
    AppendPadded(m_line, second, kGrColumnLabel);
    // The last value is not padded, so the line gets no filling blanks at its end.
    m_line += secondValue;
    AddLine(m_line);
}

void CExportGnssReport::Rule(LPCTSTR heading)
{
    AddLine(PadText(heading, PadDash(), kGrRuleWidth));
}

void CExportGnssReport::Write(const CString& rawLine)
{
    // The line as a C string reads it: up to its first null character.
    const std::wstring_view line(rawLine.GetString());
    // Each record's fields are found once; its writer reads them from there.
    m_fields.Split(line, static_cast<std::size_t>(CTDSRaw::kMaxRecordChars));
    std::wstring_view tag;
    // The first field is the tag itself, so there is no tag to check it against.
    Field(line, 0, std::wstring_view(), 0, tag);
    tag = vl::raw::WithoutLineEnds(tag, m_rooms[0]);
    // Every tag is two characters: compared as such, without a library call
    // for each candidate.
    const auto is = [tag](wchar_t a, wchar_t b) { return tag.size() == 2 && tag[0] == a && tag[1] == b; };
    // The tag is compared again after this branch and may lie in room 0, so
    // WriteProjectInformation must leave that room alone. Later JB records print nothing.
    if (is(L'J', L'B') && !m_projectWritten) {
        m_projectWritten = 1;
        WriteProjectInformation(line);
    }
    // From here one branch at most runs, so its writer may use room 0 again. A "--" note is passed
    // in its full length, the other records up to their first null character.
    if (is(L'M', L'O'))
        WriteJobSettings(line);
    else if (is(L'A', L'H')) {
        m_antennaHeight = Number(line, 2, L"MA", 3, 0);
        m_unitName = m_antennaHeight;
    } else if (is(L'B', L'P'))
        WriteReferencePosition(line);
    else if (is(L'-', L'-'))
        WriteNote(std::wstring_view(rawLine.GetString(), static_cast<std::size_t>(rawLine.GetLength())));
    else if (is(L'E', L'P'))
        ReadEpoch(line);
    else if (is(L'G', L'S') || is(L'G', L'K'))
        WriteStoredPoint(line);
    else if (is(L'A', L'P'))
        WriteAdjustedPoint(line);
}

void CExportGnssReport::WriteProjectInformation(std::wstring_view line)
{
    Rule(L"--Project Information");
    Blank();
    // Room 1 can serve all three values because each is printed before the next is read.
    LabelLine(L"Project Name:", Text(line, 1, L"NM", 1));
    LabelLine(L"Creation Date:", Text(line, 2, L"DT", 1));
    LabelLine(L"Creation Time:", Text(line, 3, L"TM", 1));
    const CString key = CoordsServices::Get().GetProjectCoordSys();
    LabelLine(L"Horizontal System:", GrView(key));
    CPointsServices& points = PointsServices::Get();
    CString vertical;
    CGPSPosition::DescribeVerticalDatum(points.GetDatumVertType(), points.GetVerticalDatumName(), key, 0,
                                        &vertical);
    LabelLine(L"Vertical System:", GrView(vertical));
}

void CExportGnssReport::WriteJobSettings(std::wstring_view line)
{
    int read = 0;
    const std::wstring_view unit = Text(line, 2, L"UN", 1, &read);
    int code = 0;
    // A missing or unreadable unit counts as code 0, feet. Code 2 is US feet, with the same "ft",
    // and any other code means meters.
    if (read != 1 || !vl::num::ParseInt(unit, code))
        code = 0;
    m_unitAbbrev = code == 0 || code == 2 ? L"ft" : L"m";
    m_unitName = code == 0 ? L"Feet" : code == 2 ? L"Feet US" : L"Meters";
    // The unit line appears once, but a later MO record still changes the abbreviation put behind
    // the following values.
    if (!m_unitWritten) {
        m_unitWritten = 1;
        LabelLine(L"Distance Unit:", m_unitName);
    }
    // The sections wait for the project heading. If the first MO record comes before JB, they are
    // written at the first MO record after it.
    if (m_projectWritten && m_unitWritten && !m_parametersWritten) {
        m_parametersWritten = 1;
        WriteParameterSections();
    }
}

void CExportGnssReport::WriteParameterSections()
{
    const CString key = CoordsServices::Get().GetProjectCoordSys();
    // The array's order is the order on the page; list is the selector handed to
    // GetCoordSysParameterTexts and does not sort anything.
    const struct {
        int list;
        const wchar_t* heading;
    } sections[] = {{1, L"--Datum Parameters"}, {0, L"--Projection Parameters"}, {2, L"--Ellipsoid Parameters"}};
    for (const auto& section : sections) {
        Blank();
        Rule(section.heading);
        Blank();
        CStringArray labels, values;
        // Without a coordinate system the three headings still appear, with nothing below them.
        if (!key.IsEmpty())
            GetCoordSysParameterTexts(key, section.list, labels, values);
        // Guards against fewer values than labels: a label without a value prints alone.
        for (INT_PTR i = 0; i < labels.GetSize(); ++i)
            LabelLine(GrView(labels[i] + L":"), i < values.GetSize() ? GrView(values[i]) : std::wstring_view());
    }
}

void CExportGnssReport::WriteReferencePosition(std::wstring_view line)
{
    // Copied into a string of its own, because the height below is read into the same room before
    // the id is printed.
    const CString id(Text(line, 1, L"PN", 1));
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    CString angles[2];
    const wchar_t* tags[2] = {L"LA", L"LN"};
    const int styles[2] = {ANG_LATITUDE, ANG_LONGITUDE};
    for (int i = 0; i < 2; ++i) {
        int read = 0;
        const std::wstring_view text = Text(line, 2 + i, tags[i], 2, &read);
        double value = 0.0;
        // Latitude and longitude are formatted as angles when they parse and the utility is there;
        // otherwise the record's own text is shown. Either way the result is a copy, so room 2 is
        // free for the second pass.
        if (read == 1 && vl::num::ParseDouble(text, value) && util)
            angles[i] = util->FormatAngle(value, 0, 0, styles[i], -1);
        else
            angles[i] = CString(text);
    }
    const std::wstring height = std::wstring(Text(line, 4, L"HT", 1)) + m_unitAbbrev;
    Blank();
    Rule(L"--Reference Information");
    Blank();
    LabelLine(L"Reference ID:", GrView(id));
    LabelLine(L"Latitude:", GrView(angles[0]));
    LabelLine(L"Longitude:", GrView(angles[1]));
    LabelLine(L"Ellipsoid Height:", height);
    LabelLine(L"Antenna Height:", m_antennaHeight + m_unitAbbrev);
    LabelLine(L"Antenna NGS_ID:", m_antennaNgsId);
    // Until the next epoch record, stored points are printed in the short form, without
    // statistics.
    m_statisticsPending = 0;
}

void CExportGnssReport::WriteNote(std::wstring_view note)
{
    // A value never carries a line end into the page.
    std::wstring_view line = note;
    // The copy is made only when there is something to remove. The tokens may then lie in room 1,
    // so the writers called below must not read a field into that room while they go through them.
    if (line.find(L'\r') != std::wstring_view::npos) {
        std::wstring& room = m_rooms[1];
        room.assign(note);
        std::erase(room, L'\r');
        line = room;
    }
    if (line.starts_with(kGrStatisticsNote)) {
        WriteStatistics(line.substr(kGrStatisticsNote.size()));
    } else if (line.starts_with(kGrAntennaNote)) {
        // Prints nothing: the antenna values are held for the points that follow. The id is stored
        // with single blanks, the form in which WriteStoredPoint remembers what it printed.
        GrForEachToken(line.substr(kGrAntennaNote.size()), [&](std::wstring_view key, std::wstring_view value) {
            if (key == L"Meas")
                m_antennaMeasuredTo = value;
            else if (key == L"NGS_ID")
                m_antennaNgsId = GrView(CollapseBlanks(CString(value)));
            else if (key == L"NGS_L1")
                m_antennaL1 = value;
            else if (key == L"NGS_L2")
                m_antennaL2 = value;
        });
    } else if (line.starts_with(kGrSimilarityNote)) {
        WriteLocalTransformation(line.substr(kGrSimilarityNote.size()), L"Similarity", kGrSimilarityKeys);
    } else if (line.starts_with(kGrHelmertNote)) {
        WriteLocalTransformation(line.substr(kGrHelmertNote.size()), L"Helmert", kGrHelmertKeys);
    } else if (line.starts_with(kGrScaleNote)) {
        WriteLocalTransformation(line.substr(kGrScaleNote.size()), nullptr, kGrScaleKeys);
    }
}

// Mostly stores values for the next measured point. The exception is a changed mount point, which
// prints a reference section in the middle of the note with the values known by then, so the
// reference tokens must stand before MountPoint to be in it.
void CExportGnssReport::WriteStatistics(std::wstring_view tokens)
{
    GrForEachToken(tokens, [&](std::wstring_view key, std::wstring_view value) {
        if (key == L"Obs") {
            m_epochs = value;
        } else if (key == L"Solution") {
            m_solution = value;
        } else if (key == L"PDOPMax") {
            Padded(m_pdopLine, L"PDOP:", kGrDopLabel, std::wstring_view());
            // The label is already in the line, and a refused text has added nothing, so the
            // second way can append to the same line. "1.8" gives "PDOP:", three blanks and
            // "1.80".
            if (!GrAppendFixedText(m_pdopLine, value, 2))
                GrAppendFixed(m_pdopLine, GrReadNumber(value), 2);
        } else if (key == L"SVMin") {
            const double count = std::trunc(GrReadNumber(value));
            // A count beyond the range of int becomes 0, since converting it would be undefined.
            // 12.7 was cut to 12 before this.
            const int whole = count > 2147483647.0 || count < -2147483648.0 ? 0 : static_cast<int>(count);
            // "%-20d"
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, whole);
            m_satellites.assign(digits, end.ptr);
            if (m_satellites.size() < 20)
                m_satellites.append(20 - m_satellites.size(), L' ');
        } else if (key == L"RefID") {
            m_refId = value;
        } else if (key == L"RefLat") {
            m_refLatitude = value;
        } else if (key == L"RefLon") {
            m_refLongitude = value;
        } else if (key == L"RefHgt") {
            m_refHeight = value;
        } else if (key == L"RefFormat") {
            m_refFormat = value;
        } else if (key == L"MountPoint") {
            m_mountPoint = value;
            // Only this token changes the mount point, and the printed one
            // follows it at once: after any other token they are equal.
            if (m_mountPoint != m_mountPointPrinted)
                WriteReferenceStation();
        }
    });
}

void CExportGnssReport::WriteReferenceStation()
{
    Blank();
    Rule(L"--Reference Information");
    Blank();
    LabelLine(L"Reference ID:", m_refId);
    LabelLine(L"Mount Point:", m_mountPoint);
    LabelLine(L"Reference Format:", m_refFormat);
    LabelLine(L"Latitude:", m_refLatitude);
    LabelLine(L"Longitude:", m_refLongitude);
    LabelLine(L"Ellipsoid Height:", m_refHeight);
    // Remembered so that following notes with the same mount point do not print the section again.
    m_mountPointPrinted = m_mountPoint;
    // Makes the next measured point repeat its heading below the new reference section.
    m_measuredHeading = 0;
}

void CExportGnssReport::WriteLocalTransformation(std::wstring_view tokens, LPCTSTR method,
                                                 const wchar_t* const (*labels)[2])
{
    // Scale notes come without a method and add their lines under whatever section was printed
    // last.
    if (method) {
        Blank();
        Rule(L"--Local Transformation");
        Blank();
        LabelLine(L"Method:", method);
    }
    GrForEachToken(tokens, [&](std::wstring_view key, std::wstring_view value) {
        // The lines follow the order of the note, not of the table, and a key that is not in the
        // table prints nothing. The null key at the table's end stops the search, so a table
        // without it would be read past its end.
        for (auto* row = labels; row[0][0]; ++row) {
            if (key == row[0][0]) {
                LabelLine(row[0][1], value);
                break;
            }
        }
    });
}

void CExportGnssReport::ReadEpoch(std::wstring_view line)
{
    // Switches the following stored points to the long form; it stays set until a BP record. Each
    // epoch overwrites the lines prepared here, so a point shows those of the last epoch before
    // it.
    m_statisticsPending = 1;
    std::wstring_view time = Text(line, 1, GrLabel(L"TM"), 1);
    // Drops the fraction of a second: "12:30:15.20" becomes "12:30:15". Without a point the whole
    // text stays.
    time = time.substr(0, time.find(L'.'));
    Padded(m_startTimeLine, GrLabel(L"GPS Start Time:"), kGrColumnLabel, time);
    int rh = 0, rv = 0;
    // These two reads only find out which layout the record has. With RH and RV in fields 5 and 6
    // the DOP values are in 7 and 8; with separate north and east values everything after them
    // moves one field on.
    Text(line, 5, GrLabel(L"RH"), 0, &rh);
    Text(line, 6, GrLabel(L"RV"), 0, &rv);
    if (rh == 1 && rv == 1) {
        // One horizontal value: shown on both the north and the east line.
        const std::wstring_view horizontal = Text(line, 5, GrLabel(L"RH"), 1);
        Padded(m_rmsNorthLine, GrLabel(L"RMS North:"), kGrColumnLabel, horizontal);
        Padded(m_rmsEastLine, GrLabel(L"RMS East:"), kGrColumnLabel, horizontal);
        Padded(m_rmsElevLine, GrLabel(L"RMS Elev:"), kGrColumnLabel, Text(line, 6, GrLabel(L"RV"), 1));
        Padded(m_hdopLine, GrLabel(L"HDOP:"), kGrDopLabel, Text(line, 7, GrLabel(L"DH"), 1));
        Padded(m_vdopLine, GrLabel(L"VDOP:"), kGrDopLabel, Text(line, 8, GrLabel(L"DV"), 1));
    } else {
        Padded(m_rmsNorthLine, GrLabel(L"RMS North:"), kGrColumnLabel, Text(line, 5, GrLabel(L"RN"), 1));
        Padded(m_rmsEastLine, GrLabel(L"RMS East:"), kGrColumnLabel, Text(line, 6, GrLabel(L"RE"), 1));
        Padded(m_rmsElevLine, GrLabel(L"RMS Elev:"), kGrColumnLabel, Text(line, 7, GrLabel(L"RV"), 1));
        Padded(m_hdopLine, GrLabel(L"HDOP:"), kGrDopLabel, Text(line, 8, GrLabel(L"DH"), 1));
        Padded(m_vdopLine, GrLabel(L"VDOP:"), kGrDopLabel, Text(line, 9, GrLabel(L"DV"), 1));
    }
}

void CExportGnssReport::WriteStoredPoint(std::wstring_view line)
{
    std::wstring_view id;
    Field(line, 1, std::wstring_view(), 1, id);
    id = vl::raw::WithoutLineEnds(id, m_rooms[1]);
    // Id, coordinates and description are all needed until the rows are printed, so each has a
    // room of its own.
    const std::wstring_view north = Number(line, 2, GrLabel(L"N "), 4, 2);
    const std::wstring_view east = Number(line, 3, GrLabel(L"E "), 4, 3);
    const std::wstring_view elev = Number(line, 4, GrLabel(L"EL"), 4, 4);
    const std::wstring_view description = Text(line, 5, GrLabel(L"--"), 5);
    const std::pair<std::wstring_view, std::wstring_view> rows[] = {{GrLabel(L"Northing:"), north}, {GrLabel(L"Easting:"), east},
                                                                 {GrLabel(L"Elevation:"), elev}};
    // The short form gives coordinates with their unit and the description, but no id and no
    // heading.
    if (!m_statisticsPending) {
        for (const auto& row : rows) {
            Padded(m_line, row.first, kGrLabelWidth, row.second);
            m_line += m_unitAbbrev;
            AddLine(m_line);
        }
        LabelLine(GrLabel(L"Description:"), description);
        return;
    }
    if (!m_measuredHeading) {
        Blank();
        Rule(L"--Measured Points");
    }
    Blank();
    // The antenna block appears only when the antenna differs from the one printed last, so a run
    // of points with one antenna shows it once.
    if (m_antennaNgsId != m_antennaNgsIdPrinted) {
        Padded(m_line, GrLabel(L"Antenna NGS_ID:"), kGrColumnLabel, m_antennaNgsId);
        AddLine(m_line);
        TwoColumns(GrLabel(L"NGS_L1:"), m_antennaL1, GrLabel(L"NGS_L2:"), m_antennaL2);
        Blank();
        m_antennaNgsIdPrinted = GrView(CollapseBlanks(CString(m_antennaNgsId)));
    }
    TwoColumns(GrLabel(L"Point ID:"), id, GrLabel(L"Description:"), description);
    TwoColumns(GrLabel(L"Antenna Height:"), m_antennaHeight, GrLabel(L"Solution:"), m_solution);
    TwoColumns(GrLabel(L"No. Satellites:"), m_satellites, GrLabel(L"No. Epochs:"), m_epochs);
    AddLine(m_startTimeLine);
    // In the same order as rows, because the loop pairs them by index: each coordinate stands
    // beside its own RMS value.
    const std::wstring* rms[] = {&m_rmsNorthLine, &m_rmsEastLine, &m_rmsElevLine};
    for (int i = 0; i < 3; ++i) {
        m_line.clear();
        AppendPadded(m_line, rows[i].first, kGrColumnLabel);
        AppendPadded(m_line, rows[i].second, kGrColumnValue);
        m_line += *rms[i];
        AddLine(m_line);
    }
    m_line.assign(GrLabel(L"    "));
    m_line += m_hdopLine;
    m_line += GrLabel(L"       ");
    m_line += m_vdopLine;
    m_line += GrLabel(L"      ");
    m_line += m_pdopLine;
    AddLine(m_line);
    // The two heading flags work against each other: after a measured point the next adjusted one
    // prints its heading again, and the other way round.
    m_adjustedHeading = 0;
    m_measuredHeading = 1;
}

void CExportGnssReport::WriteAdjustedPoint(std::wstring_view line)
{
    if (!m_adjustedHeading) {
        Blank();
        Rule(L"--Adjusted Points");
    }
    std::wstring_view id;
    Field(line, 1, std::wstring_view(), 1, id);
    id = vl::raw::WithoutLineEnds(id, m_rooms[1]);
    Blank();
    LabelLine(L"Point ID:", id);
    // The coordinates are shown as the record has them, without rounding or unit. Each line is
    // printed before the next read, so room 2 serves them all.
    LabelLine(L"Northing:", Text(line, 2, L"N ", 2));
    LabelLine(L"Easting:", Text(line, 3, L"E ", 2));
    LabelLine(L"Elevation:", Text(line, 4, L"EL", 2));
    LabelLine(L"Description:", Text(line, 5, L"--", 2));
    m_adjustedHeading = 1;
    m_measuredHeading = 0;
}
