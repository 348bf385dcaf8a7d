// Inserting and deleting time across notes, events and import notices.
#include "model/time_edit.h"

#include "base/checked_arithmetic.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "model/song_note_index.h"
#include "model/ticks.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

NoteEvent makeNote(int64_t tick, int64_t duration)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    return n;
}

QList<int64_t> noteTicks(const MusicDocument &song, qsizetype track = 0)
{
    QList<int64_t> ticks;
    for (const NoteEvent &n : song.tracks[track].notes)
        ticks.append(n.tick);
    return ticks;
}

template <typename Event> QList<int64_t> eventTicks(const QList<Event> &events)
{
    QList<int64_t> ticks;
    for (const Event &e : events)
        ticks.append(e.tick);
    return ticks;
}

// Most events and notes sit on 0, 480 or 960, so edits at those ticks test the boundaries. The
// second track's note runs from 720 to 1200 and is the one that sounds across 960. Writing to
// tracks[0] without appending relies on a new document already having one track.
MusicDocument songWithEvents()
{
    MusicDocument song;
    song.tracks[0].notes = {makeNote(0, 480), makeNote(480, 480), makeNote(960, 480)};
    song.tracks.append(MusicTrack{});
    song.tracks[1].notes = {makeNote(720, 480)};
    song.tempoMap = {TempoEvent{0, 120.0}, TempoEvent{960, 90.0}};
    song.timeSignatures = {TimeSignatureEvent{0, 4, 4}, TimeSignatureEvent{960, 3, 4}};
    song.keySignatures = {KeySignatureEvent{0, 0}, KeySignatureEvent{960, 2}};
    return song;
}

// Both factories return an empty optional for a length they refuse. They differ on a negative
// start: a deletion is refused, while an insertion is moved to tick 0.
TEST(TimeEditTest, RefusesLengthsBelowOneAndDeletionBeforeTheSong)
{
    EXPECT_FALSE(TimeEdit::insertion(0, 0));
    EXPECT_FALSE(TimeEdit::insertion(480, -480));
    EXPECT_FALSE(TimeEdit::deletion(0, 0));
    EXPECT_FALSE(TimeEdit::deletion(480, -1));
    EXPECT_FALSE(TimeEdit::deletion(-1, 480));
    // Inserting before the song's first tick inserts at its start.
    ASSERT_TRUE(TimeEdit::insertion(-100, 10));
    EXPECT_EQ(TimeEdit::insertion(-100, 10)->at(), 0);
}

// An event at tick 0 sets the tempo, meter or key the song opens with, so it stays put and covers
// the inserted time as well. The events at 960 move by the full 480 to 1440, as the notes do.
TEST(TimeEditTest, InsertingAtTheStartMovesEveryNoteButNotTheOpeningEvents)
{
    MusicDocument song = songWithEvents();
    TimeEdit::insertion(0, 480)->apply(song);
    EXPECT_EQ(noteTicks(song), (QList<int64_t>{480, 960, 1440}));
    EXPECT_EQ(noteTicks(song, 1), (QList<int64_t>{1200}));
    EXPECT_EQ(eventTicks(song.tempoMap), (QList<int64_t>{0, 1440}));
    EXPECT_EQ(eventTicks(song.timeSignatures), (QList<int64_t>{0, 1440}));
    EXPECT_EQ(eventTicks(song.keySignatures), (QList<int64_t>{0, 1440}));
}

// The insertion point is inclusive: the note and the events exactly at 960 move to 1200. The
// second track's note starts at 720, before the point, so neither its start nor its length changes
// although it ends at 1200.
TEST(TimeEditTest, InsertingInsideTheSongMovesWhatStartsThereAndKeepsLengths)
{
    MusicDocument song = songWithEvents();
    TimeEdit::insertion(960, 240)->apply(song);
    EXPECT_EQ(noteTicks(song), (QList<int64_t>{0, 480, 1200}));
    // A note sounding across the insertion point is not lengthened.
    EXPECT_EQ(song.tracks[1].notes[0].tick, 720);
    EXPECT_EQ(song.tracks[1].notes[0].duration, 480);
    EXPECT_EQ(eventTicks(song.tempoMap), (QList<int64_t>{0, 1200}));
    EXPECT_EQ(eventTicks(song.keySignatures), (QList<int64_t>{0, 1200}));
}

