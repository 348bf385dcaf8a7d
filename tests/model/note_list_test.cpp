/*
 * Tests NoteList, which stores notes in chunks that copies share until one of them changes.
 * Contents are checked by making the same edits on a plain QList and comparing the two with
 * expectSame(); sharing is checked by comparing the addresses of notes in two lists. Notes compare
 * by id too, so both sides take theirs from listNoteAt(). Most sizes and positions are written in
 * terms of kChunk so that they fall on chosen sides of a chunk boundary.
 */
#include "model/note_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace orvel {
namespace {

constexpr qsizetype kChunk = NoteList::chunkSize;

// The same tick gives the same note, id included.
NoteEvent listNoteAt(int64_t tick)
{
    NoteEvent note(tick, 10, 60 + tick % 12);
    // Replaces the id the constructor drew; otherwise two notes made for one tick would compare
    // unequal.
    note.id = QUuid(uint(tick), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    return note;
}

// Note i has tick i, so tick and index are the same number. The tests that search or remove by
// tick rely on this.
QList<NoteEvent> plainNotes(qsizetype count)
{
    QList<NoteEvent> notes;
    for (qsizetype i = 0; i < count; ++i)
        notes.append(listNoteAt(i));
    return notes;
}

// Reads the list through at(), ==, toList() and the iterators in turn, so that each way of access
// is compared. A failed ASSERT leaves only this helper; the calling test goes on.
void expectSame(const NoteList &list, const QList<NoteEvent> &expected)
{
    ASSERT_EQ(list.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list.at(i), expected.at(i)) << "at " << i;
    EXPECT_TRUE(list == expected);
    EXPECT_EQ(list.toList(), expected);
    EXPECT_EQ(std::distance(list.cbegin(), list.cend()), expected.size());
}

// Random edits on a list and on a plain list side by side, crossing chunk
// boundaries in every direction; the two must always hold the same notes.
TEST(NoteListTest, EditsAgreeWithAPlainList)
{
    // The fixed seed repeats the same edits on each run with a given standard library, so a step
    // number from a failure can be reached again.
    std::mt19937 random(7);
    NoteList list;
    QList<NoteEvent> expected;
    int64_t nextTick = 0;
    for (int step = 0; step < 3000; ++step) {
        // The upper bound is included: pick(9) has ten outcomes, three of them appends. Inserting
        // uses pick(size), which may name the end, while reading or removing a note uses pick(size
        // - 1).
        const auto pick = [&](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n)(random); };
        switch (pick(9)) {
        case 0: case 1: case 2: {
            const NoteEvent note = listNoteAt(nextTick++);
            list.append(note);
            expected.append(note);
            break;
        }
        case 3: {
            const qsizetype at = pick(expected.size());
            const NoteEvent note = listNoteAt(nextTick++);
            list.insert(at, note);
            expected.insert(at, note);
            break;
        }
        case 4:
            if (!expected.isEmpty()) {
                const qsizetype at = pick(expected.size() - 1);
                EXPECT_EQ(list.takeAt(at), expected.takeAt(at));
            }
            break;
        case 5:
            if (!expected.isEmpty()) {
                const qsizetype from = pick(expected.size() - 1);
                // Up to kChunk + 3 notes, so a range can reach over a whole chunk, cut to what
                // remains after from. Zero is possible and makes an empty erase.
                const qsizetype n = std::min<qsizetype>(pick(kChunk + 3), expected.size() - from);
                list.erase(list.cbegin() + from, list.cbegin() + from + n);
                expected.remove(from, n);
            }
            break;
        case 6: {
            const int64_t mod = 2 + pick(20);
            const auto drop = [mod](const NoteEvent &n) { return n.tick % mod == 0; };
            EXPECT_EQ(list.removeIf(drop), expected.removeIf(drop));
            break;
        }
        case 7:
            if (!expected.isEmpty()) {
                const qsizetype at = pick(expected.size() - 1);
                list[at].pitch += 1;
                expected[at].pitch += 1;
            }
            break;
        case 8: {
            // The batch starts again at tick 0, so the list may hold equal notes more than once;
            // the comparison goes by position and is not disturbed.
            const QList<NoteEvent> batch = plainNotes(pick(2 * kChunk));
            list.append(batch);
            expected.append(batch);
            break;
        }
        default:
            // Clears in about one of 31 such steps, roughly ten times in 3000, which leaves the
            // lists time to grow over several chunks.
            if (pick(30) == 0) {
                list.clear();
                expected.clear();
            }
            break;
        }
        // Each step compares sizes only; the notes themselves are compared once, after the last
        // step.
        ASSERT_EQ(list.size(), expected.size()) << "step " << step;
    }
    expectSame(list, expected);
}

// A copy shares its chunks: changing a note of the copy leaves the original
// alone, and the chunks the change did not reach stay shared.
TEST(NoteListTest, CopiesShareChunksUntilANoteChanges)
{
    const NoteList original(plainNotes(5 * kChunk + 17));
    NoteList copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));
    EXPECT_FALSE(NoteList(plainNotes(5 * kChunk + 17)).isSharedWith(original)) << "equal, stored apart";
    // Writing to one note gives the copy its own version of the third chunk. The checks below find
    // the first and fifth chunks at unchanged addresses and the third at a new one.
    copy[2 * kChunk + 3].pitch = 100;
    EXPECT_FALSE(copy.isSharedWith(original));
    EXPECT_FALSE(original.isSharedWith(copy));
    EXPECT_EQ(original.at(2 * kChunk + 3).pitch, listNoteAt(2 * kChunk + 3).pitch);
    EXPECT_EQ(copy.at(2 * kChunk + 3).pitch, 100);
    EXPECT_EQ(&original.at(0), &copy.at(0));
    EXPECT_EQ(&original.at(4 * kChunk), &std::as_const(copy).at(4 * kChunk));
    EXPECT_NE(&original.at(2 * kChunk), &std::as_const(copy).at(2 * kChunk));

    // The copy now holds one chunk alone and shares the others: removing and
    // inserting across both kinds moves the notes of the first and copies
    // those of the others, and the original keeps every note.
    QList<NoteEvent> expected = plainNotes(5 * kChunk + 17);
    expected[2 * kChunk + 3].pitch = 100;
    copy.removeAt(kChunk + 1);
    expected.removeAt(kChunk + 1);
    copy.insert(3, listNoteAt(9999));
    expected.insert(3, listNoteAt(9999));
    // Removes ticks 7, 107, 207 and so on. The inserted 9999 leaves remainder 99 and stays.
    EXPECT_EQ(copy.removeIf([](const NoteEvent &n) { return n.tick % 100 == 7; }),
              expected.removeIf([](const NoteEvent &n) { return n.tick % 100 == 7; }));
    expectSame(copy, expected);
    expectSame(original, plainNotes(5 * kChunk + 17));

    // Removing near the end keeps the earlier chunks shared too.
    NoteList trimmed = original;
    // Ticks from 5 * kChunk on are exactly the 17 notes after the five full chunks.
    EXPECT_EQ(trimmed.removeIf([](const NoteEvent &n) { return n.tick >= 5 * kChunk; }), 17);
    EXPECT_FALSE(trimmed.isSharedWith(original));
    EXPECT_TRUE(NoteList().isSharedWith(NoteList()));
    EXPECT_EQ(&original.at(kChunk), &std::as_const(trimmed).at(kChunk));
    expectSame(trimmed, plainNotes(5 * kChunk));
    expectSame(original, plainNotes(5 * kChunk + 17));
}

