/*
 * Checks the operations that change a body's topology and geometry in place: selecting co-edges,
 * handing edges over to another vertex, refitting lines and planes, planning a ring cut and
 * removing spikes. The tests build a cube or small hand-made faces, note pointers, senses or
 * reference counts, run one operation and compare. Two helpers carry much of the checking: one
 * walks a loop and verifies its links, the other runs the integrity check on a whole body.
 * Replacing a vertex leaves the lines as they were, and moving one leaves the planes, so the tests
 * refit them before they check the body. Expected messages are compared as whole texts, with line
 * numbers and addresses masked.
 */
#include "brepobject_manipulate.h"

#include "bodyintegritycheck.h"

#include "ringfaces.h"

#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "gmnurbscurve3d.h"
#include "intcurve.h"
#include "kelvokerneltypes.h"
#include "nurbscurve3d.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Kelvo;
using KelvoTest::RingFace;
using KelvoTest::StreamCapture;
using KelvoTest::makeRingFace;
using KelvoTest::maskLineNumbers;
using KelvoTest::square;

namespace {

class BrepManipulateTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        initTypes();
        BrepTest::SetUp();
    }
};

// The integrity check passes; its findings are shown otherwise. Hand-built
// faces have no partners.
void expectIntact(const Body* body, bool partners) {
    BodyIntegrityCheck check;
    // Tests with hand-built faces pass false for partners, which tolerates co-edges without one.
    // The cube passes true, so a lost partner link there counts as a finding.
    check.allowMissingPartner = !partners;
    std::string findings;
    bool ok = false;
    {
        // The capture lives only in this block, so the findings are copied out before it ends and
        // the expectation below reports through the normal streams.
        StreamCapture capture;
        ok = check.checkBody(body);
        findings = capture.out();
    }
    EXPECT_TRUE(ok) << findings;
}

// The ring from the loop's start: closed, mutual links, owned by the loop.
std::vector<CoEdge*> expectConsistentRing(const Loop* loop) {
    std::vector<CoEdge*> ring;
    // The walk calls the lambda for each co-edge it meets and returns how it ended. The co-edges
    // are collected in walking order, which lets callers compare the result with an earlier ring.
    const RingEnd end = walkLoopRing(loop, [&](CoEdge* c) {
        ring.push_back(c);
        EXPECT_EQ(c->getLoop(), loop);
        // Inside the lambda this leaves only the current call, not the test. It protects the
        // dereferences below, while an open ring is still reported through the value that the walk
        // returns.
        ASSERT_NE(c->getNext(), nullptr);
        EXPECT_EQ(c->getNext()->getPrevious(), c);
        // Consecutive co-edges meet at a vertex.
        EXPECT_EQ(c->getEndVertex(), c->getNext()->getStartVertex());
    });
    EXPECT_EQ(end, RingEnd::Closed);
    return ring;
}

// A face over one ring of vertex numbers: consecutive numbers are joined by
// an edge, FORWARD when the edge is new and REVERSED when the ring comes
// back along an edge it used before (a spike).
struct IndexedFace {
    // Entry i of coEdges runs from vertex number ring[i] to the next number in the ring, so tests
    // can find a co-edge by its place in the ring they passed in.
    Face* face = nullptr;
    Loop* loop = nullptr;
    // Indexed by vertex number. Entries whose number the ring does not use are destroyed before
    // makeIndexedFace returns, so only numbers that occur in the ring may be looked up.
    std::vector<Vertex*> vertices;
    std::vector<CoEdge*> coEdges;
};

