#include "TemplateFile.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DXFObject.h"
#include "FileRefusal.h"
#include "Figures.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "ProjectFigures.h"
#include "SvPnts.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnset = -99999999.0;

enum NodeKind : short { kStraight = 0, kArcShort = 1, kArcLong = 2, kOnArc = 3, kSpline = 6 };

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Field index of a line: commas always separate; the last field runs to the
// end of the line; an empty field is missing; braces round a field are
// taken off.
// The end of the field that starts at start: the next comma, or for a field
// that opens with a brace the comma after its closing brace (a braced field
// may hold commas).
std::size_t FieldEnd(std::string_view line, std::size_t start)
{
    if (start < line.size() && line[start] == '{') {
        for (std::size_t close = line.find('}', start); close != std::string_view::npos;
             close = line.find('}', close + 1)) {
            const std::size_t after = close + 1;
            if (after == line.size())
                return std::string_view::npos;
            if (line[after] == ',')
                return after;
        }
    }
    // Fields are short: a plain scan beats a library search call per field.
    for (std::size_t i = start; i < line.size(); ++i)
        if (line[i] == ',')
            return i;
    return std::string_view::npos;
}

bool Field(std::string_view line, int index, std::string_view& out)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = FieldEnd(line, start);
        if (comma == std::string_view::npos)
            return false;
        start = comma + 1;
    }
    const std::size_t end = FieldEnd(line, start);
    out = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (out.empty())
        return false;
    if (out.size() >= 2 && out.front() == '{' && out.back() == '}')
        out = out.substr(1, out.size() - 2);
    return true;
}

// The fields of a line from its start, one at a time, each as Field gives
// it: a line is split only as far as its keyword needs.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : m_Line(line) {}
    // The next field; false when it is missing or empty.
    bool Next(std::string_view& out)
    {
        if (!m_More)
            return false;
        const std::size_t end = FieldEnd(m_Line, m_Start);
        std::string_view field =
            m_Line.substr(m_Start, end == std::string_view::npos ? std::string_view::npos : end - m_Start);
        if (end == std::string_view::npos)
            m_More = false;
        else
            m_Start = end + 1;
        if (field.empty())
            return false;
        if (field.size() >= 2 && field.front() == '{' && field.back() == '}')
            field = field.substr(1, field.size() - 2);
        out = field;
        return true;
    }

private:
    std::string_view m_Line;
    std::size_t m_Start = 0;
    bool m_More = true;
};

// A plain decimal ("-12.3456") of at most 19 digits whose digits, taken
// as a whole number, are below 2^53, with at most 22 decimals: the digits
// and the power of ten are both exact doubles, so their quotient is the
// correctly rounded value, as from_chars gives it. False for anything
// else (an exponent, more digits, no digit before the point).
bool PlainDecimal(std::string_view s, double& value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    i += negative ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++count)
        digits = digits * 10 + static_cast<unsigned>(s[i] - '0');
    if (count == 0)
        return false;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++count, ++decimals)
            digits = digits * 10 + static_cast<unsigned>(s[i] - '0');
    if (count > 19 || decimals > 22 || digits > (std::uint64_t(1) << 53) ||
        (i < s.size() && (s[i] == 'e' || s[i] == 'E')))
        return false;
    value = static_cast<double>(digits) / kPowers[decimals];
    if (negative)
        value = -value;
    return true;
}

// The number at the start of a field, as tatof reads it: 0 when none.
double Number(std::string_view s)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0.0;
    if (PlainDecimal(s, value))
        return value;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

CString Widen(std::string_view s)
{
    std::wstring wide(s.size(), L'\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
    // A NUL byte ends the text, as it did when copied through a C string.
    const std::size_t nul = wide.find(L'\0');
    if (nul != std::wstring::npos)
        wide.resize(nul);
    return CString(std::move(wide));
}

// The bytes as wide characters in a buffer kept by the caller (no
// allocation once it is large enough); a NUL byte ends the text.
const wchar_t* WidenInto(std::wstring& buffer, std::string_view s)
{
    buffer.resize(s.size());
    std::size_t n = 0;
    for (; n < s.size() && s[n] != '\0'; ++n)
        buffer[n] = static_cast<wchar_t>(static_cast<unsigned char>(s[n]));
    buffer.resize(n);
    return buffer.c_str();
}

// A text field as the file holds it: one byte per character, line ends
// taken out, and braces round a field that holds a comma (or that already
// looks braced), which the reader strips again.
void AppendField(std::string& out, const CString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n' || c == L'\0')
            bytes.push_back(' ');
        else
            bytes.push_back(c < 256 ? static_cast<char>(c) : '?');
    }
    const bool braced = bytes.find(',') != std::string::npos ||
                        (bytes.size() >= 2 && bytes.front() == '{' && bytes.back() == '}');
    if (braced)
        out += '{';
    out += bytes;
    if (braced)
        out += '}';
}

