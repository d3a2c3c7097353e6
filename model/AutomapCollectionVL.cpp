#include "AutomapCollectionVL.h"

#include "AutomapFile.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "NDCModel.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Texts of the write-failure prompt and its button icons.
enum : UINT { IDS_AUTOMAP_WRITE_TITLE = 27445, IDS_AUTOMAP_WRITE_FAILED = 27446 };
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;

// The program's text-encoding setting values.
constexpr int kEncodingUtf8 = 2;
constexpr int kEncodingUtf16LE = 3;

// The map colour scheme with the white background, on which colour index 7
// (white) is drawn in the foreground colour.
constexpr int kSchemeWhite = 2;
// Faces of the default entry's style.
constexpr int kNoCodeFaceColour = 127;
constexpr const char* kNoCodeStyle = "nocode";

// The run's style counter: style numbers, and with them the segment names,
// are unique for the run.
int g_nextStyleNumber = 1;

constexpr const char* kStyleFolder = "?style library/featurecodes";

// Marker symbols by index: glyph names of the graphics library.
constexpr const char* kSymbolGlyphs[AutomapObjectVL::kSymbolCount] = {
    "*",  "X",   "+",   ".",   "()",  "(*)", "(.)", "(+)", "(x)", "(())", "[]",  "[*]", "[.]", "[x]",
    "<>", "<*>", "<.>", "<+>", "/\\", "/*\\", "/.\\", "|>", "|*>", "<|",  "<*|", "\\/", "\\*/"};

std::string StylePath(int number)
{
    char path[64];
    std::snprintf(path, sizeof path, "%s/csvrec%d", kStyleFolder, number);
    return path;
}

// Segments of the map that applied a style take it again after it changed
// (a style is applied by copying its attributes).
void RestyleUsers(HSegment* segment, const std::string& path)
{
    if (!segment)
        return;
    auto& styles = segment->Styles();
    if (const auto it = std::find(styles.begin(), styles.end(), path); it != styles.end()) {
        styles.erase(it);
        if (rh::OpenSegmentByKey(segment->Key())) {
            rh::StyleSegment(path.c_str());
            rh::CloseSegment();
        }
    }
    for (const auto& child : segment->Children())
        RestyleUsers(child.get(), path);
}

void RestyleMap(const std::string& path)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* scene = app ? app->GetNDCModel() : nullptr;
    if (scene)
        RestyleUsers(scene->GetModelSegment(), path);
}

// Positions of the commas that separate fields: a double quote switches
// between outside and inside a quoted text, and a comma inside one belongs
// to its field.
std::vector<int> SeparatorPositions(const CString& record)
{
    std::vector<int> out;
    bool quoted = false;
    for (int i = 0; i < record.GetLength(); ++i) {
        const wchar_t c = record[i];
        if (c == L'"')
            quoted = !quoted;
        else if (c == L',' && !quoted)
            out.push_back(i);
    }
    return out;
}

// True when the text survives 8-bit (Windows-1252) writing unchanged.
bool Fits8Bit(const CString& text)
{
    return vl::enc::FromCp1252(vl::enc::ToCp1252(text.wstr())) == text.wstr();
}

} // namespace

// ---- AutomapObjectVL ----

void AutomapObjectVL::SetRecord(const CString& text)
{
    CString record = text;
    record.Remove(L'\n');
    // A carriage return left by a line end read in binary is no part of the
    // record either.
    record.TrimRight(L'\r');
    // A quote left open runs to the end of the line: it is closed, so that
    // the commas that pad the record separate fields and the fields the
    // edits replace exist.
    CString unquoted = record;
    if (unquoted.Remove(L'"') % 2 != 0)
        record += L'"';
    int fields = static_cast<int>(SeparatorPositions(record).size()) + 1;
    for (; fields < kRecordFields; ++fields)
        record += L',';
    m_strRecord = record;
}

