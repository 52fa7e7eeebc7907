/*
 * Tests polygons in space: measures, projection to a plane, ring walks, neighbours, copies and
 * text output. A half-edge looks for an opposite one when it is built, so polygons made over the
 * same coordinate objects become neighbours without another call. The side list and the next links
 * are separate: changing the first side or replacing the list leaves the links alone, and some
 * tests bend the links to see that walks still end. Global settings such as allowPartnerChains and
 * indentLevel affect the results and must be set before the calls that depend on them. Live counts
 * and reference counts show whether sides are released exactly once.
 */
#include "polygon.h"

#include "kelvomeshfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

class PolygonTest : public KelvoTest::MeshTest {
protected:
    Coordinate3d* corner(double x, double y, double z) { return hold(new Coordinate3d(x, y, z)); }
    // A polygon over the corners in this order, ring linked.
    static Polygon* polygonUnheld(const Coordinate3dList& cs) {
        HalfEdgeList sides;
        for (std::size_t i = 0; i < cs.size(); ++i) sides.push_back(new HalfEdge(cs[i], cs[(i + 1) % cs.size()]));
        // The caller has to pass the result to hold(), as polygon() does. The second argument asks
        // the constructor to link the sides into a ring.
        return new Polygon(sides, true);
    }
    Polygon* polygon(const Coordinate3dList& cs) { return hold(polygonUnheld(cs)); }
    // The unit square in z = 0, counter-clockwise seen from above.
    Coordinate3dList squareCorners() {
        return {corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0)};
    }
};

TEST_F(PolygonTest, UnitSquareMeasuresAndPointInside) {
    Polygon* p = polygon(squareCorners());
    EXPECT_EQ(p->getCentroid(), Point3d(0.5, 0.5, 0));
    // The plane passes through the centroid, and its normal follows the corner order:
    // counter-clockwise seen from above gives (0, 0, 1).
    const GmPlane plane = p->getPlane();
    EXPECT_EQ(plane.norm, Vector3d(0, 0, 1));
    EXPECT_EQ(plane.root, Point3d(0.5, 0.5, 0));
    EXPECT_DOUBLE_EQ(p->getPerimeter(), 4.0);
    EXPECT_EQ(p->getBoundingBox().min, Point3d(0, 0, 0));
    EXPECT_EQ(p->getBoundingBox().max, Point3d(1, 1, 0));
    EXPECT_EQ(p->getArea(), -1.0);
    EXPECT_EQ(p->getLabelPoint(), Point3d(-1, -1, -1));

    // isPointInside() works on a temporary 2D copy of the polygon. Taking the three counts before
    // the loop shows whether a call leaves part of that copy behind.
    const int polygons2d = Polygon2d::liveCount, halfEdges2d = HalfEdge2d::liveCount,
              corners2d = Coordinate2d::liveCount;
    struct Case {
        Point3d point;
        bool inside;
    } cases[] = {
        {{0.5, 0.5, 0}, true},  {{2, 2, 0}, false}, {{0.25, 0.75, 0}, true},
        {{1, 1, 0}, true},      {{1.5, 0.5, 0}, false}, {{0.5, 0.5, 3}, true},  // projected along the normal
    };
    // The height above the plane does not matter: (0.5, 0.5, 3) lands on (0.5, 0.5, 0) and is
    // inside, while (1.5, 0.5, 0) stays outside.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.point.toString());
        EXPECT_EQ(p->isPointInside(k.point, 1.1102230246251565e-15), k.inside);
        // The projection is released at once, without a count error.
        EXPECT_EQ(Polygon2d::liveCount, polygons2d);
        EXPECT_EQ(HalfEdge2d::liveCount, halfEdges2d);
        EXPECT_EQ(Coordinate2d::liveCount, corners2d);
    }
    EXPECT_EQ(err(), "");
    EXPECT_TRUE(hold(new Polygon())->getBoundingBox().isEmpty());
    // Without sides the centroid is NaN and not the origin, so a caller can tell it from a real
    // centre.
    EXPECT_TRUE(std::isnan(hold(new Polygon())->getCentroid().x));
}

