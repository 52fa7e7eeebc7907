/*
 * These tests build polygons from corner coordinates and check the resulting half-edge ring, the
 * neighbours found across shared coordinates, the reordering calls and the text written by print
 * and the Inventor writers. Most comparisons are by pointer, so a test fails when a half-edge is
 * replaced by an equal one. Messages are compared as whole strings, so a test that has provoked
 * one clears the streams before it checks the next. The pairing switches and the indent level are
 * shared state that a test must put back after changing.
 */
#include "polygonns.h"

#include "ivreader.h"
#include "kelvomeshsurfacefixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

class PolygonNsTest : public KelvoTest::MeshSurfaceTest {
protected:
    PolygonNs* polygonNs(const Coordinate3dList& cs) { return hold(new PolygonNs(cs)); }
    // Reduces half-edges to their start and end pointers. The ends are read at the time of the
    // call, so a list copied before a reversal shows the reversed directions afterwards.
    static std::vector<std::pair<Coordinate3d*, Coordinate3d*>> sides(const HalfEdgeList& list) {
        std::vector<std::pair<Coordinate3d*, Coordinate3d*>> result;
        for (const HalfEdge* h : list) result.emplace_back(h->getStart(), h->getEnd());
        return result;
    }
};

TEST_F(PolygonNsTest, BuildsItsRingInListOrder) {
    Coordinate3d* c0 = corner(0, 0, 0);
    Coordinate3d* c1 = corner(1, 0, 0);
    Coordinate3d* c2 = corner(0, 1, 0);
    PolygonNs* p = polygonNs({c0, c1, c2});
    const HalfEdgeList h = p->getHalfEdges();
    ASSERT_EQ(h.size(), 3u);
    // Three coordinates give three sides: the closing side c2 to c0 is made without repeating c0
    // in the input.
    EXPECT_EQ(sides(h), (std::vector<std::pair<Coordinate3d*, Coordinate3d*>>{{c0, c1}, {c1, c2}, {c2, c0}}));
    // The modulo wraps the ring: for i = 2 the next half-edge is h[0], whose previous one must be
    // h[2].
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h[i]->getNext(), h[(i + 1) % 3]);
        EXPECT_EQ(h[(i + 1) % 3]->getPrevious(), h[i]);
        EXPECT_EQ(h[i]->getPolygon(), p);
    }
    EXPECT_EQ(p->getHalfEdge(2), h[2]);
    // Indices just outside 0 to 2 yield null silently; the empty error text checked at the end
    // covers these calls too.
    EXPECT_EQ(p->getHalfEdge(3), nullptr);
    EXPECT_EQ(p->getHalfEdge(-1), nullptr);
    EXPECT_EQ(p->getFirstHalfEdge(), h[0]);
    EXPECT_EQ(p->getNumberOfHalfEdges(), 3);
    EXPECT_EQ(err(), "");
}

TEST_F(PolygonNsTest, TooFewAndRepeatedCoordinates) {
    Coordinate3d* c0 = corner(0, 0, 0);
    Coordinate3d* c1 = corner(1, 0, 0);
    Coordinate3d* c2 = corner(0, 1, 0);

    // Too few coordinates report an error, but the object still exists with an empty ring, and its
    // accessors must cope with that.
    PolygonNs* two = polygonNs({c0, c1});
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : polygonns::Kelvo::PolygonNs::PolygonNs() : LINE : number of coordinates < 3\n");
    EXPECT_TRUE(two->getHalfEdges().empty());
    EXPECT_EQ(two->getHalfEdge(0), nullptr);
    EXPECT_EQ(two->getFirstHalfEdge(), nullptr);
    std::ostringstream iv;
    // Writing the empty polygon still succeeds and gives an empty point list with zero vertices.
    EXPECT_TRUE(two->writeToInventor(iv));
    EXPECT_NE(iv.str().find("point [\n]\n}\nFaceSet {\nstartIndex 0\nnumVertices 0\n}\n}\n"), std::string::npos);

    clearStreams();
    // A repeated coordinate is just a warning. The four sides c0-c1, c1-c0, c0-c2 and c2-c0 are
    // still built, so half-edge 3 ends at c0.
    PolygonNs* repeated = polygonNs({c0, c1, c0, c2});
    EXPECT_EQ(maskVolatile(err()),
              "WARNING : polygonns::Kelvo::PolygonNs::PolygonNs() : LINE : "
              "PolygonNs::PolygonNs( const Coordinate3dList &) : some coordinates are identical\n");
    EXPECT_EQ(repeated->getHalfEdges().size(), 4u);
    EXPECT_EQ(repeated->getHalfEdge(3)->getEnd(), c0);
}

