// Splitting faces whose boundary touches itself: which vertices touch an
// edge, whether the cut runs into the face, the edge split on both sides or
// one, the face split with its holes, lists and refusals, and the whole
// pass after a sweep. Every body that comes out passes the integrity check.
#include "method_advancedsweep.h"

#include "bodyfixtures_queries.h"
#include "brepobject_manipulate.h"
#include "brepshapes.h"
#include "nurbscurve3d.h"
#include "parcurve.h"
#include "nurbscurve2d.h"
#include "repairbodies.h"
#include "settings.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// Gives the tests here a sweep method and the shared holder and writer. Tests that only need one
// loose face call method(), which has no building behind it. Tests that run on a whole prism make
// their own method with that building instead.
class SplitTest : public RepairMethodTest {
protected:
    // Returned by value, so two calls give two unrelated objects. The lists splitVertices and
    // splitFaces fill up inside the object that did the split, so a test has to keep that object
    // to read them.
    Method_AdvancedSweep method() { return Method_AdvancedSweep(nullptr, &holder, &writer); }
};

// The rectangle [0, 4] x [0, 2] with a notch from its top down to (2, h).
std::vector<Point2d> notched(double h) { return {{0, 0}, {4, 0}, {4, 2}, {3, 2}, {2, h}, {1, 2}, {0, 2}}; }

// The rectangle [0, 5] x [0, 2] with two notches down to 0.001 above its
// bottom, at x = 3.5 and x = 1.5.
std::vector<Point2d> twiceNotched() {
    // The ring order matters to the test below: the notch at x = 3.5 comes before the one at x =
    // 1.5, which is therefore the last to be found and the first to be split. Both tips lie 0.001
    // above the bottom edge, within the 0.002 that still counts as touching.
    return {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {3.5, 0.001}, {3, 2}, {2, 2}, {1.5, 0.001}, {1, 2}, {0, 2}};
}

// The prisms here number the bottom 100, the top 101 and the wall on ring edge i 102 + i, so the
// ten-cornered prism has its wall x = 0 at 111. Pieces of a split face carry -1, so looking up an
// id after its face was split gives null, which the tests use as proof that the face is gone.
Face* faceWithId(const Body* body, int polygonId) {
    for (Face* f : bodyFaces(body))
        if (TrackChanges::getPolygonID(f) == polygonId) return f;
    return nullptr;
}

Point3d pointOf(const Vertex* v) { return v->getGeometry()->point; }

// Lists the start vertex of each co-edge, beginning at the loop's first one. A comparison with an
// expected list therefore also fixes where the ring starts and which way it runs, not only which
// corners it has.
std::vector<Point3d> ringPoints(const Loop* loop) {
    std::vector<Point3d> points;
    for (CoEdge* c : loopCoEdges(loop)) points.push_back(pointOf(c->getStartVertex()));
    return points;
}

// The 2-D line of the co-edge's parameter curve, as its two poles.
std::pair<Point2d, Point2d> parLine(const CoEdge* c) {
    const std::vector<ControlPoint2d>& poles = c->getParCurve()->getParCurve()->getCurve().getControlPoints();
    return {Point2d(poles.front().x, poles.front().y), Point2d(poles.back().x, poles.back().y)};
}

bool samePoint2d(const Point2d& a, double x, double y) { return std::fabs(a.x - x) < 1e-12 && std::fabs(a.y - y) < 1e-12; }

// ---------------------------------------------------------------------------
// Where a face touches itself.

