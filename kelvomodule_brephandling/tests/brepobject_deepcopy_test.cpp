// Stand-alone copies of faces, loops, edges and vertices: nothing shared
// with the source, sharing inside the copy kept, nothing left behind.
#include "brephandlingfixtures.h"
#include "brepshapes.h"
#include "kelvotestsupport.h"

#include "brepobject_deepcopy.h"

#include "coordinate3d.h"
#include "intcurve.h"
#include "meshsurface.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "parcurve.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::faceLoops;
using KelvoTest::loopCoEdges;

class DeepCopyTest : public KelvoTest::BrepHandlingTest {};

// The comparison is exact on purpose: a copy takes over coordinates without computing them, so a
// tolerance would only hide a changed value.
bool samePoint(const Point3d& a, const Point3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The copy is checked in three ways: by counting live co-edges, by walking its ring beside the
// source ring, and by intersecting the sets of entities reachable from each. The last catches a
// shared object that the ring walk does not look at.
TEST_F(DeepCopyTest, FaceCopySharesNothingAndKeepsItsInnerSharing) {
    KelvoTest::UnitCube cube;
    Face* source = cube.faces[0];
    source->addAttribute(new IntAttribute("PolygonID", 4));
    // Counted before the copy, so the difference is exactly what the copy leaves alive. The face
    // has four co-edges, and a rise of eight would mean that the temporary partner copies had
    // survived.
    const int coEdgesBefore = CoEdge::liveCount;

    Face* copy = hold(deepCopy_Face(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CoEdge::liveCount, coEdgesBefore + 4) << "the partner copies joined no loop and are gone";
    EXPECT_EQ(copy->getSense(), Sense::FORWARD);
    EXPECT_EQ(copy->getShell(), nullptr);
    EXPECT_EQ(copy->getAttributeContainer(), nullptr) << "no PolygonID";
    ASSERT_NE(copy->getSurface(), nullptr);
    EXPECT_TRUE(copy->getSurface()->isOfType(Plane::classType));

    const std::vector<CoEdge*> ring = loopCoEdges(copy->getLoop());
    ASSERT_EQ(ring.size(), 4u);
    std::set<const Edge*> edges;
    std::set<const Vertex*> vertices;
    const std::vector<CoEdge*> sourceRing = loopCoEdges(source->getLoop());
    // Ring positions correspond one to one, so co-edge i of the copy is compared with co-edge i of
    // the source. The modulus closes the ring: for i = 3 the expected successor is ring[0].
    for (std::size_t i = 0; i < 4; ++i) {
        const CoEdge* c = ring[i];
        edges.insert(c->getEdge());
        vertices.insert(c->getStartVertex());
        EXPECT_EQ(c->getNext(), ring[(i + 1) % 4]);
        EXPECT_EQ(c->getEndVertex(), ring[(i + 1) % 4]->getStartVertex()) << "corners shared";
        EXPECT_EQ(c->getLoop(), copy->getLoop());
        EXPECT_EQ(c->getPartner(), nullptr);
        EXPECT_EQ(c->getSense(), sourceRing[i]->getSense());
        // Only the ring's own co-edge may be registered with the edge copy. A second entry would
        // point to a partner copy that no longer exists.
        EXPECT_EQ(c->getEdge()->getCoEdges().size(), 1u);
        EXPECT_FALSE(c->getEdge()->getStartParameter().isSet);
        ASSERT_NE(c->getParCurve(), nullptr) << "a parameter curve for each co-edge";
        EXPECT_TRUE(samePoint(c->getStartVertex()->getLabelPoint(), sourceRing[i]->getStartVertex()->getLabelPoint()));
        EXPECT_EQ(c->getStartVertex()->getAttributeContainer(), nullptr);
    }
    EXPECT_EQ(edges.size(), 4u);
    EXPECT_EQ(vertices.size(), 4u);
    // Starting from the body rather than the face takes in the neighbouring faces too, so a link
    // from the copy to any of them would also be found.
    const auto sourceAll = KelvoTest::reachableEntities(cube.body);
    for (const BaseEntity* e : KelvoTest::reachableEntities(copy)) EXPECT_FALSE(sourceAll.count(e)) << e->getLabel();

    // A second copy is a copy of its own.
    Face* again = hold(deepCopy_Face(source));
    ASSERT_NE(again, nullptr);
    const auto first = KelvoTest::reachableEntities(copy);
    for (const BaseEntity* e : KelvoTest::reachableEntities(again)) EXPECT_FALSE(first.count(e)) << e->getLabel();
}

// The square's ring runs out along one edge and straight back, so six co-edges use five edges.
// Both passes must find the same edge copy, and here the partner copies do join a loop, so unlike
// in a plain face they have to stay linked.
TEST_F(DeepCopyTest, LoopUsingOneEdgeTwiceGetsOneEdgeCopy) {
    auto spiked = KelvoTest::makeSpikedSquare();
    Face* copy = hold(deepCopy_Face(spiked->face));
    ASSERT_NE(copy, nullptr);
    const std::vector<CoEdge*> ring = loopCoEdges(copy->getLoop());
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(ring[1]->getEdge(), ring[2]->getEdge());
    EXPECT_EQ(ring[1]->getSense(), Sense::FORWARD);
    EXPECT_EQ(ring[2]->getSense(), Sense::REVERSED) << "the partner's own sense";
    EXPECT_EQ(ring[1]->getPartner(), ring[2]);
    EXPECT_EQ(ring[2]->getPartner(), ring[1]);
    EXPECT_EQ(ring[1]->getEdge()->getCoEdges().size(), 2u);
    EXPECT_EQ(ring[2]->getLoop(), copy->getLoop());
    std::set<const Edge*> edges;
    for (const CoEdge* c : ring) edges.insert(c->getEdge());
    EXPECT_EQ(edges.size(), 5u);
}

// The hole's loop must keep its starting corner and its direction as well as its place after the
// outer loop. Checking the first two corners, (1, 1) and then (1, 2), settles both: a reversed
// ring would reach a different second corner.
TEST_F(DeepCopyTest, HolesFollowInTheirOrder) {
    auto holed = KelvoTest::makeSquareWithHole();
    Face* copy = hold(deepCopy_Face(holed->face));
    ASSERT_NE(copy, nullptr);
    const std::vector<Loop*> loops = faceLoops(copy);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[1]->getFace(), copy);
    const std::vector<CoEdge*> hole = loopCoEdges(loops[1]);
    ASSERT_EQ(hole.size(), 4u);
    EXPECT_TRUE(samePoint(hole[0]->getStartVertex()->getLabelPoint(), Point3d(1, 1, 0)));
    EXPECT_TRUE(samePoint(hole[1]->getStartVertex()->getLabelPoint(), Point3d(1, 2, 0)));
}

TEST_F(DeepCopyTest, IntersectionCurveEdgeIsCopiedWithoutCurveButWithItsVertices) {
    // The fixture calls this once for each edge to get its curve. Only index 0 gets a curve type
    // that the copy does not handle, so the other edges show that one failure does not spread.
    auto holed = KelvoTest::makeSquareWithHole([](Vertex* a, Vertex* b, std::size_t index) -> Curve3d* {
        if (index == 0)
            return new IntCurve(new NurbsCurve3d(KelvoTest::lineNurbsCurve(a->getLabelPoint(), b->getLabelPoint())),
                                0.0, nullptr, nullptr, nullptr, nullptr);
        return new Straight(GmStraight(a->getLabelPoint(), b->getLabelPoint()));
    });
    StreamCapture capture;
    Edge* edge = hold(deepCopy_Edge(holed->edges[0]));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getGeometry(), nullptr);
    // With no curve the edge has no geometry, yet it must still own its vertex copies, or they
    // would be lost when the edge is built.
    EXPECT_EQ(edge->getChildren(Vertex::classType).size(), 2u) << "the edge holds both vertex copies";
    // The order of the messages follows the call: the curve copy fails first, then the edge is
    // constructed with the null curve and reports it as well.
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()),
              "ERROR : brepobject_deepcopy::Kelvo::deepCopy_Curve() : LINE : Type of Curve unknown\n"
              "ERROR : edge::Kelvo::Edge::Edge() : LINE : no curve given for Edge ADDR\n");

    // Inside a face the corners are shared with the neighbouring edges.
    Face* copy = hold(deepCopy_Face(holed->face));
    ASSERT_NE(copy, nullptr);
    const std::vector<CoEdge*> ring = loopCoEdges(copy->getLoop());
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring[0]->getEdge()->getGeometry(), nullptr);
    EXPECT_TRUE(ring[1]->getEdge()->getGeometry()->isOfType(Straight::classType));
    // This corner is the end of ring[0]'s curve-less edge and the start of ring[1]'s straight one,
    // so two parents prove that both edges refer to one vertex copy.
    const Vertex* corner = ring[1]->getStartVertex();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getParentList().size(), 2u) << "held by the curve-less edge and the next one";
}

