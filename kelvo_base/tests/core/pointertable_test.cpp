/*
 * Fills pointer-keyed tables with addresses of vector elements and checks inserting, finding,
 * counting and clearing at every count in sizes. Each test allocates one element more than it
 * inserts, so the last address is a real pointer that must be reported absent. A null key is
 * refused on insertion and never found.
 */
#include "pointertable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using namespace Kelvo;

namespace {

// Sizes on both sides of the switch from scanning to hashing, and through
// several growths of the hashed table.
const std::size_t sizes[] = {1, 15, 16, 17, 33, 65, 5000};

TEST(PointerTableTest, MapKeepsTheFirstValueOfEachKey) {
    for (std::size_t expected : {std::size_t(0), std::size_t(4000)})
        for (std::size_t n : sizes) {
            SCOPED_TRACE(testing::Message() << n << " entries, room for " << expected);
            std::vector<int> keys(n + 1), values(n);
            PointerMap<int, int> map(expected);
            for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(map.insert(&keys[i], &values[i]));
            // Offers each key its neighbour's value, so the lookups below can tell a kept value
            // from an overwritten one. With n = 15, key 14 is offered values[0].
            for (std::size_t i = 0; i < n; ++i) EXPECT_FALSE(map.insert(&keys[i], &values[(i + 1) % n]));
            EXPECT_FALSE(map.insert(nullptr, &values[0]));
            EXPECT_EQ(map.size(), n);
            for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(map.find(&keys[i]), &values[i]) << i;
            EXPECT_EQ(map.find(&keys[n]), nullptr);
            EXPECT_EQ(map.find(nullptr), nullptr);

            map.clear();
            EXPECT_TRUE(map.empty());
            EXPECT_EQ(map.find(&keys[0]), nullptr);
            // This key was present before clear(), so a stale entry would make it a duplicate and
            // return false.
            EXPECT_TRUE(map.insert(&keys[0], &values[0]));
            EXPECT_EQ(map.find(&keys[0]), &values[0]);
        }
}

TEST(PointerTableTest, SetListsEachAddressOnce) {
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        std::vector<double> items(n + 1);
        VisitedSet set;
        for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(set.insert(&items[i]));
        for (std::size_t i = 0; i < n; ++i) EXPECT_FALSE(set.insert(&items[i]));
        EXPECT_FALSE(set.insert(nullptr));
        EXPECT_EQ(set.size(), n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(set.contains(&items[i])) << i;
        EXPECT_FALSE(set.contains(&items[n]));
        EXPECT_FALSE(set.contains(nullptr));

        set.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_FALSE(set.contains(&items[0]));
        EXPECT_TRUE(set.insert(&items[0]));
    }
}

} // namespace
