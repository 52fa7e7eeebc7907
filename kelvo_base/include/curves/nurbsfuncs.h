// Points of rational B-spline curves (and, beside them, surfaces).
//
// Poles are homogeneous; the Cartesian result is divided by the weight.
// Parameters are not checked against the knot range here.
#ifndef KELVO_NURBSFUNCS_H
#define KELVO_NURBSFUNCS_H

#include "controlpoint.h"
#include "gmbase.h"

#include <cstddef>
#include <vector>

namespace Kelvo {
namespace NurbsFuncs {

// Corner cutting: the point at u of the curve of degree p on knots U.
Point3d curvePoint(std::size_t p, const std::vector<double>& U,
                   const std::vector<ControlPoint3d>& poles, double u);
Point2d curvePoint2d(std::size_t p, const std::vector<double>& U,
                     const std::vector<ControlPoint2d>& poles, double u);

} // namespace NurbsFuncs
} // namespace Kelvo

#endif
