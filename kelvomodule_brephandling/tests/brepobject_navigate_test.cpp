// Body queries: orders, the rules for repeated entities, and the diagnostics
// that the repair and healing methods rely on.
#include "brepobject_navigate.h"

#include "bodyfixtures_queries.h"
#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include "attribute.h"
#include "coordinate3d.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kelvo;
using KelvoTest::QueryBodyBuilder;
using KelvoTest::SquareWithHole;
using KelvoTest::StreamCapture;
using KelvoTest::TwoSquares;
using KelvoTest::UnitCube;
using KelvoTest::linkRing;
using KelvoTest::makeStraightEdge;
using KelvoTest::maskVolatile;

// Again an empty subclass: it keeps the navigation tests in a suite of their own on top of the
// shared base fixture.
class NavigateTest : public KelvoTest::BodyQueryTest {};

// Number of lines of `text` that contain `needle`.
int countLines(const std::string& text, const std::string& needle) {
    int count = 0;
    // Counts hits, with the search resuming one character after the start of the last hit. The
    // needles used here occur once in a message, so hits and lines agree.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// A 2 x 2 grid of unit quads: face q at column q % 2, row q / 2; vertex
// index j * 3 + i at (i, j).
struct Grid2x2 {
    // The member builder is declared further down but is already constructed when this body runs.
    Grid2x2() { KelvoTest::buildQuadGrid(builder, 4); }
    // Accepts 0 to 3. Face 3 is at column 1, row 1, diagonal to face 0.
    Face* face(int q) const { return builder.faces[q]; }
    QueryBodyBuilder builder;
};

// ---------------------------------------------------------------------------
// The bounded ring walk.

TEST_F(NavigateTest, RingWalkEndsClosedOpenRepeatedOrEmpty) {
    Vertex* v[4];
    // The points (0, 0), (1, 1), (2, 4) and (3, 9) lie on a parabola, so no three of them are in
    // line.
    for (int i = 0; i < 4; ++i) v[i] = new Vertex(Point3d(i, i * i, 0));
    std::vector<CoEdge*> c;
    for (int i = 0; i < 4; ++i) c.push_back(new CoEdge(makeStraightEdge(v[i], v[(i + 1) % 4]), Sense::FORWARD));
    // A lasso: c0 -> c1 -> c2 -> c3 -> c1.
    linkRing(c);
    // Has to follow linkRing, whose last link it replaces. The walk then comes back to c1 and not
    // to its start c0, which is the difference between Repeat and Closed.
    c[3]->setNext(c[1]);
    Loop* lasso = hold(new Loop(c[0]));
    EXPECT_EQ(getCoEdgesOfLoop(lasso), c);
    EXPECT_EQ(walkLoopRing(lasso, [](CoEdge*) {}), RingEnd::Repeat);
    // The repeated part adds nothing: the walk stops at the second arrival at c1, so four co-edges
    // give four vertices and four edges.
    EXPECT_EQ(getAllVerticesForLoop(lasso).size(), 4u);
    EXPECT_EQ(getEdgesOfLoop(lasso).size(), 4u);

    UnitCube cube;
    EXPECT_EQ(walkLoopRing(cube.loops[0], [](CoEdge*) {}), RingEnd::Closed);
    // A null loop is valid input and gives Empty, without a call to the visitor being needed.
    EXPECT_EQ(walkLoopRing(nullptr, [](CoEdge*) {}), RingEnd::Empty);
    // Cuts the ring after its last co-edge. The walk finds the missing link only after visiting
    // that co-edge, so the list still has four entries while the end changes from Closed to Open.
    cube.coEdges[3]->setNext(nullptr);
    EXPECT_EQ(walkLoopRing(cube.loops[0], [](CoEdge*) {}), RingEnd::Open);
    EXPECT_EQ(getCoEdgesOfLoop(cube.loops[0]).size(), 4u);
}

// Long chains leave the scanned start of the visited set for its table.
TEST(WalkChain, LongChainsEndAtTheirFirstRepeat) {
    // The walk needs no more than a start, a function that gives the successor and a visitor, so a
    // bare node can stand in for a co-edge.
    struct Node {
        Node* next = nullptr;
    };
    struct Case {
        const char* name;
        int backTo;  // where the last node links to; -1: nowhere
        RingEnd end;
    };
    // The end state depends on where the last link leads: to the start is Closed, to nothing is
    // Open, to any other visited node is Repeat. Target 10 checks that nodes stored early are
    // still recognised after the set has grown to 1000 entries, and target 999 that a node linking
    // to itself ends the walk.
    const Case cases[] = {{"closed", 0, RingEnd::Closed}, {"open", -1, RingEnd::Open},
                          {"lasso", 500, RingEnd::Repeat}, {"lasso into the scanned start", 10, RingEnd::Repeat},
                          {"self loop at the end", 999, RingEnd::Repeat}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node> nodes(1000);
        // Links neighbours only; the last node is left out here because its link is what differs
        // between the rows.
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
        // The test for a negative value comes first, since -1 must not be used as an index.
        nodes.back().next = c.backTo < 0 ? nullptr : &nodes[c.backTo];
        std::vector<Node*> seen;
        EXPECT_EQ(walkLinks(&nodes[0], [](Node* n) { return n->next; }, [&](Node* n) { seen.push_back(n); }), c.end);
        // Each node must be visited once and in chain order. The size is asserted first because
        // the loop below indexes seen by the node count.
        ASSERT_EQ(seen.size(), nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(seen[i], &nodes[i]);
    }
    // The set on its own: insert returns true for a new pointer and false for a known one. The
    // vector is not resized after this, so the 5000 addresses stay distinct and unchanged between
    // the two passes.
    VisitedSet set;
    std::vector<int> values(5000);
    for (int& v : values) EXPECT_TRUE(set.insert(&v));
    for (const int& v : values) EXPECT_FALSE(set.insert(&v));
    EXPECT_TRUE(set.contains(&values[4321]));
    EXPECT_FALSE(set.contains(nullptr));
    // The 5000 refused inserts of the second pass must not have raised the size.
    EXPECT_EQ(set.size(), values.size());
}

// Only the first face is expected in the first shell after build(1). The triangle with vertices 4,
// 5 and 6 must therefore not appear, and 4 of the 7 vertices are counted.
TEST_F(NavigateTest, BodyWalksSeeTheFirstShellOnly) {
    QueryBodyBuilder b;
    for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0),
                          Point3d(5, 0, 0), Point3d(6, 0, 0), Point3d(6, 1, 0)})
        b.addVertex(p);
    b.addFace({{0, 1, 2, 3}});
    b.addFace({{4, 5, 6}});
    b.build(1);
    EXPECT_EQ(getAllFacesForBody(b.body), FaceList{b.faces[0]});
    EXPECT_EQ(getAllVerticesForBody(b.body).size(), 4u);
    // The count is a separate query and has to agree with the length of the list above.
    EXPECT_EQ(countVerticesOfBody(b.body), 4u);

    StreamCapture capture;
    // A body without a shell is legal here and gives empty results. The output is captured but not
    // compared.
    Body* empty = hold(new Body(nullptr));
    EXPECT_TRUE(getAllFacesForBody(empty).empty());
    EXPECT_EQ(countVerticesOfBody(empty), 0u);
}

