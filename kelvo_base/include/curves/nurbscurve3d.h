// The NURBS curve entity in space.
#ifndef KELVO_NURBSCURVE3D_H
#define KELVO_NURBSCURVE3D_H

#include "curve3d.h"
#include "gmnurbscurve3d.h"

namespace Kelvo {

class NurbsCurve3d : public Curve3d {
    KELVO_CLASS(NurbsCurve3d)
public:
    // Copies the curve as it is; no check runs.
    explicit NurbsCurve3d(const GmNurbsCurve3d& curve);
    ~NurbsCurve3d() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    CurveForm getForm() const override;
    Interval getParameterInterval() const override;
    Point3d evaluatePosition(double u) const override;
    // An invalid curve: error, false.
    bool reverse() override;

    bool isValid() const;
    const GmNurbsCurve3d& getCurve() const { return curve; }

private:
    GmNurbsCurve3d curve;
};

} // namespace Kelvo

#endif
