// Takes whose samples cycle broken values (NaN and infinities, ±1e30, ±1e6)
// and 0.5, read by everything that reads a take: mixed, played by the
// player and by a voice's sample player, measured, normalised and converted
// for export, their broken samples are silence, the rest is heard as it is,
// and each reader logs the count once for the file. A loud take of legal
// float samples is none of that; a plain WAV export copies a clean take and
// silences a broken one.
#include "audio/audio_test_support.h"
#include "audio/character_preview_player.h"
#include "audio/sndfile_wav_player.h"
#include "audio/waveform_data.h"
#include "audio_test_files.h"
#include "model/log_capture.h"
#include "support/disk_entries.h"
#include "synthesis/audio_exporter.h"
#include "synthesis/wav_mixer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace orvel {
namespace {

using test::decodeWithFFmpeg;
using test::readWithSndfile;
using test::sine;
using test::writeAudio;

constexpr int kBrokenRate = 48000;
constexpr int64_t kBrokenFrames = 4800;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A way a take is broken: the values it cycles through before each sound
// sample of 0.5.
struct Breakage {
    const char *name;
    std::vector<float> values;

    int64_t cycle() const { return int64_t(values.size()) + 1; }
    int64_t count() const { return kBrokenFrames / cycle() * int64_t(values.size()); }
    bool heardAt(int64_t frame) const { return frame % cycle() == cycle() - 1; }
};

const Breakage kBreakages[] = {
    {"NaN and infinities", {kNaN, kInfinity, -kInfinity}},
    {"±1e30", {1e30f, -1e30f}},
    {"±1e6", {1e6f, -1e6f}},
};

class BrokenSampleReadersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The broken take, or with `repaired` the same take with 0 where its
    // broken samples are.
    QString brokenTake(const Breakage &breakage, bool repaired = false)
    {
        std::vector<float> samples(kBrokenFrames, 0.0f);
        for (int64_t i = 0; i < kBrokenFrames; ++i) {
            if (breakage.heardAt(i))
                samples[size_t(i)] = 0.5f;
            else if (!repaired)
                samples[size_t(i)] = breakage.values[size_t(i % breakage.cycle())];
        }
        const QString name =
            repaired ? QStringLiteral("repaired.wav") : QStringLiteral("broken.wav");
        EXPECT_TRUE(
            writeAudio(path(name), kBrokenRate, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        return path(name);
    }

    // The log lines that give a count of broken samples.
    QStringList countLines() const
    {
        return log.captured().filter(QStringLiteral("壊れたサンプル（"));
    }

    // The loudest finite sample; any other fails the test once.
    static float loudest(const std::vector<float> &samples)
    {
        float peak = 0.0f;
        size_t notFinite = 0;
        for (const float sample : samples) {
            if (std::isfinite(sample))
                peak = std::max(peak, std::fabs(sample));
            else
                ++notFinite;
        }
        EXPECT_EQ(notFinite, 0u) << "samples that are NaN or infinite";
        return peak;
    }

    QTemporaryDir dir;
    LogCapture log;
};

TEST_F(BrokenSampleReadersTest, EveryReaderOfATakeReadsABrokenSampleAsSilence)
{
    const Breakage *breakage = nullptr;
    QString broken;
    const struct {
        const char *reader;
        const char *component;
        std::function<void()> readAndCheck;
    } rows[] = {
        {"mixed with a good take", "WAVMixer",
         [&] {
             const QString good = path(QStringLiteral("good.wav"));
             ASSERT_TRUE(writeAudio(good, kBrokenRate, 1,
                                    sine(kBrokenFrames, kBrokenRate, 440, 0.25f),
                                    SF_FORMAT_WAV | SF_FORMAT_FLOAT));
             const WAVMixResult mixed =
                 mixWAVFiles({good, broken}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f);
             const WAVMixResult expected = mixWAVFiles({good, brokenTake(*breakage, true)}, {}, {},
                                                       path(QStringLiteral("expected.wav")), 1.0f);
             ASSERT_TRUE(mixed.succeeded());
             EXPECT_EQ(mixed.scale, expected.scale);
             const auto mix = readWithSndfile(path(QStringLiteral("mix.wav")));
             const auto wanted = readWithSndfile(path(QStringLiteral("expected.wav")));
             ASSERT_TRUE(mix && wanted);
             EXPECT_EQ(mix->samples, wanted->samples) << "sample for sample";
             EXPECT_GT(mix->peak(), 0.5f) << "the good take is heard";
         }},
        {"played", "WAVPlayer",
         [&] {
             auto engine = testing::makeOfflineEngine();
             SndfileWAVPlayer player(SndfileWAVPlayer::Options{engine});
             ASSERT_TRUE(player.load(broken));
             player.play();
             ASSERT_TRUE(QTest::qWaitFor([&] { return player.bufferedSeconds() >= 0.09; }, 30'000));
             std::vector<float> rendered;
             testing::renderSeconds(*engine, 0.1, &rendered);
             EXPECT_FLOAT_EQ(loudest(rendered), 0.5f);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !countLines().isEmpty(); }, 30'000));
         }},
        {"played as a voice's sample", "CharacterPreviewPlayer",
         [&] {
             auto engine = testing::makeOfflineEngine();
             CharacterPreviewPlayer preview(engine);
             ASSERT_TRUE(preview.play(broken, {}));
             std::vector<float> rendered;
             testing::renderSeconds(*engine, 0.1, &rendered);
             EXPECT_NEAR(loudest(rendered), 0.5f, 0.01f);
             preview.stop();
         }},
        {"measured", "WaveformData",
         [&] {
             const WaveformData::Shared waveform = WaveformData::analyze(broken, 64);
             ASSERT_NE(waveform, nullptr);
             EXPECT_FLOAT_EQ(waveform->peakAmplitude(), 0.5f);
             EXPECT_EQ(waveform->clippingCount(), 0);
         }},
        {"normalised for export", "AudioExporter",
         [&] {
             AudioExporter::Options options;
             options.normalize = true;
             const QString out = path(QStringLiteral("export.wav"));
             ASSERT_FALSE(
                 AudioExporter::exportFile(broken, out, AudioExporter::Format::Wav, options));
             const auto exported = readWithSndfile(out);
             ASSERT_TRUE(exported);
             ASSERT_EQ(exported->frames, kBrokenFrames);
             for (int64_t i = 0; i < kBrokenFrames; ++i)
                 ASSERT_EQ(exported->sample(i, 0), breakage->heardAt(i) ? options.targetPeak : 0.0f)
                     << i;
         }},
        {"converted for export", "AudioExporter",
         [&] {
             // FLAC keeps the take's rate, so nothing but the broken samples changes.
             const QString out = path(QStringLiteral("export.flac"));
             ASSERT_FALSE(AudioExporter::exportFile(broken, out, AudioExporter::Format::Flac, {}));
             const auto exported = readWithSndfile(out);
             ASSERT_TRUE(exported);
             EXPECT_NEAR(loudest(exported->samples), 0.5f, 0.001f) << "not clipped to full scale";
         }},
    };
    for (const Breakage &kind : kBreakages) {
        breakage = &kind;
        broken = brokenTake(kind);
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(kind.name) + ", " + row.reader);
            LogCapture::clear();
            row.readAndCheck();
            const QStringList lines = countLines();
            EXPECT_EQ(lines.size(), 1) << log.captured().join(QLatin1Char('\n')).toStdString();
            for (const QString &line : lines) {
                EXPECT_TRUE(line.startsWith(
                    QStringLiteral("[%1] ⚠ %2: ").arg(QLatin1String(row.component), broken)))
                    << line.toStdString();
                EXPECT_TRUE(line.contains(QString::number(kind.count()))) << line.toStdString();
            }
        }
    }
}

// Float takes may run over full scale; a take peaking at 4.0 is sound, not
// damage: nothing is counted, the mix is scaled by its peak, and the
// exports keep it whole.
TEST_F(BrokenSampleReadersTest, ALoudTakeOfLegalFloatSamplesIsMixedAndExportedAsItIs)
{
    const std::vector<float> samples = sine(kBrokenFrames, kBrokenRate, 440, 4.0f);
    const QString loud = path(QStringLiteral("loud.wav"));
    ASSERT_TRUE(writeAudio(loud, kBrokenRate, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const float peak = readWithSndfile(loud)->peak();
    ASSERT_NEAR(peak, 4.0f, 0.01f);

    const WAVMixResult mixed = mixWAVFiles({loud}, {}, {}, path(QStringLiteral("mix.wav")), 1.0f);
    ASSERT_TRUE(mixed.succeeded());
    EXPECT_NEAR(*mixed.scale, 0.95f / peak, 1e-6f);
    EXPECT_NEAR(readWithSndfile(path(QStringLiteral("mix.wav")))->peak(), 0.95f, 1e-6f);

    const QString plain = path(QStringLiteral("plain.wav"));
    ASSERT_FALSE(AudioExporter::exportFile(loud, plain, AudioExporter::Format::Wav, {}));
    EXPECT_EQ(test::bytesOf(plain), test::bytesOf(loud));
    AudioExporter::Options normalise;
    normalise.normalize = true;
    const QString normalised = path(QStringLiteral("normalised.wav"));
    ASSERT_FALSE(
        AudioExporter::exportFile(loud, normalised, AudioExporter::Format::Wav, normalise));
    EXPECT_NEAR(readWithSndfile(normalised)->peak(), normalise.targetPeak, 1e-6f);
    const WaveformData::Shared waveform = WaveformData::analyze(loud, 64);
    ASSERT_NE(waveform, nullptr);
    EXPECT_FLOAT_EQ(waveform->peakAmplitude(), peak);

    EXPECT_TRUE(countLines().isEmpty()) << countLines().join(QLatin1Char('\n')).toStdString();
}

// A WAV export without options hands on the take's own bytes, unless the
// take holds broken samples: those are silenced, said so in the log, and
// every other sample is kept. The other formats take the same take too.
TEST_F(BrokenSampleReadersTest, APlainWAVExportCopiesACleanTakeAndSilencesABrokenOne)
{
    // Two seconds of a sine, as a take NEUTRINO sings.
    std::vector<float> samples = sine(2 * kBrokenRate, kBrokenRate, 440, 0.5f);
    const QString clean = path(QStringLiteral("clean.wav"));
    ASSERT_TRUE(writeAudio(clean, kBrokenRate, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const size_t nanAt = 1000, hugeAt = 50'000;
    samples[nanAt] = kNaN;
    samples[hugeAt] = 1e30f;
    const QString broken = path(QStringLiteral("broken.wav"));
    ASSERT_TRUE(writeAudio(broken, kBrokenRate, 1, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT));

    const QString copied = path(QStringLiteral("copied.wav"));
    ASSERT_FALSE(AudioExporter::exportFile(clean, copied, AudioExporter::Format::Wav, {}));
    EXPECT_EQ(test::bytesOf(copied), test::bytesOf(clean)) << "byte for byte";
    EXPECT_TRUE(log.captured().isEmpty()) << log.captured().join(QLatin1Char('\n')).toStdString();

    const QString silenced = path(QStringLiteral("silenced.wav"));
    ASSERT_FALSE(AudioExporter::exportFile(broken, silenced, AudioExporter::Format::Wav, {}));
    const auto exported = readWithSndfile(silenced);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(exported->sampleRate, kBrokenRate);
    ASSERT_EQ(exported->samples.size(), samples.size());
    std::vector<float> expected = samples;
    expected[nanAt] = expected[hugeAt] = 0.0f;
    EXPECT_EQ(exported->samples, expected) << "neither NaN nor 1e30, the rest as it was";
    const QStringList said = log.captured().filter(QStringLiteral("そのまま複製せず"));
    ASSERT_EQ(said.size(), 1) << log.captured().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("[AudioExporter] ⚠ %1: ").arg(broken)));
    EXPECT_EQ(countLines().size(), 1);

    const QString m4a = path(QStringLiteral("broken.m4a"));
    ASSERT_FALSE(AudioExporter::exportFile(broken, m4a, AudioExporter::Format::M4a, {}));
    const auto decoded = decodeWithFFmpeg(m4a);
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->peak(), 0.5f, 0.1f);
}

} // namespace
} // namespace orvel
