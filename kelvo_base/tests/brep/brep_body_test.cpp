// Faces, planes, shells, lumps and bodies: assembly, edits and output.
#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "kelvolog.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::UnitCube;

// Replaces addresses, entity numbers and similar changing parts with fixed words such as ADDR, N
// and LINE, so that whole messages and printouts can be compared exactly.
std::string maskVolatile(const std::string& text) { return KelvoTest::maskBrepText(text); }

// Holds one reference for the length of a scope, so an entity outlives its owner and can still be
// examined after the owner has let go. Null is accepted. It must not be copied: the copy's
// destructor would give back a reference that was never taken.
struct Held {
    explicit Held(BaseEntity* e) : entity(e) {
        if (entity) entity->ref();
    }
    ~Held() {
        if (entity) entity->unref();
    }
    BaseEntity* entity;
};

// Because live counts are compared at the end, a test has to give back each reference it took.
// That is why roots sit in Held objects and the partner co-edges are handed to releaseAll.
class BodyTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        initTypes();
        BrepTest::SetUp();
    }

    // A triangle loop whose co-edges each have a partner co-edge that the
    // test holds (the neighbouring faces).
    Loop* triangleLoop(double z, std::vector<CoEdge*>& partners) {
        Vertex* v[3] = {new Vertex(Point3d(0, 0, z)), new Vertex(Point3d(1, 0, z)), new Vertex(Point3d(0, 1, z))};
        std::vector<CoEdge*> ring;
        for (int i = 0; i < 3; ++i) {
            Edge* e = KelvoTest::makeStraightEdge(v[i], v[(i + 1) % 3]);
            CoEdge* c = new CoEdge(e, Sense::FORWARD);
            CoEdge* p = new CoEdge(e, Sense::REVERSED);
            // No loop owns the partner, and the partner link takes no reference, so this one keeps
            // it alive until releaseAll.
            p->ref();
            c->setPartner(p);
            p->setPartner(c);
            ring.push_back(c);
            partners.push_back(p);
        }
        KelvoTest::linkRing(ring);
        return new Loop(ring.front());
    }
    // The plane is z = 0 whatever height the loop was built at. That is enough here, as the tests
    // using it check links, counts and text, not whether the loop lies in its plane.
    Face* planeFace(Loop* loop) {
        return new Face(KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), loop, Sense::FORWARD);
    }
    // Clearing the vector leaves no stale pointers behind, and a second call does nothing.
    static void releaseAll(std::vector<CoEdge*>& coEdges) {
        for (CoEdge* c : coEdges) c->unref();
        coEdges.clear();
    }
};

// -------------------------------------------------------------- the cube

TEST_F(BodyTest, UnitCubeIsAssembledAndFreedWhole) {
    // The counters are class-wide, so the test compares differences from these starting values. A
    // cube has 6 faces of 4 co-edges, 24 in all, and two of them share each of the 12 edges.
    const int vertices = Vertex::liveCount, edges = Edge::liveCount, coEdges = CoEdge::liveCount;
    const int loops = Loop::liveCount, faces = Face::liveCount, planes = Plane::liveCount;
    const int straights = Straight::liveCount, coordinates = Coordinate3d::liveCount;
    {
        UnitCube cube;
        EXPECT_EQ(Vertex::liveCount - vertices, 8);
        EXPECT_EQ(Coordinate3d::liveCount - coordinates, 8);
        EXPECT_EQ(Edge::liveCount - edges, 12);
        EXPECT_EQ(Straight::liveCount - straights, 12);
        EXPECT_EQ(CoEdge::liveCount - coEdges, 24);
        EXPECT_EQ(Loop::liveCount - loops, 6);
        EXPECT_EQ(Face::liveCount - faces, 6);
        EXPECT_EQ(Plane::liveCount - planes, 6);

        EXPECT_EQ(cube.lump->getBody(), cube.body);
        EXPECT_EQ(cube.shell->getLump(), cube.lump);
        for (Edge* e : cube.edges) {
            ASSERT_EQ(e->getCoEdges().size(), 2u);
            CoEdge* first = e->getCoEdges()[0];
            CoEdge* second = e->getCoEdges()[1];
            EXPECT_EQ(first->getSense(), Sense::FORWARD);
            EXPECT_EQ(second->getSense(), Sense::REVERSED);
            EXPECT_EQ(first->getPartner(), second);
            EXPECT_EQ(second->getPartner(), first);
            // One reference from each of the two co-edges. The vertices below have three, one for
            // each edge that meets at the corner.
            EXPECT_EQ(e->getRefCount(), 2);
        }
        for (Vertex* v : cube.vertices) EXPECT_EQ(v->getRefCount(), 3);
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(cube.faces[f]->getShell(), cube.shell);
            EXPECT_EQ(cube.faces[f]->getRefCount(), 1);
            EXPECT_EQ(cube.loops[f]->getFace(), cube.faces[f]);
            for (int k = 0; k < 4; ++k) {
                // Co-edges are stored face by face, four to a face, so f * 4 + k is side k of face
                // f; the modulo closes the ring from side 3 back to side 0.
                CoEdge* c = cube.coEdges[f * 4 + k];
                EXPECT_EQ(c->getLoop(), cube.loops[f]);
                EXPECT_EQ(c->getNext(), cube.coEdges[f * 4 + (k + 1) % 4]);
                EXPECT_EQ(c->getStartVertex(), cube.vertices[UnitCube::faceCorners[f][k]]);
                EXPECT_EQ(c->getEndVertex(), c->getNext()->getStartVertex());
            }
        }
    }
    // The fixture's TearDown checks that every class is back where it was.
}

