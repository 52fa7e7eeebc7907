// The embedded-face step of the sweep: each of the three ways an edge of
// the folded face is handed over, which faces are found and which are left
// alone, the files and lines it writes; every handling ends with the
// integrity check, the strict one (no missing partner) included.
#include "method_advancedsweep.h"

#include "embeddedfacefixtures.h"
#include "ivobjectwriter.h"
#include "repairbodies.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// Face indices of the corner tower (G after the box walls) and of the
// folded prism.
constexpr int towerTop = 0, towerFront = 2, towerBottom = 6;
constexpr int foldTop = 5, foldBottom = 11;

int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

bool inBody(const Body* body, const Face* face) {
    const std::vector<Face*> faces = bodyFaces(body);
    return std::find(faces.begin(), faces.end(), face) != faces.end();
}

// The corners of the face's outer ring in ring order, each as its point.
std::vector<Point3d> outerRing(const Face* face) {
    std::vector<Point3d> ring;
    for (const CoEdge* c : loopCoEdges(face->getLoop())) ring.push_back(c->getStartVertex()->getLabelPoint());
    return ring;
}

// A building, its faces as built, and a sweep on it; `run` runs the step
// with both streams captured.
struct EmbeddedStep {
    EmbeddedStep(const FeatureGeometry& g, SanavoSettings* holder, IVObjectWriter* writer,
                 const std::string& name = "B")
        : building(g, name), faces(bodyFaces(building.body())), sweep(building.building, holder, writer) {}

    bool run() {
        MaskedCapture capture;
        const bool handled = sweep.handleEmbeddedFaces(building.body());
        out = capture.out();
        err = capture.err();
        return handled;
    }
    Body* body() const { return building.body(); }

    RepairBuilding building;
    const std::vector<Face*> faces;
    Method_AdvancedSweep sweep;
    std::string out, err;
};

class EmbeddedFaceStepTest : public RepairMethodTest {
protected:
    void SetUp() override {
        RepairMethodTest::SetUp();
        records.sweep.verbose = true;
    }

    // Both checks the repair runs: the driver's after the sweeps, and the
    // strict one the sweep's own checker runs (no partner may be missing).
    static void expectSound(const Body* body) {
        expectChecked(body);
        BodyIntegrityCheck strict;
        StreamCapture capture;
        EXPECT_TRUE(strict.checkBody(body)) << capture.out();
    }
};

// ---------------------------------------------------------------------------
// The three cases, one small fixture each.

TEST_F(EmbeddedFaceStepTest, Case1DropsTheCommonEdgeFromBothFaces) {
    // The prism's bottom starts on the common edge, after it, or two edges
    // after it: the common edge goes first in every order.
    for (int start : {0, 1, 2}) {
        SCOPED_TRACE(start);
        FoldedPrism fold;
        fold.embeddedStart = start;
        EmbeddedStep step(fold.geometry(), &holder, &writer);
        Face* top = step.faces[foldTop];
        Face* bottom = step.faces[foldBottom];
        Edge* common = getCommonEdgesOfFaces(top, bottom).at(0);
        const EntityRef holdCommon(common);
        EXPECT_TRUE(step.run());
        EXPECT_EQ(step.err, "");
        EXPECT_EQ(countOf(step.out, "  face contains edge : case 1\n"), 1) << step.out;
        EXPECT_EQ(countOf(step.out, "  no edge with same direction found : case 3\n"), 2) << step.out;
        EXPECT_EQ(countOf(step.out, "case 2"), 0);
        EXPECT_FALSE(inBody(step.body(), bottom));
        EXPECT_TRUE(common->getCoEdges().empty()) << "both co-edges of the common edge are gone";
        EXPECT_EQ(step.sweep.surroundingFaces, FaceList{top});
        // The arm's top now runs around the prism's foot: (1,1) -> (2,2) -> (3,1).
        const std::vector<Point3d> ring = outerRing(top);
        ASSERT_EQ(ring.size(), 7u);
        const auto u = std::find(ring.begin(), ring.end(), Point3d(1, 1, 1));
        ASSERT_NE(u, ring.end());
        const std::size_t i = u - ring.begin();
        EXPECT_EQ(ring[(i + 1) % 7], Point3d(2, 2, 1));
        EXPECT_EQ(ring[(i + 2) % 7], Point3d(3, 1, 1));
        expectSound(step.body());
    }
}

