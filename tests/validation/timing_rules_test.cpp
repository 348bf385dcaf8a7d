// Short rests, odd lengths, very short notes, velocity 0 and slur repeats.
#include "validation/validation_song_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;
using Action = SuggestionAction;

class TimingRulesTest : public ValidationFixture {};

// A gap of 0 means the notes touch and a negative one that they overlap. The labels are compared
// in order, so they also fix which suggestion comes first; detailStart is only a prefix of the
// detail text.
struct ShortRestCase
{
    int64_t gap;
    const char *lyric;
    QStringList labels; // empty: no issue
    const char *detailStart;
};

class TimingRulesShortRestTest : public TimingRulesTest, public ::testing::WithParamInterface<ShortRestCase> {};

TEST_P(TimingRulesShortRestTest, FixesAndDetail)
{
    const ShortRestCase &c = GetParam();
    // The first note ends at 480, so the second starts gap ticks later, or earlier when the gap is
    // negative.
    const MusicDocument d = song({track({note(0, 480, "あ"), note(480 + c.gap, 480, c.lyric)})});
    const auto issues = ofCategory(check(d), Category::shortRestBefore);
    if (c.labels.isEmpty()) {
        EXPECT_TRUE(issues.isEmpty());
        return;
    }
    // This has to stop the test on failure, since the lines below index the first issue.
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].severity, Severity::info);
    EXPECT_EQ(labels(issues[0]), c.labels);
    EXPECT_TRUE(issues[0].detail->startsWith(u8(c.detailStart))) << issues[0].detail->toStdString();
    // The first fix keeps the earlier note's start and stretches it to the next note's start: for
    // a gap of 40 the length becomes 480 + 40 = 520.
    EXPECT_EQ(issues[0].suggestions[0].action,
              Action::setTiming({NoteTimingEdit{d.tracks[0].notes[0].id, 0, 480 + c.gap}}));
}

// The offers grow with the gap: 3 ticks gives only the stretch, 40 adds leaving it as it is, and
// 100 adds the っ and the breath. っか already begins with っ, so only the breath is added, and ー gets
// neither. At 121 ticks the rest is no longer short.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimingRulesShortRestTest,
    ::testing::Values(
        ShortRestCase{3, "か", {u8("前の音を伸ばして隙間を詰める（3tk）")}, "NEUTRINO は短い休符でも音を区切り、音ごとに"},
        ShortRestCase{40, "か", {u8("前の音を伸ばして隙間を詰める（40tk）"), u8("このまま")}, "NEUTRINO は短い休符でも音を区切ります。"},
        ShortRestCase{100, "か",
                      {u8("前の音を伸ばして隙間を詰める（100tk）"), u8("「っ」を歌詞に追加（か→っか）"),
                       u8("直前の音符「あ」にブレス（♪）を付ける"), u8("このまま")},
                      "NEUTRINO は短い休符前で無声音化しやすいです。"},
        ShortRestCase{100, "っか",
                      {u8("前の音を伸ばして隙間を詰める（100tk）"), u8("直前の音符「あ」にブレス（♪）を付ける"), u8("このまま")},
                      "NEUTRINO は短い休符前で"},
        ShortRestCase{100, "ー", {u8("前の音を伸ばして隙間を詰める（100tk）"), u8("このまま")}, "NEUTRINO は短い休符前で"},
        ShortRestCase{121, "か", {}, ""},
        ShortRestCase{0, "か", {}, ""},
        ShortRestCase{-10, "か", {}, ""}));

TEST_F(TimingRulesTest, OddLengthsAtQuarter480)
{
    // The limit lies between 45 and 44: 45 ticks passes and 44 is reported. One tick either side
    // of a quarter, 479 or 481, passes too.
    for (const int64_t length : {479, 480, 481, 45, 44}) {
        const auto issues = ofCategory(check(song({track({note(0, length, "あ")})})), Category::decoration);
        EXPECT_EQ(issues.size(), length == 44 ? 1 : 0) << length;
    }
    const auto issues = ofCategory(check(song({track({note(0, 44, "あ")})})), Category::decoration);
    // The beats are rounded to two decimals: 44 / 480 = 0.0917 becomes 0.09.
    EXPECT_EQ(issues[0].message, u8("非標準長さ（0.09拍・44tk）"));
    // A note the monophonic line drops is never reported.
    EXPECT_TRUE(ofCategory(check(song({track({note(0, 480, "あ"), note(0, 44, "")})})), Category::decoration).isEmpty());
}

