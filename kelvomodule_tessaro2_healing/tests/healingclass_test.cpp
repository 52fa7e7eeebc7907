// The healing driver: the lines of a request, the methods it dispatches to,
// the requests it cannot run, its heal result and what it releases.
#include "healingclass.h"

#include "bodyintegritycheck.h"
#include "brephandlingfixtures.h"
#include "brepobject_navigate.h"
#include "healingfixtures.h"
#include "healresult.h"
#include "healresultapply.h"
#include "healresultreport.h"
#include "kelvotestsupport.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

using HealingClassTest = HealingTest;

// The first four lines are what printHealResultHeading writes, its leading line end included. The
// two framing lines after them close the printout with nothing between, so a single reported
// vertex or polygon would break the comparison.
const std::string kEmptyResult = "\n"
                                 "--------------------------- \n"
                                 "--- HEAL RESULT ----------- \n"
                                 "--------------------------- \n"
                                 "--------------------------- \n"
                                 "--------------------------- \n";

// The lines of a request that changed nothing, the method's own between the
// two checks.
std::string quietRequest(const std::string& name, const std::string& methodLines) {
    // The check line has no line end of its own: what follows it must begin with one. That is why
    // a method's lines start with a line end, and why empty `methodLines` still put the two check
    // lines directly below each other.
    return "\nCHECK INTEGRITY OF ORIGINAL BODY FOR BUILDING " + name + methodLines +
           "\nCHECK INTEGRITY OF FINAL BODY FOR BUILDING " + name +
           "\nWRITE IV START\nWRITE IV END\nWRITE STEP START\nWRITE STEP END\n" + kEmptyResult;
}

// Compares the whole of both streams for each method, so an extra, missing or reordered line fails
// the test just as a wrong one does.
TEST_F(HealingClassTest, ARequestWritesItsStepsAndEachMethodItsHeading) {
    struct Case {
        const char* what;
        int method;
        std::string lines;
        std::string err;
    };
    // Planarity does no planarity test on a listed face, so the planar top is swept too; it stays
    // quiet because none of its vertices is farther from the target than the tolerance. The
    // expected errors have no number after LINE, so they do not depend on where the message is
    // raised.
    const Case cases[] = {
        {"planarity of a planar face", HealingMethodPlanarity,
         "\nUSE HEALING METHOD HEAL PLANARITY FOR BUILDING house\n", ""},
        {"fix hole of a closed solid", HealingMethodFixHole, "\nUSE HEALING METHOD FIXHOLE FOR BUILDING house\n",
         "WARNING : healingmethod_fixhole::Kelvo::HealingMethod_FixHole::apply() : LINE : "
         "INFO ---------- Number of CoEdges with no Partner at Beginning = 0\n"},
        {"no method", HealingMethodNone, "\n UNKNOWN HEALINGMETHOD !! \n", ""},
        {"an unknown method", 7, "", ""},
    };
    // Feature and driver are made anew for each case, so no result or tracking carries over from
    // the method before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto feature = makeFeature(unitCubeGeometry(), "house");
        HealingClass healing;
        std::string out;
        {
            MaskedCapture capture;
            EXPECT_EQ(healing.setFeature(feature.get()), 0);
            healing.healingMethodId = c.method;
            healing.polygonIds = {topPolygon};
            EXPECT_EQ(healing.startHealingMethod(), 0);
            // The text is taken out here because the capture ends with this block, while the
            // comparison comes after it.
            out = capture.out();
            EXPECT_EQ(capture.err(), c.err);
        }
        EXPECT_EQ(out, quietRequest("house", c.lines));
        EXPECT_TRUE(healing.getHealResult()->getChangedOrAddedVertexIds().empty());
        EXPECT_TRUE(healing.getHealResult()->getChangedOrAddedPolygonIds().empty());
        ASSERT_NE(healing.getBuildingToHeal(), nullptr);
        // Both bodies must exist side by side: the driver's own stays the original, and the
        // building's working body is a different object.
        EXPECT_EQ(healing.getBuildingToHeal()->getOriginalBody(), healing.getBody());
        EXPECT_NE(healing.getBuildingToHeal()->getBody(), healing.getBody()) << "the method works on a copy";
    }
}

