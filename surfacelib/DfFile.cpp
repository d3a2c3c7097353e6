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

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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
// The largest coordinate a surface file may hold (far beyond any survey's).
constexpr double kMaxCoordinate = 1e12;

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

// A file laid out as pieces: small parts it owns (header, records, texts)
// and the surfaces' arrays, which are written from where they lie.
class Writer {
public:
    struct Piece {
        const unsigned char* data;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> owned;
    std::uint64_t size = 0;

    std::size_t Size() const { return static_cast<std::size_t>(size); }
    // A part of the file's own (header, record), zero-filled; its bytes.
    std::vector<unsigned char>& Own(std::size_t n)
    {
        owned.push_back(std::make_unique<std::vector<unsigned char>>(n, 0));
        pieces.push_back({owned.back()->data(), n});
        size += n;
        return *owned.back();
    }
    template <class T>
    static void PutAt(std::vector<unsigned char>& bytes, std::size_t at, T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof(T));   // the engine's machines are little-endian
    }
    // Appends a block and puts its offset into the record's word (nothing
    // for an empty block: the word stays 0).
    bool Block(std::vector<unsigned char>& record, std::size_t field, const void* data, std::size_t n)
    {
        if (n == 0)
            return true;
        if (size > std::numeric_limits<std::uint32_t>::max() - n)
            return false;
        PutAt<std::uint32_t>(record, field, static_cast<std::uint32_t>(size));
        pieces.push_back({static_cast<const unsigned char*>(data), n});
        size += n;
        return true;
    }
    bool Text(std::vector<unsigned char>& record, std::size_t field, const std::string& text)
    {
        if (text.empty())
            return true;
        std::vector<unsigned char>& copy = Own(0);
        copy.assign(text.begin(), text.end());
        copy.push_back(0);
        pieces.back() = {copy.data(), copy.size()};
        if (size > std::numeric_limits<std::uint32_t>::max() - copy.size())
            return false;
        PutAt<std::uint32_t>(record, field, static_cast<std::uint32_t>(size));
        size += copy.size();
        return true;
    }
    void Flatten(std::vector<unsigned char>& out) const
    {
        out.clear();
        out.reserve(static_cast<std::size_t>(size));
        for (const Piece& p : pieces)
            out.insert(out.end(), p.data, p.data + p.size);
    }
};

// Appends one surface's record and blocks; false when the file would pass
// the 4 GB that 32-bit offsets reach.
bool WriteSurface(Writer& w, const Surface& s, const std::string& name, std::vector<unsigned char>*& record)
{
    std::vector<unsigned char>& rec = w.Own(kRecordSize);
    record = &rec;
    const std::size_t r = 0;
    Writer::PutAt<std::uint32_t>(rec, r + kFlags, s.flags);
    Writer::PutAt(rec, r + kPointMin, s.point_min.x);
    Writer::PutAt(rec, r + kPointMin + 8, s.point_min.y);
    Writer::PutAt(rec, r + kPointMin + 16, s.point_min.z);
    Writer::PutAt(rec, r + kPointMax, s.point_max.x);
    Writer::PutAt(rec, r + kPointMax + 8, s.point_max.y);
    Writer::PutAt(rec, r + kPointMax + 16, s.point_max.z);
    const double grid[6] = {s.grid_xmin, s.grid_ymin, s.grid_zmin, s.grid_xmax, s.grid_ymax, s.grid_zmax};
    for (int i = 0; i < 6; ++i)
        Writer::PutAt(rec, r + kGridXmin + 8 * i, grid[i]);
    const auto points = static_cast<std::uint32_t>(s.points.size());
    const auto vertices = s.HasTin() ? static_cast<std::uint32_t>(s.adjacency_start.size()) : 0u;
    Writer::PutAt(rec, r + kPointCount, points);
    Writer::PutAt(rec, r + kVertexCount, vertices);
    Writer::PutAt(rec, r + kFaceCount, static_cast<std::uint32_t>(s.faces.size()));
    Writer::PutAt(rec, r + kGridCellX, s.grid_cell_x);
    Writer::PutAt(rec, r + kGridCellY, s.grid_cell_y);
    const bool hasGrid = !s.grid.empty();
    Writer::PutAt<std::int32_t>(rec, r + kGridNx, hasGrid ? s.grid_nx : 0);
    Writer::PutAt<std::int32_t>(rec, r + kGridNy, hasGrid ? s.grid_ny : 0);
    Writer::PutAt(rec, r + kBreakVertexCount, s.BreakVertexCount());
    Writer::PutAt(rec, r + kBreakCount, s.BreakCount());

    const std::uint32_t used = vertices ? s.adjacency_start.back() : 0u;
    const bool tags = s.point_tags.size() == s.points.size();
    const bool derivatives = vertices && s.derivatives.size() == std::size_t{vertices} * 4;
    const bool codes = vertices && s.vertex_flags.size() >= (std::size_t{vertices} + 3) / 4;
    return w.Text(rec, kName, name) && w.Text(rec, kDescription, s.description) && w.Text(rec, kLayer, s.layer) &&
           w.Block(rec, kPoints, s.points.data(), s.points.size() * sizeof(structDFPoint)) &&
           w.Block(rec, kPointTags, s.point_tags.data(), tags ? s.point_tags.size() * 4 : 0) &&
           w.Block(rec, kAdjStart, s.adjacency_start.data(), std::size_t{vertices} * 4) &&
           w.Block(rec, kAdjList, s.adjacency_list.data(), std::size_t{used} * 4) &&
           w.Block(rec, kVertexFlags, s.vertex_flags.data(), codes ? (std::size_t{vertices} + 3) / 4 : 0) &&
           w.Block(rec, kBreakVertices, s.break_vertices.data(), s.break_vertices.size() * 4) &&
           w.Block(rec, kBreakList, s.break_list.data(), s.break_list.size() * 4) &&
           w.Block(rec, kDerivatives, s.derivatives.data(), derivatives ? s.derivatives.size() * 4 : 0) &&
           w.Block(rec, kGrid, s.grid.data(), hasGrid ? s.grid.size() * 4 : 0) &&
           w.Block(rec, kStats, s.stats ? s.stats->data() : nullptr, s.stats ? kStatsCount * 4 : 0) &&
           w.Block(rec, kFaces, s.faces.data(), s.faces.size() * sizeof(vl::surf::FaceEntry));
}

