// A take whose samples cycle NaN, +inf, -inf and 0.5, read by everything
// that reads a take: mixed, played, measured and normalised for export, its
// broken samples are silence, the rest of it is heard as it is, and each
// reader logs the count once for the file.
#include "audio/audio_test_support.h"
#include "audio/sndfile_wav_player.h"
#include "audio/waveform_data.h"
#include "audio_test_files.h"
#include "model/log_capture.h"
#include "synthesis/audio_exporter.h"
#include "synthesis/wav_mixer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace orvel {
namespace {

using test::DecodedAudio;
using test::readWithSndfile;
using test::sine;
using test::writeAudio;

constexpr int kBrokenRate = 48000;
constexpr int64_t kBrokenFrames = 4800;
// Three of every four samples are broken: 4800 / 4 * 3 = 3600. The frame count is a multiple of 4,
// so the take holds whole cycles only, and at 48000 Hz it lasts 0.1 seconds.
constexpr int64_t kBrokenCount = kBrokenFrames / 4 * 3;

class NonFiniteSamplesTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The broken take, or with `repaired` the same take with 0 where its
    // broken samples are.
    QString brokenTake(bool repaired = false)
    {
        const float cycle[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 0.5f};
        std::vector<float> samples(kBrokenFrames);
        // Positions 3, 7, 11 and so on hold 0.5 in both takes; the others are broken, or 0 in the
        // repaired take.
        for (int64_t i = 0; i < kBrokenFrames; ++i)
            samples[size_t(i)] = repaired && i % 4 != 3 ? 0.0f : cycle[i % 4];
        const QString name = repaired ? QStringLiteral("repaired.wav") : QStringLiteral("broken.wav");
        // The take is stored as float because integer samples cannot hold NaN or infinity.
        EXPECT_TRUE(writeAudio(path(name), kBrokenRate, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        return path(name);
    }

    // The log lines that give a count of broken samples.
    QStringList countLines() const
    {
        // The lines are picked by their Japanese wording, so a change of that message has to be
        // made here too.
        return log.captured().filter(QStringLiteral("数でないサンプル"));
    }

    QTemporaryDir dir;
    LogCapture log;
};

TEST_F(NonFiniteSamplesTest, EveryReaderOfATakeReadsABrokenSampleAsSilence)
{
    const QString broken = brokenTake();
    // Each row reads the take in its own way; component is the name expected in brackets at the
    // start of its log line.
    const struct {
        const char *reader;
        const char *component;
        std::function<void()> readAndCheck;
    } rows[] = {
        {"mixed with a good take", "WAVMixer",
         [&] {
             const QString good = path(QStringLiteral("good.wav"));
             ASSERT_TRUE(writeAudio(good, kBrokenRate, 1, sine(kBrokenFrames, kBrokenRate, 440, 0.25f),
                                    SF_FORMAT_WAV | SF_FORMAT_FLOAT));
             const WAVMixResult mixed =
                 mixWAVFiles({good, broken}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f);
             // The repaired take gives the mix to compare with. It has no broken samples, so this
             // second mix must not add a count line of its own.
             const WAVMixResult expected = mixWAVFiles({good, brokenTake(true)}, {}, {},
                                                       path(QStringLiteral("expected.wav")), 1.0f);
             ASSERT_TRUE(mixed.succeeded());
             EXPECT_EQ(mixed.scale, expected.scale);
             const auto mix = readWithSndfile(path(QStringLiteral("mix.wav")));
             const auto wanted = readWithSndfile(path(QStringLiteral("expected.wav")));
             ASSERT_TRUE(mix && wanted);
             // NaN is not equal even to itself, so a single one left in the mix fails this
             // comparison.
             EXPECT_EQ(mix->samples, wanted->samples) << "sample for sample";
             // The broken take alone peaks at 0.5; with the sine of 0.25 on top the mix can reach
             // about 0.75.
             EXPECT_GT(mix->peak(), 0.5f) << "the good take is heard";
         }},
        {"played", "WAVPlayer",
         [&] {
             auto engine = testing::makeOfflineEngine();
             SndfileWAVPlayer player(SndfileWAVPlayer::Options{engine});
             ASSERT_TRUE(player.load(broken));
             player.play();
             // Rendering before the player has buffered the take would give silence, so the test
             // waits for 0.09 of its 0.1 seconds.
             ASSERT_TRUE(QTest::qWaitFor([&] { return player.bufferedSeconds() >= 0.09; }, 30'000));
             std::vector<float> rendered;
             testing::renderSeconds(*engine, 0.1, &rendered);
             float loudest = 0.0f;
             for (const float sample : rendered) {
                 // This has to come before std::max, which keeps its first argument when the
                 // second is NaN and would hide the broken sample.
                 ASSERT_TRUE(std::isfinite(sample));
                 loudest = std::max(loudest, std::fabs(sample));
             }
             EXPECT_FLOAT_EQ(loudest, 0.5f);
             // The count line may arrive later than the sound, so it is waited for before the
             // rows' common check reads the log.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !countLines().isEmpty(); }, 30'000));
         }},
        {"measured", "WaveformData",
         [&] {
             const WaveformData::Shared waveform = WaveformData::analyze(broken, 64);
             ASSERT_NE(waveform, nullptr);
             EXPECT_FLOAT_EQ(waveform->peakAmplitude(), 0.5f);
             // An infinite sample taken as it is would lie beyond full scale; as silence it does
             // not count as clipping.
             EXPECT_EQ(waveform->clippingCount(), 0);
         }},
        {"normalised for export", "AudioExporter",
         [&] {
             AudioExporter::Options options;
             options.normalize = true;
             const QString out = path(QStringLiteral("export.wav"));
             // The export returns something that tests true only on failure, hence ASSERT_FALSE.
             ASSERT_FALSE(AudioExporter::exportFile(broken, out, AudioExporter::Format::Wav, options));
             const auto exported = readWithSndfile(out);
             ASSERT_TRUE(exported);
             // Broken samples are replaced, not removed, so the length stays the same.
             ASSERT_EQ(exported->frames, kBrokenFrames);
             for (int64_t i = 0; i < kBrokenFrames; ++i)
                 ASSERT_EQ(exported->sample(i, 0), i % 4 == 3 ? options.targetPeak : 0.0f) << i;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.reader);
        // Lines from earlier rows are dropped, so the count below belongs to this reader alone.
        LogCapture::clear();
        // An ASSERT that fails in here leaves only the lambda; the log checks and the other rows
        // still run.
        row.readAndCheck();
        const QStringList lines = countLines();
        // One line for the file, not one for each of its 3600 broken samples.
        EXPECT_EQ(lines.size(), 1) << log.captured().join(QLatin1Char('\n')).toStdString();
        for (const QString &line : lines) {
            EXPECT_TRUE(line.startsWith(
                QStringLiteral("[%1] ⚠ %2: ").arg(QLatin1String(row.component), broken)))
                << line.toStdString();
            EXPECT_TRUE(line.contains(QString::number(kBrokenCount))) << line.toStdString();
        }
    }
}

} // namespace
} // namespace orvel
