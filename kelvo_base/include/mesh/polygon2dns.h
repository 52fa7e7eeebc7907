// 2-D polygons over shared coordinates: neighbouring polygons built on the
// same Coordinate2d objects find each other as partners.
#ifndef KELVO_POLYGON2DNS_H
#define KELVO_POLYGON2DNS_H

#include "polygon2d.h"

#include <vector>

namespace Kelvo {

// A 2-D polygon over shared corners; prints and writes as a Polygon2d.
// Owns: its half-edges (children, adopted once each).
// Keeps: `halfEdgeLists`, one list per ring (only the outer ring is built);
// the accessors read the first ring.
class Polygon2dNs : public Polygon2d {
    KELVO_CLASS(Polygon2dNs)
public:
    // Half-edges c0->c1, ..., c(n-1)->c0 with partner search. Null entries
    // are reported and skipped.
    explicit Polygon2dNs(const Coordinate2dList& coordinates);
    ~Polygon2dNs() override;

    bool setHalfEdges(const HalfEdge2dList& halfEdges) override;
    HalfEdge2d* getFirstHalfEdge() const override;
    HalfEdge2dList getHalfEdges() const override;
    HalfEdge2d* getHalfEdge(int i) const override;
    virtual std::vector<HalfEdge2dList> getHalfEdgeLists() const;

private:
    std::vector<HalfEdge2dList> halfEdgeLists;
};

} // namespace Kelvo

#endif
