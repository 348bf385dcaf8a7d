#pragma once
// Sorting for lists that usually arrive in order: a song's notes in start
// order, in two ordered runs (a part's notes, then the notes a pass added
// after them), or with a few notes a step or two out of place (after a
// pass split notes that sound with others).
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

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

// Sorts [first, last) stably by `less`, in one pass and a shift per step a
// key stands out of place, as long as those steps together stay within the
// range's length; past that, the rest is left to std::sort, so keys far
// from order cost at most one more pass than a plain sort. A sort of
// n log n steps grows faster than the list; this one grows with it for
// nearly ordered keys. Stable only while it shifts: give keys that never
// compare equal (a key and its position) when order among equals matters.
template <typename RandomIt, typename Less = std::less<>>
void sortNearlyOrdered(RandomIt first, RandomIt last, Less less = {})
{
    auto budget = last - first;
    for (RandomIt i = first; i != last; ++i) {
        if (i == first || !less(*i, *std::prev(i)))
            continue;
        auto key = std::move(*i);
        RandomIt hole = i;
        do {
            *hole = std::move(*std::prev(hole));
            --hole;
            --budget;
        } while (hole != first && less(key, *std::prev(hole)));
        *hole = std::move(key);
        if (budget < 0) {
            std::sort(first, last, less);
            return;
        }
    }
}

} // namespace orvel
