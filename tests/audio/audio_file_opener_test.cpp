// The one door audio is read through: what it opens and what it refuses at
// once, and every reader of takes behind it, none of which a FIFO left where
// a take should be can hold.
#include "audio/audio_file_opener.h"

#include "audio/audio_file_duration.h"
#include "audio/audio_test_support.h"
#include "audio/character_preview_player.h"
#include "audio/sndfile_wav_player.h"
#include "audio/take_file_check.h"
#include "audio/waveform_data.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace orvel {
namespace {

using Refusal = AudioFileOpener::Refusal;

class AudioFileOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    QString writeWav(const QString &name, sf_count_t frames, int rate = 48000, int channels = 1)
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE *file = sf_open(QFile::encodeName(path(name)).constData(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        std::vector<float> samples(size_t(frames) * size_t(channels), 0.25f);
        sf_writef_float(file, samples.data(), frames);
        sf_close(file);
        return path(name);
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QString makeFifo(const QString &name)
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        return path(name);
    }

    QString link(const QString &name, const QString &target)
    {
        EXPECT_TRUE(QFile::link(target, path(name)));
        return path(name);
    }

    static int openDescriptors()
    {
        return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    }

    QTemporaryDir dir;
};

// Only the two rows that are WAV files open; the rest are refused at once,
// each for its own reason, and no descriptor is left open or closed twice.
TEST_F(AudioFileOpenerTest, OpensOnlyRegularAudioFilesAndRefusesTheRestAtOnce)
{
    const QString good = writeWav(QStringLiteral("good.wav"), 4800);
    const struct {
        const char *name;
        QString path;
        Refusal refusal;
    } rows[] = {
        {"a FIFO nobody writes", makeFifo(QStringLiteral("fifo.wav")), Refusal::NotRegularFile},
        {"/dev/zero", QStringLiteral("/dev/zero"), Refusal::NotRegularFile},
        {"a folder", dir.path(), Refusal::NotRegularFile},
        {"a dangling link", link(QStringLiteral("dangling.wav"), path(QStringLiteral("gone.wav"))),
         Refusal::Missing},
        {"a link to a WAV", link(QStringLiteral("linked.wav"), good), Refusal::None},
        {"an empty file", writeBytes(QStringLiteral("empty.wav"), {}), Refusal::Empty},
        {"random bytes", writeBytes(QStringLiteral("noise.wav"), QByteArray(4096, '\x5a')),
         Refusal::NotAudio},
        {"a WAV", good, Refusal::None},
    };
    const int descriptorsBefore = openDescriptors();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        testing::expectNoWaitOn(path(QStringLiteral("fifo.wav")), [&] {
            SF_INFO info{};
            AudioFileOpener::Failure failure;
            const SndfileHandle file = AudioFileOpener::open(row.path, info, u"Test", &failure);
            EXPECT_EQ(file != nullptr, row.refusal == Refusal::None);
            EXPECT_EQ(failure.refusal, row.refusal);
            if (file) {
                EXPECT_EQ(info.frames, 4800);
                EXPECT_EQ(info.samplerate, 48000);
            } else {
                EXPECT_FALSE(failure.description().isEmpty());
            }
        }, "the reader");
    }
    EXPECT_EQ(openDescriptors(), descriptorsBefore);

    // The bytes of a take come through the same door.
    testing::expectNoWaitOn(path(QStringLiteral("fifo.wav")), [&] {
        const ReadOnlyFile fifo =
            AudioFileOpener::openBytes(path(QStringLiteral("fifo.wav")), u"Test");
        EXPECT_FALSE(fifo.isOpen());
        EXPECT_EQ(fifo.refusal(), ReadOnlyFile::Refusal::NotRegularFile);
    }, "the reader of bytes");
    const ReadOnlyFile linked = AudioFileOpener::openBytes(path(QStringLiteral("linked.wav")), u"Test");
    ASSERT_TRUE(linked.isOpen());
    EXPECT_EQ(linked.size(), QFileInfo(good).size());
}

// Every reader of takes behind the door gives its usual failure for a FIFO,
// at once: the duration, the player, the waveform, a voice's audition and
// the check of a run's take.
TEST_F(AudioFileOpenerTest, NoReaderOfTakesWaitsOnAFifo)
{
    const QString fifo = makeFifo(QStringLiteral("output.wav"));
    auto engine = testing::makeOfflineEngine();
    SndfileWAVPlayer player(SndfileWAVPlayer::Options{engine});
    CharacterPreviewPlayer preview(engine);
    const struct {
        const char *reader;
        std::function<bool()> reads; // true when the reader took the file
    } readers[] = {
        {"duration", [&] { return audioFileDurationSeconds(fifo).has_value(); }},
        {"player", [&] { return player.load(fifo); }},
        {"waveform", [&] { return WaveformData::analyze(fifo, 64) != nullptr; }},
        {"audition", [&] { return preview.play(fifo, [] {}); }},
        {"take check", [&] { return !TakeFileCheck::problem(fifo, u"Test").has_value(); }},
    };
    for (const auto &row : readers) {
        SCOPED_TRACE(row.reader);
        testing::expectNoWaitOn(fifo, [&] { EXPECT_FALSE(row.reads()); }, "the reader");
    }
}

// A run's take is judged by what it holds, not by being there: it must be a
// regular file of audio with a frame or more at a rate the player takes.
TEST_F(AudioFileOpenerTest, ATakeReadsOnlyWithAFrameAtAPlayableRate)
{
    const struct {
        const char *name;
        QString path;
        bool reads;
    } rows[] = {
        {"missing", path(QStringLiteral("missing.wav")), false},
        {"empty", writeBytes(QStringLiteral("empty.wav"), {}), false},
        {"random bytes", writeBytes(QStringLiteral("noise.wav"), QByteArray(4096, '\x5a')), false},
        {"no frames", writeWav(QStringLiteral("silent.wav"), 0), false},
        {"a rate no resampler takes", writeWav(QStringLiteral("fast.wav"), 16, 2147483647), false},
        {"1 Hz", writeWav(QStringLiteral("1hz.wav"), 16, 1), false},
        {"768 kHz", writeWav(QStringLiteral("768k.wav"), 768, 768000), false},
        {"8 kHz", writeWav(QStringLiteral("8k.wav"), 80, 8000), true},
        {"48 kHz", writeWav(QStringLiteral("48k.wav"), 480, 48000), true},
        {"one frame", writeWav(QStringLiteral("one.wav"), 1), true},
        {"stereo at 44.1 kHz", writeWav(QStringLiteral("stereo.wav"), 441, 44100, 2), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> problem = TakeFileCheck::problem(row.path, u"Test");
        EXPECT_EQ(!problem.has_value(), row.reads) << problem.value_or(QString()).toStdString();
        if (problem)
            EXPECT_FALSE(problem->isEmpty());
    }
    EXPECT_EQ(*TakeFileCheck::problem(path(QStringLiteral("missing.wav")), u"Test"),
              QStringLiteral("ファイルがありません"));
    EXPECT_EQ(*TakeFileCheck::problem(path(QStringLiteral("empty.wav")), u"Test"),
              QStringLiteral("空のファイルです"));
    EXPECT_EQ(TakeFileCheck::problem(path(QStringLiteral("1hz.wav")), u"Test").value_or(QString()),
              QStringLiteral("1 Hz・1 チャンネルの音は再生できません"));
}

} // namespace
} // namespace orvel
