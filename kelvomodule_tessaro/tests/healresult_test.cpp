/*
 * Checks the container that gathers changed vertices and polygons under integer ids. Vertex ids
 * and their coordinates run in two parallel lists, one id to three doubles, in the order of the
 * calls. Polygons keep a list of ids, one entry per add, beside one stored stream per id, which a
 * later add replaces. Every test fills its own fresh object, so no order among the tests matters.
 */
#include "healresult.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HealResult, NewResultIsEmpty) {
    HealResult r;
    EXPECT_TRUE(r.getChangedOrAddedVertexIds().empty());
    EXPECT_TRUE(r.getChangedOrAddedVertexValues().empty());
    EXPECT_TRUE(r.getChangedOrAddedPolygonIds().empty());
}

TEST(HealResult, VerticesKeepOrderAndThreeValuesEach) {
    HealResult r;
    r.addChangedOrAddedVertex(7, 1.5, 2.5, 3.5);
    r.addChangedOrAddedVertex(3, 0, 0, 1);
    EXPECT_EQ(r.getChangedOrAddedVertexIds(), (std::vector<int>{7, 3}));
    EXPECT_EQ(r.getChangedOrAddedVertexValues(), (std::vector<double>{1.5, 2.5, 3.5, 0, 0, 1}));
}

TEST(HealResult, PolygonsListEveryAddAndKeepTheLastStream) {
    HealResult r;
    r.addChangedOrAddedPolygon(4, {-1, 1, 2, 3});
    r.addChangedOrAddedPolygon(6, {}); // a deletion
    r.addChangedOrAddedPolygon(4, {-1, 1, 2, 3, 5});
    // The id list logs calls rather than distinct polygons, so a reader walking it meets 4 twice
    // and gets the final stream both times.
    EXPECT_EQ(r.getChangedOrAddedPolygonIds(), (std::vector<int>{4, 6, 4}));
    EXPECT_EQ(r.getChangedOrAddedPolygon(4), (std::vector<int>{-1, 1, 2, 3, 5}));
    EXPECT_TRUE(r.getChangedOrAddedPolygon(6).empty());
}

TEST(HealResult, UnknownPolygonGivesEmptyStreamAndLeavesIdsAlone) {
    HealResult r;
    r.addChangedOrAddedPolygon(1, {-1, 4, 5, 6});
    EXPECT_TRUE(r.getChangedOrAddedPolygon(9).empty());
    EXPECT_EQ(r.getChangedOrAddedPolygonIds(), (std::vector<int>{1}));
}

// The bridge deletes a result through a HealResult pointer: the whole object
// must go, whatever class made it.
TEST(HealResult, DeletedThroughTheBasePointerRunsTheWholeDestructor) {
    struct Derived : HealResult {
        explicit Derived(bool& flag) : destroyed(flag) {}
        ~Derived() override { destroyed = true; }
        // A reference to the test's local, because the object's own members are gone when the
        // result is read.
        bool& destroyed;
    };
    bool destroyed = false;
    HealResult* owned = new Derived(destroyed);
    owned->addChangedOrAddedVertex(1, 0, 0, 0);
    delete owned;
    EXPECT_TRUE(destroyed);
}

} // namespace