TEST_F(SplitTest, ANotchTouchingTheBottomEdgeSplitsTheEdgeAndTheFace) {
    struct Case {
        const char* what;
        double h;
        bool split;
    };
    // The distance from the tip to the edge y = 0 decides first, and the limit 0.002 still counts
    // as touching while 0.0021 does not. A distance is not enough, though: at h = -0.001 the tip
    // is only 0.001 away, but the way from it to its foot (2, 0) leads out of the face, so nothing
    // is split. At h = 0 tip and foot coincide and the cut has no direction of its own.
    const Case cases[] = {
        {"0.001 above", 0.001, true},
        {"at the tolerance", 0.002, true},
        {"beyond the tolerance", 0.0021, false},
        {"on the edge: the neighbours decide", 0.0, true},
        {"through the edge: the cut runs outside", -0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new prism for each case, because a successful split changes the body for good.
        RepairBuilding b(prismGeometry(notched(c.h)));
        Method_AdvancedSweep m(b.building, &holder, &writer);
        Face* top = faceWithId(b.body(), 101);
        Face* wall = faceWithId(b.body(), 102); // y = 0
        ASSERT_NE(top, nullptr);
        // Surface and type are read before the split, since the split takes this face out of the
        // body and puts two others in its place. Later checks compare the pieces with these two
        // pointers and leave the old face alone.
        Surface* plane = top->getSurface();
        SurfaceTypeAttribute* type = getSurfaceTypeAttribute(top);
        const std::size_t faces = bodyFaces(b.body()).size();
        Vertex* notch = vertexAt(b.body(), 2, c.h, 1);

        MaskedCapture capture;
        EXPECT_EQ(m.splitFaceAtVerticesOnEdges(top), c.split);
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(capture.out(), "") << "not verbose";
        if (!c.split) {
            EXPECT_EQ(bodyFaces(b.body()).size(), faces);
            EXPECT_TRUE(m.splitVertices.empty());
            expectIntact(b.body());
            continue;
        }
        // One face goes and two come, hence faces + 1. The new ones stand at the end of the body's
        // list, which is how they are picked out below, as their id -1 does not tell them apart.
        const std::vector<Face*> all = bodyFaces(b.body());
        ASSERT_EQ(all.size(), faces + 1);
        // The first piece starts on the new edge from the notch.
        Face* right = all[all.size() - 2];
        Face* left = all.back();
        // The seven corners and the new foot make eight vertices. The cut belongs to both pieces,
        // so they have 5 + 5 = 10 corners between them. The right piece runs along the cut from
        // tip to foot, the left one from foot to tip, so the new edge is used once in each
        // direction.
        EXPECT_EQ(ringPoints(right->getLoop()), (std::vector<Point3d>{{2, c.h, 1}, {2, 0, 1}, {4, 0, 1}, {4, 2, 1}, {3, 2, 1}}));
        EXPECT_EQ(ringPoints(left->getLoop()), (std::vector<Point3d>{{2, 0, 1}, {2, c.h, 1}, {1, 2, 1}, {0, 2, 1}, {0, 0, 1}}));
        for (Face* piece : {left, right}) {
            EXPECT_EQ(piece->getSurface(), plane) << "the pieces share the face's plane";
            EXPECT_EQ(getSurfaceTypeAttribute(piece), type);
            EXPECT_EQ(TrackChanges::getPolygonID(piece), -1);
        }
        // Each split adds its two ends as a pair, the corner that touched first and the foot on
        // the edge second.
        ASSERT_EQ(m.splitVertices.size(), 2u);
        EXPECT_EQ(m.splitVertices[0], notch);
        Vertex* foot = m.splitVertices[1];
        EXPECT_EQ(pointOf(foot), Point3d(2, 0, 1));
        EXPECT_TRUE(isVertexOfFace(wall, foot)) << "the wall shares the new vertex";
        // The wall had four co-edges. Its top edge is the one that was split, so it now has two in
        // place of one. Without this the top and the wall would no longer share the same edges.
        EXPECT_EQ(loopCoEdges(wall->getLoop()).size(), 5u);
        EXPECT_EQ(m.splitFaces, (FaceList{right, left}));
        // A new edge of length 0: the check after the sweeps allows it.
        if (c.h == 0.0)
            expectChecked(b.body());
        else
            expectIntact(b.body());
    }
}

TEST_F(SplitTest, AFaceTouchingItselfTwiceIsSplitAtBothPlaces) {
    RepairBuilding b(prismGeometry(twiceNotched()));
    Method_AdvancedSweep m(b.building, &holder, &writer);
    const std::size_t faces = bodyFaces(b.body()).size();
    MaskedCapture quiet;
    EXPECT_TRUE(m.splitFaceAtVerticesOnEdges(faceWithId(b.body(), 101)));
    // Found last, split first: the notch at x = 1.5; then the piece that
    // holds the other one.
    ASSERT_EQ(m.splitVertices.size(), 4u);
    // The vertices come in pairs, one pair for each split, so the even entries are the two notch
    // tips and the odd ones their feet.
    EXPECT_EQ(m.splitVertices[0], vertexAt(b.body(), 1.5, 0.001, 1));
    EXPECT_EQ(m.splitVertices[2], vertexAt(b.body(), 3.5, 0.001, 1));
    EXPECT_EQ(bodyFaces(b.body()).size(), faces + 2);
    // The first split lists two pieces. The second cuts one of them, which leaves the list while
    // its own two pieces enter: 2 - 1 + 2 = 3.
    EXPECT_EQ(m.splitFaces.size(), 3u) << "the pieces of the last splits";
    expectIntact(b.body());

    // After a sweep of the wall x = 0 its neighbours are examined: the
    // bottom is split at both places, the top no more, the wall itself not.
    Face* swept = faceWithId(b.body(), 111);
    ASSERT_NE(swept, nullptr);
    // The top was already split, so only the bottom changes here: two more faces, and four more
    // vertices in the list, which grows from 4 to 8 because the pass adds to it and does not clear
    // it.
    EXPECT_TRUE(m.splitAfterSweep(swept));
    EXPECT_EQ(bodyFaces(b.body()).size(), faces + 4);
    EXPECT_EQ(faceWithId(b.body(), 100), nullptr);
    EXPECT_EQ(faceWithId(b.body(), 111), swept);
    EXPECT_EQ(m.splitVertices.size(), 8u);
    // Four co-edges at the start, two feet on the upper edge and two on the lower one: 4 + 2 + 2 =
    // 8.
    EXPECT_EQ(loopCoEdges(faceWithId(b.body(), 102)->getLoop()).size(), 8u) << "two new vertices above and below";
    EXPECT_FALSE(m.splitAfterSweep(swept)) << "nothing touches any more";
    expectIntact(b.body());
}

TEST_F(SplitTest, OnlyVerticesOnTheInsideOfAnEdgeOfTheirFaceAreFound) {
    std::vector<Point3d> corners;
    for (const Point2d& p : notched(0.001)) corners.emplace_back(p.x, p.y, 0);
    FaceBody f(corners, {{0, 1, 2, 3, 4, 5, 6}}, Vector3d(0, 0, 1));
    Method_AdvancedSweep m = method();
    // The face has seven corners, and each corner is an end of two edges. Such contacts do not
    // count, so only the tip at (2, 0.001) is reported, against the one edge it does not belong to
    // but comes close to.
    const FaceSplitList found = m.getVerticesOnFaceEdges(f.face, 0.002);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].faceVertex, f.vertices[4]);
    EXPECT_EQ(found[0].edge, f.edges[0]);
    EXPECT_EQ(pointOf(found[0].splitVertex), Point3d(2, 0, 0));
    EXPECT_EQ(found[0].splitVertex->getRefCount(), 1) << "held by the record alone";

    // Against the bottom edge (0, 0) - (4, 0) with the tolerance 0.002.
    struct Case {
        Point3d at;
        bool foot;
    };
    // Three things can rule out a foot. The point may be too far from the line, where 0.002 on
    // either side is still accepted. The foot may fall outside the edge, as at x = 4.5 or -0.5. Or
    // it may lie too close to an end: 0.0003 from the corner is accepted and 0.0001 is not, as a
    // split there would leave a tiny edge.
    const Case cases[] = {
        {{2, 0.002, 0}, true},       {{2, -0.002, 0}, true},     {{2, 0.0021, 0}, false},
        {{0.0003, 0.001, 0}, true},  {{0.0001, 0.001, 0}, false}, {{3.9999, 0, 0}, false},
        {{4.5, 0.001, 0}, false},    {{-0.5, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString());
        Vertex* v = hold(new Vertex(c.at));
        // The foot is a newly made vertex that no body owns yet, so the test has to hold it once
        // it gets one.
        Vertex* foot = m.getProjectedVertex(f.edges[0], v, 0.002);
        EXPECT_EQ(foot != nullptr, c.foot);
        if (foot) {
            EXPECT_EQ(pointOf(hold(foot)), Point3d(c.at.x, 0, 0));
        }
        // Without a tolerance the foot lies anywhere on the line.
        EXPECT_EQ(pointOf(hold(m.getProjectedVertex(f.edges[0], v))), Point3d(c.at.x, 0, 0));
    }
}