TEST_F(PolygonNsTest, SharedCoordinatesMakeSideNeighbours) {
    // The neighbour results must be the same under both values of allowPartnerChains.
    for (char chains : {0, 1}) {
        SCOPED_TRACE(chains ? "rings" : "pairs");
        allowPartnerChains = chains;
        Coordinate3d* c0 = corner(0, 0, 0);
        Coordinate3d* c1 = corner(1, 0, 0);
        Coordinate3d* c2 = corner(0, 1, 0);
        Coordinate3d* c3 = corner(1, -1, 0);
        PolygonNs* a = polygonNs({c0, c1, c2});
        // b runs from c1 to c0 where a runs from c0 to c1, so the first half-edges of the two
        // polygons become partners.
        PolygonNs* b = polygonNs({c1, c0, c3});
        EXPECT_EQ(a->getSideNeighbour(c0, c1), b);
        // The lookup by coordinates ignores direction: c1, c0 finds the same side as c0, c1.
        EXPECT_EQ(a->getSideNeighbour(c1, c0), b);
        EXPECT_EQ(b->getSideNeighbour(c0, c1), a);
        // Side c2 to c0 belongs to a but has no partner, and c3 is not a corner of a. Both give
        // null without a message.
        EXPECT_EQ(a->getSideNeighbour(c0, c2), nullptr);
        EXPECT_EQ(a->getSideNeighbour(c0, c3), nullptr);
        // The argument is b's own half-edge, yet the answer is b: the neighbour is the polygon
        // across the side as seen from a, not the owner of the argument's partner.
        EXPECT_EQ(a->getSideNeighbour(b->getHalfEdge(0)), b);
        EXPECT_EQ(a->getHalfEdge(0)->getPartner(), b->getHalfEdge(0));
        EXPECT_EQ(err(), "");
        // A null half-edge reports an error besides returning null, unlike a side that has no
        // neighbour.
        EXPECT_EQ(a->getSideNeighbour(static_cast<const HalfEdge*>(nullptr)), nullptr);
        EXPECT_EQ(err(), "ERROR : PolygonNs::getSideNeighbour( const HalfEdge *) : no halfEdge given\n");
        // The next pass expects empty error text after its lookups, so this message must not
        // remain.
        clearStreams();
        // Switched off, nothing pairs up.
        polygonNsAutoPartner = 0;
        // The first side of c joins the same two coordinates as the closing side of a, and still
        // gets no partner.
        PolygonNs* c = polygonNs({c2, c0, c3});
        EXPECT_EQ(c->getHalfEdge(0)->getPartner(), nullptr);
        // With the polygon switch off, halfEdgeAutoPartner reads 0 after the construction. Both
        // switches go back to 1, or the next pass would find no neighbours.
        EXPECT_EQ(halfEdgeAutoPartner, 0);
        polygonNsAutoPartner = 1;
        halfEdgeAutoPartner = 1;
    }
}

TEST_F(PolygonNsTest, ReverseKeepsTheListOrder) {
    Coordinate3d* c0 = corner(0, 0, 0);
    Coordinate3d* c1 = corner(1, 0, 0);
    Coordinate3d* c2 = corner(0, 1, 0);
    PolygonNs* p = polygonNs({c0, c1, c2});
    // The copy holds the same half-edge pointers, so it shows both that the list order survives
    // and that the half-edges themselves were turned round.
    const HalfEdgeList before = p->getHalfEdges();
    EXPECT_TRUE(p->reverse());
    EXPECT_EQ(p->getHalfEdges(), before);
    EXPECT_EQ(sides(before), (std::vector<std::pair<Coordinate3d*, Coordinate3d*>>{{c1, c0}, {c2, c1}, {c0, c2}}));
    // The links now run backwards: h[0] goes from c1 to c0, and h[2], from c0 to c2, follows it.
    EXPECT_EQ(before[0]->getNext(), before[2]);
    EXPECT_EQ(before[2]->getNext(), before[1]);
    EXPECT_EQ(p->getPlane().norm, Vector3d(0, 0, -1));
}

TEST_F(PolygonNsTest, SetFirstHalfEdgeRotatesOnlyTheList) {
    PolygonNs* p = polygonNs({corner(0, 0, 0), corner(2, 0, 0), corner(0, 2, 0)});
    const HalfEdgeList h = p->getHalfEdges();
    const PolygonNs* other = polygonNs({corner(5, 5, 5), corner(6, 5, 5), corner(5, 6, 5)});

    // Choosing the half-edge that is already first changes nothing.
    EXPECT_EQ(p->setFirstHalfEdge(h[0]), h[0]);
    EXPECT_EQ(p->getHalfEdges(), h);
    EXPECT_EQ(p->setFirstHalfEdge(h[2]), h[2]);
    // The list is rotated, not sorted or swapped: starting at h[2], the order goes on with h[0]
    // and h[1].
    EXPECT_EQ(p->getHalfEdges(), (HalfEdgeList{h[2], h[0], h[1]}));
    EXPECT_EQ(p->getHalfEdge(0), h[2]);
    EXPECT_EQ(p->getFirstHalfEdge(), h[2]);
    // The children keep their order and references; centroid and plane read them.
    const BaseEntityList children = p->getChildren(KernelType::HalfEdge);
    EXPECT_EQ(children, (BaseEntityList{h[0], h[1], h[2]}));
    // Rotating neither takes nor drops a reference, so the count stays at one.
    for (const HalfEdge* e : h) EXPECT_EQ(e->getRefCount(), 1);
    EXPECT_EQ(h[0]->getNext(), h[1]);
    // The corners have x values 0, 2 and 0, which average to 2/3.
    EXPECT_NEAR(p->getCentroid().x, 2.0 / 3.0, 1e-15);
    EXPECT_EQ(p->getPlane().norm, Vector3d(0, 0, 1));
    EXPECT_EQ(err(), "");

    EXPECT_EQ(p->setFirstHalfEdge(nullptr), nullptr);
    EXPECT_EQ(err(), "ERROR : PolygonNs::setFirstHalfEdge() : no halfEdge given\n");
    clearStreams();
    // A half-edge of another polygon is refused, and the rotation made earlier stays in place.
    EXPECT_EQ(p->setFirstHalfEdge(other->getHalfEdge(1)), nullptr);
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : polygonns::Kelvo::PolygonNs::setFirstHalfEdge() : LINE : "
              "PolygonNs::setFirstHalfEdge() : given halfEdge is not part of the halfEdge chain\n");
    EXPECT_EQ(p->getHalfEdges(), (HalfEdgeList{h[2], h[0], h[1]}));
}