TEST_F(EmbeddedFaceStepTest, Case3LinksTheFaceIntoTheOuterLoopAtTheCommonCorner) {
    // Whichever corner the tower's bottom starts at, its ring is linked in
    // at the corner without breaking the box top's ring.
    for (int start : {0, 1, 2}) {
        SCOPED_TRACE(start);
        CornerTower tower;
        tower.embeddedStart = start;
        EmbeddedStep step(tower.geometry(), &holder, &writer);
        EXPECT_TRUE(step.run());
        EXPECT_EQ(step.err, "");
        EXPECT_EQ(countOf(step.out, "  no edge with same direction found : case 3\n"), 3);
        EXPECT_EQ(countOf(step.out, "case 1") + countOf(step.out, "case 2"), 0);
        EXPECT_FALSE(inBody(step.body(), step.faces[towerBottom]));
        EXPECT_EQ(bodyFaces(step.body()).size(), step.faces.size() - 1);
        // The top runs into the tower's foot at the corner and back out.
        const std::vector<Point3d> ring = outerRing(step.faces[towerTop]);
        ASSERT_EQ(ring.size(), 7u);
        EXPECT_EQ(std::count(ring.begin(), ring.end(), Point3d(0, 0, 1)), 2);
        expectSound(step.body());
    }
}

TEST_F(EmbeddedFaceStepTest, AnEdgeAlongAnEdgeOfTheSurroundingFaceIsCase2UpToFiveDegrees) {
    struct Case {
        double angle;
        int case2, case3;
    };
    for (const Case& c : {Case{4.0, 1, 2}, Case{6.0, 0, 3}}) {
        SCOPED_TRACE(c.angle);
        CornerTower tower;
        tower.oAngle = c.angle;
        EmbeddedStep step(tower.geometry(), &holder, &writer);
        const std::vector<Face*>& faces = step.faces;
        Face* front = faces[towerFront];
        EXPECT_TRUE(step.run());
        EXPECT_EQ(step.err, "");
        EXPECT_EQ(countOf(step.out, "  edges parallel : case 2\n"), c.case2) << step.out;
        EXPECT_EQ(countOf(step.out, "  no edge with same direction found : case 3\n"), c.case3);
        if (c.case2) {
            // The front wall took over the tower's edge from the corner; the
            // top's edge along it now begins at the tower's corner and its
            // line runs through both its ends.
            EXPECT_EQ(outerRing(front).size(), 5u);
            EXPECT_EQ(outerRing(faces[towerTop]).size(), 6u);
            const Edge* shortened = getCommonEdgesOfFaces(faces[towerTop], front).at(0);
            const GmStraight line = getStraight(shortened);
            for (const Vertex* end : {shortened->getStart(), shortened->getEnd()}) {
                const Point3d p = end->getLabelPoint();
                EXPECT_LT((line.getClosestPoint(p) - p).length(), 1e-9);
            }
        } else {
            EXPECT_EQ(outerRing(front).size(), 4u);
            EXPECT_EQ(outerRing(faces[towerTop]).size(), 7u);
        }
        expectSound(step.body());
    }
}

// ---------------------------------------------------------------------------
// Which faces are handled.

TEST_F(EmbeddedFaceStepTest, FoundWithinOneDegreeOfFacingAway) {
    struct Case {
        double tilt;
        bool handled;
    };
    for (const Case& c : {Case{0.5, true}, Case{1.5, false}}) {
        SCOPED_TRACE(c.tilt);
        CornerTower tower;
        tower.tiltDegrees = c.tilt;
        EmbeddedStep step(tower.geometry(), &holder, &writer);
        EXPECT_EQ(step.run(), c.handled);
        EXPECT_EQ(step.err, "");
        EXPECT_EQ(inBody(step.body(), step.faces[towerBottom]), !c.handled);
        EXPECT_EQ(step.sweep.surroundingFaces.size(), c.handled ? 1u : 0u);
        expectSound(step.body());
    }
}

TEST_F(EmbeddedFaceStepTest, ATriangleAsCommonNeighbourBlocksTheHandling) {
    // G's common neighbour with F is the sliver T on F's edge: as a
    // triangle it keeps G in place; with a fourth corner it does not.
    for (bool quad : {false, true}) {
        SCOPED_TRACE(quad);
        EmbeddedStep step(sliverNeighbourGeometry(quad), &holder, &writer);
        Face* g = step.faces[1];
        ASSERT_EQ(getCommonNeighbourFaces(step.faces[0], g), FaceList{step.faces[2]});
        step.run();
        EXPECT_EQ(step.err, "");
        EXPECT_EQ(inBody(step.body(), g), !quad);
        expectChecked(step.body());
    }
}

