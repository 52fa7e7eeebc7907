// The repair driver with every method off or replaced by a fake: the run's
// steps and lines, the move back, the heal results, repeated runs and what
// the host may dispose of meanwhile.
#include "sanavoclass.h"

#include "bodyintegritycheck.h"
#include "brepobject_manipulate.h"
#include "brepobject_navigate.h"
#include "brephandlingfixtures.h"
#include "copyentity.h"
#include "healresult.h"
#include "ivobjectwriter.h"
#include "repairblock.h"
#include "repairbodies.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "settings.h"
#include "shell.h"
#include "cityfiles.h"
#include "sweeprounds.h"
#include "tsmeshsurfacens.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// ---- The round loop ---------------------------------------------------------

// Rounds as letters: "r" rotate, "p" plane.
struct RoundCase {
    // Names the case in the trace of a failure.
    const char* what;
    // Which kinds of round are switched on for the loop.
    bool rotate, plane;
    std::vector<bool> rotateChanges, planeChanges; // per round of each kind; false once used up
    std::string expected;
};

TEST(SweepRoundLoop, RoundsFollowTheChanges) {
    // With both kinds on, a rotate round is followed by a plane round whatever it changed; from
    // then on another round comes only if the last one changed something. "plane changes once"
    // runs r (no change), p (change), r (no change) and ends as "rpr". "rotate changes once" ends
    // after p, as the last round changed nothing. A kind that is alone gets a single round, even
    // if it reports a change.
    const RoundCase cases[] = {
        {"both off", false, false, {}, {}, ""},
        {"rotate only, changing", true, false, {true, true}, {}, "r"},
        {"rotate only, unchanged", true, false, {false}, {}, "r"},
        {"plane only, changing", false, true, {}, {true, true}, "p"},
        {"both, nothing changes", true, true, {false}, {false}, "rp"},
        {"plane changes once", true, true, {false, false}, {true}, "rpr"},
        {"rotate changes once", true, true, {true}, {false}, "rp"},
        {"rotate then plane then rotate change", true, true, {true, true, false}, {true, false}, "rprp"},
        {"plane keeps changing, rotate never", true, true, {false, false, false}, {true, true}, "rpr"},
        {"alternating changes", true, true, {false, true, false}, {true, false}, "rprp"},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rounds;
        std::size_t r = 0, p = 0;
        SweepLoop loop(c.rotate, c.plane);
        // next() gives the kind of the coming round and None at the end; every round it gives is
        // answered with one roundDone(), on whose value the following next() depends.
        for (SweepLoop::Kind kind; (kind = loop.next()) != SweepLoop::Kind::None;) {
            // Stops a loop that would not end. The longest expected sequence has four rounds.
            ASSERT_LT(rounds.size(), 10u);
            if (kind == SweepLoop::Kind::Rotate) {
                rounds += "r";
                // The index moves on only while there are entries left, because the right side of
                // && is not evaluated otherwise. Rounds beyond the list therefore count as
                // unchanged.
                loop.roundDone(r < c.rotateChanges.size() && c.rotateChanges[r++]);
            } else {
                rounds += "p";
                loop.roundDone(p < c.planeChanges.size() && c.planeChanges[p++]);
            }
        }
        EXPECT_EQ(rounds, c.expected);
    }
    SweepLoop left(true, true);
    // Leaving before the first round has to suppress even the rounds that both kinds would
    // otherwise get unconditionally.
    left.leave();
    EXPECT_EQ(left.next(), SweepLoop::Kind::None);

    // The three values fit a limit of 100 rounds per face with a floor of 1000: 25 faces give
    // 2500, 10 faces reach just 1000, and no face at all still gives 1000.
    EXPECT_EQ(sweepRoundLimit(0), 1000);
    EXPECT_EQ(sweepRoundLimit(10), 1000);
    EXPECT_EQ(sweepRoundLimit(25), 2500);
}

// ---- The driver ---------------------------------------------------------------

int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Moves the unit cube and shifts its ids by the offset. The tests lean on the resulting numbers:
// points 101 to 108 and polygons 201 to 206 become 1101 and 1201 onwards with an offset of 1000.
FeatureGeometry movedCube(double dx, double dy, double dz, int idOffset) {
    return movedGeometry(unitCubeGeometry(), dx, dy, dz, idOffset);
}

class SanavoTest : public RepairTest {};

// The coordinates as one flat list, x, y, z for each point, for comparing a feature's mesh before
// and after a run.
std::vector<double> pointsOf(const HalvorFeature* f) {
    std::vector<double> xyz;
    f->getPoints(xyz);
    return xyz;
}

// The heal result's vertices as id -> (x, y, z), order aside.
std::map<int, std::vector<double>> vertexValues(const HealResult& r) {
    // Ids and values are parallel lists: the vertex at position i has its coordinates at 3i, 3i +
    // 1 and 3i + 2. An id reported twice would simply overwrite its entry here, so that each comes
    // once has to be checked on the id list itself.
    std::map<int, std::vector<double>> byId;
    const auto& ids = r.getChangedOrAddedVertexIds();
    const auto& values = r.getChangedOrAddedVertexValues();
    for (std::size_t i = 0; i < ids.size(); ++i)
        byId[ids[i]] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
    return byId;
}

