#include "AsciiOutEngine.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "Encoding.h"
#include "ExportXyzCst.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "PntNames.h"
#include "ProgressWnd.h"
#include "ProjectPointWalk.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "RawRecord.h"
#include "SvPnts.h"
#include "TextFields.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace vl::asciiout;

namespace {

// Sort keys: the lower-cased display id, one byte per character, ending
// with a zero byte.
constexpr int kSortKeyBytes = 280;
// Raw file lines are read up to this many characters; a longer line is
// skipped whole.
constexpr std::size_t kRawLineChars = 2048;

CCoordAv_CollectionManager* Averaging()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetCoordAvManager() : nullptr;
}

// Positions of the list filed by a text of their record (its plain or its
// averaged-point id), in the order they were filed: an open-addressing
// table of (hash, position) over an insertion-ordered list, so that a
// million records cost two small arrays, not a node, a string and a vector
// each. Entries are never taken out; a reader checks that the record still
// has the text.
class PositionIndex {
public:
    void Reserve(std::size_t entries)
    {
        m_entries.reserve(entries);
        if (SlotsFor(entries) > m_slots.size())
            Rebuild(SlotsFor(entries));
    }
    void File(std::wstring_view text, std::size_t pos)
    {
        if (SlotsFor(m_entries.size() + 1) > m_slots.size())
            Rebuild(SlotsFor(2 * m_entries.size() + 16));
        m_entries.push_back({Hash(text), static_cast<std::uint32_t>(pos)});
        Place(static_cast<std::uint32_t>(m_entries.size()));
    }
    // Calls visit(pos) for each position filed under a text of that hash,
    // first filed first.
    template <class Visit> void ForEach(std::wstring_view text, Visit visit) const
    {
        if (m_slots.empty())
            return;
        const std::size_t hash = Hash(text), mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask; m_slots[at] != 0; at = (at + 1) & mask) {
            const Entry& e = m_entries[m_slots[at] - 1];
            if (e.hash == hash && !visit(static_cast<std::size_t>(e.pos)))
                return;
        }
    }

private:
    struct Entry {
        std::size_t hash;
        std::uint32_t pos;
    };
    static std::size_t Hash(std::wstring_view text) { return std::hash<std::wstring_view>()(text); }
    // At most half full.
    static std::size_t SlotsFor(std::size_t entries)
    {
        std::size_t slots = 16;
        while (slots < 2 * entries)
            slots *= 2;
        return slots;
    }
    void Place(std::uint32_t entry)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = m_entries[entry - 1].hash & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = entry;
    }
    // Entries placed again in the order they were filed: along a probe,
    // those of one text stay first filed first.
    void Rebuild(std::size_t slots)
    {
        m_slots.assign(slots, 0);
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            Place(static_cast<std::uint32_t>(i + 1));
    }
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;   // entry number + 1; 0 empty
};