void AppendNumber(std::string& out, double value)
{
    // Room for the largest double in fixed notation (309 digits) and the
    // four decimals.
    char buffer[340];
    const int n = std::snprintf(buffer, sizeof buffer, "%.4f", std::isfinite(value) ? value : kUnset);
    out.append(buffer, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

} // namespace

CTemplateFile::CTemplateFile(int ownsObjects) : m_OwnsObjects(ownsObjects ? 1 : 0) {}

CTemplateFile::~CTemplateFile()
{
    Clear();
}

void CTemplateFile::Clear()
{
    if (m_OwnsObjects) {
        for (auto& e : m_Entries) {
            if (e->placed != e->source)
                delete e->placed;
            if (!e->pooled)
                delete e->source;
            // A template's own figures are in no project list.
            delete e->figure;
        }
    }
    m_Entries.clear();
    m_Store.Clear();
    m_ById.Clear();
    m_Held.clear();
    m_Pool.Clear();
    m_PointCount = 0;
}

void CTemplateFile::AddPoint(CgPoint* source, CgPoint* placed, int isBase)
{
    AddPointEntry(source, placed, isBase, 0);
}

bool CTemplateFile::AddPointEntry(CgPoint* source, CgPoint* placed, int isBase, int pooled)
{
    if (!source || (!pooled && ContainsPoint(source)))
        return false;
    Entry* entry = &m_Store.Add();
    entry->kind = 0;
    entry->source = source;
    entry->placed = placed ? placed : source;
    entry->isBase = isBase ? 1 : 0;
    entry->pooled = pooled ? 1 : 0;
    // The id the entry is found by: a pooled point's own name (the template
    // never renames it), else a copy, since a project point may be renamed.
    std::wstring_view key;
    if (pooled) {
        key = source->getNameRef().wstr();
    } else {
        entry->id = source->getNameRef().wstr();
        key = entry->id;
    }
    // A pooled point is found through its id (ContainsPoint).
    if (!pooled)
        m_Held.insert(source);
    m_ById.Insert(key, entry);
    m_Entries.push_back(entry);
    ++m_PointCount;
    return true;
}

void CTemplateFile::AddFigure(FigInfo* figure)
{
    if (!figure || ContainsFigure(figure))
        return;
    Entry* entry = &m_Store.Add();
    entry->kind = 1;
    entry->figure = figure;
    m_Held.insert(figure);
    m_Entries.push_back(entry);
}

int CTemplateFile::ContainsPoint(const CgPoint* source) const
{
    if (!source)
        return 0;
    if (m_Held.count(source))
        return 1;
    if (m_Pool.Empty())
        return 0;
    // A point read from the file: the entry of its id, or (a second point
    // with the same id) any entry that holds it.
    if (const Entry* held = m_ById.Find(source->getNameRef().wstr()); held && held->source == source)
        return 1;
    for (const auto& e : m_Entries)
        if (e->kind == 0 && e->source == source)
            return 1;
    return 0;
}

int CTemplateFile::ContainsFigure(const FigInfo* figure) const
{
    return figure && m_Held.count(figure) ? 1 : 0;
}

CgPoint* CTemplateFile::FindPoint(const CString& id) const
{
    const Entry* found = m_ById.Find(id.wstr());
    return found ? found->placed : nullptr;
}

bool CTemplateFile::GetPointById(Pnt& point) const
{
    const CString id = point.GetIdTxt();
    const Entry* found = m_ById.Find(id.wstr());
    if (!found)
        return false;
    if (found->isBase) {
        found = nullptr;
        for (const auto& e : m_Entries)
            if (e->kind == 0 && !e->isBase && e->source->getName() == id) {
                found = e;
                break;
            }
        if (!found)
            return false;
    }
    found->placed->getPnt(point);
    return true;
}

CTemplateFile::Entry* CTemplateFile::BaseEntry() const
{
    for (const auto& e : m_Entries)
        if (e->kind == 0 && e->isBase)
            return e;
    return nullptr;
}

bool CTemplateFile::GetBasePoint(double& northing, double& easting, double& elevation) const
{
    const Entry* base = BaseEntry();
    if (!base)
        return false;
    northing = base->source->getNorthing();
    easting = base->source->getEasting();
    elevation = base->source->getElevation();
    return true;
}

void CTemplateFile::SelectBaseByKey(long key)
{
    for (auto& e : m_Entries)
        if (e->kind == 0)
            e->isBase = e->markerKey != 0 && e->markerKey == key ? 1 : 0;
}

// ---- Id index ------------------------------------------------------------------------

void CTemplateFile::IdIndex::Clear()
{
    // The table keeps its size: a template read again fills it at once.
    // It is all free already when it holds no id.
    if (!m_Held.empty())
        std::fill(m_Slots.begin(), m_Slots.end(), 0);
    m_Held.clear();
}

namespace {
// Ids are short: one multiply a character, folded at the end.
std::uint32_t IdHash(std::wstring_view id)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ id.size();
    for (const wchar_t c : id)
        h = (h ^ static_cast<std::uint32_t>(c)) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::uint32_t>(h >> 32 ^ h);
}
} // namespace

