#pragma once

#include <algorithm>
#include <vector>

namespace orvel::bench {

// The middle one of some timings (the upper middle of an even count): one
// slow or one lucky run on a shared machine does not move it.
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

} // namespace orvel::bench
