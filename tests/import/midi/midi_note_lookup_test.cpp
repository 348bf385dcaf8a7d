/*
 * Checks that a note is found by its identifier in a line of notes, with a position hint that may
 * be right, stale, past the end or negative, and that the result points into the very list the
 * lookup was built from.
 */
#include "import/midi/midi_note_lookup.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(MIDINoteLookupTest, FindsANoteAtItsHintOrElsewhereInTheLine)
{
    const QList<NoteEvent> notes{NoteEvent(0, 480, 60), NoteEvent(480, 480, 62),
                                 NoteEvent(960, 480, 64)};
    const MIDINoteLookup lookup(notes);
    struct Case {
        const char *name;
        QUuid id;
        qsizetype hint;
        const NoteEvent *found;
    };
    const Case cases[] = {
        {"at its hint", notes[1].id, 1, &notes[1]},
        {"moved since the record was made", notes[2].id, 0, &notes[2]},
        {"a hint past the end", notes[0].id, 7, &notes[0]},
        {"no hint", notes[1].id, -1, &notes[1]},
        {"not in the line", QUuid::createUuid(), 1, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookup.find(c.id, c.hint), c.found) << c.name;

    // A repeated identifier found without its hint: the first copy.
    QList<NoteEvent> repeated = notes;
    // The appended copy keeps its identifier, so position 3 repeats position 0, while the hint 2
    // names another note.
    repeated.append(notes[0]);
    const MIDINoteLookup again(repeated);
    EXPECT_EQ(again.find(notes[0].id, 2), &repeated[0]);
}

} // namespace
} // namespace orvel