void CTemplateFile::IdIndex::Grow()
{
    m_Slots.assign(m_Slots.empty() ? 1024 : 2 * m_Slots.size(), 0);
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t i = 0; i < m_Held.size(); ++i) {
        std::size_t at = m_Held[i].hash & mask;
        while (m_Slots[at])
            at = (at + 1) & mask;
        m_Slots[at] = static_cast<std::uint32_t>(i + 1);
    }
}

bool CTemplateFile::IdIndex::Insert(std::wstring_view id, Entry* entry)
{
    if (2 * (m_Held.size() + 1) > m_Slots.size())
        Grow();
    const std::uint32_t hash = IdHash(id);
    const std::size_t mask = m_Slots.size() - 1;
    std::size_t at = hash & mask;
    for (; m_Slots[at]; at = (at + 1) & mask) {
        const Held& held = m_Held[m_Slots[at] - 1];
        if (held.hash == hash && held.id == id)
            return false;
    }
    m_Held.push_back({id, entry, hash});
    m_Slots[at] = static_cast<std::uint32_t>(m_Held.size());
    return true;
}

CTemplateFile::Entry* CTemplateFile::IdIndex::Find(std::wstring_view id) const
{
    if (m_Slots.empty())
        return nullptr;
    const std::uint32_t hash = IdHash(id);
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t at = hash & mask; m_Slots[at]; at = (at + 1) & mask) {
        const Held& held = m_Held[m_Slots[at] - 1];
        if (held.hash == hash && held.id == id)
            return held.entry;
    }
    return nullptr;
}

// ---- Fields ----------------------------------------------------------------------------

int CTemplateFile::GetField(const CString& line, int index, CString& out)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(line.GetLength()));
    for (int i = 0; i < line.GetLength(); ++i)
        bytes.push_back(line[i] < 256 ? static_cast<char>(line[i]) : '?');
    std::string_view field;
    if (!Field(bytes, index, field)) {
        out.Empty();
        return 0;
    }
    out = Widen(field);
    return 1;
}

int CTemplateFile::GetNumberField(const CString& line, int index, double& out)
{
    CString text;
    if (!GetField(line, index, text))
        return 0;
    std::string bytes;
    for (int i = 0; i < text.GetLength(); ++i)
        bytes.push_back(text[i] < 128 ? static_cast<char>(text[i]) : ' ');
    out = Number(bytes);
    return 1;
}

// ---- Reading ---------------------------------------------------------------------------

namespace {

enum : UINT { IDS_TEMPLATE_NO_POINTS = 75105 };

} // namespace

