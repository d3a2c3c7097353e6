// Surface files (".dfb") and the manager's reset.
//
// Layout, little-endian throughout:
//   header (16 bytes): "DFB1", format version (u32, 1), surface count (u32),
//                      file offset of the first surface record (u32);
//   per surface: the 220-byte surface record with file offsets (u32, 0 for
//                none) where the engine's record holds pointers, then its
//                blocks in this order: name, description, layer (each
//                NUL-terminated), points, point tags, TIN end indices, TIN
//                neighbours, vertex codes, break-line vertices, break-line
//                starts, derivatives, grid, statistics, face entries.
// The record's "next" word (216) is the offset of the next surface record.
// The TIN neighbour block holds the used entries (the last end index); the
// triangulated-grid child and the second child are not stored (they are
// derived again when needed). Reading checks every count and offset against
// the file's size and the TIN, break-line and face numbers against each
// other before a surface enters the manager; a file that fails any check is
// refused whole.
#include "DfFile.h"
#include "DfLookup.h"
#include "DfSurfaceStore.h"
#include "DfVolume.h"
#include "Mesaform.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using vl::surf::Engine;
using vl::surf::Surface;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr char kMagic[4] = {'D', 'F', 'B', '1'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kRecordSize = 220;
constexpr std::size_t kMaxName = 63;
constexpr std::size_t kMaxPath = 255;
constexpr std::size_t kStatsCount = 12;

// Offsets of the record's fields.
enum : std::size_t {
    kName = 0, kDescription = 4, kLayer = 8, kFlags = 12, kPointMin = 16, kPointMax = 40,
    kGridXmin = 64, kGridYmin = 72, kGridZmin = 80, kGridXmax = 88, kGridYmax = 96, kGridZmax = 104,
    kPointCount = 112, kVertexCount = 116, kFaceCount = 120, kGridCellX = 124, kGridCellY = 132,
    kGridNx = 140, kGridNy = 144, kPoints = 148, kPointTags = 152, kAdjStart = 156, kAdjList = 160,
    kVertexFlags = 164, kBreakVertexCount = 168, kBreakVertices = 172, kBreakCount = 176, kBreakList = 180,
    kDerivatives = 184, kGrid = 188, kStats = 192, kFaces = 200, kTgrid = 208, kSecondChild = 212, kNext = 216,
};

int Fail(Engine& e, const char* text)
{
    e.lastError = text;
    return 0;
}

// ---- Writing ----------------------------------------------------------------------------------

class Writer {
public:
    std::vector<unsigned char> bytes;

    std::size_t Size() const { return bytes.size(); }
    void Raw(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    template <class T>
    void PutAt(std::size_t at, T value)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));   // the engine's machines are little-endian
        std::memcpy(bytes.data() + at, b, sizeof(T));
    }
    // Appends a block and puts its offset into the record's word (nothing
    // for an empty block: the word stays 0).
    bool Block(std::size_t record, std::size_t field, const void* data, std::size_t n)
    {
        if (n == 0)
            return true;
        if (Size() > std::numeric_limits<std::uint32_t>::max() - n)
            return false;
        PutAt<std::uint32_t>(record + field, static_cast<std::uint32_t>(Size()));
        Raw(data, n);
        return true;
    }
    bool Text(std::size_t record, std::size_t field, const std::string& text)
    {
        if (text.empty())
            return true;
        return Block(record, field, text.c_str(), text.size() + 1);
    }
};

