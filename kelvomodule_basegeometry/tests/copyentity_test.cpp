// Structural copies of bodies and their parts: shape, sharing, attributes,
// failures, and that nothing made by the copier outlives its use.
#include "copyentity.h"

#include "brepshapes.h"
#include "kelvotestsupport.h"
#include "nurbssurfacebuilder.h"

#include "coordinate3d.h"
#include "intcurve.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "parcurve.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;

// The distinct entities of a body, by kind, walked through the links.
struct Census {
    // Sets of pointers, so an entity met along several paths counts once: a cube's 24 co-edges
    // lead to 12 edges and 8 vertices. Copying an edge once per co-edge would show here as 24
    // edges.
    std::set<const Face*> faces;
    std::set<const Loop*> loops;
    std::set<const CoEdge*> coEdges;
    std::set<const Edge*> edges;
    std::set<const Vertex*> vertices;

    // Goes down from body to loop through the sibling chains, then round each ring of co-edges.
    // Expects a loop to have a start and its co-edges to have edges, as both are read without a
    // test.
    explicit Census(const Body* body) {
        for (const Lump* lump = body->getLump(); lump; lump = lump->getNext())
            for (const Shell* shell = lump->getShell(); shell; shell = shell->getNext())
                for (const Face* face = shell->getFace(); face; face = face->getNext()) {
                    faces.insert(face);
                    for (const Loop* loop = face->getLoop(); loop; loop = loop->getNext()) {
                        loops.insert(loop);
                        const CoEdge* c = loop->getStart();
                        // The start is both the first co-edge and the stop mark of the closed
                        // ring, so the test has to follow the body. A null link ends the walk too.
                        // The cap counts the co-edges of the whole body, not of this loop.
                        do {
                            coEdges.insert(c);
                            edges.insert(c->getEdge());
                            vertices.insert(c->getEdge()->getStart());
                            vertices.insert(c->getEdge()->getEnd());
                            c = c->getNext();
                        } while (c && c != loop->getStart() && coEdges.size() < 1000);
                    }
                }
    }
};

// Null when nothing came out or the first output is of another class; the type test guards the
// downcast. The first entry is dereferenced, so call this before `takeOutput(0)` turns that entry
// into null.
Body* firstBody(const CopyEntity& copier) {
    if (copier.outputs.empty() || !copier.outputs.front()->isOfType(Body::classType)) return nullptr;
    return static_cast<Body*>(copier.outputs.front());
}

// Adds the live counts of the classes that a copy makes or shares below the topology, and of the
// action itself, so that leftovers of those kinds show up as well.
class CopyEntityTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<Coordinate3d>("Coordinate3d");
        KelvoTest::trackLiveCount<Attribute>("Attribute");
        KelvoTest::trackLiveCount<AttributeContainer>("AttributeContainer");
        KelvoTest::trackLiveCount<NurbsSurface>("NurbsSurface");
        KelvoTest::trackLiveCount<CopyEntity>("CopyEntity");
        BrepTest::SetUp();
    }

    // Copies as the callers do: copy, take the first output, drop the action.
    Body* copyOf(const Body* body, bool copySurfaces = true) {
        // The flag has to be set before `apply`, which reads the surfaces. The result of `apply`
        // is not looked at: a failed copy reaches the caller as a null body.
        CopyEntity copier;
        copier.copySurfaces = copySurfaces;
        copier.apply(body);
        Body* copy = firstBody(copier);
        // The hold must come before the action dies at the end of this scope. The body's count
        // goes from 1 (the action's) to 2 and back to 1; without the hold it would reach 0 and the
        // copy would be destroyed.
        return copy ? hold(copy) : nullptr;
    }

    // "PointID" on each vertex, "PolygonID" and "SurfaceType" on each face.
    static void stampIds(KelvoTest::UnitCube& cube) {
        // The values differ per entity (100 to 107 on the corners, 200 to 205 on the faces), so an
        // attribute that landed on the wrong copy could be told apart.
        for (int i = 0; i < 8; ++i) cube.vertices[i]->addAttribute(new IntAttribute("PointID", 100 + i));
        for (int f = 0; f < 6; ++f) {
            cube.faces[f]->addAttribute(new IntAttribute("PolygonID", 200 + f));
            // A second attribute on the face gives the list an order that a copy can keep or lose.
            cube.faces[f]->addAttribute(new SurfaceTypeAttribute("SurfaceType", BoundarySurfaceType(0)));
        }
    }
};

