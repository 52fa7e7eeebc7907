// Vertices, edges, co-edges and loops: ownership, links and messages.
#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "kelvolog.h"
#include "nurbscurve2d.h"
#include "parcurve.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Kelvo {
// Appends a co-edge to an edge's list directly, on top of the entry that constructing the co-edge
// already makes. EdgeRemoveCoEdge needs this to get one co-edge listed twice.
struct EdgeTestAccess {
    static void list(Edge* e, CoEdge* c) { e->appendCoEdge(c); }
};
} // namespace Kelvo

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;

// Expected texts in these tests carry N, ADDR and LINE where the real output has numbers,
// addresses and source lines that vary. Exact comparisons of non-empty print or log text go
// through here first.
std::string maskVolatile(const std::string& text) { return KelvoTest::maskBrepText(text); }

// Holds one reference of an entity for the test's lifetime.
struct Held {
    // The pointer must not be null, as it is used at once. New entities start with a count of 0,
    // so for an entity nobody has adopted this becomes the only reference, and the destructor's
    // unref destroys it.
    explicit Held(BaseEntity* e) : entity(e) { entity->ref(); }
    ~Held() {
        // A test may set entity to null to take over the release itself, as
        // DestroyedCoEdgeLeavesNoLinkToItself does.
        if (entity) entity->unref();
    }
    BaseEntity* entity;
};

class TopologyTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        initTypes();
        BrepTest::SetUp();
    }
    // The vertex comes back with no reference. Either a test holds it or an edge adopts it, and
    // then it lives as long as that owner.
    Vertex* vertexAt(double x, double y, double z) { return new Vertex(Point3d(x, y, z)); }
    Edge* edgeBetween(Vertex* a, Vertex* b) { return KelvoTest::makeStraightEdge(a, b); }
    // Each call builds two vertices of its own, so two fresh edges never share one. The edge
    // itself is unreferenced until a Held or a co-edge takes it.
    Edge* freshEdge() { return edgeBetween(vertexAt(0, 0, 0), vertexAt(1, 0, 0)); }
};

// ------------------------------------------------------------ vertices

TEST_F(TopologyTest, VertexOwnsItsCoordinate) {
    Vertex* v = vertexAt(1, 2, 3);
    Held hold(v);
    ASSERT_NE(v->getGeometry(), nullptr);
    // The count of 1 is the vertex's own reference; reading the geometry adds none.
    EXPECT_EQ(v->getGeometry()->getRefCount(), 1);
    EXPECT_EQ(v->getLabelPoint(), Point3d(1, 2, 3));

    StreamCapture capture;
    // The cast selects the constructor that takes a coordinate pointer. A missing coordinate is
    // accepted without a message, unlike a missing part of an edge.
    Vertex* bare = new Vertex(static_cast<Coordinate3d*>(nullptr));
    Held holdBare(bare);
    EXPECT_EQ(capture.err(), "");
    std::ostringstream text;
    bare->print(text);
    EXPECT_EQ(maskVolatile(text.str()),
              "Vertex_N : ADDR : 1 {\n  - geometry =   Coordinate3d( NULL)\n}");
}

TEST_F(TopologyTest, VertexInventorGroup) {
    Vertex* v = vertexAt(1, 2, 3);
    Held hold(v);
    std::ostringstream text;
    EXPECT_TRUE(v->writeToInventor(text));
    EXPECT_EQ(maskVolatile(text.str()),
              "DEF Vertex_N+N Separator {\nMaterial {\ndiffuseColor 1 1 0\n}\nDrawStyle {\npointSize 6\n}\n"
              "Coordinate3 {\npoint [\n1 2 3,\n]\n}\nPointSet {\n startIndex 0\n numPoints 1\n }\n}\n");
}

// --------------------------------------------------------------- edges

TEST_F(TopologyTest, ClosedEdgeHoldsItsVertexOnce) {
    Vertex* v = vertexAt(0, 0, 0);
    Held hold(v);
    Edge* closed = new Edge(new Straight(GmStraight()), Sense::FORWARD, v, v);
    closed->ref();
    // One reference comes from hold and one from the edge, although the edge names the vertex as
    // both start and end. Counting each end separately would give 3 here.
    EXPECT_EQ(v->getRefCount(), 2);
    closed->unref();
    EXPECT_EQ(v->getRefCount(), 1);
}

TEST_F(TopologyTest, SharedVertexOutlivesTheFirstEdge) {
    Vertex* shared = vertexAt(0, 0, 0);
    Edge* first = edgeBetween(shared, vertexAt(1, 0, 0));
    Edge* second = edgeBetween(shared, vertexAt(0, 1, 0));
    first->ref();
    second->ref();
    // The test holds no reference of its own, so the 2 is one per edge. Releasing the first edge
    // leaves 1, and releasing the second ends the vertex too, which is why nothing reads it
    // afterwards.
    EXPECT_EQ(shared->getRefCount(), 2);
    first->unref();
    EXPECT_EQ(shared->getRefCount(), 1);
    EXPECT_NE(shared->getGeometry(), nullptr);
    second->unref();
}

