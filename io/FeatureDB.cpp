/*
 * Reads feature lists into definitions for points and for figures, and keeps the attribute values
 * of each point or figure in .dbf tables, one table per feature. LoadFeatures fills a list through
 * ParseFeatureList. EditAttributes then looks up a key, runs the dialog and leaves the edit state
 * in members, from which StoreAttributes updates, moves or deletes the record. Tables are opened
 * on a copy of a definition and closed before the copy goes back into its list. The copy shares
 * its attributes with the list entry, so values read through one are seen through the other.
 */
#include "FeatureDB.h"

#include "ComboEx.h"
#include "Encoding.h"
#include "FeatureDlg.h"
#include "FileRefusal.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "Vaultrec.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

enum : UINT {
    IDS_POINT_ATTR_TITLE = 21896,
    IDS_FIGURE_ATTR_TITLE = 16227,
    IDS_NO_FEATURE = 21897,
    IDS_DB_ACCESS_ERROR = 62430,
    IDS_DB_LOCKED = 62431,
    IDS_FEATURES_SKIPPED = 62432,
};
constexpr int kPromptSound = 4;

// A figure feature's table is the point table's name with this suffix.
constexpr const wchar_t* kFiguresSuffix = L"_figures";

int StartsWith(const std::wstring& line, const wchar_t* prefix)
{
    // A reverse search limited to position 0 tests just the start and does not run through a long
    // line.
    return line.rfind(prefix, 0) == 0 ? 1 : 0;
}

// Lines of a text; "\r\n", "\n" and "\r" end a line.
std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before it collects
            // the next line.
            line.clear();
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A last line without a line end still counts, while a text that ends with one gives no extra
    // empty line. Empty lines in between are kept.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

// The fields a line holds: every field is followed by a comma.
int TakenFields(const CString& line)
{
    // "Oak,5," has two commas, so CountFields gives 3 and two fields are taken. An empty line
    // gives 0 rather than -1.
    return std::max(0, CFeatureDB::CountFields(line) - 1);
}

FeatureAttr NewAttribute(const CString& line, int kind)
{
    FeatureAttr attr;
    attr.name = CFeatureDB::GetField(line, 1);
    // The field name made here and the optional mode hold until a refining record right after this
    // one replaces them.
    attr.fieldName = CFeatureDB::MakeFieldName(attr.name);
    attr.kind = kind;
    attr.mode = AttrOptional;
    return attr;
}

// A list attribute's choices. The entry count and the sub-value counts come
// from the file; each is bounded by the fields the line really has, so a
// count of a billion costs nothing. Sub-values are read as the format's
// last rule reads them: the k sub-values of every entry that has any come
// from the fields right after the last entry triple.
std::vector<ListAttrChoice> ReadChoices(const CString& line)
{
    const int taken = TakenFields(line);
    // The first four fields are the record number, the name, the entry count and the default
    // entry, and triples follow. Take "3,Type,2,1,Oak,0,x,Pine,2,x,Old,Young,": 12 fields leave
    // room for (12 - 4) / 3 = 2 entries, and the sub-values start at field 10. The choices become
    // "Oak", "Pine - Old" and "Pine - Young", with "Oak" as the default.
    const int most = std::max(0, (taken - 4) / 3);
    const int n = std::clamp(CFeatureDB::GetFieldInt(line, 2), 0, most);
    const int defaultEntry = CFeatureDB::GetFieldInt(line, 3);
    const int subStart = 4 + 3 * n;
    const int subAvailable = std::max(0, taken - subStart);
    std::vector<ListAttrChoice> choices;
    for (int e = 0; e < n; ++e) {
        const CString value = CFeatureDB::GetField(line, 4 + 3 * e);
        const int count = CFeatureDB::GetFieldInt(line, 4 + 3 * e + 1);
        // Default entries are numbered from 1, so 0 marks none.
        const int mark = defaultEntry == e + 1 ? 1 : 0;
        if (count == 0) {
            choices.push_back({value, mark, mark});
        } else if (count > 0) {
            // A negative count adds no choice. For a default entry with sub-values, just the first
            // of them is marked.
            const int k = std::min(count, subAvailable);
            for (int s = 0; s < k; ++s) {
                const int m = s == 0 ? mark : 0;
                choices.push_back({value + L" - " + CFeatureDB::GetField(line, subStart + s), m, m});
            }
        }
    }
    return choices;
}