TEST_F(BodyTest, RemovingAFaceLeavesNoEdgeListingAFreedCoEdge) {
    UnitCube cube;
    // The first four co-edges belong to faces[0], the face about to go. The set keeps addresses
    // only for comparison, so a freed co-edge still listed by an edge is noticed without being
    // read.
    std::set<const CoEdge*> survivors(cube.coEdges.begin() + 4, cube.coEdges.end());
    Face* bottom = cube.faces[0];
    const int coEdges = CoEdge::liveCount, edges = Edge::liveCount;
    // The shell held the only reference, so the face is freed by this call. The returned pointer
    // still equals the argument, but it serves for comparison only.
    EXPECT_EQ(cube.shell->removeFace(bottom), bottom);
    EXPECT_EQ(cube.shell->getFace(), cube.faces[1]);
    EXPECT_EQ(CoEdge::liveCount, coEdges - 4);
    EXPECT_EQ(Edge::liveCount, edges);  // held by the neighbours' co-edges

    for (Edge* e : cube.edges) {
        for (CoEdge* c : e->getCoEdges()) EXPECT_TRUE(survivors.count(c)) << "edge lists a freed co-edge";
        // An edge left with one co-edge lies on the rim of the hole, and its remaining co-edge
        // must have forgotten the freed partner. There are four such edges, one for each side of
        // the removed face; the other eight keep two.
        if (e->getCoEdges().size() == 1) {
            EXPECT_EQ(e->getCoEdges().front()->getPartner(), nullptr);
        }
    }
    int rimEdges = 0;
    for (Edge* e : cube.edges) rimEdges += e->getCoEdges().size() == 1;
    EXPECT_EQ(rimEdges, 4);

    // The open body still prints without touching freed parts.
    StreamCapture capture;
    std::ostringstream text;
    cube.body->print(text);
}

TEST_F(BodyTest, RemovedFaceLeavesNoLinkIntoItsFreedRing) {
    std::vector<CoEdge*> partners;
    Face* first = planeFace(triangleLoop(0, partners));
    Face* second = planeFace(triangleLoop(1, partners));
    first->setNext(second);
    Shell* shell = new Shell(first);
    Held holdShell(shell);
    CoEdge* middle = second->getLoop()->getStart()->getNext();
    // This reference makes one co-edge of the ring outlive its face. The other two die, which is
    // why the count drops by 2 and not by 3.
    Held holdMiddle(middle);
    const int coEdges = CoEdge::liveCount;
    EXPECT_EQ(shell->removeFace(second), second);
    EXPECT_EQ(CoEdge::liveCount, coEdges - 2);
    // Both neighbours and the loop are gone, so these links must be null rather than point at
    // freed memory. The partner is still held by the test, so that link has to stay.
    EXPECT_EQ(middle->getNext(), nullptr);
    EXPECT_EQ(middle->getPrevious(), nullptr);
    EXPECT_EQ(middle->getLoop(), nullptr);
    EXPECT_NE(middle->getPartner(), nullptr);
    releaseAll(partners);
}