TEST_F(CopyEntityTest, CubeCopyKeepsShapePartnersAndSharing) {
    KelvoTest::UnitCube cube;
    Body* copy = copyOf(cube.body);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRefCount(), 1) << "only the test holds the copy";

    const Census source(cube.body), copied(copy);
    // Six faces of four co-edges give 24 co-edges. Two co-edges share an edge, which leaves 12
    // edges, and their 24 ends meet three at a time in 8 vertices.
    EXPECT_EQ(copied.faces.size(), 6u);
    EXPECT_EQ(copied.loops.size(), 6u);
    EXPECT_EQ(copied.coEdges.size(), 24u);
    EXPECT_EQ(copied.edges.size(), 12u);
    EXPECT_EQ(copied.vertices.size(), 8u);
    for (const Vertex* v : copied.vertices) EXPECT_EQ(v->getParentList().size(), 3u) << "three edges per corner";
    for (const CoEdge* c : copied.coEdges) {
        // Partners have to point at each other, lie on one shared edge and run along it in
        // opposite senses. A copy whose partner link still led to the source would fail the round
        // trip or the edge comparison.
        ASSERT_NE(c->getPartner(), nullptr);
        EXPECT_EQ(c->getPartner()->getPartner(), c);
        EXPECT_EQ(c->getPartner()->getEdge(), c->getEdge());
        EXPECT_NE(c->getPartner()->getSense(), c->getSense());
        EXPECT_EQ(c->getNext()->getPrevious(), c);
        // Neighbours in the ring meet in the same vertex object, not just at equal points, so the
        // vertices were shared and not copied per edge.
        EXPECT_EQ(c->getEndVertex(), c->getNext()->getStartVertex());
        ASSERT_NE(c->getLoop(), nullptr);
        EXPECT_TRUE(copied.loops.count(c->getLoop()));
        // The one reference left belongs to the loop. Partner and ring links take none, which is
        // why a partner copy that joins no loop goes away with the action.
        EXPECT_EQ(c->getRefCount(), 1);
    }
    // The edges list their co-edges: 24 over 12 edges is 2 each. A co-edge copied twice would
    // leave a third entry.
    for (const Edge* e : copied.edges) EXPECT_EQ(e->getCoEdges().size(), 2u);

    // Nothing of the source, the planes included, is part of the copy.
    const auto sourceAll = KelvoTest::reachableEntities(cube.body);
    // The cube is left unstamped in this test, because attribute objects are shared with the
    // source by design.
    for (const BaseEntity* e : KelvoTest::reachableEntities(copy)) EXPECT_FALSE(sourceAll.count(e)) << e->getLabel();

    // New coordinates: moving a copied corner leaves the source in place.
    const Vertex* moved = *copied.vertices.begin();
    // Changes the coordinate object in place. The corners of the unit cube have coordinates of 0
    // or 1, so (9, 9, 9) can turn up in the source only through a shared coordinate.
    moved->getGeometry()->point = Point3d(9, 9, 9);
    for (const Vertex* v : source.vertices) EXPECT_FALSE(v->getLabelPoint() == Point3d(9, 9, 9));
}

TEST_F(CopyEntityTest, WithoutSurfaceCopiesFacesHoldTheSourcePlanes) {
    KelvoTest::UnitCube cube;
    Body* copy = copyOf(cube.body, false);
    ASSERT_NE(copy, nullptr);
    Face* copiedFace = copy->getLump()->getShell()->getFace();
    // Compares by position, so it also relies on the copied face chain keeping the source's order.
    // The null check runs before the loop's step reads the next link.
    for (int f = 0; f < 6; ++f, copiedFace = copiedFace->getNext()) {
        ASSERT_NE(copiedFace, nullptr);
        EXPECT_NE(copiedFace, cube.faces[f]);
        EXPECT_EQ(copiedFace->getSurface(), cube.faces[f]->getSurface());
        // One reference from the source face and one from its copy. The action's own are gone, and
        // a surface used as it stands is not among the copies it made.
        EXPECT_EQ(cube.faces[f]->getSurface()->getRefCount(), 2);
    }
    // Drops the last reference of the copy. Its faces then give back the planes they shared, and
    // the count falls from 2 to 1.
    release(copy);
    EXPECT_EQ(cube.faces[0]->getSurface()->getRefCount(), 1);
}

