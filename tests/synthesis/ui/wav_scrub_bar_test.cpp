/*
 * Sends mouse events to a WAVScrubBar and checks the seeks its player receives, the fraction it
 * tints and the waveform it shows. Pointer positions map linearly to time: on a bar 200 wide with
 * a 10 second take, 20 pixels are one second. Waveform loads go through a loader that hands out
 * pending futures, so a test can complete them in whatever order it needs. Setting a path and
 * showing the bar are both required before a load starts.
 */
#include "synthesis/ui/wav_scrub_bar.h"

#include "synthesis_ui_support.h"

#include <QPromise>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::ScrubPlayer;
using testing::sendMouse;

class WAVScrubBarTest : public ::testing::Test {
  protected:
    WAVScrubBarTest()
    {
        player.setFilePath(QStringLiteral("/takes/output.wav"));
        player.setDuration(10.0);
    }

    // Every load stays pending until the test finishes it.
    WAVScrubBar::Loader loader()
    {
        return [this](const QString &path) {
            // QPromise can be moved but not copied, so it is held through a shared pointer that
            // both the list and this function can keep.
            auto promise = std::make_shared<QPromise<WaveformData::Shared>>();
            promise->start();
            pending.append({path, promise});
            return promise->future();
        };
    }
    // Completes the load at the given position in request order; a null result stands for a file
    // that could not be read. Events are run twice so that work queued while the first pass
    // delivers the result is handled too.
    void finish(qsizetype index, WaveformData::Shared result)
    {
        pending[index].second->addResult(result);
        pending[index].second->finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ScrubPlayer player;
    QList<std::pair<QString, std::shared_ptr<QPromise<WaveformData::Shared>>>> pending;
};

TEST_F(WAVScrubBarTest, AReleaseSeeksToWhereThePointerEnded)
{
    WAVScrubBar bar(player, nullptr, loader());
    bar.resize(200, 36);
    const struct {
        const char *what;
        QList<double> xs; // press, moves…, release
        double seek;
    } cases[] = {
        {"a click in the middle", {100, 100}, 5.0},
        {"dragged past the right end", {150, 220, 400, 400}, 10.0},
        {"dragged past the left end", {50, -10, -30}, 0.0},
    };
    for (const auto &c : cases) {
        player.seeks.clear();
        // Starts away from zero, so that ending at 0.0 or 10.0 has to come from the seek.
        player.setCurrentTime(1.0);
        sendMouse(&bar, QEvent::MouseButtonPress, {c.xs.front(), 18});
        // Sends the positions between the first and the last. A click of two positions gives no
        // move, while {150, 220, 400, 400} gives moves to 220 and 400.
        for (qsizetype i = 1; i + 1 < c.xs.size(); ++i)
            sendMouse(&bar, QEvent::MouseMove, {c.xs[i], 18});
        if (c.xs.size() > 2) {
            // While dragging the tint follows the pointer, and the player
            // keeps its place until the release.
            EXPECT_TRUE(bar.isDragging()) << c.what;
            EXPECT_TRUE(player.seeks.isEmpty()) << c.what;
            // The second-last position is the last move: 400 / 200 = 2 is held to 1.0, and -10 /
            // 200 = -0.05 to 0.0.
            EXPECT_DOUBLE_EQ(bar.playedFraction(), std::clamp(c.xs[c.xs.size() - 2] / 200, 0.0, 1.0))
                << c.what;
        }
        // The held buttons are those after the event, so a release of the only button carries
        // none.
        sendMouse(&bar, QEvent::MouseButtonRelease, {c.xs.back(), 18}, Qt::NoButton);
        ASSERT_EQ(player.seeks.size(), 1) << c.what;
        EXPECT_DOUBLE_EQ(player.seeks.front(), c.seek) << c.what;
        EXPECT_FALSE(bar.isDragging()) << c.what;
        EXPECT_DOUBLE_EQ(bar.playedFraction(), c.seek / 10.0) << c.what; // the player again
    }
}

TEST_F(WAVScrubBarTest, WithoutADurationClicksChangeNothing)
{
    // With no length a position stands for no time, so neither a click nor a drag may reach the
    // player.
    player.setDuration(0);
    WAVScrubBar bar(player, nullptr, loader());
    bar.resize(200, 36);
    testing::click(&bar, {100, 18});
    sendMouse(&bar, QEvent::MouseButtonPress, {20, 18});
    sendMouse(&bar, QEvent::MouseMove, {150, 18});
    EXPECT_FALSE(bar.isDragging());
    sendMouse(&bar, QEvent::MouseButtonRelease, {150, 18}, Qt::NoButton);
    EXPECT_TRUE(player.seeks.isEmpty());
    EXPECT_DOUBLE_EQ(bar.playedFraction(), 0.0);
}

TEST_F(WAVScrubBarTest, OnlyTheWaveformOfTheCurrentPathIsShownAndEachPathLoadsOnce)
{
    QTemporaryDir dir;
    const QString loud = dir.filePath(QStringLiteral("loud.wav"));
    const QString quiet = dir.filePath(QStringLiteral("quiet.wav"));
    ASSERT_TRUE(testing::writeSineWAV(loud, 0.5, 0.9));
    ASSERT_TRUE(testing::writeSineWAV(quiet, 0.5, 0.1));
    // Analysed directly and kept, so the checks below can compare pointers and tell exactly which
    // result the bar holds.
    const WaveformData::Shared loudWave = WaveformData::analyze(loud, 512);
    const WaveformData::Shared quietWave = WaveformData::analyze(quiet, 512);
    ASSERT_TRUE(loudWave && quietWave);

    WAVScrubBar bar(player, nullptr, loader());
    bar.resize(200, 36);
    bar.setWavPath(loud);
    EXPECT_TRUE(pending.isEmpty()); // nothing is asked before the strip is on screen
    bar.show();
    ASSERT_EQ(pending.size(), 1);
    bar.setWavPath(quiet); // while the loud one is still being analysed
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(bar.loadingPath(), quiet);

    // Results arrive in reverse order: the second request finishes first, so the late one must not
    // replace it.
    finish(1, quietWave);
    EXPECT_EQ(bar.waveform(), quietWave);
    finish(0, loudWave); // the overtaken result arrives late and is dropped
    EXPECT_EQ(bar.waveform(), quietWave);

    // The same path again, then hiding and showing, must all reuse the loaded waveform; the count
    // stays at 2.
    bar.setWavPath(quiet);
    bar.hide();
    bar.show();
    EXPECT_EQ(pending.size(), 2);

    // An unreadable file leaves the strip without bars; seeking still works.
    bar.setWavPath(dir.filePath(QStringLiteral("missing.wav")));
    ASSERT_EQ(pending.size(), 3);
    finish(2, nullptr);
    EXPECT_EQ(bar.waveform(), nullptr);
    testing::click(&bar, {50, 18});
    // 50 / 200 x 10 s = 2.5 s, the only seek in this test.
    EXPECT_EQ(player.seeks, QList<double>{2.5});
}

TEST_F(WAVScrubBarTest, ThePlayedPartIsTintedUpToThePlayhead)
{
    WAVScrubBar bar(player, nullptr, loader());
    bar.resize(200, 36);
    const QImage before = bar.grab().toImage();
    // 5 of 10 seconds puts the playhead at x = 100, so 50 lies in the played part and 150 beyond
    // it. No path is set, so the tint is the only thing that differs between the two images.
    player.setCurrentTime(5.0);
    const QImage halfway = bar.grab().toImage();
    // Left of the playhead the strip changed colour, right of it it did not.
    EXPECT_NE(halfway.pixel(50, 30), before.pixel(50, 30));
    EXPECT_EQ(halfway.pixel(150, 30), before.pixel(150, 30));
    EXPECT_NE(halfway.pixel(100, 30), halfway.pixel(150, 30)); // the playhead
}

} // namespace
} // namespace orvel