// The list being built, with the records found by their plain point id and
// by their averaged-point id through indexes beside it. A removed record
// leaves a null slot; the collection gets the remaining records back in
// order.
class RecordList {
public:
    explicit RecordList(CRawRecordCollection& owner) : m_owner(owner)
    {
        m_items = owner.TakeAll();
        // Room for every id at once (an export appends about as many
        // database points again).
        m_byId.Reserve(2 * m_items.size());
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i])
                m_byId.File(View(m_items[i]->m_Name), i);
    }
    ~RecordList()
    {
        for (CRawRecord* r : m_items)
            if (r)
                m_owner.Add(r);
    }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    // Position of the first listed record with that plain id; -1 for none.
    long long Find(const CString& id)
    {
        long long found = -1;
        m_byId.ForEach(View(id), [&](std::size_t pos) {
            if (m_items[pos] && m_items[pos]->m_Name == id) {
                found = static_cast<long long>(pos);
                return false;
            }
            return true;
        });
        return found;
    }
    // Every listed record with that plain id, from the last to the first.
    std::vector<std::size_t> AllWithId(const CString& id)
    {
        std::vector<std::size_t> out;
        m_byId.ForEach(View(id), [&](std::size_t pos) {
            if (m_items[pos] && m_items[pos]->m_Name == id)
                out.push_back(pos);
            return true;
        });
        std::reverse(out.begin(), out.end());
        return out;
    }
    std::vector<std::size_t> AllWithAveragedId(const CString& id)
    {
        if (!m_averagedIndexed) {
            m_byAveraged.Reserve(m_items.size());
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i])
                    m_byAveraged.File(View(std::as_const(*m_items[i]).m_Texts[CRawRecord::T_AVERAGED_ID]), i);
            m_averagedIndexed = true;
        }
        std::vector<std::size_t> out;
        m_byAveraged.ForEach(View(id), [&](std::size_t pos) {
            if (m_items[pos] && std::as_const(*m_items[pos]).m_Texts[CRawRecord::T_AVERAGED_ID] == id)
                out.push_back(pos);
            return true;
        });
        return out;
    }
    void Remove(std::size_t pos)
    {
        delete m_items[pos];
        m_items[pos] = nullptr;
    }
    std::size_t Append(CRawRecord* record)
    {
        m_items.push_back(record);
        const std::size_t pos = m_items.size() - 1;
        m_byId.File(View(record->m_Name), pos);
        return pos;
    }
    // The record at pos changed its plain id (a "PA" line of number 0).
    void Renamed(std::size_t pos)
    {
        if (m_items[pos])
            m_byId.File(View(m_items[pos]->m_Name), pos);
    }
    CRawRecord* At(std::size_t pos) const { return m_items[pos]; }

private:
    static std::wstring_view View(const CString& text)
    {
        return std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    }
    CRawRecordCollection& m_owner;
    std::vector<CRawRecord*> m_items;
    PositionIndex m_byId;
    PositionIndex m_byAveraged;
    bool m_averagedIndexed = false;
};

// Advances the progress window and lets it pump; true when the user cancelled.
bool StepCancelled(CProgressWnd* progress)
{
    if (!progress)
        return false;
    progress->StepIt();
    progress->PeekAndPump();
    return progress->Cancelled() != FALSE;
}

void SetProgressText(CProgressWnd* progress, UINT text)
{
    if (progress)
        progress->SetText(CString(CLoadStr(text)));
}

// Opens the output file: its temporary, which replaces the file whole once
// committed. Lines end in LF. With "EncodingType" 1 the file is UTF-8 and
// begins with its byte-order mark; with 0 it is written in the plain 8-bit
// code page.
FILE* OpenOutput(LPCTSTR path, vl::file::AtomicFile& output)
{
    const bool unicode = ModelServices::Get().GetEncodingType() == 1;
    FILE* file = output.Open(path, unicode ? L"wb,ccs=UTF-8" : L"wb");
    if (file && unicode)
        std::fwrite("\xEF\xBB\xBF", 1, 3, file);
    return file;
}

void WriteLine(FILE* file, const CString& line)
{
    // The line and its end in one write: an export writes a line a point.
    thread_local std::wstring ended;
    ended.assign(line.GetString(), static_cast<std::size_t>(line.GetLength()));
    ended += L'\n';
    _fputts(ended.c_str(), file);
}