// Runs the same pair of cases for co-edges in a loop, loops in a face and faces in a shell. A
// member that was only removed must lose its back-pointer when the old owner dies; one that has
// gone to a new owner must keep the new pointer. An owner may therefore clear only pointers that
// still name itself.
TEST_F(BodyTest, DeadOwnersLeaveNoBackPointers) {
    std::vector<CoEdge*> partners;
    // A co-edge taken out of its loop, held elsewhere, outlives the loop;
    // one moved on to another loop keeps that one.
    Face* face = planeFace(triangleLoop(0, partners));
    Loop* loop = face->getLoop();
    CoEdge* former = loop->getStart()->getNext();
    CoEdge* moved = loop->getStart();
    // Without these references the removals below would free the co-edges, and nothing would be
    // left to check.
    Held holdFormer(former), holdMoved(moved);
    Loop* otherLoop = nullptr;
    {
        StreamCapture capture;  // an empty loop says so
        otherLoop = new Loop(nullptr);
    }
    Held holdOtherLoop(otherLoop);
    ASSERT_EQ(loop->removeCoEdge(former), former);
    ASSERT_EQ(former->getLoop(), loop);  // removal keeps the back-pointer
    ASSERT_EQ(otherLoop->addCoEdge(moved), moved);

    // A loop taken out of its face, held elsewhere, outlives the face; one
    // set onto another face keeps that one.
    Loop* hole = triangleLoop(1, partners);
    Loop* secondHole = triangleLoop(2, partners);
    // The chain has to be complete before the face is built on it, because the constructor adopts
    // the loops it finds by following next.
    loop->setNext(hole);
    hole->setNext(secondHole);
    Face* holder = planeFace(triangleLoop(3, partners));
    Held holdHolder(holder);
    // Rebuilt on the chain: the face adopts all three loops.
    Face* withHoles = planeFace(loop);
    Held holdHole(hole), holdSecondHole(secondHole);
    ASSERT_EQ(withHoles->removeLoop(hole), hole);
    ASSERT_EQ(hole->getFace(), withHoles);
    // Changes only the back-pointer: secondHole stays in the chain of withHoles. When withHoles
    // dies, the loop must still name holder.
    secondHole->setFace(holder);

    // A face taken out of its shell outlives the shell; one added to
    // another shell keeps that one.
    Face* kept = planeFace(triangleLoop(4, partners));
    Face* movedFace = planeFace(triangleLoop(5, partners));
    withHoles->setNext(kept);
    kept->setNext(movedFace);
    Shell* shell = new Shell(withHoles);
    Held holdKept(kept), holdMovedFace(movedFace);
    Shell* otherShell = new Shell(planeFace(triangleLoop(6, partners)));
    Held holdOtherShell(otherShell);
    ASSERT_EQ(shell->removeFace(kept), kept);
    ASSERT_EQ(kept->getShell(), shell);
    ASSERT_EQ(shell->removeFace(movedFace), movedFace);
    ASSERT_EQ(otherShell->addFace(movedFace), movedFace);

    // A new entity starts without references, so taking one and giving it back brings the count to
    // zero and frees it.
    face->ref();
    face->unref();  // `loop` is now withHoles's, so this face dies alone
    shell->ref();
    shell->unref();  // the shell, withHoles and loop die
    // Each level shows both outcomes: kept, hole and former were only removed and now name no
    // owner, while movedFace, secondHole and moved still name their new one.
    EXPECT_EQ(kept->getShell(), nullptr);
    EXPECT_EQ(movedFace->getShell(), otherShell);
    EXPECT_EQ(hole->getFace(), nullptr);
    EXPECT_EQ(secondHole->getFace(), holder);
    EXPECT_EQ(former->getLoop(), nullptr);
    EXPECT_EQ(moved->getLoop(), otherLoop);
    releaseAll(partners);
}