TEST_F(NavigateTest, BodyVerticesAreListedOnceAcrossFaces) {
    UnitCube cube;
    // Six faces with four corners make 24 visits, and each vertex lies on three faces, so 8
    // entries remain, each at the place of its first visit.
    const VertexList vertices = getAllVerticesForBody(cube.body);
    ASSERT_EQ(vertices.size(), 8u);
    // Bottom ring 0, 2, 3, 1, then the top ring's 4, 5, 7, 6.
    const int order[8] = {0, 2, 3, 1, 4, 5, 7, 6};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vertices[i], cube.vertices[order[i]]) << i;
    EXPECT_EQ(getAllFacesForBody(cube.body).size(), 6u);
}

// ---------------------------------------------------------------------------
// Vertex and point queries.

// A square A, B, C, D whose edge k is made from its ring start to its ring
// end (FORWARD co-edge) or the other way (REVERSED co-edge).
TEST_F(NavigateTest, SquareVerticesRunABCDWhateverTheSenses) {
    const Point3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Bit k of the number decides how edge k is made, so the 16 values cover each combination of
    // senses. Value 5, binary 0101, turns edges 0 and 2 round.
    for (int senses = 0; senses < 16; ++senses) {
        SCOPED_TRACE(senses);
        Vertex* v[4];
        for (int i = 0; i < 4; ++i) v[i] = new Vertex(corners[i]);
        std::vector<CoEdge*> ring;
        for (int k = 0; k < 4; ++k) {
            Vertex* a = v[k];
            Vertex* b = v[(k + 1) % 4];
            const bool reversed = (senses >> k) & 1;
            // Swapping the ends of the edge and reversing the sense cancel out: the co-edge runs
            // from a to b either way, which is why one expected order fits all 16 rings.
            ring.push_back(reversed ? new CoEdge(makeStraightEdge(b, a), Sense::REVERSED)
                                    : new CoEdge(makeStraightEdge(a, b), Sense::FORWARD));
        }
        linkRing(ring);
        Face* face = hold(new Face(KelvoTest::makePlane(corners[0], Vector3d(0, 0, 1)), new Loop(ring[0]),
                                   Sense::FORWARD));
        // Compares vertex pointers, not positions, so a different vertex at the same corner would
        // fail.
        EXPECT_EQ(getAllVerticesForFace(face), VertexList(v, v + 4));
        // Neighbouring corners are 1 apart, far more than the switch looks for, so turning it on
        // must not change the list.
        EXPECT_EQ(getAllVerticesForFace(face, true), VertexList(v, v + 4));
        EXPECT_EQ(getAllVerticesForLoop(face->getLoop()), VertexList(v, v + 4));
        const Point3dList points = getAllPointsForFace(face);
        ASSERT_EQ(points.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(points[i], corners[i]);
        EXPECT_EQ(getAllPointsForLoop(face->getLoop()).size(), 4u);
        // Each pass builds its own face and vertices, so this one is given up before the next
        // begins.
        release(face);
    }
}

// The first two rows bracket the limit on the squared distance: 1e-12 is under it and 1e-8 is over
// it. The third shows that a vertex is not compared with the whole list.
TEST_F(NavigateTest, NearDuplicateSwitchComparesWithTheLastAppendedVertex) {
    struct Case {
        const char* name;
        std::vector<Point3d> ring;
        std::size_t withSwitch;
    };
    const Case cases[] = {
        // B' at 1e-6 after B: squared distance 1e-12, skipped.
        {"1e-6 skipped", {{0, 0, 0}, {1, 0, 0}, {1 + 1e-6, 0, 0}, {1, 1, 0}}, 3},
        // 1e-4: squared distance 1e-8, kept.
        {"1e-4 kept", {{0, 0, 0}, {1, 0, 0}, {1 + 1e-4, 0, 0}, {1, 1, 0}}, 4},
        // A' is 1e-6 from A but follows C: only the last vertex counts.
        {"last only", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1e-6, 0, 0}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryBodyBuilder b;
        std::vector<int> ring;
        for (const Point3d& p : c.ring) ring.push_back(b.addVertex(p));
        Face* face = b.addFace({ring});
        b.build();
        // With the switch off, nearness plays no part and each ring vertex is listed.
        EXPECT_EQ(getAllVerticesForFace(face, false).size(), c.ring.size());
        const VertexList kept = getAllVerticesForFace(face, true);
        EXPECT_EQ(kept.size(), c.withSwitch);
        // The first vertex has nothing before it to be compared with, so it survives; of a close
        // pair, the later one is dropped.
        EXPECT_EQ(kept.front(), b.vertex(0));
    }
}

TEST_F(NavigateTest, NearDuplicateSwitchComparesAHoleWithTheLoopBefore) {
    // The hole starts 1e-6 from the outer ring's last listed vertex (D).
    QueryBodyBuilder b;
    for (const auto& p : {Point3d(0, 0, 0), Point3d(4, 0, 0), Point3d(4, 4, 0), Point3d(0, 4, 0),
                          Point3d(1e-6, 4, 0), Point3d(2, 3, 0), Point3d(3, 3, 0)})
        b.addVertex(p);
    Face* face = b.addFace({{0, 1, 2, 3}, {4, 5, 6}});
    b.build();
    // Called without the second argument, which here acts like false: 4 outer and 3 hole vertices.
    EXPECT_EQ(getAllVerticesForFace(face).size(), 7u);
    // The comparison carries over from one loop to the next, so the hole's list begins at vertex 5
    // and ends with 4. Code that relies on the hole's starting vertex coming first has to allow
    // for this shift.
    const VertexList kept = getAllVerticesForFace(face, true);
    // Skipped as the hole's first start; kept as the end of its last
    // co-edge, where the vertex before is 6.
    EXPECT_EQ(kept, (VertexList{b.vertex(0), b.vertex(1), b.vertex(2), b.vertex(3), b.vertex(5), b.vertex(6),
                                b.vertex(4)}));
}

TEST_F(NavigateTest, FaceWithAHoleListsTheOuterRingFirst) {
    SquareWithHole square;
    const QueryBodyBuilder& b = square.builder;
    VertexList expected;
    // Indices 0 to 3 form the outer ring and 4 to 7 the hole, so counting upwards gives the
    // expected order.
    for (int i = 0; i < 8; ++i) expected.push_back(b.vertex(i));
    EXPECT_EQ(getAllVerticesForFace(square.face), expected);
    // The inner loops are those that follow the first loop of the face.
    EXPECT_EQ(getInnerLoopsForFace(square.face), LoopList{square.face->getLoop()->getNext()});

    // The first argument selects the face and the second the loop. A copy is taken because the
    // hole's co-edges are appended to it, which must not alter the builder's own list.
    CoEdgeList coEdges = b.coEdges(0, 0);
    coEdges.insert(coEdges.end(), b.coEdges(0, 1).begin(), b.coEdges(0, 1).end());
    EXPECT_EQ(getAllCoEdgesForFace(square.face), coEdges);
    const EdgeList edges = getEdgesOfFaceLoops(square.face);
    ASSERT_EQ(edges.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(edges[k], coEdges[k]->getEdge());
    // A query on one loop stops at the end of its ring and does not go on to the hole.
    EXPECT_EQ(getEdgesOfLoop(square.face->getLoop()), EdgeList(edges.begin(), edges.begin() + 4));
    // Edge 5 and vertex 6 belong to the hole, so both membership tests have to look beyond the
    // outer ring.
    EXPECT_TRUE(isEdgeOfFace(square.face, edges[5]));
    EXPECT_TRUE(isVertexOfFace(square.face, b.vertex(6)));
}

TEST_F(NavigateTest, CommonVerticesAndEdgesOfTwoFaces) {
    TwoSquares two;
    const QueryBodyBuilder& b = two.builder;
    EXPECT_EQ(getCommonVerticesOfFaces(two.a, two.b), (VertexList{b.vertex(1), b.vertex(2)}));
    // With the faces swapped, the order of the two vertices stays the same in this layout.
    EXPECT_EQ(getCommonVerticesOfFaces(two.b, two.a), (VertexList{b.vertex(1), b.vertex(2)}));
    EXPECT_EQ(getCommonEdgesOfFaces(two.a, two.b), EdgeList{two.shared});
    // Vertex 4 and edge 4-5 belong to B alone; sharing an edge with A does not make them part of
    // it.
    EXPECT_FALSE(isVertexOfFace(two.a, b.vertex(4)));
    EXPECT_FALSE(isEdgeOfFace(two.a, b.edge(4, 5)));
    // Ring order: first the edge that arrives at vertex 1, then the one that leaves it.
    EXPECT_EQ(getEdgesOfFaceAtVertex(two.a, b.vertex(1)), (EdgeList{b.edge(0, 1), two.shared}));
}

TEST_F(NavigateTest, OtherVertexOfAnEdge) {
    TwoSquares two;
    const QueryBodyBuilder& b = two.builder;
    EXPECT_EQ(getOtherVertex(two.shared, b.vertex(1)), b.vertex(2));
    EXPECT_EQ(getOtherVertex(two.shared, b.vertex(2)), b.vertex(1));

    Vertex* loopVertex = new Vertex(Point3d(0, 0, 0));
    // Start and end are one vertex, so there is no other one to return. The query answers null
    // with its own warning, distinct from the one for a vertex that is not on the edge.
    Edge* closed = hold(makeStraightEdge(loopVertex, loopVertex));
    StreamCapture capture;
    EXPECT_EQ(getOtherVertex(two.shared, b.vertex(0)), nullptr);
    EXPECT_EQ(getOtherVertex(closed, loopVertex), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::getOtherVertex() : LINE : the Vertex is not part of the edge\n"
              "WARNING : brepobject_navigate::Kelvo::getOtherVertex() : LINE : start and end Vertex of the edge "
              "ADDR are identical\n");
}

// ---------------------------------------------------------------------------
// An edge with both co-edges in one face: a spike 1 -> 4 -> 1 off the ring of
// the square 0, 1, 2, 3; a triangle 1, 4, 5 uses the spike edge too.

struct SpikeFace {
    // Ring 0, 1, 4, 1, 2, 3 gives six co-edges over five vertices, two of them on edge 1-4. The
    // triangle closes from 4 back to 1 and puts a third co-edge on that same edge.
    SpikeFace() {
        for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0),
                              Point3d(0.5, 0.5, 0), Point3d(1, 0.5, 1)})
            builder.addVertex(p);
        face = builder.addFace({{0, 1, 4, 1, 2, 3}});
        other = builder.addFace({{1, 5, 4}});
        spike = builder.edge(1, 4);
        builder.build();
    }
    QueryBodyBuilder builder;
    Face* face = nullptr;
    Face* other = nullptr;
    Edge* spike = nullptr;
};

