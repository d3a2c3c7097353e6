#include "SimaFile.h"

#include "CoordsServices.h"
#include "Encoding.h"
#include "FrameKitRuntime.h"
#include "ImportExportTexts.h"
#include "InputLimits.h"
#include "KmlFile.h"
#include "LoadStr.h"
#include "ProjectPointWalk.h"
#include "SvPnts.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TextFields.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "WinNumber.h"

#include <charconv>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

constexpr const wchar_t* kSimaExportTitle = L"SIMA File Export";
constexpr UINT IDS_SIMA_IMPORT = 16327;
constexpr UINT IDS_SIMA_LINE_NOT_STORED = 25110;
constexpr int kSimaPromptSound = 4;
// The point database's NAME field holds 40 bytes of UTF-8.
constexpr std::size_t kSimaIdBytes = 40;
constexpr std::wstring_view kSimaNumberCharacters = L"+-1234567890. ";

CSurveyUtility* SimaUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

int SimaCoordinateOrder()
{
    CSurveyUtility* util = SimaUtil();
    return util ? util->GetCoordinateOrder() : 1;
}

// A text field of a record: a comma would end the field and shift every
// field after it (an import would take the description's rest for the
// coordinates), so it is written as the full-width comma.
CString SimaField(const CString& text)
{
    CString field = text;
    field.Replace(L",", L"\uFF0C");
    return field;
}

// The same field appended to a record being built.
void AppendSimaField(std::wstring& record, std::wstring_view text)
{
    for (const wchar_t c : text)
        record += c == L',' ? L'\uFF0C' : c;
}

std::wstring_view View(const CString& text)
{
    return std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// "%f" of the value (six decimals, the C locale's point), appended.
void SimaFixed(std::string& out, double value)
{
    char text[400];
    if (const char* end = vl::num::FormatFixed(text, text + sizeof text, value, 6))
        out.append(text, static_cast<std::size_t>(end - text));
}

// The A01 record's coordinate texts in the coordinate order, as bytes.
std::string SimaCoordinates(double northing, double easting, double elevation, int coordinateOrder)
{
    // The orders that put the northing first (1 and 4) are the ones the
    // import reads the first coordinate as the northing for, so that a file
    // written in any order reads back unswapped.
    const bool northingFirst = coordinateOrder == 1 || coordinateOrder == 4;
    std::string out;
    SimaFixed(out, northingFirst ? northing : easting);
    out += ',';
    SimaFixed(out, northingFirst ? easting : northing);
    out += elevation > 0.0 ? ",+" : ",";
    SimaFixed(out, elevation);
    return out;
}

// Reads the next line's bytes without its LF; false at the end of the file.
// A line longer than the limit is read to its end and comes back empty with
// *tooLong set.
bool SimaReadBytesLine(FILE* file, std::string& line, bool* tooLong)
{
    line.clear();
    *tooLong = false;
    int c = 0;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < vl::limits::kLineChars * 2)
            line.push_back(static_cast<char>(c));
        else
            *tooLong = true;
    }
    if (*tooLong)
        line.clear();
    return any;
}

std::wstring SimaDecode(std::string_view bytes, vl::enc::Bom bom)
{
    switch (bom) {
    case vl::enc::Bom::Utf8: return vl::enc::FromUtf8(bytes);
    case vl::enc::Bom::Utf16LE: return vl::enc::FromUtf16LE(bytes);
    default: return vl::enc::FromCp932(bytes);
    }
}

std::wstring SimaTrim(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return std::wstring();
    const std::size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool SimaIsNumberField(const std::wstring& text)
{
    return text.find_first_not_of(kSimaNumberCharacters) == std::wstring::npos;
}

// The next line of a UTF-16LE file (two bytes a character, LF as 0x0A 0x00).
bool SimaReadUtf16Line(FILE* file, std::string& line, bool* tooLong)
{
    line.clear();
    *tooLong = false;
    bool any = false;
    for (;;) {
        const int lo = std::getc(file);
        if (lo == EOF)
            break;
        const int hi = std::getc(file);
        any = true;
        if (hi == EOF)
            break;
        if (lo == '\n' && hi == 0)
            return true;
        if (line.size() < vl::limits::kLineChars * 4) {
            line.push_back(static_cast<char>(lo));
            line.push_back(static_cast<char>(hi));
        } else {
            *tooLong = true;
        }
    }
    if (*tooLong)
        line.clear();
    return any;
}

} // namespace