TEST_F(BodyTest, FaceAndLoopWriteAccess) {
    std::vector<CoEdge*> partners;
    Loop* loop = triangleLoop(0, partners);
    Face* face = planeFace(loop);
    Held hold(face);

    // The surface: the new one adopted, the old one released.
    Surface* old = face->getSurface();
    Held holdOld(old);
    Plane* plane = KelvoTest::makePlane(Point3d(0, 0, 1), Vector3d(0, 0, 1));
    EXPECT_EQ(face->setSurface(plane), plane);
    // Setting the same surface again must neither free it nor count it twice, so plane still has
    // exactly the face's reference. The old surface is down to the one from holdOld.
    EXPECT_EQ(face->setSurface(plane), plane);
    EXPECT_EQ(plane->getRefCount(), 1);
    EXPECT_EQ(old->getRefCount(), 1);
    const int planes = Plane::liveCount;
    // The face held the only reference to plane, so clearing the surface frees it. The count is
    // taken just before because the old plane is still alive.
    EXPECT_EQ(face->setSurface(nullptr), nullptr);
    EXPECT_EQ(Plane::liveCount, planes - 1);
    EXPECT_EQ(face->getSurface(), nullptr);

    // Plain links: no reference taken or given back.
    CoEdge* second = loop->getStart()->getNext();
    // The reference count of 1 is the loop's ownership of a ring member, which exists whether or
    // not that co-edge is the start. Setting the start to null therefore frees nothing, and the
    // ring can be attached again.
    loop->setStart(second);
    EXPECT_EQ(loop->getStart(), second);
    EXPECT_EQ(second->getRefCount(), 1);
    loop->setStart(nullptr);
    EXPECT_EQ(loop->getStart(), nullptr);
    loop->setStart(second);
    // The loop's count stays at 1 while the face does not point to it, so the face's reference is
    // still outstanding. The link is put back before the face is released.
    face->setLoop(nullptr);
    EXPECT_EQ(face->getLoop(), nullptr);
    EXPECT_EQ(loop->getRefCount(), 1);
    face->setLoop(loop);
    EXPECT_EQ(face->getLoop(), loop);
    EXPECT_EQ(loop->getRefCount(), 1);

    // A former member set as start dies: the loop forgets it.
    CoEdge* third = second->getNext();
    third->ref();
    EXPECT_EQ(loop->removeCoEdge(third), third);
    // The start link takes no reference, so the unref below frees the co-edge while the loop still
    // points at it. Reading null afterwards shows that the link was cleared.
    loop->setStart(third);
    third->unref();
    EXPECT_EQ(loop->getStart(), nullptr);
    releaseAll(partners);
}

TEST_F(BodyTest, RemovedFaceComesBackWithoutItsOldTail) {
    std::vector<CoEdge*> partners;
    Face* faces[3];
    for (int i = 0; i < 3; ++i) faces[i] = planeFace(triangleLoop(i, partners));
    faces[0]->setNext(faces[1]);
    faces[1]->setNext(faces[2]);
    Shell* shell = new Shell(faces[0]);
    Held holdShell(shell);
    Held holdFace(faces[1]);
    EXPECT_EQ(shell->removeFace(faces[1]), faces[1]);
    // If the removed face kept its link to faces[2], adding it at the end would give 0, 2, 1, 2
    // and so on without end. The walk below stops after five faces, so such a cycle would fail the
    // comparison instead of hanging the test.
    EXPECT_EQ(faces[1]->getNext(), nullptr);
    EXPECT_EQ(faces[1]->getShell(), shell);
    EXPECT_EQ(shell->addFace(faces[1]), faces[1]);
    std::vector<Face*> chain;
    for (Face* f = shell->getFace(); f && chain.size() < 5; f = f->getNext()) chain.push_back(f);
    EXPECT_EQ(chain, (std::vector<Face*>{faces[0], faces[2], faces[1]}));
    releaseAll(partners);
}

TEST_F(BodyTest, ShellFollowsChainEditsMadeOutsideIt) {
    std::vector<CoEdge*> partners;
    Face* faces[5];
    for (int i = 0; i < 5; ++i) faces[i] = planeFace(triangleLoop(i, partners));
    // Links faces 0 to 3 only. The shell adopts these four, and faces[4] stays outside until it is
    // linked on by hand.
    for (int i = 0; i < 3; ++i) faces[i]->setNext(faces[i + 1]);
    Shell* shell = new Shell(faces[0]);
    Held holdShell(shell);
    auto chain = [&] {
        std::vector<Face*> result;
        for (Face* f = shell->getFace(); f && result.size() < 8; f = f->getNext()) result.push_back(f);
        return result;
    };
    // faces[2] is cut out of the chain by hand (the shell still owns it),
    // and faces[4] is linked on after the last face without adoption.
    Held holdCut(faces[2]);
    faces[1]->setNext(faces[3]);
    faces[3]->setNext(faces[4]);
    StreamCapture capture;
    EXPECT_EQ(shell->removeFace(faces[2]), faces[2]);  // not in the chain: untouched
    // One reference is the shell's and one is from holdCut: the failed search has not given up the
    // shell's share, even though the face is no longer in the chain.
    EXPECT_EQ(faces[2]->getRefCount(), 2);
    EXPECT_EQ(shell->addFace(faces[4]), nullptr);  // in the chain already
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : shell::Kelvo::Shell::addFace() : LINE : face is already part of this shell\n");
    // The shell still owns this face, so it is freed. Its predecessor must be joined to faces[4],
    // which was linked on later.
    EXPECT_EQ(shell->removeFace(faces[3]), faces[3]);
    EXPECT_EQ(chain(), (std::vector<Face*>{faces[0], faces[1], faces[4]}));
    // Up to here faces[4] had no reference at all; this one gives the test a share to release at
    // the end.
    faces[4]->ref();  // the shell never adopted it
    EXPECT_EQ(shell->removeFace(faces[0]), faces[0]);
    EXPECT_EQ(chain(), (std::vector<Face*>{faces[1], faces[4]}));
    // Cuts the chain before faces[4] is freed, so that the shell does not follow a dead link when
    // it is destroyed.
    faces[1]->setNext(nullptr);
    faces[4]->unref();
    releaseAll(partners);
}