// The kernel refuses an edge without both ends: the copy is an empty edge
// that holds the vertex copy made, and the curve copy is not left behind.
TEST_F(DeepCopyTest, EdgeLackingAVertexGivesAnEmptyEdgeAndLeavesNoCurve) {
    struct Case {
        const char* what;
        bool dropStart;
        const char* err;
    };
    const Case cases[] = {
        {"no start", true, "ERROR : edge::Kelvo::Edge::Edge() : LINE : no pStart given\n"},
        {"no end", false, "ERROR : edge::Kelvo::Edge::Edge() : LINE : no pEnd given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The source is built complete and loses one end afterwards, because the constructor
        // itself refuses an edge that lacks a vertex.
        Edge* source = hold(KelvoTest::makeStraightEdge(new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(1, 0, 0))));
        if (c.dropStart)
            source->setStart(nullptr);
        else
            source->setEnd(nullptr);
        // Taken after the source exists, so its own line is included in the count. The copy makes
        // a line before the edge is refused, and that line has to be gone again for the count to
        // match.
        const int curves = Straight::liveCount;
        StreamCapture capture;
        Edge* copy = hold(deepCopy_Edge(source));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getGeometry(), nullptr);
        EXPECT_EQ(copy->getStart(), nullptr);
        EXPECT_EQ(copy->getEnd(), nullptr);
        // Start and end are both unset, so the surviving vertex copy can be found only among the
        // children. That ownership is what frees it together with the empty edge.
        EXPECT_EQ(copy->getChildren(Vertex::classType).size(), 1u) << "the vertex copy made";
        EXPECT_EQ(Straight::liveCount, curves) << "no curve copy left alive";
        EXPECT_EQ(KelvoTest::maskVolatile(capture.err()), c.err);
    }
}

