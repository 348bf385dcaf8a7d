/*
 * Checks how notes are looked up by tick, first with binary-style bounds on a sorted list and then
 * through CanvasSongIndex, which answers for the tracks of a view model's song. The index keeps a
 * tick-ordered list per track and, from it, finds the notes reaching a stretch, the note covering
 * a tick and each note's stored place. Its answers outlive a call, so the tests ask, change the
 * model and ask again. The long tests compare an index that lived through the changes with one
 * built new for the same song.
 */
#include "editor/canvas/canvas_note_search.h"
#include "editor/canvas/canvas_song_index.h"

#include "editor/editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

// Makes notes of 10 ticks in the order given, without sorting, so the caller must pass rising
// ticks for the searches.
NoteList notesAt(const QList<int64_t> &ticks)
{
    NoteList notes;
    for (int64_t tick : ticks)
        notes.append(note(tick, 10));
    return notes;
}

QList<int64_t> indexTicksOf(const NoteList &notes)
{
    QList<int64_t> ticks;
    for (const NoteEvent &n : notes)
        ticks.append(n.tick);
    return ticks;
}

TEST(CanvasNoteSearchTest, FindsTheFirstNoteAtOrAfterAndAfterATick)
{
    struct Case
    {
        QList<int64_t> ticks;
        int64_t tick;
        qsizetype atOrAfter;
        qsizetype after;
    };
    // The two results differ only when notes start exactly at the tick: for 10 in {0, 10, 10, 20}
    // they are 1 and 3, which enclose the equal notes. When no note qualifies the result is the
    // list's size, as with 25 giving 4, so it is not always a valid index.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{}, 100, 0, 0},
        {{0, 10, 10, 20}, 10, 1, 3},
        {{0, 10, 10, 20}, -1, 0, 0},
        {{0, 10, 10, 20}, 25, 4, 4},
        {{0, 10, 10, 20}, 20, 3, 4},
        {{5}, 5, 0, 1},
    };
    for (const Case &c : cases) {
        const NoteList notes = notesAt(c.ticks);
        EXPECT_EQ(firstNoteIndexAtOrAfterTick(notes, c.tick), c.atOrAfter) << c.tick;
        EXPECT_EQ(firstNoteIndexAfterTick(notes, c.tick), c.after) << c.tick;
    }

    NoteList many;
    for (int64_t i = 0; i < 100000; ++i)
        many.append(note(i * 240, 240));
    // Note i starts at i * 240, so the expected index can be read off the tick. One tick past the
    // start of note 77777 the next start is that of 77778.
    EXPECT_EQ(firstNoteIndexAtOrAfterTick(many, 240 * 77777), 77777);
    EXPECT_EQ(firstNoteIndexAfterTick(many, 240 * 77777), 77778);
    EXPECT_EQ(firstNoteIndexAfterTick(many, 240 * 77777 + 1), 77778);
}

class CanvasSongIndexTest : public test::EditorFixture
{};

