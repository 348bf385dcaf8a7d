// The mixer's meter: the level scale, smoothing, peak holds, the preview
// flag and the publishing step, on a clock the test moves.
#include "audio/mixer_meter_model.h"

#include "app/fake_audio_devices.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

using testing::FakeMIDIPreviewPlayer;
using testing::FakeWAVPlayer;

constexpr double kTick = 1.0 / 30.0;
// A clock step a double holds exactly, so times like 1.5 s are met exactly.
constexpr double kStep = 1.0 / 32.0;
const QList<double> kSilence{0.0, 0.0};

TEST(MixerMeterTest, TheScaleSpansFortyEightDecibels)
{
    EXPECT_EQ(MixerMeter::levelForAmplitude(0.0001), 0.0); // the silence floor
    EXPECT_EQ(MixerMeter::levelForAmplitude(-1.0), 0.0);
    EXPECT_EQ(MixerMeter::levelForAmplitude(std::numeric_limits<double>::quiet_NaN()), 0.0);
    const double bottom = MixerMeter::levelForAmplitude(0.004); // about -48 dBFS
    EXPECT_GT(bottom, 0.0);
    EXPECT_LT(bottom, 0.001);
    EXPECT_DOUBLE_EQ(MixerMeter::levelForAmplitude(1.0), 1.0);
    EXPECT_DOUBLE_EQ(MixerMeter::levelForDecibels(-24), 0.5);
    EXPECT_EQ(MixerMeter::levelForDecibels(6), 1.0);
    EXPECT_EQ(MixerMeter::levelForDecibels(-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(mixerScaleMarks(), (QList<double>{0.875, 0.75, 0.5}));
}

TEST(MixerMeterTest, TargetsTakeTheLouderSourcePerSide)
{
    using P = std::pair<double, double>;
    EXPECT_EQ(MixerMeter::targetLevels({}, true, {}), P(0, 0)); // no channel while playing
    EXPECT_EQ(MixerMeter::targetLevels({-24}, true, {}), P(0.5, 0.5)); // one channel drives both
    EXPECT_EQ(MixerMeter::targetLevels({-24, 0}, false, {}), P(0, 0)); // a paused take shows nothing
    EXPECT_EQ(MixerMeter::targetLevels({-24, -12}, true, {}), P(0.5, 0.75));
    EXPECT_EQ(MixerMeter::targetLevels({-24, -12}, true, {1.0, 0.0}), P(1.0, 0.75));
    EXPECT_EQ(MixerMeter::targetLevels({}, false, {1.0}), P(1.0, 1.0));
}

class MixerMeterModelTest : public ::testing::Test {
  protected:
    MixerMeterModel meter{[this] { return now; }};
    double now = 0.0;
    int changes = 0;

    void SetUp() override
    {
        QObject::connect(&meter, &MixerMeterModel::propertyChanged, [this] { ++changes; });
    }
    // `count` silent ticks from the current time on.
    void silentTicks(int count, bool previewPlaying = false, double step = kStep)
    {
        for (int i = 0; i < count; ++i) {
            now += step;
            meter.update({}, false, kSilence, previewPlaying, now);
        }
    }
};

TEST_F(MixerMeterModelTest, AFullScalePeakFallsToZeroWithinTwoThirdsOfASecond)
{
    meter.update({}, false, {1.0, 1.0}, false, now);
    EXPECT_DOUBLE_EQ(meter.left(), 1.0);
    EXPECT_DOUBLE_EQ(meter.right(), 1.0);
    silentTicks(19, false, kTick);
    EXPECT_GT(meter.left(), 0.04);
    silentTicks(1, false, kTick); // 2/3 s after the peak
    EXPECT_LT(meter.left(), 1e-9);
    EXPECT_LT(meter.right(), 1e-9);
}

TEST_F(MixerMeterModelTest, TheHoldStaysThenSinksButNeverBelowTheLevel)
{
    meter.update({}, false, {1.0, 1.0}, false, now);
    silentTicks(48); // 1.5 s: still held
    EXPECT_DOUBLE_EQ(meter.holdLeft(), 1.0);
    silentTicks(1);
    EXPECT_NEAR(meter.holdLeft(), 1.0 - 0.6 * kStep, 1e-9);
    silentTicks(15); // half a second more
    EXPECT_NEAR(meter.holdLeft(), 1.0 - 0.6 * 16 * kStep, 1e-9);

    // A steady take at -24 dB: the hold sinks to its level and stays there.
    for (int i = 0; i < 60; ++i) {
        now += kTick;
        meter.update({-24.0, -24.0}, true, kSilence, false, now);
    }
    EXPECT_DOUBLE_EQ(meter.left(), 0.5);
    // Shown to within one publishing step.
    EXPECT_NEAR(meter.holdLeft(), 0.5, MixerMeter::kPublishStep);
    EXPECT_NEAR(meter.holdRight(), 0.5, MixerMeter::kPublishStep);
}

TEST_F(MixerMeterModelTest, ThePreviewSoundsForAMomentAfterItsLastPeak)
{
    meter.update({}, false, {0.5, 0.0}, false, now);
    EXPECT_TRUE(meter.previewSounding());
    silentTicks(9); // 0.28 s
    EXPECT_TRUE(meter.previewSounding());
    silentTicks(1); // 0.31 s
    EXPECT_FALSE(meter.previewSounding());
    silentTicks(30, true); // playing through silence
    EXPECT_TRUE(meter.previewSounding());
    meter.update({}, false, {0.0001, 0.0001}, false, now + kTick); // the floor is silence
    EXPECT_FALSE(meter.previewSounding());
}

TEST_F(MixerMeterModelTest, AnEarlierClockGivesNoFall)
{
    now = 10.0;
    meter.update({}, false, {1.0, 1.0}, false, now);
    meter.update({}, false, kSilence, false, 9.0);
    EXPECT_DOUBLE_EQ(meter.left(), 1.0);
    meter.update({}, false, kSilence, false, 9.0 + kTick); // falls from the earlier time on
    EXPECT_NEAR(meter.left(), 1.0 - 1.5 * kTick, 1e-9);
}

TEST_F(MixerMeterModelTest, ChangesUnderOneStepPublishNothing)
{
    meter.publish(0.001, 0.0012, 0.0, 0.0); // both round to 0 steps
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(meter.left(), 0.0);
    meter.publish(0.0013, 0.0, 0.0, 0.0); // rounds to one step: stored exactly
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(meter.left(), 0.0013);
    meter.publish(0.0024, 0.0, 0.0, 0.0); // still one step
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(meter.left(), 0.0013);
}

TEST_F(MixerMeterModelTest, StopShowsSilenceAndOneTimerRuns)
{
    FakeWAVPlayer wav;
    FakeMIDIPreviewPlayer preview;
    meter.start(&wav, &preview);
    meter.start(&wav, &preview);
    EXPECT_EQ(meter.findChildren<QTimer *>().size(), 1);
    EXPECT_TRUE(meter.isRunning());

    wav.setPlaying(true);
    wav.setMeters({-12.0f}, {-12.0f});
    now = 0.1;
    meter.tick();
    EXPECT_DOUBLE_EQ(meter.left(), 0.75);
    EXPECT_DOUBLE_EQ(meter.right(), 0.75);
    preview.setMeterPeak({0.5f, 0.5f});
    now = 0.2;
    meter.tick();
    EXPECT_TRUE(meter.previewSounding());

    meter.stop();
    EXPECT_FALSE(meter.isRunning());
    EXPECT_TRUE(meter.findChildren<QTimer *>().isEmpty());
    EXPECT_EQ(meter.left(), 0.0);
    EXPECT_EQ(meter.holdRight(), 0.0);
    EXPECT_FALSE(meter.previewSounding());
}

TEST_F(MixerMeterModelTest, ATickWithAPlayerGoneDoesNothing)
{
    auto wav = std::make_unique<FakeWAVPlayer>();
    FakeMIDIPreviewPlayer preview;
    meter.start(wav.get(), &preview);
    wav->setPlaying(true);
    wav->setMeters({0.0f}, {0.0f});
    wav.reset();
    meter.tick();
    EXPECT_EQ(meter.left(), 0.0);
    EXPECT_EQ(changes, 0);
    meter.stop();
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

TEST(MixerMeterTest, TheHoldMarkStaysInsideTheBar)
{
    const QSizeF bar(12, 200);
    EXPECT_FALSE(MixerMeter::holdMarkRect(bar, 0.001).has_value());
    EXPECT_FALSE(MixerMeter::holdMarkRect(bar, 0.0).has_value());
    EXPECT_EQ(MixerMeter::holdMarkRect(bar, 0.0011), QRectF(0, 198, 12, 2)); // on the bottom edge
    EXPECT_EQ(MixerMeter::holdMarkRect(bar, 0.5), QRectF(0, 99, 12, 2));  // centred on the level
    EXPECT_EQ(MixerMeter::holdMarkRect(bar, 0.999), QRectF(0, 0, 12, 2));    // held at the top
    EXPECT_EQ(MixerMeter::holdMarkRect(bar, 1.0), QRectF(0, 0, 12, 2));
    EXPECT_FALSE(MixerMeter::holdIsClipping(0.998));
    EXPECT_TRUE(MixerMeter::holdIsClipping(0.999));
    EXPECT_DOUBLE_EQ(MixerMeter::scaleLabelY(0, 200), 0);
    EXPECT_DOUBLE_EQ(MixerMeter::scaleLabelY(-24, 200), 100);
    EXPECT_DOUBLE_EQ(MixerMeter::scaleLabelY(-48, 200), 200);
}

} // namespace
} // namespace orvel