// Reads the switches before the request runs, then checks that the run handed the building's name
// to the integrity checker.
TEST_F(HealingClassTest, TheChecksFollowTheFixedSwitches) {
    auto feature = makeFeature(liftedCornerCube(0.1), "house");
    HealingClass healing;
    EXPECT_TRUE(healing.getSettings()->exportSettings->writeIV);
    EXPECT_FALSE(healing.getSettings()->generalSettings->verboseIntegrityCheck);
    EXPECT_FALSE(healing.getIntegrityCheck()->allowMissingPartner);
    healing.setFeature(feature.get());
    healing.healingMethodId = HealingMethodPlanarity;
    healing.polygonIds = {topPolygon};
    MaskedCapture capture;
    healing.startHealingMethod();
    EXPECT_EQ(healing.getIntegrityCheck()->buildingName, "house");
    // With one of four corners 0.1 above the others, a plane fitted through all four misses each
    // by about 0.025, on alternating sides. So all four corners of the top are listed, not the
    // lifted one alone.
    EXPECT_EQ(healing.getHealResult()->getChangedOrAddedVertexIds(), (std::vector<int>{105, 106, 107, 108}));
}

TEST_F(HealingClassTest, ARequestThatCannotRunBuildsNothingAndReportsIt) {
    {
        HealingClass healing;
        MaskedCapture capture;
        // Both calls report the null feature, the first when it is set and the second when the
        // request starts, hence the line twice in the expected output.
        EXPECT_EQ(healing.setFeature(nullptr), 2);
        EXPECT_EQ(healing.startHealingMethod(), 2);
        EXPECT_EQ(capture.out(), "TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!\nTS_FEATURE_POINTER_IS_NULL !!!!!!!!!!\n");
        EXPECT_EQ(healing.getBuildingToHeal(), nullptr);
    }
    {
        // The tracking needs a mesh: without one nothing is made.
        HalvorFeature bare("bare");
        HealingClass healing;
        healing.setFeature(&bare);
        healing.healingMethodId = HealingMethodPlanarity;
        MaskedCapture capture;
        // The code differs from the 2 of a null feature, and standard output stays empty: the
        // request ends before even the heading of the first check.
        EXPECT_EQ(healing.startHealingMethod(), 3);
        EXPECT_EQ(capture.out(), "");
        EXPECT_EQ(capture.err(), "WARNING : healingclass::Kelvo::HealingClass::startHealingMethod() : LINE : "
                                 "There is no mesh for this feature!\n");
        EXPECT_EQ(healing.getBuildingToHeal(), nullptr);
        // The result is read without a null check: the driver has one even when the request did
        // not run, and it is empty.
        EXPECT_TRUE(healing.getHealResult()->getChangedOrAddedVertexIds().empty());
    }
}

TEST_F(HealingClassTest, AMeshWithoutPolygonsGivesNoBodyAndAnEmptyResult) {
    // Stream and identifiers are cleared together, since each identifier belongs to one polygon of
    // the stream.
    FeatureGeometry empty = unitCubeGeometry();
    empty.stream.clear();
    empty.polygonIds.clear();
    std::unique_ptr<HalvorFeature> feature;
    {
        MaskedCapture quiet;
        feature = makeFeature(empty, "empty");
    }
    // Tells this case from the one that ends with code 3: here the mesh exists and merely has no
    // polygons.
    ASSERT_NE(feature->getMesh(), nullptr);
    HealingClass healing;
    healing.setFeature(feature.get());
    healing.healingMethodId = HealingMethodPlanarity;
    healing.polygonIds = {1};
    MaskedCapture capture;
    // Having no body does not fail the request: it returns 0, warns on the error stream and still
    // prints the result heading.
    EXPECT_EQ(healing.startHealingMethod(), 0);
    EXPECT_EQ(healing.getBuildingToHeal()->getBody(), nullptr);
    EXPECT_NE(capture.err().find("no body to heal for building empty"), std::string::npos) << capture.err();
    EXPECT_TRUE(healing.getHealResult()->getChangedOrAddedVertexIds().empty());
    EXPECT_NE(capture.out().find("--- HEAL RESULT"), std::string::npos);
}

