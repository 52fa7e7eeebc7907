// The rotating sweep's candidates and filters, the rounds of both sweeps on
// small buildings (each ending with the integrity check), and the stop on a
// repeated body state.
#include "method_advancedsweep.h"

#include "brepobject_navigate.h"
#include "coordinate3d.h"
#include "ivreader.h"
#include "repairbodies.h"
#include "settings.h"
#include "sweeprounds.h"

#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

class SweepRoundsTest : public RepairMethodTest {
protected:
    void SetUp() override {
        RepairMethodTest::SetUp();
        records.merge.useMerge = true;
        records.merge.minEdgeLength = 0.01;
        records.merge.angleTolerance = 0.001;
        records.sweep.planarityTolerance = 0.001;
        records.sweep.closeToZeroDistance = 0.001;
        records.sweep.maxRotationAngle = 5;
        records.sweep.maxMovementDistance = 1;
        records.sweep.maxMinEdgeLength = 1;
    }
};

// A 10 x 10 x 5 box whose roof is split at x = `split`; the right part
// rises from there towards x = 10 at `tilt` degrees, or is lifted by `step`
// (with a riser at the split).
FeatureGeometry splitRoofBox(double tilt, double step = 0, double split = 5) {
    const double h = 5, r = 5 + (10 - split) * std::tan(tilt * M_PI / 180) + step, m = 5 + step, c = split;
    if (step == 0)
        return ringGeometry({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, h}, {c, 0, h}, {10, 0, r},
                             {10, 10, r}, {c, 10, h}, {0, 10, h}},
                            {{{0, 3, 2, 1}},
                             {{4, 5, 8, 9}},
                             {{5, 6, 7, 8}},
                             {{0, 1, 6, 5, 4}},
                             {{1, 2, 7, 6}},
                             {{2, 3, 9, 8, 7}},
                             {{3, 0, 4, 9}}});
    return ringGeometry({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, h}, {c, 0, h}, {c, 0, m}, {10, 0, r},
                         {10, 10, r}, {c, 10, m}, {c, 10, h}, {0, 10, h}},
                        {{{0, 3, 2, 1}},
                         {{4, 5, 10, 11}},
                         {{5, 6, 9, 10}},
                         {{6, 7, 8, 9}},
                         {{0, 1, 7, 6, 5, 4}},
                         {{1, 2, 8, 7}},
                         {{2, 3, 11, 10, 9, 8}},
                         {{3, 0, 4, 11}}});
}

// One face looks up, and every vertex above z = 4 lies in its plane.
bool roofIsOnePlane(const Body* body) {
    std::vector<const Face*> roofs;
    for (const Face* f : bodyFaces(body))
        if (getGmPlane(f).norm.z > 0.5) roofs.push_back(f);
    if (roofs.size() != 1) return false;
    const GmPlane plane = getGmPlane(roofs.front());
    for (const Vertex* v : getAllVerticesForBody(body))
        if (v->getLabelPoint().z > 4 && !Method_AdvancedSweep::isPointInPlane(plane, v->getLabelPoint(), 1e-9))
            return false;
    return true;
}

std::size_t countFaces(const Body* body) { return bodyFaces(body).size(); }

// Every file written so far parses as Open Inventor and holds geometry.
void expectFilesParse(const IVDirectory& dir) {
    for (const std::string& name : dir.files()) {
        const InventorReadResult read = readInventorFile("_ivFiles/" + name + ".iv");
        EXPECT_TRUE(read.ok && read.hasBox) << name << ": " << read.errors;
    }
}

