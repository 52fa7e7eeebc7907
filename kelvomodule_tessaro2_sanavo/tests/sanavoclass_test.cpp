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
#include "sweeprounds.h"
#include "tsmeshsurfacens.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// ---- The round loop ---------------------------------------------------------

// Rounds as letters: "r" rotate, "p" plane.
struct RoundCase {
    const char* what;
    bool rotate, plane;
    std::vector<bool> rotateChanges, planeChanges; // per round of each kind; false once used up
    std::string expected;
};

TEST(SweepRoundLoop, RoundsFollowTheChanges) {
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
        for (SweepLoop::Kind kind; (kind = loop.next()) != SweepLoop::Kind::None;) {
            ASSERT_LT(rounds.size(), 10u);
            if (kind == SweepLoop::Kind::Rotate) {
                rounds += "r";
                loop.roundDone(r < c.rotateChanges.size() && c.rotateChanges[r++]);
            } else {
                rounds += "p";
                loop.roundDone(p < c.planeChanges.size() && c.planeChanges[p++]);
            }
        }
        EXPECT_EQ(rounds, c.expected);
    }
    SweepLoop left(true, true);
    left.leave();
    EXPECT_EQ(left.next(), SweepLoop::Kind::None);

    EXPECT_EQ(sweepRoundLimit(0), 1000);
    EXPECT_EQ(sweepRoundLimit(10), 1000);
    EXPECT_EQ(sweepRoundLimit(25), 2500);
}

// ---- The driver ---------------------------------------------------------------

FeatureGeometry movedCube(double dx, double dy, double dz, int idOffset) {
    return movedGeometry(unitCubeGeometry(), dx, dy, dz, idOffset);
}

class SanavoTest : public RepairTest {};

std::vector<double> pointsOf(const HalvorFeature* f) {
    std::vector<double> xyz;
    f->getPoints(xyz);
    return xyz;
}

// The heal result's vertices as id -> (x, y, z), order aside.
std::map<int, std::vector<double>> vertexValues(const HealResult& r) {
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

    EXPECT_EQ(first->getRunIndex(), 0);
    EXPECT_EQ(noMesh->getRunIndex(), 1);
    EXPECT_EQ(third->getRunIndex(), 2);
    EXPECT_EQ(err, "  WARNING : sanavoclass::Kelvo::SanavoClass::startSanavoMethod() : LINE : "
                   "There is no mesh for this feature!\n");
    ASSERT_EQ(repair->getBuildings().size(), 2u);
    EXPECT_EQ(repair->getBuildings()[0]->getFeatureNumber(), 0);
    EXPECT_EQ(repair->getBuildings()[1]->getFeatureNumber(), 2);
    EXPECT_EQ(repair->getOriginalBodies().size(), 2u);
    EXPECT_EQ(repair->getFinalBodies().size(), 2u);

    EXPECT_EQ(repair->getHealResult(noMesh), nullptr);
    const FeatureGeometry cube = unitCubeGeometry();
    HealResult* r = repair->getHealResult(first);
    ASSERT_NE(r, nullptr);
    std::vector<int> ids = r->getChangedOrAddedVertexIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, cube.pointIds) << "every vertex, once";
    EXPECT_EQ(r->getChangedOrAddedVertexValues().size(), 3 * ids.size());
    EXPECT_EQ(vertexValues(*r)[107], (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(r->getChangedOrAddedPolygonIds(), cube.polygonIds) << "every face in face order";
    EXPECT_EQ(r->getChangedOrAddedPolygon(201), (PolygonStream{-1, 101, 104, 103, 102}));
    EXPECT_EQ(r->getChangedOrAddedPolygon(206), (PolygonStream{-1, 102, 103, 107, 106}));
    HealResult* r3 = repair->getHealResult(third);
    ASSERT_NE(r3, nullptr);
    EXPECT_EQ(r3->getChangedOrAddedPolygon(1201), (PolygonStream{-1, 1101, 1104, 1103, 1102}));
    EXPECT_EQ(vertexValues(*r3)[1107], (std::vector<double>{4, 1, 1}));

    // The results were handed out: the test frees them as the host would.
    repair->healResultDeleted(r);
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
    std::size_t at = 0;
    for (const char* piece : inOrder) {
        SCOPED_TRACE(piece);
        const std::size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << out;
        at = found + 1;
    }
    EXPECT_EQ(out.find("USE MERGE ALGORITHM"), std::string::npos) << "no method is switched on";
    EXPECT_EQ(out.find("USE BOOLEAN ALGORITHM"), std::string::npos);
    EXPECT_EQ(out.find("USE SWEEP"), std::string::npos);
    EXPECT_EQ(out.find("TODO"), std::string::npos) << "no method ran";
}

TEST_F(SanavoTest, TheMoveBackTouchesTheWorkingBodiesOnly) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    const std::vector<double> before = pointsOf(f);
    settings.exportSettings.translation = Vector3d(10, -20, 0.5);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(pointsOf(f), before) << "the feature's mesh stays where the host put it";
    HealResult* r = repair->getHealResult(f);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(vertexValues(*r)[107], (std::vector<double>{11, -19, 1.5}));
    // Every face's plane moved with its vertices, each shared plane once.
    Body* working = repair->getBuildings()[0]->getWorkingBody();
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
    settings.attachTo(kept.getSettings());
    settings.exportSettings.keepTranslation = true;
    kept.addFeature(f);
    MaskedCapture capture;
    ASSERT_EQ(kept.startSanavoMethod(), 0);
    EXPECT_EQ(capture.out().find("MOVE BUILDING BLOCK BACK"), std::string::npos);
    HealResult* unmoved = kept.getHealResult(f);
    ASSERT_NE(unmoved, nullptr);
    EXPECT_EQ(vertexValues(*unmoved)[107], (std::vector<double>{1, 1, 1}));
    kept.healResultDeleted(unmoved);
    delete unmoved;
}

