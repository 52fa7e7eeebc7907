#include "baseentity.h"
#include "entitypool.h"
#include "entity.h"
#include "kelvokerneltypes.h"
#include "kelvolivecounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Kelvo;

namespace {

class EntityPoolTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        if (!EntityPool::compiledIn()) GTEST_SKIP() << "entities come from the global operator new in this build";
        initTypes();
        LeakCheckedTest::SetUp();
        start = EntityPool::footprint();
    }
    EntityPool::Footprint start;
};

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
        if (cycle > 2) EXPECT_LE(released.chunks, afterFirst);
    }

    // A lower spare limit applies at once and to later releases.
    EntityPool::setSpareLimit(EntityPool::chunkSize);
    EXPECT_LE(EntityPool::footprint().spareChunks, 1u);
    buildTree(20000)->unref();
    EXPECT_LE(EntityPool::footprint().spareChunks, 1u);
    EntityPool::setSpareLimit(std::size_t(512) << 20);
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

} // namespace