TEST_F(HealingClassTest, TheRequestIsReleasedOnceItsResultIsTaken) {
    auto feature = makeFeature(pulledCornerCube(0.1), "house");
    HealingOutcome outcome;
    {
        MaskedCapture quiet;
        outcome = runHealingRequest(feature.get(), HealingMethodPlanarity, {topPolygon, 201});
    }
    // The fixture's leak check finds no driver, building, settings, tracking
    // or body left; the result stands on its own.
    EXPECT_EQ(outcome.code, 0);
    // Stops the test here on null, because the next lines read through the pointer.
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_EQ(outcome.result->getChangedOrAddedVertexIds().front(), 109);
    // The new vertex 109 stands where 107 was in the top's ring: the split left 107 to the edges
    // pulled out of the plane and gave the top the new vertex. The leading -1 opens the outer
    // ring.
    EXPECT_EQ(outcome.result->getChangedOrAddedPolygon(topPolygon), (PolygonStream{-1, 105, 106, 109, 108}));
    // The outcome is still alive here, so these counts also show that holding a result keeps no
    // driver, building or tracking alive.
    EXPECT_EQ(HealingClass::liveCount, 0);
    EXPECT_EQ(BuildingToHeal::liveCount, 0);
    EXPECT_EQ(TrackChanges::liveCount, 0);
}

TEST_F(HealingClassTest, APolygonWithAHoleIsReportedRingByRing) {
    FeatureBody built(squareWithHoleGeometry());
    HealResult result;
    MaskedCapture capture;
    // The outer ring has four distinct identifiers, so the choice for degenerate faces has no
    // effect here. Addresses are off because they change from run to run and the expected text is
    // fixed.
    reportHealPolygon(result, "  changed Polygon : ", built.body->getLump()->getShell()->getFace(), false,
                      DegenerateFace::ReportDeleted);
    EXPECT_EQ(result.getChangedOrAddedPolygon(31), (PolygonStream{-1, 1, 2, 3, 4, -2, 5, 6, 7, 8}));
    EXPECT_EQ(capture.out(), "  changed Polygon : \n"
                             "     Polygon ID : 31\n"
                             "     Vertex IDs : \n"
                             "        1  ( 0, 0, 0)\n"
                             "        2  ( 4, 0, 0)\n"
                             "        3  ( 4, 4, 0)\n"
                             "        4  ( 0, 4, 0)\n"
                             "       innerLoop \n"
                             "        5  ( 1, 1, 0)\n"
                             "        6  ( 1, 3, 0)\n"
                             "        7  ( 3, 3, 0)\n"
                             "        8  ( 3, 1, 0)\n");
}