// The queries treat repeats differently, and callers depend on which rule applies: vertices are
// listed once, edges of the loops once per co-edge, and edges found from a vertex once, with a
// warning.
TEST_F(NavigateTest, SelfAdjacentEdge) {
    SpikeFace s;
    const QueryBodyBuilder& b = s.builder;
    EXPECT_EQ(getAllVerticesForFace(s.face),
              (VertexList{b.vertex(0), b.vertex(1), b.vertex(4), b.vertex(2), b.vertex(3)}));
    const EdgeList edges = getEdgesOfFaceLoops(s.face);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), s.spike), 2);
    // One entry for each co-edge of the first face, so the spike appears twice although the
    // triangle uses it once.
    EXPECT_EQ(getCommonEdgesOfFaces(s.face, s.other), (EdgeList{s.spike, s.spike}));
    EXPECT_EQ(getEdgesOfFaceAtVertex(s.face, b.vertex(1)),
              (EdgeList{b.edge(0, 1), s.spike, s.spike, b.edge(1, 2)}));

    const FaceList neighbours = getNeighbourFaces(s.face);
    // The face counts as its own neighbour across the spike, and it is the sole entry: the
    // triangle is not listed.
    EXPECT_EQ(neighbours, FaceList{s.face});

    StreamCapture capture;
    EXPECT_EQ(getAllEdgesForFace(b.vertex(1), s.face), (EdgeList{b.edge(0, 1), s.spike, b.edge(1, 2)}));
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::getAllEdgesForFace() : LINE : "
              "both coedges of the edge are in the same face \n");
    // Removes the warning of the call above, so that the count below covers the next call only.
    capture.clear();
    // Four edge entries meet at vertex 1 in the face.
    CoEdge* previous = nullptr;
    CoEdge* next = nullptr;
    // The call succeeds in spite of the ambiguity. It returns the first pair in ring order, 0-1
    // arriving and 1-4 leaving, and reports once that the vertex has more than two edges.
    EXPECT_TRUE(findPrevAndNextCoEdge(b.vertex(1), s.face->getLoop(), previous, next));
    EXPECT_EQ(previous, b.coEdges(0)[0]);
    EXPECT_EQ(next, b.coEdges(0)[1]);
    EXPECT_EQ(countLines(capture.err(), "there should be exactly 2 edges corresponding with the vertex in the face"), 1);
}

