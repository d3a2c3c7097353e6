// The part of a TIN's triangles that lies inside a boundary polygon: each
// triangle the boundary crosses is clipped by it, and the volumes and areas
// come from the clipped piece, which lies in the triangle's own plane. The
// triangles themselves and their heights stay as they are.
#pragma once

#include "Mesaform.h"

#include <cstdint>
#include <vector>

namespace vl::surf {

// A triangle's share inside the boundary: the volume above 0 (never
// negative), minus the volume below 0 (never positive), the plan area and
// the sloped area.
struct ClippedShare {
    double positive = 0.0, negative = 0.0, plan = 0.0, surface = 0.0;
    bool any = false;   // some of the triangle lies inside
    bool whole = false; // all of it: the caller's own measures apply
};

class AreaClip {
public:
    // `ring`: the boundary's vertices in order, either orientation, closed
    // or not (a repeated first vertex is dropped); only x and y are read.
    // Inside is decided by crossing parity, so each lobe of a boundary that
    // crosses itself counts.
    explicit AreaClip(const std::vector<structDFPoint>& ring);

    // The share of triangle a, b, c (heights in z) inside the boundary.
    ClippedShare Share(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c) const;

private:
    struct Pt {
        double x, y;
    };
    bool Inside(double x, double y) const;
    bool MayCross(double xlo, double xhi, double ylo, double yhi) const;
    void Cells(double xlo, double xhi, double ylo, double yhi, int& i0, int& i1, int& j0, int& j1) const;

    std::vector<Pt> ring_;
    bool usable_ = false;      // three or more distinct vertices
    double xmin_ = 0.0, xmax_ = 0.0, ymin_ = 0.0, ymax_ = 0.0;
    int nx_ = 0, ny_ = 0;
    double cellX_ = 0.0, cellY_ = 0.0;
    std::vector<std::uint32_t> start_; // per cell, into edges_
    std::vector<std::uint32_t> edges_; // edge k runs from ring_[k] to ring_[k + 1]
};

} // namespace vl::surf