TEST_F(SplitTest, AnEdgeWithoutAStraightGivesNoFoot) {
    FaceBody f({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1),
               [](Vertex* s, Vertex* e, std::size_t) {
                   // The curve has the shape of a straight line but is stored as a NURBS curve. It
                   // is the kind of curve that counts here, not its shape: such an edge gets no
                   // foot.
                   return new NurbsCurve3d(lineNurbsCurve(pointOf(s), pointOf(e)));
               });
    Method_AdvancedSweep m = method();
    MaskedCapture capture;
    EXPECT_EQ(m.getProjectedVertex(f.edges[0], f.vertices[2], 0.002), nullptr);
    EXPECT_EQ(m.getProjectedVertex(f.edges[0], f.vertices[2]), nullptr);
    EXPECT_TRUE(m.getVerticesOnFaceEdges(f.face, 0.002).empty());
    const std::string line = "ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::getProjectedVertex() : LINE : "
                             "the edge does not has a straight \n";
    // Just the messages of the two direct calls are compared. What the search over the whole face
    // writes after them is left open.
    EXPECT_EQ(capture.err().substr(0, 2 * line.size()), line + line);
}

// ---------------------------------------------------------------------------
// Whether the cut runs into the face.

TEST_F(SplitTest, TheAngleBandsOfTheCutTest) {
    struct Case {
        double angle;
        bool inconclusive; // the direct test asks the neighbours
        Method_AdvancedSweep::CutAngle verdict;
    };
    using A = Method_AdvancedSweep::CutAngle;
    // The two functions use bands of different width around 90 degrees. The direct test asks the
    // neighbours at 89.999995 but no longer at 89.99999, while the verdict still calls 89.99999
    // inconclusive and turns to inward only by 89.99998. Above 90 the same holds in mirror image,
    // with outward. Between the two limits an angle is inconclusive without the direct test
    // reporting it.
    const Case cases[] = {
        {0.0, false, A::Inward},           {89.99998, false, A::Inward},
        {89.99999, false, A::Inconclusive}, {89.999995, true, A::Inconclusive},
        {90.0, true, A::Inconclusive},      {90.000005, true, A::Inconclusive},
        {90.00001, false, A::Inconclusive}, {90.00002, false, A::Outward},
        {180.0, false, A::Outward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(Method_AdvancedSweep::isCutAngleInconclusive(c.angle), c.inconclusive);
        EXPECT_EQ(Method_AdvancedSweep::cutAngleVerdict(c.angle), c.verdict);
    }
}

TEST_F(SplitTest, ACutAlongTheEdgeIsNotMade) {
    // Corner 5 and both its neighbours lie on the bottom edge.
    FaceBody f({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {3, 2, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}},
               {{0, 1, 2, 3, 4, 5, 6, 7, 8}}, Vector3d(0, 0, 1));
    Method_AdvancedSweep m = method();
    Vertex* foot = hold(new Vertex(Point3d(2, 0, 0)));
    MaskedCapture capture;
    // Corner 5 is at the same place as its foot, so the cut has no direction, and the neighbours
    // at x = 3 and x = 1 are on the edge too, so they give none either. With nothing left to tell
    // inside from outside, the answer is no.
    EXPECT_FALSE(m.isCutThroughFace(f.face, f.edges[0], f.vertices[5], foot));
    EXPECT_EQ(capture.err(), "WARNING : method_advancedsweep::Kelvo::Method_AdvancedSweep::isCutThroughFace() : "
                             "LINE : all distances are 0. Better don't make a cut here!\n");
    // Corner 3 straight above: inward; the foot of corner 3 seen from below
    // the edge: outward.
    Vertex* below = hold(new Vertex(Point3d(3, -1, 0)));
    Vertex* above = hold(new Vertex(Point3d(3, 0, 0)));
    EXPECT_TRUE(m.isCutThroughFace(f.face, f.edges[0], f.vertices[3], above));
    EXPECT_FALSE(m.isCutThroughFace(f.face, f.edges[0], below, above));
}

// ---------------------------------------------------------------------------
// The edge split.

TEST_F(SplitTest, AnEdgeOfTwoFacesSplitsIntoTwoPartneredPairs) {
    RepairBuilding b(unitCubeGeometry());
    Vertex* corner = vertexAt(b.body(), 0, 0, 0);
    Edge* edge = nullptr;
    // The edge is found by its two corners, whichever of them it starts at. Its own start and end
    // are read afterwards, because the halves are expected to keep that direction.
    for (Edge* candidate : getAllEdgesForVertex(corner))
        if (getOtherVertex(candidate, corner) == vertexAt(b.body(), 1, 0, 0)) edge = candidate;
    ASSERT_NE(edge, nullptr);
    Vertex* s = edge->getStart();
    Vertex* e = edge->getEnd();
    // The split takes the edge out of both loops, which could drop the last reference to it. This
    // one keeps it alive so that its empty co-edge list can be read afterwards.
    EntityRef keep(edge);
    const CoEdgeList old = getAllCoEdgesForEdge(edge);
    ASSERT_EQ(old.size(), 2u);
    // Loops and senses are noted before the split, since the old co-edges are replaced. The new
    // pairs must come in the same order, with entry i in the same loop and sense as before.
    std::vector<Loop*> loops;
    std::vector<Sense> senses;
    for (CoEdge* c : old) loops.push_back(c->getLoop()), senses.push_back(c->getSense());
    Vertex* w = new Vertex(Point3d(0.25, 0, 0));

    Method_AdvancedSweep::splitEdge(edge, w);
    EXPECT_TRUE(edge->getCoEdges().empty()) << "no loop uses the old edge";
    const EdgeList halves = getAllEdgesForVertex(w);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0]->getStart(), s);
    EXPECT_EQ(halves[0]->getEnd(), w);
    EXPECT_EQ(halves[1]->getStart(), w);
    EXPECT_EQ(halves[1]->getEnd(), e);
    for (Edge* half : halves) {
        const CoEdgeList pair = getAllCoEdgesForEdge(half);
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(pair[0]->getPartner(), pair[1]);
        EXPECT_EQ(pair[1]->getPartner(), pair[0]);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(pair[i]->getLoop(), loops[i]);
            EXPECT_EQ(pair[i]->getSense(), senses[i]);
            EXPECT_EQ(pair[i]->getRefCount(), 1);
            // Along the edge, whatever the co-edge's sense.
            const auto [from, to] = parLine(pair[i]);
            // A point's x and y can stand for its parameters on both faces only because this edge
            // lies on the x axis, where the second coordinate is 0 in either plane.
            EXPECT_TRUE(samePoint2d(from, pointOf(half->getStart()).x, pointOf(half->getStart()).y));
            EXPECT_TRUE(samePoint2d(to, pointOf(half->getEnd()).x, pointOf(half->getEnd()).y));
        }
    }
    for (Loop* loop : loops) EXPECT_EQ(loopCoEdges(loop).size(), 5u);
    expectIntact(b.body());
}