// Adding kInt64Max to tick 100 would overflow int64_t, so the sum has to stop at tickCeiling. Both
// notes then share that tick, and neither is dropped.
TEST(TimeEditTest, InsertedTicksStopAtTheCeiling)
{
    MusicDocument song;
    song.tracks[0].notes = {makeNote(100, 10), makeNote(tickCeiling - 10, 5)};
    // Appended behind the tempo a new document starts with, which is why it is read back at index
    // 1.
    song.tempoMap.append(TempoEvent{tickCeiling, 60.0});
    TimeEdit::insertion(50, kInt64Max)->apply(song);
    EXPECT_EQ(noteTicks(song), (QList<int64_t>{tickCeiling, tickCeiling}));
    EXPECT_EQ(song.tempoMap[1].tick, tickCeiling);
}

// The deleted stretch is half-open, from 480 up to but not including 960. A note is judged by its
// start: before 480 it stays and is cut where the stretch begins, inside it goes whatever its
// length, and from 960 on it moves back by 480. The second note would end at 900, so it keeps 480
// - 300 = 180 ticks.
TEST(TimeEditTest, DeletingCutsRemovesAndMovesNotesByTheirStart)
{
    MusicDocument song;
    song.tracks[0].notes = {
        makeNote(0, 480),    // ends before the stretch: unchanged
        makeNote(300, 600),  // sounds into it: cut at 480
        makeNote(479, 2),    // one tick before it: keeps 1 tick
        makeNote(480, 100),  // starts inside: removed
        makeNote(900, 2000), // starts inside and ends after it: removed
        makeNote(960, 480),  // starts at its end: moves to 480
    };
    TimeEdit::deletion(480, 480)->apply(song);
    const NoteList &notes = song.tracks[0].notes;
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(noteTicks(song), (QList<int64_t>{0, 300, 479, 480}));
    EXPECT_EQ(notes[0].duration, 480);
    EXPECT_EQ(notes[1].duration, 180);
    EXPECT_EQ(notes[2].duration, 1);
    EXPECT_EQ(notes[3].duration, 480);
}

// Tempo 100 at tick 0 survives though it lies inside the stretch, 80 at 480 goes, and 90 moves
// from 960 to 0. Order matters for the two now at tick 0: a tempo timeline lets the later one win,
// so 90 is what sounds. The time signatures have no opening event, so a 4/4 is put in front of the
// one moved from 1920 to 960.
TEST(TimeEditTest, DeletingFromTheStartKeepsOpeningEventsAndAddsMissingOnes)
{
    MusicDocument song = songWithEvents();
    song.tempoMap = {TempoEvent{0, 100.0}, TempoEvent{480, 80.0}, TempoEvent{960, 90.0}};
    song.timeSignatures = {TimeSignatureEvent{1920, 3, 4}}; // none at 0
    TimeEdit::deletion(0, 960)->apply(song);
    // The event at the stretch's end lands beside the opening one, in order.
    ASSERT_EQ(song.tempoMap.size(), 2);
    EXPECT_EQ(song.tempoMap[0].bpm, 100.0);
    EXPECT_EQ(song.tempoMap[1].tick, 0);
    EXPECT_EQ(song.tempoMap[1].bpm, 90.0);
    ASSERT_EQ(song.timeSignatures.size(), 2);
    EXPECT_EQ(song.timeSignatures[0].tick, 0);
    EXPECT_EQ(song.timeSignatures[0].numerator, 4);
    EXPECT_EQ(song.timeSignatures[1].tick, 960);
    EXPECT_EQ(eventTicks(song.keySignatures), (QList<int64_t>{0, 0}));
}

// The stretch from 480 to 1440 takes the only tempo with it, although it does not begin at tick 0.
// The map must not be left empty, so 120 bpm is added at the start; the key signatures, empty from
// the outset, get their default in the same way.
TEST(TimeEditTest, DeletingTheOnlyTempoLeavesTheDefaultAtTheStart)
{
    MusicDocument song;
    song.tempoMap = {TempoEvent{960, 90.0}};
    song.keySignatures = {};
    TimeEdit::deletion(480, 960)->apply(song);
    ASSERT_EQ(song.tempoMap.size(), 1);
    EXPECT_EQ(song.tempoMap[0].tick, 0);
    EXPECT_EQ(song.tempoMap[0].bpm, 120.0);
    ASSERT_EQ(song.keySignatures.size(), 1);
    EXPECT_EQ(song.keySignatures[0].fifths, 0);
}

