// Named surfaces of the surface library and their exported calls: points and
// break lines in, the TIN in fan layout, the display mesh, elevations,
// contours and statistics out.
#include "DfBuild.h"
#include "DfContour.h"
#include "DfDisplay.h"
#include "DfIntake.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfPolyline.h"
#include "DfSettings.h"
#include "DfStats.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "DfVolume.h"
#include "Mesaform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

using vl::surf::Engine;
using vl::surf::Surface;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

Engine& Eng() { return vl::surf::engine(); }

int Fail(Engine& e, const char* text)
{
    e.lastError = text;
    return 0;
}

bool Finite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Whether the exports accept a surface name: not null or empty, and not the
// engine's temporary surface.
bool Acceptable(Engine& e, const char* name)
{
    if (!name || !*name)
        return Fail(e, "No surface name given") != 0;
    if (vl::surf::NormalName(name) == vl::surf::kTempSurfaceName)
        return Fail(e, "That surface name is kept for the surface library's own use") != 0;
    return true;
}

// The named surface, created when new, made current.
Surface* MakeCurrent(Engine& e, const char* name)
{
    if (!Acceptable(e, name))
        return nullptr;
    Surface* s = vl::surf::find_surface(name);
    if (!s) {
        auto record = std::make_unique<Surface>();
        record->name = vl::surf::NormalName(name);
        s = vl::surf::insert_named(std::move(record));
    }
    e.current = s;
    e.currentName = s == &e.dot ? std::string() : s->name.substr(0, 25);
    return s;
}

// Empties a surface's data; a named surface keeps its name.
void Empty(Surface& s)
{
    const std::string name = s.name;
    vl::surf::free_surface_data(s);
    s.name = name;
    if (&s == Eng().current)
        Eng().meshBuilt = false;
}

// Triangulates the surface when it has no TIN and applies the longest-side
// limit to its faces. False without a TIN.
bool ReadyTin(Engine& e, Surface& s)
{
    if (!s.HasTin()) {
        Surface* was = e.current;
        e.current = &s;
        const int r = vl::surf::triangulate_surface();
        e.current = was;
        if (r != 0)
            return false;
    }
    if (e.settings.maxSideOn) {
        vl::surf::mark_long_faces(s);
    } else if (s.flags & vl::surf::kFlagLongFaces) {
        for (vl::surf::FaceEntry& f : s.faces)
            f.flags &= ~vl::surf::kFaceLong;
        s.flags &= ~vl::surf::kFlagLongFaces;
    }
    return true;
}

void FlushListBlock(Engine& e, bool last)
{
    vl::surf::intake_points(e.listTarget.c_str(), 0, 1, e.listBlock.size(), e.listBlock.data(), last);
    e.listBlock.clear();
}

// The points the thread that started the open stream gathers without the
// engine's lock, with the elevation filter as it was when last read. The
// lock is taken once a block (and for a refused point), not once a point.
struct StreamStage {
    Engine* engine = nullptr;
    std::uint64_t list = 0;          // the stream they are for (Engine::openList)
    std::uint32_t filterSerial = 0;  // Engine::filterSerial when the filter was read
    bool filter = false;
    double zmin = 0.0, zmax = 0.0;
    std::size_t blockSize = 0, count = 0;
    std::unique_ptr<structDFPoint[]> points;   // room for blockSize points
};

// The stage of this thread: made when it starts a stream, released when it
// ends one or when the thread ends. A plain pointer, so that reading it
// costs no call.
thread_local StreamStage* t_stage __attribute__((tls_model("initial-exec"))) = nullptr;

// Whether the stage feeds the open stream with the filter as it stands.
// Read without the lock: both numbers change only under it.
inline bool StageCurrent(const StreamStage* st)
{
    return st && st->list != 0 && st->list == st->engine->openList.load(std::memory_order_acquire) &&
           st->filterSerial == st->engine->filterSerial.load(std::memory_order_acquire);
}