// For the ring {A, B, V, B, C, D} this makes six co-edges over five edges: B to V creates an edge,
// and V to B finds it again and uses it reversed.
IndexedFace makeIndexedFace(const std::vector<Point3d>& points, const std::vector<int>& ring) {
    IndexedFace f;
    for (const Point3d& p : points) f.vertices.push_back(new Vertex(p));
    std::map<std::pair<int, int>, Edge*> edges;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const int a = ring[i];
        const int b = ring[(i + 1) % ring.size()];
        // The key is turned round because edges are stored under the direction in which they were
        // first used. Going from b to a after a to b is therefore a hit, while a first pass is
        // not.
        auto back = edges.find({b, a});
        if (back != edges.end()) {
            f.coEdges.push_back(new CoEdge(back->second, Sense::REVERSED));
        } else {
            Edge* e = KelvoTest::makeStraightEdge(f.vertices[a], f.vertices[b]);
            edges[{a, b}] = e;
            f.coEdges.push_back(new CoEdge(e, Sense::FORWARD));
        }
    }
    KelvoTest::linkRing(f.coEdges);
    f.loop = new Loop(f.coEdges.front());
    // The normal is fixed at +z, so the points passed in should lie in a plane of constant z.
    f.face = new Face(KelvoTest::makePlane(points.front(), Vector3d(0, 0, 1)), f.loop, Sense::FORWARD);
    // Vertices no edge took (unused numbers) would leak.
    for (Vertex* v : f.vertices)
        if (v->getRefCount() == 0) {
            // A new vertex starts with a count of zero, and only a drop back to zero destroys it.
            // Taking one reference and giving it up again triggers that.
            v->ref();
            v->unref();
        }
    return f;
}

std::vector<Vertex*> startVertices(const std::vector<CoEdge*>& ring) {
    std::vector<Vertex*> out;
    for (CoEdge* c : ring) out.push_back(c->getStartVertex());
    return out;
}

} // namespace

// ------------------------------------------------------------ selection

TEST_F(BrepManipulateTest, SelectCoEdgesOfLoop) {
    // The square's co-edges c[0] to c[3] serve as positions. Each case gives a set of edges and
    // expects the matching co-edges in ring order, whatever the order of the edge list, plus the
    // unselected neighbours on either side of the run.
    RingFace r = makeRingFace({square(0, 0, 1)});
    hold(r.face);
    const std::vector<CoEdge*>& c = r.coEdges[0]; // a, b, c, d from the start
    auto edge = [&](int i) { return c[i]->getEdge(); };
    // In the wrapping case d and a form one run, so the neighbours are c[2] before it and c[1]
    // after it, although the walk starts in the middle of the run. With a and c selected there are
    // two runs, and c[1] and c[3] each lie before one and after the other; c[3] is expected for
    // both.
    const struct {
        const char* name;
        EdgeList edges;
        CoEdgeList selected;
        CoEdge* before;
        CoEdge* after;
    } cases[] = {
        {"nothing matches", {}, {}, nullptr, nullptr},
        {"the whole loop", {edge(3), edge(1), edge(0), edge(2)}, {c[0], c[1], c[2], c[3]}, nullptr, nullptr},
        {"d and a: the run wraps past the start", {edge(3), edge(0)}, {c[0], c[3]}, c[2], c[1]},
        {"b alone", {edge(1)}, {c[1]}, c[0], c[2]},
        {"two runs: the walk's last finds decide", {edge(0), edge(2)}, {c[0], c[2]}, c[3], c[3]},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CoEdgeList selected{c[1]}; // emptied first
        CoEdge* before = nullptr;
        CoEdge* after = nullptr;
        selectCoEdgesOfLoop(r.loops[0], k.edges, selected, before, after);
        EXPECT_EQ(selected, k.selected);
        EXPECT_EQ(before, k.before);
        EXPECT_EQ(after, k.after);
    }
    // Before and after are not reset by the call.
    CoEdgeList selected;
    // Both start at a co-edge that the call has no reason to choose, so an unchanged value shows
    // that they were not written. Callers have to set them to null themselves.
    CoEdge* before = c[3];
    CoEdge* after = c[3];
    selectCoEdgesOfLoop(r.loops[0], {}, selected, before, after);
    EXPECT_EQ(before, c[3]);
    EXPECT_EQ(after, c[3]);
}

