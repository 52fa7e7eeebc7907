// The body comparison: the measures of a body, the distances between
// buildings and the report over a run's buildings.
#include "brepobject_compare.h"

#include "brepfixtures.h"
#include "brepobject_navigate.h"
#include "ivreader.h"
#include "nurbssurfacebuilder.h"
#include "repairblock.h"
#include "scratchdirectory.h"
#include "settings.h"

#include "nurbssurface.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// What the measures return when there is nothing to measure, and what a distance is set to when no
// pair lies within the limits.
constexpr double largest = std::numeric_limits<double>::max();

// Points 1..4: a tetrahedron whose edge 1-2 is 0.01 long, all others
// longer than 0.5; outward triangles 11..14.
FeatureGeometry shortEdgeTetrahedron() {
    // In the stream, -1 opens a polygon and the point ids of its ring follow. Edge 1-2 is run from
    // 2 to 1 by triangle 11 and from 1 to 2 by triangle 12, so it is reached from two faces.
    FeatureGeometry g;
    g.coordinates = {0, 0, 0, 0.01, 0, 0, 0.5, 1, 0, 0.5, 0.5, 1};
    g.pointIds = {1, 2, 3, 4};
    g.stream = {-1, 1, 3, 2, -1, 1, 2, 4, -1, 2, 3, 4, -1, 3, 1, 4};
    g.polygonIds = {11, 12, 13, 14};
    return g;
}

FeatureGeometry cubeAt(double dx, double dy, double dz, int idOffset) {
    return movedGeometry(unitCubeGeometry(), dx, dy, dz, idOffset);
}

class CompareTest : public LeakCheckedTest {
protected:
    // The scratch directory is made last and, in TearDown, removed first, so it lives wholly
    // inside the span between the base class's SetUp and TearDown.
    void SetUp() override {
        startRepairLibrary();
        LeakCheckedTest::SetUp();
        // The report writes its marked bodies into ./_ivFiles/.
        scratch = std::make_unique<ScratchDirectory>(std::initializer_list<const char*>{"_ivFiles"});
    }
    void TearDown() override {
        scratch.reset();
        LeakCheckedTest::TearDown();
    }

    // The report with addresses and line numbers masked, without the
    // triangulation points the Inventor writer lists for every face.
    std::string report(const std::vector<SanavoBuilding*>& buildings) {
        // Both streams are captured: the error text goes to err for the test to check, the output
        // is filtered and returned. The rfind with position 0 is a prefix test, so just the lines
        // starting with that text are dropped.
        MaskedCapture capture;
        compareBodies(buildings, &settings);
        err = capture.err();
        std::istringstream lines(capture.out());
        std::string out, line;
        while (std::getline(lines, line))
            if (line.rfind("         point (", 0) != 0) out += line + "\n";
        return out;
    }
    // Switches on the six measures of a single body. The distance between buildings has its own
    // switch, compareMinDistance, which is left at its default.
    void allMeasures(double smallAngle, double shortEdge) {
        settings.compareSmallestAngle = settings.compareSmallAngles = settings.compareShortestEdge = true;
        settings.compareShortEdges = settings.compareVolume = settings.compareFacesAndVertices = true;
        settings.smallAngleThreshold = smallAngle;
        settings.shortEdgeThreshold = shortEdge;
    }

    SanavoSettings_General settings;
    std::string err;
    std::unique_ptr<ScratchDirectory> scratch;
};

// ---- The measures of one body ---------------------------------------------------