// ---------------------------------------------------------------------------
// Edges around vertices and faces (by loop), and faces around faces.

TEST_F(NavigateTest, EdgesAroundAVertexOfTheCube) {
    // The edges of vertex 0 split in two by the bottom face: those that lie in it and those that
    // leave it. The two queries together give back the full list of three.
    UnitCube cube;
    Vertex* v0 = cube.vertices[0];
    // Vertex 0's edges in the order they were made: 0-2, then 1-0 and 4-0
    // (made towards vertex 0 by the bottom and the front ring).
    const EdgeList all = getAllEdgesForVertex(v0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->getEnd(), cube.vertices[2]);
    EXPECT_EQ(all[1]->getStart(), cube.vertices[1]);
    EXPECT_EQ(all[2]->getStart(), cube.vertices[4]);
    Face* bottom = cube.faces[0];
    EXPECT_EQ(getAllEdgesForFace(v0, bottom), EdgeList(all.begin(), all.begin() + 2));
    // The one edge at vertex 0 that the bottom face does not use, running up to vertex 4.
    EXPECT_EQ(getOtherEdges(v0, bottom), EdgeList{all[2]});
    // Each bottom corner adds its vertical edge.
    const EdgeList vertical = getOtherEdgesForFace(bottom);
    ASSERT_EQ(vertical.size(), 4u);
    // A vertical edge has one end at z = 0 and one at z = 1, sum 1, in either direction. An edge
    // of the bottom would sum to 0 and one of the top to 2.
    for (const Edge* e : vertical)
        EXPECT_EQ(e->getStart()->getLabelPoint().z + e->getEnd()->getLabelPoint().z, 1.0);
    // On a closed cube an edge borders two faces and a corner three.
    EXPECT_EQ(getAllFacesForEntity(all[2]).size(), 2u);
    EXPECT_EQ(getAllFacesForEntity(v0).size(), 3u);

    // A vertex without edges gives empty lists from both queries, but only getOtherEdges reports
    // it, hence a single error line.
    Vertex* lonely = hold(new Vertex(Point3d(9, 9, 9)));
    StreamCapture capture;
    EXPECT_TRUE(getOtherEdges(lonely, bottom).empty());
    EXPECT_TRUE(getAllEdgesForVertex(lonely).empty());
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::getOtherEdges() : LINE :  Vertex has no connected Edges \n");
}

