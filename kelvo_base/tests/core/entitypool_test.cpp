// The entity pool, in the shipped build and in the sanitizer build alike:
// blocks of every size class and thread, reuse of chunks whose pages went
// back, the class boundary, the alignment of every entity class, and (in
// the sanitizer build) that a use after free of a pooled entity is reported.
#include "attribute.h"
#include "baseentity.h"
#include "body.h"
#include "coedge.h"
#include "coordinate2d.h"
#include "coordinate3d.h"
#include "doubleattribute.h"
#include "edge.h"
#include "entity.h"
#include "entitypool.h"
#include "halfedge.h"
#include "halfedge2d.h"
#include "intcurve.h"
#include "intersection.h"
#include "kelvoface.h"
#include "kelvokerneltypes.h"
#include "kelvolivecounts.h"
#include "loop.h"
#include "lump.h"
#include "meshsurface.h"
#include "meshsurfacens.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "parcurve.h"
#include "polygon.h"
#include "polygon2d.h"
#include "polygon2dns.h"
#include "polygonns.h"
#include "polyline.h"
#include "polyline2d.h"
#include "polylinesegment.h"
#include "polylinesegment2d.h"
#include "shell.h"
#include "straight.h"
#include "vertex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KELVO_TEST_POISONING 1
#endif

using namespace Kelvo;

namespace {

class EntityPoolTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        LeakCheckedTest::SetUp();
        start = EntityPool::footprint();
    }
    EntityPool::Footprint start;
};

// Whether the `size` bytes from `block` are open to use; always true in the
// shipped build, which poisons nothing.
bool openFor(const void* block, std::size_t size) {
#ifdef KELVO_TEST_POISONING
    return __asan_region_is_poisoned(const_cast<void*>(block), size) == nullptr;
#else
    (void)block;
    (void)size;
    return true;
#endif
}

// Whether the byte after the `size` bytes from `block` is closed; always
// true in the shipped build.
bool closedAfter(const void* block, std::size_t size) {
#ifdef KELVO_TEST_POISONING
    return __asan_address_is_poisoned(static_cast<const char*>(block) + size);
#else
    (void)block;
    (void)size;
    return true;
#endif
}

// A parent holding `count` children, each with a grandchild: a graph of
// entities of two sizes released in one go.
BaseEntity* buildTree(int count) {
    auto* root = new BaseEntity();
    root->ref();
    for (int i = 0; i < count; ++i) {
        auto* child = new BaseEntity();
        root->addChild(child);
        child->addChild(new Entity());
    }
    return root;
}

TEST_F(EntityPoolTest, BlocksMayBeFreedOnAnyThread) {
    // Each thread takes blocks of several sizes, writes them whole and hands
    // them to the next thread, which checks and frees them while the others
    // keep taking.
    constexpr int threads = 4, rounds = 20, perRound = 2000;
    std::vector<std::vector<std::pair<unsigned char*, std::size_t>>> inbox(threads);
    std::vector<std::mutex> locks(threads);
    std::vector<int> corrupted(threads, 0);
    auto work = [&](int self) {
        for (int round = 0; round < rounds; ++round) {
            std::vector<std::pair<unsigned char*, std::size_t>> made;
            for (int i = 0; i < perRound; ++i) {
                const std::size_t size = 8 + static_cast<std::size_t>((i * 37 + self * 11) % EntityPool::maxBlockSize);
                auto* block = static_cast<unsigned char*>(EntityPool::allocate(size));
                std::memset(block, static_cast<int>(size & 0xff), size);
                made.emplace_back(block, size);
            }
            {
                std::lock_guard<std::mutex> hold(locks[(self + 1) % threads]);
                auto& box = inbox[(self + 1) % threads];
                box.insert(box.end(), made.begin(), made.end());
            }
            std::vector<std::pair<unsigned char*, std::size_t>> mine;
            {
                std::lock_guard<std::mutex> hold(locks[self]);
                mine.swap(inbox[self]);
            }
            for (auto& [block, size] : mine) {
                for (std::size_t b = 0; b < size; ++b)
                    if (block[b] != static_cast<unsigned char>(size & 0xff)) ++corrupted[self];
                EntityPool::release(block, size);
            }
        }
    };
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) running.emplace_back(work, t);
    for (std::thread& t : running) t.join();
    for (auto& box : inbox)
        for (auto& [block, size] : box) EntityPool::release(block, size);
    for (int t = 0; t < threads; ++t) EXPECT_EQ(corrupted[t], 0) << "thread " << t;
    EXPECT_EQ(EntityPool::footprint().liveBlocks, start.liveBlocks);

    // An entity made on one thread and destroyed on another.
    BaseEntity* root = nullptr;
    std::thread maker([&] { root = buildTree(1000); });
    maker.join();
    std::thread releaser([&] { root->unref(); });
    releaser.join();
    EXPECT_EQ(EntityPool::footprint().liveBlocks, start.liveBlocks);
}

