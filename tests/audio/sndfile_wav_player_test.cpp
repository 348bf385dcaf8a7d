/*
 * Drives a SndfileWAVPlayer on an offline engine, so a test decides how much audio is rendered and
 * can inspect the samples it gets back. writeTone makes a take with a known pitch and level in a
 * temporary directory, load opens it, and playFor waits for the reader thread before it renders.
 * The tests call step() after rendering and before they read the position, the playing flag or the
 * meters. Qt log messages are diverted into the fixture for the length of a test, so a test can
 * check what a failed load reports.
 */
#include "audio/sndfile_wav_player.h"

#include "audio/audio_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvel {
namespace {

// Points at the running test's message list, null between tests. A Qt message handler is a plain
// function and can't capture the fixture, hence the global.
QStringList *g_messages = nullptr;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // A message that arrives while no test owns a list is dropped.
    if (g_messages)
        g_messages->append(message);
}

class WAVPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_messages = &messages;
        // The list is set before the handler goes in, so no message that reaches the handler finds
        // it without a target. The earlier handler is kept for TearDown to put back.
        previousHandler = qInstallMessageHandler(collectMessage);
        player = std::make_unique<SndfileWAVPlayer>(SndfileWAVPlayer::Options{engine});
    }
    void TearDown() override
    {
        // The player goes first, while the handler and its list are still in place, so anything
        // logged during its destruction is still collected. The pointer is cleared last, once the
        // handler no longer uses it.
        player.reset();
        qInstallMessageHandler(previousHandler);
        g_messages = nullptr;
    }

    // A sine of `amplitude` on every channel (the second channel at half of it).
    QString writeTone(double seconds, int channels, int rate, float amplitude)
    {
        // The running count gives each take its own file, so a test can write a second one while
        // the first is loaded or playing.
        const QString path = dir.filePath(QStringLiteral("take%1.wav").arg(count++));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        // The product is cut to whole frames: 0.2 s at 48000 gives 9600.
        const auto frames = static_cast<sf_count_t>(seconds * rate);
        std::vector<float> samples(static_cast<size_t>(frames * channels));
        for (sf_count_t i = 0; i < frames; ++i) {
            const float s = amplitude * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / rate));
            // Halving the second channel lets a test tell the sides apart: an amplitude of 0.5
            // peaks at 0.5 on the left and 0.25 on the right.
            for (int c = 0; c < channels; ++c)
                samples[static_cast<size_t>(i * channels + c)] = c == 1 ? s / 2 : s;
        }
        sf_writef_float(file, samples.data(), frames);
        sf_close(file);
        return path;
    }

    // Waits until the reader thread is ahead of the position by what the
    // take still holds (the ring buffer takes more than a second), then
    // renders `seconds` as a running output would.
    std::vector<float> playFor(double seconds)
    {
        // Asks for one second, or for what is left if that is less, minus 10 ms of slack. A fresh
        // 0.2 s take waits for 0.19 s and a 2 s take for 0.99 s. Without the limit a short take
        // could never satisfy the wait.
        const double ahead = std::min(1.0, player->duration() - player->currentTime()) - 0.01;
        (void)QTest::qWaitFor([&] { return player->bufferedSeconds() >= ahead; }, 30'000);
        std::vector<float> out;
        // The result is interleaved stereo, which is why callers step through it two values at a
        // time.
        testing::renderSeconds(*engine, seconds, &out);
        return out;
    }

    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine();
    QTemporaryDir dir;
    int count = 0;
    QStringList messages;
    QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<SndfileWAVPlayer> player;
};

