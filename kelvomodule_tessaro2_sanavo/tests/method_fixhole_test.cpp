// Hole closing in the repair: new faces without identifiers or tracking, the
// cut of a rim off one plane, the refused rims that leave the hole open, the
// lines the general verbose switch adds, and the driver running it after the
// union. Every body that comes out passes the integrity check.
#include "method_fixhole.h"

#include "bodyfixtures_queries.h"
#include "brepshapes.h"
#include "healresult.h"
#include "method_advancedsweep.h"
#include "repairbodies.h"
#include "sanavoclass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// Each test builds a body, lets closeHoles() work on it and then compares the faces, the open
// co-edges and the printed lines.
class FixHoleRepairTest : public RepairMethodTest {
protected:
    // Runs the method as the driver does; the lines in `out` and `err`.
    void closeHoles(Body* body) {
        MaskedCapture capture;
        // The body goes straight to apply(), so no building is passed. The method is a temporary
        // and is gone before the lines are read, so anything it prints at its end is caught too.
        Method_FixHole(nullptr, &holder, &writer).apply(body);
        out = capture.out();
        err = capture.err();
    }

    // Replaced by each call of closeHoles(), so they hold the lines of the last run only.
    std::string out, err;
};

// The number of co-edges in the face's loop, which is also its number of corners.
std::size_t ringSize(const Face* face) { return loopCoEdges(face->getLoop()).size(); }

// Counts occurrences that do not overlap, as the search goes on behind each hit. The part must not
// be empty, or the search would stay where it is for ever.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

const std::string kTrace = "method_fixhole : Kelvo::Method_FixHole::";

