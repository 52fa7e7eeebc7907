// The building mesh: a shared-coordinate mesh surface of TSPolygonNs.
#ifndef KELVO_TSMESHSURFACENS_H
#define KELVO_TSMESHSURFACENS_H

#include "meshsurfacens.h"

namespace Kelvo {

// Owns: its polygons (children, one reference each), which own their
// half-edges of every ring; and the feature's points in the host's order
// (children too), those that no polygon uses included.
class TSMeshSurfaceNs : public MeshSurfaceNs {
    KELVO_CLASS(TSMeshSurfaceNs)

    // Adopts the polygons in order; an empty list gives a WARNING and an
    // empty mesh.
    explicit TSMeshSurfaceNs(const PolygonList& polygons);
    // The same, then adopts the points in order.
    TSMeshSurfaceNs(const PolygonList& polygons, const Coordinate3dList& points);
    ~TSMeshSurfaceNs() override;

    void print(std::ostream& os) const override;
    // Deep only: a copy sharing nothing with this mesh, whose polygons have
    // their outer rings only. Not deep: a TODO notice (once) and null.
    TSMeshSurfaceNs* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    bool writePolygonsToInventor(std::ostream& os) const override;
    // Distinct corners of all rings (inner rings included), in creation order.
    Coordinate3dList getCoordinates() const override;
    // The points the mesh was built over, in the host's order; empty for a
    // mesh made from polygons alone.
    const Coordinate3dList& getPoints() const { return points; }

private:
    Coordinate3dList points;
};

} // namespace Kelvo

#endif
