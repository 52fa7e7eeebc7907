/*
 * Checks points, partial derivatives and iso curves of rational B-spline surfaces. Plain surface
 * data goes through buildNurbsSurface, and the resulting degrees, knots and net are passed to the
 * static NurbsFuncs calls, directly or through the two helpers pointOf and derivativesOf.
 * Derivatives are compared with closed formulas or with differences of surface points, and iso
 * curves with surface points or net rows, so surfacePoint is the reference for much of the rest.
 */
#include "nurbsfuncs.h"
#include "nurbsfuncs_surface.h"
#include "nurbssurfacebuilder.h"

#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Kelvo;
using KelvoTest::buildNurbsSurface;
using KelvoTest::NurbsSurfaceData;
using KelvoTest::StreamCapture;

namespace {

void expectNear(const Vector3d& got, const Vector3d& want, double tol, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

void expectSamePole(const ControlPoint3d& a, const ControlPoint3d& b) {
    // Compares stored coordinates and weight, so poles that project to the same point with
    // different weights count as different.
    EXPECT_NEAR(a.x, b.x, 1e-14);
    EXPECT_NEAR(a.y, b.y, 1e-14);
    EXPECT_NEAR(a.z, b.z, 1e-14);
    EXPECT_NEAR(a.w, b.w, 1e-14);
}

Point3d pointOf(const GmNurbsSurface& s, double u, double v) {
    // surfacePoint pairs degree and knots for u, then for v; ratSurfaceDerivs below takes both
    // degrees first and both knot vectors after them.
    return NurbsFuncs::surfacePoint(s.getDegreeU(), s.getKnotsU(), s.getDegreeV(), s.getKnotsV(),
                                    s.getNet(), u, v);
}

std::vector<Vector3d> derivativesOf(const GmNurbsSurface& s, double u, double v) {
    // The result order is S, Su, Sv, Suu, Suv, Svv. A failed call is recorded but does not end the
    // test.
    std::vector<Vector3d> d;
    EXPECT_TRUE(NurbsFuncs::ratSurfaceDerivs(s.getDegreeU(), s.getDegreeV(), s.getKnotsU(),
                                             s.getKnotsV(), s.getNet(), u, v, d));
    return d;
}

// Quarter of a unit cylinder: a rational quadratic arc in u, straight in v
// from z = 0 to z = 2.
NurbsSurfaceData quarterCylinder() {
    const double h = std::sqrt(0.5);
    NurbsSurfaceData d;
    d.degreeU = 2;
    d.degreeV = 1;
    d.knotsU = {0, 0, 0, 1, 1, 1};
    d.knotsV = {0, 0, 1, 1};
    // The data holds plain coordinates next to the weight, with rows along u and columns along v.
    // The middle pole is therefore (1, 1) with weight h, not the weighted (h, h) that a
    // homogeneous net stores.
    d.poles = {{{1, 0, 0, 1}, {1, 0, 2, 1}},
               {{1, 1, 0, h}, {1, 1, 2, h}},
               {{0, 1, 0, 1}, {0, 1, 2, 1}}};
    return d;
}

// Biquadratic with an inner u knot, uneven weights and the other net layout.
NurbsSurfaceData weightedBiquadratic() {
    NurbsSurfaceData d;
    d.degreeU = 2;
    d.degreeV = 2;
    d.knotsU = {0, 0, 0, 0.5, 1, 1, 1};
    d.knotsV = {0, 0, 0, 1, 1, 1};
    d.distribution = NET_V_VARS_FIRST;
    d.poles.resize(4);
    // Weights cycle through 0.5, 0.9, 1.3 and 1.7, so the divisor stays positive; pole (1, 2) has
    // (3 + 2) % 4 = 1 and gets 0.9.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            d.poles[i].push_back({double(i), double(j), std::sin(i + 2.0 * j),
                                  0.5 + 0.4 * ((3 * i + j) % 4)});
    return d;
}