TEST_F(EntityPoolTest, BuildReleaseCyclesKeepTheFootprintBounded) {
    // Something stays alive throughout, as a host's feature does, so the
    // freed chunks are kept for reuse rather than handed back.
    EntityRef keep(new BaseEntity());
    std::size_t afterFirst = 0;
    for (int cycle = 0; cycle < 30; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        BaseEntity* root = buildTree(5000 + 1000 * (cycle % 3));
        const EntityPool::Footprint built = EntityPool::footprint();
        EXPECT_GT(built.liveBlocks, start.liveBlocks + 10000);
        root->unref();
        const EntityPool::Footprint released = EntityPool::footprint();
        EXPECT_EQ(released.liveBlocks, start.liveBlocks + 1);
        if (cycle == 2) afterFirst = released.chunks;  // the largest tree
        if (cycle > 2) {
            EXPECT_LE(released.chunks, afterFirst);
        }
    }

    // A lower spare limit applies at once and to later releases.
    EntityPool::setSpareLimit(EntityPool::chunkSize);
    EXPECT_LE(EntityPool::footprint().spareChunks, 1u);
    buildTree(20000)->unref();
    EXPECT_LE(EntityPool::footprint().spareChunks, 1u);
    EntityPool::setSpareLimit(std::size_t(512) << 20);
}

TEST_F(EntityPoolTest, ChunksWhosePagesWentBackServeWholeBlocksAgain) {
    if (start.liveBlocks != 0) GTEST_SKIP() << "blocks still taken elsewhere in this process";
    // Three chunks' worth of 64-byte blocks, written, checked and freed
    // twice: once nothing is taken, the chunks' pages go back to the system,
    // and the second round reuses those very chunks.
    constexpr std::size_t size = 64, count = 3 * EntityPool::chunkSize / size;
    std::vector<unsigned char*> blocks(count);
    std::size_t chunksHeld = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (std::size_t i = 0; i < count; ++i) {
            blocks[i] = static_cast<unsigned char*>(EntityPool::allocate(size));
            EXPECT_TRUE(openFor(blocks[i], size));
            std::memset(blocks[i], static_cast<int>(i & 0xff), size);
        }
        const EntityPool::Footprint taken = EntityPool::footprint();
        EXPECT_EQ(taken.handedBackChunks, 0u) << "every spare chunk is taken up first";
        if (round == 0) chunksHeld = taken.chunks;
        EXPECT_EQ(taken.chunks, chunksHeld) << "no chunk more the second time";
        std::size_t corrupted = 0;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t b = 0; b < size; ++b)
                if (blocks[i][b] != static_cast<unsigned char>(i & 0xff)) ++corrupted;
            EntityPool::release(blocks[i], size);
        }
        EXPECT_EQ(corrupted, 0u);
        const EntityPool::Footprint freed = EntityPool::footprint();
        EXPECT_EQ(freed.liveBlocks, 0u);
        EXPECT_GE(freed.handedBackChunks, 3u);
        EXPECT_EQ(freed.handedBackChunks, freed.spareChunks);
    }
}

