#include "base/run_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orvel {
namespace {

// (key, original place): sorted by key only, so stability shows in the places.
using Item = std::pair<int, int>;

std::vector<Item> numbered(const std::vector<int> &keys)
{
    std::vector<Item> items;
    for (int i = 0; i < int(keys.size()); ++i)
        items.emplace_back(keys[size_t(i)], i);
    return items;
}

TEST(RunSortTest, SortsStablyWhateverTheRuns)
{
    const auto byKey = [](const Item &a, const Item &b) { return a.first < b.first; };
    const std::vector<std::vector<int>> cases = {
        {},
        {1},
        {1, 2, 2, 5},             // in order
        {1, 4, 4, 9, 2, 4, 7},    // two runs, with ties across them
        {5, 6, 1, 2, 9, 3},       // three runs
        {9, 7, 7, 3, 1},          // descending
        {3, 3, 3, 1, 1},          // two runs of equal keys
    };
    for (const std::vector<int> &keys : cases) {
        std::vector<Item> sorted = numbered(keys);
        stableSortRuns(sorted.begin(), sorted.end(), byKey);
        std::vector<Item> expected = numbered(keys);
        std::stable_sort(expected.begin(), expected.end(), byKey);
        EXPECT_EQ(sorted, expected) << ::testing::PrintToString(keys);
    }
}

// Nearly ordered keys are shifted into place; keys far from order fall to a
// full sort part way through. Either way the result is sorted, and while
// it shifts, keys that compare equal keep their order.
TEST(RunSortTest, SortsNearlyOrderedKeysAndAnyOthers)
{
    const auto byKey = [](const Item &a, const Item &b) { return a.first < b.first; };
    std::vector<int> longNearlyOrdered;
    for (int i = 0; i < 5000; ++i)
        longNearlyOrdered.push_back(i % 40 == 39 ? i - 3 : i);
    std::vector<int> longShuffled;
    for (int i = 0; i < 5000; ++i)
        longShuffled.push_back((i * 7919) % 5000);
    struct Case
    {
        const char *name;
        std::vector<int> keys;
        bool stable;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"one", {4}, true},
        {"in order, with ties", {1, 2, 2, 5}, true},
        {"one key late", {1, 3, 4, 5, 2, 6}, true},
        {"one key early, with ties", {1, 5, 2, 2, 3, 6}, true},
        {"a key before all", {4, 5, 6, 0}, true},
        {"every tenth a step back", longNearlyOrdered, true},
        {"descending", {9, 7, 7, 3, 1, 0}, false},
        {"shuffled", longShuffled, false},
    };
    for (const Case &c : cases) {
        std::vector<Item> sorted = numbered(c.keys);
        std::vector<Item> expected = numbered(c.keys);
        if (c.stable) {
            sortNearlyOrdered(sorted.begin(), sorted.end(), byKey);
            std::stable_sort(expected.begin(), expected.end(), byKey);
        } else {
            sortNearlyOrdered(sorted.begin(), sorted.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(sorted, expected) << c.name;
    }
}

} // namespace
} // namespace orvel
