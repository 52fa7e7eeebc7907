/*
 * Checks unbounded and bounded lines in space and in the plane, from construction to projection,
 * comparison and text output. Two points give an origin and a unit direction, and a parameter is
 * the signed distance from that origin along the direction. The other results build on this,
 * including the interval, which runs from 0 to the length for bounded lines and is infinite for
 * the others. Coincident points are accepted and give a zero direction, so callers have to expect
 * one even on a valid line.
 */
#include "gmstraight.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

TEST(GmStraight, Construction) {
    // A default line has a usable direction, yet valid is false until two points are given.
    const GmStraight d;
    EXPECT_EQ(d.form, CurveForm::UNKNOWN);
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.origin, Point3d(0, 0, 0));
    EXPECT_EQ(d.direction, Vector3d(0, 0, 1));

    const GmStraight s(Point3d(1, 1, 1), Point3d(1, 1, 4));
    EXPECT_EQ(s.form, CurveForm::OPEN);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.direction, Vector3d(0, 0, 1));
    const GmStraight same(Point3d(1, 1, 1), Point3d(1, 1, 1));
    EXPECT_TRUE(same.valid);
    EXPECT_EQ(same.direction, Vector3d(0, 0, 0));

    const Interval i = s.getParameterInterval();
    EXPECT_EQ(i.min, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(i.max, std::numeric_limits<double>::infinity());
}

// Distances are taken to the line's origin, not to the line. (0, 0.0009, 0) snaps because it is
// within 0.001 of the origin, while (5, 2, 0) is projected normally to parameter 5.
TEST(GmStraight, ProjectionSnapsWithinAnAbsoluteDistanceOfTheOrigin) {
    const GmStraight s(Point3d(0, 0, 0), Point3d(1, 0, 0));
    // Starts at x = 1000, so (1000.002, 0, 0) has the parameter 0.002, just outside the snap
    // distance.
    const GmStraight far(Point3d(1000, 0, 0), Point3d(1001, 0, 0));
    struct Case { const GmStraight* line; Point3d p; Point3d foot; double t; };
    const Case cases[] = {
        {&s, {5, 2, 0}, {5, 0, 0}, 5},
        {&s, {-3, 1, 0}, {-3, 0, 0}, -3},
        // Off the line but within 0.001 of the origin: the origin itself.
        {&s, {0.0005, 0.0002, 0}, {0, 0, 0}, 0},
        {&s, {0, 0.0009, 0}, {0, 0, 0}, 0},
        {&s, {0.0011, 0, 0}, {0.0011, 0, 0}, 0.0011},
        // The snap does not scale with the coordinates.
        {&far, {1000.0005, 0.0005, 0}, {1000, 0, 0}, 0},
        {&far, {1000.002, 0, 0}, {1000.002, 0, 0}, 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.toString());
        // 99 is none of the expected parameters, so an output left unset shows up.
        double t = 99;
        c.line->getParameter(c.p, t);
        EXPECT_NEAR(t, c.t, 1e-12);
        const Point3d q = c.line->getClosestPoint(c.p);
        EXPECT_NEAR(q.x, c.foot.x, 1e-12);
        EXPECT_NEAR(q.y, c.foot.y, 1e-12);
        EXPECT_NEAR(q.z, c.foot.z, 1e-12);
        Point3d foot;
        double t2 = 99;
        c.line->projectPoint(c.p, foot, t2);
        // projectPoint() must agree exactly with the two separate calls, without tolerance.
        EXPECT_EQ(foot, q);
        EXPECT_EQ(t2, t);
    }
}

// The point lies on the line, so parameter and distance are both 7 * sqrt(3), the root of 147. A
// direction rounded up in its last bit could push the product above the distance; the parameter
// must stay at or below it.
TEST(GmStraight, ParameterNeverExceedsTheDistance) {
    const GmStraight s(Point3d(0, 0, 0), Point3d(1, 1, 1));
    const Point3d p(7, 7, 7);
    double t = 0;
    s.getParameter(p, t);
    EXPECT_LE(std::fabs(t), distance(p, s.origin));
    EXPECT_NEAR(t, std::sqrt(147.0), 1e-12);
}