// ------------------------------------------------------ vertex handover

TEST_F(BrepManipulateTest, ReplaceVertexChangesExactlyItsEdgesAtTheRightEnd) {
    // A cube corner has three edges, and the corner may be the start of some and the end of
    // others. The test records both ends of all the edges first, so it can also show that the
    // edges elsewhere are untouched.
    KelvoTest::UnitCube cube;
    Vertex* old = cube.vertices[7];
    const EdgeList touched = getAllEdgesForVertex(old);
    ASSERT_EQ(touched.size(), 3u);
    // Recorded before the replacement, because afterwards the edges no longer tell which end the
    // old vertex was at.
    std::map<Edge*, std::pair<Vertex*, Vertex*>> ends;
    for (Edge* e : cube.edges) ends[e] = {e->getStart(), e->getEnd()};
    std::map<CoEdge*, Sense> senses;
    for (CoEdge* c : cube.coEdges) senses[c] = c->getSense();

    Vertex* fresh = new Vertex(Point3d(1.5, 1.5, 1.5));
    replaceVertexInEdges(old, fresh);
    // The old vertex was held by its edges only and is gone.
    EXPECT_EQ(fresh->getRefCount(), 3);
    EXPECT_EQ(getAllEdgesForVertex(fresh), touched);
    for (Edge* e : cube.edges) {
        const auto& before = ends[e];
        // The old vertex no longer exists here. Its pointer is used only for comparison with the
        // recorded ends and must not be dereferenced.
        EXPECT_EQ(e->getStart(), before.first == old ? fresh : before.first);
        EXPECT_EQ(e->getEnd(), before.second == old ? fresh : before.second);
    }
    for (CoEdge* c : cube.coEdges) EXPECT_EQ(c->getSense(), senses[c]);
    // Co-edge ends follow: the rings still close.
    for (Loop* l : cube.loops) expectConsistentRing(l);
    // The replacement swaps the vertices but leaves the curves, so the three lines still run to
    // the old corner until they are refitted.
    for (Edge* e : touched) changeCurvePoints(e);
    expectIntact(cube.body, true);
}

TEST_F(BrepManipulateTest, EdgeCollapseReplacesBothEndsWithoutALeak) {
    KelvoTest::UnitCube cube;
    Edge* collapsed = cube.edges[0];
    // Both ends are read before the first replacement, since the edge's start changes with it.
    Vertex* a = collapsed->getStart();
    Vertex* b = collapsed->getEnd();
    Vertex* middle = new Vertex(Point3d(0.5, 0, 0));
    replaceVertexInEdges(a, middle);
    replaceVertexInEdges(b, middle);
    EXPECT_EQ(collapsed->getStart(), middle);
    EXPECT_EQ(collapsed->getEnd(), middle);
    // Held once by the closed edge, once by each of the four other edges.
    EXPECT_EQ(getAllEdgesForVertex(middle).size(), 5u);
    // Each end of the edge had two other edges, which gives 2 + 2 = 4, and the collapsed edge adds
    // one more. It now has the same vertex at both ends but counts as a single holder.
    EXPECT_EQ(middle->getRefCount(), 5);
    for (Edge* e : getAllEdgesForVertex(middle)) changeCurvePoints(e);
    // The collapse itself removes the closed edge's co-edges next; the body
    // is checked once that is done, not here. The fixture's leak check ends
    // the test when the cube goes.
}

