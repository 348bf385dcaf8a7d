/*
 * Writes small audio files with known samples, mixes them with mixWAVFiles and decodes the result
 * to compare it frame by frame. A mix adds the takes after volume, pan and start position, then
 * applies one scale that keeps the peak at 0.95 or below and never amplifies. Takes that cannot be
 * used are listed as skipped while the rest are mixed; a mix that fails as a whole names its
 * failure and leaves any earlier output alone. Most tests use mix.wav in a temporary folder, which
 * mixed() reads back.
 */
#include "synthesis/wav_mixer.h"

#include "audio_test_files.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace orvel {
namespace {

using test::DecodedAudio;
using test::interleave;
using test::readWithSndfile;
using test::sine;
using test::writeAudio;
using Reason = WAVMixResult::Skip::Reason;

constexpr int kMixerRate = 48000;
// The gain of a hard-panned mono take. Equal power with the centre set to 1 gives sqrt(2) x
// cos(45°) = 1 on both sides there and sqrt(2) on one side at the end of the field.
const float kSqrt2 = static_cast<float>(M_SQRT2);

class WAVMixerTest : public ::testing::Test {
  protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // Writes float samples, so no rounding to integers gets between the input and an exact
    // comparison. EXPECT is used because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    QString mono(const QString &name, const std::vector<float> &samples, int rate = kMixerRate)
    {
        EXPECT_TRUE(writeAudio(path(name), rate, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        return path(name);
    }

    // An unreadable mix is reported and then read as an empty one, so callers that loop over its
    // frames need a check of their own on success or length.
    DecodedAudio mixed() const
    {
        const auto audio = readWithSndfile(path(QStringLiteral("mix.wav")));
        EXPECT_TRUE(audio);
        return audio.value_or(DecodedAudio{});
    }

    // Partial files carry the .orvel- prefix. Their leading dot hides them from a plain listing,
    // hence the Hidden filter.
    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList({QStringLiteral(".orvel-*")}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(WAVMixerTest, ACentredMonoTakeReachesBothSidesUnchanged)
{
    const std::vector<float> take = sine(4800, kMixerRate, 440, 0.5f);
    // The arguments after the takes are their volumes, their pans, the output path and the
    // caller's gain.
    const auto result = mixWAVFiles({mono(QStringLiteral("a.wav"), take)}, {1.0f}, {0.0f},
                                    path(QStringLiteral("mix.wav")), 1.0f);
    ASSERT_TRUE(result.succeeded());
    // A peak of 0.5 is under the limit, so the scale is exactly 1 and the samples below can be
    // compared without a tolerance.
    EXPECT_EQ(*result.scale, 1.0f);
    EXPECT_TRUE(result.skipped.isEmpty());
    const DecodedAudio mix = mixed();
    EXPECT_EQ(mix.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(mix.sampleRate, kMixerRate);
    ASSERT_EQ(mix.channels, 2);
    ASSERT_EQ(mix.frames, 4800);
    for (int64_t i = 0; i < mix.frames; ++i) {
        ASSERT_EQ(mix.sample(i, 0), take[i]) << i;
        ASSERT_EQ(mix.sample(i, 1), take[i]) << i;
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WAVMixerTest, TheSumIsHeldBelowClippingAndTheGainOnlyEverLowers)
{
    // Long enough to be mixed and scaled in several blocks.
    const std::vector<float> loud = sine(150000, kMixerRate, 440, 0.8f);
    const QString a = mono(QStringLiteral("a.wav"), loud);
    const QString b = mono(QStringLiteral("b.wav"), loud);
    auto result = mixWAVFiles({a, b}, {1, 1}, {0, 0}, path(QStringLiteral("mix.wav")), 1.0f);
    ASSERT_TRUE(result.succeeded());
    // The two equal takes add up to a peak of about 1.6, so the scale comes to about 0.95 / 1.6 =
    // 0.59.
    const float peak = 2 * *std::max_element(loud.begin(), loud.end());
    EXPECT_FLOAT_EQ(*result.scale, 0.95f / peak);
    const DecodedAudio limited = mixed();
    EXPECT_NEAR(limited.peak(), 0.95f, 1e-6);
    // One frame from each of the three blocks, the last being the final frame, so a scale applied
    // to only some blocks would show.
    for (const int64_t i : {int64_t{1000}, int64_t{70000}, int64_t{149999}})
        EXPECT_FLOAT_EQ(limited.sample(i, 1), 2 * loud[i] * *result.scale) << i;

    // A caller's gain below the limit wins; above 1 it never amplifies.
    const std::vector<float> quiet = sine(4800, kMixerRate, 440, 0.2f);
    const QString q = mono(QStringLiteral("q.wav"), quiet);
    // Pairs of the caller's gain and the scale expected from it: 0.5 is taken as it is, 4.0 is
    // held to 1, and a gain that is not a number counts as 1.
    for (const auto &[gain, scale] : {std::pair{0.5f, 0.5f}, std::pair{4.0f, 1.0f},
                                      std::pair{std::numeric_limits<float>::quiet_NaN(), 1.0f}}) {
        result = mixWAVFiles({q}, {}, {}, path(QStringLiteral("mix.wav")), gain);
        ASSERT_TRUE(result.succeeded());
        EXPECT_EQ(*result.scale, scale) << gain;
        const DecodedAudio mix = mixed();
        EXPECT_FLOAT_EQ(mix.sample(100, 0), quiet[100] * scale) << gain;
    }
}

TEST_F(WAVMixerTest, PanSpreadsMonoByEqualPowerAndBalancesStereo)
{
    const std::vector<float> m = sine(480, kMixerRate, 440, 0.3f);
    const std::vector<float> l = sine(480, kMixerRate, 220, 0.3f);
    const std::vector<float> r = sine(480, kMixerRate, 330, 0.3f);
    const QString monoPath = mono(QStringLiteral("m.wav"), m);
    ASSERT_TRUE(writeAudio(path(QStringLiteral("s.wav")), kMixerRate, 2, interleave({l, r}),
                           SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const QString stereoPath = path(QStringLiteral("s.wav"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One row gives the full gain matrix from the input channels to the two output sides. For a
    // mono take the second input is zero, so its two gains do not matter.
    struct Case {
        QString take;
        float volume, pan;
        float leftOfLeft, leftOfRight, rightOfLeft,
            rightOfRight; // gains: output side of input channel
    };
    // Mono is spread by equal power, while stereo pan only lowers the opposite side: at 0.5 the
    // left falls to 1 - 0.5 = 0.5 and the right stays at 1. Volume multiplies whatever pan gives,
    // so 0.5 at hard right is 0.5 x 1.414 = 0.707.
    const Case cases[] = {
        {monoPath, 1, -1, kSqrt2, 0, 0, 0},
        {monoPath, 1, 1, 0, 0, kSqrt2, 0},
        {monoPath, 1, -7, kSqrt2, 0, 0, 0}, // beyond the field counts as hard left
        {monoPath, 0.5f, 3, 0, 0, 0.5f * kSqrt2, 0},
        {monoPath, 1, nan, 1, 0, 1, 0}, // a broken pan is the centre
        {monoPath, nan, 0, 0, 0, 0, 0}, // a broken volume is silence
        {stereoPath, 1, 0.5f, 0.5f, 0, 0, 1},
        {stereoPath, 1, -1, 1, 0, 0, 0},
        {stereoPath, 2, 0, 2, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.take.toStdString() << " volume " << c.volume << " pan " << c.pan);
        const auto result =
            mixWAVFiles({c.take}, {c.volume}, {c.pan}, path(QStringLiteral("mix.wav")), 1.0f);
        ASSERT_TRUE(result.succeeded());
        // The inputs peak at 0.3, so even the doubled take reaches just 0.6 and no limiting blurs
        // the gains being measured.
        ASSERT_EQ(*result.scale, 1.0f);
        const DecodedAudio mix = mixed();
        const bool isMono = c.take == monoPath;
        // A step of 37 frames checks 13 points spread over the 480, at varying phases of the
        // sines.
        for (int64_t i = 0; i < mix.frames; i += 37) {
            const float in0 = isMono ? m[i] : l[i];
            const float in1 = isMono ? 0.0f : r[i];
            ASSERT_NEAR(mix.sample(i, 0), c.leftOfLeft * in0 + c.leftOfRight * in1, 1e-6) << i;
            ASSERT_NEAR(mix.sample(i, 1), c.rightOfLeft * in0 + c.rightOfRight * in1, 1e-6) << i;
        }
    }
}

TEST_F(WAVMixerTest, ATakeOfMoreChannelsGivesItsFirstTwo)
{
    const std::vector<float> a = sine(480, kMixerRate, 220, 0.2f), b = sine(480, kMixerRate, 330, 0.2f),
                             c = sine(480, kMixerRate, 440, 0.2f);
    // Three different frequencies, so a swapped channel or a third one leaking into the mix would
    // change the samples.
    ASSERT_TRUE(writeAudio(path(QStringLiteral("three.wav")), kMixerRate, 3, interleave({a, b, c}),
                           SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ASSERT_TRUE(mixWAVFiles({path(QStringLiteral("three.wav"))}, {}, {},
                            path(QStringLiteral("mix.wav")), 1.0f)
                    .succeeded());
    const DecodedAudio mix = mixed();
    for (int64_t i = 0; i < mix.frames; ++i) {
        ASSERT_EQ(mix.sample(i, 0), a[i]);
        ASSERT_EQ(mix.sample(i, 1), b[i]);
    }
}

TEST_F(WAVMixerTest, MissingVolumesAndPansAreUnityAndCentre)
{
    const std::vector<float> x = sine(480, kMixerRate, 440, 0.2f);
    const QString a = mono(QStringLiteral("a.wav"), x), b = mono(QStringLiteral("b.wav"), x);
    // One volume for two takes: the first is halved, the second falls back to 1 and both stay
    // centred, which makes 0.5 + 1 = 1.5 times the sample.
    ASSERT_TRUE(mixWAVFiles({a, b}, {0.5f}, {}, path(QStringLiteral("mix.wav")), 1.0f).succeeded());
    const DecodedAudio mix = mixed();
    for (int64_t i = 0; i < mix.frames; i += 11) {
        ASSERT_NEAR(mix.sample(i, 0), 1.5f * x[i], 1e-6);
        ASSERT_NEAR(mix.sample(i, 1), 1.5f * x[i], 1e-6);
    }
}

TEST_F(WAVMixerTest, TheMixIsAsLongAsTheLongestTakeAndShorterOnesEnd)
{
    // Constant values that are powers of two add up exactly in float, so the sums can be compared
    // for equality.
    const std::vector<float> shortTake(100, 0.25f), longTake(300, 0.125f);
    const auto result = mixWAVFiles(
        {mono(QStringLiteral("s.wav"), shortTake), mono(QStringLiteral("l.wav"), longTake)}, {}, {},
        path(QStringLiteral("mix.wav")), 1.0f);
    ASSERT_TRUE(result.succeeded());
    const DecodedAudio mix = mixed();
    ASSERT_EQ(mix.frames, 300);
    // Frame 99 is the last of the short take, 0.25 + 0.125; from frame 100 only the long one
    // sounds.
    EXPECT_EQ(mix.sample(99, 0), 0.375f);
    EXPECT_EQ(mix.sample(100, 0), 0.125f);
}

// Each take starts where it is placed, also across the blocks the mix is
// written in, and a take placed late lengthens the mix; a start that is not a
// positive number is the mix's start.
TEST_F(WAVMixerTest, EachTakeStartsWhereItIsPlaced)
{
    const QString bed = mono(QStringLiteral("bed.wav"), std::vector<float>(100000, 0.125f));
    const QString late = mono(QStringLiteral("late.wav"), std::vector<float>(1000, 0.25f));
    const QString odd = mono(QStringLiteral("odd.wav"), std::vector<float>(10, 0.0625f));
    // About 1.354 s. The take covers frames 65000 to 65999, so part of it falls in the first block
    // and the rest in the second.
    const double straddling = 65000.0 / kMixerRate; // the first block ends at frame 65536
    // Five takes but four starts: the three short ones get not-a-number, a negative value and no
    // entry at all, and each of these means the mix's start.
    auto result = mixWAVFiles({bed, late, odd, odd, odd}, {}, {}, path(QStringLiteral("mix.wav")),
                              1.0f,
                              {0.0, straddling, std::numeric_limits<double>::quiet_NaN(), -1.0});
    ASSERT_TRUE(result.succeeded());
    DecodedAudio mix = mixed();
    ASSERT_EQ(mix.frames, 100000);
    EXPECT_EQ(mix.sample(0, 0), 0.125f + 3 * 0.0625f) << "three takes at the start";
    // The short takes last 10 frames, so frame 10 has the bed alone.
    EXPECT_EQ(mix.sample(10, 0), 0.125f);
    EXPECT_EQ(mix.sample(64999, 0), 0.125f);
    for (int64_t i = 65000; i < 66000; ++i)
        ASSERT_EQ(mix.sample(i, 1), 0.375f) << i;
    EXPECT_EQ(mix.sample(66000, 1), 0.125f);

    // 2.5 s at 48000 is frame 120000, past the bed's end at 100000. The gap between them must be
    // silence, and the mix ends with the late take's 1000 frames.
    result = mixWAVFiles({bed, late}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f, {0.0, 2.5});
    ASSERT_TRUE(result.succeeded());
    mix = mixed();
    ASSERT_EQ(mix.frames, 120000 + 1000);
    EXPECT_EQ(mix.sample(100000, 0), 0.0f);
    EXPECT_EQ(mix.sample(119999, 0), 0.0f);
    EXPECT_EQ(mix.sample(120000, 0), 0.25f);
    EXPECT_EQ(mix.sample(120999, 0), 0.25f);
}

// Every take the mix leaves out is reported with its position and reason,
// and a take at another rate still lengthens the mix with silence.
TEST_F(WAVMixerTest, EverySkippedTakeIsReported)
{
    const QString first = mono(QStringLiteral("first.wav"), std::vector<float>(480, 0.25f), 48000);
    // At another rate than the take before it, and longer, so its effect on the length can be told
    // apart from its missing sound.
    const QString other = mono(QStringLiteral("other.wav"), std::vector<float>(960, 0.5f), 44100);
    QFile junk(path(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF this is not audio");
    junk.close();
    const QString missing = path(QStringLiteral("gone.wav"));

    // The unusable takes sit around the good one on purpose: the reported index has to be the
    // position in this list, not a count of skipped takes.
    const auto result = mixWAVFiles({missing, first, junk.fileName(), other}, {}, {},
                                    path(QStringLiteral("mix.wav")), 1.0f);
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(result.droppedAny());
    ASSERT_EQ(result.skipped.size(), 3);
    EXPECT_EQ(result.skipped[0].index, 0);
    EXPECT_EQ(result.skipped[0].reason, Reason::Missing);
    EXPECT_EQ(result.skipped[1].index, 2);
    EXPECT_EQ(result.skipped[1].reason, Reason::Unreadable);
    EXPECT_EQ(result.skipped[2].index, 3);
    EXPECT_EQ(result.skipped[2].reason, Reason::SampleRateMismatch);
    EXPECT_EQ(result.skipped[2].sampleRate, 44100);
    EXPECT_EQ(result.skipped[2].mixSampleRate, 48000);
    EXPECT_TRUE(result.skipped[2].description().contains(QStringLiteral("44100")));
    for (const auto &skip : result.skipped)
        EXPECT_FALSE(skip.description().isEmpty());

    const DecodedAudio mix = mixed();
    EXPECT_EQ(mix.sampleRate, 48000);
    // The length is the 960 frames of the mismatched take, counted as they are and not converted
    // between the rates.
    ASSERT_EQ(mix.frames, 960);
    EXPECT_EQ(mix.sample(479, 0), 0.25f);
    // The peak stays at the first take's 0.25, so nothing of the 0.5 take was mixed in.
    EXPECT_EQ(mix.channelPeak(0), 0.25f);
    EXPECT_EQ(mix.sample(959, 1), 0.0f);
}

// A FIFO left where a take should be is skipped at once, with its reason,
// and the two takes around it are mixed.
TEST_F(WAVMixerTest, AFifoAmongTheTakesIsSkippedAtOnce)
{
    const QString first = mono(QStringLiteral("first.wav"), std::vector<float>(480, 0.25f));
    const QString fifo = path(QStringLiteral("fifo.wav"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a mixer that simply
    // opened each take would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString last = mono(QStringLiteral("last.wav"), std::vector<float>(480, 0.125f));

    // Declared outside the lambda so that the result of the mix is still there once the timed call
    // has returned.
    WAVMixResult result;
    testing::expectNoWaitOn(fifo, [&] {
        result = mixWAVFiles({first, fifo, last}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f);
    }, "the mixer");
    ASSERT_TRUE(result.succeeded());
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped[0].index, 1);
    // Something does exist at the path, so the reason is Unreadable and not Missing; the
    // description adds that it is not a regular file.
    EXPECT_EQ(result.skipped[0].reason, Reason::Unreadable);
    EXPECT_EQ(result.skipped[0].description(),
              QStringLiteral("音声ファイルとして読めません（通常のファイルではありません）"));
    EXPECT_EQ(mixed().sample(0, 0), 0.375f);
}

TEST_F(WAVMixerTest, NothingReadableWritesNothing)
{
    QFile junk(path(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not audio");
    junk.close();
    auto result = mixWAVFiles({path(QStringLiteral("gone.wav")), junk.fileName()}, {}, {},
                              path(QStringLiteral("mix.wav")), 1.0f);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.failure, WAVMixResult::Failure::NoReadableInput);
    // The skipped list is filled even when the whole mix fails, so a caller can still say what was
    // wrong with each take.
    EXPECT_EQ(result.skipped.size(), 2);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("mix.wav"))));

    // A valid file with no frames can be read, so this is a different failure from having no
    // readable take; it leaves no output either.
    result = mixWAVFiles({mono(QStringLiteral("empty.wav"), {})}, {}, {},
                         path(QStringLiteral("mix.wav")), 1.0f);
    EXPECT_EQ(result.failure, WAVMixResult::Failure::EmptyMix);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("mix.wav"))));
}

// The mix replaces the output only once written whole: a write that cannot
// finish keeps what was there and leaves no partial file beside it.
TEST_F(WAVMixerTest, AFailedWriteKeepsTheOldOutputAndLeavesNoPartialFile)
{
    const QString take = mono(QStringLiteral("a.wav"), std::vector<float>(480, 0.25f));
    // Puts a non-empty folder at the output path. A file cannot be moved over it, so the mix fails
    // at its last step, when the finished file should take its place.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("mix.wav/keep")));
    auto result = mixWAVFiles({take}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.failure, WAVMixResult::Failure::OutputFailed);
    EXPECT_FALSE(result.failureDetail.isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("mix.wav/keep"))).isDir());
    EXPECT_TRUE(leftovers().isEmpty());

    // Here the folder for the output does not exist, and the mixer reports a failed output instead
    // of creating it.
    result = mixWAVFiles({take}, {}, {}, path(QStringLiteral("no/such/folder/mix.wav")), 1.0f);
    EXPECT_EQ(result.failure, WAVMixResult::Failure::OutputFailed);
}

// A stopped mix is never put in place: asked for before the mix or once it
// has begun (its takes open, nothing written yet), the mix fails as
// stopped, the file that was there stays as it was and no partial file is
// left beside it. The asynchronous form hears the stop too.
TEST_F(WAVMixerTest, AStoppedMixIsNeverPutInPlace)
{
    // 200000 frames span four blocks, so there is still writing to do when the stop arrives.
    const QString take = mono(QStringLiteral("a.wav"), std::vector<float>(200'000, 0.25f));
    const QString output = path(QStringLiteral("mix.wav"));
    // The first round stops before the call, the second from the callback that runs once the mix
    // has begun.
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "once the mix has begun" : "before the mix");
        {
            QFile old(output);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old mix");
        }
        // Shared, so that the test can request the stop while the mixer holds the same object.
        const auto stop = std::make_shared<WAVMixStop>();
        if (!once)
            stop->request();
        const auto result = mixWAVFiles(
            {take}, {}, {}, output, 1.0f, {},
            [&](int64_t) {
                stop->request();
                // Returning true lets the mix go on as far as the callback is concerned, so the
                // failure must come from the stop request.
                return true;
            },
            stop);
        EXPECT_FALSE(result.succeeded());
        EXPECT_EQ(result.failure, WAVMixResult::Failure::Stopped);
        QFile kept(output);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old mix"));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
    // A fresh stop, requested before the call, so the outcome does not depend on how far a
    // background mix gets.
    const auto stop = std::make_shared<WAVMixStop>();
    stop->request();
    QFuture<WAVMixResult> future = mixWAVFilesAsync({take}, {}, {}, output, 1.0f, {}, stop);
    future.waitForFinished();
    EXPECT_EQ(future.result().failure, WAVMixResult::Failure::Stopped);
}

TEST_F(WAVMixerTest, TheAsynchronousFormDeliversTheSameResult)
{
    const QString take = mono(QStringLiteral("a.wav"), std::vector<float>(480, 0.25f));
    QFuture<WAVMixResult> future =
        mixWAVFilesAsync({take}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f);
    // The result is delivered through the future, so the file may be read only after this wait.
    future.waitForFinished();
    ASSERT_TRUE(future.result().succeeded());
    EXPECT_EQ(mixed().frames, 480);
}

} // namespace
} // namespace orvel
