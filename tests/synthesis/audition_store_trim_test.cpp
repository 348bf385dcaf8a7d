// The audition's WAV without the silence before and after the sung part,
// read and written as every take is: what is not a regular file at either
// end is refused unread and left as it is.
#include "synthesis/audition_store.h"

#include "support/disk_entries.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

#include <sys/stat.h>

namespace orvel {
namespace {

class AuditionTrimTest : public ::testing::Test {
  protected:
    // A WAV through libsndfile with `frames` frames, loud (1000) from
    // `loudFrom` to `loudTo` inclusive, silent (100) elsewhere.
    QString writeWav(const QString &name, int frames, int loudFrom, int loudTo, int channels = 1,
                     int format = SF_FORMAT_PCM_16)
    {
        const QString path = dir.filePath(name);
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | format;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        std::vector<short> samples(size_t(frames) * size_t(channels), 100);
        for (int f = loudFrom; f >= 0 && f <= loudTo && f < frames; ++f)
            samples[size_t(f) * size_t(channels) + size_t(channels - 1)] = -1000;
        sf_writef_short(file, samples.data(), frames);
        sf_close(file);
        return path;
    }

    // Frames of a written 16-bit file, and its first and last sample values.
    static qsizetype dataFrames(const QByteArray &wav, int channels)
    {
        const qsizetype at = wav.indexOf("data");
        return at < 0 ? -1 : (wav.size() - at - 8) / (2 * channels);
    }