void vl::io::TellPointNotStored(const CString& title, int line, const CString& reason)
{
    CString message;
    message.Format(CString(CLoadStr(IDS_POINT_NOT_STORED)), line, static_cast<LPCTSTR>(reason));
    CPrompt prompt(title, nullptr, kSimaPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), L"", 594, 628);
}

SimaFile::SimaFile() : m_strVersion(L"4") {}

CSvPnts* SimaFile::Points() const
{
    if (m_pPoints)
        return m_pPoints;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPnts() : nullptr;
}

bool SimaFile::GoOnAfterRefusedLine(int lineCounter)
{
    CString message;
    message.Format(CString(CLoadStr(IDS_SIMA_LINE_NOT_STORED)), lineCounter);
    CPrompt prompt(IDS_SIMA_IMPORT, nullptr, kSimaPromptSound, 0);
    return prompt.AskTwoChoices(message, 1, CString()) == 1;
}

CString SimaFile::FormatCoordinates(double northing, double easting, double elevation, int coordinateOrder)
{
    const std::string bytes = SimaCoordinates(northing, easting, elevation, coordinateOrder);
    return CString(std::wstring(bytes.begin(), bytes.end()).c_str());
}

std::string SimaFile::ToCodePage932(const CString& line, std::size_t* replaced)
{
    return vl::enc::ToCp932(std::wstring_view(line.GetString(), static_cast<std::size_t>(line.GetLength())),
                            replaced);
}

int SimaFile::Export(LPCTSTR path, LPCTSTR jobName, CString* error)
{
    m_notice.Empty();
    CSvPnts* points = Points();
    int numericIds = 1;
    vl::file::AtomicFile output;
    FILE* file = OpenPointFile(points, path, kSimaExportTitle, L"SIMA", &numericIds, error, output);
    if (!file)
        return 0;
    const CString job = jobName ? jobName : L"";
    PointFileBuffer buffer(file);
    std::string& out = buffer.Out();
    const auto put = [&](const CString& record) {
        std::size_t replaced = 0;
        out += ToCodePage932(record, &replaced);
        out += '\n';
        return replaced;
    };
    put(L"G00," + m_strVersion + L"," + SimaField(job) + L",");
    put(L"Z00,");
    put(CoordsServices::Get().GetProjectCoordSys().Left(5) == L"JGD2K" ? L"Z01,0," : L"Z01,");

    int changed = 0;
    bool writeFailed = false;
    CCgPointDB* db = ProjectPointDatabase(points);
    if (db && db->RecCount() > 0) {
        const int order = SimaCoordinateOrder();
        int running = 0;
        bool first = true;
        // The record's texts are gathered here, then converted at once.
        std::wstring record;
        ForEachProjectPoint(points, [&](CgPoint& point) {
            if (first) {
                put(L"A00,");
                first = false;
            }
            record.assign(L"A01,");
            if (numericIds)
                AppendSimaField(record, View(point.getNameRef()));
            else
                record += std::to_wstring(++running);
            record += L',';
            AppendSimaField(record, View(point.getDescRef()));
            record += L',';
            // The texts in code page 932, the coordinates as they are (ASCII).
            std::size_t replaced = 0, more = 0;
            vl::enc::AppendCp932(out, record, &replaced);
            out += SimaCoordinates(point.getNorthing(), point.getEasting(), point.getElevation(), order);
            out += ',';
            const CString note = point.getNote();
            if (!note.IsEmpty()) {
                record.clear();
                AppendSimaField(record, View(note));
                vl::enc::AppendCp932(out, record, &more);
                out += ',';
            }
            out += '\n';
            if (replaced + more > 0)
                ++changed;
            if (!buffer.FlushWhenFull()) {
                writeFailed = true;
                CString message;
                message.Format(CString(CLoadStr(vl::io::IDS_FILE_WRITE_FAILED)), static_cast<LPCTSTR>(job));
                TellAboutPointFile(kSimaExportTitle, message, false);
                return false;
            }
            return true;
        });
        put(L"A99,");
        put(L"G99");
    }
    const bool ok = buffer.Flush();
    // A cut-short file never replaces the old one.
    const bool closed = !writeFailed && ok && output.Commit();
    if (writeFailed || !ok || !closed) {
        if (error)
            error->Format(CString(CLoadStr(vl::io::IDS_FILE_WRITE_FAILED)), static_cast<LPCTSTR>(job));
        return 0;
    }
    if (changed > 0)
        m_notice.Format(CString(CLoadStr(vl::io::IDS_CHARACTERS_REPLACED)), changed);
    return 1;
}