// A wall that repeats a point (101 102 102) keeps two vertices in the body;
// a method that touched it lists it as changed. The host cannot load a ring
// of two, and a healing result deletes nothing: the wall stays out of the
// result and the host keeps the one it loaded.
TEST_F(HealingClassTest, AChangedFaceOfTwoPointsIsLeftOutAndTheResultLoads) {
    FeatureGeometry g = unitCubeGeometry();
    // The ring counts as degenerate by its identifiers: 101 is the first, 102 the second, and the
    // repeated 102 is no third. Its identifier 207 goes to the end of the list to match the ring's
    // place in the stream.
    g.stream.insert(g.stream.end(), {-1, 101, 102, 102});
    g.polygonIds.push_back(207);
    std::unique_ptr<HalvorFeature> feature;
    HealingClass healing;
    {
        MaskedCapture quiet;
        feature = makeFeature(g, "house");
        healing.setFeature(feature.get());
        // No method or polygon is chosen: this run only serves to make the working body and the
        // tracking that the test then marks by hand.
        healing.startHealingMethod();
    }
    BuildingToHeal* building = healing.getBuildingToHeal();
    ASSERT_NE(building, nullptr);
    // 202 is marked along with 207 as a control: a sound wall must still be reported when the
    // degenerate one is dropped.
    for (Face* f : bodyFaces(building->getBody()))
        if (TrackChanges::getPolygonID(f) == 207 || TrackChanges::getPolygonID(f) == 202)
            building->getTrackChanges()->changeFace(f);
    MaskedCapture capture;
    healing.collectHealResult();
    HealResult& result = *healing.getHealResult();
    EXPECT_EQ(result.getChangedOrAddedPolygonIds(), std::vector<int>{202});
    // A reported deletion would print this identifier line too, so its absence shows that the wall
    // was left out rather than deleted.
    EXPECT_EQ(capture.out().find("Polygon ID : 207"), std::string::npos) << capture.out();
    EXPECT_NE(capture.err().find("polygon 207 has fewer than three distinct points: left out of the result"),
              std::string::npos)
        << capture.err();
    EXPECT_EQ(loadErrors(applyHealResult(g, result)), "");
}

// The vertex lines, addresses included, are what the stream itself writes
// in whatever state the host left standard output.
TEST_F(HealingClassTest, VertexLinesFollowTheStandardOutputFormat) {
    FeatureBody built(squareWithHoleGeometry());
    const Face* face = built.body->getLump()->getShell()->getFace();
    struct Format {
        const char* name;
        std::ios_base::fmtflags flags;
        std::streamsize precision;
    };
    // vertexLine formats numbers itself in the plain state and leaves them to the stream
    // otherwise; the formats are there to reach both branches. With showpos, identifier 1 must
    // come out as +1; with fixed and precision 3, coordinate 4 as 4.000.
    const Format formats[] = {{"default", std::ios_base::dec | std::ios_base::skipws, 6},
                              {"precision 16", std::ios_base::dec | std::ios_base::skipws, 16},
                              {"showpos", std::ios_base::dec | std::ios_base::showpos, 6},
                              {"hex uppercase", std::ios_base::hex | std::ios_base::uppercase, 6},
                              {"fixed showbase", std::ios_base::dec | std::ios_base::fixed | std::ios_base::showbase, 3}};
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        std::ostringstream expected;
        expected.flags(format.flags);
        expected.precision(format.precision);
        // The polygon's identifier is literal text because polygonIdLine ignores the stream state:
        // it stays 31 under hex, where the stream would write 1F.
        expected << "  changed Polygon : \n     Polygon ID : 31\n     Vertex IDs : \n";
        bool outer = true;
        walkFaceLoops(face, [&](Loop* loop) {
            if (!outer) expected << "       innerLoop \n";
            outer = false;
            for (const Vertex* v : getAllVerticesForLoop(loop)) {
                const Point3d p = v->getLabelPoint();
                expected << "        " << TrackChanges::getPointID(v) << "  ( " << p.x << ", " << p.y << ", " << p.z
                         << ") " << static_cast<const void*>(v) << "\n";
            }
        });
        HealResult result;
        StreamCapture capture;
        const std::ios_base::fmtflags oldFlags = std::cout.flags(format.flags);
        const std::streamsize oldPrecision = std::cout.precision(format.precision);
        reportHealPolygon(result, "  changed Polygon : ", face, true, DegenerateFace::ReportDeleted);
        // Flags and precision belong to the whole process, so they are put back before the
        // comparison; otherwise the next format and later tests would print in this one.
        std::cout.flags(oldFlags);
        std::cout.precision(oldPrecision);
        EXPECT_EQ(capture.out(), expected.str());
    }
}

} // namespace