TEST_F(NavigateTest, NeighbourFacesOfAGrid) {
    Grid2x2 g;
    // Neighbours share an edge. Face 3 meets face 0 in the centre vertex only and is therefore
    // missing here.
    EXPECT_EQ(getNeighbourFaces(g.face(0)), (FaceList{g.face(1), g.face(2)}));
    EXPECT_EQ(getNeighbourFaces(g.face(3)), (FaceList{g.face(1), g.face(2)}));
    // Through the edges that leave face 0 at its corners 1, 4 (the centre)
    // and 3: the diagonal face 3 touches it at the centre only.
    EXPECT_EQ(getVertexNeighbourFaces(g.face(0)), (FaceList{g.face(1), g.face(3), g.face(2)}));
    // Faces 0 and 3 do not touch along an edge, yet both border 1 and 2.
    EXPECT_EQ(getCommonNeighbourFaces(g.face(0), g.face(3)), (FaceList{g.face(1), g.face(2)}));
    // Face 0 borders 1 and 2 while face 1 borders 0 and 3, so nothing is common; the two given
    // faces do not count as neighbours they share.
    EXPECT_TRUE(getCommonNeighbourFaces(g.face(0), g.face(1)).empty());
}

TEST_F(NavigateTest, TheTwoMeaningsOfInTheFace) {
    // A co-edge of A handed to B's loop, as an edit does while it moves
    // co-edges: still in A's ring, but its loop is B's.
    TwoSquares two;
    CoEdge* moved = two.builder.coEdges(0)[1];
    // Changes the loop that the co-edge names as its own but not the ring links, so the two tests
    // for "in the face" give opposite answers until an edit also relinks the ring.
    two.b->getLoop()->addCoEdge(moved);
    EXPECT_TRUE(liesInFaceRings(moved, two.a));
    EXPECT_FALSE(liesInFaceByLoop(moved, two.a));
    EXPECT_TRUE(liesInFaceByLoop(moved, two.b));
    EXPECT_FALSE(liesInFaceRings(moved, two.b));
    // The set of a face is gathered by walking its rings, so the moved co-edge still counts for A.
    EXPECT_EQ(getCoEdgeSetOfFace(two.a).count(moved), 1u);
    // Ring meaning: A still has a co-edge on the shared edge.
    EXPECT_EQ(getCorrespondingCoEdge(two.shared, two.a), moved);
    // Loop meaning: both co-edges of the shared edge now count for B.
    StreamCapture capture;
    // By loop, the shared edge has left A, and only edge 0-1 remains at vertex 1.
    EXPECT_EQ(getAllEdgesForFace(two.builder.vertex(1), two.a), EdgeList{two.builder.edge(0, 1)});
    EXPECT_EQ(countLines(capture.err(), "both coedges of the edge are in the same face"), 0);
    EXPECT_EQ(getAllEdgesForFace(two.builder.vertex(1), two.b).size(), 2u);
    // The capture was not cleared, so the count covers both calls; as it was 0 after the one for
    // A, this warning comes from the one for B.
    EXPECT_EQ(countLines(capture.err(), "both coedges of the edge are in the same face"), 1);
}

