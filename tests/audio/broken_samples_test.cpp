#include "audio/broken_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvel {
namespace {

// What counts as broken: not a number, infinite, or beyond the loudest
// sound a float take may carry (64, +36 dB); up to that bound a sample is
// sound, however far over full scale.
TEST(BrokenSamplesTest, OnlySamplesThatAreNoNumberOrBeyondTheBoundAreSilenced)
{
    using limits = std::numeric_limits<float>;
    const float justOver = std::nextafter(kLoudestSoundSample, limits::infinity());
    const struct {
        float sample;
        bool broken;
    } rows[] = {
        {limits::quiet_NaN(), true},
        {limits::infinity(), true},
        {-limits::infinity(), true},
        {limits::max(), true},
        {1e30f, true},
        {-1e30f, true},
        {1e6f, true},
        {-1e6f, true},
        {justOver, true},
        {-justOver, true},
        {kLoudestSoundSample, false},
        {-kLoudestSoundSample, false},
        {4.0f, false},
        {-1.0f, false},
        {0.5f, false},
        {-0.0f, false},
        {limits::denorm_min(), false},
    };
    std::vector<float> block;
    int64_t brokenRows = 0;
    for (const auto &row : rows) {
        block.push_back(row.sample);
        brokenRows += row.broken ? 1 : 0;
    }
    EXPECT_EQ(silenceBrokenSamples(block.data(), block.size()), brokenRows);
    for (size_t i = 0; i < block.size(); ++i) {
        SCOPED_TRACE(rows[i].sample);
        if (rows[i].broken)
            EXPECT_EQ(block[i], 0.0f);
        else
            EXPECT_EQ(block[i], rows[i].sample);
    }
}

} // namespace
} // namespace orvel
