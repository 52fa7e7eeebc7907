// The NURBS curve entity in a parameter plane.
#ifndef KELVO_NURBSCURVE2D_H
#define KELVO_NURBSCURVE2D_H

#include "curve.h"
#include "gmnurbscurve2d.h"

namespace Kelvo {

class NurbsCurve2d : public Curve2d {
    KELVO_CLASS(NurbsCurve2d)
public:
    // Assigned from the given curve: an invalid one gives an invalid, empty
    // curve.
    explicit NurbsCurve2d(const GmNurbsCurve2d& curve);
    explicit NurbsCurve2d(GmNurbsCurve2d&& curve);
    ~NurbsCurve2d() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    CurveForm getForm() const override;
    Interval getParameterInterval() const override;
    // An invalid curve: error, false.
    bool reverse();

    bool isValid() const;
    const GmNurbsCurve2d& getCurve() const { return curve; }

private:
    GmNurbsCurve2d curve;
};

} // namespace Kelvo

#endif
