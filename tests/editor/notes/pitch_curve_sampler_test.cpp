#include "editor/notes/pitch_curve_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

constexpr double kNoteHeight = 10.0;

// One point of width is 10 ms of score time.
CanvasTimeAxis axis(double offsetSec = 0.0)
{
    CanvasTimeAxis a;
    a.secondsAtX = [](double x) { return x / 100.0; };
    a.xAtSeconds = [](double s) { return s * 100.0; };
    a.neutrinoOffsetSec = offsetSec;
    return a;
}

double samplerHz(double pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

double rowMiddle(double pitch)
{
    return (127.0 - pitch) * kNoteHeight + kNoteHeight / 2.0;
}

TEST(PitchCurveSamplerTest, SamplesAtNeutrinoTimeAndDrawsAgainstTheScore)
{
    // Frames of 10 ms: around frame 120 (1.2 s of NEUTRINO time) an A4, elsewhere A3.
    QList<float> frames(300, float(samplerHz(57)));
    for (int i = 118; i <= 122; ++i)
        frames[i] = float(samplerHz(69));
    const auto runs = samplePitchCurve(frames, 0.01, 100.0, 101.0, axis(0.2), 0, kNoteHeight);
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs.first().size(), 1);
    // x = 100 is 1.0 s of score time, 1.2 s of NEUTRINO time.
    EXPECT_NEAR(runs.first().first().y(), rowMiddle(69), 1e-6);

    // Sung an octave above the score with a transpose of 12: drawn on the score's row.
    const QList<float> octave(300, float(samplerHz(81)));
    const auto transposed = samplePitchCurve(octave, 0.01, 0.0, 1.0, axis(), 12, kNoteHeight);
    ASSERT_EQ(transposed.size(), 1);
    EXPECT_NEAR(transposed.first().first().y(), rowMiddle(69), 1e-6);
}

TEST(PitchCurveSamplerTest, InterpolatesTowardAVoicedNextFrameOnly)
{
    // Frames of 20 ms, so every other point falls halfway between two frames.
    // The frames are 32-bit floats, hence the looser tolerance.
    const QList<float> frames{float(samplerHz(60)), float(samplerHz(62)), 0.0f, float(samplerHz(64))};
    const auto runs = samplePitchCurve(frames, 0.02, 0.0, 4.0, axis(), 0, kNoteHeight);
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs.first().size(), 4);
    const double halfway = (samplerHz(60) + samplerHz(62)) / 2.0;
    EXPECT_NEAR(runs.first()[1].y(), (127.0 - (69.0 + 12.0 * std::log2(halfway / 440.0))) * kNoteHeight + 5.0, 1e-4);
    // Frame 1 does not lean toward the unvoiced frame 2.
    EXPECT_NEAR(runs.first()[3].y(), rowMiddle(62), 1e-4);
}

TEST(PitchCurveSamplerTest, GapsBreakTheCurve)
{
    QList<float> frames(20, float(samplerHz(60)));
    frames[5] = 0.0f;   // unvoiced
    frames[10] = 1.0f;  // 1 Hz is no pitch
    frames[11] = -3.0f;
    // Each point samples the middle of a frame.
    CanvasTimeAxis middles = axis();
    middles.secondsAtX = [](double x) { return (x + 0.5) / 100.0; };
    const auto runs = samplePitchCurve(frames, 0.01, -3.0, 25.0, middles, 0, kNoteHeight);
    // Before the start and past the end are gaps too.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].size(), 5);
    EXPECT_DOUBLE_EQ(runs[0].first().x(), 0.0);
    EXPECT_EQ(runs[1].size(), 4);
    EXPECT_EQ(runs[2].size(), 8);
    EXPECT_DOUBLE_EQ(runs[2].last().x(), 19.0);
}

TEST(PitchCurveSamplerTest, SevenPointSmoothingOnlyForRunsOfSevenOrMore)
{
    struct Case
    {
        int length;
        QList<int> smoothed; // indices that change
    };
    const Case cases[] = {{6, {}}, {7, {3}}, {9, {3, 4, 5}}};
    for (const Case &c : cases) {
        QList<QPointF> run;
        for (int i = 0; i < c.length; ++i)
            run.append(QPointF(i, i % 2 == 0 ? 0.0 : 14.0));
        const QList<QPointF> before = run;
        smoothCurveRun(run);
        for (int i = 0; i < c.length; ++i) {
            EXPECT_DOUBLE_EQ(run[i].x(), before[i].x());
            if (!c.smoothed.contains(i)) {
                EXPECT_DOUBLE_EQ(run[i].y(), before[i].y()) << c.length << " @ " << i;
                continue;
            }
            double sum = 0.0;
            for (int j = i - 3; j <= i + 3; ++j)
                sum += before[j].y();
            EXPECT_DOUBLE_EQ(run[i].y(), sum / 7.0) << c.length << " @ " << i;
        }
    }
}

TEST(PitchCurveSamplerTest, AFrameIntervalThatIsNotPositiveDrawsNothing)
{
    const QList<float> frames(10, 220.0f);
    for (double interval : {0.0, -0.005, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(samplePitchCurve(frames, interval, 0.0, 10.0, axis(), 0, kNoteHeight).isEmpty()) << interval;
    EXPECT_TRUE(samplePitchCurve({}, 0.005, 0.0, 10.0, axis(), 0, kNoteHeight).isEmpty());
    EXPECT_FALSE(sungPitch(1.0, 0));
    EXPECT_NEAR(*sungPitch(440.0, 0), 69.0, 1e-9);
}

} // namespace
} // namespace orvel