void ReadAttributeLine(const CString& line, std::vector<FeatureAttr>& attrs)
{
    // This pointer goes into the vector and would dangle after an attribute is added. The cases
    // that use it add nothing.
    FeatureAttr* last = attrs.empty() ? nullptr : &attrs.back();
    switch (CFeatureDB::GetFieldInt(line, 0)) {
    case 1: {
        FeatureAttr attr = NewAttribute(line, AttrText);
        attr.text = std::make_shared<TextAttrSpec>();
        attr.text->maxLength = CFeatureDB::GetFieldInt(line, 2);
        attrs.push_back(std::move(attr));
        break;
    }
    case 2: {
        FeatureAttr attr = NewAttribute(line, AttrNumber);
        attr.number = std::make_shared<NumberAttrSpec>();
        attr.number->decimals = CFeatureDB::GetFieldInt(line, 2);
        // The record gives the maximum before the minimum.
        attr.number->maximum = CFeatureDB::GetFieldReal(line, 3);
        attr.number->minimum = CFeatureDB::GetFieldReal(line, 4);
        attr.number->defaultValue = CFeatureDB::GetFieldReal(line, 5);
        attr.number->held = attr.number->defaultValue;
        attrs.push_back(std::move(attr));
        break;
    }
    case 3: {
        FeatureAttr attr = NewAttribute(line, AttrList);
        attr.choices = std::make_shared<std::vector<ListAttrChoice>>(ReadChoices(line));
        attrs.push_back(std::move(attr));
        break;
    }
    // A flag record is complete in itself: it brings its own field name and mode and needs no
    // refining record. The default is set by the exact text "TRUE"; other spellings give 0.
    case 500: {
        FeatureAttr attr;
        attr.name = CFeatureDB::GetField(line, 1);
        attr.fieldName = CFeatureDB::GetField(line, 2);
        attr.kind = AttrFlag;
        attr.mode = CFeatureDB::GetFieldInt(line, 3);
        attr.flag = std::make_shared<FlagAttrSpec>();
        attr.flag->defaultValue = CFeatureDB::GetField(line, 4) == L"TRUE" ? 1 : 0;
        attr.flag->held = attr.flag->defaultValue;
        attrs.push_back(std::move(attr));
        break;
    }
    // A refining record changes the attribute read just before it, when
    // that is of its kind; otherwise it has nothing to refine.
    case 100:
        if (last && last->kind == AttrText && last->text) {
            last->fieldName = CFeatureDB::GetField(line, 1);
            last->mode = CFeatureDB::GetFieldInt(line, 2);
            last->text->defaultText = CFeatureDB::GetField(line, 3);
            last->text->held = last->text->defaultText;
        }
        break;
    case 200:
    case 300:
        // Record 200 refines a number and record 300 a list. Neither touches an attribute of
        // another kind.
        if (last && last->kind == (CFeatureDB::GetFieldInt(line, 0) == 200 ? AttrNumber : AttrList)) {
            last->fieldName = CFeatureDB::GetField(line, 1);
            last->mode = CFeatureDB::GetFieldInt(line, 2);
        }
        break;
    default: break;
    }
}

} // namespace

namespace vl::io {

int IsSafeTableName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 200)
        return 0;
    // ".." is refused anywhere in the name, even in "a..b". The loop below refuses both separators
    // and the control characters, including 0x80 to 0x9F.
    const std::wstring_view text(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    if (text.find(L"..") != std::wstring_view::npos)
        return 0;
    for (wchar_t c : text)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return 0;
    // The length is checked again in bytes, because the engine gets the name as UTF-8: 150 letters
    // of two bytes each pass the first check but make 300 bytes here.
    return vl::enc::ToUtf8(text).size() <= 200 ? 1 : 0;
}

