// The building mesh: a shared-coordinate mesh surface of TSPolygonNs.
#ifndef KELVO_TSMESHSURFACENS_H
#define KELVO_TSMESHSURFACENS_H

#include "meshsurfacens.h"

namespace Kelvo {

// Owns: its polygons (children, one reference each), which own their
// half-edges of every ring.
class TSMeshSurfaceNs : public MeshSurfaceNs {
    KELVO_CLASS(TSMeshSurfaceNs)

    // Adopts the polygons in order; an empty list gives a WARNING and an
    // empty mesh.
    explicit TSMeshSurfaceNs(const PolygonList& polygons);
    ~TSMeshSurfaceNs() override;

    void print(std::ostream& os) const override;
    // Deep only: a copy sharing nothing with this mesh, whose polygons have
    // their outer rings only. Not deep: a TODO notice (once) and null.
    TSMeshSurfaceNs* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    bool writePolygonsToInventor(std::ostream& os) const override;
    // Distinct corners of all rings (inner rings included), in creation order.
    Coordinate3dList getCoordinates() const override;
};

} // namespace Kelvo

#endif