TEST_F(CompareTest, AUnitBoxMeasuresOneVolumeAndRightAnglesOnly) {
    FeatureBody box(unitCubeGeometry(), "BOX");
    EXPECT_DOUBLE_EQ(getVolume(box.body), 1.0);
    EXPECT_DOUBLE_EQ(getSmallestAngle(box.body), 90.0);
    EXPECT_DOUBLE_EQ(getShortestEdge(box.body), 1.0);

    struct Case {
        double threshold;
        std::uint64_t corners;
    };
    // 24 corners (4 per face), each of 90 degrees: below 90.5, not below 90.
    for (const Case c : {Case{90.0, 0}, Case{90.5, 24}}) {
        // The threshold itself is excluded: at 90.0 no right angle counts, at 90.5 all 24 do. The
        // edge list is new for each case, so its size can be compared with this case's corners
        // alone.
        SCOPED_TRACE(c.threshold);
        std::vector<Edge*> edges;
        MaskedCapture capture;
        EXPECT_EQ(countSmallAngles(box.body, c.threshold, edges), c.corners);
        EXPECT_EQ(edges.size(), 2 * c.corners) << "both edges of each corner";
        EXPECT_EQ(capture.err(), "");
        if (c.corners == 0) {
            EXPECT_EQ(capture.out(), "");
            continue;
        }
        // The first corner: the bottom ring's first co-edge and its next.
        const std::string first = "\n"
                                  "  pTempCoEdge ADDR\n"
                                  "  pNextCoEdge ADDR\n"
                                  "  pTempCoEdge->getStartVertex() ADDR  ( 0, 0, 0)\n"
                                  "  pTempCoEdge->getEndVertex() ADDR  ( 0, 1, 0)\n"
                                  "  pNextCoEdge->getStartVertex() ADDR  ( 0, 1, 0)\n"
                                  "  pNextCoEdge->getEndVertex() ADDR  ( 1, 1, 0)\n";
        // Just the first block is compared in full. The rest are checked by length: addresses are
        // masked and each coordinate is a single digit, so all 24 blocks must be equally long.
        EXPECT_EQ(capture.out().substr(0, first.size()), first) << capture.out();
        EXPECT_EQ(capture.out().size(), c.corners * first.size()) << "seven lines per corner";
    }

    std::vector<Vertex*> vertices;
    EXPECT_EQ(countShortEdges(box.body, 1.0, vertices), 0u) << "an edge of length 1 is not below 1";
    // Both calls append to the same list. The first finds nothing, so the 48 entries are two ends
    // for each of the 24 sightings of an edge.
    EXPECT_EQ(countShortEdges(box.body, 1.5, vertices), 24u) << "12 edges, each from both of its faces";
    EXPECT_EQ(vertices.size(), 48u);
}

TEST_F(CompareTest, AShortEdgeCountsOncePerFaceAndMarksItsEndsEachTime) {
    FeatureBody tetra(shortEdgeTetrahedron(), "TETRA");
    EXPECT_DOUBLE_EQ(getShortestEdge(tetra.body), 0.01);
    std::vector<Vertex*> vertices;
    // The short edge is seen from both of its faces, which gives a count of 2 and four listed
    // vertices. The faces run along it in opposite directions, yet the ends come in the same order
    // both times, so the order is the edge's own and not the co-edge's.
    EXPECT_EQ(countShortEdges(tetra.body, 0.1, vertices), 2u);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0], vertices[2]);
    EXPECT_EQ(vertices[1], vertices[3]);
    EXPECT_NE(vertices[0], vertices[1]);
    // A third of base times height: the base triangle 1-2-3 has the area 0.5 * 0.01 * 1 and point
    // 4 lies 1 above it, which gives about 0.00167.
    EXPECT_NEAR(getVolume(tetra.body), 0.5 * 0.01 * 1.0 / 3.0, 1e-15);
}

TEST_F(CompareTest, EmptyBodiesGiveTheLargestDoubleAndZeroCounts) {
    std::vector<Edge*> edges;
    std::vector<Vertex*> vertices;
    Body* withoutLump = nullptr;
    {
        MaskedCapture quiet; // the body reports its missing lump
        withoutLump = hold(new Body(nullptr));
    }
    // A null body and a body without a lump must act alike: the largest double for a minimum, 0
    // for counts and volume. Thresholds as wide as 180 degrees and length 10 make sure that it is
    // the missing geometry that gives the zero.
    for (Body* body : {static_cast<Body*>(nullptr), withoutLump}) {
        EXPECT_EQ(getSmallestAngle(body), largest);
        EXPECT_EQ(getShortestEdge(body), largest);
        EXPECT_EQ(countSmallAngles(body, 180, edges), 0u);
        EXPECT_EQ(countShortEdges(body, 10, vertices), 0u);
        EXPECT_EQ(getVolume(body), 0.0);
    }
    std::ostringstream printed;
    // Fixes the text this value gets with a stream's default precision of six digits.
    printed << largest;
    EXPECT_EQ(printed.str(), "1.79769e+308");
}