int SimaFile::Import(LPCTSTR path)
{
    FILE* file = path && *path ? _wfopen(path, L"rb") : nullptr;
    if (!file)
        return -1;
    // The encoding by the byte-order mark; the mark itself is skipped.
    char head[3] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    const vl::enc::Bom bom = vl::enc::DetectBom(std::string_view(head, got));
    const long skip = bom == vl::enc::Bom::Utf8 ? 3 : bom == vl::enc::Bom::Utf16LE ? 2 : 0;
    std::fseek(file, skip, SEEK_SET);

    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = Points();
    const int order = SimaCoordinateOrder();
    const bool northFirst = order == 1 || order == 4;
    int imported = 0;
    int counter = 0;
    CString nextId;
    std::string bytes;
    bool tooLong = false;
    for (;;) {
        const bool read = bom == vl::enc::Bom::Utf16LE ? SimaReadUtf16Line(file, bytes, &tooLong)
                                                        : SimaReadBytesLine(file, bytes, &tooLong);
        if (!read)
            break;
        std::wstring line = SimaDecode(bytes, bom);
        // A line made on Windows ends in CR LF: the CR is no part of the
        // last field.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty() && !tooLong)
            continue;
        ++counter;
        FillEmptyFields(line);
        const std::vector<vl::textfields::Field> fields = vl::textfields::SplitFields(line, L',', false);
        if (fields.empty() || fields[0].text != L"A01") {
            nextId.Empty();
            continue;
        }
        Pnt point;
        const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i].text : std::wstring(); };
        point.SetIdTxt(SimaTrim(field(1)).c_str());
        point.SetDesc(SimaTrim(field(2)).c_str());
        for (int i = 0; i < 3; ++i) {
            const std::size_t at = 3 + static_cast<std::size_t>(i);
            if (at >= fields.size() || !SimaIsNumberField(fields[at].text))
                continue;
            const std::wstring& text = fields[at].text;
            const double value = i == 2 && (text == L"." || text == L" ") ? Pnt::kUnset : tatof(text.c_str());
            if (i == 2)
                point.z = value;
            else if ((i == 0) == northFirst)
                point.y = value;
            else
                point.x = value;
        }
        if (point.Is2d())
            point.z = 0.0;
        // An id longer than the point database's names is refused as a
        // stored id is: the database would keep it cut.
        const CString id = point.GetIdTxt();
        const bool fits = id.GetLength() <= CSvPnts::kMaxIdLength &&
                          vl::enc::ToUtf8(std::wstring_view(id.GetString(), static_cast<std::size_t>(id.GetLength())))
                                  .size() <= kSimaIdBytes;
        const int stored = points && fits ? points->StorePoint(point, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, L"") : 0;
        if (stored == 1) {
            ++imported;
            nextId = points->NextFreeName(point.GetIdTxt());
            continue;
        }
        // A store that failed for another reason than the id would fail
        // again at every further line: the import stops and says why.
        if (points && fits && !points->GetStoreFailure().IsEmpty()) {
            vl::io::TellPointNotStored(CString(CLoadStr(IDS_SIMA_IMPORT)), counter, points->GetStoreFailure());
            break;
        }
        if (!GoOnAfterRefusedLine(counter))
            break;
    }
    if (points)
        points->SetAddRefused(0);
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->SetPointId(nextId, 0, 1);
    std::fclose(file);
    return imported;
}
