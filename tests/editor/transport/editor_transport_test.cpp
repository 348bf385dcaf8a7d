/*
 * Tests bar steps, seeking, starting and stopping against a real editing model and a fake player
 * that records its play requests and counts its stops. The limits of a bar step are checked on
 * bare numbers first. The other tests set the model's playhead and loop, call EditorTransport and
 * read back both sides, since the position lives in the model and the playing state in the player.
 */
#include "editor/transport/editor_transport.h"

#include "app/fake_audio_devices.h"
#include "editor/editor_fixture.h"
#include "model/ticks.h"

using namespace orvel;
using orvel::test::note;
using orvel::test::song;
using orvel::test::track;

namespace {

constexpr int64_t kBar = 1920; // 4/4 at 480 ticks per quarter

class EditorTransportTest : public orvel::test::EditorFixture {
  protected:
    orvel::testing::FakeMIDIPreviewPlayer player;

    // Bars count from 1 and both ends are included: loopOverBars(5, 9) runs from tick 4 * 1920 =
    // 7680 to 9 * 1920 = 17280. A failed assertion in here ends only this helper, and the calling
    // test goes on.
    void loopOverBars(int64_t firstBar, int64_t lastBar)
    {
        model().setLoopStartTick((firstBar - 1) * kBar);
        model().setLoopEndTick(lastBar * kBar);
        model().setLoopEnabled(true);
        ASSERT_TRUE(model().isLoopActive());
    }
};

} // namespace

TEST(EditorTransportBarStepTest, BoundsOfTheBarStep)
{
    struct Case {
        const char *name;
        int64_t playhead, ticksPerBar, endTick, expected;
    };
    // The limit lies 8 bars past the end, but no earlier than 16 bars. For an end of 38,400 it is
    // 38,400 + 15,360 = 53,760, so a step from 53,000 stops there instead of reaching 54,920. In
    // the last two rows plain 64-bit sums would overflow, and the result is held at tickCeiling.
    const QList<Case> forward{
        {"empty song stops at 16 bars", 30'000, kBar, 0, 30'720},
        {"8 bars past the last note", 53'000, kBar, 38'400, 53'760},
        {"one bar on", 0, kBar, 38'400, kBar},
        {"huge ppq saturates", 0, int64_t(1) << 60, int64_t(1) << 62, tickCeiling},
        {"huge end saturates", tickCeiling, kBar, std::numeric_limits<int64_t>::max(),
         tickCeiling},
    };
    for (const Case &c : forward)
        EXPECT_EQ(EditorTransport::nextBarTick(c.playhead, c.ticksPerBar, c.endTick), c.expected)
            << c.name;
    EXPECT_EQ(EditorTransport::barStepLimit(std::numeric_limits<int64_t>::max(), 0), tickCeiling);
    EXPECT_EQ(EditorTransport::previousBarTick(0, kBar), 0);
    EXPECT_EQ(EditorTransport::previousBarTick(100, kBar), 0);
    EXPECT_EQ(EditorTransport::previousBarTick(5000, kBar), 5000 - kBar);
    // Subtracting a bar from this playhead would overflow, yet the answer must still be 0.
    EXPECT_EQ(EditorTransport::previousBarTick(std::numeric_limits<int64_t>::min() + 1, kBar), 0);
}

TEST_F(EditorTransportTest, RightStopsEightBarsAfterTheLastNote)
{
    model().setDocument(song({track({note(36'480, 1920)})}));
    ASSERT_EQ(model().document().endTick(), 38'400);
    // Forty bars would be 76,800 ticks, so the surplus steps have to leave the playhead at the
    // limit.
    for (int i = 0; i < 40; ++i)
        EditorTransport::stepBar(model(), player, 1);
    EXPECT_EQ(model().playheadTick(), 53'760);
    // With the player stopped, stepping moves the playhead and starts nothing.
    EXPECT_TRUE(player.plays.isEmpty());

    model().setDocument(song({track({})}));
    model().setPlayheadTick(0);
    for (int i = 0; i < 40; ++i)
        EditorTransport::stepBar(model(), player, 1);
    EXPECT_EQ(model().playheadTick(), 30'720);
    EditorTransport::stepBar(model(), player, -1);
    EXPECT_EQ(model().playheadTick(), 30'720 - kBar);
}

TEST_F(EditorTransportTest, PlaybackStaysInsideAnActiveLoop)
{
    loopOverBars(5, 9);
    model().setPlayheadTick(kBar); // bar 2
    EditorTransport::togglePlayback(model(), player);
    ASSERT_EQ(player.plays.size(), 1);
    // Bar 2 lies before the loop, so playback begins at the loop's start instead of the playhead.
    EXPECT_EQ(player.plays[0].startTick, 4 * kBar);
    EXPECT_EQ(player.plays[0].loopStart, 4 * kBar);
    EXPECT_EQ(player.plays[0].loopEnd, 9 * kBar);

    EditorTransport::togglePlayback(model(), player);
    EXPECT_EQ(player.stops, 1);
    // A position inside the loop is kept exactly, including the 10 ticks past the bar line.
    model().setPlayheadTick(5 * kBar + 10); // bar 6
    EditorTransport::togglePlayback(model(), player);
    EXPECT_EQ(player.plays.last().startTick, 5 * kBar + 10);

    // A loop switched off plays from the playhead and loops nothing.
    player.stop();
    model().setLoopEnabled(false);
    model().setPlayheadTick(kBar);
    EditorTransport::togglePlayback(model(), player);
    EXPECT_EQ(player.plays.last().startTick, kBar);
    EXPECT_FALSE(player.plays.last().loopEnd.has_value());
}

TEST_F(EditorTransportTest, SeekMovesThePlayheadAndRestartsOnlyAPlayingPlayer)
{
    model().setPlayheadTick(500);
    EditorTransport::seekPlayhead(model(), player, -300);
    EXPECT_EQ(model().playheadTick(), 0);
    EditorTransport::seekPlayhead(model(), player, 2000);
    EXPECT_EQ(model().playheadTick(), 2000);
    EXPECT_TRUE(player.plays.isEmpty());
    EXPECT_FALSE(player.isPlaying());

    EditorTransport::togglePlayback(model(), player);
    EditorTransport::seekPlayhead(model(), player, 3000);
    // One request came from the toggle and one from the seek, which restarts the player at the new
    // position.
    ASSERT_EQ(player.plays.size(), 2);
    EXPECT_EQ(player.plays.last().startTick, 3000);
}

// goToStart sends the playhead to 0 and lets playback go on, while stopAndGoToStart stops it and
// goes to the start of an active loop.
TEST_F(EditorTransportTest, HomeKeepsPlayingWhileTheStripsStartButtonStops)
{
    loopOverBars(2, 4);
    model().setPlayheadTick(5 * kBar);
    EditorTransport::togglePlayback(model(), player);
    EditorTransport::goToStart(model(), player);
    EXPECT_EQ(model().playheadTick(), 0);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.plays.last().startTick, kBar); // 0 lies outside the loop

    EditorTransport::stopAndGoToStart(model(), player);
    EXPECT_FALSE(player.isPlaying());
    // The loop begins at bar 2, tick 1920; once it is switched off the same call goes to 0.
    EXPECT_EQ(model().playheadTick(), kBar);
    model().setLoopEnabled(false);
    EditorTransport::stopAndGoToStart(model(), player);
    EXPECT_EQ(model().playheadTick(), 0);
}
