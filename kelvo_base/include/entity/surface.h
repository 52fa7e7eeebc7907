// Abstract surface entity: base of planes, NURBS surfaces and polygon meshes.
#ifndef KELVO_SURFACE_H
#define KELVO_SURFACE_H

#include "gmbase.h"
#include "geometry.h"

namespace Kelvo {

// Owns: nothing of its own.
class Surface : public Geometry {
    KELVO_CLASS(Surface)
public:
    Surface() = default;
    ~Surface() override;

    void print(std::ostream& os) const override;

    // Not implemented by any kernel surface: TODO line once, null.
    virtual Surface* createOffset(double distance) const;
    // Not implemented here: TODO line once, the point (-1, -1, -1).
    virtual Point3d evaluatePosition(const Point2d& uv) const;
};

} // namespace Kelvo

#endif
