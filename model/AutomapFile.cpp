#include "AutomapFile.h"

#include "AutomapCollectionVL.h"
#include "FileRefusal.h"
#include "FrameKitRuntime.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

enum : UINT { IDS_AUTOMAP_OPEN_TITLE = 21814, IDS_AUTOMAP_OPEN_FAILED = 21815 };
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;

// Columns of an entry line and the most characters taken of each.
enum : int {
    COL_KEY = 0,
    COL_DESC_TEXT = 1,
    COL_CONNECT = 11,
    COL_LINE_LAYER = 12,
    COL_COLOR = 14,
    COL_LINES = 16,
    COL_MARKER_SYMBOL = 20,
    COL_MARKER_SIZE = 21,
    COL_MARKER_COLOUR = 22,
    COL_DTM_EXCLUDE = 23,
    COL_UNIT = 24,
    COL_UNIT_GEOMETRY = 25,
    COL_UNIT_SCALE = 26,
    COL_31 = 31,
};
constexpr int kKeyChars = 64;
constexpr int kDescChars = 255;
constexpr int kConnectChars = 99;
constexpr int kLayerChars = 50;
constexpr int kShortChars = 4;
constexpr int kLinesChars = 99;
constexpr int kUnitChars = 50;
constexpr int kUnitGeometryChars = 10;
constexpr int kUnitScaleChars = 100;

constexpr wchar_t kDefaultLineLayer[] = L"0";
constexpr short kDefaultMarkerSymbol = 2;

// A decimal integer at the start of the text (blanks before it allowed);
// text that is not a number gives 0.
long ParseInt(const CString& text)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + (*p - L'0');
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;   // a runaway number stays in range
    }
    return static_cast<long>(negative ? -value : value);
}

// A real read from the file: text that is no finite number, or one beyond
// the range of the member it goes into, counts as 0 like any text that is not
// a number.
double ParseReal(const CString& text, double limit)
{
    const double value = tatof(text);
    return std::isfinite(value) && std::fabs(value) <= limit ? value : 0.0;
}

short ToShort(long value)
{
    return static_cast<short>(std::clamp(value, -32768L, 32767L));
}

} // namespace

CEdFcfDoc::CEdFcfDoc() = default;

CEdFcfDoc::~CEdFcfDoc()
{
    DetachAutomap();
    if (AutomapCollectionVL* automap = m_automapSource ? m_automapSource() : nullptr)
        if (automap->GetFeatureDoc() == this)
            automap->SetFeatureDoc(nullptr);
}

void CEdFcfDoc::DetachAutomap()
{
    // The automap collection's entries point at this library's entries.
    if (AutomapCollectionVL* automap = m_automapSource ? m_automapSource() : nullptr)
        automap->ForgetFeatures();
}