// Lines gathered and written in large pieces: the stream encodes each
// character on its own, so the bytes are those of a write a line. A line
// ends at a NUL it may hold, as a line written alone does.
class LineWriter {
public:
    explicit LineWriter(FILE* file) : m_file(file) { m_out.reserve(kChunk + kRawLineChars); }
    ~LineWriter() { Flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    void Line(const CString& line)
    {
        m_out.append(line.GetString());
        m_out += L'\n';
        if (m_out.size() >= kChunk)
            Flush();
    }
    void Flush()
    {
        if (!m_out.empty())
            _fputts(m_out.c_str(), m_file);
        m_out.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    FILE* m_file;
    std::wstring m_out;
};

// The values of a line (fields between delimiters) that hold a character
// the plain 8-bit code page has no form for: written in it, each would
// carry a "?" in its place.
int ValuesOutsideCodePage(const CString& line, wchar_t delimiter)
{
    const std::wstring_view text(line.GetString(), static_cast<std::size_t>(line.GetLength()));
    // ASCII, as nearly every line is, is in the code page: no round trip.
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; }) ||
        vl::enc::FromCp1252(vl::enc::ToCp1252(text)) == text)
        return 0;
    int values = 0;
    for (const vl::textfields::Field& field : vl::textfields::SplitFields(std::wstring(text), delimiter, true))
        if (vl::enc::FromCp1252(vl::enc::ToCp1252(field.text)) != field.text)
            ++values;
    return values;
}

// Asks, before anything is written, whether the file is to be written in
// UTF-8 instead; false for Cancel.
bool ChooseUtf8(int values)
{
    CString message;
    message.Format(CString(CLoadStr(IDS_VALUES_OUTSIDE_CODE_PAGE)), values);
    CPrompt prompt(IDS_EXPORT_TITLE, nullptr, 4, 0);
    return prompt.AskTwoChoices(message, 1, CString(), CString(CLoadStr(IDS_WRITE_UTF8)),
                                CString(CLoadStr(IDS_CANCEL_EXPORT))) == 1;
}

// The records the export writes, in their order, with what their lines
// need of the settings.
struct RecordSelection {
    std::vector<CRawRecord*> records;
    RawOutputSpec spec;
};

RecordSelection SelectRecords(CRawRecordCollection* records, const CAsciiOutSpec* spec, CSvPnts* points)
{
    RecordSelection selected;
    if (!records || !spec)
        return selected;
    const bool all = spec->SelectsAll();
    std::vector<CRawRecord*> kept;
    kept.reserve(static_cast<std::size_t>(records->GetSize()));
    for (int i = 0; i < records->GetSize(); ++i) {
        CRawRecord* r = records->GetAt(i);
        if (!r || !r->IsPointRecord())
            continue;
        if (!all && !CAsciiOutEngine::IsInSelection(spec->m_Selection, r->m_Name, points))
            continue;
        if (!r->m_Name.IsEmpty() && (!points || !points->LookupPoint(r->m_Name)))
            continue;
        kept.push_back(r);
    }
    RawOutputSpec rawSpec = MakeRawOutputSpec(*spec);
    const CAsciiOutFormat* format = spec->GetFormat();
    // Sort 1002 (measurement type) orders as 1001 does, by point id.
    if (format && format->m_Sort != SORT_DEFAULT && kept.size() > 1) {
        // The order of the xBase sorter over its keys (the lower-cased id,
        // a byte a character, zero-padded to kSortKeyBytes, compared as
        // bytes; equal keys in list order): the same order as a stable sort
        // of the keys without their trailing zero bytes, compared as
        // strings, which stay short and need no padding.
        std::vector<std::string> keys(kept.size());
        CString id;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            kept[i]->GetDisplayName(id, &rawSpec);
            id.MakeLower();
            const int n = std::min(id.GetLength(), kSortKeyBytes - 1);
            std::string& key = keys[i];
            key.resize(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c)
                key[static_cast<std::size_t>(c)] = static_cast<char>(id[c] & 0xFF);
            while (!key.empty() && key.back() == '\0')
                key.pop_back();
        }
        // Positions sorted, equal keys by position: the stable order.
        std::vector<std::uint32_t> order(kept.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
            const int c = keys[a].compare(keys[b]);
            return c < 0 || (c == 0 && a < b);
        });
        std::vector<CRawRecord*> ordered;
        ordered.reserve(kept.size());
        for (std::uint32_t i : order)
            ordered.push_back(kept[i]);
        kept.swap(ordered);
    }
    selected.records = std::move(kept);
    selected.spec = std::move(rawSpec);
    return selected;
}

