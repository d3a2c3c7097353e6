#include "NDCDxf.h"

#include "DXFCollectionVL.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Object.h"
#include "PointLabels.h"
#include "ProgressWnd.h"
#include "ProjectFiles.h"
#include "RenderHull.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Items (geometry and segments) that block inserts may place in one read:
// nested blocks multiply, and a file of a few kilobytes could otherwise ask
// for more than memory holds. A placed item costs about 150 bytes, so this
// is some 75 MB, within what a handheld holds; a drawing that needs more is
// refused, naming the limit.
constexpr long long kInsertCopyBudget = 500'000;
// Levels of blocks inserted in blocks: deeper drawings are refused.
constexpr int kMaxBlockNesting = 16;
// Characters of one line: DXF values are at most a few thousand characters
// (a string value 2049, a binary chunk 254), so a longer line is refused
// rather than read into memory whole.
constexpr std::size_t kMaxLineBytes = 65536;
// Text handed to the scene: at most this many characters.
constexpr std::size_t kTextLimit = 255;

int g_insertCounter = 0;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalised(const Vec3& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{0, 0, 1};
}

// The object coordinate system of an extrusion direction (the DXF arbitrary
// axis algorithm).
struct Ocs {
    Vec3 ax{1, 0, 0}, ay{0, 1, 0}, n{0, 0, 1};
    bool identity = true;

    explicit Ocs(const Vec3& extrusion)
    {
        n = Normalised(extrusion);
        if (std::abs(n.x) < 1e-12 && std::abs(n.y) < 1e-12 && n.z > 0) {
            n = {0, 0, 1};
            return;
        }
        identity = false;
        constexpr double kLimit = 1.0 / 64.0;
        ax = Normalised(std::abs(n.x) < kLimit && std::abs(n.y) < kLimit ? Cross({0, 1, 0}, n) : Cross({0, 0, 1}, n));
        ay = Normalised(Cross(n, ax));
    }
    // Whether the entity's plane is level (extrusion 0,0,1 or 0,0,-1): its
    // arcs and circles are then circles in plan too.
    bool Level() const { return std::abs(n.x) < 1e-12 && std::abs(n.y) < 1e-12; }
    HPoint ToWorld(double x, double y, double z) const
    {
        if (identity)
            return HPoint{x, y, z};
        return HPoint{x * ax.x + y * ay.x + z * n.x, x * ax.y + y * ay.y + z * n.y, x * ax.z + y * ay.z + z * n.z};
    }
};

bool NearDefaultExtrusion(const Vec3& e)
{
    return std::abs(e.x) <= 1e-6 && std::abs(e.y) <= 1e-6 && std::abs(e.z - 1.0) <= 1e-6;
}

// A scale, a rotation about Z and a move, applied in that order.
struct Placement {
    double sx = 1, sy = 1, sz = 1, cosR = 1, sinR = 0;
    HPoint move;
    HPoint Apply(const HPoint& p) const
    {
        const double x = p.x * sx, y = p.y * sy;
        return HPoint{x * cosR - y * sinR + move.x, x * sinR + y * cosR + move.y, p.z * sz + move.z};
    }
};

enum class Copy { Done, TooMany, TooDeep };

// Copies the geometry and sub-segments of a block into the open segment,
// placed. Each item and segment takes one from the budget; the copy stops
// when the budget is spent, or when the sub-segments (one level for each
// block inserted in a block) nest deeper than kMaxBlockNesting.
Copy CopyPlaced(const HSegment* from, const Placement& place, long long& budget, int depth = 0)
{
    for (const HGeometry& g : from->Geometry()) {
        if (--budget < 0)
            return Copy::TooMany;
        std::vector<double> xyz;
        xyz.reserve(g.points.size() * 3);
        for (const HPoint& p : g.points) {
            const HPoint q = place.Apply(p);
            xyz.insert(xyz.end(), {q.x, q.y, q.z});
        }
        switch (g.kind) {
        case HGeometry::Kind::Polyline:
        case HGeometry::Kind::Line:
            InsertPolylineKeepingDoubles(".", static_cast<int>(g.points.size()), xyz.data());
            break;
        case HGeometry::Kind::Marker:
            if (!g.points.empty())
                InsertMarkerKeepingDoubles(".", xyz[0], xyz[1], xyz[2]);
            break;
        case HGeometry::Kind::Arc:
            if (g.points.size() == 3)
                InsertArcKeepingDoubles(".", &xyz[0], &xyz[3], &xyz[6]);
            break;
        default: {
            HGeometry copy(g);
            for (std::size_t i = 0; i < copy.points.size(); ++i)
                copy.points[i] = HPoint{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
            rh::OpenedSegment()->InsertItem(std::move(copy));
            break;
        }
        }
    }
    for (const auto& child : from->Children()) {
        if (depth >= kMaxBlockNesting)
            return Copy::TooDeep;
        if (--budget < 0)
            return Copy::TooMany;
        rh::OpenNewSegment();
        rh::OpenedSegment()->Attributes() = child->Attributes();
        const Copy result = CopyPlaced(child.get(), place, budget, depth + 1);
        rh::CloseSegment();
        if (result != Copy::Done)
            return result;
    }
    return Copy::Done;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The leading integer of a text (0 when there is none), clamped to 32 bits.
int LeadingInt(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), 1LL << 31);
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// A real number as "%lf" reads it; false when there is none (or it is not
// finite).
bool ParseReal(std::string_view s, double& out)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data() + i || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

std::wstring Decode(std::string_view bytes)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::wstring(bytes.begin(), bytes.end());
    return vl::enc::IsValidUtf8(bytes) ? vl::enc::FromUtf8(bytes) : vl::enc::FromCp1252(bytes);
}

// "*" and "?" of a block name as the block library keeps them.
CString BlockSegmentName(const CString& name)
{
    CString out = name;
    out.Replace(L"*", L"_star_");
    out.Replace(L"?", L"_what_");
    return out;
}

