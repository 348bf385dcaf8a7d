/*
 * Checks how a song's tempo events, notes and loop request become timed note events, against
 * numbers worked out by hand. The tempo map tests turn ticks into seconds and back. The plan tests
 * then check where playback starts and ends, how events are ordered and clamped, and which slot a
 * track gets. At 480 ticks per quarter note and 120 bpm a second is 960 ticks and a 4/4 bar is
 * 1920, which the expected values build on.
 */
#include "audio/playback_plan.h"

#include "base/checked_arithmetic.h"
#include "model/music_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

// The notes go into tracks[0], so this relies on a new MusicDocument already holding a track.
MusicDocument songWith(QList<NoteEvent> notes, QList<TempoEvent> tempi = {{0, 120.0}},
                       int64_t ppq = 480)
{
    MusicDocument song;
    song.ppq = ppq;
    song.tempoMap = std::move(tempi);
    song.tracks[0].notes = NoteList(notes.cbegin(), notes.cend());
    return song;
}

NoteEvent planNote(int64_t tick, int64_t duration, int64_t pitch = 60, int64_t velocity = 100)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.velocity = velocity;
    return n;
}

TEST(PlaybackTempoMapTest, SegmentsAndLookups)
{
    // Out of order, equal ticks keeping their order, and a bpm that is not a number.
    const PlaybackTempoMap map({{960, 60.0}, {0, 120.0}, {1920, std::nan("")}, {1920, 240.0}}, 480);
    ASSERT_EQ(map.segments().size(), 4u);
    EXPECT_EQ(map.segments()[0], (TempoSegment{0, 0.0, 120.0, 480}));
    EXPECT_EQ(map.segments()[1], (TempoSegment{960, 1.0, 60.0, 480}));
    EXPECT_EQ(map.segments()[2].bpm, 120.0) << "a bpm that is not a number plays at 120";
    // The segment from 960 to 1920 takes 2 s at 60 bpm, so both events at tick 1920 begin at 1.0 +
    // 2.0 s and the first of them covers no ticks.
    EXPECT_DOUBLE_EQ(map.segments()[3].startSeconds, 3.0);
    EXPECT_DOUBLE_EQ(map.seconds(1440), 2.0);
    // The last event on a tick governs what follows: 3.0 s plus 480 ticks at 240 bpm, 0.25 s.
    EXPECT_DOUBLE_EQ(map.seconds(2400), 3.25);
    // tick() takes a starting tick and the seconds played since: 1 s at 120 bpm and 1 s at 60 bpm
    // give 960 + 480.
    EXPECT_EQ(map.tick(0, 2.0), 1440);
    EXPECT_EQ(map.tick(480, 0.5), 960);

    const PlaybackTempoMap late({{480, 100.0}}, 480);
    // Second 0 lies at the first event, not at tick 0, and 480 ticks at 100 bpm take 0.6 s.
    EXPECT_DOUBLE_EQ(late.seconds(0), -0.6) << "before the first event: its tempo, negative seconds";
    EXPECT_EQ(late.tick(0, 0.6), 480);

    const PlaybackTempoMap empty({}, 0);
    EXPECT_EQ(empty.ppq(), 480) << "ppq 0 is timed with 480 ticks per quarter note";
    ASSERT_EQ(empty.segments().size(), 1u);
    EXPECT_EQ(empty.segments()[0].bpm, 120.0);
}

