// A lane's notes in drawing order: prepared from a track in any order, known
// again by their storage, and followed through edits that move a few notes.
#include "base/checked_arithmetic.h"
#include "editor/arrangement/track_lane_notes.h"
#include "model/note_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace orvel {
namespace {

// Three chunks and more, out of time order at the end as after a paste,
// with overlaps, equal ticks and a single highest and lowest pitch.
NoteList trackNotes()
{
    NoteList notes;
    for (int i = 0; i < 700; ++i)
        notes.append(NoteEvent(int64_t(i) * 120, 100 + (i % 5) * 60, 50 + (i * 7) % 20));
    notes.append(NoteEvent(30'000, 480, 90));
    notes.append(NoteEvent(240, 480, 30));
    notes.append(NoteEvent(240, 120, 62));
    notes.append(NoteEvent(0, 48'000, 55));
    return notes;
}

// The first place whose note, or an earlier one, ends at or after `tick`,
// by a plain walk.
qsizetype reachingByWalk(const QList<TrackLaneNotes::Note> &sorted, int64_t tick)
{
    int64_t latest = kInt64Min;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        latest = std::max(latest, sorted.at(i).endTick());
        if (latest >= tick)
            return i;
    }
    return sorted.size();
}

void expectReaching(const TrackLaneNotes &lane, const QList<TrackLaneNotes::Note> &sorted)
{
    for (int64_t tick = -100; tick < 90'000; tick += 389)
        ASSERT_EQ(lane.firstReaching(tick), reachingByWalk(sorted, tick)) << tick;
}

// What a lane's notes must be: a stable sort by tick, the latest end up to
// each place, the pitch range.
void expectPreparedFrom(const TrackLaneNotes &lane, const NoteList &notes)
{
    QList<TrackLaneNotes::Note> expected;
    for (qsizetype i = 0; i < notes.size(); ++i)
        expected.append({notes.at(i).tick, notes.at(i).duration, notes.at(i).pitch, i});
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto &a, const auto &b) { return a.tick < b.tick; });
    ASSERT_EQ(lane.sorted(), expected);
    expectReaching(lane, expected);
    if (notes.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(
        notes.cbegin(), notes.cend(), [](const NoteEvent &a, const NoteEvent &b) { return a.pitch < b.pitch; });
    EXPECT_EQ(lane.lowestPitch(), low->pitch);
    EXPECT_EQ(lane.highestPitch(), high->pitch);
}

void expectSameAs(const TrackLaneNotes &patched, const NoteList &notes)
{
    const TrackLaneNotes fresh(notes);
    ASSERT_EQ(patched.sorted(), fresh.sorted());
    EXPECT_EQ(patched.lowestPitch(), fresh.lowestPitch());
    EXPECT_EQ(patched.highestPitch(), fresh.highestPitch());
    expectReaching(patched, fresh.sorted());
}

TEST(TrackLaneNotesTest, PreparedInTickOrderKeepingTheTrackOrderOfEqualTicks)
{
    const NoteList notes = trackNotes();
    expectPreparedFrom(TrackLaneNotes(notes), notes);
    expectPreparedFrom(TrackLaneNotes(NoteList{}), NoteList{});
}

TEST(TrackLaneNotesTest, BuiltFromTheSameStorageOnly)
{
    const NoteList notes = trackNotes();
    const TrackLaneNotes lane(notes);
    NoteList copy = notes;
    EXPECT_TRUE(lane.isBuiltFrom(copy));
    // Equal notes kept apart are another list: the lane is prepared again
    // rather than compared note by note.
    const NoteList apart(notes.toList());
    ASSERT_TRUE(apart == notes);
    EXPECT_FALSE(lane.isBuiltFrom(apart));
    copy[3].lyric = QStringLiteral("か");
    EXPECT_FALSE(lane.isBuiltFrom(copy));
}

TEST(TrackLaneNotesTest, PatchedNotesMatchNotesPreparedAnew)
{
    struct Case
    {
        const char *what;
        std::function<void(NoteList &)> edit;
        bool patched;
        bool any;
        bool whole;
    };
    const QList<Case> cases{
        {"a lyric", [](NoteList &n) { n[5].lyric = QStringLiteral("か"); }, true, false, false},
        {"later past its neighbours", [](NoteList &n) { n[5].tick += 1'300; }, true, true, false},
        {"to the start, from a later chunk", [](NoteList &n) { n[600].tick = 0; }, true, true, false},
        {"onto another note's tick", [](NoteList &n) { n[300].tick = n[10].tick; n[11].tick = n[400].tick; },
         true, true, false},
        {"longer, past every end", [](NoteList &n) { n[650].duration = 100'000; }, true, true, false},
        {"a new highest pitch", [](NoteList &n) { n[20].pitch = 100; }, true, true, true},
        {"the lowest pitch inward", [](NoteList &n) { n[701].pitch = 60; }, true, true, true},
        {"a pitch inside the range", [](NoteList &n) { n[40].pitch = 61; }, true, true, false},
        {"many notes",
         [](NoteList &n) {
             for (qsizetype i = 0; i < TrackLaneNotes::kPatchLimit + 1; ++i)
                 n[i * 3].tick += 7;
         },
         false, false, false},
        {"one more note", [](NoteList &n) { n.append(NoteEvent(10, 10, 60)); }, false, false, false},
        {"one note less", [](NoteList &n) { n.removeAt(100); }, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const NoteList before = trackNotes();
        NoteList after = before;
        c.edit(after);
        TrackLaneNotes lane(before);
        const std::optional<TrackLaneNotes::Change> change = lane.patch(after);
        ASSERT_EQ(change.has_value(), c.patched);
        if (!change) {
            expectSameAs(lane, before); // left as it was
            continue;
        }
        EXPECT_EQ(change->any, c.any);
        EXPECT_EQ(change->whole, c.whole);
        EXPECT_TRUE(lane.isBuiltFrom(after));
        expectSameAs(lane, after);
    }
}

TEST(TrackLaneNotesTest, ChangeCoversTheMovedNoteAndItsNeighboursLines)
{
    // Notes 0, 1, 2 in a row; note 1 moves after note 3. Its old place
    // joined note 0's end to note 2's start, its new one joins note 3's end.
    const NoteList before{NoteEvent(0, 400, 60), NoteEvent(480, 400, 62), NoteEvent(960, 400, 64),
                          NoteEvent(1440, 400, 65), NoteEvent(4800, 400, 60)};
    NoteList after = before;
    after[1].tick = 2000;
    TrackLaneNotes lane(before);
    const std::optional<TrackLaneNotes::Change> change = lane.patch(after);
    ASSERT_TRUE(change && change->any);
    EXPECT_LE(change->fromTick, 400);   // note 0's end
    EXPECT_GE(change->toTick, 4800);    // the next start after its new place
    EXPECT_FALSE(change->whole);
}

TEST(TrackLaneNotesTest, RandomEditsKeepTheNotesAsPreparedAnew)
{
    std::mt19937 random(127);
    NoteList notes = trackNotes();
    TrackLaneNotes lane(notes);
    for (int round = 0; round < 150; ++round) {
        NoteList edited = notes;
        const int moves = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < moves; ++m) {
            NoteEvent &note = edited[static_cast<qsizetype>(random() % static_cast<unsigned>(edited.size()))];
            switch (random() % 3) {
            case 0: note.tick = std::max<int64_t>(0, note.tick + static_cast<int64_t>(random() % 4000) - 2000); break;
            case 1: note.duration = 1 + static_cast<int64_t>(random() % 3000); break;
            default: note.pitch = 40 + static_cast<int64_t>(random() % 40); break;
            }
        }
        ASSERT_TRUE(lane.patch(edited).has_value()) << round;
        notes = edited;
        SCOPED_TRACE(round);
        expectSameAs(lane, notes);
    }
}

} // namespace
} // namespace orvel