// An edge that lacks a curve, start or end reports the missing part and stays empty. It takes no
// reference on the parts that were given, so these remain the caller's to release.
TEST_F(TopologyTest, FailedEdgeAdoptsAndKeepsNothing) {
    struct Case {
        const char* name;
        bool curve, start, end, withParameters;
        const char* message;
    };
    const Case cases[] = {
        {"no curve", false, true, true, false, "no curve given for Edge ADDR"},
        {"no curve, parameters", false, true, true, true, "no curve given"},
        {"no start", true, false, true, false, "no pStart given"},
        {"no end", true, true, false, true, "no pEnd given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Straight* curve = c.curve ? new Straight(GmStraight()) : nullptr;
        Vertex* start = c.start ? vertexAt(0, 0, 0) : nullptr;
        Vertex* end = c.end ? vertexAt(1, 0, 0) : nullptr;
        StreamCapture capture;
        // Both constructors, with and without parameters, have to fail in the same way, so the
        // table runs cases through each. The capture starts before this line because the message
        // is written during construction.
        Edge* edge = c.withParameters
                         ? new Edge(curve, Sense::FORWARD, start, Parameter(0.5), end, Parameter(1.5))
                         : new Edge(curve, Sense::FORWARD, start, end);
        Held hold(edge);
        EXPECT_EQ(maskVolatile(capture.err()),
                  std::string("ERROR : edge::Kelvo::Edge::Edge() : LINE : ") + c.message + "\n");
        EXPECT_EQ(edge->getGeometry(), nullptr);
        EXPECT_EQ(edge->getStart(), nullptr);
        EXPECT_EQ(edge->getEnd(), nullptr);
        for (BaseEntity* given : {static_cast<BaseEntity*>(curve), static_cast<BaseEntity*>(start),
                                  static_cast<BaseEntity*>(end)})
            if (given) {
                // A count of 0 shows that the failed edge did not adopt the part. Nobody else
                // would free it, so the ref and unref pair takes the count to 1 and back to 0,
                // which destroys it.
                EXPECT_EQ(given->getRefCount(), 0);
                given->ref();
                given->unref();
            }
        std::ostringstream text;
        edge->print(text);
        EXPECT_NE(text.str().find("- start = Vertex( NULL)\n"), std::string::npos);
        EXPECT_NE(text.str().find("- geometry =   Curve3d( NULL)\n"), std::string::npos);
        std::ostringstream iv;
        // Export and bounding box must cope with an edge that has neither curve nor vertices: the
        // first still succeeds and the second gives an empty box.
        EXPECT_TRUE(edge->writeToInventor(iv));
        EXPECT_EQ(edge->getBoundingBox().isEmpty(), true);
    }
}

TEST_F(TopologyTest, EdgePrintAndSenseNames) {
    // The sense value 2 matches none of the named senses, so print has to fall back to its error
    // text instead of a name. The parameters 0.25 and 4 differ so that a swap of start and end
    // would show.
    Edge* edge = new Edge(new Straight(GmStraight()), static_cast<Sense>(2), vertexAt(0, 0, 0),
                          Parameter(0.25), vertexAt(1, 0, 0), Parameter(4));
    Held hold(edge);
    std::ostringstream text;
    edge->print(text);
    // Each nested entity is indented two more spaces than its owner. The curve appears under the
    // general name Curve3d even though it is a Straight, while the Inventor output in the next
    // test names it Straight.
    const std::string expected =
        "Edge_N : ADDR : 1 {\n"
        "  - sense = PROGRAMMING ERROR\n"
        "  - start = Vertex_N : ADDR : 1 {\n"
        "    - geometry = Coordinate3d_N : ADDR : 1 {\n"
        "      - point = ( 0, 0, 0)\n"
        "    }\n"
        "  }\n"
        "  - start parameter = 0.25\n"
        "  - end = Vertex_N : ADDR : 1 {\n"
        "    - geometry = Coordinate3d_N : ADDR : 1 {\n"
        "      - point = ( 1, 0, 0)\n"
        "    }\n"
        "  }\n"
        "  - end parameter = 4\n"
        "  - geometry = Curve3d_N : ADDR : 1 {\n"
        "  }\n"
        "}";
    EXPECT_EQ(maskVolatile(text.str()), expected);
    EXPECT_STREQ(senseName(Sense::UNKNOWN), "UNKNOWN");
    EXPECT_STREQ(senseName(Sense::FORWARD), "FORWARD");
    EXPECT_STREQ(senseName(Sense::REVERSED), "REVERSED");
    EXPECT_TRUE(edge->getStartParameter().isSet);
}

TEST_F(TopologyTest, EdgeDefLineComesBeforeItsParts) {
    Edge* edge = freshEdge();
    Held hold(edge);
    std::ostringstream text;
    edge->writeToInventor(text);
    const std::string out = text.str();
    const std::size_t edgeDef = out.find("DEF Edge_");
    const std::size_t curveDef = out.find("DEF Straight_");
    const std::size_t firstVertex = out.find("DEF Vertex_");
    const std::size_t secondVertex = out.find("DEF Vertex_", firstVertex + 1);
    // This also covers a missing first vertex: its position would be npos, adding 1 wraps to 0,
    // and the second search from the start would again find nothing.
    ASSERT_NE(secondVertex, std::string::npos);
    EXPECT_LT(edgeDef, curveDef);
    EXPECT_LT(curveDef, firstVertex);
    // Reads the number behind the plus sign of a DEF name, so a name such as Edge_7+12 yields 12.
    // The conversion stops at the first character that is not a digit.
    const auto counterAt = [&](std::size_t at) { return std::stoi(out.substr(out.find('+', at) + 1)); };
    // Numbers must be handed out in the order the DEF lines appear. An edge that took its number
    // only after writing its parts would fail here even with the text in the right order.
    EXPECT_LT(counterAt(edgeDef), counterAt(curveDef));
    EXPECT_LT(counterAt(curveDef), counterAt(firstVertex));
    EXPECT_LT(counterAt(firstVertex), counterAt(secondVertex));
}

TEST_F(TopologyTest, EdgeRemoveCoEdge) {
    Edge* edge = freshEdge();
    CoEdge* a = new CoEdge(edge, Sense::FORWARD);
    CoEdge* b = new CoEdge(edge, Sense::REVERSED);
    // These references also keep the edge alive, because each co-edge holds one on its edge. That
    // lets the test go on calling the edge after its list has become empty.
    Held holdA(a), holdB(b);
    a->setPartner(b);
    b->setPartner(a);

    // Listed twice: both entries go; the partner loses its link back.
    EdgeTestAccess::list(edge, a);
    // Two entries come from the constructors and the third from the extra append, giving a, b, a.
    ASSERT_EQ(edge->getCoEdges().size(), 3u);
    StreamCapture capture;
    EXPECT_EQ(edge->removeCoEdge(a), a);
    EXPECT_EQ(edge->getCoEdges(), std::vector<CoEdge*>{b});
    EXPECT_EQ(b->getPartner(), nullptr);
    // Only the link that points at the removed co-edge is cut; the removed one keeps its own link
    // to the partner. Partner links can therefore be one-sided after a removal.
    EXPECT_EQ(a->getPartner(), b);

    // Not listed: the list stays, the partner's link is still cut.
    b->setPartner(a);
    EXPECT_EQ(edge->removeCoEdge(a), a);
    EXPECT_EQ(edge->getCoEdges(), std::vector<CoEdge*>{b});
    EXPECT_EQ(b->getPartner(), nullptr);
    EXPECT_EQ(capture.err(), "");

    // While b is still listed, a null argument gets its own message. Once the list is empty, that
    // state is reported instead, as the last calls show.
    EXPECT_EQ(edge->removeCoEdge(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : edge::Kelvo::Edge::removeCoEdge() : LINE : no face coEdge\n");

    // Empty list: reported first, even for a null co-edge.
    EXPECT_EQ(edge->removeCoEdge(b), b);
    capture.clear();
    EXPECT_EQ(edge->removeCoEdge(nullptr), nullptr);
    EXPECT_EQ(edge->removeCoEdge(a), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : edge::Kelvo::Edge::removeCoEdge() : LINE : coEdgelist is already empty\n"
              "ERROR : edge::Kelvo::Edge::removeCoEdge() : LINE : coEdgelist is already empty\n");
}

// ------------------------------------------------------------ co-edges

TEST_F(TopologyTest, CoEdgeEndsFollowItsSense) {
    Edge* edge = freshEdge();
    Held hold(edge);
    struct Case {
        Sense sense;
        Vertex* start;
        Vertex* end;
    };
    // A forward co-edge runs from the edge's start to its end and a reversed one the other way
    // round. An unknown or out-of-range sense gives null for both ends instead of defaulting to
    // forward.
    const Case cases[] = {{Sense::FORWARD, edge->getStart(), edge->getEnd()},
                          {Sense::REVERSED, edge->getEnd(), edge->getStart()},
                          {Sense::UNKNOWN, nullptr, nullptr},
                          {static_cast<Sense>(5), nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(senseName(c.sense));
        CoEdge* co = new CoEdge(edge, c.sense);
        Held holdCo(co);
        EXPECT_EQ(co->getStartVertex(), c.start);
        EXPECT_EQ(co->getEndVertex(), c.end);
    }
}

TEST_F(TopologyTest, CoEdgeWithoutEdge) {
    StreamCapture capture;
    CoEdge* co = new CoEdge(nullptr, Sense::FORWARD);
    Held hold(co);
    // The missing edge is reported, yet the co-edge stays usable: the checks that follow need null
    // ends, an empty box, a full print and an export with an empty separator.
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : coedge::Kelvo::CoEdge::CoEdge() : LINE : no edge given\n");
    EXPECT_EQ(co->getStartVertex(), nullptr);
    EXPECT_TRUE(co->getBoundingBox().isEmpty());
    std::ostringstream text;
    co->print(text);
    EXPECT_EQ(maskVolatile(text.str()),
              "CoEdge_N : ADDR : 1 {\n  - next = NULL\n  - previous = NULL\n  - partner = NULL\n"
              "  - loop = NULL\n  - sense = FORWARD\n  - edge = Edge( NULL)\n  - parcurve = ParCurve( NULL)\n}");
    std::ostringstream iv;
    EXPECT_TRUE(co->writeToInventor(iv));
    EXPECT_EQ(maskVolatile(iv.str()), "DEF CoEdge_N+N Separator {\n}\n");
}

TEST_F(TopologyTest, SetNextCases) {
    Edge* edge = freshEdge();
    Held hold(edge);
    CoEdge* a = new CoEdge(edge, Sense::FORWARD);
    CoEdge* b = new CoEdge(edge, Sense::FORWARD);
    CoEdge* x = new CoEdge(edge, Sense::FORWARD);
    Held ha(a), hb(b), hx(x);

    EXPECT_EQ(a->setNext(nullptr), nullptr);  // nothing to clear
    // One call sets both directions, a's next and b's previous, so no second call is needed to
    // complete the link.
    EXPECT_EQ(a->setNext(b), b);
    EXPECT_EQ(b->getPrevious(), a);
    EXPECT_EQ(a->setNext(b), b);  // the current next: no change
    EXPECT_EQ(b->getPrevious(), a);

    // x takes b over; a still points at b.
    EXPECT_EQ(x->setNext(b), b);
    EXPECT_EQ(b->getPrevious(), x);
    EXPECT_EQ(a->getNext(), b);

    // Null while the next's back link is already empty: nothing changes.
    b->setPrevious(nullptr);
    // Clearing b's previous also empties the next of x, which was the neighbour b named. The link
    // from a is one-sided and is not touched.
    EXPECT_EQ(b->getPrevious(), nullptr);
    EXPECT_EQ(x->getNext(), nullptr);
    // The return value is the next link as it stands afterwards. Here that is b and not the null
    // passed in, so callers can tell that nothing was cleared.
    EXPECT_EQ(a->setNext(nullptr), b);
    EXPECT_EQ(a->getNext(), b);

    // Replacing clears the old next's back link.
    b->setPrevious(a);
    EXPECT_EQ(a->setNext(x), x);
    EXPECT_EQ(b->getPrevious(), nullptr);
    EXPECT_EQ(x->getPrevious(), a);

    // Null on a consistent pair clears both sides.
    EXPECT_EQ(a->setNext(nullptr), nullptr);
    EXPECT_EQ(a->getNext(), nullptr);
    EXPECT_EQ(x->getPrevious(), nullptr);

    // The mirror image.
    EXPECT_EQ(b->setPrevious(a), a);
    EXPECT_EQ(a->getNext(), b);
    EXPECT_EQ(b->setPrevious(x), x);
    // The co-edge a was b's previous until x replaced it, so its next is emptied, just as setNext
    // empties the back link of a replaced next.
    EXPECT_EQ(a->getNext(), nullptr);
    EXPECT_EQ(x->getNext(), b);
}

TEST_F(TopologyTest, PlainRingFieldsLeaveTheOldNeighbourAlone) {
    Edge* edge = freshEdge();
    Held hold(edge);
    CoEdge* a = new CoEdge(edge, Sense::FORWARD);
    CoEdge* b = new CoEdge(edge, Sense::FORWARD);
    CoEdge* x = new CoEdge(edge, Sense::FORWARD);
    // No reference is taken on x, because its death is part of the test.
    Held ha(a), hb(b);
    a->setNext(b);
    // Relinking a past b: b keeps naming a, as a splice needs until it
    // links b again itself.
    a->setNextField(x);
    // The field setters write one side only, so the new pair needs both calls. With setNext in
    // their place, b's previous would have been emptied.
    x->setPreviousField(a);
    EXPECT_EQ(a->getNext(), x);
    EXPECT_EQ(x->getPrevious(), a);
    EXPECT_EQ(b->getPrevious(), a);
    // The fields are tracked like every link: x's death clears them.
    x->ref();
    // The count goes from 0 to 1 and back, which destroys x. The link from a must then be null, or
    // it would point at freed memory.
    x->unref();
    EXPECT_EQ(a->getNext(), nullptr);
    b->setPreviousField(nullptr);
    EXPECT_EQ(b->getPrevious(), nullptr);
    EXPECT_EQ(a->getNext(), nullptr);
}

TEST_F(TopologyTest, SetParCurveAdoptsBeforeReleasing) {
    Edge* edge = freshEdge();
    CoEdge* co = new CoEdge(edge, Sense::FORWARD);
    Held hold(co);
    ParCurve* first = new ParCurve(new NurbsCurve2d(GmNurbsCurve2d(Point2d(0, 0), Point2d(1, 0))), false);
    EXPECT_EQ(co->setParCurve(first), first);
    // Setting the same curve again must leave the count at 1. Releasing the old curve before
    // adopting the new one would drop it to 0 and destroy the very object being set.
    EXPECT_EQ(co->setParCurve(first), first);  // already set: no change
    EXPECT_EQ(first->getRefCount(), 1);

    ParCurve* second = new ParCurve(static_cast<NurbsCurve2d*>(nullptr), true);
    const int parCurvesBefore = ParCurve::liveCount;
    // The live count was taken after the second curve was made, so the drop of one can only be the
    // first curve losing its single reference.
    EXPECT_EQ(co->setParCurve(second), second);
    EXPECT_EQ(ParCurve::liveCount, parCurvesBefore - 1);  // the first is gone
    EXPECT_EQ(co->getParCurve(), second);
    EXPECT_EQ(co->setParCurve(nullptr), nullptr);
    EXPECT_EQ(co->getParCurve(), nullptr);
}

TEST_F(TopologyTest, SetEdgeMovesTheCoEdge) {
    Edge* oldEdge = freshEdge();
    CoEdge* co = new CoEdge(oldEdge, Sense::REVERSED);
    CoEdge* partner = new CoEdge(oldEdge, Sense::FORWARD);
    Held hc(co), hp(partner);
    co->setPartner(partner);
    partner->setPartner(co);

    StreamCapture capture;
    EXPECT_EQ(co->setEdge(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : coedge::Kelvo::CoEdge::setEdge() : LINE : given edge is NULL\n");
    // A repeated call must neither list the co-edge twice nor add a reference. The size and the
    // count both stay at 2, one for each co-edge built on this edge.
    EXPECT_EQ(co->setEdge(oldEdge), oldEdge);  // already set: no change
    EXPECT_EQ(oldEdge->getCoEdges().size(), 2u);
    EXPECT_EQ(oldEdge->getRefCount(), 2);
    EXPECT_EQ(partner->getPartner(), co);

    Edge* newEdge = freshEdge();
    // Moving takes the co-edge off the old list, adds it to the new one and shifts its reference,
    // so the old edge goes from 2 to 1. The partner stays behind on the old edge and loses its
    // link, while the moved co-edge still names the partner and keeps its sense.
    EXPECT_EQ(co->setEdge(newEdge), newEdge);
    EXPECT_EQ(co->getEdge(), newEdge);
    EXPECT_EQ(newEdge->getCoEdges(), std::vector<CoEdge*>{co});
    EXPECT_EQ(oldEdge->getCoEdges(), std::vector<CoEdge*>{partner});
    EXPECT_EQ(oldEdge->getRefCount(), 1);
    EXPECT_EQ(partner->getPartner(), nullptr);
    EXPECT_EQ(co->getPartner(), partner);
    EXPECT_EQ(co->getSense(), Sense::REVERSED);
}

TEST_F(TopologyTest, DestroyedCoEdgeLeavesNoLinkToItself) {
    Edge* edge = freshEdge();
    Held holdEdge(edge);
    CoEdge* survivor = new CoEdge(edge, Sense::FORWARD);
    CoEdge* doomed = new CoEdge(edge, Sense::REVERSED);
    Held hs(survivor);
    survivor->setPartner(doomed);
    doomed->setPartner(survivor);
    {
        StreamCapture capture;
        // Nobody else holds doomed, so this pair destroys it while its edge and partner live on.
        // Both have to drop it, and without any log output.
        doomed->ref();
        doomed->unref();
        EXPECT_EQ(capture.err(), "") << "leaving the edge is silent";
        EXPECT_EQ(capture.out(), "");
    }
    EXPECT_EQ(survivor->getPartner(), nullptr);
    EXPECT_EQ(edge->getCoEdges(), std::vector<CoEdge*>{survivor});

    // A one-sided link left behind by a move is cleared as well.
    CoEdge* moved = new CoEdge(edge, Sense::REVERSED);
    Held hm(moved);
    moved->setPartner(survivor);
    survivor->setPartner(moved);
    moved->setEdge(freshEdge());  // cuts survivor -> moved, keeps moved -> survivor
    ASSERT_EQ(moved->getPartner(), survivor);
    CoEdge* third = new CoEdge(edge, Sense::REVERSED);
    third->ref();
    third->setPartner(survivor);
    survivor->setPartner(third);
    // Takes the reference away from the Held object, so that the explicit release below is the
    // last one and is not repeated when the scope ends.
    hs.entity = nullptr;
    survivor->unref();  // the survivor dies while `moved` still names it
    // The survivor's own partner is third by now, so following that link alone would miss moved.
    // Links pointing at a co-edge have to be found even when it does not point back.
    EXPECT_EQ(moved->getPartner(), nullptr);
    EXPECT_EQ(third->getPartner(), nullptr);
    EXPECT_EQ(edge->getCoEdges(), std::vector<CoEdge*>{third});
    third->unref();
}

TEST_F(TopologyTest, DyingCoEdgeClearsEveryLinkStillNamingIt) {
    Edge* edge = freshEdge();
    Held holdEdge(edge);
    // Each co-edge gets a reference of the test's own, so doomed can be released in the middle and
    // the others at the end.
    auto make = [&] {
        CoEdge* c = new CoEdge(edge, Sense::FORWARD);
        c->ref();
        return c;
    };
    CoEdge* a = make();
    CoEdge* x = make();
    CoEdge* y = make();
    CoEdge* v = make();
    CoEdge* w = make();
    CoEdge* doomed = make();

    // a and x both name `doomed` as next (a's link is one-sided); y names it
    // as previous, one-sided, and v mutually.
    a->setNext(doomed);
    // The first call made a the previous of doomed, and this one replaces it with x. Nothing
    // resets a's next, which leaves its link one-sided.
    x->setNext(doomed);
    doomed->setNext(y);
    // Here v takes y's place as the next of doomed, while y goes on naming doomed as its previous.
    v->setPrevious(doomed);
    ASSERT_EQ(a->getNext(), doomed);
    ASSERT_EQ(x->getNext(), doomed);
    ASSERT_EQ(y->getPrevious(), doomed);
    ASSERT_EQ(doomed->getNext(), v);

    // Re-pointed meanwhile: stays as it is.
    w->setNext(doomed);
    // Re-pointing w empties the previous of doomed, which was w at that moment. Both a and x are
    // therefore named by nothing in doomed when it dies, and still have to be cleared.
    w->setNext(x);
    ASSERT_EQ(w->getNext(), x);
    ASSERT_EQ(x->getPrevious(), w);

    // Four links still name doomed, and only the one from v is mutual. The link between w and x
    // has to survive, although w pointed at doomed earlier.
    doomed->unref();
    EXPECT_EQ(a->getNext(), nullptr);
    EXPECT_EQ(x->getNext(), nullptr);
    EXPECT_EQ(y->getPrevious(), nullptr);
    EXPECT_EQ(v->getPrevious(), nullptr);
    EXPECT_EQ(w->getNext(), x);
    EXPECT_EQ(x->getPrevious(), w);
    for (CoEdge* c : {a, x, y, v, w}) c->unref();
}

TEST_F(TopologyTest, RingNeighboursOfADeadRingForgetIt) {
    // A single co-edge ring and a pair whose survivor outlives its loop.
    Edge* edge = freshEdge();
    CoEdge* self = new CoEdge(edge, Sense::FORWARD);
    self->setNext(self);
    self->ref();
    self->unref();  // its own links name it; nothing left to read

    CoEdge* kept = new CoEdge(freshEdge(), Sense::FORWARD);
    CoEdge* gone = new CoEdge(freshEdge(), Sense::REVERSED);
    KelvoTest::linkRing({kept, gone});
    // The loop follows the next links from kept and adopts both co-edges, so the ring has to be
    // linked before this line.
    Loop* loop = new Loop(kept);
    Held holdKept(kept);
    loop->ref();
    // The loop's end releases both co-edges. That destroys gone, while kept lives on through its
    // Held and must forget its dead neighbour on both sides as well as the loop.
    loop->unref();
    EXPECT_EQ(kept->getNext(), nullptr);
    EXPECT_EQ(kept->getPrevious(), nullptr);
    EXPECT_EQ(kept->getLoop(), nullptr);
}

TEST_F(TopologyTest, EdgeWriteAccess) {
    Vertex* a = vertexAt(0, 0, 0);
    Vertex* b = vertexAt(1, 0, 0);
    Vertex* c = vertexAt(2, 0, 0);
    Held ha(a), hb(b), hc(c);
    Edge* edge = edgeBetween(a, b);
    Held hold(edge);
    struct Step {
        const char* name;
        bool start;
        Vertex* vertex;
        Vertex* expectedStart;
        Vertex* expectedEnd;
        int countA, countB, countC;
    };
    // Counts include the test's own reference.
    const Step steps[] = {
        {"same start again", true, a, a, b, 2, 2, 1},
        {"new end", false, c, a, c, 2, 1, 2},
        {"end onto the start: held once", false, a, a, a, 2, 1, 1},
        {"start away from the shared vertex", true, b, b, a, 2, 2, 1},
        {"start onto the end again", true, a, a, a, 2, 1, 1},
        {"empty end keeps the start", false, nullptr, a, nullptr, 2, 1, 1},
        {"empty start", true, nullptr, nullptr, nullptr, 1, 1, 1},
        {"ends set again", true, c, c, nullptr, 1, 1, 2},
    };
    // Each step starts from the state the previous one left, beginning with start a and end b, so
    // rows cannot be reordered. An edge counts at most once per vertex: after both ends are a, its
    // count is 2, one from the test and one from the edge.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.start ? edge->setStart(s.vertex) : edge->setEnd(s.vertex), s.vertex);
        EXPECT_EQ(edge->getStart(), s.expectedStart);
        EXPECT_EQ(edge->getEnd(), s.expectedEnd);
        EXPECT_EQ(a->getRefCount(), s.countA);
        EXPECT_EQ(b->getRefCount(), s.countB);
        EXPECT_EQ(c->getRefCount(), s.countC);
    }
    // A vertex only the edge holds dies when it is replaced.
    const int vertices = Vertex::liveCount;
    // The table left the end empty, so this releases no vertex and the live count grows by one.
    edge->setEnd(vertexAt(3, 0, 0));
    EXPECT_EQ(Vertex::liveCount, vertices + 1);
    // The replaced vertex had only the edge's reference and dies. Vertex b existed before, so the
    // count returns to its old value.
    edge->setEnd(b);
    EXPECT_EQ(Vertex::liveCount, vertices);
}

TEST_F(TopologyTest, CoEdgeSenseCanBeSet) {
    Edge* edge = freshEdge();
    CoEdge* co = new CoEdge(edge, Sense::FORWARD);
    Held hold(co);
    co->setSense(Sense::REVERSED);
    EXPECT_EQ(co->getSense(), Sense::REVERSED);
    // The ends must follow the new sense at once, with no further call to update them.
    EXPECT_EQ(co->getStartVertex(), edge->getEnd());
    EXPECT_EQ(co->getEndVertex(), edge->getStart());
}

TEST_F(TopologyTest, CoEdgeListWalkSurvivesRemovals) {
    Edge* edge = freshEdge();
    Held hold(edge);
    std::vector<CoEdge*> coEdges;
    for (int i = 0; i < 3; ++i) {
        coEdges.push_back(new CoEdge(edge, Sense::FORWARD));
        coEdges.back()->ref();
    }
    std::vector<CoEdge*> visited;
    // The body shrinks the edge's list during the walk. Iterating over the live list could skip
    // entries or use invalid iterators, so this checks that all three are still visited in their
    // original order.
    for (CoEdge* c : edge->getCoEdges()) {
        visited.push_back(c);
        edge->removeCoEdge(c);
    }
    EXPECT_EQ(visited, coEdges);
    EXPECT_TRUE(edge->getCoEdges().empty());
    for (CoEdge* c : coEdges) c->unref();
}

// --------------------------------------------------------------- loops

class LoopTest : public TopologyTest {
protected:
    // A triangle ring a -> b -> c -> a, each on its own edge with a partner
    // co-edge of a neighbour that the test owns.
    void SetUp() override {
        TopologyTest::SetUp();
        Vertex* v[3] = {vertexAt(0, 0, 0), vertexAt(1, 0, 0), vertexAt(0, 1, 0)};
        for (int i = 0; i < 3; ++i) {
            // The index wraps around, so the third edge runs from v[2] back to v[0] and closes the
            // triangle.
            Edge* e = edgeBetween(v[i], v[(i + 1) % 3]);
            ring[i] = new CoEdge(e, Sense::FORWARD);
            partners[i] = new CoEdge(e, Sense::REVERSED);
            // The partners belong to no loop, so the test has to hold them. The ring co-edges get
            // no reference here because the loop adopts them below.
            partners[i]->ref();
            ring[i]->setPartner(partners[i]);
            partners[i]->setPartner(ring[i]);
        }
        KelvoTest::linkRing({ring[0], ring[1], ring[2]});
        // The constructor walks the next links to adopt the ring, so linkRing has to come first.
        loop = new Loop(ring[0]);
        loop->ref();
    }
    void TearDown() override {
        // Releasing the loop frees the ring co-edges it still owns. The edges last until the
        // partners are released too, since each partner holds its edge.
        loop->unref();
        for (CoEdge* p : partners) p->unref();
        TopologyTest::TearDown();
    }
    // These are plain pointers without ownership. Once the loop has removed a co-edge that nobody
    // else holds, its entry must not be read any more.
    CoEdge* ring[3] = {};
    CoEdge* partners[3] = {};
    Loop* loop = nullptr;
};

TEST_F(LoopTest, AdoptsTheRing) {
    for (CoEdge* c : ring) {
        EXPECT_EQ(c->getRefCount(), 1);
        EXPECT_EQ(c->getLoop(), loop);
        EXPECT_EQ(c->getNext()->getPrevious(), c);
    }
    EXPECT_EQ(loop->getStart(), ring[0]);
}

TEST_F(LoopTest, OpenChainIsAdoptedToItsEnd) {
    Edge* edge = freshEdge();
    CoEdge* a = new CoEdge(edge, Sense::FORWARD);
    CoEdge* b = new CoEdge(edge, Sense::REVERSED);
    // The chain is never closed, so b has no next. Adoption has to stop at that null as well as on
    // a return to the start, and take each co-edge once.
    a->setNext(b);
    Loop* chain = new Loop(a);
    Held hold(chain);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    EXPECT_EQ(b->getLoop(), chain);
}

TEST_F(LoopTest, RemoveStartHeldOnlyByTheLoop) {
    CoEdge* removed = ring[0];
    // The edge is fetched before the removal because the co-edge dies in it. The edge itself
    // survives through its other co-edge, partners[0].
    Edge* edge = removed->getEdge();
    const int coEdgesBefore = CoEdge::liveCount;
    // The returned pointer is only compared, never followed, as the object behind it is already
    // gone.
    EXPECT_EQ(loop->removeCoEdge(removed), removed);
    EXPECT_EQ(CoEdge::liveCount, coEdgesBefore - 1);
    EXPECT_EQ(loop->getStart(), ring[1]);
    // The neighbours are not joined to each other. The dying co-edge clears the links that named
    // it, which leaves an open chain from ring[1] to ring[2].
    EXPECT_EQ(ring[1]->getPrevious(), nullptr);
    EXPECT_EQ(ring[2]->getNext(), nullptr);
    EXPECT_EQ(edge->getCoEdges(), std::vector<CoEdge*>{partners[0]});
    EXPECT_EQ(partners[0]->getPartner(), nullptr);
}

TEST_F(LoopTest, RemoveStartHeldElsewhereReleasesOnlyTheLoopsReference) {
    CoEdge* kept = ring[0];
    // This second reference is what keeps the co-edge alive. It is released when the test body
    // ends, before TearDown, so the ring is already open when the loop lets go of the remaining
    // two.
    Held hold(kept);
    EXPECT_EQ(loop->removeCoEdge(kept), kept);
    // The count drops from 2 to 1 and nothing else changes: ring links, partner links and the
    // edge's list all stay, because they are cleared by the co-edge's death and not by its removal
    // from the loop.
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(loop->getStart(), ring[1]);
    EXPECT_EQ(kept->getNext(), ring[1]);
    EXPECT_EQ(kept->getPrevious(), ring[2]);
    EXPECT_EQ(ring[1]->getPrevious(), kept);
    EXPECT_EQ(kept->getPartner(), partners[0]);
    EXPECT_EQ(partners[0]->getPartner(), kept);
    EXPECT_EQ(kept->getEdge()->getCoEdges().size(), 2u);
}

TEST_F(LoopTest, RemovingTheOnlyCoEdgeEmptiesTheLoop) {
    Edge* edge = freshEdge();
    CoEdge* only = new CoEdge(edge, Sense::FORWARD);
    only->setNext(only);
    Loop* single = new Loop(only);
    Held hold(single);
    // The co-edge is its own next, so no other one can become the start and the loop ends up
    // empty.
    EXPECT_EQ(single->removeCoEdge(only), only);
    EXPECT_EQ(single->getStart(), nullptr);

    StreamCapture capture;
    EXPECT_EQ(single->removeCoEdge(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : loop::Kelvo::Loop::removeCoEdge() : LINE : loop is already empty\n");
}

TEST_F(LoopTest, RemoveRefusesACoEdgeOfAnotherLoop) {
    // This co-edge shares an edge with ring[1] but was never put in a loop. The refusal must leave
    // its count, its partner links and the edge's list untouched.
    CoEdge* foreign = partners[1];
    Edge* edge = foreign->getEdge();
    StreamCapture capture;
    EXPECT_EQ(loop->removeCoEdge(foreign), nullptr);
    // A null argument has its own message while the loop has co-edges; on an empty loop the
    // emptiness is reported instead.
    EXPECT_EQ(loop->removeCoEdge(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : loop::Kelvo::Loop::removeCoEdge() : LINE : given coEdge is not part of this loop\n"
              "ERROR : loop::Kelvo::Loop::removeCoEdge() : LINE : given coEdge is not valid \n");
    EXPECT_EQ(foreign->getRefCount(), 1);
    EXPECT_EQ(foreign->getPartner(), ring[1]);
    EXPECT_EQ(ring[1]->getPartner(), foreign);
    EXPECT_EQ(edge->getCoEdges().size(), 2u);
    EXPECT_EQ(loop->getStart(), ring[0]);
}

TEST_F(LoopTest, AddCoEdge) {
    StreamCapture capture;
    EXPECT_EQ(loop->addCoEdge(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : loop::Kelvo::Loop::addCoEdge() : LINE : no valid coEdge\n");

    Loop* empty = new Loop(nullptr);
    Held hold(empty);
    CoEdge* c = new CoEdge(freshEdge(), Sense::FORWARD);
    EXPECT_EQ(empty->addCoEdge(c), c);
    EXPECT_EQ(empty->getStart(), c);
    EXPECT_EQ(c->getLoop(), empty);
    // The loop's reference is the only one, so the co-edge and its edge are freed together with
    // the loop.
    EXPECT_EQ(c->getRefCount(), 1);
}

TEST_F(LoopTest, Print) {
    StreamCapture capture;
    Loop* other = new Loop(nullptr);
    Held hold(other);
    loop->setNext(other);
    std::ostringstream text;
    loop->print(text);
    const std::string out = maskVolatile(text.str());
    // The next loop is printed as a bare address and not as a nested block, so its contents never
    // appear here.
    EXPECT_EQ(out.substr(0, out.find("CoEdge_")), "Loop_N : ADDR : 1 {\n  next  = ADDR\n  start = ");
    std::size_t blocks = 0;
    // Counts only lines where a co-edge name follows exactly two spaces. The name on the start
    // line does not match, so the three hits are the three blocks of the ring.
    for (std::size_t at = out.find("\n  CoEdge_"); at != std::string::npos; at = out.find("\n  CoEdge_", at + 1)) ++blocks;
    EXPECT_EQ(blocks, 3u);
    // The fixture's loop outlives other, which dies at the end of this body, so the link is
    // removed first.
    loop->setNext(nullptr);

    std::ostringstream emptyText;
    other->print(emptyText);
    // An empty loop prints its missing next as 0 but its missing start as NULL.
    EXPECT_EQ(maskVolatile(emptyText.str()), "Loop_N : ADDR : 1 {\n  next  = 0\n  start = NULL\n}");
}

} // namespace
