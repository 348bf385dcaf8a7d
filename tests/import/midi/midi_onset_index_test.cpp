#include "import/midi/midi_onset_index.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

QList<qsizetype> positionsAt(const MIDIOnsetIndex &index, int64_t tick)
{
    const MIDIOnsetIndex::Positions positions = index.at(tick);
    return QList<qsizetype>(positions.begin(), positions.end());
}

TEST(MIDIOnsetIndexTest, AGivenMarkBelongsToItsTick)
{
    const QList<NoteEvent> notes{NoteEvent(0, 480, 60), NoteEvent(480, 480, 62),
                                 NoteEvent(960, 480, 64), NoteEvent(480, 240, 55)};
    MIDIOnsetIndex index(notes);
    EXPECT_EQ(positionsAt(index, 480), (QList<qsizetype>{1, 3}));

    index.markGiven(480);
    index.markGiven(100); // no note starts there: nothing to mark
    EXPECT_TRUE(index.isGiven(480));
    EXPECT_FALSE(index.isGiven(100));
    EXPECT_FALSE(index.isGiven(0));

    // Notes pulled to a free tick leave the mark behind.
    index.moveAll(480, 300);
    EXPECT_EQ(positionsAt(index, 300), (QList<qsizetype>{1, 3}));
    EXPECT_FALSE(index.has(480));
    EXPECT_FALSE(index.isGiven(300));
    EXPECT_FALSE(index.isGiven(480));

    // Joining a start keeps that start's mark, and the positions stay ascending.
    index.markGiven(0);
    index.moveAll(300, 0);
    EXPECT_TRUE(index.isGiven(0));
    EXPECT_EQ(positionsAt(index, 0), (QList<qsizetype>{0, 1, 3}));
    index.moveAll(960, 0);
    EXPECT_TRUE(index.isGiven(0));
    EXPECT_EQ(positionsAt(index, 0), (QList<qsizetype>{0, 1, 2, 3}));
    EXPECT_EQ(index.starts(), (QList<int64_t>{0}));

    // Notes cut at a lyric join a start of their own, marked given, or one
    // that is already there.
    const qsizetype cuts[] = {4, 5};
    index.addGiven(2000, cuts);
    EXPECT_TRUE(index.isGiven(2000));
    EXPECT_EQ(positionsAt(index, 2000), (QList<qsizetype>{4, 5}));
    const qsizetype more[] = {6};
    index.addGiven(0, more);
    EXPECT_EQ(positionsAt(index, 0), (QList<qsizetype>{0, 1, 2, 3, 6}));
    EXPECT_EQ(index.starts(), (QList<int64_t>{0, 2000}));
}

} // namespace
} // namespace orvel
