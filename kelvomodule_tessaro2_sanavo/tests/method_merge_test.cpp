// Merge and collapse on small bodies: short edges and the faces they leave,
// coplanar neighbours in their three kinds of merge, faces that are their
// own partners, the angle check and the edge merge. Every edit ends with the
// integrity check as the driver runs it after the merge.
#include "method_merge.h"

#include "brepshapes.h"
#include "healresult.h"
#include "ivobjectwriter.h"
#include "kelvoface.h"
#include "repairbodies.h"
#include "sanavoclass.h"
#include "settings.h"
#include "shell.h"

#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

class MergeTest : public RepairMethodTest {
protected:
    void SetUp() override {
        RepairMethodTest::SetUp();
        records.merge.useMerge = true;
        records.merge.minEdgeLength = 0.01;
        records.merge.angleTolerance = 0.001;
    }

    // Counts of the body's faces, loops, co-edges, edges and vertices.
    static std::vector<std::size_t> counts(const Body* body) {
        std::size_t loops = 0;
        for (const Face* f : bodyFaces(body)) loops += faceLoops(f).size();
        return {bodyFaces(body).size(), loops, bodyCoEdges(body).size(), bodyEdges(body).size(),
                bodyVertices(body).size()};
    }

    static std::vector<std::size_t> ringSizes(const Face* face) {
        std::vector<std::size_t> sizes;
        for (const Loop* l : faceLoops(face)) sizes.push_back(loopCoEdges(l).size());
        return sizes;
    }
};

// The 2 x 1 x 1 box, its top split at x = 1 into polygons 101 and 102.
FeatureGeometry splitTopBox() {
    return ringGeometry({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1},
                         {1, 0, 1}, {1, 1, 1}},
                        {{{0, 3, 2, 1}},
                         {{4, 8, 9, 7}},
                         {{8, 5, 6, 9}},
                         {{0, 1, 5, 8, 4}},
                         {{3, 7, 9, 6, 2}},
                         {{0, 4, 7, 3}},
                         {{1, 2, 6, 5}}});
}

// A triangular prism along x whose far corner C1 is doubled 0.0005 away:
// the end face 101 has a tiny edge, and the sliver triangle 105 between
// the two upper sides carries it too.
FeatureGeometry prismWithTinyEdge() {
    return ringGeometry({{0, 0, 0}, {0, 1, 0}, {0, 0.5, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0.5, 1}, {1, 0.5005, 1}},
                        {{{0, 2, 1}}, {{3, 4, 6, 5}}, {{0, 1, 4, 3}}, {{1, 2, 6, 4}}, {{0, 3, 5, 2}}, {{2, 5, 6}}});
}