TEST_F(SanavoTest, AllMethodsOffReportsEveryVertexAndFaceAsChanged) {
    HalvorFeature* first = addFeature(unitCubeGeometry(), "B1");
    HalvorFeature* noMesh = addFeatureWithoutMesh("B_NONE");
    HalvorFeature* third = addFeature(movedCube(3, 0, 0, 1000), "B3");
    ASSERT_EQ(run(), 0);

    // The run index is the place in the list of features and counts the one without a mesh too.
    // The buildings have no such gap: the second building belongs to feature 2.
    EXPECT_EQ(first->getRunIndex(), 0);
    EXPECT_EQ(noMesh->getRunIndex(), 1);
    EXPECT_EQ(third->getRunIndex(), 2);
    // The whole error text is compared, so the feature without a mesh causes this one warning and
    // the run goes on to the third.
    EXPECT_EQ(err, "  WARNING : sanavoclass::Kelvo::SanavoClass::startSanavoMethod() : LINE : "
                   "There is no mesh for this feature!\n");
    ASSERT_EQ(repair->getBuildings().size(), 2u);
    EXPECT_EQ(repair->getBuildings()[0]->getFeatureNumber(), 0);
    EXPECT_EQ(repair->getBuildings()[1]->getFeatureNumber(), 2);
    EXPECT_EQ(repair->getOriginalBodies().size(), 2u);
    EXPECT_EQ(repair->getFinalBodies().size(), 2u);

    // A feature that got no building has no result either; a caller has to expect null here.
    EXPECT_EQ(repair->getHealResult(noMesh), nullptr);
    const FeatureGeometry cube = unitCubeGeometry();
    HealResult* r = repair->getHealResult(first);
    ASSERT_NE(r, nullptr);
    // A sorted copy, because the order of the vertices in a result is not part of what is
    // promised. The polygons below are compared unsorted, as their order is the face order.
    std::vector<int> ids = r->getChangedOrAddedVertexIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, cube.pointIds) << "every vertex, once";
    EXPECT_EQ(r->getChangedOrAddedVertexValues().size(), 3 * ids.size());
    EXPECT_EQ(vertexValues(*r)[107], (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(r->getChangedOrAddedPolygonIds(), cube.polygonIds) << "every face in face order";
    // A polygon is a stream of point ids in which -1 opens a ring. No method ran, so the ring
    // comes back just as the cube gave it.
    EXPECT_EQ(r->getChangedOrAddedPolygon(201), (PolygonStream{-1, 101, 104, 103, 102}));
    EXPECT_EQ(r->getChangedOrAddedPolygon(206), (PolygonStream{-1, 102, 103, 107, 106}));
    HealResult* r3 = repair->getHealResult(third);
    ASSERT_NE(r3, nullptr);
    EXPECT_EQ(r3->getChangedOrAddedPolygon(1201), (PolygonStream{-1, 1101, 1104, 1103, 1102}));
    EXPECT_EQ(vertexValues(*r3)[1107], (std::vector<double>{4, 1, 1}));

    // The results were handed out: the test frees them as the host would.
    repair->healResultDeleted(r);
    // The repair has been told before the object goes, so that it drops its own pointer to it. The
    // other way round it would for a moment hold a pointer to freed memory. All results fetched
    // with getHealResult in these tests are given back in this order.
    delete r;
    repair->healResultDeleted(r3);
    delete r3;
    EXPECT_EQ(repair->getHealResult(first), nullptr) << "a deleted result is never handed out again";
}

TEST_F(SanavoTest, TheRunWritesItsStepsInOrder) {
    addFeature(unitCubeGeometry(), "B1");
    settings.general.verbose = true;
    ASSERT_EQ(run(), 0);
    const std::string expectedStart =
        "\nCHECK INTEGRITY OF ORIGINAL BODIES \n"
        " CHECK FOR BUILDING B1";
    // Compared from the first character on, so nothing may be printed ahead of the first integrity
    // check.
    EXPECT_EQ(out.substr(0, expectedStart.size()), expectedStart) << out;
    const char* const inOrder[] = {
        "  -> OK\nCHECK INTEGRITY OF ORIGINAL BODIES END\n",
        "\nCHECK INTEGRITY AFTER MERGE AND SWEEP \n CHECK FOR BUILDING B1",
        "CHECK INTEGRITY AFTER MERGE AND SWEEP END\n",
        "\nCHECK INTEGRITY OF FINAL BODIES \n CHECK FOR BUILDING B1",
        "CHECK INTEGRITY OF FINAL BODIES END\n",
        "MOVE BUILDING BLOCK BACK TO ORIGINAL POSITION \n",
        " setTrackChanges for Building B1\n",
        "\n--------------------------- \n--- HEAL RESULT ----------- \n--------------------------- \n"
        " Changes for Building : B1\n",
        "  changed Vertex : \n        101  ( 0, 0, 0)\n",
        "  changed Polygon : \n     Polygon ID : 201\n     Vertex IDs : \n        101  ( 0, 0, 0) ADDR\n",
        "--------------------------- \n--------------------------- \n",
    };
    // Each piece is searched from one character behind the start of the one before. That enforces
    // their order but lets neighbours overlap, as when one piece ends with the line break that the
    // next begins with.
    std::size_t at = 0;
    for (const char* piece : inOrder) {
        SCOPED_TRACE(piece);
        const std::size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << out;
        at = found + 1;
    }
    // The merge, boolean and sweep steps announce themselves only when they are switched on; the
    // integrity checks above are printed regardless.
    EXPECT_EQ(out.find("USE MERGE ALGORITHM"), std::string::npos) << "no method is switched on";
    EXPECT_EQ(out.find("USE BOOLEAN ALGORITHM"), std::string::npos);
    EXPECT_EQ(out.find("USE SWEEP"), std::string::npos);
    EXPECT_EQ(out.find("TODO"), std::string::npos) << "no method ran";
}

TEST_F(SanavoTest, TheMoveBackTouchesTheWorkingBodiesOnly) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    const std::vector<double> before = pointsOf(f);
    // Added to each vertex of the working body: corner 107 at (1, 1, 1) has to be reported at (11,
    // -19, 1.5).
    settings.exportSettings.translation = Vector3d(10, -20, 0.5);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(pointsOf(f), before) << "the feature's mesh stays where the host put it";
    HealResult* r = repair->getHealResult(f);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(vertexValues(*r)[107], (std::vector<double>{11, -19, 1.5}));
    // Every face's plane moved with its vertices, each shared plane once.
    Body* working = repair->getBuildings()[0]->getWorkingBody();
    // A vertex lies on a face's plane when normal times point equals the plane's distance. Moving
    // the vertices alone would break this, and so would moving a plane twice because two faces
    // share it. For the cube's upper side, with the normal along z, a shift of 0.5 takes the
    // distance from 1 to 1.5.
    for (Face* face : bodyFaces(working)) {
        const GmPlane& plane = static_cast<Plane*>(face->getSurface())->getPlane();
        for (CoEdge* c : loopCoEdges(face->getLoop())) {
            const Point3d p = c->getStartVertex()->getLabelPoint();
            EXPECT_NEAR(plane.norm.x * p.x + plane.norm.y * p.y + plane.norm.z * p.z, plane.dist, 1e-12);
        }
    }
    for (Vertex* v : bodyVertices(repair->getOriginalBodies()[0]))
        EXPECT_LE(v->getLabelPoint().x, 1.0) << "the original body is not moved";
    repair->healResultDeleted(r);
    delete r;

    // Kept translation: no move, no line.
    SanavoClass kept;
    // A second repair object has its own settings, which the test's settings must be attached to
    // before they reach it. The change on the next line still takes effect, though it is made
    // after the attaching.
    settings.attachTo(kept.getSettings());
    settings.exportSettings.keepTranslation = true;
    kept.addFeature(f);
    // This repair is started directly and not through the fixture's run(), so its output has to be
    // captured here.
    MaskedCapture capture;
    ASSERT_EQ(kept.startSanavoMethod(), 0);
    EXPECT_EQ(capture.out().find("MOVE BUILDING BLOCK BACK"), std::string::npos);
    HealResult* unmoved = kept.getHealResult(f);
    ASSERT_NE(unmoved, nullptr);
    EXPECT_EQ(vertexValues(*unmoved)[107], (std::vector<double>{1, 1, 1}));
    kept.healResultDeleted(unmoved);
    delete unmoved;
}

// A square and its back, glued along all four edges: a body that bounds
// nothing, which the merge may take away.
FeatureGeometry foldedSquare() {
    // Four points and two rings, the second running backwards (4, 3, 2, 1). Each edge is thus used
    // once in each direction, and every co-edge finds its partner in the other face. The polygon
    // ids are 11 and 12.
    return {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 2, 3, 4}, {-1, 1, 2, 3, 4, -1, 4, 3, 2, 1}, {11, 12}};
}

TEST_F(SanavoTest, FakeMethodsRemoveABodyAndSplitAFace) {
    HalvorFeature* removed = addFeature(foldedSquare(), "GONE");
    HalvorFeature* split = addFeature(movedCube(3, 0, 0, 1000), "SPLIT");
    settings.merge.useMerge = true;
    repair->methods.merge = [](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
        if (b->getName() == "GONE") {
            // Without a working body the building counts as removed, as isRemoved() confirms after
            // the run.
            b->setWorkingBody(nullptr);
            return;
        }
        // A face's copy without identifier joins the shell: the new part of a split.
        Body* body = b->getWorkingBody();
        // The copy is made of the first face, which carries polygon 1201. That is why the new
        // polygon is later expected with the very ring of 1201.
        Face* source = bodyFaces(body).front();
        CopyEntity copier;
        copier.apply(source);
        Face* part = static_cast<Face*>(copier.outputs.front());
        // The copy would otherwise carry the identifier of its source. With -1 it is taken for a
        // new face, and the run gives it a number of its own.
        TrackChanges::setPolygonID(-1, part);
        getFirstShell(body)->addFace(part);
    };
    ASSERT_EQ(run(), 0);
    EXPECT_NE(out.find("USE MERGE ALGORITHM \n"), std::string::npos);
    EXPECT_TRUE(repair->getBuildings()[0]->isRemoved());

    HealResult* gone = repair->getHealResult(removed);
    ASSERT_NE(gone, nullptr);
    // A removed body is reported through its polygons alone: each id is listed with an empty
    // stream, which is how a result says that a polygon is deleted.
    EXPECT_TRUE(gone->getChangedOrAddedVertexIds().empty()) << "deleted points are not reported";
    EXPECT_EQ(gone->getChangedOrAddedPolygonIds(), foldedSquare().polygonIds);
    for (int id : gone->getChangedOrAddedPolygonIds()) EXPECT_TRUE(gone->getChangedOrAddedPolygon(id).empty());

    HealResult* parts = repair->getHealResult(split);
    ASSERT_NE(parts, nullptr);
    const std::vector<int> polygons = parts->getChangedOrAddedPolygonIds();
    // The cube's six faces and the added copy.
    ASSERT_EQ(polygons.size(), 7u);
    EXPECT_EQ(polygons.front(), 1207) << "new polygons first, numbered above the largest (1206)";
    EXPECT_EQ(parts->getChangedOrAddedPolygon(1207), (PolygonStream{-1, 1101, 1104, 1103, 1102}));
    EXPECT_EQ(parts->getChangedOrAddedPolygon(1201), (PolygonStream{-1, 1101, 1104, 1103, 1102}));
    for (HealResult* r : {gone, parts}) {
        repair->healResultDeleted(r);
        delete r;
    }
}

