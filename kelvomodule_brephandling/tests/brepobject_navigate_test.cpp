#include "brepobject_navigate.h"

#include "brepfixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo;
using KelvoTest::BrepTest;
using KelvoTest::UnitCube;

class RingWalkTest : public BrepTest {};

TEST_F(RingWalkTest, ClosedRingOfTheCube) {
    UnitCube cube;
    const CoEdgeList ring = getCoEdgesOfLoop(cube.loops[0]);
    ASSERT_EQ(ring.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ring[k], cube.coEdges[k]);
    EXPECT_EQ(walkLoopRing(cube.loops[0], [](CoEdge*) {}), RingEnd::Closed);
    EXPECT_EQ(walkLoopRing(nullptr, [](CoEdge*) {}), RingEnd::Empty);
}

} // namespace