TEST_F(CanvasSongIndexTest, ATrackOutOfOrderIsSearchedThroughASortedCopyMadeOncePerRevision)
{
    model().setDocument(song({track({note(960, 480), note(0, 480), note(480, 480)})}));
    CanvasSongIndex index(model());
    // Bound by reference so that its address can be compared further down; it is not read again
    // once the document has been replaced.
    const NoteList &sorted = index.notesInTickOrder(0);
    EXPECT_EQ(indexTicksOf(sorted), (QList<int64_t>{0, 480, 960}));
    // Every note of the visible stretch is found, none vanishes.
    EXPECT_EQ(index.notesReaching(0, 0, 2000), (CanvasSongIndex::Range{0, 3}));
    // Each note still knows its place in the track (the order notes stack in).
    const auto storedOrder = [&index](qsizetype count) {
        QList<qsizetype> places;
        for (qsizetype i = 0; i < count; ++i)
            places.append(index.storedIndex(0, i));
        return places;
    };
    // Tick 0 was stored second, 480 third and 960 first, hence 1, 2, 0.
    EXPECT_EQ(storedOrder(3), (QList<qsizetype>{1, 2, 0}));
    const uint64_t revision = index.revision();
    // The same address and an unchanged revision show that asking again did not sort again.
    EXPECT_EQ(&index.notesInTickOrder(0), &sorted);
    EXPECT_EQ(index.revision(), revision);

    MusicDocument edited = model().document();
    edited.tracks[0].notes.append(note(240, 10));
    model().setDocument(edited);
    // The revision has risen before the notes are asked for again, so a holder of older results
    // can tell from it alone that they are out of date.
    EXPECT_GT(index.revision(), revision);
    EXPECT_EQ(indexTicksOf(index.notesInTickOrder(0)), (QList<int64_t>{0, 240, 480, 960}));
    // The appended note is stored at 3 but comes second by tick. A track number beyond the song,
    // such as 7 below, gives an empty list.
    EXPECT_EQ(storedOrder(4), (QList<qsizetype>{1, 3, 2, 0}));
    EXPECT_TRUE(index.notesInTickOrder(7).isEmpty());

    // A track in order is its own tick order.
    model().setDocument(song({track({note(0, 480), note(0, 240), note(480, 480)})}));
    // The first two notes share tick 0 and keep their stored order.
    EXPECT_EQ(storedOrder(3), (QList<qsizetype>{0, 1, 2}));
}

TEST_F(CanvasSongIndexTest, AnEditRebuildsOnlyTheTracksWhoseNotesChanged)
{
    // All three tracks are out of order, so each needs a sorted copy of its own; a track already
    // in order would not show whether a copy was kept.
    model().setDocument(song({track({note(480, 10), note(0, 10)}), track({note(960, 10), note(0, 10)}),
                              track({note(30, 10), note(20, 10)})}));
    CanvasSongIndex index(model());
    // Builds the three copies before the edit, so that there is something to keep or to rebuild.
    for (qsizetype t = 0; t < 3; ++t)
        index.notesInTickOrder(t);
    // Held by value: equal ticks alone could come from a fresh sort, while isSharedWith tells
    // whether the storage is still the same.
    const NoteList secondBefore = index.notesInTickOrder(1);

    MusicDocument edited = model().document();
    edited.tracks[0].notes.append(note(240, 10));
    model().setDocument(edited);
    EXPECT_EQ(indexTicksOf(index.notesInTickOrder(0)), (QList<int64_t>{0, 240, 480}));
    // The untouched track's sorted copy is the one made before the edit.
    EXPECT_TRUE(index.notesInTickOrder(1).isSharedWith(secondBefore));

    // Tracks that trade places are looked up by what they now hold.
    edited = model().document();
    // After the swap and the removal, the former third track is at 0 and the former second at 1.
    // An index that kept its copies by track number alone would answer with the wrong notes.
    edited.tracks.swapItemsAt(1, 2);
    edited.tracks.removeFirst();
    model().setDocument(edited);
    EXPECT_EQ(indexTicksOf(index.notesInTickOrder(0)), (QList<int64_t>{20, 30}));
    EXPECT_EQ(indexTicksOf(index.notesInTickOrder(1)), (QList<int64_t>{0, 960}));
    // The range is half open and counts places in tick order, so {1, 2} is the single note at 960.
    EXPECT_EQ(index.notesReaching(1, 900, 1000), (CanvasSongIndex::Range{1, 2}));
    EXPECT_TRUE(index.notesInTickOrder(2).isEmpty());
}