TEST_F(BrepManipulateTest, ReplaceVertexOfAClosedEdgeAdoptsBeforeReleasing) {
    Vertex* old = new Vertex(Point3d(0, 0, 0));
    Edge* closed = hold(KelvoTest::makeStraightEdge(old, old));
    // An edge that starts and ends at one vertex holds a single reference to it. Replacing the two
    // ends one after the other must therefore neither release the old vertex twice nor leave the
    // new one with a count of two.
    ASSERT_EQ(old->getRefCount(), 1);
    Vertex* fresh = new Vertex(Point3d(1, 0, 0));
    replaceVertexInEdges(old, fresh); // the old vertex dies here
    EXPECT_EQ(closed->getStart(), fresh);
    EXPECT_EQ(closed->getEnd(), fresh);
    EXPECT_EQ(fresh->getRefCount(), 1);

    // The same vertex again, and missing vertices, change nothing.
    StreamCapture capture;
    // Replacing a vertex by itself is silent, unlike the two calls with a null vertex, which each
    // report an error.
    replaceVertexInEdges(fresh, fresh);
    EXPECT_EQ(capture.err(), "");
    replaceVertexInEdges(fresh, nullptr);
    replaceVertexInEdges(nullptr, fresh);
    EXPECT_EQ(maskLineNumbers(capture.err()),
              "ERROR : brepobject_manipulate::Kelvo::replaceVertexInEdges() : LINE : no new vertex given\n"
              "ERROR : brepobject_manipulate::Kelvo::replaceVertexInEdges() : LINE : no old vertex given\n");
    EXPECT_EQ(closed->getStart(), fresh);
    EXPECT_EQ(closed->getEnd(), fresh);
    EXPECT_EQ(fresh->getRefCount(), 1);
}

// ------------------------------------------------------- lines and moves

TEST_F(BrepManipulateTest, ChangeCurvePointsRefitsTheLineToBothEnds) {
    KelvoTest::UnitCube cube;
    Edge* e = cube.edges[0];
    // The points are written directly into the geometry, so the edge's line is out of date until
    // changeCurvePoints is called.
    e->getStart()->getGeometry()->point = Point3d(1, 2, 3);
    e->getEnd()->getGeometry()->point = Point3d(1, 2, 7);
    changeCurvePoints(e);
    const GmStraight& line = static_cast<Straight*>(e->getGeometry())->getCurve();
    EXPECT_EQ(line.origin, Point3d(1, 2, 3));
    // The new ends differ by (0, 0, 4), and the stored direction is that difference scaled to
    // length one.
    EXPECT_EQ(Vector3d(line.direction), Vector3d(0, 0, 1));
    EXPECT_TRUE(line.valid);
    EXPECT_EQ(line.form, CurveForm::OPEN);
}

TEST_F(BrepManipulateTest, ChangeCurvePointsLeavesOtherCurvesAndSaysSo) {
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(1, 0, 0));
    // Two poles at degree 1 need 2 + 1 + 1 = 4 knots, which makes this curve a straight segment.
    // It is still not refitted, because the type of the curve decides and not its shape.
    const std::vector<ControlPoint3d> poles{{0, 0, 0, 1}, {1, 0, 0, 1}};
    NurbsCurve3d* nurbs = new NurbsCurve3d(GmNurbsCurve3d(1, poles, KnotVector({0, 0, 1, 1}), CurveForm::OPEN));
    Edge* nurbsEdge = hold(new Edge(nurbs, Sense::FORWARD, a, b));
    // The intersection curve gets its own copy of the spline, since the first one already belongs
    // to nurbsEdge.
    IntCurve* other =
        new IntCurve(new NurbsCurve3d(nurbs->getCurve()), 0.0, nullptr, nullptr, nullptr, nullptr);
    Edge* otherEdge = hold(new Edge(other, Sense::FORWARD, a, b));
    StreamCapture capture;
    // Called twice to show that the second call stays silent. The expected text also requires that
    // no earlier test in the same process has called this for a NURBS edge, as the notice would
    // then be used up.
    changeCurvePoints(nurbsEdge);
    changeCurvePoints(nurbsEdge);
    // The notice comes once per process.
    EXPECT_EQ(maskLineNumbers(capture.out()),
              "TODO : brepobject_manipulate::Kelvo::changeCurvePoints() : LINE :  changeCurvePoints not "
              "implemented for NURBS \n");
    EXPECT_EQ(capture.err(), "");
    changeCurvePoints(otherEdge);
    EXPECT_EQ(maskLineNumbers(capture.err()),
              "ERROR : brepobject_manipulate::Kelvo::changeCurvePoints() : LINE : CurveToChange is not a straight!\n");
}