// A set of points by address: an open-addressing table, at most half full.
class PointSet {
public:
    explicit PointSet(std::size_t expected)
    {
        std::size_t slots = 16;
        while (slots < 2 * expected)
            slots *= 2;
        m_slots.assign(slots, nullptr);
    }
    // False when the point was in the set already.
    bool Insert(const CgPoint* point)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = Hash(point) & mask;; at = (at + 1) & mask) {
            if (m_slots[at] == point)
                return false;
            if (!m_slots[at]) {
                m_slots[at] = point;
                ++m_used;
                return true;
            }
        }
    }

private:
    static std::size_t Hash(const CgPoint* point)
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(point) >> 4) * 0x9E3779B97F4A7C15ULL);
    }
    void Grow()
    {
        std::vector<const CgPoint*> old(2 * m_slots.size(), nullptr);
        old.swap(m_slots);
        m_used = 0;
        for (const CgPoint* p : old)
            if (p)
                Insert(p);
    }
    std::vector<const CgPoint*> m_slots;
    std::size_t m_used = 0;
};

// Whether the export's lines can be made from the database points as the
// walk reaches them, without a list of records: no raw records read (the
// built-in formats), no averaging entries, the default order and not CST.
// Each point then gives the line its record would: the record made for the
// first database record of its id, refreshed by any later one of that id
// from the same point.
bool LinesFromPointsDirectly(const CAsciiOutSpec& spec, const CRawRecordCollection& records)
{
    const CAsciiOutFormat* format = spec.GetFormat();
    CCoordAv_CollectionManager* averaging = Averaging();
    return format && records.GetSize() == 0 && format->m_Sort == SORT_DEFAULT && spec.m_OutputFormat != kCst &&
           !(averaging && averaging->GetCount() > 0) && (format->m_Name == kStandard || format->m_Name == kExtended);
}

// visit(line) for each database point's line, in record order, as the
// merged list of records would give them.
template <class Visit>
void ForEachPointLine(CSvPnts* points, const CAsciiOutSpec& spec, const RawOutputSpec& rawSpec, Visit visit)
{
    CCgPointDB* db = ProjectPointDatabase(points);
    if (!db)
        return;
    const bool all = spec.SelectsAll();
    CCoordAv_CollectionManager* averaging = Averaging();
    PointSet seen(static_cast<std::size_t>(std::max(db->RecCount(), 0L)));
    CString line;
    ForEachProjectPoint(points, [&](CgPoint& point, std::wstring_view id) {
        // The store names one point by an id: a second record of that id
        // gives its point again, whose record is written once, first.
        if (!seen.Insert(&point))
            return true;
        CRawRecord record;
        if (!record.FillFromPoint(&point, averaging))
            return true;
        record.SetPointRecord(1);
        if (!all && !CAsciiOutEngine::IsInSelection(spec.m_Selection, record.m_Name, points))
            return true;
        // The walk found the point by the record's id: when that is the
        // point's own id, the store holds it by that id.
        const std::wstring_view own(record.m_Name.GetString(), static_cast<std::size_t>(record.m_Name.GetLength()));
        if (!record.m_Name.IsEmpty() && own != id && !points->LookupPoint(record.m_Name))
            return true;
        if (record.FormatLine(&rawSpec, &line) == 1)
            visit(line);
        return true;
    });
}

// visit(line) for the line of each selected record, in order.
template <class Visit> void ForEachLine(const RecordSelection& selected, Visit visit)
{
    CString line;
    for (CRawRecord* r : selected.records)
        if (r->FormatLine(&selected.spec, &line) == 1)
            visit(line);
}

} // namespace