TEST_F(WAVPlayerTest, LoadFailures)
{
    EXPECT_FALSE(player->load(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(player->filePath());
    EXPECT_EQ(player->duration(), 0.0);
    EXPECT_EQ(player->currentTime(), 0.0);
    // Must be checked before the next load, which does log a message.
    EXPECT_TRUE(messages.isEmpty()) << "a missing file fails silently";

    const QString text = dir.filePath(QStringLiteral("notes.wav"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound at all");
    file.close();
    EXPECT_FALSE(player->load(text));
    EXPECT_FALSE(player->filePath());
    // The count is for the whole test, so exactly one message also shows that the missing file
    // added none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("[WAVPlayer] load failed: "))) << messages[0].toStdString();

    // A failed load leaves the player empty: play does nothing, not even its hook.
    int hooks = 0;
    player->onWillPlay = [&] { ++hooks; };
    player->play();
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(WAVPlayerTest, SeekClampsAndKeepsThePlayState)
{
    player->seek(3.0);
    EXPECT_EQ(player->currentTime(), 0.0) << "nothing loaded: nothing changes";
    ASSERT_TRUE(player->load(writeTone(2.0, 1, 48000, 0.5f)));
    EXPECT_EQ(player->duration(), 2.0);
    // Pairs of requested and resulting position on a 2 s take. Values outside the take go to the
    // nearer end, infinity goes to the end, and NaN goes to the start.
    const std::pair<double, double> table[] = {
        {1.25, 1.25}, {-1.0, 0.0}, {5.0, 2.0}, {std::nan(""), 0.0}, {std::numeric_limits<double>::infinity(), 2.0}};
    for (const auto &[to, expected] : table) {
        player->seek(to);
        EXPECT_EQ(player->currentTime(), expected) << to;
        EXPECT_FALSE(player->isPlaying());
    }
    player->seek(0.5);
    player->play();
    // Starts from the seek to 0.5, so a quarter of a second of rendering should bring the position
    // to 0.75.
    playFor(0.25);
    player->step();
    EXPECT_NEAR(player->currentTime(), 0.75, 0.02) << "position is the frames played";
    player->seek(1.5);
    EXPECT_TRUE(player->isPlaying()) << "a seek keeps playing";
    EXPECT_EQ(player->currentTime(), 1.5);
}

TEST_F(WAVPlayerTest, TheEndClearsPlayingWithinOneStep)
{
    // Metering is on from before the load, so the meter check after the end tests a reset and not
    // meters that never ran.
    player->setMeteringEnabled(true);
    ASSERT_TRUE(player->load(writeTone(0.2, 2, 48000, 0.5f)));
    int hooks = 0;
    player->onWillPlay = [&] { ++hooks; };
    player->play();
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(player->isPlaying());
    // Renders 0.1 s more than the take holds, so its end falls inside this one call and a single
    // step() has to notice it.
    const std::vector<float> out = playFor(0.3);
    player->step();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.2, 0.001);
    EXPECT_EQ(player->meterPeakDB(), (QList<float>{-160.0f, -160.0f})) << "meters reset on every channel";

    // What played: the take's 0.2 s, then silence.
    float peak = 0.0f;
    // Looks at the left channel only, over the take's 0.2 s: 9600 frames at 48 kHz, two samples
    // per frame.
    for (size_t i = 0; i < out.size() && i < 2 * 9600; i += 2)
        peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, 0.5f, 0.001f);
    // The left sample of the last rendered frame, well past the end of the take.
    EXPECT_EQ(out[out.size() - 2], 0.0f);

    // Played to its end, it starts over.
    player->play();
    EXPECT_TRUE(player->isPlaying());
    playFor(0.05);
    player->step();
    // A position near 0.05 shows that play() went back to the start and did not go on from 0.2.
    EXPECT_NEAR(player->currentTime(), 0.05, 0.011);
}

TEST_F(WAVPlayerTest, MeteringSwitchedWhilePlaying)
{
    ASSERT_TRUE(player->load(writeTone(2.0, 2, 48000, 0.5f)));
    player->play();
    playFor(0.1);
    player->step();
    // With metering off both an empty list and the reset value are accepted, because this test
    // does not fix the size of the list before metering starts.
    EXPECT_TRUE(player->meterPeakDB().isEmpty() || player->meterPeakDB()[0] == -160.0f)
        << "metering off: the meters stay at their reset values";

    player->setMeteringEnabled(true);
    playFor(0.1);
    player->step();
    ASSERT_EQ(player->meterPeakDB().size(), 2);
    // Expected values: a peak of 0.5 is about -6.0 dB and the half-level right channel about -12.0
    // dB. The left RMS is 0.5 / sqrt(2), about -9.0 dB.
    EXPECT_NEAR(player->meterPeakDB()[0], 20 * std::log10(0.5), 0.1);
    EXPECT_NEAR(player->meterPeakDB()[1], 20 * std::log10(0.25), 0.1);
    EXPECT_NEAR(player->meterAveragePowerDB()[0], 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1)
        << "a sine's RMS";

    // No step() follows, so the reset has to happen inside the setter itself.
    player->setMeteringEnabled(false);
    EXPECT_EQ(player->meterPeakDB(), (QList<float>{-160.0f, -160.0f})) << "reset at once";
    EXPECT_EQ(player->meterAveragePowerDB(), (QList<float>{-160.0f, -160.0f}));
}

TEST_F(WAVPlayerTest, MonoAndStereoMeterArrays)
{
    // pause() with no take loaded is enough to give the meters their single reset value.
    player->pause();
    EXPECT_EQ(player->meterPeakDB(), QList<float>{-160.0f}) << "nothing loaded: one value";
    ASSERT_TRUE(player->load(writeTone(0.5, 1, 48000, 0.5f)));
    // It is stop() that fits the meters to the loaded take's channel count. After the stereo load
    // below, the list therefore keeps one value until the next stop().
    player->stop();
    EXPECT_EQ(player->meterPeakDB().size(), 1);
    ASSERT_TRUE(player->load(writeTone(0.5, 2, 48000, 0.5f)));
    EXPECT_EQ(player->meterPeakDB().size(), 1) << "a load does not resize the meters";
    player->stop();
    EXPECT_EQ(player->meterPeakDB().size(), 2);
}

TEST_F(WAVPlayerTest, ATakeAtAnotherRateIsResampled)
{
    ASSERT_TRUE(player->load(writeTone(1.0, 1, 44100, 0.5f)));
    EXPECT_EQ(player->duration(), 1.0);
    player->play();
    // 1.2 s covers the whole 1.0 s take, so playback has ended by the next step().
    const std::vector<float> out = playFor(1.2);
    player->step();
    EXPECT_FALSE(player->isPlaying());
    // 440 Hz still: count rising zero crossings over the first half second.
    int crossings = 0;
    // Starts at the second frame because each left sample is compared with the one before it.
    // 24000 frames are half a second at 48 kHz, so 440 Hz gives 220 crossings. Unresampled, the
    // tone would run at about 479 Hz and give about 239, well outside the tolerance.
    for (size_t i = 2; i < 2 * 24000; i += 2)
        crossings += out[i - 2] < 0.0f && out[i] >= 0.0f;
    EXPECT_NEAR(crossings, 220, 2);
    // Frame 12000 is a quarter second in, and its two samples are left and right.
    EXPECT_NEAR(out[2 * 12000], out[2 * 12000 + 1], 1e-6) << "a mono take reaches both sides";
}

TEST_F(WAVPlayerTest, LoadingWhilePlayingStopsFirst)
{
    ASSERT_TRUE(player->load(writeTone(1.0, 1, 48000, 0.5f)));
    player->play();
    // The second take has another channel count, so the load replaces a playing mono take with a
    // stereo one.
    const QString next = writeTone(1.0, 2, 48000, 0.5f);
    ASSERT_TRUE(player->load(next));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->filePath(), next);
    EXPECT_EQ(player->currentTime(), 0.0);
}

} // namespace
} // namespace orvel
