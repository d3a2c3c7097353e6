// Constrained Delaunay triangulation in the plane: the surface library's
// triangulator.
//
// Points are inserted one at a time (Bowyer-Watson cavities) in a biased
// randomized order whose rounds follow a Hilbert curve, each located by a
// visibility walk from the previous insertion, which gives expected
// O(n log n) time. The hull is closed by "ghost" triangles at a vertex at
// infinity, so points outside the current hull need no special case. All
// geometric decisions use the exact predicates of Predicates.h, so
// duplicates, collinear and cocircular points never break the structure:
// points with equal x and y are merged (the first kept), and cocircular
// points get one valid Delaunay triangulation.
//
// Constraint segments (break lines) are added afterwards by flipping the
// edges they cross (the quadrilateral of a crossed edge is flipped when it is
// convex, else tried again later) and then restoring the Delaunay property
// around the new edges by flips that never cross a constraint. A vertex lying
// on a segment splits it; a segment crossing an earlier constraint adds their
// intersection as a new vertex and splits both, unless the crossing lies
// within a ten-millionth of the points' extent of an end of either segment:
// then both go through that end.
#pragma once

#include "Mesaform.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vl::surf {

// A growable array whose new elements are left uninitialised (the
// triangulator writes every triangle slot before reading it).
template <typename T>
class RawBuffer {
public:
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    void resize(std::size_t n)
    {
        if (n > capacity_) {
            auto grown = std::make_unique_for_overwrite<T[]>(n);
            std::copy(data_.get(), data_.get() + size_, grown.get());
            data_ = std::move(grown);
            capacity_ = n;
        }
        size_ = n;
    }

private:
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

class MESAFORM_API Triangulation {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // A vertex added where two constraints cross: its position and where it
    // lies on the earlier constraint (from vertex `from` to `to`, at the
    // fraction `t`), for interpolating elevations. Numbered after the input
    // points in the order added.
    struct AddedPoint {
        double x, y;
        std::uint32_t from, to;
        double t;
    };

    // Triangulates `count` points (x, y read with the given stride in doubles,
    // so that x, y, z records can be passed directly). False, with no
    // triangles, when fewer than three of them do not lie on one line.
    bool Build(const double* xy, std::uint32_t count, std::uint32_t stride = 2);

    // Makes the segment between points i and j (input numbering, or added
    // points after them) an edge that later flips keep. False when the
    // triangulation is empty, an index is out of range or the segment could
    // not be inserted.
    bool InsertSegment(std::uint32_t i, std::uint32_t j);

    // The input point kept in place of point i (itself unless i repeats the x
    // and y of an earlier point).
    std::uint32_t Representative(std::uint32_t i) const;
    const std::vector<AddedPoint>& AddedPoints() const { return added_; }

    // Finite triangles, three vertex numbers each, counter-clockwise.
    void Triangles(std::vector<std::uint32_t>& abc) const;
    std::size_t TriangleCount() const;
    // Whether i-j is an edge, and whether it is a constrained one.
    bool HasEdge(std::uint32_t i, std::uint32_t j) const;
    bool IsConstrained(std::uint32_t i, std::uint32_t j) const;
    bool Empty() const { return !built_; }

private:
    const double* P(std::uint32_t v) const { return &xy_[2 * static_cast<std::size_t>(v)]; }
    bool IsGhost(std::uint32_t t) const { return V_[3 * t + 2] == kNone; }
    std::uint32_t Random3();
    inline bool InConflict(std::uint32_t t, const double* p) const;
    bool StrictlyBetween(std::uint32_t a, std::uint32_t b, const double* p) const;
    std::uint32_t Locate(const double* p, std::uint32_t start);
    // Inserts internal vertex v; returns v, or the vertex it duplicates.
    std::uint32_t InsertVertex(std::uint32_t v, std::uint32_t start);
    std::uint32_t AddVertex(double x, double y);
    std::uint32_t NewTriangle();
    void SetNeighbourTo(std::uint32_t t, std::uint32_t from, std::uint32_t to);
    bool FindEdge(std::uint32_t a, std::uint32_t b, std::uint32_t& t, int& e) const;
    void MarkEdge(std::uint32_t t, int e, bool on);
    void Flip(std::uint32_t t, int e);
    bool InsertSegmentInternal(std::uint32_t a, std::uint32_t b);

    bool built_ = false;
    std::uint32_t inputCount_ = 0;
    std::uint32_t rng_ = 0x9E3779B9u;
    std::vector<double> xy_;             // internal vertices, x, y
    std::vector<std::uint32_t> toInput_; // internal -> input number
    const std::vector<std::uint32_t>& InternalOf() const;
    mutable std::vector<std::uint32_t> toInternal_; // input number -> internal vertex kept (made on demand)
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged_;   // input number -> vertex it repeats
    std::vector<std::uint32_t> vtri_;    // internal vertex -> an incident triangle
    RawBuffer<std::uint32_t> V_;         // 3 vertices a triangle (kNone: at infinity, always third)
    RawBuffer<std::uint32_t> N_;         // neighbour across the edge opposite each vertex
    RawBuffer<std::uint8_t> C_;          // bit k: edge opposite vertex k is constrained
    RawBuffer<std::uint32_t> stamp_;
    std::uint32_t epoch_ = 0;
    std::uint32_t triCount_ = 0;
    double snap_ = 0.0;                  // crossings this close to a vertex go through it
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links_;   // scratch: boundary vertex -> new triangle
    std::uint32_t last_ = 0;             // triangle to start the next walk from
    std::vector<AddedPoint> added_;
    std::vector<std::uint32_t> stack_, cavity_, created_;
    struct BoundaryEdge {
        std::uint32_t u, w, outer;
        int outerIndex;
        bool constrained;
    };
    std::vector<BoundaryEdge> boundary_;
};

} // namespace vl::surf