// Long tracks are kept in chunks, and an index that follows a track through
// its edits walks again only the chunks an edit replaced: after each edit it
// must answer as an index made for the edited song does.
TEST_F(CanvasSongIndexTest, ALongTrackFollowedThroughItsEditsAnswersAsAFreshIndex)
{
    // Five full chunks and a partly filled one, so that edits can touch a first, a middle and a
    // last chunk. Each note ends where the next begins.
    constexpr qsizetype kNotes = 5 * NoteList::chunkSize + 17;
    QList<NoteEvent> start;
    for (qsizetype i = 0; i < kNotes; ++i)
        start.append(note(i * 100, 100));
    struct Edit
    {
        const char *name;
        std::function<void(NoteList &)> apply;
    };
    const qsizetype middle = 2 * NoteList::chunkSize + 5;
    // The edits build on one another: each changes the song left by the one before, so the order
    // matters and several entries undo their predecessor. Together they change a note without
    // moving it, change how far it reaches, break and restore the tick order, and shift the notes
    // after it by inserting or removing.
    const Edit edits[] = {
        {"one note transposed", [&](NoteList &n) { n[middle].pitch += 1; }},
        {"one note moved within its place", [&](NoteList &n) { n[middle].tick += 50; }},
        {"one note lengthened past the next chunks", [&](NoteList &n) { n[middle].duration = 100 * 600; }},
        {"that note shortened again", [&](NoteList &n) { n[middle].duration = 100; }},
        {"the first note of a chunk moved before the chunk", [](NoteList &n) { n[NoteList::chunkSize].tick = 0; }},
        {"put back in order", [](NoteList &n) { n[NoteList::chunkSize].tick = NoteList::chunkSize * 100; }},
        {"the last note of a chunk lengthened", [](NoteList &n) { n[NoteList::chunkSize - 1].duration = 5000; }},
        {"a note inserted in the middle", [&](NoteList &n) { n.insert(middle, note(middle * 100 - 10, 5)); }},
        {"notes removed at the end", [](NoteList &n) { n.remove(n.size() - 20, 20); }},
        {"notes appended", [](NoteList &n) { n.append(note(900000, 10)); }},
        {"a note moved out of order", [](NoteList &n) { n[3].tick = 400000; }},
        {"back in order", [](NoteList &n) { n[3].tick = 300; }},
        {"every note but one removed", [](NoteList &n) { n.remove(1, n.size() - 1); }},
    };
    model().setDocument(song({track(start)}));
    // Lives through the whole list of edits, while a fresh index is made after each one.
    CanvasSongIndex followed(model());
    for (const Edit &edit : edits) {
        // Asked before the edit, so that the index holds answers for the earlier song and has to
        // carry them over instead of building them for the first time.
        followed.notesInTickOrder(0);
        MusicDocument edited = model().document();
        edit.apply(edited.tracks[0].notes);
        model().setDocument(edited);
        CanvasSongIndex fresh(model());
        const NoteList &notes = followed.notesInTickOrder(0);
        ASSERT_EQ(notes, fresh.notesInTickOrder(0)) << edit.name;
        // Equal notes do not prove equal places: two notes alike in content could be swapped, and
        // the stacking order would then differ.
        for (qsizetype i = 0; i < notes.size(); ++i)
            ASSERT_EQ(followed.storedIndex(0, i), fresh.storedIndex(0, i)) << edit.name << " at " << i;
        // Starts before tick 0. The step of 997 is not a multiple of the 100-tick spacing, so the
        // stretches begin at varying points within a note, and at 3000 wide they overlap.
        for (int64_t from = -100; from < 130000; from += 997) {
            ASSERT_EQ(followed.notesReaching(0, from, from + 3000), fresh.notesReaching(0, from, from + 3000))
                << edit.name << " from " << from;
            ASSERT_EQ(followed.noteCovering(0, from), fresh.noteCovering(0, from)) << edit.name << " at " << from;
        }
    }
}

