/*
 * Checks the notices for lyrics that did not fit their notes, and above all the fixes each notice
 * offers. The cases pass hand-made notes and records to MIDILyricRepairNotices, call fixes with a
 * track index or none, and compare every button's actions. Both the order of the buttons and the
 * order of the actions inside them count. Identifiers link records, notes and expected actions, so
 * they are read from the notes built here.
 */
#include "import/midi/midi_lyric_repair_notices.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Fixes = MIDIPendingNotice::Fixes;

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out.append(QString::fromUtf8(text));
    return out;
}

TEST(MIDILyricRepairNoticesTest, OverflowingLyricsOfferASplitThatKeepsTheNoteSpan)
{
    const NoteEvent n(0, 480, 60, 100, QStringLiteral("あ"));
    const MIDIPendingNotices alone =
        MIDILyricRepairNotices::lyricOverflowNotices({{n.id, texts({"い", "う"})}}, {n}, 480, {});
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].kind.key, QStringLiteral("midiLyricOverflow"));
    EXPECT_EQ(alone[0].text, QStringLiteral("い・う"));
    EXPECT_EQ(alone[0].count, 2);
    // The sung note keeps 240 ticks and the added ones get 120 each: 240 + 120 + 120 = 480, not
    // equal thirds. The 2 given to fixes returns as the track of addNotes.
    EXPECT_EQ(alone[0].fixes(2),
              (Fixes{{SuggestionAction::setTiming({{n.id, 0, 240}}),
                      SuggestionAction::addNotes(2, {{240, 120, 60, QStringLiteral("い")},
                                                     {360, 120, 60, QStringLiteral("う")}})},
                     {SuggestionAction::keepAsIs()}}));

    // In a chord: the sung chord note goes first, the silent one to accompaniment.
    const NoteEvent sung(0, 480, 67, 100, QStringLiteral("か"));
    const NoteEvent silent(0, 480, 55);
    const MIDIPendingNotices chord = MIDILyricRepairNotices::lyricOverflowNotices(
        {{n.id, texts({"い", "う"})}}, {n, sung, silent}, 480, {});
    ASSERT_EQ(chord.size(), 1);
    EXPECT_EQ(chord[0].kind.key, QStringLiteral("midiLyricOverflowInChord"));
    // Four syllables share 480 ticks, 120 each: か at 0, あ at 120, い at 240, う at 360. The added
    // notes take pitch 60 from the note that overflowed, not 67 from the other sung one.
    EXPECT_EQ(chord[0].fixes(0),
              (Fixes{{SuggestionAction::setTiming({{sung.id, 0, 120}, {n.id, 120, 120}}),
                      SuggestionAction::moveNotesToNewTrack(
                          {silent.id}, MIDILyricRepairNotices::accompanimentTrackName()),
                      SuggestionAction::addNotes(0, {{240, 120, 60, QStringLiteral("い")},
                                                     {360, 120, 60, QStringLiteral("う")}})},
                     {SuggestionAction::keepAsIs()}}));
}

// A split that cannot be made leaves the first button without actions, so it
// is not offered as if it did something.
TEST(MIDILyricRepairNoticesTest, SplitsThatCannotBeMadeOfferNothing)
{
    // Three syllables need at least one tick each, and this note has two.
    const NoteEvent shortNote(0, 2, 60, 100, QStringLiteral("あ"));
    const MIDIPendingNotices tooShort = MIDILyricRepairNotices::lyricOverflowNotices(
        {{shortNote.id, texts({"い", "う"})}}, {shortNote}, 480, {});
    EXPECT_EQ(tooShort[0].fixes(0), (Fixes{{}, {SuggestionAction::keepAsIs()}}));

    const NoteEvent n(0, 480, 60, 100, QStringLiteral("あ"));
    const MIDIPendingNotices noTrack =
        MIDILyricRepairNotices::lyricOverflowNotices({{n.id, texts({"い"})}}, {n}, 480, {});
    // Added notes need a track to go to, so without an index the split is dropped, although 480
    // ticks have room for it.
    EXPECT_EQ(noTrack[0].fixes(std::nullopt), (Fixes{{}, {SuggestionAction::keepAsIs()}}));

    MIDILyricPlacement::Moved moved{{n.id}, {100},                std::nullopt,
                                    0,      QStringLiteral("あ"), 1};
    const MIDIPendingNotices unrestorable =
        MIDILyricRepairNotices::lyricMovedNoteNotices({moved}, {n});
    // For moved notes keepAsIs is the first button and the undo the second, so here the second is
    // the empty one.
    EXPECT_EQ(unrestorable[0].fixes(0), (Fixes{{SuggestionAction::keepAsIs()}, {}}));
}

TEST(MIDILyricRepairNoticesTest, CutAndMovedNotesCanBeUndone)
{
    const NoteEvent a(0, 960, 60, 100, QStringLiteral("あ"));
    const NoteEvent b(960, 960, 60, 100, QStringLiteral("い"));
    const MIDIPendingNotices cut = MIDILyricRepairNotices::lyricWithoutOnsetNotices(
        {{a.id, b.id, QStringLiteral("い"), 1}}, {a, b});
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].kind.key, QStringLiteral("midiLyricWithoutOnset"));
    EXPECT_EQ(cut[0].noteID, b.id);
    EXPECT_EQ(cut[0].tick, 960);
    // The undo gives the first note both lengths, 960 + 960 = 1920, before the second is removed.
    // Neither action names a track, so std::nullopt is enough.
    EXPECT_EQ(cut[0].fixes(std::nullopt), (Fixes{{SuggestionAction::keepAsIs()},
                                                 {SuggestionAction::setTiming({{a.id, 0, 1920}}),
                                                  SuggestionAction::removeNotes({b.id})}}));
    // A record whose notes are in another line raises nothing here.
    EXPECT_TRUE(
        MIDILyricRepairNotices::lyricWithoutOnsetNotices({{a.id, b.id, {}, 1}}, {a}).isEmpty());

    const NoteEvent pulled(960, 720, 62, 100, QStringLiteral("い"));
    // Identifiers and ticks run in parallel, so 1200 belongs to pulled. The first identifier
    // matches no note passed in, yet the notice is still raised.
    MIDILyricPlacement::Moved moved{{QUuid::createUuid(), pulled.id},
                                    {480, 1200},
                                    QStringLiteral("あ"),
                                    960,
                                    QStringLiteral("い"),
                                    1};
    const MIDIPendingNotices back =
        MIDILyricRepairNotices::lyricMovedNoteNotices({moved}, {pulled});
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].noteID, pulled.id);
    // The end stays put while the start goes back: 960 + 720 = 1200 + 480 = 1680.
    EXPECT_EQ(back[0].fixes(std::nullopt),
              (Fixes{{SuggestionAction::keepAsIs()},
                     {SuggestionAction::setTiming({{pulled.id, 1200, 480}}),
                      SuggestionAction::setLyrics({{pulled.id, QStringLiteral("あ")}})}}));
}

} // namespace
} // namespace orvel
