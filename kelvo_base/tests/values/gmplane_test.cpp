/*
 * Checks how a plane derives its axes and distance, maps points and lines into its own
 * coordinates, meets another plane and is written as Inventor text. A plane built from a point and
 * a normal gets dist as the product of norm and point, and dir1 and dir2 from the normal alone.
 * The projections then express points in those axes, so a change to the axis rule shifts the
 * expected coordinates further down. Failures are checked through the return value, the untouched
 * output and the captured error text.
 */
#include "gmplane.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include <sstream>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

// With the default tolerance of 0 the components must be equal, though 0 and -0 still match; a NaN
// fails.
void expectVec(const Vector3d& v, const Vector3d& e, double tol = 0) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

// The two ways of building a plane differ in handedness: the default has dir1 x dir2 = +norm, one
// built from a normal has -norm.
TEST(GmPlane, DefaultAndFromPointAndVector) {
    const GmPlane d;
    expectVec(d.dir1, {1, 0, 0});
    expectVec(d.dir2, {0, 1, 0});
    expectVec(d.norm, {0, 0, 1});
    expectVec(d.dir1.cross(d.dir2), d.norm); // +norm for the default plane
    EXPECT_EQ(d.dist, 0);
    EXPECT_TRUE(d.extent.isEmpty());

    const GmPlane p(Point3d(0, 0, 5), Vector3d(0, 0, 2));
    expectVec(p.norm, {0, 0, 1});
    EXPECT_EQ(p.dist, 5);
    expectVec(p.dir1, {-1, 0, 0});
    expectVec(p.dir2, {0, 1, 0});

    // A given unit vector is not normalised again.
    UnitVector3d raw;
    // The length 2 is kept and enters the distance: 2 * 5 = 10. Callers who fill a UnitVector3d by
    // hand must see to its length themselves.
    raw.z = 2;
    const GmPlane q(Point3d(0, 0, 5), raw);
    EXPECT_EQ(q.norm.z, 2);
    EXPECT_EQ(q.dist, 10);

    // The extent has to travel with both copy construction and assignment.
    GmPlane withExtent;
    withExtent.extent = Box2d(Point2d(0, 0), Point2d(1, 1));
    const GmPlane copy = withExtent;
    EXPECT_FALSE(copy.extent.isEmpty());
    GmPlane assigned;
    assigned = withExtent;
    EXPECT_EQ(assigned.extent.max, Point2d(1, 1));
}