TEST_F(CopyEntityTest, CopiesShareAttributeObjectsUntilOneIsReplaced) {
    KelvoTest::UnitCube cube;
    stampIds(cube);
    Body* copy = copyOf(cube.body);
    ASSERT_NE(copy, nullptr);

    const Face* copiedFace = copy->getLump()->getShell()->getFace();
    const AttributeList& sourceFace = cube.faces[0]->getAttributeContainer()->getAttributes();
    ASSERT_NE(copiedFace->getAttributeContainer(), nullptr);
    EXPECT_EQ(copiedFace->getAttributeContainer()->getAttributes(), sourceFace) << "same objects, same order";
    // The source face and its copy hold one reference each. The attribute object is shared, while
    // the lists that hold it are separate.
    EXPECT_EQ(sourceFace[0]->getRefCount(), 2);

    // The copy of corner 0 starts the bottom ring's first co-edge.
    Vertex* copiedCorner = copiedFace->getLoop()->getStart()->getStartVertex();
    Attribute* shared = copiedCorner->findAttribute("PointID");
    ASSERT_EQ(shared, cube.vertices[0]->findAttribute("PointID"));

    // What change tracking does to give the copy a new identifier.
    copiedCorner->removeAttribute(shared);
    // The new object goes into the copy's own list, so the source keeps 100 while the copy reads
    // 7. Writing 7 into the shared object instead would have changed both.
    copiedCorner->addAttribute(new IntAttribute("PointID", 7));
    EXPECT_EQ(static_cast<IntAttribute*>(cube.vertices[0]->findAttribute("PointID"))->value, 100);
    EXPECT_EQ(static_cast<IntAttribute*>(copiedCorner->findAttribute("PointID"))->value, 7);
    // `shared` may still be read after its removal from the copy, because the source's reference
    // keeps it alive.
    EXPECT_EQ(shared->getRefCount(), 1);
}

TEST_F(CopyEntityTest, ATakenOutputSurvivesTheActionAtCountZero) {
    KelvoTest::UnitCube cube;
    Body* copy = nullptr;
    {
        CopyEntity copier;
        EXPECT_TRUE(copier.apply(cube.body));
        ASSERT_NE(firstBody(copier), nullptr);
        // Taking lowers the count from 1 to 0 without destroying the body. Its parts stay alive
        // after the action through the references their owners hold.
        copy = static_cast<Body*>(copier.takeOutput(0));
        EXPECT_EQ(copier.outputs.front(), nullptr) << "no longer the action's";
        EXPECT_EQ(copier.takeOutput(0), nullptr);
        // One input gave one output, so index 1 lies past the end, while index 0 exists but was
        // already taken. Both give null.
        EXPECT_EQ(copier.takeOutput(1), nullptr);
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRefCount(), 0);
    EXPECT_EQ(Census(copy).coEdges.size(), 24u);
    // The loop binds to a member of a temporary, which keeps the whole Census alive until the loop
    // ends. A function returning a reference to the set would not give that guarantee in older
    // language standards.
    for (const CoEdge* c : Census(copy).coEdges) EXPECT_EQ(c->getRefCount(), 1) << "the action gave its references back";
    // A body at count 0 has no owner to destroy it. Raising the count to 1 and dropping it again
    // is what frees it.
    copy->ref();
    copy->unref();
}

