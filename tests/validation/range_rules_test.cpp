// Pitches too low for NEUTRINO, outside the voice range, past bar 2000, and
// phrases longer than 8 seconds.
#include "validation/validation_song_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;
using Action = SuggestionAction;

class RangeRulesTest : public ValidationFixture {};

TEST_F(RangeRulesTest, TooLowNotesAreAnErrorWithOctaveFixesByShift)
{
    // Pitches 20 and 10 are below 23, the lowest NEUTRINO can sing, while 60 is in range and must
    // not be counted.
    const MusicDocument d = song({track({note(0, 480, "あ", 20), note(480, 480, "い", 10), note(960, 480, "う", 60)},
                                        "NAKUMO")});
    const auto issues = ofCategory(check(d), Category::outOfRange);
    ASSERT_EQ(issues.size(), 1);
    const ValidationIssue &issue = issues[0];
    EXPECT_EQ(issue.severity, Severity::error);
    EXPECT_EQ(issue.message, u8("1トラック：低すぎて NEUTRINO が止まる音が 2 音あります（G#0・A#-1）"));
    const auto &notes = d.tracks[0].notes;
    // Each note moves by the fewest octaves that bring it to F2 (41) or higher: 20 + 24 = 44, as
    // 32 is still too low, and 10 + 36 = 46, as 34 is. Notes with different shifts become separate
    // steps of one action.
    EXPECT_EQ(issue.suggestions[0].action, Action::sequence({Action::transposeNotes({notes[0].id}, 24),
                                                             Action::transposeNotes({notes[1].id}, 36)}));
    EXPECT_EQ(issue.suggestions[1].action, Action::removeNotes({notes[0].id, notes[1].id}));
    EXPECT_TRUE(issue.detail->startsWith(u8("NEUTRINO はこの低さの音で止まり、曲全体が歌えません（2026-09-25 測定）。音を B0 以上へ動かしてください（歌える範囲は F2〜F#5 です）。\n場所：")));
    EXPECT_EQ(issue.jumpPlaces.size(), 2);
    // The end of the second low note, 480 + 480; the third note does not extend the issue.
    EXPECT_EQ(issue.endTick, 960);
}

TEST_F(RangeRulesTest, VoiceRangeWarningWithWholeTrackShift)
{
    // Both notes lie above F#5 (78), and an octave down they land on 68 and 72, hence "2 → 0". The
    // lower-case name finds the same range as "NAKUMO" and is printed as the track spells it.
    const MusicDocument d = song({track({note(0, 480, "あ", 80), note(480, 480, "い", 84)}, "nakumo")});
    const auto issues = ofCategory(check(d), Category::outOfRange);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].severity, Severity::warning);
    EXPECT_EQ(issues[0].message, u8("1トラック：nakumo の歌える範囲（F2〜F#5）の外の音が 2 音あります（G#5・C6）"));
    EXPECT_EQ(labels(issues[0]), (QStringList{u8("トラックごとオクターブ下げる（外れる音 2 → 0）"), u8("このまま")}));
}

TEST_F(RangeRulesTest, DefaultRangeWithoutFixesExplainsHowToMoveNotes)
{
    QList<NoteEvent> notes;
    // Even steps give five notes at 90, odd ones four at 30. The voice is unknown, so the default
    // range C2..C6 (36 to 84) applies, and one octave brings either group inside: 78 and 42.
    for (int i = 0; i < 9; ++i)
        notes.append(note(i * 480, 480, "あ", i % 2 ? 30 : 90));
    const auto issues = ofCategory(check(song({track(notes, "Unknown")})), Category::outOfRange);
    ASSERT_EQ(issues.size(), 1);
    // The nine notes share two pitches, and each name is listed once, in order of appearance.
    EXPECT_EQ(issues[0].message, u8("1トラック：歌声音域 C2..C6 の外の音が 9 音あります（F#6・F#1）"));
    EXPECT_EQ(labels(issues[0]), (QStringList{u8("高すぎる音 5 個だけオクターブ下げる（範囲に入る音 5）"),
                                              u8("低すぎる音 4 個だけオクターブ上げる（範囲に入る音 4）"), u8("このまま")}));
    // Nine places with one left over means that the detail lists eight.
    EXPECT_TRUE(issues[0].detail->endsWith(u8("…ほか 1 か所")));
}

