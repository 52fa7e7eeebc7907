/*
 * Tests plane polygons and their half-edges: point location, ring order, pairing of opposite
 * half-edges, reference counts, copies and text output. Two kinds of polygon are used: ring()
 * builds a Polygon2d whose sides look for no partner, while Polygon2dNs makes its own sides from a
 * coordinate list and pairs them with opposite sides found on the same coordinate objects.
 * Polygons become neighbours through such pairs, so sharing the objects matters and equal
 * positions are not enough. Refusals are checked by return value and by the exact error text,
 * which piles up in call order until clearStreams().
 */
#include "polygon2d.h"

#include "kelvomeshfixture.h"
#include "polygon2dns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

// Passed to isPointInside() as the tolerance; the cases with 0.0 show where it changes the answer
// on the boundary.
constexpr double kEps = 1.1102230246251565e-15;

class Polygon2dTest : public KelvoTest::MeshTest {
protected:
    Coordinate2d* corner(double x, double y) { return hold(new Coordinate2d(Point2d(x, y))); }
    // Makes a new object for each point, even for equal ones. Polygons that should touch must
    // therefore be built from the same returned list.
    Coordinate2dList corners(std::initializer_list<Point2d> points) {
        Coordinate2dList list;
        for (const Point2d& p : points) list.push_back(corner(p.x, p.y));
        return list;
    }
    // A plain ring over the corners, without partner search.
    Polygon2d* ring(const Coordinate2dList& cs) {
        // The last side returns to the first corner through the modulo, and the Polygon2d
        // constructor links the sides in list order. Since no partner search runs, rings over
        // common corners stay unpaired.
        HalfEdge2dList sides;
        for (std::size_t i = 0; i < cs.size(); ++i)
            sides.push_back(new HalfEdge2d(cs[i], cs[(i + 1) % cs.size()], false));
        return hold(new Polygon2d(sides));
    }
};