// The caller may release what it holds before the action goes: the action
// keeps every copy alive until its own release, and that release reads no
// freed entity (the sanitizer build checks it).
TEST_F(CopyEntityTest, OutputsReleasedBeforeTheActionGoes) {
    KelvoTest::UnitCube cube;
    // Read after the cube is built, so its six faces are part of the base and the differences
    // below count copied faces alone.
    const int faces = Face::liveCount;
    {
        CopyEntity copier;
        ASSERT_TRUE(copier.apply(cube.body));
        Body* copy = firstBody(copier);
        ASSERT_NE(copy, nullptr);
        // The count goes from 1 to 2 and back to 1. Without the action's own reference the second
        // step would reach 0 and destroy the body while the action still points at it.
        copy->ref();
        copy->unref();
        EXPECT_EQ(Face::liveCount, faces + 6) << "held by the action until it goes";
    }
    EXPECT_EQ(Face::liveCount, faces);

    // The same across a reset, and for a taken output released at once.
    CopyEntity copier;
    ASSERT_TRUE(copier.apply(cube.body));
    firstBody(copier)->ref();
    firstBody(copier)->unref();
    // Gives back the first round's copies and empties the outputs, so the next `apply` starts from
    // nothing and can return true again.
    copier.reset();
    ASSERT_TRUE(copier.apply(cube.body));
    Entity* taken = copier.takeOutput(0);
    // A taken body stands at count 0, so this pair destroys it at once. Its faces outlive it, as
    // the action still holds a reference of each.
    taken->ref();
    taken->unref();
    EXPECT_EQ(Face::liveCount, faces + 6) << "the faces are still the action's";
    // Taking ended the reuse: the next copy is a new one (appended after
    // the taken one's place, as a second apply without reset does).
    StreamCapture capture;
    EXPECT_FALSE(copier.apply(cube.body));
    ASSERT_EQ(copier.outputs.size(), 2u);
    ASSERT_NE(copier.outputs[1], nullptr);
    EXPECT_EQ(Census(static_cast<Body*>(copier.outputs[1])).faces.size(), 6u);
    // Six faces remain from the copy whose body is gone, and six are new. Taking an output ends
    // their reuse but does not release them.
    EXPECT_EQ(Face::liveCount, faces + 12);
}

TEST_F(CopyEntityTest, SecondApplyReturnsTheFirstCopyAndWarns) {
    KelvoTest::UnitCube cube;
    CopyEntity copier;
    StreamCapture capture;
    EXPECT_TRUE(copier.apply(cube.body));
    // The source body is already mapped, so its existing copy is listed a second time. The result
    // is false although nothing failed: there are now two outputs for one input.
    EXPECT_FALSE(copier.apply(cube.body));
    ASSERT_EQ(copier.outputs.size(), 2u);
    EXPECT_EQ(copier.outputs[0], copier.outputs[1]);
    // The capture covers both calls, so a single warning also shows that the first one printed
    // nothing.
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()),
              "WARNING : copyentity::Kelvo::CopyEntity::apply() : LINE : not all entities have been copied\n");
    // One hold is enough for both entries, since they are the same body. It has to come before
    // `reset`, which would otherwise destroy it.
    hold(copier.outputs[0]);
    copier.reset();
    EXPECT_TRUE(copier.outputs.empty());
    EXPECT_TRUE(copier.copySurfaces);
}

TEST_F(CopyEntityTest, FaceCopyHasNoPartnersAndCopiesEachEdgeOnce) {
    auto spiked = KelvoTest::makeSpikedSquare();
    CopyEntity copier;
    ASSERT_TRUE(copier.apply(spiked->face));
    ASSERT_EQ(copier.outputs.size(), 1u);
    ASSERT_TRUE(copier.outputs[0]->isOfType(Face::classType));
    Face* copy = hold(static_cast<Face*>(copier.outputs[0]));
    // The copy starts at the face given and does not climb to its owner, so the source's shell is
    // neither copied nor linked.
    EXPECT_EQ(copy->getShell(), nullptr);

    std::vector<CoEdge*> ring;
    std::set<const Edge*> edges;
    // The size bound ends the walk if the ring fails to come back to its start; ten entries would
    // then fail the count of six below.
    for (CoEdge* c = copy->getLoop()->getStart(); ring.size() < 10;) {
        ring.push_back(c);
        edges.insert(c->getEdge());
        c = c->getNext();
        if (c == copy->getLoop()->getStart()) break;
    }
    ASSERT_EQ(ring.size(), 6u);
    // Six co-edges on five edges: the four sides are used once, and the spike is run along inwards
    // and then back out.
    EXPECT_EQ(edges.size(), 5u);
    EXPECT_EQ(ring[1]->getEdge(), ring[2]->getEdge()) << "the spike's edge is copied once";
    EXPECT_EQ(ring[1]->getSense(), Sense::FORWARD);
    EXPECT_EQ(ring[2]->getSense(), Sense::REVERSED);
    for (const CoEdge* c : ring) EXPECT_EQ(c->getPartner(), nullptr);
}