TEST_F(SplitTest, AFreeEdgeSplitsWithoutPartnersAndRefusalsChangeNothing) {
    FaceBody f({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    const std::vector<CoEdge*> ring = loopCoEdges(f.loops[0]);
    Vertex* off = hold(new Vertex(Point3d(0.5, 0.1, 0)));
    MaskedCapture capture;
    // A free edge has a single co-edge, so splitEdge hands it on to splitEdgeOneSided, and the
    // same warning appears for both calls. The vertex is 0.1 off the edge.
    Method_AdvancedSweep::splitEdge(f.edges[0], off);
    Method_AdvancedSweep::splitEdgeOneSided(f.edges[0], off);
    const std::string at = "method_advancedsweep::Kelvo::Method_AdvancedSweep::splitEdgeOneSided() : LINE : ";
    EXPECT_EQ(capture.err(), "WARNING : " + at + " the vertex is not inbetween the edge \n" + "WARNING : " + at +
                                 " the vertex is not inbetween the edge \n");
    EXPECT_EQ(loopCoEdges(f.loops[0]), ring);

    // This vertex is not held by the test, because the two halves take it over. The vertices of
    // refused splits never enter a body, so those are held.
    Vertex* w = new Vertex(Point3d(0.5, 0, 0));
    Method_AdvancedSweep::splitEdge(f.edges[0], w);
    const std::vector<CoEdge*> split = loopCoEdges(f.loops[0]);
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(ringPoints(f.loops[0]), (std::vector<Point3d>{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    for (CoEdge* c : split) EXPECT_EQ(c->getPartner(), nullptr);
    expectIntact(f.body, true);

    // Three faces on one edge.
    QueryBodyBuilder builder;
    for (const Point3d& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0), Point3d(0, -1, 0), Point3d(0, 0, 1)})
        builder.addVertex(p);
    // All three faces use the edge between corners 0 and 1. A co-edge has room for one partner
    // only, so three of them cannot be paired up and the split has to refuse before it changes
    // anything.
    builder.addFace({{0, 1, 2}});
    builder.addFace({{1, 0, 3}});
    builder.addFace({{0, 1, 4}});
    builder.build();
    // The findings are compared with those from before the call and not expected to be empty,
    // since an edge with three faces may be a finding in itself.
    const std::string before = integrityFindings(builder.body);
    Vertex* middle = hold(new Vertex(Point3d(0.5, 0, 0)));
    MaskedCapture three;
    Method_AdvancedSweep::splitEdge(builder.edge(0, 1), middle);
    EXPECT_EQ(three.err(), "ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::splitEdge() : LINE :  edge has "
                           "more than two coedges \n");
    EXPECT_EQ(integrityFindings(builder.body), before);
}

// ---------------------------------------------------------------------------
// The face split.

TEST_F(SplitTest, ARefusedFaceSplitLeavesTheRingIntact) {
    FaceBody f({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}},
               {{0, 1, 2, 3}, {4, 5, 6, 7}}, Vector3d(0, 0, 1));
    Vertex* loose = hold(new Vertex(Point3d(5, 5, 0)));
    const std::vector<CoEdge*> outer = loopCoEdges(f.loops[0]);
    const std::vector<CoEdge*> hole = loopCoEdges(f.loops[1]);
    const std::string at = "method_advancedsweep::Kelvo::Method_AdvancedSweep::splitFace() : LINE : ";
    struct Case {
        const char* what;
        Vertex* first;
        Vertex* second;
        std::string err;
    };
    // Each case stops at a different check. Corners 0 and 1 are joined by an edge, so one piece
    // would have two corners only. The loose vertex has none of the two edges that a ring corner
    // shares with its face. Corner 4 does have two, but they belong to the hole, and a cut from
    // the outer ring into a hole would not divide the face.
    const Case cases[] = {
        {"neighbours", f.vertices[0], f.vertices[1], "WARNING : " + at + " the loop has less than three vertices \n"},
        {"a vertex off the face", f.vertices[0], loose,
         "ERROR : " + at + " the vertex ADDR does not share exactly two edges with the face. Nr OfEdges : 0\n"},
        {"into the hole", f.vertices[0], f.vertices[4],
         "WARNING : " + at + " the vertices ADDR and ADDR do not lie on the outer ring of the face \n"},
    };
    Method_AdvancedSweep m = method();
    // All cases run on the same face and the same method, so anything a refusal left behind would
    // also show up in the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaskedCapture capture;
        const std::pair<Face*, Face*> pieces = m.splitFace(f.face, c.first, c.second);
        EXPECT_EQ(pieces.first, nullptr);
        EXPECT_EQ(pieces.second, nullptr);
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_EQ(bodyFaces(f.body), std::vector<Face*>{f.face});
        EXPECT_EQ(loopCoEdges(f.loops[0]), outer);
        EXPECT_EQ(loopCoEdges(f.loops[1]), hole);
        EXPECT_EQ(f.loops[0]->getNext(), f.loops[1]);
        EXPECT_TRUE(m.splitVertices.empty());
        expectIntact(f.body, true);
    }

    NurbsSquare nurbs;
    MaskedCapture capture;
    EXPECT_EQ(m.splitFace(nurbs.face, nurbs.builder.vertices[0], nurbs.builder.vertices[2]).first, nullptr);
    EXPECT_EQ(capture.err(), "WARNING : " + at + " Face ADDR has no plane !! \n");
}

TEST_F(SplitTest, EachHoleGoesToThePieceThatContainsIt) {
    // Holes A, B and C (clockwise); the cut x = 3 passes between A and B
    // and through C.
    const std::vector<Point3d> points = {{0, 0, 0},   {3, 0, 0},   {6, 0, 0},   {6, 3, 0},   {3, 3, 0},   {0, 3, 0},
                                         {1, 1, 0},   {1, 2, 0},   {2, 2, 0},   {2, 1, 0},   {4, 1, 0},   {4, 2, 0},
                                         {5, 2, 0},   {5, 1, 0},   {2.5, 1, 0}, {2.5, 2, 0}, {3.5, 2, 0}, {3.5, 1, 0}};
    Method_AdvancedSweep m = method();
    {
        // C fits neither piece: cut, it would leave the face and the body
        // would keep its ring. The cut is refused.
        FaceBody f(points, {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9}, {10, 11, 12, 13}, {14, 15, 16, 17}}, Vector3d(0, 0, 1));
        MaskedCapture capture;
        // The cut runs from (3, 0) to (3, 3). Hole A spans x = 1 to 2 and B spans 4 to 5, but C
        // spans 2.5 to 3.5 and so lies on both sides.
        EXPECT_EQ(m.splitFace(f.face, f.vertices[1], f.vertices[4]).first, nullptr);
        EXPECT_EQ(capture.err(), "ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::splitFace() : LINE :  "
                                 "inner loop is not in one of the new loops \n");
        EXPECT_EQ(faceLoops(f.face), (std::vector<Loop*>(f.loops.begin(), f.loops.end())));
        EXPECT_EQ(bodyFaces(f.body), std::vector<Face*>{f.face});
        EXPECT_TRUE(m.splitFaces.empty());
        expectIntact(f.body, true);
    }
    // Without C, each hole goes to its piece.
    FaceBody f(std::vector<Point3d>(points.begin(), points.begin() + 14), {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9}, {10, 11, 12, 13}},
               Vector3d(0, 0, 1));
    Loop* holeA = f.loops[1];
    Loop* holeB = f.loops[2];
    Surface* plane = f.face->getSurface();
    MaskedCapture capture;
    const std::pair<Face*, Face*> pieces = m.splitFace(f.face, f.vertices[1], f.vertices[4]);
    ASSERT_NE(pieces.first, nullptr);
    EXPECT_EQ(capture.err(), "");
    // Every intersection kind is written, verbose or not.
    EXPECT_NE(capture.out().find("    POLYGON_2_FULLY_EMBEDDED\n"), std::string::npos) << capture.out();

    // The holes move as they are: the same loop objects hang behind the new outer rings and point
    // to their new faces. The first piece lies to the left of the way from the first vertex to the
    // second, here x below 3, so it gets A.
    EXPECT_EQ(faceLoops(pieces.first), (std::vector<Loop*>{pieces.first->getLoop(), holeA}));
    EXPECT_EQ(faceLoops(pieces.second), (std::vector<Loop*>{pieces.second->getLoop(), holeB}));
    EXPECT_EQ(ringPoints(pieces.first->getLoop()),
              (std::vector<Point3d>{{3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 0, 0}}));
    EXPECT_EQ(holeA->getFace(), pieces.first);
    EXPECT_EQ(holeB->getFace(), pieces.second);
    EXPECT_EQ(bodyFaces(f.body), (std::vector<Face*>{pieces.first, pieces.second}));
    EXPECT_EQ(m.splitVertices, (VertexList{f.vertices[1], f.vertices[4]}));
    EXPECT_EQ(m.splitFaces, (FaceList{pieces.first, pieces.second}));

    // The shared plane is replaced, never edited: refitting one piece leaves
    // the other's plane as it was.
    const GmPlane shared = static_cast<Plane*>(plane)->getPlane();
    recalculatePlaneOfFace(pieces.first);
    EXPECT_NE(pieces.first->getSurface(), plane);
    EXPECT_EQ(pieces.second->getSurface(), plane);
    EXPECT_EQ(static_cast<Plane*>(plane)->getPlane().root, shared.root);
    expectIntact(f.body, true);
}

