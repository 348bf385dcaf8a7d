// Paste offsets, splitting, the order rule of single-note writes and the
// merge-or-slur walk over selected notes.
#include "editor/notes/note_list_edits.h"

#include "model/note_list.h"
#include "model/ticks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvel {
namespace {

NoteEvent makeNote(int64_t tick, int64_t duration, int64_t pitch = 60, const char *lyric = "ら")
{
    return NoteEvent(tick, duration, pitch, 100, QString::fromUtf8(lyric));
}

QSet<QUuid> idsOf(const QList<NoteEvent> &notes)
{
    QSet<QUuid> ids;
    for (const NoteEvent &n : notes)
        ids.insert(n.id);
    return ids;
}

TEST(NoteListEditsTest, PastedCopiesLandOnThePlayheadWithFreshIdentifiers)
{
    const QList<NoteEvent> clipboard = {makeNote(960, 240), makeNote(1440, 240)};
    struct Case {
        int64_t playhead;
        int64_t first;
        int64_t second;
    };
    for (const Case &c :
         {Case{480, 480, 960}, Case{0, 0, 480}, Case{tickCeiling, tickCeiling, tickCeiling}}) {
        const QList<NoteEvent> copies = NoteListEdits::pastedCopies(clipboard, c.playhead);
        ASSERT_EQ(copies.size(), 2);
        EXPECT_EQ(copies[0].tick, c.first) << c.playhead;
        EXPECT_EQ(copies[1].tick, c.second) << c.playhead;
        EXPECT_FALSE(idsOf(copies).intersects(idsOf(clipboard)));
        EXPECT_EQ(copies[0].lyric, clipboard[0].lyric);
    }
    EXPECT_TRUE(NoteListEdits::pastedCopies({}, 480).isEmpty());
}

TEST(NoteListEditsTest, SplittingNeedsATickStrictlyInsideTheNote)
{
    const NoteEvent note = makeNote(100, 480, 64, "あ");
    const auto halves = NoteListEdits::splitHalves(note, 340);
    ASSERT_TRUE(halves);
    EXPECT_EQ(halves->first.id, note.id);
    EXPECT_EQ(halves->first.duration, 240);
    EXPECT_NE(halves->second.id, note.id);
    EXPECT_EQ(halves->second.tick, 340);
    EXPECT_EQ(halves->second.duration, 240);
    EXPECT_EQ(halves->second.lyric, note.lyric);
    for (int64_t at : {int64_t{100}, int64_t{580}, int64_t{0}, int64_t{1000}})
        EXPECT_FALSE(NoteListEdits::splitHalves(note, at)) << at;
}

TEST(NoteListEditsTest, ReplacedNoteIsReSortedOnlyWhenItBreaksTheOrder)
{
    QList<NoteEvent> notes = {makeNote(0, 10), makeNote(480, 10), makeNote(960, 10)};
    const QUuid moved = notes[2].id;
    notes[2].tick = 480; // equal to its neighbour: stays where it is
    EXPECT_FALSE(NoteListEdits::restoreOrderAround(notes, 2));
    EXPECT_EQ(notes[2].id, moved);
    notes[2].tick = 479;
    EXPECT_TRUE(NoteListEdits::restoreOrderAround(notes, 2));
    EXPECT_EQ(notes[1].id, moved);
}

// A moved note lands where a stable sort by tick would put it, also among
// notes on one tick and across the chunks of a long track.
TEST(NoteListEditsTest, AMovedNoteLandsWhereAStableSortPutsIt)
{
    // 600 notes, three to a tick: 0, 0, 0, 10, 10, 10, ...
    QList<NoteEvent> ordered;
    for (int64_t i = 0; i < 600; ++i)
        ordered.append(makeNote(i / 3 * 10, 10, 60 + i % 3));
    struct Move {
        qsizetype index;
        int64_t tick;
    };
    const Move moves[] = {
        {0, 5},       // onto no other note's tick, forward
        {0, 10},      // onto a busy tick, forward
        {4, 0},       // onto a busy tick, back
        {300, -50},   // before every note
        {300, 99999}, // after every note
        {599, 0},     // the last to the first tick, across every chunk
        {1, 1990},    // the second to the last tick
        {257, 850},   // forward across a chunk boundary
        {513, 20},    // back across two
        {3, 10},      // its own tick: stays
        {5, 10},      // the neighbour's tick: stays
    };
    for (const Move &move : moves) {
        QList<NoteEvent> expected = ordered;
        expected[move.index].tick = move.tick;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });

        QList<NoteEvent> plain = ordered;
        plain[move.index].tick = move.tick;
        NoteList chunked(ordered);
        chunked[move.index].tick = move.tick;
        const bool moved = NoteListEdits::restoreOrderAround(plain, move.index);
        EXPECT_EQ(NoteListEdits::restoreOrderAround(chunked, move.index), moved) << move.index;
        EXPECT_EQ(moved, plain != [&] {
            QList<NoteEvent> unmoved = ordered;
            unmoved[move.index].tick = move.tick;
            return unmoved;
        }()) << move.index;
        EXPECT_EQ(plain, expected) << move.index << " to " << move.tick;
        EXPECT_TRUE(chunked == expected) << move.index << " to " << move.tick;
    }
}

// Added notes (a paste's copies) land where a stable sort of the track with
// them appended puts them: after the track's own notes on their tick, in
// their own order among themselves, also when either list is out of order.
TEST(NoteListEditsTest, AddedNotesLandWhereAStableSortPutsThem)
{
    // 600 notes, three to a tick: 0, 0, 0, 10, 10, 10, ... across three chunks.
    QList<int64_t> long_;
    for (int64_t i = 0; i < 600; ++i)
        long_.append(i / 3 * 10);
    struct Case {
        const char *name;
        QList<int64_t> track;
        QList<int64_t> added;
    };
    const Case cases[] = {
        {"onto busy ticks", {0, 0, 480, 960}, {0, 480, 480, 1200}},
        {"before every note", {480, 960}, {0, 10}},
        {"after every note", {0, 480}, {960, 960}},
        {"into an empty track", {}, {0, 0, 480}},
        {"nothing added", {0, 480}, {}},
        {"a long track from its start", long_, {0, 0, 5, 10, 1990, 5000}},
        {"a long track from its middle", long_, {1000, 1000, 1500}},
        {"a track out of order", {480, 0, 960}, {0, 480}},
        {"copies out of order", {0, 480}, {960, 0, 480}},
    };
    for (const Case &c : cases) {
        QList<NoteEvent> track;
        for (const int64_t tick : c.track)
            track.append(makeNote(tick, 10, 60));
        QList<NoteEvent> added;
        for (const int64_t tick : c.added)
            added.append(makeNote(tick, 10, 70));
        QList<NoteEvent> expected = track + added;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });

        const NoteList held(track);
        const NoteList result = NoteListEdits::withNotesAdded(held, added);
        EXPECT_TRUE(result == expected) << c.name;
        EXPECT_TRUE(held == track) << c.name << ": the track it was given is left as it was";
    }
}

struct MergeCase {
    const char *name;
    int64_t ppq;
    QList<NoteEvent> notes;
    QList<int> selected;      // positions in notes
    QList<int64_t> durations; // of the notes left, in order
    QList<bool> slurs;        // of the notes left
};