TEST_F(PolygonTest, ProjectionOfATriangleIsAPlainRing) {
    Polygon* t = polygon({corner(0, 0, 1), corner(2, 0, 1), corner(0, 2, 1)});
    const GmPlane plane = t->getPlane();
    // projectPolygon() hands over a new polygon, which the fixture holds here.
    Polygon2d* projected = hold(plane.projectPolygon(t));
    ASSERT_EQ(projected->getNumberOfHalfEdges(), 3u);
    const HalfEdge2dList sides = projected->getHalfEdges();
    const HalfEdgeList source = t->getHalfEdges();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sides[i]->getNext(), sides[(i + 1) % 3]);
        EXPECT_EQ(sides[i]->getEnd(), sides[(i + 1) % 3]->getStart());
        EXPECT_EQ(sides[i]->getPartner(), nullptr);
        // One reference comes from the side that starts here and one from the side that ends here.
        // Any more would mean that the projection kept a reference of its own.
        EXPECT_EQ(sides[i]->getStart()->getRefCount(), 2);
        EXPECT_EQ(projected->getSideNeighbour(sides[i]), nullptr);
        const Point2d& uv = sides[i]->getStart()->getPoint();
        // The 2D values are distances from the root along dir1 and dir2, so adding them up must
        // lead back to the source corner. This holds whichever directions the plane picked, and
        // the test does not depend on that choice.
        const Point3d back = plane.root + uv.x * plane.dir1 + uv.y * plane.dir2;
        EXPECT_NEAR(back.x, source[i]->getStart()->point.x, 1e-12);
        EXPECT_NEAR(back.y, source[i]->getStart()->point.y, 1e-12);
    }
}

TEST_F(PolygonTest, ConnectAndCoordinates) {
    const Coordinate3dList c = {corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)};
    Polygon* t = polygon(c);
    const HalfEdgeList sides = t->getHalfEdges();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sides[i]->getNext(), sides[(i + 1) % 3]);
        EXPECT_EQ(sides[(i + 1) % 3]->getPrevious(), sides[i]);
    }
    EXPECT_EQ(Polygon::getCoordinates(t), c);

    // This side runs between two different corners, so a ring of one does not close in space. The
    // links still point back to the side itself, and getCoordinates() returns its start corner
    // alone.
    HalfEdge* single = new HalfEdge(c[0], c[1]);
    Polygon* one = hold(new Polygon(HalfEdgeList{single}, true));
    EXPECT_EQ(single->getNext(), single);
    EXPECT_EQ(single->getPrevious(), single);
    EXPECT_EQ(Polygon::getCoordinates(one), Coordinate3dList{c[0]});
    EXPECT_TRUE(Polygon::getCoordinates(hold(new Polygon())).empty());
    EXPECT_EQ(err(), "");

    EXPECT_FALSE(Polygon::connect(HalfEdgeList{}));
    EXPECT_TRUE(Polygon::getCoordinates(nullptr).empty());
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : Polygon::connect( const HalfEdgeList &) : no halfEdges given\n"
              "ERROR : polygon::Kelvo::Polygon::getCoordinates() : LINE : No Polygon given\n");
}

TEST_F(PolygonTest, CentroidAndPlaneOfAHalfEdgeWithoutCoordinates) {
    const Coordinate3dList c = squareCorners();
    HalfEdgeList sides = {new HalfEdge(c[0], c[1]), new HalfEdge(c[1], c[2]), new HalfEdge(nullptr, c[0])};
    Polygon* p = hold(new Polygon(sides, true));
    // Drops any text from building the half-edge without a start, so that just the messages of the
    // two calls below are compared.
    clearStreams();
    EXPECT_EQ(p->getCentroid(), Point3d(0, 0, 0));
    const GmPlane plane = p->getPlane();
    // A default plane is the fallback when a corner is missing. The expected text holds one line
    // per call, so getPlane() must not report the centroid error as well.
    const GmPlane standard;
    EXPECT_EQ(plane.root, standard.root);
    EXPECT_EQ(plane.norm, standard.norm);
    EXPECT_EQ(plane.dir1, standard.dir1);
    EXPECT_EQ(plane.dir2, standard.dir2);
    EXPECT_EQ(plane.dist, standard.dist);
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : polygon::Kelvo::Polygon::getCentroid() : LINE : halfEdge without coordinate\n"
              "ERROR : polygon::Kelvo::Polygon::getPlane() : LINE : halfEdge without coordinate\n");
}

