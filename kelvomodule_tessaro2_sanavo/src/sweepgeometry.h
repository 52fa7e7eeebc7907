// Small geometry reads shared by the two sweeps.
#ifndef KELVO_SWEEPGEOMETRY_H
#define KELVO_SWEEPGEOMETRY_H

#include "edge.h"
#include "gmplane.h"
#include "kelvoface.h"
#include "straight.h"
#include "surface.h"
#include "vertex.h"

#include <limits>

namespace Kelvo {
namespace sweepgeometry {

constexpr double largest = std::numeric_limits<double>::max();
// Directions closer than this to parallel count as parallel.
constexpr double parallelEpsilon = 1.1102230246251565e-15;

inline const Plane* planeOf(const Face* face) {
    Surface* surface = face ? face->getSurface() : nullptr;
    return surface && surface->isOfType(Plane::classType) ? static_cast<const Plane*>(surface) : nullptr;
}

inline const Straight* straightOf(const Edge* edge) {
    Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    return curve && curve->isOfType(Straight::classType) ? static_cast<const Straight*>(curve) : nullptr;
}

inline Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

} // namespace sweepgeometry
} // namespace Kelvo

#endif