// Moves the working body's first vertex by `dz`: a change the sweeps'
// state hash sees.
void nudge(SanavoBuilding* b, double dz) { moveVertex(bodyVertices(b->getWorkingBody()).front(), Vector3d(0, 0, dz)); }

// Breaks the first face's ring: its second co-edge no longer points back.
void breakRing(SanavoBuilding* b) {
    // The back link of the second co-edge is set past the first one, to that one's predecessor.
    // Going forward and back again no longer ends where it began, which the integrity check has to
    // notice.
    CoEdge* c = bodyFaces(b->getWorkingBody()).front()->getLoop()->getStart();
    c->getNext()->setPreviousField(c->getPrevious());
}

TEST_F(SanavoTest, SweepRoundsCallTheMethodsOfActiveBuildings) {
    addFeature(unitCubeGeometry(), "B1");
    settings.sweep.useSweepRotate = true;
    settings.sweep.useSweepPlane = true;
    settings.exportSettings.writeIntermediateIV = true;
    std::string rounds;
    int planeCalls = 0;
    repair->methods.sweepRotate = [&](SanavoBuilding*, SanavoSettings*, IVObjectWriter* w) {
        rounds += "r";
        // The fakes get a writer here because intermediate files are switched on above.
        EXPECT_NE(w, nullptr);
        return false;
    };
    repair->methods.sweepPlane = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
        rounds += "p";
        // The first plane round changes the body, which brings on one more rotate round. That one
        // changes nothing, so the rounds end as "rpr" and this early return is only there for a
        // loop that runs on.
        if (++planeCalls > 1) return false;
        // The body must really change: a round that merely returns true but leaves the same state
        // is treated as unchanged.
        nudge(b, 0.01);
        return true;
    };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(rounds, "rpr");
    EXPECT_NE(out.find("\nUSE SWEEP ROTATE ALGORITHM \nUSE SWEEP ROTATE ALGORITHM END\n"), std::string::npos);
    EXPECT_NE(out.find("   -> writeIVObject (new) : B1_rs__\n"), std::string::npos)
        << "after the plane round that changed something";
}

// Each building keeps to its own rounds: one that every plane round changes
// and one that every rotate round changes no longer keep each other, and the
// settled ones beside them, in the rounds.
TEST_F(SanavoTest, EachBuildingFollowsItsOwnSweepRounds) {
    // Two buildings that no round changes stand around one changed by every plane round and one
    // changed by every rotate round, so that any influence of one building on another's rounds
    // would show in the sequences.
    const std::vector<std::string> names = {"SETTLED1", "BY_PLANE", "BY_ROTATE", "SETTLED2"};
    settings.sweep.useSweepRotate = true;
    settings.sweep.useSweepPlane = true;
    settings.exportSettings.writeIntermediateIV = true;
    std::map<std::string, std::string> rounds;
    // Kept as a function because freshRepair() below starts with a new repair, on which the fakes
    // have to be set again.
    const auto fakeSweeps = [&] {
        repair->methods.sweepRotate = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            rounds[b->getName()] += "r";
            if (b->getName() != "BY_ROTATE") return false;
            nudge(b, 0.01);
            return true;
        };
        repair->methods.sweepPlane = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            rounds[b->getName()] += "p";
            if (b->getName() != "BY_PLANE") return false;
            nudge(b, -0.01);
            return true;
        };
    };
    fakeSweeps();
    // BY_PLANE is changed by its plane round, so a rotate round follows; that one leaves it alone
    // and it stops at "rpr". BY_ROTATE is changed by its first round, but the plane round after it
    // changes nothing, so it stops at "rp" like the settled ones.
    const std::map<std::string, std::string> expected = {
        {"SETTLED1", "rp"}, {"BY_PLANE", "rpr"}, {"BY_ROTATE", "rp"}, {"SETTLED2", "rp"}};
    // A distance of 3 between unit cubes keeps them from touching, and the id offsets 0, 1000,
    // 2000 and 3000 keep their points and polygons apart.
    for (std::size_t i = 0; i < names.size(); ++i) addFeature(movedCube(3.0 * i, 0, 0, 1000 * int(i)), names[i]);
    IVDirectory dir;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(rounds, expected);
    EXPECT_EQ(err, "");
    // Each file shows a building after a round that changed it.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"BY_PLANE_rs__", "BY_ROTATE_r__"}));

    // Alone, or beside the others: the same rounds.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        freshRepair();
        fakeSweeps();
        rounds.clear();
        // Each building is now the only one in its run, at the place and with the ids of the plain
        // unit cube. Equal sequences show that the rounds depend on the building itself.
        addFeature(unitCubeGeometry(), name);
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(rounds[name], expected.at(name));
    }
}