int CEdFcfDoc::CreateHeaderFile(LPCTSTR path)
{
    if (!path || !*path)
        return -1;
    if (GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
        return 0;
    // "x": an existing file is never replaced, even one made in between.
    FILE* f = _wfopen(path, L"wxb");
    if (!f)
        return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES ? 0 : -1;
    const bool written = std::fwrite(kHeader.data(), 1, kHeader.size(), f) == kHeader.size();
    const bool closed = std::fclose(f) == 0;
    if (written && closed)
        return 1;
    DeleteFile(path);
    return -1;
}

void CEdFcfDoc::ResetContents()
{
    DetachAutomap();
    CEdFcfDocBase::ResetContents();
}

int CEdFcfDoc::LoadFile(LPCTSTR path)
{
    CString upper(path ? path : L"");
    upper.MakeUpper();
    if (upper.Find(L".CSV") < 0)
        return 0;

    // Saves go through a temporary beside the file: one a killed save left
    // goes now.
    vl::file::RemoveStaleTemporaries(path);
    CString mode = L"r";
    switch (CProjectFiles::CheckBOM(path)) {
    case CProjectFiles::BOM_UTF8:
        mode += L",ccs=UTF-8";
        break;
    case CProjectFiles::BOM_UTF16LE:
        mode += L",ccs=UTF-16LE";
        break;
    default:
        break;
    }
    FILE* f = _wfopen(path, mode);
    if (!f) {
        CPrompt prompt(IDS_AUTOMAP_OPEN_TITLE, nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(CLoadStr(IDS_AUTOMAP_OPEN_FAILED), CString(), nullptr, IDI_PROMPT_OK,
                                IDI_PROMPT_OK_DISABLED);
        return -1;
    }
    // A file past the limits is refused before anything is replaced: the
    // first pass keeps one line at a time.
    {
        std::wstring line;
        bool tooLong = false;
        std::size_t lines = 0;
        // The header line, then one code a line.
        const std::size_t most = vl::limits::kCodes + 1;
        while (lines <= most && vl::file::ReadLine(f, line, vl::limits::kLineChars, tooLong))
            ++lines;
        std::fclose(f);
        if (tooLong || lines > most) {
            if (tooLong)
                vl::limits::ShowRefusal(vl::limits::Refusal::LineTooLong, path, vl::limits::kLineChars);
            else
                vl::limits::ShowRefusal(vl::limits::Refusal::TooManyRecords, path, vl::limits::kCodes);
            return -1;
        }
        f = _wfopen(path, mode);
        if (!f)
            return -1;
    }

    ResetContents();
    if (AutomapCollectionVL* automap = m_automapSource ? m_automapSource() : nullptr) {
        // The reset has dropped the collection's links to the freed
        // entries: it is filled afresh from the file.
        automap->CacheUnload();
        automap->SetHeader(CString());
        automap->SetFilePath(path);
    }
    FeatureControl* fallback = MakeDefaultEntry();
    m_features.emplace_back(fallback);
    AutomapObjectVL::CreateDefaultStyle(fallback);
    m_nCount = 1 + ReadEntries(f);
    BuildListStrings();
    return 1;
}

int CEdFcfDoc::ReadEntries(FILE* file)
{
    if (!file)
        return 0;
    m_pAutomap = m_automapSource ? m_automapSource() : nullptr;
    // Lines are read whole: a line cut at a buffer's length would come back
    // as entries of its own and be written back as separate lines.
    std::wstring line;
    CString header;
    if (vl::file::ReadLine(file, line)) {
        header = CString(line);
        // The header keeps its line end as read (none when the file ends
        // with it).
        if (!std::feof(file))
            header += L"\n";
    }
    if (m_pAutomap)
        m_pAutomap->SetHeader(header);

    int count = 0;
    while (vl::file::ReadLine(file, line))
        ReadEntry(CString(line), ++count);
    std::fclose(file);
    m_pAutomap = nullptr;
    return count;
}

void CEdFcfDoc::ReadEntry(const CString& line, int number)
{
    // The working line: without its line end (so that a code-only line gives
    // the code itself, and a blank line an empty code), and with the commas
    // inside quoted texts protected.
    CString work = line;
    work.TrimRight(L"\r\n");
    bool quoted = false;
    // Where each column starts, and one past the last.
    std::vector<int> starts{0};
    for (int i = 0; i < work.GetLength(); ++i) {
        const wchar_t c = work[i];
        if (c == L'"')
            quoted = !quoted;
        else if (c == L',') {
            if (quoted)
                work.SetAt(i, kQuotedComma);
            else
                starts.push_back(i + 1);
        }
    }
    const int commas = static_cast<int>(starts.size()) - 1;
    starts.push_back(work.GetLength() + 1);

    auto* entry = new FeatureControl;
    entry->m_strSequence.Format(L"%d", number);

    // A column is converted only when its text is not empty; otherwise, and
    // when the line has too few commas for it, its default stays.
    auto column = [&](int col, int maxChars, int needCommas, CString& out) {
        out.Empty();
        if (commas < needCommas)
            return false;
        if (col > commas)
            return false;
        // As get_string_segment takes it, from the columns found once.
        out = ColumnText(work, starts[col], starts[col + 1] - 1, maxChars);
        return !out.IsEmpty();
    };
    CString text;

    column(COL_KEY, kKeyChars, 0, text);
    entry->m_strCode = text.Left(kMaxCodeChars);
    entry->m_strCode.Replace(kQuotedComma, L',');

    if (column(COL_DESC_TEXT, kDescChars, 1, text)) {
        text.Replace(kQuotedComma, L',');
        entry->m_strDescription = text;
    }

    const long connect = column(COL_CONNECT, kConnectChars, 0, text) ? ParseInt(text) : 0;
    if (connect == 1) {
        entry->m_cConnect = L'y';
        const long lines = column(COL_LINES, kLinesChars, 0, text) ? ParseInt(text) : 0;
        entry->m_nSmooth = lines != 1 ? 1 : 0;
    } else {
        entry->m_cConnect = L'n';
        entry->m_nSmooth = 0;
    }

    entry->m_strLineLayer =
        column(COL_LINE_LAYER, kLayerChars, COL_LINE_LAYER, text) ? text : CString(kDefaultLineLayer);
    entry->m_strLineLayer.Replace(kQuotedComma, L',');
    entry->m_nLineColour = column(COL_COLOR, kShortChars, COL_COLOR, text) ? ToShort(ParseInt(text)) : 0;
    entry->m_nMarkerSymbol = column(COL_MARKER_SYMBOL, kShortChars, COL_MARKER_SYMBOL, text) ? ToShort(ParseInt(text))
                                                                                             : kDefaultMarkerSymbol;
    entry->m_fMarkerSize = column(COL_MARKER_SIZE, kShortChars, COL_MARKER_SIZE, text)
                               ? static_cast<float>(ParseReal(text, FLT_MAX))
                               : DefaultMarkerSize();
    entry->m_nMarkerColour =
        column(COL_MARKER_COLOUR, kShortChars, COL_MARKER_COLOUR, text) ? ToShort(ParseInt(text)) : 0;
    entry->m_nDtmExclude =
        column(COL_DTM_EXCLUDE, kShortChars, COL_DTM_EXCLUDE, text) ? static_cast<int>(ParseInt(text)) : 0;
    if (column(COL_UNIT, kUnitChars, 1, text)) {
        text.Replace(kQuotedComma, L',');
        entry->m_strUnit = text;
    }
    entry->m_nUnitGeometry =
        column(COL_UNIT_GEOMETRY, kUnitGeometryChars, 1, text) ? static_cast<int>(ParseInt(text)) : 0;
    entry->m_dUnitScale = column(COL_UNIT_SCALE, kUnitScaleChars, 1, text) ? ParseReal(text, DBL_MAX) : 1.0;
    entry->m_nColumn31 = column(COL_31, kShortChars, COL_31, text) ? static_cast<int>(ParseInt(text)) : 0;

    InsertFeature(entry);

    if (!m_pAutomap || entry->m_strCode.IsEmpty())
        return;
    // The entry keeps the line as read, so that writing the file back gives
    // the same line (commas in quoted texts included).
    auto* display = new AutomapObjectVL;
    display->SetFeature(entry);
    display->SetRecord(line);
    display->InitStyle();
    display->setName(entry->m_strCode);
    m_pAutomap->MapSetAt(entry->m_strCode, display);
}

int IsCodeExcludedFromDtm(const CString& code)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app && app->IsProjectOpen() ? app->GetProjDocBase() : nullptr;
    CEdFcfDoc* library = doc ? doc->GetFeatDoc() : nullptr;
    const FeatureControl* feature = library && !code.IsEmpty() ? library->FindFeatNotDefault(code) : nullptr;
    return feature && feature->m_nDtmExclude != 0 ? 1 : 0;
}

int DtmAttributeByFeature(const CString& code)
{
    constexpr int kSurfacePoint = 1;
    constexpr int kExcluded = 2;
    return IsCodeExcludedFromDtm(code) ? kExcluded : kSurfacePoint;
}