TEST(NurbsFuncsSurface, BilinearPatchPointsAndDerivatives) {
    // S(u, v) = (u, v, u v).
    const GmNurbsSurface s = buildNurbsSurface(KelvoTest::bilinearPatch(1.0));
    ASSERT_TRUE(s.isValid());
    const double params[][2] = {{0.5, 0.5}, {0, 0}, {1, 1}, {1, 0}, {0.25, 0.75}};
    for (const auto& uv : params) {
        const double u = uv[0], v = uv[1];
        SCOPED_TRACE(std::to_string(u) + ", " + std::to_string(v));
        const std::vector<Vector3d> d = derivativesOf(s, u, v);
        ASSERT_EQ(d.size(), 6u);
        expectNear(d[0], {u, v, u * v}, 1e-14, "S");
        expectNear(d[1], {1, 0, v}, 1e-14, "Su");
        expectNear(d[2], {0, 1, u}, 1e-14, "Sv");
        // The product u v is linear in either parameter, so Suu and Svv vanish and Suv is 1.
        expectNear(d[3], {0, 0, 0}, 1e-14, "Suu");
        expectNear(d[4], {0, 0, 1}, 1e-14, "Suv");
        expectNear(d[5], {0, 0, 0}, 1e-14, "Svv");
        expectNear(Vector3d(pointOf(s, u, v)), d[0], 1e-14, "surfacePoint");
    }
}

TEST(NurbsFuncsSurface, RationalDerivativesAgreeWithFiniteDifferences) {
    struct Case { const char* name; NurbsSurfaceData data; double uv[4][2]; };
    const Case cases[] = {
        {"quarter cylinder", quarterCylinder(), {{0.5, 0.5}, {0.1, 0.9}, {0.8, 0.3}, {0.3, 0.05}}},
        // u stays clear of the inner knot, where Suu jumps.
        {"weighted biquadratic", weightedBiquadratic(),
         {{0.2, 0.3}, {0.7, 0.6}, {0.35, 0.9}, {0.9, 0.1}}},
    };
    // The samples keep more than this step from the range ends and from the inner knot 0.5, so
    // shifted points are neither clamped nor moved into another polynomial piece.
    const double h = 1e-4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GmNurbsSurface s = buildNurbsSurface(c.data);
        ASSERT_TRUE(s.isValid());
        for (const auto& uv : c.uv) {
            const double u = uv[0], v = uv[1];
            SCOPED_TRACE(std::to_string(u) + ", " + std::to_string(v));
            auto S = [&](double du, double dv) { return Vector3d(pointOf(s, u + du, v + dv)); };
            const std::vector<Vector3d> d = derivativesOf(s, u, v);
            ASSERT_EQ(d.size(), 6u);
            expectNear(d[0], S(0, 0), 1e-14, "S");
            expectNear(d[1], (S(h, 0) - S(-h, 0)) / (2 * h), 1e-6, "Su");
            expectNear(d[2], (S(0, h) - S(0, -h)) / (2 * h), 1e-6, "Sv");
            // Rounding near 1e-16 divided by h * h = 1e-8 leaves about 1e-8, well under the 1e-5
            // allowed.
            expectNear(d[3], (S(h, 0) - 2.0 * S(0, 0) + S(-h, 0)) / (h * h), 1e-5, "Suu");
            expectNear(d[4], (S(h, h) - S(h, -h) - S(-h, h) + S(-h, -h)) / (4 * h * h), 1e-5, "Suv");
            expectNear(d[5], (S(0, h) - 2.0 * S(0, 0) + S(0, -h)) / (h * h), 1e-5, "Svv");
        }
    }
    // The cylinder's points lie on the unit circle, its u tangent across it.
    const GmNurbsSurface cyl = buildNurbsSurface(quarterCylinder());
    for (double u : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        const std::vector<Vector3d> d = derivativesOf(cyl, u, 0.5);
        EXPECT_NEAR(std::hypot(d[0].x, d[0].y), 1.0, 1e-14);
        EXPECT_NEAR(d[0].z, 1.0, 1e-14);
        // The radius is constant along u, so the dot product of position and u tangent in x and y
        // is zero.
        EXPECT_NEAR(d[0].x * d[1].x + d[0].y * d[1].y, 0.0, 1e-13);
    }
}

