// Points, derivatives and iso-parameter curves of rational B-spline
// surfaces.
//
// Poles are homogeneous (w*x, w*y, w*z, w); pole (i, j) of the net has u
// index i and v index j. Derivative tables are indexed [k][l], k the order in
// u and l the order in v, up to total order 2. Nothing here checks the
// parameters against the knot range: the surface value clamps and checks
// them before it calls.
#ifndef KELVO_NURBSFUNCS_SURFACE_H
#define KELVO_NURBSFUNCS_SURFACE_H

#include "controlpoint.h"
#include "gmbase.h"
#include "matrix.h"
#include "net.h"

#include <cstddef>
#include <vector>

namespace Kelvo {
namespace NurbsFuncs {

// Homogeneous derivatives SKLw[k][l] (3 x 3, entries with k + l > 2 zero).
bool surfaceDerivsAlg1(std::size_t p, const std::vector<double>& U, std::size_t q,
                       const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                       double v, Matrix<ControlPoint3d>& SKLw);

// Cartesian derivatives SKL[k][l] of the rational surface (3 x 3).
bool ratSurfaceDerivs(std::size_t p, std::size_t q, const std::vector<double>& U,
                      const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                      double v, Matrix<Vector3d>& SKL);

// The same as the list S, Su, Sv, Suu, Suv, Svv; empty on failure.
bool ratSurfaceDerivs(std::size_t p, std::size_t q, const std::vector<double>& U,
                      const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                      double v, std::vector<Vector3d>& derivatives);

// Cartesian derivatives from the homogeneous ones and their weights
// (wders[k][l] = SKLw[k][l].w). Always true.
bool ratSurfaceDerivsFromHomogeneous(const Matrix<ControlPoint3d>& SKLw, const DoubleMatrix& wders,
                                     Matrix<Vector3d>& SKL);

// The point at (u, v).
Point3d surfacePoint(std::size_t p, const std::vector<double>& U, std::size_t q,
                     const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                     double v);

// Homogeneous poles of the curve at constant u (direction 'u', running in v)
// or at constant v (direction 'v', running in u). Another direction: error,
// false, no poles.
bool surfaceExtractIsoCurve(std::size_t p, std::size_t q, const std::vector<double>& U,
                            const std::vector<double>& V, const Net<ControlPoint3d>& net,
                            char direction, double value, std::vector<ControlPoint3d>& poles);

} // namespace NurbsFuncs
} // namespace Kelvo

#endif