// ----------------------------------------------------------------- faces

TEST_F(BodyTest, FaceOwnsItsLoopChain) {
    std::vector<CoEdge*> partners;
    Loop* loops[3] = {triangleLoop(0, partners), triangleLoop(1, partners), triangleLoop(2, partners)};
    loops[0]->setNext(loops[1]);
    loops[1]->setNext(loops[2]);
    Face* face = planeFace(loops[0]);
    Held hold(face);
    EXPECT_EQ(face->getLoop(), loops[0]);
    for (Loop* l : loops) {
        EXPECT_EQ(l->getRefCount(), 1);
        EXPECT_EQ(l->getFace(), face);
    }
    EXPECT_EQ(face->getSurface()->getRefCount(), 1);

    // The outer loop goes: its co-edges die, their edges keep only the
    // partners, and the partners lose their links.
    const int coEdges = CoEdge::liveCount, loopCount = Loop::liveCount;
    EXPECT_EQ(face->removeLoop(loops[0]), loops[0]);
    EXPECT_EQ(face->getLoop(), loops[1]);
    EXPECT_EQ(CoEdge::liveCount, coEdges - 3);
    EXPECT_EQ(Loop::liveCount, loopCount - 1);
    // The first three partners belong to loops[0]. The test still holds them, so they can be asked
    // whether the dead co-edges have left both the partner link and the edge's list.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(partners[i]->getPartner(), nullptr);
        EXPECT_EQ(partners[i]->getEdge()->getCoEdges(), std::vector<CoEdge*>{partners[i]});
    }
    // A middle loop: its predecessor is linked to its successor.
    EXPECT_EQ(face->removeLoop(loops[2]), loops[2]);
    EXPECT_EQ(face->getLoop(), loops[1]);
    // loops[2] was the end of the chain, so its predecessor now has no successor.
    EXPECT_EQ(loops[1]->getNext(), nullptr);
    releaseAll(partners);
}

TEST_F(BodyTest, RemoveLoopWhoseCoEdgesOthersHoldEnds) {
    std::vector<CoEdge*> partners;
    Loop* loop = triangleLoop(0, partners);
    std::vector<CoEdge*> ring = {loop->getStart(), loop->getStart()->getNext(), loop->getStart()->getPrevious()};
    // With an extra reference on each, no co-edge dies when the loop lets go, and the ring stays
    // closed. A removal that waited for the links to run out would circle for ever.
    for (CoEdge* c : ring) c->ref();
    Face* face = planeFace(loop);
    Held hold(face);
    const int loopCount = Loop::liveCount;
    EXPECT_EQ(face->removeLoop(loop), loop);
    EXPECT_EQ(Loop::liveCount, loopCount - 1);
    EXPECT_EQ(face->getLoop(), nullptr);
    for (CoEdge* c : ring) {
        // Only the test's reference is left. Since all the co-edges survive, partners and edge
        // lists must be unchanged; only the link to the freed loop is cleared, which lets print
        // run without reading it.
        EXPECT_EQ(c->getRefCount(), 1);
        EXPECT_NE(c->getPartner(), nullptr);
        EXPECT_EQ(c->getEdge()->getCoEdges().size(), 2u);
        EXPECT_EQ(c->getLoop(), nullptr);  // the loop is gone
        std::ostringstream text;
        c->print(text);
    }
    EXPECT_EQ(ring[0]->getNext(), ring[1]);  // they stay linked to each other
    releaseAll(ring);
    releaseAll(partners);
}