TEST_F(BrepManipulateTest, MoveVertexRefitsItsLinesButNotItsPlanes) {
    KelvoTest::UnitCube cube;
    Vertex* v = cube.vertices[0];
    // Spoil every line at the vertex: a zero move must refit them.
    for (Edge* e : getAllEdgesForVertex(v)) static_cast<Straight*>(e->getGeometry())->getCurve() = GmStraight();
    // A move by nothing must not be skipped as a shortcut: the lines at the vertex were just
    // overwritten with default ones, and the call has to make them valid again.
    moveVertex(v, Vector3d(0, 0, 0));
    EXPECT_EQ(v->getGeometry()->point, Point3d(0, 0, 0));
    for (Edge* e : getAllEdgesForVertex(v)) EXPECT_TRUE(static_cast<Straight*>(e->getGeometry())->getCurve().valid);

    // Taken by value, so it keeps the plane as it was before the move and can be compared with the
    // later state.
    const GmPlane bottom = static_cast<Plane*>(cube.faces[0]->getSurface())->getPlane();
    moveVertex(v, Vector3d(0, 0, -1));
    EXPECT_EQ(v->getGeometry()->point, Point3d(0, 0, -1));
    for (Edge* e : getAllEdgesForVertex(v)) {
        const GmStraight& line = static_cast<Straight*>(e->getGeometry())->getCurve();
        const Point3d s = e->getStart()->getGeometry()->point;
        // The origin is always the edge's start, even where the moved vertex is its end. In that
        // case the origin stays and only the direction changes.
        EXPECT_EQ(line.origin, s);
    }
    const GmPlane after = static_cast<Plane*>(cube.faces[0]->getSurface())->getPlane();
    EXPECT_EQ(after.root, bottom.root);
    EXPECT_EQ(Vector3d(after.norm), Vector3d(bottom.norm));
    // Planes are left to the caller: refit them, then the body is sound.
    for (Face* f : cube.faces) recalculatePlaneOfFace(f);
    expectIntact(cube.body, true);
}

// ----------------------------------------------------------------- planes

TEST_F(BrepManipulateTest, PlaneOfAFaceWithAHoleHasTheMeanOfItsCornersAsOrigin) {
    // The hole sits off centre, so the mean of the eight corners is not the
    // outer ring's centre.
    RingFace r = makeRingFace({square(0, 0, 4, 2), square(1, 1, 1, 2)}, Vector3d(1, 0, 0));
    // The face begins with a plane facing +x, which is wrong for corners that all lie at z = 2, so
    // a correct result can only come from a real recalculation.
    Surface* old = r.face->getSurface();
    recalculatePlaneOfFace(r.face);
    ASSERT_NE(r.face->getSurface(), old);
    ASSERT_TRUE(r.face->getSurface()->isOfType(Plane::classType));
    const GmPlane& plane = static_cast<Plane*>(r.face->getSurface())->getPlane();
    // The outer corners add up to 0 + 4 + 4 + 0 = 8 in x and the hole's to 1 + 2 + 2 + 1 = 6, so
    // the mean is 14 / 8 = 1.75. The outer ring alone would give 2.
    EXPECT_NEAR(plane.root.x, 1.75, 1e-12);
    EXPECT_NEAR(plane.root.y, 1.75, 1e-12);
    EXPECT_NEAR(plane.root.z, 2, 1e-12);
    EXPECT_NEAR(plane.norm.z, 1, 1e-12);
    expectIntact(hold(KelvoTest::makeBody({r.face})), false);
}