int AutomapObjectVL::CountFields() const
{
    return static_cast<int>(SeparatorPositions(m_strRecord).size()) + 1;
}

int AutomapObjectVL::FieldStart(int n) const
{
    if (n < 1)
        return -1;
    if (n == 1)
        return 0;
    const std::vector<int> seps = SeparatorPositions(m_strRecord);
    if (static_cast<std::size_t>(n - 1) > seps.size())
        return -1;
    return seps[static_cast<std::size_t>(n - 2)] + 1;
}

CString AutomapObjectVL::GetField(int n) const
{
    const int start = FieldStart(n);
    if (start < 0)
        return CString();
    const std::vector<int> seps = SeparatorPositions(m_strRecord);
    const int end = static_cast<std::size_t>(n - 1) < seps.size() ? seps[static_cast<std::size_t>(n - 1)]
                                                                   : m_strRecord.GetLength();
    return m_strRecord.Mid(start, end - start);
}

bool AutomapObjectVL::SetField(int n, const CString& text)
{
    const int start = FieldStart(n);
    if (start < 0)
        return false;
    const std::vector<int> seps = SeparatorPositions(m_strRecord);
    const bool last = static_cast<std::size_t>(n - 1) >= seps.size();
    CString record = m_strRecord.Left(start) + text;
    if (!last)
        record += m_strRecord.Mid(seps[static_cast<std::size_t>(n - 1)]);
    m_strRecord = record;
    return true;
}

bool AutomapObjectVL::SetFieldInt(int n, int value)
{
    CString text;
    text.Format(L"%d", value);
    return SetField(n, text);
}

bool AutomapObjectVL::SetFieldFloat(int n, double value)
{
    CString text;
    text.Format(L"%f", value);
    return SetField(n, text);
}

bool AutomapObjectVL::IsPlainFieldText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L',' || c == L'"' || c == L'\n' || c == L'\r')
            return false;
    }
    return true;
}

// ---- Style

const char* AutomapObjectVL::SymbolGlyph(int index)
{
    return kSymbolGlyphs[index >= 0 && index < kSymbolCount ? index : kFallbackSymbol];
}

int AutomapObjectVL::PeekNextStyleNumber()
{
    return g_nextStyleNumber;
}

std::string AutomapObjectVL::GetStylePath() const
{
    return m_nStyleNumber > 0 ? StylePath(m_nStyleNumber) : std::string();
}

bool AutomapObjectVL::OpenStyle() const
{
    if (m_nStyleNumber <= 0)
        return false;
    // By its key while the segment lives; by path when the style library
    // was built again (a new project), which gets the segment back.
    const HC_KEY key = GetSegmentKey();
    if (key != 0 && rh::OpenSegmentByKey(key))
        return true;
    rh::OpenSegment(StylePath(m_nStyleNumber).c_str());
    return true;
}

void AutomapObjectVL::CloseStyle() const
{
    rh::CloseSegment();
    // A style being made has no users yet.
    if (!m_bMakingStyle)
        RestyleMap(StylePath(m_nStyleNumber));
}

void AutomapObjectVL::InitStyle()
{
    const bool remade = m_nStyleNumber != 0;
    if (!remade)
        m_nStyleNumber = g_nextStyleNumber++;
    rh::OpenSegment(kStyleFolder);
    char name[32];
    std::snprintf(name, sizeof name, "csvrec%d", m_nStyleNumber);
    const HC_KEY key = rh::OpenSegment(name);
    SetSegmentKey(key);
    OrState(STATE_DRAWN);
    if (m_pFeature) {
        m_pFeature->m_lStyleKey = key;
        m_pFeature->m_nStyleNumber = m_nStyleNumber;
    }
    rh::SetTextAlignment("**|");
    rh::CloseSegment();
    rh::CloseSegment();
    if (m_pFeature) {
        // A style number is never handed out twice, so nothing in the map
        // uses a new style yet; a style made again is re-applied once.
        m_bMakingStyle = true;
        SetMarkerSymbol(m_pFeature->m_nMarkerSymbol);
        // A size read from a file may be out of range: the segment then keeps
        // the library's default size.
        SetMarkerSize(m_pFeature->m_fMarkerSize);
        SetMarkerColour(m_pFeature->m_nMarkerColour);
        SetLineColour(m_pFeature->m_nLineColour);
        m_bMakingStyle = false;
        if (remade)
            RestyleMap(StylePath(m_nStyleNumber));
    }
}