// The state of a read between lines: the block the lines are in, the
// figure being read and an arc centre that waits for the node after it.
class CTemplateFile::Reader {
public:
    // The template emptied and made the owner of what is read; bytes is
    // the expected size of the file.
    Reader(CTemplateFile& t, std::size_t bytes) : m_T(t)
    {
        t.Clear();
        t.m_OwnsObjects = 1;
        const std::size_t expected = std::min<std::size_t>(bytes / 18 + 1, 1u << 20);
        t.m_Entries.reserve(expected / 4);
        m_Value.m_Stored = 1;
    }
    ~Reader() { DropOpen(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads one line (without its line feed); true when its keyword is
    // "Point", wherever it stands.
    bool Line(std::string_view line);

private:
    void DropOpen()
    {
        delete m_Open;
        m_Open = nullptr;
        m_Last = nullptr;
        m_PendingCentre = nullptr;
    }
    void PointLine(FieldCursor& fields);
    void NodeLine(FieldCursor& fields);

    CTemplateFile& m_T;
    bool m_InPoints = false, m_InFigures = false;
    FigInfo* m_Open = nullptr;
    SegmentPnt* m_Last = nullptr;
    SegmentPnt* m_PendingCentre = nullptr;   // an arc centre waiting for its end node
    int m_PendingSense = 0;
    short m_LastKind = kStraight;
    int m_FirstPoint = 1;
    std::wstring m_IdBuffer, m_DescBuffer;
    // A node's value, kept from node to node so that its id reuses its room.
    Pnt m_Value;
};

bool CTemplateFile::Reader::Line(std::string_view line)
{
    FieldCursor fields(line);
    std::string_view first;
    if (!fields.Next(first))
        return false;
    const std::string_view keyword = Trim(first);
    if (keyword == "Point") {
        if (m_InPoints)
            PointLine(fields);
        return true;
    }
    if (keyword == "Node") {
        if (m_InFigures && m_Open)
            NodeLine(fields);
    } else if (keyword == "Points_Start") {
        m_InPoints = true;
    } else if (keyword == "Points_End") {
        m_InPoints = false;
    } else if (keyword == "Figures_Start") {
        m_InFigures = true;
    } else if (keyword == "Figures_End") {
        m_InFigures = false;
        DropOpen();
    } else if (keyword == "Figure_Start") {
        if (!m_InFigures)
            return false;
        DropOpen();
        m_Open = CFigures::NewFigInfo();
        m_LastKind = kStraight;
    } else if (keyword == "Figure_End") {
        if (!m_Open)
            return false;
        // An arc centre without a node on both sides is a plain vertex.
        if (m_PendingCentre)
            m_PendingCentre->nodeKind = kStraight;
        m_PendingCentre = nullptr;
        if (m_Open->Count() > 0) {
            m_T.AddFigure(m_Open);
            m_Open = nullptr;
            m_Last = nullptr;
        } else {
            DropOpen();
        }
    }
    return false;
}

void CTemplateFile::Reader::PointLine(FieldCursor& fields)
{
    std::string_view id, n, e, z, desc;
    if (!fields.Next(id) || !fields.Next(n) || !fields.Next(e) || !fields.Next(z))
        return;
    const bool hasDesc = fields.Next(desc);
    // A point needs an id: one of blanks only, or that a NUL byte ends
    // before its first character, is as missing.
    id = Trim(id.substr(0, id.find('\0')));
    if (id.empty())
        return;
    // The points read live in the template's pool, freed together; the
    // placed copy is made when the template is first moved
    // (MakePlacedCopies): reading makes one object per point.
    CgPoint* point = &m_T.m_Pool.Add(WidenInto(m_IdBuffer, id), Number(e), Number(n), Number(z),
                                     hasDesc ? WidenInto(m_DescBuffer, Trim(desc.substr(0, desc.find('\0'))))
                                             : nullptr);
    if (!m_T.AddPointEntry(point, nullptr, m_FirstPoint, 1)) {
        m_T.m_Pool.RemoveLast();
        return;
    }
    m_FirstPoint = 0;
}

void CTemplateFile::Reader::NodeLine(FieldCursor& fields)
{
    std::string_view id, word;
    if (!fields.Next(id) || !fields.Next(word))
        return;
    word = Trim(word);
    WidenInto(m_IdBuffer, Trim(id));
    const Entry* found = m_T.m_ById.Find(m_IdBuffer);
    if (!found)
        return;
    CgPoint* placed = found->placed;
    short kind = m_LastKind;
    int sense = -1;
    if (word == "Tangent")
        kind = kStraight;
    else if (word == "Spline")
        kind = kSpline;
    else if (word == "Arc-Pnt")
        kind = kOnArc;
    else if (word == "Arc-CW")
        kind = kArcShort, sense = 0;
    else if (word == "Arc-CCW")
        kind = kArcShort, sense = 1;
    // A node carries its point's id and coordinates (what drawing, placing,
    // inserting and writing read).
    m_Value.SetIdTxt(placed->getNameRef());
    m_Value.SetCoords(placed->getEasting(), placed->getNorthing(), placed->getElevation());
    // The node before this one completes an arc that waits for it.
    if (m_PendingCentre) {
        const SegmentPnt* before = m_PendingCentre->prev;
        if (CFigures::IsMajorArc(before->point, m_PendingCentre->point, m_Value, m_PendingSense))
            m_PendingCentre->nodeKind = kArcLong;
        m_PendingCentre = nullptr;
    }
    if ((kind == kArcShort || kind == kArcLong) && !m_Last)
        kind = kStraight;   // an arc cannot start a figure
    m_Last = CFigures::NewSegmentPnt(m_Open, m_Value, kind, m_Last);
    m_Last->sequence = m_Open->Count();
    m_LastKind = kind;
    if (kind == kArcShort) {
        m_PendingCentre = m_Last;
        m_PendingSense = sense < 0 ? 0 : sense;
    }
}

void CTemplateFile::ReadBytes(std::string_view bytes)
{
    Reader reader(*this, bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        reader.Line(bytes.substr(at, end - at));
        at = end + 1;
    }
}

int CTemplateFile::Read(const CString& path)
{
    Clear();
    // Saves go through a temporary beside the file: one a killed save left
    // goes now.
    vl::file::RemoveStaleTemporaries(path);
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return 0;
    // A larger file is refused unread; one that grows meanwhile is read up
    // to one byte past the limit.
    long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bool tooLarge = size > static_cast<long>(vl::limits::kTemplateFileBytes);
    // The lines are read as the blocks arrive, each checked against the
    // input limits before it is read; after the first refusal the rest is
    // only counted, for the size limit.
    vl::limits::Refusal refusal = vl::limits::Refusal::None;
    if (!tooLarge) {
        // Room for a block after the longest line allowed, cut off by the
        // block before it.
        const std::size_t room = 4 * vl::limits::kLineChars;
        const std::unique_ptr<char[]> buffer(new char[room]);
        Reader reader(*this, static_cast<std::size_t>(std::max(size, 0L)));
        std::size_t points = 0, total = 0;
        auto line = [&](std::string_view text) {
            if (text.size() > vl::limits::kLineChars)
                refusal = vl::limits::Refusal::LineTooLong;
            else if (reader.Line(text) && ++points > vl::limits::kTemplatePoints)
                refusal = vl::limits::Refusal::TooManyRecords;
        };
        std::size_t held = 0;   // the start of a line not yet ended, at the buffer's start
        std::size_t n;
        while ((n = std::fread(buffer.get() + held, 1, room - held, f)) > 0) {
            total += n;
            if (total > vl::limits::kTemplateFileBytes) {
                tooLarge = true;
                break;
            }
            if (refusal != vl::limits::Refusal::None) {
                held = 0;
                continue;
            }
            const std::string_view bytes(buffer.get(), held + n);
            std::size_t at = 0;
            for (std::size_t end; refusal == vl::limits::Refusal::None &&
                                  (end = bytes.find('\n', at)) != std::string_view::npos;
                 at = end + 1)
                line(bytes.substr(at, end - at));
            held = bytes.size() - at;
            if (refusal == vl::limits::Refusal::None && held > vl::limits::kLineChars)
                refusal = vl::limits::Refusal::LineTooLong;
            if (refusal != vl::limits::Refusal::None)
                held = 0;
            else if (held > 0 && at > 0)
                std::memmove(buffer.get(), buffer.get() + at, held);
        }
        if (!tooLarge && refusal == vl::limits::Refusal::None && held > 0)
            line(std::string_view(buffer.get(), held));
    }
    std::fclose(f);
    if (tooLarge) {
        Clear();
        vl::limits::ShowRefusal(vl::limits::Refusal::FileTooLarge, path, vl::limits::kTemplateFileBytes);
        return 0;
    }
    switch (refusal) {
    case vl::limits::Refusal::LineTooLong:
        Clear();
        vl::limits::ShowRefusal(vl::limits::Refusal::LineTooLong, path, vl::limits::kLineChars);
        return 0;
    case vl::limits::Refusal::TooManyRecords:
        Clear();
        vl::limits::ShowRefusal(vl::limits::Refusal::TooManyRecords, path, vl::limits::kTemplatePoints);
        return 0;
    default: break;
    }
    if (GetPointCount() == 0) {
        Clear();
        CString text;
        text.Format(CString(CLoadStr(IDS_TEMPLATE_NO_POINTS)), path.GetString());
        vl::limits::ShowFileNotRead(text);
        return 0;
    }
    return 1;
}

// ---- Writing ---------------------------------------------------------------------------

int CTemplateFile::Write(const CString& path)
{
    std::string out;
    out.reserve(m_Entries.size() * 64 + 64);
    out += "Points_Start\n";
    for (const auto& e : m_Entries) {
        if (e->kind != 0)
            continue;
        const CgPoint* p = e->source;
        out += "  Point,";
        AppendField(out, p->getName());
        out += ',';
        AppendNumber(out, p->getNorthing());
        out += ',';
        AppendNumber(out, p->getEasting());
        out += ',';
        AppendNumber(out, p->getElevation());
        out += ',';
        AppendField(out, p->getDesc());
        out += '\n';
    }
    out += "Points_End\n\nFigures_Start\n";
    for (const auto& e : m_Entries) {
        if (e->kind != 1)
            continue;
        out += "  Figure_Start\n";
        for (const SegmentPnt* node = e->figure->First(); node; node = node->next) {
            out += "    Node,";
            AppendField(out, node->point.GetIdTxt());
            out += ',';
            const char* word = "Tangent";
            if (node->nodeKind == kSpline) {
                word = "Spline";
            } else if (node->nodeKind == kOnArc) {
                word = "Arc-Pnt";
            } else if ((node->nodeKind == kArcShort || node->nodeKind == kArcLong) && node->prev && node->next) {
                word = CFigures::IsArcCounterClockwise(node->prev->point, node->point, node->next->point,
                                                       node->nodeKind - 1)
                           ? "Arc-CCW"
                           : "Arc-CW";
            }
            out += word;
            out += '\n';
        }
        out += "  Figure_End\n";
    }
    out += "Figures_End\n\n";
    return vl::file::WriteFileAtomically(path, out) ? 1 : 0;
}

// ---- Map ---------------------------------------------------------------------------------

void CTemplateFile::Draw(long segment)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model || !segment)
        return;
    const int colour = m_OwnsObjects ? 3 : 1;
    // All markers in one sub-segment: a segment per marker made a large
    // template slow to draw.
    std::vector<const CgPoint*> points;
    std::vector<Entry*> pointEntries;
    points.reserve(m_Entries.size());
    pointEntries.reserve(m_Entries.size());
    for (auto& e : m_Entries)
        if (e->kind == 0) {
            points.push_back(e->placed);
            pointEntries.push_back(e);
        }
    std::vector<HC_KEY> keys;
    model->InsertSketchMarkersAtPoints(segment, points, colour, "(*)", 3, keys);
    for (std::size_t i = 0; i < pointEntries.size(); ++i)
        pointEntries[i]->markerKey = static_cast<long>(keys[i]);
    HC_KEY figures = HC_NO_KEY;
    for (auto& e : m_Entries) {
        if (e->kind != 1)
            continue;
        if (figures == HC_NO_KEY)
            figures = model->OpenStyledSubsegment(segment, colour, "----", 1.0);
        CFigures::DrawFigure(e->figure, figures, colour, "----", 1.0);
    }
}