TEST_F(SanavoTest, FakeMethodsRemoveABodyAndSplitAFace) {
    HalvorFeature* removed = addFeature(unitCubeGeometry(), "GONE");
    HalvorFeature* split = addFeature(movedCube(3, 0, 0, 1000), "SPLIT");
    settings.merge.useMerge = true;
    repair->methods.merge = [](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
        if (b->getName() == "GONE") {
            b->setWorkingBody(nullptr);
            return;
        }
        // A face's copy without identifier joins the shell: the new part of a split.
        Body* body = b->getWorkingBody();
        Face* source = bodyFaces(body).front();
        CopyEntity copier;
        copier.apply(source);
        Face* part = static_cast<Face*>(copier.outputs.front());
        TrackChanges::setPolygonID(-1, part);
        getFirstShell(body)->addFace(part);
    };
    ASSERT_EQ(run(), 0);
    EXPECT_NE(out.find("USE MERGE ALGORITHM \n"), std::string::npos);
    EXPECT_TRUE(repair->getBuildings()[0]->isRemoved());

    HealResult* gone = repair->getHealResult(removed);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->getChangedOrAddedVertexIds().empty()) << "deleted points are not reported";
    EXPECT_EQ(gone->getChangedOrAddedPolygonIds(), unitCubeGeometry().polygonIds);
    for (int id : gone->getChangedOrAddedPolygonIds()) EXPECT_TRUE(gone->getChangedOrAddedPolygon(id).empty());

    HealResult* parts = repair->getHealResult(split);
    ASSERT_NE(parts, nullptr);
    const std::vector<int> polygons = parts->getChangedOrAddedPolygonIds();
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
        EXPECT_NE(w, nullptr);
        return false;
    };
    repair->methods.sweepPlane = [&](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
        rounds += "p";
        if (++planeCalls > 1) return false;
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
    const std::vector<std::string> names = {"SETTLED1", "BY_PLANE", "BY_ROTATE", "SETTLED2"};
    settings.sweep.useSweepRotate = true;
    settings.sweep.useSweepPlane = true;
    settings.exportSettings.writeIntermediateIV = true;
    std::map<std::string, std::string> rounds;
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
    const std::map<std::string, std::string> expected = {
        {"SETTLED1", "rp"}, {"BY_PLANE", "rpr"}, {"BY_ROTATE", "rp"}, {"SETTLED2", "rp"}};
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
        return [&, cycleStep](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
            ++calls[b->getName()];
            if (b->getName() == "CYCLE") nudge(b, cycleStep);
            if (b->getName() == "DRIFT") nudge(b, 0.001);
            return true;
        };
    };
    repair->methods.sweepRotate = sweep(0.5);
    repair->methods.sweepPlane = sweep(-0.5);
    addFeature(unitCubeGeometry(), "CYCLE");
    addFeature(movedCube(3, 0, 0, 1000), "DRIFT");
    addFeature(movedCube(6, 0, 0, 2000), "SAME");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(calls["CYCLE"], 2) << "back where it started after its plane round";
    EXPECT_EQ(calls["DRIFT"], 1000) << "six faces: its backstop is 1000 rounds";
    EXPECT_EQ(calls["SAME"], 2) << "a change that left nothing counts as none";
    const std::string warning = "WARNING : sanavoclass::Kelvo::SanavoClass::startSanavoMethod() : LINE : ";
    EXPECT_NE(err.find(warning + "building CYCLE came back to an earlier state of its sweep rounds; it leaves them\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(warning + "sweep rounds of building DRIFT stopped after 1000 rounds, each changing it\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("SAME"), std::string::npos) << err;
}

