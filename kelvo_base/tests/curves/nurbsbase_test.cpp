/*
 * Checks B-spline building blocks on plain vectors, then curve evaluation with homogeneous poles.
 * findSpan locates the knot interval k of a parameter; basisFuns and dersBasisFuns take that k and
 * return the degree + 1 functions that can be nonzero there, so k must belong to the same
 * parameter and knot vector. Expected values are worked out by hand, taken from finite
 * differences, or follow from properties such as a sum of 1 and points on the unit circle.
 */
#include "controlpoint.h"
#include "kelvotestsupport.h"
#include "matrix.h"
#include "nurbsbase.h"
#include "nurbsfuncs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::maskVolatile;

namespace {

// n is the highest pole index, so the size is n + p + 2 = 8. The non-empty spans are 2, 3 and 4.
const std::vector<double> kKnots = {0, 0, 0, 1, 2, 3, 3, 3}; // p = 2, n = 4

// A knot belongs to the span it opens, so u = 1 gives 3. The end u = 3 falls back to the last
// non-empty span, 4, and parameters outside the range are clamped: -1 gives 2.
TEST(NurbsBaseTest, FindSpan) {
    struct Case {
        double u;
        size_t span;
    };
    const Case cases[] = {{-1, 2}, {0, 2}, {0.5, 2}, {1, 3}, {1.5, 3}, {2, 4}, {2.5, 4}, {3, 4}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(NurbsBase::findSpan(4, 2, c.u, kKnots), c.span);
    }
    // Longer vector: the binary search lands in every span.
    std::vector<double> U = {0, 0};
    for (int i = 1; i < 50; ++i) U.push_back(i);
    U.push_back(50);
    U.push_back(50);
    const size_t n = U.size() - 3; // p = 1
    // Quarter offsets keep u off the knots, so the strict upper bound holds.
    for (double u = 0.25; u < 50; u += 0.5) {
        const size_t k = NurbsBase::findSpan(n, 1, u, U);
        EXPECT_LE(U[k], u);
        EXPECT_LT(u, U[k + 1]);
    }
}

// The expected counts are those of a walk down from index k that stops before index 0. The knot 0
// stands at indices 0, 1 and 2 but gives s = 2. For u = 3 the span is 4 and its knot is 2, so the
// end knots above it are not seen and s = 0. Knots match within a tolerance: 1 + 5e-10 counts as
// 1.
TEST(NurbsBaseTest, FindSpanMultNeverCountsTheFirstKnot) {
    struct Case {
        double u;
        size_t k, s;
    };
    const Case cases[] = {{1, 3, 1}, {0, 2, 2}, {1 + 5e-10, 3, 1}, {0.5, 2, 0}, {3, 4, 0}, {2, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        size_t k = 99, s = 99;
        EXPECT_TRUE(NurbsBase::findSpanMult(4, 2, c.u, kKnots, k, s));
        EXPECT_EQ(k, c.k);
        EXPECT_EQ(s, c.s);
    }
}

TEST(NurbsBaseTest, BasisFunctionsAndPartitionOfUnity) {
    // Five stale entries: basisFuns has to shrink the vector to p + 1 = 3 and overwrite it. At u =
    // 0.5 the first function is (1 - u)^2 = 0.25 and the last u * u / 2 = 0.125.
    std::vector<double> N = {9, 9, 9, 9, 9};
    NurbsBase::basisFuns(2, 0.5, 2, kKnots, N);
    ASSERT_EQ(N.size(), 3u);
    EXPECT_DOUBLE_EQ(N[0], 0.25);
    EXPECT_DOUBLE_EQ(N[1], 0.625);
    EXPECT_DOUBLE_EQ(N[2], 0.125);
    NurbsBase::basisFuns(4, 2.5, 2, kKnots, N);
    EXPECT_DOUBLE_EQ(N[0], 0.125);
    EXPECT_DOUBLE_EQ(N[1], 0.625);
    EXPECT_DOUBLE_EQ(N[2], 0.25);

    // Clamped knot vectors of several degrees, one beyond the scratch size.
    for (size_t p : {1u, 2u, 3u, 5u, 21u}) {
        std::vector<double> U(p + 1, 0.0);
        for (int i = 1; i < 4; ++i) U.push_back(i);
        U.insert(U.end(), p + 1, 4.0);
        const size_t n = U.size() - p - 2;
        for (double u = 0; u <= 4; u += 0.125) {
            SCOPED_TRACE(testing::Message() << "p " << p << " u " << u);
            const size_t k = NurbsBase::findSpan(n, p, u, U);
            NurbsBase::basisFuns(k, u, p, U, N);
            ASSERT_EQ(N.size(), p + 1);
            EXPECT_NEAR(std::accumulate(N.begin(), N.end(), 0.0), 1.0, 1e-12);
            for (double v : N) EXPECT_GE(v, -1e-14);
        }
    }
}

TEST(NurbsBaseTest, BasisDerivativesMatchDifferences) {
    const double h = 1e-6;
    for (double u : {0.3, 1.4, 2.5}) {
        SCOPED_TRACE(u);
        // The samples lie at least 0.3 from a knot, so u - h and u + h share span k and one index
        // serves the calls below.
        const size_t k = NurbsBase::findSpan(4, 2, u, kKnots);
        DoubleMatrix ders(3, 3);
        EXPECT_TRUE(NurbsBase::dersBasisFuns(k, u, 2, 2, kKnots, ders));
        std::vector<double> N, Np, Nm;
        NurbsBase::basisFuns(k, u, 2, kKnots, N);
        NurbsBase::basisFuns(k, u + h, 2, kKnots, Np);
        NurbsBase::basisFuns(k, u - h, 2, kKnots, Nm);
        for (size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(ders[0][j], N[j], 1e-14);
            EXPECT_NEAR(ders[1][j], (Np[j] - Nm[j]) / (2 * h), 1e-6);
            // Dividing by h * h = 1e-12 magnifies rounding near 1e-16 to about 1e-4, hence the
            // wide tolerance.
            EXPECT_NEAR(ders[2][j], (Np[j] - 2 * N[j] + Nm[j]) / (h * h), 1e-3);
        }
    }
}

// Distance is measured from the first value of a group, not from the previous knot. With tolerance
// 1e-6, 0.6e-6 joins 0, but 1.2e-6 opens a new group although it is only 0.6e-6 past its
// neighbour.
TEST(NurbsBaseTest, EvalNrOfAppearGroupsByFirstValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> knots;
        std::vector<double> values;
        std::vector<uint64_t> mults;
    };
    const Case cases[] = {
        {{0, 0, 0, 0.5, 1, 1, 1}, {0, 0.5, 1}, {3, 1, 3}},
        {{0, 0.6e-6, 1.2e-6}, {0, 1.2e-6}, {2, 1}},
        {{0, 0.5e-6, 1, 1}, {0, 1}, {2, 2}},
        {{2}, {2}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knots.size());
        std::vector<double> values;
        std::vector<uint64_t> mults;
        EXPECT_TRUE(NurbsBase::evalNrOfAppear(c.knots, 1e-6, values, mults));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(mults, c.mults);
    }
    // A knot exactly one tolerance from the group's first value joins it.
    {
        std::vector<double> values;
        std::vector<uint64_t> mults;
        NurbsBase::evalNrOfAppear({0.0, 0.25, 0.5}, 0.25, values, mults);
        EXPECT_EQ(values, (std::vector<double>{0, 0.5}));
        EXPECT_EQ(mults, (std::vector<uint64_t>{2, 1}));
    }
    // NaN knots, first or later: each is a group of its own and the walk ends.
    for (const std::vector<double>& knots : {std::vector<double>{0, nan, 1}, std::vector<double>{nan, nan, 1}}) {
        std::vector<double> values;
        std::vector<uint64_t> mults;
        EXPECT_TRUE(NurbsBase::evalNrOfAppear(knots, 1e-6, values, mults));
        // NaN does not compare equal to itself, so the number of values is checked, not their
        // content.
        EXPECT_EQ(values.size(), 3u);
        EXPECT_EQ(mults, (std::vector<uint64_t>{1, 1, 1}));
    }
    StreamCapture cap;
    // Filled beforehand to show that refused empty input leaves values untouched.
    std::vector<double> values = {7};
    std::vector<uint64_t> mults = {7};
    EXPECT_FALSE(NurbsBase::evalNrOfAppear({}, 1e-6, values, mults));
    EXPECT_EQ(values, std::vector<double>{7});
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : nurbsbase::Kelvo::NurbsBase::evalNrOfAppear() : LINE : given array is empty\n");
}

// Poles carry the coordinates multiplied by the weight, so the middle one is the point (1, 1) with
// weight h. At u = 0.5, x and y are (0.25 + h / 2) / (0.5 + h / 2) = h. Parameters outside [0, 1]
// give the end points.
TEST(NurbsFuncsTest, QuarterCircle) {
    const double h = std::sqrt(2.0) / 2;
    const std::vector<double> U = {0, 0, 0, 1, 1, 1};
    const std::vector<ControlPoint3d> poles = {{1, 0, 0, 1}, {h, h, 0, h}, {0, 1, 0, 1}};
    struct Case {
        double u, x, y;
    };
    const Case cases[] = {{0.5, h, h}, {-0.1, 1, 0}, {1.5, 0, 1}, {0, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        Point3d p = NurbsFuncs::curvePoint(2, U, poles, c.u);
        EXPECT_NEAR(p.x, c.x, 1e-12);
        EXPECT_NEAR(p.y, c.y, 1e-12);
        EXPECT_EQ(p.z, 0);
    }
    for (double u = 0; u <= 1; u += 0.1) {
        Point3d p = NurbsFuncs::curvePoint(2, U, poles, u);
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 1.0, 1e-12) << u;
    }
}

TEST(NurbsFuncsTest, KnotRepeatedBeyondDegreeGivesTheRightHandLimit) {
    // Degree 1 with a double knot at 1 inside: s = 2 > p at u = 1.
    const std::vector<double> U = {0, 0, 1, 1, 2, 2};
    const std::vector<ControlPoint3d> poles = {{0, 0, 0, 1}, {1, 0, 0, 1}, {5, 5, 0, 1}, {6, 5, 0, 1}};
    // The curve jumps here: it arrives at (1, 0) from the left and leaves from (5, 5), the first
    // pole of the span [1, 2).
    Point3d p = NurbsFuncs::curvePoint(1, U, poles, 1.0);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    const std::vector<ControlPoint2d> poles2 = {{0, 0, 1}, {1, 0, 1}, {5, 5, 1}, {6, 5, 1}};
    Point2d q = NurbsFuncs::curvePoint2d(1, U, poles2, 1.0);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 5);
}

TEST(NurbsFuncsTest, WeightedLine2d) {
    // Homogeneous poles: (2, 4, 2) is the point (1, 2).
    const std::vector<double> U = {0, 0, 1, 1};
    const std::vector<ControlPoint2d> poles = {{2, 4, 2}, {3, 4, 1}};
    Point2d a = NurbsFuncs::curvePoint2d(1, U, poles, 0.0);
    EXPECT_DOUBLE_EQ(a.x, 1);
    EXPECT_DOUBLE_EQ(a.y, 2);
    Point2d m = NurbsFuncs::curvePoint2d(1, U, poles, 0.5);
    // Poles are blended before the division, (2.5, 4) over 1.5. Averaging the projected x values 1
    // and 3 would give 2.
    EXPECT_DOUBLE_EQ(m.x, 2.5 / 1.5);
    EXPECT_DOUBLE_EQ(m.y, 4.0 / 1.5);
}

} // namespace