void CTemplateFile::MakePlacedCopies()
{
    if (!m_OwnsObjects)
        return;
    for (auto& e : m_Entries)
        if (e->kind == 0 && e->placed == e->source)
            e->placed = new CgPoint(e->source->getName(), e->source->getEasting(), e->source->getNorthing(),
                                    e->source->getElevation(), e->source->getDesc());
}

void CTemplateFile::Place(const CgPoint& target, double rotation)
{
    const Entry* base = BaseEntry();
    if (!base)
        return;
    MakePlacedCopies();
    const double theta = rotation * kPi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double n0 = base->source->getNorthing(), e0 = base->source->getEasting();
    const double z0 = base->source->getElevation();
    const double nt = target.getNorthing(), et = target.getEasting(), zt = target.getElevation();
    const bool shiftZ = z0 != kUnset && zt != kUnset;
    for (auto& e : m_Entries) {
        if (e->kind != 0)
            continue;
        const double dn = e->source->getNorthing() - n0, de = e->source->getEasting() - e0;
        e->placed->setNorthing(nt + c * dn - s * de);
        e->placed->setEasting(et + s * dn + c * de);
        const double z = e->source->getElevation();
        // An unset height stays unset; heights move with the target's.
        e->placed->setElevation(z == kUnset ? kUnset : shiftZ ? z + (zt - z0) : z);
    }
    for (auto& e : m_Entries) {
        if (e->kind != 1)
            continue;
        for (SegmentPnt* node = e->figure->First(); node; node = node->next) {
            if (const CgPoint* p = FindPoint(node->point.GetIdTxt())) {
                node->point.SetCoords(p->getEasting(), p->getNorthing(), p->getElevation());
                node->point.m_pPoint = nullptr;
            }
        }
    }
}