// Under the lock: makes this thread's stage feed the open stream with the
// filter as it stands. Points gathered for an earlier stream are dropped.
void ReadStage(Engine& e, StreamStage& st)
{
    const std::uint64_t list = e.openList.load(std::memory_order_relaxed);
    if (st.list != list)
        st.count = 0;
    st.engine = &e;
    st.list = list;
    st.filterSerial = e.filterSerial.load(std::memory_order_relaxed);
    st.filter = e.settings.filterElev;
    st.zmin = e.settings.filterMin;
    st.zmax = e.settings.filterMax;
    const std::size_t block = std::max<std::uint32_t>(e.pointBlockSize, 1);
    if (block > st.blockSize || !st.points) {
        auto room = std::make_unique<structDFPoint[]>(block);
        std::copy(st.points.get(), st.points.get() + st.count, room.get());
        st.points = std::move(room);
    }
    st.blockSize = block;
}

// Under the lock: hands the stage's points to the open stream.
void FlushStage(Engine& e, StreamStage& st, bool last)
{
    if (st.list == e.openList.load(std::memory_order_relaxed))
        vl::surf::intake_points(e.listTarget.c_str(), 0, 1, st.count, st.points.get(), last);
    st.count = 0;
}

__attribute__((noinline)) void FlushFullStage(StreamStage& st)
{
    Guard guard(vl::surf::engine_lock());
    FlushStage(*st.engine, st, false);
}

// Adds a point to the stage, handing the block over when full.
inline void StagePoint(StreamStage& st, double x, double y, double z)
{
    st.points[st.count++] = {x, y, z};
    if (st.count >= st.blockSize)
        FlushFullStage(st);
}

// dfAddListPnt under the lock: a refused point, a point of another thread
// than the stream's own, or the first after the filter changed.
__attribute__((noinline)) int AddListPntLocked(StreamStage* st, double x, double y, double z)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!e.listOpen)
        return Fail(e, "No point list was started");
    if (!Finite(x, y, z))
        return Fail(e, "A point has a coordinate that is not a number");
    if (e.settings.filterElev && (z < e.settings.filterMin || z > e.settings.filterMax))
        return Fail(e, "The point lies outside the elevation filter");
    if (st && e.listOwner == std::this_thread::get_id()) {
        ReadStage(e, *st);
        StagePoint(*st, x, y, z);
        return 1;
    }
    e.listBlock.push_back({x, y, z});
    if (e.listBlock.size() >= std::max<std::uint32_t>(e.pointBlockSize, 1))
        FlushListBlock(e, false);
    return 1;
}

// Releases the stage of a thread that ends while it still has one: the
// points it gathered for a stream that is still open go to that stream.
struct StageRelease {
    ~StageRelease()
    {
        StreamStage* st = t_stage;
        if (!st)
            return;
        t_stage = nullptr;
        {
            Guard guard(vl::surf::engine_lock());
            Engine& e = Eng();
            if (e.listStage == st) {
                if (st->count != 0)
                    FlushStage(e, *st, false);
                e.listStage = nullptr;
            }
        }
        delete st;
    }
};
thread_local StageRelease t_stageRelease;

} // namespace

extern "C" {

const char* dfGetLastError()
{
    Guard guard(vl::surf::engine_lock());
    return Eng().lastError.c_str();
}

int dfClearSurface(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = name ? vl::surf::find_surface(name) : nullptr;
    Empty(s ? *s : e.dot);
    return 1;
}

int dfSurfaceExists(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    return name && vl::surf::find_surface(name) ? 1 : 0;
}

int dfMakeCurrent(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    return MakeCurrent(Eng(), name) ? 1 : 0;
}

int dfSetDescription(const char* name, const char* description)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = MakeCurrent(e, name);
    if (!s)
        return 0;
    s->description = description ? description : "";
    return 1;
}

int dfSetPoints(const char* name, unsigned int count, const structDFPoint* points)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (count > 0 && !points)
        return Fail(e, "No points given");
    for (unsigned int i = 0; i < count; ++i) {
        if (!Finite(points[i].x, points[i].y, points[i].z))
            return Fail(e, "A point has a coordinate that is not a number");
    }
    Surface* s = MakeCurrent(e, name);
    if (!s)
        return 0;
    if (count == 0) {
        Empty(*s);
        return 1;
    }
    vl::surf::intake_points(name, 1, 1, count, points, true);
    return 1;
}

