// The blended-planes estimate: an elevation that extends a surface past its
// outline by blending the planes of the TIN triangles near the point. It
// works on the centroid surface, one point at the centroid of every usable
// triangle of the source TIN, triangulated in its turn; the query point is
// inserted into that triangulation for the moment of the query (with
// Delaunay edge flips, every change recorded) and the centroids that become
// its neighbours name the triangles whose planes are blended. Afterwards the
// triangulation is restored record by record.
#pragma once

#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vl::surf {

// One triangle of the triangle table: corners I, J0, J1 counter-clockwise,
// its number, its neighbours across I-J0 (edge code 1), J0-J1 (2) and
// J1-I (4), null on the outline, and its flags.
struct TriRecord {
    std::uint32_t I, J0, J1, number;
    TriRecord* nb1;
    TriRecord* nb2;
    TriRecord* nb4;
    std::uint16_t flags;
    std::uint16_t reserved[3];   // no padding: records compare byte for byte
};

// Flags of a triangle record.
enum : std::uint16_t {
    kTriPointIsJ1 = 0x800,
    kTriPointIsJ0 = 0x1000,
    kTriPointIsI = 0x2000,
    kTriSaved = 0x4000,     // saved on the undo list, or made by the insertion
    kTriRemoved = 0x8000,
};

// The triangle table of a TIN with what an insertion needs: the saved
// copy, each vertex's first fan triangle and triangle list, the new
// records (blocks of 1000 that never move), the undo list, the list of new
// triangles with the inserted point and the queue of triangles to test.
struct TriangleTable {
    std::vector<TriRecord> records;
    std::vector<TriRecord> saved;
    std::vector<std::int64_t> firstTriangle;
    std::vector<std::vector<std::uint32_t>> vertexTriangles;
    std::vector<std::unique_ptr<TriRecord[]>> blocks;
    std::size_t used = 0;   // records handed out of the blocks
    std::vector<std::pair<TriRecord*, TriRecord>> undo;
    std::vector<TriRecord*> fresh;
    std::vector<TriRecord*> queue;
    std::size_t queueHead = 0;
    std::uint32_t point = 0;   // the inserted point's index
    // The triangles with an outline edge: the same before every insertion
    // (the table is restored after each), so collected once.
    std::vector<TriRecord*> hullLeft, hullRight;
    bool hullCollected = false;
    std::uint64_t touched = 0;   // records restored by the last restore
};

// ---- Temporary point insertion -----------------------------------------------

// Makes room for the inserted point in the current surface, builds its
// triangle table, links it and saves its copy. 0, or 1 on failure.
MESAFORM_API int prepare_triangle_table(TriangleTable& table);
// Adds point p (in the slot one past the surface's points) to the table:
// inside `containing` (three triangles), or, when null, attached to every
// outline edge it sees; then flips until the table is Delaunay again. 0.
MESAFORM_API int insert_point_with_flips(Surface& s, TriangleTable& table, const structDFPoint& p,
                                         TriRecord* containing);
// Puts every changed record back from the undo list and forgets the
// insertion's new records.
MESAFORM_API void restore_triangle_table(TriangleTable& table);
// out = (x cos - y sin, x sin + y cos).
MESAFORM_API void rotate_plan_vector(double cosine, double sine, double x, double y, double& outX, double& outY);
// Attaches p (written to the inserted point's slot) to every outline edge
// it sees from outside, without flips; 0.
MESAFORM_API int attach_to_hull(Surface& s, TriangleTable& table, const structDFPoint& p);
// 1 when the pair must be flipped: F's edge e1 (1 or 2) is S's edge e2; the
// two third corners compared by their circle centres across the edge.
MESAFORM_API int maybe_flip(const Surface& s, const TriRecord& f, const TriRecord& t, int e1, int e2,
                            double* difference);

// ---- The blended-planes estimate ---------------------------------------------

// The estimate at (p.x, p.y) into p.z: the plain TIN elevation inside
// well-shaped parts of the TIN, else the blend of the planes of the
// triangles whose centroids become the point's neighbours. 1 when written.
// The centroid surface belongs to one source surface and TIN: a change of
// either builds it again.
MESAFORM_API int blended_planes_z(structDFPoint& p);
// Releases the centroid surface and everything built from it.
MESAFORM_API void release_centroid_surface();
// The blend at p over the live new triangles of the last insertion; sets
// *noNeighbour to 1 when it found none.
MESAFORM_API double interp_z(const structDFPoint& p, int* noNeighbour);
// The plan circumcentre of points a, b, c of the current surface; false for
// three points on one line.
MESAFORM_API bool circumcentre(std::uint32_t a, std::uint32_t b, std::uint32_t c, structDFPoint& centre);
// Whether the circumcentre of fan triangle k of vertex a (corners a, b, c)
// lies in the triangle itself or anywhere on the current surface's TIN.
MESAFORM_API int circumcentre_test(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t k);
// The centroid surface and its triangle table (for tests); null before the
// first estimate.
MESAFORM_API const Surface* centroid_surface();
MESAFORM_API TriangleTable* centroid_triangle_table();

} // namespace vl::surf