TEST_F(MergeTest, AnUntouchedCubeChangesNothing) {
    IVDirectory dir;
    records.sweep.writeDebugIV = true;
    RepairBuilding cube(unitCubeGeometry());
    const std::vector<std::size_t> before = counts(cube.body());
    Method_Merge merge(cube.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_FALSE(merge.apply());
    EXPECT_EQ(merge.round, 0);
    EXPECT_EQ(counts(cube.body()), before);
    EXPECT_TRUE(dir.files().empty()) << "nothing changed, nothing written";
    EXPECT_EQ(capture.err(), "");
    expectChecked(cube.body());
}

TEST_F(MergeTest, ASplitTopBecomesOneFaceWithItsCollinearEdgesJoined) {
    RepairBuilding box(splitTopBox());
    Method_Merge merge(box.building, &holder, &writer);
    EXPECT_TRUE(merge.apply());
    EXPECT_EQ(merge.round, 1) << "a second round finds nothing";
    EXPECT_EQ(counts(box.body()), (std::vector<std::size_t>{6, 6, 24, 12, 8}));
    for (Face* f : bodyFaces(box.body())) EXPECT_EQ(ringSizes(f), std::vector<std::size_t>{4});
    // The first face of the pair went; the second kept its identifier and
    // got a plane through its points.
    std::vector<int> ids;
    for (Face* f : bodyFaces(box.body())) ids.push_back(TrackChanges::getPolygonID(f));
    EXPECT_EQ(ids, (std::vector<int>{100, 102, 103, 104, 105, 106}));
    const GmPlane top = static_cast<Plane*>(bodyFaces(box.body())[1]->getSurface())->getPlane();
    EXPECT_NEAR(top.norm.z, 1.0, 1e-12);
    EXPECT_NEAR(top.root.x, 1.0, 1e-12);
    EXPECT_EQ(vertexAt(box.body(), 1, 0, 1), nullptr);
    EXPECT_EQ(vertexAt(box.body(), 1, 1, 1), nullptr);
    EXPECT_EQ(merge.mergedFaceCopies.size(), 2u);
    EXPECT_EQ(merge.mergedEdgeCopies.size(), 4u) << "two edge merges, both edges copied";
    expectChecked(box.body());
}

TEST_F(MergeTest, ATinyEdgeCollapsesAndThenTheSliverItLeaves) {
    RepairBuilding prism(prismWithTinyEdge());
    Method_Merge merge(prism.building, &holder, &writer);
    MaskedCapture capture;
    EXPECT_TRUE(merge.apply());
    EXPECT_EQ(counts(prism.body()), (std::vector<std::size_t>{5, 5, 18, 9, 6}));
    std::vector<int> ids;
    for (Face* f : bodyFaces(prism.body())) ids.push_back(TrackChanges::getPolygonID(f));
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104})) << "the sliver went";
    EXPECT_EQ(ringSizes(bodyFaces(prism.body())[1]), std::vector<std::size_t>{3});
    EXPECT_EQ(merge.collapsedEdgeVertices.size(), 1u);
    EXPECT_EQ(merge.collapsedFaceEdges.size(), 1u);
    // The two sides that met the sliver now share one edge.
    Face* sideBC = bodyFaces(prism.body())[3];
    Face* sideCA = bodyFaces(prism.body())[4];
    EXPECT_EQ(getCommonEdgesOfFaces(sideBC, sideCA).size(), 1u);
    EXPECT_EQ(capture.err(), "");
    expectChecked(prism.body());
}

TEST_F(MergeTest, TraceLinesFollowTheVerboseSwitch) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        records.merge.verbose = verbose;
        RepairBuilding prism(prismWithTinyEdge());
        Method_Merge merge(prism.building, &holder, &writer);
        MaskedCapture capture;
        merge.apply();
        const std::string out = capture.out();
        if (!verbose) {
            EXPECT_EQ(out, "");
            continue;
        }
        EXPECT_NE(out.find("  COLLAPSE EDGE ADDR  -> REPLACE VERTEX ADDR AND ADDR BY ADDR\n"), std::string::npos) << out;
        EXPECT_NE(out.find("  COLLAPSE FACE ADDR  -> NEW EDGE : ADDR\n"), std::string::npos) << out;
    }
}

TEST_F(MergeTest, DebugFilesOfCollapseAndMergeFollowTheRounds) {
    IVDirectory dir;
    records.sweep.writeDebugIV = true;
    RepairBuilding box(splitTopBox(), "BOX");
    writer.appendTag("m");
    writer.setStep(7);
    Method_Merge merge(box.building, &holder, &writer);
    EXPECT_EQ(writer.step, "") << "the constructor clears the step";
    EXPECT_TRUE(merge.apply());
    EXPECT_EQ(dir.files(), std::vector<std::string>{"BOX_m__0__(merge)"});

    // A second apply goes on counting; the lists keep what they had.
    EXPECT_FALSE(merge.apply());
    EXPECT_EQ(merge.round, 2);
    EXPECT_EQ(merge.mergedFaceCopies.size(), 2u);
    expectChecked(box.body());
}

// ---- The three kinds of face merge --------------------------------------