TEST_F(EmbeddedFaceStepTest, AFaceWithAHoleIsLeftInPlace) {
    CornerTower tower;
    tower.hole = true;
    EmbeddedStep step(tower.geometry(), &holder, &writer);
    ASSERT_EQ(getAllEmbeddedConnectedFaces(step.faces[towerTop], 1.0), FaceList{step.faces[towerBottom]});
    const std::size_t coEdges = bodyCoEdges(step.body()).size();
    EXPECT_FALSE(step.run());
    EXPECT_EQ(step.err, "");
    EXPECT_EQ(step.out, "");
    EXPECT_EQ(bodyFaces(step.body()), step.faces);
    EXPECT_EQ(bodyCoEdges(step.body()).size(), coEdges);
    EXPECT_TRUE(step.sweep.surroundingFaces.empty());
    expectSound(step.body());
}

TEST_F(EmbeddedFaceStepTest, TheEmbeddedFaceAsSuccessorIsSkippedAndTheWalkGoesOn) {
    // Two towers in one shell, each bottom right after its box's top.
    RingModel model;
    CornerTower first, second;
    first.embeddedRightAfterTop = second.embeddedRightAfterTop = true;
    second.xOffset = 10;
    first.addTo(model);
    second.addTo(model);
    EmbeddedStep step(model.geometry(), &holder, &writer);
    const std::vector<Face*>& faces = step.faces;
    const std::size_t perTower = faces.size() / 2;
    ASSERT_EQ(faces[0]->getNext(), faces[1]);
    EXPECT_TRUE(step.run());
    EXPECT_EQ(step.err, "");
    EXPECT_EQ(countOf(step.out, "  HANDLE EMBEDDED FACE FOR FACE "), 2);
    EXPECT_EQ(bodyFaces(step.body()).size(), faces.size() - 2);
    EXPECT_EQ(faces[0]->getNext(), faces[2]);
    EXPECT_EQ(step.sweep.surroundingFaces, (FaceList{faces[0], faces[perTower]}));
    expectSound(step.body());
}

// ---------------------------------------------------------------------------
// Lines, files and failures.

TEST_F(EmbeddedFaceStepTest, TheTraceNamesEveryMove) {
    EmbeddedStep step(FoldedPrism().geometry(), &holder, &writer);
    step.run();
    EXPECT_EQ(step.out,
              "\n\n"
              "  HANDLE EMBEDDED FACE FOR FACE ADDR AND FACE ADDR\n"
              "  face contains edge : case 1\n"
              "  -> REMOVE COEDGE ADDR FROM LOOP ADDR\n"
              "  -> REMOVE COEDGE ADDR FROM LOOP ADDR\n"
              "  no edge with same direction found : case 3\n"
              "  -> MOVE COEDGE ADDR TO LOOP ADDR\n"
              "  no edge with same direction found : case 3\n"
              "  -> MOVE COEDGE ADDR TO LOOP ADDR\n"
              "  -> REMOVE FACE ADDR\n");

    // Without the verbose switch nothing is written.
    records.sweep.verbose = false;
    EmbeddedStep quiet(FoldedPrism().geometry(), &holder, &writer);
    EXPECT_TRUE(quiet.run());
    EXPECT_EQ(quiet.out, "");
}

TEST_F(EmbeddedFaceStepTest, TheDebugFilesShowTheSurroundingAndTheEmbeddedFace) {
    IVDirectory dir;
    records.sweep.writeDebugIV = true;
    records.sweep.verbose = false;
    writer.appendTag("s");
    writer.setRound(3);
    EmbeddedStep step(CornerTower().geometry(), &holder, &writer, "T");
    EXPECT_TRUE(step.run());
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"T_s_3___4(embeddedFaces)_EmbeddedFace",
                                                     "T_s_3___4(embeddedFaces)_Surrounding"}));
    // The copies went with the files; the handled face stays listed.
    EXPECT_TRUE(step.sweep.embeddedVertexCopies.empty());
    EXPECT_EQ(step.sweep.surroundingFaces, FaceList{step.faces[towerTop]});
    EXPECT_EQ(step.sweep.checker->buildingName, "T_s_3_");
    expectSound(step.body());
}

TEST_F(EmbeddedFaceStepTest, FacesThatLeftTheShellArePrunedFromTheList) {
    RepairBuilding b(CornerTower().geometry());
    const std::vector<Face*> faces = bodyFaces(b.body());
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    sweep.surroundingFaces = {faces[towerTop], faces[towerBottom], faces[towerTop]};
    getFirstShell(b.body())->removeFace(faces[towerBottom]);
    sweep.pruneSurroundingFaces();
    EXPECT_EQ(sweep.surroundingFaces, (FaceList{faces[towerTop], faces[towerTop]}));
}