// The normal's sign comes from the direction of the ring. The edges (1, 0, 0) and (0, 1, 1) have
// the cross product (0, -1, 1), and walking the same corners backwards negates it.
TEST_F(BrepManipulateTest, ReversingTheOuterRingFlipsTheNormal) {
    std::vector<Point3d> ring = square(0, 0, 1);
    // A tilted square: its normal is (0, -1, 1) / sqrt(2) counter-clockwise.
    for (Point3d& p : ring) p.z = p.y;
    std::vector<Point3d> reversed(ring.rbegin(), ring.rend());
    RingFace forward = makeRingFace({ring});
    RingFace backward = makeRingFace({reversed});
    hold(forward.face);
    hold(backward.face);
    recalculatePlaneOfFace(forward.face);
    recalculatePlaneOfFace(backward.face);
    const UnitVector3d& n1 = static_cast<Plane*>(forward.face->getSurface())->getPlane().norm;
    const UnitVector3d& n2 = static_cast<Plane*>(backward.face->getSurface())->getPlane().norm;
    const double s = 1 / std::sqrt(2.0);
    EXPECT_NEAR(n1.x, 0, 1e-12);
    EXPECT_NEAR(n1.y, -s, 1e-12);
    EXPECT_NEAR(n1.z, s, 1e-12);
    EXPECT_NEAR(n2.x, 0, 1e-12);
    EXPECT_NEAR(n2.y, s, 1e-12);
    EXPECT_NEAR(n2.z, -s, 1e-12);
}

// ------------------------------------------------------------ ring cut

