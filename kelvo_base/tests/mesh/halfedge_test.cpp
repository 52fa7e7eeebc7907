/*
 * Exercises how half-edges find and link partners, alone in pairs or, with allowPartnerChains set,
 * in rings where each member points at the next. Constructing a half-edge searches its coordinates
 * for a partner unless halfEdgeAutoPartner is 0; setPartner and the destructor then relink
 * whatever ring is affected. The tests steer these through global switches, so a switch has to be
 * set before the half-edge it should influence is made. Log text is compared after masking, and
 * reference counts show who holds the coordinates. Copying, reversing, the polygon lookup and the
 * printed and Inventor forms are checked as well.
 */
#include "halfedge.h"

#include "kelvomeshfixture.h"
#include "polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace Kelvo {
// Corrupts partner links, to show that walks over broken rings end.
struct HalfEdgeTestAccess {
    // Sets one direction and nothing else, with none of the checks and relinking of setPartner, so
    // a test can build rings that the public calls would not produce.
    static void link(HalfEdge* h, HalfEdge* p) { h->partner = p; }
};
} // namespace Kelvo

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

class HalfEdgeTest : public KelvoTest::MeshTest {
protected:
    void SetUp() override {
        MeshTest::SetUp();
        a = hold(new Coordinate3d(0.0, 0.0, 0.0));
        b = hold(new Coordinate3d(1.0, 0.0, 0.0));
        c = hold(new Coordinate3d(0.0, 1.0, 0.0));
        d = hold(new Coordinate3d(1.0, 1.0, 0.0));
    }
    HalfEdge* make(Coordinate3d* s, Coordinate3d* e) { return hold(new HalfEdge(s, e)); }
    // Builds a log line with the word LINE where the real one has a line number. Callers mask the
    // result too, because the captured side has its object numbers replaced and both sides must
    // match.
    static std::string line(const std::string& severity, const std::string& op, const std::string& text) {
        return severity + " : halfedge::Kelvo::HalfEdge::" + op + "() : LINE : " + text + "\n";
    }
    static std::string num(const HalfEdge* h) { return std::to_string(h->getIdent()); }