int AutomapObjectVL::DrawnColour(int index)
{
    CModelServices& services = ModelServices::Get();
    const int foreground = services.GetMapForegroundLevel();
    if (foreground < 0)
        return index;
    // A colour that would vanish into the map's background is drawn in the
    // foreground colour instead.
    if (index == services.GetMapBackgroundLevel() || (index == 7 && services.GetMapColour() == kSchemeWhite))
        return foreground;
    return index;
}

std::string AutomapObjectVL::DefaultStylePath()
{
    return std::string(kStyleFolder) + "/" + kNoCodeStyle;
}

void AutomapObjectVL::ApplyDefaultStyleColours()
{
    const int foreground = std::max(ModelServices::Get().GetMapForegroundLevel(), 0);
    rh::SetColorByIndex("edges,lines,markers", foreground);
    rh::SetColorByIndex("faces", kNoCodeFaceColour);
}

void AutomapObjectVL::CreateDefaultStyle(FeatureControl* fallback)
{
    rh::OpenSegment(kStyleFolder);
    const HC_KEY key = rh::OpenSegment(kNoCodeStyle);
    rh::SetMarkerSymbol("+");
    // The default size as it is, not divided by the screen's density.
    rh::SetMarkerSize(CEdFcfDocBase::DefaultMarkerSize());
    rh::SetTextAlignment("**|");
    ApplyDefaultStyleColours();
    rh::CloseSegment();
    rh::CloseSegment();
    if (fallback) {
        fallback->m_lStyleKey = key;
        fallback->m_nStyleNumber = 0;
        const int foreground = ModelServices::Get().GetMapForegroundLevel();
        if (foreground >= 0)
            fallback->m_nMarkerColour = static_cast<short>(foreground);
    }
}

void AutomapObjectVL::Recolour()
{
    if (!m_pFeature)
        return;
    SetMarkerColour(m_pFeature->m_nMarkerColour);
    SetLineColour(m_pFeature->m_nLineColour);
}

bool AutomapObjectVL::SetMarkerSize(float size)
{
    if (!std::isfinite(size) || size < 0.0f || size > kMaxMarkerSize)
        return false;
    if (m_pFeature)
        m_pFeature->m_fMarkerSize = size;
    double density = 1.0;
    if (CVLBaseApp* app = GetVLBaseApp())
        density = app->GetHiDpi()->ScaleX(1000) / 1000.0;
    if (OpenStyle()) {
        rh::SetMarkerSize(size / (density > 0.0 ? density : 1.0));
        CloseStyle();
    }
    return true;
}

bool AutomapObjectVL::SetMarkerSymbol(int index)
{
    if (index < 0 || index >= kSymbolCount)
        index = kFallbackSymbol;
    if (m_pFeature)
        m_pFeature->m_nMarkerSymbol = static_cast<short>(index);
    if (OpenStyle()) {
        rh::SetMarkerSymbol(kSymbolGlyphs[index]);
        CloseStyle();
    }
    return true;
}

bool AutomapObjectVL::SetMarkerColour(int index)
{
    // A negative index would fall outside the palette as surely as one
    // above 255.
    if (index < 0 || index > kMaxColourIndex)
        return false;
    if (m_pFeature)
        m_pFeature->m_nMarkerColour = static_cast<short>(index);
    if (OpenStyle()) {
        rh::SetColorByIndex("markers", DrawnColour(index));
        CloseStyle();
    }
    return true;
}