TEST_F(FixHoleRepairTest, HolesCloseWithNewFacesThatCarryNoIdentifier) {
    struct Case {
        const char* what;
        FeatureGeometry geometry;
        std::vector<std::size_t> newRings; // ring sizes of the faces added, in shell order
    };
    // One face closes a rim while its corners fit a plane within 0.001. At a lift of 0.002 the new
    // square is cut along a diagonal, and its two triangles are planar by themselves.
    const Case cases[] = {
        {"a closed cube", unitCubeGeometry(), {}},
        {"a box without its top", unitCubeWithout({202}), {4}},
        {"a rim corner lifted by the tolerance", unitCubeWithout({202}, 107, 0.001), {4}},
        {"a rim corner lifted beyond it", unitCubeWithout({202}, 107, 0.002), {3, 3}},
        {"two holes", unitCubeWithout({201, 202}), {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairBuilding b(c.geometry);
        // New faces are added at the end of the shell, so this count is also the index of the
        // first one.
        const std::size_t before = bodyFaces(b.body()).size();
        closeHoles(b.body());
        EXPECT_EQ(err, "") << "no count, no refusal";
        // Two new faces can also mean two closed holes. Only the ring size 3 tells the cut square
        // from {4, 4}, where no split is printed.
        EXPECT_EQ(count(out, "  -> NEW FACES: "), c.newRings.size() == 2 && c.newRings[0] == 3 ? 1 : 0);
        const std::vector<Face*> faces = bodyFaces(b.body());
        ASSERT_EQ(faces.size(), before + c.newRings.size());
        for (std::size_t i = 0; i < c.newRings.size(); ++i) {
            const Face* added = faces[before + i];
            EXPECT_EQ(ringSize(added), c.newRings[i]);
            EXPECT_EQ(TrackChanges::getPolygonID(added), -1) << "identifiers come with the run's final tracking";
            // The little extra on the tolerance takes up rounding for the corner that is lifted by
            // exactly 0.001.
            EXPECT_TRUE(Method_AdvancedSweep::isFacePlanar(added, 0.001 + 1e-12));
        }
        EXPECT_TRUE(getCoEdgesWithNoPartner(b.body()).empty());
        EXPECT_TRUE(b.source.changes->getNewFaces().empty()) << "nothing tracked";
        expectIntact(b.body());
    }
}

// A refusal has to be complete: the same faces, the same open co-edges in the same order and the
// same integrity findings as before, plus a line that gives the reason.
TEST_F(FixHoleRepairTest, RefusedRimsLeaveTheHoleOpen) {
    const std::string at = "method_fixhole::Kelvo::Method_FixHole::createCounterPartLoop() : LINE : ";
    struct Case {
        const char* what;
        void (*build)(QueryBodyBuilder&);
        std::string err;
    };
    const Case cases[] = {
        {"a rim through one vertex twice", buildPinchedTriangles,
         "WARNING : " + at + " coEdgesWithNoPartner pass the vertex ADDR twice \n"},
        // The repair's chaining stays at the vertex where it meets the turned
        // co-edge by its end: the chain does not run head to tail.
        {"a rim co-edge against the others", buildBoxWithTurnedWall,
         "WARNING : " + at + " coEdgesWithNoPartner do not run head to tail and close \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryBodyBuilder builder;
        c.build(builder);
        Body* body = builder.body;
        const std::size_t faces = bodyFaces(body).size();
        const CoEdgeList rim = getCoEdgesWithNoPartner(body);
        // A turned wall already gives the body findings of its own, so they are compared before
        // and after rather than expected to be empty.
        const std::string before = integrityFindings(body);
        closeHoles(body);
        // Only searched for, so other lines may stand beside it; the sliver below is stricter and
        // compares the whole text.
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        EXPECT_EQ(bodyFaces(body).size(), faces);
        EXPECT_EQ(getCoEdgesWithNoPartner(body), rim);
        EXPECT_EQ(integrityFindings(body), before) << "nothing changed";
        // The second argument lets the check accept co-edges without a partner, as the hole is
        // still open. The body with the turned wall is left out, since it was not intact to begin
        // with.
        if (c.build == buildPinchedTriangles) expectIntact(body, true);
    }

    // A sliver hole of two co-edges: only the size ERROR.
    Body* pillow = hold(makeSliverPillow());
    // Two co-edges cannot bound a face, so the rim is refused for its size before its vertices or
    // its direction are looked at.
    const CoEdgeList rim = getCoEdgesWithNoPartner(pillow);
    ASSERT_EQ(rim.size(), 2u);
    closeHoles(pillow);
    EXPECT_EQ(err, "ERROR : " + at + " coEdgesWithNoPartner size < 3\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(bodyFaces(pillow).size(), 2u);
    EXPECT_EQ(getCoEdgesWithNoPartner(pillow), rim);
    expectIntact(pillow, true);
}

// The two lines of splitFace() come in both rounds. The general switch adds one line before them,
// when the new face joins the shell, and one after them, when the cut is done.
TEST_F(FixHoleRepairTest, TheGeneralVerboseSwitchShowsTheNewFaceAndItsCut) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        records.general.verbose = verbose;
        // Set to the opposite, so that a method listening to the sweep's switch would fail in both
        // rounds.
        records.sweep.verbose = !verbose; // not the switch of this method
        // The lift of 0.002 is needed to force the cut; a flat rim would print no split lines.
        RepairBuilding b(unitCubeWithout({202}, 107, 0.002));
        closeHoles(b.body());
        std::string expected = kTrace + "splitFace() : LINE :   -> NEW FACES: ADDR AND ADDR\n" + kTrace +
                               "splitFace() : LINE :   -> NEW EDGE: ADDR\n";
        if (verbose)
            expected = kTrace + "apply() : LINE :  FIX HOLE AND ADD NEW FACE : ADDR TO SHELL\n" + expected + kTrace +
                       "splitFaceByCutVertices() : LINE : SPLITT FACE : ADDR INTO FACE ADDR AND FACE ADDR\n";
        // The texts are compared in full, so the order of the lines is checked as well as their
        // presence.
        EXPECT_EQ(out, expected);
        EXPECT_EQ(err, "");
        expectIntact(b.body());
    }
}

TEST_F(FixHoleRepairTest, TheMembersAreTheCoreUnderTheRepairsNames) {
    RepairBuilding b(unitCubeWithout({202}));
    const Method_FixHole method(nullptr, &holder, &writer);
    const CoEdgeList rim = getCoEdgesWithNoPartner(b.body());
    const CoEdgeChainList chains = method.createCompleteLoopsWithCoEdgesWithNoPartner(rim);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].size(), 4u);

    MaskedCapture capture;
    // Two co-edges are one short of a loop: the result is null and an ERROR is written. An empty
    // list given to the chaining below also writes an ERROR and returns no chains.
    EXPECT_EQ(method.createCounterPartLoop({chains[0][0], chains[0][1]}), nullptr);
    EXPECT_TRUE(method.createCompleteLoopsWithCoEdgesWithNoPartner({}).empty());
    // The bottom's first two co-edges have their partners in two different
    // walls: they are the pair at once.
    Face* bottom = bodyFaces(b.body())[0];
    CoEdge* start = bottom->getLoop()->getStart();
    CoEdge* first = nullptr;
    CoEdge* second = nullptr;
    Vertex* p = nullptr;
    Vertex* q = nullptr;
    // The start is passed twice, as the place to begin and as the place where the search ends once
    // it has gone round the loop.
    EXPECT_TRUE(method.findValidAdjacentCoEdges(start, start, first, second)) << "the walls differ";
    EXPECT_EQ(first, start);
    EXPECT_EQ(second, start->getNext());
    EXPECT_FALSE(method.findCutVertices(bottom->getLoop(), p, q)) << "a planar ring";
    // The two vertices are the ends of one edge, so a cut between them would leave one side with
    // only two corners. The split is refused and the pair comes back with null.
    const std::pair<Face*, Face*> refused = method.splitFace(bottom, start->getStartVertex(), start->getEndVertex());
    EXPECT_EQ(refused.first, nullptr);
    const std::string scope = "method_fixhole::Kelvo::Method_FixHole::";
    // The three lines stand in the order of the calls. The two searches in between add none:
    // finding a pair, or no need for a cut, is not worth a message.
    EXPECT_EQ(capture.err(), "ERROR : " + scope + "createCounterPartLoop() : LINE :  coEdgesWithNoPartner size < 3\n" +
                                 "ERROR : " + scope + "createCompleteLoopsWithCoEdgesWithNoPartner() : LINE : " +
                                 " unhandledCoEdgesWithNoPartner size == 0\n" + "WARNING : " + scope +
                                 "splitFace() : LINE :  the loop has less than three vertices \n");
    EXPECT_EQ(capture.out(), "");
    expectIntact(b.body(), true);
}

