// Polygons of meshes whose polygons share their corner coordinates.
#ifndef KELVO_POLYGONNS_H
#define KELVO_POLYGONNS_H

#include "polygon.h"

#include <iosfwd>
#include <string>

namespace Kelvo {

// A polygon over shared coordinates: neighbours on the same two coordinates
// become partners as the half-edges are built.
// Owns: its half-edges (children, one reference each).
// Keeps: `halfEdges`, the same half-edges in ring order (no references).
// After setFirstHalfEdge the list and the children order differ: every
// operation of this class reads the list; getCentroid and getPlane read the
// children.
class PolygonNs : public Polygon {
    KELVO_CLASS(PolygonNs)
public:
    // Half-edges c[0]->c[1], ..., c[n-1]->c[0], ring linked; fewer than
    // three coordinates give an ERROR and a polygon without half-edges.
    explicit PolygonNs(const Coordinate3dList& coordinates);
    // No half-edges; derived polygons fill `halfEdges` themselves.
    PolygonNs();
    ~PolygonNs() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;

    Polygon* getSideNeighbour(const Coordinate3d* a, const Coordinate3d* b) const override;
    Polygon* getSideNeighbour(const HalfEdge* h) const override;
    // Turns every half-edge (links too); the list order stays.
    bool reverse() override;
    // Rotates `halfEdges` only; children and ring links stay.
    HalfEdge* setFirstHalfEdge(HalfEdge* h) override;
    bool setHalfEdges(const HalfEdgeList& list) override;
    HalfEdgeList getHalfEdges() const override { return halfEdges; }
    HalfEdge* getHalfEdge(int i) const override;

    // Outline as a line set, without a DEF name.
    virtual bool writeOutlineToInventor(std::ostream& os) const;

protected:
    // The separator written by writeToInventor, under a given class name and
    // number (derived polygons write their own).
    bool writeFaceSet(std::ostream& os, const std::string& className, int number) const;
    // "Coordinate3 {" ... "}" of the start points of `halfEdges`.
    void writeCoordinateBlock(std::ostream& os) const;

    HalfEdgeList halfEdges;
};

} // namespace Kelvo

#endif