TEST_F(BodyTest, RemoveLoopStopsAtARefusedCoEdge) {
    std::vector<CoEdge*> partners;
    Loop* loop = triangleLoop(0, partners);
    CoEdge* a = loop->getStart();
    CoEdge* b = a->getNext();
    // b leaves the loop's ownership but stays linked in its ring.
    b->ref();
    ASSERT_EQ(loop->removeCoEdge(b), b);
    ASSERT_EQ(loop->getStart(), a);
    Face* face = planeFace(loop);
    Held hold(face);
    const int loopCount = Loop::liveCount;
    StreamCapture capture;
    // The walk removes a, is refused at b and stops there, which is why exactly one message is
    // expected. The loop is released all the same.
    EXPECT_EQ(face->removeLoop(loop), loop);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : loop::Kelvo::Loop::removeCoEdge() : LINE : given coEdge is not part of this loop\n");
    EXPECT_EQ(Loop::liveCount, loopCount - 1);
    EXPECT_EQ(face->getLoop(), nullptr);
    EXPECT_EQ(b->getRefCount(), 1);
    EXPECT_EQ(b->getPrevious(), nullptr);  // a was cut away from it
    b->unref();
    releaseAll(partners);
}

TEST_F(BodyTest, RemoveLoopRefusesAForeignLoop) {
    std::vector<CoEdge*> partners;
    Face* mine = planeFace(triangleLoop(0, partners));
    Loop* foreignLoop = triangleLoop(1, partners);
    Face* other = planeFace(foreignLoop);
    Held h1(mine), h2(other);
    CoEdge* start = foreignLoop->getStart();

    StreamCapture capture;
    // A refusal gives null and must come before any change: start, count and ring are checked
    // below, with three steps of next leading back to the start of the triangle.
    EXPECT_EQ(mine->removeLoop(foreignLoop), nullptr);
    EXPECT_EQ(mine->removeLoop(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : kelvoface::Kelvo::Face::removeLoop() : LINE : loop is not part of this face\n"
              "ERROR : kelvoface::Kelvo::Face::removeLoop() : LINE : no loop given\n");
    EXPECT_EQ(foreignLoop->getStart(), start);
    EXPECT_EQ(start->getRefCount(), 1);
    EXPECT_EQ(start->getNext()->getNext()->getNext(), start);
    EXPECT_EQ(other->getLoop(), foreignLoop);
    releaseAll(partners);
}

TEST_F(BodyTest, FaceConstructionErrors) {
    std::vector<CoEdge*> partners;
    Plane* plane = KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1));
    Loop* loop = triangleLoop(0, partners);
    Held hp(plane), hl(loop);
    StreamCapture capture;
    // A missing surface or loop makes the constructor adopt neither. The argument that was valid
    // keeps only the test's reference, and the face stays empty on both sides.
    Face* noSurface = new Face(nullptr, loop, Sense::FORWARD);
    Face* noLoop = new Face(plane, nullptr, Sense::FORWARD);
    Held h1(noSurface), h2(noLoop);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : kelvoface::Kelvo::Face::Face() : LINE : no surface given\n"
              "ERROR : kelvoface::Kelvo::Face::Face() : LINE : no loop given\n");
    EXPECT_EQ(plane->getRefCount(), 1);  // only the test's
    EXPECT_EQ(loop->getRefCount(), 1);
    EXPECT_EQ(noLoop->getSurface(), nullptr);
    EXPECT_EQ(noSurface->getLoop(), nullptr);

    capture.clear();
    // Emptiness is tested before the argument, so a real loop and null give the same message here.
    // On a face that has loops, null is reported as "no loop given".
    EXPECT_EQ(noLoop->removeLoop(loop), nullptr);
    EXPECT_EQ(noLoop->removeLoop(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : kelvoface::Kelvo::Face::removeLoop() : LINE : face is already empty\n"
              "ERROR : kelvoface::Kelvo::Face::removeLoop() : LINE : face is already empty\n");
    std::ostringstream text;
    noLoop->print(text);
    EXPECT_EQ(maskVolatile(text.str()), "Face_N : ADDR : 1 {\n  - surface = Surface (NULL)\n  - loop = 0\n}");
    releaseAll(partners);
}

// The only test of this executable that writes a plane face to Inventor.
TEST_F(BodyTest, PlaneFaceInventorNoticeComesOnce) {
    std::vector<CoEdge*> partners;
    Face* face = planeFace(triangleLoop(0, partners));
    Held hold(face);
    std::string first, second;
    {
        StreamCapture capture;
        std::ostringstream text;
        EXPECT_TRUE(face->writeToInventor(text));
        first = text.str();
        EXPECT_EQ(maskVolatile(capture.out()),
                  "TODO : kelvoface::Kelvo::Face::writePlaneTrimCurvesToInventor() : LINE : "
                  "writePlaneTrimCurvesToInventor no longer supported\n");
        // Drops the first notice so that the second write can be checked for complete silence on
        // both streams.
        capture.clear();
        std::ostringstream again;
        face->writeToInventor(again);
        second = again.str();
        EXPECT_EQ(capture.out(), "");
        EXPECT_EQ(capture.err(), "");
    }
    // Only names made from numbers and addresses may differ between the two outputs, so they are
    // compared after masking.
    EXPECT_EQ(maskVolatile(first), maskVolatile(second));
    const std::string tail = "Separator {\nMaterial {\ndiffuseColor 0 0 1\n}\n}\n}\n";
    // Guards the subtraction below: with a shorter text it would wrap, and substr would throw.
    ASSERT_GE(first.size(), tail.size());
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
    // rfind with position 0 can match only at the very start, so this and the next check ask how
    // the text begins: with the face's node, not directly with the loop's.
    EXPECT_EQ(first.rfind("DEF Loop_", 0), std::string::npos);
    EXPECT_EQ(maskVolatile(first).rfind("DEF Face_N+N Separator {\nDEF Loop_N+N Separator {\nDEF CoEdge_", 0), 0u);
    releaseAll(partners);
}