// A face whose partners all lie in one face has no pair: the search comes
// back to the start and the repair, unlike the healing, takes nothing there.
TEST_F(FixHoleRepairTest, ANewFaceWhosePartnersShareOneFaceHasNoPair) {
    // Both rims of the square are closed, the outer one and that of the hole, which makes three
    // faces out of one.
    RepairBuilding b(squareWithHoleGeometry());
    closeHoles(b.body());
    // The face closing the square's outer rim, behind it.
    const std::vector<Face*> faces = bodyFaces(b.body());
    ASSERT_EQ(faces.size(), 3u);
    Face* back = faces[1];
    CoEdge* start = back->getLoop()->getStart();
    // Both are preset to the start, so the null found afterwards shows that a failed search clears
    // them and does not just leave them alone.
    CoEdge* first = start;
    CoEdge* second = start;
    const Method_FixHole method(nullptr, &holder, &writer);
    EXPECT_FALSE(method.findValidAdjacentCoEdges(start, start, first, second));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    Vertex* p = nullptr;
    Vertex* q = nullptr;
    EXPECT_FALSE(method.findCutVertices(back->getLoop(), p, q));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(q, nullptr);
    expectIntact(b.body());
}

// ---------------------------------------------------------------------------
// In the driver.

class FixHoleRunTest : public LeakCheckedTest {
protected:
    // The library and the three classes are initialised before the first SanavoClass is made. Its
    // settings are then tied to records, so a test can still turn on switches there after SetUp()
    // and the run will follow them.
    void SetUp() override {
        startBrepHandlingLibrary();
        SanavoSettings::initClass();
        SanavoBuilding::initClass();
        SanavoClass::initClass();
        LeakCheckedTest::SetUp();
        repair = std::make_unique<SanavoClass>();
        records.attachTo(repair->getSettings());
    }
    // The repair goes first because it was given the bare pointer of the feature. Both are gone
    // before the base class has its turn, so that its leak check does not count them.
    void TearDown() override {
        repair.reset();
        feature.reset();
        LeakCheckedTest::TearDown();
    }

