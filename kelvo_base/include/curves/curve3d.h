// Abstract 3-D curve entity.
#ifndef KELVO_CURVE3D_H
#define KELVO_CURVE3D_H

#include "curve.h"

namespace Kelvo {

class Curve3d : public Curve {
    KELVO_CLASS(Curve3d)
public:
    Curve3d() = default;
    ~Curve3d() override;

    void print(std::ostream& os) const override;

    virtual Point3d evaluatePosition(double u) const = 0;
    // Default: not implemented (warning, false); the direction stays.
    virtual bool reverse();
};

} // namespace Kelvo

#endif
