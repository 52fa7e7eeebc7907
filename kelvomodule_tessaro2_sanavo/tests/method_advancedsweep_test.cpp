// The planarity pass of the repair: which faces count as planar, a lifted
// corner brought back into a plane, the copies and the file it leaves, and
// its lines; every pass ends with the integrity check the driver runs after
// the merge and sweep.
#include "method_advancedsweep.h"

#include "brepshapes.h"
#include "ivobjectwriter.h"
#include "repairbodies.h"
#include "settings.h"

#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// Each test starts with the planarity pass switched on and a tolerance of 1 mm. The method keeps a
// pointer to records.sweep, so a test that needs other values sets them there before it calls
// applyPlanarity().
class AdvancedSweepTest : public RepairMethodTest {
protected:
    void SetUp() override {
        RepairMethodTest::SetUp();
        records.sweep.usePlanarity = true;
        records.sweep.planarityTolerance = 0.001;
    }

    // Asks the same test the sweep uses, against the plane stored on each face. It stops at the
    // first face that fails, and a body without faces counts as planar.
    static bool allFacesPlanar(const Body* body, double tolerance) {
        for (const Face* f : bodyFaces(body))
            if (!Method_AdvancedSweep::isFacePlanar(f, tolerance)) return false;
        return true;
    }
};

// The unit cube with its corner (1, 1, 1), point 107, lifted by `lift`.
FeatureGeometry liftedCube(double lift) {
    FeatureGeometry g = unitCubeGeometry();
    // The coordinates are one flat x, y, z list: 3 * 6 + 2 = 20 is the z of the seventh point. A
    // vertical lift keeps the two walls at this corner in their planes, so the top is the one face
    // that is bent.
    g.coordinates[3 * 6 + 2] += lift;
    return g;
}

TEST_F(AdvancedSweepTest, APlaneCountsAsMetUpToItsTolerance) {
    // The plane z = 0 stored on the face; one corner 0.25 above it.
    FaceBody raised({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.25}, {0, 1, 0}}, {{0, 1, 2, 3}}, Vector3d(0, 0, 1));
    FaceBody flat({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, Vector3d(0, 0, 1));
    FaceBody curved({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    // With its plane replaced by a NURBS surface the face has nothing to measure against. It must
    // fail even at tolerance 1, although its three corners could never be off a common plane.
    curved.face->setSurface(new NurbsSurface(buildNurbsSurface(bilinearPatch(0.5))));
    struct Case {
        const char* what;
        const Face* face;
        double tolerance;
        bool planar;
    };
    // The limit itself still counts as planar. 0.25 has an exact binary value, so the first case
    // compares 0.25 with 0.25 without rounding; a lift such as 0.1 would make it a matter of the
    // last digit.
    const Case cases[] = {
        {"a corner exactly at the tolerance", raised.face, 0.25, true},
        {"a corner just beyond it", raised.face, 0.2499, false},
        {"exactly coplanar, tolerance 0", flat.face, 0, true},
        {"off the plane, tolerance 0", raised.face, 0, false},
        {"no plane", curved.face, 1, false},
    };
    MaskedCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Method_AdvancedSweep::isFacePlanar(c.face, c.tolerance), c.planar);
    }
    // The whole text is compared: the one warning belongs to the curved face, so the four other
    // cases must have written nothing.
    EXPECT_EQ(capture.err(), "WARNING : method_advancedsweep::Kelvo::Method_AdvancedSweep::isFacePlanar() : LINE : "
                             " Face ADDR has no plane \n");

    // The test is against the stored plane, not one fitted anew: the plane
    // of the raised face is moved up by 0.125, so both corners are off it.
    raised.face->setSurface(new Plane(GmPlane(Point3d(0, 0, 0.125), UnitVector3d(0, 0, 1))));
    // The corners at z = 0 lie 0.125 below the moved plane and the one at 0.25 lies 0.125 above
    // it. Thus 0.124 fails and 0.125 is met exactly.
    EXPECT_FALSE(Method_AdvancedSweep::isFacePlanar(raised.face, 0.124));
    EXPECT_TRUE(Method_AdvancedSweep::isFacePlanar(raised.face, 0.125));

    const GmPlane ground(Point3d(0, 0, 0), UnitVector3d(0, 0, 1));
    // Only the distance along the normal matters, not the 3 and 4. The point below the plane shows
    // that the distance is taken without its sign: a plain -0.5 <= 0.4999 would have passed.
    EXPECT_TRUE(Method_AdvancedSweep::isPointInPlane(ground, Point3d(3, 4, 0.5), 0.5));
    EXPECT_FALSE(Method_AdvancedSweep::isPointInPlane(ground, Point3d(3, 4, -0.5), 0.4999));
}