TEST_F(SanavoTest, SweepRoundsEndAtARepeatedStateOrAtTheBuildingsOwnBackstop) {
    settings.sweep.useSweepRotate = true;
    settings.sweep.useSweepPlane = true;
    std::map<std::string, int> calls;
    // CYCLE goes up in every rotate round and down in every plane round;
    // DRIFT goes up in every round; SAME reports a change and makes none.
    const auto sweep = [&](double cycleStep) {
        // The step is captured by value because the returned function outlives the call that made
        // it; a reference to the parameter would dangle by the time the run calls it.
        return [&, cycleStep](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            ++calls[b->getName()];
            if (b->getName() == "CYCLE") nudge(b, cycleStep);
            if (b->getName() == "DRIFT") nudge(b, 0.001);
            return true;
        };
    };
    // Steps of 0.5 up and down are exact in binary, so the vertex goes 0, 0.5, 0 and the state
    // after the plane round equals the starting state bit for bit. With a step such as 0.1
    // rounding could keep the two apart at some coordinates.
    repair->methods.sweepRotate = sweep(0.5);
    repair->methods.sweepPlane = sweep(-0.5);
    addFeature(unitCubeGeometry(), "CYCLE");
    addFeature(movedCube(3, 0, 0, 1000), "DRIFT");
    addFeature(movedCube(6, 0, 0, 2000), "SAME");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(calls["CYCLE"], 2) << "back where it started after its plane round";
    // Rotate and plane rounds are counted together here. DRIFT's steps all go the same way, so no
    // earlier state comes back and only the limit ends its rounds.
    EXPECT_EQ(calls["DRIFT"], 1000) << "six faces: its backstop is 1000 rounds";
    EXPECT_EQ(calls["SAME"], 2) << "a change that left nothing counts as none";
    const std::string warning = "WARNING : sanavoclass::Kelvo::SanavoClass::startSanavoMethod() : LINE : ";
    EXPECT_NE(err.find(warning + "building CYCLE came back to an earlier state of its sweep rounds; it leaves them\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(warning + "sweep rounds of building DRIFT stopped after 1000 rounds, each changing it\n"),
              std::string::npos)
        << err;
    // Ending because nothing changed is the normal end of the rounds and gives no warning, even
    // though the method claimed a change.
    EXPECT_EQ(err.find("SAME"), std::string::npos) << err;
}

// ---- Bodies that come back ------------------------------------------------

// The check the driver runs at the end of a run with the union on.
bool passesFinalCheck(const Body* body, std::string* report = nullptr) {
    return passesCheck(body, false, false, true, report);
}

const std::string runWarning = "  WARNING : sanavoclass::Kelvo::SanavoClass::startSanavoMethod() : LINE : ";
const std::string runError = "  ERROR : sanavoclass::Kelvo::SanavoClass::startSanavoMethod() : LINE : ";

// A method that throws on the second of three buildings: the others keep
// what the method did to them, the second gets the body of its last passed
// check back and takes no further method; every feature gets its result.
TEST_F(SanavoTest, AMethodThatThrowsGivesItsBuildingTheCheckedBodyBack) {
    struct Case {
        const char* what;
        // Throws the case's exception; it is called in the middle of the merge of B2.
        std::function<void()> raise;
        std::string text;
    };
    // A standard exception is reported with its own text. The thrown number has none, so it gets a
    // fixed wording, and it must not escape from the run either.
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
        {"a CGAL failure", [] { throw std::logic_error("CGAL ERROR: precondition violation!"); },
         "CGAL ERROR: precondition violation!"},
        {"no standard exception", [] { throw 7; }, "an unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with a new repair; the switches and fakes are set again after it.
        freshRepair();
        settings.merge.useMerge = true;
        settings.sweep.useSweepPlane = true;
        std::vector<HalvorFeature*> f;
        for (int i = 0; i < 3; ++i) f.push_back(addFeature(movedCube(3.0 * i, 0, 0, 1000 * i), "B" + std::to_string(i + 1)));
        std::string swept;
        repair->methods.merge = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            // B2 is moved before it throws. The half-done change is what has to disappear: with
            // the throw first, the test could not tell a restored body from one that was simply
            // left alone.
            nudge(b, 0.25);
            if (b->getName() == "B2") c.raise();
        };
        repair->methods.sweepPlane = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            swept += b->getName() + ";";
            return false;
        };
        // A method that fails costs one building its changes, not the run its success: the return
        // value stays 0.
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(err, runError + "merge of building B2 failed (" + c.text +
                           "); its body of the last check it passed comes back\n");
        EXPECT_EQ(swept, "B1;B3;") << "the second takes no further method";
        for (int i = 0; i < 3; ++i) {
            HealResult* r = repair->getHealResult(f[i]);
            ASSERT_NE(r, nullptr) << i;
            // Point 101 of each cube is its first vertex, the one nudged.
            EXPECT_EQ(vertexValues(*r)[101 + 1000 * i],
                      (std::vector<double>{3.0 * i, 0, i == 1 ? 0.0 : 0.25}))
                << i;
            repair->healResultDeleted(r);
            delete r;
        }
        for (Body* body : repair->getFinalBodies()) EXPECT_TRUE(passesFinalCheck(body));
    }
}

TEST_F(SanavoTest, AUnionThatThrowsGivesEveryBuildingItsCheckedBodyBack) {
    HalvorFeature* keep = addFeature(unitCubeGeometry(), "KEEP");
    HalvorFeature* absorbed = addFeature(movedCube(1, 0, 0, 1000), "ABSORBED");
    settings.boolSettings.useUnion = true;
    settings.merge.useMerge = true;
    // Counts the merges before and after the union. With the union on, the buildings would be
    // merged again afterwards; two calls mean that this second pass was skipped for both.
    int merges = 0;
    repair->methods.merge = [&](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) { ++merges; };
    repair->methods.unite = [](SanavoClass* r, SanavoSettings*, IVObjectWriter*) {
        SanavoBuilding* kept = r->getBuildings()[0];
        SanavoBuilding* gone = r->getBuildings()[1];
        // Half way: the two joined, the united body not yet made.
        r->combineBuildings(kept, gone, nullptr);
        throw std::runtime_error("Nef construction failed");
    };
    // The union works on all the buildings together, so its failure cannot be pinned to one of
    // them. Both are set back, including the lists of features and original bodies that the
    // joining had already extended.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(err, runError + "union failed (Nef construction failed)\n" + runError +
                       "every building gets its body of the last check it passed back\n");
    EXPECT_EQ(merges, 2) << "only the first merge: the buildings take no further method";
    ASSERT_EQ(repair->getBuildings().size(), 2u);
    for (SanavoBuilding* b : repair->getBuildings()) {
        EXPECT_TRUE(b->isPresent()) << b->getName();
        ASSERT_NE(b->getWorkingBody(), nullptr);
        // One feature and one original body each: the entries that KEEP had taken over from
        // ABSORBED are gone again.
        EXPECT_EQ(b->features.size(), 1u);
        EXPECT_EQ(b->originalBodies.size(), 1u);
        EXPECT_EQ(bodyFaces(b->getWorkingBody()).size(), 6u);
    }
    for (HalvorFeature* f : {keep, absorbed}) {
        HealResult* r = repair->getHealResult(f);
        ASSERT_NE(r, nullptr);
        // Six polygons with points in them for both features. Had ABSORBED stayed absorbed, its
        // polygons would be listed with empty streams.
        EXPECT_EQ(r->getChangedOrAddedPolygonIds().size(), 6u);
        for (int id : r->getChangedOrAddedPolygonIds()) EXPECT_FALSE(r->getChangedOrAddedPolygon(id).empty());
        repair->healResultDeleted(r);
        delete r;
    }
}

TEST_F(SanavoTest, AComparisonOrOutputFileThatThrowsLeavesTheRunItsResults) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    settings.general.compareVolume = true;
    settings.exportSettings.writeStep = true;
    // The comparison and the STEP files only look at bodies that are already finished. A failure
    // there is reported as an error, but no building has to be set back for it.
    repair->methods.compareBodies = [](std::vector<SanavoBuilding*>, SanavoSettings_General*) {
        throw std::runtime_error("no volume");
    };
    repair->methods.writeStartStep = [](SanavoClass*, bool) { throw std::bad_alloc(); };
    std::string written;
    repair->methods.writeEndStep = [&](SanavoClass*, bool) { written += "end;"; };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(err, runError + "comparison failed (no volume)\n" + runError +
                       "STEP file of the bodies before failed (std::bad_alloc)\n");
    // The end file is still written after the start file failed: each output step catches its own
    // failure.
    EXPECT_EQ(written, "end;");
    HealResult* r = repair->getHealResult(f);
    ASSERT_NE(r, nullptr);
    repair->healResultDeleted(r);
    delete r;
}