TEST_F(CopyEntityTest, BodyCopyLinksPartnersInsideOneLoop) {
    auto spiked = KelvoTest::makeSpikedSquare();
    Body* copy = copyOf(spiked->body);
    ASSERT_NE(copy, nullptr);
    const CoEdge* first = copy->getLump()->getShell()->getFace()->getLoop()->getStart();
    const CoEdge* in = first->getNext();
    const CoEdge* out = in->getNext();
    // Following the partner of the inward co-edge copies the outward one before the ring gets
    // there. The ring has to take up that mapped copy; making another would leave three co-edges
    // on the edge.
    EXPECT_EQ(in->getPartner(), out);
    EXPECT_EQ(out->getPartner(), in);
    EXPECT_EQ(in->getEdge()->getCoEdges().size(), 2u);
}

TEST_F(CopyEntityTest, HolesAndIntersectionCurvesAreCopied) {
    // Edge 0 of the outer ring runs on an intersection curve of the face's
    // plane; its co-edge refers to that curve's first image.
    IntCurve* intCurve = nullptr;
    auto holed = KelvoTest::makeSquareWithHole([&](Vertex* a, Vertex* b, std::size_t index) -> Curve3d* {
        if (index != 0) return new Straight(GmStraight(a->getLabelPoint(), b->getLabelPoint()));
        // Only the first side has a surface and a 2-D curve. Both second slots are null, so
        // copying has to accept an intersection curve with one side missing.
        intCurve = new IntCurve(new NurbsCurve3d(KelvoTest::lineNurbsCurve(a->getLabelPoint(), b->getLabelPoint())),
                                0.25, KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), nullptr,
                                new NurbsCurve2d(GmNurbsCurve2d(Point2d(0, 0), Point2d(3, 0))), nullptr);
        return intCurve;
    });
    // Refers to the same curve object as edge 0. Copying reaches it from the edge and from the
    // co-edge, and the map has to give both the one copy.
    holed->coEdges[0]->setParCurve(new ParCurve(intCurve, -1, true));
    holed->coEdges[1]->setParCurve(new ParCurve(new NurbsCurve2d(GmNurbsCurve2d(Point2d(3, 0), Point2d(3, 3))), false));

    Body* copy = copyOf(holed->body);
    ASSERT_NE(copy, nullptr);
    const Face* face = copy->getLump()->getShell()->getFace();
    ASSERT_NE(face->getLoop()->getNext(), nullptr);
    // The corner at (1, 1, 0) belongs to the hole, so the second loop of the copy is the hole and
    // the order of the loops is kept.
    EXPECT_EQ(face->getLoop()->getNext()->getStart()->getStartVertex()->getLabelPoint(), Point3d(1, 1, 0));
    EXPECT_EQ(face->getLoop()->getNext()->getNext(), nullptr);

    const CoEdge* onCurve = face->getLoop()->getStart();
    ASSERT_TRUE(onCurve->getEdge()->getGeometry()->isOfType(IntCurve::classType));
    const auto* copiedCurve = static_cast<const IntCurve*>(onCurve->getEdge()->getGeometry());
    EXPECT_NE(copiedCurve, intCurve);
    EXPECT_EQ(copiedCurve->getValue(), 0.25);
    EXPECT_NE(copiedCurve->getSurface1(), intCurve->getSurface1());
    // The 2-D curve inside an intersection curve is copied, unlike the one a co-edge's ParCurve
    // owns, which stays shared with the source.
    EXPECT_NE(copiedCurve->getCurve2d1(), intCurve->getCurve2d1());
    ASSERT_NE(onCurve->getParCurve(), nullptr);
    EXPECT_EQ(onCurve->getParCurve()->getReferencedCurve(), copiedCurve) << "edge and co-edge share the one copy";
    // The source was built with -1 and true; the copy has to read back as index 1 and reversed.
    EXPECT_EQ(onCurve->getParCurve()->getIndex(), 1);
    EXPECT_TRUE(onCurve->getParCurve()->isReversed());
    // An own 2-D curve is shared with the source.
    EXPECT_EQ(onCurve->getNext()->getParCurve()->getCurve2d(), holed->coEdges[1]->getParCurve()->getCurve2d());
}

