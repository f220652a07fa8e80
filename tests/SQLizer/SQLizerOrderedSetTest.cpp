// The generator's insertion-ordered sets and maps: searched in place while small, through a hash
// index past that, a set's first values kept in the set itself; every way must give the same
// answers and the same order.

#include "SQLizer/SQLizerOrderedSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Talvo::SQLizer;

namespace SQLizerOrderedSetTestScope
{
// Keys whose order of insertion differs from their numeric order, so an order taken from the
// hash index or from the keys' values shows.
std::vector<int> Keys(int in_count)
{
    std::vector<int> keys;
    for (int i = 0; i < in_count; ++i)
    {
        keys.push_back((i * 7919) % 1009 + ((0 == i % 2) ? 5000 : 0));
    }
    return keys;
}

// Sizes around the points where a set's values leave their place in the set (4) and where the
// index is built (16).
const int SIZES[] = {0, 1, 3, 4, 5, 15, 16, 17, 18, 40, 300};

TEST(SQLizerOrderedSetTest, KeepsOrderAndMembershipAtEverySize)
{
    for (int size : SIZES)
    {
        SCOPED_TRACE(size);
        const std::vector<int> keys = Keys(size);
        SQLizerOrderedSet<int> set;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_TRUE(set.Insert(keys[i]));
            // Every earlier key is still found as the set grows past the small size.
            EXPECT_FALSE(set.Insert(keys[i / 2]));
        }
        EXPECT_EQ(keys.size(), set.Size());
        EXPECT_EQ(keys, std::vector<int>(set.begin(), set.end()));
        for (int key : keys)
        {
            EXPECT_TRUE(set.Contains(key));
        }
        EXPECT_FALSE(set.Contains(-1));
        EXPECT_FALSE(set.Contains(4999));

        // A cleared set forgets its index too: the same keys are new again.
        set.Clear();
        EXPECT_TRUE(set.IsEmpty());
        for (int key : keys)
        {
            EXPECT_FALSE(set.Contains(key));
        }
        EXPECT_TRUE(set.Insert(4242));
        EXPECT_TRUE(set.Contains(4242));
        for (int key : keys)
        {
            EXPECT_EQ(4242 == key, set.Contains(key));
        }
        // Grown again from the start, past each size once more.
        std::vector<int> again{4242};
        for (int key : keys)
        {
            EXPECT_TRUE(set.Insert(key));
            again.push_back(key);
        }
        EXPECT_EQ(again, std::vector<int>(set.begin(), set.end()));
    }
}

TEST(SQLizerOrderedSetTest, MapSetsInPlaceAndAppendsNewKeysAtEverySize)
{
    for (int size : SIZES)
    {
        SCOPED_TRACE(size);
        const std::vector<int> keys = Keys(size);
        SQLizerOrderedMap<int, std::string> map;
        for (int key : keys)
        {
            map.Set(key, "v" + std::to_string(key));
        }
        // Setting a present key again changes its value, not its place or the size.
        for (size_t i = 0; i < keys.size(); i += 3)
        {
            map.Set(keys[i], "w" + std::to_string(keys[i]));
        }
        ASSERT_EQ(keys.size(), map.Size());
        size_t i = 0;
        for (const auto& entry : map)
        {
            EXPECT_EQ(keys[i], entry.first);
            EXPECT_EQ(((0 == i % 3) ? "w" : "v") + std::to_string(keys[i]), entry.second);
            const std::string* found = map.Find(keys[i]);
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(entry.second, *found);
            ++i;
        }
        EXPECT_EQ(nullptr, map.Find(-1));

        map.Clear();
        EXPECT_EQ(0u, map.Size());
        for (int key : keys)
        {
            EXPECT_EQ(nullptr, map.Find(key));
        }
        map.Set(7, "x");
        ASSERT_NE(nullptr, map.Find(7));
        EXPECT_EQ("x", *map.Find(7));
    }
}
TEST(SQLizerOrderedSetTest, AMovedSetKeepsItsValuesAndLeavesAnEmptyOne)
{
    for (int size : SIZES)
    {
        SCOPED_TRACE(size);
        const std::vector<int> keys = Keys(size);
        SQLizerOrderedSet<int> source;
        for (int key : keys)
        {
            source.Insert(key);
        }
        SQLizerOrderedSet<int> moved(std::move(source));
        EXPECT_EQ(keys, std::vector<int>(moved.begin(), moved.end()));
        // The source takes values again as a new set.
        EXPECT_TRUE(source.IsEmpty());
        for (int key : keys)
        {
            EXPECT_FALSE(source.Contains(key));
            EXPECT_TRUE(source.Insert(key));
        }
        EXPECT_EQ(keys, std::vector<int>(source.begin(), source.end()));
        SQLizerOrderedSet<int> assigned;
        assigned.Insert(-7);
        assigned = std::move(moved);
        EXPECT_EQ(keys, std::vector<int>(assigned.begin(), assigned.end()));
        EXPECT_FALSE(assigned.Contains(-7));
    }
}

}