bool AutomapObjectVL::SetLineColour(int index)
{
    if (index < 0 || index > kMaxColourIndex)
        return false;
    if (m_pFeature)
        m_pFeature->m_nLineColour = static_cast<short>(index);
    if (OpenStyle()) {
        rh::SetColorByIndex("edges,lines,faces", DrawnColour(index));
        CloseStyle();
    }
    return true;
}

void AutomapObjectVL::UpdateFromFeature()
{
    if (!m_pFeature)
        return;
    SetFieldFloat(FIELD_MARKER_SIZE, m_pFeature->m_fMarkerSize);
    SetFieldInt(FIELD_MARKER_SYMBOL, m_pFeature->m_nMarkerSymbol);
    SetFieldInt(FIELD_MARKER_COLOUR, m_pFeature->m_nMarkerColour);
    SetFieldInt(FIELD_COLOR, m_pFeature->m_nLineColour);
    SetFieldInt(FIELD_CONNECT, m_pFeature->IsConnected() ? 1 : 0);
    // A layer name that would break the record stays out of it.
    if (IsPlainFieldText(m_pFeature->m_strLineLayer))
        SetFieldText(FIELD_LINE_LAYER, m_pFeature->m_strLineLayer);
    SetFieldInt(FIELD_DTM_EXCLUDE, m_pFeature->m_nDtmExclude);
}

// ---- Edits

bool AutomapObjectVL::RewriteFile()
{
    AutomapCollectionVL* collection = m_pCollection ? m_pCollection : ModelServices::Get().GetProjectAutomapCollection();
    return collection ? collection->RequestWrite() : false;
}

bool AutomapObjectVL::EditMarkerSize(float size)
{
    if (!SetMarkerSize(size))
        return false;
    SetFieldFloat(FIELD_MARKER_SIZE, size);
    RewriteFile();
    return true;
}

bool AutomapObjectVL::EditMarkerSymbol(int index)
{
    SetMarkerSymbol(index);
    // The field keeps the index the caller gave, as the file always has.
    SetFieldInt(FIELD_MARKER_SYMBOL, index);
    RewriteFile();
    return true;
}

bool AutomapObjectVL::EditMarkerColour(int index)
{
    if (!SetMarkerColour(index))
        return false;
    SetFieldInt(FIELD_MARKER_COLOUR, index);
    RewriteFile();
    return true;
}

bool AutomapObjectVL::EditLineColour(int index)
{
    if (!SetLineColour(index))
        return false;
    SetFieldInt(FIELD_COLOR, index);
    RewriteFile();
    return true;
}

bool AutomapObjectVL::IsValidDescription(const CString& text)
{
    return text.FindOneOf(L"\"\r\n") < 0;
}

bool AutomapObjectVL::IsValidLayer(const CString& text)
{
    return IsPlainFieldText(text);
}

CString AutomapObjectVL::DescriptionField(const CString& text)
{
    // The file's own mark for a comma inside a text: the reader turns it
    // back into a comma.
    CString field = text;
    field.Replace(L',', CEdFcfDocBase::kQuotedComma);
    return field;
}

bool AutomapObjectVL::EditDescription(const CString& text)
{
    if (!IsValidDescription(text))
        return false;
    if (m_pFeature)
        m_pFeature->m_strDescription = text;
    SetFieldText(FIELD_DESC_TEXT, DescriptionField(text));
    RewriteFile();
    return true;
}

bool AutomapObjectVL::EditLineLayer(const CString& text)
{
    if (!IsValidLayer(text))
        return false;
    if (m_pFeature)
        m_pFeature->m_strLineLayer = text;
    SetFieldText(FIELD_LINE_LAYER, text);
    RewriteFile();
    return true;
}