int dfAddListStart(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = MakeCurrent(e, name);
    if (!s)
        return 0;
    e.listTarget = s == &e.dot ? std::string(".") : s->name;
    e.listOpen = true;
    e.listBlock.clear();
    e.openList.store(++e.listsStarted, std::memory_order_release);
    e.listOwner = std::this_thread::get_id();
    if (!t_stage) {
        (void)&t_stageRelease;   // makes the thread's release run at its end
        t_stage = new StreamStage;
    }
    ReadStage(e, *t_stage);
    e.listStage = t_stage;
    return 1;
}

int dfAddListPnt(double x, double y, double z)
{
    StreamStage* st = t_stage;
    if (StageCurrent(st) && Finite(x, y, z) && !(st->filter && (z < st->zmin || z > st->zmax))) {
        StagePoint(*st, x, y, z);
        return 1;
    }
    return AddListPntLocked(st, x, y, z);
}

int dfAddListEnd()
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!e.listOpen)
        return Fail(e, "No point list was started");
    // The starting thread's points go in whichever thread ends the stream
    // (the caller orders its adds before the end).
    StreamStage* st = static_cast<StreamStage*>(e.listStage);
    if (st && st->list == e.openList.load(std::memory_order_relaxed)) {
        const bool last = e.listBlock.empty();
        if (last || st->count != 0)
            FlushStage(e, *st, last);
        if (!last)
            FlushListBlock(e, true);
    } else {
        FlushListBlock(e, true);
    }
    e.listStage = nullptr;
    if (t_stage) {
        delete t_stage;
        t_stage = nullptr;
    }
    e.listOpen = false;
    e.openList.store(0, std::memory_order_release);
    return 1;
}

int dfAddPntToSurface(const char* name, double x, double y, double z)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!Finite(x, y, z))
        return Fail(e, "A point has a coordinate that is not a number");
    Surface* s = MakeCurrent(e, name);
    if (!s)
        return 0;
    const bool hadTin = s->HasTin();
    const structDFPoint p{x, y, z};
    vl::surf::intake_points(name, 0, 1, 1, &p, true);
    if (hadTin)
        vl::surf::triangulate_surface();
    return 1;
}

int dfAddBrkListStart_multiple(const char* name, int blockSize)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (blockSize <= 0)
        return Fail(e, "The block size must be positive");
    Surface* s = MakeCurrent(e, name);
    if (!s)
        return 0;
    e.breakTarget = s == &e.dot ? std::string(".") : s->name;
    e.breakOpen = true;
    e.breakLines.clear();
    return 1;
}

int dfAddBrkListPnt_multiple(int newLine, double x, double y, double z, int /*blockSize*/)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!e.breakOpen || !Finite(x, y, z))
        return 0;
    if (newLine || e.breakLines.empty())
        vl::surf::start_break_line(0);
    vl::surf::append_break_point({x, y, z});
    // A break line is kept whole however long it is: cutting it at a block
    // boundary would lose the segment between two blocks. So no block is
    // ever reported full, and the caller never has to start a new line.
    return 0;
}

int dfAddBrkListEnd_multiple()
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!e.breakOpen)
        return Fail(e, "No break-line list was started");
    e.breakOpen = false;
    Surface* s = vl::surf::find_surface(e.breakTarget.c_str());
    if (!s) {
        e.breakLines.clear();
        return Fail(e, "The break lines' surface is gone");
    }
    Surface* was = e.current;
    e.current = s;
    const int r = vl::surf::insert_break_lines(0);
    e.current = was;
    return r == 0 ? 1 : Fail(e, "The break lines could not be inserted");
}

int dfCallTri()
{
    Guard guard(vl::surf::engine_lock());
    return vl::surf::triangulate_surface() == 0 ? 1 : 0;
}

int dfGetTIN(unsigned int* vertexCount, structDFPoint** vertices, unsigned int** neighbours, unsigned int** endIndex)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = e.current;
    if (!s || !s->HasTin())
        return Fail(e, "The surface has no TIN");
    if (vertexCount)
        *vertexCount = s->vertex_count;
    if (vertices)
        *vertices = s->points.data();
    if (neighbours)
        *neighbours = s->adjacency_list.data();
    if (endIndex)
        *endIndex = s->adjacency_start.data();
    vl::surf::on_tin_changed(*s);   // the caller may change the arrays
    return 1;
}

