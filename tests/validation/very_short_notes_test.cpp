// Runs of very short notes with their merge and lengthen fixes, and the
// split of a note by syllable.
#include "validation/very_short_notes.h"

#include "model/japanese_language_fixture.h"
#include "validation/syllable_split.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Action = SuggestionAction;

// Builds a note from only the fields these tests vary; the rest keep NoteEvent's defaults, and the
// pitch is 60 unless given. The ids the tests expect are read back from the built notes, so a note
// has to be kept in a list or variable before its fixes are compared.
NoteEvent shortNote(int64_t tick, int64_t duration, const char *lyric, int64_t pitch = 60)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.lyric = QString::fromUtf8(lyric);
    return n;
}

// Adds nothing to the fixture it inherits; it only gives the tests here their suite name.
class VeryShortNotesTest : public JapaneseLanguageFixture {};

TEST_F(VeryShortNotesTest, RunsOfTouchingShortNotes)
{
    // The first three notes lie 1 tick apart (20 to 21, 50 to 51) and still count as touching. The
    // third ends at 71 and the fourth starts at 73, and that gap of 2 ticks breaks the run.
    const QList<NoteEvent> notes{shortNote(0, 20, "か"), shortNote(21, 29, "き"), shortNote(51, 20, "く"),
                                 shortNote(73, 20, "け"), shortNote(200, 30, "こ")};
    // Asking from the middle note collects neighbours on both sides, in score order.
    EXPECT_EQ(VeryShortNotes::veryShortRun(notes[1], notes, 480), notes.mid(0, 3));
    EXPECT_EQ(VeryShortNotes::veryShortRun(notes[3], notes, 480), notes.mid(3, 1));
    EXPECT_EQ(VeryShortNotes::veryShortRun(notes[4], notes, 480), notes.mid(4, 1));
    // With 8 ticks to the quarter note the same 20 ticks last two and a half beats, so the run
    // holds nothing but the note asked about.
    EXPECT_EQ(VeryShortNotes::veryShortRun(notes[0], notes, 8), notes.mid(0, 1));
    // An empty run yields no fixes, even when the score has short notes.
    EXPECT_TRUE(VeryShortNotes::veryShortRunSuggestions({}, notes, 480).isEmpty());
}

TEST_F(VeryShortNotesTest, MergeAndLengthenFixes)
{
    // The run fills ticks 480 to 500, touches the note before it and has a long rest behind it.
    const QList<NoteEvent> notes{shortNote(0, 480, "あ"), shortNote(480, 10, "か"), shortNote(490, 10, "ー"),
                                 shortNote(2000, 480, "い")};
    const QList<NoteEvent> run = notes.mid(1, 2);
    const auto fixes = VeryShortNotes::veryShortRunSuggestions(run, notes, 480);
    ASSERT_EQ(fixes.size(), 2);
    EXPECT_EQ(fixes[0].label, QString::fromUtf8("まとめて1音にする（2 音 ⇒ 1音）"));
    // The first note of the run survives with the whole span, 10 + 10 = 20 ticks, and the second
    // is removed. The prolonged sound mark adds no syllable of its own, so the joined lyric is
    // just the first kana.
    EXPECT_EQ(fixes[0].action, Action::sequence({Action::setTiming({NoteTimingEdit{run[0].id, 480, 20}}),
                                                 Action::removeNotes({run[1].id}),
                                                 Action::setLyrics({NoteLyricEdit{run[0].id, QString::fromUtf8("か")}})}));
    // Borrowed from the touching note before: it ends 100 ticks earlier.
    EXPECT_EQ(fixes[1].label, QString::fromUtf8("長さを 32分音符に広げる（前後の音から借りる）"));
    // A 32nd note is 480 / 8 = 60 ticks, so two need 120 and the run has 20. The missing 100 come
    // off the first note, 480 down to 380, and the run still ends at 500. The rest behind is left
    // alone, although it has room.
    EXPECT_EQ(fixes[1].action, Action::setTiming({NoteTimingEdit{notes[0].id, 0, 380}, NoteTimingEdit{run[0].id, 380, 60},
                                                  NoteTimingEdit{run[1].id, 440, 60}}));
}