TEST_F(PolygonTest, WalksAlongBrokenNextRingsEnd) {
    const Coordinate3dList c = squareCorners();
    Polygon* p = polygon(c);
    const HalfEdgeList sides = p->getHalfEdges();
    const std::string broken =
        "ring of half-edges is broken\n";

    sides[1]->setNext(nullptr);  // an open ring
    // The walk takes the start corners of sides 0 and 1, then meets the null link. What it has
    // gathered so far is returned together with the error.
    EXPECT_EQ(Polygon::getCoordinates(p), (Coordinate3dList{c[0], c[1]}));
    EXPECT_NE(err().find("ERROR : polygon::Kelvo::Polygon::getCoordinates() : "), std::string::npos);
    EXPECT_NE(err().find(broken), std::string::npos);
    clearStreams();

    // The links now run 0, 1, 2, 3, 1, 2 and so on. The walk has to stop after as many steps as
    // there are sides, which gives four corners.
    sides[3]->setNext(sides[1]);  // a ring that never comes back to side 0
    sides[1]->setNext(sides[2]);
    EXPECT_EQ(Polygon::getCoordinates(p).size(), 4u);
    EXPECT_NE(err().find(broken), std::string::npos);
    clearStreams();
    std::ostringstream iv;
    // A broken ring is reported but does not make the writing fail: the four corners reached are
    // written and the result is true.
    EXPECT_TRUE(p->writeToInventor(iv));
    EXPECT_NE(iv.str().find("numVertices 4"), std::string::npos);
    EXPECT_NE(err().find("ERROR : polygon::Kelvo::Polygon::writeToInventor() : "), std::string::npos);
    clearStreams();
    // The point test projects what the walk reached and still answers.
    EXPECT_TRUE(p->isPointInside(Point3d(0.5, 0.5, 0), 0.0));
    EXPECT_NE(err().find("ERROR : polygon::Kelvo::GmPlane::projectPolygon() : "), std::string::npos);
    // Closes the ring again before the fixture releases the polygon.
    sides[3]->setNext(sides[0]);
}

