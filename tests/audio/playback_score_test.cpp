/*
 * Checks that a score timed once for a whole song can be cut at different start ticks, and that a
 * later score reuses the tracks an edit left alone. notesFrom() works out the expected events
 * directly from the notes, and expectSameEvents() compares them with what PlaybackPlan::cut()
 * takes from the score. Both sides use PlaybackTempoMap and PlaybackPlan::sortEvents(), so these
 * tests show agreement between the two ways, while the tempo and sorting rules themselves need
 * tests of their own.
 */
#include "audio/playback_score.h"

#include "audio/playback_plan.h"
#include "model/music_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orvel {
namespace {

NoteEvent scoreNote(int64_t tick, int64_t duration, int64_t pitch = 60, int64_t velocity = 100)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.velocity = velocity;
    return n;
}

// Four tracks whose notes meet across tracks: equal starts, a note-off on
// another track's note-on, notes out of order, a tempo change inside a note.
MusicDocument crossingSong()
{
    MusicDocument song;
    // Tick 1000 lies inside the notes that start at 960, so their length in seconds needs both
    // tempi.
    song.tempoMap = {{0, 120.0}, {1000, 90.0}};
    song.tracks.clear();
    const QList<QList<NoteEvent>> tracks = {
        {scoreNote(960, 480, 64), scoreNote(0, 500, 60), scoreNote(1440, 480, 67)},
        {scoreNote(0, 480, 48), scoreNote(460, 480, 50), scoreNote(960, 960, 52)},
        {},
        {scoreNote(480, 0, 72), scoreNote(960, 480, 74, 0), scoreNote(-240, 480, 76, 300)},
    };
    for (const QList<NoteEvent> &notes : tracks) {
        MusicTrack track;
        track.notes = NoteList(notes);
        song.tracks.append(track);
    }
    return song;
}

// What a playback from `from` plays, worked out note by note from the
// start's own time and sorted whole: the order every score must give.
std::vector<AudioEvent> notesFrom(const MusicDocument &song, int64_t from)
{
    const PlaybackTempoMap tempo(song.tempoMap, song.ppq);
    const double start = tempo.seconds(from);
    std::vector<AudioEvent> events;
    for (qsizetype t = 0; t < song.tracks.size(); ++t) {
        // Tracks beyond the last slot share it, as in a plan.
        const int slot = static_cast<int>(std::min<qsizetype>(t, PlaybackPlan::kMaxSlot));
        for (const NoteEvent &note : song.tracks[t].notes) {
            // A note already sounding at the start is left out whole: from tick 461, the note at
            // 460 gives neither a note-on nor a note-off.
            if (note.tick < from)
                continue;
            const double on = tempo.seconds(note.tick) - start;
            // A note of no length is timed as one tick, so its end lies after its start.
            const double off =
                tempo.seconds(note.tick + std::max<int64_t>(note.duration, 1)) - start;
            const auto pitch = static_cast<uint8_t>(std::clamp<int64_t>(note.pitch, 0, 127));
            const auto velocity = static_cast<uint8_t>(std::clamp<int64_t>(note.velocity, 1, 127));
            events.push_back({on, slot, pitch, velocity, true});
            // The gate shortens the note in seconds, not in ticks. The note from 960 to 1440 lasts
            // 40 ticks at 120 bpm and 440 at 90 bpm, 0.0417 + 0.6111 = 0.6528 s, so at 92 % its
            // note-off comes about 0.6006 s after its note-on.
            events.push_back({on + std::max(PlaybackPlan::kGateFraction * (off - on),
                                            PlaybackPlan::kShortestNote),
                              slot, pitch, 0, false});
        }
    }
    PlaybackPlan::sortEvents(events);
    return events;
}

void expectSameEvents(const std::vector<AudioEvent> &got, const std::vector<AudioEvent> &expected)
{
    // Stops before the loop when the sizes differ, as an index could otherwise run past the
    // shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // The two sides may subtract the start time at different points, so rounding can differ
        // slightly.
        EXPECT_NEAR(got[i].time, expected[i].time, 1e-9) << "event " << i;
        EXPECT_EQ(got[i].slot, expected[i].slot) << "event " << i;
        EXPECT_EQ(got[i].pitch, expected[i].pitch) << "event " << i;
        EXPECT_EQ(got[i].velocity, expected[i].velocity) << "event " << i;
        EXPECT_EQ(got[i].isNoteOn, expected[i].isNoteOn) << "event " << i;
    }
}