TEST_F(VeryShortNotesTest, LengtheningIntoRests)
{
    // There are rests on both sides here, and the one behind is used, so the start at 960 does not
    // move. A run of one note has nothing to merge with, which leaves a single fix.
    const QList<NoteEvent> after{shortNote(0, 100, "あ"), shortNote(960, 10, "か"), shortNote(2000, 480, "い")};
    auto fixes = VeryShortNotes::veryShortRunSuggestions(after.mid(1, 1), after, 480);
    ASSERT_EQ(fixes.size(), 1);
    EXPECT_EQ(fixes[0].label, QString::fromUtf8("長さを 32分音符に広げる（後ろの休符を使う）"));
    EXPECT_EQ(fixes[0].action, Action::setTiming({NoteTimingEdit{after[1].id, 960, 60}}));

    // The next note starts 2 ticks after this one ends, too close for 60 ticks. The end at 970 is
    // kept and the start moves back to 970 - 60 = 910, well clear of the first note's end at 100.
    const QList<NoteEvent> before{shortNote(0, 100, "あ"), shortNote(960, 10, "か"), shortNote(972, 10, "い")};
    fixes = VeryShortNotes::veryShortRunSuggestions(before.mid(1, 1), before, 480);
    ASSERT_EQ(fixes.size(), 1);
    EXPECT_EQ(fixes[0].label, QString::fromUtf8("長さを 32分音符に広げる（前の休符を使う）"));
    EXPECT_EQ(fixes[0].action, Action::setTiming({NoteTimingEdit{before[1].id, 910, 60}}));
}

TEST_F(VeryShortNotesTest, NoMergeWhenTheJoinedLyricIsTooLong)
{
    // The three notes touch, so only their joined lyric of five kana stands in the way of a merge.
    // Other fixes may still be offered, which is why the loop checks labels and not the number of
    // fixes.
    const QList<NoteEvent> notes{shortNote(0, 10, "かき"), shortNote(10, 10, "くけ"), shortNote(20, 10, "あ")};
    const auto fixes = VeryShortNotes::veryShortRunSuggestions(notes, notes, 480);
    for (const auto &fix : fixes)
        EXPECT_FALSE(fix.label.startsWith(QString::fromUtf8("まとめて")));
}

TEST_F(VeryShortNotesTest, SplitBySyllable)
{
    // One kana cannot be split, and the two kana of the next lyric count as a single syllable, so
    // neither note gets a suggestion.
    EXPECT_TRUE(SyllableSplit::syllableSplitSuggestion(shortNote(0, 480, "か"), 0).isEmpty());
    EXPECT_TRUE(SyllableSplit::syllableSplitSuggestion(shortNote(0, 480, "かい"), 0).isEmpty());
    // 481 ticks over three syllables give 160 each with 1 left over. The last note takes the
    // remainder: 420 + 161 = 581, which is also 100 + 481.
    const NoteEvent n = shortNote(100, 481, "かきく");
    const auto fixes = SyllableSplit::syllableSplitSuggestion(n, 2);
    ASSERT_EQ(fixes.size(), 1);
    EXPECT_EQ(fixes[0].label, QString::fromUtf8("音節ごとに音符を分ける（3 音）"));
    // The original note is kept for the first syllable, shortened and given a new lyric, and only
    // the other syllables become new notes. They take over its pitch, and the 2 passed in above
    // returns as the first argument of addNotes.
    EXPECT_EQ(fixes[0].action,
              Action::sequence({Action::setTiming({NoteTimingEdit{n.id, 100, 160}}),
                                Action::setLyrics({NoteLyricEdit{n.id, QString::fromUtf8("か")}}),
                                Action::addNotes(2, {NoteSpec{260, 160, 60, QString::fromUtf8("き")},
                                                     NoteSpec{420, 161, 60, QString::fromUtf8("く")}})}));
    // One tick shared by two syllables would round down to 0, but a note is given at least 1 tick.
    // The second note therefore starts at 1 and ends at 2, past the end of the original.
    const NoteEvent tiny = shortNote(0, 1, "かき");
    const auto tinyFixes = SyllableSplit::syllableSplitSuggestion(tiny, 0);
    ASSERT_EQ(tinyFixes.size(), 1);
    EXPECT_EQ(tinyFixes[0].action.as<SuggestionAction::Sequence>()->actions[2],
              Action::addNotes(0, {NoteSpec{1, 1, 60, QString::fromUtf8("き")}}));
}

TEST_F(VeryShortNotesTest, IneffectiveMarksRemoved)
{
    // The same mark stays in the first lyric and goes from the second, so whether it has an effect
    // depends on the kana around it.
    EXPECT_EQ(SyllableSplit::removingIneffectiveMarks(QString::fromUtf8("す’き")), QString::fromUtf8("す’き"));
    EXPECT_EQ(SyllableSplit::removingIneffectiveMarks(QString::fromUtf8("あ’い")), QString::fromUtf8("あい"));
    EXPECT_EQ(SyllableSplit::removingIneffectiveMarks(QString::fromUtf8("か※")), QString::fromUtf8("か"));
}

} // namespace
} // namespace orvel
