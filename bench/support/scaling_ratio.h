#pragma once

#include "support/median.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace orvel::bench {

// The counters of a benchmark that times a small input and a large one in
// turn, round after round: each size's median time and their ratio, the
// sizes named by the caller ("1fold" and "8fold" give ms_1fold, ms_8fold and
// ratio_8fold_to_1fold). Medians, so that neither one lucky round nor a slow
// stretch of a shared machine decides the ratio.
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

// The same for a song of 20,000 notes and one of 200,000, whose ratio linear
// work keeps near 10.
inline void setScalingCounters(benchmark::State &state, const std::vector<double> &ms20000,
                               const std::vector<double> &ms200000)
{
    setScalingCounters(state, "20000", ms20000, "200000", ms200000);
}

} // namespace orvel::bench