TEST_F(SanavoTest, TheUnionBranchRunsItsStepsAndAbsorbedFeaturesLoseTheirPolygons) {
    HalvorFeature* keeper = addFeature(unitCubeGeometry(), "KEEP");
    HalvorFeature* absorbed = addFeature(movedCube(1, 0, 0, 1000), "ABSORBED");
    settings.boolSettings.useUnion = true;
    std::string calls;
    repair->methods.unite = [&](SanavoClass* r, SanavoSettings*, IVObjectWriter*) {
        calls += "unite;";
        SanavoBuilding* keep = r->getBuildings()[0];
        SanavoBuilding* gone = r->getBuildings()[1];
        keep->features.push_back(gone->features.front());
        keep->originalBodies.push_back(gone->originalBodies.front());
        gone->setRemoved();
    };
    repair->methods.fixHole = [&](SanavoClass*, SanavoSettings*, IVObjectWriter*, Body* body) {
        calls += body ? "fix;" : "fix null;";
    };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(calls, "unite;fix;") << "fix hole for present buildings only";
    EXPECT_NE(out.find("\nUSE BOOLEAN ALGORITHM \nUSE BOOLEAN ALGORITHM END \n\nCHECK INTEGRITY AFTER BOOL \n"
                       "CHECK INTEGRITY AFTER BOOL END\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(repair->getIntegrityChecker()->allowMissingPartner) << "cleared for the rest of the run";
    EXPECT_EQ(repair->getFinalBodies().size(), 1u);

    HealResult* gone = repair->getHealResult(absorbed);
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
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(out, "TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!\n");
    EXPECT_TRUE(repair->getBuildings().empty());
}

TEST_F(SanavoTest, ASecondRunStartsFreshAndKeepsTheFirstResults) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    settings.exportSettings.translation = Vector3d(1, 0, 0);
    ASSERT_EQ(run(), 0);
    HealResult* first = repair->findHealResult(f);
    ASSERT_NE(first, nullptr);
    const LiveCounts afterOneRun;
    settings.exportSettings.translation = Vector3d(2, 0, 0);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(afterOneRun.changes(), "") << "the first run's bodies, buildings and tracking are gone";
    EXPECT_EQ(repair->getBuildings().size(), 1u);
    EXPECT_EQ(repair->findHealResult(f), first) << "the first run's result wins";
    EXPECT_EQ(vertexValues(*first)[107], (std::vector<double>{2, 1, 1}));
}

TEST_F(SanavoTest, ReleasedRunsLeaveNothingBehind) {
    addFeature(unitCubeGeometry(), "B1");
    addFeature(movedCube(3, 0, 0, 1000), "B2");
    const LiveCounts before;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(run(), 0);
        repair->releaseRunState();
        EXPECT_EQ(before.changes(), "") << "run " << i;
    }
    EXPECT_NE(repair->findHealResult(features[0].get()), nullptr) << "the results stay";
}

TEST_F(SanavoTest, ADisposedFeatureTakesItsEntriesAndItsPlace) {
    HalvorFeature* f = addFeature(unitCubeGeometry(), "B1");
    ASSERT_EQ(run(), 0);
    ASSERT_NE(repair->findHealResult(f), nullptr);
    SanavoClass::featureDisposedEverywhere(f);
    EXPECT_EQ(repair->findHealResult(f), nullptr);
    EXPECT_EQ(repair->getFeatures(), std::vector<HalvorFeature*>{nullptr});
    EXPECT_EQ(run(), 2) << "the run refuses the gone feature";
}

} // namespace
