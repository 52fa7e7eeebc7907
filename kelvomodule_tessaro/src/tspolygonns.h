// The building polygon: a shared-coordinate polygon with holes.
#ifndef KELVO_TSPOLYGONNS_H
#define KELVO_TSPOLYGONNS_H

#include "polygonns.h"

#include <vector>

namespace Kelvo {

// A PolygonNs whose inherited half-edge list is the outer ring, with one
// half-edge list per inner ring besides. Operations that read the half-edge
// list see the outer ring only; those that read the half-edge children
// (centroid, plane, half-edge starting/ending at) see every ring.
// Owns: the half-edges of all rings (children, one reference each).
// Refers to: its rings' half-edges through the lists (no references).
class TSPolygonNs : public PolygonNs {
    KELVO_CLASS(TSPolygonNs)

    // Rings outer first; their next/previous links are the caller's. An
    // empty list gives a polygon without half-edges.
    explicit TSPolygonNs(const std::vector<HalfEdgeList>& loops);
    // A PolygonNs over the coordinates (partner search, ring linked); no
    // inner rings.
    explicit TSPolygonNs(const Coordinate3dList& coordinates);
    ~TSPolygonNs() override;

    void print(std::ostream& os) const override;
    // Triangulated when the polygon has holes, otherwise one face set.
    bool writeToInventor(std::ostream& os) const override;
    bool writeOutlineToInventor(std::ostream& os) const override;
    // The polygon with its holes as triangles in its plane. False (after the
    // triangulator's ERROR line) with nothing written when it cannot be
    // triangulated.
    virtual bool writeTriangulatedToInventor(std::ostream& os) const;
    // The outer ring, then each inner ring in order.
    virtual std::vector<HalfEdgeList> getLoops() const;
    // The same rings, in `rings` as pointers into this polygon (valid while
    // it is not edited), without copying them.
    void listLoops(std::vector<const HalfEdgeList*>& rings) const;

    const std::vector<HalfEdgeList>& getInnerLoops() const { return innerLoops; }

private:
    std::vector<HalfEdgeList> innerLoops;
};

} // namespace Kelvo

#endif
