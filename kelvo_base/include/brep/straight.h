// The straight-line curve entity of B-rep edges.
#ifndef KELVO_STRAIGHT_H
#define KELVO_STRAIGHT_H

#include "curve3d.h"
#include "gmstraight.h"

namespace Kelvo {

// An unbounded line on an edge; its ends come from the edges it belongs to.
// Prints as its Curve3d level. Cannot be reversed.
class Straight : public Curve3d {
    KELVO_CLASS(Straight)
public:
    explicit Straight(const GmStraight& straight);
    ~Straight() override;

    // One line segment per parent edge, between the edge's ends.
    bool writeToInventor(std::ostream& os) const override;
    CurveForm getForm() const override;
    Interval getParameterInterval() const override;
    // origin + u * direction.
    Point3d evaluatePosition(double u) const override;

    const GmStraight& getCurve() const { return curve; }
    // The editing code moves and turns an edge's line in place.
    GmStraight& getCurve() { return curve; }

private:
    GmStraight curve;
};

} // namespace Kelvo

#endif