    Coordinate3d *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(HalfEdgeTest, OppositeHalfEdgesOnOneEdgePairInBothModes) {
    for (char mode : {0, 1}) {
        // The cast makes the trace show 0 or 1; as a char the mode would come out as a control
        // character.
        SCOPED_TRACE(int(mode));
        allowPartnerChains = mode;
        HalfEdge* h1 = make(a, b);
        HalfEdge* h2 = make(b, a);
        EXPECT_EQ(h1->getPartner(), h2);
        EXPECT_EQ(h2->getPartner(), h1);
        // One reference comes from the fixture's hold and one from each of the two half-edges.
        EXPECT_EQ(a->getRefCount(), 3);
        // Destroying one half of a pair must clear the link in the other, or h2 would keep a
        // dangling pointer. Both have to be gone before the next pass, whose half-edges use the
        // same coordinates.
        release(h1);
        EXPECT_EQ(h2->getPartner(), nullptr);
        release(h2);
    }
    EXPECT_EQ(err(), "");
}

TEST_F(HalfEdgeTest, ThirdHalfEdgeJoinsTheRingBeforeTheLastCommonOne) {
    allowPartnerChains = 1;
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    HalfEdge* h3 = make(a, b);
    // Every common half-edge was taken: h3 goes just before h2.
    EXPECT_EQ(h1->getPartner(), h3);
    // The pair h1 -> h2 -> h1 becomes h1 -> h3 -> h2 -> h1: h1 gets a new link, h3 gets its first,
    // and h2 keeps the one it had.
    EXPECT_EQ(h3->getPartner(), h2);
    EXPECT_EQ(h2->getPartner(), h1);
    for (HalfEdge* h : {h1, h2, h3}) EXPECT_EQ(h->getPartnerRing().size(), 3u);
    EXPECT_EQ(err(), "");
}

TEST_F(HalfEdgeTest, ThirdHalfEdgeInPairModeStaysUnpairedWithWarning) {
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    HalfEdge* h3 = make(a, b);
    // With chains off, the attempt to join fails on the existing pair, so the new half-edge is
    // still built but stays alone and the pair keeps its links.
    EXPECT_EQ(h3->getPartner(), nullptr);
    EXPECT_EQ(h1->getPartner(), h2);
    EXPECT_EQ(h2->getPartner(), h1);
    EXPECT_EQ(maskVolatile(err()),
              maskVolatile(line("WARNING", "setPartner",
                                "(HalfEdge_" + num(h2) + ") cannot overwrite existing partner-connection to ( HalfEdge_" +
                                    num(h1) + "), set the connection to NULL first!")));
}

TEST_F(HalfEdgeTest, SearchTakesTheFirstCommonHalfEdgeWithoutPartner) {
    allowPartnerChains = 1;
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    // Without this switch the next half-edge would join the ring of h1 and h2, and no partnerless
    // candidate would exist for h4 to find.
    halfEdgeAutoPartner = 0;
    HalfEdge* free1 = make(a, b);
    EXPECT_EQ(free1->getPartner(), nullptr);
    halfEdgeAutoPartner = 1;
    HalfEdge* h4 = make(b, a);
    // A partnerless candidate wins over joining a ring, even though h1 and h2 were there first.
    // The edge a-b now carries two separate pairs, not a ring of four.
    EXPECT_EQ(h4->getPartner(), free1);
    EXPECT_EQ(free1->getPartner(), h4);
    EXPECT_EQ(h1->getPartner(), h2);
    // Half-edges on other coordinates are never candidates.
    HalfEdge* other = make(c, d);
    EXPECT_EQ(other->getPartner(), nullptr);
}

TEST_F(HalfEdgeTest, RingOfThreeLosingAMemberBecomesAPair) {
    allowPartnerChains = 1;
    for (int lost = 0; lost < 3; ++lost) {
        SCOPED_TRACE(lost);
        HalfEdge* ring[3] = {make(a, b), make(b, a), make(a, b)};
        release(ring[lost]);
        // The indices wrap round the array, so x and y are the survivors in each pass: losing
        // ring[2] leaves ring[0] and ring[1].
        HalfEdge* x = ring[(lost + 1) % 3];
        HalfEdge* y = ring[(lost + 2) % 3];
        EXPECT_EQ(x->getPartner(), y);
        EXPECT_EQ(y->getPartner(), x);
        release(x);
        EXPECT_EQ(y->getPartner(), nullptr);
        release(y);
    }
    EXPECT_EQ(err(), "");
}

TEST_F(HalfEdgeTest, SetPartnerToItselfAndToNull) {
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    // A null result covers a refusal as well as a requested unlinking, so the log and the links
    // must tell the two apart.
    EXPECT_EQ(h1->setPartner(h1), nullptr);
    EXPECT_EQ(maskVolatile(err()),
              maskVolatile(line("WARNING", "setPartner", "HalfEdge::setPartner() : cannot reference myself")));
    EXPECT_EQ(h1->getPartner(), h2);
    clearStreams();

    // Unlinking works on both sides of a pair. Repeating it on a half-edge without a partner is no
    // error, as the empty log at the end of the test confirms.
    EXPECT_EQ(h1->setPartner(nullptr), nullptr);
    EXPECT_EQ(h1->getPartner(), nullptr);
    EXPECT_EQ(h2->getPartner(), nullptr);
    EXPECT_EQ(h1->setPartner(nullptr), nullptr);
    EXPECT_EQ(h1->setPartner(h2), h2);
    EXPECT_EQ(h2->getPartner(), h1);

    // In a ring of three, unlinking one member leaves the other two paired.
    allowPartnerChains = 1;
    // The constructor's own search puts h3 into the ring of h1 and h2, so no setPartner call is
    // needed here.
    HalfEdge* h3 = make(a, b);
    ASSERT_EQ(h3->getPartnerRing().size(), 3u);
    EXPECT_EQ(h3->setPartner(nullptr), nullptr);
    EXPECT_EQ(h3->getPartner(), nullptr);
    EXPECT_EQ(h1->getPartner(), h2);
    EXPECT_EQ(h2->getPartner(), h1);
    EXPECT_EQ(err(), "");
}

TEST_F(HalfEdgeTest, SetPartnerRefusals) {
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    // Keeps h3 from trying for a partner while it is built, so the warning below comes from the
    // explicit call alone.
    halfEdgeAutoPartner = 0;
    HalfEdge* h3 = make(a, b);

    // Pair mode: an existing partner is never overwritten.
    EXPECT_EQ(h1->setPartner(h3), nullptr);
    EXPECT_EQ(maskVolatile(err()),
              maskVolatile(line("WARNING", "setPartner",
                                "(HalfEdge_" + num(h1) + ") cannot overwrite existing partner-connection to ( HalfEdge_" +
                                    num(h2) + ") with ( HalfEdge_" + num(h3) + "), set the connection to NULL first!")));
    EXPECT_EQ(h1->getPartner(), h2);
    EXPECT_EQ(h3->getPartner(), nullptr);
    clearStreams();

    // Ring mode: a member of the own ring is refused.
    allowPartnerChains = 1;
    // A caller without a partner joins the ring of its argument, so h1 and h2 stay linked and the
    // ring grows to three. A caller that has a ring of its own pulls the argument over instead, as
    // the next test shows.
    ASSERT_EQ(h3->setPartner(h1), h1);
    ASSERT_EQ(h1->getPartnerRing().size(), 3u);
    EXPECT_EQ(h1->setPartner(h2), nullptr);
    EXPECT_EQ(maskVolatile(err()), maskVolatile(line("WARNING", "setPartner",
                                                     "(HalfEdge_" + num(h1) + ") partner (HalfEdge_" + num(h2) +
                                                         ") allready exits in chain")));
    EXPECT_EQ(h1->getPartnerRing().size(), 3u);
}

TEST_F(HalfEdgeTest, SetPartnerTakesAMemberOutOfItsOldRingFirst) {
    allowPartnerChains = 1;
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    HalfEdge* h3 = make(a, b);
    HalfEdge* g1 = make(c, d);
    HalfEdge* g2 = make(d, c);
    ASSERT_EQ(h1->getPartnerRing().size(), 3u);

    // The call accepts half-edges that share no coordinate: g1 lies on c-d and h1 on a-b. Matching
    // ends matter to the automatic search, not to an explicit link.
    EXPECT_EQ(g1->setPartner(h1), h1);
    // The old ring closes without h1 ...
    EXPECT_EQ(h2->getPartner(), h3);
    EXPECT_EQ(h3->getPartner(), h2);
    // ... and h1 sits directly after g1.
    EXPECT_EQ(g1->getPartner(), h1);
    // The pair g1 -> g2 -> g1 turns into g1 -> h1 -> g2 -> g1, so the newcomer takes over the link
    // that g1 had.
    EXPECT_EQ(h1->getPartner(), g2);
    EXPECT_EQ(g2->getPartner(), g1);
    EXPECT_EQ(err(), "");
}

TEST_F(HalfEdgeTest, WalksOverBrokenRingsEndWithAnError) {
    allowPartnerChains = 1;
    // With the search off, the four half-edges start without links, and each broken shape below
    // consists of just the links set by hand.
    halfEdgeAutoPartner = 0;
    HalfEdge* h1 = make(a, b);
    HalfEdge* h2 = make(b, a);
    HalfEdge* h3 = make(a, b);
    HalfEdge* h4 = make(b, a);
    const std::string broken = "partner ring of HalfEdge_";

    // A null link inside the ring.
    HalfEdgeTestAccess::link(h1, h2);
    EXPECT_EQ(h1->getPartnerRing().size(), 2u);
    // Nobody points at h1, so there is no predecessor to relink. That is logged as an error, yet
    // h1's own link is still cleared.
    EXPECT_EQ(h1->setPartner(nullptr), nullptr);
    EXPECT_NE(err().find("ERROR : halfedge::Kelvo::HalfEdge::setPartner() : "), std::string::npos);
    EXPECT_NE(err().find(broken), std::string::npos);
    EXPECT_EQ(h1->getPartner(), nullptr);
    clearStreams();

    // A ring that goes round without coming back to its start.
    HalfEdgeTestAccess::link(h1, h2);
    HalfEdgeTestAccess::link(h2, h3);
    HalfEdgeTestAccess::link(h3, h2);
    // The links run h1, h2, h3, h2, h3 and so on, so comparing with the start cannot end the walk.
    // The number of live half-edges limits it: with just these four alive, at most 5 entries.
    EXPECT_LE(h1->getPartnerRing().size(), static_cast<std::size_t>(HalfEdge::liveCount + 1));
    EXPECT_NE(err().find("is broken"), std::string::npos);
    clearStreams();
    EXPECT_EQ(h1->setPartner(h4), nullptr);  // the search for h1 never ends at h1
    EXPECT_NE(err().find("is broken"), std::string::npos);
    clearStreams();
    EXPECT_EQ(h4->setPartner(h1), nullptr);  // no member of h1's ring points at h1
    EXPECT_NE(err().find("is broken"), std::string::npos);
    EXPECT_EQ(h4->getPartner(), nullptr);
    clearStreams();

    // Destroying h1 reports the broken ring and leaves h2 and h3 as they were.
    release(h1);
    EXPECT_NE(err().find("ERROR : halfedge::Kelvo::HalfEdge::~HalfEdge() : "), std::string::npos);
    // These two point at each other, so with h1 gone they form a proper pair again.
    EXPECT_EQ(h2->getPartner(), h3);
    EXPECT_EQ(h3->getPartner(), h2);
}

TEST_F(HalfEdgeTest, ConstructorWithoutCoordinatesOrWithOneTwice) {
    HalfEdge* noStart = make(nullptr, b);
    HalfEdge* noEnd = make(a, nullptr);
    EXPECT_EQ(maskVolatile(err()), maskVolatile(line("ERROR", "HalfEdge", "no pStart given") +
                                                line("ERROR", "HalfEdge", "no pEnd given")));
    for (HalfEdge* h : {noStart, noEnd}) {
        // One missing coordinate empties the whole half-edge: the end that was given is not stored
        // either.
        EXPECT_EQ(h->getStart(), nullptr);
        EXPECT_EQ(h->getEnd(), nullptr);
        EXPECT_EQ(h->getPartner(), nullptr);
        EXPECT_TRUE(h->getChildren(BaseEntity::classType).empty());
    }
    // The failed constructor took no reference on a, which leaves the one from the fixture.
    EXPECT_EQ(a->getRefCount(), 1);
    clearStreams();

    // Every half-edge at the coordinate counts as common.
    HalfEdge* h1 = make(a, b);
    HalfEdge* loop = make(a, a);
    EXPECT_EQ(maskVolatile(err()),
              maskVolatile(line("WARNING", "HalfEdge", "start and end coordinate are identical")));
    EXPECT_EQ(loop->getPartner(), h1);
    // The count is made of the fixture's hold, one from h1 and two from loop, which refers to a as
    // its start and again as its end.
    EXPECT_EQ(a->getRefCount(), 4);
}

TEST_F(HalfEdgeTest, ReverseSwapsEndsAndOptionallyLinks) {
    struct Case {
        bool alsoLinks;
    } cases[] = {{false}, {true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.alsoLinks);
        HalfEdge* h = make(a, b);
        HalfEdge* n = make(b, c);
        HalfEdge* p = make(c, a);
        h->setNext(n);
        h->setPrevious(p);
        EXPECT_TRUE(h->reverse(k.alsoLinks));
        EXPECT_EQ(h->getStart(), b);
        EXPECT_EQ(h->getEnd(), a);
        // With links included, next and previous trade places along with the ends; otherwise the
        // half-edge is turned round but keeps its neighbours.
        EXPECT_EQ(h->getNext(), k.alsoLinks ? p : n);
        EXPECT_EQ(h->getPrevious(), k.alsoLinks ? n : p);
        h->setNext(nullptr);
        h->setPrevious(nullptr);
        release(h);
        release(n);
        release(p);
    }
    HalfEdge* empty = make(nullptr, nullptr);
    // Building an empty half-edge logs errors of its own, which must go before the text of reverse
    // is compared.
    clearStreams();
    EXPECT_FALSE(empty->reverse(true));
    EXPECT_EQ(maskVolatile(err()), maskVolatile(line("ERROR", "reverse", "halfEdge is empty")));
}

TEST_F(HalfEdgeTest, CopiesRunThePartnerSearch) {
    HalfEdge* h = make(a, b);
    HalfEdge* shallow = hold(static_cast<HalfEdge*>(h->copy(false)));
    EXPECT_EQ(shallow->getStart(), a);
    EXPECT_EQ(shallow->getEnd(), b);
    // The shallow copy uses the same coordinates, so its search finds the source. Both run from a
    // to b, which shows that the direction does not matter for pairing.
    EXPECT_EQ(shallow->getPartner(), h);
    EXPECT_EQ(h->getPartner(), shallow);

    HalfEdge* deep = hold(static_cast<HalfEdge*>(h->copy(true)));
    EXPECT_NE(deep->getStart(), a);
    EXPECT_NE(deep->getEnd(), b);
    // The deep copy alone refers to its new start coordinate. On new coordinates there is no other
    // half-edge to find, hence the null partner below.
    EXPECT_EQ(deep->getStart()->getRefCount(), 1);
    EXPECT_EQ(deep->getEnd()->point.x, 1.0);
    EXPECT_EQ(deep->getPartner(), nullptr);
    EXPECT_EQ(err(), "");
}

TEST_F(HalfEdgeTest, PolygonIsTheFirstPolygonParent) {
    HalfEdge* h = make(a, b);
    EXPECT_EQ(h->getPolygon(), nullptr);
    Polygon* p1 = hold(new Polygon(HalfEdgeList{h}, true));
    Polygon* p2 = hold(new Polygon(HalfEdgeList{h}, false));
    EXPECT_EQ(h->getPolygon(), p1);
    release(p1);
    EXPECT_EQ(h->getPolygon(), p2);
}

TEST_F(HalfEdgeTest, PrintInventorAndListBlocks) {
    HalfEdge* h = make(a, b);
    HalfEdge* n = make(b, c);
    h->setNext(n);
    auto printed = [](const Base* e, int level) {
        std::ostringstream s;
        // The indentation is global, so it is put back to 0 for the next caller. The coordinates
        // are printed at level 2 to match their depth inside the half-edge block.
        indentLevel = level;
        e->print(s);
        indentLevel = 0;
        return s.str();
    };
    std::ostringstream expected;
    expected << "HalfEdge_" << h->getIdent() << " : " << static_cast<const void*>(h) << " : 1 {\n"
             << "  - partner = NULL\n"
             << "  - next = HalfEdge_" << n->getIdent() << "\n"
             << "  - previous = NULL\n"
             << "  - start = " << printed(a, 2) << "\n"
             << "  - end = " << printed(b, 2) << "\n"
             << "}";
    EXPECT_EQ(printed(h, 0), expected.str());

    HalfEdge* empty = make(nullptr, nullptr);
    const std::string emptyText = printed(empty, 0);
    EXPECT_NE(emptyText.find("\n  - start =   Coordinate3d( NULL)\n  - end =   Coordinate3d( NULL)\n}"),
              std::string::npos);

    std::ostringstream iv;
    EXPECT_TRUE(h->writeToInventor(iv));
    // The part before Separator holds the object number and a running counter, so it is cut off
    // here and its start is checked separately below.
    EXPECT_EQ(iv.str().substr(iv.str().find(" Separator")),
              " Separator {\n"
              "Material {\ndiffuseColor 1 0 0\n}\n"
              "DrawStyle {\nlineWidth 2\n}\n"
              "Coordinate3 {\npoint [\n0 0 0,\n1 0 0,\n]\n}\n"
              "LineSet {\nstartIndex 0\nnumVertices 2\n}\n}\n");
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    EXPECT_EQ(iv.str().rfind("DEF HalfEdge_" + num(h) + "+", 0), 0u);

    std::ostringstream list;
    printHalfEdgeList(list, HalfEdgeList{});
    EXPECT_EQ(list.str(), "HalfEdgeList {\n  - size = 0\n}");
    list.str("");
    printHalfEdgeList(list, HalfEdgeList{nullptr});
    EXPECT_EQ(list.str(), "HalfEdgeList {\n  - size = 1\n  - [0] = HalfEdge( NULL)\n}");
    h->setNext(nullptr);
}

} // namespace