TEST_F(CompareTest, CoEdgesThatDoNotMeetWarnAndAreMeasuredAllTheSame) {
    // A triangle whose second edge starts at a copy of the first one's end.
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(1, 0, 0));
    Vertex* b2 = new Vertex(Point3d(1, 0, 0));
    Vertex* c = new Vertex(Point3d(0, 1, 0));
    std::vector<CoEdge*> ring{new CoEdge(makeStraightEdge(a, b), Sense::FORWARD),
                              new CoEdge(makeStraightEdge(b2, c), Sense::FORWARD),
                              new CoEdge(makeStraightEdge(c, a), Sense::FORWARD)};
    // The ring is closed by links alone: b and b2 lie at one place but are two vertices, so the
    // first and second co-edge don't share one. The other two joints use common vertices, hence a
    // single warning.
    linkRing(ring);
    Face* face = new Face(makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), new Loop(ring.front()), Sense::FORWARD);
    Body* body = hold(new Body(new Lump(new Shell(face))));

    std::vector<Edge*> edges;
    MaskedCapture capture;
    // All three corners count below 180: 90 degrees at a and 45 at b and c. The gap in the
    // topology doesn't matter to the angle because the two vertices have the same coordinates.
    EXPECT_EQ(countSmallAngles(body, 180, edges), 3u);
    EXPECT_EQ(capture.err(), "WARNING : brepobject_compare::countSmallAngles() : LINE :  "
                             "pTempCoEdge->getEndVertex() != pNextCoEdge->getStartVertex() \n");
    EXPECT_NEAR(getSmallestAngle(body), 45.0, 1e-9);
}

TEST_F(CompareTest, AFaceWithoutPlaneAddsNoVolumeAndIsNoTargetOfDistances) {
    FeatureBody box(unitCubeGeometry(), "BOX");
    FeatureBody near(cubeAt(1.5, 0, 0, 1000), "NEAR");
    // The near box's face x = 1.5 (polygon 1205) becomes a NURBS patch.
    Face* wall = nullptr;
    // The near box spans x = 1.5 to 2.5, and its wall at 1.5 faces back towards the origin, so it
    // is the face whose plane normal has x = -1.
    for (Face* f : bodyFaces(near.body))
        if (std::abs(getGmPlane(f).norm.x + 1) < 1e-12) wall = f;
    ASSERT_NE(wall, nullptr);
    wall->setSurface(new NurbsSurface(buildNurbsSurface(bilinearPatch(0))));

    MaskedCapture capture;
    // The volume is a third of the sum of face area times signed distance from the origin. With
    // all six faces that is (2.5 - 1.5 + 1 + 1) / 3 = 1; without the wall at x = 1.5 it is 4.5 / 3
    // = 1.5.
    EXPECT_NEAR(getVolume(near.body), 1.5, 1e-12) << "the face x = 1.5 would take 1.5 x 1 off the sum";
    EXPECT_EQ(capture.err(), "WARNING : brepobject_compare::getVolume() : LINE : \n");
    capture.clear();
    double d = 0;
    // Vertices of the first body are measured against faces of the second, not the other way
    // round. The near box's own corners lie just 0.5 from the wall x = 1 of the first box, and
    // that distance doesn't appear. The eight warnings fit this: one face without a plane, met by
    // eight vertices.
    EXPECT_TRUE(getMinDistanceBetweenBuildingsPointFace(box.body, near.body, d, settings));
    EXPECT_DOUBLE_EQ(d, 1.5) << "only the planes y = 0, y = 1 ... of the near box remain: x = 2.5 is 1.5 away";
    const std::string warning =
        "WARNING : brepobject_compare::getMinDistanceBetweenBuildingsPointFace() : LINE :  face has no plane \n";
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += warning;
    EXPECT_EQ(capture.err(), eight) << "once for each vertex of the box";
}