TEST_F(SplitTest, ASmallPieceStaysInTheBodyButIsNotListed) {
    records.sweep.verbose = true;
    FaceBody f({{0, 0, 0}, {0.001, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3, 4}}, Vector3d(0, 0, 1));
    Method_AdvancedSweep m = method();
    // Entered by hand, as if an earlier split had produced this face, to see that a face leaves
    // the list when it is cut again.
    m.splitFaces.push_back(f.face);
    MaskedCapture capture;
    const std::pair<Face*, Face*> pieces = m.splitFace(f.face, f.vertices[1], f.vertices[4]);
    ASSERT_NE(pieces.first, nullptr);
    EXPECT_EQ(ringPoints(pieces.first->getLoop()).size(), 3u);
    // The piece is the triangle (0, 0), (0.001, 0), (0, 1) with an area of 0.001 * 1 / 2 = 0.0005.
    // It still has to stay in the body, as the surface would have a gap without it.
    EXPECT_LT(calculateAreaOfFace(pieces.first), 0.001);
    EXPECT_EQ(bodyFaces(f.body), (std::vector<Face*>{pieces.first, pieces.second}));
    EXPECT_EQ(m.splitFaces, FaceList{pieces.second}) << "the old face leaves the list";
    const std::string at = "method_advancedsweep : Kelvo::Method_AdvancedSweep::splitFace() : LINE : ";
    EXPECT_EQ(capture.out(), at + "  SPLIT FACE ADDR  through point  ( 0.001, 0, 0) and point ( 0, 1, 0)\n" + at +
                                 "  -> NEW FACES: ADDR AND ADDR\n" + at + "  -> NEW EDGE: ADDR\n");
    EXPECT_EQ(capture.err(), "");
    expectIntact(f.body, true);
}

} // namespace