RawOutputSpec vl::asciiout::MakeRawOutputSpec(const CAsciiOutSpec& spec)
{
    RawOutputSpec out;
    out.decimals = spec.GetDecimals();
    out.angularFormat = spec.m_AngularFormat;
    out.delimiterKind = spec.m_Delimiter;
    out.includeAveraged = spec.m_IncludeAvgMeas;
    const CAsciiOutFormat* format = spec.GetFormat();
    out.formatFound = format != nullptr;
    if (format) {
        out.formatName = format->m_Name;
        out.fieldIds = format->m_Fields;
        out.gnssTimeKind = format->m_GnssTime;
    }
    out.averaging = Averaging();
    return out;
}

int CAsciiOutEngine::ExportAscii(LPCTSTR outputPath, LPCTSTR rawPath, CAsciiOutSpec* spec, CSvPnts* points,
                                 CString* summary, CString* error, CProgressWnd* progress)
{
    if (!spec || !points || !spec->GetFormats())
        return 0;
    const CAsciiOutFormat* format = spec->GetFormat();
    if (!format)
        return 0;
    if (error)
        error->Empty();
    // A user format without a field would write an empty line a point:
    // refused before anything is read or written.
    if (!format->m_BuiltIn &&
        std::none_of(format->m_Fields.begin(), format->m_Fields.end(), [](int id) { return id != 0; })) {
        if (error)
            error->Format(CString(CLoadStr(IDS_FORMAT_WITHOUT_FIELDS)), format->m_Name.GetString());
        return 0;
    }
    SetProgressText(progress, IDS_READING_RAW);
    CRawRecordCollection records;
    int answer = 0;
    int count = 0;
    vl::file::AtomicFile output;
    FILE* file = nullptr;
    const auto fail = [&](UINT text) {
        if (error && text)
            *error = CLoadStr(text);
    };
    do {
        if (format->m_Name != kStandard && format->m_Name != kExtended &&
            !LoadRawRecords(rawPath, spec, &records, error))
            break;
        if (StepCancelled(progress)) {
            fail(IDS_CANCELLED);
            break;
        }
        SetProgressText(progress, IDS_ADDING_POINTS);
        const bool direct = LinesFromPointsDirectly(*spec, records);
        if (!direct && !MergeDatabasePoints(&records, points, spec))
            break;
        if (StepCancelled(progress)) {
            fail(IDS_CANCELLED);
            break;
        }
        file = outputPath ? OpenOutput(outputPath, output) : nullptr;
        if (!file) {
            fail(IDS_CANNOT_CREATE);
            break;
        }
        SetProgressText(progress, IDS_WRITING);
        if (spec->m_OutputFormat == kCst) {
            CExportXyzCst cst;
            if (spec->m_IncludeHeader)
                cst.WriteHeader(file);
            cst.WriteLines(file, records, *spec, points, &count);
            answer = 1;
            break;
        }
        // The lines go to the file's temporary as they are made (a million
        // points are never held as lines). Values the plain code page
        // cannot hold are counted on the way and said once, before the file
        // is replaced: UTF-8 (the encoding setting then becomes UTF-8, and
        // the temporary is written again in it) or nothing written.
        const bool plain = ModelServices::Get().GetEncodingType() != 1;
        wchar_t delimiter = L',';
        CAsciiOutSpec::DelimiterText(spec->m_Delimiter, nullptr, &delimiter);
        const RecordSelection selected = direct ? RecordSelection{{}, MakeRawOutputSpec(*spec)}
                                                : SelectRecords(&records, spec, points);
        const auto forEachLine = [&](auto visit) {
            if (direct)
                ForEachPointLine(points, *spec, selected.spec, visit);
            else
                ForEachLine(selected, visit);
        };
        int written = 0;
        const auto write = [&](bool countValues) {
            int values = 0;
            written = 0;
            if (spec->m_IncludeHeader)
                WriteHeader(file, spec);
            LineWriter writer(file);
            forEachLine([&](const CString& line) {
                if (countValues)
                    values += ValuesOutsideCodePage(line, delimiter);
                writer.Line(line);
                ++written;
            });
            return values;
        };
        const int values = write(plain);
        if (values > 0) {
            output.Abort();
            file = nullptr;
            if (!ChooseUtf8(values)) {
                fail(IDS_CANCELLED);
                break;
            }
            ModelServices::Get().SetEncodingType(1);
            file = OpenOutput(outputPath, output);
            if (!file) {
                fail(IDS_CANNOT_CREATE);
                break;
            }
            write(false);
        }
        count = written;
        answer = 1;
    } while (false);
    if (summary)
        summary->Format(CString(CLoadStr(IDS_LINES_WRITTEN)), count);
    // Only a whole export replaces the file; a cancelled or failed one
    // leaves it as it was.
    if (answer == 1 && !output.Commit()) {
        answer = 0;
        fail(IDS_CANNOT_CREATE);
    }
    output.Abort();
    return answer;
}