FeatureListReport ParseFeatureList(std::string_view bytes, int forPoints, std::vector<FeatureDef>& out)
{
    FeatureListReport report;
    out.clear();
    // The feature list carries no mark of its encoding: text written by a
    // current editor is UTF-8, older lists are Windows-1252, and a Windows-
    // 1252 text with letters beyond ASCII is almost never valid UTF-8.
    const std::wstring text = vl::enc::IsValidUtf8(bytes) ? vl::enc::FromUtf8(bytes) : vl::enc::FromCp1252(bytes);
    const std::vector<std::wstring> lines = SplitLines(text);
    // Line lengths are checked before parsing starts, so this refusal leaves the output empty and
    // not half filled.
    for (const std::wstring& line : lines)
        if (line.size() > vl::limits::kLineChars) {
            report.refusal = vl::limits::Refusal::LineTooLong;
            return report;
        }
    // A "$F" line with the expected number announces a feature, the next line without "$" is its
    // header, and the lines after that are its attributes until another "$" line closes the block.
    // Lines outside a block are passed over.
    int expectHeader = 0;
    int inBlock = 0;
    int accepted = 0;   // "$F" blocks taken, including skipped features
    for (const std::wstring& raw : lines) {
        const CString line(raw.c_str(), static_cast<int>(raw.size()));
        if (StartsWith(raw, L"$")) {
            inBlock = 0;
            if (StartsWith(raw, L"$F")) {
                // The two marker characters become zeros so that the number can be read as a
                // field: "$F12" turns into "0012", and the added comma ends the field. Blocks must
                // count up from 1 without gaps; one with another number is ignored along with its
                // lines.
                CString number = line;
                number.SetAt(0, L'0');
                number.SetAt(1, L'0');
                if (CFeatureDB::GetFieldInt(number + L",", 0) == accepted + 1)
                    expectHeader = 1;
            }
            continue;
        }
        if (expectHeader) {
            expectHeader = 0;
            inBlock = 1;
            // The block is counted before its name is tested. A skipped feature thus keeps its
            // number, and the block after it still matches.
            ++accepted;
            FeatureDef feature;
            feature.name = CFeatureDB::GetField(line, 0);
            feature.tableName = CFeatureDB::GetField(line, 6);
            if (feature.tableName.IsEmpty())
                feature.tableName = feature.name;
            const int geometry = CFeatureDB::GetFieldInt(line, 2);
            // A geometry other than 2 or 3, including a missing one, means points.
            feature.shapeType = geometry == 2 ? SHAPE_FIGURES : geometry == 3 ? SHAPE_AREAS : SHAPE_POINTS;
            feature.attributes = std::make_shared<std::vector<FeatureAttr>>();
            // The table name becomes a file in the project folder: a name
            // that could reach another folder or is no file name at all
            // skips the feature.
            if (!IsSafeTableName(feature.tableName)) {
                report.skippedNames.push_back(feature.name);
                // Closing the block drops the skipped feature's attribute lines, which would
                // otherwise be added to the feature before it.
                inBlock = 0;
                continue;
            }
            // Too many features refuse the list as a whole; no shortened list is left behind.
            if (out.size() >= vl::limits::kFeatures) {
                report.refusal = vl::limits::Refusal::TooManyRecords;
                out.clear();
                return report;
            }
            // The figure list gets table names of its own, so that a feature in both lists does
            // not share a table between points and figures: "Tree" becomes "Tree_figures". Point
            // features turn into figures here, while areas stay areas.
            if (!forPoints) {
                if (feature.tableName.Find(kFiguresSuffix) < 0)
                    feature.tableName += kFiguresSuffix;
                if (feature.shapeType == SHAPE_POINTS)
                    feature.shapeType = SHAPE_FIGURES;
            }
            out.push_back(std::move(feature));
            continue;
        }
        if (inBlock && !out.empty())
            ReadAttributeLine(line, *out.back().attributes);
    }
    return report;
}

} // namespace vl::io

// ---- Definitions ------------------------------------------------------------

CFeatureDB::CFeatureDB(Code4* engine) : m_pEngine(engine)
{
    // Without an engine from the caller or the application the definitions still load, but tables
    // can be neither opened nor created.
    if (!m_pEngine && GetVLBaseApp())
        m_pEngine = GetVLBaseApp()->GetCodebase();
}

CFeatureDB::~CFeatureDB()
{
    ClearFeatures(1);
    ClearFeatures(0);
}

