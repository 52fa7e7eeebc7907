// A feature's mesh build under allocation failure: every allocation the
// build makes fails once in turn. Each failure must end in null, cleared
// maps and nothing left alive, with no object freed twice (the sanitizer
// build checks that). Runs in a process of its own: it replaces the global
// operator new.
#include "cityfeaturefixtures.h"
#include "coordinate3d.h"
#include "entitypool.h"
#include "halfedge.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
// Allocations left before the one that fails; negative: none fails.
long allocationsBeforeFailure = -1;
bool failureFired = false;
// Entities come from the pool, which takes memory a chunk at a time:
// through the global operator new each entity's allocation fails in turn.
const bool entitiesFromGlobalNew = Kelvo::EntityPool::routeToGlobalNew(true);
} // namespace

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        failureFired = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Kelvo;
using KelvoTest::FeatureGeometry;

class MeshBuildOutOfMemoryTest : public KelvoTest::CityFeatureTest {};

TEST_F(MeshBuildOutOfMemoryTest, EveryFailedAllocationLeavesNothing) {
    ASSERT_TRUE(entitiesFromGlobalNew);
    // A square with a hole, a triangle sharing its side 2-3 (partners), and
    // point 10 that no polygon uses.
    FeatureGeometry g = KelvoTest::squareWithHoleGeometry();
    g.coordinates.insert(g.coordinates.end(), {8, 0, 0, 9, 9, 9});
    g.pointIds.insert(g.pointIds.end(), {9, 10});
    g.stream.insert(g.stream.end(), {-1, 2, 9, 3});
    g.polygonIds.push_back(32);

    const int coordinates = Coordinate3d::liveCount, halfEdges = HalfEdge::liveCount;
    const int polygons = TSPolygonNs::liveCount, meshes = TSMeshSurfaceNs::liveCount;
    long failAt = 0;
    for (;; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        HalvorFeature feature("oom");
        feature.getJavaToCppPointIdMap()[77] = 1;  // cleared by a failure
        TSMeshSurfaceNs* mesh = nullptr;
        {
            KelvoTest::MaskedCapture capture;
            failureFired = false;
            allocationsBeforeFailure = failAt;
            EXPECT_NO_THROW(mesh = KelvoTest::buildMesh(g, feature));
            allocationsBeforeFailure = -1;
            if (failureFired) {
                EXPECT_EQ(mesh, nullptr);
                const std::string err = capture.err();
                EXPECT_TRUE(err.find("OUT OF MEMORY") != std::string::npos ||
                            err.find("Out of memory") != std::string::npos)
                    << err;
            }
        }
        if (!failureFired) {
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->getPolygons().size(), 2u);
            EXPECT_EQ(mesh->getPoints().size(), 10u);
            mesh->ref();
            mesh->unref();
            break;
        }
        if (mesh) {
            mesh->ref();
            mesh->unref();
        }
        EXPECT_TRUE(feature.getJavaToCppPointIdMap().empty());
        EXPECT_TRUE(feature.getCppToJavaPolygonIdMap().empty());
        ASSERT_EQ(Coordinate3d::liveCount, coordinates);
        ASSERT_EQ(HalfEdge::liveCount, halfEdges);
        ASSERT_EQ(TSPolygonNs::liveCount, polygons);
        ASSERT_EQ(TSMeshSurfaceNs::liveCount, meshes);
    }
    // The build allocates for every point, half-edge and polygon.
    EXPECT_GT(failAt, 100);
}

} // namespace
