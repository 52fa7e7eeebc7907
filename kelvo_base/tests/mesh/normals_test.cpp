/*
 * Checks two normal calculators, one for a polygon and one for a coordinate that combines the
 * normals of the polygons around it. Polygons are built over shared coordinate objects, because
 * the second calculator goes from a coordinate to its half-edges and from those to their polygons.
 * Tests compare the returned flag, the stored normal and the text written to the streams. A new
 * calculator starts with the normal (0, 0, 1), a refused apply() leaves that value in place, and
 * reset() turns it into NaN. Streams collect text across calls, so they are cleared before a case
 * that compares them.
 */
#include "calculatecoordinatenormal.h"
#include "calculatepolygonnormal.h"

#include "kelvomeshsurfacefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

// Matches the output only after maskVolatile() has been applied to it, so compare it with masked
// text.
const std::string traceStart = "calculatecoordinatenormal : Kelvo::CalculateCoordinateNormal::apply() : LINE : ";

class NormalsTest : public KelvoTest::MeshSurfaceTest {
protected:
    // The modulo closes the ring: with three corners the last side runs from cs[2] back to cs[0].
    // Two corners give a side there and a side back, which the tests use as a polygon without a
    // normal.
    Polygon* plain(const Coordinate3dList& cs) {
        HalfEdgeList sides;
        for (std::size_t i = 0; i < cs.size(); ++i) sides.push_back(new HalfEdge(cs[i], cs[(i + 1) % cs.size()]));
        return hold(new Polygon(sides, true));
    }
    static std::string traces(const std::string& className) {
        return traceStart + className + "\n" + traceStart + "Entity\n" + traceStart +
               "entity is not of type (\"Coordinate3dOnBRep\")\n";
    }
};

// The tolerance is absolute and amounts to a few rounding steps near 1, so it suits components of
// unit or zero vectors. A NaN component fails, since no comparison with NaN holds.
void expectNear(const Vector3d& v, const Vector3d& expected) {
    EXPECT_NEAR(v.x, expected.x, 1e-15);
    EXPECT_NEAR(v.y, expected.y, 1e-15);
    EXPECT_NEAR(v.z, expected.z, 1e-15);
}

TEST_F(NormalsTest, PolygonNormalTable) {
    struct Case {
        const char* name;
        std::vector<Point3d> corners;
        bool ok;
        Vector3d normal;
    };
    // Corner order sets the sign by the right-hand rule: sides (1, 0, 0) and (0, 1, 0) give (0, 0,
    // 1), and the reverse order gives (0, 0, -1). The large square has the cross product (0, 2500,
    // 0) and still expects (0, 1, 0), so the result is normalised. Collinear corners count as
    // success with a zero vector, while two half-edges are a failure.
    const Case cases[] = {
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, {0, 0, 1}},
        {"triangle the other way", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, true, {0, 0, -1}},
        {"triangle in x = 0", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, {1, 0, 0}},
        {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, {0, 0, 1}},
        {"square the other way, large", {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}, {50, 0, 0}}, true, {0, 1, 0}},
        {"degenerate triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true, {0, 0, 0}},
        {"two half-edges", {{0, 0, 0}, {1, 0, 0}}, false, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Coordinate3dList cs;
        for (const Point3d& p : c.corners) cs.push_back(corner(p.x, p.y, p.z));
        // A new object per case starts at (0, 0, 1), which is the value the failing case expects
        // to find afterwards.
        CalculatePolygonNormal action;
        clearStreams();
        EXPECT_EQ(action.apply(plain(cs)), c.ok);
        expectNear(action.normal, c.normal);
        EXPECT_EQ(err(), c.ok ? "" : "ERROR : CalculatePolygonNormal::apply() : no normal vector calculated\n");
        // A PolygonNs is read through its own list.
        if (c.ok && cs.size() >= 3) {
            CalculatePolygonNormal ns;
            EXPECT_TRUE(ns.apply(hold(new PolygonNs(cs))));
            expectNear(ns.normal, c.normal);
        }
    }
}

TEST_F(NormalsTest, PolygonNormalRefusals) {
    CalculatePolygonNormal action;
    EXPECT_FALSE(action.apply(nullptr));
    EXPECT_FALSE(action.apply(corner(0, 0, 0)));
    EXPECT_EQ(err(), "ERROR : CalculatePolygonNormal::apply( const Entity * ) : no entity given\n"
                     "ERROR : CalculatePolygonNormal::apply( const Entity * ) : entity is not of type (\"Polygon\")\n");
    EXPECT_EQ(action.normal, Vector3d(0, 0, 1));
    // NaN is unequal even to itself, so the state after reset() has to be tested with isnan() and
    // not by comparing vectors.
    action.reset();
    EXPECT_TRUE(std::isnan(action.normal.x) && std::isnan(action.normal.y) && std::isnan(action.normal.z));
}