TEST(NurbsFuncsSurface, MatrixFormKeepsOnlyOrdersUpToTwo) {
    const GmNurbsSurface s = buildNurbsSurface(weightedBiquadratic());
    // Starts with another size and a nonzero fill, so the call has to resize to 3 x 3 and clear
    // the entries it does not compute.
    Matrix<Vector3d> SKL(1, 1, Vector3d(9, 9, 9));
    ASSERT_TRUE(NurbsFuncs::ratSurfaceDerivs(2, 2, s.getKnotsU(), s.getKnotsV(), s.getNet(), 0.3,
                                             0.4, SKL));
    ASSERT_EQ(SKL.getM(), 3u);
    ASSERT_EQ(SKL.getN(), 3u);
    // Entry [k][l] is the k-th derivative in u and the l-th in v. Entries with k + l above 2 are
    // zero by convention, which says nothing about the surface's real derivatives of that order.
    EXPECT_EQ(SKL[1][2], Vector3d(0, 0, 0));
    EXPECT_EQ(SKL[2][1], Vector3d(0, 0, 0));
    EXPECT_EQ(SKL[2][2], Vector3d(0, 0, 0));
    EXPECT_NE(SKL[1][1], Vector3d(0, 0, 0));

    // The homogeneous table holds the weighted point and its weight.
    Matrix<ControlPoint3d> SKLw;
    ASSERT_TRUE(NurbsFuncs::surfaceDerivsAlg1(2, s.getKnotsU(), 2, s.getKnotsV(), s.getNet(), 0.3,
                                              0.4, SKLw));
    const Point3d p = pointOf(s, 0.3, 0.4);
    EXPECT_NEAR(SKLw[0][0].x / SKLw[0][0].w, p.x, 1e-14);
    EXPECT_NEAR(SKLw[0][0].z / SKLw[0][0].w, p.z, 1e-14);
    EXPECT_EQ(SKLw[2][2].w, 0.0);
}

TEST(NurbsFuncsSurface, LinearDirectionHasNoSecondDerivative) {
    // q = 1: only first derivatives in v are computed; Svv stays exactly 0.
    const GmNurbsSurface s = buildNurbsSurface(quarterCylinder());
    Matrix<ControlPoint3d> SKLw;
    ASSERT_TRUE(NurbsFuncs::surfaceDerivsAlg1(2, s.getKnotsU(), 1, s.getKnotsV(), s.getNet(), 0.4,
                                              0.6, SKLw));
    EXPECT_EQ(SKLw[0][2].x, 0.0);
    EXPECT_EQ(SKLw[0][2].w, 0.0);
    // The u direction is still computed: the weight is quadratic in u with pole weights 1, h, 1,
    // so its second derivative is 2 * (1 - 2 * h + 1), about 1.17.
    EXPECT_NE(SKLw[2][0].w, 0.0);
}

TEST(NurbsFuncsSurface, IsoCurvePolesReproduceTheSurface) {
    const GmNurbsSurface s = buildNurbsSurface(weightedBiquadratic());
    const Net<ControlPoint3d>& net = s.getNet();
    const auto& U = s.getKnotsU();
    const auto& V = s.getKnotsV();
    for (double u : {0.0, 0.3, 0.5, 0.75, 1.0}) {
        SCOPED_TRACE(u);
        std::vector<ControlPoint3d> poles;
        // Fixing u leaves a curve along v, hence nrV = 3 poles used with the knots V. The poles
        // keep their weights, so curvePoint can evaluate them like those of an ordinary curve. The
        // value 0.5 sits on the inner knot.
        ASSERT_TRUE(NurbsFuncs::surfaceExtractIsoCurve(2, 2, U, V, net, 'u', u, poles));
        ASSERT_EQ(poles.size(), net.nrV);
        for (double v : {0.0, 0.4, 1.0})
            expectNear(Vector3d(NurbsFuncs::curvePoint(2, V, poles, v)), Vector3d(pointOf(s, u, v)),
                       1e-13, "constant u");
    }
    for (double v : {0.0, 0.6, 1.0}) {
        SCOPED_TRACE(v);
        std::vector<ControlPoint3d> poles;
        ASSERT_TRUE(NurbsFuncs::surfaceExtractIsoCurve(2, 2, U, V, net, 'v', v, poles));
        ASSERT_EQ(poles.size(), net.nrU);
        for (double u : {0.0, 0.3, 0.6, 1.0})
            expectNear(Vector3d(NurbsFuncs::curvePoint(2, U, poles, u)), Vector3d(pointOf(s, u, v)),
                       1e-13, "constant v");
    }
}