TEST_F(PolygonNsTest, SetHalfEdgesReplacesListAndChildren) {
    PolygonNs* p = polygonNs({corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)});
    const HalfEdgeList h = p->getHalfEdges();
    // An empty list is refused before anything is changed, so the old ring remains.
    EXPECT_FALSE(p->setHalfEdges({}));
    EXPECT_EQ(err(), "ERROR : PolygonNs::setHalfEdges() : no halfEdges given\n");
    EXPECT_EQ(p->getHalfEdges(), h);

    // Unlike setFirstHalfEdge, this reorders the children as well. The old and new lists hold the
    // same half-edges, so the exchange must keep them alive and end with one reference apiece.
    EXPECT_TRUE(p->setHalfEdges({h[1], h[2], h[0]}));
    EXPECT_EQ(p->getHalfEdges(), (HalfEdgeList{h[1], h[2], h[0]}));
    EXPECT_EQ(p->getChildren(KernelType::HalfEdge), (BaseEntityList{h[1], h[2], h[0]}));
    for (const HalfEdge* e : h) EXPECT_EQ(e->getRefCount(), 1);
}

TEST_F(PolygonNsTest, PrintClosesAtTheBodyLevel) {
    PolygonNs* p = polygonNs({corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)});
    std::ostringstream s;
    p->print(s);
    std::ostringstream edges;
    // The nested half-edges are printed at level 2. The expected text is made by setting the
    // shared level by hand and writing the leading two spaces that the polygon puts before a
    // child.
    indentLevel = 2;
    for (const HalfEdge* h : p->getHalfEdges()) {
        edges << "  ";
        h->print(edges);
        edges << "\n";
    }
    indentLevel = 0;
    std::ostringstream expected;
    // The closing brace is indented like the half-edges, and no newline follows it.
    expected << "PolygonNs_" << p->getIdent() << " : " << static_cast<const void*>(p) << " : 1 {\n"
             << edges.str() << "  }";
    EXPECT_EQ(s.str(), expected.str());
    EXPECT_EQ(indentLevel, 0);
    EXPECT_NE(maskVolatile(s.str()).find(" {\n  HalfEdge_N : ADDR : 1 {\n    - partner = "), std::string::npos);
}

TEST_F(PolygonNsTest, InventorFaceSetAndOutline) {
    PolygonNs* p = polygonNs({corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0)});
    std::ostringstream s;
    // The counter is read before writing because the node name carries the old value; the write
    // then advances it by one.
    const int counter = inventorDefCounter;
    EXPECT_TRUE(p->writeToInventor(s));
    EXPECT_EQ(inventorDefCounter, counter + 1);
    EXPECT_EQ(s.str(), "DEF PolygonNs_" + std::to_string(p->getIdent()) + "+" + std::to_string(counter) +
                           " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\nCoordinate3 {\n"
                           "point [\n0 0 0,\n1 0 0,\n1 1 0,\n0 1 0,\n]\n}\n"
                           "FaceSet {\nstartIndex 0\nnumVertices 4\n}\n}\n");
    // The writer emits a bare node, so the file header is put in front before the text is read
    // back.
    const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(writeTempFile("#Inventor V2.1 ascii\n\n" + s.str()));
    EXPECT_TRUE(read.ok) << read.errors;
    EXPECT_TRUE(read.hasBox);
    EXPECT_EQ(read.max[0], 1.0);

    std::ostringstream outline;
    EXPECT_TRUE(p->writeOutlineToInventor(outline));
    // The outline's Separator has no DEF name, so the counter does not move.
    EXPECT_EQ(inventorDefCounter, counter + 1);
    EXPECT_EQ(outline.str(), "Separator {\nCoordinate3 {\npoint [\n0 0 0,\n1 0 0,\n1 1 0,\n0 1 0,\n]\n}\n"
                             "LineSet {\nstartIndex 0\nnumVertices 4\n}\n}\n");
    EXPECT_TRUE(KelvoTest::readInventorFile(writeTempFile("#Inventor V2.1 ascii\n\n" + outline.str())).ok);
}

} // namespace
