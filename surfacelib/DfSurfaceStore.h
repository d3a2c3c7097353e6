// The surface library's engine state: the named surfaces with their points,
// break lines and TIN arrays, and the routines that work on one surface
// (triangulation into fan layout, display mesh, elevation lookup, contours,
// statistics). The exported calls in DfSurfaces.cpp lock and forward here.
#pragma once

#include "Mesaform.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::surf {

struct Statistics {
    bool valid = false;
    double extents[6] = {};   // smallest x, y, z, largest x, y, z of the points
    unsigned int triangles = 0;
    float values[6] = {};     // slope min, max (degrees), plan area, surface area, volume above 0, below 0
};

// Triangles of a TIN in buckets of a regular grid, for elevation lookup.
struct TriangleIndex {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cell = 1;   // extent of the vertices, cell size
    int nx = 0, ny = 0;
    std::vector<std::uint32_t> start;   // per cell, into `tris`
    std::vector<std::uint32_t> tris;    // three vertex numbers per entry
};

struct Surface {
    std::string name;          // upper case; "." for the built-in surface
    std::string description;
    std::vector<structDFPoint> points;
    std::vector<std::vector<structDFPoint>> breaks;

    // TIN in fan layout (see Mesaform.h). The arrays' sizes are their
    // capacities; vertexCount and the end indices say what is used.
    bool hasTin = false;
    unsigned int vertexCount = 0;
    unsigned int faceCount = 0;
    std::vector<structDFPoint> vertices;
    std::vector<unsigned int> endIndex;
    std::vector<unsigned int> neighbours;

    // Derived from the TIN, made when first asked for.
    Statistics stats;
    std::unique_ptr<TriangleIndex> index;

    void Clear();
    void DropTin();
    void DropDerived();
    // Calls f(a, b, c) for every fan triangle (counter-clockwise) whose
    // numbers are valid vertices, distinct, and whose sides are no longer
    // than `maxSide` (0: no limit).
    template <typename F>
    void ForEachTriangle(double maxSide, F&& f) const;
};

class Engine {
public:
    Engine();
    Surface* Find(const std::string& name);
    // The named surface, created when new, made current. Null for a null or
    // empty name.
    Surface* MakeCurrent(const char* name);

    bool Triangulate(Surface& s);
    void BuildMesh(const Surface& s);
    bool ElevationAt(Surface& s, double x, double y, double& z);
    bool Contour(const Surface& s, double interval, double x0, double y0, double z0, int output);
    const Statistics& Stats(Surface& s);
    void FlushBreakLine();

    std::map<std::string, std::unique_ptr<Surface>> surfaces;
    Surface* current = nullptr;
    Surface* listTarget = nullptr;
    Surface* breakTarget = nullptr;
    std::vector<structDFPoint> breakLine;

    bool meshBuilt = false;
    std::vector<structDFPoint> meshVertices;
    std::vector<unsigned int> meshFaces;
    std::vector<int> meshColours;

    DfPolylineSink sink = nullptr;
    void* sinkContext = nullptr;
    FILE* dxfFile = nullptr;
    std::string dxfHeader, dxfEnd, dxfVertex;

    std::string lastError;

private:
    void EmitPolyline(double level, const std::vector<structDFPoint>& line, int output);
};

// Upper-cased surface name (ASCII letters only change).
std::string NormalName(const char* name);
// Whether a DXF record text holds at most `values` "%f" conversions and no
// other conversion ("%%" allowed).
bool CheckRecordFormat(const std::string& text, int values);
// The record text with each "%f" replaced by the next value ("%f" format).
std::string FormatRecord(const std::string& text, const double* values, int count);

template <typename F>
void Surface::ForEachTriangle(double maxSide, F&& f) const
{
    const double limit2 = maxSide * maxSide;
    unsigned int begin = 0;
    for (unsigned int v = 0; v < vertexCount; ++v) {
        // Lists the caller wrote are read only within the neighbour array.
        const unsigned int end = std::min<std::size_t>(endIndex[v], neighbours.size());
        for (unsigned int k = begin + 1; k < end; ++k) {
            const unsigned int a = neighbours[k - 1], b = neighbours[k];
            if (a >= vertexCount || b >= vertexCount || a == b || a == v || b == v)
                continue;
            if (maxSide > 0.0) {
                const structDFPoint &pv = vertices[v], &pa = vertices[a], &pb = vertices[b];
                auto d2 = [](const structDFPoint& p, const structDFPoint& q) {
                    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
                };
                if (d2(pv, pa) > limit2 || d2(pa, pb) > limit2 || d2(pb, pv) > limit2)
                    continue;
            }
            f(v, a, b);
        }
        begin = end;
    }
}

} // namespace vl::surf