TEST_F(RangeRulesTest, RangeEdges)
{
    // B0 (23) is singable for NEUTRINO, A#0 (22) stops it; both lie outside the voice.
    auto issues = ofCategory(
        check(song({track({note(0, 480, "あ", 22), note(480, 480, "い", 23)}, "NAKUMO")})),
        Category::outOfRange);
    // The same category yields an error for 22 and a warning for 23. The error comes first, and
    // its note is not counted again in the warning.
    ASSERT_EQ(issues.size(), 2);
    EXPECT_EQ(issues[0].severity, Severity::error);
    EXPECT_EQ(issues[0].jumpPlaces.size(), 1);
    EXPECT_TRUE(issues[1].message.endsWith(u8("の外の音が 1 音あります（B0）")));

    // The chord note the writer drops is not sung, so not out of range either.
    issues =
        ofCategory(check(song({track({note(0, 480, "あ", 60), note(0, 480, "", 100)}, "NAKUMO")})),
                   Category::outOfRange);
    EXPECT_TRUE(issues.isEmpty());

    // Shifting the whole track would leave more notes outside: no fix, and
    // the detail says how to move them by hand.
    issues = ofCategory(
        check(song({track({note(0, 480, "あ", 100), note(480, 480, "い", 45)}, "NAKUMO")})),
        Category::outOfRange);
    // 45 is in range and 100 is not. An octave down gives 33 and 88, both outside, so one stray
    // note would become two, and moving the high note alone does not help either.
    ASSERT_EQ(issues.size(), 1);
    // With no fix to offer, the "このまま" button is left out as well, and the detail takes over the
    // advice.
    EXPECT_TRUE(issues[0].suggestions.isEmpty());
    EXPECT_TRUE(issues[0].detail->contains(u8(
        "\n直す時は、ピアノロールで音を歌える範囲（F2〜F#"
        "5）へ動かしてください。範囲の端の高さで歌ってよければ、このままで構いません。\n場所：")));

    // Seven distinct names: six are shown, then "…".
    QList<NoteEvent> high;
    // Pitches 90 to 96 run from F#6 to C7, so C7 is the name that gives way to "…".
    for (int i = 0; i < 7; ++i)
        high.append(note(i * 480, 480, "あ", 90 + i));
    issues = ofCategory(check(song({track(high, "NAKUMO")})), Category::outOfRange);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].message.endsWith(u8("（F#6・G6・G#6・A6・A#6・B6…）")))
        << issues[0].message.toStdString();
}

TEST_F(RangeRulesTest, BarLimitOnlyForSungTracks)
{
    // A 4/4 bar has 1920 ticks, so bar 2000 ends at tick 3,840,000.
    const int64_t limitEnd = 2000 * 1920;
    // Starts 480 ticks before the limit and ends 480 after it, so it crosses the line and is not
    // counted as lying behind it.
    const MusicDocument crossing = song({track({note(limitEnd - 480, 960, "あ")}, "NAKUMO")});
    auto issues = ofCategory(check(crossing), Category::beyondExportLimit);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].message.startsWith(u8("1トラック：2000 小節目の終わりをまたぐ音 1 個は")));

    // Ends exactly on the limit, which is still allowed.
    const MusicDocument fits = song({track({note(limitEnd - 1920, 1920, "あ")}, "NAKUMO")});
    EXPECT_TRUE(ofCategory(check(fits), Category::beyondExportLimit).isEmpty());

    // The note past the limit is on a track without a voice; as the other track has one, the first
    // is not sung and raises nothing.
    const MusicDocument unsung = song({track({note(limitEnd, 480, "あ")}), track({note(0, 480, "あ")}, "NAKUMO")});
    EXPECT_TRUE(ofCategory(check(unsung), Category::beyondExportLimit).isEmpty());
}