TEST_F(TimingRulesTest, VeryShortNoteAloneAndInARun)
{
    auto issues = ofCategory(check(song({track({note(0, 480, "あ"), note(960, 29, "か")})})), Category::zeroLength);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("ごく短い音符（0.06拍・29tk）"));
    // A lone short note is not a run, so it carries no end tick.
    EXPECT_FALSE(issues[0].endTick.has_value());

    // The first three short notes touch, at 960, 970 and 980, and end at 990. The fourth starts at
    // 992, and those two ticks are enough to split it off as an issue of its own.
    const MusicDocument run = song({track({note(0, 480, "あ"), note(960, 10, "か"), note(970, 10, "き"),
                                           note(980, 10, "く"), note(992, 10, "け")})});
    issues = ofCategory(check(run), Category::zeroLength);
    ASSERT_EQ(issues.size(), 2);
    EXPECT_EQ(issues[0].noteID, run.tracks[0].notes[1].id);
    EXPECT_EQ(issues[0].endTick, 990);
    // Both ends of the range read 10 because the three notes are equally long. The position comes
    // from BarRuler, so the expected text follows its label format.
    EXPECT_EQ(issues[0].message, u8("%1から 3 音は、1音が 10〜10ms しかありません").arg(BarRuler(480, {}).positionLabel(960)));
    // Widening borrows from the rest before the run, here 480 to 960, which is why the song opens
    // with a separate long note.
    EXPECT_EQ(labels(issues[0]), (QStringList{u8("まとめて1音にする（3 音 ⇒ 1音）"),
                                              u8("長さを 32分音符に広げる（前の休符を使う）")}));
    EXPECT_EQ(issues[1].noteID, run.tracks[0].notes[4].id);
}

TEST_F(TimingRulesTest, NoVeryShortNotesBelowSixteenTicksPerQuarter)
{
    MusicDocument d = song({track({note(0, 1, "あ"), note(1, 1, "か")})});
    // The resolution changes after the song is built, so the same ticks now mean longer notes: 1
    // tick of 8 is an eighth of a quarter.
    d.ppq = 8;
    EXPECT_TRUE(ofCategory(check(d), Category::zeroLength).isEmpty());
}

TEST_F(TimingRulesTest, VelocityZeroIsReportedEvenWhenNotSung)
{
    // Both notes start at tick 0, so they compete for one sung line; the silent one must be
    // reported all the same.
    MusicDocument d = song({track({note(0, 480, "あ"), note(0, 480, "い")})});
    d.tracks[0].notes[1].velocity = 0;
    const auto issues = ofCategory(check(d), Category::ghostVelocity);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].noteID, d.tracks[0].notes[1].id);
    // The order of the suggestions matters: restoring a velocity of 100 is offered before removing
    // the note.
    EXPECT_EQ(issues[0].suggestions[0].action, Action::setVelocity(100));
    EXPECT_EQ(issues[0].suggestions[1].action, Action::removeNote());
}

TEST_F(TimingRulesTest, SlurRepeatsTheSyllable)
{
    const auto slurred = [](const char *first, const char *second) {
        NoteEvent a = note(0, 480, first);
        // The slur flag sits on the first note, but the issue is attached to the second, whose
        // lyric is the repeat.
        a.slurToNext = true;
        return song({track({a, note(480, 480, second)})});
    };
    const MusicDocument same = slurred("あ", "あ");
    auto issues = ofCategory(check(same), Category::tieLyricDup);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].noteID, same.tracks[0].notes[1].id);
    EXPECT_EQ(issues[0].message, u8("スラー継続で歌詞が重複「あ」"));
    EXPECT_EQ(labels(issues[0]), QStringList{u8("継続側を母音「あ」にする")});
    EXPECT_TRUE(ofCategory(check(slurred("あ", "か")), Category::tieLyricDup).isEmpty());
    // Two empty lyrics are equal as text but repeat no syllable, so equality alone must not raise
    // the issue.
    EXPECT_TRUE(ofCategory(check(slurred("", "")), Category::tieLyricDup).isEmpty());
}

} // namespace
} // namespace orvel::test