TEST_F(EmbeddedFaceStepTest, AFaceSharingNoCornerIsReportedAndRemoved) {
    // Called directly on the tower's top, which touches the box's top
    // nowhere: nothing can be handed over.
    records.sweep.verbose = false;
    RepairBuilding b(CornerTower().geometry());
    const std::vector<Face*> faces = bodyFaces(b.body());
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    sweep.handleEmbeddedFace(faces[towerTop], faces.back());
    EXPECT_EQ(capture.err(),
              "WARNING : method_advancedsweep::Kelvo::Method_AdvancedSweep::handleEmbeddedFace() : LINE :   "
              "embeddedFace must be an inner loop. Case is not handled \n"
              "ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::handleEmbeddedFace() : LINE :   edges not "
              "connected to face\n");
    EXPECT_FALSE(inBody(b.body(), faces.back()));
    EXPECT_EQ(outerRing(faces[towerTop]).size(), 4u);
}

// An open sheet in z = 0: F = (0,0)-(4,4) facing up with the square hole
// (1.5,1.5)-(2.5,2.5), and facing down inside it G = (a, h, o), touching
// F's outer ring at a = (0,0) and its hole at h = (1.5,1.5) only.
FeatureGeometry triangleAtAHoleGeometry() {
    return ringGeometry({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1.5, 1.5, 0}, {1.5, 2.5, 0}, {2.5, 2.5, 0},
                         {2.5, 1.5, 0}, {2, 0.5, 0}},
                        {{{0, 1, 2, 3}, {4, 5, 6, 7}}, {{0, 4, 8}}});
}

TEST_F(EmbeddedFaceStepTest, AHandOverThatCannotBeFinishedIsNotStarted) {
    // Case 3 finds no place at h (F's outer ring does not pass it) while
    // the edge o-a could go over at a: half a hand-over would leave F's
    // ring open. The face stays and F is as it was.
    records.sweep.verbose = false;
    RepairBuilding b(triangleAtAHoleGeometry());
    const std::vector<Face*> faces = bodyFaces(b.body());
    ASSERT_EQ(faces.size(), 2u);
    Face* f = faces[0];
    Face* g = faces[1];
    const std::vector<std::size_t> before = {loopCoEdges(faceLoops(f).at(0)).size(),
                                             loopCoEdges(faceLoops(f).at(1)).size()};
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_FALSE(sweep.handleEmbeddedFace(f, g));
    EXPECT_NE(capture.err().find("ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::"
                                 "handleEmbeddedCoEdge_case3() : LINE :  could not find prev nor next coEdge \n"),
              std::string::npos)
        << capture.err();
    EXPECT_NE(capture.err().find("WARNING : method_advancedsweep::Kelvo::Method_AdvancedSweep::handleEmbeddedFace() : "
                                 "LINE :   embedded face ADDR cannot be handed over to face ADDR; it stays \n"),
              std::string::npos)
        << capture.err();
    EXPECT_TRUE(inBody(b.body(), g));
    EXPECT_EQ((std::vector<std::size_t>{loopCoEdges(faceLoops(f).at(0)).size(), loopCoEdges(faceLoops(f).at(1)).size()}),
              before);
    expectChecked(b.body());

    // The walk over the body leaves it so too.
    EXPECT_FALSE(sweep.handleEmbeddedFaces(b.body()));
    expectChecked(b.body());
}

TEST_F(EmbeddedFaceStepTest, CasesThatFindNoPlaceChangeNothing) {
    records.sweep.verbose = false;
    RepairBuilding b(CornerTower().geometry());
    const std::vector<Face*> faces = bodyFaces(b.body());
    Face* top = faces[towerTop];
    Face* bottom = faces[towerBottom];
    CoEdge* c = loopCoEdges(bottom->getLoop()).at(1);
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    {
        // The tower's far corners are not on the box's top.
        MaskedCapture capture;
        sweep.handleEmbeddedCoEdge_case3(top, c, c->getEndVertex());
        EXPECT_NE(capture.err().find("ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::"
                                     "handleEmbeddedCoEdge_case3() : LINE :  could not find prev nor next coEdge \n"),
                  std::string::npos)
            << capture.err();
        EXPECT_EQ(c->getLoop(), bottom->getLoop());
    }
    {
        // An edge of the top that does not end at the given corner.
        Edge* far = getCommonEdgesOfFaces(top, faces[3]).at(0);
        const std::vector<Point3d> before = outerRing(faces[3]);
        MaskedCapture capture;
        sweep.handleEmbeddedCoEdge_case2(top, c, c->getStartVertex(), c->getEndVertex(), far);
        EXPECT_NE(capture.err().find("ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::"
                                     "handleEmbeddedCoEdge_case2() : LINE : "),
                  std::string::npos)
            << capture.err();
        EXPECT_EQ(outerRing(faces[3]), before);
    }
    expectSound(b.body());
}

} // namespace