TEST(PlaybackTempoMapTest, ClockValuesThatNoTickCanHold)
{
    // A quarter note of kInt64Max ticks lasts 60 s at this tempo, so a longer clock time has no
    // tick to stand for it and must stop at the limit.
    const PlaybackTempoMap map({{0, 1.0}}, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(map.tick(100, std::nan("")), 0) << "a clock that is not a number: the segment's start";
    EXPECT_EQ(map.tick(100, std::numeric_limits<double>::infinity()), kInt64Max);
    EXPECT_EQ(map.tick(kInt64Max, 1e300), kInt64Max);
    EXPECT_EQ(map.tick(0, -5.0), 0);
}

TEST(PlaybackPlanTest, EndTick)
{
    struct Case {
        const char *name;
        MusicDocument song;
        std::optional<int64_t> loopEnd;
        bool untilStopped;
        int64_t expected;
    };
    // A bar of 64 whole notes is 256 quarter notes, which at kInt64Max / 2 ticks each overflows
    // int64_t.
    MusicDocument huge = songWith({planNote(kInt64Max - 10, 5)}, {{0, 120.0}}, kInt64Max / 2);
    huge.timeSignatures = {TimeSignatureEvent{0, 64, 1}};
    // Without a loop, playback runs 8 bars past the bar the last note ends in, but at least 16
    // bars. A note ending at 4320 gives 5760 + 15360 = 21120, less than 16 * 1920 = 30720. A note
    // ending exactly where bar 20 does still counts as bar 20.
    const Case cases[] = {
        {"ends in bar 3: 16 bars", songWith({planNote(1920 * 2, 480)}), std::nullopt, false, 30720},
        {"ends in bar 20: 8 bars after", songWith({planNote(1920 * 19, 1920)}), std::nullopt, false,
         1920 * 20 + 1920 * 8},
        {"an empty song: 16 bars", songWith({}), std::nullopt, false, 30720},
        {"the loop end", songWith({planNote(0, 480)}), 960, false, 960},
        {"until stopped", songWith({planNote(0, 480)}), std::nullopt, true, kInt64Max},
        {"bars and notes beyond any tick saturate", huge, std::nullopt, false, kInt64Max},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaybackPlan::playbackEndTick(c.song, c.loopEnd, c.untilStopped), c.expected)
            << c.name;
}

TEST(PlaybackPlanTest, StartAndLoop)
{
    const MusicDocument song = songWith({planNote(0, 480)});
    struct Case {
        const char *name;
        PlaybackPlan::Request request;
        int64_t start;
        std::optional<int64_t> loopStart;
        std::optional<int64_t> loopEnd;
        int64_t end;
    };
    // A request lists start, loop start and loop end. A loop that is turned down loses both ends,
    // so playback ends at the song's own 30720 again.
    const Case cases[] = {
        {"a negative start plays from 0", {-100}, 0, {}, {}, 30720},
        {"a start past the end plays from 0", {40000}, 0, {}, {}, 30720},
        {"a start past the loop end plays from the loop start", {4000, 960, 1920}, 960, 960, 1920, 1920},
        {"a loop ending before its start is no loop", {0, 1920, 960}, 0, {}, {}, 30720},
        {"a loop of no length is no loop", {0, 0, 0}, 0, {}, {}, 30720},
        {"a loop end alone still ends playback", {0, std::nullopt, 1920}, 0, {}, 1920, 1920},
    };
    for (const Case &c : cases) {
        const PlaybackPlan plan = PlaybackPlan::build(song, c.request);
        EXPECT_EQ(plan.startTick, c.start) << c.name;
        EXPECT_EQ(plan.loopStart, c.loopStart) << c.name;
        EXPECT_EQ(plan.loopEnd, c.loopEnd) << c.name;
        EXPECT_EQ(plan.endTick, c.end) << c.name;
    }
}

TEST(PlaybackPlanTest, EventOrderAndClamps)
{
    // Note 1's note-off (92 % of 500 ticks) falls on note 2's note-on.
    MusicDocument song = songWith({planNote(0, 500, 60, 0), planNote(460, 480, 130, 300)});
    const PlaybackPlan plan = PlaybackPlan::build(song, {});
    ASSERT_EQ(plan.events.size(), 4u);
    EXPECT_TRUE(plan.events[0].isNoteOn);
    EXPECT_EQ(plan.events[0].velocity, 1) << "velocity 0 plays as 1";
    EXPECT_TRUE(plan.events[1].isNoteOn) << "simultaneous: the note-on first";
    EXPECT_EQ(plan.events[1].pitch, 127) << "pitch 130 plays as 127";
    EXPECT_EQ(plan.events[1].velocity, 127) << "velocity 300 plays as 127";
    EXPECT_FALSE(plan.events[2].isNoteOn);
    // The two times come from different arithmetic and may differ in their last bits, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(plan.events[2].time - plan.events[1].time, 0.0, PlaybackPlan::kSimultaneous);

    std::vector<AudioEvent> events = {{1.0, 0, 60, 0, false}, {1.0 + 5e-7, 0, 62, 90, true},
                                      {0.5, 1, 64, 90, true}, {1.0, 2, 65, 0, false}};
    // By time alone pitch 60 would come before 62, as 1.0 is less than 1.0 + 5e-7.
    PlaybackPlan::sortEvents(events);
    EXPECT_EQ(events[0].pitch, 64);
    EXPECT_EQ(events[1].pitch, 62) << "less than a microsecond apart: the note-on first";
    EXPECT_EQ(events[2].pitch, 60) << "two note-offs keep their order";
    EXPECT_EQ(events[3].pitch, 65);
}

TEST(PlaybackPlanTest, SlotsAndSkippedNotes)
{
    MusicDocument song;
    song.tracks.clear();
    for (int i = 0; i < 70; ++i) {
        MusicTrack track;
        track.notes.append(planNote(i * 10, 10));
        song.tracks.append(track);
    }
    song.tracks[0].notes.append(planNote(-480, 960)); // began before the start: not heard
    const PlaybackPlan plan = PlaybackPlan::build(song, {0});
    // Tracks take slots in order up to 63, which the 64th track shares with the later ones.
    EXPECT_EQ(plan.slotForTrack.value(song.tracks[62].id), 62);
    for (int i = 63; i < 70; ++i)
        EXPECT_EQ(plan.slotForTrack.value(song.tracks[i].id), 63) << "track " << i + 1;
    EXPECT_EQ(plan.events.size(), 140u);

    const PlaybackPlan later = PlaybackPlan::build(song, {15});
    EXPECT_EQ(later.events.size(), 136u) << "notes before the start are skipped";
    // Times count from the start of playback: the first note left is at tick 20, 5 ticks after 15,
    // about 5.2 ms.
    EXPECT_DOUBLE_EQ(later.events.front().time, 5 * 60.0 / (120.0 * 480));
}

TEST(PlaybackPlanTest, BeatsPerBarFromTheFirstListedSignature)
{
    MusicDocument song = songWith({});
    song.timeSignatures = {TimeSignatureEvent{1920, 3, 4}, TimeSignatureEvent{0, 6, 8}};
    // List order decides here, not tick order: 3/4 stands first although 6/8 begins earlier in the
    // song.
    EXPECT_EQ(PlaybackPlan::build(song, {}).beatsPerBar, 3);
    song.timeSignatures.clear();
    EXPECT_EQ(PlaybackPlan::build(song, {}).beatsPerBar, 4);
}

} // namespace
} // namespace orvel