TEST_F(AdvancedSweepTest, ALiftedCornerSlidesBackIntoAPlane) {
    // Both ways of making the target plane have to give the same outcome here.
    for (bool simplePlane : {false, true}) {
        SCOPED_TRACE(simplePlane);
        records.sweep.useSimplePlane = simplePlane;
        RepairBuilding cube(liftedCube(0.01));
        // The lift is ten times the tolerance. Without this check a cube that was planar from the
        // start would let the later expectations say nothing about the sweep.
        ASSERT_FALSE(allFacesPlanar(cube.body(), 0.001));
        const std::size_t edges = bodyEdges(cube.body()).size();
        const std::size_t tracked = cube.source.changes->getChangedVertices().size();
        Method_AdvancedSweep sweep(cube.building, &holder, &writer);
        MaskedCapture capture;
        sweep.applyPlanarity();
        EXPECT_EQ(capture.err(), "");
        // 1e-9 is far below the sweep's own 0.001: the corners have to lie on the new plane, not
        // merely come within the tolerance.
        EXPECT_TRUE(allFacesPlanar(cube.body(), 1e-9));
        EXPECT_EQ(bodyEdges(cube.body()).size(), edges) << "no split: each corner has one leaving edge";
        ASSERT_EQ(sweep.sweptFaces.size(), 1u);
        EXPECT_EQ(TrackChanges::getPolygonID(sweep.sweptFaces[0]), 202) << "only the top";
        // A copy of each corner of the top, where it was before the sweep.
        ASSERT_EQ(sweep.vertexCopies.size(), 4u);
        // Exactly one copy holds the lifted height 1.01, which shows that the copies were taken
        // before the vertices moved.
        EXPECT_EQ(std::count_if(sweep.vertexCopies.begin(), sweep.vertexCopies.end(),
                                [](const Vertex* v) { return v->getLabelPoint().z == 1.01; }),
                  1);
        // The corners moved along their vertical edges only.
        for (Vertex* v : bodyVertices(cube.body())) {
            const Point3d p = v->getLabelPoint();
            EXPECT_TRUE(p.x == 0 || p.x == 1);
            EXPECT_TRUE(p.y == 0 || p.y == 1);
        }
        EXPECT_EQ(cube.source.changes->getChangedVertices().size(), tracked) << "nothing is tracked here";
        expectChecked(cube.body());
    }
}

TEST_F(AdvancedSweepTest, APlanarBuildingIsLeftAsItIsAndStillWritesItsFile) {
    IVDirectory dir;
    records.sweep.writeDebugIV = true;
    records.sweep.verbose = true;
    RepairBuilding cube(unitCubeGeometry(), "CUBE");
    const std::vector<Face*> faces = bodyFaces(cube.body());
    std::vector<const Surface*> surfaces;
    // The surface pointers are kept to show later that no face was given a new surface, not even
    // an equal one.
    for (Face* f : faces) surfaces.push_back(f->getSurface());
    // The tag ends up in the file name: CUBE_p____ here, against CUBE_____ in the next test, where
    // none is appended.
    writer.appendTag("p");
    Method_AdvancedSweep sweep(cube.building, &holder, &writer);
    MaskedCapture capture;
    sweep.applyPlanarity();
    const std::string out = capture.out();
    EXPECT_EQ(out.find(" ------- start Planarity Algorithmic for Feature "), 0u) << out;
    std::size_t already = 0;
    // Counts one line per face. A verbose pass names each planar face it skips, so the count must
    // equal the number of faces.
    for (std::size_t at = out.find(" is already planar \n"); at != std::string::npos;
         at = out.find(" is already planar \n", at + 1))
        ++already;
    EXPECT_EQ(already, faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i]->getSurface(), surfaces[i]);
    // The file is written even though nothing was swept; the switch alone decides.
    EXPECT_EQ(dir.files(), std::vector<std::string>{"CUBE_p____(sweepPlanarity)"});
    EXPECT_TRUE(sweep.sweptFaces.empty());
    EXPECT_TRUE(sweep.vertexCopies.empty());
    expectChecked(cube.body());
}

// Without the debug file the same lifted cube leaves one swept face and four vertex copies in the
// lists, as the test above shows. Writing the file empties both, so with writeDebugIV on they
// cannot be read after the pass.
TEST_F(AdvancedSweepTest, TheFileShowsTheSweptFacesAndThenTheListsAreEmpty) {
    IVDirectory dir;
    records.sweep.writeDebugIV = true;
    RepairBuilding cube(liftedCube(0.01), "CUBE");
    Method_AdvancedSweep sweep(cube.building, &holder, &writer);
    MaskedCapture capture;
    sweep.applyPlanarity();
    EXPECT_NE(capture.out().find("   -> writeIVObject (new) : CUBE_____(sweepPlanarity)\n"), std::string::npos)
        << capture.out();
    EXPECT_EQ(dir.files().size(), 1u);
    EXPECT_TRUE(sweep.sweptFaces.empty());
    EXPECT_TRUE(sweep.vertexCopies.empty());
    expectChecked(cube.body());
}

