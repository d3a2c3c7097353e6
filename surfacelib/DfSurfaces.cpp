// Named surfaces of the surface library and their exported calls: points and
// break lines in, the TIN in fan layout, the display mesh, elevations,
// contours and statistics out.
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

using vl::surf::Engine;
using vl::surf::Surface;

namespace {

std::mutex g_lock;

Engine& Eng()
{
    static Engine engine;
    return engine;
}

int Fail(Engine& e, const char* text)
{
    e.lastError = text;
    return 0;
}

bool Finite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

} // namespace

extern "C" {

const char* dfGetLastError()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return Eng().lastError.c_str();
}

int dfClearSurface(const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = name ? e.Find(name) : nullptr;
    if (!s)
        s = e.Find(".");
    s->Clear();
    return 1;
}

int dfSurfaceExists(const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return name && Eng().Find(name) ? 1 : 0;
}

int dfMakeCurrent(const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    return e.MakeCurrent(name) ? 1 : Fail(e, "No surface name given");
}

int dfSetDescription(const char* name, const char* description)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = e.MakeCurrent(name);
    if (!s)
        return Fail(e, "No surface name given");
    s->description = description ? description : "";
    return 1;
}

int dfSetPoints(const char* name, unsigned int count, const structDFPoint* points)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (count > 0 && !points)
        return Fail(e, "No points given");
    for (unsigned int i = 0; i < count; ++i) {
        if (!Finite(points[i].x, points[i].y, points[i].z))
            return Fail(e, "A point has a coordinate that is not a number");
    }
    Surface* s = e.MakeCurrent(name);
    if (!s)
        return Fail(e, "No surface name given");
    s->Clear();
    s->points.assign(points, points + count);
    return 1;
}

int dfAddListStart(const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = e.MakeCurrent(name);
    if (!s)
        return Fail(e, "No surface name given");
    e.listTarget = s;
    return 1;
}

int dfAddListPnt(double x, double y, double z)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (!e.listTarget)
        return Fail(e, "No point list was started");
    if (!Finite(x, y, z))
        return Fail(e, "A point has a coordinate that is not a number");
    if (dfGetFilterElev() && (z < dfGetMinElev() || z > dfGetMaxElev()))
        return Fail(e, "The point lies outside the elevation filter");
    e.listTarget->points.push_back({x, y, z});
    e.listTarget->DropTin();
    return 1;
}

int dfAddListEnd()
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    const bool open = e.listTarget != nullptr;
    e.listTarget = nullptr;
    return open ? 1 : Fail(e, "No point list was started");
}

int dfAddPntToSurface(const char* name, double x, double y, double z)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (!Finite(x, y, z))
        return Fail(e, "A point has a coordinate that is not a number");
    Surface* s = e.MakeCurrent(name);
    if (!s)
        return Fail(e, "No surface name given");
    const bool hadTin = s->hasTin;
    s->points.push_back({x, y, z});
    s->DropTin();
    if (hadTin)
        e.Triangulate(*s);
    return 1;
}

int dfAddBrkListStart_multiple(const char* name, int blockSize)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (blockSize <= 0)
        return Fail(e, "The block size must be positive");
    Surface* s = e.MakeCurrent(name);
    if (!s)
        return Fail(e, "No surface name given");
    e.breakTarget = s;
    e.breakLine.clear();
    return 1;
}

int dfAddBrkListPnt_multiple(int newLine, double x, double y, double z, int /*blockSize*/)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (!e.breakTarget || !Finite(x, y, z))
        return 0;
    if (dfGetFilterElev() && (z < dfGetMinElev() || z > dfGetMaxElev()))
        return 0;
    if (newLine)
        e.FlushBreakLine();
    e.breakLine.push_back({x, y, z});
    // A break line is kept whole however long it is: cutting it at a block
    // boundary would lose the segment between two blocks. So no block is
    // ever reported full, and the caller never has to start a new line.
    return 0;
}

int dfAddBrkListEnd_multiple()
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (!e.breakTarget)
        return Fail(e, "No break-line list was started");
    e.FlushBreakLine();
    e.breakTarget = nullptr;
    return 1;
}

int dfCallTri()
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    return e.Triangulate(*e.current) ? 1 : 0;
}

int dfGetTIN(unsigned int* vertexCount, structDFPoint** vertices, unsigned int** neighbours, unsigned int** endIndex)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = e.current;
    if (!s || !s->hasTin)
        return Fail(e, "The surface has no TIN");
    if (vertexCount)
        *vertexCount = s->vertexCount;
    if (vertices)
        *vertices = s->vertices.data();
    if (neighbours)
        *neighbours = s->neighbours.data();
    if (endIndex)
        *endIndex = s->endIndex.data();
    s->DropDerived();   // the caller may change the arrays
    return 1;
}

