// Faces folded flat onto a neighbour and facing the other way: which
// neighbours getAllEmbeddedConnectedFaces reports.
#include "brepobject_navigate.h"

#include "bodyintegritycheck.h"
#include "brephandlingfixtures.h"
#include "embeddedfacefixtures.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo;
using KelvoTest::BrepHandlingTest;
using KelvoTest::CornerTower;
using KelvoTest::FeatureBody;
using KelvoTest::FoldedPrism;
using KelvoTest::StreamCapture;
using KelvoTest::bodyFaces;

class EmbeddedFacesTest : public BrepHandlingTest {};

// Face indices of the corner tower (G after the box walls).
constexpr int towerTop = 0, towerBottom = 6;
// Face indices of the folded prism.
constexpr int foldTop = 5, foldBottom = 11;

TEST_F(EmbeddedFacesTest, NeighbourFacingAwayWithinTheToleranceIsReported) {
    struct Case {
        double tilt;
        double tolerance;
        bool found;
    };
    // The tower's bottom lies 180 - tilt degrees from the box's top.
    const Case cases[] = {{0.0, 1.0, true},  {0.5, 1.0, true},  {1.5, 1.0, false},
                          {3.0, 5.0, true},  {10.0, 5.0, false}, {10.0, 15.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tilt " << c.tilt << " tolerance " << c.tolerance);
        CornerTower tower;
        tower.tiltDegrees = c.tilt;
        FeatureBody fixture(tower.geometry());
        const std::vector<Face*> faces = bodyFaces(fixture.body);
        StreamCapture capture;
        const FaceList embedded = getAllEmbeddedConnectedFaces(faces[towerTop], c.tolerance);
        EXPECT_EQ(capture.err(), "");
        if (c.found)
            EXPECT_EQ(embedded, FaceList{faces[towerBottom]});
        else
            EXPECT_TRUE(embedded.empty());
    }
}

TEST_F(EmbeddedFacesTest, OnlyTheSmallerFaceOfAFoldIsEmbedded) {
    FeatureBody fixture(FoldedPrism().geometry());
    const std::vector<Face*> faces = bodyFaces(fixture.body);
    EXPECT_EQ(getAllEmbeddedConnectedFaces(faces[foldTop], 1.0), FaceList{faces[foldBottom]});
    // The arm's top holds the prism's bottom, not the other way round.
    EXPECT_TRUE(getAllEmbeddedConnectedFaces(faces[foldBottom], 1.0).empty());
    // Walls and the other flat faces face elsewhere or lie apart.
    for (int i : {0, 1, 2, 8, 9})
        EXPECT_TRUE(getAllEmbeddedConnectedFaces(faces[i], 1.0).empty()) << "face " << i;
}

TEST_F(EmbeddedFacesTest, FixturesAreClosedSolids) {
    CornerTower tilted, holed, steep;
    tilted.tiltDegrees = 1.5;
    holed.hole = true;
    steep.oAngle = 4.0;
    for (const KelvoTest::FeatureGeometry& g :
         {CornerTower().geometry(), tilted.geometry(), holed.geometry(), steep.geometry(), FoldedPrism().geometry()}) {
        FeatureBody fixture(g);
        BodyIntegrityCheck checker;
        StreamCapture capture;
        EXPECT_TRUE(checker.checkBody(fixture.body)) << capture.out();
    }
}

TEST_F(EmbeddedFacesTest, NullFaceHasNoEmbeddedFaces) {
    StreamCapture capture;
    EXPECT_TRUE(getAllEmbeddedConnectedFaces(nullptr, 1.0).empty());
    EXPECT_EQ(capture.err(), "");
}

} // namespace
