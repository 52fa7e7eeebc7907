// The intersection curve of two surfaces.
#ifndef KELVO_INTCURVE_H
#define KELVO_INTCURVE_H

#include "curve3d.h"

namespace Kelvo {

class NurbsCurve2d;
class NurbsCurve3d;
class Surface;

// A 3-D curve with its images in the parameter planes of the two surfaces
// it lies on. Either complete or empty (all members null), for its life.
// Owns: curve3d, surface1, surface2, curve2d1, curve2d2 (children, when set).
class IntCurve : public Curve3d {
    KELVO_CLASS(IntCurve)
public:
    // A failed check stores nothing.
    IntCurve(NurbsCurve3d* curve3d, double value, Surface* surface1, Surface* surface2,
             NurbsCurve2d* curve2d1, NurbsCurve2d* curve2d2);
    ~IntCurve() override;

    void print(std::ostream& os) const override;
    // The 3-D curve's output; false without one.
    bool writeToInventor(std::ostream& os) const override;
    CurveForm getForm() const override;
    Interval getParameterInterval() const override;
    Point3d evaluatePosition(double u) const override;
    // Reverses every present member, or none when one of them is invalid.
    bool reverse() override;

    NurbsCurve3d* getCurve3d() const { return curve3d; }
    NurbsCurve2d* getCurve2d1() const { return curve2d1; }
    NurbsCurve2d* getCurve2d2() const { return curve2d2; }
    Surface* getSurface1() const { return surface1; }
    Surface* getSurface2() const { return surface2; }
    double getValue() const { return value; }

private:
    NurbsCurve3d* curve3d = nullptr;
    Surface* surface1 = nullptr;
    Surface* surface2 = nullptr;
    NurbsCurve2d* curve2d1 = nullptr;
    NurbsCurve2d* curve2d2 = nullptr;
    double value = 0.0;
};

} // namespace Kelvo

#endif
