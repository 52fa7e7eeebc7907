/*
 * Tests the intersection of two flat polygons in space, from polygons sharing a plane to planes
 * that cross, and the collinearity check on its own. A table of small scenes is run through apply,
 * and the records' kinds and end points are compared in list order. Further tests cover how
 * records pile up over several runs, what a failed run leaves behind, and how missing polygons are
 * refused. The tests use one pair of tolerances, and the scenes' distances are chosen to fall
 * clearly on either side of them.
 */
#include "intersectplanarpolygons.h"

#include "polygonintersectionfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

// The tolerances both users of the action run it with.
const double userEps = 0.1;
// About 0.00005, the amount by which the cosine falls short of 1 at an angle of 0.01 radian.
const double userColinearEps = 1.0 - std::cos(0.01);

class IntersectPlanarPolygonsTest : public KelvoTest::PolygonIntersectionTest {
protected:
    // Both ends of a record's polyline, ordered by x then y.
    static std::pair<Point3d, Point3d> span(const PolygonPolygonInt* r) {
        // The direction in which a polyline runs does not matter to the tests, so the ends are put
        // in a fixed order. Ends differing only in z keep the order they came in.
        const Coordinate3dList points = r->getPolyLine()->getCoordinates();
        Point3d a = points.front()->point, b = points.back()->point;
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
        return {a, b};
    }
};

void expectPoint(const Point3d& p, const Point3d& q) {
    EXPECT_NEAR(p.x, q.x, 1e-9);
    EXPECT_NEAR(p.y, q.y, 1e-9);
    EXPECT_NEAR(p.z, q.z, 1e-9);
}