int CAsciiOutEngine::LoadRawRecords(LPCTSTR rawPath, const CAsciiOutSpec* /*spec*/, CRawRecordCollection* records,
                                    CString* error)
{
    if (!records)
        return 0;
    const int bom = rawPath ? CProjectFiles::CheckBOM(rawPath) : 1;
    const wchar_t* mode = bom == CProjectFiles::BOM_UTF8      ? L"r,ccs=UTF-8"
                          : bom == CProjectFiles::BOM_UTF16LE ? L"r,ccs=UTF-16LE"
                                                              : L"r";
    FILE* file = rawPath ? _tfopen(rawPath, mode) : nullptr;
    if (!file) {
        if (error)
            error->Format(CString(CLoadStr(IDS_RAW_UNREADABLE)),
                          CProjectFiles::GetFileNameFromPath(rawPath ? rawPath : L"").GetString());
        return 0;
    }
    RecordList list(*records);
    auto current = std::make_unique<CRawRecord>();
    long long previous = -1;
    std::wstring line;
    bool tooLong = false;
    for (;;) {
        const bool read = vl::file::ReadLine(file, line, kRawLineChars, tooLong);
        if (tooLong) {
            // The rest of an overlong line is not read as lines of its own.
            while (tooLong)
                vl::file::ReadLine(file, line, kRawLineChars, tooLong);
            continue;
        }
        if (!read)
            break;
        CRawRecord* before = previous >= 0 ? list.At(static_cast<std::size_t>(previous)) : nullptr;
        // Only a "PA" line changes the record before it (its id).
        const bool averagingLine = line.size() >= 2 && line.compare(0, 2, L"PA") == 0;
        const CString beforeName = before && averagingLine ? before->m_Name : CString();
        current->ParseLineView(line, before);
        if (before && averagingLine && before->m_Name != beforeName)
            list.Renamed(static_cast<std::size_t>(previous));
        if (!current->IsPointRecord())
            continue;
        const long long existing = list.Find(current->m_Name);
        const bool storedPoint = line.size() >= 2 && line.compare(0, 2, L"SP") == 0;
        CRawRecord* context = nullptr;
        if (storedPoint && existing >= 0) {
            // A stored point never replaces an observation of the same id.
            context = before;
            current = std::make_unique<CRawRecord>();
            current->CopyCarriedValues(context);
            continue;
        }
        if (!current->m_Name.IsEmpty() && existing >= 0) {
            list.Remove(static_cast<std::size_t>(existing));
            if (existing == previous)
                before = nullptr;
        }
        previous = static_cast<long long>(list.Append(current.release()));
        context = list.At(static_cast<std::size_t>(previous));
        current = std::make_unique<CRawRecord>();
        current->CopyCarriedValues(context);
    }
    std::fclose(file);
    return 1;
}

