// Body measures: angles, planes and lines of faces and edges, areas, and the
// polygons made from loops.
#include "brepobject_navigate.h"

#include "bodyfixtures_queries.h"
#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "nurbscurve3d.h"
#include "polygonns.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Kelvo;
using KelvoTest::NurbsSquare;
using KelvoTest::QueryBodyBuilder;
using KelvoTest::SquareWithHole;
using KelvoTest::StreamCapture;
using KelvoTest::UnitCube;
using KelvoTest::makeStraightEdge;
using KelvoTest::maskVolatile;

// An empty subclass: it gives the measure tests their own suite name while they share the set-up
// of the base fixture.
class MeasuresTest : public KelvoTest::BodyQueryTest {};

// The arc cosine of -1 is pi, which avoids M_PI, a macro that standard C++ does not define.
const double pi = std::acos(-1.0);

// A zero vector has no direction, so the rows that hold one pin the agreed answer of 90 degrees.
// The row with (0, 0, 3) and (0, 1, 1) has dot product 3 and lengths 3 and sqrt(2), so the cosine
// is 1 / sqrt(2), or 45 degrees.
TEST_F(MeasuresTest, AngleBetweenVectors) {
    struct Case {
        Vector3d a, b;
        double degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, {-1, 0, 0}, 180.0}, {{1, 0, 0}, {2, 0, 0}, 0.0},  {{1, 0, 0}, {0, 1, 0}, 90.0},
        {{1, 0, 0}, {0, 0, 0}, 90.0},   {{0, 0, 0}, {0, 0, 0}, 90.0}, {{0, 0, 3}, {0, 1, 1}, 45.0},
        // Within the kernel epsilon of parallel: exactly 0.
        {{1, 0, 0}, {1, 1e-9, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double angle = calcAngleBetweenVectors(c.a, c.b);
        // Parallel and opposite vectors must give exactly 0 or 180. The row with 1e-9 would
        // otherwise come out near 5.7e-8 degrees, which an exact compare rejects. The remaining
        // angles may carry rounding and get a tolerance.
        if (c.degrees == 0.0 || c.degrees == 180.0)
            EXPECT_EQ(angle, c.degrees);
        else
            EXPECT_NEAR(angle, c.degrees, 1e-12);
    }
}

// The angle is measured between the directions that leave the shared vertex, whichever way each
// edge was made. Edge a-b with edge d-a gives 45 degrees; taking d-a in its stored direction would
// give 135 instead.
TEST_F(MeasuresTest, AngleBetweenEdgesAtTheirSharedVertex) {
    // A at the origin, B on x, C on y, D on the diagonal; E far away.
    Vertex* a = hold(new Vertex(Point3d(0, 0, 0)));
    Vertex* b = hold(new Vertex(Point3d(2, 0, 0)));
    Vertex* c = hold(new Vertex(Point3d(0, 3, 0)));
    Vertex* d = hold(new Vertex(Point3d(1, 1, 0)));
    Vertex* e = hold(new Vertex(Point3d(7, 7, 7)));
    // Lies at the same position as a but is a separate object, so an edge from a to a2 has length
    // zero. Its direction is the zero vector, and the expected 90 degrees matches the rule for
    // zero vectors above.
    Vertex* a2 = hold(new Vertex(Point3d(0, 0, 0)));
    struct Case {
        const char* name;
        Vertex *s1, *e1, *s2, *e2;
        double degrees;
    };
    const Case cases[] = {
        {"same starts", a, b, a, c, 90.0},
        {"same ends", b, a, c, a, 90.0},
        {"start of 1 is end of 2", a, b, d, a, 45.0},
        {"end of 1 is start of 2", b, a, a, d, 45.0},
        {"end of 1 is start of 2, right angle", b, a, a, c, 90.0},
        {"one edge there and back", b, a, b, a, 0.0},
        {"zero-length edge", a, a2, a2, c, 90.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Edge* one = hold(makeStraightEdge(k.s1, k.e1));
        Edge* two = hold(makeStraightEdge(k.s2, k.e2));
        // Made anew for each row, so that err() holds the output of this call alone.
        StreamCapture capture;
        EXPECT_NEAR(calcAngleBetweenEdges(one, two), k.degrees, 1e-12);
        EXPECT_EQ(capture.err(), "");
        // Both edges are given up in each pass, but the vertices stay held because later rows use
        // them again.
        release(two);
        release(one);
    }
    Edge* one = hold(makeStraightEdge(a, b));
    Edge* apart = hold(makeStraightEdge(d, e));
    StreamCapture capture;
    // Zero is also the proper result for an edge there and back, so only the message tells
    // unconnected edges apart from parallel ones.
    EXPECT_EQ(calcAngleBetweenEdges(one, apart), 0.0);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::calcAngleBetweenEdges() : LINE : coEdges are not connected ! \n");
}

// Both queries go by the type of the geometry and have a fallback value: a planar face and a
// straight edge answer directly, while NURBS geometry gives a default and an error line.
TEST_F(MeasuresTest, PlaneAndStraightOfFacesAndEdges) {
    UnitCube cube;
    const GmPlane top = getGmPlane(cube.faces[1]);
    EXPECT_EQ(top.norm, Vector3d(0, 0, 1));
    EXPECT_EQ(top.root, Point3d(0, 0, 1));
    const GmStraight line = getStraight(cube.edges[0]);
    EXPECT_TRUE(line.valid);
    EXPECT_EQ(line.origin, cube.vertices[0]->getLabelPoint());

    NurbsSquare nurbs;
    Vertex* s = new Vertex(Point3d(0, 0, 0));
    Vertex* t = new Vertex(Point3d(1, 0, 0));
    // Degree 1 with two poles of weight 1 describes the straight segment from (0, 0, 0) to (1, 0,
    // 0), and the four knots are poles + degree + 1. The edge is therefore straight in shape but
    // not in type, and getStraight must still refuse it.
    const std::vector<ControlPoint3d> poles{{0, 0, 0, 1}, {1, 0, 0, 1}};
    const GmNurbsCurve3d segment(1, poles, KnotVector(std::vector<double>{0, 0, 1, 1}), CurveForm::OPEN);
    Edge* curved = hold(new Edge(new NurbsCurve3d(segment), Sense::FORWARD, s, t));
    StreamCapture capture;
    const GmPlane none = getGmPlane(nurbs.face);
    // The fallback is the xy plane through the origin, which a real face could have as well; the
    // error line marks the difference.
    EXPECT_EQ(none.norm, Vector3d(0, 0, 1));
    EXPECT_EQ(none.root, Point3d(0, 0, 0));
    EXPECT_FALSE(getStraight(curved).valid);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::getGmPlane() : LINE :  Face has no Plane \n"
              "ERROR : brepobject_navigate::Kelvo::getStraight() : LINE :  Edge has no Straight \n");
}

TEST_F(MeasuresTest, IntersectionStraightOfTwoFaces) {
    UnitCube cube;
    // Bottom (z = 0) and front (y = 0) meet along the x axis.
    StreamCapture capture;
    const GmStraight edge = getIntersectionStraight(cube.faces[0], cube.faces[2]);
    EXPECT_TRUE(edge.valid);
    // Either direction along the x axis is correct, hence the absolute value. The x of the origin
    // is left unchecked, since any point of the axis can serve as origin.
    EXPECT_NEAR(std::fabs(edge.direction.x), 1.0, 1e-12);
    EXPECT_NEAR(edge.origin.y, 0.0, 1e-12);
    EXPECT_NEAR(edge.origin.z, 0.0, 1e-12);
    EXPECT_EQ(capture.err(), "");

    // Bottom and top are parallel.
    const GmStraight parallel = getIntersectionStraight(cube.faces[0], cube.faces[1]);
    // The valid flag is what a caller has to test: the direction still holds (0, 0, 1), which
    // looks like a usable line.
    EXPECT_FALSE(parallel.valid);
    EXPECT_EQ(parallel.direction, Vector3d(0, 0, 1));
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::getIntersectionStraight() : LINE : Something went wrong in "
              "the plane_plane_intersection : intesectionSuccess = false\n");

    // A NURBS face: both tests report, then the invalid default comes back.
    NurbsSquare nurbs;
    // Drops the warning about the parallel faces, so the next compare sees only the lines of the
    // NURBS calls.
    capture.clear();
    const GmStraight none = getIntersectionStraight(nurbs.face, nurbs.face);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.origin, Point3d(0, 0, 0));
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::getIntersectionStraight() : LINE :  Face ADDR has no Plane\n"
              "ERROR : brepobject_navigate::Kelvo::getIntersectionStraight() : LINE :  Face ADDR has no Plane\n");
    capture.clear();
    // With a plane on one side only, one error line is expected instead of two, so each argument
    // is tested and reported by itself.
    EXPECT_FALSE(getIntersectionStraight(cube.faces[0], nurbs.face).valid);
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::getIntersectionStraight() : LINE :  Face ADDR has no Plane\n");
}

