#include "base/run_sort.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace orvel
