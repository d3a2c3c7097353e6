// The search index of an alignment's plan elements for the station and
// offset of a point: the elements in road order, each with the box that
// holds its feet (CoordGeomType::FootBox), grouped eight to a node and the
// nodes eight to a node above, so that a node's box and its range of
// distances along the road hold those of the elements under it. Consecutive
// elements of a road lie close together, so the road order makes compact
// boxes.
//
// The answer is the one a walk over every element gives (AlignmentVL's
// StationOffsetOfPoint says which), found by projecting only the elements
// whose box (or, with a reference station, whose stations) could still
// change it. An element without a box (no usable geometry, a referenced
// point, a chain) is always tried.
//
// The index is made from the element list when it is first asked and again
// whenever the list or any plan geometry has changed since
// (PlanGeometryEditCount), so an edit cannot leave it stale.
#pragma once

#include <cstdint>
#include <vector>

class Alignment;
class CoordGeomType;
class CoordGeomVL;

class AlignmentPlanIndex {
public:
    // The station and offset of (x, y) on the list's elements, stations by
    // the alignment's start station: 1 with both, 0 when no element takes
    // the point (the outputs untouched). withinOnly, reference and
    // keepScale as AlignmentVL::StationOffsetOfPoint.
    int StationOffset(CoordGeomVL* geom, const Alignment& stations, double x, double y, int withinOnly,
                      const double* reference, int keepScale, double* station, double* offset);
    // How many times the index has been made (for the tests of its refresh).
    int BuildCount() const { return m_Builds; }

private:
    struct Item {
        CoordGeomType* element = nullptr;
        double s = 0, length = 0;        // distance at its start, its length
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int ordinal = 0;                 // its place among the present elements
        bool line = false;               // kind 19: may extend at either end
    };
    struct Node {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double d0 = 0, d1 = 0;           // distances its elements' feet span
        int first = 0, last = 0;         // items [first, last) or nodes below
        bool leaf = true;
        bool endLine = false;            // holds a line at either end
    };
    struct Best {
        bool have = false;
        double distance = 0, offset = 0;
        int ordinal = 0;
    };
    struct Query {
        const Alignment* stations;
        double x, y;
        int withinOnly;
        const double* reference;
        int keepScale;
    };

    void Refresh(CoordGeomVL* geom);
    void Build(CoordGeomVL* geom);
    // The element's distance and offset when the point is a candidate on it.
    bool Project(const Item& item, const Query& q, double* distance, double* offset) const;
    void Nearest(const Query& q, Best& best) const;
    void InOrder(const Query& q, int node, Best& best) const;
    bool MayImprove(const Query& q, const Best& best, double x0, double y0, double x1, double y1, double d0,
                    double d1) const;
    bool Extends(const Query& q, const Item& item) const;

    std::vector<Item> m_Items;
    std::vector<Node> m_Nodes;
    int m_RootFirst = 0, m_RootLast = 0;  // the top level's nodes
    int m_Count = 0;                      // the list's size, null entries included
    const CoordGeomVL* m_Geom = nullptr;
    const void* m_ListData = nullptr;
    std::size_t m_ListSize = 0;
    std::uint64_t m_Edits = 0;
    bool m_Built = false;
    int m_Builds = 0;
};