// A body that a method broke comes back as it was at the last check it
// passed, at each later check; the other buildings keep their work.
TEST_F(SanavoTest, ABuildingThatFailsALaterCheckGetsTheBodyOfItsLastPassedCheckBack) {
    struct Case {
        const char* what;
        // Switches the union on, which brings a second pass of merge and sweep behind it.
        bool unite;
        // The sweep round (counted over the run) that breaks B2.
        int breakingRound;
        const char* step;
        // Where B2's point 1101 stands after the run.
        double z;
    };
    // With plane sweeps alone a building gets one round per pass. In the first case B2 breaks in
    // its only round and falls back to the input, z = 0. In the second it passes the checks after
    // its first round at z = 0.25, breaks in the round after the union, and comes back at 0.25.
    // The other buildings keep both steps, 0.5.
    const Case cases[] = {
        {"after merge and sweep", false, 1, "after merge and sweep", 0.0},
        {"at the end, after the union", true, 2, "at the end of the run", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRepair();
        settings.sweep.useSweepPlane = true;
        settings.boolSettings.useUnion = c.unite;
        // Edges without a partner are not tolerated in these checks. The closed cubes meet this
        // rule from the start.
        settings.general.allowMissingPartner = false;
        std::vector<HalvorFeature*> f;
        for (int i = 0; i < 3; ++i) f.push_back(addFeature(movedCube(3.0 * i, 0, 0, 1000 * i), "B" + std::to_string(i + 1)));
        std::map<std::string, int> rounds;
        // The union and the hole closing do nothing here. They are replaced so that only the sweep
        // touches the bodies and the expected heights can be worked out by hand.
        repair->methods.unite = [](SanavoClass*, SanavoSettings*, IVObjectWriter*) {};
        repair->methods.fixHole = [](SanavoClass*, SanavoSettings*, IVObjectWriter*, Body*) {};
        repair->methods.sweepPlane = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            nudge(b, 0.25);
            // Because of the short circuit only B2's rounds are counted. It is nudged before it is
            // broken, so the height shows which of its states came back.
            if (b->getName() == "B2" && ++rounds["B2"] == c.breakingRound) breakRing(b);
            return true;
        };
        ASSERT_EQ(run(), 0);
        EXPECT_NE(out.find("   Final building is NOT valid !!\n"), std::string::npos) << out;
        EXPECT_EQ(err, runWarning + "building B2 is not valid " + c.step +
                           "; its body of the last check it passed comes back\n");
        ASSERT_EQ(repair->getFinalBodies().size(), 3u);
        for (Body* body : repair->getFinalBodies()) {
            std::string report;
            EXPECT_TRUE(passesFinalCheck(body, &report)) << report;
        }
        // The building is valid again because the flag speaks of the body it holds now, not of the
        // one that failed.
        EXPECT_TRUE(repair->getBuildings()[1]->isValid()) << "the body it holds passed";
        for (int i = 0; i < 3; ++i) {
            HealResult* r = repair->getHealResult(f[i]);
            ASSERT_NE(r, nullptr);
            // The first building and the third are nudged once without the union and twice with
            // it; B2 has the height of its last passed check.
            const double z = i == 1 ? c.z : (c.unite ? 0.5 : 0.25);
            EXPECT_EQ(vertexValues(*r)[101 + 1000 * i], (std::vector<double>{3.0 * i, 0, z})) << i;
            repair->healResultDeleted(r);
            delete r;
        }
    }
}

TEST_F(SanavoTest, ABuildingInvalidFromTheStartTakesNoMethodAndIsNotCheckedAgain) {
    settings.general.verbose = true;
    settings.general.allowMissingPartner = false;
    settings.merge.useMerge = true;
    addFeature(unitCubeGeometry(), "GOOD");
    // The cube without face 206 has four edges that belong to one face only. With missing partners
    // not allowed, it fails the very first check.
    HalvorFeature* open = addFeature(movedGeometry(unitCubeWithout({206}), 3, 0, 0, 1000), "OPEN");
    std::string merged;
    repair->methods.merge = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) { merged += b->getName() + ";"; };
    ASSERT_EQ(run(), 0);
    EXPECT_NE(out.find(" CHECK FOR BUILDING OPEN"), std::string::npos);
    EXPECT_NE(out.find("   Original building is NOT valid!!\n"), std::string::npos) << out;
    // An invalid building is passed over by the methods, since they expect a sound body.
    EXPECT_EQ(merged, "GOOD;");
    // The later checks name it and pass it over: its body, still open, is
    // not checked again.
    EXPECT_EQ(countOf(out, "NOT valid"), 1) << out;
    EXPECT_NE(out.find("\nCHECK INTEGRITY OF FINAL BODIES \n CHECK FOR BUILDING GOOD  -> OK\n"
                       " CHECK FOR BUILDING OPEN  -> OK\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(repair->getBuildings()[1]->isValid());
    HealResult* r = repair->getHealResult(open);
    ASSERT_NE(r, nullptr);
    // The cube's six polygons less the one left out.
    EXPECT_EQ(r->getChangedOrAddedPolygonIds().size(), 5u) << "its polygons, as they came";
    repair->healResultDeleted(r);
    delete r;
}

// A sweep round after which a sound body is gone is undone; a body of faces
// that only pair with each other may go.
TEST_F(SanavoTest, ASweepRoundThatCollapsesASoundBodyIsUndone) {
    // Both sweeps are on so that the test can see a building leave the rounds: after the undone
    // rotate round no plane round may follow.
    settings.sweep.useSweepRotate = true;
    settings.sweep.useSweepPlane = true;
    HalvorFeature* box = addFeature(unitCubeGeometry(), "BOX");
    HalvorFeature* fold = addFeature(
        ringGeometry({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}, {{{0, 1, 2, 3}}, {{3, 2, 1, 0}}}), "FOLD");
    // A sweep that does not announce its edit: the driver holds no body of
    // the round's start, and the last check's comes back.
    HalvorFeature* unannounced = addFeature(movedCube(9, 0, 0, 1000), "UNANNOUNCED");
    // A body folded flat is gone as a solid, though faces are left.
    HalvorFeature* flat = addFeature(movedCube(12, 0, 0, 2000), "FLAT");
    std::map<std::string, std::string> rounds;
    const auto collapse = [&](const char* kind) {
        // The kind is captured by value because the returned function is called long after
        // collapse() has returned.
        return [&, kind](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            rounds[b->getName()] += kind;
            // Announcing the edit has to come before the first change, as this is the moment at
            // which the driver can still keep the body as it was when the round began.
            if (b->getName() != "UNANNOUNCED") b->beforeRoundEdit();
            if (b->getName() == "FLAT") {
                // Each vertex is moved down by its own height: the upper ones go from 1 to 0, the
                // lower ones stay. All the faces are still there, so the collapse cannot be found
                // by looking for a missing body or missing faces.
                for (Vertex* v : bodyVertices(b->getWorkingBody()))
                    moveVertex(v, Vector3d(0, 0, -v->getLabelPoint().z));
                return true;
            }
            nudge(b, 0.25);
            b->setWorkingBody(nullptr);
            return true;
        };
    };
    repair->methods.sweepRotate = collapse("r");
    repair->methods.sweepPlane = collapse("p");
    ASSERT_EQ(run(), 0);
    // Each building has a single rotate round: three were set back and left the rounds, and FOLD
    // no longer has a body to sweep.
    EXPECT_EQ(rounds, (std::map<std::string, std::string>{
                          {"BOX", "r"}, {"FOLD", "r"}, {"UNANNOUNCED", "r"}, {"FLAT", "r"}}));
    const std::string undone = "; its body before the round comes back and it leaves the sweep rounds\n";
    // Three warnings for four collapsed buildings. FOLD's two faces bounded nothing, so its loss
    // is accepted without a word. UNANNOUNCED has a different text because its body comes from the
    // last check and not from the start of the round.
    EXPECT_EQ(err, runWarning + "the sweep rotate round collapsed building BOX" + undone + runWarning +
                       "the sweep rotate round collapsed building UNANNOUNCED; its body of the last check it passed "
                       "comes back\n" +
                       runWarning + "the sweep rotate round collapsed building FLAT" + undone);
    EXPECT_TRUE(repair->getBuildings()[0]->isPresent());
    EXPECT_TRUE(repair->getBuildings()[1]->isRemoved());
    EXPECT_TRUE(repair->getBuildings()[2]->isPresent());
    // 1107 and 2107 are upper corners of the two cubes. Their height of 1 shows that the bodies
    // came back whole, in the case of FLAT with the height it had lost.
    for (const auto& [f, top] : {std::make_pair(unannounced, 1107), std::make_pair(flat, 2107)}) {
        HealResult* back = repair->getHealResult(f);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(vertexValues(*back)[top].at(2), 1.0) << top;
        repair->healResultDeleted(back);
        delete back;
    }
    HealResult* kept = repair->getHealResult(box);
    ASSERT_NE(kept, nullptr);
    // The nudge by 0.25 was made in the collapsed round and went with it.
    EXPECT_EQ(vertexValues(*kept)[101], (std::vector<double>{0, 0, 0})) << "as before the round";
    HealResult* gone = repair->getHealResult(fold);
    // The feature whose body was let go still has a result, in which both its polygons are marked
    // as deleted.
    expectAllPolygonsDeleted(gone, 2);
    for (HealResult* r : {kept, gone}) {
        repair->healResultDeleted(r);
        delete r;
    }
}

// Two boxes with stepped tops, side by side, corners jittered by up to
// 5 mm, repaired with every method on and the union: after the union the
// merge left a co-edge without partner (the first pair), a hand-over of a
// folded face stopped half way (the second), a face split dropped a hole of
// the united body (the third). Each went broken into the results.
FeatureGeometry steppedBox(const std::vector<double>& coordinates, int idBase) {
    // Builds the box from 12 points given as 36 numbers. Points 0 to 3 are the floor, 4 to 7 one
    // level of the top and 8 to 11 the other. With a base of 1000 the points are 1000 to 1011 and
    // the polygons 1100 to 1107.
    FeatureGeometry g;
    g.coordinates = coordinates;
    for (int i = 0; i < 12; ++i) g.pointIds.push_back(idBase + i);
    // Eight faces: the floor, the two levels, the riser between them (5, 8, 11, 6), the two end
    // walls, and the two long sides, which have six corners because they follow the step. Each
    // edge is run through once in each direction, so the box is closed.
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1},  {4, 5, 6, 7},       {8, 9, 10, 11},
                                                 {5, 8, 11, 6}, {0, 4, 7, 3},       {1, 2, 10, 9},
                                                 {0, 1, 9, 8, 5, 4}, {3, 7, 6, 11, 10, 2}};
    for (std::size_t k = 0; k < faces.size(); ++k) {
        // A -1 opens the ring of each face in the stream.
        g.stream.push_back(-1);
        for (int i : faces[k]) g.stream.push_back(idBase + i);
        g.polygonIds.push_back(idBase + 100 + static_cast<int>(k));
    }
    return g;
}

