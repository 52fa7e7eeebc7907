// Mesh polygons: closed rings of half-edges over shared coordinates.
#ifndef KELVO_POLYGON_H
#define KELVO_POLYGON_H

#include "box3d.h"
#include "gmplane.h"
#include "halfedge.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

class MeshSurface;
class Polygon;

using PolygonList = std::vector<Polygon*>;
using Coordinate3dList = std::vector<Coordinate3d*>;

// One face of a mesh.
// Owns: its half-edges (children, one reference each, in side order).
// Refers to: `meshSurface` (the mesh surface that last adopted it, no
// reference). The ring links of the half-edges are written by `connect`;
// operations that change the children leave them alone unless said so.
class Polygon : public Geometry {
    KELVO_CLASS(Polygon)
public:
    // Adopts the half-edges in list order; `connect` also links the ring.
    Polygon(const HalfEdgeList& halfEdges, bool connect);
    Polygon();
    ~Polygon() override;

    void print(std::ostream& os) const override;
    // Shallow: a plain Polygon sharing the half-edges. Deep: new corners
    // and half-edges (partner search on the new corners), ring linked.
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    Point3d getLabelPoint() const override;
    Box3d getBoundingBox() const override;

    virtual double getArea() const;
    virtual double getPerimeter() const;
    virtual Polygon* getSideNeighbour(const Coordinate3d* c1, const Coordinate3d* c2) const;
    virtual Polygon* getSideNeighbour(const HalfEdge* h) const;
    virtual PolygonList getVertexNeighbours(const MeshSurface* filter) const;
    virtual PolygonList getSideNeighbours(const MeshSurface* filter) const;
    virtual int getSideNumber(const HalfEdge* h) const;
    virtual int getSideNumber(const Coordinate3d* c1, const Coordinate3d* c2) const;
    virtual bool reverse();
    virtual HalfEdge* getHalfEdgeStartingAt(const Coordinate3d* c) const;
    virtual HalfEdge* getHalfEdgeEndingAt(const Coordinate3d* c) const;
    // Rotates the side order so that h is side 0; reference counts stay.
    virtual HalfEdge* setFirstHalfEdge(HalfEdge* h);
    // Replaces the half-edge children; ring links are the caller's.
    virtual bool setHalfEdges(const HalfEdgeList& halfEdges);
    virtual HalfEdge* getFirstHalfEdge() const;
    virtual Point3d getCentroid() const;
    virtual GmPlane getPlane() const;
    virtual MeshSurface* getMeshSurface() const;
    virtual int getNumberOfHalfEdges() const;
    virtual HalfEdgeList getHalfEdges() const;
    virtual HalfEdge* getHalfEdge(int i) const;
    // Point-in-polygon test in the polygon's plane, with tolerance eps.
    virtual bool isPointInside(const Point3d& p, double eps) const;

    // Set by the mesh surface that adopts the polygon.
    void setMeshSurface(MeshSurface* surface) { meshSurface = surface; }

    // Links the half-edges into a closed ring in list order.
    static bool connect(const HalfEdgeList& halfEdges);
    // The corners in ring order, walking the next links from the first
    // half-edge (at most once round, stopping at a null link).
    static Coordinate3dList getCoordinates(const Polygon* polygon);

    // Creation order (Polygon-level instance number), the order used where a
    // set of polygons is kept sorted.
    int getCreationNumber() const { return ident.value(); }

protected:
    // Half-edge children in children order.
    HalfEdgeList getHalfEdgeChildren() const;

private:
    MeshSurface* meshSurface = nullptr;
};

} // namespace Kelvo

#endif
