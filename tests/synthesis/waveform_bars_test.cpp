/*
 * Checks how a take's loudness becomes a list of bar half-heights. The first two tests pass in a
 * function that answers the peak between two times, so bar count, scaling and spans can be checked
 * without audio. The last test writes a WAV file, analyzes it into a summary and gives that to the
 * other overload, once drawable has accepted it.
 */
#include "synthesis/waveform_bars.h"

#include "audio_test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(WaveformBarsTest, PeaksScaleToHalfHeightsWithAOnePointFloor)
{
    const auto constant = [](float level) {
        return [level](double, double) { return level; };
    };
    // A half-height is peak × 0.9 × height / 2 with a floor of 1, so peak 0.5 at height 40 gives
    // 0.5 × 0.9 × 40 / 2 = 9.0.
    const struct {
        const char *what;
        double width;
        double height;
        double duration;
        float peak;
        qsizetype bars;
        double halfHeight;
    } cases[] = {
        {"full scale fills 0.9 of the height", 100, 36, 10, 1.0f, 100, 16.2},
        {"silence still shows a 2-point bar", 100, 36, 10, 0.0f, 100, 1.0},
        {"the width's fraction is dropped", 60.9, 40, 10, 0.5f, 60, 9.0},
        {"under one point wide gives one bar", 0.4, 36, 10, 1.0f, 1, 16.2},
        {"a nonsense peak counts as silence", 10, 36, 10, std::numeric_limits<float>::quiet_NaN(),
         10, 1.0},
    };
    for (const auto &c : cases) {
        const QList<double> h =
            WaveformBars::halfHeights(c.width, c.height, c.duration, constant(c.peak));
        ASSERT_EQ(h.size(), c.bars) << c.what;
        EXPECT_DOUBLE_EQ(h.front(), c.halfHeight) << c.what;
        EXPECT_DOUBLE_EQ(h.back(), c.halfHeight) << c.what;
    }
    // A duration of zero or infinity gives an empty list, not bars at the floor height.
    EXPECT_TRUE(WaveformBars::halfHeights(100, 36, 0, constant(1)).isEmpty());
    EXPECT_TRUE(
        WaveformBars::halfHeights(100, 36, std::numeric_limits<double>::infinity(), constant(1))
            .isEmpty());
}

TEST(WaveformBarsTest, EachBarCoversItsOwnSpanOfTheTake)
{
    QList<std::pair<double, double>> spans;
    // Four bars over 2.0 take 0.5 each. Bars 0 and 1 start before 1.0 and reach 0.9 × 20 / 2 = 9;
    // bars 2 and 3 fall to the floor of 1.
    const QList<double> h = WaveformBars::halfHeights(4, 20, 2.0, [&](double from, double to) {
        spans.append({from, to});
        return from < 1.0 ? 1.0f : 0.0f;
    });
    EXPECT_EQ(h, (QList<double>{9, 9, 1, 1}));
    // The peak function is asked exactly once per bar, in order.
    ASSERT_EQ(spans.size(), 4);
    EXPECT_DOUBLE_EQ(spans[1].first, 0.5);
    EXPECT_DOUBLE_EQ(spans[1].second, 1.0);
    EXPECT_DOUBLE_EQ(spans[3].second, 2.0);
}

TEST(WaveformBarsTest, ASummaryOfARealFileGivesItsLoudness)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    // One second of a full-scale sine, then one second of silence.
    std::vector<float> samples = test::sine(8000, 8000, 440, 1.0f);
    samples.resize(16000, 0.0f);
    ASSERT_TRUE(test::writeAudio(path, 8000, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const WaveformData::Shared waveform = WaveformData::analyze(path, 512);
    ASSERT_TRUE(waveform);
    ASSERT_TRUE(WaveformBars::drawable(*waveform));
    const QList<double> h = WaveformBars::halfHeights(10, 20, *waveform);
    ASSERT_EQ(h.size(), 10);
    // Ten bars over two seconds cover 0.2 s each, so the first lies wholly in the sine and the
    // last, from 1.8 s, wholly in the silence.
    EXPECT_NEAR(h.front(), 9.0, 0.1);
    EXPECT_DOUBLE_EQ(h.back(), 1.0);
}

} // namespace
} // namespace orvel
