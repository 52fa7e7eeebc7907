// The point entity of meshes and bodies.
#ifndef KELVO_COORDINATE3D_H
#define KELVO_COORDINATE3D_H

#include "geometry.h"
#include "gmbase.h"
#include "kelvokerneltypes.h"

#include <algorithm>
#include <vector>

namespace Kelvo {

class Polygon;

// One position in space. Meshes meet by sharing one object, never by equal
// values.
// Owns: nothing (never has children).
// Held by: its half-edges, vertices and other owners (as their child).
class Coordinate3d : public Geometry {
    KELVO_CLASS(Coordinate3d)

    explicit Coordinate3d(const Point3d& p) : point(p) {}
    Coordinate3d(double x, double y, double z) : point(x, y, z) {}
    Coordinate3d(const Coordinate3d& other) = default;
    ~Coordinate3d() override;

    void print(std::ostream& os) const override;
    // A new coordinate at the same point, linked to nothing; `deep` changes
    // nothing.
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    Point3d getLabelPoint() const override { return point; }

    // Polygons that start or end one of their half-edges here, each once,
    // in creation order.
    BaseEntityList getPolygonEntities() const;
    // The same as polygons; instantiated where `Polygon` is complete.
    template <class P = Polygon>
    std::vector<P*> getPolygons() const;

    Point3d point;
};

template <class P>
std::vector<P*> Coordinate3d::getPolygons() const {
    std::vector<P*> result;
    for (BaseEntity* e : getPolygonEntities()) result.push_back(static_cast<P*>(e));
    return result;
}

} // namespace Kelvo

#endif