TEST_F(RangeRulesTest, BarLimitListsTheFirstHundredPlacesWithTheirLyricsAndCountsTheRest)
{
    const int64_t limitEnd = 2000 * 1920;
    // This first note lies inside the limit and must stay out of the count of 130.
    QList<NoteEvent> notes{note(0, 480, "あ")};
    // The lyric changes after the hundredth note past the limit, so finding "さ" in the detail
    // would mean that the list ran too far.
    for (int i = 0; i < 130; ++i)
        notes.append(note(limitEnd + i * 480, 480, i < 100 ? "か" : "さ"));
    const auto issues = ofCategory(check(song({track(notes, "NAKUMO")})), Category::beyondExportLimit);
    ASSERT_EQ(issues.size(), 1);
    const ValidationIssue &issue = issues[0];
    EXPECT_TRUE(issue.message.contains(u8("後ろの音 130 個"))) << issue.message.toStdString();
    ASSERT_TRUE(issue.detail);
    EXPECT_EQ(issue.detail->count(u8("「か」")), 100);
    EXPECT_FALSE(issue.detail->contains(u8("「さ」")));
    EXPECT_TRUE(issue.detail->endsWith(u8("…ほか 30 か所"))) << issue.detail->toStdString();
    ASSERT_EQ(issue.jumpPlaces.size(), 100);
    EXPECT_EQ(issue.jumpPlaces.last().tick, limitEnd + 99 * 480);
    // The issue spans all 130 notes, although the places to jump to stop at the hundredth.
    EXPECT_EQ(issue.endTick, limitEnd + 130 * 480);
}

TEST_F(RangeRulesTest, PhrasesLongerThanEightSeconds)
{
    // Builds `count` notes of 480 ticks, half a second each, with `rest` ticks of silence after
    // the note at index `restAt`. A `restAt` of -1 matches no index and gives an unbroken phrase.
    const auto phrase = [](int count, int64_t restAt, int64_t rest) {
        QList<NoteEvent> notes;
        int64_t tick = 0;
        for (int i = 0; i < count; ++i) {
            notes.append(note(tick, 480, "あ"));
            tick += 480 + (i == restAt ? rest : 0);
        }
        return song({track(notes)});
    };
    auto issues = ofCategory(check(phrase(18, -1, 0)), Category::phraseTooLong);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("長いフレーズ（9.0秒）"));
    // 18 notes take 8640 ticks, which is four and a half bars, so the phrase ends inside bar 5.
    EXPECT_TRUE(issues[0].detail->startsWith(u8("1小節目から5小節目まで、")));
    EXPECT_EQ(issues[0].endTick, 18 * 480);
    // A gap of 239 ticks does not end the phrase, but 240 does: it then falls into two halves of
    // nine notes, 4.5 seconds each.
    EXPECT_EQ(ofCategory(check(phrase(18, 8, 239)), Category::phraseTooLong).size(), 1);
    EXPECT_TRUE(ofCategory(check(phrase(18, 8, 240)), Category::phraseTooLong).isEmpty());
    EXPECT_TRUE(ofCategory(check(phrase(16, -1, 0)), Category::phraseTooLong).isEmpty()); // exactly 8.0 s

    MusicDocument breath = phrase(18, -1, 0);
    // A breath after the ninth note splits the phrase just as the rest did, without any gap in
    // time.
    breath.tracks[0].notes[8].hasBreathAfter = true;
    EXPECT_TRUE(ofCategory(check(breath), Category::phraseTooLong).isEmpty());
}

} // namespace
} // namespace orvel::test