TEST_F(SweepRoundsTest, ABuildingWithoutCandidatesEndsAtOnce) {
    RepairBuilding b(unitCubeGeometry());
    records.sweep.verbose = true;
    const std::uint64_t before = hashBodyState(b.body());
    for (bool rotate : {true, false}) {
        Method_AdvancedSweep sweep(b.building, &holder, &writer);
        MaskedCapture capture;
        EXPECT_FALSE(rotate ? sweep.apply_SweepRotate() : sweep.apply_SweepPlane());
        const std::string kind = rotate ? "Rotate" : "Plane";
        EXPECT_EQ(capture.out(), " ------- Sweep " + kind + " Algorithmic for Feature -1 round 0 -------\n"
                                 " no faces to sweep\n Sweep " + kind + " rounds for Feature -1 : 0\n");
    }
    EXPECT_EQ(hashBodyState(b.body()), before);
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, ARoofHalfTiltedByOneDegreeTurnsIntoItsNeighbourInOneRound) {
    RepairBuilding b(splitRoofBox(1));
    records.sweep.verbose = true;
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(sweep.apply_SweepRotate());
    EXPECT_NE(capture.out().find("round 1 -------\n no faces to sweep\n Sweep Rotate rounds for Feature -1 : 1\n"),
              std::string::npos)
        << capture.out();
    EXPECT_TRUE(roofIsOnePlane(b.body()));
    // The merge joined the two halves.
    EXPECT_EQ(countFaces(b.body()), 6u);
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, RotateFiltersDropAtTheirLimits) {
    RepairBuilding b(splitRoofBox(1));
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    SweepRotateDistanceList all;
    Method_AdvancedSweep::createSweepRotateStructs(b.body(), all);
    // The roof halves towards each other: one degree, the tilt's height.
    std::vector<const SweepRotateDistanceStruct*> roofPairs;
    for (const auto& c : all)
        if (c->angle < 2) roofPairs.push_back(c.get());
    ASSERT_EQ(roofPairs.size(), 2u);
    EXPECT_EQ(roofPairs[1]->angle, roofPairs[0]->angle);
    EXPECT_EQ(roofPairs[1]->dist, roofPairs[0]->dist);
    const double angle = roofPairs[0]->angle, dist = roofPairs[0]->dist;
    EXPECT_NEAR(angle, 1.0, 1e-9);
    EXPECT_NEAR(dist, 5 * std::tan(M_PI / 180), 1e-9);
    struct Case {
        const char* what;
        double maxAngle, maxDist;
        std::size_t kept;
    };
    const Case cases[] = {
        {"angle at its limit", angle, 1, 0},
        {"angle just above", std::nextafter(angle, 2.0), 1, 2},
        {"distance at its limit", 5, dist, 0},
        {"distance just above", 5, std::nextafter(dist, 1.0), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records.sweep.maxRotationAngle = c.maxAngle;
        records.sweep.maxMovementDistance = c.maxDist;
        SweepRotateDistanceList list;
        Method_AdvancedSweep::createSweepRotateStructs(b.body(), list);
        sweep.filterSweepRotateStructs(list);
        EXPECT_EQ(list.size(), c.kept);
    }
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, AVertexMayNotSlideFartherThanItsEdgeIsLong) {
    // Roof split at x = 8: the left part's outer corners reach the right
    // part's plane along the 5 high walls, 8 tan(tilt) up or down. Down by
    // more than 5 would carry them below the ground corners and turn the
    // left wall inside out.
    struct Case {
        const char* what;
        double tilt;
        bool candidate;
    };
    const Case cases[] = {
        {"up, less than the wall", -20, true},
        {"up, more than the wall", -40, false},
        {"down, less than the wall", 20, true},
        {"down past the ground corner", 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairBuilding b(splitRoofBox(c.tilt, 0, 8));
        const std::vector<Face*> faces = bodyFaces(b.body());
        const Face* left = faces[1];
        const Face* right = faces[2];
        ASSERT_NEAR(getGmPlane(left).norm.z, 1.0, 1e-12);
        SweepRotateDistanceList list;
        Method_AdvancedSweep::createSweepRotateStructs(b.body(), list);
        const SweepRotateDistanceStruct* found = nullptr;
        bool back = false;
        for (const auto& k : list) {
            if (k->face == left && k->rotateToFace == right) found = k.get();
            back = back || (k->face == right && k->rotateToFace == left);
        }
        EXPECT_TRUE(back) << "the right part still turns into the left one";
        EXPECT_EQ(found != nullptr, c.candidate);
        if (found) {
            EXPECT_NEAR(found->dist, 8 * std::tan(std::fabs(c.tilt) * M_PI / 180), 1e-9);
        }
        expectChecked(b.body());
    }
}

TEST_F(SweepRoundsTest, ACoplanarFaceLosesEveryCandidate) {
    RepairBuilding b(splitRoofBox(0));
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    SweepRotateDistanceList list;
    Method_AdvancedSweep::createSweepRotateStructs(b.body(), list);
    std::vector<const Face*> roofs;
    for (Face* f : bodyFaces(b.body()))
        if (getGmPlane(f).norm.z > 0.5) roofs.push_back(f);
    ASSERT_EQ(roofs.size(), 2u);
    auto candidatesOf = [&](const SweepRotateDistanceList& l) {
        std::size_t n = 0;
        for (const auto& c : l) n += (c->face == roofs[0] || c->face == roofs[1]);
        return n;
    };
    EXPECT_GT(candidatesOf(list), 2u);
    records.sweep.printFilterDetails = true;
    MaskedCapture capture;
    sweep.filterCloseToZero_sweepRotate(list);
    EXPECT_EQ(candidatesOf(list), 0u);
    // Each roof's candidate towards a wall goes with its zero one.
    const std::string wall = "  filter SweepRotateDistanceStruct as dist is close to 0. Value : 5\n"
                             "  Face ADDR   rotate to Face ADDR   angle : 90   min dist : 5\n";
    const std::string roof = "  filter SweepRotateDistanceStruct as dist is close to 0. Value : 0\n"
                             "  Face ADDR   rotate to Face ADDR   angle : 0   min dist : 0\n";
    EXPECT_EQ(capture.out(), wall + roof + roof + wall);
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, ARotationRoundWritesTheBuilding) {
    IVDirectory dir;
    RepairBuilding b(splitRoofBox(1));
    records.sweep.writeDebugIV = true;
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(sweep.apply_SweepRotate());
    // The building after round 0; the merge writes its own file before the
    // round sets the writer's round number.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"B__0_0", "B___0__(merge)"}));
    expectFilesParse(dir);
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, APlaneShiftClosesAStepInTheRoof) {
    RepairBuilding b(splitRoofBox(0, 0.5));
    records.sweep.sortPlaneByDistance = true;
    records.sweep.verbose = true;
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(sweep.apply_SweepPlane());
    EXPECT_NE(capture.out().find(" Sweep Plane rounds for Feature -1 : 1\n"), std::string::npos) << capture.out();
    EXPECT_EQ(sweep.round, 1u);
    EXPECT_TRUE(roofIsOnePlane(b.body()));
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, APlaneShiftRoundWritesItsStepFiles) {
    IVDirectory dir;
    RepairBuilding b(splitRoofBox(0, 0.5));
    records.sweep.writeDebugIV = true;
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(sweep.apply_SweepPlane());
    // The swept face, then what the merge collapsed and joined (the merge's
    // own files beside the round's), all round 0.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"B__0_0__(collapse)", "B__0_0__(merge)", "B__0_0__3(collapse)",
                                                     "B__0_0__3(merge)", "B__0___1(sweep)"}));
    expectFilesParse(dir);
    EXPECT_TRUE(sweep.vertexCopies.empty());
    EXPECT_TRUE(sweep.sweptFaces.empty());
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, APlaneShiftRoundWritesItsSplitAndEmbeddedFiles) {
    // An L-shaped prism, 3 high: pushing the step wall (y = 1) onto the
    // front (y = 0) brings the inner corner (2, 1) down onto the front edge,
    // which splits the top and bottom there, and folds the step wall flat
    // onto the front wall, facing away.
    IVDirectory dir;
    RepairBuilding b(prismGeometry({{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 2}, {0, 2}}, 3));
    records.sweep.writeDebugIV = true;
    records.sweep.pushOnly = true;
    records.sweep.sortPlaneByFaceArea = true;
    records.sweep.maxMinEdgeLength = 2;
    records.sweep.maxMovementDistance = 2;
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(sweep.apply_SweepPlane());
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(sweep.round, 1u);
    // Beside the round's files, the merge's and the embedded-face step's own.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"B__0_0__(collapse)", "B__0_0__3(collapse)",
                                                     "B__0_0__4(embedded)", "B__0_0__4(embeddedFaces)_EmbeddedFace",
                                                     "B__0_0__4(embeddedFaces)_Surrounding", "B__0___1(sweep)",
                                                     "B__0___2(split)"}));
    expectFilesParse(dir);
    EXPECT_TRUE(sweep.surroundingFaces.empty());
    EXPECT_TRUE(sweep.embeddedVertexCopies.empty());
    // The arm beyond x = 2 folded away: a 2 x 2 x 3 block is left.
    EXPECT_EQ(countFaces(b.body()), 6u);
    for (const Vertex* v : getAllVerticesForBody(b.body())) EXPECT_LE(v->getLabelPoint().x, 2 + 1e-9);
    expectChecked(b.body());
}