CTemplateFile::InsertResult CTemplateFile::Insert(CgPoint* target)
{
    InsertResult result;
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    if (!store || !traverse || !target)
        return result;
    MakePlacedCopies();
    // Entries whose point could not be stored: their nodes are left out.
    std::vector<const Entry*> failed;
    for (auto& e : m_Entries) {
        if (e->kind != 0 || e->isBase)
            continue;
        // The controller moves the next id past ids already used, and the
        // point is stored without overwriting: a stored point that holds the
        // id is never replaced.
        traverse->SetPointId(traverse->GetPointId(), 0, 1);
        const CString id = traverse->GetPointId();
        Pnt value;
        e->placed->getPnt(value);
        value.m_pPoint = nullptr;
        value.SetIdTxt(id);
        value.SetDesc(e->source->getDesc());
        if (id.IsEmpty() ||
            store->StorePoint(value, 0, 1, crds_roleEntered(), crds_dtmNull(), 0, 0, 0, 0, 1, 0, L"") != 1) {
            failed.push_back(e);
            e->placed->setName(L"");
            ++result.failed;
            continue;
        }
        e->placed->setName(id);
        ++result.stored;
        traverse->SetPointId(id, 0, 1);
        if (traverse->GetPointId() == id)
            traverse->SetPointId(store->NextFreeName(id), 0, 0);
    }
    CFigures* figures = ProjectFigures();
    if (!figures)
        return result;
    FeatureControl* feature = app->GetTopoFeature();
    const Entry* base = BaseEntry();
    const CString baseId = base ? base->source->getName() : CString();
    for (auto& e : m_Entries) {
        if (e->kind != 1)
            continue;
        FigInfo* built = nullptr;
        for (const SegmentPnt* node = e->figure->First(); node; node = node->next) {
            const CString id = node->point.GetIdTxt();
            Pnt value;
            if (base && id == baseId) {
                target->getPnt(value);
            } else {
                value.SetIdTxt(id);
                if (!GetPointById(value) || value.GetIdTxt().IsEmpty())
                    continue;
                CgPoint* stored = store->LookupPoint(value.GetIdTxt());
                if (!stored)
                    continue;
                stored->getPnt(value);
            }
            int command = CFigures::CMD_STRAIGHT, large = 0;
            switch (node->nodeKind) {
            case kArcShort: command = CFigures::CMD_ARC_CENTRE; break;
            case kArcLong: command = CFigures::CMD_ARC_CENTRE; large = 1; break;
            case kOnArc: command = CFigures::CMD_ON_ARC; break;
            case kSpline: command = CFigures::CMD_SPLINE; break;
            default: break;
            }
            built = figures->AddPointToFigure(value, command, feature, built, large);
        }
        if (built)
            ++result.figures;
    }
    return result;
}