TEST_F(DeepCopyTest, VerticesCurvesAndSurfaces) {
    KelvoTest::UnitCube cube;
    cube.vertices[7]->addAttribute(new IntAttribute("PointID", 3));
    Vertex* vertex = hold(deepCopy_Vertex(cube.vertices[7]));
    EXPECT_TRUE(samePoint(vertex->getLabelPoint(), Point3d(1, 1, 1)));
    EXPECT_NE(vertex->getGeometry(), cube.vertices[7]->getGeometry());
    // A vertex copied on its own belongs to no edge yet, so the caller has to take ownership of
    // it.
    EXPECT_TRUE(vertex->getParentList().empty());
    EXPECT_EQ(vertex->getAttributeContainer(), nullptr);

    NurbsCurve3d* nurbs = hold(new NurbsCurve3d(KelvoTest::lineNurbsCurve(Point3d(0, 0, 0), Point3d(1, 0, 0))));
    Curve3d* curve = hold(deepCopy_Curve(nurbs));
    EXPECT_TRUE(curve->isOfType(NurbsCurve3d::classType));
    EXPECT_NE(curve, nurbs);

    MeshSurface* mesh = hold(new MeshSurface());
    StreamCapture capture;
    EXPECT_EQ(deepCopy_Surface(mesh), nullptr);
    // A null curve takes the same path as an unsupported type: the result is null and the message
    // is the one for an unknown curve.
    EXPECT_EQ(deepCopy_Curve(nullptr), nullptr);
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()),
              "ERROR : brepobject_deepcopy::Kelvo::deepCopy_Surface() : LINE : Type of Surface unknown\n"
              "ERROR : brepobject_deepcopy::Kelvo::deepCopy_Curve() : LINE : Type of Curve unknown\n");
}

