/*
 * Plays short tones through the preview player on an engine without a device, so sound advances
 * only when a test renders the graph. Each test counts calls of the callback given to play(),
 * which tell when that sound ended. A sound that is replaced or stopped calls back before play()
 * or stop() returns. One that runs out is reported through the main thread's event loop, so that
 * test has to process events before it sees the end.
 */
#include "audio/character_preview_player.h"

#include "audio/audio_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace orvel {
namespace {

class CharacterPreviewPlayerTest : public ::testing::Test {
  protected:
    QString writeTone(const QString &name, double seconds)
    {
        const QString path = dir.filePath(name);
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        std::vector<float> samples(size_t(seconds * info.samplerate));
        // The peak is half of full scale and the phase starts at zero, so two such tones started
        // together would sum to about 1.0. The peak of the output therefore tells one sound from
        // two.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 440.0 * double(i) / info.samplerate));
        sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
        // Closing completes the WAV header, so the file must be closed before its path is handed
        // to the player.
        sf_close(file);
        return path;
    }

    static float peak(const std::vector<float> &samples)
    {
        float p = 0;
        for (float s : samples)
            p = std::max(p, std::abs(s));
        return p;
    }

    QTemporaryDir dir;
    // Declared before the player, which is built from it.
    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine();
    CharacterPreviewPlayer player{engine};
};

TEST_F(CharacterPreviewPlayerTest, ASecondPlayEndsTheFirstAndOnlyOneSounds)
{
    const QString first = writeTone(QStringLiteral("a.wav"), 1.0);
    const QString second = writeTone(QStringLiteral("b.wav"), 1.0);
    int firstEnded = 0, secondEnded = 0;
    ASSERT_TRUE(player.play(first, [&] { ++firstEnded; }));
    ASSERT_TRUE(player.play(second, [&] { ++secondEnded; }));
    EXPECT_EQ(firstEnded, 1) << "a replaced sound ends before the new play returns";
    EXPECT_EQ(secondEnded, 0);

    std::vector<float> out;
    testing::renderSeconds(*engine, 0.1, &out);
    EXPECT_NEAR(peak(out), 0.5f, 0.05f) << "one tone, not two summed";

    player.stop();
    EXPECT_EQ(secondEnded, 1);
    EXPECT_FALSE(player.isPlaying());
    player.stop(); // nothing playing: nothing happens
    EXPECT_EQ(secondEnded, 1);
    // renderSeconds() appends, so without this the earlier tone would still count in the peak.
    out.clear();
    testing::renderSeconds(*engine, 0.1, &out);
    EXPECT_EQ(peak(out), 0.0f);
}

TEST_F(CharacterPreviewPlayerTest, AFileThatCannotBeReadStopsTheOldSoundAndPlaysNothing)
{
    const QString tone = writeTone(QStringLiteral("a.wav"), 1.0);
    int ended = 0;
    ASSERT_TRUE(player.play(tone, [&] { ++ended; }));
    QFile junk(dir.filePath(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a sound");
    // QFile buffers its writes; closing puts the bytes on disk before the player reads them.
    junk.close();
    for (const QString &path : {dir.filePath(QStringLiteral("missing.wav")), junk.fileName()}) {
        bool called = false;
        EXPECT_FALSE(player.play(path, [&] { called = true; })) << path.toStdString();
        EXPECT_FALSE(called);
        EXPECT_FALSE(player.isPlaying());
    }
    // The missing file already ended the tone, so the junk file had nothing left to stop and the
    // count stays at 1.
    EXPECT_EQ(ended, 1);
}

TEST_F(CharacterPreviewPlayerTest, TheEndOfASoundReachesTheMainThread)
{
    const QString tone = writeTone(QStringLiteral("short.wav"), 0.2);
    // Atomic because the callback would run on the render thread if the player got this wrong, and
    // the test must be able to report that without a data race.
    std::atomic<bool> onMain{false};
    std::atomic<int> ended{0};
    QThread *main = QThread::currentThread();
    ASSERT_TRUE(player.play(tone, [&] {
        onMain = QThread::currentThread() == main;
        ++ended;
    }));
    // The render thread is another thread, as a device's would be.
    std::thread render([&] { testing::renderSeconds(*engine, 0.5); });
    // 0.5 s is rendered for a tone of 0.2 s, so its end has passed by now. No events have been
    // processed yet, so the callback must still be waiting.
    render.join();
    EXPECT_EQ(ended.load(), 0) << "nothing runs on the render thread";
    QElapsedTimer clock;
    clock.start();
    // The limit of 30 s makes a lost end fail the check below rather than hang the test.
    while (ended.load() == 0 && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(ended.load(), 1);
    EXPECT_TRUE(onMain.load());
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
} // namespace orvel