// Storing back an edited plain list keeps the chunks it did not change.
TEST(NoteListTest, ReplacingKeepsUnchangedChunksShared)
{
    const NoteList original(plainNotes(4 * kChunk + 2));
    QList<NoteEvent> edited = original.toList();
    edited[kChunk + 5].lyric = QStringLiteral("ら");
    edited.removeLast();
    NoteList stored = original;
    // The new lyric lies in the second chunk and the removed note in the last, so the first and
    // fourth chunks must keep their addresses while the second gets a new one.
    stored.replaceWith(edited);
    expectSame(stored, edited);
    EXPECT_EQ(&original.at(0), &stored.at(0));
    EXPECT_EQ(&original.at(3 * kChunk), &stored.at(3 * kChunk));
    EXPECT_NE(&original.at(kChunk), &stored.at(kChunk));

    stored.replaceWith(plainNotes(3));
    expectSame(stored, plainNotes(3));
    stored.replaceWith({});
    EXPECT_TRUE(stored.isEmpty());
    expectSame(original, plainNotes(4 * kChunk + 2));
}

TEST(NoteListTest, SortsThroughItsIterators)
{
    QList<NoteEvent> notes = plainNotes(3 * kChunk + 5);
    std::shuffle(notes.begin(), notes.end(), std::mt19937(3));
    NoteList list(notes);
    // Sorting moves notes across chunk boundaries through the mutable iterators. The ticks are all
    // different, so the unstable sort here and the stable one below can only give one order.
    std::sort(list.begin(), list.end(), [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
    std::ranges::stable_sort(notes, {}, &NoteEvent::tick);
    expectSame(list, notes);

    // After sorting, note i has tick i again, so the search for tick kChunk + 1 must end at that
    // index.
    const auto found = std::lower_bound(std::as_const(list).begin(), std::as_const(list).end(), int64_t(kChunk + 1),
                                        [](const NoteEvent &n, int64_t tick) { return n.tick < tick; });
    EXPECT_EQ(found - list.cbegin(), kChunk + 1);
}

TEST(NoteListTest, SlicesAndSearches)
{
    const NoteList list(plainNotes(2 * kChunk + 9));
    // Takes the last two notes of the first chunk and the first three of the second.
    expectSame(list.mid(kChunk - 2, 5), plainNotes(2 * kChunk + 9).mid(kChunk - 2, 5));
    expectSame(list.mid(2 * kChunk), plainNotes(2 * kChunk + 9).mid(2 * kChunk));
    EXPECT_TRUE(list.mid(5000).isEmpty());
    EXPECT_EQ(list.indexOf(list.at(kChunk + 1)), kChunk + 1);
    EXPECT_FALSE(list.contains(listNoteAt(5000)));
    EXPECT_EQ(list.value(-1).tick, NoteEvent().tick);
    EXPECT_EQ(NoteList({listNoteAt(1), listNoteAt(2)}).last().tick, 2);
    EXPECT_TRUE(NoteList() == NoteList(QList<NoteEvent>()));
}

} // namespace
} // namespace orvel