// The square [0, 4]^2 with the hole [1, 3]^2, and the face filling the hole
// with a hole [1.5, 2.5]^2 of its own; `fillerFirst` puts it first.
FeatureGeometry filledHole(bool fillerFirst) {
    const std::vector<Point3d> points = {{0, 0, 0}, {4, 0, 0},     {4, 4, 0},     {0, 4, 0},
                                         {1, 1, 0}, {3, 1, 0},     {3, 3, 0},     {1, 3, 0},
                                         {1.5, 1.5, 0}, {2.5, 1.5, 0}, {2.5, 2.5, 0}, {1.5, 2.5, 0}};
    const std::vector<std::vector<int>> holed = {{0, 1, 2, 3}, {4, 7, 6, 5}};
    const std::vector<std::vector<int>> filler = {{4, 5, 6, 7}, {8, 11, 10, 9}};
    return fillerFirst ? ringGeometry(points, {filler, holed}) : ringGeometry(points, {holed, filler});
}

// A U of [0, 3] x [0, 3] open at [1, 2] x [1, 3], and the bar [0, 3] x [3, 4]
// closing it: they share two separate edges.
FeatureGeometry closedU(bool barFirst) {
    const std::vector<Point3d> points = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0},
                                         {1, 1, 0}, {1, 3, 0}, {0, 3, 0}, {3, 4, 0}, {0, 4, 0}};
    const std::vector<std::vector<int>> u = {{0, 1, 2, 3, 4, 5, 6, 7}};
    const std::vector<std::vector<int>> bar = {{7, 6, 3, 2, 8, 9}};
    return barFirst ? ringGeometry(points, {bar, u}) : ringGeometry(points, {u, bar});
}

// The squares [0, 2]^2 with the hole [0.5, 1.5]^2 and [2, 4] x [0, 2].
FeatureGeometry squaresSideBySide(bool holedFirst) {
    const std::vector<Point3d> points = {{0, 0, 0},     {2, 0, 0},     {2, 2, 0},     {0, 2, 0},
                                         {0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}, {0.5, 1.5, 0},
                                         {4, 0, 0},     {4, 2, 0}};
    const std::vector<std::vector<int>> holed = {{0, 1, 2, 3}, {4, 7, 6, 5}};
    const std::vector<std::vector<int>> plain = {{1, 8, 9, 2}};
    return holedFirst ? ringGeometry(points, {holed, plain}) : ringGeometry(points, {plain, holed});
}

// The square [0, 4]^2 with the hole [1, 3]^2, and the rectangle
// [1, 2] x [1, 3] in the hole along its left side.
FeatureGeometry faceInAHole(bool holedFirst) {
    const std::vector<Point3d> points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0},
                                         {2, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {1, 3, 0}};
    const std::vector<std::vector<int>> holed = {{0, 1, 2, 3}, {4, 9, 8, 7, 6, 5}};
    const std::vector<std::vector<int>> inside = {{4, 5, 8, 9}};
    return holedFirst ? ringGeometry(points, {holed, inside}) : ringGeometry(points, {inside, holed});
}

// The square [0, 4]^2 with the hole [1, 3]^2, and the bar [1, 3] x [1.5, 2.5]
// across the hole: they share its two sides, and the hole becomes two.
FeatureGeometry barAcrossAHole(bool holedFirst) {
    const std::vector<Point3d> points = {{0, 0, 0},   {4, 0, 0},   {4, 4, 0}, {0, 4, 0},   {1, 1, 0},   {1, 1.5, 0},
                                         {1, 2.5, 0}, {1, 3, 0},   {3, 3, 0}, {3, 2.5, 0}, {3, 1.5, 0}, {3, 1, 0}};
    const std::vector<std::vector<int>> holed = {{0, 1, 2, 3}, {4, 5, 6, 7, 8, 9, 10, 11}};
    const std::vector<std::vector<int>> bar = {{5, 10, 9, 6}};
    return holedFirst ? ringGeometry(points, {holed, bar}) : ringGeometry(points, {bar, holed});
}

