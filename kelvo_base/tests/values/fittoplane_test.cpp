/*
 * Checks the orthogonal plane fit on exact squares, on too few points and on noisy data, then
 * against a second computation. That reference fit takes the covariance through the general eigen
 * decomposition and builds the plane from the vector of the smallest eigenvalue. The last test
 * demands identical bits from both routes, and from the two decompositions run directly on the
 * same covariance matrix.
 */
#include "fittoplane.h"
#include "jacobieigendecomposition.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

TEST(FitToPlaneTest, FourPointSquares) {
    struct Case {
        const char* name;
        std::vector<Point3d> points;
        Point3d root;
        Vector3d normal;
        // Signed distance of the plane from the origin along the normal: (2, 0.5, 0.5) . (1, 0, 0)
        // = 2 in the second case.
        double dist;
    } cases[] = {
        {"z = 0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0.5, 0.5, 0}, {0, 0, 1}, 0},
        {"x = 2", {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}}, {2, 0.5, 0.5}, {1, 0, 0}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GmPlane plane;
        StreamCapture capture;
        Result r = fitToPlaneOrthogonal(k.points, plane);
        EXPECT_EQ(r.value, SUCCESSFUL);
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(capture.err(), "");
        EXPECT_DOUBLE_EQ(plane.root.x, k.root.x);
        EXPECT_DOUBLE_EQ(plane.root.y, k.root.y);
        EXPECT_DOUBLE_EQ(plane.root.z, k.root.z);
        // The normal is compared exactly, while the root and distance above and below may differ
        // by a few units in the last place.
        EXPECT_EQ(plane.norm.x, k.normal.x);
        EXPECT_EQ(plane.norm.y, k.normal.y);
        EXPECT_EQ(plane.norm.z, k.normal.z);
        EXPECT_DOUBLE_EQ(plane.dist, k.dist);
    }
}

TEST(FitToPlaneTest, TooFewPointsLeaveThePlaneUntouched) {
    // Starts from a recognisable plane, so that any write by the failing call would show in the
    // checks at the end.
    GmPlane plane(Point3d(1, 2, 3), Vector3d(0, 1, 0));
    StreamCapture capture;
    // The indent level is global and the expected message begins with a fixed indent, so it is set
    // to 0 for the call and put back before any check.
    const int saved = indentLevel;
    indentLevel = 0;
    Result r = fitToPlaneOrthogonal({{0, 0, 0}, {1, 0, 0}}, plane);
    indentLevel = saved;
    EXPECT_EQ(r.value, PARAMETER_IS_BAD);
    EXPECT_EQ(r.message, "Not enough points. Need at least 3, got 2");
    EXPECT_EQ(maskVolatile(capture.err()), "  ERROR : fittoplane::Kelvo::fitToPlaneOrthogonal() : LINE : "
                                           "Not enough points. Need at least 3, got 2\n");
    EXPECT_EQ(plane.root.y, 2);
    EXPECT_EQ(plane.norm.y, 1);
}

TEST(FitToPlaneTest, NoisyTiltedPlaneIsRecovered) {
    // The fixed seed repeats the same points on every run.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-5, 5), noise(-1e-6, 1e-6);
    const Vector3d n(1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));
    std::vector<Point3d> points;
    for (int i = 0; i < 50; ++i) {
        const double a = u(rng), b = u(rng);
        // Two in-plane directions of x + y + z = 3 * sqrt(3).
        const double off = noise(rng);
        // The in-plane directions are (1, -1, 0) and (0, 1, -1), so without noise the coordinates
        // sum to 9 and the plane lies 9 / sqrt(3) = 3 * sqrt(3) from the origin. The noise moves
        // points along the normal only.
        points.emplace_back(3 + a + off * n.x, 3 - a + b + off * n.y, 3 - b + off * n.z);
    }
    GmPlane plane;
    ASSERT_EQ(fitToPlaneOrthogonal(points, plane).value, SUCCESSFUL);
    // The absolute value accepts either orientation of the normal, since both describe the same
    // plane.
    EXPECT_NEAR(std::fabs(plane.norm.x * n.x + plane.norm.y * n.y + plane.norm.z * n.z), 1.0, 1e-9);
    for (const Point3d& p : points)
        EXPECT_NEAR(plane.norm.x * (p.x - plane.root.x) + plane.norm.y * (p.y - plane.root.y) +
                        plane.norm.z * (p.z - plane.root.z),
                    0.0, 1e-5);
}