// Appends one surface's record and blocks; false when the file would pass
// the 4 GB that 32-bit offsets reach.
bool WriteSurface(Writer& w, const Surface& s, const std::string& name)
{
    const std::size_t r = w.Size();
    w.bytes.resize(r + kRecordSize, 0);
    w.PutAt<std::uint32_t>(r + kFlags, s.flags);
    w.PutAt(r + kPointMin, s.point_min.x);
    w.PutAt(r + kPointMin + 8, s.point_min.y);
    w.PutAt(r + kPointMin + 16, s.point_min.z);
    w.PutAt(r + kPointMax, s.point_max.x);
    w.PutAt(r + kPointMax + 8, s.point_max.y);
    w.PutAt(r + kPointMax + 16, s.point_max.z);
    const double grid[6] = {s.grid_xmin, s.grid_ymin, s.grid_zmin, s.grid_xmax, s.grid_ymax, s.grid_zmax};
    for (int i = 0; i < 6; ++i)
        w.PutAt(r + kGridXmin + 8 * i, grid[i]);
    const auto points = static_cast<std::uint32_t>(s.points.size());
    const auto vertices = s.HasTin() ? static_cast<std::uint32_t>(s.adjacency_start.size()) : 0u;
    w.PutAt(r + kPointCount, points);
    w.PutAt(r + kVertexCount, vertices);
    w.PutAt(r + kFaceCount, static_cast<std::uint32_t>(s.faces.size()));
    w.PutAt(r + kGridCellX, s.grid_cell_x);
    w.PutAt(r + kGridCellY, s.grid_cell_y);
    const bool hasGrid = !s.grid.empty();
    w.PutAt<std::int32_t>(r + kGridNx, hasGrid ? s.grid_nx : 0);
    w.PutAt<std::int32_t>(r + kGridNy, hasGrid ? s.grid_ny : 0);
    w.PutAt(r + kBreakVertexCount, s.BreakVertexCount());
    w.PutAt(r + kBreakCount, s.BreakCount());

    const std::uint32_t used = vertices ? s.adjacency_start.back() : 0u;
    const bool tags = s.point_tags.size() == s.points.size();
    const bool derivatives = vertices && s.derivatives.size() == std::size_t{vertices} * 4;
    const bool codes = vertices && s.vertex_flags.size() >= (std::size_t{vertices} + 3) / 4;
    return w.Text(r, kName, name) && w.Text(r, kDescription, s.description) && w.Text(r, kLayer, s.layer) &&
           w.Block(r, kPoints, s.points.data(), s.points.size() * sizeof(structDFPoint)) &&
           w.Block(r, kPointTags, s.point_tags.data(), tags ? s.point_tags.size() * 4 : 0) &&
           w.Block(r, kAdjStart, s.adjacency_start.data(), std::size_t{vertices} * 4) &&
           w.Block(r, kAdjList, s.adjacency_list.data(), std::size_t{used} * 4) &&
           w.Block(r, kVertexFlags, s.vertex_flags.data(), codes ? (std::size_t{vertices} + 3) / 4 : 0) &&
           w.Block(r, kBreakVertices, s.break_vertices.data(), s.break_vertices.size() * 4) &&
           w.Block(r, kBreakList, s.break_list.data(), s.break_list.size() * 4) &&
           w.Block(r, kDerivatives, s.derivatives.data(), derivatives ? s.derivatives.size() * 4 : 0) &&
           w.Block(r, kGrid, s.grid.data(), hasGrid ? s.grid.size() * 4 : 0) &&
           w.Block(r, kStats, s.stats ? s.stats->data() : nullptr, s.stats ? kStatsCount * 4 : 0) &&
           w.Block(r, kFaces, s.faces.data(), s.faces.size() * sizeof(vl::surf::FaceEntry));
}

// Writes the bytes to a file beside the target, flushed to the disk, then
// renamed over it, so that a failed write leaves the old file as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_Data(data), m_Size(size) {}

    bool Fits(std::uint64_t at, std::uint64_t n) const { return at <= m_Size && n <= m_Size - at; }
    template <class T>
    bool Get(std::uint64_t at, T& value) const
    {
        if (!Fits(at, sizeof(T)))
            return false;
        std::memcpy(&value, m_Data + at, sizeof(T));
        return true;
    }
    // A block of count items of the given size at the offset in the
    // record's word; an offset of 0 is an empty block and fits only a
    // count of 0.
    template <class T>
    bool Array(std::size_t record, std::size_t field, std::uint64_t count, std::vector<T>& out) const
    {
        std::uint32_t at = 0;
        if (!Get(record + field, at))
            return false;
        out.clear();
        if (at == 0)
            return count == 0;
        if (count > m_Size / sizeof(T) || !Fits(at, count * sizeof(T)))
            return false;
        out.resize(static_cast<std::size_t>(count));
        if (count)
            std::memcpy(out.data(), m_Data + at, static_cast<std::size_t>(count) * sizeof(T));
        return true;
    }
    // A NUL-terminated text of at most `limit` bytes (0: none).
    bool Text(std::size_t record, std::size_t field, std::size_t limit, std::string& out) const
    {
        std::uint32_t at = 0;
        if (!Get(record + field, at))
            return false;
        out.clear();
        if (at == 0)
            return true;
        for (std::uint64_t i = at; i < m_Size; ++i) {
            if (m_Data[i] == 0)
                return true;
            if (out.size() >= limit)
                return false;
            out.push_back(static_cast<char>(m_Data[i]));
        }
        return false;
    }

