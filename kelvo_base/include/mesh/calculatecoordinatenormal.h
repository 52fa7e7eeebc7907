// Normal at a mesh coordinate: the normalised sum of the unit normals of
// the polygons that use it.
#ifndef KELVO_CALCULATECOORDINATENORMAL_H
#define KELVO_CALCULATECOORDINATENORMAL_H

#include "action.h"
#include "gmbase.h"

namespace Kelvo {

class MeshSurface;

// Apply to a Coordinate3d, then read `normal` (valid after a true return).
// Refers to: `meshSurface`, an optional filter (no reference); when set only
// its polygons count. Writes three trace lines per apply of an entity.
class CalculateCoordinateNormal : public Action {
    KELVO_CLASS(CalculateCoordinateNormal)
public:
    explicit CalculateCoordinateNormal(const MeshSurface* filter = nullptr)
        : normal(0.0, 0.0, 1.0), meshSurface(filter) {}
    ~CalculateCoordinateNormal() override;

    // Each polygon counts once, unweighted; one whose normal cannot be
    // computed adds nothing. No polygon passing the filter: zero vector, true.
    bool apply(const Entity* entity) override;
    void reset() override;

    UnitVector3d normal;
    const MeshSurface* meshSurface;
};

} // namespace Kelvo

#endif