    QTemporaryDir dir;
};

TEST_F(AuditionTrimTest, KeepsTheSungPartWithItsMargins)
{
    struct Case {
        const char *what;
        int frames, loudFrom, loudTo;
        qsizetype keptFrom, keptTo;
    };
    const Case cases[] = {
        {"middle", 60000, 10000, 50000, 7600, 52400},
        {"early start", 60000, 1000, 50000, 0, 52400},
        {"late end", 60000, 10000, 58000, 7600, 59999},
        {"whole file", 6000, 0, 5999, 0, 5999},
    };
    for (const Case &c : cases) {
        const QString source = writeWav(QStringLiteral("%1.wav").arg(c.what), c.frames, c.loudFrom,
                                        c.loudTo);
        const QString out = dir.filePath(QStringLiteral("out-%1.wav").arg(c.what));
        ASSERT_TRUE(AuditionStore::trimSilence(source, out)) << c.what;
        const QByteArray wav = test::bytesOf(out);
        EXPECT_EQ(dataFrames(wav, 1), c.keptTo - c.keptFrom + 1) << c.what;
        // The kept samples are the source's own, from keptFrom on.
        const QByteArray in = test::bytesOf(source);
        const qsizetype inData = in.indexOf("data") + 8;
        EXPECT_EQ(wav.mid(44), in.mid(inData + 2 * c.keptFrom, 2 * (c.keptTo - c.keptFrom + 1)))
            << c.what;
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    }
}

TEST_F(AuditionTrimTest, StereoFramesAreLoudOnEitherChannel)
{
    // The loud samples sit on the right channel only.
    const QString source = writeWav(QStringLiteral("stereo.wav"), 30000, 10000, 20000, 2);
    const QString out = dir.filePath(QStringLiteral("stereo-out.wav"));
    ASSERT_TRUE(AuditionStore::trimSilence(source, out));
    EXPECT_EQ(dataFrames(test::bytesOf(out), 2), 20000 - 10000 + 1 + 2 * 2400);
}

TEST_F(AuditionTrimTest, CopiesFmtVerbatimDropsOtherChunksAndCutsAnOverlongDataChunk)
{
    // RIFF, an 18-byte fmt body (with its cbSize), a LIST chunk, then a data
    // chunk that declares more bytes than the file holds.
    QByteArray fmt;
    auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray &b, quint32 v) {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
    };
    fmt.append("fmt ");
    u32(fmt, 18);
    u16(fmt, 1);
    u16(fmt, 1);
    u32(fmt, 48000);
    u32(fmt, 96000);
    u16(fmt, 2);
    u16(fmt, 16);
    u16(fmt, 0);
    QByteArray list("LIST");
    u32(list, 5);
    list.append("INFOx").append('\0'); // odd length, padded
    QByteArray samples;
    for (int i = 0; i < 10000; ++i)
        u16(samples, quint16(i >= 4000 ? 2000 : 0)); // loud to the end
    QByteArray data("data");
    u32(data, quint32(samples.size() + 5000));
    QByteArray wav("RIFF");
    u32(wav, 0);
    wav.append("WAVE").append(fmt).append(list).append(data).append(samples);
    const QString source = dir.filePath(QStringLiteral("handmade.wav"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
    f.close();

    const QString out = dir.filePath(QStringLiteral("handmade-out.wav"));
    ASSERT_TRUE(AuditionStore::trimSilence(source, out));
    const QByteArray written = test::bytesOf(out);
    EXPECT_EQ(written.mid(12, fmt.size()), fmt) << "fmt copied byte for byte";
    EXPECT_FALSE(written.contains("LIST"));
    EXPECT_EQ(written.mid(12 + fmt.size(), 4), "data");
    // 1600 frames before the first loud frame, then up to the end of the file.
    EXPECT_EQ(written.size() - (12 + fmt.size() + 8), 2 * (9999 - 1600 + 1));
}

TEST_F(AuditionTrimTest, DeclinesWhatItCannotTrimAndWritesNothing)
{
    const QString silent = writeWav(QStringLiteral("silent.wav"), 20000, -1, -1);
    const QString eightBit = writeWav(QStringLiteral("8bit.wav"), 20000, 5000, 6000, 1,
                                      SF_FORMAT_PCM_U8);
    const QString deep = writeWav(QStringLiteral("24bit.wav"), 20000, 5000, 6000, 1,
                                  SF_FORMAT_PCM_24);
    const QString single = writeWav(QStringLiteral("single.wav"), 20000, 5000, 5000);
    const QString lastOnly = writeWav(QStringLiteral("last.wav"), 20000, 19999, 19999);
    const QString garbage = dir.filePath(QStringLiteral("garbage.wav"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray(100, 'x'));
    g.close();
    for (const QString &source : {silent, eightBit, deep, single, lastOnly, garbage,
                                  dir.filePath(QStringLiteral("missing.wav"))}) {
        const QString out = source + QStringLiteral(".out");
        EXPECT_FALSE(AuditionStore::trimSilence(source, out)) << source.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << source.toStdString();
    }

    // A FIFO, or a link to one, in the source's place is refused at once.
    const QString fifo = dir.filePath(QStringLiteral("fifo.wav"));
    ASSERT_TRUE(test::makeFifo(fifo));
    const QString link = dir.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(fifo, link));
    for (const QString &source : {fifo, link}) {
        const QString out = source + QStringLiteral(".out");
        testing::expectNoWaitOn(
            fifo, [&] { EXPECT_FALSE(AuditionStore::trimSilence(source, out)); }, "the trim");
        EXPECT_FALSE(QFile::exists(out)) << source.toStdString();
    }
}

// The trimmed file goes where a regular file is, or nothing is; a FIFO, a
// link to one or a folder in its place is left as it was.
TEST_F(AuditionTrimTest, WritesNothingInPlaceOfWhatIsNotARegularFile)
{
    const QString source = writeWav(QStringLiteral("sung.wav"), 30000, 10000, 20000);
    const QString fifo = dir.filePath(QStringLiteral("fifo.wav"));
    ASSERT_TRUE(test::makeFifo(fifo));
    const QString link = dir.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString folder = dir.filePath(QStringLiteral("folder.wav"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char *what;
        QString path;
        mode_t kind; // what the name holds, before and after
    } rows[] = {{"a FIFO", fifo, S_IFIFO},
                {"a link to a FIFO", link, S_IFLNK},
                {"a folder", folder, S_IFDIR}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(AuditionStore::trimSilence(source, row.path));
        const mode_t mode = test::entryMode(row.path);
        ASSERT_NE(mode, mode_t(0));
        EXPECT_EQ(mode & S_IFMT, row.kind);
    }
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(link).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the link still names the FIFO";
}

} // namespace
} // namespace orvel