// ---------------------------------------------------------------- shells

TEST_F(BodyTest, ShellAddAndRemoveFaces) {
    std::vector<CoEdge*> partners;
    StreamCapture capture;
    Shell* shell = new Shell(nullptr);
    Held hold(shell);
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : shell::Kelvo::Shell::Shell() : LINE : no face given\n");
    capture.clear();
    // As with an empty face, the emptiness test comes first, so null is reported as an empty shell
    // and not as a missing argument.
    EXPECT_EQ(shell->removeFace(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : shell::Kelvo::Shell::removeFace() : LINE : shell is already empty\n");

    Face* faces[4];
    for (int i = 0; i < 4; ++i) faces[i] = planeFace(triangleLoop(i, partners));
    EXPECT_EQ(shell->addFace(faces[0]), faces[0]);
    EXPECT_EQ(shell->getFace(), faces[0]);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(shell->addFace(faces[i]), faces[i]);
    EXPECT_EQ(faces[2]->getNext(), nullptr);
    EXPECT_EQ(shell->addFace(faces[3]), faces[3]);
    EXPECT_EQ(faces[2]->getNext(), faces[3]);
    for (Face* f : faces) {
        EXPECT_EQ(f->getShell(), shell);
        EXPECT_EQ(f->getRefCount(), 1);
    }

    // Adding a face of the chain again would make it a cycle.
    capture.clear();
    // Linking faces[1] behind faces[3] would lead the chain back into itself. The refusal must
    // change neither the count nor the last link.
    EXPECT_EQ(shell->addFace(faces[1]), nullptr);
    EXPECT_EQ(shell->addFace(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : shell::Kelvo::Shell::addFace() : LINE : face is already part of this shell\n"
              "ERROR : shell::Kelvo::Shell::addFace() : LINE : no face given\n");
    EXPECT_EQ(faces[1]->getRefCount(), 1);
    EXPECT_EQ(faces[3]->getNext(), nullptr);

    // A face outside the chain comes back untouched, without a message.
    Face* outside = planeFace(triangleLoop(9, partners));
    Held holdOutside(outside);
    capture.clear();
    // Removal returns its argument even when the face was not in the chain, so the result alone
    // does not show that anything was removed; addFace signals refusal with null.
    EXPECT_EQ(shell->removeFace(outside), outside);
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(outside->getRefCount(), 1);

    const int faceCount = Face::liveCount;
    // Middle and first position take different paths: one relinks the predecessor, the other moves
    // the shell's own first link. The shell had the only reference to each, so two faces die.
    EXPECT_EQ(shell->removeFace(faces[1]), faces[1]);  // middle
    EXPECT_EQ(faces[0]->getNext(), faces[2]);
    EXPECT_EQ(shell->removeFace(faces[0]), faces[0]);  // first
    EXPECT_EQ(shell->getFace(), faces[2]);
    EXPECT_EQ(Face::liveCount, faceCount - 2);
    releaseAll(partners);
}

// Lump and body are built apart from each other, each without its member. After reporting it, the
// body must still work: it prints a null lump, writes an empty but closed Separator and has an
// empty box.
TEST_F(BodyTest, LumpAndBodyWithoutMembers) {
    StreamCapture capture;
    Lump* lump = new Lump(nullptr);
    Body* body = new Body(nullptr);
    Held h1(lump), h2(body);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : lump::Kelvo::Lump::Lump() : LINE : no shell given\n"
              "ERROR : body::Kelvo::Body::Body() : LINE : no lump given\n");
    std::ostringstream text;
    body->print(text);
    EXPECT_EQ(maskVolatile(text.str()), "Body_N : ADDR : 1 {\n  - lump = 0\n}");
    std::ostringstream iv;
    EXPECT_TRUE(body->writeToInventor(iv));
    EXPECT_EQ(maskVolatile(iv.str()), "DEF Body_N+N Separator {\n}\n");
    EXPECT_TRUE(body->getBoundingBox().isEmpty());
}

TEST_F(BodyTest, GoldenPrintOfATriangleBody) {
    // No partner co-edges are made here, so each prints its partner as NULL. Each level adopts the
    // one below, so a single reference on the body is enough to free everything.
    Vertex* v[3] = {new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(1, 0, 0)), new Vertex(Point3d(0, 1, 0))};
    std::vector<CoEdge*> ring;
    for (int i = 0; i < 3; ++i)
        ring.push_back(new CoEdge(KelvoTest::makeStraightEdge(v[i], v[(i + 1) % 3]), Sense::FORWARD));
    KelvoTest::linkRing(ring);
    Body* body = new Body(new Lump(new Shell(planeFace(new Loop(ring[0])))));
    Held hold(body);
    std::ostringstream text;
    body->print(text);
    // The axes come from the plane's rule for the normal (0, 0, 1): dir2 = (0, 1, 0), then dir1 =
    // norm x dir2 = (-1, 0, 0). Vertices show a count of 2 because two edges of the triangle meet
    // at each. The text ends without a line break, and a change of indentation in any of these
    // classes' print methods breaks the comparison.
    const std::string expected = R"(Body_N : ADDR : 1 {
  - lump = ADDR
  Lump_N : ADDR : 1 {
    shell = ADDR
    Shell_N : ADDR : 1 {
      face = ADDR
      Face_N : ADDR : 1 {
        - surface =         Plane_N : ADDR : 1 {
          - surface = GmPlane( ADDR) {
            - root = ( 0, 0, 0)
            - norm = ( 0, 0, 1)
            - dir1 = ( -1, 0, 0)
            - dir2 = ( 0, 1, 0)
            - dist = 0
          }
        }
        - loop = ADDR
        Loop_N : ADDR : 1 {
          next  = 0
          start = CoEdge_N
          CoEdge_N : ADDR : 1 {
            - next = CoEdge_N
            - previous = CoEdge_N
            - partner = NULL
            - loop = Loop_N
            - sense = FORWARD
            - edge = Edge_N : ADDR : 1 {
              - sense = FORWARD
              - start = Vertex_N : ADDR : 2 {
                - geometry = Coordinate3d_N : ADDR : 1 {
                  - point = ( 0, 0, 0)
                }
              }
              - start parameter = 0
              - end = Vertex_N : ADDR : 2 {
                - geometry = Coordinate3d_N : ADDR : 1 {
                  - point = ( 1, 0, 0)
                }
              }
              - end parameter = 0
              - geometry = Curve3d_N : ADDR : 1 {
              }
            }
            - parcurve = ParCurve( NULL)
          }
          CoEdge_N : ADDR : 1 {
            - next = CoEdge_N
            - previous = CoEdge_N
            - partner = NULL
            - loop = Loop_N
            - sense = FORWARD
            - edge = Edge_N : ADDR : 1 {
              - sense = FORWARD
              - start = Vertex_N : ADDR : 2 {
                - geometry = Coordinate3d_N : ADDR : 1 {
                  - point = ( 1, 0, 0)
                }
              }
              - start parameter = 0
              - end = Vertex_N : ADDR : 2 {
                - geometry = Coordinate3d_N : ADDR : 1 {
                  - point = ( 0, 1, 0)
                }
              }
              - end parameter = 0
              - geometry = Curve3d_N : ADDR : 1 {
              }
            }
            - parcurve = ParCurve( NULL)
          }
          CoEdge_N : ADDR : 1 {
            - next = CoEdge_N
            - previous = CoEdge_N
            - partner = NULL
            - loop = Loop_N
            - sense = FORWARD
            - edge = Edge_N : ADDR : 1 {
              - sense = FORWARD
              - start = Vertex_N : ADDR : 2 {
                - geometry = Coordinate3d_N : ADDR : 1 {
                  - point = ( 0, 1, 0)
                }
              }
              - start parameter = 0
              - end = Vertex_N : ADDR : 2 {
                - geometry = Coordinate3d_N : ADDR : 1 {
                  - point = ( 0, 0, 0)
                }
              }
              - end parameter = 0
              - geometry = Curve3d_N : ADDR : 1 {
              }
            }
            - parcurve = ParCurve( NULL)
          }
        }
      }
    }
  }
})";
    EXPECT_EQ(maskVolatile(text.str()), expected);
}

} // namespace