// Makes the temporary file a save writes beside path, named as the
// program names the temporaries of its saves: "." + name + "." + 16 hex
// digits + ".tmp". The program's sweeps of stale temporaries (a project's
// open, a failed save) know that pattern alone, so a file left by a killed
// save is found and removed. The descriptor, or -1.
int CreateTemporary(const std::string& path, std::string& temp)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::mutex lock;
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            bits = random();
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
        temp = folder + "." + name + "." + hex + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the pieces to a file beside the target, flushed to the disk, then
// renamed over it, so that a failed write leaves the old file as it was.
bool WriteFileAtomically(const std::string& path, const Writer& w)
{
    std::string temp;
    const int fd = CreateTemporary(path, temp);
    if (fd < 0)
        return false;
    for (const Writer::Piece& piece : w.pieces) {
        std::size_t done = 0;
        while (done < piece.size) {
            const ssize_t n = ::write(fd, piece.data + done, piece.size - done);
            if (n <= 0) {
                ::close(fd);
                ::unlink(temp.c_str());
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is made durable.
    const std::size_t slash = path.rfind('/');
    const int dir = ::open(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------

// The bytes of a surface file: in memory, or read from an open file as the
// blocks are wanted (straight into the surface's arrays).
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_Data(data), m_Size(size) {}
    Reader(int fd, std::uint64_t size) : m_Fd(fd), m_Size(size) {}

    bool Fits(std::uint64_t at, std::uint64_t n) const { return at <= m_Size && n <= m_Size - at; }
    bool ReadAt(std::uint64_t at, void* out, std::size_t n) const
    {
        if (!Fits(at, n))
            return false;
        if (m_Data) {
            std::memcpy(out, m_Data + at, n);
            return true;
        }
        auto* dst = static_cast<unsigned char*>(out);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(m_Fd, dst + done, n - done, static_cast<off_t>(at + done));
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    template <class T>
    bool Get(std::uint64_t at, T& value) const
    {
        return ReadAt(at, &value, sizeof(T));
    }
    // A block of count items at the offset in the record's word; an offset
    // of 0 is an empty block and fits only a count of 0. `room` items are
    // allocated at least, so that the array may grow to it in place.
    template <class T>
    bool Array(std::size_t record, std::size_t field, std::uint64_t count, std::vector<T>& out,
               std::size_t room = 0) const
    {
        std::uint32_t at = 0;
        if (!Get(record + field, at))
            return false;
        out.clear();
        if (at == 0)
            return count == 0;
        if (count > m_Size / sizeof(T) || !Fits(at, count * sizeof(T)))
            return false;
        out.reserve(std::max<std::size_t>(room, static_cast<std::size_t>(count)));
        out.resize(static_cast<std::size_t>(count));
        return count == 0 || ReadAt(at, out.data(), static_cast<std::size_t>(count) * sizeof(T));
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
        char chunk[256];
        for (std::uint64_t from = at; from < m_Size;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, m_Size - from));
            if (!ReadAt(from, chunk, n))
                return false;
            for (std::size_t i = 0; i < n; ++i) {
                if (chunk[i] == 0)
                    return true;
                if (out.size() >= limit)
                    return false;
                out.push_back(chunk[i]);
            }
            from += n;
        }
        return false;
    }

private:
    const unsigned char* m_Data = nullptr;
    int m_Fd = -1;
    std::uint64_t m_Size;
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
    // Coordinates are finite and of a size the engine can grid and index.
    for (const structDFPoint& p : s.points)
        if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
              std::fabs(p.z) <= kMaxCoordinate))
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
        !rd.Array(r, kAdjStart, vertices, s.adjacency_start) ||
        !rd.Array(r, kAdjList, used, s.adjacency_list, std::size_t{vertices} * 3) ||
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
    // A grid's lattice must place its nodes; the extents are the points'.
    const auto sound = [](double v) { return std::fabs(v) <= kMaxCoordinate; };
    if (!s.grid.empty() && !(sound(s.grid_xmin) && sound(s.grid_ymin) && sound(s.grid_zmin) && sound(s.grid_xmax) &&
                             sound(s.grid_ymax) && sound(s.grid_zmax) && s.grid_cell_x > 0 && s.grid_cell_y > 0 &&
                             sound(s.grid_cell_x) && sound(s.grid_cell_y)))
        return false;
    if (!s.points.empty()) {
        s.point_min = s.point_max = s.points.front();
        for (const structDFPoint& p : s.points)
            vl::surf::widen_extents(s, p);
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

bool ParseSurfaces(const Reader& rd, std::uint64_t size, std::vector<std::unique_ptr<Surface>>& out)
{
    out.clear();
    std::uint32_t version = 0, count = 0, first = 0;
    char magic[4] = {};
    if (size < kHeaderSize || !rd.ReadAt(0, magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !rd.Get(4, version) || version != kVersion ||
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

// The whole file as pieces: the header, then each surface's record and
// blocks, the records chained by their "next" words.
bool LayOut(const std::vector<std::pair<const Surface*, std::string>>& surfaces, Writer& w)
{
    std::vector<unsigned char>& header = w.Own(kHeaderSize);
    std::memcpy(header.data(), kMagic, 4);
    Writer::PutAt<std::uint32_t>(header, 4, kVersion);
    Writer::PutAt<std::uint32_t>(header, 8, static_cast<std::uint32_t>(surfaces.size()));
    Writer::PutAt<std::uint32_t>(header, 12, surfaces.empty() ? 0u : static_cast<std::uint32_t>(kHeaderSize));
    std::vector<unsigned char>* previous = nullptr;
    for (const auto& [surface, name] : surfaces) {
        const std::uint64_t at = w.size;
        if (at > std::numeric_limits<std::uint32_t>::max())
            return false;
        if (previous)
            Writer::PutAt<std::uint32_t>(*previous, kNext, static_cast<std::uint32_t>(at));
        if (!WriteSurface(w, *surface, name, previous))
            return false;
    }
    return true;
}

} // namespace

namespace vl::surf {

bool parse_dfb(const unsigned char* data, std::size_t size, std::vector<std::unique_ptr<Surface>>& out)
{
    return ParseSurfaces(Reader(data, size), size, out);
}

bool format_dfb(const std::vector<std::pair<const Surface*, std::string>>& surfaces,
                             std::vector<unsigned char>& out)
{
    Writer w;
    if (!LayOut(surfaces, w))
        return false;
    w.Flatten(out);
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
    Writer w;
    if (!LayOut(surfaces, w))
        return Fail(e, "The surface is too large for a surface file");
    if (!WriteFileAtomically(file, w))
        return Fail(e, "The surface file could not be written");
    return 1;
}

int dfReadDfb(const wchar_t* path, DfNameSink sink, void* context)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = vl::surf::engine();
    if (!path || !*path)
        return Fail(e, "The surface file cannot be opened");
    const int fd = ::open(Utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return Fail(e, "The surface file cannot be opened");
    }
    std::vector<std::unique_ptr<Surface>> surfaces;
    const bool parsed = ParseSurfaces(Reader(fd, static_cast<std::uint64_t>(st.st_size)),
                                      static_cast<std::uint64_t>(st.st_size), surfaces);
    ::close(fd);
    if (!parsed)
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
