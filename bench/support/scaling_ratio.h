#pragma once

#include "support/median.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace orvel::bench {

// The counters of a benchmark that times a song of 20,000 notes and one of
// 200,000 in turn, round after round: each size's median time and their
// ratio, which linear work keeps near 10. Medians, so that neither one lucky
// round nor a slow stretch of a shared machine decides the ratio.
inline void setScalingCounters(benchmark::State &state, const std::vector<double> &ms20000,
                               const std::vector<double> &ms200000)
{
    const double small = median(ms20000);
    const double large = median(ms200000);
    state.counters["ms_20000"] = small;
    state.counters["ms_200000"] = large;
    state.counters["ratio_200000_to_20000"] = large / small;
}

// The same for any two sizes, named by the caller: "1fold" and "8fold" give
// ms_1fold, ms_8fold and ratio_8fold_to_1fold.
inline void setScalingCounters(benchmark::State &state, const std::string &smallName,
                               const std::vector<double> &smallMs, const std::string &largeName,
                               const std::vector<double> &largeMs)
{
    const double small = median(smallMs);
    const double large = median(largeMs);
    state.counters["ms_" + smallName] = small;
    state.counters["ms_" + largeName] = large;
    state.counters["ratio_" + largeName + "_to_" + smallName] = large / small;
}

} // namespace orvel::bench