int dfGetTINCapacity(unsigned int* vertexCapacity, unsigned int* neighbourCapacity)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = e.current;
    if (!s || !s->HasTin())
        return Fail(e, "The surface has no TIN");
    if (vertexCapacity)
        *vertexCapacity = static_cast<unsigned int>(std::min(s->points.size(), s->adjacency_start.size()));
    if (neighbourCapacity)
        *neighbourCapacity = static_cast<unsigned int>(s->adjacency_list.size());
    return 1;
}

int dfSetTIN(unsigned int vertexCount, unsigned int faceCount)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = e.current;
    if (!s || !s->HasTin())
        return Fail(e, "The surface has no TIN");
    if (vertexCount == 0 || vertexCount > s->points.size() || vertexCount > s->adjacency_start.size())
        return Fail(e, "More TIN vertices than the arrays hold");
    unsigned int previous = 0;
    for (unsigned int v = 0; v < vertexCount; ++v) {
        if (s->adjacency_start[v] < previous || s->adjacency_start[v] > s->adjacency_list.size())
            return Fail(e, "A TIN neighbour list lies outside the neighbour array");
        previous = s->adjacency_start[v];
    }
    for (unsigned int k = 0; k < previous; ++k) {
        if (s->adjacency_list[k] >= vertexCount)
            return Fail(e, "A TIN neighbour is not a vertex");
    }
    if (faceCount > previous)
        return Fail(e, "More TIN faces than neighbour entries");
    s->vertex_count = s->point_count = vertexCount;
    s->points.resize(vertexCount);
    s->adjacency_start.resize(vertexCount);
    // A TIN written by the caller replaces any break-line data.
    std::vector<std::uint32_t>().swap(s->break_vertices);
    std::vector<std::uint32_t>().swap(s->break_list);
    std::vector<std::uint8_t>().swap(s->vertex_flags);
    vl::surf::on_tin_changed(*s);
    s->face_count = faceCount;
    return 1;
}

// The display mesh of the named surface, made current: its TIN (mode 0) or
// its triangulated grid (mode 2).
static int DisplayMesh(const char* name, int mode)
{
    Engine& e = Eng();
    Surface* s = MakeCurrent(e, name);
    if (!s)
        return 0;
    if (!ReadyTin(e, *s))
        return 0;
    return vl::surf::build_display_mesh(*s, mode);
}

int dfTinNew(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    return DisplayMesh(name, Eng().settings.tinOrTgrid != 0 ? 2 : 0);
}

int dfTin(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    return DisplayMesh(name, 0);
}

int dfTgrd(const char* name)
{
    Guard guard(vl::surf::engine_lock());
    return DisplayMesh(name, 2);
}

int dfGetPoints(unsigned int* vertexCount, structDFPoint** vertices, unsigned int* faceListLength,
                unsigned int** faceList)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!e.meshBuilt)
        return Fail(e, "No display mesh was built");
    if (vertexCount)
        *vertexCount = static_cast<unsigned int>(e.meshVertices.size());
    if (vertices)
        *vertices = e.meshVertices.data();
    if (faceListLength)
        *faceListLength = static_cast<unsigned int>(e.meshFaces.size());
    if (faceList)
        *faceList = e.meshFaces.data();
    return 1;
}

int dfGetFaceColorList(unsigned int* count, int** colours)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!e.meshBuilt)
        return Fail(e, "No display mesh was built");
    if (count)
        *count = static_cast<unsigned int>(e.meshColours.size());
    if (colours)
        *colours = e.meshColours.data();
    return 1;
}

