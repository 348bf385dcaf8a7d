/*
 * Checks the peak meter that is fed interleaved samples and publishes a left and right peak for
 * each full block. Tests switch a meter on, feed it blocks, then read the result with take or
 * count publications. Together they cover clamping, channel choice, the suppression of repeated
 * silence and the effect of switching the meter off.
 */
#include "audio/output_meter.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

// Repeats one frame for a whole block, interleaved. The frame must hold at least `channels`
// values, because the copy takes that many from its start.
std::vector<float> block(int channels, std::vector<float> frame)
{
    std::vector<float> samples;
    for (int i = 0; i < OutputMeter::kBlockFrames; ++i)
        samples.insert(samples.end(), frame.begin(), frame.begin() + channels);
    return samples;
}

TEST(OutputMeterTest, PeaksOfABlock)
{
    struct Case {
        const char *name;
        int channels;
        std::vector<float> frame;
        OutputMeter::Peaks expected;
    };
    const Case cases[] = {
        {"a mono peak of 0.4 is both sides", 1, {0.4f}, {0.4f, 0.4f}},
        {"a sample of -1.7 publishes 1.0", 2, {-1.7f, 0.25f}, {1.0f, 0.25f}},
        {"of more channels the first two count", 3, {0.1f, -0.2f, 0.9f}, {0.1f, 0.2f}},
    };
    for (const Case &c : cases) {
        OutputMeter meter;
        meter.setEnabled(true);
        const std::vector<float> samples = block(c.channels, c.frame);
        meter.feed(samples.data(), OutputMeter::kBlockFrames, c.channels);
        OutputMeter::Peaks peaks{};
        // The peak is the largest magnitude, so -0.2 gives 0.2, and -1.7 is held at 1.0.
        ASSERT_TRUE(meter.take(peaks)) << c.name;
        EXPECT_EQ(peaks, c.expected) << c.name;
        EXPECT_FALSE(meter.take(peaks)) << c.name << ": taken once";
    }
}

TEST(OutputMeterTest, SilenceIsPublishedOnceThenSoundAgain)
{
    OutputMeter meter;
    const std::vector<float> loud = block(2, {0.5f, 0.5f});
    // 0.000001 counts as silence, yet the published peak keeps its exact value.
    const std::vector<float> silent = block(2, {0.0f, 0.000001f});
    meter.feed(loud.data(), OutputMeter::kBlockFrames, 2);
    EXPECT_EQ(meter.publications(), 0u) << "nothing while switched off";

    meter.setEnabled(true);
    meter.feed(loud.data(), OutputMeter::kBlockFrames, 2);
    for (int i = 0; i < 10; ++i)
        meter.feed(silent.data(), OutputMeter::kBlockFrames, 2);
    EXPECT_EQ(meter.publications(), 2u) << "the sound, then the first silent block only";
    OutputMeter::Peaks peaks{};
    // Two publications have happened since the meter was switched on, and take returns the later
    // one, not the loud block.
    ASSERT_TRUE(meter.take(peaks));
    EXPECT_EQ(peaks, (OutputMeter::Peaks{0.0f, 0.000001f}));
    meter.feed(loud.data(), OutputMeter::kBlockFrames, 2);
    EXPECT_EQ(meter.publications(), 3u);

    // Blocks are counted across feeds of any size.
    OutputMeter split;
    split.setEnabled(true);
    split.feed(loud.data(), 1000, 2);
    EXPECT_EQ(split.publications(), 0u);
    // 1000 frames fall short of a block; these 24 complete it.
    split.feed(loud.data(), 24, 2);
    EXPECT_EQ(split.publications(), 1u);

    // Switched off the meter reads zero, so switched on again silence has
    // nothing to bring down.
    meter.setEnabled(false);
    meter.setEnabled(true);
    meter.feed(silent.data(), OutputMeter::kBlockFrames, 2);
    EXPECT_EQ(meter.publications(), 3u);
}

} // namespace
} // namespace orvel
