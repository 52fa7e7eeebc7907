/*
 * Checks the orthogonal plane fit on exact squares, on too few points and on noisy points of a
 * tilted plane. The tests read both the returned Result and the plane passed in, which the fit
 * fills on success and leaves alone on refusal. Captured log output shows what reaches the error
 * stream.
 */
#include "fittoplane.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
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
        // The normal is compared with its sign: of the two unit normals of z = 0, the case accepts
        // (0, 0, 1) and not (0, 0, -1).
        EXPECT_EQ(plane.norm.x, k.normal.x);
        EXPECT_EQ(plane.norm.y, k.normal.y);
        EXPECT_EQ(plane.norm.z, k.normal.z);
        EXPECT_DOUBLE_EQ(plane.dist, k.dist);
    }
}

TEST(FitToPlaneTest, TooFewPointsLeaveThePlaneUntouched) {
    GmPlane plane(Point3d(1, 2, 3), Vector3d(0, 1, 0));
    StreamCapture capture;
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
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-5, 5), noise(-1e-6, 1e-6);
    const Vector3d n(1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));
    std::vector<Point3d> points;
    for (int i = 0; i < 50; ++i) {
        const double a = u(rng), b = u(rng);
        // Two in-plane directions of x + y + z = 3 * sqrt(3).
        const double off = noise(rng);
        // The terms a, b - a and -b cancel, so without noise the coordinates add up to 9; the
        // noise shifts a point along n by at most 1e-6.
        points.emplace_back(3 + a + off * n.x, 3 - a + b + off * n.y, 3 - b + off * n.z);
    }
    GmPlane plane;
    ASSERT_EQ(fitToPlaneOrthogonal(points, plane).value, SUCCESSFUL);
    // Either sign of the normal describes the same plane, hence the absolute value. For unit
    // normals, a product within 1e-9 of 1 allows an angle of about 4.5e-5.
    EXPECT_NEAR(std::fabs(plane.norm.x * n.x + plane.norm.y * n.y + plane.norm.z * n.z), 1.0, 1e-9);
    for (const Point3d& p : points)
        EXPECT_NEAR(plane.norm.x * (p.x - plane.root.x) + plane.norm.y * (p.y - plane.root.y) +
                        plane.norm.z * (p.z - plane.root.z),
                    0.0, 1e-5);
}

} // namespace