// Text control codes: the kind that comes first in the text has every
// occurrence replaced; the other kinds stay as written.
CString ReplaceControlCodes(CString text)
{
    static const struct {
        const wchar_t* code;
        const wchar_t* by;
    } kCodes[] = {{L"%%d", L"\u00b0"}, {L"%%D", L"\u00b0"}, {L"%%c", L"\u00d8"}, {L"%%C", L"\u00d8"},
                  {L"%%p", L"\u00b1"}, {L"%%P", L"\u00b1"}, {L"%%o", L""},       {L"%%O", L""},
                  {L"%%u", L""},       {L"%%U", L""}};
    int first = -1;
    int at = -1;
    for (int i = 0; i < static_cast<int>(std::size(kCodes)); ++i) {
        const int found = text.Find(kCodes[i].code);
        if (found >= 0 && (at < 0 || found < at)) {
            at = found;
            first = i;
        }
    }
    if (first >= 0)
        text.Replace(kCodes[first].code, kCodes[first].by);
    return text;
}

// The block of that name in the library (a name is one segment name, even
// with a slash in it), or null.
HSegment* FindBlock(const HSegment* library, const CString& name)
{
    if (!library)
        return nullptr;
    const std::string wanted = vl::enc::ToUtf8(name.GetString());
    for (const auto& child : library->Children())
        if (child->Name() == wanted)
            return child.get();
    return nullptr;
}

} // namespace

// ---- Block insert records ------------------------------------------------------------------

CDxfInsert::CDxfInsert() = default;
CDxfInsert::~CDxfInsert() = default;

void CDxfInsert::Set(LPCTSTR segmentName, HC_KEY key, double x, double y, double z)
{
    m_SegmentName = segmentName ? segmentName : L"";
    m_SegmentKey = key;
    m_X = x;
    m_Y = y;
    m_Z = z;
}

void CDxfInsert::AddPickedPoint(Object* object)
{
    if (object)
        m_PickedPoints.emplace_back(object);
}

void ShowBlockInsertHighlight(CDxfInsert* insert, int show)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCView* view = app ? app->GetNDCView() : nullptr;
    if (!view || !view->GetSceneSegment() || !rh::OpenSegmentByKey(view->GetSceneSegment()->Key()))
        return;
    rh::OpenSegment("workarea");
    rh::OpenSegment("blockInsert");
    FlushSegment(".", "everything");
    const HSegment* source = insert ? HFindSegmentByKey(insert->GetSegmentKey()) : nullptr;
    if (show == 1 && source) {
        // A copy of the insert's segment as it stands (already placed).
        long long budget = kInsertCopyBudget;
        rh::OpenNewSegment();
        rh::OpenedSegment()->Attributes() = source->Attributes();
        CopyPlaced(source, Placement{}, budget);
        rh::CloseSegment();
        rh::SetColorByIndex("geometry", 5);
        rh::SetLineWeight(2);
        rh::SetVisibility("faces=off");
    }
    rh::CloseSegment();   // blockInsert
    rh::CloseSegment();   // workarea
    rh::CloseSegment();   // the view's scene segment
    view->Update(0);
}

// ---- The reader -----------------------------------------------------------------------------

// The state of one read: the line source, the current pair, the entity being
// read and what this read made (for undoing a failed read).
struct NDCDxf::Reader {
    NDCDxf& dxf;
    NDCModel* model = nullptr;
    std::string_view memory;
    std::size_t memoryAt = 0;
    FILE* file = nullptr;
    std::vector<char> buffer;
    std::size_t bufAt = 0, bufEnd = 0;
    bool eof = false;
    bool cancelled = false;
    // The read is refused (the text that says why): a line too long, or
    // block inserts beyond the limits.
    UINT refusal = 0;
    long long lineNumber = 0;
    std::string line;
    long long charsRead = 0;
    long long nextMark = 0;
    long long step = 0;
    CProgressWnd* progress = nullptr;

    int code = 0;
    std::string_view value;   // trimmed value text (points into valueLine)
    std::string valueLine;
    int intValue = 0;
    double realValue = 0;

    // What this read made.
    std::vector<std::pair<CString, DXFObjectVL*>> madeLayers;
    std::vector<HC_KEY> madeBlocks;
    std::vector<HC_KEY> addedItems;   // items and sub-segments put into segments made before
    long long budget = kInsertCopyBudget;

    // Layer of the entities (entity mode).
    CString layerName;
    HC_KEY layerKey = 0;
    bool layerMadeHere = false;
    // Block being defined (block mode).
    CString blockName;
    HC_KEY blockKey = 0;
    bool blockMadeHere = false;

    explicit Reader(NDCDxf& owner) : dxf(owner) {}

