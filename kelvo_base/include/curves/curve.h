// Abstract curve entities: the geometry that edges (3-D curves) and
// co-edges (parameter curves, 2-D) carry.
#ifndef KELVO_CURVE_H
#define KELVO_CURVE_H

#include "coordinate3d.h"
#include "gmbase.h"
#include "gmcurve.h"

#include <iosfwd>

namespace Kelvo {

class Curve : public Geometry {
    KELVO_CLASS(Curve)
public:
    Curve() = default;
    ~Curve() override;

    // Header and closing brace with nothing between.
    void print(std::ostream& os) const override;

    virtual CurveForm getForm() const = 0;
    // The empty interval is [+inf, -inf].
    virtual Interval getParameterInterval() const = 0;
};

// A curve in the parameter plane of a surface.
class Curve2d : public Curve {
    KELVO_CLASS(Curve2d)
public:
    Curve2d() = default;
    ~Curve2d() override;
};

} // namespace Kelvo

#endif