TEST_F(CopyEntityTest, FailedCopyGivesNullAndLeavesNothing) {
    // The second edge runs on a plain NURBS curve, which is not copied.
    auto triangle = KelvoTest::makeTriangle([](Vertex* a, Vertex* b, std::size_t index) -> Curve3d* {
        // Failing at index 1 rather than 0 lets the first edge and co-edge be copied, so there is
        // a partial copy to get rid of.
        if (index == 1) return new NurbsCurve3d(KelvoTest::lineNurbsCurve(a->getLabelPoint(), b->getLabelPoint()));
        return new Straight(GmStraight(a->getLabelPoint(), b->getLabelPoint()));
    });
    const int vertices = Vertex::liveCount, coEdges = CoEdge::liveCount, coordinates = Coordinate3d::liveCount;
    StreamCapture capture;
    {
        CopyEntity copier;
        EXPECT_FALSE(copier.apply(triangle->body));
        EXPECT_EQ(firstBody(copier), nullptr);
        // After the failure the finished parts are still alive, held by the action alone. They go
        // at `reset` or with the action, not when `apply` returns.
        EXPECT_GT(CoEdge::liveCount, coEdges);
        copier.reset();
        EXPECT_EQ(Vertex::liveCount, vertices) << "reset deletes the partial copy";
        EXPECT_EQ(CoEdge::liveCount, coEdges);
        EXPECT_EQ(Coordinate3d::liveCount, coordinates);
        EXPECT_FALSE(copier.apply(triangle->body));
    }
    // The destructor does the same; the fixture's counts check the rest.
    const std::string expected =
        "ERROR : copyentity::Kelvo::CopyEntity::copyEdge() : LINE : CopyEntity::copyCurve() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::copyCoEdge() : LINE : CopyEntity::copyEdge() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::copyLoop() : LINE : CopyEntity::copyCoEdge() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::copyFace() : LINE : CopyEntity::copyLoop() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::copyShell() : LINE : CopyEntity::copyFace() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::copyLump() : LINE : CopyEntity::copyShell() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::copyBody() : LINE : CopyEntity::copyLump() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::apply() : LINE : CopyEntity::copyBody() : failed\n"
        "ERROR : copyentity::Kelvo::CopyEntity::apply() : LINE : no entities copied\n";
    // The messages run from the innermost level outwards, as each caller reports the null it was
    // given; copyCurve itself prints nothing. The attempt after the reset has to repeat the same
    // nine lines.
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()), expected + expected);
}

TEST_F(CopyEntityTest, PartnerOutsideEveryLoopIsCopiedThenDropped) {
    auto triangle = KelvoTest::makeTriangle();
    // A stray co-edge on the first edge, partner of the ring's co-edge there.
    Edge* edge = triangle->edges[0];
    // No loop owns this co-edge, so the test has to hold it for as long as the links and the edge
    // refer to it.
    CoEdge* stray = hold(new CoEdge(edge, Sense::REVERSED));
    stray->setPartner(triangle->coEdges[0]);
    triangle->coEdges[0]->setPartner(stray);

    Body* copy = copyOf(triangle->body);
    ASSERT_NE(copy, nullptr);
    const CoEdge* first = copy->getLump()->getShell()->getFace()->getLoop()->getStart();
    // The stray's copy was held by the action alone and died with it. Its destruction has to clear
    // this link and leave the edge's list, or the surviving co-edge would point at freed memory.
    EXPECT_EQ(first->getPartner(), nullptr) << "the dropped partner copy left no link";
    EXPECT_EQ(first->getEdge()->getCoEdges().size(), 1u);
}