int dfGetTINCapacity(unsigned int* vertexCapacity, unsigned int* neighbourCapacity)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = e.current;
    if (!s || !s->hasTin)
        return Fail(e, "The surface has no TIN");
    if (vertexCapacity)
        *vertexCapacity = static_cast<unsigned int>(s->vertices.size());
    if (neighbourCapacity)
        *neighbourCapacity = static_cast<unsigned int>(s->neighbours.size());
    return 1;
}

int dfSetTIN(unsigned int vertexCount, unsigned int faceCount)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = e.current;
    if (!s || !s->hasTin)
        return Fail(e, "The surface has no TIN");
    if (vertexCount == 0 || vertexCount > s->vertices.size())
        return Fail(e, "More TIN vertices than the arrays hold");
    unsigned int previous = 0;
    for (unsigned int v = 0; v < vertexCount; ++v) {
        if (s->endIndex[v] < previous || s->endIndex[v] > s->neighbours.size())
            return Fail(e, "A TIN neighbour list lies outside the neighbour array");
        previous = s->endIndex[v];
    }
    for (unsigned int k = 0; k < previous; ++k) {
        if (s->neighbours[k] >= vertexCount)
            return Fail(e, "A TIN neighbour is not a vertex");
    }
    if (faceCount > previous)
        return Fail(e, "More TIN faces than neighbour entries");
    s->vertexCount = vertexCount;
    s->faceCount = faceCount;
    s->DropDerived();
    return 1;
}

int dfTinNew(const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = e.MakeCurrent(name);
    if (!s)
        return Fail(e, "No surface name given");
    if (!s->hasTin && !e.Triangulate(*s))
        return 0;
    e.BuildMesh(*s);
    return 1;
}

int dfGetPoints(unsigned int* vertexCount, structDFPoint** vertices, unsigned int* faceListLength,
                unsigned int** faceList)
{
    std::lock_guard<std::mutex> guard(g_lock);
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
    std::lock_guard<std::mutex> guard(g_lock);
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
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = name ? e.Find(name) : nullptr;
    if (!s)
        return Fail(e, "No such surface");
    if (!s->hasTin && !e.Triangulate(*s))
        return 0;
    double found;
    if (!std::isfinite(x) || !std::isfinite(y) || !e.ElevationAt(*s, x, y, found))
        return Fail(e, "The position lies outside the surface");
    if (z)
        *z = found;
    return 1;
}

void dfSetPolylineSink(DfPolylineSink sink, void* context)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Eng().sink = sink;
    Eng().sinkContext = context;
}

int dfContourDefineDXF(FILE* file, const char* polylineHeader, const char* sequenceEnd, const char* vertex)
{
    std::lock_guard<std::mutex> guard(g_lock);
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

int dfContour(const char* name, int kind, double x0, double y0, double z0, int output)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    if (kind != 0 || (output != 0 && output != 1))
        return Fail(e, "Unknown contour output");
    Surface* s = name ? e.Find(name) : nullptr;
    if (!s)
        return Fail(e, "No such surface");
    if (!s->hasTin && !e.Triangulate(*s))
        return 0;
    if (output == 0 && !e.sink)
        return Fail(e, "No polyline output registered");
    if (output == 1 && !e.dxfFile)
        return Fail(e, "No DXF output defined");
    const int ok = e.Contour(*s, dfGetContourInterval(), x0, y0, z0, output) ? 1 : 0;
    if (output == 1)
        e.dxfFile = nullptr;   // the definition serves one call
    return ok;
}

int dfGetStats(const char* name, double* extents, unsigned int* counts, float* values, char* description,
               int descriptionSize, unsigned int* breakLineCount)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Engine& e = Eng();
    Surface* s = name ? e.Find(name) : nullptr;
    if (!s)
        return Fail(e, "No such surface");
    if (!s->hasTin && !e.Triangulate(*s))
        return 0;
    const vl::surf::Statistics& st = e.Stats(*s);
    if (extents)
        std::copy(st.extents, st.extents + 6, extents);
    if (counts) {
        counts[0] = static_cast<unsigned int>(s->points.size());
        counts[1] = s->vertexCount;
        counts[2] = st.triangles;
    }
    if (values)
        std::copy(st.values, st.values + 6, values);
    if (description && descriptionSize > 0) {
        const std::size_t n = std::min<std::size_t>(s->description.size(), static_cast<std::size_t>(descriptionSize - 1));
        std::memcpy(description, s->description.data(), n);
        description[n] = '\0';
    }
    if (breakLineCount)
        *breakLineCount = static_cast<unsigned int>(s->breaks.size());
    return 1;
}

int dfReadDfb(const wchar_t* /*path*/, DfNameSink /*sink*/, void* /*context*/)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return Fail(Eng(), "Surface files (.dfb) cannot be read: the surface file format is not supported yet");
}

} // extern "C"