    bool ReadLine()
    {
        line.clear();
        if (file) {
            for (;;) {
                if (bufAt == bufEnd) {
                    if (buffer.empty())
                        buffer.resize(1 << 16);
                    bufEnd = std::fread(buffer.data(), 1, buffer.size(), file);
                    bufAt = 0;
                    if (bufEnd == 0) {
                        eof = true;
                        if (line.empty())
                            return false;
                        break;
                    }
                }
                const char* start = buffer.data() + bufAt;
                const void* nl = std::memchr(start, '\n', bufEnd - bufAt);
                if (nl) {
                    const std::size_t n = static_cast<const char*>(nl) - start;
                    line.append(start, n);
                    bufAt += n + 1;
                    break;
                }
                line.append(start, bufEnd - bufAt);
                bufAt = bufEnd;
                if (line.size() > kMaxLineBytes + 1)
                    break;   // refused below, without reading the rest
            }
        } else {
            if (memoryAt >= memory.size()) {
                eof = true;
                return false;
            }
            const std::size_t nl = memory.find('\n', memoryAt);
            const std::size_t end = nl == std::string_view::npos ? memory.size() : nl;
            line.assign(memory.substr(memoryAt, std::min(end - memoryAt, kMaxLineBytes + 2)));
            memoryAt = nl == std::string_view::npos ? memory.size() : nl + 1;
        }
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLineBytes) {
            Refuse(IDS_LINE_TOO_LONG);
            return false;
        }
        charsRead += static_cast<long long>(line.size()) + 1;
        if (progress && step > 0 && charsRead >= nextMark) {
            while (nextMark <= charsRead)
                nextMark += step;
            progress->StepIt();
            if (progress->PeekAndPump() || progress->Cancelled()) {
                cancelled = true;
                return false;
            }
        }
        return true;
    }

    void Refuse(UINT why)
    {
        if (!refusal)
            refusal = why;
    }
    // The message of a refused read.
    CString RefusalText() const
    {
        CString text;
        switch (refusal) {
        case IDS_LINE_TOO_LONG:
            text.Format(CLoadStr(refusal), lineNumber, static_cast<int>(kMaxLineBytes));
            break;
        case IDS_TOO_MANY_PLACED:
            text.Format(CLoadStr(refusal), kInsertCopyBudget);
            break;
        case IDS_BLOCKS_TOO_DEEP:
            text.Format(CLoadStr(refusal), kMaxBlockNesting);
            break;
        default:
            break;
        }
        return text;
    }
    // A block copy that went beyond a limit refuses the read.
    bool Placed(Copy result)
    {
        if (result == Copy::TooMany)
            Refuse(IDS_TOO_MANY_PLACED);
        else if (result == Copy::TooDeep)
            Refuse(IDS_BLOCKS_TOO_DEEP);
        return result == Copy::Done;
    }

    // Reads one pair, passing over pairs of codes that are not used.
    bool ReadPair()
    {
        for (;;) {
            if (cancelled || refusal || !ReadLine())
                return false;
            const int c = LeadingInt(line);
            if (!ReadLine())
                return false;
            valueLine.swap(line);
            const bool text = (c >= 0 && c <= 9) || (c >= 1000 && c <= 1009);
            const bool integer = (c >= 60 && c <= 79) || c == 90 || (c >= 170 && c <= 175) || (c >= 1060 && c <= 1079);
            const bool real = (c >= 10 && c <= 59) || (c >= 140 && c <= 147) || (c >= 210 && c <= 239) ||
                              (c >= 1010 && c <= 1059);
            if (!text && !integer && !real)
                continue;
            code = c;
            value = TrimRight(valueLine);
            if (integer)
                intValue = LeadingInt(value);
            else if (real)
                ParseReal(value, realValue);
            return true;
        }
    }

    bool Is(const char* keyword) const { return value == keyword; }
    // A name or keyword: "NO_NAME" for an empty value.
    CString Name() const { return value.empty() ? CString(L"NO_NAME") : CString(Decode(value).c_str()); }

    // ---- Sections

    int ReadSection()
    {
        if (!ReadPair() || code != 2)
            return 0;
        if (Is("TABLES"))
            return ReadTables();
        if (Is("BLOCKS"))
            return ReadBlocks();
        if (Is("ENTITIES")) {
            if (!ReadPair())
                return 0;
            return ReadEntities(false);
        }
        // Skipped: lines two by two up to 0 "ENDSEC".
        for (;;) {
            if (!ReadLine())
                return 0;
            const int c = LeadingInt(line);
            if (!ReadLine())
                return 0;
            if (c == 0 && TrimRight(line) == "ENDSEC")
                return 1;
        }
    }

    int ReadTables()
    {
        dxf.m_SectionState = 1;
        bool tableRead = false;
        for (;;) {
            if (!ReadPair() || code != 0)
                return 0;
            if (Is("ENDSEC"))
                break;
            if (Is("TABLE")) {
                if (!ReadTable())
                    return 0;
                tableRead = true;
            } else if (!tableRead) {
                return 0;
            }
        }
        MakeTableLayers();
        return 1;
    }

    bool ReadTable()
    {
        if (!ReadPair() || code != 2)
            return false;
        if (Is("LTYPE")) {
            if (!ReadPair())
                return false;
            for (;;) {
                if (code == 0 && Is("ENDTAB"))
                    return true;
                if (code == 0 && Is("LTYPE")) {
                    LineTypeRecord record;
                    for (;;) {
                        if (!ReadPair())
                            return false;
                        if (code == 0)
                            break;
                        if (code == 2)
                            record.name = Name();
                        else if (code == 3)
                            record.description = Decode(value).c_str();
                        else if (code == 70)
                            record.flags = intValue;
                    }
                    dxf.m_LineTypes.push_back(record);
                    continue;
                }
                if (!ReadPair())
                    return false;
            }
        }
        if (Is("LAYER")) {
            LayerRecord working;
            working.colour = MapForegroundColourIndex();
            bool started = false;
            for (;;) {
                if (!ReadPair())
                    return false;
                if (code == 0) {
                    if (started) {
                        LayerRecord record = working;
                        record.name = DecodeUnicodeEscapes(record.name);
                        dxf.m_Layers.push_back(record);
                    }
                    if (Is("ENDTAB"))
                        return true;
                    if (Is("LAYER"))
                        started = true;
                    continue;
                }
                if (!started)
                    continue;
                if (code == 2)
                    working.name = Name();
                else if (code == 6)
                    working.lineType = Name();
                else if (code == 62)
                    working.colour = intValue;
                else if (code == 70)
                    working.flags = intValue;
            }
        }
        for (;;) {
            if (!ReadPair())
                return false;
            if (code == 0 && Is("ENDTAB"))
                return true;
        }
    }

    DXFObjectVL* MakeLayer(const CString& name)
    {
        DXFObjectVL* layer = dxf.m_pOwner ? dxf.m_pOwner->AddLayer(name, dxf.m_FileName) : nullptr;
        if (layer)
            madeLayers.emplace_back(name, layer);
        return layer;
    }

    void MakeTableLayers()
    {
        auto style = [](DXFObjectVL* layer, int colour, int flags) {
            if (!rh::OpenSegmentByKey(layer->GetSegmentKey()))
                return;
            const bool frozen = (flags & 1) != 0;
            if (frozen || colour < 0) {
                rh::SetVisibility("everything=off");
                layer->setLayerVisible(0);
            }
            rh::SetColorByIndex("markers,text,edges,lines,faces,polylines", MapColour(std::abs(colour)));
            rh::CloseSegment();
            // A layer that is off stays marked as shown (its segment is off).
            if (colour < 0 && !frozen)
                layer->OrState(Object::STATE_SHOWN);
            else
                layer->setVisible(!frozen);
        };
        if (dxf.m_Layers.empty()) {
            if (DXFObjectVL* layer = MakeLayer(kDefaultLayer))
                style(layer, 7, 0);
            return;
        }
        for (LayerRecord& record : dxf.m_Layers) {
            for (std::size_t i = 0; i < dxf.m_LineTypes.size(); ++i)
                if (dxf.m_LineTypes[i].name == record.lineType) {
                    record.lineTypeIndex = static_cast<int>(i);
                    break;
                }
            if (DXFObjectVL* layer = MakeLayer(record.name))
                style(layer, record.colour, record.flags);
        }
    }

    int ReadBlocks()
    {
        if (!ReadPair())
            return 0;
        for (;;) {
            if (code != 0)
                return 0;
            if (Is("ENDSEC"))
                return 1;
            if (Is("BLOCK")) {
                if (!ReadBlock())
                    return 0;
                continue;
            }
            if (!ReadPair())
                return 0;
        }
    }

    // One block definition from its 0 "BLOCK"; the current pair afterwards
    // is the one at which it ended.
    bool ReadBlock()
    {
        CString name;
        for (;;) {
            if (!ReadPair())
                return false;
            if (code == 0)
                break;
            if (code == 2)
                name = BlockSegmentName(Name());
        }
        if (Is("ENDSEC"))
            return true;
        if (name.IsEmpty())
            name = L"NO_NAME";
        const HC_KEY libraryKey = rh::CreateSegment(kBlockLibrary);
        HSegment* library = HFindSegmentByKey(libraryKey);
        if (!library)
            return false;
        HSegment* block = FindBlock(library, name);
        blockMadeHere = !block;
        if (!block) {
            block = library->AddChild(vl::enc::ToUtf8(name.GetString()));
            madeBlocks.push_back(block->Key());
        }
        blockName = name;
        blockKey = block->Key();
        rh::OpenSegmentByKey(blockKey);
        const int result = ReadEntities(true);
        rh::CloseSegment();
        blockName.Empty();
        blockKey = 0;
        dxf.m_SectionState = result;
        if (result == 0)
            return false;
        if (result == 2)
            for (;;) {
                if (!ReadPair())
                    return false;
                if (code == 0)
                    break;
            }
        return true;
    }

    // ---- Entities

    enum class Kind { None, Line, Point, Circle, Arc, Trace, Text, Shape, Insert, Polyline, Vertex, SeqEnd, Face, LwPolyline };

    struct Vertex {
        double x = 0, y = 0, z = 0, bulge = 0;
        int flags = 0;
    };

    struct Entity {
        Kind kind = Kind::None;
        int colour = 256;
        bool paper = false;
        Vec3 p1, p2;
        double radius = 0;
        double sx = 1, sy = 1, sz = 1;
        double angle1 = 0, angle2 = 0;
        Vec3 extrusion{0, 0, 1};
        CString block;
        CString blockName;   // as the file names it
        int attributes = 0;
        int flags = 0;
        double bulge = 0;
        double elevation = 0;
        bool elevationSet = false;
        // The first point's Z and the elevation as the file gives them.
        double givenZ = 0, givenElevation = 0;
        std::vector<Vertex> vertices;
    } e;
    CString text;   // carries over from entity to entity
    // The POLYLINE whose vertices are being collected.
    bool inPolyline = false;
    Entity polyline;
    HC_KEY polylineLayer = 0;
    bool polylineLayerMade = false;

    static double Height(double z) { return z <= -999999.0 ? 0.0 : z; }

    Kind KindOf()
    {
        static const struct {
            const char* name;
            Kind kind;
        } kNames[] = {{"LINE", Kind::Line},     {"POINT", Kind::Point},       {"CIRCLE", Kind::Circle},
                      {"ARC", Kind::Arc},       {"TRACE", Kind::Trace},       {"xxxSOLID", Kind::Trace},
                      {"TEXT", Kind::Text},     {"SHAPE", Kind::Shape},       {"INSERT", Kind::Insert},
                      {"POLYLINE", Kind::Polyline}, {"VERTEX", Kind::Vertex}, {"SEQEND", Kind::SeqEnd},
                      {"3DFACE", Kind::Face},   {"LWPOLYLINE", Kind::LwPolyline}};
        for (const auto& n : kNames)
            if (value == n.name)
                return n.kind;
        return Kind::None;
    }

    int ReadEntities(bool blockMode)
    {
        e = Entity{};
        inPolyline = false;
        if (!blockMode) {
            layerKey = 0;
            layerName.Empty();
        }
        for (;;) {
            if (code == 0) {
                Finish(blockMode);
                e = Entity{};
                if (Is("ENDSEC"))
                    return 1;
                if (Is("ENDBLK"))
                    return 2;
                e.kind = KindOf();
                if (e.kind == Kind::None && !Is("VIEWPORT"))
                    dxf.Tally(Name());
            } else {
                Group(blockMode);
            }
            if (!ReadPair())
                return 0;
        }
    }

    void Group(bool blockMode)
    {
        switch (code) {
        case 8:
            if (!blockMode)
                SetLayer(Name());
            return;
        case 62:
            e.colour = intValue;
            return;
        case 67:
            if (!value.empty())
                e.paper = intValue == 1;
            return;
        case 1:
            text = value.empty() ? CString(L"?") : CString(Decode(value).c_str());
            return;
        case 38:
            e.elevation = realValue == -999999.0 ? 0.0 : realValue;
            e.elevationSet = true;
            e.p1.z = e.elevation;
            e.givenElevation = e.givenZ = realValue;
            return;
        case 210: e.extrusion.x = realValue; return;
        case 220: e.extrusion.y = realValue; return;
        case 230: e.extrusion.z = realValue; return;
        case 40: e.radius = realValue; return;
        default: break;
        }
        if (e.kind == Kind::LwPolyline) {
            switch (code) {
            case 70: e.flags = intValue; return;
            case 10: e.vertices.push_back(Vertex{realValue, 0, e.elevation, 0, 0}); return;
            // A 20 or 42 before the first 10 has no vertex: passed over.
            case 20: if (!e.vertices.empty()) e.vertices.back().y = realValue; return;
            case 42: if (!e.vertices.empty()) e.vertices.back().bulge = realValue; return;
            default: return;
            }
        }
        switch (code) {
        case 10: e.p1.x = realValue; return;
        case 20: e.p1.y = realValue; return;
        case 30:
            e.p1.z = Height(realValue);
            e.givenZ = realValue;
            return;
        default: break;
        }
        switch (e.kind) {
        case Kind::Line:
            if (code == 11) e.p2.x = realValue;
            else if (code == 21) e.p2.y = realValue;
            else if (code == 31) e.p2.z = Height(realValue);
            return;
        case Kind::Arc:
            if (code == 50) e.angle1 = realValue;
            else if (code == 51) e.angle2 = realValue;
            return;
        case Kind::Insert:
            if (code == 2) {
                e.blockName = Name();
                e.block = BlockSegmentName(e.blockName);
            } else if (code == 41) e.sx = realValue;
            else if (code == 42) e.sy = realValue;
            else if (code == 43) e.sz = realValue;
            else if (code == 50) e.angle1 = realValue;
            else if (code == 66) e.attributes = intValue;
            return;
        case Kind::Polyline:
            if (code == 70) e.flags = intValue;
            return;
        case Kind::Vertex:
            if (code == 42) e.bulge = realValue;
            else if (code == 70) e.flags = intValue;
            return;
        default:
            return;
        }
    }

    void SetLayer(const CString& name)
    {
        if (layerKey != 0 && name == layerName)
            return;
        layerName = name;
        DXFObjectVL* layer = dxf.m_pOwner ? dxf.m_pOwner->FindLayer(name, dxf.m_FileName) : nullptr;
        layerMadeHere = false;
        for (const auto& made : madeLayers)
            if (made.second == layer)
                layerMadeHere = true;
        // A layer of an earlier read of the same drawing is replaced, so
        // that reading a drawing again does not draw its entities twice.
        if (!layer || layer->GetSegmentKey() == 0 || !layerMadeHere) {
            layer = MakeLayer(name);
            layerMadeHere = true;
            if (layer && rh::OpenSegmentByKey(layer->GetSegmentKey())) {
                rh::SetColorByIndex("markers,text,edges,lines,faces,polylines", MapForegroundColourIndex());
                rh::CloseSegment();
            }
        }
        layerKey = layer ? layer->GetSegmentKey() : 0;
    }

    // ---- Drawing

    // Opens where the entity goes: the layer (or the open block) segment and,
    // for an own colour, a new sub-segment of it. The number of segments
    // opened (0: nowhere to draw).
    int OpenTarget(bool blockMode, bool ownColour, HC_KEY layer, bool layerMade)
    {
        int opened = 0;
        bool fresh = blockMode ? blockMadeHere : layerMade;
        if (!blockMode) {
            if (layer == 0) {
                SetLayer(kDefaultLayer);
                layer = layerKey;
                fresh = layerMadeHere;
            }
            if (layer == 0 || !rh::OpenSegmentByKey(layer))
                return 0;
            opened = 1;
        }
        if (ownColour && e.colour != 256) {
            const HC_KEY sub = rh::OpenNewSegment();
            if (!fresh)
                addedItems.push_back(sub);
            rh::SetColorByIndex("geometry", MapColour(std::abs(e.colour)));
            ++opened;
            fresh = true;
        }
        targetFresh = fresh;
        return opened;
    }
    bool targetFresh = true;

    void Keep(HC_KEY key)
    {
        if (key != HC_NO_KEY && !targetFresh)
            addedItems.push_back(key);
    }

    void Finish(bool blockMode)
    {
        // -999999 stands for "no height" in world coordinates only: in an
        // object coordinate system a Z is a distance along the extrusion,
        // which lies that far from the origin for a drawing in map
        // coordinates on a tilted plane.
        // (Lines and points are in world coordinates; a vertex takes its
        // polyline's elevation.)
        const bool worldHeights = e.kind == Kind::Vertex || e.kind == Kind::Line || e.kind == Kind::Point;
        if (!worldHeights && !NearDefaultExtrusion(e.extrusion)) {
            e.p1.z = e.givenZ;
            if (e.elevationSet)
                e.elevation = e.givenElevation;
        }
        if (e.kind == Kind::Vertex) {
            if (inPolyline && !((polyline.flags & 1) == 0 && (e.flags & 16) != 0))
                polyline.vertices.push_back(Vertex{e.p1.x, e.p1.y, e.p1.z, e.bulge, e.flags});
            return;
        }
        if (e.kind == Kind::Polyline) {
            polyline = e;
            polyline.vertices.clear();
            polylineLayer = layerKey;
            polylineLayerMade = layerMadeHere;
            inPolyline = !e.paper;
            return;
        }
        if (e.kind == Kind::SeqEnd) {
            if (inPolyline)
                DrawPolyline(blockMode);
            inPolyline = false;
            return;
        }
        if (e.paper || e.kind == Kind::None || e.kind == Kind::Trace || e.kind == Kind::Shape || e.kind == Kind::Face)
            return;
        const bool ownColour = e.kind != Kind::Text && e.kind != Kind::Insert;
        const int opened = OpenTarget(blockMode, ownColour, layerKey, layerMadeHere);
        if (!blockMode && opened == 0)
            return;
        const int convert = blockMode ? 0 : 1;
        switch (e.kind) {
        case Kind::Line: {
            const double dx = e.p2.x - e.p1.x, dy = e.p2.y - e.p1.y, dz = e.p2.z - e.p1.z;
            // LINE points are world coordinates; the extrusion only gives a
            // thickness direction.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) >= 0.01) {
                const HPoint pts[2] = {{e.p1.x, e.p1.y, e.p1.z}, {e.p2.x, e.p2.y, e.p2.z}};
                Keep(model->InsertPolyline(2, pts, convert));
            }
            break;
        }
        case Kind::Point:
            Keep(model->InsertMarkerXYZ(e.p1.x, e.p1.y, e.p1.z, convert));
            break;
        case Kind::Circle: {
            const double r = e.radius, cx = e.p1.x, cy = e.p1.y, cz = e.p1.z;
            if (NearDefaultExtrusion(e.extrusion)) {
                Keep(model->InsertCircleThroughPoints({cx - r, cy, cz}, {cx, cy + r, cz}, {cx + r, cy, cz}, convert));
            } else if (const Ocs ocs(e.extrusion); ocs.Level()) {
                Keep(model->InsertCircleThroughPoints(ocs.ToWorld(cx + r, cy, cz), ocs.ToWorld(cx, cy + r, cz),
                                                      ocs.ToWorld(cx - r, cy, cz), convert));
            } else if (r > 0) {
                // On a tilted plane a circle is an ellipse in plan: drawn
                // as points along it.
                DrawCurve(ocs, 2 * std::numbers::pi, convert, [&](double t) {
                    const double a = 2 * std::numbers::pi * t;
                    return Vec3{cx + r * std::cos(a), cy + r * std::sin(a), cz};
                });
            }
            break;
        }
        case Kind::Arc:
            DrawArc(convert);
            break;
        case Kind::Text: {
            CString shown = ReplaceControlCodes(text);
            if (static_cast<std::size_t>(shown.GetLength()) > kTextLimit)
                shown = shown.Left(static_cast<int>(kTextLimit));
            // The insertion point is in the object coordinate system.
            const HPoint at = Ocs(e.extrusion).ToWorld(e.p1.x, e.p1.y, e.p1.z);
            Keep(model->InsertText(at.x, at.y, at.z, shown, convert));
            break;
        }
        case Kind::Insert:
            DrawInsert(blockMode);
            break;
        case Kind::LwPolyline:
            // Two vertices close with a second segment only when it is an
            // arc (a ring).
            if ((e.flags & 1) && (e.vertices.size() >= 3 || (e.vertices.size() == 2 && e.vertices.back().bulge != 0))) {
                Vertex first = e.vertices.front();
                first.bulge = 0;
                e.vertices.push_back(first);
            }
            if (e.elevationSet)
                for (Vertex& v : e.vertices)
                    v.z = e.elevation;
            DrawVertices(e.vertices, Ocs(e.extrusion), convert);
            break;
        default:
            break;
        }
        for (int i = 0; i < opened; ++i)
            rh::CloseSegment();
    }

    void DrawPolyline(bool blockMode)
    {
        std::vector<Vertex>& v = polyline.vertices;
        const int flags = polyline.flags;
        const bool closed = (flags & 1) != 0;
        const bool mesh = !closed && (flags & 8) == 0 && (flags & (16 | 64)) != 0;
        if (mesh || v.size() < 2)
            return;
        // Two vertices close with a second segment only when it is an arc
        // (a ring); a straight one would repeat the first.
        if (closed && (v.size() != 2 || v.back().bulge != 0))
            v.push_back(v.front());
        e = polyline;
        const int opened = OpenTarget(blockMode, true, polylineLayer, polylineLayerMade);
        if (!blockMode && opened == 0)
            return;
        // A 3D polyline's vertices are world points. A 2D polyline's are in
        // the object coordinate system of its extrusion, at its elevation
        // (the POLYLINE's own Z) where a vertex gives none.
        const bool plane = (flags & (8 | 16 | 64)) == 0;
        if (plane && polyline.p1.z != 0)
            for (Vertex& vertex : v)
                if (vertex.z == 0)
                    vertex.z = polyline.p1.z;
        DrawVertices(v, Ocs(plane ? polyline.extrusion : Vec3{0, 0, 1}), blockMode ? 0 : 1);
        for (int i = 0; i < opened; ++i)
            rh::CloseSegment();
    }

    // Straight runs and bulge arcs of a vertex list.
    void DrawVertices(const std::vector<Vertex>& v, const Ocs& ocs, int convert)
    {
        std::vector<HPoint> run;
        auto flush = [&] {
            if (run.size() >= 2)
                Keep(model->InsertPolyline(static_cast<int>(run.size()), run.data(), convert));
            run.clear();
        };
        for (std::size_t i = 0; i < v.size(); ++i) {
            run.push_back(ocs.ToWorld(v[i].x, v[i].y, v[i].z));
            if (v[i].bulge == 0 || i + 1 >= v.size())
                continue;
            flush();
            const Vertex& a = v[i];
            const Vertex& b = v[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double d = std::hypot(dx, dy);
            if (d > 0)
                DrawBulge(a, b, d, ocs, convert);
        }
        flush();
    }

    // The arc of a bulge from vertex a to vertex b (d apart), in the object
    // coordinate system at a's elevation. The bulge is the tangent of a
    // quarter of the arc's angle, counter-clockwise about the extrusion
    // when positive.
    void DrawBulge(const Vertex& a, const Vertex& b, double d, const Ocs& ocs, int convert)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        // The arc's middle lies at the sagitta from the chord's middle, on
        // the right of the chord for a counter-clockwise arc.
        const double s = a.bulge * d / 2.0;
        const Vec3 mid{(a.x + b.x) / 2 + s * dy / d, (a.y + b.y) / 2 - s * dx / d, a.z};
        if (ocs.Level()) {
            const HPoint pm = ocs.ToWorld(mid.x, mid.y, mid.z);
            const HPoint pa = ocs.ToWorld(a.x, a.y, a.z), pb = ocs.ToWorld(b.x, b.y, a.z);
            Keep(a.bulge > 0 ? model->InsertArcThroughPoints(pa, pm, pb, convert)
                             : model->InsertArcThroughPoints(pb, pm, pa, convert));
            return;
        }
        // The centre lies on the chord's perpendicular, to the left of it
        // for a counter-clockwise arc of less than half a turn.
        const double sweep = 4.0 * std::atan(a.bulge);
        const double h = d / 2.0 / std::tan(sweep / 2.0);
        const double cx = (a.x + b.x) / 2 - h * dy / d, cy = (a.y + b.y) / 2 + h * dx / d;
        const double r = std::hypot(a.x - cx, a.y - cy), start = std::atan2(a.y - cy, a.x - cx);
        DrawCurve(ocs, sweep, convert, [&](double t) {
            if (t == 0.0)
                return Vec3{a.x, a.y, a.z};
            if (t == 0.5)
                return mid;
            if (t == 1.0)
                return Vec3{b.x, b.y, a.z};
            return Vec3{cx + r * std::cos(start + sweep * t), cy + r * std::sin(start + sweep * t), a.z};
        });
    }

    // A curve of the object coordinate system on a tilted plane, where a
    // circle is an ellipse in plan and the scene's arcs (circles in plan)
    // cannot draw it: a polyline of points along it, at most 5 degrees
    // apart, in a number of steps divisible by four so that its middle and
    // its quarters are among them. at(t) gives the point at the fraction t
    // (0 to 1) of the way.
    template <class At>
    void DrawCurve(const Ocs& ocs, double sweep, int convert, At at)
    {
        constexpr double kStep = std::numbers::pi / 36.0;
        const int steps = std::max(4, (static_cast<int>(std::ceil(std::abs(sweep) / kStep - 1e-9)) + 3) / 4 * 4);
        std::vector<HPoint> points;
        points.reserve(static_cast<std::size_t>(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const double t = i == steps ? 1.0 : i * 2 == steps ? 0.5 : static_cast<double>(i) / steps;
            const Vec3 p = at(t);
            points.push_back(ocs.ToWorld(p.x, p.y, p.z));
        }
        Keep(model->InsertPolyline(static_cast<int>(points.size()), points.data(), convert));
    }

    void DrawArc(int convert)
    {
        const double r = e.radius;
        double s = e.angle1, end = e.angle2;
        if (s == end || std::abs(s - end) < 0.1 || r < 1e-4)
            return;
        if (s > end)
            end += 360.0;
        const Ocs ocs(e.extrusion);
        auto at = [&](double deg) {
            const double a = deg * std::numbers::pi / 180.0;
            return ocs.ToWorld(e.p1.x + r * std::cos(a), e.p1.y + r * std::sin(a), e.p1.z);
        };
        if (ocs.Level()) {
            Keep(model->InsertArcThroughPoints(at(s), at((s + end) / 2.0), at(end), convert));
            return;
        }
        DrawCurve(ocs, (end - s) * std::numbers::pi / 180.0, convert, [&](double t) {
            const double a = (s + (end - s) * t) * std::numbers::pi / 180.0;
            return Vec3{e.p1.x + r * std::cos(a), e.p1.y + r * std::sin(a), e.p1.z};
        });
    }

    void DrawInsert(bool blockMode)
    {
        HSegment* block = FindBlock(rh::FindSegment(kBlockLibrary), e.block);
        const Ocs ocs(e.extrusion);
        const HPoint world = ocs.ToWorld(e.p1.x, e.p1.y, e.p1.z);
        Placement place;
        place.sx = e.sx;
        place.sy = e.sy;
        place.sz = e.sz;
        const double rotation = e.angle1 * std::numbers::pi / 180.0;
        place.cosR = std::cos(rotation);
        place.sinR = std::sin(rotation);
        if (blockMode) {
            // A block that inserts itself would never end: refused.
            if (!block || block->Key() == blockKey) {
                if (block)
                    dxf.Tally(L"INSERT");
                return;
            }
            place.move = world;
            rh::OpenNewSegment();
            Placed(CopyPlaced(block, place, budget));
            rh::CloseSegment();
            return;
        }
        CString name;
        name.Format(L"Ins%d", g_insertCounter++);
        const HC_KEY key = rh::OpenSegment(vl::enc::ToUtf8(name.GetString()).c_str());
        Keep(key);
        place.move = model->ToLocalFixing(world.x, world.y, world.z);
        if (block)
            Placed(CopyPlaced(block, place, budget));
        rh::CloseSegment();
        auto insert = std::make_unique<CDxfInsert>();
        insert->Set(name, key, world.x, world.y, world.z);
        insert->SetBlockName(e.blockName);
        dxf.m_Inserts.push_back(std::move(insert));
    }

    // ---- A failed read

    void Undo()
    {
        for (HC_KEY key : addedItems)
            DeleteSegmentByKey(key);
        for (HC_KEY key : madeBlocks)
            if (HFindSegmentByKey(key))
                DeleteSegmentByKey(key);
        if (dxf.m_pOwner)
            for (const auto& [name, layer] : madeLayers)
                if (dxf.m_pOwner->FindLayer(name, dxf.m_FileName) == layer)
                    dxf.m_pOwner->RemoveLayer(name, dxf.m_FileName);
        dxf.m_Inserts.clear();
    }
};

