// Unit normal of one mesh polygon from its corners.
#ifndef KELVO_CALCULATEPOLYGONNORMAL_H
#define KELVO_CALCULATEPOLYGONNORMAL_H

#include "action.h"
#include "gmbase.h"

namespace Kelvo {

// Apply to a Polygon, then read `normal` (valid after a true return).
// Holds no references.
class CalculatePolygonNormal : public Action {
    KELVO_CLASS(CalculatePolygonNormal)
public:
    CalculatePolygonNormal() : normal(0.0, 0.0, 1.0) {}
    ~CalculatePolygonNormal() override;

    // Triangles: cross product of the first two sides; larger rings: the
    // unweighted sum of the corner cross products along the next links.
    bool apply(const Entity* entity) override;
    void reset() override;

    UnitVector3d normal;
};

} // namespace Kelvo

#endif