TEST_F(CopyEntityTest, EntitiesOfEveryKindAndBadInputs) {
    KelvoTest::UnitCube cube;
    CopyEntity copier;
    // The inputs overlap: the shell lies in the lump, and the smaller parts lie in both. Parts
    // copied for an earlier input are reused for a later one, and the outputs follow the order of
    // this list.
    copier.inputs = {cube.vertices[3], cube.edges[0], cube.coEdges[5], cube.loops[2], cube.shell, cube.lump};
    ASSERT_TRUE(copier.apply(nullptr));
    ASSERT_EQ(copier.outputs.size(), 6u);
    const Type kinds[] = {Vertex::classType, Edge::classType, CoEdge::classType,
                          Loop::classType, Shell::classType, Lump::classType};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(copier.outputs[i]->isOfType(kinds[i])) << i;
    EXPECT_EQ(static_cast<CoEdge*>(copier.outputs[2])->getPartner(), nullptr) << "co-edge inputs: no partners";
    EXPECT_EQ(static_cast<Vertex*>(copier.outputs[0])->getLabelPoint(), Point3d(1, 1, 0));
    // Holds each output before `reset` gives back the action's references, which would destroy
    // those that no other copy owns.
    for (Entity* e : copier.outputs) hold(e);
    copier.reset();

    struct Case {
        const char* what;
        const Entity* input;
        const char* err;
    };
    StreamCapture capture;
    Plane* plane = hold(KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1)));
    Loop* empty = hold(new Loop(nullptr));
    Vertex* bare = hold(new Vertex(static_cast<Coordinate3d*>(nullptr)));
    // The vertex has to stay last: it is the one case that yields an output, and the loop resets
    // before a case, not after it, so that output is still there for the checks below.
    const Case cases[] = {
        {"another class", plane, "ERROR : copyentity::Kelvo::CopyEntity::apply() : LINE : no entities copied\n"},
        {"loop without co-edge", empty,
         "ERROR : copyentity::Kelvo::CopyEntity::copyLoop() : LINE : loop has no coedge\n"
         "ERROR : copyentity::Kelvo::CopyEntity::apply() : LINE : CopyEntity::copyLoop() : failed\n"
         "ERROR : copyentity::Kelvo::CopyEntity::apply() : LINE : no entities copied\n"},
        {"vertex without coordinate", bare,
         "ERROR : copyentity::Kelvo::CopyEntity::copyCoordinate3d() : LINE : no coordinate given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.clear();
        copier.reset();
        // The result is not checked, because it differs between the cases: the first two produce
        // nothing, while the vertex is copied in spite of its ERROR line.
        copier.apply(c.input);
        EXPECT_EQ(KelvoTest::maskVolatile(capture.err()), c.err);
    }
    ASSERT_EQ(copier.outputs.size(), 1u);
    // A missing coordinate is reported but does not fail the vertex: the copy simply has no
    // geometry either.
    EXPECT_EQ(static_cast<Vertex*>(copier.outputs[0])->getGeometry(), nullptr);
    hold(copier.outputs[0]);
    capture.clear();
    // Empties `inputs` as well, so the null call that follows finds nothing listed and reports it.
    copier.reset();
    EXPECT_FALSE(copier.apply(nullptr));
    EXPECT_EQ(KelvoTest::maskVolatile(capture.err()),
              "ERROR : copyentity::Kelvo::CopyEntity::apply() : LINE : no entities specified\n");
}

TEST_F(CopyEntityTest, NurbsSurfacesAreCopied) {
    CopyEntity copier;
    NurbsSurface* surface = hold(new NurbsSurface(KelvoTest::buildNurbsSurface(KelvoTest::bilinearPatch(0.5))));
    // Called without `apply`: the copy functions work on their own, and the maps they fill last
    // until `reset`.
    Surface* copy = copier.copySurface(surface);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isOfType(NurbsSurface::classType));
    EXPECT_NE(copy, surface);
    EXPECT_EQ(copier.copySurface(surface), copy) << "copied once per action";
    // Comes before the action goes at the end of the test, which would otherwise destroy the copy;
    // the reference is then the fixture's to give back.
    hold(copy);
}

} // namespace