int dfGetZ(const char* name, double x, double y, double* z)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (z)
        *z = 0.0;
    Surface* s = name ? vl::surf::find_surface(name) : nullptr;
    if (!s)
        return Fail(e, "No such surface");
    // A surface of points is triangulated for its first lookup.
    if (!s->HasTin() && !s->points.empty())
        ReadyTin(e, *s);
    Surface* was = e.current;
    e.current = s;
    structDFPoint p{x, y, 0.0};
    const int found = std::isfinite(x) && std::isfinite(y) ? vl::surf::z_at_point(p) : 0;
    e.current = was;
    if (!found)
        return Fail(e, "The position lies outside the surface");
    if (z)
        *z = p.z;
    return 1;
}

void dfSetPolylineSink(DfPolylineSink sink, void* context)
{
    Guard guard(vl::surf::engine_lock());
    Eng().sink = sink;
    Eng().sinkContext = context;
}

int dfContourDefineDXF(FILE* file, const char* polylineHeader, const char* sequenceEnd, const char* vertex)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!file || !polylineHeader || !sequenceEnd || !vertex)
        return Fail(e, "No DXF output given");
    if (!vl::surf::CheckRecordFormat(polylineHeader, 1) || !vl::surf::CheckRecordFormat(sequenceEnd, 0)
        || !vl::surf::CheckRecordFormat(vertex, 3))
        return Fail(e, "A DXF record text holds a conversion other than %f, or too many");
    e.dxfFile = file;
    e.dxfHeader = polylineHeader;
    e.dxfEnd = sequenceEnd;
    e.dxfVertex = vertex;
    return 1;
}

int dfContour(const char* name, int closedRegions, double x0, double y0, double z0, int output)
{
    Guard guard(vl::surf::engine_lock());
    return dfContourX(name, closedRegions, Eng().settings.tinOrTgrid, x0, y0, z0, output);
}

int dfGetPolylineColour()
{
    Guard guard(vl::surf::engine_lock());
    return vl::surf::graphics_polyline_colour();
}

int dfGetStats(const char* name, double* extents, unsigned int* counts, float* values, char* description,
               int descriptionSize, unsigned int* breakLineCount)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    Surface* s = name ? vl::surf::find_surface(name) : nullptr;
    if (!s)
        return Fail(e, "No such surface");
    // Triangulated when needed, long faces marked when the limit is on.
    if (!ReadyTin(e, *s) && s->grid.empty())
        return 0;
    Surface* was = e.current;
    e.current = s;
    // Extents of the points: the first vertex_count points (the TIN's).
    if (!s->stats)
        vl::surf::update_extents(*s);
    vl::surf::fill_surface_statistics();
    e.current = was;
    if (extents) {
        const double box[6] = {s->point_min.x, s->point_min.y, s->point_min.z,
                               s->point_max.x, s->point_max.y, s->point_max.z};
        std::copy(box, box + 6, extents);
    }
    if (counts) {
        counts[0] = s->point_count;
        counts[1] = s->vertex_count;
        counts[2] = s->statsTriangles;
    }
    if (values) {
        if (s->stats)
            std::copy(s->stats->begin(), s->stats->begin() + 6, values);
        else
            std::fill(values, values + 6, 0.0f);
    }
    if (description && descriptionSize > 0) {
        const std::size_t n = std::min<std::size_t>(s->description.size(), static_cast<std::size_t>(descriptionSize - 1));
        std::memcpy(description, s->description.data(), n);
        description[n] = '\0';
    }
    if (breakLineCount)
        *breakLineCount = s->BreakCount();
    return 1;
}

// Whether the named surface is in memory; a box asks for it to be loaded
// when not (surface files are not read yet).
static bool VolumeSurfaceAvailable(const char* name)
{
    Surface* s = name && *name ? vl::surf::find_surface(name) : nullptr;
    if (s && s != &Eng().dot)
        return true;
    vl::surf::show_message_box(
        vl::surf::FormatMessage("You need to load this surface:\n%s", name ? name : ""), vl::surf::kBoxExclamation);
    return false;
}

// The surfaces of a volume command: both in memory and not the same one.
static bool VolumeSurfacesReady(const char* first, const char* second)
{
    if (!VolumeSurfaceAvailable(first))
        return false;
    if (second && *second) {
        if (vl::surf::NormalName(first) == vl::surf::NormalName(second)) {
            vl::surf::show_message_box(
                vl::surf::message_text(21690, "You have the same surface picked for\nboth the top and second "
                                              "surfaces.\nNo calculation will be performed."),
                vl::surf::kBoxExclamation);
            return false;
        }
        if (!VolumeSurfaceAvailable(second))
            return false;
    }
    return true;
}

