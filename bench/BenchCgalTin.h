// CGAL's Delaunay triangulation under a Triangulation_hierarchy_2 with an
// elevation at each vertex: the yardstick of the surface benchmarks that
// locate points in a TIN and interpolate there. Only with CGAL
// (VL_BENCH_WITH_CGAL).
#pragma once

#if defined(VL_BENCH_WITH_CGAL)
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_hierarchy_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <memory>
#include <vector>

using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalVertexInfo = CGAL::Triangulation_vertex_base_with_info_2<double, CgalKernel>;
using CgalVertex = CGAL::Triangulation_hierarchy_vertex_base_2<CgalVertexInfo>;
using CgalTds = CGAL::Triangulation_data_structure_2<CgalVertex, CGAL::Triangulation_face_base_2<CgalKernel>>;
using CgalDelaunay = CGAL::Delaunay_triangulation_2<CgalKernel, CgalTds>;
using CgalHierarchy = CGAL::Triangulation_hierarchy_2<CgalDelaunay>;

// The hierarchy of the points' plan positions, each vertex's elevation z(x, y).
template <typename Points>
std::unique_ptr<CgalHierarchy> MakeCgalHierarchy(const Points& points, double (*z)(double, double))
{
    auto h = std::make_unique<CgalHierarchy>();
    std::vector<CgalKernel::Point_2> in;
    for (const auto& p : points)
        in.emplace_back(p.x, p.y);
    h->insert(in.begin(), in.end());
    for (auto v = h->finite_vertices_begin(); v != h->finite_vertices_end(); ++v)
        v->info() = z(v->point().x(), v->point().y());
    return h;
}

// The elevation of the hierarchy's TIN at p, linear in the face that holds
// it; false outside the TIN.
inline bool CgalTinZ(const CgalHierarchy& h, const CgalKernel::Point_2& p, double& z)
{
    CgalHierarchy::Locate_type type;
    int li;
    const auto f = h.locate(p, type, li);
    if (type == CgalHierarchy::OUTSIDE_CONVEX_HULL || type == CgalHierarchy::OUTSIDE_AFFINE_HULL || h.is_infinite(f))
        return false;
    const auto &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
    const double det = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    const double wb = ((p.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (p.y() - a.y())) / det;
    const double wc = ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y())) / det;
    z = (1 - wb - wc) * f->vertex(0)->info() + wb * f->vertex(1)->info() + wc * f->vertex(2)->info();
    return true;
}
#endif
