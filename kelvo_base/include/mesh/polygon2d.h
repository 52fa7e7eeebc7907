// 2-D polygons: closed rings of 2-D half-edges, for planar polygon work
// (point-inside tests, polygon intersection).
#ifndef KELVO_POLYGON2D_H
#define KELVO_POLYGON2D_H

#include "box3d.h"
#include "halfedge2d.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

// Abstract level of the 2-D polygons: an Entity, not a Geometry.
class Geometry2d : public Entity {
    KELVO_CLASS(Geometry2d)
public:
    Geometry2d() = default;
    ~Geometry2d() override;
};

// Registers the intersection-record names and "MeshSurface3s" (names only).
void initIntersectionTypes();

class Polygon2d;
using Polygon2dList = std::vector<Polygon2d*>;

// A closed ring of 2-D half-edges.
// Owns: its half-edges (children, one reference each; the first child is
// the first half-edge). The ring links are written by `connect`.
class Polygon2d : public Geometry2d {
    KELVO_CLASS(Polygon2d)
public:
    Polygon2d() = default;
    // Adopts the half-edges in list order, then links them into a ring.
    explicit Polygon2d(const HalfEdge2dList& halfEdges);
    ~Polygon2d() override;

    void print(std::ostream& os) const override;
    // Deep: a new Polygon2d over shallow copies of the half-edges; not deep:
    // null.
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    Point3d getLabelPoint() const override;
    Box3d getBoundingBox() const override;

    virtual Point2d getLabelPoint2d() const;
    virtual Polygon2d* getSideNeighbour(const Coordinate2d* c1, const Coordinate2d* c2) const;
    virtual Polygon2d* getSideNeighbour(const HalfEdge2d* h) const;
    virtual Polygon2dList getVertexNeighbours() const;
    virtual Polygon2dList getSideNeighbours() const;
    virtual int getSideNumber(const HalfEdge2d* h) const;
    virtual int getSideNumber(const Coordinate2d* c1, const Coordinate2d* c2) const;
    virtual bool reverse();
    virtual HalfEdge2d* getHalfEdgeStartingAt(const Coordinate2d* c) const;
    virtual HalfEdge2d* getHalfEdgeEndingAt(const Coordinate2d* c) const;
    virtual HalfEdge2d* setFirstHalfEdge(HalfEdge2d* he);
    virtual bool setHalfEdges(const HalfEdge2dList& halfEdges);
    virtual HalfEdge2d* getFirstHalfEdge() const;
    virtual Point2d getCentroid() const;
    virtual unsigned int getNumberOfHalfEdges() const;
    virtual HalfEdge2dList getHalfEdges() const;
    virtual HalfEdge2d* getHalfEdge(int i) const;
    // Inside or on the boundary: true.
    virtual bool isPointInside(const Point2d& p, double tolerance) const;

    static bool connect(const HalfEdge2dList& halfEdges);
    static Coordinate2dList getCoordinates(const Polygon2d* polygon);

    int getCreationNumber() const { return ident.value(); }

protected:
    HalfEdge2dList getHalfEdgeChildren() const;
};

} // namespace Kelvo

#endif