// The unit square at z = 5, turned by `tilt` about the x axis, its ring
// starting at corner `first` and running forwards or backwards.
double areaOfSquare(double tilt, int first, bool backwards) {
    const Point3d flat[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    QueryBodyBuilder b;
    std::vector<int> ring;
    for (int k = 0; k < 4; ++k) {
        // Backwards counts down from 4 - k, which keeps the left side of % positive. With first =
        // 1 the corners come as 1, 0, 3, 2: (1 + 4) % 4, (1 + 3) % 4, (1 + 2) % 4 and (1 + 1) % 4.
        const Point3d& p = flat[(first + (backwards ? 4 - k : k)) % 4];
        // A turn about x leaves x alone and spreads y over y and z, so the sides keep length 1 and
        // the area stays 1 at any tilt.
        ring.push_back(b.addVertex(Point3d(p.x, p.y * std::cos(tilt), p.y * std::sin(tilt) + 5)));
    }
    Face* face = b.addFace({ring});
    b.build();
    return calculateAreaOfFace(face);
}

// Two tilts, four starting corners and two directions make 16 squares. A ring that runs backwards
// must still give +1, so the sign of the orientation may not reach the result.
TEST_F(MeasuresTest, AreaOfAUnitSquareInAnyPositionAndOrder) {
    for (double tilt : {0.0, pi / 6})
        for (int first = 0; first < 4; ++first)
            for (bool backwards : {false, true}) {
                SCOPED_TRACE(testing::Message() << tilt << " " << first << " " << backwards);
                EXPECT_NEAR(areaOfSquare(tilt, first, backwards), 1.0, 1e-12);
            }
}

TEST_F(MeasuresTest, AreaOfAFaceWithAHoleSubtractsTheHole) {
    SquareWithHole square;
    // The unit outer ring minus a hole of area 0.25. The second check measures the outer loop
    // alone and gets 1.0, which shows that the subtraction belongs to the face query and not to
    // the point query.
    EXPECT_NEAR(calculateAreaOfFace(square.face), 0.75, 1e-12);
    EXPECT_NEAR(calculateAreaOfPoints2d(rotatePointsIntoXYPlane(getAllPointsForLoop(square.face->getLoop()))), 1.0,
                1e-12);
}

TEST_F(MeasuresTest, AreaOfANurbsFaceIsZeroWithAWarning) {
    NurbsSquare nurbs;
    StreamCapture capture;
    // Compared exactly, because the zero is a fixed fallback and not a computed area.
    EXPECT_EQ(calculateAreaOfFace(nurbs.face), 0.0);
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::calculateAreaOfFace() : LINE : face has no plane as a type\n");
}

// Half the absolute shoelace sum. The clockwise square sums to -8 and gives 4; the L shape sums to
// 2 + 1 + 1 + 2 = 6 and gives 3. Fewer than three points enclose nothing and give 0.
TEST_F(MeasuresTest, ShoelaceAreaOfPointSequences) {
    struct Case {
        const char* name;
        Point2dList points;
        double area;
    };
    const Case cases[] = {
        {"empty", {}, 0.0},
        {"two points", {{0, 0}, {1, 1}}, 0.0},
        {"triangle", {{0, 0}, {2, 0}, {0, 3}}, 3.0},
        {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4.0},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(calculateAreaOfPoints2d(c.points), c.area);
    }
}

// The rotation may turn the triangle freely within the xy plane, so only its side lengths, each
// sqrt(2), can be compared and not its coordinates.
TEST_F(MeasuresTest, RotationIntoTheXYPlaneKeepsDistances) {
    // A triangle in the plane x + y + z = 1.
    const Point3dList points{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Point2dList flat = rotatePointsIntoXYPlane(points);
    ASSERT_EQ(flat.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(distance(flat[i], flat[(i + 1) % 3]), std::sqrt(2.0), 1e-12) << i;
    // Already flat: x and y as they are.
    const Point2dList same = rotatePointsIntoXYPlane({{1, 2, 7}, {3, 2, 7}, {3, 5, 7}});
    EXPECT_EQ(same[2], Point2d(3, 5));
    // Too few points to fit: the fit reports, nothing turns.
    StreamCapture capture;
    const Point2dList two = rotatePointsIntoXYPlane({{1, 2, 3}, {4, 5, 6}});
    // With no rotation the points just lose their z: (4, 5, 6) becomes (4, 5).
    EXPECT_EQ(two[1], Point2d(4, 5));
    EXPECT_NE(capture.err().find("ERROR : fittoplane::Kelvo::fitToPlaneOrthogonal()"), std::string::npos);
}

TEST_F(MeasuresTest, PolygonFromALoopSharesNothing) {
    SquareWithHole square;
    Loop* hole = square.face->getLoop()->getNext();
    PolygonNs* polygon = hold(createPolygonFromLoop(hole));
    const Coordinate3dList corners = Polygon::getCoordinates(polygon);
    const Point3dList points = getAllPointsForLoop(hole);
    ASSERT_EQ(corners.size(), 4u);
    const VertexList vertices = getAllVerticesForLoop(hole);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i]->point, points[i]);
        // Equal positions but different coordinate objects: the polygon holds copies, so moving it
        // cannot move the vertices of the body.
        EXPECT_NE(corners[i], vertices[i]->getGeometry());
    }

    // Projection moves the polygon's points, not the body's.
    const GmPlane lifted(Point3d(0, 0, 2), Vector3d(0, 0, 1));
    // The hole lies at z = 0 and the target plane at z = 2, so a shared coordinate would show up
    // as a changed z in the loop's own points.
    projectPolygonOntoPlane(polygon, lifted);
    for (const Coordinate3d* c : Polygon::getCoordinates(polygon)) EXPECT_NEAR(c->point.z, 2.0, 1e-12);
    EXPECT_EQ(getAllPointsForLoop(hole)[0].z, 0.0);
}