NDCDxf::NDCDxf(DXFCollectionVL* owner) : m_pOwner(owner) {}

NDCDxf::~NDCDxf()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

int NDCDxf::NextInsertNumber()
{
    return g_insertCounter;
}

void NDCDxf::Tally(const CString& name)
{
    for (auto& entry : m_Unsupported)
        if (entry.first == name) {
            ++entry.second;
            return;
        }
    m_Unsupported.emplace_back(name, 1);
}

int NDCDxf::OpenFile(CString* errorText)
{
    auto fail = [&](UINT id) {
        if (errorText)
            *errorText = CLoadStr(id);
        return 0;
    };
    if (m_pFile)
        return fail(IDS_ALREADY_OPEN);
    if (m_FileName.IsEmpty())
        return fail(IDS_NO_FILE_NAME);
    if (!CProjectFiles::IsFileExist(m_FileName))
        return fail(IDS_NO_FILE);
    m_pFile = _wfopen(m_FileName, L"rb");
    if (!m_pFile)
        return fail(IDS_OPEN_STREAM);
    if (std::fseek(m_pFile, 0, SEEK_END) != 0 || std::ftell(m_pFile) < 0) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return fail(IDS_STATUS);
    }
    m_FileSize = std::ftell(m_pFile);
    std::rewind(m_pFile);
    return 1;
}