TEST_F(IntersectPlanarPolygonsTest, KindsAndSpansOfPolygonPairsInSpace) {
    // The polygons are made by a function, so each scene is built only when its turn comes. spans
    // may be shorter than types: the records beyond its end are checked for kind and polygons but
    // not for position.
    struct Case {
        const char* name;
        std::function<void(Polygon*&, Polygon*&)> build;
        std::vector<int> types;
        // Ends of each record's polyline, in list order.
        std::vector<std::pair<Point3d, Point3d>> spans;
    } cases[] = {
        {"parallel planes 0.2 apart",
         [this](Polygon*& a, Polygon*& b) {
             // The gap of 0.2 is over userEps = 0.1, so the planes count as separate, and parallel
             // planes have no common line.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = flatRectangle(1, 0.5, 3, 1.5, 0.2);
         },
         {},
         {}},
        {"parallel planes 0.05 apart are one plane",
         [this](Polygon*& a, Polygon*& b) {
             // The gap of 0.05 is under 0.1, so the pair is handled as if both lay in one plane.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = flatRectangle(1, 0.5, 3, 1.5, 0.05);
         },
         {POLYGON_2_FULLY_EMBEDDED},
         {}},
        {"facing the other way, 0.05 apart",
         [this](Polygon*& a, Polygon*& b) {
             // The corners run clockwise seen from above, so the normal points down; the result
             // has to be the same as for equal normals.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = polygon3d({{1, 0.5, 0.05}, {1, 1.5, 0.05}, {3, 1.5, 0.05}, {3, 0.5, 0.05}});
         },
         {POLYGON_2_FULLY_EMBEDDED},
         {}},
        {"small rectangle lying in a large one",
         [this](Polygon*& a, Polygon*& b) {
             a = flatRectangle(0, 0, 4, 2, 0);
             b = flatRectangle(1, 0.5, 3, 1.5, 0);
         },
         {POLYGON_2_FULLY_EMBEDDED},
         {}},
        {"the same, roles exchanged",
         [this](Polygon*& a, Polygon*& b) {
             // The kind follows the order of the arguments and not the sizes, so exchanging them
             // changes 2 into 1.
             a = flatRectangle(1, 0.5, 3, 1.5, 0);
             b = flatRectangle(0, 0, 4, 2, 0);
         },
         {POLYGON_1_FULLY_EMBEDDED},
         {}},
        {"equal rectangles",
         [this](Polygon*& a, Polygon*& b) {
             // Each polygon lies in the other here; a single record is expected, and it names
             // polygon 1.
             a = flatRectangle(0, 0, 4, 2, 3);
             b = flatRectangle(0, 0, 4, 2, 3);
         },
         {POLYGON_1_FULLY_EMBEDDED},
         {}},
        {"coplanar neighbours on one edge's coordinates",
         [this](Polygon*& a, Polygon*& b) {
             // The second square is built on the first one's corner objects at x = 1. Neighbours
             // in a mesh share an edge this way, and that edge must not be reported as an
             // intersection.
             Coordinate3dList first = corners3d({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
             Coordinate3dList second = corners3d({{2, 0, 1}, {2, 1, 1}});
             second.insert(second.begin(), first[1]);
             second.push_back(first[2]);
             a = polygon3d(first);
             b = polygon3d(second);
         },
         {},
         {}},
        {"rectangles standing across each other",
         [this](Polygon*& a, Polygon*& b) {
             // The second rectangle stands in the plane y = 1 and crosses z = 0 from x = 1 to x =
             // 3, wholly within the first.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = polygon3d({{1, 1, -1}, {3, 1, -1}, {3, 1, 1}, {1, 1, 1}});
         },
         {NORMAL_INTERSECTION},
         {{{1, 1, 0}, {3, 1, 0}}}},
        {"collinear edges overlapping by half the shorter",
         [this](Polygon*& a, Polygon*& b) {
             // Along the x axis the edges cover 0 to 4 and 2 to 6, so 2 to 4 is common. Neither
             // edge lies within the other, hence the partial kind, next to the normal record of
             // the same stretch.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = polygon3d({{2, 0, 0}, {6, 0, 0}, {6, 0, 2}, {2, 0, 2}});
         },
         {NORMAL_INTERSECTION, PARTIALLY_EMBEDDED_EDGE},
         {{{2, 0, 0}, {4, 0, 0}}, {{2, 0, 0}, {4, 0, 0}}}},
        {"a collinear edge wholly within the other",
         [this](Polygon*& a, Polygon*& b) {
             // The edge from 1 to 3 lies within the one from 0 to 4, so only the kind of the edge
             // record differs from the scene above.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = polygon3d({{1, 0, 0}, {3, 0, 0}, {3, 0, 2}, {1, 0, 2}});
         },
         {NORMAL_INTERSECTION, FULLY_EMBEDDED_EDGE},
         {{{1, 0, 0}, {3, 0, 0}}, {{1, 0, 0}, {3, 0, 0}}}},
        {"touching at a corner object of both",
         [this](Polygon*& a, Polygon*& b) {
             // The triangle lies in the plane x + y = 0, which meets the square only at the
             // origin. That corner is one object used by both polygons, so nothing is recorded.
             Coordinate3dList first = corners3d({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
             Coordinate3dList second = corners3d({{1, -1, 1}, {-1, 1, 1}});
             second.insert(second.begin(), first[0]);
             a = polygon3d(first);
             b = polygon3d(second);
         },
         {},
         {}},
        {"touching at a corner on separate objects",
         [this](Polygon*& a, Polygon*& b) {
             // The same shape, but the corner at the origin exists twice. Equal positions alone do
             // not make a shared corner, so a record of zero length is expected.
             a = flatRectangle(0, 0, 2, 2, 0);
             b = polygon3d({{0, 0, 0}, {1, -1, 1}, {-1, 1, 1}});
         },
         {NORMAL_INTERSECTION},
         {{{0, 0, 0}, {0, 0, 0}}}},
        {"planes cutting beside both",
         [this](Polygon*& a, Polygon*& b) {
             // The plane y = 5 cuts z = 0 in a line that passes beyond the first rectangle, which
             // ends at y = 2.
             a = flatRectangle(0, 0, 4, 2, 0);
             b = polygon3d({{1, 5, -1}, {3, 5, -1}, {3, 5, 1}, {1, 5, 1}});
         },
         {},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Drops the output of the scene before, so that the closing check for an empty error
        // stream speaks of this scene alone.
        clearStreams();
        Polygon* a = nullptr;
        Polygon* b = nullptr;
        k.build(a, b);
        IntersectPlanarPolygons action(a, b, userEps, userColinearEps);
        ASSERT_TRUE(action.apply());
        EXPECT_EQ(typesOf(action.getIntersections()), k.types);
        std::size_t i = 0;
        for (const PolygonPolygonInt* r = action.getIntersections(); r; r = r->next, ++i) {
            EXPECT_EQ(r->polygon1, a);
            EXPECT_EQ(r->polygon2, b);
            EXPECT_EQ(r->getRefCount(), 1);
            if (i >= k.spans.size()) continue;
            expectPoint(span(r).first, k.spans[i].first);
            expectPoint(span(r).second, k.spans[i].second);
        }
        EXPECT_EQ(err(), "");
    }
}

TEST_F(IntersectPlanarPolygonsTest, RecordsOfOnePlaneLieOnTheOverlap) {
    Polygon* large = flatRectangle(0, 0, 4, 2, 1);
    Polygon* small = flatRectangle(1, 0.5, 3, 1.5, 1);
    IntersectPlanarPolygons action(large, small, userEps, userColinearEps);
    ASSERT_TRUE(action.apply());
    const PolygonPolygonInt* r = action.getIntersections();
    ASSERT_NE(r, nullptr);
    const Coordinate3dList points = r->getPolyLine()->getCoordinates();
    // The outline is closed: four corners, and the first one again at the end. The loop accepts
    // only corners of the small rectangle, at height 1, so the points must have been carried back
    // from plane coordinates into space.
    ASSERT_EQ(points.size(), 5u);
    for (const Coordinate3d* c : points) {
        EXPECT_NEAR(c->point.z, 1.0, 1e-12);
        EXPECT_TRUE(std::fabs(c->point.x - 1) < 1e-12 || std::fabs(c->point.x - 3) < 1e-12);
        EXPECT_TRUE(std::fabs(c->point.y - 0.5) < 1e-12 || std::fabs(c->point.y - 1.5) < 1e-12);
    }
}

TEST_F(IntersectPlanarPolygonsTest, RecordsGoInFrontOfTheListAndLiveUntilReset) {
    Polygon* flat = flatRectangle(0, 0, 4, 2, 0);
    Polygon* standing = polygon3d({{1, 1, -1}, {3, 1, -1}, {3, 1, 1}, {1, 1, 1}});
    IntersectPlanarPolygons action(flat, standing, userEps, userColinearEps);
    // Each run adds its record to those already there, so three runs without a reset leave three.
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(action.apply());
    EXPECT_EQ(typesOf(action.getIntersections()), std::vector<int>(3, NORMAL_INTERSECTION));

    // A failed apply keeps what the list held: a coplanar polygon with a
    // corner given twice cannot be intersected in the plane.
    clearStreams();
    // Lies in the plane z = 0 like the first polygon, so the run takes the path for a common
    // plane, and the corner (3, 0.5, 0) given twice makes that path fail.
    action.polygon2 = polygon3d({{1, 0.5, 0}, {3, 0.5, 0}, {3, 0.5, 0}, {3, 1.5, 0}});
    EXPECT_FALSE(action.apply());
    EXPECT_EQ(action.getIntersections() != nullptr, true);
    EXPECT_EQ(typesOf(action.getIntersections()).size(), 3u);
    const std::string errors = maskVolatile(err());
    // Both levels report the failure, the helper first and then apply. They are searched for
    // rather than compared whole, as the steps below may write lines of their own.
    EXPECT_NE(errors.find("ERROR : intersectplanarpolygons::Kelvo::IntersectPlanarPolygons::handlePolygonsInSamePlane"
                          "() : LINE : Something went wrong during the IntersectPolygon2d action\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("ERROR : intersectplanarpolygons::Kelvo::IntersectPlanarPolygons::apply() : LINE : "
                          "An error occured during the claculation of theintersection of polygons, lying in one "
                          "plane\n"),
              std::string::npos)
        << errors;

    action.reset();
    EXPECT_EQ(action.getIntersections(), nullptr);
    EXPECT_EQ(action.polygon1, nullptr);
    // Nothing else held the records, so releasing the list has to destroy all three.
    EXPECT_EQ(PolygonPolygonInt::liveCount, 0);
}

TEST_F(IntersectPlanarPolygonsTest, MissingPolygonsAreRefused) {
    Polygon* flat = flatRectangle(0, 0, 4, 2, 0);
    struct Case {
        Polygon* a;
        Polygon* b;
        // With both missing the first is named, and only that one, so the check stops at the first
        // gap.
        const char* which;
    } cases[] = {{nullptr, flat, "first"}, {flat, nullptr, "second"}, {nullptr, nullptr, "first"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.which);
        clearStreams();
        IntersectPlanarPolygons action(k.a, k.b, userEps, userColinearEps);
        EXPECT_FALSE(action.apply());
        EXPECT_EQ(maskVolatile(err()), std::string("  ERROR : intersectplanarpolygons::Kelvo::IntersectPlanarPolygons"
                                                   "::apply() : LINE : IntersectPlanarPolygons::apply( const "
                                                   "Polygon * , ...) : ") +
                                           k.which + " polygon is NULL\n");
    }
    IntersectPlanarPolygons action;
    std::ostringstream printed;
    action.print(printed);
    EXPECT_EQ(printed.str(), "No polygons at hand\n");
    EXPECT_EQ(action.getType().getName(), std::string("IntersectPlanarPolygons"));
}

TEST_F(IntersectPlanarPolygonsTest, EdgesAlongTheLineNeedBothEndsNearIt) {
    // The check needs just the two tolerances, so the action can do without polygons.
    IntersectPlanarPolygons action(nullptr, nullptr, userEps, userColinearEps);
    // The rows lie beyond the two points given here, because the line has no ends.
    GmStraight line(Point3d(0, 0, 0), Point3d(1, 0, 0));
    struct Case {
        Point3d start, end;
        bool colinear;
    } cases[] = {
        {{2, 0, 0}, {5, 0, 0}, true},
        {{5, 0, 0}, {2, 0.005, 0}, true},
        {{5, 0, 0}, {2, 0.05, 0}, false},
        {{2, 0, 0}, {5, 0.2, 0}, false},
        {{2, 0.2, 0}, {5, 0.2, 0}, false},
        {{2, 0, 0}, {2, 3, 0}, false},
    };
    // Over a length of 3, a rise of 0.005 is a slope of about 0.0017 radian and passes. A rise of
    // 0.05 is about 0.0167, over the allowed 0.01, and is refused although the end is within 0.1
    // of the line. The parallel row at y = 0.2 has the right direction but lies too far away, and
    // the second row shows that a reversed direction is accepted.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.end.y);
        EXPECT_EQ(action.areStraightsColinear(GmBoundedStraight(k.start, k.end), line), k.colinear);
    }
    clearStreams();
    // Straights made without points have no direction to compare. The answer is then false, and
    // the error line tells which of the two arguments was at fault.
    EXPECT_FALSE(action.areStraightsColinear(GmBoundedStraight(), line));
    EXPECT_FALSE(action.areStraightsColinear(GmBoundedStraight(Point3d(0, 0, 0), Point3d(1, 0, 0)), GmStraight()));
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : intersectplanarpolygons::Kelvo::IntersectPlanarPolygons::areStraightsColinear() : LINE : "
              "Straight 1 is not valid\n"
              "ERROR : intersectplanarpolygons::Kelvo::IntersectPlanarPolygons::areStraightsColinear() : LINE : "
              "Straight 2 is not valid\n");
}

} // namespace