int CFeatureDB::LoadFeatures(LPCTSTR path, int forPoints)
{
    // The old list goes before the path is looked at, so every failure below leaves an empty list.
    // Pointers from GetFeature into the old list end here.
    ClearFeatures(forPoints);
    if (!path || !*path)
        return 0;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return 0;
    // A larger file is refused unread; one that grows meanwhile is read up
    // to one byte past the limit.
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while (bytes.size() <= vl::limits::kFeatureListBytes && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    const int tell = forPoints;   // the point load speaks for both lists
    if (bytes.size() > vl::limits::kFeatureListBytes) {
        if (tell)
            vl::limits::ShowRefusal(vl::limits::Refusal::FileTooLarge, path, vl::limits::kFeatureListBytes);
        return 0;
    }
    const vl::io::FeatureListReport report = vl::io::ParseFeatureList(bytes, forPoints, List(forPoints));
    switch (report.refusal) {
    case vl::limits::Refusal::LineTooLong:
        if (tell)
            vl::limits::ShowRefusal(report.refusal, path, vl::limits::kLineChars);
        return 0;
    case vl::limits::Refusal::TooManyRecords:
        if (tell)
            vl::limits::ShowRefusal(report.refusal, path, vl::limits::kFeatures);
        return 0;
    default: break;
    }
    // Skipped features do not make the load fail: the others stay in the list and the result is 1.
    // m_ListLoaded is not changed here, and while it is 0, EditAttributes and StoreAttributes do
    // nothing with the list.
    if (tell && !report.skippedNames.empty()) {
        CString names;
        for (const CString& name : report.skippedNames)
            names += (names.IsEmpty() ? L"" : L", ") + name;
        CString text;
        text.Format(CString(CLoadStr(IDS_FEATURES_SKIPPED)), path, names.GetString());
        vl::limits::ShowFileNotRead(text);
    }
    return 1;
}

void CFeatureDB::ClearFeatures(int forPoints)
{
    // No table is closed here. This relies on the other methods closing a table before they write
    // a copy back to the list.
    List(forPoints).clear();
}

FeatureDef* CFeatureDB::GetFeature(int index, int forPoints)
{
    std::vector<FeatureDef>& list = List(forPoints);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    // The pointer stays good while the list keeps its elements. Writing a copy back replaces an
    // element's content, not its address.
    return &list[static_cast<std::size_t>(index)];
}

int CFeatureDB::GetFeatureCount(int forPoints) const
{
    return static_cast<int>((forPoints ? m_PointFeatures : m_FigureFeatures).size());
}

void CFeatureDB::ResetToDefaults(FeatureDef* feature)
{
    if (!feature || !feature->attributes)
        return;
    // Both the pointers to the specifications and the attributes themselves are shared, so the
    // reset is also seen through copies of the feature.
    for (FeatureAttr& attr : *feature->attributes) {
        if (attr.number)
            attr.number->held = attr.number->defaultValue;
        if (attr.text)
            attr.text->held = attr.text->defaultText;
        if (attr.choices)
            for (ListAttrChoice& c : *attr.choices)
                c.selected = c.isDefault;
        if (attr.flag)
            attr.flag->held = attr.flag->defaultValue;
    }
}

int CFeatureDB::CountFields(const CString& line)
{
    if (line.IsEmpty())
        return 0;
    int commas = 0;
    for (int i = 0; i < line.GetLength(); ++i)
        if (line[i] == L',')
            ++commas;
    return commas + 1;
}

CString CFeatureDB::GetField(const CString& line, int n)
{
    // A field counts once a comma ends it, so text after the last comma is not returned: "A,B"
    // holds A alone, and "A,B," holds A and B. This test also makes sure that the searches below
    // find their commas.
    if (line.IsEmpty() || n < 0 || n >= CountFields(line) - 1)
        return CString();
    int start = 0;
    for (int i = 0; i < n; ++i)
        start = line.Find(L',', start) + 1;
    const int end = line.Find(L',', start);
    return line.Mid(start, end - start);
}

int CFeatureDB::GetFieldInt(const CString& line, int n)
{
    const CString field = GetField(line, n);
    const wchar_t* p = field.GetString();
    while (std::iswspace(*p))
        ++p;
    int sign = 1;
    if (*p == L'+' || *p == L'-')
        sign = *p++ == L'-' ? -1 : 1;
    long long value = 0;
    // The value is capped at 2147483647 after each digit, so a long run of digits cannot overflow.
    // Reading stops at the first other character: "12abc" gives 12, and an empty field gives 0.
    for (; *p >= L'0' && *p <= L'9'; ++p)
        value = std::min<long long>(value * 10 + (*p - L'0'), 0x7FFFFFFF);
    return static_cast<int>(sign * value);
}

double CFeatureDB::GetFieldReal(const CString& line, int n)
{
    const CString field = GetField(line, n);
    if (field.IsEmpty())
        return 0.0;
    wchar_t* end = nullptr;
    const double value = std::wcstod(field.GetString(), &end);
    // Infinite and not-a-number values become 0, as does text without a number, so the limits and
    // defaults of number attributes stay finite.
    return end == field.GetString() || !std::isfinite(value) ? 0.0 : value;
}

CString CFeatureDB::MakeFieldName(const CString& name)
{
    if (name.IsEmpty())
        return CString();
    CString out = name;
    out.MakeUpper();
    out.Replace(L' ', L'_');
    // The steps build on each other: "2nd Tree Number" becomes "2ND_TREE_NUMBER", loses its
    // leading digit and is cut to "ND_TREE_NU".
    if (!out.IsEmpty() && out[0] >= L'0' && out[0] <= L'9')
        out = out.Mid(1);
    static const wchar_t kRemoved[] = L"`~., ;:!@#$%^&*()-+={}[]<>\\";
    CString kept;
    for (int i = 0; i < out.GetLength(); ++i)
        if (!std::wcschr(kRemoved, out[i]))
            kept += out[i];
    // Ten characters is the limit for a .dbf field name. The cut comes after the removal, so
    // dropped characters do not use up room.
    return kept.Left(10);
}

// ---- Attribute tables -------------------------------------------------------

std::string CFeatureDB::ToEngineText(const CString& text)
{
    // UTF-8, so that no character turns into a path separator or a NUL on
    // the way to the engine.
    return vl::enc::ToUtf8(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

CString CFeatureDB::FromEngineText(std::string_view text)
{
    // Character columns are padded with blanks to their width, and the padding is not part of the
    // value.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const std::wstring wide = vl::enc::IsValidUtf8(text) ? vl::enc::FromUtf8(text) : vl::enc::FromCp1252(text);
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}

CString CFeatureDB::TablePath(const FeatureDef& feature) const
{
    // An empty project folder stays empty and gives a path relative to the current folder.
    CString folder = m_ProjectFolder;
    if (!folder.IsEmpty() && folder.Right(1) != L"\\" && folder.Right(1) != L"/")
        folder += L"\\";
    return folder + feature.tableName + L".dbf";
}

int CFeatureDB::OpenFeatureTable(FeatureDef& feature, CString* message)
{
    // A table already open, a missing engine and a missing file return 0 without a message. The
    // message is filled when the file exists but cannot be opened.
    if (feature.table || !m_pEngine)
        return 0;
    const CString path = TablePath(feature);
    if (!vl::file::Exists(path))
        return 0;
    // An error code left by an earlier call would make a good open look failed, so it is cleared
    // first.
    m_pEngine->errorCode = 0;
    feature.table = d4open(m_pEngine, ToEngineText(path).c_str());
    // A negative code is an error; a positive one (a warning) counts as
    // opened.
    if (!feature.table || m_pEngine->errorCode < 0) {
        if (feature.table)
            d4close(feature.table);
        feature.table = nullptr;
        m_pEngine->errorCode = 0;
        if (message)
            *message = CLoadStr(IDS_DB_LOCKED);
        return 0;
    }
    // Packing removes the records marked as deleted and can renumber the rest. FindFeatureRecord
    // takes its record number after this step, so the number still holds at the next open as long
    // as no record is deleted in between.
    d4pack(feature.table);
    return 1;
}

void CFeatureDB::CloseFeatureTable(FeatureDef& feature)
{
    if (!feature.table)
        return;
    d4flush(feature.table);
    d4close(feature.table);
    feature.table = nullptr;
}

int CFeatureDB::CreateFeatureTable(FeatureDef& feature, int forPoints)
{
    if (feature.table || !m_pEngine)
        return 0;
    Field4info fields(*m_pEngine);
    // The key column must have the name that WriteRecordFields and FindFeatureRecord ask for.
    fields.add(forPoints ? "NAME" : "FIG_NUM", 'C', 32, 0);
    if (feature.attributes) {
        for (const FeatureAttr& attr : *feature.attributes) {
            const std::string name = ToEngineText(attr.fieldName);
            switch (attr.kind) {
            case AttrNumber: {
                const NumberAttrSpec spec = attr.number ? *attr.number : NumberAttrSpec();
                // The column is as wide as the longer of the two limits written with its decimals,
                // plus one. With two decimals, -10 and 100 give "-10.00" and "100.00", six
                // characters each, so the width is 7. The buffers cap the width at 64.
                const int dec = std::clamp(spec.decimals, 0, 15);
                char low[64], high[64];
                std::snprintf(low, sizeof low, "%.*f", dec, spec.minimum);
                std::snprintf(high, sizeof high, "%.*f", dec, spec.maximum);
                const int width = static_cast<int>(std::max(std::strlen(low), std::strlen(high))) + 1;
                fields.add(name.c_str(), 'N', width, dec);
                break;
            }
            case AttrText:
                // A text column holds 1 to 254 characters: a maximum length
                // of 0 (a list that gives none) still makes a table.
                fields.add(name.c_str(), 'C', std::clamp(attr.text ? attr.text->maxLength : 0, 1, 254), 0);
                break;
            case AttrList: {
                // A list whose choices are all empty still needs a column
                // of width 1: no table can hold a column of width 0.
                int width = 1;
                // Widths count UTF-8 bytes, not characters, because that is the form in which the
                // values are stored.
                if (attr.choices)
                    for (const ListAttrChoice& c : *attr.choices)
                        width = std::max(width, static_cast<int>(ToEngineText(c.value).size()));
                fields.add(name.c_str(), 'C', std::min(width, 254), 0);
                break;
            }
            default: fields.add(name.c_str(), 'L', 1, 0); break;
            }
        }
    }
    m_pEngine->errorCode = 0;
    feature.table = d4createCodePage(m_pEngine, ToEngineText(TablePath(feature)).c_str(), fields.fields(), "UTF-8");
    // Creation is stricter than opening: a warning counts as a failure too. The table is then
    // closed and its pointer cleared, so the feature does not look open.
    const int ok = feature.table && m_pEngine->errorCode == 0;
    if (!ok && feature.table) {
        d4close(feature.table);
        feature.table = nullptr;
    }
    m_pEngine->errorCode = 0;
    return ok ? 1 : 0;
}

namespace {

FIELD4* TypedField(DATA4* table, const CString& name, char type)
{
    // A column of another type is treated like a missing one, for instance when an attribute
    // changed its kind in the list after the table was made.
    FIELD4* field = d4field(table, CFeatureDB::ToEngineText(name).c_str());
    return field && f4type(field) == type ? field : nullptr;
}

char KindType(int kind)
{
    // These letters must agree with the column types that CreateFeatureTable uses. Text and list
    // attributes share the character type.
    return kind == AttrNumber ? 'N' : kind == AttrFlag ? 'L' : 'C';
}

} // namespace

int CFeatureDB::WriteRecordFields(FeatureDef& feature, const CString& key, int forPoints)
{
    if (!feature.table)
        return 0;
    FIELD4* keyField = d4field(feature.table, forPoints ? "NAME" : "FIG_NUM");
    if (!keyField)
        return 0;
    f4assign(keyField, ToEngineText(key).c_str());
    if (!feature.attributes)
        return 1;
    for (const FeatureAttr& attr : *feature.attributes) {
        FIELD4* field = TypedField(feature.table, attr.fieldName, KindType(attr.kind));
        // The first missing column ends the work with 0, though the fields before it are already
        // assigned. AppendFeatureRecord then leaves the new record out.
        if (!field)
            return 0;
        switch (attr.kind) {
        case AttrNumber:
            f4assignDouble(field, attr.number ? attr.number->held : 0.0);
            // Whatever code the number assignment leaves is cleared, so that later engine calls do
            // not start with it.
            if (m_pEngine)
                m_pEngine->errorCode = 0;
            break;
        case AttrText: f4assign(field, ToEngineText(attr.text ? attr.text->held : CString()).c_str()); break;
        case AttrList:
            // The field is blanked first, so a list without a selection stores an empty value. If
            // several choices are selected, the last one stays.
            f4assign(field, "");
            if (attr.choices)
                for (const ListAttrChoice& c : *attr.choices)
                    if (c.selected)
                        f4assign(field, ToEngineText(c.value).c_str());
            break;
        default: f4assignLogical(field, attr.flag && attr.flag->held == 1 ? 1 : 0); break;
        }
    }
    return 1;
}

int CFeatureDB::ReadRecordFields(FeatureDef& feature)
{
    if (!feature.table || !feature.attributes)
        return 0;
    for (const FeatureAttr& attr : *feature.attributes) {
        FIELD4* field = TypedField(feature.table, attr.fieldName, KindType(attr.kind));
        if (!field)
            return 0;
        switch (attr.kind) {
        case AttrNumber:
            if (attr.number)
                attr.number->held = f4double(field);
            break;
        case AttrText:
            if (attr.text)
                attr.text->held = FromEngineText(f4trimmed(field));
            break;
        case AttrList:
            if (attr.choices) {
                const CString value = FromEngineText(f4trimmed(field));
                // A stored value that is no longer among the choices leaves the list without a
                // selection.
                for (ListAttrChoice& c : *attr.choices)
                    c.selected = c.value == value ? 1 : 0;
            }
            break;
        default:
            if (attr.flag)
                attr.flag->held = f4true(field) ? 1 : 0;
            break;
        }
    }
    return 1;
}

int CFeatureDB::AppendFeatureRecord(FeatureDef& feature, const CString& key, int forPoints)
{
    if (!feature.table || d4appendStart(feature.table, 0) != r4success)
        return 0;
    // The record is filled between the start of the append and the append itself. Leaving here
    // means that no record is added to the table.
    if (!WriteRecordFields(feature, key, forPoints))
        return 0;
    const int ok = d4append(feature.table) == r4success;
    d4flush(feature.table);
    return ok ? 1 : 0;
}

int CFeatureDB::UpdateFeatureRecord(FeatureDef& feature, const CString& key, int forPoints)
{
    // m_FoundRecord belongs to the table where the key was found. StoreAttributes therefore calls
    // this just when the found and the chosen feature are the same.
    if (!feature.table || d4goLow(feature.table, m_FoundRecord) != r4success)
        return 0;
    const int ok = WriteRecordFields(feature, key, forPoints);
    d4flush(feature.table);
    return ok;
}

void CFeatureDB::DeleteFoundRecord(FeatureDef& feature)
{
    if (!feature.table || d4goLow(feature.table, m_FoundRecord) != r4success)
        return;
    d4delete(feature.table);
    // Deleting merely marks the record; packing removes it. The records behind it move up, so
    // m_FoundRecord must not be used again after this.
    d4pack(feature.table);
}

int CFeatureDB::FindFeatureRecord(const CString& key, int forPoints, FeatureDef** out)
{
    const char* keyName = forPoints ? "NAME" : "FIG_NUM";
    const std::string wanted = ToEngineText(key);
    CString message;
    std::vector<FeatureDef>& list = List(forPoints);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Work is done on a copy so that the list entry does not hold an open table during the
        // search. The attributes are shared, so the values read below also reach the entry that
        // the caller gets.
        FeatureDef copy = list[i];
        // A table that cannot be opened does not stop the search. Its message is shown at the end
        // if no later table holds the key.
        if (!OpenFeatureTable(copy, &message))
            continue;
        FIELD4* keyField = d4field(copy.table, keyName);
        if (!keyField) {
            CloseFeatureTable(copy);
            list[i] = copy;
            return 0;
        }
        // Read-ahead speeds up the pass from the first record to the last and is switched off once
        // the loop ends.
        d4readAhead(copy.table, 1);
        int found = 0;
        for (int rc = d4top(copy.table); rc == r4success; rc = d4skip(copy.table, 1)) {
            std::string_view value = f4view(keyField);
            while (!value.empty() && value.back() == ' ')
                value.remove_suffix(1);
            // The match is exact, including letter case, once the column's padding is cut off. The
            // first record found wins, in the order of the list.
            if (value == wanted) {
                found = 1;
                break;
            }
        }
        d4readAhead(copy.table, 0);
        if (found) {
            if (out)
                *out = &list[i];
            m_FoundFeature = static_cast<int>(i);
            ReadRecordFields(copy);
            // The record number has to be taken while the table is still open. The copy goes back
            // after closing, so the list entry ends up with no open table.
            m_FoundRecord = d4recNo(copy.table);
            CloseFeatureTable(copy);
            list[i] = copy;
            return 1;
        }
        CloseFeatureTable(copy);
        list[i] = copy;
    }
    if (!message.IsEmpty()) {
        CPrompt prompt(CString(CLoadStr(IDS_DB_ACCESS_ERROR)), nullptr, kPromptSound, 0);
        prompt.ShowOk(message, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK,
                      CSurveyUtility::IDI_PROMPT_OK_DISABLED);
    }
    return 0;
}

// ---- The attribute edit -----------------------------------------------------

void CFeatureDB::ResetEdit()
{
    // m_FoundRecord is left as it is, since it has a meaning just together with m_FoundFeature.
    m_FoundFeature = -1;
    m_ChosenFeature = -1;
    m_EditKey.Empty();
    m_PreselectName.Empty();
}

int CFeatureDB::IndexOf(const FeatureDef* feature, int forPoints)
{
    std::vector<FeatureDef>& list = List(forPoints);
    for (std::size_t i = 0; feature && i < list.size(); ++i)
        if (&list[i] == feature)
            return static_cast<int>(i);
    return -1;
}

int CFeatureDB::EditAttributes(int existing, int forPoints, const CString& key, const CString& preselect,
                               FeatureDef** slot)
{
    if (!m_ListLoaded || key.IsEmpty()) {
        if (slot)
            *slot = nullptr;
        return 0;
    }
    int found = 0;
    // The slot works both ways: it may bring a feature in, and it returns the chosen one after OK
    // or null after a cancel. A feature brought in skips the search, so the dialog is told that no
    // record was found.
    FeatureDef* preset = slot ? *slot : nullptr;
    if (preset) {
        m_ChosenFeature = -1;
        m_EditKey.Empty();
        m_PreselectName.Empty();
    } else {
        found = FindFeatureRecord(key, forPoints, &preset);
        if (existing == 1 && found) {
            m_ChosenFeature = -1;
            m_EditKey.Empty();
            m_PreselectName.Empty();
        } else {
            // The same key keeps the feature found and chosen before, so an edit can be opened
            // again without losing its choice. Another key starts over with both at -1.
            if (key != m_EditKey) {
                m_FoundFeature = -1;
                m_ChosenFeature = -1;
                m_EditKey = key;
            }
            m_PreselectName = preselect;
        }
    }
    CString title = CLoadStr(forPoints ? IDS_POINT_ATTR_TITLE : IDS_FIGURE_ATTR_TITLE);
    title += key;
    CFeatureDlg dialog(this, forPoints, title, preset, found);
    if (dialog.DoModal() != IDOK) {
        if (slot)
            *slot = nullptr;
        return 0;
    }
    if (slot)
        *slot = dialog.GetChosenFeature();
    return 1;
}

int CFeatureDB::OpenOrCreate(FeatureDef& feature, int forPoints)
{
    return OpenFeatureTable(feature, nullptr) || CreateFeatureTable(feature, forPoints);
}

void CFeatureDB::StoreAttributes(const CString& key, int forPoints)
{
    // A choice of -2 leaves the tables untouched. These early returns also skip ResetEdit, so the
    // edit state stays as it is.
    if (m_ChosenFeature == -2 || !m_ListLoaded || key.IsEmpty())
        return;
    std::vector<FeatureDef>& list = List(forPoints);
    const int count = static_cast<int>(list.size());
    // Both indexes are checked against the present list, because it may have become shorter since
    // they were set.
    const int chosen = m_ChosenFeature < count ? m_ChosenFeature : -1;
    const int found = m_FoundFeature < count ? m_FoundFeature : -1;
    auto deleteFound = [&] {
        FeatureDef copy = list[static_cast<std::size_t>(found)];
        if (OpenFeatureTable(copy, nullptr))
            DeleteFoundRecord(copy);
        CloseFeatureTable(copy);
        list[static_cast<std::size_t>(found)] = copy;
    };
    // With no feature chosen, a record found earlier is deleted, so the key ends up without
    // attributes.
    if (chosen < 0) {
        if (found >= 0)
            deleteFound();
    } else {
        FeatureDef copy = list[static_cast<std::size_t>(chosen)];
        if (OpenOrCreate(copy, forPoints)) {
            // The same feature has its record updated in place. Otherwise the record moves: a key
            // found under feature 2 and now given feature 5 is appended to table 5, then removed
            // from table 2. If the chosen table can be neither opened nor created, the found
            // record stays where it is.
            if (found == chosen) {
                UpdateFeatureRecord(copy, key, forPoints);
            } else {
                AppendFeatureRecord(copy, key, forPoints);
                if (found >= 0)
                    deleteFound();
            }
            CloseFeatureTable(copy);
        }
        list[static_cast<std::size_t>(chosen)] = copy;
    }
    ResetEdit();
}

void CFeatureDB::DeleteAttributes(const CString& key)
{
    // This works on the point list alone. The search closes the table it used, so the table is
    // opened again below, and m_FoundRecord names the record to delete.
    if (key.IsEmpty() || !FindFeatureRecord(key, 1, nullptr) || m_FoundFeature < 0)
        return;
    FeatureDef copy = m_PointFeatures[static_cast<std::size_t>(m_FoundFeature)];
    CString message;
    if (OpenFeatureTable(copy, &message))
        DeleteFoundRecord(copy);
    CloseFeatureTable(copy);
    m_PointFeatures[static_cast<std::size_t>(m_FoundFeature)] = copy;
    m_FoundFeature = -1;
}

int CFeatureDB::FillFeatureList(CComboEx& combo, int forPoints, FeatureDef* preset)
{
    combo.ResetContent();
    // The entry for no feature carries -1 and the others their list index, so an index of -1 from
    // IndexOf selects it.
    combo.AddStringWithData(CLoadStr(IDS_NO_FEATURE), -1);
    if (!m_ListLoaded)
        return 0;
    std::vector<FeatureDef>& list = List(forPoints);
    for (std::size_t i = 0; i < list.size(); ++i)
        combo.AddStringWithData(list[i].name, static_cast<long>(i));
    long select = -1;
    // A given feature takes precedence over the preselected name. The name is compared without
    // regard to letter case, and the last match wins; without a match the entry for no feature is
    // selected.
    if (preset) {
        select = IndexOf(preset, forPoints);
    } else if (!m_PreselectName.IsEmpty()) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name.CompareNoCase(m_PreselectName) == 0)
                select = static_cast<long>(i);
    }
    combo.SelectByData(select, TRUE);
    return 1;
}
