/*
 * Checks how groups of notes, or the channels of one track, are ranked by how well their starts
 * meet the lyric ticks. A table drives the group ranking and checks both the choice (a key, a tie
 * or none) and the full order behind it. The other tests cover the tolerances that the ranking
 * widens through and the channel form, which takes notes and channels as parallel lists.
 */
#include "import/midi/midi_lyric_timing_ranking.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Ranking = MIDILyricTimingRanking;
using ChoiceKind = Ranking::Choice::Kind;

// Starts are kept in the given order and may repeat; a repeated tick makes a chord, which the
// channel test relies on.
QList<NoteEvent> notesAt(const QList<int64_t> &starts)
{
    QList<NoteEvent> notes;
    for (int64_t tick : starts)
        notes.append(NoteEvent(tick, 100, 60));
    return notes;
}

TEST(MIDILyricTimingRankingTest, GroupsAreRankedByHowTheirStartsMeetTheLyrics)
{
    struct Case {
        const char *name;
        QMap<int64_t, QList<NoteEvent>> groups;
        QList<int64_t> lyrics;
        bool widen;
        ChoiceKind kind;
        // Compared only when kind is key; the 0 in the other rows is a filler.
        int64_t key;
        QList<int64_t> ranking;
    };
    const QList<int64_t> lyrics = {0, 480, 960};
    // At 480 ticks per quarter the first tolerance is 60. Starts 100 and 580 lie 100 ticks from
    // lyrics 0 and 480, so they miss at 60 and hit at 120, which is tried only when widening. For
    // the share of matched starts, 3 of 4 loses to 3 of 3. With repeated lyrics, group 1 wins by
    // two distinct ticks to one; counting repeats would give group 2 three.
    const Case cases[] = {
        {"one group hits one lyric", {{3, notesAt({0})}}, {0}, false, ChoiceKind::key, 3, {3}},
        {"nothing to rank", {}, {0}, true, ChoiceKind::none, 0, {}},
        {"no lyrics", {{1, notesAt({0})}}, {}, true, ChoiceKind::none, 0, {}},
        {"hits only within a sixteenth: none without widening",
         {{1, notesAt({100, 580})}},
         lyrics,
         false,
         ChoiceKind::none,
         0,
         {}},
        {"hits only within a sixteenth: the second tolerance decides",
         {{1, notesAt({100, 580})}, {2, notesAt({5000})}},
         lyrics,
         true,
         ChoiceKind::key,
         1,
         {1, 2}},
        {"more hits first",
         {{1, notesAt({0})}, {2, notesAt({0, 480})}},
         lyrics,
         false,
         ChoiceKind::key,
         2,
         {2, 1}},
        {"then the larger share of matched starts",
         {{1, notesAt({0, 480, 960, 1200})}, {2, notesAt({0, 480, 960})}},
         lyrics,
         false,
         ChoiceKind::key,
         2,
         {2, 1}},
        {"equal on every count: a tie, lower key first",
         {{5, notesAt({0, 480})}, {2, notesAt({0, 480})}},
         lyrics,
         false,
         ChoiceKind::tie,
         0,
         {2, 5}},
        {"repeated lyric ticks count once",
         {{1, notesAt({0, 480})}, {2, notesAt({960})}},
         {960, 960, 960, 0, 480},
         false,
         ChoiceKind::key,
         1,
         {1, 2}},
    };
    for (const Case &c : cases) {
        const Ranking::Result result =
            Ranking::rankGroupsByLyricTiming(c.groups, c.lyrics, 480, c.widen);
        EXPECT_EQ(result.choice.kind, c.kind) << c.name;
        if (c.kind == ChoiceKind::key) {
            EXPECT_EQ(result.choice.key, c.key) << c.name;
        }
        EXPECT_EQ(result.ranking, c.ranking) << c.name;
    }
}

TEST(MIDILyricTimingRankingTest, TolerancesWidenFromAThirtySecondToAQuarter)
{
    EXPECT_EQ(Ranking::tolerances(480, true), (QList<int64_t>{60, 120, 240, 480}));
    EXPECT_EQ(Ranking::tolerances(480, false), QList<int64_t>{60});
    // A quarter of 4 ticks divided by 8 is 0 in whole numbers, so the first tolerance is raised to
    // 1 and a start one tick off can still match.
    EXPECT_EQ(Ranking::tolerances(4, true), (QList<int64_t>{1, 1, 2, 4}));
}

// A chord at every lyric lowers the share of single-note starts, so the
// monophonic line that hits the same lyrics is the sung one.
TEST(MIDILyricTimingRankingTest, ChannelsAreRankedWithoutTheDrumChannel)
{
    // Channel 9 has the same single starts as channel 3, so it would rank level with it if it were
    // not left out.
    QList<NoteEvent> notes = notesAt({0, 480, 960, 0, 0, 480, 480, 960, 960, 0, 480, 960});
    QList<int> channels = {3, 3, 3, 1, 1, 1, 1, 1, 1, 9, 9, 9};
    const Ranking::Result result =
        Ranking::rankChannelsByLyricTiming(notes, channels, {0, 480, 960}, 480, false);
    EXPECT_EQ(result.choice.kind, ChoiceKind::key);
    EXPECT_EQ(result.choice.key, 3);
    EXPECT_EQ(result.ranking, (QList<int64_t>{3, 1}));

    // Only drums: nothing to rank.
    EXPECT_EQ(Ranking::rankChannelsByLyricTiming(notesAt({0}), {9}, {0}, 480, true).choice.kind,
              ChoiceKind::none);
}

} // namespace
} // namespace orvel