TEST_F(MeasuresTest, PolygonFromALoopOfTwoVerticesLeaksNothing) {
    // Two co-edges on one edge, there and back.
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(1, 0, 0));
    Edge* e = makeStraightEdge(a, b);
    CoEdge* there = new CoEdge(e, Sense::FORWARD);
    CoEdge* back = new CoEdge(e, Sense::REVERSED);
    KelvoTest::linkRing({there, back});
    Loop* loop = hold(new Loop(there));
    StreamCapture capture;
    // Two corners are below the minimum of three, yet the call still returns a polygon object,
    // without coordinates, which the test has to hold like any other.
    PolygonNs* polygon = hold(createPolygonFromLoop(loop));
    EXPECT_TRUE(Polygon::getCoordinates(polygon).empty());
    EXPECT_NE(capture.err().find("number of coordinates < 3"), std::string::npos);
}

TEST_F(MeasuresTest, IntersectionTypeNames) {
    const char* names[] = {"    PARTIALLY_EMBEDDED_EDGE",    "    FULLY_EMBEDDED_EDGE",
                           "    PARTIALLY_EMBEDDED_POLYGON", "    POLYGON_1_FULLY_EMBEDDED",
                           "    POLYGON_2_FULLY_EMBEDDED",   "    NORMAL_INTERSECTION",
                           "    UNDEFINED_INTERSECTION",     "    MAX_INTERSECTION"};
    // Runs one past the last name: 8 has no entry and must print nothing. The conditional below
    // tests the value before it indexes, so names[8] is not read.
    for (int value = 0; value <= 8; ++value) {
        SCOPED_TRACE(value);
        StreamCapture capture;
        printIntersectionType(static_cast<IntersectionType>(value));
        EXPECT_EQ(capture.out(), value < 8 ? names[value] : "");
    }
}

} // namespace