int NDCDxf::ReadDxf(NDCModel* model, LPCTSTR fileName, CString* errorText)
{
    return Read(model, fileName, {}, false, errorText);
}

int NDCDxf::ReadDxfText(NDCModel* model, LPCTSTR fileName, std::string_view text, CString* errorText)
{
    return Read(model, fileName, text, true, errorText);
}

int NDCDxf::Read(NDCModel* model, LPCTSTR fileName, std::string_view text, bool fromMemory, CString* errorText)
{
    if (errorText)
        *errorText = CLoadStr(IDS_READ_FAILED);
    m_Unsupported.clear();
    m_FileName = fileName ? fileName : L"";
    m_Layers.clear();
    m_LineTypes.clear();
    m_Inserts.clear();
    // Every file starts as if a TABLES section had been read, so that a
    // drawing of only an ENTITIES section is drawn.
    m_SectionState = 1;
    if (!model || m_pReader)
        return 0;
    Reader reader(*this);
    reader.model = model;
    long long size = 0;
    if (fromMemory) {
        reader.memory = text;
        size = static_cast<long long>(text.size());
    } else {
        if (!OpenFile(errorText))
            return 0;
        reader.file = m_pFile;
        size = m_FileSize;
    }
    // A UTF-8 byte-order mark is not part of the first line.
    if (fromMemory && text.substr(0, 3) == "\xEF\xBB\xBF")
        reader.memoryAt = 3;
    else if (!fromMemory) {
        char head[3] = {};
        if (std::fread(head, 1, 3, m_pFile) != 3 || std::memcmp(head, "\xEF\xBB\xBF", 3) != 0)
            std::rewind(m_pFile);
    }
    reader.step = size / 100;
    reader.nextMark = reader.step;
    std::unique_ptr<CProgressWnd> progress;
    if (!fromMemory && AfxGetMainWnd()) {
        progress = std::make_unique<CProgressWnd>(AfxGetMainWnd(), CLoadStr(IDS_READ_TITLE));
        progress->SetRange(0, 99, 1);
        reader.progress = progress.get();
    }
    m_pReader = &reader;
    int result = 0;
    for (;;) {
        if (!reader.ReadPair()) {
            if (reader.eof || reader.cancelled || reader.refusal)
                break;
            continue;
        }
        if (reader.code != 0) {
            result = 0;
            break;
        }
        if (reader.Is("SECTION")) {
            result = reader.ReadSection();
            if (result == 0)
                break;
            continue;
        }
        result = reader.Is("EOF") ? 1 : 0;
        break;
    }
    if (reader.cancelled || reader.refusal)
        result = 0;
    if (reader.refusal && errorText)
        *errorText = reader.RefusalText();
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (result == 0)
        reader.Undo();
    m_pReader = nullptr;
    if (progress) {
        progress->SetPos(99);
        progress->DestroyWindow();
    }
    if (result == 1 && errorText)
        errorText->Empty();
    return result;
}