TEST_F(PolygonTest, SideNumbersAndNeighbours) {
    const Coordinate3dList c = squareCorners();
    Coordinate3d* e = corner(2, 0, 0);
    Coordinate3d* f = corner(2, 1, 0);
    Polygon* p = polygon(c);
    Polygon* q = polygon({c[1], e, f, c[2]});  // side 3 runs c2 -> c1
    const HalfEdgeList ps = p->getHalfEdges(), qs = q->getHalfEdges();
    // q runs along the common side from c[2] to c[1], against side 1 of p. Everything below relies
    // on this pair, so the test stops here if it is missing.
    ASSERT_EQ(ps[1]->getPartner(), qs[3]);

    EXPECT_EQ(p->getSideNumber(qs[3]), 1);
    EXPECT_EQ(p->getSideNumber(c[2], c[1]), 1);
    EXPECT_EQ(p->getSideNumber(c[0], c[2]), -1);
    EXPECT_EQ(p->getSideNeighbour(c[1], c[2]), q);
    EXPECT_EQ(q->getSideNeighbour(qs[3]), p);
    EXPECT_EQ(p->getSideNeighbour(c[0], c[1]), nullptr);
    EXPECT_EQ(p->getSideNeighbours(nullptr), PolygonList{q});
    EXPECT_EQ(p->getVertexNeighbours(nullptr), PolygonList{q});
    // Side 2 starts at c[2] and side 1 ends there. A corner of the neighbour that p does not use
    // gives null.
    EXPECT_EQ(p->getHalfEdgeStartingAt(c[2]), ps[2]);
    EXPECT_EQ(p->getHalfEdgeEndingAt(c[2]), ps[1]);
    EXPECT_EQ(p->getHalfEdgeStartingAt(e), nullptr);

    // A partner outside every polygon names no neighbour.
    HalfEdge* loose = hold(new HalfEdge(c[0], c[3]));
    // It runs from c[0] to c[3] and so pairs with side 3 of p, but it belongs to no polygon.
    // Having a partner is therefore not enough to have a neighbour.
    ASSERT_EQ(loose->getPartner(), ps[3]);
    EXPECT_EQ(p->getSideNeighbour(c[3], c[0]), nullptr);

    // The mesh-surface filter keeps the polygon itself.
    int surfaceA = 0, surfaceB = 0;
    // The two ints just provide distinct addresses. No MeshSurface exists there, so nothing in
    // this test may read through a or b.
    MeshSurface* a = reinterpret_cast<MeshSurface*>(&surfaceA);
    MeshSurface* b = reinterpret_cast<MeshSurface*>(&surfaceB);
    p->setMeshSurface(a);
    q->setMeshSurface(a);
    // Without a filter the vertex neighbours of p were q alone; with its own surface as the filter
    // p is listed too. The side neighbours leave p out in both cases.
    EXPECT_EQ(p->getVertexNeighbours(a), (PolygonList{p, q}));
    EXPECT_EQ(p->getSideNeighbours(a), PolygonList{q});
    EXPECT_TRUE(p->getVertexNeighbours(b).empty());
    EXPECT_TRUE(p->getSideNeighbours(b).empty());
    EXPECT_EQ(p->getMeshSurface(), a);
    EXPECT_EQ(err(), "");

    EXPECT_EQ(p->getSideNumber(nullptr), -1);
    EXPECT_EQ(p->getSideNumber(nullptr, c[0]), -1);
    EXPECT_EQ(p->getSideNumber(c[0], nullptr), -1);
    EXPECT_EQ(p->getSideNeighbour(nullptr), nullptr);
    EXPECT_FALSE(p->reverse());
    EXPECT_EQ(err(),
              "ERROR : Polygon::getSideNumber() : no halfEdge given\n"
              "ERROR : Polygon::getSideNumber() : no vertex1 given\n"
              "ERROR : Polygon::getSideNumber() : no vertex2 given\n"
              "ERROR : Polygon::getSideNeighbour( const HalfEdge *) : no halfEdge given\n"
              "ERROR : Polygon::reverse() : not implemented for base class\n");
}

TEST_F(PolygonTest, ThreePolygonsOnOneEdgeInRingMode) {
    // Has to be set before the polygons are built, because the half-edges pick their partners at
    // that time. It allows more than two half-edges on one edge.
    allowPartnerChains = 1;
    Coordinate3d* a = corner(0, 0, 0);
    Coordinate3d* b = corner(1, 0, 0);
    Polygon* p1 = polygon({a, b, corner(0.5, 1, 0)});
    Polygon* p2 = polygon({b, a, corner(0.5, -1, 0)});
    Polygon* p3 = polygon({a, b, corner(0.5, 0, 1)});
    HalfEdge* h1 = p1->getHalfEdge(0);
    const std::vector<HalfEdge*> ring = h1->getPartnerRing();
    ASSERT_EQ(ring.size(), 3u);
    // p1 and p3 run from a to b and p2 runs back. The third half-edge is placed right after h1, so
    // the ring reads p1, p3, p2 and not the order of creation.
    EXPECT_EQ(ring, (std::vector<HalfEdge*>{h1, p3->getHalfEdge(0), p2->getHalfEdge(0)}));
    // The neighbour across a side is the next ring member's polygon.
    EXPECT_EQ(p1->getSideNeighbour(a, b), p3);
    EXPECT_EQ(p3->getSideNeighbour(a, b), p2);
    EXPECT_EQ(p2->getSideNeighbour(a, b), p1);
    EXPECT_EQ(a->getPolygons(), (std::vector<Polygon*>{p1, p2, p3}));
    release(p3);
    // Removing the middle member joins its two neighbours, leaving an ordinary pair.
    EXPECT_EQ(h1->getPartner(), p2->getHalfEdge(0));
    EXPECT_EQ(p2->getHalfEdge(0)->getPartner(), h1);
    EXPECT_EQ(err(), "");
}