TEST_F(MergeTest, CoplanarFacesMergeInEachKind) {
    struct Case {
        const char* what;
        FeatureGeometry geometry;
        int survivor;                     // polygon identifier
        std::vector<std::size_t> rings;   // co-edges per loop of the survivor
        double outerArea;
    };
    const Case cases[] = {
        // The first face dissolves into the second; its holes move along.
        {"normal, the first face has a hole", squaresSideBySide(true), 101, {4, 4}, 8},
        {"normal, the second face has a hole", squaresSideBySide(false), 101, {4, 4}, 8},
        // A face in a hole dissolves into the face around it, whichever
        // comes first: the outer loop stays the outer loop.
        {"normal, the holed face first", faceInAHole(true), 100, {4, 4}, 16},
        {"normal, the face in the hole first", faceInAHole(false), 101, {4, 4}, 16},
        {"complete, holed face first", filledHole(false), 100, {4, 4}, 16},
        {"complete, filler first", filledHole(true), 101, {4, 4}, 16},
        {"inner rings, U first", closedU(false), 101, {4, 4}, 12},
        {"inner rings, bar first", closedU(true), 101, {4, 4}, 12},
        // Both new rings are holes when the merge splits a hole.
        {"inner rings in a hole, holed face first", barAcrossAHole(true), 100, {4, 4, 4}, 16},
        {"inner rings in a hole, bar first", barAcrossAHole(false), 101, {4, 4, 4}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairBuilding plate(c.geometry);
        Method_Merge merge(plate.building, &holder, &writer);
        // The faces only neighbour each other: the body collapse of apply
        // would take them, so the merge pass runs alone.
        EXPECT_TRUE(merge.mergeNeighbourFaces(plate.body()));
        const std::vector<Face*> faces = bodyFaces(plate.body());
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(TrackChanges::getPolygonID(faces[0]), c.survivor);
        EXPECT_EQ(ringSizes(faces[0]), c.rings);
        EXPECT_NEAR(calculateAreaOfPoints2d(rotatePointsIntoXYPlane(getAllPointsForLoop(faces[0]->getLoop()))),
                    c.outerArea, 1e-9)
            << "the largest ring is the outer one";
        expectChecked(plate.body());
    }
}

// ---- Faces that are their own partners ------------------------------------

// The square [0, 3]^2 and its hole [1, 2]^2 in one loop, joined by a bridge
// edge from (0, 0) to (1, 1) that the loop runs along and back.
std::unique_ptr<FaceBody> keyholeSquare() {
    return std::make_unique<FaceBody>(
        std::vector<Point3d>{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}},
        std::vector<std::vector<int>>{{0, 1, 2, 3, 0, 4, 5, 6, 7, 4}}, Vector3d(0, 0, 1));
}