// The answers of one index against those of one built afresh for the song
// as it is now.
void expectSameAsFresh(CanvasSongIndex &followed, PianoRollViewModel &model, const char *what)
{
    // An ASSERT needs a function returning void and, when it fails, leaves only this helper. The
    // calling test goes on to its next step, and the text in what tells which drag failed.
    CanvasSongIndex fresh(model);
    const NoteList &notes = followed.notesInTickOrder(0);
    ASSERT_EQ(notes, fresh.notesInTickOrder(0)) << what;
    for (qsizetype i = 0; i < notes.size(); ++i)
        ASSERT_EQ(followed.storedIndex(0, i), fresh.storedIndex(0, i)) << what << " at " << i;
    for (int64_t from = -100; from < 200000; from += 331) {
        ASSERT_EQ(followed.notesReaching(0, from, from + 3000), fresh.notesReaching(0, from, from + 3000))
            << what << " from " << from;
        ASSERT_EQ(followed.noteCovering(0, from), fresh.noteCovering(0, from)) << what << " at " << from;
    }
}

TEST_F(CanvasSongIndexTest, DragsOfEveryNoteOrSomeAndTheirUndoAndRedoAnswerAsAFreshIndex)
{
    // Notes of uneven lengths, one reaching far past the chunks after it, so
    // that the farthest end up to a note is not the note's own end.
    constexpr qsizetype kNotes = 4 * NoteList::chunkSize + 9;
    QList<NoteEvent> start;
    // Starts are 100 apart and lengths run from 60 to 240, so some notes leave a gap and others
    // overlap the next. Note 300 starts at 31000 and ends at 71000, which keeps it in reach of
    // stretches long after its neighbours have ended.
    for (qsizetype i = 0; i < kNotes; ++i)
        start.append(note(1000 + i * 100, i == 300 ? 40000 : 60 + (i % 7) * 30));
    const auto movedBy = [](const NoteList &notes, qsizetype from, qsizetype to, int64_t ticks) {
        QList<NoteEvent> moved;
        for (qsizetype i = from; i < to; ++i) {
            NoteEvent n = notes.at(i);
            // Held at 0, so a large move to the left piles notes up: at -5000 the notes that began
            // at 5000 or earlier all land on tick 0, and only their stored order tells them apart.
            n.tick = std::max<int64_t>(0, n.tick + ticks);
            n.pitch += 1;
            moved.append(n);
        }
        return moved;
    };
    struct Drag
    {
        const char *name;
        qsizetype from, to; // the places of the dragged notes
        QList<int64_t> moves; // each move's offset from where the drag began
    };
    // The repeated 250 sends the same notes twice in a row. Moving one chunk by 3000 or -2000 puts
    // it among notes that stay still, which breaks the tick order. With the first note left at
    // 1000, a move of -250 takes the second from 1100 to 850, ahead of it.
    const Drag drags[] = {
        {"every note, later", 0, kNotes, {100, 250, 250, 900}},
        {"every note, earlier", 0, kNotes, {-30, -400}},
        {"every note, to the song's start", 0, kNotes, {-1000}},
        {"every note, past the start", 0, kNotes, {-500, -5000}},
        {"the notes of one chunk across its edges onto others", NoteList::chunkSize, 2 * NoteList::chunkSize,
         {150, 3000, -2000}},
        {"every note but the first", 1, kNotes, {-50, -250}},
    };
    for (const Drag &drag : drags) {
        model().setDocument(song({track(start)}));
        CanvasSongIndex followed(model());
        // Checks the starting state and also fills the followed index before the first move.
        expectSameAsFresh(followed, model(), drag.name);
        model().pushUndo(QStringLiteral("移動"));
        // The notes as they were when the drag began. Offsets apply to these and not to the last
        // position, so 100 followed by 250 leaves a note 250 later, not 350.
        const NoteList origin = model().document().tracks[0].notes;
        for (int64_t ticks : drag.moves) {
            QList<NoteEvent> moved = movedBy(origin, drag.from, drag.to, ticks);
            model().updateNotes(0, moved);
            expectSameAsFresh(followed, model(), drag.name);
        }
        // Each undo and redo is followed by a full comparison, so the index meets every document
        // in turn. The second undo brings back notes it has already held once.
        model().undo();
        expectSameAsFresh(followed, model(), drag.name);
        model().redo();
        expectSameAsFresh(followed, model(), drag.name);
        model().undo();
        expectSameAsFresh(followed, model(), drag.name);
    }
}