// Puts back the surface that was current before a volume command.
static void RestoreCurrent(Engine& e, Surface* was)
{
    vl::surf::release_lowest_neighbour_table();
    e.current = was;
}

int dfVolSurface(const char* first, const char* second, double elevation, double* positive, double* negative,
                 double* net, double* averageDepth, double* planArea)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    vl::surf::VolumeResults results;
    double* out[5] = {positive, negative, net, averageDepth, planArea};
    std::copy(out, out + 5, results.r);
    results.Zero();
    if (!VolumeSurfacesReady(first, second))
        return Fail(e, "A volume surface is not in memory, or both surfaces are the same");
    Surface* was = e.current;
    const int r = vl::surf::start_surface_volume(first, second ? second : "", elevation, results);
    RestoreCurrent(e, was);
    return r ? 1 : Fail(e, "No volume could be computed");
}

int dfVolAreaStart(const char* first, const char* second, double elevation)
{
    Guard guard(vl::surf::engine_lock());
    vl::surf::VolumeState& v = vl::surf::volume_state();
    v.areaFirst = std::string(first ? first : "").substr(0, 63);
    v.areaSecond = std::string(second ? second : "").substr(0, 63);
    v.areaElevation = elevation;
    if (v.boundary.empty()) {
        v.boundary.reserve(25);
        v.boundaryListed = true;
    }
    return 1;
}

int dfVolAreaAddVertex(double y, double x, double z)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    if (!Finite(x, y, z))
        return Fail(e, "A boundary vertex has a coordinate that is not a number");
    vl::surf::VolumeState& v = vl::surf::volume_state();
    if (v.boundary.size() == v.boundary.capacity())
        v.boundary.reserve(v.boundary.size() + 25);
    v.boundary.push_back({x, y, z});
    v.boundaryListed = true;
    return 1;
}

int dfVolAreaResetVertexList()
{
    Guard guard(vl::surf::engine_lock());
    vl::surf::VolumeState& v = vl::surf::volume_state();
    std::vector<structDFPoint>().swap(v.boundary);
    v.boundaryListed = false;
    return 1;
}

int dfVolAreaEnd(double* positive, double* negative, double* net, double* averageDepth, double* planArea,
                 double* surfaceArea)
{
    Guard guard(vl::surf::engine_lock());
    Engine& e = Eng();
    vl::surf::VolumeState& v = vl::surf::volume_state();
    vl::surf::VolumeResults results;
    double* out[6] = {positive, negative, net, averageDepth, planArea, surfaceArea};
    std::copy(out, out + 6, results.r);
    results.Zero();
    if (!v.boundaryListed) {
        vl::surf::show_message_box(
            vl::surf::message_text(21691, "No boundary has been set for the Area Volume calculation."),
            vl::surf::kBoxExclamation);
        return Fail(e, "No boundary has been set");
    }
    if (v.boundary.size() < 3) {
        vl::surf::show_message_box(vl::surf::message_text(21692, "There must be at least 3 points in the boundary\n"
                                                                 "for the Area Volume calculation."),
                                   vl::surf::kBoxExclamation);
        return Fail(e, "The boundary has fewer than 3 points");
    }
    // The ring closed by its first vertex, on a copy: the list stays as
    // the caller built it.
    std::vector<structDFPoint> ring = v.boundary;
    ring.push_back(ring.front());
    const std::string first = v.areaFirst, second = v.areaSecond;
    if (!VolumeSurfacesReady(first.c_str(), second.c_str()))
        return Fail(e, "A volume surface is not in memory, or both surfaces are the same");
    Surface* was = e.current;
    const int r = vl::surf::start_area_volume(ring.data(), static_cast<int>(ring.size()), first.c_str(),
                                              second.c_str(), v.areaElevation, results);
    RestoreCurrent(e, was);
    return r ? 1 : Fail(e, "No area volume could be computed");
}

} // extern "C"