TEST_F(SanavoTest, SteppedBoxesRepairedWithTheUnionEndSound) {
    // In each pair the second box begins in y about where the first ends, at 4.31, 5.32 and 5.20.
    // The corners of the two touching walls differ by some millimetres, which the union has to
    // cope with. The values are given in full because the cases hang on this very jitter.
    const std::vector<std::vector<double>> pairs[] = {
        {{0.0043763046108932684, 0.0021062702255485065, 0.0034837139973066108, 4.1085705898509799,
          1.5320444579179117e-05, 0.0023018513821050409, 4.1168230667401282, 4.3129427801251277,
          -0.00093021670757939805, -0.00027945545037665141, 4.3204526251198425, 0.0020418751138829858,
          -0.0030986382876428023, 0.0014120604663898466, 7.1880267061069363, 2.2340927513474469,
          -0.0026026817461793036, 7.188599859948563, 2.2361947137262361, 4.3118007729440944, 7.1937113033545668,
          0.0011832680076902967, 4.3164494478589663, 7.1931987349581368, 2.2342775269914759,
          -0.0026403686340445722, 4.604941570985936, 4.1167579790105169, 0.00068438702587960906,
          4.6015933546243044, 4.1095677701314832, 4.3128202627261718, 4.6021859389300257, 2.2340205255993872,
          4.3134169952335304, 4.5989431509110892},
         {-0.0045717223172823543, 4.3195847346275231, -0.00035223178217622195, 4.1114540978269902,
          4.3126399248021894, 0.0034728955027694226, 4.1157651529358308, 8.6332637220742257, 0.0032047139107877773,
          0.0014053637893266802, 8.6267870930568211, -0.0049363651031492893, 0.0037654011929566513,
          4.3127860690106665, 7.7961280481043618, 2.7981538112707027, 4.3138456075356491, 7.7976710148181452,
          2.797037061831654, 8.6350587441630342, 7.7911409854942066, 0.0023569671078145279, 8.6331519261589751,
          7.7990552216661166, 2.7961604107876101, 4.3179205863541057, 4.2020949337321492, 4.1124583097031735,
          4.3182088628846227, 4.206423456880267, 4.1164590801750824, 8.6342742888319766, 4.2081389298787055,
          2.7957420741635208, 8.6302569392894011, 4.2085030035639139}},
        {{0.001689531349873344, -0.0018644072256348916, -0.00058769538896478839, 5.1344393861325557,
          0.001823045927016825, -0.0035663534534729167, 5.1399370511775331, 5.3163609712879509,
          -0.00025365679908476071, 0.0030310496196380319, 5.3214027053886968, -0.0028196623411947115,
          -0.0044327691811137156, 0.0020935722261273383, 7.4106395494304582, 3.2713261960600986,
          -0.0031968537933675595, 7.4061403921992648, 3.2647614276481116, 5.3172224384387725, 7.410495255040658,
          0.0042108177253011329, 5.3193035247263074, 7.4050534949598017, 3.2680408110483157,
          -0.0031807366300538025, 4.1960685298674401, 5.1394270273895248, -0.0025352522911588579,
          4.2002936440880632, 5.139917378639856, 5.3246437086447171, 4.1995878733339698, 3.2629834884785009,
          5.3164473265462755, 4.1969327694963514},
         {-0.0045751482817262684, 5.325272360527987, 0.004626062731849046, 5.1361334054881977, 5.3248471254719654,
          -0.00096632409047461149, 5.1432268901943052, 10.638437245536359, -0.0044477882272686599,
          -0.00062345372895738962, 10.639016417424045, 0.0041978592273273106, 0.0040734477279331374,
          5.322210300861391, 7.2442230080511933, 2.8507300705360104, 5.3165311311634573, 7.2415186859910925,
          2.8477941646467402, 10.641318383496346, 7.2450325049595143, 0.0032509300529791315, 10.638689636015076,
          7.240877600255895, 2.8496666178164971, 5.3163483868522068, 4.5417089420625958, 5.1405343907631105,
          5.3178795296009209, 4.5461654719468605, 5.1414303779175201, 10.642895262560208, 4.5504125250587437,
          2.8515446191584743, 10.643860272294017, 4.5439187228348095}},
        {{0.00068447682893663445, 0.0020090200734160426, 0, 7.7760044226057579, -0.0018343269424860422, 0,
          7.776472326790274, 5.1981676266347794, 0, 0.00046461771927042584, 5.1917157635596274, 0,
          -0.00033702930512631048, -0.00063338931974483113, 7.3567941981146205, 5.3159046515379513,
          -0.0025276941511101058, 7.3567941981146205, 5.3118924381424524, 5.1943200637452316, 7.3567941981146205,
          0.0016150626585973108, 5.2015425714537855, 7.3567941981146205, 5.3141316174536106, -0.001984129987253354,
          3.2318027360427481, 7.7770204744827431, 0.0036214720647528417, 3.2318027360427481, 7.7735919955294772,
          5.1997593972458542, 3.2318027360427481, 5.3160734052037366, 5.193568093531689, 3.2318027360427481},
         {-0.0041211090938610244, 5.2009226781522484, 0, 7.7729049785244007, 5.1955114120564669, 0,
          7.7784546428490469, 10.394126008494037, 0, 0.0027426318660233985, 10.390190466231459, 0,
          0.004240310838884021, 5.1930116069578762, 6.7029044977814438, 4.9941397643180627, 5.1940488251029198,
          6.7029044977814438, 5.0011853294809141, 10.390050939705306, 6.7029044977814438, -0.00077425497873908049,
          10.391842779828433, 6.7029044977814438, 5.0013112938823703, 5.1991419264020404, 3.938218857391746,
          7.7810564005260634, 5.1954789408750681, 3.938218857391746, 7.7762872711408448, 10.394340576352965,
          3.938218857391746, 4.9987681492669385, 10.395814460992368, 3.938218857391746}},
    };
    // The polygon intersection may leave a file in the working directory.
    IVDirectory dir;
    for (const auto& pair : pairs) {
        // The x of the first box's second point differs from pair to pair and so tells which one
        // failed.
        SCOPED_TRACE(pair[0][3]);
        freshRepair();
        settings.useCityModelRepair();
        settings.boolSettings.useUnion = true;
        HalvorFeature* a = addFeature(steppedBox(pair[0], 1000), "A");
        HalvorFeature* b = addFeature(steppedBox(pair[1], 2000), "B");
        ASSERT_EQ(run(), 0);
        EXPECT_NE(out.find(" COMBINE BUILDING A WITH BUILDING B") + out.find("USE BOOLEAN ALGORITHM END"),
                  std::string::npos);
        // The checks after this make sense only if the boxes were really united, so the test stops
        // here if they were not.
        ASSERT_TRUE(repair->getBuildings()[1]->isRemoved()) << "the union took B";
        // Whatever the run met, nothing broken is left.
        const std::size_t notValid = out.find("NOT valid");
        // A body may fail a check on the way. What is required then is that the driver says so in
        // a warning; the final body is checked in any case.
        if (notValid != std::string::npos) {
            EXPECT_NE(err.find(runWarning + "building A is not valid"), std::string::npos) << err;
        }
        // One body for two features, because A now holds what came from both.
        ASSERT_EQ(repair->getFinalBodies().size(), 1u);
        std::string report;
        EXPECT_TRUE(passesFinalCheck(repair->getFinalBodies()[0], &report)) << report;
        for (HalvorFeature* f : {a, b}) {
            HealResult* r = repair->getHealResult(f);
            ASSERT_NE(r, nullptr);
            repair->healResultDeleted(r);
            delete r;
        }
    }
}

