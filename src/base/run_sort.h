#pragma once
// Stable sorting for lists that usually arrive in order: a song's notes in
// start order, or in two ordered runs (a part's notes, then the notes a
// pass added after them).
#include <algorithm>

namespace orvel {

// Sorts [first, last) stably by `less`. An ordered range costs one pass,
// two ordered runs one pass and a merge; anything else a full stable sort.
template <typename RandomIt, typename Less>
void stableSortRuns(RandomIt first, RandomIt last, Less less)
{
    const RandomIt split = std::is_sorted_until(first, last, less);
    if (split == last)
        return;
    if (std::is_sorted(split, last, less)) {
        std::inplace_merge(first, split, last, less);
        return;
    }
    std::stable_sort(first, last, less);
}

} // namespace orvel