private:
    const unsigned char* m_Data;
    std::size_t m_Size;
};

// The TIN, break-line and face numbers of a surface read from a file agree
// with each other, so that the engine may index with them.
bool Consistent(const Surface& s, std::uint32_t vertices)
{
    if (vertices > s.points.size())
        return false;
    std::uint32_t last = 0;
    for (std::uint32_t end : s.adjacency_start) {
        if (end < last || end > s.adjacency_list.size())
            return false;
        last = end;
    }
    if (vertices && s.adjacency_start.back() != s.adjacency_list.size())
        return false;
    for (std::uint32_t v : s.adjacency_list)
        if (v >= vertices)
            return false;
    for (std::uint32_t v : s.break_vertices)
        if (v >= s.points.size())
            return false;
    last = 0;
    for (std::uint32_t start : s.break_list) {
        if (start < last || start > s.break_vertices.size())
            return false;
        last = start;
    }
    for (const vl::surf::FaceEntry& f : s.faces)
        if (f.position >= s.adjacency_list.size())
            return false;
    for (const structDFPoint& p : s.points)
        if (!(p.x == p.x && p.y == p.y && p.z == p.z))
            return false;
    return true;
}

// Reads the surface record at r; false when anything does not fit.
bool ReadSurface(const Reader& rd, std::size_t r, Surface& s)
{
    if (!rd.Fits(r, kRecordSize))
        return false;
    if (!rd.Text(r, kName, kMaxName, s.name) || s.name.empty() ||
        !rd.Text(r, kDescription, std::numeric_limits<std::size_t>::max(), s.description) ||
        !rd.Text(r, kLayer, std::numeric_limits<std::size_t>::max(), s.layer))
        return false;
    std::uint32_t points = 0, vertices = 0, faces = 0, breakVertices = 0, breaks = 0;
    std::int32_t nx = 0, ny = 0;
    std::uint32_t tgrid = 0, second = 0;
    if (!rd.Get(r + kFlags, s.flags) || !rd.Get(r + kPointCount, points) || !rd.Get(r + kVertexCount, vertices) ||
        !rd.Get(r + kFaceCount, faces) || !rd.Get(r + kGridNx, nx) || !rd.Get(r + kGridNy, ny) ||
        !rd.Get(r + kBreakVertexCount, breakVertices) || !rd.Get(r + kBreakCount, breaks) ||
        !rd.Get(r + kTgrid, tgrid) || !rd.Get(r + kSecondChild, second) || tgrid != 0 || second != 0)
        return false;
    double d[6] = {};
    rd.Get(r + kPointMin, s.point_min.x);
    rd.Get(r + kPointMin + 8, s.point_min.y);
    rd.Get(r + kPointMin + 16, s.point_min.z);
    rd.Get(r + kPointMax, s.point_max.x);
    rd.Get(r + kPointMax + 8, s.point_max.y);
    rd.Get(r + kPointMax + 16, s.point_max.z);
    for (int i = 0; i < 6; ++i)
        rd.Get(r + kGridXmin + 8 * i, d[i]);
    s.grid_xmin = d[0], s.grid_ymin = d[1], s.grid_zmin = d[2];
    s.grid_xmax = d[3], s.grid_ymax = d[4], s.grid_zmax = d[5];
    rd.Get(r + kGridCellX, s.grid_cell_x);
    rd.Get(r + kGridCellY, s.grid_cell_y);
    if (nx < 0 || ny < 0)
        return false;
    std::uint32_t used = 0;
    std::uint32_t at = 0;
    rd.Get(r + kAdjStart, at);
    if (vertices && at) {
        // The neighbour count is the last end index.
        if (!rd.Get(std::uint64_t{at} + (std::uint64_t{vertices} - 1) * 4, used))
            return false;
    }
    std::uint32_t statsAt = 0, gridAt = 0;
    rd.Get(r + kStats, statsAt);
    rd.Get(r + kGrid, gridAt);
    const std::uint64_t gridNodes = gridAt ? (std::uint64_t{static_cast<std::uint32_t>(nx)} + 1) *
                                                 (std::uint64_t{static_cast<std::uint32_t>(ny)} + 1)
                                           : 0;
    std::uint32_t tagsAt = 0, codesAt = 0, derivAt = 0;
    rd.Get(r + kPointTags, tagsAt);
    rd.Get(r + kVertexFlags, codesAt);
    rd.Get(r + kDerivatives, derivAt);
    std::vector<float> stats;
    if (!rd.Array(r, kPoints, points, s.points) ||
        !rd.Array(r, kPointTags, tagsAt ? points : 0, s.point_tags) ||
        !rd.Array(r, kAdjStart, vertices, s.adjacency_start) || !rd.Array(r, kAdjList, used, s.adjacency_list) ||
        !rd.Array(r, kVertexFlags, codesAt ? (std::uint64_t{vertices} + 3) / 4 : 0, s.vertex_flags) ||
        !rd.Array(r, kBreakVertices, breakVertices, s.break_vertices) ||
        !rd.Array(r, kBreakList, breaks, s.break_list) ||
        !rd.Array(r, kDerivatives, derivAt ? std::uint64_t{vertices} * 4 : 0, s.derivatives) ||
        !rd.Array(r, kGrid, gridNodes, s.grid) || !rd.Array(r, kStats, statsAt ? kStatsCount : 0, stats) ||
        !rd.Array(r, kFaces, faces, s.faces))
        return false;
    if (vertices && s.adjacency_start.empty())
        return false;
    s.grid_nx = gridAt ? nx : 0;
    s.grid_ny = gridAt ? ny : 0;
    if (!stats.empty()) {
        s.stats = std::make_unique<std::array<float, 12>>();
        std::copy(stats.begin(), stats.end(), s.stats->begin());
    }
    // The engine's neighbour array has room for any triangulation (3 n).
    if (vertices) {
        if (!Consistent(s, vertices))
            return false;
        s.adjacency_list.resize(std::max<std::size_t>(s.adjacency_list.size(), std::size_t{vertices} * 3));
        if (s.vertex_flags.empty())
            s.vertex_flags.assign((std::size_t{vertices} + 3) / 4, 0);
    } else if (!s.faces.empty() || !s.break_vertices.empty() || !Consistent(s, 0)) {
        return false;
    }
    s.point_count = points;
    s.vertex_count = vertices;
    s.face_count = faces;
    s.flags &= ~(vl::surf::kFlagModified | vl::surf::kFlagTgridBuilt);
    if (s.faces.empty())
        s.flags &= ~vl::surf::kFlagFaceEntries;
    s.tinSerial = 0;
    if (s.HasTin())
        vl::surf::on_tin_changed(s), s.stats.reset();
    s.name = vl::surf::NormalName(s.name.c_str());
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

std::string Utf8(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) {
        const auto c = static_cast<std::uint32_t>(*p);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace

namespace vl::surf {

bool parse_dfb(const unsigned char* data, std::size_t size, std::vector<std::unique_ptr<Surface>>& out)
{
    out.clear();
    const Reader rd(data, size);
    std::uint32_t version = 0, count = 0, first = 0;
    if (size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0 || !rd.Get(4, version) || version != kVersion ||
        !rd.Get(8, count) || !rd.Get(12, first))
        return false;
    // Each surface takes a record at least.
    if (count > size / kRecordSize)
        return false;
    std::uint64_t at = first;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at < kHeaderSize || !rd.Fits(at, kRecordSize)) {
            out.clear();
            return false;
        }
        auto s = std::make_unique<Surface>();
        std::uint32_t next = 0;
        if (!ReadSurface(rd, static_cast<std::size_t>(at), *s) || !rd.Get(at + kNext, next) ||
            (i + 1 < count && next <= at) || (i + 1 == count && next != 0)) {
            out.clear();
            return false;
        }
        out.push_back(std::move(s));
        at = next;
    }
    return true;
}

bool format_dfb(const std::vector<std::pair<const Surface*, std::string>>& surfaces,
                             std::vector<unsigned char>& out)
{
    Writer w;
    w.bytes.resize(kHeaderSize, 0);
    std::memcpy(w.bytes.data(), kMagic, 4);
    w.PutAt<std::uint32_t>(4, kVersion);
    w.PutAt<std::uint32_t>(8, static_cast<std::uint32_t>(surfaces.size()));
    w.PutAt<std::uint32_t>(12, surfaces.empty() ? 0u : static_cast<std::uint32_t>(kHeaderSize));
    std::size_t previous = 0;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const std::size_t r = w.Size();
        if (r > std::numeric_limits<std::uint32_t>::max())
            return false;
        if (i > 0)
            w.PutAt<std::uint32_t>(previous + kNext, static_cast<std::uint32_t>(r));
        if (!WriteSurface(w, *surfaces[i].first, surfaces[i].second))
            return false;
        previous = r;
    }
    out.swap(w.bytes);
    return true;
}

} // namespace vl::surf

