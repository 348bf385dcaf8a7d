#include "audio/sndfile_handle.h"

#include "audio/audio_file_opener.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

namespace orvel {
namespace {

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A WAV file whose header says it has no channels.
QByteArray channellessWAV()
{
    QByteArray wav("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0", 20);
    const char format[] = {1, 0, 0, 0, '\x80', '\xbb', 0, 0, 0, 0, 0, 0, 2, 0, 16, 0};
    wav.append(format, sizeof format);
    wav.append("data\x08\0\0\0", 8);
    wav.append(8, '\0');
    return wav;
}

// libsndfile keeps the reason of a failed open in one place for the whole
// process. Two threads fail opens of their own files at the same time, a
// fixed number of rounds each: every reason is the one of the thread's own
// file, as it is when that file is opened alone.
TEST(SndfileHandleTest, AFailedOpenGivesItsOwnFilesFaultWhileAnotherThreadFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto readerOf = [](const QString &path) {
        return [path] {
            SF_INFO info{};
            AudioFileOpener::Failure failure;
            const SndfileHandle file = AudioFileOpener::open(path, info, u"Test", &failure);
            EXPECT_FALSE(file);
            return failure.detail;
        };
    };
    const auto noise =
        readerOf(writeBytes(dir.filePath(QStringLiteral("noise.wav")), QByteArray(4096, '\x5a')));
    const auto channelless =
        readerOf(writeBytes(dir.filePath(QStringLiteral("header.wav")), channellessWAV()));
    const QString unwritable = dir.filePath(QStringLiteral("missing/mix.wav"));
    const auto writer = [unwritable] {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        QString error;
        const SndfileHandle file = openSndfileForWriting(unwritable, SFM_WRITE, info, &error);
        EXPECT_FALSE(file);
        return error;
    };

    using Open = std::function<QString()>;
    const struct {
        const char *name;
        Open first, second;
    } rows[] = {
        {"random bytes and a header of no channels", noise, channelless},
        {"random bytes and an unwritable destination", noise, writer},
    };
    constexpr int kRounds = 3000;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString firstOwn = row.first();
        const QString secondOwn = row.second();
        ASSERT_FALSE(firstOwn.isEmpty());
        ASSERT_FALSE(secondOwn.isEmpty());
        ASSERT_NE(firstOwn, secondOwn);
        std::latch start(2);
        const auto failOpens = [&start](const Open &open, const QString &own, int *others) {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                if (open() != own)
                    ++*others;
            }
        };
        int firstOthers = 0, secondOthers = 0;
        std::thread first(failOpens, row.first, firstOwn, &firstOthers);
        std::thread second(failOpens, row.second, secondOwn, &secondOthers);
        first.join();
        second.join();
        EXPECT_EQ(firstOthers, 0) << "of " << kRounds << " reasons for " << firstOwn.toStdString();
        EXPECT_EQ(secondOthers, 0)
            << "of " << kRounds << " reasons for " << secondOwn.toStdString();
    }
}

} // namespace
} // namespace orvel
