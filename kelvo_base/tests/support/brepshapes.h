// Single-face bodies for the B-rep suites that need more than the cube:
// faces with holes, loops that use one edge twice, edges of other curves.
#ifndef KELVO_BREPSHAPES_H
#define KELVO_BREPSHAPES_H

#include "brepfixtures.h"

#include "gmnurbscurve3d.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace KelvoTest {

// The degree-1 NURBS curve from a to b (knots 0 0 1 1, weights 1).
Kelvo::GmNurbsCurve3d lineNurbsCurve(const Kelvo::Point3d& a, const Kelvo::Point3d& b);

// Every entity reachable from `root` through the children lists, the root
// included: what a copy and its source may share shows up in both.
std::unordered_set<const Kelvo::BaseEntity*> reachableEntities(const Kelvo::BaseEntity* root);

// One planar face in a body of its own (one lump, one shell). Rings list
// corner indices, the outer ring first, then the holes. A corner pair used
// by a second co-edge shares the first one's edge: the co-edge runs along
// or against it as its corners say, and the two are partners.
// The body holds one outside reference; `release` gives it back.
struct FaceBody {
    // Curve of edge number `index` (creation order) from start to end.
    using CurveMaker = std::function<Kelvo::Curve3d*(Kelvo::Vertex* start, Kelvo::Vertex* end, std::size_t index)>;

    FaceBody(const std::vector<Kelvo::Point3d>& corners, const std::vector<std::vector<int>>& rings,
             const Kelvo::Vector3d& normal, const CurveMaker& curve = {});
    ~FaceBody();
    FaceBody(const FaceBody&) = delete;
    FaceBody& operator=(const FaceBody&) = delete;
    void release();

    Kelvo::Body* body = nullptr;
    Kelvo::Face* face = nullptr;
    std::vector<Kelvo::Loop*> loops;
    // All rings' co-edges in ring order, ring after ring.
    std::vector<Kelvo::CoEdge*> coEdges;
    std::vector<Kelvo::Edge*> edges;
    std::vector<Kelvo::Vertex*> vertices;
};

// The unit square in z = 0 with a spike from corner (1, 0) in to
// (0.5, 0.5) and back: one loop of six co-edges that uses the spike's edge
// twice (co-edges 1 and 2, partners of each other).
std::unique_ptr<FaceBody> makeSpikedSquare();
// The square [0, 3]^2 in z = 0 with the square hole [1, 2]^2.
std::unique_ptr<FaceBody> makeSquareWithHole(const FaceBody::CurveMaker& curve = {});
// The triangle (0,0,0), (1,0,0), (0,1,0).
std::unique_ptr<FaceBody> makeTriangle(const FaceBody::CurveMaker& curve = {});

// A pillow of two triangles over (0,0,0) A, (1,0,0) B, (0,1,0) C, the first
// facing +z, the second -z, partnered along B-C and C-A; their side A-B is
// two edges, so the only rim is a sliver hole of two co-edges: A -> B on
// the first face's first co-edge, B -> A on the second face's last. One
// body, one shell; nothing holds it.
Kelvo::Body* makeSliverPillow();

} // namespace KelvoTest

#endif