TEST_F(EntityPoolTest, BlocksUpTo512BytesArePooledAndLargerOnesAreNot) {
    struct Case {
        std::size_t size;
        bool pooled;
    };
    const Case cases[] = {{1, true}, {16, true}, {17, true}, {511, true}, {512, true}, {513, false}, {4096, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::size_t before = EntityPool::footprint().liveBlocks;
        auto* block = static_cast<unsigned char*>(EntityPool::allocate(c.size));
        EXPECT_EQ(EntityPool::footprint().liveBlocks, before + (c.pooled ? 1 : 0));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(openFor(block, c.size));
        // A pooled block is closed past the bytes asked for, up to its class's
        // multiple of 16; a larger block has the sanitizer's own red zone.
        if (c.size % 16 != 0 || !c.pooled) EXPECT_TRUE(closedAfter(block, c.size)) << "not one byte more";
        std::memset(block, 0x5a, c.size);
        EntityPool::release(block, c.size);
        EXPECT_EQ(EntityPool::footprint().liveBlocks, before);
    }
}

template <class... T>
struct EntityClasses {};

// Every entity class of the kernel takes its memory through the class-level
// operator new: each block suits the class's alignment and holds it whole.
template <class... T>
void expectAligned(EntityClasses<T...>) {
    auto one = [](auto tag) {
        using C = typename decltype(tag)::type;
        SCOPED_TRACE(typeid(C).name());
        void* block = C::operator new(sizeof(C));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(C), 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(openFor(block, sizeof(C)));
        std::memset(block, 0, sizeof(C));
        C::operator delete(block, sizeof(C));
    };
    (one(std::common_type<T>()), ...);
}

TEST_F(EntityPoolTest, EveryEntityClassGetsAlignedBlocks) {
    expectAligned(EntityClasses<BaseEntity, Entity, AttributeContainer, IntAttribute, DoubleAttribute, Coordinate3d,
                                Coordinate2d, HalfEdge, HalfEdge2d, Polygon, PolygonNs, Polygon2d, Polygon2dNs,
                                MeshSurface, MeshSurfaceNs, Vertex, Edge, CoEdge, Loop, Face, Shell, Lump, Body,
                                Straight, Plane, NurbsCurve3d, NurbsCurve2d, NurbsSurface, IntCurve, ParCurve,
                                PolyLine, PolyLine2d, PolyLineSegment, PolyLineSegment2d, Intersection>());
    EXPECT_EQ(EntityPool::footprint().liveBlocks, start.liveBlocks);
}

TEST_F(EntityPoolTest, RoutingSwitchesOnlyWithNothingTaken) {
    void* block = EntityPool::allocate(64);
    EXPECT_FALSE(EntityPool::routeToGlobalNew(true));
    EntityPool::release(block, 64);
    if (EntityPool::footprint().liveBlocks != 0) GTEST_SKIP() << "blocks still taken elsewhere in this process";
    ASSERT_TRUE(EntityPool::routeToGlobalNew(true));
    const EntityPool::Footprint routed = EntityPool::footprint();
    block = EntityPool::allocate(64);
    EXPECT_EQ(EntityPool::footprint().liveBlocks, routed.liveBlocks) << "taken from the global operator new";
    EXPECT_FALSE(EntityPool::routeToGlobalNew(false));
    EntityPool::release(block, 64);
    EXPECT_TRUE(EntityPool::routeToGlobalNew(false));
}

#ifdef KELVO_TEST_POISONING
// The shipped allocation path under the sanitizer: a pooled entity used
// after its release, a block released twice or with the size of another
// class stop the process with a report.
TEST_F(EntityPoolTest, MisuseOfPooledBlocksIsReported) {
    const std::size_t before = EntityPool::footprint().liveBlocks;
    auto* probe = new Vertex(Point3d(1, 2, 3));
    EXPECT_EQ(EntityPool::footprint().liveBlocks, before + 2) << "the vertex and its coordinate are pooled";
    delete probe;
    EXPECT_DEATH(
        {
            auto* vertex = new Vertex(Point3d(1, 2, 3));
            vertex->ref();
            vertex->unref();
            std::fprintf(stderr, "%d\n", vertex->getRefCount());
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            void* block = EntityPool::allocate(64);
            EntityPool::release(block, 64);
            EntityPool::release(block, 64);
        },
        "released twice");
    EXPECT_DEATH(
        {
            void* block = EntityPool::allocate(64);
            EntityPool::release(block, 128);
        },
        "released with a size of another class");
}
#endif

} // namespace
