#include "import/midi/midi_sounding_notes.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Positions = QList<qsizetype>;

// Three notes: 0 sounds over 0..960, 1 over 240..480, 2 over 960..1440.
QList<NoteEvent> threeNotes()
{
    return {NoteEvent(0, 960, 60), NoteEvent(240, 240, 64), NoteEvent(960, 480, 67)};
}

TEST(MIDISoundingNotesTest, ANoteSoundsStrictlyBetweenItsStartAndEnd)
{
    MIDISoundingNotes sounding(threeNotes());
    const struct {
        int64_t tick;
        Positions sounding;
        Positions endingAfter600;
    } visits[] = {
        {0, {}, {}},           // a note does not sound at its own start
        {240, {0}, {0}},
        {300, {0, 1}, {0}},
        {480, {0}, {0}},        // nor at its end
        {960, {}, {}},
        {1000, {2}, {2}},
    };
    for (const auto &v : visits) {
        sounding.visit(v.tick);
        EXPECT_EQ(sounding.endingAfter(v.tick), v.sounding) << v.tick;
        EXPECT_EQ(sounding.any(), !v.sounding.isEmpty()) << v.tick;
        EXPECT_EQ(sounding.endingAfter(600), v.endingAfter600) << v.tick;
    }
}

// What lyric placement does at a lyric: cut a held note there and add its
// rest as a new note, or pull a later note's start back to it.
TEST(MIDISoundingNotesTest, CutsAddedNotesAndMovedStartsAreFollowed)
{
    MIDISoundingNotes sounding(threeNotes());
    sounding.visit(600);
    ASSERT_EQ(sounding.endingAfter(600), Positions{0});
    sounding.cutAtVisit(0);     // note 0 now ends at 600
    sounding.added(3, 600, 960); // its rest, a note of its own
    EXPECT_FALSE(sounding.any());

    sounding.moved(2, 700); // note 2 pulled back from 960
    sounding.visit(800);
    EXPECT_EQ(sounding.endingAfter(800), (Positions{2, 3}));
    sounding.visit(1200);
    EXPECT_EQ(sounding.endingAfter(1200), Positions{2});
}

} // namespace
} // namespace orvel
