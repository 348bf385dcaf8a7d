// Notes that start together and notes that still sound when the next starts.
#include "validation/validation_song_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;
using Action = SuggestionAction;

// Each test builds a one-track song, runs the check and reads the issues of one category. Ids in
// expected actions come from the song that was checked, because the actions refer to notes by id.
class ChordOverlapRulesTest : public ValidationFixture {
protected:
    // The label comes from the ruler and not from a literal, so the expected messages follow its
    // format.
    static QString at0() { return BarRuler(480, {}).positionLabel(0); }
};

TEST_F(ChordOverlapRulesTest, ChordWithoutLyricsSingsTheFirstNote)
{
    const MusicDocument d = song({track({note(0, 480, "", 60), note(0, 480, "", 64), note(0, 480, "", 67)})});
    const auto issues = ofCategory(check(d), Category::chordAtSameTick);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("%1の和音（C4・E4・G4）は、C4 を歌います。ほかの 2 音は歌いません。").arg(at0()));
    const auto &notes = d.tracks[0].notes;
    // The sung note, notes[0], is left out of the move; the other two are listed in track order.
    EXPECT_EQ(issues[0].suggestions[0].action,
              Action::moveNotesToNewTrack({notes[1].id, notes[2].id}, u8("伴奏（和音から移した音）")));
}

TEST_F(ChordOverlapRulesTest, ChordNamesTheNoteWithTheLyric)
{
    const MusicDocument d = song({track({note(0, 480, "", 60), note(0, 480, "", 64), note(0, 480, "あ", 67)})});
    const auto issues = ofCategory(check(d), Category::chordAtSameTick);
    ASSERT_EQ(issues.size(), 1);
    // The lyric outranks the position in the chord: the issue points at the third note, where a
    // chord without lyrics would sing the first.
    EXPECT_EQ(issues[0].noteID, d.tracks[0].notes[2].id);
    EXPECT_EQ(issues[0].message,
              u8("%1の和音（C4・E4・G4）は、歌詞「あ」の付いた G4 を歌います。ほかの 2 音は歌いません。").arg(at0()));
}

TEST_F(ChordOverlapRulesTest, ChordWithTwoLyricsAsksWhichToSing)
{
    const MusicDocument d = song({track({note(0, 480, "あ", 60), note(0, 480, "い", 67)})});
    const auto issues = ofCategory(check(d), Category::chordAtSameTick);
    ASSERT_EQ(issues.size(), 1);
    // With two lyrics at different pitches the check can't choose, so it offers the first note and
    // the highest one.
    EXPECT_EQ(labels(issues[0]), (QStringList{u8("先頭の音（C4）を歌う"), u8("いちばん高い音（G4）を歌う")}));
    // Notes with the same start are reported as a chord alone, so the user doesn't get a second
    // issue for the same pair.
    EXPECT_TRUE(ofCategory(check(d), Category::noteOverlap).isEmpty());
    EXPECT_TRUE(ofCategory(check(d), Category::polyphony).isEmpty());
}

TEST_F(ChordOverlapRulesTest, SamePitchChordFixesByLyrics)
{
    struct Case
    {
        QList<const char *> lyrics;
        QStringList labels;
    };
    // The notes share the fixture's default pitch. Equal lyrics give a single merge, while
    // different lyrics give one choice per lyric up to four: the third case has six lyrics and
    // offers the first four.
    const QList<Case> cases{
        {{"あ", "あ"}, {u8("重なった音を1つにする")}},
        {{"あ", "い"}, {u8("「あ」の音だけを残す"), u8("「い」の音だけを残す")}},
        {{"あ", "い", "う", "え", "お", "か"},
         {u8("「あ」の音だけを残す"), u8("「い」の音だけを残す"), u8("「う」の音だけを残す"), u8("「え」の音だけを残す")}},
    };
    for (const Case &c : cases) {
        QList<NoteEvent> notes;
        for (const char *lyric : c.lyrics)
            notes.append(note(0, 480, lyric));
        const auto issues = ofCategory(check(song({track(notes)})), Category::chordAtSameTick);
        ASSERT_EQ(issues.size(), 1);
        EXPECT_EQ(labels(issues[0]), c.labels);
        // The message counts the notes and not the choices, so the third case says 6 although it
        // lists four labels.
        EXPECT_TRUE(issues[0].message.endsWith(u8("%1 個重なっています。").arg(c.lyrics.size())));
    }
}

TEST_F(ChordOverlapRulesTest, OverlapsAreTrimmedAtTheNextSungNote)
{
    // The first note runs from 0 to 960 and the second starts at 480, so they share 480 ticks. The
    // fix keeps the first note's start at 0 and cuts its length to 480, which makes the two notes
    // touch.
    MusicDocument d = song({track({note(0, 960, "あ", 60), note(480, 480, "い", 60)})});
    auto issues = ofCategory(check(d), Category::noteOverlap);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("同ピッチの音符が重なっています (C4)"));
    EXPECT_TRUE(issues[0].detail->contains(u8("重なった 480tk")));
    EXPECT_TRUE(issues[0].detail->contains(u8("「歌詞と音符を自動で直す」")));
    EXPECT_EQ(issues[0].suggestions[0].action,
              Action::setTiming({NoteTimingEdit{d.tracks[0].notes[0].id, 0, 480}}));

    // The timing stays the same and only the pitch changes, which moves the issue from noteOverlap
    // to polyphony.
    d.tracks[0].notes[1].pitch = 67;
    issues = ofCategory(check(d), Category::polyphony);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("高さの違う音符が重なっています (C4↔G4)"));

    // A note that only touches the next raises nothing.
    EXPECT_TRUE(ofCategory(check(song({track({note(0, 480, "あ"), note(480, 480, "い")})})), Category::noteOverlap)
                    .isEmpty());
}

TEST_F(ChordOverlapRulesTest, OverlapOfAChordNoteGetsTheShortDetail)
{
    // The long note shares its start with an empty-lyric note, so it belongs to a chord as well as
    // overlapping the note at 480. The overlap is still reported once, but its detail leaves out
    // the pointer to the automatic fix that a plain overlap carries.
    const MusicDocument d = song({track({note(0, 960, "あ"), note(0, 100, ""), note(480, 480, "い")})});
    const auto issues = ofCategory(check(d), Category::noteOverlap);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_FALSE(issues[0].detail->contains(u8("「歌詞と音符を自動で直す」")));
}

} // namespace
} // namespace orvel::test