// ---------------------------------------------------------------------------
// Co-edges of edges and faces.

TEST_F(NavigateTest, CorrespondingCoEdge) {
    TwoSquares two;
    const QueryBodyBuilder& b = two.builder;
    // Co-edges are listed in the order they were made, first that of A, then that of B.
    EXPECT_EQ(getAllCoEdgesForEdge(two.shared), (CoEdgeList{b.coEdges(0)[1], b.coEdges(1)[3]}));
    EXPECT_EQ(getCorrespondingCoEdge(two.shared, two.a), b.coEdges(0)[1]);
    EXPECT_EQ(getCorrespondingCoEdge(two.shared, two.b), b.coEdges(1)[3]);

    StreamCapture capture;
    // Missing arguments are reported as errors, while an edge that is merely not in the face gets
    // a warning. All three return null, so the caller must test the result.
    EXPECT_EQ(getCorrespondingCoEdge(nullptr, two.a), nullptr);
    EXPECT_EQ(getCorrespondingCoEdge(two.shared, nullptr), nullptr);
    EXPECT_EQ(getCorrespondingCoEdge(b.edge(4, 5), two.a), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::getCorrespondingCoEdge() : LINE : given edge is NULL\n"
              "ERROR : brepobject_navigate::Kelvo::getCorrespondingCoEdge() : LINE : given face is NULL\n"
              "WARNING : brepobject_navigate::Kelvo::getCorrespondingCoEdge() : LINE : there is no coedge "
              "corresponding to edge ADDR and face ADDR\n");
}