// ---- Distances -------------------------------------------------------------------

TEST_F(CompareTest, DistancesBetweenTwoBoxes) {
    struct Case {
        const char* what;
        double dx, dy, dz;
        double lower;
        bool pointPoint;
        double pointPointDistance;
        bool pointFace;
        double pointFaceDistance;
    };
    // In the shifted cases the closest corners are (1, 1, 1) and (1.5, 0.5, 0.5), at the root of 3
    // * 0.25. A lower limit of 0.6 drops the wall at 0.5 and leaves the far one, 2.5 - 1 = 1.5.
    // The limit of 4 exceeds even the farthest corner pair, about 3.28. The upper limit stays at
    // its default, which lets 5 pass and stops 6.
    const Case cases[] = {
        {"sharing a wall", 1, 0, 0, 0, true, 0, true, 0},
        {"half apart", 1.5, 0, 0, 0, true, 0.5, true, 0.5},
        {"half apart, shifted: a corner faces a wall", 1.5, 0.5, 0.5, 0, true, std::sqrt(0.75), true, 0.5},
        {"the same with a lower limit of 0.6: the far wall", 1.5, 0.5, 0.5, 0.6, true, std::sqrt(0.75), true, 1.5},
        {"a lower limit above every distance", 1.5, 0.5, 0.5, 4, false, largest, false, largest},
        {"six apart", 7, 0, 0, 0, false, largest, false, largest},
        {"five apart", 6, 0, 0, 0, true, 5, true, 5},
    };
    FeatureBody box(unitCubeGeometry(), "BOX");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.minDistanceLowerLimit = c.lower;
        FeatureBody other(cubeAt(c.dx, c.dy, c.dz, 1000), "OTHER");
        // Starts at 0 so that a failed search is seen to write the largest double into it and not
        // to leave it alone.
        double d = 0;
        EXPECT_EQ(getMinDistanceBetweenBuildingsPointPoint(box.body, other.body, d, settings), c.pointPoint);
        EXPECT_NEAR(d, c.pointPointDistance, 1e-12);
        EXPECT_EQ(getMinDistanceBetweenBuildingsPointFace(box.body, other.body, d, settings), c.pointFace);
        EXPECT_NEAR(d, c.pointFaceDistance, 1e-12);
    }
}

TEST_F(CompareTest, BuildingDistancesTakeTheirOwnBodiesAndSkipTheSameBody) {
    RepairBlock block;
    SanavoBuilding* a = block.add(unitCubeGeometry(), "A");
    SanavoBuilding* b = block.add(cubeAt(1.25, 0.5, 0.5, 1000), "B");
    double d = 0;
    // Before anything is absorbed, each building has one original and one working body in the same
    // place, so both functions must find the same gap, 1.25 - 1.
    EXPECT_TRUE(getMinDistanceBetweenOriginalBuildings(block.buildings, d, settings));
    EXPECT_DOUBLE_EQ(d, 0.25) << "B's corner (1.25, 0.5, 0.5) lies 0.25 before A's wall";
    EXPECT_TRUE(getMinDistanceBetweenBuildings(block.buildings, d, settings));
    EXPECT_DOUBLE_EQ(d, 0.25);

    // Absorbed: one building with both bodies among its originals.
    RepairBlock::absorb(a, b);
    // After the absorption the two functions part: the originals are still two bodies, while both
    // buildings lead to one working body, and a body isn't measured against itself. The false
    // result again comes with the largest double.
    EXPECT_TRUE(getMinDistanceBetweenOriginalBuildings(block.buildings, d, settings));
    EXPECT_DOUBLE_EQ(d, 0.25) << "the originals stay two bodies";
    EXPECT_FALSE(getMinDistanceBetweenBuildings(block.buildings, d, settings)) << "one working body is left";
    EXPECT_EQ(d, largest);
    // The pair may lie inside a single building: A alone now holds both originals, so a list with
    // just A still has a distance.
    EXPECT_TRUE(getMinDistanceBetweenOriginalBuildings({a}, d, settings)) << "A holds both originals";
    EXPECT_FALSE(getMinDistanceBetweenOriginalBuildings({}, d, settings));
    EXPECT_EQ(d, largest);
}