TEST_F(SanavoTest, TheUnionBranchRunsItsStepsAndAbsorbedFeaturesLoseTheirPolygons) {
    HalvorFeature* keeper = addFeature(unitCubeGeometry(), "KEEP");
    HalvorFeature* absorbed = addFeature(movedCube(1, 0, 0, 1000), "ABSORBED");
    settings.boolSettings.useUnion = true;
    std::string calls;
    // Does the bookkeeping of a union by hand: the kept building takes over the feature and the
    // original body of the other, which is then marked as removed. No geometry is united; the test
    // is about what the driver makes of this state.
    repair->methods.unite = [&](SanavoClass* r, SanavoSettings*, IVObjectWriter*) {
        calls += "unite;";
        SanavoBuilding* keep = r->getBuildings()[0];
        SanavoBuilding* gone = r->getBuildings()[1];
        keep->features.push_back(gone->features.front());
        keep->originalBodies.push_back(gone->originalBodies.front());
        gone->setRemoved();
    };
    repair->methods.fixHole = [&](SanavoClass*, SanavoSettings*, IVObjectWriter*, Body* body) {
        // Records a missing body separately, so a call for the absorbed building would show up in
        // the sequence.
        calls += body ? "fix;" : "fix null;";
    };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(calls, "unite;fix;") << "fix hole for present buildings only";
    EXPECT_NE(out.find("\nUSE BOOLEAN ALGORITHM \nUSE BOOLEAN ALGORITHM END \n\nCHECK INTEGRITY AFTER BOOL \n"
                       "CHECK INTEGRITY AFTER BOOL END\n"),
              std::string::npos)
        << out;
    // After a union the bodies have to be closed, so the allowance for edges without partner is
    // withdrawn. The next test shows that it stays in place in a run without a union.
    EXPECT_FALSE(repair->getIntegrityChecker()->allowMissingPartner) << "cleared for the rest of the run";
    EXPECT_EQ(repair->getFinalBodies().size(), 1u);

    HealResult* gone = repair->getHealResult(absorbed);
    // The absorbed feature still gets a result: its six polygons, each marked as deleted. The host
    // learns from it that the shape now belongs to another feature.
    expectAllPolygonsDeleted(gone, 6);
    HealResult* kept = repair->getHealResult(keeper);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getChangedOrAddedPolygonIds().size(), 6u);
    for (HealResult* r : {gone, kept}) {
        repair->healResultDeleted(r);
        delete r;
    }
}

TEST_F(SanavoTest, WithoutTheUnionTheFinalCheckKeepsTheGeneralAllowance) {
    addFeature(unitCubeGeometry(), "B1");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(repair->getIntegrityChecker()->allowMissingPartner);
}

TEST_F(SanavoTest, ANullFeatureStopsTheRunBeforeAnything) {
    addFeature(unitCubeGeometry(), "B1");
    repair->addFeature(nullptr);
    // The null feature is found before any building is made. The valid feature ahead of it is
    // therefore not processed either, and the code 2 tells the refusal from a finished run.
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(out, "TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!\n");
    EXPECT_TRUE(repair->getBuildings().empty());
}

TEST_F(SanavoTest, ASecondRunStartsFreshAndKeepsTheFirstResults) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    settings.exportSettings.translation = Vector3d(1, 0, 0);
    ASSERT_EQ(run(), 0);
    // findHealResult only looks the result up and leaves it with the repair, so nothing is deleted
    // in this test. getHealResult, in contrast, hands it out to be freed by the caller.
    HealResult* first = repair->findHealResult(f);
    ASSERT_NE(first, nullptr);
    // Counted after the first run, not before it. One run's objects are expected to be alive at
    // any time between runs; a second run may replace them but not add to them.
    const LiveCounts afterOneRun;
    settings.exportSettings.translation = Vector3d(2, 0, 0);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(afterOneRun.changes(), "") << "the first run's bodies, buildings and tracking are gone";
    EXPECT_EQ(repair->getBuildings().size(), 1u);
    EXPECT_EQ(repair->findHealResult(f), first) << "the first run's result wins";
    // Corner 107 at x = 1 + 1 = 2, the place of the first run. A result of the second run would
    // have it at 3.
    EXPECT_EQ(vertexValues(*first)[107], (std::vector<double>{2, 1, 1}));
}

TEST_F(SanavoTest, ReleasedRunsLeaveNothingBehind) {
    addFeature(unitCubeGeometry(), "B1");
    addFeature(movedCube(3, 0, 0, 1000), "B2");
    // Taken before any run, so after each release nothing of the run may be left. Ten rounds would
    // also show a small remainder that adds up.
    const LiveCounts before;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(run(), 0);
        repair->releaseRunState();
        EXPECT_EQ(before.changes(), "") << "run " << i;
    }
    EXPECT_NE(repair->findHealResult(features[0].get()), nullptr) << "the results stay";
}

// ---- Real buildings ------------------------------------------------------------

const CityFeature& cityFeature(const std::string& file, const std::string& name) {
    // Kept for the whole test program, so that each city file is read only once. The references
    // handed out stay valid, because neither the map nor its lists are changed for a file once it
    // has been read.
    static std::map<std::string, std::vector<CityFeature>> files;
    auto found = files.find(file);
    if (found == files.end()) found = files.emplace(file, readCityFeatures(cityDataPath(file))).first;
    for (const CityFeature& f : found->second)
        if (f.name == name) return f;
    // A name that is not in the file fails the test with a clear text instead of running it on
    // some other feature.
    throw std::runtime_error("no feature " + name + " in " + file);
}