TEST_F(NavigateTest, NextAndPreviousCoEdgeOnListedEdges) {
    UnitCube cube;
    CoEdge* c0 = cube.coEdges[0];
    const EdgeList listed{cube.coEdges[1]->getEdge()};
    // Only the direct neighbour in the ring is looked at, and it is returned if its edge is in the
    // list. From c0 the next is c1, which is listed; the one before is c3, which is not.
    EXPECT_EQ(findNextCoEdge(listed, c0), cube.coEdges[1]);
    EXPECT_EQ(findPrevCoEdge(listed, c0), nullptr);
    EXPECT_EQ(findPrevCoEdge(listed, cube.coEdges[2]), cube.coEdges[1]);
    // An empty list matches no edge, so the result is null even though the neighbour exists.
    EXPECT_EQ(findNextCoEdge(EdgeList{}, c0), nullptr);

    CoEdge* last = cube.coEdges[3];
    // After this cut, c3 has no next and c0 no previous, so one call in each direction meets a
    // missing neighbour. That is an error, unlike a neighbour whose edge is just not listed.
    last->setNext(nullptr);
    StreamCapture capture;
    EXPECT_EQ(findNextCoEdge(listed, last), nullptr);
    EXPECT_EQ(findPrevCoEdge(listed, c0), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : brepobject_navigate::Kelvo::findNextCoEdge() : LINE : next CoEdge is NULL \n"
              "ERROR : brepobject_navigate::Kelvo::findPrevCoEdge() : LINE : previous CoEdge is NULL \n");
}

TEST_F(NavigateTest, PrevAndNextCoEdgeAroundEachCornerOfATriangle) {
    QueryBodyBuilder b;
    for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0), Point3d(5, 5, 5)}) b.addVertex(p);
    Face* face = b.addFace({{0, 1, 2}});
    Vertex* outside = b.vertex(3);
    // Vertex 3 is used by no face. The extra reference is taken before build() so that the vertex
    // can still be used afterwards; the unref() at the end of the test balances it.
    outside->ref();
    b.build();
    const CoEdgeList& ring = b.coEdges(0);
    for (int corner = 0; corner < 3; ++corner) {
        SCOPED_TRACE(corner);
        CoEdge* previous = nullptr;
        CoEdge* next = nullptr;
        StreamCapture capture;
        EXPECT_TRUE(findPrevAndNextCoEdge(b.vertex(corner), face->getLoop(), previous, next));
        // Adding 2 modulo 3 steps one back without going negative: for corner 0 the co-edge before
        // is ring[2], the one that closes the triangle.
        EXPECT_EQ(previous, ring[(corner + 2) % 3]);
        EXPECT_EQ(next, ring[corner]);
        EXPECT_EQ(previous->getEndVertex(), b.vertex(corner));
        EXPECT_EQ(next->getStartVertex(), b.vertex(corner));
        EXPECT_EQ(capture.err(), "");
    }
    // The outputs start with a real co-edge instead of null, so the checks below can tell "left
    // alone" from "set to null".
    CoEdge* untouched = ring[1];
    CoEdge* previous = untouched;
    CoEdge* next = untouched;
    StreamCapture capture;
    EXPECT_FALSE(findPrevAndNextCoEdge(outside, face->getLoop(), previous, next));
    EXPECT_EQ(previous, untouched);
    EXPECT_EQ(next, untouched);
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::findPrevAndNextCoEdge() : LINE :   vertex ADDR is not in loop ADDR\n");
    // Comes after the last use of the vertex, including the message that prints its address.
    outside->unref();
}

TEST_F(NavigateTest, PrevAndNextCoEdgeOfAnOpenChain) {
    // A -> B -> C -> D, the last co-edge without next.
    Vertex* v[4];
    for (int i = 0; i < 4; ++i) v[i] = new Vertex(Point3d(i, 0, 0));
    std::vector<CoEdge*> chain;
    for (int i = 0; i < 3; ++i) chain.push_back(new CoEdge(makeStraightEdge(v[i], v[i + 1]), Sense::FORWARD));
    // Two links for three co-edges: the last is left without a next, which makes the chain open.
    chain[0]->setNext(chain[1]);
    chain[1]->setNext(chain[2]);
    Loop* loop = hold(new Loop(chain[0]));

    struct Case {
        int vertex;
        CoEdge* previous;
        CoEdge* next;
    };
    // Vertex 3 is the end of the chain: it has a co-edge before it and none after, and the
    // unclosed query counts that as found.
    const Case cases[] = {{3, chain[2], nullptr}, {1, chain[0], chain[1]}, {2, chain[1], chain[2]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertex);
        CoEdge* previous = nullptr;
        // Preset to a co-edge, so the row for vertex 3 passes only if the query really writes null
        // to it.
        CoEdge* next = chain[0];
        StreamCapture capture;
        EXPECT_TRUE(findPrevAndNextCoEdgeUnclosed(v[c.vertex], loop, previous, next));
        EXPECT_EQ(previous, c.previous);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(capture.err(), "");
    }
    // The chain's first vertex ends no co-edge and no next co-edge starts
    // there: nothing found.
    CoEdge* previous = nullptr;
    CoEdge* next = nullptr;
    StreamCapture capture;
    EXPECT_FALSE(findPrevAndNextCoEdgeUnclosed(v[0], loop, previous, next));
    EXPECT_EQ(previous, nullptr);
    // This message goes to both output streams, with a WARNING prefix on the error stream only, so
    // both are compared.
    EXPECT_EQ(maskVolatile(capture.out()), " no previous and next coEdge found for Vertex ADDR in loop ADDR\n");
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::findPrevAndNextCoEdgeUnclosed() : LINE :  no previous and "
              "next coEdge found for Vertex ADDR in loop ADDR\n");
    // The closed form finds no pair at the end of the chain and says so.
    capture.clear();
    // Same vertex and chain as the first row above, but this query needs a co-edge on both sides,
    // so it returns false where the unclosed one returned true.
    EXPECT_FALSE(findPrevAndNextCoEdge(v[3], loop, previous, next));
    EXPECT_EQ(countLines(capture.out(), " no previous and next coEdge found for Vertex "), 1);
}