TEST_F(DeepCopyTest, MissingPartsGiveNoCopyAndLeaveNothing) {
    std::vector<CoEdge*> ring;
    Vertex* corners[3] = {new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(1, 0, 0)), new Vertex(Point3d(0, 1, 0))};
    for (int i = 0; i < 3; ++i)
        ring.push_back(new CoEdge(KelvoTest::makeStraightEdge(corners[i], corners[(i + 1) % 3]), Sense::FORWARD));
    KelvoTest::linkRing(ring);
    // The ring is valid and only the surface is unsupported, so the refusal can come from nothing
    // but the surface.
    Face* onMesh = hold(new Face(new MeshSurface(), new Loop(ring.front()), Sense::FORWARD));
    StreamCapture capture;
    // Created while the capture is running, so whatever the constructor prints stays out of the
    // test log. The clear() calls below drop it before outputs are compared.
    Loop* empty = hold(new Loop(nullptr));
    struct Case {
        const char* what;
        Face* face;
        std::string out;
        std::string err;
    } cases[] = {
        {"no face", nullptr, "", "WARNING : brepobject_deepcopy::Kelvo::deepCopy_Face() : LINE :   Face is NULL \n"},
        {"unknown surface", onMesh, "",
         "ERROR : brepobject_deepcopy::Kelvo::deepCopy_Surface() : LINE : Type of Surface unknown\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.clear();
        // The source faces are held by the fixture and must outlive the failed copy, which returns
        // null and no partly built face.
        EXPECT_EQ(deepCopy_Face(c.face), nullptr);
        EXPECT_EQ(KelvoTest::maskVolatile(capture.out()), c.out);
        EXPECT_EQ(KelvoTest::maskVolatile(capture.err()), c.err);
    }
    CoEdgeAssociation coEdges;
    VertexAssociation vertices;
    capture.clear();
    EXPECT_EQ(deepCopy_Loop(nullptr, coEdges, vertices), nullptr);
    EXPECT_EQ(deepCopy_Loop(empty, coEdges, vertices), nullptr);
    // Only the null loop also writes to standard output. The loop without a first co-edge is
    // reported on the error stream alone.
    EXPECT_EQ(capture.out(), "  Loop is NULL \n");
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()),
              "WARNING : brepobject_deepcopy::Kelvo::deepCopy_Loop() : LINE :   Loop is NULL \n"
              "WARNING : brepobject_deepcopy::Kelvo::deepCopy_Loop() : LINE :   Loop has no first Edge \n");
    // A refused loop must register nothing, since a caller may go on using the same associations
    // for further faces.
    EXPECT_TRUE(coEdges.empty());
    EXPECT_TRUE(vertices.empty());
}

TEST_F(DeepCopyTest, SharedAssociationsJoinNeighbouringFaces) {
    KelvoTest::UnitCube cube;
    // These maps lead from source entities to their copies. Passing the same pair to both calls
    // lets the second face find what the first one made, but the caller must then release the
    // partner copies that no loop took.
    CoEdgeAssociation coEdges;
    VertexAssociation vertices;
    // Bottom and front share the edge from corner 0 to corner 1.
    Face* bottom = hold(deepCopy_Face(cube.faces[0], coEdges, vertices));
    Face* front = hold(deepCopy_Face(cube.faces[2], coEdges, vertices));
    // Each face has four corners and two of them are common, so 4 + 4 - 2 = 6 vertex copies.
    EXPECT_EQ(vertices.getPairs().size(), 6u);
    // Bottom: 4 ring and 4 partner copies; front: its first co-edge is the
    // bottom's partner copy, then 3 ring and 3 partner copies.
    EXPECT_EQ(coEdges.getPairs().size(), 14u);
    // This source co-edge is the bottom's side of the common edge, and its partner in the front
    // face had already been copied along with the bottom.
    const CoEdge* shared = coEdges.find(cube.coEdges[3]);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->getPartner(), nullptr);
    EXPECT_EQ(shared->getLoop()->getFace(), bottom);
    EXPECT_EQ(shared->getPartner()->getLoop()->getFace(), front);
    EXPECT_EQ(shared->getPartner()->getEdge(), shared->getEdge());

    const int before = CoEdge::liveCount;
    releaseUnusedCoEdgeCopies(coEdges);
    // Of the 14 copies, eight lie in the two rings. The other six, three for each face, point to
    // neighbours that were not copied, so they belong to no loop and are released.
    EXPECT_EQ(CoEdge::liveCount, before - 6);
    EXPECT_EQ(coEdges.getPairs().size(), 8u);
    EXPECT_EQ(shared->getPartner()->getLoop()->getFace(), front) << "the joined pair stays";
    // The map must drop the released copies as well, or it would keep pointers to destroyed
    // co-edges.
    for (const auto& pair : coEdges.getPairs()) EXPECT_NE(pair.second->getLoop(), nullptr);
}

} // namespace