TEST_F(SweepRoundsTest, AFaceWithoutPlaneIsSkippedAfterItsError) {
    RepairBuilding b(splitRoofBox(1));
    Face* curved = bodyFaces(b.body()).front();
    curved->setSurface(new NurbsSurface(buildNurbsSurface(bilinearPatch(0.5))));
    MaskedCapture capture;
    SweepRotateDistanceList rotate;
    Method_AdvancedSweep::createSweepRotateStructs(b.body(), rotate);
    SweepPlaneDistanceList plane;
    Method_AdvancedSweep::createSweepPlaneStructs(b.body(), plane);
    for (const auto& c : rotate) EXPECT_TRUE(c->face != curved && c->rotateToFace != curved);
    for (const auto& p : plane) EXPECT_NE(p->face, curved);
    EXPECT_FALSE(rotate.empty());
    EXPECT_FALSE(plane.empty());
    const std::string rotateError =
        "ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::createSweepRotateStructs() : LINE :  Face has no "
        "Plane\n";
    const std::string err = capture.err();
    EXPECT_EQ(err.rfind(rotateError, 0), 0u) << err;
    EXPECT_NE(err.find("ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::createSweepPlaneStructs() : LINE : "
                       " Face has no Plane\n"),
              std::string::npos)
        << err;
}