TEST_F(Polygon2dTest, PointInsideUnitSquare) {
    Polygon2d* ccw = ring(corners({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    Polygon2d* cw = ring(corners({{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The boundary has no single answer. With kEps the middle of the bottom side is outside and
    // the middle of the top side is inside. At (1, 0.5) the tolerance decides: inside with kEps,
    // outside with 0.0. A NaN coordinate counts as outside.
    struct Case {
        Point2d p;
        double tolerance;
        bool inside;
        bool offBoundary;  // the clockwise ring gives the same answer
    } cases[] = {
        {{0.5, 0.5}, kEps, true, true},
        {{0, 0}, kEps, true, false},          // a corner
        {{0.5, 0}, kEps, false, false},       // bottom side
        {{0.5, 1}, kEps, true, false},        // top side
        {{0, 0.5}, kEps, true, false},
        {{1, 0.5}, kEps, true, false},
        {{1.5, 0.5}, kEps, false, true},
        {{0.5, 1.0000001}, kEps, false, true},
        {{1, 0.5}, 0.0, false, false},
        {{0, 0.5}, 0.0, true, false},
        {{0.25, 0.75}, 0.0, true, true},
        {{nan, 0.5}, kEps, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "(" << k.p.x << ", " << k.p.y << ") tol " << k.tolerance);
        EXPECT_EQ(ccw->isPointInside(k.p, k.tolerance), k.inside);
        if (k.offBoundary) {
            EXPECT_EQ(cw->isPointInside(k.p, k.tolerance), k.inside);
        }
    }
    // A polygon without sides contains no point, and asking it must not fail on the missing first
    // half-edge.
    EXPECT_FALSE(hold(new Polygon2d())->isPointInside(Point2d(0, 0), kEps));
}

TEST_F(Polygon2dTest, SharedCoordinatePolygonsPairAcrossTheirCommonSide) {
    const Coordinate2dList c = corners({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Polygon2dNs* p = hold(new Polygon2dNs(c));
    ASSERT_EQ(p->getNumberOfHalfEdges(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->getHalfEdge(i)->getStart(), c[i]);
        EXPECT_EQ(p->getHalfEdge(i)->getEnd(), c[(i + 1) % 4]);
        EXPECT_EQ(p->getHalfEdge(i)->getNext(), p->getHalfEdge((i + 1) % 4));
        EXPECT_EQ(p->getHalfEdge(i)->getPolygon(), p);
    }
    // Indexes outside 0 to 3 give null; they do not wrap around as the ring itself does.
    EXPECT_EQ(p->getHalfEdge(4), nullptr);
    EXPECT_EQ(p->getHalfEdge(-1), nullptr);
    EXPECT_EQ(p->getCentroid(), Point2d(0.5, 0.5));
    EXPECT_EQ(p->getFirstHalfEdge(), p->getHalfEdge(0));
    EXPECT_EQ(p->getHalfEdgeLists().size(), 1u);
    EXPECT_EQ(p->getSideNeighbour(c[1], c[2]), nullptr);

    // A neighbour on c1, c2 in the other direction, and one more corner.
    Coordinate2d* e = corner(2, 0.5);
    // Side 0 of q runs from c[2] to c[1], against side 1 of p, which runs from c[1] to c[2].
    // Building q is enough to link both half-edges; no separate call pairs them.
    Polygon2dNs* q = hold(new Polygon2dNs(Coordinate2dList{c[2], c[1], e}));
    EXPECT_EQ(q->getHalfEdge(0)->getPartner(), p->getHalfEdge(1));
    EXPECT_EQ(p->getHalfEdge(1)->getPartner(), q->getHalfEdge(0));
    EXPECT_EQ(p->getSideNeighbour(c[1], c[2]), q);
    EXPECT_EQ(q->getSideNeighbour(q->getHalfEdge(0)), p);
    EXPECT_EQ(p->getSideNeighbours(), Polygon2dList{q});
    EXPECT_EQ(q->getSideNeighbours(), Polygon2dList{p});
    EXPECT_EQ(p->getVertexNeighbours(), Polygon2dList{q});
    // A side is also found by its partner half-edge, which belongs to the other polygon, and by
    // its two corners in either order. c[0] and c[2] lie on a diagonal, so they name no side.
    EXPECT_EQ(p->getSideNumber(q->getHalfEdge(0)), 1);
    EXPECT_EQ(p->getSideNumber(c[2], c[1]), 1);
    EXPECT_EQ(p->getSideNumber(c[0], c[2]), -1);
    EXPECT_EQ(err(), "");

    // A third half-edge on the paired side stays alone.
    HalfEdge2d* third = hold(new HalfEdge2d(c[1], c[2], true));
    // It runs in the same direction as side 1 of p, so its possible partner is side 0 of q. That
    // one is already taken, which is why the warning names the half-edge of q and its present
    // partner in p.
    EXPECT_EQ(third->getPartner(), nullptr);
    std::ostringstream expected;
    expected << "WARNING : HalfEdge2d_" << q->getHalfEdge(0)->getIdent()
             << "::setPartner() : cannot overwrite existing partner-connection to ( HalfEdge_"
             << p->getHalfEdge(1)->getIdent() << "), set the connection to NULL first!\n";
    EXPECT_EQ(err(), expected.str());
    clearStreams();

    // Dropping the neighbour unpairs the side.
    release(q);
    // The half-edges of q clear the link when they go, otherwise p would keep a pointer to a
    // destroyed partner.
    EXPECT_EQ(p->getHalfEdge(1)->getPartner(), nullptr);
}

TEST_F(Polygon2dTest, SharedCoordinatePolygonFromAFaultyList) {
    const Coordinate2dList c = corners({{0, 0}, {1, 0}, {0, 1}});
    // Leaving out the null gives c[0], c[1], c[2], c[0] and so four sides. The repeated corner
    // brings only a warning and stays in the list, so the last side starts and ends at c[0]. The
    // error gives the position in the input list, counted from 0.
    Polygon2dNs* p = hold(new Polygon2dNs(Coordinate2dList{c[0], nullptr, c[1], c[2], c[0]}));
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : polygon2dns::Kelvo::Polygon2dNs::Polygon2dNs() : LINE : Coordinate 1 is NULL\n"
              "WARNING : polygon2dns::Kelvo::Polygon2dNs::Polygon2dNs() : LINE : Some coordinates are identical\n");
    // The null entry is left out; every side has both coordinates.
    ASSERT_EQ(p->getNumberOfHalfEdges(), 4u);
    for (const HalfEdge2d* h : p->getHalfEdges()) {
        EXPECT_NE(h->getStart(), nullptr);
        EXPECT_NE(h->getEnd(), nullptr);
    }
    EXPECT_EQ(p->getHalfEdge(3)->getStart(), c[0]);
    EXPECT_EQ(p->getHalfEdge(3)->getEnd(), c[0]);
    // The check at the end expects a single message, so the two texts from the faulty list have to
    // be gone first.
    clearStreams();

    // An empty list is accepted silently, while a list holding just a null reports it. Both end as
    // a polygon without sides, and none of the queries in the loop may print anything.
    Polygon2dNs* empty = hold(new Polygon2dNs(Coordinate2dList{}));
    Polygon2dNs* onlyNull = hold(new Polygon2dNs(Coordinate2dList{nullptr}));
    for (Polygon2dNs* e : {empty, onlyNull}) {
        EXPECT_EQ(e->getNumberOfHalfEdges(), 0u);
        EXPECT_EQ(e->getFirstHalfEdge(), nullptr);
        EXPECT_EQ(e->getHalfEdge(0), nullptr);
        EXPECT_TRUE(e->getHalfEdgeLists().empty());
        EXPECT_FALSE(e->isPointInside(Point2d(0, 0), kEps));
        EXPECT_TRUE(e->getBoundingBox().isEmpty());
    }
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : polygon2dns::Kelvo::Polygon2dNs::Polygon2dNs() : LINE : Coordinate 0 is NULL\n");
}

TEST_F(Polygon2dTest, RingOrderAndSideRotation) {
    Coordinate2d* c = corner(0, 0);
    // Start and end are the same coordinate, which makes the smallest closed ring: the half-edge
    // is its own next and its own previous.
    HalfEdge2d* single = new HalfEdge2d(c, c, false);
    Polygon2d* one = hold(new Polygon2d(HalfEdge2dList{single}));
    EXPECT_EQ(single->getNext(), single);
    EXPECT_EQ(single->getPrevious(), single);
    EXPECT_EQ(Polygon2d::getCoordinates(one), Coordinate2dList{c});

    const Coordinate2dList five = corners({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}});
    Polygon2d* p = ring(five);
    const HalfEdge2dList sides = p->getHalfEdges();
    EXPECT_EQ(p->setFirstHalfEdge(sides[0]), sides[0]);
    EXPECT_EQ(p->getHalfEdges(), sides);
    // The list is rotated, not reordered: starting at side 2 gives 2, 3, 4, 0, 1. getCoordinates()
    // starts from the new first side, so the corners shift in the same way.
    EXPECT_EQ(p->setFirstHalfEdge(sides[2]), sides[2]);
    EXPECT_EQ(p->getHalfEdges(), (HalfEdge2dList{sides[2], sides[3], sides[4], sides[0], sides[1]}));
    // Moving entries within the list must neither add nor drop a reference.
    for (const HalfEdge2d* h : sides) EXPECT_EQ(h->getRefCount(), 1);
    EXPECT_EQ(Polygon2d::getCoordinates(p), (Coordinate2dList{five[2], five[3], five[4], five[0], five[1]}));
    EXPECT_EQ(err(), "");

    // The refusals below are compared as one text, so the expected lines stand in the order of
    // these calls. `single` is a valid half-edge but belongs to the polygon `one`, hence the
    // message about the chain.
    EXPECT_EQ(p->setFirstHalfEdge(nullptr), nullptr);
    EXPECT_EQ(p->setFirstHalfEdge(single), nullptr);
    EXPECT_FALSE(p->setHalfEdges(HalfEdge2dList{}));
    EXPECT_FALSE(p->reverse());
    EXPECT_EQ(p->getSideNumber(nullptr), -1);
    EXPECT_EQ(p->getSideNumber(nullptr, five[0]), -1);
    EXPECT_EQ(p->getSideNumber(five[0], nullptr), -1);
    EXPECT_EQ(p->getSideNeighbour(nullptr), nullptr);
    EXPECT_TRUE(Polygon2d::getCoordinates(nullptr).empty());
    EXPECT_FALSE(Polygon2d::connect(HalfEdge2dList{}));
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : Polygon2d::setFirstHalfEdge() : no halfEdge given\n"
              "ERROR : Polygon2d::setFirstHalfEdge() : given halfEdge is not part of the halfEdge chain\n"
              "ERROR : PolygonBase::setHalfEdges() : no halfEdges given\n"
              "ERROR : Polygon2d::reverse() : not implemented for base class\n"
              "ERROR : Polygon2d::getSideNumber() : no halfEdge given\n"
              "ERROR : Polygon2d::getSideNumber() : no vertex1 given\n"
              "ERROR : Polygon2d::getSideNumber() : no vertex2 given\n"
              "ERROR : Polygon2d::getSideNeighbour( const HalfEdge2d *) : no halfEdge given\n"
              "ERROR : polygon2d::Kelvo::Polygon2d::getCoordinates() : LINE : No Polygon given\n"
              "ERROR : Polygon2d::connect( const HalfEdge2dList &) : no halfEdges given\n");
}

TEST_F(Polygon2dTest, SetHalfEdgesKeepsTheSharedOnes) {
    const Coordinate2dList c = corners({{0, 0}, {1, 0}, {0, 1}});
    Polygon2d* p = ring(c);
    const HalfEdge2dList old = p->getHalfEdges();
    HalfEdge2d* fresh = new HalfEdge2d(c[1], c[0], false);
    // Counted after `fresh` exists, so the change comes only from the sides that are dropped,
    // old[0] and old[2].
    const int before = HalfEdge2d::liveCount;
    // old[1] is in both the old and the new list. It must end with one reference, and its count
    // must not reach zero during the exchange, or it would be destroyed while still needed.
    EXPECT_TRUE(p->setHalfEdges(HalfEdge2dList{old[1], fresh}));
    EXPECT_EQ(p->getHalfEdges(), (HalfEdge2dList{old[1], fresh}));
    EXPECT_EQ(old[1]->getRefCount(), 1);
    EXPECT_EQ(HalfEdge2d::liveCount, before - 2);
    // Ring links stay as the caller left them.
    old[1]->setNext(fresh);
    // Closes the ring of two, since setHalfEdges() replaces the list without linking the sides.
    fresh->setNext(old[1]);
}

TEST_F(Polygon2dTest, CopiesBoundingBoxAndPartnerPairs) {
    const Coordinate2dList c = corners({{0, 0}, {2, 0}, {2, 1}});
    Polygon2d* p = ring(c);
    // A shallow copy is refused with null here, unlike for Polygon.
    EXPECT_EQ(p->copy(false), nullptr);
    // The deep copy gets new half-edges linked in a ring of their own, but they use the same
    // coordinate objects as the source. They have no partners.
    Polygon2d* copy = hold(static_cast<Polygon2d*>(p->copy(true)));
    const HalfEdge2dList a = p->getHalfEdges(), b = copy->getHalfEdges();
    ASSERT_EQ(b.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(a[i], b[i]);
        EXPECT_EQ(a[i]->getStart(), b[i]->getStart());
        EXPECT_EQ(b[i]->getNext(), b[(i + 1) % 3]);
        EXPECT_EQ(b[i]->getPartner(), nullptr);
    }
    const Box3d box = p->getBoundingBox();
    EXPECT_EQ(box.min, Point3d(0, 0, 0));
    EXPECT_EQ(box.max, Point3d(2, 1, 0));
    EXPECT_EQ(p->getLabelPoint(), Point3d(-1, -1, -1));
    EXPECT_EQ(p->getLabelPoint2d(), Point2d(0, 0));

    // Pairs only: a pair is never overwritten, and unlinking clears both.
    Coordinate2d* u = corner(5, 5);
    Coordinate2d* v = corner(6, 5);
    // x looks for no partner. y runs the other way between the same corners and does search, so
    // building y links the two.
    HalfEdge2d* x = hold(new HalfEdge2d(u, v, false));
    HalfEdge2d* y = hold(new HalfEdge2d(v, u, true));
    EXPECT_EQ(y->getPartner(), x);
    HalfEdge2d* z = hold(new HalfEdge2d(v, c[2], false));
    // x is already paired with y, so the link with z is refused whichever of the two is asked, and
    // the result is null.
    EXPECT_EQ(x->setPartner(z), nullptr);
    EXPECT_EQ(z->setPartner(x), nullptr);
    std::ostringstream expected;
    // Both warnings name x as the half-edge that is taken, although the second call was made on z.
    // They differ in the class word before the partner's number, so each has to be spelled out.
    expected << "WARNING : HalfEdge2d_" << x->getIdent()
             << "::setPartner() : cannot overwrite existing partner-connection to ( HalfEdge2d_" << y->getIdent()
             << "), set the connection to NULL first!\n"
             << "WARNING : HalfEdge2d_" << x->getIdent()
             << "::setPartner() : cannot overwrite existing partner-connection to ( HalfEdge_" << y->getIdent()
             << "), set the connection to NULL first!\n";
    EXPECT_EQ(err(), expected.str());
    // Null is the way to undo a pair, and it clears the other end too. Reversing x afterwards
    // swaps its ends, from u to v into v to u.
    EXPECT_EQ(x->setPartner(nullptr), nullptr);
    EXPECT_EQ(y->getPartner(), nullptr);
    EXPECT_TRUE(x->reverse());
    EXPECT_EQ(x->getStart(), v);
}

TEST_F(Polygon2dTest, PrintsAndInventorText) {
    const Coordinate2dList c = corners({{0, 0}, {1, 0}});
    // Two corners give the sides c[0] to c[1] and c[1] to c[0], which are opposite and so become
    // partners of each other. That is why the printed text shows a partner although there is no
    // second polygon.
    Polygon2dNs* p = hold(new Polygon2dNs(c));
    std::ostringstream s;
    p->print(s);
    const std::string text = maskVolatile(s.str());
    // Prints as a Polygon2d, opens its own indentation, has no closing brace.
    EXPECT_EQ(s.str().rfind("  Polygon2d_" + std::to_string(p->getCreationNumber()) + " : ", 0), 0u);
    EXPECT_EQ(text.rfind("  Polygon2d_N : ADDR : 1 {\n  -- nr of halfEdges = 2\nHalfEdge2d_N : ADDR : 1 {\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("      - partner  = HalfEdge_N\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      - next     = HalfEdge_N\n"), std::string::npos);
    // The count of 3 comes from the fixture, which holds the corner, and from the two sides that
    // start or end there.
    EXPECT_NE(text.find("      - start    = Coordinate2d_N : ADDR : 3 {\n        - point = ( 0, 0)\n      }\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 6), "    }\n");
    // The indentation level is shared by all printing, so a print() that left it raised would
    // shift later output.
    EXPECT_EQ(indentLevel, 0);

    HalfEdge2d* empty = hold(new HalfEdge2d(nullptr, nullptr, false));
    s.str("");
    empty->print(s);
    EXPECT_NE(s.str().find("- start    = Coordinate2d( NULL)\n  - end      = Coordinate2d( NULL)\n}"),
              std::string::npos);

    s.str("");
    EXPECT_TRUE(p->writeToInventor(s));
    EXPECT_EQ(s.str().rfind("DEF Polygon2d_", 0), 0u);
    // The name in front of the separator changes from run to run, so the exact comparison starts
    // behind it.
    EXPECT_EQ(s.str().substr(s.str().find(" Separator {")),
              " Separator {\nCoordinate3 {\npoint [\n0 0 0.0,\n1 0 0.0,\n]\n}\nFaceSet {\nnumVertices 2\n}\n}\n");
    s.str("");
    // A coordinate is written as two points, the second one 1.e-6 higher in z.
    EXPECT_TRUE(c[1]->writeToInventor(s));
    EXPECT_EQ(s.str().substr(s.str().find(" Separator {")),
              " Separator {\nCoordinate3 {\npoint [\n1 0 0.0, \n1 0 1.e-6\n]\n}\n"
              "PointSet {\n startIndex 0\n numPoints 2\n }\n}\n");
    s.str("");
    EXPECT_TRUE(p->getHalfEdge(0)->writeToInventor(s));
    EXPECT_EQ(s.str().substr(s.str().find(" Separator {")),
              " Separator {\nDrawStyle {\nlineWidth 2\n}\nDrawStyle {\npointSize 4\n}\nCoordinate3 {\npoint [\n"
              "0 0 0.0, \n1 0 0.0, \n]\n}\nPointSet{}\nLineSet {\nstartIndex 0\nnumVertices 2\n}\n}\n");
    clearStreams();
}

TEST_F(Polygon2dTest, RegisteredLevels) {
    // Registers the types that the loop looks up by name, so it has to run before
    // findTypeByName().
    initIntersectionTypes();
    for (const char* name : {"Intersection", "IntersContainer", "SSIntersContainer", "SurfSurfInt", "MeshSurface3s"})
        EXPECT_FALSE(findTypeByName(name).isNull()) << name;
    Polygon2dNs* p = hold(new Polygon2dNs(corners({{0, 0}, {1, 0}, {0, 1}})));
    EXPECT_TRUE(p->isOfType(Polygon2d::classType));
    EXPECT_TRUE(p->isOfType(Geometry2d::classType));
    EXPECT_TRUE(p->isOfType(Entity::classType));
    // The polygon descends from Geometry2d and not from Geometry, while its half-edges do count as
    // Geometry. Code that filters by Geometry therefore sees the sides but not the polygon.
    EXPECT_FALSE(p->isOfType(Geometry::classType));
    EXPECT_TRUE(p->getHalfEdge(0)->isOfType(Geometry::classType));
    EXPECT_STREQ(p->getType().getName(), "Polygon2dNs");
}

} // namespace