int CAsciiOutEngine::MergeDatabasePoints(CRawRecordCollection* records, CSvPnts* points, const CAsciiOutSpec* spec)
{
    if (!records || !points || !spec)
        return 0;
    CgPointsVL* collection = points->GetCollection();
    CCgPointDB* db = collection ? collection->GetDatabase() : nullptr;
    if (!db || !db->IsOpen())
        return 1;
    CCoordAv_CollectionManager* averaging = Averaging();
    const bool anyAveraging = averaging && averaging->GetCount() > 0;
    RecordList list(*records);
    // Only each record's name is needed (the point itself comes from the
    // store): the walk reads the table's names, not the whole records, and
    // takes the store's points in their order while it is the table's.
    ForEachProjectPoint(points, [&](CgPoint& found, std::wstring_view id) {
        CgPoint* point = &found;
        const CString name(id);
        bool averaged = false;
        if (anyAveraging && averaging->FindByPoint(point)) {
            if (spec->m_IncludeAvgMeas) {
                averaged = true;
                for (std::size_t pos : list.AllWithId(name))
                    list.Remove(pos);
                for (std::size_t pos : list.AllWithAveragedId(name))
                    list.At(pos)->SetFinalAveraged(point->getEasting(), point->getNorthing(),
                                                   point->getElevation());
            } else {
                for (std::size_t pos : list.AllWithAveragedId(name))
                    list.Remove(pos);
            }
        }
        if (averaged)
            return true;
        const long long existing = list.Find(name);
        if (existing >= 0) {
            list.At(static_cast<std::size_t>(existing))->FillFromPoint(point, averaging);
            return true;
        }
        auto fresh = std::make_unique<CRawRecord>();
        if (!fresh->FillFromPoint(point, averaging))
            return true;
        fresh->SetPointRecord(1);
        list.Append(fresh.release());
        return true;
    });
    return 1;
}

int CAsciiOutEngine::WriteHeader(FILE* file, const CAsciiOutSpec* spec)
{
    if (!file || !spec)
        return 0;
    wchar_t delimiter = L',';
    const CAsciiOutFormat* format = spec->GetFormat();
    if (!CAsciiOutSpec::DelimiterText(spec->m_Delimiter, nullptr, &delimiter) || !format)
        return 0;
    CString line;
    const auto append = [&](CString name) {
        if (spec->m_Delimiter == 1)
            name.Remove(L' ');
        if (!line.IsEmpty())
            line += delimiter;
        line += CRawRecord::QuoteField(name, delimiter);
    };
    for (int id : format->m_Fields)
        append(GetAsciiFieldName(id));
    if (spec->m_IncludeAvgMeas) {
        append(L"Northing (Final Averaged)");
        append(L"Easting (Final Averaged)");
        append(L"Elevation (Final Averaged)");
    }
    WriteLine(file, line);
    return 1;
}

bool CAsciiOutEngine::IsInSelection(const CString& selection, const CString& pointId, CSvPnts* points)
{
    if (pointId.IsEmpty())
        return false;
    if (points) {
        const CgPoint* point = points->LookupPoint(pointId);
        if (!point || point->getNameRef().IsEmpty())
            return false;
    }
    return CPntNames::IsInRange(pointId, selection) != 0;
}

int CAsciiOutEngine::WriteRecords(FILE* file, CRawRecordCollection* records, const CAsciiOutSpec* spec,
                                  CSvPnts* points, int* count)
{
    if (count)
        *count = 0;
    if (!file || !records || !spec)
        return 0;
    LineWriter writer(file);
    ForEachLine(SelectRecords(records, spec, points), [&](const CString& line) {
        writer.Line(line);
        if (count)
            ++*count;
    });
    return 1;
}

std::vector<CString> CAsciiOutEngine::FormatRecords(CRawRecordCollection* records, const CAsciiOutSpec* spec,
                                                    CSvPnts* points)
{
    std::vector<CString> lines;
    const RecordSelection selected = SelectRecords(records, spec, points);
    lines.reserve(selected.records.size());
    ForEachLine(selected, [&](const CString& line) { lines.push_back(line); });
    return lines;
}