TEST_F(BrepManipulateTest, ARingCutIsPlannedWithoutChangingTheRing) {
    // A pentagon with a square hole; a loose vertex on no edge of it.
    RingFace r = makeRingFace({{{0, 0, 0}, {4, 0, 0}, {5, 2, 0}, {2, 4, 0}, {-1, 2, 0}}, square(1, 1, 1)});
    hold(r.face);
    Vertex* loose = hold(new Vertex(Point3d(9, 9, 0)));
    const std::vector<Vertex*>& outer = r.vertices[0];
    const std::vector<Vertex*>& hole = r.vertices[1];
    // A copy of the ring as built. It is compared after each plan, so a single relinked co-edge
    // would show.
    const std::vector<CoEdge*> ring = r.coEdges[0];
    struct Case {
        const char* what;
        Vertex* p;
        Vertex* q;
        RingCut::Fault fault;
        std::string err;
    };
    // The file and method names in the messages are the ones passed to planRingCut, so a report
    // names the operation that asked for the cut and not the planner.
    const std::string at = "sweep::Kelvo::Sweep::cut() : LINE : ";
    // The cases cover the separate reasons for refusal. Neighbouring vertices would leave a part
    // with only two corners. The loose vertex shares no edge with the face. Hole corners do have
    // two edges on the face, so they pass that count and fail only because they are not on the
    // outer ring.
    const Case cases[] = {
        {"neighbours", outer[0], outer[1], RingCut::Fault::TooFewVertices,
         "WARNING : " + at + " the loop has less than three vertices \n"},
        {"one vertex", outer[2], outer[2], RingCut::Fault::TooFewVertices,
         "WARNING : " + at + " the loop has less than three vertices \n"},
        {"not on the face", outer[0], loose, RingCut::Fault::EdgeCount,
         "ERROR : " + at + " the vertex ADDR does not share exactly two edges with the face. Nr OfEdges : 0\n"},
        {"from a hole", outer[0], hole[2], RingCut::Fault::NotOnOuterRing,
         "WARNING : " + at + " the vertices ADDR and ADDR do not lie on the outer ring of the face \n"},
        {"within a hole", hole[0], hole[2], RingCut::Fault::NotOnOuterRing,
         "WARNING : " + at + " the vertices ADDR and ADDR do not lie on the outer ring of the face \n"},
        {"a diagonal", outer[0], outer[2], RingCut::Fault::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        RingCut cut;
        {
            StreamCapture capture;
            cut = planRingCut(r.face, c.p, c.q, "sweep", "Kelvo::Sweep::cut");
            err = KelvoTest::maskVolatile(capture.err());
        }
        EXPECT_EQ(cut.fault, c.fault);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(expectConsistentRing(r.loops[0]), ring) << "planning changes nothing";
        if (c.fault == RingCut::Fault::None) {
            // The ring's co-edge i starts at outer[i]. For P = outer[0] the incoming one is thus
            // the last, ring[4], and the outgoing one ring[0]; for Q = outer[2] they are ring[1]
            // and ring[2].
            EXPECT_EQ(cut.inP, ring[4]);
            EXPECT_EQ(cut.outP, ring[0]);
            EXPECT_EQ(cut.inQ, ring[1]);
            EXPECT_EQ(cut.outQ, ring[2]);
        } else {
            EXPECT_EQ(cut.inP, nullptr);
        }
    }
}

TEST_F(BrepManipulateTest, DegeneratePlaneKeepsTheOldSurface) {
    // All corners on one line, and a face whose loop has no co-edges.
    RingFace flat = makeRingFace({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
    hold(flat.face);
    StreamCapture capture;
    Face* empty = hold(
        new Face(KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), new Loop(nullptr), Sense::FORWARD));
    // Drops whatever building the empty loop and its face printed, so only the two recalculations
    // are compared below.
    capture.clear();
    Surface* flatSurface = flat.face->getSurface();
    Surface* emptySurface = empty->getSurface();
    recalculatePlaneOfFace(flat.face);
    recalculatePlaneOfFace(empty);
    EXPECT_EQ(flat.face->getSurface(), flatSurface);
    EXPECT_EQ(empty->getSurface(), emptySurface);
    const std::string err = KelvoTest::maskVolatile(capture.err());
    EXPECT_EQ(err, "WARNING : brepobject_manipulate::Kelvo::recalculatePlaneOfFace() : LINE : the outer ring of face "
                   "ADDR gives no normal; its plane is kept\n"
                   "WARNING : brepobject_manipulate::Kelvo::recalculatePlaneOfFace() : LINE : face ADDR has no "
                   "vertices; its plane is kept\n");
    const GmPlane& kept = static_cast<Plane*>(flatSurface)->getPlane();
    // Scaling a zero vector to length one would give values that are not finite, so this shows
    // that no such normal reached the kept plane.
    EXPECT_TRUE(std::isfinite(kept.norm.x) && std::isfinite(kept.norm.y) && std::isfinite(kept.norm.z));
}

// ----------------------------------------------------------------- spikes

namespace {

// A(0,0) B(2,0) C(2,2) D(0,2), V(3,-1) and W(4,-2) beyond B.
const std::vector<Point3d> spikePoints{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {3, -1, 0}, {4, -2, 0}};
// The names are indices into spikePoints and have to stay in the same order as its entries.
enum { A, B, C, D, V, W };

} // namespace

// Each case gives the ring before the cut and the start vertices expected afterwards. In the
// chain, B-V becomes a spike only once V-W has gone, so a single pass over neighbouring pairs
// would not be enough. In the third case the loop's first co-edge belongs to the spike, so the
// loop needs a new start that stays in the ring.
TEST_F(BrepManipulateTest, SpikesAreCutOut) {
    const struct {
        const char* name;
        std::vector<int> ring;
        std::vector<int> left; // start vertices of the ring afterwards
    } cases[] = {
        {"one spike", {A, B, V, B, C, D}, {A, B, C, D}},
        {"a chain of two", {A, B, V, W, V, B, C, D}, {A, B, C, D}},
        {"a spike at the loop's start", {V, B, C, D, A, B}, {B, C, D, A}},
        {"none", {A, B, C, D}, {A, B, C, D}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        IndexedFace f = makeIndexedFace(spikePoints, k.ring);
        Body* body = hold(KelvoTest::makeBody({f.face}));
        // The co-edges that touch neither V nor W are collected before the cut, while the ring is
        // still complete. They are what must survive.
        const std::vector<CoEdge*> kept = [&] {
            std::vector<CoEdge*> out;
            for (std::size_t i = 0; i < k.ring.size(); ++i) {
                const int a = k.ring[i];
                const int b = k.ring[(i + 1) % k.ring.size()];
                if (a != V && a != W && b != V && b != W) out.push_back(f.coEdges[i]);
            }
            return out;
        }();
        StreamCapture capture;
        removeSpikesFromLoop(f.loop);
        EXPECT_EQ(capture.err(), "");
        const std::vector<CoEdge*> ring = expectConsistentRing(f.loop);
        std::vector<Vertex*> expected;
        for (int i : k.left) expected.push_back(f.vertices[i]);
        // The ring may start anywhere among the co-edges that stay.
        std::vector<Vertex*> got = startVertices(ring);
        ASSERT_EQ(got.size(), expected.size());
        // Turns the ring so that it begins at the expected first vertex. If that vertex is
        // missing, the rotation changes nothing and the comparison below fails.
        std::rotate(got.begin(), std::find(got.begin(), got.end(), expected.front()), got.end());
        EXPECT_EQ(got, expected);
        // The surviving co-edges must be the original objects, relinked and not replaced by new
        // ones with the same corners.
        for (CoEdge* c : ring) EXPECT_NE(std::find(kept.begin(), kept.end(), c), kept.end());
        expectIntact(body, false);
        // Released inside the loop, so each case starts without the body of the one before.
        release(body);
    }
}

TEST_F(BrepManipulateTest, LoopThatIsOneSpikeIsLeftAsItIs) {
    // The ring {0, 1} goes along a single edge and back. Cutting it out would leave the loop
    // without any co-edge, so both have to stay.
    IndexedFace f = makeIndexedFace({{0, 0, 0}, {1, 0, 0}}, {0, 1});
    hold(f.face);
    removeSpikesFromLoop(f.loop);
    const std::vector<CoEdge*> ring = expectConsistentRing(f.loop);
    EXPECT_EQ(ring, f.coEdges);
}

TEST_F(BrepManipulateTest, SpikeBesideAnOpenEndIsLeftAsItIs) {
    IndexedFace f = makeIndexedFace(spikePoints, {B, V, B, C, D, A});
    hold(f.face);
    // Open the ring just ahead of the spike.
    f.coEdges.back()->setNext(nullptr);
    removeSpikesFromLoop(f.loop);
    std::vector<CoEdge*> ring;
    // The walk still begins at the loop's first co-edge and reaches all six before it stops at the
    // open end, so nothing was cut or relinked.
    EXPECT_EQ(walkLoopRing(f.loop, [&](CoEdge* c) { ring.push_back(c); }), RingEnd::Open);
    EXPECT_EQ(ring, f.coEdges);
}

TEST_F(BrepManipulateTest, SpikesAreCutFromEveryLoopOfTheFirstShell) {
    IndexedFace first = makeIndexedFace(spikePoints, {A, B, V, B, C, D});
    // Here the spike A-V-A sits at the end of the ring, unlike in the first face, where it is in
    // the middle. Both rings go from six co-edges to four.
    IndexedFace second = makeIndexedFace(spikePoints, {A, B, C, D, A, V});
    Body* body = hold(KelvoTest::makeBody({first.face, second.face}));
    removeSpikesFromBody(body);
    EXPECT_EQ(expectConsistentRing(first.loop).size(), 4u);
    EXPECT_EQ(expectConsistentRing(second.loop).size(), 4u);
    expectIntact(body, false);
}