TEST_F(PolygonTest, SetFirstHalfEdgeAndSetHalfEdgesKeepReferences) {
    Polygon* p = polygon(squareCorners());
    const HalfEdgeList sides = p->getHalfEdges();
    EXPECT_EQ(p->setFirstHalfEdge(sides[0]), sides[0]);
    EXPECT_EQ(p->setFirstHalfEdge(sides[2]), sides[2]);
    EXPECT_EQ(p->getHalfEdges(), (HalfEdgeList{sides[2], sides[3], sides[0], sides[1]}));
    for (const HalfEdge* h : sides) {
        // One reference and one parent for each side show that the rotation did not register the
        // polygon twice.
        EXPECT_EQ(h->getRefCount(), 1);
        EXPECT_EQ(h->getParentList().size(), 1u);
    }
    EXPECT_EQ(sides[3]->getNext(), sides[0]);  // ring links untouched
    EXPECT_EQ(p->getFirstHalfEdge(), sides[2]);
    EXPECT_EQ(p->getHalfEdge(-1), nullptr);
    EXPECT_EQ(p->getHalfEdge(4), nullptr);
    // The index counts from the new first side: the list is 2, 3, 0, 1, so index 3 is the old side
    // 1.
    EXPECT_EQ(p->getHalfEdge(3), sides[1]);

    Polygon* other = polygon({corner(5, 5, 5), corner(6, 5, 5), corner(5, 6, 5)});
    EXPECT_EQ(p->setFirstHalfEdge(other->getHalfEdge(0)), nullptr);
    EXPECT_EQ(p->setFirstHalfEdge(nullptr), nullptr);
    EXPECT_FALSE(p->setHalfEdges(HalfEdgeList{}));
    EXPECT_EQ(err(),
              "ERROR : Polygon::setFirstHalfEdge() : given halfEdge is not part of the halfEdge chain\n"
              "ERROR : Polygon::setFirstHalfEdge() : no halfEdge given\n"
              "ERROR : PolygonBase::setHalfEdges() : no halfEdges given\n");
    // The refused calls must leave the list as it was.
    EXPECT_EQ(p->getNumberOfHalfEdges(), 4);

    const int before = HalfEdge::liveCount;
    // Sides 1 and 3 stay while 0 and 2 are released, so the live count drops by two.
    const HalfEdgeList kept = {sides[1], sides[3]};
    EXPECT_TRUE(p->setHalfEdges(kept));
    EXPECT_EQ(p->getHalfEdges(), kept);
    EXPECT_EQ(HalfEdge::liveCount, before - 2);
    for (const HalfEdge* h : kept) EXPECT_EQ(h->getRefCount(), 1);
    // Side 1 was followed by side 2 and side 3 by side 0, which are both gone. Connecting the kept
    // sides again makes a ring of two.
    Polygon::connect(kept);
}

TEST_F(PolygonTest, CopiesShallowAndDeep) {
    const Coordinate3dList c = squareCorners();
    Polygon* p = polygon(c);
    const HalfEdgeList sides = p->getHalfEdges();

    // The shallow copy lists the very same half-edges, so their count rises to 2. They still name
    // the original as their polygon, not the copy.
    Polygon* shallow = hold(static_cast<Polygon*>(p->copy(false)));
    EXPECT_EQ(shallow->getHalfEdges(), sides);
    EXPECT_EQ(sides[0]->getRefCount(), 2);
    EXPECT_EQ(sides[0]->getPolygon(), p);

    Polygon* deep = hold(static_cast<Polygon*>(p->copy(true)));
    const HalfEdgeList copied = deep->getHalfEdges();
    ASSERT_EQ(copied.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The deep copy makes new coordinates as well, so moving a corner of the copy does not
        // move the source.
        EXPECT_EQ(std::find(c.begin(), c.end(), copied[i]->getStart()), c.end());
        EXPECT_EQ(copied[i]->getNext(), copied[(i + 1) % 4]);
        EXPECT_EQ(copied[i]->getEnd(), copied[(i + 1) % 4]->getStart());
        // The copy starts one corner later than the source: its side 0 runs from (1, 0, 0) to (1,
        // 1, 0), which is side 1 of the original. Code that matches sides by index has to allow
        // for this shift.
        EXPECT_EQ(copied[i]->getStart()->point, c[(i + 1) % 4]->point);
        EXPECT_EQ(copied[i]->getPartner(), nullptr);
    }
    EXPECT_EQ(copied[0]->getStart()->point, Point3d(1, 0, 0));
    EXPECT_EQ(copied[0]->getEnd()->point, Point3d(1, 1, 0));
    // The inner hold() keeps the empty original and the outer one its copy.
    EXPECT_TRUE(static_cast<Polygon*>(hold(hold(new Polygon())->copy(true)))->getHalfEdges().empty());
    EXPECT_EQ(err(), "");
}