// Both conditions have to hold. The crossing lines share a point and fail on the angle; the
// shifted ones are parallel and fail on the distance, whose limit is inclusive: 0.5 apart passes
// with 0.5. The angle tolerance is held against 1 - cos, which for a tilt of 1e-4 is about 5e-9:
// inside 1e-6, outside 1e-10.
TEST(GmStraight, AreColinear) {
    const GmStraight x(Point3d(0, 0, 0), Point3d(1, 0, 0));
    struct Case { const char* name; GmStraight a, b; double angTol, distTol; bool result; };
    const Case cases[] = {
        {"same line, other origin", x, GmStraight(Point3d(5, 0, 0), Point3d(9, 0, 0)), 1e-9, 1e-6, true},
        {"anti-parallel", x, GmStraight(Point3d(5, 0, 0), Point3d(2, 0, 0)), 1e-9, 1e-6, true},
        {"parallel 0.5 apart, tol 0.1", x, GmStraight(Point3d(0, 0.5, 0), Point3d(1, 0.5, 0)), 1e-9, 0.1, false},
        {"parallel 0.5 apart, tol 0.5", x, GmStraight(Point3d(0, 0.5, 0), Point3d(1, 0.5, 0)), 1e-9, 0.5, true},
        {"crossing", x, GmStraight(Point3d(0, 0, 0), Point3d(0, 1, 0)), 1e-9, 1e-6, false},
        {"slightly tilted, loose angle", x, GmStraight(Point3d(0, 0, 0), Point3d(1, 1e-4, 0)), 1e-6, 1e-3, true},
        {"slightly tilted, tight angle", x, GmStraight(Point3d(0, 0, 0), Point3d(1, 1e-4, 0)), 1e-10, 1e-3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamCapture cap;
        EXPECT_EQ(c.a.areColinear(c.b, c.angTol, c.distTol), c.result);
        // Swapping the lines must not change the answer.
        EXPECT_EQ(c.b.areColinear(c.a, c.angTol, c.distTol), c.result);
        EXPECT_EQ(cap.err(), "");
    }
}

TEST(GmStraight, AreColinearRefusesInvalidStraights) {
    const GmStraight valid(Point3d(0, 0, 0), Point3d(1, 0, 0));
    const GmStraight invalid;
    struct Case { const GmStraight* a; const GmStraight* b; const char* which; };
    // The object itself is checked before the argument, so two invalid lines report only the
    // first. The wide tolerances of 1 leave validity as the only ground for refusal.
    const Case cases[] = {{&invalid, &valid, "1"}, {&invalid, &invalid, "1"}, {&valid, &invalid, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        StreamCapture cap;
        EXPECT_FALSE(c.a->areColinear(*c.b, 1, 1));
        EXPECT_EQ(maskVolatile(cap.err()),
                  std::string("ERROR : gmstraight::Kelvo::GmStraight::areColinear() : LINE : "
                              "GmStraight::areColinear() : straight ") + c.which + " is not valid\n");
    }
}

// Unlike an unbounded line, a bounded one keeps the form UNKNOWN although it is valid.
TEST(GmBoundedStraight, IntervalDirectionAndInventor) {
    const GmBoundedStraight b(Point3d(0, 0, 0), Point3d(0, 0, 2));
    EXPECT_EQ(b.form, CurveForm::UNKNOWN);
    EXPECT_TRUE(b.valid);
    EXPECT_EQ(b.direction, Vector3d(0, 0, 1));
    EXPECT_EQ(b.getParameterInterval().min, 0);
    EXPECT_EQ(b.getParameterInterval().max, 2);

    const GmBoundedStraight p(Point3d(1, 2, 3), Point3d(1, 2, 3));
    EXPECT_EQ(p.getParameterInterval().min, 0);
    EXPECT_EQ(p.getParameterInterval().max, 0);
    EXPECT_EQ(p.direction, Vector3d(0, 0, 0));

    const GmBoundedStraight s(Point3d(1, 2, 3), Point3d(4, 5.5, 6));
    std::ostringstream out;
    EXPECT_TRUE(s.writeToInventor(out));
    std::ostringstream addr;
    // The node name contains the object's address, so the expected text has to be put together at
    // run time.
    addr << static_cast<const void*>(&s);
    EXPECT_EQ(out.str(), "DEF GmBoundedStraight_" + addr.str() + " Separator {\n"
                         "  Coordinate3 {\n    point [\n      1 2 3,\n      4 5.5 6,\n    ]\n  }\n"
                         "  LineSet {\n    startIndex 0\n    numVertices 2\n  }\n}\n");
}

// From (1, 1) to (4, 5) the difference is (3, 4), which gives length 5 and direction (0.6, 0.8).
TEST(GmBoundedStraight2d, DirectionAndCoincidentPoints) {
    const GmBoundedStraight2d b(Point2d(1, 1), Point2d(4, 5));
    EXPECT_EQ(b.length, 5);
    EXPECT_EQ(b.direction, Vector2d(0.6, 0.8));
    EXPECT_EQ(b.getParameterInterval().max, 5);
    // Coincident points: zero direction, never NaN.
    const GmBoundedStraight2d z(Point2d(2, 3), Point2d(2, 3));
    EXPECT_EQ(z.length, 0);
    EXPECT_EQ(z.direction, Vector2d(0, 0));
    EXPECT_EQ(z.getParameterInterval().min, 0);
    EXPECT_EQ(z.getParameterInterval().max, 0);
    // The points differ by two steps of the last bit at 1. That counts as coincident, so rounding
    // noise does not become the direction (1, 0).
    const GmBoundedStraight2d t(Point2d(1, 0), Point2d(1 + 4.440892098500626e-16, 0));
    EXPECT_EQ(t.direction, Vector2d(0, 0));
    EXPECT_TRUE(std::isinf(GmStraight2d().getParameterInterval().max));
}

TEST(CurveForm, Names) {
    EXPECT_STREQ(getCurveFormName(CurveForm::UNKNOWN), "UNKNOWN");
    EXPECT_STREQ(getCurveFormName(CurveForm::OPEN), "OPEN");
    EXPECT_STREQ(getCurveFormName(CurveForm::CLOSED), "CLOSED");
    EXPECT_STREQ(getCurveFormName(CurveForm::PERIODIC), "PERIODIC");
    EXPECT_STREQ(getCurveFormName(CurveForm::DEGENERATED), "DEGENERATED");
    // A value outside the enumeration gets a fallback text instead of a null pointer.
    EXPECT_STREQ(getCurveFormName(static_cast<CurveForm>(7)), "PROGRAMMING ERROR");
}

} // namespace