    RepairRecords records;
    std::unique_ptr<SanavoClass> repair;
    std::unique_ptr<HalvorFeature> feature;
};

TEST_F(FixHoleRunTest, TheUnionBranchClosesTheHolesAndTheRunReportsTheNewPolygon) {
    feature = makeFeature(unitCubeWithout({202}), "OPEN");
    repair->addFeature(feature.get());
    records.boolSettings.useUnion = true;
    std::string out, err;
    // Starts as a failure, so only a run that really returned 0 passes.
    int result = -1;
    {
        // The capture ends with this block, so that messages of the expectations below are printed
        // normally.
        MaskedCapture capture;
        result = repair->startSanavoMethod();
        out = capture.out();
        err = capture.err();
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(err.find("method_fixhole"), std::string::npos) << err;
    EXPECT_EQ(out.find("Method_FixHole::apply() : LINE : not implemented"), std::string::npos) << out;
    const std::vector<Body*> finals = repair->getFinalBodies();
    ASSERT_EQ(finals.size(), 1u);
    // The five faces of the open box and the one that closes it.
    EXPECT_EQ(bodyFaces(finals[0]).size(), 6u);
    expectIntact(finals[0]);

    // Polygon 202 was left out and 206 is the highest identifier in use, so the new face is number
    // 207; the gap at 202 is not filled again.
    HealResult* result207 = repair->getHealResult(feature.get());
    ASSERT_NE(result207, nullptr);
    const std::vector<int>& ids = result207->getChangedOrAddedPolygonIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 207), ids.end()) << "the new face gets the next polygon identifier";
    // Behind the leading -1 come the four corners of the top by their old identifiers: closing the
    // hole makes no new points.
    EXPECT_EQ(result207->getChangedOrAddedPolygon(207), (PolygonStream{-1, 106, 107, 108, 105}));
    // The repair is told while the result still exists, and only then does the test delete it; the
    // caller has to do both, in this order.
    repair->healResultDeleted(result207);
    delete result207;
}

// A face that shares no edge bounds no solid: it is not closed (the merge
// would delete it with its glued back), and it keeps its polygon.
TEST_F(FixHoleRunTest, TheUnionBranchLeavesASurfaceOpen) {
    // Only polygon 201 is left, a single square whose whole outline is open.
    feature = makeFeature(unitCubeWithout({202, 203, 204, 205, 206}), "FLAT");
    repair->addFeature(feature.get());
    records.boolSettings.useUnion = true;
    // The merge is switched on because it is the step that would remove a face glued to its own
    // back, so a face closed by mistake would be lost and the count below would show it.
    records.merge.useMerge = true;
    {
        MaskedCapture capture;
        ASSERT_EQ(repair->startSanavoMethod(), 0);
    }
    const std::vector<Body*> finals = repair->getFinalBodies();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(bodyFaces(finals[0]).size(), 1u);
    expectIntact(finals[0], true);
    HealResult* kept = repair->getHealResult(feature.get());
    ASSERT_NE(kept, nullptr);
    // Nothing but the face's own identifier is reported: no second face was added and numbered.
    EXPECT_EQ(kept->getChangedOrAddedPolygonIds(), std::vector<int>{201});
    EXPECT_FALSE(kept->getChangedOrAddedPolygon(201).empty());
    repair->healResultDeleted(kept);
    delete kept;
}

} // namespace