// Stricter than ==: 0.0 and -0.0 count as different, while a NaN equals another with the same
// bits.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fit as it ran on the general (allocating) decomposition.
GmPlane referenceFit(const std::vector<Point3d>& points, double (&cov)[3][3]) {
    // `cov` is an output too: the caller reuses the covariance to compare the decompositions
    // directly.
    Point3d c;
    pointCovariance(points, c, cov);
    DoubleMatrix m(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = cov[i][j];
    std::vector<double> d;
    DoubleMatrix v;
    std::uint64_t rotations = 0;
    // EXPECT rather than ASSERT, because the ASSERT macros work only in functions that return
    // void.
    EXPECT_EQ(jacobiEigenDecomposition(m, d, v, rotations).value, SUCCESSFUL);
    // The normal is the direction of least spread. The strict comparisons keep the lowest index on
    // a tie, so three equal eigenvalues give column 0; with another tie rule the bits would differ
    // for the symmetric cases.
    std::size_t k = 0;
    if (d[1] < d[k]) k = 1;
    if (d[2] < d[k]) k = 2;
    // Clears rounding residue in the normal and also turns -0.0 into 0.0, which the bitwise
    // comparison would otherwise tell apart.
    auto snap = [](double value) { return std::fabs(value) < kernelEpsilon ? 0.0 : value; };
    return GmPlane(c, Vector3d(snap(v[0][k]), snap(v[1][k]), snap(v[2][k])));
}

TEST(FitToPlaneTest, FixedStorageAgreesBitForBitWithTheGeneralDecomposition) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    // Works on its own copy of the points but draws from the shared generator, so a jittered case
    // added before another changes the later one's points.
    auto jitter = [&](std::vector<Point3d> points, double scale) {
        for (Point3d& p : points) {
            p.x += scale * u(rng);
            p.y += scale * u(rng);
            p.z += scale * u(rng);
        }
        return points;
    };
    const std::vector<Point3d> wall = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {5, 0, 9}, {0, 0, 6}};
    struct Case {
        const char* name;
        std::vector<Point3d> points;
    } cases[] = {
        {"gable wall", wall},
        {"roof with a corner lifted by 3 mm", {{0, 0, 6}, {10, 0, 6}, {10, 4, 9}, {0, 4, 9.003}}},
        {"far from the origin", {{512034.25, 5403122.5, 301.5}, {512044.25, 5403122.5, 301.5},
                                 {512044.25, 5403130.75, 305.25}, {512034.25, 5403130.75, 305.251}}},
        {"tilted about every axis", {{1, 2, 3}, {4, -1, 2.5}, {0.5, 0.25, -3}, {-2, 7, 1}, {3, 3, 3}}},
        {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
        {"one point three times", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"near duplicates", {{0, 0, 0}, {1e-12, 0, 0}, {0, 1e-12, 0}, {1, 1, 1e-13}}},
        {"micrometre extent", {{0, 0, 0}, {1e-6, 0, 0}, {1e-6, 1e-6, 1e-9}, {0, 1e-6, 0}}},
        {"equal spread in two axes", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}},
        {"equal spread in three axes", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}},
        {"noisy wall", jitter(wall, 1e-3)},
        {"cloud", jitter(std::vector<Point3d>(40, Point3d(3, -2, 7)), 5)},
    };
    // Collinear or coincident points have no unique best plane; for those the test asks only that
    // both routes pick the same one.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        double cov[3][3];
        const GmPlane expected = referenceFit(k.points, cov);
        GmPlane plane;
        ASSERT_EQ(fitToPlaneOrthogonal(k.points, plane).value, SUCCESSFUL);
        // Besides root and normal, the two in-plane directions and the distance must match, so the
        // whole plane is covered.
        const double got[] = {plane.root.x, plane.root.y, plane.root.z, plane.norm.x, plane.norm.y, plane.norm.z,
                              plane.dir1.x, plane.dir1.y, plane.dir1.z, plane.dir2.x, plane.dir2.y, plane.dir2.z,
                              plane.dist};
        const double want[] = {expected.root.x, expected.root.y, expected.root.z, expected.norm.x,
                               expected.norm.y, expected.norm.z, expected.dir1.x, expected.dir1.y,
                               expected.dir1.z, expected.dir2.x, expected.dir2.y, expected.dir2.z,
                               expected.dist};
        for (std::size_t i = 0; i < sizeof got / sizeof got[0]; ++i)
            EXPECT_TRUE(sameBits(got[i], want[i])) << i << ": " << got[i] << " vs " << want[i];

        // The decomposition itself: values, vectors and rotation count.
        DoubleMatrix general(3);
        // Copied before either solver runs, since both matrices are compared again after the
        // solve.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) general[i][j] = cov[i][j];
        std::vector<double> d;
        DoubleMatrix v;
        std::uint64_t rotations = 0, rotations3 = 0;
        double d3[3], v3[3][3];
        ASSERT_EQ(jacobiEigenDecomposition(general, d, v, rotations).value, SUCCESSFUL);
        ASSERT_EQ(jacobiEigenDecomposition3(cov, d3, v3, rotations3).value, SUCCESSFUL);
        // Equal rotation counts show that both versions took the same number of steps, not just
        // that they ended at the same values.
        EXPECT_EQ(rotations3, rotations);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(sameBits(d3[i], d[i])) << i;
            for (int j = 0; j < 3; ++j) {
                EXPECT_TRUE(sameBits(v3[i][j], v[i][j])) << i << j;
                // Whatever the solvers leave in their input matrices must match as well.
                EXPECT_TRUE(sameBits(cov[i][j], general[i][j])) << i << j;
            }
        }
    }
}

} // namespace