// ---- The report ------------------------------------------------------------------

const char* const unitBoxMeasures =
    " smallest angle: 90 #small angles: 0 shortest edge: 1 #short edges: 0 volume: 1 #Faces: 6 #Vertices: 8";

// The block the report prints for a building whose original and working body both measure as a
// unit box, with the line for its marked file at the end.
std::string boxBuilding(const std::string& name) {
    return " Comparison for building " + name + "\n  Original Body  : " + unitBoxMeasures +
           "\n  Optimized Body : " + unitBoxMeasures + "\n   -> writeIVObject (new) : randomBuilding_comparison__\n";
}

// Totals of two unit boxes: the smallest angle and the shortest edge are minima and stay 90 and 1,
// while volume, faces and vertices add up to 2, 12 and 16.
const char* const twoBoxTotals =
    " smallest angle: 90 #small angles: 0 shortest edge: 1 #short edges: 0 volume: 2 #Faces: 12 #Vertices: 16";

TEST_F(CompareTest, TwoBoxesSixApartOrSharingAWall) {
    // Thresholds at 90 degrees and 0.5 leave both counts at 0, since right angles aren't below 90
    // and the edges have length 1.
    allMeasures(90, 0.5);
    struct Case {
        const char* what;
        double dx;
        const char* distanceTail;
    };
    // Six apart lies beyond the default upper limit, so the totals carry no distance at all. A
    // shared wall gives the distance 0, which is printed.
    const Case cases[] = {{"six apart", 7, ""}, {"sharing a wall", 1, " min Dist between Buildings: 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairBlock block;
        block.add(unitCubeGeometry(), "A");
        block.add(cubeAt(c.dx, 0, 0, 1000), "B");
        EXPECT_EQ(report(block.buildings), boxBuilding("A") + boxBuilding("B") +
                                               " ----------------------------------------\n"
                                               " Comparative compilation of all buildings \n"
                                               "  Original Buildings  : " + twoBoxTotals + c.distanceTail +
                                               "\n  Optimized Buildings : " + twoBoxTotals + c.distanceTail + "\n");
        EXPECT_EQ(err, "");
    }
}

TEST_F(CompareTest, AnAbsorbedBuildingIsCollapsedAndItsBodyCountedOnce) {
    allMeasures(90, 0.5);
    RepairBlock block;
    SanavoBuilding* a = block.add(unitCubeGeometry(), "A");
    SanavoBuilding* b = block.add(cubeAt(1, 0, 0, 1000), "B");
    // The helper moves B's original to A's list but doesn't unite shapes: A's working body still
    // measures as one box. B's original is thus printed under both buildings, yet the totals count
    // it once, with volume 2 and not 3.
    RepairBlock::absorb(a, b);
    const std::string expected =
        std::string(" Comparison for building A\n") + "  Original Body  : " + unitBoxMeasures + "\n" +
        "  Original Body  : " + unitBoxMeasures + "\n" + "  Optimized Body : " + unitBoxMeasures + "\n" +
        "   -> writeIVObject (new) : randomBuilding_comparison__\n" + " Comparison for building B\n" +
        "  Original Body  : " + unitBoxMeasures + "\n" + "  Optimized Body : Collapsed \n" +
        " ----------------------------------------\n" + " Comparative compilation of all buildings \n" +
        "  Original Buildings  : " + twoBoxTotals + " min Dist between Buildings: 0\n" +
        "  Optimized Buildings : " + unitBoxMeasures + "\n";
    EXPECT_EQ(report(block.buildings), expected);
}

TEST_F(CompareTest, AnInvalidBuildingIsNotOptimizedAndHasItsOwnTotals) {
    settings.compareVolume = true;
    RepairBlock block;
    block.add(unitCubeGeometry(), "A");
    // The boxes lie 3 - 1 = 2 apart. The invalid building's volume leaves the optimized total and
    // gets a line of its own, while the distance is still expected in both the original and the
    // optimized line.
    block.add(cubeAt(3, 0, 0, 1000), "B")->setValid(false);
    EXPECT_EQ(report(block.buildings), " Comparison for building A\n"
                                       "  Original Body  :  volume: 1\n"
                                       "  Optimized Body :  volume: 1\n"
                                       "   -> writeIVObject (new) : randomBuilding_comparison__\n"
                                       " Comparison for building B\n"
                                       "  Original Body  :  volume: 1\n"
                                       "  Optimized Body : Original Body not Valid -> Body not optimized \n"
                                       " ----------------------------------------\n"
                                       " Comparative compilation of all buildings \n"
                                       "  Original Buildings  :  volume: 2 min Dist between Buildings: 2\n"
                                       "  Invalid Body   :  volume: 1\n"
                                       "  Optimized Buildings :  volume: 1 min Dist between Buildings: 2\n");

    // The same buildings are reported a second time, so the missing distance can come only from
    // the switch.
    settings.compareMinDistance = false;
    const std::string plain = report(block.buildings);
    EXPECT_EQ(plain.find("min Dist"), std::string::npos) << plain;
}

TEST_F(CompareTest, NurbsFacesOfTheWorkingBodyAreCounted) {
    settings.compareFacesAndVertices = true;
    RepairBlock block;
    SanavoBuilding* a = block.add(unitCubeGeometry(), "A");
    // The patch goes into the working body alone. The original body must still be reported without
    // the NURBS note, which shows that the two don't share this face, and the face still counts as
    // one of the six.
    bodyFaces(a->getWorkingBody()).front()->setSurface(new NurbsSurface(buildNurbsSurface(bilinearPatch(0))));
    const std::string out = report(block.buildings);
    EXPECT_NE(out.find("  Optimized Body :  #Faces: 6 #Vertices: 8 (1 Nurbs Surfaces)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Optimized Buildings :  #Faces: 6 #Vertices: 8 (1 Nurbs Surfaces)\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("  Original Body  :  #Faces: 6 #Vertices: 8\n"), std::string::npos) << out;
}

TEST_F(CompareTest, TheMarkedFileCarriesTheSmallAnglesOfEveryBuildingSoFar) {
    settings.compareSmallAngles = true;
    // Just above 90 degrees, so that every corner of both boxes is a small angle and leaves marks.
    settings.smallAngleThreshold = 90.5;
    RepairBlock block;
    block.add(unitCubeGeometry(), "A");
    block.add(cubeAt(3, 0, 0, 1000), "B");
    const std::string out = report(block.buildings);
    // 24 corners per body, printed for the original and the working body.
    std::size_t corners = 0;
    // Each printed corner has this line once. Two buildings, each with an original and a working
    // body of 24 corners, give 96, whereas the totals below count 48 for each kind of body.
    for (std::size_t at = out.find("  pTempCoEdge ADDR\n"); at != std::string::npos;
         at = out.find("  pTempCoEdge ADDR\n", at + 1))
        ++corners;
    EXPECT_EQ(corners, 4u * 24u);
    EXPECT_NE(out.find("  Original Buildings  :  #small angles: 48 min Dist"), std::string::npos) << out;
    EXPECT_NE(out.find("  Optimized Buildings :  #small angles: 48 min Dist"), std::string::npos) << out;

    // The file of the last building shows both buildings' marks: each mark
    // is one line set of the marked edges' separator.
    const InventorReadResult read = readInventorFile("_ivFiles/randomBuilding_comparison__.iv");
    EXPECT_TRUE(read.ok) << read.errors;
    ASSERT_TRUE(read.hasBox);
    EXPECT_DOUBLE_EQ(read.min[0], 0.0) << "A's marks";
    EXPECT_DOUBLE_EQ(read.max[0], 4.0) << "B's body";
}

} // namespace