// The helper is the normal with its components rotated, (z, x, y). dir2 is normal x helper and
// dir1 is normal x dir2. For (0, 0, 1) the helper is (1, 0, 0), which gives dir2 = (0, 1, 0) and
// dir1 = (-1, 0, 0).
TEST(GmPlane, AxesFromTheNormal) {
    const double r3 = 1 / std::sqrt(3.0), r2 = 1 / std::sqrt(2.0), r6 = 1 / std::sqrt(6.0);
    struct Case { const char* name; Vector3d n; Vector3d dir1, dir2; double tol; };
    const Case cases[] = {
        {"z", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 0},
        {"x", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 0},
        {"y", {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, 0},
        // The rotated helper would equal the normal: the x axis is used.
        {"(1, 1, 1)", {1, 1, 1}, {-2 * r6, r6, r6}, {0, r2, -r2}, 1e-15},
        {"(-2, -2, -2)", {-2, -2, -2}, {-2 * r6, r6, r6}, {0, -r2, r2}, 1e-15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GmPlane p(Point3d(1, 2, 3), c.n);
        expectVec(p.dir1, c.dir1, c.tol);
        expectVec(p.dir2, c.dir2, c.tol);
        // Right-angled and unit, with dir1 x dir2 = -norm.
        EXPECT_NEAR(p.dir1.length(), 1, 1e-15);
        EXPECT_NEAR(p.dir2.length(), 1, 1e-15);
        EXPECT_NEAR(p.dir1.dot(p.dir2), 0, 1e-15);
        EXPECT_NEAR(p.dir1.dot(p.norm), 0, 1e-15);
        expectVec(p.dir1.cross(p.dir2), -p.norm, 1e-15);
    }
    (void)r3;
    // A zero normal gives zero axes and distance 0 instead of NaN from a division by its length.
    const GmPlane zero(Point3d(1, 2, 3), Vector3d(0, 0, 0));
    expectVec(zero.norm, {0, 0, 0});
    expectVec(zero.dir1, {0, 0, 0});
    expectVec(zero.dir2, {0, 0, 0});
    EXPECT_EQ(zero.dist, 0);
}

// The axes stay right-angled for every normal; outside a narrow cone around
// ±(1, 1, 1) they are exactly those of the rotated helper.
TEST(GmPlane, AxesStayRightAngledForEveryNormal) {
    // nearDiagonal states whether the normal is expected to lie in the cone where the x axis
    // replaces the helper.
    struct Case {
        Vector3d n;
        bool nearDiagonal;
    };
    std::vector<Case> cases = {
        {{0, 0, 1}, false},         {{0, 0, -1}, false},         {{1, 0, 0}, false},
        {{-1, 0, 0}, false},        {{0, 1, 0}, false},          {{0, -1, 0}, false},
        {{1, 1, 1}, true},          {{1, 1, 1 + 1e-12}, true},   {{1, 1, 1 + 1e-9}, true},
        {{1, 1 + 1e-6, 1}, true},   {{-1, -1, -1 + 1e-5}, true}, {{1 + 2e-4, 1, 1 - 2e-4}, true},
        {{-1 + 3e-4, -1, -1}, true}, {{1, 1, 1.01}, false},       {{1, -1, 1}, false},
        {{-1, 1, 1}, false},
    };
    // The fixed seed makes the 200 random normals repeatable with the same C library.
    std::srand(12345);
    const auto uniform = [] { return 2.0 * std::rand() / RAND_MAX - 1.0; };
    for (int i = 0; i < 200; ++i) cases.push_back({{uniform(), uniform(), uniform()}, false});
    for (const Case& c : cases) {
        const UnitVector3d n(c.n);
        const Vector3d h = Vector3d(n.z, n.x, n.y) / n.length();
        // The cross product's length over both lengths is the sine of the angle between normal and
        // helper, so the switch happens below 1e-3. For (1, 1, 1.01) the sine is about 0.008 and
        // the helper stays in use; for (1 + 2e-4, 1, 1 - 2e-4) it is about 0.0003 and the x axis
        // takes over.
        const bool switched = n.cross(h).length() < 1e-3 * n.length() * h.length();
        if (!c.nearDiagonal && switched) continue;  // a random normal in the cone
        std::ostringstream name;
        // 17 digits identify a double exactly, so a failing normal can be copied from the trace.
        name.precision(17);
        name << n.x << " " << n.y << " " << n.z;
        SCOPED_TRACE(name.str());
        EXPECT_EQ(switched, c.nearDiagonal);
        const GmPlane p(Point3d(1, 2, 3), n);
        EXPECT_LT(std::fabs(p.dir1.dot(p.norm)), 1e-12);
        EXPECT_LT(std::fabs(p.dir2.dot(p.norm)), 1e-12);
        EXPECT_LT(std::fabs(p.dir1.dot(p.dir2)), 1e-12);
        EXPECT_NEAR(p.dir1.length(), 1, 1e-15);
        EXPECT_NEAR(p.dir2.length(), 1, 1e-15);
        expectVec(p.dir1.cross(p.dir2), -p.norm, 1e-12);
        // Equality without tolerance holds only while the constructor does the same steps in the
        // same order: dir2 is normalised before dir1 is formed from it.
        if (!switched) {
            // Bit for bit the helper's axes.
            const UnitVector3d dir2(n.cross(h));
            const UnitVector3d dir1(n.cross(dir2));
            EXPECT_EQ(p.dir1.x, dir1.x);
            EXPECT_EQ(p.dir1.y, dir1.y);
            EXPECT_EQ(p.dir1.z, dir1.z);
            EXPECT_EQ(p.dir2.x, dir2.x);
            EXPECT_EQ(p.dir2.y, dir2.y);
            EXPECT_EQ(p.dir2.z, dir2.z);
        }
    }
}

// A point 0.0005 from the root snaps to (0, 0). The distance is taken in space, not in the plane:
// at height 5 the same x of 0.0005 is kept.
TEST(GmPlane, ProjectionsAndPlaneCoordinates) {
    const GmPlane d;
    EXPECT_EQ(d.getPlaneCoordinates(Point3d(3, 4, 7)), Point2d(3, 4));
    EXPECT_EQ(d.projectPoint(Point3d(3, 4, 7)), Point3d(3, 4, 0));
    EXPECT_EQ(d.getPlaneCoordinates(Point3d(0.0005, 0, 0)), Point2d(0, 0));
    EXPECT_EQ(d.getPlaneCoordinates(Point3d(0.0005, 0, 5)), Point2d(0.0005, 0));

    const GmPlane p(Point3d(0, 0, 5), Vector3d(0, 0, 1)); // dir1 (-1, 0, 0), dir2 (0, 1, 0)
    // Taken from the root, the point is (2, 3, 4). Along dir1 that is -2, along dir2 it is 3, and
    // the height 4 drops out.
    const Point2d uv = p.getPlaneCoordinates(Point3d(2, 3, 9));
    EXPECT_NEAR(uv.x, -2, 1e-15);
    EXPECT_NEAR(uv.y, 3, 1e-15);
    EXPECT_EQ(p.projectPoint(Point3d(2, 3, 9)), Point3d(2, 3, 5));

    // The projected points are (1, 1) and (4, 5), so the direction is (3, 4) / 5; the rise from 4
    // to 9 has no effect.
    const GmStraight2d s = d.projectStraight(GmStraight(Point3d(1, 1, 4), Point3d(4, 5, 9)));
    EXPECT_EQ(s.form, CurveForm::OPEN);
    EXPECT_EQ(s.origin, Point2d(1, 1));
    EXPECT_NEAR(s.direction.x, 0.6, 1e-15);
    EXPECT_NEAR(s.direction.y, 0.8, 1e-15);

    // Perpendicular to the plane: both points project to one, zero direction.
    const GmStraight2d perp = d.projectStraight(GmStraight(Point3d(1, 1, 0), Point3d(1, 1, 3)));
    EXPECT_NEAR(perp.origin.x, 1, 1e-15);
    EXPECT_NEAR(perp.origin.y, 1, 1e-15);
    EXPECT_EQ(perp.direction, Vector2d(0, 0));
    const GmStraight2d perpAtRoot = d.projectStraight(GmStraight(Point3d(0, 0, 0), Point3d(0, 0, -3)));
    EXPECT_EQ(perpAtRoot.direction, Vector2d(0, 0));

    const GmBoundedStraight2d b =
        d.projectBoundedStraight(GmBoundedStraight(Point3d(1, 1, 2), Point3d(4, 5, -2)));
    EXPECT_EQ(b.origin, Point2d(1, 1));
    EXPECT_EQ(b.end, Point2d(4, 5));
    EXPECT_EQ(b.length, 5);
    const GmBoundedStraight2d bp =
        d.projectBoundedStraight(GmBoundedStraight(Point3d(1, 1, 2), Point3d(1, 1, -2)));
    EXPECT_EQ(bp.direction, Vector2d(0, 0));
}

// The return value tells whether the computation worked, found whether there is a line. Parallel
// planes are therefore a success with found false, and nothing is logged.
TEST(PlanePlaneInt, CrossingParallelAndAntiParallel) {
    const GmPlane ground;
    struct Case { const char* name; GmPlane a, b; bool found; };
    const Case cases[] = {
        {"crossing", ground, GmPlane(Point3d(1, 0, 0), Vector3d(1, 0, 0)), true},
        {"oblique", GmPlane(Point3d(0, 0, 2), Vector3d(0, 1, 1)), GmPlane(Point3d(3, 1, 0), Vector3d(1, -2, 0.5)), true},
        {"parallel", ground, GmPlane(Point3d(0, 0, 3), Vector3d(0, 0, 1)), false},
        {"anti-parallel", ground, GmPlane(Point3d(0, 0, 3), Vector3d(0, 0, -1)), false},
        {"same", ground, ground, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GmStraight line;
        // Starts with the opposite of the expected answer, so a call that forgets to set it fails.
        bool found = !c.found;
        StreamCapture cap;
        EXPECT_TRUE(plane_plane_int(c.a, c.b, line, found));
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(cap.err(), "");
        if (!c.found) {
            EXPECT_FALSE(line.valid); // unchanged
            continue;
        }
        EXPECT_TRUE(line.valid);
        EXPECT_EQ(line.form, CurveForm::OPEN);
        EXPECT_NEAR(line.direction.length(), 1, 1e-15);
        // The origin lies on both planes and is the line's point nearest to
        // the coordinate origin.
        const Vector3d o(line.origin);
        EXPECT_NEAR(c.a.norm.dot(o), c.a.dist, 1e-12);
        EXPECT_NEAR(c.b.norm.dot(o), c.b.dist, 1e-12);
        // Two plane equations leave the origin free to slide along the line. This third condition,
        // a right angle to the direction, fixes it.
        EXPECT_NEAR(line.direction.dot(o), 0, 1e-12);
    }
    GmStraight line;
    bool found = false;
    ASSERT_TRUE(plane_plane_int(ground, GmPlane(Point3d(1, 0, 0), Vector3d(1, 0, 0)), line, found));
    // The planes z = 0 and x = 1 meet in a line along y. The direction is the first normal x the
    // second, so swapping the planes would reverse it.
    expectVec(Vector3d(line.origin), {1, 0, 0});
    expectVec(line.direction, {0, 1, 0});
}

// The normals are not parallel, so the call gets as far as the solver and fails there. found is
// reset from true, the line stays invalid, and the solver's message comes before the caller's.
TEST(PlanePlaneInt, FailedSolveReportsBothLines) {
    UnitVector3d tiny; // taken as given: too short for the solver's pivots
    tiny.x = 1e-7;
    const GmPlane a(Point3d(0, 0, 0), tiny);
    GmStraight line;
    bool found = true;
    StreamCapture cap;
    EXPECT_FALSE(plane_plane_int(a, GmPlane(), line, found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(line.valid);
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : matrix3d::Kelvo::Matrix3d::gauss() : LINE : gauss: max (1e-07) below eps (1e-06)\n"
              "ERROR : gmplane::Kelvo::plane_plane_int() : LINE : plane_plane_int: gauss\n");
}

// Without an extent there is no rectangle to draw: the call fails before it writes anything.
TEST(GmPlane, WriteToInventor) {
    GmPlane p;
    {
        StreamCapture cap;
        std::ostringstream out;
        EXPECT_FALSE(p.writeToInventor(out));
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(maskVolatile(cap.err()),
                  "ERROR : gmplane::Kelvo::GmPlane::writeToInventor() : LINE : box is not valid!\n");
    }
    p.root = Point3d(0, 0, 1);
    // The corners are root + x * dir1 + y * dir2, so (2, 3) becomes (2, 3, 1). The height comes
    // from root; dist is not set here. The four corners are split into two triangles that share
    // the diagonal 0-2.
    p.extent = Box2d(Point2d(-1, 0), Point2d(2, 3));
    std::ostringstream out;
    EXPECT_TRUE(p.writeToInventor(out));
    EXPECT_EQ(out.str(), "SoSeparator {\nSoCoordinate3 {\npoint [\n"
                         "-1 0 1,\n2 0 1,\n2 3 1,\n-1 3 1,\n]\n}\n"
                         "IndexedFaceSet {\ncoordIndex [\n0, 1, 2, -1\n0, 2, 3, -1\n]\n}\n}\n");
}

} // namespace