TEST_F(PolygonTest, CoordinatePolygonsInCreationOrder) {
    const Coordinate3dList c = squareCorners();
    Coordinate3d* alone = corner(9, 9, 9);
    EXPECT_TRUE(alone->getPolygons().empty());
    Polygon* p = polygon(c);
    EXPECT_EQ(c[0]->getPolygons(), (std::vector<Polygon*>{p}));  // two of its sides use c0
    // Side 0 of q runs from c[0] to c[3]. Both polygons touch c[0] with two sides, yet each is
    // listed once, the older one first.
    Polygon* q = polygon({c[0], c[3], corner(-1, 0.5, 0)});
    EXPECT_EQ(c[0]->getPolygons(), (std::vector<Polygon*>{p, q}));
    EXPECT_EQ(c[1]->getPolygons(), (std::vector<Polygon*>{p}));
}

// The partner search looks only at the half-edges of the two coordinates:
// a large grid builds in linear time, and every inner side finds its pair.
TEST_F(PolygonTest, GridOfQuadsPairsEveryInnerSide) {
    allowPartnerChains = 1;
    const int n = 150;
    std::vector<Coordinate3d*> grid;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) grid.push_back(new Coordinate3d(i, j, 0));
    // Rows have n + 1 points, one more than there are quads. With n = 150, at(2, 1) is entry 1 *
    // 151 + 2 = 153.
    auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(j * (n + 1) + i)]; };
    std::vector<Polygon*> quads;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            quads.push_back(hold(polygonUnheld({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)})));
    int paired = 0;
    for (Polygon* q : quads)
        for (HalfEdge* h : q->getHalfEdges())
            if (h->getPartner()) {
                ++paired;
                // Longer rings are allowed here, but a side between two quads must form a plain
                // pair, so going to the partner twice leads back.
                EXPECT_EQ(h->getPartner()->getPartner(), h);
            }
    // There are n * (n - 1) inner edges in each of the two directions, and each is counted from
    // both of its quads. For n = 150 this is 2 * 2 * 150 * 149 = 89400.
    EXPECT_EQ(paired, 2 * 2 * n * (n - 1));
    EXPECT_EQ(err(), "");
}

TEST_F(PolygonTest, PrintAndInventorText) {
    Polygon* t = polygon({corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)});
    std::ostringstream s;
    t->print(s);
    std::ostringstream list;
    // The polygon prints its list one step further in, so the list is printed here at that level
    // to build the expected text. The level is shared and has to return to 0 afterwards.
    indentLevel = 2;
    printHalfEdgeList(list, t->getHalfEdges());
    indentLevel = 0;
    std::ostringstream expected;
    expected << "Polygon_" << t->getIdent() << " : " << static_cast<const void*>(t) << " : 1 {\n"
             << "  - halfEdges = " << list.str() << "\n}";
    EXPECT_EQ(s.str(), expected.str());
    EXPECT_NE(s.str().find("\n  - halfEdges = HalfEdgeList {\n    - size = 3\n    - [0] = HalfEdge_"),
              std::string::npos);

    s.str("");
    EXPECT_TRUE(t->writeToInventor(s));
    EXPECT_EQ(s.str().rfind("DEF Polygon_" + std::to_string(t->getIdent()) + "+", 0), 0u);
    // Corners are written in ring order with the first one not repeated at the end, so the face
    // has three vertices.
    EXPECT_EQ(s.str().substr(s.str().find(" Separator {")),
              " Separator {\nCoordinate3 {\npoint [\n0 0 0,\n1 0 0,\n0 1 0,\n]\n}\nFaceSet {\nnumVertices 3\n}\n}\n");
}

} // namespace