TEST_F(AdvancedSweepTest, AFaceWithoutPlaneIsReportedAndLeftAlone) {
    const std::unique_ptr<FaceBody> triangle = makeTriangle();
    triangle->face->setSurface(new NurbsSurface(buildNurbsSurface(bilinearPatch(0.5))));
    RepairBuilding plate(triangle->body, "T");
    // This is the release() of FaceBody, not of the unique_ptr: the body now belongs to plate,
    // while the FaceBody around it is still deleted by the pointer.
    triangle->release();
    Method_AdvancedSweep sweep(plate.building, &holder, &writer);
    MaskedCapture capture;
    sweep.applyPlanarity();
    // The three lines follow the path of the pass: the face is not planar for want of a plane, the
    // target plane cannot be made from it for the same reason, and applyPlanarity() then gives up
    // on this face.
    EXPECT_EQ(capture.err(),
              "WARNING : method_advancedsweep::Kelvo::Method_AdvancedSweep::isFacePlanar() : LINE :  Face ADDR has no "
              "plane \n"
              "WARNING : method_advancedsweep::Kelvo::Method_AdvancedSweep::createTargetPlane_planarity() : LINE :  Face "
              "ADDR has no plane \n"
              "ERROR : method_advancedsweep::Kelvo::Method_AdvancedSweep::applyPlanarity() : LINE :  No Target Plane "
              "!!! \n");
    EXPECT_TRUE(sweep.sweptFaces.empty());
}

TEST_F(AdvancedSweepTest, TheConstructorTakesTheBodyAndMakesItsChecker) {
    RepairBuilding cube(unitCubeGeometry(), "CUBE");
    Method_AdvancedSweep sweep(cube.building, &holder, &writer);
    EXPECT_EQ(sweep.body, cube.body());
    // The address is compared, not the values: the sweep reads the caller's record and has no copy
    // of its own.
    EXPECT_EQ(sweep.sweepSettings, &records.sweep);
    ASSERT_NE(sweep.checker, nullptr);
    EXPECT_EQ(sweep.checker->buildingName, "CUBE");
    EXPECT_FALSE(sweep.checker->verbose || sweep.checker->reportMissingParCurve || sweep.checker->allowMissingPartner);
    EXPECT_EQ(sweep.round, 0u);
    EXPECT_FALSE(sweep.getCore().verbose);
    EXPECT_EQ(sweep.getCore().tolerance, 0.001);
    EXPECT_EQ(sweep.getCore().tracking, nullptr);
}

} // namespace

namespace {

// The gable house of the host's samples: 10 x 8 m, eaves at 6 m, ridge at
// 9 m along x; the back eave corner (point 107) lifted by `lift`.
FeatureGeometry gableHouse(double lift) {
    // The rings index the points from 0, so index 6 is the lifted corner. It is shared by the
    // gable at x = 40, the back wall and the back slope, the last ring; the lift is vertical, so
    // only the slope leaves its plane.
    return ringGeometry({{30, 0, 0}, {40, 0, 0}, {40, 8, 0}, {30, 8, 0}, {30, 0, 6}, {40, 0, 6}, {40, 8, 6 + lift},
                         {30, 8, 6}, {30, 4, 9}, {40, 4, 9}},
                        {{{0, 3, 2, 1}},
                         {{0, 1, 5, 4}},
                         {{1, 2, 6, 9, 5}},
                         {{2, 3, 7, 6}},
                         {{3, 0, 4, 8, 7}},
                         {{4, 5, 9, 8}},
                         {{6, 7, 8, 9}}});
}

TEST_F(AdvancedSweepTest, ALiftedRoofCornerOfAGableHouseComesBackIntoThePlane) {
    // The fitted roof plane meets each corner within 0.8 mm of the 4 mm
    // lift: planar for a tolerance of 1 mm, not for one of 0.1 mm.
    for (double tolerance : {0.001, 0.0001}) {
        // The slope falls 3 m over 4 m, so a vertical lift of 4 mm is 4 * 0.8 = 3.2 mm across the
        // plane. A plane fitted to the four corners of the rectangle spreads this evenly, leaving
        // 3.2 / 4 = 0.8 mm at each.
        SCOPED_TRACE(tolerance);
        records.sweep.planarityTolerance = tolerance;
        RepairBuilding house(gableHouse(0.004));
        Method_AdvancedSweep sweep(house.building, &holder, &writer);
        MaskedCapture capture;
        sweep.applyPlanarity();
        EXPECT_EQ(sweep.sweptFaces.size(), tolerance < 0.001 ? 1u : 0u);
        // At 1 mm the slope is accepted as it is and stays 0.8 mm off, so the strict 1e-7 test
        // must fail; at 0.1 mm it is swept and must pass.
        EXPECT_EQ(allFacesPlanar(house.body(), 1e-7), tolerance < 0.001);
        EXPECT_EQ(capture.err(), "");
        expectChecked(house.body());
    }
}

} // namespace
