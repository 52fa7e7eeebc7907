// Builds and frees 100,000 quads sharing their coordinates; the test's
// timeout catches costs that grow faster than the mesh.
#include "kelvomeshsurfacefixture.h"
#include "kelvoquadgrid.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo;

class MeshSurfaceNsSpeedTest : public KelvoTest::MeshSurfaceTest {};

TEST_F(MeshSurfaceNsSpeedTest, HundredThousandQuadsBuildAndFree) {
    allowPartnerChains = 1;
    MeshSurfaceNs* grid = KelvoTest::buildQuadGrid(400, 250);
    grid->ref();
    ASSERT_EQ(grid->getPolygons().size(), 100000u);
    EXPECT_EQ(grid->getCoordinates().size(), 401u * 251u);
    // An inner quad has a neighbour across each side.
    const Polygon* inner = grid->getPolygons()[250 * 400 / 2 + 200];
    EXPECT_EQ(inner->getSideNeighbours(grid).size(), 4u);
    EXPECT_EQ(err(), "");
    grid->unref();
}

} // namespace