// ---------------------------------------------------------------------------
// The face across an edge.

TEST_F(NavigateTest, FacePartner) {
    TwoSquares two;
    QueryBodyBuilder& b = two.builder;
    // On an edge with two co-edges the relation is symmetric: each face is the partner of the
    // other.
    EXPECT_EQ(getFacePartner(two.shared, two.a), two.b);
    EXPECT_EQ(getFacePartner(two.shared, two.b), two.a);

    StreamCapture capture;
    // Boundary edge: one co-edge only.
    EXPECT_EQ(getFacePartner(b.edge(0, 1), two.a), nullptr);
    // An edge of B only.
    EXPECT_EQ(getFacePartner(b.edge(4, 5), two.a), nullptr);
    // Both cases return null but differ in weight: a boundary edge without a second face is a
    // warning, while a face that does not use the edge at all is an error.
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : brepobject_navigate::Kelvo::getFacePartner() : LINE : No other CoEdge Found for edge "
              "ADDR in face ADDR\n"
              "ERROR : brepobject_navigate::Kelvo::getFacePartner() : LINE : Edge ADDR is not connected to Face "
              "ADDR\n");

    // A co-edge outside every loop counts as absent.
    CoEdge* stray = hold(new CoEdge(b.edge(0, 1), Sense::REVERSED));
    capture.clear();
    EXPECT_EQ(getFacePartner(b.edge(0, 1), two.a), nullptr);
    EXPECT_EQ(countLines(capture.err(), "No other CoEdge Found for edge"), 1);
    // Given up by hand at the end of the test, while the builder and the edge it lies on are still
    // in scope.
    release(stray);
}

TEST_F(NavigateTest, FacePartnerOnAnEdgeOfThreeFaces) {
    QueryBodyBuilder b;
    for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0),
                          Point3d(2, 0, 0), Point3d(2, 1, 0), Point3d(1, 0.5, 1)})
        b.addVertex(p);
    Face* a = b.addFace({{0, 1, 2, 3}});
    Face* c = b.addFace({{1, 4, 5, 2}});
    Face* fin = b.addFace({{1, 2, 6}});
    b.build();
    Edge* shared = b.edge(1, 2);
    // One co-edge per face, in the order a, c, fin in which the faces were added. The results
    // below depend on this order.
    ASSERT_EQ(shared->getCoEdges().size(), 3u);
    // The last co-edge outside the face wins.
    EXPECT_EQ(getFacePartner(shared, a), fin);
    EXPECT_EQ(getFacePartner(shared, c), fin);
    // From the fin, the co-edges of a and c remain and c is the later one. The relation is
    // therefore not symmetric here: the partner of a is the fin, but the partner of the fin is c.
    EXPECT_EQ(getFacePartner(shared, fin), c);
}

// ---------------------------------------------------------------------------
// The typed surface-type attribute.

TEST_F(NavigateTest, SurfaceTypeAttributeIsFoundByItsClass) {
    UnitCube cube;
    Face* face = cube.faces[0];
    EXPECT_EQ(getSurfaceTypeAttribute(face), nullptr);
    // A first attribute of another class: it must not be returned, and the search must go on past
    // it once the right one has been added.
    face->addAttribute(new IntAttribute("PolygonID", 7));
    EXPECT_EQ(getSurfaceTypeAttribute(face), nullptr);
    auto* surfaceType = new SurfaceTypeAttribute("SurfaceType", static_cast<BoundarySurfaceType>(3));
    face->addAttribute(surfaceType);
    // Compares the pointer, so the attribute itself is returned and not a copy or just its value.
    EXPECT_EQ(getSurfaceTypeAttribute(face), surfaceType);
    // An int attribute under the same name is not of the class.
    Face* other = cube.faces[1];
    // Uses the other face, which has no surface type attribute yet, so a search by name alone
    // would return this one and fail the test.
    other->addAttribute(new IntAttribute("SurfaceType", 3));
    EXPECT_EQ(getSurfaceTypeAttribute(other), nullptr);
}

} // namespace