// 480 + kInt64Max does not fit in int64_t. A wrapped, negative end would lie before the start and
// delete nothing, so the end has to saturate. The first note ends exactly at 480 and survives.
TEST(TimeEditTest, AnOverflowingStretchDeletesToTheEnd)
{
    MusicDocument song = songWithEvents();
    TimeEdit::deletion(480, kInt64Max)->apply(song);
    EXPECT_EQ(noteTicks(song), (QList<int64_t>{0}));
    EXPECT_TRUE(song.tracks[1].notes.isEmpty());
    EXPECT_EQ(eventTicks(song.tempoMap), (QList<int64_t>{0}));
}

// A bare position follows the rule for note starts, except that one inside a deleted stretch falls
// to its beginning instead of vanishing: 1200 becomes 960. The stretch's end, 1440, lands on 960
// too, and 2000 becomes 1520.
TEST(TimeEditTest, PositionsOutsideTheSongMoveLikeNoteStarts)
{
    const TimeEdit insert = *TimeEdit::insertion(960, 480);
    const TimeEdit remove = *TimeEdit::deletion(960, 480);
    struct Case {
        int64_t tick, inserted, deleted;
    };
    const Case cases[] = {
        {0, 0, 0},
        {959, 959, 959},
        {960, 1440, 960},
        {1200, 1680, 960},
        {1440, 1920, 960},
        {2000, 2480, 1520},
        {tickCeiling, tickCeiling, tickCeiling - 480},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(insert.movedPosition(c.tick), c.inserted) << c.tick;
        EXPECT_EQ(remove.movedPosition(c.tick), c.deleted) << c.tick;
    }
}

TEST(TimeEditTest, ImportNoticePlacesAndSealsFollowTheNotes)
{
    MusicDocument song;
    song.tracks[0].notes = {makeNote(0, 480), makeNote(960, 480), makeNote(1920, 480)};
    // Copies taken before any edit, so the ids and first ticks stay at hand once the notes have
    // moved or gone.
    const NoteEvent early = song.tracks[0].notes[0];
    const NoteEvent inside = song.tracks[0].notes[1];
    const NoteEvent late = song.tracks[0].notes[2];
    const auto kind = ImportNoticeKind::fermata();
    // The fix names its note by id and also carries the note's tick, so an edit that moves the
    // note has to rewrite the fix too.
    const auto fixFor = [](const NoteEvent &n) {
        return QList<QList<SuggestionAction>>{{SuggestionAction::setTiming({{n.id, n.tick, 240}})}};
    };
    // All three use one kind and gather as places of a single notice, in the order they are added.
    addImportNotice(song, kind, 0, early.id, early.tick, std::nullopt, 1, fixFor(early));
    addImportNotice(song, kind, 0, inside.id, inside.tick, std::nullopt, 1, fixFor(inside));
    addImportNotice(song, kind, 0, late.id, late.tick, std::nullopt, 1, fixFor(late));
    // Sealed once every place is in. The fixes are still offered after the insertion, so applying
    // an edit has to keep the seals in step with the notes it moves.
    sealImportNotices(song);

    TimeEdit::insertion(480, 480)->apply(song);
    const ImportNotice *notice = &song.importNotices[0];
    EXPECT_EQ(notice->places[0].tick, 0);
    EXPECT_EQ(notice->places[1].tick, 1440);
    EXPECT_EQ(notice->places[2].tick, 2400);
    EXPECT_EQ(notice->places[2].fixes[0][0], SuggestionAction::setTiming({{late.id, 2400, 240}}));
    EXPECT_EQ(notice->currentPlaces(SongNoteIndex::of(song)).fixesOffered,
              (QList<bool>{true, true, true}));

    // Deleting the stretch that holds the second note: its place moves to the
    // stretch's start, the later one moves back with its note.
    TimeEdit::deletion(960, 960)->apply(song);
    // Looked up again, since a pointer into a list may not outlive a change to that list.
    notice = &song.importNotices[0];
    EXPECT_EQ(notice->places[1].tick, 960);
    EXPECT_EQ(notice->places[2].tick, 1440);
    EXPECT_EQ(song.tracks[0].notes.size(), 2);
    // The second note started at 1440, inside the stretch from 960 to 1920, and is gone. Its place
    // remains but has nothing left to fix, while the outer two still offer theirs.
    EXPECT_EQ(notice->currentPlaces(SongNoteIndex::of(song)).fixesOffered,
              (QList<bool>{true, false, true}));
}

} // namespace
} // namespace orvel