TEST(NoteListEditsTest, MergeJoinsTouchingNotesAndSlursDifferentPitches)
{
    const MergeCase cases[] = {
        {"gap of 7 at 480 joins",
         480,
         {makeNote(0, 480), makeNote(487, 480)},
         {0, 1},
         {967},
         {false}},
        {"gap of 8 at 480 does not",
         480,
         {makeNote(0, 480), makeNote(488, 480)},
         {0, 1},
         {480, 480},
         {false, false}},
        {"gap of 1 at 48 joins", 48, {makeNote(0, 48), makeNote(49, 48)}, {0, 1}, {97}, {false}},
        {"gap of 2 at 48 does not",
         48,
         {makeNote(0, 48), makeNote(50, 48)},
         {0, 1},
         {48, 48},
         {false, false}},
        {"a chain becomes one note",
         480,
         {makeNote(0, 480), makeNote(480, 480), makeNote(960, 480)},
         {0, 1, 2},
         {1440},
         {false}},
        {"a note inside is absorbed",
         480,
         {makeNote(0, 960), makeNote(240, 240)},
         {0, 1},
         {960},
         {false}},
        {"different pitches slur",
         480,
         {makeNote(0, 480, 60), makeNote(480, 480, 62)},
         {0, 1},
         {480, 480},
         {true, false}},
        {"merge then slur",
         480,
         {makeNote(0, 480, 60), makeNote(480, 480, 60), makeNote(960, 480, 64)},
         {0, 1, 2},
         {960, 480},
         {true, false}},
        {"unselected notes between do not block",
         480,
         {makeNote(0, 480), makeNote(240, 100, 70), makeNote(480, 480)},
         {0, 2},
         {960, 100},
         {false, false}},
        {"a single note does nothing",
         480,
         {makeNote(0, 480), makeNote(480, 480)},
         {0},
         {480, 480},
         {false, false}},
    };
    for (const MergeCase &c : cases) {
        QList<NoteEvent> notes = c.notes;
        QSet<QUuid> selected;
        for (int i : c.selected)
            selected.insert(notes[i].id);
        NoteListEdits::mergeSelected(notes, selected, c.ppq);
        QList<int64_t> durations;
        QList<bool> slurs;
        for (const NoteEvent &n : notes) {
            durations.append(n.duration);
            slurs.append(n.slurToNext);
        }
        EXPECT_EQ(durations, c.durations) << c.name;
        EXPECT_EQ(slurs, c.slurs) << c.name;
    }
}

TEST(NoteListEditsTest, MergedNoteKeepsItsOwnFieldsAndTakesTheFlagsOfTheLastEnd)
{
    QList<NoteEvent> notes = {makeNote(0, 480, 60, "あ"), makeNote(480, 480, 60, "い"),
                              makeNote(960, 480, 60, "う")};
    notes[0].velocity = 90;
    notes[0].hasBreathAfter = true;
    notes[2].slurToNext = true;
    notes[2].hasBreathAfter = true;
    const QUuid first = notes[0].id;
    const QSet<QUuid> absorbed = NoteListEdits::mergeSelected(notes, idsOf(notes), 480);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(absorbed.size(), 2);
    EXPECT_EQ(notes[0].id, first);
    EXPECT_EQ(notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(notes[0].velocity, 90);
    EXPECT_TRUE(notes[0].slurToNext);
    EXPECT_TRUE(notes[0].hasBreathAfter);

    // A note wholly inside leaves the flags alone; one ending exactly at the
    // same end hands its flags over.
    QList<NoteEvent> inside = {makeNote(0, 960), makeNote(240, 240)};
    inside[0].hasBreathAfter = true;
    inside[1].slurToNext = true;
    NoteListEdits::mergeSelected(inside, idsOf(inside), 480);
    EXPECT_TRUE(inside[0].hasBreathAfter);
    EXPECT_FALSE(inside[0].slurToNext);
    QList<NoteEvent> sameEnd = {makeNote(0, 960), makeNote(480, 480)};
    sameEnd[1].slurToNext = true;
    NoteListEdits::mergeSelected(sameEnd, idsOf(sameEnd), 480);
    EXPECT_TRUE(sameEnd[0].slurToNext);
}

TEST(NoteListEditsTest, NotesAtTheSameTickSlurFromTheEarlierInTrackOrder)
{
    QList<NoteEvent> notes = {makeNote(0, 480, 62), makeNote(0, 480, 60)};
    notes[0].hasBreathAfter = true;
    NoteListEdits::mergeSelected(notes, idsOf(notes), 480);
    EXPECT_TRUE(notes[0].slurToNext);
    EXPECT_FALSE(notes[0].hasBreathAfter);
    EXPECT_FALSE(notes[1].slurToNext);
}

} // namespace
} // namespace orvel
