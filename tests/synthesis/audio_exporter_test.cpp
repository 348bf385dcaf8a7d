/*
 * Runs real exports of small generated takes and judges them by the files they leave. Each test
 * gets a fresh temporary folder from the fixture, writes a source there, passes it to exportFile
 * or directly to postProcess, and reads the result back as bytes or as decoded audio. Both calls
 * return an error when they fail and nothing when they succeed, so ASSERT_FALSE on the call means
 * success. Tests that watch for leftovers list the scratch files before the export and compare the
 * list afterwards, so the order of those two steps matters.
 */
#include "synthesis/audio_exporter.h"

#include "audio_test_files.h"
#include "base/private_temp_folder.h"
#include "support/fifo_release.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace orvel {
namespace {

using Format = AudioExporter::Format;
using test::DecodedAudio;
using test::decodeWithFFmpeg;
using test::readWithSndfile;
using test::sine;
using test::writeAudio;

constexpr int kRate = 48000;

// A file that cannot be opened gives the same empty array as a file without content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Callers compare this list before and after an export instead of expecting it to be empty, so
// scratch files that were already in the folder do not count against the test.
QStringList scratchFiles()
{
    return QDir(PrivateTempFolder::path()).entryList({QStringLiteral("orvel_pp_*")}, QDir::Files);
}

// Switches on all three processing steps but leaves the fade length at its default.
AudioExporter::Options allOptions()
{
    AudioExporter::Options options;
    options.normalize = options.fadeIn = options.fadeOut = true;
    return options;
}

class AudioExporterTest : public ::testing::Test {
  protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // One second of a 440 Hz mono take at 48 kHz, 16-bit as NEUTRINO writes it.
    QString take(float peak = 0.5f, int64_t frames = kRate)
    {
        // The samples stay in the fixture so that a test can compute the expected output from the
        // exact input. Another call replaces both them and take.wav, so a comparison must use the
        // samples of the latest take.
        samples = sine(frames, kRate, 440, peak);
        EXPECT_TRUE(writeAudio(path(QStringLiteral("take.wav")), kRate, 1, samples,
                               SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        return path(QStringLiteral("take.wav"));
    }

    // The scratch names begin with a dot, so without QDir::Hidden the list would be empty whatever
    // was left behind.
    QStringList leftoversBeside() const
    {
        return QDir(dir.path()).entryList({QStringLiteral(".orvel-*")}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    std::vector<float> samples;
};

TEST_F(AudioExporterTest, FormatsAreNamedByTheirDisplayText)
{
    const QStringList names{QStringLiteral("WAV"), QStringLiteral("M4A (AAC)"),
                            QStringLiteral("AIFF"), QStringLiteral("FLAC")};
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(AudioExporter::allCases().size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(AudioExporter::rawValue(AudioExporter::allCases()[i]), names[i]);
        EXPECT_EQ(AudioExporter::fromRawValue(names[i]), AudioExporter::allCases()[i]);
    }
    // The lookup is exact: "wav" in small letters finds nothing although "WAV" is a format.
    EXPECT_FALSE(AudioExporter::fromRawValue(QStringLiteral("wav")));
    EXPECT_FALSE(AudioExporter::fromRawValue(QStringLiteral("MP3")));
}

TEST_F(AudioExporterTest, WAVWithoutOptionsIsAByteCopyThatReplacesTheOldFile)
{
    const QString source = take();
    const QString destination = path(QStringLiteral("out.wav"));
    QFile old(destination);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Different content at the destination beforehand shows that the export replaces the file
    // rather than keeping it or adding to it.
    old.write("an older export");
    old.close();
    const QStringList scratchBefore = scratchFiles();
    ASSERT_FALSE(AudioExporter::exportFile(source, destination, Format::Wav, {}));
    // Comparing bytes instead of samples also covers the header, which decoding and writing the
    // audio again could change.
    EXPECT_EQ(bytesOf(destination), bytesOf(source));
    EXPECT_EQ(scratchFiles(), scratchBefore);
    EXPECT_TRUE(leftoversBeside().isEmpty());
}

// Each converted format decodes back as stereo at its own rate, as long as
// the take and as loud.
TEST_F(AudioExporterTest, ConvertedFormatsDecodeBackAtTheirSettings)
{
    struct Case {
        Format format;
        QString name;
        int rate;
        int sndfileFormat; // 0: decoded by FFmpeg
        // How far the result may be off: the length in frames, the peak in sample amplitude, where
        // full scale is 1.
        double lengthSlack, peakSlack;
    };
    // The slack follows what each format does to the take. FLAC keeps the 48000 Hz rate and must
    // match to the frame; AIFF is resampled to 44100 Hz and may be 2 frames off; M4A is lossy as
    // well and may be 1024 frames off, about 23 ms.
    const Case cases[] = {
        {Format::Aiff, QStringLiteral("out.aiff"), 44100,
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 2, 0.01},
        {Format::Flac, QStringLiteral("out.flac"), 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 0,
         0.001},
        {Format::M4a, QStringLiteral("out.m4a"), 44100, 0, 1024, 0.05},
    };
    const QString source = take(0.5f);
    const QStringList scratchBefore = scratchFiles();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto error = AudioExporter::exportFile(source, path(c.name), c.format, {});
        ASSERT_FALSE(error) << error->description.toStdString();
        const auto audio =
            c.sndfileFormat ? readWithSndfile(path(c.name)) : decodeWithFFmpeg(path(c.name));
        ASSERT_TRUE(audio);
        if (c.sndfileFormat) {
            EXPECT_EQ(audio->format, c.sndfileFormat);
        }
        EXPECT_EQ(audio->sampleRate, c.rate);
        ASSERT_EQ(audio->channels, 2);
        // The take lasts one second, so the expected number of frames equals the sample rate:
        // 44100 for AIFF, 48000 for FLAC.
        EXPECT_NEAR(static_cast<double>(audio->frames), c.rate, c.lengthSlack);
        // A mono take reaches both sides at its own level.
        EXPECT_NEAR(audio->channelPeak(0), 0.5, c.peakSlack);
        EXPECT_NEAR(audio->channelPeak(1), 0.5, c.peakSlack);
    }
    EXPECT_EQ(scratchFiles(), scratchBefore) << "no post-processing without options";
    EXPECT_TRUE(leftoversBeside().isEmpty());
}

TEST_F(AudioExporterTest, WAVWithOptionsHoldsTheProcessedTakeAsFloat)
{
    const QString source = take(0.5f);
    const QStringList scratchBefore = scratchFiles();
    ASSERT_FALSE(AudioExporter::exportFile(source, path(QStringLiteral("out.wav")), Format::Wav,
                                           allOptions()));
    const auto audio = readWithSndfile(path(QStringLiteral("out.wav")));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(audio->sampleRate, kRate);
    // Unlike the converted formats, a processed WAV stays mono and keeps the rate of the take.
    EXPECT_EQ(audio->channels, 1);
    EXPECT_EQ(audio->frames, kRate);
    // Normalising lifts the peak from 0.5 to 0.891. The fades only touch the two ends, so the
    // cycles in the middle still reach that level.
    EXPECT_NEAR(audio->peak(), 0.891, 1e-4);
    EXPECT_EQ(scratchFiles(), scratchBefore);
}

TEST_F(AudioExporterTest, NormalisingRaisesThePeakToTheTargetAndLeavesSilenceAlone)
{
    AudioExporter::Options normalize;
    normalize.normalize = true;
    const QString source = take(0.5f);
    ASSERT_FALSE(AudioExporter::postProcess(source, path(QStringLiteral("n.wav")), normalize));
    const auto audio = readWithSndfile(path(QStringLiteral("n.wav")));
    ASSERT_TRUE(audio);
    // The gain has to come from the highest sample actually present, since a sampled sine need not
    // hit its nominal 0.5 exactly. With a peak of 0.5 the gain would be 0.891 / 0.5 = 1.782.
    const float peak = *std::max_element(samples.begin(), samples.end());
    // One cycle lasts about 109 frames, so steps of 101 frames probe different points of the wave
    // without checking all 48000.
    for (int64_t i = 0; i < audio->frames; i += 101)
        ASSERT_FLOAT_EQ(audio->samples[i], samples[i] * (0.891f / peak)) << i;

    // Silence has a peak of 0, for which 0.891 / peak is no usable gain. The output must keep its
    // length and be exactly zero, hence no tolerance below.
    ASSERT_TRUE(
        writeAudio(path(QStringLiteral("silent.wav")), kRate, 1, std::vector<float>(1000, 0.0f)));
    ASSERT_FALSE(AudioExporter::postProcess(path(QStringLiteral("silent.wav")),
                                            path(QStringLiteral("s.wav")), normalize));
    const auto silent = readWithSndfile(path(QStringLiteral("s.wav")));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->frames, 1000);
    EXPECT_EQ(silent->peak(), 0.0f);
}

// 50 ms at 48 kHz is 2,400 frames, but a take of 4,000 frames gets a quarter
// of its length at each end.
TEST_F(AudioExporterTest, FadesAreLinearAndAtMostAQuarterOfTheTake)
{
    // The 8000 samples are interleaved stereo, which makes 4000 frames, so each fade is 1000
    // frames long.
    ASSERT_TRUE(writeAudio(path(QStringLiteral("flat.wav")), kRate, 2,
                           std::vector<float>(8000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    AudioExporter::Options fades;
    fades.fadeIn = fades.fadeOut = true;
    ASSERT_FALSE(AudioExporter::postProcess(path(QStringLiteral("flat.wav")),
                                            path(QStringLiteral("f.wav")), fades));
    const auto audio = readWithSndfile(path(QStringLiteral("f.wav")));
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->frames, 4000);
    // Fading in, the gain is frame / 1000: frame 500 gives 0.5 * 0.5 = 0.25, and frame 1000 is the
    // first at full level. Fading out, it is (4000 - frame) / 1000: frame 3000 is still full and
    // frame 3999 keeps 1/1000. The take therefore starts at exactly zero but ends one step above
    // it.
    const std::pair<int64_t, float> expected[] = {
        {0, 0.0f},    {500, 0.25f},  {999, 0.5f * 999 / 1000}, {1000, 0.5f}, {2999, 0.5f},
        {3000, 0.5f}, {3500, 0.25f}, {3999, 0.5f / 1000}};
    for (const auto &[frame, value] : expected) {
        EXPECT_FLOAT_EQ(audio->sample(frame, 0), value) << frame;
        EXPECT_FLOAT_EQ(audio->sample(frame, 1), value) << frame;
    }

    // A long take fades for the full 50 ms; a negative length means no fades.
    const QString longTake = take(0.5f, 48000);
    ASSERT_FALSE(AudioExporter::postProcess(longTake, path(QStringLiteral("long.wav")), fades));
    const auto faded = readWithSndfile(path(QStringLiteral("long.wav")));
    // Frame 1200 is halfway through the 2400-frame fade, so its gain is 0.5; frame 2400 is the
    // first one past the fade.
    EXPECT_FLOAT_EQ(faded->samples[1200], samples[1200] * 0.5f);
    EXPECT_FLOAT_EQ(faded->samples[2400], samples[2400]);
    fades.fadeMilliseconds = -5;
    ASSERT_FALSE(AudioExporter::postProcess(longTake, path(QStringLiteral("none.wav")), fades));
    // Without fades and normalising, every sample must come through unchanged, so the vectors are
    // compared exactly.
    EXPECT_EQ(readWithSndfile(path(QStringLiteral("none.wav")))->samples, samples);
}

TEST_F(AudioExporterTest, AnEmptyTakeWithOptionsIsCopiedAndTheExportGoesOn)
{
    // A file with a valid header but no frames: there is no peak to measure and nothing to fade.
    // Even with all options on, the export must succeed and the result equal the source byte for
    // byte.
    ASSERT_TRUE(writeAudio(path(QStringLiteral("empty.wav")), kRate, 1, {}));
    const QStringList scratchBefore = scratchFiles();
    ASSERT_FALSE(AudioExporter::exportFile(path(QStringLiteral("empty.wav")),
                                           path(QStringLiteral("out.wav")), Format::Wav,
                                           allOptions()));
    EXPECT_EQ(bytesOf(path(QStringLiteral("out.wav"))), bytesOf(path(QStringLiteral("empty.wav"))));
    EXPECT_EQ(scratchFiles(), scratchBefore);
}

// A FIFO or a device as the take to export is refused at once, in every
// format, and leaves nothing behind.
TEST_F(AudioExporterTest, ASourceThatIsNoRegularFileIsRefusedAtOnce)
{
    const QString fifo = path(QStringLiteral("take.wav"));
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so an
    // export that simply opened its source would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList scratchBefore = scratchFiles();
    // The two sources fail differently when read: the FIFO would block, while /dev/zero opens at
    // once and never reaches an end.
    for (const QString &source : {fifo, QStringLiteral("/dev/zero")}) {
        for (const Format format : AudioExporter::allCases()) {
            for (const bool options : {false, true}) {
                SCOPED_TRACE(source.toStdString() + " " + AudioExporter::rawValue(format).toStdString() +
                             (options ? " with options" : ""));
                std::optional<AudioExportError> error;
                testing::expectNoWaitOn(fifo, [&] {
                    error = AudioExporter::exportFile(
                        source, path(QStringLiteral("out.audio")), format,
                        options ? allOptions() : AudioExporter::Options{});
                }, "the export");
                ASSERT_TRUE(error);
                EXPECT_EQ(error->description, QStringLiteral("通常のファイルではありません"));
                // QDir::System is needed to list the FIFO itself. Finding it as the only entry
                // shows that neither out.audio nor a hidden scratch file was left.
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                          QStringList{QStringLiteral("take.wav")});
                EXPECT_EQ(scratchFiles(), scratchBefore);
            }
        }
    }
}

// A failed export keeps whatever was at the destination and leaves no
// scratch file, neither beside it nor in the temporary folder.
TEST_F(AudioExporterTest, AFailedExportKeepsTheOldFileAndCleansUp)
{
    // All rounds share this one destination. The format argument selects the encoder, so the .m4a
    // name does not matter for the others.
    const QString destination = path(QStringLiteral("out.m4a"));
    QFile old(destination);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's earlier export");
    old.close();
    QFile junk(path(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not audio at all");
    junk.close();
    const QStringList scratchBefore = scratchFiles();

    for (const Format format : AudioExporter::allCases()) {
        for (const bool options : {false, true}) {
            SCOPED_TRACE(AudioExporter::rawValue(format).toStdString() +
                         (options ? " with options" : ""));
            // A plain WAV export copies bytes without decoding them, so the junk file would be
            // copied successfully. WAV therefore gets a source that does not exist, while the
            // other formats fail on decoding the junk.
            const QString source =
                format == Format::Wav ? path(QStringLiteral("gone.wav")) : junk.fileName();
            const auto error = AudioExporter::exportFile(
                source, destination, format, options ? allOptions() : AudioExporter::Options{});
            ASSERT_TRUE(error);
            EXPECT_FALSE(error->description.isEmpty());
            // Checked after every round, so the round that damaged the old file is the one named
            // by the trace.
            EXPECT_EQ(bytesOf(destination), QByteArray("the user's earlier export"));
            EXPECT_TRUE(leftoversBeside().isEmpty());
            EXPECT_EQ(scratchFiles(), scratchBefore);
        }
    }

    // A destination that cannot be replaced stays as it was.
    const QString source = take();
    // This makes taken.flac a folder with another folder inside, and a file cannot be renamed over
    // that. The source is a good take here, so the failure comes from the destination and not from
    // reading.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken.flac/inside")));
    const auto error = AudioExporter::exportFile(source, path(QStringLiteral("taken.flac")),
                                                 Format::Flac, allOptions());
    ASSERT_TRUE(error);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken.flac/inside"))).isDir());
    EXPECT_TRUE(leftoversBeside().isEmpty());
    EXPECT_EQ(scratchFiles(), scratchBefore);
}

// A disk that fills or a file past the size limit: each format's message
// is the system's cause, whether no byte of the file fits or part of it
// does, and nothing is left in the folder. A file-size limit on this
// process stands in for the full disk (SIGXFSZ ignored, so the write fails
// with EFBIG instead of ending the program).
TEST_F(AudioExporterTest, AWriteThatDoesNotFitNamesTheSystemsCause)
{
    // The take has to be written before any limit is set, or creating the source would fail
    // itself.
    const QString source = take();
    const QString folder = path(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList scratchBefore = scratchFiles();
    for (const Format format : AudioExporter::allCases()) {
        for (const bool options : {false, true}) {
            // With 0 the very first byte is refused; with 4096 the start of a file goes through
            // and a later write fails, leaving a partial file to clean up.
            for (const rlim_t fits : {rlim_t(0), rlim_t(4096)}) {
                SCOPED_TRACE(AudioExporter::rawValue(format).toStdString() +
                             (options ? " with options, " : ", ") + std::to_string(fits) +
                             " bytes fit");
                // The limit holds for each file the whole process writes, not just for the export.
                // It is set anew in every round because it is lifted again below.
                testing::FileSizeLimit limit(fits);
                ASSERT_TRUE(limit.isHeld());
                const auto error = AudioExporter::exportFile(
                    source, folder + QStringLiteral("/song.out"), format,
                    options ? allOptions() : AudioExporter::Options{});
                // Lifted before the checks, since test output redirected to a file would fall
                // under the same limit.
                limit.lift();
                ASSERT_TRUE(error);
                // The full text must equal the system's message for EFBIG, so a general encoder or
                // library error would not pass.
                EXPECT_EQ(error->description, qt_error_string(EFBIG));
                // Hidden files are included, so this rules out both a partial song.out and a
                // dot-named scratch file beside it.
                EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
                EXPECT_EQ(scratchFiles(), scratchBefore);
            }
        }
    }
}

} // namespace
} // namespace orvel