int NDCDxf::ReadEntities(int blockMode)
{
    return m_pReader ? m_pReader->ReadEntities(blockMode != 0) : 0;
}

int NDCDxf::GetUnsupportedReport(CString* text) const
{
    if (m_Unsupported.empty() || !text)
        return 0;
    *text = CLoadStr(IDS_UNSUPPORTED);
    const CString line = CLoadStr(IDS_UNSUPPORTED_LINE);
    for (const auto& [name, count] : m_Unsupported) {
        CString one;
        one.Format(line, name.GetString(), count);
        *text += one;
    }
    return 1;
}

CDxfInsert* NDCDxf::FindInsert(LPCTSTR segmentName) const
{
    if (!segmentName)
        return nullptr;
    for (const auto& insert : m_Inserts)
        if (insert->GetSegmentName() == segmentName)
            return insert.get();
    return nullptr;
}

CString NDCDxf::DecodeUnicodeEscapes(const CString& text)
{
    CString out = text;
    out.Replace(L"\\u+", L"\\U+");
    for (int at = out.Find(L"\\U+"); at >= 0; at = out.Find(L"\\U+")) {
        const CString escape = out.Mid(at, 7);
        unsigned value = 0;
        bool hex = escape.GetLength() == 7;
        for (int i = 3; hex && i < 7; ++i) {
            const wchar_t c = escape[i];
            const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                              : c >= L'a' && c <= L'f' ? c - L'a' + 10
                              : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                       : -1;
            hex = digit >= 0;
            value = value * 16 + static_cast<unsigned>(std::max(digit, 0));
        }
        const CString by = hex && value != 0 ? CString(static_cast<wchar_t>(value)) : CString();
        out.Replace(escape, by);
    }
    return out;
}

int NDCDxf::MapColour(int colour)
{
    const int foreground = MapForegroundColourIndex();
    const int background = foreground == 255 ? 0 : 255;
    const bool whiteMap = foreground == 0;
    if ((whiteMap && (colour == 7 || colour == 255)) || colour == background)
        return foreground;
    return colour;
}
