// Test-only construction of 2-D NURBS curve values from a degree, poles and
// knots: the kernel itself only builds straight ones.
#ifndef KELVO_NURBSCURVEBUILDER_H
#define KELVO_NURBSCURVEBUILDER_H

#include "gmnurbscurve2d.h"

#include <cstddef>
#include <vector>

namespace KelvoTest {

// A pole as Cartesian position and weight; stored weighted in the curve.
struct WeightedPoint2d {
    double x = 0.0;
    double y = 0.0;
    double w = 1.0;
};

// The curve of the given degree over the poles and knots, form OPEN; valid
// when there are at least degree + 1 poles, degree + poles + 1
// non-decreasing knots and no zero weight.
Kelvo::GmNurbsCurve2d buildNurbsCurve2d(std::size_t degree, const std::vector<WeightedPoint2d>& poles,
                                        const std::vector<double>& knots);

} // namespace KelvoTest

#endif