extern "C" {

int dfClearManager()
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = vl::surf::engine();
    e.named.clear();
    e.current = &e.dot;
    e.currentName.clear();
    e.otherSurfaceCache = nullptr;
    e.meshBuilt = false;
    vl::surf::release_lowest_neighbour_table();
    vl::surf::VolumeState& v = vl::surf::volume_state();
    v.first = nullptr;
    v.second = nullptr;
    return 1;
}

int dfWriteDFBfile(const char* surfaceName, const char* path, const char* nameInFile)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = vl::surf::engine();
    if (!surfaceName || !path || !*path)
        return Fail(e, "No surface or no file named");
    const std::string file = std::string(path).substr(0, kMaxPath);
    std::vector<std::pair<const Surface*, std::string>> surfaces;
    if (std::strcmp(surfaceName, "*") == 0) {
        for (const auto& s : e.named)
            if (s && (s->flags & vl::surf::kFlagModified))
                surfaces.emplace_back(s.get(), s->name.substr(0, kMaxName));
    } else {
        const Surface* s = vl::surf::find_surface(surfaceName);
        if (!s || s == &e.dot)
            return Fail(e, "The surface to write is not in memory");
        std::string name = nameInFile && *nameInFile ? nameInFile : surfaceName;
        surfaces.emplace_back(s, name.substr(0, kMaxName));
    }
    std::vector<unsigned char> bytes;
    if (!vl::surf::format_dfb(surfaces, bytes))
        return Fail(e, "The surface is too large for a surface file");
    if (!WriteFileAtomically(file, bytes))
        return Fail(e, "The surface file could not be written");
    return 1;
}

int dfReadDfb(const wchar_t* path, DfNameSink sink, void* context)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = vl::surf::engine();
    std::vector<unsigned char> bytes;
    if (!path || !*path || !ReadWholeFile(Utf8(path), bytes))
        return Fail(e, "The surface file cannot be opened");
    std::vector<std::unique_ptr<Surface>> surfaces;
    if (!vl::surf::parse_dfb(bytes.data(), bytes.size(), surfaces))
        return Fail(e, "The surface file is damaged or not a surface file");
    for (auto& s : surfaces) {
        const std::string name = s->name;
        if (Surface* old = vl::surf::find_surface(name.c_str()); old && old != &e.dot) {
            if (e.otherSurfaceCache == old)
                e.otherSurfaceCache = nullptr;
            vl::surf::VolumeState& v = vl::surf::volume_state();
            if (v.first == old)
                v.first = nullptr;
            if (v.second == old)
                v.second = nullptr;
            if (e.current == old)
                e.meshBuilt = false;
            vl::surf::release_named(old);
        }
        vl::surf::insert_named(std::move(s));
        if (sink)
            sink(context, name.c_str());
    }
    return 1;
}

} // extern "C"