TEST_F(SweepRoundsTest, AFlatBoxSweptOntoItselfEndsTheRounds) {
    // Pushing the bottom onto the roof leaves walls of no height: the merge
    // collapses the whole body, and the rounds must not read it again.
    FeatureGeometry g = unitCubeGeometry();
    for (std::size_t i = 0; i < g.coordinates.size(); i += 3) {
        g.coordinates[i] *= 10;
        g.coordinates[i + 1] *= 10;
        g.coordinates[i + 2] *= 0.05;
    }
    RepairBuilding b(g);
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(sweep.apply_SweepPlane());
    EXPECT_EQ(b.body(), nullptr);
    EXPECT_EQ(sweep.body, nullptr);
    EXPECT_EQ(b.building->sweptRounds, 1);
}

TEST_F(SweepRoundsTest, AnOscillatingRoundEndsWithTheWarning) {
    // The state goes A, B, A, ...: the third state repeats the first.
    int calls = 0;
    MaskedCapture capture;
    const SweepRoundsOfBuilding r = runRoundsUntilRepeat(
        [](long) { return SweepRound::Swept; }, [&calls] { return std::uint64_t(calls++ % 2); }, 1000, "Kelvo::Test::oscillate");
    EXPECT_TRUE(r.stoppedAtRepeat);
    EXPECT_FALSE(r.stoppedAtBackstop);
    EXPECT_EQ(r.sweptRounds, 2);
    EXPECT_EQ(capture.err(), "WARNING : method_advancedsweep::Kelvo::Test::oscillate() : LINE :  body repeats an "
                             "earlier state after round 1, sweep stopped\n");
    // States that never repeat meet the backstop.
    capture.clear();
    calls = 0;
    const SweepRoundsOfBuilding s = runRoundsUntilRepeat(
        [](long) { return SweepRound::Swept; }, [&calls] { return std::uint64_t(calls++); }, 5, "Kelvo::Test::drift");
    EXPECT_TRUE(s.stoppedAtBackstop);
    EXPECT_EQ(s.sweptRounds, 5);
    EXPECT_NE(capture.err().find("sweep stopped after 5 rounds"), std::string::npos);
}

TEST_F(SweepRoundsTest, ARoundThatChangedNothingLastingEndsTheSweepUncounted) {
    int calls = 0;
    MaskedCapture capture;
    const SweepRoundsOfBuilding r = runRoundsUntilRepeat(
        [&calls](long) { return ++calls < 3 ? SweepRound::Swept : SweepRound::NothingLasting; },
        [&calls] { return std::uint64_t(calls); }, 1000, "Kelvo::Test::takenBack");
    EXPECT_TRUE(r.stoppedAtNothingLasting);
    EXPECT_FALSE(r.stoppedAtRepeat || r.stoppedAtBackstop);
    EXPECT_EQ(r.sweptRounds, 2);
    EXPECT_EQ(capture.err(), "") << "a sweep that settles so is no fault";

    // The splits of this and of the last round count; older ones do not.
    SplitEdges splits;
    splits.startRound();
    splits.add({11, 12});
    EXPECT_TRUE(splits.takenBack({5, 12}));
    EXPECT_FALSE(splits.takenBack({5, 13}));
    splits.startRound();
    splits.add({20});
    EXPECT_TRUE(splits.takenBack({11}));
    splits.startRound();
    EXPECT_FALSE(splits.takenBack({11}));
    EXPECT_TRUE(splits.takenBack({20}));
}

TEST_F(SweepRoundsTest, TheStateHashSeesOneBitOfOnePoint) {
    RepairBuilding a(unitCubeGeometry());
    RepairBuilding b(unitCubeGeometry());
    EXPECT_EQ(hashBodyState(a.body()), hashBodyState(b.body()));
    Vertex* v = getAllVerticesForBody(b.body()).back();
    Point3d p = v->getGeometry()->point;
    v->getGeometry()->point = Point3d(p.x, p.y, std::nextafter(p.z, 2.0));
    EXPECT_NE(hashBodyState(a.body()), hashBodyState(b.body()));
    v->getGeometry()->point = p;
    expectChecked(b.body());
}

} // namespace