TEST_F(CanvasSongIndexTest, ANoteLongerThanSixteenQuarterNotesIsStillFoundWhereItReaches)
{
    const int64_t ppq = 480;
    // Starts 20 quarter notes before the stretch and reaches into it.
    model().setDocument(song({track({note(0, 24 * ppq), note(20 * ppq + 1, 10), note(30 * ppq, 10)})}));
    CanvasSongIndex index(model());
    // The first note runs from 0 to 11520 and so covers the stretch from 9600 to 10080; the second
    // starts at 9601. A search that looked back only a fixed distance for starts would miss the
    // first.
    EXPECT_EQ(index.notesReaching(0, 20 * ppq, 21 * ppq), (CanvasSongIndex::Range{0, 2}));
    // Past its end only the later notes remain.
    EXPECT_EQ(index.notesReaching(0, 25 * ppq, 31 * ppq), (CanvasSongIndex::Range{2, 3}));
    // Before everything, nothing; an empty track, nothing.
    EXPECT_EQ(index.notesReaching(0, 40 * ppq, 50 * ppq).begin, index.notesReaching(0, 40 * ppq, 50 * ppq).end);
}

TEST_F(CanvasSongIndexTest, FindsTheNoteCoveringATick)
{
    model().setDocument(song({track({note(0, 100), note(50, 10), note(200, 100)})}));
    CanvasSongIndex index(model());
    struct Case
    {
        int64_t tick;
        std::optional<qsizetype> note;
    };
    // A note covers its start but not its end: 99 belongs to the note from 0 to 100, and 100 to
    // none. At 55 the notes at 0 and 50 both sound, and the earlier one is the answer.
    const Case cases[] = {{0, 0}, {55, 0}, {99, 0}, {100, std::nullopt}, {150, std::nullopt},
                          {200, 2}, {299, 2}, {300, std::nullopt}, {-5, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(index.noteCovering(0, c.tick), c.note) << c.tick;
    // The song has one track, so track 3 gives no note instead of failing.
    EXPECT_EQ(index.noteCovering(3, 0), std::nullopt);
}

TEST_F(CanvasSongIndexTest, KnowsWhetherATrackHasAnyLyricUntilTheSongChanges)
{
    // A lyric of just a space counts as none, the same as an empty one.
    model().setDocument(song({track({note(0, 10, 60, QStringLiteral(" ")), note(10, 10, 60, QString())})}));
    CanvasSongIndex index(model());
    // Asked before the edit, so that a remembered false has to be dropped when the document
    // changes.
    EXPECT_FALSE(index.hasLyric(0));
    MusicDocument edited = model().document();
    edited.tracks[0].notes[1].lyric = QStringLiteral("ら");
    model().setDocument(edited);
    EXPECT_TRUE(index.hasLyric(0));
}

TEST_F(CanvasSongIndexTest, ChangedRangesAreReadAgainAfterTheSnapshotChanges)
{
    model().setDocument(song({track({note(0, 480), note(480, 480)})}));
    CanvasSongIndex index(model());
    // Without a stored snapshot there is nothing to compare with, and the answer is empty, as it
    // is right after one is stored.
    EXPECT_TRUE(index.changedTimeRanges().isEmpty());
    model().storeSynthesisSnapshot();
    EXPECT_TRUE(index.changedTimeRanges().isEmpty());
    MusicDocument edited = model().document();
    edited.tracks[0].notes[1].pitch = 62;
    model().setDocument(edited);
    ASSERT_EQ(index.changedTimeRanges().size(), 1);
    // Only the second note differs from the snapshot, so the single range begins at 0.5, the time
    // of tick 480, and not at the start of the song.
    EXPECT_DOUBLE_EQ(index.changedTimeRanges().first().start, 0.5);
    // The document stays the same here and only the snapshot moves, so ranges remembered per
    // document alone would be out of date.
    model().storeSynthesisSnapshot();
    EXPECT_TRUE(index.changedTimeRanges().isEmpty());
}

} // namespace
} // namespace orvel