bool AutomapObjectVL::EditConnect(bool on)
{
    SetFieldInt(FIELD_CONNECT, on ? 1 : 0);
    RewriteFile();
    return true;
}

bool AutomapObjectVL::EditDtmExclude(bool on)
{
    SetFieldInt(FIELD_DTM_EXCLUDE, on ? 1 : 0);
    RewriteFile();
    return true;
}

void AutomapObjectVL::CacheUnload()
{
    if (GetSegmentKey() != 0) {
        DeleteSegmentByKey(GetSegmentKey());
        SetSegmentKey(0);
        ClearState(STATE_DRAWN);
    }
    if (m_pFeature)
        m_pFeature->m_lStyleKey = 0;
    resetCache();
}

// ---- AutomapCollectionVL ----

AutomapCollectionVL::~AutomapCollectionVL()
{
    CacheUnload();
}

void AutomapCollectionVL::ForgetFeatures()
{
    for (auto& entry : m_map)
        entry.second->SetFeature(nullptr);
}

void AutomapCollectionVL::CacheUnload()
{
    // Newest style first: each is then the last of the style library's
    // segments, which goes without moving the others.
    std::vector<AutomapObjectVL*> entries;
    entries.reserve(m_map.size());
    for (auto& [code, entry] : m_map)
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), [](const AutomapObjectVL* a, const AutomapObjectVL* b) {
        return a->GetStyleNumber() > b->GetStyleNumber();
    });
    for (AutomapObjectVL* entry : entries) {
        entry->CacheUnload();
        delete entry;
    }
    m_map.clear();
    resetCache();
}

CEdFcfDoc* AutomapCollectionVL::GetLibrary() const
{
    if (m_pFeatureDoc)
        return m_pFeatureDoc;
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFeatDoc() : nullptr;
}

AutomapObjectVL* AutomapCollectionVL::GetOrAddCode(const CString& code, BOOL* created)
{
    if (code.IsEmpty() || !AutomapObjectVL::IsPlainFieldText(code))
        return nullptr;
    AutomapObjectVL* entry = Lookup(code);
    CVLBaseApp* app = GetVLBaseApp();
    if (!entry) {
        if (created)
            *created = TRUE;
        entry = new AutomapObjectVL;
        if (CEdFcfDoc* features = GetLibrary())
            entry->SetFeature(features->AddFeature(code));
        entry->SetRecord(code);
        entry->InitStyle();
        entry->setName(code);
        MapSetAt(code, entry);
    }
    if (app)
        ModelServices::Get().OnCodeListChanged();
    return entry;
}

FeatureControl* AutomapCollectionVL::FeatureForCode(const CString& code)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CEdFcfDoc* features = doc ? doc->GetFeatDocBase() : nullptr;
    AutomapCollectionVL* collection = features ? ModelServices::Get().GetProjectAutomapCollection() : nullptr;
    if (!collection)
        return nullptr;
    // Every code of the library has its entry in the collection (the loader
    // and GetOrAddCode put it there), which finds it without a walk over the
    // library: loading a large project asks once a point.
    if (const AutomapObjectVL* entry = collection->Lookup(code); entry && entry->GetFeature())
        return entry->GetFeature();
    // A code taken out of the collection keeps its library entry until the
    // next load, so its points keep their attributes until then.
    return features->FindFeat(code);
}

std::string AutomapCollectionVL::StylePathOf(const FeatureControl* feature)
{
    // The default entry has the style "nocode" and no number.
    if (feature && feature->m_nStyleNumber == 0 && feature->m_lStyleKey != 0 && feature->m_nDefaultWord1 == 1)
        return AutomapObjectVL::DefaultStylePath();
    return feature && feature->m_nStyleNumber > 0 && feature->m_lStyleKey != 0 ? StylePath(feature->m_nStyleNumber)
                                                                               : std::string();
}