TEST(PlaybackScoreTest, ACutPlaysEveryNoteFromItsStartInPlayingOrder)
{
    const MusicDocument song = crossingSong();
    const PlaybackScore score = PlaybackScore::build(song);
    EXPECT_EQ(score.endTick, song.endTick());
    // The starts fall on the song's beginning, on a note-on, one tick after several note-ons, on
    // the last note-on and beyond every note, where both lists must be empty.
    for (int64_t from : {int64_t(0), int64_t(460), int64_t(961), int64_t(1440), int64_t(5000)}) {
        SCOPED_TRACE(from);
        const PlaybackPlan plan = PlaybackPlan::cut(score, song, {from});
        // A start at or past the end falls back to 0, and the expected events below must follow
        // the start really used.
        ASSERT_EQ(plan.startTick, from < plan.endTick ? from : 0);
        expectSameEvents(plan.events, notesFrom(song, plan.startTick));
        expectSameEvents(PlaybackPlan::build(song, {from}).events, plan.events);
    }
}

TEST(PlaybackScoreTest, ALaterScoreTakesOverTheTracksTheSongStillShares)
{
    const MusicDocument song = crossingSong();
    const PlaybackScore before = PlaybackScore::build(song);
    ASSERT_TRUE(before.isOf(song));

    struct Case {
        const char *name;
        std::function<void(MusicDocument &)> edit;
        // The tracks whose events are taken over; the rest are timed again.
        std::vector<size_t> kept;
    };
    // Removing the first track keeps nothing, as the remaining tracks move to other places. A
    // tempo or resolution change times every track again, even the empty one.
    const Case cases[] = {
        {"one note of track 2 moved",
         [](MusicDocument &s) { s.tracks[1].notes[1].tick = 470; },
         {0, 2, 3}},
        {"a note added to the empty track",
         [](MusicDocument &s) { s.tracks[2].notes.append(scoreNote(0, 960, 55)); },
         {0, 1, 3}},
        {"a tempo changed", [](MusicDocument &s) { s.tempoMap[1].bpm = 100.0; }, {}},
        {"another resolution", [](MusicDocument &s) { s.ppq = 960; }, {}},
        {"the first track removed", [](MusicDocument &s) { s.tracks.removeFirst(); }, {}},
        {"a track added at the end",
         [](MusicDocument &s) { s.tracks.append(MusicTrack{}); },
         {0, 1, 2, 3}},
        {"a track's mix changed",
         [](MusicDocument &s) { s.tracks[0].isMuted = true; },
         {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MusicDocument edited = song;
        c.edit(edited);
        // Keeping all four old tracks is not enough to be the same score: an added track keeps
        // them too, but makes five. A mute changes no event, so the score still fits.
        const bool sameScore =
            c.kept.size() == before.tracks.size() && edited.tracks.size() == song.tracks.size();
        EXPECT_EQ(before.isOf(edited), sameScore);

        const PlaybackScore after = PlaybackScore::build(edited, &before);
        EXPECT_TRUE(after.isOf(edited));
        ASSERT_EQ(after.tracks.size(), static_cast<size_t>(edited.tracks.size()));
        // Only places present in both scores are compared, so a track added at the end is left to
        // the event comparison below.
        for (size_t t = 0; t < after.tracks.size() && t < before.tracks.size(); ++t) {
            const bool kept = std::find(c.kept.cbegin(), c.kept.cend(), t) != c.kept.cend();
            EXPECT_EQ(after.tracks[t].entries == before.tracks[t].entries, kept)
                << "track " << t + 1;
        }
        EXPECT_EQ(after.endTick, edited.endTick());
        const PlaybackPlan plan = PlaybackPlan::cut(after, edited, {0});
        expectSameEvents(plan.events, notesFrom(edited, 0));
    }
}

} // namespace
} // namespace orvel
