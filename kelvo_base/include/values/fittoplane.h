// Orthogonal least-squares plane through a point set.
#ifndef KELVO_FITTOPLANE_H
#define KELVO_FITTOPLANE_H

#include "gmbase.h"
#include "gmplane.h"
#include "result.h"

#include <vector>

namespace Kelvo {

// The centroid of the points and their covariance about it (sums divided by
// the count); the points must not be empty.
void pointCovariance(const std::vector<Point3d>& points, Point3d& centroid, double (&covariance)[3][3]);

// The plane through the centroid whose normal is the eigenvector of the
// smallest eigenvalue of the points' covariance. Fewer than 3 points leave
// the plane untouched (PARAMETER_IS_BAD); a failed decomposition leaves the
// default plane and passes its result on.
Result fitToPlaneOrthogonal(const std::vector<Point3d>& points, GmPlane& plane);

} // namespace Kelvo

#endif