// Clamped knots make the surface border depend on the outer net rows alone, so the extracted poles
// equal stored ones, weights included. Values outside the range count as the nearer end: 1.5 gives
// the last row and -0.5 the first.
TEST(NurbsFuncsSurface, IsoCurveAtAndBeyondTheEnds) {
    const GmNurbsSurface s = buildNurbsSurface(weightedBiquadratic());
    const Net<ControlPoint3d>& net = s.getNet();
    struct Case { char dir; double value; bool lastRow; };
    const Case cases[] = {{'u', 0.0, false}, {'u', 1.0, true}, {'u', 1.5, true}, {'u', -0.5, false},
                          {'v', 0.0, false}, {'v', 1.0, true}, {'v', 2.0, true}, {'v', -1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.dir) + " " + std::to_string(c.value));
        std::vector<ControlPoint3d> poles;
        ASSERT_TRUE(NurbsFuncs::surfaceExtractIsoCurve(2, 2, s.getKnotsU(), s.getKnotsV(), net,
                                                       c.dir, c.value, poles));
        const std::size_t along = c.dir == 'u' ? net.nrV : net.nrU;
        ASSERT_EQ(poles.size(), along);
        for (std::size_t j = 0; j < along; ++j) {
            if (c.dir == 'u')
                expectSamePole(poles[j], net.get(c.lastRow ? net.nrU - 1 : 0, j));
            else
                expectSamePole(poles[j], net.get(j, c.lastRow ? net.nrV - 1 : 0));
        }
    }
}

TEST(NurbsFuncsSurface, IsoCurveWithAnUnknownDirection) {
    const GmNurbsSurface s = buildNurbsSurface(KelvoTest::bilinearPatch(0.0));
    // Three stale poles: an unknown direction must return false and also empty the output.
    std::vector<ControlPoint3d> poles(3);
    StreamCapture capture;
    EXPECT_FALSE(NurbsFuncs::surfaceExtractIsoCurve(1, 1, s.getKnotsU(), s.getKnotsV(), s.getNet(),
                                                    'x', 0.5, poles));
    EXPECT_TRUE(poles.empty());
    EXPECT_EQ(KelvoTest::maskLineNumbers(capture.err()),
              "ERROR : nurbsfuncs::Kelvo::NurbsFuncs::surfaceExtractIsoCurve() : LINE : "
              "wrong value for direction given\n");
}

// Two rows of degree 0 need 2 + 0 + 1 = 3 knots. The first row alone sets the surface below u =
// 0.5 and the second above it, so z is 1 at u = 0.2 and 3 at u = 0.7.
TEST(NurbsFuncsSurface, DegreeZeroDirectionIsPiecewiseConstant) {
    NurbsSurfaceData d;
    d.degreeU = 0;
    d.degreeV = 1;
    d.knotsU = {0, 0.5, 1};
    d.knotsV = {0, 0, 1, 1};
    d.poles = {{{0, 0, 1}, {0, 1, 1}}, {{0, 0, 3}, {0, 1, 3}}};
    const GmNurbsSurface s = buildNurbsSurface(d);
    ASSERT_TRUE(s.isValid());
    EXPECT_NEAR(pointOf(s, 0.2, 0.5).z, 1.0, 1e-14);
    EXPECT_NEAR(pointOf(s, 0.7, 0.5).z, 3.0, 1e-14);
    const std::vector<Vector3d> der = derivativesOf(s, 0.7, 0.5);
    // Tolerance 0 demands an exact zero for the constant direction. Along v, y runs from 0 to 1,
    // which gives Sv = (0, 1, 0).
    expectNear(der[1], {0, 0, 0}, 0, "Su");
    expectNear(der[2], {0, 1, 0}, 1e-14, "Sv");
}

} // namespace