void AutomapCollectionVL::MapSetAt(const CString& code, AutomapObjectVL* entry)
{
    auto [it, inserted] = m_map.try_emplace(code.wstr(), entry);
    if (!inserted) {
        if (it->second != entry) {
            it->second->CacheUnload();
            delete it->second;
        }
        it->second = entry;
    }
    if (entry)
        entry->SetCollection(this);
}

AutomapObjectVL* AutomapCollectionVL::Lookup(const CString& code) const
{
    const auto it = m_map.find(code.wstr());
    return it == m_map.end() ? nullptr : it->second;
}

bool AutomapCollectionVL::MapRemoveKey(const CString& code)
{
    return m_map.erase(code.wstr()) > 0;
}

bool AutomapCollectionVL::WriteFileEncoded(LPCTSTR path, int encoding) const
{
    const CString target = (path && *path) ? CString(path) : m_strFilePath;
    if (target.IsEmpty())
        return false;
    // An 8-bit file cannot hold every character that a UTF-8 or UTF-16 file
    // (or a code typed on the device) may have brought in; rather than
    // writing them as '?', such a file is written as UTF-8 with its
    // byte-order mark, which every reader of the file honours.
    if (encoding != kEncodingUtf8 && encoding != kEncodingUtf16LE) {
        bool fits = Fits8Bit(m_strHeader);
        for (auto it = m_map.begin(); fits && it != m_map.end(); ++it)
            fits = Fits8Bit(it->second->GetRecord());
        if (!fits)
            encoding = kEncodingUtf8;
    }
    CString mode = L"w";
    if (encoding == kEncodingUtf8)
        mode += L",ccs=UTF-8";
    else if (encoding == kEncodingUtf16LE)
        mode += L",ccs=UTF-16LE";

    vl::file::AtomicFile file;
    FILE* f = file.Open(target, mode);
    if (!f)
        return false;
    bool ok = _ftprintf(f, L"%s", m_strHeader.GetString()) >= 0;
    // A header read from a file that ended without a line break would
    // otherwise run into the first entry.
    if (ok && !m_strHeader.IsEmpty() && m_strHeader[m_strHeader.GetLength() - 1] != L'\n')
        ok = _ftprintf(f, L"\n") >= 0;
    for (const auto& [code, entry] : m_map) {
        if (!ok)
            break;
        ok = _ftprintf(f, L"%s\n", entry->GetRecord().GetString()) >= 0;
    }
    if (!ok) {
        file.Abort();
        return false;
    }
    if (!file.Commit())
        return false;
    ++m_nWrites;
    return true;
}

void AutomapCollectionVL::BeginChanges()
{
    ++m_nBatch;
}

bool AutomapCollectionVL::EndChanges()
{
    if (m_nBatch > 0 && --m_nBatch == 0 && m_bWritePending) {
        m_bWritePending = false;
        return WriteFile(nullptr);
    }
    return true;
}

bool AutomapCollectionVL::RequestWrite()
{
    if (m_nBatch > 0) {
        m_bWritePending = true;
        return true;
    }
    return WriteFile(nullptr);
}

void AutomapCollectionVL::RecolourStyles()
{
    for (auto& [code, entry] : m_map)
        entry->Recolour();
    const std::string path = AutomapObjectVL::DefaultStylePath();
    if (rh::FindSegment(path.c_str())) {
        rh::OpenSegment(path.c_str());
        AutomapObjectVL::ApplyDefaultStyleColours();
        rh::CloseSegment();
        RestyleMap(path);
    }
}

bool AutomapCollectionVL::WriteFile(LPCTSTR path)
{
    const int encoding = ModelServices::Get().GetEncodingType();
    if (WriteFileEncoded(path, encoding))
        return true;
    CPrompt prompt(IDS_AUTOMAP_WRITE_TITLE, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CLoadStr(IDS_AUTOMAP_WRITE_FAILED), CString(), nullptr, IDI_PROMPT_OK,
                            IDI_PROMPT_OK_DISABLED);
    return false;
}