TEST_F(NormalsTest, BrokenRingsEndTheWalk) {
    struct Case {
        const char* name;
        void (*breakRing)(const HalfEdgeList& h);
    };
    // In the first case the walk runs sides 0, 1, 2 and meets null. In the second it runs 0, 1, 2,
    // 3, 1 and so on without meeting side 0 again, so waiting for the start alone would loop
    // forever.
    const Case cases[] = {
        {"null next", [](const HalfEdgeList& h) { h[2]->setNext(nullptr); }},
        {"ring short of the first side", [](const HalfEdgeList& h) { h[3]->setNext(h[1]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon* square = plain({corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0)});
        c.breakRing(square->getHalfEdges());
        CalculatePolygonNormal action;
        clearStreams();
        EXPECT_FALSE(action.apply(square));
        EXPECT_EQ(err(), "ERROR : CalculatePolygonNormal::apply() : no normal vector calculated\n");
        EXPECT_EQ(action.normal, Vector3d(0, 0, 1));
    }
}

TEST_F(NormalsTest, CoordinateNormalRefusals) {
    CalculateCoordinateNormal action;
    EXPECT_FALSE(action.apply(nullptr));
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : calculatecoordinatenormal::Kelvo::CalculateCoordinateNormal::apply() : LINE : no entity given\n");
    EXPECT_EQ(out(), "");

    struct Case {
        const char* name;
        std::string className;
        std::string error;
    };
    Coordinate3d* unused = corner(0, 0, 0);
    Coordinate3d* a = corner(1, 0, 0);
    HalfEdge* loose = hold(new HalfEdge(unused, a));
    // The half-edge now uses this coordinate, so it no longer fits the case of a coordinate
    // without half-edges. The fixture gives it up and a new one takes over the name.
    release(unused);
    unused = corner(0, 0, 0);
    const std::pair<const Entity*, Case> cases[] = {
        {loose, {"half-edge", "HalfEdge",
                 "ERROR : calculatecoordinatenormal::Kelvo::CalculateCoordinateNormal::apply() : LINE : "
                 "entity is not of type (\"Coordinate3d\")\n"}},
        {unused, {"unused coordinate", "Coordinate3d",
                  "ERROR : CalculateCoordinateNormal::apply( const Entity *) : no halfedges for coordinate got\n"}},
        {a, {"coordinate of a half-edge outside polygons", "Coordinate3d",
             "ERROR : CalculateCoordinateNormal::apply( const Entity *) : no polygons for coordinate got\n"}},
    };
    // The cases follow the order of the checks: first the class, then the half-edges, then their
    // polygons. One calculator serves them all, so the normal must still be (0, 0, 1) after the
    // last refusal.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.second.name);
        clearStreams();
        EXPECT_FALSE(action.apply(entry.first));
        // The trace lines come before the class test, on standard output.
        EXPECT_EQ(maskVolatile(out()), traces(entry.second.className));
        EXPECT_EQ(maskVolatile(err()), entry.second.error);
        EXPECT_EQ(action.normal, Vector3d(0, 0, 1));
    }
}

TEST_F(NormalsTest, CoordinateNormalSumsEachPolygonOnce) {
    Coordinate3d* shared = corner(0, 0, 0);
    // Normal (0, 0, 1), and (1, 0, 0); the second also uses `shared` twice
    // as a corner of its two sides, yet counts once.
    MeshSurface* first = hold(new MeshSurface({new PolygonNs({shared, corner(1, 0, 0), corner(0, 1, 0)})}));
    MeshSurface* second = hold(new MeshSurface({new PolygonNs({shared, corner(0, 1, 0), corner(0, 0, 1)})}));
    MeshSurface* neither = hold(new MeshSurface);

    struct Case {
        const char* name;
        const MeshSurface* filter;
        Vector3d normal;
    };
    // Both normals add up to (1, 0, 1), whose length is the square root of 2, so the normalised
    // sum has h in x and z.
    const double h = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"no filter", nullptr, {h, 0, h}},
        {"first surface", first, {0, 0, 1}},
        {"second surface", second, {1, 0, 0}},
        {"surface without its polygons", neither, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalculateCoordinateNormal action(c.filter);
        clearStreams();
        EXPECT_TRUE(action.apply(shared));
        expectNear(action.normal, c.normal);
        EXPECT_EQ(maskVolatile(out()), traces("Coordinate3d"));
        EXPECT_EQ(err(), "");
        EXPECT_EQ(action.meshSurface, c.filter);
    }

    // reset() also drops the surface filter. The same object, first limited to the polygon with
    // normal (0, 0, 1), therefore sums both polygons in the next apply().
    CalculateCoordinateNormal action(first);
    action.reset();
    EXPECT_TRUE(std::isnan(action.normal.x) && std::isnan(action.normal.y) && std::isnan(action.normal.z));
    EXPECT_EQ(action.meshSurface, nullptr);
    EXPECT_TRUE(action.apply(shared));
    expectNear(action.normal, Vector3d(h, 0, h));
}

TEST_F(NormalsTest, PolygonWithoutNormalAddsNothing) {
    Coordinate3d* shared = corner(0, 0, 0);
    plain({shared, corner(0, 1, 0), corner(0, 0, 1)});
    // Two sides only: no normal of its own.
    plain({shared, corner(5, 5, 5)});
    // The error of the inner polygon calculation reaches the stream, yet apply() still succeeds
    // with (1, 0, 0) from the triangle alone.
    CalculateCoordinateNormal action;
    clearStreams();
    EXPECT_TRUE(action.apply(shared));
    expectNear(action.normal, Vector3d(1, 0, 0));
    EXPECT_EQ(err(), "ERROR : CalculatePolygonNormal::apply() : no normal vector calculated\n");
}

} // namespace