// A valid box of 0.27 m x 0.45 m x 3.1 m: the plane sweep moves a long
// wall onto the other, and the merge then drops the flat body.
TEST_F(SanavoTest, TheDenHaagBoxThatASweepFoldsFlatStays) {
    IVDirectory dir;
    settings.useCityModelRepair();
    HalvorFeature* f =
        addFeature(cityFeature("denhaag_lod2.features", "GUID_DBDABF53-7DD5-4C2F-BE7F-51F29A0CBA16_3").geometry, "BOX");
    ASSERT_EQ(run(), 0);
    // The collapse has to be met and reported. Without this check the test would also pass if the
    // sweep left the box alone and the undoing were no longer tried.
    EXPECT_NE(err.find(runWarning + "the sweep plane round collapsed building BOX"), std::string::npos) << err;
    SanavoBuilding* b = repair->getBuildings().at(0);
    ASSERT_TRUE(b->isPresent());
    ASSERT_NE(b->getWorkingBody(), nullptr);
    EXPECT_EQ(bodyFaces(b->getWorkingBody()).size(), 6u);
    EXPECT_TRUE(passesFinalCheck(b->getWorkingBody()));
    HealResult* r = repair->getHealResult(f);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getChangedOrAddedPolygonIds().size(), 6u);
    // An empty stream would mark a deleted polygon; all six have to be there with their points.
    for (int id : r->getChangedOrAddedPolygonIds()) EXPECT_FALSE(r->getChangedOrAddedPolygon(id).empty()) << id;
    repair->healResultDeleted(r);
    delete r;
}

// A terrain surface of 86 nearly coplanar faces: each plane round split a
// vertex that the merge of that or the next round collapsed again, some
// thousand rounds on end.
TEST_F(SanavoTest, ATerrainSurfaceWhoseSplitsTheMergeTakesBackSettles) {
    IVDirectory dir;
    settings.useCityModelRepair();
    // A reference is enough, as the feature lives in the cache of cityFeature. It is used again
    // below for the number of faces.
    const FeatureGeometry& g = cityFeature("delft_lod1_terrain.features", "b8e4b15d3-00b3-11e6-b420-2bdcc4ab5d7f").geometry;
    addFeature(g, "TERRAIN");
    ASSERT_EQ(run(), 0);
    SanavoBuilding* b = repair->getBuildings().at(0);
    ASSERT_NE(b->getWorkingBody(), nullptr);
    // Compared with the face count, 86, which is far below the limit of 1000 rounds. Rounds that
    // merely ran into the limit would therefore fail here.
    EXPECT_LT(b->sweptRounds, static_cast<long>(g.polygonIds.size())) << "fewer sweep rounds than faces";
    EXPECT_TRUE(passesCheckAfterMerge(b->getWorkingBody()));
}

// With the union, a plane round folds a face of this surface into another
// so that an edge hand-over removes a co-edge's partner from the co-edge's
// own ring and then the co-edge, alone there, with it: its neighbours were
// read before and freed (the sanitizer build reports it).
TEST_F(SanavoTest, ATerrainSurfaceWithTheUnionHandsItsFoldedFacesOverSafely) {
    IVDirectory dir;
    settings.useCityModelRepair();
    settings.boolSettings.useUnion = true;
    addFeature(cityFeature("delft_lod1_terrain.features", "b22204791-00b5-11e6-b420-2bdcc4ab5d7f").geometry, "TERRAIN");
    ASSERT_EQ(run(), 0);
    SanavoBuilding* b = repair->getBuildings().at(0);
    // The surface must not be emptied on the way; the check below needs a body to look at.
    ASSERT_NE(b->getWorkingBody(), nullptr);
    // At least the check after the union, which its body last passed.
    std::string report;
    EXPECT_TRUE(passesCheck(b->getWorkingBody(), false, true, false, &report)) << report;
}

// Terrain features the repair emptied: a thin triangle and kerb strips of
// two triangles, whose spike vertices the merge takes out until no face is
// left; and a flat surface of 302 faces that the merge makes one face, the
// union's hole closing then covers with a copy on its back, and the next
// merge deletes with it.
TEST_F(SanavoTest, TerrainFeaturesKeepTheirPolygonsThroughTheRepair) {
    const char* const names[] = {"b8009a157-00c9-11e6-b420-2bdcc4ab5d7f", "b86c2a086-00c8-11e6-b420-2bdcc4ab5d7f",
                                 "ba2e4514a-00c8-11e6-b420-2bdcc4ab5d7f", "b69a8d7bc-2d38-11e6-9a38-393caa90be70"};
    IVDirectory dir;
    for (bool useUnion : {false, true}) {
        SCOPED_TRACE(useUnion ? "with the union" : "without the union");
        freshRepair();
        settings.useCityModelRepair();
        settings.boolSettings.useUnion = useUnion;
        // Each feature carries its own identifier as its name, so the warnings can be matched to
        // it.
        for (const char* name : names) addFeature(cityFeature("delft_lod1_terrain.features", name).geometry, name);
        ASSERT_EQ(run(), 0);
        for (const auto& f : features) {
            HealResult* r = repair->getHealResult(f.get());
            ASSERT_NE(r, nullptr) << f->getName();
            // Deleted polygons are listed too, with an empty stream, so the length of the id list
            // says nothing. Only polygons that still have points are counted, and one is enough,
            // as the merge may rightly join many faces into one.
            std::size_t kept = 0;
            for (int id : r->getChangedOrAddedPolygonIds())
                if (!r->getChangedOrAddedPolygon(id).empty()) ++kept;
            EXPECT_GT(kept, 0u) << f->getName();
            repair->healResultDeleted(r);
            delete r;
        }
        // The slivers come back whole, as they passed the first check.
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(err.find(runWarning + "the merge emptied building " + names[i]), std::string::npos) << err;
    }
}

// Two faces glued to each other along all their edges bound nothing: the
// merge still takes such a feature away.
TEST_F(SanavoTest, AFeatureOfTwoFacesGluedBackToBackStillGoes) {
    settings.useCityModelRepair();
    HalvorFeature* f = addFeature(foldedSquare(), "FOLDED");
    ASSERT_EQ(run(), 0);
    // No warning either: this loss is intended, unlike that of the terrain slivers above, which
    // the driver reports and takes back.
    EXPECT_EQ(err.find("the merge emptied"), std::string::npos) << err;
    EXPECT_TRUE(repair->getBuildings().at(0)->isRemoved());
    HealResult* r = repair->getHealResult(f);
    ASSERT_NE(r, nullptr);
    expectAllPolygonsDeleted(r, 2);
    repair->healResultDeleted(r);
    delete r;
}

TEST_F(SanavoTest, ADisposedFeatureTakesItsEntriesAndItsPlace) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    ASSERT_EQ(run(), 0);
    ASSERT_NE(repair->findHealResult(f), nullptr);
    // A static call that does not name the repair, as a host that disposes of a feature need not
    // know which repairs still list it. The feature object itself is still alive here, so f can go
    // on serving as a key.
    SanavoClass::featureDisposedEverywhere(f);
    EXPECT_EQ(repair->findHealResult(f), nullptr);
    // The place in the list is kept and set to null rather than closed up, so the other features
    // would keep their positions. The next run then finds a null feature and refuses with 2.
    EXPECT_EQ(repair->getFeatures(), std::vector<HalvorFeature*>{nullptr});
    EXPECT_EQ(run(), 2) << "the run refuses the gone feature";
}

} // namespace
