// The parameter curve of a co-edge.
#ifndef KELVO_PARCURVE_H
#define KELVO_PARCURVE_H

#include "curve.h"
#include "gmcurve.h"

namespace Kelvo {

class IntCurve;
class NurbsCurve2d;

// The edge's curve in the parameter plane of the face: either its own 2-D
// curve (index 0) or one of the two parameter curves of an intersection
// curve (index +-1, +-2), for its whole life.
// Owns: the referenced intersection curve or its own 2-D curve (child).
class ParCurve : public Curve {
    KELVO_CLASS(ParCurve)
public:
    ParCurve(IntCurve* referencedCurve, int index, bool reversed);
    ParCurve(NurbsCurve2d* curve2d, bool reversed);
    ~ParCurve() override;

    void print(std::ostream& os) const override;
    // Always UNKNOWN.
    CurveForm getForm() const override;
    // The referenced curve's interval, or empty.
    Interval getParameterInterval() const override;

    // The 2-D curve this parameter curve stands for; null when there is none.
    NurbsCurve2d* getParCurve() const;

    IntCurve* getReferencedCurve() const { return referencedCurve; }
    NurbsCurve2d* getCurve2d() const { return curve2d; }
    int getIndex() const { return index; }
    bool isReversed() const { return reversed; }

private:
    IntCurve* referencedCurve = nullptr;
    NurbsCurve2d* curve2d = nullptr;
    int index = 0;
    bool reversed = false;
};

} // namespace Kelvo

#endif
