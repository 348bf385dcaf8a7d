#include "audio/playback_score_keeper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace orvel {
namespace {

MusicDocument keptSong()
{
    MusicDocument song;
    song.tracks.clear();
    for (int t = 0; t < 3; ++t) {
        MusicTrack track;
        for (int i = 0; i < 300; ++i) {
            NoteEvent note;
            note.tick = i * 480;
            note.duration = 480;
            note.pitch = 60 + t;
            track.notes.append(note);
        }
        song.tracks.append(track);
    }
    return song;
}

// Runs the loop until the keeper has no build waiting or running.
bool settled(const PlaybackScoreKeeper &keeper)
{
    QElapsedTimer clock;
    clock.start();
    while (keeper.isPreparing() && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return !keeper.isPreparing();
}

// A song that keeps changing (the moves of a drag) is built once it rests,
// off the window's thread, and the play key takes that score as it is.
TEST(PlaybackScoreKeeperTest, TheSongIsBuiltAheadOnceItRests)
{
    PlaybackScoreKeeper keeper;
    MusicDocument song = keptSong();
    for (int move = 0; move < 5; ++move) {
        song.tracks[1].notes[10].tick += 10;
        keeper.prepare(song);
    }
    EXPECT_FALSE(keeper.latest()) << "nothing is built while the song still moves";
    ASSERT_TRUE(settled(keeper));
    const std::shared_ptr<const PlaybackScore> ahead = keeper.latest();
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(ahead->isOf(song));
    EXPECT_EQ(keeper.scoreOf(song), ahead);

    keeper.prepare(song);
    EXPECT_FALSE(keeper.isPreparing()) << "the same song again builds nothing";
}

// An edit the play key comes before the build of times only its own track
// again, and a loop's next pass finds the score its playback began with.
TEST(PlaybackScoreKeeperTest, ThePlayKeyTimesOnlyTheTracksEditedSince)
{
    PlaybackScoreKeeper keeper;
    const MusicDocument song = keptSong();
    keeper.prepare(song);
    ASSERT_TRUE(settled(keeper));
    const std::shared_ptr<const PlaybackScore> ahead = keeper.scoreOf(song);

    MusicDocument edited = song;
    edited.tracks[2].notes[0].pitch = 40;
    keeper.prepare(edited);
    const std::shared_ptr<const PlaybackScore> now = keeper.scoreOf(edited);
    ASSERT_NE(now, ahead);
    EXPECT_TRUE(now->isOf(edited));
    EXPECT_EQ(now->tracks[0].entries, ahead->tracks[0].entries);
    EXPECT_EQ(now->tracks[1].entries, ahead->tracks[1].entries);
    EXPECT_NE(now->tracks[2].entries, ahead->tracks[2].entries);
    EXPECT_FALSE(keeper.isPreparing()) << "the score built on the spot is the one that was waiting";

    MusicDocument later = edited;
    later.tracks[0].notes.removeLast();
    keeper.prepare(later);
    ASSERT_TRUE(settled(keeper));
    EXPECT_TRUE(keeper.latest()->isOf(later));
    EXPECT_EQ(keeper.scoreOf(edited), now) << "the playing song's score is kept for its loop";
}

} // namespace
} // namespace orvel