TEST_F(MergeTest, AFaceThatIsItsOwnPartnerIsCleanedWithTwoFilesPerCall) {
    struct Case {
        const char* what;
        std::unique_ptr<FaceBody> (*shape)();
        bool changed;
        std::size_t coEdgesAfter;
    };
    const Case cases[] = {
        // Both ends of the bridge have other edges: nothing to collapse, and
        // the walk goes on instead of starting again.
        {"bridge", keyholeSquare, false, 10},
        // The spike's tip has no other edge: the spike collapses onto its
        // base and the walk starts again, finding no partner any more.
        {"spike", makeSpikedSquare, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IVDirectory dir;
        const std::unique_ptr<FaceBody> shape = c.shape();
        RepairBuilding plate(shape->body, "P");
        shape->release();
        Method_Merge merge(plate.building, &holder, &writer);
        MaskedCapture capture;
        EXPECT_EQ(merge.mergeNeighbourFaces(plate.body()), c.changed);
        EXPECT_EQ(bodyCoEdges(plate.body()).size(), c.coEdgesAfter);
        const std::vector<std::string> files = dir.files();
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(maskAddresses(files[0]), "P_____(CLEAN FACE ADDR)_end");
        EXPECT_EQ(maskAddresses(files[1]), "P_____(CLEAN FACE ADDR)_start");
        EXPECT_EQ(capture.err(), "WARNING : method_merge::Kelvo::Method_Merge::cleanFaceIsOwnPartner() : LINE : "
                                 "  Face has inner edges. Case is not properly handled yet \n");
        const std::string out = capture.out();
        const std::size_t said = out.find("  Face ADDR has inner edges. Case is not properly handled yet \n");
        const std::size_t listed = out.find("pHorizontalFace == pTempFace \n   Next Loop \n cpTempCoEdge ADDR");
        ASSERT_NE(said, std::string::npos) << out;
        ASSERT_NE(listed, std::string::npos) << out;
        EXPECT_LT(said, listed);
        EXPECT_NE(out.find("     coEdge partner is in same Face \n", listed), std::string::npos);
        expectChecked(plate.body());
    }
}

TEST_F(MergeTest, AFaceWhoseOnlyNeighbourIsItselfCollapsesOnce) {
    const std::unique_ptr<FaceBody> shape = keyholeSquare();
    RepairBuilding plate(shape->body, "P");
    shape->release();
    Method_Merge merge(plate.building, &holder, &writer);
    EXPECT_TRUE(merge.apply());
    EXPECT_EQ(merge.body, nullptr);
    EXPECT_EQ(plate.building->getWorkingBody(), nullptr) << "the body collapsed";
}

// An open shell as real buildings come: no ground, the wall at y = 1
// missing, and the wall at x = 0 standing off the wall at y = 0 (it spans
// y = 0.2 .. 1), so its side edges have no partner and the roof is its only
// neighbour. Polygon 100 the roof, 101 the wall y = 0, 102 x = 1, 103 x = 0.
FeatureGeometry openShellWithDanglingWall() {
    return ringGeometry({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0.2, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                         {0, 1, 0}, {0, 0.2, 0}},
                        {{{0, 1, 2, 3, 4}}, {{5, 6, 1, 0}}, {{6, 7, 2, 1}}, {{8, 9, 4, 3}}});
}

TEST_F(MergeTest, OnlyFacesThatPairWithEachOtherCollapseTheBody) {
    struct Case {
        const char* what;
        FeatureGeometry geometry;
        bool changes;
        std::size_t facesAfter;
    };
    const Case cases[] = {
        {"a dangling wall keeps the roof it stands on, and the walls beside it stay", openShellWithDanglingWall(),
         false, 4},
        {"two faces glued back to back", ringGeometry({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                      {{{0, 1, 2, 3}}, {{3, 2, 1, 0}}}),
         true, 0},
        // Each is the other's only neighbour, but they share one edge only.
        {"a quad cut into two triangles becomes one face", twoTrianglesGeometry(), true, 1},
        {"a roof of two slopes stays", ringGeometry({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}, {1, 2, 0}, {0, 2, 0}},
                                                    {{{0, 1, 2, 3}}, {{3, 2, 4, 5}}}),
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairBuilding b(c.geometry, "B");
        Method_Merge merge(b.building, &holder, &writer);
        EXPECT_EQ(merge.apply(), c.changes);
        if (c.facesAfter == 0) {
            EXPECT_EQ(b.building->getWorkingBody(), nullptr);
            continue;
        }
        ASSERT_NE(b.body(), nullptr);
        EXPECT_EQ(bodyFaces(b.body()).size(), c.facesAfter);
        expectChecked(b.body());
    }
}

TEST_F(MergeTest, APairThatCannotBeMergedLetsThePassEnd) {
    // Two unit squares side by side whose co-edges at x = 1 are partners on
    // two different edges: neighbours without a shared edge.
    FaceBody left({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, Vector3d(0, 0, 1));
    FaceBody right({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 3}}, Vector3d(0, 0, 1));
    {
        EntityRef hold(right.face);
        right.body->getLump()->getShell()->removeFace(right.face);
        left.body->getLump()->getShell()->addFace(right.face);
    }
    left.coEdges[1]->setPartner(right.coEdges[3]);
    right.coEdges[3]->setPartner(left.coEdges[1]);
    const std::vector<std::size_t> before = counts(left.body);

    Method_Merge merge(nullptr, &holder, nullptr);
    MaskedCapture capture;
    EXPECT_FALSE(merge.mergeNeighbourFaces(left.body));
    EXPECT_EQ(counts(left.body), before);
    const std::string notConnected =
        "WARNING : method_merge::Kelvo::Method_Merge::mergeFaces() : LINE : Faces are not connected\n";
    EXPECT_EQ(capture.err(), notConnected + notConnected) << "each face tried once";
    EXPECT_EQ(merge.mergedFaceCopies.size(), 4u) << "the copies come before the decision";
}

// ---- The angle check ------------------------------------------------------

TEST_F(MergeTest, TheAngleCheckPassesUpToTheToleranceInDegrees) {
    FaceBody up({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    FaceBody alsoUp({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    FaceBody side({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}, Vector3d(1, 0, 0));
    FaceBody down({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}, Vector3d(0, 0, -1));
    FaceBody curved({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    curved.face->setSurface(new NurbsSurface(buildNurbsSurface(bilinearPatch(0.5))));
    FaceBody unknown({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    unknown.face->setSurface(new Plane(GmPlane(Point3d(0, 0, 0), UnitVector3d(std::nan(""), 0, 0))));
    MaskedCapture capture;
    Face* bare = new Face(nullptr, nullptr, Sense::FORWARD);
    EntityRef holdBare(bare);
    capture.clear();

    struct Case {
        const char* what;
        Face* first;
        Face* second;
        double tolerance;
        bool passes;
    };
    const Case cases[] = {
        {"equal normals, tolerance 0", up.face, alsoUp.face, 0, true},
        {"90 degrees at a tolerance of 90", up.face, side.face, 90, true},
        {"90 degrees just over the tolerance", up.face, side.face, 89.999, false},
        {"opposite normals at 179", up.face, down.face, 179, false},
        {"opposite normals at 180", up.face, down.face, 180, true},
        {"a surface that is no plane", up.face, curved.face, 0, true},
        {"an angle that is not a number", up.face, unknown.face, 0, true},
        {"no surface", up.face, bare, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Method_Merge::makeAngleCheck(c.first, c.second, c.tolerance), c.passes);
    }
    EXPECT_EQ(capture.err(), "WARNING : method_merge::Kelvo::Method_Merge::makeAngleCheck() : LINE : "
                             "one of the Faces has no Surface \n");
}

// ---- The edge merge ---------------------------------------------------------

TEST_F(MergeTest, TwoEdgesMergeWhenCollinearOrWhenOneIsShortInFacesOfFourOrMore) {
    struct Case {
        const char* what;
        std::vector<Point3d> ring;
        double tolerance;  // a bound on |d1.d2 -/+ |d1||d2||, not an angle
        bool nurbs;
        bool merges;
        const char* warning;
    };
    const Case cases[] = {
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 1e-6, false, true, ""},
        {"bent by 10 degrees, a bound of 0.02", {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(0.1745329251994330), std::sin(0.1745329251994330), 0}, {0, 2, 0}},
         0.02, false, true, ""},
        {"bent by 10 degrees, a bound of 0.01", {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(0.1745329251994330), std::sin(0.1745329251994330), 0}, {0, 2, 0}},
         0.01, false, false, ""},
        {"bent, both long", {{0, 0, 0}, {1, 0.2, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 1e-6, false, false, ""},
        {"bent, one short, five co-edges", {{0, 0, 0}, {1.95, 0.02, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 1e-6, false, true, ""},
        {"bent, one short, a triangle", {{0, 0, 0}, {1.95, 0.05, 0}, {2, 0, 0}}, 1e-6, false, false, ""},
        {"a curve that is no straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 1e-6, true, false,
         "WARNING : method_merge::Kelvo::Method_Merge::mergeEdges() : LINE : "
         "Not able to merge Edges (one of the curves is not a straight)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> ring;
        for (std::size_t i = 0; i < c.ring.size(); ++i) ring.push_back(static_cast<int>(i));
        FaceBody::CurveMaker curve;
        if (c.nurbs)
            curve = [](Vertex* a, Vertex* b, std::size_t) -> Curve3d* {
                return new NurbsCurve3d(lineNurbsCurve(a->getLabelPoint(), b->getLabelPoint()));
            };
        FaceBody plate(c.ring, {ring}, Vector3d(0, 0, 1), curve);
        records.merge.angleTolerance = c.tolerance;
        Method_Merge merge(nullptr, &holder, nullptr);
        MaskedCapture capture;
        EXPECT_EQ(merge.mergeEdges(plate.vertices[1]), c.merges);
        EXPECT_EQ(bodyCoEdges(plate.body).size(), c.ring.size() - (c.merges ? 1 : 0));
        EXPECT_EQ(merge.mergedEdgeCopies.size(), c.merges ? 2u : 0u);
        EXPECT_EQ(capture.err(), c.warning);
        if (c.merges) {
            // The new edge runs between the far ends on a line through them.
            const CoEdge* joined = nullptr;
            for (const CoEdge* e : loopCoEdges(plate.face->getLoop()))
                if (e->getStartVertex() == plate.vertices[0]) joined = e;
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->getEndVertex(), plate.vertices[2]);
            EXPECT_NE(joined->getParCurve(), nullptr);
        }
        std::string report;
        EXPECT_TRUE(passesCheckAfterMerge(plate.body, &report)) << report;
    }
}

TEST_F(MergeTest, AMergedEdgeKeepsBothFacesPartnersAcrossIt) {
    // The vertex (1, 0, 1) of the split-top box has two edges once the top
    // is one face: both of its faces get a co-edge of the one new edge.
    RepairBuilding box(splitTopBox());
    Method_Merge merge(box.building, &holder, &writer);
    ASSERT_TRUE(merge.mergeNeighbourFaces(box.body()));
    for (CoEdge* c : bodyCoEdges(box.body())) {
        ASSERT_NE(c->getPartner(), nullptr);
        EXPECT_EQ(c->getPartner()->getPartner(), c);
        EXPECT_EQ(c->getPartner()->getEdge(), c->getEdge());
        EXPECT_NE(c->getPartner()->getSense(), c->getSense());
    }
    expectChecked(box.body());
}

} // namespace

namespace {

// ---- Through the driver -------------------------------------------------------

TEST_F(MergeTest, TheDriverRunsPlanarityAndMergeAndEveryBuildingStaysValid) {
    SanavoSettings::initClass();
    SanavoClass::initClass();
    trackLiveCount<SanavoClass>("SanavoClass");
    records.sweep.usePlanarity = true;
    records.sweep.planarityTolerance = 0.0001;
    records.exportSettings.keepTranslation = true;
    auto repair = std::make_unique<SanavoClass>();
    records.attachTo(repair->getSettings());
    FeatureGeometry lifted = unitCubeGeometry();
    lifted.coordinates[3 * 6 + 2] += 0.01;
    std::vector<std::unique_ptr<HalvorFeature>> features;
    features.push_back(makeFeature(lifted, "LIFTED"));
    features.push_back(makeFeature(splitTopBox(), "SPLIT"));
    features.push_back(makeFeature(prismWithTinyEdge(), "PRISM"));
    for (auto& f : features) repair->addFeature(f.get());
    MaskedCapture capture;
    ASSERT_EQ(repair->startSanavoMethod(), 0);
    const std::string out = capture.out();
    EXPECT_EQ(out.find("NOT valid"), std::string::npos) << out;
    EXPECT_NE(out.find("\nMAKE BUILDINGS PLANAR \n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nUSE MERGE ALGORITHM \n"), std::string::npos);
    EXPECT_EQ(out.find("TODO : sanavomethods::Kelvo::Method_AdvancedSweep::applyPlanarity"), std::string::npos);
    EXPECT_EQ(out.find("TODO : sanavomethods::Kelvo::Method_Merge::apply"), std::string::npos);
    ASSERT_EQ(repair->getBuildings().size(), 3u);
    EXPECT_EQ(bodyFaces(repair->getBuildings()[1]->getWorkingBody()).size(), 6u) << "the split top is one face";
    EXPECT_EQ(bodyFaces(repair->getBuildings()[2]->getWorkingBody()).size(), 5u) << "the sliver went";
    HealResult* r = repair->getHealResult(features[1].get());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->getChangedOrAddedPolygon(101).empty()) << "the first top face is reported deleted";
    repair->healResultDeleted(r);
    delete r;
    repair.reset();
}

} // namespace
